/*
 * Measures named stretches of code in milliseconds and writes the figures to a text report. A name
 * maps to an index, and the index selects a timer that collects call count, total, extremes and
 * the latest lengths between its Start and Stop. The free functions forward to one global
 * profiler, which exists from PROFILER_Create to PROFILER_Release; outside that span they do
 * nothing or return null.
 */
#include "base/Profiler.h"

#include "base/wlib_sys.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace
{

CProfiler* g_profiler = nullptr;

// The report turns milliseconds into seconds with a factor held in single precision
// (0.0010000000474974513), the product taken in double precision. Reports made by earlier versions
// print the same digits.
constexpr float kSecondsPerTick = 0.001f;

// For 1500 ticks the product is about 1.50000007, which the report's six decimals print as
// 1.500000.
double TicksToSeconds(DWORD ticks)
{
    return static_cast<double>(ticks) * static_cast<double>(kSecondsPerTick);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// CProfilerTimer

CProfilerTimer::CProfilerTimer(int index) : m_nIndex(index) {}

CProfilerTimer::~CProfilerTimer() = default;

void CProfilerTimer::Start()
{
    m_dwStartTick = GetTickCount();
    // Calls are counted when they start, so a timer still running already includes the current
    // call in its count but not in its total.
    ++m_dwCallCount;
}

void CProfilerTimer::Stop()
{
    // A start tick of 0 stands for "not started" and gives length 0, which still enters the
    // samples and the shortest call. The unsigned subtraction survives a wrap of the tick counter:
    // from 0xFFFFFFF0 to 0x10 is 32 ms.
    DWORD length = m_dwStartTick == 0 ? 0 : GetTickCount() - m_dwStartTick;
    m_dwTotal += length;
    if (length > m_dwLongestCall)
        m_dwLongestCall = length;
    if (length < m_dwShortestCall)
        m_dwShortestCall = length;
    m_Samples.push_back(length);
    // Only the newest m_dwSampleLimit lengths are kept, while total and extremes cover all calls.
    while (m_Samples.size() > m_dwSampleLimit)
        m_Samples.pop_front();
}

double CProfilerTimer::GetCallsPerSecond() const
{
    // -1 marks a rate that cannot be computed because no time was measured. Otherwise 50 calls in
    // 200 ms give 50 * 1000 / 200 = 250 per second.
    if (m_dwTotal == 0)
        return -1.0;
    return static_cast<double>(m_dwCallCount) * 1000.0 / static_cast<double>(m_dwTotal);
}

// Uses the last five samples, or fewer if there are not that many: lengths 2, 4, 4, 5 and 5 sum to
// 20 ms and give 250 calls per second. No samples give 0, and samples that all measured 0 ms give
// infinity.
double CProfilerTimer::GetRecentCallsPerSecond() const
{
    if (m_Samples.empty())
        return 0.0;
    std::size_t count = m_Samples.size() < 5 ? m_Samples.size() : 5;
    // Summed in 64 bits: five lengths near the 32-bit limit must not wrap to a small sum.
    uint64_t sum = 0;
    for (auto it = m_Samples.end() - static_cast<std::ptrdiff_t>(count); it != m_Samples.end(); ++it)
        sum += *it;
    if (sum == 0)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(count) * 1000.0 / static_cast<double>(sum);
}

// ---------------------------------------------------------------------------------------------------
// CProfiler

CProfiler::CProfiler() = default;

CProfiler::~CProfiler() = default;

// Registering a known name returns its existing index and leaves its figures alone, so callers may
// repeat it.
int CProfiler::AddTimer(const char* name)
{
    if (name == nullptr)
        return -1;
    auto found = m_TimerIndices.find(name);
    if (found != m_TimerIndices.end())
        return found->second;

    ++m_nLastIndex;
    m_TimerIndices.emplace(name, m_nLastIndex);
    // The slot must exist before CreateTimer runs, as that refuses an index past the vector.
    // Growing moves only the owning pointers; the timers stay where they are, so pointers handed
    // out earlier remain valid.
    m_Timers.resize(static_cast<std::size_t>(m_nLastIndex) + 1);
    CreateTimer(m_nLastIndex);
    return m_nLastIndex;
}

CProfilerTimer* CProfiler::StartTimer(const char* name)
{
    if (name == nullptr)
        return nullptr;
    auto found = m_TimerIndices.find(name);
    // An unknown name is registered on its first start, so no separate AddTimer call is needed.
    int index = found != m_TimerIndices.end() ? found->second : AddTimer(name);
    return StartTimer(index);
}

CProfilerTimer* CProfiler::StartTimer(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_Timers.size())
        return nullptr;
    CProfilerTimer* timer = m_Timers[static_cast<std::size_t>(index)].get();
    // An empty slot gets its timer on demand, but an index that was never assigned is refused
    // above.
    if (timer == nullptr)
        timer = CreateTimer(index);
    timer->Start();
    return timer;
}

// Unlike StartTimer, stopping never registers a name; an unknown one is ignored.
void CProfiler::StopTimer(const char* name)
{
    if (name == nullptr)
        return;
    auto found = m_TimerIndices.find(name);
    if (found != m_TimerIndices.end())
        StopTimer(found->second);
}

void CProfiler::StopTimer(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_Timers.size())
        return;
    CProfilerTimer* timer = m_Timers[static_cast<std::size_t>(index)].get();
    if (timer != nullptr)
        timer->Stop();
}

