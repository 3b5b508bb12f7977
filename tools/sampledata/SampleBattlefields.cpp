/*
 * Builds the sample battlefields and the terrain object database they refer to, and writes both to
 * the game folder. Each table entry names a design, and that design drives the ground height, the
 * placed objects, the path maps, the decals and the water, so these parts agree because they share
 * the same field coordinates and river constants. MakeSampleBattlefieldInfo fills one description
 * in memory: objects go in first, because the path maps are derived from them. Entries of a
 * version below 8 stop after the names and get their terrain mesh as a separate file.
 * WriteSampleBattlefields writes the database, then each field, and stops at the first failure.
 */
#include "SampleBattlefields.h"

#include "MeshData.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "battle/BattleServices.h"
#include "battle/BattlefieldInfo.h"
#include "battle/Terrain.h"
#include "battle/TerrainRectDB.h"
#include "engine/3d/DetailTexture.h"
#include "engine/3d/Math3D.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/MeshList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>

namespace
{
constexpr int FIELD = 8960;
constexpr float HALF = FIELD / 2.0f;
// The terrain mesh: 32 x 32 squares of 280 units; the altitude picture: 129 x 129 pixels, one per 70.
constexpr int MESH_SQUARES = 32;
// One more than the 128 steps of 70 units, so that both edges of the field are sampled: pixel 0
// lies at 0 and pixel 128 at 8960.
constexpr int ALTITUDE_SIDE = 129;
// The river of the river design runs north to south between these x (west of the middle, where the
// runner's armies stand); its ford crosses between these y.
constexpr int RIVER_LEFT = 2816;
// The river is 512 wide with its middle at x 3072. These four constants feed the ground, the path
// maps, the water boxes, the trees and the ford's track, so moving the river here moves them all.
constexpr int RIVER_RIGHT = 3328;
// The ford is 384 long and centred on 4480, the middle of the field's y axis.
constexpr int FORD_TOP = 4288;
constexpr int FORD_BOTTOM = 4672;

// ---- the terrain object database --------------------------------------------------------------------

void SetText(CTerrainRectRecord& r, const char* psz)
{
    // Filling with zeros first and copying at most size - 1 characters keeps the text terminated;
    // a longer text is cut.
    r.m_Text.fill(0);
    std::strncpy(r.m_Text.data(), psz, r.m_Text.size() - 1);
}

// State s of the record with the frame range, present, and its rectangles.
void SetState(CTerrainRectRecord& r, int s, int nStart, int nEnd, bool bLoop, std::initializer_list<CRect> rects,
              int nBlockChance)
{
    // Replaces the whole state. A range of one frame, such as 7..7, counts as not animated, and
    // rectangles beyond the given ones are set to empty. The list must not hold more rectangles
    // than m_Rects has room for, because the loop does not check.
    CTerrainStateRecord& st = r.m_States[s];
    st.m_bPresent = true;
    st.m_bAnimated = nEnd > nStart;
    st.m_bLoop = bLoop;
    st.m_nStartFrame = nStart;
    st.m_nEndFrame = nEnd;
    st.m_nValueD = nBlockChance;
    st.m_Rects.fill(CRect(0, 0, 0, 0));
    int i = 0;
    for (const CRect& rect : rects)
        st.m_Rects[static_cast<size_t>(i++)] = rect;
}

// ---- heights ------------------------------------------------------------------------------------------

double Bump(double x, double y, double cx, double cy, double radius, double height)
{
    // A bell-shaped hill: the full height at the centre, about 37 % of it at one radius, and never
    // quite zero. Overlapping hills can therefore simply be added up.
    const double dx = (x - cx) / radius;
    const double dy = (y - cy) / radius;
    return height * std::exp(-(dx * dx + dy * dy));
}

// The ground's height at a field point (0 .. 8960 on both axes), in units above the altitude map's 0.
double GroundHeight(ESampleFieldDesign design, double x, double y)
{
    // The height is a pure function of the design and the point, so the mesh and the altitude
    // picture sample the same ground at different spacings. The open design stays between 18 and
    // 42, the walled one between 24 and 36.
    switch (design)
    {
    case ESampleFieldDesign::Open:
        return 30.0 + 12.0 * std::sin(x * 0.0011) * std::cos(y * 0.0013);
    case ESampleFieldDesign::Walls:
        return 30.0 + 6.0 * std::sin(x * 0.0007 + 1.0) * std::sin(y * 0.0009);
    case ESampleFieldDesign::River:
    {
        // A valley along the river, the bed 24 below the banks.
        const double d = std::min(std::abs(x - (RIVER_LEFT + RIVER_RIGHT) / 2.0), 1600.0);
        // With d = 0 in mid-river this gives 20 + 0 - 24 = -4, at d = 300 it gives 35, and from d
        // = 1600 outwards it stays at 100. Both terms meet without a step at 300. The height does
        // not depend on y, so the ford has the same bed as the rest of the river.
        return 20.0 + d * 0.05 - (d < 300.0 ? (300.0 - d) * 0.08 : 0.0);
    }
    case ESampleFieldDesign::Hills:
        return 30.0 + Bump(x, y, 2400, 2600, 1100, 380) + Bump(x, y, 6600, 2200, 900, 260) +
               Bump(x, y, 4800, 6400, 1400, 320) + Bump(x, y, 1600, 7000, 700, 160);
    }
    return 0.0;
}

void MakeTerrainMesh(ESampleFieldDesign design, CMesh& mesh)
{
    // Mesh x and z are centred on the field's middle; z is the field's y.
    MakeHeightFieldMesh(mesh, {MESH_SQUARES, 0.0f, static_cast<float>(FIELD) / MESH_SQUARES, -HALF, 0.0f, 1120.0f},
                        [&](float fx, float fy) { return static_cast<float>(GroundHeight(design, fx, fy)); });
    // Material 0 uses texture 0, the slot in which MakeSampleBattlefieldInfo enters the grass
    // texture.
    mesh.SetId(0);
    mesh.SetMaterialTexture(0, 0);
}

bool MakeAltitudeMap(ESampleFieldDesign design, CAltitudeMap3D& map, std::string& error)
{
    map.Clear();
    map.m_nWidth = FIELD;
    map.m_nDepth = FIELD;
    CMyImage& image = map.m_Image;
    // The third argument rounds the row length up to a multiple of four: 129 becomes 132 bytes.
    // Pixels must therefore be reached by GetPixelAddress and not by counting 129 per row.
    if (FAILED(image.Create(ALTITUDE_SIDE, ALTITUDE_SIDE, (ALTITUDE_SIDE + 3) & ~3, MYIMAGE_FORMAT_PAL8)) ||
        FAILED(image.CreatePalette()))
    {
        error = "cannot make a battlefield altitude picture";
        return false;
    }
    // A grey ramp: entry i has i in all three colour channels, so the shade shown equals the
    // stored height value.
    uint32_t* palette = image.GetPalette();
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = i | (i << 8) | (i << 16);
    const double step = static_cast<double>(FIELD) / (ALTITUDE_SIDE - 1);
    for (int row = 0; row < ALTITUDE_SIDE; ++row)
        for (int column = 0; column < ALTITUDE_SIDE; ++column)
        {
            const double h = GroundHeight(design, column * step, row * step);
            // Heights 0..3000 map to 0..255, so one grey step is about 11.8 units. A height of 30
            // gives 2.55 and is stored as 3; the river bed at -4 is clamped to 0, while the mesh
            // keeps the negative height.
            const long v = std::lround(std::clamp(h, 0.0, 3000.0) * 255.0 / 3000.0);
            *image.GetPixelAddress(column, row) = static_cast<uint8_t>(v);
        }
    return true;
}

// ---- placement --------------------------------------------------------------------------------------

struct SPlacer
{
    // Holds a reference, so the list must outlive the placer. Ids count up from 1 in the order of
    // the Place calls, so inserting a call renumbers the objects after it.
    CTerrainObjRecordList& list;
    int nNextId = 1;
    void Place(int nType, int x, int y, int nEighths = 0)
    {
        // The facing is given in eighths of a turn: in the enclosure below, 0 faces north, 2 east,
        // 4 south and 6 west, with y growing to the south.
        list.Add(CTerrainObjRecord(nNextId++, nType, CPt2i(x, y), COrientation(8, nEighths)));
    }
};

void PlaceObjects(ESampleFieldDesign design, CTerrainObjRecordList& list)
{
    SPlacer p{list};
    switch (design)
    {
    case ESampleFieldDesign::Open:
        break;
    case ESampleFieldDesign::Walls:
    {
        // An enclosure of 2,560 x 2,560 in the middle: ten segments a side, the gate in the south wall
        // facing south, towers at the corners, two houses inside.
        constexpr int lo = 3200;
        constexpr int hi = 5760;
        for (int k = 0; k < 10; ++k)
        {
            // Centre of segment k: 3328 for k = 0 up to 5632 for k = 9. The spacing of 256 equals
            // the length of the wall rectangles in the object database, so neighbouring wall
            // segments touch; change the two together.
            const int c = lo + 128 + 256 * k;
            p.Place(SAMPLE_TERRAIN_WALL_EW, c, lo, 0);
            // In the south wall the segments centred at 4352 and 4608 are left out, and one gate
            // is placed between them at 4480. The first of the two places the gate, the second
            // places nothing.
            if (c == 4480 - 128)
                p.Place(SAMPLE_TERRAIN_GATE, c + 128, hi, 4);
            else if (c != 4480 + 128)
                p.Place(SAMPLE_TERRAIN_WALL_EW, c, hi, 4);
            p.Place(SAMPLE_TERRAIN_WALL_NS, lo, c, 6);
            p.Place(SAMPLE_TERRAIN_WALL_NS, hi, c, 2);
        }
        for (int x : {lo, hi})
            for (int y : {lo, hi})
                p.Place(SAMPLE_TERRAIN_TOWER, x, y, 0);
        p.Place(SAMPLE_TERRAIN_HOUSE, 4000, 4000, 0);
        p.Place(SAMPLE_TERRAIN_HOUSE, 4960, 4200, 2);
        break;
    }
    case ESampleFieldDesign::River:
        // Rows start at 600 and end at 7800. The eastern tree stands 450 further south than the
        // western one, so the two banks alternate.
        for (int y = 600; y < FIELD - 600; y += 900)
        {
            // Keeps the ford's approaches free: of the rows only y = 4200 falls between 3988 and
            // 4972, which drops its western tree and the eastern one at 4650.
            if (y > FORD_TOP - 300 && y < FORD_BOTTOM + 300)
                continue;
            p.Place(SAMPLE_TERRAIN_TREE, RIVER_LEFT - 180, y);
            p.Place(SAMPLE_TERRAIN_TREE, RIVER_RIGHT + 180, y + 450);
        }
        p.Place(SAMPLE_TERRAIN_HOUSE, 1600, 4480, 2);
        break;
    case ESampleFieldDesign::Hills:
        // A grove of four columns and three rows, x 1800..2580 and y 2100..2700, on the slope of
        // the hill centred at (2400, 2600). The house and the tower below stand exactly on two
        // other hill centres.
        for (int k = 0; k < 12; ++k)
            p.Place(SAMPLE_TERRAIN_TREE, 1800 + (k % 4) * 260, 2100 + (k / 4) * 300);
        p.Place(SAMPLE_TERRAIN_HOUSE, 6600, 2200, 0);
        p.Place(SAMPLE_TERRAIN_TOWER, 4800, 6400, 0);
        break;
    }
}

// The path maps as the battle builds them from the objects, plus the river's water where the design
// has one (water blocks figures and raises the division cells, like an obstacle).
void BuildPathMaps(ESampleFieldDesign design, const CTerrainRectDB& db, CBattlefieldInfo& info)
{
    // Reads the objects already in the description, so PlaceObjects has to run first. Objects
    // whose type has no record, and those that do not block, add nothing to either map.
    std::vector<CRect> unitRects;
    std::vector<CRect> divisionRects;
    const CTerrainObjRecordList& list = info.m_TerrainObjRecords;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const CTerrainObjRecord& r = list.GetAt(i);
        const CTerrainRectRecord* pRecord = db.GetRecord(r.m_nTypeId);
        if (pRecord == nullptr)
            continue;
        // A temporary object, made only to turn the type's record into rectangles for this
        // position and facing.
        CTerrain object(r.m_nTypeId, r.m_nObjectId, r.m_Facing, r.m_Position, CPt2i(-1000, -1000));
        object.Init(*pRecord, nullptr);
        if (!object.IsBlocking())
            continue;
        // The unit map gets the object's separate rectangles, the division map only the one
        // rectangle around them, so divisions see a coarser obstacle.
        for (const CRect& rect : object.GetOpenRects())
            unitRects.push_back(rect);
        divisionRects.push_back(object.GetBoundingRect());
    }
    // Two stretches of water, north and south of the ford. The gap from y 4288 to 4672 is the only
    // way across that the water leaves in both maps.
    if (design == ESampleFieldDesign::River)
        for (const CRect& water : {CRect(RIVER_LEFT, 0, RIVER_RIGHT, FORD_TOP), CRect(RIVER_LEFT, FORD_BOTTOM, RIVER_RIGHT, FIELD)})
        {
            unitRects.push_back(water);
            divisionRects.push_back(water);
        }
    info.BuildUnitPathMap(unitRects, FIELD, FIELD, 16, CPathMapInformation::COST_MODE_UNIFORM, false, 16, "");
    info.BuildDivisionPathMap(divisionRects, FIELD, FIELD, 128, CPathMapInformation::COST_MODE_UNIFORM, false, 16, "");
}

