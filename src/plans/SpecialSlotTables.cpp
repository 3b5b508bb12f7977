// The six slot-group executors' rows (see SpecialSlotTables.h). One row per line: formation type,
// condition, slots, lateral, forward, operation, mode, distances, facing, order type, flag.
#include "plans/SpecialSlotTables.h"

namespace
{
// These aliases keep a row on one line so its columns can be compared by eye. MOVE and ADV are
// written straight into rows; a Move row gives one distance and an Advance row gives three.
constexpr ESlotOp MOVE = ESlotOp::Move;
constexpr ESlotOp ADV = ESlotOp::Advance;
// Only the rows of formation 103 for slots 1 and 4 in the centre withdrawal table use this
// operation, both with the distances 600, 200 and 100.
constexpr ESlotOp SIDE = ESlotOp::SideAdvance;
// Rows get this operation through O(), which zeroes the columns an order row leaves unused, so the
// tables don't name it directly.
constexpr ESlotOp ORDER = ESlotOp::Order;
// Rows get this operation through F(). It shares the mode column with the other operations, but
// there the value is the mode of the fall-back Move.
constexpr ESlotOp FOLLOW = ESlotOp::Follow;
// Marks a column whose value is not fixed in the row but comes from the side table. In type -992
// of the centre withdrawal, slot 1 has it as both mode and facing, while slot 4 has it as mode
// only and keeps facing 0.
constexpr int8_t BY_SIDE = SLOT_FROM_SIDE_TABLE;

// The empty braces take the defaults of SSlotWhen, so those defaults must go on meaning "no
// condition". Changing them in the header would change every row written with ALWAYS, and the rows
// built by O() as well.
constexpr SSlotWhen ALWAYS = {};
// Used with NOT_AGGRESSIVE as a pair for types -995 and -992 of the two wing withdrawal tables, so
// that a division has one row for each case. Slot 5 of -995, for example, follows when aggressive
// and otherwise moves by -200 lateral and -200 forward.
constexpr SSlotWhen AGGRESSIVE = {ESlotWhen::Aggressive};
constexpr SSlotWhen NOT_AGGRESSIVE = {ESlotWhen::NotAggressive};
// The order of the two slots does not matter here. Together with the two OnlyPresent forms it
// splits a pair of slots into separate cases: in -998, slots 5 and 9 both turn to facing 6 when
// both are there, but a division left alone takes facing 7. With both slots empty, none of that
// type's rows in the wing withdrawal tables applies.
constexpr SSlotWhen BothPresent(int a, int b)
{
    // The casts are required: brace initialisation from int parameters into int8_t would be a
    // narrowing conversion and would not compile. They do not check the range, so the arguments
    // must be slot numbers or -1.
    return {ESlotWhen::BothPresent, static_cast<int8_t>(a), static_cast<int8_t>(b)};
}
// The order matters: the first slot must be filled and the second empty. OnlyPresent(5, 9) and
// OnlyPresent(9, 5) are opposite cases, and in the tables the first argument is also the slot that
// the row commands.
constexpr SSlotWhen OnlyPresent(int a, int other)
{
    return {ESlotWhen::OnlyFirstPresent, static_cast<int8_t>(a), static_cast<int8_t>(other)};
}
// Serves for rows that step in when other divisions are missing. In the centre withdrawal of -996,
// slot 4 goes back 400 only if slots 1 and 8 are both empty; otherwise those two have the movement
// to themselves.
constexpr SSlotWhen BothAbsent(int a, int b)
{
    return {ESlotWhen::BothAbsent, static_cast<int8_t>(a), static_cast<int8_t>(b)};
}
// The exact opposite of BothAbsent for the same two slots, so a pair of rows using both gives just
// one match. In -984, slot 9 moves by 100 and -200 if slot 2 or 5 is filled, and by 300 and -100
// if neither is.
constexpr SSlotWhen AnyPresent(int a, int b)
{
    return {ESlotWhen::AnyPresent, static_cast<int8_t>(a), static_cast<int8_t>(b)};
}
// True when at least one of a and b is missing. The optional third slot must be empty too; its
// default is -1 because 0 is a real slot. In -992 of the centre withdrawal, slot 4's row names
// slot 1 there, so division 4 withdraws only when division 1 is gone, and the two rows never both
// apply.
constexpr SSlotWhen NotBothPresent(int a, int b, int nAlsoAbsent = -1)
{
    return {ESlotWhen::NotBothPresent, static_cast<int8_t>(a), static_cast<int8_t>(b),
            static_cast<int8_t>(nAlsoAbsent)};
}
// The number goes into the same field that the presence conditions use for their first slot, so
// its meaning depends on the condition kind beside it. It is a boldness value here and must not be
// read as a slot.
constexpr SSlotWhen BoldnessIs(int n)
{
    return {ESlotWhen::BoldnessIs, static_cast<int8_t>(n)};
}
// Covers every value but n, so BoldnessIs(1) and BoldnessNot(1) on the same slot leave no gap.
// BoldnessIs(2) is narrower than BoldnessNot(1), as it matches a single value; the two cannot be
// swapped without changing which armies a row reaches.
constexpr SSlotWhen BoldnessNot(int n)
{
    return {ESlotWhen::BoldnessNot, static_cast<int8_t>(n)};
}

// Lists up to five slots, in the order given, and fills the rest with -1. S(3, 6, 10) becomes 3,
// 6, 10, -1, -1. A filler of 0 would name the general's slot, so the end mark has to be negative.
constexpr SSlotList S(int a, int b = -1, int c = -1, int d = -1, int e = -1)
{
    return {{static_cast<int8_t>(a), static_cast<int8_t>(b), static_cast<int8_t>(c), static_cast<int8_t>(d),
             static_cast<int8_t>(e)}};
}

// Wraps the three distances because a bare array can be neither returned from D() nor passed by
// value to R(). It is only a carrier while a row is built; R() copies its elements into the row.
struct SDistances
{
    int16_t an[3];
};
// Omitted distances become 0: D(300) gives 300, 0, 0 for a Move, and D(300, 400, 500) keeps all
// three for an Advance. Values must fit in 16 bits.
constexpr SDistances D(int a, int b = 0, int c = 0)
{
    return {{static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c)}};
}

