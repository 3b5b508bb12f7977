// The 3-D battle mode (mode 4) over one battle session. It takes the battle description of its payload
// (CBattle3DData, shell/Battle3DData.h), builds the battle with BATTLE_SetUpFromInfo while the loading
// screen's bar moves between the steps, runs the session's frames through the frame driver, shows the
// armies' popups one at a time through its dialog queue, ends by the battle's end checks
// (BATTLE_CheckEnd) and hands the after-battle record to mode 7 (CAfterBattleModeData). The view is the
// session's null view until the 3-D scene exists: everything here runs without a display.
//
// Action, once per pass of the main loop, in this order: the dialog queue (a popup closes after
// POPUP_MS; the next queued dialog opens when none is open); the order buttons (with the interface); a
// network battle's notices and the other player's options flag; a battle that is over tells the frame
// driver (CBattleDriver::End) and, once the driver's source lets it go (a network battle when the peers
// acknowledged the end), signals mode 7 (14 for a replay, or a battle without armies); the end checks (a:
// no present enemy of the local army, b: no present non-enemy, or without a local army no two hostile
// present armies: over at once; c: victory or defeat starts the end timer once, END_TIMER_MS later the end
// dialog opens through the queue: its leave choice ends the battle, the other shows the leave button);
// the next due popup; then one Step of the frame driver, the battle's only loop: the frames per call
// (1..10) of a battle alone or a replay, one paced frame of a network battle (whose lockstep, the
// driver's source, does its checks every pass); the view update; the camera's keyboard and edge step. It
// never waits: GAME_PaceFrame paces the main loop. Around every frame the mode, as the driver's frame
// observer, keeps the frame statistics, queues the player-order feedback and updates the sound layer.
// Window messages go to the player's input (CBattleInput, battlemode/BattleInput.h), whose commands
// become order entries through the one routing function (battlemode/PlayerOrderRoute.h): given to the
// driver's local order source or the lockstep, they enter the battle through CBattleSession::QueueOrder.
#pragma once

#include "battle/BattleDriver.h"
#include "battle/BattleInfo.h"
#include "battle/BattleOutcome.h"
#include "battle/BattleSession.h"
#include "battle/BattleSetUp.h"
#include "battle/BattleSetupData.h"
#include "battlemode/BattleInput.h"
#include "battlemode/BattleInterface.h"
#include "battlemode/PlayerOrderRoute.h"
#include "battle/ReplayBttlData.h"
#include "shell/DDMode.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CBattle3DView;
class CCampaignData;
class CBattleNetPass;
class CLockstep;
class CPopupMessageData;
class CPerson;

// The end of the battle as the mode follows it, one end check per pass (BATTLE_CheckEnd): over at once,
// or victory/defeat starting the end timer once and, when it has run out, the end dialog once.
struct SBattleEndState
{
    static constexpr DWORD END_TIMER_MS = 15000;
    bool bOver = false;
    bool bEndDialogShown = false;
    EBattleEndCheck eOutcome = BATTLE_CHECK_RUNNING;
    DWORD dwEndTimer = 0; // the tick the timer runs out (valid once started)
    int nTimerStarts = 0;
    // One pass's check at dwNow; true when the end dialog is to open now.
    bool Step(EBattleEndCheck eCheck, DWORD dwNow);
    // A network battle's pass: eLocal is the local army's end check, net the frame driver's end rule
    // (SNetworkBattleEnd). Over at once on a. or b. and when the rule found a computer's reference army;
    // the end timer starts when the rule finds the end, and only the reference army's player (the local
    // army is the reference army) gets the end dialog once it runs out: victory unless his own check says
    // defeat (the reference army is present, undefeated and the strongest).
    bool StepNetwork(EBattleEndCheck eLocal, const SNetworkBattleEnd& net, int32_t nLocalArmy, DWORD dwNow);
};

