#include "campaign/CampaignData.h"

#include "base/MyFile.h"
#include "base/FileProblems.h"
#include "base/FlatKeyTable.h"
#include "base/NearbyVertexTable.h"
#include "base/PathFinder.h"
#include "base/wlib_sys.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignEventListener.h"
#include "campaign/CampaignLoadIds.h"
#include "campaign/CampaignSuccession.h"
#include "campaign/CampaignWorldQueries.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/DerivedCastle.h"
#include "campaign/NationArmies.h"
#include "campaign/PersonPrefetch.h"
#include "campaign/ResidentTable.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "campaign/WrldEventDB.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonLinks.h"
#include "people/PersonList.h"
#include "people/PoliticalPartyList.h"
#include "base/wlib_math.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

constexpr int CELL_SIZE = 15;

// The world-grid cell under a world position; -1 outside the grid.
int32_t WorldGridCell(const CPt2i& pt)
{
    if (pt.x < 0 || pt.y < 0)
        return -1;
    const int column = pt.x / CELL_SIZE;
    const int row = pt.y / CELL_SIZE;
    if (column >= CCampaignData::GRID_COLUMNS || row >= CCampaignData::GRID_ROWS)
        return -1;
    return row * CCampaignData::GRID_COLUMNS + column;
}

// No map entry ever has this key: removing at it searches every cell.
constexpr int32_t NO_CELL = INT32_MIN;

// The list's entry at place n (end() for n = its size), reached from the nearer end: a table made
// afresh walks the list once from its start instead of back from its end first.
CPersonList::EntryList::const_iterator EntryAt(const CPersonList::EntryList& entries, size_t n)
{
    if (n <= entries.size() / 2)
        return std::next(entries.begin(), static_cast<std::ptrdiff_t>(n));
    return std::prev(entries.end(), static_cast<std::ptrdiff_t>(entries.size() - n));
}

// The line of a person's nation (with his base city), asked for ahead of a walk of every person.
constexpr auto kNationLine = [](const CPerson& p) __attribute__((always_inline)) { personprefetch::Line(&p.m_nNationId); };

} // namespace

CCampaignData::CCampaignData(int32_t nCampaignId)
    : m_pCastles(std::make_unique<CCastleList>()), m_pPersons(std::make_unique<CPersonList>()),
      m_pNations(std::make_unique<CNationList>()), m_pDerivedCastles(std::make_unique<CDerivedCastleList>()),
      m_pWorldArmies(std::make_unique<CWorldArmyList>()),
      m_pEventDB(std::make_unique<CWrldEventDB>()), m_pInfluenceMap(std::make_unique<CWrldInfluenceMap>()),
      m_pMapSites(std::make_unique<CMapSiteList>()), m_pChangedPersons(std::make_unique<CPersonList>()),
      m_pArmyReach(std::make_unique<CArmyReachIndex>(*this, m_caches))
{
    Clear(false);
    m_nCampaignId = nCampaignId;
    m_bPartiesShown = false;
    m_bOldAgeWarningGiven = false;
    m_nStartYear = NO_START_YEAR;
}

CCampaignRevisions& CCampaignRevisions::Of(const CCampaignData* pCampaign)
{
    return pCampaign ? const_cast<CCampaignData*>(pCampaign)->GetRevisions() : Detached();
}

CPathFinder& CCampaignData::GetReachFinder()
{
    if (m_pReachFinder == nullptr)
        m_pReachFinder = std::make_unique<CPathFinder>(CWorldArmyRoutes::SEARCH_LIMIT);
    return *m_pReachFinder;
}

CNationArmies& CCampaignData::GetNationArmies()
{
    if (m_pNationArmies == nullptr)
        m_pNationArmies = std::make_unique<CNationArmies>(*this);
    return *m_pNationArmies;
}

CCampaignData::~CCampaignData()
{
    Clear(true);
}

CCampaignWorldQueries& CCampaignData::GetWorldQueries()
{
    if (!m_pWorldQueries)
        m_pWorldQueries = std::make_unique<CCampaignWorldQueries>(*this);
    return *m_pWorldQueries;
}

std::unique_ptr<CCampaignWorldQueries>
CCampaignData::SetWorldQueries(std::unique_ptr<CCampaignWorldQueries> pQueries)
{
    std::swap(m_pWorldQueries, pQueries);
    return pQueries;
}

CPersonLinks& CCampaignData::GetPersonLinks()
{
    if (!m_pPersonLinks)
        m_pPersonLinks = std::make_unique<CCampaignPersonLinks>();
    return *m_pPersonLinks;
}

std::unique_ptr<CPersonLinks> CCampaignData::SetPersonLinks(std::unique_ptr<CPersonLinks> pLinks)
{
    std::swap(m_pPersonLinks, pLinks);
    m_revisions.NotePersonEpoch(); // what the persons' strengths read through the links may differ
    return pLinks;
}

CCampaignData::SatisfactionRule CCampaignData::SetSatisfactionRule(SatisfactionRule rule)
{
    std::swap(m_satisfactionRule, rule);
    return rule;
}

void CCampaignData::Clear(bool bDeleteObjects)
{
    m_keptResidents = {};
    m_keptPersonArray = {};
    // An owned listener is always freed: dropping it without deleting it would leak it.
    if (m_bListenerOwned)
        delete m_pListener;
    m_pListener = nullptr;
    m_bListenerOwned = false;

    m_date = CDate(CLEAR_YEAR, 0);
    m_nPlayerNationId = -1;
    m_nActiveNationId = -1;
    m_nHighestPersonId = -1;
    m_nHighestNationId = -1;
    m_nPlayerDeadRulerId = -1;

    // The armies first: nothing they own refers back; then nations, cities and persons.
    m_pWorldArmies->Clear(bDeleteObjects);
    if (bDeleteObjects)
        for (CNation* pNation : *m_pNations)
            delete pNation;
    m_pNations->Clear();
    m_pCastles->Clear(bDeleteObjects);
    m_pDerivedCastles->Clear(); // owned by the list alone: always freed
    if (bDeleteObjects)
    {
        m_pChangedPersons->Clear(false); // it would point at deleted persons
        m_pInfluenceMap->Reset();        // and so would the influence map's cities and nations
    }
    m_pPersons->Clear(bDeleteObjects);
    m_histories.Clear(bDeleteObjects);

    m_pEventDB->Reset(true);
    m_strText1.Assign("");
    m_strText2.Assign("");
    for (CFourStrings& set : m_aNationNames)
        set.Clear();
    ClearArmyCellMap();
    m_freedColours.Clear();
}

void CCampaignData::SetListener(CCampaignEventListener* pListener, bool bOwned)
{
    if (m_bListenerOwned && m_pListener != pListener)
        delete m_pListener;
    m_pListener = pListener;
    m_bListenerOwned = pListener != nullptr && bOwned;
}

CCampaignEventListener* CCampaignData::GetListener()
{
    if (!m_pListener)
    {
        m_pListener = new CNullCampaignEventListener;
        m_bListenerOwned = true;
    }
    return m_pListener;
}

int32_t CCampaignData::GetPersonListMaxId()
{
    CArmyReachIndex& reach = *m_pArmyReach;
    if (!reach.IsAnswering())
        return m_pPersons->GetMaxId();
    const CPersonList::EntryList& entries = m_pPersons->GetEntries();
    const SScopeListKey key{reach.GetOpenings(), m_pPersons->GetRewriteCount(),
                            m_revisions.GetPersonIdChanges()};
    const bool bKept = m_keptMaxId.Holds(key) && entries.size() >= m_keptMaxId.GetValue().nEntries;
    SListMax& kept = m_keptMaxId.Keep(key);
    if (!bKept)
        kept.nMax = m_pPersons->GetMaxId();
    else
    {
        // Only the entries appended since are new.
        auto it = EntryAt(entries, kept.nEntries);
        for (; it != entries.end(); ++it)
            if (it->pPerson)
                kept.nMax = std::max(kept.nMax, it->pPerson->GetId());
    }
    kept.nEntries = entries.size();
    m_caches.Check(kept.nMax, [this] { return m_pPersons->GetMaxId(); },
                   [&kept] { return "largest person id " + std::to_string(kept.nMax); });
    return kept.nMax;
}

