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
