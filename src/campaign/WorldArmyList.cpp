/*
 * Keeps an ordered list of army pointers and answers look-ups, selections, totals, checks and file
 * reads and writes over it. Two kept answers spare repeated walks: a table from id to the first
 * army holding it, and the largest id. Both lean on m_nChanges and the campaign's count of
 * renumberings, so code that links an army in must call NoteAdded afterwards, and code that takes
 * armies out must patch or outdate the kept answers itself. Lists saved as ids alone are read into
 * m_PendingIds and join the list when ConvertLinkIDsToRealPointers runs.
 */
#include "campaign/WorldArmyList.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignWorldQueries.h"
#include "campaign/Castle.h"
#include "campaign/ResidentTable.h"
#include "campaign/WorldArmy.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
// Kind -1 accepts every army, and is tested first, so the army is not read at all in that case.
bool IsOfKind(const CWorldArmy* pArmy, int32_t nKind)
{
    return nKind == -1 || pArmy->m_nKind == nKind;
}
} // namespace

// ---- adding and removing -----------------------------------------------------------------------

void CWorldArmyList::Add(CWorldArmy* pArmy)
{
    if (pArmy)
    {
        m_list.push_front(pArmy);
        // FRONT tells the id table that this army now comes before any other of the same id, so
        // the id has to lead to it from now on.
        NoteAdded(pArmy, EAddedAt::FRONT);
    }
    else
        WLIB_Log(75, "CWorldArmyList::Add: null army\n");
}

void CWorldArmyList::AddTail(CWorldArmy* pArmy)
{
    if (pArmy)
    {
        m_list.push_back(pArmy);
        NoteAdded(pArmy);
    }
    else
        WLIB_Log(75, "CWorldArmyList::AddTail: null army\n");
}

void CWorldArmyList::AppendAll(const CWorldArmyList& other)
{
    const List copy = other.m_list; // the list may append itself
    // The whole copy is linked in first and noted entry by entry afterwards. That works because
    // NoteAdded looks only at the army it is given and at the kept answers, not at the list.
    m_list.insert(m_list.end(), copy.begin(), copy.end());
    for (CWorldArmy* pArmy : copy)
        NoteAdded(pArmy);
}

// Takes out every entry of the army, comparing pointers only, and does not delete it; returns
// false when it was not listed. The kept largest id is forgotten only if the removed id reaches
// it: with ids 3, 5 and 7, removing 5 leaves 7 standing, while removing 7 calls for a new walk.
bool CWorldArmyList::Remove(const CWorldArmy* pArmy)
{
    const size_t before = m_list.size();
    m_list.remove_if([pArmy](const CWorldArmy* p) { return p == pArmy; });
    const bool bRemoved = m_list.size() != before;
    if (bRemoved)
    {
        // Must come before IdTableBeforeChange, which expects the counter to be exactly one step
        // ahead of the table.
        ++m_nChanges;
        // Every entry of the army is gone: its id goes with it unless another army holds it too.
        if (SIdTable* pIds = IdTableBeforeChange())
        {
            const auto it = pIds->first.find(pArmy->m_nId);
            // With duplicates about, another army of the same id may now be the first match, and
            // only a walk of the list can tell which. The table is then dropped instead of
            // patched.
            if (pIds->bDuplicates || it == pIds->first.end() || it->second != pArmy)
                pIds->bSet = false;
            else
            {
                pIds->first.erase(it);
                // The new stamp marks the patched table as current; without it the next look-up
                // would build the table again.
                pIds->nChanges = m_nChanges;
            }
        }
    }
    // The army was listed, so it still stands (only a kept list's armies are read).
    if (bRemoved && m_KeptMax.IsValid() && pArmy->m_nId >= m_KeptMax.GetValue())
        ForgetMax();
    return bRemoved;
}

void CWorldArmyList::Clear(bool bDeleteArmies)
{
    // Without the flag the armies live on and only the list forgets them.
    if (bDeleteArmies)
    {
        // An army listed twice is freed once (the set only answers "seen"; the list gives the order).
        std::unordered_set<const CWorldArmy*> seen;
        for (CWorldArmy* pArmy : m_list)
            if (seen.insert(pArmy).second)
                delete pArmy;
    }
    m_list.clear();
    m_PendingIds.clear();
    ForgetMax();
    // This step outdates the id table, whose pointers may now lead to freed armies. If the table
    // was stamped 7, the counter is 8 here and 9 after the next addition, so IdTableBeforeChange
    // sees a gap and drops the table.
    ++m_nChanges;
}