const std::vector<CCampaignData::SNationPerson> CCampaignData::s_noNationPersons;

const std::vector<CCampaignData::SNationPerson>* CCampaignData::GetNationPersons(int32_t nNationId)
{
    CArmyReachIndex& reach = *m_pArmyReach;
    if (!reach.IsAnswering())
        return nullptr;
    const size_t nEntries = m_pPersons->GetEntries().size();
    const SScopeListKey key{reach.GetOpenings(), m_pPersons->GetRewriteCount(),
                            CCampaignRevisions::Detached().GetUnlinkedNationChanges()};
    const bool bKept = m_keptNationPersons.Holds(key) && nEntries >= m_keptNationPersons.GetValue().nEntries;
    SNationPersons& kept = m_keptNationPersons.Keep(key);
    if (!bKept)
    {
        // Made again from the whole list; each nation's vector keeps its room.
        for (auto& entry : kept.byNation)
            entry.second.clear();
        kept.nEntries = 0;
    }
    // The entries appended since are placed by the nation they have now; a listed person's later
    // changes of nation move him (NotePersonNationChanged). They are read from the list's entries in
    // one block (GetPersonArray: the list's entries, one for one), each person's nation asked for
    // ahead of the walk, and a run of persons of one nation finds its vector once.
    if (kept.nEntries < nEntries)
    {
        const std::vector<CPerson*>& persons = GetPersonArray();
        std::vector<SNationPerson>* pLast = nullptr;
        int32_t nLast = 0;
        for (size_t i = kept.nEntries; i < persons.size(); ++i)
        {
            personprefetch::Ahead(persons, i, kNationLine);
            CPerson* p = persons[i];
            if (!p)
                continue;
            const int32_t nNation = p->GetNationId();
            if (!pLast || nNation != nLast)
            {
                pLast = &kept.byNation[nNation];
                nLast = nNation;
            }
            pLast->push_back(SNationPerson{i, p});
        }
    }
    kept.nEntries = nEntries;
    const auto found = kept.byNation.find(nNationId);
    const std::vector<SNationPerson>& answer = found != kept.byNation.end() ? found->second : s_noNationPersons;
    m_caches.Check(
        answer,
        [this, nNationId] {
            std::vector<const CPerson*> literal;
            for (const CPerson* p : *m_pPersons)
                if (p && p->GetNationId() == nNationId)
                    literal.push_back(p);
            return literal;
        },
        [nNationId] { return "persons of nation " + std::to_string(nNationId); },
        [](const std::vector<const CPerson*>& literal, const std::vector<SNationPerson>& kept) {
            return std::equal(literal.begin(), literal.end(), kept.begin(), kept.end(),
                              [](const CPerson* p, const SNationPerson& e) { return p == e.pPerson; });
        });
    return &answer;
}

CCampaignData::SPersonsOfId* CCampaignData::SPersonsById::Of(int32_t nId, bool bAdd)
{
    // An id below the bound has its place in the array (which grows up to the bound), any other in
    // the map: the bound stands until the table is made afresh, so each id keeps one place.
    if (nId >= 0 && static_cast<size_t>(nId) < dense.size())
        return &dense[static_cast<size_t>(nId)];
    if (nId >= 0 && static_cast<size_t>(nId) < nDenseBound)
    {
        if (!bAdd)
            return nullptr;
        dense.resize(std::min(nDenseBound, std::max<size_t>(static_cast<size_t>(nId) + 1, 2 * dense.size())));
        return &dense[static_cast<size_t>(nId)];
    }
    if (bAdd)
        return &sparse[nId];
    const auto found = sparse.find(nId);
    return found != sparse.end() ? &found->second : nullptr;
}

void CCampaignData::SPersonsById::Restart(size_t nListEntries)
{
    std::fill(dense.begin(), dense.end(), SPersonsOfId());
    sparse.clear();
    nEntries = 0;
    // Four times the list's entries and a margin (the array keeps its room).
    nDenseBound = std::max(dense.size(), 4 * nListEntries + 4096);
}

CPerson* CCampaignData::FindPersonById(int32_t nId)
{
    CArmyReachIndex& reach = *m_pArmyReach;
    if (!reach.IsAnswering())
        return m_pPersons->FindById(nId);
    const CPersonList& list = *m_pPersons;
    const CPersonList::EntryList& entries = list.GetEntries();
    // What the table holds depends on the list's entries and the persons' ids alone, whose changes the
    // counts below all see: it is kept from one turn to the next.
    const SListKey key{list.GetReshapeCount(), m_revisions.GetPersonIdChanges()};
    bool bKept = m_keptPersonsById.Holds(key);
    SPersonsById& kept = m_keptPersonsById.Keep(key);
    if (bKept && kept.nRemovals != list.GetRemovalCount())
    {
        // A removal takes out every entry of its person. With no id changed since the table was made,
        // his id then is the one the table saw: the entries looked at that hold it are all his when
        // the table's first is he and no other holds it, none when another alone holds it, and not
        // known when several persons hold it (the table is made afresh).
        std::span<const CPersonList::SRemoval> removed;
        bKept = list.GetRemovalsSince(kept.nRemovals, removed);
        for (size_t i = 0; bKept && i < removed.size(); ++i)
        {
            SPersonsOfId* pOf = kept.Of(removed[i].nId, false);
            if (!pOf || pOf->nEntries == 0)
                continue;
            if (pOf->bOthers)
                bKept = false;
            else if (pOf->pFirst == removed[i].pPerson)
            {
                kept.nEntries -= pOf->nEntries;
                *pOf = SPersonsOfId();
            }
        }
    }
    if (!bKept || entries.size() < kept.nEntries)
        kept.Restart(entries.size());
    const auto add = [&kept](CPerson* p) {
        SPersonsOfId& of = *kept.Of(p->GetId(), true);
        if (of.nEntries == 0)
            of.pFirst = p;
        else
            of.bOthers = of.bOthers || of.pFirst != p;
        ++of.nEntries;
    };
    // The entries not looked at yet: from the contiguous copy when it is the list's now (the month's
    // passes have just asked for it), the persons' ids asked for ahead; else from the list.
    const SPersonArray& array = m_keptPersonArray.GetValue();
    if (m_keptPersonArray.Holds(list.GetReshapeCount()) && array.nRemovals == list.GetRemovalCount() &&
        array.entries.size() == entries.size())
    {
        const std::vector<CPerson*>& persons = array.entries;
        for (size_t i = kept.nEntries; i < persons.size(); ++i)
        {
            personprefetch::Ahead(persons, i, personprefetch::Age);
            if (CPerson* p = persons[i])
                add(p);
        }
    }
    else
        for (auto it = EntryAt(entries, kept.nEntries); it != entries.end(); ++it)
            if (CPerson* p = it->pPerson)
                add(p);
    kept.nRemovals = list.GetRemovalCount();
    kept.nEntries = entries.size();
    const SPersonsOfId* pOf = kept.Of(nId, false);
    CPerson* pFound = pOf && pOf->nEntries > 0 ? pOf->pFirst : nullptr;
    m_caches.Check(pFound, [&list, nId] { return list.FindById(nId); },
                   [nId] { return "person of id " + std::to_string(nId); });
    return pFound;
}

