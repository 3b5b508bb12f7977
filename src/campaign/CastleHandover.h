// A city changes hands, with what follows for the campaign (CAMPAIGN_ChangeCityClan), and the computer
// armies re-planned after such a change (CAMPAIGN_ReplanComputerArmies). An annexation passes a nation's
// cities one by one through it (campaign/NationJoining.h).
#pragma once

#include <cstdint>

class CCampaignData;
class CCastle;
class CPerson;
class CWorldArmyRoutes;
class ICampaignTurnFront;
struct SWorldChangeContext;

// The city passes to the nation with the id: capital moved and elimination notices, armies left without
// generals deleted, computer armies re-planned; a captured city's personnel are decided (the player is
// asked: a question left in change.questions; a computer nation chooses). The notices and the redrawn
// cities go to change.front, the city counts in change.counts. False when the player's nation has lost
// its last city (or its ruler): the campaign ends (change.bLeaving) and nothing more runs; false at once
// while it is set.
bool CAMPAIGN_ChangeCityClan(CCampaignData& campaign, SWorldChangeContext& change, CCastle& city, int32_t nNewNationId,
                             bool bCaptured, bool bNoPopup, CPerson* pGeneral);

// What a capture came to.
enum ECaptureResult : int32_t
{
    CAPTURE_NOT_TAKEN = 0,     // the city did not pass (already the nation's, no such nation, no owner)
    CAPTURE_TAKEN = 1,         // the city is the nation's, its persons decided (a computer nation) or asked
    CAPTURE_CAMPAIGN_ENDED = 2 // the player's nation lost its last city or its ruler: the campaign ends
};

// A city taken by force by the nation with the id (an engagement's capture), with the general who took
// it (may be null): CAMPAIGN_ChangeCityClan with the capture flag, popups allowed. A computer nation
// decides its persons at once (CNation::ChooseCapturedCityPersonnelOption: one draw 1..100 of stream 0
// and, above 9, one of 0..2; then the deaths' own draws); the player's question waits in
// change.questions. An ECaptureResult.
int32_t CAMPAIGN_CaptureCity(CCampaignData& campaign, SWorldChangeContext& change, CCastle& city, int32_t nNationId,
                             CPerson* pGeneral);

// The same outside a turn (a battle report closing on the map): its own change context on the front
// (null: notices dropped, questions cancelled; armies are not re-planned, as between two turns), and
// the player's question asked at once through the front, its answer carried out
// (CAMPAIGN_AnswerCapturedCityPersonnel). An ECaptureResult.
int32_t CAMPAIGN_CaptureCityNow(CCampaignData& campaign, CCastle& city, int32_t nNationId, CPerson* pGeneral,
                                ICampaignTurnFront* pFront);

// What is done with a captured city's persons: the captured-city question's options, in its order
// (the answer 0 is Cancel).
enum ECapturedPersonnel : int32_t
{
    CAPTURED_PERSONNEL_NONE = 0,          // cancelled: nothing
    CAPTURED_PERSONNEL_KILL = 1,          // every person of the city dies (cause 10)
    CAPTURED_PERSONNEL_KEEP_GOVERNOR = 2, // the governor stays with loyalty -100; the others die (cause 10)
    CAPTURED_PERSONNEL_SPARE = 3          // nothing
};

// The order carried out on the city's persons, nothing else. Returns the order carried out
// (CAPTURED_PERSONNEL_NONE for an unknown one). Draws as the deaths do.
int32_t CAMPAIGN_CarryOutCapturedPersonnel(CCastle& city, int32_t nOrder);

// The player's answer to the captured-city question: the order carried out on the persons of the city
// with the id, and every nation without a military treaty with the player's nation lowers its
// friendliness toward it, by 2 for killing them all (cause 5) and by 1 for keeping the governor (cause 6).
// Returns the order carried out; -1 when the city or the player's nation does not exist (nothing done,
// logged).
int32_t CAMPAIGN_AnswerCapturedCityPersonnel(CCampaignData& campaign, int32_t nCityId, int32_t nOrder);

// The computer nations (nNationId: only that one; -1: all) think for their armies again, and the
// computer cities pass orders to theirs; with pRoutes (armies move) their routes are planned again.
void CAMPAIGN_ReplanComputerArmies(CCampaignData& campaign, CWorldArmyRoutes* pRoutes, int32_t nNationId);