// ---- look-ups ----------------------------------------------------------------------------------

CWorldArmy* CWorldArmyList::FindById(int32_t nId) const
{
    // No table means a short or unfit list, and the plain walk answers. Both ways give the first
    // army in list order that has the id.
    const SIdTable* pIds = IdTable();
    if (!pIds)
        return FindByIdLiterally(nId);
    const auto it = pIds->first.find(nId);
    CWorldArmy* pFound = it == pIds->first.end() ? nullptr : it->second;
    // The table's answer is handed over together with the plain walk that yields the same answer,
    // and a label naming the look-up.
    pIds->pCampaign->GetCaches().Check(
        pFound, [this, nId] { return FindByIdLiterally(nId); },
        [nId] { return "the army list's army of id " + std::to_string(nId); });
    return pFound;
}

bool CWorldArmyList::HasIdListedTwice() const
{
    // The table noted duplicates while it was filled or patched, so no sorting is needed when it
    // stands.
    if (const SIdTable* pIds = IdTable())
        return pIds->bDuplicates;
    std::vector<int32_t> ids;
    ids.reserve(m_list.size());
    for (const CWorldArmy* pArmy : m_list)
        if (pArmy)
            ids.push_back(pArmy->m_nId);
    // Sorting brings equal ids side by side: 4, 9, 4 becomes 4, 4, 9 and the neighbours match. An
    // army listed twice counts as a duplicate, and so do two armies numbered -1, which the table
    // would not have taken.
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) != ids.end();
}

// The first match in list order wins. The id table has to reproduce this result, so a change to
// the rule here must be made in IdTable and NoteAdded too.
CWorldArmy* CWorldArmyList::FindByIdLiterally(int32_t nId) const
{
    for (CWorldArmy* pArmy : m_list)
        if (pArmy->m_nId == nId)
            return pArmy;
    return nullptr;
}

// Returns the table when it is current, builds it when it is not, and gives null when the caller
// has to walk the list. Being const, it changes only the kept table, not the list.
const CWorldArmyList::SIdTable* CWorldArmyList::IdTable() const
{
    if (m_list.size() < ID_TABLE_FROM)
        return nullptr;
    if (!m_pIds)
        m_pIds = std::make_unique<SIdTable>();
    SIdTable& t = *m_pIds;
    // The table stands only while the list is unchanged, no army was renumbered in the campaign
    // and the campaign's kept look-ups are still on. Testing bSet first matters, because
    // pRevisions and pCampaign are filled in only with a finished table.
    if (t.bSet && t.nChanges == m_nChanges && t.nIdChanges == t.pRevisions->GetArmyIdChanges() &&
        t.pCampaign->GetCaches().IsOn())
        return &t;
    // A list found unfit stays marked so until its next change, which spares a vain walk on each
    // look-up.
    if (t.bUnfit && t.nChanges == m_nChanges)
        return nullptr;
    // Made afresh: fit only when every army is numbered and all belong to one campaign (whose
    // revisions count their renumberings) whose kept look-ups are on.
    t.bSet = false;
    t.bUnfit = false;
    t.bDuplicates = false;
    // Stamped before the outcome is known, since both a finished table and an unfit mark hold for
    // this state of the list.
    t.nChanges = m_nChanges;
    t.first.clear();
    CCampaignData* pCampaign = m_list.front()->m_pCampaign;
    bool bFit = pCampaign && pCampaign->GetCaches().IsOn();
    for (CWorldArmy* pArmy : m_list)
    {
        if (!bFit)
            break;
        bFit = pArmy->m_nId != -1 && pArmy->m_pCampaign == pCampaign;
        // emplace leaves an existing entry alone, so the earliest army keeps the id and a later
        // one only sets the duplicate flag.
        if (bFit && !t.first.emplace(pArmy->m_nId, pArmy).second)
            t.bDuplicates = true;
    }
    if (!bFit)
    {
        // The walk may have stopped halfway, so the partial entries are thrown away.
        t.first.clear();
        t.bUnfit = true;
        return nullptr;
    }
    t.bSet = true;
    t.pCampaign = pCampaign;
    t.pRevisions = &CCampaignRevisions::Of(pCampaign);
    t.nIdChanges = t.pRevisions->GetArmyIdChanges();
    return &t;
}

