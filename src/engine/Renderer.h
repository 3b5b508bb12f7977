// The drawing interface of every mode and dialog. The shell creates one implementation at start-up
// (the OpenGL renderer; a headless one in tests) and keeps it in a global that all code reaches.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <string>
#include <vector>

class CDDScene;
class CDDDialog;
class CGameFont;
class CMyImage;
class CIntList;

class CRenderer
{
public:
    CRenderer();
    virtual ~CRenderer();

    // --- virtual operations, in the order of their slots
    virtual void Shutdown() {}
    virtual HRESULT InitDisplay(const std::vector<int>& depths, int width, int height, bool fullScreen);
    virtual const char* GetErrorString(HRESULT hr);
    virtual HRESULT RestoreSurfaces() { return E_FAIL; }
    virtual HRESULT CreateAppWindow(HINSTANCE instance, int showCommand, WNDPROC proc);
    virtual HRESULT ChangeColourDepthDisplayMode(int bits, bool recreate);
    virtual int GetBPP() { return 0; }
    virtual HRESULT SetPalette(const uint32_t* entries, bool store);
    virtual HRESULT DrawSystemText(void* font, const char* text, int x, int y, COLORREF colour);
    virtual HRESULT Present() { return E_FAIL; }
    virtual bool IsHardwareAccelerated() { return true; }
    virtual int DrawChar(CGameFont* font, int x, int y, char16_t ch);
    virtual void ReleaseTextures(CDDDialog* dialog) { (void)dialog; }
    virtual HRESULT RenderScene(CDDScene* scene);
    virtual HRESULT ShowLoading(bool withText);
    virtual HRESULT Render(CDDScene* scene);
    virtual bool Supports3D() { return false; }
    virtual HRESULT DrawImageBuffer() { return E_FAIL; }
    virtual HRESULT BlendPalette(COLORREF colour, float amount);
    virtual HRESULT Clear(COLORREF colour);
    virtual void TestPalette() {}

    // --- non-virtual operations
    void SetCursor(uintptr_t cursorId);
    void PushCursor(uintptr_t cursorId);
    void PopCursor();
    uintptr_t GetCurrentCursor() const { return m_nCurrentCursor; }
    bool IsPaletteMode() const { return m_nScreenFormat == 5; }
    HRESULT SetScreenRect();
    void ReleaseImageBuffer();
    HRESULT SaveScreenImage(const char* path);

    HWND GetWindow() const { return m_hWnd; }
    HACCEL GetAccelerators() const { return m_hAccel; }
    CMyImage* GetScreenImage() const { return m_pScreenImage; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    bool IsFullScreen() const { return m_bFullScreen; }

protected:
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
    std::vector<uintptr_t> m_CursorStack; // last in, first out
    float m_fLastBlendAmount = 0.0f;
    uint32_t m_dwLastBlendColour = 0;
    int32_t m_nScreenFormat = 25;
    uintptr_t m_nCurrentCursor = IDC_ARROW;
};
