/*
 * Flies projectiles over the battlefield and predicts how far a shot will carry. The constructor
 * turns angle and speed into a fixed horizontal step and a vertical speed; Action then tests the
 * coming step for a hit and makes the move. Landing, a hit or the end of a glide only clears the
 * active flag, and the list frees the object later, once its shooter has let go of it.
 * ComputeRange repeats the same flight steps in single precision without a battlefield.
 */
#include "battle/Projectile.h"

#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"

#include <algorithm>

namespace
{
constexpr double TIME_FACTOR = 0.1;
constexpr double GRAVITY = 5.886;
constexpr int STEP_MULTIPLIER = 5;
// ComputeRange stops here whatever happens (a flight reaches the ground long before).
constexpr int MAX_RANGE_STEPS = 100000;
} // namespace

CProjectile::CProjectile(int nKind, double dHeight, double dSpeed, int nAngle, int nDamage,
                         const CPt2i& direction, const CPt2i& position, CUnit* pShooter)
    : m_pShooter(pShooter), m_nDamage(nDamage), m_dHeight(dHeight), m_nKind(nKind), m_Position(position)
{
    // C++ remainders keep the sign, so the second step brings negative angles into 0..359: -30
    // gives -30, then 330.
    const int a = ((nAngle % 360) + 360) % 360;
    m_dHorizontalSpeed = static_cast<double>(WLIB_Cos(a)) * TIME_FACTOR * dSpeed;
    m_dVerticalSpeed = static_cast<double>(WLIB_Sin(a)) * TIME_FACTOR * dSpeed;
    m_Step = CPt2i(direction, STEP_MULTIPLIER * m_dHorizontalSpeed);
    (void)m_nValueMinus1;
    (void)m_nValue0;
}

bool CProjectile::Action()
{
    // The hit test must come first: it looks along the segment that Step is about to cover, at the
    // height before the move. After a hit the projectile is inactive, so Step returns false
    // without moving it.
    CheckHit(true);
    return Step();
}

bool CProjectile::Step()
{
    if (!m_bActive)
        return false;
    if (m_nDelay == NO_DELAY)
    {
        m_dHeight += STEP_MULTIPLIER * m_dVerticalSpeed;
        m_Position = m_Position + m_Step;
        // With no shooter or no battlefield the ground counts as height 0.
        const CBattlefield* pField = m_pShooter != nullptr ? m_pShooter->GetBattlefield() : nullptr;
        const double dGround = pField != nullptr ? pField->GetAltitude(m_Position, true) : 0.0;
        if (dGround > m_dHeight)
        {
            m_bActive = false;
            return false;
        }
        // Gravity acts after the move, so the first frame climbs at the full launch speed.
        m_dVerticalSpeed -= TIME_FACTOR * GRAVITY;
        return true;
    }
    // A delay of 2 moves on two frames (values 2 and 1) and finishes on the third, when the value
    // before the decrement is 0.
    const int nBefore = m_nDelay--;
    if (nBefore > 0)
    {
        m_dHeight += m_dVerticalSpeed;
        m_Position = m_Position + m_Step;
        return true;
    }
    m_bActive = false;
    return false;
}

bool CProjectile::CheckHit(bool bPassAllies)
{
    if (!m_bActive || m_pShooter == nullptr || m_pShooter->GetBattlefield() == nullptr)
        return false;
    int nPassed = 0;
    const auto hit = m_pShooter->GetBattlefield()->TraceProjectile(m_Position, m_Position + m_Step,
                                                                   m_pShooter, m_dHeight, &nPassed);
    // The terrain object is looked at before the figure, so when the trace reports both, the
    // figure takes no damage.
    if (hit.second != nullptr)
    {
        m_bActive = false;
        return true;
    }
    CUnit* pUnit = hit.first;
    if (pUnit == nullptr)
        return false;
    const CArmy* pArmy = m_pShooter->GetArmy();
    // Without an army for the shooter nobody counts as allied, and the figure is hit.
    if (bPassAllies && pArmy != nullptr && pArmy->GetRelation(pUnit->GetArmyId()) == CArmy::RELATION_ALLIED)
        return false;
    pUnit->OnProjectileHit(m_nDamage, this);
    m_bActive = false;
    return true;
}

int CProjectile::GetPitchClass() const
{
    if (m_dVerticalSpeed >= 0.33 * m_dHorizontalSpeed)
        return 0;
    if (m_dVerticalSpeed >= -0.33 * m_dHorizontalSpeed)
        return 2;
    return 1;
}

CBattalion* CProjectile::GetShooterBattalion() const
{
    return m_pShooter != nullptr ? m_pShooter->GetBattalion() : nullptr;
}

int CProjectile::ComputeRange(int nAngle, int nSpeed, int nSlopeAngle)
{
    const int a = ((nAngle % 360) + 360) % 360;
    const float fSpeed = static_cast<float>(nSpeed);
    const float vx = WLIB_Cos(a) * fSpeed * 0.1f;
    const float vy = WLIB_Sin(a) * fSpeed * 0.1f;
    const int s = ((nSlopeAngle % 360) + 360) % 360;
    // The slope as rise per unit of distance; the loop runs while the arc is on or above that
    // line.
    const float r = WLIB_Sin(s) / WLIB_Cos(s);
    // Starts after the first step, so the result is at least one step long. For a level shot at
    // speed 100 on flat ground, vx is 10 and x starts at 50; y is still 0, one more step takes it
    // below the line, and the range is 100.
    float x = 5.0f * vx;
    float y = 5.0f * vy;
    float u = vy;
    const float fFall = 0.1f * -5.886f;
    for (int i = 0; i < MAX_RANGE_STEPS && y >= r * x; ++i)
    {
        x += 5.0f * vx;
        u += fFall;
        y += 5.0f * u;
    }
    return WLIB_RoundF(x);
}

void CProjectileList::DeleteFinished()
{
    // A finished projectile its shooter still holds as in flight stays until the release clears it.
    auto keep = [](const CProjectile* p) {
        return p->IsActive() || (p->GetShooter() != nullptr && p->GetShooter()->GetProjectileInFlight() == p);
    };
    // A partition keeps the finished pointers intact at the tail, where they can be deleted;
    // std::remove_if would leave unspecified values there. The stable form also keeps the order of
    // launch.
    auto it = std::stable_partition(m_List.begin(), m_List.end(), keep);
    for (auto del = it; del != m_List.end(); ++del)
        delete *del;
    m_List.erase(it, m_List.end());
}

void CProjectileList::DeleteAll()
{
    for (CProjectile* p : m_List)
        delete p;
    m_List.clear();
}

void CProjectileList::SetLengthForCopy(int n)
{
    // The new objects bypass Add, so their serials stay -1 and the next serial number does not
    // advance; the copy has to supply both.
    DeleteAll();
    for (int i = 0; i < n; ++i)
        m_List.push_back(new CProjectile);
}
