// Rounding, trigonometric tables, distances, multiples, masks, clamping, lines and CVector2d.
#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "base/Pt2iList.h"
#include "base/Rect.h"
#include "base/Vector2d.h"
#include "base/wlib_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

// Checks the integer and floating-point helpers and the double-based vector against fixed inputs
// and hand-worked results, many of them in tables that a loop walks. The tests share no fixture.
// The one exception to stateless calls is the trigonometric lookup, whose tables must be filled
// before sine or cosine is read. Failure messages stream the inputs, so a failing table row can be
// identified. The printer declared here lets googletest show points as readable values instead of
// raw bytes.
void PrintTo(const CPt2i& pt, std::ostream* os); // GeometryTest.cpp

namespace
{

// Copies the list into a vector so that a whole line compares with a single EXPECT_EQ, which also
// checks the order of the points.
std::vector<CPt2i> LinePoints(int x0, int y0, int x1, int y1)
{
    CPt2iList list;
    WLIB_GetLinePoints(x0, y0, x1, y1, list);
    return std::vector<CPt2i>(list.begin(), list.end());
}

} // namespace

TEST(WlibMathTest, RoundIsFloorOfXPlusHalf)
{
    const struct
    {
        double x;
        int rounded;
    } cases[] = {
        {2.5, 3}, {-2.5, -2}, {-2.6, -3}, {2.4999, 2}, {-0.5, 0}, {-0.51, -1}, {0.0, 0}, {1e9, 1000000000},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(WLIB_Round(c.x), c.rounded) << c.x;
        // The table serves both precisions because narrowing leaves each value on its side of the
        // rounding limit: 2.4999 stays below 2.5 and 1e9 is exact as a float.
        EXPECT_EQ(WLIB_RoundF(static_cast<float>(c.x)), c.rounded) << c.x;
    }
    // Single precision: 0.49999997f + 0.5f is exactly 1.0f in float.
    EXPECT_EQ(WLIB_RoundF(0.49999997f), 1);
    EXPECT_EQ(WLIB_Round(0.49999997), 0);
    // The floor comes from the truncation: the same as the C library's floor across signs, halves and
    // the ends of the int range.
    for (const double x : {-2147483648.5, -2147483647.6, -1.5, -1.0, -0.5000000000000001, 0.49999999999999994,
                           1.5, 123456.49999, 2147483646.5, 2147483646.49})
        EXPECT_EQ(WLIB_Round(x), static_cast<int>(std::floor(x + 0.5))) << x;
    for (int i = -4000; i <= 4000; ++i)
    {
        // Steps of 0.125 land on halves, and the tiny offset moves some of them just off: i = -12
        // stays at -1.5 and gives -1, while i = -4 becomes -0.500000001 and gives -1 instead of 0.
        const double x = i * 0.125 + (i % 3) * 1e-9;
        ASSERT_EQ(WLIB_Round(x), static_cast<int>(std::floor(x + 0.5))) << x;
    }
}

TEST(WlibMathTest, ConversionsOutsideTheIntRangeGiveIntMin)
{
    EXPECT_EQ(WLIB_Round(3e9), INT_MIN);
    EXPECT_EQ(WLIB_Round(-3e9), INT_MIN);
    EXPECT_EQ(WLIB_Round(std::numeric_limits<double>::quiet_NaN()), INT_MIN);
    EXPECT_EQ(WLIB_RoundF(std::numeric_limits<float>::infinity()), INT_MIN);
    EXPECT_EQ(WLIB_Trunc(-2.9), -2);
    // Truncation drops the fraction, so a value above INT_MAX but below 2147483648 still fits.
    EXPECT_EQ(WLIB_Trunc(2147483647.5), INT_MAX);
    EXPECT_EQ(WLIB_Trunc(-2147483648.0), INT_MIN);
}

