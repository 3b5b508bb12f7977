// A renderer without a display, for tests and headless runs: the same life cycle as the OpenGL
// renderer, frames are counted instead of shown.
#pragma once

#include "engine/Renderer.h"

class CHeadlessRenderer : public CRenderer
{
public:
    HRESULT InitDisplay(const std::vector<int>& depths, int width, int height, bool fullScreen) override;
    HRESULT RestoreSurfaces() override { return S_OK; }
    HRESULT CreateAppWindow(HINSTANCE instance, int showCommand, WNDPROC proc) override;
    HRESULT ChangeColourDepthDisplayMode(int bits, bool recreate) override;
    int GetBPP() override { return m_nBPP; }
    HRESULT SetPalette(const uint32_t*, bool) override { return S_OK; }
    HRESULT Present() override;
    HRESULT Render(CDDScene* scene) override;
    bool Supports3D() override { return true; }
    HRESULT DrawImageBuffer() override { return S_OK; }
    HRESULT BlendPalette(COLORREF, float) override { return S_OK; }
    HRESULT Clear(COLORREF colour) override;

    int GetPresentCount() const { return m_nPresents; }
    COLORREF GetClearColour() const { return m_dwClearColour; }

private:
    int m_nBPP = 0;
    int m_nPresents = 0;
    COLORREF m_dwClearColour = 0;
    bool m_bDisplayReady = false;
};
