// CUnit's missiles: the archer's aim from the battle's ballistic table, its target choice, the shot
// (CProjectile) and a figure's side of being hit by one (penetration, damage, kill credit, and the
// charge at the shooter that a hit may provoke).
//
// Random draws (counted stream 0): Fire draws once (1..2) for the start of a strike range longer than
// two frames; a launch draws twice for the scatter (x, then y); a hit draws once for penetration
// (0..100) unless the figure is already down, once for a leader's escape when the hit brings him down,
// once for the stay chance of the reaction, and then once per comrade examined for the group that
// charges.

#include "army/Army.h"
#include "base/DetMath.h"
#include "base/wlib_math.h"
#include "battle/BallisticTable.h"
#include "battle/Battlefield.h"
#include "battle/Projectile.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "people/Person.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

// The -1 for a missing battalion or commander rules out the escape in OnProjectileHit, whose draw
// of 1..100 must fall below this value.
int CommanderEscape(const CBattalion* pBattalion)
{
    const CPerson* pCommander = pBattalion != nullptr ? pBattalion->GetCommander() : nullptr;
    return pCommander != nullptr ? pCommander->m_nSkill2 : -1;
}

void RaiseAward(CBattalion* pBattalion, int nAward)
{
    if (pBattalion != nullptr)
        pBattalion->GetReward().SetAward(nAward, pBattalion->GetReward().GetAward(nAward) + 1);
}
} // namespace

// ---- the ballistic table and aiming -------------------------------------------------------------------

bool CUnit::BuildBallisticTable(CBattlefield* pField)
{
    return pField != nullptr && pField->BuildBallisticTable();
}

bool CUnit::FreeBallisticTable(CBattlefield* pField)
{
    return pField != nullptr && pField->FreeBallisticTable();
}

// Turns the aim into a table lookup: the slope comes from the altitude difference, in whole
// degrees, and the distance is rounded too. A target 100 away and 10 higher gives atan(0.1) = 5.7,
// so slope 6. The check for a distance below 1 also keeps h / d from dividing by zero.
int CUnit::GetLaunchPitch(const CPt2i& aim) const
{
    const double d = WLIB_Distance(m_Position.x, m_Position.y, aim.x, aim.y);
    if (d < 1.0 || m_pField == nullptr || m_pField->GetBallisticTable() == nullptr)
        return BALLISTIC_NO_SHOT;
    const double h = m_pField->GetAltitude(aim, true) - m_dAltitude;
    const int nSlope = WLIB_Round(detmath::Atan(h / d) * DEGREES_PER_RADIAN);
    // Slopes and distances outside the table have no launch angle.
    return m_pField->GetBallisticTable()->GetAngle(m_nLaunchSpeed, nSlope, WLIB_Round(d));
}

// Estimates the flight from the straight distance and launch speed alone, ignoring pitch. At
// launch speed 75 the rate is about 1, so a distance of 350 takes 7 frames.
int CUnit::GetFlightFrames(const CPt2i& pt) const
{
    const double d = WLIB_Distance(m_Position.x, m_Position.y, pt.x, pt.y);
    const float fRate = static_cast<float>(m_nLaunchSpeed) * 0.013333334f;
    return WLIB_Round(d / 350.0 / fRate * 7.0);
}

bool CUnit::CanShootAt(const CPt2i& pt, int nMaxDistance) const
{
    if (WLIB_Round(WLIB_Distance(m_Position.x, m_Position.y, pt.x, pt.y)) > nMaxDistance)
        return false;
    if (!IsArcher())
        return false;
    return GetLaunchPitch(pt) != BALLISTIC_NO_SHOT;
}

