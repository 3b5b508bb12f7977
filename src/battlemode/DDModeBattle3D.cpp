#include "battlemode/DDModeBattle3D.h"

#include "army/Army.h"
#include "army/PopupMessageData.h"
#include "base/MyImage.h"
#include "base/wlib_string.h"
#include "base/wlib_sys.h"
#include "battle/BattleJournal.h"
#include "battle/Battlefield.h"
#include "battle/Order.h"
#include "command/Division.h"
#include "battlemode/AfterBattleModeData.h"
#include "battlemode/Battle3DScene.h"
#include "battlemode/Battle3DView.h"
#include "battlemode/BattleNetPass.h"
#include "campaign/CampaignBattleSetUp.h"
#include "campaign/CampaignData.h"
#include "engine/DDStaticScene.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "engine/gl/GLRenderer.h"
#include "netplay/Lockstep.h"
#include "people/Person.h"
#include "platform/dpnet.h"
#include "shell/Battle3DData.h"
#include "shell/BattleSetup.h"
#include "shell/DDDlgLoading.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgNotice.h"
#include "shell/DPlayManager.h"
#include "shell/ModeIds.h"
#include "shell/OptionsInfo.h"
#include "shell/SoundX.h"
#include "shell/gamedefs.h"
#include "ui/DlgBattlePopup.h"

#include <algorithm>
#include <ctime>
#include <string>

namespace
{
// The loading screen (one bar), the popups and the end dialog.
const CPt2i LOADING_BAR_POSITION(150, 300);
const CPt2i LOADING_VERSUS_POSITION(395, 250);
constexpr int LOADING_TEXT_ID = 20215;
constexpr const char* POPUP_BACKGROUND = "images\\bttl\\bttl_bkgnd_dlgPopup.bmp";
const CPt2i POPUP_POSITION(750, 490);
constexpr int POPUP_TEXT_BLOCK_ID = 10;
const CPt2i POPUP_TEXT_POSITION(60, 10);
constexpr int POPUP_TEXT_WIDTH = 114; // as the popups' texts: inside the background (180 wide) with a wrapped line's blank
constexpr int POPUP_TEXT_FONT = 0;    // as the popups' texts
const CPt2i END_DIALOG_POSITION(395, 50);
constexpr int END_VICTORY_TEXT_ID = 20637;
constexpr int END_DEFEAT_TEXT_ID = 20636;
constexpr int END_STAY_TEXT_ID = 20639;
constexpr int END_LEAVE_TEXT_ID = 20638;
constexpr int END_LEAVE_OPTION = 2;
constexpr const char* END_VICTORY_BACKGROUND = "Images\\bttl\\bttl_bkgnd_dlgEndBattleVictory.bmp";
constexpr const char* END_DEFEAT_BACKGROUND = "Images\\bttl\\bttl_bkgnd_dlgEndBattleDefeat.bmp";
// The notice shown while a network battle waits for the other player's ready message.
constexpr int READY_TEXT_ID = 20213;
constexpr const char* READY_BACKGROUND = "images\\wrld\\dlgDivInfo_bkgnd_DlgNotEnoughGold.bmp";
const CPt2i READY_POSITION(213, 171);
const CPt2i READY_TEXT_POSITION(50, 50);

// The tick counter around a network battle's paced frames.
uint32_t ModeTicks()
{
    return GetTickCount();
}

// The localised block of a text id, null when the manager has none.
const CTextBlock* LocalBlock(int nTextId)
{
    if (!g_pLocalTextManager || nTextId < 0 || nTextId >= g_pLocalTextManager->GetCapacity())
        return nullptr;
    return g_pLocalTextManager->GetTextBlock(nTextId);
}
} // namespace

CDDModeBattle3D::CDDModeBattle3D(CPrevModeData* prevModeData)
{
    auto* data = prevModeData ? dynamic_cast<CBattle3DData*>(prevModeData->m_pModeData) : nullptr;
    if (data)
    {
        // The description's copy shares its persons; the campaign moves to the mode.
        m_Info.SetEqualTo(data->m_Info);
        data->m_Info.m_pCampaign = nullptr;
        m_bHasSeed = data->m_bHasSeed;
        m_nSeed = data->m_nSeed;
        m_Orders.SetScript(data->m_ScriptedOrders);
        m_Sets.localGiven = data->m_LocalFormationBytes;
    }
    else
    {
        WLIB_Log(75, "Error: invalid prevmodedata passed in\n");
        TakeCampaignOfOtherPayload(prevModeData);
    }
    delete prevModeData;
    SetModeId(MODE_BATTLE3D);
}

void CDDModeBattle3D::TakeCampaignOfOtherPayload(CPrevModeData* prevModeData)
{
    // A deployment's set-up holds its campaign without owning it: taken here, the mode's Release
    // deletes it (the default description ends at once), so it does not leak with the payload.
    auto* setup = prevModeData ? dynamic_cast<CBattleSetup*>(prevModeData->m_pModeData) : nullptr;
    if (!setup || !setup->m_pCampaign)
        return;
    m_Info.m_pCampaign = setup->m_pCampaign;
    setup->m_pCampaign = nullptr;
}

