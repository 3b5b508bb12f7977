// The 3-D battle mode's frame (BM_BattleModeFrame): mode 4 headless (the headless back end, the session's
// null view) on a description of four armies of twelve full divisions (80 figures each: 3,840 figures,
// armies 0 and 2 facing 1 and 3 across the default field), seed 1. One iteration is one pass of the main
// loop's action with one frame per call: the mode's dialog queue, end checks and popups, the scripted
// orders, one simulated frame through the frame driver, the player-order feedback and the view update
// (nothing drawn). The first 600 frames of the battle, set up once outside the timing. Counters: the
// figures on the field at the start, fps, mean_us, p50_us and p99_us (frame times in microseconds).
#include "army/ArmyInfo.h"
#include "battle/BattleInfo.h"
#include "battle/Battlefield.h"
#include "battlemode/DDModeBattle3D.h"
#include "engine/HeadlessRenderer.h"
#include "people/Person.h"
#include "platform/platform.h"
#include "shell/Battle3DData.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"
#include "shell/gamedefs.h"

#include "BenchSampleFolder.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kArmies = 4;
constexpr int kDivisions = 12;
constexpr int kPersonsPerDivision = 4; // the general and the commanders of his other three battalions
constexpr int kSoldiers = 80;          // four battalions of 20
constexpr int kFrames = 600;

// The four armies' description: persons made from the sample tree's name lists, each army's generals
// leading divisions 0..11. The persons belong to the description's army records (deleted by the caller
// after the battle, as the runner's tool deletes those of a description file).
bool FillDescription(CBattleInfo& info)
{
    int32_t nId = 1;
    for (int a = 0; a < kArmies; ++a)
    {
        CArmyInfo& army = info.m_ArmyInfos[a];
        army = CArmyInfo();
        army.m_nNationID = a;
        army.m_eCivilization = 1 + a % 2;
        army.m_nNationColor = a;
        army.m_nMorale = 60;
        army.m_Facing.SetDegrees(a % 2 == 0 ? 90.0f : 270.0f);
        army.m_Position = CPt2i(a % 2 == 0 ? 2500 : 8960 - 2500, a < 2 ? 5600 : 3000);
        army.m_Player.m_nPlayerId = a;
        army.m_Player.m_nKind = 1;
        army.m_Player.m_nSlotIndex = -1;
        for (int i = 0; i < kDivisions * kPersonsPerDivision; ++i)
        {
            auto p = std::make_unique<CPerson>(true);
            if (!p->GenerateRandom(nId, "data\\cmn", nullptr, nullptr, army.m_eCivilization, false, nullptr, 0, -1,
                                   nullptr))
                return false;
            p->SetSoldierCount(kSoldiers);
            if (i < kDivisions)
                army.SetGeneralID(i, nId);
            ++nId;
            army.m_Persons.AddTail(p.release());
        }
    }
    for (int a = 0; a < kArmies; ++a)
        for (int b = 0; b < kArmies; ++b)
            info.m_ArmyInfos[a].m_Player.SetRelation(b, a % 2 == b % 2 ? PLAYER_RELATION_ALLY : PLAYER_RELATION_ENEMY);
    return true;
}

void BM_BattleModeFrame(benchmark::State& state)
{
    static const SBenchSampleFolder folder("vellgard-battlemode-bench");
    const fs::path old = fs::current_path();
    if (!folder.generated || (fs::current_path(folder.path), !plat::Init(plat::Backend::Headless)))
    {
        state.SkipWithError("no sample data or no headless platform");
        return;
    }
    CBattleInfo persons; // the description's persons, deleted after the mode
    CDDModeBattle3D* mode = nullptr;
    auto* payload = new CBattle3DData();
    if (FillDescription(payload->m_Info))
    {
        persons.SetEqualTo(payload->m_Info);
        payload->m_bHasSeed = true;
        payload->m_nSeed = 1;
        auto* record = new CPrevModeData();
        record->m_pModeData = payload;
        payload = nullptr;
        g_pRenderer = new CHeadlessRenderer();
        if (SUCCEEDED(g_pRenderer->CreateAppWindow(nullptr, SW_SHOW, GAME_WndProc)) &&
            SUCCEEDED(g_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true)) &&
            SUCCEEDED(GAME_Init(record, MODE_BATTLE3D)))
            mode = dynamic_cast<CDDModeBattle3D*>(g_pCurrentMode);
    }
    else
    {
        payload->m_Info.ClearArmyPersons();
        delete payload;
    }
    if (!mode)
        state.SkipWithError("the battle did not start");
    else
    {
        const int nFigures = mode->GetSession().GetBattlefield().GetUnits().GetSize();
        std::vector<double> times;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            GAME_Action();
            times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                                .count());
        }
        double dSum = 0.0;
        for (double d : times)
            dSum += d;
        std::sort(times.begin(), times.end());
        state.counters["figures"] = nFigures;
        state.counters["frame"] = mode->GetSession().GetBattleFrame();
        if (!times.empty())
        {
            state.counters["fps"] = dSum > 0.0 ? 1e6 * static_cast<double>(times.size()) / dSum : 0.0;
            state.counters["mean_us"] = dSum / static_cast<double>(times.size());
            state.counters["p50_us"] = times[times.size() / 2];
            state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        }
    }
    GAME_Release();
    g_bReleasing = false;
    g_nCurrentModeId = 0;
    persons.ClearArmyPersons();
    plat::Shutdown();
    fs::current_path(old);
}
BENCHMARK(BM_BattleModeFrame)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
} // namespace
