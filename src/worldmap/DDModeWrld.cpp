#include "worldmap/DDModeWrld.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/PathResolver.h"
#include "base/Profiler.h"
#include "base/SafeSave.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignEvents.h"
#include "campaign/CampaignTurn.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/EventData.h"
#include "campaign/NationFounding.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "campaign/WorldMapData.h"
#include "campaign/WrldEventDB.h"
#include "engine/DDDialog.h"
#include "engine/DDImageSet.h"
#include "engine/DDScrollScene.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/NationMilitaryPlan.h"
#include "people/PersonList.h"
#include "campaign/DerivedCastle.h"
#include "shell/BattleLauncher.h"
#include "shell/BattleSetup.h"
#include "shell/DDDlgBattleReport.h"
#include "shell/GameHelpers.h"
#include "shell/OptionsInfo.h"
#include "shell/SoundX.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "shell/DDDlgCapturedCityPersonnel.h"
#include "shell/DDDlgPopularityReward.h"
#include "shell/ScreenRegistry.h"
#include "base/TextConv.h"
#include "ui/DlgHelp.h"
#include "ui/FirstVisit.h"
#include "ui/Texts.h"
#include "worldmap/WrldEngagementFront.h"
#include "worldmap/WrldEventFront.h"
#include "worldmap/WrldNationNotices.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace
{
// The civilisations 1 .. 8 by name, as the per-civilisation file names spell them.
const char* const CIVILISATIONS[8] = {"Rome",  "Carthage", "Persia",   "Egypt",
                                      "India", "China",    "Mongolia", "Gaul"};
constexpr int COLOURS = 18;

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

// ---------------------------------------------------------------------------------------------------
// Construction

CDDModeWrld::CDDModeWrld(CPrevModeData* prevModeData)
{
    // The payload is copied; the transfer record goes with the payload it carried.
    if (prevModeData)
    {
        if (const auto* info = dynamic_cast<const CWrldStartInfo*>(prevModeData->m_pModeData))
            m_StartInfo.Assign(*info);
        delete prevModeData;
    }
    SetModeId(MODE_WORLD);
    SetOptionsAllowed(true); // Escape opens the options and their save page
    m_nMouseX = 512;
    m_nMouseY = 512;
    // The campaign handed in passes to the mode; the copy of the record no longer refers to it.
    // Kinds 2 and 4 keep the campaign's map data; a new campaign's world is prepared.
    if (m_StartInfo.GetKind() != CWrldStartInfo::KIND_LOAD_FILE)
    {
        SetCampaign(m_StartInfo.TakeCampaign(), m_StartInfo.GetKind() == CWrldStartInfo::KIND_NEW_CAMPAIGN);
        // Back from a battle: the campaign's own set, which ran on through the battle, not the
        // process's current one.
        if (const CWrldBattleReturnInfo* ret = m_StartInfo.GetBattleReturn(); ret && ret->m_bHasRandomSet)
            GetRandomStreams() = ret->m_RandomSet;
    }
    else
        GetRandomStreams() = WLIB_GetCurrentRandomStreams(); // Init reads the file's campaign with the mode's set
}

CDDModeWrld::~CDDModeWrld()
{
    Release();
}

void CDDModeWrld::Release()
{
    m_pTurn.reset(); // before the front and the campaign it works on
    m_pTurnFront.reset();
    m_pEngagementFront.reset(); // before the campaign it works on
    m_Session.DropEvents();     // before its front
    m_pEventFront.reset();
    m_ArmyMenuPanel.Clear(); // its objects go with the scene
    ReleaseScene();
    if (GetCampaign())
        GetCampaign()->SetListener(nullptr, false);
    m_Session.Clear();
    m_PopupQueue.Clear();
    m_CastleNoticeList.Clear();
    if (g_pSoundX)
        g_pSoundX->DeleteAllSounds();
    delete m_pCurrentEventData;
    m_pCurrentEventData = nullptr;
    m_pSelectedArmy = nullptr;
    m_pMovingArmy = nullptr;
    m_pDraggedSprite = nullptr;
}

CDDScrollScene* CDDModeWrld::GetScrollScene() const
{
    return dynamic_cast<CDDScrollScene*>(m_pScene);
}

// ---------------------------------------------------------------------------------------------------
// Init

HRESULT CDDModeWrld::FailInit(const std::string& strReason)
{
    m_strInitFailure = strReason;
    WLIB_Log(100, "CDDModeWrld::Init - %s\n", strReason.c_str());
    std::fprintf(stderr, "vellgard: the world map cannot start: %s\n", strReason.c_str());
    // The notice is the reason itself (no localised text stands in for it).
    GAME_QueuePlayerNotice("", "The world map cannot start: " + strReason + ".");
    // Back to where the player came from.
    int back = MODE_MENU;
    if (m_StartInfo.GetKind() == CWrldStartInfo::KIND_LOAD_FILE)
        back = MODE_CLOAD;
    else if (m_StartInfo.GetKind() == CWrldStartInfo::KIND_NEW_CAMPAIGN)
        back = MODE_CMENU;
    m_bLeaving = true;
    if (!IsChangeRequested())
        SignalModeChange(back);
    return E_FAIL;
}

void CDDModeWrld::ShowLoadingText(const char* key)
{
    if (!m_pScene)
        return;
    const std::u16string text = LocalText(key, "Loading...");
    CTextBlock* block = m_pScene->GetTextBlock(LOADING_TEXT_ID);
    if (!block)
    {
        block = m_pScene->NewTextBlock(LOADING_TEXT_ID, 0, text.c_str(), CPt2i(0, 372));
        if (block)
        {
            block->m_nAlignment = TEXTBLOCK_ALIGN_CENTRE;
            block->m_nWidth = 1024;
        }
    }
    else
        block->SetText(text.c_str());
    if (g_pRenderer)
        g_pRenderer->RenderScene(m_pScene);
}

HRESULT CDDModeWrld::Init()
{
    g_bGraphicsProfiling = false;

    PROFILER_StartTimer("CDDModeWrld::Init-Bkgnd&Minimap");
    HRESULT hr = InitBackgroundAndMiniMap();
    PROFILER_StopTimer("CDDModeWrld::Init-Bkgnd&Minimap");
    if (FAILED(hr))
        return hr;

    // Without a start record (the command line's first mode, tests) the map shows no campaign until one
    // is handed in (SetCampaign).
    if (m_StartInfo.GetKind() == CWrldStartInfo::KIND_NONE && !GetCampaign())
    {
        m_dwLastUpdateTick = GetTickCount();
        return S_OK;
    }

    PROFILER_StartTimer("CDDModeWrld::Init-Data");
    hr = InitData();
    PROFILER_StopTimer("CDDModeWrld::Init-Data");
    if (FAILED(hr))
        return hr;
    // Every army's reach this turn (the movement radius and the route preview read it), its supply path
    // and its city's share along it: the session's third step, after the map data.
    m_Session.PrepareArmies();

    PROFILER_StartTimer("CDDModeWrld::Init-ImageSets");
    InitImageSets();
    PROFILER_StopTimer("CDDModeWrld::Init-ImageSets");

    PROFILER_StartTimer("CDDModeWrld::Init-Sprites");
    InitSprites();
    PROFILER_StopTimer("CDDModeWrld::Init-Sprites");

    PROFILER_StartTimer("CDDModeWrld::Init-Sound");
    StartMusic();
    PROFILER_StopTimer("CDDModeWrld::Init-Sound");

    PROFILER_StartTimer("CDDModeWrld::Init-Events");
    LoadEventDatabase();
    PROFILER_StopTimer("CDDModeWrld::Init-Events");

    PROFILER_StartTimer("CDDModeWrld::Init-Misc");
    InitMisc();
    PROFILER_StopTimer("CDDModeWrld::Init-Misc");
    return S_OK;
}

HRESULT CDDModeWrld::InitBackgroundAndMiniMap()
{
    ReleaseScene();
    auto* scene = new CDDScrollScene();
    m_pScene = scene;
    const int screenWidth = 1024, screenHeight = 768;
    const CRect view(0, 0, screenWidth, screenHeight - VIEW_BOTTOM_BAND);
    if (!scene->NewBackground(BACKGROUND_PATH, view, (view.right - view.left) * 3, MYIMAGE_FORMAT_BGR))
        return FailInit(std::string("the map background ") + BACKGROUND_PATH + " cannot be loaded");
    m_nBkgndWidth = scene->GetFieldRect().right - scene->GetFieldRect().left;
    m_nBkgndHeight = scene->GetFieldRect().bottom - scene->GetFieldRect().top;
    const int panelTop = screenHeight - PANEL_HEIGHT;
    const CRect miniMap(MINIMAP_DX, panelTop + MINIMAP_DY, MINIMAP_DX + MINIMAP_WIDTH,
                        panelTop + MINIMAP_DY + MINIMAP_HEIGHT);
    // The minimap's frame picture lies over the panel around the minimap.
    if (!scene->NewMiniMap(FILE_GetFileName(FILEID_MINIMAP), FILE_GetFileName(FILEID_MINIMAP_FRAME), 1, 2, 1,
                           2, 0, panelTop, miniMap))
        WLIB_Log(75, "CDDModeWrld::Init - the minimap %s cannot be shown\n",
                 FILE_GetFileName(FILEID_MINIMAP));
    return S_OK;
}

HRESULT CDDModeWrld::InitData()
{
    PROFILER_StartTimer("CDDModeWrld::Init-Data(LoadingCampaignData)");
    ShowLoadingText("LOCALTEXT_WRLD_LOADING_TXT_CAMPAIGN_DATA");
    ClearStatsFolder();
    if (!m_ColorConversionDB.Load(COLOUR_CONVERSION_PATH))
        WLIB_Log(75, "CDDModeWrld::Init - %s does not read; army symbols keep their base colour\n",
                 COLOUR_CONVERSION_PATH);

    const int kind = m_StartInfo.GetKind();
    if (kind == CWrldStartInfo::KIND_LOAD_FILE)
    {
        if (!m_StartInfo.GetSlot())
        {
            PROFILER_StopTimer("CDDModeWrld::Init-Data(LoadingCampaignData)");
            return FailInit("the start record names no saved game to load");
        }
        if (!LoadCampaignFromFile(m_StartInfo.GetFileId()))
        {
            PROFILER_StopTimer("CDDModeWrld::Init-Data(LoadingCampaignData)");
            return FailInit(m_strInitFailure);
        }
    }
    PROFILER_StopTimer("CDDModeWrld::Init-Data(LoadingCampaignData)");
    if (!GetCampaign())
        return FailInit("the start record carries no campaign");

    std::string reason;
    if (!CWrldIdPlan::CheckCampaign(*GetCampaign(), reason))
        return FailInit("the campaign does not fit the map's id plan: " + reason);

    GetCampaign()->Validate();
    GetCampaign()->SetListener(this, false);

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
        const bool mapData = m_Session.SetUpMapData(std::string(), progress, &mapError);
        PROFILER_StopTimer(STEP_TIMERS[step]);
        if (!mapData)
            return FailInit("the campaign map's data cannot be set up: " + mapError);
        PROFILER_StartTimer("CDDModeWrld::Init-Data(Misc)");
        // Cities the player does not own are run by the computer; every nation's military plan is linked
        // to the campaign's lists. The plan itself is kept: a saved campaign loads as it was written.
        const int32_t player = GetCampaign()->GetPlayerNationId();
        for (CCastle* castle : GetCampaign()->GetCastles())
            if (castle && castle->GetOwnerNationId() != player)
                castle->m_nControlFlags |= CCastle::CONTROL_NOT_PLAYER;
        for (CNation* nation : GetCampaign()->GetNations())
            if (nation)
                nation->GetMilitaryPlan().SetCampaignLinks(
                    &GetCampaign()->GetPersons(), &GetCampaign()->GetNations(), &GetCampaign()->GetDerivedCastles(),
                    &GetCampaign()->GetCastles());
        PROFILER_StopTimer("CDDModeWrld::Init-Data(Misc)");
    }
    ShowLoadingText("LOCALTEXT_WRLD_LOADING_TXT_IMGSP");
    m_pScene->RemoveTextBlock(LOADING_TEXT_ID, true);
    return S_OK;
}

