// The nation's military plan: Init/Reset values, combined power, posture table, record versions 1
// and 2, army links and their fix-up.
#include "people/NationMilitaryPlan.h"

#include "campaign/WorldArmy.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// The buffer is static, so FakeArmy(4) is the same pointer in each call, and the look-up and
// removal by address below depend on that. n must stay within 0..15.
CWorldArmy* FakeArmy(int n)
{
    // Distinct addresses standing for world armies; the plan never dereferences its links.
    static char storage[16];
    return reinterpret_cast<CWorldArmy*>(&storage[n]);
}

using PlanPower = std::vector<std::vector<int32_t>>; // [row][column]

// Sets the four cells of the military row that the posture cases vary; the other cells of the plan
// keep their values.
void SetRow0(CNationMilitaryPlan& plan, int32_t own, int32_t war, int32_t hostile, int32_t allied)
{
    plan.SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_SELF, own);
    plan.SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_WAR, war);
    plan.SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_HOSTILE, hostile);
    plan.SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_ALLIED, allied);
}

// The bytes of a version-2 plan whose fields are 100 + their index (2..25), power cell (row r,
// column c) = 1000 + 10 * c + r, and the three army id lists given.
rt::ByteBuilder PlanBytes(int32_t version, const std::vector<int32_t>& enemy, const std::vector<int32_t>& allied,
                          const std::vector<int32_t>& all)
{
    rt::ByteBuilder b;
    b.I32(version);
    // Field 1 is the version, so these 24 values are fields 2 to 25. With the 35 power cells the
    // fixed part has 1 + 24 + 35 = 60 values, or 240 bytes.
    for (int field = 2; field <= 25; ++field)
        b.I32(100 + field);
    // The record holds the power table column by column: all rows of column 0 come first, then
    // those of column 1. Swapping the loops would put the values in the wrong cells.
    for (int c = 0; c < CNationMilitaryPlan::COLUMNS; ++c)
        for (int r = 0; r < CNationMilitaryPlan::ROWS; ++r)
            b.I32(1000 + 10 * c + r);
    for (const auto* ids : {&enemy, &allied, &all})
    {
        // Each list has its own version, 1, and a count before its ids, so an empty list still
        // takes 8 bytes. Tests that cut the record from the end rely on this.
        b.I32(1).I32(static_cast<int32_t>(ids->size()));
        for (int32_t id : *ids)
            b.I32(id);
    }
    return b;
}

// Takes pending and bound links alike, as both carry an id; tests that care about the difference
// also look at the pending count.
std::vector<int32_t> Ids(const CNationMilitaryPlan::ArmyLinks& links)
{
    std::vector<int32_t> ids;
    for (const auto& e : links)
        ids.push_back(e.id);
    return ids;
}
} // namespace

TEST(NationMilitaryPlanTest, InitValues)
{
    CNationMilitaryPlan plan;
    EXPECT_EQ(plan.GetStrongestStrength(), 0);
    // The strongest pair starts at 0 and the weakest pair at 9999999, the id included. The target
    // uses -1 instead, so the three ids do not share one value for "not set".
    EXPECT_EQ(plan.GetWeakestStrength(), 9999999);
    EXPECT_EQ(plan.GetStrongestId(), 0);
    EXPECT_EQ(plan.GetWeakestId(), 9999999);
    EXPECT_EQ(plan.GetTargetId(), -1);
    EXPECT_EQ(plan.GetSituationWord(), 0);
    for (int r = 0; r < CNationMilitaryPlan::ROWS; ++r)
        for (int c = 0; c < CNationMilitaryPlan::COLUMNS; ++c)
            EXPECT_EQ(plan.GetPower(r, c), 0);
    EXPECT_TRUE(plan.GetAllArmies().IsEmpty());
    EXPECT_EQ(plan.GetCampaignNations(), nullptr);
}

