#include "battle/TerrainObjRecord.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

bool CTerrainObjRecord::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != TERRAIN_OBJ_RECORD_VERSION)
        return false;
    CTerrainObjRecord r;
    int32_t x = 0;
    int32_t y = 0;
    if (!file.Read(r.m_nObjectId) || !file.Read(r.m_nTypeId) || !file.Read(x) || !file.Read(y) ||
        !r.m_Facing.Read(file))
        return false;
    r.m_Position = CPt2i(x, y);
    *this = r;
    return true;
}

bool CTerrainObjRecord::Write(CMyFile& file) const
{
    return file.Write(TERRAIN_OBJ_RECORD_VERSION) && file.Write(m_nObjectId) && file.Write(m_nTypeId) &&
           file.Write(static_cast<int32_t>(m_Position.x)) && file.Write(static_cast<int32_t>(m_Position.y)) &&
           m_Facing.Write(file);
}

void CTerrainObjRecordList::Clear(bool bDeleteRecords)
{
    // The list owns its records: they go with it either way.
    (void)bDeleteRecords;
    m_List.clear();
}

bool CTerrainObjRecordList::Read(CMyFile& file)
{
    Clear(true);
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != TERRAIN_OBJ_LIST_VERSION)
        return false;
    int32_t nCount = 0;
    if (!file.Read(nCount))
        return false;
    if (nCount < 0 || nCount > TERRAIN_OBJ_LIST_MAX)
    {
        WLIB_Log(100, "CTerrainObjRecordList::Read - bad record count %d\n", nCount);
        return false;
    }
    // One record at a time: a count the file cannot hold fails at its end, never allocates ahead.
    for (int32_t i = 0; i < nCount; ++i)
    {
        auto pRecord = std::make_unique<CTerrainObjRecord>();
        if (!pRecord->Read(file))
        {
            WLIB_Log(100, "CTerrainObjRecordList::Read - record %d of %d does not read\n", i, nCount);
            Clear(true);
            return false;
        }
        m_List.push_back(std::move(pRecord));
    }
    return true;
}

bool CTerrainObjRecordList::Write(CMyFile& file) const
{
    if (!file.Write(TERRAIN_OBJ_LIST_VERSION) || !file.Write(static_cast<int32_t>(m_List.size())))
        return false;
    for (const auto& pRecord : m_List)
        if (!pRecord->Write(file))
            return false;
    return true;
}
