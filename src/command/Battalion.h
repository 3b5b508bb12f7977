// CBattalion: a battalion of a division: its figures, which it owns and lays out by its battalion
// formation, and the pipeline that turns the division's orders into figure orders.
//
// Orders arrive in the order queue (ExecuteOrder). The battalion takes one at a time and cuts it into
// legs (QueueOrderLegs: an attack from afar first marches to a point 200 short of the target), makes
// the first leg its current action and hands every figure its own order: its slot of the formation
// laid round the action's target, or a loose place behind the target where the ground is cluttered
// (DeployLoosely). When enough figures have arrived (CheckArrival, at the end of every AI slice) the
// next leg, order or standing action follows; with nothing left the battalion tells its division.
//
// Per frame (Action, through CBattList::Action): the position follows the figures; in the battalion's
// own slice (frame mod 4 = index) the fighting state, the hold countdown, the slice counter (with
// the combat ratio on every fifth slice) and the arrival step run. The battalion's own decisions and
// the filling of its perimeters come with the battalion's decision work. A battalion made without a
// formation set (CreateUnit, the bare shells of the battle world's tests and scenarios) only tracks
// its position and steps its slice counter and combat ratio.
//
// Random draws (counted stream 0): GetLooseOffset draws two or three per figure sent out loosely.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "base/Rect.h"
#include "battle/Action.h"
#include "battle/Order.h"
#include "battle/SimKept.h"
#include "battle/UnitList.h"
#include "people/Reward.h"
#include "people/Table.h"

#include <cstdint>

class CArmy;
class CBattFormation;
class CBattFormationList;
class CBattlefield;
class CDivision;
class CFnv1a64;
class CFormationSet;
class CPerson;
class CUnit;

// What a battalion reports for the battle's results (the battle results record of the battalion takes
// these fields): its commander, whether the leader's figure fell, the figures dead, lost and back.
struct CBattalionResults
{
    int32_t nBattalionValue = 0;
    int32_t nUnitType = 0;
    CPerson* pCommander = nullptr;
    bool bCommanderKilled = false;
    int32_t nDead = 0;
    int32_t nLost = 0;
    int32_t nSurvivors = 0;
    int32_t nMeritPoints = 0;
    CReward reward;
};

// A perimeter region of a battalion or a division: the rectangle (made at least 200 across and down)
// moved toward the direction by its own size (diagonals by 0.7 of it), and the same move scaled by
// scale x 1.1; the scaled one alone when bShiftedOnly, else the union of both.
CRect COMMAND_ShiftPerimeterRect(CRect rect, const COrientation& direction, double dScale, bool bShiftedOnly);


// The battalion's current action: an action with the formation it is carried out in (null until the
// first order).
class CBattAction : public CAction
{
public:
    // Type, target and facing from the order, and the formation.
    void SetFromOrder(const COrder& order, CBattFormation* pFormation);
    // A new order of the action's type, target, facing and formation id (-1 without a formation).
    COrder* MakeOrder() const;
    void SetType(int32_t nType) { m_nType = nType; }
    void SetFacing(const COrientation& facing) { m_Facing = facing; }
    CBattFormation* GetFormation() const { return m_pFormation; }

    // The simulated state (battle/SimState.h): type, target, facing and the formation.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        CAction::VisitSimState(v, self...);
        v("formation", self.m_pFormation...);
    }

private:
    CBattFormation* m_pFormation = nullptr;
};

// What the division hands the constructor for each battalion.
struct CBattCreateInfo
{
    COrientation facing;
    int32_t nFormationId = -1;
    CDivision* pDivision = nullptr;
    int32_t nType = 0;       // battalion type 0..8
    int32_t nUnitCount = -1; // figures to create
    CPerson* pCommander = nullptr;
    CPt2i position;
};

// Battalion order and action types the pipeline knows.
constexpr int32_t BATT_ORDER_ATTACK = 131072;
constexpr int32_t BATT_ORDER_MARCH = 256;
constexpr int32_t BATT_ORDER_FORM_UP = 2048;
constexpr int32_t BATT_ORDER_HOLD = 8;
constexpr int32_t BATT_ORDER_ADVANCE = 2;
// Figure order types the battalion hands out.
constexpr int32_t UNIT_ORDER_MARCH = 0;
constexpr int32_t UNIT_ORDER_ADVANCE = 1;
constexpr int32_t UNIT_ORDER_FLEE = 5;
constexpr int32_t UNIT_ORDER_STAND = 11;

