// The army's situation (where it should strike, one bit) chosen from its sector tallies, and the
// division roles dealt for it: guards, weak divisions, the three band groups and late arrivals; the
// enemy queries the choice reads; and the collectors that gather divisions by number range.

#include "army/Army.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "battle/BattleContext.h"
#include "battle/Unit.h"
#include "command/Division.h"
#include "people/Person.h"

#include <algorithm>

namespace
{
// A division's role is a word of these bits, and several names share bits. SetRoleFlags is given
// the whole word, so bits left out of a call are dropped.
constexpr uint32_t SIT_ROLE_SUPPORT = 0x1;
constexpr uint32_t SIT_ROLE_ENGAGE = 0x8;
constexpr uint32_t SIT_ROLE_ROWS01 = 0x20;
constexpr uint32_t SIT_ROLE_ROWS45 = 0x40;
constexpr uint32_t SIT_ROLE_CENTRE = 0x80;
constexpr uint32_t SIT_ROLE_GENERAL = 0x100;
// This is the general's bit 0x100 plus the support bit 0x1, so a test for either bit also matches
// a guard.
constexpr uint32_t SIT_ROLE_GUARD = 0x101;
constexpr uint32_t SIT_ROLE_WEAK = 0x200;
// 0x808 contains the engage bit 0x8, so late arrivals also answer to a test for SIT_ROLE_ENGAGE.
constexpr uint32_t SIT_ROLE_LATE = 0x808;
constexpr uint32_t SIT_ROLE_KEPT = 0x1000;

// True for the situations whose roles are dealt out by group counts. GetGroupCounts needs a case
// for each value accepted here, or its counts stay zero and no band role is dealt.
bool SitIsTableSituation(int32_t s)
{
    return s == 2 || s == 4 || s == 64 || s == 128 || s == 256 || s == 512 || s == 1024;
}

// The category mask of a situation; false when the situation leaves the mask as it is.
bool SitGetCategoryMask(int32_t s, uint32_t* pMask)
{
    // From 4 to 512 the mask equals the situation shifted left by ten, as with 4 giving 0x1000.
    // 1024 and 2048 break that pattern, so a shift can't replace the switch.
    switch (s)
    {
    case 4:
        *pMask = 0x1000;
        return true;
    case 8:
        *pMask = 0x2000;
        return true;
    case 16:
        *pMask = 0x4000;
        return true;
    case 32:
        *pMask = 0x8000;
        return true;
    case 64:
        *pMask = 0x10000;
        return true;
    case 128:
        *pMask = 0x20000;
        return true;
    case 256:
        *pMask = 0x40000;
        return true;
    case 512:
        *pMask = 0x80000;
        return true;
    case 1024:
        *pMask = 0x20000000;
        return true;
    case 2048:
        *pMask = 0x40000000;
        return true;
    // Situations 1, 2 and 4096 end here with *pMask untouched, and UpdateSituation then keeps the
    // army's previous mask.
    default:
        return false;
    }
}

void SitSet(int anOut[3], int a, int b, int c)
{
    anOut[0] = a;
    anOut[1] = b;
    anOut[2] = c;
}
} // namespace

// ---- enemy armies and own divisions ---------------------------------------------------------------

int CArmy::CountEnemyDivisions() const
{
    // Without a battlefield the count is 0, which ChooseSituation reads as no enemy left.
    if (m_pField == nullptr)
        return 0;
    int n = 0;
    for (int nPlayer = 0; nPlayer < 4; ++nPlayer)
        if (GetRelation(nPlayer) == RELATION_ENEMY)
            if (const CArmy* pEnemy = m_pField->GetArmies().FindByID(nPlayer); pEnemy != nullptr)
                n += pEnemy->GetDivisionCount();
    return n;
}

bool CArmy::NoEnemyArmyPresent() const
{
    // Having no battlefield counts as having no enemy. Otherwise an enemy army matters here only
    // while its flags are up.
    if (m_pField == nullptr)
        return true;
    for (int nPlayer = 0; nPlayer < 4; ++nPlayer)
        if (GetRelation(nPlayer) == RELATION_ENEMY)
            if (const CArmy* pEnemy = m_pField->GetArmies().FindByID(nPlayer);
                pEnemy != nullptr && pEnemy->AreFlagsUp())
                return false;
    return true;
}

