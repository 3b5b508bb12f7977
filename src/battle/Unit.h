// CUnit: one soldier figure on the battlefield (a general, a captain or a soldier of a battalion).
//
// This is the figure's data with its construction (statistics and animation ranges from the tables of
// people/UnitTypes.h), its leader and kind queries, the accessors the battlefield and the lists use,
// the per-frame step with its time slicing, the death sequence, and the movement: walking to the move
// point, steering round what stands in the way, turning in steps of 22.5 degrees, the speed, the
// animation frames and the ground altitude; its orders and actions (UnitActions.cpp: the order queue,
// path planning, the decision step and the fourteen action handlers) and its combat (UnitCombat.cpp:
// fighting values, blows, blocks, reactions, charges, kill credit and the enemy searches).
//
// Random draws (counted stream 0): one per steering that finds the way straight ahead blocked, two per
// jostle of a mounted figure or an elephant turning on the spot, one when a figure starts to die; one
// per melee decision, per charge impact and per aligned frame while striking a structure; those of a
// blow (Strike, TakeHit, ReactToAttack) and of FindNearestTargetInRect as their comments say.
// Sounds go through the battle services (battle/BattleServices.h), silent by default.
//
// Kinds: 0 army general, 1 division general, 2 mounted battalion captain, 3 foot battalion captain,
// 4 light infantry, 5 heavy infantry, 6 archer, 7 cavalry, 8 elephant; 0, 1, 2 and 7 are mounted.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "base/Rect.h"
#include "base/Vector2d.h"
#include "battle/AttackableObj.h"
#include "battle/Order.h"
#include "battle/UnitAction.h"
#include "people/UnitTypes.h"

#include <cstdint>

class CArmy;
class CBattalion;
class CBattlefield;
class CDDSprite;
class CBattleView;
class CDivision;
class CFlag;
class CProjectile;
class CTerrain;
class CUnitList;

enum EUnitKind
{
    UNITKIND_ARMY_GENERAL = 0,
    UNITKIND_DIVISION_GENERAL = 1,
    UNITKIND_MOUNTED_CAPTAIN = 2,
    UNITKIND_FOOT_CAPTAIN = 3,
    UNITKIND_LIGHT_INFANTRY = 4,
    UNITKIND_HEAVY_INFANTRY = 5,
    UNITKIND_ARCHER = 6,
    UNITKIND_CAVALRY = 7,
    UNITKIND_ELEPHANT = 8,
};

class alignas(64) CUnit : public CAttackableObj
{
public:
    // The figure of index nIndex (its slot index and index in battalion; 0 = the leader) of the
    // battalion, placed at the position with the facing. The battalion, its division and army are
    // read from pBattalion (which may be null in tests of a bare figure: army id, division number and
    // battalion index then stay -1).
    CUnit(int nIndex, CBattlefield* pField, const CPt2i& position, const COrientation& facing, int nKind,
          CBattalion* pBattalion);
    ~CUnit() override;

    // ---- attackable object -----------------------------------------------------------------------
    // 0 when not present; 100 for the army general, 70 for a division leader; otherwise 30, or 60
    // below 50 hit points.
    int GetTargetPriority() const override;
    int GetMaxAttackers() const override { return 5; }

    // ---- life ------------------------------------------------------------------------------------
    // The per-frame step: nothing for an inactive figure or one whose division has not arrived.
    // Otherwise the timers count down; on a decision frame (frame mod 20 = slot; think-now with slot
    // and frame of one parity; hit points <= 0; close to enemies with slot mod 5 = frame mod 5; signed
    // remainders) the figure dies a step or decides and acts; then it moves, its ground altitude and
    // climb follow the new position (once per simulated frame, never from drawing), and the
    // displacement of the frame is kept.
    void Action();
    // The death step, run on every decision frame while the hit points are below 1: the first call
    // draws the death facing (one counted draw), clears the present flag, marks the division's
    // general dead when the figure leads battalion 0 (its never-renumbered index 0) and releases its
    // attackers; at the last death frame the figure leaves the cells and becomes inactive and gone.
    void Die();
    // The decision step before the dispatcher: body radius (until arrived), effectiveness, guard
    // maximum, pressure; the move flags cleared; a figure blocked more than 15 times (not fighting)
    // plans again, and a figure that must plan again plans and takes its next order.
    void Think();
    // Runs the handler of the action type (the death step first when the hit points are gone).
    void DispatchAction();
    // Gives the figure an order directly (set-up and tests): it becomes the current order and the
    // action (type, target point, facing), the next movement step steers at once, the figure has not
    // arrived, needs no new path and its body radius follows the kind.
    void StartAction(int nType, const CPt2i& target, const COrientation& facing);