CProfilerTimer* CProfiler::FindTimer(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto found = m_TimerIndices.find(name);
    if (found == m_TimerIndices.end())
        return nullptr;
    std::size_t index = static_cast<std::size_t>(found->second);
    return index < m_Timers.size() ? m_Timers[index].get() : nullptr;
}

CProfilerTimer* CProfiler::CreateTimer(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_Timers.size())
        return nullptr;
    auto& slot = m_Timers[static_cast<std::size_t>(index)];
    // Assigning here destroys any timer already in the slot, along with its figures. The callers
    // in this code use it only for new or empty slots.
    slot = std::make_unique<CProfilerTimer>(index);
    return slot.get();
}

// Writes a summary row per timer, then the stored lengths of each. An existing file is
// overwritten; a null path or a file that cannot be opened ends the call silently.
void CProfiler::Dump(const char* path) const
{
    if (path == nullptr)
        return;
    FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        return;

    std::fprintf(file, "TIMER DATA DUMP\n-----\nFile: %s\n", path);
    char dateTime[64];
    WLIB_FormatLocalDateTime(dateTime, sizeof dateTime);
    char timeText[128];
    std::snprintf(timeText, sizeof timeText, "Time: %s \n-----\n", dateTime);
    std::fputs(timeText, file);
    std::fputs("SUMMARY TABLE:\n-----\n", file);
    std::fprintf(file, "%-50s%10s%18s%18s%18s%18s%18s\n", "TimerName:", "Timer#:", "ElapsedTime:",
                 "AvgTimePerCall:", "MaxCallLength:", "MinCallLength:", "TotalCalls:");

    for (const auto& [name, index] : m_TimerIndices)
    {
        const CProfilerTimer* timer = m_Timers[static_cast<std::size_t>(index)].get();
        if (timer == nullptr)
            continue;
        // The average is total / (calls x 1000) seconds, divided in full precision; a timer without
        // calls prints 0. A timer never stopped prints its shortest call as it stands (the creation
        // value 2147483647 ms), converted like every other length, so the report shows that no call
        // was ever measured.
        double average = timer->GetCallCount() == 0
                             ? 0.0
                             : static_cast<double>(timer->GetTotal()) /
                                   (static_cast<double>(timer->GetCallCount()) * 1000.0);
        std::fprintf(file, "%-50s", name.c_str());
        std::fprintf(file, "%10d", index);
        std::fprintf(file, "%18f", TicksToSeconds(timer->GetTotal()));
        std::fprintf(file, "%18f", average);
        std::fprintf(file, "%18f", TicksToSeconds(timer->GetLongestCall()));
        std::fprintf(file, "%18f", TicksToSeconds(timer->GetShortestCall()));
        std::fprintf(file, "%18u", static_cast<unsigned>(timer->GetCallCount()));
        std::fputs("\n", file);
    }

    std::fputs("\n-----\n", file);

    for (const auto& [name, index] : m_TimerIndices)
    {
        const CProfilerTimer* timer = m_Timers[static_cast<std::size_t>(index)].get();
        if (timer == nullptr)
            continue;
        std::fprintf(file, "TimerName:%s|Timer#:%5d\n", name.c_str(), index);
        int number = 0;
        for (DWORD sample : timer->GetSamples())
        {
            std::fprintf(file, "Call#%5d:%f|", number, TicksToSeconds(sample));
            // Numbers start at 0, so the line breaks after calls 9, 19 and so on. They count the
            // stored samples, so number 0 is the oldest one kept, not necessarily the first call
            // made.
            if (number % 10 == 9)
                std::fputs("\n", file);
            ++number;
        }
        std::fputs("\n\n", file);
    }

    std::fputs("-----\n", file);
    std::fflush(file);
    std::fclose(file);
}

// ---------------------------------------------------------------------------------------------------
// The global profiler

CProfiler* PROFILER_Create()
{
    // Repeated calls return the same profiler, and a single PROFILER_Release ends it however often
    // it was created.
    if (g_profiler == nullptr)
        g_profiler = new CProfiler();
    return g_profiler;
}

void PROFILER_Release()
{
    delete g_profiler;
    // Resetting the pointer makes the functions below inactive again and allows a new
    // PROFILER_Create. Timer pointers obtained before the release are dangling from here on.
    g_profiler = nullptr;
}

CProfiler* PROFILER_Get()
{
    return g_profiler;
}

CProfilerTimer* PROFILER_StartTimer(const char* name, int unused)
{
    (void)unused;
    // Without a profiler the result is null, so callers must check it before using the timer.
    return g_profiler != nullptr ? g_profiler->StartTimer(name) : nullptr;
}

void PROFILER_StopTimer(const char* name)
{
    if (g_profiler != nullptr)
        g_profiler->StopTimer(name);
}

CProfilerTimer* PROFILER_GetTimer(const char* name)
{
    return g_profiler != nullptr ? g_profiler->FindTimer(name) : nullptr;
}

void PROFILER_Dump(const char* path)
{
    if (g_profiler != nullptr)
        g_profiler->Dump(path);
}
