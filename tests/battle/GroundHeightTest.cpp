// The ground's height read from a table of the altitude picture's pixel heights gives exactly what the
// interpolation over the picture's pixels gave: pictures of every pixel format and of odd sizes at
// random points on and off the map, and the walled sample battlefield under the battle's figures and
// at random points; once the description is taken to change, the battlefield's table follows it.
#include "support/InSampleTree.h"
#include "WholeBattle.h"

#include "battle/BattleSession.h"
#include "engine/3d/AltitudeMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace
{
// The height under a point as the map computed it from the picture, before the table.
float AltitudeFromPicture(const CAltitudeMap3D& map, const CPt2i& point, bool bWorld)
{
    if (map.m_Image.IsEmpty())
        return 0.0f;
    const int32_t w = map.m_Image.GetWidth();
    const int32_t h = map.m_Image.GetHeight();
    double d = point.x;
    double e = point.y;
    double fx = 0.0;
    double fy = 0.0;
    if (bWorld)
    {
        const double s = map.GetScale();
        if (s > 0.0)
        {
            d = (static_cast<double>(point.x) + map.m_nWidth / 2) / s;
            e = (static_cast<double>(point.y) + map.m_nDepth / 2) / s;
        }
        else
            d = e = 0.0;
        fx = d - std::floor(d);
        fy = e - std::floor(e);
    }
    const int32_t column = static_cast<int32_t>(std::clamp(d, 0.0, static_cast<double>(w - 1)));
    const int32_t row = static_cast<int32_t>(std::clamp(e, 0.0, static_cast<double>(h - 1)));
    const double h00 = map.GetPixelHeight(column, row);
    double h10 = h00;
    double h01 = h00;
    double h11 = h00;
    if (column < w - 1 && row < h - 1)
    {
        h10 = map.GetPixelHeight(column + 1, row);
        h11 = map.GetPixelHeight(column + 1, row + 1);
        h01 = map.GetPixelHeight(column, row + 1);
    }
    double result;
    if (fx + fy > 1.0)
        result = h11 + (h01 - h11) * (1.0 - fx) + (h10 - h11) * (1.0 - fy);
    else
        result = h00 + fx * (h10 - h00) + fy * (h01 - h00);
    return static_cast<float>(result);
}

// Bit for bit (a float's bytes).
bool Same(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// Pictures of each format (palette, 24 and 32 bits, 16 bits), of one pixel, one row, one column and
// odd sizes, random pixels; random world and picture points (inside, on the edges, far outside).
TEST(GroundHeightTable, GivesThePicturesHeightsForEveryFormatAndPoint)
{
    struct SCase
    {
        int32_t nFormat, nBytes, nWidth, nHeight, nSide;
    };
    const SCase cases[] = {{MYIMAGE_FORMAT_PAL8, 1, 1, 1, 100},  {MYIMAGE_FORMAT_PAL8, 1, 17, 9, 2000},
                           {MYIMAGE_FORMAT_BGR, 3, 1, 13, 500},  {MYIMAGE_FORMAT_BGR, 3, 33, 21, 9000},
                           {MYIMAGE_FORMAT_BGRA, 4, 12, 1, 300}, {MYIMAGE_FORMAT_BGRA, 4, 19, 23, 8960},
                           {MYIMAGE_FORMAT_565, 2, 27, 5, 7000}, {MYIMAGE_FORMAT_555, 2, 2, 2, 0}};
    std::mt19937 rng(7);
    for (const SCase& c : cases)
    {
        CAltitudeMap3D map(c.nSide);
        const int32_t nPitch = (c.nWidth * c.nBytes + 3) & ~3;
        ASSERT_EQ(map.m_Image.Create(c.nHeight, c.nWidth, nPitch, c.nFormat), S_OK);
        if (c.nFormat == MYIMAGE_FORMAT_PAL8)
        {
            ASSERT_EQ(map.m_Image.CreatePalette(), S_OK);
        }
        for (int32_t y = 0; y < c.nHeight; ++y)
            for (int32_t x = 0; x < c.nWidth; ++x)
                for (int32_t b = 0; b < c.nBytes; ++b)
                    map.m_Image.GetPixelAddress(x, y)[b] = static_cast<uint8_t>(rng());
        const std::vector<float> heights = map.GetPixelHeights();
        ASSERT_EQ(heights.size(), static_cast<size_t>(c.nWidth * c.nHeight));
        std::uniform_int_distribution<int32_t> near(-c.nSide - 50, c.nSide + 50);
        std::uniform_int_distribution<int32_t> far(-2000000000, 2000000000);
        int nDiffer = 0;
        for (int i = 0; i < 4000 && nDiffer < 5; ++i)
        {
            const bool bWorld = i % 3 != 0;
            const CPt2i pt = i % 50 == 0 ? CPt2i(far(rng), far(rng)) : CPt2i(near(rng), near(rng));
            const float want = AltitudeFromPicture(map, pt, bWorld);
            if (!Same(map.GetAltitude(pt, bWorld), want) ||
                !Same(map.GetAltitudeFromTable(pt, bWorld, heights), want))
            {
                ++nDiffer;
                ADD_FAILURE() << "format " << c.nFormat << " at (" << pt.x << ", " << pt.y << ") world "
                              << bWorld;
            }
        }
    }
}

class GroundHeightBattleTest : public testdata::InSampleTree
{
};

// The walled sample field: the battlefield's heights (from its table) are the picture's at random
// points and under every figure as a duel marches; a picture cleared through the description leaves it flat.
TEST_F(GroundHeightBattleTest, TheWalledFieldsHeightsAreThePicturesOnEveryFrame)
{
    auto pRunner = MakeWholeBattle("duel", "vellgard_walls", 1);
    CBattlefield& field = pRunner->GetSession().GetBattlefield();
    const CAltitudeMap3D& map = static_cast<const CBattlefield&>(field).GetInfo().m_AltitudeMap;
    ASSERT_FALSE(map.m_Image.IsEmpty());
    const auto want = [&](const CPt2i& pt)
    {
        return static_cast<double>(
            AltitudeFromPicture(map, pt - CPt2i(field.GetWidth() / 2, field.GetHeight() / 2), true));
    };
    std::mt19937 rng(3);
    std::uniform_int_distribution<int32_t> coordinate(-500, BATTLEFIELD_SIZE + 500);
    int nDiffer = 0;
    bool bHills = false;
    for (int i = 0; i < 20000 && nDiffer < 5; ++i)
    {
        const CPt2i pt(coordinate(rng), coordinate(rng));
        const double d = field.GetAltitude(pt, true);
        bHills = bHills || d != 0.0;
        if (d != want(pt))
        {
            ++nDiffer;
            ADD_FAILURE() << "at (" << pt.x << ", " << pt.y << ")";
        }
    }
    EXPECT_TRUE(bHills);
    SBattleFrameReport report;
    std::string strError;
    for (int f = 0; f < 200 && nDiffer < 5; ++f)
    {
        ASSERT_TRUE(pRunner->RunFrame(report, strError)) << strError;
        for (const CUnit* pUnit : field.GetUnits())
            if (field.GetAltitude(pUnit->GetPosition(), true) != want(pUnit->GetPosition()))
            {
                ++nDiffer;
                ADD_FAILURE() << "frame " << f << " figure at (" << pUnit->GetPosition().x << ", "
                              << pUnit->GetPosition().y << ")";
            }
    }
    // The description taken to change: the heights follow the changed picture.
    field.GetInfo().m_AltitudeMap.Clear();
    EXPECT_EQ(field.GetAltitude(CPt2i(4000, 4000), true), 0.0);
}
} // namespace
