// The city screen's buildings and personnel pages as far as the screen's frame needs them: their
// pictures, shown and hidden with the page. Their contents (buildings and build questions; armies,
// generals and reserves) come with the buildings and personnel issues.
#pragma once

#include "ui/IdPlan.h"

#include <cstdint>

class CDDDialog;

// The buildings page: the city panel (sprite 4) and, later, its buildings, markers and buttons.
class CCityBuildingsPage
{
public:
    static constexpr IdRange SPRITES{4, 1};
    void Init(CDDDialog& screen);            // InitBuildingsPage
    void Show(CDDDialog& screen, bool shown); // shows or hides the page's own elements
};

// The personnel page: the army panel picture (sprite 65, its twin 200306) and, later, the flags,
// holders and reserve panel.
class CCityPersonnelPage
{
public:
    static constexpr int ARMY_PANEL = 65;
    static constexpr int ARMY_PANEL_TWIN = 200306;
    static constexpr int ARMY_PANEL_SET = 54;
    static constexpr int ARMY_PANEL_Z = 10;
    void Init(CDDDialog& screen);             // InitPersonnelPage: everything hidden
    void Show(CDDDialog& screen, bool shown); // the page's own elements; buttons 27 and 28 with it
    // The depth of the army panel picture, which the army command buttons stand above.
    int GetArmyPanelZ(const CDDDialog& screen) const;
};
