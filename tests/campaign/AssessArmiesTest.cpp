// The military assessment's armies read from the table the assessments share (the armies in list
// order with their ids, nations and positions): every nation's plan (its three army lists, its power
// table, strongest and weakest) the same as with the campaign's look-ups off, through every change of
// what the table holds; the table made again exactly when something it holds may have changed.
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "support/CampaignCheckMode.h"
#include "support/KeptCostsFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Everything the assessment leaves in a nation's plan.
struct SPlanImage
{
    std::vector<std::pair<int32_t, const CWorldArmy*>> all, enemies, allies;
    std::vector<int32_t> power;
    int32_t anExtremes[4] = {};
    int32_t nSituation = 0;
    bool operator==(const SPlanImage& o) const
    {
        return all == o.all && enemies == o.enemies && allies == o.allies && power == o.power &&
               std::equal(std::begin(anExtremes), std::end(anExtremes), std::begin(o.anExtremes)) &&
               nSituation == o.nSituation;
    }
};

SPlanImage ImageOf(const CNationMilitaryPlan& plan)
{
    SPlanImage image;
    const auto links = [](const CNationMilitaryPlan::ArmyLinks& l, auto& out) {
        for (const auto& e : l)
            out.emplace_back(e.id, e.pObject);
    };
    links(plan.GetAllArmies(), image.all);
    links(plan.GetEnemyArmies(), image.enemies);
    links(plan.GetAlliedArmies(), image.allies);
    for (int r = 0; r < CNationMilitaryPlan::ROWS; ++r)
        for (int c = 0; c < CNationMilitaryPlan::COLUMNS; ++c)
            image.power.push_back(plan.GetPower(r, c));
    image.anExtremes[0] = plan.GetStrongestStrength();
    image.anExtremes[1] = plan.GetStrongestId();
    image.anExtremes[2] = plan.GetWeakestStrength();
    image.anExtremes[3] = plan.GetWeakestId();
    image.nSituation = plan.GetSituationWord();
    return image;
}

// Every nation assessed with the look-ups off (the literal walks) and then in check mode: the same
// plans, no mismatch. Returns how many nations were assessed.
int AssessEveryNationBothWays(CCampaignData& c, const std::string& what)
{
    int n = 0;
    for (CNation* pNation : c.GetNations())
    {
        if (!pNation)
            continue;
        c.GetCaches().SetMode(CCampaignCaches::MODE_OFF);
        pNation->AssessMilitarySituation(&c);
        const SPlanImage literal = ImageOf(pNation->m_MilitaryPlan);
        c.GetCaches().SetMode(CCampaignCaches::MODE_CHECK);
        pNation->AssessMilitarySituation(&c);
        EXPECT_TRUE(literal == ImageOf(pNation->m_MilitaryPlan)) << what << ": nation " << pNation->GetId();
        ++n;
    }
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << what << ": " << c.GetCaches().GetFirstMismatch();
    return n;
}

} // namespace

// The suite plays in a game folder of its own where a campaign's preparation keeps the cost tables it
// floods (support/KeptCostsFolder.h): the same generated campaigns are flooded once.
class AssessArmies : public testdata::KeptCostsSuite
{
};

// A generated campaign in check mode over several turns: every assessment's lists and nearby sums
// compared with the literal walks, and the table kept across most assessments.
TEST_F(AssessArmies, AGeneratedCampaignInCheckModeAssessesFromTheTableWithoutMismatch)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Generate(60, 10, 9, error)) << error;
    CCampaignData& c = *runner.GetCampaign();
    c.GetCaches().SetMode(CCampaignCaches::MODE_CHECK);
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    const uint64_t nChecksBefore = c.GetCaches().GetChecks();
    const uint64_t nBuildsBefore = CNation::GetAssessArmiesBuildCount(c);
    for (int t = 1; t <= 6; ++t)
    {
        SCampaignTurnReport report;
        ASSERT_TRUE(runner.RunTurn(report, error)) << "turn " << t << ": " << error;
    }
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), nChecksBefore);
    EXPECT_GT(c.GetWorldArmies().GetCount(), 0);
    // Ten nations assess three times a turn (180 assessments at least); the armies change between
    // them now and then (they move in their own step): the table is made a few times a turn.
    const uint64_t nBuilds = CNation::GetAssessArmiesBuildCount(c) - nBuildsBefore;
    EXPECT_GT(nBuilds, 0u);
    EXPECT_LT(nBuilds * 4, 180u) << nBuilds << " tables made";
}

