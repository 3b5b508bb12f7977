// CCastle: the seven building slots — cost and start of construction, the month-end progress, the
// monthly requirement and budget of each building and the efficiency the budget buys.
#include "campaign/Castle.h"

#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

// Each building slot holds a level, a construction flag, a requirement and a budget, and the code
// here carries it from payment to a working building. Starting construction charges the treasury
// and resets the level; AdvanceConstruction then derives the level from elapsed months and, on
// completion, raises a built counter in the city's resources, from which FixBuildingLevels can
// restore the level. UpdateBuildingCapacities sets the requirements from population and income,
// then either derives the budgets or trims them. GetBuildingEfficiency reads the previous budget
// and requirement, so new figures do not affect it at once.
bool ValidSlot(int nSlot) { return nSlot >= 0 && nSlot < CCastle::BUILDING_SLOT_COUNT; }

// trunc toward zero of a requirement formula, kept within the int32 range.
int32_t TruncRequirement(double x)
{
    // Written as a negated comparison so that NaN also gives 0.
    if (!(x > 0.0))
        return 0;
    // The cap comes before the cast, since converting a double outside the int32 range is
    // undefined.
    if (x >= static_cast<double>(CCastleBuilding::MAX_BUDGET))
        return CCastleBuilding::MAX_BUDGET;
    return static_cast<int32_t>(x);
}

} // namespace

int32_t CCastle::GetBuildingBaseCost(int nSlot)
{
    switch (nSlot)
    {
    case SLOT_BARRACKS: return 100;
    case SLOT_ARENA: return 200;
    case SLOT_SHIPYARD: return 800;
    case SLOT_MARKET:
    case SLOT_STABLE:
    case SLOT_LIBRARY:
    case SLOT_RESERVED: return 300;
    default: return 0;
    }
}

int32_t CCastle::GetBuildingCost(int nSlot) const
{
    if (!ValidSlot(nSlot))
        return 0;
    // The base cost is a price per month of construction: a barracks (100) taking 6 months costs
    // 600. The product is formed in 64 bits and clamped afterwards.
    const int64_t n = static_cast<int64_t>(GetBuildingBaseCost(nSlot)) * m_aBuildings[nSlot].m_nConstructionMonths;
    return static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX));
}

void CCastle::StartBuildingConstruction(int nSlot, const CDate& start, int32_t nCost)
{
    if (!ValidSlot(nSlot))
        return;
    CCastleResource& r = WriteResources();
    // A cost above the treasury does not stop the construction; it empties both the treasury and
    // the reserved gold. Otherwise the reserve shrinks with the payment but not below 0: treasury
    // 500, reserve 100 and cost 300 leave 200 and 0.
    if (nCost > r.m_nTreasury)
    {
        r.m_nTreasury = 0;
        r.m_nReservedGold = 0;
    }
    else
    {
        r.m_nTreasury -= nCost;
        r.m_nReservedGold = std::max(0, r.m_nReservedGold - nCost);
    }
    CCastleBuilding& b = m_aBuildings[nSlot];
    b.m_bUnderConstruction = 1;
    b.m_ConstructionStart = start;
    b.m_nLevel = 0;
    if (nSlot == SLOT_BARRACKS)
    {
        // The four shares set here add up to 1.
        m_adBarracksShares[BARRACKS_SUPPLY] = 0.25;
        m_adBarracksShares[BARRACKS_HEAVY_INFANTRY] = 0.25;
        m_adBarracksShares[BARRACKS_LIGHT_INFANTRY] = 0.35;
        m_adBarracksShares[BARRACKS_ARCHERS] = 0.15;
    }
}

bool CCastle::IsBuildingSlotEmpty(int nSlot) const
{
    if (!ValidSlot(nSlot))
        return false;
    const CCastleBuilding& b = m_aBuildings[nSlot];
    return b.m_nLevel <= 0 && !b.IsUnderConstruction();
}

