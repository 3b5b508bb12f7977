/*
 * Keeps the billboards, the monster's mesh and the fog of a 3-D scene in step with a battle
 * session, which it only reads. BuildBillboards makes the lasting instances once (figures, health
 * rings, division markers, terrain objects, precipitation) and remembers pointers to many of them
 * in the order of the session's lists. Update then runs for each display call and moves, shows or
 * hides them; projectiles, dust and the monster get their instances there when they first appear.
 * The billboard types must already be in the scene. Units also call back into the view during
 * their display step, to handle their minimap markers.
 */
#include "battlemode/Battle3DView.h"

#include "army/Army.h"
#include "base/wlib_sys.h"
#include "battle/BattleSession.h"
#include "battle/BattleSetUp.h"
#include "battle/Battlefield.h"
#include "battle/Projectile.h"
#include "battle/Terrain.h"
#include "battle/Unit.h"
#include "battle/Weather.h"
#include "battlemode/BattleImageTables.h"
#include "command/DivList.h"
#include "command/Division.h"
#include "engine/DDSprite.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/3d/FrameData.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/MeshInst.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Billboards stand this far above the ground (or the figure's altitude).
constexpr float ABOVE_GROUND = 4.0f;
// The division target marker stands this much lower than the position marker.
constexpr float TARGET_MARKER_DROP = 0.1f;

// The same value in all three channels darkens or lightens without a colour cast. Emission and the
// tint flag are left to the caller.
void SetTint(CBillboardInst& inst, float f)
{
    for (int k = 0; k < 3; ++k)
    {
        inst.m_Material.m_Ambient[k] = f;
        inst.m_Material.m_Diffuse[k] = f;
    }
}

} // namespace

// Nothing is put into the scene yet; that is left to BuildBillboards and Update. The colours are
// indexed by army id, 0 to 3.
CBattle3DView::CBattle3DView(C3DScrollScene& scene, const CBattleSession& session,
                             const std::array<int32_t, 4>& anColours)
    : m_Scene(scene), m_Session(session), m_anColours(anColours),
      m_ProjectilePool(BATTLE_ID_PROJECTILE_FIRST, BATTLE_PROJECTILE_POOL_SIZE)
{
}

CBattle3DView::~CBattle3DView() = default;

// The common way in for all billboards of the view, so that they share one tilt: a quaternion
// turning about the x axis only. Returns null when the scene makes no instance.
CBillboardInst* CBattle3DView::NewInst(int32_t nId, int32_t nType)
{
    CBillboardInst* inst = m_Scene.NewBillboardInst(nId, nType, false);
    if (inst)
    {
        inst->m_Rotation.w = TILT_W;
        inst->m_Rotation.x = TILT_X;
        inst->m_Rotation.y = 0.0f;
        inst->m_Rotation.z = 0.0f;
    }
    return inst;
}

CPt2i CBattle3DView::FieldToMiniMap(const CPt2i& ptField) const
{
    // Battle field points are the scene's less its field corner.
    const CRect& field = m_Scene.GetFieldRectInt();
    return m_Scene.FieldToMiniMap(CPt2i(ptField.x + field.left, ptField.y + field.top));
}

// This and the other marker helpers accept a null sprite and do nothing, so callers can pass a
// unit's dot without asking whether it has one.
void CBattle3DView::PlaceMarker(CDDSprite* pSprite, int x, int y, bool bCentred)
{
    // Marker points are mini-map points (FieldToMiniMap): relative to the mini-map's corner.
    if (!pSprite)
        return;
    const CPt2i pt = m_Scene.MiniMapToScreen(CPt2i(x, y));
    pSprite->SetPos(pt.x, pt.y, bCentred);
}

void CBattle3DView::ShowMarker(CDDSprite* pSprite, bool bShow)
{
    if (pSprite)
        pSprite->Show(bShow);
}

void CBattle3DView::SetMarkerDepth(CDDSprite* pSprite, int nZ)
{
    if (pSprite)
        pSprite->SetZ(nZ);
}

// The frame is the sprite's column; Update uses 1 for a figure of a selected division and 0 for
// the rest.
void CBattle3DView::SetMarkerFrame(CDDSprite* pSprite, int nFrame)
{
    if (pSprite)
        pSprite->SetCol(nFrame);
}

// An army id outside 0 to 3 is passed on as colour -1, and a unit without an army counts as
// civilisation 0. A negative file id means there is no sheet and comes back as type -1; otherwise
// the type is the file's distance from the first unit sheet.
int32_t CBattle3DView::GetUnitBillboardType(const CUnit& unit) const
{
    const int32_t nArmy = unit.GetArmyId();
    const int32_t nColour = nArmy >= 0 && nArmy < 4 ? m_anColours[static_cast<size_t>(nArmy)] : -1;
    const int32_t nCivilisation = unit.GetArmy() ? unit.GetArmy()->GetCivilization() : 0;
    const int32_t nFileId = BATTLE_UnitSheetFileId(nCivilisation, unit.GetKind(), nColour);
    return nFileId < 0 ? -1 : nFileId - BATTLE_UNIT_SHEET_FIRST;
}