class CDDModeBattle3D : public CDDMode, private IBattleFrameObserver
{
public:
    // How long a popup stays open unless closed earlier, and the wait from victory or defeat to the end
    // dialog.
    static constexpr DWORD POPUP_MS = 7000;
    static constexpr DWORD END_TIMER_MS = SBattleEndState::END_TIMER_MS;
    // The dialog type id the mode gives its popups, and the owner tag of its end dialog (a message with
    // two options: 1 stays on the field with the leave-battle button shown, 2 leaves the battle).
    static constexpr int POPUP_TYPE_ID = 3;
    static constexpr int END_DIALOG_TYPE_ID = 39;
    // The popup type that has no text (an empty popup and a log line).
    static constexpr int POPUP_INVALID = 36;

    explicit CDDModeBattle3D(CPrevModeData* prevModeData);
    ~CDDModeBattle3D() override;

    // Builds the battle (the loading screen's bar moving between the steps). E_FAIL when the set-up
    // fails (a battlefield or the terrain object database that cannot be read). A description without
    // any army ends the battle at once: the next Action signals mode 14.
    HRESULT Init() override;
    HRESULT SpecificAction() override;
    HRESULT Render() override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    int HandleDialogClosing(CDDDialog* dialog) override;
    // For mode 7 the after-battle record becomes the payload (the campaign moves into it), then the
    // base behaviour.
    void SignalModeChange(int modeId) override;
    // Deletes the campaign when it did not move to mode 7; safe to call more than once.
    void Release() override;
    bool HoldsCampaign() override { return m_Info.m_pCampaign != nullptr; }
    bool HoldsSavableCampaign() override
    {
        return HoldsCampaign() && m_Info.m_nBattleKind == CBattleSetupData::ORIGIN_CAMPAIGN;
    }

    // Shows a dialog now when none is open, else queues it (it opens when the one before has closed).
    void ShowDialog(CDDDialog* dialog, bool bPopup = false);
    // The popup dialog for one message: the portrait popup of its general (CDlgBattlePopup) when
    // PopupPerson finds one, else the plain popup; with the type's text. Logs an invalid type.
    void DisplayPopup(const CPopupMessageData& message);
    // The general a popup of the type shows: of the allied army for the types 36..42, of the local army
    // for the others; the army's general, else its division general on the field (numbers 0..24) of the
    // highest job rank (the first on ties). Null without such an army or person.
    CPerson* PopupPerson(int nType) const;
    // The local army's ally (the first army its description's player calls allied), -1 for none.
    int32_t AllyArmy() const;
    // The text id of a popup type, -1 for none (type 36 and unknown types).
    static int PopupTextId(int nType);
    // The popup notice of a message type as DisplayPopup shows it: with the person's mini portrait when
    // one is given (its text missing for an invalid type, logged); the caller owns it.
    static CDDDialog* MakePopup(int nType, CPerson* pPerson = nullptr);
    // A network notice (a player who left, a host that moved) on the popup's background, its text wrapped
    // to the popup's text box; the caller owns it.
    static CDDDialog* MakeNetNotice(const std::u16string& text);

    void SetFramesPerCall(int32_t nFrames);
    int32_t GetFramesPerCall() const { return m_nFramesPerCall; }
    CBattleSession& GetSession() { return m_Session; }
    // The frame driver, the battle's only loop (its source: the local orders, a replay or the lockstep).
    CBattleDriver& GetDriver() { return m_Driver; }
    CBattle3DView* GetView() const { return m_pView.get(); }
    const CBattleInfo& GetBattleInfo() const { return m_Info; }
    const SBattleSetUpResult& GetSetUpResult() const { return m_SetUp; }
    int32_t GetLocalArmy() const { return m_SetUp.nLocalArmy; }
    bool IsBattleOver() const { return m_bBattleOver; }
    const SBattleEndState& GetEnd() const { return m_End; }
    size_t GetQueuedDialogCount() const { return m_PendingDialogs.size(); }
    size_t GetWaitingPopupCount() const { return m_Popups.size(); }
    float GetCurrentFps() const { return m_fCurrentFps; }
    // The battle interface (panels, division buttons, selection); null until a 3-D scene exists.
    CBattleInterface* GetInterface() { return m_pInterface.get(); }
    // Replays (docs/battle-replays.md). A playback takes its orders from the replay alone: a player's
    // input in it moves the camera only, so whoever routes commands asks IsPlayback first.
    bool IsPlayback() const { return m_Info.m_bPlayback; }
    bool IsRecording() const { return m_Info.m_bRecord && !m_Info.m_bPlayback; }
    // A playback whose replay is missing or unreadable: nothing was built, a notice names the file; once
    // the player closes it, mode 14.
    bool IsReplayUnreadable() const { return m_bReplayUnreadable; }
    const CReplayBttlData& GetReplay() const { return m_Replay; }

