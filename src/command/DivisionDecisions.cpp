// CDivision's own decisions in its heavy slot: break and run, fall back, rally or a commander's event,
// send idle battalions to the fighting ones, and by its kind advance against enemies pressing on it,
// hold, change formation in place or charge into its far front. The commander's person colours them:
// leadership, aggressiveness, steadiness (the person's resolve), tenacity (his honour) and the trait
// bits 0x1 (may start a commander event when losing) and 0x10 (may rally).
//
// Random draws (counted stream 0), only when their step is reached: the breaking test 0..300, then
// 0..cap, then 1..100; the fall-back test 0..1500; the commander event 1..100 for the retreat and
// 1..100 for the fall-back.

#include "army/Army.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "battle/BattleContext.h"
#include "command/Battalion.h"
#include "command/DivFormation.h"
#include "command/Division.h"
#include "people/Person.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr uint32_t TRAIT_COMMANDER_EVENT = 0x1;
constexpr uint32_t TRAIT_RALLY = 0x10;
// The neutral value of a trait a missing commander cannot give (a person's default).
constexpr int NEUTRAL_TRAIT = 50;

bool DecIsNear(const COrientation& facing, float fDegrees)
{
    COrientation other;
    other.SetDegrees(fDegrees);
    return facing.IsNear(other);
}
} // namespace

// Takes over pOrder. TakeOrder runs to its end inside this call: it plans the legs, makes the
// first one m_Action and orders the battalions. Callers that need the old action must read it
// beforehand, and the flags they set afterwards describe the new order.
void CDivision::IssueOwnOrder(COrder* pOrder)
{
    // Given as the army gives a division order: the order queue and the actions emptied first.
    m_Orders.Clear(true);
    TakeOrder(pOrder, true);
}

