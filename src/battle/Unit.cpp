/*
 * Runs a soldier figure through one battle frame: set-up from the unit tables, timers, a decision
 * on some frames, movement, then ground height. Action drives the rest: it counts timers down,
 * calls Die or Think with DispatchAction when the figure's turn comes, then Move, UpdateAltitude
 * and the frame's displacement. Handlers leave their wishes in m_Action, which Move reads, and
 * Move chains Steer, Turn and TryMoveTo. Positions change through SetPosition, which can keep the
 * battlefield's cells in step. Random draws come from a counted stream, so adding, dropping or
 * reordering one changes every later result.
 */
#include "battle/Unit.h"

#include "army/Army.h"
#include "battle/BattleView.h"
#include "base/DetMath.h"
#include "base/wlib_math.h"
#include "battle/BattleServices.h"
#include "battle/Battlefield.h"
#include "battle/SimState.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "people/Person.h"

#include <algorithm>

CUnit::CUnit(int nIndex, CBattlefield* pField, const CPt2i& position, const COrientation& facing, int nKind,
             CBattalion* pBattalion)
{
    // The order of the steps matters. Reset writes -1 into the indexes, so it comes before they
    // are filled; the state id is built from the four finished indexes; SetStats needs the army,
    // the field and the kind. UpdateSkill comes last because SetStats writes the training value
    // that the skill is computed from.
    Reset();
    m_pBattalion = pBattalion;
    m_pDivision = pBattalion != nullptr ? pBattalion->GetDivision() : nullptr;
    m_pArmy = m_pDivision != nullptr ? m_pDivision->GetArmy() : nullptr;
    m_nSlotIndex = nIndex;
    m_nIndexInBattalion = nIndex;
    m_nBattalionIndex = pBattalion != nullptr ? pBattalion->GetIndex() : -1;
    m_nDivisionNumber = m_pDivision != nullptr ? m_pDivision->GetNumber() : -1;
    m_nArmyId = m_pArmy != nullptr ? m_pArmy->GetArmyId() : -1;
    m_nStateId = SIMSTATE_FigureId(m_nArmyId, m_nDivisionNumber, m_nBattalionIndex, m_nIndexInBattalion);
    m_bLeader = nIndex == 0 ? 1 : 0;
    SetPosition(CVector2d(position), false);
    PlaceOnBattlefield(pField, position, facing);
    m_nKind = nKind;
    SetStats();
    SetAnimationRanges();
    UpdateSkill();
}

CUnit::~CUnit() = default;

void CUnit::Reset()
{
    m_nKindFlags |= KIND_UNIT;
    m_MeleeAttackers.Clear(false);
    m_OtherAttackers.Clear(false);
    m_PreviousPosition = PT2I_NONE;
    m_nSlotIndex = -1;
    m_nIndexInBattalion = -1;
    m_nArmyId = -1;
    m_nBattalionIndex = -1;
    m_nDivisionNumber = -1;
    m_dPressure = 0.0001;
    m_Facing.SetDegrees(0.0f);
}

// Both position calls here and in the constructor pass false, so a newly made figure is not yet
// entered in the cells.
bool CUnit::PlaceOnBattlefield(CBattlefield* pField, const CPt2i& position, const COrientation& facing)
{
    m_pField = pField;
    m_Facing = facing;
    SetPosition(CVector2d(position), false);
    return true;
}

void CUnit::SetPosition(const CVector2d& position, bool bUpdateCells)
{
    // The figure stays within -10000 .. 10000 on both axes.
    const CVector2d clamped(std::clamp(position.x, -10000.0, 10000.0),
                            std::clamp(position.y, -10000.0, 10000.0));
    // The cells get the footprint at the clamped, rounded point, the same point m_Position takes
    // below. With the default footprint, a figure going to (100, 200) is registered as (97,
    // 197)-(103, 203).
    if (bUpdateCells && m_pField != nullptr)
        m_pField->UpdateUnitCells(m_Footprint + CPt2i(clamped), this);
    // PT2I_NONE marks a figure without a previous position; it then takes the position held before
    // this call. Afterwards Action keeps the previous position up to date.
    if (m_PreviousPosition == PT2I_NONE)
    {
        m_PreviousPosition = m_Position;
        m_vPrevPosition = m_vPosition;
    }
    m_vPosition = clamped;
    m_Position = CPt2i(m_vPosition);
}