void CDDModeWrld::NewImageSet(int nId, const char* path, int nRows, int nColumns, const CPt2i& hotSpot)
{
    if (CDDImageSet* set = m_pScene->NewImageSet(path, nId, nRows, nColumns, nullptr, true))
        set->m_ptOffset = hotSpot;
}

void CDDModeWrld::RecolourImageSet(int nImageSetId, int nColourIndex)
{
    CDDImageSet* set = m_pScene ? m_pScene->GetImageSet(nImageSetId) : nullptr;
    if (set && set->GetImage())
        GAME_RecolourFromPurple(*set->GetImage(), m_ColorConversionDB, nColourIndex);
}

bool CDDModeWrld::RecolourFromPurple(CMyImage& image, int nColourIndex) const
{
    return GAME_RecolourFromPurple(image, m_ColorConversionDB, nColourIndex);
}

void CDDModeWrld::InitImageSets()
{
    char path[260];
    for (int k = 1; k <= 8; ++k)
    {
        std::snprintf(path, sizeof path, "images\\wrld\\wrld_icon_city_%s.bmp", CIVILISATIONS[k - 1]);
        NewImageSet(k + 3, path, 1, 5);
    }
    NewImageSet(20712, "images\\wrld\\wrld_anim_CityFire.bmp", 1, 30);
    NewImageSet(20713, "images\\cmn\\cmn_anim_exclamation_45.bmp", 3, 24);
    NewImageSet(20714, "images\\cmn\\cmn_anim_exclamation_45Mini.bmp", 3, 24);
    NewImageSet(20715, "images\\wrld\\wrld_icon_city_status.bmp", 4, 7);
    NewImageSet(20716, "images\\wrld\\dlgPalace_icon_production.bmp", 1, 1);
    NewImageSet(18075, "images\\wrld\\wrld_btn_MultipleArmiesCycle.bmp", 1, 2);
    NewImageSet(18076, "images\\wrld\\wrld_btn_MultipleArmiesCycleBack.bmp", 1, 2);
    NewImageSet(18073, "images\\wrld\\wrld_icon_multiplearmies.bmp", 1, 10);
    NewImageSet(18074, "images\\wrld\\wrld_icon_aicontrolledarmy.bmp", 1, 2);
    // The nations' own flags come with the sprites (one call per nation).
    for (int c = 0; c < COLOURS; ++c)
    {
        const char* colour = GAME_GetColorName(c);
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_anim_NationFlagBkgnd%s.bmp", colour);
        NewImageSet(18109 + c, path, 1, 1, CPt2i(-36, -77));
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_anim_NationFlagBkgnd%sMini.bmp",
                      colour);
        NewImageSet(18629 + c, path, 1, 1, CPt2i(-17, -37));
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%s.bmp", colour);
        NewImageSet(19149 + c, path, 1, 2);
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%sMini.bmp",
                      colour);
        NewImageSet(19669 + c, path, 1, 2);
    }
    NewImageSet(9014, "images\\cmn\\cmn_icon_ArmyStatus.bmp", 10, 5);
    for (int c = 0; c < COLOURS; ++c)
    {
        for (int k = 1; k <= 8; ++k)
        {
            std::snprintf(path, sizeof path, "images\\wrld\\ColoredNationImages\\wrld_icon_ArmySymbol%s.bmp",
                          CIVILISATIONS[k - 1]);
            NewImageSet(31 + c + 18 * (k - 1), path, 2, 2, CPt2i(-25, -36));
            RecolourImageSet(31 + c + 18 * (k - 1), c);
            std::snprintf(path, sizeof path,
                          "images\\wrld\\ColoredNationImages\\wrld_icon_ImperialArmySymbol%s.bmp",
                          CIVILISATIONS[k - 1]);
            NewImageSet(9033 + c + 18 * (k - 1), path, 2, 2, CPt2i(-25, -36));
            RecolourImageSet(9033 + c + 18 * (k - 1), c);
        }
        NewImageSet(20190 + c, "images\\wrld\\ColoredNationImages\\wrld_anim_ArmyDotGeneric.bmp", 1, 1);
        RecolourImageSet(20190 + c, c);
        NewImageSet(20691 + c, "images\\wrld\\ColoredNationImages\\wrld_anim_CityDotGeneric.bmp", 1, 1);
        RecolourImageSet(20691 + c, c);
        NewImageSet(18035 + c,
                    "images\\wrld\\ColoredNationImages\\wrld_icon_ImperialArmySeaSymbolGeneric.bmp", 2, 2,
                    CPt2i(-31, -40));
        RecolourImageSet(18035 + c, c);
        NewImageSet(18016 + c, "images\\wrld\\ColoredNationImages\\wrld_icon_ArmySeaSymbolGeneric.bmp", 2, 2,
                    CPt2i(-31, -40));
        RecolourImageSet(18016 + c, c);
        NewImageSet(18054 + c, "images\\wrld\\ColoredNationImages\\wrld_icon_NavyShipGeneric.bmp", 1, 44,
                    CPt2i(-25, -33));
        RecolourImageSet(18054 + c, c);
    }
    NewImageSet(18107, FILE_GetFileName(2329), 1, 1);
    NewImageSet(18108, FILE_GetFileName(2872), 16, 18);
    NewImageSet(20189, FILE_GetFileName(2951), 1, 19);
    NewImageSet(20710, FILE_GetFileName(2840), 1, 1);
    NewImageSet(20711, FILE_GetFileName(2841), 1, 1);
    NewImageSet(20718, "images\\cmn\\cmn_icon_MiniGoldRewardStar.bmp", 5, 1);
    NewImageSet(20719, "images\\cmn\\cmn_icon_MiniJobType.bmp", 1, 15);
    NewImageSet(20717, "images\\cmn\\cmn_icon_MiniDivType.bmp", 24, 4);
}

