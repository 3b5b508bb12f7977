// The campaign-load mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeCLoad : public CDDModePlaceholder
{
public:
    explicit CDDModeCLoad(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 8) {}
};
