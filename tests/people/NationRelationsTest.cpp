// Friendliness between nations, breaking treaties and the others' reaction, recent treaties, the
// travel-cost relations and joint attacks.
#include "support/CampaignRulesFixture.h"
#include "people/HistoryList.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

using rules::World;

namespace
{

// Four nations, each with a capital (city id = nation id) and a ruler with an open reign record.
struct Nations
{
    World w;
    // Indexed by nation id: slot 0 stays null, so n[1] to n[4] match the ids 1 to 4.
    CNation* n[5] = {};

    Nations()
    {
        for (int32_t id = 1; id <= 4; ++id)
        {
            n[id] = w.AddNation(id);
            CCastle* c = w.AddCity(id, n[id], true);
            CPerson* r = w.AddPerson(c, PERSON_JOB_RULER, 40);
            // The second argument opens the reign record that Counter reads; without a record
            // every counter check below would see -1.
            n[id]->SetRuler(r, true);
        }
    }
    // Answers -1 when the nation has no reign record, which keeps "nobody to count for" apart from
    // a real count of 0.
    int32_t Counter(int32_t id, int nCounter) const
    {
        const CHistory* p = n[id]->GetRulerReignRecord();
        return p ? p->m_anCounters[nCounter] : -1;
    }
    // Writes each nation's id straight into the other's set, with no treaty date and no change of
    // friendliness, so a test controls both itself. The set is named by a pointer to its getter,
    // which lets the same helper serve the three kinds of treaty and wars.
    static void Sign(CIntSet& (CNation::*set)(), CNation* a, CNation* b)
    {
        (a->*set)().Insert(b->GetId());
        (b->*set)().Insert(a->GetId());
    }
};

} // namespace

TEST(NationFriendliness, AMissingEntryReadsFiftyAndAdjustsFromFifty)
{
    Nations k;
    EXPECT_EQ(k.n[1]->GetFriendliness(k.n[2]), 50);
    // Neither side holds an entry, so the change starts from the default: 50 + 10 = 60, and it is
    // stored for both directions.
    k.n[1]->AdjustFriendliness(k.n[2], 10, 1);
    EXPECT_EQ(k.n[1]->GetFriendliness(k.n[2]), 60);
    EXPECT_EQ(k.n[2]->GetFriendliness(k.n[1]), 60);
}

TEST(NationFriendliness, IsSymmetricAndClamped)
{
    struct Case
    {
        int32_t nStart, nAmount, nExpected;
    };
    // The sum is clamped to 0..100: 30 - 200 = -170 reads 0, 30 + 200 = 230 reads 100, and 30 + 25
    // = 55 passes unchanged. The last row changes nothing at the upper limit.
    for (const Case& c : {Case{30, -200, 0}, Case{30, 200, 100}, Case{30, 25, 55}, Case{100, 0, 100}})
    {
        Nations k;
        k.n[1]->m_Friendliness.Set(2, c.nStart);
        k.n[2]->m_Friendliness.Set(1, 77); // the other side's value plays no part
        k.n[1]->AdjustFriendliness(k.n[2], c.nAmount, 1);
        EXPECT_EQ(k.n[1]->GetFriendliness(k.n[2]), c.nExpected) << c.nStart << " + " << c.nAmount;
        EXPECT_EQ(k.n[2]->GetFriendliness(k.n[1]), c.nExpected) << c.nStart << " + " << c.nAmount;
    }
}

TEST(NationFriendliness, ANationLeavesItselfAloneAndANullNationChangesNothing)
{
    Nations k;
    k.n[1]->AdjustFriendliness(k.n[1], 30, 1);
    k.n[1]->AdjustFriendliness(nullptr, 30, 1);
    // The count is checked rather than GetFriendliness, because a missing entry also reads 50 and
    // would hide an entry that was wrongly created.
    EXPECT_EQ(k.n[1]->m_Friendliness.GetCount(), 0);
}

TEST(NationFriendliness, OthersAdjustTowardThisNationAndResetSetsFiftyBothWays)
{
    Nations k;
    CNationList others;
    others.AddTail(k.n[2]);
    others.AddTail(k.n[3]);
    k.n[1]->AdjustFriendlinessOfNations(others, 40, 21);
    // Nations 2 and 3 start without an entry, so both reach 50 + 40 = 90 toward nation 1.
    EXPECT_EQ(k.n[2]->GetFriendliness(k.n[1]), 90);
    EXPECT_EQ(k.n[3]->GetFriendliness(k.n[1]), 90);
    EXPECT_EQ(k.n[4]->GetFriendliness(k.n[1]), 50); // untouched (no entry)
    k.n[1]->ResetFriendliness();
    for (int id = 2; id <= 4; ++id)
    {
        EXPECT_EQ(k.n[1]->GetFriendliness(k.n[id]), 50);
        EXPECT_EQ(k.n[id]->GetFriendliness(k.n[1]), 50);
    }
}

