/*
 * Saves and loads the set as a record, emptying it when loading fails.
 */
#include "people/IntSet.h"

bool CIntSet::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CIntSet::Read(CMyFile& file)
{
    if (RECORD_Read(*this, file))
        return true;
    m_set.clear();
    return false;
}