bool CArmy::IsEnemyGeneralInZone() const
{
    // An enemy army with its flags up is enough for true, and no general is looked for. The
    // position test in zone 4 decides only when there is no such army.
    if (!NoEnemyArmyPresent())
        return true;
    const CUnit* pUnit = FindEnemyGeneralUnit(true);
    return pUnit != nullptr && pUnit->IsActive() && !pUnit->IsLost() &&
           GetZone(4).Contains(pUnit->GetPosition());
}

bool CArmy::HasPendingReinforcements() const
{
    for (const CDivision* pDivision : m_Divisions)
    {
        // Numbers above 11 count as pending unless the arrival frame is one of the three excluded
        // values. The frame isn't compared with the battle's current frame.
        const int nArrival = pDivision->GetArrivalFrame();
        if (pDivision->GetNumber() > 11 && nArrival != -1 && nArrival != -2 && nArrival != 2147483647)
            return true;
    }
    return false;
}

bool CArmy::IsLocalHumanArmy() const
{
    // The null test must stay ahead of the last call, which reads the slot through m_pField.
    return m_bHuman && m_pField != nullptr && IsLocalPlayer(m_pField->GetContext().nLocalPlayerSlot);
}

void CArmy::SwitchToAIMode1()
{
    // Clears bit 0x4000 and leaves the other role bits standing.
    for (CDivision* pDivision : m_Divisions)
        pDivision->SetRoleFlags(pDivision->GetRoleFlags() & ~0x4000u);
    m_nAIMode = 1;
}

void CArmy::CollectSlotDivisions(CDivList* pOut, bool bActiveOnly, bool bWith7And11, bool bWith0) const
{
    // Matches are added to pOut without clearing it, which lets ChooseSituation gather two number
    // ranges into one list. Divisions 7, 11 and 0 join only when their switches ask for them.
    for (CDivision* pDivision : m_Divisions)
    {
        const int n = pDivision->GetNumber();
        if (n < 0 || n > 11)
            continue;
        if ((n == 7 || n == 11) && !bWith7And11)
            continue;
        if (n == 0 && !bWith0)
            continue;
        if (bActiveOnly && (pDivision->IsOutOfBattle() || !pDivision->HasPresentUnits()))
            continue;
        pOut->Add(pDivision);
    }
}

namespace
{
void SitCollectRange(const CDivList& divisions, int nFirst, int nLast, CDivList* pOut, bool bActiveOnly,
                     bool bArrivalAboveMinus2, bool bAnyArrival)
{
    // The two arrival switches work in opposite directions: bArrivalAboveMinus2 removes frames of
    // -2 and below, while bAnyArrival, when false, removes frames above 0. With both true, frames
    // -1, 0 and 500 pass and -2 fails. With true and false, 500 fails too.
    for (CDivision* pDivision : divisions)
    {
        const int n = pDivision->GetNumber();
        if (n < nFirst || n > nLast)
            continue;
        if (bActiveOnly && (pDivision->IsOutOfBattle() || !pDivision->HasPresentUnits()))
            continue;
        if (bArrivalAboveMinus2 && pDivision->GetArrivalFrame() <= -2)
            continue;
        if (!bAnyArrival && pDivision->GetArrivalFrame() > 0)
            continue;
        pOut->Add(pDivision);
    }
}
} // namespace

void CArmy::CollectDivisions12to16(CDivList* pOut, bool bActiveOnly, bool bArrivalAboveMinus2,
                                   bool bAnyArrival) const
{
    SitCollectRange(m_Divisions, 12, 16, pOut, bActiveOnly, bArrivalAboveMinus2, bAnyArrival);
}

void CArmy::CollectDivisions17to22(CDivList* pOut, bool bActiveOnly, bool bArrivalAboveMinus2,
                                   bool bAnyArrival) const
{
    SitCollectRange(m_Divisions, 17, 22, pOut, bActiveOnly, bArrivalAboveMinus2, bAnyArrival);
}

