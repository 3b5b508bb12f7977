// The battle runner as one peer of a network battle (`vellgard-battle --net host|join`): see NetBattle.cpp.
#pragma once

#include "battle/Order.h"

#include <cstdint>
#include <cstdio>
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
};

// Hosts or joins, then plays the runner's battle through the lockstep (NETPLAY_RunBattle). Returns the
// runner's codes: 0 done, 1 an invariant or a desync, 2 a connection failure.
int BATTLE_RunNetworkBattle(CBattleRunner& runner, const SNetBattleCommand& command,
                            const COrderInformationList& orders, std::string& strError);
