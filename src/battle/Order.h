// Orders of the battle and the lists that carry them.
//
// COrder: one command (a target point, a facing, an order type, a formation id). Whoever receives it
// reads the type: army codes belong to the army-order dispatcher and the army, division codes to the
// division, battalion and figure codes to the battalion and the figure.
//
// COrderInformation: an order waiting for its frame, with the army and the division that receive it.
// COrderInformationList: such entries kept in ascending order of (start frame, army id, division
// number), stably: the battle's pending orders, a lockstep frame's orders, a replay's orders.
// COrderList: the queue of orders that a division, a battalion or a figure still has to work through.
//
// Ownership: an entry owns its order; both lists own what they hold and destroy it when cleared with
// deletion or destroyed.
//
// Records, little-endian, through CMyFile:
//   COrder, version 1 (29 bytes): int32 version 1, the facing (COrientation record, 8 bytes), int32
//     type, uint8 army-order flag (0 or 1), int32 formation id, the target (CPt2i record, 8 bytes).
//   COrderInformation, version 1 (45 bytes): int32 version 1, int32 army id, int32 division number,
//     int32 start frame, the order's record.
//   COrderInformationList, version 1: int32 version 1, int32 count, count COrderInformation records.
//
// The readers refuse what a damaged record or a hostile peer could hand them (a version other than 1,
// a record that ends early, a flag byte other than 0 or 1, a target outside the field's coordinate
// range, a count the bytes cannot hold): the read fails with a logged reason
// (WLIB_NoteReadFailure) and leaves the object as it was, except that a failed order or entry read
// sets the version member to 0.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "base/RecordFields.h"

#include <cstdint>
#include <list>
#include <memory>

class CMyFile;
class CFnv1a64;

// Order types are the receiver's; -1 is "no order" everywhere.
constexpr int32_t ORDER_TYPE_NONE = -1;
// No formation: a division order with it takes its division's current formation when dispatched.
constexpr int32_t ORDER_FORMATION_NONE = -1;
// Every coordinate of an order's target lies within +-ORDER_MAX_COORDINATE.
constexpr int32_t ORDER_MAX_COORDINATE = 100000;

class COrder
{
public:
    static constexpr const char* RECORD_NAME = "COrder";
    static constexpr int32_t RECORD_VERSION = 1;
    static constexpr uint32_t RECORD_SIZE = 29;

    // Target (-1000, -1000), 0 degrees, type -1, division order, formation -1, version 0.
    COrder() = default;
    // The defaults, then Set(...).
    COrder(int32_t nType, const CPt2i& ptTarget, int32_t nFormationId, const COrientation& facing);
    // The defaults, then SetFromOrder(pSource): the army-order flag is not copied and stays false.
    explicit COrder(const COrder* pSource);
    virtual ~COrder() = default;

    COrder(const COrder&) = delete;
    COrder& operator=(const COrder&) = delete;

    // Stores type, target (SetTarget), formation id and the facing's degrees; the army-order flag and
    // the version stay as they are. Always true.
    bool Set(int32_t nType, const CPt2i& ptTarget, int32_t nFormationId, const COrientation& facing);
    // Stores the point; each coordinate is expected within +-ORDER_MAX_COORDINATE (asserted only).
    void SetTarget(const CPt2i& ptTarget);
    // False (and nothing changed) for a null source; otherwise Set with the source's type, target,
    // formation id and facing.
    bool SetFromOrder(const COrder* pSource);
    // Copies target, facing, type, army-order flag and formation id (not the version).
    void CopyFrom(const COrder& source);

    CPt2i GetTargetPt() const { return m_ptTarget; }
    const COrientation& GetFacing() const { return m_Facing; }
    int32_t GetType() const { return m_nType; }
    int32_t GetFormationId() const { return m_nFormationId; }
    void SetFormationId(int32_t nFormationId) { m_nFormationId = nFormationId; }
    bool IsArmyOrder() const { return m_bArmyOrder; }
    void SetArmyOrder(bool bArmyOrder) { m_bArmyOrder = bArmyOrder; }
    int32_t GetVersion() const { return m_nVersion; }

    // The record above; sets the version to 1. True when every byte was written.
    bool Write(CMyFile& file);
    // Reads the record (any facing version COrientation::Read accepts). On success every field is
    // replaced and the version is 1; on failure the fields are unchanged and the version is 0.
    bool Read(CMyFile& file);

