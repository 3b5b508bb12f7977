#include "engine/gl/GLRenderer.h"

#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "engine/DDDialog.h"
#include "engine/3d/3DScene.h"
#include "engine/DisplayModes.h"
#include "engine/Scene.h"
#include "engine/gl/GLUtil.h"
#include "platform/platform.h"
#include "platform/video.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* WINDOW_TITLE = "Vellgard";
constexpr int WINDOW_WIDTH = 1024;
constexpr int WINDOW_HEIGHT = 768;
constexpr uintptr_t ACCELERATOR_TABLE = 102;

// Reports (level 75) and clears the OpenGL error flags, so that one failed call does not show up
// as the failure of a later one.
void LogGLErrors(const char* where)
{
    for (int i = 0; i < 8; ++i)
    {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            return;
        WLIB_Log(75, "OpenGL error 0x%04X in %s\n", static_cast<unsigned>(error), where);
    }
}

std::string GLString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}
} // namespace

CGLRenderer::CGLRenderer() = default;

CGLRenderer::~CGLRenderer()
{
    Shutdown();
}

// ---------------------------------------------------------------------------------------------------
// Window and display

HRESULT CGLRenderer::CreateAppWindow(HINSTANCE instance, int, WNDPROC proc)
{
    m_hInstance = instance;
    m_pWndProc = proc;
    if (!proc)
    {
        WLIB_Log(75, "CGLRenderer::CreateAppWindow - no window procedure\n");
        return E_FAIL;
    }
    // Full screen unless the platform was asked for a plain window (VELLGARD_WINDOWED=1).
    return MakeWindow(WINDOW_WIDTH, WINDOW_HEIGHT, true);
}

HRESULT CGLRenderer::MakeWindow(int frameWidth, int frameHeight, bool fullScreen)
{
    m_bDisplayReady = false;
    m_hWnd = plat::CreateMainWindow(WINDOW_TITLE, frameWidth, frameHeight, fullScreen, m_pWndProc, true);
    if (!m_hWnd)
    {
        WLIB_Log(75, "CGLRenderer::CreateAppWindow failed: %s\n", plat::LastError());
        m_nWindowFrameWidth = 0;
        m_nWindowFrameHeight = 0;
        return E_FAIL;
    }
    m_nWindowFrameWidth = frameWidth;
    m_nWindowFrameHeight = frameHeight;
    m_bWindowFullScreen = fullScreen && !plat::WindowedRequested();
    m_hAccel = LoadAcceleratorsA(m_hInstance, ACCELERATOR_TABLE);
    ForgetTextureNames(); // a new context has no textures
    return S_OK;
}

bool CGLRenderer::WindowMatches(int width, int height, bool fullScreen) const
{
    return m_hWnd && IsWindow(m_hWnd) && m_nWindowFrameWidth == width && m_nWindowFrameHeight == height &&
           m_bWindowFullScreen == (fullScreen && !plat::WindowedRequested());
}

HRESULT CGLRenderer::InitDisplay(const std::vector<int>& depths, int width, int height, bool fullScreen)
{
    if (!m_hWnd || !m_pWndProc)
    {
        WLIB_Log(75, "CGLRenderer::InitDisplay - there is no window\n");
        return E_FAIL;
    }
    // The desktop keeps its mode: the depth is chosen among those the frame can be shown in. Nothing
    // changes when the list holds none of them.
    const int depth = DISPLAY_ChooseFrameDepth(depths, width, height);
    if (depth < 0)
        return E_FAIL;

    // The window is made for one frame size and screen mode; another request makes it again.
    if (!WindowMatches(width, height, fullScreen) && FAILED(MakeWindow(width, height, fullScreen)))
        return E_FAIL;
    m_bDisplayReady = false;
    if (glGetString(GL_VERSION) == nullptr)
    {
        WLIB_Log(75, "CGLRenderer::InitDisplay - the window has no OpenGL context\n");
        return E_FAIL;
    }
    m_strVendor = GLString(GL_VENDOR);
    m_strVersion = GLString(GL_VERSION);
    int major = 0;
    int minor = 0;
    std::sscanf(m_strVersion.c_str(), "%d.%d", &major, &minor);
    m_bHasBGR = major > 1 || (major == 1 && minor >= 2) ||
                GL_HasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_EXT_bgra");

    m_nBPP = depth;
    m_nWidth = width;
    m_nHeight = height;
    m_bFullScreen = m_bWindowFullScreen;
    ShowWindow(m_hWnd, SW_SHOW);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    SetScreenRect();

    // Every depth is shown from the same 24-bit screen image.
    m_nScreenFormat = MYIMAGE_FORMAT_BGR;
    HRESULT hr = CreateImageBuffer();
    if (FAILED(hr))
        return E_FAIL;
    m_RGBRows.clear();
    m_bDisplayReady = true;
    m_b2DMode = false;
    Init2DState();
    LogGLErrors("CGLRenderer::InitDisplay");
    return Clear(0);
}

