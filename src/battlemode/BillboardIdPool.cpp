/*
 * Keeps the free ids as a stack beside one taken flag per id and changes both together, so the id
 * given back last is the next one handed out.
 */
#include "battlemode/BillboardIdPool.h"

#include <algorithm>

CBillboardIdPool::CBillboardIdPool(int32_t nFirstId, int32_t nCount)
    : m_nFirstId(nFirstId), m_Taken(static_cast<size_t>(std::max(nCount, 0)), 0)
{
    // The first id is taken first.
    m_Free.reserve(m_Taken.size());
    for (int32_t i = static_cast<int32_t>(m_Taken.size()) - 1; i >= 0; --i)
        m_Free.push_back(nFirstId + i);
}

int32_t CBillboardIdPool::Take()
{
    if (m_Free.empty())
        return -1;
    const int32_t nId = m_Free.back();
    m_Free.pop_back();
    m_Taken[static_cast<size_t>(nId - m_nFirstId)] = 1;
    return nId;
}

bool CBillboardIdPool::IsTaken(int32_t nId) const
{
    // The subtraction runs in 64 bits, so an extreme id cannot overflow; an id below the first
    // gives a negative index and fails the test.
    const int64_t nIndex = static_cast<int64_t>(nId) - m_nFirstId;
    return nIndex >= 0 && nIndex < static_cast<int64_t>(m_Taken.size()) && m_Taken[static_cast<size_t>(nIndex)] != 0;
}

bool CBillboardIdPool::Give(int32_t nId)
{
    if (!IsTaken(nId))
        return false;
    m_Taken[static_cast<size_t>(nId - m_nFirstId)] = 0;
    m_Free.push_back(nId);
    return true;
}
