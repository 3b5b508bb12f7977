// The player's control of a city as model functions: its control mode (the city popup, the palace's
// city control page), the build order of its buildings page and the city hall's live edits of its
// budgets and rates. The screens only ask, show and report; what is set, paid and started is decided
// here.
//
// The control mode:
// The choice is one of six: direct control, the four automatic policies (balanced, military, economy,
// culture) and self control. Setting it is one model action:
//   CAMPAIGN_SetCityControl(city, choice);
// It writes the city's control word and, for the capital every world army of the nation and then every
// world army based at the city, the army's automatic flag (automatic unless the choice is direct control);
// an army that becomes automatic decides its next move at once (CWorldArmy::ThinkAI), drawing from the
// campaign's streams as the world map's own decisions do.
//
// The buildings and budgets; a program without a screen runs them so:
//   const CDate today = campaign.GetDate();
//   switch (CAMPAIGN_BuildCityBuilding(city, CCastle::SLOT_MARKET, today)) { ... }
//   const SCityBudgetSnapshot before = SCityBudgetSnapshot::Take(city);
//   CAMPAIGN_SetBuildingBudget(city, CCastle::SLOT_LIBRARY, 120);
//   CAMPAIGN_SetCityTaxRate(city, 0.4);
//   if (CASTLE_GetProjectedBalance(city) < 0) before.Restore(city); // what the city hall's Cancel does
// None of them draws.
//
// The slot's fields by the city hall's names: the limit is m_nRequirement, the budget m_nBudget; the
// market's current value is its m_nPreviousBudget and its capacity its m_nPreviousRequirement (what the
// economy efficiency reads, so that a market budget changes the production shown at once).
#pragma once

#include "campaign/Castle.h"

#include <cstdint>

class CDate;

enum ECityControlChoice : int32_t
{
    CITY_CONTROL_DIRECT = 1,
    CITY_CONTROL_AUTO_BALANCED = 2,
    CITY_CONTROL_AUTO_MILITARY = 3,
    CITY_CONTROL_AUTO_ECONOMY = 4,
    CITY_CONTROL_AUTO_CULTURE = 5,
    CITY_CONTROL_SELF = 6,
};

// The control word the choice gives a city whose word is `current` (bits other than the control and
// focus bits are kept). A choice outside 1 .. 6 gives `current`.
int32_t CAMPAIGN_ControlWordFor(int32_t current, int32_t nChoice);
// Applies the choice (1 .. 6; anything else changes nothing and answers false).
bool CAMPAIGN_SetCityControl(CCastle& city, int32_t nChoice);

// What a build order did.
enum ECityBuildResult : int32_t
{
    CITY_BUILD_NO_SUCH_SLOT = -1,    // the slot is not one of the city's seven: nothing
    CITY_BUILD_STARTED = 0,          // the price was paid from the city's gold and the construction started
    CITY_BUILD_NOT_ENOUGH_GOLD = 1,  // the price is above the city's gold: nothing changed
    CITY_BUILD_ALREADY_UNDER_WAY = 2 // the building is being built already: nothing changed
};

// Builds the slot's building: its price is taken now (CCastle::GetBuildingCost; a question that showed
// an older price does not bind), compared with the city's gold (gold equal to the price is enough),
// paid and the construction started at `start` (CCastle::StartBuildingConstruction). An ECityBuildResult.
int32_t CAMPAIGN_BuildCityBuilding(CCastle& city, int nSlot, const CDate& start);

// A building's budget as the city hall's knob sets it: clamped to 0 .. the slot's limit (a negative
// limit counts as 0), the slot's share = budget / limit (0 for a limit of 0, never a division by 0); the
// market's current value follows its budget. The budget set, or -1 for a slot outside 0 .. 6.
int32_t CAMPAIGN_SetBuildingBudget(CCastle& city, int nSlot, int32_t nBudget);
// The market's capacity set to its limit (what placing the market's knob does).
void CAMPAIGN_FillMarketCapacity(CCastle& city);
// The city's tax rate and its personnel's payroll factor, each clamped to 0.0 .. 1.0.
void CAMPAIGN_SetCityTaxRate(CCastle& city, double dRate);
void CAMPAIGN_SetPayrollFactor(CCastle& city, double dFactor);
// The national tax rate of the capital's nation, clamped to 0.0 .. 1.0. False (nothing set) for a city
// that is not its nation's capital.
bool CAMPAIGN_SetNationalTaxRate(CCastle& capital, double dRate);
// The balance the turn's end would leave: gold - the expenses as the city hall counts them + the income
// with the capital's share (CASTLE_GetShownExpenses, CASTLE_GetShownIncome). Stores nothing.
int64_t CASTLE_GetProjectedBalance(const CCastle& city);

// What the city hall lets the player change, as it was: taken when the dialog opens, put back exactly
// by its Cancel (and by the barracks dialog's).
struct SCityBudgetSnapshot
{
    double dTaxRate = 0.0;
    double dNationalTaxRate = 0.0; // the capital's nation's (0 and not put back for another city)
    bool bCapital = false;
    int32_t nMarketCapacity = 0;
    int32_t nMarketCurrent = 0;
    int32_t anBudgets[CCastle::BUILDING_SLOT_COUNT] = {}; // all but the city hall's slot are put back
    double adShares[CCastle::BUILDING_SLOT_COUNT] = {};
    double dPayrollFactor = 0.0;

    static SCityBudgetSnapshot Take(const CCastle& city);
    void Restore(CCastle& city) const;
};