bool CUnit::IsMounted() const
{
    return m_nKind == UNITKIND_ARMY_GENERAL || m_nKind == UNITKIND_DIVISION_GENERAL ||
           m_nKind == UNITKIND_MOUNTED_CAPTAIN || m_nKind == UNITKIND_CAVALRY;
}

int CUnit::GetTargetPriority() const
{
    // Presence is tested before rank, so a general who has begun to die already counts 0, not 100.
    if (!IsPresent())
        return 0;
    if (IsArmyGeneral())
        return 100;
    if (IsDivisionLeader())
        return 70;
    return m_nHitPoints >= 50 ? 30 : 60;
}

void CUnit::SetCombatStats(int nAttack, int nDefence, int nMissileDamage, int nHitPoints)
{
    m_nAttack = nAttack;
    m_nDefence = nDefence;
    m_nMissileDamage = nMissileDamage;
    m_nHitPoints = nHitPoints;
    m_nMaxHitPoints = nHitPoints;
}

double CUnit::GetSpeed() const
{
    return m_Velocity.GetLength();
}

double CUnit::GetMomentum() const
{
    return GetSpeed() * m_dMass;
}

CPt2i CUnit::PredictPosition(int nFrames) const
{
    // m_Displacement is what the last Move really covered, not the wanted velocity, so a figure
    // whose step was refused is predicted to stand still. From (100, 50) with displacement (3,
    // -1), 7 frames give (121, 43).
    return CPt2i(m_vPosition + m_Displacement * static_cast<double>(nFrames));
}

bool CUnit::IsWithinReach(const CPt2i& pt, int nRadius, bool bAddBodyRadius) const
{
    return WLIB_IsInRange(pt, m_Position, bAddBodyRadius ? nRadius + m_nBodyRadius : nRadius);
}

int CUnit::GetAttackValue() const
{
    // The floor of 14 holds however tired or unskilled the figure is: attack 40 x 0.5 x 0.6 gives
    // 12, which is raised to 14.
    return std::max(14, WLIB_Trunc(m_nAttack * m_dEffectiveness * m_dSkill));
}

int CUnit::GetDefenceValue() const
{
    const double dPosture = GetPostureFactor();
    return WLIB_Trunc(std::max(1.0, dPosture * m_nDefence * m_dEffectiveness * m_dSkill));
}

int CUnit::GetRating() const
{
    const double dBase = m_pArmy != nullptr ? m_pArmy->GetMoraleBase() : 0.0;
    // The sum is truncated once, not each part: a base of 0.6 and a morale of 0.6 give 1.
    return WLIB_Trunc(dBase + m_dMorale);
}

void CUnit::CountDownTimers()
{
    if (m_nCombatLockTimer > 0)
        --m_nCombatLockTimer;
    if (m_nReactionTimer > 0)
        --m_nReactionTimer;
    if (m_nBusyTimer > 0)
        --m_nBusyTimer;
    // The damage mark fades by one each frame like a timer, and a negative value goes straight
    // back to 0.
    if (m_nDamageTaken > 0)
        --m_nDamageTaken;
    else if (m_nDamageTaken < 0)
        m_nDamageTaken = 0;
    // The guard regains a fifth of its maximum per frame, so with a maximum of 10 an empty guard
    // is full after five undisturbed frames. A guard already above the maximum is left alone here.
    if (m_dGuard < m_dGuardMax)
        m_dGuard = std::min(m_dGuardMax, m_dGuard + 0.2 * m_dGuardMax);
}

