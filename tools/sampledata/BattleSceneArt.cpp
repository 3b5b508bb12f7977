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

// The icon of a sample terrain type: one row of its frames, each cell drawn in the cell's own
// rectangle with the anchor pixel on the ground line; the frames of a falling or opening object shrink
// toward its rubble.
void DrawIconCell(CMyImage& image, const SSampleTerrainIcon& icon, int nFrame)
{
    const int x0 = nFrame * icon.nWidth;
    const int w = icon.nWidth;
    const int ground = icon.nAnchorY;
    const int cx = x0 + icon.nAnchorX;
    switch (icon.nType)
    {
    case SAMPLE_TERRAIN_WALL_EW:
    case SAMPLE_TERRAIN_WALL_NS:
    {
        const int top = ground - (icon.nType == SAMPLE_TERRAIN_WALL_EW ? 52 : 60);
        ArtFillRect(image, CRect(x0 + 2, top, x0 + w - 2, ground), 0x8A96A0);
        for (int y = top + 10; y < ground; y += 12)
            ArtFillRect(image, CRect(x0 + 2, y, x0 + w - 2, y + 1), 0x5A646C);
        for (int x = x0 + 2; x < x0 + w - 14; x += 24)
            ArtFillRect(image, CRect(x, top - 10, x + 14, top), 0x8A96A0);
        break;
    }
    case SAMPLE_TERRAIN_TOWER:
    {
        // Standing (0), falling (1..6: lower and lower), rubble (7).
        const int height = nFrame == 0 ? 180 : nFrame < 7 ? 180 - nFrame * 24 : 24;
        ArtFillRect(image, CRect(cx - 40, ground - height, cx + 40, ground), nFrame < 7 ? 0x7C8C98 : 0x5A646C);
        if (nFrame == 0)
        {
            for (int x = cx - 44; x < cx + 40; x += 22)
                ArtFillRect(image, CRect(x, ground - height - 12, x + 12, ground - height), 0x7C8C98);
            ArtFillRect(image, CRect(cx - 8, ground - 120, cx + 8, ground - 96), 0x202830);
        }
        break;
    }
    case SAMPLE_TERRAIN_HOUSE:
    {
        const int height = nFrame == 0 ? 60 : nFrame < 5 ? 60 - nFrame * 10 : 12;
        ArtFillRect(image, CRect(cx - 60, ground - height, cx + 60, ground), 0x6090C0);
        if (nFrame < 5)
            for (int k = 0; k < 40; ++k)
                ArtFillRect(image, CRect(cx - 66 + k * 3 / 2, ground - height - k, cx + 66 - k * 3 / 2, ground - height - k + 1),
                            nFrame == 0 ? 0x3040A0 : 0x2050E0);
        if (nFrame == 0)
            ArtFillRect(image, CRect(cx - 10, ground - 34, cx + 10, ground), 0x204060);
        break;
    }
    case SAMPLE_TERRAIN_TREE:
    {
        ArtFillRect(image, CRect(cx - 6, ground - 60, cx + 6, ground), 0x204A6A);
        const int sway = (nFrame == 1 ? 3 : nFrame == 3 ? -3 : 0);
        ArtFillDisc(image, cx + sway, ground - 100, 38, 0x2E7A30);
        ArtFillDisc(image, cx + sway - 10, ground - 110, 18, 0x3C9A44);
        break;
    }
    case SAMPLE_TERRAIN_GATE:
    {
        // Two posts and the doors between them: closed (0), opening (1..4), falling (5..8), fallen (9).
        ArtFillRect(image, CRect(x0 + 4, ground - 84, x0 + 36, ground), 0x7C8C98);
        ArtFillRect(image, CRect(x0 + w - 36, ground - 84, x0 + w - 4, ground), 0x7C8C98);
        const int open = nFrame >= 1 && nFrame <= 4 ? nFrame * 20 : 0;
        const int height = nFrame <= 4 ? 64 : nFrame < 9 ? 64 - (nFrame - 4) * 12 : 8;
        ArtFillRect(image, CRect(x0 + 36, ground - height, cx - open, ground), 0x2A5A8A);
        ArtFillRect(image, CRect(cx + open, ground - height, x0 + w - 36, ground), 0x2A5A8A);
        break;
    }
    default:
        break;
    }
}

