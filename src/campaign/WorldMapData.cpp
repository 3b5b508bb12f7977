#include "campaign/WorldMapData.h"

#include "base/Graph.h"
#include "base/IntList.h"
#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/NearbyVertexTable.h"
#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "base/SafeSave.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyCityQueries.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/NationList.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{

constexpr uint32_t Pack(uint32_t r, uint32_t g, uint32_t b)
{
    return b << 16 | g << 8 | r;
}

// The search limit of every grid search, and the reach of a highway edge or a cell's vertex.
constexpr int SEARCH_LIMIT = 500;
constexpr int64_t REACH_SQUARED = 1000000;

constexpr uint8_t IMPASSABLE = 255;

// A waypoint's partner: a land cell that is neither mountain, jungle nor impassable.
bool IsPartnerValue(uint8_t v)
{
    return v != 8 && v != 9 && v != 10 && v != IMPASSABLE;
}

int64_t Distance2(const CPt2i& a, const CPt2i& b)
{
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Whether a file was read to its last byte (a record followed by more is another file's).
bool AtEnd(CMyFile& file)
{
    return file.GetPosition() == file.GetSize();
}

class CStopwatch
{
public:
    double Ms() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace

std::string wrldmapfiles::MoveCostTableName(int nNumber)
{
    char sz[128];
    std::snprintf(sz, sizeof sz, MOVE_COST_TABLE, nNumber);
    return sz;
}

// ---- the interpreters --------------------------------------------------------------------------------

const std::vector<SPathColour>& CWorldMapData::GetPathColours()
{
    static const std::vector<SPathColour> table = {
        {Pack(0, 84, 166), 2, 1, false},
        {Pack(0, 64, 128), 2, IMPASSABLE, false},
        {Pack(0, 44, 88), 2, IMPASSABLE, false},
        {Pack(0, 37, 73), 2, IMPASSABLE, false},
        {Pack(0, 22, 44), 2, IMPASSABLE, false},
        {Pack(0, 0, 0), IMPASSABLE, IMPASSABLE, false},
        {Pack(125, 167, 217), 3, IMPASSABLE, false},
        {Pack(25, 123, 48), 2, IMPASSABLE, false},
        {Pack(199, 178, 153), 3, IMPASSABLE, false},
        {Pack(153, 134, 117), 6, IMPASSABLE, false},
        {Pack(163, 211, 156), 4, IMPASSABLE, false},
        {Pack(117, 76, 36), 9, IMPASSABLE, true},
        {Pack(89, 89, 89), 10, IMPASSABLE, true},
        {Pack(130, 123, 0), 9, IMPASSABLE, true},
        {Pack(230, 230, 230), 8, IMPASSABLE, true},
        {Pack(237, 28, 36), 1, IMPASSABLE, false},
        {Pack(255, 255, 0), 9, 3, false},
        {Pack(255, 162, 0), 9, 3, false},
        {Pack(225, 225, 0), 9, IMPASSABLE, false},
    };
    return table;
}

const SPathColour* CWorldMapData::FindPathColour(uint32_t nPacked)
{
    for (const SPathColour& row : GetPathColours())
        if (row.nPacked == nPacked)
            return &row;
    return nullptr;
}

int32_t CWorldMapData::GetTerrainTypeForColour(uint32_t nPacked, int y, int h)
{
    // The band of the row: north, middle, south.
    const int band = y < h / 3 ? 0 : (y < (2 * h) / 3 ? 1 : 2);
    switch (nPacked)
    {
    case 0xA65400:
        return 55;
    case 0x804000:
        return 56;
    case 0x582C00:
        return 57;
    case 0x492500:
        return 58;
    case 0x2C1600:
        return 59;
    case 0x000000:
        return 54;
    case 0xD9A77D:
        return 29; // river marker
    case 0x307B19:
        return 0 + band;
    case 0x99B2C7:
        return 3;
    case 0x758699:
        return 7;
    case 0x9CD3A3:
        return 4 + band;
    case 0x244C75:
        return 8 + band;
    case 0x595959:
        return 12;
    case 0x007B82:
        return 13;
    case 0x241CED:
        return 15; // road marker
    case 0x00FFFF:
        return 46 + band;
    case 0x00A2FF:
        return 50 + band;
    case 0x00E1E1:
        return 42 + band;
    default:
        return -1;
    }
}

namespace
{

// Unlisted colours of a picture, each logged once with its pixel count and first pixel.
class CUnknownColours
{
public:
    void Add(uint32_t nPacked, int x, int y)
    {
        auto [it, inserted] = m_colours.try_emplace(nPacked, SEntry{0, x, y});
        (void)inserted;
        ++it->second.nCount;
    }
    int Log(const char* pszCaller, const char* pszWhat, const char* pszTakenAs) const
    {
        for (const auto& [colour, e] : m_colours)
            WLIB_Log(75,
                     "%s - undefined color (%u, %u, %u) found in %s at %d pixels, the first at (%d, %d); "
                     "taken as %s\n",
                     pszCaller, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, pszWhat, e.nCount,
                     e.x, e.y, pszTakenAs);
        return static_cast<int>(m_colours.size());
    }

private:
    struct SEntry
    {
        int nCount;
        int x;
        int y;
    };
    std::map<uint32_t, SEntry> m_colours;
};

} // namespace

int CWorldMapData::PaintGrids(const CMyImage& image, CPathMapInformation& land, CPathMapInformation& sea,
                              CPt2iList& waypoints)
{
    const int w = std::min({image.GetWidth(), land.GetNumColumns(), sea.GetNumColumns()});
    const int h = std::min({image.GetHeight(), land.GetNumRows(), sea.GetNumRows()});
    CUnknownColours unknown;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t colour = image.GetPixelRGB(x, y);
            const SPathColour* pRow = FindPathColour(colour);
            if (!pRow)
                unknown.Add(colour, x, y);
            land.SetCell(CPt2i(x, y), pRow ? pRow->nLand : 1);
            sea.SetCell(CPt2i(x, y), pRow ? pRow->nSea : IMPASSABLE);
            if (pRow && pRow->bWaypoint)
                waypoints.PushBack(CPt2i(x, y));
        }
    return unknown.Log("CWorldMapData::InitPathfinder", "the colour map", "land 1, sea impassable");
}

CPt2i CWorldMapData::RingSearch(const CPt2i& cell, int nColumns, int nRows,
                                const std::function<bool(const CPt2i&)>& test)
{
    const int maxRadius = std::max(nColumns, nRows);
    for (int r = 1; r <= maxRadius; ++r)
        for (int j = -r; j < r; ++j)
        {
            const CPt2i cand[4] = {CPt2i(cell.x + j, cell.y - r), CPt2i(cell.x + r, cell.y + j),
                                   CPt2i(cell.x - j, cell.y + r), CPt2i(cell.x - r, cell.y - j)};
            for (const CPt2i& c : cand)
                if (c.x >= 0 && c.y >= 0 && c.x < nColumns && c.y < nRows && test(c))
                    return c;
        }
    return CPathMapInformation::NO_CELL;
}

void CWorldMapData::FindWaypointPartners(CPathMapInformation& land, const CPt2iList& waypoints,
                                         CPt2iList& partners)
{
    const int cols = land.GetNumColumns();
    const int rows = land.GetNumRows();
    for (const CPt2i& wp : waypoints)
    {
        const CPt2i partner =
            RingSearch(wp, cols, rows, [&](const CPt2i& c) { return IsPartnerValue(land.GetCell(c)); });
        if (partner == CPathMapInformation::NO_CELL)
            WLIB_Log(75,
                     "CWorldMapData::InitPathfinder - the waypoint (%d, %d) has no open land cell within %d "
                     "cells\n",
                     wp.x, wp.y, std::max(cols, rows));
        else
            land.SetCellLink(wp, partner);
        partners.PushBack(partner);
    }
}

bool CWorldMapData::ReadWaypointLists(CMyFile& file, const CPathMapInformation& land, CPt2iList& waypoints,
                                      CPt2iList& partners)
{
    waypoints.Clear();
    partners.Clear();
    auto refuse = [&](const char* pszWhy)
    {
        WLIB_Log(75, "CWorldMapData::ReadWaypointLists - %s\n", pszWhy);
        waypoints.Clear();
        partners.Clear();
        return false;
    };
    if (!waypoints.Read(file) || !partners.Read(file))
        return refuse("the lists do not read");
    if (waypoints.GetCount() != partners.GetCount())
        return refuse("the two lists differ in length");
    if (!AtEnd(file))
        return refuse("bytes follow the lists");
    auto itPartner = partners.begin();
    for (const CPt2i& wp : waypoints)
    {
        const CPt2i& p = *itPartner++;
        if (!land.IsOnGrid(wp))
            return refuse("a waypoint lies off the grid");
        // A waypoint without a partner is stored with none.
        if (p == CPathMapInformation::NO_CELL)
            continue;
        if (!land.IsOnGrid(p) || !IsPartnerValue(land.GetCell(p)))
            return refuse("a partner lies off the grid or on a cell that cannot be one");
    }
    return true;
}

void CWorldMapData::LinkWaypoints(CPathMapInformation& land, const CPt2iList& waypoints,
                                  const CPt2iList& partners)
{
    auto itPartner = partners.begin();
    for (const CPt2i& wp : waypoints)
    {
        if (itPartner == partners.end())
            break;
        const CPt2i& p = *itPartner++;
        if (land.IsOnGrid(wp) && land.IsOnGrid(p))
            land.SetCellLink(wp, p);
    }
}

void CWorldMapData::ComputeTerrainTypes(const CMyImage& image, std::vector<int32_t>& out)
{
    const int w = std::max(0, image.GetWidth());
    const int h = std::max(0, image.GetHeight());
    out.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    CUnknownColours unknown;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t colour = image.GetPixelRGB(x, y);
            int32_t type = GetTerrainTypeForColour(colour, y, h);
            if (type < 0)
            {
                unknown.Add(colour, x, y);
                type = 1;
            }
            out[static_cast<size_t>(y) * w + x] = type;
        }
    unknown.Log("CWorldMapData::InitTerrainTypes", "the terrain image", "terrain 1");

    // Roads and rivers take the land type found nearest, in widening rounds of the rows above and
    // below and the columns left and right, clamped into the image; earlier cells are already resolved.
    // After max(w, h) rounds every later round probes the same clamped cells again, so that bound
    // gives the same answers as any larger one.
    auto isLand = [&](int x, int y) { return out[static_cast<size_t>(y) * w + x] <= 13; };
    const int maxRound = std::min(5001, std::max(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int32_t& type = out[static_cast<size_t>(y) * w + x];
            if (type != 15 && type != 29)
                continue;
            int32_t found = -1;
            for (int n = 1; n <= maxRound && found < 0; ++n)
            {
                const int yu = std::clamp(y - 1, 0, h - 1), yd = std::clamp(y + 1, 0, h - 1);
                const int xl = std::clamp(x - 1, 0, w - 1), xr = std::clamp(x + 1, 0, w - 1);
                for (int pass = 0; pass < 4 && found < 0; ++pass)
                    for (int k = -n; k < n; ++k)
                    {
                        int px = 0, py = 0;
                        if (pass < 2)
                        {
                            px = std::clamp(x + k, 0, w - 1);
                            py = pass == 0 ? yu : yd;
                        }
                        else
                        {
                            px = pass == 2 ? xl : xr;
                            py = std::clamp(y + k, 0, h - 1);
                        }
                        if (isLand(px, py))
                        {
                            found = out[static_cast<size_t>(py) * w + px];
                            break;
                        }
                    }
            }
            if (found >= 0)
                type = (type == 15 ? 14 : 28) + found;
            else
                WLIB_Log(75, "CWorldMapData::InitTerrainTypes - no land beside the %s at (%d, %d)\n",
                         type == 15 ? "road" : "river", x, y);
        }
}

void CWorldMapData::CollectHighwayVertices(const CMyImage& image, int nScale, std::vector<CPt2i>& out)
{
    out.clear();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetPixelRGB(x, y) != 0)
                out.emplace_back(x * nScale, y * nScale);
}

int64_t CWorldMapData::CountHighwaySearches(const std::vector<CPt2i>& vertices, int64_t nLimit)
{
    // Vertices within reach lie in the same or a neighbouring square of the reach's side: each vertex
    // is compared with those of the nine squares around its own only.
    constexpr int64_t SIDE = 1000;
    static_assert(SIDE * SIDE >= REACH_SQUARED);
    using Square = std::pair<int64_t, int64_t>; // (row, column) of squares
    auto floorDiv = [](int64_t a) { return a >= 0 ? a / SIDE : -((-a + SIDE - 1) / SIDE); };
    auto square = [&](const CPt2i& p) { return Square(floorDiv(p.y), floorDiv(p.x)); };
    std::vector<std::pair<Square, size_t>> order; // the vertices sorted by square
    order.reserve(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        order.emplace_back(square(vertices[i]), i);
    std::sort(order.begin(), order.end());
    int64_t count = 0;
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const Square own = square(vertices[i]);
        for (int64_t row = own.first - 1; row <= own.first + 1; ++row)
        {
            auto it = std::lower_bound(order.begin(), order.end(),
                                       std::make_pair(Square(row, own.second - 1), size_t{0}));
            for (; it != order.end() && it->first.first == row && it->first.second <= own.second + 1; ++it)
                if (it->second != i && Distance2(vertices[i], vertices[it->second]) < REACH_SQUARED &&
                    ++count > nLimit)
                    return count;
        }
    }
    return count;
}

int64_t CWorldMapData::GetHighwaySearchLimit(const CPathMapInformation& grid)
{
    int64_t passable = 0;
    for (int s = 0; s < grid.GetNumCells(); ++s)
        passable += grid.IsPassable(grid.IndexToCell(s)) ? 1 : 0;
    return HIGHWAY_SEARCHES_PER_PASSABLE_CELL * passable;
}

int CWorldMapData::GetHighwayScale(const CPathMapInformation& grid, const CMyImage& image)
{
    const int64_t world = static_cast<int64_t>(grid.GetNumColumns()) * grid.GetCellSize().cx;
    if (image.GetWidth() <= 0 || world <= 0)
        return 0;
    return static_cast<int>(std::min<int64_t>(world / image.GetWidth(), INT32_MAX));
}

int64_t CWorldMapData::BuildHighwayGraph(const CPathMapInformation& grid, const std::vector<CPt2i>& vertices,
                                         CPathFinder& finder, CGraph& graph,
                                         const WorldMapProgress* pProgress, const char* pszFlag)
{
    const int32_t n = static_cast<int32_t>(std::min<size_t>(vertices.size(), CGraph::MAX_RECORD_VERTICES));
    graph.Allocate(n);
    for (int32_t v = 0; v < n; ++v)
        graph.SetVertexPos(v, vertices[static_cast<size_t>(v)]);
    int64_t searches = 0;
    for (int32_t u = 0; u < n; ++u)
    {
        if (pProgress && *pProgress)
        {
            char sz[160];
            std::snprintf(sz, sizeof sz, "Creating highway graph (bLand?%s)- %.4f percent complete", pszFlag,
                          u * 100.0 / n);
            (*pProgress)(sz);
        }
        for (int32_t k = 0; k < n; ++k)
        {
            if (k == u || Distance2(vertices[static_cast<size_t>(u)], vertices[static_cast<size_t>(k)]) >=
                              REACH_SQUARED)
                continue;
            CPt2iList path;
            ++searches;
            if (finder.FindPath(vertices[static_cast<size_t>(u)], vertices[static_cast<size_t>(k)], false,
                                path, grid, SEARCH_LIMIT))
                graph.AddEdge(u, k, grid.GetPathCost(path), 0.0, false);
        }
    }
    return searches;
}

bool CWorldMapData::GraphMatchesVertices(const CGraph& graph, const std::vector<CPt2i>& vertices)
{
    if (static_cast<size_t>(graph.GetNumVertices()) != vertices.size())
        return false;
    for (int32_t v = 0; v < graph.GetNumVertices(); ++v)
        if (!(graph.GetVertexPos(v) == vertices[static_cast<size_t>(v)]))
            return false;
    return true;
}

namespace
{
// A lower bound of the cost of any path the grid search returns, from the costs of the grid's steps.
// A step costs the two cells' values added and halved (times sqrt(2) diagonally; 2 and 3 in the
// uniform cost mode), so a step between two cells of value m2 or more costs m2 or more, and every step
// costs at least the least value m1. Cells below m2 ("low": m2 is the most common value of a passable
// cell, so they are few, e.g. the roads) are the only ones where a path gets cheaper; their Chebyshev
// distance to each cell is kept (a two-pass distance transform).
class CPathCostBound
{
public:
    explicit CPathCostBound(const CPathMapInformation& grid)
        : m_nColumns(grid.GetNumColumns()), m_nRows(grid.GetNumRows())
    {
        const int cells = grid.GetNumCells();
        // Off the bounds a search judges a step on the cells clamped into them: with bounds that are
        // the whole grid a clamped cell is no farther from any cell of the grid; otherwise no bound.
        const CRect& r = grid.GetBounds();
        if (cells <= 0 || r.left != 0 || r.top != 0 || r.right != m_nColumns || r.bottom != m_nRows)
            return;
        if (grid.GetCostMode() == CPathMapInformation::COST_MODE_UNIFORM)
        {
            m_dLeast = m_dCommon = 2.0;
            return;
        }
        // m1 over every cell; m2 the most common value of a passable cell (a blocked cell is on no path).
        std::vector<int> counts(256, 0);
        for (uint8_t v : grid.GetCells())
            ++counts[v];
        int least = 255, common = -1;
        for (int v = 0; v < 256; ++v)
        {
            if (counts[static_cast<size_t>(v)] > 0)
                least = std::min(least, v);
            const bool bBlocked =
                v == CPathMapInformation::CELL_BLOCKED || v == CPathMapInformation::CELL_BLOCKED_2;
            if (!bBlocked && counts[static_cast<size_t>(v)] > 0 &&
                (common < 0 || counts[static_cast<size_t>(v)] > counts[static_cast<size_t>(common)]))
                common = v;
        }
        common = std::max(common, least);
        m_dLeast = least;
        m_dCommon = common;
        if (common == least)
            return; // nothing is low
        // The distance of every cell to the nearest low cell (Chebyshev: 8-neighbour steps).
        constexpr int FAR = INT32_MAX / 4;
        m_LowDistance.assign(static_cast<size_t>(cells), FAR);
        auto at = [&](int x, int y) -> int&
        { return m_LowDistance[static_cast<size_t>(y) * m_nColumns + x]; };
        for (int y = 0; y < m_nRows; ++y)
            for (int x = 0; x < m_nColumns; ++x)
                if (grid.GetCell(CPt2i(x, y)) < common)
                    at(x, y) = 0;
        for (int y = 0; y < m_nRows; ++y)
            for (int x = 0; x < m_nColumns; ++x)
            {
                int d = at(x, y);
                if (x > 0)
                    d = std::min(d, at(x - 1, y) + 1);
                if (y > 0)
                {
                    d = std::min(d, at(x, y - 1) + 1);
                    if (x > 0)
                        d = std::min(d, at(x - 1, y - 1) + 1);
                    if (x + 1 < m_nColumns)
                        d = std::min(d, at(x + 1, y - 1) + 1);
                }
                at(x, y) = d;
            }
        for (int y = m_nRows - 1; y >= 0; --y)
            for (int x = m_nColumns - 1; x >= 0; --x)
            {
                int d = at(x, y);
                if (x + 1 < m_nColumns)
                    d = std::min(d, at(x + 1, y) + 1);
                if (y + 1 < m_nRows)
                {
                    d = std::min(d, at(x, y + 1) + 1);
                    if (x + 1 < m_nColumns)
                        d = std::min(d, at(x + 1, y + 1) + 1);
                    if (x > 0)
                        d = std::min(d, at(x - 1, y + 1) + 1);
                }
                at(x, y) = d;
            }
    }

    // The least cost of a path from cell a to cell b as the search returns it: the cells after a up to
    // b, each step between two neighbours, the step out of a not costed. With k
    // cells after a (k >= n, their Chebyshev distance) the k - 1 costed steps cost m2 each unless they
    // touch a low cell. A path that touches none costs (k - 1) m2 or more. One that does reaches its
    // first low cell no earlier than d(a) cells on and leaves its last no later than d(b) cells before
    // b, so at least d(a) - 2 steps before the first and d(b) - 1 after the last cost m2 each. Every
    // other step costs m1 >= 0 or more. Floating-point sums of terms no smaller than these are no
    // smaller than the sums of the bounds (rounding is monotonic and the bounds' sums are exact).
    double LeastPathCost(const CPt2i& a, const CPt2i& b) const
    {
        const int64_t n = std::max(std::llabs(static_cast<int64_t>(a.x) - b.x),
                                   std::llabs(static_cast<int64_t>(a.y) - b.y));
        const double dAllCommon = static_cast<double>(std::max<int64_t>(n - 1, 0)) * m_dCommon;
        if (m_LowDistance.empty())
            return dAllCommon;
        const int64_t da = m_LowDistance[static_cast<size_t>(a.y) * m_nColumns + a.x];
        const int64_t db = m_LowDistance[static_cast<size_t>(b.y) * m_nColumns + b.x];
        const double dThroughLow =
            static_cast<double>(std::max<int64_t>(da - 2, 0) + std::max<int64_t>(db - 1, 0)) * m_dCommon;
        const double dLeastOnly = static_cast<double>(std::max<int64_t>(n - 1, 0)) * m_dLeast;
        return std::max(std::min(dAllCommon, dThroughLow), dLeastOnly);
    }

    bool Bounds() const { return m_dCommon > 0.0; }

private:
    int m_nColumns;
    int m_nRows;
    double m_dLeast = 0.0;
    double m_dCommon = 0.0;
    std::vector<int> m_LowDistance; // empty: no low cell
};

// One worker's share of the nearest-vertex table: its own path finder and its own copy of the graph
// (the graph's nearest-vertex query keeps scratch space), and the searches it ran.
struct SNearbyWorker
{
    explicit SNearbyWorker(const CGraph& g) : graph(g) {}
    std::unique_ptr<CPathFinder> pOwnFinder;
    CPathFinder* pFinder = nullptr;
    CGraph graph;
    int64_t nSearches = 0;
};

// The entry of one cell: the cheapest of its five nearest vertices within reach that a grid search
// reaches (the first of equal cost). A vertex whose least possible path cost (CPathCostBound) is not
// below the cheapest cost found so far cannot change the entry and is not searched. Cells linked
// elsewhere (mountain and jungle waypoints) at either end are always searched: their paths begin or
// end with a jump.
int32_t NearestReachableVertex(const CPathMapInformation& grid, int s, const CPathCostBound& bound,
                               SNearbyWorker& w)
{
    const int cols = grid.GetNumColumns();
    const CPt2i cell(s % cols, s / cols);
    if (!grid.IsPassable(cell))
        return -1;
    const CPt2i p = grid.CellToWorld(cell);
    CIntList nearest;
    w.graph.FindNearestVertices(5, p, nearest);
    CPt2i linked;
    const bool bStartLinked = grid.GetCellLink(cell, linked);
    int32_t best = -1;
    double bestCost = DBL_MAX;
    for (int32_t v : nearest)
    {
        const CPt2i vp = w.graph.GetVertexPos(v);
        if (Distance2(p, vp) >= REACH_SQUARED)
            continue;
        const CPt2i vc = grid.WorldToCell(vp);
        if (best >= 0 && bound.Bounds() && grid.IsOnGrid(vc) && !bStartLinked &&
            !grid.GetCellLink(vc, linked) && bound.LeastPathCost(cell, vc) >= bestCost)
            continue;
        CPt2iList path;
        ++w.nSearches;
        if (!w.pFinder->FindPath(p, vp, false, path, grid, SEARCH_LIMIT))
            continue;
        const double cost = grid.GetPathCost(path);
        if (cost < bestCost)
        {
            bestCost = cost;
            best = v;
        }
    }
    return best;
}
} // namespace

int CWorldMapData::GetTableThreads()
{
    const unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n, 1u, 8u));
}

