// The battle built from its description: the steps' draws pinned, the random set carried through, the
// weather settings, the late arrivals and the flags.
#include "army/Army.h"
#include "army/ArmyList.h"
#include "army/PopupMessageData.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "battle/BattleJournal.h"
#include "battle/BattleOutcome.h"
#include "battle/BattleRunner.h"
#include "battle/BattleSession.h"
#include "battle/BattleSetUp.h"
#include "battle/Battlefield.h"
#include "battle/Order.h"
#include "battle/ReplayBttlData.h"
#include "battle/Terrain.h"
#include "battle/Weather.h"
#include "command/Division.h"
#include "support/BattleDescriptions.h"
#include "support/InSampleTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>

namespace
{
class BattleSetUpTest : public testdata::InSampleTree
{
protected:
    // Two computer armies of civilisation 2: divisions 0..2 a side.
    static void TwoArmies(testdata::CBattleDescription& d, bool bHumanFirst = false)
    {
        testdata::SArmyShape a;
        a.nArmy = 0;
        a.divisions = {0, 1, 2};
        a.bHuman = bHumanFirst;
        ASSERT_TRUE(d.AddArmy(a));
        testdata::SArmyShape b;
        b.nArmy = 1;
        b.divisions = {0, 1, 2};
        b.nColor = 3;
        ASSERT_TRUE(d.AddArmy(b));
        d.Finish();
    }
};

// A battle set up from a description of the armies given (the edit changes the description first).
struct SBuilt
{
    testdata::CBattleDescription d;
    SBattleFormationSets sets;
    CBattleSession session;
    SBattleSetUpResult result;
};

std::unique_ptr<SBuilt> Build(std::initializer_list<testdata::SArmyShape> armies, uint32_t nSeed,
                              const std::function<void(CBattleInfo&)>& edit = nullptr)
{
    auto p = std::make_unique<SBuilt>();
    for (const testdata::SArmyShape& army : armies)
        EXPECT_TRUE(p->d.AddArmy(army));
    p->d.Finish();
    if (edit)
        edit(p->d.Info());
    EXPECT_TRUE(BATTLE_SetUpFromInfo(p->session, p->d.Info(), p->sets, nSeed, p->result)) << p->result.strError;
    return p;
}
} // namespace

// The stream-0 draw count after each step, for a fixed seed and description: the set-up's order, the
// music draw among it, pinned. The steps that draw nothing (seeding, the field, the database, the
// start) and the one-draw music step are checked as such, whatever the values.
TEST_F(BattleSetUpTest, TheDrawsAfterEachStepArePinned)
{
    testdata::CBattleDescription d;
    TwoArmies(d);
    d.Info().m_nWeatherKind = 5; // on the open field (weather flags 2): one draw
    SBattleFormationSets sets;
    CBattleSession session;
    SBattleSetUpResult result;
    std::vector<EBattleSetUpStep> steps;
    ASSERT_TRUE(BATTLE_SetUpFromInfo(session, d.Info(), sets, 7, result,
                                     [&](EBattleSetUpStep e) { steps.push_back(e); }))
        << result.strError;
    ASSERT_EQ(steps.size(), static_cast<size_t>(BATTLE_SETUP_STEP_COUNT));
    for (int i = 0; i < BATTLE_SETUP_STEP_COUNT; ++i)
        EXPECT_EQ(steps[static_cast<size_t>(i)], i);
    const uint32_t* n = result.anDrawsAfter;
    EXPECT_EQ(n[BATTLE_SETUP_SEEDING], 0u);
    EXPECT_EQ(n[BATTLE_SETUP_BATTLEFIELD], 0u);
    EXPECT_EQ(n[BATTLE_SETUP_MUSIC], n[BATTLE_SETUP_ARMY_DATA] + 1);
    EXPECT_EQ(n[BATTLE_SETUP_TERRAIN_OBJECTS], n[BATTLE_SETUP_DIVISION_ORDERS]);
    EXPECT_EQ(n[BATTLE_SETUP_START], n[BATTLE_SETUP_FLAGS]);
    EXPECT_EQ(session.GetBattleFrame(), 0);
    const uint32_t pinned[BATTLE_SETUP_STEP_COUNT] = {0, 0, 1, 5220, 5221, 5224, 5224, 5224, 5224};
    std::string table;
    for (int i = 0; i < BATTLE_SETUP_STEP_COUNT; ++i)
        table += std::to_string(n[i]) + (i + 1 < BATTLE_SETUP_STEP_COUNT ? ", " : "");
    for (int i = 0; i < BATTLE_SETUP_STEP_COUNT; ++i)
        EXPECT_EQ(n[i], pinned[i]) << "step " << BATTLE_SetUpStepName(static_cast<EBattleSetUpStep>(i))
                                   << "; the run's values: {" << table << "}";
    EXPECT_GE(result.nMusicTrack, 0);
    EXPECT_LE(result.nMusicTrack, 4);
    EXPECT_EQ(result.nLocalArmy, -1);
    EXPECT_NE(d.Info().m_nWeatherKind, 5); // the chosen setting written back
}

