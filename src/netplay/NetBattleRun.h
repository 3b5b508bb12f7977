// One peer of a network battle driven headless: the battle runner's battle (battle/BattleRunner.h) fed by
// the lockstep (netplay/Lockstep.h). The runner's command line (`vellgard-battle --net host|join`) calls
// it; the peer port and the session's events come from the caller, which owns the network.
//
// NETPLAY_RunBattle: the runner's frame driver (battle/BattleDriver.h), with the lockstep as its order
// source, stepped until the battle is left: the start handshake (bounded by CLockstep::START_LIMIT_MS),
// then at each step the lockstep's checks and a frame when they allow it and the pacing's time has come
// (unpaced when bPaced is off), until the frame cap or, for a whole battle, the end check; the runner's
// checks run after every frame (its frame observer). The player's orders are given to the lockstep
// LEAD + BATTLE_PLAYER_ORDER_LEAD frames before their start frame (the host's merge gives them the frame
// of their turn). Each turn boundary's hash goes to the hash log as "frame F hash H draws D". At the end
// the end message goes to the peer and the run waits (bounded by nEndWaitMs) for its acknowledgement,
// unless the peer ended first. Time is the platform clock (GetTickCount, Sleep). A peer that finds a
// desync pauses the battle and goes on answering for 3000 ms of the clock, so that the other finds it
// too. Returns BATTLE_RUNNER_DONE, BATTLE_RUNNER_INVARIANT_BROKEN (an invariant or a desync: strError
// names it and the frame), BATTLE_RUNNER_DATA_UNREADABLE (the start handshake failed), or
// BATTLE_RUNNER_PEER_LOST (the other player left before the end and the battle was played on without
// him: strError names him and the frame; a desync wins over it).
#pragma once

#include "battle/Order.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CBattleRunner;
class CLockstep;

// What a run measured (SNetBattleRunOptions::pStats): the frames run; the frames that came later than
// the pacing allowed because the lockstep was waiting for the peer (stalls beyond the pacing) and their
// waits in clock milliseconds; the checks of the passes between frames (before the pacing's time; not
// timed); the processor time of each frame's pass (the lockstep's checks, the frame and the pacing after
// it); the lockstep's own processor time in those passes (the checks from the pacing's time on and the
// pacing after each frame); and the turn boundaries' part of it (the pacing after a frame that made a
// boundary takes its state hash: its time less the mean of the other frames' pacing).
struct SNetBattleRunStats
{
    int32_t nFrames = 0;
    int32_t nStalledFrames = 0;
    uint32_t nStalledMs = 0;
    int32_t nIdleChecks = 0;
    std::vector<double> frameMicros;
    double dLockstepMicros = 0.0;
    double dBoundaryMicros = 0.0;
};

struct SNetBattleRunOptions
{
    int32_t nFrames = 0;           // the frame cap
    std::FILE* pHashLog = nullptr; // the boundaries' hashes (may be null)
    bool bPaced = true;
    uint32_t nEndWaitMs = 10000; // the longest wait for the end's acknowledgement
    // Tests only: one extra draw from the battle's stream 0 after that frame (a planted desync).
    int32_t nPlantDrawAfterFrame = -1;
    // Tests only, given alike to every peer: army nDefeatArmy loses every division (as lost in battle)
    // before the frame after nDefeatAfterFrame runs, so that the end check finds its defeat.
    int32_t nDefeatArmy = -1;
    int32_t nDefeatAfterFrame = -1;
    // The run's measures (may be null), with the caller's processor clock in microseconds (this thread's
    // processor time; the battle never reads it).
    SNetBattleRunStats* pStats = nullptr;
    double (*pfnProcessorMicros)() = nullptr;
};

int NETPLAY_RunBattle(CBattleRunner& runner, CLockstep& lockstep, const COrderInformationList& orders,
                      const SNetBattleRunOptions& options, std::string& strError);
