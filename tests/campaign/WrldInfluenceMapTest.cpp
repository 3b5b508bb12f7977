// The influence map: costs, owners, paths, the cost-table, path and combined records, the cost flood of
// a city's table (against the documented flood) and the cost picture.
#include "campaign/WrldInfluenceMap.h"

#include "base/PathFinder.h"
#include "base/PathFinderTestReference.h"
#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/NationList.h"
#include "support/CapturedLog.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

namespace
{

// A grid of cols x rows cells of 15 units (cost mode 2, strict) with cities at the given cells.
struct SWorld
{
    CPathMapInformation grid;
    CCastleList cities;
    CNationList nations;
    CWrldInfluenceMap map;

    SWorld(int cols, int rows, std::vector<CPt2i> cityCells)
    {
        grid.Init(cols * 15, rows * 15, 15, 15, 2, true, 16, "");
        for (int x = 0; x < cols; ++x)
            for (int y = 0; y < rows; ++y)
                grid.SetCell(CPt2i(x, y), 2);
        int32_t id = 10;
        for (const CPt2i& cell : cityCells)
        {
            auto* c = new CCastle;
            c->SetId(id++);
            c->m_Position = grid.CellToWorld(cell);
            cities.Add(c);
        }
        map.Init(grid, nations, cities);
    }
    ~SWorld() { cities.Clear(true); }
};

rt::Bytes CostTableBytes(CWrldInfluenceMap& map, int i)
{
    return rt::WriteWith([&](CMyFile& f) { return map.WriteCostTable(f, i); });
}

} // namespace

TEST(WrldInfluenceMap, InitGivesEmptyTables)
{
    SWorld w(6, 4, {{1, 1}, {4, 2}});
    EXPECT_EQ(w.map.GetCityCount(), 2);
    EXPECT_EQ(w.map.GetCellCount(), 24);
    EXPECT_EQ(w.map.GetMoveCostByIndex(1, 23), CWrldInfluenceMap::NO_COST);
    EXPECT_EQ(w.map.GetOwnerIndexAt(5), -1);
    EXPECT_TRUE(w.map.GetPath(0, 1).empty());
    EXPECT_EQ(w.map.GetCityIndex(11), 1);
}

TEST(WrldInfluenceMap, OwnerTiesGoToTheFirstCity)
{
    SWorld w(3, 1, {{0, 0}, {2, 0}});
    w.map.SetMoveCostByIndex(0, 0, 7);
    w.map.SetMoveCostByIndex(1, 0, 7);
    w.map.SetMoveCostByIndex(0, 1, 9);
    w.map.SetMoveCostByIndex(1, 1, 7);
    w.map.Update();
    EXPECT_EQ(w.map.GetOwnerIndexAt(0), 0);
    EXPECT_EQ(w.map.GetOwnerIndexAt(1), 1);
    EXPECT_EQ(w.map.GetOwnerIndexAt(2), 0); // no city reaches it
    EXPECT_EQ(w.map.GetCityAt(CPt2i(1, 0)), w.cities.GetAt(2));
    EXPECT_EQ(w.map.GetCityAt(CPt2i(1, 0), true), nullptr);
}

TEST(WrldInfluenceMap, NoCitiesOwnNothing)
{
    SWorld w(3, 2, {});
    w.map.Update();
    EXPECT_EQ(w.map.GetOwnerIndexAt(4), -1);
    EXPECT_EQ(w.map.GetCityAt(CPt2i(1, 1)), nullptr);
}