// A description that carries a random set starts from it (no seeding): the draws go on from its
// counter; one without is seeded. The set the battle ends with is what CopyStreamsOut hands back.
TEST_F(BattleSetUpTest, ACarriedRandomSetIsTakenInsteadOfTheSeed)
{
    CRandomStreams carried;
    {
        CRandomScope scope(carried);
        WLIB_SeedRandom(0, 99);
        for (int i = 0; i < 17; ++i)
            WLIB_RandomInt(0, 9, 0, __FILE__, __LINE__);
    }
    uint32_t anDraws[2] = {};
    for (int nCarried = 0; nCarried < 2; ++nCarried)
    {
        testdata::CBattleDescription d;
        TwoArmies(d);
        d.Info().m_bHasRandomSet = nCarried == 1;
        d.Info().m_RandomSet = carried;
        SBattleFormationSets sets;
        CBattleSession session;
        SBattleSetUpResult result;
        ASSERT_TRUE(BATTLE_SetUpFromInfo(session, d.Info(), sets, 7, result)) << result.strError;
        EXPECT_EQ(result.anDrawsAfter[BATTLE_SETUP_SEEDING], nCarried == 1 ? 17u : 0u);
        anDraws[nCarried] = result.anDrawsAfter[BATTLE_SETUP_START] - result.anDrawsAfter[BATTLE_SETUP_SEEDING];
        for (int i = 0; i < 5; ++i)
            session.RunFrame();
        CRandomStreams back;
        session.CopyStreamsOut(back);
        EXPECT_EQ(back.nCount, session.GetDraws());
        EXPECT_EQ(back.s0.GetState(), session.GetRandomStreams().s0.GetState());
    }
    EXPECT_GT(anDraws[0], 0u);
    EXPECT_GT(anDraws[1], 0u);
}

// Setting 5 by the field's weather flags; the rain shower's keyframes.
TEST_F(BattleSetUpTest, TheWeatherSettings)
{
    struct SCase
    {
        int32_t nFlags;
        std::set<int32_t> allowed;
    };
    const SCase cases[] = {{1, {2}}, {4, {2, 1, 3, 4}}, {2, {2, 0, 3, 4}}, {8, {2, 0, 3, 4}}, {3, {2}}};
    for (const SCase& c : cases)
    {
        std::set<int32_t> seen;
        for (uint32_t nSeed = 1; nSeed <= (c.allowed.size() > 1 ? 16u : 1u); ++nSeed)
        {
            CBattleSession session;
            session.Seed(nSeed);
            session.InitOpenField();
            session.GetBattlefield().GetInfo().m_nClimateType = c.nFlags;
            const int32_t nChosen = BATTLE_InitWeather(session, 5);
            seen.insert(nChosen);
        }
        EXPECT_EQ(seen, c.allowed) << "flags " << c.nFlags;
    }
    // Setting 0: the shower's keyframes at 0 (the start), 1000 and 2000.
    CBattleSession session;
    session.InitOpenField();
    EXPECT_EQ(BATTLE_InitWeather(session, 0), 0);
    const CWeatherParams& weather = session.GetWeather();
    EXPECT_EQ(weather.GetPrecipitationKind(), WEATHER_KIND_RAIN);
    ASSERT_EQ(weather.GetQueuedKeyframeCount(), 2u);
    std::vector<int32_t> frames;
    std::vector<float> levels, shares;
    for (const auto& p : weather.GetQueuedKeyframes())
    {
        frames.push_back(p->m_nFrame);
        levels.push_back(p->m_fValueW);
        shares.push_back(p->m_fPrecipitationShare);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1000, 2000}));
    EXPECT_EQ(levels, (std::vector<float>{0.3f, 0.1f}));
    EXPECT_EQ(shares, (std::vector<float>{0.8f, 0.0f}));
    // Setting 1 is snow with every particle active; above 4 nothing starts.
    CBattleSession snow;
    snow.InitOpenField();
    BATTLE_InitWeather(snow, 1);
    EXPECT_EQ(snow.GetWeather().GetPrecipitationKind(), WEATHER_KIND_SNOW);
    EXPECT_EQ(snow.GetWeather().GetCurrentKeyframe().m_fPrecipitationShare, 1.0f);
}

