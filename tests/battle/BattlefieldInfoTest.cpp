/*
 * Builds path maps from blocking rectangles and reads the cells back, first at unit scale and then
 * at division scale. On the unit map a rectangle blocks the cells it touches and raises the cost
 * around them, while on the division map it merely makes its ground dearer. Each build call stores
 * its result in the description object, and the tests read it from there.
 */
#include "battle/BattlefieldInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(BattlefieldInfoTest, UnitPathMapWithoutObstaclesIsOpenEverywhere)
{
    CBattlefieldInfo info;
    info.BuildUnitPathMap({}, 8960, 8960, 16, CPathMapInformation::COST_MODE_UNIFORM, false, 16, "");
    const CPathMapInformation& map = info.m_UnitPathMap;
    // 8960 / 16 = 560 cells a side.
    EXPECT_EQ(map.GetNumColumns(), 560);
    EXPECT_EQ(map.GetNumRows(), 560);
    for (uint8_t v : map.GetCells())
        ASSERT_EQ(v, 1);
}

TEST(BattlefieldInfoTest, UnitPathMapMarksObstaclesTheirSurroundingsAndEnclosedGround)
{
    // A 10 x 10-cell field (cells of 16): a ring of wall around cell (6, 6) and a wall cell at (1, 1).
    CBattlefieldInfo info;
    // Both edges of a rectangle count: 80 to 112 covers cells 80 / 16 = 5 to 112 / 16 = 7, and a
    // rectangle of zero width still fills its cell.
    const std::vector<CRect> walls = {
        CRect(16, 16, 16, 16),    // cell (1, 1)
        CRect(80, 80, 112, 80),   // cells (5..7, 5)
        CRect(80, 112, 112, 112), // cells (5..7, 7)
        CRect(80, 96, 80, 96),    // cell (5, 6)
        CRect(112, 96, 112, 96),  // cell (7, 6)
    };
    info.BuildUnitPathMap(walls, 160, 160, 16, CPathMapInformation::COST_MODE_UNIFORM, false, 16, "");
    const CPathMapInformation& map = info.m_UnitPathMap;
    const struct
    {
        int x, y;
        uint8_t value;
    } cases[] = {
        {1, 1, 255}, {5, 5, 255}, {7, 7, 255}, {5, 6, 255}, // walls
        {6, 6, 252},                                        // enclosed: never reached
        {0, 0, 2},   {3, 3, 2},   {9, 9, 2},                // within two cells of a wall
        {0, 9, 1},   {9, 0, 1},                             // open ground
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.GetCell(CPt2i(c.x, c.y)), c.value) << c.x << "," << c.y;
}

TEST(BattlefieldInfoTest, DivisionPathMapIsNeverImpassable)
{
    CBattlefieldInfo info;
    info.BuildDivisionPathMap({CRect(0, 0, 200, 200)}, 1024, 1024, 128,
                              CPathMapInformation::COST_MODE_UNIFORM, false, 16, "");
    const CPathMapInformation& map = info.m_DivisionPathMap;
    // The field has 1024 / 128 = 8 cells a side. Cell (0, 0) lies under the rectangle and costs 2,
    // where a unit map would hold 255.
    EXPECT_EQ(map.GetCell(CPt2i(0, 0)), 2);
    EXPECT_EQ(map.GetCell(CPt2i(7, 7)), 1);
    EXPECT_FALSE(map.IsStrict());
    for (uint8_t v : map.GetCells())
        EXPECT_TRUE(v == 1 || v == 2);
}

} // namespace
