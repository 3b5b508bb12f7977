// The network side of the 3-D battle mode (battlemode/DDModeBattle3D.h) beside its frame driver: the
// network battle's lockstep (netplay/Lockstep.h) is the driver's order source, which does the start
// handshake, the checks of every pass, the pacing and the end handshake; what is left here is what the
// player sees of the network. Each pass the mode takes the notices (a peer left, the host changed, a
// desync) as the game's texts and follows the other player's options flag (type 11); the local options
// dialog opening and closing is sent by SetOptionsOpen. The chat lines the lockstep receives are the chat
// entry's to show (battlemode/BattleInput.h, battlemode/BattleChat.h).
//
// The local player's slot comes from the session record (the lockstep's local player) and is the
// session's before the set-up (the mode sets it when it makes the lockstep; the pass sets it again for a
// lockstep given from outside); the seed is the description's, which the host chose.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBattleSession;
class CLockstep;
class CMultiSession;
class IPeerPort;

// The lockstep of a network battle the lobby handed over, made from the session's players: each human
// entry of the session record with a slot is a player (its session id, its slot, its army index as the
// battle army it commands, and as its allied computer army the army of a computer entry of its side,
// -1 without one); the local player is the entry of the port's local player id, the host the entry
// whose player the session reports as host (the local entry when this machine hosts and the session
// names nobody). The entries are read under the record's lock. Null, with the reason, when they make no
// battle of two players: no entry for the local player, an entry's slot outside 0..1 or its army
// outside the battle's armies 0..3, two entries of one slot or one player, no host, or a local slot in
// the record (the lobby's hand-over) that is not the local entry's. The caller gives the session the
// lockstep's local slot before the battle's set-up, which reads it (the local army).
std::unique_ptr<CLockstep> BATTLE_MakeNetLockstep(CBattleSession& session, CMultiSession& multi, IPeerPort& port,
                                                  std::string& strError);

class CBattleNetPass
{
public:
    // The lockstep of the session's battle (not owned); the session takes the lockstep's local slot.
    CBattleNetPass(CLockstep& lockstep, CBattleSession& session);

    CLockstep& GetLockstep() const { return m_Lockstep; }
    // The local options dialog opened (true) or closed; whether the other player's is open.
    void SetOptionsOpen(bool bOpen);
    bool IsPeerInOptions() const;
    // The notices for the player (a peer lost before the end, named, the frame in the log; the host
    // changed; a desync) as the game's texts, taken off. A normal end, where the peers leave once the
    // battle is over, gives none.
    std::vector<std::u16string> TakeNoticeTexts();

private:
    CLockstep& m_Lockstep;
};