// The late arrivals: 12..16 at frame 0; the reinforcements of the side that wins its group after
// 1500 +- 100 frames (2250 +- 100 with one holding division of the other side in the group); those of
// the losing side and the holding divisions never; the popups of the local army's group.
TEST_F(BattleSetUpTest, LateArrivalsByTheContestOfTheirGroups)
{
    for (uint32_t nSeed = 1; nSeed <= 1; ++nSeed)
    {
        testdata::CBattleDescription d;
        testdata::SArmyShape a;
        a.nArmy = 0;
        a.bHuman = true;
        a.divisions = {0, 1, 12, 13, 17, 18, 20};
        a.nSoldiers = 60;
        ASSERT_TRUE(d.AddArmy(a));
        testdata::SArmyShape b;
        b.nArmy = 1;
        b.divisions = {0, 1, 24, 17};
        b.nSoldiers = 10;
        ASSERT_TRUE(d.AddArmy(b));
        d.Finish();
        SBattleFormationSets sets;
        CBattleSession session;
        SBattleSetUpResult result;
        ASSERT_TRUE(BATTLE_SetUpFromInfo(session, d.Info(), sets, nSeed, result)) << result.strError;
        ASSERT_EQ(result.nLocalArmy, 0);
        CArmyList& armies = session.GetBattlefield().GetArmies();
        CArmy* pOwn = armies.FindByID(0);
        CArmy* pEnemy = armies.FindByID(1);
        ASSERT_NE(pOwn, nullptr);
        ASSERT_NE(pEnemy, nullptr);
        const auto arrival = [](CArmy* pArmy, int n)
        {
            const CDivision* p = pArmy->FindDivision(n);
            return p != nullptr ? p->GetArrivalFrame() : -99;
        };
        EXPECT_EQ(arrival(pOwn, 12), 0);
        EXPECT_EQ(arrival(pOwn, 13), 0);
        // Group 0: the own 17, 18 against the enemy's 24 (a holding division): the own side is far
        // stronger and wins; the enemy's holding division weighs 0.5 more: 2250 +- 100.
        for (int n : {17, 18})
        {
            EXPECT_GE(arrival(pOwn, n), 2150) << n;
            EXPECT_LE(arrival(pOwn, n), 2350) << n;
        }
        EXPECT_EQ(arrival(pEnemy, 24), -2);
        // Group 1: the own 20 against the enemy's 17 (weak): the own side wins, no holding: 1500 +- 100;
        // the enemy's 17 never enters.
        EXPECT_GE(arrival(pOwn, 20), 1400);
        EXPECT_LE(arrival(pOwn, 20), 1600);
        EXPECT_EQ(arrival(pEnemy, 17), -2);
        // The popups of the local army: group 0 a friendly win with its own reinforcements (30 or 31),
        // group 1 likewise (24 or 25), due five frames after the first of them enters.
        const CPopupMessageDataSet& popups = pOwn->GetPopupMessages();
        ASSERT_EQ(popups.size(), 2u);
        EXPECT_TRUE(popups[0].nMessage == 30 || popups[0].nMessage == 31) << popups[0].nMessage;
        EXPECT_TRUE(popups[1].nMessage == 24 || popups[1].nMessage == 25) << popups[1].nMessage;
        EXPECT_EQ(popups[0].nValue, -1);
        EXPECT_EQ(popups[0].nThird, std::min(arrival(pOwn, 17), arrival(pOwn, 18)) + 5);
        EXPECT_EQ(popups[1].nThird, arrival(pOwn, 20) + 5);
    }
}

