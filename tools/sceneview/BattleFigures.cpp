/*
 * Runs a battle through a battle runner and shows its units as billboards in the sample scene.
 * Build creates the runner and one billboard instance per unit, so it comes before the other
 * methods, which all read that runner. Step advances the simulation and then has Place copy each
 * unit's position, facing and animation frame to its billboard. Units and billboards are matched
 * only by order: both walk the battlefield's unit list, counting ids up from the same first id.
 * The view methods derive a camera point, zoom and yaw from the current state of the battle.
 */
#include "BattleFigures.h"

#include "army/Army.h"
#include "battle/Unit.h"

#include <algorithm>
#include <cstdio>

namespace sceneview
{
bool CBattleFigures::Build(sampleview::CSampleBattleScene& scene, const sampleview::STextureHooks& hooks,
                           const std::string& name, uint32_t nSeed, std::string& error)
{
    m_pRunner = std::make_unique<CBattleRunner>();
    if (m_pRunner->SetUp(name, nSeed, error) != BATTLE_RUNNER_DONE)
        return false;
    CBillboard* general = scene.NewBillboard(GENERAL_TYPE, GENERAL_TEXTURE, 1);
    // File id 7137: the first civilisation's generals.
    if (!sampleview::LoadFigureSheet(*general, 7137, "data\\bttl\\unit sets\\bttl_data_RomanGeneral.isd",
                                     hooks))
    {
        error = "cannot read the generals' sheet";
        return false;
    }

    // The scene's own sample figures are hidden, not removed, so their instance ids stay taken.
    for (int32_t i = 0; i < sampleview::FIGURE_COUNT; ++i)
        if (CBillboardInst* inst = scene.GetBillboardInst(sampleview::FIGURE_INST + i))
            inst->m_bVisible = false;
    int32_t id = BATTLE_FIGURE_INST;
    for (const CUnit* unit : m_pRunner->GetSession().GetBattlefield().GetUnits())
    {
        // Two colours by side: the armies allied with army 0, and the others.
        const int army = unit->GetArmy() != nullptr && unit->GetArmy()->IsAlliedWith(0) ? 0 : 1;
        const bool bGeneral =
            unit->GetKind() == UNITKIND_ARMY_GENERAL || unit->GetKind() == UNITKIND_DIVISION_GENERAL;
        // The id must advance once per unit in list order, because Place finds the instances again
        // by the same count.
        CBillboardInst* inst =
            scene.NewBillboardInst(id++, bGeneral ? GENERAL_TYPE : sampleview::FIGURE_TYPE, false);
        // The army's player colour over the sheet's own.
        for (int k = 0; k < 3; ++k)
        {
            inst->m_Material.m_Ambient[k] = ArmyTint(army, k);
            inst->m_Material.m_Diffuse[k] = ArmyTint(army, k);
        }
    }
    Place(scene);
    return true;
}

// With nFrames 0 this only places the figures again. A failed frame returns before Place, so the
// billboards keep their last placement.
bool CBattleFigures::Step(sampleview::CSampleBattleScene& scene, int nFrames, std::string& broken)
{
    for (int i = 0; i < nFrames; ++i)
    {
        SBattleFrameReport report;
        if (!m_pRunner->RunFrame(report, broken))
            return false;
    }
    Place(scene);
    return true;
}

void CBattleFigures::PrintState() const
{
    int nMoving = 0;
    for (const CUnit* unit : m_pRunner->GetSession().GetBattlefield().GetUnits())
        nMoving += unit->GetAction().IsMoving() ? 1 : 0;
    std::printf("%s walking %d\n", m_pRunner->MakeReport().ToString().c_str(), nMoving);
}

CPt2i CBattleFigures::GetViewPoint() const
{
    const CUnitList& units = m_pRunner->GetSession().GetBattlefield().GetUnits();
    if (units.IsEmpty())
        return CPt2i(BATTLEFIELD_SIZE / 2 + BATTLE_FIELD_TO_WORLD_X,
                     BATTLEFIELD_SIZE / 2 + BATTLE_FIELD_TO_WORLD_Z);
    int64_t x = 0;
    int64_t y = 0;
    for (const CUnit* unit : units)
    {
        // A unit without a target counts its own position twice, which keeps the divisor at two
        // points per unit. With one unit at x 100 heading for 300 and another standing at 500, the
        // mean is (100 + 300 + 500 + 500) / 4 = 350.
        const CPt2i target =
            unit->GetAction().GetTarget() == PT2I_NONE ? unit->GetPosition() : unit->GetAction().GetTarget();
        x += unit->GetPosition().x + target.x;
        y += unit->GetPosition().y + target.y;
    }
    const int64_t n = 2 * static_cast<int64_t>(units.GetSize());
    return CPt2i(static_cast<int32_t>(x / n) + BATTLE_FIELD_TO_WORLD_X,
                 static_cast<int32_t>(y / n) + BATTLE_FIELD_TO_WORLD_Z);
}

int32_t CBattleFigures::GetViewZoom() const
{
    // The camera stands MaxDistance - zoom x ZoomStep above the ground (4,000 - 39 x zoom); looking
    // down at 45 degrees it sees about its own height to either side of the view point.
    const CPt2i centre = GetViewPoint();
    int64_t spread = 0;
    for (const CUnit* unit : m_pRunner->GetSession().GetBattlefield().GetUnits())
    {
        const int64_t dx = unit->GetPosition().x + BATTLE_FIELD_TO_WORLD_X - centre.x;
        const int64_t dz = unit->GetPosition().y + BATTLE_FIELD_TO_WORLD_Z - centre.y;
        spread = std::max({spread, dx < 0 ? -dx : dx, dz < 0 ? -dz : dz});
    }
    // A spread of 500 gives height 1,100 and zoom 2,900 / 39 = 74, before the upper limit. A
    // height above 4,000 would give a negative zoom, which the clamp turns into 0.
    const int64_t height = 2 * spread + 100;
    const int64_t zoom = (4000 - height) / 39;
    return static_cast<int32_t>(std::clamp<int64_t>(zoom, 0, VIEW_ZOOM_NEAR));
}

float CBattleFigures::GetViewYaw() const
{
    return m_pRunner->GetSession().GetBattlefield().GetArmies().GetSize() > 1 ? 270.0f : 0.0f;
}

void CBattleFigures::Place(sampleview::CSampleBattleScene& scene)
{
    // Rows depend on the camera's yaw, so a turn of the camera shows in the figures only after the
    // next Place.
    const float fYaw = scene.GetYaw().GetDegrees();
    int32_t id = BATTLE_FIGURE_INST;
    for (const CUnit* unit : m_pRunner->GetSession().GetBattlefield().GetUnits())
    {
        CBillboardInst* inst = scene.GetBillboardInst(id++);
        if (!inst || !inst->m_pType)
            continue;
        const CBillboard& type = *inst->m_pType;
        const float x = static_cast<float>(unit->GetExactPosition().x + BATTLE_FIELD_TO_WORLD_X);
        const float z = static_cast<float>(unit->GetExactPosition().y + BATTLE_FIELD_TO_WORLD_Z);
        inst->m_Position = {x, sampleview::GroundHeight(scene, x, z), z};
        inst->m_bVisible = unit->IsActive() || unit->IsGone();
        const COrientation seen = COrientation::FromDegrees(unit->GetFacing().GetDegrees() - fYaw);
        const int32_t nSteps = type.m_nRows > 5 ? 16 : 8; // sixteenths or octants
        // Rounds to the nearest step; the remainder wraps the top back to 0. With 8 steps, 350
        // degrees gives 8, hence step 0, and 290 degrees gives step 6, drawn as row 2 mirrored.
        const int32_t nStep = static_cast<int32_t>(seen.GetDegrees() * nSteps / 360.0f + 0.5f) % nSteps;
        int32_t row = nStep <= nSteps / 2 ? nStep : nSteps - nStep;
        inst->m_bMirrored = nStep > nSteps / 2;
        // Half a circle needs rows 0 to 4 for octants and 0 to 8 for sixteenths; a sheet with
        // fewer uses its last row.
        inst->m_nRow = std::min(row, type.m_nRows - 1);
        inst->m_nColumn = std::clamp(unit->GetAnimFrame(), 0, type.m_nColumns - 1);
    }
}
} // namespace sceneview
