// What the player does in a city's barracks, stable, arena and library, as model functions: the screens
// only ask, show and report; what is set and paid is decided here. None of them draws.
//
// The barracks and stable dialogs edit copies while the player looks (opening, moving a knob and Cancel
// change nothing); their OK applies the copy with one call. A program without a screen runs them so:
//   SBarracksShares shares = CASTLE_GetBarracksSharesToEdit(city); // what the barracks shows
//   const int32_t raw[4] = {40, 30, 20, 10};           // supply, heavy, light, archers
//   shares = CAMPAIGN_BarracksSharesFromRaw(raw);      // 0.4 / 0.3 / 0.2 / 0.1
//   CAMPAIGN_SetBarracksShares(city, shares);          // the barracks' OK
//   CAMPAIGN_SetStableRates(city, 0.25);               // the stable's OK: cavalry 0.25, elephants 0.75
//   switch (CAMPAIGN_HostShow(city, CITY_SHOW_BIG)) {} // 500 gold for +10 happiness
//   CAMPAIGN_SetPromotedPhilosophy(city, 10);          // the city promotes stoicism
//
// The fields are the city's public ones (campaign/Castle.h): no kept look-up of the campaign reads the
// shares, the rates, the happiness or the promoted philosophy, so they stay plain; the gold is written
// through the city's resource record, whose every write is stamped (CCastle::GetResources).
#pragma once

#include "campaign/Castle.h"

#include <cstdint>

// ---- the barracks

// The four barracks shares as a value (supply, heavy infantry, light infantry, archers): what the
// barracks dialog edits while the city keeps its own, and what its OK applies.
struct SBarracksShares
{
    double ad[CCastle::BARRACKS_SHARE_COUNT] = {};

    bool operator==(const SBarracksShares&) const = default;
};

// The city's shares as they are.
SBarracksShares CASTLE_GetBarracksShares(const CCastle& city);
// What the barracks dialog starts from: the city's shares when they are usable, otherwise a quarter
// each. Changes nothing.
SBarracksShares CASTLE_GetBarracksSharesToEdit(const CCastle& city);
// The shares from the raw heights of the dialog's knobs (each 0..100): each share = raw / the sum of the
// four, all four 0 when that sum is 0 or less (no division). A negative raw value counts as 0.
SBarracksShares CAMPAIGN_BarracksSharesFromRaw(const int32_t anRaw[CCastle::BARRACKS_SHARE_COUNT]);
// Whether the shares can be shown as they are: their sum is above 0 and at most 1 (a sum within 1e-9 of 1
// counts as 1, as shares the dialog normalised may sum to 1.0000000000000002). A NaN share makes them
// unusable.
bool CAMPAIGN_AreBarracksSharesUsable(const SBarracksShares& shares);
bool CAMPAIGN_AreBarracksSharesUsable(const CCastle& city);
// Writes the four shares into the city when each is a number within 0..1 (what the barracks dialog can
// leave: the knobs' shares, the quarters it starts from, shares it could show, or 0 for one it could
// not); otherwise writes nothing, logs and answers false.
bool CAMPAIGN_SetBarracksShares(CCastle& city, const SBarracksShares& shares);
// The shares from raw heights written into the city (CAMPAIGN_BarracksSharesFromRaw, then
// CAMPAIGN_SetBarracksShares).
void CAMPAIGN_SetBarracksSharesFromRaw(CCastle& city, const int32_t anRaw[CCastle::BARRACKS_SHARE_COUNT]);
// Sets the city's four shares to 0.25 each when they are not usable; true when it did.
bool CAMPAIGN_ResetBarracksSharesIfUnusable(CCastle& city);

// ---- the stable

// The cavalry rate (clamped to 0..1, NaN gives 0) and the elephant rate as its complement.
void CAMPAIGN_SetStableRates(CCastle& city, double dCavalry);

// ---- the arena

enum ECityShow : int32_t
{
    CITY_SHOW_BIG = 0,
    CITY_SHOW_MEDIUM = 1,
    CITY_SHOW_SMALL = 2,
    CITY_SHOW_COUNT = 3,
};

struct SCityShow
{
    int32_t nCost;          // gold
    int32_t nHappinessStep; // added to the overall happiness, capped at 100
    double dEntertainment;  // the entertainment happiness is multiplied by it, capped at 1.0
};
// The show's price and effect; null for an index outside 0..2.
const SCityShow* CAMPAIGN_GetCityShow(int32_t nShow);

enum ECityShowResult : int32_t
{
    CITY_SHOW_NO_SUCH_SHOW = -1, // nothing changed
    CITY_SHOW_HELD = 0,          // paid, and the happiness rose
    CITY_SHOW_NOT_ENOUGH_GOLD = 1 // the price is above the city's gold: nothing changed
};
// Hosts the show: gold equal to the price is enough. An ECityShowResult.
int32_t CAMPAIGN_HostShow(CCastle& city, int32_t nShow);
// Whether a show could raise nothing more: entertainment at least 1.0 and overall happiness at least 100.
bool CAMPAIGN_IsCityFullyEntertained(const CCastle& city);

// ---- the library

// The philosophy the city promotes (0..CCastle::PHILOSOPHY_COUNT - 1); false (nothing set) outside.
bool CAMPAIGN_SetPromotedPhilosophy(CCastle& city, int32_t nPhilosophy);
// The nCount philosophies with the largest shares, largest first (a strictly larger share replaces the
// best so far, so the lower index wins a tie); written to anOut[0..nCount - 1], nCount at most
// PHILOSOPHY_COUNT. A NaN share is never picked before a number.
void CASTLE_PickLeadingPhilosophies(const CCastle& city, int32_t* anOut, int nCount);