void CGLRenderer::Shutdown()
{
    ReleaseImageBuffer();
    m_RGBRows.clear();
    m_RGBRows.shrink_to_fit();
    m_bDisplayReady = false;
    m_b2DMode = false;
    ForgetTextureNames(); // they go with the context
    m_nBPP = 0;
    if (m_hWnd)
    {
        // The context goes with the window; nothing of ours may be used after this.
        plat::ReleaseMainWindow();
        m_hWnd = nullptr;
        m_hAccel = nullptr;
    }
    m_nWindowFrameWidth = 0;
    m_nWindowFrameHeight = 0;
}

HRESULT CGLRenderer::RestoreSurfaces()
{
    return S_OK;
}

HRESULT CGLRenderer::ChangeColourDepthDisplayMode(int bits, bool recreate)
{
    if (!m_bDisplayReady)
        return E_FAIL;
    if (bits == GetBPP())
        return S_OK;
    if (recreate)
    {
        // The display is made again on the same window (its handle stays what the shell knows).
        const std::vector<int> depths{bits};
        return InitDisplay(depths, m_nWidth, m_nHeight, m_bFullScreen);
    }
    const int depth = DISPLAY_ChooseFrameDepth({bits}, m_nWidth, m_nHeight);
    if (depth < 0)
        return E_FAIL;
    m_nBPP = depth;
    return S_OK;
}

int CGLRenderer::GetBPP()
{
    return m_nBPP;
}

HRESULT CGLRenderer::SetPalette(const uint32_t*, bool)
{
    return S_OK;
}

bool CGLRenderer::IsGenericSoftwareImplementation(const char* vendor, const char* version)
{
    return vendor && version && std::strcmp(vendor, "Microsoft Corporation") == 0 &&
           std::strcmp(version, "1.1.0") == 0;
}

bool CGLRenderer::IsHardwareAccelerated()
{
    if (m_strVendor.empty() && m_strVersion.empty())
        return true; // nothing known before the display exists
    return !IsGenericSoftwareImplementation(m_strVendor.c_str(), m_strVersion.c_str());
}

bool CGLRenderer::Supports3D()
{
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Frames

HRESULT CGLRenderer::Render(CDDScene* scene)
{
    // Whatever the 2-D pipeline draws goes in software into the screen image, which Present uploads;
    // only Render3D leaves 2-D mode.
    m_b2DMode = true;
    return CRenderer::Render(scene);
}

void CGLRenderer::Begin2DOver3D()
{
    Init2DState();
}

HRESULT CGLRenderer::Render3D(CDDScene* scene)
{
    // Drawn by the 3-D frame straight into the back buffer; nothing to upload.
    m_b2DMode = false;
    if (C3DScene* scene3D = dynamic_cast<C3DScene*>(scene))
        return Render3D(scene3D);
    return E_NOTIMPL;
}

HRESULT CGLRenderer::DrawImageBuffer()
{
    return S_OK;
}

HRESULT CGLRenderer::BlendPalette(COLORREF, float)
{
    return S_OK;
}

HRESULT CGLRenderer::Clear(COLORREF colour)
{
    if (!m_bDisplayReady)
        return E_FAIL;
    int width = 0;
    int height = 0;
    plat::GetDrawableSize(&width, &height);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, ((colour >> 16) & 0xFF) / 255.0f,
                 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f); // the 3-D frame clears to black
    const plat::Viewport vp = plat::GetFrameViewport();
    glViewport(vp.x, vp.y, vp.width, vp.height);
    // A 2-D frame shows the screen image: it is cleared too, or the next presentation would bring
    // the previous picture back.
    FillScreenImage(colour);
    return S_OK;
}

