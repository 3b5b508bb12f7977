// City and army look-ups that the world army rules share: nearest cities by move cost or straight
// line, cities within a move cost, and the enemy army nearest to a point among those close to a list
// of cities. Ties always go to the earlier element.
#pragma once

#include "base/Pt2i.h"
#include "base/wlib_math.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/LinkList.h"
#include "people/Nation.h"

#include <climits>
#include <cstdint>

namespace worldarmyrules
{

// Every bound city of a link list, in order.
inline CCastleList CitiesOf(const CLinkList<CCastle>& links)
{
    CCastleList out;
    for (const auto& e : links)
        if (e.pObject)
            out.Add(e.pObject);
    return out;
}

// The city with the smallest move cost at the point; null for an empty list.
inline CCastle* FindNearestByMoveCost(const CCastleList& cities, const CPt2i& pt)
{
    CCastle* pBest = nullptr;
    int32_t nBest = 0;
    for (CCastle* pCity : cities)
    {
        if (!pCity)
            continue;
        const int32_t n = pCity->GetMoveCost(pt);
        if (!pBest || n < nBest)
        {
            pBest = pCity;
            nBest = n;
        }
    }
    return pBest;
}

// The city with the smallest value strictly below the bound among those the filter accepts; the
// value is 16 x the move cost at the point, or the rounded straight-line distance.
template <class Filter>
CCastle* FindNearestMatching(const CCastleList& cities, const CPt2i& pt, int64_t nBound, bool bByMoveCost,
                             Filter accept)
{
    CCastle* pBest = nullptr;
    int64_t nBest = nBound;
    for (CCastle* pCity : cities)
    {
        if (!pCity || !accept(*pCity))
            continue;
        const int64_t n = bByMoveCost ? 16 * static_cast<int64_t>(pCity->GetMoveCost(pt))
                                      : static_cast<int64_t>(WLIB_GetDistance(pCity->GetPosition(), pt));
        if (n < nBest)
        {
            pBest = pCity;
            nBest = n;
        }
    }
    return pBest;
}

// Appends every city whose move cost at the point is at most the bound and that the filter accepts.
template <class Filter>
void CollectWithinMoveCost(const CCastleList& cities, const CPt2i& pt, int64_t nBound, CCastleList& out,
                           Filter accept)
{
    for (CCastle* pCity : cities)
        if (pCity && pCity->GetMoveCost(pt) <= nBound && accept(*pCity))
            out.Add(pCity);
}

// One army of a threat search: it becomes the best when it stands within the city bound of one of the
// cities and within the point bound of the point (priced by the first city), nearer the point than
// the best so far (the earlier of equals stays). costAt(city) is the city's move cost at the army's
// position (a caller that prices many cities from one army may find the army's cell once).
template <class CostAt>
void ConsiderArmyNearBy(const CCastleList& cities, const CPt2i& pt, CWorldArmy* pArmy, int64_t nCityBound,
                        int64_t nPointBound, CWorldArmy*& pBest, int64_t& nBest, CostAt costAt)
{
    bool bNearCity = false;
    for (const CCastle* pCity : cities)
        if (pCity && costAt(*pCity) <= nCityBound)
        {
            bNearCity = true;
            break;
        }
    if (!bNearCity)
        return;
    const int64_t n = cities.IsEmpty() ? 0 : (*cities.begin())->GetMoveCostBetween(pt, pArmy->GetPosition());
    if (n > nPointBound)
        return;
    if (!pBest || n < nBest)
    {
        pBest = pArmy;
        nBest = n;
    }
}

inline void ConsiderArmyNear(const CCastleList& cities, const CPt2i& pt, CWorldArmy* pArmy, int64_t nCityBound,
                             int64_t nPointBound, CWorldArmy*& pBest, int64_t& nBest)
{
    ConsiderArmyNearBy(cities, pt, pArmy, nCityBound, nPointBound, pBest, nBest,
                       [&](const CCastle& city) { return city.GetMoveCost(pArmy->GetPosition()); });
}

// Among the armies of a kind (-1: any) that stand within the city bound of some listed city and
// whose nation, when they have one, passes the relation mask toward the given nation: the one of the
// least move cost from the point (the city owning the point's cell prices it), within the point
// bound. Null when none qualifies.
// The armies are a link list (a military plan's), looked at in its order.
inline CWorldArmy* FindArmyNear(const CCastleList& cities, const CPt2i& pt, const CNation* pNation, int32_t nMask,
                                const CLinkList<CWorldArmy>& armies, int64_t nCityBound, int64_t nPointBound,
                                int32_t nKind)
{
    CWorldArmy* pBest = nullptr;
    int64_t nBest = 0;
    for (const auto& e : armies)
    {
        CWorldArmy* pArmy = e.pObject;
        if (!pArmy || (nKind != -1 && pArmy->m_nKind != nKind))
            continue;
        if (const CNation* pArmyNation = pArmy->GetNation(); pArmyNation && pNation)
        {
            if (nMask == 1)
            {
                // Only war passes: the relation is war exactly when the asking nation, another one,
                // holds the army's nation among its wars (CNation::GetRelation's first tests), so the
                // treaty and hostility tests behind the full relation are not needed.
                if (pArmyNation == pNation || !pNation->GetWars().Contains(pArmyNation->GetId()))
                    continue;
            }
            else
            {
                int32_t nFlags = 0;
                if (!pArmy->GetRelationFlags(pNation, nMask, nFlags))
                    continue;
            }
        }
        ConsiderArmyNear(cities, pt, pArmy, nCityBound, nPointBound, pBest, nBest);
    }
    return pBest;
}

} // namespace worldarmyrules
