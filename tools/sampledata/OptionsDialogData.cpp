#include "OptionsDialogData.h"

#include "ImageArt.h"

#include "shell/filedefs.h"

namespace
{
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
constexpr int PAGE_WIDTH = 760; // the page image at (133, 120), above the tabs at y 526
constexpr int PAGE_HEIGHT = 400;
constexpr int TAB_WIDTH = 150;
constexpr int TAB_HEIGHT = 32;
constexpr int EXIT_BUTTON_WIDTH = 110;
constexpr int EXIT_BUTTON_HEIGHT = 30;
constexpr int CHECKBOX_SIZE = 24;
constexpr int SLIDER_STEP = 30; // one level's cell
constexpr int SLIDER_HEIGHT = 30;
constexpr int SLOT_WIDTH = 700;
constexpr int SLOT_HEIGHT = 58;
constexpr int SMALL_BUTTON_WIDTH = 90;

constexpr uint32_t GOLD = ArtRgb(214, 176, 92);
constexpr uint32_t PARCHMENT = ArtRgb(206, 186, 140);
constexpr uint32_t DARK_BRONZE = ArtRgb(58, 38, 22);
constexpr uint32_t PAGE_TINTS[4] = {ArtRgb(150, 120, 80), ArtRgb(120, 120, 140), ArtRgb(120, 140, 110),
                                    ArtRgb(140, 110, 100)};

CMyImage MakeBackground()
{
    CMyImage image = ArtMakeGradient(SCREEN_WIDTH, SCREEN_HEIGHT, ArtRgb(48, 34, 24), ArtRgb(20, 14, 10));
    ArtFrameRect(image, CRect(20, 20, SCREEN_WIDTH - 20, SCREEN_HEIGHT - 20), GOLD, 2);
    ArtFrameRect(image, CRect(26, 26, SCREEN_WIDTH - 26, SCREEN_HEIGHT - 26), ArtShade(GOLD, 0.6), 1);
    ArtVignette(image, 0.35);
    return image;
}

// The bars of a slider's ten levels, unlit (the lit image of a level is drawn over them).
void DrawUnlitScale(CMyImage& image, int x, int y)
{
    for (int k = 0; k < 10; ++k)
    {
        const int height = 8 + (SLIDER_HEIGHT - 8) * (k + 1) / 10;
        const int x0 = x + k * SLIDER_STEP + 3;
        const CRect bar(x0, y + SLIDER_HEIGHT - height, x0 + SLIDER_STEP - 6, y + SLIDER_HEIGHT);
        ArtFillRect(image, bar, ArtRgb(96, 92, 84));
        ArtFrameRect(image, bar, DARK_BRONZE, 1);
    }
}

CMyImage MakePage(int page)
{
    ArtPanelStyle style;
    style.fill = PAGE_TINTS[page];
    style.border = DARK_BRONZE;
    style.borderWidth = 3;
    CMyImage image = ArtMakePanel(PAGE_WIDTH, PAGE_HEIGHT, style);
    ArtFillGradient(image, CRect(6, 6, PAGE_WIDTH - 6, 40), ArtShade(PAGE_TINTS[page], 1.2), PAGE_TINTS[page], true);
    // The scale of each slider of the page: ten unlit bars, over which the dialog shows the image of
    // the chosen level (its first bars lit), so that the levels above the chosen one stay visible.
    // Slider positions on the screen: gameplay (150, 200) and (150, 300), sound (150, 300) and
    // (150, 400); the page stands at (133, 120).
    const int sliderTops[4][2] = {{200, 300}, {-1, -1}, {300, 400}, {-1, -1}};
    for (int top : sliderTops[page])
        if (top >= 0)
            DrawUnlitScale(image, 150 - 133, top - 120);
    // The key colour in the corner makes the corner pixels see-through (pixel (0, 0) is the key).
    ArtFillRect(image, CRect(0, 0, 1, 1), ART_KEY_COLOR);
    return image;
}

// A tab: column 0 a darker raised tab, column 1 the page's own colour (pressed: in front).
CMyImage MakeTab(int page)
{
    ArtPanelStyle style;
    style.fill = ArtShade(PAGE_TINTS[page], 0.75);
    style.border = DARK_BRONZE;
    return ArtMakeButton(TAB_WIDTH, TAB_HEIGHT, style);
}

// A check box: empty in column 0, ticked in column 1; greyed out for the boxes that only show a state.
CMyImage MakeCheckbox(bool greyed)
{
    const uint32_t frame = greyed ? ArtRgb(120, 120, 120) : DARK_BRONZE;
    const uint32_t fill = greyed ? ArtRgb(180, 180, 180) : PARCHMENT;
    const uint32_t tick = greyed ? ArtRgb(90, 90, 90) : ArtRgb(40, 90, 30);
    CMyImage image = ArtMakeImage(2 * CHECKBOX_SIZE, CHECKBOX_SIZE);
    for (int cell = 0; cell < 2; ++cell)
    {
        const int x0 = cell * CHECKBOX_SIZE;
        ArtFillRect(image, CRect(x0, 0, x0 + CHECKBOX_SIZE, CHECKBOX_SIZE), fill);
        ArtFrameRect(image, CRect(x0, 0, x0 + CHECKBOX_SIZE, CHECKBOX_SIZE), frame, 2);
        if (cell == 1)
        {
            // A tick: a short stroke down to the right, then a long one up to the right.
            for (int i = 0; i < 5; ++i)
                ArtFillRect(image, CRect(x0 + 5 + i, 11 + i, x0 + 8 + i, 14 + i), tick);
            for (int i = 0; i < 10; ++i)
                ArtFillRect(image, CRect(x0 + 9 + i, 15 - i, x0 + 12 + i, 18 - i), tick);
        }
    }
    return image;
}

// Slider image of `steps` levels: `steps` cells side by side, bars rising to the right.
CMyImage MakeSlider(int steps, bool greyed)
{
    CMyImage image = ArtMakeImage(steps * SLIDER_STEP, SLIDER_HEIGHT);
    ArtFillRect(image, CRect(0, 0, steps * SLIDER_STEP, SLIDER_HEIGHT), ART_KEY_COLOR);
    for (int k = 0; k < steps; ++k)
    {
        const int height = 8 + (SLIDER_HEIGHT - 8) * (k + 1) / 10;
        const uint32_t from = greyed ? ArtRgb(150, 150, 150) : ArtRgb(120, 200, 90);
        const uint32_t to = greyed ? ArtRgb(110, 110, 110) : ArtRgb(230, 190, 60);
        const uint32_t color = ArtMix(from, to, k / 9.0);
        const int x0 = k * SLIDER_STEP + 3;
        ArtFillRect(image, CRect(x0, SLIDER_HEIGHT - height, x0 + SLIDER_STEP - 6, SLIDER_HEIGHT), color);
        ArtFrameRect(image, CRect(x0, SLIDER_HEIGHT - height, x0 + SLIDER_STEP - 6, SLIDER_HEIGHT), DARK_BRONZE, 1);
    }
    return image;
}

CMyImage MakeSlotRow()
{
    ArtPanelStyle style;
    style.fill = ArtRgb(176, 150, 104);
    style.border = DARK_BRONZE;
    CMyImage image = ArtMakeButton(SLOT_WIDTH, SLOT_HEIGHT, style, "", false);
    // The pressed (selected) row glows gold.
    ArtFrameRect(image, CRect(SLOT_WIDTH, 0, 2 * SLOT_WIDTH, SLOT_HEIGHT), GOLD, 3);
    return image;
}

bool Save(const CMyImage& image, const char* path, std::string& error)
{
    if (image.IsEmpty())
    {
        error = std::string("empty picture for ") + path;
        return false;
    }
    return ArtSave(image, path, &error);
}
} // namespace

