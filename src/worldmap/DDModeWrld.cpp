#include "worldmap/DDModeWrld.h"

#include "base/MyImage.h"
#include "base/Profiler.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignEvents.h"
#include "campaign/CampaignTurn.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/EventData.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/Renderer.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/BattleLauncher.h"
#include "shell/BattleSetup.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgPalace.h"
#include "shell/GameHelpers.h"
#include "shell/SoundX.h"
#include "worldmap/WrldEngagementFront.h"
#include "worldmap/WrldEventFront.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
// A step of the start, timed by its name in the profiler.
template <class F> auto TimedStep(const char* name, const F& run)
{
    struct SStop
    {
        const char* name;
        ~SStop() { PROFILER_StopTimer(name); }
    };
    PROFILER_StartTimer(name);
    const SStop stop{name};
    return run();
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

bool CDDModeWrld::IsToolTipObstacle(const CDDSprite& sprite) const
{
    const int id = sprite.GetID();
    return CDDMode::IsToolTipObstacle(sprite) || CWrldIdPlan::NATION_EMBLEM.Contains(id) ||
           CWrldIdPlan::NATION_FLAG_BKGND.Contains(id);
}

void CDDModeWrld::Release()
{
    m_pTurn.reset(); // before the front and the campaign it works on
    m_pTurnFront.reset();
    m_pEngagementFront.reset(); // before the campaign it works on
    m_Session.DropEvents();     // before its front
    m_pEventFront.reset();
    for (CWrldPanel* panel : GetPanels())
        panel->Clear(); // their objects go with the scene
    ReleaseScene();
    if (GetCampaign())
        GetCampaign()->SetListener(nullptr, false);
    m_Session.Clear();
    m_PopupQueue.Clear();
    m_CastleNotices.GetNoticeList().Clear();
    if (g_pSoundX)
        g_pSoundX->DeleteAllSounds();
    delete m_pCurrentEventData;
    m_pCurrentEventData = nullptr;
    m_Orders.Release();
    m_Input.SetDraggedSprite(nullptr);
}

CDDScrollScene* CDDModeWrld::GetScrollScene() const
{
    return dynamic_cast<CDDScrollScene*>(m_pScene);
}

std::array<CWrldPanel*, 7> CDDModeWrld::GetPanels()
{
    return {&m_CityMarks, &m_Armies, &m_ButtonBar, &m_DatePanel, &m_Overlay, &m_ArmyPanel, &m_MiniMap};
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

HRESULT CDDModeWrld::Init()
{
    g_bGraphicsProfiling = false;
    HRESULT hr = TimedStep("CDDModeWrld::Init-Bkgnd&Minimap", [&] { return InitBackgroundAndMiniMap(); });
    if (FAILED(hr))
        return hr;
    // Without a start record (the command line's first mode, tests) the map shows no campaign until one
    // is handed in (SetCampaign).
    if (m_StartInfo.GetKind() == CWrldStartInfo::KIND_NONE && !GetCampaign())
    {
        m_dwLastUpdateTick = GetTickCount();
        return S_OK;
    }
    hr = TimedStep("CDDModeWrld::Init-Data", [&] { return m_Start.LoadData(); });
    if (FAILED(hr))
        return hr;
    // Every army's reach this turn (the movement radius and the route preview read it), its supply path
    // and its city's share along it: the session's third step, after the map data.
    m_Session.PrepareArmies();
    TimedStep("CDDModeWrld::Init-ImageSets", [&] { m_Art.InitImageSets(); });
    TimedStep("CDDModeWrld::Init-Sprites", [&] { InitSprites(); });
    TimedStep("CDDModeWrld::Init-Sound", [&] { StartMusic(); });
    TimedStep("CDDModeWrld::Init-Events", [&] { LoadEventDatabase(); });
    TimedStep("CDDModeWrld::Init-Misc", [&] {
        m_Start.ShowStart();
        m_dwLastUpdateTick = GetTickCount(); // the timed update's due time starts now, not at 0
    });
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
    m_MiniMap.CreateMiniMap(screenHeight - PANEL_HEIGHT);
    return S_OK;
}

void CDDModeWrld::InitSprites()
{
    if (!GetScrollScene() || !GetCampaign())
        return;
    m_Art.GetBaseColorForClan();
    for (CWrldPanel* panel : GetPanels())
        panel->Build();
}

// ---------------------------------------------------------------------------------------------------
// The frame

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
    GetCampaign()->GetNations().EndTreatiesAtWar();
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
        m_CityMarks.OnTimedUpdate(castle);
    if (m_Orders.GetMovingArmy())
        WalkMovingArmy();
    else if (m_bEndTurnInProgress)
        ProceddEndTurn();
    else if (m_Orders.GetArmiesWaitingToMarchOn() > 0)
        m_Orders.MarchOnNextArmy();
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
            end->m_pCampaign = m_Session.Release();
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
            m_Session.Release();
        }
    }
    m_Orders.Release();
    SignalModeChange(nModeId);
}

