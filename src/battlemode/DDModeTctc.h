// The tactical deployment mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeTctc : public CDDModePlaceholder
{
public:
    explicit CDDModeTctc(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 5) {}
};
