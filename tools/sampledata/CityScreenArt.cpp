#include "CityScreenArt.h"

#include "ImageArt.h"

#include "city/CityScreenArt.h"
#include "shell/filedefs.h"

#include <cstdint>

namespace
{
// The seven sets (Mongolia uses China's) with their tints.
struct SCivArt
{
    int civilization;
    uint32_t tint;
};
const SCivArt CIV_ART[] = {
    {1, ArtRgb(170, 60, 50)},  {2, ArtRgb(60, 100, 140)}, {3, ArtRgb(90, 80, 150)}, {4, ArtRgb(200, 170, 100)},
    {5, ArtRgb(200, 120, 40)}, {6, ArtRgb(180, 60, 40)},  {8, ArtRgb(70, 120, 70)},
};

constexpr int CITY_PANEL_W = 620, CITY_PANEL_H = 370;
constexpr int COLUMN_H = 400;
constexpr int LEFT_COLUMN_W = 30;
// The personnel page's new-general button (x 842 to 898 from y 390 with the sample holders): a right
// column starting left of its right edge ends above it, as the columns are drawn without a key.
constexpr int NEW_GENERAL_RIGHT = 898, NEW_GENERAL_TOP = 390;
constexpr int PAGE_BUTTON_W = 104, PAGE_BUTTON_H = 40;

// A panel of the tint with the civilisation's name in its lower right corner.
CMyImage Tinted(int w, int h, uint32_t tint, const std::string& name, bool nameInCorner = true)
{
    ArtPanelStyle style;
    style.fill = ArtShade(tint, 0.55);
    style.border = ArtShade(tint, 0.25);
    CMyImage image = ArtMakePanel(w, h, style);
    if (nameInCorner)
        ArtDrawLabel(image, CRect(w - 110, h - 26, w - 6, h - 4), name, ArtRgb(255, 244, 210));
    return image;
}

CMyImage Column(int w, uint32_t tint, int h = COLUMN_H)
{
    CMyImage image = ArtMakeGradient(w, h, ArtShade(tint, 0.9), ArtShade(tint, 0.4), false);
    for (int x = 8; x < w - 4; x += 12)
        ArtFillRect(image, CRect(x, 10, x + 4, h - 10), ArtShade(tint, 0.3));
    return image;
}

int RightColumnHeight(const SCityScreenArt& art)
{
    return art.column.x < NEW_GENERAL_RIGHT ? NEW_GENERAL_TOP - art.column.y : COLUMN_H;
}

CMyImage PageButton(uint32_t tint, const std::string& label)
{
    ArtPanelStyle style;
    style.fill = ArtShade(tint, 0.8);
    style.border = ArtShade(tint, 0.3);
    return ArtMakeButton(PAGE_BUTTON_W, PAGE_BUTTON_H, style, label);
}

CMyImage Button(int w, int h, uint32_t fill, const std::string& label)
{
    ArtPanelStyle style;
    style.fill = fill;
    return ArtMakeButton(w, h, style, label);
}

// The information page's background: parchment below the panel band (the band itself keyed, so the
// panel's values stay on the screen's background).
CMyImage InfoPage()
{
    constexpr int W = 1000, H = 660, BAND = 135;
    CMyImage image = ArtMakeImage(W, H);
    ArtFillRect(image, CRect(0, 0, W, H), ART_KEY_COLOR);
    ArtFillRect(image, CRect(60, BAND, W - 20, H - 20), ArtRgb(70, 58, 42));
    ArtFrameRect(image, CRect(60, BAND, W - 20, H - 20), ArtRgb(150, 120, 70), 3);
    // One picture for the city screen's information page and the palace's national one: a caption for both.
    ArtDrawLabel(image, CRect(70, H - 44, 400, H - 24), "In figures", ArtRgb(230, 214, 170));
    return image;
}

// The popup's city picture: five sizes in a row, more houses the bigger, in the civilisation's tint.
CMyImage PopupCity(uint32_t tint, const std::string& name)
{
    constexpr int CELL = 90;
    CMyImage image = ArtMakeImage(CELL * 5, CELL);
    ArtFillRect(image, CRect(0, 0, CELL * 5, CELL), ART_KEY_COLOR);
    for (int size = 0; size < 5; ++size)
    {
        const int x0 = size * CELL;
        ArtFillRect(image, CRect(x0 + 4, CELL - 14, x0 + CELL - 4, CELL - 4), ArtShade(tint, 0.4));
        for (int h = 0; h <= size; ++h)
        {
            const int w = 12, x = x0 + 8 + h * 14, top = CELL - 26 - 6 * h;
            ArtFillRect(image, CRect(x, top, x + w, CELL - 14), ArtShade(tint, 0.7 + 0.05 * h));
        }
        ArtDrawLabel(image, CRect(x0 + 2, 2, x0 + CELL - 2, 20), name, ArtRgb(255, 244, 210));
    }
    return image;
}

using SPicture = SArtPicture;

std::vector<SPicture> Pictures()
{
    std::vector<SPicture> out;
    for (const SCivArt& civ : CIV_ART)
    {
        const SCityScreenArt& art = CITY_GetScreenArt(civ.civilization, "sample data");
        out.push_back({art.StripPath(), Tinted(1024, 210, civ.tint, art.name)});
        out.push_back({art.CityPanelPath(), Tinted(CITY_PANEL_W, CITY_PANEL_H, civ.tint, art.name)});
        // The left column ends where the city panel and the pages begin (x 30), so that it covers no
        // building, label or holder placed at the panel's left edge.
        out.push_back({art.LeftColumnPath(), Column(LEFT_COLUMN_W, civ.tint)});
        out.push_back({art.RightColumnPath(), Column(1024 - art.column.x, civ.tint, RightColumnHeight(art))});
        out.push_back({art.PersonnelButtonPath(), PageButton(civ.tint, "Personnel")});
        out.push_back({art.BuildingsButtonPath(), PageButton(civ.tint, "City")});
        out.push_back({art.InfoButtonPath(), PageButton(civ.tint, "Figures")});
    }
    const char* const popupNames[9] = {nullptr, "Rome", "Carthage", "Persia", "Egypt", "India", "China", "Mongolia", "Gaul"};
    const uint32_t popupTints[9] = {0,
                                    ArtRgb(170, 60, 50),
                                    ArtRgb(60, 100, 140),
                                    ArtRgb(90, 80, 150),
                                    ArtRgb(200, 170, 100),
                                    ArtRgb(200, 120, 40),
                                    ArtRgb(180, 60, 40),
                                    ArtRgb(120, 110, 80),
                                    ArtRgb(70, 120, 70)};
    for (int civ = 1; civ <= 8; ++civ)
        out.push_back({std::string("images\\wrld\\dlgCityPopUp_city_") + popupNames[civ] + ".bmp",
                       PopupCity(popupTints[civ], popupNames[civ])});
    const uint32_t wood = ArtRgb(110, 86, 56);
    out.push_back({"images\\wrld\\dlgPalace_btn_makeTreaty.bmp", Button(36, 36, ArtRgb(60, 110, 60), "Talk")});
    out.push_back({"images\\wrld\\dlgPalace_btn_menuItemAction.bmp", Button(16, 16, wood, "")});
    out.push_back({"images\\wrld\\dlgPalace_icon_InfoScreen.bmp", InfoPage()});
    out.push_back({"images\\wrld\\dlgCityMain_btn_PersonnelBkgnd1.bmp", Tinted(1024, 200, wood, "", false)});
    // The army and reserve panels: a middle tone, on which both the portraits' names (the dark tooltip
    // font) and the page's light captions read.
    {
        ArtPanelStyle panel;
        panel.fill = ArtRgb(120, 104, 82);
        panel.border = ArtRgb(50, 42, 32);
        out.push_back({FILE_GetFileName(3474), ArtMakePanel(510, 300, panel)});
    }
    out.push_back({FILE_GetFileName(3696), Button(56, 40, ArtRgb(120, 50, 40), "Exit")});
    out.push_back({"images\\wrld\\dlgCityMain_btn_prevarrow.bmp", Button(30, 30, wood, "<")});
    out.push_back({"images\\wrld\\dlgCityMain_btn_nextarrow.bmp", Button(30, 30, wood, ">")});
    out.push_back({"images\\wrld\\dlgCityMain_btn_ArmyFlag_New.BMP", Button(36, 44, ArtRgb(150, 40, 40), "+")});
    out.push_back({"images\\wrld\\dlgCityMain_btn_NavyFlag_New.BMP", Button(36, 44, ArtRgb(40, 70, 150), "+")});
    out.push_back({"images\\wrld\\dlgCityMain_btn_ArmyMaxFill.bmp", Button(36, 28, wood, "Max")});
    out.push_back({"images\\wrld\\dlgCityMain_btn_ArmyReFill.bmp", Button(36, 28, wood, "Fill")});
    out.push_back({"images\\wrld\\dlgCityMain_btn_ArmyDisband.bmp", Button(36, 28, wood, "Off")});
    return out;
}
} // namespace

std::vector<std::string> CityScreenArtPaths()
{
    return ArtPicturePaths(Pictures());
}

bool WriteCityScreenArt(std::string& error)
{
    return ArtSaveAll(Pictures(), error);
}
