// The family and card queries of persons and the ruler's family of a nation.
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A small campaign with two nations, in which the first has a capital and a ruler aged 40.
// GetRulerFamily needs both, so the constructor links them fully and the tests then add relatives
// or break one link.
struct SRoyalCampaign
{
    CCampaignData campaign;
    CNation* pNation = nullptr;
    CNation* pOther = nullptr;
    CCastle* pCapital = nullptr;
    CPerson* pRuler = nullptr;

    SRoyalCampaign()
    {
        pNation = campaign.NewNation();
        pOther = campaign.NewNation();
        pCapital = new CCastle;
        // The id 4 has to equal m_nCapitalId below, since the capital is looked up by id.
        // NewPerson reads pCapital, so the castle must exist before the ruler is made.
        pCapital->SetId(4);
        pCapital->SetOwnerNation(pNation);
        campaign.GetCastles().Add(pCapital);
        pNation->GetOwnCities().Add(pCapital);
        pNation->m_nCapitalId = 4;
        pRuler = NewPerson(pNation, 40);
        pRuler->SetJob(PERSON_JOB_RULER);
        pNation->SetPostHolder(CNation::POST_RULER, pRuler);
    }

    // A person of the nation born `age` years before the campaign year.
    CPerson* NewPerson(CNation* pOf, int32_t age)
    {
        CPerson* p = campaign.NewPerson();
        p->SetNationId(pOf->GetId());
        p->SetBaseCityId(pCapital->GetId());
        p->SetBaseCityLink(pCapital);
        // -1 stands for no relative, so a new person is related to nobody until a test sets a
        // link.
        p->m_nFatherId = -1;
        p->m_nMotherId = -1;
        p->m_nSpouseId = -1;
        // Counting back from the current year keeps the ages right whatever year the campaign
        // starts in.
        p->m_nBirthYear = p->GetCurrentYear() - age;
        return p;
    }

    std::vector<int32_t> Family(bool includeRuler, bool otherNations, bool children)
    {
        CPersonList list;
        pNation->GetRulerFamily(includeRuler, 0, list, otherNations, children);
        // The ids keep the order of the list, so comparing them checks the sorting as well as the
        // members.
        std::vector<int32_t> ids;
        for (CPerson* p : list)
            ids.push_back(p->GetId());
        return ids;
    }
};
} // namespace

TEST(RulerFamily, RelativesInAgeOrderWithoutTheRuler)
{
    SRoyalCampaign c;
    CPerson* spouse = c.NewPerson(c.pNation, 38);
    // The marriage is recorded on the ruler's side only; the spouse's own link stays -1 and she
    // must still be found.
    c.pRuler->m_nSpouseId = spouse->GetId();
    CPerson* son = c.NewPerson(c.pNation, 16);
    son->m_nFatherId = c.pRuler->GetId();
    CPerson* daughter = c.NewPerson(c.pNation, 9);
    daughter->m_nMotherId = spouse->GetId();
    daughter->m_nFatherId = c.pRuler->GetId();
    CPerson* brotherAbroad = c.NewPerson(c.pOther, 45);
    // Brothers are matched by an equal father id. The test creates no person for 900, so the
    // father himself need not exist.
    c.pRuler->m_nFatherId = 900;
    brotherAbroad->m_nFatherId = 900;
    c.NewPerson(c.pNation, 30); // a stranger

    // Oldest first: 45, 38, 16, 9. With both flags off the brother abroad and the daughter of 9
    // drop out, but the son of 16 stays, so the children flag goes by age and not by kinship.
    EXPECT_EQ(c.Family(false, true, true),
              (std::vector<int32_t>{brotherAbroad->GetId(), spouse->GetId(), son->GetId(), daughter->GetId()}));
    EXPECT_EQ(c.Family(false, false, false), (std::vector<int32_t>{spouse->GetId(), son->GetId()}));
    const std::vector<int32_t> withRuler = c.Family(true, false, true);
    ASSERT_FALSE(withRuler.empty());
    EXPECT_EQ(withRuler.front(), c.pRuler->GetId());
    // Person side: the queries the card asks.
    EXPECT_EQ(son->GetNation(), c.pNation);
    EXPECT_EQ(brotherAbroad->GetNation(), c.pOther);
    EXPECT_TRUE(daughter->IsChildOf(c.pRuler->GetId()));
    EXPECT_FALSE(daughter->IsChildOf(-1));
    // The shared father is enough, as the son's mother is still -1.
    EXPECT_TRUE(son->AreSiblings(*daughter));
    EXPECT_STREQ(daughter->GetPortraitFile(true), "images\\cmn\\portraits\\cmn_icon_PortraitChild.bmp");
    EXPECT_STREQ(daughter->GetPortraitFile(false), daughter->GetPortraitPath());
    EXPECT_STREQ(son->GetPortraitFile(true), son->GetPortraitPath());
}

TEST(RulerFamily, NothingWithoutRulerOrCapital)
{
    SRoyalCampaign c;
    CPerson* son = c.NewPerson(c.pNation, 20);
    son->m_nFatherId = c.pRuler->GetId();
    // No castle has the id 99, so the capital cannot be found. The id is put back to 4 before the
    // ruler is removed, so that each check has a single cause, and the son would otherwise fill
    // the list.
    c.pNation->m_nCapitalId = 99;
    EXPECT_TRUE(c.Family(true, true, true).empty());
    c.pNation->m_nCapitalId = 4;
    c.pNation->SetPostHolder(CNation::POST_RULER, nullptr);
    EXPECT_TRUE(c.Family(true, true, true).empty());
}

TEST(PersonCardQueries, StrengthLevel)
{
    struct SCase
    {
        int32_t unitType;
        int32_t soldiers;
        int32_t level;
    };
    // For type 0 the level rises after 20 and 40 soldiers and stays at 4 from 61 to 200. Other
    // types have their own steps: type 6 gains a level per soldier from 1 to 3, and type 5 is at 4
    // with three. Zero soldiers still give level 1.
    const SCase cases[] = {{0, 20, 1}, {0, 21, 2}, {0, 40, 2}, {0, 41, 3}, {0, 61, 4}, {0, 200, 4}, {2, 30, 3},
                           {6, 1, 1},  {6, 2, 2},  {6, 3, 3},  {8, 1, 1},  {5, 3, 4}, {0, 0, 1}};
    for (const SCase& s : cases)
    {
        CPerson p(true);
        p.StoreUnitType(s.unitType);
        p.StoreSoldierCount(s.soldiers);
        EXPECT_EQ(p.GetStrengthLevel(), s.level) << s.unitType << " " << s.soldiers;
    }
}

TEST(PersonCardQueries, NoNationWithoutCampaignOrCity)
{
    CPerson p(true);
    EXPECT_EQ(p.GetNation(), nullptr);
    EXPECT_STREQ(p.GetPortraitFile(true), p.GetPortraitPath()); // no campaign: no child portrait
}
