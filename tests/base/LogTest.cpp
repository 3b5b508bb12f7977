#include "base/wlib_sys.h"

#include "support/LogTimeLine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test runs in a fresh folder of its own, with no log open, and leaves the log closed and the
// original folder current. The file tests use a threshold of 101, above the log's own lines (level
// 100), so that the file holds exactly the lines they write.
class LogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WLIB_CloseLog();
        WLIB_SetLogThreshold(101);
        m_folder.Enter();
    }

    void TearDown() override
    {
        WLIB_CloseLog();
        WLIB_SetLogThreshold(0);
        m_folder.Leave();
    }

    rt::TempFolder m_folder;
    const fs::path m_dir = m_folder.Path();
};

TEST_F(LogTest, LevelsBelowThresholdWriteNothingAndSucceedEvenWithNoLogOpen)
{
    const char* noFormat = nullptr;
    for (UINT level : {0u, 25u, 75u, 100u})
    {
        SCOPED_TRACE(level);
        EXPECT_EQ(S_OK, WLIB_Log(level, "Entering %s\n", "CSomething::Init"));
        EXPECT_EQ(S_OK, WLIB_Log(level, noFormat)); // the level is checked before the format
        WLIB_LogTime(level);
    }
    EXPECT_FALSE(WLIB_IsLogOpen());
    EXPECT_FALSE(fs::exists("result.txt"));
}

TEST_F(LogTest, LineAtThresholdOrAboveOpensResultTxtAndIsWrittenAsFormatted)
{
    EXPECT_EQ(S_OK, WLIB_Log(200, "Invalid command line: %s %d\n", "-x", 7));
    EXPECT_TRUE(WLIB_IsLogOpen());
    EXPECT_EQ(S_OK, WLIB_Log(100, "not written\n"));
    EXPECT_EQ(S_OK, WLIB_Log(101, "no line end"));
    EXPECT_EQ(S_OK, WLIB_Log(0xFFFFFFFFu, "|%05d\n", 42));
    // Each line is flushed at once: the file holds it before the log is closed.
    EXPECT_EQ("Invalid command line: -x 7\nno line end|00042\n", ReadFile("result.txt"));
    // The opening and closing lines are level 100: they never reach the file.
    WLIB_CloseLog();
    EXPECT_EQ("Invalid command line: -x 7\nno line end|00042\n", ReadFile("result.txt"));
}

// By default warnings and failures reach the file, traces do not; VELLGARD_LOG_LEVEL's text chooses
// another threshold.
TEST_F(LogTest, TheDefaultThresholdKeepsWarningsAndFailuresAndTheEnvironmentChangesIt)
{
    WLIB_SetLogThreshold(WLIB_LOG_DEFAULT_THRESHOLD);
    WLIB_Log(WLIB_LOG_TRACE, "trace\n");
    WLIB_Log(WLIB_LOG_WARNING, "warning\n");
    WLIB_Log(WLIB_LOG_FAILURE, "failure\n");
    WLIB_CloseLog();
    const std::string text = ReadFile("result.txt");
    EXPECT_EQ(text.find("trace"), std::string::npos) << text;
    EXPECT_NE(text.find("warning\nfailure\n"), std::string::npos) << text;
    EXPECT_NE(text.find("*** Log File Opened ***"), std::string::npos) << text;

    struct Case
    {
        const char* text;
        UINT threshold;
    };
    const Case cases[] = {
        {nullptr, 75}, {"", 75},         {"verbose", 25}, {"warnings", 75}, {"failures", 100},
        {"quiet", 200}, {"25", 25},      {"1", 1},        {"0", 75},        {"-3", 75},
        {"12x", 75},    {"loud", 75},    {"999999", 75},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(WLIB_LogThresholdFromText(c.text), c.threshold);
    }
    ASSERT_EQ(setenv("VELLGARD_LOG_LEVEL", "verbose", 1), 0);
    WLIB_SetLogThreshold(0); // read the environment again
    EXPECT_EQ(WLIB_GetLogThreshold(), WLIB_LOG_TRACE);
    unsetenv("VELLGARD_LOG_LEVEL");
    WLIB_SetLogThreshold(0);
    EXPECT_EQ(WLIB_GetLogThreshold(), WLIB_LOG_DEFAULT_THRESHOLD);
}