// A holding division (23, 24) weighs in its group's contest and never enters (arrival frame -2), by the
// rules of the late arrivals. It waits outside the field the whole battle and is no pending
// reinforcement; its out-of-battle flag stays clear, so the divisions in battle (the plans' give-up
// count) include it, while the field's count and the army's end test count arrived divisions only: it
// does not keep its army on the field.
TEST_F(BattleSetUpTest, AHoldingDivisionNeverEntersAndHoldsNoPlaceOnTheField)
{
    std::unique_ptr<SBuilt> b =
        Build({{.nArmy = 0, .divisions = {0, 1, 23}}, {.nArmy = 1, .divisions = {0, 1}}}, 1);
    CArmy* pArmy = b->session.GetBattlefield().GetArmies().FindByID(0);
    ASSERT_NE(pArmy, nullptr);
    CDivision* p23 = pArmy->FindDivision(23);
    ASSERT_NE(p23, nullptr);
    EXPECT_EQ(p23->GetArrivalFrame(), -2);
    for (int f = 0; f < 100; ++f)
        b->session.RunFrame();
    EXPECT_EQ(p23->GetArrivalFrame(), -2);
    EXPECT_FALSE(p23->IsOnField());
    EXPECT_FALSE(p23->IsOutOfBattle());
    EXPECT_FALSE(pArmy->HasPendingReinforcements());
    EXPECT_EQ(pArmy->GetDivisions().GetCount(true), 3);
    EXPECT_EQ(pArmy->GetDivisions().CountOnField(), 2);
    EXPECT_FALSE(pArmy->HasNoDivisionOnField());
    // The two divisions that took the field leave the battle: the army has no division on the field,
    // with division 23 still waiting.
    for (int n : {0, 1})
        pArmy->FindDivision(n)->SetOutOfBattle(true);
    for (int f = 0; f < 100 && !pArmy->HasNoDivisionOnField(); ++f)
        b->session.RunFrame();
    EXPECT_TRUE(pArmy->HasNoDivisionOnField());
    EXPECT_FALSE(p23->IsOutOfBattle());
}

// Equal strength in a group goes to side 0: with the local army on side 0, and (no local army) with the
// side of army 0 counted friendly.
TEST_F(BattleSetUpTest, ATieGoesToSideZero)
{
    for (bool bHuman : {true, false})
    {
        std::unique_ptr<SBuilt> b = Build({{.nArmy = 0, .divisions = {0, 1}, .bHuman = bHuman}, {.nArmy = 1, .divisions = {0, 1}}}, 1);
        // No late divisions: no popups, no arrival changed.
        for (CArmy* pArmy : b->session.GetBattlefield().GetArmies())
        {
            EXPECT_TRUE(pArmy->GetPopupMessages().empty());
            for (const CDivision* p : pArmy->GetDivisions())
                EXPECT_EQ(p->GetArrivalFrame(), -1);
        }
    }
    // A group whose only divisions are the friendly side's (the side of army 0 without a local army) is
    // the friendly side's, without losses.
    std::unique_ptr<SBuilt> b = Build({{.nArmy = 0, .divisions = {0, 19}}, {.nArmy = 1, .divisions = {0}}}, 1);
    const CDivision* p19 = b->session.GetBattlefield().GetArmies().FindByID(0)->FindDivision(19);
    ASSERT_NE(p19, nullptr);
    EXPECT_GE(p19->GetArrivalFrame(), 1400);
    EXPECT_LE(p19->GetArrivalFrame(), 1600);
    EXPECT_FALSE(p19->IsOutOfBattle());
}

// Flags: army 2 of civilisation 2 and colour 3 plants kind 501 with flag ids 4 and 5, and its file id
// is 5010; the army stands at flag 0.
TEST_F(BattleSetUpTest, FlagsOfAnArmy)
{
    std::unique_ptr<SBuilt> b =
        Build({{.nArmy = 0, .divisions = {0}}, {.nArmy = 2, .divisions = {0, 1}, .nCivilization = 2, .nColor = 3}}, 1);
    CBattleSession& session = b->session;
    CArmy* pArmy = session.GetBattlefield().GetArmies().FindByID(2);
    ASSERT_NE(pArmy, nullptr);
    for (int i = 0; i < 2; ++i)
    {
        const CFlag* pFlag = pArmy->GetFlag(i);
        ASSERT_NE(pFlag, nullptr) << i;
        EXPECT_EQ(pFlag->GetType(), 501);
    }
    EXPECT_EQ(pArmy->GetPosition(), pArmy->GetFlag(0)->GetPosition());
    EXPECT_EQ(BATTLE_FlagKindOf(2), 501);
    EXPECT_EQ(BATTLE_FlagFileIdOf(2, 3), 5010);
    EXPECT_EQ(BATTLE_FlagFileIdOf(2, 3) - 1848, 3162); // its billboard type
    const int kinds[][2] = {{1, 500}, {3, 503}, {4, 502}, {5, 500}, {8, 500}, {0, 500}, {9, 500}};
    for (const auto& k : kinds)
        EXPECT_EQ(BATTLE_FlagKindOf(k[0]), k[1]) << "civilisation " << k[0];
}

