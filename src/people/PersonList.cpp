/*
 * Keeps an ordered list of persons, each entry holding a person pointer or, until
 * ConvertLinkIDsToRealPointers binds it, a bare id. Beside the list stand an index from person to
 * list node, a kept greatest id, change counters and a removal log; code that touches m_list must
 * update or drop them through the Note and Forget methods. Sorted inserts place one person, the
 * sorts rebuild the list through them, and selections add to a list of the caller's. Persons are
 * deleted only when a caller asks for it by flag.
 */
#include "people/PersonList.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RecordBuffer.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"
#include "people/CampaignRevisions.h"
#include "people/Person.h"
#include "people/PersonLinks.h"

#include <algorithm>
#include <cstring>
#include <memory>

// Entries are plain pointers, so the persons outlive the list; an owner that wants them gone calls
// Clear(true) first.
CPersonList::~CPersonList() = default;

// ---------------------------------------------------------------------------------------------------
// Record

bool CPersonList::SPersonRecord::Read(CMyFile& file)
{
    // The unique_ptr frees a person whose reading failed. After a success release() hands him to
    // the record, and CPersonList::Read passes him on to the list.
    auto pRead = std::make_unique<CPerson>(false);
    if (!pRead->Read(file))
        return false;
    pPerson = pRead.release();
    return true;
}

bool CPersonList::SPersonRecord::Write(CMyFile& file) const
{
    // Needs a person: CPersonList::Write puts only bound persons or placeholders into the record.
    return pPerson->Write(file);
}

bool CPersonList::Write(CMyFile& file, bool bIdsOnly) const
{
    SRecord record;
    // An entry not yet bound has no record to write: a person of defaults with its id keeps the count of
    // the record true.
    std::vector<std::unique_ptr<CPerson>> placeholders;
    for (const Entry& e : m_list)
    {
        // An unbound entry writes the id it waits for, so a list can be saved before its ids are
        // bound and loses nothing.
        if (bIdsOnly)
            record.ids.push_back(e.pPerson ? e.pPerson->GetId() : e.nUnboundId);
        else if (e.pPerson)
            record.persons.push_back({e.pPerson});
        else
        {
            // The record holds bare pointers, so the placeholders must live until RECORD_Write
            // returns. Growth of the vector moves the unique_ptrs, not the persons, and the
            // pointers already in the record stay good.
            placeholders.push_back(std::make_unique<CPerson>(true));
            placeholders.back()->SetId(e.nUnboundId);
            record.persons.push_back({placeholders.back().get()});
        }
    }
    return RECORD_Write(record, file, 0, bIdsOnly ? SRecord::IDS_ONLY : 0);
}

// Adds what it reads behind the entries already there; a caller that wants only the stored list
// clears it first. With ids the entries stay unbound until ConvertLinkIDsToRealPointers runs.
bool CPersonList::Read(CMyFile& file, bool bIdsOnly)
{
    SRecord record;
    const SRecordRead read = RECORD_ReadInPlace(record, file, bIdsOnly ? SRecord::IDS_ONLY : 0);
    const size_t nRead = record.ids.size() + record.persons.size();
    // The number of items read decides, not bRead: items that came in before a failure still enter
    // the list, while an empty result leaves the list and its kept data untouched.
    if (nRead == 0)
        return read.bRead;
    // The new entries are not noted one by one, so the index and the greatest id would miss them
    // and have to go.
    ForgetPlaces();
    m_KeptMax.Forget();
    for (int32_t nId : record.ids)
        m_list.push_back(Entry{nullptr, nId});
    for (const SPersonRecord& person : record.persons)
        m_list.push_back(Entry{person.pPerson, -1});
    m_nAppends += nRead;
    return read.bRead;
}

int32_t CPersonList::GetBufferSize() const
{
    return RecordGetSaveSize(*this);
}

bool CPersonList::WriteToBuffer(void* pBuffer, int32_t nSize) const
{
    return RecordSaveToBuffer(*this, pBuffer, nSize);
}

bool CPersonList::ReadFromBuffer(const void* pBuffer, int32_t nSize)
{
    return RecordLoadFromBuffer(*this, pBuffer, nSize);
}