// -1 stands both for an object that is no flag and for a flag nobody owns. Unlike for units, an
// owner with an id out of range gets colour 0, so an owned flag always has a file.
int32_t CBattle3DView::GetFlagFileId(const CTerrain& object) const
{
    const auto* flag = dynamic_cast<const CFlag*>(&object);
    const CArmy* owner = flag ? flag->GetOwner() : nullptr;
    if (!owner)
        return -1;
    const int32_t nArmy = owner->GetArmyId();
    const int32_t nColour = nArmy >= 0 && nArmy < 4 ? m_anColours[static_cast<size_t>(nArmy)] : 0;
    return BATTLE_FlagFileIdOf(owner->GetCivilization(), std::clamp(nColour, 0, BATTLE_COLOUR_COUNT - 1));
}

// A flag without an owner falls back to the plain icon of its terrain type; once owned it would
// map to its owner's flag.
int32_t CBattle3DView::GetTerrainBillboardType(const CTerrain& object) const
{
    const int32_t nFlagFile = GetFlagFileId(object);
    return nFlagFile >= 0 ? nFlagFile - BATTLE_BB_FLAG_FILE_OFFSET : BATTLE_BB_TERRAIN_ICON_FIRST + object.GetType();
}

// The list grows on demand: selecting division 5 in an empty list makes six entries, 0 to 4
// unselected. Only the flag is set here; the rings and markers follow at the next Update.
void CBattle3DView::SetDivisionSelected(int32_t nDivision, bool bSelected)
{
    if (nDivision < 0)
        return;
    if (static_cast<size_t>(nDivision) >= m_SelectedDivisions.size())
        m_SelectedDivisions.resize(static_cast<size_t>(nDivision) + 1, 0);
    m_SelectedDivisions[static_cast<size_t>(nDivision)] = bSelected ? 1 : 0;
}

// Field coordinates start at the field's corner, scene coordinates do not: with a left edge of
// -4000, x = 1000.5 becomes -2999.5. The sum is made in double and narrowed afterwards.
float CBattle3DView::FieldX(double x) const
{
    return static_cast<float>(x + m_Scene.GetFieldRectInt().left);
}

// The field's y runs along the scene's z axis; the scene's own y is height.
float CBattle3DView::FieldZ(double y) const
{
    return static_cast<float>(y + m_Scene.GetFieldRectInt().top);
}