// ---- the order dispatch ------------------------------------------------------------------------------

namespace
{
COrderInformation* Entry(int32_t nArmy, int32_t nDivision, int32_t nStart, int32_t nType, CPt2i target,
                         bool bArmyOrder)
{
    auto* pEntry = new COrderInformation();
    pEntry->m_nArmyId = nArmy;
    pEntry->m_nDivision = nDivision;
    pEntry->m_nStartFrame = nStart;
    auto* pOrder = new COrder(nType, target, -1, COrientation());
    pOrder->SetArmyOrder(bArmyOrder);
    pEntry->SetOrder(pOrder);
    return pEntry;
}

std::unique_ptr<SBuilt> DispatchBattle()
{
    return Build({{.nArmy = 0, .divisions = {0, 1, 2, 3, 7}, .bHuman = true}, {.nArmy = 1, .divisions = {0, 1}}}, 3);
}
} // namespace

// Entries of one start frame run in (army, division) order; a start frame of 0 or below runs in frame
// 1; entries naming an army or a division that is not in the battle are taken off (journaled) and
// skipped; a type 11 army order changes nothing.
TEST_F(BattleSetUpTest, DueOrdersRunInTheirOrderAndStrayOnesAreSkipped)
{
    std::unique_ptr<SBuilt> b = DispatchBattle();
    CBattleSession& s = b->session;
    s.QueueOrder(Entry(1, 1, 2, 2, CPt2i(6000, 4480), false));
    s.QueueOrder(Entry(0, 2, 2, 2, CPt2i(3000, 4000), false));
    s.QueueOrder(Entry(0, 1, 2, 2, CPt2i(3000, 4200), false));
    s.QueueOrder(Entry(0, 3, -5, 2, CPt2i(3000, 4400), false));
    s.QueueOrder(Entry(0, 20, 3, 2, CPt2i(3000, 4400), false)); // no division 20
    s.QueueOrder(Entry(3, 0, 3, 7, CPt2i(3000, 4400), true));   // no army 3
    for (int i = 0; i < 3; ++i)
        s.RunFrame();
    const CBattleJournal& journal = s.GetJournal();
    ASSERT_EQ(journal.GetCount(), 6);
    const int expected[6][3] = {{0, 3, 1}, {0, 1, 2}, {0, 2, 2}, {1, 1, 2}, {0, 20, 3}, {3, 0, 3}};
    for (int i = 0; i < 6; ++i)
    {
        const CBattleJournal::SEntry& e = journal.GetAt(i);
        EXPECT_EQ(e.pEntry->m_nArmyId, expected[i][0]) << i;
        EXPECT_EQ(e.pEntry->m_nDivision, expected[i][1]) << i;
        EXPECT_EQ(e.nRunFrame, expected[i][2]) << i;
    }
    // Type 11 (and an unknown type) does nothing: the battle runs as without it.
    std::unique_ptr<SBuilt> plain = DispatchBattle();
    std::unique_ptr<SBuilt> typed = DispatchBattle();
    typed->session.QueueOrder(Entry(0, 0, 1, 11, CPt2i(5000, 5000), true));
    typed->session.QueueOrder(Entry(0, 0, 1, 42, CPt2i(5000, 5000), true));
    for (int i = 0; i < 4; ++i)
    {
        plain->session.RunFrame();
        typed->session.RunFrame();
    }
    EXPECT_EQ(plain->session.Hash(), typed->session.Hash());
}

// Army orders 3..6 move every free committed division of the army by the order's target taken as an
// offset (the general's division 0 and divisions 7 and 11 stay); all four codes alike.
TEST_F(BattleSetUpTest, AdvanceOrdersMoveTheFreeDivisionsByTheTarget)
{
    std::unique_ptr<SBuilt> b = DispatchBattle();
    CBattleSession& s = b->session;
    CArmy* pArmy = s.GetBattlefield().GetArmies().FindByID(0);
    ASSERT_NE(pArmy, nullptr);
    for (CDivision* p : pArmy->GetDivisions())
        p->SetCommitted(true);
    // The four codes one after another, a frame each.
    for (int32_t nType = 3; nType <= 6; ++nType)
    {
        std::map<int, CPt2i> before, targets;
        for (const CDivision* p : pArmy->GetDivisions())
        {
            before[p->GetNumber()] = p->GetPosition();
            targets[p->GetNumber()] = p->GetCurrentOrder().GetTargetPt();
        }
        const CPt2i offset(100 * nType, -50 * nType);
        s.QueueOrder(Entry(0, 0, s.GetBattleFrame() + 1, nType, offset, true));
        s.RunFrame();
        int nMoved = 0;
        for (const CDivision* p : pArmy->GetDivisions())
        {
            const int n = p->GetNumber();
            const CPt2i want = n == 0 || n == 7 || n == 11 ? targets[n] : before[n] + offset;
            EXPECT_LE(std::abs(p->GetCurrentOrder().GetTargetPt().x - want.x), 60) << "type " << nType << " division " << n;
            EXPECT_LE(std::abs(p->GetCurrentOrder().GetTargetPt().y - want.y), 60) << "type " << nType << " division " << n;
            nMoved += n == 0 || n == 7 || n == 11 ? 0 : 1;
        }
        EXPECT_EQ(nMoved, 3) << "type " << nType;
    }
}

