// The division's frame step and its orders: position, heavy slot, arrival, averages, the action
// check, and the order intake that turns an order into marching legs and battalion orders.
#include "army/Army.h"
#include "base/Rect.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/BattleServices.h"
#include "battle/Battlefield.h"
#include "command/Battalion.h"
#include "command/DivFormation.h"
#include "command/Division.h"
#include "people/Person.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Within 11.25 degrees of an about-turn.
bool DivIsAboutTurn(const COrientation& a, const COrientation& b)
{
    // Facings of 350 and 175 differ by -175, normalized to 185, which is 5 from a half circle and
    // so counts.
    const float d = std::fabs(COrientation::NormalizeDegrees(b.GetDegrees() - a.GetDegrees()) - 180.0f);
    return d <= 11.25f;
}

// Half of the facing difference in sixteenths (rounded, modulo 16, halved), in degrees: 90 for every
// about-turn.
COrientation DivHalfTurn(const COrientation& from, const COrientation& to)
{
    const float d = COrientation::NormalizeDegrees(to.GetDegrees() - from.GetDegrees());
    // A difference of 170 rounds to 8 sixteenths, halved to 4, which is 90 degrees. The modulo
    // matters near a full circle: 350 rounds to 16 and must become 0, not a half turn.
    const int k = (static_cast<int>(std::lround(d / 22.5f)) % 16) / 2;
    return from + COrientation::FromDegrees(static_cast<float>(k) * 22.5f);
}

bool DivIsNearFacing(const COrientation& a, const COrientation& b)
{
    // The second test catches small turns the other way, such as 355 degrees.
    const float d = COrientation::NormalizeDegrees(b.GetDegrees() - a.GetDegrees());
    return d <= 11.25f || d >= 360.0f - 11.25f;
}

// The point at the distance from `to` toward `from`.
CPt2i DivPointShortOf(const CPt2i& to, const CPt2i& from, int nDistance)
{
    // With to at (1000, 0), from at the origin and a distance of 200, the result is (800, 0).
    return to + CPt2i(from - to, nDistance);
}
} // namespace

int32_t CDivision::GetFrame() const
{
    return m_pField != nullptr ? m_pField->GetContext().nBattleFrame : 0;
}

// The first battalion with the index decides: if a filter rejects it, the answer is null and the
// search does not go on.
CBattalion* CDivision::FindBattalion(int nIndex, bool bSkipOutOfBattle, bool bSkipHolding) const
{
    for (CBattalion* p : m_Battalions)
    {
        if (p->GetIndex() != nIndex)
            continue;
        if ((bSkipOutOfBattle && p->IsOutOfBattle()) || (bSkipHolding && p->IsHoldActive()))
            return nullptr;
        return p;
    }
    return nullptr;
}

int CDivision::CountBattalionsInBattle() const
{
    int n = 0;
    for (const CBattalion* p : m_Battalions)
        n += p->IsOutOfBattle() ? 0 : 1;
    return n;
}

// A division without an army counts as a computer's, which makes ExecuteAction pass over holding
// battalions.
bool CDivision::IsComputerArmy() const
{
    return m_pArmy == nullptr || !m_pArmy->IsHuman();
}

int32_t CDivision::GetFormationId() const
{
    return m_pFormation != nullptr ? m_pFormation->GetId() : m_nFormationId;
}

// ---- the frame ------------------------------------------------------------------------------------------

bool CDivision::Action()
{
    if (IsBare())
        return true;
    // The position is refreshed on each call, also outside the heavy slot; everything after the
    // slot test runs in heavy slots alone.
    m_Position = ComputePosition();
    const int32_t nFrame = GetFrame();
    if (!IsHeavySlot(nFrame))
        return true;
    if (m_bOutOfBattle != 0)
        return false;
    // -1 means arrived, -2 waits without a set frame, and other values are the frame from which
    // the division enters. A waiting division has its position refreshed but takes no decisions.
    if (m_nArrivalFrame != -1)
    {
        if (m_nArrivalFrame == -2 || m_nArrivalFrame > nFrame)
            return true;
        Arrive();
    }
    // Must come before Think, which compares the means and reads the task flags renewed here.
    UpdateAverages();
    // Both countdowns run in heavy slots, so the 200 set by ChangeFormationInPlace lasts 200 of
    // them, not 200 frames.
    if (m_nHoldCountdown > 0)
        --m_nHoldCountdown;
    if (m_nDecisionCountdown > 0)
        --m_nDecisionCountdown;
    Think();
    // The counter runs from 0 to 4, so the costlier local count is made in one heavy slot out of
    // five.
    if (m_nHeavySlots < 4)
        ++m_nHeavySlots;
    else
    {
        UpdateLocalSuperiority();
        m_nHeavySlots = 0;
    }
    // Comes last, so it judges the battalions after the orders Think may just have given.
    CheckActionDone();
    return true;
}

