// CCastle: residents, registering and sending persons, generals, payroll, filling armies from the
// reserves, commanders for a new army and the world armies within reach of the city.
#include "campaign/Castle.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignWorldQueries.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "base/PathMapInformation.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The reserve counts the city keeps by unit type; -1 for a type without a reserve here.
bool HasReserve(int nUnitType)
{
    // Types 3, 5 and 7 fall to the default among 0 to 8, so FillArmyFromReserves passes them over
    // and ReturnDivisionToReserves refuses them with a log entry.
    switch (nUnitType)
    {
    case 0: case 1: case 2: case 4: case 6: case 8: return true;
    default: return false;
    }
}

// The full division size used when topping up an army from the reserves.
int32_t FullDivisionSize(int nUnitType)
{
    // FillArmyFromReserves takes its percentage of this size and never fills a division beyond it.
    // For the small sizes the percentage rounds down to nothing: 25 percent of 3 is 0, which that
    // method raises to 1.
    switch (nUnitType)
    {
    case 5: case 6: return 3;
    case 7: case 8: return 1;
    case 2: case 3: return 40;
    default: return 80;
    }
}

// Membership goes by id, not by pointer, so a different object with the same id counts as the same
// person.
bool ContainsId(const CPersonList& list, int32_t nId)
{
    // A person just made is the last of the campaign's list: looked at first, the same answer
    // without walking every person.
    const CPersonList::EntryList& entries = list.GetEntries();
    if (!entries.empty() && entries.back().pPerson && entries.back().pPerson->GetId() == nId)
        return true;
    return list.FindById(nId) != nullptr;
}

// Removes every entry holding this person's id (the list never deletes).
void RemoveById(CPersonList& list, int32_t nId)
{
    while (CPerson* p = list.FindById(nId))
        list.Remove(p, false);
}

