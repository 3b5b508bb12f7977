// The dmenu picture mode (mode 13): a picture; the character 'q' quits, any other character or a left
// click goes on to the tactical mode (mode 5). Key presses do nothing. No mode of the game asks for it.
#pragma once

#include "shell/DDMode.h"

class CDDModeDMenu : public CDDMode
{
public:
    static constexpr int BACKGROUND_FILE_ID = 244;

    explicit CDDModeDMenu(CPrevModeData* prevModeData);
    ~CDDModeDMenu() override;

    // The picture; E_FAIL when it does not load.
    HRESULT Init() override;
    HRESULT SpecificAction() override;
    // 'q' (lower case only): quit; another character or a left click: mode 5.
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Release() override;
};