// To be run after the billboard types are loaded and before the first Update. It clears the
// remembered pointers but takes no instance out of the scene.
void CBattle3DView::BuildBillboards()
{
    const CBattlefield& field = m_Session.GetBattlefield();
    m_FigureInsts.clear();
    m_FigureInsts.reserve(static_cast<size_t>(field.GetUnits().GetSize()));
    for (const CUnit* unit : field.GetUnits())
    {
        const int32_t nId = BATTLE_UnitCode(unit->GetArmyId(), unit->GetDivisionNumber(), unit->GetBattalionIndex(),
                                            unit->GetIndexInBattalion());
        // One entry for each unit in list order, because UpdateUnits looks an entry up by the
        // unit's position in the list.
        SFigureInsts& insts = m_FigureInsts.emplace_back();
        insts.pUnit = unit;
        insts.pFigure = NewInst(nId, GetUnitBillboardType(*unit));
        // A figure of the local army has its health ring, hidden until its division is selected.
        if (field.GetLocalArmy() && unit->GetArmy() == field.GetLocalArmy())
            if (CBillboardInst* ring = NewInst(BATTLE_ID_HIGHLIGHT + nId, BATTLE_BB_HIGHLIGHT))
            {
                ring->m_bVisible = false;
                insts.pRing = ring;
            }
    }
    // Only the local army's divisions get markers, one for the place and one for the order's
    // target, numbered by division. Both stay hidden until UpdateDivisionMarkers finds the
    // division selected.
    if (const CArmy* local = field.GetLocalArmy())
        for (const CDivision* division : local->GetDivisions())
        {
            if (CBillboardInst* inst =
                    NewInst(BATTLE_ID_DIVISION_CENTRE + division->GetNumber(), BATTLE_BB_DIVISION_CENTRE))
                inst->m_bVisible = false;
            if (CBillboardInst* inst =
                    NewInst(BATTLE_ID_DIVISION_TARGET + division->GetNumber(), BATTLE_BB_DIVISION_TARGET))
                inst->m_bVisible = false;
        }
    m_TerrainInsts.clear();
    for (const CTerrain* object : field.GetTerrainObjects())
    {
        // Special objects and ordinary ones have separate id ranges. UpdateTerrainObjects must
        // choose between them by the same test when it searches by id.
        const int32_t nId = (object->IsSpecialType() ? BATTLE_ID_FLAG : BATTLE_ID_TERRAIN_OBJECT) + object->GetObjectId();
        CBillboardInst* inst = NewInst(nId, GetTerrainBillboardType(*object));
        // A null is stored as well, so the list keeps step with the field's objects.
        m_TerrainInsts.push_back(inst);
        if (inst)
        {
            const CPt2i& pt = object->GetPosition();
            // Set once: later updates change only the picture's column, not the place.
            inst->m_Position = {FieldX(pt.x), static_cast<float>(field.GetAltitude(pt, false)) + ABOVE_GROUND, FieldZ(pt.y)};
        }
    }
    const CWeatherParams& weather = m_Session.GetWeather();
    m_nParticles = weather.GetPrecipitationPoolSize();
    // Kind 1 is snow; any other kind takes the rain picture.
    const int32_t nParticleType = weather.GetPrecipitationKind() == 1 ? BATTLE_BB_SNOW : BATTLE_BB_RAIN;
    // The size is held at 0 or more, since a negative number cast to size_t would ask for a huge
    // list.
    m_ParticleInsts.assign(static_cast<size_t>(std::max(m_nParticles, 0)), nullptr);
    for (int32_t i = 0; i < m_nParticles; ++i)
        if (CBillboardInst* inst = NewInst(BATTLE_ID_PRECIPITATION + i, nParticleType))
        {
            m_ParticleInsts[static_cast<size_t>(i)] = inst;
            inst->m_bVisible = false;
            // Flakes and drops give their own light: the field's light from the south-west left them
            // as dark specks.
            for (int k = 0; k < 3; ++k)
                inst->m_Material.m_Emission[k] = 1.0f;
        }
}

// nTick drives only the monster's striking animation; the rest follows from the session's present
// state.
void CBattle3DView::Update(uint32_t nTick)
{
    UpdateUnits();
    UpdateDivisionMarkers();
    UpdateTerrainObjects();
    UpdateProjectiles();
    UpdatePrecipitation();
    UpdateDust();
    UpdateFog();
    UpdateMonster(nTick);
    // Every figure's display step through this view (what CBattleSession::Draw does through the
    // session's view).
    const CArmy* local = m_Session.GetBattlefield().GetLocalArmy();
    for (const CUnit* unit : m_Session.GetBattlefield().GetUnits())
    {
        unit->UpdateDisplay(*this);
        // The selection on the minimap: the dots of the selected divisions take their lit cell.
        if (local && unit->GetArmy() == local)
            SetMarkerFrame(unit->GetMiniMapSprite(), IsDivisionSelected(unit->GetDivisionNumber()) ? 1 : 0);
    }
}

// The mesh is loaded only if the scene does not have it yet, so a retry after a failed instance
// does not read the files again. A frame that cannot be read is logged and the others are still
// tried.
CMeshInst* CBattle3DView::BuildMonsterMesh()
{
    CMesh* mesh = m_Scene.FindMesh(MONSTER_ID);
    if (!mesh)
    {
        mesh = m_Scene.NewMesh(MONSTER_ID);
        if (!mesh)
            return nullptr;
        mesh->SetFrameCount(MONSTER_FRAMES);
        for (int32_t i = 0; i < MONSTER_FRAMES; ++i)
        {
            char path[80];
            // Files count from 1 and frames from 0, so frame 0 comes from "fm1".
            std::snprintf(path, sizeof path, "data\\bttl3d\\objs\\Dorselmonster_fm%d.obj", i + 1);
            if (!mesh->LoadFrame(path, i))
                WLIB_Log(100, "CBattle3DView - cannot read the monster's frame %s\n", path);
            if (CFrameData* frame = mesh->GetFrame(i))
            {
                // The vertices are scaled in place, so bounds worked out from the old size no
                // longer hold and are marked for renewal.
                for (CVec3f& v : frame->m_Vertices)
                    v = CVec3f(v.x * MONSTER_SCALE, v.y * MONSTER_SCALE, v.z * MONSTER_SCALE);
                frame->m_bBoundsValid = false;
            }
        }
        if (const auto& loader = m_Scene.GetTextureLoader())
            loader("images\\bttl\\unit sets\\Dorselmonster.bmp", MONSTER_TEXTURE);
        // A mesh may end up without materials, for instance when no frame could be read; texture
        // and shading are then passed over.
        if (!mesh->m_Materials.empty())
        {
            mesh->SetMaterialTexture(MONSTER_TEXTURE, 0);
            CMaterial& material = mesh->m_Materials[0];
            for (int k = 0; k < 3; ++k)
            {
                material.m_Diffuse[k] = 0.5f;
                material.m_Ambient[k] = 0.25f;
            }
        }
    }
    // Unlike water and decals, this instance is made with both flags off, since it moves and
    // changes frame.
    return m_Scene.NewMeshInst(MONSTER_ID, MONSTER_ID, false, false);
}

