#include "engine/HeadlessRenderer.h"

#include "platform/platform.h"

HRESULT CHeadlessRenderer::CreateAppWindow(HINSTANCE, int showCommand, WNDPROC proc)
{
    m_hWnd = plat::CreateMainWindow("Vellgard", 1024, 768, false, proc, false);
    if (!m_hWnd)
        return E_FAIL;
    m_hAccel = LoadAcceleratorsA(nullptr, 102);
    ShowWindow(m_hWnd, showCommand);
    return S_OK;
}

HRESULT CHeadlessRenderer::InitDisplay(const std::vector<int>& depths, int width, int height, bool fullScreen)
{
    int best = 0;
    for (int d : depths)
        if ((d == 16 || d == 24 || d == 32) && d > best)
            best = d;
    if (best == 0)
        return E_FAIL;
    m_nBPP = best;
    m_nWidth = width;
    m_nHeight = height;
    m_bFullScreen = fullScreen;
    SetScreenRect();
    m_bDisplayReady = true;
    return S_OK;
}

HRESULT CHeadlessRenderer::ChangeColourDepthDisplayMode(int bits, bool)
{
    if (bits != 16 && bits != 24 && bits != 32)
        return E_FAIL;
    m_nBPP = bits;
    return S_OK;
}

HRESULT CHeadlessRenderer::Present()
{
    if (!m_bDisplayReady)
        return E_FAIL;
    ++m_nPresents;
    return S_OK;
}

HRESULT CHeadlessRenderer::Render(CDDScene* scene)
{
    if (!scene)
        return E_FAIL;
    return Clear(0);
}

HRESULT CHeadlessRenderer::Clear(COLORREF colour)
{
    if (!m_bDisplayReady)
        return E_FAIL;
    m_dwClearColour = colour;
    return S_OK;
}