// Places the division where it would be if the mean way left to its battalions were subtracted
// from the target. If one of two battalions has arrived and the other is 100 short in x, the
// division stands 50 short of the target.
CPt2i CDivision::ComputePosition() const
{
    if (m_Action.GetTarget() == PT2I_NONE)
        return m_Position;
    int nA = 0;
    int nB = 0;
    for (const CBattalion* p : m_Battalions)
    {
        if (p->IsStillInBattlefield() && p->GetLiveUnits() > 0 && !p->IsOrderDone())
        {
            ++nA;
            nB += p->IsOutOfBattle() ? 1 : 0;
        }
    }
    CPt2i sum(0, 0);
    int n = 0;
    const CBattalion* pLast = nullptr;
    for (const CBattalion* p : m_Battalions)
    {
        if (!p->IsStillInBattlefield() || !p->HasPresentUnits())
            continue;
        // nA counts living battalions still under way, and nB those of them that are out of
        // battle. While one under way is still in battle, broken and dead battalions are left out;
        // otherwise they count too, so that a position can still be found.
        if (nA != nB && (p->IsOutOfBattle() || p->GetLiveUnits() <= 0))
            continue;
        CPt2i expected = m_Action.GetTarget();
        if (m_Action.GetFormation() != nullptr)
            expected = expected +
                       m_Action.GetFormation()->GetSlotPosition(p->GetIndex(), m_Action.GetFacing(), 1.0f);
        const CPt2i d = expected - p->GetPosition();
        // A battalion that is done or within 15 on both axes adds no remaining way, but still
        // counts in the mean.
        if (!p->IsOrderDone() && (std::abs(d.x) > 15 || std::abs(d.y) > 15))
            sum = sum + d;
        ++n;
        pLast = p;
    }
    // With nothing to measure against the target, the plain mean of the battalions in battle is
    // used, and failing those the old position. The 64-bit sums cannot overflow.
    if (n == 0)
    {
        int nIn = 0;
        int64_t x = 0;
        int64_t y = 0;
        for (const CBattalion* p : m_Battalions)
        {
            if (p->IsOutOfBattle())
                continue;
            ++nIn;
            x += p->GetPosition().x;
            y += p->GetPosition().y;
        }
        return nIn > 0 ? CPt2i(static_cast<int>(x / nIn), static_cast<int>(y / nIn)) : m_Position;
    }
    // A single battalion gives its true position, without the detour over target and slot.
    if (n == 1)
        return pLast->GetPosition();
    const CPt2i result = m_Action.GetTarget() - CPt2i(sum.x / n, sum.y / n);
    return CPt2i(std::clamp(result.x, -100000, 100000), std::clamp(result.y, -100000, 100000));
}

void CDivision::Arrive()
{
    m_nMeanRating = GetMeanRating();
    // Cleared before the message part, whose early returns would otherwise leave the division
    // waiting and arriving again.
    m_nArrivalFrame = -1;
    if (m_pArmy == nullptr || m_pField == nullptr)
        return;
    // The local human player's army index; without one no message is queued.
    const int nLocalSlot = m_pField->GetContext().nLocalPlayerSlot;
    int k = -1;
    for (const CArmy* p : m_pField->GetArmies())
    {
        if (p != nullptr && p->IsHuman() && p->IsLocalPlayer(nLocalSlot))
        {
            k = p->GetArmyId();
            break;
        }
    }
    if (k < 0)
        return;
    // The first group is 17, 18, 19 and 23, the second 20, 21, 22 and 24. Other numbers arrive
    // without a message.
    const bool bFirst = m_nNumber == 17 || m_nNumber == 18 || m_nNumber == 19 || m_nNumber == 23;
    const bool bSecond = m_nNumber >= 20 && m_nNumber <= 24 && m_nNumber != 23;
    if (!bFirst && !bSecond)
        return;
    // The message depends on how the local player stands to the arriving army: 28 or 27 for his
    // own, 35 or 34 for an ally, 33 or 32 for the rest.
    int nMessage = bFirst ? 33 : 32;
    if (m_pArmy->GetArmyId() == k)
        nMessage = bFirst ? 28 : 27;
    else if (m_pArmy->GetRelation(k) == CArmy::RELATION_ALLIED)
        nMessage = bFirst ? 35 : 34;
    m_pArmy->AddPopupMessage(nMessage, -1, -1);
}

void CDivision::UpdateAverages()
{
    // The flags fall in the slot that finds the countdown already at 0, so a countdown of 300 is
    // followed by the release in the 301st slot. Without a countdown, m_bTasked lasts until the
    // next call.
    if (m_nTaskCountdown > 0)
        --m_nTaskCountdown;
    else
    {
        m_nRoleFlags &= ~0x4000u;
        m_bTasked = 0;
    }
    if (m_nBit12Countdown > 0)
        --m_nBit12Countdown;
    else
        m_nRoleFlags &= ~0x1000u;
    m_nMeanHitPoints = GetMeanHitPoints();
    m_nMeanRating = GetMeanRating();
    m_nMeanFatigue = GetMeanFatigue();
    m_dMeanEffectiveness = GetMeanEffectiveness();
    int nCounted = 0;
    // The battalions' morale step runs while the division's leader figure stands.
    const CBattalion* pFirst = m_Battalions.FindByIndex(0, false, true);
    const CUnit* pLeader = pFirst != nullptr ? pFirst->GetLeaderUnit(false, true, false) : nullptr;
    for (CBattalion* p : m_Battalions)
        if (p->HasPresentUnits())
        {
            ++nCounted;
            if (pLeader != nullptr)
                p->UpdateMorale();
        }
    m_bHasPresentUnits = nCounted > 0 ? 1 : 0;
    m_bFighting = GetFightingShare() > 0.3 ? 1 : 0;
}