void CDDModeWrld::InitMisc()
{
    const int kind = m_StartInfo.GetKind();
    const int32_t player = GetCampaign()->GetPlayerNationId();
    if (const CNation* nation = GetCampaign()->GetNations().FindById(player))
        if (const CCastle* capital = nation->GetCapital())
            m_ptViewCentre = capital->GetPosition();
    if (CDDScrollScene* scene = GetScrollScene())
        scene->CenterViewAt(m_ptViewCentre);
    if (kind == CWrldStartInfo::KIND_NEW_CAMPAIGN)
    {
        if (!m_bAutoPlay && UI_FirstVisit(&COptionsInfo::m_bWorldMapVisited))
            m_PopupQueue.Push(std::make_unique<CDlgHelp>(0));
        StartPlayerTurn(true);
    }
    else
    {
        if (kind == CWrldStartInfo::KIND_BATTLE_RETURN)
            OpenBattleReport();
        // In another nation's turn the end of turn goes on; otherwise the player's turn (under
        // autoplay it ends at once).
        if (GetCampaign()->GetActiveNationId() != player)
        {
            m_bEndTurnInProgress = true;
            ProceddEndTurn();
            UpdateDatePanel();
        }
        else
            StartPlayerTurn(false);
    }
    // The timed update's due time starts now, not at 0.
    m_dwLastUpdateTick = GetTickCount();
}

