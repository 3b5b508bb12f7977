// The main menu mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeMenu : public CDDModePlaceholder
{
public:
    explicit CDDModeMenu(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 14) {}
};
