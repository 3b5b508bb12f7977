/*
 * Raises a campaign army at a city, answers questions about its nation, strength and place, and
 * saves and loads its record. Nation and relation answers go through the home city's owner, so
 * they change when that city changes hands. Loading takes two steps: Read fills in plain ids, then
 * ConvertLinkIDsToRealPointers turns them into city and person pointers once the campaign's
 * objects exist. Until that second step GetNation finds no nation for a freshly read army. Changes
 * of id and home city go through counted setters, so that answers kept elsewhere can tell when
 * they are stale.
 */
#include "campaign/WorldArmy.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/PathMapInformation.h"
#include "base/RecordFields.h"
#include "base/wlib_sys.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignWorldQueries.h"
#include "campaign/Castle.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <atomic>
#include <cmath>
#include <utility>

CWorldArmy::CWorldArmy() = default;
CWorldArmy::~CWorldArmy() = default;

uint64_t CWorldArmy::NextSerial()
{
    // The counter starts at 1 and only goes up, so 0 is never handed out in practice. Relaxed
    // ordering is enough because only uniqueness matters; no other data is published through the
    // number.
    static std::atomic<uint64_t> s_nNext{1};
    return s_nNext.fetch_add(1, std::memory_order_relaxed);
}

// ---- raising -----------------------------------------------------------------------------------

bool CWorldArmy::RaiseAtCity(CCastle* pCity, int32_t nKind)
{
    // Both refusals, no city and no harbour site, come before the first write to a member, which
    // is what keeps a refused army unchanged.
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
        // Path map and position must belong together, since GetCellIndex converts the position
        // with this map: land grid with city position here, sea grid with harbour site below.
        m_pPathMap = pCity->m_pLandPathMap;
        m_ptPosition = pCity->GetPosition();
        m_ptMoveTarget = m_ptPosition;
        m_ptOrderDestination = m_ptPosition;
        m_nOrders = ORDERS_LAND_RAISED;
        m_nValueE = 16;
    }
    else if (nKind == KIND_FLEET)
    {
        // The campaign cannot be null here: a fleet without one was already refused at the harbour
        // check above.
        m_pPathMap = &pCampaign->GetSeaPathMap();
        m_ptPosition = ptSite;
        m_ptMoveTarget = ptSite;
        m_ptOrderDestination = ptSite;
        m_nOrders = ORDERS_FLEET;
        m_nValueE = 16;
    }
    // The position was written directly rather than through SetPosition, so the reach index has to
    // be told here, after the new place is set. The campaign may be the city's when the army has
    // none of its own.
    if (pCampaign)
        pCampaign->GetArmyReach().NoteArmyMoved(this);
    // Only the army's own campaign lists it in a cell, not one borrowed from the city. Without a
    // path map there is no cell to list it in.
    if (m_pPathMap && m_pCampaign)
        m_pCampaign->AddArmyToCell(this, -1);
    return true;
}

void CWorldArmy::SetPosition(const CPt2i& pt)
{
    m_ptPosition.x = pt.x;
    m_ptPosition.y = pt.y;
    // Code that assigns the position field directly skips this notice and must send it itself, as
    // RaiseAtCity does.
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
    // The direction matters: this asks how the other nation regards ours, not how ours regards it.
    const int32_t nRelation = pOther->GetRelation(pNation);
    // Relations outside 0..6 give no bit, which also avoids an invalid shift. Relation 3 gives bit
    // 8: with mask 12 the flags become 8 and the answer is true, with mask 3 they become 0 and it
    // is false.
    const uint32_t nBit = nRelation >= 0 && nRelation <= 6 ? (1u << nRelation) : 0u;
    nFlags = (static_cast<uint32_t>(nMask) & 0xffu & nBit) != 0 ? static_cast<int32_t>(nBit) : 0;
    return nFlags != 0;
}

// ---- queries -----------------------------------------------------------------------------------

