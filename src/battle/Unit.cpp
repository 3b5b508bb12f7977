#include "battle/Unit.h"

#include "army/Army.h"
#include "base/DetMath.h"
#include "base/Hash.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <algorithm>

CUnit::CUnit(int nIndex, CBattlefield* pField, const CPt2i& position, const COrientation& facing, int nKind,
             CBattalion* pBattalion)
{
    Reset();
    m_pBattalion = pBattalion;
    m_pDivision = pBattalion != nullptr ? pBattalion->GetDivision() : nullptr;
    m_pArmy = m_pDivision != nullptr ? m_pDivision->GetArmy() : nullptr;
    m_nSlotIndex = nIndex;
    m_nIndexInBattalion = nIndex;
    m_nBattalionIndex = pBattalion != nullptr ? pBattalion->GetIndex() : -1;
    m_nDivisionNumber = m_pDivision != nullptr ? m_pDivision->GetNumber() : -1;
    m_nArmyId = m_pArmy != nullptr ? m_pArmy->GetArmyId() : -1;
    m_bLeader = nIndex == 0 ? 1 : 0;
    SetPosition(CVector2d(position), false);
    PlaceOnBattlefield(pField, position, facing);
    m_nKind = nKind;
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
    m_vPosition =
        CVector2d(std::clamp(position.x, -10000.0, 10000.0), std::clamp(position.y, -10000.0, 10000.0));
    m_Position = CPt2i(m_vPosition);
    if (bUpdateCells && m_pField != nullptr)
        m_pField->UpdateUnitCells(m_Footprint + m_Position, this);
}

bool CUnit::IsMounted() const
{
    return m_nKind == UNITKIND_ARMY_GENERAL || m_nKind == UNITKIND_DIVISION_GENERAL ||
           m_nKind == UNITKIND_MOUNTED_CAPTAIN || m_nKind == UNITKIND_CAVALRY;
}

int CUnit::GetTargetPriority() const
{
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

void CUnit::UpdateSkill()
{
    const double dLog = detmath::Log((m_nTraining + 1) * 0.1);
    const double dRoot = dLog * 0.55;
    m_dSkill = dRoot * dRoot * 1.2;
}

void CUnit::UpdateEffectiveness()
{
    // The figure's combat rules derive it from fatigue and morale; a figure without them fights at full
    // strength.
    m_dEffectiveness = 1.0;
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
    return CPt2i(m_vPosition + m_Displacement * static_cast<double>(nFrames));
}

bool CUnit::IsWithinReach(const CPt2i& pt, int nRadius, bool bAddBodyRadius) const
{
    return WLIB_IsInRange(pt, m_Position, bAddBodyRadius ? nRadius + m_nBodyRadius : nRadius);
}

int CUnit::GetAttackValue() const
{
    return std::max(14, WLIB_Trunc(m_nAttack * m_dEffectiveness * m_dSkill));
}

int CUnit::GetDefenceValue() const
{
    const double dPosture = 1.0;
    return WLIB_Trunc(std::max(1.0, dPosture * m_nDefence * m_dEffectiveness * m_dSkill));
}

int CUnit::GetRating() const
{
    const double dBase = m_pArmy != nullptr ? m_pArmy->GetMoraleBase() : 0.0;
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
    if (m_nDamageTaken > 0)
        --m_nDamageTaken;
    else if (m_nDamageTaken < 0)
        m_nDamageTaken = 0;
    if (m_dGuard < m_dGuardMax)
        m_dGuard = std::min(m_dGuardMax, m_dGuard + 0.2 * m_dGuardMax);
}

void CUnit::Action()
{
    if (!IsActive())
        return;
    if (m_pDivision != nullptr && !m_pDivision->HasArrived())
        return;
    CountDownTimers();
    // Deciding, acting and moving come with the figure's behaviour; the frame's bookkeeping of the
    // positions stays here so that the displacement is always that of the last frame.
    m_PreviousPosition = m_Position;
    m_vPrevPosition = m_vPosition;
    m_Displacement = m_vPosition - m_vPrevPosition;
}

void CUnit::CopyStateFrom(const CUnit& other)
{
    m_Position = other.m_Position;
    m_PreviousPosition = other.m_PreviousPosition;
    m_dPressure = other.m_dPressure;
    m_nReactionTimer = other.m_nReactionTimer;
    m_bThinkNow = other.m_bThinkNow;
    m_nLastTurnFrame = other.m_nLastTurnFrame;
    m_bReplan = other.m_bReplan;
    m_bCloseToEnemies = other.m_bCloseToEnemies;
    m_nSortValue = other.m_nSortValue;
    m_bEngaged = other.m_bEngaged;
    m_bPresent = other.m_bPresent;
    m_bLost = other.m_bLost;
    m_bDeathCredited = other.m_bDeathCredited;
    m_nCombatLockTimer = other.m_nCombatLockTimer;
    m_bOnSlowingGround = other.m_bOnSlowingGround;
    m_nReleaseCounter = other.m_nReleaseCounter;
    m_nReplanCounter = other.m_nReplanCounter;
    m_nDamageTaken = other.m_nDamageTaken;
    m_nBusyTimer = other.m_nBusyTimer;
    m_Velocity = other.m_Velocity;
    m_vPosition = other.m_vPosition;
    m_vPrevPosition = other.m_vPrevPosition;
    m_Displacement = other.m_Displacement;
    m_nLastStepFrame = other.m_nLastStepFrame;
    m_dGuard = other.m_dGuard;
    m_bGone = other.m_bGone;
    m_anBlockedSteps[0] = other.m_anBlockedSteps[0];
    m_anBlockedSteps[1] = other.m_anBlockedSteps[1];
    m_DesiredFacing = other.m_DesiredFacing;
    m_nAnimFrame = other.m_nAnimFrame;
    m_bRetreating = other.m_bRetreating;
    m_nSearchCounter = other.m_nSearchCounter;
    m_nMark = other.m_nMark;
    m_bArrived = other.m_bArrived;
    m_nBlockedCounter = other.m_nBlockedCounter;
    m_nHitPoints = other.m_nHitPoints;
    m_nFatigue = other.m_nFatigue;
    m_dClimb = other.m_dClimb;
    m_nClimbHold = other.m_nClimbHold;
    m_bActive = other.m_bActive;
    m_dSpeed = other.m_dSpeed;
    m_PrevFacing = other.m_PrevFacing;
    m_Facing = other.m_Facing;
    m_dMorale = other.m_dMorale;
    m_dPrevAltitude = other.m_dPrevAltitude;
    m_dAltitude = other.m_dAltitude;
    m_dEffectiveness = other.m_dEffectiveness;
    if (m_pField == nullptr)
        return;
    if (other.IsInCells())
        m_pField->UpdateUnitCells(other.GetRegisteredRect(), this);
    else if (IsInCells())
        m_pField->UpdateUnitCells(CRect(-1000, -1000, -1000, -1000), this);
}

void CUnit::AddToHash(CFnv1a64& hash) const
{
    hash.Add(m_Position.x).Add(m_Position.y);
    hash.Add(m_vPosition.x).Add(m_vPosition.y);
    hash.Add(m_nHitPoints).Add(m_dMorale).Add(m_nFatigue);
    hash.Add(m_Facing.GetDegrees());
    hash.Add(m_bPresent).Add(m_bActive);
}
