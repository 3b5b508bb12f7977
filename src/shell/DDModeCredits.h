// The credits picture mode (mode 10): a picture; any key, character or left click returns to the main menu.
#pragma once

#include "shell/DDMode.h"

class CDDModeCredits : public CDDMode
{
public:
    static constexpr int BACKGROUND_FILE_ID = 218;

    explicit CDDModeCredits(CPrevModeData* prevModeData);
    ~CDDModeCredits() override;

    // The picture; E_FAIL when it does not load.
    HRESULT Init() override;
    HRESULT SpecificAction() override;
    // A key, a character or a left click: back to the main menu (mode 14).
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Release() override;
};
