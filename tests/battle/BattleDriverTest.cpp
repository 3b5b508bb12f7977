// The frame driver: how many frames a call runs (one to ten, unpaced by the frames per call, paced by the
// time since the last run or by the source), and when it runs none (before the source's start, paused,
// waiting for the next frame's time, stalled by an order source, ended by a gone side, the frame cap, the
// local side, another party or an observer, and left once the source lets go); the frames it runs are
// fed by the source and seen by the observer.
#include "army/Army.h"
#include "battle/BattleDriver.h"
#include "battle/BattleRunner.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A source that knows the orders of the frames up to nReadyUntil (a lockstep without the next turn's
// record), and counts the frames it fed.
class CGateSource final : public IBattleOrderSource
{
public:
    explicit CGateSource(int32_t nReadyUntil) : m_nReadyUntil(nReadyUntil) {}
    bool IsReady(int32_t nFrame) const override { return nFrame <= m_nReadyUntil; }
    void Feed(int32_t nFrame, CBattleSession& session) override
    {
        EXPECT_EQ(nFrame, session.GetBattleFrame() + 1);
        ++m_nFed;
    }
    int32_t m_nReadyUntil;
    int m_nFed = 0;
};

struct SCall
{
    uint32_t nNow;
    EBattleDriveState eState; // after the call
    int32_t nFrames;          // that ran
};

struct SDriverCase
{
    const char* pszName;
    int32_t nFramesPerCall = 1;
    uint32_t nFrameTime = 0;
    bool bPaused = false;
    int32_t nFrameCap = CBattleDriver::NO_FRAME_CAP;
    int32_t nReadyUntil = INT32_MAX;
    int nGoneArmy = -1; // an army made inactive before the calls
    bool bEndWhenASideIsGone = false;
    std::vector<SCall> calls;
};

const uint32_t WRAP = 4294967290u; // six milliseconds before the tick counter wraps

const SDriverCase CASES[] = {
    {.pszName = "UnpacedOneFramePerCall", .calls = {{0, BATTLE_DRIVE_RUN, 1}, {0, BATTLE_DRIVE_RUN, 1}}},
    {.pszName = "UnpacedTenFramesPerCall", .nFramesPerCall = 10, .calls = {{0, BATTLE_DRIVE_RUN, 10}}},
    {.pszName = "FramesPerCallAtMostTen", .nFramesPerCall = 25, .calls = {{7, BATTLE_DRIVE_RUN, 10}}},
    {.pszName = "FramesPerCallAtLeastOne", .nFramesPerCall = 0, .calls = {{7, BATTLE_DRIVE_RUN, 1}}},
    {.pszName = "PacedByTheTimeSinceTheLastRun",
     .nFramesPerCall = 10,
     .nFrameTime = 50,
     .calls = {{1000, BATTLE_DRIVE_RUN, 1},     // the first paced frame at once
               {1020, BATTLE_DRIVE_WAITING, 0}, // 20 of 50 ms
               {1100, BATTLE_DRIVE_RUN, 2},     // 100 ms: two frames
               {1130, BATTLE_DRIVE_WAITING, 0},
               {1160, BATTLE_DRIVE_RUN, 1},  // 60 ms: one frame, 10 ms carried
               {1200, BATTLE_DRIVE_RUN, 1},  // due at 1200, not 1210
               {1900, BATTLE_DRIVE_RUN, 10}, // 14 frames due: ten, the rest dropped
               {1920, BATTLE_DRIVE_WAITING, 0}}},
    {.pszName = "PacedAcrossTheTickCounterWrap",
     .nFramesPerCall = 10,
     .nFrameTime = 40,
     .calls = {{WRAP, BATTLE_DRIVE_RUN, 1},
               {WRAP + 30u, BATTLE_DRIVE_WAITING, 0},
               {WRAP + 85u, BATTLE_DRIVE_RUN, 2}}},
    {.pszName = "PacedAtMostTheFramesPerCall",
     .nFramesPerCall = 3,
     .nFrameTime = 10,
     .calls = {{0, BATTLE_DRIVE_RUN, 1}, {100, BATTLE_DRIVE_RUN, 3}, {105, BATTLE_DRIVE_WAITING, 0}}},
    {.pszName = "Paused",
     .nFramesPerCall = 10,
     .bPaused = true,
     .calls = {{0, BATTLE_DRIVE_PAUSED, 0}, {5000, BATTLE_DRIVE_PAUSED, 0}}},
    {.pszName = "StalledBetweenFramesOfOneCall",
     .nFramesPerCall = 5,
     .nReadyUntil = 2,
     .calls = {{0, BATTLE_DRIVE_STALLED, 2}, {0, BATTLE_DRIVE_STALLED, 0}}},
    {.pszName = "StalledWhilePaced",
     .nFramesPerCall = 10,
     .nFrameTime = 50,
     .nReadyUntil = 1,
     .calls = {{0, BATTLE_DRIVE_RUN, 1}, {500, BATTLE_DRIVE_STALLED, 0}}},
    {.pszName = "EndedByTheFrameCapWithinACall",
     .nFramesPerCall = 10,
     .nFrameCap = 4,
     .calls = {{0, BATTLE_DRIVE_ENDED, 4}, {0, BATTLE_DRIVE_LEFT, 0}, {0, BATTLE_DRIVE_LEFT, 0}}},
    {.pszName = "EndedByAGoneSideBeforeAnyFrame",
     .nFramesPerCall = 10,
     .nGoneArmy = 1,
     .bEndWhenASideIsGone = true,
     .calls = {{0, BATTLE_DRIVE_LEFT, 0}}},
    {.pszName = "AGoneSideEndsOnlyWhenAsked", .nGoneArmy = 1, .calls = {{0, BATTLE_DRIVE_RUN, 1}}},
};

} // namespace

