// CUnit's combat: effectiveness and skill, the posture factor, the guard, the block and hit chances,
// the blow and how a figure takes one, its reaction (stay, back off, turn on the attacker), the
// recoil, a melee round, the disengage chance, the charge impact, the credit for kills and the enemy
// searches of the action handlers and the battalions.
//
// Every chance is a whole percentage compared with a counted draw of stream 0. A blow (Strike) draws
// once for the hit, once more when it hits a lost leader whose battalion has a commander; taking it
// (TakeHit) draws once for the block when the damage is above 0 and once for a leader's escape when he
// falls; the reaction draws once. FindNearestTargetInRect draws once per leader that passes the
// attacker test, and a foot figure picking its strike range once.
//
// The division order type D is the type of the figure's division's current order (single bits); a
// figure without a division reads 0, which every table treats as "any other value".

#include "army/Army.h"
#include "base/DetMath.h"
#include "base/Vector2d.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "battle/Terrain.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "people/Person.h"
#include "people/Table.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Strike gives this lock to both figures whenever the target is a unit, before the hit draw, so a
// miss locks them as well.
constexpr int COMBAT_LOCK_FRAMES = 16;
// Strike starts this timer on its target after a recoil and asks for no further recoil while it
// runs.
constexpr int REACTION_FRAMES = 10;
// A figure blocked this many times counts as blocked for the stay chance.
constexpr int STAY_BLOCKED = 7;

// The escape rating of the commanding person of the figure's battalion; -1 without one.
int CommanderEscapeRating(const CBattalion* pBattalion)
{
    // The -1 lets Strike tell a missing commander from a rating of 0. In TakeHit it means no
    // escape, as no draw from 1 to 100 lies below it.
    const CPerson* pCommander = pBattalion != nullptr ? pBattalion->GetCommander() : nullptr;
    return pCommander != nullptr ? pCommander->m_nSkill2 : -1;
}

// Accepts the two ends in either order, because an animation range may run backwards: frame 10
// lies in 8 to 12 and also in 12 to 8.
bool FrameInRange(int nFrame, int nFirst, int nLast)
{
    return nFirst <= nLast ? nFirst <= nFrame && nFrame <= nLast : nLast <= nFrame && nFrame <= nFirst;
}

// A signed octant index of (a - b) / 45, rounded, keeping the sign of the dividend.
int OctantOfDifference(float fA, float fB)
{
    // C++ takes the sign of % from the dividend, so the result runs from -7 to 7 and callers have
    // to expect negative values.
    return WLIB_RoundF((fA - fB) / 45.0f) % 8;
}
} // namespace

// ---- effectiveness, skill, posture, guard ----------------------------------------------------------

void CUnit::UpdateEffectiveness()
{
    // Integer division turns fatigue into whole percent of freshness: fatigue 0 gives 100, 2550
    // gives 74. The logarithm below needs f + 1 above 0, so fatigue must stay under 10100.
    const int f = (10000 - m_nFatigue) / 100;
    // The floor carries tired figures: at f = 0 the logarithm of 0.21 is negative, and A becomes
    // 0.28 instead.
    const double A = std::max(0.28, detmath::Log((f + 1) * 0.21) / 3.0);
    // B has no floor. It is 0 at morale 170, where (170 / 30 + 1) * 0.15 = 1, and negative below
    // that, which pulls the result down.
    const double B = detmath::Log((m_dMorale / 30.0 + 1.0) * 0.15) * 0.55;
    // With A = 1 and B = 0 this gives 0.45, with both at 1 it gives 1.1.
    m_dEffectiveness = (A * B + 0.7 * A + 0.3 * B) * 0.5 + 0.1;
}

// The result feeds the posture factor, the guard maximum and the hit chance, so it has to be
// current before those are worked out.
void CUnit::UpdateSkill()
{
    // With a natural logarithm, training 99 gives log 10 = 2.303, times 0.55 = 1.266, and squared
    // times 1.2 about 1.92.
    const double dLog = detmath::Log((m_nTraining + 1) * 0.1);
    const double dRoot = dLog * 0.55;
    m_dSkill = dRoot * dRoot * 1.2;
}

// Averages a factor for the current action with one for the division's order. Action 3 under order
// 128 gives (1.25 + 1.5) / 2 = 1.375.
double CUnit::GetPostureFactor() const
{
    double b = 1.0;
    switch (m_Action.GetType())
    {
    case CAction::TYPE_NONE:
        b = 1.0;
        break;
    case 0:
    case 15:
        b = 0.2;
        break;
    case 1:
    case 3:
    case 7:
    case 11:
        b = 1.25;
        break;
    case 2:
    case 8:
    case 13:
        b = 1.0;
        break;
    case 4:
    case 5:
    case 17:
        // These actions take their factor from skill instead of a fixed value, so it changes
        // whenever UpdateSkill runs.
        b = m_dSkill * 0.1;
        break;
    case 6:
    case 10:
    case 12:
    case 14:
    case 16:
        b = 0.75;
        break;
    default:
        b = 1.0;
        break;
    }
    switch (GetDivisionOrderType())
    {
    case 1:
        return (b + 0.7) / 2.0;
    case 2:
        return (b + 0.9) / 2.0;
    case 16:
        return (b + 0.2) / 2.0;
    case 128:
        return (b + 1.5) / 2.0;
    case 512:
        return (b + 1.25) / 2.0;
    case 4:
    case 8:
    case 32:
    case 64:
    case 256:
    case 1024:
    case 2048:
    case 4096:
        return (b + 0.3) / 2.0;
    default:
        // Any other order value, including the 0 of a figure without a division, adds nothing to
        // the average: a b of 1.0 yields 0.5.
        return b / 2.0;
    }
}

