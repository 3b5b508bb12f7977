#include "campaign/WrldInfluenceMap.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/Prefault.h"
#include "base/Pt2iList.h"
#include "base/RecordLimits.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{

const std::vector<int32_t> EMPTY_PATH;

// The most cities a map holds (the owner grid keeps city indices in 16 bits).
constexpr int MAX_CITIES = 32767;

uint16_t SaturateCost(float f)
{
    if (std::isnan(f))
        return CWrldInfluenceMap::NO_COST;
    const double r = std::floor(static_cast<double>(f) + 0.5);
    if (r <= 0.0)
        return 0;
    if (r >= 65535.0)
        return CWrldInfluenceMap::NO_COST;
    return static_cast<uint16_t>(r);
}

} // namespace

CMapSite* CMapSiteList::FindMapSite(int32_t nId) const
{
    for (const auto& p : m_sites)
        if (p->m_nId == nId)
            return p.get();
    return nullptr;
}

void CWrldInfluenceMap::Reset()
{
    ++m_nChanges;
    m_pGrid = nullptr;
    m_nColumns = 0;
    m_nRows = 0;
    m_Paths.clear();
    m_Owner.clear();
    m_Costs.clear();
    m_Terrain.clear();
    m_Cities.clear();
    m_Nations.clear();
    m_CityIndexById.Clear();
    m_CityIndexByIdDense.clear();
    m_NationIndexById.Clear();
    m_CellReachStart = {};
    m_CellReach = {};
    m_CityReach = {};
    m_CityReachStale = {};
    m_bCellReachBuilt = false;
}

void CWrldInfluenceMap::MakeTable(std::vector<uint16_t>& table, size_t nCells, uint16_t nFill)
{
    // A fresh table's pages made present at once (base/Prefault.h), then filled.
    std::vector<uint16_t> made;
    made.reserve(nCells);
    WLIB_PrefaultPages(made.data(), nCells * sizeof(uint16_t));
    made.assign(nCells, nFill);
    table.swap(made);
}

void CWrldInfluenceMap::Init(const CPathMapInformation& landMap, const CNationList& nations,
                             const CCastleList& castles)
{
    Reset();
    m_pGrid = &landMap;
    m_nColumns = std::max(0, landMap.GetNumColumns());
    m_nRows = std::max(0, landMap.GetNumRows());
    const size_t cells = static_cast<size_t>(m_nColumns) * static_cast<size_t>(m_nRows);
    for (CNation* pNation : nations)
    {
        if (pNation)
            m_NationIndexById.Set(static_cast<uint32_t>(pNation->GetId()), static_cast<int32_t>(m_Nations.size()));
        m_Nations.push_back(pNation);
    }
    for (CCastle* pCity : castles)
    {
        if (static_cast<int>(m_Cities.size()) >= MAX_CITIES)
        {
            WLIB_Log(75, "CWrldInfluenceMap::Init: more than %d cities, the rest are left out\n", MAX_CITIES);
            break;
        }
        if (pCity && !m_CityIndexById.Contains(static_cast<uint32_t>(pCity->GetId())))
            m_CityIndexById.Set(static_cast<uint32_t>(pCity->GetId()), static_cast<int32_t>(m_Cities.size()));
        m_Cities.push_back(pCity);
    }
    // The dense table covers the ids from 0 up to the largest held, when that is no more than a few
    // times the cities (a stray large id leaves the larger ids to the map).
    const size_t nDenseLimit = 4 * m_Cities.size() + 64;
    size_t nDense = 0;
    for (const auto& [id, index] : m_CityIndexById)
        if (id < nDenseLimit)
            nDense = std::max<size_t>(nDense, static_cast<size_t>(id) + 1);
    m_CityIndexByIdDense.assign(nDense, -1);
    for (const auto& [id, index] : m_CityIndexById)
        if (id < nDense)
            m_CityIndexByIdDense[id] = index;
    const size_t n = m_Cities.size();
    m_Owner.assign(cells, -1);
    m_Terrain.assign(cells, 0);
    m_Costs.resize(n);
    for (std::vector<uint16_t>& table : m_Costs)
        MakeTable(table, cells, NO_COST);
    m_CityReach.assign(n, {}); // no cost within any bound yet
    m_CityReachStale.assign(n, 0);
    m_Paths.resize(n);
    for (size_t i = 0; i < n; ++i)
        m_Paths[i].resize(n - i);
}

CCastle* CWrldInfluenceMap::GetCity(int nIndex) const
{
    return IsCityIndex(nIndex) ? m_Cities[static_cast<size_t>(nIndex)] : nullptr;
}

