// The campaign map's data set-up on small grids: the colour and terrain tables, the ring search, the
// highway graph's reach, the caches (read when sound, recomputed and safely rewritten when damaged,
// never rewritten when sound), missing pictures, harbours and the runner's --map-data.
#include "campaign/WorldMapData.h"

#include "base/Graph.h"
#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/NearbyVertexTable.h"
#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/PersonNameLists.h"
#include "support/CampaignRulesFixture.h"
#include "support/SampleDataCache.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace
{

struct RGB
{
    uint32_t r, g, b;
    uint32_t Packed() const { return b << 16 | g << 8 | r; }
};

constexpr RGB GRASS{25, 123, 48};
constexpr RGB SEA{0, 84, 166};
constexpr RGB MOUNTAIN{117, 76, 36};
constexpr RGB BLACK{0, 0, 0};
constexpr RGB HARBOUR{255, 162, 0};
constexpr RGB WHITE{255, 255, 255};

// A 24-bit picture of w x h pixels of one colour.
CMyImage MakePicture(int w, int h, RGB fill)
{
    CMyImage image;
    EXPECT_EQ(image.Create(h, w, w * 3, 25), S_OK);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, fill.Packed());
    return image;
}

// The same picture as an 8-bit one with a palette (every distinct colour one entry).
CMyImage ToPalette(const CMyImage& src)
{
    CMyImage image;
    EXPECT_EQ(image.Create(src.GetHeight(), src.GetWidth(), src.GetWidth(), MYIMAGE_FORMAT_PAL8), S_OK);
    EXPECT_EQ(image.CreatePalette(), S_OK);
    std::map<uint32_t, uint8_t> index;
    for (int y = 0; y < src.GetHeight(); ++y)
        for (int x = 0; x < src.GetWidth(); ++x)
        {
            const uint32_t c = src.GetPixelRGB(x, y);
            auto [it, added] = index.try_emplace(c, static_cast<uint8_t>(index.size()));
            if (added)
                image.GetPalette()[it->second] = c;
            image.SetPixel8(x, y, it->second);
        }
    return image;
}

// A 12 x 6 world: grass, a mountain ridge (waypoints) at x = 4, rows 1..3, a black cell at (2, 4),
// sea from x = 9 with a harbour pixel at (8, 2); cities at (1, 1) and (6, 4) of two nations and one
// army. Highway vertices on land at (1, 1), (6, 1), (6, 4), (2, 5); at sea at (10, 1), (10, 4).
struct SmallMap
{
    static constexpr int W = 12;
    static constexpr int H = 6;
    rules::World w;
    CCastle* a = nullptr;
    CCastle* b = nullptr;
    CWorldArmy* army = nullptr;

    SmallMap()
    {
        for (CPathMapInformation* p : {&w.c->GetLandPathMap(), &w.c->GetSeaPathMap()})
        {
            p->Init(W * 15, H * 15, 15, 15, 2, true, 16, "");
            p->GetNearbyVertexTable().Init(*p);
        }
        CNation* na = w.AddNation(1);
        CNation* nb = w.AddNation(2);
        a = w.AddCity(11, na, true);
        b = w.AddCity(12, nb, true);
        a->m_Position = Centre(1, 1);
        b->m_Position = Centre(6, 4);
        army = w.c->NewWorldArmy();
        army->SetHomeCity(a);
        army->SetPosition(a->GetPosition());
        army->m_pPathMap = nullptr;
    }

    static CPt2i Centre(int x, int y) { return CPt2i(x * 15 + 7, y * 15 + 7); }

    static CMyImage ColourMap()
    {
        CMyImage image = MakePicture(W, H, GRASS);
        for (int y = 0; y < H; ++y)
            for (int x = 9; x < W; ++x)
                image.SetPixel(x, y, SEA.Packed());
        for (int y = 1; y <= 3; ++y)
            image.SetPixel(4, y, MOUNTAIN.Packed());
        image.SetPixel(2, 4, BLACK.Packed());
        image.SetPixel(8, 2, HARBOUR.Packed());
        return image;
    }
    static CMyImage Highways(bool bLand)
    {
        CMyImage image = MakePicture(W, H, BLACK);
        const std::vector<CPt2i> pts =
            bLand ? std::vector<CPt2i>{{1, 1}, {6, 1}, {6, 4}, {2, 5}} : std::vector<CPt2i>{{10, 1}, {10, 4}};
        for (const CPt2i& p : pts)
            image.SetPixel(p.x, p.y, WHITE.Packed());
        return image;
    }

    // Writes the three pictures into the game folder.
    static void WritePictures(const rt::TempFolder& dir, bool bPalette = false)
    {
        fs::create_directories(dir.Path() / "data" / "wrld" / "CampaignLong");
        auto save = [&](const CMyImage& image, const char* name)
        {
            const std::string path = (dir.Path() / "data/wrld/CampaignLong" / name).string();
            if (bPalette)
                ASSERT_EQ(ToPalette(image).Save(path.c_str()), S_OK);
            else
                ASSERT_EQ(image.Save(path.c_str()), S_OK);
        };
        save(ColourMap(), "wrld_data_BigLandPathmap15.bmp");
        save(Highways(true), "wrld_data_BigLandHighwaymap15Land.bmp");
        save(Highways(false), "wrld_data_BigLandHighwaymap15Sea.bmp");
    }
};

