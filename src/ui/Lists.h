// Pages and lists of the screens: the page switcher, the scrolling list, sort headers, the Ctrl
// selection, paged grids and hover timers - the arithmetic and state, with the sprites left to the site.
#pragma once

#include "base/Pt2i.h"
#include "platform/win32.h"

#include <functional>
#include <map>
#include <vector>

// One page active at a time: switching hides the active page, then shows the new one.
class CDDDialog;

class CUiPageSwitcher
{
public:
    using Show = std::function<void(int page, bool show)>;
    explicit CUiPageSwitcher(Show show) : m_Show(std::move(show)) {}
    // Hides the active page (when another) and shows the page; -1 hides all.
    void Activate(int page);
    int Active() const { return m_nActive; }

private:
    Show m_Show;
    int m_nActive = -1;
};

// A scrolling list: `rows` visible rows from the first one, scrolled by `step`, the first row held to
// 0 .. count - rows (0 when the list is shorter).
class CUiScrollList
{
public:
    static constexpr int ROWS = 13;
    static constexpr int STEP = 12;
    explicit CUiScrollList(int rows = ROWS, int step = STEP) : m_nRows(rows), m_nStep(step) {}
    void SetCount(int count);
    int Count() const { return m_nCount; }
    int First() const { return m_nFirst; }
    void ScrollUp() { SetFirst(m_nFirst - m_nStep); }
    void ScrollDown() { SetFirst(m_nFirst + m_nStep); }
    void SetFirst(int first);
    bool IsVisible(int row) const { return row >= m_nFirst && row < m_nFirst + m_nRows && row < m_nCount; }
    int LastFirst() const { return m_nCount > m_nRows ? m_nCount - m_nRows : 0; }

private:
    int m_nRows;
    int m_nStep;
    int m_nCount = 0;
    int m_nFirst = 0;
};

// Sort headers: the sorted column and one direction flag per column (the first set, the rest clear); a
// repeated click on the sorted column flips its flag, a click on another column sorts by it.
class CUiSortHeaders
{
public:
    explicit CUiSortHeaders(int columns);
    void Click(int column);
    int Column() const { return m_nColumn; }
    bool Flip(int column) const;

private:
    std::vector<bool> m_Flip;
    int m_nColumn = 0;
};

// Row selection with Ctrl: a press on an unselected row selects it (clearing the others unless Ctrl is
// held); a press on a selected row is decided at the release: without a drag, Ctrl takes it out of the
// selection and a plain click keeps it alone; a drag keeps the selection as it is.
class CUiSelection
{
public:
    void Press(int row, bool ctrl);
    void Release(bool dragged);
    void Clear();
    bool IsSelected(int row) const;
    const std::vector<int>& Rows() const { return m_Rows; }
    int PressedRow() const { return m_nPressed; }

private:
    std::vector<int> m_Rows;
    int m_nPressed = -1;
    bool m_bCtrl = false;
};

// Paged grids: the page count of a screen's formula and the paging that wraps both ways.
enum class EUiPageFormula
{
    DivPlusOne, // count / per + 1: a full last page is followed by an empty one (the generals' lists)
    Ceiling,    // ceil(count / per), at least 1 (the nations of the diplomacy page)
};
int UI_PageCount(int count, int perPage, EUiPageFormula formula);
int UI_NextPage(int page, int pages);
int UI_PreviousPage(int page, int pages);

// Hover timers: a time stamp per sprite id (the platform clock's GetTickCount), due after the delay
// the site gives (1,000 ms for a tooltip, 600 ms for a palace hover, 30 ms for a quick highlight).
class CUiHoverTimer
{
public:
    static constexpr DWORD TOOLTIP_DELAY = 1000;
    static constexpr DWORD PALACE_HOVER_DELAY = 600;
    static constexpr DWORD QUICK_DELAY = 30;
    explicit CUiHoverTimer(DWORD delay) : m_dwDelay(delay) {}
    // Stamps the sprite when the mouse comes onto it (a sprite already stamped keeps its stamp).
    void Enter(int spriteId);
    void Leave(int spriteId);
    bool IsDue(int spriteId) const;

private:
    DWORD m_dwDelay;
    std::map<int, DWORD> m_Stamps;
};

// The hover highlight of a page whose portraits show some children only under the mouse (the unit type
// of the palace army page's big portraits, kept hidden otherwise): each mouse move finds the top-most
// visible sprite whose rectangle holds the point (transparent pixels count); on none, or on another
// sprite, the children kept hidden of the highlighted sprite are hidden again; a new sprite whose id lies
// in [first, last] shows its children kept hidden; the highlighted id becomes the sprite's (-1: none).
class CUiHoverHighlight
{
public:
    CUiHoverHighlight(int firstId, int lastId) : m_nFirstId(firstId), m_nLastId(lastId) {}
    void Update(CDDDialog& dialog, const CPt2i& point);
    int GetHighlightedId() const { return m_nHighlightedSpriteId; }

private:
    int m_nFirstId, m_nLastId;
    int m_nHighlightedSpriteId = -1;
};