const std::vector<CPerson*>& CCampaignData::GetPersonArray()
{
    const CPersonList& list = *m_pPersons;
    const CPersonList::EntryList& entries = list.GetEntries();
    // Every change of the list but an append or a removal moves its reshape count. With the count
    // unchanged, the kept entries of the persons removed since dropped are still the list's first
    // entries: a removal takes out every entry of its person and keeps the others' order, and an
    // append adds at the end.
    bool bKept = m_caches.IsOn() && m_keptPersonArray.Holds(list.GetReshapeCount());
    SPersonArray& kept = m_keptPersonArray.Keep(list.GetReshapeCount());
    if (bKept && kept.nRemovals != list.GetRemovalCount())
    {
        std::span<const CPersonList::SRemoval> removed;
        bKept = list.GetRemovalsSince(kept.nRemovals, removed);
        if (bKept)
        {
            // One bit of a 64-bit mask per removed person answers most entries without the search.
            const auto bit = [](const CPerson* p) {
                return uint64_t{1} << ((reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ull) >> 58);
            };
            uint64_t nMask = 0;
            kept.removed.clear();
            for (const CPersonList::SRemoval& r : removed)
            {
                kept.removed.push_back(r.pPerson);
                nMask |= bit(r.pPerson);
            }
            std::sort(kept.removed.begin(), kept.removed.end());
            const auto gone = [&kept, &bit, nMask](const CPerson* p) {
                return (nMask & bit(p)) != 0 && std::binary_search(kept.removed.begin(), kept.removed.end(), p);
            };
            kept.entries.erase(std::remove_if(kept.entries.begin(), kept.entries.end(), gone), kept.entries.end());
        }
    }
    if (!bKept || entries.size() < kept.entries.size())
    {
        kept.entries.clear();
        kept.entries.reserve(entries.size());
    }
    auto it = EntryAt(entries, kept.entries.size());
    for (; it != entries.end(); ++it)
        kept.entries.push_back(it->pPerson);
    kept.nRemovals = list.GetRemovalCount();
    m_caches.Check(
        kept.entries, [&entries]() -> const CPersonList::EntryList& { return entries; },
        [&entries] { return "person array of " + std::to_string(entries.size()) + " entries"; },
        [](const CPersonList::EntryList& literal, const std::vector<CPerson*>& array) {
            return std::equal(literal.begin(), literal.end(), array.begin(), array.end(),
                              [](const auto& entry, const CPerson* p) { return entry.pPerson == p; });
        });
    return kept.entries;
}

bool CCampaignData::IsKeepingResidents() const
{
    return m_pArmyReach->IsAnswering();
}

bool CCampaignData::IsListedResident(const CCastle& city, const CPerson* pPerson)
{
    CArmyReachIndex& reach = *m_pArmyReach;
    if (!m_keptResidents.Holds(reach.GetOpenings()))
        m_keptResidents.Keep(reach.GetOpenings()).clear();
    const CPersonList& list = city.GetResidentList();
    const CPersonList::EntryList& entries = list.GetEntries();
    CMemo<uint64_t, SResidents>& cityMemo = m_keptResidents.GetValue()[&city];
    const bool bKept =
        cityMemo.Holds(list.GetRewriteCount()) && entries.size() >= cityMemo.GetValue().nEntries;
    SResidents& kept = cityMemo.Keep(list.GetRewriteCount());
    if (!bKept)
    {
        kept.nEntries = 0;
        kept.few.clear();
        kept.pMany.reset();
    }
    // The entries appended since.
    constexpr size_t SMALL = 32; // residents searched one by one up to this many
    auto it = EntryAt(entries, kept.nEntries);
    for (; it != entries.end(); ++it)
    {
        const CPerson* p = it->pPerson;
        if (!p)
            continue;
        if (kept.pMany)
            kept.pMany->Insert(CFlatKeySet::Word(p));
        else
        {
            kept.few.push_back(p);
            if (kept.few.size() > SMALL)
            {
                kept.pMany = std::make_unique<CFlatKeySet>(kept.few.size() * 2);
                for (const CPerson* q : kept.few)
                    kept.pMany->Insert(CFlatKeySet::Word(q));
                kept.few.clear();
            }
        }
    }
    kept.nEntries = entries.size();
    bool bListed = false;
    if (pPerson)
        bListed = kept.pMany ? kept.pMany->Contains(CFlatKeySet::Word(pPerson))
                             : std::find(kept.few.begin(), kept.few.end(), pPerson) != kept.few.end();
    m_caches.Check(bListed, [&] { return pPerson && list.Contains(pPerson); }, [&] {
        return "resident " + std::to_string(pPerson ? pPerson->GetId() : -1) + " of city " + std::to_string(city.GetId());
    });
    return bListed;
}

void CCampaignData::NotePersonNationChanged(const CPerson& person, int32_t nOld)
{
    if (!m_keptNationPersons.IsValid())
        return;
    SNationPersons& kept = m_keptNationPersons.GetValue();
    // A person looked at is among the old nation's persons; one not looked at yet (not there) is
    // placed by his nation when he is. Every entry of his moves, in list order, to the new nation's.
    auto old = kept.byNation.find(nOld);
    if (old == kept.byNation.end())
        return;
    std::vector<SNationPerson> moved;
    std::vector<SNationPerson>& from = old->second;
    for (const SNationPerson& e : from)
        if (e.pPerson == &person)
            moved.push_back(e);
    if (moved.empty())
        return;
    from.erase(std::remove_if(from.begin(), from.end(), [&person](const SNationPerson& e) { return e.pPerson == &person; }),
               from.end());
    std::vector<SNationPerson>& to = kept.byNation[person.GetNationId()];
    for (const SNationPerson& e : moved)
        to.insert(std::lower_bound(to.begin(), to.end(), e.nOrdinal,
                                   [](const SNationPerson& a, uint64_t n) { return a.nOrdinal < n; }),
                  e);
}

int32_t CCampaignData::GetPersonIdBound()
{
    const CPersonList& list = *m_pPersons;
    const CPersonList::EntryList& entries = list.GetEntries();
    const uint64_t nAppends = list.GetAppendCount();
    const SListKey key{list.GetReshapeCount(), m_revisions.GetPersonIdChanges()};
    SIdBound& kept = m_keptIdBound.GetValue();
    bool bKept = m_caches.IsOn() && m_keptIdBound.Holds(key) && nAppends - kept.nAppends <= entries.size();
    const auto fits = [this](const CPerson* p) { return p && p->GetCampaign() == this; };
    if (bKept)
    {
        // The entries appended since are among the last ones (more may be looked at: a bound still).
        auto it = entries.end();
        for (uint64_t n = nAppends - kept.nAppends; n > 0 && bKept; --n)
        {
            --it;
            bKept = fits(it->pPerson);
            if (bKept)
                kept.nBound = std::max(kept.nBound, it->pPerson->GetId());
        }
    }
    if (!bKept)
    {
        bool bFit = true;
        int32_t nMax = 0;
        for (const CPersonList::Entry& e : entries)
            if (e.pPerson)
            {
                nMax = std::max(nMax, e.pPerson->GetId());
                bFit = bFit && fits(e.pPerson);
            }
            else
                bFit = false;
        kept.nBound = nMax;
        bKept = bFit && m_caches.IsOn();
    }
    kept.nAppends = nAppends;
    if (bKept)
        m_keptIdBound.Keep(key);
    else
        m_keptIdBound.Forget();
    m_caches.Check(
        kept.nBound, [this] { return m_pPersons->GetMaxIdLiterally(); },
        [&kept] { return "person id bound " + std::to_string(kept.nBound); },
        [](int32_t nLiteral, int32_t nBound) { return nLiteral <= nBound; });
    return kept.nBound;
}

SNewId CCampaignData::TakePersonId(int32_t nId)
{
    // The list's largest id counts only when it passes the counter: a bound at most the counter says
    // it does not, without finding it.
    const int32_t nBound = GetPersonIdBound();
    const int32_t listMax = nBound <= m_nHighestPersonId ? nBound : GetPersonListMaxId();
    SNewId id{ENewId::GIVEN, nId};
    // The counter behind the list: never hand out a used id, whatever was asked.
    if (nId == -1 || listMax > m_nHighestPersonId)
        id = m_personIds.Take(std::max(m_nHighestPersonId, listMax), *m_pPersons,
                              [](const CPerson* p) { return p ? p->GetId() : -1; }, m_nCampaignId);
    if (!id.IsRefused())
        m_nHighestPersonId = std::max(m_nHighestPersonId, id.nId);
    return id;
}