std::string CampaignLong(const std::string& name)
{
    return "data/wrld/CampaignLong/" + name;
}

// Every file of the folder, by relative path.
std::map<std::string, rt::Bytes> Snapshot(const rt::TempFolder& dir)
{
    std::map<std::string, rt::Bytes> files;
    for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
        if (e.is_regular_file())
            files[fs::relative(e.path(), dir.Path()).string()] = rt::ReadAll(e.path().string());
    return files;
}

SWorldMapDataCounts RunSetUp(SmallMap& m, const rt::TempFolder& dir,
                             std::vector<std::string>* pTexts = nullptr)
{
    SWorldMapDataCounts counts;
    std::string error;
    WorldMapProgress progress;
    if (pTexts)
        progress = [pTexts](const std::string& s) { pTexts->push_back(s); };
    EXPECT_TRUE(SetUpWorldMapData(*m.w.c, dir.Path().string(), progress, &error, &counts)) << error;
    return counts;
}

// How many of the texts contain the part.
int CountTexts(const std::vector<std::string>& texts, const std::string& part)
{
    return static_cast<int>(std::count_if(
        texts.begin(), texts.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; }));
}

} // namespace

// Every row of the colour table, and an unlisted colour, on a one-row colour map (24- and 8-bit).
TEST(WorldMapData, ColourTableGivesLandSeaAndWaypoint)
{
    struct Row
    {
        RGB colour;
        int land, sea;
        bool waypoint;
    };
    const Row rows[] = {
        {{0, 84, 166}, 2, 1, false},      {{0, 64, 128}, 2, 255, false},    {{0, 44, 88}, 2, 255, false},
        {{0, 37, 73}, 2, 255, false},     {{0, 22, 44}, 2, 255, false},     {{0, 0, 0}, 255, 255, false},
        {{125, 167, 217}, 3, 255, false}, {{25, 123, 48}, 2, 255, false},   {{199, 178, 153}, 3, 255, false},
        {{153, 134, 117}, 6, 255, false}, {{163, 211, 156}, 4, 255, false}, {{117, 76, 36}, 9, 255, true},
        {{89, 89, 89}, 10, 255, true},    {{130, 123, 0}, 9, 255, true},    {{230, 230, 230}, 8, 255, true},
        {{237, 28, 36}, 1, 255, false},   {{255, 255, 0}, 9, 3, false},     {{255, 162, 0}, 9, 3, false},
        {{225, 225, 0}, 9, 255, false},   {{1, 2, 3}, 1, 255, false},       {{1, 2, 3}, 1, 255, false},
    };
    const int n = static_cast<int>(std::size(rows));
    // The unlisted colour is logged once, with its count, in a log of this test's own.
    rt::TempFolder logDir;
    const UINT threshold = WLIB_GetLogThreshold();
    WLIB_SetLogThreshold(WLIB_LOG_WARNING);
    ASSERT_EQ(WLIB_OpenLog((logDir / "result.txt").c_str()), S_OK);
    CMyImage image = MakePicture(n, 1, BLACK);
    for (int x = 0; x < n; ++x)
        image.SetPixel(x, 0, rows[x].colour.Packed());
    for (bool bPalette : {false, true})
    {
        SCOPED_TRACE(bPalette ? "8-bit" : "24-bit");
        CPathMapInformation land, sea;
        land.Init(n * 15, 15, 15, 15, 2, true, 16, "");
        sea.Init(n * 15, 15, 15, 15, 2, true, 16, "");
        CPt2iList waypoints;
        // The two pixels of the one unlisted colour are one colour to report.
        const CMyImage palette = ToPalette(image);
        EXPECT_EQ(CWorldMapData::PaintGrids(bPalette ? palette : image, land, sea, waypoints), 1);
        std::vector<int> expectedWaypoints, gotWaypoints;
        for (int x = 0; x < n; ++x)
        {
            EXPECT_EQ(land.GetCell(CPt2i(x, 0)), rows[x].land) << "column " << x;
            EXPECT_EQ(sea.GetCell(CPt2i(x, 0)), rows[x].sea) << "column " << x;
            if (rows[x].waypoint)
                expectedWaypoints.push_back(x);
        }
        for (const CPt2i& p : waypoints)
            gotWaypoints.push_back(p.x);
        EXPECT_EQ(gotWaypoints, expectedWaypoints);
    }
    WLIB_CloseLog();
    WLIB_SetLogThreshold(threshold);
    const rt::Bytes logBytes = rt::ReadAll(logDir / "result.txt");
    const std::string log(logBytes.begin(), logBytes.end());
    const std::string line =
        "undefined color (1, 2, 3) found in the colour map at 2 pixels, the first at (19, 0)";
    int lines = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++lines;
    // Once per colour, not once per pixel (the 8-bit pass's identical line is counted by the log, not
    // written again).
    EXPECT_EQ(lines, 1) << log;
}

