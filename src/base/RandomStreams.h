// CRandomStreams: one set of the game's two random streams and the draw counter of stream 0, owned by
// whatever runs a simulation (a campaign runner, the world map, a battle session). base/wlib_math.h's
// CRandomScope makes a set current for the calling thread; WLIB_RandomInt and its kin draw from the
// current set, or from the process's default set when no scope is active.
//
// A simulation's set is live while its holder registers it (CLiveRandomSet). While any set is live, a
// counted draw of stream 0 from the process's default set (a draw made outside every CRandomScope) is a
// fault: simulation code drew from no one's stream. See CLiveRandomSet below.
//
// A set may carry a draw trace: when one is attached, every counted draw of stream 0 is reported to it
// (call site, range, value). Two runs' traces then show where they first part. Without a trace a draw
// costs one pointer test more.
#pragma once

#include "base/RandStream.h"

#include <cstdint>

// One counted draw of stream 0 as the trace sees it.
struct CRandomDraw
{
    const char* pszFile = nullptr; // the caller's source file (as the caller passed it)
    int32_t nLine = 0;             // and line
    bool bGaussian = false;        // false: WLIB_RandomInt; true: WLIB_RandomGaussian
    double dLo = 0.0;              // WLIB_RandomInt: lo and hi; WLIB_RandomGaussian: mean and sigma
    double dHi = 0.0;
    double dValue = 0.0; // the value returned
    uint32_t nCount = 0; // the set's counter after the draw
};

// Receives the counted draws of the set it is attached to (CRandomStreams::pTrace).
class CRandomDrawTrace
{
public:
    virtual ~CRandomDrawTrace() = default;
    virtual void OnDraw(const CRandomDraw& draw) = 0;
};

struct CRandomStreams
{
    CRandStream s0{1u};  // stream 0: counted, drives everything peers must agree on
    CRandStream s1{1u};  // stream 1: local effects, not counted
    uint32_t nCount = 0; // counted draws of stream 0 since its last seeding (wraps)
    // Not owned; null (the default): no trace. Not part of the streams' state: whoever copies a set
    // into another decides whether the trace goes along.
    CRandomDrawTrace* pTrace = nullptr;
};

// Registers a simulation's random set as live while the holder says so: a battle session for its whole
// life, a campaign runner and the world map while they hold a campaign. It only counts (process-wide):
// which set is live does not matter to the trap, only that one is.
//
// While the count is not 0, a counted draw of stream 0 from the process's default set still draws
// from it, and tells the stray-draw handler the caller's file and line. The default handler writes one
// line at level 100 to the log, once per process (the game goes on); the test executables install a
// handler that fails the running test. Draws inside a scope never look at the count: the check lies on
// the default set's path alone.
class CLiveRandomSet
{
public:
    explicit CLiveRandomSet(bool bLive = true);
    ~CLiveRandomSet();
    CLiveRandomSet(const CLiveRandomSet&) = delete;
    CLiveRandomSet& operator=(const CLiveRandomSet&) = delete;

    void SetLive(bool bLive);
    bool IsLive() const { return m_bLive; }

private:
    bool m_bLive = false;
};

// How many sets are live now, on every thread.
int WLIB_CountLiveRandomSets();

// Told of a counted draw from the default set while a set is live: the caller's file (may be null) and
// line.
using RandomStrayDrawHandler = void (*)(const char* pszFile, int nLine);
// Installs the handler (null: the default, which logs once per process; installing it again lets it
// log once more). Returns the handler installed before (null: the default).
RandomStrayDrawHandler WLIB_SetStrayDrawHandler(RandomStrayDrawHandler handler);
