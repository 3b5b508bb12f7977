/*
 * Checks how profiler timers turn start and stop ticks into totals, extremes, samples and rates,
 * and the exact text of the report written from them. The fixture installs a fake clock and then a
 * new global profiler, so call lengths come from advancing the clock and not from real time. Some
 * tests go through the global PROFILER_ functions, others use a CProfiler of their own, and both
 * read the same clock. Reports go to a temporary folder and are read back whole, with the one line
 * that depends on the wall clock normalised before comparing.
 */
#include "base/Profiler.h"

#include "platform/platform.h"

#include "support/LogTimeLine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps line ends as written, which the byte-for-byte comparisons need. A file
    // that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string PadRight(const std::string& text, std::size_t width)
{
    // Text at or over the width is returned uncut; without this test the unsigned subtraction
    // would wrap to a huge length.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string PadLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Fake time, a fresh global profiler and a temporary folder for the reports.
class ProfilerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetClock(&m_clock);
        // PROFILER_Create returns a profiler that already exists, so without this release the
        // timers of an earlier test would carry over.
        PROFILER_Release();
        PROFILER_Create();
    }

    void TearDown() override
    {
        PROFILER_Release();
        // The clock is a member of the fixture, so the platform layer must drop its pointer before
        // the fixture is destroyed.
        plat::SetClock(nullptr);
    }

    // One call of `name` lasting `ms` milliseconds.
    void Call(const char* name, DWORD ms)
    {
        PROFILER_StartTimer(name, 0);
        m_clock.Advance(ms);
        PROFILER_StopTimer(name);
    }

    // The report with its time line (which depends on the wall clock) checked and replaced by "Time:\n".
    std::string ReadReport(const fs::path& path)
    {
        std::string text = ReadFile(path);
        // The leading newline ties the match to the start of a line. If nothing is found, end
        // becomes npos too, the expectation fails and the text comes back unchanged.
        const std::size_t start = text.find("\nTime: ");
        const std::size_t end = start == std::string::npos ? start : text.find('\n', start + 1);
        const bool found = end != std::string::npos && logtest::IsTimeLine(text.substr(start + 1, end - start));
        EXPECT_TRUE(found) << text;
        if (found)
            text.replace(start, end + 1 - start, "\nTime:\n");
        return text;
    }

    // Starts above 0 because a start tick of 0 counts as never started and would give the first
    // call length 0.
    plat::FakeClock m_clock{1000};
    rt::TempFolder m_folder;
    // Must stay declared after m_folder, since members are initialised in declaration order.
    const fs::path m_dir = m_folder.Path();
};

TEST_F(ProfilerTest, ThreeCallsOf10And20And30Milliseconds)
{
    Call("frame", 10);
    Call("frame", 20);
    Call("frame", 30);
    const CProfilerTimer* timer = PROFILER_GetTimer("frame");
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(60u, timer->GetTotal());
    EXPECT_EQ(30u, timer->GetLongestCall());
    EXPECT_EQ(10u, timer->GetShortestCall());
    EXPECT_EQ(3u, timer->GetCallCount());
    EXPECT_EQ((std::deque<DWORD>{10, 20, 30}), timer->GetSamples());
    // 3 calls * 1000 / 60 ms = 50. With fewer than five samples the recent rate covers them all
    // and agrees.
    EXPECT_DOUBLE_EQ(50.0, timer->GetCallsPerSecond());
    EXPECT_DOUBLE_EQ(50.0, timer->GetRecentCallsPerSecond());
}

TEST_F(ProfilerTest, RecentRateSumsOnlyTheFiveNewestSamples)
{
    for (DWORD ms : {1u, 1u, 1u, 1u, 1u, 10u, 10u})
        Call("frame", ms);
    const CProfilerTimer* timer = PROFILER_GetTimer("frame");
    ASSERT_NE(nullptr, timer);
    // The five newest samples are 1, 1, 1, 10 and 10, together 23 ms; the overall rate below uses
    // all 7 calls over 25 ms.
    EXPECT_DOUBLE_EQ(5000.0 / 23.0, timer->GetRecentCallsPerSecond());
    EXPECT_DOUBLE_EQ(7000.0 / 25.0, timer->GetCallsPerSecond());
}

TEST_F(ProfilerTest, TimerNeverStoppedHasNoRates)
{
    const CProfilerTimer* timer = PROFILER_StartTimer("idle", 0);
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(timer, PROFILER_GetTimer("idle"));
    EXPECT_EQ(0u, timer->GetTotal());
    // A call is counted at its start, while the total and the longest call change only at a stop.
    // The shortest call begins at the largest signed 32-bit value so that a real sample can
    // replace it.
    EXPECT_EQ(1u, timer->GetCallCount());
    EXPECT_EQ(0u, timer->GetLongestCall());
    EXPECT_EQ(2147483647u, timer->GetShortestCall());
    EXPECT_DOUBLE_EQ(-1.0, timer->GetCallsPerSecond());
    EXPECT_DOUBLE_EQ(0.0, timer->GetRecentCallsPerSecond());
}