// Reads m_dEffectiveness and m_dSkill as stored, so UpdateEffectiveness and UpdateSkill must run
// first for the maximum to reflect current fatigue, morale and training.
void CUnit::UpdateGuardMaximum()
{
    // The product is truncated first and then divided as an integer: 50.7 becomes 50, then 16. The
    // lower bound of 1.0 still ends as 0 after the division, so a weak figure can have no guard at
    // all.
    const int a =
        WLIB_Trunc(std::max(1.0, GetPostureFactor() * m_nDefence * m_dEffectiveness * m_dSkill)) / 3;
    double dMax = a;
    switch (GetDivisionOrderType())
    {
    case 1:
        dMax = a * 0.6;
        break;
    case 2:
    case 4096:
        dMax = a * 0.8;
        break;
    case 16:
        dMax = a * 0.3;
        break;
    case 128:
        // The bonus shrinks as the guard grows and ends at 40: a = 16 falls in the third step and
        // gives 25.6, while a = 40 stays 40.
        if (a < 8)
            dMax = a * 2.0;
        else if (a < 16)
            dMax = a * 1.8;
        else if (a < 24)
            dMax = a * 1.6;
        else if (a < 32)
            dMax = a * 1.4;
        else if (a < 40)
            dMax = a * 1.2;
        break;
    case 512:
        break;
    default:
        dMax = a * 0.3;
        break;
    }
    m_dGuardMax = dMax;
    // A lower maximum cuts the current guard at once, but a higher one does not refill it.
    if (m_dGuard > m_dGuardMax)
        m_dGuard = m_dGuardMax;
}

// ---- chances ---------------------------------------------------------------------------------------

int CUnit::GetBlockChance() const
{
    // The action sets the base and the division's order adds to it, so the sum may pass 100 before
    // it is halved and capped below.
    int nBase = 50;
    switch (m_Action.GetType())
    {
    case CAction::TYPE_NONE:
        nBase = 50;
        break;
    case 0:
    case 4:
    case 5:
    case 15:
    case 17:
        nBase = 5;
        break;
    case 1:
    case 7:
        nBase = 40;
        break;
    case 2:
    case 8:
    case 13:
        nBase = 15;
        break;
    case 3:
        nBase = 90;
        break;
    case 6:
    case 10:
    case 12:
    case 14:
    case 16:
        nBase = 30;
        break;
    case 11:
        nBase = 77;
        break;
    default:
        nBase = 50;
        break;
    }
    switch (GetDivisionOrderType())
    {
    case 1:
        nBase += 15;
        break;
    case 2:
    case 4:
    case 8:
    case 32:
    case 64:
    case 256:
    case 1024:
    case 2048:
    case 4096:
        nBase += 30;
        break;
    case 16:
        nBase += 5;
        break;
    case 128:
        nBase += 90;
        break;
    case 512:
        nBase += 70;
        break;
    default:
        break;
    }
    const double a = nBase * 0.5;
    // Only the 0.2 share is independent of effectiveness. Action 3 under order 128 has base 180,
    // so a = 90, and at effectiveness 1.0 the chance is 18 + 63 + 0.1, truncated to 81.
    return std::min(95, WLIB_Trunc(0.2 * a + 0.7 * a * m_dEffectiveness + 0.1 * m_dEffectiveness));
}

int CUnit::GetHitChance(const CUnit* pTarget) const
{
    // Skill sets the scale, then the figure's kind, its order and the target each multiply it.
    // Nothing is limited until the final clamp.
    double a = m_dSkill * 40.0;
    switch (m_nKind)
    {
    case UNITKIND_ARMY_GENERAL:
    case UNITKIND_DIVISION_GENERAL:
    case UNITKIND_MOUNTED_CAPTAIN:
    case UNITKIND_FOOT_CAPTAIN:
    {
        double c = 0.0;
        // The commander's table as the battle sees it (its battle-local copy once the set-up reset it).
        const CTable* pTable = m_pBattalion != nullptr ? m_pBattalion->GetCommanderTableA() : nullptr;
        // Without a battalion or a table c stays 0 and the leader fights at half strength.
        if (pTable != nullptr)
            c = pTable->GetTroopSkillFactor(m_pBattalion->GetType());
        a *= c + 0.5;
        break;
    }
    case UNITKIND_LIGHT_INFANTRY:
        a *= 0.9;
        break;
    case UNITKIND_HEAVY_INFANTRY:
        break;
    case UNITKIND_ARCHER:
        a *= 0.7;
        break;
    case UNITKIND_CAVALRY:
        a *= 1.2;
        break;
    case UNITKIND_ELEPHANT:
        a *= 1.5;
        break;
    default:
        a *= 0.7;
        break;
    }
    switch (GetDivisionOrderType())
    {
    case 1:
        break;
    case 2:
        a *= 1.2;
        break;
    case 16:
        a *= 0.4;
        break;
    case 128:
        a *= 0.85;
        break;
    case 512:
        a *= 0.95;
        break;
    default:
        a *= 0.5;
        break;
    }
    // The target factors stack: an archer under order 16 multiplies the value by 128, or by 32
    // while in action 7. A null target simply skips them.
    if (pTarget != nullptr)
    {
        if (pTarget->GetKind() == UNITKIND_ARCHER)
            a *= 16.0;
        if (pTarget->GetDivisionOrderType() == 16)
            a *= pTarget->GetAction().GetType() == 7 ? 2.0 : 8.0;
    }
    const double e = m_dEffectiveness;
    // Pressure scales the whole chance down, and at 1.0 only the minimum of 1 is left. A heavy
    // infantryman of skill 1 under order 1, with effectiveness 1 and no pressure, has a = 40 and
    // (28 + 0.1 + 8) * 0.5, truncated to 18; against an archer a = 640 and the cap of 95 applies.
    const int n = WLIB_Trunc((a * e * 0.7 + e * 0.1 + a * 0.2) * (1.0 - m_dPressure) * 0.5);
    return std::clamp(n, 1, 95);
}