// The owner grid is kept from one Update to the next while no cost changed; every way a cost table
// changes makes the next Update find the owners again, as a map that recomputes every time does.
TEST(WrldInfluenceMap, KeptOwnersFollowEveryChangeOfTheCosts)
{
    SWorld kept(5, 3, {{0, 0}, {4, 2}, {2, 1}});
    SWorld literal(5, 3, {{0, 0}, {4, 2}, {2, 1}});
    literal.map.SetOwnerMode(CWrldInfluenceMap::MODE_OFF);
    kept.map.SetOwnerMode(CWrldInfluenceMap::MODE_CHECK);
    CPathFinder finder(500);
    struct
    {
        const char* what;
        std::function<void(SWorld&)> change;
    } steps[] = {
        {"nothing changed", [](SWorld&) {}},
        {"one cost set", [](SWorld& w) { w.map.SetMoveCostByIndex(2, 7, 0); }},
        {"one cost set by cell", [](SWorld& w) { w.map.SetMoveCost(11, CPt2i(0, 0), 0); }},
        {"a city's costs computed", [&finder](SWorld& w) { w.map.ComputeCityCosts(0, finder, nullptr); }},
        {"another city's costs computed", [&finder](SWorld& w) { w.map.ComputeCityCosts(2, finder, nullptr); }},
        {"a cost table read", [](SWorld& w) {
             rt::ByteBuilder b;
             b.I32(CWrldInfluenceMap::COST_TABLE_VERSION);
             for (int c = 0; c < w.map.GetCellCount(); ++c)
                 b.U16(static_cast<uint16_t>(c % 4));
             ASSERT_TRUE(rt::ReadWith(b.Get(), [&w](CMyFile& f) { return w.map.ReadCostTable(f, 1); }));
         }},
        {"set up again", [](SWorld& w) { w.map.Init(w.grid, w.nations, w.cities); }},
    };
    for (const auto& step : steps)
    {
        for (SWorld* w : {&kept, &literal})
        {
            step.change(*w);
            w->map.Update();
        }
        for (int c = 0; c < kept.map.GetCellCount(); ++c)
            ASSERT_EQ(kept.map.GetOwnerIndexAt(c), literal.map.GetOwnerIndexAt(c)) << step.what << ", cell " << c;
        // Updated again without a change: the kept grid is compared with a recomputed one.
        kept.map.Update();
    }
    EXPECT_GT(kept.map.GetOwnerChecks(), 0u);
    EXPECT_EQ(kept.map.GetOwnerMismatches(), 0u);
}

TEST(WrldInfluenceMap, GetCityAtClampsIntoTheGrid)
{
    SWorld w(5, 4, {{0, 0}, {4, 0}});
    // City 1 owns only cell (0, 3), the bottom-left cell.
    w.map.SetMoveCostByIndex(1, 3 * 5 + 0, 1);
    w.map.Update();
    EXPECT_EQ(w.map.GetCityAt(CPt2i(-5, 9999)), w.cities.GetAt(2));
    EXPECT_EQ(w.map.GetCityAt(CPt2i(9999, -5)), w.cities.GetAt(1));
}

TEST(WrldInfluenceMap, UnknownCitiesAndCellsOffTheGridAreUnreachable)
{
    SWorld w(4, 3, {{0, 0}});
    w.map.SetMoveCost(10, CPt2i(1, 1), 42);
    EXPECT_EQ(w.map.GetMoveCost(10, CPt2i(1, 1)), 42);
    EXPECT_EQ(w.map.GetMoveCost(99, CPt2i(1, 1)), CWrldInfluenceMap::NO_COST);
    for (const CPt2i cell : {CPt2i(-1, 0), CPt2i(4, 0), CPt2i(0, 3), CPt2i(0, -1)})
        EXPECT_EQ(w.map.GetMoveCost(10, cell), CWrldInfluenceMap::NO_COST);
    EXPECT_EQ(w.map.GetMoveCostByIndex(1, 0), CWrldInfluenceMap::NO_COST);
    EXPECT_EQ(w.map.GetMoveCostByIndex(0, 12), CWrldInfluenceMap::NO_COST);
    w.map.SetMoveCost(10, CPt2i(9, 9), 1); // ignored
    EXPECT_EQ(w.map.GetCityIndex(99), -1);
}

TEST(WrldInfluenceMap, CityCreatedAfterInitHasNoIndex)
{
    SWorld w(4, 3, {{0, 0}});
    auto* late = new CCastle;
    late->SetId(55);
    w.cities.Add(late);
    EXPECT_EQ(w.map.GetCityIndex(55), -1);
}