TEST(NationMilitaryPlanTest, ResetRestoresInitValuesAndEmptiesLists)
{
    CNationMilitaryPlan plan;
    plan.SetStrongest(500, 3);
    plan.SetWeakest(20, 4);
    plan.SetTargetId(7);
    plan.SetSituationWord(0x123);
    plan.SetPower(2, 5, 44);
    plan.GetAllArmies().Add(FakeArmy(1), 11);
    // The same army is linked in two lists at once, which is allowed; Reset has to empty each
    // list.
    plan.GetEnemyArmies().Add(FakeArmy(1), 11);
    plan.GetAlliedArmies().Add(FakeArmy(2), 12);

    plan.Reset();
    EXPECT_EQ(plan.GetStrongestStrength(), 0);
    EXPECT_EQ(plan.GetWeakestStrength(), 9999999);
    EXPECT_EQ(plan.GetStrongestId(), 0);
    EXPECT_EQ(plan.GetWeakestId(), 9999999);
    EXPECT_EQ(plan.GetTargetId(), -1);
    EXPECT_EQ(plan.GetSituationWord(), 0);
    EXPECT_EQ(plan.GetPower(2, 5), 0);
    EXPECT_TRUE(plan.GetAllArmies().IsEmpty());
    EXPECT_TRUE(plan.GetEnemyArmies().IsEmpty());
    EXPECT_TRUE(plan.GetAlliedArmies().IsEmpty());
}

TEST(NationMilitaryPlanTest, PowerTableIgnoresCellsOutsideIt)
{
    CNationMilitaryPlan plan;
    // The table has rows 0..4 and columns 0..6, so row 5 and column 7 lie just past its ends.
    // Writes there are dropped and reads give 0.
    plan.SetPower(5, 0, 9);
    plan.SetPower(0, 7, 9);
    plan.AddPower(-1, 0, 9);
    EXPECT_EQ(plan.GetPower(5, 0), 0);
    EXPECT_EQ(plan.GetPower(0, -1), 0);
    // Column 6 is the last valid one, and AddPower accumulates in it: 4 + 5 = 9.
    plan.AddPower(3, 6, 4);
    plan.AddPower(3, 6, 5);
    EXPECT_EQ(plan.GetPower(3, 6), 9);
}

TEST(NationMilitaryPlanTest, CombinedPowerWeighsRowsAndTruncates)
{
    CNationMilitaryPlan plan;
    // Column c: military 100 * c, economy 7, soldiers c.
    for (int c = 0; c < CNationMilitaryPlan::COLUMNS; ++c)
    {
        plan.SetPower(0, c, 100 * c);
        plan.SetPower(2, c, 7);
        plan.SetPower(3, c, c);
    }
    plan.ComputeCombinedPower(1.5, 1.0, 0.7);
    for (int c = 0; c <= 5; ++c)
    {
        // The weighted rows 0, 2 and 3 are divided by the sum of the weights, 1.5 + 1.0 + 0.7 =
        // 3.2, and the fraction is cut off. Column 5 gives (750 + 7 + 3.5) / 3.2 = 237.66, stored
        // as 237.
        const int expected = static_cast<int>((1.5 * (100 * c) + 1.0 * 7 + 0.7 * c) / 3.2);
        EXPECT_EQ(plan.GetPower(4, c), expected) << "column " << c;
    }
    // This column has input as well and would come to 284, so the 0 shows that the computation
    // stops after column 5.
    EXPECT_EQ(plan.GetPower(4, 6), 0) << "column 6 is never filled";
    EXPECT_EQ(plan.GetOwnCombinedPower(), plan.GetPower(4, 5));

    // Negative sums truncate toward zero.
    plan.SetPower(0, 0, -10);
    plan.SetPower(2, 0, 0);
    plan.SetPower(3, 0, 0);
    plan.ComputeCombinedPower(1.5, 1.0, 0.7);
    EXPECT_EQ(plan.GetPower(4, 0), -4); // -15 / 3.2 = -4.69
}

// One row of the posture table. In the cases below, f is own / (war + 1) and e is allied /
// (hostile + 1), both multiplied by the aggressiveness. That is why 999 and 99 appear so often:
// they make the divisors 1000 and 100.
struct PostureCase
{
    std::string name;
    int32_t own, war, hostile, allied;
    int level;
    double aggressiveness;
    int32_t posture;
};

class PostureTest : public ::testing::TestWithParam<PostureCase>
{
};

TEST_P(PostureTest, Posture)
{
    const PostureCase& c = GetParam();
    CNationMilitaryPlan plan;
    // 0x7fe0 sets bits 5 to 14, while the postures 1, 2, 4, 8 and 16 use bits 0 to 4. Comparing
    // the whole word with the posture therefore also proves that the flags are gone.
    plan.SetSituationWord(0x7fe0); // situation flags are cleared first
    SetRow0(plan, c.own, c.war, c.hostile, c.allied);
    plan.UpdatePosture(c.level, c.aggressiveness);
    EXPECT_EQ(plan.GetSituationWord(), c.posture);
    EXPECT_EQ(plan.GetPosture(), c.posture);
}