// Takes plain ints so the rows need no casts, then narrows them to the row's field types. Types
// and order types need 16 bits, since -999 and 512 do not fit in 8; mode, facing and slots use 8.
// One row can command several slots alike: the first row of ADVANCE_3610 sends 3, 6 and 10 forward
// 600 with mode 1.
constexpr SSlotRow R(int nType, SSlotWhen when, SSlotList slots, int nLateral, int nForward, ESlotOp eOp, int nMode,
                     SDistances d, int nFacing, int nOrderType, int nFlag)
{
    // The fields are filled by position, so this list must stay in the order of SSlotRow's
    // members; swapping two integer columns would still compile. The distances are written out one
    // by one because an array cannot be initialised from another array.
    return {static_cast<int16_t>(nType),
            when,
            slots,
            static_cast<int16_t>(nLateral),
            static_cast<int16_t>(nForward),
            eOp,
            static_cast<int8_t>(nMode),
            {d.an[0], d.an[1], d.an[2]},
            static_cast<int8_t>(nFacing),
            static_cast<int16_t>(nOrderType),
            static_cast<uint8_t>(nFlag)};
}

// An order row: the fixed arguments are SLOT_ORDER_ROW's.
constexpr SSlotRow O(int nType, SSlotList slots, int nLateral, int nForward, int nOrderType)
{
    // Only the position and the order type vary. Both uses are for type -998 in the wing advance
    // tables, and both wings have the same lateral of -300 and forward of 1000.
    return R(nType, ALWAYS, slots, nLateral, nForward, ORDER, 0, D(0), 0, nOrderType, 0);
}

// A follow block: its order type and the fall-back Move's side mode.
constexpr SSlotRow F(int nType, int nSlot, int nOrderType, int nFallbackMode)
{
    // The row applies only to an aggressive army, so a table using it also needs a NOT_AGGRESSIVE
    // row for that slot. F(-995, 5, 512, 1) gives slot 5 order type 512 and fall-back mode 1, with
    // zero offsets and distances.
    return R(nType, AGGRESSIVE, S(nSlot), 0, 0, FOLLOW, nFallbackMode, D(0), 0, nOrderType, 0);
}

// ---- the advance executors --------------------------------------------------------------------------
constexpr SSlotRow ADVANCE_3610[] = {
    R(-999, ALWAYS, S(3, 6, 10), 0, 600, MOVE, 1, D(300), 0, 2, 1),
    O(-998, S(3, 6, 10), -300, 1000, 2),
    R(-997, ALWAYS, S(3), 200, 300, MOVE, 1, D(300), 0, 2, 0),
    R(-997, ALWAYS, S(6), 300, 700, MOVE, 0, D(300), 7, 2, 0),
    R(-997, ALWAYS, S(10), 200, 900, MOVE, 0, D(300), 0, 2, 1),
    R(-996, ALWAYS, S(3), 100, 100, MOVE, 1, D(300), 0, 2, 0),
    R(-996, ALWAYS, S(6), 200, 700, MOVE, 0, D(300), 7, 2, 0),
    R(-996, ALWAYS, S(10), 100, 900, MOVE, 0, D(300), 6, 2, 1),
    R(-995, ALWAYS, S(3), 100, 200, ADV, 1, D(300, 400, 500), 7, 2, 0),
    R(-995, ALWAYS, S(6), 200, 700, ADV, 0, D(300, 400, 500), 7, 1, 0),
    R(-995, ALWAYS, S(10), 100, 900, ADV, 0, D(300, 400, 500), 7, 2, 1),
    R(-994, ALWAYS, S(6), 100, 600, MOVE, 1, D(200), 0, 512, 0),
    R(-994, ALWAYS, S(10), 200, 800, MOVE, 0, D(300), 7, 2, 0),
    R(-993, ALWAYS, S(3), 100, 200, MOVE, 1, D(300), 7, 2, 0),
    R(-993, ALWAYS, S(6), 200, 700, MOVE, 0, D(300), 7, 2, 0),
    R(-993, ALWAYS, S(10), 100, 900, MOVE, 0, D(300), 7, 2, 1),
    R(-992, ALWAYS, S(6), 100, 600, MOVE, 1, D(200), 0, 512, 0),
    R(-992, ALWAYS, S(10), 200, 800, MOVE, 0, D(300), 7, 2, 0),
    R(-991, ALWAYS, S(1), 300, 500, ADV, 2, D(200, 400, 400), 0, 2, 0),
    R(-991, ALWAYS, S(3), 300, 500, ADV, 1, D(200, 400, 400), 0, 2, 0),
    R(-991, ALWAYS, S(6), 0, 500, ADV, 1, D(200, 400, 400), 0, 2, 0),
    R(-991, ALWAYS, S(10), 0, 500, MOVE, 1, D(200), 0, 2, 0),
    R(-989, ALWAYS, S(3, 6, 10), 0, 600, ADV, 1, D(300, 500, 500), 0, 2, 1),
    R(-988, ALWAYS, S(6), 300, 700, ADV, 0, D(200, 700, 700), 7, 2, 0),
    R(-988, ALWAYS, S(10), 400, 900, ADV, 0, D(300, 700, 700), 7, 2, 0),
    R(-987, ALWAYS, S(3, 6, 10), 0, -300, MOVE, 1, D(300), 0, 2, 0),
    R(-986, ALWAYS, S(3), 100, 200, MOVE, 1, D(300), 7, 2, 0),
    R(-986, ALWAYS, S(6), 200, 700, MOVE, 0, D(300), 7, 2, 0),
    R(-986, ALWAYS, S(10), 100, 900, MOVE, 0, D(300), 7, 2, 1),
    R(-985, ALWAYS, S(3), 100, 100, MOVE, 1, D(300), 0, 2, 0),
    R(-985, ALWAYS, S(6), 200, 700, MOVE, 0, D(300), 7, 2, 0),
    R(-985, ALWAYS, S(10), 100, 900, MOVE, 0, D(300), 6, 2, 1),
    R(-984, ALWAYS, S(3), 100, -200, ADV, 1, D(200, 400, 400), 0, 2, 0),
    R(-984, ALWAYS, S(6), 0, -200, ADV, 2, D(200, 500, 500), 0, 2, 0),
    R(-984, ALWAYS, S(10), 100, 900, ADV, 3, D(200, 400, 400), 2, 2, 1),
    R(102, ALWAYS, S(6), 0, 600, MOVE, 0, D(200), 7, 512, 0),
    R(102, ALWAYS, S(3), 0, 800, MOVE, 0, D(300), 7, 2, 0),
};

