// Fuzz target: the lobby's entry list as a peer sends it (messages 0 and 1 without the type byte), read
// through its buffer form. A refused list appends nothing (the entry held before stays, the version is
// 0); one that reads holds at most four entries with every field in range, writes back to the bytes it
// read, and is kept in slot order as the lobby keeps it.
#include "FuzzSupport.h"

#include "shell/MultiPlayerInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    CMultiPlayerInfoList list;
    auto* pKept = new CMultiPlayerInfo;
    pKept->m_nSlot = 1;
    list.InsertSorted(pKept);
    if (!list.LoadFromBuffer(data, static_cast<int32_t>(size)))
    {
        FUZZ_CHECK(list.GetCount() == 1 && *list.begin() == pKept && list.GetVersion() == 0);
        return 0;
    }
    FUZZ_CHECK(list.GetCount() >= 1 && list.GetCount() <= 1 + CMultiPlayerInfoList::MAX_ENTRIES);
    CMultiPlayerInfoList read;
    FUZZ_CHECK(read.LoadFromBuffer(data, static_cast<int32_t>(size)));
    fuzz::Bytes written = fuzz::WriteRecord(read);
    FUZZ_CHECK(written.size() <= size && std::equal(written.begin(), written.end(), data));
    fuzz::ExpectDeclaredRoundTrip(read, written);
    CMultiPlayerInfoList sorted;
    for (CMultiPlayerInfo* p : read)
    {
        FUZZ_CHECK(p->m_nSlot >= -1 && p->m_nSlot <= 1 && p->m_nColor >= -1 && p->m_nColor <= 17);
        FUZZ_CHECK(p->m_nSide >= 0 && p->m_nSide <= 1 && p->m_nCivilization >= 1 && p->m_nCivilization <= 8);
        FUZZ_CHECK(p->m_nArmyIndex >= -1 && p->m_nArmyIndex <= 3 && p->m_bReady <= 1);
        sorted.InsertSorted(p);
    }
    int32_t nPrevious = -1;
    for (const CMultiPlayerInfo* p : sorted)
    {
        FUZZ_CHECK(p->m_nSlot >= nPrevious);
        nPrevious = p->m_nSlot;
    }
    sorted.Clear(false); // the entries are `read`'s
    return 0;
}
