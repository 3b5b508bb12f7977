// The after-battle mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeAfbt : public CDDModePlaceholder
{
public:
    explicit CDDModeAfbt(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 7) {}
};