// A city id's map index is the first city of the list under that id, whatever the ids: 0, gaps, an id
// shared by two cities, negative ids, the largest 32-bit id, and a stray large id beside small ones.
// Every id from -3 to past the largest small one (and the large ones) is asked of each look-up.
TEST(WrldInfluenceMap, CityIndexOfEveryIdIsTheFirstCityWithIt)
{
    const std::vector<std::vector<int32_t>> idSets = {
        {0, 1, 2, 3},
        {7, 3, 3, 12, 0},
        {-1, 5, -7, 5, 40},
        {2, 1000000, 4, INT32_MAX, 9},
        {INT32_MIN, 6, 6, 6},
    };
    for (const std::vector<int32_t>& ids : idSets)
    {
        SWorld w(4, 3, {});
        for (const int32_t id : ids)
        {
            auto* c = new CCastle;
            c->SetId(id);
            w.cities.Add(c);
        }
        w.map.Init(w.grid, w.nations, w.cities);
        const auto first = [&](int32_t id) {
            int i = 0;
            for (const CCastle* c : w.cities)
            {
                if (c->GetId() == id)
                    return i;
                ++i;
            }
            return -1;
        };
        std::vector<int32_t> asked = {INT32_MIN, INT32_MAX, 1000000, 999999, 1000001};
        for (int32_t id = -8; id <= 60; ++id)
            asked.push_back(id);
        for (const int32_t id : asked)
        {
            const int expected = first(id);
            EXPECT_EQ(w.map.FindCityIndex(id), expected) << "id " << id;
            EXPECT_EQ(w.map.GetCityIndex(id), expected) << "id " << id;
            // A cost set under the id lands in that city's table; an id without a city sets nothing.
            w.map.SetMoveCost(id, CPt2i(1, 2), 77);
            EXPECT_EQ(w.map.GetMoveCost(id, CPt2i(1, 2)), expected < 0 ? CWrldInfluenceMap::NO_COST : 77) << "id " << id;
            if (expected >= 0)
            {
                EXPECT_EQ(w.map.GetMoveCostByIndex(expected, 2 * 4 + 1), 77) << "id " << id;
            }
        }
        w.map.Reset();
        for (const int32_t id : ids)
            EXPECT_EQ(w.map.FindCityIndex(id), -1) << "id " << id << " after the reset";
    }
}

TEST(WrldInfluenceMap, PathsOnlyForJNotBelowI)
{
    SWorld w(6, 4, {{0, 0}, {2, 0}, {5, 3}, {1, 3}});
    CPt2iList pts;
    pts.PushBack(CPt2i(7, 7));
    pts.PushBack(CPt2i(22, 7));
    pts.PushBack(CPt2i(37, 22));
    w.map.SetPath(3, 1, pts);
    EXPECT_TRUE(w.map.GetPath(1, 3).empty());
    EXPECT_TRUE(w.map.GetPath(3, 1).empty());
    w.map.SetPath(1, 3, pts);
    EXPECT_EQ(w.map.GetPath(1, 3), (std::vector<int32_t>{0, 1, 8}));
    w.map.SetPath(1, 3, CPt2iList());
    EXPECT_TRUE(w.map.GetPath(1, 3).empty());
}

TEST(WrldInfluenceMap, TerrainAndWater)
{
    SWorld w(4, 3, {});
    w.map.SetTerrainAt(CPt2i(1, 1), 57);
    w.map.SetTerrainAt(CPt2i(2, 1), 60);
    EXPECT_TRUE(w.map.IsWaterAt(CPt2i(1, 1)));
    EXPECT_FALSE(w.map.IsWaterAt(CPt2i(2, 1)));
    EXPECT_EQ(w.map.GetTerrainAt(CPt2i(-1, 1)), 0);
    EXPECT_TRUE(CWrldInfluenceMap::IsTerrainCodeInRange(42));
    EXPECT_TRUE(CWrldInfluenceMap::IsTerrainCodeInRange(53));
    EXPECT_FALSE(CWrldInfluenceMap::IsTerrainCodeInRange(54));
}

// ---- records ------------------------------------------------------------------------------------

TEST(WrldInfluenceMapRecords, CostTableRoundTripsAndReadsVersion1)
{
    SWorld w(3, 2, {{0, 0}, {2, 1}});
    for (int c = 0; c < 6; ++c)
        w.map.SetMoveCostByIndex(0, c, static_cast<uint16_t>(c * 1000 + 7));
    const rt::Bytes bytes = CostTableBytes(w.map, 0);
    EXPECT_EQ(bytes, rt::ByteBuilder().I32(2).U16(7).U16(1007).U16(2007).U16(3007).U16(4007).U16(5007).Get());
    ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return w.map.ReadCostTable(f, 1); }));
    EXPECT_EQ(w.map.GetMoveCostByIndex(1, 5), 5007);

    // Version 1: floats rounded half up and saturated into 0..65,535.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const rt::Bytes v1 = rt::ByteBuilder().I32(1).F32(12.5f).F32(12.49f).F32(70000.0f).F32(nan).F32(-3.0f).F32(65534.6f).Get();
    ASSERT_TRUE(rt::ReadWith(v1, [&](CMyFile& f) { return w.map.ReadCostTable(f, 1); }));
    const uint16_t expected[] = {13, 12, 65535, 65535, 0, 65535};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(w.map.GetMoveCostByIndex(1, c), expected[c]) << c;
}