int64_t CWorldMapData::BuildNearbyVertexTable(const CPathMapInformation& grid, const CGraph& graph,
                                              CPathFinder& finder, CNearbyVertexTable& table,
                                              std::vector<int>* pDetached, const WorldMapProgress* pProgress,
                                              const char* pszFlag, int nThreads)
{
    table.Init(grid);
    const int cols = grid.GetNumColumns();
    const int rows = grid.GetNumRows();
    const int cells = grid.GetNumCells();
    const CPathCostBound bound(grid);

    // Rows are handed out one at a time to the workers (this thread is worker 0); each cell's entry
    // depends only on the grid and the graph, and is stored by its index, so the table is the same
    // whatever the number of workers and whichever worker takes which row.
    const int nWorkers = std::max(1, std::min(nThreads > 0 ? nThreads : GetTableThreads(), rows));
    std::vector<std::unique_ptr<SNearbyWorker>> workers;
    for (int i = 0; i < nWorkers; ++i)
    {
        workers.push_back(std::make_unique<SNearbyWorker>(graph));
        if (i == 0)
            workers.back()->pFinder = &finder;
        else
        {
            workers.back()->pOwnFinder = std::make_unique<CPathFinder>(SEARCH_LIMIT);
            workers.back()->pFinder = workers.back()->pOwnFinder.get();
        }
    }
    std::vector<int32_t> entries(static_cast<size_t>(std::max(cells, 0)), -1);
    std::atomic<int> nextRow{0};
    std::atomic<int> cellsDone{0};
    auto work = [&](SNearbyWorker& w)
    {
        for (int y = nextRow.fetch_add(1); y < rows; y = nextRow.fetch_add(1))
        {
            for (int s = y * cols; s < (y + 1) * cols && s < cells; ++s)
                entries[static_cast<size_t>(s)] = NearestReachableVertex(grid, s, bound, w);
            cellsDone.fetch_add(cols);
        }
    };

    // Progress, from this thread only: "every 50th cell", each text once the cells before it are done
    // by some worker (so the texts come in order, as many as cells / 50 rounded up).
    int nextText = 0;
    auto report = [&](int done)
    {
        for (; nextText < cells && nextText < done; nextText += 50)
            if (pProgress && *pProgress)
            {
                char sz[160];
                std::snprintf(sz, sizeof sz,
                              "computing closest highway vertices for all points on map (Land?%s): %.4f "
                              "percent complete",
                              pszFlag, nextText * 100.0 / cells);
                (*pProgress)(sz);
            }
    };
    {
        std::vector<std::thread> threads;
        for (int i = 1; i < nWorkers; ++i)
            threads.emplace_back(work, std::ref(*workers[static_cast<size_t>(i)]));
        SNearbyWorker& own = *workers.front();
        for (int y = nextRow.fetch_add(1); y < rows; y = nextRow.fetch_add(1))
        {
            for (int s = y * cols; s < (y + 1) * cols && s < cells; ++s)
                entries[static_cast<size_t>(s)] = NearestReachableVertex(grid, s, bound, own);
            cellsDone.fetch_add(cols);
            report(std::min(cellsDone.load(), cells));
        }
        for (std::thread& t : threads)
            t.join();
    }
    report(cells);

    int64_t searches = 0;
    for (const auto& w : workers)
        searches += w->nSearches;
    for (int s = 0; s < cells; ++s)
    {
        const int32_t best = entries[static_cast<size_t>(s)];
        table.SetVertex(s, best);
        if (best < 0 && pDetached && grid.IsPassable(CPt2i(s % cols, s / cols)))
            pDetached->push_back(s);
    }
    return searches;
}