void CDDModeWrld::OpenBattleReport()
{
    const CWrldBattleReturnInfo* info = m_StartInfo.GetBattleReturn();
    CEngagement* engagement = GetEngagementFront().GetEngagement();
    if (!info || !GetCampaign() || !engagement)
        return;
    // What the report's closing books: the battle-result step with the computed ratio, the reign
    // records, deaths, garrisons, retreats and the castle.
    const SBattleReport report = engagement->ReportFromReturn(*info);
    if (m_bAutoPlay)
    {
        // No report under autoplay: booked at once.
        engagement->BookReport(report);
        return;
    }
    CWorldArmy* playerArmy = GetCampaign()->GetWorldArmies().FindByGeneral(info->m_nPlayerGeneralId);
    std::unique_ptr<CDDDlgBattleReport> dialog = CWrldEngagementFront::MakeReportDialog(*GetCampaign(), report,
                                                                                       playerArmy);
    GetEngagementFront().StoreReturnReport(*dialog, report);
    NewDialog(dialog.release());
}

// ---------------------------------------------------------------------------------------------------
// The frame

void CDDModeWrld::CheckTreaties()
{
    GetCampaign()->GetNations().EndTreatiesAtWar();
}

void CDDModeWrld::ServePopupQueue()
{
    if (m_pCurrentDialog || m_PopupQueue.IsEmpty())
        return;
    std::unique_ptr<CDDDialog> dialog = m_PopupQueue.Pop();
    if (m_bAutoPlay)
        return; // deleted unopened
    NewDialog(dialog.release());
}

HRESULT CDDModeWrld::SpecificAction()
{
    m_CampaignChanges.Observe(m_bLeaving ? nullptr : GetCampaign());
    if (m_bLeaving || !GetCampaign())
        return S_OK;
    CheckTreaties();
    // A modal dialog stops these frames altogether (the shell serves it alone), so a dialog that came
    // and went since the last frame shows only in the shell's count of closed dialogs.
    if (m_pCurrentDialog || GetClosedDialogCount() != m_nClosedDialogsSeen)
    {
        m_bUpdatesPaused = true;
        m_nClosedDialogsSeen = GetClosedDialogCount();
    }
    if (m_pCurrentDialog)
        return S_OK;
    ScrollAtScreenEdge();
    const DWORD now = GetTickCount();
    if (m_bUpdatesPaused)
    {
        // Updates resume from now: a long dialog is not made up for by a burst of updates.
        m_bUpdatesPaused = false;
        m_dwLastUpdateTick = now;
    }
    TimedUpdate(now);
    if (m_bLeaving)
        return S_OK;
    ServePopupQueue();
    return S_OK;
}