    // ---- orders (UnitActions.cpp) ------------------------------------------------------------------
    // Takes the first order of the queue as the current action, or, with an empty queue, finishes the
    // current order: arrival, standing, or planning the way on.
    void ProcessNextOrder();
    // Plans the way to the current order's target: the queue becomes the waypoint orders. A failed
    // plan leaves the figure standing (a flee order makes it flee on the spot) and asks to plan again.
    bool PlanPathToOrderTarget();
    // Waypoint orders from the point to the order's target into the empty out list: a copy of the
    // order when the line is clear, else one order per point of the battlefield's path (all but the
    // last face along their leg, and only the last leg of a charge charges). The path search's budget
    // is 100000 when generous, else 1000 - min(requests so far, 1000).
    bool PlanPath(const CPt2i& from, const COrder* pOrder, COrderList* pOut, bool bGenerous);
    // Sets the action type with its engaged and retreating flags (a holding division turns 1 and 13
    // into 0; an archer's 1, 3, 7 and 13 become 11). Nothing for a figure not present or without hit
    // points.
    void SetActionType(int nType);
    // Whether the figure cannot take a new order now (the battalion asks).
    bool IsBusy() const;
    // Sets the figure's current order (the battalion's order for this figure; the queue holds its legs).
    void SetCurrentOrder(const COrder& order);
    COrderList& GetOrderQueue() { return m_OrderQueue; }
    const COrderList& GetOrderQueue() const { return m_OrderQueue; }
    const COrder& GetCurrentOrder() const { return m_CurrentOrder; }
    bool HasArrived() const { return m_bArrived != 0; }
    void SetArrived(bool b) { m_bArrived = b ? 1 : 0; }
    bool IsRetreating() const { return m_bRetreating != 0; }
    bool NeedsReplan() const { return m_bReplan != 0; }
    void SetReplan(bool b) { m_bReplan = b ? 1 : 0; }
    int GetReplanCounter() const { return m_nReplanCounter; }
    // The division's current order type (0 without a division); holding is 16 or 64.
    int GetDivisionOrderType() const;
    bool IsDivisionHolding() const;
    // The ranges the attack action looks in, by the division's order type.
    int GetFarRange() const;
    int GetNearRange() const;
    // The action's target point is nearer to the current order's target than the figure.
    bool IsActionTargetNearer() const;
    // The facing lies within one octant (clockwise) of the division's facing.
    bool IsFacingWithDivision() const;

    // ---- morale, pressure and flight (UnitMorale.cpp) ----------------------------------------------
    // 0.7 x the army general's leadership x 0.01 while the general's figure is active and not lost,
    // plus 0.3 x the division commander's leadership x 0.01 while the division's leader figure is.
    double GetLeadershipFactor() const;
    // trunc((1.5 - leadership factor) x 1000), exactly, in integers: a rating at or below it is broken.
    int GetRoutThreshold() const;
    // The morale change: a gain x (quality + 0.5); a loss down to -200 softened by leadership and
    // scaled by quality and skill; a larger loss scaled without leadership. Kept within 0 .. 3000.
    void AdjustMorale(double dDelta);
    // The decision step's reset: pressure 0.001, then the rout test and the battle-time fatigue.
    void UpdatePressure();
    // The rout test (one counted draw when the figure is broken or down to 1 hit point; one more when
    // it routs).
    void CheckRout();
    // The chance in 10000 that a broken figure of the rating routs: 1000 at 1 hit point, else by the
    // rating, divided by 7 x the army's fall-back ratio when that is above 1.
    int GetRoutChance(int nRating) const;
    // After 24 x 360 frames fatigue grows by 4 (up to 10000) at every decision; above 4900 fatigue the
    // morale drops 1 (not below 0).
    void UpdateFatigue();
    // The fleeing figure counts itself lost (once): the army's first deserter, and the morale its
    // flight costs its side when it is a leader.
    void Desert();
    // The figure leaves the battle: inactive, no speed, attackers and target released, out of the
    // cells, position (-1000, -1000). False for a figure of no known kind.
    bool LeaveBattlefield();
    double GetPressure() const { return m_dPressure; }
    void SetPressure(double d) { m_dPressure = d; }

