/*
 * Checks the terrain type records and their database at three levels: one state turned into placed
 * rectangles, whole databases and single records written to bytes and read back, and such bytes
 * damaged or cut short. The damaged input is mostly the real writer's output with a byte or two
 * changed, so that a failure has one known cause. Reads go into newly made databases or records,
 * whose contents then show what a failed read left behind.
 */
#include "battle/TerrainRectDB.h"

#include "TerrainKit.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Copies the list into a vector, so that one expectation compares number, order and values of the
// rectangles.
std::vector<CRect> Rects(const CTerrainState& state)
{
    return std::vector<CRect>(state.m_Rects.begin(), state.m_Rects.end());
}

TEST(TerrainRectDBTest, StateRectanglesMoveToThePlaceAndBlockingOnesAlignToSixteen)
{
    CTerrainRectRecord r(7);
    terrainkit::SetState(r, 1, 2, 5, true, {CRect(10, 20, 30, 40), CRect(0, 0, 0, 0), CRect(0, 0, 0, 1)});
    r.m_Origin = CPt2i(5, 5);
    r.m_States[1].m_nValueD = 321;
    const CTerrainState moved(1, CPt2i(100, 200), r);
    // The shift is place minus origin, (100 - 5, 200 - 5) = (95, 195), so (10, 20, 30, 40) lands
    // on (105, 215, 125, 235). The all-zero rectangle counts as unused and is left out; (0, 0, 0,
    // 1) has no width but is not all zero, so it stays.
    EXPECT_EQ(Rects(moved), (std::vector<CRect>{CRect(105, 215, 125, 235), CRect(95, 195, 95, 196)}));
    EXPECT_EQ(moved.m_nIndex, 1);
    EXPECT_EQ(moved.m_nExtra, -1);
    EXPECT_EQ(moved.m_nStartFrame, 2);
    EXPECT_EQ(moved.m_nEndFrame, 5);
    EXPECT_TRUE(moved.m_bLoop);
    EXPECT_EQ(moved.m_nValueD, 321);
    r.m_bBlocking = true;
    const CTerrainState aligned(1, CPt2i(100, 200), r);
    // Blocking widens the moved rectangles outwards to steps of 16: left 105 falls to 96 and top
    // 215 to 208, while right 125 rises to 127 and bottom 235 to 239. The one without width grows
    // to a full step, 80 to 95.
    EXPECT_EQ(Rects(aligned), (std::vector<CRect>{CRect(96, 208, 127, 239), CRect(80, 192, 95, 207)}));
}

TEST(TerrainRectDBTest, DatabaseRoundTripsAndVersionThreeReadsLikeFour)
{
    auto db = terrainkit::SmallDB();
    db->GetRecord(3)->m_PointLists[1].PushBack(CPt2i(4, 5));
    db->GetRecord(3)->m_Text[0] = 'g';
    db->SetCount(4);
    const rt::Bytes four = rt::ExpectRoundTrip(*db);
    rt::Bytes three = four;
    // The version comes first, low byte first, so this byte alone turns version 4 into 3. Writing
    // the result back gives version 4 again, which is why it is compared with the unpatched bytes.
    three[0] = 3;
    auto read = std::make_unique<CTerrainRectDB>();
    ASSERT_TRUE(rt::ReadFromBytes(*read, three));
    EXPECT_EQ(read->GetCount(), 4);
    EXPECT_EQ(rt::WriteToBytes(*read), four);
    EXPECT_EQ(read->GetRecord(3)->m_nKind, TERRAIN_KIND_GATE);
    EXPECT_EQ(read->GetRecord(3)->m_PointLists[1].GetCount(), 1);
    EXPECT_EQ(read->GetRecord(2)->m_States[4].m_Rects[0], CRect(-8, -8, 8, 8));
    // Records past the count of 4 still exist and carry their index; indices outside 0..999 give
    // null.
    EXPECT_EQ(read->GetRecord(999)->m_nIndex, 999);
    EXPECT_EQ(read->GetRecord(1000), nullptr);
    EXPECT_EQ(read->GetRecord(-1), nullptr);
}