// ---- the end checks and the after-battle record ---------------------------------------------------------

// The end checks from the local army: a present enemy and a present non-enemy keep the battle running
// until every enemy is defeated (victory, tested first) or the local army is (defeat); no present enemy,
// or no present friend, ends it at once; without a local army it ends when no two hostile armies are
// present.
TEST_F(BattleSetUpTest, TheEndChecks)
{
    std::unique_ptr<SBuilt> b = Build({{.nArmy = 0, .divisions = {0, 1}, .bHuman = true}, {.nArmy = 1, .divisions = {0, 1}}}, 1);
    CBattleSession& session = b->session;
    CBattlefield& field = session.GetBattlefield();
    CArmy* pOwn = field.GetArmies().FindByID(0);
    CArmy* pEnemy = field.GetArmies().FindByID(1);
    EXPECT_EQ(BATTLE_CheckEnd(field, 0), BATTLE_CHECK_RUNNING);
    EXPECT_EQ(BATTLE_CheckEnd(field, -1), BATTLE_CHECK_RUNNING);
    // The enemy's divisions all out of the battle while it is still present: victory; the own army's
    // too: victory still (tested first).
    for (CDivision* p : pEnemy->GetDivisions())
        p->SetOutOfBattle(true);
    EXPECT_EQ(BATTLE_CheckEnd(field, 0), BATTLE_CHECK_VICTORY);
    for (CDivision* p : pOwn->GetDivisions())
        p->SetOutOfBattle(true);
    EXPECT_EQ(BATTLE_CheckEnd(field, 0), BATTLE_CHECK_VICTORY);
    for (CDivision* p : pEnemy->GetDivisions())
        p->SetOutOfBattle(false);
    EXPECT_EQ(BATTLE_CheckEnd(field, 0), BATTLE_CHECK_DEFEAT);
    // The enemy gone: over at once (no popup, no timer); the own side gone likewise.
    pEnemy->SetActive(false);
    EXPECT_EQ(BATTLE_CheckEnd(field, 0), BATTLE_CHECK_OVER);
    EXPECT_EQ(BATTLE_CheckEnd(field, -1), BATTLE_CHECK_OVER);
    EXPECT_EQ(BATTLE_FindGoneSide(field), 1);
    pEnemy->SetActive(true);
    pOwn->SetActive(false);
    EXPECT_EQ(BATTLE_CheckEnd(field, 0), BATTLE_CHECK_OVER);
    EXPECT_EQ(BATTLE_FindGoneSide(field), 0);
}

