// CWorldArmyList: an ordered list of world army pointers (duplicates allowed, order significant), used
// wherever armies are grouped: the campaign's list of every army (which owns them), a nation's and its
// military plan's lists, a city's three lists, and working lists. Only the campaign's list deletes
// armies (Clear(true)); every other list never does.
//
// Record, version 1: int32 version, int32 count, then either count army ids (the ids-only form that
// nations and plans write) or count full army records (the campaign's own list). After an ids-only
// read the list holds pending ids until ConvertLinkIDsToRealPointers binds them.
#pragma once

#include "base/Memo.h"
#include "base/Pt2i.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>

class CMyFile;
class CNation;
class CCampaignData;
class CCampaignRevisions;
class CPerson;
class CWorldArmy;

class CResidentTable;

class CWorldArmyList
{
public:
    // Sane bound on the armies a record may hold.
    static constexpr int32_t MAX_READ_COUNT = 100000;
    // Largest id Validate accepts.
    static constexpr int32_t MAX_VALID_ID = 100000;

    using List = std::list<CWorldArmy*>;

    CWorldArmyList() = default;
    CWorldArmyList(const CWorldArmyList& other) : m_list(other.m_list), m_PendingIds(other.m_PendingIds) {} // the pointers
    CWorldArmyList& operator=(const CWorldArmyList& other)
    {
        m_list = other.m_list;
        m_PendingIds = other.m_PendingIds;
        ForgetMax();
        ++m_nChanges;
        return *this;
    }
    ~CWorldArmyList() = default; // deletes no army

    // ---- adding and removing -------------------------------------------------------------------
    void Add(CWorldArmy* pArmy);     // at the front (null is ignored)
    void AddTail(CWorldArmy* pArmy); // at the end (null is ignored)
    void AppendAll(const CWorldArmyList& other);
    // Removes every occurrence of the army; true when there was one.
    bool Remove(const CWorldArmy* pArmy);
    // With bDeleteArmies every army is destroyed and freed; then the list (and any pending ids) is
    // emptied.
    void Clear(bool bDeleteArmies);

    int GetCount() const { return static_cast<int>(m_list.size()); }
    // Counts every change of the entries (an army added, taken out, a re-sort, a read, a bind, a clear,
    // an assignment): what is kept from the list's members and their order (CNationArmies) stays
    // valid while the count stands. Each list counts its own, from 0.
    uint64_t GetChangeCount() const { return m_nChanges; }
    bool IsEmpty() const { return m_list.empty(); }
    List::const_iterator begin() const { return m_list.begin(); }
    List::const_iterator end() const { return m_list.end(); }

    // ---- look-ups (first match in list order) --------------------------------------------------
    // A long list answers from a kept id table (see m_pIds); FindByIdLiterally walks the list.
    CWorldArmy* FindById(int32_t nId) const;
    CWorldArmy* FindByIdLiterally(int32_t nId) const;
    // Whether some id is listed more than once (two entries of one army count), from the id table
    // when it answers.
    bool HasIdListedTwice() const;
    CWorldArmy* FindByLeader(int32_t nPersonId) const;
    CWorldArmy* FindByGeneral(int32_t nPersonId) const;
    bool Contains(const CWorldArmy* pArmy) const;
    int IndexOf(const CWorldArmy* pArmy) const; // 0-based; -1 when absent
    CWorldArmy* GetAt(int n) const;             // counting from 1; null for n < 1 or n > count
    bool HasArmyOfNation(int32_t nNationId) const;
    // The first army of the nation (its owner's id) that has not acted this turn; null for none: the end
    // of turn's next army to act.
    CWorldArmy* FindFirstReady(int32_t nNationId) const;
    int CountOfKind(int32_t nKind) const;
    // The largest id; 0 for an empty list or when every id is below 1. Kept (see m_KeptMax) while
    // armies are only added and taken out and no listed army was renumbered.
    int32_t GetMaxId() const;
    // The same by a walk of the whole list.
    int32_t GetMaxIdLiterally() const;
    // The leader with the highest job rank among the armies' leaders (ties: the earlier army); null
    // when no army has a leader.
    CPerson* GetTopRankedLeader() const;

    // ---- totals --------------------------------------------------------------------------------
    int32_t GetTotalStrength() const;
    int32_t GetTotalUnitCount() const;

    // ---- route supplies (WorldArmySupply.cpp) ----
    // Sum of the armies' route supply requirements.
    int32_t GetTotalRouteSupplyRequirement() const;

    // ---- selections (append to out in list order; kind -1: any kind) --------------------------
    void CollectByRelation(CWorldArmyList& out, int32_t nMask, const CNation* pNation, int32_t nKind) const;
    // As CollectByRelation, keeping armies whose move cost from the point is strictly below the limit.
    // The cost comes from the nation's campaign (CCampaignWorldQueries::GetMoveCost, from its
    // influence map); before the influence map is set up, or without a campaign, nothing is near.
    void CollectByRelationNear(CWorldArmyList& out, int32_t nMask, const CNation* pNation, int32_t nKind,
                               const CPt2i& pt, int32_t nLimit) const;
    void CollectByOrders(CWorldArmyList& out, int32_t nMask, int32_t nKind) const;
    void CollectAtSea(CWorldArmyList& out) const;
    void CollectByHomeCity(int32_t nCityId, CWorldArmyList& out) const;

    // ---- nearest army --------------------------------------------------------------------------
    // Among CollectByRelation's armies the one with the smallest squared distance to the point (a
    // later army wins only when strictly nearer); null when the nation is null or none qualifies.
    CWorldArmy* FindNearestByRelation(const CPt2i& pt, int32_t nMask, const CNation* pNation, int32_t nKind) const;
    CWorldArmy* FindNearestTo(const CWorldArmy* pArmy, int32_t nMask, int32_t nKind) const;

