/*
 * Carries a picture from a screen image in memory through an image-buffer surface to the window. A
 * window must exist before InitDisplay, which tries colour depths until one yields a display with
 * both buffers. For each frame DrawImageBuffer copies the screen image into the surface, then
 * Present draws the cursor over it and hands it to the platform. Colours live in a base table, a
 * current table that BlendPalette derives from it, and m_pPalette, which is copied from the
 * current table. After a lost surface, SetPalette(nullptr, false) rebuilds m_pPalette from that
 * table.
 */
#include "engine/ddutil.h"

#include "base/MyImage.h"
#include "base/Rect.h"
#include "base/wlib_sys.h"
#include "engine/DDImageSet.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* WINDOW_TITLE = "Vellgard";
// Size of the first window only; CreateDisplay makes the window again when a display of another
// size is asked for.
constexpr int WINDOW_WIDTH = 1024;
constexpr int WINDOW_HEIGHT = 768;
constexpr uintptr_t ACCELERATOR_TABLE = 102;

// Pairs a result code with its log text. GetErrorString searches the table from the top, so of two
// entries with equal codes the first one wins.
struct SErrorName
{
    HRESULT hr;
    const char* name;
};

// Every code GetErrorString knows, with its name and the blank that follows it in log lines.
constexpr SErrorName ERROR_NAMES[] = {
    {DD_OK, "DD_OK "},
    {DDERR_ALREADYINITIALIZED, "DDERR_ALREADYINITIALIZED "},
    {DDERR_BLTFASTCANTCLIP, "DDERR_BLTFASTCANTCLIP "},
    {DDERR_CANNOTATTACHSURFACE, "DDERR_CANNOTATTACHSURFACE "},
    {DDERR_CANNOTDETACHSURFACE, "DDERR_CANNOTDETACHSURFACE "},
    {DDERR_CANTCREATEDC, "DDERR_CANTCREATEDC "},
    {DDERR_CANTDUPLICATE, "DDERR_CANTDUPLICATE "},
    {DDERR_CANTLOCKSURFACE, "DDERR_CANTLOCKSURFACE "},
    {DDERR_CANTPAGELOCK, "DDERR_CANTPAGELOCK "},
    {DDERR_CANTPAGEUNLOCK, "DDERR_CANTPAGEUNLOCK "},
    {DDERR_CLIPPERISUSINGHWND, "DDERR_CLIPPERISUSINGHWND "},
    {DDERR_COLORKEYNOTSET, "DDERR_COLORKEYNOTSET "},
    {DDERR_CURRENTLYNOTAVAIL, "DDERR_CURRENTLYNOTAVAIL "},
    {DDERR_DCALREADYCREATED, "DDERR_DCALREADYCREATED "},
    {DDERR_DDSCAPSCOMPLEXREQUIRED, "DDERR_DDSCAPSCOMPLEXREQUIRED "},
    {DDERR_DEVICEDOESNTOWNSURFACE, "DDERR_DEVICEDOESNTOWNSURFACE "},
    {DDERR_DIRECTDRAWALREADYCREATED, "DDERR_DIRECTDRAWALREADYCREATED "},
    {DDERR_EXCEPTION, "DDERR_EXCEPTION "},
    {DDERR_EXCLUSIVEMODEALREADYSET, "DDERR_EXCLUSIVEMODEALREADYSET "},
    {DDERR_EXPIRED, "DDERR_EXPIRED "},
    {DDERR_GENERIC, "DDERR_GENERIC "},
    {DDERR_HEIGHTALIGN, "DDERR_HEIGHTALIGN "},
    {DDERR_HWNDALREADYSET, "DDERR_HWNDALREADYSET "},
    {DDERR_HWNDSUBCLASSED, "DDERR_HWNDSUBCLASSED "},
    {DDERR_IMPLICITLYCREATED, "DDERR_IMPLICITLYCREATED "},
    {DDERR_INCOMPATIBLEPRIMARY, "DDERR_INCOMPATIBLEPRIMARY "},
    {DDERR_INVALIDCAPS, "DDERR_INVALIDCAPS "},
    {DDERR_INVALIDCLIPLIST, "DDERR_INVALIDCLIPLIST "},
    {DDERR_INVALIDDIRECTDRAWGUID, "DDERR_INVALIDDIRECTDRAWGUID "},
    {DDERR_INVALIDMODE, "DDERR_INVALIDMODE "},
    {DDERR_INVALIDOBJECT, "DDERR_INVALIDOBJECT "},
    {DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS "},
    {DDERR_INVALIDPIXELFORMAT, "DDERR_INVALIDPIXELFORMAT "},
    {DDERR_INVALIDPOSITION, "DDERR_INVALIDPOSITION "},
    {DDERR_INVALIDRECT, "DDERR_INVALIDRECT "},
    {DDERR_INVALIDSTREAM, "DDERR_INVALIDSTREAM "},
    {DDERR_INVALIDSURFACETYPE, "DDERR_INVALIDSURFACETYPE "},
    {DDERR_LOCKEDSURFACES, "DDERR_LOCKEDSURFACES "},
    {DDERR_MOREDATA, "DDERR_MOREDATA "},
    {DDERR_NEWMODE, "DDERR_NEWMODE "},
    {DDERR_NO3D, "DDERR_NO3D "},
    {DDERR_NOALPHAHW, "DDERR_NOALPHAHW "},
    {DDERR_NOBLTHW, "DDERR_NOBLTHW "},
    {DDERR_NOCLIPLIST, "DDERR_NOCLIPLIST "},
    {DDERR_NOCLIPPERATTACHED, "DDERR_NOCLIPPERATTACHED "},
    {DDERR_NOCOLORCONVHW, "DDERR_NOCOLORCONVHW "},
    {DDERR_NOCOLORKEY, "DDERR_NOCOLORKEY "},
    {DDERR_NOCOLORKEYHW, "DDERR_NOCOLORKEYHW "},
    {DDERR_NOCOOPERATIVELEVELSET, "DDERR_NOCOOPERATIVELEVELSET "},
    {DDERR_NODC, "DDERR_NODC "},
    {DDERR_NODDROPSHW, "DDERR_NODDROPSHW "},
    {DDERR_NODIRECTDRAWHW, "DDERR_NODIRECTDRAWHW "},
    {DDERR_NODIRECTDRAWSUPPORT, "DDERR_NODIRECTDRAWSUPPORT "},
    {DDERR_NODRIVERSUPPORT, "DDERR_NODRIVERSUPPORT "},
    {DDERR_NOEMULATION, "DDERR_NOEMULATION "},
    {DDERR_NOEXCLUSIVEMODE, "DDERR_NOEXCLUSIVEMODE "},
    {DDERR_NOFLIPHW, "DDERR_NOFLIPHW "},
    {DDERR_NOFOCUSWINDOW, "DDERR_NOFOCUSWINDOW "},
    {DDERR_NOGDI, "DDERR_NOGDI "},
    {DDERR_NOHWND, "DDERR_NOHWND "},
    {DDERR_NOMIPMAPHW, "DDERR_NOMIPMAPHW "},
    {DDERR_NOMIRRORHW, "DDERR_NOMIRRORHW "},
    {DDERR_NOMONITORINFORMATION, "DDERR_NOMONITORINFORMATION "},
    {DDERR_NONONLOCALVIDMEM, "DDERR_NONONLOCALVIDMEM "},
    {DDERR_NOOPTIMIZEHW, "DDERR_NOOPTIMIZEHW "},
    {DDERR_NOOVERLAYDEST, "DDERR_NOOVERLAYDEST "},
    {DDERR_NOOVERLAYHW, "DDERR_NOOVERLAYHW "},
    {DDERR_NOPALETTEATTACHED, "DDERR_NOPALETTEATTACHED "},
    {DDERR_NOPALETTEHW, "DDERR_NOPALETTEHW "},
    {DDERR_NORASTEROPHW, "DDERR_NORASTEROPHW "},
    {DDERR_NOROTATIONHW, "DDERR_NOROTATIONHW "},
    {DDERR_NOSTEREOHARDWARE, "DDERR_NOSTEREOHARDWARE "},
    {DDERR_NOSTRETCHHW, "DDERR_NOSTRETCHHW "},
    {DDERR_NOSURFACELEFT, "DDERR_NOSURFACELEFT "},
    {DDERR_NOT4BITCOLOR, "DDERR_NOT4BITCOLOR "},
    {DDERR_NOT4BITCOLORINDEX, "DDERR_NOT4BITCOLORINDEX "},
    {DDERR_NOT8BITCOLOR, "DDERR_NOT8BITCOLOR "},
    {DDERR_NOTAOVERLAYSURFACE, "DDERR_NOTAOVERLAYSURFACE "},
    {DDERR_NOTEXTUREHW, "DDERR_NOTEXTUREHW "},
    {DDERR_NOTFLIPPABLE, "DDERR_NOTFLIPPABLE "},
    {DDERR_NOTFOUND, "DDERR_NOTFOUND "},
    {DDERR_NOTINITIALIZED, "DDERR_NOTINITIALIZED "},
    {DDERR_NOTLOADED, "DDERR_NOTLOADED "},
    {DDERR_NOTLOCKED, "DDERR_NOTLOCKED "},
    {DDERR_NOTPAGELOCKED, "DDERR_NOTPAGELOCKED "},
    {DDERR_NOTPALETTIZED, "DDERR_NOTPALETTIZED "},
    {DDERR_NOVSYNCHW, "DDERR_NOVSYNCHW "},
    {DDERR_NOZBUFFERHW, "DDERR_NOZBUFFERHW "},
    {DDERR_NOZOVERLAYHW, "DDERR_NOZOVERLAYHW "},
    {DDERR_OUTOFCAPS, "DDERR_OUTOFCAPS "},
    {DDERR_OUTOFMEMORY, "DDERR_OUTOFMEMORY "},
    {DDERR_OUTOFVIDEOMEMORY, "DDERR_OUTOFVIDEOMEMORY "},
    {DDERR_OVERLAPPINGRECTS, "DDERR_OVERLAPPINGRECTS "},
    {DDERR_OVERLAYCANTCLIP, "DDERR_OVERLAYCANTCLIP "},
    {DDERR_OVERLAYCOLORKEYONLYONEACTIVE, "DDERR_OVERLAYCOLORKEYONLYONEACTIVE "},
    {DDERR_OVERLAYNOTVISIBLE, "DDERR_OVERLAYNOTVISIBLE "},
    {DDERR_PALETTEBUSY, "DDERR_PALETTEBUSY "},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "DDERR_PRIMARYSURFACEALREADYEXISTS "},
    {DDERR_REGIONTOOSMALL, "DDERR_REGIONTOOSMALL "},
    {DDERR_SURFACEALREADYATTACHED, "DDERR_SURFACEALREADYATTACHED "},
    {DDERR_SURFACEALREADYDEPENDENT, "DDERR_SURFACEALREADYDEPENDENT "},
    {DDERR_SURFACEBUSY, "DDERR_SURFACEBUSY "},
    {DDERR_SURFACEISOBSCURED, "DDERR_SURFACEISOBSCURED "},
    {DDERR_SURFACELOST, "DDERR_SURFACELOST "},
    {DDERR_SURFACENOTATTACHED, "DDERR_SURFACENOTATTACHED "},
    {DDERR_TESTFINISHED, "DDERR_TESTFINISHED "},
    {DDERR_TOOBIGHEIGHT, "DDERR_TOOBIGHEIGHT "},
    {DDERR_TOOBIGSIZE, "DDERR_TOOBIGSIZE "},
    {DDERR_TOOBIGWIDTH, "DDERR_TOOBIGWIDTH "},
    {DDERR_UNSUPPORTED, "DDERR_UNSUPPORTED "},
    {DDERR_UNSUPPORTEDFORMAT, "DDERR_UNSUPPORTEDFORMAT "},
    {DDERR_UNSUPPORTEDMASK, "DDERR_UNSUPPORTEDMASK "},
    {DDERR_UNSUPPORTEDMODE, "DDERR_UNSUPPORTEDMODE "},
    {DDERR_VERTICALBLANKINPROGRESS, "DDERR_VERTICALBLANKINPROGRESS "},
    {DDERR_VIDEONOTACTIVE, "DDERR_VIDEONOTACTIVE "},
    {DDERR_WASSTILLDRAWING, "DDERR_WASSTILLDRAWING "},
    {DDERR_WRONGMODE, "DDERR_WRONGMODE "},
    {DDERR_XALIGN, "DDERR_XALIGN "},
};

