// The whole campaign turn headless: turns per second of the runner's full turn (computer step, each
// nation's month with its armies' orders and supplies, the month close of three monthly steps and the
// strict checks) in observer mode, on the sample campaign with the most persons and on a generated
// campaign of 120 cities and 20 nations; both with their geography (the influence map's costs).
//
// The sample game folder is made once by the generator of the build, or taken from
// VELLGARD_GAME_DIR when that names one.
#include "base/NearbyVertexTable.h"
#include "base/PathMapInformation.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include "BenchSampleCampaigns.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr int kTurnBenchSampleTurns = 120;
constexpr int kTurnBenchGeneratedTurns = 40;

// 20 nations of six cities each on a 12 x 10 grid of positions, a ruler in every capital, four
// officers in every city and an army of 800 light infantry at every capital; every odd nation is at
// war with the next one.
std::unique_ptr<CCampaignData> TurnBenchGenerate()
{
    WLIB_SeedRandom(0, 2026);
    auto c = std::make_unique<CCampaignData>(900);
    c->GetDate() = CDate(-280, 0);
    // The world's land grid, as every campaign read from a file gets it, so that the runner's Adopt
    // gives the campaign its geography (CCampaignData::PrepareWorld, untimed).
    c->GetLandPathMap().Init(8640, 2505, 15, 15, 2, true, 16, "");
    c->GetLandPathMap().GetNearbyVertexTable().Init(c->GetLandPathMap());
    std::vector<CNation*> nations;
    for (int32_t n = 1; n <= 20; ++n)
    {
        CNation* nation = c->NewNation(n);
        nation->m_nColour = n % 18;
        nations.push_back(nation);
        for (int k = 0; k < 6; ++k)
        {
            const int32_t id = (n - 1) * 6 + k + 1;
            auto* city = new CCastle();
            city->SetId(id);
            city->SetCampaign(c.get());
            c->GetCastles().Add(city);
            city->SetOwnerNation(nation);
            nation->GetOwnCities().Add(city);
            if (k == 0)
                nation->m_nCapitalId = id;
            city->m_Position = CPt2i(300 + ((id - 1) % 12) * 650, 150 + ((id - 1) / 12) * 230);
            city->m_nCivilization = 1 + n % 8;
            CCastleResource& r = city->GetResources();
            r.m_nPopulation = 40000 + 7000 * k;
            r.m_nTreasury = 6000;
            r.m_nSupplies = 3000;
            r.SetReserveCount(0, 900);
            r.SetReserveCount(1, 300);
            city->m_aBuildings[CCastle::SLOT_BARRACKS].m_nLevel = 100;
            city->m_aBuildings[CCastle::SLOT_MARKET].m_nLevel = 100;
            auto add = [&](int32_t nJob, int32_t nAge) {
                CPerson* p = c->NewPerson();
                p->m_nBirthYear = c->GetDate().GetYear() - nAge;
                p->m_nJob = nJob;
                p->m_nMale = 1;
                p->m_nLoyalty = 70;
                p->m_nSatisfaction = 60;
                p->m_nLeadership = 55;
                p->m_nCombatSkill = 50;
                p->m_nPoliticalSkill = 50;
                p->m_nTemperament = 50;
                p->m_nResolve = 50;
                p->m_JoinDate = CDate(c->GetDate().GetYear() - 2, 0);
                city->RegisterPerson(p);
                return p;
            };
            if (k == 0)
                nation->SetRuler(add(PERSON_JOB_RULER, 40), false);
            for (int i = 0; i < 4; ++i)
                add(PERSON_JOB_OFFICER, 24 + 7 * i);
            if (k == 0)
            {
                CWorldArmy* army = c->NewWorldArmy();
                army->SetHomeCity(city);
                city->m_BasedArmies.push_back(army);
                army->SetPosition(city->GetPosition());
                army->m_nSupplies = 200;
                CPerson* g = add(PERSON_JOB_OFFICER, 35);
                g->m_nUnitType = 0;
                g->m_nSoldiers = 800;
                g->m_nWorldArmyId = army->m_nId;
                army->m_Generals.AddTail(g);
                army->m_nLeaderId = g->GetId();
            }
        }
    }
    for (size_t i = 0; i + 1 < nations.size(); i += 2)
    {
        nations[i]->GetWars().Insert(nations[i + 1]->GetId());
        nations[i + 1]->GetWars().Insert(nations[i]->GetId());
    }
    return c;
}

bool TurnBenchRun(benchmark::State& state, CCampaignRunner& runner, int nTurns)
{
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    runner.SetHashEachTurn(false);
    std::string error;
    for (int t = 0; t < nTurns; ++t)
    {
        SCampaignTurnReport report;
        if (!runner.RunTurn(report, error))
        {
            error = "turn " + std::to_string(t + 1) + ": " + error;
            state.SkipWithError(error.c_str());
            return false;
        }
    }
    benchmark::DoNotOptimize(runner.GetCampaign());
    return true;
}

void BM_CampaignWholeTurnsLargestSample(benchmark::State& state)
{
    const int32_t id = BENCH_LargestSampleCampaign();
    if (id < 0)
    {
        state.SkipWithError("no sample campaigns");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        CCampaignRunner runner;
        std::string error;
        if (!runner.Load(BENCH_SampleMasterList().c_str(), id, 1234, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        if (!TurnBenchRun(state, runner, kTurnBenchSampleTurns))
            return;
    }
    state.SetItemsProcessed(state.iterations() * kTurnBenchSampleTurns); // items per second = turns per second
    state.counters["campaign"] = id;
}
BENCHMARK(BM_CampaignWholeTurnsLargestSample)->Unit(benchmark::kMillisecond);

void BM_CampaignWholeTurnsGenerated120Cities(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        CCampaignRunner runner;
        runner.Adopt(TurnBenchGenerate());
        state.ResumeTiming();
        if (!TurnBenchRun(state, runner, kTurnBenchGeneratedTurns))
            return;
    }
    state.SetItemsProcessed(state.iterations() * kTurnBenchGeneratedTurns);
}
BENCHMARK(BM_CampaignWholeTurnsGenerated120Cities)->Unit(benchmark::kMillisecond);

} // namespace
