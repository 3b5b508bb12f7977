// CCastle: change of owner (with the fall of a capital), governors, control modes, new persons and
// visitors, executions of a captured city's personnel, payroll units and the unrest warning.
#include "campaign/Castle.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "people/HistoryList.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonNameLists.h"
#include "people/PersonList.h"
#include "people/Region.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

int OwnerDraw(int lo, int hi, int nLine)
{
    return WLIB_RandomInt(lo, hi, 0, __FILE__, nLine);
}

// The ids of a person list, in order: a walk that survives deaths removing persons from the list.
std::vector<int32_t> OwnerIdsOf(const CPersonList& list)
{
    std::vector<int32_t> ids;
    for (const CPerson* p : list)
        if (p)
            ids.push_back(p->GetId());
    return ids;
}

// Happiness loses min(n, happiness).
void OwnerLoseHappiness(CCastle& city, int32_t n)
{
    city.m_nHappiness -= std::min(n, city.m_nHappiness);
}

// A trait raised by random(lo, hi), then kept within 25..89.
void OwnerRaiseTrait(int32_t& nTrait, int lo, int hi, int nLine)
{
    nTrait = std::clamp(nTrait + OwnerDraw(lo, hi, nLine), 25, 89);
}

void OwnerSetMale(CPerson& p, bool bMale)
{
    p.m_nMale = bMale ? 1 : 0;
}

int32_t OwnerPayrollUnits(const CPerson& p)
{
    return std::max(1, p.GetJobRank() / 40);
}

