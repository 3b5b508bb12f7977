// The palace map's overlay layers. Every painter reads the campaign only: the route incomes come from
// the read-only twin of the trade income, so painting a layer leaves the campaign's bytes as they were.
#include "palace/PalaceMapLayers.h"

#include "base/MyImage.h"
#include "base/PathMapInformation.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleReadings.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace
{
// The campaign's lists have no const accessors; the painters only read them.
CCastleList& CastlesOf(const CCampaignData& campaign) { return const_cast<CCampaignData&>(campaign).GetCastles(); }
CNationList& NationsOf(const CCampaignData& campaign) { return const_cast<CCampaignData&>(campaign).GetNations(); }

// A market counts once it is finished (level 100); 99 is still being built.
bool HasFinishedMarket(const CCastle& city) { return city.m_aBuildings[CCastle::SLOT_MARKET].m_nLevel > 99; }

// The level of a route by its trade income: 0 for none, then 1 for 1..14, 2 for 15..29, 3 for 30..44,
// 4 from 45 on.
int32_t RouteLevel(int32_t nIncome)
{
    if (nIncome <= 0)
        return 0;
    return std::min(nIncome / 15, 3) + 1;
}

// A road segment is the same whichever way a route walks it.
std::pair<int32_t, int32_t> SegmentKey(int32_t a, int32_t b) { return a < b ? std::pair{a, b} : std::pair{b, a}; }

// The colour of each route level, from almost black (drawn over the colour-keyed background) to bright
// green.
constexpr std::array<uint32_t, 5> ROUTE_COLOURS = {0x000100u, 0x007800u, 0x00A500u, 0x00D200u, 0x00FF00u};

// Paints the layer by the owners of the influence map's cells: each pixel samples its cell (the nearest
// of the grid's scale), and takes the owner's colour, or 0 on a border: where one of the four
// neighbouring cells belongs to a nation with a larger id, so a border between two nations lies on the
// lower id's side and a cell of no nation (-1) next to a nation is border. The owners and borders are
// found once per cell, then every pixel reads its cell's.
template <class ColourOf> void PaintByOwners(const CCampaignData& campaign, ColourOf colourOf, CMyImage& layer)
{
    if (layer.IsEmpty())
        return;
    const CWrldInfluenceMap& map = campaign.GetInfluenceMap();
    const int columns = map.GetColumns();
    const int rows = map.GetRows();
    const int width = layer.GetWidth();
    const int height = layer.GetHeight();
    if (columns <= 0 || rows <= 0)
    {
        // Nothing to sample: the layer is left black.
        layer.Clear();
        return;
    }

    std::vector<int32_t> owners(static_cast<size_t>(columns) * static_cast<size_t>(rows), -1);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
        {
            const CCastle* city = map.GetCityAt(CPt2i(x, y));
            owners[static_cast<size_t>(y) * columns + x] = city ? city->GetOwnerNationId() : -1;
        }
    const auto ownerAt = [&](int x, int y) -> int32_t
    {
        // A neighbour off the grid is the cell itself (as the map's look-up clamps it): no border.
        x = std::clamp(x, 0, columns - 1);
        y = std::clamp(y, 0, rows - 1);
        return owners[static_cast<size_t>(y) * columns + x];
    };
    std::unordered_map<int32_t, uint32_t> colours;
    std::vector<uint32_t> cellColours(owners.size(), 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
        {
            const int32_t n = ownerAt(x, y);
            if (ownerAt(x, y - 1) > n || ownerAt(x + 1, y) > n || ownerAt(x, y + 1) > n || ownerAt(x - 1, y) > n)
                continue; // border: 0
            auto it = colours.find(n);
            if (it == colours.end())
                it = colours.emplace(n, colourOf(n)).first;
            cellColours[static_cast<size_t>(y) * columns + x] = it->second;
        }

    // The cell of pixel (i, j) is (floor(i x columns / width + 0.5), floor(j x rows / height + 0.5));
    // the last pixels round to one past the grid, which is taken as its last cell.
    const auto sample = [](int i, int nCells, int nPixels)
    {
        const int64_t c = (2 * static_cast<int64_t>(i) * nCells + nPixels) / (2 * static_cast<int64_t>(nPixels));
        return static_cast<int>(std::min<int64_t>(c, nCells - 1));
    };
    std::vector<int> cellX(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        cellX[static_cast<size_t>(i)] = sample(i, columns, width);
    for (int j = 0; j < height; ++j)
    {
        const uint32_t* row = cellColours.data() + static_cast<size_t>(sample(j, rows, height)) * columns;
        for (int i = 0; i < width; ++i)
            layer.SetPixel(i, j, row[cellX[static_cast<size_t>(i)]]);
    }
}
} // namespace

std::vector<SPalaceRouteSegment> PALACE_CollectTradeRoutes(const CCampaignData& campaign,
                                                           const std::vector<int32_t>& startCastleIds)
{
    const CCastleList& castles = CastlesOf(campaign);
    const CWrldInfluenceMap& map = campaign.GetInfluenceMap();
    std::vector<const CCastle*> starts;
    for (int32_t nId : startCastleIds)
        if (const CCastle* city = castles.FindById(nId))
            starts.push_back(city);
    if (starts.empty())
        return {};
    // The start cities are one nation's (or one city): their nation trades with itself and its
    // trade-treaty partners.
    const CNation* nation = starts.front()->GetOwnerNation();
    if (!nation)
        return {};
    std::vector<const CNation*> partners{nation};
    for (const CNation* other : NationsOf(campaign))
        if (other && other != nation && nation->HasTradeTreatyWith(other))
            partners.push_back(other);

    // Every segment with the level of the busiest route through it.
    std::unordered_map<uint64_t, int32_t> levels;
    for (const CCastle* from : starts)
    {
        if (!HasFinishedMarket(*from))
            continue;
        const int i = map.FindCityIndex(from->GetId());
        if (i < 0)
            continue;
        for (const CNation* partner : partners)
            for (const CCastle* to : castles)
            {
                if (!to || to == from || to->GetOwnerNation() != partner || !HasFinishedMarket(*to))
                    continue;
                const int j = map.FindCityIndex(to->GetId());
                if (j < 0)
                    continue;
                const std::vector<int32_t>& path = map.GetPath(std::min(i, j), std::max(i, j));
                if (path.size() < 2)
                    continue;
                const int32_t nLevel = RouteLevel(CASTLE_ReadTradeIncomeWith(*from, *to));
                for (size_t k = 0; k + 1 < path.size(); ++k)
                {
                    if (path[k] == path[k + 1])
                        continue;
                    const auto [a, b] = SegmentKey(path[k], path[k + 1]);
                    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) |
                                         static_cast<uint32_t>(b);
                    auto [it, bNew] = levels.emplace(key, nLevel);
                    if (!bNew)
                        it->second = std::max(it->second, nLevel);
                }
            }
    }

    std::vector<SPalaceRouteSegment> out;
    out.reserve(levels.size());
    for (const auto& [key, nLevel] : levels)
        out.push_back(SPalaceRouteSegment{static_cast<int32_t>(key >> 32), static_cast<int32_t>(key & 0xFFFFFFFFu),
                                          nLevel});
    // Dimmer levels first, so that where two segments meet the busier one is drawn on top.
    std::sort(out.begin(), out.end(), [](const SPalaceRouteSegment& x, const SPalaceRouteSegment& y) {
        return std::tie(x.nLevel, x.nNodeA, x.nNodeB) < std::tie(y.nLevel, y.nNodeA, y.nNodeB);
    });
    return out;
}

void PALACE_DrawTradeRoutes(const CCampaignData& campaign, const std::vector<SPalaceRouteSegment>& segments,
                            CMyImage& layer)
{
    if (layer.IsEmpty() || segments.empty())
        return;
    const CPathMapInformation* grid = campaign.GetInfluenceMap().GetGrid();
    if (!grid)
        grid = &const_cast<CCampaignData&>(campaign).GetLandPathMap();
    // The world the grid covers: its cells times their size.
    const int64_t worldWidth = static_cast<int64_t>(grid->GetNumColumns()) * grid->GetCellSize().cx;
    const int64_t worldHeight = static_cast<int64_t>(grid->GetNumRows()) * grid->GetCellSize().cy;
    const int nCells = grid->GetNumCells();
    if (worldWidth <= 0 || worldHeight <= 0)
        return;
    const auto toLayer = [&](int32_t nNode)
    {
        const CPt2i world = grid->IndexToWorld(nNode);
        return CPt2i(static_cast<int32_t>(world.x * static_cast<int64_t>(layer.GetWidth()) / worldWidth),
                     static_cast<int32_t>(world.y * static_cast<int64_t>(layer.GetHeight()) / worldHeight));
    };
    int nRefused = 0;
    for (const SPalaceRouteSegment& s : segments)
    {
        if (s.nNodeA < 0 || s.nNodeA >= nCells || s.nNodeB < 0 || s.nNodeB >= nCells || s.nLevel < 0 ||
            s.nLevel >= static_cast<int32_t>(ROUTE_COLOURS.size()))
        {
            ++nRefused;
            continue;
        }
        const CPt2i a = toLayer(s.nNodeA);
        const CPt2i b = toLayer(s.nNodeB);
        layer.DrawLine(a.x, a.y, b.x, b.y, ROUTE_COLOURS[static_cast<size_t>(s.nLevel)]);
    }
    if (nRefused > 0)
        WLIB_Log(75, "warning: PALACE_DrawTradeRoutes skipped %d segments off the grid or of no level\n", nRefused);
}

void PALACE_DrawNationMap(const CCampaignData& campaign, const PalaceNationColour& colour, CMyImage& layer)
{
    // Cells of no nation ask for nation -1 (the world map has no colour for it: 0).
    PaintByOwners(campaign, [&](int32_t nNation) -> uint32_t { return colour ? colour(nNation) : 0u; }, layer);
}

void PALACE_DrawTreatyMap(const CCampaignData& campaign, int32_t nNationId, CMyImage& layer)
{
    // The colour of every nation by its treaties with the nation of the view: itself and its military
    // partners green, its enemies 0x0000FF, the rest white; all white when that nation is unknown.
    std::unordered_map<int32_t, uint32_t> table;
    const CNation* viewed = NationsOf(campaign).FindById(nNationId);
    for (const CNation* other : NationsOf(campaign))
    {
        if (!other)
            continue;
        uint32_t c = 0xFFFFFFu;
        if (viewed)
        {
            if (other == viewed)
                c = 0x00FF00u;
            else if (viewed->GetWars().Contains(other->GetId()))
                c = 0x0000FFu;
            else if (viewed->GetMilitaryTreaties().Contains(other->GetId()))
                c = 0x00FF00u;
        }
        table.emplace(other->GetId(), c);
    }
    // A nation missing from the table (and a cell of no nation) paints black.
    PaintByOwners(
        campaign,
        [&](int32_t nNation) -> uint32_t
        {
            const auto it = table.find(nNation);
            return it == table.end() ? 0u : it->second;
        },
        layer);
}
