// CBattalion: a battalion of a division as far as the battle world needs it yet: its division, its
// index in the division (0..3) and its figures, which it owns. Orders, formations and decisions come
// with the battalions' own work.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "base/Rect.h"
#include "battle/UnitList.h"
#include "people/Reward.h"

#include <cstdint>

class CArmy;
class CBattlefield;
class CDivision;
class CPerson;
class CUnit;

class CBattalion
{
public:
    CBattalion(CDivision* pDivision, int nIndex);
    virtual ~CBattalion();
    CBattalion(const CBattalion&) = delete;
    CBattalion& operator=(const CBattalion&) = delete;

    // Creates the next figure (its index is the number of figures so far, so the first is the
    // leader) at the position with the facing, and appends it to the battalion's figures.
    CUnit* CreateUnit(CBattlefield* pField, const CPt2i& position, const COrientation& facing, int nKind);

    CDivision* GetDivision() const { return m_pDivision; }
    CArmy* GetArmy() const;
    int GetIndex() const { return m_nIndex; }
    // Adds the change to the morale of every active figure (kept within 0..3000).
    void AdjustMorale(int nDelta);
    // The battalion took an enemy flag (counted for its awards).
    void CountFlagTaken() { ++m_nFlagsTaken; }
    int GetFlagsTaken() const { return m_nFlagsTaken; }
    CUnitList& GetUnits() { return m_Units; }
    const CUnitList& GetUnits() const { return m_Units; }

    // ---- what its figures read and tell it ------------------------------------------------------
    // The battalion type (0 .. 3; 3 is the foot archers' battalion).
    int GetType() const { return m_nType; }
    void SetType(int nType) { m_nType = nType; }
    // The commanding person (not owned; null when none): his escape rating and his skill table.
    CPerson* GetCommander() const { return m_pCommander; }
    void SetCommander(CPerson* pPerson) { m_pCommander = pPerson; }
    // The awards record of the battalion (kills, leaders struck down).
    CReward& GetReward() { return m_Reward; }
    const CReward& GetReward() const { return m_Reward; }
    // The enemy figures near the battalion, filled by its intelligence (not owned).
    CUnitList& GetNearEnemies() { return m_NearEnemies; }
    const CUnitList& GetNearEnemies() const { return m_NearEnemies; }
    // The battalion's two enemy concentration points ((-1000, -1000): not set).
    CPt2i GetConcentrationPoint(int i) const { return i >= 0 && i < 2 ? m_aConcentration[i] : PT2I_NONE; }
    void SetConcentrationPoint(int i, const CPt2i& pt)
    {
        if (i >= 0 && i < 2)
            m_aConcentration[i] = pt;
    }
    // Set when the battalion's current order is done.
    bool IsOrderDone() const { return m_bOrderDone; }
    void SetOrderDone(bool b) { m_bOrderDone = b; }
    // The battalion's quality 0..1 (scales its figures' morale changes).
    double GetQuality() const { return m_dQuality; }
    void SetQuality(double d) { m_dQuality = d; }
    CPt2i GetPosition() const { return m_Position; }
    void SetPosition(const CPt2i& pt) { m_Position = pt; }
    // A figure tells the battalion that it reached the target of its current order.
    void CheckArrival(CUnit* pUnit) { (void)pUnit; }
    // Raised to 1 when a figure of the battalion destroys a structure.
    int GetDestroyedStructures() const { return m_nDestroyedStructures; }
    void SetDestroyedStructures(int n) { m_nDestroyedStructures = n; }

