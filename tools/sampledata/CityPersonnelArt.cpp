#include "CityPersonnelArt.h"

#include "ImageArt.h"

#include "shell/filedefs.h"

#include <cstdint>
#include <cstdio>

namespace
{
using SPicture = SArtPicture;

constexpr int HOLDER_W = 56, HOLDER_H = 70;
constexpr uint32_t WOOD = ArtRgb(110, 86, 56);

// A sunken frame a portrait stands in.
CMyImage Holder()
{
    CMyImage image = ArtMakeImage(HOLDER_W, HOLDER_H);
    ArtFillRect(image, CRect(0, 0, HOLDER_W, HOLDER_H), ArtRgb(44, 36, 28));
    ArtBevel(image, CRect(0, 0, HOLDER_W, HOLDER_H), ArtRgb(150, 120, 80), ArtRgb(30, 24, 18), 3, true);
    return image;
}

// The panel of an army outside the city: a frame around a small map of the world.
CMyImage OutsidePanel()
{
    constexpr int W = 510, H = 300;
    ArtPanelStyle style;
    style.fill = ArtRgb(70, 60, 50);
    style.border = ArtRgb(40, 32, 26);
    CMyImage image = ArtMakePanel(W, H, style);
    const CRect map(68, 125, 443, 234); // the mini-map's rectangle relative to the panel at (0, 162)
    ArtFillGradient(image, map, ArtRgb(60, 100, 140), ArtRgb(90, 120, 70), false);
    ArtFrameRect(image, map, ArtRgb(30, 24, 18), 2);
    ArtDrawLabel(image, CRect(68, 40, 443, 70), "The army is away from the city", ArtRgb(240, 226, 190));
    return image;
}

CMyImage Dot(uint32_t color)
{
    constexpr int S = 8;
    CMyImage image = ArtMakeImage(S, S);
    ArtFillRect(image, CRect(0, 0, S, S), ART_KEY_COLOR);
    ArtFillDisc(image, S / 2, S / 2, S / 2 - 1, color);
    return image;
}

const uint32_t FLAG_COLORS[4] = {ArtRgb(170, 40, 40), ArtRgb(40, 120, 60), ArtRgb(200, 170, 50),
                                 ArtRgb(110, 50, 140)};

std::vector<SPicture> Pictures()
{
    std::vector<SPicture> out;
    out.push_back({FILE_GetFileName(3475), Holder()});
    ArtPanelStyle recruit;
    recruit.fill = WOOD;
    // The new-general button stands right of the second reserve row (x 842 with these holders) and is a
    // holder's size, so that it ends (x 898) left of the right columns that start at 924 or later; the
    // sets whose column starts further left draw a shorter column (the city screen's art).
    out.push_back({"images\\wrld\\dlgcitymain_btn_PortraitHolder_NewGeneral.bmp",
                   ArtMakeButton(HOLDER_W, HOLDER_H, recruit, "")});
    for (int k = 1; k <= 4; ++k)
    {
        char path[128];
        std::snprintf(path, sizeof path, "images\\wrld\\dlgCityMain_btn_ArmyFlag0%d.bmp", k);
        out.push_back({path, ArtMakeFlag(36, 44, FLAG_COLORS[k - 1], ArtRgb(240, 230, 200),
                                         ArtFlagPattern::Cross, true)});
        std::snprintf(path, sizeof path, "images\\wrld\\dlgCityMain_btn_NavyFlag0%d.bmp", k);
        out.push_back({path, ArtMakeFlag(36, 44, FLAG_COLORS[k - 1], ArtRgb(40, 70, 150),
                                         ArtFlagPattern::Stripe, true)});
    }
    out.push_back({"images\\wrld\\dlgPalace_btn_prevarrow.bmp", ArtMakeButton(30, 30, recruit, "<")});
    out.push_back({"images\\wrld\\dlgPalace_btn_nextarrow.bmp", ArtMakeButton(30, 30, recruit, ">")});
    out.push_back({"images\\wrld\\dlgCityMain_Icon_OutOfCityArmyGroupPanel.bmp", OutsidePanel()});
    out.push_back({"images\\wrld\\dlgCityMain_Icon_OutOfCityArmy_ArmyDot.bmp", Dot(ArtRgb(200, 40, 40))});
    out.push_back({"images\\wrld\\dlgCityMain_Icon_OutOfCityArmy_CityDot.bmp", Dot(ArtRgb(250, 230, 120))});
    out.push_back({"images\\wrld\\dlgCityMain_Icon_OutOfCityNavy_NavyDot.bmp", Dot(ArtRgb(40, 80, 200))});
    return out;
}
} // namespace

std::vector<std::string> CityPersonnelArtPaths()
{
    return ArtPicturePaths(Pictures());
}

bool WriteCityPersonnelArt(std::string& error)
{
    return ArtSaveAll(Pictures(), error);
}
