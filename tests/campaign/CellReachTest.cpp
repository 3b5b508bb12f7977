// The influence map's per-cell table of the cities within reach against the cities' own cost tables,
// and the reach index's answers read from it against the walk over every city.
#include "base/MyFile.h"
#include "base/PathMapInformation.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "support/CampaignCheckMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

constexpr uint16_t kBound = CWrldInfluenceMap::CELL_REACH_BOUND;

// Every cell's run against the cost tables: for each bound, the cities of the run within it are those
// whose table holds a cost within it there, in index order, with that cost.
void ExpectRunsMatchTables(const CWrldInfluenceMap& map, const std::string& what)
{
    ASSERT_TRUE(map.IsCellReachCurrent()) << what;
    const int nCities = map.GetCityCount();
    int64_t nPairs = 0;
    for (int c = 0; c < map.GetCellCount(); ++c)
    {
        const auto run = map.GetCellReach(c);
        nPairs += static_cast<int64_t>(run.size());
        for (const uint16_t nLimit : {uint16_t{0}, uint16_t{1}, uint16_t{37}, uint16_t(kBound - 1), kBound})
        {
            std::vector<std::pair<int, uint16_t>> fromTables, fromRun;
            for (int i = 0; i < nCities; ++i)
                if (const uint16_t nCost = map.GetMoveCostByIndex(i, c); nCost <= nLimit)
                    fromTables.emplace_back(i, nCost);
            for (const CWrldInfluenceMap::SCellCity& e : run)
                if (e.nCost <= nLimit)
                    fromRun.emplace_back(e.nCity, e.nCost);
            if (fromTables != fromRun)
            {
                ADD_FAILURE() << what << ": cell " << c << " bound " << nLimit << ": " << fromRun.size()
                              << " cities in the run, " << fromTables.size() << " in the tables";
                return;
            }
        }
    }
    EXPECT_GT(nPairs, 0) << what;
    EXPECT_FALSE(map.GetCellReach(-1).size() || map.GetCellReach(map.GetCellCount()).size()) << what;
}

// A cost for every city and cell spread over 0 .. 399 (about a quarter of the cities within the
// table's bound at a cell, the bound and its neighbours among them), from a fixed mix of the indices.
uint16_t MixedCost(int nCity, int nCell)
{
    uint32_t h = static_cast<uint32_t>(nCity) * 0x9E3779B1u ^ static_cast<uint32_t>(nCell) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<uint16_t>(h % 400u);
}

// Every city's table becomes MixedCost (the owners and what the index found follow the map's count).
void MixCosts(CWrldInfluenceMap& map)
{
    for (int i = 0; i < map.GetCityCount(); ++i)
        for (int c = 0; c < map.GetCellCount(); ++c)
            map.SetMoveCostByIndex(i, c, MixedCost(i, c));
}

// The campaign's cities (list order) whose move cost at the point is within the bound, by the walk.
std::vector<CCastle*> CitiesWithinByWalk(CCampaignData& c, const CPt2i& pt, int32_t nBound)
{
    std::vector<CCastle*> out;
    for (CCastle* pCity : c.GetCastles())
        if (pCity && pCity->GetMoveCost(pt) <= nBound)
            out.push_back(pCity);
    return out;
}

// Plays the runner's campaign for some turns; the index in check mode compared every answer it read
// from the table (at least one) with the walk and found no difference.
void PlayChecked(CCampaignRunner& runner, int nTurns, const std::string& what)
{
    const int64_t nChecksBefore = runner.GetCampaign()->GetCaches().GetChecks();
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    std::string error;
    for (int t = 1; t <= nTurns; ++t)
    {
        SCampaignTurnReport report;
        ASSERT_TRUE(runner.RunTurn(report, error)) << what << " turn " << t << ": " << error;
    }
    EXPECT_EQ(runner.GetCampaign()->GetCaches().GetMismatches(), 0) << what << ": " << runner.GetCampaign()->GetCaches().GetFirstMismatch();
    EXPECT_GT(runner.GetCampaign()->GetCaches().GetChecks(), nChecksBefore) << what;
}

} // namespace

