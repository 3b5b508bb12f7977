#include "shell/DDModeExit.h"

LRESULT CDDModeExit::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_LBUTTONDOWN)
        SignalModeChange(0);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
