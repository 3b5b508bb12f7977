// The world map mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"

class CDDModeWrld : public CDDModePlaceholder
{
public:
    explicit CDDModeWrld(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, MODE_WORLD) {}
};
