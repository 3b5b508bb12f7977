#include "battle/Order.h"

#include "base/FileProblems.h"
#include "base/Hash.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"
#include "battle/SimState.h"

#include <algorithm>
#include <vector>

namespace
{
bool IsTargetInRange(const CPt2i& pt)
{
    return pt.x >= -ORDER_MAX_COORDINATE && pt.x <= ORDER_MAX_COORDINATE && pt.y >= -ORDER_MAX_COORDINATE &&
           pt.y <= ORDER_MAX_COORDINATE;
}
} // namespace

// ---- COrder ----------------------------------------------------------------------------------------

COrder::COrder(int32_t nType, const CPt2i& ptTarget, int32_t nFormationId, const COrientation& facing)
{
    Set(nType, ptTarget, nFormationId, facing);
}

COrder::COrder(const COrder* pSource)
{
    SetFromOrder(pSource);
}

bool COrder::Set(int32_t nType, const CPt2i& ptTarget, int32_t nFormationId, const COrientation& facing)
{
    m_nFormationId = nFormationId;
    m_nType = nType;
    SetTarget(ptTarget);
    m_Facing = facing;
    return true;
}

void COrder::SetTarget(const CPt2i& ptTarget)
{
    WLIB_ASSERT(IsTargetInRange(ptTarget));
    m_ptTarget = ptTarget;
}

bool COrder::SetFromOrder(const COrder* pSource)
{
    if (!pSource)
        return false;
    return Set(pSource->m_nType, pSource->m_ptTarget, pSource->m_nFormationId, pSource->m_Facing);
}

void COrder::CopyFrom(const COrder& source)
{
    m_ptTarget = source.m_ptTarget;
    m_Facing = source.m_Facing;
    m_nType = source.m_nType;
    m_bArmyOrder = source.m_bArmyOrder;
    m_nFormationId = source.m_nFormationId;
}

bool COrder::Write(CMyFile& file)
{
    m_nVersion = RECORD_VERSION;
    bool ok = file.Write(m_nVersion);
    ok = ok && m_Facing.Write(file);
    ok = ok && file.Write(m_nType);
    ok = ok && file.Write(static_cast<uint8_t>(m_bArmyOrder ? 1 : 0));
    ok = ok && file.Write(m_nFormationId);
    ok = ok && m_ptTarget.Write(file);
    return ok;
}

bool COrder::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != RECORD_VERSION)
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("COrder::Read: unknown version %d\n", nVersion);
        return false;
    }
    COrientation facing;
    int32_t nType = 0;
    uint8_t nFlag = 0;
    int32_t nFormationId = 0;
    CPt2i ptTarget;
    if (!facing.Read(file) || !file.Read(nType) || !file.Read(nFlag) || !file.Read(nFormationId) ||
        !ptTarget.Read(file))
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("COrder::Read: the record ends early or its facing is damaged\n");
        return false;
    }
    if (nFlag > 1)
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("COrder::Read: army-order flag %d is neither 0 nor 1\n",
                             static_cast<int>(nFlag));
        return false;
    }
    if (!IsTargetInRange(ptTarget))
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("COrder::Read: target (%d, %d) outside the field's coordinate range\n",
                             ptTarget.x, ptTarget.y);
        return false;
    }
    m_Facing = facing;
    m_nType = nType;
    m_bArmyOrder = nFlag != 0;
    m_nFormationId = nFormationId;
    m_ptTarget = ptTarget;
    m_nVersion = RECORD_VERSION;
    return true;
}

// ---- COrderInformation -----------------------------------------------------------------------------

void COrderInformation::Copy(const COrderInformation& source)
{
    m_nArmyId = source.m_nArmyId;
    m_nDivision = source.m_nDivision;
    m_nStartFrame = source.m_nStartFrame;
    m_nQueuedFrame = source.m_nQueuedFrame;
    if (!source.m_pOrder)
        return;
    if (!m_pOrder)
        m_pOrder = std::make_unique<COrder>();
    m_pOrder->CopyFrom(*source.m_pOrder);
}

