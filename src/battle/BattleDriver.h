// The battle's frame driver and its order sources.
//
// CBattleDriver is the one loop around the battle frame: the 3-D battle mode calls Step once a pass of
// the main loop, the headless runner and the network runner call it until the battle is left. Before each
// frame the order source queues that frame's orders into the session (CBattleSession::QueueOrder), a
// frame observer (the mode's frame statistics, the runner's checks) sees the frame start, the session
// runs the frame (CBattleSession::RunFrame), the observer sees its end, then the end check (battle/
// BattleOutcome.h, and a frame cap) says whether the battle goes on. What differs between a battle alone,
// a replay and a network battle is the order source's: the start handshake, the work of every pass (a
// lockstep's checks at a turn boundary), the pacing and the wait at the end.
//
// What a call may do (Plan):
//   starting      the source's start handshake has not completed (a network battle's ready exchange).
//   start failed  it never will (the other player did not answer): nothing runs, ever.
//   ended         the end check holds: a side has no active army left (when the driver checks for it),
//                 a network battle's reference army is the computer's (when the driver checks for it),
//                 the battle frame counter has reached the frame cap, the local side ended the battle
//                 (End), another party ended it (a peer's end message), or an observer stopped it.
//   left          ended, and the source lets the battle go (a network battle once the peers
//                 acknowledged the end or the wait for them ran out; at once otherwise).
//   paused        the player paused the battle: no frame runs (unlike CBattleSession::SetPaused, which
//                 runs frames without the armies' and figures' passes).
//   waiting       paced, and the next frame's time has not come yet.
//   stalled       the order source cannot give the next frame's orders yet (a lockstep waiting for a
//                 peer's frame record).
//   run           one to ten frames: unpaced (frame time 0, a single-player battle or the runner), the
//                 frames per call (the speed setting, 1..10); paced by the driver, the frames the time
//                 since the last run holds (elapsed / frame time), at most the frames per call; paced by
//                 the source (a network battle), one frame once the tick the source gave after the last
//                 frame has come. A backlog beyond one call's frames is dropped, so a slow machine slows
//                 the battle instead of falling ever further behind.
// Run stops early when the source stalls or the battle ends between two of the planned frames.
//
// Order sources:
//   CLocalOrderSource   orders given now (the player's commands, a test) go in before the next frame, in
//                       the order given, then a script's as a player gives them; always ready.
//   CReplayOrderSource  a journal (battle/BattleJournal.h), a replay's: each entry goes in before the
//                       frame after the one it was queued at, so it runs in exactly the frame it ran in
//                       before and the pending orders are the same on every frame; always ready.
//   CLockstep           (netplay/Lockstep.h) the merged frame records of a network battle: its start
//                       handshake, its checks each pass, its pacing and its end handshake.
#pragma once

#include "battle/BattleJournal.h"
#include "battle/BattleOutcome.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBattleSession;

// How an order source's start stands (its handshake with the other players of a network battle).
enum EBattleSourceStart : int32_t
{
    BATTLE_SOURCE_STARTED = 0,
    BATTLE_SOURCE_STARTING = 1,
    BATTLE_SOURCE_START_FAILED = 2,
};

// Where a battle's orders come from, and what else a kind of battle asks of the loop around its frames.
// Every tick is a wrapping 32-bit millisecond counter.
class IBattleOrderSource
{
public:
    virtual ~IBattleOrderSource() = default;

    // ---- the orders ---------------------------------------------------------------------------------
    // Whether the orders that go in before frame nFrame are known.
    virtual bool IsReady(int32_t nFrame) const = 0;
    // Queues the orders that go in before frame nFrame into the session (the battle frame counter is
    // nFrame - 1). Called once per frame, just before it runs, and only when IsReady(nFrame).
    virtual void Feed(int32_t nFrame, CBattleSession& session) = 0;

