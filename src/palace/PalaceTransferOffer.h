// What the palace does when persons dragged from its personnel list are dropped on a city of the map:
// a pure decision over the model, so that the map panel only opens what it says.
//
//   the city is foreign                        the notice 20635
//   a selected person's base city is the city  the notice 21165 (the rest is not looked at)
//   one row (or none) selected:
//     the dragged person can be moved          the post question (title 21646, tag 21129): governor and
//                                              officer in the city, and in the capital also the four
//                                              ministers and the bodyguard; posts already held are
//                                              offered disabled
//     he cannot                                the notice 20753
//   two rows or more                           the confirmation 21166 to move every movable one
#pragma once

#include <cstdint>
#include <vector>

class CCastle;
class CNation;
class CPerson;

// Text ids of the offer.
namespace PalaceTransferTexts
{
constexpr int FOREIGN_CITY = 20635;
constexpr int ALREADY_THERE = 21165;
constexpr int CANNOT_MOVE = 20753;
constexpr int MOVE_ALL = 21166;
constexpr int QUESTION_TITLE = 21646;
constexpr int QUESTION_TAG = 21129;
} // namespace PalaceTransferTexts

// One post of the question: its option number (1 = first), its text id and whether it is offered
// disabled (already held).
struct SPalacePostOption
{
    int nOption = 0;
    int nTextId = 0;
    int32_t nJob = 0;
    bool bDisabled = false;
};

enum class EPalaceDropResult
{
    Nothing,        // no city under the drop
    Notice,         // a notice of nTextId
    PostQuestion,   // the post question for pPerson
    ConfirmMoveAll, // the confirmation to move vPersons
};

struct SPalaceDropOffer
{
    EPalaceDropResult eResult = EPalaceDropResult::Nothing;
    int nTextId = 0;             // the notice's or confirmation's text
    CPerson* pPerson = nullptr;  // the post question's person
    CCastle* pFromCity = nullptr; // his base city
    std::vector<SPalacePostOption> vOptions;
    std::vector<CPerson*> vPersons; // the persons to move (the confirmation's)
};

// Whether the person can be given another post: alive, active (status 0), older than 14, holding a
// post (not jobless, not the ruler, not a member of the ruler's family) and serving in no world army.
bool PALACE_IsTransferable(const CPerson& person);

// The posts a person dropped on the city is offered, in option order, for the player's nation.
std::vector<SPalacePostOption> PALACE_PostOptions(const CCastle& city, const CNation* nation);

// The decision for a drop: the city under the drop (null: none), the player's nation id, the selected
// rows' persons and the person whose portrait was dragged.
SPalaceDropOffer PALACE_DecideDrop(CCastle* city, int32_t nPlayerNationId, const std::vector<CPerson*>& selected,
                                   CPerson* dragged);
