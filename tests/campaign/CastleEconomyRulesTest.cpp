// City buildings, economy queries, recruitment, reserves and garrison.
#include "support/CampaignRulesFixture.h"

#include "campaign/CastleResource.h"

#include <gtest/gtest.h>

#include <cmath>

using rules::World;

namespace
{

// Governor and every office of skill 100 held by adults: government efficiency 1.0.
void StaffFully(World& w, CNation* n, CCastle* city)
{
    // The ruler's skill counts towards efficiency as well, so he needs 100 like the ministers.
    CPerson* ruler = w.AddRuler(n, city, 40);
    ruler->m_nPoliticalSkill = 100;
    // The loop runs over the addresses of the nation's minister fields, so each new person can be
    // stored straight into his office.
    for (CPerson** pp : {&n->m_pPrimeMinister, &n->m_pEconomyMinister, &n->m_pMilitaryMinister, &n->m_pCultureMinister})
    {
        // A minister holds office through the nation's pointer and needs no job in the city.
        CPerson* p = w.AddPerson(city, PERSON_JOB_NONE, 40);
        p->m_nPoliticalSkill = 100;
        *pp = p;
    }
    // The governor needs both the job and the city's reference to him, which SetGovernor supplies.
    CPerson* g = w.AddPerson(city, PERSON_JOB_GOVERNOR, 40);
    g->m_nPoliticalSkill = 100;
    city->SetGovernor(g);
}

} // namespace

TEST(CastleBuildings, CostsFollowBaseCostAndMonths)
{
    CCastle city;
    // The values are in slot order. The library in slot 4 takes twelve months and costs 3600,
    // which is 300 for each month.
    const int32_t expected[] = {300, 900, 1800, 1200, 3600, 1800, 9600};
    for (int s = 0; s < CCastle::BUILDING_SLOT_COUNT; ++s)
        EXPECT_EQ(city.GetBuildingCost(s), expected[s]) << "slot " << s;
    // Slot numbers just outside the range, 7 above and -1 below, give a cost of 0 and do not read
    // past the table.
    EXPECT_EQ(city.GetBuildingCost(7), 0);
    EXPECT_EQ(CCastle::GetBuildingBaseCost(-1), 0);
}

// The order costs 900 with only 500 in the treasury. The city pays what it has, goes to 0 and not
// to -400, and the work starts all the same.
TEST(CastleBuildings, OrderBeyondTreasuryEmptiesItAndStillStarts)
{
    World w;
    CCastle* city = w.AddCity(1, nullptr, false);
    city->GetResources().m_nTreasury = 500;
    city->GetResources().m_nReservedGold = 200;
    city->StartBuildingConstruction(CCastle::SLOT_MARKET, w.c->GetDate(), 900);
    EXPECT_EQ(city->GetResources().m_nTreasury, 0);
    // The reserve is part of the treasury, so it cannot remain once the treasury is empty.
    EXPECT_EQ(city->GetResources().m_nReservedGold, 0);
    EXPECT_TRUE(city->m_aBuildings[CCastle::SLOT_MARKET].IsUnderConstruction());
    // A slot counts as taken from the start of the work, not only once the building is finished.
    EXPECT_FALSE(city->IsBuildingSlotEmpty(CCastle::SLOT_MARKET));
}

TEST(CastleBuildings, LibraryProgress8Then50ThenDoneAtTwelveMonths)
{
    World w;
    CCastle* city = w.AddCity(1, nullptr, false);
    // A price of 0 keeps money out of this test.
    city->StartBuildingConstruction(CCastle::SLOT_LIBRARY, w.c->GetDate(), 0);
    const CCastleBuilding& lib = city->m_aBuildings[CCastle::SLOT_LIBRARY];
    std::vector<int32_t> levels;
    for (int m = 1; m <= 12; ++m)
    {
        // AdvanceConstruction gets no date and reads the campaign's, so the month must move on
        // before the call.
        w.c->GetDate().NextMonth();
        city->AdvanceConstruction();
        levels.push_back(lib.m_nLevel);
    }
    // Progress is the elapsed share of twelve months, cut to a whole percent: 100 / 12 gives 8,
    // 600 / 12 gives 50 and 1100 / 12 gives 91.
    EXPECT_EQ(levels[0], 8);
    EXPECT_EQ(levels[5], 50);
    EXPECT_EQ(levels[10], 91);
    EXPECT_EQ(levels[11], 100);
    EXPECT_FALSE(lib.IsUnderConstruction());
    EXPECT_EQ(city->GetResources().m_nLibrariesBuilt, 1);
    // One finished building of five is 20 percent. The other two slots do not count, as one of
    // seven would give 14.
    EXPECT_EQ(city->GetBuildingCompletionPercent(), 20);
}

