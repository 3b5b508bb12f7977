// Fuzz target: the battle's order readers. The first input byte chooses the reader: 0 one order, 1 one
// pending entry, 2 the pending order list. A failed read must leave the object as it was (an order or
// an entry only loses its version); what reads writes back to bytes that read again to the same bytes.
// A list that reads is also used as the battle uses its pending orders: kept sorted, searched, and its
// due orders dispatched frame by frame.
#include "FuzzSupport.h"

#include "battle/Order.h"

#include <cstddef>
#include <cstdint>

namespace
{
void PrepareOrder(COrder& order)
{
    order.Set(12, CPt2i(300, -40), 5, COrientation(16, 3));
    order.SetArmyOrder(true);
}

COrderInformation* MakeEntry(int32_t nFrame, int32_t nArmy, int32_t nDivision)
{
    auto* pEntry = new COrderInformation;
    pEntry->m_nStartFrame = nFrame;
    pEntry->m_nArmyId = nArmy;
    pEntry->m_nDivision = nDivision;
    auto* pOrder = new COrder;
    PrepareOrder(*pOrder);
    pEntry->SetOrder(pOrder);
    return pEntry;
}

// Counts what it is handed and checks that it is a routable order.
class CCheckingRouter final : public COrderRouter
{
public:
    void ExecuteArmyOrder(int32_t nArmyId, const COrder& order) override
    {
        FUZZ_CHECK(nArmyId >= 0 && nArmyId < COrderInformationList::ARMY_COUNT && order.IsArmyOrder());
        ++m_nRouted;
    }
    int32_t GetDivisionFormationId(int32_t, int32_t) const override { return 2; }
    void IssueOrder(int32_t nArmyId, int32_t nDivision, const COrder& order) override
    {
        FUZZ_CHECK(nArmyId >= 0 && nArmyId < COrderInformationList::ARMY_COUNT);
        FUZZ_CHECK(nDivision >= 0 && nDivision < COrderInformationList::DIVISION_COUNT);
        FUZZ_CHECK(!order.IsArmyOrder() && order.GetFormationId() != ORDER_FORMATION_NONE);
        ++m_nRouted;
    }
    int m_nRouted = 0;
};

template <class R> void CheckRoundTrip(R& rec)
{
    const fuzz::Bytes written = fuzz::WriteRecord(rec);
    R again;
    FUZZ_CHECK(fuzz::ReadRecord(again, written));
    FUZZ_CHECK(fuzz::WriteRecord(again) == written);
    fuzz::ExpectDeclaredRoundTrip(rec, written);
}

void OneOrder(CMyFile& file)
{
    COrder order;
    PrepareOrder(order);
    const fuzz::Bytes before = fuzz::WriteRecord(order);
    if (!order.Read(file))
    {
        FUZZ_CHECK(order.GetVersion() == 0);
        FUZZ_CHECK(fuzz::WriteRecord(order) == before);
        return;
    }
    FUZZ_CHECK(order.GetVersion() == 1);
    COrder copy(&order);
    FUZZ_CHECK(!copy.IsArmyOrder() && copy.GetTargetPt() == order.GetTargetPt());
    CheckRoundTrip(order);
}

void OneEntry(CMyFile& file)
{
    COrderInformation entry;
    entry.Copy(*std::unique_ptr<COrderInformation>(MakeEntry(4, 1, 2)));
    const fuzz::Bytes before = fuzz::WriteRecord(entry);
    if (!entry.Read(file))
    {
        FUZZ_CHECK(entry.m_nVersion == 0);
        FUZZ_CHECK(fuzz::WriteRecord(entry) == before);
        return;
    }
    FUZZ_CHECK(entry.GetOrder() != nullptr && entry.m_nVersion == 1);
    CheckRoundTrip(entry);
}

void PendingList(CMyFile& file)
{
    COrderInformationList list;
    list.InsertSorted(MakeEntry(3, 0, 1));
    list.InsertSorted(MakeEntry(1, 2, 0));
    const fuzz::Bytes before = fuzz::WriteRecord(list);
    if (!list.Read(file))
    {
        FUZZ_CHECK(fuzz::WriteRecord(list) == before);
        return;
    }
    FUZZ_CHECK(list.IsSorted());
    CheckRoundTrip(list);

    // As the battle does with its pending orders: every due entry leaves the list, the rest stays sorted.
    CCheckingRouter router;
    const int nCount = list.GetCount();
    int nTaken = 0;
    for (int32_t nFrame : {-1, 0, 3, 100, 1 << 30})
    {
        nTaken += list.DispatchDue(nFrame, router);
        FUZZ_CHECK(list.IsSorted());
        FUZZ_CHECK(list.IsEmpty() || list.GetFirst()->m_nStartFrame > nFrame);
    }
    FUZZ_CHECK(nTaken + list.GetCount() == nCount && router.m_nRouted <= nTaken);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    CMyFile file;
    fuzz::OpenInput(file, data + 1, size - 1);
    switch (data[0] % 3)
    {
    case 0:
        OneOrder(file);
        break;
    case 1:
        OneEntry(file);
        break;
    default:
        PendingList(file);
        break;
    }
    return 0;
}
