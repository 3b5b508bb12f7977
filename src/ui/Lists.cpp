/*
 * Keeps the state and index arithmetic behind paged, scrolled, sorted and selectable lists, and
 * behind hover effects. Callers feed in clicks, counts and mouse moves, then read the result back
 * to draw it. Each class holds its own state and shares none. A selection needs Press before
 * Release, because Press records the row that Release decides on. Only the hover highlight touches
 * sprites itself, through the dialog passed to it.
 */
#include "ui/Lists.h"

#include "engine/DDDialog.h"
#include "engine/DDSprite.h"

#include <algorithm>

void CUiPageSwitcher::Activate(int page)
{
    if (page == m_nActive)
        return;
    if (m_nActive >= 0 && m_Show)
        m_Show(m_nActive, false);
    // Set between the two callbacks: the hide call still sees the old page in Active(), the show
    // call already sees the new one.
    m_nActive = page;
    if (page >= 0 && m_Show)
        m_Show(page, true);
}

void CUiScrollList::SetCount(int count)
{
    m_nCount = std::max(0, count);
    // Clamps again, since a shorter list may leave the first row too far down: with 13 visible
    // rows and first row 17, a count of 20 moves it to 7.
    SetFirst(m_nFirst);
}

void CUiScrollList::SetFirst(int first)
{
    m_nFirst = std::clamp(first, 0, LastFirst());
}

// At least one flag is made even for zero or negative columns, so that index 0 exists.
CUiSortHeaders::CUiSortHeaders(int columns) : m_Flip(static_cast<size_t>(std::max(1, columns)), false)
{
    m_Flip[0] = true;
}

void CUiSortHeaders::Click(int column)
{
    if (column < 0 || column >= static_cast<int>(m_Flip.size()))
        return;
    if (column == m_nColumn)
        m_Flip[static_cast<size_t>(column)] = !m_Flip[static_cast<size_t>(column)];
    m_nColumn = column;
}

bool CUiSortHeaders::Flip(int column) const
{
    return column >= 0 && column < static_cast<int>(m_Flip.size()) && m_Flip[static_cast<size_t>(column)];
}

void CUiSelection::Press(int row, bool ctrl)
{
    m_bCtrl = ctrl;
    if (IsSelected(row))
    {
        // The selection stays untouched until Release, so a group of rows can be dragged by one of
        // its members.
        m_nPressed = row;
        return;
    }
    if (!ctrl)
        m_Rows.clear();
    m_Rows.push_back(row);
    m_nPressed = -1;
}

void CUiSelection::Release(bool dragged)
{
    if (m_nPressed >= 0 && !dragged)
    {
        if (m_bCtrl)
            m_Rows.erase(std::remove(m_Rows.begin(), m_Rows.end(), m_nPressed), m_Rows.end());
        else
            m_Rows.assign(1, m_nPressed);
    }
    m_nPressed = -1;
}

void CUiSelection::Clear()
{
    m_Rows.clear();
    m_nPressed = -1;
}

bool CUiSelection::IsSelected(int row) const
{
    return std::find(m_Rows.begin(), m_Rows.end(), row) != m_Rows.end();
}

int UI_PageCount(int count, int perPage, EUiPageFormula formula)
{
    if (perPage < 1)
        return 1;
    count = std::max(0, count);
    if (formula == EUiPageFormula::DivPlusOne)
        return count / perPage + 1;
    // Rounds up: 20 items at 10 per page give 2 pages here, but 3 by the formula above.
    return std::max(1, (count + perPage - 1) / perPage);
}

int UI_NextPage(int page, int pages)
{
    return pages < 1 ? 0 : ((page + 1) % pages + pages) % pages;
}

int UI_PreviousPage(int page, int pages)
{
    // In C++ the remainder of a negative number is negative, so pages is added back: from page 0
    // of 5, -1 becomes 4.
    return pages < 1 ? 0 : ((page - 1) % pages + pages) % pages;
}

void CUiHoverTimer::Enter(int spriteId)
{
    m_Stamps.emplace(spriteId, GetTickCount());
}

void CUiHoverTimer::Leave(int spriteId)
{
    m_Stamps.erase(spriteId);
}

bool CUiHoverTimer::IsDue(int spriteId) const
{
    const auto it = m_Stamps.find(spriteId);
    // Unsigned subtraction stays correct when the tick count wraps to 0 between the stamp and now.
    return it != m_Stamps.end() && GetTickCount() - it->second >= m_dwDelay;
}

namespace
{
void ShowKeptHiddenChildren(CDDDialog& dialog, int spriteId, bool show)
{
    if (CDDSprite* sprite = spriteId >= 0 ? dialog.GetSprite(spriteId) : nullptr)
        for (CDDSprite* child : sprite->GetChildren())
            if (child->m_bKeepHidden)
                child->Show(show);
}
} // namespace

void CUiHoverHighlight::Update(CDDDialog& dialog, const CPt2i& point)
{
    const CDDSprite* top = dialog.GetSpriteAtPoint(point, true);
    const int id = top ? top->GetID() : -1;
    if (id == m_nHighlightedSpriteId)
        return;
    ShowKeptHiddenChildren(dialog, m_nHighlightedSpriteId, false);
    if (id >= m_nFirstId && id <= m_nLastId)
        ShowKeptHiddenChildren(dialog, id, true);
    m_nHighlightedSpriteId = id;
}
