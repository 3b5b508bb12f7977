// A city's control mode as the player sets it (the city popup, the palace's city control page).
//
// The choice is one of six: direct control, the four automatic policies (balanced, military, economy,
// culture) and self control. Setting it is one model action:
//   CAMPAIGN_SetCityControl(city, choice);
// It writes the city's control word and, for the capital every world army of the nation and then every
// world army based at the city, the army's automatic flag (automatic unless the choice is direct control);
// an army that becomes automatic decides its next move at once (CWorldArmy::ThinkAI), drawing from the
// campaign's streams as the world map's own decisions do.
#pragma once

#include <cstdint>

class CCastle;

enum ECityControlChoice : int32_t
{
    CITY_CONTROL_DIRECT = 1,
    CITY_CONTROL_AUTO_BALANCED = 2,
    CITY_CONTROL_AUTO_MILITARY = 3,
    CITY_CONTROL_AUTO_ECONOMY = 4,
    CITY_CONTROL_AUTO_CULTURE = 5,
    CITY_CONTROL_SELF = 6,
};

// The control word the choice gives a city whose word is `current` (bits other than the control and
// focus bits are kept). A choice outside 1 .. 6 gives `current`.
int32_t CAMPAIGN_ControlWordFor(int32_t current, int32_t nChoice);
// Applies the choice (1 .. 6; anything else changes nothing and answers false).
bool CAMPAIGN_SetCityControl(CCastle& city, int32_t nChoice);