TEST(TerrainRectDBTest, AFailingRecordKeepsTheOnesBeforeAndLeavesTheRestAtTheirDefaults)
{
    auto db = terrainkit::SmallDB();
    db->SetCount(4);
    rt::Bytes bytes = rt::WriteToBytes(*db);
    // Record 2 (the tower) starts after the header and two records; spoil its version.
    auto one = std::make_unique<CTerrainRectDB>();
    *one->GetRecord(0) = *db->GetRecord(0);
    *one->GetRecord(1) = *db->GetRecord(1);
    one->SetCount(2);
    const size_t nTower = rt::WriteToBytes(*one).size();
    bytes[nTower] = 11;
    auto read = std::make_unique<CTerrainRectDB>();
    EXPECT_FALSE(rt::ReadFromBytes(*read, bytes));
    EXPECT_TRUE(read->GetRecord(1)->m_bBlocking);
    EXPECT_EQ(read->GetRecord(1)->m_States[0].m_Rects[0], CRect(-32, -8, 32, 8));
    // The gate's bytes are intact, but reading stops at the tower before it, so both keep their
    // defaults. Hit points of 50 and a present state 0 would fit the kit's records too; the
    // missing attackable flag and state 3 tell the defaults apart.
    for (int t : {2, 3})
    {
        EXPECT_FALSE(read->GetRecord(t)->m_bAttackable) << t;
        EXPECT_EQ(read->GetRecord(t)->m_nHitPoints, 50) << t;
        EXPECT_TRUE(read->GetRecord(t)->m_States[0].m_bPresent) << t;
        EXPECT_FALSE(read->GetRecord(t)->m_States[3].m_bPresent) << t;
    }
}

TEST(TerrainRectDBTest, BadCountsAndVersionsFailAndLargeCountsReadTheFirstThousand)
{
    auto db = std::make_unique<CTerrainRectDB>();
    db->SetCount(1000);
    rt::Bytes bytes = rt::WriteToBytes(*db);
    // Announce 1,001 records: the thousand there are read, the count stops at 1,000.
    bytes[4] = 0xE9;
    // 1,001 is 0x03E9 and the written 1,000 is 0x03E8, so this byte keeps its value.
    bytes[5] = 0x03;
    auto read = std::make_unique<CTerrainRectDB>();
    EXPECT_TRUE(rt::ReadFromBytes(*read, bytes));
    EXPECT_EQ(read->GetCount(), 1000);
    const struct
    {
        const char* name;
        rt::Bytes bytes;
    } bad[] = {
        {"version 5", rt::ByteBuilder().I32(5).I32(0).Get()},
        {"version 2", rt::ByteBuilder().I32(2).I32(0).Get()},
        {"negative count", rt::ByteBuilder().I32(4).I32(-1).Get()},
        {"count without records", rt::ByteBuilder().I32(4).I32(3).Get()},
        {"record of version 9", rt::ByteBuilder().I32(4).I32(1).I32(9).Get()},
    };
    for (const auto& c : bad)
    {
        auto r = std::make_unique<CTerrainRectDB>();
        EXPECT_FALSE(rt::ReadFromBytes(*r, c.bytes)) << c.name;
        EXPECT_TRUE(r->GetRecord(0)->m_States[0].m_bPresent) << c.name;
    }
}

TEST(TerrainRectDBTest, EveryTruncatedRecordFailsAndLeavesTheRecordUnchanged)
{
    CTerrainRectRecord gate = terrainkit::Gate(3);
    gate.m_PointLists[0].PushBack(CPt2i(1, 2));
    const rt::Bytes good = rt::ExpectRoundTrip(gate);
    const rt::Bytes before = rt::WriteToBytes(gate);
    for (const auto& [name, cut] : rt::Truncations(good))
    {
        // A new record for each cut, so that no attempt starts from what an earlier one left.
        CTerrainRectRecord r = terrainkit::Gate(3);
        r.m_PointLists[0].PushBack(CPt2i(1, 2));
        ASSERT_FALSE(rt::ReadFromBytes(r, cut)) << name;
        ASSERT_EQ(rt::WriteToBytes(r), before) << name;
    }
    CTerrainStateRecord state = gate.m_States[1];
    rt::ExpectEveryTruncationFails<CTerrainStateRecord>(rt::ExpectRoundTrip(state));
    EXPECT_EQ(rt::WriteToBytes(state).size(), 191u);
}

} // namespace
