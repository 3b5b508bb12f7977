#include "DialogKitArt.h"

#include "ImageArt.h"

#include "ui/DlgAmountSel.h"
#include "ui/PersonPortrait.h"

namespace
{
constexpr const char* VERTICAL_TRACK = "images\\cmn\\cmn_Vertical_sliding_bar.bmp";
constexpr const char* VERTICAL_KNOB = "images\\cmn\\cmn_btn_Vertical_Slider.BMP";

CMyImage MakeTrack(int width, int height)
{
    CMyImage image = ArtMakeImage(width, height);
    ArtFillRect(image, CRect(0, 0, width, height), ArtRgb(60, 46, 30));
    ArtFrameRect(image, CRect(0, 0, width, height), ArtRgb(200, 170, 110), 1);
    return image;
}

// Two cells (released, pressed): a keyed knob with a grip line across its long side.
CMyImage MakeKnob(int cellWidth, int cellHeight)
{
    CMyImage image = ArtMakeImage(cellWidth * 2, cellHeight);
    ArtFillRect(image, CRect(0, 0, cellWidth * 2, cellHeight), ART_KEY_COLOR);
    for (int c = 0; c < 2; ++c)
    {
        const CRect cell(c * cellWidth + 1, 1, c * cellWidth + cellWidth - 1, cellHeight - 1);
        ArtFillRect(image, cell, c == 0 ? ArtRgb(220, 190, 120) : ArtRgb(170, 140, 80));
        ArtFrameRect(image, cell, ArtRgb(40, 30, 20), 1);
        if (cellHeight > cellWidth)
            ArtFillRect(image, CRect(c * cellWidth + cellWidth / 2 - 1, 4, c * cellWidth + cellWidth / 2 + 1, cellHeight - 4),
                        ArtRgb(90, 60, 30));
        else
            ArtFillRect(image, CRect(c * cellWidth + 4, cellHeight / 2 - 1, c * cellWidth + cellWidth - 4, cellHeight / 2 + 1),
                        ArtRgb(90, 60, 30));
    }
    return image;
}
// A keyed sheet of rows x columns cells, each filled by the painter.
template <typename Paint> CMyImage Sheet(int cellWidth, int cellHeight, int rows, int columns, Paint paint)
{
    CMyImage image = ArtMakeImage(cellWidth * columns, cellHeight * rows);
    ArtFillRect(image, CRect(0, 0, cellWidth * columns, cellHeight * rows), ART_KEY_COLOR);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            paint(image, CRect(c * cellWidth, r * cellHeight, (c + 1) * cellWidth, (r + 1) * cellHeight), r, c);
    return image;
}

// The mini portraits' mood frames and family icons, and the tiny portraits' mood frames (the mini stars
// and jobs are the world map's sheets, WorldMapArtManifest.h). Elements as UI_PortraitSheetPath: 3 mood,
// 4..7 ruler, spouse, child, other member.
bool WritePortraitIconSheets(std::string& error)
{
    const uint32_t loyalty[5] = {ArtRgb(200, 40, 30), ArtRgb(220, 120, 30), ArtRgb(220, 200, 40), ArtRgb(140, 200, 60),
                                 ArtRgb(40, 180, 70)};
    const auto mood = [&](int w, int h) {
        return Sheet(w, h, 10, 5, [&](CMyImage& image, const CRect& cell, int r, int c) {
            // Inset by a pixel: the cell's corner keeps the key, so the frame's inside is transparent.
            ArtFrameRect(image, CRect(cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1),
                         ArtShade(loyalty[c], 1.25 - r * 0.08), 2);
        });
    };
    const uint32_t family[4] = {ArtRgb(230, 180, 30), ArtRgb(200, 80, 150), ArtRgb(90, 160, 230), ArtRgb(150, 110, 200)};
    const EUiPortraitSize mini = EUiPortraitSize::Mini;
    if (!ArtSave(mood(24, 30), UI_PortraitSheetPath(mini, 3), &error) ||
        !ArtSave(mood(12, 15), UI_PortraitSheetPath(EUiPortraitSize::Tiny, 3), &error))
        return false;
    for (int i = 0; i < 4; ++i)
    {
        const CMyImage icon = Sheet(7, 7, 1, 1, [&](CMyImage& image, const CRect&, int, int) {
            ArtFillDisc(image, 3, 3, 3, family[i]);
        });
        if (!ArtSave(icon, UI_PortraitSheetPath(mini, 4 + i), &error))
            return false;
    }
    return true;
}
} // namespace

bool WriteDialogKitSampleData(std::string& error)
{
    ArtPanelStyle gold;
    gold.fill = ArtRgb(92, 74, 44);
    return ArtSave(MakeTrack(SAMPLE_SLIDER_TRACK_LENGTH, SAMPLE_SLIDER_TRACK_THICKNESS), CDDDlgAmountSel::BAR_IMAGE,
                   &error) &&
           ArtSave(MakeKnob(SAMPLE_SLIDER_KNOB_WIDTH, SAMPLE_SLIDER_KNOB_HEIGHT), CDDDlgAmountSel::KNOB_IMAGE, &error) &&
           ArtSave(MakeTrack(SAMPLE_SLIDER_TRACK_THICKNESS, SAMPLE_SLIDER_TRACK_LENGTH - 100), VERTICAL_TRACK, &error) &&
           ArtSave(MakeKnob(SAMPLE_SLIDER_KNOB_HEIGHT, SAMPLE_SLIDER_KNOB_WIDTH), VERTICAL_KNOB, &error) &&
           ArtSave(ArtMakePanel(600, 350, gold), CDDDlgAmountSel::GOLD_BACKGROUND, &error) &&
           WritePortraitIconSheets(error);
}