// The decals of a design: (centre (field point), size, angle, texture, order value).
void PlaceDecals(ESampleFieldDesign design, CDetailTextureObjList& list)
{
    int nId = 1;
    // Decal centres are terrain points: the field point less half the field.
    const auto add = [&](int x, int y, int cx, int cy, float fAngle, const char* pszTexture, int nValue)
    {
        // The lambda takes field points and shifts them: (4480, 6900) is stored as (0, 2420). Ids
        // run from 1 in the order of the calls, and the list takes ownership of each decal.
        auto decal = std::make_unique<CDetailTextureObj>();
        decal->m_nId = nId++;
        decal->m_Centre = CPt2i(x - FIELD / 2, y - FIELD / 2);
        decal->m_Size = CSize2i(cx, cy);
        decal->m_fAngle = fAngle;
        std::strncpy(decal->m_szTextureName, pszTexture, sizeof decal->m_szTextureName - 1);
        decal->m_nValue = nValue;
        list.Append(std::move(decal));
    };
    switch (design)
    {
    case ESampleFieldDesign::Open:
        break;
    case ESampleFieldDesign::Walls:
        // The track from the south edge up to the gate and on to the houses; each tower's shadow.
        add(4480, 6900, 200, 2300, 0.0f, SAMPLE_DECAL_TRACK, 0);
        // This strip spans y 4250..5750 and the one before it 5750..8050, so they join just inside
        // the south wall's line at 5760.
        add(4480, 5000, 160, 1500, 0.0f, SAMPLE_DECAL_TRACK, 0);
        for (int x : {3200, 5760})
            for (int y : {3200, 5760})
                add(x + 60, y + 60, 200, 200, 45.0f, SAMPLE_DECAL_SHADOW, 1);
        break;
    case ESampleFieldDesign::River:
        add((RIVER_LEFT + RIVER_RIGHT) / 2, (FORD_TOP + FORD_BOTTOM) / 2, 1600, 300, 0.0f, SAMPLE_DECAL_TRACK, 0);
        add(1900, 4480, 700, 160, 20.0f, SAMPLE_DECAL_TRACK, 0);
        break;
    case ESampleFieldDesign::Hills:
        add(4000, 4300, 2600, 180, 30.0f, SAMPLE_DECAL_TRACK, 0);
        add(6000, 5400, 1600, 180, -40.0f, SAMPLE_DECAL_TRACK, 0);
        break;
    }
}

