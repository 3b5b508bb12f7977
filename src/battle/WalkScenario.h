// CWalkScenario: the walk scenario of the battle world, in memory: one army of twenty figures (a mounted
// general and nineteen heavy infantry of civilisation 1) scattered on the open field, each marching to
// its own slot of a block of five columns and four rows facing north; the slots are handed out in
// reverse, so paths cross and figures steer round each other. It owns its random streams, frame
// counter and battlefield, and runs the frame's figure part: the frame counter, the close-to-enemies
// flags and the figure pass. The viewer, the benchmark and the tests run it; the battle runner's
// "walk" scenario sets up its field with BATTLE_SetUpWalkScenario and checks it with
// BATTLE_CheckFigureInvariants.
#pragma once

#include "base/Pt2i.h"
#include "base/RandomStreams.h"
#include "battle/BattleContext.h"
#include "battle/Battlefield.h"

#include <cstdint>
#include <string>

class CArmy;

// The block's centre and spacing: slots at centre + ((column - 2) x 20, (row - 1.5) x 20), rounded.
constexpr int32_t WALK_SLOT_CENTER_X = 4480;
constexpr int32_t WALK_SLOT_CENTER_Y = 4400;
constexpr int32_t WALK_SLOT_SPACING = 20;

// Adds army 0 (civilisation 1) with nFigures figures (at least 1, at most 20 x 20) in rows of five
// below the slots to the field (which must be an open field with the battle's context) and gives
// every figure its march to its slot. Draws only what AddArmy draws.
CArmy* BATTLE_SetUpWalkScenario(CBattlefield& field, int nFigures);
// The slot of figure i of n (0 .. n - 1).
CPt2i BATTLE_GetWalkSlot(int nIndex, int nFigures);

// The name of the first broken figure invariant, empty when all hold, over the active figures: the
// current speed is at least 1 while a move command is active; the facing lies in [0, 360); no
// figure's footprint stands on an obstacle.
std::string BATTLE_CheckFigureInvariants(const CBattlefield& field);

class CWalkScenario
{
public:
    CWalkScenario(uint32_t nSeed, int nFigures);
    CWalkScenario(const CWalkScenario&) = delete;
    CWalkScenario& operator=(const CWalkScenario&) = delete;

    // One simulated frame with the scenario's random streams current.
    void RunFrame();
    // The grid's and the figures' invariants (empty when all hold).
    std::string CheckInvariants() const;
    // Every active figure has reached its slot (no move command left, within its body radius).
    bool AllArrived() const;
    // The field's figures, the frame and the stream's state.
    uint64_t GetHash() const;

    CBattlefield& GetField() { return m_Field; }
    const CBattlefield& GetField() const { return m_Field; }
    int32_t GetFrame() const { return m_Context.nBattleFrame; }
    uint32_t GetDraws() const { return m_Streams.nCount; }

private:
    CRandomStreams m_Streams;
    CBattleContext m_Context;
    CBattlefield m_Field{BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE};
};
