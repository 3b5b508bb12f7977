/*
 * Keeps the world map's pictures of armies in step with the campaign: figures, banners, counters,
 * minimap dots, route and supply lines, and radius markers. Sprites are found again by ids encoded
 * from the army's id, so creation, update and removal must use the same ranges. Build makes the
 * sprites and two fixed pools of markers, which the radius methods later move and show instead of
 * making new ones. Lines are thrown away and drawn anew for the selected army, and stored counts
 * tell how many to remove.
 */
#include "worldmap/WrldArmyLayer.h"

#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "campaign/WrldInfluenceMap.h"
#include "engine/DDImageSet.h"
#include "engine/DDRenderObject.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/UnitTypes.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/WrldArmyPanel.h"

#include <algorithm>
#include <utility>

namespace
{
// The reaches are move cost budgets, handed to GetReachableCells where the movement radius passes
// the army's movement points.
constexpr double DEFENCE_REACH = 3.8, DEFENCE_REACH_FORTIFIED = 6.2;
constexpr int ENEMY_CITY_RADIUS = 40;

// The display's colours are 0xRRGGBB; line objects take a COLORREF (0x00BBGGRR).
uint32_t ToLineColour(uint32_t rgb)
{
    // Swaps the red and blue bytes and leaves green alone: 0xFF0000 becomes 0x0000FF, while
    // 0x006400 is unchanged.
    return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Tables

int CWrldArmyLayer::GetBannerRow(double dStrengthRatio)
{
    // One row per tenth below full strength; the thresholds are compared as written (0.9, 0.8, ...),
    // not as multiples of 0.1, so a ratio of exactly 0.9 lands in row 1.
    static const double THRESHOLDS[9] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2};
    // The first threshold reached wins: 0.85 misses 1.0 and 0.9 but meets 0.8, giving row 2.
    // Ratios above 1 stay in row 0, and those under 0.2 take row 9.
    for (int row = 0; row < 9; ++row)
        if (dStrengthRatio >= THRESHOLDS[row])
            return row;
    return 9;
}

// Bands of 20 with open ends: 59 gives column 2, a negative value gives 0 and anything from 80 up
// gives 4.
int CWrldArmyLayer::GetBannerColumn(int32_t nMorale)
{
    if (nMorale >= 80)
        return 4;
    if (nMorale >= 60)
        return 3;
    if (nMorale >= 40)
        return 2;
    if (nMorale >= 20)
        return 1;
    return 0;
}

int CWrldArmyLayer::GetStackCounterColumn(int nArmies)
{
    // The first column stands for two armies, so 2 gives 0 and 5 gives 3; from 11 armies on it
    // stays at 9.
    return std::clamp(nArmies - 2, 0, 9);
}

uint32_t CWrldArmyLayer::GetRouteLineColour(bool bCurrentRoute, double dAccumulatedCost, double dMovesLeft)
{
    // A step that uses up the moves exactly still counts as within reach.
    const bool beyond = dAccumulatedCost > dMovesLeft;
    if (bCurrentRoute)
        return beyond ? 0x464646u : 0x006400u;
    return beyond ? 0x000000u : 0x00FF00u;
}

uint32_t CWrldArmyLayer::GetSupplyLineColour(bool bHasAmounts, int32_t nAmount, int32_t nNeed)
{
    if (!bHasAmounts)
        return 0x000000u;
    // This test comes before the one for zero need, so an army that needs nothing and gets 0 is
    // drawn full red. Only a negative amount goes on to the zero test, which guards the division
    // below.
    if (nAmount >= nNeed)
        return 0xFF0000u;
    if (nNeed == 0)
        return 0x000000u;
    // 64-bit product: an amount near the int range times 255 must not overflow.
    const int64_t share = static_cast<int64_t>(nAmount) * 255 / nNeed;
    // Puts the share in the red byte: 50 of 100 gives 127, or 0x7F0000. The double modulo keeps a
    // negative share within 0 to 255: -10 of 100 gives -25, which wraps to 231.
    return static_cast<uint32_t>(((share % 256) + 256) % 256) * 0x10000u;
}

// ---------------------------------------------------------------------------------------------------
// Sprites

void CWrldArmyLayer::Build()
{
    // Needs the scene and the campaign to exist already, as neither is checked here.
    CDDScrollScene* scene = Scene();
    // Armies, in list order.
    for (CWorldArmy* army : Campaign()->GetWorldArmies())
        if (army)
        {
            // The sprites must exist first, because UpdateArmySprites looks them up by id and
            // skips those it cannot find.
            CreateArmySprites(army);
            UpdateArmySprites(army);
        }
    // The marker pools.
    for (const IdRange& pool : {CWrldIdPlan::WAYPOINT_MARKERS, CWrldIdPlan::STEP_MARKERS})
        for (int i = 0; i < pool.span; ++i)
            if (CDDSprite* s = scene->NewWorldSprite1(18108, pool.Encode(i), -1000, -1000, 16384))
            {
                // Markers wait hidden and off the map at (-1000, -1000) until a radius method
                // places them.
                s->SetTranslucent(true);
                s->SetOpacity(0.4f);
                // Step markers keep this column for good, whereas waypoint markers get theirs from
                // ShowMovementRadius each time.
                if (pool.base == CWrldIdPlan::STEP_MARKERS.base)
                    s->SetCol(2);
                s->Show(false);
            }
}

// Makes the sprites for one army but leaves the stack, selection and banner state to
// UpdateArmySprites, which should follow. The colour is baked into the image set numbers, so a
// change of colour means making the sprites again.
void CWrldArmyLayer::CreateArmySprites(CWorldArmy* pArmy)
{
    CDDScrollScene* scene = Scene();
    if (!scene || !pArmy)
        return;
    const int n = pArmy->m_nId;
    const int c = m_Mode.GetArt().GetNationColor(pArmy->GetNationId());
    int civ = pArmy->m_pHomeCity ? pArmy->m_pHomeCity->GetCivilization() : 0;
    // The civilisation selects a block of 18 sets, so a value outside 1 to 8 must fall back to 0.
    // Colour 3 with civilisation 2 uses set 3 + 36 + 13 = 52, or 9054 with the alternate flag.
    if (civ < 1 || civ > 8)
        civ = 0;
    const CPt2i pos = pArmy->GetPosition();
    if (CDDSprite* dot = scene->NewOverlaySprite1(c + 20190, CWrldIdPlan::ARMY_MINIMAP_DOT.Encode(n), -1000, -1000, -1))
        dot->SetZ(25375);
    for (const auto& [range, set] : {std::pair{CWrldIdPlan::ARMY_STACK_COUNTER, 18073},
                                     std::pair{CWrldIdPlan::ARMY_CONTROL_MARKER, 18074}})
        if (CDDSprite* s = scene->NewWorldSprite1(set, range.Encode(n), -1000, -1000, 32167))
            s->Show(false);
    if (pArmy->m_nKind == CWorldArmy::KIND_LAND)
    {
        // The land figure: the imperial symbol with the alternate flag, else the civilisation's.
        const int figureSet = pArmy->m_bFlagA ? c + 18 * civ + 9015 : c + 18 * civ + 13;
        if (CDDSprite* figure = scene->NewWorldSprite1(figureSet, CWrldIdPlan::ARMY_FIGURE.Encode(n), pos.x, pos.y, -1))
            scene->NewWorldChildSprite1(figure, 9014, CWrldIdPlan::ARMY_BANNER.Encode(n), 16, 50, 1);
        // A land army gets its ship picture at once, so going to sea only swaps visibility. It
        // starts hidden, and UpdateArmySprites reads that state on some terrain.
        const int seaSet = pArmy->m_bFlagA ? c + 18035 : c + 18016;
        if (CDDSprite* ship = scene->NewWorldSprite1(seaSet, CWrldIdPlan::ARMY_EMBARKED.Encode(n), pos.x, pos.y, -1))
        {
            scene->NewWorldChildSprite1(ship, 9014, CWrldIdPlan::ARMY_EMBARKED_BANNER.Encode(n), 16, 50, 1);
            ship->Show(false);
        }
    }
    else if (pArmy->m_nKind == CWorldArmy::KIND_FLEET)
    {
        // The fleet's banner shares the ARMY_BANNER range with land armies. An army is of one
        // kind, so its id is used there only once.
        if (CDDSprite* fleet = scene->NewWorldSprite1(c + 18054, CWrldIdPlan::FLEET_FIGURE.Encode(n), pos.x, pos.y, -1))
            scene->NewWorldChildSprite1(fleet, 9014, CWrldIdPlan::ARMY_BANNER.Encode(n), 15, 40, 40 + 16383);
    }
}

void CWrldArmyLayer::RemoveArmySprites(CWorldArmy* pArmy)
{
    CDDScrollScene* scene = Scene();
    if (!scene || !pArmy)
        return;
    const int n = pArmy->m_nId;
    // Looks the id up first, so sprites that were never made are simply passed over.
    auto remove = [scene](int id)
    {
        if (scene->GetSprite(id))
            scene->RemoveSprite(id, true);
    };
    remove(CWrldIdPlan::ARMY_MINIMAP_DOT.Encode(n));
    // Removed by its own id because GetArmyFigureSprite, used next, returns the ship for a land
    // army.
    if (pArmy->m_nKind == CWorldArmy::KIND_LAND)
        remove(CWrldIdPlan::ARMY_FIGURE.Encode(n));
    if (CDDSprite* figure = GetArmyFigureSprite(pArmy))
        remove(figure->GetID());
    remove(CWrldIdPlan::ARMY_STACK_COUNTER.Encode(n));
    remove(CWrldIdPlan::ARMY_CONTROL_MARKER.Encode(n));
}

// For a land army this is the embarked sprite, even while the army stands on land; for a fleet it
// is the fleet figure, and for other kinds null.
CDDSprite* CWrldArmyLayer::GetArmyFigureSprite(CWorldArmy* pArmy) const
{
    CDDScrollScene* scene = Scene();
    if (!scene || !pArmy)
        return nullptr;
    if (pArmy->m_nKind == CWorldArmy::KIND_LAND)
        return scene->GetSprite(CWrldIdPlan::ARMY_EMBARKED.Encode(pArmy->m_nId));
    if (pArmy->m_nKind == CWorldArmy::KIND_FLEET)
        return scene->GetSprite(CWrldIdPlan::FLEET_FIGURE.Encode(pArmy->m_nId));
    return nullptr;
}

// Brings all pictures of one army up to date after a change of place, selection, strength or
// control. Of several armies on one cell, only the first in the cell's list shows its figure.
void CWrldArmyLayer::UpdateArmySprites(CWorldArmy* pArmy)
{
    CDDScrollScene* scene = Scene();
    CCampaignData* campaign = Campaign();
    if (!scene || !pArmy || !campaign)
        return;
    const int n = pArmy->m_nId;
    const CPt2i p = pArmy->GetPosition();
    const CPathMapInformation& grid = campaign->GetLandPathMap();
    const CPt2i cell = grid.WorldToCell(p);
    std::vector<CWorldArmy*> onCell;
    // Cells are numbered row by row: column 3 of row 2 on a grid 100 wide is 3 + 100 * 2 = 203.
    campaign->GetArmiesAtCell(cell.x + grid.GetNumColumns() * cell.y, onCell);
    // An empty list counts as on top, so an army the lookup does not return still shows.
    const bool onTop = onCell.empty() || onCell.front() == pArmy;
    const int32_t player = campaign->GetPlayerNationId();

    if (CDDSprite* counter = scene->GetSprite(CWrldIdPlan::ARMY_STACK_COUNTER.Encode(n)))
    {
        counter->SetPos(p.x + 12, p.y + 20, false);
        counter->SetCol(GetStackCounterColumn(static_cast<int>(onCell.size())));
        // Only the top army carries the counter, otherwise every army in the stack would show one
        // on the same spot.
        counter->Show(onCell.size() > 1 && onTop);
    }
    if (CDDSprite* marker = scene->GetSprite(CWrldIdPlan::ARMY_CONTROL_MARKER.Encode(n)))
    {
        marker->SetPos(p.x + 30, p.y + 15, false);
        // Only the player's own automatic armies are marked; those of other nations show nothing.
        const bool shown = pArmy->m_bAutomatic && pArmy->GetNationId() == player;
        marker->Show(shown);
        if (shown)
            marker->SetCol(0);
    }

    CDDSprite* figure = nullptr;
    CDDSprite* banner = nullptr;
    int unitType = 2;
    const bool selected = pArmy == m_Mode.GetSelectedArmy();
    if (pArmy->m_nKind == CWorldArmy::KIND_LAND)
    {
        CDDSprite* land = scene->GetSprite(CWrldIdPlan::ARMY_FIGURE.Encode(n));
        CDDSprite* ship = scene->GetSprite(CWrldIdPlan::ARMY_EMBARKED.Encode(n));
        // Terrain 55 to 59 always means the ship. On 42 to 53 the ship is used only if it is not
        // hidden now, so the result depends on the previous update. This must be read before the
        // Show calls below change it.
        const int terrain = campaign->GetInfluenceMap().GetTerrainAt(cell);
        const bool embarked =
            (terrain >= 55 && terrain <= 59) || (terrain >= 42 && terrain <= 53 && ship && !ship->IsHidden());
        figure = embarked ? ship : land;
        ShowSprite(embarked ? land : ship, false);
        banner = scene->GetSprite(embarked ? CWrldIdPlan::ARMY_EMBARKED_BANNER.Encode(n)
                                           : CWrldIdPlan::ARMY_BANNER.Encode(n));
        // The column marks selection and the row marks an encamped army.
        if (figure)
            SetCell(figure, selected ? 1 : 0, pArmy->m_bEncamped ? 1 : 0);
    }
    else if (pArmy->m_nKind == CWorldArmy::KIND_FLEET)
    {
        figure = scene->GetSprite(CWrldIdPlan::FLEET_FIGURE.Encode(n));
        banner = scene->GetSprite(CWrldIdPlan::ARMY_BANNER.Encode(n));
        unitType = 8;
        if (figure)
        {
            // At least 1, so the modulo below never divides by zero. Each update moves an
            // unselected fleet one column on, from column 3 of 4 back to 0, while a selected fleet
            // rests at 0.
            const int columns = figure->GetImageSet() ? std::max(figure->GetImageSet()->m_nColumns, 1) : 1;
            SetCell(figure, selected ? 0 : (figure->GetCol() + 1) % columns, 0);
        }
    }
    if (figure)
    {
        figure->Show(onTop);
        const CPt2i offset = figure->GetImageSet() ? figure->GetImageSet()->m_ptOffset : CPt2i(0, 0);
        figure->SetPos(p.x + offset.x, p.y + offset.y, false);
        // Z grows with the y position, so figures further down the map get a higher z than those
        // above them.
        figure->SetZ(p.y + 18483);
        // The dot is placed only when a figure was found. The field position is converted to the
        // minimap first and from there to the screen.
        if (CDDSprite* dot = scene->GetSprite(CWrldIdPlan::ARMY_MINIMAP_DOT.Encode(n)))
            dot->SetPosPt(scene->MiniMapToScreen(scene->FieldToMiniMap(p)), false);
    }
    if (banner && !banner->IsHidden())
    {
        // Full strength is division size times unit weight times 13. With size 100 and weight 2
        // that is 2600, so a strength of 1950 gives 0.75 and banner row 3. A full strength of 0
        // counts as ratio 0, the last row.
        const double full = static_cast<double>(CCastle::GetDivisionSize(unitType)) *
                            static_cast<double>(UNITS_GetUnitTypeWeight(unitType)) * 13.0;
        const double ratio = full > 0.0 ? pArmy->GetStrength() / full : 0.0;
        SetCell(banner, GetBannerColumn(pArmy->GetMorale()), GetBannerRow(ratio));
    }
}

void CWrldArmyLayer::RefreshArmyColours()
{
    CDDScrollScene* scene = Scene();
    // An army's pictures are its colour's sets: one whose minimap dot shows another colour is made again.
    for (CWorldArmy* army : Campaign()->GetWorldArmies())
    {
        if (!army)
            continue;
        const CDDSprite* dot = scene->GetSprite(CWrldIdPlan::ARMY_MINIMAP_DOT.Encode(army->m_nId));
        const int set = m_Mode.GetArt().GetNationColor(army->GetNationId()) + 20190;
        // The dot's image set number is colour + 20190, so it records the colour the army was last
        // built with. Armies without a dot are left alone.
        if (!dot || (dot->GetImageSet() && dot->GetImageSet()->GetID() == set))
            continue;
        // The old sprites go first because the new ones take the same ids.
        RemoveArmySprites(army);
        CreateArmySprites(army);
        UpdateArmySprites(army);
    }
}

// Returns -1 when the sprite is no army figure, so a caller can test any sprite id with it.
int32_t CWrldArmyLayer::ArmyIdOfFigure(int nSpriteId)
{
    int32_t armyId = -1;
    for (const IdRange& range : {CWrldIdPlan::ARMY_FIGURE, CWrldIdPlan::ARMY_EMBARKED, CWrldIdPlan::FLEET_FIGURE})
        if (range.Contains(nSpriteId))
            armyId = range.Decode(nSpriteId);
    return armyId;
}

// ---------------------------------------------------------------------------------------------------
// Lines

void CWrldArmyLayer::RemoveRouteLines()
{
    // Route lines hold ids 0 to count - 1. The count is reset even without a scene.
    if (CDDScrollScene* scene = Scene())
        for (int i = 0; i < m_nRouteLineCount; ++i)
            scene->RemoveLine(i, true);
    m_nRouteLineCount = 0;
}

void CWrldArmyLayer::DrawRouteLines()
{
    // Runs before the early returns, so the old lines vanish when nothing is selected any more.
    RemoveRouteLines();
    CDDScrollScene* scene = Scene();
    CWorldArmy* selected = m_Mode.GetSelectedArmy();
    if (!scene || !Campaign() || !selected)
        return;
    CWorldArmy& army = *selected;
    if (army.m_RemainingRoute.IsEmpty() && army.m_WorkingRoute.IsEmpty())
        return;
    const CPathMapInformation& grid = Campaign()->GetLandPathMap();
    int count = 0;
    // Both routes start at the army's position with cost 0, but count runs on through both calls
    // so their line ids do not collide.
    auto walk = [&](const CPt2iList& points, bool current)
    {
        CPt2i from = army.GetPosition();
        double cost = 0.0;
        for (const CPt2i& to : points)
        {
            // The cost adds up along the route: with 3.5 moves left, steps costing 2, 1.5 and 1
            // reach 2, 3.5 and 4.5, so only the last is drawn as beyond reach.
            cost += grid.GetMoveCost(grid.WorldToCell(from), grid.WorldToCell(to));
            if (CDDLine* line = scene->NewLine(count, from, to,
                                               ToLineColour(GetRouteLineColour(current, cost, army.m_dMovementPoints)), LINE_Z))
                line->m_dwFlags |= DDRO_WORLD;
            // Counted even if no line was made, which keeps the ids in step with the range
            // RemoveRouteLines clears.
            ++count;
            from = to;
        }
    };
    // The toggle governs only the remaining route; the working route is drawn either way.
    const CDDSprite* pathToggle = scene->GetSprite(CWrldArmyPanel::TGL_PATH);
    if (pathToggle && pathToggle->GetCol() != 0)
        walk(army.m_RemainingRoute, true);
    walk(army.m_WorkingRoute, false);
    m_nRouteLineCount = count;
}

void CWrldArmyLayer::RemoveSupplyLines()
{
    // Supply lines have their own id base, so clearing them leaves the route lines in place.
    if (CDDScrollScene* scene = Scene())
        for (int i = 0; i < m_nSupplyLineCount; ++i)
            scene->RemoveLine(SUPPLY_LINE_FIRST_ID + i, true);
    m_nSupplyLineCount = 0;
}

void CWrldArmyLayer::DrawSupplyLines()
{
    RemoveSupplyLines();
    CDDScrollScene* scene = Scene();
    CWorldArmy* selected = m_Mode.GetSelectedArmy();
    if (!scene || !selected || m_SupplyPath.empty())
        return;
    // Here a missing toggle counts as switched off, and no supply line is drawn.
    const CDDSprite* toggle = scene->GetSprite(CWrldArmyPanel::TGL_SUPPLY_LINE);
    if (!toggle || toggle->GetCol() == 0)
        return;
    const int32_t need = selected->GetSupplyNeed();
    int count = 0;
    // A path of n points gives n - 1 lines. Adding 1 to i, rather than subtracting from the
    // unsigned size, avoids wrapping on an empty path.
    for (size_t i = 0; i + 1 < m_SupplyPath.size(); ++i)
    {
        // With no amounts at all the lines are black. If the list is merely shorter than the path,
        // the remaining segments count as amount 0.
        const bool has = !m_SupplyAmounts.empty();
        const int32_t amount = i < m_SupplyAmounts.size() ? m_SupplyAmounts[i] : 0;
        if (CDDLine* line = scene->NewLine(SUPPLY_LINE_FIRST_ID + count, m_SupplyPath[i], m_SupplyPath[i + 1],
                                           ToLineColour(GetSupplyLineColour(has, amount, need)), LINE_Z))
            line->m_dwFlags |= DDRO_WORLD;
        ++count;
    }
    m_nSupplyLineCount = count;
}

// ---------------------------------------------------------------------------------------------------
// The radius markers

int CWrldArmyLayer::ShowMovementRadius(CWorldArmy* pArmy)
{
    CDDScrollScene* scene = Scene();
    CWorldArmyRoutes* routes = m_Mode.GetRoutes();
    if (!scene || !pArmy || !routes)
        return 0;
    CCampaignData* campaign = Campaign();
    const CPathMapInformation* grid = routes->GetGrid(*pArmy);
    const int32_t nation = pArmy->GetNationId();
    const CNation* own = campaign->GetNations().FindById(nation);
    std::vector<CWorldArmyRoutes::SReachCell> cells;
    // Finds the cells within this army's movement points; each one takes the next marker from the
    // pool.
    routes->GetReachableCells(*pArmy, pArmy->m_dMovementPoints, cells);
    int shown = 0;
    for (const CWorldArmyRoutes::SReachCell& cell : cells)
    {
        // The pool is fixed, so cells beyond its size get no marker. The flag limits the log entry
        // to the first time.
        if (shown >= CWrldIdPlan::WAYPOINT_MARKERS.span)
        {
            if (!m_bWaypointPoolFullLogged)
                WLIB_Log(75, "CDDModeWrld::ShowMovementRadius - army %d reaches more cells than the %d markers\n",
                         pArmy->m_nId.Get(), CWrldIdPlan::WAYPOINT_MARKERS.span);
            m_bWaypointPoolFullLogged = true;
            break;
        }
        const CPt2i centre = cell.ptCentre;
        // Frame 9 is the ordinary marker and 0 the threatened one.
        int frame = 9;
        // Enemy armies threatening the point (the landed form of "enemies near").
        if (pArmy->IsPointThreatened(centre))
            frame = 0;
        else if (pArmy->m_nKind != CWorldArmy::KIND_FLEET && grid)
        {
            const int terrain = campaign->GetInfluenceMap().GetTerrainAt(grid->WorldToCell(centre));
            const bool sea = terrain >= 55 && terrain <= 59;
            // For armies other than fleets, a cell off the sea is also threatened when a city of a
            // nation at war with the owner lies less than 40 away. One such city is enough, hence
            // the break.
            if (!sea && own)
                for (const CCastle* castle : campaign->GetCastles())
                    if (castle && castle->GetOwnerNationId() != nation && own->IsAtWarWithId(castle->GetOwnerNationId()) &&
                        WLIB_GetDistance(castle->GetPosition(), centre) < ENEMY_CITY_RADIUS)
                    {
                        frame = 0;
                        break;
                    }
        }
        if (CDDSprite* marker = scene->GetSprite(CWrldIdPlan::WAYPOINT_MARKERS.Encode(shown)))
        {
            marker->SetCol(frame);
            marker->SetPos(centre.x, centre.y, true);
            marker->Show(true);
        }
        ++shown;
    }
    // Hides markers left over from an earlier, larger radius.
    for (int i = shown; i < CWrldIdPlan::WAYPOINT_MARKERS.span; ++i)
        if (CDDSprite* marker = scene->GetSprite(CWrldIdPlan::WAYPOINT_MARKERS.Encode(i)))
            marker->Show(false);
    return shown;
}

int CWrldArmyLayer::ShowDefenseRadius(CWorldArmy* pArmy)
{
    CDDScrollScene* scene = Scene();
    CWorldArmyRoutes* routes = m_Mode.GetRoutes();
    if (!scene || !pArmy || !routes)
        return 0;
    std::vector<CWorldArmyRoutes::SReachCell> cells;
    // An encamped army covers cells up to cost 6.2, any other up to 3.8; the movement points it
    // has left play no part.
    routes->GetReachableCells(*pArmy, pArmy->m_bEncamped ? DEFENCE_REACH_FORTIFIED : DEFENCE_REACH, cells);
    int shown = 0;
    for (const CWorldArmyRoutes::SReachCell& cell : cells)
    {
        if (shown >= CWrldIdPlan::STEP_MARKERS.span)
        {
            if (!m_bStepPoolFullLogged)
                WLIB_Log(75, "CDDModeWrld::ShowDefenseRadius - army %d covers more cells than the %d markers\n",
                         pArmy->m_nId.Get(), CWrldIdPlan::STEP_MARKERS.span);
            m_bStepPoolFullLogged = true;
            break;
        }
        if (CDDSprite* marker = scene->GetSprite(CWrldIdPlan::STEP_MARKERS.Encode(shown)))
        {
            marker->SetPos(cell.ptCentre.x, cell.ptCentre.y, true);
            marker->Show(true);
        }
        ++shown;
    }
    // A smaller area than last time would otherwise leave old markers on the map.
    for (int i = shown; i < CWrldIdPlan::STEP_MARKERS.span; ++i)
        if (CDDSprite* marker = scene->GetSprite(CWrldIdPlan::STEP_MARKERS.Encode(i)))
            marker->Show(false);
    return shown;
}

void CWrldArmyLayer::HideWaypointMarkers()
{
    CDDScrollScene* scene = Scene();
    if (!scene)
        return;
    // Goes through the whole pool, because the number of markers shown is returned to the caller
    // and not stored.
    for (int i = 0; i < CWrldIdPlan::WAYPOINT_MARKERS.span; ++i)
        ShowSprite(scene->GetSprite(CWrldIdPlan::WAYPOINT_MARKERS.Encode(i)), false);
}

void CWrldArmyLayer::HideStepMarkers()
{
    CDDScrollScene* scene = Scene();
    if (!scene)
        return;
    // Clears only the defence markers; the movement radius uses the other pool and stays visible.
    for (int i = 0; i < CWrldIdPlan::STEP_MARKERS.span; ++i)
        ShowSprite(scene->GetSprite(CWrldIdPlan::STEP_MARKERS.Encode(i)), false);
}