// A hot loop's warning does not fill the disk: a line repeated at once is counted, and the log stops at
// its size limit with one line that says so.
TEST_F(LogTest, RepeatedLinesAreCountedAndAFullLogSaysSo)
{
    ASSERT_EQ(S_OK, WLIB_OpenLog("repeat.log"));
    for (int i = 0; i < 100000; ++i)
        WLIB_Log(200, "Warning::Overflow\n");
    WLIB_Log(200, "value %d\n", 3);
    WLIB_Log(200, "value %d\n", 3);
    WLIB_Log(200, "value %d\n", 4);
    WLIB_Log(200, "no line end");
    WLIB_Log(200, "no line end");
    WLIB_CloseLog();
    EXPECT_EQ(ReadFile("repeat.log"), "Warning::Overflow\n(the line above was repeated 99999 more times)\n"
                                      "value 3\n(the line above was repeated 1 more times)\nvalue 4\n"
                                      "no line end\n(the line above was repeated 1 more times)\n");

    WLIB_SetLogSizeLimit(40);
    ASSERT_EQ(S_OK, WLIB_OpenLog("full.log"));
    for (int i = 0; i < 10; ++i)
        WLIB_Log(200, "line %d\n", i); // 7 bytes each: five fit
    WLIB_CloseLog();
    WLIB_SetLogSizeLimit(WLIB_LOG_DEFAULT_SIZE_LIMIT);
    EXPECT_EQ(ReadFile("full.log"),
              "line 0\nline 1\nline 2\nline 3\nline 4\n\n*** The log is full (35 bytes); later lines are left out ***\n");
}

TEST_F(LogTest, OpenLogEmptiesTheFileAndReopeningMovesTheLog)
{
    std::ofstream("first.log") << "old text\n";
    ASSERT_EQ(S_OK, WLIB_OpenLog("first.log"));
    EXPECT_EQ("", ReadFile("first.log"));
    WLIB_Log(200, "one\n");

    // Opening again closes the first log and empties the new one.
    ASSERT_EQ(S_OK, WLIB_OpenLog("second.log"));
    WLIB_Log(200, "two\n");
    EXPECT_EQ("one\n", ReadFile("first.log"));
    EXPECT_EQ("two\n", ReadFile("second.log"));

    // Re-opening many times keeps working (the exit-time close is registered once only).
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(S_OK, WLIB_OpenLog("second.log"));
    WLIB_Log(200, "three\n");
    EXPECT_EQ("three\n", ReadFile("second.log"));
    EXPECT_FALSE(fs::exists("result.txt"));
}

TEST_F(LogTest, CloseIsRepeatableAndTheNextLineReopensResultTxt)
{
    WLIB_Log(200, "before\n");
    WLIB_CloseLog();
    WLIB_CloseLog();
    EXPECT_FALSE(WLIB_IsLogOpen());
    EXPECT_EQ("before\n", ReadFile("result.txt"));

    // Opening on demand empties the file as every open does.
    EXPECT_EQ(S_OK, WLIB_Log(200, "after\n"));
    EXPECT_EQ("after\n", ReadFile("result.txt"));
}

TEST_F(LogTest, OpenFailureReturnsFailAndALaterLineTriesAgain)
{
    EXPECT_EQ(E_FAIL, WLIB_OpenLog("no_such_folder/x.log"));
    EXPECT_EQ(E_FAIL, WLIB_OpenLog(nullptr));
    EXPECT_FALSE(WLIB_IsLogOpen());

    fs::create_directory("result.txt"); // a folder where the file should go: the open fails
    EXPECT_EQ(E_FAIL, WLIB_Log(200, "lost\n"));
    EXPECT_FALSE(WLIB_IsLogOpen());

    fs::remove("result.txt");
    EXPECT_EQ(S_OK, WLIB_Log(200, "kept\n"));
    EXPECT_EQ("kept\n", ReadFile("result.txt"));
}

TEST_F(LogTest, MissingFormatFailsAtThresholdOrAbove)
{
    const char* noFormat = nullptr;
    EXPECT_EQ(E_FAIL, WLIB_Log(200, noFormat));
}

TEST_F(LogTest, OverlongLineIsCutTo511Characters)
{
    const std::string x510(510, 'x');
    const std::string x600(600, 'x');
    struct Case
    {
        const char* format;
        std::string argument;
        std::string expected;
    };
    const Case cases[] = {
        {"%s\n", x510, x510 + "\n"},             // exactly 511 characters: written whole
        {"%s\n", x600, x510 + "\n"},             // cut, and the line break is kept as the last character
        {"%s", x600, std::string(511, 'x')},     // no line break asked for: plain cut
        {"%s|end\n", x510, x510 + "\n"},         // the cut falls inside the fixed text
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.argument.size());
        ASSERT_EQ(S_OK, WLIB_OpenLog("long.log"));
        EXPECT_EQ(S_OK, WLIB_Log(200, c.format, c.argument.c_str()));
        EXPECT_EQ(S_OK, WLIB_Log(200, "next\n"));
        WLIB_CloseLog();
        EXPECT_EQ(c.expected + "next\n", ReadFile("long.log"));
    }
}