class CBattalion
{
public:
    // A bare battalion for the battle world's shells: figures come from CreateUnit.
    CBattalion(CDivision* pDivision, int nIndex);
    // A battalion of the division in the record, with its figures laid out by its formation of the
    // set's battalion list (an id the set does not hold gets a default formation with that id).
    CBattalion(int nIndex, CBattlefield* pField, CFormationSet* pFormationSet, const CBattCreateInfo& info);
    virtual ~CBattalion();
    CBattalion(const CBattalion&) = delete;
    CBattalion& operator=(const CBattalion&) = delete;

    // Creates the next figure (its index is the number of figures so far, so the first is the
    // leader) at the position with the facing, and appends it to the battalion's figures.
    CUnit* CreateUnit(CBattlefield* pField, const CPt2i& position, const COrientation& facing, int nKind);

    // ---- the frame ---------------------------------------------------------------------------------
    // False when the battalion did not act (not its slice is not a failure: true).
    bool Action();

    // ---- orders ------------------------------------------------------------------------------------
    // Takes the order (or null: the next step) and advances the pipeline by one step.
    void ExecuteOrder(COrder* pOrder, bool bReplace);
    // The order itself, or for an attack more than 300 from its target a new march order to the point
    // 200 short of it, facing the way from `from`.
    COrder* MakeApproachLeg(const CPt2i& from, const COrientation& facing, COrder* pOrder) const;
    // Empties the leg queue and fills it with the order's legs (the order itself last). False for null.
    bool QueueOrderLegs(COrder* pOrder);
    // Hands one order to one figure and destroys it; a lost figure takes only flight orders.
    void GiveUnitOrder(CUnit* pUnit, COrder* pOrder, bool bStartNow, int nBusyTime);
    void GiveOrderToSlot(int nSlot, COrder* pOrder, bool bStartNow, int nBusyTime);
    // The arrival step: when enough figures have arrived, the action's formation and facing become the
    // battalion's and the next step follows. Nothing before the first order.
    void CheckArrival();
    void SetEngagementRange();
    bool IsBeyondEngagementRange(const CPt2i& pt, int nExtra) const;
    // The division's order the battalion carries out; the one it replaces becomes the previous order.
    void SetCurrentOrder(const COrder& order);
    // The order the division stores with one of its actions (the last of an order): the current order
    // only. The previous order stays the one before the division's last new order, against which a
    // repeated order is recognised.
    void StoreCurrentOrder(const COrder& order);
    // A random offset behind the target as seen along the facing (draws: see the .cpp).
    CPt2i GetLooseOffset(const CPt2i& target, const CPt2i& unitPos, const COrientation& facing,
                         int nSpread) const;
    // Sends figures that stand too far from the target to loose places behind it.
    void DeployLoosely(int nUnitOrderType, const CPt2i& target, CBattFormation* pFormation);
    // The loose-placement allowance by live figures (70, 120, 200; from 11 figures on, 200).
    static int GetLooseAllowance(int nLiveUnits);

    // ---- state of the figures ----------------------------------------------------------------------
    CPt2i ComputePosition() const;
    void UpdateFightingState();
    bool HaveEnoughUnitsArrived();
    bool IsAreaClearOfTerrain() const;
    // Share of live figures in melee (action types 7, 8, 10).
    double GetMeleeShare() const;