bool CGLRenderer::Init3DState()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glRasterPos4f(0.0f, 0.0f, 0.0f, 1.0f);
    glPixelZoom(1.0f, 1.0f);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The frame's place in the window (all of it in a plain window, scaled into a desktop-sized one).
    const plat::Viewport vp = plat::GetFrameViewport();
    glViewport(vp.x, vp.y, vp.width, vp.height);
    return true;
}

void CGLRenderer::Init2DState()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_NORMALIZE);
    glRasterPos4f(0.0f, 0.0f, 0.0f, 1.0f);
    glPixelZoom(1.0f, 1.0f);
}

HRESULT CGLRenderer::UploadScreenImage()
{
    return UploadScreenImage(plat::GetFrameViewport());
}

HRESULT CGLRenderer::UploadScreenImage(const plat::Viewport& target)
{
    if (!m_bDisplayReady || !m_pScreenImage || m_pScreenImage->IsEmpty())
        return E_FAIL;
    const CMyImage& image = *m_pScreenImage;
    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    const int32_t pitch = image.GetPitch();
    if (image.GetFormat() != MYIMAGE_FORMAT_BGR || pitch < width * 3)
    {
        WLIB_Log(75, "CGLRenderer::UploadScreenImage - the screen image is not 24-bit\n");
        return E_FAIL;
    }
    const plat::Viewport& vp = target;
    if (vp.width <= 0 || vp.height <= 0)
        return S_OK; // minimised: nothing to draw into

    Init2DState();
    int drawableWidth = 0;
    int drawableHeight = 0;
    plat::GetDrawableSize(&drawableWidth, &drawableHeight);
    if (vp.x > 0 || vp.y > 0 || vp.width < drawableWidth || vp.height < drawableHeight)
    {
        // The bars beside a scaled frame are black; the back buffer holds anything after a swap.
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Row 0 of the image is the top of the frame: start at the top-left corner and go downward.
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glRasterPos2f(-1.0f, 1.0f);
    glPixelZoom(static_cast<float>(vp.width) / static_cast<float>(width),
                -static_cast<float>(vp.height) / static_cast<float>(height));
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_bHasBGR && pitch % 3 == 0)
    {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 3);
        glDrawPixels(width, height, GL_BGR, GL_UNSIGNED_BYTE, image.GetPixels());
    }
    else
    {
        // Without the BGR format (or with a padded pitch) the rows go over as packed RGB.
        const size_t rowBytes = static_cast<size_t>(width) * 3;
        m_RGBRows.resize(rowBytes * static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y)
        {
            const uint8_t* src = image.GetPixels() + static_cast<size_t>(y) * pitch;
            uint8_t* dest = m_RGBRows.data() + static_cast<size_t>(y) * rowBytes;
            for (int32_t x = 0; x < width; ++x)
            {
                dest[x * 3] = src[x * 3 + 2];
                dest[x * 3 + 1] = src[x * 3 + 1];
                dest[x * 3 + 2] = src[x * 3];
            }
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, m_RGBRows.data());
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelZoom(1.0f, 1.0f);
    LogGLErrors("CGLRenderer::UploadScreenImage");
    return S_OK;
}

void CGLRenderer::WaitForDrawing()
{
    if (m_bDisplayReady)
        glFinish();
}