    // ---- the start ----------------------------------------------------------------------------------
    // Whether the battle waits for a start handshake (the driver then calls Start until it answers).
    virtual bool HasStartHandshake() const { return false; }
    // The handshake at tick nNow (the first call begins it; nothing blocks).
    virtual EBattleSourceStart Start(uint32_t /*nNow*/) { return BATTLE_SOURCE_STARTED; }

    // ---- each pass ----------------------------------------------------------------------------------
    // The source's work at the start of every pass once started, before any frame and also once the
    // battle has ended (a lockstep's checks: the messages received, a turn's record, the end's resends).
    virtual void Pass(uint32_t /*nNow*/) {}

    // ---- pacing -------------------------------------------------------------------------------------
    // Whether the source paces the frames (one frame a pass, once the tick AfterFrame answered has come)
    // in place of the driver's frame time and frames per call.
    virtual bool PacesFrames() const { return false; }
    // After each frame that started at tick nFrameStart and ended at nFrameEnd: the earliest tick of the
    // next frame (read only when PacesFrames).
    virtual uint32_t AfterFrame(uint32_t /*nFrameStart*/, uint32_t nFrameEnd) { return nFrameEnd; }

    // ---- the end ------------------------------------------------------------------------------------
    // Whether another party ended the battle (a network peer's end message).
    virtual bool IsEndedElsewhere() const { return false; }
    // The battle ended here at tick nNow (the end check, the player leaving): the other parties learn it.
    // Called once, unless it ended elsewhere.
    virtual void AnnounceEnd(uint32_t /*nNow*/) {}
    // Whether the ended battle may be left at tick nNow (the peers acknowledged the end, or the wait for
    // them is over).
    virtual bool MayLeave(uint32_t /*nNow*/) { return true; }
};

// Whoever watches the frames the driver runs (the battle mode's frame statistics and order feedback, the
// runner's checks). It only observes: nothing of the battle depends on it.
class IBattleFrameObserver
{
public:
    virtual ~IBattleFrameObserver() = default;
    // Frame nFrame is about to run: its orders are not fed yet (the battle frame counter is nFrame - 1).
    virtual void BeforeFrame(int32_t /*nFrame*/) {}
    // The frame has run. False stops the battle after it (BATTLE_END_STOPPED: the runner's broken check).
    virtual bool AfterFrame() { return true; }
};

// A player's command given at battle frame N starts at frame N + BATTLE_PLAYER_ORDER_LEAD (it is
// queued before frame N + 1 and waits there one frame).
constexpr int32_t BATTLE_PLAYER_ORDER_LEAD = 2;

class CLocalOrderSource final : public IBattleOrderSource
{
public:
    // An order given now: held until the next frame is fed (the source takes the entry; null is ignored).
    void Give(COrderInformation* pEntry);
    int GetHeldCount() const { return static_cast<int>(m_Held.size()); }
    // Orders given as a player gives them (a script, a test's orders): copies of the list's entries,
    // each given when the battle frame counter reaches its start frame less BATTLE_PLAYER_ORDER_LEAD (at
    // once when that is already past), so it is queued before the next frame and waits for its start
    // frame; in place of any script set before. (A replay's entries come from a CReplayOrderSource.)
    void SetScript(const COrderInformationList& orders);
    // Script entries not given yet.
    int GetScriptLeftCount() const { return static_cast<int>(m_Script.size() - m_nNextScript); }
    bool IsReady(int32_t) const override { return true; }
    // The orders given, in the order given, then the script's entries due.
    void Feed(int32_t nFrame, CBattleSession& session) override;

private:
    std::vector<std::unique_ptr<COrderInformation>> m_Held;
    std::vector<std::unique_ptr<COrderInformation>> m_Script; // by start frame
    size_t m_nNextScript = 0;
};