// Largely the left-hand mirror of ADVANCE_3610: slots 3, 6, 10 become 2, 5, 9, the lateral changes
// sign, modes 0 and 2 swap, and facing f becomes 8 - f. In -996, slot 6 has 200, mode 0, facing 7
// and slot 5 has -200, mode 2, facing 1. It is not exact everywhere (-997 has 300 against -250),
// so check each type before copying a change across.
constexpr SSlotRow ADVANCE_259[] = {
    R(-999, ALWAYS, S(2, 5, 9), 0, 600, MOVE, 1, D(300), 0, 2, 1),
    O(-998, S(2, 5, 9), -300, 1000, 2),
    R(-997, ALWAYS, S(2), -200, 300, MOVE, 1, D(300), 0, 2, 0),
    R(-997, ALWAYS, S(5), -250, 700, MOVE, 1, D(300), 0, 2, 0),
    R(-997, ALWAYS, S(9), -100, 900, MOVE, 1, D(300), 0, 2, 1),
    R(-996, ALWAYS, S(2), -100, 100, MOVE, 1, D(300), 0, 2, 0),
    R(-996, ALWAYS, S(5), -200, 700, MOVE, 2, D(300), 1, 2, 0),
    R(-996, ALWAYS, S(9), -100, 900, MOVE, 2, D(300), 2, 2, 1),
    R(-995, ALWAYS, S(2), -100, 200, ADV, 1, D(300, 400, 500), 1, 2, 0),
    R(-995, ALWAYS, S(5), -200, 700, ADV, 2, D(300, 400, 500), 1, 1, 0),
    R(-995, ALWAYS, S(9), -100, 900, ADV, 2, D(300, 400, 500), 1, 2, 1),
    R(-994, ALWAYS, S(5), -100, 600, MOVE, 1, D(200), 0, 512, 0),
    R(-994, ALWAYS, S(9), -200, 800, MOVE, 2, D(300), 1, 2, 1),
    R(-993, ALWAYS, S(2), -100, 200, MOVE, 1, D(300), 1, 2, 0),
    R(-993, ALWAYS, S(5), -200, 700, MOVE, 2, D(300), 1, 2, 0),
    R(-993, ALWAYS, S(9), -100, 900, MOVE, 2, D(300), 1, 2, 1),
    R(-992, ALWAYS, S(5), -100, 600, MOVE, 1, D(200), 0, 512, 0),
    R(-992, ALWAYS, S(9), -200, 800, MOVE, 2, D(300), 1, 2, 1),
    R(-991, ALWAYS, S(1), -300, 500, ADV, 0, D(200, 400, 400), 0, 2, 0),
    R(-991, ALWAYS, S(2), 300, 500, ADV, 1, D(200, 400, 400), 0, 2, 0),
    R(-991, ALWAYS, S(5, 9), 0, 500, ADV, 1, D(200, 400, 400), 0, 2, 0),
    R(-989, ALWAYS, S(2, 5, 9), 0, 600, ADV, 1, D(300, 500, 500), 0, 2, 1),
    R(-988, ALWAYS, S(5), -300, 700, ADV, 2, D(200, 700, 700), 1, 2, 0),
    R(-988, ALWAYS, S(9), -400, 900, ADV, 2, D(300, 700, 700), 1, 2, 1),
    R(-987, ALWAYS, S(2, 5, 9), 0, -300, MOVE, 1, D(300), 0, 2, 0),
    R(-986, ALWAYS, S(2), -100, 200, MOVE, 1, D(300), 1, 2, 0),
    R(-986, ALWAYS, S(5), -200, 700, MOVE, 2, D(300), 1, 2, 0),
    R(-986, ALWAYS, S(9), -100, 900, MOVE, 2, D(300), 1, 2, 1),
    R(-985, ALWAYS, S(2), -100, 100, MOVE, 1, D(300), 0, 2, 0),
    R(-985, ALWAYS, S(5), -200, 700, MOVE, 2, D(300), 1, 2, 0),
    R(-985, ALWAYS, S(9), -100, 900, MOVE, 2, D(300), 2, 2, 1),
    R(-984, ALWAYS, S(2), -100, -200, ADV, 1, D(200, 400, 400), 0, 2, 0),
    R(-984, ALWAYS, S(5), 0, -200, ADV, 0, D(200, 500, 500), 0, 2, 0),
    R(-984, ALWAYS, S(9), -100, 900, ADV, 3, D(200, 400, 400), 2, 2, 1),
    R(102, ALWAYS, S(5), 0, 600, MOVE, 2, D(200), 1, 512, 0),
    R(102, ALWAYS, S(9), 0, 800, MOVE, 2, D(300), 1, 2, 1),
};

