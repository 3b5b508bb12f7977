// The palace's pictures that are plain sheets: path, cell size, rows x columns and, for buttons, their
// label (null for icons, drawn as shaded discs in their colour; frames and boxes are drawn as panels).
// The generator writes them from this list and the tests load each as the palace's image sets do.
// Header-only, so that tests read the same list. The pictures chosen by the capital's civilisation
// (background, tabs, table decoration) are listed by PALACE_CIVILISATION_ART.
#pragma once

#include "WorldMapArt.h"

#include <cstdint>

enum class EPalaceArtKind
{
    Button, // a labelled push button, 1 x 2 (or a toggle of that shape)
    Icon,   // shaded discs, one per cell
    Panel,  // a framed box (a keyed inside when bKeyed)
    Vacant, // a framed box with a head and shoulders in shadow: the portrait of nobody
};

struct SPalaceArtEntry
{
    const char* pszPath;
    int nCellWidth, nCellHeight;
    int nRows, nColumns;
    EPalaceArtKind eKind;
    const char* pszLabel;
    uint32_t dwColour; // 0x00BBGGRR
};

// The width of the small flags (the box flag) the mini placeholder portrait matches.
constexpr int PALACE_VACANT_MINI_WIDTH = 44;

constexpr uint32_t PalaceArtRgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16);
}

// The map panel: the map rectangle is (44, 26)-(977, 297) on the screen, the panel drawn at (12, 0).
constexpr int PALACE_MAP_LEFT = 44, PALACE_MAP_TOP = 26, PALACE_MAP_WIDTH = 933, PALACE_MAP_HEIGHT = 271;
constexpr int PALACE_PANEL_X = 12, PALACE_PANEL_WIDTH = 1000, PALACE_PANEL_HEIGHT = 326;
constexpr const char* PALACE_PANEL_PATH = "images\\wrld\\wrld_dlg_bkgnd_PalacePanel.bmp";
// The layers' picture: black, the trade layer's key.
constexpr const char* PALACE_MAP_MASK_PATH = "images\\wrld\\dlgPalace_icon_MapMask.bmp";