double CCastle::GetBuildingEfficiency(int nSlot) const
{
    if (!ValidSlot(nSlot))
        return 0.0;
    const CCastleBuilding& b = m_aBuildings[nSlot];
    double dBase;
    if (nSlot == SLOT_ARENA)
        dBase = b.m_nLevel == 100 ? 0.4 : 0.2;
    else
        dBase = b.m_nLevel == 100 ? 0.1 : 0.0;
    // Without a previous requirement there is no ratio to form, so the base alone counts.
    if (b.m_nPreviousRequirement <= 0)
        return dBase;
    const double dRatio = static_cast<double>(b.m_nPreviousBudget) / b.m_nPreviousRequirement;
    // The funded ratio fills the gap between the base and 1: a finished arena (0.4) funded at 50
    // of 100 gives 0.4 + 0.5 * 0.6 = 0.7.
    return dBase + dRatio * (1.0 - dBase);
}

bool CCastle::IsComputerControlled() const
{
    // Either flag settles the matter before ownership is compared with the player's nation.
    if ((m_nControlFlags & (CONTROL_SELF | CONTROL_NOT_PLAYER)) != 0)
        return true;
    const int32_t nPlayer = m_pCampaign ? m_pCampaign->GetPlayerNationId() : -1;
    return GetOwnerNationId() != nPlayer;
}

void CCastle::UpdateBuildingCapacities()
{
    const double N = GetPopulation();
    const double P4 = GetPhilosophyFactor(ASPECT_RECRUITMENT);
    // Also stores the city's income per head, so this call changes more than the buildings.
    const double i = UpdateIncomePerCapita();
    int32_t anReq[BUILDING_SLOT_COUNT];
    anReq[SLOT_BARRACKS] = TruncRequirement(N * GetUnitSupplyCost(0) * P4 * 0.005);
    anReq[SLOT_STABLE] = TruncRequirement(N * GetUnitSupplyCost(2) * P4 * 0.0005);
    anReq[SLOT_SHIPYARD] = TruncRequirement((N * 0.1) * GetUnitSupplyCost(8) * P4 * 0.0001);
    // 14.2857 is 1 / 0.07 and cancels the factor in UpdateIncomePerCapita, leaving the economy
    // efficiency. At efficiency 0.5 and population 10000 the arena needs about 75.
    anReq[SLOT_ARENA] = TruncRequirement(i * 14.285714285714285 * (N * 0.6) * 0.025);
    anReq[SLOT_LIBRARY] = TruncRequirement(N * 0.2 * 0.025);
    anReq[SLOT_MARKET] = TruncRequirement(N * 0.15 * 0.07);
    anReq[SLOT_RESERVED] = 0;
    for (int s = 0; s < BUILDING_SLOT_COUNT; ++s)
    {
        // Small cities still need 10 per slot: a population of 1000 gives the library 5, raised to
        // 10.
        if (s != SLOT_RESERVED && anReq[s] < 10)
            anReq[s] = 10;
        m_aBuildings[s].m_nRequirement = anReq[s];
    }
    if (!IsComputerControlled())
    {
        // For the player's city the budget follows the requirement through the chosen shares, and
        // the clearing and refunds below are skipped.
        for (int s = 0; s < BUILDING_SLOT_COUNT; ++s)
            m_aBuildings[s].m_nBudget = WLIB_Round(m_aBuildings[s].m_nRequirement * m_adBudgetShares[s]);
        return;
    }
    for (int s = 0; s < BUILDING_SLOT_COUNT; ++s)
    {
        CCastleBuilding& b = m_aBuildings[s];
        // Empty slots are cleared before the refund pass, so their old budget is dropped rather
        // than paid back to the treasury.
        if (b.m_nLevel <= 0 && !b.IsUnderConstruction())
        {
            b.m_nBudget = 0;
            m_adBudgetShares[s] = 0.0;
            b.m_nRequirement = 0;
        }
    }
    for (int s = 0; s < BUILDING_SLOT_COUNT; ++s)
    {
        CCastleBuilding& b = m_aBuildings[s];
        if (b.m_nBudget > b.m_nRequirement)
        {
            // Budget above the requirement returns to the treasury and comes off the spending
            // tally, keeping the two in step: budget 80 against requirement 50 refunds 30.
            const int32_t nExcess = b.m_nBudget - b.m_nRequirement;
            WriteResources().m_nTreasury = static_cast<int32_t>(
                std::min<int64_t>(INT32_MAX, static_cast<int64_t>(Resources().m_nTreasury) + nExcess));
            m_nBuildingSpendingTally -= nExcess;
            b.m_nBudget = b.m_nRequirement;
        }
    }
}