// Binds the waiting ids through findPerson and returns how many entries it dropped. Entries
// already bound are passed over, so a second call does no harm.
int CPersonList::ConvertLinkIDsToRealPointers(const std::function<CPerson*(int32_t)>& findPerson)
{
    NoteRewrite();
    int nDropped = 0;
    for (auto it = m_list.begin(); it != m_list.end();)
    {
        if (it->pPerson)
        {
            ++it;
            continue;
        }
        // An empty findPerson finds nobody, which drops every unbound entry.
        CPerson* p = findPerson ? findPerson(it->nUnboundId) : nullptr;
        if (!p)
        {
            WLIB_Log(100, "CPersonList: no person with id %d; the entry is dropped.\n", it->nUnboundId);
            // erase returns the next entry, which is why the loop header does not step the
            // iterator itself.
            it = m_list.erase(it);
            ++nDropped;
            continue;
        }
        it->pPerson = p;
        // Keeps the rule that an entry carries either a person or a waiting id, not both.
        it->nUnboundId = -1;
        ++it;
    }
    return nDropped;
}

// ---------------------------------------------------------------------------------------------------
// Membership and copying

void CPersonList::Clear(bool bDeletePersons)
{
    NoteRewrite();
    if (bDeletePersons)
    {
        // A person listed twice is deleted once.
        std::vector<CPerson*> persons;
        for (const Entry& e : m_list)
            if (e.pPerson && std::find(persons.begin(), persons.end(), e.pPerson) == persons.end())
                persons.push_back(e.pPerson);
        // The list is emptied before the first delete, so no entry points to a deleted person
        // while the destructors run.
        m_list.clear();
        for (CPerson* p : persons)
            delete p;
        return;
    }
    m_list.clear();
}

// Takes out every entry of the person, by walking the list or through the index of places, and
// then deletes him if asked. Entries are matched by pointer, not by id.
void CPersonList::Remove(CPerson* pPerson, bool bDeletePerson)
{
    // Counted as a rewrite, but the places of the others stand.
    ++m_nRewrites;
    // One removal from a long list is done by walking; from the second counted one on, the index
    // is built first and pays for itself. The counter rises only while the list has at least
    // PLACES_FROM entries and no index.
    if (!m_bPlacesKept && m_list.size() >= PLACES_FROM && ++m_nWalkedRemovals >= 2)
        KeepPlaces();
    // The null test matters: unbound entries hold a null pointer, and Remove(nullptr) would
    // otherwise wipe them all.
    const auto literal = [this, pPerson] {
        m_list.remove_if([pPerson](const Entry& e) { return e.pPerson == pPerson && pPerson != nullptr; });
    };
    if (!m_bPlacesKept)
    {
        // The size before and after tells whether he was listed at all; only then do the kept
        // maximum and the removal log hear of it.
        const size_t nBefore = m_list.size();
        literal();
        if (m_list.size() != nBefore)
        {
            NoteMaxRemoved(*pPerson); // he was listed, so he still stands
            NoteRemoval(*pPerson);
        }
    }
    else if (const auto found = m_Places.find(pPerson); found != m_Places.end())
    {
        // A single entry goes through its stored iterator without a walk. This relies on list
        // iterators staying valid while other nodes come and go.
        if (found->second.nEntries == 1)
            m_list.erase(found->second.first);
        else
            literal(); // listed more than once: every entry of his goes, the others' nodes stay
        m_Places.erase(found);
        // Both notes read the person's id, so they have to run before the delete below.
        NoteMaxRemoved(*pPerson);
        NoteRemoval(*pPerson);
    }
    // Deletes him even when he was not in the list.
    if (bDeletePerson && pPerson)
        delete pPerson;
}

void CPersonList::NoteRemoval(const CPerson& person)
{
    // The count rises even when nothing is logged, so a caller with an older count can tell that
    // he missed something.
    ++m_nRemovals;
    if (!m_bLogRemovals || m_RemovalLog.size() >= REMOVAL_LOG_MAX)
    {
        // Not asked for yet, or too many since: whoever is behind makes his copy afresh.
        ForgetRemovals();
        return;
    }
    // The id is stored beside the pointer because Remove may delete the person right after this;
    // from then on the pointer serves only to tell persons apart and must not be followed.
    m_RemovalLog.push_back(SRemoval{&person, person.GetId()});
}

