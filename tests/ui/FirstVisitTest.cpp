// The first visit of a screen: the options byte set and written at once, and kept in memory when the
// options file cannot be written; the wait cursor's push and pop.
#include "shell/ShellFixture.h"
#include "support/CapturedLog.h"

#include "base/MyFile.h"
#include "engine/HeadlessRenderer.h"
#include "shell/OptionsInfo.h"
#include "shell/gamedefs.h"
#include "ui/FirstVisit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
class FirstVisit : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_pSaved = g_pOptions;
        g_pOptions = &m_Options;
    }
    void TearDown() override
    {
        g_pOptions = m_pSaved;
        ShellTest::TearDown();
    }
    std::string Bytes() const
    {
        std::ifstream in(m_Dir / "data" / "cmn" / "cmn_data_option_settings.opt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    COptionsInfo m_Options;
    COptionsInfo* m_pSaved = nullptr;
};

TEST_F(FirstVisit, SetsTheFlagAndWritesTheOptionsOnce)
{
    EXPECT_TRUE(UI_FirstVisit(&COptionsInfo::m_bPalaceVisited));
    EXPECT_TRUE(m_Options.m_bPalaceVisited);
    COptionsInfo stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_TRUE(stored.m_bPalaceVisited);
    EXPECT_FALSE(stored.m_bCityVisited);
    EXPECT_FALSE(UI_FirstVisit(&COptionsInfo::m_bPalaceVisited));
    g_pOptions = nullptr;
    EXPECT_FALSE(UI_FirstVisit(&COptionsInfo::m_bCityVisited));
}

// No file can be opened for the save (the process may open no more files; the log is open already):
// the flag is set in memory, the old file is kept and the log says why.
class NoMoreOpenFiles
{
public:
    NoMoreOpenFiles()
    {
        m_bSaved = getrlimit(RLIMIT_NOFILE, &m_Saved) == 0;
        rlimit none = m_Saved;
        none.rlim_cur = 3;
        m_bActive = m_bSaved && setrlimit(RLIMIT_NOFILE, &none) == 0;
    }
    ~NoMoreOpenFiles()
    {
        if (m_bActive)
            setrlimit(RLIMIT_NOFILE, &m_Saved);
    }
    NoMoreOpenFiles(const NoMoreOpenFiles&) = delete;
    NoMoreOpenFiles& operator=(const NoMoreOpenFiles&) = delete;
    bool IsActive() const { return m_bActive; }

private:
    rlimit m_Saved{};
    bool m_bSaved = false;
    bool m_bActive = false;
};

TEST_F(FirstVisit, AnUnwritableOptionsFileKeepsTheOldOne)
{
    ASSERT_TRUE(m_Options.Save());
    const std::string before = Bytes();
    ASSERT_FALSE(before.empty());
    rt::CapturedLog log;
    {
        NoMoreOpenFiles limit;
        if (!limit.IsActive())
            GTEST_SKIP() << "the open-file limit cannot be set";
        EXPECT_TRUE(UI_FirstVisit(&COptionsInfo::m_bCityVisited));
    }
    EXPECT_TRUE(m_Options.m_bCityVisited);
    EXPECT_EQ(Bytes(), before);
    const std::string text = log.Text();
    EXPECT_NE(text.find("COptionsInfo::Save - cannot open data\\cmn\\cmn_data_option_settings.opt for writing"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("The options could not be stored"), std::string::npos) << text;
    EXPECT_FALSE(UI_FirstVisit(&COptionsInfo::m_bCityVisited)); // not shown again this game
}

TEST_F(FirstVisit, TheWaitCursorIsPushedAndPopped)
{
    CRenderer* saved = g_pRenderer;
    CHeadlessRenderer renderer;
    g_pRenderer = &renderer;
    const int depth = renderer.GetCursorStackDepth();
    {
        CUiWaitCursor wait;
        EXPECT_EQ(renderer.GetCursorStackDepth(), depth + 1);
        EXPECT_EQ(renderer.GetCurrentCursor(), IDC_WAIT);
    }
    EXPECT_EQ(renderer.GetCursorStackDepth(), depth);
    g_pRenderer = nullptr;
    {
        CUiWaitCursor nothing; // without a renderer nothing is pushed
    }
    g_pRenderer = saved;
}
} // namespace
