// The barracks, stable, arena and library as model actions, without a screen: the barracks shares from
// four raw knob heights (all 0 when they sum to 0), the reset of shares that cannot be shown (read
// without writing, as the dialog starts from it), setting them with each share checked; the
// stable's complementary rates; a show's price, its capped happiness and the refusal without the gold
// (a refused show changes no byte of the campaign); the promoted philosophy and the three leading ones.
// Once between turns of a generated campaign whose kept look-ups are checked against the literal ones.
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/CityBuildingActions.h"
#include "support/CampaignCheckMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Runs the building actions on bare cities, row by row from tables of inputs and expected fields,
// and last on all cities of a generated campaign. The barracks shares can be written in three
// ways: from raw heights, which are normalised; by a reset, which replaces unusable shares with
// equal ones; and by a direct set, which refuses bad values as a whole. Rates and happiness are
// clamped instead, while an unknown show or philosophy is refused. The last case plays turns after
// the actions and then reads the count of look-up mismatches.
TEST(BarracksShares, RawHeightsAreDividedByTheirSumAndASumOfZeroGivesZeroShares)
{
    const struct
    {
        int32_t raw[4];
        double shares[4];
    } cases[] = {
        {{40, 30, 20, 10}, {0.4, 0.3, 0.2, 0.1}},
        {{0, 0, 0, 100}, {0.0, 0.0, 0.0, 1.0}}, // three knobs at the bottom: the fourth takes all
        {{0, 0, 0, 0}, {0.0, 0.0, 0.0, 0.0}},   // all at the bottom: nothing, and no division
        {{100, 100, 100, 100}, {0.25, 0.25, 0.25, 0.25}},
        {{-20, 0, 50, 50}, {0.0, 0.0, 0.5, 0.5}}, // a negative height counts as 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.raw[0] << " " << c.raw[1] << " " << c.raw[2] << " " << c.raw[3]);
        CCastle city;
        // For -20, 0, 50, 50 the negative height is set to 0 before summing, so the sum is 100 and
        // the shares are 0, 0, 0.5 and 0.5. Summing first would give 80 and a share of 0.625.
        CAMPAIGN_SetBarracksSharesFromRaw(city, c.raw);
        for (int k = 0; k < 4; ++k)
            EXPECT_DOUBLE_EQ(city.m_adBarracksShares[k], c.shares[k]) << k;
    }
}

// The sum decides, with a small tolerance: 1.0000000000000002 is rounding and is kept, while
// 1.000000002 is reset to four times 0.25. A sum of 0.4 is kept as well, so the shares need not
// fill the whole.
TEST(BarracksShares, SharesSummingToZeroOrBelowOrAboveOneAreResetAndRoundingIsNot)
{
    // Comparisons such as less or greater with this value are false, so a plain range test on the
    // sum would not notice it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double shares[4];
        bool reset;
    } cases[] = {
        {{0.5, 0.5, 0.5, 0.5}, true},
        {{0.0, 0.0, 0.0, 0.0}, true},
        {{-0.1, 0.05, 0.0, 0.0}, true},
        {{nan, 0.1, 0.1, 0.1}, true},
        {{0.2, 0.4, 0.3, 0.1}, false}, // sums to 1.0000000000000002
        {{0.1, 0.1, 0.1, 0.1}, false},
        {{0.4, 0.3, 0.2, 0.1}, false},
        {{0.3, 0.3, 0.3, 0.1 + 2e-9}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.shares[0] << " " << c.shares[1] << " " << c.shares[2] << " " << c.shares[3]);
        CCastle city;
        // Written straight into the field, because CAMPAIGN_SetBarracksShares would refuse some of
        // these rows.
        std::copy(std::begin(c.shares), std::end(c.shares), city.m_adBarracksShares);
        // What the barracks dialog starts from is what the reset writes, and reading it writes nothing.
        const SBarracksShares toEdit = CASTLE_GetBarracksSharesToEdit(city);
        // The bytes are compared, not the numbers: a NaN is not equal to itself, so the row with
        // one would fail although nothing was written.
        EXPECT_EQ(std::memcmp(city.m_adBarracksShares, c.shares, sizeof c.shares), 0);
        EXPECT_EQ(CAMPAIGN_ResetBarracksSharesIfUnusable(city), c.reset);
        // toEdit was read before the reset, so this shows that the dialog's starting values and
        // the reset agree.
        EXPECT_EQ(toEdit, CASTLE_GetBarracksShares(city));
        for (int k = 0; k < 4; ++k)
        {
            if (c.reset)
                EXPECT_EQ(city.m_adBarracksShares[k], 0.25) << k;
            else
                EXPECT_EQ(city.m_adBarracksShares[k], c.shares[k]) << k;
        }
    }
}

