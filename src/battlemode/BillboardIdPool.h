// CBillboardIdPool: a stack of free billboard ids (count ids from a first id) for objects that come and go
// during a battle (projectiles, dust). Take gives the last free id, or -1 when none is free: the caller
// then makes no billboard (the object itself lives on in the battle). Give takes back only an id that
// was taken and not yet given back, so the stack never overflows and no id is handed out twice.
#pragma once

#include <cstdint>
#include <vector>

class CBillboardIdPool
{
public:
    CBillboardIdPool(int32_t nFirstId, int32_t nCount);

    // The last free id (taken), or -1 when the pool is empty.
    int32_t Take();
    // Returns a taken id; false (nothing changes) for an id outside the pool or one not taken.
    bool Give(int32_t nId);

    int32_t GetFreeCount() const { return static_cast<int32_t>(m_Free.size()); }
    int32_t GetSize() const { return static_cast<int32_t>(m_Taken.size()); }
    bool IsTaken(int32_t nId) const;

private:
    int32_t m_nFirstId;
    std::vector<int32_t> m_Free;
    std::vector<uint8_t> m_Taken;
};
