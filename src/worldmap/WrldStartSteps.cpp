/*
 * Starts the map in two stages: LoadData readies the campaign, and ShowStart then places the view
 * and starts or resumes the turn. ShowStart uses the campaign without a null test, so it needs a
 * LoadData that succeeded. Both branch on the start record's kind: a new or loaded campaign gets
 * its map data set up, while a battle return skips that and deals with its report before the turn
 * goes on. LoadData reports each failure it detects through the mode's FailInit with a reason,
 * after stopping the profiler timer that was running.
 */
#include "worldmap/WrldStartSteps.h"

#include "base/Profiler.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/DerivedCastle.h"
#include "campaign/Engagement.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDScrollScene.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/NationMilitaryPlan.h"
#include "people/PersonList.h"
#include "shell/DDDlgBattleReport.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/WrldCampaignFile.h"
#include "worldmap/WrldEngagementFront.h"

#include <memory>
#include <string>

namespace
{
// Falls back when the manager or key map is missing, the key is unknown or its text is empty. The
// fallback is widened character by character, which suits plain ASCII only.
std::u16string LocalText(const char* key, const char* fallback)
{
    if (g_pLocalTextManager && g_pTextKeyMap)
    {
        const int index = g_pLocalTextManager->GetTextBlockIndex(key);
        if (const CTextBlock* block = index >= 0 ? g_pLocalTextManager->GetTextBlock(index) : nullptr)
            if (!block->GetText().empty())
                return block->GetText();
    }
    const std::string text = fallback;
    return std::u16string(text.begin(), text.end());
}
} // namespace

// Renders the scene at once, so the text is on the screen while the caller goes on with its long
// step. The first call makes the block; later calls only change its text.
void CWrldStartSteps::ShowLoadingText(const char* key)
{
    CDDScene* scene = m_Mode.GetScene();
    if (!scene)
        return;
    const std::u16string text = LocalText(key, "Loading...");
    CTextBlock* block = scene->GetTextBlock(CDDModeWrld::LOADING_TEXT_ID);
    if (!block)
    {
        block = scene->NewTextBlock(CDDModeWrld::LOADING_TEXT_ID, 0, text.c_str(), CPt2i(0, 372));
        if (block)
        {
            // Centred in a width of 1024 from x 0, so the middle of the line lies at x 512
            // whatever its length.
            block->m_nAlignment = TEXTBLOCK_ALIGN_CENTRE;
            block->m_nWidth = 1024;
        }
    }
    else
        block->SetText(text.c_str());
    if (g_pRenderer)
        g_pRenderer->RenderScene(scene);
}

HRESULT CWrldStartSteps::LoadData()
{
    PROFILER_StartTimer("CDDModeWrld::Init-Data(LoadingCampaignData)");
    ShowLoadingText("LOCALTEXT_WRLD_LOADING_TXT_CAMPAIGN_DATA");
    WRLD_ClearStatsFolder();
    m_Mode.GetArt().LoadColourConversions();

    const CWrldStartInfo& start = m_Mode.GetStartInfo();
    const int kind = start.GetKind();
    if (kind == CWrldStartInfo::KIND_LOAD_FILE)
    {
        if (!start.GetSlot())
        {
            PROFILER_StopTimer("CDDModeWrld::Init-Data(LoadingCampaignData)");
            return m_Mode.FailInit("the start record names no saved game to load");
        }
        if (!m_Mode.LoadCampaignFromFile(start.GetFileId()))
        {
            PROFILER_StopTimer("CDDModeWrld::Init-Data(LoadingCampaignData)");
            return m_Mode.FailInit(m_Mode.GetInitFailure());
        }
    }
    PROFILER_StopTimer("CDDModeWrld::Init-Data(LoadingCampaignData)");
    // Every kind of start passes this test; the rest of the function uses the campaign without
    // asking again.
    if (!m_Mode.GetCampaign())
        return m_Mode.FailInit("the start record carries no campaign");

    // Checked before the campaign is validated and linked to the mode, so one whose ids do not fit
    // is refused before either happens.
    std::string reason;
    if (!CWrldIdPlan::CheckCampaign(*m_Mode.GetCampaign(), reason))
        return m_Mode.FailInit("the campaign does not fit the map's id plan: " + reason);

    m_Mode.GetCampaign()->Validate();
    m_Mode.GetCampaign()->SetListener(&m_Mode, false);

    if (kind == CWrldStartInfo::KIND_NEW_CAMPAIGN || kind == CWrldStartInfo::KIND_LOAD_FILE)
    {
        // The map data: grids from the colour map, waypoints, highway graphs, cost tables, terrain types,
        // harbours and path-map links, read from the game folder's caches (computed and written when a
        // cache is missing or does not fit). Its progress moves the loading text and the profiler step.
        static constexpr const char* STEP_TIMERS[] = {"CDDModeWrld::Init-Data(InitPathfinder)",
                                                      "CDDModeWrld::Init-Data(InitHighwayGph)",
                                                      "CDDModeWrld::Init-Data(InitInfMapTotal)"};
        static constexpr const char* STEP_TEXTS[] = {"LOCALTEXT_WRLD_LOADING_TXT_INIT_PATHFINDER_DATA",
                                                     "LOCALTEXT_WRLD_LOADING_TXT_INIT_HIGHWAY_GRAPH",
                                                     "LOCALTEXT_WRLD_LOADING_TXT_INIT_INFLUMAP"};
        int step = 0;
        PROFILER_StartTimer(STEP_TIMERS[step]);
        ShowLoadingText(STEP_TEXTS[step]);
        // Steps only go forward, and one timer runs at a time. From step 0 a text with "Highway"
        // gives 1 and one with "InitInfluenceMap" gives 2; a "Highway" text after that gives 1
        // again, which is not above 2, and is ignored. Other texts keep the step. A jump from 0 to
        // 2 leaves timer 1 unstarted. `step` is captured by reference, so the callback must not be
        // called after this function returns.
        const auto progress = [&](const std::string& text) {
            const int next = text.find("Highway") != std::string::npos         ? 1
                             : text.find("InitInfluenceMap") != std::string::npos ? 2
                                                                                  : step;
            if (next <= step)
                return;
            PROFILER_StopTimer(STEP_TIMERS[step]);
            step = next;
            PROFILER_StartTimer(STEP_TIMERS[step]);
            ShowLoadingText(STEP_TEXTS[step]);
        };
        std::string mapError;
        const bool mapData = m_Mode.GetSession().SetUpMapData(std::string(), progress, &mapError);
        // `step` names the last step reached, so this stops the timer still running, on failure
        // too; hence it stands before the test of the result.
        PROFILER_StopTimer(STEP_TIMERS[step]);
        if (!mapData)
            return m_Mode.FailInit("the campaign map's data cannot be set up: " + mapError);
        PROFILER_StartTimer("CDDModeWrld::Init-Data(Misc)");
        // Cities the player does not own are run by the computer; every nation's military plan is linked
        // to the campaign's lists. The plan itself is kept: a saved campaign loads as it was written.
        const int32_t player = m_Mode.GetCampaign()->GetPlayerNationId();
        // The flag is only added here: the player's own cities keep the flags they came with.
        for (CCastle* castle : m_Mode.GetCampaign()->GetCastles())
            if (castle && castle->GetOwnerNationId() != player)
                castle->m_nControlFlags |= CCastle::CONTROL_NOT_PLAYER;
        for (CNation* nation : m_Mode.GetCampaign()->GetNations())
            if (nation)
                nation->GetMilitaryPlan().SetCampaignLinks(
                    &m_Mode.GetCampaign()->GetPersons(), &m_Mode.GetCampaign()->GetNations(), &m_Mode.GetCampaign()->GetDerivedCastles(),
                    &m_Mode.GetCampaign()->GetCastles());
        PROFILER_StopTimer("CDDModeWrld::Init-Data(Misc)");
    }
    // Rendered before the block is removed below, so the last frame drawn here still carries this
    // text.
    ShowLoadingText("LOCALTEXT_WRLD_LOADING_TXT_IMGSP");
    m_Mode.GetScene()->RemoveTextBlock(CWrldIdPlan::LOADING_TEXT.base, true);
    return S_OK;
}

