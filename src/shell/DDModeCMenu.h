// The campaign menu mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"

class CDDModeCMenu : public CDDModePlaceholder
{
public:
    explicit CDDModeCMenu(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, MODE_CMENU) {}
};