void CDivision::UpdateLocalSuperiority()
{
    const int nE = CountEnemiesInOwnArea();
    int nO = 0;
    for (const CBattalion* p : m_Battalions)
        nO += p->GetUnits().GetCount(true, true);
    if (nE == 0)
    {
        m_nSuperiorityClass = 0;
        return;
    }
    // Own share of all units in the area: 30 against 10 is 0.75 and class 1, 20 against 20 is
    // class 2, 10 against 20 is class 3. The early return for no enemies also keeps the divisor
    // above zero.
    const double r = static_cast<double>(nO) / static_cast<double>(nE + nO);
    m_nSuperiorityClass = r >= 0.75 ? 1 : (r >= 0.5 ? 2 : 3);
}

namespace
{
template <typename F> int DivWeightedMean(const CBattList& list, F value)
{
    // Each battalion in battle weighs by its live units. Ten at 600 and thirty at 1000 make 36000
    // / 40 = 900. Without units the mean is 0.
    int64_t nSum = 0;
    int64_t nCount = 0;
    for (const CBattalion* p : list)
    {
        if (p->IsOutOfBattle())
            continue;
        nSum += static_cast<int64_t>(value(*p)) * p->GetLiveUnits();
        nCount += p->GetUnits().GetCount(true, true);
    }
    return nCount > 0 ? static_cast<int>(nSum / nCount) : 0;
}
} // namespace

int CDivision::GetMeanRating() const
{
    return DivWeightedMean(m_Battalions, [](const CBattalion& b) { return b.GetAverageRating(); });
}

int CDivision::GetMeanFatigue() const
{
    return DivWeightedMean(m_Battalions, [](const CBattalion& b) { return b.GetAverageFatigue(); });
}

int CDivision::GetMeanHitPoints() const
{
    return DivWeightedMean(m_Battalions, [](const CBattalion& b) { return b.GetAverageHitPoints(); });
}

// Not const, because it has each battalion in battle recompute its own effectiveness on the way.
double CDivision::GetMeanEffectiveness()
{
    double dSum = 0.0;
    int nLive = 0;
    for (CBattalion* p : m_Battalions)
    {
        if (p->IsOutOfBattle())
            continue;
        dSum += p->UpdateMeanEffectiveness() * p->GetLiveUnits();
        nLive += p->GetLiveUnits();
    }
    return nLive > 0 ? dSum / nLive : 0.0;
}

double CDivision::GetFightingShare() const
{
    double dSum = 0.0;
    int nWeight = 0;
    for (const CBattalion* p : m_Battalions)
    {
        // Battalion 3 does not weigh here. If 20 units have a share of 0.6 and 20 have none, the
        // result is 0.3, which is not yet over the limit UpdateAverages uses.
        if (p->IsOutOfBattle() || p->GetIndex() > 2)
            continue;
        const int w = p->GetUnits().GetCount(true, false);
        dSum += p->GetMeleeShare() * w;
        nWeight += w;
    }
    return nWeight > 0 ? dSum / nWeight : 0.0;
}

// An action is finished when at least one battalion is done and the rest are done too, held up by
// fighting or holding, or idle near the target. With one done, one fighting and one still walking,
// 2 of 3 is not enough.
void CDivision::CheckActionDone()
{
    int nDone = 0;
    int nBusy = 0;
    int nIdle = 0;
    for (const CBattalion* p : m_Battalions)
    {
        if (p->IsOutOfBattle())
            continue;
        if (p->IsOrderDone())
            ++nDone;
        else if (p->IsHoldActive() || p->IsFighting())
            ++nBusy;
        else if (p->IsArcher() && p->GetMeleeShare() > 0.5)
            ++nBusy;
        else if (p->IsIdleNearActionTarget())
            ++nIdle;
    }
    // m_nBattalionCount must match the battalions still in battle, as the loop skips the others;
    // OnBattalionDestroyed keeps it so.
    if (nDone > 0 && nDone + nBusy + nIdle == m_nBattalionCount)
    {
        // Taken over before TakeOrder replaces m_Action: the next order's legs are planned from
        // this facing.
        m_Facing = m_Action.GetFacing();
        m_pFormation = m_Action.GetFormation();
        TakeOrder(nullptr, false);
    }
}

