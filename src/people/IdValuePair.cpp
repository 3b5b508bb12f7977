#include "people/IdValuePair.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

bool CIdValuePair::Write(CMyFile& file) const
{
    bool ok = file.Write(CURRENT_VERSION);
    ok = file.Write(m_nId) && ok;
    ok = file.Write(m_nValue) && ok;
    ok = file.Write(m_nThird) && ok;
    return ok;
}

bool CIdValuePair::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version) || (version != 1 && version != 2))
    {
        WLIB_Log(75, "CIdValuePair::Read: unknown version %d or short record\n", version);
        return false;
    }
    CIdValuePair pair(*this);
    bool ok = file.Read(pair.m_nId) && file.Read(pair.m_nValue);
    if (ok && version == 2)
        ok = file.Read(pair.m_nThird);
    if (!ok)
    {
        WLIB_Log(75, "CIdValuePair::Read: record ends early\n");
        return false;
    }
    *this = pair;
    return true;
}

bool CIdValuePairList::Write(CMyFile& file, bool bIdsOnly) const
{
    bool ok = file.Write(CURRENT_VERSION);
    ok = file.Write(static_cast<int32_t>(m_pairs.size())) && ok;
    for (const CIdValuePair& pair : m_pairs)
        ok = (bIdsOnly ? file.Write(pair.m_nId) : pair.Write(file)) && ok;
    return ok;
}

bool CIdValuePairList::Read(CMyFile& file, bool bIdsOnly)
{
    int32_t version = 0;
    if (!file.Read(version) || version != CURRENT_VERSION)
    {
        WLIB_Log(75, "CIdValuePairList::Read: unknown version %d or short record\n", version);
        return false;
    }
    int32_t count = 0;
    if (!file.Read(count))
    {
        WLIB_Log(75, "CIdValuePairList::Read: record ends early\n");
        return false;
    }
    if (count <= 0)
        return true; // an empty list (a negative count has always meant none)
    // An entry is at least one int32 (ids only) or a version-1 pair (12 bytes).
    if (count > MAX_ENTRIES || !WLIB_CountFits(file, count, bIdsOnly ? 4u : 12u))
    {
        WLIB_Log(75, "CIdValuePairList::Read: bad count %d\n", count);
        return false;
    }
    std::vector<CIdValuePair> read;
    read.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        CIdValuePair pair;
        const bool ok = bIdsOnly ? file.Read(pair.m_nId) : pair.Read(file);
        if (!ok)
        {
            WLIB_Log(75, "CIdValuePairList::Read: entry %d is damaged\n", i);
            return false;
        }
        read.push_back(pair);
    }
    m_pairs.insert(m_pairs.end(), read.begin(), read.end());
    return true;
}
