// The player's control of a city as model actions, without a screen: the control word of each choice
// and the armies it makes automatic (for the capital the nation's, then those based at the city); the
// build order (the price taken when the order comes, compared with the city's gold and paid; a refused
// order changes no byte of the campaign); the city hall's budgets and rates (clamped) and the snapshot
// that its Cancel puts back. Each also between turns of a generated campaign whose kept look-ups are
// checked against the literal ones.
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleReadings.h"
#include "campaign/CastleResource.h"
#include "campaign/CityControl.h"
#include "campaign/WorldArmy.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "support/CampaignCheckMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Checks what a control choice, a build order and a city hall edit write into a city, and that a
// refused one leaves it alone. Refusals and the restored snapshot are judged by the campaign's
// bytes, taken before and after. Cases that play turns get their runner from PlayableInCheckMode,
// apply the action between turns and read the count of look-up mismatches afterwards. Clamping of
// budgets and rates needs no nation, so it runs on the bare SCityHallCity.
TEST(CityControl, EachChoiceGivesItsControlWordAndKeepsTheOtherBits)
{
    constexpr int32_t OTHER = 0x300; // bits outside the control and focus bits
    constexpr int32_t AUTO = CCastle::CONTROL_NOT_PLAYER;
    const struct
    {
        int32_t choice;
        int32_t word;
    } cases[] = {
        {CITY_CONTROL_DIRECT, OTHER},
        {CITY_CONTROL_AUTO_BALANCED, OTHER | AUTO},
        {CITY_CONTROL_AUTO_MILITARY, OTHER | AUTO | CCastle::CONTROL_MILITARY},
        {CITY_CONTROL_AUTO_ECONOMY, OTHER | AUTO | CCastle::CONTROL_ECONOMIC},
        {CITY_CONTROL_AUTO_CULTURE, OTHER | AUTO | CCastle::CONTROL_CULTURE},
        {CITY_CONTROL_SELF, OTHER | CCastle::CONTROL_SELF},
    };
    // The starting word has the self, military and automatic bits all set, so a choice must clear
    // old bits and not just add its own. Direct control, for example, has to leave 0x300.
    const int32_t before = OTHER | CCastle::CONTROL_SELF | CCastle::CONTROL_MILITARY | AUTO;
    for (const auto& c : cases)
        EXPECT_EQ(CAMPAIGN_ControlWordFor(before, c.choice), c.word) << c.choice;
    // A choice that does not exist returns the word unchanged. 0 is one of these, so an unset
    // choice is not taken for direct control.
    for (int32_t outside : {0, 7, -1})
        EXPECT_EQ(CAMPAIGN_ControlWordFor(before, outside), before) << outside;
}

// The generated campaign of twelve cities in check mode, ready for turns of three months in observer
// mode.
bool PlayableInCheckMode(CCampaignRunner& runner)
{
    if (!testdata::GenerateInCheckMode(runner, 12))
        return false;
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    return true;
}

// The first nation of the generated campaign with a capital, given two world armies based at it.
CNation* NationWithArmies(CCampaignData& campaign)
{
    // Entries of the nation list may be empty, and a nation may be without a capital; both are
    // passed over.
    for (CNation* nation : campaign.GetNations())
        if (nation && nation->GetCapital())
        {
            for (int i = 0; i < 2; ++i)
            {
                CWorldArmy* army = campaign.NewWorldArmy();
                // The campaign can run out of army ids. Returning null then makes the caller stop
                // at its check instead of going on with one army.
                if (!army)
                    return nullptr;
                // An army made this way is put together by hand: home city, position, path map and
                // the entry in the nation's list. The test finds its armies through that last
                // entry.
                army->SetHomeCity(nation->GetCapital());
                army->SetPosition(nation->GetCapital()->GetPosition());
                army->m_pPathMap = &campaign.GetLandPathMap();
                nation->GetWorldArmies().Add(army, army->m_nId);
            }
            return nation;
        }
    return nullptr;
}

