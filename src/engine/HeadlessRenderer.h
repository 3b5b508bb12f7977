// A renderer without a display, for tests and headless runs: the same interface and life cycle as the
// OpenGL renderer over the screen image alone. Frames are counted instead of shown; the screen image
// (24-bit, format 25, row 0 at the top) is what a display would show, and tests read it.
#pragma once

#include "engine/Renderer.h"

class CHeadlessRenderer : public CRenderer
{
public:
    CHeadlessRenderer() = default;
    ~CHeadlessRenderer() override;

    // Releases the screen image and the main window. Safe to call more than once.
    void Shutdown() override;
    // Chooses the colour depth as the OpenGL renderer does and creates the screen image.
    HRESULT InitDisplay(const std::vector<int>& depths, int width, int height, bool fullScreen) override;
    HRESULT RestoreSurfaces() override;
    // The main window of the platform layer, without an OpenGL context.
    HRESULT CreateAppWindow(HINSTANCE instance, int showCommand, WNDPROC proc) override;
    HRESULT ChangeColourDepthDisplayMode(int bits, bool recreate) override;
    int GetBPP() override;
    HRESULT SetPalette(const uint32_t* entries, bool store) override; // true colour: nothing, 0
    // Counts the frame. E_FAIL without a display.
    HRESULT Present() override;
    bool Supports3D() override;
    HRESULT DrawImageBuffer() override;                           // the screen image is the display: 0
    HRESULT BlendPalette(COLORREF colour, float amount) override; // nothing, 0
    // Fills the screen image with the colour. E_FAIL without a display.
    HRESULT Clear(COLORREF colour) override;

    int GetPresentCount() const { return m_nPresents; }
    // The 3-D frames asked for (3-D scenes that no full-screen dialog covered).
    int Get3DFrameCount() const { return m_n3DFrames; }
    COLORREF GetClearColour() const { return m_dwClearColour; }
    bool IsDisplayReady() const { return m_bDisplayReady; }

protected:
    // Counts the 3-D frame and succeeds: tests on this renderer run the game's own scene dispatch.
    HRESULT Render3D(CDDScene* scene) override;

private:
    int m_nBPP = 0;
    int m_nPresents = 0;
    int m_n3DFrames = 0;
    COLORREF m_dwClearColour = 0;
    bool m_bDisplayReady = false;
};
