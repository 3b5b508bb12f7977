// CWorldArmyRoutes, the supply half: a city's supplies shared among the armies based there and what
// reaches each along its supply path; the losses of armies without morale; armies left without a
// living general.
#include "campaign/WorldArmyRoutes.h"

#include "base/PathMapInformation.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cstdint>

namespace
{

// Whether a city of another nation than the army's owns the cell on the influence map (a cell no city
// owns, or a map not set up, is not foreign).
bool NsIsForeignCell(const CCampaignData& campaign, const CWorldArmy& army, const CPt2i& cell)
{
    const CWrldInfluenceMap& map = campaign.GetInfluenceMap();
    if (!map.IsInitialised())
        return false;
    const CCastle* pCity = map.GetCityAt(cell);
    return pCity && pCity->GetOwnerNation() && pCity->GetOwnerNation() != army.GetNation();
}

} // namespace

void CWorldArmyRoutes::DistributeCastleSupplies(CCastle& city)
{
    CWorldArmyList armies;
    int64_t nTotalStrength = 0;
    for (CWorldArmy* pArmy : m_campaign.GetWorldArmies())
        if (pArmy && pArmy->GetHomeCity() == &city)
        {
            armies.AddTail(pArmy);
            nTotalStrength += pArmy->GetStrength();
        }
    if (armies.IsEmpty())
        return;
    const int64_t nSupplies = city.GetResources().m_nSupplies;
    const int64_t nCount = armies.GetCount();
    const int64_t nDivisor = std::max<int64_t>(4 * nTotalStrength, 1);
    for (CWorldArmy* pArmy : armies)
    {
        const int64_t nStrength = pArmy->GetStrength();
        const int64_t nShare = nSupplies / nCount / 4 + nStrength * nSupplies * 3 / nDivisor;
        CIntList& amounts = pArmy->m_RouteSupplyProjection;
        amounts.Clear();
        const CPathMapInformation* pGrid = GetGrid(*pArmy);
        const CPt2iList& path = pArmy->m_PlannedRoute;
        if (pGrid && path.GetCount() >= 2)
        {
            double dCost = 0.0;
            auto it = path.begin();
            CPt2i prevCell = pGrid->WorldToCell(*it);
            for (++it; it != path.end(); ++it)
            {
                const CPt2i cell = pGrid->WorldToCell(*it);
                double dStep = pGrid->GetMoveCost(prevCell, cell);
                if (pArmy->IsPointThreatened(*it))
                    dStep *= 4.0;
                if (NsIsForeignCell(m_campaign, *pArmy, cell))
                    dStep *= 2.0;
                dCost += dStep;
                const double dLeft = static_cast<double>(nShare) - dCost / 15.0 * 15.0;
                amounts.PushBack(dLeft <= 0.0 ? 0 : WLIB_Round(std::min(dLeft, 2147483647.0)));
                prevCell = cell;
            }
        }
        if (amounts.IsEmpty())
            amounts.PushBack(0);
    }
}

void CWorldArmyRoutes::DistributeNationSupplies(int32_t nNationId)
{
    for (CCastle* pCity : m_campaign.GetCastles())
        if (pCity && (nNationId == -1 || (pCity->GetOwnerNation() && pCity->GetOwnerNation()->GetId() == nNationId)))
            DistributeCastleSupplies(*pCity);
}

void CWorldArmyRoutes::ApplyNoMoraleLosses(CCampaignData& campaign, int32_t nNationId)
{
    std::vector<CWorldArmy*> armies;
    for (CWorldArmy* pArmy : campaign.GetWorldArmies())
        if (pArmy && (nNationId == -1 || pArmy->GetNationId() == nNationId))
            armies.push_back(pArmy);
    ApplyNoMoraleLosses(armies);
}

void CWorldArmyRoutes::ApplyNoMoraleLosses(const std::vector<CWorldArmy*>& armies)
{
    // Collected first: the losses may change the lists.
    CWorldArmyList hopeless;
    for (CWorldArmy* pArmy : armies)
        if (pArmy && pArmy->GetMorale() <= 0)
            hopeless.AddTail(pArmy);
    // A general who loses his last soldier (a ship is lost whole) dies and leaves his army; an army
    // left without generals goes with the nation's supplies step.
    for (CWorldArmy* pArmy : hopeless)
        pArmy->SufferLosses(0.1, true);
}

void CWorldArmyRoutes::DeleteArmiesWithoutGenerals(CCampaignData& campaign)
{
    CWorldArmyList gone;
    for (CWorldArmy* pArmy : campaign.GetWorldArmies())
        if (pArmy && pArmy->m_Generals.GetCount(true) == 0)
            gone.AddTail(pArmy);
    for (CWorldArmy* pArmy : gone)
    {
        const CPersonList generals(pArmy->m_Generals);
        for (CPerson* p : generals)
            pArmy->RemoveGeneral(p, false);
        campaign.DeleteWorldArmy(pArmy);
    }
}
