// The palace's frames over the largest sample campaign, opened from a started world map as the map's
// palace button opens it, drawn in the headless software pipeline: the personnel page with the map
// panel, the player's nation chosen on the map.
// - BM_PalaceFrameEveryOverlay: one frame (the palace's work and its drawing) with the trade routes
//   and the nation view on (argument 0) or the trade routes and the treaty view (argument 1); the
//   nation and treaty views are never on together.
// - BM_PalaceRedrawAfterHoverChange: the pointer moves from one city marker to another and rests past
//   the hover delay; the frame that shows the new hover box, timed.
// The counters p50_ms and p99_ms are the frame time percentiles.
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "engine/DDSprite.h"
#include "palace/Palace.h"
#include "palace/PalaceIds.h"
#include "palace/PalaceMapPanel.h"
#include "platform/platform.h"
#include "shell/OptionsInfo.h"
#include "shell/ScreenRegistry.h"
#include "shell/gamedefs.h"

#include "BenchSampleFolder.h"
#include "BenchWorldMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace PalaceIds;

// Every market finished, so that the routes span the player's trade.
void FinishMarkets(CCampaignData& campaign)
{
    for (CCastle* city : campaign.GetCastles())
        if (city)
            city->m_aBuildings[CCastle::SLOT_MARKET].m_nLevel = 100;
}

void Post(CDDDialog& dialog, UINT message, WPARAM wParam, const CPt2i& point)
{
    bool flag = true;
    const LPARAM lParam = static_cast<LPARAM>((static_cast<uint32_t>(point.y) << 16) | static_cast<uint32_t>(point.x));
    dialog.RouteMessage(nullptr, message, wParam, lParam, &flag);
}

CPt2i On(const CDDSprite& sprite) { return CPt2i(sprite.GetX() + 1, sprite.GetY() + 1); }

void Percentiles(benchmark::State& state, std::vector<double>& times)
{
    std::sort(times.begin(), times.end());
    if (times.empty())
        return;
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
}

// The world map started on the largest campaign, the palace opened on its personnel page with the
// player's capital chosen on the map; `run` is called with it and the fake clock. Skips without them.
void WithPalace(benchmark::State& state, const std::function<void(CPalace&, plat::FakeClock&)>& run)
{
    static const SBenchSampleFolder folder("vellgard-palace-bench");
    plat::FakeClock clock;
    plat::SetClock(&clock);
    {
        SBenchWorldMap map(folder, FinishMarkets);
        std::unique_ptr<CDDDlgPalace> made;
        if (map.world && g_pOptions)
        {
            g_pOptions->m_bPalaceVisited = true; // no first visit's help over the page
            made = GAME_GetScreenRegistry().MakePalace(*map.world, SPalaceRequest{});
        }
        auto* palace = dynamic_cast<CPalace*>(made.get());
        const CCastle* capital = palace ? palace->m_pCapital : nullptr;
        if (!palace || !capital)
            state.SkipWithError(map.error ? map.error : "the palace did not open");
        else
        {
            Post(*palace, WM_LBUTTONDOWN, MK_LBUTTON, On(*palace->GetSprite(TAB_PERSONNEL)));
            if (const CDDSprite* marker = palace->GetSprite(CITY_MARKERS.Encode(capital->GetId())))
                Post(*palace, WM_LBUTTONDOWN, MK_LBUTTON, On(*marker));
            run(*palace, clock);
        }
    }
    plat::SetClock(nullptr);
}

double Frame(CDDDialog& dialog)
{
    const auto start = std::chrono::steady_clock::now();
    dialog.Action();
    dialog.BuildRenderList();
    g_pRenderer->Clear(0);
    g_pRenderer->Render(&dialog);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_PalaceFrameEveryOverlay(benchmark::State& state)
{
    WithPalace(state,
               [&](CPalace& palace, plat::FakeClock& clock)
               {
                   for (int overlay : {OVERLAY_TRADE, state.range(0) == 0 ? OVERLAY_NATION : OVERLAY_TREATY})
                       Post(palace, WM_LBUTTONDOWN, MK_LBUTTON, On(*palace.GetSprite(overlay)));
                   Post(palace, WM_MOUSEMOVE, 0, CPt2i(1000, 20));
                   std::vector<double> times;
                   for (auto _ : state)
                   {
                       clock.Advance(16);
                       times.push_back(Frame(palace));
                   }
                   Percentiles(state, times);
               });
}
BENCHMARK(BM_PalaceFrameEveryOverlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PalaceRedrawAfterHoverChange(benchmark::State& state)
{
    WithPalace(state,
               [&](CPalace& palace, plat::FakeClock& clock)
               {
                   Post(palace, WM_LBUTTONDOWN, MK_LBUTTON, On(*palace.GetSprite(OVERLAY_TRADE)));
                   std::vector<CPt2i> markers;
                   for (const CCastle* city : palace.GetCampaign()->GetCastles())
                       if (const CDDSprite* marker = city ? palace.GetSprite(CITY_MARKERS.Encode(city->GetId())) : nullptr)
                           markers.push_back(CPt2i(marker->GetX() + CPalaceMapPanel::MARKER_HALF,
                                                   marker->GetY() + CPalaceMapPanel::MARKER_HALF));
                   if (markers.size() < 2)
                   {
                       state.SkipWithError("fewer than two city markers");
                       return;
                   }
                   std::vector<double> times;
                   size_t next = 0;
                   for (auto _ : state)
                   {
                       state.PauseTiming();
                       next = (next + 1) % markers.size();
                       Post(palace, WM_MOUSEMOVE, 0, markers[next]);
                       Frame(palace);
                       clock.Advance(601);
                       state.ResumeTiming();
                       times.push_back(Frame(palace));
                   }
                   Percentiles(state, times);
               });
}
BENCHMARK(BM_PalaceRedrawAfterHoverChange)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
