// The world map mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeWrld : public CDDModePlaceholder
{
public:
    explicit CDDModeWrld(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 6) {}
};