// The choices go automatic, direct, automatic, so the armies' flag has to change with each step
// and cannot pass by keeping its old value.
TEST(CityControl, TheCapitalsChoiceMovesEveryArmyOfTheNationInCheckModeAndTheTurnsStayConsistent)
{
    CCampaignRunner runner;
    ASSERT_TRUE(PlayableInCheckMode(runner));
    CCampaignData& campaign = *runner.GetCampaign();
    CNation* nation = NationWithArmies(campaign);
    ASSERT_NE(nation, nullptr);
    CCastle& capital = *nation->GetCapital();
    // Takes all armies of the nation, the two added ones and any it already had, because a choice
    // for the capital is meant to reach them all.
    std::vector<CWorldArmy*> armies;
    for (const auto& e : nation->GetWorldArmies())
        armies.push_back(e.pObject);

    std::string error;
    const int choices[] = {CITY_CONTROL_AUTO_MILITARY, CITY_CONTROL_DIRECT, CITY_CONTROL_AUTO_CULTURE};
    for (int choice : choices)
    {
        {
            // The action draws (a newly automatic army decides at once) from the campaign's streams.
            CRandomScope scope(runner.GetRandomStreams());
            ASSERT_TRUE(CAMPAIGN_SetCityControl(capital, choice));
        }
        for (CWorldArmy* army : armies)
            EXPECT_EQ(army->m_bAutomatic, choice == CITY_CONTROL_DIRECT ? 0 : 1) << choice;
        EXPECT_TRUE(capital.IsDirectControl()); // a policy leaves the city to the player's nation
        // The control bit and IsDirectControl are separate questions: under a policy the bit is
        // set while IsDirectControl stays true, so one cannot be replaced by the negation of the
        // other.
        EXPECT_EQ((capital.m_nControlFlags & CCastle::CONTROL_NOT_PLAYER) != 0, choice != CITY_CONTROL_DIRECT);
    }
    // The turns after it (the armies without generals may leave the campaign: not looked at again).
    for (int turn = 0; turn < 2; ++turn)
    {
        SCampaignTurnReport report;
        ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    }
    EXPECT_EQ(campaign.GetCaches().GetMismatches(), 0) << campaign.GetCaches().GetFirstMismatch();

    // Self control of another city: its word only (no army is based there unless the map put one).
    for (CCastle* city : campaign.GetCastles())
        if (city && city != &capital && city->GetOwnerNation() == nation)
        {
            {
                // The braces end this scope before the turn is run, so the streams are lent to the
                // action alone.
                CRandomScope scope(runner.GetRandomStreams());
                ASSERT_TRUE(CAMPAIGN_SetCityControl(*city, CITY_CONTROL_SELF));
            }
            EXPECT_TRUE(city->IsSelfControl());
            SCampaignTurnReport report;
            ASSERT_TRUE(runner.RunTurn(report, error)) << error;
            EXPECT_EQ(campaign.GetCaches().GetMismatches(), 0) << campaign.GetCaches().GetFirstMismatch();
            // One city is enough. Leaving here also avoids walking on through the list of cities
            // after a turn has been played on it.
            break;
        }
    // 0 is not one of the choices, and the action reports that with false.
    EXPECT_FALSE(CAMPAIGN_SetCityControl(capital, 0));
}

// ---- the build order

// The first city of the campaign whose slot is free to build.
CCastle* CityToBuildIn(CCampaignData& campaign, int nSlot)
{
    for (CCastle* city : campaign.GetCastles())
        if (city && !static_cast<const CCastle*>(city)->m_aBuildings[nSlot].IsUnderConstruction())
            return city;
    return nullptr;
}

