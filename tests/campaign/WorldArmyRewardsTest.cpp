// World army generals leaving, battle rewards and disbanding into the home city.
#include "support/CampaignRulesFixture.h"

#include "base/PathMapInformation.h"
#include "campaign/CastleResource.h"
#include "people/PersonMemory.h"
#include "people/Reward.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <climits>

using namespace rules;

namespace
{
// A campaign with one nation, its capital, a second town and a ruler, plus builders for generals
// and armies. The member initialisers run in declaration order and use one another: the nation
// must come before its cities and the capital before the ruler placed in it.
struct ArmyWorld : World
{
    CNation* n = AddNation(1);
    CCastle* capital = AddCity(10, n, true);
    CCastle* town = AddCity(11, n, false);
    CPerson* ruler = AddRuler(n, capital, 50);

    // A general of the city (an officer with soldiers and susceptibility 50, so that popularity
    // gains are not scaled).
    CPerson* General(CCastle* pCity, int32_t nSoldiers, int nLeadership = 50)
    {
        // Popularity 100 and achievement 0 are the starting points that the expected values build
        // on, so a popularity of 180 after a battle means a gain of 80. Changing either here
        // shifts the expectations of the reward tests.
        CPerson* p = AddPerson(pCity, PERSON_JOB_OFFICER, 30);
        p->StoreSoldierCount(nSoldiers);
        p->StoreUnitType(0);
        p->SetLeadership(static_cast<int8_t>(nLeadership));
        p->m_nSusceptibility = 50;
        p->m_nPopularity = 100;
        p->m_nAchievement = 0;
        return p;
    }

    // An army based at the city holding the generals, the first one its leader.
    CWorldArmy* Army(CCastle* pHome, std::initializer_list<CPerson*> generals, bool bNational = false)
    {
        // The links are set by hand in both directions: the city lists the army, and each general
        // carries the army's id. A general leaves the city's list before he joins, so finding him
        // there after a disbanding proves that he was sent home.
        CWorldArmy* a = c->NewWorldArmy();
        a->SetHomeCity(pHome);
        a->m_bNational = bNational ? 1 : 0;
        pHome->m_BasedArmies.push_back(a);
        for (CPerson* g : generals)
        {
            pHome->GetGeneralList().Remove(g, false);
            a->m_Generals.AddTail(g);
            g->m_nWorldArmyId = a->m_nId;
        }
        // An army may be built without generals, which the zero-strength case needs; it then keeps
        // the leader id it was created with. GetAt counts from 1. The loop includes the leader, so
        // he starts as his own superior until UpdateLeaderSuperior sets another.
        if (a->m_Generals.GetCount() > 0)
        {
            a->m_nLeaderId = a->m_Generals.GetAt(1)->GetId();
            for (CPerson* g : a->m_Generals)
                g->m_nSuperiorId = a->m_nLeaderId;
        }
        return a;
    }

    // Asks the campaign's list instead of the army, because the tests call it after the army may
    // have been deleted; the pointer must not be used for anything else by then.
    bool ArmyExists(const CWorldArmy* a) const { return c->GetWorldArmies().Contains(a); }
};

// The influence cost every city of the campaign reports (16 x this is the move cost).
struct InfluenceCost
{
    rt::ScopedWorld world;
    InfluenceCost(World& w, int32_t n) : world(*w.c)
    {
        // The count is captured by value because the callback is used after the constructor's
        // parameter is gone.
        world.InfluenceCost([n](const CCastle&, const CPt2i&) { return n; });
    }
};
} // namespace

// ---- battle rewards ----------------------------------------------------------------------------

TEST(WorldArmyRewards, AWonBattleRewardsLeaderGeneralsAndTheNationsOffices)
{
    ArmyWorld w;
    w.ruler->m_nSusceptibility = 50;
    CPerson* pm = w.AddPerson(w.capital, PERSON_JOB_PRIME_MINISTER, 40);
    CPerson* mm = w.AddPerson(w.capital, PERSON_JOB_MILITARY_MINISTER, 40);
    w.n->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
    w.n->SetPostHolder(CNation::POST_MILITARY_MINISTER, mm);
    for (CPerson* p : {w.ruler, pm, mm})
    {
        p->m_nSusceptibility = 50;
        p->m_nPopularity = 100;
    }
    CPerson* leader = w.General(w.capital, 500);
    CPerson* other = w.General(w.capital, 500);
    // National, so the ruler and the two ministers share in the glory; an army of a city rewards
    // its governor instead.
    CWorldArmy* a = w.Army(w.capital, {leader, other}, true);

    a->AwardBattleGlory(1.0, 1000, 3000, true);

    // g = (3000 - 1000) / 50 = 40: R = 80, O = 8.
    EXPECT_EQ(leader->m_nAchievement, 80);
    EXPECT_EQ(leader->m_nPopularity, 180);
    EXPECT_EQ(other->m_nAchievement, 8);
    EXPECT_EQ(other->m_nPopularity, 108);
    // The offices get graded parts of O = 8 on top of their 100: the ruler a quarter (2), the
    // prime minister half (4) and the military minister all of it (8).
    EXPECT_EQ(w.ruler->m_nPopularity, 102);
    EXPECT_EQ(pm->m_nPopularity, 104);
    EXPECT_EQ(mm->m_nPopularity, 108);
    // Award 6 takes the inflicted figure as it was passed in, not divided between the two
    // generals.
    EXPECT_EQ(leader->GetReward().GetAward(6), 3000);
}

