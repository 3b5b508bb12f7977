/*
 * Loads and saves the table of terrain types, and turns one state of a type into ground rectangles
 * for a placed object. The constructor makes all the records and they live as long as the
 * database, so pointers from GetRecord stay valid and a later Read refills the same records in
 * place. The count limits what Write saves, not what GetRecord can find. CTerrainState copies what
 * it needs from a record, so it does not follow later changes to it.
 */
#include "battle/TerrainRectDB.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"

// ---- CTerrainStateRecord, CTerrainRectRecord -----------------------------------------------------

bool CTerrainStateRecord::Read(CMyFile& file)
{
    return RECORD_Read(*this, file);
}

bool CTerrainStateRecord::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

CTerrainRectRecord::CTerrainRectRecord(int32_t nIndex) : m_nIndex(nIndex) {}

bool CTerrainRectRecord::Read(CMyFile& file)
{
    return RECORD_Read(*this, file);
}

bool CTerrainRectRecord::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

// ---- CTerrainRectDB -------------------------------------------------------------------------------

CTerrainRectDB::CTerrainRectDB()
{
    WLIB_Log(25, "Entering CTerrainRectDB::CTerrainRectDB\n");
    for (int32_t i = 0; i < TERRAIN_DB_RECORDS; ++i)
    {
        m_Records[i] = std::make_unique<CTerrainRectRecord>(i);
        m_Records[i]->m_States[0].m_bPresent = true;
    }
}

CTerrainRectDB::~CTerrainRectDB()
{
    WLIB_Log(25, "CTerrainRectDB::~CTerrainRectDB()\n");
}

void CTerrainRectDB::SetCount(int32_t nCount)
{
    // Clamped because Write indexes the record array up to this count.
    m_nCount = nCount < 0 ? 0 : (nCount > TERRAIN_DB_RECORDS ? TERRAIN_DB_RECORDS : nCount);
}

CTerrainRectRecord* CTerrainRectDB::GetRecord(int32_t nType)
{
    return nType >= 0 && nType < TERRAIN_DB_RECORDS ? m_Records[nType].get() : nullptr;
}

const CTerrainRectRecord* CTerrainRectDB::GetRecord(int32_t nType) const
{
    return nType >= 0 && nType < TERRAIN_DB_RECORDS ? m_Records[nType].get() : nullptr;
}

// A failure in the version or the count returns before anything is stored, leaving the records and
// the old count as they were. Records past the announced count are not reset either, so they keep
// what an earlier read gave them.
bool CTerrainRectDB::Read(CMyFile& file)
{
    WLIB_Log(25, "Entering CTerrainRectDB::Read\n");
    int32_t nVersion = 0;
    if (!file.Read(nVersion))
    {
        WLIB_NoteReadFailure("CTerrainRectDB::Read - the file ends before its version");
        return false;
    }
    if (nVersion != 3 && nVersion != 4)
    {
        WLIB_NoteReadFailure("CTerrainRectDB::Read - unknown version %d", nVersion);
        return false;
    }
    int32_t nCount = 0;
    if (!file.Read(nCount))
    {
        WLIB_NoteReadFailure("CTerrainRectDB::Read - the file ends before its record count");
        return false;
    }
    if (nCount < 0)
    {
        WLIB_NoteReadFailure("CTerrainRectDB::Read - negative record count %d", nCount);
        return false;
    }
    // Only 1,000 records exist: a larger count reads the first 1,000 and ignores the rest.
    if (nCount > TERRAIN_DB_RECORDS)
    {
        WLIB_Log(100, "CTerrainRectDB::Read - %d records, only the first %d are read\n", nCount,
                 TERRAIN_DB_RECORDS);
        nCount = TERRAIN_DB_RECORDS;
    }
    bool bOk = true;
    int32_t nRead = 0;
    for (int32_t i = 0; i < nCount; ++i)
    {
        // After a failure the loop runs on without reading, just to reach the state 0 line below
        // for the remaining records.
        if (bOk)
        {
            if (m_Records[i]->Read(file))
                ++nRead;
            else
            {
                WLIB_NoteReadFailure("CTerrainRectDB::Read - record %d of %d is damaged or ends early", i, nCount);
                bOk = false;
            }
        }
        // Set again because a successful read overwrites the flag with the file's byte.
        m_Records[i]->m_States[0].m_bPresent = true;
    }
    // Reading stops at the first failure, so the count is also the index of the failed record: if
    // record 5 of 20 fails, the count is 5 and Write saves records 0 to 4.
    m_nCount = nRead;
    return bOk;
}

bool CTerrainRectDB::Write(CMyFile& file) const
{
    if (!file.Write(TERRAIN_DB_VERSION) || !file.Write(m_nCount))
        return false;
    for (int32_t i = 0; i < m_nCount; ++i)
        if (!m_Records[i]->Write(file))
            return false;
    return true;
}

// ---- CTerrainState --------------------------------------------------------------------------------

CTerrainState::CTerrainState(int nIndex, const CPt2i& position, const CTerrainRectRecord& record)
{
    // An index outside the range takes the nearest state, so 7 gives state 4, and m_nIndex keeps
    // the clamped number.
    const int i = nIndex < 0 ? 0 : (nIndex >= TERRAIN_STATES ? TERRAIN_STATES - 1 : nIndex);
    const CTerrainStateRecord& s = record.m_States[i];
    m_nValueA = s.m_nValueA;
    m_nValueB = s.m_nValueB;
    m_bAnimated = s.m_bAnimated;
    m_nValueC = s.m_nValueC;
    m_nIndex = i;
    m_bLoop = s.m_bLoop;
    m_nStartFrame = s.m_nStartFrame;
    m_nEndFrame = s.m_nEndFrame;
    m_nValueD = s.m_nValueD;
    // In 64 bits: a record's coordinates may be anything a file holds.
    const int64_t dx = int64_t(position.x) - record.m_Origin.x;
    const int64_t dy = int64_t(position.y) - record.m_Origin.y;
    // Half the 32-bit range leaves room for the rounding below, and right minus left still fits an
    // int.
    auto clamp32 = [](int64_t v)
    { return static_cast<int>(v < INT32_MIN / 2 ? INT32_MIN / 2 : (v > INT32_MAX / 2 ? INT32_MAX / 2 : v)); };
    for (const CRect& r : s.m_Rects)
    {
        // Tested before the move, since an unused entry would no longer be all zeros after it.
        if (r == CRect(0, 0, 0, 0))
            continue;
        CRect moved(clamp32(r.left + dx), clamp32(r.top + dy), clamp32(r.right + dx), clamp32(r.bottom + dy));
        // With origin x 10 and position x 100, left 5 and right 30 move to 95 and 120, then widen
        // to 80 and 127, which is three whole cells.
        if (record.m_bBlocking)
            moved = CRect(WLIB_RoundDownToMultiple(moved.left, 16), WLIB_RoundDownToMultiple(moved.top, 16),
                          WLIB_RoundUpToMultiple(moved.right, 16) - 1, WLIB_RoundUpToMultiple(moved.bottom, 16) - 1);
        m_Rects.PushBack(moved);
    }
}
