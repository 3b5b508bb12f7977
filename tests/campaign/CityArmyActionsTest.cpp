// The personnel page's model actions: an empty army or fleet raised at a city, and whether a person is
// one of the city's generals.
#include "support/CampaignRulesFixture.h"

#include "campaign/CityArmyActions.h"

#include <gtest/gtest.h>

using rules::World;

namespace
{

struct PlayerCity
{
    World w{-270, 4};
    CNation* n = nullptr;
    CCastle* city = nullptr;

    PlayerCity()
    {
        n = w.AddNation(1);
        city = w.AddCity(1, n, true);
        w.c->SetPlayerNationId(n->GetId());
        city->m_nControlFlags = 0;
    }
};

TEST(CityArmyActions, AnEmptyArmyIsRaisedAtTheCityWithTheNextIdAndIsAutomaticUnlessThePlayerControlsIt)
{
    struct Case
    {
        const char* what;
        bool playerOwns;
        int32_t controlFlags;
        uint8_t automatic;
    };
    const Case cases[] = {
        {"the player's city under direct control", true, 0, 0},
        {"the player's city under self control", true, CCastle::CONTROL_SELF, 1},
        {"the player's city run by the computer", true, CCastle::CONTROL_NOT_PLAYER, 1},
        {"another nation's city", false, 0, 1},
    };
    for (const Case& c : cases)
    {
        PlayerCity t;
        if (!c.playerOwns)
            t.w.c->SetPlayerNationId(t.n->GetId() + 1);
        t.city->m_nControlFlags = c.controlFlags;
        CWorldArmy* army = CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_LAND);
        ASSERT_NE(army, nullptr) << c.what;
        EXPECT_EQ(army->m_nId.Get(), 1) << c.what; // the allocator's first id in a campaign without armies
        EXPECT_EQ(army->m_bAutomatic, c.automatic) << c.what;
        EXPECT_EQ(army->GetHomeCity(), t.city) << c.what;
        EXPECT_EQ(army->GetPosition(), t.city->GetPosition()) << c.what;
        EXPECT_EQ(army->m_Generals.GetCount(), 0) << c.what;
        ASSERT_EQ(t.city->m_BasedArmies.size(), 1u) << c.what;
        EXPECT_EQ(t.city->m_BasedArmies[0], army) << c.what;
    }
}

TEST(CityArmyActions, TheFifthArmyOfAKindAFleetWithoutHarbourAndAFullIdPlanAreRefused)
{
    PlayerCity t;
    for (int i = 0; i < CITY_MAX_ARMIES_OF_KIND; ++i)
        ASSERT_NE(CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_LAND), nullptr);
    EXPECT_EQ(CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_LAND), nullptr);
    EXPECT_EQ(CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_FLEET), nullptr); // no harbour site
    EXPECT_EQ(CAMPAIGN_RaiseEmptyCityArmy(*t.city, 7), nullptr);
    EXPECT_EQ(t.city->m_BasedArmies.size(), 4u);

    PlayerCity full;
    full.w.c->GetWorldArmyIds().SetRange({1, 1});
    ASSERT_NE(full.w.c->NewWorldArmy(), nullptr); // holds the plan's one id
    EXPECT_EQ(CAMPAIGN_RaiseEmptyCityArmy(*full.city, CWorldArmy::KIND_LAND), nullptr);
    EXPECT_TRUE(full.city->m_BasedArmies.empty());
    EXPECT_EQ(full.w.c->GetWorldArmies().GetCount(), 1);
}

TEST(CityArmyActions, HasGeneralAsksTheGeneralListNotTheDuty)
{
    PlayerCity t;
    CPerson* general = t.w.AddPerson(t.city, PERSON_JOB_OFFICER, 30);
    CPerson* other = t.w.AddPerson(t.city, PERSON_JOB_OFFICER, 30);
    t.city->GetGeneralList().Remove(other, false);
    EXPECT_TRUE(CASTLE_HasGeneral(*t.city, general->GetId()));
    EXPECT_FALSE(CASTLE_HasGeneral(*t.city, other->GetId()));
    EXPECT_FALSE(CASTLE_HasGeneral(*t.city, -1));
}

} // namespace
