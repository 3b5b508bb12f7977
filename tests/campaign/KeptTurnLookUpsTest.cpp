// Look-ups of the computer's turn that answer from the campaign's kept tables while a turn runs: the
// persons named to a post or a governorship by id, and the strength of a city's army lists. Each is
// compared with the literal walk through the changes a turn makes.
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include "support/CampaignCheckMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using testdata::GenerateInCheckMode;

// A post or a governorship given by id goes to the first person of the campaign's list with that id,
// as the list's own search finds him: through persons made, taken out, renumbered and a namesake
// standing before the person named.
TEST(KeptTurnLookUps, PostsAndGovernorsGivenByIdGoToTheListsFirstPersonOfTheId)
{
    CCampaignRunner runner;
    ASSERT_TRUE(GenerateInCheckMode(runner));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    CArmyReachIndex::CScope scope(reach);
    CNation* pNation = *c.GetNations().begin();
    ASSERT_TRUE(pNation && pNation->GetCapital());
    CCastle& capital = *pNation->GetCapital();
    std::vector<CPerson*> residents; // in the capital, in list order (the posts' holders live there)
    for (CPerson* p : c.GetPersons())
        if (p && p->GetBaseCityId() == capital.GetId())
            residents.push_back(p);
    ASSERT_GE(residents.size(), 3u);
    CPerson* pFirst = residents.front();
    CPerson* pLast = residents.back();
    const CPerson* pTakenOut = nullptr;
    struct
    {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"at the start", [] {}},
        {"a person made", [&] { c.NewPerson(); }},
        {"a namesake before the last: the first renumbered to his id", [&] { pFirst->SetId(pLast->GetId()); }},
        {"the namesake taken out", [&] {
             c.GetPersons().Remove(pFirst);
             pTakenOut = pFirst;
         }},
        {"the last renumbered", [&] { pLast->SetId(c.GetHighestPersonId() + 40); }},
    };
    for (const auto& step : steps)
    {
        step.change();
        std::vector<int32_t> ids{-1, c.GetHighestPersonId() + 1000};
        for (const CPerson* p : residents)
            if (p != pTakenOut)
                ids.push_back(p->GetId());
        for (int32_t nId : ids)
        {
            CPerson* pListed = c.GetPersons().FindById(nId);
            // The posts assert that their holders live in the capital: only such persons are named.
            if (pListed && pListed->GetBaseCityId() != capital.GetId())
                continue;
            pNation->SetCultureMinisterById(nId);
            EXPECT_EQ(pNation->GetCultureMinister(), pListed) << step.what << ", id " << nId;
            capital.SetGovernorById(nId);
            EXPECT_EQ(capital.GetGovernor(), pListed) << step.what << ", id " << nId;
        }
    }
    pNation->SetCultureMinisterById(-1);
    capital.SetGovernorById(-1);
    c.GetPersons().AddTail(pFirst); // the campaign owns him again
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), 0);
}

// The strength of a city's army list sums the armies' kept strengths: the literal sum of their
// strengths through changes of a general's soldiers, an army's morale, its leader and its generals.
TEST(KeptTurnLookUps, ArmyListStrengthIsTheSumOfTheArmiesStrengths)
{
    CCampaignRunner runner;
    ASSERT_TRUE(GenerateInCheckMode(runner));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    CCastle::ArmyList armies;
    for (CWorldArmy* p : c.GetWorldArmies())
        if (p && p->m_Generals.GetCount() > 0)
            armies.push_back(p);
    ASSERT_GE(armies.size(), 2u);
    armies.push_back(armies.front()); // an army listed twice counts twice
    armies.push_back(nullptr);
    CWorldArmy& a = *armies[0];
    CWorldArmy& b = *armies[1];
    auto literal = [&armies]() {
        int64_t n = 0;
        for (const CWorldArmy* p : armies)
            if (p)
                n += p->GetStrength();
        return static_cast<int32_t>(n);
    };
    CPerson* pExtra = c.NewPerson();
    pExtra->StoreSoldierCount(120);
    struct
    {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"at the start", [] {}},
        {"a general's soldiers", [&] {
             CPerson* g = a.m_Generals.GetAt(1);
             g->StoreSoldierCount(g->GetSoldierCount() + 77);
         }},
        {"an army's morale", [&] { b.m_nMorale = b.m_nMorale == 100 ? 20 : 100; }},
        {"a general joins", [&] { b.m_Generals.AddTail(pExtra); }},
        {"the leader changes", [&] { b.m_nLeaderId = pExtra->GetId(); }},
        {"a general leaves", [&] { b.m_Generals.Remove(pExtra); }},
    };
    {
        CArmyReachIndex::CScope scope(reach);
        for (const auto& step : steps)
        {
            step.change();
            EXPECT_EQ(CCastle::GetArmyListStrength(armies), literal()) << step.what;
            EXPECT_EQ(CCastle::GetArmyListStrength(armies), literal()) << step.what << ", kept";
        }
    }
    EXPECT_EQ(CCastle::GetArmyListStrength(armies), literal()) << "outside a turn";
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), 0);
}
