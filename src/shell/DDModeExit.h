// The exit picture mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeExit : public CDDModePlaceholder
{
public:
    explicit CDDModeExit(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 15) {}
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};
