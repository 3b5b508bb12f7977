// Points, sizes, rectangles, polygons and point/rectangle lists.
#include "GeoTestUtil.h"

#include "base/FloatRect.h"
#include "base/Orientation.h"
#include "base/Polygon.h"
#include "base/Pt2i.h"
#include "base/Pt2iList.h"
#include "base/Rect.h"
#include "base/RectList.h"
#include "base/Size2i.h"
#include "base/Vector2d.h"
#include "base/wlib_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

using geotest::ReadRecord;
using geotest::RecordBytes;
using geotest::Truncated;
using geotest::WriteRecord;
using rt::Bytes;

namespace
{

// Pins the exact results of the integer and float geometry code: rounding, borders, tie order and
// stored bytes. Literal inputs, often rows of a case table, go through an operation and its
// sibling forms and are compared with worked-out values. MakeList and ToVector convert between
// brace lists and CPt2iList, so whole lists can be compared in order. The record tests write a
// value to a memory file, compare its bytes with bytes built field by field, read them back, then
// feed damaged bytes and check that the target kept its old value. The random-point test relies on
// the generator being reseeded just before each pair of draws.
std::vector<CPt2i> ToVector(const CPt2iList& list)
{
    return std::vector<CPt2i>(list.begin(), list.end());
}

// PushBack keeps the order of the braces, which the tie and order tests rely on. The reference
// point is left at its default, (0, 0).
CPt2iList MakeList(std::initializer_list<CPt2i> points)
{
    CPt2iList list;
    for (const CPt2i& pt : points)
        list.PushBack(pt);
    return list;
}

} // namespace

// gtest finds this by argument-dependent lookup, so it has to stay in the global namespace with
// CPt2i; inside the unnamed namespace above it would not be found.
void PrintTo(const CPt2i& pt, std::ostream* os)
{
    *os << "(" << pt.x << ", " << pt.y << ")";
}

// ToString returns a shared buffer, but the text goes into the stream at once, so a later call
// cannot change what was printed.
void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << rc.ToString();
}

// ---------------------------------------------------------------------------------------------------
// CPt2i

TEST(Pt2iTest, FromVectorRoundsHalvesUp)
{
    // Rounding matches floor(v + 0.5): 2.5 gives 3 and -2.5 gives -2, where rounding away from
    // zero would give -3.
    EXPECT_EQ(CPt2i(CVector2d(2.5, -2.5)), CPt2i(3, -2));
    EXPECT_EQ(CPt2i(CVector2d(-2.6, 0.49)), CPt2i(-3, 0));
}

TEST(Pt2iTest, SetFromDirectionScalesAndRounds)
{
    struct Case
    {
        CPt2i direction;
        double length;
        CPt2i expected;
    };
    // The direction is scaled to the wanted length: (3, 4) has length 5, so length 10 doubles it
    // to (6, 8). A zero direction has no length to divide by and needs its own path.
    const Case cases[] = {
        {{3, 4}, 10.0, {6, 8}},  {{3, 4}, -10.0, {-6, -8}}, // a negative length points backwards
        {{1, 1}, 1.0, {1, 1}},                              // 0.7071 rounds up
        {{0, -7}, 2.0, {0, -2}}, {{0, 0}, 5.0, {0, 0}},     // no direction: stays at the origin
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CPt2i(c.direction, c.length), c.expected) << c.direction.x << "," << c.direction.y;
        // Starting from (9, 9) shows that the setter replaces both coordinates, also for the zero
        // direction, where leaving the point alone would fail.
        CPt2i pt(9, 9);
        pt.SetFromDirection(c.direction, c.length);
        EXPECT_EQ(pt, c.expected);
    }
    // Length 5 equals the length of (3, 4), so the point comes back unchanged.
    EXPECT_EQ(CPt2i(CPt2i(3, 4), 5), CPt2i(3, 4)); // the int-length form
}

TEST(Pt2iTest, SetFromOrientationGivesCompassVectors)
{
    struct Case
    {
        float degrees;
        bool flip;
        CPt2i expected;
    };
    // The angle runs clockwise from "up": x = length sin d, and with flip y = -length cos d,
    // because screen y grows downwards. At 45 degrees both parts are 7.07 in size, rounded to 7
    // and -7.
    const Case cases[] = {
        {0.0f, true, {0, -10}},  {90.0f, true, {10, 0}}, {180.0f, true, {0, 10}}, {270.0f, true, {-10, 0}},
        {45.0f, true, {7, -7}},  {0.0f, false, {0, 10}}, // unflipped: y = length cos d
        {90.0f, false, {10, 0}},
    };
    for (const Case& c : cases)
    {
        COrientation o;
        o.SetDegrees(c.degrees);
        CPt2i pt;
        pt.SetFromOrientation(o, 10.0, c.flip);
        EXPECT_EQ(pt, c.expected) << c.degrees << " flip " << c.flip;
    }
}

