// What the city screen's personnel page does to the campaign, as actions of the model: raising an empty
// army or fleet at a city, and the look-up whether a person is one of the city's generals. The page keeps
// only its sprites; staffing, filling and disbanding use the city's own functions
// (CCastle::AssignGeneralsToArmy, FillArmyFromReserves, MoveGeneralToArmy, CWorldArmy::Disband).
#pragma once

#include <cstdint>

class CCastle;
class CWorldArmy;

// The most land armies, and the most fleets, a city keeps.
constexpr int CITY_MAX_ARMIES_OF_KIND = 4;

// Raises an empty land army (kind 0) or fleet (kind 1) at the city: an id from the campaign's allocator,
// placed at the city (a fleet at its harbour site), entered in the city's army list, and automatic when
// the player's nation does not own the city or the city is computer controlled. Null, with nothing
// changed, when the city already has four of the kind, no army id is free (logged by the allocator), the
// city has no campaign or a fleet has no harbour site.
CWorldArmy* CAMPAIGN_RaiseEmptyCityArmy(CCastle& city, int32_t nKind);

// Whether the person is in the city's list of generals (his presence, not his duty:
// CCastle::IsGeneralOnDuty asks whether he leads or serves in an army).
bool CASTLE_HasGeneral(const CCastle& city, int32_t nPersonId);