// Gives the table for patching after a single change to the list, to be called once m_nChanges has
// been raised. A table stamped 7 fits a counter of 8; at 9 some other change went by unrecorded
// and the table is dropped. A caller that gets a table must either patch and restamp it or clear
// bSet.
CWorldArmyList::SIdTable* CWorldArmyList::IdTableBeforeChange() const
{
    if (!m_pIds || !m_pIds->bSet)
        return nullptr;
    SIdTable& t = *m_pIds;
    if (t.nChanges + 1 != m_nChanges || t.nIdChanges != t.pRevisions->GetArmyIdChanges())
    {
        t.bSet = false;
        return nullptr;
    }
    return &t;
}

// An id of -1 finds the first army without a leader, since that is the value m_nLeaderId holds
// then.
CWorldArmy* CWorldArmyList::FindByLeader(int32_t nPersonId) const
{
    for (CWorldArmy* pArmy : m_list)
        if (pArmy->m_nLeaderId == nPersonId)
            return pArmy;
    return nullptr;
}

CWorldArmy* CWorldArmyList::FindByGeneral(int32_t nPersonId) const
{
    for (CWorldArmy* pArmy : m_list)
        if (pArmy->m_Generals.FindById(nPersonId))
            return pArmy;
    return nullptr;
}

bool CWorldArmyList::Contains(const CWorldArmy* pArmy) const
{
    return IndexOf(pArmy) != -1;
}

// Counts from 0, whereas GetAt counts from 1: the head of the list has index 0 here and is
// GetAt(1).
int CWorldArmyList::IndexOf(const CWorldArmy* pArmy) const
{
    int index = 0;
    for (const CWorldArmy* p : m_list)
    {
        if (p == pArmy)
            return index;
        ++index;
    }
    return -1;
}

CWorldArmy* CWorldArmyList::GetAt(int n) const
{
    if (n <= 0)
    {
        WLIB_Log(75, "CWorldArmyList::GetAt: position %d (positions count from 1)\n", n);
        return nullptr;
    }
    // The position is counted down: for 3 it goes to 2, 1 and 0, which is reached at the third
    // army. A position past the end gives null without a log line.
    for (CWorldArmy* pArmy : m_list)
        if (--n == 0)
            return pArmy;
    return nullptr;
}

bool CWorldArmyList::HasArmyOfNation(int32_t nNationId) const
{
    for (const CWorldArmy* pArmy : m_list)
        if (pArmy->GetNationId() == nNationId)
            return true;
    return false;
}

CWorldArmy* CWorldArmyList::FindFirstReady(int32_t nNationId) const
{
    for (CWorldArmy* pArmy : m_list)
    {
        // An army qualifies only when its nation can be found, so one without a nation is passed
        // over whatever id is asked.
        const CNation* pNation = pArmy ? pArmy->GetNation() : nullptr;
        if (pNation && pNation->GetId() == nNationId && !pArmy->m_bActed)
            return pArmy;
    }
    return nullptr;
}

// Here -1 is no wildcard, unlike in the selections: it counts only armies whose kind is -1.
int CWorldArmyList::CountOfKind(int32_t nKind) const
{
    int n = 0;
    for (const CWorldArmy* pArmy : m_list)
        if (pArmy->m_nKind == nKind)
            ++n;
    return n;
}

int32_t CWorldArmyList::GetMaxId() const
{
    // Every army made asks (CCampaignData::NewWorldArmy): the walk is made again only after a
    // renumbering, the removal of the army holding the largest id or a change other than armies
    // added and taken out.
    if (m_KeptMax.IsValid() &&
        m_KeptMax.GetKey().nIdChanges == m_KeptMax.GetKey().pRevisions->GetArmyIdChanges())
        return m_KeptMax.GetValue();
    // Starting from 0 makes an empty list, or one of unnumbered armies only, answer 0, so that the
    // result is never negative.
    int32_t nMax = 0;
    bool bKeep = true;
    const CCampaignData* pCampaign = m_list.empty() ? nullptr : m_list.front()->m_pCampaign;
    for (const CWorldArmy* pArmy : m_list)
    {
        if (pArmy->m_nId > nMax)
            nMax = pArmy->m_nId;
        // Renumberings are counted in the armies' campaign's revisions: kept only when they share one.
        bKeep = bKeep && pArmy->m_nId != -1 && pArmy->m_pCampaign == pCampaign;
    }
    // The count of renumberings goes into the key with the maximum. For ids 3, 8 and 5 the kept
    // value is 8; NoteAdded raises it when 12 joins, and any renumbering in the campaign makes the
    // next call walk again.
    const CCampaignRevisions* pRevisions = &CCampaignRevisions::Of(pCampaign);
    if (bKeep)
        m_KeptMax.Keep(SMaxKey{pRevisions, pRevisions->GetArmyIdChanges()}) = nMax;
    else
        m_KeptMax.Forget();
    return nMax;
}

