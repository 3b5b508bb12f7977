#include "campaign/CampaignWorldQueries.h"

#include "base/PathMapInformation.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"

#include <climits>
#include <vector>

bool CCampaignWorldQueries::HasInfluenceMap() const
{
    return m_campaign.GetInfluenceMap().IsInitialised();
}

bool CCampaignWorldQueries::IsWater(const CWorldArmy& army, int32_t nCellIndex) const
{
    (void)army;
    return HasInfluenceMap() && m_campaign.GetInfluenceMap().IsWaterAtIndex(nCellIndex);
}

bool CCampaignWorldQueries::FindHarbourSite(const CCastle& city, CPt2i& ptSite) const
{
    if (!city.HasHarbour())
        return false;
    const CMapSite* pSite = m_campaign.GetMapSites().FindMapSite(city.m_nHarbour);
    if (!pSite)
        return false;
    ptSite = pSite->m_Position;
    return true;
}

int32_t CCampaignWorldQueries::GetMoveCost(const CPt2i& from, const CPt2i& to) const
{
    if (!HasInfluenceMap())
        return INT32_MAX;
    const CWrldInfluenceMap& map = m_campaign.GetInfluenceMap();
    const CCastle* pCity = map.GetCityAt(map.GetGrid()->WorldToCell(from));
    return pCity ? pCity->GetMoveCost(to) : 0;
}

int32_t CCampaignWorldQueries::GetInfluenceCost(const CCastle& city, const CPt2i& pt) const
{
    if (!HasInfluenceMap())
        return 0;
    const CWrldInfluenceMap& map = m_campaign.GetInfluenceMap();
    return map.GetMoveCost(city.GetId(), map.GetGrid()->WorldToCell(pt));
}

double CCampaignWorldQueries::GetTradeRouteCost(const CCastle& from, const CCastle& to) const
{
    if (!HasInfluenceMap())
        return from.GetMoveCostFromCity(to);
    const CWrldInfluenceMap& map = m_campaign.GetInfluenceMap();
    const int i = map.GetCityIndex(from.GetId());
    const int j = map.GetCityIndex(to.GetId());
    if (i < 0 || j < 0)
        return from.GetMoveCostFromCity(to);
    // The table holds each route once, from the lower index; walk it from this city.
    std::vector<int32_t> cells = i <= j ? map.GetPath(i, j) : map.GetPath(j, i);
    if (cells.size() < 2)
        return from.GetMoveCostFromCity(to);
    if (j < i)
        cells.assign(cells.rbegin(), cells.rend());
    const CPathMapInformation& grid = *map.GetGrid();
    const CNation* pOwner = from.GetOwnerNation();
    double dTotal = 0.0;
    for (size_t k = 1; k < cells.size(); ++k)
    {
        const CPt2i cell = grid.IndexToCell(cells[k]);
        double dStep = 16.0 * grid.GetMoveCost(grid.IndexToCell(cells[k - 1]), cell);
        const CCastle* pCellCity = map.GetCity(map.GetOwnerIndexAt(cells[k]));
        if (pOwner && pCellCity && pCellCity->GetOwnerNation() &&
            pOwner->IsAtWarWith(pCellCity->GetOwnerNation()))
            dStep *= 1000000.0;
        dTotal += dStep;
    }
    return dTotal;
}

int32_t CCampaignWorldQueries::GetMinTravelCost(const CNation& a, const CNation& b) const
{
    if (!HasInfluenceMap())
        return INT32_MAX;
    return a.GetMinTravelCost(&b);
}
