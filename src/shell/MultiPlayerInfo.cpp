#include "shell/MultiPlayerInfo.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"

// ---- CMultiPlayerInfo --------------------------------------------------------------------------------

bool CMultiPlayerInfo::Write(CMyFile& file)
{
    m_nVersion = RECORD_VERSION;
    bool ok = file.Write(m_nVersion);
    ok = file.Write(m_nPlayerId) && ok;
    ok = file.Write(m_nCivilization) && ok;
    ok = file.Write(m_nSide) && ok;
    ok = file.Write(m_nColor) && ok;
    ok = file.Write(m_bReady) && ok;
    ok = file.Write(m_nSlot) && ok;
    ok = file.Write(m_nArmyIndex) && ok;
    ok = file.Write(m_nRefCount) && ok;
    return ok;
}

bool CMultiPlayerInfo::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != RECORD_VERSION)
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("CMultiPlayerInfo::Read: unknown version %d\n", nVersion);
        return false;
    }
    int32_t nPlayerId = 0, nCivilization = 0, nSide = 0, nColor = 0, nSlot = 0, nArmyIndex = 0, nRefCount = 0;
    uint8_t bReady = 0;
    if (!file.Read(nPlayerId) || !file.Read(nCivilization) || !file.Read(nSide) || !file.Read(nColor) ||
        !file.Read(bReady) || !file.Read(nSlot) || !file.Read(nArmyIndex) || !file.Read(nRefCount))
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("CMultiPlayerInfo::Read: the record ends early\n");
        return false;
    }
    const char* pszField = nullptr;
    int32_t nValue = 0;
    const auto check = [&](const char* pszName, int32_t n, int32_t nLow, int32_t nHigh) {
        if (!pszField && (n < nLow || n > nHigh))
        {
            pszField = pszName;
            nValue = n;
        }
    };
    check("civilisation", nCivilization, 1, 8);
    check("side", nSide, 0, 1);
    check("colour", nColor, -1, 17);
    check("ready flag", bReady, 0, 1);
    check("slot", nSlot, -1, 1);
    check("army index", nArmyIndex, -1, 3);
    check("reference count", nRefCount, 0, MAX_REFERENCES);
    if (pszField)
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("CMultiPlayerInfo::Read: %s %d out of range\n", pszField, nValue);
        return false;
    }
    m_nVersion = RECORD_VERSION;
    m_nPlayerId = nPlayerId;
    m_nCivilization = nCivilization;
    m_nSide = nSide;
    m_nColor = nColor;
    m_bReady = bReady;
    m_nSlot = nSlot;
    m_nArmyIndex = nArmyIndex;
    m_nRefCount = nRefCount;
    return true;
}

void CMultiPlayerInfo::CopyValues(const CMultiPlayerInfo& other)
{
    m_nPlayerId = other.m_nPlayerId;
    m_nCivilization = other.m_nCivilization;
    m_nSide = other.m_nSide;
    m_nColor = other.m_nColor;
    m_bReady = other.m_bReady;
    m_nSlot = other.m_nSlot;
}

// ---- CMultiPlayerInfoList ----------------------------------------------------------------------------

bool CMultiPlayerInfoList::Write(CMyFile& file)
{
    m_nVersion = RECORD_VERSION;
    bool ok = file.Write(m_nVersion);
    ok = file.Write(static_cast<int32_t>(m_list.size())) && ok;
    for (CMultiPlayerInfo* pEntry : m_list)
        ok = pEntry->Write(file) && ok;
    return ok;
}

bool CMultiPlayerInfoList::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != RECORD_VERSION)
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("CMultiPlayerInfoList::Read: unknown version %d\n", nVersion);
        return false;
    }
    int32_t nCount = -1;
    if (!file.Read(nCount) || nCount > MAX_ENTRIES || !WLIB_CountFits(file, nCount, CMultiPlayerInfo::RECORD_SIZE))
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("CMultiPlayerInfoList::Read: bad count %d\n", nCount);
        return false;
    }
    std::vector<std::unique_ptr<CMultiPlayerInfo>> entries;
    for (int32_t i = 0; i < nCount; ++i)
    {
        auto pEntry = std::make_unique<CMultiPlayerInfo>();
        if (!pEntry->Read(file))
        {
            m_nVersion = 0;
            WLIB_NoteReadFailure("CMultiPlayerInfoList::Read: entry %d of %d does not read\n", i, nCount);
            return false;
        }
        entries.push_back(std::move(pEntry));
    }
    m_nVersion = RECORD_VERSION;
    for (auto& pEntry : entries)
        m_list.push_back(pEntry.release());
    return true;
}

void CMultiPlayerInfoList::Clear(bool bDelete)
{
    if (bDelete)
        for (CMultiPlayerInfo* pEntry : m_list)
            delete pEntry; // frees its description first
    m_list.clear();
}

void CMultiPlayerInfoList::InsertSorted(CMultiPlayerInfo* pEntry)
{
    if (!pEntry)
        return;
    auto it = m_list.begin();
    while (it != m_list.end() && (*it)->m_nSlot <= pEntry->m_nSlot)
        ++it;
    m_list.insert(it, pEntry);
}

void CMultiPlayerInfoList::AppendFrom(const CMultiPlayerInfoList& other)
{
    if (&other == this)
    {
        const List copy = m_list;
        m_list.insert(m_list.end(), copy.begin(), copy.end());
        return;
    }
    m_list.insert(m_list.end(), other.m_list.begin(), other.m_list.end());
}
