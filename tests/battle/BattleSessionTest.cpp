// The battle session: its own random set (two sessions interleaved run as each alone; set-up work
// draws from the battle's stream; a campaign's set goes in and comes back as one stream), the frame
// counter, copying a battle's state onto one built alike, the draw trace, and the view's calls leaving
// the simulation alone.
#include "base/Hash.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "battle/BattleDrawTrace.h"
#include "battle/BattleRunner.h"
#include "battle/BattleSession.h"
#include "battle/Order.h"
#include "battle/Unit.h"
#include "people/Table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The empty scenario, set up with the seed.
std::unique_ptr<CBattleRunner> MakeBattle(uint32_t nSeed)
{
    auto pRunner = std::make_unique<CBattleRunner>();
    std::string error;
    EXPECT_EQ(pRunner->SetUp(CBattleRunner::SCENARIO_EMPTY, nSeed, error), BATTLE_RUNNER_DONE) << error;
    return pRunner;
}

// Stands in for the figures' behaviour, which will draw inside the frame: a few counted draws whose
// number depends on the frame and on the stream (so two battles that share a stream part at once),
// and a figure moved by what was drawn.
void DrawingWork(CBattleSession& session)
{
    session.SetUp(
        [](CBattleSession& s)
        {
            const int n = 1 + s.GetBattleFrame() % 3 + WLIB_RandomInt(0, 2, 0, __FILE__, __LINE__);
            for (int i = 0; i < n; ++i)
            {
                CUnit* pUnit =
                    s.GetBattlefield().GetUnits().GetAt(WLIB_RandomInt(0, 95, 0, __FILE__, __LINE__));
                const int dx = WLIB_RandomInt(-2, 2, 0, __FILE__, __LINE__);
                pUnit->SetPosition(pUnit->GetExactPosition() + CVector2d(dx, 1.0), true);
            }
        });
}

// One frame of a battle with drawing work, then the hash.
uint64_t Step(CBattleSession& session)
{
    session.RunFrame();
    DrawingWork(session);
    return session.Hash();
}

// A pending division order of army nArmy for frame nFrame.
COrderInformation* NewEntry(int32_t nFrame, int32_t nArmy, int32_t nDivision)
{
    auto* pEntry = new COrderInformation;
    pEntry->m_nStartFrame = nFrame;
    pEntry->m_nArmyId = nArmy;
    pEntry->m_nDivision = nDivision;
    pEntry->SetOrder(new COrder(1, CPt2i(4000 + 10 * nDivision, 5000), -1, COrientation(16, 4)));
    return pEntry;
}

std::vector<uint64_t> RunAlone(uint32_t nSeed, int nFrames)
{
    auto pBattle = MakeBattle(nSeed);
    std::vector<uint64_t> hashes;
    for (int i = 0; i < nFrames; ++i)
        hashes.push_back(Step(pBattle->GetSession()));
    return hashes;
}

} // namespace

TEST(BattleSession, TwoSessionsRunInTurnGiveTheHashesEachGivesAlone)
{
    constexpr int FRAMES = 40;
    const std::vector<uint64_t> alone1 = RunAlone(1, FRAMES);
    const std::vector<uint64_t> alone2 = RunAlone(2, FRAMES);
    ASSERT_NE(alone1, alone2);

    // The process's default set is not drawn from by either.
    const uint32_t nDefaultState = WLIB_GetCurrentRandomStreams().s0.GetState();
    auto pA = MakeBattle(1);
    auto pB = MakeBattle(2);
    for (int i = 0; i < FRAMES; ++i)
    {
        EXPECT_EQ(Step(pA->GetSession()), alone1[static_cast<size_t>(i)]) << "frame " << i + 1;
        EXPECT_EQ(Step(pB->GetSession()), alone2[static_cast<size_t>(i)]) << "frame " << i + 1;
    }
    EXPECT_EQ(WLIB_GetCurrentRandomStreams().s0.GetState(), nDefaultState);
}

