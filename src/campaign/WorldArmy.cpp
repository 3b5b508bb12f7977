#include "campaign/WorldArmy.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/PathMapInformation.h"
#include "base/wlib_sys.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignWorldQueries.h"
#include "campaign/Castle.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <cmath>
#include <utility>

CWorldArmy::CWorldArmy() = default;
CWorldArmy::~CWorldArmy() = default;

// ---- raising -----------------------------------------------------------------------------------

bool CWorldArmy::RaiseAtCity(CCastle* pCity, int32_t nKind)
{
    if (!pCity)
    {
        WLIB_Log(75, "CWorldArmy::RaiseAtCity: army %d has no city to be raised at\n", m_nId.Get());
        return false;
    }
    // The army's campaign, else the city's: its map sites and its sea grid.
    CCampaignData* pCampaign = m_pCampaign ? m_pCampaign : pCity->GetCampaign();
    CPt2i ptSite;
    if (nKind == KIND_FLEET)
    {
        // Without a campaign there are no map sites, so no harbour site.
        if (!pCampaign || !pCampaign->GetWorldQueries().FindHarbourSite(*pCity, ptSite))
        {
            // A fleet needs the city's harbour site to put to sea.
            WLIB_Log(75, "CWorldArmy::RaiseAtCity: city %d has no harbour site for fleet %d\n", pCity->GetId(), m_nId.Get());
            return false;
        }
    }

    m_nStatusWord = 5;
    SetHomeCity(pCity);
    m_bRaised = 1;
    m_bFlagC = 0;
    m_nKind = nKind;
    if (nKind == KIND_LAND)
    {
        m_pPathMap = pCity->m_pLandPathMap;
        m_ptPosition = pCity->GetPosition();
        m_ptMoveTarget = m_ptPosition;
        m_ptOrderDestination = m_ptPosition;
        m_nOrders = ORDERS_LAND_RAISED;
        m_nValueE = 16;
    }
    else if (nKind == KIND_FLEET)
    {
        m_pPathMap = &pCampaign->GetSeaPathMap();
        m_ptPosition = ptSite;
        m_ptMoveTarget = ptSite;
        m_ptOrderDestination = ptSite;
        m_nOrders = ORDERS_FLEET;
        m_nValueE = 16;
    }
    if (pCampaign)
        pCampaign->GetArmyReach().NoteArmyMoved(this);
    if (m_pPathMap && m_pCampaign)
        m_pCampaign->AddArmyToCell(this, -1);
    return true;
}

void CWorldArmy::SetPosition(const CPt2i& pt)
{
    m_ptPosition.x = pt.x;
    m_ptPosition.y = pt.y;
    if (m_pCampaign)
        m_pCampaign->GetArmyReach().NoteArmyMoved(this);
}

CNation* CWorldArmy::GetNation() const
{
    return m_pHomeCity ? m_pHomeCity->GetOwnerNation() : nullptr;
}

int32_t CWorldArmy::GetNationId() const
{
    const CNation* pNation = GetNation();
    return pNation ? pNation->GetId() : -1;
}

bool CWorldArmy::GetRelationFlags(const CNation* pOther, int32_t nMask, int32_t& nFlags) const
{
    const CNation* pNation = GetNation();
    if (!pNation || !pOther)
        return false;
    const int32_t nRelation = pOther->GetRelation(pNation);
    const uint32_t nBit = nRelation >= 0 && nRelation <= 6 ? (1u << nRelation) : 0u;
    nFlags = (static_cast<uint32_t>(nMask) & 0xffu & nBit) != 0 ? static_cast<int32_t>(nBit) : 0;
    return nFlags != 0;
}

// ---- queries -----------------------------------------------------------------------------------

void CWorldArmy::AdjustMorale(int32_t nDelta)
{
    int64_t morale = static_cast<int64_t>(m_nMorale) + nDelta;
    if (morale < 0)
        morale = 0;
    if (morale > 100)
        morale = 100;
    m_nMorale = static_cast<int32_t>(morale);
}

CPerson* CWorldArmy::GetLeader() const
{
    if (m_nLeaderId == -1)
        return nullptr;
    return m_Generals.FindById(m_nLeaderId);
}

