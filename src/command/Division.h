// CDivision: a division of an army: its army, its number in the army (0..24; 0 is the general's own
// division, 12..24 arrive late), its arrival frame (-1: on the field, -2: never) and its battalions,
// which it owns.
//
// A division built from its creation record (the full constructor) makes three sub-commanders for
// battalions 1..3 and splits its commander's soldiers into up to four battalions; it runs the frame
// step (Action: position every frame, the heavy work in its slot of 12 frames), and turns orders into
// marching legs and battalion orders (TakeOrder, PlanOrder, MakeNextLeg, ExecuteAction). A bare
// division (CDivision(army, number), the battle world's shells) keeps only its battalions and counts
// the battalions' reports; its frame step does nothing.
//
// Random draws (counted stream 0), all during construction: per sub-commander those of
// CPerson::GenerateRandom, two for the attribute factor, then those of CPerson::DeriveAttributesFrom.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "battle/Action.h"
#include "battle/Order.h"
#include "battle/SimKept.h"
#include "battle/UnitList.h"
#include "base/Rect.h"
#include "command/BattList.h"

#include <cstdint>
#include <memory>
#include <vector>

class CArmy;
class CBattalion;
class CBattleResults;
class CDivResults;
class CBattlefield;
class CCampaignData;
class CDivFormation;
class CDivFormationlist;
class CFnv1a64;
class CFormationSet;
struct CBattCreateInfo;
class CPerson;
class CPersonList;
class CUnit;

// The division's current action: an action with the division formation it is carried out in.
class CDivAction : public CAction
{
public:
    void SetFromOrder(const COrder& order, CDivFormation* pFormation);
    // A new order of the action's type, target, facing and formation id (-1 without a formation).
    COrder* MakeOrder() const;
    void SetType(int32_t nType) { m_nType = nType; }
    CDivFormation* GetFormation() const { return m_pFormation; }
    void SetFormation(CDivFormation* pFormation) { m_pFormation = pFormation; }

    // The simulated state (battle/SimState.h): type, target, facing and the formation.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        CAction::VisitSimState(v, self...);
        v("formation", self.m_pFormation...);
    }

private:
    CDivFormation* m_pFormation = nullptr;
};

// What the army hands the constructor for each division.
struct CDivCreateInfo
{
    CDivFormation* pFormation = nullptr;
    CPerson* pCommander = nullptr;
    COrientation facing;
    CPt2i position = PT2I_NONE;
    CArmy* pArmy = nullptr;
};

// Division order codes the division itself gives meaning to.
constexpr int32_t DIV_ORDER_ATTACK = 1;
constexpr int32_t DIV_ORDER_ADVANCE = 2;
constexpr int32_t DIV_ORDER_MARCH = 16;
constexpr int32_t DIV_ORDER_STAND = 512;
// Sub-commanders get the ids 50000, 50001, 50002.
constexpr int32_t DIV_SUBCOMMANDER_ID = 50000;

class CDivision
{
public:
    CDivision(CArmy* pArmy, int nNumber);
    // A division of the army in the record with its battalions: the commander's soldiers are split
    // into up to four battalions in the record's formation, battalion 0 under the commander and the
    // others under sub-commanders generated for this battle (never kept in the person owner's lists;
    // pOwner is null in a battle outside a campaign). Without a commander the division has no
    // battalions and is out of battle from the start (logged).
    CDivision(int nNumber, CBattlefield* pField, CFormationSet* pFormationSet, const CDivCreateInfo& info,
              CCampaignData* pOwner);
    virtual ~CDivision();
    CDivision(const CDivision&) = delete;
    CDivision& operator=(const CDivision&) = delete;

    // Creates the next battalion (index = number of battalions so far) and appends it.
    CBattalion* CreateBattalion();
    // The same for a battalion built from its creation record, with its figures in formation (the
    // record's division is this one).
    CBattalion* CreateBattalion(CBattlefield* pField, CFormationSet* pFormationSet,
                                const CBattCreateInfo& info);