bool CDDModeWrld::TimedUpdate(DWORD dwNow)
{
    if (m_bLeaving || !GetCampaign())
        return false;
    if (static_cast<DWORD>(dwNow - m_dwLastUpdateTick) < m_dwUpdateInterval)
        return false;
    m_dwLastUpdateTick += m_dwUpdateInterval;
    ++m_nTimedUpdateCount;

    if (!m_bDeveloperMode)
    {
        const int32_t player = GetCampaign()->GetPlayerNationId();
        if (!NationHasCastles(player) || GetCampaign()->GetPlayerDeadRulerId() != -1 ||
            !HasOtherNations(player))
        {
            LeaveWorldMode(MODE_CMPGNEND, false);
            return true;
        }
    }
    for (CCastle* castle : GetCampaign()->GetCastles())
    {
        AnimateCastleSprite(castle);
        UpdateCastleInfoIcon(castle, m_nCastleDisplayMode);
        UpdateCastleAlertIcons(castle);
    }
    if (m_pMovingArmy)
        WalkMovingArmy();
    else if (m_bEndTurnInProgress)
        ProceddEndTurn();
    else if (!m_MarchOnArmyIds.empty())
        MarchOnNextArmy();
    return true;
}

bool CDDModeWrld::HasOtherNations(int32_t nNationId) const
{
    if (!GetCampaign())
        return false;
    for (const CCastle* castle : GetCampaign()->GetCastles())
        if (castle && castle->GetOwnerNationId() != nNationId)
            return true;
    for (const CWorldArmy* army : GetCampaign()->GetWorldArmies())
        if (army && army->GetNationId() != nNationId)
            return true;
    return false;
}

bool CDDModeWrld::NationHasCastles(int32_t nNationId) const
{
    if (!GetCampaign() || !GetCampaign()->GetNations().FindById(nNationId))
        return false;
    for (const CCastle* castle : GetCampaign()->GetCastles())
        if (castle && castle->GetOwnerNationId() == nNationId)
            return true;
    return false;
}

void CDDModeWrld::LeaveWorldMode(int nModeId, bool bFlag)
{
    if (m_bLeaving)
        return;
    m_bLeaving = true;
    if (GetCampaign())
    {
        if (nModeId == MODE_CMPGNEND)
        {
            auto* end = new CCmpgnEndData();
            end->m_bRetired = bFlag;
            end->m_bVictory = !bFlag && NationHasCastles(GetCampaign()->GetPlayerNationId()) &&
                              GetCampaign()->GetPlayerDeadRulerId() == -1;
            GetCampaign()->SetListener(nullptr, false);
            end->m_pCampaign = ReleaseCampaign();
            delete m_pPrevModeData->m_pModeData;
            m_pPrevModeData->m_pModeData = end;
        }
        else if (nModeId == MODE_BATTLE3D || nModeId == MODE_TCTC)
        {
            // The battle launcher took the campaign with the battle's description
            // (SBattleDescription::pCampaign) and its battle mode owns it from here on: the map lets go.
            // The launcher's set-up becomes the payload of the deployment, with the map's random set.
            GetCampaign()->SetListener(nullptr, false);
            if (CBattleSetup* pSetup = GAME_TakeLaunchedBattleSetup())
            {
                pSetup->SetRandomSet(GetRandomStreams());
                delete m_pPrevModeData->m_pModeData;
                m_pPrevModeData->m_pModeData = pSetup;
            }
            ReleaseCampaign();
        }
    }
    m_pSelectedArmy = nullptr;
    m_pMovingArmy = nullptr;
    SignalModeChange(nModeId);
}

int CDDModeWrld::HandleDialogClosing(CDDDialog* dialog)
{
    if (m_bLeaving || !GetCampaign() || !dialog)
        return 0;
    if (HandleOrderDialogClosing(dialog))
        return 0;
    if (CWrldDialogResults* pResults = GetEngagementFront().GetDialogResults())
        pResults->HandleDialogClosing(*dialog);
    return 0;
}

CWrldEngagementFront& CDDModeWrld::GetEngagementFront()
{
    if (!m_pEngagementFront)
        m_pEngagementFront = std::make_unique<CWrldEngagementFront>(*this);
    return *m_pEngagementFront;
}

namespace
{
// With VELLGARD_FRAME_TIMES naming a file, every map frame appends the milliseconds since the one
// before (wall clock, for measuring frame pacing by hand; nothing reads it back).
void LogFrameTime()
{
    static const char* path = std::getenv("VELLGARD_FRAME_TIMES");
    if (!path || !*path)
        return;
    static std::FILE* file = std::fopen(path, "a");
    static auto last = std::chrono::steady_clock::now();
    const auto now = std::chrono::steady_clock::now();
    if (file)
    {
        std::fprintf(file, "%.3f\n", std::chrono::duration<double, std::milli>(now - last).count());
        std::fflush(file);
    }
    last = now;
}
} // namespace

HRESULT CDDModeWrld::Render()
{
    if (!g_pRenderer)
        return E_FAIL;
    LogFrameTime();
    if (!m_pScene)
    {
        if (CMyImage* screen = g_pRenderer->GetScreenImage())
            screen->Clear();
        return S_OK;
    }
    return CDDMode::Render();
}

// The campaign's events: OnPersonDied and OnPersonCameOfAge in DDModeWrldEvents.cpp, OnChildBorn and
// OnWorldArmyRemoved in DDModeWrldNotices.cpp.

// ---------------------------------------------------------------------------------------------------
// Campaign, turn, housekeeping

void CDDModeWrld::SetCampaign(CCampaignData* pCampaign, bool bPrepareWorld)
{
    if (pCampaign == GetCampaign())
        return;
    m_Session.DropEvents(); // the events object works on the campaign held
    m_pEventFront.reset();
    if (GetCampaign())
        GetCampaign()->SetListener(nullptr, false);
    // The session's first step: the campaign with a copy of the current set, the one it was made (or
    // read) with, and its world prepared unless it keeps it.
    m_Session.Take(std::unique_ptr<CCampaignData>(pCampaign), bPrepareWorld);
}