TEST(WorldArmyRewards, ACitysArmyRewardsItsGovernorButNotALeaderWhoGovernsIt)
{
    ArmyWorld w;
    CPerson* governor = w.AddPerson(w.town, PERSON_JOB_GOVERNOR, 40);
    w.town->SetGovernor(governor);
    governor->m_nSusceptibility = 50;
    governor->m_nPopularity = 100;
    governor->m_nAchievement = 0;
    CPerson* leader = w.General(w.town, 500);
    CWorldArmy* a = w.Army(w.town, {leader});
    a->AwardBattleGlory(1.0, 1000, 3000, true);
    // The governor stayed at home and gets O = 8, as the military minister does for a national
    // army.
    EXPECT_EQ(governor->m_nPopularity, 108);

    // The governor leading the army himself gets the leader's share only.
    CWorldArmy* b = w.Army(w.town, {governor});
    b->AwardBattleGlory(1.0, 1000, 3000, true);
    // He starts from the 108 of the first battle and gains R = 80. A sum of 196 would mean that he
    // was also paid O = 8 as governor.
    EXPECT_EQ(governor->m_nPopularity, 188);
    EXPECT_EQ(governor->m_nAchievement, 80);
}

TEST(WorldArmyRewards, ALostBattleRewardsGeneralsOnlyAboveFactorOneAndAHalf)
{
    struct Case
    {
        double dFactor;
        int32_t nSuffered, nInflicted;
        int32_t nLeaderGain, nOtherGain, nGovernorChange;
    };
    // In a lost battle a positive g gives O = g / 20 (40 gives 2, 80 gives 4), while a negative
    // one gives O = g / 5 (-60 gives -12, -80 gives -16). The governor's change is O in each row,
    // whatever the generals get. The first row puts the factor exactly on the limit: 1.5 is not
    // yet enough for the generals.
    const Case cases[] = {
        {1.5, 3000, 1000, 0, 0, -12}, // g = -40 x 1.5 = -60: O = -12, generals nothing
        {1.0, 1000, 3000, 0, 0, 2},   // g = 40: O = 2, generals nothing
        {2.0, 1000, 3000, 40, 4, 4},  // g = 80: R = 40, O = 4
        {2.0, 3000, 1000, 1, 0, -16}, // g = -80: R = 1, O = -16
    };
    for (const Case& k : cases)
    {
        ArmyWorld w;
        CPerson* governor = w.AddPerson(w.town, PERSON_JOB_GOVERNOR, 40);
        w.town->SetGovernor(governor);
        governor->m_nPopularity = 1000;
        governor->m_nSusceptibility = 50; // gains unscaled (losses never are)
        CPerson* leader = w.General(w.town, 500);
        CPerson* other = w.General(w.town, 500);
        CWorldArmy* a = w.Army(w.town, {leader, other});
        a->AwardBattleGlory(k.dFactor, k.nSuffered, k.nInflicted, false);
        SCOPED_TRACE(k.dFactor);
        EXPECT_EQ(leader->m_nAchievement, k.nLeaderGain);
        EXPECT_EQ(other->m_nAchievement, k.nOtherGain);
        EXPECT_EQ(governor->m_nPopularity - 1000, k.nGovernorChange);
    }
}