// Called by Action in a heavy slot, after UpdateAverages has refreshed the means compared here.
// The gravest tests come first: a retreat or a fall-back ends the step, while a rally or support
// for fighting battalions lets the later tests go on.
void CDivision::Think()
{
    if (m_bOutOfBattle != 0 || m_bFallingBack != 0)
        return;
    // A pressure of -1 marks an advance already made under pressure. It is lifted when the
    // cooldown drops below zero: from the 150 that ExecuteAction sets for type 1024, that is the
    // 151st slot; from 0, the next one.
    if (m_nPressure < 0)
    {
        --m_nCooldown;
        if (m_nCooldown < 0)
            m_nPressure = 0;
    }
    // 256 is the order Retreat gives; a retreating division decides nothing more.
    if (m_nOrderType == 256)
        return;

    const CPerson* pCommander = m_pGeneral;
    if (pCommander == nullptr)
        WLIB_Log(WLIB_LOG_TRACE, "CDivision::Think: division %d has no commander, leadership 0\n", m_nNumber);
    const int nLeadership = pCommander != nullptr ? pCommander->GetLeadership() : 0;
    const int nSteadiness = pCommander != nullptr ? pCommander->m_nResolve : NEUTRAL_TRAIT;
    const int nTenacity = pCommander != nullptr ? pCommander->m_nHonour : NEUTRAL_TRAIT;
    // Without a commander no bit is set, so neither the rally nor the commander event can happen.
    const uint32_t nTraits =
        pCommander != nullptr ? static_cast<uint32_t>(pCommander->m_nBattleBehaviourFlags) : 0;
    const bool bHuman = m_pArmy != nullptr && m_pArmy->IsHuman();
    const bool bLocalHuman = m_pArmy != nullptr && m_pArmy->IsLocalHumanArmy();

    // Initial strength 0: the ratio is 0.
    const double dRatio = GetStrengthRatio(false);
    const double dAggressiveness = GetAggressiveness();
    // GetAggressiveness returns at least 0.1, so this cannot divide by zero. An aggressiveness of
    // 0.5 gives a limit of 0.6, and 1.0 gives 0.3: bolder divisions bear heavier losses before the
    // breaking test opens.
    const double dLimit = 0.3 / dAggressiveness;
    const CUnit* pLeader = GetLeaderUnit();

    if (dRatio < dLimit || m_nMeanRating < 1200)
    {
        // In 64 bits: a steadiness from a campaign's person is not range-checked (an army record's is).
        const int nCap =
            pLeader != nullptr
                ? static_cast<int>(std::clamp<int64_t>((200 - int64_t{nSteadiness}) * 5, INT32_MIN, INT32_MAX))
                : 1200;
        // The three draws stay nested because the stream is counted: drawing one before its step
        // is reached would shift the draws that follow. Mean hit points of 300 or more cannot be
        // exceeded here, so such a division does not break.
        const int r1 = WLIB_RandomInt(0, 300, 0, __FILE__, __LINE__);
        if (r1 > m_nMeanHitPoints)
        {
            // With a leader unit the cap is (200 - steadiness) * 5, so 750 at steadiness 50 and
            // 500 at 100; without one it is 1200. A mean rating at or above the cap holds the
            // division.
            const int r2 = WLIB_RandomInt(0, nCap, 0, __FILE__, __LINE__);
            if (r2 > m_nMeanRating)
            {
                const int r3 = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
                if (r3 <= 30)
                {
                    // The rally takes the place of the retreat that was just drawn. bHuman must be
                    // tested first, since it also proves m_pArmy non-null for the allowance call.
                    if (bHuman && m_nNumber != 0 && m_pArmy->GetRallyAllowance() > 0 &&
                        m_bCommanderEvent == 0 && pLeader != nullptr && (nTraits & TRAIT_RALLY) != 0)
                    {
                        if (bLocalHuman)
                            m_pArmy->AddPopupMessage(15, -2, m_nNumber);
                        AdjustMorale(20 * nLeadership);
                        // The rally shares this flag with the commander's retreat and fall-back
                        // below, so a division that has rallied does not enter that block while
                        // the flag stands.
                        m_bCommanderEvent = 1;
                        m_pArmy->SetRallyAllowance(m_pArmy->GetRallyAllowance() - 1);
                    }
                    else
                    {
                        Retreat();
                        return;
                    }
                }
            }
        }
    }

    // At steadiness 50 and aggressiveness 0.5 the limit is 0.35 / 0.5 = 0.7. From steadiness 85 on
    // it is zero or less, which switches this test off.
    if (m_bFallingBack == 0 && dRatio < (85 - nSteadiness) * 0.01 / dAggressiveness && m_pArmy != nullptr)
    {
        // True when the enemy has more than two thirds of the army's own number of divisions: with
        // 6 own, 4 enemies give 12 < 12 and fail, 5 give 12 < 15 and pass. Divisions under order
        // 64, 1 or 128 are exempt.
        if (2 * m_pArmy->GetDivisionCount() < 3 * m_pArmy->CountEnemyDivisions() && m_nOrderType != 64 &&
            m_nOrderType != 1 && m_nOrderType != 128)
        {
            const int r = WLIB_RandomInt(0, 1500, 0, __FILE__, __LINE__);
            // A mean rating of 1000 or more cannot be beaten by a draw of at most 1500. At 400 the
            // draw must exceed 900, about two chances in five.
            if (r > m_nMeanRating + 500)
            {
                // FallBack may decline and issue nothing; the step ends all the same.
                FallBack(PT2I_NONE);
                return;
            }
        }
    }

    // Both measures must be low: the combat strength against the initial one, and the live units
    // against all units.
    if (m_bCommanderEvent == 0 && bHuman && m_nNumber != 0 && dRatio < 0.7 && GetStrengthRatio(true) < 0.7 &&
        pLeader != nullptr && (nTraits & TRAIT_COMMANDER_EVENT) != 0)
    {
        // The chance starts at 30 if this commander leads better than the army's general. A
        // strength ratio of 0.5 gives 50 - 80 = -30, and subtracting that adds 30; a force share
        // of 0.5 adds another 30, making 90.
        int nChance = m_pArmy->GetGeneralLeadership() < nLeadership ? 30 : 0;
        nChance -= WLIB_Trunc(dRatio * 100 - 80);
        const float fShare = m_pArmy->GetForceShare();
        if (fShare < 0.8f)
            nChance -= WLIB_Trunc(fShare * 100 - 80);
        // The retreat is tried first, and a tenacity of 90 or more rules it out. If it is not
        // drawn, the fall-back gets a fresh draw against the same chance. The comparison is
        // strict, so a chance of 60 succeeds on 1 to 59.
        if (nTenacity < 90 && m_pArmy->GetRetreatAllowance() > 0)
        {
            const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
            if (r < nChance)
            {
                if (bLocalHuman)
                    m_pArmy->AddPopupMessage(13, -2, m_nNumber);
                m_bCommanderEvent = 1;
                m_pArmy->SetRetreatAllowance(m_pArmy->GetRetreatAllowance() - 1);
                Retreat();
                return;
            }
        }
        if (m_pArmy->GetFallBackAllowance() > 0)
        {
            const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
            if (r < nChance)
            {
                if (bLocalHuman)
                    m_pArmy->AddPopupMessage(12, -2, m_nNumber);
                m_bCommanderEvent = 1;
                m_pArmy->SetFallBackAllowance(m_pArmy->GetFallBackAllowance() - 1);
                AdjustMorale(-1000);
                FallBack(PT2I_NONE);
                return;
            }
        }
    }

    int nFighting = 0;
    for (const CBattalion* p : m_Battalions)
        nFighting += !p->IsOutOfBattle() && p->IsFighting() ? 1 : 0;
    if (m_nBattalionCount > 1)
    {
        // The mask covers the order types 1, 2, 4, 8, 1024, 2048 and 4096.
        const bool bEngagedOrder = (m_nOrderType & 0x1C0F) != 0;
        // The half is rounded down, so one fighting battalion is enough out of two or three, and
        // two are needed out of four. Under a finished order of the masked types a single one will
        // do.
        if (nFighting >= m_nBattalionCount / 2 || (m_bOrderDone && bEngagedOrder && nFighting > 0))
        {
            // The flag limits the support to one call per engagement. It is re-armed below when
            // the fighting ebbs, but not while a finished order of the masked types stands.
            if (m_bEngagementHandled == 0)
                SupportFightingBattalions();
        }
        else if (!m_bOrderDone || !bEngagedOrder)
            m_bEngagementHandled = 0;
    }

    // While an order of the division's own is running, the reactions by kind stay out. With no
    // task countdown running, UpdateAverages drops the flag at the next heavy slot.
    if (m_bTasked != 0)
        return;

    const int nKind = GetKind();
    if (nKind == 0 || nKind == 1 || nKind == 2 || nKind == 5 || nKind == 6)
    {
        if (m_nOrderType == 8 && IsEnemyPressing())
        {
            if (m_nMeanFatigue < 3000)
                AdvanceToPerimeter(true, 1.5);
            else
                IssueOwnOrder(new COrder(DIV_ORDER_STAND, m_Position, GetFormationId(), m_Facing));
        }
        else if (m_nOrderType == 1024 && IsEnemyPressing())
        {
            // Counts the slots with enemies pressing and acts at the 61st when starting from 0. A
            // quiet slot in between does not reset the count.
            if (++m_nPressure > 60)
            {
                m_nPressure = -1;
                AdvanceToPerimeter(false, 3.0);
                // Must follow AdvanceToPerimeter, because TakeOrder has just written the march
                // type into m_nOrderType.
                m_nOrderType = DIV_ORDER_STAND;
            }
        }
    }
    else if (nKind == 4)
    {
        if ((m_nOrderType == 128 || m_nOrderType == 512) && IsEnemyPressingFront())
        {
            // The countdown is set first, so the change in place waits while it runs.
            if (m_nDecisionCountdown <= 0)
                m_nDecisionCountdown = 20;
            ChangeFormationInPlace(false);
        }
        else if (m_nOrderType == 1024 && IsEnemyPressing())
        {
            // Kind 4 reacts much sooner than the kinds above, at the 11th counted slot, and with a
            // smaller scale.
            if (++m_nPressure > 10)
            {
                m_nPressure = -1;
                AdvanceToPerimeter(false, 1.7);
                m_nOrderType = DIV_ORDER_STAND;
            }
        }
        else if (m_nOrderType == 2048 && IsEnemyPressingFarFront())
            ChargeFarFront(PT2I_NONE);
    }
}