bool WriteRecordFile(const std::string& path, const std::function<bool(CMyFile&)>& write, std::string& error)
{
    CMyFile file;
    // Close is part of the test because buffered data may fail to reach the disk only then. The
    // steps run in this order and the first failure skips the rest; each failure gives the same
    // message.
    if (!file.Open(path.c_str(), "wb") || !write(file) || !file.Close())
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
} // namespace

const std::vector<SSampleBattlefield>& GetSampleBattlefields()
{
    // Each entry holds the file name without extension, the design, the file version and the
    // climate type. The version decides which parts MakeSampleBattlefieldInfo fills and is passed
    // on to the writer.
    static const std::vector<SSampleBattlefield> fields = {
        // The named battlefields (file ids 3945..3947); the first is the version-4 description.
        {"bttl_data_TerrainDataSnow1", ESampleFieldDesign::Walls, 4, 3},
        {"bttl_data_TerrainDataDesert1", ESampleFieldDesign::River, 14, 4},
        {"bttl_data_TerrainDataDefault", ESampleFieldDesign::Open, 14, 2},
        // The single-battle presets' terrain names.
        {"bttl_data_TerrainData_LunessaPlain3_Desertv15g", ESampleFieldDesign::Open, 14, 4},
        {"bttl_data_TerrainData_Orvik_Plain3_Grass2v1", ESampleFieldDesign::Open, 14, 2},
        {"bttl_data_TerrainData_Orvik_Plain6_Grass1v1", ESampleFieldDesign::Walls, 14, 2},
        {"bttl_data_TerrainData_Orvik_Valley8_Grass1v1", ESampleFieldDesign::River, 14, 2},
        {"bttl_data_TerrainData_Orvik_Valley7_Grass1v1", ESampleFieldDesign::River, 14, 2},
        {"bttl_data_TerrainData_Orvik_Hills1_Grass1v1", ESampleFieldDesign::Hills, 14, 2},
        {"bttl_data_TerrainData_Tavo_Valley5_Grass3", ESampleFieldDesign::Hills, 14, 2},
        // Our own.
        {"vellgard_open", ESampleFieldDesign::Open, 14, 2},
        {"vellgard_walls", ESampleFieldDesign::Walls, 14, 2},
        {"vellgard_river", ESampleFieldDesign::River, 14, 2},
        {"vellgard_hills", ESampleFieldDesign::Hills, 14, 2},
    };
    return fields;
}

