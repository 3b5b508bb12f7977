/*
 * Hands saving and loading of the pair and its list to the shared record templates, turning the
 * ids-only flag into the visitor's mode.
 */
#include "people/IdValuePair.h"

bool CIdValuePair::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CIdValuePair::Read(CMyFile& file)
{
    return RECORD_Read(*this, file);
}

bool CIdValuePairList::Write(CMyFile& file, bool bIdsOnly) const
{
    return RECORD_Write(*this, file, 0, bIdsOnly ? CIdValuePair::IDS_ONLY : 0);
}

bool CIdValuePairList::Read(CMyFile& file, bool bIdsOnly)
{
    return RECORD_Read(*this, file, bIdsOnly ? CIdValuePair::IDS_ONLY : 0);
}
