/*
 * Carries out the player's orders for a city: who controls it, what it builds, and its budgets and
 * rates. A control choice is first pushed to the armies concerned and then written to the city's
 * control word. Building orders and budget edits check the slot before touching an array, and
 * rates are clamped before they are stored. The edits take effect on the live city at once, so a
 * caller that wants to undo them must take a SCityBudgetSnapshot beforehand and restore it
 * afterwards.
 */
#include "campaign/CityControl.h"

#include "campaign/Castle.h"
#include "campaign/CastleReadings.h"
#include "campaign/CastleResource.h"
#include "campaign/WorldArmy.h"
#include "people/Nation.h"

#include <algorithm>
#include <vector>

int32_t CAMPAIGN_ControlWordFor(int32_t current, int32_t nChoice)
{
    // Clearing all control and focus bits first keeps an earlier policy from lingering: going from
    // military to economy drops CONTROL_MILITARY before CONTROL_ECONOMIC is added. Self control
    // sets neither CONTROL_NOT_PLAYER nor a focus bit.
    constexpr int32_t FOCUS = CCastle::CONTROL_MILITARY | CCastle::CONTROL_ECONOMIC | CCastle::CONTROL_CULTURE;
    constexpr int32_t ALL = FOCUS | CCastle::CONTROL_SELF | CCastle::CONTROL_NOT_PLAYER;
    const int32_t kept = current & ~ALL;
    switch (nChoice)
    {
    case CITY_CONTROL_DIRECT: return kept;
    case CITY_CONTROL_AUTO_BALANCED: return kept | CCastle::CONTROL_NOT_PLAYER;
    case CITY_CONTROL_AUTO_MILITARY: return kept | CCastle::CONTROL_NOT_PLAYER | CCastle::CONTROL_MILITARY;
    case CITY_CONTROL_AUTO_ECONOMY: return kept | CCastle::CONTROL_NOT_PLAYER | CCastle::CONTROL_ECONOMIC;
    case CITY_CONTROL_AUTO_CULTURE: return kept | CCastle::CONTROL_NOT_PLAYER | CCastle::CONTROL_CULTURE;
    case CITY_CONTROL_SELF: return kept | CCastle::CONTROL_SELF;
    default: return current;
    }
}

bool CAMPAIGN_SetCityControl(CCastle& city, int32_t nChoice)
{
    if (nChoice < CITY_CONTROL_DIRECT || nChoice > CITY_CONTROL_SELF)
        return false;
    // The armies concerned, in order: the nation's for the capital, then those based at the city.
    std::vector<CWorldArmy*> armies;
    if (city.IsCapital())
        for (const auto& e : city.GetOwnerNation()->GetWorldArmies())
            armies.push_back(e.pObject);
    // The pointers are gathered in a separate vector, so the loop below does not iterate the
    // nation's or the city's own list while armies think. For a capital, an army based here can
    // appear twice; the second visit finds the flag set by the first, so it does not count as
    // newly automatic again.
    armies.insert(armies.end(), city.m_BasedArmies.begin(), city.m_BasedArmies.end());
    const uint8_t automatic = nChoice != CITY_CONTROL_DIRECT ? 1 : 0;
    for (CWorldArmy* army : armies)
    {
        if (!army)
            continue;
        // This must be worked out before the flag is overwritten, or no army would ever count as
        // newly automatic. Armies that were automatic already are not made to think again. The
        // thinking happens while the city still has its old control word, which is written after
        // the loop.
        const bool newlyAutomatic = automatic && !army->m_bAutomatic;
        army->m_bAutomatic = automatic;
        if (newlyAutomatic)
            army->ThinkAI();
    }
    // The control word: SetControlMode for direct and self control, the policies as their bits.
    if (nChoice == CITY_CONTROL_DIRECT)
        city.SetControlMode(0);
    else if (nChoice == CITY_CONTROL_SELF)
        city.SetControlMode(CCastle::CONTROL_SELF);
    else
        city.m_nControlFlags = CAMPAIGN_ControlWordFor(city.m_nControlFlags, nChoice);
    return true;
}

namespace
{
bool IsCityBuildingSlot(int nSlot) { return nSlot >= 0 && nSlot < CCastle::BUILDING_SLOT_COUNT; }
double ClampedCityRate(double d) { return d >= 0.0 ? std::min(d, 1.0) : 0.0; } // NaN gives 0
CNation* NationOfCityAsCapital(CCastle& city)
{
    CNation* nation = city.GetOwnerNation();
    return nation && city.IsCapital() ? nation : nullptr;
}
} // namespace