    // ---- the simulated state --------------------------------------------------------------------------
    // (battle/SimState.h) Every field the battalion's steps write after its figures are made: position,
    // facing, action and formation, the orders (leg and order queues, current and previous order),
    // counters, flags, quality and means, the awards, the concentration points, the perimeters with
    // their band lists and the near enemies, the combat ratio and the last region scales. The figures
    // (the session visits them), type, index, owners, commander, formation set and the battle-local
    // tables are its make-up; the sound its display.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        v("position", self.m_Position...);
        v("facing", self.m_Facing...);
        v("action", self.m_Action...);
        v("formation", self.m_pFormation...);
        v("legs", self.m_Legs...);
        v("orders", self.m_Orders...);
        v("current order", self.m_CurrentOrder...);
        v("previous order", self.m_PreviousOrder...);
        v("order done", self.m_bOrderDone...);
        v("division order", self.m_bDivisionOrder...);
        v("resume", self.m_bResume...);
        v("hold active", self.m_bHoldActive...);
        v("hold countdown", self.m_nHoldCountdown...);
        v("engaged threshold", self.m_nEngagedThreshold...);
        v("engagement range", self.m_nEngagementRange...);
        v("fighting", self.m_bFighting...);
        v("AI slice", self.m_nAISlice...);
        v("objective reached", self.m_bObjectiveReached...);
        v("may advance", self.m_bMayAdvance...);
        v("live figures", self.m_nLiveUnits...);
        v("no live figures", self.m_bNoLiveUnits...);
        v("present figures", self.m_nPresentUnits...);
        v("figures in the battlefield", self.m_nUnitsInBattlefield...);
        v("has present figures", self.m_bHasPresentUnits...);
        v("still in the battlefield", self.m_bIsStillInTheBattlefield...);
        v("out of battle", self.m_bOutOfBattle...);
        v("quality", self.m_dQuality...);
        v("mean effectiveness", self.m_dMeanEffectiveness...);
        v("flags taken", self.m_nFlagsTaken...);
        v("destroyed structures", self.m_nDestroyedStructures...);
        v("results counter", self.m_nResultsCounter...);
        v("awards", self.m_Reward...);
        v("concentration points", self.m_aConcentration...);
        v("near enemies", self.m_NearEnemies...);
        v("perimeter bands", self.m_aPerimeterRects...);
        v("band figures", self.m_aPerimeterUnits...);
        v("combat ratio", self.m_dCombatRatio...);
        v("last region scales", self.m_dLastScales...);
    }
    // The battalion formations its formation and action refer to, and the set they belong to (null for
    // a bare battalion).
    const CBattFormationList* GetFormationList() const { return m_pFormationList; }
    CFormationSet* GetFormationSet() const { return m_pFormationSet; }

    // ---- queries -----------------------------------------------------------------------------------
    CDivision* GetDivision() const { return m_pDivision; }
    CArmy* GetArmy() const;
    int GetIndex() const { return m_nIndex; }
    int GetType() const { return m_nType; }
    void SetType(int nType) { m_nType = nType; }
    const CPt2i& GetPosition() const { return m_Position; }
    const COrientation& GetFacing() const { return m_Facing; }
    CPt2i GetLeaderPosition() const;
    // 2.7 for types 2 and 6, 5.0 for 4, 3.0 for 7, otherwise 1.0.
    float GetFormationScale() const;
    bool IsArcher() const { return m_nType == 3; }
    bool IsActionMovement() const;
    bool IsIdleNearActionTarget() const;
    int GetLiveUnits() const { return m_nLiveUnits; }
    // Figure attack / defence sums (CUnitList::SumAttack / SumDefence), doubled for archers.
    int GetUnitAttackSum(bool bSkipLost) const { return m_Units.SumAttack(bSkipLost) * (IsArcher() ? 2 : 1); }
    int GetUnitDefenceSum(bool bSkipLost) const
    {
        return m_Units.SumDefence(bSkipLost) * (IsArcher() ? 2 : 1);
    }
    int GetCombatStrength(bool bPresentOnly, bool bNotLost) const
    {
        return m_Units.GetCombatStrength(bPresentOnly, bNotLost);
    }
    int GetAverageRating() const { return m_Units.GetAverageRating(); }
    int GetAverageHitPoints() const { return m_Units.GetAverageHitPoints(); }
    int GetAverageFatigue() const { return m_Units.GetAverageFatigue(); }
    // Stores and returns the figures' mean effectiveness (0 without figures that are not lost).
    double UpdateMeanEffectiveness();
    double GetMeanEffectiveness() const { return m_dMeanEffectiveness; }
    void UpdateUnitEffectiveness() { m_Units.UpdateEffectiveness(); }
    // Present figures inside the battlefield rectangle shrunk by 150 on every side.
    int CountUnitsInBattlefieldRect() const;
    int GetEngagementRange() const { return m_nEngagementRange; }
    bool IsOrderDone() const { return m_bOrderDone != 0; }
    bool IsResume() const { return m_bResume != 0; }
    void SetResume(bool b) { m_bResume = b ? 1 : 0; }
    bool IsHoldActive() const { return m_bHoldActive != 0; }
    bool IsFighting() const { return m_bFighting != 0; }
    bool IsOutOfBattle() const { return m_bOutOfBattle != 0; }
    bool IsStillInBattlefield() const { return m_bIsStillInTheBattlefield != 0; }
    bool HasPresentUnits() const { return m_bHasPresentUnits != 0; }
    void SetOutOfBattle(bool b) { m_bOutOfBattle = b ? 1 : 0; }
    bool IsDivisionOrder() const { return m_bDivisionOrder != 0; }
    const CBattAction& GetAction() const { return m_Action; }
    const COrder& GetCurrentOrder() const { return m_CurrentOrder; }
    CBattFormation* GetFormation() const { return m_pFormation; }
    CPerson* GetCommander() const { return m_pCommander; }
    const COrderList& GetLegs() const { return m_Legs; }
    const COrderList& GetOrders() const { return m_Orders; }
    int GetAISliceCounter() const { return m_nAISlice; }

    // ---- losses, morale and results (BattalionLosses.cpp) ---------------------------------------------
    // The figure's morale change (CUnit::AdjustMorale: quality, skill and leadership weigh it) for
    // every active figure.
    void AdjustMorale(int nDelta);
    // Counts the figure lost once: one live figure fewer, -50 morale for the comrades, the slots
    // renumbered; the last live figure lost marks every figure lost. Then the present and active
    // figures are recounted, and a battalion without either is reported to its division.
    void OnUnitKilled(CUnit* pUnit);
    // Slots 0..live-1 to the figures not lost in list order, then live.. to the lost ones.
    void RenumberUnits();
    // The division's heavy-slot morale step: -1 near the division's position, the general's
    // leadership / 20 near his figure, and up to +4 near the army's attack point.
    void UpdateMorale();
    // A shock of intensity a and spread b: three counted draws per present figure; a figure other than
    // the leader may be driven off; every present figure loses trunc(500 a) morale and tires by
    // trunc(1000 a). Nothing (no draw) for a = 0.
    void ApplyShock(double a, double b);
    // The figures' fighting values and the battalion's quality from the commanders, once at set-up.
    // The division commander's table A and this battalion commander's table B are read from
    // battle-local copies set to the battalion defaults: the persons' own tables are left as they are.
    void ApplyLeadership(double a, double f);
    // The battle's end: dead, lost (one or two counted draws for a figure out of the fight) and
    // survivors; awards 7 and 8 take the dead and lost counts.
    void FillResults(CBattalionResults& r);
    // The counting of FillResults alone (dead, lost, survivors, commander killed), with its draws and
    // without touching the battalion.
    void CountResults(CBattalionResults& r) const;
    // The first figure of the list (the leader), or null when absent and bMayBeAbsent is clear,
    // inactive and bMustBeActive is set, or lost and bMayBeLost is clear; null without figures.
    CUnit* GetLeaderUnit(bool bMayBeAbsent, bool bMustBeActive, bool bMayBeLost) const;
    CPt2i GetUnitsCentre(bool bIncludeLost) const { return GetUnitListCentre(&m_Units, bIncludeLost); }
    void SetHighlighted(bool bOn);
    void SetSound(int nSoundId) { m_nSoundId = nSoundId; }
    int GetSoundId() const { return m_nSoundId; }
    int GetResultsCounter() const { return m_nResultsCounter; }
    int GetUnitsInBattlefield() const { return m_nUnitsInBattlefield; }
    int GetPresentUnits() const { return m_nPresentUnits; }
    // Table A of a person as this battle sees it: the battle-local copy for a commander whose table
    // the set-up reset (the division's commander, the army general), else the person's own; null
    // without a person.
    const CTable* GetBattleTableA(const CPerson* pPerson) const;
    // The battalion commander's table A as the battle reads it (null without a commander).
    const CTable* GetCommanderTableA() const { return GetBattleTableA(m_pCommander); }
    // Whether ApplyLeadership made the battle-local copies.
    bool HasBattleTables() const { return m_bBattleTables != 0; }
    const CTable& GetBattleDivisionTableA() const { return m_BattleDivisionTableA; }
    const CTable& GetBattleCommanderTableB() const { return m_BattleCommanderTableB; }

    // ---- decisions (BattalionDecisions.cpp) ----------------------------------------------------------
    // The decision step of the battalion's slice, and the leader rule of an archers' battalion.
    void Think();
    void KeepLeaderNearFollowers();
    // Region threats: at least the engaged threshold of enemies, at most 20 allies and allies /
    // enemies (integer division) at most 2.
    bool IsRegionThreatened(int nRegion) const;
    bool IsFrontThreatened() const { return IsRegionThreatened(0); }
    bool IsOwnAreaThreatened() const;
    bool IsRearThreatened() const { return IsRegionThreatened(2); }
    bool IsFarFrontThreatened() const { return IsRegionThreatened(3); }
    bool IsLeftFlankThreatened() const { return IsRegionThreatened(4); }
    bool IsRightFlankThreatened() const { return IsRegionThreatened(5); }
    bool MayEngage() const;
    // The position + f x (the rectangle's centre - the position).
    CPt2i GetPointTowards(const CRect& rect, double f) const;
    CRect GetFrontRect() const;
    CRect GetFarFrontRect() const;
    CPt2i UpdateConcentrationPoint();
    CPt2i UpdateSecondConcentrationPoint();
    COrientation GetHeading() const;
    void HoldAt(const CPt2i& pt);
    void GiveOwnOrder(int nType, const CPt2i& target, const COrientation& facing, int nCountdown);
    void EngageFront();
    bool AdvanceOnEnemy();
    // The targets of the live figures (figures above 20 hit points, not lost), each once; the share
    // of additions per live figure.
    double CollectTargets(CUnitList& out) const;
    void FocusOnTargets();
    void CollectFarFrontEnemies(CUnitList& out) const;
    // The band of a region's enemy lists to strike: the centre unless another has more than 1.3 x its
    // count (tried 0, 1, 2).
    int ChooseBand(int nGroup) const;
    // The fall-back point of the decision step: hold there, or fight in the own area near the edge.
    void FallBack();
    bool IsObjectiveReached() const { return m_bObjectiveReached != 0; }
    void SetObjectiveReached(bool b) { m_bObjectiveReached = b ? 1 : 0; }
    bool MayAdvance() const { return m_bMayAdvance != 0; }
    void SetMayAdvance(bool b) { m_bMayAdvance = b ? 1 : 0; }
    void SetDivisionOrder(bool b) { m_bDivisionOrder = b ? 1 : 0; }
    void SetEngagedThreshold(int n) { m_nEngagedThreshold = n; }
    void SetEngagementRangeValue(int n) { m_nEngagementRange = n; }
    int GetHoldCountdown() const { return m_nHoldCountdown; }
    void SetHoldActive(bool b) { m_bHoldActive = b ? 1 : 0; }

    // ---- attacks (BattalionAttacks.cpp) --------------------------------------------------------------
    void AttackFront();
    void AttackLeftFlank();
    void AttackRightFlank();
    void AttackRear();
    void FightInOwnArea();
    // Calls the figure (or, with null, every straggler up to the first figure near the leader) back to
    // a random point 50..100 off the leader on each axis (four draws a figure).
    void GatherOnLeader(CUnit* pUnit);
    bool AttackEnemyFlags();
    bool AttackEnemyGeneral();
    bool AttackTerrainObjects();
    bool AttackEnemyLeaders();
    // The action types a target update may interrupt.
    bool IsActionAttackEligible() const;
    // The battalion took an enemy flag (counted for its awards).
    void CountFlagTaken() { ++m_nFlagsTaken; }
    int GetFlagsTaken() const { return m_nFlagsTaken; }
    CUnitList& GetUnits() { return m_Units; }
    const CUnitList& GetUnits() const { return m_Units; }

    // ---- what its figures read and tell it ------------------------------------------------------
    // The commanding person (not owned; null when none): his escape rating and his skill table.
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
    // The battalion's quality 0..1 (scales its figures' morale changes).
    double GetQuality() const { return m_dQuality; }
    void SetQuality(double d) { m_dQuality = d; }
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
    // Archers (type 3): the near-enemy list of the enemies within 700, and a combat ratio of 1 while
    // there are any (every figure then thinks at once when they appear), else 0. Others: 1 - own /
    // (enemies in the own area + own).
    void UpdateCombatRatio();
    // Whether the centre of the figures lies 200 or more from the current order's target.
    bool IsFarFromOrderTarget() const;
    const CRect& GetPerimeterBand(int nRegion, int nBand) const;
    // Sets one band's rectangle (the intelligence's and the tests' way in).
    void SetPerimeterBand(int nRegion, int nBand, const CRect& rect)
    {
        if (nRegion >= 0 && nRegion < PERIMETER_REGIONS && nBand >= 0 && nBand < PERIMETER_BANDS)
            m_aPerimeterRects[nRegion][nBand] = rect;
    }
    CUnitList& GetPerimeterUnits(int nGroup, int nBand);
    const CUnitList& GetPerimeterUnits(int nGroup, int nBand) const;
    bool HasNoLiveUnits() const { return m_bNoLiveUnits != 0; }
    int GetEngagedThreshold() const { return m_nEngagedThreshold; }
    double GetCombatRatio() const { return m_dCombatRatio; }
    void SetCombatRatio(double d) { m_dCombatRatio = d; }
    // The battalion's heading (the bare battalions of tests and scenarios are turned by hand).
    void SetFacing(const COrientation& facing) { m_Facing = facing; }
    // The id of the division's current formation (-1: none, or no division).
    int GetDivisionFormationId() const;
    // The scales the last SetPerimeters gave the regions A, B, D, E and F.
    double GetLastRegionScale(int i) const { return i >= 0 && i < 5 ? m_dLastScales[i] : 0.0; }