int CWrldInfluenceMap::GetCityIndex(int32_t nCityId) const
{
    const int32_t index = CityIndexOfId(nCityId);
    if (index < 0)
    {
        WLIB_Log(75, "CWrldInfluenceMap::GetCityIndex could not find specified city\n");
        return -1;
    }
    return index;
}

int CWrldInfluenceMap::GetNationIndex(int32_t nNationId) const
{
    int32_t index = -1;
    m_NationIndexById.Find(static_cast<uint32_t>(nNationId), index);
    return index;
}

void CWrldInfluenceMap::SetMoveCost(int32_t nCityId, const CPt2i& cell, uint16_t nCost)
{
    const int32_t index = CityIndexOfId(nCityId);
    if (index >= 0)
        SetMoveCostByIndex(index, CellIndexOf(cell), nCost);
}

void CWrldInfluenceMap::SetMoveCostByIndex(int nCityIndex, int nCellIndex, uint16_t nCost)
{
    if (IsCityIndex(nCityIndex) && nCellIndex >= 0 && nCellIndex < GetCellCount())
    {
        ++m_nChanges;
        m_Costs[static_cast<size_t>(nCityIndex)][static_cast<size_t>(nCellIndex)] = nCost;
        if (static_cast<size_t>(nCityIndex) < m_CityReachStale.size())
            m_CityReachStale[static_cast<size_t>(nCityIndex)] = 1;
    }
}

uint16_t CWrldInfluenceMap::GetMoveCost(int32_t nCityId, const CPt2i& cell) const
{
    const int32_t index = CityIndexOfId(nCityId);
    if (index < 0)
        return NO_COST;
    return GetMoveCostByIndex(index, CellIndexOf(cell));
}

uint16_t CWrldInfluenceMap::GetMoveCostByIndex(int nCityIndex, int nCellIndex) const
{
    if (!IsCityIndex(nCityIndex) || nCellIndex < 0 || nCellIndex >= GetCellCount())
        return NO_COST;
    return m_Costs[static_cast<size_t>(nCityIndex)][static_cast<size_t>(nCellIndex)];
}

const uint16_t* CWrldInfluenceMap::GetCostTable(int nCityIndex) const
{
    return IsCityIndex(nCityIndex) ? m_Costs[static_cast<size_t>(nCityIndex)].data() : nullptr;
}

int CWrldInfluenceMap::FindCityIndex(int32_t nCityId) const
{
    return CityIndexOfId(nCityId);
}

void CWrldInfluenceMap::FindCityReach(size_t nCityIndex)
{
    // The table is scanned in blocks: a block whose least cost is beyond the bound (nearly all of
    // them) is passed over.
    constexpr size_t BLOCK = 32;
    const std::vector<uint16_t>& table = m_Costs[nCityIndex];
    std::vector<SCityCell>& out = m_CityReach[nCityIndex];
    out.clear();
    const size_t cells = table.size();
    const uint16_t* pCost = table.data();
    for (size_t b = 0; b < cells; b += BLOCK)
    {
        const size_t e = std::min(cells, b + BLOCK);
        uint16_t nLeast = NO_COST;
        for (size_t c = b; c < e; ++c)
            nLeast = std::min(nLeast, pCost[c]);
        if (nLeast > CELL_REACH_BOUND)
            continue;
        for (size_t c = b; c < e; ++c)
            if (pCost[c] <= CELL_REACH_BOUND)
                out.push_back(SCityCell{static_cast<uint32_t>(c), pCost[c]});
    }
    m_CityReachStale[nCityIndex] = 0;
}

bool CWrldInfluenceMap::PrepareCellReach()
{
    if (IsCellReachCurrent())
        return true;
    const size_t cells = static_cast<size_t>(GetCellCount());
    if (m_Costs.empty() || m_Costs.size() != m_Cities.size() || cells == 0 || cells >= UINT32_MAX)
        return false;
    if (m_CityReach.size() != m_Costs.size())
    {
        m_CityReach.assign(m_Costs.size(), {});
        m_CityReachStale.assign(m_Costs.size(), 1);
    }
    size_t nPairs = 0;
    for (size_t i = 0; i < m_Costs.size(); ++i)
    {
        if (m_Costs[i].size() != cells)
            return false;
        if (m_CityReachStale[i])
            FindCityReach(i);
        nPairs += m_CityReach[i].size();
    }
    // Offsets are 32-bit: a table that would not fit is not made (the callers read the costs).
    if (nPairs >= UINT32_MAX)
        return false;
    // Placed cell by cell, city by city (so each cell's pairs come out in index order).
    std::vector<uint32_t> start(cells + 1, 0);
    for (const std::vector<SCityCell>& reach : m_CityReach)
        for (const SCityCell& h : reach)
            ++start[h.nCell + 1];
    for (size_t c = 0; c < cells; ++c)
        start[c + 1] += start[c];
    m_CellReach.resize(nPairs);
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < m_CityReach.size(); ++i)
        for (const SCityCell& h : m_CityReach[i])
            m_CellReach[next[h.nCell]++] = SCellCity{static_cast<uint16_t>(i), h.nCost};
    m_CellReachStart = std::move(start);
    m_bCellReachBuilt = true;
    m_nCellReachAt = m_nChanges;
    return true;
}

