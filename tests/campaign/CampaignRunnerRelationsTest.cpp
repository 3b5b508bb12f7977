// The runner's monthly check of the relations: treaties and wars two-sided, no nation in its own sets.
#include "support/CampaignRulesFixture.h"
#include "campaign/CampaignRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using rules::World;

TEST(CampaignRunnerRelations, OneSidedOrSelfRelationsAreReported)
{
    struct Case
    {
        CIntSet& (CNation::*set)();
        bool bBothSides;
        bool bSelf;
        const char* pszExpected; // part of the message; null: no breach
    };
    const Case cases[] = {
        {&CNation::GetWars, true, false, nullptr},
        {&CNation::GetWars, false, false, "has a war with nation 2, but not the other way round"},
        {&CNation::GetMilitaryTreaties, false, false, "military treaty with nation 2"},
        {&CNation::GetPoliticalTreaties, false, false, "political treaty with nation 2"},
        {&CNation::GetTradeTreaties, false, false, "trade treaty with nation 2"},
        {&CNation::GetTradeTreaties, true, true, "nation 1 is in its own trade treaty set"},
    };
    for (const Case& c : cases)
    {
        World w;
        CNation* a = w.AddNation(1);
        CNation* b = w.AddNation(2);
        (a->*c.set)().Insert(2);
        (a->*c.set)().Insert(7); // a nation no longer in the campaign is not checked
        if (c.bBothSides)
            (b->*c.set)().Insert(1);
        if (c.bSelf)
            (a->*c.set)().Insert(1);
        std::string strError;
        const bool ok = CCampaignRunner::CheckRelationInvariants(*w.c, strError);
        if (!c.pszExpected)
            EXPECT_TRUE(ok) << strError;
        else
        {
            EXPECT_FALSE(ok);
            EXPECT_NE(strError.find(c.pszExpected), std::string::npos) << strError;
        }
    }
}

TEST(CampaignRunnerRelations, TheMonthlyInvariantsIncludeThem)
{
    auto c = std::make_unique<CCampaignData>(7);
    CNation* a = c->NewNation(1);
    c->NewNation(2);
    a->GetMilitaryTreaties().Insert(2);
    CCampaignRunner runner;
    runner.Adopt(std::move(c));
    std::string strError;
    EXPECT_FALSE(runner.CheckInvariants(strError));
    EXPECT_NE(strError.find("military treaty"), std::string::npos) << strError;
}

// A partner is the first nation of its id in list order, whatever order the ids stand in: with two
// nations of id 2, the first one's side of the war is the one that counts.
TEST(CampaignRunnerRelations, APartnerIsTheFirstNationOfItsIdInListOrder)
{
    struct Case
    {
        bool bFirstHoldsIt;  // the first nation of id 2 holds the war with nation 5
        bool bSecondHoldsIt; // the second one does
        bool bBreach;
    };
    const Case cases[] = {
        {true, false, false},
        {true, true, false},
        {false, true, true},
        {false, false, true},
    };
    for (const Case& c : cases)
    {
        World w;
        CNation* n5 = w.AddNation(5);
        CNation* first2 = w.AddNation(2);
        CNation* n9 = w.AddNation(9);
        CNation* second2 = w.AddNation(2);
        ASSERT_EQ(w.c->GetNations().FindById(2), first2);
        n5->GetWars().Insert(2);
        n5->GetTradeTreaties().Insert(9);
        n9->GetTradeTreaties().Insert(5);
        n9->GetPoliticalTreaties().Insert(3); // no nation 3: not checked
        if (c.bFirstHoldsIt)
            first2->GetWars().Insert(5);
        if (c.bSecondHoldsIt)
            second2->GetWars().Insert(5);
        std::string strError;
        const bool ok = CCampaignRunner::CheckRelationInvariants(*w.c, strError);
        EXPECT_EQ(ok, !c.bBreach) << c.bFirstHoldsIt << c.bSecondHoldsIt << " " << strError;
        if (c.bBreach)
        {
            EXPECT_NE(strError.find("nation 5 has a war with nation 2, but not the other way round"),
                      std::string::npos)
                << strError;
        }
    }
}

// Nations with ids far above their number are partners as any other.
TEST(CampaignRunnerRelations, FarIdsArePartnersToo)
{
    for (const bool bBothSides : {true, false})
    {
        World w;
        CNation* a = w.AddNation(1);
        CNation* far = w.AddNation(1000000);
        a->GetTradeTreaties().Insert(1000000);
        if (bBothSides)
            far->GetTradeTreaties().Insert(1);
        std::string strError;
        EXPECT_EQ(CCampaignRunner::CheckRelationInvariants(*w.c, strError), bBothSides) << strError;
        if (!bBothSides)
        {
            EXPECT_NE(strError.find("nation 1 has a trade treaty with nation 1000000"), std::string::npos)
                << strError;
        }
    }
}