TEST(WrldInfluenceMapRecords, BadCostTablesFailAndLeaveTheTable)
{
    SWorld w(3, 2, {{0, 0}});
    w.map.SetMoveCostByIndex(0, 2, 5);
    const rt::Bytes good = CostTableBytes(w.map, 0);
    rt::ExpectEveryTruncationFailsWith(good, [&](CMyFile& f) { return w.map.ReadCostTable(f, 0); });
    w.map.SetMoveCostByIndex(0, 2, 9);
    EXPECT_FALSE(rt::ReadWith(rt::ByteBuilder().I32(3).U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).Get(),
                              [&](CMyFile& f) { return w.map.ReadCostTable(f, 0); }));
    EXPECT_FALSE(rt::ReadWith(good, [&](CMyFile& f) { return w.map.ReadCostTable(f, 4); }));
    EXPECT_EQ(w.map.GetMoveCostByIndex(0, 2), 9);
}

TEST(WrldInfluenceMapRecords, PathRecordsOfEveryVersion)
{
    SWorld w(6, 4, {{0, 0}, {2, 0}, {5, 3}});
    CPt2iList pts;
    pts.PushBack(CPt2i(22, 7));
    pts.PushBack(CPt2i(37, 7));
    w.map.SetPath(1, 2, pts);
    const rt::Bytes v3 = rt::WriteWith([&](CMyFile& f) { return w.map.WritePaths(f, 1); });
    EXPECT_EQ(v3, rt::ByteBuilder().I32s({3, 0, 2, 1, 2}).Get());

    SWorld r(6, 4, {{0, 0}, {2, 0}, {5, 3}});
    ASSERT_TRUE(rt::ReadWith(v3, [&](CMyFile& f) { return r.map.ReadPaths(f, 1); }));
    EXPECT_EQ(r.map.GetPath(1, 2), (std::vector<int32_t>{1, 2}));
    rt::ExpectEveryTruncationFailsWith(v3, [&](CMyFile& f) { return r.map.ReadPaths(f, 1); });

    // Version 2 lists every j from 0; rows below i are passed over at two bytes an entry.
    const rt::Bytes v2 = rt::ByteBuilder().I32s({2, 3}).U16(9).U16(9).U16(9).I32s({1, 7, 2, 3, 4}).Get();
    ASSERT_TRUE(rt::ReadWith(v2, [&](CMyFile& f) { return r.map.ReadPaths(f, 1); }));
    EXPECT_EQ(r.map.GetPath(1, 1), (std::vector<int32_t>{7}));
    EXPECT_EQ(r.map.GetPath(1, 2), (std::vector<int32_t>{3, 4}));

    // Version 1: point lists of world points for every j from 0.
    rt::ByteBuilder v1;
    v1.I32(1);
    v1.I32s({1, 0, 0, 1, 7, 7});              // j = 0, dropped
    v1.I32s({1, 0, 0, 1, 82, 52});            // j = 1: cell (5, 3)
    v1.I32s({1, 0, 0, 2, 7, 7, 22, 22});      // j = 2: cells (0, 0) and (1, 1)
    ASSERT_TRUE(rt::ReadWith(v1.Get(), [&](CMyFile& f) { return r.map.ReadPaths(f, 1); }));
    EXPECT_EQ(r.map.GetPath(1, 1), (std::vector<int32_t>{23}));
    EXPECT_EQ(r.map.GetPath(1, 2), (std::vector<int32_t>{0, 7}));

    EXPECT_FALSE(rt::ReadWith(rt::ByteBuilder().I32(4).Get(), [&](CMyFile& f) { return r.map.ReadPaths(f, 1); }));
    // A path longer than the grid has cells.
    EXPECT_FALSE(rt::ReadWith(rt::ByteBuilder().I32s({3, 25}).Get(), [&](CMyFile& f) { return r.map.ReadPaths(f, 2); }));
}