// Keeps one running best: nBest starts as the range limit of 10000 and shrinks to the distance of
// each accepted candidate. The limit is tested against the predicted position but set from the
// current one, so a figure closing in can displace one that now stands nearer, and list order
// matters.
CUnit* CUnit::ChooseTarget(const CUnitList& candidates, const COrientation* pDirection)
{
    if (!IsArcher())
        return nullptr;
    int nBest = 10000;
    CUnit* pResult = nullptr;
    for (CUnit* pUnit : candidates)
    {
        if (pUnit == nullptr || !pUnit->IsPresent() || !pUnit->IsActive())
            continue;
        const CPt2i predicted = pUnit->PredictPosition(GetFlightFrames(pUnit->GetPosition()));
        // A figure that already has 5 melee attackers or 8 others is passed over, which spreads
        // the shooters over several targets.
        if (!CanShootAt(predicted, nBest) || pUnit->GetMeleeAttackers().GetSize() >= 5 ||
            pUnit->GetOtherAttackers().GetSize() >= 8)
            continue;
        // Direction is judged from where the candidate stands now, not from its predicted
        // position.
        if (pDirection != nullptr &&
            WLIB_GetOrientation(m_Position, pUnit->GetPosition()).GetDifference16(*pDirection) > 2)
            continue;
        pResult = pUnit;
        nBest = WLIB_GetDistance(m_Position, pUnit->GetPosition());
    }
    return pResult;
}

CUnit* CUnit::ChooseShootingTarget(const CUnitList& candidates)
{
    return ChooseTarget(candidates, nullptr);
}

CUnit* CUnit::ChooseArcherTarget(const CUnitList& candidates, const COrientation& direction)
{
    return ChooseTarget(candidates, &direction);
}

// ---- shooting ----------------------------------------------------------------------------------------

bool CUnit::Fire(const CPt2i& aim)
{
    // The strike pose and stamina change happen on every call, whether or not a missile leaves,
    // and the result is always true.
    SetDesiredFacing(WLIB_GetOrientation(m_Position, aim));
    AdjustStamina(4);
    const int8_t nFirst = m_anAnimRanges[ANIM_STRIKE1][0];
    const int8_t nLast = m_anAnimRanges[ANIM_STRIKE1][1];
    int8_t nStart = nFirst;
    // The length test comes first, so a short range spends no draw. A range of 10..13 starts at 10
    // or 11; a range of 10..11 always starts at 10.
    if (nFirst + 1 < nLast && WLIB_RandomInt(1, 2, 0, __FILE__, __LINE__) == 2)
        nStart = static_cast<int8_t>(nFirst + 1);
    m_Action.SetAnimRange(nStart, nLast);
    m_Action.SetMoving(false);
    m_Action.SetAnimateInPlace(true);
    m_Action.SetFightingPose(true);
    // One missile per archer at a time: while the pointer is set, the figure only plays the
    // strike.
    if (m_pProjectileInFlight == nullptr)
        LaunchProjectile(aim);
    return true;
}

bool CUnit::LaunchProjectile(const CPt2i& aim)
{
    if (!IsArcher() || m_pField == nullptr)
        return false;
    // All refusals come before the scatter draws, so a failed launch leaves the random stream
    // untouched.
    const int a = GetLaunchPitch(aim);
    if (a == BALLISTIC_NO_SHOT)
        return false;
    CPt2i heading(aim - m_Position, 100.0);
    // Scatter bends only the heading; the pitch was already fixed for the exact aim point.
    heading.x += WLIB_RandomInt(-7, 7, 0, __FILE__, __LINE__);
    heading.y += WLIB_RandomInt(-7, 7, 0, __FILE__, __LINE__);
    auto* pProjectile = new CProjectile(0, m_pField->GetAltitude(m_Position, true) + 1.5, m_nLaunchSpeed, a,
                                        m_nMissileDamage, heading, m_Position, this);
    m_pField->GetProjectiles().Add(pProjectile);
    m_pProjectileInFlight = pProjectile;
    m_pField->GetShootingUnits().Add(this);
    return true;
}

// ---- being hit ---------------------------------------------------------------------------------------

