// CPersonList: an ordered list of person references.
//
// Only the campaign's own list owns its persons; every other list (cities, nations, world armies,
// dialogs, scratch lists) refers to persons the campaign owns. The list deletes persons only through
// Clear and Remove with their delete flag; its destructor never does. The same person may appear more
// than once.
//
// Record (version 1): int32 version, int32 count, then each entry: in the ids-only form the person's
// id (int32), in the full form the person's record (people/Person.h). Nothing in the record says which
// form it holds; writer and reader are told by their caller. The form is declared once (SRecord). After an ids-only read each entry holds
// an id until its owner's link fix-up binds it (ConvertLinkIDsToRealPointers).
//
// Buffer form: the full form through a memory file (base/RecordBuffer.h), no temporary file.
//
// Sorted inserts put a person before the first entry that it precedes in the key's order and at the
// end otherwise, so equal keys keep their insertion order; a re-sort copies the entries, empties the
// list and re-inserts every entry in its old order (a stable sort).
#pragma once

#include "base/Memo.h"
#include "base/RecordFields.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <span>
#include <unordered_map>
#include <vector>

class CCampaignRevisions;
class CMyFile;
class CPerson;

class CPersonList
{
public:
    // One entry: a person, or (after an ids-only read) the id of a person not yet bound.
    struct Entry
    {
        CPerson* pPerson = nullptr;
        int32_t nUnboundId = -1;
    };
    using EntryList = std::list<Entry>;

