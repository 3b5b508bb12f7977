/*
 * Computes seven pictures from fixed formulas and saves them as bitmaps: a height map, a water
 * texture, four sky sides and a sky top. WriteBattlefieldSampleData runs the three writers in
 * turn, and they share nothing but the error string. The height map is read from the generated
 * terrain mesh, so a change to that mesh or to SAMPLE_TERRAIN_LIFT means writing it again.
 */
#include "BattlefieldData.h"

#include "ImageArt.h"
#include "MeshData.h"

#include "base/MyImage.h"
#include "engine/3d/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The altitude map samples the terrain mesh itself, raised by SAMPLE_TERRAIN_LIFT as the battlefield
// places it, so heights agree with what is drawn.
bool WriteAltitudeMap(std::string& error)
{
    // One pixel per mesh vertex: 257 vertices a side enclose 256 cells, hence SIDE - 1 in the mesh
    // call.
    constexpr int SIDE = 257;
    constexpr float HALF = 3000.0f;
    CMesh terrain;
    MakeSampleTerrainMesh(terrain, SIDE - 1, HALF, 750.0f);
    const CFrameData* frame = terrain.GetFrame(0);
    CMyImage map;
    if (FAILED(map.Create(SIDE, SIDE, (SIDE + 3) & ~3, MYIMAGE_FORMAT_PAL8)) || FAILED(map.CreatePalette()))
    {
        error = "cannot make the altitude picture";
        return false;
    }
    uint32_t* palette = map.GetPalette();
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = i | (i << 8) | (i << 16);
    for (int row = 0; row < SIDE; ++row)
        for (int column = 0; column < SIDE; ++column)
        {
            // Relies on the mesh storing its vertices row by row, SIDE to a row.
            const float h = frame->m_Vertices[static_cast<size_t>(row * SIDE + column)].y + SAMPLE_TERRAIN_LIFT;
            // One grey level covers about 11.8 units: a vertex at -40 is lifted to 10 and becomes
            // level 1. The clamp keeps the result within a byte.
            const int v = static_cast<int>(std::lround(std::clamp(h, 0.0f, 3000.0f) * 255.0f / 3000.0f));
            *map.GetPixelAddress(column, row) = static_cast<uint8_t>(v);
        }
    return ArtSave(map, "data\\bttl3d\\terrain\\sample_altitude.bmp", &error);
}

bool WriteWater(std::string& error)
{
    CMyImage water = ArtMakeImage(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            // Over 128 pixels the sines run through almost whole periods (5 across, 4 down), so
            // repeated tiles meet nearly without a seam.
            const double ripple = std::sin(x * 0.245) * std::sin(y * 0.196 + x * 0.05);
            const int b = 150 + static_cast<int>(40 * ripple);
            const int g = 90 + static_cast<int>(25 * ripple);
            water.SetPixel(x, y, ArtRgb(30, static_cast<uint32_t>(g), static_cast<uint32_t>(b)));
        }
    return ArtSave(water, "images\\bttl\\terrain\\sample_water.bmp", &error);
}

bool WriteSky(std::string& error)
{
    // Sides: pale at the horizon (the lower rows), deeper blue above, with a band of distant hills.
    const char* const sides[] = {"north", "south", "east", "west"};
    for (int s = 0; s < 4; ++s)
    {
        CMyImage side = ArtMakeGradient(128, 128, ArtRgb(70, 120, 200), ArtRgb(190, 215, 240), true);
        for (int x = 0; x < 128; ++x)
        {
            // The phase s gives each side its own ridge line; a hill of 8 fills rows 119 to 127.
            const int hill = 8 + static_cast<int>(6 * std::sin(x * 0.09 + s * 1.3) + 4 * std::sin(x * 0.23 + s));
            for (int y = 127 - hill; y < 128; ++y)
                side.SetPixel(x, y, ArtRgb(90, 120, 110));
        }
        if (!ArtSave(side, std::string("images\\bttl\\terrain\\sample_sky_") + sides[s] + ".bmp", &error))
            return false;
    }
    CMyImage top = ArtMakeImage(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            const double cloud = std::sin(x * 0.11) * std::cos(y * 0.13) + 0.5 * std::sin((x + y) * 0.07);
            const int w = cloud > 0.6 ? 60 : 0;
            top.SetPixel(x, y, ArtRgb(static_cast<uint32_t>(70 + w * 2), static_cast<uint32_t>(120 + w),
                                      static_cast<uint32_t>(200 + w / 2)));
        }
    return ArtSave(top, "images\\bttl\\terrain\\sample_sky_top.bmp", &error);
}
} // namespace

bool WriteBattlefieldSampleData(std::string& error)
{
    return WriteAltitudeMap(error) && WriteWater(error) && WriteSky(error);
}