// The instance is made the first time the monster exists. If that fails, the next call tries
// again.
void CBattle3DView::UpdateMonster(uint32_t nTick)
{
    const CBattleMonster& monster = m_Session.GetMonster();
    if (!monster.Exists())
        return;
    CMeshInst* inst = m_Scene.FindMeshInst(MONSTER_ID);
    if (!inst)
        inst = BuildMonsterMesh();
    if (!inst)
        return;
    const CPt2i pt = monster.GetGroundPoint();
    inst->m_Position = {FieldX(monster.GetX()),
                        static_cast<float>(m_Session.GetBattlefield().GetAltitude(pt, false)) + MONSTER_LIFT,
                        FieldZ(monster.GetY())};
    double dAngle = 0.0;
    if (monster.FoundFiguresLastStep())
    {
        // Striking: the four frames in turn, spinning.
        inst->m_nFrameA = static_cast<int32_t>((nTick % 4000) / 1000);
        // The pair of frames moves on every 1,000 ticks while the blend falls from 1 towards 0. At
        // tick 2750 the frames are 2 and 3 and the blend is 1 - 0.75 = 0.25. The 4000 above has to
        // agree with the number of frames.
        inst->m_nFrameB = (inst->m_nFrameA + 1) % MONSTER_FRAMES;
        inst->m_fBlend = 1.0f - static_cast<float>(nTick % 1000) * 0.001f;
        // One radian per 1,000 ticks, so a full turn takes about 6,283.
        dAngle = static_cast<double>(nTick) * 0.001;
    }
    else
    {
        inst->m_nFrameA = 0;
        inst->m_nFrameB = 1;
        inst->m_fBlend = 1.0f;
        dAngle = -static_cast<double>(monster.GetHeading().GetDegrees()) * 3.14159265358979 / 180.0;
    }
    // A quaternion about the vertical axis takes half the angle. A heading of 90 degrees gives an
    // angle of -1.571, so w = 0.707 and y = -0.707.
    inst->m_Rotation.w = static_cast<float>(std::cos(dAngle / 2.0));
    inst->m_Rotation.x = 0.0f;
    inst->m_Rotation.y = static_cast<float>(std::sin(dAngle / 2.0));
    inst->m_Rotation.z = 0.0f;
}

// The camera's direction is the same for all figures, so its indexes for 8 and 16 directions are
// worked out once and handed down.
void CBattle3DView::UpdateUnits()
{
    const CBattlefield& field = m_Session.GetBattlefield();
    const float fYaw = m_Scene.GetYaw().GetDegrees();
    const SYaw yaw{fYaw, BATTLE_DirectionIndex(fYaw, 8), BATTLE_DirectionIndex(fYaw, 16)};
    const CUnitList& units = field.GetUnits();
    const int nUnits = units.GetSize();
    for (int i = 0; i < nUnits; ++i)
    {
        const CUnit* unit = units.GetAt(i);
        // The remembered entry counts only if it still belongs to the unit at this place. After a
        // unit is added or the list changes order, the search by id below takes over.
        if (static_cast<size_t>(i) < m_FigureInsts.size() && m_FigureInsts[static_cast<size_t>(i)].pUnit == unit)
        {
            const SFigureInsts& insts = m_FigureInsts[static_cast<size_t>(i)];
            UpdateUnit(*unit, insts.pFigure, insts.pRing, yaw);
            continue;
        }
        // Not made by BuildBillboards: found by id.
        const int32_t nId = BATTLE_UnitCode(unit->GetArmyId(), unit->GetDivisionNumber(), unit->GetBattalionIndex(),
                                            unit->GetIndexInBattalion());
        CBillboardInst* inst = m_Scene.GetBillboardInst(nId);
        if (!inst)
        {
            WLIB_Log(100, "Couldn't find billboard inst pointer with id:%d\n", nId);
            continue;
        }
        // The local army is also tested for null, because a unit without an army would otherwise
        // match a missing local army.
        CBillboardInst* ring = unit->GetArmy() == field.GetLocalArmy() && field.GetLocalArmy()
                                   ? m_Scene.GetBillboardInst(BATTLE_ID_HIGHLIGHT + nId)
                                   : nullptr;
        UpdateUnit(*unit, inst, ring, yaw);
    }
}