TEST(CastleBuildings, ZeroMonthsCompletesAndSlots5And6NeverAdvance)
{
    World w;
    CCastle* city = w.AddCity(1, nullptr, false);
    // With zero months the elapsed share would divide by zero. Such a building is complete at the
    // next advance.
    city->m_aBuildings[CCastle::SLOT_ARENA].m_nConstructionMonths = 0;
    // Slots 5 and 6 are started as well, so their standstill comes from the slot and not from a
    // missing order.
    for (int s : {CCastle::SLOT_ARENA, CCastle::SLOT_RESERVED, CCastle::SLOT_SHIPYARD})
        city->StartBuildingConstruction(s, w.c->GetDate(), 0);
    for (int m = 0; m < 24; ++m)
    {
        w.c->GetDate().NextMonth();
        city->AdvanceConstruction();
    }
    EXPECT_EQ(city->m_aBuildings[CCastle::SLOT_ARENA].m_nLevel, 100);
    // The counter rises only when the building is completed. The later months of the loop do not
    // count it again.
    EXPECT_EQ(city->GetResources().m_nArenasBuilt, 1);
    EXPECT_EQ(city->m_aBuildings[CCastle::SLOT_RESERVED].m_nLevel, 0);
    EXPECT_EQ(city->m_aBuildings[CCastle::SLOT_SHIPYARD].m_nLevel, 0);
    // The shipyard never leaves construction through AdvanceConstruction, however many months
    // pass.
    EXPECT_TRUE(city->m_aBuildings[CCastle::SLOT_SHIPYARD].IsUnderConstruction());
}

// A population of 100 brings the requirements down to their minimum of 10. Slot 5 has no
// requirement at all.
TEST(CastleBuildings, SmallCityGetsRequirementTenExceptSlot5)
{
    World w;
    CNation* n = w.AddNation(1);
    w.c->SetPlayerNationId(1);
    CCastle* city = w.AddCity(1, n, true); // player-run: requirements stay for unbuilt slots
    city->GetResources().m_nPopulation = 100;
    city->UpdateBuildingCapacities();
    for (int s = 0; s < CCastle::BUILDING_SLOT_COUNT; ++s)
        EXPECT_EQ(city->m_aBuildings[s].m_nRequirement, s == CCastle::SLOT_RESERVED ? 0 : 10) << "slot " << s;
    for (const CCastleBuilding& b : city->m_aBuildings)
        EXPECT_EQ(b.m_nBudget, 0); // shares 0
}

// A computer city keeps no requirement, budget or share for a building it lacks, so the preset
// share of 0.5 must be wiped.
TEST(CastleBuildings, ComputerCityGivesUnbuiltStableNothing)
{
    World w;
    CNation* n = w.AddNation(2);
    CCastle* city = w.AddCity(1, n, true);
    city->GetResources().m_nPopulation = 50000;
    city->m_adBudgetShares[CCastle::SLOT_STABLE] = 0.5;
    city->m_aBuildings[CCastle::SLOT_BARRACKS].m_nLevel = 100;
    city->m_aBuildings[CCastle::SLOT_BARRACKS].m_nBudget = 1000000;
    // The treasury starts empty, so all it holds afterwards is the refund from the barracks.
    city->GetResources().m_nTreasury = 0;
    city->UpdateBuildingCapacities();
    const CCastleBuilding& stable = city->m_aBuildings[CCastle::SLOT_STABLE];
    EXPECT_EQ(stable.m_nRequirement, 0);
    EXPECT_EQ(stable.m_nBudget, 0);
    EXPECT_EQ(city->m_adBudgetShares[CCastle::SLOT_STABLE], 0.0);
    // The barracks' budget beyond its requirement goes back to the treasury.
    const CCastleBuilding& barracks = city->m_aBuildings[CCastle::SLOT_BARRACKS];
    EXPECT_EQ(barracks.m_nBudget, barracks.m_nRequirement);
    EXPECT_EQ(city->GetResources().m_nTreasury, 1000000 - barracks.m_nRequirement);
}