void CDivision::OnBattalionDestroyed(CBattalion* pBattalion)
{
    // The test makes the loss count once per battalion, however often it is reported. The morale
    // loss and the lower count belong to that first report alone.
    if (pBattalion != nullptr && !pBattalion->IsOutOfBattle())
    {
        pBattalion->SetOutOfBattle(true);
        for (CBattalion* p : m_Battalions)
            if (p->IsStillInBattlefield())
                p->AdjustMorale(-120);
        --m_nBattalionCount;
        if (m_nBattalionCount == 0 && m_pArmy != nullptr)
            m_pArmy->OnDivisionLost(this);
    }
    // Runs on each call, even with a null battalion, because presence may have changed without a
    // battalion being newly lost.
    bool bPresent = false;
    bool bInField = false;
    for (const CBattalion* p : m_Battalions)
    {
        bPresent = bPresent || p->HasPresentUnits();
        bInField = bInField || p->IsStillInBattlefield();
    }
    if (!bPresent)
        m_bHasPresentUnits = 0;
    if (!bInField)
        m_bStillInBattlefield = 0;
    // The army counts each lost division once.
    if ((!bPresent || !bInField) && m_pArmy != nullptr)
        m_pArmy->OnDivisionLost(this);
}

void CDivision::ApplyShock(double a, double b)
{
    for (CBattalion* p : m_Battalions)
        p->ApplyShock(a, b);
    // Tested after the shock, so the ratio reflects the new losses. Numbers above 11 leave the
    // battle at 0.3 or less; lower numbers stay whatever their strength.
    if (m_nNumber > 11 && GetStrengthRatio(false) <= 0.3)
    {
        m_bOutOfBattle = 1;
        m_bStillInBattlefield = 0;
    }
}

void CDivision::ScaleBattalions(double a, double b)
{
    for (CBattalion* p : m_Battalions)
        p->ApplyLeadership(a, b);
}

void CDivision::StoreInitialStrength()
{
    m_nInitialStrength = 0;
    // The units' effectiveness is brought up to date before the strength is measured, so that
    // later ratios are taken against a current figure.
    for (CBattalion* p : m_Battalions)
        p->UpdateUnitEffectiveness();
    m_nInitialStrength = GetCombatStrength(true, true);
}

double CDivision::GetStrengthRatio(bool bByUnits) const
{
    // By units, all battalions count, out of battle or not. Otherwise the present combat strength
    // is measured against the one StoreInitialStrength kept.
    if (bByUnits)
    {
        int nLive = 0;
        int nAll = 0;
        for (const CBattalion* p : m_Battalions)
        {
            nLive += p->GetLiveUnits();
            nAll += p->GetUnits().GetCount(false, false);
        }
        return nAll > 0 ? static_cast<double>(nLive) / nAll : 0.0;
    }
    // A division without an initial strength has none to lose.
    if (m_nInitialStrength == 0)
        return 0.0;
    return static_cast<double>(GetCombatStrength(true, true)) / m_nInitialStrength;
}

bool CDivision::IsBelowStrength(double dRatio) const
{
    return GetStrengthRatio(false) < dRatio;
}

double CDivision::GetAggressiveness() const
{
    // A missing commander or army general weighs neutral (0.5).
    double dCommander = 0.5;
    if (m_pGeneral != nullptr)
        dCommander = m_pGeneral->GetAggressiveness();
    else
        WLIB_Log(WLIB_LOG_TRACE,
                 "CDivision::GetAggressiveness: division %d has no commander, aggressiveness 0.5\n",
                 m_nNumber);
    const CPerson* pArmyGeneral = nullptr;
    if (m_pArmy != nullptr)
        for (const CDivision* p : m_pArmy->GetDivisions())
            if (p != nullptr && p->GetNumber() == 0)
            {
                pArmyGeneral = p->GetCommander();
                break;
            }
    double dGeneral = 0.5;
    if (pArmyGeneral != nullptr)
        dGeneral = pArmyGeneral->GetAggressiveness();
    else
        WLIB_Log(WLIB_LOG_TRACE,
                 "CDivision::GetAggressiveness: army without a general, aggressiveness 0.5\n");
    // The commander weighs five eighths and the general three: 0.8 and 0.4 give (1.2 + 4.0) / 8 =
    // 0.65. The floor of 0.1 protects Think, which divides by this value.
    return std::max((3.0 * dGeneral + 5.0 * dCommander) * 0.125, 0.1);
}

// Asks for an arrived division in battle, and allows it 300 beyond the field's border.
bool CDivision::IsOnField() const
{
    if (m_bOutOfBattle != 0 || m_nArrivalFrame != -1 || m_pField == nullptr)
        return false;
    CRect rect = m_pField->GetRect();
    rect.Inflate(300, 300);
    return rect.Contains(m_Position);
}

// Numbers 0 to 11 count as present as long as they are in battle; later ones must have arrived and
// stand inside the field. Out of battle, units left on the field count if the caller asks for
// remnants.
bool CDivision::IsPresent(bool bCountRemnants) const
{
    if (m_bOutOfBattle != 0)
    {
        if (!bCountRemnants)
            return false;
        int n = 0;
        for (const CBattalion* p : m_Battalions)
            n += p->CountUnitsInBattlefieldRect();
        return n > 0;
    }
    if (m_nNumber >= 0 && m_nNumber <= 11)
        return true;
    return m_nArrivalFrame == -1 && m_pField != nullptr && m_pField->GetRect().Contains(m_Position);
}