TEST(WorldArmyRewards, TheBattleResultsAreSharedByUnitStrength)
{
    ArmyWorld w;
    CPerson* g1 = w.General(w.town, 3000);
    CPerson* g2 = w.General(w.town, 1000);
    CWorldArmy* a = w.Army(w.town, {g1});
    CWorldArmy* b = w.Army(w.town, {g2});
    CWorldArmyList list;
    list.AddTail(a);
    list.AddTail(b);
    // Widened before adding, so that the sum of two strengths cannot overflow 32 bits.
    const int64_t total = int64_t{a->GetStrength()} + b->GetStrength();
    const int32_t s1 = g1->GetUnitStrength(0);
    list.DistributeBattleResults(1.0, 0, 4000, true);
    // The share is computed as strength / total * inflicted in floating point and truncated only
    // at the end. Another order of these operations could round to a neighbouring number and fail
    // the exact comparison.
    EXPECT_EQ(g1->GetReward().GetAward(6), static_cast<int32_t>(static_cast<double>(s1) / total * 4000));
    EXPECT_GT(g1->GetReward().GetAward(6), g2->GetReward().GetAward(6));

    // Armies without strength: nobody has a share (no division by zero), the winners' least reward stays.
    CWorldArmy* e1 = w.Army(w.town, {});
    CWorldArmyList empty;
    empty.AddTail(e1);
    // No expectation follows: the call has to return normally with a total strength of 0.
    empty.DistributeBattleResults(1.0, 100, 100, true);
}

// ---- generals leaving --------------------------------------------------------------------------

TEST(WorldArmyRewards, RemovingAGeneralWhoIsNoneChangesNothing)
{
    ArmyWorld w;
    CPerson* leader = w.General(w.town, 10);
    CPerson* stranger = w.General(w.town, 10);
    CWorldArmy* a = w.Army(w.town, {leader});
    // A marker: a real removal resets the id to -1, as the next test shows, so a remaining 77
    // proves that the stranger was left alone.
    stranger->m_nWorldArmyId = 77;
    // The result tells whether the army still has generals, not whether somebody was removed; the
    // leader is still there, hence true.
    EXPECT_TRUE(a->RemoveGeneral(stranger, true));
    EXPECT_EQ(stranger->m_nWorldArmyId, 77);
    EXPECT_EQ(a->m_Generals.GetCount(), 1);
}

TEST(WorldArmyRewards, RemovingAFollowerReleasesHimAndTheLastGeneralDeletesTheArmy)
{
    ArmyWorld w;
    CPerson* leader = w.General(w.town, 10);
    CPerson* follower = w.General(w.town, 10);
    CWorldArmy* a = w.Army(w.town, {leader, follower});
    EXPECT_TRUE(a->RemoveGeneral(follower, true));
    EXPECT_EQ(follower->m_nWorldArmyId, -1);
    EXPECT_EQ(follower->m_nSuperiorId, -1);
    EXPECT_EQ(a->m_nLeaderId, leader->GetId());

    // False means that the last general has gone. With the delete flag set the army is gone too,
    // so from here on its pointer serves only for the lookup in the campaign's list.
    EXPECT_FALSE(a->RemoveGeneral(leader, true));
    EXPECT_FALSE(w.ArmyExists(a));
    EXPECT_EQ(leader->m_nWorldArmyId, -1);
    EXPECT_TRUE(w.Has(leader->GetId()));

    // Without the delete flag the empty army stays.
    CPerson* solo = w.General(w.town, 10);
    CWorldArmy* b = w.Army(w.town, {solo});
    // The result is false here as well, so a caller cannot tell from it whether the army was
    // deleted; that depends on the flag he passed.
    EXPECT_FALSE(b->RemoveGeneral(solo, false));
    EXPECT_TRUE(w.ArmyExists(b));
}

TEST(WorldArmyRewards, RemovingTheLeaderMakesTheOtherGeneralLeader)
{
    ArmyWorld w;
    CPerson* leader = w.General(w.town, 10);
    CPerson* other = w.General(w.town, 10);
    CWorldArmy* a = w.Army(w.town, {leader, other});
    // True, since one general is left. He has to be both the leader by id and the first in the
    // list, because the leader is expected at position 1.
    EXPECT_TRUE(a->RemoveGeneral(leader, true));
    EXPECT_EQ(a->m_nLeaderId, other->GetId());
    EXPECT_EQ(a->m_Generals.GetAt(1), other);
    EXPECT_EQ(leader->m_nWorldArmyId, -1);
}

