#include "people/NationChronicle.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

void CNationChronicle::AdvanceMonth()
{
    m_declinedOffers.PushBack(-1);
    m_recentPeace.PushBack(-1);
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
    bool ok = CHistory::Write(file);
    ok = file.Write(CURRENT_VERSION) && ok;
    ok = m_populationHistory.Write(file) && ok;
    ok = m_declinedOffers.Write(file) && ok;
    ok = m_reservedList.Write(file) && ok;
    ok = m_recentPeace.Write(file) && ok;
    return ok;
}

bool CNationChronicle::Read(CMyFile& file)
{
    CNationChronicle c(*this);
    if (!c.CHistory::Read(file))
    {
        WLIB_Log(75, "CNationChronicle::Read: damaged reign record\n");
        return false;
    }
    int32_t version = 0;
    if (!file.Read(version) || version < 1 || version > CURRENT_VERSION)
    {
        WLIB_Log(75, "CNationChronicle::Read: unknown version %d or short record\n", version);
        return false;
    }
    auto readList = [&file](CIntList& list) {
        list.Clear();
        return list.Read(file);
    };
    bool ok = readList(c.m_populationHistory);
    if (ok && version >= 2)
        ok = readList(c.m_declinedOffers) && readList(c.m_reservedList);
    if (ok && version >= 3)
        ok = readList(c.m_recentPeace);
    if (!ok)
    {
        WLIB_Log(75, "CNationChronicle::Read: damaged list (version %d)\n", version);
        return false;
    }
    *this = c;
    return true;
}
