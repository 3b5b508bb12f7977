/*
 * Holds what the renderers share: defaults for operations an implementation may replace, the
 * cursor stack, the screen image in memory and the palettes. RenderScene prepares a scene, renders
 * it and presents the result. The width, height and screen format must be set before SetScreenRect
 * and CreateImageBuffer, which derive their results from them. The base and current palettes
 * belong to this class, while m_bHasImageBuffer tells whether the screen image does.
 */
#include "engine/Renderer.h"

#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "engine/Scene.h"

#include <algorithm>
#include <cstring>
#include <iterator>

CRenderer::CRenderer()
{
    // The screen rectangle follows once a display exists (SetScreenRect).
    SetCursor(IDC_ARROW);
}

CRenderer::~CRenderer()
{
    // Implementations normally release these in their own clean-up; doing it again is harmless.
    ReleaseImageBuffer();
}

// ---------------------------------------------------------------------------------------------------
// Defaults of the virtual operations (DrawChar and Render belong to the 2-D pipeline, RendererDraw2D.cpp)

HRESULT CRenderer::InitDisplay(const std::vector<int>&, int, int, bool)
{
    return E_FAIL;
}

const char* CRenderer::GetErrorString(HRESULT)
{
    // The result must not be null, since RenderScene passes it straight to a %s in its log line.
    return "";
}

HRESULT CRenderer::RestoreSurfaces()
{
    return E_FAIL;
}

HRESULT CRenderer::CreateAppWindow(HINSTANCE, int, WNDPROC)
{
    return E_FAIL;
}

HRESULT CRenderer::ChangeColourDepthDisplayMode(int, bool)
{
    return E_FAIL;
}

int CRenderer::GetBPP()
{
    return 0;
}

HRESULT CRenderer::SetPalette(const uint32_t*, bool)
{
    return E_FAIL;
}

HRESULT CRenderer::DrawSystemText(void*, const char*, int, int, COLORREF)
{
    return E_FAIL;
}

HRESULT CRenderer::Present()
{
    return E_FAIL;
}

bool CRenderer::IsHardwareAccelerated()
{
    return true;
}

void CRenderer::ReleaseTextures(CDDDialog*) {}

HRESULT CRenderer::RenderScene(CDDScene* scene)
{
    // Without a scene nothing is presented, so the previous frame stays on the screen.
    if (!scene)
        return E_FAIL;
    scene->PrepareForRendering();
    // A frame that could not be drawn completely is still shown: the caller wants the screen to
    // change now (loading screens), and the result that matters is that of the presentation.
    HRESULT hr = Render(scene);
    if (FAILED(hr))
        WLIB_Log(75, "CRenderer::RenderScene - rendering failed: %s\n", GetErrorString(hr));
    return Present();
}

HRESULT CRenderer::ShowLoading(bool withText)
{
    // The results of clearing and of drawing the text are ignored; only the presentation decides
    // what the caller gets.
    Clear(0);
    if (withText)
        DrawSystemText(nullptr, "Loading...", 505, 384, 0xFFFFFF); // without system text: no words
    return Present();
}

bool CRenderer::Supports3D()
{
    return false;
}

HRESULT CRenderer::DrawImageBuffer()
{
    return E_FAIL;
}

HRESULT CRenderer::BlendPalette(COLORREF, float)
{
    return E_FAIL;
}

HRESULT CRenderer::Clear(COLORREF)
{
    return E_FAIL;
}

void CRenderer::TestPalette() {}

// ---------------------------------------------------------------------------------------------------
// Cursors

void CRenderer::SetCursor(uintptr_t cursorId)
{
    // The id is remembered because PushCursor saves it from here. A null instance selects the
    // system's predefined cursors, which are shared and need no destroying.
    m_nCurrentCursor = cursorId;
    ::SetCursor(LoadCursorA(nullptr, cursorId));
}

void CRenderer::PushCursor(uintptr_t cursorId)
{
    // Cursor ids are the system's resource numbers (below 65536), which the integer list holds.
    m_CursorStack.PushBack(static_cast<int32_t>(m_nCurrentCursor));
    // The old id must already be on the stack, because this call overwrites m_nCurrentCursor.
    SetCursor(cursorId);
}

void CRenderer::PopCursor()
{
    // A pop without a matching push leaves the cursor as it is.
    if (m_CursorStack.IsEmpty())
        return;
    const int32_t id = m_CursorStack.GetLast();
    m_CursorStack.Erase(std::prev(m_CursorStack.end()));
    // Going through the unsigned 32-bit type prevents sign extension where pointers have 64 bits:
    // a stored -1 would become 0xFFFFFFFF, not 64 set bits.
    SetCursor(static_cast<uintptr_t>(static_cast<uint32_t>(id)));
}

// ---------------------------------------------------------------------------------------------------
// Screen image and palettes

HRESULT CRenderer::SetScreenRect()
{
    // This is a copy of the size, so it has to be called again whenever the width or height
    // changes. Right and bottom lie one past the last pixel.
    m_rcScreen = RECT{0, 0, m_nWidth, m_nHeight};
    return S_OK;
}

void CRenderer::ReleaseImageBuffer()
{
    // The image is deleted only when the flag says it is owned; otherwise the pointer is left
    // alone. Flag and pointers are cleared on release, so a second call does nothing.
    if (m_bHasImageBuffer)
    {
        delete m_pScreenImage;
        m_pScreenImage = nullptr;
        m_bHasImageBuffer = false;
    }
    delete[] m_pBasePalette;
    m_pBasePalette = nullptr;
    delete[] m_pCurrentPalette;
    m_pCurrentPalette = nullptr;
}

