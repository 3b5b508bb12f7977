// The world map's id plan: the scene id ranges of every kind of object the map shows (ui/IdPlan.h).
//
// Scene objects of the map are found by id: a fixed base per kind plus the id of the campaign object
// they show (castle, army, nation, map point). The ranges never overlap (asserted when a range is added),
// and the bounds of the object ids follow from the spans: castle and nation ids 0 .. 500, army ids
// 0 .. 10,000, map points 0 .. 302. A campaign outside those bounds would make sprite ids collide: the
// world map refuses it (CWrldIdPlan::CheckCampaign).
//
// Each range belongs to one part of the map's screen (worldmap/WrldPanel.h): the city marks, the armies,
// the army panel, the button bar, the date panel, the overlay. Text blocks are numbered apart from the
// sprites (a scene keeps them in a map of their own): their ranges form a plan of their own (TextPlan).
#pragma once

#include "ui/IdPlan.h"

#include <cstdint>
#include <string>

class CCampaignData;

class CWrldIdPlan : public CUiIdPlan
{
public:
    // The object id bounds of the plan (inclusive maxima).
    static constexpr int32_t MAX_CASTLE_ID = 500;
    static constexpr int32_t MAX_ARMY_ID = 10000;
    static constexpr int32_t MAX_NATION_ID = 500;
    static constexpr int32_t MAX_MAP_POINTS = 302; // fewer than 303 map points
    static constexpr int32_t MAX_PERSON_ID = 50000;

    static constexpr int32_t CASTLE_SPAN = MAX_CASTLE_ID + 1;
    static constexpr int32_t ARMY_SPAN = MAX_ARMY_ID + 1;
    static constexpr int32_t NATION_SPAN = MAX_NATION_ID + 1;
    static constexpr int32_t MAP_POINT_SPAN = MAX_MAP_POINTS + 1;

    // The world map's ranges. The minimap is sprite 1; the bottom panel's picture around it is sprite 2,
    // the first castle sprite's id (a city of id 0 would take its place).
    static constexpr IdRange MINIMAP{1, 1};
    static constexpr IdRange CASTLE_SPRITE{2, CASTLE_SPAN};
    static constexpr IdRange CASTLE_FLAG{503, CASTLE_SPAN};
    static constexpr IdRange CASTLE_FLAG_BKGND{1004, CASTLE_SPAN};
    static constexpr IdRange ARMY_FIGURE{1505, ARMY_SPAN};
    static constexpr IdRange ARMY_BANNER{11506, ARMY_SPAN};
    static constexpr IdRange ARMY_EMBARKED{21507, ARMY_SPAN};
    static constexpr IdRange ARMY_EMBARKED_BANNER{31508, ARMY_SPAN};
    static constexpr IdRange FLEET_FIGURE{41509, ARMY_SPAN};
    // The army panel's order buttons, toggles, flag and portrait (51510 .. 51522); the button bar
    // around the minimap (51524 .. 51541) and the stack buttons beside the army panel.
    static constexpr IdRange ARMY_PANEL{51510, 13};
    static constexpr IdRange BUTTON_BAR{51524, 18};
    static constexpr IdRange ARMY_STACK_COUNTER{51542, ARMY_SPAN};
    static constexpr IdRange ARMY_CONTROL_MARKER{61543, ARMY_SPAN};
    static constexpr IdRange STACK_BUTTONS{71544, 2};
    static constexpr IdRange ARMY_MINIMAP_DOT{71546, ARMY_SPAN};
    static constexpr IdRange CASTLE_MINIMAP_DOT{81547, CASTLE_SPAN};
    static constexpr IdRange MARKER{82048, 1};
    static constexpr IdRange WAYPOINT_MARKERS{82049, 1000};
    static constexpr IdRange STEP_MARKERS{83050, 500};
    static constexpr IdRange MAP_POINTS{83551, MAP_POINT_SPAN};
    static constexpr IdRange NATION_EMBLEM{83854, NATION_SPAN};
    static constexpr IdRange NATION_FLAG_BKGND{84355, NATION_SPAN};
    static constexpr IdRange CASTLE_UNREST{84856, CASTLE_SPAN};
    static constexpr IdRange CASTLE_ALERT{85357, CASTLE_SPAN};
    static constexpr IdRange CASTLE_EXCLAMATION{85858, CASTLE_SPAN};
    static constexpr IdRange CASTLE_INFO{86359, CASTLE_SPAN};
    static constexpr IdRange CASTLE_PRODUCTION{86860, CASTLE_SPAN};
    static constexpr IdRange CASTLE_ARMY_STATUS{87361, CASTLE_SPAN};
    static constexpr IdRange PANEL_ICONS{87862, 3};
    static constexpr IdRange OVERLAY_LEGEND{87865, 1};

    // Text block ids: the date panel's (year 9, era 10, month 12, whose turn 14), the overlay legend's
    // (its title, then one per row), the loading text, the army panel's lines.
    static constexpr int32_t LEGEND_MAX_ROWS = 40;
    static constexpr IdRange DATE_TEXTS{9, 6};
    static constexpr IdRange LEGEND_TEXTS{88000, LEGEND_MAX_ROWS + 1};
    static constexpr IdRange LOADING_TEXT{90001, 1};
    static constexpr IdRange ARMY_PANEL_TEXTS{90010, 7};

    // The plan with every sprite range above.
    CWrldIdPlan();
    // The plan of the text block ranges.
    static const CUiIdPlan& TextPlan();
    // Whether the campaign's ids fit the plan: castle and nation ids 0 .. 500, army ids 0 .. 10,000,
    // fewer than 303 map points, person ids 0 .. 50,000. False with the reason in `strReason`.
    static bool CheckCampaign(CCampaignData& campaign, std::string& strReason);
};