    // The simulated state (battle/SimState.h): target, facing, type, army-order flag and formation id
    // (the version belongs to the record).
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        v("target", self.m_ptTarget...);
        v("facing", self.m_Facing...);
        v("type", self.m_nType...);
        v("army order", self.m_bArmyOrder...);
        v("formation", self.m_nFormationId...);
    }

    // The record's fields (base/RecordFields.h).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(RECORD_VERSION, RECORD_VERSION, self.m_nVersion...);
        v.Ends("the record ends early or its facing is damaged");
        v.Record("facing", self.m_Facing...);
        v("type", self.m_nType...);
        v.Flag("army-order flag", self.m_bArmyOrder...);
        v("formation id", self.m_nFormationId...);
        v.Record("target", self.m_ptTarget...);
        v.Check(CheckTarget, self.m_ptTarget...);
    }
    // Refuses a target outside +-ORDER_MAX_COORDINATE.
    static void CheckTarget(const CPt2i& ptTarget, CRecordRefusal& refusal);

private:
    CPt2i m_ptTarget = PT2I_NONE;
    COrientation m_Facing;
    int32_t m_nType = ORDER_TYPE_NONE;
    bool m_bArmyOrder = false;
    int32_t m_nFormationId = ORDER_FORMATION_NONE;
    int32_t m_nVersion = 0;
};

class COrderInformation
{
public:
    static constexpr const char* RECORD_NAME = "COrderInformation";
    static constexpr int32_t RECORD_VERSION = 1;
    static constexpr uint32_t RECORD_SIZE = 16 + COrder::RECORD_SIZE;

    COrderInformation() = default;  // ids -1, no order, version 0
    ~COrderInformation() = default; // destroys the order

    COrderInformation(const COrderInformation&) = delete;
    COrderInformation& operator=(const COrderInformation&) = delete;

    // A deep copy: the three ids and the queued frame; when the source has an order, this entry gets
    // one (a new default order when it had none) and COrder::CopyFrom copies the source's into it. A
    // source without an order leaves this entry's order as it was.
    void Copy(const COrderInformation& source);

    // The entry takes the order (null: no order); a previous order is destroyed.
    void SetOrder(COrder* pOrder) { m_pOrder.reset(pOrder); }
    COrder* GetOrder() const { return m_pOrder.get(); }
    // Hands the order to the caller; the entry has none afterwards.
    COrder* ReleaseOrder() { return m_pOrder.release(); }

    // The record above; the order's record only when there is an order (an entry without one writes
    // 16 bytes that no reader accepts back). Sets the version to 1. True when every byte was written.
    bool Write(CMyFile& file);
    // Reads the record into a new order. On success the ids are replaced and the new order replaces
    // any previous one; on failure the entry is unchanged but for its version, which becomes 0.
    bool Read(CMyFile& file);

    // The simulated state (battle/SimState.h): the ids and the order (or none).
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        v("army", self.m_nArmyId...);
        v("division", self.m_nDivision...);
        v("start frame", self.m_nStartFrame...);
        v("order", self.m_pOrder...);
    }

    // The record's fields (base/RecordFields.h).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(RECORD_VERSION, RECORD_VERSION, self.m_nVersion...);
        v("army id", self.m_nArmyId...);
        v("division", self.m_nDivision...);
        v("start frame", self.m_nStartFrame...);
        v.Owned("order", self.m_pOrder...);
    }

    // Whether this entry is carried out before `other` (the list's ordering): an earlier start frame,
    // or the same frame and a lower army id, or the same frame and army and a lower division number.
    bool ComesBefore(const COrderInformation& other) const;

    int32_t m_nArmyId = -1;
    int32_t m_nDivision = -1;
    int32_t m_nStartFrame = -1;
    int32_t m_nVersion = 0;
    // The battle frame counter when the entry went into a battle's pending orders
    // (CBattleSession::QueueOrder), -1 before; the battle's order journal keeps it. Neither part of the
    // record nor of the hash.
    int32_t m_nQueuedFrame = -1;

private:
    std::unique_ptr<COrder> m_pOrder;
};

// Who carries out due orders: the battle session implements it over its armies. The army-order
// dispatcher and CArmy::IssueOrder arrive with the army command; the receiver copies what it keeps,
// since the order is destroyed after the call.
class COrderRouter
{
public:
    virtual ~COrderRouter() = default;
    // An army order (army-order flag set) for army nArmyId (0..3).
    virtual void ExecuteArmyOrder(int32_t nArmyId, const COrder& order) = 0;
    // The current formation id of the army's division nDivision (-1 when the army has no such
    // division): a division order with formation -1 takes it before it is issued.
    virtual int32_t GetDivisionFormationId(int32_t nArmyId, int32_t nDivision) const = 0;
    // A division order for division nDivision (0..24) of army nArmyId (0..3).
    virtual void IssueOrder(int32_t nArmyId, int32_t nDivision, const COrder& order) = 0;
    // Each entry the due-order step takes off the list, as it stood there, before its order is routed
    // or the entry dropped (the battle session journals it). Nothing by default.
    virtual void NoteTakenOff(const COrderInformation& /*entry*/) {}
};