inline constexpr SPalaceArtEntry PALACE_ART_MANIFEST[] = {
    // The map's view and overlay buttons (toggles).
    {"images\\wrld\\dlgPalace_btn_MapViewNation.bmp", 32, 30, 1, 2, EPalaceArtKind::Button, "Nat", 0},
    {"images\\wrld\\dlgPalace_btn_MapViewCity.bmp", 32, 30, 1, 2, EPalaceArtKind::Button, "City", 0},
    {"images\\wrld\\dlgPalace_btn_MapViewGovernor.bmp", 32, 30, 1, 2, EPalaceArtKind::Button, "Gov", 0},
    {"images\\wrld\\dlgPalace_btn_MapViewArmies.bmp", 32, 30, 1, 2, EPalaceArtKind::Button, "Arm", 0},
    {"images\\wrld\\dlgPalace_btn_MapViewTrade.bmp", 32, 30, 1, 2, EPalaceArtKind::Button, "Trd", 0},
    {"images\\wrld\\dlgPalace_btn_MapViewInfluence.bmp", 32, 30, 1, 2, EPalaceArtKind::Button, "Inf", 0},
    {"images\\wrld\\dlgPalace_btn_MapViewTreaty.bmp", 32, 30, 1, 2, EPalaceArtKind::Button, "Tre", 0},
    // Markers, recoloured by the owner: a city (two rows: plain, selected), a capital, the governor view's
    // flag and an army (released, pressed), in the purple base colour that the colour conversions map.
    {"images\\wrld\\dlgPalace_btn_CityViewCapitalCityGeneric.bmp", 16, 16, 2, 1, EPalaceArtKind::Icon, nullptr,
     WORLD_ART_PURPLE_BASE},
    {"images\\wrld\\dlgPalace_icon_CityNationFlagGeneric.bmp", 16, 16, 1, 1, EPalaceArtKind::Icon, nullptr,
     WORLD_ART_PURPLE_BASE},
    {"images\\wrld\\dlgPalace_btn_ArmySmallGeneric.bmp", 14, 14, 1, 2, EPalaceArtKind::Icon, nullptr,
     WORLD_ART_PURPLE_BASE},
    // The information box and its icons.
    {"images\\wrld\\dlgPalace_icon_mainInfoBkgnd.bmp", 236, 84, 1, 1, EPalaceArtKind::Panel, nullptr,
     PalaceArtRgb(70, 58, 42)},
    {"images\\wrld\\dlgPalace_icon_military.bmp", 16, 16, 1, 1, EPalaceArtKind::Icon, nullptr, PalaceArtRgb(190, 60, 50)},
    {"images\\wrld\\dlgPalace_icon_economy.bmp", 16, 16, 1, 1, EPalaceArtKind::Icon, nullptr, PalaceArtRgb(230, 190, 60)},
    {"images\\wrld\\dlgPalace_icon_culture.bmp", 16, 16, 1, 1, EPalaceArtKind::Icon, nullptr, PalaceArtRgb(120, 90, 200)},
    {"images\\wrld\\dlgPalace_icon_happiness.bmp", 16, 16, 1, 1, EPalaceArtKind::Icon, nullptr, PalaceArtRgb(240, 220, 80)},
    {"images\\wrld\\dlgPalace_icon_loyalty.bmp", 16, 16, 1, 1, EPalaceArtKind::Icon, nullptr, PalaceArtRgb(60, 120, 200)},
    {"images\\wrld\\dlgPalace_icon_influence.bmp", 16, 16, 1, 1, EPalaceArtKind::Icon, nullptr, PalaceArtRgb(200, 120, 200)},
    {"images\\wrld\\dlgPalace_icon_satisfaction.bmp", 16, 16, 1, 1, EPalaceArtKind::Icon, nullptr,
     PalaceArtRgb(120, 200, 120)},
    {"images\\wrld\\dlgPalace_icon_armyUnits.bmp", 16, 16, 1, 1, EPalaceArtKind::Icon, nullptr, PalaceArtRgb(170, 170, 170)},
    {"images\\wrld\\dlgPalace_icon_armyMorale.bmp", 16, 16, 1, 1, EPalaceArtKind::Icon, nullptr, PalaceArtRgb(230, 120, 60)},
    {"images\\wrld\\dlgPalace_icon_armySupply.bmp", 16, 16, 1, 1, EPalaceArtKind::Icon, nullptr, PalaceArtRgb(160, 120, 70)},
    {"images\\wrld\\dlgPalace_icon_armyStrengthBar.bmp", 40, 6, 33, 1, EPalaceArtKind::Panel, nullptr,
     PalaceArtRgb(190, 60, 50)},
    {"images\\wrld\\dlgPalace_icon_armySupplyBar.bmp", 40, 6, 33, 1, EPalaceArtKind::Panel, nullptr,
     PalaceArtRgb(160, 120, 70)},
    // The list rows' bars and the frames of the lists.
    {"images\\wrld\\dlgPalace_btn_MenuItemBar.bmp", 340, 20, 1, 3, EPalaceArtKind::Panel, nullptr, PalaceArtRgb(90, 74, 52)},
    // The list rows span the map's width, 19 pixels high so that thirteen end above the scroll arrows;
    // light enough for the rows' dark text; the second cell (a selected row) brighter.
    {"images\\wrld\\dlgPalace_btn_FullMenuItemBar.bmp", 933, 19, 1, 2, EPalaceArtKind::Panel, nullptr,
     PalaceArtRgb(176, 156, 116)},
    {"images\\wrld\\dlgPalace_btn_FullMenuItemBar2.bmp", 933, 19, 1, 2, EPalaceArtKind::Panel, nullptr,
     PalaceArtRgb(160, 176, 130)},
    {"images\\wrld\\dlgPalace_icon_PanelBoxBig.bmp", 586, 268, 1, 1, EPalaceArtKind::Panel, nullptr, PalaceArtRgb(60, 50, 36)},
    {"images\\wrld\\dlgPalace_icon_PanelBoxSmall.bmp", 400, 268, 1, 1, EPalaceArtKind::Panel, nullptr,
     PalaceArtRgb(60, 50, 36)},
    {"images\\wrld\\dlgPalace_icon_PanelBoxMedium.bmp", 350, 268, 1, 1, EPalaceArtKind::Panel, nullptr,
     PalaceArtRgb(60, 50, 36)},
    {"images\\wrld\\dlgPalace_icon_PanelBoxFull.bmp", 938, 297, 1, 1, EPalaceArtKind::Panel, nullptr, PalaceArtRgb(60, 50, 36)},
    // Portraits without a governor, the person markers, the capital mark.
    // The mini one is as wide as a small flag: the information box's texts start right of it (the box's
    // flag stands above it), so a narrower one would leave the flag over the title.
    {"images\\wrld\\dlgPalace_icon_noGovernorPortraitTiny.bmp", 12, 15, 1, 1, EPalaceArtKind::Vacant, nullptr,
     PalaceArtRgb(110, 110, 110)},
    {"images\\wrld\\dlgPalace_icon_noGovernorPortraitMini.bmp", PALACE_VACANT_MINI_WIDTH, 30, 1, 1,
     EPalaceArtKind::Vacant, nullptr, PalaceArtRgb(110, 110, 110)},
    {"images\\wrld\\dlgPalace_icon_inArmy.bmp", 12, 12, 1, 1, EPalaceArtKind::Icon, nullptr, PalaceArtRgb(200, 70, 60)},
    {"images\\wrld\\dlgPalace_icon_inCity.bmp", 12, 12, 1, 1, EPalaceArtKind::Icon, nullptr, PalaceArtRgb(70, 140, 200)},
    {"images\\wrld\\dlgPalace_icon_capital.bmp", 14, 14, 1, 1, EPalaceArtKind::Icon, nullptr, PalaceArtRgb(240, 200, 40)},
    {"images\\wrld\\dlgpalace_icon_PortraitHolder.bmp", 52, 64, 1, 1, EPalaceArtKind::Panel, nullptr,
     PalaceArtRgb(120, 96, 60)},
    // The national information page's picture is the city screen's information page picture (one file,
    // written with the city screen's art).
    // Sort headers, scroll arrows, the tiny check box.
    // The lists' column headers: blank buttons, their labels are the pages' texts.
    {"images\\wrld\\dlgPalace_btn_sortingName.bmp", 130, 20, 1, 2, EPalaceArtKind::Button, "", 0},
    {"images\\wrld\\dlgPalace_btn_sortingLeadership.bmp", 55, 20, 1, 2, EPalaceArtKind::Button, "", 0},
    {"images\\wrld\\dlgPalace_btn_sortingPop.bmp", 55, 20, 1, 2, EPalaceArtKind::Button, "", 0},
    {"images\\wrld\\dlgPalace_btn_sortingParty.bmp", 55, 20, 1, 2, EPalaceArtKind::Button, "", 0},
    {"images\\wrld\\dlgPalace_btn_sortingJob.bmp", 55, 20, 1, 2, EPalaceArtKind::Button, "", 0},
    {"images\\wrld\\dlgPalace_btn_sortingHappiness.bmp", 55, 20, 1, 2, EPalaceArtKind::Button, "", 0},
    {"images\\wrld\\dlgPalace_btn_sortingCtrlStatus.bmp", 55, 20, 1, 2, EPalaceArtKind::Button, "", 0},
    // The city control page: its two city buttons and the philosophies' tiny icons (none .. stoicism).
    {"images\\wrld\\dlgPalace_btn_JumpToCity.bmp", 90, 24, 1, 2, EPalaceArtKind::Button, "On map", 0},
    {"images\\wrld\\dlgPalace_btn_PopupCityDlg.bmp", 90, 24, 1, 2, EPalaceArtKind::Button, "Open city", 0},
    {"images\\wrld\\dlgpalace_icon_philnonetiny.bmp", 14, 14, 1, 1, EPalaceArtKind::Icon, nullptr, PalaceArtRgb(150, 150, 150)},
    {"images\\wrld\\dlgpalace_icon_philmilitarismtiny.bmp", 14, 14, 1, 1, EPalaceArtKind::Icon, nullptr,
     PalaceArtRgb(200, 60, 50)},
    {"images\\wrld\\dlgpalace_icon_philagrarianismtiny.bmp", 14, 14, 1, 1, EPalaceArtKind::Icon, nullptr,
     PalaceArtRgb(110, 170, 60)},
    {"images\\wrld\\dlgpalace_icon_philmercantilismtiny.bmp", 14, 14, 1, 1, EPalaceArtKind::Icon, nullptr,
     PalaceArtRgb(230, 190, 60)},
    {"images\\wrld\\dlgpalace_icon_philconfucianismtiny.bmp", 14, 14, 1, 1, EPalaceArtKind::Icon, nullptr,
     PalaceArtRgb(200, 110, 50)},
    {"images\\wrld\\dlgpalace_icon_phillegalismtiny.bmp", 14, 14, 1, 1, EPalaceArtKind::Icon, nullptr,
     PalaceArtRgb(90, 90, 180)},
    {"images\\wrld\\dlgpalace_icon_philepicureanismtiny.bmp", 14, 14, 1, 1, EPalaceArtKind::Icon, nullptr,
     PalaceArtRgb(220, 110, 170)},
    {"images\\wrld\\dlgpalace_icon_philTaoismTiny.bmp", 14, 14, 1, 1, EPalaceArtKind::Icon, nullptr,
     PalaceArtRgb(60, 160, 160)},
    {"images\\wrld\\dlgpalace_icon_philWorshiptiny.bmp", 14, 14, 1, 1, EPalaceArtKind::Icon, nullptr,
     PalaceArtRgb(240, 230, 200)},
    {"images\\wrld\\dlgpalace_icon_philbuddhismtiny.bmp", 14, 14, 1, 1, EPalaceArtKind::Icon, nullptr,
     PalaceArtRgb(240, 150, 40)},
    {"images\\wrld\\dlgpalace_icon_philstoicismtiny.bmp", 14, 14, 1, 1, EPalaceArtKind::Icon, nullptr,
     PalaceArtRgb(120, 120, 140)},
    {"images\\wrld\\dlgpalace_btn_uparrow.bmp", 20, 20, 1, 2, EPalaceArtKind::Button, "^", 0},
    {"images\\wrld\\dlgpalace_btn_dnarrow.bmp", 20, 20, 1, 2, EPalaceArtKind::Button, "v", 0},
    {"Images\\wrld\\dlgPalace_btn_tinyCheckBox.bmp", 12, 12, 1, 2, EPalaceArtKind::Button, "", 0},
    {"images\\wrld\\dlgpalace_btn_Exit.bmp", 110, 44, 1, 2, EPalaceArtKind::Button, "Exit", 0},
    // The big portrait's decorations and the several-persons question's background are the
    // game's shared pictures, written with the city screen's and the map's art.
};