TEST(NationTreaties, BreakingAMilitaryTreatyAtEightyCostsTheOthersSix)
{
    Nations k;
    Nations::Sign(&CNation::GetMilitaryTreaties, k.n[1], k.n[2]);
    Nations::Sign(&CNation::GetMilitaryTreaties, k.n[1], k.n[4]); // a partner of the breaker: no reaction
    // Gives the break a date to erase; the count of 0 checked below would prove nothing without
    // it.
    k.n[1]->m_MilitaryTreatyDates[2] = k.w.c->GetDate();
    k.n[1]->m_Friendliness.Set(2, 80);
    k.n[3]->m_Friendliness.Set(1, 60);
    k.n[4]->m_Friendliness.Set(1, 60);
    k.n[1]->BreakMilitaryTreaty(k.n[2], true);
    // Nation 3 has no military treaty with the breaker, so it reacts: 60 - 6 = 54. Nation 4 has
    // one and stays at 60.
    EXPECT_EQ(k.n[3]->GetFriendliness(k.n[1]), 54);
    EXPECT_EQ(k.n[4]->GetFriendliness(k.n[1]), 60);
    // Own change -25, and the partner's side broken too (own change once more from its side).
    EXPECT_FALSE(k.n[1]->GetMilitaryTreaties().Contains(2));
    EXPECT_FALSE(k.n[2]->GetMilitaryTreaties().Contains(1));
    EXPECT_TRUE(k.n[1]->GetBrokenMilitaryTreaties().Contains(2));
    EXPECT_TRUE(k.n[2]->GetBrokenMilitaryTreaties().Contains(1));
    EXPECT_EQ(k.n[1]->m_MilitaryTreatyDates.count(2), 0u);
    // Two changes of -25 take 80 to 30. Both directions read the same, although only nation 1 had
    // an entry at the start.
    EXPECT_EQ(k.n[1]->GetFriendliness(k.n[2]), 30);
    EXPECT_EQ(k.n[2]->GetFriendliness(k.n[1]), 30);
    // The break runs from both sides, so both rulers' records count it, not just that of the ruler
    // who broke the treaty.
    EXPECT_EQ(k.Counter(1, HISTORY_MILITARY_TREATIES_BROKEN), 1);
    EXPECT_EQ(k.Counter(2, HISTORY_MILITARY_TREATIES_BROKEN), 1);
}

TEST(NationTreaties, TheOthersReactByKindAndFriendliness)
{
    enum Kind
    {
        MILITARY,
        POLITICAL,
        TRADE
    };
    struct Case
    {
        Kind kind;
        int32_t f, nOthersChange;
    };
    // The rows bracket the friendliness at which outsiders begin to react: a military break is
    // felt at 80 but not at 75, a political one at 85 but not at 80, a trade one at 95 but not at
    // 90. Above that point the loss can grow, as the political rows show with -1 at 85 and -3 at
    // 100.
    const Case cases[] = {{MILITARY, 80, -6}, {MILITARY, 75, 0},  {POLITICAL, 100, -3}, {POLITICAL, 85, -1},
                          {POLITICAL, 80, 0}, {TRADE, 95, -1},    {TRADE, 90, 0}};
    for (const Case& c : cases)
    {
        Nations k;
        using SetFn = CIntSet& (CNation::*)();
        // Holding the getter in a variable makes the signing and the final check use the same set,
        // whichever kind the row names.
        SetFn set = &CNation::GetTradeTreaties;
        if (c.kind == MILITARY)
            set = &CNation::GetMilitaryTreaties;
        else if (c.kind == POLITICAL)
            set = &CNation::GetPoliticalTreaties;
        Nations::Sign(set, k.n[1], k.n[2]);
        k.n[1]->m_Friendliness.Set(2, c.f);
        // Nation 3 signed nothing with nation 1, so no partnership keeps it from reacting.
        k.n[3]->m_Friendliness.Set(1, 60);
        if (c.kind == MILITARY)
            k.n[1]->BreakMilitaryTreaty(k.n[2], true);
        else if (c.kind == POLITICAL)
            k.n[1]->BreakPoliticalTreaty(k.n[2], true);
        else
            k.n[1]->BreakTradeTreaty(k.n[2], true);
        EXPECT_EQ(k.n[3]->GetFriendliness(k.n[1]), 60 + c.nOthersChange) << c.kind << " at " << c.f;
        EXPECT_FALSE((k.n[2]->*set)().Contains(1));
    }
}