    // ---- perimeters, fighting state and combat ratio (BattalionPerimeter.cpp) -----------------------
    // Six regions around the battalion's area, each cut into three bands across its facing, kept as
    // 0 front, 1 own area, 2 rear, 3 far front, 4 left flank, 5 right flank; and twelve groups of
    // three lists of the figures found in those bands: enemies in groups 0..5, allies in 6..11 (group
    // g, or g - 6, is the region of that number). The lists never own their figures.
    static constexpr int PERIMETER_REGIONS = 6;
    static constexpr int PERIMETER_GROUPS = 12;
    static constexpr int PERIMETER_BANDS = 3;
    // Rebuilds the regions around the rectangle (an empty one: the concentration rectangle) by the
    // battalion type and its current order type, after emptying the 36 lists. Nothing while out of
    // battle; a type outside 0..4 and 7 builds no region.
    void SetPerimeters(CRect rect);
    // A region: the rectangle (made at least 200 square) moved toward the relative direction by its
    // size, and the same move scaled by scale x 1.1; the scaled one alone when bShiftedOnly, else the
    // union of both.
    CRect GetPerimeterRect(const COrientation& relative, double dScale, bool bShiftedOnly, CRect rect) const;
    // The own area: the rectangle, widened and heightened to 200 when below 150.
    CRect GetOwnAreaRect(CRect rect) const;
    // The square of side 30 per counted figure (40 for type 2) round the battalion's centre (the
    // leader's position with 3 live figures or fewer), cut down to the occupied rectangle; all zero
    // out of battle, without a counted figure or when the two do not meet.
    CRect GetBattalionConcentrationRect() const;
    // The bounds of the active figures that are neither lost nor gone. Without any, the start value
    // (2147483647, 2147483647, 0, 0) is returned as it is: its centre means nothing, so callers never
    // take it (IsOccupiedRectEmpty).
    CRect GetBattalionOccupiedRect() const;
    static bool IsOccupiedRectEmpty(const CRect& rect)
    {
        return rect.left > rect.right || rect.top > rect.bottom;
    }
    // The mean position of the list's active figures (lost ones only with bIncludeLost), truncated;
    // (-1000, -1000) without any.
    static CPt2i GetUnitListCentre(const CUnitList* pList, bool bIncludeLost);
    // The fighting flag (at least a fifth of the present figures engaged), the has-present-units flag
    // and the engaged threshold (a third of the live figures, at least 1).
    void UpdateFightingState();
    // Archers (type 3): the near-enemy list of the enemies within 700, and a combat ratio of 1 while
    // there are any (every figure then thinks at once when they appear), else 0. Others: 1 - own /
    // (enemies in the own area + own).
    void UpdateCombatRatio();
    // Whether the centre of the figures lies 200 or more from the current order's target.
    bool IsFarFromOrderTarget() const;
    // More than 3 live figures and at most 3 defence points within 200 of the concentration rectangle.
    bool IsAreaClearOfTerrain() const;
    // Arrived figures, plus those within 2500 of their order's target, make up half the live ones
    // (and at least one has arrived); sets the no-live-units flag.
    bool HaveEnoughUnitsArrived();
    const CRect& GetPerimeterBand(int nRegion, int nBand) const;
    CUnitList& GetPerimeterUnits(int nGroup, int nBand);
    const CUnitList& GetPerimeterUnits(int nGroup, int nBand) const;
    bool IsOutOfBattle() const { return m_bOutOfBattle; }
    void SetOutOfBattle(bool b) { m_bOutOfBattle = b; }
    bool IsFighting() const { return m_bFighting; }
    bool HasPresentUnits() const { return m_bHasPresentUnits; }
    bool HasNoLiveUnits() const { return m_bNoLiveUnits; }
    int GetEngagedThreshold() const { return m_nEngagedThreshold; }
    double GetCombatRatio() const { return m_dCombatRatio; }
    void SetCombatRatio(double d) { m_dCombatRatio = d; }
    // The battalion's heading, the type and target of its current order (0 and (-1000, -1000) before
    // the first), and the formation id of its division's current formation (-1: none).
    const COrientation& GetFacing() const { return m_Facing; }
    void SetFacing(const COrientation& facing) { m_Facing = facing; }
    int GetOrderType() const { return m_nOrderType; }
    CPt2i GetOrderTarget() const { return m_OrderTarget; }
    void SetOrder(int nType, const CPt2i& target)
    {
        m_nOrderType = nType;
        m_OrderTarget = target;
    }
    int GetDivisionFormationId() const { return m_nDivisionFormationId; }
    // The scales the last SetPerimeters gave the regions A, B, D, E and F.
    double GetLastRegionScale(int i) const { return i >= 0 && i < 5 ? m_dLastScales[i] : 0.0; }
    void SetDivisionFormationId(int nId) { m_nDivisionFormationId = nId; }

private:
    CDivision* m_pDivision = nullptr;
    int32_t m_nIndex = 0;
    CUnitList m_Units;
    int32_t m_nFlagsTaken = 0;
    int32_t m_nType = 0;
    CPerson* m_pCommander = nullptr;
    CReward m_Reward;
    CUnitList m_NearEnemies;
    CPt2i m_aConcentration[2] = {PT2I_NONE, PT2I_NONE};
    CPt2i m_Position = PT2I_NONE;
    int32_t m_nDestroyedStructures = 0;
    double m_dQuality = 0.0;
    bool m_bOrderDone = false;
    CRect m_aPerimeterRects[PERIMETER_REGIONS][PERIMETER_BANDS];
    CUnitList m_aPerimeterUnits[PERIMETER_GROUPS][PERIMETER_BANDS];
    bool m_bOutOfBattle = false;
    bool m_bFighting = false;
    bool m_bHasPresentUnits = false;
    bool m_bNoLiveUnits = false;
    int32_t m_nEngagedThreshold = 1;
    double m_dCombatRatio = 0.0;
    COrientation m_Facing;
    int32_t m_nOrderType = 0;
    CPt2i m_OrderTarget = PT2I_NONE;
    int32_t m_nDivisionFormationId = -1;
    double m_dLastScales[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
};