CPerson* CCampaignData::NewPerson(int32_t nId)
{
    const SNewId id = TakePersonId(nId);
    if (id.IsRefused())
        return nullptr;
    auto* pPerson = new CPerson(true);
    pPerson->SetId(id.nId);
    pPerson->SetCampaign(this);
    m_pPersons->AddTail(pPerson);
    return pPerson;
}

CNation* CCampaignData::NewNation(int32_t nId)
{
    const int32_t id = nId == -1 ? m_nHighestNationId + 1 : nId;
    m_nHighestNationId = std::max(m_nHighestNationId, id);
    auto* pNation = new CNation;
    pNation->SetId(id);
    pNation->SetCampaign(this);
    m_pNations->AddTail(pNation);
    pNation->GetMilitaryPlan().Reset();
    pNation->GetMilitaryPlan().SetCampaignLinks(m_pPersons.get(), m_pNations.get(), m_pDerivedCastles.get(),
                                                m_pCastles.get());
    return pNation;
}

SNewId CCampaignData::TakeWorldArmyId(int32_t nId)
{
    if (nId != -1)
        return {ENewId::GIVEN, nId};
    return m_worldArmyIds.Take(m_pWorldArmies->GetMaxId(), *m_pWorldArmies,
                               [](const CWorldArmy* a) { return a ? a->m_nId : -1; }, m_nCampaignId);
}

CWorldArmy* CCampaignData::NewWorldArmy(int32_t nId)
{
    const SNewId id = TakeWorldArmyId(nId);
    if (id.IsRefused())
        return nullptr;
    auto* pArmy = new CWorldArmy;
    pArmy->m_pCampaign = this;
    pArmy->SetId(id.nId);
    m_pWorldArmies->AddTail(pArmy);
    m_pArmyReach->NoteArmyAppended(pArmy);
    return pArmy;
}

void CCampaignData::DeleteWorldArmy(CWorldArmy* pArmy)
{
    if (!pArmy)
        return;
    GetListener()->OnWorldArmyRemoved(pArmy);
    if (CCastle* pCity = pArmy->GetHomeCity())
    {
        CNation* pOwner = pCity->GetOwnerNation();
        if (pArmy->m_bNational && pOwner)
            pOwner->RemoveWorldArmy(pArmy);
        else
            pCity->RemoveWorldArmy(pArmy);
    }
    // The cell under its position on the land grid (an army that moved since is searched for).
    const int32_t cell = WorldGridCell(pArmy->GetPosition());
    RemoveArmyFromCell(pArmy, cell < 0 ? NO_CELL : cell);
    for (CCastle* pCity : *m_pCastles)
        if (pCity)
            pCity->RemoveWorldArmy(pArmy);
    for (CNation* pNation : *m_pNations)
        if (pNation)
            pNation->RemoveWorldArmy(pArmy);
    m_pWorldArmies->Remove(pArmy);
    m_pArmyReach->NoteArmyRemoved(pArmy);
    delete pArmy;
}

void CCampaignData::DeleteUnlistedWorldArmy(CWorldArmy* pArmy)
{
    if (!pArmy)
        return;
    if (!m_caches.IsOn())
    {
        DeleteWorldArmy(pArmy);
        return;
    }
    // DeleteWorldArmy's steps but its search of every city's and nation's lists (the home city's or
    // owner's list, which it empties first, among them).
    GetListener()->OnWorldArmyRemoved(pArmy);
    const int32_t cell = WorldGridCell(pArmy->GetPosition());
    RemoveArmyFromCell(pArmy, cell < 0 ? NO_CELL : cell);
    m_caches.Check(
        false,
        [this, pArmy]
        {
            // The search, taking the army out wherever it is found, as DeleteWorldArmy would.
            bool bListed = false;
            for (CCastle* pCity : *m_pCastles)
            {
                if (!pCity)
                    continue;
                for (const CCastle::ArmyList* pList :
                     {&pCity->m_BasedArmies, &pCity->m_EnemyArmiesInReach, &pCity->m_OwnArmiesInReach})
                    bListed = bListed || std::find(pList->begin(), pList->end(), pArmy) != pList->end();
                pCity->RemoveWorldArmy(pArmy);
            }
            for (CNation* pNation : *m_pNations)
            {
                if (!pNation)
                    continue;
                const CNationMilitaryPlan& plan = pNation->GetMilitaryPlan();
                bListed = bListed || pNation->GetWorldArmies().Contains(pArmy) ||
                          plan.GetAllArmies().Contains(pArmy) || plan.GetEnemyArmies().Contains(pArmy) ||
                          plan.GetAlliedArmies().Contains(pArmy);
                pNation->RemoveWorldArmy(pArmy);
            }
            return bListed;
        },
        [pArmy] {
            return "world army " + std::to_string(pArmy->m_nId.Get()) +
                   ", deleted as listed nowhere, is listed";
        });
    m_pWorldArmies->Remove(pArmy);
    m_pArmyReach->NoteArmyRemoved(pArmy);
    delete pArmy;
}

int32_t CCampaignData::GetArmyCell(const CWorldArmy* pArmy)
{
    if (!pArmy)
        return -1;
    const int32_t cell = pArmy->GetCellIndex();
    return cell >= 0 ? cell : WorldGridCell(pArmy->GetPosition());
}

void CCampaignData::AddArmyToCell(CWorldArmy* pArmy, int32_t nCell)
{
    if (!pArmy)
        return;
    const int32_t cell = nCell == -1 ? GetArmyCell(pArmy) : nCell;
    m_armyCells[cell].push_back(pArmy);
}

void CCampaignData::RemoveArmyFromCell(CWorldArmy* pArmy, int32_t nCell)
{
    if (!pArmy)
        return;
    const int32_t cell = nCell == -1 ? GetArmyCell(pArmy) : nCell;
    auto it = m_armyCells.find(cell);
    if (it != m_armyCells.end())
    {
        std::erase(it->second, pArmy);
        if (it->second.empty())
            m_armyCells.erase(it);
        return;
    }
    // The army has moved since it was added: every cell loses it (emptied lists stay).
    for (auto& entry : m_armyCells)
        std::erase(entry.second, pArmy);
}

bool CCampaignData::GetArmiesAtCell(int32_t nCell, std::vector<CWorldArmy*>& out) const
{
    auto it = m_armyCells.find(nCell);
    if (it == m_armyCells.end())
        return false;
    out.insert(out.end(), it->second.begin(), it->second.end());
    return true;
}

bool CCampaignData::GetArmiesAtCell(int32_t nCell, CWorldArmyList& out) const
{
    auto it = m_armyCells.find(nCell);
    if (it == m_armyCells.end())
        return false;
    for (CWorldArmy* pArmy : it->second)
        out.AddTail(pArmy);
    return true;
}

void CCampaignData::RotateArmiesAtCell(int32_t nCell, CWorldArmy* pArmy, bool bBackwards)
{
    auto it = m_armyCells.find(nCell);
    if (it == m_armyCells.end() || it->second.empty())
        return;
    std::vector<CWorldArmy*>& stack = it->second;
    if (pArmy)
    {
        // Rotating until an army that is not in the stack comes first would never end.
        auto pos = std::find(stack.begin(), stack.end(), pArmy);
        if (pos != stack.end())
            std::rotate(stack.begin(), pos, stack.end());
        return;
    }
    if (bBackwards)
        std::rotate(stack.begin(), stack.end() - 1, stack.end());
    else
        std::rotate(stack.begin(), stack.begin() + 1, stack.end());
}

void CCampaignData::ClearArmyCellMap()
{
    m_armyCells.clear();
}

// ---- record -----------------------------------------------------------------------------------------

