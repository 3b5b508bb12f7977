// Small terrain fixtures for the battle-world tests: type records of the terrain object database, a
// database of a few records, and a small battlefield description written as any version.
#pragma once

#include "battle/BattlefieldInfo.h"
#include "battle/TerrainRectDB.h"
#include "support/RecordTest.h"

#include <initializer_list>
#include <memory>

namespace terrainkit
{

// State s of the record: present, the frame range, looping or not, the rectangles (type coordinates).
inline void SetState(CTerrainRectRecord& r, int s, int nStart, int nEnd, bool bLoop, std::initializer_list<CRect> rects)
{
    CTerrainStateRecord& st = r.m_States[s];
    st.m_bPresent = true;
    st.m_bAnimated = nEnd > nStart;
    st.m_bLoop = bLoop;
    st.m_nStartFrame = nStart;
    st.m_nEndFrame = nEnd;
    st.m_Rects.fill(CRect(0, 0, 0, 0));
    int i = 0;
    for (const CRect& rect : rects)
        st.m_Rects[static_cast<size_t>(i++)] = rect;
}

// A blocking wall: one rectangle 64 x 16 round its origin.
inline CTerrainRectRecord Wall(int nIndex)
{
    CTerrainRectRecord r(nIndex);
    r.m_nKind = TERRAIN_KIND_1;
    r.m_bBlocking = true;
    SetState(r, 0, 0, 0, false, {CRect(-32, -8, 32, 8)});
    return r;
}

// An attackable object of 50 hit points: standing (0), falling over frames 1..3 (3), fallen (4).
inline CTerrainRectRecord Tower(int nIndex)
{
    CTerrainRectRecord r(nIndex);
    r.m_nKind = TERRAIN_KIND_3;
    r.m_bBlocking = true;
    r.m_bAttackable = true;
    r.m_nHitPoints = 50;
    SetState(r, 0, 0, 0, false, {CRect(-16, -16, 16, 16)});
    SetState(r, 3, 1, 3, false, {CRect(-16, -16, 16, 16)});
    SetState(r, 4, 4, 4, false, {CRect(-8, -8, 8, 8)});
    return r;
}

// A gate (kind 2): closed (0) across 64 units, open (1) leaving two posts after frames 1..3, falling
// (3) and fallen (4); 50 hit points, morale value 200.
inline CTerrainRectRecord Gate(int nIndex)
{
    CTerrainRectRecord r(nIndex);
    r.m_nKind = TERRAIN_KIND_GATE;
    r.m_bBlocking = true;
    r.m_bAttackable = true;
    r.m_nHitPoints = 50;
    r.m_nMoraleValue = 200;
    SetState(r, 0, 0, 0, false, {CRect(-32, -8, 32, 8)});
    SetState(r, 1, 1, 3, false, {CRect(-32, -8, -24, 8), CRect(24, -8, 32, 8)});
    SetState(r, 3, 4, 5, false, {CRect(-32, -8, 32, 8)});
    SetState(r, 4, 6, 6, false, {});
    return r;
}

// A flag: attackable, 100 hit points, standing (0), falling (3), fallen (4).
inline CTerrainRectRecord Flag(int nIndex)
{
    CTerrainRectRecord r(nIndex);
    r.m_bAttackable = true;
    r.m_nHitPoints = 100;
    SetState(r, 0, 0, 0, false, {CRect(-4, -4, 4, 4)});
    SetState(r, 3, 1, 2, false, {CRect(-4, -4, 4, 4)});
    SetState(r, 4, 3, 3, false, {});
    return r;
}

// A database with the wall as type 1, the tower as 2, the gate as 3 and flags as 500..503 (count 504).
inline std::unique_ptr<CTerrainRectDB> SmallDB()
{
    auto db = std::make_unique<CTerrainRectDB>();
    *db->GetRecord(1) = Wall(1);
    *db->GetRecord(2) = Tower(2);
    *db->GetRecord(3) = Gate(3);
    for (int t = 500; t < 504; ++t)
        *db->GetRecord(t) = Flag(t);
    db->SetCount(504);
    return db;
}

} // namespace terrainkit

namespace terrainkit
{

// A small description over a field of 320 x 320: two placement records (a wall and a gate), a water
// box, a texture name, the names of versions 4..12, a 2 x 2 altitude picture, a sky texture, climate 5,
// and path maps built from a wall.
inline void SmallDescription(CBattlefieldInfo& info)
{
    info.Reset();
    info.SetTerrainMeshName("mesh.bvm");
    info.SetAltitudeMapName("");
    info.SetTerrainTextureName("grass.bmp");
    info.m_TerrainObjRecords.Add(CTerrainObjRecord(1, 1, CPt2i(100, 100), COrientation(8, 2)));
    info.m_TerrainObjRecords.Add(CTerrainObjRecord(2, 3, CPt2i(200, 240), COrientation(8, 4)));
    auto box = std::make_unique<CWaterBox>();
    box->m_Area = CFloatRect(-10, -20, 30, 40);
    box->m_fWaterLevel = 12.5f;
    box->m_szTextureName[0] = 'w';
    info.m_WaterBoxes.Append(std::move(box));
    info.BuildUnitPathMap({CRect(100, 96, 160, 111)}, 320, 320, 16, CPathMapInformation::COST_MODE_UNIFORM, false,
                          16, "");
    info.BuildDivisionPathMap({CRect(100, 96, 160, 111)}, 320, 320, 128, CPathMapInformation::COST_MODE_UNIFORM,
                              false, 16, "");
    info.m_nHasMeshes = 1;
    info.m_TextureNames.Set(0, "grass.bmp");
    info.m_AltitudeMap.m_nWidth = 320;
    info.m_AltitudeMap.m_nDepth = 320;
    if (SUCCEEDED(info.m_AltitudeMap.m_Image.Create(2, 2, 4, MYIMAGE_FORMAT_PAL8)))
        (void)info.m_AltitudeMap.m_Image.CreatePalette();
    info.m_nClimateType = 5;
    info.m_SkyBox.m_Names[0] = "sky.bmp";
}

inline rt::Bytes DescriptionBytes(const CBattlefieldInfo& info, int32_t nVersion)
{
    return rt::WriteWith([&](CMyFile& f) { return info.Write(f, nVersion); });
}

} // namespace terrainkit