    // Iteration yields CPerson* (null for an unbound entry).
    class const_iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = CPerson*;
        using difference_type = std::ptrdiff_t;
        using pointer = CPerson* const*;
        using reference = CPerson*;
        const_iterator() = default;
        explicit const_iterator(EntryList::const_iterator it) : m_it(it) {}
        CPerson* operator*() const { return m_it->pPerson; }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator t = *this;
            ++m_it;
            return t;
        }
        const_iterator& operator--()
        {
            --m_it;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_it == o.m_it; }
        bool operator!=(const const_iterator& o) const { return m_it != o.m_it; }
        EntryList::const_iterator Raw() const { return m_it; }

    private:
        EntryList::const_iterator m_it;
    };

    // Sane bound on the entries a record may hold.
    static constexpr int32_t MAX_READ_COUNT = 1000000;
    // A list this long keeps where each person stands for Remove (see m_Places).
    static constexpr size_t PLACES_FROM = 256;

    CPersonList() = default;
    CPersonList(const CPersonList& other) { CopyFrom(other); }
    virtual ~CPersonList(); // frees the nodes, never the persons
    CPersonList& operator=(const CPersonList& other)
    {
        CopyFrom(other);
        return *this;
    }

    const_iterator begin() const { return const_iterator(m_list.begin()); }
    const_iterator end() const { return const_iterator(m_list.end()); }
    const EntryList& GetEntries() const { return m_list; }
    // Counts every change of the list other than entries appended at its end (AddTail, Append, Read):
    // what is kept about a list's entries stays true while this count stands and the list only grows.
    uint64_t GetRewriteCount() const { return m_nRewrites; }
    // Counts the changes other than appends and removals of a person (Remove): a contiguous copy of
    // the entries stays true while this count stands by dropping the entries of each person removed
    // since (GetRemovalsSince) and taking the entries appended since from the list's end.
    uint64_t GetReshapeCount() const { return m_nReshapes; }
    // Counts the calls of Remove that took out at least one entry.
    uint64_t GetRemovalCount() const { return m_nRemovals; }
    // Counts the entries appended at the end (AddTail, Append, Read). While the reshape count stands,
    // the entries appended since an earlier count are among the list's last (count - earlier count)
    // entries: a removal keeps the order of the others.
    uint64_t GetAppendCount() const { return m_nAppends; }
    // A removal: the person (compared, never read: he may be deleted) and his id when taken out.
    struct SRemoval
    {
        const CPerson* pPerson;
        int32_t nId;
    };
    // The removals from number nFrom (0 for the first removal) to the last, in order, when the list
    // still holds them all: it logs them from the first call of this function on, forgets them at
    // every change that moves the reshape count and when more than REMOVAL_LOG_MAX pile up. False
    // (out empty) when it does not hold them all; then whoever asked makes his copy afresh.
    bool GetRemovalsSince(uint64_t nFrom, std::span<const SRemoval>& out) const;
    static constexpr size_t REMOVAL_LOG_MAX = 256;

    // ---- record --------------------------------------------------------------------------------
    // Appends what it reads. Fails (with a log line) on a version other than 1, a count that cannot
    // be in the file, or a person record that fails; a person that failed to read is deleted and the
    // entries read before it stay.
    virtual bool Read(CMyFile& file, bool bIdsOnly = false);
    // False when a write failed.
    virtual bool Write(CMyFile& file, bool bIdsOnly = false) const;

    // Buffer form (the full form).
    int32_t GetBufferSize() const;
    // Copies the first nSize bytes of the full form; false when fewer exist or the buffer is null.
    bool WriteToBuffer(void* pBuffer, int32_t nSize) const;
    // Reads the full form from nSize bytes (appending).
    bool ReadFromBuffer(const void* pBuffer, int32_t nSize);

    // Replaces every unbound entry, in order, by the person the look-up answers for its id; an id
    // the look-up does not know drops the entry (logged). Returns the number of entries dropped.
    int ConvertLinkIDsToRealPointers(const std::function<CPerson*(int32_t)>& findPerson);

    // ---- membership and copying ----------------------------------------------------------------
    void Clear(bool bDeletePersons = false);
    // Takes every entry of the person out (a null person: none), keeping the order of the others.
    void Remove(CPerson* pPerson, bool bDeletePerson = false);
    void Append(const CPersonList& other);
    void CopyFrom(const CPersonList& other);
    void AddTail(CPerson* pPerson);
    // AddTail unless the person is listed already (false then, and for a null person). A long list
    // answers from where each person stands (see m_Places), a short one by a walk.
    bool AddTailOnce(CPerson* pPerson);
    void AddHead(CPerson* pPerson);
    bool Contains(const CPerson* pPerson) const;

    // ---- look-ups and counts -------------------------------------------------------------------
    CPerson* FindById(int32_t nId) const;
    CPerson* GetAt(int n) const; // counting from 1
    int GetCount(bool bAliveOnly = false) const;
    // The largest id (of the nation's persons; -1: of all), 0 for none above 0. A long list keeps
    // that of all its persons (see m_KeptMax).
    int32_t GetMaxId(int32_t nNationId = -1) const;
    // The same by a walk of the whole list.
    int32_t GetMaxIdLiterally(int32_t nNationId = -1) const;
    int32_t GetTotalUnitStrength() const;
    int32_t GetHighGradeSoldierCount() const;
    int32_t GetPersonnelCostUnits() const;
    // Mean of popularity / years served over the persons that have served; 0 when none has.
    int32_t GetAveragePopularityPerYear() const;

    // ---- selections (append to pOut) -----------------------------------------------------------
    void SelectByFlags(int32_t nMask, CPersonList& out) const;
    void GetByUnitType(CPersonList& out, int32_t nUnitType) const;
    void GetAdultsOfNation(int32_t nNationId, CPersonList& out, int32_t nYear) const;
    void GetSubordinatesOf(const CPerson* pPerson, CPersonList& out, int32_t nYear, bool bMidGradeOnly) const;
    void GetTopSubordinatesOf(int32_t nPersonId, int nMaxCount, CPersonList& out) const;

    // ---- bulk changes --------------------------------------------------------------------------
    void RefreshTraitFlags();

    // ---- picking persons for troops ------------------------------------------------------------
    void ClearPickedMarks();
    CPerson* GetBestForUnitKind(int32_t nUnitKind) const;
    // The troop test, the unit power and the commander test come from the persons' links to the
    // campaign model (people/PersonLinks.h).
    CPerson* PickWorldArmyLeader(int32_t nUnitKind, int32_t nMinimumSoldiers);

    // ---- sorted inserts ------------------------------------------------------------------------
    void InsertSortedByAge(CPerson* p, int32_t nYear);
    void InsertSortedByLoyalty(CPerson* p);
    void InsertSortedByLoyaltyAscending(CPerson* p);
    void InsertSortedByPopularity(CPerson* p);
    void InsertSortedByPopularityAscending(CPerson* p);
    void InsertSortedByYearsServed(CPerson* p);
    void InsertSortedByYearsServedAscending(CPerson* p);
    void InsertSortedByAchievement(CPerson* p);
    void InsertSortedByAchievementAscending(CPerson* p);
    void InsertSortedByJobRank(CPerson* p);
    void InsertSortedByJobRankAscending(CPerson* p);
    void InsertSortedById(CPerson* p);
    void InsertSortedByUnitStrength(CPerson* p, int32_t nUnitType);
    void InsertSortedBySoldierCount(CPerson* p);
    void InsertSortedByPoliticalSkill(CPerson* p);
    void InsertSortedByPoliticalSkillAscending(CPerson* p);
    void InsertSortedByLeadership(CPerson* p);
    void InsertSortedByLeadershipAscending(CPerson* p);
    void InsertSortedByCombatSkill(CPerson* p);
    void InsertSortedByCombatSkillAscending(CPerson* p);
    void InsertSortedByNavalSkill(CPerson* p);
    void InsertSortedByNavalSkillAscending(CPerson* p);
    void InsertSortedBySatisfaction(CPerson* p);
    void InsertSortedBySatisfactionAscending(CPerson* p);
    void InsertSortedByName(CPerson* p);
    void InsertSortedByNameDescending(CPerson* p);
    void InsertSortedByBaseCityName(CPerson* p);
    void InsertSortedByBaseCityNameDescending(CPerson* p);

    // ---- re-sorts ------------------------------------------------------------------------------
    void SortByName();
    void SortByNameDescending();
    void SortByBaseCityName();
    void SortByBaseCityNameDescending();
    void SortByJobRank();
    void SortByJobRankAscending();
    void SortByPopularity();
    void SortByPopularityAscending();
    void SortByYearsServed();
    void SortByYearsServedAscending();
    void SortByLoyalty();
    void SortByLoyaltyAscending();
    void SortBySatisfaction();
    void SortBySatisfactionAscending();
    void SortByAchievement();
    void SortByAchievementAscending();
    void SortByPoliticalSkill();
    void SortByPoliticalSkillAscending();
    void SortByLeadership();
    void SortByLeadershipAscending();
    void SortByCombatSkill();
    void SortByCombatSkillAscending();
    void SortByNavalSkill();
    void SortByNavalSkillAscending();
    void SortBySoldierCount();
    // Groups: travelling (status > 0), world army commanders, others (descending: the reverse).
    void SortByAssignment();
    void SortByAssignmentDescending();

