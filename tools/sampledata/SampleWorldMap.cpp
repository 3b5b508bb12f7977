#include "SampleWorldMap.h"

#include "base/PathMapInformation.h"

#include <cstdint>
#include <cstdlib>

namespace
{

constexpr int COLS = 576;
constexpr int ROWS = 167;

uint8_t SampleLandValue(int x, int y)
{
    if (IsSampleWater(x, y))
        return CPathMapInformation::CELL_BLOCKED;
    // A mountain ridge from north-east to south with one pass.
    const int ridgeX = 420 + (y - 80) / 4;
    if (std::abs(x - ridgeX) <= 1 && !(y >= 70 && y <= 74))
        return 9;
    if (((x / 11) * 7 + (y / 9) * 5) % 13 == 0)
        return 3; // forest
    if (((x / 17) * 3 + (y / 13) * 11) % 17 == 0)
        return 4; // hills
    return 2;
}

} // namespace

bool IsSampleWater(int x, int y)
{
    // The continent: a rounded rectangle (superellipse) inside the world's sea.
    const double u = (x - 288.0) / 272.0;
    const double v = (y - 84.0) / 76.0;
    if (u * u * u * u + v * v * v * v >= 1.0)
        return true;
    // The inland sea and the northern gulf.
    const double a = (x - 300.0) / 55.0;
    const double b = (y - 96.0) / 17.0;
    if (a * a + b * b < 1.0)
        return true;
    return x >= 138 && x <= 143 && y < 62;
}

void MakeSampleWorldLandMap(CPathMapInformation& map)
{
    map.Init(8640, 2505, 15, 15, 2, true, 16, "");
    for (int x = 0; x < COLS; ++x)
        for (int y = 0; y < ROWS; ++y)
            map.SetCell(CPt2i(x, y), SampleLandValue(x, y));
}
