// CBattlefieldInfo: the description of one battlefield, read from its ".ted" file under
// "data\bttl3d\terrain\" when a battle starts: what the simulation needs (the placement records of
// the terrain objects, the unit and division path maps, the altitude map) and what the 3-D scene needs
// (terrain mesh and texture names or a mesh list with a texture-name map, water boxes, detail textures,
// sky box, climate type). It also builds the two path maps from blocking rectangles when a file lacks
// them (files before version 8).
//
// The ".ted" file, little-endian, fields in this order (each embedded record in its own class's format):
//   int32 version (4..14)
//   terrain mesh name, altitude-map name, terrain texture name: 256 bytes each      versions 4..12
//   placement records (CTerrainObjRecordList)                                    4..14
//   detail textures (CDetailTextureObjList)                                      5..14
//   water boxes (CWaterBoxList)                                                  6..14
//   unit path map, division path map (CPathMapInformation)                       8..14
//   has-meshes flag byte                                                         9..12
//   texture-name map (CIntToStrMap)                 9; 10..12 when the flag is set; 13..14
//   mesh list (CMeshList)                             10..12 when the flag is set; 13..14
//   altitude map (CAltitudeMap3D)                                                11..14
//   int32 climate type                                                           12..14
//   sky box (CSkyBoxInfo)                                                        14
// Versions 13 and 14 carry no names (left empty) and no flag byte (the flag is 1). Fields a version
// lacks keep their reset values.
#pragma once

#include "base/IntToStrMap.h"
#include "base/PathMapInformation.h"
#include "base/RecordFields.h"
#include "base/Rect.h"
#include "battle/TerrainObjRecord.h"
#include "engine/3d/AltitudeMap.h"
#include "engine/3d/DetailTexture.h"
#include "engine/3d/MeshList.h"
#include "engine/3d/SkyBox.h"
#include "engine/3d/WaterBox.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CMyFile;

constexpr int32_t BATTLEFIELD_INFO_MIN_VERSION = 4;
constexpr int32_t BATTLEFIELD_INFO_VERSION = 14;
constexpr int32_t BATTLEFIELD_INFO_NAME_BYTES = 256;

class CBattlefieldInfo
{
public:
    // The altitude map is constructed with the side 20000.
    CBattlefieldInfo();
    virtual ~CBattlefieldInfo() = default;
    CBattlefieldInfo(const CBattlefieldInfo&) = delete;
    CBattlefieldInfo& operator=(const CBattlefieldInfo&) = delete;

    // Sets every member to its reset value: version -1, names empty, placement records, detail
    // textures, water boxes and meshes deleted, path maps cleared, flag 0, texture-name map empty,
    // altitude map cleared, climate type 2, sky box reset.
    void Reset();

    // Resets, then reads a description of versions 4..14. False (logged) on another version, or when
    // any embedded record fails or the file ends early; the description is then reset.
    bool Read(CMyFile& file);
    // Writes the description as the version given (4..14; others fail): the fields that version
    // carries, from the members. The names of versions 4..12 are written as 256 bytes each, padded
    // with 0 bytes.
    bool Write(CMyFile& file, int32_t nVersion = BATTLEFIELD_INFO_VERSION) const;

    const char* GetTerrainMeshName() const { return m_szTerrainMeshName.data(); }
    const char* GetAltitudeMapName() const { return m_szAltitudeMapName.data(); }
    const char* GetTerrainTextureName() const { return m_szTerrainTextureName.data(); }
    // The game path of the altitude map, in the battlefields' folder "data\bttl3d\terrain". False when
    // there is none: no name, or a name that leaves that folder (refused with a log line).
    bool GetAltitudeMapPath(std::string& strPath) const;
    // Stores the name (cut to 255 bytes), the rest of the field 0.
    void SetTerrainMeshName(const char* psz) { SetName(m_szTerrainMeshName, psz); }
    void SetAltitudeMapName(const char* psz) { SetName(m_szAltitudeMapName, psz); }
    void SetTerrainTextureName(const char* psz) { SetName(m_szTerrainTextureName, psz); }
    int32_t GetVersion() const { return m_nVersion; }

