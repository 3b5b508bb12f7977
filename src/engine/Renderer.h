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
#include "engine/ShownFrame.h"
#include "platform/win32.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CDDBkgnd;
class CDDDialog;
class CDDFrameRect;
class CDDImageSet;
class CDDLine;
class CDDPolygon;
class CDDRenderObject;
class CDDScene;
class CDDScrollScene;
class CDDSprite;
class CDDStaticScene;
class CGameFont;
class CMyImage;
class CRect;
class CTextBlock;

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
    // The one dispatch on the scene type (DDSCENE_* in Scene.h): static and scroll scenes through the
    // 2-D pipeline; a 3-D scene with a full-screen dialog in its chain shows that dialog alone through
    // the 2-D pipeline (after Begin2DOver3D), any other 3-D scene goes to Render3D. Null or an unknown
    // type: E_FAIL. Implementations override this only to note the frame's kind and then call it.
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
    // The options' video choices (bilinear filtering, fog, high detail, texture compression), which
    // take effect in the 3-D frame. Default: nothing (no 3-D frame to apply them to).
    virtual void SetVideoOptions(bool bilinearFiltering, bool fog, bool highDetail, bool textureCompression)
    {
        (void)bilinearFiltering;
        (void)fog;
        (void)highDetail;
        (void)textureCompression;
    }
    // Saves what the screen shows (bitmap or "bvi" by the extension). Here: the screen image; an
    // 8-bit screen image is saved with the current palette attached for the call. E_FAIL without a
    // screen image. A renderer whose frame is not the screen image saves its own frame instead.
    virtual HRESULT SaveScreenImage(const char* path);

    // --- the 2-D pipeline (RendererDraw2D.cpp). Everything is drawn in software into the screen
    // image; all clipping is against the screen rectangle's right and bottom (its left and top are 0).
    // Draw styles are those of CMyImage (0 copy, 4 colour key, 6 per-pixel alpha, 8 uniform opacity;
    // the odd style after each is its mirrored twin).

    // Clips an unscaled blit of `src` at (x, y) to the screen: columns cut at the left screen edge come
    // off the source's left side (its right side when mirrored), columns cut at the right edge off the
    // other side; rows come off the top and bottom. False when nothing of the blit can be on the
    // screen (x below -source width or beyond the screen width, likewise y). A blit that touches the
    // edge exactly is kept with a zero-size remainder. A source wider than the screen is cut on both
    // sides. A reversed source rectangle gives false.
    bool ClipBlitPoint(int& x, int& y, CRect& src, bool mirrored) const;
    // Clips a scaled blit of `src` into `dest` to the screen. The source loses, for each side of the
    // destination that sticks out, the overhang scaled to source pixels (rounded), from the opposite
    // side when mirrored horizontally. False when the destination lies wholly outside or is empty. A
    // visible remainder always keeps at least one source column and row.
    bool ClipBlitRect(CRect& dest, CRect& src, bool mirrored) const;
    // Unscaled blit of `src` of the image to (x, y) of the screen image (CMyImage::Draw). Callers clip
    // first; a destination outside the screen image is refused (E_INVALIDARG, logged). Errors are
    // logged and returned: E_POINTER without image, E_INVALIDARG without source, E_FAIL without screen
    // image.
    HRESULT BltIBuf(int x, int y, CMyImage* image, const CRect* src, int drawStyle, float opacity);
    // Scaled blit of `src` of the image into `dest` of the screen image (CMyImage::Draw2). The flags
    // are only logged. Errors as BltIBuf.
    HRESULT BltIBuf2(const CRect* dest, CMyImage* image, const CRect* src, int drawStyle, uint32_t flags,
                     float opacity);
    // BltIBuf of the set's image with the style GetImageSetDrawStyle chooses. E_INVALIDARG without
    // source rectangle.
    HRESULT BltImageSet(int x, int y, CDDImageSet* imageSet, const CRect* src, float opacity);
    // BltIBuf2 likewise; a null destination is the whole screen. Mirrored draws use the mirrored twin of
    // the chosen style.
    HRESULT BltImageSet2(const CRect* dest, CDDImageSet* imageSet, const CRect* src, uint32_t flags,
                         float opacity, bool mirrored = false);
    // The style an image set is drawn with: 8 (uniform opacity) for any opacity other than exactly
    // 1.0; else 6 for an alpha set, 4 for a colour-keyed set, 0 otherwise.
    static int GetImageSetDrawStyle(const CDDImageSet& imageSet, float opacity);
    // Blends the screen toward a colour (packed 0x00BBGGRR) by the amount, within the rectangle (null:
    // the whole screen), and remembers both as the last blend. An 8-bit screen blends its palette
    // instead, and skips changes too small to see (squared colour distance <= 10 and amount within
    // 0.025 of the last blend).
    HRESULT BlendScreen(COLORREF colour, float amount, const CRect* rect);

    // Draws a text block with its font (loaded on first use through the font manager), word-wrapped to
    // its width (0: no wrapping), left (0), centred (1) or right (2) aligned within its width, one
    // line height per line. A block whose font cannot be loaded is skipped and logged; any other
    // alignment draws nothing. Returns 0 (E_POINTER for a null block).
    // (CGLRenderer's overlay has a protected function of this name and signature that hides this one.)
    HRESULT DrawTextBlock(CTextBlock* block);
    // Draws one render object at screen coordinates, by its kind: sprite (no kind bit), text, line,
    // frame rectangle, polygon - tested in that order.
    HRESULT RenderObject(CDDRenderObject* object);
    // Draws one render object of a scroll scene: hidden objects are skipped (0); objects without the
    // world flag are screen-fixed and drawn by RenderObject; world sprites, lines and frames are drawn
    // relative to the view and scaled by the zoom; world texts and polygons are E_NOTIMPL (not drawn).
    HRESULT RenderObjectZoomed(CDDRenderObject* object, const CRect& view, double zoom);
    // A sprite's current cell at its position: unscaled when the sprite has its cell's size and is not
    // mirrored, otherwise stretched (and mirrored) into the sprite rectangle; through the set's shrink
    // data when it has one; translucent sprites with their opacity. A text block of the sprite is then
    // drawn over it (its position is relative to the sprite). A sprite clipped away returns 0.
    HRESULT RenderSprite(CDDSprite* sprite);
    // A world sprite of a scroll scene: placed relative to the view's top-left corner and scaled by
    // the zoom (each side at least one pixel); a sub-rectangle limits the part of the cell drawn.
    HRESULT RenderSp2(CDDSprite* sprite, const CRect& view, double zoom);
    // One-pixel outlines in the object's colour. Polygons with fewer than two vertices draw nothing.
    HRESULT RenderLine(CDDLine* line);
    HRESULT RenderFrameRect(CDDFrameRect* frame);
    HRESULT RenderPolygon(CDDPolygon* polygon);
    // The same for world objects: end points relative to the view's top-left corner, scaled by the
    // zoom. Zoomed polygons are E_NOTIMPL.
    HRESULT RenderLineZoomed(CDDLine* line, const CRect& view, double zoom);
    HRESULT RenderFrameRectZoomed(CDDFrameRect* frame, const CRect& view, double zoom);
    HRESULT RenderPolygonZoomed(CDDPolygon* polygon, const CRect& view, double zoom);
    // A background: its view buffer stretched into its destination rectangle, or without a buffer the
    // whole picture at (0, 0).
    HRESULT Render(CDDBkgnd* background);
    // A dialog (background, render list) and its child dialogs; when a dialog down the child chain is
    // full screen, only that one is drawn. (CGLRenderer's overlay has a protected function of this
    // name and signature that hides this one.)
    HRESULT Render(CDDDialog* dialog);
    // A static scene: background, render list, dialog chain (a full-screen dialog alone), then the
    // screen image goes to the display (DrawImageBuffer). Returns 0.
    HRESULT Render(CDDStaticScene* scene);
    // A scroll scene: view buffer, render list with world objects scaled, the screen blend between
    // world objects and overlays, the dialog chain, then DrawImageBuffer. Returns 0.
    HRESULT Render(CDDScrollScene* scene);
    // A null scene, whatever its type would have been: the virtual Render's answer (E_FAIL).
    HRESULT Render(std::nullptr_t) { return Render(static_cast<CDDScene*>(nullptr)); }

    // --- frames shown
    // Whether the last Present showed a picture other than the one before it (a new 2-D picture, a
    // 3-D frame, a playing video clip). A renderer that leaves an unchanged frame where it is (the
    // OpenGL renderer) says false for a frame it did not need to show, or showed again unchanged; the
    // others always say true. The shell draws less often while frames do not change.
    bool DidLastFrameChange() const { return m_bLastFrameChanged; }
    // The window may have lost its picture (exposed, resized, shown again): the next Present shows
    // its frame even when nothing changed.
    void ForgetShownFrame() { m_ShownFrame.Forget(); }
    // The frame recorder's mark: a small red square in the top-left corner of what the window shows
    // (RECORDING_MARK_* in window pixels from the frame's corner), drawn over the frame when it is
    // presented and never into the screen image, so the recorded pictures do not show it. Renderers
    // without a window keep only the setting.
    void SetRecordingMark(bool shown) { m_bRecordingMark = shown; }
    bool IsRecordingMarkShown() const { return m_bRecordingMark; }
    static constexpr int RECORDING_MARK_MARGIN = 8;  // from the frame's left and top edges
    static constexpr int RECORDING_MARK_SIZE = 14;   // a white square of this side ...
    static constexpr int RECORDING_MARK_BORDER = 2;  // ... filled red but for a border this wide
    static constexpr COLORREF RECORDING_MARK_COLOUR = 0x2020E0; // 0x00BBGGRR
    static constexpr COLORREF RECORDING_MARK_BORDER_COLOUR = 0xFFFFFF;

    // --- non-virtual operations
    // Remembers the id as the current cursor and shows that system cursor.
    void SetCursor(uintptr_t cursorId);
    // Saves the current cursor on the stack and shows the new one.
    void PushCursor(uintptr_t cursorId);
    // Shows the cursor saved last and takes it off the stack; nothing on an empty stack.
    void PopCursor();
    uintptr_t GetCurrentCursor() const { return m_nCurrentCursor; }
    // Whether the 2-D pipeline times its steps with the profiler. The shell passes its flag down once
    // per frame; the renderer never reads shell state.
    void SetGraphicsProfiling(bool on) { m_bGraphicsProfiling = on; }
    bool IsGraphicsProfiling() const { return m_bGraphicsProfiling; }
    int GetCursorStackDepth() const { return m_CursorStack.GetCount(); }
    bool IsPaletteMode() const { return m_nScreenFormat == 5; }
    // Screen rectangle := (0, 0, width, height). Returns 0.
    HRESULT SetScreenRect();
    // Deletes the screen image when the renderer owns it; frees both palette tables.
    void ReleaseImageBuffer();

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
    // The 3-D frame of a 3-D scene with nothing covering it. Default: E_FAIL (no 3-D frame here).
    virtual HRESULT Render3D(CDDScene* scene);
    // Called before a full-screen dialog over a 3-D scene goes through the 2-D pipeline. Default: nothing.
    virtual void Begin2DOver3D() {}

    // The static-scene drawing for any scene with a render list (a 2-D scene's background included).
    HRESULT RenderStaticScene(CDDScene* scene);
    // The first full-screen dialog of the chain that starts at `dialog` (itself included), or null.
    static CDDDialog* FindFullScreenDialog(CDDDialog* dialog);
    // A scene whose dialog chain (starting at `dialog`) holds a full-screen dialog shows that dialog
    // alone: draws it and then the image buffer, and returns true with the dialog's result in hr.
    // False (nothing drawn) when the chain has none.
    bool RenderFullScreenDialog(CDDDialog* dialog, HRESULT& hr);
    // DrawLine on the screen image; very long lines are first cut to the screen.
    void DrawScreenLine(int x1, int y1, int x2, int y2, COLORREF colour);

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
    bool m_bGraphicsProfiling = false;
    // What the window shows (renderers that skip unchanged frames), whether the last Present showed a
    // changed picture, and whether the recorder's mark is drawn over the frames.
    CShownFrame m_ShownFrame;
    bool m_bLastFrameChanged = true;
    bool m_bRecordingMark = false;
};