    // The division's kind: its general's unit type (0 without a general).
    int GetKind() const;
    // The type of the division's current order: a single bit (1, 2, 4, ... 4096), -1 before the first
    // order. 16 and 64 mean the division holds its ground.
    int32_t GetOrderType() const { return m_nOrderType; }
    void SetOrderType(int32_t nType) { m_nOrderType = nType; }
    // The formation id a division without a formation object answers (GetFormationId; -1 until set).
    void SetFormationId(int32_t nId) { m_nFormationId = nId; }
    // A battalion reports that it has carried out its order: counted, and a division built from its
    // record then checks whether its whole action is done (CheckActionDone()).
    void CheckActionDone(CBattalion* pBattalion);
    int GetActionsDone() const { return m_nActionsDone; }

    // ---- construction --------------------------------------------------------------------------------
    // Three persons for battalions 1..3, appended to the list (see the file comment for the draws).
    // False, with nothing made, without a commander or when a person cannot be generated (logged).
    bool CreateSubCommanders(CCampaignData* pOwner, CPersonList& out);
    void CreateBattalions(CFormationSet* pFormationSet, CPersonList& persons);
    // The soldiers of each battalion for a commander of the unit type with n soldiers (0 ends the
    // list; a count below 1 counts as one soldier).
    static void SplitSoldiers(int nUnitType, int nSoldiers, int anOut[4]);
    // The battalion type of a commander's unit type (0 -> 0, 1 -> 1, 2 -> 2, 4 -> 3, 5 -> 7, 6 -> 4,
    // anything else 0).
    static int GetBattalionType(int nUnitType);
    bool IsBare() const { return m_pFormationList == nullptr; }
    // Set when the sub-commanders could not be generated (the name lists are missing).
    bool HasRefusedSubCommanders() const { return m_bSubCommandersRefused != 0; }
    // Hands the battalion leaders over (the after-battle record keeps them for the results that name
    // them); the division no longer owns any.
    std::vector<std::unique_ptr<CPerson>> TakeSubCommanders();

    // ---- the frame -------------------------------------------------------------------------------------
    // Position every frame; in the heavy slot (frame mod 12 = number / 2) arrival, averages, the
    // superiority class and the action check. False when out of battle in the heavy slot.
    bool Action();
    bool IsHeavySlot(int32_t nFrame) const { return nFrame % 12 == m_nNumber / 2; }
    CPt2i ComputePosition() const;
    void Arrive();
    void UpdateAverages();
    void UpdateLocalSuperiority();
    // When every battalion in battle is done, busy or idle near its target (one done at least), the
    // next order or leg is taken up.
    void CheckActionDone();
    void OnBattalionDestroyed(CBattalion* pBattalion);
    // The shock of every battalion (three counted draws per present figure), then a late division
    // left at 30 % of its strength or less leaves the battle.
    void ApplyShock(double a, double b);
    // The battle's set-up: every battalion's fighting values from its commanders (ApplyLeadership).
    void ScaleBattalions(double a, double b);
    int GetMeanRating() const;
    int GetMeanFatigue() const;
    int GetMeanHitPoints() const;
    double GetMeanEffectiveness();
    double GetFightingShare() const;