// The CMyImage format of a frame buffer's pixels.
int32_t FrameImageFormat(const plat::FrameBuffer& buffer)
{
    // Only 8 bits selects the palette format; every other depth is treated as BGR.
    // DrawSoftwareCursor uses the answer as the format of its destination.
    return buffer.bits == 8 ? MYIMAGE_FORMAT_PAL8 : MYIMAGE_FORMAT_BGR;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// CSurface

HRESULT CSurface::Create(int width, int height)
{
    // Whatever made the platform refuse the buffer, the caller sees the single code
    // DDERR_INVALIDPARAMS.
    if (!plat::CreateFrameBuffer(m_Buffer, width, height))
    {
        WLIB_Log(100, "Error () in CSurface::Create\n");
        return DDERR_INVALIDPARAMS;
    }
    return DD_OK;
}

// ---------------------------------------------------------------------------------------------------
// CDisplay

CDisplay::~CDisplay()
{
    // Qualified on purpose of clarity: inside this destructor the derived part is already gone, so
    // only this class's version can run. The surfaces go before the window they belong to.
    CDisplay::FreeSurfaces();
    if (m_hWnd)
    {
        plat::ReleaseMainWindow();
        m_hWnd = nullptr;
        m_hAccel = nullptr;
    }
}

// Frees the surfaces but keeps the window, so InitDisplay can follow directly, as it does in
// ChangeColourDepthDisplayMode.
void CDisplay::Shutdown()
{
    FreeSurfaces();
}

// Tries the depths in the order given and keeps the first that works: with {32, 16, 8}, depth 16
// is tried only after 32 has failed. An empty list gives E_FAIL. Each try reads m_hWnd afresh,
// because CreateDisplay may have replaced the window during the one before.
HRESULT CDisplay::InitDisplay(const std::vector<int>& depths, int width, int height, bool fullScreen)
{
    WLIB_Log(25, "Entering DDENG_InitDirectDraw()\n");
    // The request is stored rather than the outcome, so a later recreation asks for the same mode.
    // Width and height must be set before the loop, since CreateImageBuffer sizes the screen image
    // from them.
    m_bFullScreen = fullScreen;
    m_nWidth = width;
    m_nHeight = height;
    // A plain window (VELLGARD_WINDOWED=1) is a windowed display whatever was asked for.
    const bool fullScreenDisplay = fullScreen && !plat::WindowedRequested();
    for (const int depth : depths)
    {
        const HRESULT hr = fullScreenDisplay ? CreateFullScreenDisplay(m_hWnd, width, height, true, depth)
                                             : CreateWindowedDisplay(m_hWnd, width, height, true, depth);
        if (SUCCEEDED(hr))
            return DD_OK;
    }
    return E_FAIL;
}

// Returns a string literal, which the caller must not free. The fallback for unknown codes has no
// trailing blank, unlike the names in the table.
const char* CDisplay::GetErrorString(HRESULT hr)
{
    for (const SErrorName& entry : ERROR_NAMES)
        if (entry.hr == hr)
            return entry.name;
    return "UNKOWN DD ERROR";
}

HRESULT CDisplay::RestoreSurfaces()
{
    WLIB_Log(25, "::RestoreSurfaces\n");
    // The flag is set at the end of a successful CreateDisplay and cleared by FreeSurfaces, so
    // there is nothing to restore outside that span.
    if (!m_bDisplay)
        return DDERR_NOTINITIALIZED;
    return plat::RestoreFrameSurface() ? DD_OK : DDERR_GENERIC;
}

// Makes the window and records the size and mode it was made with, which CreateDisplay later
// compares with what a display needs. After a failure the recorded size is 0 x 0, which matches no
// real display. m_hInstance and m_pWndProc must already be set.
HRESULT CDisplay::MakeWindow(int frameWidth, int frameHeight, bool fullScreen)
{
    m_hWnd = plat::CreateMainWindow(WINDOW_TITLE, frameWidth, frameHeight, fullScreen, m_pWndProc, false);
    if (!m_hWnd)
    {
        WLIB_Log(75, "CDisplay::CreateAppWindow failed: %s\n", plat::LastError());
        m_nWindowFrameWidth = 0;
        m_nWindowFrameHeight = 0;
        return E_FAIL;
    }
    m_nWindowFrameWidth = frameWidth;
    m_nWindowFrameHeight = frameHeight;
    // Holds the mode the window really got: a request for a plain window overrides full screen.
    // CreateDisplay builds the same expression for its comparison, so the two must stay alike.
    m_bWindowFullScreen = fullScreen && !plat::WindowedRequested();
    m_hAccel = LoadAcceleratorsA(m_hInstance, ACCELERATOR_TABLE);
    return S_OK;
}

HRESULT CDisplay::CreateAppWindow(HINSTANCE instance, int showCommand, WNDPROC proc)
{
    // Both are stored before MakeWindow reads them, and they stay for CreateDisplay, which may
    // have to make the window again later.
    m_hInstance = instance;
    m_pWndProc = proc;
    if (!proc)
    {
        WLIB_Log(75, "CDisplay::CreateAppWindow - no window procedure\n");
        return E_FAIL;
    }
    // Full screen unless the platform was asked for a plain window (VELLGARD_WINDOWED=1).
    if (FAILED(MakeWindow(WINDOW_WIDTH, WINDOW_HEIGHT, true)))
        return E_FAIL;
    ShowWindow(m_hWnd, showCommand);
    return S_OK;
}

// The part shared by full-screen and windowed displays; the caller must have set m_nWindowed, from
// which the mode is taken. If the window was made at 1024 x 768 and the display wants 800 x 600,
// the sizes differ and the window is made again. A second call with 800 x 600 in the same mode
// keeps it.
HRESULT CDisplay::CreateDisplay(HWND window, int width, int height, int depth)
{
    // Runs before any check, so a failure further down leaves the display flagged as absent
    // instead of keeping the earlier one.
    FreeSurfaces();
    if (!window || !IsWindow(window))
        return E_FAIL;
    // The window's frame takes the display's size; another size or screen mode makes it again.
    const bool fullScreen = m_nWindowed == 0;
    // When a plain window was requested the bracket is false for either mode, so switching between
    // full screen and windowed does not make the window again.
    if (m_nWindowFrameWidth != width || m_nWindowFrameHeight != height ||
        m_bWindowFullScreen != (fullScreen && !plat::WindowedRequested()))
    {
        // Making the window again needs the procedure stored by CreateAppWindow; without it the
        // display fails here.
        if (!m_pWndProc || FAILED(MakeWindow(width, height, fullScreen)))
            return E_FAIL;
        // MakeWindow has put the new handle into m_hWnd, while the `window` argument still holds
        // the earlier one, so the member is used from here on.
        ShowWindow(m_hWnd, SW_SHOW);
    }
    if (!plat::SetFrameDepth(width, height, depth))
        return E_FAIL;
    // Set only after the platform has accepted the depth, so RestoreSurfaces refuses to work on a
    // half-made display.
    m_bDisplay = true;
    return DD_OK;
}

HRESULT CDisplay::CreateFullScreenDisplay(HWND window, int width, int height, bool useImageBuffer, int depth)
{
    // CreateDisplay reads this to choose the window's mode, so it has to be set before the call.
    m_nWindowed = 0;
    if (FAILED(CreateDisplay(window, width, height, depth)))
        return E_FAIL;
    WLIB_Log(75,
             "CDisplay:CreateFullScreenDisplay() - created display with height %d, width %d, and bpp %d\n",
             height, width, depth);
    return AttachFrameSurface(useImageBuffer);
}

HRESULT CDisplay::CreateWindowedDisplay(HWND window, int width, int height, bool useImageBuffer, int depth)
{
    // Takes the same path as the full-screen variant; only this value, also read by CreateDisplay,
    // differs.
    m_nWindowed = 1;
    if (FAILED(CreateDisplay(window, width, height, depth)))
        return E_FAIL;
    WLIB_Log(75, "CDisplay:CreateWindowedDisplay() - created display with height %d, width %d, and bpp %d\n",
             height, width, depth);
    // The platform's plain window already has a client area of the frame's size.
    return AttachFrameSurface(useImageBuffer);
}

// Completes a display in steps that depend on each other. The primary flag lets
// UpdateDestImageFormat and CreateImageBuffer proceed, and the format found by the first gives the
// second its bytes per pixel. Asking for no image buffer fails at once.
HRESULT CDisplay::AttachFrameSurface(bool useImageBuffer)
{
    // The window's surface is the primary; there is no flipping chain, so the frame always goes
    // through the image buffer.
    if (!useImageBuffer || !plat::RestoreFrameSurface())
        return E_FAIL;
    m_bPrimarySurface = true;
    SetScreenRect();
    HRESULT hr = UpdateDestImageFormat();
    if (FAILED(hr))
        return hr;
    return CreateImageBuffer();
}

HRESULT CDisplay::UpdateDestImageFormat()
{
    WLIB_Log(25, "Entering CDisplay::UpdateDestImageFormat\n");
    // A bit count of 0 is treated as a frame without a format. Otherwise the depth and colour
    // masks together select the image format, so the screen image has the same pixel layout as the
    // frame.
    const plat::FrameFormat format = plat::GetFrameFormat();
    if (!m_bPrimarySurface || format.bits == 0)
    {
        WLIB_Log(100, "Error (%s) retrieving pixel format in CDisplay::UpdateDestImageFormat\n",
                 GetErrorString(DDERR_NOTINITIALIZED));
        return DDERR_NOTINITIALIZED;
    }
    m_nScreenFormat =
        CMyImage::GetFormatForPixelMasks(format.bits, format.redMask, format.greenMask, format.blueMask);
    WLIB_Log(25, "image format set to %d\n", m_nScreenFormat);
    return DD_OK;
}

HRESULT CDisplay::CreateImageBuffer()
{
    if (!m_bPrimarySurface)
    {
        WLIB_Log(100, "CDisplay::CreateImageBuffer() : Could not create image buffer from backbuffer because "
                      "getsurfacedesc failed\n");
        return DDERR_NOTINITIALIZED;
    }
    // Has to come before m_pScreenImage is assigned below, while the pointer still leads to the
    // earlier image.
    ReleaseImageBuffer();
    // Rows are packed without padding: 1024 pixels at 16 bits take 1024 x 2 = 2048 bytes.
    // CopyScreenImage later requires the surface to have this same pitch.
    const int32_t bytesPerPixel = CMyImage::GetBPPForImageFormat(m_nScreenFormat) / 8;
    m_bHasImageBuffer = true;
    m_pScreenImage = new CMyImage();
    // Height comes before width here, the reverse of the order CreateImageBufferSurface takes.
    const HRESULT hr = m_pScreenImage->Create(m_nHeight, m_nWidth, m_nWidth * bytesPerPixel, m_nScreenFormat);
    if (FAILED(hr))
    {
        WLIB_Log(75, "CDisplay::CreateImageBuffer() - the screen image could not be made\n");
        return hr;
    }
    CreateImageBufferSurface(m_nWidth, m_nHeight);
    return DD_OK;
}

HRESULT CDisplay::CreateImageBufferSurface(int width, int height)
{
    auto surface = std::make_unique<CSurface>();
    const HRESULT hr = surface->Create(width, height);
    if (FAILED(hr))
        return hr; // no image-buffer surface
    // The member changes only once the new surface exists. After FreeSurfaces it is null, so a
    // failed creation leaves it null, and Present, Clear and DrawImageBuffer answer that with an
    // error code.
    m_pImageBufferSurface = std::move(surface);
    return DD_OK;
}

// With `recreate` the display is torn down and built again at the new depth, using the stored size
// and mode. Otherwise only the platform's frame depth is set. Asking for the depth already in use
// does nothing, even with `recreate`.
HRESULT CDisplay::ChangeColourDepthDisplayMode(int bits, bool recreate)
{
    if (bits == GetBPP())
        return DD_OK;
    if (recreate)
    {
        Shutdown();
        // A list of one depth: if it cannot be had, InitDisplay fails and no other depth is tried.
        const std::vector<int> depths{bits};
        return InitDisplay(depths, m_nWidth, m_nHeight, m_bFullScreen);
    }
    WLIB_Log(100, "CDisplay::ChangeColourDepthDisplayMode() - Changing Display mode to %dbpp\n", bits);
    return plat::SetFrameDepth(m_nWidth, m_nHeight, bits) ? DD_OK : DDERR_UNSUPPORTEDMODE;
}

int CDisplay::GetBPP()
{
    // Asked from the platform each time, so the answer follows every successful SetFrameDepth
    // without a copy to keep in step.
    return plat::GetFrameDepth();
}

// With `store` the entries become both the base and the current table. Without it `entries` is
// ignored and m_pPalette is rebuilt from the current table, which is how the palette returns after
// a lost surface. This second form fails when no table was ever stored.
HRESULT CDisplay::SetPalette(const uint32_t* entries, bool store)
{
    WLIB_Log(100, "Entering CDisplay::SetPalette()\n");
    if (store)
    {
        // Checked before anything is deleted, so a null pointer leaves the tables and the palette
        // as they were.
        if (!entries)
            return DDERR_INVALIDPARAMS;
        // One pair of tables: the earlier ones go first.
        delete[] m_pBasePalette;
        delete[] m_pCurrentPalette;
        m_pBasePalette = new uint32_t[RENDERER_PALETTE_ENTRIES];
        m_pCurrentPalette = new uint32_t[RENDERER_PALETTE_ENTRIES];
        std::copy(entries, entries + RENDERER_PALETTE_ENTRIES, m_pBasePalette);
        std::copy(entries, entries + RENDERER_PALETTE_ENTRIES, m_pCurrentPalette);
        m_dwLastBlendColour = 0xFFFFFF;
        m_fLastBlendAmount = 1.0f;
    }
    m_pPalette.reset();
    if (!m_pCurrentPalette)
    {
        WLIB_Log(75, "Error in CDisplay::SetColorTable (creating color table) - (%s)\n",
                 GetErrorString(DDERR_INVALIDPARAMS));
        return DDERR_INVALIDPARAMS;
    }
    // A separate copy, so changes to the current table reach m_pPalette only when they are copied
    // over, as BlendPalette does at its end.
    auto palette = std::make_unique<std::array<uint32_t, RENDERER_PALETTE_ENTRIES>>();
    std::copy(m_pCurrentPalette, m_pCurrentPalette + RENDERER_PALETTE_ENTRIES, palette->begin());
    if (!m_bPrimarySurface)
    {
        // Made, but there is no window surface to attach it to.
        WLIB_Log(75, "Error in CDisplay::SetColorTable (setting palette) - (%s)\n",
                 GetErrorString(DDERR_NOTINITIALIZED));
        return DDERR_NOTINITIALIZED;
    }
    m_pPalette = std::move(palette);
    return DD_OK;
}

HRESULT CDisplay::DrawSystemText(void*, const char* text, int, int, COLORREF)
{
    if (!m_pImageBufferSurface || !text)
        return E_INVALIDARG;
    // The platform has no system font to write with.
    return E_NOTIMPL;
}

// Draws the cursor picture centred on the cursor position into the image-buffer surface. Without a
// cursor, its picture or the surface it does nothing.
void CDisplay::DrawSoftwareCursor()
{
    if (!m_pSoftwareCursor || !m_pSoftwareCursor->pSurface || !m_pImageBufferSurface)
        return;
    CMyImage& cursor = *m_pSoftwareCursor->pSurface;
    plat::FrameBuffer& target = m_pImageBufferSurface->GetBuffer();
    const int halfWidth = m_pSoftwareCursor->nWidth / 2;
    const int halfHeight = m_pSoftwareCursor->nHeight / 2;
    // Example: a 32 x 32 cursor at x = 5 gives left = 5 - 16 = -11 and right = 21. Clipping sets
    // srcX to 11 and left to 0, so columns 11 to 31 of the picture land on surface columns 0 to
    // 20.
    int left = m_ptSoftwareCursor.x - halfWidth;
    int top = m_ptSoftwareCursor.y - halfHeight;
    // The smaller of the stated cursor size and the picture's real size counts, so the draw does
    // not reach past the picture. Halving drops a remainder: a stated width of 33 draws at most 32
    // columns.
    int right = std::min(m_ptSoftwareCursor.x + halfWidth, left + cursor.GetWidth());
    int bottom = std::min(m_ptSoftwareCursor.y + halfHeight, top + cursor.GetHeight());
    // Clipped to the surface; the cut comes off the picture's matching side.
    const int srcX = std::max(0, -left);
    const int srcY = std::max(0, -top);
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, target.width);
    bottom = std::min(bottom, target.height);
    // A cursor wholly outside the surface ends here, before a destination address is formed from
    // its position.
    if (right <= left || bottom <= top)
        return;
    const int32_t format = FrameImageFormat(target);
    // Clipping has made top and left non-negative, which the casts to size_t rely on.
    uint8_t* dest = target.pixels.data() + static_cast<size_t>(top) * static_cast<size_t>(target.pitch) +
                    static_cast<size_t>(left) * static_cast<size_t>(target.bits / 8);
    cursor.Draw(dest, format, target.pitch, srcX, srcY, right - left, bottom - top,
                cursor.HasColorKey() ? MYIMAGE_DRAW_COLORKEY : MYIMAGE_DRAW_COPY, nullptr);
}