TEST(WlibMathTest, TrigTables)
{
    // The lookups below read these tables, so the fill has to come first.
    WLIB_InitTrigTables();
    EXPECT_TRUE(WLIB_AreTrigTablesInitialized());
    EXPECT_EQ(WLIB_Sin(0), 0.0f);
    EXPECT_FLOAT_EQ(WLIB_Sin(90), 1.0f);
    EXPECT_FLOAT_EQ(WLIB_Cos(180), -1.0f);
    EXPECT_FLOAT_EQ(WLIB_Sin(30), 0.5f);
    EXPECT_FLOAT_EQ(WLIB_Cos(0), 1.0f);
    // Entries are sin/cos of i * pi * (1/180 as a float), stored as float.
    const double a = 37.0 * 3.141592653589793 * static_cast<double>(0.0055555557f);
    // Compared exactly, not within a tolerance: the angle is built in double from the float
    // reciprocal and only the final result is narrowed, so a change in that order could alter the
    // last bit.
    EXPECT_EQ(WLIB_Sin(37), static_cast<float>(std::sin(a)));
    EXPECT_EQ(WLIB_Cos(37), static_cast<float>(std::cos(a)));
    // Whole degrees outside 0 .. 359 wrap instead of reading outside the table.
    EXPECT_EQ(WLIB_Sin(360), WLIB_Sin(0));
    EXPECT_EQ(WLIB_Sin(-90), WLIB_Sin(270));
    EXPECT_EQ(WLIB_Cos(725), WLIB_Cos(5));
    // INT_MIN % 360 is -128 in C++, and adding 360 gives 232. The second remainder is needed for
    // exact multiples, where the sum would be 360.
    EXPECT_EQ(WLIB_Cos(INT_MIN), WLIB_Cos(((INT_MIN % 360) + 360) % 360));
}

TEST(WlibMathTest, Distances)
{
    EXPECT_EQ(WLIB_Distance(0.0, 0.0, 3.0, 4.0), 5.0);
    EXPECT_EQ(WLIB_Distance(1.0, 1.0, -2.0, -3.0), 5.0);
    EXPECT_EQ(WLIB_GetDistance(CPt2i(0, 0), CPt2i(1, 1)), 1); // 1.414
    EXPECT_EQ(WLIB_GetDistance(CPt2i(0, 0), CPt2i(3, 3)), 4); // 4.243
    EXPECT_EQ(WLIB_GetDistance(CPt2i(10, 10), CPt2i(10, 10)), 0);

    const struct
    {
        int dx;
        int dy;
        // The estimate can fall on either side of the true distance: 6 for 5, and 131 for about
        // 141.4. Along an axis it is exact, and the signs of the offsets do not matter.
        int estimate;
    } fast[] = {{3, 4, 6}, {100, 100, 131}, {0, 0, 0}, {-7, 0, 7}, {0, -9, 9}, {-100, 100, 131}};
    for (const auto& c : fast)
        EXPECT_EQ(WLIB_FastDistance(c.dx, c.dy), c.estimate) << c.dx << "," << c.dy;
}

TEST(WlibMathTest, IsInRangeIsStrict)
{
    // The offset (3, 4) is exactly 5 long, so a radius of 5 excludes it and 6 is the first whole
    // radius that takes it in.
    EXPECT_FALSE(WLIB_IsInRange(CPt2i(0, 0), CPt2i(3, 4), 5));
    EXPECT_TRUE(WLIB_IsInRange(CPt2i(0, 0), CPt2i(3, 4), 6));
    EXPECT_FALSE(WLIB_IsInRangeXY(0, 0, 5, 0, 5));
    EXPECT_TRUE(WLIB_IsInRangeXY(0, 0, 4, 0, 5));
    // 65536^2 wraps to 0 in 32-bit arithmetic; these points are far apart.
    EXPECT_FALSE(WLIB_IsInRange(CPt2i(0, 0), CPt2i(65536, 0), 1));
}

TEST(WlibMathTest, RoundToMultiples)
{
    const struct
    {
        int a;
        int b;
        int up;
        int down;
    } cases[] = {
        {7, 5, 10, 5}, {10, 5, 10, 10}, {-7, 5, -5, -10}, {-10, 5, -10, -10},
        {0, 16, 0, 0}, {1, 16, 16, 0},  {-1, 16, 0, -16},
    };
    for (const auto& c : cases)
    {
        // Up means towards positive infinity and down towards negative infinity, not away from and
        // towards zero. For -7 and 5, integer division gives -1, hence -5, which is right for up
        // but one multiple too high for down.
        EXPECT_EQ(WLIB_RoundUpToMultiple(c.a, c.b), c.up) << c.a << "," << c.b;
        EXPECT_EQ(WLIB_RoundDownToMultiple(c.a, c.b), c.down) << c.a << "," << c.b;
    }
    // A divisor of 0 or less leaves the value; results beyond the int range are clamped.
    EXPECT_EQ(WLIB_RoundUpToMultiple(7, 0), 7);
    EXPECT_EQ(WLIB_RoundDownToMultiple(7, -5), 7);
    // The next multiple of 16 would be 2147483648, one more than an int holds.
    EXPECT_EQ(WLIB_RoundUpToMultiple(INT_MAX, 16), INT_MAX);
    // INT_MIN is itself a multiple of 16, so this result is exact as well as being the lower
    // limit.
    EXPECT_EQ(WLIB_RoundDownToMultiple(INT_MIN, 16), INT_MIN);
}