// Sets visibility, place, picture and tint, in that order. The ring comes last because it copies
// the figure's finished position.
void CBattle3DView::UpdateUnit(const CUnit& unit, CBillboardInst* inst, CBillboardInst* ring, const SYaw& yaw)
{
    const CBattlefield& field = m_Session.GetBattlefield();
    const CVector2d& pos = unit.GetExactPosition();
    // A figure may stand a little beyond the edge before it vanishes. The range is half-open:
    // exactly -OUTSIDE_MARGIN is still shown, exactly width + OUTSIDE_MARGIN is not.
    const bool bOutside = pos.x < -OUTSIDE_MARGIN || pos.x >= field.GetWidth() + OUTSIDE_MARGIN ||
                          pos.y < -OUTSIDE_MARGIN || pos.y >= field.GetHeight() + OUTSIDE_MARGIN;
    // The early return leaves place, picture and tint as they were; only the visibility of figure
    // and ring changes.
    if (bOutside || unit.IsLost() || unit.IsGone())
    {
        inst->m_bVisible = false;
        if (ring)
            ring->m_bVisible = false;
        return;
    }
    inst->m_bVisible = true;
    // Before the first simulated frame the figure stands on the ground of its place, not at
    // height 0 (under the terrain of a field above it).
    const double dAltitude = unit.HasAltitude() ? unit.GetAltitude() : field.GetAltitude(unit.GetPosition(), true);
    inst->m_Position = {FieldX(pos.x), static_cast<float>(dAltitude) + ABOVE_GROUND, FieldZ(pos.y)};
    if (const CBillboard* type = inst->m_pType)
    {
        // The yaw's direction index is the frame's (worked out once for the sheets' 8 and 16 directions).
        const int32_t n = BATTLE_SheetDirections(type->m_nRows);
        // Sheets with 8 or 16 directions use the indexes already worked out; any other number is
        // computed for this figure.
        const int32_t nYaw = n == 16 ? yaw.nOf16 : (n == 8 ? yaw.nOf8 : BATTLE_DirectionIndex(yaw.fDegrees, n));
        const SBattleSheetRow row = BATTLE_SheetRowAtYawIndex(unit.GetFacing().GetDegrees(), nYaw, type->m_nRows);
        inst->m_nRow = row.nRow;
        inst->m_bMirrored = row.bMirrored;
        // An animation frame beyond the sheet shows the last column, and a sheet without columns
        // gives 0.
        inst->m_nColumn = std::clamp(unit.GetAnimFrame(), 0, std::max(type->m_nColumns - 1, 0));
    }
    const bool bDead = unit.GetHitPoints() <= 0;
    // Comparing with the flag first means the material is written once, at death, and not on every
    // call.
    if (bDead != inst->m_Material.m_bTint)
    {
        // The tint flag marks a figure drawn dead; a figure is never raised again.
        inst->m_Material.m_bTint = bDead;
        if (bDead)
            SetTint(*inst, DEAD_TINT);
    }
    if (ring)
        UpdateHealthRing(*ring, *inst, unit, !bDead && IsDivisionSelected(unit.GetDivisionNumber()));
}

// Divisions beyond the list's end have never been selected, so they count as unselected instead of
// being an error.
bool CBattle3DView::IsDivisionSelected(int32_t nDivision) const
{
    return nDivision >= 0 && static_cast<size_t>(nDivision) < m_SelectedDivisions.size() &&
           m_SelectedDivisions[static_cast<size_t>(nDivision)] != 0;
}

// Frame 0 is full health and the last frame is none. With 9 frames and 30 of 100 points: 8 - 30 x
// 8 / 100 = 8 - 2 = 6. The division rounds down, so the ring errs towards the emptier picture, and
// 1 point of 100 already shows frame 8. Health above the maximum clamps to 0, a maximum below 1
// counts as 1, and 64 bits keep the product from overflowing.
int32_t CBattle3DView::HealthRingFrame(int32_t nHealth, int32_t nMaxHealth, int32_t nFrames)
{
    if (nFrames < 1)
        return 0;
    const int64_t nLast = nFrames - 1;
    const int64_t nLeft = std::max(nHealth, 0);
    const int64_t nFull = std::max(nMaxHealth, 1);
    return static_cast<int32_t>(std::clamp<int64_t>(nLast - nLeft * nLast / nFull, 0, nLast));
}

// A hidden ring is left with old values; they are renewed as soon as it is shown again.
void CBattle3DView::UpdateHealthRing(CBillboardInst& ring, const CBillboardInst& figure, const CUnit& unit,
                                     bool bShown) const
{
    ring.m_bVisible = bShown;
    if (!bShown)
        return;
    ring.m_Position = figure.m_Position;
    ring.m_nRow = 0;
    ring.m_nColumn = HealthRingFrame(unit.GetHitPoints(), unit.GetMaxHitPoints(),
                                     ring.m_pType ? ring.m_pType->m_nColumns : 1);
}