TEST(CastleBuildings, ArenaEfficiencyIsTwoTenthsWithoutArena)
{
    CCastle city;
    // Efficiency is computed from the previous budget and requirement, not the current ones.
    // Without an arena it rests at its minimum of 0.2.
    city.m_aBuildings[CCastle::SLOT_ARENA].m_nPreviousBudget = 0;
    EXPECT_DOUBLE_EQ(city.GetBuildingEfficiency(CCastle::SLOT_ARENA), 0.2);
    city.m_aBuildings[CCastle::SLOT_MARKET].m_nLevel = 100;
    city.m_aBuildings[CCastle::SLOT_MARKET].m_nPreviousBudget = 250;
    city.m_aBuildings[CCastle::SLOT_MARKET].m_nPreviousRequirement = 500;
    // Half of the requirement was paid, 250 of 500, so the result is 0.1 + 0.5 * 0.9 = 0.55. The
    // 0.1 is what remains with no money.
    EXPECT_DOUBLE_EQ(city.GetBuildingEfficiency(CCastle::SLOT_MARKET), 0.1 + 0.5 * 0.9);
}

TEST(CastleEconomy, GovernmentEfficiencyWithoutGovernorAndOwner)
{
    CCastle city;
    // Vacant offices leave a small remainder and not zero, and it is the same for these four
    // aspects.
    for (int aspect : {0, 4, 5, 6})
        EXPECT_NEAR(city.GetGovernmentEfficiency(aspect), 0.0172, 1e-12);
}

TEST(CastleEconomy, GovernorsOwnEfficiencyIsHisSkill)
{
    World w;
    CCastle* city = w.AddCity(1, nullptr, false);
    CPerson* g = w.AddPerson(city, PERSON_JOB_GOVERNOR, 40);
    g->m_nPoliticalSkill = 80;
    city->SetGovernor(g);
    // Naming an office as the second argument gives that holder's part alone, 80 / 100, without
    // the empty offices pulling it down.
    EXPECT_DOUBLE_EQ(city->GetGovernmentEfficiency(0, PERSON_JOB_GOVERNOR), 0.8);
}

TEST(CastleEconomy, NationEfficiencyFullAndVacant)
{
    World w;
    CNation* n = w.AddNation(1);
    // This must be read before StaffFully fills the offices. A nation with none of them filled
    // still has 0.1.
    EXPECT_DOUBLE_EQ(n->GetGovernmentEfficiency(5), 0.1);
    CCastle* city = w.AddCity(1, n, true);
    StaffFully(w, n, city);
    for (int aspect : {0, 4, 5, 6, 8})
        EXPECT_NEAR(n->GetGovernmentEfficiency(aspect), 1.0, 1e-12) << aspect;
    // Aspect 1 reaches only 0.55 with the same full staff, so full offices do not mean 1.0 for
    // every aspect.
    EXPECT_NEAR(n->GetGovernmentEfficiency(1), 0.55, 1e-12);
    EXPECT_NEAR(city->GetGovernmentEfficiency(6), 1.0, 1e-12);
}

TEST(CastleEconomy, IncomePerHeadIsStoredByWealth)
{
    World w;
    CCastle* city = w.AddCity(1, nullptr, false);
    city->GetResources().m_nPopulation = 10000;
    city->GetResources().m_nTreasury = 100;
    // GetWealth stores the income per head as it works, so it must run before the field is read on
    // the next line.
    const int32_t nWealth = city->GetWealth();
    const double i = city->GetResources().m_dIncomePerHead;
    EXPECT_DOUBLE_EQ(i, 0.07 * city->GetEconomyEfficiency());
    // At an economy efficiency of 1.0 the income is 0.07 a head, and the wealth is 700 + 50 = 750.
    // The fraction is cut off.
    EXPECT_EQ(nWealth, static_cast<int32_t>(i * 10000 + 50));
}