CDDModeBattle3D::~CDDModeBattle3D()
{
    WriteRecording();
    Release();
}

void CDDModeBattle3D::Release()
{
    // The view goes before its scene.
    m_Session.SetView(nullptr);
    m_pView.reset();
    for (SQueued& queued : m_PendingDialogs)
        delete queued.pDialog;
    m_PendingDialogs.clear();
    m_Popups.clear();
    // The campaign did not move to mode 7: the battle was its last holder. The battle goes first: its
    // divisions' persons tell the campaign when they are deleted. A playback's campaign goes after the
    // replay's persons, with the mode.
    if (m_Info.m_pCampaign)
    {
        m_Session.GetBattlefield().Clear();
        if (m_Info.m_pCampaign != m_pReplayCampaign.get())
            delete m_Info.m_pCampaign;
        m_Info.m_pCampaign = nullptr;
    }
}

HRESULT CDDModeBattle3D::Init()
{
    WLIB_Log(25, "CDDModeBattle3D::Init\n");
    if (!m_pScene)
        m_pScene = new CDDStaticScene();

    const CTextBlock* versus = LocalBlock(LOADING_TEXT_ID);
    const char16_t* names[] = {u""};
    const int32_t colours[] = {0};
    auto* loading = new CDDDlgLoading(LOADING_BAR_POSITION, 1, versus ? versus->GetText().c_str() : u"",
                                      LOADING_VERSUS_POSITION, names, colours);
    NewDialog(loading);
    if (g_pRenderer)
        Render();

    // A menu battle is seeded from the calendar time, a network battle from the host's seed, a battle
    // whose maker gave a seed (the command line, a replay, a test) from that; a description carrying
    // the campaign's random set starts from it instead (BATTLE_SetUpFromInfo).
    uint32_t nSeed = static_cast<uint32_t>(std::time(nullptr));
    if (m_bHasSeed)
        nSeed = m_nSeed;
    else if (m_Info.m_nBattleKind == 2)
        nSeed = static_cast<uint32_t>(m_Info.m_nRandomSeed);
    if (!BeginReplay(nSeed))
    {
        if (m_pCurrentDialog == loading)
            CloseDialog();
        ShowReplayNotice();
        return S_OK;
    }
    // A network battle the lobby handed over runs on a lockstep of the session's players over the
    // session manager. The session takes the local player's slot from it before the set-up, which reads
    // it: the local army is the one of the local player's slot.
    if (m_Info.m_nBattleKind == 2 && !m_pOrderLockstep && m_Info.m_pSession != nullptr && g_pDPlayManager != nullptr)
    {
        std::string strError;
        m_pOwnLockstep = BATTLE_MakeNetLockstep(m_Session, *m_Info.m_pSession, *g_pDPlayManager, strError);
        if (!m_pOwnLockstep)
        {
            WLIB_Log(75, "CDDModeBattle3D::Init - the network battle has no lockstep: %s\n", strError.c_str());
            if (m_pCurrentDialog == loading)
                CloseDialog();
            return E_FAIL;
        }
        m_Session.SetLocalPlayerSlot(m_pOwnLockstep->GetLocalSlot());
    }

    const bool bBuilt = BATTLE_SetUpFromInfo(m_Session, m_Info, m_Sets, nSeed, m_SetUp,
                                             [&](EBattleSetUpStep eStep) {
                                                 const int nPercent = BATTLE_SetUpStepPercent(eStep);
                                                 if (nPercent < 0 || m_pCurrentDialog != loading)
                                                     return;
                                                 loading->SetProgress(0, nPercent);
                                                 if (g_pRenderer)
                                                     Render();
                                             });
    if (m_pCurrentDialog == loading)
        CloseDialog();
    if (!bBuilt)
    {
        WLIB_Log(75, "CDDModeBattle3D::Init - the battle could not be set up: %s\n", m_SetUp.strError.c_str());
        return E_FAIL;
    }
    AfterReplaySetUp();
    if (m_pOwnLockstep)
        SetOrderLockstep(m_pOwnLockstep.get());
    m_bNoArmies = m_Session.GetBattlefield().GetArmies().IsEmpty();
    if (m_bNoArmies)
        WLIB_Log(75, "CDDModeBattle3D::Init - the battle has no army: it ends at once\n");
    m_Driver.SetFramesPerCall(m_nFramesPerCall);
    m_Driver.SetFrameObserver(this);
    m_Driver.SetClock(&ModeTicks);
    // The monster is refused where a record, a replay or the other peer would have to know of it.
    m_Session.SetMonsterForbidden(m_Info.m_bRecord || m_Info.m_bPlayback || m_Info.m_nBattleKind == 2);
    if (g_pRenderer && g_pRenderer->Supports3D() && !InitView())
        return E_FAIL;
    // The panels over the 3-D scene the view built.
    if (auto* scene = dynamic_cast<C3DScrollScene*>(m_pScene))
    {
        m_pInterface = std::make_unique<CBattleInterface>(*scene, m_Session, m_Info, m_SetUp.nLocalArmy, &m_Sets.local);
        m_pInterface->Build();
    }
    // A replay takes no options: Escape leaves it for the menu.
    if (m_Info.m_bPlayback)
        SetOptionsAllowed(false);
    m_pInput = std::make_unique<CBattleInput>(*this);
    m_pInput->Attach();
    return S_OK;
}