CCampaignData* CDDModeWrld::ReleaseCampaign()
{
    // The turn, the fronts and the events object stay until the mode goes: a leave inside a turn's step
    // (an engagement that goes to battle or takes the player's last castle) returns through them.
    return m_Session.Release();
}

// The map's side of the turn. A computer nation's offer is put to the player in its confirmation and
// booked as refused until he accepts it (a declaration of war is carried out all the same); a nation's
// joining is refused.
// The civil rewards are built as their dialog and its Cancel result taken without opening it (its page
// is still to come); a captured city's question waits in the popup queue, the turn waiting for its
// answer. The nation notices (the yearly ranking,
// a declaration of war, a capital moved, a nation eliminated, a new nation, a colour changed, a joint
// attack ended, broken treaties) are queued as their dialogs (none under autoplay); the old-age warning
// opens at once; a city that changed hands is redrawn. The end of turn runs across frames: an army that must walk becomes the
// map's moving army, which the timed update walks; each nation that acts becomes the acting nation.
class CWrldTurnFront : public ICampaignTurnFront
{
public:
    explicit CWrldTurnFront(CDDModeWrld& mode) : m_mode(mode) {}
    // The offer is put to the player in its confirmation; the turn books it as refused now, and an OK
    // signs it when the dialog closes. A declaration of war is shown as its notice alone.
    bool AnswerRequest(CNation& from, CNation& player, int32_t nCode) override
    {
        if (!m_mode.IsAutoPlay() && nCode != NATION_REQUEST_WAR)
            m_mode.OfferTreatyToPlayer(&from, &player, nCode, true);
        return false;
    }
    // The player's engagements ask him and show their reports on the map.
    IEngagementFront* GetEngagementFront() override { return &m_mode.GetEngagementFront(); }
    bool IsAutoPlay() const override { return m_mode.IsAutoPlay(); }
    void WalkArmy(CCampaignTurn&, CWorldArmy& army) override
    {
        // An army raised in this turn gets its figure first.
        if (!m_mode.GetArmyFigureSprite(&army))
            m_mode.CreateArmySprites(&army);
        m_mode.UpdateArmySprites(&army);
        m_mode.SetMovingArmy(&army);
    }
    void Progress(bool bBusy) override
    {
        if (!g_pRenderer)
            return;
        if (bBusy)
            g_pRenderer->PushCursor(IDC_WAIT);
        else
            g_pRenderer->PopCursor();
    }
    void NationActs(CNation& nation) override { m_mode.SetActingNation(nation.GetId()); }
    // The elimination of a city's owner is built before the city changes hands (CWrldNationNotices).
    void PrepareNotice(const SCampaignNotice& notice) override
    {
        if (CCampaignData* pCampaign = m_mode.GetCampaign(); pCampaign && !m_mode.IsAutoPlay())
            m_notices.Prepare(*pCampaign, notice);
    }
    // The nation notices wait in the popup queue; the old-age warning opens at once.
    void Notice(const SCampaignNotice& notice) override
    {
        CCampaignData* pCampaign = m_mode.GetCampaign();
        if (!pCampaign)
            return;
        if (m_mode.IsAutoPlay())
        {
            WLIB_Log(75, "CDDModeWrld - notice %d (nation %d) not shown under autoplay\n", notice.nKind, notice.nNationId);
            return;
        }
        if (notice.nKind == SCampaignNotice::NOTICE_OLD_AGE)
        {
            m_mode.OpenOldAgeWarning();
            return;
        }
        if (std::unique_ptr<CDDDialog> dialog = m_notices.Make(*pCampaign, notice))
            m_mode.GetPopupQueue().Push(std::move(dialog));
        else if (notice.nKind != SCampaignNotice::NOTICE_STRONGEST_NATIONS)
            WLIB_Log(75, "CDDModeWrld - notice %d (nation %d, other %d) has no dialog\n", notice.nKind,
                     notice.nNationId, notice.nOtherId);
    }
    int32_t AskPlayer(const SCampaignQuestion& question) override
    {
        CCampaignData* pCampaign = m_mode.GetCampaign();
        if (question.nKind == SCampaignQuestion::QUESTION_POPULARITY_REWARD && pCampaign)
        {
            CPersonList persons;
            if (const CNation* pNation = pCampaign->GetNations().FindById(question.nNationId))
            {
                pNation->GetGovernors(persons);
                pNation->GetGovernmentMembers(true, persons);
            }
            // The page waits in the popup queue; the rewards are given inside it, and its row (type 40)
            // answers the waiting turn. Autoplay, or a game without the page, answers Cancel unopened.
            SPopularityRewardRequest request;
            request.tokens = question.nAmount;
            request.persons = &persons;
            std::unique_ptr<CDDDlgPopularityReward> dialog =
                m_mode.IsAutoPlay() ? nullptr : GAME_GetScreenRegistry().MakePopularityReward(m_mode, request);
            if (!dialog)
            {
                WLIB_Log(100, "CDDModeWrld - civil rewards (%d tokens, %d persons): cancelled without opening\n",
                         question.nAmount, persons.GetCount());
                return 0;
            }
            m_mode.GetPopupQueue().Push(std::move(dialog));
            return question.bMayAnswerLater ? ANSWER_LATER : 0;
        }
        if (question.nKind == SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL && pCampaign)
        {
            if (m_mode.IsAutoPlay())
            {
                WLIB_Log(75, "CDDModeWrld - captured city %d personnel: not asked under autoplay\n", question.nCityId);
                return 0;
            }
            // The question waits in the popup queue with the general who took the city; its row (type
            // 53) gives the answer to the waiting turn, or carries it out itself outside a turn.
            std::vector<std::u16string> options;
            for (const char* pszKey : CDDDlgCapturedCityPersonnel::OPTION_KEYS)
                options.push_back(UI_GetLocalText(pszKey));
            auto dialog = std::make_unique<CDDDlgCapturedCityPersonnel>(
                pCampaign->GetPersons().FindById(question.nOtherId), std::move(options));
            dialog->SetTag(CWrldEngagementFront::TextIndex(CDDDlgCapturedCityPersonnel::QUESTION_KEY));
            dialog->m_anUserValue[0] = question.nCityId;
            m_mode.GetPopupQueue().Push(std::move(dialog));
            return question.bMayAnswerLater ? ANSWER_LATER : 0;
        }
        return ICampaignTurnFront::AskPlayer(question);
    }
    void RefreshCastleSprite(CCastle& city) override { m_mode.RefreshCastleSprite(&city); }

private:
    CDDModeWrld& m_mode;
    CWrldNationNotices m_notices;
};