    // ---- orders ----------------------------------------------------------------------------------------
    // The order intake: takes ownership of the order (null: the next queued step).
    void TakeOrder(COrder* pOrder, bool bClearActions);
    void PassOrderToBattalions(const COrder& order);
    void PlanOrder(COrder* pOrder);
    // The next leg from `from` (facing) toward the final order; the order itself when no leg is
    // needed, else a new order the caller owns.
    COrder* MakeNextLeg(const CPt2i& from, const COrientation& facing, COrder* pFinal) const;
    void ExecuteAction(bool bLast);
    CPt2i GetBattalionSlotOffset(const CBattalion& battalion, const CDivFormation& formation,
                                 const COrientation& facing) const;
    void OrderBattalion(int nIndex, COrder* pOrder, bool bClearUnitOrders, bool bReplace, bool bStore,
                        bool bMark);
    // The battalion code of a division code (the same for every battalion index).
    static int GetBattalionCode(int nIndex, int nDivisionCode);
    // The battalion code of each index and whether the base formation is taken, for a division code
    // received as an order.
    static int GetOrderBattalionCode(int nIndex, int nDivisionCode, bool* pUseBase);
    CDivFormation* GetNextFormation(bool bUseBase, int32_t nId, bool bForce) const;
    // The order type of the army formation's slot of this division: 512 (the army formations' default)
    // until the army sets it; late divisions (12..24) have no slot (-1: always differs).
    int32_t GetSlotOrderType() const { return m_nNumber >= 0 && m_nNumber < 12 ? m_nSlotOrderType : -1; }
    void SetSlotOrderType(int32_t nType) { m_nSlotOrderType = nType; }

    // The division's sound id (its order acknowledgements play at 0.9 of it).
    void SetSound(int nSoundId) { m_nSoundId = nSoundId; }
    int GetSoundId() const { return m_nSoundId; }

    // ---- results ---------------------------------------------------------------------------------------
    // The division's record at the end of the battle: one battalion record per battalion (by its index,
    // below 4), filled by FillBattalionResults; then the division totals them and takes its kind.
    void FillResults(CDivResults* pResults);
    // One battalion's record: every figure counted once as dead (not present), lost or survivor (two
    // counted draws at most per figure against the survival chance of the three commanders' tables);
    // the battalion's awards take the dead and lost counts. Returns the battalion's results counter.
    static int FillBattalionResults(CBattalion& battalion, CBattleResults& results);
    int GetResultsCount() const { return m_nResultsCount; }
    // Figures of the battalions: with both flags the live ones, otherwise the unit lists' counts with
    // the two filters.
    int GetUnitCount(bool bLiveOnly, bool bPresentOnly) const;