bool CDivision::TestKind() const
{
    const int nKind = GetKind();
    const int nCivilization = m_pArmy != nullptr ? m_pArmy->GetCivilization() : 0;
    return nKind == 0 || (nKind == 1 && (nCivilization == 1 || nCivilization == 2));
}

// ---- orders ---------------------------------------------------------------------------------------------

int CDivision::GetBattalionCode(int, int nDivisionCode)
{
    // The table for a change of formation in place, apart from the one used for fresh orders: type
    // 16 gives 32 here but 256 there, and types 8 and 1024 fall to the default.
    switch (nDivisionCode)
    {
    case 1:
        return 4;
    case 2:
        return 2;
    case 16:
        return 32;
    case 64:
        return 32;
    case 128:
        return 2048;
    case 256:
        return 4096;
    default:
        return 8; // 32 included, which had no code of its own
    }
}

// Gives the battalion code for a division order and tells whether the slots come from the base
// formation. That second answer does not depend on nIndex, so PassOrderToBattalions can ask it
// once for index 0.
int CDivision::GetOrderBattalionCode(int nIndex, int nDivisionCode, bool* pUseBase)
{
    bool bBase = false;
    int nCode = 8;
    switch (nDivisionCode)
    {
    case 1:
        nCode = 4;
        bBase = true;
        break;
    case 2:
        nCode = 2;
        bBase = true;
        break;
    case 4:
        // Type 4 splits the division: battalions 0 and 3 get 8, while 1 and 2 get 2.
        nCode = nIndex == 0 || nIndex == 3 ? 8 : 2;
        bBase = true;
        break;
    case 8:
        nCode = 65536;
        bBase = true;
        break;
    case 16:
        nCode = 256;
        break;
    case 32:
        nCode = 8;
        bBase = true;
        break;
    case 64:
        nCode = 32;
        break;
    case 128:
    case 1024:
        nCode = 2048;
        break;
    case 256:
        nCode = 4096;
        break;
    case 2048:
    case 4096:
        nCode = 8;
        bBase = true;
        break;
    default:
        nCode = 8;
        break;
    }
    if (pUseBase != nullptr)
        *pUseBase = bBase;
    return nCode;
}

// Follows the link from m_pFormation to its base or first value; the formation with nId serves
// when there is no such link. A positive link decides alone, so an id missing from the list gives
// null and callers need a fallback.
CDivFormation* CDivision::GetNextFormation(bool bUseBase, int32_t nId, bool bForce) const
{
    CDivFormation* pResult =
        (m_pFormationList != nullptr && nId != -1) ? m_pFormationList->FindById(nId) : nullptr;
    // Kind 4 uses the base formation whatever the caller asked, unless forced.
    if (GetKind() == 4 && !bForce)
        bUseBase = true;
    if (m_pFormation == nullptr || m_pFormationList == nullptr)
        return pResult;
    if (bUseBase)
    {
        if (m_pFormation->GetBaseId() > 0)
            return m_pFormationList->FindById(m_pFormation->GetBaseId());
    }
    else if (m_pFormation->GetFirstValue() > 0)
        return m_pFormationList->FindById(m_pFormation->GetFirstValue());
    return pResult;
}

