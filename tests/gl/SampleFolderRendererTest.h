// A fixture for drawing with the GL renderer inside the build's shared sample game folder (only read):
// a plain 1024x768 window, its display set up, and the working folder moved there for the test.
#pragma once

#include "base/PathResolver.h"
#include "engine/gl/GLRenderer.h"
#include "gl/GLWindowTestUtil.h"
#include "platform/platform.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace gltest
{

class SampleFolderRendererTest : public WindowedPlatformTest
{
protected:
    static void SetUpTestSuite() { s_bSampleData = testdata::SharedSampleData(s_Folder) == 0; }

    // The window's message procedure (a fixture that steers by messages gives its own).
    virtual WNDPROC WindowProc() const { return TestWndProc; }

    void SetUp() override
    {
        WindowedPlatformTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(s_bSampleData) << "the sample data could not be written";
        m_OldFolder = std::filesystem::current_path();
        std::filesystem::current_path(s_Folder);
        CPathResolver::Get().ClearCache();
        m_pRenderer = std::make_unique<CGLRenderer>();
        ASSERT_EQ(m_pRenderer->CreateAppWindow(nullptr, SW_SHOW, WindowProc()), S_OK) << plat::LastError();
        ASSERT_EQ(m_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, false), S_OK);
    }
    void TearDown() override
    {
        if (m_pRenderer)
        {
            m_pRenderer->Shutdown();
            m_pRenderer.reset();
        }
        if (!m_OldFolder.empty())
        {
            std::filesystem::current_path(m_OldFolder);
            CPathResolver::Get().ClearCache();
        }
        WindowedPlatformTest::TearDown();
    }

    static inline std::filesystem::path s_Folder;
    static inline bool s_bSampleData = false;
    std::filesystem::path m_OldFolder;
    std::unique_ptr<CGLRenderer> m_pRenderer;
};

} // namespace gltest
