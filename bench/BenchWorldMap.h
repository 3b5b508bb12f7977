// The world map of the map benchmarks, started headless in a sample data tree: the sample campaign with
// the most castles and armies (its player the first nation with a capital), started as a successor's
// campaign starts. SBenchWorldMap enters the tree, starts the platform, the renderer, the game and the
// map, and at its end releases them all and returns to the folder it came from.
#pragma once

#include "base/MyFile.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmyList.h"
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

#include "BenchSampleFolder.h"

#include <filesystem>

// Null when the master list cannot be read or holds no campaign; the caller owns the campaign.
inline CCampaignData* BENCH_LargestMapCampaign()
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

struct SBenchWorldMap
{
    // `prepare` (when given) sees the campaign before the map starts on it.
    explicit SBenchWorldMap(const SBenchSampleFolder& folder, void (*prepare)(CCampaignData&) = nullptr)
        : old(std::filesystem::current_path())
    {
        if (!folder.generated || (std::filesystem::current_path(folder.path), !plat::Init(plat::Backend::Headless)))
        {
            error = "no sample data or no headless platform";
            return;
        }
        started = true;
        g_pRenderer = new CHeadlessRenderer();
        if (SUCCEEDED(g_pRenderer->CreateAppWindow(nullptr, SW_SHOW, GAME_WndProc)) &&
            SUCCEEDED(g_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true)) &&
            SUCCEEDED(GAME_Init(new CPrevModeData(), MODE_MENU)))
            if (CCampaignData* campaign = BENCH_LargestMapCampaign())
            {
                if (prepare)
                    prepare(*campaign);
                g_pCurrentMode->GetPrevModeData()->m_pModeData =
                    CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_SUCCESSOR, 0, campaign);
                g_pCurrentMode->SignalModeChange(MODE_WORLD);
                GAME_Action();
                world = dynamic_cast<CDDModeWrld*>(g_pCurrentMode);
            }
        if (!world || !world->GetScrollScene())
        {
            world = nullptr;
            error = "the world map did not start";
        }
    }
    ~SBenchWorldMap()
    {
        if (started)
        {
            GAME_Release();
            g_bReleasing = false;
            g_nCurrentModeId = 0;
            plat::Shutdown();
        }
        std::filesystem::current_path(old);
    }
    SBenchWorldMap(const SBenchWorldMap&) = delete;
    SBenchWorldMap& operator=(const SBenchWorldMap&) = delete;

    std::filesystem::path old;
    bool started = false;
    CDDModeWrld* world = nullptr; // null with the reason in `error`
    const char* error = nullptr;
};