// The slots in the name are not a limit: types -991 and 102 also have rows for slots 2 and 3 here.
// Slot 1 of -991 has a row in all three advance tables, with lateral 300, -300 and 0, so a change
// to that division must consider all three. Types -998, -997 and -992 have no rows in this table.
constexpr SSlotRow ADVANCE_148[] = {
    R(-999, ALWAYS, S(1, 4, 8), 0, 600, MOVE, 1, D(300), 0, 2, 1),
    R(-996, ALWAYS, S(1, 4, 8), 0, 500, MOVE, 1, D(200), 0, 2, 0),
    R(-995, ALWAYS, S(1), 0, 500, ADV, 1, D(300, 400, 500), 0, 512, 0),
    R(-995, ALWAYS, S(4), -200, 700, ADV, 1, D(300, 400, 500), 0, 1, 0),
    R(-995, ALWAYS, S(8), 200, 900, ADV, 1, D(300, 400, 500), 0, 512, 0),
    R(-994, ALWAYS, S(1, 4, 8), 0, 500, MOVE, 1, D(200), 0, 2, 0),
    R(-993, ALWAYS, S(1, 4, 8), 0, 700, MOVE, 1, D(200), 0, 2, 0),
    R(-991, ALWAYS, S(1, 4, 8), 0, 500, ADV, 1, D(200, 400, 400), 0, 2, 0),
    R(-991, ALWAYS, S(2), 300, 500, ADV, 2, D(200, 400, 400), 0, 2, 0),
    R(-991, ALWAYS, S(3), -300, 500, ADV, 0, D(200, 400, 400), 0, 2, 0),
    R(-989, ALWAYS, S(1, 4, 8), 0, 600, MOVE, 1, D(300), 0, 2, 1),
    R(-988, ALWAYS, S(4, 8), 0, 800, MOVE, 1, D(200), 0, 2, 0),
    R(-987, ALWAYS, S(1, 4, 8), 0, -300, MOVE, 1, D(300), 0, 2, 0),
    R(-986, ALWAYS, S(1, 4, 8), 0, 700, MOVE, 1, D(200), 0, 2, 0),
    R(-985, ALWAYS, S(1, 4, 8), 0, 500, MOVE, 1, D(200), 0, 2, 0),
    R(-984, ALWAYS, S(1), 0, 500, MOVE, 1, D(200), 0, 2, 0),
    R(-984, ALWAYS, S(4), 0, 500, MOVE, 0, D(200), 7, 2, 0),
    R(-984, ALWAYS, S(8), 0, 500, MOVE, 2, D(200), 1, 2, 0),
    R(102, ALWAYS, S(1, 4, 8), 0, 500, MOVE, 1, D(200), 0, 2, 1),
    R(102, ALWAYS, S(2), 100, 500, MOVE, 1, D(200), 0, 2, 1),
    R(102, ALWAYS, S(3), -100, 500, MOVE, 1, D(200), 0, 2, 1),
};

// Formation 103 at phase state 4: the nine divisions of slots 1 to 10 but 7, 200 behind their slots.
constexpr SSlotRow LINE_3610[] = {
    R(103, ALWAYS, S(2), 0, -200, ADV, 3, D(300, 700, 700), 0, 512, 0),
    R(103, ALWAYS, S(5), 0, -200, ADV, 3, D(300, 1500, 1500), 0, 512, 0),
    R(103, ALWAYS, S(3, 1), 0, -200, ADV, 0, D(200, 500, 500), 0, 512, 0),
    R(103, ALWAYS, S(6, 4, 9, 10, 8), 0, -200, ADV, 1, D(200, 500, 500), 0, 2, 0),
};

// The mirror of LINE_3610: slots 2 and 3 change places, as do 5 and 6, and mode 0 becomes 2. The
// longest distances, 300 and twice 1500, thus go to slot 6 instead of 5. The four rows must go on
// naming each of the nine slots once, or a division would be left out or commanded twice.
constexpr SSlotRow LINE_259[] = {
    R(103, ALWAYS, S(3), 0, -200, ADV, 3, D(300, 700, 700), 0, 512, 0),
    R(103, ALWAYS, S(6), 0, -200, ADV, 3, D(300, 1500, 1500), 0, 512, 0),
    R(103, ALWAYS, S(2, 1), 0, -200, ADV, 2, D(200, 500, 500), 0, 512, 0),
    R(103, ALWAYS, S(5, 4, 9, 10, 8), 0, -200, ADV, 1, D(200, 500, 500), 0, 2, 0),
};