int64_t CArmy::SumFriendlyWeight(int nRowFrom, int nRowTo, int nColFrom, int nColTo) const
{
    // Both ends of the row and column ranges are included and nothing checks them against the
    // arrays. Widening the first term to 64 bits keeps the addition of attack and defence from
    // overflowing 32 bits.
    int64_t n = 0;
    for (int r = nRowFrom; r <= nRowTo; ++r)
        for (int c = nColFrom; c <= nColTo; ++c)
            n += int64_t{m_anFriendlyAttack[r][c]} + m_anFriendlyDefence[r][c];
    return n;
}

int64_t CArmy::SumEnemyWeight(int nRowFrom, int nRowTo, int nColFrom, int nColTo) const
{
    int64_t n = 0;
    for (int r = nRowFrom; r <= nRowTo; ++r)
        for (int c = nColFrom; c <= nColTo; ++c)
            n += int64_t{m_anEnemyAttack[r][c]} + m_anEnemyDefence[r][c];
    return n;
}

// ---- the situation --------------------------------------------------------------------------------

void CArmy::UpdateSituation()
{
    // Situation 1 remains for AI modes other than 1, 2 and 3. It isn't a table situation, so
    // AssignDivisionRoles goes by number and position.
    int32_t s = 1;
    if (m_nAIMode == 1 || m_nAIMode == 3)
        s = ChooseSituation();
    else if (m_nAIMode == 2)
        s = ChooseSituationMode2();
    // The test needs the old m_nSituationCode, so it must come before the new code is stored. It
    // must also precede the role deal, because GetGuardCount returns 0 in mode 3 but can grant
    // guards in mode 1.
    if (m_nAIMode == 3 && (s == 2 || s == 4096) && s != m_nSituationCode)
        SwitchToAIMode1();
    AssignDivisionRoles(s);
    m_bSituationChosen = 1;
    m_nSituationCode = s;
    uint32_t nMask = 0;
    if (SitGetCategoryMask(s, &nMask))
        m_nFormationCategoryMask = nMask;
}

int32_t CArmy::ChooseSituationMode2()
{
    const int32_t nFrame = m_pField != nullptr ? m_pField->GetContext().nBattleFrame : 0;
    // Formation types 133 and 134 hold situation 1024 through frame 3600 when engaged and through
    // frame 7200 when not. At frame 5000 an engaged army therefore chooses normally, while an
    // unengaged one still gets 1024.
    if ((m_nFormationType == 133 || m_nFormationType == 134) &&
        ((m_bEngaged && nFrame <= 3600) || (!m_bEngaged && nFrame <= 7200)))
        return 1024;
    return ChooseSituation();
}