size_t CWrldInfluenceMap::GetCellReachBytes() const
{
    size_t n = m_CellReachStart.capacity() * sizeof(uint32_t) + m_CellReach.capacity() * sizeof(SCellCity) +
               m_CityReach.capacity() * sizeof(std::vector<SCityCell>) + m_CityReachStale.capacity();
    for (const std::vector<SCityCell>& reach : m_CityReach)
        n += reach.capacity() * sizeof(SCityCell);
    return n;
}

void CWrldInfluenceMap::SetTerrainAt(const CPt2i& cell, int32_t nCode)
{
    const int i = CellIndexOf(cell);
    if (i >= 0)
        m_Terrain[static_cast<size_t>(i)] = nCode;
}

int32_t CWrldInfluenceMap::GetTerrainAt(const CPt2i& cell) const
{
    const int i = CellIndexOf(cell);
    return i >= 0 ? m_Terrain[static_cast<size_t>(i)] : 0;
}

bool CWrldInfluenceMap::IsWaterAt(const CPt2i& cell) const
{
    const int32_t code = GetTerrainAt(cell);
    return code >= WATER_FIRST && code <= WATER_LAST;
}

bool CWrldInfluenceMap::IsWaterAtIndex(int nCellIndex) const
{
    if (nCellIndex < 0 || nCellIndex >= GetCellCount())
        return false;
    const int32_t code = m_Terrain[static_cast<size_t>(nCellIndex)];
    return code >= WATER_FIRST && code <= WATER_LAST;
}

void CWrldInfluenceMap::SetPath(int i, int j, const CPt2iList& points)
{
    if (j < i || !IsCityIndex(i) || !IsCityIndex(j) || !m_pGrid)
        return;
    std::vector<int32_t>& path = m_Paths[static_cast<size_t>(i)][static_cast<size_t>(j - i)];
    path.clear();
    for (const CPt2i& pt : points)
        path.push_back(m_pGrid->CellToIndex(m_pGrid->WorldToCell(pt)));
}

const std::vector<int32_t>& CWrldInfluenceMap::GetPath(int i, int j) const
{
    if (j < i || !IsCityIndex(i) || !IsCityIndex(j))
        return EMPTY_PATH;
    return m_Paths[static_cast<size_t>(i)][static_cast<size_t>(j - i)];
}

void CWrldInfluenceMap::Update()
{
    const bool bKept = m_bOwnersComputed && m_nOwnersAtChange == m_nChanges;
    if (bKept && m_eOwnerMode == MODE_ON)
        return;
    if (bKept && m_eOwnerMode == MODE_CHECK)
    {
        const std::vector<int16_t> kept = m_Owner;
        ComputeOwners();
        ++m_nOwnerChecks;
        if (kept != m_Owner)
            ++m_nOwnerMismatches;
        return;
    }
    ComputeOwners();
    m_bOwnersComputed = true;
    m_nOwnersAtChange = m_nChanges;
}

void CWrldInfluenceMap::ComputeOwners()
{
    const size_t cells = m_Owner.size();
    if (m_Costs.empty())
    {
        std::fill(m_Owner.begin(), m_Owner.end(), static_cast<int16_t>(-1));
        return;
    }
    // City by city over the whole grid (cache friendly); a later city takes a cell only when it is
    // strictly cheaper, so the first city wins ties and an unreached cell stays with city 0.
    std::vector<uint16_t> best(m_Costs[0]);
    std::fill(m_Owner.begin(), m_Owner.end(), static_cast<int16_t>(0));
    for (size_t n = 1; n < m_Costs.size(); ++n)
    {
        const uint16_t* pCost = m_Costs[n].data();
        for (size_t c = 0; c < cells; ++c)
            if (pCost[c] < best[c])
            {
                best[c] = pCost[c];
                m_Owner[c] = static_cast<int16_t>(n);
            }
    }
}

int CWrldInfluenceMap::GetOwnerIndexAt(int nCellIndex) const
{
    if (nCellIndex < 0 || static_cast<size_t>(nCellIndex) >= m_Owner.size())
        return -1;
    return m_Owner[static_cast<size_t>(nCellIndex)];
}

