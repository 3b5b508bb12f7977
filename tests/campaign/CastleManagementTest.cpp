// Computer-run city management: tax rate by the governor's style and one new building a turn.
#include "support/CampaignRulesFixture.h"

#include <gtest/gtest.h>

namespace
{

// A computer nation's city (the player runs nation 9) with a governor, who is its best candidate.
struct ManagedWorld : rules::World
{
    CNation* nation = nullptr;
    CCastle* city = nullptr;
    CPerson* governor = nullptr;

    ManagedWorld()
    {
        // Any id other than that of the nation added below makes the city computer-run.
        c->SetPlayerNationId(9);
        nation = AddNation(1);
        city = AddCity(1, nation, true);
        city->GetResources().m_nPopulation = 50000;
        governor = AddPerson(city, PERSON_JOB_GOVERNOR, 40);
        city->SetGovernor(governor);
        // High enough for the tax formulas of the control styles. The tests that want the plain
        // adjustment lower it to 20.
        governor->m_nPoliticalSkill = 60;
        // Enters the tax formulas as the 50 in the expected values, for example 50 x 0.004 + 0.35
        // = 0.55 before the national rate is taken off.
        governor->m_nAmbition = 50;
        governor->m_nSusceptibility = 50;
        nation->m_dNationalTaxRate = 0.1;
    }

    // Fills every slot, so that a managed city finds nothing to start and a tax test sees no gold
    // spent on construction.
    void BuildAll()
    {
        for (int s = 0; s < CCastle::BUILDING_SLOT_COUNT; ++s)
        {
            city->m_aBuildings[s].m_nLevel = 100;
        }
    }
    int CountUnderConstruction() const
    {
        int n = 0;
        for (const CCastleBuilding& b : city->m_aBuildings)
        {
            n += b.IsUnderConstruction() ? 1 : 0;
        }
        return n;
    }
};

} // namespace

// Runs one managed turn per row and compares the new rate. Under the economic style the rate
// climbs with happiness: 0.02, 0.05 and 0.13 for the three lowest rows at a 10 % national rate,
// which is not deducted there, then 0.12, 0.225 and 0.375 with it deducted.
TEST(CastleManagement, TaxRateFollowsTheGovernorsStyle)
{
    struct Case
    {
        int32_t nStyle;
        int32_t nHappiness;
        int32_t nNational100; // national tax rate in percent
        double dExpected;
    };
    const Case cases[] = {
        {CCastle::CONTROL_MILITARY, 60, 10, 0.55 - 0.1},   // ambition x 0.004 + 0.35 - national
        {CCastle::CONTROL_ECONOMIC, 5, 99, 0.01},          // 0.02, but at most 1 - national
        {CCastle::CONTROL_ECONOMIC, 5, 10, 0.02},
        {CCastle::CONTROL_ECONOMIC, 15, 10, 0.05},
        {CCastle::CONTROL_ECONOMIC, 25, 10, 50 * 0.001 + 0.08},
        {CCastle::CONTROL_ECONOMIC, 35, 10, 50 * 0.002 + 0.12 - 0.1},
        {CCastle::CONTROL_ECONOMIC, 45, 10, 50 * 0.0025 + 0.2 - 0.1},
        {CCastle::CONTROL_ECONOMIC, 80, 10, 50 * 0.0025 + 0.35 - 0.1},
        {CCastle::CONTROL_CULTURE, 60, 10, 50 * 0.001 + 0.35 - 0.1},
        {0, 60, 10, 50 * 0.002 + 0.35 - 0.1},
    };
    for (const Case& k : cases)
    {
        // A new world for each row, so that neither tax nor happiness carries over from the row
        // before.
        ManagedWorld w;
        w.BuildAll();
        w.city->m_nControlFlags = k.nStyle;
        w.city->m_nHappiness = k.nHappiness;
        w.nation->m_dNationalTaxRate = k.nNational100 * 0.01;
        w.city->ManageComputerCity();
        // A tolerance is needed because the national rate is built as percent x 0.01 and then
        // subtracted, which is not exact in binary.
        EXPECT_NEAR(w.city->m_dTaxRate, k.dExpected, 1e-12) << k.nStyle << " " << k.nHappiness;
    }
}

