// The battle's frame driver and its order sources.
//
// CBattleDriver says how many battle frames to run now and runs them on a session: before each frame
// the order source queues that frame's orders into the session (CBattleSession::QueueOrder), then the
// session runs the frame (CBattleSession::RunFrame), then the end check (battle/BattleOutcome.h, and a
// frame cap) says whether the battle goes on. The headless runner asks it for as many frames as it
// wants; the battle mode asks it once per pass of the main loop with the tick count; replays and the
// lockstep only change the order source.
//
// What a call may do (Plan):
//   ended    the end check holds: a side has no active army left (when the driver checks for it), or
//            the battle frame counter has reached the frame cap.
//   paused   the player paused the battle: no frame runs (unlike CBattleSession::SetPaused, which runs
//            frames without the armies' and figures' passes).
//   waiting  paced, and the next frame's time has not come yet.
//   stalled  the order source cannot give the next frame's orders yet (a lockstep waiting for a peer's
//            frame record).
//   run      one to ten frames: unpaced (frame time 0, a single-player battle or the runner), the
//            frames per call (the speed setting, 1..10); paced, the frames the time since the last run
//            holds (elapsed / frame time), at most the frames per call. A backlog beyond one call's frames
//            is dropped, so a slow machine slows the battle instead of falling ever further behind.
// Run stops early when the source stalls or the battle ends between two of the planned frames.
//
// Order sources:
//   CLocalOrderSource   orders given now (the player's commands, a test) go in before the next frame, in
//                       the order given, then a script's as a player gives them; always ready.
//   CReplayOrderSource  a journal (battle/BattleJournal.h), a replay's: each entry goes in before the
//                       frame after the one it was queued at, so it runs in exactly the frame it ran in
//                       before and the pending orders are the same on every frame; always ready.
//   a lockstep source   (later) the merged frame records; not ready at a turn boundary without one.
#pragma once

#include "battle/BattleJournal.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBattleSession;

// Where a battle's orders come from.
class IBattleOrderSource
{
public:
    virtual ~IBattleOrderSource() = default;
    // Whether the orders that go in before frame nFrame are known.
    virtual bool IsReady(int32_t nFrame) const = 0;
    // Queues the orders that go in before frame nFrame into the session (the battle frame counter is
    // nFrame - 1). Called once per frame, just before it runs, and only when IsReady(nFrame).
    virtual void Feed(int32_t nFrame, CBattleSession& session) = 0;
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
};

enum EBattleEnd : int32_t
{
    BATTLE_END_NONE = 0,
    BATTLE_END_SIDE_GONE = 1, // the end check says over: no two hostile armies are present (BATTLE_CheckEnd)
    BATTLE_END_FRAME_CAP = 2, // the battle frame counter reached the cap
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

    void SetOrderSource(IBattleOrderSource& source) { m_pSource = &source; }
    IBattleOrderSource& GetOrderSource() const { return *m_pSource; }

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
    // The end check on the battle as it stands: a side gone before the frame cap.
    EBattleEnd CheckEnd();
    bool HasEnded() { return CheckEnd() != BATTLE_END_NONE; }
    // The side gone at the last end check (the lowest army id of the first army in list order whose
    // side has no present army), else -1.
    int GetDefeatedSide() const { return m_nDefeatedSide; }

    // ---- the frames ---------------------------------------------------------------------------------------
    // What a call at tick nNow (milliseconds, a wrapping 32-bit counter) would do; changes nothing.
    SBattleDrivePlan Plan(uint32_t nNow);
    // A pass of the battle mode's loop: the plan at nNow and its frames run (RunFrames), the pacing
    // advanced by the frames that ran. Answers the state after it and the frames that ran (fewer than
    // planned when the source stalled or the battle ended in between; the state then says which). A
    // pause or a stall restarts the pacing: the first call after it runs one frame at once.
    SBattleDrivePlan Step(uint32_t nNow);
    // Up to nFrames frames without pacing (the headless runner: as many as it asks for): each after its
    // orders are fed, stopping before a frame the source is not ready for and after the frame that ends
    // the battle. The frames that ran; nothing while paused.
    int32_t RunFrames(int32_t nFrames);
    // The state after the last call: BATTLE_DRIVE_RUN while the battle goes on.
    EBattleDriveState GetState() const { return m_eState; }

private:
    CBattleSession& m_Session;
    IBattleOrderSource* m_pSource;
    int32_t m_nFramesPerCall = 1;
    uint32_t m_nFrameTime = 0;
    bool m_bPaused = false;
    bool m_bEndWhenSideGone = false;
    int32_t m_nFrameCap = NO_FRAME_CAP;
    int m_nDefeatedSide = -1;
    EBattleDriveState m_eState = BATTLE_DRIVE_RUN;
    // Paced: the tick the frames run so far were due at; none before the first paced run.
    bool m_bHasPaceTick = false;
    uint32_t m_nPaceTick = 0;
};
