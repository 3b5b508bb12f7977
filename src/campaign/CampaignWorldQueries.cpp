#include "campaign/CampaignWorldQueries.h"

#include "base/PathMapInformation.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"

#include <algorithm>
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
    // The table holds each route once, from the lower index; it is read in place, without a copy, and
    // walked from its far end when this city has the higher index. (The walk once reversed a copy
    // assigned from its own reverse iterators, which read the cells max(k, n - 1 - k): half the route
    // was never walked and a war along it was missed.)
    const std::vector<int32_t>& path = i <= j ? map.GetPath(i, j) : map.GetPath(j, i);
    const size_t nCells = path.size();
    if (nCells < 2)
        return from.GetMoveCostFromCity(to);
    const bool bBackwards = j < i;
    const auto cellAt = [&path, nCells, bBackwards](size_t k) { return path[bBackwards ? nCells - 1 - k : k]; };
    const CPathMapInformation& grid = *map.GetGrid();
    const CNation* pOwner = from.GetOwnerNation();
    // Whether the owner is at war with the nation holding a cell, kept for the last owner index
    // (a route crosses long stretches of one city's land).
    int nLastOwnerIndex = 0;
    bool bLastAtWar = false;
    bool bLastSet = false;
    double dTotal = 0.0;
    CPt2i prev = grid.IndexToCell(cellAt(0));
    for (size_t k = 1; k < nCells; ++k)
    {
        const int32_t nCell = cellAt(k);
        const CPt2i cell = grid.IndexToCell(nCell);
        double dStep = 16.0 * grid.GetMoveCost(prev, cell);
        prev = cell;
        if (pOwner)
        {
            const int nOwnerIndex = map.GetOwnerIndexAt(nCell);
            if (!bLastSet || nOwnerIndex != nLastOwnerIndex)
            {
                const CCastle* pCellCity = map.GetCity(nOwnerIndex);
                bLastAtWar = pCellCity && pCellCity->GetOwnerNation() && pOwner->IsAtWarWith(pCellCity->GetOwnerNation());
                nLastOwnerIndex = nOwnerIndex;
                bLastSet = true;
            }
            if (bLastAtWar)
                dStep *= 1000000.0;
        }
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