bool COrderInformation::Write(CMyFile& file)
{
    m_nVersion = RECORD_VERSION;
    bool ok = file.Write(m_nVersion);
    ok = ok && file.Write(m_nArmyId);
    ok = ok && file.Write(m_nDivision);
    ok = ok && file.Write(m_nStartFrame);
    if (m_pOrder)
        ok = ok && m_pOrder->Write(file);
    return ok;
}

bool COrderInformation::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != RECORD_VERSION)
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("COrderInformation::Read: unknown version %d\n", nVersion);
        return false;
    }
    int32_t nArmyId = 0;
    int32_t nDivision = 0;
    int32_t nStartFrame = 0;
    if (!file.Read(nArmyId) || !file.Read(nDivision) || !file.Read(nStartFrame))
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("COrderInformation::Read: the record ends early\n");
        return false;
    }
    auto pOrder = std::make_unique<COrder>();
    if (!pOrder->Read(file))
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("COrderInformation::Read: its order does not read\n");
        return false;
    }
    m_nArmyId = nArmyId;
    m_nDivision = nDivision;
    m_nStartFrame = nStartFrame;
    m_pOrder = std::move(pOrder);
    m_nVersion = RECORD_VERSION;
    return true;
}

bool COrderInformation::ComesBefore(const COrderInformation& other) const
{
    if (m_nStartFrame != other.m_nStartFrame)
        return m_nStartFrame < other.m_nStartFrame;
    if (m_nArmyId != other.m_nArmyId)
        return m_nArmyId < other.m_nArmyId;
    return m_nDivision < other.m_nDivision;
}

// ---- COrderInformationList -------------------------------------------------------------------------

COrderInformationList::~COrderInformationList()
{
    Clear(true);
}

void COrderInformationList::Clear(bool bDeleteEntries)
{
    if (bDeleteEntries)
        for (COrderInformation* pEntry : m_list)
            delete pEntry; // the entry destroys its order
    m_list.clear();
}

void COrderInformationList::InsertSorted(COrderInformation* pEntry)
{
    if (!pEntry)
        return;
    auto it = m_list.begin();
    while (it != m_list.end() && !pEntry->ComesBefore(**it))
        ++it;
    m_list.insert(it, pEntry);
}

bool COrderInformationList::Contains(const COrderInformation* pEntry) const
{
    return std::find(m_list.begin(), m_list.end(), pEntry) != m_list.end();
}

COrderInformation* COrderInformationList::PopFront()
{
    if (m_list.empty())
        return nullptr;
    COrderInformation* pEntry = m_list.front();
    m_list.pop_front();
    return pEntry;
}

bool COrderInformationList::IsSorted() const
{
    return std::is_sorted(m_list.begin(), m_list.end(),
                          [](const COrderInformation* a, const COrderInformation* b)
                          { return a->ComesBefore(*b); });
}

int COrderInformationList::DispatchDue(int32_t nFrame, COrderRouter& router)
{
    int nTaken = 0;
    while (!m_list.empty() && m_list.front()->m_nStartFrame <= nFrame)
    {
        std::unique_ptr<COrderInformation> pEntry(PopFront());
        ++nTaken;
        router.NoteTakenOff(*pEntry);
        COrder* pOrder = pEntry->GetOrder();
        const int32_t nArmy = pEntry->m_nArmyId;
        const int32_t nDivision = pEntry->m_nDivision;
        if (!pOrder)
        {
            WLIB_Log(100, "COrderInformationList::DispatchDue: an entry of frame %d has no order; dropped\n",
                     pEntry->m_nStartFrame);
            continue;
        }
        if (nArmy < 0 || nArmy >= ARMY_COUNT)
        {
            WLIB_Log(100,
                     "COrderInformationList::DispatchDue: order for army %d dropped (armies are 0..%d)\n",
                     nArmy, ARMY_COUNT - 1);
            continue;
        }
        if (pOrder->IsArmyOrder())
        {
            router.ExecuteArmyOrder(nArmy, *pOrder);
            continue;
        }
        if (nDivision < 0 || nDivision >= DIVISION_COUNT)
        {
            WLIB_Log(
                100,
                "COrderInformationList::DispatchDue: order for division %d of army %d dropped (divisions are "
                "0..%d)\n",
                nDivision, nArmy, DIVISION_COUNT - 1);
            continue;
        }
        if (pOrder->GetFormationId() == ORDER_FORMATION_NONE)
            pOrder->SetFormationId(router.GetDivisionFormationId(nArmy, nDivision));
        router.IssueOrder(nArmy, nDivision, *pOrder);
    }
    return nTaken;
}

