// The drawing interface of every mode and dialog. The shell creates one implementation at start-up
// (the OpenGL renderer; the headless one without a display) and keeps it in a global that all code
// reaches.
//
// All 2-D drawing goes in software into the screen image, a CMyImage that the implementation creates
// with the display; the implementation shows that image when it presents a frame. Colours are packed
// 0x00BBGGRR (red in the low byte); screen formats are CMyImage format numbers (5 = 8 bits through a
// palette, 15/20 = 16 bits, 25 = 24 bits, 30 = 32 bits).
#pragma once

#include "base/IntList.h"
#include "platform/win32.h"

#include <cstdint>
#include <vector>

class CDDScene;
class CDDDialog;
class CGameFont;
class CMyImage;

// Scene types the renderer dispatches on.
constexpr int RENDERER_SCENE_STATIC = 0;
constexpr int RENDERER_SCENE_SCROLL = 1;
constexpr int RENDERER_SCENE_3D = 2;
constexpr int RENDERER_SCENE_3D_SCROLL = 3;

// Entries of a palette table.
constexpr int RENDERER_PALETTE_ENTRIES = 256;

class CRenderer
{
public:
    // Shows the system arrow cursor; no display, no screen image, screen format 25.
    CRenderer();
    // Implementations release their display objects first; what is left (the screen image, the
    // palette tables) goes here.
    virtual ~CRenderer();

    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    // --- virtual operations, in the order of their slots. Defaults: E_FAIL unless said otherwise.
    // Releases the display objects (called before deletion at program end). Default: nothing.
    virtual void Shutdown() {}
    // Creates the display from a list of acceptable colour depths in order of preference.
    virtual HRESULT InitDisplay(const std::vector<int>& depths, int width, int height, bool fullScreen);
    // A printable name of an error code for log lines. Default: "".
    virtual const char* GetErrorString(HRESULT hr);
    // Restores display memory after DDERR_SURFACELOST.
    virtual HRESULT RestoreSurfaces();
    virtual HRESULT CreateAppWindow(HINSTANCE instance, int showCommand, WNDPROC proc);
    // Another colour depth, by a mode change or (recreate) by making the display again.
    virtual HRESULT ChangeColourDepthDisplayMode(int bits, bool recreate);
    // Colour depth of the display. Default: 0.
    virtual int GetBPP();
    // The palette of an 8-bit display; with `store` the entries are kept as base and current palette.
    virtual HRESULT SetPalette(const uint32_t* entries, bool store);
    // Plain text through the system's text output (font may be null).
    virtual HRESULT DrawSystemText(void* font, const char* text, int x, int y, COLORREF colour);
    // Shows the finished frame.
    virtual HRESULT Present();
    virtual bool IsHardwareAccelerated();
    // Draws one glyph and returns its advance in pixels (the 2-D pipeline's glyph drawing).
    virtual int DrawChar(CGameFont* font, int x, int y, char16_t ch);
    // Frees display resources made for a dialog that is being closed. Default: nothing.
    virtual void ReleaseTextures(CDDDialog* dialog);
    // Prepares, renders and presents one scene; the result is that of Present.
    virtual HRESULT RenderScene(CDDScene* scene);
    // Clears the screen (black), optionally writes "Loading...", presents.
    virtual HRESULT ShowLoading(bool withText);
    // Draws a scene by its type: 0 static, 1 scroll (the 2-D pipeline); null or any other type E_FAIL.
    virtual HRESULT Render(CDDScene* scene);
    // Whether 3-D scenes can be drawn. Default: false.
    virtual bool Supports3D();
    // Copies the screen image to the display.
    virtual HRESULT DrawImageBuffer();
    // Blends the base palette toward a colour (8-bit displays).
    virtual HRESULT BlendPalette(COLORREF colour, float amount);
    // Fills the display with a colour.
    virtual HRESULT Clear(COLORREF colour);
    // Diagnostic palette picture. Default: nothing.
    virtual void TestPalette();

    // --- non-virtual operations
    // Remembers the id as the current cursor and shows that system cursor.
    void SetCursor(uintptr_t cursorId);
    // Saves the current cursor on the stack and shows the new one.
    void PushCursor(uintptr_t cursorId);
    // Shows the cursor saved last and takes it off the stack; nothing on an empty stack.
    void PopCursor();
    uintptr_t GetCurrentCursor() const { return m_nCurrentCursor; }
    int GetCursorStackDepth() const { return m_CursorStack.GetCount(); }
    bool IsPaletteMode() const { return m_nScreenFormat == 5; }
    // Screen rectangle := (0, 0, width, height). Returns 0.
    HRESULT SetScreenRect();
    // Deletes the screen image when the renderer owns it; frees both palette tables.
    void ReleaseImageBuffer();
    // Saves the screen image (bitmap or "bvi" by the extension); an 8-bit screen image is saved with
    // the current palette attached for the call. E_FAIL without a screen image.
    HRESULT SaveScreenImage(const char* path);

    HWND GetWindow() const { return m_hWnd; }
    HACCEL GetAccelerators() const { return m_hAccel; }
    CMyImage* GetScreenImage() const { return m_pScreenImage; }
    const RECT& GetScreenRect() const { return m_rcScreen; }
    int GetScreenFormat() const { return m_nScreenFormat; }
    bool HasImageBuffer() const { return m_bHasImageBuffer; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    bool IsFullScreen() const { return m_bFullScreen; }
    // The palette tables (null until a palette is stored).
    const uint32_t* GetBasePalette() const { return m_pBasePalette; }
    const uint32_t* GetCurrentPalette() const { return m_pCurrentPalette; }
    float GetLastBlendAmount() const { return m_fLastBlendAmount; }
    COLORREF GetLastBlendColour() const { return m_dwLastBlendColour; }

protected:
    // Makes the renderer's own screen image: width x height in the screen format, zeroed
    // (pitch = width x bytes per pixel). Releases an earlier one first.
    HRESULT CreateImageBuffer();
    // Fills the screen image with a colour (nothing without one).
    void FillScreenImage(COLORREF colour);
    // Keeps 256 entries as base and current palette (allocating the tables when needed) and resets
    // the last blend to no blend (amount 1.0 toward white).
    void StorePalette(const uint32_t* entries);

    RECT m_rcScreen{0, 0, 0, 0};
    HWND m_hWnd = nullptr;
    HACCEL m_hAccel = nullptr;
    CMyImage* m_pScreenImage = nullptr;
    bool m_bHasImageBuffer = false;
    uint32_t* m_pBasePalette = nullptr;
    uint32_t* m_pCurrentPalette = nullptr;
    bool m_bFullScreen = false;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    CIntList m_CursorStack; // cursor ids, last in first out
    float m_fLastBlendAmount = 0.0f;
    COLORREF m_dwLastBlendColour = 0;
    int32_t m_nScreenFormat = 25;
    uintptr_t m_nCurrentCursor = IDC_ARROW;
};
