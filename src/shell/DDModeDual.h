// The dual picture mode (mode 9): a picture; any key, character or left click goes on to the main menu.
// No mode of the game asks for it.
#pragma once

#include "shell/DDMode.h"

class CDDModeDual : public CDDMode
{
public:
    static constexpr int BACKGROUND_FILE_ID = 220;

    explicit CDDModeDual(CPrevModeData* prevModeData);
    ~CDDModeDual() override;

    // The picture; E_FAIL when it does not load.
    HRESULT Init() override;
    HRESULT SpecificAction() override;
    // A key, a character or a left click: on to the main menu (mode 14).
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Release() override;
};