namespace
{

// Which of the fields read by hand an accepted version holds (docs/campaign-file.md has the table).
struct SRecordLayout
{
    int32_t v;
    bool Lists() const { return v >= 101; } // the player's and active nation, the date, the world armies
    bool PartyList() const { return v >= 105 && v <= 114; }
    bool Histories() const { return v >= 106; }
    bool UnversionedEvents() const { return v == 102 || v == 103; }
    bool Events() const { return v >= 104; }
    bool TrailingPersons() const { return v == 110 || v == 111; }
    bool Hints() const { return v >= 117; }
};

} // namespace

template <class V> void CCampaignData::VisitCities(V& v, CCampaignData& self)
{
    v("campaign id", self.m_nCampaignId);
    v.Record("cities", *self.m_pCastles);
}

template <class V> void CCampaignData::VisitNations(V& v, CCampaignData& self)
{
    v.Record("nations", *self.m_pNations);
    v.Record("derived cities", *self.m_pDerivedCastles);
    if (v.Since(101))
    {
        v("player nation id", self.m_nPlayerNationId);
        v("active nation id", self.m_nActiveNationId);
        v.Record("date", self.m_date);
    }
}

template <class V> void CCampaignData::VisitTexts(V& v, CCampaignData& self)
{
    if (v.Since(103))
    {
        v.Text("text 1", CMyString::MAX_READ_LENGTH, self.m_strText1);
        v.Text("text 2", CMyString::MAX_READ_LENGTH, self.m_strText2);
    }
    if (v.Since(107) && !v.Since(108))
        RECORD_Drop<CStringList>(v, "old string list");
    if (v.Since(108))
        for (CFourStrings& set : self.m_aNationNames)
            for (CMyString& text : set.m_astrText)
                v.Text("nation name", CMyString::MAX_READ_LENGTH, text);
    if (v.Since(109))
        v.Record("freed colours", self.m_freedColours);
}

template <class V> void CCampaignData::VisitCounters(V& v, CCampaignData& self)
{
    if (v.Since(111))
        v("highest person id", self.m_nHighestPersonId);
    if (v.Since(113))
        v("highest nation id", self.m_nHighestNationId);
    if (v.Since(114))
        v("player's dead ruler id", self.m_nPlayerDeadRulerId);
    if (v.Since(116))
        v.LooseFlag("parties shown", self.m_bPartiesShown);
    if (v.Since(117))
        v.Record("hints", self.m_hintQueue);
    if (v.Since(118))
        v.LooseFlag("old-age warning given", self.m_bOldAgeWarningGiven);
}

bool CCampaignData::Write(CMyFile& file)
{
    Validate();
    bool ok = file.Write(RECORD_VERSION);
    ok = RECORD_WriteRun(file, RECORD_VERSION, [&](auto& w) { VisitCities(w, *this); }) && ok;
    ok = m_pPersons->Write(file, false) && ok;
    ok = RECORD_WriteRun(file, RECORD_VERSION, [&](auto& w) { VisitNations(w, *this); }) && ok;
    ok = m_pWorldArmies->Write(file, false) && ok;
    ok = m_histories.Write(file, false) && ok;
    ok = m_pEventDB->Write(file) && ok;
    ok = RECORD_WriteRun(file, RECORD_VERSION, [&](auto& w) { VisitTexts(w, *this); }) && ok;
    ok = RECORD_WriteRun(file, RECORD_VERSION, [&](auto& w) { VisitCounters(w, *this); }) && ok;
    return ok;
}

bool CCampaignData::Read(CMyFile& file)
{
    Clear(true);
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_NoteReadFailure("CCampaignData::Read: record ends early\n");
        return false;
    }
    if (version < OLDEST_RECORD_VERSION || version > RECORD_VERSION)
    {
        // The old reader went on with an empty campaign; the rest of the list could not be found then.
        WLIB_NoteReadFailure("CCampaignData::Read: unknown version %d\n", version);
        return false;
    }
    const SRecordLayout layout{version};
    const char* const pszName = "CCampaignData";
    bool ok = RECORD_ReadRun(file, pszName, version, [&](auto& r) { VisitCities(r, *this); }) &&
              m_pPersons->Read(file, false) &&
              RECORD_ReadRun(file, pszName, version, [&](auto& r) { VisitNations(r, *this); });
    if (ok && layout.Lists())
    {
        ok = m_pWorldArmies->Read(file, false);
        if (ok)
            m_nStartYear = m_date.GetYear(); // a start record's own year (a saved game's loader sets its start's)
    }
    if (ok && layout.PartyList())
    {
        CPoliticalPartyList parties; // no longer kept
        ok = parties.Read(file);
    }
    if (ok && layout.Histories())
        ok = m_histories.Read(file, false);
    if (ok && layout.UnversionedEvents())
        ok = m_pEventDB->ReadUnversioned(file);
    if (ok && layout.Events())
        ok = m_pEventDB->Read(file);
    ok = ok && RECORD_ReadRun(file, pszName, version, [&](auto& r) { VisitTexts(r, *this); });
    if (ok && layout.TrailingPersons())
    {
        // A copy of persons that older versions carried; they never join the campaign.
        CPersonList dropped;
        ok = dropped.Read(file, false);
        dropped.Clear(true);
    }
    if (ok && layout.Hints())
        m_hintQueue.Clear(); // an id list appends what it reads
    ok = ok && RECORD_ReadRun(file, pszName, version, [&](auto& r) { VisitCounters(r, *this); });
    if (!ok)
    {
        WLIB_NoteReadFailure("CCampaignData::Read: damaged or short record (version %d)\n", version);
        Clear(true);
        return false;
    }
    if (!CheckPersonIds())
    {
        Clear(true);
        return false;
    }

    // The counters never trail the lists' largest ids (an empty list has none: its counter stays).
    if (m_pPersons->GetCount() > 0)
        m_nHighestPersonId = std::max(m_nHighestPersonId, m_pPersons->GetMaxId());
    if (m_pNations->GetCount() > 0)
        m_nHighestNationId = std::max(m_nHighestNationId, m_pNations->GetMaxId());
    SetBackPointers();
    ConvertLinkIDsToRealPointers();
    CAMPAIGN_RepairLoadedIds(*this);
    Validate();
    RepairLoadedState();
    return true;
}

bool CCampaignData::CheckPersonIds() const
{
    std::set<int32_t> seen;
    for (const CPerson* p : *m_pPersons)
    {
        if (!p)
            continue;
        const int32_t id = p->GetId();
        if (id < 0 || id > MAX_PERSON_ID)
        {
            WLIB_NoteReadFailure("CCampaignData::Read: campaign %d: person id %d outside 0..%d\n", m_nCampaignId, id,
                                 MAX_PERSON_ID);
            return false;
        }
        if (!seen.insert(id).second)
        {
            WLIB_NoteReadFailure("CCampaignData::Read: campaign %d: person id %d appears twice\n", m_nCampaignId, id);
            return false;
        }
    }
    return true;
}

// ---- link fix-up ---------------------------------------------------------------------------------

void CCampaignData::SetBackPointers()
{
    for (CPerson* pPerson : *m_pPersons)
        if (pPerson)
            pPerson->SetCampaign(this);
    for (CNation* pNation : *m_pNations)
        if (pNation)
            pNation->SetCampaign(this);
    for (CWorldArmy* pArmy : *m_pWorldArmies)
        if (pArmy)
            pArmy->m_pCampaign = this;
    for (CCastle* pCity : *m_pCastles)
        if (pCity)
            pCity->SetCampaign(this);
    // Derived cities keep no campaign pointer: nothing of theirs refers back.
}