// The terrain table by band (north, middle, south of a 9-row picture); unlisted colours and the
// waypoint grey (230, 230, 230) are terrain 1.
TEST(WorldMapData, TerrainTypeByColourAndBand)
{
    struct Row
    {
        RGB colour;
        int north, middle, south;
    };
    const Row rows[] = {
        {{0, 84, 166}, 55, 55, 55},  {{0, 64, 128}, 56, 56, 56},  {{0, 44, 88}, 57, 57, 57},
        {{0, 37, 73}, 58, 58, 58},   {{0, 22, 44}, 59, 59, 59},   {{0, 0, 0}, 54, 54, 54},
        {{25, 123, 48}, 0, 1, 2},    {{199, 178, 153}, 3, 3, 3},  {{153, 134, 117}, 7, 7, 7},
        {{163, 211, 156}, 4, 5, 6},  {{117, 76, 36}, 8, 9, 10},   {{89, 89, 89}, 12, 12, 12},
        {{130, 123, 0}, 13, 13, 13}, {{255, 255, 0}, 46, 47, 48}, {{255, 162, 0}, 50, 51, 52},
        {{225, 225, 0}, 42, 43, 44}, {{230, 230, 230}, 1, 1, 1},  {{9, 9, 9}, 1, 1, 1},
    };
    for (const Row& r : rows)
    {
        const uint32_t c = r.colour.Packed();
        const int32_t t[3] = {CWorldMapData::GetTerrainTypeForColour(c, 2, 9),
                              CWorldMapData::GetTerrainTypeForColour(c, 3, 9),
                              CWorldMapData::GetTerrainTypeForColour(c, 6, 9)};
        // The picture's view: unlisted colours become 1.
        CMyImage image = MakePicture(1, 9, BLACK);
        for (int y = 0; y < 9; ++y)
            image.SetPixel(0, y, c);
        std::vector<int32_t> types;
        CWorldMapData::ComputeTerrainTypes(image, types);
        EXPECT_EQ((std::vector<int32_t>{types[2], types[3], types[6]}),
                  (std::vector<int32_t>{r.north, r.middle, r.south}))
            << r.colour.r << "," << r.colour.g << "," << r.colour.b;
        if (t[0] >= 0) // a listed colour: the table's own answer agrees
        {
            EXPECT_EQ((std::vector<int32_t>{t[0], t[1], t[2]}),
                      (std::vector<int32_t>{r.north, r.middle, r.south}));
        }
    }
}

// Roads and rivers take the nearest land type; river and port types do not count as land; a marker
// with no land beside it keeps its type; a marker on the top row probes row 0 for the row above.
TEST(WorldMapData, RoadsAndRiversTakeTheLandBesideThem)
{
    constexpr RGB ROAD{237, 28, 36}, RIVER{125, 167, 217}, DESERT{199, 178, 153}, HILL_DESERT{153, 134, 117},
        PORT{225, 225, 0};
    std::vector<int32_t> t;
    // Top row: a road with desert to its right.
    CMyImage top = MakePicture(2, 3, SEA);
    top.SetPixel(0, 0, ROAD.Packed());
    top.SetPixel(1, 0, DESERT.Packed());
    CWorldMapData::ComputeTerrainTypes(top, t);
    EXPECT_EQ(t[0], 14 + 3);

    // A river at (0, 1) resolved first (to the desert hill at (2, 2), round 3); the road at (1, 1) meets
    // that river in round 1 and passes it over, taking the hill in round 2.
    CMyImage both = MakePicture(3, 3, SEA);
    both.SetPixel(0, 1, RIVER.Packed());
    both.SetPixel(1, 1, ROAD.Packed());
    both.SetPixel(2, 2, HILL_DESERT.Packed());
    CWorldMapData::ComputeTerrainTypes(both, t);
    EXPECT_EQ(t[3], 28 + 7);
    EXPECT_EQ(t[4], 14 + 7);

    // Only sea and a port around: the road stays a marker.
    CMyImage isolated = MakePicture(3, 3, SEA);
    isolated.SetPixel(1, 1, ROAD.Packed());
    isolated.SetPixel(0, 0, PORT.Packed());
    CWorldMapData::ComputeTerrainTypes(isolated, t);
    EXPECT_EQ(t[4], 15);
}