// Set-up work, a person operation among it, draws from the battle's stream 0 and counts there: the
// same values as from a set of its own seeded alike, and nothing from the set current outside.
TEST(BattleSession, SetUpWorkDrawsFromTheBattlesStream)
{
    CRandomStreams outer;
    CRandomScope scope(outer);
    WLIB_SeedRandom(0, 99);
    const CRandomStreams outerBefore = outer;

    CBattleSession session;
    session.Seed(5);
    CTable inBattle;
    session.SetUp([&](CBattleSession&) { inBattle.InitRandom(true); });

    CRandomStreams reference;
    CTable expected;
    {
        CRandomScope refScope(reference);
        WLIB_SeedRandom(0, 5);
        expected.InitRandom(true);
    }
    EXPECT_EQ(session.GetDraws(), reference.nCount);
    EXPECT_GT(session.GetDraws(), 0u);
    EXPECT_EQ(session.GetRandomStreams().s0.GetState(), reference.s0.GetState());
    EXPECT_EQ(inBattle.GetStrength(5, false), expected.GetStrength(5, false));
    EXPECT_EQ(outer.s0.GetState(), outerBefore.s0.GetState());
    EXPECT_EQ(outer.nCount, outerBefore.nCount);
    // After the set-up the outer set is current again.
    EXPECT_EQ(&WLIB_GetCurrentRandomStreams(), &outer);
}

// A battle inside a campaign: the campaign's set goes in, the battle draws (placement walk and frames),
// the set comes back, and the campaign draws on exactly as one stream would after as many draws.
TEST(BattleSession, CampaignSetComesBackAsOneStream)
{
    CRandomStreams campaign;
    CRandomScope scope(campaign);
    WLIB_SeedRandom(0, 7);
    for (int i = 0; i < 10; ++i)
        WLIB_RandomInt(0, 100, 0, __FILE__, __LINE__);

    uint32_t nBattleDraws = 0;
    {
        CBattleRunner battle;
        CBattleSession& session = battle.GetSession();
        session.CopyStreamsIn(campaign);
        std::string error;
        ASSERT_EQ(battle.BuildScenario(CBattleRunner::SCENARIO_EMPTY, error), BATTLE_RUNNER_DONE);
        session.SetUp([&](CBattleSession&) { WLIB_RandomInt(0, 9, 0, __FILE__, __LINE__); });
        for (int i = 0; i < 5; ++i)
            Step(session);
        nBattleDraws = session.GetDraws() - campaign.nCount;
        session.CopyStreamsOut(campaign);
    }
    ASSERT_GT(nBattleDraws, 5u);

    CRandomStreams one;
    {
        CRandomScope oneScope(one);
        WLIB_SeedRandom(0, 7);
        for (uint32_t i = 0; i < 10 + nBattleDraws; ++i)
            WLIB_RandomInt(0, 100, 0, __FILE__, __LINE__);
    }
    EXPECT_EQ(campaign.nCount, one.nCount);
    for (int i = 0; i < 20; ++i)
    {
        const int nCampaign = WLIB_RandomInt(0, 32766, 0, __FILE__, __LINE__);
        int nOne = 0;
        {
            CRandomScope oneScope(one);
            nOne = WLIB_RandomInt(0, 32766, 0, __FILE__, __LINE__);
        }
        ASSERT_EQ(nCampaign, nOne) << "draw " << i;
    }
}

TEST(BattleSession, FrameCounterAdvancesOnlyInTheFrame)
{
    CBattleSession session;
    EXPECT_EQ(session.GetBattleFrame(), 0);
    EXPECT_EQ(session.GetLocalPlayerSlot(), 1);
    EXPECT_EQ(&session.GetBattlefield().GetContext(), &session.GetContext());
    session.InitOpenField();
    session.SetUp([](CBattleSession&) {});
    session.Draw();
    (void)session.Hash();
    EXPECT_EQ(session.GetBattleFrame(), 0);
    session.RunFrame();
    session.SetPaused(true);
    session.RunFrame(); // a paused battle still counts its frames
    EXPECT_EQ(session.GetBattleFrame(), 2);
    EXPECT_EQ(session.GetBattlefield().GetBattleFrame(), 2);
    session.SetLocalPlayerSlot(3);
    EXPECT_EQ(session.GetBattlefield().GetContext().nLocalPlayerSlot, 3);
}

// The figures refresh their close-to-enemies flag in the frame: a figure whose slot index mod 4 is the
// frame mod 4, with an enemy within reach.
TEST(BattleSession, FrameRunsTheProximityFlags)
{
    auto pBattle = MakeBattle(1);
    CBattleSession& session = pBattle->GetSession();
    CUnit* pNorth = session.GetBattlefield().GetUnits().GetAt(0);
    CUnit* pSouth = session.GetBattlefield().GetUnits().GetAt(48);
    ASSERT_EQ(pNorth->GetArmyId(), 0);
    ASSERT_EQ(pSouth->GetArmyId(), 1);
    ASSERT_EQ(pNorth->GetSlotIndex() % 4, 0);
    pSouth->SetPosition(pNorth->GetExactPosition() + CVector2d(60.0, 0.0), true);
    for (int i = 0; i < 3; ++i)
        session.RunFrame();
    EXPECT_FALSE(pNorth->IsCloseToEnemies()); // frames 1..3
    session.RunFrame();
    EXPECT_TRUE(pNorth->IsCloseToEnemies()); // frame 4
}

