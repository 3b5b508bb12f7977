/*
 * Ages the nation's short-term memory lists and saves or loads them with the reign record.
 */
#include "people/NationChronicle.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

void CNationChronicle::AdvanceMonth()
{
    m_declinedOffers.PushBack(-1);
    m_recentPeace.PushBack(-1);
    // The limit counts entries, month markers and nation ids alike: 12 entries grow to 13 with the
    // marker, then drop back to 12.
    if (m_declinedOffers.GetCount() > MAX_MONTHS)
        m_declinedOffers.PopFront();
    if (m_recentPeace.GetCount() > MAX_MONTHS)
        m_recentPeace.PopFront();
}

void CNationChronicle::RecordPopulation(int32_t nPopulation)
{
    m_populationHistory.PushBack(nPopulation);
    while (m_populationHistory.GetCount() > MAX_MONTHS)
        m_populationHistory.PopFront();
}

bool CNationChronicle::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CNationChronicle::Read(CMyFile& file)
{
    return RECORD_Read(*this, file);
}