// Without a local army there are no markers to update. The markers are searched by id here, as
// BuildBillboards keeps no pointers to them.
void CBattle3DView::UpdateDivisionMarkers()
{
    const CBattlefield& field = m_Session.GetBattlefield();
    const CArmy* local = field.GetLocalArmy();
    if (!local)
        return;
    const CRect bounds = field.GetRect();
    for (const CDivision* division : local->GetDivisions())
    {
        const int32_t n = division->GetNumber();
        CBillboardInst* centre = m_Scene.GetBillboardInst(BATTLE_ID_DIVISION_CENTRE + n);
        CBillboardInst* target = m_Scene.GetBillboardInst(BATTLE_ID_DIVISION_TARGET + n);
        const bool bSelected = IsDivisionSelected(n);
        const CPt2i& pt = division->GetPosition();
        // The division must be selected, on the field and inside its bounds. The bounds test also
        // keeps the altitude lookup below to points of the field.
        const bool bShown = bSelected && division->IsOnField() && bounds.Contains(pt);
        if (centre)
        {
            centre->m_bVisible = bShown;
            if (bShown)
                centre->m_Position = {FieldX(pt.x), static_cast<float>(field.GetAltitude(pt, false)) + ABOVE_GROUND,
                                      FieldZ(pt.y)};
        }
        if (target)
        {
            const CPt2i aim = division->GetCurrentOrder().GetTargetPt();
            // The target marker depends on the position marker being shown, and on the order
            // having a target point at all. It stands 4.0 - 0.1 = 3.9 above the ground, so the two
            // do not share a height where they meet.
            const bool bAim = bShown && aim != PT2I_NONE;
            target->m_bVisible = bAim;
            if (bAim)
                target->m_Position = {FieldX(aim.x),
                                      static_cast<float>(field.GetAltitude(aim, false)) + ABOVE_GROUND - TARGET_MARKER_DROP,
                                      FieldZ(aim.y)};
        }
    }
}

// While the counts agree, the remembered pointers are taken by position, so the field's objects
// must keep their order after BuildBillboards. If the counts differ, every object is searched by
// id.
void CBattle3DView::UpdateTerrainObjects()
{
    const CTerrainList& objects = m_Session.GetBattlefield().GetTerrainObjects();
    const bool bBuilt = m_TerrainInsts.size() == static_cast<size_t>(objects.GetSize());
    int i = 0;
    for (const CTerrain* object : objects)
    {
        CBillboardInst* inst = nullptr;
        if (bBuilt)
            inst = m_TerrainInsts[static_cast<size_t>(i++)];
        else
            inst = m_Scene.GetBillboardInst((object->IsSpecialType() ? BATTLE_ID_FLAG : BATTLE_ID_TERRAIN_OBJECT) +
                                            object->GetObjectId());
        if (inst)
            inst->m_nColumn =
                inst->m_pType ? std::clamp(object->GetFrame(), 0, std::max(inst->m_pType->m_nColumns - 1, 0)) : 0;
    }
}