TEST(BarracksShares, SettingThemChecksEachShareAndARefusalWritesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        SBarracksShares shares;
        bool set;
    } cases[] = {
        {{{0.4, 0.3, 0.2, 0.1}}, true},
        {{{0.0, 0.0, 0.0, 0.0}}, true},  // every knob at the bottom
        {{{0.0, 0.5, 0.3, 0.2}}, true},  // a share the dialog could not show, set to 0
        {{{0.0, 0.0, 0.0, 1.0}}, true},
        {{{-0.1, 0.5, 0.3, 0.3}}, false},
        {{{0.2, 1.5, 0.0, 0.0}}, false},
        {{{nan, 0.1, 0.1, 0.1}}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.shares.ad[0] << " " << c.shares.ad[1] << " " << c.shares.ad[2] << " "
                                        << c.shares.ad[3]);
        CCastle city;
        // These old shares make a partial write visible. In the row 0.2, 1.5, 0, 0 the first share
        // is valid, so a set that wrote as it checked would leave 0.2 where 0.1 has to stay.
        const SBarracksShares before{{0.1, 0.2, 0.3, 0.4}};
        std::copy(std::begin(before.ad), std::end(before.ad), city.m_adBarracksShares);
        EXPECT_EQ(CAMPAIGN_SetBarracksShares(city, c.shares), c.set);
        const SBarracksShares after = CASTLE_GetBarracksShares(city);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(after.ad[k], c.set ? c.shares.ad[k] : before.ad[k]) << k;
    }
}