int CUnit::GetMissileArmour() const
{
    int b;
    // Below 80 percent of full guard, the civilisation value and the doubling for battalion type 1
    // are both lost.
    if (m_dGuard < 0.8 * m_dGuardMax)
        b = 5;
    else
    {
        switch (m_pArmy != nullptr ? m_pArmy->GetCivilization() : 0)
        {
        case 1:
            b = 40;
            break;
        case 2:
        case 3:
            b = 30;
            break;
        case 4:
        case 5:
            b = 20;
            break;
        case 6:
            b = 10;
            break;
        case 7:
            b = 5;
            break;
        case 8:
            b = 25;
            break;
        default:
            b = 0;
            break;
        }
        if (m_pBattalion != nullptr && m_pBattalion->GetType() == 1)
            b *= 2;
    }
    // Civilisation 1 in a type 1 battalion has b = 80; at effectiveness 1.0 that gives 16 + 56 +
    // 0.1, cut to 72. With the guard down, b = 5 gives 4.
    return std::min(95, WLIB_Trunc(0.2 * b + 0.7 * b * m_dEffectiveness + 0.1 * m_dEffectiveness));
}

// Skill 0.6 against armour 72 gives 0.8 - 0.72 = 0.08, or 0.072 for a mounted figure.
double CUnit::GetPenetrationChance(const CUnit* pShooter) const
{
    double dChance = (pShooter->GetSkill() + 1.0) * 0.5 - 0.01 * GetMissileArmour();
    if (IsMounted())
        dChance *= 0.9;
    dChance = std::clamp(dChance, 0.05, 0.95);
    // Applied after the clamp, so friendly fire can go below the 0.05 floor.
    if (m_pArmy != nullptr && m_pArmy->GetRelation(pShooter->GetArmyId()) == CArmy::RELATION_ALLIED)
    {
        dChance *= 0.5;
        if (pShooter->GetBattalion() == m_pBattalion || IsLeader() || IsArcher())
            dChance *= 0.0;
        else if (pShooter->GetDivision() == m_pDivision)
            dChance *= 0.01;
    }
    return dChance;
}

void CUnit::OnProjectileHit(int nDamage, CProjectile* pProjectile)
{
    if (m_nHitPoints < 1 || pProjectile == nullptr || pProjectile->GetShooter() == nullptr)
        return;
    CUnit* pShooter = pProjectile->GetShooter();
    const double dChance = GetPenetrationChance(pShooter);
    const int r = WLIB_RandomInt(0, 100, 0, __FILE__, __LINE__);
    // The draw has 101 values and passes up to and including the rounded chance: 0.40 lets 0..40
    // through. A stopped missile only loses its damage; the reaction below still runs.
    if (r > WLIB_Round(dChance * 100.0))
        nDamage = 0;
    const int nBefore = m_nHitPoints;
    if (m_nHitPoints >= 0)
        m_nHitPoints -= nDamage;
    if (nBefore > 0 && m_nHitPoints <= 0 && IsLeader())
    {
        // Drawn before the other conditions are looked at, so each leader brought down costs
        // exactly one draw here.
        const int x = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
        const bool bNoDeserter = m_pArmy == nullptr || !m_pArmy->HasFirstDeserter();
        // The comparison is strict: a skill of 40 succeeds on 1..39. Once the army has its first
        // deserter, only the army general can still escape. Being left at 1 hit point skips the
        // kill credit, but CheckRout then tests the figure for rout.
        if (x < CommanderEscape(m_pBattalion) && FindNearbyKind2Terrain(120) == nullptr &&
            m_nDamageTaken < 150 && (bNoDeserter || IsArmyGeneral()))
            m_nHitPoints = 1;
    }
    // The flag lets a death be credited only once.
    if (m_nHitPoints <= 0 && m_bDeathCredited == 0)
    {
        pShooter->AdjustMorale(20.0);
        CBattalion* pBattalion = pShooter->GetBattalion();
        CArmy* pArmy = pShooter->GetArmy();
        RaiseAward(pBattalion, 6);
        // Award 1 goes to an army once, for its first kill of a general or division leader.
        if ((IsArmyGeneral() || IsDivisionLeader()) && pArmy != nullptr &&
            pArmy->GetReward().GetAward(1) == 0)
        {
            if (pBattalion != nullptr)
                pBattalion->GetReward().SetAward(1, 1);
            pArmy->GetReward().SetAward(1, 1);
        }
        // Ranks are tested from the top and only the first match counts. Note the two battalions:
        // pBattalion is the shooter's, m_pBattalion the victim's, which receives award 14.
        if (IsArmyGeneral())
        {
            RaiseAward(pBattalion, 13);
            RaiseAward(m_pBattalion, 14);
        }
        else if (IsDivisionLeader())
        {
            RaiseAward(pBattalion, 12);
            RaiseAward(m_pBattalion, 14);
        }
        else if (IsBattalionLeader())
            RaiseAward(pBattalion, 10);
        m_bDeathCredited = 1;
    }
    // Fires only on crossing the mark: 40 to 20 costs morale, 20 to 10 does not.
    if (nBefore > 25 && m_nHitPoints <= 25)
        AdjustMorale(-30.0);
    ReactToMissile(pShooter);
}