// nFrom is the removal count the caller saw last. With a log that begins at 10 and a count of 13,
// nFrom 11 skips one record and gives the last two, 13 gives an empty span and true, and 9 or 14
// gives false. The first call also switches logging on.
bool CPersonList::GetRemovalsSince(uint64_t nFrom, std::span<const SRemoval>& out) const
{
    m_bLogRemovals = true;
    out = {};
    if (nFrom < m_nLogFrom || nFrom > m_nRemovals)
        return false;
    // The span looks straight into the log, so it must be used up before the next removal changes
    // it.
    out = std::span<const SRemoval>(m_RemovalLog).subspan(static_cast<size_t>(nFrom - m_nLogFrom));
    return true;
}

// Builds the index afresh: for each bound person his first node and the number of his entries.
// Someone listed twice gets the count 2, which makes Remove walk the list for him. Unbound entries
// are left out.
void CPersonList::KeepPlaces()
{
    m_Places.clear();
    m_Places.reserve(m_list.size());
    for (auto it = m_list.begin(); it != m_list.end(); ++it)
        if (it->pPerson)
        {
            const auto [found, bNew] = m_Places.try_emplace(it->pPerson, SPlace{it, 1});
            if (!bNew)
                ++found->second.nEntries;
        }
    m_bPlacesKept = true;
}

void CPersonList::NotePlaceAppended()
{
    // The last entry was just appended.
    if (!m_bPlacesKept || m_list.empty() || !m_list.back().pPerson)
        return;
    // For a person already listed, try_emplace leaves his first place as it is and only the count
    // goes up.
    const auto last = std::prev(m_list.end());
    const auto [found, bNew] = m_Places.try_emplace(last->pPerson, SPlace{last, 1});
    if (!bNew)
        ++found->second.nEntries;
}

void CPersonList::Append(const CPersonList& other)
{
    // Entries arrive in bulk, without NotePlaceAppended and NoteMaxAppended, so what those keep up
    // to date is dropped.
    ForgetPlaces();
    m_KeptMax.Forget();
    // A list may not insert its own range into itself, hence the copy. Entries A, B become A, B,
    // A, B.
    if (&other == this)
    {
        const EntryList copy = m_list;
        m_list.insert(m_list.end(), copy.begin(), copy.end());
        m_nAppends += copy.size();
        return;
    }
    m_list.insert(m_list.end(), other.m_list.begin(), other.m_list.end());
    m_nAppends += other.m_list.size();
}

void CPersonList::CopyFrom(const CPersonList& other)
{
    if (&other == this)
        return;
    // Only entries are copied: afterwards both lists point to the same persons, and deleting them
    // through one leaves the other with dead pointers.
    NoteRewrite();
    m_list = other.m_list;
}

// Makes no test for duplicates, so a person can be listed several times; AddTailOnce is the way to
// avoid that.
void CPersonList::AddTail(CPerson* pPerson)
{
    if (!pPerson)
        return;
    m_list.push_back(Entry{pPerson, -1});
    ++m_nAppends;
    // Must follow push_back, since it reads the list's last entry.
    NotePlaceAppended();
    NoteMaxAppended(*pPerson);
}

bool CPersonList::AddTailOnce(CPerson* pPerson)
{
    if (!pPerson)
        return false;
    // Here the index is built at the first call on a long list, without the wait Remove makes, as
    // each call needs a look-up.
    if (!m_bPlacesKept && m_list.size() >= PLACES_FROM)
        KeepPlaces();
    // Both ways compare pointers and give the same answer; another person object with the same id
    // does not count as listed.
    if (m_bPlacesKept ? m_Places.contains(pPerson) : Contains(pPerson))
        return false;
    AddTail(pPerson);
    return true;
}

void CPersonList::AddHead(CPerson* pPerson)
{
    // A new head is not an append, so it is noted as a rewrite and not counted in m_nAppends.
    NoteRewrite();
    if (pPerson)
        m_list.push_front(Entry{pPerson, -1});
}

bool CPersonList::Contains(const CPerson* pPerson) const
{
    return pPerson && std::any_of(m_list.begin(), m_list.end(), [pPerson](const Entry& e) { return e.pPerson == pPerson; });
}

// ---------------------------------------------------------------------------------------------------
// Look-ups and counts

CPerson* CPersonList::FindById(int32_t nId) const
{
    // Entries still waiting with this id are not found, and of several persons with the same id
    // the first wins.
    for (const Entry& e : m_list)
        if (e.pPerson && e.pPerson->GetId() == nId)
            return e.pPerson;
    return nullptr;
}