// The treasury is set relative to the price. At the price itself the building starts and 0 gold is
// left, at 25 more 25 are left, and at 1 less the order is refused.
TEST(CityBuild, GoldEqualToThePriceBuildsAndOneLessChangesNothing)
{
    const struct
    {
        int32_t goldOverPrice;
        int32_t result;
    } cases[] = {{0, CITY_BUILD_STARTED}, {-1, CITY_BUILD_NOT_ENOUGH_GOLD}, {25, CITY_BUILD_STARTED}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.goldOverPrice);
        // Each row needs its own campaign, since a started building would keep the slot occupied
        // for the next row.
        CCampaignRunner runner;
        ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 12));
        CCampaignData& campaign = *runner.GetCampaign();
        CCastle* city = CityToBuildIn(campaign, CCastle::SLOT_MARKET);
        ASSERT_NE(city, nullptr);
        // The price is asked from the city instead of being written as a number, so the rows hold
        // for whatever city the generator makes.
        const int32_t price = static_cast<const CCastle*>(city)->GetBuildingCost(CCastle::SLOT_MARKET);
        // With a price of 0 the row of one gold less would start from a negative treasury and no
        // longer test the comparison.
        ASSERT_GT(price, 0);
        city->GetResources().m_nTreasury = price + c.goldOverPrice;
        std::vector<uint8_t> before, after;
        // Taken after the treasury was set, so that any difference found later comes from the
        // build order.
        ASSERT_TRUE(runner.GetBytes(before));

        const CDate today = campaign.GetDate();
        EXPECT_EQ(CAMPAIGN_BuildCityBuilding(*city, CCastle::SLOT_MARKET, today), c.result);
        const CCastle& built = *city;
        if (c.result == CITY_BUILD_STARTED)
        {
            EXPECT_EQ(built.GetResources().m_nTreasury, c.goldOverPrice);
            EXPECT_TRUE(built.m_aBuildings[CCastle::SLOT_MARKET].IsUnderConstruction());
            EXPECT_EQ(built.m_aBuildings[CCastle::SLOT_MARKET].m_ConstructionStart, today);
            // The order only starts the work: the level stays 0 while the building is under
            // construction.
            EXPECT_EQ(built.m_aBuildings[CCastle::SLOT_MARKET].m_nLevel, 0);
            // A second order while it is being built changes nothing.
            EXPECT_EQ(CAMPAIGN_BuildCityBuilding(*city, CCastle::SLOT_MARKET, today), CITY_BUILD_ALREADY_UNDER_WAY);
            // In the first row the treasury is already 0 here, yet the answer above was that work
            // is under way and not that gold is short. The slot is therefore checked before the
            // gold, and nothing is paid twice.
            EXPECT_EQ(built.GetResources().m_nTreasury, c.goldOverPrice);
        }
        else
        {
            ASSERT_TRUE(runner.GetBytes(after));
            EXPECT_EQ(after, before);
        }
    }
}

// The price follows the construction months, so changing them between asking and ordering plays
// the part of a price that moves while the question is on screen. It is tried once falling and
// once rising.
TEST(CityBuild, APriceThatChangedSinceTheQuestionIsComparedAndPaidAtItsNewValue)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 12));
    CCastle* city = CityToBuildIn(*runner.GetCampaign(), CCastle::SLOT_LIBRARY);
    ASSERT_NE(city, nullptr);
    CCastleBuilding& library = city->m_aBuildings[CCastle::SLOT_LIBRARY];
    library.m_nConstructionMonths = 3;
    const int32_t asked = static_cast<const CCastle*>(city)->GetBuildingCost(CCastle::SLOT_LIBRARY); // shown
    library.m_nConstructionMonths = 2; // the price falls while the question is open
    const int32_t now = static_cast<const CCastle*>(city)->GetBuildingCost(CCastle::SLOT_LIBRARY);
    // Without a real fall in price the gold set below would cover both prices, and the case would
    // prove nothing.
    ASSERT_LT(now, asked);
    city->GetResources().m_nTreasury = now; // enough for the new price, not for the one asked
    EXPECT_EQ(CAMPAIGN_BuildCityBuilding(*city, CCastle::SLOT_LIBRARY, runner.GetCampaign()->GetDate()),
              CITY_BUILD_STARTED);
    EXPECT_EQ(static_cast<const CCastle*>(city)->GetResources().m_nTreasury, 0);

    library.m_nConstructionMonths = 4; // and rises: the new price is refused
    // A second city is needed because the first one's library is now under construction and would
    // be refused for that reason instead of the price.
    CCastle* other = nullptr;
    for (CCastle* c : runner.GetCampaign()->GetCastles())
        if (c && c != city && !static_cast<const CCastle*>(c)->m_aBuildings[CCastle::SLOT_LIBRARY].IsUnderConstruction())
            other = c;
    ASSERT_NE(other, nullptr);
    other->m_aBuildings[CCastle::SLOT_LIBRARY].m_nConstructionMonths = 4;
    // This is the first city's price at 3 months, and it has to be too little for this city at 4
    // months. The treasury must come out of the refusal unchanged.
    other->GetResources().m_nTreasury = asked; // the price asked at 3 months
    EXPECT_EQ(CAMPAIGN_BuildCityBuilding(*other, CCastle::SLOT_LIBRARY, runner.GetCampaign()->GetDate()),
              CITY_BUILD_NOT_ENOUGH_GOLD);
    EXPECT_EQ(static_cast<const CCastle*>(other)->GetResources().m_nTreasury, asked);
    // The slot count is one past the last slot, the nearest index that does not exist.
    EXPECT_EQ(CAMPAIGN_BuildCityBuilding(*other, CCastle::BUILDING_SLOT_COUNT, runner.GetCampaign()->GetDate()),
              CITY_BUILD_NO_SUCH_SLOT);
}