int CUnit::GetDisengageChance() const
{
    // A figure without a target object, or with one beyond its melee reach, has nothing to break
    // away from, so it is free to go.
    const CAttackableObj* pTarget = m_Action.GetTargetObject();
    if (pTarget == nullptr ||
        !WLIB_IsInRange(pTarget->GetCurrentPosition(m_Position), m_Position, m_nMeleeReach))
        return 100;
    const int nSet = m_Action.GetTargetSetFrame();
    const int nFrame = m_pField != nullptr ? m_pField->GetBattleFrame() : 0;
    // A freshly set target binds the figure for 60 frames: set at frame 100, it holds through
    // frame 159. NO_FRAME skips this lock.
    if (nSet != CUnitAction::NO_FRAME && nFrame - nSet <= 59)
        return 0;
    if (m_bArrived != 0)
        return 1;
    return IsDivisionHolding() ? 25 : 10;
}

int CUnit::GetChargeImpact(const CUnit* pTarget, int* pnDamage) const
{
    // The target must not be null here, unlike in GetHitChance.
    const double M = GetMomentum();
    const double P = pTarget->GetMomentum();
    const int c = m_Facing.GetDifference16(pTarget->GetFacing());
    double v = 0.0;
    // The more the facings oppose, the more of the target's momentum counts for the blow instead
    // of against it. With M = 1000 and P = 400, a difference of 8 gives 24, 6 gives 20, 2 gives 15
    // and 0 gives 12.
    if (c >= 8)
        v = (M + P) * 0.0175;
    else if (c >= 6)
        v = (M + 0.4 * P) * 0.0175;
    else if (c >= 4)
        v = M * 0.0175;
    else if (c >= 2)
        v = (M - 0.3 * P) * 0.0175;
    else
        v = pTarget->IsSpearman() && P <= 0.0 ? 5.0 : (M - P) * 0.02;
    // Truncation comes before the kind factor, so 24.5 counts as 24 and becomes 29 against heavy
    // infantry or 72 against an archer.
    int n = WLIB_Trunc(v);
    if (pTarget->GetKind() == UNITKIND_HEAVY_INFANTRY)
        n = WLIB_Round(n * 1.2);
    else if (pTarget->GetKind() == UNITKIND_ARCHER)
        n *= 3;
    // The damage is handed out before the clamp, so it can pass 90, or be negative when the target
    // outpaces the charger in the same direction. Only the returned chance is kept within 0 to 90.
    if (pnDamage != nullptr)
        *pnDamage = n;
    return std::clamp(n, 0, 90);
}

// ---- blows -----------------------------------------------------------------------------------------

bool CUnit::Strike(CAttackableObj* pTarget)
{
    if (pTarget == nullptr)
        return false;
    if (!pTarget->IsUnit())
    {
        // Terrain takes at least 2 points and no hit draw is made. The call reports true for every
        // target that is not a unit.
        if (auto* pTerrain = dynamic_cast<CTerrain*>(pTarget))
            pTerrain->TakeDamage(std::max(2, GetAttackValue() / 20), this);
        return true;
    }
    auto* pUnit = static_cast<CUnit*>(pTarget);
    m_nCombatLockTimer = COMBAT_LOCK_FRAMES;
    pUnit->m_nCombatLockTimer = COMBAT_LOCK_FRAMES;
    // The draw is made before the chance is computed, and a roll equal to the chance still hits.
    const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    double dDamage = 0.0;
    if (r <= GetHitChance(pUnit))
    {
        // The clamp precedes the multipliers for lost figures, so the final damage can exceed 127.
        // Attack value 100 gives 20, which becomes 100 against a lost figure of the ranks, and 40
        // or 10 against a lost leader.
        dDamage = std::clamp(0.2 * GetAttackValue(), 2.0, 127.0);
        if (pUnit->IsLost())
        {
            if (pUnit->IsLeader())
            {
                const int nEscape = CommanderEscapeRating(pUnit->GetBattalion());
                // A leader without a commander to rate him takes plain damage, and no second draw
                // is made.
                if (nEscape >= 0)
                {
                    const int d = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
                    if (d > nEscape)
                        dDamage *= 2.0;
                    else
                        dDamage /= 2.0;
                }
            }
            else
                dDamage *= 5.0;
        }
        AdjustMorale(3.0);
    }
    // A miss also goes through TakeHit, with damage 0, so that the target still gets its reaction.
    pUnit->TakeHit(dDamage, this);
    m_bThinkNow = 1;
    // Action, hit points and timer are read only now, because TakeHit may have killed the target
    // or changed its action.
    const int nTargetType = pUnit->GetAction().GetType();
    if (nTargetType != 2 && nTargetType != 14 && !pUnit->IsLost() && pUnit->GetHitPoints() > 0 &&
        pUnit->m_nReactionTimer <= 0)
    {
        pUnit->RecoilFrom(this);
        pUnit->m_nReactionTimer = REACTION_FRAMES;
    }
    // True means that the blow landed; the target's guard and armour may still have left its hit
    // points untouched.
    return dDamage != 0.0;
}