// A second battle built alike (another seed, so its figures stand elsewhere) takes the first's state
// after frame N (every declared field, battle/SimState.h) and from then on gives the same hash every
// frame.
TEST(BattleSession, CopiedBattleAgreesEveryFrameAfter)
{
    auto pFirst = MakeBattle(1);
    auto pSecond = MakeBattle(2);
    CBattleSession& first = pFirst->GetSession();
    CBattleSession& second = pSecond->GetSession();
    for (int i = 0; i < 12; ++i)
        Step(first);
    first.QueueOrder(NewEntry(20, 1, 2));
    first.QueueOrder(NewEntry(15, 0, 1));
    ASSERT_NE(first.Hash(), second.Hash());
    ASSERT_TRUE(second.CopyStateFrom(first));
    EXPECT_EQ(second.Hash(), first.Hash());
    EXPECT_EQ(second.GetPendingOrders().GetCount(), 2);
    EXPECT_EQ(second.GetBattlefield().CheckGridInvariants(), "");
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(Step(second), Step(first)) << "frame " << first.GetBattleFrame();

    // A battle built otherwise is refused and left as it was.
    CBattleSession bare;
    const uint64_t nBare = bare.Hash();
    EXPECT_FALSE(bare.CopyStateFrom(first));
    EXPECT_EQ(bare.Hash(), nBare);
}

// The due-order step: an entry leaves the pending list in the frame its start frame names (ties in their
// order), and the pending orders are part of the state hash.
TEST(BattleSession, DueOrdersLeaveTheListInTheirFrame)
{
    auto pBattle = MakeBattle(1);
    auto pTwin = MakeBattle(1);
    CBattleSession& session = pBattle->GetSession();
    const COrderInformationList& pending = session.GetPendingOrders();
    session.QueueOrder(NewEntry(5, 0, 0));
    session.QueueOrder(NewEntry(2, 1, 3));
    session.QueueOrder(NewEntry(2, 0, 1));
    EXPECT_NE(session.Hash(), pTwin->GetSession().Hash());
    const int expectedLeft[6] = {3, 1, 1, 1, 0, 0}; // after frames 1..6
    for (int i = 0; i < 6; ++i)
    {
        SBattleFrameReport report;
        std::string error;
        EXPECT_TRUE(pBattle->RunFrame(report, error)) << error; // the list's order checked after each
        pTwin->GetSession().RunFrame();
        EXPECT_EQ(pending.GetCount(), expectedLeft[i]) << "frame " << i + 1;
    }
    // Both lists empty again; the orders went to their divisions, which the state shows: the first
    // line in which the two battles' dumps differ is a division's.
    CFnv1a64 mine;
    CFnv1a64 twin;
    pending.AddToHash(mine);
    pTwin->GetSession().GetPendingOrders().AddToHash(twin);
    EXPECT_EQ(mine.Get(), twin.Get());
    std::string strMine;
    std::string strTwin;
    session.DumpState(strMine);
    pTwin->GetSession().DumpState(strTwin);
    size_t nAt = 0;
    while (nAt < strMine.size() && nAt < strTwin.size() && strMine[nAt] == strTwin[nAt])
        ++nAt;
    const size_t nLine = strMine.rfind('\n', nAt);
    EXPECT_EQ(strMine.compare(nLine + 1, 21, "battlefield.division "), 0) << strMine.substr(nLine + 1, 80);
}

namespace
{

// A view that counts its calls and answers otherwise than the null view.
class CCountingView final : public CBattleView
{
public:
    bool Supports3D() const override
    {
        ++m_nCalls;
        return false;
    }
    CPt2i FieldToMiniMap(const CPt2i& pt) const override
    {
        ++m_nCalls;
        return CPt2i(pt.x / 50, pt.y / 50);
    }
    void PlaceMarker(CDDSprite*, int, int, bool) override { ++m_nCalls; }
    void ShowMarker(CDDSprite*, bool) override { ++m_nCalls; }
    void SetMarkerDepth(CDDSprite*, int) override { ++m_nCalls; }
    void SetMarkerFrame(CDDSprite*, int) override { ++m_nCalls; }
    mutable int m_nCalls = 0;
};

} // namespace