    // ---- missiles (UnitMissiles.cpp) ----------------------------------------------------------------
    // The battle's ballistic table, built once before the battle for the battlefield's launch speeds
    // (false, nothing built, when one exists or there are no speeds), and freed with the speeds at its
    // end (false when there was none). The battlefield holds both.
    static bool BuildBallisticTable(CBattlefield* pField);
    static bool FreeBallisticTable(CBattlefield* pField);
    // The launch angle toward the aim point from the battle's ballistic table: 166 (no shot) without
    // a table, for an aim point under 1 away, and for a slope or distance outside the table.
    int GetLaunchPitch(const CPt2i& aim) const;
    // Frames an arrow needs to the point: round(distance / 350 / (launch speed x 0.013333334) x 7).
    int GetFlightFrames(const CPt2i& pt) const;
    // An archer within the distance (rounded) that has a launch angle for the point.
    bool CanShootAt(const CPt2i& pt, int nMaxDistance) const;
    // The nearest present, active candidate an archer can shoot at where it will be when the arrow
    // arrives, with fewer than 5 melee and 8 other attackers (a later one at the same distance wins);
    // null for a figure that is not an archer.
    CUnit* ChooseShootingTarget(const CUnitList& candidates);
    // The same among candidates within 2 sixteenths of the direction.
    CUnit* ChooseArcherTarget(const CUnitList& candidates, const COrientation& direction);
    // Turns to the aim point, tires by 4, plays the first strike range in place (one draw for a range
    // longer than two frames) and launches unless an arrow of the figure is still being released.
    bool Fire(const CPt2i& aim);
    // A new projectile toward the aim point (scatter: two draws) owned by the battlefield; the figure
    // joins the shooting list. False for a figure that is not an archer or without a launch angle.
    bool LaunchProjectile(const CPt2i& aim);
    // The figure is hit by the projectile carrying the damage: penetration (one draw), damage, a
    // leader's escape, kill credit, morale, and the reaction.
    void OnProjectileHit(int nDamage, CProjectile* pProjectile);
    // 0 .. 95: by the army's civilisation and the battalion type while the shield is up, else 5.
    int GetMissileArmour() const;
    // The chance 0..0.95 that the shooter's arrow penetrates, with the friendly-fire factors.
    double GetPenetrationChance(const CUnit* pShooter) const;
    int GetMissileStayChance(const CUnit* pShooter) const;
    // The stay test (one draw); a figure that does not stay charges the shooter with the group of
    // comrades it draws in (one draw per comrade examined). True.
    bool ReactToMissile(CUnit* pShooter);
    // The arrow the figure launched until the battle frame releases it (not owned), and the frames it
    // has been held at the release frame.
    CProjectile* GetProjectileInFlight() const { return m_pProjectileInFlight; }
    void SetProjectileInFlight(CProjectile* p) { m_pProjectileInFlight = p; }
    int GetReleaseCounter() const { return m_nReleaseCounter; }
    void SetReleaseCounter(int n) { m_nReleaseCounter = n; }

    // ---- combat (UnitCombat.cpp) -------------------------------------------------------------------
    // Effectiveness from fatigue and morale (deterministic logarithms), about 0.1 .. 1.
    // (UpdateEffectiveness and UpdateSkill are declared with the accessors below.)
    // The posture factor by action type and division order type.
    double GetPostureFactor() const;
    // The guard maximum from the defence (the guard is cut down to it).
    void UpdateGuardMaximum();
    // 0 .. 95.
    int GetBlockChance() const;
    // 1 .. 95.
    int GetHitChance(const CUnit* pTarget) const;
    // A blow at the target: a structure or flag takes max(2, attack value / 20) without a draw; a
    // figure: one draw for the hit, one more when a lost leader is hit, then TakeHit. True when damage
    // was dealt.
    bool Strike(CAttackableObj* pTarget);
    // Takes a blow (damage 0: only the reaction). Draws: the block (1 .. 100) when the damage is above
    // 0, the leader's escape when a leader falls, then the reaction's.
    void TakeHit(double dDamage, CUnit* pAttacker);
    // One draw (1 .. 100) against the stay chance; otherwise moves on, backs off or turns on the
    // attacker (when the attacker has room for another melee attacker; else it becomes free). True
    // when it reacted.
    bool ReactToAttack(CUnit* pAttacker);
    // 0 .. 100.
    int GetStayChance(const CUnit* pAttacker) const;
    // Steps back from a blow (not from a charger): withdraw 5 units away from the attacker.
    bool RecoilFrom(const CUnit* pAttacker);
    // One round of the melee with the action's target figure; false when there is none (the figure
    // becomes free). Foot figures that pick a strike range draw once (1 .. 3).
    bool FightRound();
    int GetDisengageChance() const;
    // The chance 0 .. 90 that a charge knocks the target over, and its damage.
    int GetChargeImpact(const CUnit* pTarget, int* pnDamage) const;
    // The nearest active, living, not-too-crowded enemy figure nearer than the radius to the centre;
    // unless bAnyDirection, figures whose bearing from the action's facing lies within nLimit
    // sixteenths of the direction are skipped; with bCheckLine, figures behind an obstacle too.
    CUnit* FindEnemyInArc(const CPt2i& centre, int nRadius, bool bCheckLine, bool bAnyDirection,
                          const COrientation& direction, int nLimit);
    CUnit* FindEnemyNear(const CPt2i& centre, int nRadius, bool bCheckLine);
    // Asked of a target figure: a free octant's point at the ring distance around it (the last free
    // one wins), its own position when all are taken.
    CPt2i FindApproachPoint(int nArea, const CPt2i& asking, int nRing) const;
    // The battalion's target choice for this figure among the list (see UnitCombat.cpp); one draw per
    // leader that passes the attacker test.
    CUnit* FindNearestTargetInRect(const CRect& rect, bool bSkipLineCheck, const CUnitList& list);
    bool HasAllyBehind(int nRange, bool bWide) const;
    bool IsSpearman() const;
    bool IsBehind(const CUnit* pOther) const;
    bool IsFacingOpposite(const CUnit* pOther) const;
    bool IsWithinOrderReach(const CPt2i& pt, int nMargin) const;
    bool IsPathClearTo(const CPt2i& pt) const;
    CTerrain* FindNearbyKind2Terrain(int nLimit) const;
    int GetReactionTimer() const { return m_nReactionTimer; }
    void SetReactionTimer(int n) { m_nReactionTimer = n; }
    int GetSearchCounter() const { return m_nSearchCounter; }
    bool IsDeathCredited() const { return m_bDeathCredited != 0; }
    void SetGuard(double d) { m_dGuard = d; }
    void SetGuardMax(double d) { m_dGuardMax = d; }
    void SetTraining(int n) { m_nTraining = n; }
    void SetAggression(int n) { m_nAggression = n; }
    void SetEngaged(bool b) { m_bEngaged = b ? 1 : 0; }
    // 8 for mounted figures, 5 otherwise.
    void UpdateBodyRadius();