TEST(WlibMathTest, MaskShift)
{
    const struct
    {
        uint32_t mask;
        int shift;
        int width;
    } cases[] = {
        {0x07E0u, 5, 6}, {0xF800u, 11, 5},     {0x001Fu, 0, 5},
        {0u, 0, 0},      {0xFF000000u, 24, 8}, {0xFFFFFFFFu, 0, 32},
    };
    for (const auto& c : cases)
    {
        // Starting at -1 proves that both outputs are written even for the empty mask, whose
        // expected results are 0.
        int shift = -1;
        int width = -1;
        EXPECT_EQ(WLIB_GetMaskShift(c.mask, &shift, &width), S_OK);
        EXPECT_EQ(shift, c.shift) << std::hex << c.mask;
        EXPECT_EQ(width, c.width) << std::hex << c.mask;
    }
    int value = 0;
    // Both outputs are required; leaving out either one is an error, not a request for just the
    // other.
    EXPECT_EQ(WLIB_GetMaskShift(0x1Fu, nullptr, &value), E_INVALIDARG);
    EXPECT_EQ(WLIB_GetMaskShift(0x1Fu, &value, nullptr), E_INVALIDARG);
}

TEST(WlibMathTest, ClampPointToRect)
{
    const CRect rc(0, 0, 100, 50);
    // The margin of 10 shrinks the allowed area to x 10..90 and y 10..40, both ends included, and
    // each coordinate is clamped by itself: 200 becomes 90 and -10 becomes 10.
    EXPECT_EQ(WLIB_ClampPointToRect(rc, CPt2i(200, -10), 10), CPt2i(90, 10));
    EXPECT_EQ(WLIB_ClampPointToRect(rc, CPt2i(90, 40), 10), CPt2i(90, 40)); // the bound itself stays
    EXPECT_EQ(WLIB_ClampPointToRect(rc, CPt2i(5, 45), 10), CPt2i(10, 40));
}