bool CWorldMapData::NearbyVertexTableFits(const CPathMapInformation& grid, const CGraph& graph,
                                          const CNearbyVertexTable& table)
{
    const int cells = grid.GetNumCells();
    if (table.GetCount() != cells)
        return false;
    const int cols = grid.GetNumColumns();
    for (int s = 0; s < cells; ++s)
    {
        const uint16_t e = table.GetEntry(s);
        if (e == NEARBY_VERTEX_NONE)
            continue;
        if (static_cast<int32_t>(e) >= graph.GetNumVertices() || !grid.IsPassable(CPt2i(s % cols, s / cols)))
            return false;
    }
    return true;
}

bool CWorldMapData::CityTablesFit(const CWrldInfluenceMap& map, int k)
{
    const CPathMapInformation* pGrid = map.GetGrid();
    const CCastle* pCity = map.GetCity(k);
    if (!pGrid || !pCity)
        return pGrid != nullptr;
    auto cellOf = [&](const CCastle& c)
    {
        const CPt2i cell = pGrid->WorldToCell(c.GetPosition());
        return pGrid->IsOnGrid(cell) ? pGrid->CellToIndex(cell) : -1;
    };
    const int own = cellOf(*pCity);
    if (own < 0)
        return true; // a city off the grid has no cell to test
    if (map.GetMoveCostByIndex(k, own) != 0)
        return false;
    const std::vector<int32_t>& self = map.GetPath(k, k);
    if (!(self.empty() || (self.size() == 1 && self[0] == own)))
        return false;
    for (int j = k + 1; j < map.GetCityCount(); ++j)
    {
        const std::vector<int32_t>& path = map.GetPath(k, j);
        if (path.empty())
            continue;
        const CCastle* pOther = map.GetCity(j);
        if (!pOther || path.front() != own || path.back() != cellOf(*pOther))
            return false;
    }
    return true;
}

