// Scene ids of the palace: the tabs and the fixed sprites, and one id range per kind of object (a base
// plus the city, nation, person or army it shows), so that a handler recovers the object from the
// sprite under the mouse. The pages and the map panel each own their ranges; the plan (PALACE_IdPlan)
// holds them all and refuses overlaps.
#pragma once

#include "ui/IdPlan.h"

namespace PalaceIds
{
// ---- tabs (toggle sprites, z 2005) and their image sets
constexpr int TAB_PERSONNEL = 9;
constexpr int TAB_CITY_CONTROL = 10;
constexpr int TAB_DIPLOMACY = 11;
constexpr int TAB_VISITORS = 12;
constexpr int TAB_ARMY = 13;
constexpr int TAB_NATION_INFO = 14;
constexpr int TAB_EXIT = 15;
constexpr int TAB_Z = 2005;

// ---- fixed sprites
constexpr int TABLE_DECORATION = 16; // image set 23
constexpr int TABLE_DECORATION_SET = 23;
constexpr int PANEL_FRAME = 767199; // image set 0x25609, shown by the diplomacy and visitors pages
constexpr int PANEL_FRAME_SET = 0x25609;
constexpr int ARMY_PAGE_FRAME = 917235;
constexpr int TAX_SLIDER = 767202;

// ---- the map panel
constexpr int MAP_IMAGE = 7;
constexpr int MAP_IMAGE_SET = 14;
constexpr int VIEW_NATION = 22, VIEW_CITY = 23, VIEW_GOVERNOR = 24, VIEW_ARMIES = 25;
constexpr int OVERLAY_TRADE = 26, OVERLAY_TREATY = 27, OVERLAY_NATION = 28;
constexpr int LAYER_TRADE = 30, LAYER_NATION = 31, LAYER_TREATY = 32;
constexpr int LAYER_TRADE_SET = 29, LAYER_NATION_SET = 30, LAYER_TREATY_SET = 31;
constexpr int INFO_BOX = 360660;
constexpr int CITY_SCROLL_UP = 2039, CITY_SCROLL_DOWN = 2040;
constexpr int PERSON_SCROLL_UP = 52042, PERSON_SCROLL_DOWN = 52043;

// Object ranges of the map panel.
constexpr IdRange CITY_SPRITES{52044, 501};
constexpr IdRange CITY_MARKERS{52545, 501};
constexpr IdRange HOVER_BOXES{53047, 501};
constexpr IdRange GOVERNOR_PORTRAITS{106555, 501};
constexpr IdRange GOVERNOR_MARKERS{157058, 501};
constexpr IdRange ARMY_MARKERS{359159, 1501};
constexpr IdRange CITY_MARKER_SETS{150553, 501};
constexpr IdRange NATION_ARMY_SETS{151578, 501};

// The ranges whose portraits the per-frame refresh decorates again (big, mini, tiny).
constexpr IdRange BIG_PORTRAITS{157608, 150521};
constexpr IdRange MINI_PORTRAITS{53046, 53508};
constexpr IdRange TINY_PORTRAITS{106554, 50504};

// Object ranges of the pages (filled as the pages are built).
constexpr IdRange PERSONNEL_ROWS{2041, 50001};
constexpr IdRange CITY_ROWS{1538, 501};
constexpr IdRange NATION_BUTTONS{33, 1002};
constexpr IdRange VISITOR_PORTRAITS{257626, 50503};
constexpr IdRange ARMY_PORTRAITS{157608, 100018};
constexpr IdRange NATION_INFO_SPRITES{767200, 3};
} // namespace PalaceIds

// The palace's plan of the ranges above that must not overlap (the decoration ranges span others by
// design and are left out).
const CUiIdPlan& PALACE_IdPlan();
