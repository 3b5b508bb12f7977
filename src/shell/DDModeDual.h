// The dual picture mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeDual : public CDDModePlaceholder
{
public:
    explicit CDDModeDual(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 9) {}
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};
