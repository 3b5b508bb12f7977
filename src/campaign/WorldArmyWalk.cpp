// CWorldArmyRoutes, the walking half: one step along the route within the movement points, the end of
// a walk, the next army of a nation, and the care of a newly raised army.
#include "campaign/WorldArmyRoutes.h"

#include "base/PathMapInformation.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"

CWorldArmyRoutes::SArmyStep CWorldArmyRoutes::StepArmy(CWorldArmy& army)
{
    SArmyStep step;
    const CPathMapInformation* pGrid = GetGrid(army);
    if (army.m_RemainingRoute.IsEmpty() || !pGrid)
    {
        step.bArrived = true;
        return step;
    }
    const CPt2i next = army.m_RemainingRoute.GetFront();
    step.dCost = GetNextStepCost(army);
    if (step.dCost < 0.0)
    {
        // A route read from elsewhere may leave the grid: the army stops and forgets it.
        WLIB_Log(75, "CWorldArmyRoutes::StepArmy - army %d: route point (%d, %d) off the grid, route dropped\n",
                 army.m_nId.Get(), next.x, next.y);
        army.m_RemainingRoute.Clear();
        step.dCost = 0.0;
        step.bArrived = true;
        return step;
    }
    if (army.m_dMovementPoints < step.dCost)
    {
        step.bArrived = true;
        return step;
    }
    step.bAffordable = true;
    if (army.m_nMarchMode != MARCH_MODE_FREE)
    {
        const double dKeep = army.m_dMovementPerTurn - RESERVE_SHARE * army.m_dMovementPerTurn;
        if (!(dKeep <= army.m_dMovementPoints - step.dCost))
        {
            step.bArrived = true;
            return step;
        }
    }
    army.m_dMovementPoints -= step.dCost;
    army.m_RemainingRoute.PopFront();
    m_campaign.RemoveArmyFromCell(&army, -1);
    army.SetPosition(next);
    m_campaign.AddArmyToCell(&army, -1);
    step.bMoved = true;
    step.bArrived = army.m_RemainingRoute.IsEmpty();
    return step;
}

double CWorldArmyRoutes::GetNextStepCost(const CWorldArmy& army) const
{
    const CPathMapInformation* pGrid = GetGrid(army);
    if (army.m_RemainingRoute.IsEmpty() || !pGrid)
        return -1.0;
    const CPt2i here = pGrid->WorldToCell(army.GetPosition());
    const CPt2i next = army.m_RemainingRoute.GetFront();
    const CPt2i there = pGrid->WorldToCell(next);
    if (next.x < 0 || next.y < 0 || !pGrid->IsOnGrid(there) || !pGrid->IsOnGrid(here))
        return -1.0;
    // A point on the army's own cell costs nothing; a point that is not a neighbour (the gap a highway
    // leg without a path leaves) is priced as if it were one.
    return here == there ? 0.0 : pGrid->GetMoveCost(here, there);
}

void CWorldArmyRoutes::FinishMove(CWorldArmy& army)
{
    army.m_bActed = true;
    FloodReach(army);
    RefreshSupplyPath(army);
}

CWorldArmy* CWorldArmyRoutes::FindNextArmy(CCampaignData& campaign, int32_t nNationId, bool bSkipFortified,
                                           bool bSkipComputerControlled, int32_t nLastSelectedId)
{
    bool bAnyPassed = false;
    auto next = [&](int32_t nAfter) -> CWorldArmy* {
        CWorldArmy* pBest = nullptr;
        for (CWorldArmy* pArmy : campaign.GetWorldArmies())
        {
            if (!pArmy || pArmy->GetNationId() != nNationId || (bSkipFortified && pArmy->m_bEncamped) ||
                (bSkipComputerControlled && pArmy->m_bAutomatic))
                continue;
            bAnyPassed = true;
            if (pArmy->m_nId > nAfter && (!pBest || pArmy->m_nId < pBest->m_nId))
                pBest = pArmy;
        }
        return pBest;
    };
    CWorldArmy* pArmy = next(nLastSelectedId);
    if (!pArmy && bAnyPassed)
        pArmy = next(-1);
    return pArmy;
}

void CWorldArmyRoutes::CareForNewArmy(CWorldArmy& army, CCastle& city)
{
    const CNation* pOwner = city.GetOwnerNation();
    const bool bPlayers = pOwner && pOwner->GetId() == m_campaign.GetPlayerNationId();
    army.m_bAutomatic = !bPlayers || city.IsComputerControlled() ? 1 : 0;
    FloodReach(army);
    RefreshSupplyPath(army);
    if (army.GetStrength() > 0)
        army.RefillFromNearbyCity(NEW_ARMY_SUPPLY_MONTHS, &city);
}

void CWorldArmyRoutes::PrepareArmies()
{
    for (CWorldArmy* pArmy : m_campaign.GetWorldArmies())
        if (pArmy)
        {
            FloodReach(*pArmy);
            RefreshSupplyPath(*pArmy);
        }
    for (CCastle* pCity : m_campaign.GetCastles())
        if (pCity)
            DistributeCastleSupplies(*pCity);
}