// The limits are strict, and several cases sit right on them: e = 3 at f = 4 gives 2 and not 1,
// and f = 2 belongs to the band 0.85 < f <= 2. Own strength 0 gives 8 even with an enemy at war.
// The names become part of the test names, so they must be unique and write the decimal point as
// an underscore.
INSTANTIATE_TEST_SUITE_P(
    NationMilitaryPlan, PostureTest,
    ::testing::Values(
        // No enemy at war: 8 up to 1000 own strength, else 4, whatever the allies.
        PostureCase{"NoWarWeak", 1000, 0, 0, 50000, 5, 1.0, 8},
        PostureCase{"NoWarStrong", 1001, 0, 0, 50000, 5, 1.0, 4},
        PostureCase{"NoOwnStrength", 0, 500, 0, 0, 5, 1.0, 8},
        // f = 4000 / 1000 = 4, e = 0 -> 16.
        PostureCase{"StrongWithoutAllies", 4000, 999, 0, 0, 5, 1.0, 16},
        // Without a ruler (level 1) f = 2.5 gives 2 regardless of e.
        PostureCase{"NoRulerF2_5", 2500, 999, 0, 100000, 1, 1.0, 2},
        PostureCase{"NoRulerFAbove3", 4000, 999, 0, 0, 1, 1.0, 1},
        PostureCase{"NoRulerF1", 1000, 999, 0, 0, 1, 1.0, 4},
        PostureCase{"NoRulerF0_7", 700, 999, 0, 0, 1, 1.0, 8},
        PostureCase{"NoRulerF0_5", 500, 999, 0, 0, 1, 1.0, 8},
        // f > 3: e > 3 -> 1, e > 1.5 -> 2, e > 0.85 -> 4, e > 0.5 -> 8.
        PostureCase{"F4E3_5", 4000, 999, 99, 350, 5, 1.0, 1},
        PostureCase{"F4E3", 4000, 999, 99, 300, 5, 1.0, 2},
        PostureCase{"F4E1", 4000, 999, 99, 100, 5, 1.0, 4},
        PostureCase{"F4E0_6", 4000, 999, 99, 60, 5, 1.0, 8},
        PostureCase{"F4E0_5", 4000, 999, 99, 50, 5, 1.0, 16},
        // 2 < f <= 3: thresholds 4, 2, 0.8, 0.5.
        PostureCase{"F2_5E5", 2500, 999, 99, 500, 5, 1.0, 1},
        PostureCase{"F2_5E4", 2500, 999, 99, 400, 5, 1.0, 2},
        PostureCase{"F2_5E0_9", 2500, 999, 99, 90, 5, 1.0, 4},
        // 0.85 < f <= 2: thresholds 6, 3, 0.8, 0.6.
        PostureCase{"F2E7", 2000, 999, 99, 700, 5, 1.0, 1},
        PostureCase{"F2E6", 2000, 999, 99, 600, 5, 1.0, 2},
        PostureCase{"F2E0_6", 2000, 999, 99, 60, 5, 1.0, 16},
        // 0.6 < f <= 0.85: same thresholds, low level 8.
        PostureCase{"F0_8E0_7", 800, 999, 99, 70, 5, 1.0, 8},
        // f <= 0.6: thresholds 8, 4, 1.5, 0.85.
        PostureCase{"F0_6E9", 600, 999, 99, 900, 5, 1.0, 1},
        PostureCase{"F0_6E2", 600, 999, 99, 200, 5, 1.0, 4},
        PostureCase{"F0_6E0_9", 600, 999, 99, 90, 5, 1.0, 8},
        // Aggressiveness scales both ratios: f = 2 * 2 = 4, e = 0.45 * 2 = 0.9 -> 4.
        PostureCase{"Aggressive", 2000, 999, 99, 45, 5, 2.0, 4}),
    [](const ::testing::TestParamInfo<PostureCase>& info) { return info.param.name; });

TEST(NationMilitaryPlanTest, Version2RoundTripsByteForByte)
{
    CNationMilitaryPlan plan;
    plan.SetStrongest(800, 4);
    plan.SetWeakest(12, 9);
    plan.SetTargetId(6);
    plan.SetSituationWord(0x48);
    for (int r = 0; r < CNationMilitaryPlan::ROWS; ++r)
        for (int c = 0; c < CNationMilitaryPlan::COLUMNS; ++c)
            plan.SetPower(r, c, r * 100 + c);
    plan.GetEnemyArmies().AddPending(3);
    // A bound link is written as its id, just like the pending ones around it, so the record does
    // not show which links were bound.
    plan.GetAlliedArmies().Add(FakeArmy(2), 8);
    plan.GetAllArmies().AddPending(3);
    plan.GetAllArmies().AddPending(8);

    const rt::Bytes bytes = rt::ExpectRoundTrip(plan);
    // There are 60 fixed values of 4 bytes. Each list then takes 8 bytes plus 4 per id: 12 for one
    // enemy, 12 for one ally and 16 for the two in the full list.
    ASSERT_EQ(bytes.size(), 4u * 60 + 12 + 12 + 16);
    EXPECT_EQ(plan.GetVersion(), 2);
}