// The rate asked for is clamped to 0 to 1 and the elephants get the rest: 0.25 leaves 0.75, 7
// becomes 1 and leaves 0. A NaN counts as 0, so all goes to the elephants.
TEST(StableRates, TheElephantRateIsTheCavalryRatesComplement)
{
    const struct
    {
        double asked, cavalry, elephants;
    } cases[] = {
        {0.0, 0.0, 1.0}, {1.0, 1.0, 0.0}, {0.25, 0.25, 0.75}, {-3.0, 0.0, 1.0}, {7.0, 1.0, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        CCastle city;
        CAMPAIGN_SetStableRates(city, c.asked);
        // Exact comparison works because the expected values, such as 0.25 and 0.75, have no
        // rounding error in binary.
        EXPECT_EQ(city.m_dCavalryShare, c.cavalry);
        EXPECT_EQ(city.m_dElephantShare, c.elephants);
    }
}

// The rows give prices of 500, 250 and 100 gold and 10, 5 and 2 points of happiness. Entertainment
// is multiplied, not added to: 0.3 times 2 is 0.6, 0.4 times 1.75 is 0.7, and 0 stays 0. From 95
// and 0.6 a big show would reach 105 and 1.2, which are cut to 100 and 1. Gold equal to the price
// is enough.
TEST(ArenaShows, APaidShowRaisesHappinessWithinItsCapsAndWithoutGoldNothingChanges)
{
    const struct
    {
        int32_t show, gold, happiness;
        double entertainment;
        int32_t result, goldAfter, happinessAfter;
        double entertainmentAfter;
        bool full;
    } cases[] = {
        {CITY_SHOW_BIG, 499, 40, 0.3, CITY_SHOW_NOT_ENOUGH_GOLD, 499, 40, 0.3, false},
        {CITY_SHOW_BIG, 500, 40, 0.3, CITY_SHOW_HELD, 0, 50, 0.6, false},
        {CITY_SHOW_MEDIUM, 300, 40, 0.4, CITY_SHOW_HELD, 50, 45, 0.7, false},
        {CITY_SHOW_SMALL, 100, 40, 0.4, CITY_SHOW_HELD, 0, 42, 0.6000000000000001, false},
        {CITY_SHOW_SMALL, 99, 40, 0.4, CITY_SHOW_NOT_ENOUGH_GOLD, 99, 40, 0.4, false},
        {CITY_SHOW_BIG, 1000, 60, 0.0, CITY_SHOW_HELD, 500, 70, 0.0, false}, // no entertainment stays none
        {CITY_SHOW_BIG, 1000, 95, 0.6, CITY_SHOW_HELD, 500, 100, 1.0, true}, // both capped
        {3, 1000, 40, 0.3, CITY_SHOW_NO_SUCH_SHOW, 1000, 40, 0.3, false},
        {-1, 1000, 40, 0.3, CITY_SHOW_NO_SUCH_SHOW, 1000, 40, 0.3, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.show << " " << c.gold << " " << c.happiness);
        CCastle city;
        city.GetResources().m_nTreasury = c.gold;
        city.m_nHappiness = c.happiness;
        city.m_dEntertainmentHappiness = c.entertainment;
        EXPECT_EQ(CAMPAIGN_HostShow(city, c.show), c.result);
        // The results are read through a const reference, so the checks use the const accessors
        // and cannot write to the city.
        const CCastle& after = city;
        EXPECT_EQ(after.GetResources().m_nTreasury, c.goldAfter);
        EXPECT_EQ(after.GetHappiness(), c.happinessAfter);
        EXPECT_DOUBLE_EQ(after.m_dEntertainmentHappiness, c.entertainmentAfter);
        EXPECT_EQ(CAMPAIGN_IsCityFullyEntertained(after), c.full);
    }
}

// Indexes 2 and 5 tie at 0.3, and 0 and 7 tie at 0.2. The lower index goes first, which gives 2,
// 5, 0 and leaves 7 out.
TEST(LibraryPhilosophy, TheLeadingThreeTakeTheLowerIndexOnATieAndThePromotedOneIsSetInRange)
{
    CCastle city;
    std::fill(std::begin(city.m_adPhilosophyShares), std::end(city.m_adPhilosophyShares), 0.0);
    city.m_adPhilosophyShares[2] = 0.3;
    city.m_adPhilosophyShares[5] = 0.3;
    city.m_adPhilosophyShares[7] = 0.2;
    city.m_adPhilosophyShares[0] = 0.2;
    // Filled with -1, which is no index, so that an entry the call did not write would show.
    int32_t leading[3] = {-1, -1, -1};
    CASTLE_PickLeadingPhilosophies(city, leading, 3);
    EXPECT_EQ(leading[0], 2);
    EXPECT_EQ(leading[1], 5);
    EXPECT_EQ(leading[2], 0);

    city.m_nPromotedPhilosophy = 4;
    // The highest philosophy accepted is 10, so 11 is the first one too many. After each refusal
    // the earlier choice of 4 must still stand.
    for (int32_t bad : {-1, 11, 1000})
    {
        EXPECT_FALSE(CAMPAIGN_SetPromotedPhilosophy(city, bad)) << bad;
        EXPECT_EQ(city.m_nPromotedPhilosophy, 4);
    }
    EXPECT_TRUE(CAMPAIGN_SetPromotedPhilosophy(city, 10));
    EXPECT_EQ(city.m_nPromotedPhilosophy, 10);
    EXPECT_TRUE(CAMPAIGN_SetPromotedPhilosophy(city, 0));
    EXPECT_EQ(city.m_nPromotedPhilosophy, 0);
}

// First compares the whole campaign's bytes around a refused show, then applies the four kinds of
// action to all cities before each of three turns.
TEST(CityBuildingActions, ARefusedShowChangesNoByteAndEveryActionBetweenTurnsKeepsTheKeptLookUpsTrue)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 12));
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    CCampaignData& campaign = *runner.GetCampaign();
    CCastle* first = nullptr;
    for (CCastle* city : campaign.GetCastles())
        if (city && !first)
            first = city;
    ASSERT_NE(first, nullptr);
    // One gold less than the big show costs. It is set before the first bytes are taken, so the
    // comparison covers the call alone.
    first->GetResources().m_nTreasury = 499;
    std::vector<uint8_t> before, after;
    ASSERT_TRUE(runner.GetBytes(before));
    EXPECT_EQ(CAMPAIGN_HostShow(*first, CITY_SHOW_BIG), CITY_SHOW_NOT_ENOUGH_GOLD);
    ASSERT_TRUE(runner.GetBytes(after));
    EXPECT_EQ(after, before);

    std::string error;
    for (int turn = 0; turn < 3; ++turn)
    {
        for (CCastle* city : campaign.GetCastles())
        {
            if (!city)
                continue;
            // In turn 0 the first height is 0 and the sum 90, in turn 2 the sum is 110, so the
            // shares differ from turn to turn and include a zero.
            const int32_t raw[4] = {10 * turn, 20, 30, 40};
            CAMPAIGN_SetBarracksSharesFromRaw(*city, raw);
            CAMPAIGN_SetStableRates(*city, 0.3 * turn);
            // The dearest show costs 500, so 600 more gold pays for any of them as long as the
            // treasury was not below -100.
            city->GetResources().m_nTreasury += 600;
            // The turn number serves as the show number: 0, 1 and 2 are the three shows, and a
            // fourth turn would ask for show 3, which does not exist.
            EXPECT_EQ(CAMPAIGN_HostShow(*city, turn), CITY_SHOW_HELD);
            EXPECT_TRUE(CAMPAIGN_SetPromotedPhilosophy(*city, 3 + turn));
        }
        SCampaignTurnReport report;
        ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    }
    // Read after the turns, since the kept look-ups are compared with the literal ones while the
    // campaign is in use; the first mismatch is printed if there is one.
    EXPECT_EQ(campaign.GetCaches().GetMismatches(), 0) << campaign.GetCaches().GetFirstMismatch();
}
} // namespace