void CUnit::TakeHit(double dDamage, CUnit* pAttacker)
{
    // A figure already down takes no further damage and makes no draws.
    if (m_nHitPoints <= 0)
        return;
    if (dDamage > 0.0 && pAttacker != nullptr)
    {
        // Compares where the two face: the same direction puts the attacker at this figure's back,
        // opposite directions put him in front. Turns 3 to 6 and 11 to 13 are the flanks.
        const int t = pAttacker->GetFacing().GetTurn16(m_Facing);
        double dFactor = m_dFlankArmour;
        int nBlock = 0;
        if (t >= 14 || t <= 2)
        {
            // From behind: no block.
            dFactor = m_dRearArmour;
            AdjustMorale(-10.0);
        }
        else if (t >= 7 && t <= 10)
        {
            dFactor = m_dFrontArmour;
            nBlock = GetBlockChance();
        }
        else
        {
            AdjustMorale(-5.0);
            // On the flank only mounted figures and heavy infantry may block, at half their
            // chance; for the others nBlock stays 0.
            if (IsMounted() || m_nKind == UNITKIND_HEAVY_INFANTRY)
                nBlock = GetBlockChance() / 2;
        }
        if (m_nKind == UNITKIND_ARCHER)
            AdjustMorale(-30.0);

        const double d = dDamage / dFactor;
        // The guard is worn down before the block uses it, so only what remains helps. With damage
        // 20, factor 2 and guard 13, d is 10 and the guard drops to 3; a block then lets 10 - 2 *
        // 3 = 4 through, no block the full 10.
        m_dGuard = std::max(0.0, m_dGuard - d);
        // Drawn even when nBlock is 0, so the count of draws does not depend on the side the blow
        // came from. The test is strict: a chance of 81 blocks on rolls 1 to 80.
        const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
        const double e = r < nBlock ? d - dFactor * m_dGuard : d;
        const int nBefore = m_nHitPoints;
        if (e > 0.0)
        {
            // An e below 1 truncates to no lost hit points but still costs the morale.
            const int n = WLIB_Trunc(e);
            m_nDamageTaken += n;
            AdjustMorale(-10.0);
            // Hit points are not held at 0; a heavy blow leaves them negative.
            if (m_nHitPoints >= 0)
                m_nHitPoints -= n;
        }

        // A falling leader may survive with 1 hit point. The draw comes before the other
        // conditions, so it is counted however they turn out. The damage limit looks at the
        // running total, which already includes this blow.
        if (nBefore > 0 && m_nHitPoints <= 0 && IsLeader())
        {
            const int x = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
            const bool bNoDeserter = m_pArmy == nullptr || !m_pArmy->HasFirstDeserter();
            if (x < CommanderEscapeRating(m_pBattalion) && FindNearbyKind2Terrain(120) == nullptr &&
                m_nDamageTaken < 150 && (bNoDeserter || IsArmyGeneral()))
                m_nHitPoints = 1;
        }
        // The flag set by CreditDeathTo keeps one death from being credited twice.
        if (m_nHitPoints <= 0 && m_bDeathCredited == 0)
            CreditDeathTo(pAttacker);
        else if (nBefore > 25 && m_nHitPoints <= 25)
            AdjustMorale(-30.0);
    }
    // Runs whether the blow hit, missed or was blocked, so each call that gets this far with an
    // attacker makes one reaction draw.
    if (pAttacker != nullptr)
        ReactToAttack(pAttacker);
}

