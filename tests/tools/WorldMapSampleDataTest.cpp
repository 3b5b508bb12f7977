// The sample world's map pictures as the generator writes them: the colour map read back gives the land
// grid cell by cell, harbours lie beside port cities on the open sea, no city stands on a port or the sea, every
// passable cell has a highway vertex of its own land or water body within reach, and every battle map
// folder holds one map.
#include "base/MyImage.h"
#include "base/PathMapInformation.h"
#include "base/PathResolver.h"
#include "base/wlib_math.h"
#include "battle/BattleDeployment.h"
#include "campaign/BattlefieldChoice.h"

#include "support/SampleDataCache.h"

#include "sampledata/SampleWorldMap.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr const char* COLOUR_MAP = "data/wrld/CampaignLong/wrld_data_BigLandPathmap15.bmp";
constexpr const char* HIGHWAY_LAND = "data/wrld/CampaignLong/wrld_data_BigLandHighwaymap15Land.bmp";
constexpr const char* HIGHWAY_SEA = "data/wrld/CampaignLong/wrld_data_BigLandHighwaymap15Sea.bmp";

CMyImage LoadFromTree(const char* rel)
{
    fs::path tree;
    EXPECT_EQ(testdata::SharedSampleData(tree), 0);
    CMyImage image;
    EXPECT_EQ(image.LoadBmp((tree / rel).string().c_str()), S_OK) << rel;
    return image;
}

// The 8-connected bodies of the cells a grid passes (label per linear index, -1 for impassable cells).
std::vector<int> Bodies(const CPathMapInformation& grid)
{
    const int cols = SAMPLE_WORLD_COLUMNS;
    const int rows = SAMPLE_WORLD_ROWS;
    std::vector<int> label(static_cast<size_t>(cols * rows), -1);
    int next = 0;
    for (int start = 0; start < cols * rows; ++start)
    {
        if (label[static_cast<size_t>(start)] >= 0 || grid.GetCell(CPt2i(start % cols, start / cols)) == 255)
            continue;
        std::deque<int> queue{start};
        label[static_cast<size_t>(start)] = next;
        while (!queue.empty())
        {
            const int c = queue.front();
            queue.pop_front();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int x = c % cols + dx;
                    const int y = c / cols + dy;
                    if (x < 0 || x >= cols || y < 0 || y >= rows ||
                        label[static_cast<size_t>(x + cols * y)] >= 0 || grid.GetCell(CPt2i(x, y)) == 255)
                        continue;
                    label[static_cast<size_t>(x + cols * y)] = next;
                    queue.push_back(x + cols * y);
                }
        }
        ++next;
    }
    return label;
}

// Cell centres less than 1000 world units apart (the reach of a highway vertex).
bool WithinReach(const CPt2i& a, const CPt2i& b)
{
    const int64_t dx = int64_t(a.x - b.x) * 15;
    const int64_t dy = int64_t(a.y - b.y) * 15;
    return dx * dx + dy * dy < 1000 * 1000;
}
} // namespace

// The picture read back and interpreted gives the land and sea grids of the sample world cell by cell;
// water (land value 2, a harbour 9) is exactly the layout's water, and every colour is a listed one.
TEST(WorldMapSampleData, TheColourMapReadBackIsTheLandMap)
{
    const CMyImage picture = LoadFromTree(COLOUR_MAP);
    ASSERT_EQ(picture.GetWidth(), SAMPLE_WORLD_COLUMNS);
    ASSERT_EQ(picture.GetHeight(), SAMPLE_WORLD_ROWS);
    CPathMapInformation land, sea, world, worldSea;
    InterpretSampleColourMap(picture, land, sea);
    MakeSampleWorldLandMap(world);
    MakeSampleWorldSeaMap(worldSea);
    ASSERT_EQ(land.GetNumCells(), 96192);
    int waypoints = 0;
    for (int y = 0; y < SAMPLE_WORLD_ROWS; ++y)
        for (int x = 0; x < SAMPLE_WORLD_COLUMNS; ++x)
        {
            const CPt2i cell(x, y);
            const uint32_t colour = picture.GetPixelRGB(x, y);
            ASSERT_TRUE(IsSampleListedColour(colour)) << x << "," << y;
            ASSERT_EQ(land.GetCell(cell), world.GetCell(cell)) << x << "," << y;
            ASSERT_EQ(sea.GetCell(cell), worldSea.GetCell(cell)) << x << "," << y;
            const int32_t type = SampleTerrainTypeOf(colour, y, SAMPLE_WORLD_ROWS);
            const bool water = type >= 50; // harbours 50..52, sea shades 55..59
            ASSERT_EQ(water, IsSampleWater(x, y)) << x << "," << y;
            if (water)
                ASSERT_EQ(land.GetCell(cell), type < 55 ? 9 : 2) << x << "," << y;
            else
                ASSERT_EQ(sea.GetCell(cell), 255) << x << "," << y;
            if (SampleColourValues(colour).bWaypoint)
            {
                ++waypoints;
                ASSERT_EQ(land.GetCell(cell), 9) << x << "," << y;
            }
        }
    // The ridge (mountains, jungle in the south) is drawn in waypoint colours.
    EXPECT_GT(waypoints, 400);
}