bool COrderInformationList::Write(CMyFile& file) const
{
    bool ok = file.Write(RECORD_VERSION);
    ok = ok && file.Write(static_cast<int32_t>(m_list.size()));
    for (COrderInformation* pEntry : m_list)
        ok = ok && pEntry->Write(file);
    return ok;
}

bool COrderInformationList::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != RECORD_VERSION)
    {
        WLIB_NoteReadFailure("COrderInformationList::Read: unknown version %d\n", nVersion);
        return false;
    }
    int32_t nCount = -1;
    if (!file.Read(nCount) || nCount > MAX_READ_COUNT ||
        !WLIB_CountFits(file, nCount, COrderInformation::RECORD_SIZE))
    {
        WLIB_NoteReadFailure("COrderInformationList::Read: bad count %d\n", nCount);
        return false;
    }
    std::vector<std::unique_ptr<COrderInformation>> entries;
    entries.reserve(static_cast<size_t>(nCount));
    for (int32_t i = 0; i < nCount; ++i)
    {
        auto pEntry = std::make_unique<COrderInformation>();
        if (!pEntry->Read(file))
        {
            WLIB_NoteReadFailure("COrderInformationList::Read: entry %d of %d does not read\n", i, nCount);
            return false;
        }
        entries.push_back(std::move(pEntry));
    }
    // Inserting the entries one by one with InsertSorted gives the same list as sorting them stably
    // and merging them behind equal entries already there; this way a long replay reads in
    // n log n instead of n * n. A list whose keys were changed in place is not sorted any more: its
    // entries go in one by one, as documented.
    if (!IsSorted())
    {
        for (auto& pEntry : entries)
            InsertSorted(pEntry.release());
        return true;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a->ComesBefore(*b); });
    List incoming;
    for (auto& pEntry : entries)
        incoming.push_back(pEntry.release());
    m_list.merge(incoming,
                 [](const COrderInformation* a, const COrderInformation* b) { return a->ComesBefore(*b); });
    return true;
}

void COrderInformationList::AddToHash(CFnv1a64& hash) const
{
    CSimHash visitor;
    visitor("pending orders", *this);
    hash.Add(visitor.Get());
}

// ---- COrderList ------------------------------------------------------------------------------------

COrderList::~COrderList()
{
    Clear(true);
}

void COrderList::Clear(bool bDeleteOrders)
{
    if (bDeleteOrders)
        for (COrder* pOrder : m_list)
            delete pOrder;
    m_list.clear();
}

CPt2i COrderList::GetFirstTarget() const
{
    return m_list.empty() ? PT2I_NONE : m_list.front()->GetTargetPt();
}

COrientation COrderList::GetFirstFacing() const
{
    return m_list.empty() ? COrientation() : m_list.front()->GetFacing();
}

void COrderList::RemoveFirst()
{
    delete PopFront();
}

COrder* COrderList::PopFront()
{
    if (m_list.empty())
        return nullptr;
    COrder* pOrder = m_list.front();
    m_list.pop_front();
    return pOrder;
}

void COrderList::PushFront(COrder* pOrder)
{
    if (pOrder)
        m_list.push_front(pOrder);
}

void COrderList::PushBack(COrder* pOrder)
{
    if (pOrder)
        m_list.push_back(pOrder);
}

void COrderList::AppendAll(COrderList& other)
{
    if (&other != this)
        m_list.splice(m_list.end(), other.m_list);
}

bool COrderList::Remove(const COrder* pOrder)
{
    const size_t before = m_list.size();
    m_list.remove_if([pOrder](const COrder* p) { return p == pOrder; });
    return m_list.size() != before;
}

void COrderList::AddToHash(CFnv1a64& hash) const
{
    CSimHash visitor;
    visitor("orders", *this);
    hash.Add(visitor.Get());
}