void CUnit::Action()
{
    // Both early returns come before the timers, so an inactive figure, or one whose division is
    // still on its way, keeps its timers frozen.
    if (!IsActive())
        return;
    if (m_pDivision != nullptr && !m_pDivision->HasArrived())
        return;
    CountDownTimers();

    // The time slice: C++'s % keeps the sign of the dividend, as the slicing wants.
    const int32_t nFrame = m_pField != nullptr ? m_pField->GetBattleFrame() : 0;
    const int32_t nSlot = m_nSlotIndex;
    // Decisions are spread over frames by slot. Slot 3 decides at frames 3, 23 and 43; close to
    // enemies, slot 7 also decides at frames 2, 7 and 12; a think-now request is served within two
    // frames. A figure without hit points comes here every frame, so Die can catch the last frame
    // of the death animation.
    const bool bDecide = nFrame % 20 == nSlot || (m_bThinkNow != 0 && nSlot % 2 == nFrame % 2) ||
                         m_nHitPoints <= 0 || (m_bCloseToEnemies != 0 && nSlot % 5 == nFrame % 5);
    if (bDecide)
    {
        // Cleared before the decision, so that a request raised by Think or by an action handler
        // survives until a later frame.
        m_bThinkNow = 0;
        if (m_nHitPoints < 1)
            Die();
        else
        {
            Think();
            DispatchAction();
        }
        // A figure taken out of the battle by its decision (a deserter leaving the field, the last
        // death frame) takes no movement step: it would enter the cells again.
        if (!IsActive())
            return;
    }
    if (m_Action.GetType() == 7)
        BATTLE_GetServices().CountSoundEvent(BATTLE_NOISE_MELEE);

    // Taken right before Move, so the displacement holds this frame's movement, including a jostle
    // while turning, but no change of position made by the decision above.
    m_PreviousPosition = m_Position;
    m_vPrevPosition = m_vPosition;
    Move();
    // Altitude and climb follow the movement of this simulated frame, so that a run without drawing
    // and a drawn run (at any number of frames per draw) move alike.
    UpdateAltitude();
    m_Displacement = m_vPosition - m_vPrevPosition;
}

// ---- tables ----------------------------------------------------------------------------------------

void CUnit::SetStats()
{
    // Both early returns come before the first write, so a figure gets a full set of statistics or
    // none. A second call on a figure in battle would restore its hit points, clear its fatigue
    // and undo the commanders' scaling of attack and defence.
    if (m_pArmy == nullptr)
        return;
    SUnitStats stats;
    if (UNITS_GetUnitStats(m_nKind, m_pArmy->GetCivilization(), &stats) == UNITSTATS_BAD_CIVILIZATION)
        return;
    m_nMeleeReach = static_cast<uint8_t>(stats.nMeleeReach);
    m_dFrontArmour = stats.dFrontArmour;
    m_dRearArmour = stats.dRearArmour;
    m_dFlankArmour = stats.dFlankArmour;
    m_nAttack = stats.nAttack;
    m_nMissileDamage = stats.nMissileDamage;
    m_nReleaseHold = stats.nReleaseHold;
    m_nLaunchSpeed = stats.nLaunchSpeed;
    // The ballistic table is built for the launch speeds the battlefield has collected, so figures
    // must report theirs before it is built.
    if (m_pField != nullptr)
        m_pField->AddLaunchSpeed(m_nLaunchSpeed);
    m_nDefence = stats.nDefence;
    m_nMaxHitPoints = stats.nMaxHitPoints;
    m_nHitPoints = stats.nMaxHitPoints;
    m_dMass = stats.dMass;
    m_dMaxSpeed = stats.dMaxSpeed;
    m_dMorale = stats.dMorale;
    // A defence of 30 gives a guard maximum of 10, and the figure starts with its guard full.
    m_dGuardMax = m_nDefence / 3.0;
    m_dGuard = m_dGuardMax;
    m_dSpeed = 1.0;
    m_dEffectiveness = 1.0;
    m_nTraining = 50;
    m_nAggression = 50;
    m_nFatigue = 0;
}

void CUnit::SetAnimationRanges()
{
    SAnimRange ranges[ANIM_RANGE_COUNT];
    // Without an army the ranges of civilisation 1 are used, so that a bare figure can still be
    // animated.
    const int nCiv = m_pArmy != nullptr ? m_pArmy->GetCivilization() : 1;
    UNITS_GetAnimationRanges(m_nKind, nCiv, ranges);
    for (int i = 0; i < ANIM_RANGE_COUNT; ++i)
    {
        m_anAnimRanges[i][0] = ranges[i].nFirst;
        m_anAnimRanges[i][1] = ranges[i].nLast;
    }
}

void CUnit::AdjustStamina(int nAmount)
{
    // A negative amount is rest. From 900, a rest of 300 would give 600 and is held at 800; from
    // 700 the same rest gives 400, because 800 had not been reached.
    int nFatigue = std::clamp(m_nFatigue + nAmount, 0, 10000);
    if (m_nFatigue >= 800 && nFatigue < 800)
        nFatigue = 800;
    m_nFatigue = nFatigue;
}

