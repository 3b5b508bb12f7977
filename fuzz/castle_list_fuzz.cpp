// Fuzz target: the campaign's city list record and the derived-city list record. The first input byte
// picks the reader (even: city list, odd: derived-city list); the rest is the record. A failed read
// appends nothing. On success the list is used (look-ups, sums over populations, the happiness pass)
// and written back; the written record must read and write the same bytes.
#include "base/MyFile.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/DerivedCastle.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
void Check(bool ok, const char* what)
{
    if (!ok)
    {
        std::fprintf(stderr, "castle_list_fuzz: %s\n", what);
        std::abort();
    }
}

template <class L> std::vector<uint8_t> WriteList(const L& list)
{
    CMyFile out;
    Check(out.OpenMemoryWrite(), "open for writing");
    Check(list.Write(out), "write");
    return out.TakeBytes();
}

void FuzzCityList(CMyFile& file)
{
    CCastleList list;
    if (!list.Read(file))
    {
        Check(list.GetCount() == 0, "a failed read appended cities");
        return;
    }
    for (const CCastle* c : list)
    {
        Check(list.FindById(c->GetId()) != nullptr, "find by id");
        Check(list.GetNext(c) != nullptr && list.GetPrevious(c) != nullptr, "next and previous");
        (void)list.GetAverageHappiness(c->GetOwnerNationId());
        (void)list.GetNationHappiness(c->GetOwnerNationId());
        (void)list.GetAverageUnrest(c->GetOwnerNationId());
        (void)list.GetCultureIndex(c->GetOwnerNationId());
    }
    (void)list.GetTotalPopulation();
    (void)list.FindMostPopulous(CCastleList::ALL_NATIONS);

    const std::vector<uint8_t> first = WriteList(list);
    CMyFile back;
    Check(back.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size())), "open the written bytes");
    CCastleList copy;
    Check(copy.Read(back), "reading the written list");
    Check(WriteList(copy) == first, "write -> read -> write changed the bytes");
    list.ReduceHappiness(30);
    copy.Clear(true);
    list.Clear(true);
}

void FuzzDerivedList(CMyFile& file)
{
    CDerivedCastleList list;
    if (!list.Read(file))
    {
        Check(list.GetCount() == 0, "a failed read appended derived cities");
        return;
    }
    const std::vector<uint8_t> first = WriteList(list);
    CMyFile back;
    Check(back.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size())), "open the written bytes");
    CDerivedCastleList copy;
    Check(copy.Read(back), "reading the written list");
    Check(WriteList(copy) == first, "write -> read -> write changed the bytes");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    CMyFile file;
    if (!file.OpenMemoryRead(data + 1, static_cast<uint32_t>(size - 1)))
        return 0;
    if (data[0] % 2 == 0)
        FuzzCityList(file);
    else
        FuzzDerivedList(file);
    return 0;
}
