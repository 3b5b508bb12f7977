#include "CityBuildingsArt.h"

#include "ImageArt.h"

#include "city/CityBuildings.h"

#include <cstdint>

namespace
{
struct SCivArt
{
    int civilization;
    uint32_t tint;
};
// Mongolia draws China's set.
const SCivArt CIV_ART[] = {
    {1, ArtRgb(170, 60, 50)},  {2, ArtRgb(60, 100, 140)}, {3, ArtRgb(90, 80, 150)}, {4, ArtRgb(200, 170, 100)},
    {5, ArtRgb(200, 120, 40)}, {6, ArtRgb(180, 60, 40)},  {8, ArtRgb(70, 120, 70)},
};
constexpr int ICON_W = 90;
constexpr int ICON_H = 70;
constexpr int BUTTON_W = 76;
constexpr int BUTTON_H = 36;
constexpr int BACKGROUND_W = 580;
constexpr int BACKGROUND_H = 430;
const uint32_t TEXT = ArtRgb(255, 244, 210);

std::string Name(int civilization, ECityBuilding building)
{
    switch (building)
    {
    case ECityBuilding::Barracks: return "Barracks";
    case ECityBuilding::Arena: return CITY_DrawsBath(civilization) ? "Bath" : "Arena";
    case ECityBuilding::Market: return "Market";
    case ECityBuilding::Library: return "Library";
    case ECityBuilding::Stable: return "Stable";
    case ECityBuilding::CityHall: return "City hall";
    }
    return "";
}

// Three cells: scaffolding, nearly done, finished - the house rises from cell to cell.
CMyImage Icon(uint32_t tint, const std::string& name)
{
    CMyImage image = ArtMakeImage(ICON_W * 3, ICON_H);
    ArtFillRect(image, CRect(0, 0, ICON_W * 3, ICON_H), ART_KEY_COLOR);
    for (int cell = 0; cell < 3; ++cell)
    {
        const int x0 = cell * ICON_W;
        const int top = ICON_H - 24 - 14 * cell;
        ArtFillRect(image, CRect(x0 + 10, top, x0 + ICON_W - 10, ICON_H - 4), ArtShade(tint, 0.5 + 0.2 * cell));
        ArtFrameRect(image, CRect(x0 + 10, top, x0 + ICON_W - 10, ICON_H - 4), ArtShade(tint, 0.25), 2);
        if (cell < 2) // the scaffolding
            for (int x = x0 + 14; x < x0 + ICON_W - 12; x += 12)
                ArtFillRect(image, CRect(x, top - 10, x + 2, ICON_H - 4), ArtRgb(120, 90, 50));
        // The name on a plate of its own: drawn on the key colour its edges would take the key's magenta.
        ArtFillRect(image, CRect(x0 + 2, 2, x0 + ICON_W - 2, 18), ArtShade(tint, 0.25));
        ArtDrawLabel(image, CRect(x0 + 2, 2, x0 + ICON_W - 2, 18), name, TEXT);
    }
    return image;
}

CMyImage BuildButton(uint32_t tint, const std::string& name)
{
    ArtPanelStyle style;
    style.fill = ArtShade(tint, 0.85);
    style.border = ArtShade(tint, 0.3);
    return ArtMakeButton(BUTTON_W, BUTTON_H, style, name);
}

// A city picture: houses, more and taller the larger the picture's number.
CMyImage CityPicture(uint32_t tint, int n)
{
    const int w = 90 + 15 * n, h = 60 + 8 * n;
    CMyImage image = ArtMakeImage(w, h);
    ArtFillRect(image, CRect(0, 0, w, h), ART_KEY_COLOR);
    for (int k = 0; k < 2 + n; ++k)
    {
        const int x = 4 + k * (w - 8) / (2 + n), top = h - 20 - (k * 7 + n * 3) % (h - 24);
        ArtFillRect(image, CRect(x, top, x + (w - 8) / (2 + n) - 3, h - 2), ArtShade(tint, 0.55 + 0.05 * (k % 3)));
    }
    return image;
}

CMyImage Background(uint32_t tint, const std::string& name)
{
    ArtPanelStyle style;
    style.fill = ArtShade(tint, 0.35);
    style.border = ArtShade(tint, 0.15);
    CMyImage image = ArtMakePanel(BACKGROUND_W, BACKGROUND_H, style);
    // The building's picture in the upper left, which every dialog on this background leaves free:
    // the question's text starts at y 170, the dialogs' lines at x 300 or from y 130 (the barracks'
    // efficiency), the city hall's income at y 155.
    const CRect sky(20, 20, 260, 124);
    ArtFillGradient(image, sky, ArtRgb(110, 150, 190), ArtRgb(200, 210, 200), true);
    ArtFillRect(image, CRect(sky.left, sky.bottom - 14, sky.right, sky.bottom), ArtRgb(110, 120, 70));
    ArtFillRect(image, CRect(70, 54, 210, 110), ArtShade(tint, 0.75));
    ArtFillRect(image, CRect(60, 44, 220, 54), ArtShade(tint, 0.45));
    for (int x = 82; x < 200; x += 24)
        ArtFillRect(image, CRect(x, 64, x + 10, 86), ArtShade(tint, 0.3));
    ArtFillRect(image, CRect(128, 90, 152, 110), ArtShade(tint, 0.25));
    ArtFrameRect(image, sky, ArtShade(tint, 0.15), 2);
    ArtDrawLabel(image, CRect(sky.left + 4, sky.top + 4, sky.right - 4, sky.top + 22), name, TEXT);
    // The name low in the middle, clear of the dialogs' lines and buttons.
    ArtDrawLabel(image, CRect(250, BACKGROUND_H - 26, 430, BACKGROUND_H - 6), name, TEXT);
    return image;
}

CMyImage Small(uint32_t fill, const std::string& label, int w = 24, int h = 24)
{
    ArtPanelStyle style;
    style.fill = fill;
    return ArtMakePanel(w, h, style, label);
}

CMyImage Marker()
{
    CMyImage image = ArtMakeImage(20, 20);
    ArtFillRect(image, CRect(0, 0, 20, 20), ART_KEY_COLOR);
    ArtFillDisc(image, 10, 10, 9, ArtRgb(230, 180, 40));
    ArtFillRect(image, CRect(9, 4, 11, 16), ArtRgb(60, 40, 20));
    return image;
}

using SPicture = SArtPicture;

std::vector<SPicture> Pictures()
{
    std::vector<SPicture> out;
    for (const SCivArt& civ : CIV_ART)
    {
        for (int i = 0; i < CITY_BUILDING_COUNT; ++i)
        {
            const ECityBuilding b = CITY_BuildingKind(i).building;
            const std::string name = Name(civ.civilization, b);
            out.push_back({CITY_BuildingIconPath(civ.civilization, b), Icon(civ.tint, name)});
            out.push_back({CITY_BuildButtonPath(civ.civilization, b), BuildButton(civ.tint, name)});
            out.push_back({CITY_BuildingBackgroundPath(civ.civilization, b), Background(civ.tint, name)});
        }
        for (int n = 1; n <= 5; ++n)
            out.push_back({CITY_CityPicturePath(civ.civilization, n), CityPicture(civ.tint, n)});
    }
    out.push_back({CITY_UNDER_CONSTRUCTION_MARKER, Marker()});
    out.push_back({CITY_SEA_PICTURE, ArtMakeGradient(200, 150, ArtRgb(60, 110, 170), ArtRgb(20, 50, 110))});
    const uint32_t stone = ArtRgb(120, 110, 90);
    // The expense rows' icons have 40 pixels before their tracks; the income rows' only 20 before their
    // lines and 17 before the knob at 0, so theirs are narrower.
    struct SHallIcon
    {
        const char* name;
        const char* label;
        int width;
    };
    const SHallIcon hallIcons[] = {
        {"barracks", "B", 24}, {"stable", "S", 24},  {"lib", "L", 24},     {"market", "M", 24},
        {"arena", "A", 24},    {"shipyard", "Y", 24}, {"trade", "T", 16},  {"citytax", "C", 16},
        {"nationaltax", "N", 16}, {"payroll", "W", 24},
    };
    for (const SHallIcon& icon : hallIcons)
        out.push_back({std::string("images\\wrld\\dlgCityHallManagement_icon_") + icon.name + ".BMP",
                       Small(stone, icon.label, icon.width, 20)});
    return out;
}
} // namespace

std::vector<std::string> CityBuildingsArtPaths()
{
    return ArtPicturePaths(Pictures());
}

bool WriteCityBuildingsArt(std::string& error)
{
    return ArtSaveAll(Pictures(), error);
}