bool CDDModeWrld::FoundRebelNation(CPerson& leader)
{
    CCampaignData* campaign = GetCampaign();
    ICampaignTurnFront* front = campaign ? GetTurnFront() : nullptr;
    return front && CAMPAIGN_CreateNation(*campaign, *front, leader) != nullptr;
}

ICampaignTurnFront* CDDModeWrld::GetTurnFront()
{
    if (!m_pTurnFront)
        m_pTurnFront = std::make_unique<CWrldTurnFront>(*this);
    return m_pTurnFront.get();
}

uint32_t CDDModeWrld::GetTurnWorldSteps()
{
    uint32_t dwMask = 0;
    // Every step of the turn: the map's end of turn is the whole turn.
    for (int32_t nStep = 0; nStep < CCampaignTurn::WORLD_STEP_COUNT; ++nStep)
        dwMask |= 1u << nStep;
    return dwMask;
}

void CDDModeWrld::ProceddEndTurn()
{
    if (!GetCampaign() || m_bLeaving || m_pMovingArmy)
        return;
    const int32_t player = GetCampaign()->GetPlayerNationId();
    if (!m_pTurn)
    {
        m_pTurn = std::make_unique<CCampaignTurn>(*GetCampaign(), *GetTurnFront());
        m_pTurn->SetEvents(GetCampaignEvents());
        m_pTurn->SetWorldSteps(GetTurnWorldSteps());
        m_pTurn->SetAutoPlay(m_bAutoPlay);
        m_pTurn->SetPauseBeforeClose(true);
        // The month's events are answered in their dialogs before the turn goes on.
        m_pTurn->SetWaitForAnswers(true);
        const int32_t acting = GetCampaign()->GetActiveNationId();
        if (m_bEndTurnInProgress && acting != player && GetCampaign()->GetNations().FindById(acting))
        {
            // A campaign loaded or back from a battle in another nation's turn goes on with it.
            WLIB_Log(100, "World Mode::ProceddEndTurn:Resuming the turn of nation %d\n", acting);
            m_pTurn->Resume(WRLD_TURN_STEPS, acting);
        }
        else
        {
            SelectArmy(nullptr, false, false, false, false, false, true);
            m_MarchOnArmyIds.clear();
            m_bEndTurnInProgress = true;
            UpdateDatePanel();
            if (g_pRenderer && m_pScene)
                g_pRenderer->RenderScene(m_pScene);
            SetActingNation(-1);
            WLIB_Log(100, "World Mode::ProceddEndTurn:Entering From AI_Main\n");
            m_pTurn->Begin(WRLD_TURN_STEPS);
        }
    }
    std::string strError;
    const CCampaignTurn::EAdvance result = m_pTurn->Advance(strError);
    if (m_bLeaving)
    {
        // The turn's engagements left for a battle or the campaign's end: the map's turn stops here.
        m_pTurn.reset();
        return;
    }
    if (result == CCampaignTurn::ADVANCE_ASK && !m_pCurrentDialog && m_PopupQueue.IsEmpty())
    {
        // A question or an event waits for an answer no dialog will ask: it goes unanswered (Cancel),
        // and the turn goes on.
        if (m_pTurn->GetWaitingQuestion())
        {
            WLIB_Log(75, "World Mode::ProceddEndTurn - a question waits without its dialog; cancelled\n");
            m_pTurn->AnswerWaitingQuestion(0);
            return;
        }
        WLIB_Log(75, "World Mode::ProceddEndTurn - an event waits without its dialog; closed unanswered\n");
        if (CCampaignEvents* pEvents = GetCampaignEvents())
            pEvents->CloseEventDialog(0);
        return;
    }
    if (result == CCampaignTurn::ADVANCE_WALK || result == CCampaignTurn::ADVANCE_PAUSE ||
        result == CCampaignTurn::ADVANCE_ASK)
        return; // the timed update walks the moving army, closes the month or waits for the answers,
                // and calls again
    const bool bLeaving = m_pTurn->IsLeaving();
    m_pTurn.reset();
    if (result == CCampaignTurn::ADVANCE_FAILED)
        WLIB_Log(100, "World Mode::ProceddEndTurn - the turn stopped: %s\n", strError.c_str());
    if (bLeaving)
    {
        // A city change took the player's last city: the campaign ends at once, nothing more runs.
        LeaveWorldMode(MODE_CMPGNEND, false);
        return;
    }
    // The month has closed: the player's turn.
    m_nLastSelectedArmyId = -1;
    m_bEndTurnInProgress = false;
    ++m_nTurnsEnded;
    for (CWorldArmy* army : GetCampaign()->GetWorldArmies())
    {
        if (army && !GetArmyFigureSprite(army))
            CreateArmySprites(army);
        UpdateArmySprites(army);
    }
    UpdateDatePanel();
    UpdateCitySizeSprites();
    // The turn's close started the player's turn (his armies' movement, the old-age warning): the map
    // shows it. A turn that stopped before its close gives him his turn all the same.
    if (result == CCampaignTurn::ADVANCE_FAILED)
        StartPlayerTurn(true);
    else
    {
        ShowPlayerTurn();
        QueueArmiesToMarchOn();
    }
}