HRESULT CDisplay::Present()
{
    if (!m_bPrimarySurface || !m_pImageBufferSurface)
        return E_POINTER;
    // The cursor goes into the surface and not into m_pScreenImage, so the next DrawImageBuffer
    // overwrites it and no background has to be saved.
    DrawSoftwareCursor();
    // The recorder's mark goes on the window only: the frame (and the screen image the recorder saves)
    // never holds it.
    plat::FrameMark mark;
    mark.margin = RECORDING_MARK_MARGIN;
    mark.size = RECORDING_MARK_SIZE;
    mark.border = RECORDING_MARK_BORDER;
    mark.colour = RECORDING_MARK_COLOUR;
    mark.borderColour = RECORDING_MARK_BORDER_COLOUR;
    const plat::FrameResult result = plat::PresentFrame(m_pImageBufferSurface->GetBuffer(), GetDisplayPalette(),
                                                        IsRecordingMarkShown() ? &mark : nullptr);
    if (result == plat::FrameResult::Ok)
        return DD_OK;
    if (result == plat::FrameResult::SurfaceLost)
    {
        // Restored here, and still reported, so that the shell restores the surfaces too.
        plat::RestoreFrameSurface();
        // Rebuilds m_pPalette from the current table; the null is never read because `store` is
        // false.
        SetPalette(nullptr, false);
        return DDERR_SURFACELOST;
    }
    return DDERR_GENERIC;
}