int32_t CAMPAIGN_BuildCityBuilding(CCastle& city, int nSlot, const CDate& start)
{
    if (!IsCityBuildingSlot(nSlot))
        return CITY_BUILD_NO_SUCH_SLOT;
    const CCastle& reading = city;
    if (reading.m_aBuildings[nSlot].IsUnderConstruction())
        return CITY_BUILD_ALREADY_UNDER_WAY;
    // The cost is read once, and the same figure is both tested against the treasury and handed to
    // the construction, so the amount checked is the amount charged.
    const int32_t nCost = reading.GetBuildingCost(nSlot);
    if (nCost > reading.GetResources().m_nTreasury)
        return CITY_BUILD_NOT_ENOUGH_GOLD;
    city.StartBuildingConstruction(nSlot, start, nCost);
    return CITY_BUILD_STARTED;
}

int32_t CAMPAIGN_SetBuildingBudget(CCastle& city, int nSlot, int32_t nBudget)
{
    if (!IsCityBuildingSlot(nSlot))
        return -1;
    CCastleBuilding& b = city.m_aBuildings[nSlot];
    // Raising a negative requirement to 0 keeps the clamp's bounds in order, which std::clamp
    // requires. With a requirement of 200, a budget of 50 stores a share of 0.25, and 250 is cut
    // to 200 with share 1.0.
    const int32_t nLimit = std::max(b.m_nRequirement, 0);
    b.m_nBudget = std::clamp(nBudget, 0, nLimit);
    city.m_adBudgetShares[nSlot] = nLimit > 0 ? static_cast<double>(b.m_nBudget) / nLimit : 0.0;
    if (nSlot == CCastle::SLOT_MARKET)
        b.m_nPreviousBudget = b.m_nBudget;
    return b.m_nBudget;
}

void CAMPAIGN_FillMarketCapacity(CCastle& city)
{
    CCastleBuilding& market = city.m_aBuildings[CCastle::SLOT_MARKET];
    market.m_nPreviousRequirement = market.m_nRequirement;
}

void CAMPAIGN_SetCityTaxRate(CCastle& city, double dRate) { city.m_dTaxRate = ClampedCityRate(dRate); }

void CAMPAIGN_SetPayrollFactor(CCastle& city, double dFactor) { city.m_dPayrollFactor = ClampedCityRate(dFactor); }

bool CAMPAIGN_SetNationalTaxRate(CCastle& capital, double dRate)
{
    CNation* nation = NationOfCityAsCapital(capital);
    if (!nation)
        return false;
    nation->m_dNationalTaxRate = ClampedCityRate(dRate);
    return true;
}

int64_t CASTLE_GetProjectedBalance(const CCastle& city)
{
    // Widening the treasury first makes the whole sum 64-bit. A negative result is a normal
    // answer: 300 gold, 500 expenses and 150 income give -50.
    return int64_t{city.GetResources().m_nTreasury} - CASTLE_GetShownExpenses(city) + CASTLE_GetShownIncome(city);
}

SCityBudgetSnapshot SCityBudgetSnapshot::Take(const CCastle& city)
{
    SCityBudgetSnapshot s;
    s.dTaxRate = city.m_dTaxRate;
    const CNation* nation = city.GetOwnerNation();
    s.bCapital = nation && city.IsCapital();
    s.dNationalTaxRate = s.bCapital ? nation->m_dNationalTaxRate : 0.0;
    const CCastleBuilding& market = city.m_aBuildings[CCastle::SLOT_MARKET];
    s.nMarketCapacity = market.m_nPreviousRequirement;
    s.nMarketCurrent = market.m_nPreviousBudget;
    for (int slot = 0; slot < CCastle::BUILDING_SLOT_COUNT; ++slot)
    {
        s.anBudgets[slot] = city.m_aBuildings[slot].m_nBudget;
        s.adShares[slot] = city.m_adBudgetShares[slot];
    }
    s.dPayrollFactor = city.m_dPayrollFactor;
    return s;
}

void SCityBudgetSnapshot::Restore(CCastle& city) const
{
    // Values are written straight to the fields instead of through the setters above, which would
    // clamp them and recompute the shares from the present requirements.
    city.m_dTaxRate = dTaxRate;
    // Capital status is tested again now, so the national rate is put back only if the city was a
    // capital when the snapshot was taken and still is.
    if (bCapital)
        if (CNation* nation = NationOfCityAsCapital(city))
            nation->m_dNationalTaxRate = dNationalTaxRate;
    CCastleBuilding& market = city.m_aBuildings[CCastle::SLOT_MARKET];
    market.m_nPreviousRequirement = nMarketCapacity;
    market.m_nPreviousBudget = nMarketCurrent;
    for (int slot = 0; slot < CCastle::BUILDING_SLOT_COUNT; ++slot)
    {
        // Only the budget of this slot is skipped; its share is still restored below.
        if (slot != CCastle::SLOT_RESERVED)
            city.m_aBuildings[slot].m_nBudget = anBudgets[slot];
        city.m_adBudgetShares[slot] = adShares[slot];
    }
    city.m_dPayrollFactor = dPayrollFactor;
}