// The plain walk with the same floor of 0; it neither reads nor alters the kept maximum.
int32_t CWorldArmyList::GetMaxIdLiterally() const
{
    int32_t nMax = 0;
    for (const CWorldArmy* pArmy : m_list)
        if (pArmy->m_nId > nMax)
            nMax = pArmy->m_nId;
    return nMax;
}

// Brings the kept answers up to date after an army was linked in, and must be called once for each
// new entry. A missed call would leave the counter unchanged, and the id table would pass for
// current without knowing the army.
void CWorldArmyList::NoteAdded(CWorldArmy* pArmy, EAddedAt at)
{
    ++m_nChanges;
    if (SIdTable* pIds = IdTableBeforeChange())
    {
        // The table takes the army when it is numbered, of the table's campaign, and its place
        // decides its id's first match without looking at the list.
        const bool bFits = pArmy->m_nId != -1 && &pArmy->GetRevisions() == pIds->pRevisions;
        const auto it = bFits ? pIds->first.find(pArmy->m_nId) : pIds->first.end();
        // An army put somewhere inside the list may stand before or after the one already holding
        // its id. The first match is then unknown, so the table is dropped.
        if (!bFits || (it != pIds->first.end() && at == EAddedAt::INSIDE))
            pIds->bSet = false;
        else
        {
            if (it == pIds->first.end())
                pIds->first.emplace(pArmy->m_nId, pArmy);
            else
            {
                // At the back the earlier army stays the first match, and at the front the new one
                // takes its place.
                pIds->bDuplicates = true;
                if (at == EAddedAt::FRONT)
                    it->second = pArmy;
            }
            pIds->nChanges = m_nChanges;
        }
    }
    // The renumbering count is not tested here. Raising an outdated maximum does no harm, because
    // GetMaxId compares the count before it returns the value.
    if (!m_KeptMax.IsValid())
        return;
    // An unnumbered army may take its first id uncounted; another campaign's army counts elsewhere.
    if (pArmy->m_nId == -1 || &pArmy->GetRevisions() != m_KeptMax.GetKey().pRevisions)
        ForgetMax();
    else if (pArmy->m_nId > m_KeptMax.GetValue())
        m_KeptMax.GetValue() = pArmy->m_nId;
}

CPerson* CWorldArmyList::GetTopRankedLeader() const
{
    // The leaders are gathered into a list sorted by job rank, whose position 1 is the answer.
    // Armies without a leader add nothing, and null comes back when there is none at all.
    CPersonList leaders;
    for (const CWorldArmy* pArmy : m_list)
        if (CPerson* pLeader = pArmy->GetLeader())
            leaders.InsertSortedByJobRank(pLeader);
    return leaders.GetCount() > 0 ? leaders.GetAt(1) : nullptr;
}

// ---- totals ------------------------------------------------------------------------------------

int32_t CWorldArmyList::GetTotalStrength() const
{
    // Summed in 64 bits so that the additions cannot overflow a signed 32-bit value on the way.
    int64_t total = 0;
    for (const CWorldArmy* pArmy : m_list)
        total += pArmy->GetStrength();
    return static_cast<int32_t>(total);
}

int32_t CWorldArmyList::GetTotalUnitCount() const
{
    int64_t total = 0;
    for (const CWorldArmy* pArmy : m_list)
        total += pArmy->GetUnitCount();
    return static_cast<int32_t>(total);
}

// ---- selections --------------------------------------------------------------------------------