class CReplayOrderSource final : public IBattleOrderSource
{
public:
    // Replays a copy of the journal.
    explicit CReplayOrderSource(const CBattleJournal& journal);
    bool IsReady(int32_t) const override { return true; }
    // Queues copies of the entries queued at frame nFrame - 1 (and of any queued earlier and not yet
    // fed), by queued frame and in journal order within one.
    void Feed(int32_t nFrame, CBattleSession& session) override;
    // Entries not yet fed.
    int GetLeftCount() const { return static_cast<int>(m_Order.size() - m_nNext); }
    const CBattleJournal& GetJournal() const { return m_Journal; }

private:
    CBattleJournal m_Journal;
    std::vector<int> m_Order; // journal indexes by queued frame, stably
    size_t m_nNext = 0;
};

enum EBattleDriveState : int32_t
{
    BATTLE_DRIVE_RUN = 0,
    BATTLE_DRIVE_WAITING = 1,
    BATTLE_DRIVE_PAUSED = 2,
    BATTLE_DRIVE_STALLED = 3,
    BATTLE_DRIVE_ENDED = 4,
    BATTLE_DRIVE_STARTING = 5,
    BATTLE_DRIVE_START_FAILED = 6,
    BATTLE_DRIVE_LEFT = 7,
};

enum EBattleEnd : int32_t
{
    BATTLE_END_NONE = 0,
    BATTLE_END_SIDE_GONE = 1, // the end check says over: no two hostile armies are present (BATTLE_CheckEnd)
    BATTLE_END_FRAME_CAP = 2, // the battle frame counter reached the cap
    BATTLE_END_HERE = 3,      // the local side ended it (CBattleDriver::End: the player left the battle)
    BATTLE_END_ELSEWHERE = 4, // another party ended it (a network peer's end message)
    BATTLE_END_STOPPED = 5,   // a frame observer stopped it (a broken check)
    BATTLE_END_REFERENCE = 6, // a network battle's end rule: the reference army is the computer's
};

// What a call of the driver does now: the state, and in BATTLE_DRIVE_RUN the frames (1..10).
struct SBattleDrivePlan
{
    EBattleDriveState eState = BATTLE_DRIVE_RUN;
    int32_t nFrames = 0;
};

class CBattleDriver
{
public:
    static constexpr int32_t MAX_FRAMES_PER_CALL = 10;
    static constexpr int32_t NO_FRAME_CAP = -1;

    // Drives the session with the source (neither owned; both outlive the driver or are replaced).
    CBattleDriver(CBattleSession& session, IBattleOrderSource& source);
    CBattleDriver(const CBattleDriver&) = delete;
    CBattleDriver& operator=(const CBattleDriver&) = delete;

    // Another source from the next call on (its start handshake, if it has one, before any frame).
    void SetOrderSource(IBattleOrderSource& source);
    IBattleOrderSource& GetOrderSource() const { return *m_pSource; }
    // The observer of the frames (not owned; null: none).
    void SetFrameObserver(IBattleFrameObserver* pObserver) { m_pObserver = pObserver; }
    // The tick counter read around a frame that the source paces (its start and end); null (at first):
    // the tick of the Step call for both.
    void SetClock(uint32_t (*pfnTicks)()) { m_pfnTicks = pfnTicks; }

    // ---- pacing and pause -------------------------------------------------------------------------------
    // The most frames one call runs, clamped to 1..10 (1 at first; the speed keys change it).
    void SetFramesPerCall(int32_t nFrames);
    int32_t GetFramesPerCall() const { return m_nFramesPerCall; }
    // Milliseconds per frame; 0 (at first): unpaced, every call runs the frames per call.
    void SetFrameTime(uint32_t nMilliseconds) { m_nFrameTime = nMilliseconds; }
    void SetPaused(bool bPaused) { m_bPaused = bPaused; }
    bool IsPaused() const { return m_bPaused; }