TEST(CastleEconomy, MatchesRelationMask32ForOwnCitiesOnly)
{
    World w;
    CNation* a = w.AddNation(1);
    CNation* b = w.AddNation(2);
    CCastle* mine = w.AddCity(1, a, true);
    CCastle* theirs = w.AddCity(2, b, true);
    CCastle* none = w.AddCity(3, nullptr, false);
    // The start value of -1 is no possible result, so it shows that the call really writes the
    // output.
    int32_t bits = -1;
    EXPECT_TRUE(mine->MatchesRelation(a, 32, bits, nullptr));
    EXPECT_EQ(bits, 32);
    EXPECT_FALSE(theirs->MatchesRelation(a, 32, bits, nullptr));
    // A failed match sets the bits to 0, so the 32 from the call before does not linger.
    EXPECT_EQ(bits, 0);
    // A city without an owner belongs to nobody and does not match, although no owner can be
    // compared.
    EXPECT_FALSE(none->MatchesRelation(a, 32, bits, nullptr));
}

TEST(CastleEconomy, WarningFlagsTreatZeroDivisorsAsNotBelowOne)
{
    World w;
    CCastle* city = w.AddCity(1, nullptr, false);
    CPerson* advisor = w.AddPerson(nullptr, PERSON_JOB_NONE, 40);
    city->GetResources().m_nPopulation = 10000;
    city->GetResources().m_nSupplies = 1000;
    city->m_nArmyOrders = 0x400; // garrison requirement 0
    city->m_nHappiness = 80;
    city->m_dBasicHappiness = city->m_dEntertainmentHappiness = city->m_dSpiritualHappiness = 1.0;
    // No budgets, no payroll, no garrison wanted: none of 0x20, 0x80, 0x100.
    EXPECT_EQ(city->GetWarningFlags(advisor, 0x1), 0x1);
    // Without an advisor the flags passed in come back unchanged, and no warning is worked out.
    EXPECT_EQ(city->GetWarningFlags(nullptr, 0xFFFF), 0xFFFF);
    // Low happiness together with the weak spiritual part raises 0x800. The other two parts stay
    // at 1.0 and add no bit of their own.
    city->m_nHappiness = 10;
    city->m_dSpiritualHappiness = 0.2;
    EXPECT_EQ(city->GetWarningFlags(advisor, 0), 0x800);
}

TEST(CastleRecruit, PersianStableBuysSixtySixCavalry)
{
    World w;
    CNation* n = w.AddNation(1);
    CCastle* city = w.AddCity(1, n, true);
    // Full government efficiency keeps poor administration from lowering the number bought.
    StaffFully(w, n, city);
    city->SetStoredCivilization(CIV_PERSIA);
    city->GetResources().m_nPopulation = 100000;
    city->GetResources().m_nCavalryLimit = 1000;
    city->m_aBuildings[CCastle::SLOT_STABLE].m_nBudget = 2000;
    city->RecruitFromBudgets();
    // 2000 gold for 66 riders is a little over 30 each, and the rest is too little for one more.
    EXPECT_EQ(city->GetResources().m_nCavalryCount, 66);
    // Each rider takes five people from the population: 5 * 66 = 330, which leaves 99670.
    EXPECT_EQ(city->GetPopulation(), 100000 - 5 * 66);
    // Near the limit fewer.
    city->GetResources().m_nCavalryLimit = 70;
    // The budget is not set again, yet riders are still bought. The limit of 70 allows only four
    // more on top of the 66.
    city->RecruitFromBudgets();
    EXPECT_EQ(city->GetResources().m_nCavalryCount, 70);
}

TEST(CastleRecruit, SuppliesNeverPass99999)
{
    World w;
    CNation* n = w.AddNation(1);
    CCastle* city = w.AddCity(1, n, true);
    StaffFully(w, n, city);
    city->GetResources().m_nPopulation = 100000;
    // Only nine units fit below the maximum of 99999, while the budget would pay for far more.
    city->GetResources().m_nSupplies = 99990;
    city->m_aBuildings[CCastle::SLOT_BARRACKS].m_nBudget = 100000;
    city->RecruitFromBudgets();
    EXPECT_EQ(city->GetResources().m_nSupplies, 99999);
}