// ---- the wing withdrawal executors ------------------------------------------------------------------
constexpr SSlotRow WITHDRAW_259[] = {
    R(-999, ALWAYS, S(2, 5, 9), 0, -300, MOVE, 1, D(300), 0, 128, 0),
    R(-998, BothPresent(5, 9), S(5), 0, -200, MOVE, 0, D(200), 6, 512, 0),
    R(-998, BothPresent(5, 9), S(9), 0, -300, MOVE, 0, D(300), 6, 2, 0),
    R(-998, OnlyPresent(5, 9), S(5), 0, -200, MOVE, 0, D(200), 7, 512, 0),
    R(-998, OnlyPresent(9, 5), S(9), 0, -300, MOVE, 0, D(300), 7, 512, 0),
    R(-997, ALWAYS, S(2), 0, -400, MOVE, 2, D(400), 0, 128, 0),
    R(-997, ALWAYS, S(5), 0, -300, MOVE, 2, D(300), 7, 512, 0),
    R(-997, ALWAYS, S(9), 0, -150, MOVE, 0, D(200), 0, 512, 0),
    R(-996, ALWAYS, S(2), -500, -400, MOVE, 2, D(400), 1, 128, 0),
    R(-996, ALWAYS, S(5), -400, -300, MOVE, 2, D(300), 1, 512, 0),
    R(-996, ALWAYS, S(9), 300, -150, MOVE, 0, D(200), 7, 512, 0),
    F(-995, 5, 512, 1),
    R(-995, AGGRESSIVE, S(2), 0, -200, MOVE, 1, D(200), 0, 512, 0),
    R(-995, AGGRESSIVE, S(9), 200, -200, MOVE, 1, D(200), 0, 512, 0),
    R(-995, NOT_AGGRESSIVE, S(2), 0, -200, MOVE, 1, D(200), 0, 512, 0),
    R(-995, NOT_AGGRESSIVE, S(5), -200, -200, MOVE, 1, D(200), 0, 512, 0),
    R(-995, NOT_AGGRESSIVE, S(9), 200, -200, MOVE, 1, D(200), 0, 512, 0),
    R(-994, BothPresent(5, 9), S(5), 0, 0, MOVE, 0, D(200), 6, 128, 0),
    R(-994, BothPresent(5, 9), S(9), 200, -50, MOVE, 0, D(300), 0, 512, 0),
    R(-994, OnlyPresent(5, 9), S(5), -100, -100, MOVE, 0, D(200), 7, 512, 0),
    R(-994, OnlyPresent(9, 5), S(9), 300, 150, MOVE, 0, D(300), 7, 512, 0),
    R(-993, ALWAYS, S(2), -300, -50, MOVE, 2, D(200), 1, 2, 0),
    R(-993, ALWAYS, S(5), -400, -200, MOVE, 2, D(200), 1, 2, 0),
    R(-993, ALWAYS, S(9), 100, -200, MOVE, 0, D(200), 0, 2, 0),
    F(-992, 5, 2, 0),
    R(-992, AGGRESSIVE, S(9), -100, -300, MOVE, 0, D(300), 7, 2, 0),
    R(-992, NOT_AGGRESSIVE, S(5), 200, -300, MOVE, 0, D(300), 1, 512, 0),
    R(-992, NOT_AGGRESSIVE, S(9), 100, -300, MOVE, 0, D(300), 1, 2, 0),
    R(-991, ALWAYS, S(2), 0, -800, MOVE, 1, D(300), 0, 2, 0),
    R(-991, ALWAYS, S(5, 9), 0, -700, MOVE, 1, D(300), 0, 2, 0),
    R(-989, ALWAYS, S(9), 0, -200, ADV, 1, D(200, 400, 400), 0, 2, 0),
    R(-989, ALWAYS, S(2, 5), 0, -200, ADV, 3, D(200, 400, 400), 0, 128, 0),
    R(-988, ALWAYS, S(5), 0, -200, MOVE, 0, D(200), 0, 128, 0),
    R(-988, ALWAYS, S(9), -50, 0, MOVE, 0, D(450), 0, 512, 0),
    R(-987, BoldnessIs(1), S(2), 0, -300, MOVE, 1, D(300), 0, 128, 0),
    R(-987, BoldnessIs(1), S(5), 0, -300, MOVE, 1, D(300), 0, 512, 0),
    R(-987, BoldnessIs(1), S(9), 0, -300, MOVE, 1, D(300), 0, 2, 0),
    R(-987, BoldnessIs(2), S(2), 0, -300, MOVE, 1, D(300), 0, 128, 0),
    R(-987, BoldnessIs(2), S(5), 0, -300, ADV, 3, D(300, 600, 600), 0, 512, 0),
    R(-987, BoldnessIs(2), S(9), 0, -300, ADV, 0, D(300, 600, 600), 0, 2, 0),
    R(-986, BoldnessIs(1), S(2), -100, -200, MOVE, 2, D(200), 1, 2, 0),
    R(-986, BoldnessIs(1), S(9), 0, -300, MOVE, 1, D(300), 1, 2, 0),
    R(-986, BoldnessNot(1), S(2), 0, -200, ADV, 2, D(200, 500, 500), 1, 2, 0),
    R(-986, BoldnessNot(1), S(9), 0, -300, ADV, 1, D(300, 300, 300), 1, 2, 0),
    R(-985, ALWAYS, S(5), 200, -200, MOVE, 0, D(200), 7, 128, 0),
    R(-985, ALWAYS, S(9), 0, -200, MOVE, 1, D(200), 0, 512, 0),
    R(-985, BothAbsent(5, 9), S(2), 150, -150, MOVE, 0, D(150), 7, 512, 0),
    R(-984, ALWAYS, S(5), -200, -200, MOVE, 2, D(200), 2, 128, 0),
    R(-984, ALWAYS, S(2), -150, -150, MOVE, 2, D(150), 0, 128, 0),
    R(-984, AnyPresent(2, 5), S(9), 100, -200, MOVE, 0, D(200), 0, 2, 1),
    R(-984, BothAbsent(2, 5), S(9), 300, -100, MOVE, 1, D(300), 0, 2, 1),
    R(102, ALWAYS, S(5), 0, 0, MOVE, 0, D(200), 0, 128, 0),
    R(102, ALWAYS, S(2), 0, 0, MOVE, 0, D(300), 0, 512, 0),
};

