// The after-battle mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"

class CDDModeAfbt : public CDDModePlaceholder
{
public:
    explicit CDDModeAfbt(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, MODE_AFBT) {}
};
