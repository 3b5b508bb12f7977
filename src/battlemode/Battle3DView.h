// CBattle3DView: the 3-D battle's view of one battle session, over the battle scene (C3DScrollScene).
//
// It reads the session after the frames and changes nothing in it: Update, once per drawn call, moves
// every billboard to the state of its battle object, in this order: figures (position on the ground
// + 4, animation frame as the sheet column, the sheet row of the facing as the camera yaw sees it,
// mirrored on half-circle sheets; a figure more than 10 outside the field, or lost (deserted, gone)
// hides its billboard; a dead one takes the dead tint; a living figure of the local army shows its
// health ring while its division is selected, its frame by the health), division markers (the local
// army's, shown while the division is selected and on the field), terrain objects and flags (their frame), projectiles
// (billboards from an id pool: a projectile the pool has no id for is simulated without one; a finished
// projectile's id goes back once), precipitation particles (shown while active), the weather's dust
// clouds (made and faded by the session's weather step: a cloud shows 24 above the ground at its place,
// with its size and its fading intensity as the tint's opacity, on the billboard of its dust number,
// which is made when the number first shows and hidden while no cloud has it), the scene's fog from the weather (its two fog values and its density), the
// monster's mesh.
// Then every figure's UpdateDisplay (its mini-map dot) runs through this view's marker operations; the
// dots of the local army's selected divisions take their lit cell (column 1).
//
// Billboard ids are the battle's (battlemode/BattleImageTables.h): figures by their unit code, terrain
// objects 40003 + id (their type's icon), the local army's health rings 50004 + unit code, flags
// 100558 + id (their army's banner), division
// markers 70005/70030 + number, particles 70556 + index, dust clouds 80557 + the cloud's dust number.
// BuildBillboards makes the instances once the types exist (a type the scene lacks is logged by the
// scene and the instance is kept without it). Nothing here runs on the network thread.
#pragma once

#include "battle/BattleView.h"
#include "battlemode/BillboardIdPool.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class C3DScrollScene;
class CBattleSession;
class CBillboardInst;
class CMeshInst;
class CTerrain;
class CUnit;

class CBattle3DView final : public CBattleView
{
public:
    // The scene and the session outlive the view. anColours: each army slot's nation colour (0-18),
    // -1 for an empty slot.
    CBattle3DView(C3DScrollScene& scene, const CBattleSession& session, const std::array<int32_t, 4>& anColours);
    ~CBattle3DView() override;

    // --- CBattleView
    bool Supports3D() const override { return true; }
    CPt2i FieldToMiniMap(const CPt2i& ptField) const override;
    void PlaceMarker(CDDSprite* pSprite, int x, int y, bool bCentred) override;
    void ShowMarker(CDDSprite* pSprite, bool bShow) override;
    void SetMarkerDepth(CDDSprite* pSprite, int nZ) override;
    void SetMarkerFrame(CDDSprite* pSprite, int nFrame) override;

    // The billboard type a figure shows: its sheet's first file id less 7041 (-1 without a sheet).
    int32_t GetUnitBillboardType(const CUnit& unit) const;
    // An army's flag: the file id of its banner by the owner's civilisation and nation colour
    // (BATTLE_FlagFileIdOf); -1 for any other terrain object.
    int32_t GetFlagFileId(const CTerrain& object) const;
    // The billboard type a terrain object shows: a flag its banner's (file id less 1848), any other
    // object its type's icon (2082 + kind).
    int32_t GetTerrainBillboardType(const CTerrain& object) const;
    // The instances of the figures, the local army's division markers, the terrain objects and flags
    // and the precipitation particles (those of an earlier call are replaced).
    void BuildBillboards();
    // Moves every billboard to its object's state (see above), and the monster's mesh once it exists
    // (its animation by the tick in ms). Reads the session only.
    void Update(uint32_t nTick = 0);

    // The local army's divisions whose markers and health rings show (the selection's).
    void SetDivisionSelected(int32_t nDivision, bool bSelected);
    bool IsDivisionSelected(int32_t nDivision) const;
    // The health ring's frame: (frames - 1) - health x (frames - 1) / full health, a health below 1 as 0
    // (frame 0 the whole ring, the last frame the empty one); 0 for a type without frames.
    static int32_t HealthRingFrame(int32_t nHealth, int32_t nMaxHealth, int32_t nFrames);

    // The projectile billboards now: projectile serial -> billboard id.
    const std::map<int32_t, int32_t>& GetProjectileBillboards() const { return m_Projectiles; }
    const CBillboardIdPool& GetProjectilePool() const { return m_ProjectilePool; }
    // How many projectiles were simulated without a billboard (the pool was empty).
    int32_t GetProjectilesWithoutBillboard() const { return m_nWithoutBillboard; }
    // The dust billboards shown now (their ids, in the weather's order of its clouds).
    const std::vector<int32_t>& GetDustBillboards() const { return m_Dust; }