const std::vector<SSampleTerrainIcon>& GetSampleTerrainIcons()
{
    // Frames as the types' states run them (the tower falls in 1..6 and lies in 7, the house in 1..4
    // and 5, the tree sways in 0..3, the gate opens in 1..4, falls in 5..8 and lies in 9).
    static const std::vector<SSampleTerrainIcon> icons = {
        {SAMPLE_TERRAIN_WALL_EW, "wall east-west", 256, 72, 1, 128, 64},
        {SAMPLE_TERRAIN_WALL_NS, "wall north-south", 96, 80, 1, 48, 72},
        {SAMPLE_TERRAIN_TOWER, "tower", 112, 200, 8, 56, 190},
        {SAMPLE_TERRAIN_HOUSE, "house", 150, 120, 6, 75, 110},
        {SAMPLE_TERRAIN_TREE, "tree", 96, 160, 4, 48, 152},
        {SAMPLE_TERRAIN_GATE, "gate", 256, 96, 10, 128, 88},
    };
    return icons;
}

void MakeSampleTerrainObjectDB(CTerrainRectDB& db)
{
    // Gives every record its own id and a present state 0 before the types are filled in, so
    // nothing from an earlier use of the database remains and a type not described below still has
    // a valid first state.
    for (int t = 0; t < SAMPLE_TERRAIN_RECORDS; ++t)
    {
        CTerrainRectRecord& r = *db.GetRecord(t);
        r = CTerrainRectRecord(t);
        r.m_States[0].m_bPresent = true;
    }
    {
        CTerrainRectRecord& r = *db.GetRecord(SAMPLE_TERRAIN_WALL_EW);
        SetText(r, "wall east-west");
        r.m_nKind = TERRAIN_KIND_1;
        r.m_bBlocking = true;
        // The rectangle is relative to the object's position: 256 long and 32 thick. The last
        // argument is the state's block chance.
        SetState(r, 0, 0, 0, false, {CRect(-128, -16, 128, 16)}, 1200);
    }
    {
        CTerrainRectRecord& r = *db.GetRecord(SAMPLE_TERRAIN_WALL_NS);
        SetText(r, "wall north-south");
        r.m_nKind = TERRAIN_KIND_1;
        r.m_bBlocking = true;
        SetState(r, 0, 0, 0, false, {CRect(-16, -128, 16, 128)}, 1200);
    }
    {
        CTerrainRectRecord& r = *db.GetRecord(SAMPLE_TERRAIN_TOWER);
        SetText(r, "tower");
        r.m_nKind = TERRAIN_KIND_3;
        r.m_bBlocking = true;
        r.m_bAttackable = true;
        r.m_nHitPoints = 400;
        SetState(r, 0, 0, 0, false, {CRect(-48, -48, 48, 48)}, 1400);
        // State 3 is the fall and state 4 the remains. The tower blocks less at each stage: the
        // chance goes from 1400 to 600 to 200, and the remains shrink from 96 to 64 units a side.
        SetState(r, 3, 1, 6, false, {CRect(-48, -48, 48, 48)}, 600);
        SetState(r, 4, 7, 7, false, {CRect(-32, -32, 32, 32)}, 200);
    }
    {
        CTerrainRectRecord& r = *db.GetRecord(SAMPLE_TERRAIN_HOUSE);
        SetText(r, "house");
        r.m_nKind = TERRAIN_KIND_4;
        r.m_bBlocking = true;
        r.m_bAttackable = true;
        r.m_nHitPoints = 250;
        // The house's rectangle starts at its corner instead of being centred on 0, so the origin
        // is set to the middle of 120 x 70.
        r.m_Origin = CPt2i(60, 35);
        SetState(r, 0, 0, 0, false, {CRect(0, 0, 120, 70)}, 1000);
        SetState(r, 3, 1, 4, false, {CRect(0, 0, 120, 70)}, 500);
        // An empty list leaves all rectangles zero, so a fallen house has no blocking area.
        SetState(r, 4, 5, 5, false, {}, 0);
    }
    {
        CTerrainRectRecord& r = *db.GetRecord(SAMPLE_TERRAIN_TREE);
        SetText(r, "tree");
        r.m_nKind = TERRAIN_KIND_5;
        r.m_bBlocking = true;
        SetState(r, 0, 0, 3, true, {CRect(-8, -8, 8, 8)}, 300);
    }
    {
        // The gate: closed across the gap, open leaves only its two posts, falls to rubble.
        CTerrainRectRecord& r = *db.GetRecord(SAMPLE_TERRAIN_GATE);
        SetText(r, "gate");
        r.m_nKind = TERRAIN_KIND_GATE;
        r.m_bBlocking = true;
        r.m_bAttackable = true;
        r.m_nHitPoints = 300;
        r.m_nMoraleValue = 250;
        SetState(r, 0, 0, 0, false, {CRect(-128, -16, 128, 16)}, 1300);
        // State 1 is the open gate: two posts 32 wide with a passage of 192 between them. While
        // falling, in state 3, it covers the full width again, and the rubble of state 4 leaves
        // the same passage as the open gate.
        SetState(r, 1, 1, 4, false, {CRect(-128, -16, -96, 16), CRect(96, -16, 128, 16)}, 1300);
        SetState(r, 3, 5, 8, false, {CRect(-128, -16, 128, 16)}, 700);
        SetState(r, 4, 9, 9, false, {CRect(-128, -16, -96, 16), CRect(96, -16, 128, 16)}, 300);
    }
    // The icons: frame count as value G, the anchor pixel as point A.
    for (const SSampleTerrainIcon& icon : GetSampleTerrainIcons())
    {
        CTerrainRectRecord& r = *db.GetRecord(icon.nType);
        // The frame count must cover the highest end frame set above: the gate's last state uses
        // frame 9, so its icon has 10 frames.
        r.m_nValueG = icon.nFrames;
        r.m_PointA = CPt2i(icon.nAnchorX, icon.nAnchorY);
    }
    // The remaining records are all the same flag: frames 0..5 loop while it stands, 6..10 play
    // once as it falls and 11 is what is left. They are not in the icon table, so value G and
    // point A keep their reset values.
    for (int t = SAMPLE_TERRAIN_FLAG_FIRST; t < SAMPLE_TERRAIN_RECORDS; ++t)
    {
        CTerrainRectRecord& r = *db.GetRecord(t);
        SetText(r, "flag");
        r.m_bAttackable = true;
        r.m_nHitPoints = 100;
        SetState(r, 0, 0, 5, true, {CRect(-8, -8, 8, 8)}, 0);
        SetState(r, 3, 6, 10, false, {CRect(-8, -8, 8, 8)}, 0);
        SetState(r, 4, 11, 11, false, {}, 0);
    }
    db.SetCount(SAMPLE_TERRAIN_RECORDS);
}

