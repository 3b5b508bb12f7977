// The battlefield's memory of grid searches (RouteCache.h).
#include "battle/RouteCache.h"

#include "base/Pt2iList.h"

#include <algorithm>

size_t CRouteCache::SKeyHash::operator()(const SKey& k) const
{
    uint64_t h = 1469598103934665603ull;
    for (int32_t v : {k.nStartX, k.nStartY, k.nGoalX, k.nGoalY})
        h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    return static_cast<size_t>(h);
}

bool CRouteCache::Holds(const SEntry& entry, int nLimit)
{
    if (nLimit < 1)
        return false;
    if (entry.bFound)
        return nLimit >= std::max(1, entry.nIterations - 1);
    return entry.nIterations <= entry.nLimit || nLimit <= entry.nLimit;
}

bool CRouteCache::Recall(const CPt2i& startCell, const CPt2i& goal, int nLimit, bool* pbFound,
                         CPt2iList& path) const
{
    const auto it = m_Entries.find(SKey{startCell.x, startCell.y, goal.x, goal.y});
    if (it == m_Entries.end() || !Holds(it->second, nLimit))
        return false;
    *pbFound = it->second.bFound;
    if (it->second.bFound)
        for (const CPt2i& pt : it->second.route)
            path.PushBack(pt);
    return true;
}

void CRouteCache::Remember(const CPt2i& startCell, const CPt2i& goal, int nLimit, bool bFound, int nIterations,
                           const std::vector<CPt2i>& route)
{
    const SKey key{startCell.x, startCell.y, goal.x, goal.y};
    if (m_Entries.size() >= MAX_ENTRIES && m_Entries.find(key) == m_Entries.end())
        m_Entries.clear();
    SEntry& entry = m_Entries[key];
    entry.bFound = bFound;
    entry.nIterations = nIterations;
    entry.nLimit = nLimit;
    entry.route = bFound ? route : std::vector<CPt2i>();
}
