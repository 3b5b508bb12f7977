// CBillboardInstMap: billboard instances by id (ascending). The map owns nothing unless DeleteAll is
// asked to delete.
//
// The instances lie in one array sorted by id, so that the walks of every drawn frame (the renderer's
// collection of the visible billboards) read it in order instead of following a tree's nodes. Removing
// leaves a gap in the array and adding below the largest id waits in a short side list; both are
// folded in at the next walk (one pass over the array) or when the side list grows long, so a battle's
// arrows coming and going cost no moves of the whole array each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CBillboardInst;

class CBillboardInstMap
{
public:
    using Entry = std::pair<int32_t, CBillboardInst*>;

    CBillboardInstMap() = default;
    virtual ~CBillboardInstMap() = default;

    // Enters the instance under its id; an id already present is logged and then names the new one.
    void Add(CBillboardInst* pInst);
    CBillboardInst* Find(int32_t nId) const;
    // Unlinks the entry and returns the instance (not deleted); null when absent.
    CBillboardInst* Remove(int32_t nId);
    // Optionally deletes every instance, then empties the map.
    void DeleteAll(bool bDelete);

    size_t GetCount() const { return m_nCount; }
    // The entries (id, instance) in ascending id order.
    std::vector<Entry>::const_iterator begin() const
    {
        Settle();
        return m_Sorted.begin();
    }
    std::vector<Entry>::const_iterator end() const
    {
        Settle();
        return m_Sorted.end();
    }

private:
    // Above this many the side list is folded in at once, so that its searches stay short.
    static constexpr size_t PENDING_MAX = 64;

    // The place of the id in the sorted array (its entry, maybe a gap), or the array's end.
    std::vector<Entry>::iterator FindSorted(int32_t nId) const;
    // The gaps left out and the side list merged in: the array then holds exactly the entries.
    void Settle() const;

    // Sorted by id; an entry with a null instance is a gap that Settle drops.
    mutable std::vector<Entry> m_Sorted;
    // Added below the array's largest id since the last Settle, in the order added (ids unique).
    mutable std::vector<Entry> m_Pending;
    mutable std::vector<Entry> m_Merged; // Settle's room, kept
    mutable size_t m_nGaps = 0;
    size_t m_nCount = 0;
};
