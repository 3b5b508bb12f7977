// The intro picture mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeIntro : public CDDModePlaceholder
{
public:
    explicit CDDModeIntro(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 2) {}
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};
