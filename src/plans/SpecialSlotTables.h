// The row tables of the special formations' six slot-group executors (advance: slots 3-6-10, 2-5-9,
// 1-4-8; withdrawal: 2-5-9, 3-6-10, 1-4-8) as constant data. An executor walks the rows of its table
// whose formation type is the army's, in table order; a row with several slots stands for one row per
// slot in the order given; a row runs for a slot whose division is present (not missing, not out of
// battle) and whose condition holds. The row's operation gets the slot target (the slot's place round
// the formation centre plus the facing offset of the row's lateral and forward values) and the row's
// arguments. Formation 103's advance executors run a phase machine instead; its line-advance rows are a
// table of their own. The tests read the same tables back from the recorded orders.
#pragma once

#include <cstdint>
#include <span>

// What a row does with its division.
enum class ESlotOp : uint8_t
{
    Move,        // MoveDivisionTo (division, mode, target, distance 0, facing, order type, flag)
    Advance,     // AdvanceDivisionTo (division, mode, target, distances 0..2, facing, order type, flag)
    SideAdvance, // AdvanceDivisionToSide (the same arguments)
    Order,       // OrderDivision (division, order type, target, then SLOT_ORDER_ROW's fixed values)
    Follow,      // the follow block of the executor's wing: order type; mode = the fall-back's side mode
};

// When a row runs besides its division being present; A and B name divisions (or the boldness).
enum class ESlotWhen : uint8_t
{
    Always,
    BothPresent,      // divisions A and B both present
    OnlyFirstPresent, // division A present, B absent
    BothAbsent,       // divisions A and B both absent
    AnyPresent,       // division A or B present
    NotBothPresent,   // division A or B absent (and division "also absent" absent, when named)
    Aggressive,       // aggressiveness above 1
    NotAggressive,
    BoldnessIs,  // the temperament is A
    BoldnessNot, // the temperament is not A
};

struct SSlotWhen
{
    ESlotWhen eKind = ESlotWhen::Always;
    int8_t nA = -1;
    int8_t nB = -1;
    int8_t nAlsoAbsent = -1;
};

// A row's slots in order; -1 ends the list.
struct SSlotList
{
    int8_t an[5] = {-1, -1, -1, -1, -1};
};

// Mode or facing read from the side table of the row's condition divisions (formation -992's centre).
constexpr int8_t SLOT_FROM_SIDE_TABLE = -1;

struct SSlotRow
{
    int16_t nType; // the formation type
    SSlotWhen when;
    SSlotList slots;
    int16_t nLateral; // offset of the slot target: + to the right of the facing
    int16_t nForward; // + along the facing
    ESlotOp eOp;
    int8_t nMode; // side mode (Move, side advance) or direction mode (Advance)
    int16_t anDistances[3];
    int8_t nFacing;
    int16_t nOrderType;
    uint8_t nFlag; // the order-type formation flag
};

// The side mode and facing of a -992 centre row by which of its two wing divisions (A, B) stand.
struct SSideRow
{
    bool bFirstPresent;
    bool bSecondPresent;
    int8_t nMode;
    int8_t nFacing;
};

// The fixed arguments of an order row: OrderDivision (d, row's order type, target, 0x4000, 0, false, 500,
// 20): two counted draws for the scatter.
struct SSlotOrderRow
{
    uint32_t nTaskFlags;
    int nFacing;
    bool bFormationByType;
    int nHoldTicks;
    int nScatter;
};
inline constexpr SSlotOrderRow SLOT_ORDER_ROW = {0x4000, 0, false, 500, 20};

// A wing's follow block: the zone searched for an enemy to latch (nearest to its centre, any kind, a
// general's division near its own army spared), the sector rows of its follow and bounds rectangles
// (columns 0..2 and 0..4), the follow distance and facing, and the fall-back Move when none is found.
struct SFollowWing
{
    int nZone;
    int nRowFrom;
    int nRowTo;
};
inline constexpr SFollowWing FOLLOW_WINGS[2] = {{7, 0, 2}, {5, 3, 5}};
struct SFollowBlock
{
    int nFollowColumnTo;
    int nBoundsColumnTo;
    int nDistance;
    int nFacing;
    int nFallbackLateral;
    int nFallbackForward;
    int nFallbackDistance;
    int nFallbackFacing;
    int nFallbackOrderType;
    bool bFallbackFlag;
};
inline constexpr SFollowBlock FOLLOW_BLOCK = {2, 4, 300, 0, -200, -300, 300, 7, 512, false};

// Formation 103's machine in an advance executor: none (withdrawal executors: 103 is a type like the
// others), the band executors' (the slots-2-5-9 one gives the plan up when not ready at phase state 2)
// or the centre's.
enum class EPhaseMachine : uint8_t
{
    None,
    Band,
    BandAbandons,
    Centre,
};

// The type that runs the phase machine, the readiness limits (phase states 2 and 3) and the advance.
inline constexpr int32_t PHASE_FORMATION_TYPE = 103;
inline constexpr int PHASE_READY_CALLS = 100;
inline constexpr int PHASE_LINE_READY_CALLS = 30;
inline constexpr int PHASE_ADVANCE = 200;

struct SSlotExecutor
{
    const char* pszName;
    std::span<const SSlotRow> rows;
    EPhaseMachine ePhase;
    uint32_t nPhaseMask;               // the category of its phase formations
    std::span<const SSlotRow> lineRows; // phase state 4 (type 103 rows)
    int8_t nFollowWing;                // the wing of its follow blocks (0 rows 0-1, 1 rows 4-5), -1 none
};

extern const SSlotExecutor SLOTS_ADVANCE_3610;
extern const SSlotExecutor SLOTS_ADVANCE_259;
extern const SSlotExecutor SLOTS_ADVANCE_148;
extern const SSlotExecutor SLOTS_WITHDRAW_259;
extern const SSlotExecutor SLOTS_WITHDRAW_3610;
extern const SSlotExecutor SLOTS_WITHDRAW_148;
// -992's centre side table (A = division 3, B = division 2).
extern const std::span<const SSideRow> SLOTS_SIDE_TABLE;
// The six executors, in the order above.
extern const SSlotExecutor* const SLOT_EXECUTORS[6];