TEST_F(LogTest, LogTimeWritesTheLocalTimeLine)
{
    ASSERT_EQ(S_OK, WLIB_OpenLog("time.log"));
    WLIB_LogTime(100);
    WLIB_LogTime(200);
    WLIB_CloseLog();
    const std::string text = ReadFile("time.log");
    EXPECT_TRUE(logtest::IsTimeLine(text)) << text;
}

TEST(LogDateTimeTest, FormatsLongDateAndTimeInEnglish)
{
    struct Case
    {
        int year, month, day, weekday, hour, minute, second;
        const char* expected;
    };
    const Case cases[] = {
        {2026, 11, 14, 1, 5, 10, 39, "Monday, December 14, 2026 05:10:39 AM"},
        {2026, 2, 4, 3, 17, 0, 0, "Wednesday, March 04, 2026 17:00:00 PM"},
        {2000, 0, 1, 6, 0, 0, 0, "Saturday, January 01, 2000 00:00:00 AM"},
        {1999, 8, 30, 4, 11, 59, 59, "Thursday, September 30, 1999 11:59:59 AM"},
        {1999, 8, 30, 4, 12, 0, 5, "Thursday, September 30, 1999 12:00:05 PM"},
        {2031, 13, 5, 8, 23, 1, 2, "Monday, February 05, 2031 23:01:02 PM"}, // out-of-range fields wrap
    };
    for (const Case& c : cases)
    {
        std::tm time{};
        time.tm_year = c.year - 1900;
        time.tm_mon = c.month;
        time.tm_mday = c.day;
        time.tm_wday = c.weekday;
        time.tm_hour = c.hour;
        time.tm_min = c.minute;
        time.tm_sec = c.second;
        char text[64];
        std::size_t length = WLIB_FormatDateTime(text, sizeof text, time);
        EXPECT_EQ(std::string(c.expected), text);
        EXPECT_EQ(std::strlen(c.expected), length);
    }
}

TEST(LogDateTimeTest, ShortBufferIsCutAndTerminated)
{
    std::tm time{};
    time.tm_wday = 1;
    char text[10];
    EXPECT_EQ(9u, WLIB_FormatDateTime(text, sizeof text, time));
    EXPECT_STREQ("Monday, J", text);
    EXPECT_EQ(0u, WLIB_FormatDateTime(text, 0, time));
}

// A rare line from another thread must not tear a line of the main thread.
TEST_F(LogTest, LinesFromTwoThreadsStayWhole)
{
    ASSERT_EQ(S_OK, WLIB_OpenLog("threads.log"));
    auto writer = [](char letter)
    {
        const std::string body(100, letter);
        for (int i = 0; i < 200; ++i)
            WLIB_Log(200, "%s %03d\n", body.c_str(), i);
    };
    std::thread other(writer, 'n');
    writer('m');
    other.join();
    WLIB_CloseLog();

    std::istringstream text(ReadFile("threads.log"));
    // Each line whole: 100 times one letter, a blank, three digits.
    const auto whole = [](const std::string& line) {
        return line.size() == 104 && (line[0] == 'm' || line[0] == 'n') &&
               line.find_first_not_of(line[0]) == 100 && line[100] == ' ' &&
               line.find_first_not_of("0123456789", 101) == std::string::npos;
    };
    int lines = 0;
    for (std::string line; std::getline(text, line); ++lines)
        ASSERT_TRUE(whole(line)) << line;
    EXPECT_EQ(400, lines);
}

TEST(WlibAssertTest, SoftAssertionDoesNothingAtRunTime)
{
    int reached = 0;
    WLIB_ASSERT(1 + 1 == 3);
    WLIB_HARD_ASSERT(1 + 1 == 2);
    reached = 1;
    EXPECT_EQ(1, reached);
}

TEST(WlibAssertDeathTest, HardAssertionReportsAndAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(WLIB_HARD_ASSERT(1 + 1 == 3),
                 "Assertion failed: 1 \\+ 1 == 3, file .*LogTest\\.cpp, line [0-9]+");
}

} // namespace