int32_t CArmy::ChooseSituation()
{
    // An army that has divisions but faces no enemy divisions gets 4096 before any weighing is
    // done.
    if (CountEnemyDivisions() <= 0 && !m_Divisions.IsEmpty())
        return 4096;
    // Low aggressiveness settles on 2 at once, but mode 3 and formation types 133 and 134 still go
    // through the full weighing.
    if (m_nAggressiveness < 1 && m_nAIMode != 3 && m_nFormationType != 133 && m_nFormationType != 134)
        return 2;
    // The limit for bLate is drawn anew on each call and lies between 360 * 8 = 2880 and 360 * 15
    // = 5400 frames, so two calls at the same frame can disagree.
    const int r = WLIB_RandomInt(8, 15, 0, __FILE__, __LINE__);
    const int32_t nFrame = m_pField != nullptr ? m_pField->GetContext().nBattleFrame : 0;
    const bool bLate = nFrame > 360 * r;

    // Adding 2 to both sides keeps the divisions below away from 0 / 0 and makes an empty band
    // even: 2 / (2 + 2) = 0.5. The sums cover the three row bands, then columns 0-1 and 10-11
    // across all six rows.
    const float F01 = static_cast<float>(SumFriendlyWeight(0, 1, 0, 11) + 2);
    const float F23 = static_cast<float>(SumFriendlyWeight(2, 3, 0, 11) + 2);
    const float F45 = static_cast<float>(SumFriendlyWeight(4, 5, 0, 11) + 2);
    const float E01 = static_cast<float>(SumEnemyWeight(0, 1, 0, 11) + 2);
    const float E23 = static_cast<float>(SumEnemyWeight(2, 3, 0, 11) + 2);
    const float E45 = static_cast<float>(SumEnemyWeight(4, 5, 0, 11) + 2);
    const float Fown = static_cast<float>(SumFriendlyWeight(0, 5, 0, 1) + 2);
    const float Eown = static_cast<float>(SumEnemyWeight(0, 5, 0, 1) + 2);
    int64_t nFar = SumFriendlyWeight(0, 5, 10, 11) + 2;
    // Arriving strength above 500 strengthens the far columns by 80 percent of its value when
    // aggressiveness exceeds 1. A strength of 1000 adds 800.
    if (m_nArrivingStrength > 500 && m_nAggressiveness > 1)
        nFar += WLIB_Trunc(0.8 * m_nArrivingStrength);
    const float Ffar = static_cast<float>(nFar);
    const float Efar = static_cast<float>(SumEnemyWeight(0, 5, 10, 11) + 2);

    // A missing general weighs neutral: aggressiveness 0.5.
    float g = 0.5f;
    // A general who exists but isn't an active adult also leaves g at 0.5.
    if (m_pGeneral == nullptr)
        WLIB_Log(WLIB_LOG_TRACE, "CArmy::ChooseSituation: army %d has no general, aggressiveness 0.5\n",
                 m_nArmyId);
    else if (m_pGeneral->IsActiveAdult())
        g = m_pGeneral->GetAggressiveness();
    // With g at 0.5, G is 1 and the shares stay as they are. With g at 0.8, G is 1.3 and an even
    // share of 0.5 becomes 0.65, enough to pass the 0.6 tests below. The results can therefore
    // exceed 1.
    const float G = 0.5f + g;
    float r01 = G * F01 / (F01 + E01);
    float r23 = G * F23 / (F23 + E23);
    float r45 = G * F45 / (F45 + E45);
    const float rOwn = G * Fown / (Fown + Eown);
    const float rFar = G * Ffar / (Ffar + Efar);
    const bool bGeneralSeen = IsEnemyGeneralInZone();
    // Even shares at both ends cancel out, since 0.2 * (0.5 + 0.5) - 0.2 = 0. Shares of 0.8 and
    // 0.7 raise s by 0.1.
    float s = m_fForceShare + 0.2f * (rFar + rOwn) - 0.2f;

    // The situation already held bends the numbers before the thresholds are applied, mostly in
    // its own favour, so small changes in strength are less likely to flip the choice.
    switch (m_nSituationCode)
    {
    case 2:
    case 4096:
        // This helps s over the 0.85 that gives situation 2: 0.72 becomes 0.864.
        s *= 1.2f;
        break;
    case 4:
        // Lowers strong outer bands and lifts a middling centre, which favours staying at 4. An
        // r01 of 0.7 drops to 0.56 and an r23 of 0.55 rises to 0.66, on opposite sides of the 0.6
        // test.
        if (r01 > 0.6f)
            r01 *= 0.8f;
        if (r45 > 0.6f)
            r45 *= 0.8f;
        if (r23 < 0.6f)
            r23 *= 1.2f;
        if (s < 0.5f)
            s *= 1.2f;
        break;
    case 64:
    case 128:
        // Pulls s towards the range from 0.5 to 0.6. A value of 0.7 becomes 0.56, under the 0.6
        // that separates 64 and 128 from 256 and 512.
        if (s < 0.5f)
            s *= 1.2f;
        else if (s > 0.6f)
            s *= 0.8f;
        if (m_nSituationCode == 64)
            r01 *= 1.2f;
        else
            r45 *= 1.2f;
        break;
    case 256:
    case 512:
        // Lifts s over the same 0.6 dividing value, as 0.55 becomes 0.66, so that 256 or 512 tends
        // to be chosen again.
        if (s < 0.6f)
            s *= 1.2f;
        if (m_nSituationCode == 256)
            r01 *= 1.2f;
        else
            r45 *= 1.2f;
        break;
    case 1024:
        s *= 0.8f;
        break;
    default:
        break;
    }
    // This factor multiplies on top of the one from the switch. An army in situation 1024 with
    // formation type 134 has s scaled by 0.8 * 0.5 = 0.4.
    if (m_nFormationType == 133)
        s *= 0.7f;
    else if (m_nFormationType == 134)
        s *= 0.5f;
    // bHold closes the low-share branch below, either because the battle is late or because both
    // ends of the field are well held.
    const bool bHold = bLate || (rFar > 0.5f && rOwn > 0.75f);
    // The general's aggressiveness becomes the chance of skipping the low-share branch. At 0.5, t
    // is 10, so rolls of 1 to 9 skip it and 10 to 100 take it. Without a living general t is 0 and
    // no roll skips it.
    const int t = m_pGeneral != nullptr && m_pGeneral->IsAlive()
                      ? WLIB_Trunc(m_pGeneral->GetAggressiveness() * 100.0 * 0.2)
                      : 0;

    // Both collectors append, so the strength measured covers active divisions 1 to 11 and 12 to
    // 16. Division 0 is left out.
    CDivList scratch;
    CollectDivisions12to16(&scratch, true, true, true);
    CollectSlotDivisions(&scratch, true, true, false);
    // The low-share branch normally opens at 0.6 or less. If the force comparison succeeds with
    // nothing pending, the limit falls to -0.15, which all but closes it. The ratio asked for
    // shrinks as the general grows bolder: 1 / (0.5 + 0.25) is 1.33 and 1 / (0.75 + 0.25) is 1.
    float d = 0.6f;
    const bool bPending = HasPendingReinforcements();
    if (m_nAggressiveness >= 3 && !bPending &&
        ForceRatioDeep(1.0 / (GetGeneralAggressiveness() + 0.25), scratch.GetCombatStrength(true, true)))
        d = -0.15f;

    if (s <= d && !bHold)
    {
        const int p = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
        if (p >= t)
        {
            // Pending reinforcements override the temperament for aggressiveness 3 and up.
            if (m_nAggressiveness >= 3 && bPending)
                return 1024;
            switch (m_nTemperament)
            {
            case 1:
                return 2;
            case 2:
                return 4;
            case 3:
                return 512;
            case 4:
                return 256;
            default:
                return 1024;
            }
        }
    }
    // This comes after the low-share branch, so a weak army can already have returned something
    // other than 4096.
    if (!bGeneralSeen)
        return 4096;
    if (s > 0.85f)
        return 2;
    // An outer band above 0.6 wins over a strong centre. With r01 at 0.7, r45 at 0.65 and s at 0.7
    // the result is 256; with s at 0.6 it would be 64. Equal bands go to the rows 4-5 side.
    if (r01 > 0.6f || r45 > 0.6f)
    {
        if (s > 0.6f)
            return r01 > r45 ? 256 : 512;
        return r01 > r45 ? 64 : 128;
    }
    if (r23 > 0.6f)
        return 4;
    return r01 > r45 ? 64 : 128;
}