TEST(WorldArmyRewards, TheLeadersSuperiorIsTheBestCandidateOfTheCapitalOrTheHomeCity)
{
    ArmyWorld w;
    CPerson* governor = w.AddPerson(w.town, PERSON_JOB_GOVERNOR, 40);
    w.town->SetGovernor(governor);
    CPerson* leader = w.General(w.town, 10);
    CWorldArmy* a = w.Army(w.town, {leader});
    // -1 asks for a search among the candidates; an id such as 1234 below is stored as given. The
    // leader was his own superior until now, so the governor's id can only come from this call.
    a->UpdateLeaderSuperior(-1);
    EXPECT_EQ(leader->m_nSuperiorId, governor->GetId());
    a->UpdateLeaderSuperior(1234);
    EXPECT_EQ(leader->m_nSuperiorId, 1234);

    a->m_bNational = 1; // the ruler in the capital is the best candidate of a national army
    a->UpdateLeaderSuperior(-1);
    EXPECT_EQ(leader->m_nSuperiorId, w.ruler->GetId());

    // The army is still national, yet without a home city no candidate is found and the superior
    // becomes -1, replacing the ruler found before.
    a->SetHomeCity(nullptr);
    a->UpdateLeaderSuperior(-1);
    EXPECT_EQ(leader->m_nSuperiorId, -1);
}

// ---- disbanding --------------------------------------------------------------------------------

TEST(WorldArmyRewards, DisbandingWithLossesHalvesTheSoldiersAndTheGeneralsWithoutSoldiersDie)
{
    ArmyWorld w;
    CPerson* big = w.General(w.town, 11);
    CPerson* tiny = w.General(w.town, 1);
    CWorldArmy* a = w.Army(w.town, {big, tiny});
    // Kept beforehand, because the person no longer exists after the disbanding and his object
    // must not be read.
    const int32_t tinyId = tiny->GetId();
    // Half of 11 is cut down to 5, and half of 1 to 0, which is what kills the second general. The
    // last argument is handed on with the report of his death, as the listener's pair shows.
    a->Disband(0.5, true, 7);

    EXPECT_EQ(big->GetSoldierCount(), 5);
    EXPECT_EQ(big->m_nWorldArmyId, -1);
    EXPECT_TRUE(w.town->GetGeneralList().Contains(big));
    EXPECT_FALSE(w.Has(tinyId));
    ASSERT_EQ(w.listener.died.size(), 1u);
    EXPECT_EQ(w.listener.died[0], std::make_pair(tinyId, 7));
    // Nobody stays: the army goes too instead of staying on the map without generals.
    EXPECT_FALSE(w.ArmyExists(a));
}

TEST(WorldArmyRewards, ALeaderLostInTheDisbandingIsReplacedByAGeneralWhoStays)
{
    ArmyWorld w;
    CPerson* tiny = w.General(w.town, 1);
    CPerson* governor = w.AddPerson(w.town, PERSON_JOB_GOVERNOR, 40);
    w.town->SetGovernor(governor);
    governor->StoreSoldierCount(10);
    CWorldArmy* a = w.Army(w.town, {tiny, governor});
    // The leader's single soldier halves to 0 and he dies. The governor keeps 5 of 10 and, unlike
    // an officer, is not sent home, so the army lives on under him.
    a->Disband(0.5, true, 7);
    ASSERT_TRUE(w.ArmyExists(a));
    EXPECT_EQ(a->m_Generals.GetCount(), 1);
    EXPECT_EQ(a->m_nLeaderId, governor->GetId());
    EXPECT_EQ(governor->GetSoldierCount(), 5);
}

TEST(WorldArmyRewards, DisbandingSendsEveryoneHomeAndDeletesTheArmy)
{
    ArmyWorld w;
    CPerson* g1 = w.General(w.town, 20);
    CPerson* g2 = w.General(w.town, 30);
    CWorldArmy* a = w.Army(w.town, {g1, g2});
    // With the flag false the factor 0.5 does not touch the soldiers: 20 and 30 come home in full.
    a->Disband(0.5, false, 7);
    EXPECT_FALSE(w.ArmyExists(a));
    EXPECT_EQ(g1->GetSoldierCount(), 20);
    EXPECT_EQ(g2->GetSoldierCount(), 30);
    EXPECT_EQ(g1->m_nWorldArmyId, -1);
    EXPECT_EQ(g2->m_nWorldArmyId, -1);
    // Building the army emptied the list of these two, and the ruler sits in the capital, so a
    // count of 2 means that both returned, each once.
    EXPECT_EQ(w.town->GetGeneralList().GetCount(), 2);
}

