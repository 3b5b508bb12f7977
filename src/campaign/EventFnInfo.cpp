#include "campaign/EventFnInfo.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "campaign/EventRecordText.h"

namespace
{
// File order of the flags (1-based numbers): the three runs before the description, then the six after.
constexpr int FLAGS_BEFORE_DESCRIPTION[] = {1,  2,  3,  4,  5,  6,  7,  8,  11, 12, 13, 14, 15, 16,
                                            17, 18, 19, 20, 21, 22, 23, 24, 27, 28, 29, 30, 31, 32};
constexpr int FLAGS_AFTER_DESCRIPTION[] = {9, 10, 25, 26, 33, 34};
} // namespace

bool CEventFnInfo::operator==(const CEventFnInfo& other) const
{
    return m_nId == other.m_nId && m_nSecondId == other.m_nSecondId && m_strName == other.m_strName &&
           m_abFlags == other.m_abFlags && m_strDescription == other.m_strDescription;
}

bool CEventFnInfo::Write(CMyFile& file) const
{
    bool ok = file.Write(CURRENT_VERSION);
    ok = file.Write(m_nId) && ok;
    ok = file.Write(m_nSecondId) && ok;
    ok = EVENTTEXT_Write(file, m_strName) && ok;
    for (int n : FLAGS_BEFORE_DESCRIPTION)
        ok = file.Write(m_abFlags[n - 1]) && ok;
    ok = EVENTTEXT_Write(file, m_strDescription) && ok;
    for (int n : FLAGS_AFTER_DESCRIPTION)
        ok = file.Write(m_abFlags[n - 1]) && ok;
    return ok;
}

bool CEventFnInfo::Read(CMyFile& file)
{
    int32_t nVersion = -1;
    if (!file.Read(nVersion))
    {
        WLIB_Log(75, "%s::Read: record ends before its version\n", GetLogName());
        return false;
    }
    if (nVersion < 1 || nVersion > CURRENT_VERSION)
    {
        WLIB_Log(75, "%s::Read: unknown version %d\n", GetLogName(), nVersion);
        return false;
    }
    m_nVersion = nVersion;

    bool ok = file.Read(m_nId) && file.Read(m_nSecondId);
    if (ok)
        ok = nVersion >= 3 ? EVENTTEXT_Read(file, m_strName, MAX_NAME_LENGTH)
                           : EVENTTEXT_ReadFixed(file, m_strName, OLD_NAME_SIZE);
    for (int n : FLAGS_BEFORE_DESCRIPTION)
        ok = ok && file.Read(m_abFlags[n - 1]);
    if (ok)
        ok = nVersion >= 3 ? EVENTTEXT_Read(file, m_strDescription, MAX_DESCRIPTION_LENGTH)
                           : EVENTTEXT_ReadFixed(file, m_strDescription, OLD_DESCRIPTION_SIZE);
    for (int n : FLAGS_AFTER_DESCRIPTION)
    {
        if (nVersion == 1 && n > 32)
        {
            m_abFlags[n - 1] = 0; // version 1 has no flags 33 and 34
            continue;
        }
        ok = ok && file.Read(m_abFlags[n - 1]);
    }
    if (!ok)
        WLIB_Log(75, "%s::Read: record ends early or holds an overlong text\n", GetLogName());
    return ok;
}
