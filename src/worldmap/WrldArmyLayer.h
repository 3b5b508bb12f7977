// The armies on the world map: per army its minimap dot, stack counter and control marker, its land,
// embarked or fleet figure with its banner; the selected army's route lines (line objects 0 ..) and
// supply lines (10001 ..); the movement and defence radius markers (two pools of translucent markers).
// These operations read the campaign and write only scene objects.
#pragma once

#include "base/Pt2i.h"
#include "worldmap/WrldIdPlan.h"
#include "worldmap/WrldPanel.h"

#include <array>
#include <cstdint>
#include <vector>

class CWorldArmy;

class CWrldArmyLayer : public CWrldPanel
{
public:
    static constexpr std::array<IdRange, 10> SPRITE_IDS = {
        CWrldIdPlan::ARMY_FIGURE,         CWrldIdPlan::ARMY_BANNER,         CWrldIdPlan::ARMY_EMBARKED,
        CWrldIdPlan::ARMY_EMBARKED_BANNER, CWrldIdPlan::FLEET_FIGURE,       CWrldIdPlan::ARMY_STACK_COUNTER,
        CWrldIdPlan::ARMY_CONTROL_MARKER, CWrldIdPlan::ARMY_MINIMAP_DOT,    CWrldIdPlan::WAYPOINT_MARKERS,
        CWrldIdPlan::STEP_MARKERS};
    // The route lines of the selected army are line objects 0 .. count - 1, its supply lines 10001 ...
    static constexpr int SUPPLY_LINE_FIRST_ID = 10001;
    static constexpr int LINE_Z = 18433;

    explicit CWrldArmyLayer(CDDModeWrld& mode) : CWrldPanel(mode, "armies", SPRITE_IDS) {}

    // Every army's sprites (army list order), then the two marker pools, hidden.
    void Build() override;

    // The banner's row by strength ratio (0 at 1 or more, one row per tenth below, 9 under 0.2) and
    // its column by morale (4 from 80, 3 from 60, 2 from 40, 1 from 20, else 0).
    static int GetBannerRow(double dStrengthRatio);
    static int GetBannerColumn(int32_t nMorale);
    // The stack counter's column for a cell holding `nArmies` armies: count - 2, clamped to 0 .. 9.
    static int GetStackCounterColumn(int nArmies);
    // A route segment's colour: the walked route (current) or the planned path, by whether the cost
    // accumulated so far exceeds the moves left.
    static uint32_t GetRouteLineColour(bool bCurrentRoute, double dAccumulatedCost, double dMovesLeft);
    // A supply segment's colour: black without amounts, full red when the amount covers the need, a
    // red darkening with the share otherwise, black for a need of 0 that is not covered.
    static uint32_t GetSupplyLineColour(bool bHasAmounts, int32_t nAmount, int32_t nNeed);

    void CreateArmySprites(CWorldArmy* pArmy);
    void RemoveArmySprites(CWorldArmy* pArmy);
    // The ship figure: the embarked figure of a land army, the fleet figure of a fleet; else null.
    CDDSprite* GetArmyFigureSprite(CWorldArmy* pArmy) const;
    // The stack counter (on the top army of a cell holding several), the control marker, the figure
    // (column: selected, row: fortified; an unselected fleet animates), the minimap dot and the banner.
    void UpdateArmySprites(CWorldArmy* pArmy);
    // An army whose pictures show another colour than its nation's now (its minimap dot tells) gets them
    // made again.
    void RefreshArmyColours();
    // An army's figure (land, embarked or fleet): the army's id, else -1.
    static int32_t ArmyIdOfFigure(int nSpriteId);

    // The selected army's walked route (while the path toggle is on) and previewed path.
    void DrawRouteLines();
    void RemoveRouteLines();
    // The selected army's supply line (while the supply toggle is on): the points from its city and
    // the supply left at each.
    void DrawSupplyLines();
    void RemoveSupplyLines();
    void SetSupplyLine(const std::vector<CPt2i>& path, const std::vector<int32_t>& amounts)
    {
        m_SupplyPath = path;
        m_SupplyAmounts = amounts;
    }
    void ClearSupplyLine()
    {
        m_SupplyPath.clear();
        m_SupplyAmounts.clear();
    }
    int GetRouteLineCount() const { return m_nRouteLineCount; }
    int GetSupplyLineCount() const { return m_nSupplyLineCount; }

    // The way-point markers on the cells the army reaches with its moves left (frame 0 where it would
    // meet an enemy army or a city at war, 9 elsewhere), and the step markers on the cells within one
    // step (3.8, fortified 6.2). The pools end at 1,000 and 500 markers: cells beyond are not marked
    // (logged once). Both return the number of markers shown.
    int ShowMovementRadius(CWorldArmy* pArmy);
    int ShowDefenseRadius(CWorldArmy* pArmy);
    void HideWaypointMarkers();
    void HideStepMarkers();

private:
    int m_nRouteLineCount = 0;
    int m_nSupplyLineCount = 0;
    std::vector<CPt2i> m_SupplyPath;
    std::vector<int32_t> m_SupplyAmounts;
    bool m_bWaypointPoolFullLogged = false;
    bool m_bStepPoolFullLogged = false;
};
