// What the plan wrappers of every formation ask alike: the band situation, the gap between the front
// lines, the readiness test's limit of calls and the ready advance.
#pragma once

#include "army/Army.h"

#include <cstdlib>

namespace plans
{
// The readiness test's limit of calls before it answers yes anyway.
constexpr int READY_CALLS = 100;

// A band situation: one of the codes 4, 64, 128, 256 and 512 (the mask also covers 2, 8, 16 and 32).
inline bool IsBandSituation(const CArmy& army)
{
    return (army.GetSituationCode() & 0x3fe) != 0;
}

// |own front - enemy front|.
inline int FrontGap(const CArmy& army)
{
    return std::abs(army.GetOwnFrontLine() - army.GetEnemyFrontLine());
}

// The formation moves nDistance along the facing, every slot division but 0, 7 and 11 to its slot.
inline void AdvanceFormation(CArmy& army, int nDistance)
{
    army.Advance(true, true, nDistance, CPt2i(0, 0));
}

// Asks the readiness test (it changes the army's counters) and advances when it answers yes.
inline void AdvanceWhenReady(CArmy& army, int nDistance)
{
    if (army.AreDivisionsReady(READY_CALLS))
        AdvanceFormation(army, nDistance);
}
} // namespace plans
