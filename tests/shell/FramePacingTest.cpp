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

// The redraw schedule: every pass while the player acts or the picture changes and for a second after;
// then only every IDLE_INTERVAL_MS, until the next message or change.
namespace
{
constexpr DWORD ACTIVE = CRedrawSchedule::ACTIVE_MS;
constexpr DWORD IDLE = CRedrawSchedule::IDLE_INTERVAL_MS;
constexpr DWORD PASS = 16; // the loop's pass at 60 frames a second

// Runs `passes` loop passes from `from`, PASS ms apart, the frames drawn unchanged; returns how many
// passes drew.
int PassesDrawn(CRedrawSchedule& schedule, DWORD from, int passes)
{
    int drawn = 0;
    for (int i = 0; i < passes; ++i)
    {
        const DWORD now = from + static_cast<DWORD>(i) * PASS;
        if (schedule.ShouldDraw(now))
        {
            schedule.NoteDrawn(now, false);
            ++drawn;
        }
    }
    return drawn;
}

TEST(RedrawSchedule, DrawsTheFirstFrameAndEveryPassForASecondAfter)
{
    CRedrawSchedule schedule;
    EXPECT_TRUE(schedule.ShouldDraw(5000));
    schedule.NoteDrawn(5000, false); // the first frame counts as a change, whatever it says
    const int passes = static_cast<int>((ACTIVE - 1) / PASS);
    EXPECT_EQ(PassesDrawn(schedule, 5000 + PASS, passes), passes);
}

TEST(RedrawSchedule, AnUnchangedPictureIsComposedOnlyEveryIdleInterval)
{
    CRedrawSchedule schedule;
    schedule.NoteDrawn(0, true);
    PassesDrawn(schedule, PASS, static_cast<int>(ACTIVE / PASS));
    // Ten seconds of nothing: one frame per interval, give or take the pass it falls in.
    const int drawn = PassesDrawn(schedule, ACTIVE + PASS, static_cast<int>(10000 / PASS));
    EXPECT_GE(drawn, static_cast<int>(10000 / (IDLE + PASS)));
    EXPECT_LE(drawn, static_cast<int>(10000 / IDLE) + 1);
}

TEST(RedrawSchedule, AMessageOrAChangedPictureDrawsEveryPassAgain)
{
    CRedrawSchedule schedule;
    schedule.NoteDrawn(0, true);
    PassesDrawn(schedule, PASS, static_cast<int>(3000 / PASS)); // up to 2992
    ASSERT_LE(PassesDrawn(schedule, 3008, 6), 1);                // idle: 96 ms, one frame at most
    const DWORD quiet = 3008 + 6 * PASS;

    schedule.NoteMessage(quiet); // a mouse move: hover and tooltips follow at once
    EXPECT_EQ(PassesDrawn(schedule, quiet + 1, 10), 10);

    PassesDrawn(schedule, quiet + 1 + 10 * PASS, static_cast<int>(3000 / PASS));
    const DWORD later = quiet + 1 + 10 * PASS + 3000;
    DWORD found = later;
    while (!schedule.ShouldDraw(found)) // the next idle frame ...
        ++found;
    EXPECT_LE(found - later, IDLE);
    schedule.NoteDrawn(found, true); // ... finds that something moved: every pass again
    EXPECT_EQ(PassesDrawn(schedule, found + PASS, 10), 10);
}

TEST(RedrawSchedule, HoldsAcrossTheTickCountersWrap)
{
    CRedrawSchedule schedule;
    schedule.NoteDrawn(0xFFFFFF00u, true);
    EXPECT_TRUE(schedule.ShouldDraw(0x00000010u)); // 272 ms later: still active
    schedule.NoteDrawn(0xFFFFFF00u + ACTIVE, false);
    EXPECT_FALSE(schedule.ShouldDraw(0xFFFFFF00u + ACTIVE + 1)); // idle, and composed just now
    EXPECT_TRUE(schedule.ShouldDraw(0xFFFFFF00u + ACTIVE + IDLE));
}
} // namespace
