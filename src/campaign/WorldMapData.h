// CWorldMapData: the campaign map's data set-up. Before a campaign is played on the world map (or run
// headless with map data) its grids and tables are built from the game folder's map files, in this
// order:
//   1. InitPathfinder: the land and sea grids painted from the colour map, the mountain and jungle
//      waypoint links (cached in the ".lst" file) and the occupied-space waypoints (never cached);
//   2. InitHighwayGraph for land, then for sea: the highway graph (".gph") and the nearest-vertex
//      table (".tbl") of the grid, read when sound, else computed from the highway bitmap and written;
//   3. InitInfMap: the influence map set up for the campaign's nations and cities, every city's cost
//      table and trade paths (the combined file, else the per-city files, else computed and written),
//      the owner grid, then InitTerrainTypes (the terrain code of every cell from the same colour map);
//   4. the map points (one per cell of terrain code 42..53), LinkHarboursToCastles, and every castle's
//      and world army's path-map link.
// Everything belongs to the campaign (its grids, graphs, tables, influence map and map sites); this
// object only holds the occupied-space waypoints and its counters, so two campaigns in one process
// never share map data.
//
// Caches are checked, never trusted: a cache that fails a check is logged, recomputed and rewritten
// through a temporary file and a rename; a sound cache is never rewritten. A missing or unreadable
// colour map or highway bitmap fails the set-up with a message naming the file.
//
// The grid size is the campaign's land grid's: the colour map must have one pixel per cell.
#pragma once

#include "base/Pt2i.h"
#include "base/UIntMap.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CCampaignData;
class CGraph;
class CMyFile;
class CMyImage;
class CNearbyVertexTable;
class CPathFinder;
class CPathMapInformation;
class CPt2iList;
class CWrldInfluenceMap;

// Progress texts of the set-up (the world map shows them on its loading screen).
using WorldMapProgress = std::function<void(const std::string& strText)>;

// The map files, relative to the game folder.
namespace wrldmapfiles
{
constexpr const char* COLOUR_MAP = "data\\wrld\\CampaignLong\\wrld_data_BigLandPathmap15.bmp"; // 2330
constexpr const char* HIGHWAY_BITMAP_LAND =
    "data\\wrld\\CampaignLong\\wrld_data_BigLandHighwaymap15Land.bmp"; // 2331
constexpr const char* HIGHWAY_BITMAP_SEA =
    "data\\wrld\\CampaignLong\\wrld_data_BigLandHighwaymap15Sea.bmp"; // 2332
constexpr const char* VERTEX_TABLE_LAND =
    "data\\wrld\\CampaignLong\\wrld_data_PrecomputedHighwayMapVerticesLand.tbl"; // 2333
constexpr const char* VERTEX_TABLE_SEA =
    "data\\wrld\\CampaignLong\\wrld_data_PrecomputedHighwayMapVerticesSea.tbl"; // 2334
constexpr const char* GRAPH_LAND =
    "data\\wrld\\CampaignLong\\wrld_data_PrecomputedHighwayMapLand.gph";                              // 2335
constexpr const char* GRAPH_SEA = "data\\wrld\\CampaignLong\\wrld_data_PrecomputedHighwayMapSea.gph"; // 2336
constexpr const char* WAYPOINTS = "data\\wrld\\CampaignLong\\wrld_data_MountainWaypoints.lst";        // 2337
// "%d" with 0: the combined file (2338); with k + 1: city k's own file (2339 + k).
constexpr const char* MOVE_COST_TABLE = "data\\wrld\\CampaignLong\\wrld_data_MoveCostTable%d.tbl";
// Per-city files exist for cities 0 .. 499 only (file id 2339 + 500 is another file's).
constexpr int MAX_PER_CITY_FILES = 500;
// The name of a move-cost file: 0 the combined file, k + 1 city k's.
std::string MoveCostTableName(int nNumber);
} // namespace wrldmapfiles

// The most grid searches a highway graph may take per passable cell of its grid (a graph whose
// bitmap asks more is refused before any search).
constexpr int64_t HIGHWAY_SEARCHES_PER_PASSABLE_CELL = 1;

// What the set-up did: the grid searches and floods it ran (zero on a warm start), the caches it
// read, recomputed and wrote, and the time of each step in milliseconds.
struct SWorldMapDataCounts
{
    int64_t nFindPathCalls = 0;
    int64_t nFloodCostsCalls = 0;
    int nCachesRead = 0;
    int nCachesRefused = 0; // present but failing a check (each then recomputed)
    int nFilesWritten = 0;
    int nPerCityFilesOpened = 0;
    int nDetachedCells = 0;  // passable cells without a reachable highway vertex (both grids)
    int nUnknownColours = 0; // distinct unlisted colours of the colour map (path table)
    double dPathfinderMs = 0.0;
    double dHighwayLandMs = 0.0;
    double dHighwaySeaMs = 0.0;
    double dInfMapMs = 0.0;
    double dTerrainMs = 0.0;
    double dMiscMs = 0.0;
};

