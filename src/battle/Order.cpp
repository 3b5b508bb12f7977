/*
 * Carries orders from creation or reading, through a list sorted by start frame, to the router
 * that has them carried out. Sorting happens on insertion, so dispatch looks only at the front and
 * stops at the first entry not yet due. Both lists hold raw pointers they own: popping passes
 * ownership to the caller, while clearing with deletion destroys the objects. Single orders and
 * entries are read and written through the same field walk as the lists, and a failed read resets
 * their version.
 */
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
// Both limits are inclusive. SetTarget's assert and the check made on reading share this test, so
// a target that reads well also passes the assert; so does the default (-1000, -1000).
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

// Unlike SetFromOrder this also takes the army-order flag, which decides the route in DispatchDue;
// a copied entry would otherwise go to a division instead of the army.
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
    return RECORD_Write(*this, file);
}

bool COrder::Read(CMyFile& file)
{
    if (RECORD_Read(*this, file))
        return true;
    // Back to the default, so that an order read well earlier does not go on showing version 1.
    m_nVersion = 0;
    return false;
}

void COrder::CheckTarget(const CPt2i& ptTarget, CRecordRefusal& refusal)
{
    if (!IsTargetInRange(ptTarget))
        refusal.Refuse("target (%d, %d) outside the field's coordinate range", ptTarget.x, ptTarget.y);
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
    // An existing order object is reused, so a pointer got from GetOrder stays valid across the
    // copy.
    if (!m_pOrder)
        m_pOrder = std::make_unique<COrder>();
    m_pOrder->CopyFrom(*source.m_pOrder);
}

bool COrderInformation::Write(CMyFile& file)
{
    return RECORD_Write(*this, file);
}

bool COrderInformation::Read(CMyFile& file)
{
    if (RECORD_Read(*this, file))
        return true;
    m_nVersion = 0;
    return false;
}

// A strict ordering: for equal keys neither entry comes before the other, which the stable
// insertion and std::is_sorted rely on. Frame 9, army 3 comes before frame 10, army 0, because the
// frame decides first.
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
    // Without deletion the entries live on, and the caller must already hold them elsewhere or
    // they leak.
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
    // Walks past entries with an equal key and stops at the first later one. With frames 5, 8, 8
    // of one division queued, a new 8 goes to the back and a 6 goes behind the 5.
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
    // Only a neighbour strictly before its predecessor breaks the order, so equal keys, a single
    // entry and an empty list pass.
    return std::is_sorted(m_list.begin(), m_list.end(),
                          [](const COrderInformation* a, const COrderInformation* b)
                          { return a->ComesBefore(*b); });
}

int COrderInformationList::DispatchDue(int32_t nFrame, COrderRouter& router)
{
    int nTaken = 0;
    // Overdue entries go too: with start frames 3, 5 and 9, frame 5 takes off two and leaves the
    // 9. The front is looked at afresh each turn, so a due entry inserted during a router call is
    // still handled in this call.
    while (!m_list.empty() && m_list.front()->m_nStartFrame <= nFrame)
    {
        // Owning the entry here destroys it and its order on every way out of the turn, including
        // each continue. The count below therefore includes dropped entries.
        std::unique_ptr<COrderInformation> pEntry(PopFront());
        ++nTaken;
        // Must come before the formation id is filled in below, so that the router sees the entry
        // as it was queued.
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
        // Tested before the division number, which an army order does not use and may leave at -1.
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
        // The router may answer -1 as well, in which case the order is issued without a formation.
        if (pOrder->GetFormationId() == ORDER_FORMATION_NONE)
            pOrder->SetFormationId(router.GetDivisionFormationId(nArmy, nDivision));
        router.IssueOrder(nArmy, nDivision, *pOrder);
    }
    return nTaken;
}

bool COrderInformationList::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool COrderInformationList::Read(CMyFile& file)
{
    return RECORD_Read(*this, file);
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
    // PopFront gives null for an empty queue, and deleting null does nothing.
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
    // Splicing relinks the nodes, so no order is copied and pointers to them stay valid. The guard
    // is needed because splicing a whole list into itself is undefined.
    if (&other != this)
        m_list.splice(m_list.end(), other.m_list);
}

bool COrderList::Remove(const COrder* pOrder)
{
    const size_t before = m_list.size();
    // Compares addresses, not contents, so an equal but separate order stays queued. The caller
    // becomes responsible for the order taken out.
    m_list.remove_if([pOrder](const COrder* p) { return p == pOrder; });
    return m_list.size() != before;
}

void COrderList::AddToHash(CFnv1a64& hash) const
{
    CSimHash visitor;
    visitor("orders", *this);
    hash.Add(visitor.Get());
}
