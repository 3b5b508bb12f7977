// The common body of the modes that are not built yet: a black screen with one line naming the screen
// as not built yet; Escape or a left click returns to the main menu, and the framework's Alt+X still
// ends the program.
#pragma once

#include "shell/DDMode.h"

class CDDModePlaceholder : public CDDMode
{
public:
    static constexpr int TEXT_BLOCK_ID = 1;
    static constexpr int TEXT_FONT = 0; // "Default"
    static constexpr int TEXT_Y = 372;

    CDDModePlaceholder(CPrevModeData* prevModeData, int modeId);
    ~CDDModePlaceholder() override;

    // What the player reads: "<screen>: not built yet ...".
    static const char* GetScreenTitle(int modeId);
    static std::string GetNotice(int modeId);

    // The scene with its one line.
    HRESULT Init() override;
    HRESULT SpecificAction() override { return S_OK; }
    // Black first, then the line.
    HRESULT Render() override;
    // Escape or a left click: back to the main menu (mode 14).
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Release() override;
};
