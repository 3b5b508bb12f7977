/*
 * Draws the pictures of the city building dialogs in memory and saves them as bitmaps under
 * images\wrld. Small helpers turn a colour and a label into an icon, a button or a three-cell
 * strip, and one function pairs each result with its path in a single list. Both public functions
 * build that list afresh, one to report the paths and the other to save the images, so the
 * reported paths cannot drift from the written ones. No state is kept between calls.
 */
#include "CityBuildingDialogsArt.h"

#include "ImageArt.h"

#include <cstdint>
#include <utility>

namespace
{
using SPicture = SArtPicture;

constexpr int ICON = 24;
constexpr int SHOW_W = 44, SHOW_H = 20;
constexpr int PROMOTE_W = 170, PROMOTE_H = 24;
constexpr int CHOICE_W = 580, CHOICE_H = 340;
// The size of one cell, not of the file: the three cells side by side make an image of 108 x 28.
constexpr int PHILOSOPHY_W = 36, PHILOSOPHY_H = 28;
// The margin is part of the width, so the visible box is 195 wide and starts at x 10.
constexpr int INFO_W = 205, INFO_H = 175, INFO_MARGIN = 10;
constexpr int QUESTION_W = 580, QUESTION_H = 340;

CMyImage Icon(uint32_t color, const char* label)
{
    ArtPanelStyle style;
    style.fill = color;
    style.borderWidth = 1;
    return ArtMakePanel(ICON, ICON, style, label);
}

// The border is a shade of the fill itself, so a caller picks just one colour.
CMyImage Button(int w, int h, uint32_t color, const char* label)
{
    ArtPanelStyle style;
    style.fill = color;
    style.border = ArtShade(color, 0.35);
    return ArtMakeButton(w, h, style, label);
}

// One row of three cells: normal, pressed (darker) and selected (a gold frame).
CMyImage PhilosophyButton(uint32_t color, const char* label)
{
    CMyImage image = ArtMakeImage(PHILOSOPHY_W * 3, PHILOSOPHY_H);
    // The key colour goes on first, because the cells painted over it leave a one-pixel rim
    // uncovered.
    ArtFillRect(image, CRect(0, 0, PHILOSOPHY_W * 3, PHILOSOPHY_H), ART_KEY_COLOR);
    const uint32_t fills[3] = {color, ArtShade(color, 0.6), ArtMix(color, ArtRgb(255, 230, 140), 0.35)};
    for (int cell = 0; cell < 3; ++cell)
    {
        const int x0 = cell * PHILOSOPHY_W;
        // Inset by one pixel on each side: cell 1 starts at x 36 and covers x 37 to 70, which
        // leaves two keyed columns between neighbouring cells.
        const CRect r(x0 + 1, 1, x0 + PHILOSOPHY_W - 1, PHILOSOPHY_H - 1);
        ArtFillRect(image, r, fills[cell]);
        ArtFrameRect(image, r, cell == 2 ? ArtRgb(250, 210, 60) : ArtShade(color, 0.3), cell == 2 ? 3 : 1);
        // The pressed cell's label moves one pixel right and down, so that the button seems to
        // sink.
        const int shift = cell == 1 ? 1 : 0;
        ArtDrawLabel(image, CRect(x0 + 2 + shift, 6 + shift, x0 + PHILOSOPHY_W - 2 + shift, PHILOSOPHY_H - 6 + shift),
                     label, ArtRgb(255, 248, 225));
    }
    return image;
}

std::vector<SPicture> Pictures()
{
    std::vector<SPicture> out;
    // The barracks' supply column (its unit columns and the stable's rows use the person card's unit
    // icons).
    out.push_back({"images\\wrld\\dlgBarracksManagement_icon_supply.BMP", Icon(ArtRgb(150, 120, 60), "S")});
    // The shows: gold, silver, bronze.
    out.push_back({"images\\wrld\\dlgArenaManagement_btn_HostShow.BMP", Button(SHOW_W, SHOW_H, ArtRgb(190, 150, 40), "III")});
    out.push_back({"images\\wrld\\dlgArenaManagement_btn_HostMediumShow.BMP",
                   Button(SHOW_W, SHOW_H, ArtRgb(140, 140, 150), "II")});
    out.push_back({"images\\wrld\\dlgArenaManagement_btn_HostSmallShow.BMP",
                   Button(SHOW_W, SHOW_H, ArtRgb(150, 95, 55), "I")});
    ArtPanelStyle question;
    question.fill = ArtRgb(90, 60, 40);
    question.border = ArtRgb(40, 25, 15);
    question.borderWidth = 3;
    out.push_back({"images\\wrld\\dlgArenaManagement_HostShowQuestion_bkgnd.BMP",
                   ArtMakePanel(QUESTION_W, QUESTION_H, question)});
    // The library's promote button and the philosophy choice.
    out.push_back({"images\\wrld\\dlgLibManagment_btn_currPhilPromoted.bmp",
                   Button(PROMOTE_W, PROMOTE_H, ArtRgb(70, 90, 130), "")});
    ArtPanelStyle choice;
    choice.fill = ArtRgb(50, 62, 88);
    choice.border = ArtRgb(20, 26, 40);
    choice.borderWidth = 3;
    out.push_back({"images\\wrld\\dlgPhilosophySel_bkgnd.bmp", ArtMakePanel(CHOICE_W, CHOICE_H, choice)});
    // The box's left edge is keyed: the grid's last column of names may reach into it.
    CMyImage box = ArtMakeImage(INFO_W, INFO_H);
    ArtFillRect(box, CRect(0, 0, INFO_MARGIN, INFO_H), ART_KEY_COLOR);
    ArtFillRect(box, CRect(INFO_MARGIN, 0, INFO_W, INFO_H), ArtRgb(90, 70, 40));
    // Painted over the brown fill two pixels further in, which leaves that brown as the box's
    // frame.
    ArtFillRect(box, CRect(INFO_MARGIN + 2, 2, INFO_W - 2, INFO_H - 2), ArtRgb(60, 50, 40));
    out.push_back({"images\\wrld\\dlgPhilosophySel_infoBox.bmp", std::move(box)});
    const struct
    {
        const char* name;
        const char* label;
        uint32_t color;
    } philosophies[] = {
        {"None", "-", ArtRgb(100, 100, 100)},          {"Militarism", "Mil", ArtRgb(150, 40, 40)},
        {"Agrarianism", "Agr", ArtRgb(80, 130, 50)},   {"Mercantilism", "Mer", ArtRgb(170, 130, 40)},
        {"Confucianism", "Pla", ArtRgb(150, 60, 90)},  {"Legalism", "Leg", ArtRgb(70, 70, 140)},
        {"Epicureanism", "Epi", ArtRgb(170, 90, 140)}, {"Taoism", "Pyt", ArtRgb(40, 120, 120)},
        {"Cynicism", "Cyn", ArtRgb(120, 100, 70)},     {"Buddhism", "Bud", ArtRgb(190, 110, 30)},
        {"Stoicism", "Sto", ArtRgb(90, 110, 140)},
    };
    // The name goes into the file path and the label is just drawn, so the two need not agree: the
    // Taoism file shows "Pyt". Changing a name changes the path that is written.
    for (const auto& p : philosophies)
        out.push_back({std::string("images\\wrld\\dlgPhilosophySel_btn_") + p.name + ".bmp", PhilosophyButton(p.color, p.label)});
    return out;
}
} // namespace

std::vector<std::string> CityBuildingDialogsArtPaths()
{
    // Every picture is drawn here too, though the caller gets only the paths.
    return ArtPicturePaths(Pictures());
}

bool WriteCityBuildingDialogsArt(std::string& error)
{
    return ArtSaveAll(Pictures(), error);
}