// Follows WITHDRAW_259 with slots 2, 5, 9 turned into 3, 6, 10 and the sides swapped: in -996,
// slot 2's -500, mode 2, facing 1 becomes slot 3's 500, mode 0, facing 7. Some types depart from
// the mirror: the NOT_AGGRESSIVE rows of -995 keep the same laterals on both wings, and those of
// -992 advance here but move there. Treat each table as its own source of values.
constexpr SSlotRow WITHDRAW_3610[] = {
    R(-999, ALWAYS, S(3, 6, 10), 0, -300, MOVE, 1, D(300), 0, 128, 0),
    R(-998, BothPresent(6, 10), S(6), 0, -200, MOVE, 2, D(200), 2, 512, 0),
    R(-998, BothPresent(6, 10), S(10), 0, -300, MOVE, 2, D(300), 2, 2, 0),
    R(-998, OnlyPresent(6, 10), S(6), 0, -200, MOVE, 2, D(200), 1, 512, 0),
    R(-998, OnlyPresent(10, 6), S(10), 0, -300, MOVE, 2, D(300), 1, 512, 0),
    R(-997, ALWAYS, S(3), 0, -400, MOVE, 0, D(400), 0, 128, 0),
    R(-997, ALWAYS, S(6), 0, -300, MOVE, 0, D(300), 7, 512, 0),
    R(-997, ALWAYS, S(10), 0, -150, MOVE, 2, D(200), 0, 512, 0),
    R(-996, ALWAYS, S(3), 500, -400, MOVE, 0, D(400), 7, 128, 0),
    R(-996, ALWAYS, S(6), 400, -300, MOVE, 0, D(300), 7, 512, 0),
    R(-996, ALWAYS, S(10), -300, -150, MOVE, 2, D(200), 1, 512, 0),
    F(-995, 6, 512, 1),
    R(-995, AGGRESSIVE, S(3), 0, -200, MOVE, 1, D(200), 0, 512, 0),
    R(-995, AGGRESSIVE, S(10), -100, -300, MOVE, 1, D(300), 7, 2, 0),
    R(-995, NOT_AGGRESSIVE, S(3), 0, -200, MOVE, 1, D(200), 0, 512, 0),
    R(-995, NOT_AGGRESSIVE, S(6), -200, -200, MOVE, 1, D(200), 0, 512, 0),
    R(-995, NOT_AGGRESSIVE, S(10), 200, -200, MOVE, 1, D(200), 0, 512, 0),
    R(-994, BothPresent(6, 10), S(6), 0, 0, MOVE, 2, D(200), 2, 128, 0),
    R(-994, BothPresent(6, 10), S(10), -200, -50, MOVE, 2, D(300), 0, 512, 0),
    R(-994, OnlyPresent(6, 10), S(6), 100, -100, MOVE, 2, D(200), 1, 512, 0),
    R(-994, OnlyPresent(10, 6), S(10), -300, 150, MOVE, 2, D(300), 1, 512, 0),
    R(-993, ALWAYS, S(3), 300, -50, MOVE, 0, D(300), 7, 2, 0),
    R(-993, ALWAYS, S(6), 400, -300, MOVE, 0, D(300), 7, 2, 0),
    R(-993, ALWAYS, S(10), -100, -150, MOVE, 2, D(200), 1, 2, 0),
    F(-992, 6, 2, 0),
    R(-992, AGGRESSIVE, S(10), -100, -300, MOVE, 0, D(300), 7, 2, 0),
    R(-992, NOT_AGGRESSIVE, S(6), -200, -300, ADV, 0, D(300, 500, 1000), 7, 512, 0),
    R(-992, NOT_AGGRESSIVE, S(10), -100, -300, ADV, 0, D(300, 500, 1000), 7, 2, 0),
    R(-991, ALWAYS, S(3), 0, -800, MOVE, 1, D(300), 0, 2, 0),
    R(-991, ALWAYS, S(6, 10), 0, -700, MOVE, 1, D(300), 0, 2, 0),
    R(-989, ALWAYS, S(10), 0, -200, ADV, 1, D(200, 400, 400), 0, 2, 0),
    R(-989, ALWAYS, S(3, 6), 0, -200, ADV, 3, D(200, 400, 400), 0, 128, 0),
    R(-988, ALWAYS, S(6), 0, -200, MOVE, 2, D(200), 0, 128, 0),
    R(-988, ALWAYS, S(10), 50, 0, MOVE, 2, D(450), 0, 512, 0),
    R(-987, BoldnessIs(1), S(3), 0, -300, MOVE, 1, D(300), 0, 128, 0),
    R(-987, BoldnessIs(1), S(6), 0, -300, MOVE, 1, D(300), 0, 512, 0),
    R(-987, BoldnessIs(1), S(10), 0, -300, MOVE, 1, D(300), 0, 2, 0),
    R(-987, BoldnessNot(1), S(3), 0, -300, MOVE, 1, D(300), 0, 128, 0),
    R(-987, BoldnessNot(1), S(6), 0, -300, ADV, 3, D(300, 600, 600), 0, 512, 0),
    R(-987, BoldnessNot(1), S(10), 0, -300, ADV, 2, D(300, 600, 600), 0, 2, 0),
    R(-986, BoldnessIs(1), S(3), 100, 200, MOVE, 0, D(200), 7, 128, 0),
    R(-986, BoldnessIs(1), S(10), 0, 300, MOVE, 2, D(300), 7, 512, 0),
    R(-986, BoldnessNot(1), S(3), 100, 200, ADV, 0, D(200, 500, 500), 7, 128, 0),
    R(-986, BoldnessNot(1), S(10), 0, 300, ADV, 2, D(300, 300, 300), 7, 512, 0),
    R(-985, ALWAYS, S(6), -200, -200, MOVE, 2, D(200), 1, 128, 0),
    R(-985, ALWAYS, S(10), 0, -200, MOVE, 1, D(200), 0, 512, 0),
    R(-985, BothAbsent(6, 10), S(3), -150, -150, MOVE, 2, D(150), 1, 512, 0),
    R(-984, ALWAYS, S(6), 200, -200, MOVE, 0, D(200), 2, 128, 0),
    R(-984, ALWAYS, S(3), 150, -150, MOVE, 0, D(150), 0, 128, 0),
    R(-984, AnyPresent(3, 6), S(10), -100, -200, MOVE, 2, D(200), 0, 2, 1),
    R(-984, BothAbsent(3, 6), S(10), -300, -100, MOVE, 1, D(300), 0, 2, 1),
    R(102, ALWAYS, S(6), 0, 0, MOVE, 2, D(200), 0, 128, 0),
    R(102, ALWAYS, S(10), 0, 0, MOVE, 2, D(300), 0, 512, 0),
};

