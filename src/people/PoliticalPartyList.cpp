#include "people/PoliticalPartyList.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

bool CPoliticalPartyList::Read(CMyFile& file)
{
    m_parties.clear();
    int32_t version = 0;
    if (!file.Read(version) || version != CURRENT_VERSION)
    {
        WLIB_Log(75, "CPoliticalPartyList::Read: unknown version %d or short record\n", version);
        return false;
    }
    int32_t count = 0;
    if (!file.Read(count))
    {
        WLIB_Log(75, "CPoliticalPartyList::Read: record ends early\n");
        return false;
    }
    if (count <= 0)
        return true;
    // The smallest party: version, two ids and a version-1 platform (4 + 8 + 28 bytes).
    if (count > MAX_PARTIES || !WLIB_CountFits(file, count, 40))
    {
        WLIB_Log(75, "CPoliticalPartyList::Read: bad count %d\n", count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        auto party = std::make_unique<CPoliticalParty>(-1);
        if (!party->Read(file))
        {
            WLIB_Log(75, "CPoliticalPartyList::Read: party %d is damaged\n", i);
            m_parties.clear();
            return false;
        }
        m_parties.push_back(std::move(party));
    }
    return true;
}
