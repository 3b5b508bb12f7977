// The campaign-load mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"

class CDDModeCLoad : public CDDModePlaceholder
{
public:
    explicit CDDModeCLoad(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, MODE_CLOAD) {}
};
