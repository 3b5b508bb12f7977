// The software display: the renderer interface's second implementation. It draws 2-D scenes only
// (Supports3D is false) and shows the software screen image without OpenGL: the platform's main
// window without a context (the primary surface) receives a platform frame buffer (the image-buffer
// surface) into which the screen image is copied every frame. Start-up keeps choosing the OpenGL
// renderer; VELLGARD_RENDERER=display selects this one for development and tests.
//
// Result codes keep the display interface's own values (DDERR_*, 0x8876xxxx), and GetErrorString
// names them for log lines.
#pragma once

#include "base/Pt2i.h"
#include "engine/Renderer.h"
#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Display result codes (their Windows values). Codes shared with the general ones are those.
constexpr HRESULT MAKE_DDHRESULT(uint32_t code)
{
    return static_cast<HRESULT>(0x88760000u + code);
}

constexpr HRESULT DD_OK = S_OK;
constexpr HRESULT DDERR_ALREADYINITIALIZED = MAKE_DDHRESULT(5);
constexpr HRESULT DDERR_CANNOTATTACHSURFACE = MAKE_DDHRESULT(10);
constexpr HRESULT DDERR_CANNOTDETACHSURFACE = MAKE_DDHRESULT(20);
constexpr HRESULT DDERR_CURRENTLYNOTAVAIL = MAKE_DDHRESULT(40);
constexpr HRESULT DDERR_EXCEPTION = MAKE_DDHRESULT(55);
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_HEIGHTALIGN = MAKE_DDHRESULT(90);
constexpr HRESULT DDERR_INCOMPATIBLEPRIMARY = MAKE_DDHRESULT(95);
constexpr HRESULT DDERR_INVALIDCAPS = MAKE_DDHRESULT(100);
constexpr HRESULT DDERR_INVALIDCLIPLIST = MAKE_DDHRESULT(110);
constexpr HRESULT DDERR_INVALIDMODE = MAKE_DDHRESULT(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MAKE_DDHRESULT(130);
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MAKE_DDHRESULT(145);
constexpr HRESULT DDERR_INVALIDRECT = MAKE_DDHRESULT(150);
constexpr HRESULT DDERR_LOCKEDSURFACES = MAKE_DDHRESULT(160);
constexpr HRESULT DDERR_NO3D = MAKE_DDHRESULT(170);
constexpr HRESULT DDERR_NOALPHAHW = MAKE_DDHRESULT(180);
constexpr HRESULT DDERR_NOSTEREOHARDWARE = MAKE_DDHRESULT(181);
constexpr HRESULT DDERR_NOSURFACELEFT = MAKE_DDHRESULT(182);
constexpr HRESULT DDERR_NOCLIPLIST = MAKE_DDHRESULT(205);
constexpr HRESULT DDERR_NOCOLORCONVHW = MAKE_DDHRESULT(210);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MAKE_DDHRESULT(212);
constexpr HRESULT DDERR_NOCOLORKEY = MAKE_DDHRESULT(215);
constexpr HRESULT DDERR_NOCOLORKEYHW = MAKE_DDHRESULT(220);
constexpr HRESULT DDERR_NODIRECTDRAWSUPPORT = MAKE_DDHRESULT(222);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MAKE_DDHRESULT(225);
constexpr HRESULT DDERR_NOFLIPHW = MAKE_DDHRESULT(230);
constexpr HRESULT DDERR_NOGDI = MAKE_DDHRESULT(240);
constexpr HRESULT DDERR_NOMIRRORHW = MAKE_DDHRESULT(250);
constexpr HRESULT DDERR_NOTFOUND = MAKE_DDHRESULT(255);
constexpr HRESULT DDERR_NOOVERLAYHW = MAKE_DDHRESULT(260);
constexpr HRESULT DDERR_OVERLAPPINGRECTS = MAKE_DDHRESULT(270);
constexpr HRESULT DDERR_NORASTEROPHW = MAKE_DDHRESULT(280);
constexpr HRESULT DDERR_NOROTATIONHW = MAKE_DDHRESULT(290);
constexpr HRESULT DDERR_NOSTRETCHHW = MAKE_DDHRESULT(310);
constexpr HRESULT DDERR_NOT4BITCOLOR = MAKE_DDHRESULT(316);
constexpr HRESULT DDERR_NOT4BITCOLORINDEX = MAKE_DDHRESULT(317);
constexpr HRESULT DDERR_NOT8BITCOLOR = MAKE_DDHRESULT(320);
constexpr HRESULT DDERR_NOTEXTUREHW = MAKE_DDHRESULT(330);
constexpr HRESULT DDERR_NOVSYNCHW = MAKE_DDHRESULT(335);
constexpr HRESULT DDERR_NOZBUFFERHW = MAKE_DDHRESULT(340);
constexpr HRESULT DDERR_NOZOVERLAYHW = MAKE_DDHRESULT(350);
constexpr HRESULT DDERR_OUTOFCAPS = MAKE_DDHRESULT(360);
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MAKE_DDHRESULT(380);
constexpr HRESULT DDERR_OVERLAYCANTCLIP = MAKE_DDHRESULT(382);
constexpr HRESULT DDERR_OVERLAYCOLORKEYONLYONEACTIVE = MAKE_DDHRESULT(384);
constexpr HRESULT DDERR_PALETTEBUSY = MAKE_DDHRESULT(387);
constexpr HRESULT DDERR_COLORKEYNOTSET = MAKE_DDHRESULT(400);
constexpr HRESULT DDERR_SURFACEALREADYATTACHED = MAKE_DDHRESULT(410);
constexpr HRESULT DDERR_SURFACEALREADYDEPENDENT = MAKE_DDHRESULT(420);
constexpr HRESULT DDERR_SURFACEBUSY = MAKE_DDHRESULT(430);
constexpr HRESULT DDERR_CANTLOCKSURFACE = MAKE_DDHRESULT(435);
constexpr HRESULT DDERR_SURFACEISOBSCURED = MAKE_DDHRESULT(440);
// DDERR_SURFACELOST (450) is in platform/win32.h: the shell tests for it.
constexpr HRESULT DDERR_SURFACENOTATTACHED = MAKE_DDHRESULT(460);
constexpr HRESULT DDERR_TOOBIGHEIGHT = MAKE_DDHRESULT(470);
constexpr HRESULT DDERR_TOOBIGSIZE = MAKE_DDHRESULT(480);
constexpr HRESULT DDERR_TOOBIGWIDTH = MAKE_DDHRESULT(490);
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_UNSUPPORTEDFORMAT = MAKE_DDHRESULT(510);
constexpr HRESULT DDERR_UNSUPPORTEDMASK = MAKE_DDHRESULT(520);
constexpr HRESULT DDERR_INVALIDSTREAM = MAKE_DDHRESULT(521);
constexpr HRESULT DDERR_VERTICALBLANKINPROGRESS = MAKE_DDHRESULT(537);
constexpr HRESULT DDERR_WASSTILLDRAWING = MAKE_DDHRESULT(540);
constexpr HRESULT DDERR_DDSCAPSCOMPLEXREQUIRED = MAKE_DDHRESULT(542);
constexpr HRESULT DDERR_XALIGN = MAKE_DDHRESULT(560);
constexpr HRESULT DDERR_INVALIDDIRECTDRAWGUID = MAKE_DDHRESULT(561);
constexpr HRESULT DDERR_DIRECTDRAWALREADYCREATED = MAKE_DDHRESULT(562);
constexpr HRESULT DDERR_NODIRECTDRAWHW = MAKE_DDHRESULT(563);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MAKE_DDHRESULT(564);
constexpr HRESULT DDERR_NOEMULATION = MAKE_DDHRESULT(565);
constexpr HRESULT DDERR_REGIONTOOSMALL = MAKE_DDHRESULT(566);
constexpr HRESULT DDERR_CLIPPERISUSINGHWND = MAKE_DDHRESULT(567);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = MAKE_DDHRESULT(568);
constexpr HRESULT DDERR_NOHWND = MAKE_DDHRESULT(569);
constexpr HRESULT DDERR_HWNDSUBCLASSED = MAKE_DDHRESULT(570);
constexpr HRESULT DDERR_HWNDALREADYSET = MAKE_DDHRESULT(571);
constexpr HRESULT DDERR_NOPALETTEATTACHED = MAKE_DDHRESULT(572);
constexpr HRESULT DDERR_NOPALETTEHW = MAKE_DDHRESULT(573);
constexpr HRESULT DDERR_BLTFASTCANTCLIP = MAKE_DDHRESULT(574);
constexpr HRESULT DDERR_NOBLTHW = MAKE_DDHRESULT(575);
constexpr HRESULT DDERR_NODDROPSHW = MAKE_DDHRESULT(576);
constexpr HRESULT DDERR_OVERLAYNOTVISIBLE = MAKE_DDHRESULT(577);
constexpr HRESULT DDERR_NOOVERLAYDEST = MAKE_DDHRESULT(578);
constexpr HRESULT DDERR_INVALIDPOSITION = MAKE_DDHRESULT(579);
constexpr HRESULT DDERR_NOTAOVERLAYSURFACE = MAKE_DDHRESULT(580);
constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = MAKE_DDHRESULT(581);
constexpr HRESULT DDERR_NOTFLIPPABLE = MAKE_DDHRESULT(582);
constexpr HRESULT DDERR_CANTDUPLICATE = MAKE_DDHRESULT(583);
constexpr HRESULT DDERR_NOTLOCKED = MAKE_DDHRESULT(584);
constexpr HRESULT DDERR_CANTCREATEDC = MAKE_DDHRESULT(585);
constexpr HRESULT DDERR_NODC = MAKE_DDHRESULT(586);
constexpr HRESULT DDERR_WRONGMODE = MAKE_DDHRESULT(587);
constexpr HRESULT DDERR_IMPLICITLYCREATED = MAKE_DDHRESULT(588);
constexpr HRESULT DDERR_NOTPALETTIZED = MAKE_DDHRESULT(589);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = MAKE_DDHRESULT(590);
constexpr HRESULT DDERR_NOMIPMAPHW = MAKE_DDHRESULT(591);
constexpr HRESULT DDERR_INVALIDSURFACETYPE = MAKE_DDHRESULT(592);
constexpr HRESULT DDERR_NOOPTIMIZEHW = MAKE_DDHRESULT(600);
constexpr HRESULT DDERR_NOTLOADED = MAKE_DDHRESULT(601);
constexpr HRESULT DDERR_NOFOCUSWINDOW = MAKE_DDHRESULT(602);
constexpr HRESULT DDERR_DCALREADYCREATED = MAKE_DDHRESULT(620);
constexpr HRESULT DDERR_NONONLOCALVIDMEM = MAKE_DDHRESULT(630);
constexpr HRESULT DDERR_CANTPAGELOCK = MAKE_DDHRESULT(640);
constexpr HRESULT DDERR_CANTPAGEUNLOCK = MAKE_DDHRESULT(660);
constexpr HRESULT DDERR_NOTPAGELOCKED = MAKE_DDHRESULT(680);
constexpr HRESULT DDERR_MOREDATA = MAKE_DDHRESULT(690);
constexpr HRESULT DDERR_EXPIRED = MAKE_DDHRESULT(691);
constexpr HRESULT DDERR_TESTFINISHED = MAKE_DDHRESULT(692);
constexpr HRESULT DDERR_NEWMODE = MAKE_DDHRESULT(693);
constexpr HRESULT DDERR_VIDEONOTACTIVE = MAKE_DDHRESULT(695);
constexpr HRESULT DDERR_NOMONITORINFORMATION = MAKE_DDHRESULT(696);
constexpr HRESULT DDERR_NODRIVERSUPPORT = MAKE_DDHRESULT(697);
constexpr HRESULT DDERR_DEVICEDOESNTOWNSURFACE = MAKE_DDHRESULT(699);
constexpr HRESULT DDERR_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u); // CO_E_NOTINITIALIZED

