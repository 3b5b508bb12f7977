// The campaign-end mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"

class CDDModeCmpgnEnd : public CDDModePlaceholder
{
public:
    explicit CDDModeCmpgnEnd(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, MODE_CMPGNEND) {}
};