TEST_F(ProfilerTest, StartAndStopEdgeCases)
{
    // A second stop without a start measures from the same start.
    PROFILER_StartTimer("twice");
    m_clock.Advance(10);
    PROFILER_StopTimer("twice");
    m_clock.Advance(5);
    PROFILER_StopTimer("twice");
    // The second sample is 10 + 5 = 15, not 5, because a stop leaves the start tick in place. The
    // call count stays 1 as only starts raise it.
    EXPECT_EQ((std::deque<DWORD>{10, 15}), PROFILER_GetTimer("twice")->GetSamples());
    EXPECT_EQ(1u, PROFILER_GetTimer("twice")->GetCallCount());

    // Starting a running timer starts it again from now.
    PROFILER_StartTimer("restart");
    m_clock.Advance(10);
    PROFILER_StartTimer("restart");
    m_clock.Advance(5);
    PROFILER_StopTimer("restart");
    // The 10 ms before the restart are dropped without a sample, yet both starts are counted.
    EXPECT_EQ((std::deque<DWORD>{5}), PROFILER_GetTimer("restart")->GetSamples());
    EXPECT_EQ(2u, PROFILER_GetTimer("restart")->GetCallCount());

    // A start tick of 0 counts as never started: the call has length 0.
    m_clock.Set(0);
    PROFILER_StartTimer("zero");
    m_clock.Advance(7);
    PROFILER_StopTimer("zero");
    EXPECT_EQ((std::deque<DWORD>{0}), PROFILER_GetTimer("zero")->GetSamples());
    // Only zero-length samples: the recent rate is infinite.
    EXPECT_TRUE(std::isinf(PROFILER_GetTimer("zero")->GetRecentCallsPerSecond()));

    // The tick count wraps: the length is still right.
    m_clock.Set(0xFFFFFFF0u);
    PROFILER_StartTimer("wrap");
    m_clock.Advance(0x20);
    PROFILER_StopTimer("wrap");
    // The stop tick is 0xFFFFFFF0 + 0x20 = 0x10 in 32 bits, and the unsigned difference of the two
    // ticks is 0x20 again.
    EXPECT_EQ((std::deque<DWORD>{0x20}), PROFILER_GetTimer("wrap")->GetSamples());

    // Stopping a name never started does nothing and adds no timer.
    PROFILER_StopTimer("unknown");
    EXPECT_EQ(nullptr, PROFILER_GetTimer("unknown"));
    EXPECT_EQ(nullptr, PROFILER_StartTimer(nullptr));
}

TEST_F(ProfilerTest, IndicesFollowFirstUseAndBadIndicesAreRefused)
{
    CProfiler profiler;
    CProfilerTimer* b = profiler.StartTimer("b");
    CProfilerTimer* a = profiler.StartTimer("a");
    EXPECT_EQ(b, profiler.StartTimer("b"));
    EXPECT_EQ(0, b->GetIndex());
    EXPECT_EQ(1, a->GetIndex());
    EXPECT_EQ(1, profiler.AddTimer("a")); // a known name keeps its index and timer
    EXPECT_EQ(a, profiler.FindTimer("a"));
    EXPECT_EQ(1, profiler.GetLastIndex());

    // Only indices 0 and 1 exist here. CreateTimer refuses an index past the end as well: it
    // replaces a slot but does not add one.
    EXPECT_EQ(nullptr, profiler.StartTimer(2));
    EXPECT_EQ(nullptr, profiler.StartTimer(-1));
    EXPECT_EQ(nullptr, profiler.CreateTimer(5));
    profiler.StopTimer(7); // nothing happens

    // CreateTimer puts a fresh timer in the slot; the name now finds it.
    CProfilerTimer* fresh = profiler.CreateTimer(0);
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(fresh, profiler.FindTimer("b"));
    EXPECT_EQ(0u, fresh->GetCallCount());
}

TEST_F(ProfilerTest, NothingHappensWithoutAProfiler)
{
    PROFILER_Release();
    EXPECT_EQ(nullptr, PROFILER_Get());
    EXPECT_EQ(nullptr, PROFILER_StartTimer("frame", 0));
    PROFILER_StopTimer("frame");
    EXPECT_EQ(nullptr, PROFILER_GetTimer("frame"));
    PROFILER_Dump((m_dir / "timerdata.txt").c_str());
    EXPECT_FALSE(fs::exists(m_dir / "timerdata.txt"));

    // Creating while one exists returns the same profiler: timers held elsewhere stay valid.
    CProfiler* profiler = PROFILER_Create();
    EXPECT_EQ(profiler, PROFILER_Create());
}