// A harbour is an open-water pixel of the harbour colour beside the coast, less than 60 units from its
// city (where the city's personnel page counts a fleet as at home), on the open sea (its sailable body is
// no puddle: the inlet leads out); each city has one harbour at most.
TEST(WorldMapSampleData, HarboursLieBesideThePortCitiesOnTheOpenSea)
{
    const CMyImage picture = LoadFromTree(COLOUR_MAP);
    std::vector<CPt2i> harbours;
    for (int y = 0; y < SAMPLE_WORLD_ROWS; ++y)
        for (int x = 0; x < SAMPLE_WORLD_COLUMNS; ++x)
            if (picture.GetPixelRGB(x, y) == SAMPLE_HARBOUR_COLOUR)
                harbours.emplace_back(x, y);
    EXPECT_GE(harbours.size(), 5u);
    EXPECT_LT(harbours.size(), 303u);
    CPathMapInformation sea;
    MakeSampleWorldSeaMap(sea);
    const std::vector<int> body = Bodies(sea);
    std::vector<int> bodySize;
    for (int label : body)
        if (label >= 0)
        {
            if (static_cast<size_t>(label) >= bodySize.size())
                bodySize.resize(static_cast<size_t>(label) + 1, 0);
            ++bodySize[static_cast<size_t>(label)];
        }
    std::vector<int> harboursOfCity(SAMPLE_WORLD_CITY_COUNT, 0);
    for (const CPt2i& h : harbours)
    {
        SCOPED_TRACE(std::to_string(h.x) + "," + std::to_string(h.y));
        EXPECT_TRUE(IsSampleWater(h.x, h.y));
        bool coast = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                coast = coast || !IsSampleWater(h.x + dx, h.y + dy);
        EXPECT_TRUE(coast);
        int nearCities = 0;
        for (int k = 0; k < SAMPLE_WORLD_CITY_COUNT; ++k)
        {
            const int64_t dx = int64_t(h.x - SAMPLE_CITY_CELLS[k].x) * 15;
            const int64_t dy = int64_t(h.y - SAMPLE_CITY_CELLS[k].y) * 15;
            if (dx * dx + dy * dy < 60 * 60)
            {
                ++nearCities;
                ++harboursOfCity[static_cast<size_t>(k)];
            }
        }
        EXPECT_EQ(nearCities, 1);
        const int label = body[static_cast<size_t>(h.x + SAMPLE_WORLD_COLUMNS * h.y)];
        ASSERT_GE(label, 0);
        EXPECT_GT(bodySize[static_cast<size_t>(label)], 1000);
        const int32_t type = SampleTerrainTypeOf(SAMPLE_HARBOUR_COLOUR, h.y, SAMPLE_WORLD_ROWS);
        EXPECT_TRUE(type >= 50 && type <= 52) << type;
    }
    for (int n : harboursOfCity)
        EXPECT_LE(n, 1);
}

TEST(WorldMapSampleData, NoCityStandsOnAPortOrTheSea)
{
    const CMyImage picture = LoadFromTree(COLOUR_MAP);
    for (const CPt2i& city : SAMPLE_CITY_CELLS)
    {
        const int32_t type =
            SampleTerrainTypeOf(picture.GetPixelRGB(city.x, city.y), city.y, SAMPLE_WORLD_ROWS);
        EXPECT_LT(type, 42) << city.x << "," << city.y;
    }
}