TEST(NationMilitaryPlanTest, Version2FieldOrderAndRepeatedFields)
{
    // Field 13 repeats reserved B[3] (field 6) and field 19 repeats reserved H (field 12): the second
    // value stands, so writing back gives field 6 := 113 and field 12 := 119.
    const rt::Bytes bytes = PlanBytes(2, {5}, {}, {5, 6}).Get();
    CNationMilitaryPlan plan;
    ASSERT_TRUE(rt::ReadFromBytes(plan, bytes));
    EXPECT_EQ(plan.GetStrongestStrength(), 107);
    EXPECT_EQ(plan.GetWeakestStrength(), 108);
    EXPECT_EQ(plan.GetStrongestId(), 109);
    EXPECT_EQ(plan.GetWeakestId(), 110);
    EXPECT_EQ(plan.GetTargetId(), 114);
    EXPECT_EQ(plan.GetSituationWord(), 125);
    EXPECT_EQ(plan.GetPower(0, 0), 1000);
    EXPECT_EQ(plan.GetPower(4, 0), 1004);
    EXPECT_EQ(plan.GetPower(0, 5), 1050);
    EXPECT_EQ(plan.GetPower(3, 6), 1063);
    EXPECT_EQ(Ids(plan.GetEnemyArmies()), std::vector<int32_t>{5});
    EXPECT_TRUE(plan.GetAlliedArmies().IsEmpty());
    EXPECT_EQ(Ids(plan.GetAllArmies()), (std::vector<int32_t>{5, 6}));
    // Reading yields ids only; the links stay pending until ConvertLinkIDsToRealPointers binds
    // them to armies.
    EXPECT_EQ(plan.GetAllArmies().GetPendingCount(), 2);

    rt::Bytes expected = bytes;
    auto put = [&](int field, int32_t v) {
        // Values are stored low byte first, and field numbers start at 1, so field 6 occupies
        // bytes 20 to 23.
        for (int i = 0; i < 4; ++i)
            expected[static_cast<size_t>((field - 1) * 4 + i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    put(6, 113);
    put(12, 119);
    EXPECT_EQ(rt::WriteToBytes(plan), expected);
    rt::ExpectEveryTruncationFails<CNationMilitaryPlan>(bytes);
}

TEST(NationMilitaryPlanTest, UnknownVersionFails)
{
    // These values lie on both sides of the known versions 1 and 2. The rest of the record is well
    // formed, so the version alone makes the read fail.
    for (int32_t version : {0, 3, -1})
    {
        CNationMilitaryPlan plan;
        EXPECT_FALSE(rt::ReadFromBytes(plan, PlanBytes(version, {}, {}, {}).Get())) << version;
    }
}

TEST(NationMilitaryPlanTest, ARefusedReadKeepsThePlanAndNotesTheVersionFound)
{
    CNationMilitaryPlan plan;
    ASSERT_TRUE(rt::ReadFromBytes(plan, PlanBytes(2, {5}, {}, {5, 6}).Get()));
    const rt::Bytes held = rt::WriteToBytes(plan);

    // A damaged last list (a count beyond the file), then an unknown version.
    rt::Bytes damaged = PlanBytes(2, {7}, {8}, {}).Get();
    // The last list is empty, so its final 4 bytes are its count, replaced here by 1000000. The
    // scalars and the lists {7} and {8} before it read well, yet none of them may reach the plan:
    // it has to change only once the whole record has been read.
    damaged.resize(damaged.size() - 4);
    damaged = rt::ByteBuilder().Raw(damaged).I32(1000000).Get();
    EXPECT_FALSE(rt::ReadFromBytes(plan, damaged));
    EXPECT_EQ(Ids(plan.GetEnemyArmies()), std::vector<int32_t>{5});
    EXPECT_EQ(rt::WriteToBytes(plan), held);

    EXPECT_FALSE(rt::ReadFromBytes(plan, PlanBytes(3, {}, {}, {}).Get()));
    // The version found is the one thing a refused read changes. Writing does not use it: the
    // bytes still equal those held before, which begin with version 2.
    EXPECT_EQ(plan.GetVersion(), 3);
    EXPECT_EQ(Ids(plan.GetAllArmies()), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(rt::WriteToBytes(plan), held);
}

TEST(NationMilitaryPlanTest, BadArmyListFails)
{
    CNationMilitaryPlan plan;
    rt::ByteBuilder b = PlanBytes(2, {}, {}, {});
    rt::Bytes bytes = b.Get();
    // The last list announces a count far beyond the file.
    bytes.resize(bytes.size() - 4);
    rt::Bytes bad = rt::ByteBuilder().Raw(bytes).I32(1000000).Get();
    EXPECT_FALSE(rt::ReadFromBytes(plan, bad));
    // Wrong list version.
    bytes.resize(bytes.size() - 4);
    // The count was cut off above and the list's version has now gone too, so this adds a complete
    // list header with version 2 and no ids. Only the version is wrong.
    bad = rt::ByteBuilder().Raw(bytes).I32(2).I32(0).Get();
    EXPECT_FALSE(rt::ReadFromBytes(plan, bad));
}

TEST(NationMilitaryPlanTest, Version1DropsItsWholeArmyLists)
{
    // Version 1 holds whole world-army records in its three lists: two armies in the first, none in
    // the second, one in the third.
    CWorldArmy army;
    const rt::Bytes armyBytes = rt::WriteToBytes(army);
    ASSERT_FALSE(armyBytes.empty());
    rt::ByteBuilder b = PlanBytes(1, {}, {}, {});
    rt::Bytes head = b.Get();
    // Each empty list takes 8 bytes, version and count. Without them the record ends after the
    // power table and whole-army lists can follow.
    head.resize(head.size() - 3 * 8); // the three empty id lists
    const rt::Bytes bytes =
        rt::ByteBuilder().Raw(head).I32s({1, 2}).Raw(armyBytes).Raw(armyBytes).I32s({1, 0}).I32s({1, 1}).Raw(armyBytes).Get();

    CNationMilitaryPlan plan;
    // The plan starts with a link, so the empty list below also shows that a successful read
    // replaces what was there.
    plan.GetAllArmies().AddPending(1);
    ASSERT_TRUE(rt::ReadFromBytes(plan, bytes));
    // The plan keeps the version it was read from, and the scalar fields are taken over as in
    // version 2. Only the armies are dropped, but their records must still be read in full to find
    // the list that follows.
    EXPECT_EQ(plan.GetVersion(), 1);
    EXPECT_EQ(plan.GetTargetId(), 114);
    EXPECT_TRUE(plan.GetEnemyArmies().IsEmpty());
    EXPECT_TRUE(plan.GetAlliedArmies().IsEmpty());
    EXPECT_TRUE(plan.GetAllArmies().IsEmpty());
    rt::ExpectEveryTruncationFails<CNationMilitaryPlan>(bytes);
}

TEST(NationMilitaryPlanTest, LinkFixUpBindsKnownIdsAndDropsOthers)
{
    CNationMilitaryPlan plan;
    ASSERT_TRUE(rt::ReadFromBytes(plan, PlanBytes(2, {4, 99}, {5}, {4, 5, 99}).Get()));
    // Id 99 has no army here although two of the lists name it, so both must lose that link.
    const std::map<int32_t, CWorldArmy*> armies = {{4, FakeArmy(4)}, {5, FakeArmy(5)}};
    plan.ConvertLinkIDsToRealPointers(armies);
    EXPECT_EQ(Ids(plan.GetEnemyArmies()), std::vector<int32_t>{4});
    EXPECT_EQ(Ids(plan.GetAlliedArmies()), std::vector<int32_t>{5});
    EXPECT_EQ(Ids(plan.GetAllArmies()), (std::vector<int32_t>{4, 5}));
    // After the fix-up no link is pending: each one was either bound to its army or removed.
    EXPECT_EQ(plan.GetAllArmies().GetPendingCount(), 0);
    EXPECT_EQ(plan.GetAllArmies().FindById(5), FakeArmy(5));

    // Takes the army out of each list that links it, here the enemy list and the full list. The
    // match needs only the address, so the army itself is not touched.
    plan.RemoveWorldArmy(FakeArmy(4));
    EXPECT_TRUE(plan.GetEnemyArmies().IsEmpty());
    EXPECT_EQ(Ids(plan.GetAllArmies()), std::vector<int32_t>{5});
}
