/*
 * Draws the person card's and recruitment's pictures in memory and saves them under their game
 * paths. One function builds the full list of path and image pairs from small tables, with one
 * helper for lettered square icons and one for the strip of trend arrows. The path query and the
 * writer both call it, so a picture added there is listed and saved without further edits. Nothing
 * is kept between calls: each call draws everything again.
 */
#include "PersonCardArt.h"

#include "ImageArt.h"

#include <cstdint>
#include <string>

namespace
{
using SPicture = SArtPicture;

constexpr int CARD_W = 670, CARD_H = 300;
constexpr int BUTTON_W = 52, BUTTON_H = 34;
constexpr int ICON = 24;
constexpr int ARROW = 12;
constexpr int RECRUIT_W = 670, RECRUIT_H = 240;
constexpr int UNIT_BUTTON_W = 44, UNIT_BUTTON_H = 34;

// The label is what tells icons of similar colour apart; the border is one pixel wide, which
// leaves most of the 24 x 24 cell to it.
CMyImage Icon(uint32_t color, const char* label)
{
    ArtPanelStyle style;
    style.fill = color;
    style.borderWidth = 1;
    return ArtMakePanel(ICON, ICON, style, label);
}

// Five trend arrows: strongly down, down, level (never shown), up, strongly up.
CMyImage TrendArrows()
{
    CMyImage image = ArtMakeImage(5 * ARROW, ARROW);
    // The strip starts in the key colour, and whatever the arrows leave uncovered keeps it: rows 0
    // and 11 of each cell and the pixels beside the shapes.
    ArtFillRect(image, CRect(0, 0, 5 * ARROW, ARROW), ART_KEY_COLOR);
    const uint32_t colors[5] = {ArtRgb(200, 30, 30), ArtRgb(220, 120, 60), ArtRgb(160, 160, 160),
                                ArtRgb(120, 200, 80), ArtRgb(40, 200, 40)};
    for (int k = 0; k < 5; ++k)
    {
        const int x = k * ARROW;
        for (int row = 0; row < ARROW - 2; ++row)
        {
            // A triangle pointing down (k < 2) or up (k > 2); a bar for the level arrow.
            const int half = k < 2 ? (ARROW - 2 - row) / 2 : k > 2 ? row / 2 : (row > 3 && row < 7 ? 5 : -1);
            // Just the level bar yields -1, outside its rows 4 to 6. As row goes from 0 to 9, a
            // down arrow's half width shrinks from 5 to 0 and an up arrow's grows from 0 to 4.
            if (half < 0)
                continue;
            // A half width h covers 2h + 1 pixels around x + 6: 5 covers x + 1 to x + 11, and 0
            // the single pixel x + 6. A half width of 6 would spill into the next arrow's cell.
            ArtFillRect(image, CRect(x + ARROW / 2 - half, row + 1, x + ARROW / 2 + half + 1, row + 2), colors[k]);
        }
    }
    return image;
}

std::vector<SPicture> Pictures()
{
    std::vector<SPicture> out;
    ArtPanelStyle card;
    card.fill = ArtRgb(84, 70, 52);
    card.border = ArtRgb(36, 28, 20);
    card.borderWidth = 3;
    out.push_back({"images\\cmn\\dlgPersonalInfo_bkgnd.bmp", ArtMakePanel(CARD_W, CARD_H, card)});
    ArtPanelStyle button;
    // This style is shared by the card's buttons, the unit buttons and the about-me button, so a
    // change here recolours all of them.
    button.fill = ArtRgb(120, 96, 60);
    const struct
    {
        // The array size is written out: a seventh row fails to compile, and a missing row leaves
        // a null path that the loop still uses.
        const char* path;
        const char* label;
    } buttons[6] = {
        {"images\\cmn\\dlgPersonalInfo_btn_recruit.bmp", "Units"},
        {"images\\cmn\\dlgPersonalInfo_btn_talk.bmp", "Talk"},
        {"images\\cmn\\dlgPersonalInfo_btn_description.bmp", "About"},
        {"images\\cmn\\dlgPersonalInfo_btn_fired.bmp", "Fire"},
        {"images\\cmn\\dlgPersonalInfo_btn_retire.bmp", "Retire"},
        {"images\\cmn\\dlgPersonalInfo_btn_spouseRequest.bmp", "Wed"},
    };
    for (const auto& b : buttons)
        out.push_back({b.path, ArtMakeButton(BUTTON_W, BUTTON_H, button, b.label)});
    const struct
    {
        const char* path;
        uint32_t color;
        const char* label;
    } icons[9] = {
        {"images\\wrld\\dlgBarracksManagement_icon_HInf.BMP", ArtRgb(150, 60, 50), "H"},
        {"images\\wrld\\dlgBarracksManagement_icon_LInf.BMP", ArtRgb(170, 120, 60), "L"},
        {"images\\wrld\\dlgBarracksManagement_icon_Archer.BMP", ArtRgb(80, 130, 60), "A"},
        {"images\\wrld\\dlgStableManagement_icon_Cavalry.BMP", ArtRgb(120, 80, 40), "C"},
        {"images\\wrld\\dlgStableManagement_icon_Elephant.BMP", ArtRgb(120, 120, 120), "E"},
        {"images\\cmn\\dlgPersonnelInfo_icon_LeadershipSkill.BMP", ArtRgb(180, 150, 50), "L"},
        {"images\\cmn\\dlgPersonnelInfo_icon_PoliticalSkill.BMP", ArtRgb(120, 60, 140), "P"},
        {"images\\cmn\\dlgPersonnelInfo_icon_CombatSkill.BMP", ArtRgb(170, 40, 40), "C"},
        {"images\\cmn\\dlgPersonnelInfo_icon_NavalSkill.BMP", ArtRgb(40, 90, 170), "N"},
    };
    // The navy icon the card shows is the city hall's shipyard icon, written with the city hall's art.
    for (const auto& icon : icons)
        out.push_back({icon.path, Icon(icon.color, icon.label)});
    out.push_back({"images\\cmn\\dlgPersonalInfo_icon_satTrendArrows.bmp", TrendArrows()});
    // A court philosopher's philosophy, one icon each (1 .. 10), told apart by colour and initials.
    const struct
    {
        // The name becomes part of the file name, while the label is just drawn on the icon, so
        // changing the label leaves the path alone.
        const char* name;
        uint32_t color;
        const char* label;
    } philosophies[10] = {
        {"Militarism", ArtRgb(160, 40, 40), "Mi"},    {"Agrarianism", ArtRgb(90, 140, 50), "Ag"},
        {"Mercantilism", ArtRgb(190, 150, 40), "Me"}, {"Confucianism", ArtRgb(150, 70, 120), "Pl"},
        {"Legalism", ArtRgb(70, 70, 140), "Le"},      {"Epicureanism", ArtRgb(200, 110, 60), "Ep"},
        {"Taoism", ArtRgb(60, 130, 130), "Py"},       {"Cynicism", ArtRgb(110, 110, 100), "Cy"},
        {"Buddhism", ArtRgb(210, 150, 30), "Bu"},     {"Stoicism", ArtRgb(90, 100, 120), "St"},
    };
    for (const auto& ph : philosophies)
        out.push_back({std::string("images\\cmn\\dlgPersonnelInfo_icon_") + ph.name + ".bmp", Icon(ph.color, ph.label)});
    // Recruitment: its background (below the card), the six unit buttons and its not-allowed notice.
    ArtPanelStyle recruit;
    // The not-allowed notice below uses this style too.
    recruit.fill = ArtRgb(92, 76, 56);
    recruit.border = ArtRgb(36, 28, 20);
    out.push_back({"images\\wrld\\dlgRecruit_bkgnd.bmp", ArtMakePanel(RECRUIT_W, RECRUIT_H, recruit)});
    const struct
    {
        const char* path;
        const char* label;
    } units[6] = {
        {"images\\wrld\\dlgRecruit_btn_HInf.bmp", "HI"}, {"images\\wrld\\dlgRecruit_btn_LInf.bmp", "LI"},
        {"images\\wrld\\dlgRecruit_btn_Arc.bmp", "Arc"}, {"images\\wrld\\dlgRecruit_btn_Cav.bmp", "Cav"},
        {"images\\wrld\\dlgRecruit_btn_Elph.bmp", "Elp"}, {"images\\wrld\\dlgRecruit_btn_Navy.bmp", "Sea"},
    };
    for (const auto& u : units)
        out.push_back({u.path, ArtMakeButton(UNIT_BUTTON_W, UNIT_BUTTON_H, button, u.label)});
    out.push_back({"images\\tctc\\tctc_bkgnd_DlgNeedMarshall.bmp", ArtMakePanel(300, 180, recruit)});
    // The marriage offer's about-me button under the partner's portrait (its label is a text).
    out.push_back({"images\\wrld\\wrld_btn_aboutMe.bmp", ArtMakeButton(90, 26, button, "")});
    return out;
}
} // namespace

std::vector<std::string> PersonCardArtPaths()
{
    return ArtPicturePaths(Pictures());
}

bool WritePersonCardArt(std::string& error)
{
    return ArtSaveAll(Pictures(), error);
}