// Aims 10000 units from the present position, opposite to the army's facing, or to the division's
// own when it has no army. PlanOrder takes type 256 as a single action without checking the point;
// OrderBattalion fits the target for each battalion.
void CDivision::Retreat()
{
    if (m_bOutOfBattle != 0)
        return;
    COrientation away;
    away.SetDegrees((m_pArmy != nullptr ? m_pArmy->GetFacing().GetDegrees() : m_Facing.GetDegrees()) +
                    180.0f);
    CPt2i offset;
    offset.SetFromOrientation(away, 10000.0, true);
    IssueOwnOrder(new COrder(256, m_Position + offset, GetFormationId(), m_Facing));
    m_bReissue = 0;
    m_bTasked = 1;
}

// Passing PT2I_NONE lets the division look for its own point. Nothing is issued if it is already
// falling back, is out of battle, has a task countdown running, stands in the army's zone 4 or 0,
// or finds no point.
void CDivision::FallBack(CPt2i pt)
{
    if (m_bFallingBack != 0 || m_bOutOfBattle != 0 || m_nTaskCountdown > 0)
        return;
    if (m_pArmy != nullptr &&
        (m_pArmy->GetZone(4).Contains(m_Position) || m_pArmy->GetZone(0).Contains(m_Position)))
        return;
    if (pt == PT2I_NONE && !FindFallBackPoint(pt))
        return;
    // Read before IssueOwnOrder replaces m_Action. The action's formation is preferred because
    // ExecuteAction may have put a follow-up formation into m_pFormation.
    const CDivFormation* pFormation = m_Action.GetFormation();
    const int32_t nFormationId = pFormation != nullptr ? pFormation->GetId() : GetFormationId();
    IssueOwnOrder(new COrder(64, pt, nFormationId, m_Facing));
    m_bReissue = 0;
    m_bTasked = 1;
    // Counted down by UpdateAverages in heavy slots. Until it reaches zero it keeps m_bTasked set
    // and bars another fall-back.
    m_nTaskCountdown = 300;
    m_bFallingBack = 1;
}

