// CPathDB: a database of precomputed way-point routes between pairs of cells of one grid, loaded
// from a file named when a path map is set up.
//
// File (version 2):
//   int32 version = 2
//   int32 route count n
//   n routes, each:
//     uint8 point count c (at least 3)
//     uint8 start x, uint8 start y
//     c - 2 way points: uint8 x, uint8 y
//     uint8 end x, uint8 end y
// Route i's way points (without its two ends) are kept at position i; the index maps the key of its
// (start, end) pair to i, with the direction in which the route was stored. A later route of the same
// pair replaces the earlier one in the index.
//
// Pair keys number the cells column by column (index = x * rows + y) and combine the two indices as
// low + cells * high, cells = columns * rows. The key is 64 bits wide: on grids of more than 65,536
// cells (the campaign's 576 x 167 grid has 96,192) a 32-bit key would wrap and let different pairs
// collide.
#pragma once

#include "base/PathWayPoints.h"
#include "base/Pt2i.h"
#include "base/Size2i.h"

#include <cstdint>
#include <map>

class CMyFile;

class CPathDB
{
public:
    static constexpr int32_t RECORD_VERSION = 2;
    // The most routes a file may announce.
    static constexpr int32_t MAX_RECORD_ROUTES = 1 << 22;

    // Stores the grid size (columns, rows) and loads the file (opened with "rb"). A file that cannot
    // be opened or read is logged and leaves the database empty (IsLoaded() false).
    CPathDB(const char* pszFileName, const CSize2i& gridSize);
    // Deletes every route.
    virtual ~CPathDB();
    CPathDB(const CPathDB&) = delete;
    CPathDB& operator=(const CPathDB&) = delete;

    // The key of the pair (a, b) and whether the pair is stored the other way round (b's index is
    // lower than a's). The same pair gives the same key in either order.
    void MakeKey(const CPt2i& a, const CPt2i& b, uint64_t& key, bool& swapped) const;

    // Reads a database file record, replacing what the database held. Fails, with a log line and the
    // database empty, on another version, a route count the file cannot hold, a route of fewer than
    // three points, a cell outside the grid or a record that ends early.
    bool Read(CMyFile& file);

    bool IsLoaded() const { return m_bLoaded; }
    const CSize2i& GetGridSize() const { return m_gridSize; }
    int GetCount() const { return m_paths.GetSize(); }
    // The route at a position; null outside the database.
    const CPathWayPoints* GetPath(int i) const { return m_paths.GetAt(i); }

    // The stored way points between two cells, or null when the pair is not stored or either cell
    // lies outside the grid. `swapped` tells that the route was stored from b to a, so that its way
    // points run from b's end towards a's (for a file that stores every route from the lower cell
    // index to the higher, this is MakeKey's `swapped`).
    const CPathWayPoints* FindWayPoints(const CPt2i& a, const CPt2i& b, bool& swapped) const;

private:
    CPathWayPointsArray m_paths; // owned by the database
    CSize2i m_gridSize;
    struct SIndexEntry
    {
        int32_t nPosition;   // in m_paths
        bool bStoredSwapped; // the route runs from the higher cell index to the lower
    };
    std::map<uint64_t, SIndexEntry> m_index; // pair key -> route
    bool m_bLoaded = false;

    bool IsInGrid(int x, int y) const { return x >= 0 && y >= 0 && x < m_gridSize.cx && y < m_gridSize.cy; }
    void DeletePaths();
};