// ---- the set-up --------------------------------------------------------------------------------------

CWorldMapData::CWorldMapData(CCampaignData& campaign, std::string strGameFolder, WorldMapProgress progress)
    : m_Campaign(campaign), m_strGameFolder(std::move(strGameFolder)), m_Progress(std::move(progress))
{
}

CWorldMapData::~CWorldMapData() = default;

std::string CWorldMapData::GamePath(const std::string& strGamePath) const
{
    if (m_strGameFolder.empty())
        return strGamePath;
    return m_strGameFolder + "/" + strGamePath;
}

void CWorldMapData::Progress(const std::string& strText)
{
    if (m_Progress)
        m_Progress(strText);
}

bool CWorldMapData::Fail(const std::string& strMessage)
{
    m_strError = strMessage;
    WLIB_Log(100, "CWorldMapData - %s\n", strMessage.c_str());
    return false;
}

bool CWorldMapData::LoadImage(const char* pszGamePath, const char* pszWhat, CMyImage& image)
{
    const std::string path = GamePath(pszGamePath);
    const HRESULT hr = image.LoadBmp(path.c_str());
    if (FAILED(hr))
        return Fail(std::string("the ") + pszWhat + " " + path + " " +
                    CMyImage::DescribeLoadFailure(path.c_str(), hr));
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return Fail(std::string("the ") + pszWhat + " " + path + " has no pixels");
    return true;
}