// Compares the enemies in the 400 by 400 square around the division with those in four shifted
// squares behind it. Writes out only on success; without a field or an army it fails.
bool CDivision::FindFallBackPoint(CPt2i& out) const
{
    const CBattlefield* pField =
        m_pField != nullptr ? m_pField : (m_pArmy != nullptr ? m_pArmy->GetBattlefield() : nullptr);
    if (pField == nullptr || m_pArmy == nullptr)
        return false;
    const CPt2i& p = m_Position;
    const CRect r(p.x - 200, p.y - 200, p.x + 200, p.y + 200);
    CPt2i o[4];
    // Facing near 90, the way back leads toward smaller x. All other facings use the same offsets
    // turned about.
    if (DecIsNear(m_pArmy->GetFacing(), 90.0f))
    {
        o[0] = CPt2i(-400, 0);
        o[1] = CPt2i(-800, 0);
        o[2] = CPt2i(-300, -300);
        o[3] = CPt2i(-300, 300);
    }
    else
    {
        o[0] = CPt2i(400, 0);
        o[1] = CPt2i(800, 0);
        o[2] = CPt2i(300, 300);
        o[3] = CPt2i(300, -300);
    }
    CUnitList allied;
    CUnitList other;
    pField->CollectUnitsInRect(r, allied, other, m_pArmy->GetArmyId());
    const int e0 = other.GetSize();
    const int a0 = allied.GetSize();
    int e[4];
    for (int i = 0; i < 4; ++i)
    {
        CUnitList enemies;
        pField->CollectEnemyUnitsInRect(r + o[i], enemies, m_pArmy);
        e[i] = enemies.GetSize();
    }
    CPt2i pt;
    // With 5 enemies here, 3 at the near square and 7 at the far one, the division goes back 400;
    // with 5 at the far one it goes 800. The diagonals must have strictly fewer enemies than here.
    // Failing those, it stays put if the enemies here number less than half of its side's units.
    if (e[0] <= e0)
        pt = p + (e[1] > e0 ? o[0] : o[1]);
    else if (e[2] < e0)
        pt = p + o[2];
    else if (e[3] < e0)
        pt = p + o[3];
    else if (e0 < a0 / 2)
        pt = p;
    else
        return false;
    // Keeps the point 100 inside the border: on a field 3000 wide, x ends between 100 and 2899.
    pt.x = std::clamp(pt.x, 100, pField->GetWidth() - 101);
    pt.y = std::clamp(pt.y, 100, pField->GetHeight() - 101);
    out = pt;
    return true;
}

