// The player's commands of the 3-D battle before they become order entries: the three pending-command
// records the input fills (CDivOrderInput, CAllyOrderInput, CFormationOrderInput), the order codes of the
// interface's buttons, and the arithmetic that turns a finished command into the orders it gives (one per
// selected division, or one for an army). Nothing here touches the battle: the orders go to the battle
// through the one routing function (battlemode/PlayerOrderRoute.h).
//
// Every angle and turn uses the deterministic maths module (CPt2i::Rotate, RotateAround,
// WLIB_GetOrientation, detmath), so an order's bytes are the same on every machine for the same input.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"

#include <cstdint>
#include <vector>

namespace bttlorder
{
// Division order codes (the division order buttons 120..127).
constexpr int32_t MOVE = 16, CHARGE = 1, ATTACK = 2, STAND_GROUND = 128, DEFEND = 512, REGROUP = 64, RETREAT = 256;
// The Formation button's code at the interface; it is sent as DEFEND with the chosen formation id.
constexpr int32_t FORMATION = 0x10000;
// Army order types (the army buttons 4..11) and allied-army orders (the allied buttons 13..17).
constexpr int32_t ARMY_MOVE_UP = 3, ARMY_MOVE_DOWN = 4, ARMY_MOVE_LEFT = 5, ARMY_MOVE_RIGHT = 6, ARMY_HALT = 7,
                  ARMY_RETREAT = 8, ARMY_MORALE_DRUM = 9, ARMY_FORMATION = 10;
constexpr int32_t ALLY_PRIMARY_ATTACK = 13, ALLY_SECONDARY_ATTACK = 14, ALLY_PRIMARY_DEFENCE = 15,
                  ALLY_SECONDARY_DEFENCE = 16, ALLY_RETREAT = 17;
// The target of an order without one.
inline constexpr CPt2i NO_TARGET{-1, -1};
// The reset target of a pending command.
inline constexpr CPt2i UNSET_TARGET{-1000, -1000};

// The code of division order button 120 + k (move, charge, attack, stand ground, defend, regroup, retreat,
// formation); -1 for any other sprite id.
int32_t DivisionButtonCode(int nSpriteId);
// Whether a division order code waits for a target point (move, charge, attack, stand ground, defend).
bool NeedsTarget(int32_t nCode);
// The allied command of allied button 13..16 (primary attack 13, primary defence 14, secondary attack 15,
// secondary defence 16 -> 13, 15, 14, 16); -1 otherwise (17, retreat, gives its order at once).
int32_t AllyButtonCode(int nSpriteId);

// The facing of an order from the input: the direction from one field point to another, finite and
// normalised into [0, 360); two equal points give 180 degrees (the direction a click without a drag
// gives).
COrientation InputFacing(const CPt2i& from, const CPt2i& to);

// The mean of facings as directions: the direction of the sum of their unit vectors (deterministic
// maths). 350 and 10 degrees give 0. An empty list, or vectors that cancel, give the first facing (0
// for an empty list).
COrientation MeanFacing(const std::vector<COrientation>& facings);

// A point turned by the camera yaw: CPt2i::Rotate by yaw x pi / 180 radians, so that (0, -10000) points
// along the camera's view (yaw 0 toward negative y, yaw 90 toward positive x).
CPt2i TurnByYaw(const CPt2i& pt, float fYawDegrees);
} // namespace bttlorder

// The pending division order (the selected divisions' command).
struct CDivOrderInput
{
    bool bPanelRequested = false; // the Formation button was pressed; its release opens the panel
    bool bReady = false;          // an order without a target waits for its button's release
    bool bAwaitingTarget = false; // the next field or minimap click gives the target
    bool bInPlace = false;        // each division takes its own position and facing (key C)
    bool bDraggingFacing = false; // the target is set; the facing follows the mouse until release
    COrientation facing;
    int32_t nFormationId = -1; // the division formation chosen in the panel
    CPt2i target = bttlorder::UNSET_TARGET;
    int32_t nOrderCode = bttlorder::MOVE; // kept by Reset
    // Every field but the order code back to its start value.
    void Reset();
};

// The pending allied-army order (codes 13..16).
struct CAllyOrderInput
{
    bool bAwaitingTarget = false;
    bool bDraggingFacing = false;
    COrientation facing;
    int32_t nFormationId = -1;
    CPt2i target = bttlorder::UNSET_TARGET;
    int32_t nOrderCode = bttlorder::ALLY_PRIMARY_ATTACK;
    void Reset();
};

// The pending army formation order (code 10).
struct CFormationOrderInput
{
    bool bPanelRequested = false;
    bool bAwaitingTarget = false;
    bool bDraggingFacing = false;
    COrientation facing;
    int32_t nFormationId = -1; // the army formation chosen in the panel
    CPt2i target = bttlorder::UNSET_TARGET;
    int32_t nOrderCode = bttlorder::ARMY_FORMATION;
    void Reset();
};

// A selected division as the command reads it.
struct SSelectedDivision
{
    int32_t nDivision = 0;
    CPt2i position;
    COrientation facing;
};

// One order a command gives: for a division (nDivision 0..24) or for an army (-1).
struct SCommandOrder
{
    int32_t nDivision = -1;
    int32_t nType = 0;
    CPt2i target;
    int32_t nFormationId = -1;
    COrientation facing;
};

// The orders of a finished division command, one per selected division in selection order:
// - the Formation code becomes DEFEND (512) with the record's formation id;
// - RETREAT: target = the division's position less 2 x the field width along the army's facing, facing =
//   the army's facing; REGROUP: the division's own position and facing (no regroup point is kept);
// - a code with a target, several divisions and bKeepLayout: each keeps its place in the group, its
//   target the record's target plus its offset from the group's centre turned about the target by the
//   record's facing less the group's mean facing (MeanFacing), its facing turned alike; otherwise (Ctrl,
//   or one division) every division the record's target and facing; with the in-place flag each its own
//   position and facing.
std::vector<SCommandOrder> BATTLE_DivisionCommandOrders(const CDivOrderInput& input,
                                                        const std::vector<SSelectedDivision>& selected,
                                                        bool bKeepLayout, int32_t nFieldWidth,
                                                        const COrientation& armyFacing);

// The order of army button k (0 move up, 1 down, 2 left, 3 right, 4 halt, 5 retreat, 6 morale drum): types
// 3..9; the move targets (0, -10000), (0, 10000), (-10000, 0), (10000, 0) turned by the camera yaw, the
// others (-1, -1); formation id -1, facing 0. False for any other k.
bool BATTLE_ArmyButtonOrder(int k, float fYawDegrees, SCommandOrder& order);
