// CBillboardInstMap: billboard instances by id (ascending). The map owns nothing unless DeleteAll is
// asked to delete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

class CBillboardInst;

class CBillboardInstMap
{
public:
    CBillboardInstMap() = default;
    virtual ~CBillboardInstMap() = default;

    // Enters the instance under its id; an id already present is logged and then names the new one.
    void Add(CBillboardInst* pInst);
    CBillboardInst* Find(int32_t nId) const;
    // Unlinks the entry and returns the instance (not deleted); null when absent.
    CBillboardInst* Remove(int32_t nId);
    // Optionally deletes every instance, then empties the map.
    void DeleteAll(bool bDelete);

    size_t GetCount() const { return m_Map.size(); }
    auto begin() const { return m_Map.begin(); }
    auto end() const { return m_Map.end(); }

private:
    std::map<int32_t, CBillboardInst*> m_Map;
};
