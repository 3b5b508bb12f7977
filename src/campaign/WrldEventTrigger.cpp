/*
 * Saves, loads and compares one event trigger. Write and ReadRecord must go through the fields in
 * the same order, because nothing in the stream marks where a field begins. Version 1 and 2
 * records differ in their text storage alone. Comparison treats the floating-point fields by their
 * bit patterns and the others by value.
 */
#include "campaign/WrldEventTrigger.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "campaign/EventRecordText.h"

#include <cstring>

namespace
{
// Doubles compare by their bits, so a NaN read from a file equals itself after a round trip.
bool SameBits(double a, double b)
{
    // This also makes 0.0 and -0.0 differ, although == calls them equal.
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}
} // namespace

bool CWrldEventTrigger::operator==(const CWrldEventTrigger& other) const
{
    // The use count takes part, so a trigger that has been used differs from an unused twin;
    // m_nVersion does not.
    return m_nId == other.m_nId && m_nEventId == other.m_nEventId && m_strName == other.m_strName &&
           SameBits(m_dChance, other.m_dChance) && m_anParameterIds == other.m_anParameterIds &&
           m_strText == other.m_strText && m_nUseLimit == other.m_nUseLimit &&
           SameBits(m_dValue2, other.m_dValue2) && SameBits(m_dValue3, other.m_dValue3) &&
           m_nIntB == other.m_nIntB && m_nIntC == other.m_nIntC && m_nUseCount == other.m_nUseCount &&
           m_nIntE == other.m_nIntE && m_nIntF == other.m_nIntF;
}

bool CWrldEventTrigger::Write(CMyFile& file) const
{
    bool ok = file.Write(CURRENT_VERSION);
    ok = file.Write(m_nId) && ok;
    ok = file.Write(m_nEventId) && ok;
    ok = EVENTTEXT_Write(file, m_strName) && ok;
    ok = file.Write(m_dChance) && ok;
    // The ten ids go out without a count, so changing PARAMETER_COUNT changes the record layout
    // and needs a new version.
    for (int32_t id : m_anParameterIds)
        ok = file.Write(id) && ok;
    ok = EVENTTEXT_Write(file, m_strText) && ok;
    ok = file.Write(m_nUseLimit) && ok;
    ok = file.Write(m_dValue2) && ok;
    ok = file.Write(m_dValue3) && ok;
    ok = file.Write(m_nIntB) && ok;
    ok = file.Write(m_nIntC) && ok;
    // Saved so that MayBeUsed answers the same after loading: with a limit of 3 and a count of 3
    // the trigger stays used up.
    ok = file.Write(m_nUseCount) && ok;
    ok = file.Write(m_nIntE) && ok;
    ok = file.Write(m_nIntF) && ok;
    return ok;
}

bool CWrldEventTrigger::Read(CMyFile& file)
{
    return ReadRecord(file) == 1;
}

int CWrldEventTrigger::ReadRecord(CMyFile& file)
{
    int32_t nVersion = -1;
    if (!file.Read(nVersion))
    {
        WLIB_Log(75, "CWrldEventTrigger::Read: record ends before its version\n");
        return -1;
    }
    if (nVersion != 1 && nVersion != 2)
    {
        WLIB_Log(75, "CWrldEventTrigger::Read: unknown version %d\n", nVersion);
        return 0;
    }
    // Remembers the version that was read; Write ignores it and puts out CURRENT_VERSION.
    m_nVersion = nVersion;
    auto text = [&](CMyString& str) {
        return nVersion == 1 ? EVENTTEXT_ReadFixed(file, str, OLD_TEXT_SIZE)
                             : EVENTTEXT_Read(file, str, MAX_TEXT_LENGTH);
    };

    // The chain stops at the first failure, leaving later fields at their former values. The
    // chance is taken as stored, with no check against 0.0 to 1.0.
    bool ok = file.Read(m_nId) && file.Read(m_nEventId) && text(m_strName) && file.Read(m_dChance);
    for (int32_t& id : m_anParameterIds)
        ok = ok && file.Read(id);
    ok = ok && text(m_strText) && file.Read(m_nUseLimit) && file.Read(m_dValue2) && file.Read(m_dValue3) &&
         file.Read(m_nIntB) && file.Read(m_nIntC) && file.Read(m_nUseCount) && file.Read(m_nIntE) &&
         file.Read(m_nIntF);
    if (!ok)
    {
        WLIB_Log(75, "CWrldEventTrigger::Read: record ends early or holds an overlong text\n");
        return -1;
    }
    return 1;
}