TEST(BattleDriver, StatesOfACall)
{
    for (const SDriverCase& c : CASES)
    {
        SCOPED_TRACE(c.pszName);
        CBattleRunner battle;
        std::string strError;
        ASSERT_EQ(battle.SetUp(CBattleRunner::SCENARIO_EMPTY, 1, strError), BATTLE_RUNNER_DONE) << strError;
        CBattleSession& session = battle.GetSession();
        if (c.nGoneArmy >= 0)
            session.GetBattlefield().GetArmies().FindByID(c.nGoneArmy)->SetActive(false);
        CGateSource source(c.nReadyUntil);
        CBattleDriver driver(session, source);
        driver.SetFramesPerCall(c.nFramesPerCall);
        driver.SetFrameTime(c.nFrameTime);
        driver.SetPaused(c.bPaused);
        driver.SetFrameCap(c.nFrameCap);
        driver.SetEndWhenASideIsGone(c.bEndWhenASideIsGone);
        int32_t nFrames = 0;
        for (const SCall& call : c.calls)
        {
            SCOPED_TRACE(call.nNow);
            const SBattleDrivePlan plan = driver.Plan(call.nNow);
            EXPECT_EQ(session.GetBattleFrame(), nFrames) << "a plan runs nothing";
            if (call.nFrames > 0 || call.eState == BATTLE_DRIVE_RUN)
            {
                EXPECT_EQ(plan.eState, BATTLE_DRIVE_RUN);
            }
            const SBattleDrivePlan done = driver.Step(call.nNow);
            EXPECT_EQ(done.eState, call.eState);
            EXPECT_EQ(done.nFrames, call.nFrames);
            EXPECT_EQ(driver.GetState(), call.eState);
            nFrames += done.nFrames;
            EXPECT_EQ(session.GetBattleFrame(), nFrames);
            EXPECT_EQ(source.m_nFed, nFrames) << "every frame fed before it ran";
        }
        if (c.nGoneArmy >= 0 && c.bEndWhenASideIsGone)
        {
            EXPECT_EQ(driver.GetDefeatedSide(), c.nGoneArmy);
        }
    }
}

