// The battlefield's memory of grid searches (RouteCache.h).
#include "battle/RouteCache.h"

#include "base/Pt2iList.h"

#include <algorithm>

size_t CRouteCache::SKeyHash::operator()(const SKey& k) const
{
    uint64_t h = 1469598103934665603ull;
    // The cast keeps a negative coordinate from sign-extending into the upper half of h; the
    // product wraps modulo 2^64.
    for (int32_t v : {k.nStartX, k.nStartY, k.nGoalCellX, k.nGoalCellY})
        h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    return static_cast<size_t>(h);
}

bool CRouteCache::Answers(const SEntry& entry, int nLimit, bool* pbFound)
{
    if (nLimit < 1)
        return false;
    // With nIterations 10, limit 9 gives found and limit 8 not found; both are answers, so the
    // return is true either way.
    if (entry.bFound)
    {
        *pbFound = nLimit >= std::max(1, entry.nIterations - 1);
        return true;
    }
    *pbFound = false;
    // 40 iterations under limit 100 also answer limit 500; 101 under limit 100 answer only limits
    // up to 100.
    return entry.nIterations <= entry.nLimit || nLimit <= entry.nLimit;
}

bool CRouteCache::Recall(const CPt2i& startCell, const CPt2i& goalCell, const CPt2i& goal, int nLimit,
                         bool* pbFound, CPt2iList& path) const
{
    const auto it = m_Entries.find(SKey{startCell.x, startCell.y, goalCell.x, goalCell.y});
    // Held locally so that a miss leaves the caller's *pbFound untouched.
    bool bFound = false;
    if (it == m_Entries.end() || !Answers(it->second, nLimit, &bFound))
        return false;
    *pbFound = bFound;
    if (bFound)
    {
        for (const CPt2i& pt : it->second.route)
            path.PushBack(pt);
        path.PushBack(goal);
    }
    return true;
}

void CRouteCache::Remember(const CPt2i& startCell, const CPt2i& goalCell, int nLimit, bool bFound, int nIterations,
                           const std::vector<CPt2i>& route)
{
    const SKey key{startCell.x, startCell.y, goalCell.x, goalCell.y};
    // A found route always ends at the goal point; one without points is not kept.
    if (bFound && route.empty())
    {
        m_Entries.erase(key);
        return;
    }
    // Replacing a held key adds no entry, so a full table is emptied only for a new key.
    if (m_Entries.size() >= MAX_ENTRIES && m_Entries.find(key) == m_Entries.end())
        m_Entries.clear();
    SEntry& entry = m_Entries[key];
    entry.bFound = bFound;
    entry.nIterations = nIterations;
    entry.nLimit = nLimit;
    // Recall appends its own caller's goal instead of the dropped point; the empty check above
    // keeps end() - 1 valid.
    entry.route = bFound ? std::vector<CPt2i>(route.begin(), route.end() - 1) : std::vector<CPt2i>();
}