// Copies the screen image in one block. DrawImageBuffer, which calls it, has already checked that
// both the surface and the image exist.
HRESULT CDisplay::CopyScreenImage()
{
    const plat::FrameBuffer& target = m_pImageBufferSurface->GetBuffer();
    const CMyImage& image = *m_pScreenImage;
    // A single memcpy keeps rows aligned only when both sides have the same distance between rows;
    // a different pitch would shear the picture.
    if (image.GetPitch() != target.pitch)
    {
        WLIB_Log(100, "CDisplay::DrawImageBuffer: Image buffer pitch doesn't match with dest pitch\n");
        return E_FAIL;
    }
    // For example, a pitch of 2048 and 768 rows give 1,572,864 bytes. The test below compares this
    // with the surface's real storage, so the copy cannot run past its end.
    const size_t bytes = static_cast<size_t>(image.GetPitch()) * static_cast<size_t>(image.GetHeight());
    if (image.GetHeight() != target.height || bytes > target.pixels.size())
    {
        WLIB_Log(100, "CDisplay::DrawImageBuffer: the screen image is not the size of the image buffer\n");
        return E_FAIL;
    }
    plat::FrameBuffer& dest = m_pImageBufferSurface->GetBuffer();
    std::memcpy(dest.pixels.data(), image.GetPixels(), bytes);
    return DD_OK;
}

