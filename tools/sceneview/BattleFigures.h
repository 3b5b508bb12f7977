// The scene viewer's running battle: a battle scenario run one simulated frame (or --speed N frames)
// per drawn frame, each figure shown as a billboard of its civilisation's unit sheet. The battle model
// knows nothing of this: the viewer reads the figures through their public accessors and maps field
// points to the sample scene itself.
//
// Field to world: x - 4,480 and y - 3,700 (field y grows southwards, as the scene's z does), so the
// walk scenario's slots (centre (4,480, 4,400)) lie at (0, 700) in the sample scene, north of its
// pond. The scenario's field is flat and open; the figures are drawn on the heights of the sample
// terrain under them.
#pragma once

#include "support/SampleBattlefield.h"

#include "battle/Unit.h"
#include "battle/WalkScenario.h"
#include "shell/filedefs.h"

#include <cstdio>
#include <memory>
#include <string>

namespace sceneview
{
constexpr int32_t BATTLE_FIELD_TO_WORLD_X = -4480;
constexpr int32_t BATTLE_FIELD_TO_WORLD_Z = -3700;
constexpr int32_t GENERAL_TYPE = 2;
constexpr int32_t GENERAL_TEXTURE = 3000;
constexpr int32_t BATTLE_FIGURE_INST = 20000;

// The scenarios the viewer knows.
inline bool IsBattleScenario(const std::string& name)
{
    return name == "walk";
}

class CBattleFigures
{
public:
    // Loads the second sheet (the generals'), hides the sample field's standing figures and makes a
    // billboard for every figure of the scenario. False (with a message) when a sheet is missing.
    bool Build(sampleview::CSampleBattleScene& scene, const sampleview::STextureHooks& hooks, const std::string& name,
               uint32_t nSeed, std::string& error)
    {
        (void)name; // "walk" is the only scenario yet
        m_pWalk = std::make_unique<CWalkScenario>(nSeed, 20);
        CBillboard* general = scene.NewBillboard(GENERAL_TYPE, GENERAL_TEXTURE, 1);
        const char* sheet = FILE_GetFileName(7137); // the first civilisation's generals
        const std::string sheetPath = sheet ? sheet : "";
        general->LoadWithShrinkData("data\\bttl\\unit sets\\bttl_data_RomanGeneral.isd", sheetPath.c_str());
        if (general->GetCellCount() == 0)
        {
            error = "cannot read the generals' sheet";
            return false;
        }
        int32_t widest = 0;
        for (const CRect& r : general->m_CellRects)
            widest = std::max(widest, r.right);
        general->m_Anchor = CPt2i(-widest / 2, 0);
        if (hooks.loadBillboard)
            hooks.loadBillboard(general, sheetPath.c_str());

        for (int32_t i = 0; i < sampleview::FIGURE_COUNT; ++i)
            if (CBillboardInst* inst = scene.GetBillboardInst(sampleview::FIGURE_INST + i))
                inst->m_bVisible = false;
        int32_t id = BATTLE_FIGURE_INST;
        for (const CUnit* unit : m_pWalk->GetField().GetUnits())
        {
            const bool bGeneral = unit->GetKind() == UNITKIND_ARMY_GENERAL || unit->GetKind() == UNITKIND_DIVISION_GENERAL;
            CBillboardInst* inst =
                scene.NewBillboardInst(id++, bGeneral ? GENERAL_TYPE : sampleview::FIGURE_TYPE, false);
            // The first player's colour, red, half over the sheet's own.
            const float tint[3] = {0.86f, 0.16f, 0.12f};
            for (int k = 0; k < 3; ++k)
            {
                const float c = 0.45f + 0.55f * tint[k];
                inst->m_Material.m_Ambient[k] = c;
                inst->m_Material.m_Diffuse[k] = c;
            }
        }
        Place(scene);
        return true;
    }

    // Runs nFrames simulated frames and moves the billboards. False when an invariant broke (named in
    // the message).
    bool Step(sampleview::CSampleBattleScene& scene, int nFrames, std::string& broken)
    {
        for (int i = 0; i < nFrames; ++i)
        {
            m_pWalk->RunFrame();
            broken = m_pWalk->CheckInvariants();
            if (!broken.empty())
                return false;
        }
        Place(scene);
        return true;
    }

    void PrintState() const
    {
        int nMoving = 0;
        for (const CUnit* unit : m_pWalk->GetField().GetUnits())
            nMoving += unit->GetAction().IsMoving() ? 1 : 0;
        std::printf("battle frame %d: %d figures, %d walking, %u draws, hash %016llx\n", m_pWalk->GetFrame(),
                    m_pWalk->GetField().GetUnits().GetSize(), nMoving, m_pWalk->GetDraws(),
                    static_cast<unsigned long long>(m_pWalk->GetHash()));
    }

private:
    // Every figure's billboard at its field position on the ground, the sheet row of its facing as
    // the camera sees it (the sheets hold the half-turn from facing away to facing the camera; the
    // other half is mirrored) and the column of its animation frame.
    void Place(sampleview::CSampleBattleScene& scene)
    {
        const float fYaw = scene.GetYaw().GetDegrees();
        int32_t id = BATTLE_FIGURE_INST;
        for (const CUnit* unit : m_pWalk->GetField().GetUnits())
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
            const int32_t nStep = static_cast<int32_t>(seen.GetDegrees() * nSteps / 360.0f + 0.5f) % nSteps;
            int32_t row = nStep <= nSteps / 2 ? nStep : nSteps - nStep;
            inst->m_bMirrored = nStep > nSteps / 2;
            inst->m_nRow = std::min(row, type.m_nRows - 1);
            inst->m_nColumn = std::clamp(unit->GetAnimFrame(), 0, type.m_nColumns - 1);
        }
    }

    std::unique_ptr<CWalkScenario> m_pWalk;
};
} // namespace sceneview