// ---- deciding and acting ---------------------------------------------------------------------------

void CUnit::UpdateBodyRadius()
{
    // An elephant is not mounted in the sense of IsMounted and gets 5. The radius is also the
    // distance at which Move treats the move point as reached.
    m_nBodyRadius = IsMounted() ? 8 : 5;
}

// Works in two phases over many frames. The first call starts the fall; later calls wait while
// Move plays the animation, and the call that finds its last frame takes the figure out of the
// battle.
void CUnit::Die()
{
    // The factor 0 does not give speed 0: SetSpeedTarget has a floor of 1.
    SetSpeedTarget(0.0);
    const int8_t nFirst = m_anAnimRanges[ANIM_DEATH][0];
    const int8_t nLast = m_anAnimRanges[ANIM_DEATH][1];
    // IsAnimFrameIn expects ascending bounds, so a range that plays downwards is swapped for the
    // test.
    const bool bInDeathRange = nFirst <= nLast ? IsAnimFrameIn(nFirst, nLast) : IsAnimFrameIn(nLast, nFirst);
    if (m_bPresent != 0 || !bInDeathRange)
    {
        m_Action.SetAnimRange(nFirst, nLast);
        m_Action.ClearAnimationFlags();
        // The body falls in one of eight directions: a draw of 3 gives 135 degrees.
        const int nDirection = WLIB_RandomInt(0, 7, 0, __FILE__, __LINE__);
        m_Facing.SetDegrees(static_cast<float>(nDirection * 45));
        m_bPresent = 0;
        // The figure heading the division's first battalion is its general: his index in the battalion
        // is never renumbered, so a soldier moved up into slot 0 does not take the general with him.
        if (IsLeader() && m_nBattalionIndex == 0 && m_pDivision != nullptr &&
            m_pDivision->GetGeneral() != nullptr)
        {
            CPerson* pGeneral = m_pDivision->GetGeneral();
            pGeneral->SetAliveFlag(0);
            pGeneral->m_nStatus = -1;
            pGeneral->m_nWorldArmyId = -1;
        }
        ReleaseAttackers();
        return;
    }
    if (m_nAnimFrame != nLast)
        return;
    // Guards the steps below, so the battalion is told of the death and morale is charged a single
    // time.
    if (m_bActive == 0)
        return;
    m_bGone = 1;
    m_bEngaged = 0;
    m_bActive = 0;
    if (m_pBattalion != nullptr)
        m_pBattalion->OnUnitKilled(this);
    m_Action.SetAttackTarget(this, nullptr, false, false, CUnitAction::NO_FRAME);
    // The off-field rectangle is the one an unregistered figure starts with; passing it takes the
    // body out of the cells, so it no longer blocks others.
    if (m_pField != nullptr)
        m_pField->UpdateUnitCells(CRect(-1000, -1000, -1000, -1000), this);
    // The command chain loses heart at a leader's death.
    if (IsArmyGeneral())
    {
        if (m_pBattalion != nullptr)
            m_pBattalion->AdjustMorale(-200);
        if (m_pDivision != nullptr)
            m_pDivision->AdjustMorale(-400);
        if (m_pArmy != nullptr)
            m_pArmy->ChangeMorale(-2000, true);
    }
    else if (IsDivisionLeader())
    {
        if (m_pBattalion != nullptr)
            m_pBattalion->AdjustMorale(-200);
        if (m_pDivision != nullptr)
            m_pDivision->AdjustMorale(-400);
    }
    else if (IsBattalionLeader() && m_pBattalion != nullptr)
        m_pBattalion->AdjustMorale(-200);
}

// ---- movement --------------------------------------------------------------------------------------

void CUnit::StartMove(int8_t nFirst, int8_t nLast, int nFatigueCost, const CPt2i& point, bool bBackwards)
{
    m_Action.SetAnimRange(nFirst, nLast);
    m_Action.SetMoving(true);
    m_Action.SetBackwards(bBackwards);
    m_Action.SetFatigueCost(nFatigueCost);
    m_Action.SetMovePoint(point);
}