// ---- division roles -------------------------------------------------------------------------------

int CArmy::GetGuardCount(int32_t nSituation, int n) const
{
    // This answer ignores n and can be 1 for an empty list; the caller's loop stops on that by
    // itself.
    if (m_nAIMode == 2 && m_nTemperament >= 2 && GetArmyFormationId() == -997)
        return 1;
    if (m_nAIMode != 1 && m_nAIMode != 2)
        return 0;
    // 0x3fe covers the bits from 2 to 512, so 1024 is the one table situation outside bBand.
    const bool bBand = (nSituation & 0x3fe) != 0;
    const bool bPending = HasPendingReinforcements();
    if (n == 0)
        return 0;
    if (n == 1)
        return bBand ? 0 : 1;
    if (n == 2)
        return bPending ? 1 : (bBand ? 0 : 1);
    // Outside the band situations five or more divisions give two guards. Because this returns
    // first, the tests for 10 and 11 concern band situations alone.
    if (n >= 5 && !bBand)
        return 2;
    if (n == 10)
        return bPending ? 2 : 1;
    if (n == 11)
        return 2;
    return 1;
}

void CArmy::GetGroupCounts(int32_t s, int n, int64_t E01, int64_t E23, int64_t E45, int anOut[3])
{
    SitSet(anOut, 0, 0, 0);
    // The fixed tables have rows 0 to 11, so the clamp keeps n a legal index. For the table
    // situations the three counts add up to the clamped n.
    n = std::clamp(n, 0, 11);
    // The comparisons are strict, so a tie for the heaviest band leaves all three Top flags false
    // and the choice falls to the later tests.
    const bool b01Top = E01 > E23 && E01 > E45;
    const bool b23Top = E23 > E01 && E23 > E45;
    const bool b45Top = E45 > E01 && E45 > E23;
    const bool b23Bottom = E23 < E01 && E23 < E45;
    const int k = n / 3;
    switch (s)
    {
    // Deals evenly, then gives one spare division to the heaviest band, or two spares to all but
    // the lightest. With enemy weights 50, 90 and 60, seven divisions split 2, 3, 2 and eight
    // split 2, 3, 3.
    case 2:
        if (n % 3 == 0)
            SitSet(anOut, k, k, k);
        else if (n % 3 == 1)
        {
            if (b23Top)
                SitSet(anOut, k, k + 1, k);
            else if (E01 >= E45)
                SitSet(anOut, k + 1, k, k);
            else
                SitSet(anOut, k, k, k + 1);
        }
        else if (b23Bottom)
            SitSet(anOut, k + 1, k, k + 1);
        else if (E01 > E45)
            SitSet(anOut, k + 1, k + 1, k);
        else
            SitSet(anOut, k, k + 1, k + 1);
        break;
    // Close to situation 2, but with two spares the centre always gets one. For eight divisions
    // and weights 90, 10 and 60, situation 2 gives 3, 2, 3 and this gives 3, 3, 2.
    case 1024:
        if (n % 3 == 0)
            SitSet(anOut, k, k, k);
        else if (n % 3 == 1)
        {
            if (b01Top)
                SitSet(anOut, k + 1, k, k);
            else if (E23 >= E45)
                SitSet(anOut, k, k + 1, k);
            else
                SitSet(anOut, k, k, k + 1);
        }
        else if (E01 > E45)
            SitSet(anOut, k + 1, k + 1, k);
        else
            SitSet(anOut, k, k + 1, k + 1);
        break;
    case 4:
    {
        // Favours the centre, as nine divisions split 2, 5, 2. The zero rows for 3, 6, 7, 10 and
        // 11 are placeholders that the tests below overwrite using the enemy weights.
        static const int fixed[12][3] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 0, 0}, {1, 2, 1}, {1, 3, 1},
                                         {0, 0, 0}, {0, 0, 0}, {2, 4, 2}, {2, 5, 2}, {0, 0, 0}, {0, 0, 0}};
        SitSet(anOut, fixed[n][0], fixed[n][1], fixed[n][2]);
        if (n == 3)
            E01 > E45 ? SitSet(anOut, 1, 2, 0) : SitSet(anOut, 0, 2, 1);
        else if (n == 6)
            b23Top ? SitSet(anOut, 1, 4, 1) : (E01 >= E45 ? SitSet(anOut, 2, 3, 1) : SitSet(anOut, 1, 3, 2));
        else if (n == 7)
            E01 >= E45 ? SitSet(anOut, 2, 4, 1) : SitSet(anOut, 1, 4, 2);
        else if (n == 10)
            b23Top ? SitSet(anOut, 2, 6, 2) : (E01 >= E45 ? SitSet(anOut, 3, 5, 2) : SitSet(anOut, 2, 5, 3));
        else if (n == 11)
            E01 >= E45 ? SitSet(anOut, 3, 6, 2) : SitSet(anOut, 2, 6, 3);
        break;
    }
    case 64:
    {
        // Favours rows 0-1: nine divisions split 5, 2, 2. The zero rows past the first are again
        // filled in below, where the spare division goes to the heavier remaining band.
        static const int fixed[12][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {2, 1, 1}, {3, 1, 1},
                                         {0, 0, 0}, {0, 0, 0}, {4, 2, 2}, {5, 2, 2}, {0, 0, 0}, {0, 0, 0}};
        SitSet(anOut, fixed[n][0], fixed[n][1], fixed[n][2]);
        if (n == 3)
            E23 > E45 ? SitSet(anOut, 2, 1, 0) : SitSet(anOut, 2, 0, 1);
        else if (n == 6)
            b01Top ? SitSet(anOut, 4, 1, 1) : (E23 >= E45 ? SitSet(anOut, 3, 2, 1) : SitSet(anOut, 3, 1, 2));
        else if (n == 7)
            E23 >= E45 ? SitSet(anOut, 4, 2, 1) : SitSet(anOut, 4, 1, 2);
        else if (n == 10)
            b01Top ? SitSet(anOut, 6, 2, 2) : (E23 >= E45 ? SitSet(anOut, 5, 3, 2) : SitSet(anOut, 5, 2, 3));
        else if (n == 11)
            E23 >= E45 ? SitSet(anOut, 6, 3, 2) : SitSet(anOut, 6, 2, 3);
        break;
    }
    case 128:
    {
        // The mirror of situation 64, with rows 0-1 and 4-5 exchanged both in the table and in the
        // tests.
        static const int fixed[12][3] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 0}, {1, 1, 2}, {1, 1, 3},
                                         {0, 0, 0}, {0, 0, 0}, {2, 2, 4}, {2, 2, 5}, {0, 0, 0}, {0, 0, 0}};
        SitSet(anOut, fixed[n][0], fixed[n][1], fixed[n][2]);
        if (n == 3)
            E23 > E01 ? SitSet(anOut, 0, 1, 2) : SitSet(anOut, 1, 0, 2);
        else if (n == 6)
            b45Top ? SitSet(anOut, 1, 1, 4) : (E23 >= E01 ? SitSet(anOut, 1, 2, 3) : SitSet(anOut, 2, 1, 3));
        else if (n == 7)
            E23 >= E01 ? SitSet(anOut, 1, 2, 4) : SitSet(anOut, 2, 1, 4);
        else if (n == 10)
            b45Top ? SitSet(anOut, 2, 2, 6) : (E23 >= E01 ? SitSet(anOut, 2, 3, 5) : SitSet(anOut, 3, 2, 5));
        else if (n == 11)
            E23 >= E01 ? SitSet(anOut, 2, 3, 6) : SitSet(anOut, 3, 2, 6);
        break;
    }
    case 256:
    {
        // Also leans to rows 0-1 but steps down through the centre, as seven divisions split 4, 2,
        // 1. Here the enemy weights matter only for 3, 6, 9 and 10 divisions.
        static const int fixed[12][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {2, 1, 1}, {3, 1, 1},
                                         {0, 0, 0}, {4, 2, 1}, {4, 2, 2}, {0, 0, 0}, {0, 0, 0}, {6, 3, 2}};
        SitSet(anOut, fixed[n][0], fixed[n][1], fixed[n][2]);
        if (n == 3)
            E23 > E45 ? SitSet(anOut, 2, 1, 0) : SitSet(anOut, 2, 0, 1);
        else if (n == 6)
            b01Top ? SitSet(anOut, 4, 1, 1) : SitSet(anOut, 3, 2, 1);
        else if (n == 9)
            b01Top ? SitSet(anOut, 5, 2, 2) : SitSet(anOut, 4, 3, 2);
        else if (n == 10)
            b01Top ? SitSet(anOut, 6, 2, 2) : SitSet(anOut, 5, 3, 2);
        break;
    }
    case 512:
    {
        // These rows are the table of situation 256 read backwards, so seven divisions split 1, 2,
        // 4.
        static const int fixed[12][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 0, 0}, {1, 1, 2}, {1, 1, 3},
                                         {0, 0, 0}, {1, 2, 4}, {2, 2, 4}, {0, 0, 0}, {0, 0, 0}, {2, 3, 6}};
        SitSet(anOut, fixed[n][0], fixed[n][1], fixed[n][2]);
        if (n == 3)
            E23 > E45 ? SitSet(anOut, 0, 1, 2) : SitSet(anOut, 0, 2, 1);
        else if (n == 6)
            b01Top ? SitSet(anOut, 1, 1, 4) : SitSet(anOut, 1, 2, 3);
        else if (n == 9)
            b01Top ? SitSet(anOut, 2, 2, 5) : SitSet(anOut, 2, 3, 4);
        else if (n == 10)
            b01Top ? SitSet(anOut, 2, 2, 6) : SitSet(anOut, 2, 3, 5);
        break;
    }
    default:
        break;
    }
}