// Every cell the grid passes has a vertex of its own body less than 1000 units (66 cells) away, and the
// vertices of a body are linked into one graph by pairs less than 1000 units apart.
TEST(WorldMapSampleData, HighwayVerticesReachEveryPassableCell)
{
    for (const bool bLand : {true, false})
    {
        SCOPED_TRACE(bLand ? "land" : "sea");
        const CMyImage bitmap = LoadFromTree(bLand ? HIGHWAY_LAND : HIGHWAY_SEA);
        ASSERT_EQ(bitmap.GetWidth(), SAMPLE_WORLD_COLUMNS);
        ASSERT_EQ(bitmap.GetHeight(), SAMPLE_WORLD_ROWS);
        CPathMapInformation grid;
        if (bLand)
            MakeSampleWorldLandMap(grid);
        else
            MakeSampleWorldSeaMap(grid);
        const std::vector<int> body = Bodies(grid);
        std::vector<CPt2i> vertices;
        for (int y = 0; y < SAMPLE_WORLD_ROWS; ++y)
            for (int x = 0; x < SAMPLE_WORLD_COLUMNS; ++x)
                if (bitmap.GetPixel(x, y) != 0)
                {
                    vertices.emplace_back(x, y);
                    ASSERT_GE(body[static_cast<size_t>(x + SAMPLE_WORLD_COLUMNS * y)], 0) << x << "," << y;
                }
        ASSERT_FALSE(vertices.empty());
        EXPECT_EQ(vertices, SampleHighwayVertices(bLand));
        const auto bodyOf = [&](const CPt2i& c)
        { return body[static_cast<size_t>(c.x + SAMPLE_WORLD_COLUMNS * c.y)]; };
        for (int y = 0; y < SAMPLE_WORLD_ROWS; ++y)
            for (int x = 0; x < SAMPLE_WORLD_COLUMNS; ++x)
            {
                const CPt2i cell(x, y);
                if (bodyOf(cell) < 0)
                    continue;
                bool reached = false;
                for (const CPt2i& v : vertices)
                    if (bodyOf(v) == bodyOf(cell) && WithinReach(v, cell))
                    {
                        reached = true;
                        break;
                    }
                ASSERT_TRUE(reached) << x << "," << y;
            }
        // One graph per body: a flood over the vertex pairs within reach.
        std::vector<bool> linked(vertices.size(), false);
        std::vector<bool> bodyStarted(vertices.size(), false);
        for (size_t s = 0; s < vertices.size(); ++s)
        {
            if (linked[s])
                continue;
            // The first vertex of a body starts its flood; any later unlinked vertex is a second graph.
            for (size_t o = 0; o < s; ++o)
                ASSERT_NE(bodyOf(vertices[o]), bodyOf(vertices[s])) << "vertex " << s << " is cut off";
            std::deque<size_t> queue{s};
            linked[s] = true;
            while (!queue.empty())
            {
                const size_t u = queue.front();
                queue.pop_front();
                for (size_t k = 0; k < vertices.size(); ++k)
                    if (!linked[k] && bodyOf(vertices[k]) == bodyOf(vertices[u]) &&
                        WithinReach(vertices[u], vertices[k]))
                    {
                        linked[k] = true;
                        queue.push_back(k);
                    }
            }
        }
    }
}

// Every folder the battlefield choice names holds exactly one map, the choice finds it, and the map's
// name is a battlefield of the tree (so that an engagement on any terrain can be commanded).
TEST(WorldMapSampleData, EveryBattleMapFolderHoldsOneMap)
{
    fs::path tree;
    ASSERT_EQ(testdata::SharedSampleData(tree), 0);
    const fs::path old = fs::current_path();
    fs::current_path(tree);
    CPathResolver::Get().ClearCache();
    for (int32_t type = 0; type <= BATTLEFIELD_LAST_TYPE; ++type)
        for (const char* season : {"Spring", "Summer", "Fall", "Winter"})
        {
            const std::string folder = BATTLEFIELD_Folder(type, season);
            SCOPED_TRACE(folder);
            const std::string host = CPathResolver::Get().Resolve(folder.c_str());
            int maps = 0;
            for (const auto& entry : fs::directory_iterator(host))
                maps += entry.path().extension() == ".txt" ? 1 : 0;
            EXPECT_EQ(maps, 1);
            WLIB_SeedRandom(0, 1);
            const std::string name = PickRandomMapFile(folder);
            EXPECT_FALSE(name.empty());
            EXPECT_TRUE(BATTLE_BattlefieldExists(name.c_str())) << name;
        }
    fs::current_path(old);
    CPathResolver::Get().ClearCache();
}
