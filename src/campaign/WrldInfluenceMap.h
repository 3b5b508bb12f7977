// CWrldInfluenceMap: for every city of a campaign the travel cost from that city to every cell of the
// world grid (its move-cost table), the city that owns each cell (the one of least cost), the trade
// paths between pairs of cities as lists of cells, and a terrain code per cell. The campaign record
// holds one; it is not stored in the campaign file but in the move-cost files
// ("data\wrld\CampaignLong\wrld_data_MoveCostTable%d.tbl": 0 the combined file, i + 1 city i's own).
//
// Records (little-endian):
//   cost table: int32 version 2, then columns x rows uint16 costs in cell-index order. Version 1 (read
//     only) holds float costs, each rounded (floor(x + 0.5)) and saturated into 0..65,535 (NaN: 65,535).
//   paths of city i: int32 version 3, then for each j from i to N - 1: int32 n and n int32 cell
//     indices. Version 2 (read only) lists every j from 0 (the rows j < i are passed over, n x 2 bytes
//     each), version 1 (read only) a point list (CPt2iList) of world points per j from 0.
//   combined file: int32 version 4, int32 N, then per city its cost table and its paths. Version 3
//     (read only) has the cost tables only.
// Every reader checks every read and every count; a combined file whose city count is not the map's
// own is refused (the caller recomputes), and a record that fails leaves the map as it was.
//
// CMapSite: one site of the world map (harbours and the like), built by the world map mode; kept in
// the campaign's site list (not stored in the campaign file).
#pragma once

#include "base/Pt2i.h"
#include "base/UIntMap.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CCastle;
class CCastleList;
class CMyFile;
class CNation;
class CNationList;
class CPathFinder;
class CPathMapInformation;
class CPt2iList;
struct SFloodCell;

struct CMapSite
{
    int32_t m_nId = -1;
    int32_t m_nCityId = -1; // the city that owns the site
    int32_t m_nValue = 0;
    CPt2i m_Position{-1000, -1000};
    int32_t m_nKind = -1;
};

// The campaign's map sites; owns its records.
class CMapSiteList
{
public:
    void Add(std::unique_ptr<CMapSite> pSite) { m_sites.push_back(std::move(pSite)); }
    void Clear() { m_sites.clear(); }
    int GetCount() const { return static_cast<int>(m_sites.size()); }
    // The first site with that id, or null.
    CMapSite* FindMapSite(int32_t nId) const;
    // Every site, in the order added.
    std::vector<CMapSite*> GetSites() const
    {
        std::vector<CMapSite*> out;
        for (const auto& p : m_sites)
            out.push_back(p.get());
        return out;
    }

private:
    std::vector<std::unique_ptr<CMapSite>> m_sites;
};

class CWrldInfluenceMap
{
public:
    static constexpr uint16_t NO_COST = 65535;
    static constexpr int32_t COST_TABLE_VERSION = 2;
    static constexpr int32_t PATH_VERSION = 3;
    static constexpr int32_t FILE_VERSION = 4;
    // The flood bound of the world map's cost tables.
    static constexpr double FLOOD_BOUND = 10000000.0;
    // Terrain codes of water (55..59) and the range the world map asks about (42..53).
    static constexpr int32_t WATER_FIRST = 55;
    static constexpr int32_t WATER_LAST = 59;

    CWrldInfluenceMap() = default;
    CWrldInfluenceMap(const CWrldInfluenceMap&) = delete;
    CWrldInfluenceMap& operator=(const CWrldInfluenceMap&) = delete;

    // Allocates every array for the grid of the land path map and the current cities and nations (in
    // list order): owner grid -1, every cost 65,535, every path empty, terrain codes 0. A map without a
    // grid gives an empty grid.
    void Init(const CPathMapInformation& landMap, const CNationList& nations, const CCastleList& castles);
    // Frees every array (the map is then as constructed).
    void Reset();
    bool IsInitialised() const { return m_pGrid != nullptr; }
    // Counts every change of the cost tables (Init, Reset, SetMoveCost, ComputeCityCosts, the
    // reads): equal counts, equal costs (campaign/ArmyReachIndex.h keeps what it found by it).
    uint64_t GetChangeCount() const { return m_nChanges; }