// The fall of a computer nation's capital that leaves it no city: the ruler governs the captured
// city, the governor and the ministers become its generals, the ruler's spouse and children leave.
void OwnerFallOfCapital(CCastle& city, CNation& nation)
{
    CPerson* pRuler = nation.GetRuler();
    if (!pRuler)
        return;
    if (CPerson* pGovernor = city.GetGovernor())
        city.AddGeneral(pGovernor);
    pRuler->RemoveFromAllPosts();
    pRuler->SetJob(PERSON_JOB_GOVERNOR);
    city.SetGovernorById(pRuler->GetId());
    for (CPerson* p : {nation.GetMilitaryMinister(), nation.GetCultureMinister(), nation.GetEconomyMinister(),
                       nation.GetPrimeMinister(), nation.GetBodyguard()})
        if (p)
            city.AddGeneral(p);
    // The ruler's spouse and children leave the campaign; each removal takes a person off the
    // resident list, so the walk goes by id over a copy.
    const int32_t nRulerId = pRuler->GetId();
    const int32_t nSpouseId = pRuler->m_nSpouseId;
    for (int32_t nId : OwnerIdsOf(city.GetResidentList()))
    {
        CPerson* p = city.GetResidentList().FindById(nId);
        if (p && p->GetJob() == PERSON_JOB_DEPENDANT && ((nSpouseId != -1 && nId == nSpouseId) || p->IsChildOf(nRulerId)))
            p->Die(0, -1, true);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Control

bool CCastle::SetControlMode(int32_t nFlags)
{
    const int32_t nStyles = CONTROL_MILITARY | CONTROL_ECONOMIC | CONTROL_CULTURE;
    if (nFlags & CONTROL_SELF)
    {
        m_nControlFlags |= nFlags;
        m_nControlFlags &= ~(CONTROL_NOT_PLAYER | nStyles);
    }
    else
        m_nControlFlags &= ~(CONTROL_SELF | CONTROL_NOT_PLAYER | nStyles);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Governor

bool CCastle::IsGovernor(int32_t nPersonId) const
{
    return nPersonId != -1 && nPersonId == GetGovernorId();
}

void CCastle::SetGovernorById(int32_t nPersonId)
{
    // The campaign's first person of that id (from its kept id table while a turn runs).
    CPerson* p = (nPersonId != -1 && m_pCampaign) ? m_pCampaign->FindPersonById(nPersonId) : nullptr;
    SetGovernor(p);
    if (!p)
        return;
    const CPerson* pPrimeMinister = m_pOwnerNation ? m_pOwnerNation->GetPrimeMinister() : nullptr;
    p->m_nSuperiorId = pPrimeMinister ? pPrimeMinister->GetId() : -1;
}

int32_t CCastle::AppointGovernor(CPerson* pCandidate, int32_t nRefusalJob, int32_t nOldGovernorJob, CCastle* pOldGovernorCity)
{
    CPerson* g = m_pGovernor;
    if (pCandidate == g)
        return 0;
    if (pCandidate && pCandidate->ObjectsToJobChange(PERSON_JOB_GOVERNOR, nRefusalJob, this, false, 100))
    {
        if (CCastle* pHome = pCandidate->GetBaseCity())
            OwnerLoseHappiness(*pHome, 25);
        return 4;
    }
    if (g && g->ObjectsToJobChange(nOldGovernorJob, PERSON_JOB_GOVERNOR, pOldGovernorCity, false, 100))
    {
        OwnerLoseHappiness(*this, 25);
        return 2;
    }
    if (g)
    {
        g->RemoveFromAllPosts();
        CCastle* pHome = g->GetBaseCity();
        if (pHome && pOldGovernorCity != pHome)
            pHome->ReturnDivisionToReserves(g);
        if (pOldGovernorCity == this && (nOldGovernorJob & PERSON_JOB_OFFICER) != 0)
            AddGeneral(g);
    }
    if (pCandidate)
    {
        CCastle* pHome = pCandidate->GetBaseCity();
        if (pHome && pHome != this)
        {
            pHome->ReturnDivisionToReserves(pCandidate);
            pHome->SendPersonTo(pCandidate, this);
        }
        pCandidate->RemoveFromAllPosts();
        pCandidate->SetJob(PERSON_JOB_GOVERNOR);
        SetGovernorById(pCandidate->GetId());
    }
    OwnerLoseHappiness(*this, 5);
    return 1;
}

void CCastle::AppointGovernorAutomatically()
{
    if (m_pGovernor)
        return;
    CPerson* pCandidate = GetBestCandidatePerson();
    if (!pCandidate)
    {
        CPersonList generals;
        CollectAvailableGenerals(generals, true, 5, false);
        const CPerson* pRuler = m_pOwnerNation ? m_pOwnerNation->GetRuler() : nullptr;
        if (!pRuler)
            generals.SortByPopularity();
        else if (pRuler->m_nResolve > 70 && (m_nControlFlags & CONTROL_MILITARY) != 0)
            generals.SortByLeadership();
        else if (pRuler->m_nSusceptibility < 50)
            generals.SortByPoliticalSkill();
        else
            generals.SortByPopularity();
        pCandidate = generals.GetAt(1);
    }
    if (pCandidate)
        AppointGovernor(pCandidate, pCandidate->GetJob(), pCandidate->GetJob(), this);
}

// ---------------------------------------------------------------------------------------------------
// Change of owner

CCastle* CCastle::ChangeOwner(CNation* pNation, double dLossFraction, bool bByForce)
{
    CNation* o = m_pOwnerNation;
    // 1. The old owner's cities as they are now.
    std::vector<CCastle*> cities;
    if (o)
        for (const auto& e : o->GetOwnCities())
            if (e.pObject)
                cities.push_back(e.pObject);

    // 2. The conqueror's reign record counts the city.
    if (CPerson* pRuler = pNation ? pNation->GetRuler() : nullptr)
    {
        CHistory* pLatest = nullptr;
        for (CHistory* h : pRuler->GetHistoryList())
            if (h && h->m_nNationId == pNation->GetId() && (!pLatest || pLatest->m_start.MonthsSince(h->m_start) < 0))
                pLatest = h;
        if (pLatest)
            ++pLatest->m_anCounters[bByForce ? HISTORY_CITIES_TAKEN_BY_FORCE : HISTORY_CITIES_GAINED_OTHERWISE];
    }

    // 3. The fall of a capital.
    if (o && IsCapital())
    {
        CCastleList staying;
        if (o->RelocateCapital(staying, pNation))
            cities.erase(std::remove_if(cities.begin(), cities.end(), [&](CCastle* c) { return staying.Contains(c); }),
                         cities.end());
        else
        {
            if (m_pCampaign)
                m_pCampaign->Validate();
            if (m_pCampaign && o->GetId() == m_pCampaign->GetPlayerNationId())
            {
                if (CPerson* pRuler = o->GetRuler())
                    pRuler->Die(11, -1, true);
                return nullptr;
            }
            OwnerFallOfCapital(*this, *o);
            std::vector<CWorldArmy*> armies;
            for (const auto& e : o->GetWorldArmies())
                if (e.pObject)
                    armies.push_back(e.pObject);
            for (CWorldArmy* pArmy : armies)
                pArmy->Disband(0.05, true, 10);
        }
        for (CCastle* pCity : cities)
            if (pCity && pCity != this)
                pCity->ChangeOwner(pNation, 0.75 * dLossFraction, false);
    }

    // 4. Losses.
    if (dLossFraction > 0.0)
    {
        const int32_t d = WLIB_Round(dLossFraction * 1000.0);
        const CDate today = m_pCampaign ? m_pCampaign->GetDate() : CDate();
        if (d >= OwnerDraw(1, 100, __LINE__))
        {
            WriteResources().m_nBarracksBuilt = 0;
            WriteResources().m_nHeavyInfantryCount = 0;
            WriteResources().m_nLightInfantryCount = 0;
            WriteResources().m_nArcherCount = 0;
            CCastleBuilding& b = m_aBuildings[SLOT_BARRACKS];
            b.m_nLevel = 0;
            b.m_bUnderConstruction = 0;
            b.m_ConstructionStart = today;
            UpdateBuildingCapacities();
        }
        if (d >= OwnerDraw(1, 100, __LINE__))
        {
            WriteResources().m_nStablesBuilt = 0;
            WriteResources().m_nCavalryCount = 0;
            WriteResources().m_nElephantCount = 0;
            CCastleBuilding& b = m_aBuildings[SLOT_STABLE];
            b.m_nLevel = 0;
            b.m_bUnderConstruction = 0;
            b.m_ConstructionStart = today;
            UpdateBuildingCapacities();
        }
        if (bByForce)
            m_nHappiness = 0;
        else
            OwnerLoseHappiness(*this, 50);
        m_nCulturePoints -= WLIB_Round(m_nCulturePoints * dLossFraction);
        WriteResources().Reduce(dLossFraction);
    }

    // 5. The residents: the ruling family loses its place; everyone takes the new nation.
    const int32_t nNewId = pNation ? pNation->GetId() : -1;
    for (int32_t nId : OwnerIdsOf(m_ResidentList))
    {
        CPerson* p = m_ResidentList.FindById(nId);
        if (!p)
            continue;
        if (p->GetJob() == PERSON_JOB_ROYAL_FAMILY)
        {
            p->RemoveFromAllPosts();
            p->SetJob(PERSON_JOB_NONE);
        }
        p->SetNation(nNewId);
    }

    // 6. The owner and the control flags.
    SetOwnerNation(pNation);
    m_nControlFlags &= ~CONTROL_SELF;
    if (m_pCampaign && nNewId == m_pCampaign->GetPlayerNationId())
        m_nControlFlags &= ~CONTROL_NOT_PLAYER;
    else
        m_nControlFlags |= CONTROL_NOT_PLAYER;

    // 7. The old owner loses the city, and with its last city itself.
    if (o)
    {
        o->GetOwnCities().Remove(this);
        if (o->GetCityCount() == 0 && m_pCampaign)
            m_pCampaign->DeleteNation(o, pNation);
    }

    // 8. The new owner.
    UpdateNearbyArmies();
    if (pNation && !pNation->GetOwnCities().Contains(this))
        pNation->GetOwnCities().Add(this);
    return this;
}

// ---------------------------------------------------------------------------------------------------
// New persons

CPerson* CCastle::CreatePerson(int32_t nId, int32_t nJob, double dFraction)
{
    if (!m_pCampaign)
        return nullptr;
    // A person is never made without a name. Without the folder's name lists, or in a city whose
    // region names none, the generation would fail: he is not made at all, but his id is spent as when
    // he was made and taken out again (as for a visitor), and the person list is left as it was.
    if (!CRegion::HasNameList(m_nRegion) || !CPersonNameLists::Get("data\\cmn").IsComplete())
    {
        WLIB_Log(100, "CCastle::CreatePerson: city %d (region %d) cannot name a new person; nobody is made\n", m_nId,
                 m_nRegion);
        m_pCampaign->TakePersonId(nId);
        return nullptr;
    }
    CPerson* pPerson = m_pCampaign->NewPerson(nId);
    if (!pPerson)
        return nullptr; // no person id free (logged): nobody is made
    pPerson->m_JoinDate = m_pCampaign->GetDate();
    if (!pPerson->GenerateRandom(pPerson->GetId(), "data\\cmn", this, m_pCampaign, -1, true, nullptr, -1, -1,
                                 nullptr))
    {
        // No name could be drawn after all: taken out again, his id spent.
        WLIB_Log(100, "CCastle::CreatePerson: city %d cannot name a new person; nobody is made\n", m_nId);
        m_pCampaign->GetPersons().Remove(pPerson, true);
        return nullptr;
    }
    pPerson->m_JoinDate = m_pCampaign->GetDate();
    pPerson->SetCampaign(m_pCampaign);
    pPerson->SetJob(nJob);
    pPerson->MarkChanged();

    const CPerson* pSuperior = nullptr;
    if (nJob == PERSON_JOB_RULER)
        pSuperior = nullptr;
    else if (nJob == PERSON_JOB_PRIME_MINISTER)
        pSuperior = m_pOwnerNation ? m_pOwnerNation->GetRuler() : nullptr;
    else if (nJob == PERSON_JOB_GOVERNOR)
        pSuperior = m_pOwnerNation ? m_pOwnerNation->GetPrimeMinister() : nullptr;
    else
        pSuperior = m_pGovernor;
    pPerson->m_nSuperiorId = pSuperior ? pSuperior->GetId() : -1;

    const int32_t nCulture = pPerson->m_nNameListCulture;
    if (nCulture != 1 && nCulture != 5 && nCulture != 6)
    {
        char szName[2 * PERSON_TEXT_SIZE + 8];
        std::snprintf(szName, sizeof(szName), "%s of %s", pPerson->GetKnownAsName(), GetNameText());
        pPerson->SetFullName(szName);
    }

    // Registered here as a new arrival (the random generation names this city as his home).
    pPerson->SetBaseCityId(-1);
    pPerson->SetBaseCityLink(nullptr);
    RegisterPerson(pPerson);
    if (dFraction > 0.0)
        FillDivisionFromReserves(pPerson, dFraction, -1, true);
    return pPerson;
}

CPerson* CCastle::RecruitGeneral()
{
    if (Resources().m_nTreasury < 0)
        return nullptr;
    return CreatePerson(-1, PERSON_JOB_OFFICER, 0.0);
}

CPerson* CCastle::CreateVisitor(int32_t nRoyalChance, const char* pszDataFolder, int32_t nCivilization, bool bSexOdds,
                                const char* pszPortraitFolder, int32_t nSex, int32_t nAge)
{
    if (!m_pCampaign)
        return nullptr;
    // 1. The new person, generated for this city. Without the folder's name lists generation refuses
    //    at once; the person is then not made at all, but his id is spent as when he was made and
    //    taken out again (the list walked twice for nothing).
    if (!CPersonNameLists::Get(pszDataFolder).IsComplete())
    {
        m_pCampaign->TakePersonId(-1);
        return nullptr;
    }
    CPerson* p = m_pCampaign->NewPerson(-1);
    if (!p)
        return nullptr; // no person id free (logged): nobody is made
    if (!p->GenerateRandom(p->GetId(), pszDataFolder, this, m_pCampaign, nCivilization, bSexOdds, pszPortraitFolder,
                           nSex, nAge, nullptr))
    {
        m_pCampaign->GetPersons().Remove(p, true);
        return nullptr;
    }
    // 2. Home, nation, residence and the visitor's mark.
    p->m_nHomeCityId = m_nId;
    p->SetNationId(GetOwnerNationId());
    if (!m_ResidentList.FindById(p->GetId()))
        m_ResidentList.AddTail(p);
    if (OwnerDraw(1, 100, __LINE__) > 25)
        p->m_bSpareFlag10 = 1;

    // 3. Royal family (in the capital, by chance) or jobless.
    p->RemoveFromAllPosts();
    bool bRoyal = false;
    if (IsCapital())
        bRoyal = OwnerDraw(1, 100, __LINE__) <= nRoyalChance;
    p->SetJob(bRoyal ? PERSON_JOB_ROYAL_FAMILY : PERSON_JOB_NONE);

    // 4. The kind of visitor: philosophy bit and traits.
    int32_t nBit = 0;
    if (bRoyal)
    {
        const int k = OwnerDraw(0, 28, __LINE__);
        nBit = k <= 4 ? 1 : k <= 12 ? 8 : k <= 17 ? 512 : k <= 22 ? 1024 : 2048;
    }
    else
    {
        const int k = OwnerDraw(0, 41, __LINE__);
        nBit = k <= 4 ? 1 : k <= 12 ? 8 : k <= 17 ? 64 : k <= 26 ? 512 : k <= 33 ? 1024 : 2048;
    }
    p->m_nPhilosophyFlag = nBit;
    switch (nBit)
    {
    case 1:
        if (bRoyal)
            p->m_nResolve = std::min(89, p->m_nResolve + OwnerDraw(15, 35, __LINE__));
        else
            OwnerRaiseTrait(p->m_nResolve, 15, 35, __LINE__);
        break;
    case 8:
    {
        p->SetCombatSkill(OwnerDraw(65, 90, __LINE__));
        const int s = OwnerDraw(0, 4, __LINE__);
        OwnerSetMale(*p, s == 0);
        break;
    }
    case 64:
    {
        OwnerRaiseTrait(p->m_nResolve, 25, 45, __LINE__);
        const int s = OwnerDraw(0, 2, __LINE__);
        OwnerSetMale(*p, s == 0);
        break;
    }
    case 512:
    {
        OwnerRaiseTrait(p->m_nResolve, 25, 45, __LINE__);
        OwnerRaiseTrait(p->m_nSusceptibility, 35, 60, __LINE__);
        const int s = OwnerDraw(0, 3, __LINE__);
        OwnerSetMale(*p, s == 0);
        break;
    }
    case 1024: OwnerRaiseTrait(p->m_nPoliticalSkill, 15, 35, __LINE__); break;
    default: OwnerRaiseTrait(p->m_nPoliticalSkill, 25, 45, __LINE__); break;
    }

    // 5. A valid philosophy, and the city's registration.
    if (!p->HasValidPhilosophy())
        p->SetDefaultPhilosophy();
    RegisterPerson(p);
    return p;
}

// ---------------------------------------------------------------------------------------------------
// A captured city's personnel

void CCastle::ExecuteAllButGovernors(bool bNotify)
{
    // Deaths and new generals change the resident list: walk a copy of the ids.
    for (int32_t nId : OwnerIdsOf(m_ResidentList))
    {
        CPerson* p = m_ResidentList.FindById(nId);
        if (!p)
            continue;
        if (p->GetJob() & PERSON_JOB_GOVERNOR)
        {
            AddGeneral(p);
            p->AdjustLoyalty(-100);
        }
        else
            p->Die(10, -1, bNotify);
    }
}

// ---------------------------------------------------------------------------------------------------
// Payroll units and unrest

int32_t CCastle::GetGovernorPayrollUnits() const
{
    int64_t n = 0;
    for (const CPerson* p : m_ResidentList)
        if (p && p->GetJob() == PERSON_JOB_GOVERNOR)
            n += OwnerPayrollUnits(*p);
    return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

int32_t CCastle::GetGovernmentPayrollUnits() const
{
    int64_t n = 0;
    if (m_pOwnerNation)
        for (const CPerson* p : m_ResidentList)
            if (p && m_pOwnerNation->IsGovernmentMember(p->GetId()))
                n += OwnerPayrollUnits(*p);
    return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

int32_t CCastle::GetOfficerPayrollUnits() const
{
    int64_t n = 0;
    for (const CPerson* p : m_ResidentList)
        if (p && p->GetJob() == PERSON_JOB_OFFICER)
            n += OwnerPayrollUnits(*p);
    return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

bool CCastle::IsUnrestDangerous() const
{
    ArmyList armies;
    CollectArmiesNear(armies, 48, m_Position, 40, 0);
    const int32_t S = GetArmyListStrength(armies);
    return (static_cast<int64_t>(m_nUnrest) - 50) - std::min(S, 1000) / 20 > 10;
}