    // ---- orders from the battalion -----------------------------------------------------------------
    // The current order's target lies within 2500 of the figure's position.
    bool IsNearOrderTarget() const;
    // Statistics from the tables for the army's civilisation and the kind; a figure without an army or
    // with an army of no civilisation keeps what it has.
    void SetStats();
    // Animation ranges from the tables for the kind and the army's civilisation.
    void SetAnimationRanges();
    // Adds fatigue (a cost of a step or a blow): capped at 10,000, never below 800 once 800 was
    // reached, never below 0.
    void AdjustStamina(int nAmount);

    // ---- movement ---------------------------------------------------------------------------------
    // Sets the move command: the animation range, moving, backwards, the fatigue cost of each step and
    // the move point.
    void StartMove(int8_t nFirst, int8_t nLast, int nFatigueCost, const CPt2i& point, bool bBackwards);
    // The movement step of every frame (walk, steer, turn, animate).
    void Move();
    // The current speed from the maximum speed (a leader keeps pace with the first other figure of his
    // battalion when that is slower), the factor, the slope, the ground and the fatigue, rising by at
    // most 0.5 (climbing) or 1.5 per call and never below 1.
    void SetSpeedTarget(double dFactor);
    // Chooses the velocity towards the goal ((-1000, -1000): the action's target point): straight on
    // when free, else +-45 degrees (one counted draw picks the side first), else the first of those
    // three without an obstacle, else +-90, +-135, 180 without an obstacle. False (velocity (0, 0))
    // when every probe meets an obstacle.
    bool Steer(const CPt2i& goal, double dStepLength);
    // The step of the length along the heading turned by the angle, and whether anything but the figure
    // meets its footprint moved there (the obstacle bit of that footprint's occupancy).
    void ProbeStep(const CVector2d& heading, int nAngleDegrees, double dLength, CVector2d* pStep,
                   bool* pbBlocked) const;
    // Moves the figure there unless, without bForce, the footprint there meets an obstacle (the
    // occupancy's obstacle bit; none carries the bit 7 that would refuse a mounted figure too); a
    // refusal counts as blocked and makes the next frame steer.
    bool TryMoveTo(const CVector2d& newPosition, bool bForce);
    // One turning step of 22.5 degrees towards the desired facing (nothing when within 11.25 degrees);
    // with bJostle a mounted figure or an elephant first shuffles by a random point of (-3, -3)-(3, 3).
    void Turn(bool bJostle);
    // Advances the animation frame through the range (downwards when first > last), restarting at
    // first.
    void StepAnimFrame(int8_t nFirst, int8_t nLast);
    // The ground altitude at the position, the climb since the last update (kept for 24 updates after a
    // change) and the slowing-ground flag.
    void UpdateAltitude();
    // Stores field and facing and sets the position (without touching the cells). True.
    bool PlaceOnBattlefield(CBattlefield* pField, const CPt2i& position, const COrientation& facing);
    // The exact position and the integer position (rounded); with bUpdateCells the figure's
    // registration in the cells follows (its footprint moved to the new integer position).
    void SetPosition(const CVector2d& position, bool bUpdateCells);

    // ---- leader and kind queries ------------------------------------------------------------------
    bool IsLeader() const { return m_nIndexInBattalion == 0; }
    bool IsArmyGeneral() const
    {
        return m_nIndexInBattalion == 0 && m_nDivisionNumber == 0 && m_nBattalionIndex == 0;
    }
    bool IsDivisionLeader() const
    {
        return m_nIndexInBattalion == 0 && m_nDivisionNumber != 0 && m_nBattalionIndex == 0;
    }
    bool IsBattalionLeader() const { return m_nIndexInBattalion == 0 && m_nBattalionIndex != 0; }
    bool IsMounted() const;
    bool IsArcher() const { return m_nKind == UNITKIND_ARCHER; }

