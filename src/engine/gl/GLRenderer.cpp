#include "engine/gl/GLRenderer.h"

#include "base/wlib_sys.h"
#include "platform/platform.h"

#include <GL/gl.h>

CGLRenderer::CGLRenderer() = default;

CGLRenderer::~CGLRenderer()
{
    Shutdown();
}

void CGLRenderer::Shutdown()
{
    ReleaseImageBuffer();
    m_bDisplayReady = false;
    if (m_hWnd)
    {
        plat::ReleaseMainWindow();
        m_hWnd = nullptr;
    }
}

HRESULT CGLRenderer::CreateAppWindow(HINSTANCE, int showCommand, WNDPROC proc)
{
    // Full screen is a desktop-sized window with the 1024 x 768 frame scaled into it; the platform
    // layer gives a plain window instead when VELLGARD_WINDOWED=1.
    m_hWnd = plat::CreateMainWindow("Vellgard", 1024, 768, !plat::WindowedRequested(), proc, true);
    if (!m_hWnd)
    {
        WLIB_Log(75, "CGLRenderer::CreateAppWindow failed: %s\n", plat::LastError());
        return E_FAIL;
    }
    m_hAccel = LoadAcceleratorsA(nullptr, 102);
    ShowWindow(m_hWnd, showCommand);
    UpdateWindow(m_hWnd);
    return S_OK;
}

HRESULT CGLRenderer::InitDisplay(const std::vector<int>& depths, int width, int height, bool fullScreen)
{
    if (!m_hWnd || depths.empty())
        return E_FAIL;
    // The desktop keeps its own mode; the frame is drawn at the most colour bits the list allows.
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
    m_nScreenFormat = 25;
    SetScreenRect();
    m_bDisplayReady = true;
    return Clear(0);
}

HRESULT CGLRenderer::ChangeColourDepthDisplayMode(int bits, bool)
{
    if (bits != 16 && bits != 24 && bits != 32)
        return E_FAIL;
    m_nBPP = bits;
    return S_OK;
}

HRESULT CGLRenderer::SetPalette(const uint32_t*, bool)
{
    // The OpenGL screen image is true colour; there is no display palette to set.
    return S_OK;
}

HRESULT CGLRenderer::Present()
{
    if (!m_bDisplayReady)
        return E_FAIL;
    plat::SwapBuffers();
    return S_OK;
}

int CGLRenderer::DrawChar(CGameFont*, int, int, char16_t) { return 0; }

void CGLRenderer::ReleaseTextures(CDDDialog*) {}

HRESULT CGLRenderer::Render(CDDScene* scene)
{
    if (!scene)
        return E_FAIL;
    return Clear(0);
}

HRESULT CGLRenderer::DrawImageBuffer() { return S_OK; }

HRESULT CGLRenderer::BlendPalette(COLORREF, float) { return S_OK; }

HRESULT CGLRenderer::Clear(COLORREF colour)
{
    if (!m_bDisplayReady)
        return E_FAIL;
    int w = 0, h = 0;
    plat::GetDrawableSize(&w, &h);
    glViewport(0, 0, w, h);
    glClearColor((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, ((colour >> 16) & 0xFF) / 255.0f,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return S_OK;
}