    // ---- sorting -------------------------------------------------------------------------------
    // Before the first army of smaller strength; strongest first, equal strengths in insertion order.
    void InsertByStrength(CWorldArmy* pArmy);
    // Re-inserts every army with InsertByStrength in the old order (a stable sort).
    void SortByStrength();

    // ---- battle bookkeeping --------------------------------------------------------------------
    // delta = trunc(ratio * 5) when won, else trunc(-10 / ratio) (a ratio of 0 or below counts as a
    // total defeat: -100); every army's morale changes by delta.
    void AdjustMoraleAfterBattle(double dRatio, bool bWon);
    void AddMovementPoints(double dPoints);

    // ---- battle results (WorldArmyRewards.cpp) ----
    // SufferLosses on every army; true when any of them still has a general with soldiers.
    bool ApplyLosses(double dFraction, bool bMayDie);
    // Shares the losses of a battle among the armies by their generals' unit strength against the
    // armies' total strength and gives each army its AwardBattleGlory.
    void DistributeBattleResults(double dFactor, int32_t nSuffered, int32_t nInflicted, bool bWon);

    // ---- checking and files --------------------------------------------------------------------
    // False at the first army that is null, has an id outside 0..100000, has no soldiers, whose leader
    // is not one of its generals, or one of whose generals is based elsewhere or is not a resident
    // of the home city.
    bool Validate() const;
    // Validate's checks of one army (null: false), logged as Validate logs them. A general counts as
    // a resident of his home city when the table lists him there or, failing that, when the city's
    // residents hold his id; without a table the city's resident list is searched for him.
    // Its generals are walked once for all the checks.
    static bool ValidateArmy(const CWorldArmy* pArmy, CResidentTable* pResidents = nullptr);
    // ValidateArmy's answer for a sound army kept while the army's campaign's look-ups answer
    // (CArmyReachIndex::IsAnswering) and nothing it reads changed: the army's id, leader id and home
    // city, its generals list (rewrites and length), a general's soldiers or base city
    // (CPerson::GetMilitaryRevision, the epoch), any person's id (the leader and the residents are
    // found by id), the home city's resident list (rewrites and length). An army found unsound is
    // checked afresh every time (and logged as ValidateArmy logs). In check mode a kept answer is
    // compared with a fresh one. Literal without a campaign or outside a scope.
    static bool ValidateArmyKept(const CWorldArmy* pArmy, CResidentTable* pResidents = nullptr);
    // True when everything was written.
    bool Write(CMyFile& file, bool bIdsOnly) const;
    // Appends what it reads (an ids-only read appends pending ids). False (with a log line) on a
    // version other than 1 (nothing more read), a count the file cannot hold, or an army record that
    // ends early; the armies read before stay.
    bool Read(CMyFile& file, bool bIdsOnly);
    // Binds the pending ids, in order, to the armies the look-up gives; unknown ids are dropped.
    // Returns the number dropped.
    int ConvertLinkIDsToRealPointers(const std::function<CWorldArmy*(int32_t)>& findArmy);
    int GetPendingIdCount() const { return static_cast<int>(m_PendingIds.size()); }

private:
    // The largest id as last found: kept while no listed army was renumbered (counted in the armies'
    // campaign's revisions, CCampaignRevisions::GetArmyIdChanges: kept only while every listed army
    // counts in the same ones) and no unnumbered army (id -1, whose first id is not counted) is listed.
    // An army added raises it; one taken out keeps it when its id was below it; any other change
    // of the list (a re-sort, a read, a copy, a clear) forgets it. Not copied with the list.
    struct SMaxKey
    {
        const CCampaignRevisions* pRevisions = nullptr;
        uint64_t nIdChanges = 0;
        bool operator==(const SMaxKey&) const = default;
    };
    void ForgetMax() { m_KeptMax.Forget(); }
    // Where an army was added: the first match of its id may only move to it at the front, and an
    // army added elsewhere (a sorted insert) is placed by the table only when its id is new to it.
    enum class EAddedAt
    {
        FRONT,
        BACK,
        INSIDE,
    };
    void NoteAdded(CWorldArmy* pArmy, EAddedAt at = EAddedAt::BACK);

    // The id table of a long list (at least ID_TABLE_FROM armies; FindById): each id's first army in
    // list order. Kept while the list's change count stands and no listed army was renumbered (the
    // armies' campaign's revisions, CCampaignRevisions::GetArmyIdChanges), and only while every
    // listed army is numbered (an army's first id is not counted) and belongs to one campaign; an
    // army added at either end or taken out updates it in place. A list found unfit for a table
    // answers literally until it changes. Not copied with the list.
    static constexpr size_t ID_TABLE_FROM = 24;
    struct SIdTable
    {
        bool bSet = false;
        bool bUnfit = false; // found unfit at nChanges: literal until the list changes
        bool bDuplicates = false; // some id listed twice (a removal then forgets the table)
        uint64_t nChanges = 0;
        CCampaignData* pCampaign = nullptr;
        const CCampaignRevisions* pRevisions = nullptr;
        uint64_t nIdChanges = 0;
        std::unordered_map<int32_t, CWorldArmy*> first;
    };
    // The table answering for the list as it is now; null when the list is short or unfit.
    const SIdTable* IdTable() const;
    // The table as it stood before the change that moved the change count to its present value, or
    // null (then it is forgotten by the count).
    SIdTable* IdTableBeforeChange() const;

    List m_list;
    std::list<int32_t> m_PendingIds; // ids of an ids-only read, until bound
    mutable CMemo<SMaxKey, int32_t> m_KeptMax;
    uint64_t m_nChanges = 0;
    mutable std::unique_ptr<SIdTable> m_pIds;
};
