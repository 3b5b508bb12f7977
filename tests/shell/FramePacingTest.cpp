// Frame pacing: a frame shorter than the display's frame time waits for the rest of it, on the
// platform clock (here a fake one, so nothing really waits).
#include "platform/platform.h"
#include "shell/FramePacing.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
struct SPacingCase
{
    const char* name;
    DWORD frameStart;
    DWORD now;
    DWORD frameTime;
    DWORD waited;
};

void PrintTo(const SPacingCase& c, std::ostream* out)
{
    *out << c.name;
}

const SPacingCase CASES[] = {
    {"ShortFrameWaitsForTheRest", 1000, 1005, 16, 11},
    {"FrameOfNoTimeWaitsAFrame", 1000, 1000, 16, 16},
    {"FrameAsLongAsTheDisplaysDoesNotWait", 1000, 1016, 16, 0},
    {"LongFrameDoesNotWait", 1000, 1040, 16, 0},
    {"NoFrameTimeNeverWaits", 1000, 1000, 0, 0},
    {"AcrossTheTickCountersWrap", 0xFFFFFFFAu, 4, 16, 6},
};

class FramePacingTest : public ::testing::TestWithParam<SPacingCase>
{
protected:
    void SetUp() override { plat::SetClock(&m_Clock); }
    void TearDown() override { plat::SetClock(nullptr); }
    plat::FakeClock m_Clock;
};

TEST_P(FramePacingTest, WaitsForTheRestOfTheFrame)
{
    const SPacingCase& c = GetParam();
    m_Clock.Set(c.now);
    EXPECT_EQ(GAME_PaceFrame(c.frameStart, c.frameTime), c.waited);
    EXPECT_EQ(m_Clock.Ticks(), c.now + c.waited);
}

INSTANTIATE_TEST_SUITE_P(Frames, FramePacingTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<SPacingCase>& info) { return info.param.name; });

// Without a window (headless) nothing is shown, so nothing is paced.
TEST(DisplayFrameTime, IsZeroWithoutAWindow)
{
    ASSERT_TRUE(plat::Init(plat::Backend::Headless));
    EXPECT_EQ(plat::GetDisplayFrameTime(), 0u);
    plat::Shutdown();
}
} // namespace
