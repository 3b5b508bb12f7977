// Fuzz target: the small records persons and nations are built from. The first byte picks the
// reader, the rest is the record:
//   0 person memory        1 reward            2 id/value list (ids only)   3 id/value list (full)
//   4 unit profile table   5 reign record      6 reign list (ids only)      7 reign list (whole)
//   8 integer set          9 dated entry list  10 nation chronicle          11 political party list
// A failed read must leave no leak and (where the reader promises it) the record unchanged; a
// successful read is used as the game uses it (queries, then a save) and the saved bytes must read
// back and save again to the same bytes.
#include "base/MyFile.h"
#include "people/DatedEntryList.h"
#include "people/HistoryList.h"
#include "people/IdValuePair.h"
#include "people/IntSet.h"
#include "people/NationChronicle.h"
#include "people/PersonMemory.h"
#include "people/PoliticalPartyList.h"
#include "people/Reward.h"
#include "people/Table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

template <class WriteFn> std::vector<uint8_t> Save(WriteFn&& write)
{
    CMyFile out;
    if (!out.OpenMemoryWrite() || !write(out))
        std::abort();
    return out.TakeBytes();
}

// Save -> read into a fresh record -> save gives the same bytes.
template <class R, class WriteFn, class ReadFn> void ExpectStableSave(R& record, WriteFn&& write, ReadFn&& read)
{
    const std::vector<uint8_t> first = Save([&](CMyFile& f) { return write(record, f); });
    CMyFile in;
    if (!in.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size())))
        std::abort();
    R copy;
    if (!read(copy, in))
        std::abort();
    if (Save([&](CMyFile& f) { return write(copy, f); }) != first)
        std::abort();
}

template <class R> void Plain(CMyFile& file, void (*use)(R&))
{
    R record;
    if (!record.Read(file))
        return;
    if (use)
        use(record);
    ExpectStableSave(record, [](R& r, CMyFile& f) { return r.Write(f); }, [](R& r, CMyFile& f) { return r.Read(f); });
}

int Rank(int32_t job)
{
    return job == 16 ? 1000 : job == 64 ? 900 : job == 32 ? 500 : job == 1 ? 300 : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const uint8_t selector = data[0];
    CMyFile file;
    if (!file.OpenMemoryRead(data + 1, static_cast<uint32_t>(size - 1)))
        return 0;

    switch (selector)
    {
    case 0:
    {
        // A failed read keeps the memory as it was.
        CPersonMemory m;
        m.AddGrudge(77);
        if (!m.Read(file))
        {
            if (m.m_grudges.GetCount() != 1 || m.m_grudges.GetFirst() != 77 || !m.GetJobHistory().IsEmpty())
                std::abort();
            return 0;
        }
        SPersonMemoryMonth month;
        month.bHasNation = true;
        month.nPopularity = 300;
        month.nAchievement = -1;
        m.RecordMonth(month);
        (void)m.GetAveragePopularityRatio(12);
        (void)m.GetAveragePay(12);
        (void)m.GetBestRecentJob(3, 1, Rank);
        (void)m.GetMonthsSinceBetterJob(1, Rank);
        (void)m.GetUnvoicedComplaints(6);
        ExpectStableSave(m, [](CPersonMemory& r, CMyFile& f) { return r.Write(f); },
                         [](CPersonMemory& r, CMyFile& f) { return r.Read(f); });
        break;
    }
    case 1:
        Plain<CReward>(file, [](CReward& r) {
            (void)r.GetMeritPoints();
            (void)r.GetMeritScore();
            CReward sum;
            sum.Add(r);
            sum.Add(r);
        });
        break;
    case 2:
    case 3:
    {
        const bool bIdsOnly = selector == 2;
        CIdValuePairList list;
        if (!list.Read(file, bIdsOnly))
        {
            if (list.GetCount() != 0)
                std::abort();
            return 0;
        }
        ExpectStableSave(list, [&](CIdValuePairList& r, CMyFile& f) { return r.Write(f, bIdsOnly); },
                         [&](CIdValuePairList& r, CMyFile& f) { return r.Read(f, bIdsOnly); });
        break;
    }
    case 4:
        Plain<CTable>(file, [](CTable& t) {
            for (int type = -1; type <= 9; ++type)
                if (t.GetStrength(type, false) < 1)
                    std::abort();
        });
        break;
    case 5:
        Plain<CHistory>(file, nullptr);
        break;
    case 6:
    case 7:
    {
        const bool bIdsOnly = selector == 6;
        CHistoryList list;
        if (!list.Read(file, bIdsOnly))
        {
            if (list.GetCount() != 0)
                std::abort();
            return 0;
        }
        (void)list.FindLatestByNation(1);
        (void)list.GetMaxId();
        // A list of whole records owns its records through its owner: each list is cleared with
        // deletion here.
        const std::vector<uint8_t> first = Save([&](CMyFile& f) { return list.Write(f, bIdsOnly); });
        CMyFile in;
        if (!in.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size())))
            std::abort();
        CHistoryList copy;
        const bool ok = copy.Read(in, bIdsOnly);
        const bool same = ok && Save([&](CMyFile& f) { return copy.Write(f, bIdsOnly); }) == first;
        copy.Clear(!bIdsOnly);
        list.Clear(!bIdsOnly);
        if (!same)
            std::abort();
        break;
    }
    case 8:
    {
        CIntSet set{5};
        if (!set.Read(file))
        {
            if (!set.IsEmpty())
                std::abort(); // a failed read leaves the set empty
            return 0;
        }
        Plain<CIntSet>(file, nullptr); // what follows, as a second set
        ExpectStableSave(set, [](CIntSet& r, CMyFile& f) { return r.Write(f); },
                         [](CIntSet& r, CMyFile& f) { return r.Read(f); });
        break;
    }
    case 9:
        Plain<CDatedEntryList>(file, nullptr);
        break;
    case 10:
        Plain<CNationChronicle>(file, [](CNationChronicle& c) {
            c.AdvanceMonth();
            c.RecordPopulation(1);
        });
        break;
    case 11:
    {
        CPoliticalPartyList list;
        if (!list.Read(file) && list.GetCount() != 0)
            std::abort(); // a failed read leaves the list empty
        for (int i = 0; i < list.GetCount(); ++i)
            (void)list.GetAt(i).m_memberIds.GetCount();
        break;
    }
    default:
        break;
    }
    return 0;
}
