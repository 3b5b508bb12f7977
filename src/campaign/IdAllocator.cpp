// CIdAllocator: the lowest free id of the plan, once the largest id + 1 has run past it.
#include "campaign/IdAllocator.h"

#include "base/wlib_sys.h"

#include <cstddef>

SNewId CIdAllocator::LowestFree(const std::vector<bool>& held, int32_t nLargest, int32_t nCampaignId) const
{
    for (size_t i = 0; i < held.size(); ++i)
        if (!held[i])
        {
            // Slot i stands for id nFirst + i: in the range 1..5 with 1, 2 and 4 held, i = 2 gives
            // 3.
            const int32_t nId = m_Range.nFirst + static_cast<int32_t>(i);
            WLIB_Log(WLIB_LOG_TRACE, "CIdAllocator: campaign %d: the largest %s id %d leaves no room in %d..%d: %d is free\n",
                     nCampaignId, m_pszKind, nLargest, m_Range.nFirst, m_Range.nMax, nId);
            // Nothing is reserved here: until the caller lists an object with this id, another
            // call can return it again.
            return {ENewId::LOWEST_FREE, nId};
        }
    // Reached when no slot is false, which includes an empty range.
    WLIB_Log(WLIB_LOG_FAILURE, "CIdAllocator: campaign %d: every %s id of %d..%d is held: no new %s is made\n",
             nCampaignId, m_pszKind, m_Range.nFirst, m_Range.nMax, m_pszKind);
    return {ENewId::REFUSED, -1};
}