// Starts one building before each of three turns, so the look-ups have to follow new construction
// through the turns after it.
TEST(CityBuild, BuildingsStartedBetweenTurnsKeepTheKeptLookUpsTrue)
{
    CCampaignRunner runner;
    ASSERT_TRUE(PlayableInCheckMode(runner));
    CCampaignData& campaign = *runner.GetCampaign();
    std::string error;
    for (int slot : {CCastle::SLOT_BARRACKS, CCastle::SLOT_MARKET, CCastle::SLOT_ARENA})
    {
        // Looked up again for each slot, because the city used before may already be building in
        // this one.
        CCastle* city = CityToBuildIn(campaign, slot);
        ASSERT_NE(city, nullptr);
        // Adding the full price makes the order affordable whatever the city owned, provided its
        // treasury was not negative.
        city->GetResources().m_nTreasury += static_cast<const CCastle*>(city)->GetBuildingCost(slot);
        EXPECT_EQ(CAMPAIGN_BuildCityBuilding(*city, slot, campaign.GetDate()), CITY_BUILD_STARTED);
        SCampaignTurnReport report;
        ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    }
    EXPECT_EQ(campaign.GetCaches().GetMismatches(), 0) << campaign.GetCaches().GetFirstMismatch();
}
// ---- the city hall's live edits

// A city of its own (no campaign): limits set, nothing else.
struct SCityHallCity
{
    SCityHallCity()
    {
        // Giving each slot its own limit makes a mixed-up slot visible: the market's limit is 101,
        // which a test below expects.
        for (int slot = 0; slot < CCastle::BUILDING_SLOT_COUNT; ++slot)
            city.m_aBuildings[slot].m_nRequirement = 100 + slot;
    }
    CCastle city;
};

// The amount asked is clamped to 0 up to the limit, and the share is the budget divided by the
// limit: 50 of 200 gives 0.25, and 999 is cut to 200 and gives 1. With a limit of 0 or -3 both are
// 0 and no division takes place.
TEST(CityBudgets, ABudgetIsClampedToItsLimitAndItsShareIsNeverADivisionByZero)
{
    const struct
    {
        int32_t limit, asked, budget;
        double share;
    } cases[] = {
        {200, 0, 0, 0.0},   {200, 200, 200, 1.0}, {200, 50, 50, 0.25}, {200, 999, 200, 1.0},
        {200, -5, 0, 0.0},  {0, 40, 0, 0.0},      {-3, 40, 0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.limit << " " << c.asked);
        SCityHallCity h;
        h.city.m_aBuildings[CCastle::SLOT_LIBRARY].m_nRequirement = c.limit;
        EXPECT_EQ(CAMPAIGN_SetBuildingBudget(h.city, CCastle::SLOT_LIBRARY, c.asked), c.budget);
        EXPECT_EQ(h.city.m_aBuildings[CCastle::SLOT_LIBRARY].m_nBudget, c.budget);
        EXPECT_EQ(h.city.m_adBudgetShares[CCastle::SLOT_LIBRARY], c.share);
        EXPECT_EQ(h.city.m_aBuildings[CCastle::SLOT_LIBRARY].m_nPreviousBudget, 0); // only the market's follows
    }
    SCityHallCity h;
    EXPECT_EQ(CAMPAIGN_SetBuildingBudget(h.city, CCastle::SLOT_MARKET, 60), 60);
    // For the market the previous budget is written together with the new one, which the loop
    // above showed not to happen for the library.
    EXPECT_EQ(h.city.m_aBuildings[CCastle::SLOT_MARKET].m_nPreviousBudget, 60);
    CAMPAIGN_FillMarketCapacity(h.city);
    // Filling the capacity copies the market's limit, 101 from the constructor, into its previous
    // requirement.
    EXPECT_EQ(h.city.m_aBuildings[CCastle::SLOT_MARKET].m_nPreviousRequirement, 101);
    // A slot that does not exist gives -1. That cannot be mistaken for a budget, since those are
    // clamped to 0 or more.
    EXPECT_EQ(CAMPAIGN_SetBuildingBudget(h.city, 7, 1), -1);
    EXPECT_EQ(CAMPAIGN_SetBuildingBudget(h.city, -1, 1), -1);
}