TEST(CastleManagement, AnUnskilledGovernorUsesTheUsualAdjustment)
{
    // Unhappy and over-taxed: a quarter less. Happy and short of money for the buildings: 5 % more.
    for (bool bUnhappy : {true, false})
    {
        ManagedWorld w;
        w.BuildAll();
        // With this skill the current rate is adjusted instead of being replaced by a style
        // formula, so the starting rate of 0.4 decides the result: 0.4 x 0.75 = 0.3 or 0.4 x 1.05
        // = 0.42.
        w.governor->m_nPoliticalSkill = 20;
        w.city->m_dTaxRate = 0.4;
        w.city->m_dBasicHappiness = bUnhappy ? 0.5 : 1.0;
        w.city->m_nHappiness = bUnhappy ? 20 : 80;
        // Creates the shortage that the happy case needs for its increase. The unhappy case has
        // the same budget and still lowers the rate, so unhappiness comes first.
        w.city->m_aBuildings[CCastle::SLOT_MARKET].m_nBudget = 1000000; // more than any tax
        w.city->ManageComputerCity();
        EXPECT_DOUBLE_EQ(w.city->m_dTaxRate, bUnhappy ? 0.3 : 0.4 * 1.05);
    }
}

TEST(CastleManagement, ANegativeTaxRateBecomesFivePercent)
{
    ManagedWorld w;
    w.BuildAll();
    // Keeps to the adjustment of the existing rate. A style formula would overwrite the -0.2, and
    // the correction would not be seen.
    w.governor->m_nPoliticalSkill = 20;
    w.city->m_dTaxRate = -0.2;
    w.city->m_nHappiness = 80;
    w.city->m_dBasicHappiness = 1.0;
    w.city->ManageComputerCity();
    EXPECT_DOUBLE_EQ(w.city->m_dTaxRate, 0.05);
}

// The comparison is strict: 300 gold does not buy a building that costs 300, while 301 does and
// leaves 1.
TEST(CastleManagement, ABuildingIsStartedOnlyWhenTheTreasuryExceedsItsCost)
{
    // Balanced style: the barracks first, 100 x 3 months = 300.
    for (int32_t nGold : {250, 300, 301})
    {
        ManagedWorld w;
        w.governor->m_nPoliticalSkill = 20;
        w.city->GetResources().m_nTreasury = nGold;
        w.city->GetResources().m_nReservedGold = 1000; // more than the treasury: limited first
        w.city->ManageComputerCity();
        const bool bStarted = nGold > 300;
        EXPECT_EQ(w.city->m_aBuildings[CCastle::SLOT_BARRACKS].IsUnderConstruction(), bStarted) << nGold;
        EXPECT_EQ(w.CountUnderConstruction(), bStarted ? 1 : 0);
        EXPECT_EQ(w.city->GetResources().m_nTreasury, bStarted ? nGold - 300 : nGold);
        // Holds on both paths. The reserve of 1000 is cut to the treasury, and after a start it
        // must also fit the single gold piece that remains.
        EXPECT_LE(w.city->GetResources().m_nReservedGold, w.city->GetResources().m_nTreasury);
        if (bStarted)
        {
            EXPECT_EQ(w.city->m_aBuildings[CCastle::SLOT_BARRACKS].m_ConstructionStart, w.c->GetDate());
        }
    }
}

