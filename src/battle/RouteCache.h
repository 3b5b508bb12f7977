// CRouteCache: the battlefield's memory of the grid searches it asked its path finder for.
//
// On a map that does not change, a grid search (CPathFinder::FindPath without a way-point database) is
// a function of the start's cell, the goal's cell and the iteration limit alone: the ends enter the
// search only through their cells, the route's points are cell centres and, last, the goal point
// itself, and the limit only decides where a search stops, never the order in which it expands. So a
// figure that asks again for a route it (or a neighbour in the same cell, towards a goal in the same
// cell) asked for before gets the same answer from here, without the search: the remembered route with
// its last point replaced by the goal asked for. Large battles on walled fields ask for the same long
// detours around the walls many times (the figures of a battalion that cannot get through, frame after
// frame).
//
// An entry remembers for which limits its answer holds:
//   - a route found at iteration n answers every limit: found for a limit of at least max(1, n - 1) (the
//     search takes node n from the open list after n - 1 expansions, each allowed by the limit), and
//     not found for a limit from 1 to n - 2 (the same search stops before it takes the goal);
//   - no route within limit L after n iterations holds for every limit up to L, and for every limit
//     when n <= L (the open list ran dry before the limit was reached).
// A request that no entry answers runs the search and replaces the entry of its key.
//
// The owner empties the memory whenever the map may change (CBattlefield: a new description, a new
// open field, and whoever takes the description to change it). Lookups only: nothing iterates the
// table, so its order never reaches the battle.
#pragma once

#include "base/Pt2i.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CPt2iList;

class CRouteCache
{
public:
    // The most entries kept; the memory is emptied when a new entry would exceed it.
    static constexpr size_t MAX_ENTRIES = 4096;

    // The remembered answer for a search from the start cell to the goal point (in the goal cell)
    // within the limit: true with *pbFound set (and the route, ending at the goal point, appended to
    // `path` when found) when an entry answers it.
    bool Recall(const CPt2i& startCell, const CPt2i& goalCell, const CPt2i& goal, int nLimit, bool* pbFound,
                CPt2iList& path) const;
    // Remembers the answer of a search that ran: found or not, its iteration count and limit, and the
    // route (the points the search appended; its last point is the goal point).
    void Remember(const CPt2i& startCell, const CPt2i& goalCell, int nLimit, bool bFound, int nIterations,
                  const std::vector<CPt2i>& route);
    void Clear() { m_Entries.clear(); }
    size_t GetCount() const { return m_Entries.size(); }

private:
    struct SKey
    {
        int32_t nStartX, nStartY, nGoalCellX, nGoalCellY;
        bool operator==(const SKey&) const = default;
    };
    struct SKeyHash
    {
        size_t operator()(const SKey& k) const;
    };
    struct SEntry
    {
        bool bFound = false;
        int32_t nIterations = 0;
        int32_t nLimit = 0;
        std::vector<CPt2i> route; // without its last point, the goal
    };
    // Whether the entry answers a search within the limit; *pbFound the answer.
    static bool Answers(const SEntry& entry, int nLimit, bool* pbFound);

    std::unordered_map<SKey, SEntry, SKeyHash> m_Entries;
};
