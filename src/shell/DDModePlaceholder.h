// The common body of the modes that are not built yet: each shows a cleared screen and keeps the
// framework's Escape and Alt+X handling, so the program can pass through it.
#pragma once

#include "shell/DDMode.h"

class CDDModePlaceholder : public CDDMode
{
public:
    CDDModePlaceholder(CPrevModeData* prevModeData, int modeId)
    {
        delete prevModeData;
        SetModeId(modeId);
    }
    ~CDDModePlaceholder() override = default;

    HRESULT Init() override { return S_OK; }
    // Modes pace their own frames; a placeholder has nothing to do but wait a little.
    HRESULT SpecificAction() override
    {
        Sleep(10);
        return S_OK;
    }
    HRESULT Render() override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    void Release() override {}
};