// Each row lists the slots already built and the one that must come next, so rows of one style
// with growing lists trace its order. The military style, for instance, goes barracks, market,
// stable, library, arena.
TEST(CastleManagement, EachStyleWantsItsBuildingsInItsOwnOrder)
{
    struct Case
    {
        int32_t nStyle;
        std::vector<int> present; // slots built beforehand
        int nExpected;            // the slot started, -1 none
    };
    using C = CCastle;
    const Case cases[] = {
        {C::CONTROL_MILITARY, {}, C::SLOT_BARRACKS},
        {C::CONTROL_MILITARY, {C::SLOT_BARRACKS, C::SLOT_MARKET}, C::SLOT_STABLE},
        {C::CONTROL_MILITARY, {C::SLOT_BARRACKS, C::SLOT_MARKET, C::SLOT_STABLE}, C::SLOT_LIBRARY},
        {C::CONTROL_MILITARY, {C::SLOT_BARRACKS, C::SLOT_MARKET, C::SLOT_STABLE, C::SLOT_LIBRARY}, C::SLOT_ARENA},
        {C::CONTROL_ECONOMIC, {}, C::SLOT_MARKET},
        {C::CONTROL_ECONOMIC, {C::SLOT_MARKET, C::SLOT_LIBRARY, C::SLOT_ARENA}, C::SLOT_BARRACKS},
        {C::CONTROL_ECONOMIC, {C::SLOT_MARKET, C::SLOT_LIBRARY, C::SLOT_ARENA, C::SLOT_BARRACKS}, C::SLOT_STABLE},
        {C::CONTROL_CULTURE, {}, C::SLOT_ARENA},
        {C::CONTROL_CULTURE, {C::SLOT_ARENA}, C::SLOT_LIBRARY},
        {C::CONTROL_CULTURE, {C::SLOT_ARENA, C::SLOT_LIBRARY, C::SLOT_MARKET, C::SLOT_BARRACKS}, C::SLOT_STABLE},
        {0, {C::SLOT_BARRACKS}, C::SLOT_MARKET},
        {0, {C::SLOT_BARRACKS, C::SLOT_MARKET}, C::SLOT_ARENA},
        {0, {C::SLOT_BARRACKS, C::SLOT_MARKET, C::SLOT_ARENA}, C::SLOT_LIBRARY},
        {0, {C::SLOT_BARRACKS, C::SLOT_MARKET, C::SLOT_ARENA, C::SLOT_LIBRARY}, C::SLOT_STABLE},
        // Every wanted building there (the shipyard and slot 5 are never started): nothing.
        {0, {C::SLOT_BARRACKS, C::SLOT_MARKET, C::SLOT_ARENA, C::SLOT_LIBRARY, C::SLOT_STABLE}, -1},
    };
    for (const Case& k : cases)
    {
        ManagedWorld w;
        w.city->m_nControlFlags = k.nStyle;
        // Far above the cost of a building, so only the style's order decides what is started.
        w.city->GetResources().m_nTreasury = 100000;
        for (int s : k.present)
        {
            w.city->m_aBuildings[s].m_nLevel = 100;
        }
        w.city->ManageComputerCity();
        // Checks the number as well as the slot, since a turn may start one building at most even
        // when the gold would pay for several.
        EXPECT_EQ(w.CountUnderConstruction(), k.nExpected < 0 ? 0 : 1) << k.nStyle << " " << k.present.size();
        if (k.nExpected >= 0)
        {
            EXPECT_TRUE(w.city->m_aBuildings[k.nExpected].IsUnderConstruction()) << k.nStyle << " " << k.present.size();
        }
    }
    // A building under construction counts as there: the military city moves on to the stable.
    ManagedWorld w;
    w.city->m_nControlFlags = C::CONTROL_MILITARY;
    w.city->GetResources().m_nTreasury = 100000;
    w.city->m_aBuildings[C::SLOT_BARRACKS].m_nLevel = 100;
    // The market is begun directly and not by a managed turn. The count would now be 2, so the
    // check below looks at the stable itself.
    w.city->StartBuildingConstruction(C::SLOT_MARKET, w.c->GetDate(), 0);
    w.city->ManageComputerCity();
    EXPECT_TRUE(w.city->m_aBuildings[C::SLOT_STABLE].IsUnderConstruction());
}

TEST(CastleManagement, APlayerRunCityKeepsItsTaxAndBuildings)
{
    ManagedWorld w;
    // Makes the city's own nation the player's, which turns the fixture's computer city into a
    // player-run one.
    w.c->SetPlayerNationId(1);
    w.city->m_nControlFlags = CCastle::CONTROL_MILITARY; // style bits alone do not hand the city over
    w.city->m_dTaxRate = 0.9;
    // The two order fields get different values to show whether management ran: it copies the army
    // orders into the raised ones, so 2 must stay 2 here and become 77 once the governor is in
    // charge.
    w.city->m_nArmyOrders = 77;
    w.city->m_nRaisedArmyOrders = 2;
    // Enough gold for a building, so an unchanged treasury shows that none was bought and not that
    // none could be paid for.
    w.city->GetResources().m_nTreasury = 100000;
    w.city->ManageComputerCity();
    EXPECT_DOUBLE_EQ(w.city->m_dTaxRate, 0.9);
    EXPECT_EQ(w.city->m_nRaisedArmyOrders, 2);
    EXPECT_EQ(w.CountUnderConstruction(), 0);
    EXPECT_EQ(w.city->GetResources().m_nTreasury, 100000);

    // Left to the governor, the same city is managed.
    w.city->m_nControlFlags = CCastle::CONTROL_SELF;
    w.city->ManageComputerCity();
    EXPECT_EQ(w.city->m_nRaisedArmyOrders, 77);
    EXPECT_EQ(w.CountUnderConstruction(), 1);
}

// Only an excess is cut: 90 reserved against a treasury of 40 falls to 40, while a reserve of 10
// is left as it is and not raised to the treasury.
TEST(CastleManagement, ClampReservedGoldAnswersTheTreasury)
{
    ManagedWorld w;
    w.city->GetResources().m_nTreasury = 40;
    w.city->GetResources().m_nReservedGold = 90;
    EXPECT_EQ(w.city->ClampReservedGold(), 40);
    EXPECT_EQ(w.city->GetResources().m_nReservedGold, 40);
    w.city->GetResources().m_nReservedGold = 10;
    w.city->ClampReservedGold();
    EXPECT_EQ(w.city->GetResources().m_nReservedGold, 10);
}