    // ---- accessors ---------------------------------------------------------------------------------
    int GetKind() const { return m_nKind; }
    int GetArmyId() const { return m_nArmyId; }
    int GetDivisionNumber() const { return m_nDivisionNumber; }
    int GetBattalionIndex() const { return m_nBattalionIndex; }
    int GetSlotIndex() const { return m_nSlotIndex; }
    void SetSlotIndex(int nSlot) { m_nSlotIndex = nSlot; }
    int GetIndexInBattalion() const { return m_nIndexInBattalion; }
    // The figure's id in the battle's state (SIMSTATE_RefId): its army, division, battalion and index
    // in the battalion, all fixed when it is made. Kept in one word so that the state hash's walks of
    // figure lists read one place per figure.
    int64_t GetStateId() const { return m_nStateId; }
    // Asks the processor to fetch the state id ahead of its read (a walk of a long figure list).
    void PrefetchStateId() const { __builtin_prefetch(&m_nStateId); }
    // Asks for the cache lines of the figure's simulated state (its members up to the order queue;
    // the statistics and the rest of the make-up lie after them), ahead of the state hash's walk.
    void PrefetchSimState() const
    {
        const char* pBytes = reinterpret_cast<const char*>(this);
        const char* pEnd = reinterpret_cast<const char*>(&m_OrderQueue + 1);
        for (; pBytes < pEnd; pBytes += 64)
            __builtin_prefetch(pBytes);
    }
    CArmy* GetArmy() const { return m_pArmy; }
    CDivision* GetDivision() const { return m_pDivision; }
    CBattalion* GetBattalion() const { return m_pBattalion; }
    CBattlefield* GetBattlefield() const { return m_pField; }

    bool IsPresent() const { return m_bPresent != 0; }
    void SetPresent(bool b) { m_bPresent = b ? 1 : 0; }
    bool IsActive() const { return m_bActive != 0; }
    void SetActive(bool b) { m_bActive = b ? 1 : 0; }
    bool IsLost() const { return m_bLost != 0; }
    void SetLost(bool b) { m_bLost = b ? 1 : 0; }
    bool IsGone() const { return m_bGone != 0; }
    void SetGone(bool b) { m_bGone = b ? 1 : 0; }
    bool IsCloseToEnemies() const { return m_bCloseToEnemies != 0; }
    void SetCloseToEnemies(bool b) { m_bCloseToEnemies = b ? 1 : 0; }
    // The figure's place in the battlefield's figure list (CBattlefield::AddArmy), -1 before; set-up data,
    // not state. Readers check it against the list (GetUnits().GetAt) before they trust it.
    int GetFieldIndex() const { return m_nFieldIndex; }
    void SetFieldIndex(int n) { m_nFieldIndex = n; }
    uint8_t GetMark() const { return m_nMark; }
    void SetMark(uint8_t n) { m_nMark = n; }
    int GetSortValue() const { return m_nSortValue; }
    void SetSortValue(int n) { m_nSortValue = n; }
    int GetCombatLockTimer() const { return m_nCombatLockTimer; }
    void SetCombatLockTimer(int n) { m_nCombatLockTimer = n; }
    int GetBusyTimer() const { return m_nBusyTimer; }
    void SetBusyTimer(int n) { m_nBusyTimer = n; }
    int GetDamageTaken() const { return m_nDamageTaken; }
    void SetDamageTaken(int n) { m_nDamageTaken = n; }

    // The rectangle, relative to the integer position, that the figure occupies in the cells.
    const CRect& GetFootprint() const { return m_Footprint; }
    void SetFootprint(const CRect& rect) { m_Footprint = rect; }
    // The rectangle under which the battlefield has entered the figure in its cells.
    const CRect& GetRegisteredRect() const { return m_RegisteredRect; }
    void SetRegisteredRect(const CRect& rect) { m_RegisteredRect = rect; }
    // Whether the figure is entered in the cells now (its registered rectangle keeps the last real
    // rectangle after it was taken out).
    bool IsInCells() const { return m_bInCells != 0; }
    void SetInCells(bool b) { m_bInCells = b ? 1 : 0; }

    const CVector2d& GetExactPosition() const { return m_vPosition; }
    const COrientation& GetFacing() const { return m_Facing; }
    void SetFacing(const COrientation& facing) { m_Facing = facing; }
    CUnitAction& GetAction() { return m_Action; }
    const CUnitAction& GetAction() const { return m_Action; }

