#include "battle/BattlefieldInfo.h"

#include "base/wlib_sys.h"

#include <algorithm>
#include <deque>

CBattlefieldInfo::CBattlefieldInfo() : m_AltitudeMap(20000) {}

void CBattlefieldInfo::Reset()
{
    m_strName.clear();
    m_strAltitudeMapName.clear();
    m_TerrainObjs.clear();
    m_AltitudeMap.Clear();
    m_UnitPathMap.Clear();
    m_DivisionPathMap.Clear();
}

namespace
{
constexpr uint8_t CELL_OPEN = 1;
constexpr uint8_t CELL_NEAR_OBSTACLE = 2;
constexpr uint8_t CELL_QUEUED = 254;
} // namespace

void CBattlefieldInfo::BuildUnitPathMap(const std::vector<CRect>& rects, int nWidth, int nHeight,
                                        int nCellSize, int nCostMode, bool bStrict, int nParam,
                                        const char* pszPathDBName)
{
    WLIB_Log(25, "Entering Finalize PathMapInfoUnit\n");
    CPathMapInformation& map = m_UnitPathMap;
    map.Clear();
    map.Init(nWidth, nHeight, nCellSize, nCellSize, nCostMode, bStrict, nParam, pszPathDBName);
    std::vector<uint8_t>& cells = map.GetCells();
    const int nCols = map.GetNumColumns();
    const int nRows = map.GetNumRows();
    if (nCols <= 0 || nRows <= 0)
        return;
    auto at = [&](int x, int y) -> uint8_t&
    { return cells[static_cast<size_t>(x) * static_cast<size_t>(nRows) + static_cast<size_t>(y)]; };
    if (rects.empty())
    {
        std::fill(cells.begin(), cells.end(), CELL_OPEN);
        return;
    }
    for (const CRect& rect : rects)
    {
        const CPt2i tl = map.WorldToCell(rect.GetTopLeft());
        const CPt2i br = map.WorldToCell(rect.GetBottomRight());
        for (int x = std::max(tl.x, 0); x <= std::min(br.x, nCols - 1); ++x)
            for (int y = std::max(tl.y, 0); y <= std::min(br.y, nRows - 1); ++y)
                at(x, y) = CPathMapInformation::CELL_BLOCKED;
    }
    // The flood starts at the first open cell of column 0; when column 0 is wholly blocked, at the
    // first open cell of the grid (columns first), so that an open field is never lost.
    int nSeedX = -1;
    int nSeedY = -1;
    for (int x = 0; x < nCols && nSeedX < 0; ++x)
        for (int y = 0; y < nRows; ++y)
            if (at(x, y) != CPathMapInformation::CELL_BLOCKED)
            {
                nSeedX = x;
                nSeedY = y;
                break;
            }
    std::deque<CPt2i> queue;
    if (nSeedX >= 0)
    {
        at(nSeedX, nSeedY) = CELL_QUEUED;
        queue.emplace_back(nSeedX, nSeedY);
    }
    while (!queue.empty())
    {
        const CPt2i c = queue.front();
        queue.pop_front();
        at(c.x, c.y) = CELL_OPEN;
        const CPt2i neighbours[4] = {CPt2i(c.x - 1, c.y), CPt2i(c.x, c.y - 1), CPt2i(c.x + 1, c.y),
                                     CPt2i(c.x, c.y + 1)};
        for (const CPt2i& n : neighbours)
        {
            if (n.x < 0 || n.y < 0 || n.x >= nCols || n.y >= nRows)
                continue;
            if (at(n.x, n.y) == CPathMapInformation::CELL_DEFAULT)
            {
                at(n.x, n.y) = CELL_QUEUED;
                queue.push_back(n);
            }
        }
    }
    for (int x = 0; x < nCols; ++x)
        for (int y = 0; y < nRows; ++y)
        {
            if (at(x, y) == CPathMapInformation::CELL_DEFAULT)
                at(x, y) = CPathMapInformation::CELL_BLOCKED_2;
            else if (at(x, y) == CPathMapInformation::CELL_BLOCKED)
                for (int i = std::max(x - 2, 0); i <= std::min(x + 2, nCols - 1); ++i)
                    for (int j = std::max(y - 2, 0); j <= std::min(y + 2, nRows - 1); ++j)
                        if (at(i, j) == CELL_OPEN)
                            at(i, j) = CELL_NEAR_OBSTACLE;
        }
}

void CBattlefieldInfo::BuildDivisionPathMap(const std::vector<CRect>& rects, int nWidth, int nHeight,
                                            int nCellSize, int nCostMode, bool bStrict, int nParam,
                                            const char* pszPathDBName)
{
    WLIB_Log(25, "Entering Finalize PathMapInfoDiv\n");
    CPathMapInformation& map = m_DivisionPathMap;
    map.Clear();
    map.Init(nWidth, nHeight, nCellSize, nCellSize, nCostMode, bStrict, nParam, pszPathDBName);
    map.SetStrict(false);
    std::fill(map.GetCells().begin(), map.GetCells().end(), CELL_OPEN);
    for (const CRect& rect : rects)
        map.FillRect(rect, CELL_NEAR_OBSTACLE, true);
}
