#include "BattleSceneArt.h"

#include "ImageArt.h"
#include "SampleBattlefields.h"
#include "WorldMapArt.h"

#include "base/MyImage.h"
#include "base/Rect.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr uint32_t KEY = 0x000000;      // the billboards' key (their first pixel)
constexpr int MINIMAP_SIDE = 120;
constexpr int FRAME_SIDE = 160;

uint32_t GroundColour(int nClimate)
{
    switch (nClimate)
    {
    case 3: return 0xE8ECF0; // snow
    case 4: return 0xC8B070; // desert
    default: return 0x4C8A3C; // grass
    }
}

} // namespace

CMyImage MakeSampleFieldMiniMap(const SSampleBattlefield& field)
{
    CMyImage image = ArtMakeImage(MINIMAP_SIDE, MINIMAP_SIDE);
    const uint32_t ground = GroundColour(field.nClimate);
    ArtFillRect(image, CRect(0, 0, MINIMAP_SIDE, MINIMAP_SIDE), ground);
    switch (field.design)
    {
    case ESampleFieldDesign::River:
        // The river west of the middle (x 2,816 .. 3,328 of 8,960), with the ford.
        ArtFillRect(image, CRect(38, 0, 45, 52), 0x3060C0);
        ArtFillRect(image, CRect(38, 68, 45, MINIMAP_SIDE), 0x3060C0);
        break;
    case ESampleFieldDesign::Walls:
        ArtFrameRect(image, CRect(40, 40, 80, 80), 0x707070, 2);
        break;
    case ESampleFieldDesign::Hills:
        ArtFillDisc(image, 35, 40, 18, 0x3A6E2E);
        ArtFillDisc(image, 85, 78, 22, 0x3A6E2E);
        break;
    case ESampleFieldDesign::Open:
        break;
    }
    ArtFrameRect(image, CRect(0, 0, MINIMAP_SIDE, MINIMAP_SIDE), 0x202020, 1);
    return image;
}

namespace
{

CMyImage MiniMapFrame()
{
    CMyImage image = ArtMakeImage(FRAME_SIDE, FRAME_SIDE);
    ArtFillRect(image, CRect(0, 0, FRAME_SIDE, FRAME_SIDE), 0x6A5030);
    ArtBevel(image, CRect(0, 0, FRAME_SIDE, FRAME_SIDE), 0xA08050, 0x3A2810, 3, false);
    // The inside, where the minimap shows, in the key colour.
    ArtFillRect(image, CRect(20, 20, 140, 140), KEY);
    return image;
}

CMyImage Disc(int nSide, uint32_t dwColour)
{
    CMyImage image = ArtMakeImage(nSide, nSide);
    ArtFillRect(image, CRect(0, 0, nSide, nSide), KEY);
    ArtFillDisc(image, nSide / 2, nSide / 2, nSide / 2 - 1, dwColour);
    return image;
}

// One cell per direction (rows, compass order from up the screen) and pitch (columns: level, rising,
// falling), each a short shaft with a head.
CMyImage Arrows()
{
    constexpr int CELL = 24;
    CMyImage image = ArtMakeImage(3 * CELL, 8 * CELL);
    ArtFillRect(image, CRect(0, 0, 3 * CELL, 8 * CELL), KEY);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const double a = row * 3.14159265358979 / 4.0;
            const double lift = column == 1 ? -0.4 : column == 2 ? 0.4 : 0.0;
            const double dx = std::sin(a);
            const double dy = -std::cos(a) * (1.0 - std::fabs(lift)) + lift;
            const int cx = column * CELL + CELL / 2;
            const int cy = row * CELL + CELL / 2;
            for (int t = -9; t <= 9; ++t)
            {
                const int x = cx + static_cast<int>(std::lround(dx * t));
                const int y = cy + static_cast<int>(std::lround(dy * t));
                image.SetPixel(x, y, t > 5 ? 0xD0D0D0 : 0x8A6A3A);
            }
        }
    return image;
}

CMyImage Highlight()
{
    constexpr int W = 24;
    constexpr int H = 12;
    CMyImage image = ArtMakeImage(W, 10 * H);
    ArtFillRect(image, CRect(0, 0, W, 10 * H), KEY);
    for (int frame = 0; frame < 10; ++frame)
    {
        const uint32_t colour = 0x40E040 + static_cast<uint32_t>(frame * 0x000A00);
        for (int k = 0; k < 64; ++k)
        {
            const double a = k * 2.0 * 3.14159265358979 / 64.0;
            image.SetPixel(W / 2 + static_cast<int>(std::lround(std::cos(a) * (W / 2 - 1))),
                           frame * H + H / 2 + static_cast<int>(std::lround(std::sin(a) * (H / 2 - 1))), colour);
        }
    }
    return image;
}