private:
    // The band attack on a region (the group of its enemy lists).
    void AttackBand(int nGroup, bool bHoldStops, bool bObjectiveStops, bool bJitter, bool bOwnArea);
    // The figure to its slot point (order 11) unless it stands within the radius of it.
    void SendToSlot(CUnit* pUnit, int nRadius);
    // The figure order type for the action type, and whether the hand-out ignores the ground.
    bool GetUnitOrderType(int nActionType, bool bClear, int* pType, bool* pLoose) const;
    void HandOutOrders();
    // The slice counter 0..4; UpdateCombatRatio when it wraps.
    void StepAISlice();
    // The formation of the set with the id; one the set lacks (an order without a formation names -1)
    // is added as added in the battle.
    CBattFormation* FindFormation(int32_t nId) const;

    CBattlefield* m_pField = nullptr;
    CDivision* m_pDivision = nullptr;
    CArmy* m_pArmy = nullptr;
    int32_t m_nArmyId = -1;
    int32_t m_nDivisionNumber = -1;
    int32_t m_nIndex = 0;
    CPt2i m_Position;
    COrientation m_Facing;
    int32_t m_nEngagedThreshold = 1;
    int32_t m_nHoldCountdown = 0;
    COrderList m_Legs;
    uint8_t m_bFighting = 0;
    uint8_t m_bHasPresentUnits = 1;
    uint8_t m_bIsStillInTheBattlefield = 1;
    uint8_t m_bOutOfBattle = 0;
    uint8_t m_bDivisionOrder = 0;
    int32_t m_nUnitsInBattlefield = 0;
    int32_t m_nPresentUnits = 0;
    int32_t m_nEngagementRange = 0;
    int8_t m_nUnitsAtCreation = 0;
    uint8_t m_bHoldActive = 0;
    uint8_t m_bResume = 0;
    COrder m_CurrentOrder;
    COrder m_PreviousOrder;
    int32_t m_nType = 0;
    uint8_t m_bOrderDone = 1;
    CUnitList m_Units;
    uint8_t m_nAISlice = 0;
    COrderList m_Orders;
    uint8_t m_bNoLiveUnits = 0;
    CBattAction m_Action;
    CFormationSet* m_pFormationSet = nullptr;
    CBattFormationList* m_pFormationList = nullptr;
    CBattFormation* m_pFormation = nullptr;
    CPerson* m_pCommander = nullptr;
    int32_t m_nLiveUnits = 0;
    int32_t m_nFlagsTaken = 0;
    CReward m_Reward;
    CUnitList m_NearEnemies;
    CPt2i m_aConcentration[2] = {PT2I_NONE, PT2I_NONE};
    int32_t m_nDestroyedStructures = 0;
    double m_dMeanEffectiveness = 0.0;
    double m_dQuality = 0.0;
    CRect m_aPerimeterRects[PERIMETER_REGIONS][PERIMETER_BANDS];
    // Rewritten by the intelligence refresh of the division, which most frames leave alone: the state
    // hash keeps their digest between writes.
    CSimKept<CUnitList[PERIMETER_GROUPS][PERIMETER_BANDS]> m_aPerimeterUnits;
    double m_dCombatRatio = 0.0;
    double m_dLastScales[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    int32_t m_nResultsCounter = 0;
    uint8_t m_bMayAdvance = 1;
    uint8_t m_bObjectiveReached = 0;
    int32_t m_nSoundId = 8000;
    // Battle-local copies of the tables the set-up resets (see ApplyLeadership).
    uint8_t m_bBattleTables = 0;
    CTable m_BattleDivisionTableA;
    CTable m_BattleCommanderTableB;
};