// Positions count from 1: GetAt(1) is the first entry, and 0 or anything beyond the size gives
// null. An unbound entry inside the range also gives null, so null does not mean the end of the
// list.
CPerson* CPersonList::GetAt(int n) const
{
    if (n <= 0 || n > static_cast<int>(m_list.size()))
        return nullptr;
    auto it = m_list.begin();
    std::advance(it, n - 1);
    return it->pPerson;
}

int CPersonList::GetCount(bool bAliveOnly) const
{
    // This count includes unbound entries; the count of the living below leaves them out.
    if (!bAliveOnly)
        return static_cast<int>(m_list.size());
    int n = 0;
    for (const Entry& e : m_list)
        if (e.pPerson && e.pPerson->IsAlive())
            ++n;
    return n;
}

// Keeps the answer only for the whole list (-1) and from PLACES_FROM entries on; other calls walk.
// Take ids 3, 9 and 5 in one campaign: 9 is kept, appending 12 raises it to 12, removing 5 changes
// nothing, and removing 12 drops it, so the next call walks again.
int32_t CPersonList::GetMaxId(int32_t nNationId) const
{
    if (nNationId != -1 || m_list.size() < PLACES_FROM)
        return GetMaxIdLiterally(nNationId);
    // The kept value holds only while no person id has changed since it was stored, as the
    // campaign's revisions count it.
    if (m_KeptMax.IsValid() &&
        m_KeptMax.GetKey().nIdChanges == m_KeptMax.GetKey().pRevisions->GetPersonIdChanges())
        return m_KeptMax.GetValue();
    int32_t nMax = 0;
    bool bKeep = true;
    bool bFirst = true;
    const CCampaignData* pCampaign = nullptr;
    for (const Entry& e : m_list)
        if (e.pPerson)
        {
            nMax = std::max(nMax, e.pPerson->GetId());
            // Id changes are counted in the persons' campaign's revisions: kept only when they share one.
            if (bFirst)
                pCampaign = e.pPerson->GetCampaign();
            bFirst = false;
            // An id of 0 or a second campaign still gives the right maximum for this call, but
            // nothing is kept.
            bKeep = bKeep && e.pPerson->GetId() != 0 && e.pPerson->GetCampaign() == pCampaign;
        }
    const CCampaignRevisions* pRevisions = &CCampaignRevisions::Of(pCampaign);
    if (bKeep)
        m_KeptMax.Keep(SMaxKey{pRevisions, pRevisions->GetPersonIdChanges()}) = nMax;
    else
        m_KeptMax.Forget();
    return nMax;
}

void CPersonList::NoteMaxAppended(const CPerson& person)
{
    if (!m_KeptMax.IsValid())
        return;
    // The same conditions as in GetMaxId: a person who would have prevented keeping the value ends
    // it here.
    if (person.GetId() == 0 || &CCampaignRevisions::Of(person.GetCampaign()) != m_KeptMax.GetKey().pRevisions)
        m_KeptMax.Forget();
    else
        m_KeptMax.GetValue() = std::max(m_KeptMax.GetValue(), person.GetId());
}

void CPersonList::NoteMaxRemoved(const CPerson& person)
{
    // A smaller id cannot have been the maximum. With an equal one somebody else may share it or
    // not, which only a new walk can tell.
    if (m_KeptMax.IsValid() && person.GetId() >= m_KeptMax.GetValue())
        m_KeptMax.Forget();
}

// Walks the list for one nation, or for all with -1. Without a match the answer is 0.
int32_t CPersonList::GetMaxIdLiterally(int32_t nNationId) const
{
    int32_t nMax = 0;
    for (const Entry& e : m_list)
        if (e.pPerson && (nNationId == -1 || e.pPerson->GetNationId() == nNationId))
            nMax = std::max(nMax, e.pPerson->GetId());
    return nMax;
}

int32_t CPersonList::GetTotalUnitStrength() const
{
    int32_t nSum = 0;
    // Each living person counts with his own unit type, so the sum mixes kinds.
    for (const Entry& e : m_list)
        if (e.pPerson && e.pPerson->IsAlive())
            nSum += e.pPerson->GetUnitStrength(e.pPerson->GetUnitType(), -1);
    return nSum;
}

int32_t CPersonList::GetHighGradeSoldierCount() const
{
    int32_t nSum = 0;
    // Strictly above 200: grade 200 still belongs to the middle grades that GetSubordinatesOf
    // selects.
    for (const Entry& e : m_list)
        if (e.pPerson && e.pPerson->IsAlive() && e.pPerson->m_nGrade > 200)
            nSum += e.pPerson->GetSoldierCount();
    return nSum;
}

