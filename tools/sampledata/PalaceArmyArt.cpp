/*
 * Draws the army page's pictures in memory, then either saves them or lists their paths. Both
 * public functions start from Pictures(), so the list and the written files cannot drift apart,
 * though asking for the paths draws every picture too. The frame, the table and the symbols start
 * as a sheet filled with the key colour, and whatever is not painted over stays keyed.
 */
#include "PalaceArmyArt.h"

#include "ImageArt.h"

#include <cstdint>
#include <cstdio>

namespace
{
using SPicture = SArtPicture;

constexpr uint32_t BRONZE = ArtRgb(150, 112, 60);
const uint32_t SYMBOL_COLORS[4] = {ArtRgb(170, 40, 40), ArtRgb(40, 120, 60), ArtRgb(200, 170, 50),
                                   ArtRgb(110, 50, 140)};

// A bronze frame around the army's panel (510 x 300 from x 2), its inside keyed out. The key is the
// colour of pixel (0, 0): the frame's corner is cut off by it.
CMyImage ArmyFrame()
{
    constexpr int W = 514, H = 302;
    CMyImage image = ArtMakeImage(W, H);
    ArtFillRect(image, CRect(0, 0, W, H), ART_KEY_COLOR);
    ArtFrameRect(image, CRect(0, 0, W, H), BRONZE, 4);
    ArtFrameRect(image, CRect(4, 4, W - 4, H - 4), ArtRgb(60, 44, 24), 1);
    // This must follow the frames, which paint over the corners: otherwise pixel (0, 0) would be
    // bronze and bronze would become the key.
    for (int x : {0, W - 1})
        for (int y : {0, H - 1})
            ArtFillRect(image, CRect(x, y, x + 1, y + 1), ART_KEY_COLOR);
    return image;
}

// The table the army symbols stand on.
CMyImage Table()
{
    constexpr int W = 540, H = 80;
    CMyImage image = ArtMakeImage(W, H);
    ArtFillRect(image, CRect(0, 0, W, H), ART_KEY_COLOR);
    // The table starts at row 20, so the rows above it, pixel (0, 0) among them, keep the key
    // colour.
    ArtFillGradient(image, CRect(0, 20, W, H), ArtRgb(120, 84, 48), ArtRgb(70, 48, 28), true);
    ArtBevel(image, CRect(0, 20, W, H), ArtRgb(170, 130, 80), ArtRgb(40, 28, 16), 2, true);
    return image;
}

// An army's standard: a coloured banner on a pole with its number.
CMyImage Symbol(uint32_t color, int number)
{
    constexpr int W = 44, H = 56;
    // Two cells side by side: the plain banner, then a brighter one with a thicker, light border.
    CMyImage image = ArtMakeImage(2 * W, H);
    ArtFillRect(image, CRect(0, 0, 2 * W, H), ART_KEY_COLOR);
    char label[16];
    std::snprintf(label, sizeof label, "%d", number);
    for (int cell = 0; cell < 2; ++cell)
    {
        const int x = cell * W;
        const uint32_t banner = cell == 0 ? color : ArtShade(color, 1.5);
        // The pole goes first so that the banner covers its middle; it shows above row 6 and below
        // row 38.
        ArtFillRect(image, CRect(x + 20, 2, x + 24, H), ArtRgb(90, 64, 36));
        ArtFillRect(image, CRect(x + 6, 6, x + 38, 38), banner);
        ArtFrameRect(image, CRect(x + 6, 6, x + 38, 38), cell == 0 ? ArtRgb(30, 22, 14) : ArtRgb(250, 230, 150),
                     cell == 0 ? 1 : 2);
        ArtDrawLabel(image, CRect(x + 6, 6, x + 38, 38), label, ArtRgb(245, 238, 214));
    }
    return image;
}

std::vector<SPicture> Pictures()
{
    std::vector<SPicture> out;
    out.push_back({"images\\wrld\\dlgPalace_icon_ArmyPanel.bmp", ArmyFrame()});
    out.push_back({"images\\wrld\\dlgPalace_icon_table.bmp", Table()});
    ArtPanelStyle wood;
    wood.fill = ArtRgb(110, 86, 56);
    out.push_back({"images\\wrld\\dlgPalace_btn_NewArmy.bmp", ArtMakeButton(96, 32, wood, "New army")});
    for (int k = 1; k <= 4; ++k)
    {
        char path[128];
        std::snprintf(path, sizeof path, "images\\wrld\\dlgPalace_btn_ArmySymbol0%d.bmp", k);
        // File numbers start at 1 and the colours at 0, so ArmySymbol03 takes SYMBOL_COLORS[2] and
        // carries the label 3.
        out.push_back({path, Symbol(SYMBOL_COLORS[k - 1], k)});
    }
    return out;
}
} // namespace

std::vector<std::string> PalaceArmyArtPaths()
{
    return ArtPicturePaths(Pictures());
}

bool WritePalaceArmyArt(std::string& error)
{
    return ArtSaveAll(Pictures(), error);
}