// The ring search: the four diagonal neighbours first (top-left first), then the straight ones; cells
// off the grid are skipped; nothing found ends at the larger grid dimension.
TEST(WorldMapData, RingSearchOrderEdgeAndBound)
{
    std::vector<CPt2i> seen;
    auto record = [&](const CPt2i& c)
    {
        seen.push_back(c);
        return false;
    };
    EXPECT_EQ(CWorldMapData::RingSearch(CPt2i(2, 2), 5, 5, record), CPathMapInformation::NO_CELL);
    const std::vector<CPt2i> first8 = {{1, 1}, {3, 1}, {3, 3}, {1, 3}, {2, 1}, {3, 2}, {2, 3}, {1, 2}};
    ASSERT_GE(seen.size(), 8u);
    EXPECT_EQ(std::vector<CPt2i>(seen.begin(), seen.begin() + 8), first8);
    EXPECT_EQ(seen.size(), 24u); // every other cell once, and nothing beyond radius 5

    seen.clear();
    EXPECT_EQ(CWorldMapData::RingSearch(CPt2i(0, 0), 3, 2, record), CPathMapInformation::NO_CELL);
    EXPECT_EQ(std::vector<CPt2i>(seen.begin(), seen.begin() + 3),
              (std::vector<CPt2i>{{1, 1}, {1, 0}, {0, 1}}));
    for (const CPt2i& c : seen)
        EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.x < 3 && c.y < 2);

    // A waypoint whose eight neighbours are mountains finds its partner at radius 2, first in ring order.
    CPathMapInformation land;
    land.Init(5 * 15, 5 * 15, 15, 15, 2, true, 16, "");
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            land.SetCell(CPt2i(x, y), (x >= 1 && x <= 3 && y >= 1 && y <= 3) ? 9 : 2);
    CPt2iList waypoints, partners;
    waypoints.PushBack(CPt2i(2, 2));
    CWorldMapData::FindWaypointPartners(land, waypoints, partners);
    EXPECT_EQ(partners.GetFront(), CPt2i(0, 0));
    CPt2i linked;
    ASSERT_TRUE(land.GetCellLink(CPt2i(2, 2), linked));
    EXPECT_EQ(linked, CPt2i(0, 0));
}

// Highway vertices within 1000 units are joined both ways; farther ones never, though a path exists.
TEST(WorldMapData, HighwayEdgesOnlyWithinReach)
{
    CPathMapInformation grid;
    grid.Init(80 * 15, 15, 15, 15, 2, true, 16, "");
    for (int x = 0; x < 80; ++x)
        grid.SetCell(CPt2i(x, 0), 2);
    // 0 -> 1: 990 units; 0 -> 2: 1005 units.
    const std::vector<CPt2i> vertices = {{0, 0}, {990, 0}, {1005, 0}};
    CGraph graph;
    CPathFinder finder(500);
    EXPECT_EQ(CWorldMapData::BuildHighwayGraph(grid, vertices, finder, graph), 4);
    ASSERT_EQ(graph.GetNumVertices(), 3);
    CIntList path;
    EXPECT_TRUE(graph.FindShortestPath(0, 1, path));
    EXPECT_EQ(graph.GetEdgeList(0)->GetCount(), 1);
    EXPECT_EQ(graph.GetEdgeList(2)->GetCount(), 1);  // 2 -> 1 only
    EXPECT_TRUE(graph.FindShortestPath(0, 2, path)); // through vertex 1
}

// The searches counted before a graph is built are those the build runs: every ordered pair within
// reach, whichever squares of the reach's side the two lie in; the count stops past its limit.
TEST(WorldMapData, HighwaySearchesAreCountedAsTheGraphRunsThem)
{
    CPathMapInformation grid;
    grid.Init(200 * 15, 200 * 15, 15, 15, 2, true, 16, "");
    const struct
    {
        const char* what;
        std::vector<CPt2i> vertices;
    } cases[] = {
        {"none", {}},
        {"one", {{500, 500}}},
        {"just within and just beyond reach", {{0, 0}, {999, 0}, {1000, 1000}, {1999, 1000}, {0, 1000}}},
        {"across the squares' corners", {{999, 999}, {1000, 1000}, {1707, 1707}, {1706, 1706}, {292, 292}}},
        {"a cluster and strays", {{10, 10}, {20, 15}, {30, 40}, {45, 10}, {2500, 2500}, {2950, 2800}, {0, 2999}}},
        {"a row 150 apart", {{0, 0}, {150, 0}, {300, 0}, {450, 0}, {600, 0}, {750, 0}, {900, 0}, {1050, 0}}},
    };
    for (const auto& c : cases)
    {
        CGraph graph;
        CPathFinder finder(500);
        const int64_t searches = CWorldMapData::BuildHighwayGraph(grid, c.vertices, finder, graph);
        EXPECT_EQ(CWorldMapData::CountHighwaySearches(c.vertices, INT64_MAX), searches) << c.what;
        if (searches > 2)
        {
            EXPECT_EQ(CWorldMapData::CountHighwaySearches(c.vertices, 2), 3) << c.what;
        }
    }
    // The limit: one search per passable cell.
    for (int x = 0; x < 200; ++x)
        grid.SetCell(CPt2i(x, 7), 255);
    EXPECT_EQ(CWorldMapData::GetHighwaySearchLimit(grid), (200 * 199) * HIGHWAY_SEARCHES_PER_PASSABLE_CELL);
}