int32_t CCampaignData::FixBuildingLevels(CCastle& city)
{
    const CCastleResource& r = city.GetResources();
    const struct
    {
        int slot;
        int32_t count;
    } built[] = {{CCastle::SLOT_BARRACKS, r.m_nBarracksBuilt}, {CCastle::SLOT_MARKET, r.m_nMarketsBuilt},
                 {CCastle::SLOT_ARENA, r.m_nArenasBuilt},       {CCastle::SLOT_LIBRARY, r.m_nLibrariesBuilt},
                 {CCastle::SLOT_STABLE, r.m_nStablesBuilt}};
    for (const auto& b : built)
        if (b.count > 0)
            city.m_aBuildings[b.slot].m_nLevel = 100;
    return 100;
}

namespace
{

template <class T> T* Lookup(const std::map<int32_t, T*>& m, int32_t id)
{
    auto it = m.find(id);
    return it == m.end() ? nullptr : it->second;
}

// The person's nation in the campaign's list, or null.
CNation* NationOf(CCampaignData& campaign, const CPerson& person)
{
    return campaign.GetNations().FindById(person.GetNationId());
}

// Whether the army's generals include the person.
bool IsGeneralOf(const CWorldArmy& army, const CPerson* pPerson)
{
    return army.m_Generals.Contains(pPerson);
}

// The job check of a person: true when the job matches a place the person holds (governor of the base
// city, one of its generals, jobless, a general of a world army based there, a member of the ruling
// family, a dependant of 14 or less, or — based in the capital — a national post, the ruler's spouse
// or a general of one of the nation's world armies). Otherwise logged and false.
bool IsJobValid(CCampaignData& campaign, CPerson& person)
{
    CCastle* pCity = person.GetBaseCityLink();
    const int32_t job = person.GetJob();
    if (pCity)
    {
        if (pCity->GetGovernor() == &person || pCity->GetGeneralList().Contains(&person))
            return true;
        for (CWorldArmy* pArmy : pCity->m_BasedArmies)
            if (pArmy && IsGeneralOf(*pArmy, &person))
                return true;
    }
    if (job == PERSON_JOB_NONE || job == PERSON_JOB_ROYAL_FAMILY)
        return true;
    if (job == PERSON_JOB_DEPENDANT && person.GetAge() <= 14)
        return true;
    CNation* pNation = NationOf(campaign, person);
    if (pCity && pNation && pNation->GetCapital() == pCity)
    {
        if (pNation->FindPostOf(&person) != CNation::POST_COUNT)
            return true;
        const CPerson* pRuler = pNation->GetRuler();
        if (pRuler && pRuler->m_nSpouseId == person.GetId())
            return true;
        for (const auto& e : pNation->GetWorldArmies())
            if (e.pObject && IsGeneralOf(*e.pObject, &person))
                return true;
    }
    WLIB_Log(100, "Person's job flag not valid:(name:%s, id:%d, job:%d)\n", person.GetFullName(), person.GetId(),
             job);
    return false;
}

// Relieves a person of every post: governor and general of the base city, general of the world armies
// based there, every national post, general of the nation's world armies; the job becomes 2. A
// dependant (job 128) keeps everything.
void RemoveFromAllPosts(CCampaignData& campaign, CPerson& person)
{
    if (person.GetJob() == PERSON_JOB_DEPENDANT)
        return;
    if (CCastle* pCity = person.GetBaseCityLink())
    {
        if (pCity->GetGovernor() == &person)
            pCity->SetGovernor(nullptr);
        pCity->GetGeneralList().Remove(&person);
        for (CWorldArmy* pArmy : pCity->m_BasedArmies)
            if (pArmy)
                pArmy->m_Generals.Remove(&person);
    }
    if (CNation* pNation = NationOf(campaign, person))
    {
        for (int post = 0; post < CNation::POST_COUNT; ++post)
            if (pNation->GetPostHolder(static_cast<CNation::EPost>(post)) == &person)
                pNation->SetPostHolder(static_cast<CNation::EPost>(post), nullptr);
        for (const auto& e : pNation->GetWorldArmies())
            if (e.pObject)
                e.pObject->m_Generals.Remove(&person);
    }
    person.SetJob(PERSON_JOB_NONE);
    person.MarkChanged();
}

// Step 12 of the link fix-up for one person: a job that fits no place the person holds becomes 128
// (under 15, relieved of every post) or 1 (a general of the base city).
void FixJob(CCampaignData& campaign, CPerson& person)
{
    if (IsJobValid(campaign, person))
        return;
    if (person.GetAge() < 15)
    {
        RemoveFromAllPosts(campaign, person);
        person.SetJob(PERSON_JOB_DEPENDANT);
        person.MarkChanged();
    }
    else
    {
        person.SetJob(PERSON_JOB_OFFICER);
        person.MarkChanged();
        if (CCastle* pCity = person.GetBaseCityLink())
            pCity->GetGeneralList().AddTail(&person);
    }
}

} // namespace

void CCampaignData::ConvertLinkIDsToRealPointers()
{
    // 1. The id maps (a later object with the same id replaces an earlier one).
    std::map<int32_t, CWorldArmy*> armies;
    std::map<int32_t, CPerson*> persons;
    std::map<int32_t, CCastle*> castles;
    std::map<int32_t, CHistory*> histories;
    std::map<int32_t, CNation*> nations;
    for (CWorldArmy* p : *m_pWorldArmies)
        if (p)
            armies[p->m_nId] = p;
    for (CPerson* p : *m_pPersons)
        if (p)
            persons[p->GetId()] = p;
    for (CCastle* p : *m_pCastles)
        if (p)
            castles[p->GetId()] = p;
    for (const CHistoryList::SEntry& e : m_histories.GetEntries())
        if (e.pRecord)
            histories[e.pRecord->m_nId] = e.pRecord;
    for (CNation* p : *m_pNations)
        if (p)
            nations[p->GetId()] = p;
    auto findCity = [&](int32_t id) { return Lookup(castles, id); };
    auto findPerson = [&](int32_t id) { return Lookup(persons, id); };
    auto findHistory = [&](int32_t id) { return Lookup(histories, id); };
    auto findNation = [&](int32_t id) { return Lookup(nations, id); };

    // 2.-5. Every object binds its own links.
    for (CPerson* p : *m_pPersons)
        if (p)
            p->ConvertLinkIDsToRealPointers(findCity, findHistory);
    for (CWorldArmy* p : *m_pWorldArmies)
        if (p)
            p->ConvertLinkIDsToRealPointers(findCity, findPerson);
    for (CCastle* p : *m_pCastles)
        if (p)
            p->ConvertLinkIDsToRealPointers(findPerson, findNation);
    for (CNation* p : *m_pNations)
        if (p)
            p->ConvertLinkIDsToRealPointers(armies, persons);

    // 6. The two world grids.
    for (CPathMapInformation* pMap : {&m_landPathMap, &m_seaPathMap})
        if (!pMap->HasCells())
        {
            pMap->Init(8640, 2505, 15, 15, 2, true, 16, "");
            pMap->GetNearbyVertexTable().Init(*pMap);
        }

    // 7. Generals of world armies stored without them: the leader and his subordinates.
    for (CWorldArmy* pArmy : *m_pWorldArmies)
    {
        if (!pArmy || !pArmy->m_Generals.GetEntries().empty() || pArmy->m_nLeaderId <= 0)
            continue;
        for (CPerson* p : *m_pPersons)
            if (p && (p->GetId() == pArmy->m_nLeaderId || p->m_nSuperiorId == pArmy->m_nLeaderId))
                pArmy->m_Generals.InsertSortedByJobRank(p);
    }

    // 8. Philosophies, and every person into its base city's person list.
    for (CPerson* p : *m_pPersons)
    {
        if (!p)
            continue;
        if (!p->HasValidPhilosophy())
            p->SetDefaultPhilosophy();
        if (CCastle* pCity = p->GetBaseCityLink())
            pCity->GetResidentList().AddTail(p); // a person without a base city is left as it is
    }

    // 9. Building levels.
    for (CCastle* p : *m_pCastles)
        if (p)
            FixBuildingLevels(*p);

    // 10. Nations.
    for (CNation* pNation : *m_pNations)
    {
        if (!pNation)
            continue;
        pNation->SetComputerControlled(pNation->GetId() != m_nPlayerNationId);
        CPerson* pRuler = pNation->GetRuler();
        if (!pRuler)
            continue;
        if (pRuler->GetJob() != PERSON_JOB_RULER)
        {
            WLIB_Log(100, "Person(id%d, campaignid:%d) %s is the ruler but his job id was set to something else (%d)\n",
                     pRuler->GetId(), m_nCampaignId, pRuler->GetFullName(), pRuler->GetJob());
            pRuler->SetJob(PERSON_JOB_RULER);
            pRuler->MarkChanged();
        }
        bool bHasReign = false;
        for (const CHistory* h : pRuler->GetHistoryList())
            bHasReign = bHasReign || (h && h->m_nNationId == pNation->GetId());
        // A ruler without a reign record for his nation gets one from today, with today's figures (a
        // record without them would compare the end of the reign with nothing).
        if (!bHasReign)
            pNation->OpenReignRecord(*pRuler);
        pNation->GetMilitaryPlan().Reset();
        pNation->GetMilitaryPlan().SetCampaignLinks(m_pPersons.get(), m_pNations.get(), m_pDerivedCastles.get(),
                                                    m_pCastles.get());
        CDatedRecord& joint = pNation->GetJointAttack();
        if ((joint.m_nFirstId != -1 && !findNation(joint.m_nFirstId)) ||
            (joint.m_nSecondId != -1 && !findNation(joint.m_nSecondId)))
            joint.Reset();
        auto dropDead = [&](CIntSet& set, CNationDateMap* pDates) {
            std::vector<int32_t> gone;
            for (int32_t id : set)
                if (!findNation(id))
                    gone.push_back(id);
            for (int32_t id : gone)
            {
                set.Remove(id);
                if (pDates)
                    pDates->erase(id);
            }
        };
        dropDead(pNation->GetWars(), nullptr);
        dropDead(pNation->GetMilitaryTreaties(), &pNation->m_MilitaryTreatyDates);
        dropDead(pNation->GetTradeTreaties(), &pNation->m_TradeTreatyDates);
        dropDead(pNation->GetPoliticalTreaties(), &pNation->m_PoliticalTreatyDates);
    }

    // 11. World armies: their base city's list, their grid and the army-cell map.
    for (CWorldArmy* pArmy : *m_pWorldArmies)
    {
        if (!pArmy)
            continue;
        CCastle* pCity = pArmy->GetHomeCity();
        if (pCity && !pArmy->m_bNational &&
            std::find(pCity->m_BasedArmies.begin(), pCity->m_BasedArmies.end(), pArmy) == pCity->m_BasedArmies.end())
            pCity->m_BasedArmies.push_back(pArmy);
        pArmy->m_pPathMap = pArmy->m_nKind == CWorldArmy::KIND_FLEET ? &m_seaPathMap : &m_landPathMap;
        AddArmyToCell(pArmy, -1);
    }

    // 12. Persons whose job fits no place they hold.
    for (CPerson* p : *m_pPersons)
        if (p && p->GetId() != m_nPlayerDeadRulerId)
            FixJob(*this, *p);

    // 13. The hint queue.
    if (m_hintQueue.GetCount() == 0)
        FillAdviceQueue();
}