int32_t CCastle::GetTotalBuildingBudget(bool bWithPayroll, bool bPrevious) const
{
    int64_t nSum = 0;
    for (const CCastleBuilding& b : m_aBuildings)
        nSum += bPrevious ? b.m_nPreviousBudget : b.m_nBudget;
    if (bWithPayroll)
        for (const CPerson* p : m_ResidentList)
            if (p)
                nSum += std::max(1, p->GetJobRank() / 40);
    return static_cast<int32_t>(std::clamp<int64_t>(nSum, INT32_MIN, INT32_MAX));
}

int32_t CCastle::GetBuildingCompletionPercent() const
{
    int n = 0;
    for (int s = SLOT_BARRACKS; s <= SLOT_LIBRARY; ++s)
        if (m_aBuildings[s].m_nLevel >= 100)
            ++n;
    // The divisor must match the number of slots the loop covers; 3 finished buildings give 60.
    return WLIB_Round(100.0 * n / 5.0);
}

int32_t CCastle::FixBuildingLevels()
{
    // Levels are only raised here: a counter of 0 leaves the slot as it is, and construction flags
    // are not touched.
    const CCastleResource& r = Resources();
    if (r.m_nBarracksBuilt > 0)
        m_aBuildings[SLOT_BARRACKS].m_nLevel = 100;
    if (r.m_nMarketsBuilt > 0)
        m_aBuildings[SLOT_MARKET].m_nLevel = 100;
    if (r.m_nArenasBuilt > 0)
        m_aBuildings[SLOT_ARENA].m_nLevel = 100;
    if (r.m_nLibrariesBuilt > 0)
        m_aBuildings[SLOT_LIBRARY].m_nLevel = 100;
    if (r.m_nStablesBuilt > 0)
        m_aBuildings[SLOT_STABLE].m_nLevel = 100;
    return 100;
}

void CCastle::AdvanceConstruction()
{
    static constexpr int kOrder[] = {SLOT_BARRACKS, SLOT_ARENA, SLOT_MARKET, SLOT_LIBRARY, SLOT_STABLE};
    CDate now;
    if (m_pCampaign)
        now = m_pCampaign->GetDate();
    for (int s : kOrder)
    {
        CCastleBuilding& b = m_aBuildings[s];
        if (!b.IsUnderConstruction())
            continue;
        // Zero construction months means finished at once, and keeps the division below from
        // dividing by zero.
        if (b.m_nConstructionMonths == 0)
            b.m_nLevel = 100;
        else
        {
            // Progress is recomputed from the start date rather than added up, so repeated calls
            // in one month give the same level: 3 of 8 months is 37.
            const int64_t nMonths = now.MonthsSince(b.m_ConstructionStart);
            b.m_nLevel = static_cast<int32_t>(std::clamp<int64_t>(nMonths * 100 / b.m_nConstructionMonths, INT32_MIN, INT32_MAX));
        }
        if (b.m_nLevel >= 100)
        {
            int32_t* pCounter = nullptr;
            switch (s)
            {
            case SLOT_BARRACKS: pCounter = &WriteResources().m_nBarracksBuilt; break;
            case SLOT_ARENA: pCounter = &WriteResources().m_nArenasBuilt; break;
            case SLOT_MARKET: pCounter = &WriteResources().m_nMarketsBuilt; break;
            case SLOT_LIBRARY: pCounter = &WriteResources().m_nLibrariesBuilt; break;
            case SLOT_STABLE: pCounter = &WriteResources().m_nStablesBuilt; break;
            default: break;
            }
            if (pCounter && *pCounter < INT32_MAX)
                ++*pCounter;
            // Clearing the flag makes later calls skip this slot, so the built counter rises once
            // per construction.
            b.m_bUnderConstruction = 0;
        }
    }
}
