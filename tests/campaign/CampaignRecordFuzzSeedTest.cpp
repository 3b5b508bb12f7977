// The seeds of the fuzz targets fuzz/campaign_record_fuzz.cpp, fuzz/move_cost_fuzz.cpp and
// fuzz/world_grid_costs_fuzz.cpp are written by the records' own writers. This test rebuilds every seed
// and compares it with the committed file (run it with VELLGARD_WRITE_FUZZ_SEEDS=1 to rewrite them
// after a format change), then runs the targets over the seeds and over a few hundred damaged copies of them (flipped bytes, cuts).
#include "base/PathFinder.h"
#include "base/wlib_math.h"
#include "base/PathMapInformation.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/HistoryList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "support/FuzzSeeds.h"

#define LLVMFuzzerTestOneInput CampaignRecordFuzzTarget
#include "../../fuzz/campaign_record_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput MoveCostFuzzTarget
#include "../../fuzz/move_cost_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput WorldGridCostsFuzzTarget
#include "../../fuzz/world_grid_costs_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace
{

// A campaign of one city, one nation and its ruler and general.
rt::Bytes SmallCampaign(bool bWithHints)
{
    CCampaignData c(2);
    c.GetDate() = CDate(-120, 3);
    auto* city = new CCastle;
    city->SetId(1);
    city->SetName("Capua");
    city->GetResources().m_nPopulation = 4000;
    c.GetCastles().Add(city);
    CNation* n = c.NewNation(1);
    n->m_strName.Assign("Republic");
    n->m_nColour = 1;
    n->m_nCapitalId = 1;
    city->SetOwnerNation(n);
    n->GetOwnCities().Add(city, 1);
    for (int32_t job : {PERSON_JOB_RULER, PERSON_JOB_OFFICER})
    {
        CPerson* p = c.NewPerson();
        p->SetFullName(job == PERSON_JOB_RULER ? "Marcus" : "Lucius");
        p->SetJob(job);
        p->m_nNationId = 1;
        p->SetBaseCityId(1);
        p->SetBaseCityLink(city);
        p->m_nBirthYear = -160;
        p->m_nPhilosophyFlag = 8;
        if (job == PERSON_JOB_RULER)
            n->SetPostHolder(CNation::POST_RULER, p);
        else
            city->GetGeneralList().AddTail(p);
    }
    if (bWithHints)
        c.FillAdviceQueue();
    return rt::WriteToBytes(c);
}

// The selector byte (the city count) and every city's flooded tables on the grid: the combined cost record,
// or (bKept) the file a campaign's preparation keeps of it.
rt::Bytes CostSeed(const CPathMapInformation& grid, int cities, bool bKept)
{
    CCastleList castles;
    fuzzworld::MakeCities(grid, cities, castles);
    CNationList nations;
    CWrldInfluenceMap map;
    map.Init(grid, nations, castles);
    CPathFinder finder(500);
    for (int i = 0; i < cities; ++i)
        map.ComputeCityCosts(i, finder, nullptr);
    rt::Bytes file = rt::WriteToBytes(map);
    if (bKept)
    {
        CMyFile out;
        out.OpenMemoryWrite();
        EXPECT_TRUE(WORLDGRIDCOSTS_Write(out, WORLDGRIDCOSTS_KeyOf(grid, castles), map));
        file = out.TakeBytes();
    }
    rt::Bytes bytes(1 + file.size());
    bytes[0] = static_cast<uint8_t>(cities - 1);
    std::copy(file.begin(), file.end(), bytes.begin() + 1);
    castles.Clear(true);
    return bytes;
}

rt::Bytes MoveCosts(int cities)
{
    CPathMapInformation grid;
    grid.Init(6 * 15, 4 * 15, 15, 15, 2, true, 16, "");
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 4; ++y)
            grid.SetCell(CPt2i(x, y), x == 3 && y < 3 ? 255 : 2);
    return CostSeed(grid, cities, false);
}

// For the grid and cities of the world_grid_costs target.
rt::Bytes GridCosts(int cities)
{
    CPathMapInformation grid;
    fuzzworld::MakeGrid(grid);
    return CostSeed(grid, cities, true);
}

std::vector<rt::FuzzSeed> Seeds()
{
    return {
        {"campaign_record/small", SmallCampaign(true)},
        {"campaign_record/small_empty_hints", SmallCampaign(false)},
        {"move_cost/one_city", MoveCosts(1)},
        {"move_cost/three_cities", MoveCosts(3)},
        {"world_grid_costs/one_city", GridCosts(1)},
        {"world_grid_costs/three_cities", GridCosts(3)},
    };
}

} // namespace

TEST(CampaignRecordFuzzSeeds, AreTheWritersOutput)
{
    WLIB_SeedRandom(0, 11);
    rt::ExpectSeedFilesAreTheWritersOutput(rt::FuzzCorpusRoot(), Seeds());
}

// The targets abort on a broken promise; here they run over the seeds and damaged copies.
TEST(CampaignRecordFuzzSeeds, TargetsHoldOnSeedsAndDamagedCopies)
{
    WLIB_SeedRandom(0, 11);
    std::mt19937 rng(5u);
    for (const auto& [name, bytes] : Seeds())
    {
        SCOPED_TRACE(name);
        const bool bCampaign = name.rfind("campaign_record", 0) == 0;
        const bool bKept = name.rfind("world_grid_costs", 0) == 0;
        auto run = [&](const rt::Bytes& b) {
            return bCampaign ? CampaignRecordFuzzTarget(b.data(), b.size())
                   : bKept   ? WorldGridCostsFuzzTarget(b.data(), b.size())
                             : MoveCostFuzzTarget(b.data(), b.size());
        };
        rt::ExpectTargetHoldsOnDamagedCopies(bytes, rng, bCampaign ? 60 : 200, {0, 0}, run);
    }
}
