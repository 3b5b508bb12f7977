// The palace map's overlay layers: the trade routes, the nation view and the treaty view. Each is
// painted into its layer image only when the layer is rebuilt (the routes on a selection change),
// never per frame; the palace's map panel owns the images and the sprites that show them (and shows the
// wait cursor around a repaint).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CCampaignData;
class CMyImage;

// One road segment of the trade-route layer: two consecutive path nodes of the influence map's
// city-to-city paths and the level (0..4) of the busiest route that uses the segment.
struct SPalaceRouteSegment
{
    int32_t nNodeA = -1;
    int32_t nNodeB = -1;
    int32_t nLevel = 0;
};

// A nation's base colour (0x00RRGGBB, 0 when it has none), as the world map draws it.
using PalaceNationColour = std::function<uint32_t(int32_t nNationId)>;

// The trade routes from the start cities (every city of one nation, or one city) to the finished
// markets of their nation and its trade partners, merged so that every road segment comes once, in the
// level of its busiest route. Reads the campaign only.
std::vector<SPalaceRouteSegment> PALACE_CollectTradeRoutes(const CCampaignData& campaign,
                                                           const std::vector<int32_t>& startCastleIds);
// Draws the segments as lines on the layer, each in its level's colour, world points scaled to the
// layer's size.
void PALACE_DrawTradeRoutes(const CCampaignData& campaign, const std::vector<SPalaceRouteSegment>& segments,
                            CMyImage& layer);
// The nation view: each pixel its cell's owner's base colour, 0 on a border (on the lower id's side).
void PALACE_DrawNationMap(const CCampaignData& campaign, const PalaceNationColour& colour, CMyImage& layer);
// The treaty view of one nation: every other nation coloured by its treaties with it.
void PALACE_DrawTreatyMap(const CCampaignData& campaign, int32_t nNationId, CMyImage& layer);