TEST(WrldInfluenceMapRecords, CombinedFileRoundTripsAndReadsVersion3)
{
    SWorld w(4, 3, {{0, 0}, {3, 2}});
    CPathFinder finder(500);
    w.map.ComputeCityCosts(0, finder, nullptr);
    w.map.ComputeCityCosts(1, finder, nullptr);
    const rt::Bytes bytes = rt::WriteToBytes(w.map);
    EXPECT_EQ(bytes.size(), 8u + 2 * (4 + 24) + (4 + 8 + 4 + 4 * static_cast<size_t>(w.map.GetPath(0, 1).size())) +
                                (4 + 8));
    SWorld r(4, 3, {{0, 0}, {3, 2}});
    ASSERT_TRUE(rt::ReadFromBytes(r.map, bytes));
    EXPECT_EQ(rt::WriteToBytes(r.map), bytes);
    EXPECT_EQ(r.map.GetPath(0, 1), w.map.GetPath(0, 1));
    rt::ExpectEveryTruncationFailsWith(bytes, [&](CMyFile& f) { return r.map.Read(f); });

    rt::ByteBuilder v3;
    v3.I32s({3, 2}).Raw(CostTableBytes(w.map, 0)).Raw(CostTableBytes(w.map, 1));
    SWorld r3(4, 3, {{0, 0}, {3, 2}});
    ASSERT_TRUE(rt::ReadFromBytes(r3.map, v3.Get()));
    EXPECT_EQ(r3.map.GetMoveCostByIndex(1, 0), w.map.GetMoveCostByIndex(1, 0));
    EXPECT_TRUE(r3.map.GetPath(0, 1).empty());
}

// A file for more cities than the campaign would write past the cost tables; one for fewer would
// leave cities without costs. Both are refused and the map keeps what it held.
TEST(WrldInfluenceMapRecords, CombinedFileWithAnotherCityCountIsRefused)
{
    SWorld three(4, 3, {{0, 0}, {3, 2}, {1, 1}});
    SWorld one(4, 3, {{0, 0}});
    SWorld two(4, 3, {{0, 0}, {3, 2}});
    two.map.SetMoveCostByIndex(1, 5, 77);
    for (CWrldInfluenceMap* pFrom : {&three.map, &one.map})
    {
        const rt::Bytes bytes = rt::WriteToBytes(*pFrom);
        EXPECT_FALSE(rt::ReadFromBytes(two.map, bytes));
        EXPECT_EQ(two.map.GetMoveCostByIndex(1, 5), 77);
    }
    EXPECT_FALSE(rt::ReadFromBytes(two.map, rt::ByteBuilder().I32s({5, 2}).Get()));
}

// ---- computing -----------------------------------------------------------------------------------

// Each city's table holds the cost flood's costs (the documented flood's, truncated); the
// trade path from i to j walks from city i's cell to city j's cell through neighbouring cells.
TEST(WrldInfluenceMapCompute, CostsAreTheDocumentedFloodsOnRandomGrids)
{
    std::mt19937 rng(23u);
    CPathFinder finder(500);
    for (int round = 0; round < 12; ++round)
    {
        const int cols = 8 + static_cast<int>(rng() % 30);
        const int rows = 6 + static_cast<int>(rng() % 20);
        std::vector<CPt2i> cells;
        while (cells.size() < 3)
        {
            const CPt2i c(static_cast<int>(rng() % cols), static_cast<int>(rng() % rows));
            if (std::find(cells.begin(), cells.end(), c) == cells.end())
                cells.push_back(c);
        }
        SWorld w(cols, rows, cells);
        for (int x = 0; x < cols; ++x)
            for (int y = 0; y < rows; ++y)
            {
                const uint32_t r = rng() % 100;
                w.grid.SetCell(CPt2i(x, y), static_cast<uint8_t>(r < 15 ? 255 : 1 + r % 9));
            }
        for (const CPt2i& c : cells)
            w.grid.SetCell(c, 2);
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << " city " << i);
            w.map.ComputeCityCosts(i, finder, nullptr);
            const auto ref = pathref::Flood(w.grid, cells[static_cast<size_t>(i)], CWrldInfluenceMap::FLOOD_BOUND);
            for (const auto& [index, e] : ref)
                ASSERT_EQ(w.map.GetMoveCostByIndex(i, index), static_cast<uint16_t>(e.cost));
            for (int j = i; j < 3; ++j)
            {
                const std::vector<int32_t>& path = w.map.GetPath(i, j);
                if (!ref.count(cells[static_cast<size_t>(j)].y * cols + cells[static_cast<size_t>(j)].x))
                    continue;
                ASSERT_FALSE(path.empty());
                EXPECT_EQ(path.front(), cells[static_cast<size_t>(i)].y * cols + cells[static_cast<size_t>(i)].x);
                EXPECT_EQ(path.back(), cells[static_cast<size_t>(j)].y * cols + cells[static_cast<size_t>(j)].x);
                for (size_t k = 1; k < path.size(); ++k)
                {
                    EXPECT_LE(std::abs(path[k] % cols - path[k - 1] % cols), 1);
                    EXPECT_LE(std::abs(path[k] / cols - path[k - 1] / cols), 1);
                }
            }
        }
    }
}

