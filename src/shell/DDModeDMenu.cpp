#include "shell/DDModeDMenu.h"

LRESULT CDDModeDMenu::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR && wParam == 'q')
        SignalModeChange(0);
    else if (message == WM_CHAR || message == WM_LBUTTONDOWN)
        SignalModeChange(5);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
