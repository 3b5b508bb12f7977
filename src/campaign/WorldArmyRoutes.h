// CWorldArmyRoutes: how world armies move on the campaign map, without a screen. Route planning (the
// army's reach flood first, then one bounded grid search, then the highway graph's legs), walking one
// step at a time within the army's movement points, the supply shares a city's armies get along their
// supply paths, and the care a newly raised army gets. The world map mode and the campaign turn
// (CCampaignTurn's route step) call the same object, so a turn's outcome never depends on the view:
// whether the map follows a walking army changes how many steps one timed update takes, never which
// steps happen.
//
// The army's members, by role (CWorldArmy):
//   m_WorkingRoute           the path being planned or previewed (world points, first step first)
//   m_RemainingRoute         the route the army walks; a step takes its first point
//   m_PlannedRoute           the supply path: from the home city (or, for a fleet, its harbour) over
//                            neighbouring cells to the army's own position, which is its last point
//   m_RouteSupplyProjection  the supply left at each point of the supply path after the first
//   m_ReachMap               the cost flood from the army's position bounded by its movement per
//                            turn: key the cell index, value parent index * 4096 + cost
//   m_ptOrderDestination     the goal of the army's order (ThinkAI, SetDestination): re-planning aims here
//   m_ptMoveTarget           the last destination a planning stored
//   m_dMovementPoints        the points left this turn; m_dMovementPerTurn the refill (15)
//   m_nMarchMode             1 spends every point; any other value keeps 34 % of a turn's points
//   m_bEncamped              fortified; m_bAutomatic: the computer gives the army its orders
//   m_bActed                 the army has moved (or passed) this turn
//
// One object serves one campaign; it keeps the grid search's scratch space (one search at a time, the
// main thread's). Every grid search is bounded by SEARCH_LIMIT.
#pragma once

#include "base/PathFinder.h"
#include "base/Pt2i.h"

#include <cstdint>
#include <vector>

class CCampaignData;
class CCastle;
class CPathMapInformation;
class CPt2iList;
class CWorldArmy;

class CWorldArmyRoutes
{
public:
    // The limit of every grid search of the planning.
    static constexpr int SEARCH_LIMIT = 500;
    // A march mode other than this keeps a reserve: a step is refused when fewer than
    // m_dMovementPerTurn - RESERVE_SHARE * m_dMovementPerTurn points would remain after it.
    static constexpr int32_t MARCH_MODE_FREE = 1;
    static constexpr double RESERVE_SHARE = 0.66;
    // Months of supplies a new army takes from its city.
    static constexpr double NEW_ARMY_SUPPLY_MONTHS = 3.0;

    // The campaign is not owned and must outlive the object.
    explicit CWorldArmyRoutes(CCampaignData& campaign);
    CWorldArmyRoutes(const CWorldArmyRoutes&) = delete;
    CWorldArmyRoutes& operator=(const CWorldArmyRoutes&) = delete;

    CCampaignData& GetCampaign() const { return m_campaign; }
    // The grid search and cost flood used by every planning (the world map's path finder).
    CPathFinder& GetPathFinder() { return m_finder; }
    // The grid an army moves on: the campaign's sea grid for a fleet, its land grid otherwise (the
    // army's own path map when it has one). Null when that grid has no cells.
    const CPathMapInformation* GetGrid(const CWorldArmy& army) const;

    // ---- reach --------------------------------------------------------------------------------------
    // Empties the army's reach map and floods it from the army's position, bounded by its movement
    // per turn. Nothing without a grid.
    void FloodReach(CWorldArmy& army);
    // One cell of the reach map.
    struct SReachCell
    {
        int32_t nCell = -1; // linear index on the army's grid
        CPt2i ptCentre;     // the cell's centre, world units
        uint32_t nCost = 0; // the flood's cost (the low 12 bits of the entry)
    };
    // The cells of the army's reach map whose cost is at most dMaxCost, in ascending cell order (the
    // movement radius: dMaxCost = m_dMovementPoints; the defence radius: 3.8, or 6.2 when fortified).
    // Every cell is given; a caller with a fixed pool of markers stops at its end.
    void GetReachableCells(const CWorldArmy& army, double dMaxCost, std::vector<SReachCell>& out) const;
    // Whether the point's cell on the army's grid is in its reach map (false off the grid).
    bool IsInReachMap(const CWorldArmy& army, const CPt2i& pt) const;

    // ---- planning -----------------------------------------------------------------------------------
    // Plans the army's path to the target into m_WorkingRoute (expected empty): the reach map's chain
    // when the target's cell is in it (ending exactly at the target), else one grid search, else the
    // highway graph's legs; the last two are followed by SpliceReachPath. With a path: bSetDestination
    // stores the target in m_ptMoveTarget; unless bKeepRoute, m_RemainingRoute becomes the path and
    // the working route is emptied. False, with the routes untouched, when no path was found (a target
    // off the grid, no grid, an end without a highway vertex, no graph path). A highway leg whose
    // search fails appends nothing: the route then has a gap that the walk crosses in one step.
    bool FindArmyRoute(CWorldArmy& army, const CPt2i& target, bool bSetDestination, bool bKeepRoute);
    // Rewrites the start of the working path (more than two points) through the reach map: from the
    // last point whose cell is in the reach map back to the army, the reach map's chain of cells.
    void SpliceReachPath(CWorldArmy& army);
    // Clears the working route and the route and plans again towards m_ptOrderDestination (keeping
    // nothing). False when no path was found.
    bool ReplanArmyRoute(CWorldArmy& army);
    // The supply path (m_PlannedRoute): planned from the army to its home city (a fleet: the city's
    // harbour site), reversed so that it runs from the city, with the army's position appended. The
    // working route is kept as it was. Without a plan (no home city or harbour site, no path) the
    // supply path is the army's position alone, and its city's share reaches it as 0.
    void RefreshSupplyPath(CWorldArmy& army);