void CArmy::AssignDivisionRoles(int32_t s)
{
    if (s == 4096)
    {
        // Every division gets the engage bit alone, the general's and those out of battle
        // included, and loses the roles it had.
        for (CDivision* pDivision : m_Divisions)
            pDivision->SetRoleFlags(SIT_ROLE_ENGAGE);
        return;
    }
    if (!SitIsTableSituation(s))
    {
        for (CDivision* pDivision : m_Divisions)
        {
            // All divisions are committed here, whatever their number. The number decides the role
            // first, and position matters only for the rest. A division outside the three
            // rectangles keeps its earlier flags.
            pDivision->SetCommitted(true);
            const int n = pDivision->GetNumber();
            if (n >= 12)
                pDivision->SetRoleFlags(SIT_ROLE_LATE);
            else if (n == 7 || n == 11)
                pDivision->SetRoleFlags(SIT_ROLE_SUPPORT);
            else if (n == 0)
                pDivision->SetRoleFlags(SIT_ROLE_GENERAL);
            else if (GetSectorRect(0, 1, 0, 7).Contains(pDivision->GetPosition()))
                pDivision->SetRoleFlags(SIT_ROLE_ROWS01 | SIT_ROLE_ENGAGE);
            else if (GetSectorRect(2, 3, 2, 7).Contains(pDivision->GetPosition()))
                pDivision->SetRoleFlags(SIT_ROLE_CENTRE | SIT_ROLE_ENGAGE);
            else if (GetSectorRect(4, 5, 2, 7).Contains(pDivision->GetPosition()))
                pDivision->SetRoleFlags(SIT_ROLE_ROWS45 | SIT_ROLE_ENGAGE);
        }
        return;
    }

    CDivList free;
    for (CDivision* pDivision : m_Divisions)
    {
        // Divisions out of battle keep their old flags and don't count towards n.
        if (pDivision->IsOutOfBattle())
            continue;
        const int n = pDivision->GetNumber();
        // The order of tests matters: late arrivals and the general are settled before strength is
        // looked at, so a general's division below 0.35 isn't marked weak. What remains goes to
        // the free list.
        if (n >= 12)
            pDivision->SetRoleFlags(SIT_ROLE_LATE);
        else if (n == 0)
            pDivision->SetRoleFlags(SIT_ROLE_GENERAL);
        else if (pDivision->GetStrengthRatio(false) < 0.35)
            pDivision->SetRoleFlags(SIT_ROLE_WEAK);
        else
        {
            pDivision->SetCommitted(true);
            free.Add(pDivision);
        }
    }
    int n = free.GetSize();
    // Unlike the situation choice, the deal compares enemy defence alone. Adding the same 1 to all
    // three sums doesn't change which is larger.
    const int64_t E01 = SumEnemyDefence(0, 1, 0, 11) + 1;
    const int64_t E45 = SumEnemyDefence(4, 5, 0, 11) + 1;
    const int64_t E23 = SumEnemyDefence(2, 3, 0, 11) + 1;

    const int nGuards = GetGuardCount(s, n);
    const CPt2i zoneCentre = GetZone(0).GetCenter();
    // Guards leave the list before the groups are counted, and n falls with them. In situation 2
    // with eleven free divisions, two become guards and the other nine split 3, 3, 3.
    for (int i = 0; i < nGuards && !free.IsEmpty(); ++i)
    {
        if (CDivision* pGuard = free.TakeGuard(zoneCentre); pGuard != nullptr)
            pGuard->SetRoleFlags(SIT_ROLE_GUARD);
        --n;
    }
    int anCounts[3];
    GetGroupCounts(s, n, E01, E23, E45, anCounts);
    static const uint32_t groupRoles[3] = {SIT_ROLE_ROWS01, SIT_ROLE_CENTRE, SIT_ROLE_ROWS45};
    // Group by group, divisions come off the list through TakeLargestY, so the order of groupRoles
    // decides who lands in which band. Changing it would swap the bands' divisions.
    for (int nGroup = 0; nGroup < 3; ++nGroup)
        for (int k = 0; k < anCounts[nGroup]; ++k)
        {
            CDivision* pDivision = free.TakeLargestY();
            if (pDivision == nullptr)
                break;
            // The old flags must be read before SetRoleFlags replaces them, as 0x1000 is the one
            // bit carried over into the new role.
            const uint32_t nKept = (pDivision->GetRoleFlags() & SIT_ROLE_KEPT) != 0 ? SIT_ROLE_KEPT : 0;
            pDivision->SetRoleFlags(groupRoles[nGroup] | nKept);
        }
}