// ---------------------------------------------------------------------------------------------------
// One surface of the display: a frame buffer of the platform's, with its description as created.
class CSurface
{
public:
    // Makes a zeroed frame buffer of width x height at the platform's current frame depth. On failure
    // logs "Error () in CSurface::Create" (level 100) and returns the code.
    HRESULT Create(int width, int height);
    plat::FrameBuffer& GetBuffer() { return m_Buffer; }
    const plat::FrameBuffer& GetBuffer() const { return m_Buffer; }

private:
    plat::FrameBuffer m_Buffer;
};

// The software cursor: a picture drawn, centred on the cursor position, into the image-buffer surface
// when the frame is presented (its colour key, when it has one, is transparent).
struct SSoftwareCursor
{
    CMyImage* pSurface = nullptr; // not owned
    int nHeight = 0;
    int nWidth = 0;
};

class CDisplay : public CRenderer
{
public:
    CDisplay() = default;
    // Frees the surfaces and lets the main window go.
    ~CDisplay() override;

    // --- the interface's operations, in the order of its slots
    // Frees the surfaces (the window stays).
    void Shutdown() override;
    // Tries the depths in order (full screen or windowed, always with an image buffer); the first one
    // the platform accepts makes the display (0). None: E_FAIL.
    HRESULT InitDisplay(const std::vector<int>& depths, int width, int height, bool fullScreen) override;
    // The code's name and a blank ("DDERR_SURFACELOST "), "DD_OK " for 0, "UNKOWN DD ERROR" otherwise.
    const char* GetErrorString(HRESULT hr) override;
    // Makes the window surface again after a loss. 0, or DDERR_GENERIC when that fails.
    HRESULT RestoreSurfaces() override;
    // The platform's main window without an OpenGL context ("Vellgard"; full screen unless
    // VELLGARD_WINDOWED=1) and the accelerator table. E_FAIL when it cannot be made.
    HRESULT CreateAppWindow(HINSTANCE instance, int showCommand, WNDPROC proc) override;
    // The same depth: 0. With recreate: Shutdown and InitDisplay at that depth alone. Without: a
    // change of the frame depth only (DDERR_UNSUPPORTEDMODE when refused).
    HRESULT ChangeColourDepthDisplayMode(int bits, bool recreate) override;
    // The platform's frame depth.
    int GetBPP() override;
    // With store: the entries become the base and current tables (one pair) and the last blend is
    // reset. The display palette is made again from the current table and attached to the window.
    HRESULT SetPalette(const uint32_t* entries, bool store) override;
    // No system font on this platform: E_INVALIDARG without a surface or a text, otherwise E_NOTIMPL.
    HRESULT DrawSystemText(void* font, const char* text, int x, int y, COLORREF colour) override;
    // Draws the software cursor into the image-buffer surface and shows that surface in the window.
    // E_POINTER without a display. A lost window surface is restored (and the palette set again),
    // and DDERR_SURFACELOST is still returned, so that the shell restores the surfaces.
    HRESULT Present() override;
    // Copies the screen image into the image-buffer surface. A lost surface is restored first.
    HRESULT DrawImageBuffer() override;
    // Blends the base table toward the colour into the current table, and sets it into the palette.
    HRESULT BlendPalette(COLORREF colour, float amount) override;
    // Fills the image-buffer surface with the colour as a raw pixel value. E_POINTER without one.
    HRESULT Clear(COLORREF colour) override;
    // Draws "images\cmn\cmn_icon_PaletteTest.bmp" at (10, 10) of the screen image.
    void TestPalette() override;
    // --- its own
    // Releases the screen image, the palette tables, the image-buffer surface, the window surface and
    // the display palette.
    virtual void FreeSurfaces();

