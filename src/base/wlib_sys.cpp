#include "base/wlib_sys.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace
{

// The open log, or null. Atomic so that two threads that both find the log closed cannot both keep a
// stream of their own, and a close cannot close the same stream twice.
std::atomic<FILE*> g_logFile{nullptr};

// WLIB_CloseLog is registered with atexit once per process: every later open reuses that registration
// (atexit only guarantees room for 32 functions, and closing is harmless when nothing is open).
std::atomic<bool> g_closeRegistered{false};

const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// The threshold: 0 until the first line reads the environment (or a tool sets it).
std::atomic<UINT> g_threshold{0};

// What the open log last wrote, so that a line repeated at once is counted instead of written again:
// a hot loop's warning (the path finder's cost overflow) would otherwise fill the disk. Guarded by
// g_writeLock (recursive: opening on demand logs the opening lines).
std::recursive_mutex g_writeLock;
std::string g_lastLine;
uint64_t g_nRepeats = 0;
std::size_t g_nBytes = 0;
std::size_t g_nSizeLimit = WLIB_LOG_DEFAULT_SIZE_LIMIT;
bool g_bFull = false;

void ResetWriteStateLocked()
{
    g_lastLine.clear();
    g_nRepeats = 0;
    g_nBytes = 0;
    g_bFull = false;
}

// Writes the text, counting it against the size limit; once the limit is reached one line says so and
// the rest is left out until the log is opened again.
void WriteLocked(FILE* file, const char* text)
{
    if (g_bFull)
        return;
    const std::size_t length = std::strlen(text);
    if (g_nBytes + length > g_nSizeLimit)
    {
        g_bFull = true;
        std::fprintf(file, "\n*** The log is full (%zu bytes); later lines are left out ***\n", g_nBytes);
        std::fflush(file);
        return;
    }
    std::fputs(text, file);
    std::fflush(file);
    g_nBytes += length;
}

// The count of a line repeated since it was written, when there is one.
void WriteRepeatsLocked(FILE* file)
{
    if (g_nRepeats == 0)
        return;
    char note[96];
    const bool lineEnded = !g_lastLine.empty() && g_lastLine.back() == '\n';
    std::snprintf(note, sizeof note, "%s(the line above was repeated %llu more times)\n", lineEnded ? "" : "\n",
                  static_cast<unsigned long long>(g_nRepeats));
    g_nRepeats = 0;
    WriteLocked(file, note);
}

// Index into a table of `count` names; out-of-range fields of a hand-made tm wrap instead of reading
// outside the table.
int WrapIndex(int value, int count)
{
    int index = value % count;
    return index < 0 ? index + count : index;
}

// Opens `path` as the log; the previous log, if any, is closed first.
HRESULT OpenLogFile(const char* path)
{
    WLIB_CloseLog();
    if (path == nullptr)
        return E_FAIL;
    FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        return E_FAIL;

    std::lock_guard<std::recursive_mutex> lock(g_writeLock);
    FILE* expected = nullptr;
    if (!g_logFile.compare_exchange_strong(expected, file))
    {
        // Another thread opened the log meanwhile: keep its stream.
        std::fclose(file);
    }
    else
        ResetWriteStateLocked();
    if (!g_closeRegistered.exchange(true))
        std::atexit(WLIB_CloseLog);
    return S_OK;
}

} // namespace

HRESULT WLIB_OpenLog(const char* path)
{
    HRESULT hr = OpenLogFile(path);
    if (FAILED(hr))
        return hr;
    WLIB_Log(100, "*** Log File Opened ***\n");
    WLIB_LogTime(100);
    return S_OK;
}

UINT WLIB_LogThresholdFromText(const char* text)
{
    if (text == nullptr || *text == '\0')
        return WLIB_LOG_DEFAULT_THRESHOLD;
    if (std::strcmp(text, "verbose") == 0)
        return WLIB_LOG_TRACE;
    if (std::strcmp(text, "warnings") == 0)
        return WLIB_LOG_WARNING;
    if (std::strcmp(text, "failures") == 0)
        return WLIB_LOG_FAILURE;
    if (std::strcmp(text, "quiet") == 0)
        return 200;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 100000)
        return WLIB_LOG_DEFAULT_THRESHOLD;
    return static_cast<UINT>(value);
}

