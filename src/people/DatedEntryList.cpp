/*
 * Compares, copies and stores dated entries; the record layout comes from each class's
 * VisitRecord, so reading and writing follow one declaration.
 */
#include "people/DatedEntryList.h"

#include <algorithm>

bool CDatedEntry::operator==(const CDatedEntry& o) const
{
    // The version is left out, so entries that differ only in it are equal.
    return m_nValue == o.m_nValue && m_start == o.m_start && m_end == o.m_end &&
           std::equal(std::begin(m_anCounts), std::end(m_anCounts), std::begin(o.m_anCounts));
}

bool CDatedEntry::Write(CMyFile& file)
{
    return RECORD_Write(*this, file);
}

bool CDatedEntry::Read(CMyFile& file)
{
    return RECORD_Read(*this, file);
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
    // The copies are finished before the swap, so a failed allocation leaves the old entries in
    // place.
    for (const auto& e : other.m_entries)
        copy.push_back(std::make_unique<CDatedEntry>(*e));
    m_entries.swap(copy);
    return *this;
}

bool CDatedEntryList::Write(CMyFile& file)
{
    return RECORD_Write(*this, file);
}

bool CDatedEntryList::Read(CMyFile& file)
{
    return RECORD_Read(*this, file);
}