template <class Write>
bool CWorldMapData::SaveCache(const std::string& strGamePath, const char* pszCaller, Write write)
{
    const std::string path = GamePath(strGamePath);
    CMyFile file;
    if (!file.Open(path.c_str(), "swb"))
    {
        WLIB_Log(75, "%s - cannot open %s for writing (%s)\n", pszCaller, path.c_str(),
                 MYFILE_DescribeError(file.GetErrno()));
        return false;
    }
    const bool ok = write(file);
    if (!SAFESAVE_Finish(file, ok, pszCaller, path.c_str()))
        return false;
    ++m_Counts.nFilesWritten;
    return true;
}

bool CWorldMapData::Run(std::string* pError)
{
    m_strError.clear();
    // Cache writes that were interrupted left their temporaries; a sound cache is never rewritten, so
    // no later write of it would remove them.
    CMyFile::RemoveStaleTemporaries(GamePath(wrldmapfiles::WAYPOINTS).c_str(), true);
    bool ok = m_Campaign.GetLandPathMap().HasCells() && m_Campaign.GetSeaPathMap().HasCells();
    if (!ok)
        Fail("the campaign has no world grid");
    ok = ok && InitPathfinder() && InitHighwayGraph(true) && InitHighwayGraph(false) && InitInfMap();
    if (ok)
    {
        const CStopwatch watch;
        InitMapPoints();
        LinkHarboursToCastles();
        LinkPathMaps();
        m_Counts.dMiscMs = watch.Ms();
    }
    if (!ok && pError)
        *pError = m_strError;
    return ok;
}