// In the range 10 to 13, frame 12 goes to 13 and then back to 10; with the bounds swapped, 11 goes
// to 10 and then to 13. A frame outside the range enters at nFirst. Move swaps the bounds to play
// a walk backwards.
void CUnit::StepAnimFrame(int8_t nFirst, int8_t nLast)
{
    if (nFirst <= nLast)
        m_nAnimFrame = (m_nAnimFrame >= nFirst && m_nAnimFrame < nLast) ? m_nAnimFrame + 1 : nFirst;
    else
        m_nAnimFrame = (m_nAnimFrame > nLast && m_nAnimFrame <= nFirst) ? m_nAnimFrame - 1 : nFirst;
}

// Handles three cases in turn: a figure standing in place, one that has reached its move point and
// is turning to its final facing, and one on its way. On the way, velocity is chosen by Steer and
// kept for several frames.
void CUnit::Move()
{
    CUnitAction& action = m_Action;
    const int8_t nFirst = action.GetAnimFirst();
    const int8_t nLast = action.GetAnimLast();
    if (!action.IsMoving())
    {
        if (m_nHitPoints < 1)
        {
            // The death animation runs to its last frame and stays there.
            if (m_nAnimFrame != nLast)
                StepAnimFrame(nFirst, nLast);
            return;
        }
        if (action.IsAnimateInPlace())
            StepAnimFrame(nFirst, nLast);
        else
        {
            // A standing figure is pinned to a single frame, the first of the walk range near
            // enemies or of the idle range otherwise, by making that frame both ends of its range.
            const int8_t nHold =
                m_bCloseToEnemies != 0 ? m_anAnimRanges[ANIM_WALK][0] : m_anAnimRanges[ANIM_IDLE][0];
            m_nAnimFrame = nHold;
            action.SetAnimRange(nHold, nHold);
        }
        // A figure without an action (type -1, before its first order) has no facing to take and stands
        // as it was placed.
        const int nType = action.GetType();
        if (nType == CAction::TYPE_NONE)
            return;
        // For these types the desired facing set earlier is kept; the others take the facing of
        // the action.
        if (nType == 7 || nType == 8 || nType == 14 || nType == 16)
        {
            if (m_Facing.Differs(m_DesiredFacing))
                Turn(true);
        }
        else if (m_Facing.Differs(action.GetFacing()))
        {
            m_DesiredFacing.SetDegrees(action.GetFacing().GetDegrees());
            Turn(true);
        }
        return;
    }

    const CPt2i& movePoint = action.GetMovePoint();
    if (WLIB_IsInRangeXY(movePoint.x, movePoint.y, m_Position.x, m_Position.y, m_nBodyRadius))
    {
        // Arrived: turn to the action's facing, then the move command ends.
        m_DesiredFacing.SetDegrees(action.GetFacing().GetDegrees());
        Turn(true);
        if (action.IsBackwards())
            StepAnimFrame(nLast, nFirst);
        else
            StepAnimFrame(nFirst, nLast);
        // The move ends on facing, not on arrival alone, so the figure keeps stepping on the spot
        // until it has turned.
        if (m_Facing.IsNear(m_DesiredFacing))
            action.SetMoving(false);
        return;
    }

    // m_anBlockedSteps[0] counts the frames since the last steering. Steer sets it to 0 and the
    // increment below makes it 1, so an unhindered figure steers again on the sixth frame after.
    // TryMoveTo writes 1000 on a refusal, which forces steering on the next frame.
    if (m_anBlockedSteps[0] > 5 && !Steer(movePoint, m_dSpeed))
    {
        // The counter is a single byte, so it stops at 255 instead of wrapping to 0 and hiding a
        // long blockage from the replanning test in Think.
        if (m_nBlockedCounter < 255)
            ++m_nBlockedCounter;
        if (m_Velocity.x == 0.0 && m_Velocity.y == 0.0)
            return;
    }
    COrientation desired = m_Velocity.GetOrientation();
    // A figure walking backwards faces away from its velocity: moving along 90 degrees, it faces
    // 270.
    if (action.IsBackwards())
        desired.SetDegrees(desired.GetDegrees() + 180.0f);
    m_DesiredFacing = desired;
    ++m_anBlockedSteps[0];
    Turn(false);
    // The figure turns before it walks. With one turn of 22.5 degrees per frame, a change of 90
    // degrees takes about four frames before the first step.
    if (m_Facing.IsNear(m_DesiredFacing) && TryMoveTo(m_vPosition + m_Velocity, false))
    {
        if (action.IsBackwards())
            StepAnimFrame(nLast, nFirst);
        else
            StepAnimFrame(nFirst, nLast);
        // Charged for steps really taken; a figure that is turning or refused does not tire here.
        AdjustStamina(action.GetFatigueCost());
    }

    int nNoise = BATTLE_NOISE_FOOTSTEPS;
    if (IsMounted())
        nNoise = action.GetType() == 2 ? BATTLE_NOISE_MOUNTED_CHARGE : BATTLE_NOISE_MOUNTED;
    else if (m_nKind == UNITKIND_HEAVY_INFANTRY)
        nNoise = BATTLE_NOISE_HEAVY_INFANTRY;
    BATTLE_GetServices().CountSoundEvent(nNoise);
}

