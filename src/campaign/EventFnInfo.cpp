/*
 * Compares catalogue records and reads and writes them through the one field order of VisitRecord.
 */
#include "campaign/EventFnInfo.h"

bool CEventFnInfo::operator==(const CEventFnInfo& other) const
{
    // The version last read is left out, so records loaded from different versions can still be
    // equal.
    return m_nId == other.m_nId && m_nSecondId == other.m_nSecondId && m_strName == other.m_strName &&
           m_abFlags == other.m_abFlags && m_strDescription == other.m_strDescription;
}

bool CEventFnInfo::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CEventFnInfo::Read(CMyFile& file)
{
    if (!RECORD_Read(*this, file))
        return false;
    // VisitRecord skips these two flags for version 1, so a reused object would otherwise keep its
    // earlier values.
    if (m_nVersion == 1)
    {
        m_abFlags[32] = 0; // version 1 has no flags 33 and 34
        m_abFlags[33] = 0;
    }
    return true;
}