// Takes over pOrder. Runs the next waiting action; if there is none it plans the next order, and
// with both queues empty it repeats or settles the current order. CheckActionDone calls it with
// null to move on after a finished action.
void CDivision::TakeOrder(COrder* pOrder, bool bClearActions)
{
    if (CountBattalionsInBattle() == 0)
    {
        delete pOrder;
        return;
    }
    if (pOrder != nullptr)
    {
        // At the front, the new order comes before those already queued. If the actions are not
        // cleared, the running legs are finished first.
        m_Orders.PushFront(pOrder);
        if (m_pArmy != nullptr && m_pField != nullptr &&
            m_pArmy->IsLocalPlayer(m_pField->GetContext().nLocalPlayerSlot))
        {
            const int nSound = BATTLE_GetServices().GetOrderSoundId(pOrder->GetType());
            BATTLE_GetServices().PlaySound(nSound, 0, static_cast<int>(m_nSoundId * 0.9), 10000);
        }
        // Copied now, because PlanOrder may replace the order and delete it.
        m_CurrentOrder.SetFromOrder(pOrder);
        m_nOrderType = m_CurrentOrder.GetType();
        PassOrderToBattalions(*pOrder);
    }
    if (bClearActions)
        m_Actions.Clear(true);
    if (COrder* pFirst = m_Actions.PopFront(); pFirst != nullptr)
    {
        m_bOrderDone = false;
        m_Action.SetFromOrder(*pFirst, m_pFormationList != nullptr
                                           ? m_pFormationList->FindById(pFirst->GetFormationId())
                                           : nullptr);
        delete pFirst;
        // Last means that nothing waits in either queue; the battalions then store this action as
        // their current order.
        ExecuteAction(m_Actions.GetFirst() == nullptr && m_Orders.GetFirst() == nullptr);
        return;
    }
    // PlanOrder takes over the order and leaves at least one action, so the inner call runs that
    // action and returns.
    if (COrder* pNext = m_Orders.PopFront(); pNext != nullptr)
    {
        PlanOrder(pNext);
        TakeOrder(nullptr, false);
        return;
    }
    const int32_t c = m_CurrentOrder.GetType();
    // The flag is cleared before the inner call, so the order is repeated once and not without
    // end. A fresh copy is handed in because TakeOrder takes ownership.
    if (m_bReissue != 0 && c != ORDER_TYPE_NONE)
    {
        // Handed back through the army's intake: the queues emptied, the order taken again.
        m_bReissue = 0;
        m_bTasked = 0;
        m_bOrderDone = false;
        m_bFallingBack = 0;
        m_Orders.Clear(true);
        TakeOrder(new COrder(&m_CurrentOrder), true);
        return;
    }
    if (m_nCooldown < 0)
        m_nCooldown = 0;
    int32_t nCode = m_Action.GetType();
    bool bKeep = false;
    // Picks the type in which the division stays after its order. After a fall-back, 64 becomes
    // 128: the action differs, so a 128 order is taken at the same target. When that ends, c and
    // the action are both 128 and the order is done.
    switch (c)
    {
    case 1:
    case 2:
    case 8:
    case 128:
    case 1024:
    case 2048:
        nCode = c;
        break;
    case 16:
    case 64:
        nCode = 128;
        break;
    default:
        // Late divisions have no slot of the army formation: their order always differs.
        if (c != GetSlotOrderType())
            nCode = DIV_ORDER_STAND;
        else
            bKeep = true;
        break;
    }
    // The resting type is already in force. Without this stop, the code below would keep issuing
    // the same order.
    if (bKeep ? m_Action.GetType() == c : nCode == m_Action.GetType())
    {
        m_bOrderDone = true;
        m_bFallingBack = 0;
        m_bCommitted = 1;
        m_bTasked = 0;
        return;
    }
    if (!bKeep)
        m_Action.SetType(nCode);
    // Before its first action a division has no target: it stands where it is.
    if (m_Action.GetTarget() == PT2I_NONE)
        m_Action.Set(__LINE__, __FILE__, m_Action.GetType(), m_Position, m_Facing);
    TakeOrder(m_Action.MakeOrder(), true);
    m_bFallingBack = 0;
    m_bCommitted = 1;
    m_bTasked = 0;
}

// Tells the battalions the final goal of the whole order. Their marching comes separately from
// ExecuteAction, leg by leg.
void CDivision::PassOrderToBattalions(const COrder& order)
{
    bool bBase = false;
    GetOrderBattalionCode(0, order.GetType(), &bBase);
    // Set before GetNextFormation, which starts from m_pFormation. An unknown id keeps the old
    // formation.
    if (m_pFormationList != nullptr)
    {
        if (CDivFormation* p = m_pFormationList->FindById(order.GetFormationId()); p != nullptr)
            m_pFormation = p;
    }
    CDivFormation* pSlots = GetNextFormation(bBase, order.GetFormationId(), false);
    if (pSlots == nullptr)
        pSlots = m_pFormation;
    // A division with one battalion sends it to the order's own point, without a slot offset.
    const bool bSingle = m_Battalions.GetSize() == 1;
    for (int i = 0; i < 4; ++i)
    {
        CBattalion* p = FindBattalion(i, true, false);
        if (p == nullptr)
            continue;
        CPt2i target = order.GetTargetPt();
        COrientation facing = order.GetFacing();
        if (!bSingle && pSlots != nullptr)
        {
            target = target + pSlots->GetSlotPosition(i, order.GetFacing(), 1.0f);
            facing = pSlots->GetSlotOrientation(i, order.GetFacing());
        }
        const COrder battalionOrder(GetOrderBattalionCode(i, order.GetType(), nullptr), target,
                                    pSlots != nullptr ? pSlots->GetSlotFormationId(i) : 1, facing);
        p->SetCurrentOrder(battalionOrder);
        p->SetObjectiveReached(false);
    }
}