// Without the return record, the campaign or the engagement there is nothing to report, and
// ShowStart carries on with the turn all the same.
void CWrldStartSteps::OpenBattleReport()
{
    const CWrldBattleReturnInfo* info = m_Mode.GetStartInfo().GetBattleReturn();
    CEngagement* engagement = m_Mode.GetEngagementFront().GetEngagement();
    if (!info || !m_Mode.GetCampaign() || !engagement)
        return;
    // What the report's closing books: the battle-result step with the computed ratio, the reign
    // records, deaths, garrisons, retreats and the castle.
    const SBattleReport report = engagement->ReportFromReturn(*info);
    if (m_Mode.IsAutoPlay())
    {
        // No report under autoplay: booked at once.
        engagement->BookReport(report);
        return;
    }
    CWorldArmy* playerArmy = m_Mode.GetCampaign()->GetWorldArmies().FindByGeneral(info->m_nPlayerGeneralId);
    std::unique_ptr<CDDDlgBattleReport> dialog = CWrldEngagementFront::MakeReportDialog(*m_Mode.GetCampaign(), report,
                                                                                       playerArmy);
    // Must come before the release below, which empties the pointer as it hands the dialog to the
    // mode.
    m_Mode.GetEngagementFront().StoreReturnReport(*dialog, report);
    m_Mode.NewDialog(dialog.release());
}

void CWrldStartSteps::ShowStart()
{
    CCampaignData* campaign = m_Mode.GetCampaign();
    const int kind = m_Mode.GetStartInfo().GetKind();
    const int32_t player = campaign->GetPlayerNationId();
    // SetViewCentre only stores the point; ShowViewCentre then moves the view. Without a player
    // nation or a capital the view goes to the centre already kept.
    if (const CNation* nation = campaign->GetNations().FindById(player))
        if (const CCastle* capital = nation->GetCapital())
            m_Mode.GetMiniMap().SetViewCentre(capital->GetPosition());
    m_Mode.GetMiniMap().ShowViewCentre();
    // A new campaign goes straight to the player's turn; the active nation is not looked at,
    // unlike in the other branch.
    if (kind == CWrldStartInfo::KIND_NEW_CAMPAIGN)
    {
        m_Mode.GetFirstVisitHelp().OnNewCampaign();
        m_Mode.StartPlayerTurn(true);
    }
    else
    {
        // Before the turn goes on: under autoplay the result is booked inside this call, so the
        // turn then runs on the campaign as the battle left it.
        if (kind == CWrldStartInfo::KIND_BATTLE_RETURN)
            OpenBattleReport();
        // In another nation's turn the end of turn goes on; otherwise the player's turn (under
        // autoplay it ends at once).
        if (campaign->GetActiveNationId() != player)
            m_Mode.ResumeEndTurn();
        else
            m_Mode.StartPlayerTurn(false);
    }
}