int32_t CDDModeWrld::GetPlayerNationId() const
{
    return GetCampaign() ? GetCampaign()->GetPlayerNationId() : -1;
}

CDate CDDModeWrld::GetCurrentDate() const
{
    return GetCampaign() ? GetCampaign()->GetDate() : CDate();
}

void CDDModeWrld::ClearStatsFolder()
{
    // The game folder's "stats", resolved to an absolute path once, so that only its own files go.
    std::string host;
    if (!CPathResolver::Get().CreateFolders("stats", &host))
    {
        WLIB_Log(75, "CDDModeWrld::ClearStatsFolder - cannot create the stats folder\n");
        return;
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(host, ec);
    if (ec || folder.filename() != "stats")
        return;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec))
            std::filesystem::remove(entry.path(), ec);
}

bool CDDModeWrld::LoadEventDatabase()
{
    // The session's fourth step. Without the file the campaign plays with no events (logged).
    return m_Session.LoadEventDatabase();
}

// ---------------------------------------------------------------------------------------------------
// Load and save

CCampaignData* CDDModeWrld::ReadCampaignFromFile(int nFileId, int32_t nCampaignId, std::string* pstrReason)
{
    std::string reason;
    CCampaignData* found = nullptr;
    const char* name = FILE_GetFileName(nFileId);
    CMyFile in;
    if (!FILE_OpenById(in, nFileId, "rb"))
        reason = std::string("the saved game ") + (name ? name : "?") + " is missing";
    else
    {
        CCampaignDataList list;
        if (!list.Read(in))
            reason = std::string("the saved game ") + (name ? name : "?") + " does not read";
        else if (nCampaignId == -1)
            found = list.GetCount() > 0 ? *list.begin() : nullptr;
        else
            found = list.GetCampaign(nCampaignId);
        if (reason.empty() && !found)
        {
            reason = std::string("the saved game ") + (name ? name : "?") + " holds no campaign";
            if (nCampaignId != -1)
            {
                reason += ' ';
                reason += std::to_string(nCampaignId);
            }
        }
        if (found)
            list.RemoveById(found->GetCampaignId(), false);
        list.Clear(true);
    }
    if (!found)
        WLIB_Log(100, "CDDModeWrld::ReadCampaignFromFile - %s\n", reason.c_str());
    if (pstrReason)
        *pstrReason = reason;
    return found;
}

bool CDDModeWrld::LoadCampaignFromFile(int nFileId)
{
    SetCampaign(nullptr);
    // The pair's first int names the campaign (-1: the file's first).
    std::string reason;
    CCampaignData* campaign = ReadCampaignFromFile(nFileId, m_StartInfo.GetPairFirst(), &reason);
    if (!campaign)
    {
        m_strInitFailure = reason;
        return false;
    }
    SetCampaign(campaign);
    return true;
}

bool CDDModeWrld::SaveCampaignToFile(int nFileId)
{
    WLIB_Log(25, "Entering CDDModeWrld::SaveCampaignToFile\n");
    if (!GetCampaign() || m_bLeaving)
        return false;
    const char* name = FILE_GetFileName(nFileId);
    CCampaignDataList list;
    if (nFileId == FILEID_CAMPAIGN_MASTER_LIST)
    {
        // The master list keeps its other campaigns. One that is there but cannot be opened or read
        // is left as it is: rewriting it would lose them.
        std::error_code ec;
        const bool exists = name && std::filesystem::exists(CPathResolver::Get().Resolve(name), ec);
        if (exists)
        {
            // Reading the other campaigns draws (philosophy shares, hint queues): from a set of their
            // own, so that saving leaves the held campaign's set as it was.
            CRandomStreams others;
            CRandomScope scope(others);
            CMyFile in;
            if (!FILE_OpenById(in, nFileId, "rb") || !list.Read(in))
            {
                WLIB_Log(100, "CDDModeWrld::SaveCampaignToFile - %s does not read; it is left untouched\n",
                         name);
                list.Clear(true);
                return false;
            }
            in.Close();
        }
    }
    const int32_t id = GetCampaign()->GetCampaignId();
    while (list.GetCampaign(id))
        list.RemoveById(id, true);
    list.AddTail(GetCampaign());

    bool saved = false;
    CMyFile out;
    if (!FILE_OpenById(out, nFileId, "swb"))
        WLIB_Log(100, "CDDModeWrld::SaveCampaignToFile - cannot open %s for writing (%s)\n", name ? name : "?",
                 MYFILE_DescribeError(out.GetErrno()));
    else
        saved = SAFESAVE_Finish(out, list.Write(out), "CDDModeWrld::SaveCampaignToFile", name);

    // The held campaign stays the mode's; the campaigns read from the file go.
    list.RemoveById(id, false);
    list.Clear(true);
    return saved;
}
