// The 3-D battle mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeBattle3D : public CDDModePlaceholder
{
public:
    explicit CDDModeBattle3D(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 4) {}
};
