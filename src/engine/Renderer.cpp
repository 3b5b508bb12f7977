#include "engine/Renderer.h"

#include "base/wlib_sys.h"

CRenderer::CRenderer()
{
    // Show the system arrow at once; the screen rectangle follows once a display exists.
    SetCursor(IDC_ARROW);
}

CRenderer::~CRenderer() = default;

HRESULT CRenderer::InitDisplay(const std::vector<int>&, int, int, bool) { return E_FAIL; }

const char* CRenderer::GetErrorString(HRESULT) { return ""; }

HRESULT CRenderer::CreateAppWindow(HINSTANCE, int, WNDPROC) { return E_FAIL; }

HRESULT CRenderer::ChangeColourDepthDisplayMode(int, bool) { return E_FAIL; }

HRESULT CRenderer::SetPalette(const uint32_t*, bool) { return E_FAIL; }

HRESULT CRenderer::DrawSystemText(void*, const char*, int, int, COLORREF) { return E_FAIL; }

int CRenderer::DrawChar(CGameFont*, int, int, char16_t) { return 0; }

HRESULT CRenderer::RenderScene(CDDScene* scene)
{
    // Scenes that can prepare themselves arrive with the scene engine; an empty frame is still shown.
    HRESULT hr = Render(scene);
    if (FAILED(hr))
        return hr;
    return Present();
}

HRESULT CRenderer::ShowLoading(bool withText)
{
    Clear(0);
    if (withText)
        DrawSystemText(nullptr, "Loading...", 505, 384, 0xFFFFFF);
    return Present();
}

HRESULT CRenderer::Render(CDDScene* scene)
{
    if (!scene)
        return E_FAIL;
    // Static (type 0) and scroll (type 1) scenes are drawn by the 2-D pipeline.
    return E_FAIL;
}

HRESULT CRenderer::BlendPalette(COLORREF, float) { return E_FAIL; }

HRESULT CRenderer::Clear(COLORREF) { return E_FAIL; }

void CRenderer::SetCursor(uintptr_t cursorId)
{
    m_nCurrentCursor = cursorId;
    ::SetCursor(LoadCursorA(nullptr, cursorId));
}

void CRenderer::PushCursor(uintptr_t cursorId)
{
    m_CursorStack.push_back(m_nCurrentCursor);
    SetCursor(cursorId);
}

void CRenderer::PopCursor()
{
    if (m_CursorStack.empty())
        return;
    uintptr_t id = m_CursorStack.back();
    m_CursorStack.pop_back();
    SetCursor(id);
}

HRESULT CRenderer::SetScreenRect()
{
    m_rcScreen = RECT{0, 0, m_nWidth, m_nHeight};
    return S_OK;
}

void CRenderer::ReleaseImageBuffer()
{
    if (m_bHasImageBuffer)
    {
        // The screen image's owner (the implementation) deletes it through this hook.
        m_pScreenImage = nullptr;
        m_bHasImageBuffer = false;
    }
    delete[] m_pBasePalette;
    m_pBasePalette = nullptr;
    delete[] m_pCurrentPalette;
    m_pCurrentPalette = nullptr;
}

HRESULT CRenderer::SaveScreenImage(const char* path)
{
    (void)path;
    return E_NOTIMPL;
}
