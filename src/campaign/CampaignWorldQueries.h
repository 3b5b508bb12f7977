// CCampaignWorldQueries: what the campaign rules ask of the world map's data — whether a cell is
// water, where a city's fleets put to sea, move costs over the influence map, trade-route costs and
// the travel cost between two nations. One object per campaign (CCampaignData::GetWorldQueries), so
// that two campaigns in one process answer from their own data.
//
// The defaults answer from the campaign's own data: its influence map (once CWrldInfluenceMap::Init
// has set it up), its map sites and its land path map. Where the campaign has none of that data yet
// (the headless runner, a campaign the world map has not prepared) each answers neutrally: no water,
// no harbour site, nothing near, no influence cost, the influence-cost route, no neighbours.
// Tests derive from the class and override what they need (tests/support/ScopedWorld.h).
#pragma once

#include "base/Pt2i.h"

#include <cstdint>

class CCampaignData;
class CCastle;
class CNation;
class CWorldArmy;

class CCampaignWorldQueries
{
public:
    explicit CCampaignWorldQueries(CCampaignData& campaign) : m_campaign(campaign) {}
    virtual ~CCampaignWorldQueries() = default;
    CCampaignWorldQueries(const CCampaignWorldQueries&) = delete;
    CCampaignWorldQueries& operator=(const CCampaignWorldQueries&) = delete;

    CCampaignData& GetCampaign() const { return m_campaign; }

    // Whether a land army's cell (an index on its path map) is water: the influence map's terrain
    // code there is 55..59. False before the influence map is set up.
    virtual bool IsWater(const CWorldArmy& army, int32_t nCellIndex) const;
    // Where a city's fleets are put to sea: the position of the map site the city's harbour id names
    // in the campaign's map-site list. False when the city has no harbour or the site is not there.
    virtual bool FindHarbourSite(const CCastle& city, CPt2i& ptSite) const;
    // The move cost between two world points: 16 x the cost, in the table of the city that owns the
    // first point's cell on the influence map, at the second point's cell (0 when no city owns it).
    // INT32_MAX (nothing is near) before the influence map is set up.
    virtual int32_t GetMoveCost(const CPt2i& from, const CPt2i& to) const;
    // A city's stored 16-bit influence cost at the cell of a world point; 0 before the influence map
    // is set up.
    virtual int32_t GetInfluenceCost(const CCastle& city, const CPt2i& pt) const;
    // The cost of the trade route between two cities: the sum of the steps along the influence map's
    // stored route between them, each 16 x the land path map's step cost, times 1,000,000 where the
    // step's cell belongs to a city of a nation at war with the first city's owner. Without a stored
    // route (or before the influence map is set up) the other city's move cost at the first city's
    // position (CCastle::GetMoveCostFromCity).
    virtual double GetTradeRouteCost(const CCastle& from, const CCastle& to) const;
    // The smallest travel cost between two nations' cities (CNation::GetMinTravelCost, from the
    // influence map's move costs); INT32_MAX before the influence map is set up, so that no two
    // nations are neighbours.
    virtual int32_t GetMinTravelCost(const CNation& a, const CNation& b) const;

protected:
    // True once the campaign's influence map is set up.
    bool HasInfluenceMap() const;

private:
    CCampaignData& m_campaign;
};