// ---- the centre withdrawal executor -----------------------------------------------------------------
constexpr SSlotRow WITHDRAW_148[] = {
    R(102, ALWAYS, S(1), 0, -200, MOVE, 1, D(200), 0, 128, 0),
    R(102, ALWAYS, S(8), 0, -200, MOVE, 0, D(200), 0, 512, 0),
    R(102, ALWAYS, S(4), 0, -200, MOVE, 2, D(200), 0, 512, 0),
    R(103, ALWAYS, S(2, 5, 3), 0, -200, ADV, 3, D(200, 500, 500), 0, 512, 0),
    R(103, ALWAYS, S(1), 0, 0, SIDE, 1, D(600, 200, 100), 0, 512, 0),
    R(103, ALWAYS, S(6), 0, -200, ADV, 3, D(200, 500, 500), 0, 2, 0),
    R(103, ALWAYS, S(4), 0, -200, SIDE, 1, D(600, 200, 100), 0, 512, 0),
    R(103, ALWAYS, S(9, 10, 8), 0, -200, ADV, 1, D(200, 500, 500), 0, 2, 0),
    R(-998, ALWAYS, S(1, 4, 8), 0, -300, MOVE, 1, D(300), 0, 2, 0),
    R(-997, ALWAYS, S(1), 0, -600, MOVE, 1, D(400), 0, 512, 0),
    R(-997, ALWAYS, S(8), 0, -100, MOVE, 1, D(300), 0, 512, 0),
    R(-997, ALWAYS, S(4), 0, -400, MOVE, 1, D(300), 0, 512, 0),
    R(-996, ALWAYS, S(1, 8), 0, -400, MOVE, 1, D(400), 0, 512, 0),
    R(-996, BothAbsent(1, 8), S(4), 0, -400, MOVE, 1, D(400), 0, 512, 0),
    R(-995, ALWAYS, S(1), 0, -300, MOVE, 1, D(300), 0, 512, 0),
    R(-995, ALWAYS, S(4), -200, -300, MOVE, 1, D(300), 0, 512, 0),
    R(-995, ALWAYS, S(8), 200, -300, MOVE, 1, D(300), 0, 512, 0),
    R(-993, ALWAYS, S(8), 0, -200, MOVE, 0, D(200), 0, 512, 0),
    R(-993, ALWAYS, S(4), 0, -200, MOVE, 2, D(200), 0, 512, 0),
    R(-993, NotBothPresent(8, 4), S(1), 0, -400, MOVE, 1, D(400), 0, 512, 0),
    R(-992, ALWAYS, S(3), -300, 0, MOVE, 2, D(300), 2, 128, 0),
    R(-992, ALWAYS, S(2), 300, 0, MOVE, 0, D(300), 6, 128, 0),
    R(-992, NotBothPresent(3, 2), S(1), 0, -300, MOVE, BY_SIDE, D(300), BY_SIDE, 128, 0),
    R(-992, NotBothPresent(3, 2, 1), S(4), 0, -300, MOVE, BY_SIDE, D(300), 0, 512, 0),
    R(-992, ALWAYS, S(8), 0, -300, MOVE, 1, D(300), 0, 512, 0),
    R(-991, ALWAYS, S(1), 0, -800, MOVE, 1, D(300), 0, 2, 0),
    R(-991, ALWAYS, S(4, 8), 0, -700, MOVE, 1, D(300), 0, 2, 0),
    R(-989, ALWAYS, S(1, 4, 8), 0, -300, MOVE, 1, D(300), 0, 128, 0),
    R(-988, ALWAYS, S(1), 0, -600, MOVE, 1, D(400), 0, 512, 0),
    R(-988, ALWAYS, S(8, 4), 0, -100, MOVE, 1, D(400), 0, 512, 0),
    R(-988, ALWAYS, S(2), 50, -250, MOVE, 2, D(200), 0, 2, 0),
    R(-988, ALWAYS, S(3), -50, -250, MOVE, 0, D(200), 0, 2, 0),
    R(-987, ALWAYS, S(1), 0, -300, MOVE, 1, D(300), 0, 128, 0),
    R(-987, BoldnessIs(1), S(4), 0, -300, MOVE, 1, D(300), 0, 512, 0),
    R(-987, BoldnessNot(1), S(4), 0, -100, ADV, 1, D(100, 400, 400), 0, 512, 0),
    R(-987, BoldnessIs(1), S(8), 0, -300, MOVE, 1, D(300), 0, 2, 0),
    R(-987, BoldnessNot(1), S(8), 0, -100, ADV, 1, D(100, 500, 500), 0, 2, 0),
    R(-986, ALWAYS, S(1), 0, -400, MOVE, 1, D(200), 0, 8, 1),
    R(-986, ALWAYS, S(8), -250, 0, MOVE, 2, D(200), 6, 512, 0),
    R(-986, ALWAYS, S(4), 250, 0, MOVE, 0, D(200), 2, 512, 0),
    R(-985, ALWAYS, S(8), 0, -300, MOVE, 1, D(300), 0, 512, 0),
    R(-984, ALWAYS, S(1), 0, -300, MOVE, 1, D(300), 0, 512, 0),
};