// Each change of what the table holds, made between two rounds of assessments inside a turn's scope:
// every nation's plan as the literal walks make it, the table made again once after the change and
// kept through the rest of the round.
TEST_F(AssessArmies, EachChangeOfTheArmiesIsSeenByTheNextAssessment)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::PlayInCheckMode(runner, 24, 3));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    std::optional<CArmyReachIndex::CScope> scope;
    scope.emplace(reach);

    // An army with a home city, a city of another nation than the army's, and that nation.
    CWorldArmy* pArmy = nullptr;
    for (CWorldArmy* a : c.GetWorldArmies())
        if (a && !pArmy && a->GetNation())
            pArmy = a;
    ASSERT_NE(pArmy, nullptr);
    CCastle* pOtherCity = nullptr;
    for (CCastle* p : c.GetCastles())
        if (p && !pOtherCity && p->GetOwnerNation() && p->GetOwnerNation() != pArmy->GetNation())
            pOtherCity = p;
    ASSERT_NE(pOtherCity, nullptr);
    CNation* pOtherNation = pOtherCity->GetOwnerNation();
    int32_t nFreeId = 0;
    for (const CWorldArmy* a : c.GetWorldArmies())
        if (a)
            nFreeId = std::max(nFreeId, a->m_nId + 1);

    AssessEveryNationBothWays(c, "before any change");
    const struct
    {
        const char* pszWhat;
        std::function<void()> change;
    } changes[] = {
        {"an army moves next to another nation's city", [&] { pArmy->SetPosition(pOtherCity->GetPosition()); }},
        {"an army moves far away", [&] { pArmy->SetPosition(CPt2i{1 << 20, 1 << 20}); }},
        {"an army is renumbered", [&] { pArmy->SetId(nFreeId + 7); }},
        {"an army gets another home city", [&] { pArmy->SetHomeCity(pOtherCity); }},
        {"an army loses its home city", [&] { pArmy->SetHomeCity(nullptr); }},
        {"a city changes owner", [&] {
             pArmy->SetHomeCity(pOtherCity);
             for (CNation* pNation : c.GetNations())
                 if (pNation && pNation != pOtherNation)
                 {
                     pOtherCity->SetOwnerNation(pNation);
                     break;
                 }
         }},
        {"an army joins the list", [&] {
             CWorldArmy* pNew = c.NewWorldArmy(nFreeId + 11);
             ASSERT_NE(pNew, nullptr);
             pNew->SetHomeCity(pOtherCity);
             pNew->SetPosition(pOtherCity->GetPosition());
         }},
        {"an army leaves the list", [&] { c.DeleteWorldArmy(c.GetWorldArmies().FindById(nFreeId + 11)); }},
    };
    for (const auto& change : changes)
    {
        change.change();
        const uint64_t nBuilds = CNation::GetAssessArmiesBuildCount(c);
        const int nNations = AssessEveryNationBothWays(c, change.pszWhat);
        ASSERT_GT(nNations, 1);
        // Made again at the first assessment that reads it after the change, then kept.
        EXPECT_EQ(CNation::GetAssessArmiesBuildCount(c), nBuilds + 1) << change.pszWhat;
    }

    // Outside a scope the table answers no longer: every assessment makes it afresh.
    scope.reset();
    const uint64_t nBuilds = CNation::GetAssessArmiesBuildCount(c);
    const int nNations = AssessEveryNationBothWays(c, "outside a scope");
    EXPECT_EQ(CNation::GetAssessArmiesBuildCount(c), nBuilds + static_cast<uint64_t>(nNations));
}

// Two campaigns assessed in turn, each inside its own scope: each nation's plan from its own
// campaign's armies (each campaign's own table, made again at its scope's opening).
TEST_F(AssessArmies, TwoCampaignsAssessedInTurnEachReadTheirOwnArmies)
{
    CCampaignRunner a, b;
    ASSERT_TRUE(testdata::GenerateInCheckMode(a, 24));
    ASSERT_TRUE(testdata::GenerateInCheckMode(b, 30));
    for (CCampaignRunner* pRunner : {&a, &b})
    {
        pRunner->SetObserverMode();
        pRunner->SetStepsPerTurn(3);
        std::string error;
        SCampaignTurnReport report;
        ASSERT_TRUE(pRunner->RunTurn(report, error)) << error;
    }
    for (int round = 0; round < 2; ++round)
        for (CCampaignRunner* pRunner : {&a, &b})
        {
            CCampaignData& c = *pRunner->GetCampaign();
            const CArmyReachIndex::CScope scope(c.GetArmyReach());
            const uint64_t nBuilds = CNation::GetAssessArmiesBuildCount(c);
            AssessEveryNationBothWays(c, pRunner == &a ? "campaign a" : "campaign b");
            EXPECT_EQ(CNation::GetAssessArmiesBuildCount(c), nBuilds + 1);
        }
}

// The check mode sees a table that no longer holds: a position written past the counted setter (as
// no rule does) leaves the table as it was, and the next assessment's nearby sums differ from the walk.
TEST_F(AssessArmies, CheckModeNotesAPositionWrittenPastTheCounters)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 24));
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    std::string error;
    SCampaignTurnReport report;
    ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    const CArmyReachIndex::CScope scope(reach);
    CWorldArmy* pArmy = nullptr;
    for (CWorldArmy* a : c.GetWorldArmies())
        if (a && !pArmy && a->GetNation() && a->GetStrength() > 0)
            pArmy = a;
    ASSERT_NE(pArmy, nullptr);
    CCastle* pOtherCity = nullptr;
    for (CCastle* p : c.GetCastles())
        if (p && !pOtherCity && p->GetOwnerNation() && p->GetOwnerNation() != pArmy->GetNation())
            pOtherCity = p;
    ASSERT_NE(pOtherCity, nullptr);
    pArmy->SetPosition(CPt2i{1 << 20, 1 << 20});
    AssessEveryNationBothWays(c, "far away");
    pArmy->m_ptPosition = pOtherCity->GetPosition();
    CNation& nation = *pOtherCity->GetOwnerNation();
    nation.AssessMilitarySituation(&c);
    EXPECT_GT(c.GetCaches().GetMismatches(), 0);
    const SPlanImage fromTable = ImageOf(nation.m_MilitaryPlan);
    c.GetCaches().SetMode(CCampaignCaches::MODE_OFF);
    nation.AssessMilitarySituation(&c);
    const SPlanImage literal = ImageOf(nation.m_MilitaryPlan);
    EXPECT_NE(fromTable.power[CNationMilitaryPlan::ROW_NEARBY_ARMIES * CNationMilitaryPlan::COLUMNS +
                              nation.GetRelation(pArmy->GetNation())],
              literal.power[CNationMilitaryPlan::ROW_NEARBY_ARMIES * CNationMilitaryPlan::COLUMNS +
                            nation.GetRelation(pArmy->GetNation())]);
}