int32_t CWorldArmy::GetStrength() const
{
    if (m_Generals.GetCount() == 0)
        return 0;
    // A leader id that names none of the generals counts as leadership 0.
    const CPerson* pLeader = GetLeader();
    const int32_t nLeadership = pLeader ? pLeader->GetLeadership() : 0;
    const int32_t nUnitStrength = m_Generals.GetTotalUnitStrength();
    // The single-precision constant 0.01, products and sums in double; only the morale factor is
    // rounded to single precision (so morale 60 gives 1.1f, not the 1.0999999f of float arithmetic).
    const double dHundredth = static_cast<double>(0.01f);
    const double dLeaderFactor = static_cast<double>(nLeadership) * dHundredth + 0.5;
    const float fMoraleFactor = static_cast<float>(static_cast<double>(m_nMorale) * dHundredth + 0.5);
    const double dStrength = static_cast<double>(nUnitStrength) * dLeaderFactor * static_cast<double>(fMoraleFactor);
    // Keep the result within int32 (a hostile record can hold any soldier counts).
    if (!(dStrength < 2147483647.0))
        return INT32_MAX;
    if (!(dStrength > -2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(std::trunc(dStrength));
}

int32_t CWorldArmy::GetUnitCount() const
{
    int64_t total = 0;
    for (const CPerson* pGeneral : m_Generals)
        if (pGeneral)
            total += pGeneral->GetSoldierCount();
    return static_cast<int32_t>(total);
}

int32_t CWorldArmy::GetCellIndex() const
{
    if (!m_pPathMap)
        return -1;
    return m_pPathMap->CellToIndex(m_pPathMap->WorldToCell(m_ptPosition));
}

bool CWorldArmy::IsAtSea() const
{
    if (m_nKind == KIND_FLEET)
        return true;
    return m_pCampaign && m_pCampaign->GetWorldQueries().IsWater(*this, GetCellIndex());
}

// ---- record ------------------------------------------------------------------------------------

bool CWorldArmy::Write(CMyFile& file) const
{
    bool ok = file.Write(CURRENT_VERSION);
    ok = file.Write(m_bFlagA) && ok;
    ok = file.Write(m_bFlagB) && ok;
    ok = file.Write(m_bRaised) && ok;
    ok = file.Write(m_bFlagC) && ok;
    ok = file.Write(m_dMovementPerTurn) && ok;
    ok = file.Write(m_dMovementPoints) && ok;
    ok = file.Write(m_nMarchMode) && ok;
    ok = m_RemainingRoute.Write(file) && ok;
    ok = m_ReachMap.Write(file) && ok;
    ok = file.Write(GetHomeCityId()) && ok; // -1 for an army without a home city
    ok = file.Write(m_nStatusWord) && ok;
    ok = file.Write(m_nId.Get()) && ok;
    ok = file.Write(m_nWordD) && ok;
    ok = file.Write(m_ptMoveTarget.x) && ok;
    ok = file.Write(m_ptMoveTarget.y) && ok;
    ok = file.Write(m_ptPosition.x) && ok;
    ok = file.Write(m_ptPosition.y) && ok;
    ok = file.Write(m_nLeaderId) && ok;
    ok = file.Write(m_nKind) && ok;
    ok = file.Write(m_bEncamped) && ok;
    ok = file.Write(m_nSupplies) && ok;
    ok = file.Write(m_nMorale) && ok;
    ok = m_PlannedRoute.Write(file) && ok;
    ok = file.Write(m_ptOrderDestination.x) && ok;
    ok = file.Write(m_ptOrderDestination.y) && ok;
    ok = file.Write(m_nOrders) && ok;
    ok = file.Write(m_nValueE) && ok;
    ok = file.Write(m_nTargetArmyId) && ok;
    ok = file.Write(m_nTargetCityId) && ok;
    ok = file.Write(m_bNational) && ok;
    ok = file.Write(m_dRaisingFraction) && ok;
    ok = file.Write(m_bAutomatic) && ok;
    ok = m_Generals.Write(file, true) && ok;
    return ok;
}

bool CWorldArmy::Read(CMyFile& file)
{
    int32_t v = -1;
    if (!file.Read(v))
    {
        WLIB_NoteReadFailure("CWorldArmy::Read: record ends before its version\n");
        return false;
    }
    if (v < 1 || v > CURRENT_VERSION)
    {
        // Stored lists go on with the next record; this army stays as constructed.
        WLIB_NoteReadFailure("CWorldArmy::Read: unknown version %d\n", v);
        return true;
    }
    m_nVersionRead = v;

    bool ok = file.Read(m_bFlagA) && file.Read(m_bFlagB) && file.Read(m_bRaised) && file.Read(m_bFlagC) &&
              file.Read(m_dMovementPerTurn) && file.Read(m_dMovementPoints) && file.Read(m_nMarchMode);
    if (ok && v <= 8)
    {
        CIntList dropped; // an int list that versions up to 8 hold, no longer used
        ok = dropped.Read(file);
    }
    ok = ok && m_RemainingRoute.Read(file) && m_ReachMap.Read(file) && file.Read(m_nHomeCityId);
    if (ok && v <= 9)
    {
        int32_t nDropped = 0; // a value that versions up to 9 hold, no longer used
        ok = file.Read(nDropped);
    }
    int32_t nId = m_nId;
    ok = ok && file.Read(m_nStatusWord) && file.Read(nId) && file.Read(m_nWordD) && file.Read(m_ptMoveTarget.x) &&
         file.Read(m_ptMoveTarget.y) && file.Read(m_ptPosition.x) && file.Read(m_ptPosition.y);
    SetId(nId);
    if (ok && v >= 2)
        ok = file.Read(m_nLeaderId);
    if (ok && v >= 3)
        ok = file.Read(m_nKind);
    else if (ok)
        m_nKind = KIND_LAND;
    if (ok && v >= 4)
        ok = file.Read(m_bEncamped);
    else if (ok)
        m_bEncamped = 0;
    if (ok && v >= 5)
        ok = file.Read(m_nSupplies) && file.Read(m_nMorale);
    else if (ok)
    {
        m_nSupplies = 500;
        m_nMorale = 75;
    }
    ok = ok && m_PlannedRoute.Read(file);
    if (ok && v >= 6)
        ok = file.Read(m_ptOrderDestination.x) && file.Read(m_ptOrderDestination.y) && file.Read(m_nOrders) &&
             file.Read(m_nValueE) && file.Read(m_nTargetArmyId) && file.Read(m_nTargetCityId);
    if (ok && v >= 7)
        ok = file.Read(m_bNational);
    if (ok && v >= 8)
        ok = file.Read(m_dRaisingFraction);
    if (ok && v >= 11)
        ok = file.Read(m_bAutomatic);
    if (ok && v >= 12)
        ok = m_Generals.Read(file, true);
    if (!ok)
        WLIB_NoteReadFailure("CWorldArmy::Read: record of version %d ends early or is damaged\n", v);
    return ok;
}

// ---- links -------------------------------------------------------------------------------------

int32_t CWorldArmy::GetHomeCityId() const
{
    return m_pHomeCity ? m_pHomeCity->GetId() : m_nHomeCityId;
}

void CWorldArmy::SetHomeCity(CCastle* pCity)
{
    StoreHomeCity(pCity);
    m_nHomeCityId = pCity ? pCity->GetId() : -1;
}

void CWorldArmy::ConvertLinkIDsToRealPointers(const std::function<CCastle*(int32_t)>& findCity,
                                              const std::function<CPerson*(int32_t)>& findPerson)
{
    StoreHomeCity((findCity && m_nHomeCityId != -1) ? findCity(m_nHomeCityId) : nullptr);
    if (!m_pHomeCity && m_nHomeCityId != -1)
    {
        WLIB_Log(75, "CWorldArmy::ConvertLinkIDsToRealPointers: army %d has no city %d\n", m_nId.Get(), m_nHomeCityId);
        m_nHomeCityId = -1;
    }
    else if (m_pHomeCity && m_pHomeCity->GetId() != m_nHomeCityId)
        WLIB_Log(75, "CWorldArmy::ConvertLinkIDsToRealPointers: city %d answers for id %d\n", m_pHomeCity->GetId(),
                 m_nHomeCityId);
    if (findPerson)
        m_Generals.ConvertLinkIDsToRealPointers(findPerson);
}