// Headless, the driver runs as many frames as asked, beyond one call's ten; a pause, a stall or the end
// stops it.
TEST(BattleDriver, HeadlessRunsAsManyFramesAsAsked)
{
    CBattleRunner battle;
    std::string strError;
    ASSERT_EQ(battle.SetUp(CBattleRunner::SCENARIO_EMPTY, 1, strError), BATTLE_RUNNER_DONE) << strError;
    CGateSource source(30);
    CBattleDriver driver(battle.GetSession(), source);
    EXPECT_EQ(driver.RunFrames(25), 25);
    EXPECT_EQ(driver.GetState(), BATTLE_DRIVE_RUN);
    driver.SetPaused(true);
    EXPECT_EQ(driver.RunFrames(3), 0);
    EXPECT_EQ(driver.GetState(), BATTLE_DRIVE_PAUSED);
    driver.SetPaused(false);
    EXPECT_EQ(driver.RunFrames(10), 5);
    EXPECT_EQ(driver.GetState(), BATTLE_DRIVE_STALLED);
    source.m_nReadyUntil = INT32_MAX;
    driver.SetFrameCap(40);
    EXPECT_EQ(driver.RunFrames(100), 10);
    EXPECT_EQ(driver.GetState(), BATTLE_DRIVE_ENDED);
    EXPECT_EQ(driver.CheckEnd(), BATTLE_END_FRAME_CAP);
    EXPECT_EQ(battle.GetSession().GetBattleFrame(), 40);
}

// The local source holds what is given until the next frame is fed, then queues it in the order given,
// each with the battle frame it went in at.
TEST(BattleDriver, TheLocalSourceQueuesWhatIsGivenBeforeTheNextFrame)
{
    CBattleRunner battle;
    std::string strError;
    ASSERT_EQ(battle.SetUp(CBattleRunner::SCENARIO_EMPTY, 1, strError), BATTLE_RUNNER_DONE) << strError;
    CBattleSession& session = battle.GetSession();
    CLocalOrderSource& local = battle.GetLocalOrders();
    battle.GetDriver().RunFrames(3);
    for (int32_t nArmy : {1, 0})
    {
        auto* pEntry = new COrderInformation;
        pEntry->m_nArmyId = nArmy;
        pEntry->m_nStartFrame = 3 + BATTLE_PLAYER_ORDER_LEAD;
        pEntry->SetOrder(new COrder(7, CPt2i(-1, -1), -1, COrientation()));
        pEntry->GetOrder()->SetArmyOrder(true);
        local.Give(pEntry);
    }
    EXPECT_EQ(local.GetHeldCount(), 2);
    EXPECT_TRUE(session.GetPendingOrders().IsEmpty());
    battle.GetDriver().RunFrames(1);
    EXPECT_EQ(local.GetHeldCount(), 0);
    ASSERT_EQ(session.GetPendingOrders().GetCount(), 2) << "they wait for frame 5";
    EXPECT_EQ(session.GetPendingOrders().GetFirst()->m_nArmyId, 0);
    EXPECT_EQ(session.GetPendingOrders().GetFirst()->m_nQueuedFrame, 3);
    battle.GetDriver().RunFrames(1);
    EXPECT_EQ(session.GetJournal().GetCount(), 2);
    EXPECT_EQ(session.GetJournal().GetAt(0).nRunFrame, 5);
}

// A script gives each entry (a copy) when the battle frame counter reaches its start frame less the
// lead, at once when that has passed: queued before the next frame, each runs in its start frame (or in
// frame 1 when it started before); the script's own list stays untouched.
TEST(BattleDriver, AScriptGivesEachOrderAsThePlayerWould)
{
    CBattleRunner battle;
    std::string strError;
    ASSERT_EQ(battle.SetUp(CBattleRunner::SCENARIO_EMPTY, 1, strError), BATTLE_RUNNER_DONE) << strError;
    COrderInformationList list;
    for (int32_t nStart : {0, 2, 3, 6})
    {
        auto* pEntry = new COrderInformation;
        pEntry->m_nArmyId = 0;
        pEntry->m_nStartFrame = nStart;
        pEntry->SetOrder(new COrder(7, CPt2i(-1, -1), -1, COrientation()));
        pEntry->GetOrder()->SetArmyOrder(true);
        list.InsertSorted(pEntry);
    }
    CLocalOrderSource& local = battle.GetLocalOrders();
    local.SetScript(list);
    EXPECT_EQ(list.GetCount(), 4);
    // Given before frame 1 (starts 0, 2), frame 2 (start 3) and frame 5 (start 6): the script's entries
    // left after each frame.
    const int left[] = {2, 1, 1, 1, 0, 0, 0};
    for (int32_t nFrame = 0; nFrame < 7; ++nFrame)
    {
        battle.GetDriver().RunFrames(1);
        EXPECT_EQ(local.GetScriptLeftCount(), left[nFrame]) << nFrame;
    }
    const CBattleJournal& journal = battle.GetSession().GetJournal();
    ASSERT_EQ(journal.GetCount(), 4);
    const int32_t ran[] = {1, 2, 3, 6};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(journal.GetAt(i).nRunFrame, ran[i]) << i;
}

