// The dmenu picture mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeDMenu : public CDDModePlaceholder
{
public:
    explicit CDDModeDMenu(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 13) {}
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};
