// CBattleContext: the battle-wide values that the battle world reads but does not own. The battle
// session owns one and advances its frame counter; the battlefield holds a pointer to it (a field
// made on its own, as in the tests, uses a context of its own starting at frame 0, local slot 1).
#pragma once

#include <cstdint>

struct CBattleContext
{
    // The battle frame counter: advanced by one at the start of each simulated frame, read for every
    // time slice and frame threshold of the battle.
    int32_t nBattleFrame = 0;
    // The network slot index of this machine's player; 1 until a lobby sets it.
    int32_t nLocalPlayerSlot = 1;
    // The requests the battlefield's path finder has answered in this battle (figures plan with a
    // generous budget for the first 250, then with 1000 minus this count).
    int32_t nPathRequests = 0;
    // Whether a human army may beat its morale drum after its flags are lost. One switch for the
    // whole battle, set alike on every peer (never from which player is local), off by default.
    bool bDrumAfterFlagsLost = false;
};