bool CDDModeBattle3D::InitView()
{
    auto scene = std::make_unique<C3DScrollScene>(g_pRenderer);
    std::unique_ptr<CBattle3DView> view =
        BATTLE_MakeView(*scene, m_Session, m_Info, dynamic_cast<CGLRenderer*>(g_pRenderer),
                        m_SetUp.nLocalArmy, m_SetUp.pTerrainDB.get());
    if (!view)
        return false;
    BATTLE_MakeMiniMapDots(*scene, m_Session, m_Info);
    // The battle scene replaces the loading screen's static scene.
    ReleaseScene();
    m_pScene = scene.release();
    m_pView = std::move(view);
    m_Session.SetView(m_pView.get());
    return true;
}

void CDDModeBattle3D::SetFramesPerCall(int32_t nFrames)
{
    m_nFramesPerCall = std::clamp(nFrames, 1, 10);
    m_Driver.SetFramesPerCall(m_nFramesPerCall);
}

HRESULT CDDModeBattle3D::SpecificAction()
{
    const DWORD dwNow = GetTickCount();
    StepDialogQueue(dwNow);
    // The order buttons follow the selection once the battle interface exists.

    if (m_bReplayUnreadable)
    {
        // The notice naming the replay has closed (a click or a key): the menu.
        if (!m_pCurrentDialog && m_PendingDialogs.empty() && !IsChangeRequested())
            SignalModeChange(MODE_MENU);
        return 0;
    }
    if (m_bNoArmies)
    {
        // A battle without armies goes back to the menu.
        if (!IsChangeRequested())
            SignalModeChange(MODE_MENU);
        return 0;
    }
    if (m_pNet)
        ShowNetworkState();
    if (m_bBattleOver)
    {
        // The end: the frame driver's source tells the other players (unless one of them ended it) and
        // says when the battle may be left (a network battle once they acknowledged it).
        if (!m_Driver.HasEnded())
            m_Driver.End(dwNow);
    }
    else
    {
        CheckEnd(dwNow);
        ShowNextPopup();
    }
    // A network battle's pacing takes the speed option's frame interval and the last frame's drawing time.
    if (m_pOrderLockstep)
    {
        m_pOrderLockstep->SetFrameInterval(
            g_pOptions ? static_cast<uint32_t>(std::max(0, g_pOptions->m_nGameSpeedDelay)) / 2 : 0);
        if (const auto* gl = dynamic_cast<const CGLRenderer*>(g_pRenderer))
            m_pOrderLockstep->SetRenderTime(gl->GetLastRenderTime());
    }
    // The battle's one loop: a step of the frame driver (the frames of this pass, or the wait at the end).
    const SBattleDrivePlan step = m_Driver.Step(dwNow);
    StepReadyNotice(step.eState == BATTLE_DRIVE_STARTING);
    if (step.eState == BATTLE_DRIVE_LEFT)
    {
        // A replay's end goes to the menu, any other to its results.
        if (!IsChangeRequested())
            SignalModeChange(m_Info.m_bPlayback ? MODE_MENU : MODE_AFBT);
        return 0;
    }
    if (step.eState == BATTLE_DRIVE_ENDED)
        return 0; // waiting for the other players' acknowledgement
    if (step.eState == BATTLE_DRIVE_START_FAILED)
    {
        // The other player never answered: the battle is abandoned for the menu, with a notice.
        WLIB_Log(75, "CDDModeBattle3D - the start handshake with the other player failed: the battle is left\n");
        if (!IsChangeRequested())
        {
            ShowNetNotice(u"The other player did not answer: the network battle cannot start.");
            m_bBattleOver = true;
            m_bNoArmies = true; // nothing was fought: the menu, no results
            SignalModeChange(MODE_MENU);
        }
        return 0;
    }
    if (const EBattleEnd eEnd = m_Driver.CheckEnd();
        eEnd == BATTLE_END_ELSEWHERE || eEnd == BATTLE_END_REFERENCE)
        m_bBattleOver = true; // the other player ended it, or the network battle's rule: this side leaves
    // What shows follows the frames (the null view until the 3-D scene exists); the camera moves with
    // the scene.
    if (m_pView)
    {
        // The local army's division markers show the interface's selection.
        if (m_pInterface)
            for (int32_t n = 0; n <= 24; ++n)
                m_pView->SetDivisionSelected(n, m_pInterface->IsSelected(n));
        m_pView->Update(dwNow);
    }
    else
        m_Session.Draw();
    if (m_pInterface)
        m_pInterface->Update(dwNow);
    if (m_pInput)
    {
        m_pInput->StepChat(dwNow);
        m_pInput->StepSpeedText(dwNow);
        m_pInput->ScrollStep(dwNow);
    }
    return 0;
}