// One row of the colour map's path table: the colour as the pixel read packs it (blue x 65536 +
// green x 256 + red), the land and sea values (255 impassable) and whether the cell is a mountain and
// jungle waypoint.
struct SPathColour
{
    uint32_t nPacked;
    uint8_t nLand;
    uint8_t nSea;
    bool bWaypoint;
};

class CWorldMapData
{
public:
    // strGameFolder: the folder the map files' game paths are relative to (empty: the current folder,
    // as the game runs). The progress callback may be empty.
    CWorldMapData(CCampaignData& campaign, std::string strGameFolder, WorldMapProgress progress = {});
    ~CWorldMapData();
    CWorldMapData(const CWorldMapData&) = delete;
    CWorldMapData& operator=(const CWorldMapData&) = delete;

    // Debug pictures ("highwaymapresult_land.bmp", "highwaymapresult_sea.bmp" in the working folder and
    // "data\wrld\campaignlong\test_Cost%d.bmp"); off by default.
    void SetDebugPictures(bool b) { m_bDebugPictures = b; }

    // The whole set-up in order. False, with the reason in *pError, when a colour map or highway bitmap
    // is missing or unreadable or the campaign has no grid.
    bool Run(std::string* pError);

    // The steps (Run calls them in order; each false with m_strError set on a missing input).
    bool InitPathfinder();
    bool InitHighwayGraph(bool bLand);
    bool InitInfMap();
    bool InitTerrainTypes();
    void InitMapPoints();
    void LinkHarboursToCastles();
    void LinkPathMaps();

    const SWorldMapDataCounts& GetCounts() const { return m_Counts; }
    const std::string& GetError() const { return m_strError; }
    // Impassable land cell -> nearest passable land cell (cell indices).
    const CUIntMap& GetOccupiedSpaceWaypoints() const { return m_OccupiedSpaceWaypoints; }

