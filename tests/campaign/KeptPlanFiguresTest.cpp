// The military assessment's figures of a nation (its cities' strength, wealth and soldiers) kept from
// one assessment to the next: every answer against the literal sums, found afresh exactly when an
// input of one of the nation's cities changed (and kept when another nation's city, army or general
// changed).
#include "base/Date.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "support/CampaignCheckMode.h"
#include "support/KeptCostsFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The figures as the assessment forms them with every look-up off: GetStrength, GetWealth and
// GetMilitaryUnitTotal of each city, the owner's national armies summed once per owner.
void LiteralFigures(const CNation& nation, int32_t (&an)[3])
{
    int64_t n[3] = {};
    const CNation* pSummed = nullptr;
    int64_t nNational = 0;
    for (const auto& e : nation.GetOwnCities())
    {
        CCastle* pCity = e.pObject;
        if (!pCity)
            continue;
        if (!pSummed || pCity->GetOwnerNation() != pSummed)
        {
            pSummed = pCity->GetOwnerNation();
            nNational = CCastle::NationalArmiesStrength(pSummed);
        }
        n[0] += pCity->GetStrength(nNational);
        n[1] += pCity->GetWealth();
        n[2] += pCity->GetMilitaryUnitTotal();
    }
    for (int i = 0; i < 3; ++i)
        an[i] = static_cast<int32_t>(std::clamp<int64_t>(n[i], INT32_MIN, INT32_MAX));
}

std::vector<uint64_t> IncomesPerHead(const CNation& nation)
{
    std::vector<uint64_t> out;
    for (const auto& e : nation.GetOwnCities())
        if (e.pObject)
            out.push_back(std::bit_cast<uint64_t>(std::as_const(*e.pObject).GetResources().m_dIncomePerHead));
    return out;
}

} // namespace

// The suite plays in a game folder of its own where a campaign's preparation keeps the cost tables it
// floods (support/KeptCostsFolder.h): the same generated campaigns are flooded once.
class KeptPlanFigures : public testdata::KeptCostsSuite
{
};

// A generated campaign in check mode over several turns: every kept answer of every assessment is
// compared with the literal sums, and most assessments answer from the kept figures.
TEST_F(KeptPlanFigures, AGeneratedCampaignInCheckModeKeepsTheFiguresWithoutMismatch)
{
    // Ten nations: between two assessments of a nation the other nations' steps mostly leave it as it was.
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Generate(60, 10, 9, error)) << error;
    CCampaignData& c = *runner.GetCampaign();
    c.GetCaches().SetMode(CCampaignCaches::MODE_CHECK);
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    const uint64_t nChecksBefore = c.GetCaches().GetChecks();
    for (int t = 1; t <= 5; ++t)
    {
        SCampaignTurnReport report;
        ASSERT_TRUE(runner.RunTurn(report, error)) << "turn " << t << ": " << error;
    }
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    uint64_t nAsks = 0, nFinds = 0;
    for (const CNation* pNation : c.GetNations())
        if (pNation)
        {
            nAsks += pNation->m_nPlanFigureAsks;
            nFinds += pNation->m_nPlanFigureFinds;
        }
    EXPECT_GT(nAsks, 0u);
    EXPECT_LT(nFinds * 2, nAsks) << "most asks answered from the kept figures (" << nFinds << " found of " << nAsks << ")";
    EXPECT_GT(c.GetCaches().GetChecks(), nChecksBefore);
}