bool CWorldMapData::InitPathfinder()
{
    const CStopwatch watch;
    CPathMapInformation& land = m_Campaign.GetLandPathMap();
    CPathMapInformation& sea = m_Campaign.GetSeaPathMap();
    Progress("Reading In pathfinder cost map..");
    CMyImage image;
    if (!LoadImage(wrldmapfiles::COLOUR_MAP, "colour map", image))
        return false;
    if (image.GetWidth() != land.GetNumColumns() || image.GetHeight() != land.GetNumRows() ||
        sea.GetNumColumns() != land.GetNumColumns() || sea.GetNumRows() != land.GetNumRows())
        return Fail("the colour map " + GamePath(wrldmapfiles::COLOUR_MAP) + " is " +
                    std::to_string(image.GetWidth()) + " x " + std::to_string(image.GetHeight()) +
                    " pixels, the campaign's grids " + std::to_string(land.GetNumColumns()) + " x " +
                    std::to_string(land.GetNumRows()) + " cells");
    land.GetCellLinks().Clear();
    CPt2iList waypoints;
    m_Counts.nUnknownColours = PaintGrids(image, land, sea, waypoints);

    // The mountain and jungle waypoints' partners: the cache when it fits the painted grid.
    bool bRead = false;
    {
        CMyFile file;
        if (file.Open(GamePath(wrldmapfiles::WAYPOINTS).c_str(), "rb"))
        {
            Progress("Reading in mountain and jungle waypoints");
            CPt2iList fileWaypoints, partners;
            // The file's waypoints must be the colour map's, in order: a file of another map is stale
            // even where its partners happen to be open cells of this one.
            if (ReadWaypointLists(file, land, fileWaypoints, partners) &&
                std::equal(fileWaypoints.begin(), fileWaypoints.end(), waypoints.begin(), waypoints.end()))
            {
                LinkWaypoints(land, fileWaypoints, partners);
                ++m_Counts.nCachesRead;
                bRead = true;
            }
            else
            {
                WLIB_Log(75, "CWorldMapData::InitPathfinder - %s does not fit the map; computed again\n",
                         wrldmapfiles::WAYPOINTS);
                ++m_Counts.nCachesRefused;
            }
        }
    }
    if (!bRead)
    {
        Progress("Creating mountain and jungle waypoints");
        CPt2iList partners;
        FindWaypointPartners(land, waypoints, partners);
        SaveCache(wrldmapfiles::WAYPOINTS, "CWorldMapData::InitPathfinder",
                  [&](CMyFile& f)
                  {
                      const bool a = waypoints.Write(f);
                      return partners.Write(f) && a;
                  });
    }

    Progress("Creating occupied space waypoints");
    m_OccupiedSpaceWaypoints.Clear();
    CWrldInfluenceMap::BuildOccupiedSpaceWaypoints(land, m_OccupiedSpaceWaypoints);
    m_Counts.dPathfinderMs = watch.Ms();
    return true;
}

