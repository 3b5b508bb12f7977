#include "people/DatedEntryList.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <algorithm>

bool CDatedEntry::operator==(const CDatedEntry& o) const
{
    return m_nValue == o.m_nValue && m_start == o.m_start && m_end == o.m_end &&
           std::equal(std::begin(m_anCounts), std::end(m_anCounts), std::begin(o.m_anCounts));
}

bool CDatedEntry::Write(CMyFile& file)
{
    m_nVersion = CURRENT_VERSION;
    bool ok = file.Write(CURRENT_VERSION);
    ok = file.Write(m_nValue) && ok;
    ok = m_start.Write(file) && ok;
    ok = m_end.Write(file) && ok;
    for (int32_t v : m_anCounts)
        ok = file.Write(v) && ok;
    return ok;
}

bool CDatedEntry::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version) || version != CURRENT_VERSION)
    {
        WLIB_Log(75, "CDatedEntry::Read: unknown version %d or short record\n", version);
        return false;
    }
    CDatedEntry e(*this);
    e.m_nVersion = version;
    bool ok = file.Read(e.m_nValue) && e.m_start.Read(file) && e.m_end.Read(file);
    for (int i = 0; ok && i < COUNTS; ++i)
        ok = file.Read(e.m_anCounts[i]);
    if (!ok)
    {
        WLIB_Log(75, "CDatedEntry::Read: damaged or short record\n");
        return false;
    }
    *this = e;
    return true;
}

CDatedEntryList::CDatedEntryList(const CDatedEntryList& other)
{
    *this = other;
}

CDatedEntryList& CDatedEntryList::operator=(const CDatedEntryList& other)
{
    if (this == &other)
        return *this;
    std::vector<std::unique_ptr<CDatedEntry>> copy;
    for (const auto& e : other.m_entries)
        copy.push_back(std::make_unique<CDatedEntry>(*e));
    m_entries.swap(copy);
    return *this;
}

bool CDatedEntryList::Write(CMyFile& file)
{
    bool ok = file.Write(CURRENT_VERSION);
    ok = file.Write(static_cast<int32_t>(m_entries.size())) && ok;
    for (auto& e : m_entries)
        ok = e->Write(file) && ok;
    return ok;
}

bool CDatedEntryList::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version) || version != CURRENT_VERSION)
    {
        WLIB_Log(75, "CDatedEntryList::Read: unknown version %d or short record\n", version);
        return false;
    }
    int32_t count = 0;
    if (!file.Read(count) || count > MAX_ENTRIES || !WLIB_CountFits(file, count, CDatedEntry::RECORD_SIZE))
    {
        WLIB_Log(75, "CDatedEntryList::Read: bad count %d\n", count);
        return false;
    }
    std::vector<std::unique_ptr<CDatedEntry>> read;
    for (int32_t i = 0; i < count; ++i)
    {
        auto e = std::make_unique<CDatedEntry>();
        if (!e->Read(file))
        {
            WLIB_Log(75, "CDatedEntryList::Read: entry %d is damaged\n", i);
            return false;
        }
        read.push_back(std::move(e));
    }
    for (auto& e : read)
        m_entries.push_back(std::move(e));
    return true;
}