// One input of one city of a kept nation changed at a time: the nation's figures are found afresh
// and are the literal sums, each city's income per head is left as the literal sums leave it, and
// the next ask answers from the kept figures again.
TEST_F(KeptPlanFigures, ANationsFiguresFollowEachInputOfItsCities)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::PlayInCheckMode(runner, 24, 3));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    std::optional<CArmyReachIndex::CScope> scope;
    scope.emplace(reach);

    // A city with an owner and a governor and a based army with a general; a city of another nation.
    CCastle* pCity = nullptr;
    CWorldArmy* pArmy = nullptr;
    for (CCastle* p : c.GetCastles())
        if (p && !pCity && p->GetOwnerNation() && p->GetGovernor())
            for (CWorldArmy* a : p->m_BasedArmies)
                if (a && a->m_Generals.GetCount() >= 1 && a->m_PlannedRoute.GetCount() <= 1 && !pCity)
                {
                    pCity = p;
                    pArmy = a;
                }
    ASSERT_TRUE(pCity && pArmy);
    CNation& nation = *pCity->GetOwnerNation();
    ASSERT_NE(nation.GetRuler(), nullptr);
    CCastle* pOther = nullptr;
    for (CCastle* p : c.GetCastles())
        if (p && !pOther && p->GetOwnerNation() && p->GetOwnerNation() != &nation)
            pOther = p;
    ASSERT_NE(pOther, nullptr);
    CPerson* pGeneral = pArmy->m_Generals.GetAt(1);
    ASSERT_NE(pGeneral, nullptr);
    CPerson* pResident = nullptr;
    for (CPerson* p : pCity->GetResidentList())
        if (p && p != pGeneral && p != pCity->GetGovernor() && !pResident)
            pResident = p;
    ASSERT_NE(pResident, nullptr);
    CCastleBuilding& market = pCity->m_aBuildings[CCastle::SLOT_MARKET];
    // An army of another nation with a general.
    CWorldArmy* pForeign = nullptr;
    for (CWorldArmy* a : c.GetWorldArmies())
        if (a && !pForeign && a->GetNation() && a->GetNation() != &nation && a->m_Generals.GetCount() >= 1 &&
            a->m_Generals.GetAt(1))
            pForeign = a;
    ASSERT_NE(pForeign, nullptr);

    // Asks the figures; true when they were answered as kept. Checks them against the literal sums
    // and the incomes per head against those the literal sums write.
    const auto ask = [&](const std::string& what)
    {
        const uint64_t nFinds = nation.m_nPlanFigureFinds;
        int32_t an[3] = {};
        nation.GetPlanFigures(c, an);
        const bool bKept = nation.m_nPlanFigureFinds == nFinds;
        const std::vector<uint64_t> incomes = IncomesPerHead(nation);
        int32_t literal[3] = {};
        LiteralFigures(nation, literal);
        EXPECT_EQ(an[0], literal[0]) << what << ": military";
        EXPECT_EQ(an[1], literal[1]) << what << ": economy";
        EXPECT_EQ(an[2], literal[2]) << what << ": soldiers";
        EXPECT_EQ(incomes, IncomesPerHead(nation)) << what << ": the incomes per head stored";
        return bKept;
    };
    struct SCase
    {
        const char* what;
        std::function<void()> change;
        bool bKept;
    } cases[] = {
        {"nothing", [] {}, true},
        {"another nation's city's supplies", [&] { pOther->GetResources().m_nSupplies += 500; }, true},
        {"another nation's city's population", [&] { pOther->AddPopulation(900); }, true},
        {"the income per head stored as the economy stores it", [&] { pCity->UpdateIncomePerCapita(); }, true},
        {"another nation's general's soldiers",
         [&] { pForeign->m_Generals.GetAt(1)->StoreSoldierCount(pForeign->m_Generals.GetAt(1)->GetSoldierCount() + 300); },
         true},
        {"another nation's army's position",
         [&] { pForeign->SetPosition(CPt2i(pForeign->GetPosition().x + 3, pForeign->GetPosition().y)); }, true},
        {"an army made and deleted",
         [&] {
             CWorldArmy* pNew = c.NewWorldArmy();
             pNew->SetPosition(pCity->GetPosition());
             c.DeleteWorldArmy(pNew);
         },
         true},
        {"the supplies", [&] { pCity->GetResources().m_nSupplies += 1000; }, false},
        {"the supplies down to nothing", [&] { pCity->GetResources().m_nSupplies = 0; }, false},
        {"the treasury", [&] { pCity->GetResources().m_nTreasury += 5000; }, false},
        {"the population", [&] { pCity->GetResources().m_nPopulation += 700; }, false},
        {"a reserve count",
         [&] { pCity->GetResources().SetReserveCount(0, std::as_const(*pCity).GetResources().GetReserveCount(0) + 90); },
         false},
        {"the income per head written otherwise", [&] { pCity->GetResources().m_dIncomePerHead = -1.0; }, false},
        {"a read through the writing accessor", [&] { EXPECT_GE(pCity->GetResources().m_nSupplies, 0); }, false},
        {"the population grown by the city", [&] { pCity->AddPopulation(500); }, false},
        {"the supplies spoiling", [&] { pCity->SpoilSupplies(); }, false},
        {"the reserve limits", [&] { pCity->UpdateReserveLimits(); }, false},
        {"the treasury paying for a building",
         [&] { pCity->StartBuildingConstruction(CCastle::SLOT_RESERVED, c.GetDate(), 10); }, false},
        {"the city's income collected", [&] { pCity->CollectCityIncome(); }, false},
        {"a division filled from the reserves", [&] { pCity->FillDivisionFromReserves(pGeneral, 0.1, -1, true); },
         false},
        {"its general's soldiers", [&] { pGeneral->StoreSoldierCount(pGeneral->GetSoldierCount() + 300); }, false},
        {"its general's unit type", [&] { pGeneral->StoreUnitType(pGeneral->GetUnitType() == 0 ? 2 : 0); }, false},
        {"a resident's job", [&] { pResident->SetJob(pResident->GetJob() == 0 ? 2 : 0); }, false},
        {"its army's camp", [&] { pArmy->m_bEncamped = pArmy->m_bEncamped ? 0 : 1; }, false},
        {"its army's position", [&] { pArmy->SetPosition(CPt2i(pArmy->GetPosition().x + 3, pArmy->GetPosition().y)); },
         false},
        {"its army's morale", [&] { pArmy->m_nMorale += 5; }, false},
        {"its army's national mark", [&] { pArmy->m_bNational = pArmy->m_bNational ? 0 : 1; }, false},
        {"the army taken off the city", [&] { std::erase(pCity->m_BasedArmies, pArmy); }, false},
        {"the army based there again", [&] { pCity->m_BasedArmies.push_back(pArmy); }, false},
        {"another city's owner, and back",
         [&] {
             CNation* pWas = pOther->GetOwnerNation();
             pOther->SetOwnerNation(&nation);
             pOther->SetOwnerNation(pWas);
         },
         false},
        {"a city's civilisation", [&] { pCity->SetStoredCivilization(pCity->GetStoredCivilization() % 8 + 1); }, false},
        {"the market's level", [&] { market.m_nLevel = market.m_nLevel == 100 ? 50 : 100; }, false},
        {"the market's budget of the turn before", [&] { market.m_nPreviousBudget += 120; }, false},
        {"a philosophy share", [&] { pCity->m_adPhilosophyShares[0] += 0.125; }, false},
        {"a philosophy share of -0 for +0",
         [&] {
             pCity->m_adPhilosophyShares[1] = 0.0;
             ask("a share of +0");
             pCity->m_adPhilosophyShares[1] = -0.0;
         },
         false},
        {"the governor's political skill", [&] { pCity->GetGovernor()->m_nPoliticalSkill += 7; }, false},
        {"the ruler's political skill", [&] { nation.GetRuler()->m_nPoliticalSkill += 9; }, false},
    };
    for (const SCase& k : cases)
    {
        ask(std::string(k.what) + ", before");
        k.change();
        EXPECT_EQ(ask(k.what), k.bKept) << k.what << ": answered as kept";
        EXPECT_TRUE(ask(std::string(k.what) + ", again")) << k.what << ": kept once found";
    }
    // A new scope finds them afresh (the route supply requirements follow the scope).
    scope.reset();
    scope.emplace(reach);
    EXPECT_FALSE(ask("in the next scope"));
    EXPECT_TRUE(ask("in the next scope, again"));
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    // With the look-ups off the figures are the literal sums and nothing is kept or asked.
    scope.reset();
    c.GetCaches().SetMode(CCampaignCaches::MODE_OFF);
    const uint64_t nAsks = nation.m_nPlanFigureAsks;
    int32_t an[3] = {}, literal[3] = {};
    nation.GetPlanFigures(c, an);
    LiteralFigures(nation, literal);
    EXPECT_TRUE(std::equal(std::begin(an), std::end(an), std::begin(literal)));
    EXPECT_EQ(nation.m_nPlanFigureAsks, nAsks);
}
