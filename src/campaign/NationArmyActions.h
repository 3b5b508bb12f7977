// What the palace's army page does to the campaign, as actions of the model: raising an empty national
// army at the capital, the exchange of an army's lead between two of its generals, a person leaving the
// nation's army he serves in, the ruler's and the five court posts filled directly (nobody is asked),
// and the deletion of the nation's armies that nobody serves in. Every move keeps each general in one
// place: an officer is in his base city's list of generals or in one army's, his world army id naming
// that army or none. Staffing, filling and disbanding use the city's and the army's own functions
// (CCastle::AssignGeneralsToArmy, CCastle::FillArmyFromReserves, CWorldArmy::Disband); recruiting uses
// CCastle::RecruitGeneral. New armies and persons take their ids from the campaign's allocators.
//
// A program without a screen runs them so, with the campaign's random set current
// (CRandomScope of CCampaignSession::GetStreams()):
//   CWorldArmy* army = CAMPAIGN_RaiseEmptyNationArmy(nation, campaign.GetPlayerNationId());
//   capital.MoveGeneralToArmy(army, general);                 // a free general of the capital joins
//   CAMPAIGN_ExchangeArmyLead(*army, *member);                 // the member leads, the leader follows
//   CAMPAIGN_LeaveNationArmy(nation, *general);                // back among the capital's generals
//   CAMPAIGN_FillCourtPost(nation, *person, PERSON_JOB_BODYGUARD, false);
//   CAMPAIGN_DeleteEmptyNationArmies(campaign, nation);        // the ids of the armies deleted
#pragma once

#include <cstdint>
#include <vector>

class CCampaignData;
class CNation;
class CPerson;
class CWorldArmy;

// The most world armies a nation keeps.
constexpr int NATION_MAX_WORLD_ARMIES = 4;

// Raises an empty national land army at the nation's capital: its id from the campaign's allocator,
// placed at the capital, entered in the nation's army list, automatic when the capital's owner is not
// the player's nation or the capital is computer controlled. Null, with nothing changed, when the
// nation has four world armies, has no capital or no army id is free (logged by the allocator).
CWorldArmy* CAMPAIGN_RaiseEmptyNationArmy(CNation& nation, int32_t nPlayerNationId);

// The member and the army's leader exchange their roles: both leave the army (which stays) and come
// back, the member as its leader, the former leader as one of its generals. False, with nothing
// changed, when the member is not one of its generals, is its leader, or the army has no leader.
bool CAMPAIGN_ExchangeArmyLead(CWorldArmy& army, CPerson& member);

// The person leaves the nation's world army he serves in (the army stays, even empty); his world army
// id becomes none and an officer goes back among his base city's generals. False when he serves in none
// of the nation's armies.
bool CAMPAIGN_LeaveNationArmy(CNation& nation, CPerson& person);

// A nation without a ruler takes the person as its ruler: he leaves every post first. False, with
// nothing changed, when the nation has a ruler.
bool CAMPAIGN_MakeRuler(CNation& nation, CPerson& person);

// The free court post of the job (the bodyguard 0x4000, the culture 1024, economy 256 or military 512
// minister) is given to the person directly, asking nobody: he leaves every post, his job becomes the
// post's, he is marked changed when bMarkChanged says so (the palace always asks it), and the nation's
// post holds him. False, with nothing changed, when the post is held, the job is none of the four, or
// he is not based in the nation's capital (logged).
bool CAMPAIGN_FillCourtPost(CNation& nation, CPerson& person, int32_t nPostJob, bool bMarkChanged);

// Deletes every world army of the nation that holds no person (CCampaignData::DeleteWorldArmy, which
// raises the army-removed event); the ids of the armies deleted, in the nation's list order.
std::vector<int32_t> CAMPAIGN_DeleteEmptyNationArmies(CCampaignData& campaign, CNation& nation);
