// The player's dismissal of a person: the ruler's marriage to him undone first, then the nation lets him go.
#include "support/CampaignRulesFixture.h"

#include "campaign/PersonDismissal.h"

#include <gtest/gtest.h>

using rules::World;

namespace
{

struct RulerAndSubject
{
    World w{-270, 4};
    CNation* n = nullptr;
    CCastle* capital = nullptr;
    CPerson* ruler = nullptr;

    RulerAndSubject()
    {
        n = w.AddNation(1);
        capital = w.AddCity(1, n, true);
        ruler = w.AddRuler(n, capital, 40);
        WLIB_SeedRandom(0, 7);
    }
};

TEST(PersonDismissal, TheRulersSpouseIsDismissedAfterTheMarriageIsUndone)
{
    RulerAndSubject t;
    // A member of the royal family: never finds support for a rebellion, so the dismissal goes through.
    CPerson* spouse = t.w.AddPerson(t.capital, PERSON_JOB_ROYAL_FAMILY, 35, false);
    spouse->m_nPhilosophyFlag = 1; // stays in the campaign when let go
    World::Marry(t.ruler, spouse);
    t.ruler->m_bSpouseRequest = 1;
    const int32_t id = spouse->GetId();
    CPerson* dismissed = spouse;
    EXPECT_EQ(CAMPAIGN_DismissPerson(dismissed, t.ruler), 0);
    EXPECT_EQ(t.ruler->m_nSpouseId, -1);
    EXPECT_EQ(t.ruler->m_bSpouseRequest, 0);
    ASSERT_TRUE(t.w.Has(id));
    EXPECT_EQ(spouse->m_nSpouseId, -1);
    EXPECT_EQ(spouse->GetJob(), PERSON_JOB_NONE); // let go
}

TEST(PersonDismissal, AnotherPersonLeavesTheRulersMarriageAlone)
{
    RulerAndSubject t;
    CPerson* spouse = t.w.AddPerson(t.capital, PERSON_JOB_ROYAL_FAMILY, 35, false);
    World::Marry(t.ruler, spouse);
    t.ruler->m_bSpouseRequest = 1;
    CPerson* general = t.w.AddPerson(t.capital, PERSON_JOB_ROYAL_FAMILY, 30);
    EXPECT_EQ(CAMPAIGN_DismissPerson(general, t.ruler), 0);
    EXPECT_EQ(t.ruler->m_nSpouseId, spouse->GetId());
    EXPECT_EQ(t.ruler->m_bSpouseRequest, 1);
}

TEST(PersonDismissal, NobodyOrAPersonWithoutAnOwnedBaseCityIsNotDismissed)
{
    RulerAndSubject t;
    CPerson* nobody = nullptr;
    EXPECT_EQ(CAMPAIGN_DismissPerson(nobody, t.ruler), -1);
    CCastle* free = t.w.AddCity(2, nullptr, false);
    CPerson* stranger = t.w.AddPerson(free, PERSON_JOB_ROYAL_FAMILY, 30);
    World::Marry(t.ruler, stranger);
    CPerson* asked = stranger;
    EXPECT_EQ(CAMPAIGN_DismissPerson(asked, t.ruler), -1);
    EXPECT_EQ(asked, stranger);
    EXPECT_EQ(t.ruler->m_nSpouseId, stranger->GetId()); // nothing changed
}

} // namespace