    int GetColumns() const { return m_nColumns; }
    int GetRows() const { return m_nRows; }
    int GetCellCount() const { return m_nColumns * m_nRows; }
    int GetCityCount() const { return static_cast<int>(m_Cities.size()); }
    int GetNationCount() const { return static_cast<int>(m_Nations.size()); }
    CCastle* GetCity(int nIndex) const;
    const CPathMapInformation* GetGrid() const { return m_pGrid; }

    // ---- costs ----------------------------------------------------------------------------------
    // Nothing happens for a city or cell the map does not hold.
    void SetMoveCost(int32_t nCityId, const CPt2i& cell, uint16_t nCost);
    void SetMoveCostByIndex(int nCityIndex, int nCellIndex, uint16_t nCost);
    // 65,535 (unreachable) for a city the map was not initialised with or a cell off the grid.
    uint16_t GetMoveCost(int32_t nCityId, const CPt2i& cell) const;
    uint16_t GetMoveCostByIndex(int nCityIndex, int nCellIndex) const;
    // The whole table of a city (GetCellCount() entries); null for an unknown index.
    const uint16_t* GetCostTable(int nCityIndex) const;
    // The index of a cell of the grid (row by row), -1 off the grid: the cell GetMoveCost reads.
    int GetCellIndex(const CPt2i& cell) const { return CellIndexOf(cell); }
    // The index GetMoveCost reads for a city id (the first city the map was initialised with under
    // that id); -1, without a log line, for an id the map does not hold.
    int FindCityIndex(int32_t nCityId) const;

    // ---- the cities within reach of each cell ---------------------------------------------------
    // The largest influence cost the per-cell table holds: the largest move cost the campaign's reach
    // look-ups ask (the month's neighbour cities, 1,800 = 16 x 112.5).
    static constexpr uint16_t CELL_REACH_BOUND = 112;
    // Per cell, the cities (map index ascending) whose cost at the cell is at most CELL_REACH_BOUND,
    // with that cost: one compact table (an offset per cell into one array of pairs), so that the
    // cities near a point are read from one short run instead of one whole-grid table per city. Each
    // city's cells within the bound are found when its table is made (ComputeCityCosts, the reads) and
    // again, on the next PrepareCellReach, after a cost of its table was set; the table is put
    // together from them on the first PrepareCellReach after any change of the costs (GetChangeCount)
    // and answers only while it is current.
    struct SCellCity
    {
        uint16_t nCity; // map index
        uint16_t nCost; // GetMoveCostByIndex(nCity, cell), at most CELL_REACH_BOUND
    };
    // Makes the table current; false when the map has no city or cell (nothing to look up).
    bool PrepareCellReach();
    // True while the table made last is current (no cost changed since).
    bool IsCellReachCurrent() const { return m_bCellReachBuilt && m_nCellReachAt == m_nChanges; }
    // The cities of a cell within the bound, map index ascending; empty for a cell off the grid or
    // while the table is not current.
    std::span<const SCellCity> GetCellReach(int nCellIndex) const
    {
        if (!IsCellReachCurrent() || nCellIndex < 0 || static_cast<size_t>(nCellIndex) + 1 >= m_CellReachStart.size())
            return {};
        const size_t c = static_cast<size_t>(nCellIndex);
        return std::span<const SCellCity>(m_CellReach.data() + m_CellReachStart[c],
                                          m_CellReachStart[c + 1] - m_CellReachStart[c]);
    }
    // The bytes the table and the cities' cells hold.
    size_t GetCellReachBytes() const;

    // ---- terrain --------------------------------------------------------------------------------
    void SetTerrainAt(const CPt2i& cell, int32_t nCode);
    int32_t GetTerrainAt(const CPt2i& cell) const; // 0 off the grid
    bool IsWaterAt(const CPt2i& cell) const;
    bool IsWaterAtIndex(int nCellIndex) const;
    static bool IsTerrainCodeInRange(int32_t nCode) { return nCode >= 42 && nCode <= 53; }

    // ---- trade paths ----------------------------------------------------------------------------
    // Only for j >= i (otherwise nothing happens): the path from i to j becomes the cells under the
    // world points, in order.
    void SetPath(int i, int j, const CPt2iList& points);
    // The cells of the path from i to j (i <= j); empty otherwise.
    const std::vector<int32_t>& GetPath(int i, int j) const;