bool MakeSampleBattlefieldInfo(const SSampleBattlefield& field, CBattlefieldInfo& info, std::string& error)
{
    info.Reset();
    CTerrainRectDB db;
    MakeSampleTerrainObjectDB(db);
    PlaceObjects(field.design, info.m_TerrainObjRecords);
    info.m_nClimateType = field.nClimate;
    // The early return leaves an old description without path maps, embedded mesh, altitude
    // picture, water, decals or sky box.
    if (field.nVersion < 8)
    {
        // An old description: names only; the battle builds the path maps from the objects, and the
        // ground is flat (no altitude picture). Its battle-size terrain mesh is a file of its own.
        info.SetTerrainMeshName((std::string(field.pszName) + ".bvm").c_str());
        info.SetTerrainTextureName("sample_grass.bmp");
        return true;
    }
    BuildPathMaps(field.design, db, info);
    info.m_nHasMeshes = 1;
    info.m_TextureNames.Set(0, "sample_grass.bmp");
    auto mesh = std::make_unique<CMesh>();
    MakeTerrainMesh(field.design, *mesh);
    info.m_Meshes.Append(std::move(mesh));
    if (!MakeAltitudeMap(field.design, info.m_AltitudeMap, error))
        return false;
    // The same two stretches that BuildPathMaps blocks, shifted by half the field: x -1664..-1152,
    // and y from -4480 to -192 and from 192 to 4480.
    if (field.design == ESampleFieldDesign::River)
        for (const CFloatRect& area : {CFloatRect(RIVER_LEFT - HALF, -HALF, RIVER_RIGHT - HALF, FORD_TOP - HALF),
                                       CFloatRect(RIVER_LEFT - HALF, FORD_BOTTOM - HALF, RIVER_RIGHT - HALF, HALF)})
        {
            auto box = std::make_unique<CWaterBox>();
            box->m_Area = area;
            box->m_TexRect = CFloatRect(0, 0, 4, 40);
            // Level 16 lies between the bed at -4 and the ground at the box's edge, about 29, so
            // by GroundHeight the waterline runs some 154 units from mid-river and the banks hide
            // the rest of the box.
            box->m_fWaterLevel = 16.0f;
            std::strcpy(box->m_szTextureName, "sample_water.bmp");
            info.m_WaterBoxes.Append(std::move(box));
        }
    PlaceDecals(field.design, info.m_DetailTextures);
    info.m_SkyBox.Reset();
    info.m_SkyBox.m_Names[0] = "sample_sky_top.bmp";
    info.m_SkyBox.m_Names[2] = "sample_sky_north.bmp";
    info.m_SkyBox.m_Names[3] = "sample_sky_south.bmp";
    info.m_SkyBox.m_Names[4] = "sample_sky_east.bmp";
    info.m_SkyBox.m_Names[5] = "sample_sky_west.bmp";
    return true;
}