TEST(Pt2iTest, RotateAboutOrigin)
{
    // Rotate takes radians, unlike RotateAround below, which takes degrees.
    const double quarter = 90.0 * 3.141592653589793 / 180.0;
    CPt2i pt(0, -30); // a formation offset facing up, turned to face right
    // x' = x cos - y sin and y' = x sin + y cos, so (0, -30) gives x' = 30 and y' so close to 0
    // that it rounds to 0.
    pt.Rotate(quarter, false);
    EXPECT_EQ(pt, CPt2i(30, 0));

    CPt2i a(10, 0);
    a.Rotate(quarter, false); // y grows downwards: positive angles turn clockwise on screen
    EXPECT_EQ(a, CPt2i(0, 10));
    CPt2i b(10, 0);
    b.Rotate(quarter, true); // mirrored y: counter-clockwise on screen
    EXPECT_EQ(b, CPt2i(0, -10));
}

TEST(Pt2iTest, RotateAroundCentreInDegrees)
{
    CPt2i pt(15, 10);
    // The offset from the centre is what turns: (15, 10) - (10, 10) = (5, 0) becomes (0, 5), and
    // adding the centre back gives (10, 15).
    pt.RotateAround(CPt2i(10, 10), 90.0);
    EXPECT_EQ(pt, CPt2i(10, 15));
    CPt2i back(10, 15);
    back.RotateAround(CPt2i(10, 10), -90.0);
    EXPECT_EQ(back, CPt2i(15, 10));
}

TEST(Pt2iTest, ArithmeticAndComparison)
{
    EXPECT_EQ(CPt2i(1, 2) + CPt2i(3, -5), CPt2i(4, -3));
    EXPECT_EQ(CPt2i(1, 2) - CPt2i(3, -5), CPt2i(-2, 7));
    // 1.5 and -1.5 lose their fractions here, while the CVector2d constructor would round the same
    // values to 2 and -1.
    EXPECT_EQ(CPt2i(3, -3) * 0.5f, CPt2i(1, -1)); // truncated toward zero
    EXPECT_EQ(CPt2i(7, 9) * 1.5f, CPt2i(10, 13));
    EXPECT_NE(CPt2i(1, 2), CPt2i(1, 3));
    // Adding a rectangle to a point moves all four sides by the point, so the size stays 10 by 20.
    EXPECT_EQ(CPt2i(2, 3) + CRect(0, 0, 10, 20), CRect(2, 3, 12, 23));
    EXPECT_EQ(CPt2i(), CPt2i(0, 0));
}

TEST(Pt2iTest, RecordIsEightBytesWithoutVersion)
{
    // 70000 does not fit in 16 bits and -5 needs a sign, so the pair proves full signed 32-bit
    // fields.
    const CPt2i pt(-5, 70000);
    const Bytes bytes = WriteRecord(pt);
    EXPECT_EQ(bytes, RecordBytes().I32s({-5, 70000}).Get());

    CPt2i back;
    EXPECT_TRUE(ReadRecord(back, bytes));
    EXPECT_EQ(back, pt);

    CPt2i untouched(1, 1);
    // The missing byte belongs to y. x is complete in the file, yet it must not reach the target,
    // so both values have to be read before either is stored.
    EXPECT_FALSE(ReadRecord(untouched, Truncated(bytes, 1)));
    EXPECT_EQ(untouched, CPt2i(1, 1));
}

TEST(Size2iTest, Record)
{
    const CSize2i size(640, 480);
    const Bytes bytes = WriteRecord(size);
    EXPECT_EQ(bytes, RecordBytes().I32s({1, 640, 480}).Get());
    CSize2i back;
    EXPECT_TRUE(ReadRecord(back, bytes));
    EXPECT_EQ(back, size);

    CSize2i untouched(1, 2);
    // The length is right and the leading version is 2 instead of 1, so the refusal comes from the
    // version check alone.
    EXPECT_FALSE(ReadRecord(untouched, RecordBytes().I32s({2, 640, 480}).Get()));
    EXPECT_FALSE(ReadRecord(untouched, Truncated(bytes, 2)));
    EXPECT_EQ(untouched, CSize2i(1, 2));
}

