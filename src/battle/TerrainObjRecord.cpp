/*
 * Passes reading and writing of placement records to the shared record helpers, which work on the
 * fields each class lists in its VisitRecord.
 */
#include "battle/TerrainObjRecord.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

bool CTerrainObjRecord::Read(CMyFile& file)
{
    return RECORD_Read(*this, file);
}

bool CTerrainObjRecord::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

void CTerrainObjRecordList::Clear(bool bDeleteRecords)
{
    // The list owns its records: they go with it either way.
    (void)bDeleteRecords;
    m_List.clear();
}

bool CTerrainObjRecordList::Read(CMyFile& file)
{
    // Emptied first, so a second read replaces the records.
    Clear(true);
    return RECORD_Read(*this, file);
}

bool CTerrainObjRecordList::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}