CCastle* CWrldInfluenceMap::GetCityAt(const CPt2i& cell, bool bSecondGrid) const
{
    if (bSecondGrid || m_nColumns <= 0 || m_nRows <= 0)
        return nullptr;
    const int x = std::clamp(cell.x, 0, m_nColumns - 1);
    const int y = std::clamp(cell.y, 0, m_nRows - 1);
    return GetCity(GetOwnerIndexAt(y * m_nColumns + x));
}

void CWrldInfluenceMap::ComputeCityCosts(int nCityIndex, CPathFinder& finder, const CUIntMap* pOccupiedWaypoints)
{
    if (!IsCityIndex(nCityIndex) || !m_pGrid || !m_Cities[static_cast<size_t>(nCityIndex)])
        return;
    SCityScratch scratch;
    finder.FloodCells(m_Cities[static_cast<size_t>(nCityIndex)]->GetPosition(), FLOOD_BOUND, scratch.reach, *m_pGrid);
    StoreCityCosts(nCityIndex, scratch, pOccupiedWaypoints);
}

bool CWrldInfluenceMap::IsOpenUniformGrid(const CPathMapInformation& grid)
{
    const std::vector<uint8_t>& cells = grid.GetCells();
    const int cols = grid.GetNumColumns();
    const int rows = grid.GetNumRows();
    if (cells.empty() || cols <= 0 || rows <= 0 || cells.size() != static_cast<size_t>(cols) * static_cast<size_t>(rows))
        return false;
    const CRect& bounds = grid.GetBounds();
    if (bounds.left > 0 || bounds.top > 0 || bounds.right < cols || bounds.bottom < rows)
        return false;
    const uint8_t v = cells[0];
    if (v == CPathMapInformation::CELL_BLOCKED || v == CPathMapInformation::CELL_BLOCKED_2)
        return false;
    // A step must cost something: with free steps cells of one cost are settled in the order they are
    // found, which the grid's edges change.
    if (v == 0 && grid.GetCostMode() != CPathMapInformation::COST_MODE_UNIFORM)
        return false;
    return std::all_of(cells.begin(), cells.end(), [v](uint8_t c) { return c == v; });
}

void CWrldInfluenceMap::ComputeAllCityCosts(CPathFinder& finder, const CUIntMap* pOccupiedWaypoints)
{
    if (!m_pGrid)
        return;
    const int cols = m_nColumns;
    const int rows = m_nRows;
    const int64_t bigCols = 2 * static_cast<int64_t>(cols) - 1;
    const int64_t bigRows = 2 * static_cast<int64_t>(rows) - 1;
    const bool bShared = GetCityCount() >= SHARED_FLOOD_MIN_CITIES && IsOpenUniformGrid(*m_pGrid) &&
                         bigCols * bigRows <= SHARED_FLOOD_MAX_CELLS;
    if (!bShared)
    {
        for (int i = 0; i < GetCityCount(); ++i)
            ComputeCityCosts(i, finder, pOccupiedWaypoints);
        return;
    }
    // On an open grid of one value a step costs the same everywhere, and no cheapest way to a cell
    // leaves the rectangle between it and the start, so the flood from any start is the flood from
    // the centre of a grid twice as large, cut to the window that puts the start on the centre:
    // every cost (the same sums), every parent (equally cheap ways in are told apart by cost, then by
    // cell order, which a shift keeps) and every cell left unreached by the bound.
    const CSize2i cellSize = m_pGrid->GetCellSize();
    CPathMapInformation big;
    big.Init(static_cast<int>(bigCols) * cellSize.cx, static_cast<int>(bigRows) * cellSize.cy, cellSize.cx,
             cellSize.cy, m_pGrid->GetCostMode(), m_pGrid->IsStrict(), m_pGrid->GetParam(), "");
    big.FillCells(m_pGrid->GetCells()[0]);
    std::vector<SFloodCell> centre;
    finder.FloodCells(big.CellToWorld(CPt2i(cols - 1, rows - 1)), FLOOD_BOUND, centre, big);
    // The centre flood by big cell (-1: not reached).
    std::vector<int32_t> at(static_cast<size_t>(bigCols * bigRows), -1);
    for (size_t k = 0; k < centre.size(); ++k)
        at[static_cast<size_t>(centre[k].nIndex)] = static_cast<int32_t>(k);

    // One set of working arrays for every city: set up once, not once per city.
    SCityScratch scratch;
    std::vector<SFloodCell>& reach = scratch.reach;
    for (int i = 0; i < GetCityCount(); ++i)
    {
        const CCastle* pCity = m_Cities[static_cast<size_t>(i)];
        if (!pCity)
            continue;
        const CPt2i start = m_pGrid->WorldToCell(pCity->GetPosition());
        if (!m_pGrid->IsInBounds(start) || !m_pGrid->IsOnGrid(start))
        {
            ComputeCityCosts(i, finder, pOccupiedWaypoints); // reaches nothing, as the flood logs
            continue;
        }
        // Cell (x, y) is big cell (x + dx, y + dy).
        const int dx = cols - 1 - start.x;
        const int dy = rows - 1 - start.y;
        reach.clear();
        for (int y = 0; y < rows; ++y)
        {
            const int64_t rowBase = static_cast<int64_t>(y + dy) * bigCols + dx;
            for (int x = 0; x < cols; ++x)
            {
                const int32_t k = at[static_cast<size_t>(rowBase + x)];
                if (k < 0)
                    continue;
                const SFloodCell& f = centre[static_cast<size_t>(k)];
                const int32_t px = static_cast<int32_t>(f.nParent % bigCols) - dx;
                const int32_t py = static_cast<int32_t>(f.nParent / bigCols) - dy;
                reach.push_back(SFloodCell{y * cols + x, py * cols + px, f.nCost});
            }
        }
        StoreCityCosts(i, scratch, pOccupiedWaypoints);
    }
}

