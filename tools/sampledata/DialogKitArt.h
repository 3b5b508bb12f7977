// The art of the screens' dialog kit: the slider tracks and knobs (horizontal and vertical), the
// background of the palace's gold amount question, the mini and tiny portraits' mood frames and
// family icons, and the markers over a portrait (a person on the way, a guest fallen on service). The list below gives every picture with its cell size and cells; the generator writes
// them in these sizes and a test loads each (header-only, so the tests read the same list).
#pragma once

#include <string>

// Horizontal track 101 x 8 (100 steps between its ends: one per percent), its knob 16 x 28 in two cells
// (released, pressed); vertical track 8 x 101, its knob 28 x 16 in two cells. The city hall's rows put
// their values 130 pixels right of the track's start (the tax rows' 120): the track and the knob at its
// end stay clear of them.
constexpr int SAMPLE_SLIDER_TRACK_LENGTH = 101;
constexpr int SAMPLE_SLIDER_TRACK_THICKNESS = 8;
constexpr int SAMPLE_SLIDER_KNOB_WIDTH = 16;
constexpr int SAMPLE_SLIDER_KNOB_HEIGHT = 28;

struct SDialogKitArt
{
    const char* pszPath;
    int nCellWidth, nCellHeight;
    int nRows, nColumns;
};

inline constexpr SDialogKitArt DIALOG_KIT_ART[] = {
    {"images\\cmn\\cmn_Horizontal_sliding_bar.bmp", SAMPLE_SLIDER_TRACK_LENGTH, SAMPLE_SLIDER_TRACK_THICKNESS, 1, 1},
    {"images\\cmn\\cmn_btn_Horizontal_Slider.BMP", SAMPLE_SLIDER_KNOB_WIDTH, SAMPLE_SLIDER_KNOB_HEIGHT, 1, 2},
    {"images\\cmn\\cmn_Vertical_sliding_bar.bmp", SAMPLE_SLIDER_TRACK_THICKNESS, SAMPLE_SLIDER_TRACK_LENGTH, 1, 1},
    {"images\\cmn\\cmn_btn_Vertical_Slider.BMP", SAMPLE_SLIDER_KNOB_HEIGHT, SAMPLE_SLIDER_KNOB_WIDTH, 1, 2},
    {"images\\wrld\\dlgPalaceGivingMoney_Bkgnd.bmp", 600, 350, 1, 1},
    {"images\\cmn\\cmn_icon_miniPortraitStatus.bmp", 24, 30, 10, 5},
    {"images\\cmn\\cmn_icon_tinyPortraitStatus.bmp", 12, 15, 10, 5},
    {"images\\cmn\\cmn_icon_miniRuler.bmp", 7, 7, 1, 1},
    {"images\\cmn\\cmn_icon_miniSpouse.bmp", 7, 7, 1, 1},
    {"images\\cmn\\cmn_icon_miniChild.bmp", 7, 7, 1, 1},
    {"images\\cmn\\cmn_icon_miniOtherRoyalFamilyMember.bmp", 7, 7, 1, 1},
    {"images\\wrld\\dlgPalace_icon_arrivingPerson.bmp", 18, 18, 1, 1},
    {"images\\bttl\\interface\\bttl_icon_IfcBigRedX.bmp", 48, 48, 1, 1},
};

bool WriteDialogKitSampleData(std::string& error);
