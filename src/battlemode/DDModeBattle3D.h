// The 3-D battle mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"

class CDDModeBattle3D : public CDDModePlaceholder
{
public:
    explicit CDDModeBattle3D(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, MODE_BATTLE3D) {}
};