// Percent chance of holding position under fire; the first matching rule decides, so the order of
// the tests matters. 100 means the figure cannot be provoked, as when it is routing (type 5) or
// the shooter belongs to its own army.
int CUnit::GetMissileStayChance(const CUnit* pShooter) const
{
    const int T = m_Action.GetType();
    if ((m_pBattalion != nullptr && m_pBattalion->GetType() == 3) || T == 5 || T == 15 ||
        m_CurrentOrder.GetType() == 5 || pShooter->GetArmy() == m_pArmy)
        return 100;
    // Type 2 is what ReactToMissile sets for a charge, so a figure already charging is not
    // redirected.
    if (T == 0 || T == 2 || T == 4 || T == 6 || T == 17)
        return 100;
    if (m_pField != nullptr && m_pField->IsLineBlockedByTerrain(m_Position, pShooter->GetPosition()))
        return 100;
    if (!WLIB_IsInRange(pShooter->GetPosition(), m_CurrentOrder.GetTargetPt(), 300))
        return 95;
    if (T == 7 || T == 14 || T == 16)
        return 95;
    if (m_bArrived != 0 && m_pBattalion != nullptr && m_pBattalion->IsOrderDone())
        return IsBattalionLeader() ? 75 : 20;
    return IsBattalionLeader() ? 95 : 50;
}

// The figure stays when the draw is at most its chance: 20 means it reacts 80 times in 100. A
// reacting leader sends up to three comrades; any other figure takes at most one and goes along.
bool CUnit::ReactToMissile(CUnit* pShooter)
{
    const int s = GetMissileStayChance(pShooter);
    const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    if (r <= s || m_pBattalion == nullptr)
        return true;
    std::vector<CUnit*> group;
    for (CUnit* pComrade : m_pBattalion->GetUnits())
    {
        // Tested before the draw, so a full group stops spending random numbers.
        if (IsLeader() ? group.size() >= 3 : !group.empty())
            break;
        if (pComrade == this || !pComrade->IsActive() || !pComrade->IsPresent() ||
            WLIB_GetDistance(pComrade->GetPosition(), m_Position) >= 100)
            continue;
        if (!IsLeader() && pComrade->IsLeader())
            continue;
        const int nStay = pComrade->GetMissileStayChance(pShooter);
        if (nStay < WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__))
            group.push_back(pComrade);
    }
    // A leader who found three comrades stays behind; with fewer he joins them.
    if (!IsLeader() || group.size() < 3)
        group.push_back(this);
    for (CUnit* pMember : group)
    {
        pMember->m_Action.SetTarget(pShooter->GetPosition(), __FILE__, __LINE__);
        // The group may contain this figure just after the hit killed it, so only present members
        // with hit points left are set charging.
        if (pMember->IsPresent() && pMember->GetHitPoints() > 0)
        {
            pMember->m_bEngaged = 0;
            pMember->m_bRetreating = 0;
            pMember->m_Action.SetType(2);
        }
    }
    return true;
}