TEST(NationTreaties, WithoutTheReactionFlagOrATreatyNobodyElseCares)
{
    Nations k;
    Nations::Sign(&CNation::GetPoliticalTreaties, k.n[1], k.n[2]);
    k.n[1]->m_Friendliness.Set(2, 100);
    k.n[3]->m_Friendliness.Set(1, 60);
    // The flag governs only the reaction of the others; the two partners' own loss still applies,
    // as the 70 below shows.
    k.n[1]->BreakPoliticalTreaty(k.n[2], false);
    EXPECT_EQ(k.n[3]->GetFriendliness(k.n[1]), 60);
    EXPECT_EQ(k.n[1]->GetFriendliness(k.n[2]), 70); // -15 from this side, -15 from the other
    k.n[1]->BreakTradeTreaty(k.n[3], true);          // no trade treaty: nothing at all
    EXPECT_EQ(k.n[1]->GetFriendliness(k.n[3]), 50);
    EXPECT_FALSE(k.n[1]->GetBrokenTradeTreaties().Contains(3));
    // A 0 here means that the record exists and was not counted up; a missing record would give
    // -1.
    EXPECT_EQ(k.Counter(1, HISTORY_TRADE_TREATIES_BROKEN), 0);
}

TEST(NationTreaties, ANationWithoutRulerStillBreaksTheTreaty)
{
    Nations k;
    Nations::Sign(&CNation::GetTradeTreaties, k.n[1], k.n[2]);
    // Takes away nation 1's reign record along with its ruler, so the break has nothing to count
    // in on this side. The treaty must still go from both sets, and nation 2, which has a ruler,
    // still counts it.
    k.n[1]->SetRuler(nullptr, false);
    k.n[1]->BreakTradeTreaty(k.n[2], true);
    EXPECT_FALSE(k.n[1]->GetTradeTreaties().Contains(2));
    EXPECT_FALSE(k.n[2]->GetTradeTreaties().Contains(1));
    EXPECT_EQ(k.Counter(2, HISTORY_TRADE_TREATIES_BROKEN), 1);
}

TEST(NationRelation, LevelsInTheirOrder)
{
    Nations k;
    Nations::Sign(&CNation::GetMilitaryTreaties, k.n[1], k.n[2]);
    Nations::Sign(&CNation::GetPoliticalTreaties, k.n[1], k.n[2]);
    // With both treaties in force the military one decides, because it is the stronger level.
    EXPECT_EQ(k.n[1]->GetRelation(k.n[2]), NATION_RELATION_MILITARY_TREATY);
    EXPECT_EQ(k.n[1]->GetRelation(k.n[1]), NATION_RELATION_SELF);
    // n3 is at war with n1; n4, a political partner of n3, is hostile to n1 unless allied with it.
    Nations::Sign(&CNation::GetWars, k.n[1], k.n[3]);
    Nations::Sign(&CNation::GetPoliticalTreaties, k.n[3], k.n[4]);
    EXPECT_EQ(k.n[1]->GetRelation(k.n[3]), NATION_RELATION_WAR);
    EXPECT_EQ(k.n[1]->GetRelation(k.n[4]), NATION_RELATION_HOSTILE);
    EXPECT_EQ(k.n[1]->GetRelationFlag(k.n[4]), 2);
    // Nation 4 is still the partner of nation 3, the enemy, but its own treaty with nation 1 is
    // looked at before the hostile case.
    Nations::Sign(&CNation::GetPoliticalTreaties, k.n[1], k.n[4]);
    EXPECT_EQ(k.n[1]->GetRelation(k.n[4]), NATION_RELATION_ALLIED);
}

TEST(NationTreaties, SignedWithinCountsWholeYearsOfMonths)
{
    Nations k;
    // Copied before the loop, since NextMonth moves the campaign's own date forward.
    CDate signedAt = k.w.c->GetDate();
    for (int i = 0; i < 24; ++i)
        k.w.c->GetDate().NextMonth();
    k.n[1]->m_TradeTreatyDates[2] = signedAt;
    // The limit is inclusive: 24 months are exactly two years, so 2 fits and 1 does not. Nation 3
    // has no treaty date at all, and then even a limit of 5 years fails.
    EXPECT_TRUE(k.n[1]->SignedTreatyWithin(k.n[2], 2));
    EXPECT_FALSE(k.n[1]->SignedTreatyWithin(k.n[2], 1));
    EXPECT_FALSE(k.n[1]->SignedTreatyWithin(k.n[3], 5));
}