// City tax and payroll are set on a bare city. The national rate needs a nation and is accepted
// from its capital alone, so that half uses a generated campaign.
TEST(CityBudgets, RatesAreClampedAndTheNationalRateIsTheCapitalsOnly)
{
    SCityHallCity h;
    for (double asked : {-0.5, 0.0, 0.37, 1.0, 4.0})
    {
        CAMPAIGN_SetCityTaxRate(h.city, asked);
        CAMPAIGN_SetPayrollFactor(h.city, asked);
        // The clamp is written out here on its own: -0.5 becomes 0, 4 becomes 1 and 0.37 is kept
        // as it is.
        const double expected = asked < 0.0 ? 0.0 : asked > 1.0 ? 1.0 : asked;
        EXPECT_EQ(h.city.m_dTaxRate, expected);
        EXPECT_EQ(h.city.m_dPayrollFactor, expected);
    }
    EXPECT_FALSE(CAMPAIGN_SetNationalTaxRate(h.city, 0.3)); // no nation, no capital

    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 12));
    CCampaignData& campaign = *runner.GetCampaign();
    CNation* nation = nullptr;
    for (CNation* n : campaign.GetNations())
        if (n && n->GetCapital() && n->GetOwnCities().GetCount() > 1)
            nation = n;
    ASSERT_NE(nation, nullptr);
    EXPECT_TRUE(CAMPAIGN_SetNationalTaxRate(*nation->GetCapital(), 0.45));
    EXPECT_EQ(nation->m_dNationalTaxRate, 0.45);
    for (const auto& e : nation->GetOwnCities())
        if (e.pObject != nation->GetCapital())
        {
            EXPECT_FALSE(CAMPAIGN_SetNationalTaxRate(*e.pObject, 0.1));
            break;
        }
    // The rate is still the 0.45 set through the capital, so the refused 0.1 was not written.
    EXPECT_EQ(nation->m_dNationalTaxRate, 0.45);
}

// The balance is compared with the two figures shown to the player: with 100 gold, expenses of 30
// and income of 50 it would be 120.
TEST(CityBudgets, TheProjectedBalanceIsGoldLessExpensesPlusIncome)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 12));
    CCastle* city = nullptr;
    // Picks a city that is not a capital; the loop has no stop, so the last one found is used.
    for (CCastle* c : runner.GetCampaign()->GetCastles())
        if (c && !c->IsCapital())
            city = c;
    ASSERT_NE(city, nullptr);
    city->GetResources().m_nTreasury = 100;
    const CCastle& reading = *city;
    // The expenses are widened to 64 bits first, so the whole sum is calculated in 64 bits and
    // cannot overflow 32.
    EXPECT_EQ(CASTLE_GetProjectedBalance(reading),
              100 - int64_t{CASTLE_GetShownExpenses(reading)} + CASTLE_GetShownIncome(reading));
}