void CWrldInfluenceMap::StoreCityCosts(int nCityIndex, SCityScratch& scratch, const CUIntMap* pOccupiedWaypoints)
{
    ++m_nChanges;
    const CCastle& city = *m_Cities[static_cast<size_t>(nCityIndex)];
    const CPt2i origin = city.GetPosition();
    const int cells = GetCellCount();
    const std::vector<SFloodCell>& reach = scratch.reach;

    // The cell under each city (a later city on the same cell replaces an earlier one); -1 for none.
    // Indexed by cell: the flood reaches every cell, and a tree look-up per cell was most of the set-up.
    std::vector<int32_t>& cityAtCell = scratch.cityAtCell;
    cityAtCell.assign(static_cast<size_t>(cells), -1);
    for (int d = 0; d < GetCityCount(); ++d)
        if (const CCastle* p = m_Cities[static_cast<size_t>(d)])
        {
            const int c = CellIndexOf(m_pGrid->WorldToCell(p->GetPosition()));
            if (c >= 0)
                cityAtCell[static_cast<size_t>(c)] = d;
        }

    std::vector<uint16_t>& table = m_Costs[static_cast<size_t>(nCityIndex)];
    if (table.size() != static_cast<size_t>(cells))
    {
        WLIB_Log(100, "CWrldInfluenceMap::ComputeCityCosts: city #%d's table holds %u costs, the grid %d cells\n",
                 nCityIndex, static_cast<unsigned>(table.size()), cells);
        return;
    }
    // The flood's parent of every cell it reached, by cell (-1: not reached). Each reached cell gets its
    // cost as the flood found it, held at the table's largest value when it is dearer than that.
    std::vector<int32_t>& parentOf = scratch.parentOf;
    parentOf.assign(static_cast<size_t>(cells), -1);
    std::vector<int>& citiesReached = scratch.citiesReached; // cells holding a city, ascending
    citiesReached.clear();
    for (const SFloodCell& r : reach)
    {
        const int c = r.nIndex;
        if (c < 0 || c >= cells || r.nParent < 0 || r.nParent >= cells)
            continue;
        parentOf[static_cast<size_t>(c)] = r.nParent;
        table[static_cast<size_t>(c)] = static_cast<uint16_t>(std::min<uint32_t>(r.nCost, NO_COST));
        if (cityAtCell[static_cast<size_t>(c)] >= 0)
            citiesReached.push_back(c);
    }
    for (const int c : citiesReached)
    {
        // Walk back to the flood's start (its own parent), bounded by the grid. The path holds the cells
        // under the cells' centres, which are the cells themselves (SetPath of the centres).
        const int j = cityAtCell[static_cast<size_t>(c)];
        if (j < nCityIndex)
            continue; // a path is kept for j >= i only
        const auto walk = [&](auto&& visit)
        {
            int32_t at = c;
            for (int steps = 0; steps <= cells; ++steps)
            {
                visit(at);
                const int32_t parent = parentOf[static_cast<size_t>(at)];
                if (parent < 0 || parent == at)
                    break;
                at = parent;
            }
        };
        size_t n = 0;
        walk([&n](int32_t) { ++n; });
        std::vector<int32_t>& path = m_Paths[static_cast<size_t>(nCityIndex)][static_cast<size_t>(j - nCityIndex)];
        path.assign(n, 0); // exactly the cells' room: the paths are kept for the campaign's life
        walk([&](int32_t at) { path[--n] = at; });
    }
    for (int c = 0; c < cells; ++c)
    {
        if (parentOf[static_cast<size_t>(c)] >= 0)
            continue;
        uint32_t partner = 0;
        if (pOccupiedWaypoints && pOccupiedWaypoints->Find(static_cast<uint32_t>(c), partner) &&
            partner < static_cast<uint32_t>(cells))
        {
            table[static_cast<size_t>(c)] = table[partner];
            continue;
        }
        WLIB_Log(100, "Warning: Non occupied point found in pathfinder with no cost defined\n");
        const CPt2i centre = m_pGrid->IndexToWorld(c);
        const int dist = WLIB_FastDistance(origin.x - centre.x, origin.y - centre.y);
        table[static_cast<size_t>(c)] = static_cast<uint16_t>(std::clamp(dist, 0, 65535));
    }
    // The cells of the new table within the per-cell table's bound, while it is at hand.
    FindCityReach(static_cast<size_t>(nCityIndex));
}