// A network battle's end rule on the battle's state after a frame: found once some human army's check
// finds a victory or a defeat, never from computer armies alone; the reference army is then the present,
// undefeated army with the most figures, and a computer's ends the battle at once. Once found it stays.
TEST_F(BattleSetUpTest, ANetworkBattlesEndByTheReferenceArmy)
{
    struct SCase
    {
        const char* name;
        bool bHuman0, bHuman1;
        bool bDefeat0;
        bool bFound;
        int32_t nReference;
        bool bOverAtOnce;
    };
    const SCase cases[] = {
        {"nothing defeated", true, true, false, false, -1, false},
        {"computer armies only", false, false, true, false, -1, false},
        {"the player beaten by the computer", true, false, true, true, 1, true},
        {"the player beaten by the other player", true, true, true, true, 1, false},
        {"the computer beaten by the player", false, true, true, true, 1, false},
    };
    for (const SCase& c : cases)
    {
        std::unique_ptr<SBuilt> b = Build({{.nArmy = 0, .divisions = {0, 1}, .bHuman = c.bHuman0},
                                           {.nArmy = 1, .divisions = {0, 1, 2}, .bHuman = c.bHuman1}},
                                          1);
        CBattlefield& field = b->session.GetBattlefield();
        if (c.bDefeat0)
            for (CDivision* p : field.GetArmies().FindByID(0)->GetDivisions())
                p->SetOutOfBattle(true);
        SNetworkBattleEnd end;
        EXPECT_EQ(BATTLE_StepNetworkEnd(field, 12, end), c.bFound) << c.name;
        EXPECT_EQ(end.IsFound(), c.bFound) << c.name;
        EXPECT_EQ(end.nFoundFrame, c.bFound ? 12 : -1) << c.name;
        EXPECT_EQ(end.nReferenceArmy, c.nReference) << c.name;
        EXPECT_EQ(end.IsOverAtOnce(), c.bOverAtOnce) << c.name;
        // Found once: a later frame changes nothing.
        for (CDivision* p : field.GetArmies().FindByID(0)->GetDivisions())
            p->SetOutOfBattle(false);
        const bool bAgain = BATTLE_StepNetworkEnd(field, 13, end);
        if (c.bFound)
        {
            EXPECT_FALSE(bAgain) << c.name;
            EXPECT_EQ(end.nFoundFrame, 12) << c.name;
            EXPECT_EQ(end.nReferenceArmy, c.nReference) << c.name;
        }
    }
}

// In a network battle a human army of another slot than this machine's is the other player's: its lists
// are read for it (the defaults when its record asks for them, else the file his deployment wrote, the
// defaults when that file is missing, logged) and a recording keeps them under its army; the local army
// and the computer's armies are not remote, nor is any army of a battle that is not a network battle.
TEST_F(BattleSetUpTest, ANetworkBattleReadsTheOtherPlayersListsAndRecordsThem)
{
    for (const bool bNetwork : {true, false})
        for (const bool bDefaults : {true, false})
        {
            std::unique_ptr<SBuilt> b =
                Build({{.nArmy = 0, .divisions = {0, 1}, .bHuman = true},
                       {.nArmy = 1, .divisions = {0, 1}, .bHuman = true}},
                      1,
                      [&](CBattleInfo& info)
                      {
                          info.m_nBattleKind = bNetwork ? CReplayBttlData::NETWORK_BATTLE_KIND : 0;
                          info.m_ArmyInfos[1].m_Player.m_nSlotIndex = 0; // the other player
                          info.m_ArmyInfos[1].m_bShouldUseDefaultArmyFormList = bDefaults;
                      });
            const std::string strCase =
                std::string(bNetwork ? "network" : "menu") + (bDefaults ? ", defaults" : ", own lists");
            EXPECT_EQ(b->result.nLocalArmy, 0) << strCase;
            EXPECT_FALSE(b->result.abRemoteArmy[0]) << strCase;
            EXPECT_EQ(b->result.abRemoteArmy[1], bNetwork) << strCase;
            EXPECT_EQ(b->sets.opponents[1] != nullptr, bNetwork) << strCase;
            EXPECT_EQ(b->sets.opponents[0], nullptr) << strCase;
            EXPECT_NE(b->session.GetBattlefield().GetArmies().FindByID(1), nullptr) << strCase;
            CReplayBttlData record;
            BATTLE_RecordSetUp(record, b->d.Info(), b->result);
            EXPECT_NE(record.GetPlaybackSet(0), nullptr) << strCase;
            EXPECT_EQ(record.GetPlaybackSet(1) != nullptr, bNetwork) << strCase;
        }
}