void CDDModeBattle3D::BeforeFrame(int32_t nNext)
{
    // The frame statistics, every fifth frame.
    const DWORD dwNow = GetTickCount();
    const int32_t nFrame = nNext - 1;
    if (m_nFpsFrames == 0)
        m_dwFpsStart = m_dwLastFpsTick = dwNow;
    if (nFrame % 5 == 0 && m_nFpsFrames > 0)
    {
        const DWORD dwRecent = dwNow - m_dwLastFpsTick;
        const DWORD dwAll = dwNow - m_dwFpsStart;
        if (dwRecent > 0)
            m_fCurrentFps = 1000.0f * static_cast<float>(nFrame - m_nLastFpsFrame) / static_cast<float>(dwRecent);
        if (dwAll > 0)
            m_fAverageFps = 1000.0f * static_cast<float>(m_nFpsFrames) / static_cast<float>(dwAll);
        if (nFrame > 0 && dwRecent > 0)
            m_fMinFps = std::min(m_fMinFps, m_fCurrentFps);
        m_dwLastFpsTick = dwNow;
        m_nLastFpsFrame = nFrame;
        if (m_pInput)
            m_pInput->ShowFrameRate(m_fCurrentFps, m_fAverageFps, m_fMinFps);
        if (m_fCurrentFps > 10.5f)
            WLIB_Log(25, "!!!!!!!!!!!!FPS is over 10.5!!!!!!!!!\n");
    }
    ++m_nFpsFrames;
}

bool CDDModeBattle3D::AfterFrame()
{
    QueuePlayerOrderFeedback();
    if (g_pSoundX)
        g_pSoundX->Update();
    return true;
}

void CDDModeBattle3D::ShowDialog(CDDDialog* dialog, bool bPopup)
{
    if (!dialog)
        return;
    if (m_pCurrentDialog)
    {
        m_PendingDialogs.push_back({dialog, bPopup});
        return;
    }
    NewDialog(dialog);
    m_pOpened = dialog;
    m_dwOpened = GetTickCount();
    m_bOpenedIsPopup = bPopup;
}

void CDDModeBattle3D::StepDialogQueue(DWORD dwNow)
{
    if (m_pCurrentDialog && m_pCurrentDialog == m_pOpened && m_bOpenedIsPopup && dwNow - m_dwOpened > POPUP_MS)
        CloseDialog();
    if (m_pCurrentDialog != m_pOpened)
        m_pOpened = nullptr; // closed (or replaced) since: its pointer may be reused
    if (m_pCurrentDialog || m_PendingDialogs.empty())
        return;
    const SQueued next = m_PendingDialogs.front();
    m_PendingDialogs.pop_front();
    NewDialog(next.pDialog);
    m_pOpened = next.pDialog;
    m_dwOpened = dwNow;
    m_bOpenedIsPopup = next.bPopup;
}

bool SBattleEndState::Step(EBattleEndCheck eCheck, DWORD dwNow)
{
    if (eCheck == BATTLE_CHECK_OVER)
    {
        bOver = true;
        eOutcome = eCheck;
        return false;
    }
    if (eCheck == BATTLE_CHECK_RUNNING || bEndDialogShown)
        return false;
    if (nTimerStarts == 0)
    {
        dwEndTimer = dwNow + END_TIMER_MS;
        eOutcome = eCheck;
        ++nTimerStarts;
    }
    if (static_cast<int32_t>(dwNow - dwEndTimer) < 0)
        return false;
    bEndDialogShown = true;
    return true;
}

bool SBattleEndState::StepNetwork(EBattleEndCheck eLocal, const SNetworkBattleEnd& net, int32_t nLocalArmy,
                                  DWORD dwNow)
{
    if (eLocal == BATTLE_CHECK_OVER)
    {
        bOver = true;
        eOutcome = eLocal;
        return false;
    }
    if (!net.IsFound() || bEndDialogShown)
        return false;
    if (nTimerStarts == 0)
    {
        dwEndTimer = dwNow + END_TIMER_MS;
        ++nTimerStarts;
    }
    if (eOutcome == BATTLE_CHECK_RUNNING)
        eOutcome = eLocal; // the local army's own outcome, once its check finds one
    if (net.IsOverAtOnce())
    {
        bOver = true;
        return false;
    }
    if (nLocalArmy < 0 || net.nReferenceArmy != nLocalArmy || static_cast<int32_t>(dwNow - dwEndTimer) < 0)
        return false;
    if (eOutcome != BATTLE_CHECK_DEFEAT)
        eOutcome = BATTLE_CHECK_VICTORY;
    bEndDialogShown = true;
    return true;
}

void CDDModeBattle3D::CheckEnd(DWORD dwNow)
{
    // A network battle ends by its rule, found on the battle's state after a frame (the same frame on
    // every peer); any other by the local army's check.
    const EBattleEndCheck eLocal = BATTLE_CheckEnd(m_Session.GetBattlefield(), m_SetUp.nLocalArmy);
    const bool bOpen = m_pNet ? m_End.StepNetwork(eLocal, m_Driver.GetNetworkEnd(), m_SetUp.nLocalArmy, dwNow)
                              : m_End.Step(eLocal, dwNow);
    if (bOpen)
        OpenEndDialog();
    if (m_End.bOver)
        m_bBattleOver = true;
}

