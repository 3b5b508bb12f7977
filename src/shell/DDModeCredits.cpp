#include "shell/DDModeCredits.h"

LRESULT CDDModeCredits::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_LBUTTONDOWN)
        SignalModeChange(14);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