// A highway bitmap whose vertices lie so close together that its graph would take more grid searches
// than the grid has passable cells is refused, naming the file, before any search; the sparse one of
// the same map sets up.
TEST(WorldMapData, AHighwayBitmapTooDenseForItsGridIsRefused)
{
    for (bool bLand : {true, false})
    {
        SCOPED_TRACE(bLand ? "land" : "sea");
        rt::TempFolder dir;
        SmallMap::WritePictures(dir);
        const std::string rel = CampaignLong(bLand ? "wrld_data_BigLandHighwaymap15Land.bmp"
                                                   : "wrld_data_BigLandHighwaymap15Sea.bmp");
        // Every cell a vertex: 72 vertices within reach of one another, 5,112 searches on 72 cells.
        ASSERT_EQ(MakePicture(SmallMap::W, SmallMap::H, WHITE).Save((dir / rel).c_str()), S_OK);
        SmallMap m;
        std::string error;
        SWorldMapDataCounts counts;
        EXPECT_FALSE(SetUpWorldMapData(*m.w.c, dir.Path().string(), {}, &error, &counts));
        EXPECT_NE(error.find("wrld_data_BigLandHighwaymap15"), std::string::npos) << error;
        EXPECT_NE(error.find("72 vertices too close together"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(dir.Path() / CampaignLong(bLand ? "wrld_data_PrecomputedHighwayMapLand.gph"
                                                                : "wrld_data_PrecomputedHighwayMapSea.gph")));
        if (bLand)
        {
            EXPECT_EQ(counts.nFindPathCalls, 0);
        }
    }
}

// A cold start computes and writes every cache; a warm start reads them all, runs no grid search and no
// flood, opens no per-city file and writes nothing. The painted grids, terrain, harbour and links.
TEST(WorldMapData, ColdThenWarmStart)
{
    rt::TempFolder dir;
    SmallMap::WritePictures(dir);
    SmallMap m;
    std::vector<std::string> texts;
    const SWorldMapDataCounts cold = RunSetUp(m, dir, &texts);
    EXPECT_GT(cold.nFindPathCalls, 0);
    // Progress: one text per highway vertex (4 land, 2 sea), one per 50 cells of each table (2 x 2).
    EXPECT_EQ(CountTexts(texts, "Creating highway graph"), 6);
    EXPECT_EQ(CountTexts(texts, "computing closest highway vertices"), 4);
    EXPECT_EQ(CountTexts(texts, "InitInfluenceMap - Computing cost table."), 1);
    EXPECT_EQ(cold.nFloodCostsCalls, 2);
    EXPECT_EQ(cold.nFilesWritten, 8); // waypoints, 2 graphs, 2 tables, combined + 2 cities
    EXPECT_EQ(cold.nCachesRefused, 0);
    const auto files = Snapshot(dir);

    // The grids as painted.
    const CPathMapInformation& land = m.w.c->GetLandPathMap();
    EXPECT_EQ(land.GetCell(CPt2i(0, 0)), 2);
    EXPECT_EQ(land.GetCell(CPt2i(4, 2)), 9);
    EXPECT_EQ(land.GetCell(CPt2i(2, 4)), 255);
    EXPECT_EQ(m.w.c->GetSeaPathMap().GetCell(CPt2i(10, 3)), 1);
    CPt2i linked;
    ASSERT_TRUE(land.GetCellLink(CPt2i(4, 1), linked));
    EXPECT_EQ(linked, CPt2i(3, 0));
    EXPECT_EQ(land.GetGraph().GetNumVertices(), 4);
    EXPECT_EQ(m.w.c->GetSeaPathMap().GetGraph().GetNumVertices(), 2);
    EXPECT_EQ(land.GetNearbyVertexTable().GetVertex(CPt2i(1, 2)), 0);
    EXPECT_EQ(land.GetNearbyVertexTable().GetVertex(CPt2i(2, 4)), -1);

    // The influence map: costs, a trade path from the first city to the second, terrain.
    const CWrldInfluenceMap& map = m.w.c->GetInfluenceMap();
    EXPECT_EQ(map.GetMoveCost(11, CPt2i(1, 1)), 0);
    EXPECT_GT(map.GetMoveCost(11, CPt2i(6, 4)), 0);
    EXPECT_GE(map.GetPath(0, 1).size(), 2u);
    EXPECT_EQ(map.GetTerrainAt(CPt2i(10, 0)), 55);
    EXPECT_EQ(map.GetTerrainAt(CPt2i(4, 2)), 9);
    EXPECT_TRUE(map.IsWaterAt(CPt2i(10, 0)));

    // The harbour pixel (8, 2), middle band: one map point of kind 51 linked to the city of least cost.
    const std::vector<CMapSite*> sites = m.w.c->GetMapSites().GetSites();
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0]->m_nKind, 51);
    EXPECT_EQ(sites[0]->m_Position, SmallMap::Centre(8, 2));
    const int32_t costA = m.a->GetMoveCost(sites[0]->m_Position),
                  costB = m.b->GetMoveCost(sites[0]->m_Position);
    ASSERT_NE(costA, costB);
    CCastle* nearest = costA < costB ? m.a : m.b;
    EXPECT_EQ(sites[0]->m_nCityId, nearest->GetId());
    EXPECT_EQ(nearest->m_nHarbour, sites[0]->m_nId);
    EXPECT_EQ(m.army->m_pPathMap, &land);
    EXPECT_EQ(m.a->m_pLandPathMap, &land);

    // Warm: the same campaign built again reads everything.
    SmallMap again;
    texts.clear();
    const SWorldMapDataCounts warm = RunSetUp(again, dir, &texts);
    EXPECT_EQ(CountTexts(texts, "Reading In pathfinder cost map.."), 1);
    EXPECT_EQ(CountTexts(texts, "InitInfluenceMap - Reading cost table"), 1);
    EXPECT_EQ(CountTexts(texts, "percent complete") + CountTexts(texts, "Creating mountain"), 0);
    EXPECT_EQ(warm.nFindPathCalls, 0);
    EXPECT_EQ(warm.nFloodCostsCalls, 0);
    EXPECT_EQ(warm.nFilesWritten, 0);
    EXPECT_EQ(warm.nPerCityFilesOpened, 0);
    EXPECT_EQ(warm.nCachesRead, 6); // waypoints, 2 graphs, 2 tables, combined
    EXPECT_EQ(Snapshot(dir), files);
    EXPECT_EQ(again.w.c->GetInfluenceMap().GetPath(0, 1), map.GetPath(0, 1));
    EXPECT_EQ(again.b->m_nHarbour, m.b->m_nHarbour);
}