// ---------------------------------------------------------------------------------------------------
// CRect

TEST(RectTest, ConstructionTakesLeftTopRightBottom)
{
    const CRect rc(1, 2, 3, 4);
    EXPECT_EQ(rc.left, 1);
    EXPECT_EQ(rc.top, 2);
    EXPECT_EQ(rc.right, 3);
    EXPECT_EQ(rc.bottom, 4);
    EXPECT_EQ(CRect(CPt2i(1, 2), CPt2i(3, 4)), rc);
    const RECT win = {1, 2, 3, 4};
    EXPECT_EQ(CRect(win), rc);
    EXPECT_EQ(rc.GetTopLeft(), CPt2i(1, 2));
    EXPECT_EQ(rc.GetBottomRight(), CPt2i(3, 4));
}

TEST(RectTest, IntersectTable)
{
    struct Case
    {
        CRect a;
        CRect b;
        bool ok;
        CRect result; // the target when ok; otherwise it must keep its old value
    };
    // No successful case yields these coordinates, and they differ from CRect(), so an untouched
    // target can be told from both a result and an emptied one.
    const CRect sentinel(-7, -7, -7, -7);
    // The result takes the larger left/top and the smaller right/bottom and exists while left <=
    // right and top <= bottom. Sides 0..10 and 10..20 give 10..10 and pass; 0..10 and 11..20 give
    // 11..10 and fail.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, true, {10, 0, 10, 10}}, // touching: zero width
        {{0, 0, 10, 10}, {11, 0, 20, 10}, false, sentinel},
        {{0, 0, 10, 10}, {2, 3, 5, 20}, true, {2, 3, 5, 10}},
        {{0, 0, 10, 10}, {0, 10, 10, 12}, true, {0, 10, 10, 10}}, // touching: zero height
        {{0, 0, 10, 10}, {0, 11, 10, 12}, false, sentinel},
        {{5, 5, 0, 0}, {0, 0, 10, 10}, false, sentinel}, // reversed sides meet nothing
    };
    for (const Case& c : cases)
    {
        CRect target = sentinel;
        EXPECT_EQ(target.Intersect(c.a, c.b), c.ok) << c.a.ToString();
        EXPECT_EQ(target, c.result) << c.a.ToString();
        EXPECT_EQ(c.a.Intersects(c.b), c.ok);
        // On a miss these two forms yield CRect(), whereas Intersect keeps the old target. Callers
        // cannot swap one for the other without handling that difference.
        EXPECT_EQ(c.a.GetIntersection(c.b), c.ok ? c.result : CRect());
        CRect with = c.a;
        with.IntersectWith(c.b);
        EXPECT_EQ(with, c.ok ? c.result : CRect());
    }
}

TEST(RectTest, IntersectMayTargetAnOperand)
{
    CRect a(0, 0, 10, 10);
    // The rectangle is operand and target at once, so its old sides must still count: max(0, 5) =
    // 5 and min(10, 15) = 10 on both axes.
    EXPECT_TRUE(a.Intersect(a, CRect(5, 5, 15, 15)));
    EXPECT_EQ(a, CRect(5, 5, 10, 10));
}

TEST(RectTest, UnionTable)
{
    struct Case
    {
        CRect a;
        CRect b;
        bool ok;
        CRect result;
    };
    // Empty means that width and height are both zero. Such an operand is left out instead of
    // stretching the bounds: (5,5,5,5) with (0,0,2,2) gives (0,0,2,2), not (0,0,5,5).
    const Case cases[] = {
        {{5, 5, 5, 5}, {0, 0, 2, 2}, true, {0, 0, 2, 2}},  // a empty
        {{0, 0, 2, 2}, {5, 5, 5, 5}, true, {0, 0, 2, 2}},  // b empty
        {{5, 5, 5, 5}, {1, 1, 1, 1}, false, {5, 5, 5, 5}}, // both empty: the first
        {{5, 5, 5, 9}, {0, 0, 2, 2}, true, {0, 0, 5, 9}},  // zero width but a height: not empty
        {{0, 0, 2, 2}, {-3, 4, 1, 8}, true, {-3, 0, 2, 8}},
    };
    for (const Case& c : cases)
    {
        CRect target(99, 99, 99, 99);
        EXPECT_EQ(target.Union(c.a, c.b), c.ok) << c.a.ToString() << c.b.ToString();
        // Unlike a failed Intersect, a failed Union still writes: the 99s are replaced by the
        // first operand.
        EXPECT_EQ(target, c.result);
        EXPECT_EQ(c.a.GetUnion(c.b), c.result);
        EXPECT_EQ(c.a.HasUnion(c.b), c.ok);
    }
}