    // ---- the player's input (battlemode/BattleInput.h) --------------------------------------------------
    // The keyboard and mouse handler; null until Init has built the battle.
    CBattleInput* GetInput() { return m_pInput.get(); }
    // Where the player's commands go (battlemode/PlayerOrderRoute.h): the local order source, or the
    // network battle's lockstep once one is set.
    SPlayerOrderRoute GetOrderRoute();
    // The lockstep of a network battle (not owned; null: none), set before the first pass: it becomes the
    // driver's order source (its start and end handshakes, its checks every pass, its pacing: at most one
    // frame a pass) and takes the player's commands; the session takes its local slot; each pass shows
    // its notices (battlemode/BattleNetPass.h). A network battle
    // (kind 2) whose description carries the session record makes its own at Init, from the session's
    // players with the session manager (g_pDPlayManager) as its port (BATTLE_MakeNetLockstep).
    void SetOrderLockstep(CLockstep* pLockstep);
    CBattleNetPass* GetNetPass() const { return m_pNet.get(); }
    // A network battle's session messages (received, a player gone, host migration) go to its lockstep.
    HRESULT HandleDirectPlayMessage(void* userContext, DWORD messageType, void* message) override;
    // In a network battle the other player learns that the options dialog opened or closed (type 11).
    void HandleOptionsDialogOpening() override;
    void HandleOptionsDialogClosing(CDDDialog* optionsDialog) override;
    // The scene sprite that shows the other player in his options dialog.
    static constexpr int PEER_OPTIONS_SPRITE_ID = 2;
    CLockstep* GetOrderLockstep() const { return m_pOrderLockstep; }
    // Escape's pending commands (formation 0, division 1, allied army 2): only one awaiting its target.
    bool IsPendingSelectionOpen(int which) const override;
    void CancelPendingSelection(int which) override;
    // Every army left without a division is no longer active.
    void FinishEndedArmies();
    // The player leaves the battle (the leave-battle button, the end dialog's leave choice): the ended
    // armies finish and the battle is over. In a network battle with a remote peer the lockstep tells
    // the peer (its end message, sent again until acknowledged); the mode leaves once it may
    // (CLockstep::CanLeave). A peer's end message ends the battle here too.
    void LeaveBattle();

private:
    // The player-order feedback of the orders the last frame dispatched (the session's journal from
    // m_nJournalSeen on): an army order of types 13..17 that reached the local army queues its popup
    // (37..41: value -1, due at once, the person id of the army's general) in the mode's popup list.
    // An order of types 12..18 for the local army, or for the allied army after the player gave one
    // (the input's ally-order flag, then cleared), places the order-target marker on the minimap (not
    // for 17) and plays the local army's sound.
    void QueuePlayerOrderFeedback();
    // The frame observer: the frame statistics before each frame; the player-order feedback and the
    // sound layer's update after it.
    void BeforeFrame(int32_t nFrame) override;
    bool AfterFrame() override;
    // A network battle's pass beside the driver: its notices and the other player's options flag.
    void ShowNetworkState();
    void ShowNetNotice(const std::u16string& text);
    // The campaign of a payload that is no battle description (a deployment's CBattleSetup) becomes
    // the mode's, so that it has a holder.
    void TakeCampaignOfOtherPayload(CPrevModeData* prevModeData);
    void StepDialogQueue(DWORD dwNow);
    void CheckEnd(DWORD dwNow);
    void ShowNextPopup();
    void OpenEndDialog();
    // The battle scene (BATTLE_InitScene), its billboard types and the view (with a renderer that
    // draws in 3-D); false when the scene could not be built.
    bool InitView();
    int32_t ReferenceArmy() const;
    // Replays: before the set-up, a playback reads its replay (the description, kind 0, its seed into
    // nSeed) and a recording keeps the description and seed; false when the replay cannot be read (the
    // notice then shows). After the set-up, a playback's journal becomes the driver's order source (a
    // CReplayOrderSource) and a recording notes the local army and its formation set. At the end the
    // recording (the session's journal) is written; a failed write is logged with its reason.
    bool BeginReplay(uint32_t& nSeed);
    void AfterReplaySetUp();
    void WriteRecording();
    // The notice of an unreadable replay, naming its file (modal: it closes on a click or a key).
    void ShowReplayNotice();
    // Opens the start handshake's notice once while the handshake waits, closes it when it is done.
    void StepReadyNotice(bool bWaiting);
    // A battle whose replay could not reproduce it is not recorded: the record flag goes, the log and a
    // notice say why (once).
    void RefuseRecording(const char* pszWhy);

