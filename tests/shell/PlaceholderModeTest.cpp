// The modes not built yet: each names its screen in one line on a black screen and returns to the main
// menu on Escape or a left click.
#include "FrontEndFixture.h"

#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{
struct SPlaceholderCase
{
    // Becomes part of the gtest test name, so it must be unique and contain only letters, digits
    // and underscores.
    const char* name;
    int modeId;
    // Begins the sentence on the screen, hence the capital letter.
    const char* title;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of the struct.
// Without it, a failure would print the parameter as raw bytes.
void PrintTo(const SPlaceholderCase& c, std::ostream* out)
{
    *out << c.name << " (mode " << c.modeId << ")";
}

const SPlaceholderCase PLACEHOLDERS[] = {
    {"Multiplayer", MODE_MULTI_CONNECT, "Multiplayer"},
    {"MultiplayerNewGame", MODE_MULTI_CREATE, "The new multiplayer game"},
    {"MultiplayerLobby", MODE_MULTI_SETUP, "The multiplayer lobby"},
};

// FrontEndTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PlaceholderModeTest : public FrontEndTest, public ::testing::WithParamInterface<SPlaceholderCase>
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        GAME_BuildFontFileMaps();
        // The font maps are built before the shell starts. A failed ASSERT in SetUp makes gtest
        // skip the test body, so the tests can rely on the mode running.
        ASSERT_EQ(StartShell(GetParam().modeId), S_OK);
        ASSERT_EQ(g_nCurrentModeId, GetParam().modeId);
    }

    // Pixels of the screen image that are not black.
    static int LitPixels(int top, int bottom)
    {
        // Counts over the full width from row top up to, but not including, row bottom. A pixel
        // counts once if any of its three colour bytes is not 0.
        CMyImage* screen = g_pRenderer->GetScreenImage();
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < screen->GetWidth(); ++x)
            {
                const uint8_t* p = screen->GetPixelAddress(x, y);
                lit += (p[0] | p[1] | p[2]) != 0;
            }
        return lit;
    }
};

TEST_P(PlaceholderModeTest, ShowsOneLineNamingTheScreen)
{
    CTextBlock* line = g_pCurrentMode->GetScene()->GetTextBlock(CDDModePlaceholder::TEXT_BLOCK_ID);
    ASSERT_NE(line, nullptr);
    const std::string expected =
        std::string(GetParam().title) + " is not built yet. Press Escape or click to return to the main menu.";
    // Copying char by char into UTF-16 is right only while the titles are plain ASCII.
    EXPECT_EQ(line->GetText(), std::u16string(expected.begin(), expected.end()));

    ASSERT_EQ(Frame(), S_OK);
    const int top = CDDModePlaceholder::TEXT_Y;
    // Rows top + 40 to top + 59 are in neither this range nor the black one below, which leaves
    // some slack under the line.
    EXPECT_GT(LitPixels(top, top + 40), 500) << "the line is not drawn";
    EXPECT_EQ(LitPixels(0, top), 0) << "the screen above the line is not black";
    EXPECT_EQ(LitPixels(top + 60, 768), 0) << "the screen below the line is not black";
}

TEST_P(PlaceholderModeTest, EscapeReturnsToTheMainMenu)
{
    ASSERT_EQ(Frame(), S_OK);
    Send(WM_KEYDOWN, VK_ESCAPE);
    // Another frame runs before the check, giving the shell its turn to switch modes.
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, 14);
}

TEST_P(PlaceholderModeTest, AClickReturnsToTheMainMenu)
{
    ASSERT_EQ(Frame(), S_OK);
    Click(300, 200);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, 14);
}

// Names each test after its case instead of an index, as in
// Modes/PlaceholderModeTest.EscapeReturnsToTheMainMenu/MultiplayerLobby. A new row in PLACEHOLDERS
// gets all three tests.
INSTANTIATE_TEST_SUITE_P(Modes, PlaceholderModeTest, ::testing::ValuesIn(PLACEHOLDERS),
                         [](const ::testing::TestParamInfo<SPlaceholderCase>& info) { return info.param.name; });
} // namespace