    int GetHitPoints() const { return m_nHitPoints; }
    void SetHitPoints(int n) { m_nHitPoints = n; }
    int GetMaxHitPoints() const { return m_nMaxHitPoints; }
    int GetFatigue() const { return m_nFatigue; }
    void SetFatigue(int n) { m_nFatigue = n; }
    double GetMorale() const { return m_dMorale; }
    void SetMorale(double d) { m_dMorale = d; }
    int GetAttack() const { return m_nAttack; }
    int GetDefence() const { return m_nDefence; }
    int GetMissileDamage() const { return m_nMissileDamage; }
    SAnimRange GetAnimRange(EAnimRange eRange) const
    {
        return {m_anAnimRanges[eRange][0], m_anAnimRanges[eRange][1]};
    }
    int GetAnimFrame() const { return m_nAnimFrame; }
    void SetAnimFrame(int n) { m_nAnimFrame = n; }
    const CVector2d& GetVelocity() const { return m_Velocity; }
    void SetVelocity(const CVector2d& v) { m_Velocity = v; }
    double GetCurrentSpeed() const { return m_dSpeed; }
    void SetCurrentSpeed(double d) { m_dSpeed = d; }
    double GetMaxSpeed() const { return m_dMaxSpeed; }
    void SetMaxSpeed(double d) { m_dMaxSpeed = d; }
    int GetBlockedCounter() const { return m_nBlockedCounter; }
    void SetBlockedCounter(int n) { m_nBlockedCounter = static_cast<uint8_t>(n); }
    int GetStepsSinceSteering() const { return m_anBlockedSteps[0]; }
    void SetStepsSinceSteering(int n) { m_anBlockedSteps[0] = n; }
    int GetRefusedSteps() const { return m_anBlockedSteps[1]; }
    int GetLastStepFrame() const { return m_nLastStepFrame; }
    int GetLastTurnFrame() const { return m_nLastTurnFrame; }
    const COrientation& GetPreviousFacing() const { return m_PrevFacing; }
    int GetBodyRadius() const { return m_nBodyRadius; }
    bool IsThinkNow() const { return m_bThinkNow != 0; }
    void SetThinkNow(bool b) { m_bThinkNow = b ? 1 : 0; }
    double GetAltitude() const { return m_dAltitude; }
    // Whether a simulated frame has set the altitude yet (before the first one it is 0, whatever the
    // ground under the figure).
    bool HasAltitude() const { return m_dPrevAltitude != -5000.0; }
    double GetClimb() const { return m_dClimb; }
    int GetClimbHold() const { return m_nClimbHold; }
    bool IsOnSlowingGround() const { return m_bOnSlowingGround != 0; }
    int GetMeleeReach() const { return m_nMeleeReach; }
    double GetFrontArmour() const { return m_dFrontArmour; }
    double GetRearArmour() const { return m_dRearArmour; }
    double GetFlankArmour() const { return m_dFlankArmour; }
    int GetReleaseHold() const { return m_nReleaseHold; }
    int GetLaunchSpeed() const { return m_nLaunchSpeed; }
    int GetAggression() const { return m_nAggression; }
    double GetMass() const { return m_dMass; }
    double GetGuard() const { return m_dGuard; }
    double GetGuardMax() const { return m_dGuardMax; }
    bool IsEngaged() const { return m_bEngaged != 0; }

    // Sets the fighting statistics that the statistics tables will fill: attack, defence, the damage
    // of each missile, hit points (current and maximum).
    void SetCombatStats(int nAttack, int nDefence, int nMissileDamage, int nHitPoints);
    // The battalion's set-up scales attack and defence by its commanders.
    void SetAttack(int n) { m_nAttack = n; }
    void SetDefence(int n) { m_nDefence = n; }
    void SetHighlighted(bool b) { m_bHighlighted = b ? 1 : 0; }
    bool IsHighlighted() const { return m_bHighlighted != 0; }
    double GetSkill() const { return m_dSkill; }
    double GetEffectiveness() const { return m_dEffectiveness; }
    void SetEffectiveness(double d) { m_dEffectiveness = d; }
    int GetTraining() const { return m_nTraining; }
    // skill = (ln((training + 1) x 0.1) x 0.55)^2 x 1.2, with the deterministic logarithm.
    void UpdateSkill();
    // f = (10000 - fatigue) / 100; A = max(0.28, ln((f + 1) x 0.21) / 3); B = ln((morale / 30 + 1) x
    // 0.15) x 0.55; effectiveness = (A x B + 0.7 A + 0.3 B) x 0.5 + 0.1 (deterministic logarithms).
    void UpdateEffectiveness();

    // Length of the velocity, and that times the mass.
    double GetSpeed() const;
    double GetMomentum() const;
    // Position + displacement x frames, rounded.
    CPt2i PredictPosition(int nFrames) const;
    // WLIB_IsInRange(point, integer position, radius, plus the body radius when asked).
    bool IsWithinReach(const CPt2i& pt, int nRadius, bool bAddBodyRadius) const;
    // first <= animation frame <= last.
    bool IsAnimFrameIn(int8_t nFirst, int8_t nLast) const
    {
        return nFirst <= m_nAnimFrame && m_nAnimFrame <= nLast;
    }
    void SetDesiredFacing(const COrientation& facing) { m_DesiredFacing.SetDegrees(facing.GetDegrees()); }
    const COrientation& GetDesiredFacing() const { return m_DesiredFacing; }

    // max(14, trunc(attack x effectiveness x skill)).
    int GetAttackValue() const;
    // trunc(max(1, posture factor x defence x effectiveness x skill)).
    int GetDefenceValue() const;
    // trunc(army's morale base + morale).
    int GetRating() const;