// A null person counts as not serving, so callers have to test for null before they pick him on
// the strength of this answer.
bool InAnyArmy(const CPerson* pPerson)
{
    return pPerson && pPerson->GetWorldArmy() != nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Move costs

int32_t CCastle::GetInfluenceCost(const CPt2i& pt) const
{
    // The campaign's world queries (its influence map once the world map has set it up); a city
    // without a campaign has no cost.
    return m_pCampaign ? m_pCampaign->GetWorldQueries().GetInfluenceCost(*this, pt) : 0;
}

int32_t CCastle::GetMoveCost(const CPt2i& pt) const
{
    // The limits elsewhere in this class are in this scaled unit. An influence cost of 37 becomes
    // 592 and is within the reach of 600; 38 becomes 608 and is outside it.
    return 16 * GetInfluenceCost(pt);
}

// ---------------------------------------------------------------------------------------------------
// Persons

bool CCastle::RegisterPerson(CPerson* pPerson)
{
    // Registering twice is harmless to the lists, since each is searched by id before the person
    // is added. A null person is the one case that returns false.
    if (!pPerson)
        return false;
    const int32_t nId = pPerson->GetId();
    // The job is read here, so it must be set before the call. AddGeneral makes him an officer
    // first for this reason; otherwise he would not enter the general list.
    if (pPerson->GetJob() == PERSON_JOB_OFFICER && !ContainsId(m_GeneralList, nId))
        m_GeneralList.AddTail(pPerson);
    if (m_pCampaign && !ContainsId(m_pCampaign->GetPersons(), nId))
        m_pCampaign->GetPersons().AddTail(pPerson);
    if (!ContainsId(m_ResidentList, nId))
        m_ResidentList.AddTail(pPerson);
    // The person takes the nation of the city's present owner, whatever nation he had before.
    pPerson->SetNation(GetOwnerNationId());
    if (pPerson->GetBaseCityId() == m_nId)
    {
        // Keep the link in step with the id.
        pPerson->SetBaseCityLink(this);
        return true;
    }
    // Reached when his base city id still names another city. SendPersonTo sets the id beforehand,
    // so its call ends in the branch above.
    pPerson->SetBaseCity(m_nId, false);
    return true;
}

// Moves a person to another city: the travel cost is added to his status, he gives up his posts
// and his place among the residents here, and the destination registers him. Returns false with
// nothing changed when either pointer is null or he is already based there.
bool CCastle::SendPersonTo(CPerson* pPerson, CCastle* pDestination)
{
    if (!pPerson || !pDestination || pPerson->GetBaseCityId() == pDestination->GetId())
        return false;
    // Start: the army of this city in which he serves, or the city itself.
    CPt2i ptStart = m_Position;
    for (CWorldArmy* pArmy : m_BasedArmies)
        if (pArmy && ContainsId(pArmy->m_Generals, pPerson->GetId()))
        {
            ptStart = pArmy->GetPosition();
            break;
        }
    // The cost is asked of the destination at his starting point, so a general in the field is
    // charged from where his army stands, not from the city.
    const int32_t nCost = pDestination->GetInfluenceCost(ptStart);
    pPerson->m_nTravelDestinationId = m_nId; // the city he comes from
    // One is added for each 15 of influence cost, so a cost of 150 adds 10. It comes on top of
    // what the status already holds.
    pPerson->m_nStatus += WLIB_Round(nCost * (1.0 / 15.0));
    if (pPerson->m_nStatus != 0)
        pPerson->Die(0, pPerson->m_nStatus, false); // records the status only
    // This has to come before the base city id changes below, because the test compares that id
    // with this city.
    if (pPerson->GetBaseCityId() == m_nId)
        pPerson->RemoveFromAllPosts();
    RemoveById(m_ResidentList, pPerson->GetId());
    // Id and link are set together before registering, so RegisterPerson finds the id already
    // matching and finishes there.
    pPerson->SetBaseCityId(pDestination->GetId());
    pPerson->SetBaseCityLink(pDestination);
    return pDestination->RegisterPerson(pPerson);
}

// A person based elsewhere keeps his posts and merely loses his entry among the residents here.
// The list entry goes; the person object is not deleted by that.
void CCastle::RemovePerson(CPerson* pPerson)
{
    if (!pPerson)
        return;
    if (pPerson->GetBaseCityId() == m_nId)
        pPerson->RemoveFromAllPosts();
    RemoveById(m_ResidentList, pPerson->GetId());
}

// Puts a general's men back into this city's reserve of his unit type and leaves him with a single
// man of type 0. A type without a reserve is logged and leaves him unchanged, as does a count of
// 0.
void CCastle::ReturnDivisionToReserves(CPerson* pGeneral)
{
    if (!pGeneral)
        return;
    const int32_t s = pGeneral->GetSoldierCount();
    const int32_t t = pGeneral->GetUnitType();
    if (!HasReserve(t))
    {
        WLIB_Log(100, "unspecified div type.");
        return;
    }
    if (s == 0)
        return;
    // For types 6 and 8 the whole count goes back; for the others one man is held back. With 80
    // men of type 1 the reserve gains 79 and 1 stays; with 3 of type 6 it gains 3.
    const int32_t nReturned = (t == 6 || t == 8) ? s : s - 1;
    WriteResources().SetReserveCount(t, Resources().GetReserveCount(t) + nReturned);
    const int32_t nLeft = s - nReturned;
    // Also reached when nothing is left, as with types 6 and 8: he is still stored with one man,
    // and the type becomes 0 because his former unit is gone.
    if (nLeft <= 1)
    {
        pGeneral->StoreSoldierCount(1);
        pGeneral->StoreUnitType(0);
    }
    else
        pGeneral->StoreSoldierCount(nLeft);
}

// Makes a person a general of this city, fetching him from another city if need be. Returns 1 also
// when he is already in the general list, in which case nothing is changed, and 0 for a null
// person.
int32_t CCastle::AddGeneral(CPerson* pPerson)
{
    if (!pPerson)
        return 0;
    if (ContainsId(m_GeneralList, pPerson->GetId()))
        return 1;
    CCastle* pCurrent = pPerson->GetBaseCityLink();
    if (pCurrent && pCurrent != this)
    {
        // His men stay behind in the reserves of the city he leaves; he arrives here without them.
        // The travel cost is then charged by SendPersonTo.
        pCurrent->ReturnDivisionToReserves(pPerson);
        pCurrent->SendPersonTo(pPerson, this);
    }
    // The order matters: old posts are given up, then the job is set, and RegisterPerson comes
    // last because it reads the job to decide whether he enters the general list.
    pPerson->RemoveFromAllPosts();
    pPerson->SetJob(PERSON_JOB_OFFICER);
    return RegisterPerson(pPerson) ? 1 : 0;
}

// Appends to out without clearing it, as the other collecting methods here do. Only the job is
// tested, so a resident who is travelling or under age is included too.
void CCastle::CollectJoblessResidents(CPersonList& out) const
{
    for (CPerson* p : m_ResidentList)
        if (p && p->GetJob() == PERSON_JOB_NONE)
            out.AddTail(p);
}

// The job must equal PERSON_JOB_ROYAL_FAMILY exactly; a job with that bit among others would not
// match.
void CCastle::CollectPersonsWithJob8(CPersonList& out) const
{
    for (CPerson* p : m_ResidentList)
        if (p && p->GetJob() == PERSON_JOB_ROYAL_FAMILY)
            out.AddTail(p);
}

void CCastle::CollectResidents(CPersonList& out, bool bAdultsOnly) const
{
    for (CPerson* p : m_ResidentList)
    {
        if (!p)
            continue;
        // An adult here is alive, has a status of 0 and is at least 15 years old. Someone whose
        // journey has left a status other than 0 therefore does not count, which also keeps him
        // off the payroll.
        if (bAdultsOnly && !(p->IsAlive() && p->m_nStatus == 0 && p->GetAge() > 14))
            continue;
        out.AddTail(p);
    }
}

// The mask names the jobs to leave out: one shared bit is enough to skip a person, and a mask of 0
// leaves nobody out on account of his job.
void CCastle::CollectResidentsWithoutJobs(CPersonList& out, int32_t nJobMask) const
{
    for (CPerson* p : m_ResidentList)
        if (p && p->BelongsToCity(m_nId, false) && (p->GetJob() & nJobMask) == 0)
            out.AddTail(p);
}

// The same choice as CollectResidentsWithoutJobs, narrowed to persons whose status is 0.
void CCastle::CollectLivingPersons(CPersonList& out, int32_t nJobMask) const
{
    for (CPerson* p : m_ResidentList)
        if (p && p->BelongsToCity(m_nId, false) && (p->GetJob() & nJobMask) == 0 && p->m_nStatus == 0)
            out.AddTail(p);
}

int32_t CCastle::GetPersonnelPayroll() const
{
    CPersonList adults;
    CollectResidents(adults, true);
    adults.SortByJobRank();
    int64_t nSum = 0;
    // Each adult counts as his job rank divided by 40 in whole numbers, but at least 1, times the
    // payroll factor, and is rounded before adding. Rank 30 counts as 1 and rank 100 as 2; with a
    // factor of 1.5 a rank of 80 costs 3.
    for (CPerson* p : adults)
        nSum += WLIB_Round(std::max(1, p->GetJobRank() / 40) * m_dPayrollFactor);
    return static_cast<int32_t>(std::clamp<int64_t>(nSum, INT32_MIN, INT32_MAX));
}

// Adds the building budgets to the payroll in 64 bits and clamps the result, so large budgets
// cannot wrap into the opposite sign.
int32_t CCastle::GetTotalExpenses() const
{
    int64_t nSum = GetPersonnelPayroll();
    for (int slot : {SLOT_BARRACKS, SLOT_MARKET, SLOT_STABLE, SLOT_ARENA, SLOT_LIBRARY})
        nSum += m_aBuildings[slot].m_nBudget;
    // The shipyard's budget counts only while the city has a harbour, whatever amount is stored
    // for it.
    if (HasHarbour())
        nSum += m_aBuildings[SLOT_SHIPYARD].m_nBudget;
    return static_cast<int32_t>(std::clamp<int64_t>(nSum, INT32_MIN, INT32_MAX));
}

// ---------------------------------------------------------------------------------------------------
// Generals and armies

void CCastle::MoveGeneralToArmy(CWorldArmy* pArmy, CPerson* pPerson)
{
    // Nothing happens unless he is in this city's general list, so he must have been made a
    // general here first.
    if (!pArmy || !pPerson || !ContainsId(m_GeneralList, pPerson->GetId()))
        return;
    RemoveById(m_GeneralList, pPerson->GetId());
    // He serves in the army from now on: his army id names it, as CWorldArmy::AddGeneral sets it.
    pPerson->m_nWorldArmyId = pArmy->m_nId;
    // A leader id that names nobody among the army's generals counts as no leader, and the
    // newcomer then takes over the command below.
    CPerson* pLeader = pArmy->m_nLeaderId >= 0 ? pArmy->m_Generals.FindById(pArmy->m_nLeaderId) : nullptr;
    if (pLeader)
    {
        // With a leader in place the newcomer is sorted in by job rank and put under him; a higher
        // rank does not change the command.
        pArmy->m_Generals.InsertSortedByJobRank(pPerson);
        pPerson->m_nSuperiorId = pLeader->GetId();
        return;
    }
    pArmy->m_nLeaderId = pPerson->GetId();
    pArmy->m_Generals.AddTail(pPerson);
    // The others are put under the new leader. He is passed over himself, so he never becomes his
    // own superior.
    for (CPerson* p : pArmy->m_Generals)
        if (p && p != pPerson)
            p->m_nSuperiorId = pPerson->GetId();
}

// Tops up the army's divisions, one unit type at a time, by sharing out the city's reserve evenly
// in rounds. A division gains at most nPercent of the full size in one call, and never more than
// it lacks.
void CCastle::FillArmyFromReserves(CWorldArmy* pArmy, int32_t nPercent)
{
    if (!pArmy)
        return;
    for (int t = 0; t <= 8; ++t)
    {
        if (!HasReserve(t))
            continue;
        std::vector<CPerson*> L;
        for (CPerson* p : pArmy->m_Generals)
            if (p && p->GetUnitType() == t)
                L.push_back(p);
        const int32_t c = FullDivisionSize(t);
        // The most each division may still gain in this call. The floor of 1 lets small types grow
        // at all: for type 8, 25 percent of 1 is 0 and becomes 1.
        int32_t b = std::max(1, c * nPercent / 100);
        int32_t R = Resources().GetReserveCount(t);
        // Type 1 at 25 percent, reserve 30, divisions of 50 and 70: the allowance is 20 and the
        // first share 15. The first goes to 65, the second is filled to 80 with 10, leaving 5. In
        // the second round the first gets those 5 and ends at 70, with the reserve at 0.
        while (!L.empty() && R >= 1 && b > 0)
        {
            // With fewer men than divisions the share would be 0 and is raised to 1. The test
            // against the reserve below then stops the handing out: with 2 men and three divisions
            // the first two get one each.
            const int32_t q = std::max(1, std::min(b, R / static_cast<int32_t>(L.size())));
            std::vector<CPerson*> keep;
            for (CPerson* p : L)
            {
                bool bFull = false;
                if (q <= R)
                {
                    if (p->GetSoldierCount() + q < c)
                    {
                        p->StoreSoldierCount(p->GetSoldierCount() + q);
                        R -= q;
                    }
                    else
                    {
                        // Only the missing men are taken. A division already above the full size
                        // is cut down to it, and its surplus goes back to the reserve.
                        R -= c - p->GetSoldierCount();
                        p->StoreSoldierCount(c);
                        bFull = true;
                    }
                }
                if (!bFull)
                    keep.push_back(p);
            }
            // Full divisions drop out, so the next round divides what is left among fewer. The
            // allowance shrinks by at least 1 each round, which ends the loop.
            L.swap(keep);
            b -= q;
        }
        WriteResources().SetReserveCount(t, R);
    }
}

// Offers up to nCount persons who could lead a new army. The government is drawn on only in the
// capital, and persons already serving in an army are left out.
void CCastle::ChooseArmyCommanders(CPersonList& out, int nCount, bool bFromGovernment) const
{
    CNation* pNation = m_pOwnerNation;
    const bool bCapital = pNation && pNation->GetCapital() == this;
    // For a single commander there is an order of preference: the military minister, then the
    // ruler, then the governor. The first who fits is the whole answer; if none does, the general
    // choice below runs.
    if (nCount == 1)
    {
        CPerson* pFound = nullptr;
        if (bFromGovernment && bCapital)
        {
            CPerson* pMinister = pNation->GetMilitaryMinister();
            CPerson* pRuler = pNation->GetRuler();
            // The minister needs only to be free. The ruler must also have a leadership above 75
            // and fewer than 50 cities, and the governor below must pass the same leadership test.
            if (pMinister && !InAnyArmy(pMinister))
                pFound = pMinister;
            else if (pRuler && pRuler->GetLeadership() > 75 && pNation->GetCityCount() < 50 && !InAnyArmy(pRuler))
                pFound = pRuler;
        }
        if (!pFound && m_pGovernor && m_pGovernor->GetLeadership() > 75 && !InAnyArmy(m_pGovernor))
            pFound = m_pGovernor;
        if (pFound)
        {
            out.AddTail(pFound);
            return;
        }
    }
    // Here leadership is not tested, so a governor turned down above can still be chosen.
    std::vector<CPerson*> candidates;
    if (m_pGovernor)
        candidates.push_back(m_pGovernor);
    if (bFromGovernment && bCapital)
        for (int post = 0; post < CNation::POST_COUNT; ++post)
            if (CPerson* p = pNation->GetPostHolder(static_cast<CNation::EPost>(post)))
                candidates.push_back(p);
    for (CPerson* p : candidates)
        out.AddTail(p);
    for (CPerson* p : candidates)
        if (InAnyArmy(p))
            out.Remove(p, false);
    // The count includes whatever out held before the call, so the limit applies to the whole list
    // and not just to the persons added here.
    while (out.GetCount() > nCount)
        out.Remove(out.GetAt(1), false);
}

// The plain walk over the campaign's armies, used when the reach index has no answer and to check
// the index's answer. Campaign and owner must both be set; UpdateNearbyArmies tests them before it
// calls.
void CCastle::CollectNearbyArmiesLiterally(ArmyList& own, ArmyList& enemy) const
{
    for (CWorldArmy* pArmy : m_pCampaign->GetWorldArmies())
    {
        CNation* pNation = pArmy ? pArmy->GetNation() : nullptr;
        if (!pNation)
            continue;
        // The limit of 600 is inclusive. Armies of nations that are neither the owner nor at war
        // with it go into neither list.
        const int32_t nCost = GetMoveCost(pArmy->GetPosition());
        if (pNation == m_pOwnerNation)
        {
            if (nCost <= 600)
                own.push_back(pArmy);
        }
        else if (m_pOwnerNation->GetRelation(pNation) == NATION_RELATION_WAR && nCost <= 600)
            enemy.push_back(pArmy);
    }
}

// Rebuilds the two lists of own and enemy armies in reach. They are a snapshot: CCastleList's army
// selections read them as they stand, so this must run again after armies move or relations
// change.
void CCastle::UpdateNearbyArmies()
{
    // Cleared before the tests, so a city without a campaign or an owner ends with empty lists and
    // not with stale ones.
    m_OwnArmiesInReach.clear();
    m_EnemyArmiesInReach.clear();
    if (!m_pCampaign || !m_pOwnerNation)
        return;
    // The armies within move cost 600 come from the campaign's reach index while a turn runs; the
    // nation and the relation of each are read now.
    CArmyReachIndex& reach = m_pCampaign->GetArmyReach();
    const std::vector<CArmyReachIndex::SArmyAt>* pNear = reach.GetArmiesNear(*this);
    if (!pNear)
    {
        CollectNearbyArmiesLiterally(m_OwnArmiesInReach, m_EnemyArmiesInReach);
        return;
    }
    for (const CArmyReachIndex::SArmyAt& e : *pNear)
    {
        CNation* pNation = e.pArmy->GetNation();
        if (!pNation)
            continue;
        if (pNation == m_pOwnerNation)
            m_OwnArmiesInReach.push_back(e.pArmy);
        else if (m_pOwnerNation->GetRelation(pNation) == NATION_RELATION_WAR)
            m_EnemyArmiesInReach.push_back(e.pArmy);
    }
    // The comparison is of whole vectors, so the order counts as well: the index has to give the
    // armies in the same order as the campaign's list.
    m_pCampaign->GetCaches().Check(
        std::pair<const ArmyList&, const ArmyList&>(m_OwnArmiesInReach, m_EnemyArmiesInReach),
        [this] {
            std::pair<ArmyList, ArmyList> literal;
            CollectNearbyArmiesLiterally(literal.first, literal.second);
            return literal;
        },
        [this] { return "nearby armies of city " + std::to_string(m_nId); },
        [](const std::pair<ArmyList, ArmyList>& literal, const std::pair<const ArmyList&, const ArmyList&>& kept) {
            return literal.first == kept.first && literal.second == kept.second;
        });
}

CPerson* CCastle::GetBestCandidatePerson() const
{
    CArmyReachIndex* pReach = m_pCampaign ? &m_pCampaign->GetArmyReach() : nullptr;
    // Outside the time in which the index answers, nothing is kept and the residents are walked on
    // each call.
    if (!pReach || !pReach->IsAnswering())
        return FindBestCandidatePerson();
    // The walk reads the resident list (its entries: rewrites and appends), the residents' job and
    // base city (counted person fields) and the city's id.
    SCandidateKey key;
    // Each part of the key stands for something that could change the answer. If
    // FindBestCandidatePerson comes to read something new, it must be added here, or an outdated
    // person could be returned.
    key.nPersonChanges = m_pCampaign->GetRevisions().GetPersonChanges();
    key.nResidentRewrites = m_ResidentList.GetRewriteCount();
    key.nResidents = m_ResidentList.GetEntries().size();
    key.nOpenings = pReach->GetOpenings();
    key.nCityId = m_nId;
    return m_KeptCandidate.Get(
        m_pCampaign->GetCaches(), m_KeptCandidate.Holds(key), key, 0, [this] { return FindBestCandidatePerson(); },
        "best candidate of city", m_nId);
}

CPerson* CCastle::FindBestCandidatePerson() const
{
    CPerson* pBest = nullptr;
    for (CPerson* p : m_ResidentList)
    {
        // Left out are the royal family and anyone whose job shares a bit with 0x4750.
        if (!p || !p->BelongsToCity(m_nId, false) || p->GetJob() == PERSON_JOB_ROYAL_FAMILY || (p->GetJob() & 0x4750) != 0)
            continue;
        // The comparison is strict, so of two with equal job rank the earlier resident wins.
        // Without a suitable resident the answer is null.
        if (!pBest || p->GetJobRank() > pBest->GetJobRank())
            pBest = p;
    }
    return pBest;
}

// Only kind 0 is kept between calls; the other kinds are worked out each time. Both ways must give
// the same number, since GetReserveStrengthLiterally also supplies the kept value.
int32_t CCastle::GetReserveStrength(int32_t nKind) const
{
    CArmyReachIndex* pReach = m_pCampaign ? &m_pCampaign->GetArmyReach() : nullptr;
    if (nKind != 0 || !pReach || !pReach->IsAnswering())
        return GetReserveStrengthLiterally(nKind);
    // The sum reads the best candidate's skills, base city (its civilisation prices the units) and
    // campaign (the person links), and the five reserve counts: all counted or compared, so the
    // answer outlives the scope it was found in (the candidate is found by his own rule).
    const CPerson* p = GetBestCandidatePerson();
    const CCampaignRevisions& revisions = m_pCampaign->GetRevisions();
    const uint64_t nNow = revisions.GetPersonChanges();
    SReserveKey key;
    key.pPerson = p;
    key.nPersonEpoch = revisions.GetPersonEpoch();
    key.nCivilizationChanges = revisions.GetCivilizationChanges();
    int i = 0;
    for (int t : {1, 0, 2, 4, 6})
        key.anCounts[i++] = Resources().GetReserveCount(t);
    auto& kept = m_KeptReserve;
    // The key compares the candidate by pointer, which says nothing about changes to his skills.
    // The second test covers those, so both must hold before the kept sum is used again.
    const bool bStill = kept.Holds(key) && CPerson::UnchangedSince(revisions, std::array{p}, kept.Since());
    return kept.Get(
        m_pCampaign->GetCaches(), bStill, key, nNow, [this] { return GetReserveStrengthLiterally(0); },
        "land reserve strength of city", m_nId);
}

// With a candidate the reserves are weighed by what he would make of them; without one the bare
// counts are added. Kind 1 looks at the reserve of type 8 alone, and a kind other than 0 or 1
// gives 0.
int32_t CCastle::GetReserveStrengthLiterally(int32_t nKind) const
{
    const CPerson* p = GetBestCandidatePerson();
    const CCastleResource& r = Resources();
    int64_t nSum = 0;
    if (nKind == 0)
    {
        for (int t : {1, 0, 2, 4, 6})
        {
            const int32_t nCount = r.GetReserveCount(t);
            nSum += p ? p->GetUnitStrength(t, nCount) : nCount;
        }
    }
    else if (nKind == 1)
        nSum = p ? p->GetTroopPower(5, r.GetReserveCount(8)) : r.GetReserveCount(8);
    return static_cast<int32_t>(std::clamp<int64_t>(nSum, INT32_MIN, INT32_MAX));
}

// Own strength in reach plus the land reserves, divided by enemy strength in reach. Radius 2 also
// refreshes the stored lists of nearby armies, a side effect the other radii do not have.
double CCastle::GetForceRatio(int32_t nRadius)
{
    if (nRadius == 2)
    {
        UpdateNearbyArmies();
        const double dOwn = static_cast<double>(GetArmyListStrength(m_OwnArmiesInReach)) + GetReserveStrength(0);
        // The added 1 keeps the divisor above zero when no enemy is near: 500 in armies and 100 in
        // reserves against nobody give 600.
        const double dEnemy = static_cast<double>(GetArmyListStrength(m_EnemyArmiesInReach)) + 1.0;
        return dOwn / dEnemy;
    }
    // Within the reach index's bound the armies come from it (in army-list order, so the sums are
    // the same); beyond it every army is looked at.
    const int64_t nLimit = static_cast<int64_t>(nRadius) * 300;
    CArmyReachIndex* pReach = m_pCampaign && m_pOwnerNation && nLimit <= CArmyReachIndex::MAX_MOVE_COST
                                  ? &m_pCampaign->GetArmyReach()
                                  : nullptr;
    const std::vector<CArmyReachIndex::SArmyAt>* pNear = pReach ? pReach->GetArmiesNear(*this) : nullptr;
    if (!pNear)
        return GetForceRatioLiterally(nRadius);
    double dOwn = GetReserveStrength(0);
    double dEnemy = 1.0;
    for (const CArmyReachIndex::SArmyAt& e : *pNear)
    {
        CNation* pNation = e.pArmy->GetNation();
        // The index may list armies beyond this radius, since its own bound can be wider, so the
        // cost is tested again for each.
        if (!pNation || e.nMoveCost > nLimit)
            continue;
        if (pNation == m_pOwnerNation)
            dOwn += e.pArmy->GetStrength();
        else if (m_pOwnerNation->GetRelation(pNation) == NATION_RELATION_WAR)
            dEnemy += e.pArmy->GetStrength();
    }
    const double dRatio = dOwn / dEnemy;
    m_pCampaign->GetCaches().Check(
        dRatio, [&] { return GetForceRatioLiterally(nRadius); },
        [&] { return "force ratio of city " + std::to_string(m_nId) + " at radius " + std::to_string(nRadius); },
        [](double dLiteral, double dKept) { return dLiteral == dKept || (dLiteral != dLiteral && dKept != dKept); });
    return dRatio;
}

double CCastle::GetForceRatioLiterally(int32_t nRadius) const
{
    // Without a campaign or an owner no army is counted, and the ratio is simply the reserve
    // strength divided by 1.
    double dOwn = GetReserveStrength(0);
    double dEnemy = 1.0;
    if (m_pCampaign && m_pOwnerNation)
        for (CWorldArmy* pArmy : m_pCampaign->GetWorldArmies())
        {
            CNation* pNation = pArmy ? pArmy->GetNation() : nullptr;
            if (!pNation)
                continue;
            const int64_t nCost = GetMoveCost(pArmy->GetPosition());
            const int64_t nLimit = static_cast<int64_t>(nRadius) * 300;
            if (nCost > nLimit)
                continue;
            if (pNation == m_pOwnerNation)
                dOwn += pArmy->GetStrength();
            else if (m_pOwnerNation->GetRelation(pNation) == NATION_RELATION_WAR)
                dEnemy += pArmy->GetStrength();
        }
    return dOwn / dEnemy;
}

void CCastle::ExecuteAllPersons(bool bNotify)
{
    // Each death takes the person out of the resident list (and may delete him and his spouse):
    // walk a copy, by id, and skip whoever an earlier death already removed.
    std::vector<int32_t> ids;
    for (CPerson* p : m_ResidentList)
        if (p)
            ids.push_back(p->GetId());
    for (int32_t nId : ids)
        if (CPerson* p = m_ResidentList.FindById(nId))
            p->Die(10, -1, bNotify);
}

// Appends armies from the owner's military plan that are near the point, stand in a relation named
// by nMask and are not yet targeted by nLimit own armies. A city without an owner adds nothing.
void CCastle::CollectArmiesNear(ArmyList& out, int32_t nMask, const CPt2i& pt, int32_t nMaxCost, int32_t nLimit) const
{
    if (!m_pOwnerNation)
        return;
    // The owner's relation toward each army's nation, found once per nation: nothing here changes it.
    std::vector<std::pair<const CNation*, int32_t>> relations;
    const auto relationFlag = [this, &relations](const CNation* pNation) {
        for (const auto& r : relations)
            if (r.first == pNation)
                return r.second;
        const int32_t nFlag = m_pOwnerNation->GetRelationFlag(pNation);
        relations.emplace_back(pNation, nFlag);
        return nFlag;
    };
    // While a turn runs, the cities whose cost at the point is within the bound come from the reach
    // index (kept per point and bound): an army is near when the city holding its cell is one of them
    // instead of that city's cost table being read for every army. The tests only read, so the army
    // is tested for nearness before its nation.
    CArmyReachIndex* pReach = m_pCampaign ? &m_pCampaign->GetArmyReach() : nullptr;
    const std::vector<CCastle*>* pWithin = pReach ? pReach->GetCitiesWithin(pt, nMaxCost) : nullptr;
    // One body serves both ways of testing nearness: with a list of cities it looks the holder up,
    // with null it reads the cost table. The check at the end relies on the remaining tests being
    // shared.
    const auto collect = [&](const std::vector<CCastle*>* pCities, ArmyList& dst) {
        for (const auto& e : m_pOwnerNation->GetMilitaryPlan().GetAllArmies())
        {
            CWorldArmy* pArmy = e.pObject;
            if (!pArmy)
                continue;
            // The cost table of the city holding the army's cell (the army's home city until the
            // world map has set up the influence map), read at the point.
            const CCastle* pHolder = pArmy->GetHomeCity();
            if (m_pCampaign && m_pCampaign->GetInfluenceMap().IsInitialised())
            {
                const CWrldInfluenceMap& map = m_pCampaign->GetInfluenceMap();
                if (const CCastle* pCity = map.GetCityAt(map.GetGrid()->WorldToCell(pArmy->GetPosition())))
                    pHolder = pCity;
            }
            if (pCities)
            {
                // An army without a holding city passes here, in line with the other branch, where
                // its cost is taken as 0.
                if (pHolder && std::find(pCities->begin(), pCities->end(), pHolder) == pCities->end())
                    continue;
            }
            else if ((pHolder ? static_cast<int64_t>(pHolder->GetMoveCost(pt)) : 0) > nMaxCost)
                continue;
            // The mask applies only to an army that has a nation; one without is let through.
            if (const CNation* pNation = pArmy->GetNation())
                if ((relationFlag(pNation) & nMask) == 0)
                    continue;
            // A limit of 0 or less means no limit. Otherwise the armies based in the nation's own
            // cities that already target this one are counted: with a limit of 2, an army with two
            // pursuers is left out.
            if (nLimit > 0)
            {
                int nTargeting = 0;
                for (const auto& c : m_pOwnerNation->GetOwnCities())
                    if (c.pObject)
                        for (const CWorldArmy* pOwn : c.pObject->m_BasedArmies)
                            if (pOwn && pOwn->m_nTargetArmyId == pArmy->m_nId)
                                ++nTargeting;
                if (nTargeting >= nLimit)
                    continue;
            }
            dst.push_back(pArmy);
        }
    };
    // The caller's list may already hold armies, so only the part added from here on is compared
    // with the plain walk.
    const size_t nBefore = out.size();
    collect(pWithin, out);
    if (pWithin)
        m_pCampaign->GetCaches().Check(
            std::span<CWorldArmy* const>(out.data() + nBefore, out.size() - nBefore),
            [&] {
                ArmyList literal;
                collect(nullptr, literal);
                return literal;
            },
            [&] { return "armies near city " + std::to_string(m_nId); },
            [](const ArmyList& literal, std::span<CWorldArmy* const> kept) {
                return std::equal(kept.begin(), kept.end(), literal.begin(), literal.end());
            });
}

// Tells how much strength the city should hold back. A kind other than 0, or the order bit 0x400,
// asks for nothing, and a capital whose nation has a national army asks for a flat 1200.
int32_t CCastle::GetRequiredGarrison(int32_t nKind) const
{
    if (nKind != 0 || (m_nArmyOrders & 0x400) != 0)
        return 0;
    CNation* pNation = m_pOwnerNation;
    const bool bCapital = pNation && pNation->GetCapital() == this;
    if (bCapital)
        for (const auto& e : pNation->GetWorldArmies())
            if (e.pObject && e.pObject->m_bNational)
                return 1200;
    const int32_t nPopulation = GetPopulation();
    // With 60000 people d is 2 and r is 120. Below 30000 d is 0 and r is 25; r reaches its cap of
    // 300 at 150000 people, d its cap of 30 at 900000.
    int32_t d = std::min(30, nPopulation / 30000);
    int32_t r = nPopulation < 30000 ? 25 : std::min(300, nPopulation / 500);
    const CPerson* p = GetBestCandidatePerson();
    if (!p)
        return r;
    // A capital with less than half of the nation's people holds twice as much, provided the
    // candidate's resolve is above 50. The product is formed in 64 bits so it cannot overflow.
    if (bCapital && p->m_nResolve > 50 && static_cast<int64_t>(nPopulation) * 2 < pNation->GetTotalPopulation())
    {
        d *= 2;
        r *= 2;
    }
    const CPerson* pRuler = pNation ? pNation->GetRuler() : nullptr;
    if (!pRuler || pRuler->m_nResolve <= 35)
        return r;
    // Continuing with d at 2 and r at 120, a temperament of 50 adds 50 * 2 / 5 = 20, giving 140. A
    // calm or fierce value thus matters more in a larger city, because d scales it.
    r += (100 - p->m_nTemperament) * d / 5;
    const int32_t nStyle = m_nControlFlags & 0x7;
    // The first matching style decides, so the military bit outweighs the others. From 140 with d
    // at 2 the result is 144 for military, 160 for economic, 142 for culture and 180 for none of
    // them.
    if (nStyle & CONTROL_MILITARY)
        r += 2 * d;
    else if (nStyle & CONTROL_ECONOMIC)
        r += 10 * d;
    else if (nStyle & CONTROL_CULTURE)
        r += d;
    else
        r += 20 * d;
    return r;
}

void CCastle::MoveExcessReservesToArmies()
{
    const int32_t g = GetRequiredGarrison(0);
    // Worked out afresh at each use, because every filling takes men out of the reserves.
    auto strength = [this]() { return Resources().GetStrength(true, false, GetCivilization()); };
    if (strength() <= g)
        return;
    // Handing out goes on only while the strength is more than a tenth above the garrison: for a
    // garrison of 200 no further army is filled once the strength is down to 220.
    const double x = 1.1 * g;
    // The capital serves the nation's armies before those based in the city, so the latter get
    // only what is still in excess.
    if (m_pOwnerNation && m_pOwnerNation->GetCapital() == this)
    {
        std::vector<CWorldArmy*> armies;
        for (const auto& e : m_pOwnerNation->GetWorldArmies())
            if (e.pObject)
                armies.push_back(e.pObject);
        for (CWorldArmy* pArmy : armies)
            if (strength() > x)
                FillArmyFromReserves(pArmy, 25);
    }
    // The loop walks a copy, so it does not depend on the city's own list staying unchanged during
    // the fillings.
    const ArmyList based = m_BasedArmies;
    for (CWorldArmy* pArmy : based)
        if (pArmy && strength() > x)
            FillArmyFromReserves(pArmy, 25);
}