void CDivision::AdvanceToPerimeter(bool bReissue, double dScale)
{
    const CRect rect = GetPerimeterRect(COrientation(360, 180), dScale, true, CRect(0, 0, 0, 0));
    CPt2i target = rect.GetCenter();
    if (m_pArmy != nullptr && m_pField != nullptr)
    {
        // Keeps the target at least 450 away from the border behind the army.
        if (DecIsNear(m_pArmy->GetFacing(), 90.0f))
            target.x = std::max(target.x, 450);
        else if (DecIsNear(m_pArmy->GetFacing(), 270.0f))
            target.x = std::min(target.x, m_pField->GetWidth() - 450);
    }
    IssueOwnOrder(new COrder(DIV_ORDER_MARCH, target, GetFormationId(), m_Facing));
    // With the flag set, TakeOrder takes this same march once more when it is finished, since
    // m_CurrentOrder then holds it.
    m_bReissue = bReissue ? 1 : 0;
    m_bTasked = 1;
}

CRect CDivision::GetFarFrontRect() const
{
    CRect r = m_aPerimeterRects[PERIMETER_REGION_FAR_FRONT][0];
    r.Union(r, m_aPerimeterRects[PERIMETER_REGION_FAR_FRONT][1]);
    r.Union(r, m_aPerimeterRects[PERIMETER_REGION_FAR_FRONT][2]);
    return r;
}

// Picks the centre of the band with the most units. Ties go to the lower band, so counts of 4, 7
// and 7 choose band 1; if all are empty, the centre of the whole region serves.
CPt2i CDivision::GetFarFrontTarget() const
{
    int nBest = 0;
    int nBand = -1;
    for (int b = 0; b < PERIMETER_BANDS; ++b)
    {
        const int n = m_aPerimeterUnits[PERIMETER_REGION_FAR_FRONT][b].GetSize();
        if (n > nBest)
        {
            nBest = n;
            nBand = b;
        }
    }
    if (nBand >= 0)
        return m_aPerimeterRects[PERIMETER_REGION_FAR_FRONT][nBand].GetCenter();
    return GetFarFrontRect().GetCenter();
}

// Does nothing while a task runs. The target is fixed at the call, and the reissue flag makes the
// division take the same advance once more.
void CDivision::ChargeFarFront(CPt2i target)
{
    if (m_bTasked != 0)
        return;
    if (target == PT2I_NONE)
        target = GetFarFrontTarget();
    IssueOwnOrder(new COrder(DIV_ORDER_ADVANCE, target, GetFormationId(), m_Facing));
    m_bReissue = 1;
    m_bTasked = 1;
}

