// CBattlefieldInfo: the battlefield's description as far as the battlefield uses it: its name, the
// placement records of its terrain objects, its altitude map and its two path maps (units in cells of
// 16, divisions in cells of 128). The full description file (meshes, water, sky) and its reader come
// with the description's own work; until then a description stays as Reset leaves it, and the
// battlefield builds open path maps over the whole field.
#pragma once

#include "base/Orientation.h"
#include "base/PathMapInformation.h"
#include "base/Pt2i.h"
#include "base/Rect.h"
#include "engine/3d/AltitudeMap.h"

#include <cstdint>
#include <string>
#include <vector>

// One terrain object of the description: the two ints that make it (its type id in the terrain
// object database and a second value), its position and its facing.
struct CTerrainObjRecord
{
    int32_t nType = 0;
    int32_t nValue = 0;
    CPt2i position;
    COrientation facing;
};

class CBattlefieldInfo
{
public:
    // The altitude map is constructed with the side 20000.
    CBattlefieldInfo();
    virtual ~CBattlefieldInfo() = default;
    CBattlefieldInfo(const CBattlefieldInfo&) = delete;
    CBattlefieldInfo& operator=(const CBattlefieldInfo&) = delete;

    // Empties the description: no name, no terrain records, no altitude picture, path maps freed.
    void Reset();

    // Rebuilds the unit path map over the world from the blocking rectangles: cells under a rectangle
    // impassable (255), cells the open ground of column 0 cannot reach impassable (252), cells within
    // two cells of an obstacle 2, all others 1. No rectangles: every cell 1.
    void BuildUnitPathMap(const std::vector<CRect>& rects, int nWidth, int nHeight, int nCellSize,
                          int nCostMode, bool bStrict, int nParam, const char* pszPathDBName);
    // Rebuilds the division path map: every cell 1, raised to 2 under each rectangle (never
    // impassable).
    void BuildDivisionPathMap(const std::vector<CRect>& rects, int nWidth, int nHeight, int nCellSize,
                              int nCostMode, bool bStrict, int nParam, const char* pszPathDBName);

    std::string m_strName;
    std::string m_strAltitudeMapName;
    std::vector<CTerrainObjRecord> m_TerrainObjs;
    CAltitudeMap3D m_AltitudeMap;
    CPathMapInformation m_UnitPathMap;
    CPathMapInformation m_DivisionPathMap;
};