// Edits all the city hall can change on a capital, restores the snapshot and compares twice: field
// by field, and by the campaign's bytes.
TEST(CityBudgets, TheSnapshotPutsBackEveryFieldAndTheCampaignsBytes)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 12));
    CCampaignData& campaign = *runner.GetCampaign();
    CNation* nation = nullptr;
    for (CNation* n : campaign.GetNations())
        if (n && n->GetCapital())
            nation = n;
    ASSERT_NE(nation, nullptr);
    CCastle& capital = *nation->GetCapital();
    std::vector<uint8_t> before, after;
    ASSERT_TRUE(runner.GetBytes(before));
    // The snapshot is taken right after the bytes and before the first edit, so both describe the
    // same state.
    const SCityBudgetSnapshot snapshot = SCityBudgetSnapshot::Take(capital);
    EXPECT_TRUE(snapshot.bCapital);

    // The new rate is picked from the far side of 0.5, so it differs from the old one whatever
    // that was. An edit that changed nothing would not test the restoring.
    CAMPAIGN_SetCityTaxRate(capital, capital.m_dTaxRate < 0.5 ? 0.9 : 0.1);
    CAMPAIGN_SetPayrollFactor(capital, 0.123);
    ASSERT_TRUE(CAMPAIGN_SetNationalTaxRate(capital, 0.77));
    CAMPAIGN_FillMarketCapacity(capital);
    for (int slot = 0; slot < CCastle::BUILDING_SLOT_COUNT; ++slot)
        if (slot != CCastle::SLOT_RESERVED)
        {
            const CCastleBuilding& b = capital.m_aBuildings[slot];
            // For the same reason a budget at its limit goes to 0 and any other goes to the limit.
            // With a limit above 0 that is a real change.
            CAMPAIGN_SetBuildingBudget(capital, slot, b.m_nBudget == b.m_nRequirement ? 0 : b.m_nRequirement);
        }
    // The loop above leaves out the reserved slot, but the snapshot holds a share for it too, so
    // its share is changed directly.
    capital.m_adBudgetShares[CCastle::SLOT_RESERVED] = 0.5;

    snapshot.Restore(capital);
    // A second snapshot names the field that was not put back. The byte comparison at the end
    // covers what the snapshot does not hold, such as a side effect of the edits.
    const SCityBudgetSnapshot again = SCityBudgetSnapshot::Take(capital);
    EXPECT_EQ(again.dTaxRate, snapshot.dTaxRate);
    EXPECT_EQ(again.dNationalTaxRate, snapshot.dNationalTaxRate);
    EXPECT_EQ(again.nMarketCapacity, snapshot.nMarketCapacity);
    EXPECT_EQ(again.nMarketCurrent, snapshot.nMarketCurrent);
    for (int slot = 0; slot < CCastle::BUILDING_SLOT_COUNT; ++slot)
    {
        EXPECT_EQ(again.anBudgets[slot], snapshot.anBudgets[slot]) << slot;
        EXPECT_EQ(again.adShares[slot], snapshot.adShares[slot]) << slot;
    }
    EXPECT_EQ(again.dPayrollFactor, snapshot.dPayrollFactor);
    ASSERT_TRUE(runner.GetBytes(after));
    EXPECT_EQ(after, before);
}

// Plays three turns with city tax rates of about 0.1, 0.4 and 0.7 and payroll factors that make up
// the rest to 1, so the edits differ from turn to turn.
TEST(CityBudgets, EditsBetweenTurnsKeepTheKeptLookUpsTrue)
{
    CCampaignRunner runner;
    ASSERT_TRUE(PlayableInCheckMode(runner));
    CCampaignData& campaign = *runner.GetCampaign();
    std::string error;
    double rate = 0.1;
    for (int turn = 0; turn < 3; ++turn, rate += 0.3)
    {
        for (CCastle* city : campaign.GetCastles())
        {
            if (!city)
                continue;
            CAMPAIGN_SetCityTaxRate(*city, rate);
            CAMPAIGN_SetPayrollFactor(*city, 1.0 - rate);
            // Called for all cities, although those that are not capitals refuse it. That is
            // expected here, so the result is not checked.
            CAMPAIGN_SetNationalTaxRate(*city, rate / 2);
            // Half the limit in whole numbers, so 101 would give 50. It stays within the limit and
            // is not clamped.
            CAMPAIGN_SetBuildingBudget(*city, CCastle::SLOT_MARKET, city->m_aBuildings[CCastle::SLOT_MARKET].m_nRequirement / 2);
            CAMPAIGN_FillMarketCapacity(*city);
        }
        SCampaignTurnReport report;
        ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    }
    // Read once after the last turn, so it covers the edits made before all three.
    EXPECT_EQ(campaign.GetCaches().GetMismatches(), 0) << campaign.GetCaches().GetFirstMismatch();
}
} // namespace
