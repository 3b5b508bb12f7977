// The OpenGL renderer. At this stage it owns the window and its context, clears and presents frames;
// the 2-D pipeline's pixel transfer and the 3-D frame come with the full renderer.
#pragma once

#include "engine/Renderer.h"

class CGLRenderer : public CRenderer
{
public:
    CGLRenderer();
    ~CGLRenderer() override;

    void Shutdown() override;
    HRESULT InitDisplay(const std::vector<int>& depths, int width, int height, bool fullScreen) override;
    HRESULT RestoreSurfaces() override { return S_OK; }
    HRESULT CreateAppWindow(HINSTANCE instance, int showCommand, WNDPROC proc) override;
    HRESULT ChangeColourDepthDisplayMode(int bits, bool recreate) override;
    int GetBPP() override { return m_nBPP; }
    HRESULT SetPalette(const uint32_t* entries, bool store) override;
    HRESULT Present() override;
    int DrawChar(CGameFont* font, int x, int y, char16_t ch) override;
    void ReleaseTextures(CDDDialog* dialog) override;
    HRESULT Render(CDDScene* scene) override;
    bool Supports3D() override { return true; }
    HRESULT DrawImageBuffer() override;
    HRESULT BlendPalette(COLORREF colour, float amount) override;
    HRESULT Clear(COLORREF colour) override;

private:
    int m_nBPP = 0;
    bool m_bDisplayReady = false;
};