int32_t CPersonList::GetPersonnelCostUnits() const
{
    int32_t nSum = 0;
    // Whole-number division with a floor of 1: rank 39 costs 1, rank 80 costs 2 and rank 119 still
    // 2. The dead count as well, since life is not tested.
    for (const Entry& e : m_list)
        if (e.pPerson)
            nSum += std::max(1, e.pPerson->GetJobRank(0) / 40);
    return nSum;
}

int32_t CPersonList::GetAveragePopularityPerYear() const
{
    // Persons who have not served a year yet have no yearly popularity: they are left out, and a list
    // without anyone who has served answers 0.
    double dSum = 0.0;
    int nCounted = 0;
    for (const Entry& e : m_list)
    {
        if (!e.pPerson)
            continue;
        const int32_t nYears = e.pPerson->GetYearsServed();
        if (nYears <= 0)
            continue;
        // Averages the yearly values, not the totals: 30 in 3 years and 5 in 2 years give 10 and
        // 2.5, so 6.25, cut to 6. Dividing the sums would give 7.
        dSum += static_cast<double>(e.pPerson->m_nPopularity) / static_cast<double>(nYears);
        ++nCounted;
    }
    if (nCounted == 0)
        return 0;
    return static_cast<int32_t>(dSum / nCounted);
}

// ---------------------------------------------------------------------------------------------------
// Selections

void CPersonList::SelectByFlags(int32_t nMask, CPersonList& out) const
{
    // One common bit is enough, and a mask of 0 selects nobody. out must be another list, because
    // this loop would run on into the entries it appends.
    for (const Entry& e : m_list)
        if (e.pPerson && (e.pPerson->m_nSelectionFlags & nMask) != 0)
            out.AddTail(e.pPerson);
}

void CPersonList::GetByUnitType(CPersonList& out, int32_t nUnitType) const
{
    // out is not emptied: strongest first holds only if it was empty or already in that order.
    for (const Entry& e : m_list)
        if (e.pPerson && e.pPerson->GetUnitType() == nUnitType)
            out.InsertSortedByUnitStrength(e.pPerson, nUnitType);
}

void CPersonList::GetAdultsOfNation(int32_t nNationId, CPersonList& out, int32_t nYear) const
{
    // Ages from 15 up count as adult; whether the person is alive is not asked.
    for (const Entry& e : m_list)
        if (e.pPerson && e.pPerson->GetNationId() == nNationId && e.pPerson->GetAge(nYear) > 14)
            out.InsertSortedByJobRank(e.pPerson);
}

void CPersonList::GetSubordinatesOf(const CPerson* pPerson, CPersonList& out, int32_t nYear, bool bMidGradeOnly) const
{
    if (!pPerson)
        return;
    for (const Entry& e : m_list)
    {
        CPerson* p = e.pPerson;
        // The person himself is left out even if he is entered as his own superior.
        if (!p || p == pPerson || p->m_nSuperiorId != pPerson->GetId() || p->GetAge(nYear) <= 14 || !p->IsAlive())
            continue;
        // Both ends belong to the middle grades: 100 and 200 pass, 99 and 201 do not.
        if (bMidGradeOnly && (p->m_nGrade < 100 || p->m_nGrade > 200))
            continue;
        out.InsertSortedByJobRank(p);
    }
}

void CPersonList::GetTopSubordinatesOf(int32_t nPersonId, int nMaxCount, CPersonList& out) const
{
    for (const Entry& e : m_list)
        if (e.pPerson && e.pPerson->m_nSuperiorId == nPersonId && e.pPerson->GetId() != nPersonId)
            out.InsertSortedByJobRank(e.pPerson);
    // The entries below are taken from out's list directly, so the rewrite has to be noted by
    // hand.
    out.NoteRewrite();
    // Cuts from the low end: with five found and nMaxCount 3 the two of lowest rank go. Entries
    // that were in out before compete too, and a negative count empties it.
    while (!out.m_list.empty() && static_cast<int>(out.m_list.size()) > std::max(0, nMaxCount))
        out.m_list.pop_back();
}

// ---------------------------------------------------------------------------------------------------
// Bulk changes and picking

void CPersonList::RefreshTraitFlags()
{
    for (const Entry& e : m_list)
        if (e.pPerson)
            e.pPerson->RefreshTraitFlags();
}