    // The description, copied from the payload; its campaign is the mode's until it moves to mode 7.
    CBattleInfo m_Info;
    bool m_bHasSeed = false;
    uint32_t m_nSeed = 0;
    // Declared before the session: the divisions and battalions refer to the formation sets (a
    // playback's to the replay's, its persons to the replay's description).
    // A playback's campaign (a campaign battle's that the replay carries, or the one a menu battle's
    // description names), declared first: it outlives the replay's persons and the battle.
    std::unique_ptr<CCampaignData> m_pReplayCampaign;
    CReplayBttlData m_Replay;
    bool m_bReplayUnreadable = false;
    bool m_bReplayWritten = false;
    std::string m_strReplayProblem;
    SBattleFormationSets m_Sets;
    CBattleSession m_Session;
    CLocalOrderSource m_Orders;
    std::unique_ptr<CReplayOrderSource> m_pReplaySource;
    CBattleDriver m_Driver{m_Session, m_Orders};
    // The view of the battle scene (null without a 3-D renderer: the session's null view stays).
    std::unique_ptr<CBattle3DView> m_pView;
    SBattleSetUpResult m_SetUp;
    // Reads the session and the description; made once the scene is the 3-D scroll scene.
    std::unique_ptr<CBattleInterface> m_pInterface;
    std::unique_ptr<CBattleInput> m_pInput;
    // The lockstep the mode made for a network battle the lobby handed over (null: none, or one set from
    // outside); it goes after the network pass and before the session.
    std::unique_ptr<CLockstep> m_pOwnLockstep;
    CLockstep* m_pOrderLockstep = nullptr;
    std::unique_ptr<CBattleNetPass> m_pNet;

    struct SQueued
    {
        CDDDialog* pDialog = nullptr;
        bool bPopup = false;
    };
    std::deque<SQueued> m_PendingDialogs;
    // The dialog the queue opened last, when it was opened, and whether it is a popup.
    CDDDialog* m_pOpened = nullptr;
    DWORD m_dwOpened = 0;
    bool m_bOpenedIsPopup = false;
    std::vector<std::unique_ptr<CPopupMessageData>> m_Popups;
    // The notice of the start handshake (text 20213) while it is open or queued, and whether it was shown.
    CDDDialog* m_pReadyNotice = nullptr;
    bool m_bReadyNoticeShown = false;
    int m_nJournalSeen = 0;

    int32_t m_nFramesPerCall = 1;
    float m_fCurrentFps = 0.0f;
    float m_fAverageFps = 0.0f;
    float m_fMinFps = 100.0f;
    DWORD m_dwFpsStart = 0;
    int32_t m_nFpsFrames = 0;
    DWORD m_dwLastFpsTick = 0;
    int32_t m_nLastFpsFrame = 0;

    bool m_bNoArmies = false;
    // Over: the end checks found it, or the player left (the end dialog's choice, the leave button).
    bool m_bBattleOver = false;
    SBattleEndState m_End;
};