TEST_F(ProfilerTest, ReportLayoutByteForByte)
{
    // Indices follow first use (b 0, A 1, a 2), but the report lists names in byte order: A, a, b.
    Call("b", 10);
    Call("A", 20);
    Call("A", 30);
    PROFILER_StartTimer("a", 0); // never stopped
    const fs::path path = m_dir / "timerdata.txt";
    std::ofstream(path) << "an older report that must go\n";
    PROFILER_Dump(path.c_str());

    auto row = [](const char* name, const char* index, const char* total, const char* average,
                  const char* longest, const char* shortest, const char* calls)
    {
        // Mirrors the report's columns: 50 characters left-aligned, 10 right-aligned, then five of
        // 18 right-aligned.
        return PadRight(name, 50) + PadLeft(index, 10) + PadLeft(total, 18) + PadLeft(average, 18) +
               PadLeft(longest, 18) + PadLeft(shortest, 18) + PadLeft(calls, 18) + "\n";
    };
    // The odd 2147483.749000 is 2147483647 times the single-precision value of 0.001, which is
    // slightly above 0.001; an exact division by 1000 would print 2147483.647000. Each sample
    // block closes with two newlines, so a timer without samples shows three after its heading.
    const std::string expected =
        "TIMER DATA DUMP\n-----\nFile: " + path.string() + "\nTime:\n-----\n" + "SUMMARY TABLE:\n-----\n" +
        row("TimerName:", "Timer#:", "ElapsedTime:", "AvgTimePerCall:", "MaxCallLength:", "MinCallLength:",
            "TotalCalls:") +
        row("A", "1", "0.050000", "0.025000", "0.030000", "0.020000", "2") +
        // Never stopped: the shortest call is still its creation value, 2147483647 ms.
        row("a", "2", "0.000000", "0.000000", "0.000000", "2147483.749000", "1") +
        row("b", "0", "0.010000", "0.010000", "0.010000", "0.010000", "1") + "\n-----\n" +
        "TimerName:A|Timer#:    1\nCall#    0:0.020000|Call#    1:0.030000|\n\n" +
        "TimerName:a|Timer#:    2\n\n\n" + "TimerName:b|Timer#:    0\nCall#    0:0.010000|\n\n" + "-----\n";
    EXPECT_EQ(expected, ReadReport(path));
}

TEST_F(ProfilerTest, ReportAverageOfATimerWithoutCallsIsZero)
{
    CProfiler profiler;
    // AddTimer makes the timer without starting it, so the call count is 0 and the average has no
    // divisor.
    profiler.AddTimer("never started");
    const fs::path path = m_dir / "report.txt";
    profiler.Dump(path.c_str());
    const std::string expected = PadRight("never started", 50) + PadLeft("0", 10) + PadLeft("0.000000", 18) +
                                 PadLeft("0.000000", 18) + PadLeft("0.000000", 18) +
                                 PadLeft("2147483.749000", 18) + PadLeft("0", 18) + "\n";
    EXPECT_NE(std::string::npos, ReadReport(path).find(expected));
}

TEST_F(ProfilerTest, ReportBreaksSampleLinesAfterEveryTenthSample)
{
    // One sample short of a break, exactly at a break, and past two breaks.
    for (int count : {9, 10, 21})
    {
        SCOPED_TRACE(count);
        // A new profiler for each count keeps the timer at index 0 and its samples numbered from
        // 0.
        CProfiler profiler;
        for (int i = 0; i < count; ++i)
        {
            profiler.StartTimer("t");
            m_clock.Advance(1);
            profiler.StopTimer("t");
        }
        const fs::path path = m_dir / "samples.txt";
        profiler.Dump(path.c_str());

        std::string samples = "TimerName:t|Timer#:    0\n";
        for (int i = 0; i < count; ++i)
        {
            samples += "Call#" + PadLeft(std::to_string(i), 5) + ":0.001000|";
            // With 10 samples the break comes right before the closing newlines, so the list ends
            // in three.
            if (i == 9 || i == 19)
                samples += "\n";
        }
        samples += "\n\n-----\n";
        const std::string report = ReadReport(path);
        // Stops here if the report is too short, since the subtraction below would wrap and substr
        // would throw.
        ASSERT_GE(report.size(), samples.size());
        EXPECT_EQ(samples, report.substr(report.size() - samples.size()));
    }
}

TEST_F(ProfilerTest, ReportToAnUnopenablePathWritesNothing)
{
    Call("frame", 10);
    // The parent folder is missing, and the dump neither creates it nor fails loudly.
    const fs::path path = m_dir / "no_such_folder" / "timerdata.txt";
    PROFILER_Dump(path.c_str());
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