    // ---- the interpreters (tests and fuzz targets use them on small grids) ----------------------
    // The path table, in test order; the row of a packed colour, or null for an unlisted one.
    static const std::vector<SPathColour>& GetPathColours();
    static const SPathColour* FindPathColour(uint32_t nPacked);
    // The terrain type of a packed colour in row y of an image h rows high; -1 for an unlisted colour.
    static int32_t GetTerrainTypeForColour(uint32_t nPacked, int y, int h);
    // Paints both grids from the colour map (one pixel per cell; the image must have the grids' size)
    // and appends the waypoint cells, row by row. Unlisted colours paint land 1 and sea 255; each such
    // colour is logged once with its pixel count and first pixel. Returns the number of unlisted colours.
    static int PaintGrids(const CMyImage& image, CPathMapInformation& land, CPathMapInformation& sea,
                          CPt2iList& waypoints);
    // The ring search around a cell: radius 1, 2, ... up to the larger grid dimension; within radius r
    // for j = -r .. r - 1 the cells (x + j, y - r), (x + r, y + j), (x - j, y + r), (x - r, y - j);
    // cells off the grid are skipped. The first cell that passes the test, or NO_CELL (-1000, -1000).
    static CPt2i RingSearch(const CPt2i& cell, int nColumns, int nRows,
                            const std::function<bool(const CPt2i&)>& test);
    // Finds every waypoint's partner (a land cell whose value is none of 8, 9, 10, 255) by the ring
    // search and links them on the grid; a waypoint without a partner is logged and left unlinked
    // (its partner list entry is NO_CELL).
    static void FindWaypointPartners(CPathMapInformation& land, const CPt2iList& waypoints,
                                     CPt2iList& partners);
    // Reads the ".lst" pair: both lists read, of equal length, every point on the grid and every
    // partner a cell whose land value is none of 8, 9, 10, 255, and nothing after them. False (logged)
    // otherwise, the lists then empty.
    static bool ReadWaypointLists(CMyFile& file, const CPathMapInformation& land, CPt2iList& waypoints,
                                  CPt2iList& partners);
    // Links each waypoint to the partner at the same position.
    static void LinkWaypoints(CPathMapInformation& land, const CPt2iList& waypoints,
                              const CPt2iList& partners);
    // The terrain types of every cell from the terrain image (one pixel per cell), roads and rivers
    // resolved; out holds width x height types in linear order.
    static void ComputeTerrainTypes(const CMyImage& image, std::vector<int32_t>& out);
    // The highway vertices of a bitmap: every pixel that is not black, row by row, at (x, y) x scale.
    static void CollectHighwayVertices(const CMyImage& image, int nScale, std::vector<CPt2i>& out);
    // The scale of a highway bitmap over the grid's world (world width / bitmap width), 0 when the
    // bitmap cannot serve (no width, or wider than the world).
    static int GetHighwayScale(const CPathMapInformation& grid, const CMyImage& image);
    // Makes the graph's vertices and its edges: u -> k for every other vertex within 1000 units
    // (squared distance below 1,000,000) that a grid search (limit 500) reaches, cost the path's cost.
    // Returns the number of searches. pProgress, when given, hears "Creating highway graph (bLand?<flag>)-
    // <percent> percent complete" before each vertex.
    static int64_t BuildHighwayGraph(const CPathMapInformation& grid, const std::vector<CPt2i>& vertices,
                                     CPathFinder& finder, CGraph& graph,
                                     const WorldMapProgress* pProgress = nullptr,
                                     const char* pszFlag = "true");
    // The grid searches BuildHighwayGraph runs for these vertices (the ordered pairs of vertices within
    // reach), counted up to nLimit + 1 at most: the count stops once it passes the limit.
    static int64_t CountHighwaySearches(const std::vector<CPt2i>& vertices, int64_t nLimit);
    // The most grid searches a highway graph over this grid may take: HIGHWAY_SEARCHES_PER_PASSABLE_CELL
    // for each passable cell (the nearest-vertex table's own bound is five per cell).
    static int64_t GetHighwaySearchLimit(const CPathMapInformation& grid);
    // Whether a graph read from a file is the one of these vertices (same count, same positions).
    static bool GraphMatchesVertices(const CGraph& graph, const std::vector<CPt2i>& vertices);
    // Fills the nearest-vertex table of the grid: per passable cell the cheapest of its five nearest
    // vertices within 1000 units that a grid search reaches (the first of equal cost in nearness
    // order); impassable cells and cells without one get none. Returns the number of searches;
    // *pDetached receives the cells without a vertex. pProgress, when given, hears "computing closest
    // highway vertices for all points on map (Land?<flag>): <percent> percent complete" for every 50th
    // cell, in order, on the calling thread.
    // The rows are shared among nThreads workers (0: GetTableThreads(); the caller's thread with
    // `finder`, the others with a path finder each), and a vertex whose least possible path cost
    // cannot beat the cheapest found is not searched: the table is the same, byte for byte, as one
    // thread searching every candidate gives (tests/campaign/WorldMapDataTest.cpp compares them).
    static int64_t BuildNearbyVertexTable(const CPathMapInformation& grid, const CGraph& graph,
                                          CPathFinder& finder, CNearbyVertexTable& table,
                                          std::vector<int>* pDetached,
                                          const WorldMapProgress* pProgress = nullptr,
                                          const char* pszFlag = "true", int nThreads = 0);
    // The default number of workers of the nearest-vertex table: the machine's cores, 1..8.
    static int GetTableThreads();
    // Whether a table read from a file fits the grid and graph: one entry per cell, every entry a
    // vertex of the graph or none, and none on every impassable cell.
    static bool NearbyVertexTableFits(const CPathMapInformation& grid, const CGraph& graph,
                                      const CNearbyVertexTable& table);
    // Whether city k's cost table and trade paths, as read, fit the campaign: the city's own cell
    // costs 0, its path to itself is its own cell, and every path it holds runs from its cell to the
    // other city's cell.
    static bool CityTablesFit(const CWrldInfluenceMap& map, int k);

private:
    std::string GamePath(const std::string& strGamePath) const;
    void Progress(const std::string& strText);
    bool Fail(const std::string& strMessage);
    bool LoadImage(const char* pszGamePath, const char* pszWhat, CMyImage& image);
    template <class Write> bool SaveCache(const std::string& strGamePath, const char* pszCaller, Write write);
    void ComputeCity(int k, CPathFinder& finder);

    CCampaignData& m_Campaign;
    std::string m_strGameFolder;
    WorldMapProgress m_Progress;
    bool m_bDebugPictures = false;
    CUIntMap m_OccupiedSpaceWaypoints;
    SWorldMapDataCounts m_Counts;
    std::string m_strError;
};

// The set-up in one call, as the world map, the headless runner and the sample data generator run it.
// False, with the reason in *pError (when given), as CWorldMapData::Run; pCounts receives the counts.
bool SetUpWorldMapData(CCampaignData& campaign, const std::string& strGameFolder,
                       const WorldMapProgress& progress, std::string* pError,
                       SWorldMapDataCounts* pCounts = nullptr);