void CCampaignData::FillAdviceQueue()
{
    std::vector<int32_t> pool;
    for (int32_t v = 0; v <= 13; ++v)
        pool.push_back(v);
    while (m_hintQueue.GetCount() < 14 && !pool.empty())
    {
        const int32_t v = WLIB_RandomInt(1, static_cast<int>(pool.size()), 0, __FILE__, __LINE__);
        m_hintQueue.PushBack(v);
        auto it = std::find(pool.begin(), pool.end(), v);
        if (it != pool.end())
            pool.erase(it);
    }
}

// ---- validation -------------------------------------------------------------------------------------

namespace
{

// Takes a person out of the campaign for good (removal, cause 0): the listener hears of it, the person
// leaves its city, posts, world armies and the nation's list, the changed-persons list and the
// campaign's list, which deletes it.
void DropPersonFromCampaign(CCampaignData& campaign, CPerson* pPerson);

void RemovePersonForGood(CCampaignData& campaign, CPerson* pPerson)
{
    pPerson->m_nCauseOfDeath = 0;
    pPerson->m_nStatus = -1;
    campaign.GetListener()->OnPersonDied(pPerson, 0);
    DropPersonFromCampaign(campaign, pPerson);
}

// The person leaves its city, posts, world armies and the nation's list, the changed-persons list and
// the campaign's list, which deletes it. Nobody is told.
void DropPersonFromCampaign(CCampaignData& campaign, CPerson* pPerson)
{
    if (CCastle* pCity = pPerson->GetBaseCityLink())
    {
        if (pCity->GetGovernor() == pPerson)
            pCity->SetGovernor(nullptr);
        pCity->GetGeneralList().Remove(pPerson);
        pCity->GetResidentList().Remove(pPerson);
    }
    for (CNation* pNation : campaign.GetNations())
    {
        if (!pNation)
            continue;
        for (int post = 0; post < CNation::POST_COUNT; ++post)
            if (pNation->GetPostHolder(static_cast<CNation::EPost>(post)) == pPerson)
                pNation->SetPostHolder(static_cast<CNation::EPost>(post), nullptr);
        pNation->GetPersons().Remove(pPerson);
    }
    for (CWorldArmy* pArmy : campaign.GetWorldArmies())
        if (pArmy)
            pArmy->m_Generals.Remove(pPerson);
    for (CCastle* pCity : campaign.GetCastles())
        if (pCity)
            pCity->GetGeneralList().Remove(pPerson);
    campaign.GetChangedPersons().Remove(pPerson);
    campaign.GetPersons().Remove(pPerson, true);
}

} // namespace