void CWorldArmyList::CollectByRelation(CWorldArmyList& out, int32_t nMask, const CNation* pNation, int32_t nKind) const
{
    // Matches are appended to what the output already holds. An army without a nation is left out,
    // unlike in worldarmyrules::FindArmyNear, which lets such an army through.
    if (!pNation)
        return;
    const List copy = m_list; // out may be this list
    for (CWorldArmy* pArmy : copy)
    {
        int32_t nFlags = 0;
        if (IsOfKind(pArmy, nKind) && pArmy->GetNation() && pArmy->GetRelationFlags(pNation, nMask, nFlags))
            out.AddTail(pArmy);
    }
}

void CWorldArmyList::CollectByRelationNear(CWorldArmyList& out, int32_t nMask, const CNation* pNation, int32_t nKind,
                                           const CPt2i& pt, int32_t nLimit) const
{
    // The nation's campaign prices the distances; a nation without one has nothing near.
    CCampaignData* pCampaign = pNation ? pNation->GetCampaign() : nullptr;
    if (!pCampaign)
        return;
    const CCampaignWorldQueries& queries = pCampaign->GetWorldQueries();
    // A list of its own holds the related armies, so the loop below stays bounded even if the
    // output is this list.
    CWorldArmyList related;
    CollectByRelation(related, nMask, pNation, nKind);
    // The limit itself is excluded: with a limit of 10, an army at move cost 9 is taken and one at
    // 10 is not.
    for (CWorldArmy* pArmy : related)
        if (queries.GetMoveCost(pt, pArmy->GetPosition()) < nLimit)
            out.AddTail(pArmy);
}

void CWorldArmyList::CollectByOrders(CWorldArmyList& out, int32_t nMask, int32_t nKind) const
{
    // If the output is this list, a walk over m_list itself would reach the armies just appended,
    // append them again and never end.
    const List copy = m_list;
    // One shared bit is enough: orders 6 and mask 3 share bit 2, so the army is taken. A mask of 0
    // takes none.
    for (CWorldArmy* pArmy : copy)
        if (IsOfKind(pArmy, nKind) && (pArmy->m_nOrders & nMask) != 0)
            out.AddTail(pArmy);
}

void CWorldArmyList::CollectAtSea(CWorldArmyList& out) const
{
    const List copy = m_list;
    for (CWorldArmy* pArmy : copy)
        if (pArmy->IsAtSea())
            out.AddTail(pArmy);
}

void CWorldArmyList::CollectByHomeCity(int32_t nCityId, CWorldArmyList& out) const
{
    const List copy = m_list;
    // The home city must exist as well as carry the id, so an army for which no city is found
    // stays out even if its stored id matches.
    for (CWorldArmy* pArmy : copy)
        if (pArmy->GetHomeCity() && pArmy->GetHomeCityId() == nCityId)
            out.AddTail(pArmy);
}

// ---- nearest army ------------------------------------------------------------------------------

CWorldArmy* CWorldArmyList::FindNearestByRelation(const CPt2i& pt, int32_t nMask, const CNation* pNation,
                                                  int32_t nKind) const
{
    if (!pNation)
        return nullptr;
    CWorldArmyList related;
    CollectByRelation(related, nMask, pNation, nKind);
    // Nearness is straight-line distance, not move cost. Squares are compared because they order
    // the same way as the distances and need no root: from (10, 10), an army at (13, 14) gives 25
    // and beats one at (10, 16), which gives 36. The earlier of equals stays.
    CWorldArmy* pNearest = nullptr;
    int64_t nBest = 0;
    for (CWorldArmy* pArmy : related)
    {
        const CPt2i pos = pArmy->GetPosition();
        // Widened before the subtraction, so coordinates far apart cannot overflow.
        const int64_t dx = static_cast<int64_t>(pos.x) - pt.x;
        const int64_t dy = static_cast<int64_t>(pos.y) - pt.y;
        const int64_t d = dx * dx + dy * dy;
        if (!pNearest || d < nBest)
        {
            pNearest = pArmy;
            nBest = d;
        }
    }
    return pNearest;
}

CWorldArmy* CWorldArmyList::FindNearestTo(const CWorldArmy* pArmy, int32_t nMask, int32_t nKind) const
{
    if (!pArmy)
        return nullptr;
    // The army itself is not excluded: if it is listed and the mask accepts its own nation, it
    // competes at distance 0. Without a nation the answer is null.
    return FindNearestByRelation(pArmy->GetPosition(), nMask, pArmy->GetNation(), nKind);
}