CMyImage TerrainIcon(const SSampleTerrainIcon& icon)
{
    CMyImage image = ArtMakeImage(icon.nWidth * icon.nFrames, icon.nHeight);
    ArtFillRect(image, CRect(0, 0, icon.nWidth * icon.nFrames, icon.nHeight), KEY);
    for (int f = 0; f < icon.nFrames; ++f)
        DrawIconCell(image, icon, f);
    return image;
}

// The flags' banner: 25 cells of 128 x 160 with the pole's foot at (89, 115) (the anchor (-89, -45)
// puts it on the flag's place): waving (0..5), falling (6..10), lying (11 and on).
CMyImage FlagBanner()
{
    constexpr int W = 128;
    constexpr int H = 160;
    constexpr int FOOT_X = 89;
    constexpr int FOOT_Y = 115;
    CMyImage image = ArtMakeImage(25 * W, H);
    ArtFillRect(image, CRect(0, 0, 25 * W, H), KEY);
    for (int f = 0; f < 25; ++f)
    {
        const int x0 = f * W + FOOT_X;
        // The pole leans further with each falling frame; lying it is flat on the ground.
        const double lean = f <= 5 ? 0.0 : f <= 10 ? (f - 5) * 0.3 : 1.5707963;
        const double dx = -std::sin(lean);
        const double dy = -std::cos(lean);
        for (int t = 0; t < 100; ++t)
            ArtFillRect(image, CRect(x0 + static_cast<int>(dx * t) - 1, FOOT_Y + static_cast<int>(dy * t) - 1,
                                     x0 + static_cast<int>(dx * t) + 2, FOOT_Y + static_cast<int>(dy * t) + 2), 0x3A5A7A);
        // The cloth: from the pole's top toward the left, rippling with the frame.
        for (int u = 0; u < 60; ++u)
            for (int v = 0; v < 34; ++v)
            {
                const double wave = f <= 5 ? 3.0 * std::sin(u * 0.2 + f) : 0.0;
                const double along = 100 - v;
                const int px = x0 + static_cast<int>(dx * along - std::cos(lean) * u);
                const int py = FOOT_Y + static_cast<int>(dy * along + std::sin(lean) * u + wave);
                image.SetPixel(px, py, v < 10 || v > 24 ? 0xF0F0F0 : 0x2020C0);
            }
    }
    return image;
}

// A decal's picture: a trodden, sandy track and a soft dark shadow (its outer pixels turn clear when
// the texture is made, so the decal fades at its edges).
CMyImage TrackDecal()
{
    CMyImage image = ArtMakeImage(64, 64);
    ArtFillRect(image, CRect(0, 0, 64, 64), 0x5A8AA8);
    for (int y = 0; y < 64; y += 6)
        for (int x = (y / 6) % 3 * 4; x < 64; x += 12)
            ArtFillRect(image, CRect(x, y, x + 3, y + 2), 0x406A86);
    return image;
}

CMyImage ShadowDecal()
{
    CMyImage image = ArtMakeImage(64, 64);
    ArtFillRect(image, CRect(0, 0, 64, 64), 0x2A3A2A);
    ArtFillDisc(image, 32, 32, 24, 0x1A241A);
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

namespace
{
bool WriteTerrainArt(std::string& error)
{
    for (const SSampleTerrainIcon& icon : GetSampleTerrainIcons())
        if (!ArtSave(TerrainIcon(icon), std::string("images\\bttl\\terrain\\bttl_icon_") + icon.pszName + ".bmp", &error))
            return false;
    return ArtSave(FlagBanner(), "images\\bttl\\terrain\\bttl_icon_FlagCarthage1.bmp", &error) &&
           ArtSave(TrackDecal(), std::string("images\\bttl\\terrain\\") + SAMPLE_DECAL_TRACK, &error) &&
           ArtSave(ShadowDecal(), std::string("images\\bttl\\terrain\\") + SAMPLE_DECAL_SHADOW, &error);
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
           ArtSave(CreatureTexture(), "images\\bttl\\unit sets\\Dorselmonster.bmp", &error) &&
           WriteTerrainArt(error);
}