// The table of a generated campaign's map, as the floods made it and with costs mixed so that most
// cells hold several cities within the bound, the bound itself and the costs just above it among them.
TEST(CellReach, EveryCellsRunHoldsTheCitiesWithinTheBoundInIndexOrder)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 12));
    CWrldInfluenceMap& map = runner.GetCampaign()->GetInfluenceMap();
    ASSERT_TRUE(map.PrepareCellReach());
    ExpectRunsMatchTables(map, "flooded");
    // Each city's own cell costs it nothing.
    for (int i = 0; i < map.GetCityCount(); ++i)
    {
        const int nCell = map.GetCellIndex(map.GetGrid()->WorldToCell(map.GetCity(i)->GetPosition()));
        const auto run = map.GetCellReach(nCell);
        EXPECT_TRUE(std::any_of(run.begin(), run.end(), [i](const auto& e) { return e.nCity == i && e.nCost == 0; }))
            << "city " << i;
    }
    MixCosts(map);
    EXPECT_FALSE(map.IsCellReachCurrent());
    ASSERT_TRUE(map.PrepareCellReach());
    ExpectRunsMatchTables(map, "mixed");
    const size_t nBytes = map.GetCellReachBytes();
    EXPECT_GT(nBytes, 0u);
    EXPECT_LT(nBytes, size_t{64} << 20);
}

// A cost set, a table read back and the map set up again are seen by the very next look-up; the table
// is not read while it is stale, and a map without cities or cells makes none.
TEST(CellReach, AChangedCostTableIsSeenAtOnce)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 12));
    CCampaignData& c = *runner.GetCampaign();
    CWrldInfluenceMap& map = c.GetInfluenceMap();
    ASSERT_TRUE(map.PrepareCellReach());
    const auto citiesAt = [&map](int cell) {
        std::vector<std::pair<int, uint16_t>> out;
        for (const CWrldInfluenceMap::SCellCity& e : map.GetCellReach(cell))
            out.emplace_back(e.nCity, e.nCost);
        return out;
    };
    // A cell no city reaches within the bound.
    int nCell = map.GetCellCount() / 2;
    while (!citiesAt(nCell).empty())
        ++nCell;
    // Costs at the bound, just above it and 0, for three cities.
    map.SetMoveCostByIndex(5, nCell, kBound);
    map.SetMoveCostByIndex(2, nCell, kBound + 1);
    map.SetMoveCostByIndex(9, nCell, 0);
    EXPECT_FALSE(map.IsCellReachCurrent());
    EXPECT_TRUE(citiesAt(nCell).empty()); // stale: nothing is read from it
    ASSERT_TRUE(map.PrepareCellReach());
    EXPECT_EQ(citiesAt(nCell), (std::vector<std::pair<int, uint16_t>>{{5, kBound}, {9, 0}}));
    // A cost set beyond the bound takes the city out; one set by id puts another in.
    map.SetMoveCostByIndex(5, nCell, kBound + 1);
    map.SetMoveCost(c.GetCastles().GetAt(1)->GetId(), map.GetGrid()->IndexToCell(nCell), 3);
    ASSERT_TRUE(map.PrepareCellReach());
    const int nFirst = map.FindCityIndex(c.GetCastles().GetAt(1)->GetId());
    ASSERT_EQ(nFirst, 0);
    EXPECT_EQ(citiesAt(nCell), (std::vector<std::pair<int, uint16_t>>{{nFirst, 3}, {9, 0}}));
    // A table written and read back over another city's.
    CMyFile file;
    file.OpenMemoryWrite();
    ASSERT_TRUE(map.WriteCostTable(file, 9));
    CMyFile in;
    in.OpenMemoryRead(file.GetMemoryBytes()->data(), static_cast<uint32_t>(file.GetMemoryBytes()->size()));
    ASSERT_TRUE(map.ReadCostTable(in, 4));
    ASSERT_TRUE(map.PrepareCellReach());
    EXPECT_EQ(citiesAt(nCell), (std::vector<std::pair<int, uint16_t>>{{nFirst, 3}, {4, 0}, {9, 0}}));
    ExpectRunsMatchTables(map, "after the changes");
    // Set up again: every cost unreachable, no city within reach anywhere.
    map.Init(*map.GetGrid(), c.GetNations(), c.GetCastles());
    ASSERT_TRUE(map.PrepareCellReach());
    EXPECT_TRUE(citiesAt(nCell).empty());
    map.Reset();
    EXPECT_FALSE(map.PrepareCellReach());
    EXPECT_TRUE(citiesAt(nCell).empty());
}