void CGLRenderer::DrawRecordingMark(const plat::Viewport& target)
{
    if (!m_bDisplayReady || !m_bRecordingMark || target.width <= 0 || target.height <= 0)
        return;
    // Two scissored clears: the white square, then its red inside. Drawable rows count from the
    // bottom, so the frame's top edge is at target.y + target.height.
    auto fill = [&](int inset, COLORREF colour) {
        const int side = RECORDING_MARK_SIZE - 2 * inset;
        glScissor(target.x + RECORDING_MARK_MARGIN + inset,
                  target.y + target.height - RECORDING_MARK_MARGIN - inset - side, side, side);
        glClearColor((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, ((colour >> 16) & 0xFF) / 255.0f,
                     1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    glEnable(GL_SCISSOR_TEST);
    fill(0, RECORDING_MARK_BORDER_COLOUR);
    fill(RECORDING_MARK_BORDER, RECORDING_MARK_COLOUR);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f); // the 3-D frame clears to black
    LogGLErrors("CGLRenderer::DrawRecordingMark");
}

HRESULT CGLRenderer::Present()
{
    if (!m_bDisplayReady)
        return E_FAIL;
    const plat::Viewport vp = plat::GetFrameViewport();
    bool changed = true;
    if (m_b2DMode && m_pScreenImage && !m_pScreenImage->IsEmpty())
    {
        if (plat::IsVideoOverlayShown())
            m_ShownFrame.Forget(); // drawn over the frame: once it ends, the frame is shown again
        else
        {
            // Everything besides the pixels that decides what the window shows.
            const uint64_t key = (static_cast<uint64_t>(static_cast<uint16_t>(vp.x)) << 48) |
                                 (static_cast<uint64_t>(static_cast<uint16_t>(vp.y)) << 32) |
                                 (static_cast<uint64_t>(static_cast<uint16_t>(vp.width)) << 16) |
                                 (static_cast<uint64_t>(static_cast<uint16_t>(vp.height) & 0x7FFF) << 1) |
                                 (m_bRecordingMark ? 1u : 0u);
            const size_t bytes =
                static_cast<size_t>(m_pScreenImage->GetPitch()) * static_cast<size_t>(m_pScreenImage->GetHeight());
            const CShownFrame::EVerdict verdict =
                m_ShownFrame.Offer(m_pScreenImage->GetPixels(), bytes, key, GetTickCount());
            if (verdict == CShownFrame::EVerdict::Unchanged)
            {
                m_bLastFrameChanged = false;
                return S_OK;
            }
            changed = verdict == CShownFrame::EVerdict::Changed;
        }
    }
    else
        m_ShownFrame.Forget(); // a 3-D frame: the next 2-D frame is shown whatever it holds
    if (m_b2DMode)
        UploadScreenImage(vp);
    if (!m_strPendingFrameSave.empty())
    {
        // The 3-D frame asked for by SaveScreenImage, as the window shows it without the mark.
        CMyImage frame;
        if (!ReadFrame(frame) || FAILED(frame.Save(m_strPendingFrameSave.c_str())))
            WLIB_Log(75, "CGLRenderer::Present - the frame could not be saved to %s\n", m_strPendingFrameSave.c_str());
        m_strPendingFrameSave.clear();
    }
    DrawRecordingMark(vp);
    plat::SwapBuffers();
    m_bLastFrameChanged = changed;
    return S_OK;
}

HRESULT CGLRenderer::SaveScreenImage(const char* path)
{
    if (!path)
        return E_POINTER;
    if (m_b2DMode || !m_bDisplayReady)
        return CRenderer::SaveScreenImage(path);
    m_strPendingFrameSave = path;
    return S_OK;
}

bool CGLRenderer::ReadFrame(CMyImage& image)
{
    const plat::Viewport vp = plat::GetFrameViewport();
    if (vp.width < 1 || vp.height < 1)
        return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(vp.width) * static_cast<size_t>(vp.height) * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(vp.x, vp.y, vp.width, vp.height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    image.Free();
    if (FAILED(image.Create(vp.height, vp.width, vp.width * 3, MYIMAGE_FORMAT_BGR)))
        return false;
    // The drawable's rows count from the bottom; the picture's from the top.
    for (int y = 0; y < vp.height; ++y)
    {
        const uint8_t* src = rgb.data() + static_cast<size_t>(vp.height - 1 - y) * static_cast<size_t>(vp.width) * 3;
        uint8_t* dest = image.GetPixelAddress(0, y);
        for (int x = 0; x < vp.width; ++x)
        {
            dest[x * 3] = src[x * 3 + 2];
            dest[x * 3 + 1] = src[x * 3 + 1];
            dest[x * 3 + 2] = src[x * 3];
        }
    }
    LogGLErrors("CGLRenderer::ReadFrame");
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Settings

void CGLRenderer::SetVideoOptions(bool bilinearFiltering, bool fog, bool highDetail, bool textureCompression)
{
    m_bAnisotropicFiltering = bilinearFiltering;
    m_bFog = fog;
    m_bFullSizeTextures = highDetail;
    m_bSortedBillboards = highDetail;
    m_bNoTextureCompression = !textureCompression;
}
