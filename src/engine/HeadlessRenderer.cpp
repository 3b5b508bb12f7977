#include "engine/HeadlessRenderer.h"

#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "engine/DDDialog.h"
#include "engine/DDScene.h"
#include "engine/gl/DisplayModes.h"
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

HRESULT CHeadlessRenderer::Render(CDDScene* scene)
{
    if (!scene)
        return E_FAIL;
    const int type = scene->GetSceneType();
    if (type == RENDERER_SCENE_3D || type == RENDERER_SCENE_3D_SCROLL)
    {
        // A full-screen dialog over a 3-D scene is drawn through the 2-D pipeline, as on the display;
        // the 3-D frame itself is not drawn without one.
        if (CDDDialog* fullScreen = FindFullScreenDialog(scene->GetDialog()))
            return CRenderer::Render(fullScreen);
        return S_OK;
    }
    return CRenderer::Render(scene);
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
    m_dwClearColour = colour;
    FillScreenImage(colour);
    return S_OK;
}