// ---- sorting -----------------------------------------------------------------------------------

void CWorldArmyList::InsertByStrength(CWorldArmy* pArmy)
{
    if (!pArmy)
        return;
    const int32_t nStrength = pArmy->GetStrength();
    // The list is expected to run from strongest to weakest. The army goes before the first
    // strictly weaker one, hence behind its equals: 300 put into 500, 300, 100 lands between 300
    // and 100.
    for (auto it = m_list.begin(); it != m_list.end(); ++it)
    {
        if ((*it)->GetStrength() < nStrength)
        {
            m_list.insert(it, pArmy);
            NoteAdded(pArmy, EAddedAt::INSIDE);
            return;
        }
    }
    m_list.push_back(pArmy);
    NoteAdded(pArmy);
}

void CWorldArmyList::SortByStrength()
{
    // The entries are moved out and put back one by one. Armies of equal strength keep their
    // order, because each goes behind its equals.
    const List copy = std::move(m_list);
    // A moved-from list is valid but its content is unspecified, so it is emptied explicitly.
    m_list.clear();
    // This extra step makes the first insertion find the id table two changes behind and drop it.
    // Otherwise the returning armies would meet their own old entries there. The kept largest id
    // may stay, as the same armies come back.
    ++m_nChanges;
    for (CWorldArmy* pArmy : copy)
        InsertByStrength(pArmy);
}

// ---- battle bookkeeping ------------------------------------------------------------------------

void CWorldArmyList::AdjustMoraleAfterBattle(double dRatio, bool bWon)
{
    int32_t nDelta = 0;
    if (bWon)
    {
        // A victory gives five points per unit of the ratio, cut toward zero: 2.5 gives 12.5 and
        // so 12.
        const double d = std::trunc(dRatio * 5.0);
        // Limited to -100..100 while still a double, since converting a value out of int32 range
        // is undefined.
        nDelta = d >= 100.0 ? 100 : (d <= -100.0 ? -100 : static_cast<int32_t>(d));
    }
    else if (dRatio > 0.0)
    {
        // In defeat a smaller ratio costs more: 4 gives -2.5 and so -2, 0.3 gives -33, and 0.05
        // gives -200, which is limited to -100. Above 10 the loss is cut to 0.
        const double d = std::trunc(-10.0 / dRatio);
        nDelta = d <= -100.0 ? -100 : static_cast<int32_t>(d);
    }
    else
        nDelta = -100; // no ratio to divide by: the worst defeat
    for (CWorldArmy* pArmy : m_list)
        pArmy->AdjustMorale(nDelta);
}

void CWorldArmyList::AddMovementPoints(double dPoints)
{
    for (CWorldArmy* pArmy : m_list)
        pArmy->m_dMovementPoints += dPoints;
}

// ---- checking ----------------------------------------------------------------------------------

bool CWorldArmyList::Validate() const
{
    // Stops at the first army that fails, so later ones are neither checked nor logged.
    for (const CWorldArmy* pArmy : m_list)
        if (!ValidateArmy(pArmy))
            return false;
    return true;
}