    // The figure's dot on the mini-map (the mode's sprite; null until the battle mode makes one).
    CDDSprite* GetMiniMapSprite() const { return static_cast<CDDSprite*>(m_pMiniMapSprite); }
    void SetMiniMapSprite(CDDSprite* pSprite) { m_pMiniMapSprite = pSprite; }
    // The figure's display step of a drawn frame (CBattleSession::Draw): its mini-map dot shown while it
    // is present and not lost, at its place, through the view. Changes nothing of the battle.
    void UpdateDisplay(CBattleView& view) const;

    // The simulated state (battle/SimState.h): position and attackers (CAttackableObj), then every
    // field the figure's steps write: positions, displacement and velocity, facings, hit points,
    // morale, fatigue, effectiveness, attack and defence (the set-up scales them by the commanders),
    // altitude and climb, timers, counters and flags, the slot index (the battalion renumbers it), the
    // action, the current order and its legs, the arrow in flight, and the cell registration (the
    // registered rectangle and whether the figure is in the cells). The make-up stays: kind, indexes,
    // owners, the statistics and animation ranges of the tables, skill, footprint; and the display:
    // sprites and highlight.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        CAttackableObj::VisitSimState(v, self...);
        v("exact position", self.m_vPosition...);
        v("previous exact position", self.m_vPrevPosition...);
        v("displacement", self.m_Displacement...);
        v("velocity", self.m_Velocity...);
        v("speed", self.m_dSpeed...);
        v("facing", self.m_Facing...);
        v("previous facing", self.m_PrevFacing...);
        v("desired facing", self.m_DesiredFacing...);
        v("hit points", self.m_nHitPoints...);
        v("morale", self.m_dMorale...);
        v("fatigue", self.m_nFatigue...);
        v("effectiveness", self.m_dEffectiveness...);
        v("attack", self.m_nAttack...);
        v("defence", self.m_nDefence...);
        v("pressure", self.m_dPressure...);
        v("guard", self.m_dGuard...);
        v("guard maximum", self.m_dGuardMax...);
        v("altitude", self.m_dAltitude...);
        v("previous altitude", self.m_dPrevAltitude...);
        v("climb", self.m_dClimb...);
        v("climb hold", self.m_nClimbHold...);
        v("slowing ground", self.m_bOnSlowingGround...);
        v("reaction timer", self.m_nReactionTimer...);
        v("combat lock timer", self.m_nCombatLockTimer...);
        v("busy timer", self.m_nBusyTimer...);
        v("damage taken", self.m_nDamageTaken...);
        v("release counter", self.m_nReleaseCounter...);
        v("arrow in flight", self.m_pProjectileInFlight...);
        v("think now", self.m_bThinkNow...);
        v("last turn frame", self.m_nLastTurnFrame...);
        v("last step frame", self.m_nLastStepFrame...);
        v("blocked steps", self.m_anBlockedSteps...);
        v("blocked counter", self.m_nBlockedCounter...);
        v("replan", self.m_bReplan...);
        v("replan counter", self.m_nReplanCounter...);
        v("close to enemies", self.m_bCloseToEnemies...);
        v("sort value", self.m_nSortValue...);
        v("search counter", self.m_nSearchCounter...);
        v("mark", self.m_nMark...);
        v("engaged", self.m_bEngaged...);
        v("retreating", self.m_bRetreating...);
        v("arrived", self.m_bArrived...);
        v("present", self.m_bPresent...);
        v("active", self.m_bActive...);
        v("lost", self.m_bLost...);
        v("gone", self.m_bGone...);
        v("death credited", self.m_bDeathCredited...);
        v("slot", self.m_nSlotIndex...);
        v("body radius", self.m_nBodyRadius...);
        v("animation frame", self.m_nAnimFrame...);
        v("action", self.m_Action...);
        v("current order", self.m_CurrentOrder...);
        v("order queue", self.m_OrderQueue...);
        v("registered rectangle", self.m_RegisteredRect...);
        v("in cells", self.m_bInCells...);
    }

