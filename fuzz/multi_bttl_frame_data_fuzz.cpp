// Fuzz target: the lockstep frame record as a peer sends it (message type 8 without its type byte),
// read through its buffer form. A refused record keeps every field but its version (0); one that reads
// carries at most MAX_ORDER_ENTRIES sorted orders, writes back to bytes that read again to the same
// bytes, and goes into a frame list as the lockstep keeps it (in order, its frame found, a second record
// of the same frame refused).
#include "FuzzSupport.h"

#include "netplay/MultiBttlFrameData.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
void PrepareFrameRecord(CMultiBttlFrameData& record)
{
    record.m_nFrame = 20;
    record.m_nDrawCount = 9;
    auto* pEntry = new COrderInformation;
    pEntry->m_nStartFrame = 22;
    pEntry->m_nArmyId = 1;
    pEntry->m_nDivision = 3;
    pEntry->SetOrder(new COrder(4, CPt2i(10, 20), 1, COrientation(16, 2)));
    record.m_Orders.InsertSorted(pEntry);
    record.SetStateHash(0xABCDEF);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    auto pRecord = std::make_unique<CMultiBttlFrameData>();
    PrepareFrameRecord(*pRecord);
    const fuzz::Bytes before = fuzz::WriteRecord(*pRecord);
    if (!pRecord->LoadFromBuffer(data, static_cast<int32_t>(size)))
    {
        FUZZ_CHECK(pRecord->GetVersion() == 0);
        FUZZ_CHECK(fuzz::WriteRecord(*pRecord) == before);
        return 0;
    }
    FUZZ_CHECK(pRecord->GetVersion() == 1);
    FUZZ_CHECK(pRecord->m_Orders.GetCount() <= CMultiBttlFrameData::MAX_ORDER_ENTRIES);
    FUZZ_CHECK(pRecord->m_Orders.IsSorted());
    const fuzz::Bytes written = fuzz::WriteRecord(*pRecord);
    CMultiBttlFrameData again;
    FUZZ_CHECK(fuzz::ReadRecord(again, written));
    FUZZ_CHECK(fuzz::WriteRecord(again) == written);
    fuzz::ExpectDeclaredRoundTrip(*pRecord, written);
    FUZZ_CHECK(again.CarriesStateHash() == pRecord->CarriesStateHash());

    CMultiBttlFrameDataList list;
    for (int32_t nFrame : {-5, 0, 40})
    {
        auto pOther = std::make_unique<CMultiBttlFrameData>();
        pOther->m_nFrame = nFrame;
        if (list.Insert(pOther.get()))
            pOther.release();
    }
    const int32_t nFrame = pRecord->m_nFrame;
    const bool bFree = list.Find(nFrame) == nullptr;
    CMultiBttlFrameData* pKept = pRecord.get();
    FUZZ_CHECK(list.Insert(pKept) == bFree);
    if (bFree)
    {
        pRecord.release();
        FUZZ_CHECK(list.Find(nFrame) == pKept);
    }
    int32_t nPrevious = INT32_MIN;
    bool bFirst = true;
    for (const CMultiBttlFrameData* p : list)
    {
        FUZZ_CHECK(bFirst || p->m_nFrame > nPrevious);
        nPrevious = p->m_nFrame;
        bFirst = false;
    }
    return 0;
}