private:
    // The record's form, declared once: the entries' ids (ids only) or their persons' whole records.
    // Read in place, so that the persons read before one that fails stay (they pass to the list).
    struct SPersonRecord
    {
        // The fewest bytes of an entry the count is bounded by (an id; a person takes far more).
        static constexpr uint32_t RECORD_MIN_SIZE = 4;
        CPerson* pPerson = nullptr;
        // The person's own Read (a person made for it; deleted when the read fails) and Write.
        bool Read(CMyFile& file);
        bool Write(CMyFile& file) const;
    };
    struct SRecord
    {
        static constexpr const char* RECORD_NAME = "CPersonList";
        static constexpr int32_t IDS_ONLY = 1;
        std::vector<int32_t> ids;
        std::vector<SPersonRecord> persons;

        template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
        {
            v.Version(1, 1);
            const RecordCount count{MAX_READ_COUNT, SPersonRecord::RECORD_MIN_SIZE, ERecordListCommit::Append,
                                    false, true};
            if (v.Mode() == IDS_ONLY)
                v.List("id", count, self.ids...);
            else
                v.List("person", count, self.persons...);
        }
    };

    // Inserts before the first entry e for which precedes(p, e) holds.
    template <class Precedes> void InsertBefore(CPerson* p, Precedes&& precedes);
    template <class Insert> void Resort(Insert&& insert);
    void SortByAssignmentImpl(bool bDescending);
    // Every change other than an append or a removal of a person (which Remove counts itself).
    void NoteRewrite()
    {
        ++m_nRewrites;
        ++m_nReshapes;
        ForgetRemovals();
        ForgetPlaces();
        m_KeptMax.Forget();
    }
    // The removals logged so far no longer serve anyone.
    void ForgetRemovals()
    {
        m_RemovalLog.clear();
        m_nLogFrom = m_nRemovals;
    }
    // Remove took out the person's entries.
    void NoteRemoval(const CPerson& person);
    void ForgetPlaces()
    {
        m_nWalkedRemovals = 0;
        if (!m_bPlacesKept)
            return;
        m_Places.clear();
        m_bPlacesKept = false;
    }
    void KeepPlaces();
    void NotePlaceAppended();
    void NoteMaxAppended(const CPerson& person);
    void NoteMaxRemoved(const CPerson& person);

    // Where each person stands in a long list (PLACES_FROM entries or more, the campaign's own): his
    // first entry and the number of entries that hold him. Made at the second Remove (a scratch
    // copy that loses one person is walked once, as before), kept while the
    // list is only appended to (AddTail) and persons are taken out (Remove), forgotten at any other
    // change; so each death's removal takes the person's one entry out without a walk of the list.
    struct SPlace
    {
        EntryList::iterator first;
        uint32_t nEntries = 0;
    };
    EntryList m_list;
    uint64_t m_nRewrites = 0;
    std::unordered_map<const CPerson*, SPlace> m_Places;
    bool m_bPlacesKept = false;
    uint32_t m_nWalkedRemovals = 0; // since the places were last forgotten
    // The largest id of a long list's persons (GetMaxId(-1), which every person made asks): kept
    // while no person's id changed (counted in the persons' campaign's revisions, CCampaignRevisions::
    // GetPersonIdChanges: kept only while every listed person counts in the same ones) and none listed
    // has id 0 (a person
    // without a campaign takes his first id uncounted); a person appended raises it, one taken out
    // keeps it when his id was below it, any other change forgets it.
    struct SMaxKey
    {
        const CCampaignRevisions* pRevisions = nullptr;
        uint64_t nIdChanges = 0;
        bool operator==(const SMaxKey&) const = default;
    };
    mutable CMemo<SMaxKey, int32_t> m_KeptMax;
    // Changes other than appends and removals (GetReshapeCount), removals (GetRemovalCount) and the
    // log of the removals from number m_nLogFrom on, kept once someone asked for it.
    uint64_t m_nReshapes = 0;
    uint64_t m_nRemovals = 0;
    uint64_t m_nAppends = 0;
    uint64_t m_nLogFrom = 0;
    std::vector<SRemoval> m_RemovalLog;
    mutable bool m_bLogRemovals = false;
};
