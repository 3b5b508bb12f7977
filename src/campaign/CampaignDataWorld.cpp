// CCampaignData::PrepareWorld: the campaign's geography, set up after every load and for every new
// campaign, so that the rules that ask for move costs (CCastle::GetInfluenceCost and everything built on
// it) get the world map's answers wherever the campaign runs.
#include "campaign/CampaignData.h"

#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/UIntMap.h"
#include "campaign/CastleList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/NationList.h"

void CCampaignData::PrepareWorld()
{
    CWrldInfluenceMap& map = GetInfluenceMap();
    // A campaign without a land grid (one built in memory without it) has no geography: the map stays
    // unset, and the costs it would answer stay 0. Every campaign read from a file has the grid (the
    // link fix-up gives it the world's when the file holds none).
    if (!GetLandPathMap().HasCells())
    {
        map.Reset();
        return;
    }
    // 1. The arrays for the land grid and the current nations and cities (in list order).
    map.Init(GetLandPathMap(), GetNations(), GetCastles());
    if (map.GetCellCount() == 0)
        return;
    // 2. Every city's cost table and trade paths from one flood over the land grid, as the world map
    // computes them when no move-cost file exists (impassable cells take their partner's cost).
    CUIntMap occupied;
    CWrldInfluenceMap::BuildOccupiedSpaceWaypoints(GetLandPathMap(), occupied);
    CPathFinder finder(500);
    for (int i = 0; i < map.GetCityCount(); ++i)
        map.ComputeCityCosts(i, finder, &occupied);
    // 3. The owner of every cell.
    map.Update();
}
