// The city screen's buildings page as far as the screen's frame needs it: its pictures, shown and hidden
// with the page. Its contents (buildings and build questions) come later. The personnel page is
// CityPersonnelPage.h.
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