    // ---- the simulated state --------------------------------------------------------------------------
    // (battle/SimState.h) Every field the division's steps and its army's write after the set-up:
    // position, facing, formation, action, orders and actions, the current order and its type, the
    // arrival frame, counters and countdowns, means and sums, roles, flags, the perimeters with their
    // band lists, the think priority and distance key, and what the battle writes of its general (his
    // figure's death marks him dead; the army's situation reads it). Number, owners, the general
    // himself, sub-commanders, the battalions (the session visits them) and the formation list are its
    // make-up; the sound its display.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        v("position", self.m_Position...);
        v("facing", self.m_Facing...);
        v("formation", self.m_pFormation...);
        v("formation id", self.m_nFormationId...);
        v("action", self.m_Action...);
        v("current order", self.m_CurrentOrder...);
        v("order type", self.m_nOrderType...);
        v("slot order type", self.m_nSlotOrderType...);
        v("orders", self.m_Orders...);
        v("actions", self.m_Actions...);
        v("actions done", self.m_nActionsDone...);
        v("order done", self.m_bOrderDone...);
        v("arrival frame", self.m_nArrivalFrame...);
        v("out of battle", self.m_bOutOfBattle...);
        v("has present figures", self.m_bHasPresentUnits...);
        v("still in the battlefield", self.m_bStillInBattlefield...);
        v("tasked", self.m_bTasked...);
        v("committed", self.m_bCommitted...);
        v("reissue", self.m_bReissue...);
        v("falling back", self.m_bFallingBack...);
        v("fighting", self.m_bFighting...);
        v("advancing", self.m_bAdvancing...);
        v("battalion count", self.m_nBattalionCount...);
        v("initial strength", self.m_nInitialStrength...);
        v("mean rating", self.m_nMeanRating...);
        v("mean fatigue", self.m_nMeanFatigue...);
        v("mean hit points", self.m_nMeanHitPoints...);
        v("mean effectiveness", self.m_dMeanEffectiveness...);
        v("attack sum", self.m_nAttackSum...);
        v("defence sum", self.m_nDefenceSum...);
        v("hold countdown", self.m_nHoldCountdown...);
        v("decision countdown", self.m_nDecisionCountdown...);
        v("task countdown", self.m_nTaskCountdown...);
        v("bit 12 countdown", self.m_nBit12Countdown...);
        v("cooldown", self.m_nCooldown...);
        v("heavy slots", self.m_nHeavySlots...);
        v("role flags", self.m_nRoleFlags...);
        v("superiority class", self.m_nSuperiorityClass...);
        v("escort sent", self.m_bEscortSent...);
        v("escort wanted", self.m_bEscortWanted...);
        v("pressure", self.m_nPressure...);
        v("commander event", self.m_bCommanderEvent...);
        v("engagement handled", self.m_bEngagementHandled...);
        v("think priority", self.m_nThinkPriority...);
        v("distance key", self.m_nDistanceKey...);
        v("speed value", self.m_dSpeedValue...);
        v("results count", self.m_nResultsCount...);
        v("perimeter kind", self.m_nPerimeterKind...);
        v("perimeter bands", self.m_aPerimeterRects...);
        v("band figures", self.m_aPerimeterUnits...);
        v.Person("general", self.m_pGeneral...);
    }

    // ---- queries -------------------------------------------------------------------------------------
    int32_t GetFormationId() const;
    CDivFormation* GetFormation() const { return m_pFormation; }
    // The division formations of the division's formation set (null for a bare division).
    CDivFormationlist* GetFormationList() const { return m_pFormationList; }
    const CDivAction& GetAction() const { return m_Action; }
    const COrder& GetCurrentOrder() const { return m_CurrentOrder; }
    // The current order and order type set directly (set-up, tests), without planning or passing on.
    void SetCurrentOrder(const COrder& order)
    {
        m_CurrentOrder.SetFromOrder(&order);
        m_nOrderType = m_CurrentOrder.GetType();
    }
    const COrderList& GetOrders() const { return m_Orders; }
    // Empties the order queue, destroying its orders.
    void ClearOrderQueue() { m_Orders.Clear(true); }
    const COrderList& GetActions() const { return m_Actions; }
    CPerson* GetCommander() const { return m_pGeneral; }
    int GetBattalionCount() const { return m_nBattalionCount; }
    int GetUnitsAtCreation() const { return m_nUnitsAtCreation; }
    int GetInitialStrength() const { return m_nInitialStrength; }
    void StoreInitialStrength();
    // The initial strength set directly (set-up from a saved battle, tests).
    void SetInitialStrength(int n) { m_nInitialStrength = n; }
    // By units: live / all figures (0 without figures); otherwise the combat strength over the initial
    // strength (0 when the initial strength is 0).
    double GetStrengthRatio(bool bByUnits) const;
    bool IsBelowStrength(double dRatio) const;
    // (3 x the army general's + 5 x the commander's aggressiveness) x 0.125, at least 0.1; the army
    // general is the commander of division 0 of the army.
    double GetAggressiveness() const;
    // Not out of battle, arrived, and within the field enlarged by 300.
    bool IsOnField() const;
    // Out of battle: with bCountRemnants, whether figures remain inside the field shrunk by 150;
    // divisions 0..11: true; late ones when arrived and inside the field.
    bool IsPresent(bool bCountRemnants) const;
    // Kind 0, or kind 1 in an army of civilisation 1 or 2.
    bool TestKind() const;
    bool IsFresh() const
    {
        return (GetKind() == 0 || GetKind() == 1 || GetKind() == 2) && m_nMeanFatigue < 4000;
    }
    bool IsStillInBattlefield() const { return m_bStillInBattlefield != 0; }
    bool IsFighting() const { return m_bFighting != 0; }
    int GetHoldCountdown() const { return m_nHoldCountdown; }
    int GetDecisionCountdown() const { return m_nDecisionCountdown; }
    int GetHeavySlotCounter() const { return m_nHeavySlots; }
    uint32_t GetRoleFlags() const { return m_nRoleFlags; }
    void SetRoleFlags(uint32_t n) { m_nRoleFlags = n; }
    int GetCooldown() const { return m_nCooldown; }
    bool IsCommitted() const { return m_bCommitted != 0; }
    void SetCommitted(bool b) { m_bCommitted = b ? 1 : 0; }
    void SetCooldown(int n) { m_nCooldown = n; }
    int GetTaskCountdown() const { return m_nTaskCountdown; }
    void SetTaskCountdown(int n) { m_nTaskCountdown = n; }
    void SetFallingBack(bool b) { m_bFallingBack = b ? 1 : 0; }
    void SetFighting(bool b) { m_bFighting = b ? 1 : 0; }
    // Set while the army moves the division with its formation; cleared on a fall-back.
    bool IsAdvancing() const { return m_bAdvancing != 0; }
    void SetAdvancing(bool b) { m_bAdvancing = b ? 1 : 0; }
    bool IsReissue() const { return m_bReissue != 0; }
    void SetReissue(bool b) { m_bReissue = b ? 1 : 0; }
    // The figures in the enemy lists of the own area (region C), as the last intelligence refresh
    // left them.
    int CountEnemiesInOwnArea() const { return CountPerimeterUnits(PERIMETER_REGION_OWN_AREA); }

    // ---- perimeters (DivisionPerimeter.cpp) ----------------------------------------------------------
    // Six regions round the area the battalions occupy, each cut into three bands across the facing:
    // 0 front (B), 1 own area (C), 2 rear (D), 3 far front (A), 4 left flank (E), 5 right flank (F).
    // Groups 0..5 hold the enemy figures found in the bands of the region of that number, groups
    // 6..11 the allied ones. The army's intelligence fills the groups of regions 0..3; the flanks'
    // rectangles are built but their lists stay empty. The lists never own their figures.
    static constexpr int PERIMETER_REGIONS = 6;
    static constexpr int PERIMETER_GROUPS = 12;
    static constexpr int PERIMETER_BANDS = 3;
    static constexpr int PERIMETER_FILLED_REGIONS = 4;
    static constexpr int PERIMETER_REGION_FRONT = 0;
    static constexpr int PERIMETER_REGION_OWN_AREA = 1;
    static constexpr int PERIMETER_REGION_REAR = 2;
    static constexpr int PERIMETER_REGION_FAR_FRONT = 3;
    // Empties the lists of regions 0..3 and rebuilds all six regions round the rectangle (a
    // degenerate one: the concentration rectangle) with the scales of the division's kind and, for
    // kinds 2, 5 and 6, its order type. A kind without scales (3, or outside -1..6) builds nothing and
    // logs; its rectangles keep their last values.
    void SetPerimeters(CRect rect);
    // A region: the rectangle (an all-zero one: the concentration rectangle; made at least 200 square)
    // moved toward the heading turned by the relative direction by its size, and the same move scaled
    // by scale x 1.1; the scaled one alone when bShiftedOnly, else the union of both.
    CRect GetPerimeterRect(const COrientation& relative, double dScale, bool bShiftedOnly, CRect rect) const;
    // The own area: the rectangle (an all-zero one: the concentration rectangle), widened and
    // heightened to 200 when below 150. The factors enlarge nothing (each truncated 1 - factor is 0).
    CRect GetOwnAreaRect(double dFactor1, double dFactor2, double dFactor3, CRect rect) const;
    // The facing while within 50 of the current order's target, else the way toward it.
    COrientation GetHeading() const;
    // The union of the battalions' concentration rectangles (battalions out of battle skipped), cut
    // to at most 500 across and down round its centre; (-1000, -1000, -1000, -1000) without any.
    CRect GetDivisionConcentrationRect() const;
    const CRect& GetPerimeterBand(int nRegion, int nBand) const;
    CUnitList& GetPerimeterUnits(int nGroup, int nBand);
    const CUnitList& GetPerimeterUnits(int nGroup, int nBand) const;
    // The figures in the three lists of the group (0 outside 0..11).
    int CountPerimeterUnits(int nGroup) const;
    // Enemies A and friends B in the own area: with A > 0 true for the guard and general's roles (bits
    // 0x101); otherwise false below 3 enemies, else B <= 35 below 15 enemies, else B <= 70.
    bool IsEnemyPressing() const;
    // The same test without the role rule on the front (region B) / the far front (region A).
    bool IsEnemyPressingFront() const;
    bool IsEnemyPressingFarFront() const;
    // More than n figures in the enemy lists of regions B, C, D, E and F together.
    bool HasMoreEnemiesThan(int n) const;
    // The kind the perimeters were last built for ((-100) before the first build).
    int GetPerimeterKind() const { return m_nPerimeterKind; }

    // ---- decisions (DivisionDecisions.cpp) ------------------------------------------------------------
    // The decision step of the heavy slot (see DivisionDecisions.cpp for its order and draws).
    void Think();
    // Breaks and runs: an order of type 256 toward 10000 behind the army's facing; tasked.
    void Retreat();
    // Falls back to the point ((-1000, -1000): FindFallBackPoint); nothing while falling back, out of
    // battle, tasked by a countdown, or standing in the army's zones 0 or 4.
    void FallBack(CPt2i pt);
    // A point behind, beside or at the division where fewer enemies stand; false when none.
    bool FindFallBackPoint(CPt2i& out) const;
    // An order of type 16 to the centre of the rear region (scaled, shifted only), kept 450 inside the
    // army's own edge; tasked, the re-issue flag as given.
    void AdvanceToPerimeter(bool bReissue, double dScale);
    // An order of type 2 into the far front (the band with the most enemies, else its centre).
    void ChargeFarFront(CPt2i target);
    CPt2i GetFarFrontTarget() const;
    CRect GetFarFrontRect() const;
    // An idle battalion sent to a fighting one (and an idle mounted battalion 3 with it).
    void SupportFightingBattalions();
    // Battalion orders for the base (or first-value) formation without moving the division.
    void ChangeFormationInPlace(bool bUseBase);
    int GetPressureCounter() const { return m_nPressure; }
    void SetPressureCounter(int n) { m_nPressure = n; }
    bool HasHadCommanderEvent() const { return m_bCommanderEvent != 0; }
    bool IsEngagementHandled() const { return m_bEngagementHandled != 0; }
    bool IsFallingBack() const { return m_bFallingBack != 0; }
    void SetMeans(int nRating, int nHitPoints, int nFatigue)
    {
        m_nMeanRating = nRating;
        m_nMeanHitPoints = nHitPoints;
        m_nMeanFatigue = nFatigue;
    }

    CArmy* GetArmy() const { return m_pArmy; }
    int GetNumber() const { return m_nNumber; }
    int GetArrivalFrame() const { return m_nArrivalFrame; }
    void SetArrivalFrame(int nFrame) { m_nArrivalFrame = nFrame; }
    bool HasArrived() const { return m_nArrivalFrame == -1; }
    // Adds the change to the morale of every battalion.
    void AdjustMorale(int nDelta);
    // The division's general (a campaign person; not owned, null when the division has none).
    CPerson* GetGeneral() const { return m_pGeneral; }
    void SetGeneral(CPerson* pGeneral) { m_pGeneral = pGeneral; }
    // ---- what the division list reads (kept by the division's per-frame work) ----------------------
    const CPt2i& GetPosition() const { return m_Position; }
    void SetPosition(const CPt2i& pt) { m_Position = pt; }
    bool IsOutOfBattle() const { return m_bOutOfBattle != 0; }
    void SetOutOfBattle(bool b) { m_bOutOfBattle = b ? 1 : 0; }
    bool HasPresentUnits() const { return m_bHasPresentUnits != 0; }
    void SetHasPresentUnits(bool b) { m_bHasPresentUnits = b ? 1 : 0; }
    bool IsTasked() const { return m_bTasked != 0; }
    void SetTasked(bool b) { m_bTasked = b ? 1 : 0; }
    int GetThinkPriority() const { return m_nThinkPriority; }
    void SetThinkPriority(int n) { m_nThinkPriority = n; }
    // 2147483647 until the army's terrain step stores a distance.
    int32_t GetDistanceKey() const { return m_nDistanceKey; }
    void SetDistanceKey(int32_t n) { m_nDistanceKey = n; }
    double GetSpeedValue() const { return m_dSpeedValue; }
    void SetSpeedValue(double d) { m_dSpeedValue = d; }
    int GetSuperiorityClass() const { return m_nSuperiorityClass; }
    void SetSuperiorityClass(int n) { m_nSuperiorityClass = n; }
    // Heavy slots for which the army's reaction keeps role bit 0x1000 (the bit goes when it runs out).
    int GetBit12Countdown() const { return m_nBit12Countdown; }
    void SetBit12Countdown(int n) { m_nBit12Countdown = n; }
    // The general's division only: the army wants an escort sent to it / has sent one.
    bool IsEscortWanted() const { return m_bEscortWanted != 0; }
    void SetEscortWanted(bool b) { m_bEscortWanted = b ? 1 : 0; }
    bool IsEscortSent() const { return m_bEscortSent != 0; }
    void SetEscortSent(bool b) { m_bEscortSent = b ? 1 : 0; }
    // The centre of the middle band of the own area lies inside the army's zone 4 (its far edge).
    bool IsCentreInArmyZone() const;
    // The enemy division (arrived, with present figures, in battle; kind 2 only / not a general's
    // division when asked) nearest to this one, below twice the field's height; the first wins a tie.
    CDivision* FindNearestEnemyDivision(bool bKind2Only, bool bSkipGeneral) const;
    // Sums of the battalions' figure attack / defence values (lost figures skipped), stored and
    // returned.
    int UpdateAttackSum();
    int UpdateDefenceSum();
    // Sum of the battalions' combat strength with the flags.
    int GetCombatStrength(bool bPresentOnly, bool bNotLost) const;
    // The battle set-up's weighing of late divisions (DivisionPreBattle.cpp): the sums of the present
    // figures' attack values (total A) and defence values (total B) over the battalions, a battalion of
    // unit type 3 counted twice; each also kept in the division.
    int UpdateCombatTotalA();
    int UpdateCombatTotalB();
    int GetCombatTotalA() const { return m_nCombatTotalA; }
    int GetCombatTotalB() const { return m_nCombatTotalB; }
    // Losses on the way to the battle: nothing for a fraction of 0; otherwise each present living
    // figure but its battalion's leader is taken off the field (lost) when RandomInt(1, 100) is below
    // RandomInt(0, trunc(spread x 100)) x RandomInt(-1, 1) + trunc(100 x fraction) (three counted
    // draws, in that order); every living figure's morale changes by trunc(-500 x fraction) (not below
    // 0) and its fatigue rises by trunc(1000 x fraction) (at most 10000); then a division numbered 12
    // or more whose combat strength is at most 0.3 of its initial strength leaves the battle.
    void ApplyPreBattleLosses(double dFraction, double dSpread);
    // The leader of the first battalion (its active figure in slot 0), null when none.
    CUnit* GetLeaderUnit() const;

    CBattList& GetBattalions() { return m_Battalions; }
    const CBattList& GetBattalions() const { return m_Battalions; }


    // Set when the division's current order is done.
    bool IsOrderDone() const { return m_bOrderDone; }
    void SetOrderDone(bool b) { m_bOrderDone = b; }
    const COrientation& GetFacing() const { return m_Facing; }
    void SetFacing(const COrientation& facing) { m_Facing = facing; }