namespace
{

// Travel costs between cities from their x positions: |dx| (the influence cost is dx / 16).
struct Distances : Nations
{
    // Built from the campaign in w, which exists by then because the Nations base is constructed
    // before the members of this struct.
    rt::ScopedWorld world{*w.c};
    Distances()
    {
        // Integer division drops remainders, so positions that are multiples of 16 keep the
        // expected costs exact: 1184 / 16 = 74, and 74 x 16 is 1184 again.
        world.InfluenceCost([](const CCastle& city, const CPt2i& pt) {
            return std::abs(city.GetPosition().x - pt.x) / 16;
        });
    }
    // The city must exist, because the result of FindById is used unchecked; the capitals have the
    // ids 1 to 4.
    void Place(int32_t nCityId, int32_t x) { w.c->GetCastles().FindById(nCityId)->m_Position = CPt2i(x, 100); }
};

} // namespace

TEST(NationTravel, MinimumNeighbourAndFar)
{
    Distances d;
    d.Place(1, 0);
    d.Place(2, 1184); // 74 x 16 = 1184 < 1200: neighbours
    d.Place(3, 3200);
    EXPECT_EQ(d.n[1]->GetMinTravelCost(d.n[2]), 1184);
    EXPECT_TRUE(d.n[1]->IsNeighbourOf(d.n[2]));
    EXPECT_FALSE(d.n[1]->IsNeighbourOf(d.n[3]));
    EXPECT_FALSE(d.n[1]->IsFarFrom(d.n[2], 100000)); // below 2400
    // The limit itself still counts as reachable: a cost of 3200 passes at 3200 and fails at 3199.
    EXPECT_TRUE(d.n[1]->IsFarFrom(d.n[3], 3200));
    EXPECT_FALSE(d.n[1]->IsFarFrom(d.n[3], 3199)); // the minimum is above the limit
    // A second own city far away does not reset the running minimum.
    CCastle* extra = d.w.AddCity(9, d.n[1], false);
    // The new city is 9000 - 3200 = 5800 away from nation 3, farther than the capital's 3200, so
    // the minimum has to stay 3200 and remain above 3199.
    extra->m_Position = CPt2i(9000, 100);
    EXPECT_FALSE(d.n[1]->IsFarFrom(d.n[3], 3199));
}

TEST(NationTravel, NationsWithoutCities)
{
    Distances d;
    CNation* empty = d.w.AddNation(7);
    // With no city to measure from, nothing lowers the starting minimum, so INT32_MAX means
    // "unreachable". The far test is not symmetric: asked of the empty nation it holds even at
    // limit 0, asked about it the cost lies above the limit.
    EXPECT_EQ(d.n[1]->GetMinTravelCost(empty), INT32_MAX);
    EXPECT_TRUE(empty->IsFarFrom(d.n[1], 0));
    EXPECT_FALSE(d.n[1]->IsFarFrom(empty, INT32_MAX - 1));
    EXPECT_FALSE(d.n[1]->IsNeighbourOf(empty));
}

TEST(NationTravel, MuchWeakerAndMuchStronger)
{
    Distances d;
    d.Place(1, 0);
    d.Place(2, 800);
    d.n[1]->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_COMBINED, CNationMilitaryPlan::COL_SELF, 100);
    // 301 is just over three times 100. At exactly 300, set further down, the neighbour no longer
    // counts as much stronger.
    d.n[2]->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_COMBINED, CNationMilitaryPlan::COL_SELF, 301);
    EXPECT_TRUE(d.n[1]->IsMuchWeakerNeighbour(d.n[2], 801));
    // Here the limit is exclusive, unlike in IsFarFrom: the cost is 800, so 801 passes and 800
    // does not.
    EXPECT_FALSE(d.n[1]->IsMuchWeakerNeighbour(d.n[2], 800));
    EXPECT_TRUE(d.n[2]->IsMuchStrongerNeighbour(d.n[1], 1000));
    d.n[2]->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_COMBINED, CNationMilitaryPlan::COL_SELF, 300);
    EXPECT_FALSE(d.n[2]->IsMuchStrongerNeighbour(d.n[1], 1000));
}

TEST(NationJointAttack, CancellingResetsBothAndClearsTheComputerPartnersPlan)
{
    Nations k;
    for (CNation* p : {k.n[1], k.n[2]})
    {
        p->GetJointAttack().m_nFirstId = 1;
        p->GetJointAttack().m_nSecondId = 3;
    }
    // The extra bit 0x1 shows that cancelling removes only the joint attack bit and leaves the
    // rest of the word.
    k.n[2]->m_dwPolicyFlags = NATION_POLICY_JOINT_ATTACK | 0x1;
    k.n[2]->GetMilitaryPlan().SetTargetId(3);
    k.n[1]->CancelJointAttack(k.n[2]);
    EXPECT_EQ(k.n[1]->GetJointAttack().m_nFirstId, -1);
    EXPECT_EQ(k.n[2]->GetJointAttack().m_nSecondId, -1);
    EXPECT_EQ(k.n[2]->m_dwPolicyFlags, 0x1u);
    EXPECT_EQ(k.n[2]->GetMilitaryPlan().GetTargetId(), -1);
}
