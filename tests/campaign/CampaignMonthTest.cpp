// The monthly advance: calendar, births, persons coming of age, natural deaths.
#include "support/CampaignRulesFixture.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

using rules::World;

namespace
{

struct ChanceCase
{
    int32_t nAge;
    int32_t nChance;
};

class NaturalDeathChance : public ::testing::TestWithParam<ChanceCase>
{
};

TEST_P(NaturalDeathChance, MatchesTheTable)
{
    EXPECT_EQ(CCampaignData::GetNaturalDeathChance(GetParam().nAge), GetParam().nChance);
}

INSTANTIATE_TEST_SUITE_P(Ages, NaturalDeathChance,
                         ::testing::Values(ChanceCase{40, 0}, ChanceCase{41, 0}, ChanceCase{45, 0}, ChanceCase{46, 1},
                                           ChanceCase{50, 10}, ChanceCase{55, 55}, ChanceCase{60, 174},
                                           ChanceCase{65, 426}, ChanceCase{70, 885}, ChanceCase{75, 1639},
                                           ChanceCase{80, 2797}, ChanceCase{85, 4480}, ChanceCase{90, 6829},
                                           ChanceCase{94, 9291}, ChanceCase{95, 10000},
                                           // Beyond the table: certain, also where 32 bits wrapped.
                                           ChanceCase{120, 10000}, ChanceCase{181, 10000}, ChanceCase{250, 10000},
                                           ChanceCase{100000, 10000}),
                         [](const ::testing::TestParamInfo<ChanceCase>& i) {
                             return "Age" + std::to_string(i.param.nAge);
                         });

// The chance in unsigned 32-bit arithmetic as first written: identical wherever it does not wrap.
TEST(NaturalDeathChanceMend, SameAsThirtyTwoBitsUpToNinetyFive)
{
    for (int32_t a = 41; a <= 95; ++a)
    {
        const uint32_t b = static_cast<uint32_t>(a - 40);
        const uint32_t x = b * b * 10000u / 3025u;
        const uint32_t y = x * x / 10000u;
        EXPECT_EQ(CCampaignData::GetNaturalDeathChance(a), static_cast<int32_t>(y)) << a;
    }
    // At 181 the 32-bit square wraps to a small chance: the old age that made persons immortal.
    const uint32_t b = 141, x = b * b * 10000u / 3025u;
    EXPECT_LT(x * x / 10000u, 10000u);
}

// With the draw forced to r, a person of age a dies exactly when r <= chance(a).
struct ForcedDeathCase
{
    int32_t nAge;
    int nDraw;
    bool bDies;
};

class ForcedDeath : public ::testing::TestWithParam<ForcedDeathCase>
{
};

TEST_P(ForcedDeath, DiesExactlyWhenTheDrawIsWithinTheChance)
{
    const ForcedDeathCase& k = GetParam();
    World w(-270, 4);
    CNation* n = w.AddNation(1);
    CCastle* city = w.AddCity(1, n, true);
    w.AddRuler(n, city, 30);
    CPerson* p = w.AddPerson(city, PERSON_JOB_OFFICER, k.nAge - 0); // the age in the new month's year
    const int32_t id = p->GetId();
    ASSERT_NE(rules::SeedForDraw(1, 10000, k.nDraw), 0u);
    const int nBefore = WLIB_GetRandomCount();
    w.c->AdvanceMonth(1);
    EXPECT_EQ(w.Has(id), !k.bDies);
    EXPECT_EQ(WLIB_GetRandomCount() - nBefore, 1); // exactly one draw: the only person above 40
    if (k.bDies)
    {
        ASSERT_EQ(w.listener.died.size(), 1u);
        EXPECT_EQ(w.listener.died[0], std::make_pair(id, 7));
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, ForcedDeath,
                         ::testing::Values(ForcedDeathCase{46, 1, true}, ForcedDeathCase{46, 2, false},
                                           ForcedDeathCase{60, 174, true}, ForcedDeathCase{60, 175, false},
                                           ForcedDeathCase{94, 9291, true}, ForcedDeathCase{94, 9292, false},
                                           ForcedDeathCase{95, 10000, true}, ForcedDeathCase{200, 10000, true}),
                         [](const ::testing::TestParamInfo<ForcedDeathCase>& i) {
                             return "Age" + std::to_string(i.param.nAge) + "Draw" + std::to_string(i.param.nDraw);
                         });

TEST(AdvanceMonth, CountsOneDrawPerPersonAboveFortyInListOrder)
{
    World w(-270, 4);
    CNation* n = w.AddNation(1);
    CCastle* city = w.AddCity(1, n, true);
    w.AddRuler(n, city, 30);
    for (int a : {20, 41, 39, 44, 40, 43})
        w.AddPerson(city, PERSON_JOB_OFFICER, a);
    WLIB_SeedRandom(0, 11);
    w.c->AdvanceMonth(1);
    EXPECT_EQ(WLIB_GetRandomCount(), 3); // 41, 44, 43
    EXPECT_EQ(w.c->GetPersons().GetCount(), 7); // nobody under 46 dies
}

TEST(AdvanceMonth, ThreeMonthsAreThreeDateStepsAndNothingForZero)
{
    World w(-270, 10);
    w.c->AdvanceMonth(0);
    w.c->AdvanceMonth(-2);
    EXPECT_EQ(w.c->GetDate(), CDate(-270, 10));
    w.c->AdvanceMonth(3);
    EXPECT_EQ(w.c->GetDate(), CDate(-269, 1));
}

TEST(AdvanceMonth, WorksWithoutAListener)
{
    CCampaignData c(3);
    c.GetDate() = CDate(-100, 11);
    c.AdvanceMonth(2);
    EXPECT_EQ(c.GetDate(), CDate(-99, 1));
}

// Persons of age 0: the ruler's child waits for the roll; a child of nobody is born; a child of
// other parents is removed.
TEST(ProcessBirths, OnlyInTheFirstMonthOfAYear)
{
    for (int32_t nStartMonth : {3, 11})
    {
        World w(-270, nStartMonth);
        CNation* n = w.AddNation(1);
        CCastle* city = w.AddCity(1, n, true);
        w.AddRuler(n, city, 30);
        const int32_t nNextYear = nStartMonth == 11 ? -269 : -270;
        CPerson* orphan = w.AddPerson(city, PERSON_JOB_DEPENDANT, 0);
        orphan->m_nBirthYear = nNextYear;
        CPerson* other = w.AddPerson(city, PERSON_JOB_DEPENDANT, 0);
        other->m_nBirthYear = nNextYear;
        other->m_nFatherId = 999;
        const int32_t otherId = other->GetId();
        w.c->AdvanceMonth(1);
        if (nStartMonth == 11)
        {
            EXPECT_EQ(w.listener.born, std::vector<int32_t>{orphan->GetId()});
            EXPECT_FALSE(w.Has(otherId));
            ASSERT_EQ(w.listener.died.size(), 1u);
            EXPECT_EQ(w.listener.died[0], std::make_pair(otherId, 0));
        }
        else
        {
            EXPECT_TRUE(w.listener.born.empty());
            EXPECT_TRUE(w.Has(otherId));
        }
    }
}

TEST(ProcessBirths, ARulersChildWhoseRollFailsWaitsAYear)
{
    World w(-270, 11);
    CNation* n = w.AddNation(1);
    CCastle* city = w.AddCity(1, n, true);
    CPerson* ruler = w.AddRuler(n, city, 30);
    CPerson* queen = w.AddPerson(city, PERSON_JOB_DEPENDANT, 25, false);
    World::Marry(ruler, queen);
    queen->m_MarriageDate = CDate(-275, 0);
    CPerson* child = w.AddPerson(city, PERSON_JOB_DEPENDANT, 0);
    child->m_nBirthYear = -269;
    child->m_nFatherId = ruler->GetId();
    child->m_nMotherId = queen->GetId();
    // The roll draws 1..100000 and succeeds below 40000 (a wife of 25): force a failure.
    ASSERT_NE(rules::SeedForDraw(1, 100000, 90000), 0u);
    w.c->AdvanceMonth(1);
    EXPECT_TRUE(w.listener.born.empty());
    EXPECT_EQ(child->m_nBirthYear, -268);
    // A year later the roll succeeds: born in that year.
    w.c->GetDate() = CDate(-269, 11);
    ASSERT_NE(rules::SeedForDraw(1, 100000, 4), 0u);
    w.c->AdvanceMonth(1);
    EXPECT_EQ(w.listener.born, std::vector<int32_t>{child->GetId()});
    EXPECT_EQ(child->m_nBirthYear, -268);
}

TEST(ProcessNewAdults, DependantsOfFifteenBecomeOfficersButTheRulersSpouseStays)
{
    World w(-270, 4);
    CNation* n = w.AddNation(1);
    CCastle* city = w.AddCity(1, n, true);
    CPerson* ruler = w.AddRuler(n, city, 40);
    CPerson* queen = w.AddPerson(city, PERSON_JOB_DEPENDANT, 30, false);
    World::Marry(ruler, queen);
    CPerson* child15 = w.AddPerson(city, PERSON_JOB_DEPENDANT, 15);
    CPerson* child16 = w.AddPerson(city, PERSON_JOB_DEPENDANT, 16); // set back: logs the late coming of age
    CPerson* child14 = w.AddPerson(city, PERSON_JOB_DEPENDANT, 14);
    child16->StoreUnitType(-1);
    w.c->ProcessNewAdults();
    EXPECT_EQ(queen->GetJob(), PERSON_JOB_DEPENDANT);
    EXPECT_EQ(child14->GetJob(), PERSON_JOB_DEPENDANT);
    for (CPerson* p : {child15, child16})
    {
        EXPECT_EQ(p->GetJob(), PERSON_JOB_OFFICER);
        EXPECT_TRUE(city->GetGeneralList().Contains(p));
        EXPECT_TRUE(city->GetResidentList().Contains(p));
    }
    EXPECT_EQ(child16->GetUnitType(), 0);
    EXPECT_EQ(w.listener.cameOfAge, (std::vector<int32_t>{child15->GetId(), child16->GetId()}));
}

// In a nation without a ruler nobody is the ruler's spouse: an unmarried dependant of fifteen (spouse
// id -1, as the missing ruler's id was taken) comes of age like any other. Kept a dependant, he was made
// an officer by the next read's job check instead, so that write -> read -> write differed (a saved
// game whose ruler's id was damaged broke the round trip once his daughter turned fifteen).
TEST(ProcessNewAdults, WithoutARulerTheUnmarriedComeOfAgeAsTheReadExpects)
{
    World w(-270, 4);
    CNation* n = w.AddNation(1);
    CCastle* city = w.AddCity(1, n, true);
    CPerson* general = w.AddPerson(city, PERSON_JOB_OFFICER, 40);
    CPerson* single = w.AddPerson(city, PERSON_JOB_DEPENDANT, 15, false);
    CPerson* child = w.AddPerson(city, PERSON_JOB_DEPENDANT, 10);
    ASSERT_EQ(n->GetRuler(), nullptr);
    ASSERT_EQ(single->m_nSpouseId, -1);
    w.c->ProcessNewAdults();
    EXPECT_EQ(single->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_TRUE(city->GetGeneralList().Contains(single));
    EXPECT_EQ(child->GetJob(), PERSON_JOB_DEPENDANT);
    EXPECT_EQ(general->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_EQ(w.listener.cameOfAge, std::vector<int32_t>{single->GetId()});
    // A read keeps the jobs the rule left (its job check changes none of them).
    CCampaignData back;
    ASSERT_TRUE(rt::ReadFromBytes(back, rt::WriteToBytes(*w.c)));
    for (const CPerson* p : {general, single, child})
    {
        const CPerson* pRead = back.GetPersons().FindById(p->GetId());
        ASSERT_NE(pRead, nullptr);
        EXPECT_EQ(pRead->GetJob(), p->GetJob()) << p->GetId();
    }
}

TEST(ProcessNewAdults, AChildTurningFifteenWithTheYearComesOfAgeInTheMonth)
{
    World w(-270, 11);
    CNation* n = w.AddNation(1);
    CCastle* city = w.AddCity(1, n, true);
    w.AddRuler(n, city, 40);
    CPerson* child = w.AddPerson(city, PERSON_JOB_DEPENDANT, 14);
    w.c->AdvanceMonth(1);
    ASSERT_TRUE(w.Has(child->GetId()));
    EXPECT_EQ(child->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_EQ(w.listener.cameOfAge, std::vector<int32_t>{child->GetId()});
}

} // namespace