private:
    void Reset();
    void CountDownTimers();

    // Pieces the action handlers share (UnitActions.cpp).
    bool IsArrivedAtAction() const;
    void WalkThere(EAnimRange eRange, int nFatigueCost);
    // On arrival at the action's target the next order, otherwise a step on toward it.
    void ArriveOrWalk(EAnimRange eRange, int nFatigueCost);
    // As ArriveOrWalk, at the ready pace (fatigue 1) near enemies and the walking pace (0) elsewhere.
    void ArriveOrWalkOn();
    void BecomeFree();
    void Engage();
    void Stand();
    void Rally();
    void BackOff(const CPt2i& enemy);
    void March();
    void Attack();
    void Charge();
    void Hold();
    void FallBack();
    void Flee();
    void Withdraw();
    void Melee();
    void Shoot();
    void StandAction();
    void Reposition();
    void Advance();
    void AttackFlag();
    void AttackStructure();
    bool SetTarget(CAttackableObj* pTarget, bool bMeleeList, bool bCheckCapacity);
    void PlayInPlace(EAnimRange eRange, bool bAnimate);
    // The leadership of the army's general and of the division's commander (0 when missing).
    void GetLeadership(int* pnGeneral, int* pnCommander) const;
    CUnit* ChooseTarget(const CUnitList& candidates, const COrientation* pDirection);
    // The figure routs: a flee order toward the army's rear, planned and taken at once.
    void Rout();
    // The kill credit of a blow that brought this figure down.
    void CreditDeathTo(CUnit* pAttacker);

    // First the members each frame step reads (the figure pass with its movement and altitude, the
    // proximity flags) and every member of the simulated state, together in as few cache lines as they
    // fill (the state hash walks them at every turn boundary of a network battle); then the statistics
    // and the rest of the make-up. The display sprites stay opaque pointers.
    CBattlefield* m_pField = nullptr;
    CDivision* m_pDivision = nullptr;
    CArmy* m_pArmy = nullptr;
    CVector2d m_vPosition;
    CVector2d m_vPrevPosition;
    CVector2d m_Displacement;
    CVector2d m_Velocity;
    double m_dSpeed = 0.0;
    double m_dGuard = 0.0;
    double m_dGuardMax = 0.0;
    double m_dAltitude = 0.0;
    double m_dPrevAltitude = -5000.0;
    double m_dClimb = 0.0;
    COrientation m_Facing;
    COrientation m_DesiredFacing;
    int32_t m_nSlotIndex = -1;
    int32_t m_nHitPoints = 200;
    int32_t m_nCombatLockTimer = 0;
    int32_t m_nReactionTimer = 0;
    int32_t m_nBusyTimer = 0;
    int32_t m_nDamageTaken = 0;
    int32_t m_nAnimFrame = 0;
    int32_t m_nBodyRadius = 0;
    int32_t m_anBlockedSteps[2] = {0, 0};
    int32_t m_nArmyId = -1;
    int32_t m_nKind = 0;
    CRect m_Footprint{-3, -3, 3, 3};
    CRect m_RegisteredRect{-1000, -1000, -1000, -1000};
    int8_t m_anAnimRanges[ANIM_RANGE_COUNT][2] = {};
    uint8_t m_bActive = 1;
    uint8_t m_bThinkNow = 0;
    uint8_t m_bCloseToEnemies = 0;
    uint8_t m_nClimbHold = 0;
    uint8_t m_bOnSlowingGround = 0;
    uint8_t m_nBlockedCounter = 0;
    uint8_t m_bPresent = 1;
    uint8_t m_bLost = 0;
    uint8_t m_nMark = 0;
    uint8_t m_bInCells = 0;
    uint8_t m_bArrived = 1;
    CUnitAction m_Action;
    double m_dPressure = 0.0001;
    double m_dMorale = 0.0;
    double m_dEffectiveness = 1.0;
    int64_t m_nStateId = -1;
    CProjectile* m_pProjectileInFlight = nullptr;
    int32_t m_nLastTurnFrame = -1;
    int32_t m_nSortValue = 0;
    int32_t m_nReleaseCounter = 0;
    int32_t m_nReplanCounter = 0;
    int32_t m_nLastStepFrame = 0;
    int32_t m_nAttack = 0;
    int32_t m_nDefence = 0;
    int32_t m_nFatigue = 0;
    COrientation m_PrevFacing;
    uint8_t m_bReplan = 1;
    uint8_t m_bEngaged = 0;
    uint8_t m_bDeathCredited = 0;
    uint8_t m_bGone = 0;
    uint8_t m_bRetreating = 0;
    uint8_t m_nSearchCounter = 0;
    COrder m_CurrentOrder;
    COrderList m_OrderQueue;
    // Statistics.
    uint8_t m_nMeleeReach = 0;
    double m_dFrontArmour = 1.0;
    double m_dRearArmour = 1.0;
    double m_dFlankArmour = 1.0;
    int32_t m_nMissileDamage = 0;
    int32_t m_nReleaseHold = 0;
    int32_t m_nLaunchSpeed = 0;
    int32_t m_nTraining = 50;
    int32_t m_nAggression = 50;
    double m_dMass = 1.0;
    double m_dMaxSpeed = 0.0;
    int32_t m_nMaxHitPoints = 200;
    double m_dSkill = 0.0;
    uint8_t m_bLeader = 0;
    uint8_t m_bHighlighted = 0;
    // (The sound mixer of the figure is the battle services' sound, reached through BATTLE_GetServices.)
    CBattalion* m_pBattalion = nullptr;
    int32_t m_nBattalionIndex = -1;
    int32_t m_nDivisionNumber = -1;
    int32_t m_nIndexInBattalion = -1;
    int32_t m_nFieldIndex = -1;
    void* m_pLabelSprite = nullptr;
    void* m_pMiniMapSprite = nullptr;
    void* m_pThirdSprite = nullptr;
};