TEST(CastleRecruit, ReturningDivisions)
{
    World w;
    CCastle* city = w.AddCity(1, nullptr, false);
    CPerson* g = w.AddPerson(city, PERSON_JOB_OFFICER, 30);
    g->StoreUnitType(1);
    g->StoreSoldierCount(80);
    city->ReturnDivisionToReserves(g);
    // Type 1 is heavy infantry. One of the 80 stays with the officer, so the reserve gains 79 and
    // he goes on as type 0 with a single soldier.
    EXPECT_EQ(city->GetResources().m_nHeavyInfantryCount, 79);
    EXPECT_EQ(g->GetSoldierCount(), 1);
    EXPECT_EQ(g->GetUnitType(), 0);
    g->StoreUnitType(6);
    g->StoreSoldierCount(3);
    city->ReturnDivisionToReserves(g);
    // Elephants, type 6, are handed back in full: none of the three stays behind.
    EXPECT_EQ(city->GetResources().m_nElephantCount, 3);
}

// One row of the table below: the cavalry in reserve, whether a partial fill is allowed, and what
// the officer leads afterwards. The name becomes part of the test's name, so it must be unique and
// alphanumeric.
struct SFillCase
{
    const char* name;
    int32_t nReserve;
    bool bPartial;
    int32_t nExpectedSoldiers;
    int32_t nExpectedType;
};

// TEST_P needs a fixture class that carries the parameter type. It holds no state of its own.
class CastleFillDivision : public ::testing::TestWithParam<SFillCase>
{
};

TEST_P(CastleFillDivision, CavalryAtHalf)
{
    const SFillCase& k = GetParam();
    World w;
    CCastle* city = w.AddCity(1, nullptr, false);
    CCastleResource& r = city->GetResources();
    r.m_nCavalryCount = k.nReserve;
    // The 50 heavy infantry the officer gives up need room in the reserve, so its limit is raised
    // first.
    r.m_nHeavyInfantryLimit = 1000;
    CPerson* g = w.AddPerson(city, PERSON_JOB_OFFICER, 30);
    g->StoreUnitType(1);
    g->StoreSoldierCount(50);
    // The call returns true in all three cases, even when the officer keeps his old division, so
    // the result does not tell whether he changed troops.
    EXPECT_TRUE(city->FillDivisionFromReserves(g, 0.5, 2, k.bPartial));
    EXPECT_EQ(g->GetSoldierCount(), k.nExpectedSoldiers);
    EXPECT_EQ(g->GetUnitType(), k.nExpectedType);
    if (k.nExpectedType == 1)
        EXPECT_EQ(r.m_nHeavyInfantryCount, 0); // the old division came back to him
    else
        EXPECT_EQ(r.m_nHeavyInfantryCount, 50);
}