void CWrldInfluenceMap::BuildOccupiedSpaceWaypoints(const CPathMapInformation& landMap, CUIntMap& out)
{
    const int cols = landMap.GetNumColumns();
    const int rows = landMap.GetNumRows();
    const int maxRadius = std::max(cols, rows);
    for (int x = 0; x < cols; ++x)
        for (int y = 0; y < rows; ++y)
        {
            if (landMap.GetCell(CPt2i(x, y)) != CPathMapInformation::CELL_BLOCKED)
                continue;
            bool bFound = false;
            for (int r = 1; r <= maxRadius && !bFound; ++r)
                for (int j = -r; j < r && !bFound; ++j)
                {
                    const CPt2i cand[4] = {CPt2i(x + j, y - r), CPt2i(x + r, y + j), CPt2i(x - j, y + r),
                                           CPt2i(x - r, y - j)};
                    for (const CPt2i& c : cand)
                    {
                        if (c.x < 0 || c.y < 0 || c.x >= cols || c.y >= rows)
                            continue;
                        if (landMap.GetCell(c) != CPathMapInformation::CELL_BLOCKED)
                        {
                            out.Set(static_cast<uint32_t>(y * cols + x), c.y * cols + c.x);
                            bFound = true;
                            break;
                        }
                    }
                }
            if (!bFound)
                WLIB_Log(75, "CWrldInfluenceMap::BuildOccupiedSpaceWaypoints - no passable cell within %d cells of (%d, %d)\n",
                         maxRadius, x, y);
        }
}

bool CWrldInfluenceMap::SaveCostImage(const char* pszFile, int nCityIndex, int nMaxCost) const
{
    if (!IsCityIndex(nCityIndex) || nMaxCost < 1 || m_nColumns <= 0 || m_nRows <= 0 || !pszFile)
        return false;
    CMyImage image;
    if (FAILED(image.Create(m_nRows, m_nColumns, m_nColumns * 3, 25)))
        return false;
    const std::vector<uint16_t>& costs = m_Costs[static_cast<size_t>(nCityIndex)];
    for (int y = 0; y < m_nRows; ++y)
        for (int x = 0; x < m_nColumns; ++x)
        {
            const uint32_t cost = costs[static_cast<size_t>(y * m_nColumns + x)];
            const uint32_t v = std::min<uint32_t>(cost * 255u / static_cast<uint32_t>(nMaxCost), 255u);
            image.SetPixel(x, y, v * 256u);
        }
    if (const CCastle* pCity = m_Cities[static_cast<size_t>(nCityIndex)]; pCity && m_pGrid)
    {
        const CPt2i cell = m_pGrid->WorldToCell(pCity->GetPosition());
        image.SetPixel(cell.x, cell.y, 255u);
    }
    return SUCCEEDED(image.Save(pszFile));
}

// ---- records ----------------------------------------------------------------------------------------