void CPersonList::ClearPickedMarks()
{
    // Takes back the marks that PickWorldArmyLeader sets.
    for (const Entry& e : m_list)
        if (e.pPerson)
            e.pPerson->SetPicked(false);
}

CPerson* CPersonList::GetBestForUnitKind(int32_t nUnitKind) const
{
    CPerson* pBest = nullptr;
    int32_t nBest = 0;
    for (const Entry& e : m_list)
    {
        if (!e.pPerson)
            continue;
        const int32_t nPower = PERSON_GetLinks(e.pPerson->GetCampaign()).GetUnitPower(*e.pPerson, nUnitKind);
        // On equal power the later person wins: 5, 8, 8 gives the third. The test for no best yet
        // lets the first one in even with a negative power.
        if (!pBest || nPower >= nBest)
        {
            pBest = e.pPerson;
            nBest = nPower;
        }
    }
    return pBest;
}

// Finds a starting candidate, lets stronger persons with enough soldiers replace him, and marks
// the one chosen as picked. Returns null when the list has no bound person or the final candidate
// has too few soldiers.
CPerson* CPersonList::PickWorldArmyLeader(int32_t nUnitKind, int32_t nMinimumSoldiers)
{
    // Under the base rule of HasTroopsFor anyone with at least one soldier passes; other links may
    // ask more.
    auto passes = [&](const CPerson& p) {
        return PERSON_GetLinks(p.GetCampaign()).HasTroopsFor(p, nUnitKind, 0.7, 1);
    };
    CPerson* pCandidate = nullptr;
    for (const Entry& e : m_list)
        if (e.pPerson && passes(*e.pPerson))
        {
            pCandidate = e.pPerson;
            break;
        }
    // Nobody passes: the last bound person becomes the candidate. The loop below then finds no
    // replacement either, so he is chosen if he has the minimum.
    if (!pCandidate)
        for (auto it = m_list.rbegin(); it != m_list.rend() && !pCandidate; ++it)
            pCandidate = it->pPerson;
    if (!pCandidate)
        return nullptr;
    for (const Entry& e : m_list)
    {
        CPerson* p = e.pPerson;
        if (!p || !passes(*p))
            continue;
        // Equal strength is enough to replace, so of several equals the last one wins.
        if (p->GetUnitStrength(nUnitKind, -1) >= pCandidate->GetUnitStrength(nUnitKind, -1) &&
            p->GetSoldierCount() >= nMinimumSoldiers)
            pCandidate = p;
    }
    // The starting candidate was taken without a look at nMinimumSoldiers, so it is tested here.
    if (pCandidate->GetSoldierCount() < nMinimumSoldiers)
        return nullptr;
    pCandidate->SetPicked(true);
    return pCandidate;
}

// ---------------------------------------------------------------------------------------------------
// Sorted inserts and re-sorts

template <class Precedes> void CPersonList::InsertBefore(CPerson* p, Precedes&& precedes)
{
    if (!p)
        return;
    // Expects a list already ordered by the same key. The comparisons are strict, so a newcomer
    // goes behind his equals: a 7 put into 9, 7, 7, 4 lands before the 4. Unbound entries are
    // stepped over, and without a match the end is the place.
    auto it = m_list.begin();
    for (; it != m_list.end(); ++it)
        if (it->pPerson && precedes(*p, *it->pPerson))
            break;
    NoteRewrite();
    m_list.insert(it, Entry{p, -1});
}

// An insertion sort: empties the list and puts the persons back one by one through the given
// sorted insert. Equals keep their old order, and unbound entries, which have no key, gather at
// the end. The time grows with the square of the length.
template <class Insert> void CPersonList::Resort(Insert&& insert)
{
    NoteRewrite();
    const EntryList copy = m_list;
    m_list.clear();
    std::vector<Entry> unbound;
    for (const Entry& e : copy)
    {
        if (e.pPerson)
            insert(e.pPerson);
        else
            unbound.push_back(e);
    }
    m_list.insert(m_list.end(), unbound.begin(), unbound.end());
}

namespace
{
// A person without a base city has the name "", so he comes first in ascending and last in
// descending order.
const char* CityName(const CPerson& p)
{
    const char* psz = PERSON_GetLinks(p.GetCampaign()).GetCityName(p.GetBaseCityLink());
    return psz ? psz : "";
}
} // namespace