// At ratio 0.5 the wanted strength is 20, so a reserve of 30 fills it. A reserve of 12 is taken
// whole because partial filling is allowed. Three riders are too few even then, and the officer
// keeps his 50 heavy infantry.
INSTANTIATE_TEST_SUITE_P(Cases, CastleFillDivision,
                         ::testing::Values(SFillCase{"Reserve30", 30, false, 20, 2},
                                           SFillCase{"Reserve12Partial", 12, true, 12, 2},
                                           SFillCase{"Reserve3", 3, true, 50, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CastleRecruit, FillFromPoolSkipsPersonsWithoutUnitType)
{
    World w;
    CCastle* city = w.AddCity(1, nullptr, false);
    CPerson* a = w.AddPerson(city, PERSON_JOB_OFFICER, 30);
    CPerson* b = w.AddPerson(city, PERSON_JOB_OFFICER, 30);
    // A unit type of -1 means no division, so he must be passed over without taking gold from the
    // pool.
    a->StoreUnitType(-1);
    a->StoreSoldierCount(0);
    b->StoreUnitType(0); // upkeep 4 for Rome
    b->StoreSoldierCount(0);
    CPersonList list;
    list.AddTail(a);
    list.AddTail(b);
    const int32_t nLeft = CCastle::FillDivisionsFromPoolFully(list, 400, CIV_ROME);
    EXPECT_EQ(a->GetSoldierCount(), 0);
    // 400 gold at 4 each would pay for 100 men, but the division is full at 80.
    EXPECT_EQ(b->GetSoldierCount(), 80);
    // The return value is the unspent gold: 400 - 320 = 80.
    EXPECT_EQ(nLeft, 400 - 80 * 4);
}

TEST(CastleRecruit, ReserveTestWithFactorZeroStillChecksMinimums)
{
    CCastle city;
    const int32_t nWord = 0xF | 0x80000; // factor 0, heavy infantry at least 10
    city.GetResources().m_nHeavyInfantryCount = 9;
    EXPECT_FALSE(city.HasReservesFor(nWord, 0.0, 0));
    city.GetResources().m_nHeavyInfantryCount = 10;
    EXPECT_TRUE(city.HasReservesFor(nWord, 0.0, 0));
    // The added bit demands a minimum of another kind of troops, which a city with only ten heavy
    // infantry cannot meet.
    EXPECT_FALSE(city.HasReservesFor(nWord | 0x1000000, 0.0, 0));
    EXPECT_FALSE(city.HasReservesFor(0x5, 0.0, 0)); // factor 1 needs 1040
}

// The garrison grows with the population, from 25 at 29999 people to 300 at 200000. With the
// argument 1 the same large city needs none.
TEST(CastleRecruit, GarrisonBySize)
{
    CCastle city;
    city.GetResources().m_nPopulation = 29999;
    EXPECT_EQ(city.GetRequiredGarrison(0), 25);
    city.GetResources().m_nPopulation = 200000;
    EXPECT_EQ(city.GetRequiredGarrison(0), 300);
    EXPECT_EQ(city.GetRequiredGarrison(1), 0);
}

// The factor falls as temperament rises and is rounded to a whole number. Temperament 0 lands at
// the high end, 1.75, and does not count as a missing value.
TEST(CastleRecruit, RulerTemperamentZeroTakesUpperClamp)
{
    World w;
    CNation* n = w.AddNation(1);
    CCastle* city = w.AddCity(1, n, true);
    CPerson* ruler = w.AddRuler(n, city, 40);
    ruler->m_nTemperament = 0;
    EXPECT_EQ(city->GetRulerTemperamentFactor(), 2); // round(1.75)
    ruler->m_nTemperament = 75;
    EXPECT_EQ(city->GetRulerTemperamentFactor(), 1);
    ruler->m_nTemperament = 300;
    EXPECT_EQ(city->GetRulerTemperamentFactor(), 0); // round(0.25)
}

TEST(CastleRecruit, MilitiaFillsLightInfantryWithBarracks)
{
    World w;
    CCastle* city = w.AddCity(1, nullptr, false);
    city->SetStoredCivilization(CIV_ROME);
    city->GetResources().m_nPopulation = 20000;
    // This first call shows that the barracks are the condition, since nothing else changes before
    // the second call.
    city->TopUpMilitia();
    EXPECT_EQ(city->GetResources().m_nLightInfantryCount, 0); // no barracks
    city->m_aBuildings[CCastle::SLOT_BARRACKS].m_nLevel = 100;
    city->TopUpMilitia();
    const double P4 = city->GetPhilosophyFactor(ASPECT_RECRUITMENT);
    // The target and the cap grow with the same factor. At 1.0 they are 750 and 100, so a single
    // call gives 100 and not the full 750.
    const int32_t nTarget = static_cast<int32_t>(P4 * 750);
    const int32_t nCap = static_cast<int32_t>(P4 * 100);
    EXPECT_EQ(city->GetResources().m_nLightInfantryCount, std::min(nTarget, nCap));
}

// One row of the supply table: the army orders and the supplies needed to raise an army. The name
// labels the test.
struct SSupplyCase
{
    const char* name;
    int32_t nOrders;
    int32_t nExpected;
};

class CastleSupplyNeed : public ::testing::TestWithParam<SSupplyCase>
{
};

// The bare city has no armies, so only the base amount remains and the orders alone can change it.
TEST_P(CastleSupplyNeed, WithoutArmiesTheBaseByOrders)
{
    CCastle city;
    city.m_nArmyOrders = GetParam().nOrders;
    EXPECT_EQ(city.GetSupplyNeedForRaising(), GetParam().nExpected);
}

// Of these orders only 0x400 lowers the base from 250 to 0. The other bits leave it as it is
// without orders.
INSTANTIATE_TEST_SUITE_P(Cases, CastleSupplyNeed,
                         ::testing::Values(SSupplyCase{"NoOrders", 0, 250}, SSupplyCase{"Bit80", 0x80, 250},
                                           SSupplyCase{"Bit4", 0x4, 250}, SSupplyCase{"Bit1", 0x1, 250},
                                           SSupplyCase{"Bit400WithoutArmies", 0x400, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each condition is added or withdrawn on the same city, so the order of the steps matters: later
// checks build on the values set before.
TEST(CastleRecruit, RaisingNeedsBarracksSuppliesAndReserves)
{
    CCastle city;
    CCastleResource& r = city.GetResources();
    r.m_nPopulation = 10000;
    r.m_nSupplies = 1000;
    r.m_nHeavyInfantryCount = 600;
    r.m_nLightInfantryCount = 600;
    EXPECT_FALSE(city.CanRaiseArmy(false, false)); // no barracks
    city.m_aBuildings[CCastle::SLOT_BARRACKS].m_nLevel = 100;
    EXPECT_TRUE(city.CanRaiseArmy(false, false));
    // One below the base need of 250 is enough to refuse the army.
    r.m_nSupplies = 249;
    EXPECT_FALSE(city.CanRaiseArmy(false, false));
    EXPECT_FALSE(city.CanRaiseFleet());
    city.m_aBuildings[CCastle::SLOT_SHIPYARD].m_nLevel = 100;
    r.m_nShipCount = 13;
    // Supplies are still at 249 here, so the limit that stops the army does not stop the fleet.
    EXPECT_TRUE(city.CanRaiseFleet());
}

TEST(CastleRecruit, MongolianMilitiaRidesAndWalks)
{
    World w;
    CCastle* city = w.AddCity(1, nullptr, false);
    city->SetStoredCivilization(CIV_MONGOLIA);
    city->GetResources().m_nPopulation = 20000;
    // A stable still under construction already lets the militia ride.
    city->m_aBuildings[CCastle::SLOT_STABLE].m_bUnderConstruction = 1;
    city->TopUpMilitia();
    const double P4 = city->GetPhilosophyFactor(ASPECT_RECRUITMENT);
    // The cavalry cap is a quarter of the infantry's in the Roman test: 25 against 100 at a factor
    // of 1.0.
    const int32_t nCap = static_cast<int32_t>(P4 * 25);
    EXPECT_EQ(city->GetResources().m_nCavalryCount, nCap);
    EXPECT_EQ(city->GetResources().m_nLightInfantryCount, 0); // no barracks
    // Militia riders cost five people each, just as bought cavalry does.
    EXPECT_EQ(city->GetPopulation(), 20000 - 5 * nCap);
}

TEST(CastleEconomy, ScoresAndCulturePerHead)
{
    CCastle city;
    city.GetResources().m_nPopulation = 1000;
    city.m_nCulturePoints = 500;
    EXPECT_DOUBLE_EQ(city.GetCulturePerHead(), 0.5);
    // The income per head is held between 0.001 and 0.14 before scaling, so even a city without
    // income scores a little and the highest score is about 1.007.
    EXPECT_DOUBLE_EQ(city.GetEconomyScore(), std::min(std::max(city.GetResources().m_dIncomePerHead, 0.001), 0.14) *
                                                   7.194244604316546);
    // The scale is 1 / 99999. Strength 0 counts as 1, so the score never becomes exactly zero.
    EXPECT_DOUBLE_EQ(city.GetStrengthScore(), 1 * 1.000010000100001e-05); // no reserves: strength 0 -> 1
}