bool CWrldInfluenceMap::WriteCostTable(CMyFile& file, int nCityIndex) const
{
    if (!IsCityIndex(nCityIndex))
        return false;
    const std::vector<uint16_t>& costs = m_Costs[static_cast<size_t>(nCityIndex)];
    std::vector<uint8_t> bytes(costs.size() * 2);
    for (size_t i = 0; i < costs.size(); ++i)
    {
        bytes[2 * i] = static_cast<uint8_t>(costs[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(costs[i] >> 8);
    }
    bool ok = file.Write(COST_TABLE_VERSION);
    return file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) && ok;
}

bool CWrldInfluenceMap::ReadCostTableInto(CMyFile& file, std::vector<uint16_t>& table) const
{
    const size_t cells = static_cast<size_t>(GetCellCount());
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CWrldInfluenceMap::ReadCostTable: record ends early\n");
        return false;
    }
    if (table.size() != cells)
        MakeTable(table, cells, 0);
    if (version == 2)
    {
        if (!WLIB_CountFits(file, static_cast<int32_t>(cells), 2))
        {
            WLIB_Log(75, "CWrldInfluenceMap::ReadCostTable: record ends early\n");
            return false;
        }
        // Straight into the table (no copy of the bytes on the way), then each entry in the host's order.
        if (cells > 0 && !file.Read(table.data(), static_cast<uint32_t>(cells * 2)))
            return false;
        if constexpr (std::endian::native != std::endian::little)
            for (uint16_t& v : table)
                v = static_cast<uint16_t>((v >> 8) | (v << 8));
        return true;
    }
    if (version == 1)
    {
        if (!WLIB_CountFits(file, static_cast<int32_t>(cells), 4))
        {
            WLIB_Log(75, "CWrldInfluenceMap::ReadCostTable: record ends early\n");
            return false;
        }
        for (size_t i = 0; i < cells; ++i)
        {
            float f = 0.0f;
            if (!file.Read(f))
                return false;
            table[i] = SaturateCost(f);
        }
        return true;
    }
    WLIB_Log(75, "CWrldInfluenceMap::ReadCostTable: unknown version %d\n", version);
    return false;
}

bool CWrldInfluenceMap::ReadCostTable(CMyFile& file, int nCityIndex)
{
    if (!IsCityIndex(nCityIndex))
        return false;
    std::vector<uint16_t> table;
    if (!ReadCostTableInto(file, table))
        return false;
    ++m_nChanges;
    m_Costs[static_cast<size_t>(nCityIndex)] = std::move(table);
    if (static_cast<size_t>(nCityIndex) < m_CityReach.size())
        FindCityReach(static_cast<size_t>(nCityIndex));
    return true;
}

bool CWrldInfluenceMap::WritePaths(CMyFile& file, int nCityIndex) const
{
    if (!IsCityIndex(nCityIndex))
        return false;
    bool ok = file.Write(PATH_VERSION);
    for (const std::vector<int32_t>& path : m_Paths[static_cast<size_t>(nCityIndex)])
    {
        ok = file.Write(static_cast<int32_t>(path.size())) && ok;
        for (int32_t cell : path)
            ok = file.Write(cell) && ok;
    }
    return ok;
}

bool CWrldInfluenceMap::ReadPathsInto(CMyFile& file, int nCityIndex, std::vector<std::vector<int32_t>>& row) const
{
    const int n = GetCityCount();
    const int cells = GetCellCount();
    row.assign(static_cast<size_t>(n - nCityIndex), {});
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CWrldInfluenceMap::ReadPaths: record ends early\n");
        return false;
    }
    if (version != 1 && version != 2 && version != 3)
    {
        WLIB_Log(75, "CWrldInfluenceMap::ReadPaths: unknown version %d\n", version);
        return false;
    }
    for (int j = version == 3 ? nCityIndex : 0; j < n; ++j)
    {
        if (version == 1)
        {
            CPt2iList points;
            // A path visits each cell at most once: longer lists are damage (and would not read back).
            if (!points.Read(file) || points.GetCount() > cells)
            {
                WLIB_Log(75, "CWrldInfluenceMap::ReadPaths: bad point list\n");
                return false;
            }
            if (j >= nCityIndex && m_pGrid)
            {
                std::vector<int32_t>& path = row[static_cast<size_t>(j - nCityIndex)];
                for (const CPt2i& pt : points)
                    path.push_back(m_pGrid->CellToIndex(m_pGrid->WorldToCell(pt)));
            }
            continue;
        }
        int32_t count = 0;
        if (!file.Read(count))
        {
            WLIB_Log(75, "CWrldInfluenceMap::ReadPaths: record ends early\n");
            return false;
        }
        const uint32_t width = (version == 2 && j < nCityIndex) ? 2 : 4;
        if (count < 0 || count > cells || !WLIB_CountFits(file, count, width))
        {
            WLIB_Log(75, "CWrldInfluenceMap::ReadPaths: bad path length %d\n", count);
            return false;
        }
        if (j < nCityIndex)
        {
            // Rows before i are passed over (their entries were 16-bit in the old form).
            file.Seek(static_cast<uint32_t>(file.GetPosition() + static_cast<uint32_t>(count) * width));
            continue;
        }
        std::vector<int32_t>& path = row[static_cast<size_t>(j - nCityIndex)];
        path.resize(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k)
            if (!file.Read(path[static_cast<size_t>(k)]))
                return false;
    }
    return true;
}