namespace
{
// A source with what a network battle's lockstep asks of the loop: a start handshake that completes (or
// fails) at a tick, its own pacing (the next frame nPace ms after a frame's start), an end that another
// party may announce, and a wait for the acknowledgement of the local end. It notes every call.
class CHandshakeSource final : public IBattleOrderSource
{
public:
    bool IsReady(int32_t) const override { return true; }
    void Feed(int32_t, CBattleSession&) override { ++nFed; }
    bool HasStartHandshake() const override { return true; }
    EBattleSourceStart Start(uint32_t nNow) override
    {
        ++nStartCalls;
        if (nNow >= nStartFailsAt)
            return BATTLE_SOURCE_START_FAILED;
        return nNow >= nStartsAt ? BATTLE_SOURCE_STARTED : BATTLE_SOURCE_STARTING;
    }
    void Pass(uint32_t) override { ++nPasses; }
    bool PacesFrames() const override { return true; }
    uint32_t AfterFrame(uint32_t nFrameStart, uint32_t) override { return nFrameStart + nPace; }
    bool IsEndedElsewhere() const override { return bEndedElsewhere; }
    void AnnounceEnd(uint32_t) override { ++nAnnounced; }
    bool MayLeave(uint32_t nNow) override { return nNow >= nAcknowledgedAt; }

    uint32_t nStartsAt = 100;
    uint32_t nStartFailsAt = UINT32_MAX;
    uint32_t nPace = 100;
    uint32_t nAcknowledgedAt = 0;
    bool bEndedElsewhere = false;
    int nFed = 0, nStartCalls = 0, nPasses = 0, nAnnounced = 0;
};

// An observer that notes the frames it saw and stops the battle after frame nStopAfter.
class CNoteObserver final : public IBattleFrameObserver
{
public:
    explicit CNoteObserver(const CBattleSession& session) : m_Session(session) {}
    void BeforeFrame(int32_t nFrame) override
    {
        EXPECT_EQ(nFrame, m_Session.GetBattleFrame() + 1);
        before.push_back(nFrame);
    }
    bool AfterFrame() override
    {
        after.push_back(m_Session.GetBattleFrame());
        return m_Session.GetBattleFrame() != nStopAfter;
    }
    std::vector<int32_t> before, after;
    int32_t nStopAfter = -1;

private:
    const CBattleSession& m_Session;
};
} // namespace

