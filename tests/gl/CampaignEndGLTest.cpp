// The campaign-end screens drawn by the OpenGL renderer in a window: the splash and the report of a dead
// ruler's reign, as the window's back buffer holds them, equal the golden pictures the headless shell
// test draws.
#include "gl/GLWindowTestUtil.h"

#include "base/MyImage.h"
#include "base/PathResolver.h"
#include "engine/gl/GLRenderer.h"
#include "shell/DDMode.h"
#include "shell/DDModeCmpgnEnd.h"
#include "shell/ModeIds.h"
#include "shell/gamedefs.h"

#include "support/CampaignEndSample.h"
#include "support/Golden.h"
#include "support/SampleDataCache.h"
#include "support/TempFolder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
class CampaignEndGL : public gltest::WindowedPlatformTest
{
};

// What the window shows: the screen image transferred into the back buffer and read back.
CMyImage ReadBack(CGLRenderer& renderer)
{
    CMyImage shown;
    if (renderer.UploadScreenImage() != S_OK || shown.Create(768, 1024, 1024 * 3, MYIMAGE_FORMAT_BGR) != S_OK)
        return shown;
    const std::vector<uint8_t> rgb = gltest::ReadDrawableRGB(GL_BACK, 1024, 768);
    for (int y = 0; y < 768; ++y)
    {
        const uint8_t* src = rgb.data() + static_cast<size_t>(767 - y) * 1024 * 3; // bottom row first
        uint8_t* dest = shown.GetPixelAddress(0, y);
        for (int x = 0; x < 1024; ++x)
        {
            dest[x * 3] = src[x * 3 + 2];
            dest[x * 3 + 1] = src[x * 3 + 1];
            dest[x * 3 + 2] = src[x * 3];
        }
    }
    return shown;
}

constexpr rt::GoldenTolerance SCREEN_TOLERANCE{16, 1024 * 768 / 500};

TEST_F(CampaignEndGL, TheSplashAndTheReportInAWindow)
{
    std::filesystem::path tree;
    ASSERT_EQ(testdata::SharedSampleData(tree), 0);
    rt::TempFolder folder;
    std::filesystem::copy(tree, folder.Path(), std::filesystem::copy_options::recursive);
    folder.Enter();
    CPathResolver::Get().ClearCache();

    auto campaign = cendtest::SampleCampaign({30, 22, 12});
    ASSERT_NE(campaign, nullptr);
    cendtest::Player(*campaign)->GetRuler()->Die(7, -1, true);

    GAME_BuildFontFileMaps();
    auto* renderer = new CGLRenderer();
    g_pRenderer = renderer;
    ASSERT_EQ(renderer->CreateAppWindow(nullptr, SW_SHOW, GAME_WndProc), S_OK) << plat::LastError();
    ASSERT_EQ(renderer->InitDisplay({24, 32, 16}, 1024, 768, false), S_OK);
    auto* prev = new CPrevModeData();
    auto* data = new CCmpgnEndData();
    data->m_pCampaign = campaign.release();
    prev->m_pModeData = data;
    ASSERT_EQ(GAME_Init(prev, MODE_CMPGNEND), S_OK);
    ASSERT_EQ(GAME_Action(), S_OK);
    ASSERT_EQ(GAME_DrawScene(), S_OK);
    rt::ExpectMatchesGolden(ReadBack(*renderer), "cmpgnend_splash.png", SCREEN_TOLERANCE);

    auto* mode = dynamic_cast<CDDModeCmpgnEnd*>(g_pCurrentMode);
    ASSERT_NE(mode, nullptr);
    mode->ShowReport();
    ASSERT_EQ(GAME_Action(), S_OK);
    ASSERT_EQ(GAME_DrawScene(), S_OK);
    rt::ExpectMatchesGolden(ReadBack(*renderer), "cmpgnend_report.png", SCREEN_TOLERANCE);

    GAME_Release();
    GAME_ResetShellState();
    g_bReleasing = false;
    g_nCurrentModeId = 0;
}
} // namespace