bool CWrldInfluenceMap::ReadPaths(CMyFile& file, int nCityIndex)
{
    if (!IsCityIndex(nCityIndex))
        return false;
    std::vector<std::vector<int32_t>> row;
    if (!ReadPathsInto(file, nCityIndex, row))
        return false;
    m_Paths[static_cast<size_t>(nCityIndex)] = std::move(row);
    return true;
}

bool CWrldInfluenceMap::Write(CMyFile& file) const
{
    bool ok = file.Write(FILE_VERSION);
    ok = file.Write(static_cast<int32_t>(GetCityCount())) && ok;
    for (int i = 0; i < GetCityCount(); ++i)
    {
        ok = WriteCostTable(file, i) && ok;
        ok = WritePaths(file, i) && ok;
    }
    return ok;
}

bool CWrldInfluenceMap::Read(CMyFile& file)
{
    WLIB_Log(25, "Reading MoveCost Table (start)\n");
    int32_t version = 0;
    int32_t count = 0;
    if (!file.Read(version) || !file.Read(count))
    {
        WLIB_Log(75, "CWrldInfluenceMap::Read: file ends early\n");
        return false;
    }
    if (version != 3 && version != 4)
    {
        WLIB_Log(75, "CWrldInfluenceMap::Read: unknown version %d\n", version);
        return false;
    }
    // A file for another set of cities would write past the tables (more) or leave cities without
    // costs (fewer): refused, so that the caller computes the tables afresh.
    if (count != GetCityCount())
    {
        WLIB_Log(75, "CWrldInfluenceMap::Read: the file holds %d cities, the campaign %d\n", count, GetCityCount());
        return false;
    }
    // First the whole record is checked, the cost tables passed over (any 16-bit value is a cost) and the
    // paths read aside; only then are the tables read again, straight into the map's own (no second set
    // of tables allocated and filled). Nothing of the map changes before the record is known to be whole.
    const size_t cells = static_cast<size_t>(GetCellCount());
    std::vector<DWORD> tableAt(static_cast<size_t>(count));
    std::vector<std::vector<std::vector<int32_t>>> paths(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        WLIB_Log(25, "Reading MoveCost Table for city #%d\n", i);
        tableAt[static_cast<size_t>(i)] = file.GetPosition();
        int32_t tableVersion = 0;
        if (!file.Read(tableVersion))
        {
            WLIB_Log(75, "CWrldInfluenceMap::ReadCostTable: record ends early\n");
            return false;
        }
        if (tableVersion != 1 && tableVersion != 2)
        {
            WLIB_Log(75, "CWrldInfluenceMap::ReadCostTable: unknown version %d\n", tableVersion);
            return false;
        }
        const uint32_t width = tableVersion == 2 ? 2 : 4;
        if (!WLIB_CountFits(file, static_cast<int32_t>(cells), width))
        {
            WLIB_Log(75, "CWrldInfluenceMap::ReadCostTable: record ends early\n");
            return false;
        }
        file.Seek(static_cast<uint32_t>(file.GetPosition() + cells * width));
        if (version == 4)
        {
            if (!ReadPathsInto(file, i, paths[static_cast<size_t>(i)]))
                return false;
        }
        else
            paths[static_cast<size_t>(i)].assign(static_cast<size_t>(count - i), {});
    }
    const DWORD end = file.GetPosition();
    ++m_nChanges;
    m_Costs.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        std::vector<uint16_t>& table = m_Costs[static_cast<size_t>(i)];
        if (file.Seek(tableAt[static_cast<size_t>(i)]) == MYFILE_INVALID_POSITION || !ReadCostTableInto(file, table))
        {
            // Only a file that changed under the reader gets here: no table is left half read.
            WLIB_Log(75, "CWrldInfluenceMap::Read: the cost table of city #%d cannot be read again\n", i);
            for (std::vector<uint16_t>& t : m_Costs)
                t.assign(cells, NO_COST);
            m_CityReach.assign(m_Costs.size(), {});
            m_CityReachStale.assign(m_Costs.size(), 1);
            return false;
        }
    }
    file.Seek(end);
    m_CityReach.assign(m_Costs.size(), {});
    m_CityReachStale.assign(m_Costs.size(), 1);
    for (size_t i = 0; i < m_Costs.size(); ++i)
        FindCityReach(i);
    m_Paths = std::move(paths);
    WLIB_Log(25, "Done MoveCost Tables\n");
    return true;
}
