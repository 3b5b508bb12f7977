// CNationChronicle: a nation's own reign record (the counters the palace screens show) with short
// rolling lists the nation's month and its computer player use as memory: the total population of the
// last twelve months, the nations that recently declined its treaty offers and those it recently made
// peace with.
//
// Record: the CHistory record, int32 version 3, CIntList population history, declined offers,
// reserved list, recent peace. Version 1 holds only the population history, version 2 all but the
// recent-peace list.
#pragma once

#include "base/IntList.h"
#include "people/HistoryList.h"

#include <cstdint>

class CMyFile;

class CNationChronicle : public CHistory
{
public:
    static constexpr const char* RECORD_NAME = "CNationChronicle";
    static constexpr int32_t CURRENT_VERSION = 3;
    static constexpr int MAX_MONTHS = 12;

    CNationChronicle() = default;

    // Appends the month marker -1 to the declined-offers and recent-peace lists; then each of the two
    // lists that holds more than 12 entries loses its oldest one (one per call).
    void AdvanceMonth();
    // Appends the month's population and drops the oldest values until at most 12 remain.
    void RecordPopulation(int32_t nPopulation);

    bool Write(CMyFile& file) const;
    // Reads the reign record and versions 1 to 3 of the lists. An unknown version, a damaged nested
    // record or a short record fails; the chronicle is then unchanged.
    bool Read(CMyFile& file);

    // The reign record, then the chronicle's own version and lists (each read replaces the one held).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Record("reign record", Reign(self)...);
        v.Version(CURRENT_VERSION, 1);
        v.Record("population history", self.m_populationHistory...);
        if (v.Since(2))
        {
            v.Record("declined offers", self.m_declinedOffers...);
            v.Record("reserved list", self.m_reservedList...);
        }
        if (v.Since(3))
            v.Record("recent peace", self.m_recentPeace...);
    }

    CIntList m_populationHistory;
    CIntList m_declinedOffers;
    CIntList m_recentPeace;
    CIntList m_reservedList;

private:
    static CHistory& Reign(CNationChronicle& c) { return c; }
    static const CHistory& Reign(const CNationChronicle& c) { return c; }
};