// Descending: the new person goes before the first entry with a smaller key; ascending: before the
// first with a greater key.
#define PERSON_INSERT_DESC(NAME, KEY)                                                                     \
    void CPersonList::NAME(CPerson* p)                                                                    \
    {                                                                                                     \
        InsertBefore(p, [](const CPerson& n, const CPerson& e) { return (e.KEY) < (n.KEY); });            \
    }
#define PERSON_INSERT_ASC(NAME, KEY)                                                                      \
    void CPersonList::NAME(CPerson* p)                                                                    \
    {                                                                                                     \
        InsertBefore(p, [](const CPerson& n, const CPerson& e) { return (e.KEY) > (n.KEY); });            \
    }

// KEY is pasted behind "n." and "e.", so it can be a field or a call, and it is read anew at each
// comparison. Descending, an 80 put into 90, 70 stops at the 70, since 70 < 80; ascending, it goes
// into 70, 90 before the 90.
PERSON_INSERT_DESC(InsertSortedByLoyalty, m_nLoyalty)
PERSON_INSERT_ASC(InsertSortedByLoyaltyAscending, m_nLoyalty)
PERSON_INSERT_DESC(InsertSortedByPopularity, m_nPopularity)
PERSON_INSERT_ASC(InsertSortedByPopularityAscending, m_nPopularity)
PERSON_INSERT_DESC(InsertSortedByYearsServed, GetYearsServed())
PERSON_INSERT_ASC(InsertSortedByYearsServedAscending, GetYearsServed())
PERSON_INSERT_DESC(InsertSortedByAchievement, m_nAchievement)
PERSON_INSERT_ASC(InsertSortedByAchievementAscending, m_nAchievement)
PERSON_INSERT_DESC(InsertSortedByJobRank, GetJobRank(0))
PERSON_INSERT_ASC(InsertSortedByJobRankAscending, GetJobRank(0))
PERSON_INSERT_DESC(InsertSortedById, GetId())
PERSON_INSERT_DESC(InsertSortedBySoldierCount, GetSoldierCount())
PERSON_INSERT_DESC(InsertSortedByPoliticalSkill, m_nPoliticalSkill)
PERSON_INSERT_ASC(InsertSortedByPoliticalSkillAscending, m_nPoliticalSkill)
PERSON_INSERT_DESC(InsertSortedByLeadership, GetLeadership())
PERSON_INSERT_ASC(InsertSortedByLeadershipAscending, GetLeadership())
PERSON_INSERT_DESC(InsertSortedByCombatSkill, GetCombatSkill())
PERSON_INSERT_ASC(InsertSortedByCombatSkillAscending, GetCombatSkill())
PERSON_INSERT_DESC(InsertSortedByNavalSkill, GetNavalSkill())
PERSON_INSERT_ASC(InsertSortedByNavalSkillAscending, GetNavalSkill())
PERSON_INSERT_DESC(InsertSortedBySatisfaction, m_nSatisfaction)
PERSON_INSERT_ASC(InsertSortedBySatisfactionAscending, m_nSatisfaction)

#undef PERSON_INSERT_DESC
#undef PERSON_INSERT_ASC

void CPersonList::InsertSortedByAge(CPerson* p, int32_t nYear)
{
    InsertBefore(p, [nYear](const CPerson& n, const CPerson& e) { return e.GetAge(nYear) < n.GetAge(nYear); });
}

// Strength is measured for the given unit type, which need not be the person's own.
void CPersonList::InsertSortedByUnitStrength(CPerson* p, int32_t nUnitType)
{
    InsertBefore(p, [nUnitType](const CPerson& n, const CPerson& e) {
        return e.GetUnitStrength(nUnitType, -1) < n.GetUnitStrength(nUnitType, -1);
    });
}

void CPersonList::InsertSortedByName(CPerson* p)
{
    // strcmp goes by byte values, not by a language's alphabet: "Zeno" comes before "adam".
    InsertBefore(p, [](const CPerson& n, const CPerson& e) {
        return std::strcmp(e.GetNarrowShortName(), n.GetNarrowShortName()) > 0;
    });
}

// Not the ascending order reversed: persons of the same name stay in the order they came in both.
void CPersonList::InsertSortedByNameDescending(CPerson* p)
{
    InsertBefore(p, [](const CPerson& n, const CPerson& e) {
        return std::strcmp(e.GetNarrowShortName(), n.GetNarrowShortName()) < 0;
    });
}

