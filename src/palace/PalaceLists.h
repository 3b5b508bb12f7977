// The rules the palace's two list pages share (the personnel list and the city list under the map):
// thirteen rows from the first visible one, scrolled by twelve; the row selection with Ctrl; the drag
// threshold; and the personnel list's own rules (who is listed, the thirteen sorts, which header sorts by
// which key). Pure functions over the model, so that the pages only place rows and sprites.
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <vector>

class CPerson;

namespace PalaceLists
{
constexpr int VISIBLE_ROWS = 13;
constexpr int SCROLL_STEP = 12;
// A press and a move this far apart (in pixels, either way) start a drag.
constexpr int DRAG_THRESHOLD = 4;
// The press point when none is stored.
constexpr CPt2i NO_PRESS{-1000, -1000};
// Person sort types.
constexpr int SORT_NAME = 0, SORT_BASE_CITY = 1, SORT_JOB = 2, SORT_POPULARITY = 3, SORT_YEARS_SERVED = 4,
              SORT_LOYALTY = 5, SORT_SATISFACTION = 6, SORT_ACHIEVEMENT = 7, SORT_POLITICAL = 8,
              SORT_LEADERSHIP = 9, SORT_COMBAT = 10, SORT_NAVAL = 11, SORT_ASSIGNMENT = 12;
constexpr int SORT_TYPES = 13;
} // namespace PalaceLists

// The first visible row after a press on the scroll-down button: twelve further while that row exists.
int PALACE_ScrollDown(int nFirst, int nCount);
// ... and on the scroll-up button: twelve back, not below the first row.
int PALACE_ScrollUp(int nFirst);
// The scroll buttons stand beside a list of thirteen entries or more.
bool PALACE_ShowsScrollButtons(int nCount);
// Whether the row at the index is among the thirteen shown from the first visible row.
bool PALACE_IsRowShown(int nIndex, int nFirst);

// A press on a row: an unselected row joins the selection (emptied first without Ctrl) and the result is
// -1; a selected row is left as it is and returned, to be decided at the release (so that a drag keeps
// the selection).
int PALACE_PressRow(std::vector<int>& selected, int nRow, bool bCtrl);
// The release of a row pressed while selected, without a drag: with Ctrl it leaves the selection,
// without it becomes the selection alone.
void PALACE_ReleasePressedRow(std::vector<int>& selected, int nPressedRow, bool bCtrl);
// Whether a mouse move starts the drag of the selected rows: a press point is stored and the mouse is
// four pixels or more from it, or a selected row was pressed.
bool PALACE_DragStarts(const CPt2i& pressAt, const CPt2i& mouse, int nPressedRow);

// Whether the person is listed on the personnel page: attached to his base city, not a spouse, sixteen
// or older in the year, and not married to the ruler.
bool PALACE_IsListedPerson(const CPerson& person, const CPerson* ruler, int32_t nYear);
// Sorts the listed persons by the type through the model's sorts: with the flag ascending (the
// satisfaction descending), without it the other way; the assignment type puts arriving persons first,
// then generals of an army, then the others (reversed without the flag); any other type sorts by name.
void PALACE_SortPersons(std::vector<CPerson*>& persons, int nType, bool bFlip);
// The sort type of a personnel column header (its sprite id), or -1: the name and the base city sort
// any list, the value columns only the player's own persons.
int PALACE_PersonHeaderSortType(int nHeaderId, bool bOwnPersons);