HRESULT CDisplay::DrawImageBuffer()
{
    WLIB_Log(25, "Entering CDisplay::DrawImageBuffer()\n");
    if (!m_pImageBufferSurface || !m_pScreenImage || m_pScreenImage->IsEmpty())
    {
        WLIB_Log(75, "Error(%s) in CDisplay::DrawImageBuffer: Unable to lock surface.\n",
                 GetErrorString(DDERR_NOTINITIALIZED));
        return DDERR_NOTINITIALIZED;
    }
    if (plat::IsFrameSurfaceLost())
    {
        WLIB_Log(100, "CDisplay::DrawImageBuffer: SurfaceLost error - trying to restore ... ");
        if (!plat::RestoreFrameSurface())
        {
            WLIB_Log(100, "Error(%s): Unable to restore surface.\n", GetErrorString(DDERR_GENERIC));
            return E_FAIL;
        }
        WLIB_Log(100, "Surface restored.\n");
        // The result is not looked at, so a display for which no palette was stored still gets its
        // picture.
        SetPalette(nullptr, false);
    }
    return CopyScreenImage();
}

// Mixes the colour into the palette, starting from the base table each time, so repeated blends do
// not add up. Amount 0 gives the base colours back and amount 1 the pure colour.
HRESULT CDisplay::BlendPalette(COLORREF colour, float amount)
{
    if (!m_pBasePalette || !m_pCurrentPalette)
        return DDERR_NOPALETTEATTACHED;
    // trunc(amount x 255), kept within a byte's range.
    const int g = std::clamp(static_cast<int>(amount * 255.0f), 0, 255);
    // A COLORREF keeps red in its lowest byte, and the palette entries are blended in that same
    // byte order.
    const uint32_t red = colour & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = (colour >> 16) & 0xFF;
    // The weights add up to 255, so each result stays within a byte. With amount 0.5, g is 127 and
    // keep is 128; red 255 over a base of 100 becomes (255 x 127 + 100 x 128) / 255 = 177.
    const uint32_t keep = static_cast<uint32_t>(255 - g);
    const uint32_t take = static_cast<uint32_t>(g);
    for (int i = 0; i < RENDERER_PALETTE_ENTRIES; ++i)
    {
        const uint32_t base = m_pBasePalette[i];
        const uint32_t byte2 = (blue * take + ((base >> 16) & 0xFF) * keep) / 255;
        const uint32_t byte1 = (green * take + ((base >> 8) & 0xFF) * keep) / 255;
        const uint32_t byte0 = (red * take + (base & 0xFF) * keep) / 255;
        // The top byte is carried over from the current entry and takes no part in the blend.
        m_pCurrentPalette[i] = (m_pCurrentPalette[i] & 0xFF000000u) | (byte2 << 16) | (byte1 << 8) | byte0;
    }
    // The current table already holds the blend at this point, so a later SetPalette(nullptr,
    // false) still picks it up.
    if (!m_pPalette)
        return DDERR_NOPALETTEATTACHED;
    std::copy(m_pCurrentPalette, m_pCurrentPalette + RENDERER_PALETTE_ENTRIES, m_pPalette->begin());
    return DD_OK;
}

