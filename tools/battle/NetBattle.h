// The battle runner as one peer of a network battle (`vellgard-battle --net host|join`): see NetBattle.cpp.
#pragma once

#include "battle/Order.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class CBattleRunner;

struct SNetBattleCommand
{
    bool bHost = true;
    std::string strAddress;        // join: the host's IPv4 address
    uint16_t nPort = 0;            // host: 0 picks one (printed as "port N"); join: the host's
    int32_t nFrames = 0;           // the frame cap
    std::FILE* pHashLog = nullptr; // the turn boundaries' hashes
    uint32_t nConnectWaitMs = 20000;
    int32_t nPlantDrawAfterFrame = -1; // tests only (VELLGARD_NET_PLANT_DESYNC)
    int32_t nDefeatArmy = -1;          // tests only (VELLGARD_NET_DEFEAT_ARMY=A:F)
    int32_t nDefeatAfterFrame = -1;
    bool bStats = false;               // --net-stats: the run's measures printed at the end
};

class CNetBattlePeer;
struct SNetBattlePeerDelete
{
    void operator()(CNetBattlePeer* pPeer) const;
};
using NetBattlePeerPtr = std::unique_ptr<CNetBattlePeer, SNetBattlePeerDelete>;

// Opens this peer's session before the battle is built: the host hosts and prints its port ("port N"),
// so that the joiner may start while the host builds its battle (what the joiner sends meanwhile waits
// for the lockstep); the joiner joins once his battle is built. Null, with the reason, when the host
// cannot host.
NetBattlePeerPtr BATTLE_OpenNetworkBattle(const SNetBattleCommand& command, std::string& strError);

// With the runner's battle built: joins (the joiner) or waits for the other player (the host), then plays
// the battle through the lockstep (NETPLAY_RunBattle). Returns the runner's codes: 0 done, 1 an invariant
// or a desync, 2 a connection failure, 4 the other player left before the end (strError names him and the
// frame). The lockstep's notices (a player lost, the host changed, a desync) go to standard error; a
// normal end gives none.
int BATTLE_RunNetworkBattle(CNetBattlePeer& peer, CBattleRunner& runner, const COrderInformationList& orders,
                            std::string& strError);
