/*
 * Stands in for a display by keeping a screen image in memory and counting the frames it is asked
 * to show. InitDisplay must succeed before Clear, Present or a depth change will work, since they
 * test m_bDisplayReady; Render3D counts without that test. Shutdown ends this state and releases
 * the window, but keeps the counters.
 */
#include "engine/HeadlessRenderer.h"

#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "engine/DDDialog.h"
#include "engine/DisplayModes.h"
#include "engine/Scene.h"
#include "platform/platform.h"

CHeadlessRenderer::~CHeadlessRenderer()
{
    Shutdown();
}

void CHeadlessRenderer::Shutdown()
{
    ReleaseImageBuffer();
    m_bDisplayReady = false;
    m_nBPP = 0;
    // Guarded by the handle, so a second call, such as the destructor's after an explicit
    // Shutdown, does not release the window twice.
    if (m_hWnd)
    {
        plat::ReleaseMainWindow();
        m_hWnd = nullptr;
        m_hAccel = nullptr;
    }
}

HRESULT CHeadlessRenderer::CreateAppWindow(HINSTANCE instance, int showCommand, WNDPROC proc)
{
    m_hWnd = plat::CreateMainWindow("Vellgard", 1024, 768, false, proc, false);
    if (!m_hWnd)
    {
        WLIB_Log(75, "CHeadlessRenderer::CreateAppWindow failed: %s\n", plat::LastError());
        return E_FAIL;
    }
    m_hAccel = LoadAcceleratorsA(instance, 102);
    ShowWindow(m_hWnd, showCommand);
    return S_OK;
}

HRESULT CHeadlessRenderer::InitDisplay(const std::vector<int>& depths, int width, int height, bool fullScreen)
{
    const int depth = DISPLAY_ChooseFrameDepth(depths, width, height);
    // Refused before any member changes, so a display that was ready stays so. A failure of the
    // image buffer further down leaves it not ready.
    if (depth < 0)
        return E_FAIL;
    m_nBPP = depth;
    m_nWidth = width;
    m_nHeight = height;
    m_bFullScreen = fullScreen;
    SetScreenRect();
    m_nScreenFormat = MYIMAGE_FORMAT_BGR;
    m_bDisplayReady = false;
    if (FAILED(CreateImageBuffer()))
        return E_FAIL;
    m_bDisplayReady = true;
    return S_OK;
}

HRESULT CHeadlessRenderer::RestoreSurfaces()
{
    return S_OK;
}

HRESULT CHeadlessRenderer::ChangeColourDepthDisplayMode(int bits, bool recreate)
{
    if (!m_bDisplayReady)
        return E_FAIL;
    if (bits == m_nBPP)
        return S_OK;
    // With recreate the screen image is made anew; otherwise only the reported depth changes.
    // Either way a depth other than 16, 24 or 32 fails and the old one stays.
    if (recreate)
        return InitDisplay({bits}, m_nWidth, m_nHeight, m_bFullScreen);
    const int depth = DISPLAY_ChooseFrameDepth({bits}, m_nWidth, m_nHeight);
    if (depth < 0)
        return E_FAIL;
    m_nBPP = depth;
    return S_OK;
}

int CHeadlessRenderer::GetBPP()
{
    return m_nBPP;
}

HRESULT CHeadlessRenderer::SetPalette(const uint32_t*, bool)
{
    return S_OK;
}

HRESULT CHeadlessRenderer::Present()
{
    if (!m_bDisplayReady)
        return E_FAIL;
    ++m_nPresents;
    return S_OK;
}

HRESULT CHeadlessRenderer::Render3D(CDDScene*)
{
    // No 3-D frame without a display: it is counted, and succeeds.
    ++m_n3DFrames;
    return S_OK;
}

bool CHeadlessRenderer::Supports3D()
{
    return true;
}

HRESULT CHeadlessRenderer::DrawImageBuffer()
{
    return S_OK;
}

HRESULT CHeadlessRenderer::BlendPalette(COLORREF, float)
{
    return S_OK;
}

HRESULT CHeadlessRenderer::Clear(COLORREF colour)
{
    if (!m_bDisplayReady)
        return E_FAIL;
    // Stored only once the display is ready, so a refused call leaves the previous colour.
    m_dwClearColour = colour;
    FillScreenImage(colour);
    return S_OK;
}