HRESULT CDisplay::Clear(COLORREF colour)
{
    if (!m_pImageBufferSurface)
        return E_POINTER;
    // The colour is the raw fill value of the surface's pixels.
    plat::FrameBuffer& target = m_pImageBufferSurface->GetBuffer();
    // Bytes are written lowest first: the value 0x1234 fills a 16-bit pixel with 0x34, then 0x12.
    // On an 8-bit surface only the lowest byte counts. Padding beyond the visible width of a row
    // is left alone.
    const int bytesPerPixel = target.bits / 8;
    for (int y = 0; y < target.height; ++y)
    {
        uint8_t* row = target.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(target.pitch);
        for (int x = 0; x < target.width; ++x)
            for (int b = 0; b < bytesPerPixel; ++b)
                row[x * bytesPerPixel + b] = static_cast<uint8_t>((colour >> (8 * b)) & 0xFF);
    }
    return DD_OK;
}

void CDisplay::TestPalette()
{
    auto* image = new CMyImage();
    if (FAILED(image->LoadBmp("images\\cmn\\cmn_icon_PaletteTest.bmp")))
    {
        WLIB_Log(75, "CDisplay::TestPalette - the palette test picture could not be loaded\n");
        delete image;
        return;
    }
    // One row and one column of the picture's own size make cell (0, 0) the whole picture, which
    // is then drawn at (10, 10).
    CDDImageSet imageSet(0, 1, 1, image->GetWidth(), image->GetHeight(), false, false, image, nullptr);
    CRect source;
    if (SUCCEEDED(imageSet.GetSrcRect(0, 0, source)))
        BltImageSet(10, 10, &imageSet, &source, 1.0f);
}

// Takes the display back to the state before CreateDisplay while the window stays. With the flags
// cleared, RestoreSurfaces, Present and CreateImageBuffer return errors until a display has been
// made again.
void CDisplay::FreeSurfaces()
{
    ReleaseImageBuffer();
    m_pImageBufferSurface.reset();
    m_bPrimarySurface = false;
    m_bDisplay = false;
    m_pPalette.reset();
}
