// The army page's model actions without a screen, on a generated campaign in check mode: an empty
// national army raised at the capital, generals joining it, the lead exchanged, a general leaving for
// his city, a court post filled directly, the empty armies deleted; the campaign passes the runner's
// strict checks and plays on.
#include "support/CampaignCheckMode.h"
#include "support/NameListFolder.h"

#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/NationArmyActions.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(PalaceArmyActions, TheArmyPagesActionsKeepAGeneratedCampaignConsistentInCheckMode)
{
    testdata::NameListFolder names; // the recruited generals are named from the lists
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 12));
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    CCampaignData& campaign = *runner.GetCampaign();
    testdata::NameListFolder::NameCities(campaign);
    CRandomScope scope(runner.GetRandomStreams());
    CNation* nation = nullptr;
    for (CNation* n : campaign.GetNations())
        if (!nation && n && n->GetCapital() && n->GetWorldArmies().GetCount() < NATION_MAX_WORLD_ARMIES)
            nation = n;
    ASSERT_NE(nation, nullptr);
    CCastle& capital = *nation->GetCapital();
    capital.GetResources().m_nTreasury = 100000;

    const int32_t nextId = campaign.GetWorldArmies().GetMaxId() + 1;
    CWorldArmy* army = CAMPAIGN_RaiseEmptyNationArmy(*nation, nation->GetId());
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->m_nId, nextId) << "the allocator's next id";
    EXPECT_EQ(army->GetHomeCity(), &capital);
    EXPECT_EQ(army->m_bAutomatic, capital.IsComputerControlled() ? 1 : 0);
    EXPECT_TRUE(nation->GetWorldArmies().Contains(army));

    CPerson* first = capital.RecruitGeneral();
    CPerson* second = capital.RecruitGeneral();
    ASSERT_TRUE(first && second);
    capital.MoveGeneralToArmy(army, first);
    capital.MoveGeneralToArmy(army, second);
    ASSERT_EQ(army->GetLeader(), first);
    EXPECT_TRUE(CAMPAIGN_ExchangeArmyLead(*army, *second));
    EXPECT_EQ(army->GetLeader(), second);
    EXPECT_EQ(army->m_Generals.GetCount(), 2);
    EXPECT_FALSE(CAMPAIGN_ExchangeArmyLead(*army, *second)) << "the leader exchanges with nobody";
    EXPECT_EQ(first->m_nWorldArmyId, army->m_nId);
    EXPECT_EQ(second->m_nWorldArmyId, army->m_nId);

    EXPECT_TRUE(CAMPAIGN_LeaveNationArmy(*nation, *first));
    EXPECT_EQ(first->m_nWorldArmyId, -1);
    EXPECT_NE(capital.GetGeneralList().FindById(first->GetId()), nullptr);
    EXPECT_FALSE(CAMPAIGN_LeaveNationArmy(*nation, *first)) << "in no army now";

    // A free post taken without asking; a held one refused.
    const int32_t posts[] = {PERSON_JOB_BODYGUARD, PERSON_JOB_CULTURE_MINISTER, PERSON_JOB_ECONOMY_MINISTER,
                             PERSON_JOB_MILITARY_MINISTER};
    for (int32_t job : posts)
    {
        CPerson* appointee = capital.RecruitGeneral();
        ASSERT_NE(appointee, nullptr);
        const bool free = (job == PERSON_JOB_BODYGUARD && !nation->GetBodyguard()) ||
                          (job == PERSON_JOB_CULTURE_MINISTER && !nation->GetCultureMinister()) ||
                          (job == PERSON_JOB_ECONOMY_MINISTER && !nation->GetEconomyMinister()) ||
                          (job == PERSON_JOB_MILITARY_MINISTER && !nation->GetMilitaryMinister());
        EXPECT_EQ(CAMPAIGN_FillCourtPost(*nation, *appointee, job, false), free) << job;
        EXPECT_EQ(appointee->GetJob() == job, free) << job;
    }
    EXPECT_FALSE(CAMPAIGN_MakeRuler(*nation, *first)) << "the nation has its ruler";

    // An empty second army goes; the staffed one stays.
    CWorldArmy* empty = CAMPAIGN_RaiseEmptyNationArmy(*nation, nation->GetId());
    ASSERT_NE(empty, nullptr);
    const int32_t emptyId = empty->m_nId;
    EXPECT_EQ(CAMPAIGN_DeleteEmptyNationArmies(campaign, *nation), std::vector<int32_t>{emptyId});
    EXPECT_EQ(campaign.GetWorldArmies().FindById(emptyId), nullptr);
    EXPECT_EQ(campaign.GetWorldArmies().FindById(army->m_nId), army);

    std::string error;
    EXPECT_TRUE(runner.CheckInvariants(error) && runner.CheckStrict(error)) << error;
    SCampaignTurnReport report;
    EXPECT_TRUE(runner.RunTurn(report, error)) << error;
}
} // namespace
