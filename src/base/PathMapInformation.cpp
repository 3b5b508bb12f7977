#include "base/PathMapInformation.h"

#include "base/Graph.h"
#include "base/MyFile.h"
#include "base/NearbyVertexTable.h"
#include "base/PathDB.h"
#include "base/Pt2iList.h"
#include "base/RecordLimits.h"
#include "base/UIntMap.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

namespace
{
// The last cost stamp handed out; 0 is never a map's.
std::atomic<uint64_t> g_nLastCostStamp{0};
} // namespace

CPathMapInformation::CPathMapInformation()
    : m_pCellLinks(std::make_unique<CUIntMap>()),
      m_pNearbyVertexTable(std::make_unique<CNearbyVertexTable>()), m_pGraph(std::make_unique<CGraph>())
{
    RenewCostStamp();
}

CPathMapInformation::~CPathMapInformation()
{
    Clear();
}

void CPathMapInformation::RenewCostStamp()
{
    m_nCostStamp = g_nLastCostStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

void CPathMapInformation::ResetGrid()
{
    m_Cells.clear();
    m_Cells.shrink_to_fit();
    m_GridSize = CSize2i();
    m_Bounds = CRect();
    RenewCostStamp();
    CountBlockedCells();
}

void CPathMapInformation::Init(int nWorldWidth, int nWorldHeight, int nCellWidth, int nCellHeight,
                               int nCostMode, bool bStrict, int nParam, const char* pszPathDBName)
{
    m_nCostMode = static_cast<uint8_t>(nCostMode);
    m_nParam = nParam;
    m_bStrict = bStrict;
    if (nCellWidth < 1 || nCellHeight < 1)
    {
        WLIB_Log(75, "CPathMapInformation::Init: cell size %d x %d taken as at least 1 x 1\n", nCellWidth,
                 nCellHeight);
        nCellWidth = nCellWidth < 1 ? 1 : nCellWidth;
        nCellHeight = nCellHeight < 1 ? 1 : nCellHeight;
    }
    m_CellSize = CSize2i(nCellWidth, nCellHeight);

    int nColumns = nWorldWidth > 0 ? nWorldWidth / nCellWidth : 0;
    int nRows = nWorldHeight > 0 ? nWorldHeight / nCellHeight : 0;
    if (static_cast<int64_t>(nColumns) * nRows > MAX_RECORD_CELLS)
    {
        WLIB_Log(75, "CPathMapInformation::Init: a grid of %d x %d cells is too large\n", nColumns, nRows);
        nColumns = 0;
        nRows = 0;
    }
    m_GridSize = CSize2i(nColumns, nRows);
    m_Bounds = CRect(0, 0, nColumns, nRows);

    m_pPathDB.reset();
    if (pszPathDBName != nullptr && pszPathDBName[0] != '\0')
        m_pPathDB = std::make_unique<CPathDB>(pszPathDBName, m_GridSize);

    m_Cells.assign(static_cast<size_t>(nColumns) * static_cast<size_t>(nRows), CELL_DEFAULT);
    m_pNearbyVertexTable->Free();
    RenewCostStamp();
    CountBlockedCells();
}

void CPathMapInformation::Clear()
{
    ResetGrid();
    m_pPathDB.reset();
    m_pNearbyVertexTable->Free();
}

void CPathMapInformation::Reset()
{
    Clear();
    m_CellSize = CSize2i(1, 1);
    m_nCostMode = 0;
    m_bStrict = false;
    m_nParam = 0;
    m_pCellLinks->Clear();
    m_pGraph->Free();
}

bool CPathMapInformation::Write(CMyFile& file) const
{
    bool ok = file.Write(RECORD_VERSION);
    ok = file.Write(m_nParam) && ok;
    ok = file.Write(m_nCostMode) && ok;
    ok = file.Write(static_cast<uint8_t>(m_bStrict ? 1 : 0)) && ok;
    ok = m_CellSize.Write(file) && ok;
    ok = m_GridSize.Write(file) && ok;
    ok = m_Bounds.Write(file) && ok;
    if (!m_Cells.empty())
        ok = file.Write(m_Cells.data(), static_cast<uint32_t>(m_Cells.size())) && ok;
    ok = m_pNearbyVertexTable->Write(file) && ok;
    return ok;
}

bool CPathMapInformation::Read(CMyFile& file)
{
    Reset();

    int32_t nVersion = 0;
    if (!file.Read(nVersion))
    {
        WLIB_Log(75, "CPathMapInformation::Read: record ends early\n");
        return false;
    }
    if (nVersion != RECORD_VERSION)
    {
        WLIB_Log(75, "CPathMapInformation::Read: unknown version %d\n", nVersion);
        return false;
    }
    int32_t nParam = 0;
    uint8_t nCostMode = 0;
    uint8_t nStrict = 0;
    CSize2i cellSize;
    CSize2i gridSize;
    CRect bounds;
    if (!file.Read(nParam) || !file.Read(nCostMode) || !file.Read(nStrict) || !cellSize.Read(file) ||
        !gridSize.Read(file) || !bounds.Read(file))
    {
        WLIB_Log(75, "CPathMapInformation::Read: header does not read\n");
        return false;
    }
    if (cellSize.cx < 1 || cellSize.cy < 1)
    {
        WLIB_Log(75, "CPathMapInformation::Read: bad cell size %d x %d\n", cellSize.cx, cellSize.cy);
        return false;
    }
    const int64_t nCells = static_cast<int64_t>(gridSize.cx) * gridSize.cy;
    if (gridSize.cx < 0 || gridSize.cy < 0 || nCells > MAX_RECORD_CELLS ||
        !WLIB_CountFits(file, static_cast<int32_t>(nCells), 1))
    {
        WLIB_Log(75, "CPathMapInformation::Read: bad grid size %d x %d\n", gridSize.cx, gridSize.cy);
        return false;
    }
    if (bounds.left < 0 || bounds.top < 0 || bounds.right < bounds.left || bounds.bottom < bounds.top ||
        bounds.right > gridSize.cx || bounds.bottom > gridSize.cy)
    {
        WLIB_Log(75, "CPathMapInformation::Read: bounds %s outside the grid of %d x %d\n", bounds.ToString(),
                 gridSize.cx, gridSize.cy);
        return false;
    }
    std::vector<uint8_t> cells(static_cast<size_t>(nCells));
    if (nCells > 0 && !file.Read(cells.data(), static_cast<uint32_t>(nCells)))
    {
        WLIB_Log(75, "CPathMapInformation::Read: cells end early\n");
        return false;
    }

    // The nearby-vertex table: a record with entries is read into a table owned by this map (its
    // count must match the grid); a record without them leaves the table without an owner, so that
    // the map writes back what it read.
    const DWORD nTablePos = file.GetPosition();
    int32_t nTableVersion = 0;
    uint8_t nPresent = 1;
    if (!file.Read(nTableVersion) || (nTableVersion == 2 && !file.Read(nPresent)) ||
        file.Seek(nTablePos) == MYFILE_INVALID_POSITION)
    {
        WLIB_Log(75, "CPathMapInformation::Read: nearby-vertex table missing\n");
        return false;
    }
    m_GridSize = gridSize;
    if (nPresent != 0)
        m_pNearbyVertexTable->Init(this, gridSize);
    if (!m_pNearbyVertexTable->Read(file))
    {
        WLIB_Log(75, "CPathMapInformation::Read: nearby-vertex table does not read\n");
        Reset();
        return false;
    }

    m_nParam = nParam;
    m_nCostMode = nCostMode;
    m_bStrict = nStrict != 0;
    m_CellSize = cellSize;
    m_Bounds = bounds;
    m_Cells = std::move(cells);
    RenewCostStamp();
    CountBlockedCells();
    return true;
}

bool CPathMapInformation::IsPassableFor(const CPt2i& cell, bool bExact) const
{
    int x = cell.x;
    int y = cell.y;
    if (!IsInBounds(cell))
    {
        if (m_bStrict || !ClampIntoBounds(x, y))
            return false;
    }
    const uint8_t v = GetCell(CPt2i(x, y));
    if (bExact)
        return v == 1;
    return v != CELL_BLOCKED && v != CELL_BLOCKED_2;
}

void CPathMapInformation::SetCell(const CPt2i& cell, uint8_t value)
{
    int x = cell.x;
    int y = cell.y;
    if (!IsInBounds(cell))
    {
        if (m_bStrict || !ClampIntoBounds(x, y))
            return;
    }
    m_Cells[static_cast<size_t>(x) * static_cast<size_t>(m_GridSize.cy) + static_cast<size_t>(y)] = value;
    RenewCostStamp();
}

bool CPathMapInformation::SetCells(std::vector<uint8_t> cells)
{
    if (cells.size() != m_Cells.size())
    {
        WLIB_Log(75, "CPathMapInformation::SetCells: %zu values for a grid of %zu cells\n", cells.size(),
                 m_Cells.size());
        return false;
    }
    m_Cells = std::move(cells);
    RenewCostStamp();
    CountBlockedCells();
    return true;
}

void CPathMapInformation::FillCells(uint8_t value)
{
    std::fill(m_Cells.begin(), m_Cells.end(), value);
    RenewCostStamp();
    CountBlockedCells();
}

void CPathMapInformation::CountBlockedCells()
{
    m_BlockedCounts.clear();
    m_BlockedCounts.shrink_to_fit();
    m_nBlockedCells = 0;
    m_nBlockedStamp = 0;
    const int64_t nColumns = m_GridSize.cx;
    const int64_t nRows = m_GridSize.cy;
    if (nColumns <= 0 || nRows <= 0 || nColumns * nRows > BLOCKED_TABLE_MAX_CELLS ||
        m_Cells.size() != static_cast<size_t>(nColumns * nRows))
        return;
    for (const uint8_t v : m_Cells)
        m_nBlockedCells += v == CELL_BLOCKED || v == CELL_BLOCKED_2 ? 1 : 0;
    m_nBlockedStamp = m_nCostStamp;
    if (m_nBlockedCells == 0)
        return;
    const size_t nStride = static_cast<size_t>(nRows) + 1;
    m_BlockedCounts.assign((static_cast<size_t>(nColumns) + 1) * nStride, 0);
    for (size_t x = 0; x < static_cast<size_t>(nColumns); ++x)
    {
        const uint8_t* pColumn = m_Cells.data() + x * static_cast<size_t>(nRows);
        const uint32_t* pLeft = m_BlockedCounts.data() + x * nStride;
        uint32_t* pOut = m_BlockedCounts.data() + (x + 1) * nStride;
        uint32_t nInColumn = 0;
        for (size_t y = 0; y < static_cast<size_t>(nRows); ++y)
        {
            nInColumn += pColumn[y] == CELL_BLOCKED || pColumn[y] == CELL_BLOCKED_2 ? 1 : 0;
            pOut[y + 1] = pLeft[y + 1] + nInColumn;
        }
    }
}

uint32_t CPathMapInformation::CountBlockedIn(int x0, int y0, int x1, int y1) const
{
    if (m_nBlockedCells == 0)
        return 0;
    const size_t nStride = static_cast<size_t>(m_GridSize.cy) + 1;
    const auto at = [&](int x, int y)
    { return m_BlockedCounts[static_cast<size_t>(x) * nStride + static_cast<size_t>(y)]; };
    return at(x1 + 1, y1 + 1) - at(x0, y1 + 1) - at(x1 + 1, y0) + at(x0, y0);
}

// Cells from (left / w, top / h) to (right / w, bottom / h), both included, cut to the grid. A
// rectangle whose range is (0, 0)-(0, 0), that is one lying within cell (0, 0), changes nothing.
void CPathMapInformation::FillRect(const CRect& world, uint8_t value, bool bRaiseOnly)
{
    const int nFirstRow = std::max(world.top / m_CellSize.cy, 0);
    const int nLastRow = std::min(world.bottom / m_CellSize.cy, m_GridSize.cy - 1);
    const int nFirstColumn = std::max(world.left / m_CellSize.cx, 0);
    const int nLastColumn = std::min(world.right / m_CellSize.cx, m_GridSize.cx - 1);
    if (nFirstRow == 0 && nLastRow == 0 && nFirstColumn == 0 && nLastColumn == 0)
        return;
    RenewCostStamp();
    for (int x = nFirstColumn; x <= nLastColumn; ++x)
    {
        uint8_t* pColumn = m_Cells.data() + static_cast<size_t>(x) * static_cast<size_t>(m_GridSize.cy);
        for (int y = nFirstRow; y <= nLastRow; ++y)
        {
            if (!bRaiseOnly || pColumn[y] < value)
                pColumn[y] = value;
        }
    }
}

void CPathMapInformation::SetCellLink(const CPt2i& cell, const CPt2i& linked)
{
    m_pCellLinks->Set(static_cast<uint32_t>(CellToIndex(cell)), CellToIndex(linked));
}

bool CPathMapInformation::GetCellLink(const CPt2i& cell, CPt2i& linked) const
{
    if (m_pCellLinks->IsEmpty() || !IsOnGrid(cell))
        return false;
    int32_t nIndex = 0;
    if (!m_pCellLinks->Find(static_cast<uint32_t>(CellToIndex(cell)), nIndex))
        return false;
    linked = IndexToCell(nIndex);
    return true;
}

int CPathMapInformation::GetCostValue(const CPt2i& cell) const
{
    if (!IsOnGrid(cell))
        return CELL_BLOCKED;
    return GetCell(cell);
}

// Cost mode 1: 2 for a step along a row or a column, 3 for a diagonal step. Other modes: the two cell
// values added and halved (integer), times sqrt(2) for a diagonal step. A map that is not strict
// clamps both cells into the bounds first (and judges the step on the clamped cells); a cell off the
// grid of a strict map counts as 255.
double CPathMapInformation::GetMoveCost(const CPt2i& a, const CPt2i& b) const
{
    int ax = a.x, ay = a.y, bx = b.x, by = b.y;
    if (!m_bStrict)
    {
        if (!IsInBounds(a))
            ClampIntoBounds(ax, ay);
        if (!IsInBounds(b))
            ClampIntoBounds(bx, by);
    }
    const bool bStraight = ax == bx || ay == by;
    if (m_nCostMode == COST_MODE_UNIFORM)
        return bStraight ? 2.0 : 3.0;
    const int c = (GetCostValue(CPt2i(ax, ay)) + GetCostValue(CPt2i(bx, by))) >> 1;
    return bStraight ? static_cast<double>(c) : static_cast<double>(c) * 1.4142135623730951;
}

double CPathMapInformation::GetPathCost(const CPt2iList& points) const
{
    double dTotal = 0.0;
    auto it = points.begin();
    if (it == points.end())
        return dTotal;
    CPt2i prev = WorldToCell(*it);
    for (++it; it != points.end(); ++it)
    {
        const CPt2i cell = WorldToCell(*it);
        dTotal += GetMoveCost(prev, cell);
        prev = cell;
    }
    return dTotal;
}

// The line is walked along its longer axis, one cell per step: with |dy| < |dx| the cells are ordered
// by x and cell k is (first x + k, first y + trunc(k * dy / dx)); otherwise ordered by y, with x
// following the slope dx / dy.
bool CPathMapInformation::IsLineBlocked(const CPt2i& a, const CPt2i& b, bool bWorldUnits) const
{
    CPt2i p = bWorldUnits ? WorldToCell(a) : a;
    CPt2i q = bWorldUnits ? WorldToCell(b) : b;
    if (p == q)
        return false;
    // Every cell the walk below reads lies in the rectangle of the two end cells (the slope's steps
    // never pass the far end's row or column). Inside the bounds a cell is passable by its value
    // alone, so a rectangle there without an impassable cell answers at once.
    if (m_nBlockedStamp != 0 && m_nBlockedStamp == m_nCostStamp)
    {
        const int x0 = std::min(p.x, q.x);
        const int x1 = std::max(p.x, q.x);
        const int y0 = std::min(p.y, q.y);
        const int y1 = std::max(p.y, q.y);
        if (x0 >= m_Bounds.left && x1 < m_Bounds.right && y0 >= m_Bounds.top && y1 < m_Bounds.bottom &&
            x0 >= 0 && x1 < m_GridSize.cx && y0 >= 0 && y1 < m_GridSize.cy &&
            CountBlockedIn(x0, y0, x1, y1) == 0)
            return false;
    }
    const int64_t dx = static_cast<int64_t>(q.x) - p.x;
    const int64_t dy = static_cast<int64_t>(q.y) - p.y;
    if (std::llabs(dy) < std::llabs(dx))
    {
        if (q.x < p.x)
            std::swap(p, q);
        const double dSlope = static_cast<double>(static_cast<int64_t>(q.y) - p.y) /
                              static_cast<double>(static_cast<int64_t>(q.x) - p.x);
        int64_t k = 0;
        for (int64_t x = p.x; x <= q.x; ++x, ++k)
        {
            const int64_t y = p.y + static_cast<int64_t>(static_cast<double>(k) * dSlope);
            if (!IsPassable(CPt2i(static_cast<int>(x), static_cast<int>(y))))
                return true;
        }
    }
    else
    {
        if (q.y < p.y)
            std::swap(p, q);
        const double dSlope = static_cast<double>(static_cast<int64_t>(q.x) - p.x) /
                              static_cast<double>(static_cast<int64_t>(q.y) - p.y);
        int64_t k = 0;
        for (int64_t y = p.y; y <= q.y; ++y, ++k)
        {
            const int64_t x = p.x + static_cast<int64_t>(static_cast<double>(k) * dSlope);
            if (!IsPassable(CPt2i(static_cast<int>(x), static_cast<int>(y))))
                return true;
        }
    }
    return false;
}

// The scan walks down the start's column (y + 1); past the rectangle's bottom it goes on at the top
// row of the next column, and past the right edge back at the left column; both edges are part of
// the rectangle. It ends at the first passable cell, or with NO_CELL when it comes back to the start.
// A start outside the rectangle never comes back to itself: once the scan has passed the whole
// rectangle (it has wrapped from the right edge to the left twice) it ends with NO_CELL as well.
CPt2i CPathMapInformation::FindPassableCell(const CRect& rect, const CPt2i& start, bool bWorldUnits) const
{
    CPt2i s = start;
    CRect r = rect;
    if (bWorldUnits)
    {
        s = WorldToCell(start);
        r = CRect(WorldToCell(rect.GetTopLeft()), WorldToCell(rect.GetBottomRight()));
    }
    if (IsPassable(s))
        return bWorldUnits ? CellToWorld(s) : s;

    int64_t x = s.x;
    int64_t y = s.y;
    int nWraps = 0;
    for (;;)
    {
        ++y;
        if (y > r.bottom)
        {
            y = r.top;
            ++x;
            if (x > r.right)
            {
                x = r.left;
                if (++nWraps >= 2)
                    return NO_CELL;
            }
        }
        if (x == s.x && y == s.y)
            return NO_CELL;
        const CPt2i cell(static_cast<int>(x), static_cast<int>(y));
        if (IsPassable(cell))
            return bWorldUnits ? CellToWorld(cell) : cell;
    }
}