bool CCampaignData::Validate()
{
    // 1. Nations.
    std::vector<const CNation*> seen;
    for (CNation* pNation : *m_pNations)
    {
        if (!pNation)
            continue;
        if (pNation->m_nColour != NATION_COLOUR_NONE)
            for (const CNation* pEarlier : seen)
                if (pEarlier->m_nColour == pNation->m_nColour)
                {
                    WLIB_Log(100, "Both nations %s and %s in campaign %d have been assigned color %d\n",
                             pEarlier->GetName(), pNation->GetName(), m_nCampaignId, pNation->m_nColour);
                    break;
                }
        seen.push_back(pNation);
        bool bHasNull = false;
        for (CPerson* p : pNation->GetPersons())
            bHasNull = bHasNull || p == nullptr;
        if (bHasNull)
        {
            CPersonList kept;
            for (CPerson* p : pNation->GetPersons())
                if (p)
                    kept.AddTail(p);
            pNation->GetPersons() = kept;
        }
    }

    // 2. Cities.
    for (CCastle* pCity : *m_pCastles)
    {
        if (!pCity)
            continue;
        if (pCity->GetResources().m_nSupplies < 0)
            pCity->GetResources().m_nSupplies = 0;
        for (int32_t* pWord : {&pCity->m_nRaisedArmyOrders, &pCity->m_nArmyOrders})
            if (*pWord & 0x10000)
                *pWord = 0x8000;
    }

    // 3. Persons. Each person's nation is looked up by id in a table of the nation list made once
    // (the first nation of an id, as the list's own search finds it); the pass changes no nation.
    // Nor does it change the person list, an id or a base city (only the residents it adds): a spouse
    // is found in a table of the list's ids made once (the first entry of an id, as the list's own
    // search finds it; made when a first spouse is looked for), and each city's residents are walked
    // at most once (CResidentTable).
    std::unordered_map<int32_t, CNation*> nationsById; // looked up, never walked
    for (CNation* pNation : *m_pNations)
        if (pNation)
            nationsById.emplace(pNation->GetId(), pNation);
    // The list's entries from its contiguous copy (the pass does not change the list).
    const std::vector<CPerson*>& persons = GetPersonArray();
    CFlatKeyTable<CPerson*> personsById;
    bool bPersonsById = false;
    const auto findPerson = [&](int32_t nId) {
        if (!bPersonsById)
        {
            personsById.Reserve(persons.size());
            for (CPerson* q : persons)
                if (q)
                    personsById.Insert(static_cast<uint32_t>(q->GetId()), q);
            bPersonsById = true;
        }
        CPerson* const* ppFound = personsById.Find(static_cast<uint32_t>(nId));
        return ppFound ? *ppFound : nullptr;
    };
    CResidentTable residents; // the lists read in this pass when no kept residents answer
    const bool bKeptResidents = IsKeepingResidents();
    std::vector<CPerson*> setAside;
    for (size_t i = 0; i < persons.size(); ++i)
    {
        personprefetch::Ahead(persons, i, personprefetch::Checked);
        CPerson* p = persons[i];
        if (!p || p->GetId() == m_nPlayerDeadRulerId)
            continue;
        const auto itNation = nationsById.find(p->GetNationId());
        CNation* pNation = itNation != nationsById.end() ? itNation->second : nullptr;
        const int32_t rulerId = pNation && pNation->GetRuler() ? pNation->GetRuler()->GetId() : -1;
        if (p->GetJob() == PERSON_JOB_RULER && rulerId != p->GetId())
            WLIB_Log(100, "cmpgn:%d: person(id:%d, jobid:%d) %s has job flag == ruler, but nation's rulerid == %d (!= person's id)\n",
                     m_nCampaignId, p->GetId(), p->GetJob(), p->GetFullName(), rulerId);
        if (p->m_nSpouseId == 0)
            p->m_nSpouseId = -1;
        if (p->m_nSpouseId != -1 && p->m_nSpouseId != rulerId && p->GetJob() != PERSON_JOB_RULER)
            if (CPerson* pSpouse = findPerson(p->m_nSpouseId))
                WLIB_Log(100, "cpgn:%d: person(id:%d, jobid:%d, age:%d) %s is not ruler and has spouse(id:%d, jobid:%d, age:%d) %s who is not a ruler\n",
                         m_nCampaignId, p->GetId(), p->GetJob(), p->GetAge(), p->GetFullName(), pSpouse->GetId(),
                         pSpouse->GetJob(), pSpouse->GetAge(), pSpouse->GetFullName());
        if (p->m_szPortraitFile.empty())
            WLIB_Log(100, "Warning: Person id:%d name:%s in campaign:%d has no portrait\n", p->GetId(),
                     p->GetFullName(), m_nCampaignId);
        if (p->m_nPopularity > MAX_POPULARITY)
            WLIB_Log(100, "Warning: Person id:%d name:%s in campaign:%d has popularity(%d) > MAX_POPULARITY(%d)\n",
                     p->GetId(), p->GetFullName(), m_nCampaignId, p->m_nPopularity, MAX_POPULARITY);
        if (p->GetJob() == PERSON_JOB_DEPENDANT)
        {
            if (p->GetAge() >= 15 && p->m_nSpouseId != rulerId)
                setAside.push_back(p);
            else if (p->GetAge() < 15 && p->m_nSpouseId != -1)
                WLIB_Log(100, "Person (id:%d, campaign:%d) %s is a child but has a spouse\n", p->GetId(), m_nCampaignId,
                         p->GetFullName());
        }
        if (CCastle* pCity = p->GetBaseCityLink();
            pCity && !(bKeptResidents ? IsListedResident(*pCity, p) : residents.Contains(*pCity, p)))
        {
            // An append: the kept residents take it in when next asked.
            pCity->GetResidentList().AddTail(p);
            if (!bKeptResidents)
                residents.Add(*pCity, p);
        }
    }

    // 4. Persons set aside leave the campaign.
    for (CPerson* p : setAside)
        RemovePersonForGood(*this, p);
    return true;
}

// ---- repairs after reading ---------------------------------------------------------------------------

int CCampaignData::RepairLoadedState()
{
    int nRepairs = 0;
    // 1. Figures into their ranges.
    for (CPerson* p : *m_pPersons)
    {
        if (!p)
            continue;
        const struct
        {
            const char* pszName;
            int32_t* pValue;
            int32_t nMax;
        } figures[] = {{"loyalty", &p->m_nLoyalty, 100},
                       {"satisfaction", &p->m_nSatisfaction, 100},
                       {"popularity", &p->m_nPopularity, MAX_POPULARITY}};
        for (const auto& f : figures)
        {
            const int32_t v = std::clamp(*f.pValue, 0, f.nMax);
            if (v == *f.pValue)
                continue;
            WLIB_Log(WLIB_LOG_FILE_WARNING, "CCampaignData::Read: campaign %d: person %d %s %d set to %d\n",
                     m_nCampaignId, p->GetId(), f.pszName, *f.pValue, v);
            *f.pValue = v;
            ++nRepairs;
        }
    }

    // 2. The dead leave the campaign, except the player's dead ruler and a nation's ruler who still
    //    holds his post (his nation names his successor at the turn's start: CAMPAIGN_SucceedDeadRulers).
    std::vector<CPerson*> dead;
    for (CPerson* p : *m_pPersons)
        if (p && p->GetId() != m_nPlayerDeadRulerId && (!p->IsAlive() || p->m_nStatus < 0) &&
            !CAMPAIGN_IsNationsRuler(*this, *p))
            dead.push_back(p);
    std::vector<CWorldArmy*> touched; // armies that lose a general
    for (CPerson* p : dead)
    {
        WLIB_Log(WLIB_LOG_FILE_WARNING, "CCampaignData::Read: campaign %d: dead person %d (status %d) removed\n",
                 m_nCampaignId, p->GetId(), p->m_nStatus);
        for (CWorldArmy* pArmy : *m_pWorldArmies)
            if (pArmy && pArmy->m_Generals.Contains(p))
                touched.push_back(pArmy);
        DropPersonFromCampaign(*this, p);
        ++nRepairs;
    }

    // 3. World army generals based at no city leave their army; an army that lost a general gets a
    //    new leader when it needs one, and goes when it is left without generals, soldiers or leader.
    std::vector<CWorldArmy*> gone;
    for (CWorldArmy* pArmy : *m_pWorldArmies)
    {
        if (!pArmy)
            continue;
        std::vector<CPerson*> homeless;
        for (CPerson* g : pArmy->m_Generals)
            if (g && !g->GetBaseCityLink())
                homeless.push_back(g);
        if (homeless.empty() && std::find(touched.begin(), touched.end(), pArmy) == touched.end())
            continue;
        for (CPerson* g : homeless)
        {
            WLIB_Log(WLIB_LOG_FILE_WARNING,
                     "CCampaignData::Read: campaign %d: general %d of world army %d is based at no city; detached\n",
                     m_nCampaignId, g->GetId(), pArmy->m_nId.Get());
            pArmy->m_Generals.Remove(g);
            if (g->GetId() != m_nPlayerDeadRulerId)
                FixJob(*this, *g);
            ++nRepairs;
        }
        if (!pArmy->GetLeader())
            pArmy->SetLeader(-1);
        if (pArmy->m_Generals.GetCount() == 0 || pArmy->GetUnitCount() <= 0 || !pArmy->GetLeader())
            gone.push_back(pArmy);
    }
    for (CWorldArmy* pArmy : gone)
    {
        WLIB_Log(WLIB_LOG_FILE_WARNING,
                 "CCampaignData::Read: campaign %d: world army %d is left without generals, soldiers or leader; "
                 "removed\n",
                 m_nCampaignId, pArmy->m_nId.Get());
        DeleteWorldArmy(pArmy);
    }
    return nRepairs;
}

int32_t CCampaignData::GetStartYear(int32_t nCampaignType)
{
    return nCampaignType == 0 ? -231 : nCampaignType == 1 ? -260 : -44;
}