bool WriteSampleBattlefields(std::string& error)
{
    {
        auto db = std::make_unique<CTerrainRectDB>();
        MakeSampleTerrainObjectDB(*db);
        const char* pszPath = BATTLE_GetDefaultFilePath(BATTLE_FILEID_TERRAIN_OBJECT_DB);
        if (!WriteRecordFile(pszPath, [&](CMyFile& f) { return db->Write(f); }, error))
            return false;
    }
    for (const SSampleBattlefield& field : GetSampleBattlefields())
    {
        // A new description for each field, so nothing carries over from the one before.
        CBattlefieldInfo info;
        if (!MakeSampleBattlefieldInfo(field, info, error))
            return false;
        const std::string path = std::string("data\\bttl3d\\terrain\\") + field.pszName + ".ted";
        if (!WriteRecordFile(path, [&](CMyFile& f) { return info.Write(f, field.nVersion); }, error))
            return false;
        // The mesh name is set only for versions below 8, so an entry that comes here needs such a
        // version; the table holds 4 and 14. The mesh is built again from the design because an
        // old description carries none itself.
        if (field.nVersion < 10)
        {
            CMeshList meshes;
            auto mesh = std::make_unique<CMesh>();
            MakeTerrainMesh(field.design, *mesh);
            meshes.Append(std::move(mesh));
            const std::string meshPath = std::string("data\\bttl3d\\terrain\\") + info.GetTerrainMeshName();
            if (!WriteRecordFile(meshPath, [&](CMyFile& f) { return meshes.Write(f); }, error))
                return false;
        }
    }
    return true;
}