void CUnit::CreditDeathTo(CUnit* pAttacker)
{
    // The attacker must not be null; his battalion and army may be.
    m_bDeathCredited = 1;
    CBattalion* pBattalion = pAttacker->GetBattalion();
    CArmy* pArmy = pAttacker->GetArmy();
    if (pBattalion != nullptr)
        pBattalion->GetReward().SetAward(6, pBattalion->GetReward().GetAward(6) + 1);
    // The army's own award 1 works as a latch: only the first army general or division leader
    // felled by this army earns it, for the army and for the killer's battalion.
    if ((IsArmyGeneral() || IsDivisionLeader()) && pArmy != nullptr && pArmy->GetReward().GetAward(1) == 0)
    {
        if (pBattalion != nullptr)
            pBattalion->GetReward().SetAward(1, 1);
        pArmy->GetReward().SetAward(1, 1);
    }
    auto raise = [](CBattalion* p, int nAward)
    {
        if (p != nullptr)
            p->GetReward().SetAward(nAward, p->GetReward().GetAward(nAward) + 1);
    };
    // Ranks are tested from the top down, so a figure that fits several counts only as the
    // highest. Award 14 goes to the battalion of the fallen, the others to the killer's.
    if (IsArmyGeneral())
    {
        raise(pBattalion, 13);
        raise(m_pBattalion, 14);
        pAttacker->AdjustMorale(500.0);
    }
    else if (IsDivisionLeader())
    {
        raise(pBattalion, 12);
        raise(m_pBattalion, 14);
        pAttacker->AdjustMorale(300.0);
    }
    else if (IsBattalionLeader())
    {
        raise(pBattalion, 10);
        pAttacker->AdjustMorale(100.0);
    }
    else
        pAttacker->AdjustMorale(15.0);
}

bool CUnit::ReactToAttack(CUnit* pAttacker)
{
    // The draw comes before the chance is known, so it is spent even when the chance is 0 or 100.
    // A roll up to the chance leaves the figure as it was.
    const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    const int s = GetStayChance(pAttacker);
    if (r <= s)
        return false;
    // The distance picks one of three answers. With a reach of 20, a distance of 25 heads for the
    // attacker's position, 10 or less backs off and 15 turns to fight him.
    const int d = WLIB_GetDistance(m_Position, pAttacker->GetPosition());
    if (d > m_nMeleeReach)
    {
        m_Action.SetTarget(pAttacker->GetPosition(), __FILE__, __LINE__);
        BecomeFree();
    }
    else if (d <= m_nMeleeReach / 2)
    {
        CPt2i back;
        // Two quarters added to the facing make a half turn, so the 5-long step leads straight
        // back.
        back.SetFromOrientation(m_Facing + COrientation(4, 2), 5.0, true);
        StartMove(m_anAnimRanges[ANIM_READY][0], m_anAnimRanges[ANIM_READY][1], 1, m_Position + back, true);
    }
    else if (SetTarget(pAttacker, true, true))
        Engage();
    else
    {
        // The attacker already has as many figures at him as may fight him: rather than crowd in as
        // one more, the figure is free to attack whom it can.
        BecomeFree();
    }
    m_bThinkNow = 1;
    return true;
}

int CUnit::GetStayChance(const CUnit* pAttacker) const
{
    const int T = m_Action.GetType();
    const int O = m_CurrentOrder.GetType();
    const int D = GetDivisionOrderType();
    const int A = pAttacker != nullptr ? pAttacker->GetDivisionOrderType() : 0;
    // These early returns are final: they skip the attacker's modifiers and the halving at the
    // end, and their order decides when several apply.
    if (T == 17 || T == 5 || T == 15 || m_bLost != 0 || O == 5)
        return 100;
    if (m_bArrived != 0)
        return 0;
    // Hit points 150 and aggression 50 give 10 + 5 + 5 = 20.
    if (T == 14)
        return std::min(95, m_nHitPoints / 15 + m_nAggression / 10 + 5);
    if (T == 16)
        return std::min(95, m_nAggression / 10 + m_nHitPoints / 10 + 15);
    if (T == 0 && IsLeader() && IsWithinReach(m_Action.GetTarget(), WLIB_Trunc(m_dSpeed), true))
        return 0;
    if (pAttacker != nullptr && pAttacker->IsMounted() && pAttacker->GetAction().GetType() == 2 &&
        pAttacker->GetMomentum() > GetMomentum())
        return 5;

    const bool bBlocked = m_nBlockedCounter >= STAY_BLOCKED;
    const bool bGivingWay = T == 4 || T == 2 || T == 6 || T == 13 || T == 12 || O == 4;
    const bool bHurt = m_nDamageTaken > 0;
    int v = 0;
    // From here v is built up from order, action and wounds, and converted to the returned chance
    // only at the end.
    if ((D & 16) != 0)
    {
        if (bGivingWay)
            v = bBlocked ? 65 : 90;
        else if (!bBlocked)
        {
            // Leaders stay more readily than the ranks, except in a battalion of type 3, where
            // they count as plain.
            const bool bPlain = !IsLeader() || (m_pBattalion != nullptr && m_pBattalion->GetType() == 3);
            v = bPlain ? 60 : m_nHitPoints > 119 ? 80 : 90;
        }
        else
            v = bHurt ? 10 : 60;
    }
    else if ((D & 64) != 0)
    {
        if (!IsLeader())
            v = !bBlocked ? 90 : bHurt ? 10 : 60;
        else
            v = !bBlocked ? 100 : bHurt ? 30 : 85;
    }
    else
    {
        if (bGivingWay)
            v = bBlocked ? 65 : 90;
        else if (T == 7)
            v = IsMounted() && IsLeader() ? 85 : 70;
        else
        {
            switch (O)
            {
            case 0:
            case 2:
            case 3:
            case 8:
            case 10:
            case 11:
            case 13:
                v = 30;
                break;
            case 1:
            case 7:
                v = 5;
                break;
            case 6:
            case 12:
            case 14:
            case 15:
                v = 40;
                break;
            default:
                v = 0;
                break;
            }
        }
        // Only the first matching case applies, so their order matters. A v of 30 becomes 33, 10,
        // 7 or 25 from top to bottom.
        if (pAttacker != nullptr)
        {
            if (!IsWithinOrderReach(pAttacker->GetPosition(), 0) || A == 1)
                v = WLIB_Trunc(v * 1.1);
            else if (pAttacker->IsSpearman() && !IsBehind(pAttacker))
                v = v / 3;
            else if (pAttacker->IsLeader() && IsFacingOpposite(pAttacker))
                v = v / 4;
            else if (m_pBattalion != nullptr && m_pBattalion->GetType() != 0)
                v = WLIB_Trunc(v * 0.85);
        }
        // Uses all damage taken so far, not just the last blow: 50 points cost 10. This may push v
        // below 0, which the conversion at the end accepts.
        v -= m_nDamageTaken / 5;
        if ((D & 1) != 0)
            v = WLIB_Trunc(v * 1.3);
    }
    // The attacker's order counts in all three branches above.
    if (A == 128)
        v -= 40;
    else if (A == 512)
        v -= 30;
    else if (A == 2)
        v -= 20;
    // Halves the chance to give way: v = 60 leaves w = 40, h = 20 and a result of 80, and even v =
    // 0 still stays half the time. At v = -100 or less h reaches 100 and the result is 0.
    const int w = 100 - v;
    if (w < 1)
        return 100;
    const int h = w / 2;
    if (h == 0)
        return 99;
    if (h > 99)
        return 0;
    return 100 - h;
}