    // Every billboard of the view leans back by a quarter of a right angle: the rotation of -pi/4 about
    // (1, 0, 0). So it faces a camera that looks down on the field, and its normal takes the billboards'
    // light from above (upright, the light grazed it and the figures were dark silhouettes).
    static constexpr float TILT_W = 0.9238795f;  // cos(pi/8)
    static constexpr float TILT_X = -0.3826834f; // sin(-pi/8)

    // The dead figures' tint (ambient and diffuse).
    static constexpr float DEAD_TINT = 0.45f;
    // Dust clouds stand this far above the ground.
    static constexpr float DUST_LIFT = 24.0f;
    // The dust is drawn one cloud per square of this side (field units): a cloud's picture is 300 wide,
    // and every moving horseman raises one most frames, so hundreds of clouds lay over each other where
    // cavalry rides, each a large see-through picture to blend. The square's cloud is its oldest (the
    // first in the weather's order, so it stays until it fades), with the opacity of all the square's
    // clouds over each other: 1 - the product of (1 - each one's intensity).
    static constexpr int32_t DUST_SQUARE = 150;
    // A figure this far outside the field hides.
    static constexpr int32_t OUTSIDE_MARGIN = 10;
    // The monster's mesh and instance id, texture id, frames, scale and height above the ground.
    static constexpr int32_t MONSTER_ID = 35103;
    static constexpr int32_t MONSTER_TEXTURE = 19293;
    static constexpr int32_t MONSTER_FRAMES = 4;
    static constexpr float MONSTER_SCALE = 8.0f;
    static constexpr float MONSTER_LIFT = 200.0f;

private:
    void UpdateUnits();
    // The camera yaw of an update, with its direction index among 8 and among 16.
    struct SYaw
    {
        float fDegrees;
        int32_t nOf8;
        int32_t nOf16;
    };
    void UpdateUnit(const CUnit& unit, CBillboardInst* inst, CBillboardInst* ring, const SYaw& yaw);
    void UpdateHealthRing(CBillboardInst& ring, const CBillboardInst& figure, const CUnit& unit, bool bShown) const;
    void UpdateDivisionMarkers();
    void UpdateTerrainObjects();
    void UpdateProjectiles();
    void UpdatePrecipitation();
    void UpdateDust();
    // A billboard instance of the scene with the view's tilt (null when the scene makes none).
    CBillboardInst* NewInst(int32_t nId, int32_t nType);
    void UpdateFog();
    void UpdateMonster(uint32_t nTick);
    CMeshInst* BuildMonsterMesh();
    float FieldX(double x) const;
    float FieldZ(double y) const;

    C3DScrollScene& m_Scene;
    const CBattleSession& m_Session;
    std::array<int32_t, 4> m_anColours;
    CBillboardIdPool m_ProjectilePool;
    std::map<int32_t, int32_t> m_Projectiles;
    int32_t m_nWithoutBillboard = 0;
    std::vector<int32_t> m_FinishedIds; // UpdateProjectiles' room for the finished ones' ids, kept
    std::vector<uint8_t> m_SelectedDivisions;
    int32_t m_nParticles = 0;
    // The instances BuildBillboards made, kept so that Update finds them without a search by id: per
    // figure of the battlefield's list (its billboard, its health ring or null), per precipitation
    // particle, per terrain object of the battlefield's list. Only this view makes or replaces
    // instances under those ids, and the scene outlives the view.
    struct SFigureInsts
    {
        const CUnit* pUnit = nullptr;
        CBillboardInst* pFigure = nullptr;
        CBillboardInst* pRing = nullptr;
    };
    std::vector<SFigureInsts> m_FigureInsts;
    std::vector<CBillboardInst*> m_ParticleInsts;
    std::vector<CBillboardInst*> m_TerrainInsts;
    // The dust billboards of the last call, and per dust number the call that last saw its cloud.
    std::vector<int32_t> m_Dust;
    std::vector<int32_t> m_DustShown; // this call's list while it is made (kept for its room)
    std::vector<uint32_t> m_DustSeen;
    std::vector<int32_t> m_DustStart; // the start frame of the cloud each billboard shows
    std::vector<CBillboardInst*> m_DustInsts; // the scene's billboard of each number, once made
    // Per dust square: the call it was last filled in, its cloud's number and the light all its clouds
    // let through.
    struct SDustSquare
    {
        uint32_t nCall = 0;
        int32_t nNumber = -1;
        float fClear = 1.0f;
    };
    std::vector<SDustSquare> m_DustSquares;
    uint32_t m_nCall = 0;
};
