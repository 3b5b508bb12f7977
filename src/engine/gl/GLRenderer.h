// The OpenGL renderer: the display of the game. It owns the window with its OpenGL context (made by
// the platform layer), shows 2-D frames by drawing the software screen image onto the frame with one
// pixel transfer when the frame is presented, and keeps the settings the video options feed the 3-D
// frame.
//
// Full screen is a desktop-sized window with the width x height frame scaled into it (aspect kept);
// VELLGARD_WINDOWED=1 gives a plain window of the frame's size. The desktop never changes its display
// mode: the colour depth is chosen from the caller's list among the depths the frame can be shown in,
// and GetBPP reports it. The screen image is always 24-bit (format 25, blue-green-red rows, top row
// first).
#pragma once

#include "engine/Renderer.h"
#include "platform/platform.h"

#include <string>
#include <vector>

class CGLRenderer : public CRenderer
{
public:
    CGLRenderer();
    ~CGLRenderer() override;

    // --- virtual operations
    // Releases the screen image and the OpenGL objects, then the window with its context. Safe to
    // call more than once.
    void Shutdown() override;
    // Chooses the colour depth, makes sure the window matches the requested frame size and screen
    // mode, and creates the screen image. E_FAIL without a window or context, or without a usable
    // depth in the list.
    HRESULT InitDisplay(const std::vector<int>& depths, int width, int height, bool fullScreen) override;
    HRESULT RestoreSurfaces() override;
    // Creates the window "Vellgard" with its OpenGL context (full screen unless VELLGARD_WINDOWED=1).
    // The show command is not needed: the window is shown when the display is made.
    HRESULT CreateAppWindow(HINSTANCE instance, int showCommand, WNDPROC proc) override;
    // 0 when the depth is the current one. Otherwise the depth is chosen again from {bits}; with
    // `recreate` the window and display are made anew first.
    HRESULT ChangeColourDepthDisplayMode(int bits, bool recreate) override;
    // The colour depth chosen by InitDisplay (0 before).
    int GetBPP() override;
    HRESULT SetPalette(const uint32_t* entries, bool store) override; // true colour: nothing, 0
    // In 2-D mode uploads the screen image (UploadScreenImage), then shows the back buffer.
    // E_FAIL when there is no display.
    HRESULT Present() override;
    // False only for the generic software implementation of old Windows systems.
    bool IsHardwareAccelerated() override;
    // Scene types 0 and 1 go through the 2-D pipeline into the screen image and set 2-D mode;
    // types 2 and 3 are drawn by the 3-D frame.
    HRESULT Render(CDDScene* scene) override;
    bool Supports3D() override;
    HRESULT DrawImageBuffer() override;                           // 0: the upload happens in Present
    HRESULT BlendPalette(COLORREF colour, float amount) override; // nothing, 0
    // Clears the colour and depth buffers of the whole window and fills the screen image with the
    // colour, so that the next presentation shows a cleared screen in either mode. E_FAIL without
    // a display.
    HRESULT Clear(COLORREF colour) override;

    // --- the frame
    // 3-D state: clear colour black, clear depth 1, raster position at the origin, pixel zoom 1,
    // back-face culling, viewport on the frame. Returns true.
    bool Init3DState();
    // 2-D state: identity matrices; culling, texturing, alpha test, depth test, blending, fog,
    // scissor test, lighting, light 0 and normalisation off; raster position at the origin, zoom 1.
    void Init2DState();
    // Draws the screen image onto the frame viewport of the back buffer with one pixel transfer:
    // row 0 at the top, scaled to the viewport; the rest of the window becomes black. E_FAIL without
    // a display or screen image.
    HRESULT UploadScreenImage();
    // The same into any rectangle of the drawable (drawable pixels, origin at the bottom left).
    HRESULT UploadScreenImage(const plat::Viewport& target);
    // Waits until every drawing command given so far is carried out (glFinish); nothing without a
    // display.
    void WaitForDrawing();
    bool Is2DMode() const { return m_b2DMode; }
    void Set2DMode(bool on) { m_b2DMode = on; }

    // --- settings the video options feed
    // The options' flags as the renderer takes them: bilinear filtering -> anisotropic filtering,
    // fog -> fog, high detail -> full-size textures and sorted billboards, texture compression ->
    // the negation of "no texture compression".
    void SetVideoOptions(bool bilinearFiltering, bool fog, bool highDetail, bool textureCompression);
    void SetAnisotropicFiltering(bool on) { m_bAnisotropicFiltering = on; }
    void SetFog(bool on) { m_bFog = on; }
    void SetFullSizeTextures(bool on) { m_bFullSizeTextures = on; }
    void SetSortedBillboards(bool on) { m_bSortedBillboards = on; }
    void SetNoTextureCompression(bool on) { m_bNoTextureCompression = on; }
    bool GetAnisotropicFiltering() const { return m_bAnisotropicFiltering; }
    bool GetFog() const { return m_bFog; }
    bool GetFullSizeTextures() const { return m_bFullSizeTextures; }
    bool GetSortedBillboards() const { return m_bSortedBillboards; }
    bool GetNoTextureCompression() const { return m_bNoTextureCompression; }
    // Duration of the last 3-D frame in milliseconds.
    DWORD GetLastRenderTime() const { return m_dwLastRenderTime; }
    void SetLastRenderTime(DWORD ms) { m_dwLastRenderTime = ms; }

    // --- display facts
    bool IsDisplayReady() const { return m_bDisplayReady; }
    // True exactly for the generic software implementation (vendor "Microsoft Corporation", version
    // "1.1.0", whole strings); null strings are not it.
    static bool IsGenericSoftwareImplementation(const char* vendor, const char* version);

protected:
    DWORD m_dwLastRenderTime = 0;
    bool m_bNoTextureCompression = false;
    bool m_bFullSizeTextures = true;
    bool m_bFog = true;
    bool m_bAnisotropicFiltering = true;
    bool m_bSortedBillboards = true;
    bool m_b2DMode = false;
    uint32_t m_nBoundTexture = 0; // the texture name last bound (0: none)

private:
    bool WindowMatches(int width, int height, bool fullScreen) const;
    HRESULT MakeWindow(int frameWidth, int frameHeight, bool fullScreen);

    int m_nBPP = 0;
    bool m_bDisplayReady = false;
    HINSTANCE m_hInstance = nullptr;
    WNDPROC m_pWndProc = nullptr;
    // The window as made: its frame size and whether it fills the desktop.
    int m_nWindowFrameWidth = 0;
    int m_nWindowFrameHeight = 0;
    bool m_bWindowFullScreen = false;
    // Driver facts read once the context exists.
    bool m_bHasBGR = false;
    std::string m_strVendor;
    std::string m_strVersion;
    // Rows converted to RGB when the driver has no BGR pixel format.
    std::vector<uint8_t> m_RGBRows;
};