TEST(WlibMathTest, LineIntersectsRectTable)
{
    const CRect rc(0, 0, 10, 10);
    const struct
    {
        CPt2i p1;
        CPt2i p2;
        // The expected answer is that of the coarse test, not of exact geometry. From (-20, 20) to
        // (-10, 15) the slope is -1/2, so the extended line passes y = 10 at x = 0 and y = 5 at x
        // = 10, and counts as a hit although the segment stops short.
        bool hit;
    } cases[] = {
        {{-5, 5}, {15, 5}, true},     // straight through
        {{-5, -5}, {15, -5}, false},  // above
        {{-5, 11}, {15, 11}, false},  // below
        {{-10, 20}, {20, -10}, true}, // diagonal through a corner region
        {{4, 100}, {6, -100}, true},  // steep: enters above, leaves below
        {{-20, 20}, {-10, 15}, true}, // ends left of the rectangle, but its line crosses it (coarse)
        {{5, -5}, {5, 5}, true},      // vertical
        {{50, -5}, {50, 5}, true},    // vertical: x is not compared (coarse)
        {{5, 10}, {5, 20}, false},    // vertical, below the exclusive bottom
        {{5, -20}, {5, 0}, false},    // vertical, ends on the top edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(WLIB_LineIntersectsRect(c.p1, c.p2, rc), c.hit)
            << c.p1.x << "," << c.p1.y << " - " << c.p2.x << "," << c.p2.y;
}

TEST(WlibMathTest, BresenhamLinesIncludeBothEnds)
{
    EXPECT_EQ(LinePoints(0, 0, 3, 1), (std::vector<CPt2i>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    EXPECT_EQ(LinePoints(0, 0, 0, 0), (std::vector<CPt2i>{{0, 0}}));
    // A steep line advances one row per point and x follows, so no row is skipped.
    EXPECT_EQ(LinePoints(0, 0, 1, 3), (std::vector<CPt2i>{{0, 0}, {0, 1}, {1, 2}, {1, 3}}));
    // The points run from the first end to the second; here they are the cells of the (0, 0) to
    // (3, 1) line in reverse.
    EXPECT_EQ(LinePoints(3, 1, 0, 0), (std::vector<CPt2i>{{3, 1}, {2, 1}, {1, 0}, {0, 0}}));
    EXPECT_EQ(LinePoints(0, 0, -2, -2), (std::vector<CPt2i>{{0, 0}, {-1, -1}, {-2, -2}}));
    EXPECT_EQ(LinePoints(5, 5, 5, 2), (std::vector<CPt2i>{{5, 5}, {5, 4}, {5, 3}, {5, 2}}));

    CPt2iList appended;
    appended.PushBack(CPt2i(9, 9));
    WLIB_GetLinePoints(0, 0, 1, 0, appended);
    // The function appends without clearing: one point already present plus the two ends of the
    // new line.
    EXPECT_EQ(appended.GetCount(), 3);
    EXPECT_EQ(appended.GetFront(), CPt2i(9, 9));
}

// ---------------------------------------------------------------------------------------------------
// CVector2d

TEST(Vector2dTest, GetOrientationPicksTheNearestOctant)
{
    const struct
    {
        CVector2d v;
        // Degrees run clockwise from 0 at negative y, which is up. The ratio |y| / |x| picks the
        // octant: 0.3 for (10, -3) gives 90, and 3 for (1, -3) gives 0. The zero vector has no
        // direction and yields 270. The exact tangent of 67.5 degrees is slightly above 2.4142, so
        // the last row holds only while the vertical limit is no higher than 2.4142.
        float degrees;
    } cases[] = {
        {{1, -1}, 45.0f},     {{10, -3}, 90.0f}, {{1, -3}, 0.0f},       {{0, 0}, 270.0f},  {{5, 0}, 90.0f},
        {{0, -5}, 0.0f},      {{0, 5}, 180.0f},  {{1, 1}, 135.0f},      {{-1, 1}, 225.0f}, {{-1, -1}, 315.0f},
        {{-10, 3}, 270.0f},   {{-1, 3}, 180.0f}, {{2, -0.8284}, 90.0f}, // ratio 0.4142: the horizontal wins
        {{1, -2.4142}, 0.0f},                                           // ratio 2.4142: the vertical wins
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.v.GetOrientation().GetDegrees(), c.degrees) << c.v.x << "," << c.v.y;
}

TEST(Vector2dTest, SetLength)
{
    CVector2d v(3.0, -4.0);
    EXPECT_TRUE(v.SetLength(10.0));
    // The length goes from 5 to 10, so both components double and keep their signs.
    EXPECT_TRUE(v.IsEqual(CVector2d(6.0, -8.0)));
    EXPECT_DOUBLE_EQ(v.GetLength(), 10.0);

    CVector2d zero;
    // A zero vector has no direction to scale along, so the call reports failure and leaves it at
    // zero.
    EXPECT_FALSE(zero.SetLength(5.0));
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.y, 0.0);
}

TEST(Vector2dTest, RotateInDegreesOrRadians)
{
    CVector2d v(10.0, 0.0);
    v.Rotate(90.0, false);
    // A positive angle turns positive x towards positive y. The tolerant comparison is needed
    // because the cosine of 90 degrees does not come out as exactly 0 in floating point.
    EXPECT_TRUE(v.IsEqual(CVector2d(0.0, 10.0)));
    // This turns the already rotated vector by half a circle, with the flag now selecting radians.
    v.Rotate(3.141592653589793, true);
    EXPECT_TRUE(v.IsEqual(CVector2d(0.0, -10.0)));
}

TEST(Vector2dTest, ComparisonsAndArithmetic)
{
    // The tolerance applies to the components: a difference of 0.000005 passes, while 0.00002 in x
    // alone fails.
    EXPECT_TRUE(CVector2d(1.0, 2.0).IsEqual(CVector2d(1.000005, 1.999995)));
    EXPECT_FALSE(CVector2d(1.0, 2.0).IsEqual(CVector2d(1.00002, 2.0)));
    // Both limits are inclusive, and one component outside them is enough to fail, as y does in
    // the next check.
    EXPECT_TRUE(CVector2d(-100000.0, 100000.0).IsWithin(-100000.0, 100000.0));
    EXPECT_FALSE(CVector2d(0.0, 100000.5).IsWithin(-100000.0, 100000.0));

    const CVector2d sum = CVector2d(CPt2i(1, 2)) + CVector2d(0.5, 0.25);
    EXPECT_EQ(sum.x, 1.5);
    EXPECT_EQ(sum.y, 2.25);
    // Halves and quarters are exact in binary, so the results can be compared without a tolerance:
    // (1.5 - 0.5) * 3 = 3 and (2.25 - 0.25) * 3 = 6.
    const CVector2d scaled = (sum - CVector2d(0.5, 0.25)) * 3.0;
    EXPECT_EQ(scaled.x, 3.0);
    EXPECT_EQ(scaled.y, 6.0);
}