bool CWorldMapData::InitHighwayGraph(bool bLand)
{
    const CStopwatch watch;
    CPathMapInformation& grid = bLand ? m_Campaign.GetLandPathMap() : m_Campaign.GetSeaPathMap();
    const char* pszBitmap = bLand ? wrldmapfiles::HIGHWAY_BITMAP_LAND : wrldmapfiles::HIGHWAY_BITMAP_SEA;
    const char* pszGraph = bLand ? wrldmapfiles::GRAPH_LAND : wrldmapfiles::GRAPH_SEA;
    const char* pszTable = bLand ? wrldmapfiles::VERTEX_TABLE_LAND : wrldmapfiles::VERTEX_TABLE_SEA;
    const char* pszFlag = bLand ? "true" : "false";

    // The bitmap is read every time: its vertices are what a cached graph is checked against.
    CMyImage bitmap;
    if (!LoadImage(pszBitmap, "highway bitmap", bitmap))
        return false;
    const int scale = GetHighwayScale(grid, bitmap);
    if (scale <= 0)
        return Fail("the highway bitmap " + GamePath(pszBitmap) + " is " + std::to_string(bitmap.GetWidth()) +
                    " pixels wide, wider than the world");
    std::vector<CPt2i> vertices;
    CollectHighwayVertices(bitmap, scale, vertices);
    if (vertices.size() >= NEARBY_VERTEX_NONE)
        return Fail("the highway bitmap " + GamePath(pszBitmap) + " has more vertices than a table can name");
    // The graph's searches grow with the square of the vertices' density: a bitmap far denser than a
    // map needs would keep the player waiting for minutes before the first turn.
    const int64_t nSearchLimit = GetHighwaySearchLimit(grid);
    const int64_t nSearches = CountHighwaySearches(vertices, nSearchLimit);
    if (nSearches > nSearchLimit)
        return Fail("the highway bitmap " + GamePath(pszBitmap) + " has " + std::to_string(vertices.size()) +
                    " vertices too close together: its graph would take more than " +
                    std::to_string(nSearchLimit) + " grid searches (" +
                    std::to_string(HIGHWAY_SEARCHES_PER_PASSABLE_CELL) + " per passable cell)");

    CPathFinder finder(SEARCH_LIMIT);
    CGraph& graph = grid.GetGraph();
    bool bRead = false;
    {
        CMyFile file;
        if (file.Open(GamePath(pszGraph).c_str(), "rb"))
        {
            CGraph cached;
            if (cached.Read(file) && AtEnd(file) && GraphMatchesVertices(cached, vertices))
            {
                graph = cached;
                ++m_Counts.nCachesRead;
                bRead = true;
            }
            else
            {
                WLIB_Log(
                    75,
                    "CWorldMapData::InitHighwayGraph - %s does not fit the highway bitmap; computed again\n",
                    pszGraph);
                ++m_Counts.nCachesRefused;
            }
        }
    }
    if (!bRead)
    {
        Progress("Entering Highway graph creation..");
        m_Counts.nFindPathCalls += BuildHighwayGraph(grid, vertices, finder, graph, &m_Progress, pszFlag);
        SaveCache(pszGraph, "CWorldMapData::InitHighwayGraph", [&](CMyFile& f) { return graph.Write(f); });
    }

    CNearbyVertexTable& table = grid.GetNearbyVertexTable();
    table.Init(grid);
    bRead = false;
    {
        CMyFile file;
        if (file.Open(GamePath(pszTable).c_str(), "rb"))
        {
            // A record without entries (a table of no grid) would leave the table as it is: too short.
            const uint32_t minBytes = 8u + 2u * static_cast<uint32_t>(grid.GetNumCells());
            if (file.GetSize() >= minBytes && table.Read(file) && AtEnd(file) &&
                NearbyVertexTableFits(grid, graph, table))
            {
                ++m_Counts.nCachesRead;
                bRead = true;
            }
            else
            {
                WLIB_Log(
                    75,
                    "CWorldMapData::InitHighwayGraph - %s does not fit the grid and graph; computed again\n",
                    pszTable);
                ++m_Counts.nCachesRefused;
            }
        }
    }
    if (!bRead)
    {
        std::vector<int> detached;
        m_Counts.nFindPathCalls +=
            BuildNearbyVertexTable(grid, graph, finder, table, &detached, &m_Progress, pszFlag);
        m_Counts.nDetachedCells += static_cast<int>(detached.size());
        if (!detached.empty())
        {
            const CPt2i first = grid.IndexToCell(detached.front());
            WLIB_Log(100,
                     "CWorldMapData::InitHighwayGraph - %d detached map positions (no highway vertex within "
                     "reach), "
                     "the first at (%d,%d)\n",
                     static_cast<int>(detached.size()), first.x, first.y);
            if (m_bDebugPictures)
            {
                // Impassable cells 29, cells with a vertex 156, detached cells 9 (palette indices).
                CMyImage marks;
                if (SUCCEEDED(marks.Create(grid.GetNumRows(), grid.GetNumColumns(), grid.GetNumColumns(),
                                           MYIMAGE_FORMAT_PAL8)) &&
                    SUCCEEDED(marks.CreatePalette()))
                {
                    for (int s = 0; s < grid.GetNumCells(); ++s)
                    {
                        const CPt2i c = grid.IndexToCell(s);
                        marks.SetPixel8(
                            c.x, c.y,
                            !grid.IsPassable(c) ? 29 : (table.GetEntry(s) != NEARBY_VERTEX_NONE ? 156 : 9));
                    }
                    marks.Save(bLand ? "highwaymapresult_land.bmp" : "highwaymapresult_sea.bmp");
                }
            }
        }
        SaveCache(pszTable, "CWorldMapData::InitHighwayGraph", [&](CMyFile& f) { return table.Write(f); });
    }
    (bLand ? m_Counts.dHighwayLandMs : m_Counts.dHighwaySeaMs) = watch.Ms();
    return true;
}

void CWorldMapData::ComputeCity(int k, CPathFinder& finder)
{
    CWrldInfluenceMap& map = m_Campaign.GetInfluenceMap();
    // A row read from a file that did not fit is emptied first: the flood sets only the paths it finds.
    for (int j = k; j < map.GetCityCount(); ++j)
        map.SetPath(k, j, CPt2iList());
    ++m_Counts.nFloodCostsCalls;
    map.ComputeCityCosts(k, finder, &m_OccupiedSpaceWaypoints);
}

