/*
 * Reads the party list and empties it on failure, so no partly read list remains.
 */
#include "people/PoliticalPartyList.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

bool CPoliticalPartyList::Read(CMyFile& file)
{
    if (RECORD_Read(*this, file))
        return true;
    m_parties.clear();
    return false;
}
