// The one road of a player's command into the battle. Every order the 3-D battle's input gives (division,
// army, allied-army and formation orders) becomes an order entry here and goes where the battle's kind
// says:
//   - a single-player battle, or a network battle whose remote peers have all left: start frame = the
//     battle frame counter N + 2 (BATTLE_PLAYER_ORDER_LEAD); the entry goes to the local order source
//     (or, in a network battle, the lockstep's local hold), which queues it into the session's pending
//     orders before frame N + 1, where the order journal and so the replay recorder see it;
//   - a network battle with a remote peer: start frame N + 2 + 5 (the lockstep's lead); the entry goes
//     into the lockstep's pending record, which the next turn's record carries to the host; the merged
//     record brings it back to every peer with the frame of its turn.
// A replay's playback takes its orders from the replay alone: a command there is refused.
//
// The entry is made on the issuing side only, from the command's values as they are: no receiver
// recomputes it, so what a peer or a replay runs is exactly what was given.
#pragma once

#include "battlemode/BattleOrderInput.h"

#include <cstdint>

class CBattleSession;
class CLocalOrderSource;
class CLockstep;
class COrderInformation;

// Where a battle's player orders go; pointers not owned.
struct SPlayerOrderRoute
{
    const CBattleSession* pSession = nullptr; // its battle frame counter
    CLocalOrderSource* pLocal = nullptr;      // a battle without a lockstep
    CLockstep* pLockstep = nullptr;           // a network battle (null otherwise)
    bool bPlayback = false;
};

enum EPlayerOrderRoad : int32_t
{
    PLAYER_ORDER_REFUSED = 0, // a playback, or nowhere to go (logged)
    PLAYER_ORDER_SESSION = 1, // queued into the session's pending orders before the next frame
    PLAYER_ORDER_LOCKSTEP = 2, // into the lockstep's pending record for the next turn
};

// The start frame of a command given at battle frame nFrame: nFrame + 2, plus the lockstep's lead of 5
// with a remote peer.
int32_t BATTLE_PlayerOrderStartFrame(int32_t nFrame, bool bRemotePeer);

// The entry of one command order for army nArmy (nDivision -1 in the order: an army order), the army-order
// flag (the player flag) as given, routed as above. ppMade (optional) receives the entry made (owned by
// where it went; valid until the next frame), null when refused.
EPlayerOrderRoad BATTLE_RoutePlayerOrder(const SPlayerOrderRoute& route, int32_t nArmy, const SCommandOrder& order,
                                         bool bPlayerFlag, const COrderInformation** ppMade = nullptr);