void CDDModeBattle3D::OpenEndDialog()
{
    // The title and two choices (stay on the field, leave the battle); the owner tag tells its closing.
    const bool bVictory = m_End.eOutcome == BATTLE_CHECK_VICTORY;
    const CTextBlock* title = LocalBlock(bVictory ? END_VICTORY_TEXT_ID : END_DEFEAT_TEXT_ID);
    CWideStringList options;
    for (const int nTextId : {END_STAY_TEXT_ID, END_LEAVE_TEXT_ID})
    {
        const CTextBlock* line = LocalBlock(nTextId);
        options.AddString(line ? line->GetText().c_str() : u"");
    }
    auto* dialog = new CDDDlgMessageWithOptions(END_DIALOG_POSITION, title ? title->GetText().c_str() : u"", options,
                                                bVictory ? END_VICTORY_BACKGROUND : END_DEFEAT_BACKGROUND,
                                                CDDDlgMessageWithOptions::DEFAULT_POS, 30, 0, 10,
                                                CDDDlgMessageWithOptions::DEFAULT_POS,
                                                CDDDlgMessageWithOptions::DEFAULT_POS, false);
    dialog->m_nOwnerTag = END_DIALOG_TYPE_ID;
    ShowDialog(dialog);
}

int CDDModeBattle3D::HandleDialogClosing(CDDDialog* dialog)
{
    // The end dialog: its second choice leaves the battle (its record goes to mode 7); the first keeps
    // the battle on the field with the leave-battle button shown, so that it can be left later.
    auto* options = dynamic_cast<CDDDlgMessageWithOptions*>(dialog);
    if (options && options->m_nOwnerTag == END_DIALOG_TYPE_ID)
    {
        if (options->m_nChosenOption == END_LEAVE_OPTION)
            LeaveBattle();
        else if (auto* scene = dynamic_cast<C3DScrollScene*>(m_pScene))
            if (CDDSprite* leave = scene->GetSprite(bttlui::LEAVE_BUTTON))
                leave->Show(true);
    }
    return 0;
}

int CDDModeBattle3D::PopupTextId(int nType)
{
    if (nType >= 0 && nType <= 15)
        return nType + 20880;
    if (nType >= 16 && nType <= 35)
        return nType + 20844;
    switch (nType)
    {
    case 37: return 21461;
    case 38: return 21462;
    case 39: return 21464;
    case 40: return 21463;
    case 41: return 21465;
    default: return -1;
    }
}

void CDDModeBattle3D::QueuePlayerOrderFeedback()
{
    const CBattleJournal& journal = m_Session.GetJournal();
    for (; m_nJournalSeen < journal.GetCount(); ++m_nJournalSeen)
    {
        const COrderInformation& entry = *journal.GetAt(m_nJournalSeen).pEntry;
        const COrder* pOrder = entry.GetOrder();
        if (pOrder == nullptr || !pOrder->IsArmyOrder() || pOrder->GetType() < 12 || pOrder->GetType() > 18)
            continue;
        const bool bLocal = entry.m_nArmyId == m_SetUp.nLocalArmy;
        const bool bAllyGiven = m_pInput && m_pInput->IsAllyOrderGiven();
        if (bLocal || bAllyGiven)
        {
            // The marker and the sound of the player's order: the local army's, or the allied army's
            // once the player gave it one.
            if (m_pInput)
                m_pInput->ClearAllyOrderGiven();
            if (m_pInterface && pOrder->GetType() != 17)
                m_pInterface->ShowOrderTarget(pOrder->GetTargetPt(), GetTickCount());
            if (CArmy* pLocalArmy = m_Session.GetBattlefield().GetArmies().FindByID(m_SetUp.nLocalArmy))
                pLocalArmy->PlaySound();
        }
        if (!bLocal)
            continue;
        const int32_t nPopup = CBattleSession::PlayerOrderPopup(pOrder->GetType());
        const CArmy* pArmy = m_Session.GetBattlefield().GetArmies().FindByID(entry.m_nArmyId);
        if (nPopup < 0 || pArmy == nullptr) // an order for a missing army was skipped
            continue;
        const int32_t nGeneral = pArmy->GetGeneral() != nullptr ? pArmy->GetGeneral()->GetId() : -1;
        m_Popups.push_back(std::make_unique<CPopupMessageData>(nPopup, -1, 0, nGeneral));
    }
}

void CDDModeBattle3D::ShowNextPopup()
{
    if (m_pCurrentDialog)
        return;
    for (CArmy* pArmy : m_Session.GetBattlefield().GetArmies())
        while (std::unique_ptr<CPopupMessageData> pMessage = pArmy->GetPopupMessages().PopFront())
            m_Popups.push_back(std::move(pMessage));
    const int32_t nFrame = m_Session.GetBattleFrame();
    auto due = std::find_if(m_Popups.begin(), m_Popups.end(),
                            [nFrame](const std::unique_ptr<CPopupMessageData>& p) { return p->nThird <= nFrame; });
    if (due == m_Popups.end())
        return;
    const std::unique_ptr<CPopupMessageData> pMessage = std::move(*due);
    m_Popups.erase(due);
    DisplayPopup(*pMessage);
}

