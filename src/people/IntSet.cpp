#include "people/IntSet.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

bool CIntSet::Write(CMyFile& file) const
{
    bool ok = file.Write(CURRENT_VERSION);
    ok = file.Write(static_cast<int32_t>(m_set.size())) && ok;
    for (int32_t v : m_set)
        ok = file.Write(v) && ok;
    return ok;
}

bool CIntSet::Read(CMyFile& file)
{
    m_set.clear();
    int32_t version = 0;
    if (!file.Read(version) || (version != 1 && version != 2))
    {
        WLIB_Log(75, "CIntSet::Read: unknown version %d or short record\n", version);
        return false;
    }
    int32_t count = 0;
    if (!file.Read(count) || count > MAX_VALUES || !WLIB_CountFits(file, count, 4))
    {
        WLIB_Log(75, "CIntSet::Read: bad count %d\n", count);
        return false;
    }
    Set read;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t v = 0;
        if (!file.Read(v))
        {
            WLIB_Log(75, "CIntSet::Read: record ends early\n");
            return false;
        }
        read.insert(v);
    }
    m_set.swap(read);
    return true;
}