// Matches projectiles to billboards by serial number. Each one still flying is moved from the old
// map to a new one, so what remains in the old map has finished and can be cleared away.
void CBattle3DView::UpdateProjectiles()
{
    const CBattlefield& field = m_Session.GetBattlefield();
    const int32_t nYaw8 = BATTLE_DirectionIndex(m_Scene.GetYaw().GetDegrees(), 8); // the arrows' sheet rows
    std::map<int32_t, int32_t> live;
    for (const CProjectile* projectile : field.GetProjectiles())
    {
        const int32_t nSerial = projectile->GetSerial();
        int32_t nId = -1;
        auto node = m_Projectiles.extract(nSerial);
        if (!node.empty())
        {
            // A projectile still in flight: its entry moves to this call's map as it is.
            nId = node.mapped();
            live.insert(std::move(node));
        }
        else
        {
            // A projectile that finds the pool empty is stored with -1. Later calls find that
            // entry, so it is counted once and does not ask again, even if ids become free while
            // it flies.
            nId = m_ProjectilePool.Take();
            if (nId < 0)
            {
                // No id left: the projectile flies on without a billboard.
                ++m_nWithoutBillboard;
                live.emplace(nSerial, -1);
                continue;
            }
            NewInst(nId, BATTLE_BB_PROJECTILE);
            live.emplace(nSerial, nId);
        }
        CBillboardInst* inst = nId >= 0 ? m_Scene.GetBillboardInst(nId) : nullptr;
        if (!inst)
            continue;
        const CPt2i& pt = projectile->GetPosition();
        inst->m_Position = {FieldX(pt.x), static_cast<float>(projectile->GetHeight()) + ABOVE_GROUND, FieldZ(pt.y)};
        // The flight direction is taken relative to the camera's, and the added 8 keeps the
        // remainder from going negative: direction 1 with yaw 3 gives (1 - 3 + 8) % 8 = 6.
        inst->m_nRow = (BATTLE_DirectionIndex(COrientation::NormalizeDegrees(COrientation::VectorToDegrees(projectile->GetStep())), 8) - nYaw8 + 8) % 8;
        const int nPitch = projectile->GetPitchClass();
        // Pitch class 0 takes column 1, class 1 column 2, and any other class column 0.
        inst->m_nColumn = nPitch == 0 ? 1 : nPitch == 1 ? 2 : 0;
        inst->m_bVisible = true;
    }
    // What is left has finished: its billboard goes and its id returns, once. The billboards go
    // together (one pass over the scene's visible array for all).
    m_FinishedIds.clear();
    for (const auto& [nSerial, nId] : m_Projectiles)
    {
        // Entries of -1 never had an id, so there is nothing to remove or give back.
        if (nId < 0)
            continue;
        WLIB_Log(25, "Calling RemoveBillboardInst() for projectile:%d\n", nId);
        m_FinishedIds.push_back(nId);
        if (!m_ProjectilePool.Give(nId))
            WLIB_Log(100, "CBattle3DView - projectile billboard id %d was not taken\n", nId);
    }
    // The ids went back to the pool before their billboards leave the scene. That works because
    // the next Take comes only in a later call, when these billboards are gone.
    m_Scene.RemoveBillboardInsts(m_FinishedIds, false, true);
    m_Projectiles = std::move(live);
}

// Particles are stored relative to a moving centre, so the same pool follows the camera over the
// whole field.
void CBattle3DView::UpdatePrecipitation()
{
    const CWeatherParams& weather = m_Session.GetWeather();
    // Particles fall about the ground point the camera looks at: about the camera's own ground point
    // they were below its view (it looks down ahead of itself) and never seen.
    const float fCentreX = m_Scene.m_Camera.m_Target.x;
    const float fCentreZ = m_Scene.m_Camera.m_Target.z;
    for (int32_t i = 0; i < m_nParticles; ++i)
    {
        CBillboardInst* inst = static_cast<size_t>(i) < m_ParticleInsts.size()
                                   ? m_ParticleInsts[static_cast<size_t>(i)]
                                   : m_Scene.GetBillboardInst(BATTLE_ID_PRECIPITATION + i);
        const CPrecipitationObj* particle = weather.GetPrecipitation(i);
        if (!inst)
            continue;
        // A visible instance therefore has a particle behind it, which the lines below rely on
        // when they use the pointer.
        inst->m_bVisible = particle != nullptr && particle->IsActive();
        if (!inst->m_bVisible)
            continue;
        // A particle's place is relative to the point in view.
        const CPt2i& pt = particle->GetPosition();
        // The camera's target is already a scene point, so the field's corner is not added here.
        // The height is used as it is, not measured from the ground.
        inst->m_Position = {fCentreX + static_cast<float>(pt.x), static_cast<float>(particle->GetHeight()),
                            fCentreZ + static_cast<float>(pt.y)};
    }
}

