// The management of a city the computer runs (a computer nation's city, or one its owner left to the
// governor): the army orders, a governor when there is none, the tax rate after the governor's
// personality and the city's mood, and at most one new building a turn, in the governor's style.
// Every city, computer-run or not, then hands its surplus reserves to its armies.
#include "campaign/Castle.h"

#include "campaign/CampaignData.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kManageOrderCount = 4;

double ManageNationalTaxRate(const CCastle& city)
{
    return city.GetOwnerNation() ? city.GetOwnerNation()->m_dNationalTaxRate : 0.0;
}

// The usual tax adjustment: lower the rate of an unhappy, over-taxed city by a quarter; raise it by
// 5 % while the tax does not pay for the buildings and the governor would bear more.
void ManageUsualTaxAdjustment(CCastle& city, const CPerson& q)
{
    const double dTolerance = (100 - q.m_nSusceptibility) * 0.002;
    if (city.m_dBasicHappiness < 0.95 && city.m_nHappiness < 50 && dTolerance + 0.02 < city.m_dTaxRate)
    {
        city.m_dTaxRate *= 0.75;
        return;
    }
    const double i = city.UpdateIncomePerCapita();
    const double dGross = std::trunc(i * city.GetPopulation());
    const double t = std::floor(dGross * city.m_dTaxRate + 0.5);
    if (t < city.GetTotalBuildingBudget(false, false) && dTolerance + 0.5 > city.m_dTaxRate)
        city.m_dTaxRate *= 1.05;
}

// The building half of a style: the first slot of the order neither built nor under construction is
// chosen; the fourth entry is the alternative of a slot already there or begun.
void ManageChooseBuilding(CCastle& city, const int (&anOrder)[kManageOrderCount], int nCondition, int nAlternative)
{
    int anSlots[kManageOrderCount];
    std::copy(std::begin(anOrder), std::end(anOrder), anSlots);
    anSlots[kManageOrderCount - 1] = city.IsBuildingSlotEmpty(nCondition) ? nCondition : nAlternative;
    for (int nSlot : anSlots)
    {
        if (!city.IsBuildingSlotEmpty(nSlot))
            continue;
        const int32_t nTreasury = city.ClampReservedGold();
        const int32_t nCost = city.GetBuildingCost(nSlot);
        if (nCost >= nTreasury)
            return; // nothing this turn
        const CDate start = city.GetCampaign() ? city.GetCampaign()->GetDate() : CDate();
        city.StartBuildingConstruction(nSlot, start, nCost);
        return;
    }
}
} // namespace

int32_t CCastle::ClampReservedGold()
{
    // Written (and counted) only when it changes.
    const int32_t nReserved = std::min(Resources().m_nTreasury, Resources().m_nReservedGold);
    if (nReserved != Resources().m_nReservedGold)
        WriteResources().m_nReservedGold = nReserved;
    return Resources().m_nTreasury;
}

void CCastle::ManageComputerCity()
{
    if (IsComputerControlled())
    {
        m_nRaisedArmyOrders = m_nArmyOrders;
        AppointGovernorAutomatically();
        if (m_nControlFlags & CONTROL_MILITARY)
            ManageMilitaryStyle();
        else if (m_nControlFlags & CONTROL_ECONOMIC)
            ManageEconomicStyle();
        else if (m_nControlFlags & CONTROL_CULTURE)
            ManageCultureStyle();
        else
            ManageBalancedStyle();
        const double x = 1.0 - ManageNationalTaxRate(*this);
        if (m_dTaxRate > x)
            m_dTaxRate = x;
        if (m_dTaxRate < 0.0)
            m_dTaxRate = 0.05;
    }
    MoveExcessReservesToArmies();
}

void CCastle::ManageMilitaryStyle()
{
    if (const CPerson* q = GetBestCandidatePerson())
    {
        if (q->m_nPoliticalSkill > 50)
            m_dTaxRate = q->m_nAmbition * 0.004 + 0.35 - ManageNationalTaxRate(*this);
        else
            ManageUsualTaxAdjustment(*this, *q);
    }
    // Barracks, market, stable; then the arena once the library stands or is begun, else the library.
    static constexpr int kOrder[kManageOrderCount] = {SLOT_BARRACKS, SLOT_MARKET, SLOT_STABLE, SLOT_LIBRARY};
    ManageChooseBuilding(*this, kOrder, SLOT_LIBRARY, SLOT_ARENA);
}

void CCastle::ManageEconomicStyle()
{
    if (const CPerson* q = GetBestCandidatePerson())
    {
        if (q->m_nPoliticalSkill > 50)
        {
            const double a = q->m_nAmbition;
            const double dNational = ManageNationalTaxRate(*this);
            const int32_t h = m_nHappiness;
            if (h <= 9)
                m_dTaxRate = 0.02;
            else if (h <= 19)
                m_dTaxRate = 0.05;
            else if (h <= 29)
                m_dTaxRate = a * 0.001 + 0.08;
            else if (h <= 39)
                m_dTaxRate = a * 0.002 + 0.12 - dNational;
            else if (h <= 49)
                m_dTaxRate = a * 0.0025 + 0.2 - dNational;
            else
                m_dTaxRate = a * 0.0025 + 0.35 - dNational;
        }
        else
            ManageUsualTaxAdjustment(*this, *q);
    }
    m_dTaxRate = std::clamp(m_dTaxRate, 0.0, 1.0);
    // Market, library, arena; then the stable once the barracks stands or is begun, else the barracks.
    static constexpr int kOrder[kManageOrderCount] = {SLOT_MARKET, SLOT_LIBRARY, SLOT_ARENA, SLOT_BARRACKS};
    ManageChooseBuilding(*this, kOrder, SLOT_BARRACKS, SLOT_STABLE);
}

void CCastle::ManageCultureStyle()
{
    if (const CPerson* q = GetBestCandidatePerson())
    {
        if (q->m_nPoliticalSkill >= 36)
            m_dTaxRate = q->m_nAmbition * 0.001 + 0.35 - ManageNationalTaxRate(*this);
        else
            ManageUsualTaxAdjustment(*this, *q);
    }
    // Arena, library, market; then the stable once the barracks stands or is begun, else the barracks.
    static constexpr int kOrder[kManageOrderCount] = {SLOT_ARENA, SLOT_LIBRARY, SLOT_MARKET, SLOT_BARRACKS};
    ManageChooseBuilding(*this, kOrder, SLOT_BARRACKS, SLOT_STABLE);
}

void CCastle::ManageBalancedStyle()
{
    if (const CPerson* q = GetBestCandidatePerson())
    {
        if (q->m_nPoliticalSkill > 40)
            m_dTaxRate = q->m_nAmbition * 0.002 + 0.35 - ManageNationalTaxRate(*this);
        else
            ManageUsualTaxAdjustment(*this, *q);
    }
    // Barracks, market, arena; then the stable once the library stands or is begun, else the library.
    static constexpr int kOrder[kManageOrderCount] = {SLOT_BARRACKS, SLOT_MARKET, SLOT_ARENA, SLOT_LIBRARY};
    ManageChooseBuilding(*this, kOrder, SLOT_LIBRARY, SLOT_STABLE);
}