// The same set-up from 8-bit pictures gives the same caches.
TEST(WorldMapData, PalettePicturesGiveTheSameCaches)
{
    rt::TempFolder d24, d8;
    SmallMap::WritePictures(d24);
    SmallMap::WritePictures(d8, true);
    SmallMap m24, m8;
    RunSetUp(m24, d24);
    RunSetUp(m8, d8);
    auto caches = [](const rt::TempFolder& dir)
    {
        auto files = Snapshot(dir);
        for (auto it = files.begin(); it != files.end();)
        {
            if (it->first.size() > 4 && it->first.substr(it->first.size() - 4) == ".bmp")
                it = files.erase(it);
            else
                ++it;
        }
        return files;
    };
    EXPECT_EQ(caches(d24), caches(d8));
}

// Each damaged cache is refused, recomputed and rewritten (by rename: no other file is left) to the
// bytes a cold start writes; nothing else is rewritten.
TEST(WorldMapData, DamagedCachesAreRecomputedAndRewritten)
{
    rt::TempFolder dir;
    SmallMap::WritePictures(dir);
    {
        SmallMap m;
        RunSetUp(m, dir);
    }
    const auto good = Snapshot(dir);
    auto write = [&](const std::string& rel, const rt::Bytes& bytes) { dir.MakeFile(rel, bytes); };
    auto bytesOf = [&](const std::string& rel) { return good.at(rel); };
    const std::string gph = CampaignLong("wrld_data_PrecomputedHighwayMapLand.gph");
    const std::string tbl = CampaignLong("wrld_data_PrecomputedHighwayMapVerticesSea.tbl");
    const std::string lst = CampaignLong("wrld_data_MountainWaypoints.lst");
    const std::string all = CampaignLong("wrld_data_MoveCostTable0.tbl");
    const std::string city1 = CampaignLong("wrld_data_MoveCostTable1.tbl");
    const std::string city2 = CampaignLong("wrld_data_MoveCostTable2.tbl");
    struct Case
    {
        const char* what;
        std::function<void()> damage;
        std::vector<std::string> rewritten;
    };
    const Case cases[] = {
        {"truncated graph",
         [&]
         {
             auto b = bytesOf(gph);
             b.resize(b.size() - 5);
             write(gph, b);
         },
         {gph}},
        {"vertex table of another count",
         [&]
         {
             CPathMapInformation other;
             other.Init(5 * 15, 5 * 15, 15, 15, 2, true, 16, "");
             other.GetNearbyVertexTable().Init(other);
             CMyFile f;
             ASSERT_TRUE(f.Open((dir / tbl).c_str(), "wb"));
             ASSERT_TRUE(other.GetNearbyVertexTable().Write(f));
             f.Close();
         },
         {tbl}},
        {"waypoint lists of unequal length",
         [&]
         {
             CPt2iList a, b;
             a.PushBack(CPt2i(4, 1));
             a.PushBack(CPt2i(4, 2));
             b.PushBack(CPt2i(3, 0));
             CMyFile f;
             ASSERT_TRUE(f.Open((dir / lst).c_str(), "wb"));
             ASSERT_TRUE(a.Write(f) && b.Write(f));
             f.Close();
         },
         {lst}},
        {"waypoint lists of another map",
         [&]
         {
             CPt2iList a, b;
             a.PushBack(CPt2i(7, 1)); // a grass cell of this map, partnered with an open cell
             b.PushBack(CPt2i(7, 0));
             CMyFile f;
             ASSERT_TRUE(f.Open((dir / lst).c_str(), "wb"));
             ASSERT_TRUE(a.Write(f) && b.Write(f));
             f.Close();
         },
         {lst}},
        {"combined file of another city count",
         [&]
         {
             auto b = bytesOf(all);
             b[4] = 3;
             write(all, b);
         },
         {all}},
        {"stale city table",
         [&]
         {
             fs::remove(dir.Path() / all);
             write(city1, bytesOf(city2)); // city 0 reads city 1's table: its own cell does not cost 0
         },
         {all, city1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.damage();
        SmallMap m;
        const SWorldMapDataCounts counts = RunSetUp(m, dir);
        EXPECT_EQ(counts.nCachesRefused, 1);
        EXPECT_EQ(counts.nFilesWritten, static_cast<int>(c.rewritten.size()));
        EXPECT_EQ(Snapshot(dir), good); // recomputed to the same bytes, no temporary file left
    }
}

// The 501st city gets no file of its own (file id 2339 + 500 is another file's); its table goes to the
// combined file only, and a warm start reads it from there.
TEST(WorldMapData, NoCityFileFromTheFiveHundredthCity)
{
    rt::TempFolder dir;
    SmallMap::WritePictures(dir);
    auto addCities = [](SmallMap& m)
    {
        for (int i = 0; i < 499; ++i)
            m.w.AddCity(100 + i, nullptr, false)->m_Position = SmallMap::Centre(i % 8, i % 6);
    };
    SmallMap m;
    addCities(m);
    const SWorldMapDataCounts cold = RunSetUp(m, dir);
    EXPECT_EQ(cold.nFloodCostsCalls, 501);
    EXPECT_EQ(cold.nFilesWritten, 5 + 500 + 1);
    EXPECT_TRUE(fs::exists(dir.Path() / CampaignLong("wrld_data_MoveCostTable500.tbl")));
    EXPECT_FALSE(fs::exists(dir.Path() / CampaignLong("wrld_data_MoveCostTable501.tbl")));
    SmallMap again;
    addCities(again);
    EXPECT_EQ(RunSetUp(again, dir).nFloodCostsCalls, 0);
}

// A missing or empty colour map or highway bitmap fails the set-up with a message naming the file.
TEST(WorldMapData, MissingOrEmptyPicturesFailNamingTheFile)
{
    const char* names[] = {"wrld_data_BigLandPathmap15.bmp", "wrld_data_BigLandHighwaymap15Land.bmp",
                           "wrld_data_BigLandHighwaymap15Sea.bmp"};
    for (const char* name : names)
        for (bool bZeroWidth : {false, true})
        {
            SCOPED_TRACE(std::string(name) + (bZeroWidth ? " zero width" : " missing"));
            rt::TempFolder dir;
            SmallMap::WritePictures(dir);
            const std::string rel = CampaignLong(name);
            if (bZeroWidth)
            {
                rt::Bytes b = rt::ReadAll(dir / rel);
                b[18] = b[19] = b[20] = b[21] = 0; // the information header's width
                dir.MakeFile(rel, b);
            }
            else
                fs::remove(dir.Path() / rel);
            SmallMap m;
            std::string error;
            EXPECT_FALSE(SetUpWorldMapData(*m.w.c, dir.Path().string(), {}, &error));
            EXPECT_NE(error.find(name), std::string::npos) << error;
        }
    // A colour map of another size than the grid's.
    rt::TempFolder dir;
    SmallMap::WritePictures(dir);
    ASSERT_EQ(MakePicture(5, 5, GRASS).Save((dir / CampaignLong(names[0])).c_str()), S_OK);
    SmallMap m;
    std::string error;
    EXPECT_FALSE(SetUpWorldMapData(*m.w.c, dir.Path().string(), {}, &error));
    EXPECT_NE(error.find(names[0]), std::string::npos) << error;
}

// The runner's --map-data: without the map files it stops with exit code 2, naming the missing file.
TEST(WorldMapData, RunnerMapDataWithoutFilesExitsTwo)
{
    fs::path sample;
    ASSERT_EQ(testdata::SharedSampleData(sample), 0);
    rt::TempFolder dir;
    const std::string list = "data/wrld/wrld_data_CampaignStartMasterList.ste";
    dir.MakeFile(list, rt::ReadAll((sample / list).string()));
    for (const char* pszFile : PERSON_NAME_LIST_FILES) // a game folder but for the map's files
        dir.MakeFile(std::string("data/cmn/") + pszFile, rt::ReadAll((sample / "data" / "cmn" / pszFile).string()));
    const std::string out = dir / "out.txt";
    const std::string command =
        "cd '" + dir.Path().string() +
        "' && '" VELLGARD_CAMPAIGN_EXE "' --campaign 0 --seed 1 --turns 1 --map-data > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const rt::Bytes text = rt::ReadAll(out);
    const std::string s(text.begin(), text.end());
    EXPECT_NE(s.find("wrld_data_BigLandPathmap15.bmp"), std::string::npos) << s;
}

// The nearest-vertex table as the set-up computes it (rows on several threads, searches whose least
// possible cost cannot beat the cheapest found skipped) equals the straightforward computation (one
// path finder, every one of the five nearest vertices within reach searched) entry by entry, on small
// grids: cheap road cells among open land with hills, water and blocks, mountains linked to partners,
// a sea of value 1 with dear harbours and land blocked, the uniform cost mode, and a map that is not
// strict (searches step beyond its edge).
TEST(WorldMapData, NearbyVertexTableEqualsTheStraightComputation)
{
    struct SCase
    {
        const char* name;
        int nCostMode;
        bool bStrict;
        bool bSea;
        int nSpacing; // vertex lattice spacing in cells
    };
    const SCase cases[] = {
        {"land with roads and links", 2, true, false, 9},
        {"sea with harbours", 2, true, true, 7},
        {"uniform cost mode", 1, true, false, 11},
        {"not strict", 2, false, false, 10},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        constexpr int W = 48, H = 30;
        CPathMapInformation grid;
        grid.Init(W * 15, H * 15, 15, 15, c.nCostMode, c.bStrict, 16, "");
        CPt2iList waypoints;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                // A fixed scatter (no random stream): mostly the common value, some dear, some blocked.
                const uint32_t hash =
                    (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
                uint8_t v = c.bSea ? 1 : 2;
                if (hash % 17 == 0)
                    v = c.bSea ? 3 : 4;
                if (hash % 23 == 0 || (x >= 20 && x <= 22 && y >= 5 && y <= 20))
                    v = 255;
                if (!c.bSea && y == 12 && x >= 6 && x <= 30)
                    v = 1; // a road
                if (!c.bSea && x == 36 && y >= 8 && y <= 22)
                {
                    v = 9; // a ridge of waypoints
                    waypoints.PushBack(CPt2i(x, y));
                }
                grid.SetCell(CPt2i(x, y), v);
            }
        CPt2iList partners;
        CWorldMapData::FindWaypointPartners(grid, waypoints, partners);

        CGraph graph;
        std::vector<CPt2i> vertices;
        for (int y = 2; y < H; y += c.nSpacing)
            for (int x = 3; x < W; x += c.nSpacing)
                if (grid.IsPassable(CPt2i(x, y)))
                    vertices.push_back(grid.CellToWorld(CPt2i(x, y)) - CPt2i(7, 7));
        graph.Allocate(static_cast<int32_t>(vertices.size()));
        for (size_t v = 0; v < vertices.size(); ++v)
            graph.SetVertexPos(static_cast<int32_t>(v), vertices[v]);

        // The straightforward computation.
        std::vector<int32_t> expected(static_cast<size_t>(grid.GetNumCells()), -1);
        CPathFinder reference(500);
        int64_t nAllSearches = 0;
        for (int s = 0; s < grid.GetNumCells(); ++s)
        {
            const CPt2i cell(s % W, s / W);
            if (!grid.IsPassable(cell))
                continue;
            const CPt2i p = grid.CellToWorld(cell);
            CIntList nearest;
            graph.FindNearestVertices(5, p, nearest);
            double bestCost = 1e300;
            for (int32_t v : nearest)
            {
                const CPt2i vp = graph.GetVertexPos(v);
                const int64_t dx = vp.x - p.x, dy = vp.y - p.y;
                if (dx * dx + dy * dy >= 1000000)
                    continue;
                CPt2iList path;
                ++nAllSearches;
                if (reference.FindPath(p, vp, false, path, grid, 500) && grid.GetPathCost(path) < bestCost)
                {
                    bestCost = grid.GetPathCost(path);
                    expected[static_cast<size_t>(s)] = v;
                }
            }
        }
        int nFound = 0;
        for (int32_t e : expected)
            nFound += e >= 0 ? 1 : 0;
        EXPECT_GT(nFound, grid.GetNumCells() / 2);

        for (int nThreads : {1, 3})
        {
            SCOPED_TRACE(nThreads);
            CPathFinder finder(500);
            CNearbyVertexTable table;
            std::vector<int> detached;
            const int64_t nSearches = CWorldMapData::BuildNearbyVertexTable(
                grid, graph, finder, table, &detached, nullptr, "true", nThreads);
            EXPECT_LE(nSearches, nAllSearches);
            int nDetached = 0;
            for (int s = 0; s < grid.GetNumCells(); ++s)
            {
                const int32_t e = expected[static_cast<size_t>(s)];
                ASSERT_EQ(table.GetEntry(s), e < 0 ? NEARBY_VERTEX_NONE : static_cast<uint16_t>(e)) << s;
                nDetached += e < 0 && grid.IsPassable(CPt2i(s % W, s / W)) ? 1 : 0;
            }
            EXPECT_EQ(static_cast<int>(detached.size()), nDetached);
        }
    }
}
