#include "battle/TerrainRectDB.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"

namespace
{
bool ReadFlag(CMyFile& file, bool& b)
{
    uint8_t v = 0;
    if (!file.Read(v))
        return false;
    b = v != 0;
    return true;
}

bool WriteFlag(CMyFile& file, bool b)
{
    return file.Write(static_cast<uint8_t>(b ? 1 : 0));
}

bool ReadPoint(CMyFile& file, CPt2i& pt)
{
    int32_t x = 0;
    int32_t y = 0;
    if (!file.Read(x) || !file.Read(y))
        return false;
    pt = CPt2i(x, y);
    return true;
}

bool WritePoint(CMyFile& file, const CPt2i& pt)
{
    return file.Write(static_cast<int32_t>(pt.x)) && file.Write(static_cast<int32_t>(pt.y));
}
} // namespace

// ---- CTerrainStateRecord --------------------------------------------------------------------------

bool CTerrainStateRecord::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion))
        return false;
    if (nVersion != TERRAIN_STATE_RECORD_VERSION)
    {
        WLIB_Log(75, "CTerrainStateRecord::Read() - error: read in invalid version: %d\n", nVersion);
        return false;
    }
    CTerrainStateRecord r;
    if (!ReadFlag(file, r.m_bAnimated) || !ReadFlag(file, r.m_bLoop) || !ReadFlag(file, r.m_bPresent) ||
        !file.Read(r.m_nValueC) || !file.Read(r.m_nEndFrame) || !file.Read(r.m_nValueB) ||
        !file.Read(r.m_nStartFrame) || !file.Read(r.m_nValueA) || !file.Read(r.m_nValueD))
        return false;
    for (CRect& rect : r.m_Rects)
    {
        int32_t v[4] = {};
        for (int32_t& n : v)
            if (!file.Read(n))
                return false;
        rect = CRect(v[0], v[1], v[2], v[3]);
    }
    *this = r;
    return true;
}

bool CTerrainStateRecord::Write(CMyFile& file) const
{
    bool ok = file.Write(TERRAIN_STATE_RECORD_VERSION) && WriteFlag(file, m_bAnimated) &&
              WriteFlag(file, m_bLoop) && WriteFlag(file, m_bPresent) && file.Write(m_nValueC) &&
              file.Write(m_nEndFrame) && file.Write(m_nValueB) && file.Write(m_nStartFrame) &&
              file.Write(m_nValueA) && file.Write(m_nValueD);
    for (const CRect& rect : m_Rects)
        ok = ok && file.Write(static_cast<int32_t>(rect.left)) && file.Write(static_cast<int32_t>(rect.top)) &&
             file.Write(static_cast<int32_t>(rect.right)) && file.Write(static_cast<int32_t>(rect.bottom));
    return ok;
}

// ---- CTerrainRectRecord ---------------------------------------------------------------------------

CTerrainRectRecord::CTerrainRectRecord(int32_t nIndex) : m_nIndex(nIndex) {}

bool CTerrainRectRecord::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion))
        return false;
    if (nVersion != TERRAIN_RECT_RECORD_VERSION)
    {
        WLIB_Log(100, "CTerrainRectRecord::Read() - read in invalid version %d\n", nVersion);
        return false;
    }
    // Read into a copy so that a record that fails keeps what it held.
    CTerrainRectRecord r(*this);
    if (!ReadFlag(file, r.m_bFlagJ) || !ReadFlag(file, r.m_bAttackable) || !ReadFlag(file, r.m_bBlocking) ||
        !file.Read(r.m_nHitPoints) || !file.Read(r.m_nValueG) || !file.Read(r.m_nMoraleValue) ||
        !ReadPoint(file, r.m_Origin) || !ReadPoint(file, r.m_PointA) || !file.Read(r.m_nValueH) ||
        !file.Read(r.m_nValueI) || !file.Read(r.m_nKind) ||
        !file.Read(r.m_Text.data(), static_cast<uint32_t>(r.m_Text.size())))
        return false;
    for (int i = 0; i < TERRAIN_STATES; ++i)
        if (!r.m_States[i].Read(file))
        {
            WLIB_Log(100, "CTerrainRectRecord::Read() - error reading in state %d\n", i);
            return false;
        }
    if (!file.Read(r.m_nValueE) || !file.Read(r.m_nValueF))
        return false;
    for (CPt2iList& list : r.m_PointLists)
    {
        list.Clear();
        if (!list.Read(file))
            return false;
    }
    *this = r;
    return true;
}

bool CTerrainRectRecord::Write(CMyFile& file) const
{
    bool ok = file.Write(TERRAIN_RECT_RECORD_VERSION) && WriteFlag(file, m_bFlagJ) &&
              WriteFlag(file, m_bAttackable) && WriteFlag(file, m_bBlocking) && file.Write(m_nHitPoints) &&
              file.Write(m_nValueG) && file.Write(m_nMoraleValue) && WritePoint(file, m_Origin) &&
              WritePoint(file, m_PointA) && file.Write(m_nValueH) && file.Write(m_nValueI) &&
              file.Write(m_nKind) && file.Write(m_Text.data(), static_cast<uint32_t>(m_Text.size()));
    for (const CTerrainStateRecord& state : m_States)
        ok = ok && state.Write(file);
    ok = ok && file.Write(m_nValueE) && file.Write(m_nValueF);
    for (const CPt2iList& list : m_PointLists)
        ok = ok && list.Write(file);
    return ok;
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
        m_Records[i]->m_States[0].m_bPresent = true;
    }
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
    auto clamp32 = [](int64_t v)
    { return static_cast<int>(v < INT32_MIN / 2 ? INT32_MIN / 2 : (v > INT32_MAX / 2 ? INT32_MAX / 2 : v)); };
    for (const CRect& r : s.m_Rects)
    {
        if (r == CRect(0, 0, 0, 0))
            continue;
        CRect moved(clamp32(r.left + dx), clamp32(r.top + dy), clamp32(r.right + dx), clamp32(r.bottom + dy));
        if (record.m_bBlocking)
            moved = CRect(WLIB_RoundDownToMultiple(moved.left, 16), WLIB_RoundDownToMultiple(moved.top, 16),
                          WLIB_RoundUpToMultiple(moved.right, 16) - 1, WLIB_RoundUpToMultiple(moved.bottom, 16) - 1);
        m_Rects.PushBack(moved);
    }
}