    // The software cursor (null: none) and its position.
    void SetSoftwareCursor(SSoftwareCursor* cursor) { m_pSoftwareCursor = cursor; }
    void SetSoftwareCursorPosition(const CPt2i& position) { m_ptSoftwareCursor = position; }

    bool IsWindowed() const { return m_nWindowed != 0; }
    bool HasPrimarySurface() const { return m_bPrimarySurface; }
    // The display palette attached to the window (null: none).
    const uint32_t* GetDisplayPalette() const { return m_pPalette ? m_pPalette->data() : nullptr; }
    // The image-buffer surface (null: none).
    const CSurface* GetImageBufferSurface() const { return m_pImageBufferSurface.get(); }

protected:
    HRESULT CreateFullScreenDisplay(HWND window, int width, int height, bool useImageBuffer, int depth);
    HRESULT CreateWindowedDisplay(HWND window, int width, int height, bool useImageBuffer, int depth);
    // The screen format from the window's pixel format.
    HRESULT UpdateDestImageFormat();
    // The screen image and the image-buffer surface, both of the display's size.
    HRESULT CreateImageBuffer();

private:
    // The common part of both display kinds: the frame depth and the window surface.
    HRESULT CreateDisplay(HWND window, int width, int height, int depth);
    // The rest of both: the window's surface as the primary, the screen format and the image buffer
    // (E_FAIL without an image buffer).
    HRESULT AttachFrameSurface(bool useImageBuffer);
    HRESULT CreateImageBufferSurface(int width, int height);
    // Copies the screen image into the locked image-buffer surface.
    HRESULT CopyScreenImage();
    void DrawSoftwareCursor();

    // The main window: made again when a display asks for another frame size or screen mode.
    HRESULT MakeWindow(int frameWidth, int frameHeight, bool fullScreen);

    HINSTANCE m_hInstance = nullptr;
    WNDPROC m_pWndProc = nullptr;
    int m_nWindowFrameWidth = 0;
    int m_nWindowFrameHeight = 0;
    bool m_bWindowFullScreen = false;
    bool m_bDisplay = false;        // a display is made (the depth was accepted)
    bool m_bPrimarySurface = false; // the window shows frames
    std::unique_ptr<std::array<uint32_t, RENDERER_PALETTE_ENTRIES>> m_pPalette;
    int32_t m_nWindowed = 0;
    std::unique_ptr<CSurface> m_pImageBufferSurface;
    CPt2i m_ptSoftwareCursor{-1000, -1000};
    SSoftwareCursor* m_pSoftwareCursor = nullptr;
};