// Drawing (with a view that answers 2-D and counts, or the null view) changes neither stream 0's count
// nor the state hash, frame for frame.
TEST(BattleSession, DrawingLeavesTheStreamAndTheHashAlone)
{
    auto pNull = MakeBattle(3);
    auto pCounted = MakeBattle(3);
    CCountingView view;
    pCounted->GetSession().SetView(&view);
    ASSERT_EQ(&pCounted->GetSession().GetView(), &view);
    for (int i = 0; i < 20; ++i)
    {
        const uint64_t nNull = Step(pNull->GetSession());
        pNull->GetSession().Draw();
        const uint64_t nCounted = Step(pCounted->GetSession());
        for (int k = 0; k < 3; ++k) // drawn frames outnumber simulated ones
            pCounted->GetSession().Draw();
        ASSERT_EQ(nCounted, nNull) << "frame " << i + 1;
        ASSERT_EQ(pCounted->GetSession().Hash(), pNull->GetSession().Hash());
        ASSERT_EQ(pCounted->GetSession().GetDraws(), pNull->GetSession().GetDraws());
    }
    EXPECT_GT(view.m_nCalls, 20 * 3 * 96);
    pCounted->GetSession().SetView(nullptr);
    EXPECT_TRUE(pCounted->GetSession().GetView().Supports3D());
}

// The draw trace: two runs' traces agree; a draw planted in one run's frame 7 is the first divergence,
// and it is stamped with that frame. An attached trace changes nothing the run draws.
TEST(BattleSession, DrawTraceFindsThePlantedDraw)
{
    CBattleDrawTrace traces[2];
    std::unique_ptr<CBattleRunner> battles[2];
    for (int r = 0; r < 2; ++r)
    {
        battles[r] = std::make_unique<CBattleRunner>();
        battles[r]->GetSession().SetDrawTrace(&traces[r]);
        std::string error;
        ASSERT_EQ(battles[r]->SetUp(CBattleRunner::SCENARIO_EMPTY, 1, error), BATTLE_RUNNER_DONE);
    }
    auto pUntraced = MakeBattle(1);
    for (int i = 0; i < 6; ++i)
    {
        Step(battles[0]->GetSession());
        Step(battles[1]->GetSession());
        Step(pUntraced->GetSession());
    }
    EXPECT_EQ(CBattleDrawTrace::FindFirstDivergence(traces[0], traces[1]), -1);
    EXPECT_EQ(battles[0]->GetSession().Hash(), pUntraced->GetSession().Hash());
    ASSERT_EQ(traces[0].GetDrawsSeen(), pUntraced->GetSession().GetDraws());
    ASSERT_FALSE(traces[0].GetEntries().empty());
    EXPECT_EQ(traces[0].GetEntries().front().nFrame, 0); // the placement walk at set-up
    EXPECT_EQ(traces[0].GetEntries().back().nFrame, 6);

    battles[0]->GetSession().RunFrame();
    battles[1]->GetSession().RunFrame();
    const size_t nBefore = traces[1].GetEntries().size();
    battles[1]->GetSession().SetUp([](CBattleSession&) { WLIB_RandomInt(1, 6, 0, "planted.cpp", 1); });
    DrawingWork(battles[0]->GetSession());
    DrawingWork(battles[1]->GetSession());
    const int64_t nAt = CBattleDrawTrace::FindFirstDivergence(traces[0], traces[1]);
    ASSERT_EQ(nAt, static_cast<int64_t>(nBefore));
    const CBattleDrawTrace::SEntry& planted = traces[1].GetEntries()[static_cast<size_t>(nAt)];
    EXPECT_EQ(planted.nFrame, 7);
    EXPECT_EQ(CBattleDrawTrace::Describe(planted).rfind("frame 7 planted.cpp:1 RandomInt(1, 6) = ", 0), 0u)
        << CBattleDrawTrace::Describe(planted);

    // Detached, the trace records no more.
    const uint64_t nSeen = traces[0].GetDrawsSeen();
    battles[0]->GetSession().SetDrawTrace(nullptr);
    Step(battles[0]->GetSession());
    EXPECT_EQ(traces[0].GetDrawsSeen(), nSeen);
}
