// The campaign menu mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeCMenu : public CDDModePlaceholder
{
public:
    explicit CDDModeCMenu(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 12) {}
};