HRESULT CRenderer::CreateImageBuffer()
{
    // The old image goes before the new size is checked, so a failure below leaves no owned screen
    // image. The palettes are kept, unlike in ReleaseImageBuffer.
    if (m_bHasImageBuffer)
    {
        delete m_pScreenImage;
        m_pScreenImage = nullptr;
        m_bHasImageBuffer = false;
    }
    const int32_t bytesPerPixel = CMyImage::GetBPPForImageFormat(m_nScreenFormat) / 8;
    // A format of less than 8 bits per pixel gives 0 bytes by the integer division and is refused
    // here.
    if (bytesPerPixel <= 0 || m_nWidth < 1 || m_nHeight < 1)
    {
        WLIB_Log(75, "CRenderer::CreateImageBuffer - no screen image of %d by %d in format %d\n", m_nWidth,
                 m_nHeight, m_nScreenFormat);
        return E_INVALIDARG;
    }
    auto* image = new CMyImage();
    // Create takes the height before the width. The rows are packed without padding: 1,024 pixels
    // of 3 bytes give a pitch of 3,072.
    HRESULT hr = image->Create(m_nHeight, m_nWidth, m_nWidth * bytesPerPixel, m_nScreenFormat);
    if (FAILED(hr))
    {
        WLIB_Log(75, "CRenderer::CreateImageBuffer - the screen image of %d by %d could not be made\n",
                 m_nWidth, m_nHeight);
        delete image;
        return hr;
    }
    m_pScreenImage = image;
    m_bHasImageBuffer = true;
    return S_OK;
}

void CRenderer::FillScreenImage(COLORREF colour)
{
    CMyImage* image = m_pScreenImage;
    if (!image || image->IsEmpty())
        return;
    const int32_t width = image->GetWidth();
    const int32_t height = image->GetHeight();
    const int32_t pitch = image->GetPitch();
    uint8_t* pixels = image->GetPixels();
    // A COLORREF keeps red in its lowest byte and blue in the third, so 0x0000FF is pure red.
    const uint8_t red = colour & 0xFF;
    const uint8_t green = (colour >> 8) & 0xFF;
    const uint8_t blue = (colour >> 16) & 0xFF;
    switch (image->GetFormat())
    {
    case MYIMAGE_FORMAT_BGR:
    {
        // For a grey all three bytes are equal, so a single memset can fill the whole buffer, row
        // padding included.
        if (red == green && green == blue)
        {
            std::memset(pixels, red, static_cast<size_t>(pitch) * static_cast<size_t>(height));
            return;
        }
        // For other colours the first row is built pixel by pixel and copied to the rest. Only
        // width * 3 bytes of each row are written, so padding stays untouched.
        uint8_t* row0 = pixels;
        for (int32_t x = 0; x < width; ++x)
        {
            row0[x * 3] = blue;
            row0[x * 3 + 1] = green;
            row0[x * 3 + 2] = red;
        }
        for (int32_t y = 1; y < height; ++y)
            std::memcpy(pixels + static_cast<size_t>(y) * pitch, row0, static_cast<size_t>(width) * 3);
        return;
    }
    case MYIMAGE_FORMAT_PAL8:
        // An 8-bit screen takes the colour's low byte as the palette index.
        std::memset(pixels, red, static_cast<size_t>(pitch) * static_cast<size_t>(height));
        return;
    // Other formats leave the conversion of the colour to SetPixel, at the cost of one call per
    // pixel.
    default:
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                image->SetPixel(x, y, colour);
        return;
    }
}

void CRenderer::StorePalette(const uint32_t* entries)
{
    if (!entries)
        return;
    // The buffers are allocated once and reused by later calls. The entries are copied, so the
    // caller keeps its array, which must hold RENDERER_PALETTE_ENTRIES values.
    if (!m_pBasePalette)
        m_pBasePalette = new uint32_t[RENDERER_PALETTE_ENTRIES];
    if (!m_pCurrentPalette)
        m_pCurrentPalette = new uint32_t[RENDERER_PALETTE_ENTRIES];
    std::copy(entries, entries + RENDERER_PALETTE_ENTRIES, m_pBasePalette);
    std::copy(entries, entries + RENDERER_PALETTE_ENTRIES, m_pCurrentPalette);
    // Both palettes are equal again at this point, so the record of the last blend is reset along
    // with them.
    m_fLastBlendAmount = 1.0f;
    m_dwLastBlendColour = 0xFFFFFF;
}

HRESULT CRenderer::SaveScreenImage(const char* path)
{
    if (!path)
        return E_POINTER;
    if (!m_pScreenImage || m_pScreenImage->IsEmpty())
    {
        WLIB_Log(75, "CRenderer::SaveScreenImage(%s) - there is no screen image\n", path);
        return E_FAIL;
    }
    // An 8-bit screen image has no palette of its own: the current palette goes with it for the call.
    const bool attach = m_pScreenImage->GetFormat() == MYIMAGE_FORMAT_PAL8 &&
                        m_pScreenImage->GetPalette() == nullptr && m_pCurrentPalette != nullptr;
    if (attach)
        m_pScreenImage->SetBorrowedPalette(m_pCurrentPalette);
    HRESULT hr = m_pScreenImage->Save(path);
    // The palette is detached after a failed save too; the image would otherwise keep a pointer to
    // memory that ReleaseImageBuffer deletes.
    if (attach)
        m_pScreenImage->SetBorrowedPalette(nullptr);
    if (FAILED(hr))
        WLIB_Log(75, "CRenderer::SaveScreenImage(%s) failed\n", path);
    return hr;
}
