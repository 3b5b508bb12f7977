// System services of the engine base library: the log file "result.txt" and the assertion helpers.
//
// The log is one text file to which code writes printf-style lines with a numeric level. Only lines
// whose level reaches the threshold are written; the file is opened on demand by the first written
// line when nobody opened it before.
//
// The levels: 25 traces (entering a function), 75 warnings (a damaged or skipped record, a file that
// could not be written), 100 failures and the log's own lines, 200 and above what must always be
// written (the command-line usage). By default warnings and failures are written (threshold 75); the
// environment variable VELLGARD_LOG_LEVEL, read once at the first line, sets another threshold
// ("25" or "verbose" for the traces too, "200" or "quiet" for the command-line usage alone). There is no lock: the log is meant for the main thread
// (each line is formatted in a buffer of its own, so a rare line from another thread does not tear
// another line's text).
#pragma once

#include "platform/win32.h"

#include <cstddef>
#include <ctime>

// The levels the code logs at.
constexpr UINT WLIB_LOG_TRACE = 25;
constexpr UINT WLIB_LOG_WARNING = 75;
constexpr UINT WLIB_LOG_FAILURE = 100;
// Lines below the threshold never reach the file. The default lets warnings and failures through.
constexpr UINT WLIB_LOG_DEFAULT_THRESHOLD = WLIB_LOG_WARNING;
// The threshold in force: VELLGARD_LOG_LEVEL's (read once) or the default, unless set below.
UINT WLIB_GetLogThreshold();
// Sets the threshold (tools and tests); it then no longer follows the environment. 0 makes the next
// line read the environment again.
void WLIB_SetLogThreshold(UINT threshold);
// The threshold a VELLGARD_LOG_LEVEL text names: a number, "verbose" (25), "warnings" (75),
// "failures" (100) or "quiet" (200). The default for null, empty or anything else.
UINT WLIB_LogThresholdFromText(const char* text);

// A line whose text is the line just written is not written again: it is counted, and the count is
// written ("(the line above was repeated N more times)") before the next other line or when the log
// closes. A log that reaches its size limit says so in one line and leaves out the rest until it is
// opened again.
constexpr std::size_t WLIB_LOG_DEFAULT_SIZE_LIMIT = std::size_t{16} << 20;
void WLIB_SetLogSizeLimit(std::size_t bytes); // tests

// Size of the buffer one line is formatted into: a line keeps at most WLIB_LOG_LINE_SIZE - 1 characters.
constexpr std::size_t WLIB_LOG_LINE_SIZE = 512;

// Closes an open log first, opens `path` for writing (an existing file is emptied), makes sure the log
// is closed at program exit, then logs "*** Log File Opened ***\n" and the time at level 100.
// Returns S_OK, or E_FAIL when the file cannot be opened (the log then stays closed).
HRESULT WLIB_OpenLog(const char* path);

// Writes one formatted line, unchanged (no time stamp, level or line end is added), and flushes it.
// Returns S_OK at once when `level` is below the threshold, even with no log open. Returns E_FAIL when
// `format` is null or when no log is open and "result.txt" cannot be opened (the next line that passes
// the threshold tries again).
HRESULT WLIB_Log(UINT level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Logs "Time: <local date and time> \n" at `level`.
void WLIB_LogTime(UINT level);

// When a log is open: logs its closing line at level 100, closes the file and forgets it. Does nothing
// when no log is open, so it may be called any number of times (tests call it to start afresh).
void WLIB_CloseLog();

// Whether a log file is open now.
bool WLIB_IsLogOpen();

// Writes the long date and time of `time` followed by AM or PM, always in English and independent of
// the C locale, e.g. "Monday, December 14, 2026 05:10:39 AM" (day of month and hour with two digits,
// 24-hour clock). This is the text the log, the profiler report and other diagnostics print as the
// time. Returns the number of characters written without the terminating NUL; the text is cut to fit
// `size` (and always terminated when `size` is not 0).
std::size_t WLIB_FormatDateTime(char* out, std::size_t size, const std::tm& time);

// The same for the local time now.
std::size_t WLIB_FormatLocalDateTime(char* out, std::size_t size);

// ---------------------------------------------------------------------------------------------------
// Assertions.
//
// WLIB_ASSERT marks a condition the code expects to hold. It does nothing at run time: the engine
// keeps running on unexpected data and handles it where it is met. The condition is still compiled
// (and evaluated) so that it stays valid code.
void WLIB_Assert(bool condition, const char* file, int line);
#define WLIB_ASSERT(cond) WLIB_Assert(static_cast<bool>(cond), __FILE__, __LINE__)

// WLIB_HARD_ASSERT is for the few checks that must stop the program: when the condition is false it
// prints "Assertion failed: <cond>, file <file>, line <line>" to standard error and aborts.
[[noreturn]] void WLIB_HardAssertFailed(const char* condition, const char* file, int line);
#define WLIB_HARD_ASSERT(cond)                                                                            \
    do                                                                                                    \
    {                                                                                                     \
        if (!(cond))                                                                                      \
            WLIB_HardAssertFailed(#cond, __FILE__, __LINE__);                                             \
    } while (false)