bool CWorldArmyList::ValidateArmy(const CWorldArmy* pArmy, CResidentTable* pResidents)
{
    if (!pArmy)
        return false;
    // The lower bound also turns away an army still numbered -1.
    if (pArmy->m_nId < 0 || pArmy->m_nId > MAX_VALID_ID)
    {
        WLIB_Log(100, "CWorldArmyList::Validate: army id %d out of range\n", pArmy->m_nId.Get());
        return false;
    }
    // One walk of the generals gathers what the checks below ask, in their order: the soldiers
    // (CWorldArmy::GetUnitCount: their sum as an int32), whether the leader id names a general
    // (CWorldArmy::GetLeader: none for -1) and the first general that is unbound, based elsewhere or
    // no resident of the home city (those checks stop at him; they only read, so running them on an
    // army that fails an earlier check changes nothing but the time).
    enum EGeneralBreach
    {
        BREACH_NONE,
        BREACH_UNBOUND,
        BREACH_BASE,
        BREACH_RESIDENT
    };
    const CCastle* pHome = pArmy->GetHomeCity();
    const int32_t nLeaderId = pArmy->m_nLeaderId;
    int64_t nSoldiers = 0;
    bool bLeader = false;
    EGeneralBreach eBreach = BREACH_NONE;
    const CPerson* pBreach = nullptr;
    for (const CPerson* pGeneral : pArmy->m_Generals)
    {
        if (!pGeneral)
        {
            // An unbound general ends the base and resident checks for those after him, but the
            // loop goes on, because soldiers and leader must still be gathered from all the
            // generals.
            if (eBreach == BREACH_NONE)
                eBreach = BREACH_UNBOUND; // an unbound general id
            continue;
        }
        nSoldiers += pGeneral->GetSoldierCount();
        if (!bLeader && nLeaderId != -1 && pGeneral->GetId() == nLeaderId)
            bLeader = true;
        if (eBreach != BREACH_NONE)
            continue;
        // The second test matters when the army has no home city: a general without a base would
        // otherwise match null with null, and the code below reads pHome.
        if (pGeneral->GetBaseCityLink() != pHome || !pHome)
        {
            eBreach = BREACH_BASE;
            pBreach = pGeneral;
            continue;
        }
        // A general listed among the residents has his id there; only otherwise are the
        // residents' ids read.
        const CPersonList& residents = pHome->GetResidentList();
        // The resident table, when the caller passes one, stands in for the search through the
        // city's list. Either way a miss by pointer is followed by a search by id.
        const bool bListed = pResidents ? pResidents->Contains(*pHome, pGeneral) : residents.Contains(pGeneral);
        if (!bListed && !residents.FindById(pGeneral->GetId()))
        {
            eBreach = BREACH_RESIDENT;
            pBreach = pGeneral;
        }
    }
    // Narrowed before the test so that it agrees with the int32 unit count the army itself
    // reports.
    if (static_cast<int32_t>(nSoldiers) == 0)
    {
        WLIB_Log(100, "CWorldArmyList::Validate: army %d has no soldiers\n", pArmy->m_nId.Get());
        return false;
    }
    if (!bLeader)
    {
        WLIB_Log(100, "CWorldArmyList::Validate: the leader %d of army %d is none of its generals\n",
                 pArmy->m_nLeaderId, pArmy->m_nId.Get());
        return false;
    }
    if (eBreach == BREACH_BASE)
    {
        const CCastle* pBase = pBreach->GetBaseCityLink();
        WLIB_Log(100, "Person");
        WLIB_Log(100, "(id:%d)", pBreach->GetId());
        WLIB_Log(100, "%s ", pBreach->GetFullName());
        WLIB_Log(100, "has different base castle(%d) than his/her army's base castle", pBase ? pBase->GetId() : -1);
        WLIB_Log(100, "(%d)\n", pHome ? pHome->GetId() : -1);
        return false;
    }
    if (eBreach == BREACH_RESIDENT)
    {
        WLIB_Log(100, "CWorldArmyList::Validate: general %d of army %d is no resident of city %d\n",
                 pBreach->GetId(), pArmy->m_nId.Get(), pHome->GetId());
        return false;
    }
    // Only an unbound general can still be pending here; he fails the army without a log line.
    return eBreach == BREACH_NONE;
}

// Answers as ValidateArmy does, but reuses an earlier pass while nothing it rested on has changed.
// Without a campaign, or while the reach index is not answering, the check is simply made.
bool CWorldArmyList::ValidateArmyKept(const CWorldArmy* pArmy, CResidentTable* pResidents)
{
    if (!pArmy || !pArmy->m_pCampaign)
        return ValidateArmy(pArmy, pResidents);
    CArmyReachIndex& reach = pArmy->m_pCampaign->GetArmyReach();
    if (!reach.IsAnswering())
        return ValidateArmy(pArmy, pResidents);
    const CCampaignRevisions& revisions = pArmy->m_pCampaign->GetRevisions();
    const uint64_t nNow = revisions.GetPersonChanges();
    // The key gathers what the check reads outside the generals themselves: the army's id, leader
    // and home city, and the rewrite and entry counts of the general and resident lists. Without a
    // home city the resident fields keep their initial values.
    CWorldArmy::SValidityKey key;
    key.nPersonEpoch = revisions.GetPersonEpoch();
    key.nIdChanges = revisions.GetPersonIdChanges();
    key.nGeneralRewrites = pArmy->m_Generals.GetRewriteCount();
    key.nGenerals = pArmy->m_Generals.GetEntries().size();
    key.pHome = pArmy->GetHomeCity();
    if (key.pHome)
    {
        key.nResidentRewrites = key.pHome->GetResidentList().GetRewriteCount();
        key.nResidents = key.pHome->GetResidentList().GetEntries().size();
    }
    key.nId = pArmy->m_nId;
    key.nLeaderId = pArmy->m_nLeaderId;
    auto& kept = pArmy->m_KeptValidity;
    // Only a kept pass is reused. A failing army is checked again on each call, so its log message
    // appears again too. Holds comes first, as the kept value means something only for the same
    // key.
    const bool bStill = kept.Holds(key) && kept.GetValue() &&
                        CPerson::UnchangedSince(revisions, pArmy->m_Generals, kept.Since());
    return kept.Get(
        pArmy->m_pCampaign->GetCaches(), bStill, key, nNow,
        [pArmy, pResidents] { return ValidateArmy(pArmy, pResidents); }, "validation of army", pArmy->m_nId);
}