bool CWorldMapData::InitInfMap()
{
    const CStopwatch watch;
    CWrldInfluenceMap& map = m_Campaign.GetInfluenceMap();
    map.Init(m_Campaign.GetLandPathMap(), m_Campaign.GetNations(), m_Campaign.GetCastles());
    const int n = map.GetCityCount();

    bool bRead = false;
    {
        CMyFile file;
        if (file.Open(GamePath(wrldmapfiles::MoveCostTableName(0)).c_str(), "rb"))
        {
            Progress("InitInfluenceMap - Reading cost table");
            bRead = map.Read(file) && AtEnd(file);
            for (int k = 0; k < n && bRead; ++k)
                bRead = CityTablesFit(map, k);
            if (bRead)
                ++m_Counts.nCachesRead;
            else
            {
                WLIB_Log(
                    75,
                    "CWorldMapData::InitInfMap - %s does not fit the campaign; the cities' tables are used\n",
                    wrldmapfiles::MoveCostTableName(0).c_str());
                ++m_Counts.nCachesRefused;
            }
        }
    }
    if (!bRead)
    {
        Progress("InitInfluenceMap - Computing cost table.");
        CPathFinder finder(SEARCH_LIMIT);
        for (int k = 0; k < n; ++k)
        {
            bool bCity = false;
            const std::string name = wrldmapfiles::MoveCostTableName(k + 1);
            if (k < wrldmapfiles::MAX_PER_CITY_FILES)
            {
                CMyFile file;
                if (file.Open(GamePath(name).c_str(), "rb"))
                {
                    ++m_Counts.nPerCityFilesOpened;
                    bCity = map.ReadCostTable(file, k) && map.ReadPaths(file, k) && AtEnd(file) &&
                            CityTablesFit(map, k);
                    if (bCity)
                        ++m_Counts.nCachesRead;
                    else
                    {
                        WLIB_Log(75, "CWorldMapData::InitInfMap - %s does not fit city #%d; computed again\n",
                                 name.c_str(), k);
                        ++m_Counts.nCachesRefused;
                    }
                }
            }
            if (!bCity)
            {
                ComputeCity(k, finder);
                if (k < wrldmapfiles::MAX_PER_CITY_FILES)
                    SaveCache(name, "CWorldMapData::InitInfMap",
                              [&](CMyFile& f)
                              {
                                  const bool a = map.WriteCostTable(f, k);
                                  return map.WritePaths(f, k) && a;
                              });
                else
                    WLIB_Log(75,
                             "CWorldMapData::InitInfMap - city #%d has no file of its own (only the first %d "
                             "do)\n",
                             k, wrldmapfiles::MAX_PER_CITY_FILES);
            }
            if (m_bDebugPictures)
            {
                char sz[96];
                std::snprintf(sz, sizeof sz, "data\\wrld\\campaignlong\\test_Cost%d.bmp", k);
                map.SaveCostImage(GamePath(sz).c_str(), k, 1500);
            }
        }
        SaveCache(wrldmapfiles::MoveCostTableName(0), "CWorldMapData::InitInfMap",
                  [&](CMyFile& f) { return map.Write(f); });
    }
    map.Update();
    m_Counts.dInfMapMs = watch.Ms();
    return InitTerrainTypes();
}

bool CWorldMapData::InitTerrainTypes()
{
    const CStopwatch watch;
    CMyImage image;
    if (!LoadImage(wrldmapfiles::COLOUR_MAP, "terrain image", image))
        return false;
    std::vector<int32_t> types;
    ComputeTerrainTypes(image, types);
    CWrldInfluenceMap& map = m_Campaign.GetInfluenceMap();
    const int w = image.GetWidth();
    for (int y = 0; y < std::min(image.GetHeight(), map.GetRows()); ++y)
        for (int x = 0; x < std::min(w, map.GetColumns()); ++x)
            map.SetTerrainAt(CPt2i(x, y), types[static_cast<size_t>(y) * w + x]);
    m_Counts.dTerrainMs = watch.Ms();
    return true;
}

void CWorldMapData::InitMapPoints()
{
    const CWrldInfluenceMap& map = m_Campaign.GetInfluenceMap();
    const CPathMapInformation& land = m_Campaign.GetLandPathMap();
    CMapSiteList& sites = m_Campaign.GetMapSites();
    sites.Clear();
    int32_t id = 0;
    for (int y = 0; y < map.GetRows(); ++y)
        for (int x = 0; x < map.GetColumns(); ++x)
        {
            const int32_t code = map.GetTerrainAt(CPt2i(x, y));
            if (!CWrldInfluenceMap::IsTerrainCodeInRange(code))
                continue;
            auto pSite = std::make_unique<CMapSite>();
            pSite->m_nId = id++;
            pSite->m_Position = land.CellToWorld(CPt2i(x, y));
            pSite->m_nKind = code;
            sites.Add(std::move(pSite));
        }
}

void CWorldMapData::LinkHarboursToCastles()
{
    for (CMapSite* pSite : m_Campaign.GetMapSites().GetSites())
    {
        if (pSite->m_nKind < 50 || pSite->m_nKind > 53)
            continue;
        CCastle* pCity = worldarmyrules::FindNearestByMoveCost(m_Campaign.GetCastles(), pSite->m_Position);
        if (!pCity)
        {
            WLIB_Log(100, "CWorldMapData::LinkHarboursToCastles - no city for the harbour at (%d, %d)\n",
                     pSite->m_Position.x, pSite->m_Position.y);
            continue;
        }
        pCity->m_nHarbour = pSite->m_nId;
        pSite->m_nCityId = pCity->GetId();
    }
}

void CWorldMapData::LinkPathMaps()
{
    for (CCastle* pCity : m_Campaign.GetCastles())
        if (pCity)
            pCity->m_pLandPathMap = &m_Campaign.GetLandPathMap();
    for (CWorldArmy* pArmy : m_Campaign.GetWorldArmies())
        if (pArmy)
            pArmy->m_pPathMap = pArmy->m_nKind == CWorldArmy::KIND_FLEET ? &m_Campaign.GetSeaPathMap()
                                                                         : &m_Campaign.GetLandPathMap();
}

bool SetUpWorldMapData(CCampaignData& campaign, const std::string& strGameFolder,
                       const WorldMapProgress& progress, std::string* pError, SWorldMapDataCounts* pCounts)
{
    CWorldMapData data(campaign, strGameFolder, progress);
    const bool ok = data.Run(pError);
    if (pCounts)
        *pCounts = data.GetCounts();
    return ok;
}