// A row of dear cells (a step costs 250): the cells beyond the sixteenth cost more than 4,095, and
// those beyond the 262nd more than a table entry holds. Each gets its own cost, the last ones the
// table's largest, and the trade path to the far city walks the whole row; nothing is logged.
TEST(WrldInfluenceMapCompute, FarCellsKeepCostsAbove4095)
{
    SWorld w(300, 1, {{0, 0}, {20, 0}, {299, 0}});
    for (int x = 0; x < 300; ++x)
        w.grid.SetCell(CPt2i(x, 0), 250);
    CPathFinder finder(500);
    rt::CapturedLog log;
    w.map.ComputeCityCosts(0, finder, nullptr);
    const std::string text = log.Text();
    EXPECT_EQ(text.find("Overflow"), std::string::npos) << text;
    struct SCell
    {
        int x;
        uint16_t nCost;
    };
    for (const SCell& c : {SCell{1, 250}, SCell{16, 4000}, SCell{17, 4250}, SCell{20, 5000}, SCell{262, 65500},
                           SCell{263, 65535}, SCell{299, 65535}})
        EXPECT_EQ(w.map.GetMoveCostByIndex(0, c.x), c.nCost) << c.x;
    std::vector<int32_t> row(21);
    for (int x = 0; x <= 20; ++x)
        row[static_cast<size_t>(x)] = x;
    EXPECT_EQ(w.map.GetPath(0, 1), row);
    EXPECT_EQ(w.map.GetPath(0, 2).size(), 300u);
    // Owners follow the true costs: the middle city takes the cells nearer to it than to city 0.
    w.map.ComputeCityCosts(1, finder, nullptr);
    w.map.Update();
    EXPECT_EQ(w.map.GetOwnerIndexAt(10), 0);
    EXPECT_EQ(w.map.GetOwnerIndexAt(11), 1);
    EXPECT_EQ(w.map.GetOwnerIndexAt(40), 1);
}