    // ---- the end ------------------------------------------------------------------------------------------
    // Ended once the battle's end check says over for a battle without a local army (BATTLE_CheckEnd,
    // battle/BattleOutcome.h: no two present armies are enemies); whole battles; off at first.
    void SetEndWhenASideIsGone(bool bOn) { m_bEndWhenSideGone = bOn; }
    // Ended once the battle frame counter reaches nFrame (NO_FRAME_CAP, at first: never).
    void SetFrameCap(int32_t nFrame) { m_nFrameCap = nFrame; }
    // A network battle's end rule (SNetworkBattleEnd, battle/BattleOutcome.h), stepped after every frame;
    // ended (BATTLE_END_REFERENCE) after the frame at which it found a computer's reference army. Off at
    // first.
    void SetNetworkEndRule(bool bOn) { m_bNetworkEndRule = bOn; }
    const SNetworkBattleEnd& GetNetworkEnd() const { return m_NetworkEnd; }
    // The local side ends the battle at tick nNow (the player leaves it): no frame runs any more and the
    // source announces the end (unless it ended elsewhere); Step then waits until the source lets go.
    void End(uint32_t nNow);
    // The end check on the battle as it stands: ended here, elsewhere or by an observer, a side gone, the
    // frame cap (in that order).
    EBattleEnd CheckEnd();
    bool HasEnded() { return CheckEnd() != BATTLE_END_NONE; }
    // Ended, and the source let the battle go (state BATTLE_DRIVE_LEFT).
    bool HasLeft() const { return m_eState == BATTLE_DRIVE_LEFT; }
    // The side gone at the last end check (the lowest army id of the first army in list order whose
    // side has no present army), else -1.
    int GetDefeatedSide() const { return m_nDefeatedSide; }

    // ---- the frames ---------------------------------------------------------------------------------------
    // What a call at tick nNow would do; changes nothing.
    SBattleDrivePlan Plan(uint32_t nNow);
    // A pass of the battle's loop at tick nNow: the source's start handshake until it completes, then
    // every pass the source's work (Pass); an ended battle announces its end once and is left when the
    // source allows it; otherwise the plan at nNow and its frames run (RunFrames), the pacing advanced
    // by the frames that ran. Answers the state after it and the frames that ran (fewer than planned when
    // the source stalled or the battle ended in between; the state then says which). A pause or a stall
    // restarts the driver's own pacing: the first call after it runs one frame at once.
    SBattleDrivePlan Step(uint32_t nNow);
    // Up to nFrames frames without the driver's pacing and without the source's start and passes (a
    // caller that does those itself: the headless runner runs as many frames as it asks for): each after
    // its orders are fed, stopping before a frame the source is not ready for and after the frame that
    // ends the battle. The frames that ran; nothing while paused.
    int32_t RunFrames(int32_t nFrames);
    // The state after the last call: BATTLE_DRIVE_RUN while the battle goes on.
    EBattleDriveState GetState() const { return m_eState; }

private:
    // One frame: the observer, the source's orders, the session's frame, the observer again, and for a
    // source that paces the frames the tick of the next one.
    void RunOneFrame();
    uint32_t Ticks(uint32_t nNow) const { return m_pfnTicks != nullptr ? m_pfnTicks() : nNow; }

    CBattleSession& m_Session;
    IBattleOrderSource* m_pSource;
    IBattleFrameObserver* m_pObserver = nullptr;
    uint32_t (*m_pfnTicks)() = nullptr;
    uint32_t m_nStepTick = 0; // the tick of the Step (or RunFrames) call running now
    int32_t m_nFramesPerCall = 1;
    uint32_t m_nFrameTime = 0;
    bool m_bPaused = false;
    bool m_bEndWhenSideGone = false;
    bool m_bNetworkEndRule = false;
    SNetworkBattleEnd m_NetworkEnd;
    int32_t m_nFrameCap = NO_FRAME_CAP;
    int m_nDefeatedSide = -1;
    EBattleDriveState m_eState = BATTLE_DRIVE_RUN;
    bool m_bStarted = false;
    bool m_bEndedHere = false;
    bool m_bStopped = false;
    bool m_bEndAnnounced = false;
    // Paced by the driver: the tick the frames run so far were due at; none before the first paced run.
    bool m_bHasPaceTick = false;
    uint32_t m_nPaceTick = 0;
    // Paced by the source: the earliest tick of the next frame; none before the first frame.
    bool m_bHasSourceTick = false;
    uint32_t m_nSourceTick = 0;
};