TEST(RectTest, ContainsExcludesRightAndBottom)
{
    // The range is half open, so a side of 0..10 holds 0 to 9. Intersects is looser and counts
    // rectangles that merely touch.
    const CRect rc(0, 0, 10, 10);
    EXPECT_TRUE(rc.Contains(CPt2i(0, 0)));
    EXPECT_TRUE(rc.Contains(CPt2i(9, 9)));
    EXPECT_FALSE(rc.Contains(CPt2i(10, 5)));
    EXPECT_FALSE(rc.Contains(CPt2i(5, 10)));
    EXPECT_FALSE(rc.Contains(CPt2i(-1, 5)));
}

TEST(RectTest, ClampPointTable)
{
    struct Case
    {
        CPt2i pt;
        CPt2i clamped;
        CPt2i clampedMargin2;
    };
    // Without a margin the largest allowed value is right - 1 = 9, matching Contains. With margin
    // 2 the range is 0 + 2 = 2 to 10 - 2 = 8; no further 1 is taken off.
    const CRect rc(0, 0, 10, 10);
    const Case cases[] = {
        {{10, 3}, {9, 3}, {8, 3}},
        {{-4, 12}, {0, 9}, {2, 8}},
        {{5, 5}, {5, 5}, {5, 5}},
        {{1, 9}, {1, 9}, {2, 8}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(rc.ClampPoint(c.pt), c.clamped);
        EXPECT_EQ(rc.ClampPointWithMargin(c.pt, 2), c.clampedMargin2);
        CPt2i inPlace = c.pt;
        // The pointer form returns whether the point moved: (5, 5) gives false, (10, 3) gives true
        // and becomes (9, 3).
        EXPECT_EQ(rc.ClampPoint(&inPlace), c.pt != c.clamped);
        EXPECT_EQ(inPlace, c.clamped);
    }
}

TEST(RectTest, NarrowRectangleMarginBoundsDifferBetweenTheTwoClamps)
{
    // Narrower than twice the margin: the rectangle's clamp lets the left/top bound win, the free
    // function the right/bottom bound.
    const CRect rc(0, 0, 3, 3);
    // The bounds cross here: the lower is 0 + 2 = 2 and the upper 3 - 2 = 1, so the bound applied
    // last decides the result.
    EXPECT_EQ(rc.ClampPointWithMargin(CPt2i(5, 5), 2), CPt2i(2, 2));
    EXPECT_EQ(WLIB_ClampPointToRect(rc, CPt2i(5, 5), 2), CPt2i(1, 1));
}

TEST(RectTest, CenterUsesArithmeticShift)
{
    // -3 >> 1 is -2, while -3 / 2 would truncate to -1. Replacing the shift by a division would
    // move centres at negative coordinates.
    EXPECT_EQ(CRect(-3, -3, 0, 0).GetCenter(), CPt2i(-2, -2));
    EXPECT_EQ(CRect(0, 0, 3, 5).GetCenter(), CPt2i(1, 2));
    // Adding the two sides would exceed int. Half the width, 2 >> 1 = 1, added to the left side
    // gives the same centre within range.
    EXPECT_EQ(CRect(INT_MAX - 2, 0, INT_MAX, 0).GetCenter(), CPt2i(INT_MAX - 1, 0)); // no overflow

    CRect rc(0, 0, 10, 4);
    // The size stays 10 by 4, so the sides land 5 and 2 away from the new centre.
    rc.MoveCenterTo(CPt2i(100, 100));
    EXPECT_EQ(rc, CRect(95, 98, 105, 102));
    EXPECT_EQ(rc.GetCenter(), CPt2i(100, 100));
}

TEST(RectTest, ResizeOperations)
{
    CRect rc(10, 20, 30, 40);
    rc.Inflate(1, 2);
    EXPECT_EQ(rc, CRect(9, 18, 31, 42));
    rc.Deflate(1, 2);
    EXPECT_EQ(rc, CRect(10, 20, 30, 40));
    // The argument order differs from the constructor's left, top, right, bottom: 10 - 1 = 9, 30 +
    // 2 = 32, 20 - 3 = 17 and 40 + 4 = 44.
    rc.InflateSides(1, 2, 3, 4); // left, right, top, bottom
    EXPECT_EQ(rc, CRect(9, 17, 32, 44));
    EXPECT_EQ(CRect(0, 0, 5, 5) + CPt2i(-1, 2), CRect(-1, 2, 4, 7));

    CRect reversed(10, 20, 0, 5);
    // Each axis is swapped on its own: 10..0 becomes 0..10 and 20..5 becomes 5..20.
    reversed.Normalize();
    EXPECT_EQ(reversed, CRect(0, 5, 10, 20));
}

TEST(RectTest, ToStringReusesOneBuffer)
{
    // The pointer outlives the temporary rectangle because the text is not stored in the
    // rectangle.
    const char* first = CRect(1, 2, 3, 4).ToString();
    EXPECT_STREQ(first, "(l:1,t:2,r:3,b:4)");
    const char* second = CRect(-5, 6, 7, -8).ToString();
    // This compares addresses, not text. A caller that needs two strings at once must copy the
    // first, since the next call overwrites it.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "(l:-5,t:6,r:7,b:-8)");
}

TEST(RectTest, RandomPointDrawsYFirst)
{
    const CRect rc(-5, 100, 5, 2000);
    WLIB_SeedRandom(0, 12345);
    const CPt2i pt = rc.GetRandomPoint(0, __FILE__, __LINE__);
    EXPECT_EQ(WLIB_GetRandomCount(), 2);

    // The same seed replays the same sequence, so the two separate draws below must reproduce the
    // point's y and then its x.
    WLIB_SeedRandom(0, 12345);
    const int y = WLIB_RandomInt(100, 2000, 0, __FILE__, __LINE__);
    const int x = WLIB_RandomInt(-5, 5, 0, __FILE__, __LINE__);
    EXPECT_EQ(pt, CPt2i(x, y));
    // Both ends can be drawn: x is 5, the right side itself, which Contains would reject.
    EXPECT_EQ(pt, CPt2i(5, 380)); // draws 4833 (y) and 31449 (x); x first would give y = 1924
}

TEST(RectTest, RecordIsTwentyBytesLeftTopRightBottom)
{
    const CRect rc(1, -2, 3, 4);
    const Bytes bytes = WriteRecord(rc);
    // Four different values after the version 1 fix the field order; swapping two sides would
    // change the bytes.
    EXPECT_EQ(bytes, RecordBytes().I32s({1, 1, -2, 3, 4}).Get());

    CRect back;
    EXPECT_TRUE(ReadRecord(back, bytes));
    EXPECT_EQ(back, rc);

    // One target goes through all three failures, so a partial store in any of them shows in the
    // final comparison.
    CRect untouched(9, 9, 9, 9);
    EXPECT_FALSE(ReadRecord(untouched, RecordBytes().I32s({2, 1, -2, 3, 4}).Get()));
    EXPECT_FALSE(ReadRecord(untouched, Truncated(bytes, 4)));
    EXPECT_FALSE(ReadRecord(untouched, Bytes()));
    EXPECT_EQ(untouched, CRect(9, 9, 9, 9));
}

// ---------------------------------------------------------------------------------------------------
// CFloatRect

TEST(FloatRectTest, IntersectCenterNormalize)
{
    CFloatRect target(7.0f, 7.0f, 7.0f, 7.0f);
    // Touching at x = 10 counts, as with CRect: max(0, 10) = 10 and min(10, 20) = 10 leave a
    // zero-width result.
    EXPECT_TRUE(target.Intersect(CFloatRect(0.0f, 0.0f, 10.0f, 10.0f), CFloatRect(10.0f, 2.5f, 20.0f, 4.0f)));
    EXPECT_EQ(target.left, 10.0f);
    EXPECT_EQ(target.top, 2.5f);
    EXPECT_EQ(target.right, 10.0f);
    EXPECT_EQ(target.bottom, 4.0f);
    EXPECT_FALSE(target.Intersect(CFloatRect(0.0f, 0.0f, 1.0f, 1.0f), CFloatRect(1.5f, 0.0f, 2.0f, 1.0f)));
    EXPECT_EQ(target.left, 10.0f); // unchanged
    EXPECT_TRUE(CFloatRect(0.0f, 0.0f, 1.0f, 1.0f).Intersects(CFloatRect(0.5f, 0.5f, 2.0f, 2.0f)));

    // The centre keeps its fraction, (-1 + 2) / 2 = 0.5, with no shift or rounding as in CRect.
    const CVector2d centre = CFloatRect(-1.0f, 2.0f, 2.0f, 5.0f).GetCenter();
    EXPECT_EQ(centre.x, 0.5);
    EXPECT_EQ(centre.y, 3.5);

    CFloatRect reversed;
    reversed.Set(4.0f, 3.0f, 1.0f, -2.0f);
    reversed.Normalize();
    EXPECT_EQ(reversed.left, 1.0f);
    EXPECT_EQ(reversed.right, 4.0f);
    EXPECT_EQ(reversed.top, -2.0f);
    EXPECT_EQ(reversed.bottom, 3.0f);
    reversed.SetEmpty();
    EXPECT_EQ(reversed.right, 0.0f);
}

TEST(FloatRectTest, Record)
{
    const CFloatRect rc(0.25f, -1.5f, 3.0f, 1e6f);
    const Bytes bytes = WriteRecord(rc);
    // The version is an integer and the sides are 32-bit floats. The chosen values are exact in a
    // float, so plain equality works after reading.
    EXPECT_EQ(bytes, RecordBytes().I32(1).F32(0.25f).F32(-1.5f).F32(3.0f).F32(1e6f).Get());
    CFloatRect back;
    EXPECT_TRUE(ReadRecord(back, bytes));
    EXPECT_EQ(back.left, 0.25f);
    EXPECT_EQ(back.bottom, 1e6f);

    CFloatRect untouched(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(ReadRecord(untouched, RecordBytes().I32(0).F32(0.25f).F32(-1.5f).F32(3.0f).F32(1e6f).Get()));
    EXPECT_FALSE(ReadRecord(untouched, Truncated(bytes, 1)));
    EXPECT_EQ(untouched.left, 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// CPolygon

TEST(PolygonTest, StoresOffsetsFromThePosition)
{
    CPolygon poly;
    EXPECT_EQ(poly.GetNumVertices(), 0);
    // An empty polygon reports this position, and building from an empty list returns to it.
    EXPECT_EQ(poly.GetPosition(), CPt2i(-1000, -1000));

    const CPt2iList points = MakeList({{10, 10}, {20, 10}, {15, 30}});
    poly.Build(points, CPt2i(10, 10));
    ASSERT_EQ(poly.GetNumVertices(), 3);
    // Offsets are point minus position, (15, 30) - (10, 10) = (5, 20); GetVertex adds the position
    // back.
    EXPECT_EQ(poly.GetOffset(2), CPt2i(5, 20));
    EXPECT_EQ(poly.GetVertex(1), CPt2i(20, 10));

    // Rebuild drops the three old vertices rather than adding to them.
    poly.Rebuild(MakeList({{1, 1}}), CPt2i(0, 0));
    EXPECT_EQ(poly.GetNumVertices(), 1);
    EXPECT_EQ(poly.GetVertex(0), CPt2i(1, 1));

    // The centre is 45 / 3 = 15 and 50 / 3 = 16.67 cut to 16. Offsets are taken from the cut
    // value, so the vertices still come back exactly.
    poly.BuildCentered(points); // centre (15, 16)
    EXPECT_EQ(poly.GetPosition(), CPt2i(15, 16));
    EXPECT_EQ(poly.GetOffset(0), CPt2i(-5, -6));
    EXPECT_EQ(poly.GetVertex(2), CPt2i(15, 30));

    poly.BuildCentered(CPt2iList()); // no centre: empty
    EXPECT_EQ(poly.GetNumVertices(), 0);
    EXPECT_EQ(poly.GetPosition(), CPt2i(-1000, -1000));
}

TEST(PolygonTest, CopiesAreIndependent)
{
    CPolygon a;
    a.Build(MakeList({{0, 0}, {4, 0}, {4, 4}}), CPt2i(1, 1));
    CPolygon b;
    b.CopyFrom(a);
    CPolygon c = a;
    // Clearing the source after both kinds of copy shows that neither shares its vertices.
    a.Clear();
    EXPECT_EQ(a.GetNumVertices(), 0);
    ASSERT_EQ(b.GetNumVertices(), 3);
    EXPECT_EQ(b.GetVertex(2), CPt2i(4, 4));
    EXPECT_EQ(b.GetPosition(), CPt2i(1, 1));
    ASSERT_EQ(c.GetNumVertices(), 3);
    EXPECT_EQ(c.GetOffset(1), CPt2i(3, -1));
}

TEST(PolygonDeathTest, VertexIndexOutsideTheVerticesStopsTheProgram)
{
    // In this style gtest runs the test program anew for each death statement, instead of only
    // forking in the middle of the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CPolygon poly;
    poly.Build(MakeList({{0, 0}, {1, 1}}), CPt2i(0, 0));
    // The pattern is matched against the child's error output and holds the text of the condition,
    // so renaming the index or the member changes what must be matched here.
    EXPECT_DEATH(poly.GetVertex(2), "i < m_nNumVertices");
    EXPECT_DEATH(poly.GetVertex(-1), "Assertion failed");
    // With no vertices even index 0 is out of range.
    EXPECT_DEATH(CPolygon().GetVertex(0), "i < m_nNumVertices");
}

// ---------------------------------------------------------------------------------------------------
// CPt2iList

TEST(Pt2iListTest, FrontAndBackOperations)
{
    CPt2iList list;
    // An empty list answers PopFront with the origin and GetBack with (-1000, -1000), so a caller
    // to whom either could be a real point must check the count first.
    EXPECT_EQ(list.PopFront(), CPt2i(0, 0));
    EXPECT_EQ(list.GetBack(), CPt2i(-1000, -1000));
    list.PushBack(CPt2i(1, 1));
    list.PushBack(CPt2i(2, 2));
    list.PushFront(CPt2i(0, 5));
    EXPECT_EQ(ToVector(list), (std::vector<CPt2i>{{0, 5}, {1, 1}, {2, 2}}));
    EXPECT_EQ(list.GetFront(), CPt2i(0, 5));
    EXPECT_EQ(list.GetBack(), CPt2i(2, 2));
    EXPECT_EQ(list.PopFront(), CPt2i(0, 5));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(Pt2iListTest, AppendInOrderAndReversed)
{
    const CPt2iList abc = MakeList({{1, 0}, {2, 0}, {3, 0}});
    CPt2iList list = MakeList({{9, 9}});
    list.AppendReversed(abc);
    EXPECT_EQ(ToVector(list), (std::vector<CPt2i>{{9, 9}, {3, 0}, {2, 0}, {1, 0}}));
    list.AppendList(abc);
    EXPECT_EQ(list.GetCount(), 7);
    EXPECT_EQ(list.GetBack(), CPt2i(3, 0));

    CPt2iList self = MakeList({{1, 1}, {2, 2}});
    // Appending a list to itself must stop after the entries it had at the start; following the
    // growing end would never finish.
    self.AppendList(self);
    EXPECT_EQ(ToVector(self), (std::vector<CPt2i>{{1, 1}, {2, 2}, {1, 1}, {2, 2}}));
    self.AppendReversed(self);
    EXPECT_EQ(self.GetCount(), 8);
    EXPECT_EQ(self.GetBack(), CPt2i(1, 1));
}

TEST(Pt2iListTest, CenterTruncatesTowardZero)
{
    // -3 / 2 truncates to -1, unlike CRect's centre, which gives -2 for the same span. An empty
    // list must avoid dividing by its zero count.
    EXPECT_EQ(MakeList({{-3, 0}, {0, 0}}).GetCenter(), CPt2i(-1, 0));
    EXPECT_EQ(MakeList({{3, 1}, {0, 0}}).GetCenter(), CPt2i(1, 0));
    EXPECT_EQ(CPt2iList().GetCenter(), CPt2i(0, 0));
}

TEST(Pt2iListTest, CountInRect)
{
    const CPt2iList list = MakeList({{0, 0}, {9, 9}, {10, 5}, {5, 10}, {-1, 3}, {5, 5}});
    // (0, 0), (9, 9) and (5, 5) count; (10, 5) and (5, 10) lie on the excluded right and bottom
    // sides.
    EXPECT_EQ(list.CountInRect(CRect(0, 0, 10, 10)), 3);
}

TEST(Pt2iListTest, GetNearestPrefersTheEarlierOnTies)
{
    const CPt2iList list = MakeList({{10, 0}, {0, 10}, {-10, 0}, {3, 3}});
    // The squared distances are 100, 100, 100 and 18. Where two are equal, as in the two-point
    // list below, the later one does not replace the earlier.
    EXPECT_EQ(list.GetNearest(CPt2i(0, 0)), CPt2i(3, 3));
    EXPECT_EQ(list.GetNearest(CPt2i(5, 5)), CPt2i(3, 3));
    EXPECT_EQ(MakeList({{10, 0}, {0, 10}}).GetNearest(CPt2i(0, 0)), CPt2i(10, 0));
    EXPECT_EQ(CPt2iList().GetNearest(CPt2i(4, 4)), CPt2i(0, 0));
    // Far-apart points do not wrap around into "near" (65536^2 would wrap to 0 in 32 bits).
    EXPECT_EQ(MakeList({{65536, 0}, {100, 0}}).GetNearest(CPt2i(0, 0)), CPt2i(100, 0));
}

TEST(Pt2iListTest, InsertByDistanceKeepsAscendingOrderNewBeforeEqual)
{
    CPt2iList list;
    // The reference point has to be set before the first insert, because each insert finds its
    // place by the distance to it.
    list.SetRefPoint(CPt2i(10, 10));
    list.InsertByDistance(CPt2i(13, 14)); // 25
    list.InsertByDistance(CPt2i(10, 11)); // 1
    list.InsertByDistance(CPt2i(20, 10)); // 100
    list.InsertByDistance(CPt2i(14, 13)); // 25, goes before the other 25
    EXPECT_EQ(ToVector(list), (std::vector<CPt2i>{{10, 11}, {14, 13}, {13, 14}, {20, 10}}));

    CPt2iList more;
    more.SetRefPoint(CPt2i(0, 0));
    // Points go in one by one in source order, with squared distances 25, 1, 25 and 9, so (0, -5)
    // lands before the equally far (5, 0).
    more.InsertAllByDistance(MakeList({{5, 0}, {1, 0}, {0, -5}, {3, 0}}));
    EXPECT_EQ(ToVector(more), (std::vector<CPt2i>{{1, 0}, {3, 0}, {0, -5}, {5, 0}}));
}

TEST(Pt2iListTest, RecordIsSixteenPlusEightPerPoint)
{
    CPt2iList list = MakeList({{1, 2}, {-3, 4}});
    list.SetRefPoint(CPt2i(7, 8));
    const Bytes bytes = WriteRecord(list);
    // The fixed 16 bytes are the version (4), the reference point (8) and the count (4).
    EXPECT_EQ(bytes.size(), 16u + 8u * 2u);
    EXPECT_EQ(bytes, RecordBytes().I32s({1, 7, 8, 2, 1, 2, -3, 4}).Get());
    EXPECT_EQ(WriteRecord(CPt2iList()).size(), 16u);

    CPt2iList back = MakeList({{0, 0}});
    // Points are added behind the existing one, but the reference point is replaced by the
    // record's.
    EXPECT_TRUE(ReadRecord(back, bytes)); // appends
    EXPECT_EQ(ToVector(back), (std::vector<CPt2i>{{0, 0}, {1, 2}, {-3, 4}}));
    EXPECT_EQ(back.GetRefPoint(), CPt2i(7, 8));
}

TEST(Pt2iListTest, BadRecordsAppendNothing)
{
    const Bytes good = RecordBytes().I32s({1, 7, 8, 2, 1, 2, -3, 4}).Get();
    // The truncated row holds a complete first point, so a reader that appended while reading
    // would leave (1, 2) behind. The huge count times 8 bytes exceeds 32 bits, so it must be
    // checked without wrapping.
    const Bytes bad[] = {
        RecordBytes().I32s({2, 7, 8, 2, 1, 2, -3, 4}).Get(),   // version
        Truncated(good, 1),                                    // ends inside the last point
        RecordBytes().I32s({1, 7, 8, -1}).Get(),               // negative count
        RecordBytes().I32s({1, 7, 8, 0x7FFFFFFF, 1, 2}).Get(), // count the file cannot hold
        RecordBytes().I32s({1, 7}).Get(),                      // ends inside the reference point
    };
    for (const Bytes& bytes : bad)
    {
        CPt2iList list = MakeList({{5, 5}});
        EXPECT_FALSE(ReadRecord(list, bytes));
        EXPECT_EQ(ToVector(list), (std::vector<CPt2i>{{5, 5}}));
        EXPECT_EQ(list.GetRefPoint(), CPt2i(0, 0));
    }
}

// ---------------------------------------------------------------------------------------------------
// CRectList

TEST(RectListTest, AppendAndPop)
{
    CRectList list;
    EXPECT_EQ(list.PopFront(), CRect());
    list.PushBack(CRect(1, 1, 2, 2));
    CRectList other;
    other.PushBack(CRect(3, 3, 4, 4));
    other.PushBack(CRect(5, 5, 6, 6));
    list.AppendList(other);
    // Self-append copies the three entries present at the start, giving six; the fourth pop below
    // shows the copy begin again.
    list.AppendList(list);
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.PopFront(), CRect(1, 1, 2, 2));
    EXPECT_EQ(list.PopFront(), CRect(3, 3, 4, 4));
    EXPECT_EQ(list.PopFront(), CRect(5, 5, 6, 6));
    EXPECT_EQ(list.PopFront(), CRect(1, 1, 2, 2));
    EXPECT_EQ(other.GetCount(), 2);
}