// Takes over the order and fills m_Actions with its legs, the order itself or its replacement
// being the last.
void CDivision::PlanOrder(COrder* pOrder)
{
    if (pOrder == nullptr)
        return;
    if (pOrder->GetType() == ORDER_TYPE_NONE)
        pOrder->Set(DIV_ORDER_ADVANCE, pOrder->GetTargetPt(), pOrder->GetFormationId(), pOrder->GetFacing());
    m_Actions.Clear(true);
    const int32_t t = pOrder->GetType();
    // These types go in as one action, with neither a check of the point nor turning legs.
    if (t == 1 || t == 64 || t == 256)
    {
        m_Actions.PushBack(pOrder);
        return;
    }
    CPt2i from = m_Position;
    COrientation facing = m_Facing;
    COrder* pFinal = pOrder;
    const CPt2i valid = m_pField != nullptr
                            ? m_pField->FindValidPointForDivision(pOrder->GetTargetPt(), &m_Position, 10000)
                            : pOrder->GetTargetPt();
    if (valid != pOrder->GetTargetPt())
    {
        // An unusable target turns the order into a march to the nearest point the field allows,
        // facing the way there. The old order is deleted only after its formation has been read.
        pFinal = new COrder(DIV_ORDER_MARCH, valid, pOrder->GetFormationId(),
                            WLIB_GetOrientation(m_Position, valid));
        delete pOrder;
    }
    // Each leg starts from the place and facing where the one before ends. The loop stops when
    // MakeNextLeg hands back pFinal itself, which then belongs to the queue.
    for (;;)
    {
        COrder* pLeg = MakeNextLeg(from, facing, pFinal);
        m_Actions.PushBack(pLeg);
        if (pLeg == pFinal)
            break;
        from = pLeg->GetTargetPt();
        facing = pLeg->GetFacing();
    }
}

COrder* CDivision::MakeNextLeg(const CPt2i& from, const COrientation& facing, COrder* pFinal) const
{
    const CPt2i target = pFinal->GetTargetPt();
    const int d = WLIB_GetDistance(from, target);
    CPt2i legTarget;
    COrientation legFacing;
    int32_t nType = pFinal->GetType();
    // Close to the goal only an about-turn needs a leg of its own. Turning from 0 to 180 gives a
    // leg facing 90 at the target; the next call sees a difference of 90 and returns pFinal.
    if (d < 300)
    {
        if (!DivIsAboutTurn(facing, pFinal->GetFacing()))
            return pFinal;
        legTarget = target;
        legFacing = DivHalfTurn(facing, pFinal->GetFacing());
    }
    else if (d < 600)
    {
        // Stops 200 short, already in the final facing or halfway to it, so that the next leg
        // falls into the case above.
        legTarget = DivPointShortOf(target, from, 200);
        legFacing = DivIsAboutTurn(facing, pFinal->GetFacing()) ? DivHalfTurn(facing, pFinal->GetFacing())
                                                                : pFinal->GetFacing();
    }
    else
    {
        nType = DIV_ORDER_MARCH;
        const COrientation dir = WLIB_GetOrientation(from, target);
        // If the goal lies behind, the division first turns halfway on the spot. Otherwise, from
        // 1000 away, it marches 800 and leaves the last 200 to the final action.
        if (DivIsAboutTurn(facing, dir))
        {
            legTarget = from;
            legFacing = DivHalfTurn(facing, dir);
        }
        else
        {
            legTarget = DivPointShortOf(target, from, 200);
            legFacing = dir;
        }
    }
    const CPt2i raw = legTarget;
    if (m_pField != nullptr)
        legTarget = m_pField->FindValidPointForDivision(raw, &m_Position, 10000);
    // A leg that neither moves nor turns would make PlanOrder loop on the same input. The point is
    // pushed toward the target by 25, 50, 75 and so on until the field yields another place. Close
    // to the target, or past it, the final order is taken directly. Real turns on the spot are
    // exempt.
    if (DivIsNearFacing(legFacing, facing))
    {
        CPt2i moved = raw;
        for (int i = 1; i <= 25 && legTarget == from; ++i)
        {
            moved = raw + CPt2i(target - raw, 25 * i);
            if (WLIB_IsInRange(moved, target, 50) || WLIB_GetDistance(from, moved) > d)
                return pFinal;
            legTarget =
                m_pField != nullptr ? m_pField->FindValidPointForDivision(moved, &m_Position, 10000) : moved;
        }
    }
    return new COrder(nType, legTarget, pFinal->GetFormationId(), legFacing);
}