UINT WLIB_GetLogThreshold()
{
    UINT threshold = g_threshold.load();
    if (threshold == 0)
    {
        threshold = WLIB_LogThresholdFromText(std::getenv("VELLGARD_LOG_LEVEL"));
        UINT unset = 0;
        if (!g_threshold.compare_exchange_strong(unset, threshold))
            threshold = unset; // set meanwhile
    }
    return threshold;
}

void WLIB_SetLogSizeLimit(std::size_t bytes)
{
    std::lock_guard<std::recursive_mutex> lock(g_writeLock);
    g_nSizeLimit = bytes;
}

void WLIB_SetLogThreshold(UINT threshold)
{
    g_threshold.store(threshold);
}

HRESULT WLIB_Log(UINT level, const char* format, ...)
{
    if (level < WLIB_GetLogThreshold())
        return S_OK;
    if (format == nullptr)
        return E_FAIL;
    if (g_logFile.load() == nullptr && FAILED(WLIB_OpenLog("result.txt")))
        return E_FAIL;

    // Each call formats into a buffer of its own. A line longer than the buffer is cut to
    // WLIB_LOG_LINE_SIZE - 1 characters; when the format ends with a line break, the cut line keeps one
    // as its last character so that the next line still starts on a line of its own.
    char line[WLIB_LOG_LINE_SIZE];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length < 0)
        return E_FAIL;
    if (static_cast<std::size_t>(length) >= sizeof line)
    {
        std::size_t formatLength = std::strlen(format);
        if (formatLength > 0 && format[formatLength - 1] == '\n')
            line[sizeof line - 2] = '\n';
    }

    std::lock_guard<std::recursive_mutex> lock(g_writeLock);
    FILE* file = g_logFile.load();
    if (file == nullptr)
        return E_FAIL;
    if (g_lastLine == line)
    {
        ++g_nRepeats;
        return S_OK;
    }
    WriteRepeatsLocked(file);
    WriteLocked(file, line);
    g_lastLine = line;
    return S_OK;
}

void WLIB_LogTime(UINT level)
{
    char text[128];
    char dateTime[64];
    WLIB_FormatLocalDateTime(dateTime, sizeof dateTime);
    std::snprintf(text, sizeof text, "Time: %s \n", dateTime);
    WLIB_Log(level, "%s", text);
}

void WLIB_CloseLog()
{
    if (g_logFile.load() == nullptr)
        return;
    char text[128];
    char dateTime[64];
    WLIB_FormatLocalDateTime(dateTime, sizeof dateTime);
    std::snprintf(text, sizeof text, "\n\n****************** Log file closed %s\n\n", dateTime);
    WLIB_Log(100, "%s", text);

    std::lock_guard<std::recursive_mutex> lock(g_writeLock);
    FILE* file = g_logFile.exchange(nullptr);
    if (file != nullptr)
    {
        WriteRepeatsLocked(file);
        std::fclose(file);
    }
    ResetWriteStateLocked();
}

bool WLIB_IsLogOpen()
{
    return g_logFile.load() != nullptr;
}

std::size_t WLIB_FormatDateTime(char* out, std::size_t size, const std::tm& time)
{
    if (out == nullptr || size == 0)
        return 0;
    int written = std::snprintf(out, size, "%s, %s %02d, %04d %02d:%02d:%02d %s",
                                kDayNames[WrapIndex(time.tm_wday, 7)], kMonthNames[WrapIndex(time.tm_mon, 12)],
                                time.tm_mday, time.tm_year + 1900, time.tm_hour, time.tm_min, time.tm_sec,
                                time.tm_hour < 12 ? "AM" : "PM");
    if (written < 0)
    {
        out[0] = '\0';
        return 0;
    }
    return static_cast<std::size_t>(written) < size ? static_cast<std::size_t>(written) : size - 1;
}

std::size_t WLIB_FormatLocalDateTime(char* out, std::size_t size)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        local = std::tm{};
    return WLIB_FormatDateTime(out, size, local);
}

void WLIB_Assert(bool condition, const char* file, int line)
{
    // Deliberately empty: see the header.
    (void)condition;
    (void)file;
    (void)line;
}

void WLIB_HardAssertFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition ? condition : "?",
                 file ? file : "?", line);
    std::fflush(stderr);
    std::abort();
}