int32_t CDDModeBattle3D::AllyArmy() const
{
    // The relation as the description gives it (the local army's player record), as the interface reads it.
    const int32_t nLocal = m_SetUp.nLocalArmy;
    if (nLocal < 0 || nLocal >= CBattleInfo::ARMY_COUNT)
        return -1;
    const CPlayer& player = m_Info.m_ArmyInfos[nLocal].m_Player;
    for (const CArmy* pArmy : m_Session.GetBattlefield().GetArmies())
        if (pArmy != nullptr && pArmy->GetArmyId() != nLocal &&
            player.GetRelation(pArmy->GetArmyId()) == PLAYER_RELATION_ALLY)
            return pArmy->GetArmyId();
    return -1;
}

CPerson* CDDModeBattle3D::PopupPerson(int nType) const
{
    // The allied army's for the types 36..42, the local army's for every other; its general, else the
    // general of its division on the field (numbers 0..24) of the highest job rank, the first on ties.
    const int32_t nArmy = nType >= 36 && nType <= 42 ? AllyArmy() : m_SetUp.nLocalArmy;
    const CArmy* pArmy = nArmy >= 0 ? m_Session.GetBattlefield().GetArmies().FindByID(nArmy) : nullptr;
    if (pArmy == nullptr)
        return nullptr;
    if (pArmy->GetGeneral() != nullptr)
        return pArmy->GetGeneral();
    CPerson* pBest = nullptr;
    int32_t nBestRank = 0;
    for (int n = 0; n <= 24; ++n)
    {
        const CDivision* pDivision = pArmy->GetDivisions().FindByNumber(n, false, false);
        if (pDivision == nullptr || !pDivision->IsOnField() || pDivision->GetGeneral() == nullptr)
            continue;
        const int32_t nRank = pDivision->GetGeneral()->GetJobRank();
        if (pBest == nullptr || nRank > nBestRank)
        {
            pBest = pDivision->GetGeneral();
            nBestRank = nRank;
        }
    }
    return pBest;
}

CDDDialog* CDDModeBattle3D::MakePopup(int nType, CPerson* pPerson)
{
    // With a general to show, his mini portrait on the popup; else the plain popup. Either way the text of
    // the popup's type, closed by the dialog queue after POPUP_MS.
    CDDDlgNotice* dialog = pPerson != nullptr ? new CDlgBattlePopup(pPerson)
                                              : new CDDDlgNotice(POPUP_BACKGROUND, POPUP_POSITION);
    dialog->SetTypeId(POPUP_TYPE_ID);
    dialog->SetModal(false); // the battle runs on under a popup
    const int nTextId = PopupTextId(nType);
    if (nTextId < 0)
        WLIB_Log(100, "CDDModeBattle3D::DisplayPopup - invalid popupid received: (messageid:%d)", nType);
    else if (const CTextBlock* source = LocalBlock(nTextId))
        dialog->NewLocalTextBlock(POPUP_TEXT_BLOCK_ID, source, POPUP_TEXT_POSITION);
    return dialog;
}

void CDDModeBattle3D::DisplayPopup(const CPopupMessageData& message)
{
    ShowDialog(MakePopup(message.nMessage, PopupPerson(message.nMessage)), true);
}

int32_t CDDModeBattle3D::ReferenceArmy() const
{
    return m_SetUp.nLocalArmy >= 0 ? m_SetUp.nLocalArmy : BATTLE_FindReferenceArmy(m_Session.GetBattlefield());
}

void CDDModeBattle3D::SignalModeChange(int modeId)
{
    // The record is made once: a second request for mode 7 keeps the first record (and its campaign).
    auto* already = m_pPrevModeData ? dynamic_cast<CAfterBattleModeData*>(m_pPrevModeData->m_pModeData) : nullptr;
    if (modeId == MODE_AFBT && m_pPrevModeData && !already)
    {
        auto* payload = new CAfterBattleModeData();
        BATTLE_FillAfterBattleData(m_Session, m_Info, ReferenceArmy(), payload->m_Record);
        // An army whose divisions have all left the battle keeps its active flag while a leader figure
        // still stands; the end check has called that a defeat, and the after-battle screen says so too.
        if (m_End.eOutcome == BATTLE_CHECK_DEFEAT)
            payload->m_Record.m_bVictory = false;
        delete m_pPrevModeData->m_pModeData;
        m_pPrevModeData->m_pModeData = payload;
    }
    CDDMode::SignalModeChange(modeId);
}

HRESULT CDDModeBattle3D::Render()
{
    if (!g_pRenderer)
        return E_FAIL;
    // Without the battle scene (the null view) the screen is cleared under the dialogs; the 3-D frame
    // clears its own.
    if (!m_pView)
        if (CMyImage* screen = g_pRenderer->GetScreenImage())
            screen->Clear();
    return CDDMode::Render();
}