void CWorldArmy::AdjustMorale(int32_t nDelta)
{
    // Summed in 64 bits so that a very large delta cannot overflow before clamping: morale 60 with
    // delta 50 ends at 100, with delta -70 at 0.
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
    // Both factors run from 0.5 at value 0 to about 1.5 at 100. Unit strength 1000, leadership 80
    // and morale 60 give 1000 x 1.3 x 1.1, so 1430.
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
    // The index belongs to the army's own grid, so indices of a land army and a fleet must not be
    // compared as if they named the same place.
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

template <class V, class... Self> void CWorldArmy::VisitRecord(V& v, Self&... self)
{
    // This one list serves both writing and reading, so the order of the calls is the byte order
    // of the record. A new field needs a higher CURRENT_VERSION and its own Since check, or older
    // records would be read out of step.
    v.Version(CURRENT_VERSION, 1, self.m_nVersionRead...);
    v("flag A", self.m_bFlagA...);
    v("flag B", self.m_bFlagB...);
    v("raised", self.m_bRaised...);
    v("flag C", self.m_bFlagC...);
    v("movement per turn", self.m_dMovementPerTurn...);
    v("movement points", self.m_dMovementPoints...);
    v("march mode", self.m_nMarchMode...);
    // Records before version 9 hold an integer list here. It is stepped over so that the routes
    // after it are read from the right place.
    if (!v.Since(9))
        v.Skip("old integer list", RecordKind<CIntList>{});
    v.Record("remaining route", self.m_RemainingRoute...);
    v.Record("reach map", self.m_ReachMap...);
    // Written as the linked city's id (-1 for none), read into the id kept until the links are restored.
    [&](auto&&... id) { v("home city id", id...); }(HomeCityIdField(self)...);
    if (!v.Since(10))
        v.Skip("old value", 4);
    v("status word", self.m_nStatusWord...);
    v("id", IdField(self)...);
    v("word D", self.m_nWordD...);
    v("move target x", self.m_ptMoveTarget.x...);
    v("move target y", self.m_ptMoveTarget.y...);
    v("position x", self.m_ptPosition.x...);
    v("position y", self.m_ptPosition.y...);
    if (v.Since(2))
        v("leader id", self.m_nLeaderId...);
    if (v.Since(3))
        v("kind", self.m_nKind...);
    if (v.Since(4))
        v("encamped", self.m_bEncamped...);
    if (v.Since(5))
    {
        v("supplies", self.m_nSupplies...);
        v("morale", self.m_nMorale...);
    }
    v.Record("planned route", self.m_PlannedRoute...);
    if (v.Since(6))
    {
        v("order destination x", self.m_ptOrderDestination.x...);
        v("order destination y", self.m_ptOrderDestination.y...);
        v("orders", self.m_nOrders...);
        v("value E", self.m_nValueE...);
        v("target army id", self.m_nTargetArmyId...);
        v("target city id", self.m_nTargetCityId...);
    }
    if (v.Since(7))
        v("national", self.m_bNational...);
    if (v.Since(8))
        v("raising fraction", self.m_dRaisingFraction...);
    if (v.Since(11))
        v("automatic", self.m_bAutomatic...);
    // The wrapper carries the list as a const or plain pointer to match the army, and stores
    // person ids only; the persons are linked later by ConvertLinkIDsToRealPointers.
    if (v.Since(12))
        [&](auto... generals) { v.OwnRecord("generals", generals...); }(SGeneralIds<Self>{&self.m_Generals}...);
}

bool CWorldArmy::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CWorldArmy::Read(CMyFile& file)
{
    // The read writes the raw id, bypassing the change count. The old id is therefore put back and
    // the new one passed through SetId: an army numbered 7 that reads 12 counts one change, while
    // one still at -1 counts none.
    const int32_t nIdBefore = m_nId;
    const SRecordRead read = RECORD_ReadInPlace(*this, file);
    // The id is read into place; SetId then counts the change as any renumbering.
    const int32_t nIdRead = m_nId;
    m_nId.Raw() = nIdBefore;
    SetId(nIdRead);
    // Must be tested before bRead, because a version that was found but refused should let the
    // list continue, whereas other failures stop it.
    if (read.bVersionRefused && read.bVersionFound)
        return true; // stored lists go on with the next record; this army stays as constructed
    if (!read.bRead)
        return false;
    // Fields the older versions lack take their defaults rather than keeping what the army held.
    if (m_nVersionRead < 3)
        m_nKind = KIND_LAND;
    if (m_nVersionRead < 4)
        m_bEncamped = 0;
    if (m_nVersionRead < 5)
    {
        m_nSupplies = 500;
        m_nMorale = 75;
    }
    return true;
}

// ---- links -------------------------------------------------------------------------------------

int32_t CWorldArmy::GetHomeCityId() const
{
    // The live city's id wins over the stored one, so a record written after linking holds the id
    // the city has now.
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
    // StoreHomeCity is used instead of SetHomeCity because the stored id must survive the look-up:
    // the checks below compare against it and log it.
    StoreHomeCity((findCity && m_nHomeCityId != -1) ? findCity(m_nHomeCityId) : nullptr);
    if (!m_pHomeCity && m_nHomeCityId != -1)
    {
        WLIB_Log(75, "CWorldArmy::ConvertLinkIDsToRealPointers: army %d has no city %d\n", m_nId.Get(), m_nHomeCityId);
        // Clearing the id keeps a lost link from being written back to the next record.
        m_nHomeCityId = -1;
    }
    else if (m_pHomeCity && m_pHomeCity->GetId() != m_nHomeCityId)
        WLIB_Log(75, "CWorldArmy::ConvertLinkIDsToRealPointers: city %d answers for id %d\n", m_pHomeCity->GetId(),
                 m_nHomeCityId);
    // Generals are linked even when the home city was not found; without a person look-up they are
    // left as they are.
    if (findPerson)
        m_Generals.ConvertLinkIDsToRealPointers(findPerson);
}