void CPersonList::InsertSortedByBaseCityName(CPerson* p)
{
    InsertBefore(p, [](const CPerson& n, const CPerson& e) { return std::strcmp(CityName(e), CityName(n)) > 0; });
}

void CPersonList::InsertSortedByBaseCityNameDescending(CPerson* p)
{
    InsertBefore(p, [](const CPerson& n, const CPerson& e) { return std::strcmp(CityName(e), CityName(n)) < 0; });
}

// Since Resort keeps the order of equals, sorts can be chained: SortByName and then SortByJobRank
// leaves persons of the same rank ordered by name.
#define PERSON_RESORT(NAME, INSERT)                                                                        \
    void CPersonList::NAME()                                                                               \
    {                                                                                                      \
        Resort([this](CPerson* p) { INSERT(p); });                                                         \
    }

PERSON_RESORT(SortByName, InsertSortedByName)
PERSON_RESORT(SortByNameDescending, InsertSortedByNameDescending)
PERSON_RESORT(SortByBaseCityName, InsertSortedByBaseCityName)
PERSON_RESORT(SortByBaseCityNameDescending, InsertSortedByBaseCityNameDescending)
PERSON_RESORT(SortByJobRank, InsertSortedByJobRank)
PERSON_RESORT(SortByJobRankAscending, InsertSortedByJobRankAscending)
PERSON_RESORT(SortByPopularity, InsertSortedByPopularity)
PERSON_RESORT(SortByPopularityAscending, InsertSortedByPopularityAscending)
PERSON_RESORT(SortByYearsServed, InsertSortedByYearsServed)
PERSON_RESORT(SortByYearsServedAscending, InsertSortedByYearsServedAscending)
PERSON_RESORT(SortByLoyalty, InsertSortedByLoyalty)
PERSON_RESORT(SortByLoyaltyAscending, InsertSortedByLoyaltyAscending)
PERSON_RESORT(SortBySatisfaction, InsertSortedBySatisfaction)
PERSON_RESORT(SortBySatisfactionAscending, InsertSortedBySatisfactionAscending)
PERSON_RESORT(SortByAchievement, InsertSortedByAchievement)
PERSON_RESORT(SortByAchievementAscending, InsertSortedByAchievementAscending)
PERSON_RESORT(SortByPoliticalSkill, InsertSortedByPoliticalSkill)
PERSON_RESORT(SortByPoliticalSkillAscending, InsertSortedByPoliticalSkillAscending)
PERSON_RESORT(SortByLeadership, InsertSortedByLeadership)
PERSON_RESORT(SortByLeadershipAscending, InsertSortedByLeadershipAscending)
PERSON_RESORT(SortByCombatSkill, InsertSortedByCombatSkill)
PERSON_RESORT(SortByCombatSkillAscending, InsertSortedByCombatSkillAscending)
PERSON_RESORT(SortByNavalSkill, InsertSortedByNavalSkill)
PERSON_RESORT(SortByNavalSkillAscending, InsertSortedByNavalSkillAscending)
PERSON_RESORT(SortBySoldierCount, InsertSortedBySoldierCount)

#undef PERSON_RESORT

void CPersonList::SortByAssignmentImpl(bool bDescending)
{
    // Splits the list into three groups and joins them again; inside a group the order stays. A
    // status above 0 is tested first, so a commander with such a status counts as travelling.
    // Unbound entries land in the others.
    EntryList travelling, commanders, others;
    for (const Entry& e : m_list)
    {
        if (e.pPerson && e.pPerson->m_nStatus > 0)
            travelling.push_back(e);
        else if (e.pPerson && PERSON_GetLinks(e.pPerson->GetCampaign()).IsWorldArmyCommander(*e.pPerson))
            commanders.push_back(e);
        else
            others.push_back(e);
    }
    NoteRewrite();
    m_list.clear();
    // Commanders stay in the middle both ways and only the outer groups change places. With A in
    // none of the special groups, B commanding and C travelling, the result is C, B, A, and
    // descending A, B, C.
    EntryList* const order[3] = {bDescending ? &others : &travelling, &commanders,
                                 bDescending ? &travelling : &others};
    // splice moves the nodes over without copying and leaves each group empty.
    for (EntryList* pGroup : order)
        m_list.splice(m_list.end(), *pGroup);
}

void CPersonList::SortByAssignment()
{
    SortByAssignmentImpl(false);
}

void CPersonList::SortByAssignmentDescending()
{
    SortByAssignmentImpl(true);
}
