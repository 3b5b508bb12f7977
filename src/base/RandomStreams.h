// CRandomStreams: one set of the game's two random streams and the draw counter of stream 0, owned by
// whatever runs a simulation (a campaign runner, the world map, a battle session). base/wlib_math.h's
// CRandomScope makes a set current for the calling thread; WLIB_RandomInt and its kin draw from the
// current set, or from the process's default set when no scope is active.
#pragma once

#include "base/RandStream.h"

#include <cstdint>

struct CRandomStreams
{
    CRandStream s0{1u};  // stream 0: counted, drives everything peers must agree on
    CRandStream s1{1u};  // stream 1: local effects, not counted
    uint32_t nCount = 0; // counted draws of stream 0 since its last seeding (wraps)
};