private:
    // Gives the division one of its own orders as the army gives division orders (queue and actions
    // emptied first).
    void IssueOwnOrder(COrder* pOrder);
    CBattalion* FindBattalion(int nIndex, bool bSkipOutOfBattle, bool bSkipHolding) const;
    int CountBattalionsInBattle() const;
    bool IsComputerArmy() const;
    int32_t GetFrame() const;

    CArmy* m_pArmy = nullptr;
    CBattlefield* m_pField = nullptr;
    CDivFormationlist* m_pFormationList = nullptr;
    // The sub-commanders the battalions were given (the battalions do not own their commanders).
    std::vector<std::unique_ptr<CPerson>> m_SubCommanders;
    CDivFormation* m_pFormation = nullptr;
    CDivAction m_Action;
    COrder m_CurrentOrder;
    COrderList m_Orders;
    COrderList m_Actions;
    int32_t m_nArmyId = -1;
    int32_t m_nSlotOrderType = 512;
    int32_t m_nSoundId = 0;
    int32_t m_nBattalionCount = -1;
    int32_t m_nUnitsAtCreation = 0;
    int32_t m_nInitialStrength = 0;
    int32_t m_nCombatTotalA = 0; // set-up only: the late divisions' weighing
    int32_t m_nCombatTotalB = 0;
    int32_t m_nMeanRating = 1000;
    int32_t m_nMeanFatigue = 0;
    int32_t m_nMeanHitPoints = 200;
    double m_dMeanEffectiveness = 0.0;
    int32_t m_nHoldCountdown = 0;
    int32_t m_nDecisionCountdown = 0;
    int32_t m_nTaskCountdown = 0;
    int32_t m_nBit12Countdown = 0;
    uint32_t m_nRoleFlags = 0;
    int32_t m_nCooldown = 0;
    CRect m_aPerimeterRects[PERIMETER_REGIONS][PERIMETER_BANDS];
    // Rewritten by the intelligence refresh of the division, which most frames leave alone: the state
    // hash keeps their digest between writes.
    CSimKept<CUnitList[PERIMETER_GROUPS][PERIMETER_BANDS]> m_aPerimeterUnits;
    int32_t m_nPerimeterKind = -100;
    int32_t m_nPressure = 0;
    uint8_t m_bCommanderEvent = 0;
    uint8_t m_bEngagementHandled = 0;
    uint8_t m_nHeavySlots = 0;
    uint8_t m_bCommitted = 1;
    uint8_t m_bReissue = 0;
    uint8_t m_bFallingBack = 0;
    uint8_t m_bFighting = 0;
    uint8_t m_bStillInBattlefield = 1;
    uint8_t m_bSubCommandersRefused = 0;
    uint8_t m_bEscortSent = 0;
    uint8_t m_bEscortWanted = 0;
    int32_t m_nNumber = 0;
    int32_t m_nArrivalFrame = -1;
    CBattList m_Battalions;
    CPerson* m_pGeneral = nullptr;
    int32_t m_nOrderType = -1;
    int32_t m_nFormationId = -1;
    bool m_bOrderDone = false;
    COrientation m_Facing;
    CPt2i m_Position = PT2I_NONE;
    uint8_t m_bOutOfBattle = 0;
    uint8_t m_bHasPresentUnits = 1;
    uint8_t m_bTasked = 0;
    int32_t m_nThinkPriority = 0;
    int32_t m_nDistanceKey = 2147483647;
    double m_dSpeedValue = 0.0;
    int32_t m_nSuperiorityClass = 0;
    int32_t m_nAttackSum = 0;
    int32_t m_nDefenceSum = 0;
    int32_t m_nActionsDone = 0;
    uint8_t m_bAdvancing = 1;
    int32_t m_nResultsCount = 0;
};
