// COrientation: construction, normalisation, vectors, sixteenths and the record.
#include "GeoTestUtil.h"

#include "base/Orientation.h"
#include "base/Pt2i.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using geotest::ReadRecord;
using geotest::RecordBytes;
using geotest::Truncated;
using geotest::WriteRecord;
using rt::Bytes;

namespace
{

COrientation Degrees(float degrees)
{
    return COrientation::FromDegrees(degrees);
}

} // namespace

TEST(OrientationTest, DivisionConstructorTable)
{
    struct Case
    {
        int division;
        int value;
        float degrees;
    };
    const Case cases[] = {
        {16, 20, 90.0f}, {4, -1, 270.0f},  {360, 725, 5.0f},   {3, 1, 0.0f}, // unknown division
        {4, -4, 0.0f}, // a negative whole turn
        {8, 3, 135.0f},  {16, 15, 337.5f}, {360, 359, 359.0f}, {360, 360, 0.0f}, {360, -1, 359.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COrientation(c.division, c.value).GetDegrees(), c.degrees) << c.division << "/" << c.value;
}

TEST(OrientationTest, SetDegreesNormalisesInSinglePrecision)
{
    struct Case
    {
        float in;
        float out;
    };
    const Case cases[] = {
        {0.0f, 0.0f},   {359.5f, 359.5f}, {360.0f, 0.0f},
        {725.0f, 5.0f}, {-90.0f, 270.0f}, {-370.0f, 350.0f},
    };
    for (const Case& c : cases)
    {
        COrientation o;
        o.SetDegrees(c.in);
        EXPECT_EQ(o.GetDegrees(), c.out) << c.in;
    }
}

// The edges: signed zeros, angles so close to 0 from below that adding 360 rounds to 360, the
// greatest float below 360, whole turns below 0, just below a whole turn (where the product with 1/360
// rounds up to the next turn), denormals, and angles so large that a float step spans many turns.
TEST(OrientationTest, EveryFiniteAngleNormalisesIntoTheTurn)
{
    const float fBelow360 = std::nextafter(360.0f, 0.0f);
    const float fBelow720 = std::nextafter(720.0f, 0.0f);
    const float fTrueMin = std::numeric_limits<float>::denorm_min();
    const float fMax = std::numeric_limits<float>::max();
    const struct
    {
        float in;
        float out;
    } cases[] = {
        {-0.0f, 0.0f},
        {-0.000001f, 0.0f},
        {-1e-40f, 0.0f}, // a denormal
        {-fTrueMin, 0.0f},
        {fTrueMin, fTrueMin},
        {1e-40f, 1e-40f},
        {360.0f, 0.0f},
        {fBelow360, fBelow360},
        {-360.0f, 0.0f},
        {-720.0f, 0.0f},
        {-90.00001f, 270.0f},
        {fBelow720, 360.0f - 0x1.p-14f}, // the product rounds up to two turns
        {-fBelow720, 0x1.p-14f},
        {1e20f, 272.0f},
        {-1e20f, 88.0f},
        {9.8e35f, 144.0f},
        {-9.8e35f, 216.0f},
        {fMax, 0.0f},
        {-fMax, 0.0f},
        {50331648.0f, 48.0f}, // 3 x 2^24
    };
    for (const auto& c : cases)
    {
        const float f = COrientation::NormalizeDegrees(c.in);
        EXPECT_EQ(f, c.out) << c.in;
        EXPECT_FALSE(std::signbit(f)) << c.in; // never -0: the record's bytes are one per facing
        COrientation o;
        o.SetDegrees(c.in);
        EXPECT_EQ(o.GetDegrees(), c.out) << c.in;
    }
}

// Across the whole float range the result lies in [0, 360); below 2^24 in size it is the float the
// product formula gave wherever that landed in [0, 360) (the battles were recorded with it).
TEST(OrientationTest, NormalisationKeepsThePrecedingResultsInRange)
{
    const auto formula = [](float a)
    {
        const float fTurns = a * COrientation::ONE_OVER_360;
        if (a < 0.0f)
            return a - std::ceil(fTurns) * 360.0f + 360.0f;
        if (a >= 360.0f)
            return a - std::floor(fTurns) * 360.0f;
        return a;
    };
    int nCompared = 0;
    for (uint64_t n = 0; n < (uint64_t{1} << 32); n += 40009)
    {
        const uint32_t nBits = static_cast<uint32_t>(n);
        float a = 0.0f;
        std::memcpy(&a, &nBits, sizeof a);
        if (!std::isfinite(a))
            continue;
        const float f = COrientation::NormalizeDegrees(a);
        ASSERT_TRUE(f >= 0.0f && f < 360.0f && !std::signbit(f)) << a;
        const float g = formula(a);
        if (std::fabs(a) < 16777216.0f && g >= 0.0f && g < 360.0f && !std::signbit(g))
        {
            ASSERT_EQ(f, g) << a;
            ++nCompared;
        }
    }
    // Whole degrees and half degrees of several turns either way, as the battle makes them.
    for (int k = -2160; k <= 2160; ++k)
    {
        const float a = static_cast<float>(k) * 0.5f;
        const float g = formula(a);
        if (g < 360.0f)
        {
            ASSERT_EQ(COrientation::NormalizeDegrees(a), g) << a;
        }
    }
    EXPECT_GT(nCompared, 10000);
}

TEST(OrientationTest, NonFiniteAnglesGiveZero)
{
    EXPECT_EQ(COrientation::NormalizeDegrees(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(COrientation::NormalizeDegrees(-std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(COrientation::NormalizeDegrees(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(OrientationTest, SixteenConstantsMatchTheDivisionConstructor)
{
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(ORIENTATION_16[k].GetDegrees(), COrientation(16, k).GetDegrees()) << k;
    EXPECT_EQ(ORIENTATION_16[4].GetDegrees(), 90.0f);
}

TEST(OrientationTest, SetFromVectorTable)
{
    struct Case
    {
        CPt2i v;
        float degrees;
    };
    const Case exact[] = {
        {{0, -1}, 0.0f},   {{1, 0}, 90.0f},  {{0, 1}, 180.0f},
        {{-1, 0}, 270.0f}, {{0, 0}, 180.0f}, {{0, -50}, 0.0f},
    };
    for (const Case& c : exact)
    {
        COrientation o;
        o.SetFromVector(c.v);
        EXPECT_EQ(o.GetDegrees(), c.degrees) << c.v.x << "," << c.v.y;
        EXPECT_EQ(c.v.GetOrientation().GetDegrees(), c.degrees);
    }
    const Case diagonal[] = {{{1, -1}, 45.0f}, {{-1, 1}, 225.0f}, {{1, 1}, 135.0f}, {{-1, -1}, 315.0f}};
    for (const Case& c : diagonal)
    {
        COrientation o;
        o.SetFromVector(c.v);
        EXPECT_NEAR(o.GetDegrees(), c.degrees, 1e-4) << c.v.x << "," << c.v.y;
    }
    // Exact bits: the arc tangent comes from detmath, rounded to float, the same on every C library (a
    // C library's single-precision atan2 may be one float step off for these).
    const Case pinned[] = {{{3, -4}, 0x1.26f59p+5f}, {{-4, -1}, 0x1.1c0948p+8f}};
    for (const Case& c : pinned)
    {
        COrientation o;
        o.SetFromVector(c.v);
        EXPECT_EQ(o.GetDegrees(), c.degrees) << c.v.x << "," << c.v.y;
    }

    COrientation between;
    between.SetFromPoints(CPt2i(10, 10), CPt2i(20, 10));
    EXPECT_EQ(between.GetDegrees(), 90.0f);
    EXPECT_EQ(WLIB_GetOrientation(CPt2i(10, 10), CPt2i(10, 0)).GetDegrees(), 0.0f);
    EXPECT_EQ(WLIB_GetOrientation(CPt2i(3, 3), CPt2i(3, 3)).GetDegrees(), 180.0f);
}

TEST(OrientationTest, SixteenthsTable)
{
    struct Case
    {
        float a;
        float b;
        int difference;
        int turn;
    };
    const Case cases[] = {
        {0.0f, 350.0f, 0, 0}, // 350 rounds to sixteenth 16, which is 0
        {0.0f, 180.0f, 8, 8},  {22.5f, 337.5f, 2, 14}, {337.5f, 22.5f, 2, 2},
        {90.0f, 45.0f, 2, 14}, {0.0f, 11.25f, 1, 1}, // 0.5 sixteenth rounds up
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Degrees(c.a).GetDifference16(Degrees(c.b)), c.difference) << c.a << " " << c.b;
        EXPECT_EQ(Degrees(c.a).GetTurn16(Degrees(c.b)), c.turn) << c.a << " " << c.b;
        EXPECT_EQ(Degrees(c.a).GetTurn8(Degrees(c.b)), c.turn / 2);
    }
    EXPECT_EQ(Degrees(354.0f).GetSixteenth(), 0);
    EXPECT_EQ(Degrees(348.0f).GetSixteenth(), 15);
}

TEST(OrientationTest, OctantTable)
{
    const struct
    {
        float degrees;
        int octant;
    } cases[] = {{0.0f, 0}, {22.4f, 0}, {22.5f, 1}, {45.0f, 1}, {200.0f, 4}, {337.5f, 0}, {337.4f, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(Degrees(c.degrees).GetOctant(), c.octant) << c.degrees;
}

TEST(OrientationTest, IsNearUsesTheRawAngles)
{
    const struct
    {
        float a;
        float b;
        bool near;
    } cases[] = {
        {0.0f, 11.25f, true},  {0.0f, 11.3f, false},  {355.0f, 5.0f, true}, // 350 >= 348.75
        {100.0f, 90.0f, true}, {0.0f, 348.7f, false}, {0.0f, 348.75f, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Degrees(c.a).IsNear(Degrees(c.b)), c.near) << c.a << " " << c.b;
        EXPECT_EQ(Degrees(c.a).Differs(Degrees(c.b)), !c.near);
    }
}

TEST(OrientationTest, MathAngle)
{
    EXPECT_EQ(Degrees(0.0f).GetMathAngle(), 90.0);
    EXPECT_EQ(Degrees(90.0f).GetMathAngle(), 0.0);
    EXPECT_EQ(Degrees(180.0f).GetMathAngle(), 270.0);
    EXPECT_EQ(Degrees(315.0f).GetMathAngle(), 135.0);
}

TEST(OrientationTest, SumAndDifferenceNormalise)
{
    EXPECT_EQ((Degrees(300.0f) + Degrees(90.0f)).GetDegrees(), 30.0f);
    EXPECT_EQ((Degrees(30.0f) - Degrees(90.0f)).GetDegrees(), 300.0f);
    EXPECT_EQ((Degrees(180.0f) + Degrees(180.0f)).GetDegrees(), 0.0f);
}

TEST(OrientationTest, SumNearZeroStaysInTheTurn)
{
    // A slot facing a hair below -90 on a facing of 90: the sum is a tiny negative angle.
    EXPECT_EQ((Degrees(90.0f) + Degrees(-90.00001f)).GetDegrees(), 0.0f);
    EXPECT_EQ((Degrees(0.0f) - Degrees(0.00001f)).GetDegrees(), 0.0f);
}

TEST(OrientationTest, RecordVersions)
{
    const Bytes written = WriteRecord(Degrees(135.5f));
    EXPECT_EQ(written, RecordBytes().I32(2).F32(135.5f).Get());

    const struct
    {
        Bytes bytes;
        float degrees;
    } good[] = {
        {RecordBytes().I32(2).F32(135.5f).Get(), 135.5f},
        {RecordBytes().I32(1).I32(6).Get(), 135.0f},      // sixteenths
        {RecordBytes().I32(1).I32(-4).Get(), 270.0f},     // normalised
        {RecordBytes().I32(2).F32(400.0f).Get(), 40.0f},  // normalised
        {RecordBytes().I32(2).F32(-90.00001f).Get(), 270.0f},
        {RecordBytes().I32(2).F32(-0.000001f).Get(), 0.0f},
        {RecordBytes().I32(2).F32(9.8e35f).Get(), 144.0f},
        {RecordBytes().I32(2).F32(360.0f).Get(), 0.0f},
    };
    for (const auto& c : good)
    {
        COrientation o;
        EXPECT_TRUE(ReadRecord(o, c.bytes));
        EXPECT_EQ(o.GetDegrees(), c.degrees);
        // Write -> read -> write gives the same bytes.
        COrientation again;
        EXPECT_TRUE(ReadRecord(again, WriteRecord(o)));
        EXPECT_EQ(WriteRecord(again), WriteRecord(o));
    }

    const Bytes bad[] = {
        RecordBytes().I32(3).F32(10.0f).Get(),
        RecordBytes().I32(2).F32(__builtin_nanf("")).Get(),
        RecordBytes().I32(2).F32(__builtin_inff()).Get(),
        Truncated(RecordBytes().I32(2).F32(10.0f).Get(), 1),
        Truncated(RecordBytes().I32(1).I32(3).Get(), 4),
        Bytes(),
    };
    for (const Bytes& bytes : bad)
    {
        COrientation o(16, 3);
        EXPECT_FALSE(ReadRecord(o, bytes));
        EXPECT_EQ(o.GetDegrees(), 67.5f);
    }
}
