// CPathMapInformation: the walkable ground of one map for path finding.
//
// A grid of one-byte cells laid over a world of integer coordinates, with the rules that turn cell
// values into passability and step costs, plus what the path finder and the world map's highway
// routing keep beside the grid: links from cell to cell, a graph, a table of nearby graph vertices
// per cell and, optionally, a database of precomputed way-point routes.
//
// Cells are held column by column: cell (x, y) is byte y of column x. The linear index of a cell, as
// used by the cell links, the nearby-vertex table and the cost flood, is y * columns + x.
//
// Cell values: 252 and 255 are impassable, every other value is passable. Init sets every cell to
// 253. In cost mode 1 a value only decides passability (a straight step costs 2, a diagonal one 3);
// in any other mode it is also the cell's cost weight.
//
// The bounds are a rectangle of cells (left <= x < right, top <= y < bottom). A strict map treats a
// cell outside them as impassable; any other map clamps the cell into them.
//
// Record (version 1; the game never wrote one, the writer here produces what the reader expects):
//   int32 version = 1
//   int32 integer parameter (16 on every map of the game; nothing reads it)
//   uint8 cost mode
//   uint8 strict (0 or 1)
//   cell size: CSize2i record (int32 version 1, width, height)
//   grid size: CSize2i record (int32 version 1, columns, rows)
//   bounds:    CRect record (int32 version 1, left, top, right, bottom)
//   columns * rows cell bytes, column 0 first, each column from row 0 down
//   the nearby-vertex table record (base/NearbyVertexTable.h)
// The path database, the cell links and the graph are not part of the record.
#pragma once

#include "base/Pt2i.h"
#include "base/Rect.h"
#include "base/Size2i.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGraph;
class CMyFile;
class CNearbyVertexTable;
class CPathDB;
class CPt2iList;
class CUIntMap;

class CPathMapInformation
{
public:
    static constexpr int32_t RECORD_VERSION = 1;
    // The value Init gives every cell, and the two impassable values.
    static constexpr uint8_t CELL_DEFAULT = 253;
    static constexpr uint8_t CELL_BLOCKED = 255;
    static constexpr uint8_t CELL_BLOCKED_2 = 252;
    // Cost mode of uniform step costs (2 straight, 3 diagonal).
    static constexpr uint8_t COST_MODE_UNIFORM = 1;
    // The most cells a record may announce (the game's largest grid has 96,192).
    static constexpr int64_t MAX_RECORD_CELLS = int64_t(1) << 24;
    // The answer of FindPassableCell when no cell is found (in cell units whatever the flag).
    static constexpr CPt2i NO_CELL = CPt2i(-1000, -1000);

    CPathMapInformation();
    virtual ~CPathMapInformation();

    CPathMapInformation(const CPathMapInformation&) = delete;
    CPathMapInformation& operator=(const CPathMapInformation&) = delete;

    // Sets the map up over a world of W x H units in cells of w x h units: columns = W / w, rows =
    // H / h, bounds (0, 0, columns, rows), every cell 253, the nearby-vertex table freed. An empty
    // database name means no path database; otherwise the database is loaded from that file for
    // this grid size. A cell size below 1 is taken as 1 and a negative world size as 0 (logged).
    void Init(int nWorldWidth, int nWorldHeight, int nCellWidth, int nCellHeight, int nCostMode, bool bStrict,
              int nParam, const char* pszPathDBName);
    // Frees the cells, deletes the path database and frees the nearby-vertex table. Cost mode,
    // strict flag, cell links and graph are left as they are.
    void Clear();
    // Returns the map to its newly constructed state: Clear, and cell size 1 x 1, cost mode 0, not
    // strict, parameter 0, no cell links and an empty graph.
    void Reset();

    // True when everything was written (including the nearby-vertex table).
    bool Write(CMyFile& file) const;
    // Resets the map, then reads the record. Fails with a log line on another version, a cell or
    // grid size that is not sane, bounds outside the grid, a record that ends early or a nearby-
    // vertex table that does not read; the map is then left reset (as newly constructed: no cells,
    // empty bounds, cell size 1 x 1, cost mode 0, not strict), nothing of the record kept.
    bool Read(CMyFile& file);

