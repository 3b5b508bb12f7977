// Placeholder bodies: the layers are painted empty until their painters land.
#include "palace/PalaceMapLayers.h"

std::vector<SPalaceRouteSegment> PALACE_CollectTradeRoutes(const CCampaignData& campaign,
                                                           const std::vector<int32_t>& startCastleIds)
{
    (void)campaign;
    (void)startCastleIds;
    return {};
}

void PALACE_DrawTradeRoutes(const CCampaignData& campaign, const std::vector<SPalaceRouteSegment>& segments,
                            CMyImage& layer)
{
    (void)campaign;
    (void)segments;
    (void)layer;
}

void PALACE_DrawNationMap(const CCampaignData& campaign, const PalaceNationColour& colour, CMyImage& layer)
{
    (void)campaign;
    (void)colour;
    (void)layer;
}

void PALACE_DrawTreatyMap(const CCampaignData& campaign, int32_t nNationId, CMyImage& layer)
{
    (void)campaign;
    (void)nNationId;
    (void)layer;
}