    // ---- owners ---------------------------------------------------------------------------------
    // Recomputes the owner grid: per cell the city of least cost (unsigned 16-bit comparison against a
    // start value above every cost; the first city in index order wins ties, so a cell no city reaches
    // belongs to city 0). Without cities every owner is -1.
    // The grid depends on the cost tables alone, and every change of them counts (GetChangeCount):
    // with the owners kept (MODE_ON, the default) an Update with the count as at the last one keeps
    // the grid; MODE_OFF recomputes every time; MODE_CHECK recomputes and compares with the kept grid
    // (GetOwnerChecks, GetOwnerMismatches).
    enum EOwnerMode
    {
        MODE_OFF = 0,
        MODE_ON,
        MODE_CHECK,
    };
    void Update();
    void SetOwnerMode(EOwnerMode mode) { m_eOwnerMode = mode; }
    EOwnerMode GetOwnerMode() const { return m_eOwnerMode; }
    uint64_t GetOwnerChecks() const { return m_nOwnerChecks; }
    uint64_t GetOwnerMismatches() const { return m_nOwnerMismatches; }
    // The city owning the cell (clamped into the grid first), or null. The second grid is never
    // filled: asking for it answers null.
    CCastle* GetCityAt(const CPt2i& cell, bool bSecondGrid = false) const;
    int GetOwnerIndexAt(int nCellIndex) const;
    // The index of a city id; -1 (logged) for a city the map was not initialised with.
    int GetCityIndex(int32_t nCityId) const;
    int GetNationIndex(int32_t nNationId) const;

    // ---- computing ------------------------------------------------------------------------------
    // Computes city i's cost table and trade paths over the land grid, as the world map does when no
    // move-cost file exists: one cost flood from the city's position (bound 10,000,000,
    // CPathFinder::FloodCells); every reached cell gets its cost truncated, held at 65,535 when it is
    // dearer (the flood's packed form would hold it at 4,095); every city cell reached gets the trade
    // path walked back along the flood's parents; an unreached cell takes the cost of its
    // occupied-space partner when the map holds one, otherwise the straight-line estimate
    // (WLIB_FastDistance).
    void ComputeCityCosts(int nCityIndex, CPathFinder& finder, const CUIntMap* pOccupiedWaypoints);
    // Every city's tables, each exactly as ComputeCityCosts computes it. On an open grid of one value
    // (IsOpenUniformGrid: a generated campaign's, the default grid of a campaign without its own) with
    // at least SHARED_FLOOD_MIN_CITIES cities, one flood over a grid of (2 x columns - 1) x (2 x rows - 1)
    // cells from its centre serves them all (each city's flood is the window of it centred on the
    // city), unless that grid would hold more than SHARED_FLOOD_MAX_CELLS cells.
    void ComputeAllCityCosts(CPathFinder& finder, const CUIntMap* pOccupiedWaypoints);
    static constexpr int SHARED_FLOOD_MIN_CITIES = 4;
    static constexpr int64_t SHARED_FLOOD_MAX_CELLS = int64_t(1) << 22;
    // Every cell passable with one value, the bounds covering the grid, and a step never free (cost
    // mode uniform, or the value above 0).
    static bool IsOpenUniformGrid(const CPathMapInformation& grid);
    // The world map's occupied-space partners: for every impassable land cell (value 255), column by
    // column, the first cell of a ring search around it whose value is not 255 (key and value are cell
    // indices). The ring search is bounded by the larger grid dimension.
    static void BuildOccupiedSpaceWaypoints(const CPathMapInformation& landMap, CUIntMap& out);

    // ---- pictures -------------------------------------------------------------------------------
    // A picture of one city's costs: v = cost x 255 / maximum (at most 255) as colour word v x 256,
    // the city's own cell 255. False when the index is unknown, the maximum below 1 or the save fails.
    bool SaveCostImage(const char* pszFile, int nCityIndex, int nMaxCost) const;

