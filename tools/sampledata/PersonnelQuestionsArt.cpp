#include "PersonnelQuestionsArt.h"

#include "ImageArt.h"

#include "base/Rect.h"

namespace
{
using SPicture = SArtPicture;

constexpr uint32_t LINE_COLOUR = ArtRgb(214, 186, 120);

// A line of the page on the colour key (a bar with a darker edge).
CMyImage Line(int width, int height)
{
    CMyImage image = ArtMakeImage(width, height);
    ArtFillRect(image, CRect(0, 0, width, height), LINE_COLOUR);
    ArtFrameRect(image, CRect(0, 0, width, height), ArtShade(LINE_COLOUR, 0.6), 1);
    return image;
}

// The token: a gold coin on the colour key, the second cell lighter (picked up).
CMyImage Token()
{
    constexpr int SIDE = 26;
    CMyImage image = ArtMakeImage(2 * SIDE, SIDE);
    ArtFillRect(image, CRect(0, 0, 2 * SIDE, SIDE), ART_KEY_COLOR);
    for (int cell = 0; cell < 2; ++cell)
    {
        const uint32_t gold = cell == 0 ? ArtRgb(212, 170, 52) : ArtRgb(240, 206, 96);
        const int cx = cell * SIDE + SIDE / 2;
        ArtFillDisc(image, cx, SIDE / 2, SIDE / 2 - 1, ArtShade(gold, 0.6));
        ArtFillDisc(image, cx, SIDE / 2, SIDE / 2 - 3, gold);
        ArtFillDisc(image, cx, SIDE / 2, SIDE / 2 - 8, ArtShade(gold, 0.85));
    }
    return image;
}

std::vector<SPicture> Pictures()
{
    std::vector<SPicture> out;
    // The page: the ruler, the prime minister and a grid of 3 x 2 (up to x 510 and y 250), the tokens
    // from (45, 250) in two rows, OK at (510, 300) and the arrows at (529, 150).
    ArtPanelStyle page;
    page.fill = ArtRgb(86, 74, 58);
    out.push_back({"images\\wrld\\dlgPopularityReward_bkgnd.bmp", ArtMakePanel(620, 340, page)});
    // The short line joins neighbours 85 px apart (and runs under the left one); the long one joins the
    // prime minister to the grid; the vertical one the grid's two rows (110 px apart).
    out.push_back({"images\\wrld\\dlgPopularityReward_icon_Hline.bmp", Line(67, 4)});
    out.push_back({"images\\wrld\\dlgPopularityReward_icon_LongHline.bmp", Line(80, 4)});
    out.push_back({"images\\wrld\\dlgPopularityReward_icon_Vline.bmp", Line(4, 114)});
    out.push_back({"images\\wrld\\wrld_icon_civilReward.bmp", Token()});
    // The palace's questions about persons (the assassin's choice, the transfer): the speaker and his
    // bubble at the top, two columns of persons from (80, 180), the option list's two columns from x 320
    // and OK at (600, 130); eleven persons stay inside.
    ArtPanelStyle question;
    question.fill = ArtRgb(72, 66, 84);
    out.push_back({"images\\wrld\\dlgEventWithOptions_bkgndPersons.bmp", ArtMakePanel(715, 560, question)});
    return out;
}
} // namespace

std::vector<std::string> PersonnelQuestionsArtPaths()
{
    return ArtPicturePaths(Pictures());
}

bool WritePersonnelQuestionsArt(std::string& error)
{
    return ArtSaveAll(Pictures(), error);
}
