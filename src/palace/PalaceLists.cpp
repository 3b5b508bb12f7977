/*
 * Holds the list rules as free functions without state of their own: the caller keeps the
 * selection, the first visible row and the press point and passes them in. PALACE_PressRow returns
 * the row whose fate is still open, and the caller gives that value to PALACE_DragStarts and
 * PALACE_ReleasePressedRow.
 */
#include "palace/PalaceLists.h"

#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>

using namespace PalaceLists;

int PALACE_ScrollDown(int nFirst, int nCount)
{
    // With 30 entries the first row goes 0, 12, 24 and stays at 24, since 36 is past the end. One
    // row of the thirteen remains in view after each step.
    return nFirst + SCROLL_STEP < nCount ? nFirst + SCROLL_STEP : nFirst;
}

int PALACE_ScrollUp(int nFirst)
{
    return std::max(0, nFirst - SCROLL_STEP);
}

bool PALACE_ShowsScrollButtons(int nCount)
{
    return nCount >= VISIBLE_ROWS;
}

bool PALACE_IsRowShown(int nIndex, int nFirst)
{
    const int d = nIndex - nFirst;
    return d >= 0 && d < VISIBLE_ROWS;
}

int PALACE_PressRow(std::vector<int>& selected, int nRow, bool bCtrl)
{
    if (std::find(selected.begin(), selected.end(), nRow) != selected.end())
        return nRow;
    if (!bCtrl)
        selected.clear();
    selected.push_back(nRow);
    return -1;
}

void PALACE_ReleasePressedRow(std::vector<int>& selected, int nPressedRow, bool bCtrl)
{
    // A press that has just selected its row returned -1, so its release changes nothing.
    if (nPressedRow < 0)
        return;
    if (bCtrl)
        std::erase(selected, nPressedRow);
    else
        selected.assign(1, nPressedRow);
}

bool PALACE_DragStarts(const CPt2i& pressAt, const CPt2i& mouse, int nPressedRow)
{
    // Tested first, so that a pressed row alone cannot start a drag without a stored press point.
    if (pressAt.x == NO_PRESS.x && pressAt.y == NO_PRESS.y)
        return false;
    const int dx = mouse.x - pressAt.x, dy = mouse.y - pressAt.y;
    // Compares squares to avoid a root: an offset of (3, 3) gives 18 and starts the drag, (3, 2)
    // gives 13 and does not.
    return dx * dx + dy * dy >= DRAG_THRESHOLD * DRAG_THRESHOLD || nPressedRow != -1;
}

bool PALACE_IsListedPerson(const CPerson& person, const CPerson* ruler, int32_t nYear)
{
    if (!person.BelongsToCity(person.GetBaseCityId(), false))
        return false;
    if (person.GetJob() == PERSON_JOB_DEPENDANT || person.GetAge(nYear) < 16)
        return false;
    return !(ruler && person.m_nSpouseId == ruler->GetId());
}

void PALACE_SortPersons(std::vector<CPerson*>& persons, int nType, bool bFlip)
{
    CPersonList list;
    for (CPerson* p : persons)
        list.AddTail(p);
    // The flag picks the plain sort for names, base cities and assignments, but the ascending
    // variant for most value columns.
    switch (nType)
    {
    case SORT_BASE_CITY: bFlip ? list.SortByBaseCityName() : list.SortByBaseCityNameDescending(); break;
    case SORT_JOB: bFlip ? list.SortByJobRankAscending() : list.SortByJobRank(); break;
    case SORT_POPULARITY: bFlip ? list.SortByPopularityAscending() : list.SortByPopularity(); break;
    case SORT_YEARS_SERVED: bFlip ? list.SortByYearsServedAscending() : list.SortByYearsServed(); break;
    case SORT_LOYALTY: bFlip ? list.SortByLoyaltyAscending() : list.SortByLoyalty(); break;
    // The most satisfied first with the flag, unlike the other value columns.
    case SORT_SATISFACTION: bFlip ? list.SortBySatisfaction() : list.SortBySatisfactionAscending(); break;
    case SORT_ACHIEVEMENT: bFlip ? list.SortByAchievementAscending() : list.SortByAchievement(); break;
    case SORT_POLITICAL: bFlip ? list.SortByPoliticalSkillAscending() : list.SortByPoliticalSkill(); break;
    case SORT_LEADERSHIP: bFlip ? list.SortByLeadershipAscending() : list.SortByLeadership(); break;
    case SORT_COMBAT: bFlip ? list.SortByCombatSkillAscending() : list.SortByCombatSkill(); break;
    case SORT_NAVAL: bFlip ? list.SortByNavalSkillAscending() : list.SortByNavalSkill(); break;
    case SORT_ASSIGNMENT: bFlip ? list.SortByAssignment() : list.SortByAssignmentDescending(); break;
    default: bFlip ? list.SortByName() : list.SortByNameDescending(); break;
    }
    persons.clear();
    for (CPerson* p : list)
        persons.push_back(p);
    // The caller's vector holds these same persons, so the local list only lets go of them.
    list.Clear(false);
}

int PALACE_PersonHeaderSortType(int nHeaderId, bool bOwnPersons)
{
    switch (nHeaderId)
    {
    case 767204: return SORT_NAME;
    case 767206: return SORT_BASE_CITY;
    default: break;
    }
    // Headers below this point yield -1 for foreign persons. PALACE_SortPersons would treat -1 as
    // a sort by name, so callers need to test for it.
    if (!bOwnPersons)
        return -1;
    switch (nHeaderId)
    {
    case 767205: return SORT_JOB;
    case 767214: return SORT_POPULARITY;
    case 767211: return SORT_YEARS_SERVED;
    case 767212: return SORT_LOYALTY;
    case 767213: return SORT_SATISFACTION;
    case 767215: return SORT_ACHIEVEMENT;
    case 767207: return SORT_POLITICAL;
    case 767208: return SORT_LEADERSHIP;
    case 767209: return SORT_COMBAT;
    case 767210: return SORT_NAVAL;
    case 767216: return SORT_ASSIGNMENT;
    default: return -1;
    }
}
