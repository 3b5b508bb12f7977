// The single-battle menu mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeSMenu : public CDDModePlaceholder
{
public:
    explicit CDDModeSMenu(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 11) {}
};