// All the cities at once give, table for table and path for path, what one flood per city gives: on
// open grids of one value (where one shared flood serves every city) of both cost modes and random
// sizes, with cities on the edges and corners, two on one cell, and cities off the grid; and on grids
// that do not qualify (a wall, two values, free steps, too few cities), where each city floods.
TEST(WrldInfluenceMapCompute, AllCitiesAtOnceAreEachCitysFlood)
{
    std::mt19937 rng(3121u);
    CPathFinder each(500);
    CPathFinder all(500);
    int nShared = 0;
    for (int round = 0; round < 160; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const int cols = 1 + static_cast<int>(rng() % 40);
        const int rows = 1 + static_cast<int>(rng() % 25);
        const int kind = round % 8; // 0..4 open and uniform; 5 a wall; 6 two values; 7 free steps
        std::vector<CPt2i> cells;
        const int nCities = round % 16 == 3 ? 3 : 4 + static_cast<int>(rng() % 6);
        for (int k = 0; k < nCities; ++k)
        {
            switch (rng() % 4)
            {
            case 0: // a corner
                cells.emplace_back(rng() % 2 ? cols - 1 : 0, rng() % 2 ? rows - 1 : 0);
                break;
            case 1: // the cell of an earlier city, or off the grid
                cells.push_back(!cells.empty() && rng() % 2 ? cells.front() : CPt2i(cols + 2, static_cast<int>(rng() % rows)));
                break;
            default:
                cells.emplace_back(static_cast<int>(rng() % cols), static_cast<int>(rng() % rows));
            }
        }
        const auto a = std::make_unique<SWorld>(cols, rows, cells);
        const auto b = std::make_unique<SWorld>(cols, rows, cells);
        const int mode = rng() % 2 ? 1 : 2;
        const uint8_t value = static_cast<uint8_t>(1 + rng() % 251);
        for (SWorld* w : {a.get(), b.get()})
        {
            w->grid.Init(cols * 15, rows * 15, 15, 15, mode, true, 16, "");
            w->grid.FillCells(kind == 7 ? 0 : value);
            if (kind == 5 && cols * rows > 1)
                w->grid.SetCell(CPt2i(cols / 2, rows / 2), 255);
            if (kind == 6 && cols * rows > 1)
                w->grid.SetCell(CPt2i(cols - 1, rows - 1), static_cast<uint8_t>(value == 1 ? 2 : value - 1));
            w->map.Init(w->grid, w->nations, w->cities);
        }
        const bool bOpen = kind < 5 || ((kind == 5 || kind == 6) && cols * rows == 1) || (kind == 7 && mode == 1);
        EXPECT_EQ(CWrldInfluenceMap::IsOpenUniformGrid(a->grid), bOpen);
        nShared += bOpen && nCities >= CWrldInfluenceMap::SHARED_FLOOD_MIN_CITIES ? 1 : 0;
        CUIntMap partners;
        CWrldInfluenceMap::BuildOccupiedSpaceWaypoints(a->grid, partners);
        for (int i = 0; i < nCities; ++i)
            a->map.ComputeCityCosts(i, each, &partners);
        b->map.ComputeAllCityCosts(all, &partners);
        for (int i = 0; i < nCities; ++i)
        {
            SCOPED_TRACE(testing::Message() << "city " << i);
            ASSERT_EQ(CostTableBytes(a->map, i), CostTableBytes(b->map, i));
            for (int j = i; j < nCities; ++j)
                ASSERT_EQ(a->map.GetPath(i, j), b->map.GetPath(i, j)) << "to " << j;
        }
    }
    EXPECT_GT(nShared, 60);
}

// The generated campaigns' grid (576 x 167 cells of 253, cost mode 2): the shared flood gives each
// city's tables, cities in the corners and the middle.
TEST(WrldInfluenceMapCompute, AllCitiesAtOnceOnTheWorldsDefaultGrid)
{
    const std::vector<CPt2i> cells = {{0, 0}, {575, 166}, {575, 0}, {0, 166}, {288, 83}, {17, 150}};
    auto a = std::make_unique<SWorld>(576, 167, cells);
    auto b = std::make_unique<SWorld>(576, 167, cells);
    for (SWorld* w : {a.get(), b.get()})
    {
        w->grid.FillCells(CPathMapInformation::CELL_DEFAULT);
        w->map.Init(w->grid, w->nations, w->cities);
    }
    ASSERT_TRUE(CWrldInfluenceMap::IsOpenUniformGrid(a->grid));
    CPathFinder finder(500);
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
        a->map.ComputeCityCosts(i, finder, nullptr);
    b->map.ComputeAllCityCosts(finder, nullptr);
    EXPECT_EQ(rt::WriteToBytes(a->map), rt::WriteToBytes(b->map));
    EXPECT_EQ(b->map.GetMoveCostByIndex(0, 100), 100 * 253);
    EXPECT_EQ(b->map.GetMoveCostByIndex(1, 0), CWrldInfluenceMap::NO_COST);
}