// The index's cities near a point and the cities' points within a bound, read from the table, against
// the walk: at every city's and army's position, at bounds from below 0 to beyond the table's, with
// costs mixed so that many cities are within reach, a city listed twice, two cities sharing an id, two
// that exchanged theirs and a city whose id the map does not hold.
TEST(CellReach, TheIndexAnswersFromTheTableAsTheWalkDoes)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 24));
    CCampaignData& c = *runner.GetCampaign();
    CWrldInfluenceMap& map = c.GetInfluenceMap();
    MixCosts(map);
    CArmyReachIndex& reach = c.GetArmyReach();
    const auto checkAll = [&](const std::string& what) {
        CArmyReachIndex::CScope scope(reach);
        std::vector<CPt2i> points;
        for (const CCastle* pCity : c.GetCastles())
            points.push_back(pCity->GetPosition());
        for (const CWorldArmy* pArmy : c.GetWorldArmies())
            points.push_back(pArmy->GetPosition());
        points.push_back(CPt2i{-5000, -5000}); // off the grid
        for (const int32_t nBound : {-1, 0, 15, 16, 600, 1200, 1792, 1800, 1807, 1808, 4000})
            for (const CPt2i& pt : points)
            {
                const std::vector<CCastle*>* pWithin = reach.GetCitiesWithin(pt, nBound);
                ASSERT_NE(pWithin, nullptr);
                EXPECT_EQ(*pWithin, CitiesWithinByWalk(c, pt, nBound)) << what << " bound " << nBound;
            }
        for (const CWorldArmy* pArmy : c.GetWorldArmies())
        {
            const auto* pNear = reach.GetCitiesNear(*pArmy);
            ASSERT_NE(pNear, nullptr);
            std::vector<std::pair<CCastle*, int32_t>> got, walked;
            for (const CArmyReachIndex::SCityAt& e : *pNear)
                got.emplace_back(e.pCity, e.nMoveCost);
            std::vector<CCastle*> seen;
            for (CCastle* pCity : c.GetCastles())
                if (std::find(seen.begin(), seen.end(), pCity) == seen.end())
                {
                    seen.push_back(pCity);
                    if (const int32_t nCost = pCity->GetMoveCost(pArmy->GetPosition()); nCost <= CArmyReachIndex::MAX_MOVE_COST)
                        walked.emplace_back(pCity, nCost);
                }
            EXPECT_EQ(got, walked) << what << " army " << pArmy->m_nId;
        }
        for (const CCastle* pCity : c.GetCastles())
            for (const int32_t nBound : {0, 600, 1200, 1807, 1808})
            {
                std::vector<CPt2i> walked;
                for (const CCastle* pOther : c.GetCastles())
                    if (pCity->GetMoveCost(pOther->GetPosition()) <= nBound)
                        walked.push_back(pOther->GetPosition());
                std::sort(walked.begin(), walked.end(),
                          [](const CPt2i& a, const CPt2i& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
                walked.erase(std::unique(walked.begin(), walked.end()), walked.end());
                const std::vector<CPt2i>* pPoints = reach.GetCityPointsWithin(*pCity, nBound);
                ASSERT_NE(pPoints, nullptr);
                EXPECT_EQ(*pPoints, walked) << what << " city " << pCity->GetId() << " bound " << nBound;
            }
        EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << what << ": " << c.GetCaches().GetFirstMismatch();
    };
    const int64_t nChecks = c.GetCaches().GetChecks();
    checkAll("mixed costs");
    EXPECT_GT(c.GetCaches().GetChecks(), nChecks);
    // The armies stand at other cities: their cities are found again.
    int n = 0;
    for (CWorldArmy* pArmy : c.GetWorldArmies())
        pArmy->SetPosition(c.GetCastles().GetAt(1 + n++ % c.GetCastles().GetCount())->GetPosition());
    checkAll("armies moved");
    // A city whose id the map does not hold (it costs 65,535 everywhere), two cities sharing an id (the
    // map reads the first one's table for both) and a city listed twice.
    c.GetCastles().GetAt(4)->SetId(9999);
    c.GetCastles().GetAt(8)->SetId(c.GetCastles().GetAt(3)->GetId());
    // Two cities exchange ids: each reads the other's table, so the map's order is not the list's.
    const int32_t nTenth = c.GetCastles().GetAt(10)->GetId();
    c.GetCastles().GetAt(10)->SetId(c.GetCastles().GetAt(11)->GetId());
    c.GetCastles().GetAt(11)->SetId(nTenth);
    CCastle* pTwice = c.GetCastles().GetAt(6);
    c.GetCastles().Add(pTwice);
    checkAll("ids and list changed");
    // The campaign's list owns its cities: listed once again before it ends.
    c.GetCastles().Remove(pTwice);
    c.GetCastles().Add(pTwice);
}

// Generated campaigns played with the kept look-ups in check mode, with their own costs and with costs
// mixed so that armies stand within reach of several cities: every army's cities read from the table
// are the walk's.
TEST(CellReach, GeneratedTurnsReadTheTableAsTheWalkFinds)
{
    {
        CCampaignRunner runner;
        ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 36));
        PlayChecked(runner, 6, "flooded costs");
    }
    {
        CCampaignRunner runner;
        ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 24));
        MixCosts(runner.GetCampaign()->GetInfluenceMap());
        PlayChecked(runner, 6, "mixed costs");
    }
}