bool CUnit::RecoilFrom(const CUnit* pAttacker)
{
    // An attacker in action 2 causes no recoil, and the figure's state stays untouched.
    if (pAttacker->GetAction().GetType() == 2)
        return false;
    // GetStayChance and GetDisengageChance both read this flag, so a recoil also changes how the
    // figure answers the next attack.
    m_bArrived = 0;
    CVector2d away(m_Position - pAttacker->GetPosition());
    CPt2i step(0, 0);
    // When no length can be set, the step stays zero and the figure recoils on the spot.
    if (away.SetLength(5.0))
        step = CPt2i(away);
    m_Action.SetTarget(m_Position + step, __FILE__, __LINE__);
    const int8_t nFirst = m_anAnimRanges[ANIM_READY][0];
    m_nAnimFrame = nFirst;
    // First and last frame are the same, which holds the figure in the first frame of the ready
    // pose.
    m_Action.SetAnimRange(nFirst, nFirst);
    m_Action.SetAnimateInPlace(false);
    // Only a living figure on the field changes its action; the target point and pose above are
    // set in any case.
    if (m_bPresent != 0 && m_nHitPoints > 0)
    {
        m_bEngaged = 0;
        m_bRetreating = 0;
        m_Action.SetType(6);
    }
    return true;
}

// Returns true while there is a target to fight, even in rounds where the figure only turns and
// strikes no blow. False means it has been set free.
bool CUnit::FightRound()
{
    CUnit* pTarget = m_Action.GetUnitTarget();
    if (pTarget == nullptr || pTarget->GetHitPoints() < 0)
    {
        BecomeFree();
        return false;
    }
    const COrientation b = WLIB_GetOrientation(m_Position, pTarget->GetPosition());
    if (IsMounted())
    {
        // A turn of 2 or 6 eighths puts the target at a right angle, and the side decides which
        // strike is played.
        const int t = b.GetTurn8(m_Facing);
        if (t == 2 || t == 6)
        {
            PlayInPlace(t == 2 ? ANIM_STRIKE1 : ANIM_STRIKE2, true);
            SetDesiredFacing(m_Facing);
            m_Action.SetFacing(m_Facing);
            Strike(pTarget);
        }
        else
        {
            // Not side-on to the target: turn across it and stand, squared up, without a blow.
            SetDesiredFacing(b - COrientation(4, 1));
            m_Action.SetMoving(false);
            m_Action.SetAnimateInPlace(false);
            m_Action.SetFightingPose(true);
        }
        return true;
    }
    switch (m_nKind)
    {
    case UNITKIND_FOOT_CAPTAIN:
    case UNITKIND_LIGHT_INFANTRY:
    case UNITKIND_HEAVY_INFANTRY:
    case UNITKIND_ELEPHANT:
    {
        SetDesiredFacing(b);
        m_Action.SetFacing(b);
        // A figure not yet facing the target spends the round turning in the ready pose. Against
        // an archer it strikes regardless of its facing.
        if (!m_Facing.IsNear(b) && !pTarget->IsArcher())
        {
            PlayInPlace(ANIM_READY, false);
            return true;
        }
        EAnimRange eRange = ANIM_STRIKE1;
        // A strike animation already running is continued; only a figure outside all three ranges
        // draws for a new one, which keeps strikes from switching midway.
        if (FrameInRange(m_nAnimFrame, m_anAnimRanges[ANIM_STRIKE1][0], m_anAnimRanges[ANIM_STRIKE1][1]))
            eRange = ANIM_STRIKE1;
        else if (FrameInRange(m_nAnimFrame, m_anAnimRanges[ANIM_STRIKE2][0], m_anAnimRanges[ANIM_STRIKE2][1]))
            eRange = ANIM_STRIKE2;
        else if (FrameInRange(m_nAnimFrame, m_anAnimRanges[ANIM_STRIKE3][0], m_anAnimRanges[ANIM_STRIKE3][1]))
            eRange = ANIM_STRIKE3;
        else
        {
            const int nPick = WLIB_RandomInt(1, 3, 0, __FILE__, __LINE__);
            eRange = nPick == 1 ? ANIM_STRIKE1 : nPick == 2 ? ANIM_STRIKE2 : ANIM_STRIKE3;
        }
        PlayInPlace(eRange, true);
        Strike(pTarget);
        return true;
    }
    case UNITKIND_ARCHER:
        SetDesiredFacing(b);
        m_Action.SetFacing(b);
        // Unlike the other foot figures, an archer must face every target before he strikes, and
        // he has a single strike range, so he makes no draw for it.
        if (!m_Facing.IsNear(b))
        {
            PlayInPlace(ANIM_STRIKE3, false);
            return true;
        }
        PlayInPlace(ANIM_STRIKE3, true);
        Strike(pTarget);
        return true;
    default:
        return true;
    }
}