TEST(WorldArmyRewards, ATurnedOutArmyReturnsItsSoldiersToTheReserves)
{
    ArmyWorld w;
    CPerson* archers = w.General(w.town, 50);
    archers->StoreUnitType(3); // horse archers: the first word of the horse-archer pair
    CPerson* odd = w.General(w.town, 40);
    odd->StoreUnitType(12); // no reserve: keeps his soldiers
    CWorldArmy* a = w.Army(w.town, {archers, odd});
    a->m_nOrders |= CWorldArmy::ORDERS_TURNED_OUT;
    const int32_t before = w.town->GetResources().m_nHorseArcherCount;
    a->Disband(0.0, false, 7);
    // Of the 50 men 49 go to the reserve and one stays with the general, who therefore does not
    // end up without soldiers.
    EXPECT_EQ(w.town->GetResources().m_nHorseArcherCount, before + 49);
    EXPECT_EQ(archers->GetSoldierCount(), 1);
    EXPECT_EQ(odd->GetSoldierCount(), 40);
}

TEST(WorldArmyRewards, DisbandingReturnsSuppliesScaledByTheMoveCostHome)
{
    // Declared outside the loop so that it outlives each world whose town points to it. It is left
    // uninitialised, as the move cost comes from the fixed influence count.
    CPathMapInformation map;
    struct Case
    {
        int32_t nInfluence; // 16 x this is the move cost c
        int32_t nArmySupplies;
        double dLoss;
        int32_t nCityGain;
    };
    // The gain is the kept part of the supplies divided by c / 100, truncated. In the last row
    // 100,000,000 / 0.01 is 10,000,000,000, beyond what a 32-bit store can hold.
    const Case cases[] = {
        {10, 200, 0.0, 125},            // c = 160: 200 / 1.6
        {10, 200, 0.5, 62},             // kept half: trunc(100 / 1.6)
        {0, 3, 0.0, 300},               // c = 0 counts as 1: 3 / 0.01
        {0, 100000000, 0.0, INT32_MAX}, // the city's store saturates
    };
    for (const Case& k : cases)
    {
        ArmyWorld w;
        // Declared after the world it is built on, so it is destroyed first.
        InfluenceCost cost(w, k.nInfluence);
        w.town->m_pLandPathMap = &map;
        w.town->GetResources().m_nSupplies = 0;
        CPerson* g = w.General(w.town, 20);
        CWorldArmy* a = w.Army(w.town, {g});
        a->m_nSupplies = k.nArmySupplies;
        a->Disband(k.dLoss, true, 7);
        EXPECT_EQ(w.town->GetResources().m_nSupplies, k.nCityGain) << k.nArmySupplies << " " << k.dLoss;
    }
    // Without a land path map the city gains nothing.
    ArmyWorld w;
    // The town's path map is not set this time, and the 500 supplies are lost instead of being
    // credited at some default cost.
    w.town->GetResources().m_nSupplies = 0;
    CPerson* g = w.General(w.town, 20);
    CWorldArmy* a = w.Army(w.town, {g});
    a->m_nSupplies = 500;
    a->Disband(0.0, false, 7);
    EXPECT_EQ(w.town->GetResources().m_nSupplies, 0);
}

TEST(WorldArmyRewards, AnArmyOfGovernorAndMinistersIsDeletedWithItsGeneralsReleased)
{
    ArmyWorld w;
    CPerson* governor = w.AddPerson(w.town, PERSON_JOB_GOVERNOR, 40);
    w.town->SetGovernor(governor);
    governor->StoreSoldierCount(10);
    CWorldArmy* a = w.Army(w.town, {governor});
    // An army made up of office holders from the outset has nobody to send home and is dissolved.
    // The governor is released from it but, unlike an officer, not added to the city's general
    // list.
    a->Disband(0.0, false, 7);
    EXPECT_FALSE(w.ArmyExists(a));
    EXPECT_EQ(governor->m_nWorldArmyId, -1);
    EXPECT_EQ(governor->m_nSuperiorId, -1);
    EXPECT_FALSE(w.town->GetGeneralList().Contains(governor));
}

TEST(WorldArmyRewards, AGovernorStaysWithHisArmyWhenTheOthersGoHome)
{
    ArmyWorld w;
    CPerson* governor = w.AddPerson(w.town, PERSON_JOB_GOVERNOR, 40);
    w.town->SetGovernor(governor);
    governor->StoreSoldierCount(10);
    CPerson* officer = w.General(w.town, 10);
    CWorldArmy* a = w.Army(w.town, {governor, officer});
    // The officer's presence makes the difference from the test above: he goes home, and the army
    // remains with the governor, who was its leader already.
    a->Disband(0.0, false, 7);
    ASSERT_TRUE(w.ArmyExists(a));
    EXPECT_EQ(a->m_Generals.GetCount(), 1);
    EXPECT_EQ(a->m_nLeaderId, governor->GetId());
    EXPECT_EQ(officer->m_nWorldArmyId, -1);
}