CMyImage Marker(uint32_t dwColour)
{
    CMyImage image = ArtMakeImage(30, 30);
    ArtFillRect(image, CRect(0, 0, 30, 30), KEY);
    ArtFrameRect(image, CRect(2, 2, 28, 28), dwColour, 3);
    ArtFillDisc(image, 15, 15, 4, dwColour);
    return image;
}

CMyImage OrientationArrow()
{
    CMyImage image = ArtMakeImage(64, 20);
    ArtFillRect(image, CRect(0, 0, 64, 20), KEY);
    ArtFillRect(image, CRect(4, 8, 48, 12), 0xF0E060);
    for (int i = 0; i < 10; ++i)
        ArtFillRect(image, CRect(48 + i, i, 49 + i, 20 - i), 0xF0E060);
    return image;
}

// The figures' minimap dot: two cells of 4 x 4 (the second a lighter blink) in the purple the colour
// conversions turn into each nation colour.
CMyImage UnitDot()
{
    CMyImage image = ArtMakeImage(8, 4);
    ArtFillRect(image, CRect(0, 0, 8, 4), KEY);
    ArtFillRect(image, CRect(0, 0, 4, 4), WORLD_ART_PURPLE_BASE);
    ArtFillRect(image, CRect(4, 0, 8, 4), WORLD_ART_PURPLE_BASE);
    ArtFillRect(image, CRect(5, 1, 7, 3), 0xFFFFFF);
    return image;
}

CMyImage CreatureTexture()
{
    CMyImage image = ArtMakeImage(64, 64);
    ArtFillGradient(image, CRect(0, 0, 64, 64), 0x405020, 0x80A040, true);
    for (int y = 0; y < 64; y += 8)
        ArtFillRect(image, CRect(0, y, 64, y + 1), 0x2A3410);
    return image;
}
} // namespace

bool WriteBattleSceneArt(std::string& error)
{
    for (const SSampleBattlefield& field : GetSampleBattlefields())
        if (!ArtSave(MakeSampleFieldMiniMap(field), std::string("Images\\bttl\\mapdata\\") + field.pszName + "Minimap.bmp", &error))
            return false;
    if (!ArtSave(MiniMapFrame(), "images\\bttl\\interface\\bttl_icon_IfcMiniMapFrame.bmp", &error) ||
        !ArtSave(Disc(8, 0xFFFFFF), "images\\bttl\\effects\\bttl_anim_snow1.bmp", &error))
        return false;
    CMyImage rain = ArtMakeImage(4, 16);
    ArtFillRect(rain, CRect(0, 0, 4, 16), KEY);
    ArtFillRect(rain, CRect(1, 1, 3, 15), 0xA0B8D8);
    if (!ArtSave(rain, "images\\bttl\\effects\\bttl_anim_rain1.bmp", &error))
        return false;
    for (int i = 1; i <= 12; ++i)
    {
        char path[80];
        std::snprintf(path, sizeof path, "images\\bttl\\effects\\bttl_anim_dust%d.bmp", i);
        // Sandy brown (the pixel's bytes blue, green, red).
        const uint32_t shade = 0x60849C + static_cast<uint32_t>(i * 0x030303);
        // The dust's anchor (-150, -160) puts the 300 x 320 sheet's middle on the cloud's place; the
        // cloud fills its upper half, above the ground.
        CMyImage dust = ArtMakeImage(300, 320);
        ArtFillRect(dust, CRect(0, 0, 300, 320), KEY);
        ArtFillDisc(dust, 150, 90, 60 + 4 * (i % 4), shade);
        ArtFillDisc(dust, 150, 100, 30 + 2 * (i % 4), shade + 0x101010);
        if (!ArtSave(dust, path, &error))
            return false;
    }
    return ArtSave(Arrows(), "images\\bttl\\bttl_anim_Arrow.bmp", &error) &&
           ArtSave(Highlight(), "images\\bttl\\interface\\bttl_anim_IfcUnitHighlight.bmp", &error) &&
           ArtSave(Marker(0x40C0F0), "images\\bttl\\interface\\bttl_icon_IfcRomeDivCenterHighlight.bmp", &error) &&
           ArtSave(Marker(0xF06040), "images\\bttl\\interface\\bttl_icon_IfcRomeDivObjHighlight.bmp", &error) &&
           ArtSave(OrientationArrow(), "images\\bttl\\interface\\bttl_anim_IfcOrientationArrow.bmp", &error) &&
           ArtSave(UnitDot(), "images\\bttl\\interface\\bttl_anim_IfcUnitdotGeneric.bmp", &error) &&
           ArtSave(CreatureTexture(), "images\\bttl\\unit sets\\Dorselmonster.bmp", &error);
}