// ---- files -------------------------------------------------------------------------------------

bool CWorldArmyList::Write(CMyFile& file, bool bIdsOnly) const
{
    bool ok = file.Write(int32_t{1});
    // Ids not yet turned into pointers are counted and written too, so an id list saved before its
    // conversion loses none of them.
    ok = file.Write(static_cast<int32_t>(m_list.size() + (bIdsOnly ? m_PendingIds.size() : 0))) && ok;
    // The write stands left of the && and therefore runs even after an earlier failure; ok only
    // remembers that one happened.
    for (const CWorldArmy* pArmy : m_list)
        ok = (bIdsOnly ? file.Write(pArmy->m_nId.Get()) : pArmy->Write(file)) && ok;
    if (bIdsOnly)
        for (int32_t nId : m_PendingIds)
            ok = file.Write(nId) && ok;
    return ok;
}

// Appends to the list without clearing it first. If a later army fails to read, those before it
// stay listed, so a caller that gets false may hold part of the file.
bool CWorldArmyList::Read(CMyFile& file, bool bIdsOnly)
{
    int32_t nVersion = -1;
    if (!file.Read(nVersion) || nVersion != 1)
    {
        WLIB_NoteReadFailure("CWorldArmyList::Read: unknown version %d\n", nVersion);
        return false;
    }
    int32_t nCount = -1;
    // Each entry takes at least 4 bytes, the size of a bare id, so a count the file cannot hold is
    // refused before anything is allocated.
    if (!file.Read(nCount) || nCount > MAX_READ_COUNT || !WLIB_CountFits(file, nCount, 4))
    {
        WLIB_NoteReadFailure("CWorldArmyList::Read: bad count %d\n", nCount);
        return false;
    }
    for (int32_t i = 0; i < nCount; ++i)
    {
        if (bIdsOnly)
        {
            int32_t nId = -1;
            if (!file.Read(nId))
                return false; // cannot happen: the count fits the file
            m_PendingIds.push_back(nId);
            continue;
        }
        // The army is linked in only after it has been read completely: a partial one is deleted,
        // and NoteAdded needs the id that comes from the file.
        auto* pArmy = new CWorldArmy;
        if (!pArmy->Read(file))
        {
            delete pArmy;
            WLIB_NoteReadFailure("CWorldArmyList::Read: army %d of %d ends early\n", i, nCount);
            return false;
        }
        m_list.push_back(pArmy);
        NoteAdded(pArmy);
    }
    return true;
}

// Appends the armies behind the pending ids in their saved order, after any already listed. Ids
// with no army are logged and dropped, and their number is returned; without a look-up function
// all of them are dropped.
int CWorldArmyList::ConvertLinkIDsToRealPointers(const std::function<CWorldArmy*(int32_t)>& findArmy)
{
    int nDropped = 0;
    for (int32_t nId : m_PendingIds)
    {
        CWorldArmy* pArmy = findArmy ? findArmy(nId) : nullptr;
        if (pArmy)
        {
            m_list.push_back(pArmy);
            NoteAdded(pArmy);
        }
        else
        {
            ++nDropped;
            WLIB_Log(75, "CWorldArmyList::ConvertLinkIDsToRealPointers: no army %d\n", nId);
        }
    }
    // Dropped ids go as well, so a second call adds nothing and returns 0.
    m_PendingIds.clear();
    return nDropped;
}
