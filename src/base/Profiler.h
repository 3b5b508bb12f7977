// Named timers that measure how long stretches of work take, in milliseconds of the system tick count
// (GetTickCount). One global profiler lives from PROFILER_Create to PROFILER_Release; the PROFILER_
// functions work on it and do nothing while there is none. There is no lock: the profiler belongs to
// the main thread.
#pragma once

#include "platform/win32.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CProfilerTimer
{
public:
    explicit CProfilerTimer(int index);
    virtual ~CProfilerTimer();

    // Sets the start tick to now and counts a call. Starting a running timer starts it again from now.
    void Start();
    // Records the call length: now minus the start tick (unsigned, so a wrapped tick count still gives
    // the right length), or 0 when the timer was never started. The start tick is kept, so a second
    // stop without a start measures from the same start.
    void Stop();

    // Call count x 1000 / total, or -1 when the total is 0.
    double GetCallsPerSecond() const;
    // Over the n newest samples (n = the sample count, at most 5): n x 1000 / their sum; 0 without
    // samples, positive infinity when the sum is 0.
    double GetRecentCallsPerSecond() const;

    DWORD GetStartTick() const { return m_dwStartTick; }
    DWORD GetLongestCall() const { return m_dwLongestCall; }
    DWORD GetShortestCall() const { return m_dwShortestCall; }
    DWORD GetCallCount() const { return m_dwCallCount; }
    DWORD GetTotal() const { return m_dwTotal; }
    DWORD GetSampleLimit() const { return m_dwSampleLimit; }
    int GetIndex() const { return m_nIndex; }
    const std::deque<DWORD>& GetSamples() const { return m_Samples; } // call lengths, oldest first

    static constexpr DWORD kInitialShortestCall = 2147483647u;
    static constexpr DWORD kDefaultSampleLimit = 2147483647u;

private:
    DWORD m_dwStartTick = 0;
    DWORD m_dwLongestCall = 0;
    DWORD m_dwShortestCall = kInitialShortestCall;
    std::deque<DWORD> m_Samples;
    DWORD m_dwCallCount = 0;
    int m_nIndex;
    DWORD m_dwSampleLimit = kDefaultSampleLimit;
    DWORD m_dwTotal = 0;
};

class CProfiler
{
public:
    CProfiler();
    virtual ~CProfiler();

    CProfiler(const CProfiler&) = delete;
    CProfiler& operator=(const CProfiler&) = delete;

    // Gives `name` the next index and creates its timer. A name already known keeps its index and its
    // timer. Returns the index, or -1 for a null name.
    int AddTimer(const char* name);

    // Starts the named timer, adding it on first use. Returns the timer (null for a null name).
    CProfilerTimer* StartTimer(const char* name);
    // Starts the timer at `index`, creating it when its slot is empty. Null for an index never given out.
    CProfilerTimer* StartTimer(int index);

    // Stops the named timer; nothing for a name never added.
    void StopTimer(const char* name);
    // Stops the timer at `index`; nothing for an empty slot or an index never given out.
    void StopTimer(int index);

    // The timer of `name`, or null.
    CProfilerTimer* FindTimer(const char* name) const;

    // Puts a new timer at `index` (deleting any timer already there) and returns it; null for an index
    // never given out.
    CProfilerTimer* CreateTimer(int index);

    // Writes the report of all timers to `path` (an existing file is emptied). Nothing is written when
    // the file cannot be opened.
    void Dump(const char* path) const;

    int GetLastIndex() const { return m_nLastIndex; }

private:
    // Timer names in ascending byte-wise order (std::string compares its bytes as unsigned char).
    std::map<std::string, int> m_TimerIndices;
    int m_nLastIndex = -1;
    std::vector<std::unique_ptr<CProfilerTimer>> m_Timers; // indexed by timer index
};

// Creates the global profiler (once at start-up) and returns it. While one exists it is returned as
// it is, so timers other code holds stay valid.
CProfiler* PROFILER_Create();
// Deletes the global profiler with its timers.
void PROFILER_Release();
// The global profiler, or null.
CProfiler* PROFILER_Get();

// Starts the named timer, adding it on first use; `unused` has no effect. Null without a profiler.
CProfilerTimer* PROFILER_StartTimer(const char* name, int unused = 0);
// Stops the named timer; nothing for a name never started or without a profiler.
void PROFILER_StopTimer(const char* name);
// The named timer, or null (also without a profiler).
CProfilerTimer* PROFILER_GetTimer(const char* name);
// Writes the report of all timers to `path`; nothing without a profiler.
void PROFILER_Dump(const char* path);