TEST(WrldInfluenceMapCompute, UnreachedCellsTakeTheirPartnersCostOrTheDistance)
{
    SWorld w(6, 1, {{0, 0}});
    w.grid.SetCell(CPt2i(2, 0), 255); // a wall: cells 3 to 5 are not reached
    w.grid.SetCell(CPt2i(3, 0), 255);
    CUIntMap partners;
    CWrldInfluenceMap::BuildOccupiedSpaceWaypoints(w.grid, partners);
    int32_t partner = -1;
    ASSERT_TRUE(partners.Find(2, partner));
    EXPECT_EQ(partner, 1); // ring order at radius 1: (3, 0) is a wall, then (1, 0)
    ASSERT_TRUE(partners.Find(3, partner));
    EXPECT_EQ(partner, 4);
    CPathFinder finder(500);
    w.map.ComputeCityCosts(0, finder, &partners);
    EXPECT_EQ(w.map.GetMoveCostByIndex(0, 0), 0);
    EXPECT_EQ(w.map.GetMoveCostByIndex(0, 1), 2);
    EXPECT_EQ(w.map.GetMoveCostByIndex(0, 2), 2);  // the wall takes its partner's cost
    EXPECT_EQ(w.map.GetMoveCostByIndex(0, 4), 60); // straight-line estimate in world units
    EXPECT_EQ(w.map.GetMoveCostByIndex(0, 5), 75);
    EXPECT_EQ(w.map.GetPath(0, 0), std::vector<int32_t>{0});
}

TEST(WrldInfluenceMap, CostImageIsWritten)
{
    SWorld w(4, 3, {{1, 1}});
    CPathFinder finder(500);
    w.map.ComputeCityCosts(0, finder, nullptr);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vellgard-cost-" + std::to_string(::getpid()) + ".bmp");
    EXPECT_TRUE(w.map.SaveCostImage(file.string().c_str(), 0, 1500));
    EXPECT_GT(std::filesystem::file_size(file), 36u);
    std::filesystem::remove(file);
    EXPECT_FALSE(w.map.SaveCostImage(file.string().c_str(), 3, 1500));
    EXPECT_FALSE(w.map.SaveCostImage(file.string().c_str(), 0, 0));
}

TEST(MapSites, DefaultsAndFindTheFirstWithAnId)
{
    CMapSite site;
    EXPECT_EQ(site.m_nId, -1);
    EXPECT_EQ(site.m_nCityId, -1);
    EXPECT_EQ(site.m_nValue, 0);
    EXPECT_EQ(site.m_Position, CPt2i(-1000, -1000));
    EXPECT_EQ(site.m_nKind, -1);
    CMapSiteList list;
    for (int32_t id : {4, 7, 4})
    {
        auto p = std::make_unique<CMapSite>();
        p->m_nId = id;
        p->m_nValue = list.GetCount();
        list.Add(std::move(p));
    }
    ASSERT_NE(list.FindMapSite(4), nullptr);
    EXPECT_EQ(list.FindMapSite(4)->m_nValue, 0);
    EXPECT_EQ(list.FindMapSite(9), nullptr);
}

// A generated campaign played with the influence map's step (owners updated every turn) twice: once
// recomputing the owners every time, once keeping them and comparing each kept grid with a recomputed
// one: the same turns, draws and bytes.
TEST(WrldInfluenceMapCompute, KeptOwnersPlayAGeneratedCampaignAsRecomputedOnes)
{
    CCampaignRunner literal, kept;
    std::string error;
    ASSERT_TRUE(literal.Generate(30, 5, 2026, error)) << error;
    ASSERT_TRUE(kept.Generate(30, 5, 2026, error)) << error;
    literal.GetCampaign()->GetInfluenceMap().SetOwnerMode(CWrldInfluenceMap::MODE_OFF);
    kept.GetCampaign()->GetInfluenceMap().SetOwnerMode(CWrldInfluenceMap::MODE_CHECK);
    for (CCampaignRunner* r : {&literal, &kept})
    {
        r->SetObserverMode();
        r->SetStepsPerTurn(3);
        r->SetHashEachTurn(true);
        r->SetWorldStepsWithoutMovement(true);
    }
    for (int t = 1; t <= 6; ++t)
    {
        SCampaignTurnReport a, b;
        ASSERT_TRUE(literal.RunTurn(a, error)) << "turn " << t << ": " << error;
        ASSERT_TRUE(kept.RunTurn(b, error)) << "turn " << t << ": " << error;
        ASSERT_EQ(a.ToString(), b.ToString()) << "turn " << t;
    }
    const CWrldInfluenceMap& map = kept.GetCampaign()->GetInfluenceMap();
    EXPECT_GE(map.GetOwnerChecks(), 6u);
    EXPECT_EQ(map.GetOwnerMismatches(), 0u);
}