    // ---- walking ------------------------------------------------------------------------------------
    struct SArmyStep
    {
        bool bMoved = false;      // the route's first point became the army's position
        bool bArrived = false;    // the walk is over for this turn: the route is empty now, or the next
                                  // step was not affordable or the reserve refused it (the rest waits)
        bool bAffordable = false; // the points covered the step's cost (before the reserve rule): the
                                  // world map may follow the army with its view
        double dCost = 0.0;       // the step's cost (0 for a point on the army's own cell)
    };
    // One step along m_RemainingRoute: the cost of moving from the army's cell to the cell of the
    // route's first point (0 for the same cell; the grid's move cost between the two cells otherwise,
    // also across a gap); refused when the points left are below it, or (march mode other than 1)
    // when fewer than m_dMovementPerTurn * (1 - 0.66) would remain. A step spends the cost, takes the
    // point as the position and moves the army in the campaign's army-by-cell index.
    SArmyStep StepArmy(CWorldArmy& army);
    // The cost StepArmy would charge for the route's next step now (0 on the army's own cell), or -1
    // when there is no step to take: an empty route, no grid, a point off the grid.
    double GetNextStepCost(const CWorldArmy& army) const;
    // After a walk: the acted flag, the reach map flooded from the new position, the supply path
    // refreshed. (The world map also redraws and clears its selection and moving army.)
    void FinishMove(CWorldArmy& army);
    // The world map's next-army button: of the nation's armies (skipping fortified ones, and ones
    // under computer control, when asked), the one with the smallest id above nLastSelectedId; when
    // none is above it but some army passed the filters, the one with the smallest id. Null for none.
    static CWorldArmy* FindNextArmy(CCampaignData& campaign, int32_t nNationId, bool bSkipFortified,
                                    bool bSkipComputerControlled, int32_t nLastSelectedId);

    // Every army's reach flooded and supply path refreshed, then every city's supplies shared among its
    // armies: what the world map does when it takes a campaign to play (the runner before its first
    // turn with armies moving).
    void PrepareArmies();

    // ---- a new army ---------------------------------------------------------------------------------
    // The care of an army a city has just raised: computer control unless its city belongs to the
    // player's nation and is not computer controlled; the reach flood; the supply path; with strength
    // above 0, supplies for three months from the city.
    void CareForNewArmy(CWorldArmy& army, CCastle& city);

    // ---- supplies -----------------------------------------------------------------------------------
    // The city's supplies shared among the armies based there (home city = this city, world army list
    // order): share S = (supplies / k) / 4 + (w * supplies * 3) / max(4W, 1) for k armies of total
    // strength W, an army of strength w; then along the army's supply path the share less the
    // accumulated step costs (x4 where enemy armies threaten the point, x2 where another nation's city
    // owns the cell), never below 0, into m_RouteSupplyProjection (one 0 when the path has fewer than
    // two points).
    void DistributeCastleSupplies(CCastle& city);
    // DistributeCastleSupplies for every city the nation owns (every city for -1), in city-list order.
    void DistributeNationSupplies(int32_t nNationId);
    // The armies of the nation (of all for -1) whose morale is 0 or less, collected first, each lose a
    // tenth of supplies and soldiers (CWorldArmy::SufferLosses(0.1, true): a general left without
    // soldiers dies of it and leaves his army).
    static void ApplyNoMoraleLosses(CCampaignData& campaign, int32_t nNationId);
    // The same among the listed armies (the nation's armies as the campaign's list holds them).
    static void ApplyNoMoraleLosses(const std::vector<CWorldArmy*>& armies);
    // Every army whose generals are all dead (or that has none), collected first, is deleted (its
    // generals leave it first).
    static void DeleteArmiesWithoutGenerals(CCampaignData& campaign);

private:
    // Appends one bounded grid search from a to b to the path; false (nothing appended) when it fails.
    bool SearchLeg(const CPt2i& a, const CPt2i& b, const CPathMapInformation& grid, CPt2iList& path);
    // The highway route into the (emptied) path; false when the graph cannot give one.
    bool PlanHighwayRoute(const CWorldArmy& army, const CPt2i& target, const CPathMapInformation& grid,
                          CPt2iList& path);
    // SpliceReachPath on any path list of the army.
    static void SplicePath(const CWorldArmy& army, const CPathMapInformation& grid, CPt2iList& path);

    CCampaignData& m_campaign;
    CPathFinder m_finder;
};
