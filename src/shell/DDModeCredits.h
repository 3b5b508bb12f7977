// The credits picture mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeCredits : public CDDModePlaceholder
{
public:
    explicit CDDModeCredits(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 10) {}
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};