// Draws at most one cloud for each square of the field, with an opacity that stands for all clouds
// there. The first pass picks that cloud and gathers the opacity, the second draws it; they cannot
// be merged, because the opacity is complete only after the last cloud.
void CBattle3DView::UpdateDust()
{
    const CWeatherParams& weather = m_Session.GetWeather();
    const CBattlefield& field = m_Session.GetBattlefield();
    // The call's number stamps squares and clouds. An old stamp means untouched in this call,
    // which saves clearing the lists each time.
    ++m_nCall;
    if (m_DustSeen.empty())
    {
        m_DustSeen.assign(CWeatherParams::DUST_POOL_SIZE, 0);
        m_DustStart.assign(CWeatherParams::DUST_POOL_SIZE, -1);
        m_DustInsts.assign(CWeatherParams::DUST_POOL_SIZE, nullptr);
    }
    std::vector<int32_t>& shown = m_DustShown;
    shown.clear();
    // The squares of the field (clouds outside it count in the nearest square).
    const int32_t nColumns = std::max(1, (field.GetWidth() + DUST_SQUARE - 1) / DUST_SQUARE);
    // Rounded up, so a strip at the edge narrower than a square still gets its row; a field of two
    // and a half squares has 3.
    const int32_t nRows = std::max(1, (field.GetHeight() + DUST_SQUARE - 1) / DUST_SQUARE);
    m_DustSquares.resize(static_cast<size_t>(nColumns) * static_cast<size_t>(nRows));
    const auto squareOf = [&](const CPt2i& pt) -> SDustSquare&
    {
        const int32_t c = std::clamp(pt.x / DUST_SQUARE, 0, nColumns - 1);
        const int32_t r = std::clamp(pt.y / DUST_SQUARE, 0, nRows - 1);
        return m_DustSquares[static_cast<size_t>(r) * static_cast<size_t>(nColumns) + static_cast<size_t>(c)];
    };
    for (const std::unique_ptr<CTimedWeatherObj>& cloud : weather.GetAreaObjects())
    {
        const int32_t nNumber = cloud->GetId();
        // The number indexes the dust lists, so one outside the pool is left out. Both passes must
        // skip the same clouds.
        if (nNumber < 0 || nNumber >= CWeatherParams::DUST_POOL_SIZE)
            continue;
        SDustSquare& square = squareOf(cloud->GetPosition());
        const float fClear = 1.0f - std::clamp(cloud->m_fIntensity, 0.0f, 1.0f);
        // The first cloud met in a square is the one drawn. The others multiply in how much they
        // let through: intensities 0.5 and 0.4 leave 0.5 x 0.6 = 0.3, so the square is drawn with
        // opacity 0.7.
        if (square.nCall != m_nCall)
            square = {m_nCall, nNumber, fClear};
        else
            square.fClear *= fClear;
    }
    for (const std::unique_ptr<CTimedWeatherObj>& cloud : weather.GetAreaObjects())
    {
        const int32_t nNumber = cloud->GetId();
        if (nNumber < 0 || nNumber >= CWeatherParams::DUST_POOL_SIZE)
            continue;
        const SDustSquare& square = squareOf(cloud->GetPosition());
        if (square.nNumber != nNumber)
            continue; // drawn by its square's cloud
        const size_t n = static_cast<size_t>(nNumber);
        const int32_t nId = BATTLE_ID_DUST_FIRST + nNumber;
        CBillboardInst* inst = m_DustInsts[n];
        // A number may pass to another cloud between two calls; the start frame tells them apart.
        if (!inst || m_DustStart[n] != cloud->m_nStartFrame)
        {
            // A new cloud on the number: its picture and place (a cloud stays where it rose). The
            // number's billboard stays in the scene between its clouds (the numbers are reused
            // last-freed first, so few billboards serve the churn).
            const int32_t nType = BATTLE_BB_DUST_FIRST + std::clamp(cloud->m_nPicture, 0, 11);
            if (!inst)
            {
                inst = NewInst(nId, nType);
                if (!inst)
                    continue;
                m_DustInsts[n] = inst;
                inst->m_Material.m_bTint = true;
                for (int k = 0; k < 3; ++k)
                    inst->m_Material.m_Emission[k] = 0.6f;
            }
            else
                inst->m_pType = m_Scene.FindBillboard(nType);
            m_DustStart[n] = cloud->m_nStartFrame;
            const CPt2i& pt = cloud->GetPosition();
            inst->m_Position = {FieldX(pt.x), static_cast<float>(field.GetAltitude(pt, false)) + DUST_LIFT,
                                FieldZ(pt.y)};
            inst->m_nRow = 0;
            inst->m_nColumn = 0;
        }
        // The stamp tells the loop below that this billboard is in use. A cloud now covered by
        // another cloud of its square gets no stamp and is hidden, though it has not faded.
        m_DustSeen[n] = m_nCall;
        shown.push_back(nId);
        inst->m_fScale = cloud->m_fScale;
        inst->m_Material.m_Color[3] = 1.0f - square.fClear;
        inst->m_bVisible = true;
    }
    // The clouds that faded since the last call hide their billboards.
    for (const int32_t nId : m_Dust)
    {
        const size_t n = static_cast<size_t>(nId - BATTLE_ID_DUST_FIRST);
        if (m_DustSeen[n] != m_nCall && m_DustInsts[n])
            m_DustInsts[n]->m_bVisible = false;
    }
    // This call's list becomes the one to compare with next time. The old list is emptied at the
    // next call and its storage used again.
    m_Dust.swap(shown);
}

// Start, end and density are overwritten on every call, so the distances set by BATTLE_InitScene
// last only until the first Update. Fog mode and colour are not touched here.
void CBattle3DView::UpdateFog()
{
    const CWeatherParams& weather = m_Session.GetWeather();
    m_Scene.m_fFogStart = weather.GetFogStart();
    m_Scene.m_fFogEnd = weather.GetFogEnd();
    m_Scene.m_fFogDensity = weather.GetWeatherDensity();
}
