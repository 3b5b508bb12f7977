/*
 * Keeps id ranges disjoint by letting them in only through Add, so the first match in Find is the
 * only one.
 */
#include "ui/IdPlan.h"

#include "base/wlib_sys.h"

#include <cassert>

CUiIdPlan::CUiIdPlan(std::initializer_list<SEntry> entries)
{
    for (const SEntry& entry : entries)
        Add(entry.strName, entry.range);
}

bool CUiIdPlan::Add(const std::string& strName, const IdRange& range)
{
    // Ranges that merely touch are accepted: (0, 100) and (100, 50) share no id.
    for (const SEntry& entry : m_Entries)
        if (entry.range.Overlaps(range))
        {
            WLIB_Log(100, "CUiIdPlan::Add - the range %s (%d, %d) overlaps %s (%d, %d)\n", strName.c_str(),
                     range.base, range.span, entry.strName.c_str(), entry.range.base, entry.range.span);
            assert(!"overlapping id ranges");
            return false;
        }
    m_Entries.push_back({strName, range});
    return true;
}

// The result points into the vector, so a later Add can invalidate it.
const CUiIdPlan::SEntry* CUiIdPlan::Find(int32_t sceneId) const
{
    for (const SEntry& entry : m_Entries)
        if (entry.range.Contains(sceneId))
            return &entry;
    return nullptr;
}