// Per civilisation (1..8, Mongolia's background a bitmap): the background, the six tabs and the table
// decoration. Each tab is a 1 x 2 toggle of its width x PALACE_TAB_HEIGHT cells: the visitors' tab
// stands 55 pixels left of the army's, so it is narrow enough to leave the army's tab its clicks.
constexpr int PALACE_TAB_WIDTH = 110, PALACE_TAB_HEIGHT = 44;
constexpr int PALACE_TABLE_HEIGHT = 80;
struct SPalaceTabArt
{
    const char* pszPattern; // "%s": the civilisation's name
    const char* pszLabel;
    int nWidth;
};
inline constexpr SPalaceTabArt PALACE_TAB_ART[] = {
    {"images\\wrld\\dlgpalace_btn_Info%s.bmp", "Nation", PALACE_TAB_WIDTH},
    {"images\\wrld\\dlgpalace_btn_Empire%s.bmp", "Personnel", PALACE_TAB_WIDTH},
    {"images\\wrld\\dlgpalace_btn_Cities%s.bmp", "Cities", PALACE_TAB_WIDTH},
    {"images\\wrld\\dlgpalace_btn_Intelligence%s.bmp", "Diplomacy", PALACE_TAB_WIDTH},
    {"images\\wrld\\dlgpalace_btn_Guest%s.bmp", "Guests", 54},
    {"images\\wrld\\dlgpalace_btn_Army%s.bmp", "Army", PALACE_TAB_WIDTH},
};
inline constexpr const char* PALACE_CIVILISATION_NAMES[9] = {nullptr, "Rome",  "Carthage", "Persia", "Egypt",
                                                             "India", "China", "Mongolia", "Gaul"};