// Turns m_Action into one order per battalion: the type chooses the battalion code and the
// formation whose slots are used.
void CDivision::ExecuteAction(bool bLast)
{
    CDivFormation* pA = m_Action.GetFormation();
    CDivFormation* pBefore = m_pFormation;
    const int32_t t = m_Action.GetType();
    const int32_t nA = pA != nullptr ? pA->GetId() : -1;
    // A march does not take the action's formation here; CheckActionDone sets it once the march is
    // finished.
    if (t != DIV_ORDER_MARCH)
        m_pFormation = pA;
    CDivFormation* pS = nullptr;
    int nCode = 0;
    bool bOrderHolding = false;
    switch (t)
    {
    case 1:
        pS = GetNextFormation(true, nA, false);
        // Code 4 if the division already stood in this formation, 2 if it must first change into
        // it.
        nCode = pBefore != nullptr && pA != nullptr && pBefore->GetId() == nA ? 4 : 2;
        break;
    case 2:
        pS = GetNextFormation(true, nA, false);
        nCode = 2;
        break;
    case 8:
        pS = GetNextFormation(true, nA, false);
        nCode = 65536;
        break;
    case 16:
    {
        // The follow-up is sought from the formation held before this action, so m_pFormation is
        // set back for the call. Afterwards it takes the follow-up, or its earlier value if there
        // is none.
        const bool bFlag = (m_CurrentOrder.GetType() & 0x1C0F) != 0 || nA == 38 || nA == 39;
        CDivFormation* pSaved = m_pFormation;
        m_pFormation = pBefore;
        pS = GetNextFormation(bFlag, nA, false);
        m_pFormation = pS != nullptr ? pS : pSaved;
        nCode = 256;
        break;
    }
    case 64:
        pS = GetNextFormation(false, nA, false);
        nCode = 32;
        bOrderHolding = true;
        break;
    case 128:
        pS = GetNextFormation(false, nA, false);
        nCode = 2048;
        break;
    case 256:
        pS = pA;
        nCode = 4096;
        bOrderHolding = true;
        break;
    case 512:
        pS = GetNextFormation(false, nA, false);
        nCode = 8;
        break;
    case 1024:
        pS = GetNextFormation(false, nA, false);
        nCode = 2048;
        break;
    case 2048:
        pS = GetNextFormation(true, nA, false);
        nCode = 8;
        break;
    default:
        return;
    }
    // Where a follow-up formation is missing, the action's own serves.
    if (pS == nullptr)
        pS = pA;
    if (pS == nullptr)
        return;
    // A computer's holding battalions are left alone, except by types 64 and 256, which reach them
    // too.
    const bool bSkipHolding = !bOrderHolding && IsComputerArmy();
    const bool bSingle = m_Battalions.GetSize() == 1;
    for (int i = 0; i < 4; ++i)
    {
        CBattalion* p = FindBattalion(i, true, bSkipHolding);
        if (p == nullptr)
            continue;
        const CPt2i expected = m_Action.GetTarget() + pS->GetSlotPosition(i, m_Action.GetFacing(), 1.0f);
        // A lone battalion goes straight to the division's target unless it has finished an action
        // that already aimed at its slot.
        const bool bDirect = bSingle && (!p->IsOrderDone() || p->GetAction().GetTarget() != expected);
        CPt2i target = m_Action.GetTarget();
        COrientation facing = m_Action.GetFacing();
        if (!bDirect)
        {
            facing = pS->GetSlotOrientation(i, m_Action.GetFacing());
            // A retreat keeps the full slot distance; the other types draw small battalions closer
            // in.
            target = t == 256 ? expected
                              : m_Action.GetTarget() + GetBattalionSlotOffset(*p, *pS, m_Action.GetFacing());
        }
        OrderBattalion(i, new COrder(nCode, target, pS->GetSlotFormationId(i), facing), true, true, bLast,
                       false);
        p->SetMayAdvance(t != 128);
    }
    // Think counts this down while its pressure lock is on.
    if (t == 1024)
        m_nCooldown = 150;
}

CPt2i CDivision::GetBattalionSlotOffset(const CBattalion& battalion, const CDivFormation& formation,
                                        const COrientation& facing) const
{
    const int nLive = battalion.GetLiveUnits();
    if (nLive > 5 || battalion.GetType() == 4 || battalion.GetType() == 7)
        return formation.GetSlotPosition(battalion.GetIndex(), m_Action.GetFacing(), 1.0f);
    const CPt2i full = formation.GetSlotPosition(battalion.GetIndex(), facing, 1.0f);
    // Battalions with 5 or fewer live units move toward the division's centre: with 4 left, a slot
    // 200 away becomes 200 * 0.5 = 100.
    const int nLength = static_cast<int>(std::lround(WLIB_GetDistance(CPt2i(0, 0), full) * (nLive * 0.125)));
    // A zero offset has no direction to scale, and without live units the length is 0.
    if (full == CPt2i(0, 0) || nLength <= 0)
        return CPt2i(0, 0);
    return CPt2i(full, nLength);
}

// Takes over pOrder: it is deleted if the battalion does not exist, otherwise it goes on to
// ExecuteOrder. No battalion is filtered out here, so callers must have done that.
void CDivision::OrderBattalion(int nIndex, COrder* pOrder, bool bClearUnitOrders, bool bReplace, bool bStore,
                               bool bMark)
{
    CBattalion* p = FindBattalion(nIndex, false, false);
    if (p == nullptr || pOrder == nullptr)
    {
        delete pOrder;
        return;
    }
    (void)bClearUnitOrders; // ExecuteOrder with replace empties the battalion's queue
    // The target is fitted first, so the stored order and the executed one carry the same point.
    if (m_pField != nullptr)
        pOrder->SetTarget(m_pField->FindValidPointForUnit(pOrder->GetTargetPt(), p->GetPosition(), 10000));
    // Storing keeps the previous order: the battalion recognises a repeated order against the one
    // before the division's new order, not against the order it is handed now.
    if (bStore)
        p->StoreCurrentOrder(*pOrder);
    // Comes after the storing, which still reads pOrder; from here on the order belongs to the
    // battalion.
    p->ExecuteOrder(pOrder, bReplace);
    if (bMark)
        p->SetResume(true);
}