// A source with a start handshake: nothing runs (and no pass) until it answers started; then one frame a
// pass at the source's ticks whatever the frames per call; the end is announced once and the battle left
// when the source lets go; a start that fails stays failed.
TEST(BattleDriver, TheSourceStartsPacesAndEndsTheBattle)
{
    CBattleRunner battle;
    std::string strError;
    ASSERT_EQ(battle.SetUp(CBattleRunner::SCENARIO_EMPTY, 1, strError), BATTLE_RUNNER_DONE) << strError;
    CBattleSession& session = battle.GetSession();
    CHandshakeSource source;
    CBattleDriver driver(session, source);
    driver.SetFramesPerCall(10);
    EXPECT_EQ(driver.Plan(0).eState, BATTLE_DRIVE_STARTING);
    EXPECT_EQ(driver.Step(0).eState, BATTLE_DRIVE_STARTING);
    EXPECT_EQ(source.nPasses, 0);
    const SCall calls[] = {{50, BATTLE_DRIVE_STARTING, 0}, {100, BATTLE_DRIVE_RUN, 1}, {150, BATTLE_DRIVE_WAITING, 0},
                           {199, BATTLE_DRIVE_WAITING, 0}, {200, BATTLE_DRIVE_RUN, 1},  {400, BATTLE_DRIVE_RUN, 1}};
    for (const SCall& call : calls)
    {
        const SBattleDrivePlan step = driver.Step(call.nNow);
        EXPECT_EQ(step.eState, call.eState) << call.nNow;
        EXPECT_EQ(step.nFrames, call.nFrames) << call.nNow;
    }
    EXPECT_EQ(source.nPasses, 5) << "a pass at every step once started";
    EXPECT_EQ(source.nFed, 3);
    EXPECT_EQ(session.GetBattleFrame(), 3);

    // The local end: announced once, held until the source lets go; no frame runs any more.
    source.nAcknowledgedAt = 700;
    driver.End(500);
    driver.End(510);
    EXPECT_EQ(source.nAnnounced, 1);
    EXPECT_EQ(driver.CheckEnd(), BATTLE_END_HERE);
    EXPECT_EQ(driver.Step(600).eState, BATTLE_DRIVE_ENDED);
    EXPECT_EQ(driver.Step(700).eState, BATTLE_DRIVE_LEFT);
    EXPECT_TRUE(driver.HasLeft());
    EXPECT_EQ(driver.Step(800).eState, BATTLE_DRIVE_LEFT);
    EXPECT_EQ(source.nAnnounced, 1);
    EXPECT_EQ(session.GetBattleFrame(), 3);

    // Ended by another party: never announced here.
    CBattleRunner other;
    ASSERT_EQ(other.SetUp(CBattleRunner::SCENARIO_EMPTY, 1, strError), BATTLE_RUNNER_DONE) << strError;
    CHandshakeSource peerEnded;
    peerEnded.nStartsAt = 0;
    CBattleDriver otherDriver(other.GetSession(), peerEnded);
    EXPECT_EQ(otherDriver.Step(0).nFrames, 1);
    peerEnded.bEndedElsewhere = true;
    EXPECT_EQ(otherDriver.CheckEnd(), BATTLE_END_ELSEWHERE);
    EXPECT_EQ(otherDriver.Step(300).eState, BATTLE_DRIVE_LEFT);
    otherDriver.End(300);
    EXPECT_EQ(peerEnded.nAnnounced, 0);

    // A start that fails.
    CBattleRunner third;
    ASSERT_EQ(third.SetUp(CBattleRunner::SCENARIO_EMPTY, 1, strError), BATTLE_RUNNER_DONE) << strError;
    CHandshakeSource silent;
    silent.nStartFailsAt = 60000;
    CBattleDriver thirdDriver(third.GetSession(), silent);
    EXPECT_EQ(thirdDriver.Step(0).eState, BATTLE_DRIVE_STARTING);
    EXPECT_EQ(thirdDriver.Step(60000).eState, BATTLE_DRIVE_START_FAILED);
    EXPECT_EQ(thirdDriver.Step(60100).eState, BATTLE_DRIVE_START_FAILED);
    EXPECT_EQ(silent.nStartCalls, 2);
    EXPECT_EQ(third.GetSession().GetBattleFrame(), 0);
}

// The observer sees every frame before its orders go in and after it ran; one that says stop ends the
// battle after that frame.
TEST(BattleDriver, TheObserverSeesEveryFrameAndMayStopTheBattle)
{
    CBattleRunner battle;
    std::string strError;
    ASSERT_EQ(battle.SetUp(CBattleRunner::SCENARIO_EMPTY, 1, strError), BATTLE_RUNNER_DONE) << strError;
    CGateSource source(INT32_MAX);
    CBattleDriver driver(battle.GetSession(), source);
    CNoteObserver observer(battle.GetSession());
    observer.nStopAfter = 4;
    driver.SetFrameObserver(&observer);
    driver.SetFramesPerCall(10);
    const SBattleDrivePlan step = driver.Step(0);
    EXPECT_EQ(step.nFrames, 4);
    EXPECT_EQ(step.eState, BATTLE_DRIVE_ENDED);
    EXPECT_EQ(driver.CheckEnd(), BATTLE_END_STOPPED);
    EXPECT_EQ(observer.before, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(observer.after, (std::vector<int32_t>{1, 2, 3, 4}));
}
