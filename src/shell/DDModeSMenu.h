// The single-battle menu mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"

class CDDModeSMenu : public CDDModePlaceholder
{
public:
    explicit CDDModeSMenu(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, MODE_SMENU) {}
};