// ---- predicates ------------------------------------------------------------------------------------

bool CUnit::IsSpearman() const
{
    if (m_nKind == UNITKIND_LIGHT_INFANTRY)
        return true;
    // Without an army the civilization reads 0, so heavy infantry does not count here.
    const int nCiv = m_pArmy != nullptr ? m_pArmy->GetCivilization() : 0;
    return m_nKind == UNITKIND_HEAVY_INFANTRY && (nCiv == 1 || nCiv == 2);
}

bool CUnit::IsBehind(const CUnit* pOther) const
{
    const COrientation b = WLIB_GetOrientation(m_Position, pOther->GetPosition());
    const int k = OctantOfDifference(m_Facing.GetDegrees(), b.GetDegrees());
    return std::abs(k - 4) < 2;
}

bool CUnit::IsFacingOpposite(const CUnit* pOther) const
{
    const int t = m_Facing.GetTurn8(pOther->GetFacing());
    return t == 3 || t == 4;
}

// A point is within reach when it lies no farther from the order's target than the figure itself
// does, plus the margin. At 200 from the target with margin 0, a point 150 from it passes.
bool CUnit::IsWithinOrderReach(const CPt2i& pt, int nMargin) const
{
    const CPt2i target = m_CurrentOrder.GetTargetPt();
    const int nOwn = WLIB_Trunc(WLIB_Distance(m_Position.x, m_Position.y, target.x, target.y));
    return WLIB_IsInRange(pt, target, nOwn + nMargin);
}

bool CUnit::IsPathClearTo(const CPt2i& pt) const
{
    return m_pField == nullptr || !m_pField->IsLineBlocked(m_Position, pt);
}

CTerrain* CUnit::FindNearbyKind2Terrain(int nLimit) const
{
    return m_pField != nullptr ? m_pField->GetTerrainObjects().FindNearestKind2(m_Position, nLimit, 0)
                               : nullptr;
}

// ---- searches --------------------------------------------------------------------------------------

CUnit* CUnit::FindEnemyInArc(const CPt2i& centre, int nRadius, bool bCheckLine, bool bAnyDirection,
                             const COrientation& direction, int nLimit)
{
    if (m_pField == nullptr || m_pArmy == nullptr)
        return nullptr;
    CUnitList found;
    // The square is only a coarse first pass; the range test in the loop cuts it down to the
    // circle.
    m_pField->CollectEnemyUnitsInRect(
        CRect(centre.x - nRadius, centre.y - nRadius, centre.x + nRadius, centre.y + nRadius), found,
        m_pArmy);
    int nBest = nRadius;
    CUnit* pResult = nullptr;
    for (CUnit* pUnit : found)
    {
        if (!pUnit->IsActive() || pUnit->GetHitPoints() <= 0)
            continue;
        // The direction names the arc to leave out: an enemy is dropped when his bearing, taken
        // relative to the action's facing, is within nLimit of it.
        if (!bAnyDirection)
        {
            const COrientation b = (pUnit->GetPosition() - m_Position).GetOrientation();
            if ((b - m_Action.GetFacing()).GetDifference16(direction) <= nLimit)
                continue;
        }
        // Figures already beset by enough attackers are passed over, which spreads the attack. An
        // ordinary figure with five is full.
        const int nCap = pUnit->IsArmyGeneral() ? 10 : pUnit->IsDivisionLeader() ? 7 : 5;
        if (pUnit->GetMeleeAttackers().GetSize() >= nCap)
            continue;
        if (!WLIB_IsInRange(pUnit->GetPosition(), centre, nRadius))
            continue;
        if (bCheckLine && m_pField->IsLineBlocked(pUnit->GetPosition(), centre))
            continue;
        if (WLIB_IsInRange(pUnit->GetPosition(), centre, nBest))
        {
            // The search radius shrinks to the best distance so far, so later candidates must be
            // within it.
            nBest = WLIB_GetDistance(pUnit->GetPosition(), centre);
            pResult = pUnit;
        }
    }
    return pResult;
}