// -992's centre: divisions 1 and 4 take the side mode (division 1 also the facing) of the missing wing
// division (A = 3, B = 2); both present: the rows do not run.
constexpr SSideRow SIDE_TABLE[] = {
    {false, true, 2, 2},
    {true, false, 0, 6},
    {false, false, 1, 0},
};
} // namespace

// Joins a row table to its phase handling. The mask 0x20000 is the category of phase formation
// 1031 and of those of types 16, 19, 20 and 23, so it must stay equal to the value in
// PLAN_PHASE_FORMATIONS. LINE_3610 is the separate table for formation 103 at phase state 4. A
// namespace-scope const is local to its file unless declared extern first, so these definitions
// depend on the header's declarations.
const SSlotExecutor SLOTS_ADVANCE_3610 = {"SpecialAdvanceSlots3610", ADVANCE_3610, EPhaseMachine::Band, 0x20000,
                                          LINE_3610, -1};
// Has a phase machine of its own kind, unlike the other wing. Its mask 0x10000 belongs to just one
// phase formation, 1032, which stands for phase 2 of formation 103.
const SSlotExecutor SLOTS_ADVANCE_259 = {"SpecialAdvanceSlots259", ADVANCE_259, EPhaseMachine::BandAbandons,
                                         0x10000, LINE_259, -1};
// The mask 0x1000 selects phase formations 1033, 1034 and 1035, which stand for phases 2, 3 and 4
// of formation 103. There is no line table, hence the empty braces; the wing executors carry those
// rows.
const SSlotExecutor SLOTS_ADVANCE_148 = {"SpecialAdvanceSlots148", ADVANCE_148, EPhaseMachine::Centre, 0x1000, {},
                                         -1};
// The withdrawals have no phase machine, so the category is 0, which shares no bit with any
// formation's mask, and the line table is empty.
const SSlotExecutor SLOTS_WITHDRAW_259 = {"SpecialWithdrawSlots259", WITHDRAW_259, EPhaseMachine::None, 0, {}, 0};
// Apart from its name and rows it differs from the left wing's executor only in the last field, 1
// against 0; the other four executors have -1 there. Keep the two values apart when copying an
// entry.
const SSlotExecutor SLOTS_WITHDRAW_3610 = {"SpecialWithdrawSlots3610", WITHDRAW_3610, EPhaseMachine::None, 0, {}, 1};
// Reaches beyond the centre: its rows for formation 103 command all nine divisions of slots 1 to 6
// and 8 to 10, and those for -992 and -988 also move slots 2 and 3. Its -992 rows are the ones
// that need SLOTS_SIDE_TABLE.
const SSlotExecutor SLOTS_WITHDRAW_148 = {"SpecialWithdrawSlots148", WITHDRAW_148, EPhaseMachine::None, 0, {}, -1};
// A view of the table, not a copy; the array has static storage, so the view stays valid. Each row
// holds whether slot 3 is present, whether slot 2 is, then mode and facing. With slot 3 empty and
// slot 2 filled the first row gives mode 2 and facing 2: division 1 goes back 300 with both, or,
// if it is missing too, division 4 with mode 2 and facing 0.
const std::span<const SSideRow> SLOTS_SIDE_TABLE = SIDE_TABLE;
// The advances come first, then the withdrawals, but the wings are in a different order in each
// half: index 0 is the 3-6-10 advance and index 3 the 2-5-9 withdrawal. Adding 3 to an index
// therefore does not give the same wing's withdrawal. The size is fixed at six, so removing an
// entry without changing it would leave a null pointer at the end.
const SSlotExecutor* const SLOT_EXECUTORS[6] = {&SLOTS_ADVANCE_3610, &SLOTS_ADVANCE_259,  &SLOTS_ADVANCE_148,
                                                &SLOTS_WITHDRAW_259, &SLOTS_WITHDRAW_3610, &SLOTS_WITHDRAW_148};
