// The tactical deployment mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"

class CDDModeTctc : public CDDModePlaceholder
{
public:
    explicit CDDModeTctc(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, MODE_TCTC) {}
};