    // Rebuilds the unit path map over the world from the blocking rectangles: cells under a rectangle
    // impassable (255); a flood from the first open cell (scanning column 0 first, then the next
    // columns) marks the reachable ground; cells it never reaches become 252, cells within two cells of
    // an obstacle 2, all others 1. No rectangles: every cell 1. No open cell at all: every cell 252.
    void BuildUnitPathMap(const std::vector<CRect>& rects, int nWidth, int nHeight, int nCellSize,
                          int nCostMode, bool bStrict, int nParam, const char* pszPathDBName);
    // Rebuilds the division path map: every cell 1, raised to 2 under each rectangle (never
    // impassable).
    void BuildDivisionPathMap(const std::vector<CRect>& rects, int nWidth, int nHeight, int nCellSize,
                              int nCostMode, bool bStrict, int nParam, const char* pszPathDBName);

    using Name = std::array<char, BATTLEFIELD_INFO_NAME_BYTES>;

    Name m_szTerrainMeshName{};
    Name m_szAltitudeMapName{};
    Name m_szTerrainTextureName{};
    int32_t m_nVersion = -1;
    CWaterBoxList m_WaterBoxes;
    CTerrainObjRecordList m_TerrainObjRecords;
    CDetailTextureObjList m_DetailTextures;
    CPathMapInformation m_UnitPathMap;
    CPathMapInformation m_DivisionPathMap;
    uint8_t m_nHasMeshes = 0;
    CIntToStrMap m_TextureNames;
    CMeshList m_Meshes;
    CAltitudeMap3D m_AltitudeMap;
    int32_t m_nClimateType = 2;
    CSkyBoxInfo m_SkyBox;

private:
    // BuildUnitPathMap's marking of the cells (column by column) of the map's grid.
    static void MarkUnitCells(const CPathMapInformation& map, const std::vector<CRect>& rects,
                              std::vector<uint8_t>& cells);
    static void SetName(Name& name, const char* psz);
    bool ReadFields(CMyFile& file);

    // The runs of fields Read and Write share (RECORD_ReadRun / RECORD_WriteRun), in file order, each
    // version's layout by Since; Self is const when writing. The description reads in place: its path
    // maps and mesh list can be neither copied nor moved, and the flag just read decides what follows.
    // The mesh list between the runs is read by hand (its Read answers a count).
    template <class V, class Self> static void VisitUpToTextureNames(V& v, Self& self)
    {
        if (!v.Since(13))
        {
            v("terrain mesh name", self.m_szTerrainMeshName);
            v("altitude-map name", self.m_szAltitudeMapName);
            v("terrain texture name", self.m_szTerrainTextureName);
        }
        v.Record("placement records", self.m_TerrainObjRecords);
        if (v.Since(5))
            v.Record("detail textures", self.m_DetailTextures);
        if (v.Since(6))
            v.Record("water boxes", self.m_WaterBoxes);
        if (v.Since(8))
        {
            v.Record("unit path map", self.m_UnitPathMap);
            v.Record("division path map", self.m_DivisionPathMap);
        }
        if (v.Since(9) && !v.Since(13))
            v("has-meshes flag", self.m_nHasMeshes);
        if (v.Since(9) && (!v.Since(10) || HoldsMeshes(v.Since(13), v.Since(10), self.m_nHasMeshes)))
            v.Record("texture-name map", self.m_TextureNames);
    }
    template <class V, class Self> static void VisitFromAltitudeMap(V& v, Self& self)
    {
        if (v.Since(11))
            v.Record("altitude map", self.m_AltitudeMap);
        if (v.Since(12))
            v("climate type", self.m_nClimateType);
        if (v.Since(14))
            v.Record("sky box", self.m_SkyBox);
    }
    // Whether the mesh list (and the texture-name map) follow: always from version 13, from version 10
    // when the flag is set.
    static bool HoldsMeshes(bool bSince13, bool bSince10, uint8_t nHasMeshes)
    {
        return bSince13 || (bSince10 && nHasMeshes != 0);
    }
};