class COrderInformationList
{
public:
    static constexpr const char* RECORD_NAME = "COrderInformationList";
    static constexpr int32_t RECORD_VERSION = 1;
    // Sane bound on the entries a record may hold (a whole battle's replay stays far below it).
    static constexpr int32_t MAX_READ_COUNT = 1 << 20;
    // The armies and division numbers a due order may name.
    static constexpr int32_t ARMY_COUNT = 4;
    static constexpr int32_t DIVISION_COUNT = 25;

    using List = std::list<COrderInformation*>;

    COrderInformationList() = default;
    virtual ~COrderInformationList(); // Clear(true)

    COrderInformationList(const COrderInformationList&) = delete;
    COrderInformationList& operator=(const COrderInformationList&) = delete;

    // With bDeleteEntries every entry (and its order) is destroyed; the list is emptied in any case.
    void Clear(bool bDeleteEntries);
    // Takes the entry (null is ignored) and puts it before the first entry it comes before (see
    // COrderInformation::ComesBefore), or at the back: entries with equal keys keep their insertion
    // order.
    void InsertSorted(COrderInformation* pEntry);
    // Whether that very entry (the pointer, not equal contents) is in the list.
    bool Contains(const COrderInformation* pEntry) const;
    // The first entry, taken off the list and handed to the caller; null when the list is empty.
    COrderInformation* PopFront();
    // Whether every entry keeps the ordering with its successor.
    bool IsSorted() const;

    // The battle frame's due orders: while the first entry's start frame is not after nFrame, takes
    // it off the list (COrderRouter::NoteTakenOff) and routes its order (army-order flag:
    // ExecuteArmyOrder; otherwise IssueOrder, after a formation id of -1 became the division's current
    // one), then destroys the entry and its order. An entry without an order, or naming an army outside 0..3 (or, for a division order, a
    // division outside 0..24), is dropped with a log line. Returns the number of entries taken off.
    int DispatchDue(int32_t nFrame, COrderRouter& router);

    int GetCount() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }
    const COrderInformation* GetFirst() const { return m_list.empty() ? nullptr : m_list.front(); }
    List::const_iterator begin() const { return m_list.begin(); }
    List::const_iterator end() const { return m_list.end(); }

    // The record above, entries in list order. True when every byte was written.
    bool Write(CMyFile& file) const;
    // Reads the record's entries and inserts them as InsertSorted would, one after the other; the
    // entries already in the list are kept. Fails (list unchanged) on a version other than 1, a
    // count the bytes cannot hold, or any entry that does not read.
    bool Read(CMyFile& file);

    // Count and entries into a state hash.
    void AddToHash(CFnv1a64& hash) const;

    // The record's fields (base/RecordFields.h): the entries read merge into those held.
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(RECORD_VERSION, RECORD_VERSION);
        v.List("entry", RecordCount{MAX_READ_COUNT, COrderInformation::RECORD_SIZE, ERecordListCommit::Merge},
               self.m_list...);
    }

private:
    List m_list;
};

class COrderList
{
public:
    using List = std::list<COrder*>;

    COrderList() = default;
    virtual ~COrderList(); // Clear(true): every queued order is destroyed

    COrderList(const COrderList&) = delete;
    COrderList& operator=(const COrderList&) = delete;

    // With bDeleteOrders every order is destroyed; the queue is emptied in any case.
    void Clear(bool bDeleteOrders);

    // The first order (it stays queued), or null.
    COrder* GetFirst() const { return m_list.empty() ? nullptr : m_list.front(); }
    // The first order's target, or (-1000, -1000) for an empty queue.
    CPt2i GetFirstTarget() const;
    // The first order's facing, or 0 degrees for an empty queue.
    COrientation GetFirstFacing() const;
    // Unlinks the first order and destroys it; an empty queue is left alone.
    void RemoveFirst();
    // The first order, unlinked and handed to the caller (not destroyed); null for an empty queue.
    COrder* PopFront();
    // Insert at the front or the back; the queue takes the order (null is ignored).
    void PushFront(COrder* pOrder);
    void PushBack(COrder* pOrder);
    // Moves every order of `other`, in its order, to the back of this queue; `other` is left empty
    // and the orders change owner (how a figure replaces its whole queue). Appending a queue to
    // itself does nothing.
    void AppendAll(COrderList& other);
    // Unlinks every occurrence of the order without destroying it; true when there was one.
    bool Remove(const COrder* pOrder);

    int GetCount() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }
    List::const_iterator begin() const { return m_list.begin(); }
    List::const_iterator end() const { return m_list.end(); }

    // Count and orders, front first, into a state hash.
    void AddToHash(CFnv1a64& hash) const;

private:
    List m_list;
};