CUnit* CUnit::FindEnemyNear(const CPt2i& centre, int nRadius, bool bCheckLine)
{
    // With bAnyDirection true the direction and its limit are ignored; the values only fill the
    // parameters.
    return FindEnemyInArc(centre, nRadius, bCheckLine, true, COrientation(4, 2), 1);
}

CPt2i CUnit::FindApproachPoint(int nArea, const CPt2i& asking, int nRing) const
{
    if (m_pField == nullptr)
        return m_Position;
    CUnitList allied;
    CUnitList other;
    // Both sides are collected, since any living figure blocks its octant, whoever it belongs to.
    m_pField->CollectUnitsInRect(
        CRect(m_Position.x - nArea, m_Position.y - nArea, m_Position.x + nArea, m_Position.y + nArea), allied,
        other, m_nArmyId);
    bool abTaken[8] = {};
    auto mark = [&](const CUnitList& list)
    {
        for (const CUnit* pUnit : list)
        {
            // The target itself stands at the centre and takes no octant.
            if (pUnit == this || !pUnit->IsActive() || pUnit->GetHitPoints() <= 0)
                continue;
            const float fDegrees = WLIB_GetOrientation(m_Position, pUnit->GetPosition()).GetDegrees();
            // A bearing of 350 degrees rounds to 8 and wraps to octant 0. Adding 8 before the
            // second remainder keeps the index from going negative.
            abTaken[((WLIB_RoundF(fDegrees / 45.0f) % 8) + 8) % 8] = true;
        }
    };
    mark(allied);
    mark(other);
    // The own position is the answer when no octant is free or near enough to the asking point.
    CPt2i result = m_Position;
    for (int k = 0; k < 8; ++k)
    {
        if (abTaken[k])
            continue;
        CPt2i offset;
        offset.SetFromOrientation(COrientation(8, k), static_cast<double>(nRing), true);
        const CPt2i candidate = m_Position + offset;
        // The loop does not stop at the first match, so the highest free octant wins: with 2 and 5
        // both free and near enough, 5 is returned.
        if (WLIB_GetDistance(candidate, asking) < 8960)
            result = candidate;
    }
    return result;
}

CUnit* CUnit::FindNearestTargetInRect(const CRect& rect, bool bSkipLineCheck, const CUnitList& list)
{
    if (list.IsEmpty())
        return nullptr;
    // The first entry is the fallback even if it fails every test below, so a non-empty list
    // always yields a result.
    CUnit* pResult = list.GetAt(0);
    int nBest = 10000;
    for (CUnit* pUnit : list)
    {
        if (!pUnit->IsActive() || !rect.Contains(pUnit->GetPosition()))
            continue;
        if (!bSkipLineCheck && !IsPathClearTo(pUnit->GetPosition()))
            continue;
        int nLimit = 4;
        if (pUnit->IsLeader())
        {
            if (pUnit->GetMeleeAttackers().GetSize() > 10)
                continue;
            // One draw in three takes a leader on the spot, ending the scan regardless of distance
            // and of his search counter.
            if (WLIB_RandomInt(1, 3, 0, __FILE__, __LINE__) == 1)
            {
                pResult = pUnit;
                break;
            }
            nLimit = 7;
        }
        else if (pUnit->GetMeleeAttackers().GetSize() > 5)
            continue;
        // Figures returned too often are skipped: after five picks an ordinary figure's counter,
        // if it started at 0, is above the limit of 4.
        if (pUnit->m_nSearchCounter > nLimit)
            continue;
        if (WLIB_IsInRange(pUnit->GetPosition(), m_Position, nBest))
        {
            nBest = WLIB_GetDistance(pUnit->GetPosition(), m_Position);
            pResult = pUnit;
        }
    }
    // The counter also rises for the fallback and stops at 255.
    if (pResult->m_nSearchCounter < 255)
        ++pResult->m_nSearchCounter;
    return pResult;
}

bool CUnit::HasAllyBehind(int nRange, bool bWide) const
{
    if (m_pField == nullptr || m_pArmy == nullptr)
        return false;
    CUnitList allies;
    m_pField->CollectAlliedUnitsInRect(
        CRect(m_Position.x - nRange, m_Position.y - nRange, m_Position.x + nRange, m_Position.y + nRange),
        allies, m_pArmy);
    const int nLimit = bWide ? 2 : 1;
    for (const CUnit* pUnit : allies)
    {
        // The figure itself stands nowhere behind itself.
        if (pUnit == this || !WLIB_IsInRange(pUnit->GetPosition(), m_Position, nRange))
            continue;
        // The bearing runs from the ally to this figure, so an ally straight behind yields the
        // figure's own facing and a difference of 0.
        const COrientation b = WLIB_GetOrientation(pUnit->GetPosition(), m_Position);
        if (OctantOfDifference(m_Facing.GetDegrees(), b.GetDegrees()) <= nLimit)
            return true;
    }
    return false;
}
