/*
 * Keeps instances findable by id without shifting the sorted array at each change. An id lies in
 * the array or in the side list, not both, and lookups halve the array first, then scan the side
 * list. Settle turns the two into one gapless array before a walk; the lists are mutable so that
 * it can do so from const begin and end.
 */
#include "engine/3d/BillboardInstMap.h"

#include "base/wlib_sys.h"
#include "engine/3d/Billboard.h"

#include <algorithm>

namespace
{
bool IdLess(const CBillboardInstMap::Entry& entry, int32_t nId)
{
    return entry.first < nId;
}
} // namespace

// A match may be a gap, so callers must test the instance as well as the iterator.
std::vector<CBillboardInstMap::Entry>::iterator CBillboardInstMap::FindSorted(int32_t nId) const
{
    const auto it = std::lower_bound(m_Sorted.begin(), m_Sorted.end(), nId, IdLess);
    return it != m_Sorted.end() && it->first == nId ? it : m_Sorted.end();
}

void CBillboardInstMap::Add(CBillboardInst* pInst)
{
    if (!pInst)
        return;
    // The id is copied into the entry, so changing the instance's id later does not move it in the
    // map.
    const int32_t nId = pInst->m_nId;
    CBillboardInst** pSlot = nullptr;
    if (const auto it = FindSorted(nId); it != m_Sorted.end())
    {
        pSlot = &it->second;
        if (*pSlot == nullptr)
            --m_nGaps; // a gap of the same id takes the instance again
    }
    else if (const auto pending = std::find_if(m_Pending.begin(), m_Pending.end(),
                                               [nId](const Entry& entry) { return entry.first == nId; });
             pending != m_Pending.end())
        pSlot = &pending->second;
    // Replacing leaves the count as it was, and the former instance is forgotten, not deleted.
    if (pSlot != nullptr && *pSlot != nullptr)
    {
        WLIB_Log(100, "CBillboardInstMap::Add - billboard instance id %d already in use\n", nId);
        *pSlot = pInst;
        return;
    }
    ++m_nCount;
    if (pSlot != nullptr)
    {
        *pSlot = pInst;
        return;
    }
    // An id above the last can be appended without breaking the order. A gap at the end still
    // counts: after 5 and a gap at 9, id 12 is appended but 7 goes to the side list.
    if (m_Sorted.empty() || m_Sorted.back().first < nId)
    {
        m_Sorted.emplace_back(nId, pInst);
        return;
    }
    m_Pending.emplace_back(nId, pInst);
    if (m_Pending.size() > PENDING_MAX)
        Settle();
}

CBillboardInst* CBillboardInstMap::Find(int32_t nId) const
{
    if (const auto it = FindSorted(nId); it != m_Sorted.end())
        return it->second;
    for (const Entry& entry : m_Pending)
        if (entry.first == nId)
            return entry.second;
    return nullptr;
}

CBillboardInst* CBillboardInstMap::Remove(int32_t nId)
{
    if (const auto it = FindSorted(nId); it != m_Sorted.end())
    {
        CBillboardInst* inst = it->second;
        if (inst != nullptr)
        {
            // The entry keeps its id, so the array stays sorted for the binary search. Removing
            // the same id again finds the gap and returns null without touching the counts.
            it->second = nullptr;
            ++m_nGaps;
            --m_nCount;
        }
        return inst;
    }
    for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it)
        if (it->first == nId)
        {
            CBillboardInst* inst = it->second;
            m_Pending.erase(it);
            --m_nCount;
            return inst;
        }
    return nullptr;
}

void CBillboardInstMap::DeleteAll(bool bDelete)
{
    if (bDelete)
    {
        for (const Entry& entry : m_Sorted)
            delete entry.second;
        for (const Entry& entry : m_Pending)
            delete entry.second;
    }
    m_Sorted.clear();
    m_Pending.clear();
    m_nGaps = 0;
    m_nCount = 0;
}

// Moves entries, so iterators from a walk do not outlast an Add or a Remove followed by another
// begin or end.
void CBillboardInstMap::Settle() const
{
    if (m_Pending.empty())
    {
        // With nothing to fold in, the array is left untouched; end can therefore settle again
        // without invalidating the iterator begin just gave.
        if (m_nGaps > 0)
        {
            std::erase_if(m_Sorted, [](const Entry& entry) { return entry.second == nullptr; });
            m_nGaps = 0;
        }
        return;
    }
    // The side list's ids are in neither list twice, and none names a gap of the array (Add fills a gap
    // in place), so a merge that drops the gaps gives every entry once, in ascending order.
    std::sort(m_Pending.begin(), m_Pending.end(),
              [](const Entry& a, const Entry& b) { return a.first < b.first; });
    m_Merged.clear();
    m_Merged.reserve(m_Sorted.size() - m_nGaps + m_Pending.size());
    auto pending = m_Pending.begin();
    for (const Entry& entry : m_Sorted)
    {
        if (entry.second == nullptr)
            continue;
        // Array 2, gap 5, 9 with side list 3, 7 gives 2, 3, 7, 9.
        for (; pending != m_Pending.end() && pending->first < entry.first; ++pending)
            m_Merged.push_back(*pending);
        m_Merged.push_back(entry);
    }
    m_Merged.insert(m_Merged.end(), pending, m_Pending.end());
    // Swapping hands the old array's storage to the next merge, which can then reuse it.
    m_Sorted.swap(m_Merged);
    m_Pending.clear();
    m_nGaps = 0;
}
