// What the city screen's personnel page does to the campaign, as actions of the model: raising an empty
// army or fleet at a city, the look-up whether a person is one of the city's generals, and the moves of
// generals between the city, its armies and the governor's post. Every move keeps each person in one
// place: a general is in the city's list of generals or in one army's (his world army id names that
// army, or is none). The page keeps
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

class CPerson;

// The most living generals an army takes (the leadership can still change hands in a full army).
constexpr int32_t CITY_MAX_ARMY_GENERALS = 13;
// The unit type of a naval commander (ships).
constexpr int32_t CITY_NAVAL_UNIT_TYPE = 8;

// Whether the army takes one more general: it has fewer than 13 living ones.
bool CAMPAIGN_ArmyHasRoom(const CWorldArmy& army);

// A general of the city (in its list of generals) joins the army through CCastle::MoveGeneralToArmy,
// as its leader or not; a former leader stays in the army as an ordinary general. False, with nothing
// changed, when he is not the city's general or the army is full.
bool CAMPAIGN_MoveCityGeneralToArmy(CCastle& city, CPerson& general, CWorldArmy& army, bool asLeader);

// The army's general takes its lead and comes first in its list; the former leader stays as one of its
// generals. False, with nothing changed, when he is not the army's general.
bool CAMPAIGN_GiveArmyLead(CWorldArmy& army, CPerson& general);

// A general of the army goes back to the city's generals; the army stays, even when empty. His world army
// id becomes none. False, with nothing changed, when he is not the army's general.
bool CAMPAIGN_ReturnGeneralToCity(CCastle& city, CPerson& general, CWorldArmy& army);

// Makes the general a naval commander before he joins a fleet: his division returns to the city's
// reserves, one reserve ship is his, his unit type becomes ships and his soldier count 1. False, with
// nothing changed, when the city has no reserve ship.
bool CAMPAIGN_MakeNavalCommander(CCastle& city, CPerson& general);

// A naval commander who joins a land army gives his division back to the city's reserves.
void CAMPAIGN_GiveUpShips(CCastle& city, CPerson& commander);

// A general of the army becomes the city's governor when the post is free (CCastle::AppointGovernor), and
// leaves the army (his world army id becomes none). False when the city has a governor, he is not the
// army's general or he refuses the post: he stays in the army.
bool CAMPAIGN_AppointArmyGeneralGovernor(CCastle& city, CPerson& general, CWorldArmy& army);

// The governor joins the army as one of its generals (or its leader) and keeps his post; he is not in the
// city's list of generals. False, with nothing changed, when he is not the city's governor, is in the army
// already or the army is full.
bool CAMPAIGN_MoveGovernorToArmy(CCastle& city, CPerson& governor, CWorldArmy& army, bool asLeader);

// The texts of the question before the governor is made a general: he would object to the change, or it
// would demote him (0 when neither holds and no question is asked).
constexpr int32_t CITY_GOVERNOR_OBJECTS_TEXT = 21153;
constexpr int32_t CITY_GOVERNOR_DEMOTION_TEXT = 20960;
int32_t CAMPAIGN_GovernorToGeneralQuestion(const CCastle& city, const CPerson& governor);

// The governor is made one of the city's generals (CCastle::AddGeneral: he leaves his post), unless he
// objects to the change: then he refuses, and the caller founds his rebel nation (CAMPAIGN_CreateNation
// through the map). Unchanged when he already is one of the city's generals or is not its governor.
enum class ECityGovernorToGeneral
{
    Unchanged,
    MadeGeneral,
    Refused,
};
ECityGovernorToGeneral CAMPAIGN_MakeGovernorGeneral(CCastle& city, CPerson& governor);