// The record seen from the reference army (no local army: present, undefeated, most figures): its own
// part and the enemy's slot 0, the ally slots empty; the campaign moved once (the description's pointer
// cleared); a carried random set handed back as the battle ends it.
TEST_F(BattleSetUpTest, TheRecordFromTheReferenceArmy)
{
    std::unique_ptr<SBuilt> b = Build({{.nArmy = 0, .divisions = {0}}, {.nArmy = 1, .divisions = {0, 1, 2}}}, 1,
                                      [](CBattleInfo& info)
                                      {
                                          info.m_bHasRandomSet = true;
                                          info.m_anCampaignValues[1] = 17;
                                      });
    CBattleSession& session = b->session;
    testdata::CBattleDescription& d = b->d;
    for (int i = 0; i < 3; ++i)
        session.RunFrame();
    // Only the pointer travels (the set-up gave no campaign: the persons are the description's).
    auto* pCampaign = reinterpret_cast<CCampaignData*>(&d);
    d.Info().m_pCampaign = pCampaign;
    const int32_t nReference = BATTLE_FindReferenceArmy(session.GetBattlefield());
    EXPECT_EQ(nReference, 1); // three divisions against one
    CAfterBattleData record;
    BATTLE_FillAfterBattleData(session, d.Info(), nReference, record);
    EXPECT_TRUE(record.m_bVictory);
    EXPECT_EQ(record.m_Own.nArmyId, 1);
    EXPECT_EQ(record.m_Own.nDivisionCount, 3);
    EXPECT_NE(record.m_Own.anDivisionGeneralIds[2], -1);
    EXPECT_EQ(record.m_Own.anDivisionGeneralIds[3], -1);
    EXPECT_EQ(record.m_Enemies[0].nArmyId, 0);
    EXPECT_EQ(record.m_Enemies[1].nArmyId, -1);
    EXPECT_EQ(record.m_Allies[0].nArmyId, -1);
    EXPECT_EQ(record.m_Own.persons.GetCount(), 3);
    EXPECT_EQ(record.m_nCastleId, 17);
    EXPECT_EQ(record.m_pCampaign, pCampaign);
    EXPECT_EQ(d.Info().m_pCampaign, nullptr);
    ASSERT_TRUE(record.m_bHasRandomSet);
    EXPECT_EQ(record.m_RandomSet.nCount, session.GetDraws());
    EXPECT_EQ(record.m_RandomSet.s0.GetState(), session.GetRandomStreams().s0.GetState());
    record.m_pCampaign = nullptr; // not a campaign: nothing to delete
}

// The runner checks every army's set-up invariants before its first frame; the check counts the
// sector tallies afresh but keeps them to itself, so the battle it checks is the battle the game set
// up: the same state hash with the check and without it, in the session and through the runner.
TEST_F(BattleSetUpTest, TheSetUpCheckLeavesTheBattleAsItWas)
{
    const std::initializer_list<testdata::SArmyShape> armies = {{.nArmy = 0, .divisions = {0, 1, 2}, .bHuman = true},
                                                                {.nArmy = 1, .divisions = {0, 1, 2}}};
    std::unique_ptr<SBuilt> b = Build(armies, 3);
    const uint64_t nGame = b->session.Hash();
    for (CArmy* pArmy : b->session.GetBattlefield().GetArmies())
        EXPECT_EQ(pArmy->CheckSetUpInvariants(), "");
    EXPECT_EQ(b->session.Hash(), nGame) << "the check changed the battle";

    testdata::CBattleDescription d;
    for (const testdata::SArmyShape& army : armies)
        ASSERT_TRUE(d.AddArmy(army));
    d.Finish();
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUpFromDescription(d.Info(), 3, strError), BATTLE_RUNNER_DONE) << strError;
    EXPECT_EQ(runner.GetSession().Hash(), nGame) << "the runner's battle starts as the game's";
}

// Each army takes its relations from its record's player: armies of one side are allies (they are not
// each other's enemies), the others enemies; a record that names no relation leaves the other army an
// enemy.
TEST_F(BattleSetUpTest, TheArmiesTakeTheRelationsOfTheirRecords)
{
    std::unique_ptr<SBuilt> b = Build({{.nArmy = 0, .divisions = {0, 1}, .bHuman = true, .nSide = 0},
                                       {.nArmy = 1, .divisions = {0, 1}, .nSide = 1},
                                       {.nArmy = 2, .divisions = {0, 1}, .nSide = 0}},
                                      5, [](CBattleInfo& info) { info.m_ArmyInfos[1].m_Player.SetRelation(2, PLAYER_RELATION_NONE); });
    CArmyList& armies = b->session.GetBattlefield().GetArmies();
    const CArmy* p0 = armies.FindByID(0);
    const CArmy* p1 = armies.FindByID(1);
    const CArmy* p2 = armies.FindByID(2);
    ASSERT_TRUE(p0 && p1 && p2);
    EXPECT_TRUE(p0->IsAlliedWith(2));
    EXPECT_TRUE(p2->IsAlliedWith(0));
    EXPECT_EQ(p0->GetRelation(1), CArmy::RELATION_ENEMY);
    EXPECT_EQ(p1->GetRelation(0), CArmy::RELATION_ENEMY);
    EXPECT_EQ(p1->GetRelation(2), CArmy::RELATION_ENEMY) << "no relation named: an enemy";
    EXPECT_TRUE(p1->IsAlliedWith(1));
}