void CDivision::SupportFightingBattalions()
{
    CBattalion* apBattalion[4] = {nullptr, nullptr, nullptr, nullptr};
    bool abFights[4] = {false, false, false, false};
    bool abIdle[4] = {false, false, false, false};
    CPt2i aCentre[4];
    for (int i = 0; i < 4; ++i)
    {
        apBattalion[i] = FindBattalion(i, true, false);
        const double dShare = apBattalion[i] != nullptr ? apBattalion[i]->GetMeleeShare() : 0.0;
        abFights[i] = dShare > 0.3;
        abIdle[i] = dShare < 0.3;
        aCentre[i] = apBattalion[i] != nullptr
                         ? CBattalion::GetUnitListCentre(&apBattalion[i]->GetUnits(), false)
                         : PT2I_NONE;
    }
    int m = -1;
    int t = -1;
    if (abFights[0] && abFights[1] && abIdle[2])
    {
        m = 2;
        t = apBattalion[0] != nullptr ? 0 : 1;
    }
    else if (abFights[0] && abFights[2] && abIdle[1])
    {
        m = 1;
        t = apBattalion[0] != nullptr ? 0 : 2;
    }
    else if (abFights[1] && abFights[2] && abIdle[0])
    {
        m = 0;
        t = apBattalion[1] != nullptr ? 1 : 2;
    }
    else if (abFights[0] && abIdle[1] && abIdle[2])
    {
        m = apBattalion[1] != nullptr ? 1 : 2;
        t = 0;
    }
    // The chosen helper does not exist. Leaving before the flag is set lets the next heavy slot
    // try again.
    if (m >= 0 && apBattalion[m] == nullptr)
        return;
    if (m >= 0 && t >= 0)
    {
        const CPt2i from = CBattalion::GetUnitListCentre(&apBattalion[m]->GetUnits(), true);
        const int32_t nFormation =
            m_pFormation != nullptr ? m_pFormation->GetSlotFormationId(m) : ORDER_FORMATION_NONE;
        // The order is not stored as the battalion's current one, and the battalion is marked
        // through SetResume.
        OrderBattalion(m, new COrder(2, aCentre[t], nFormation, WLIB_GetOrientation(from, aCentre[t])), true,
                       true, false, true);
    }
    if (t >= 0 && apBattalion[3] != nullptr && abIdle[3] && apBattalion[3]->GetType() == 2)
    {
        const CPt2i from = CBattalion::GetUnitListCentre(&apBattalion[3]->GetUnits(), true);
        const int32_t nFormation =
            m_pFormation != nullptr ? m_pFormation->GetSlotFormationId(3) : ORDER_FORMATION_NONE;
        OrderBattalion(3, new COrder(2, aCentre[t], nFormation, WLIB_GetOrientation(from, aCentre[t])), true,
                       true, false, true);
    }
    m_bEngagementHandled = 1;
}

// Gives the battalions their places in another formation around the action's present target.
// Formation ids below 1 mean there is none to change to.
void CDivision::ChangeFormationInPlace(bool bUseBase)
{
    if (m_nDecisionCountdown > 0 || m_nHoldCountdown > 1 || m_pFormationList == nullptr)
        return;
    CDivFormation* pOld = m_pFormation;
    CDivFormation* pNew = nullptr;
    if (pOld != nullptr)
    {
        const int32_t nId = bUseBase ? pOld->GetBaseId() : pOld->GetFirstValue();
        if (nId >= 1)
            pNew = m_pFormationList->FindById(nId);
    }
    if (pNew == nullptr)
    {
        m_pFormation = pOld;
        return;
    }
    m_pFormation = pNew;
    // The first guard lets a hold countdown of 1 through; here it still stops a repeat of the same
    // formation.
    if (pNew == pOld && m_nHoldCountdown >= 1)
        return;
    const CPt2i& target = m_Action.GetTarget();
    const COrientation& facing = m_Action.GetFacing();
    for (int i = 0; i < 4; ++i)
    {
        CBattalion* p = FindBattalion(i, true, true);
        if (p == nullptr)
            continue;
        const CPt2i expected = target + GetBattalionSlotOffset(*p, *pNew, facing);
        // A lone battalion that is under way or off its slot is sent straight to the division's
        // target; otherwise slot places are used.
        const bool bDirect = m_nBattalionCount == 1 &&
                             (!p->IsOrderDone() || (p->IsOrderDone() && p->GetPosition() != expected));
        CPt2i to = target;
        COrientation toFacing = facing;
        if (!bDirect)
        {
            to = expected;
            toFacing = pNew->GetSlotOrientation(i, facing);
        }
        OrderBattalion(
            i, new COrder(GetBattalionCode(i, m_Action.GetType()), to, pNew->GetSlotFormationId(i), toFacing),
            true, true, false, true);
    }
    m_nDecisionCountdown = 0;
    m_nHoldCountdown = 200;
}