void CUnit::ProbeStep(const CVector2d& heading, int nAngleDegrees, double dLength, CVector2d* pStep,
                      bool* pbBlocked) const
{
    CVector2d step = heading;
    step.SetLength(dLength);
    step.Rotate(static_cast<double>(nAngleDegrees), false);
    *pStep = step;
    *pbBlocked = m_pField != nullptr && m_pField->IsFootprintBlocked(m_Footprint + CPt2i(m_vPosition + step), this);
}

bool CUnit::Steer(const CPt2i& goal, double dStepLength)
{
    m_anBlockedSteps[0] = 0;
    // PT2I_NONE as goal stands for the target of the current action.
    const CPt2i target = goal == PT2I_NONE ? m_Action.GetTarget() : goal;
    const CVector2d heading(target - m_Position);
    if (heading.x == 0.0 && heading.y == 0.0)
    {
        // Nowhere to go: no probe has a direction.
        m_Velocity = CVector2d();
        return false;
    }

    // A footprint's occupancy is 0 or holds the obstacle bit (its outer and inner rectangle are the
    // same), so a probe is free exactly when it has no obstacle: the first three probes, straight on
    // and +-45, are taken when free, and when none of them is, none is without an obstacle either.
    CVector2d step;
    bool bBlocked = false;
    // The straight probe comes before the random draw, so a figure with a clear way uses up no
    // random number.
    ProbeStep(heading, 0, dStepLength, &step, &bBlocked);
    if (!bBlocked)
    {
        m_Velocity = step;
        return true;
    }
    const int nSide = WLIB_RandomInt(0, 1, 0, __FILE__, __LINE__);
    const int nSign = nSide == 1 ? 1 : -1;
    // The angles widen from the goal's direction and alternate sides, with the drawn side first: a
    // sign of -1 tries -45, 45, -90, 90, -135, 135 and then 180.
    const int anAngles[7] = {45 * nSign, -45 * nSign, 90 * nSign, -90 * nSign, 135 * nSign, -135 * nSign, 180};
    for (int nAngle : anAngles)
    {
        ProbeStep(heading, nAngle, dStepLength, &step, &bBlocked);
        if (!bBlocked)
        {
            m_Velocity = step;
            return true;
        }
    }
    m_Velocity = CVector2d();
    return false;
}

bool CUnit::TryMoveTo(const CVector2d& newPosition, bool bForce)
{
    // Refused when anything else meets the footprint there (the obstacle bit of its occupancy; no
    // occupancy carries the bit 0x80 that would refuse a mounted figure besides).
    if (!bForce && m_pField != nullptr && m_pField->IsFootprintBlocked(m_Footprint + CPt2i(newPosition), this))
    {
        if (m_nBlockedCounter < 255)
            ++m_nBlockedCounter;
        // Counts refusals in a row, since a successful move clears it below; m_nBlockedCounter is
        // not cleared by a successful move here.
        ++m_anBlockedSteps[1];
        m_anBlockedSteps[0] = 1000;
        return false;
    }
    SetPosition(newPosition, true);
    m_anBlockedSteps[1] = 0;
    m_nLastStepFrame = m_pField != nullptr ? m_pField->GetBattleFrame() : 0;
    return true;
}

