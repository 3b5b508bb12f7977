// Shared pieces of the overlay tests: a plain 1024 x 768 OpenGL window with the renderer's display,
// pictures made in memory, and pixels read back from the back buffer in screen coordinates.
#pragma once

#include "base/MyImage.h"
#include "engine/DDImageSet.h"
#include "engine/Scene.h"
#include "engine/gl/BattleOverlaySource.h"
#include "engine/gl/GLRenderer.h"
#include "gl/GLWindowTestUtil.h"
#include "platform/platform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace overlaytest
{
using gltest::TestWndProc;

// A scene of the 3-D kind without a battle (yaw 0, no minimap).
class PlainScene : public CDDScene
{
public:
    PlainScene() { m_nSceneType = DDSCENE_3D; }
};

// A small battle scene: what the overlay reads of the battle, set directly.
class SmallBattleScene : public CDDScene, public CBattleOverlaySource
{
public:
    SmallBattleScene() { m_nSceneType = DDSCENE_3D_SCROLL; }
    ~SmallBattleScene() override { delete m_pView; }

    void GetSelectionRect(float& left, float& top, float& right, float& bottom) const override
    {
        left = m_fSelection[0];
        top = m_fSelection[1];
        right = m_fSelection[2];
        bottom = m_fSelection[3];
    }
    COrientation GetYaw() const override { return m_Yaw; }
    CRect GetMiniMapRect() const override { return m_rcMiniMap; }
    const CDDPolygon* GetViewPolygon() const override { return m_pView; }

    float m_fSelection[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    COrientation m_Yaw;
    CRect m_rcMiniMap;
    CDDPolygon* m_pView = nullptr; // owned
};

// An image of the format filled with one packed colour (0xAABBGGRR for format 30).
inline std::unique_ptr<CMyImage> SolidImage(int width, int height, int32_t format, uint32_t colour)
{
    auto image = std::make_unique<CMyImage>();
    const int32_t bytes = CMyImage::GetBPPForImageFormat(format) / 8;
    EXPECT_EQ(image->Create(height, width, width * bytes, format), S_OK);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixel(x, y, colour);
    return image;
}

inline void FillRect(CMyImage& image, int left, int top, int right, int bottom, uint32_t colour)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            image.SetPixel(x, y, colour);
}

// The colour (0x00BBGGRR) of screen pixel (x, y) of the back buffer, y counted from the top.
inline uint32_t ScreenPixel(int x, int y)
{
    unsigned char rgba[4] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, 768 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return rgba[0] | (rgba[1] << 8) | (rgba[2] << 16);
}

constexpr uint32_t RED = 0x0000FF;
constexpr uint32_t GREEN = 0x00FF00;
constexpr uint32_t BLUE = 0xFF0000;
constexpr uint32_t YELLOW = 0x00FFFF;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t GREY = 0x404040; // the cleared frame

// A renderer on a plain window, its display made and the frame cleared to grey.
class OverlayTest : public gltest::WindowedPlatformTest
{
protected:
    void SetUp() override
    {
        gltest::WindowedPlatformTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pRenderer = std::make_unique<CGLRenderer>();
        ASSERT_EQ(m_pRenderer->CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK) << plat::LastError();
        ASSERT_EQ(m_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
        m_pRenderer->Init3DState();
        ASSERT_EQ(m_pRenderer->Clear(GREY), S_OK);
    }
    void TearDown() override
    {
        m_pRenderer.reset();
        gltest::WindowedPlatformTest::TearDown();
    }

    std::unique_ptr<CGLRenderer> m_pRenderer;
};
} // namespace overlaytest