    // ---- records --------------------------------------------------------------------------------
    bool WriteCostTable(CMyFile& file, int nCityIndex) const;
    bool ReadCostTable(CMyFile& file, int nCityIndex);
    bool WritePaths(CMyFile& file, int nCityIndex) const;
    bool ReadPaths(CMyFile& file, int nCityIndex);
    bool Write(CMyFile& file) const;
    // Refuses (false, logged, map unchanged) another version, a city count other than the map's, or
    // any record that fails. The record is checked whole before the cost tables are read into the map's
    // own; a file that can no longer be read at that point (changed on disk meanwhile) leaves every
    // table without costs (logged).
    bool Read(CMyFile& file);

private:
    // The working arrays of a city's tables, kept from one city to the next: the flood's reached cells
    // (ascending index) and, by cell, the city standing there and the flood's parent.
    struct SCityScratch
    {
        std::vector<SFloodCell> reach;
        std::vector<int32_t> cityAtCell;
        std::vector<int32_t> parentOf;
        std::vector<int> citiesReached;
    };
    // City i's table and paths from its flood's reached cells (scratch.reach), the rest of the cells
    // from their partners or the estimate (ComputeCityCosts).
    void StoreCityCosts(int nCityIndex, SCityScratch& scratch, const CUIntMap* pOccupiedWaypoints);
    bool ReadCostTableInto(CMyFile& file, std::vector<uint16_t>& table) const;
    bool ReadPathsInto(CMyFile& file, int nCityIndex, std::vector<std::vector<int32_t>>& row) const;
    bool IsCityIndex(int i) const { return i >= 0 && i < GetCityCount(); }
    int CellIndexOf(const CPt2i& cell) const
    {
        return (cell.x < 0 || cell.y < 0 || cell.x >= m_nColumns || cell.y >= m_nRows) ? -1
                                                                                         : cell.y * m_nColumns + cell.x;
    }

    const CPathMapInformation* m_pGrid = nullptr;
    int m_nColumns = 0;
    int m_nRows = 0;
    // Paths of row i, entry j - i (j >= i).
    std::vector<std::vector<std::vector<int32_t>>> m_Paths;
    std::vector<int16_t> m_Owner;
    std::vector<std::vector<uint16_t>> m_Costs;
    std::vector<int32_t> m_Terrain;
    std::vector<CCastle*> m_Cities;
    std::vector<CNation*> m_Nations;
    CUIntMap m_CityIndexById;
    // The same map for the ids from 0 below the table's size (-1: no city), read at every cost
    // look-up instead of the bisection: the ids of a campaign's cities are small and dense. Ids beyond
    // it (or negative) are found in m_CityIndexById.
    std::vector<int32_t> m_CityIndexByIdDense;
    // The map index of a city id: m_CityIndexById's value, -1 for an id it does not hold.
    int32_t CityIndexOfId(int32_t nCityId) const
    {
        const auto id = static_cast<uint32_t>(nCityId);
        if (id < m_CityIndexByIdDense.size())
            return m_CityIndexByIdDense[id];
        int32_t index = -1;
        return m_CityIndexById.Find(id, index) ? index : -1;
    }
    CUIntMap m_NationIndexById;
    uint64_t m_nChanges = 0;
    // The change count the owner grid was last computed at (none yet: not set).
    bool m_bOwnersComputed = false;
    uint64_t m_nOwnersAtChange = 0;
    EOwnerMode m_eOwnerMode = MODE_ON;
    uint64_t m_nOwnerChecks = 0;
    uint64_t m_nOwnerMismatches = 0;
    void ComputeOwners();
    // table = nCells entries of nFill, its storage new and made present in one call.
    static void MakeTable(std::vector<uint16_t>& table, size_t nCells, uint16_t nFill);
    // The cities within reach of each cell (PrepareCellReach): m_CellReachStart[c] .. [c + 1] are
    // cell c's pairs in m_CellReach, made at change count m_nCellReachAt; per city (map index) the
    // cells of its table within the bound, ascending, found again when m_CityReachStale says so.
    struct SCityCell
    {
        uint32_t nCell;
        uint16_t nCost;
    };
    void FindCityReach(size_t nCityIndex);
    std::vector<uint32_t> m_CellReachStart;
    std::vector<SCellCity> m_CellReach;
    std::vector<std::vector<SCityCell>> m_CityReach;
    std::vector<uint8_t> m_CityReachStale;
    bool m_bCellReachBuilt = false;
    uint64_t m_nCellReachAt = 0;
};