LRESULT CDDModeWrld::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "CDDModeWrld::HandleMessage\n");
    // Escape has opened the options and Alt+X ended the game before the mode sees the message.
    if (!m_bLeaving && GetCampaign() && m_pScene)
        m_Input.OnMessage(message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int CDDModeWrld::HandleDialogClosing(CDDDialog* dialog)
{
    if (m_bLeaving || !GetCampaign() || !dialog)
        return 0;
    if (m_Orders.HandleOrderDialogClosing(dialog))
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

std::unique_ptr<CDDDlgPalace> CDDModeWrld::MakePlayersPalace()
{
    return m_ButtonBar.MakePlayersPalace();
}

// ---------------------------------------------------------------------------------------------------
// The campaign's life: its events object, and the listener's slots

CWrldEventFront* CDDModeWrld::GetEventFront()
{
    if (!GetCampaign() || m_bLeaving)
        return nullptr;
    // The session's events object answers through the map's front.
    if (!m_pEventFront || !m_Session.GetEvents())
    {
        m_pEventFront = std::make_unique<CWrldEventFront>(*this, *GetCampaign());
        m_Session.MakeEvents(*m_pEventFront);
    }
    m_Session.GetEvents()->SetAutoPlay(IsAutoPlay());
    return m_pEventFront.get();
}

CCampaignEvents* CDDModeWrld::GetCampaignEvents()
{
    return GetEventFront() ? m_Session.GetEvents() : nullptr;
}

void CDDModeWrld::OnPersonDied(CPerson* pPerson, int32_t nCause)
{
    // An open palace or city screen shows its page again without the dead.
    if (auto* pPalace = dynamic_cast<CDDDlgPalace*>(GetCurrentDialog()))
        pPalace->RefreshAfterPersonDied();
    else if (auto* pCity = dynamic_cast<CDDDlgCityMain*>(GetCurrentDialog()))
        pCity->RefreshAfterPersonDied();
    if (CCampaignEvents* pEvents = GetCampaignEvents())
        pEvents->OnPersonDied(pPerson, nCause);
}

void CDDModeWrld::OnPersonCameOfAge(CPerson* pPerson)
{
    if (CCampaignEvents* pEvents = GetCampaignEvents())
        pEvents->OnPersonCameOfAge(pPerson);
}

void CDDModeWrld::OnWorldArmyRemoved(CWorldArmy* pArmy)
{
    // The palace and the city screen keep their own lists of armies: an open one lets the army go first.
    if (auto* pPalace = dynamic_cast<CDDDlgPalace*>(GetCurrentDialog()))
        pPalace->RefreshAfterArmyRemoved(pArmy);
    else if (auto* pCity = dynamic_cast<CDDDlgCityMain*>(GetCurrentDialog()))
        pCity->RemoveArmy(pArmy);
    m_Orders.OnArmyRemoved(pArmy);
    if (pArmy)
        m_Armies.RemoveArmySprites(pArmy);
}

// ---------------------------------------------------------------------------------------------------
// The campaign, its files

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

int32_t CDDModeWrld::GetPlayerNationId() const
{
    return GetCampaign() ? GetCampaign()->GetPlayerNationId() : -1;
}

CDate CDDModeWrld::GetCurrentDate() const
{
    return GetCampaign() ? GetCampaign()->GetDate() : CDate();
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
    return WRLD_SaveCampaignToFile(*GetCampaign(), nFileId);
}
