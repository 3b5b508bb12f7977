// The army's leadership and aggressiveness at set-up, and its position and engagement level, which the
// army's frame keeps current.
#include "army/Army.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "command/Battalion.h"
#include "command/Division.h"

// Draws the temperament from a range that rises with the level: 1 to 2 up to level 2, 2 to 3 at
// level 3, 3 to 4 at level 4, 4 to 5 from level 5 on.
void CArmy::SetAggressiveness(int nLevel)
{
    m_nAggressiveness = nLevel;
    // A level of 1 or less forces AI mode 1 unless mode 3 is set; higher levels leave the mode
    // alone.
    if (nLevel <= 1 && m_nAIMode != 3)
        m_nAIMode = 1;
    int nLow = 1;
    int nHigh = 2;
    if (nLevel >= 5)
    {
        nLow = 4;
        nHigh = 5;
    }
    else if (nLevel == 4)
    {
        nLow = 3;
        nHigh = 4;
    }
    else if (nLevel == 3)
    {
        nLow = 2;
        nHigh = 3;
    }
    m_nTemperament = WLIB_RandomInt(nLow, nHigh, 0, __FILE__, __LINE__);
}

namespace
{
// The division's leadership step over its battalions (ScaleBattalions (a, b)) where divisions have
// one; without it the battalions keep the values they were made with.
template <class D>
auto ScaleBattalionsOf(D& division, double a, double b, int) -> decltype(division.ScaleBattalions(a, b))
{
    // The caller's literal 0 is an int, so this overload wins whenever D has ScaleBattalions;
    // otherwise it drops out and the long overload takes the call.
    return division.ScaleBattalions(a, b);
}
template <class D> void ScaleBattalionsOf(D&, double, double, long) {}
} // namespace

void CArmy::ScaleDivisions(double a, double b)
{
    for (CDivision* pDivision : m_Divisions)
        if (pDivision != nullptr)
            ScaleBattalionsOf(*pDivision, a, b, 0);
}

// Scales the battalions first and only then has each division store its initial strength, which is
// summed afresh for the army. Leadership 70 with factor 1.0 gives 0.7 + 0.5 = 1.2.
void CArmy::ApplyLeadershipFactor(double dFactor)
{
    m_nInitialStrength = 0;
    // GetGeneralLeadership is 0 without a general: a valid set-up, logged when the army was made.
    const double k = (GetGeneralLeadership() * 0.01 + 0.5) * dFactor;
    m_dLeadershipScale = k;
    ScaleDivisions(k, k);
    for (CDivision* pDivision : m_Divisions)
    {
        if (pDivision == nullptr)
            continue;
        pDivision->StoreInitialStrength();
        m_nInitialStrength += pDivision->GetInitialStrength();
    }
}

CPt2i CArmy::CalculatePosAndEngLvl()
{
    // The first pass that counts a division ends the search, so n and both sums come from a single
    // pass.
    int n = 0;
    CPt2i sumTarget(0, 0);
    CPt2i sumOffset(0, 0);
    const CDivision* pOnly = nullptr;
    // Advancing divisions without a timed or support role first, then those without the support
    // role, then any; only divisions 1..11 in battle count.
    for (int nTry = 1; nTry <= 3 && n == 0; ++nTry)
    {
        for (const CDivision* pDivision : m_Divisions)
        {
            if (pDivision == nullptr || pDivision->IsOutOfBattle() || pDivision->GetNumber() < 1 ||
                pDivision->GetNumber() > 11)
                continue;
            const uint32_t nRoles = pDivision->GetRoleFlags();
            if (nTry == 1 && (!pDivision->IsAdvancing() || (nRoles & 0x4000u) != 0 || (nRoles & 0x1u) != 0))
                continue;
            if (nTry == 2 && (nRoles & 0x1u) != 0)
                continue;
            const CPt2i target = pDivision->GetCurrentOrder().GetTargetPt();
            sumTarget = sumTarget + target;
            sumOffset = sumOffset + (target - pDivision->GetPosition());
            pOnly = pDivision;
            ++n;
        }
    }
    CPt2i centre;
    if (n == 1)
    {
        centre = pOnly->GetPosition();
    }
    else if (n > 1)
    {
        // Adding 4 keeps negative facings in 0..3: -90 degrees gives -1, then 3. Only the offset
        // on the matching axis is refreshed; the other keeps its earlier value.
        const int q = ((WLIB_RoundF(m_Facing.GetDegrees() / 90.0f) % 4) + 4) % 4;
        if (q == 1 || q == 3)
            m_AdvanceOffset.x = sumTarget.x / n - m_StartPosition.x;
        else
            m_AdvanceOffset.y = sumTarget.y / n - m_StartPosition.y;
        // On the refreshed axis this is the divisions' mean position, give or take integer
        // division: start 1000, mean target 3000 and mean way to go 400 give 1000 + 2000 - 400 =
        // 2600.
        centre = CPt2i(m_StartPosition.x + m_AdvanceOffset.x - sumOffset.x / n,
                       m_StartPosition.y + m_AdvanceOffset.y - sumOffset.y / n);
    }
    else
    {
        const CDivision* pFirst = m_Divisions.FindByNumber(0, true, false);
        centre = pFirst != nullptr ? pFirst->GetPosition() : m_StartPosition;
    }
    if (m_pField != nullptr)
    {
        CRect inner = m_pField->GetRect();
        inner.Deflate(750, 750);
        centre = inner.ClampPoint(centre);
    }
    m_FormationCentre = centre;
    return centre;
}

// The level is the mean superiority class weighted by live units: 300 units at class 2 and 100 at
// class 0 give 600 / 400 = 1.5. An army with no counted units gets 0.
void CArmy::UpdateEngagementLevel()
{
    int64_t nWeighted = 0;
    int64_t nUnits = 0;
    for (const CDivision* pDivision : m_Divisions)
    {
        if (pDivision == nullptr || !pDivision->HasArrived() || pDivision->IsOutOfBattle() ||
            !pDivision->IsStillInBattlefield())
            continue;
        int u = 0;
        for (const CBattalion* pBattalion : pDivision->GetBattalions())
            u += pBattalion->GetLiveUnits();
        nWeighted += static_cast<int64_t>(u) * pDivision->GetSuperiorityClass();
        nUnits += u;
    }
    m_dEngagementLevel = nUnits == 0 ? 0.0 : static_cast<double>(nWeighted) / static_cast<double>(nUnits);
    // The flag is only ever set here, so it stays on when the level falls again; RunAIMode3Terrain
    // does nothing until it is set.
    if (m_dEngagementLevel > 0.05)
        m_bEngaged = true;
}
