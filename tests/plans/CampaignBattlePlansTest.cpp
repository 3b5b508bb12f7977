// Campaign battles play their formation plans: a sample campaign's armies bring divisions enough to keep
// a plan, and over battles of one sample campaign, each deployed by the computer from its own random set,
// every formation with a plan the deployment draws stands in some battle and runs its wrapper.
#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "army/ArmyInfo.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "battle/BattleInfo.h"
#include "battle/BattleRunner.h"
#include "battle/FormationSet.h"
#include "campaign/CampaignBattleSetUp.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "command/DivList.h"
#include "plans/PlanFormations.h"

#include "support/InSampleTree.h"
#include "support/TestSize.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
class CampaignBattlePlans : public testdata::InSampleTree
{
};

bool IsOpening(int32_t nId)
{
    return nId == ARMY_FORMATION_OPENING_A || nId == ARMY_FORMATION_OPENING_B;
}

// The formations with a plan the computer's deployment may draw in the default set.
std::set<int32_t> DrawnPlannedTypes()
{
    CFormationSet formations;
    EXPECT_TRUE(formations.Load("data\\cmn\\cmn_data_DefaultFormationLists.fed"));
    return PLAN_GetDrawnPlannedTypes(formations.GetArmyFormations());
}
} // namespace

// Over battles of sample campaign 0, each deployed by the computer in a random set of its own seed, every
// planned root formation of the sample set is drawn for an army that brings six divisions or more (the
// lord and his seven sub-commanders, less those the deployment holds back for a delay or a strike,
// which still count as in battle). The battles that stand an army in a formation no battle before
// has are run until both armies have run a wrapper; each plays the formation it was deployed in (or
// one its wrapper switched to) within 150 frames. The short size draws six battles and runs the first
// two such (the draws and the battles cost seconds under the sanitizers); the long one draws until
// every formation has been drawn and runs every battle that deploys a new one, so that every type the
// deployment draws is played.
TEST_F(CampaignBattlePlans, EveryPlannedFormationOfTheSampleSetIsPlayedInACampaignBattle)
{
    const std::set<int32_t> wanted = DrawnPlannedTypes();
    for (int32_t nType : PLAN_FORMATION_TYPES)
        EXPECT_EQ(wanted.count(nType), IsOpening(nType) ? 0u : 1u) << "type " << nType;

    CCampaignRunner campaign;
    std::string strError;
    ASSERT_TRUE(campaign.Load(CAMPAIGN_MASTER_LIST_FILE, 0, 1, strError)) << strError;
    std::set<int32_t> deployed;
    std::set<int32_t> played;
    int nRun = 0;
    const int nToRun = testsize::Pick(2, 1000);
    const uint32_t SEEDS = testsize::Pick(6u, 200u);
    constexpr int FRAMES = 150;
    for (uint32_t nSeed = 1; nSeed <= SEEDS && deployed.size() < wanted.size(); ++nSeed)
    {
        CRandomStreams streams;
        {
            CRandomScope scope(streams);
            WLIB_SeedRandom(0, nSeed);
        }
        CBattleInfo info;
        ASSERT_TRUE(CAMPAIGN_DescribePairBattle(*campaign.GetCampaign(), -1, -1, streams, info, strError)) << strError;
        bool bNew = false;
        for (int s = 0; s < 2; ++s)
        {
            const CArmyInfo& army = info.m_ArmyInfos[s];
            int nGenerals = 0;
            for (int i = 0; i < CArmyInfo::GENERAL_COUNT; ++i)
                nGenerals += army.GetGeneralID(i) != -1 ? 1 : 0;
            EXPECT_GE(nGenerals, 6) << "seed " << nSeed << " side " << s;
            bNew = deployed.insert(army.m_nArmyFormationID).second || bNew;
        }
        if (!bNew || nRun >= nToRun)
            continue;
        ++nRun;
        CBattleRunner runner;
        ASSERT_EQ(runner.SetUpFromDescription(info, nSeed, strError), BATTLE_RUNNER_DONE) << strError;
        for (const CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
            EXPECT_GE(pArmy->GetDivisions().GetCount(true), 6) << "seed " << nSeed << " army " << pArmy->GetArmyId();
        for (int f = 0; f < FRAMES; ++f)
        {
            SBattleFrameReport report;
            ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
            bool bBoth = true;
            for (const CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
                bBoth = bBoth && !pArmy->GetPlanRuns().empty();
            if (bBoth)
                break;
        }
        for (const CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
        {
            ASSERT_TRUE(pArmy->GetArmyId() >= 0 && pArmy->GetArmyId() < 2) << pArmy->GetArmyId();
            const int32_t nDeployed = info.m_ArmyInfos[pArmy->GetArmyId()].m_nArmyFormationID;
            EXPECT_FALSE(pArmy->GetPlanRuns().empty())
                << "seed " << nSeed << ": the army in formation " << nDeployed << " runs no wrapper in " << FRAMES << " frames";
            for (const auto& [nType, nRuns] : pArmy->GetPlanRuns())
                if (nRuns > 0)
                    played.insert(nType);
        }
    }
    if (!testsize::Long())
    {
        EXPECT_EQ(nRun, nToRun);
        return;
    }
    for (int32_t nType : wanted)
    {
        EXPECT_EQ(deployed.count(nType), 1u) << "no campaign battle deploys formation " << nType;
        EXPECT_EQ(played.count(nType), 1u) << "no campaign battle plays type " << nType;
    }
}
