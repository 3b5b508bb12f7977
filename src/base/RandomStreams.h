// CRandomStreams: one set of the game's two random streams and the draw counter of stream 0, owned by
// whatever runs a simulation (a campaign runner, the world map, a battle session). base/wlib_math.h's
// CRandomScope makes a set current for the calling thread; WLIB_RandomInt and its kin draw from the
// current set, or from the process's default set when no scope is active.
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