LRESULT CDDModeBattle3D::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "CDDModeBattle3D::HandleMessage\n");
    if (m_pInput && !m_bReplayUnreadable)
        m_pInput->HandleMessage(message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool CDDModeBattle3D::IsPendingSelectionOpen(int which) const
{
    return m_pInput && m_pInput->IsPendingSelectionOpen(which);
}

void CDDModeBattle3D::CancelPendingSelection(int which)
{
    if (m_pInput)
        m_pInput->CancelPendingSelection(which);
}

SPlayerOrderRoute CDDModeBattle3D::GetOrderRoute()
{
    SPlayerOrderRoute route;
    route.pSession = &m_Session;
    route.pLocal = &m_Orders;
    route.pLockstep = m_pOrderLockstep;
    route.bPlayback = IsPlayback();
    return route;
}

void CDDModeBattle3D::FinishEndedArmies()
{
    for (CArmy* pArmy : m_Session.GetBattlefield().GetArmies())
        if (pArmy->GetDivisions().IsEmpty())
            pArmy->SetActive(false);
}

void CDDModeBattle3D::LeaveBattle()
{
    FinishEndedArmies();
    m_bBattleOver = true;
    // The driver's source tells the other players at once (a network battle); the next pass waits for
    // their acknowledgement.
    m_Driver.End(GetTickCount());
}

// ---- replays ------------------------------------------------------------------------------------------

bool CDDModeBattle3D::BeginReplay(uint32_t& nSeed)
{
    std::string strPath;
    if (m_Info.m_bPlayback)
    {
        std::string strError = "the replay name is refused";
        // A campaign battle's replay fights with the campaign it carries, a menu battle's with the one
        // its description names (their base cities shape the sub-commanders the battle makes).
        if (CReplayBttlData::MakePath(m_Info.GetReplayName(), strPath) && m_Replay.Load(strPath.c_str(), &strError) &&
            CAMPAIGN_BindReplayCampaign(m_Replay, m_pReplayCampaign, strError))
        {
            // The replay's description as a local battle, started as the replay started; the replay name
            // and the playback flag stay.
            const std::string strName = m_Info.GetReplayName();
            CCampaignData* pCampaign = m_Info.m_pCampaign;
            if (m_pReplayCampaign && pCampaign != nullptr)
            {
                delete pCampaign; // no battle was built with it: the replay's takes its place
                pCampaign = nullptr;
            }
            m_Info.SetEqualTo(m_Replay.GetDescription());
            m_Info.SetReplayName(strName.c_str());
            m_Info.m_pCampaign = m_pReplayCampaign ? m_pReplayCampaign.get() : pCampaign;
            m_Info.m_bPlayback = true;
            m_Info.m_bRecord = false;
            m_Info.m_nBattleKind = 0;
            m_Replay.ApplyStart(m_Info);
            nSeed = static_cast<uint32_t>(m_Replay.m_nSeed);
            m_Sets.pPlayback = &m_Replay;
            return true;
        }
        m_bReplayUnreadable = true;
        m_strReplayProblem = "The replay " + (strPath.empty() ? std::string(m_Info.GetReplayName()) : strPath) +
                             " cannot be played.";
        return false;
    }
    if (IsRecording())
    {
        if (!CReplayBttlData::MakePath(m_Info.GetReplayName(), strPath) || !m_Replay.BeginRecording(m_Info, nSeed))
            RefuseRecording("its description cannot be kept");
        else if (!CAMPAIGN_RecordReplayCampaign(m_Info, m_Replay))
            RefuseRecording("its campaign cannot be kept with it");
    }
    return true;
}

void CDDModeBattle3D::RefuseRecording(const char* pszWhy)
{
    if (!IsRecording())
        return;
    WLIB_Log(75, "CDDModeBattle3D - the battle is not recorded: %s\n", pszWhy);
    m_Info.m_bRecord = false;
    const std::string strText = std::string("This battle is not recorded: ") + pszWhy + ".";
    std::u16string text(strText.size() + 1, u'\0');
    text.resize(static_cast<size_t>(WLIB_AnsiToWide(text.data(), strText.c_str(), static_cast<int>(text.size()))));
    ShowNetNotice(text);
}

void CDDModeBattle3D::StepReadyNotice(bool bWaiting)
{
    if (m_pReadyNotice != nullptr && m_pCurrentDialog != m_pReadyNotice &&
        std::none_of(m_PendingDialogs.begin(), m_PendingDialogs.end(),
                     [&](const SQueued& q) { return q.pDialog == m_pReadyNotice; }))
        m_pReadyNotice = nullptr; // closed (by a click or a key) since: its pointer may be reused
    if (bWaiting && !m_bReadyNoticeShown)
    {
        // Once, while the start handshake waits for the other player's ready message.
        m_bReadyNoticeShown = true;
        const CTextBlock* text = LocalBlock(READY_TEXT_ID);
        auto* notice = new CDDDlgNotice(READY_POSITION, text ? text->GetText().c_str() : u"",
                                        READY_BACKGROUND, READY_TEXT_POSITION, false);
        notice->SetModal(false);
        notice->m_bPassEverything = true; // shown only: the chat and the leave button stay at hand
        m_pReadyNotice = notice;
        ShowDialog(notice);
        WLIB_Log(50, "CDDModeBattle3D - waiting for the other player's ready message\n");
    }
    else if (!bWaiting && m_pReadyNotice != nullptr)
    {
        if (m_pCurrentDialog == m_pReadyNotice)
            CloseDialog();
        else
            std::erase_if(m_PendingDialogs,
                          [&](const SQueued& q)
                          {
                              if (q.pDialog != m_pReadyNotice)
                                  return false;
                              delete q.pDialog;
                              return true;
                          });
        m_pReadyNotice = nullptr;
    }
}

void CDDModeBattle3D::ShowReplayNotice()
{
    std::u16string text(m_strReplayProblem.size() + 1, u'\0');
    text.resize(static_cast<size_t>(
        WLIB_AnsiToWide(text.data(), m_strReplayProblem.c_str(), static_cast<int>(text.size()))));
    auto* notice = new CDDDlgNotice(CPt2i(213, 171), text.c_str(), "images\\wrld\\dlgDivInfo_bkgnd_DlgNotEnoughGold.bmp",
                                    CPt2i(50, 50), false);
    notice->m_bCloseOnKey = true;
    ShowDialog(notice);
}

void CDDModeBattle3D::AfterReplaySetUp()
{
    if (m_Info.m_bPlayback)
    {
        // The replay's journal, each entry queued at the frame it was queued live.
        m_pReplaySource = std::make_unique<CReplayOrderSource>(m_Replay.m_Journal);
        m_Driver.SetOrderSource(*m_pReplaySource);
    }
    else if (IsRecording())
        BATTLE_RecordSetUp(m_Replay, m_Info, m_SetUp, &m_Sets);
}

void CDDModeBattle3D::SetOrderLockstep(CLockstep* pLockstep)
{
    m_pOrderLockstep = pLockstep;
    m_pNet.reset();
    if (!pLockstep)
    {
        m_Driver.SetOrderSource(m_Orders);
        m_Driver.SetNetworkEndRule(false);
        return;
    }
    m_pNet = std::make_unique<CBattleNetPass>(*pLockstep, m_Session);
    m_Driver.SetOrderSource(*pLockstep);
    m_Driver.SetNetworkEndRule(true);
}

HRESULT CDDModeBattle3D::HandleDirectPlayMessage(void*, DWORD messageType, void* message)
{
    if (!m_pOrderLockstep || !message)
        return S_OK;
    switch (messageType)
    {
    case DPN_MSGID_RECEIVE:
    {
        const auto* receive = static_cast<const DPNMSG_RECEIVE*>(message);
        m_pOrderLockstep->OnReceive(receive->dpnidSender, receive->pReceiveData, receive->dwReceiveDataSize);
        break;
    }
    case DPN_MSGID_DESTROY_PLAYER:
        m_pOrderLockstep->OnPlayerLeft(static_cast<const DPNMSG_DESTROY_PLAYER*>(message)->dpnidPlayer);
        break;
    case DPN_MSGID_HOST_MIGRATE:
        m_pOrderLockstep->OnHostMigrated(static_cast<const DPNMSG_HOST_MIGRATE*>(message)->dpnidNewHost);
        break;
    default:
        break;
    }
    return S_OK;
}

void CDDModeBattle3D::ShowNetworkState()
{
    for (const std::u16string& text : m_pNet->TakeNoticeTexts())
        ShowNetNotice(text);
    // A player who left hands his army to the computer without an order a replay could queue again: the
    // recording could no longer reproduce the battle.
    if (m_pOrderLockstep != nullptr && m_pOrderLockstep->GetPeerLostFrame() >= 0)
        RefuseRecording("the other player left, and a replay cannot hand his army to the computer");
    if (m_pScene)
        if (CDDSprite* pSprite = m_pScene->GetSprite(PEER_OPTIONS_SPRITE_ID))
            pSprite->SetVisible(m_pNet->IsPeerInOptions());
}

void CDDModeBattle3D::HandleOptionsDialogOpening()
{
    if (m_pNet)
        m_pNet->SetOptionsOpen(true);
}

void CDDModeBattle3D::HandleOptionsDialogClosing(CDDDialog* optionsDialog)
{
    CDDMode::HandleOptionsDialogClosing(optionsDialog);
    if (m_pNet)
        m_pNet->SetOptionsOpen(false);
}

CDDDialog* CDDModeBattle3D::MakeNetNotice(const std::u16string& text)
{
    auto* notice = new CDDDlgNotice(POPUP_POSITION, text.c_str(), POPUP_BACKGROUND, POPUP_TEXT_POSITION, false);
    // The notice's message wraps at 350 pixels, past the popup's right edge and the screen's: it keeps
    // to the box and the font the popups' own texts have (right of the portrait, inside the background).
    if (CTextBlock* block = notice->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID))
    {
        block->m_nFont = POPUP_TEXT_FONT;
        block->m_nWidth = POPUP_TEXT_WIDTH;
        block->m_nHeight = 0;
    }
    return notice;
}

void CDDModeBattle3D::ShowNetNotice(const std::u16string& text)
{
    ShowDialog(MakeNetNotice(text), true);
}

void CDDModeBattle3D::WriteRecording()
{
    std::string strPath;
    if (!IsRecording() || m_bReplayWritten || !CReplayBttlData::MakePath(m_Info.GetReplayName(), strPath))
        return;
    m_bReplayWritten = true;
    m_Replay.TakeJournal(m_Session.GetJournal(), &m_Session.GetPendingOrders());
    std::string strWhy;
    if (!m_Replay.Save(strPath.c_str(), &strWhy)) // an older replay of the name stays
        WLIB_Log(75, "CDDModeBattle3D - the replay %s could not be written: %s\n", strPath.c_str(), strWhy.c_str());
}