    // ---- passability --------------------------------------------------------------------------
    bool IsPassable(const CPt2i& cell) const
    {
        int x = cell.x;
        int y = cell.y;
        if (x < m_Bounds.left || x >= m_Bounds.right || y < m_Bounds.top || y >= m_Bounds.bottom)
        {
            if (m_bStrict || !ClampIntoBounds(x, y))
                return false;
        }
        const uint8_t v =
            m_Cells[static_cast<size_t>(x) * static_cast<size_t>(m_GridSize.cy) + static_cast<size_t>(y)];
        return v != CELL_BLOCKED && v != CELL_BLOCKED_2;
    }
    // As IsPassable; with bExact set, passable means the value is exactly 1.
    bool IsPassableFor(const CPt2i& cell, bool bExact) const;
    bool IsPassableWorld(const CPt2i& world) const { return IsPassable(WorldToCell(world)); }

    // ---- coordinates --------------------------------------------------------------------------
    // (x / cell width, y / cell height), integer division (toward zero), not clamped.
    CPt2i WorldToCell(const CPt2i& world) const
    {
        return CPt2i(world.x / m_CellSize.cx, world.y / m_CellSize.cy);
    }
    // The cell's centre: (x * w + w / 2, y * h + h / 2).
    CPt2i CellToWorld(const CPt2i& cell) const
    {
        return CPt2i(cell.x * m_CellSize.cx + m_CellSize.cx / 2, cell.y * m_CellSize.cy + m_CellSize.cy / 2);
    }
    CPt2i IndexToWorld(int nIndex) const { return CellToWorld(IndexToCell(nIndex)); }
    // (index mod columns, index / columns); (0, 0) on a map without columns.
    CPt2i IndexToCell(int nIndex) const
    {
        if (m_GridSize.cx <= 0)
            return CPt2i();
        return CPt2i(nIndex % m_GridSize.cx, nIndex / m_GridSize.cx);
    }
    // y * columns + x, unchecked.
    int CellToIndex(const CPt2i& cell) const { return cell.y * m_GridSize.cx + cell.x; }
    // Whether the cell lies on the grid (0 <= x < columns, 0 <= y < rows).
    bool IsOnGrid(const CPt2i& cell) const
    {
        return cell.x >= 0 && cell.x < m_GridSize.cx && cell.y >= 0 && cell.y < m_GridSize.cy;
    }
    // Whether the cell lies inside the bounds.
    bool IsInBounds(const CPt2i& cell) const
    {
        return cell.x >= m_Bounds.left && cell.x < m_Bounds.right && cell.y >= m_Bounds.top &&
               cell.y < m_Bounds.bottom;
    }

    // ---- cells --------------------------------------------------------------------------------
    // The value of a cell on the grid (unchecked: the cell must lie on the grid).
    uint8_t GetCell(const CPt2i& cell) const
    {
        return m_Cells[static_cast<size_t>(cell.x) * static_cast<size_t>(m_GridSize.cy) +
                       static_cast<size_t>(cell.y)];
    }
    // Inside the bounds: stores the value. Outside: stores it into the clamped cell, unless the map is
    // strict (then nothing happens).
    void SetCell(const CPt2i& cell, uint8_t value);
    // Sets the cells under a world rectangle (see the .cpp for the exact range); with bRaiseOnly a
    // cell takes the value only where its current value is lower.
    void FillRect(const CRect& world, uint8_t value, bool bRaiseOnly);
    // Links a cell to another: linear index of the cell -> linear index of the linked cell.
    void SetCellLink(const CPt2i& cell, const CPt2i& linked);
    // The linked cell of a cell on the grid; false when it has none.
    bool GetCellLink(const CPt2i& cell, CPt2i& linked) const;

    // ---- costs and lines ----------------------------------------------------------------------
    // The cost of one step between two adjacent cells (see the .cpp).
    double GetMoveCost(const CPt2i& a, const CPt2i& b) const;
    // The sum of GetMoveCost over each pair of consecutive world points, each turned into its cell.
    double GetPathCost(const CPt2iList& points) const;
    // True at the first impassable cell on the line from a to b (see the .cpp); equal cells are never
    // blocked. A line whose cells' rectangle lies inside the bounds without an impassable cell is
    // answered from a table of blocked-cell counts (kept by Init, Read, SetCells and FillCells; after a
    // SetCell or FillRect until the next of those, every line is walked).
    bool IsLineBlocked(const CPt2i& a, const CPt2i& b, bool bWorldUnits) const;
    // The start cell when passable, else the first passable cell of a scan through the rectangle
    // column by column from the start; NO_CELL when there is none. In world units the arguments are
    // turned into cells and a found cell is returned as its centre.
    CPt2i FindPassableCell(const CRect& rect, const CPt2i& start, bool bWorldUnits) const;