void CUnit::Turn(bool bJostle)
{
    if (m_Facing.IsNear(m_DesiredFacing))
        return;
    // The shuffle is an ordinary move attempt whose result is ignored: the turn goes on if it is
    // refused, but the refusal still raises the blocked counters and forces a new steering.
    if (bJostle && (IsMounted() || m_nKind == UNITKIND_ELEPHANT))
    {
        const CPt2i shuffle = CRect(-3, -3, 3, 3).GetRandomPoint(0, __FILE__, __LINE__);
        TryMoveTo(m_vPosition + CVector2d(shuffle), false);
    }
    // The turn is counted in sixteenths of a circle, so up to 8 the positive way is no longer: a
    // count of 4 adds 22.5 degrees, a count of 12 subtracts them, and an exact half turn of 8 goes
    // the positive way.
    const int nTurn = m_Facing.GetTurn16(m_DesiredFacing);
    m_PrevFacing = m_Facing;
    m_Facing.SetDegrees(m_Facing.GetDegrees() + (nTurn <= 8 ? 22.5f : -22.5f));
    m_nLastTurnFrame = m_pField != nullptr ? m_pField->GetBattleFrame() : 0;
}

void CUnit::SetSpeedTarget(double dFactor)
{
    double dSpeed = m_dMaxSpeed;
    if (IsLeader() && m_pBattalion != nullptr)
    {
        for (const CUnit* pOther : m_pBattalion->GetUnits())
            if (pOther != this)
            {
                if (pOther->m_dMaxSpeed < dSpeed)
                    dSpeed = pOther->m_dMaxSpeed;
                // Stops after the first other figure, so the leader matches that one and not the
                // slowest of the battalion.
                break;
            }
    }
    dSpeed *= dFactor;
    // Level ground counts with downhill and gains 1. With a maximum of 6 and factor 1, climbing
    // gives 5, slowing ground 3.5, and a fatigue of 5000 then 2.8.
    dSpeed = m_dClimb > 0.0 ? dSpeed - 1.0 : dSpeed + 1.0;
    if (m_bOnSlowingGround != 0)
        dSpeed *= 0.7;
    if (m_nFatigue > 4000)
        dSpeed = dSpeed * 4000.0 / m_nFatigue;
    // The limit applies to speeding up; a lower speed takes effect at once. From speed 1, a
    // climbing figure reaches at most 1.5 in this call.
    if (dSpeed > m_dSpeed)
        dSpeed = std::min(dSpeed, m_dSpeed + (m_dClimb > 0.0 ? 0.5 : 1.5));
    m_dSpeed = std::max(1.0, dSpeed);
}

void CUnit::UpdateAltitude()
{
    if (m_pField == nullptr)
        return;
    const double dAltitude = m_pField->GetAltitude(m_Position, true);
    // An altitude of -5000 marks that no frame has measured the ground yet. The first call copies
    // the new altitude into the previous one, so a figure placed on a hill does not start with a
    // huge climb.
    if (m_dPrevAltitude != -5000.0)
        m_dPrevAltitude = m_dAltitude;
    m_dAltitude = dAltitude;
    if (m_dPrevAltitude == -5000.0)
        m_dPrevAltitude = dAltitude;
    m_bOnSlowingGround = m_pField->IsSlowingGround(m_Position) ? 1 : 0;
    const bool bChanged = m_dAltitude != m_dPrevAltitude;
    // The last climb is held over level updates, so its effect on speed does not end at once.
    // Rising from 10 to 12 sets a climb of 2 and a hold of 24; after 24 unchanged updates the hold
    // is used up and the next one sets the climb to 0.
    if (m_nClimbHold > 0 && !bChanged)
        --m_nClimbHold;
    else
        m_dClimb = m_dAltitude - m_dPrevAltitude;
    if (m_dClimb != 0.0 && bChanged)
        m_nClimbHold = 24;
}

bool CUnit::IsNearOrderTarget() const
{
    return WLIB_IsInRange(m_CurrentOrder.GetTargetPt(), m_Position, 2500);
}

void CUnit::UpdateDisplay(CBattleView& view) const
{
    CDDSprite* pDot = GetMiniMapSprite();
    const bool bShown = IsPresent() && !IsLost() && !IsGone();
    // Called before the early return, so the dot of a figure that has died or fled is switched off
    // instead of staying at its last place.
    view.ShowMarker(pDot, bShown);
    if (!bShown)
        return;
    const CPt2i pt = view.FieldToMiniMap(GetPosition());
    view.PlaceMarker(pDot, pt.x, pt.y, true);
}