bool WriteOptionsDialogSampleData(std::string& error)
{
    if (!Save(MakeBackground(), FILE_GetFileName(FILEID_OPTIONS_BACKGROUND), error) ||
        !Save(MakeCheckbox(false), FILE_GetFileName(FILEID_OPTIONS_CHECKBOX), error) ||
        !Save(MakeCheckbox(true), FILE_GetFileName(FILEID_OPTIONS_CHECKBOX_GREYED), error))
        return false;

    ArtPanelStyle exitStyle;
    exitStyle.fill = ArtRgb(120, 84, 44);
    exitStyle.border = DARK_BRONZE;
    if (!Save(ArtMakeButton(EXIT_BUTTON_WIDTH, EXIT_BUTTON_HEIGHT, exitStyle), FILE_GetFileName(FILEID_OPTIONS_EXIT_BUTTON),
              error))
        return false;

    for (int page = 0; page < 4; ++page)
        if (!Save(MakePage(page), FILE_GetFileName(FILEID_OPTIONS_TAB_FIRST + page), error) ||
            !Save(MakeTab(page), FILE_GetFileName(FILEID_OPTIONS_TAB_LABEL_FIRST + page), error))
            return false;

    // The four sliders share the ten volume pictures; the two sound sliders have greyed-out twins.
    for (int level = 1; level <= 10; ++level)
        if (!Save(MakeSlider(level, false), FILE_GetFileName(FILEID_OPTIONS_MUSIC_VOLUME_FIRST + level - 1), error) ||
            !Save(MakeSlider(level, true), FILE_GetFileName(FILEID_OPTIONS_MUSIC_GREYED_FIRST + level - 1), error))
            return false;

    // The save page.
    if (!Save(MakeSlotRow(), FILE_GetFileName(FILEID_SAVED_SLOT_BUTTON), error))
        return false;
    ArtPanelStyle buttonStyle;
    buttonStyle.fill = ArtRgb(120, 84, 44);
    buttonStyle.border = DARK_BRONZE;
    if (!Save(ArtMakeButton(SMALL_BUTTON_WIDTH, EXIT_BUTTON_HEIGHT, buttonStyle, "Save"), "images\\cmn\\cmn_btn_save.bmp",
              error) ||
        !Save(ArtMakeButton(SMALL_BUTTON_WIDTH, EXIT_BUTTON_HEIGHT, buttonStyle, "Delete"),
              "images\\cmn\\cmn_btn_deleteSavedSlot.bmp", error))
        return false;
    return true;
}