    // ---- fields -------------------------------------------------------------------------------
    bool HasCells() const { return !m_Cells.empty(); }
    const CSize2i& GetCellSize() const { return m_CellSize; }
    const CSize2i& GetGridSize() const { return m_GridSize; }
    int GetNumColumns() const { return m_GridSize.cx; }
    int GetNumRows() const { return m_GridSize.cy; }
    int GetNumCells() const { return m_GridSize.cx * m_GridSize.cy; }
    // The cells, column by column (columns * rows bytes; empty after Clear). Cells are written only
    // through the members of this class (SetCell, FillRect, SetCells, FillCells, Init, Read, Clear),
    // each of which renews the cost stamp.
    const std::vector<uint8_t>& GetCells() const { return m_Cells; }
    // Replaces every cell (column by column); false, with a log line and nothing changed, unless the
    // vector holds exactly columns * rows values.
    bool SetCells(std::vector<uint8_t> cells);
    // Gives every cell the value.
    void FillCells(uint8_t value);
    // What a step cost reads from this map (cells, grid size, bounds, cost mode) as of now: a value
    // drawn from one counter of the process when the map is made and whenever one of those changes,
    // so no two maps and no two states of one map share it. A reader that keeps something made from
    // the cells (the path finder's padded grid) may reuse it while the stamp is the same.
    uint64_t GetCostStamp() const { return m_nCostStamp; }
    int GetCostMode() const { return m_nCostMode; }
    bool IsStrict() const { return m_bStrict; }
    void SetStrict(bool bStrict) { m_bStrict = bStrict; }
    int GetParam() const { return m_nParam; }
    const CRect& GetBounds() const { return m_Bounds; }
    // The path database, or null when the map has none.
    CPathDB* GetPathDB() const { return m_pPathDB.get(); }
    const CUIntMap& GetCellLinks() const { return *m_pCellLinks; }
    CUIntMap& GetCellLinks() { return *m_pCellLinks; }
    CNearbyVertexTable& GetNearbyVertexTable() { return *m_pNearbyVertexTable; }
    const CNearbyVertexTable& GetNearbyVertexTable() const { return *m_pNearbyVertexTable; }
    CGraph& GetGraph() { return *m_pGraph; }
    const CGraph& GetGraph() const { return *m_pGraph; }

private:
    // Moves (x, y) into the bounds; false when the bounds hold no cell.
    bool ClampIntoBounds(int& x, int& y) const
    {
        if (m_Bounds.right <= m_Bounds.left || m_Bounds.bottom <= m_Bounds.top)
            return false;
        x = x >= m_Bounds.right ? m_Bounds.right - 1 : (x < m_Bounds.left ? m_Bounds.left : x);
        y = y >= m_Bounds.bottom ? m_Bounds.bottom - 1 : (y < m_Bounds.top ? m_Bounds.top : y);
        return true;
    }
    // The value a step cost reads for a cell: 255 for a cell off the grid.
    int GetCostValue(const CPt2i& cell) const;
    void ResetGrid();
    // Draws a new cost stamp: called by every member that writes the cells, grid size, bounds or
    // cost mode.
    void RenewCostStamp();
    // Counts the impassable cells into the table of blocked-cell counts for the current cost stamp
    // (nothing kept for a grid above BLOCKED_TABLE_MAX_CELLS).
    void CountBlockedCells();
    // The impassable cells in columns x0..x1 and rows y0..y1 (inclusive, on the grid), from the table.
    uint32_t CountBlockedIn(int x0, int y0, int x1, int y1) const;

    CSize2i m_CellSize{1, 1};
    CSize2i m_GridSize;
    std::vector<uint8_t> m_Cells;
    uint8_t m_nCostMode = 0;
    std::unique_ptr<CPathDB> m_pPathDB;
    bool m_bStrict = false;
    std::unique_ptr<CUIntMap> m_pCellLinks;
    std::unique_ptr<CNearbyVertexTable> m_pNearbyVertexTable;
    std::unique_ptr<CGraph> m_pGraph;
    int32_t m_nParam = 0;
    CRect m_Bounds;
    uint64_t m_nCostStamp = 0;
    // Impassable cells of the grid's corner rectangles: entry x * (rows + 1) + y counts those in
    // columns below x and rows below y. Valid while m_nBlockedStamp is the cost stamp; empty (and
    // not needed) when the grid has no impassable cell.
    static constexpr int64_t BLOCKED_TABLE_MAX_CELLS = int64_t(1) << 21;
    std::vector<uint32_t> m_BlockedCounts;
    uint32_t m_nBlockedCells = 0;
    uint64_t m_nBlockedStamp = 0;
};
