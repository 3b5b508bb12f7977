// One world map frame while the player scrolls: the view moves 30 px per frame (back and forth across
// the field, as edge scrolling does), then the frame's work and its drawing in the headless software
// pipeline, with every sprite of the largest sample campaign on the map. Argument 0: the influence
// overlay hidden; 1: shown. The counters p50_ms and p99_ms are the frame time percentiles.
#include "base/MyFile.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDDialog.h"
#include "engine/DDScrollScene.h"
#include "engine/HeadlessRenderer.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "platform/platform.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"
#include "shell/WrldStartInfo.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "worldmap/DDModeWrld.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct SSampleFolder
{
    SSampleFolder()
    {
        path = fs::temp_directory_path() / ("vellgard-worldmap-bench-" + std::to_string(::getpid()));
        fs::remove_all(path);
        const char* exe = std::getenv("VELLGARD_SAMPLEDATA_EXE");
        const std::string generator = exe && *exe ? exe : VELLGARD_SAMPLEDATA_EXE;
        const std::string command = "'" + generator + "' '" + path.string() + "' > /dev/null";
        const int status = std::system(command.c_str());
        generated = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ~SSampleFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
    bool generated = false;
};

// The sample campaign with the most castles and armies, its player the first nation with a capital.
CCampaignData* LargestSampleCampaign()
{
    CMyFile in;
    CCampaignDataList list;
    if (!FILE_OpenById(in, FILEID_CAMPAIGN_MASTER_LIST, "rb") || !list.Read(in))
        return nullptr;
    CCampaignData* best = nullptr;
    int bestCount = -1;
    for (CCampaignData* campaign : list)
    {
        const int count = campaign->GetCastles().GetCount() + campaign->GetWorldArmies().GetCount();
        if (count > bestCount)
        {
            best = campaign;
            bestCount = count;
        }
    }
    if (best)
    {
        list.RemoveById(best->GetCampaignId(), false);
        for (CNation* nation : best->GetNations())
            if (nation && nation->GetCapital())
            {
                best->SetPlayerNationId(nation->GetId());
                best->SetActiveNationId(nation->GetId());
                break;
            }
    }
    list.Clear(true);
    return best;
}

void BM_WorldMapFrameWhileScrolling(benchmark::State& state)
{
    static const SSampleFolder folder;
    const fs::path old = fs::current_path();
    if (!folder.generated || (fs::current_path(folder.path), !plat::Init(plat::Backend::Headless)))
    {
        state.SkipWithError("no sample data or no headless platform");
        return;
    }
    g_pRenderer = new CHeadlessRenderer();
    CDDModeWrld* world = nullptr;
    if (SUCCEEDED(g_pRenderer->CreateAppWindow(nullptr, SW_SHOW, GAME_WndProc)) &&
        SUCCEEDED(g_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true)) &&
        SUCCEEDED(GAME_Init(new CPrevModeData(), MODE_MENU)))
        if (CCampaignData* campaign = LargestSampleCampaign())
        {
            g_pCurrentMode->GetPrevModeData()->m_pModeData =
                CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_SUCCESSOR, 0, campaign);
            g_pCurrentMode->SignalModeChange(MODE_WORLD);
            GAME_Action();
            world = dynamic_cast<CDDModeWrld*>(g_pCurrentMode);
        }
    if (!world || !world->GetScrollScene())
        state.SkipWithError("the world map did not start");
    else
    {
        world->ShowMarkerSprite(state.range(0) != 0);
        CDDScrollScene& scene = *world->GetScrollScene();
        std::vector<double> times;
        int step = 30;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            const int before = scene.GetViewRect().left;
            scene.Scroll(step, 0);
            if (scene.GetViewRect().left == before)
                step = -step;
            GAME_Action();
            GAME_DrawScene();
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                                .count());
        }
        std::sort(times.begin(), times.end());
        if (!times.empty())
        {
            state.counters["p50_ms"] = times[times.size() / 2];
            state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        }
    }
    GAME_Release();
    g_bReleasing = false;
    g_nCurrentModeId = 0;
    plat::Shutdown();
    fs::current_path(old);
}
BENCHMARK(BM_WorldMapFrameWhileScrolling)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
