// The exit picture mode (mode 15): the picture shown after the player confirmed leaving the game; any key,
// character or left click quits. Escape does not open the options here.
#pragma once

#include "shell/DDMode.h"

class CDDModeExit : public CDDMode
{
public:
    static constexpr int BACKGROUND_FILE_ID = 218;

    explicit CDDModeExit(CPrevModeData* prevModeData);
    ~CDDModeExit() override;

    // The picture; E_FAIL when it does not load.
    HRESULT Init() override;
    HRESULT SpecificAction() override;
    // A key, a character or a left click: quit (mode 0).
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Release() override;
};
