// What the palace's services and amounts do to the campaign, as model functions: gold from the capital to
// a city, a city's tax rate from a percentage, a tax collector's collection, the thief, the beauty, the
// philosopher and the removal of a guest who served. Each returns what happened; its draws (stream 0)
// happen inside it, where the palace's reactions put them; the palace turns the result into notices and
// sprites.
//
// A program without a screen runs them so, with the campaign's random set current
// (CRandomScope of CCampaignSession::GetStreams()):
//   CAMPAIGN_GiveGoldToCity(nation, city, 200);
//   CAMPAIGN_SetCityTaxPercent(city, 35);
//   SCourtTaxCollection t = CAMPAIGN_CollectTaxes(nation, city, collector, 120);
//   CAMPAIGN_ResolveThief(thief);
//   SCourtBeauty b = CAMPAIGN_ResolveBeauty(campaign, targetId, beauty);
//   SCourtPhilosopher p = CAMPAIGN_ResolvePhilosopher(city, philosopher);
//   CAMPAIGN_RemoveGuest(person, 0, 3);   // left, served (status 3)
#pragma once

#include <cstdint>

class CCampaignData;
class CCastle;
class CNation;
class CPerson;

// What a gift of gold did.
enum ECourtGoldResult : int32_t
{
    COURT_GOLD_GIVEN = 0,
    COURT_GOLD_NOT_ENOUGH = 1, // the capital holds less than the amount: nothing
    COURT_GOLD_INVALID = -1    // no capital, or a negative amount: nothing (logged)
};
// The city's gold rises and the capital's falls by the amount, when the capital holds it (neither goes
// below zero).
int32_t CAMPAIGN_GiveGoldToCity(CNation& nation, CCastle& city, int32_t nAmount);

// The nation's tax rate (the share of every city's income sent to the capital), held to 0 .. 1.
void CAMPAIGN_SetNationalTaxRate(CNation& nation, double dRate);

// The city's tax rate from the selector's percentage (0 .. 100): amount x 0.01.
void CAMPAIGN_SetCityTaxPercent(CCastle& city, int32_t nPercent);

// The chance, in percent, that a collector taking the amount out of a treasury of that gold is caught:
// round(amount / gold x 75), halves up (0 for a treasury of 0 or less).
int32_t CAMPAIGN_TaxCollectionRisk(int32_t nAmount, int32_t nGold);

struct SCourtTaxCollection
{
    bool bCollected = false;   // the gold went to the capital; the collector left (status 3)
    bool bCaught = false;      // caught: the city lost culture; the collector died (cause 6)
    int32_t nRisk = 0;         // r
    int32_t nDraw = 0;         // d (1 .. 100): caught when d < r
    int32_t nCultureLost = 0;
};
// A collector's collection of the amount (at most the city's gold) in a city: one draw d of 1 .. 100; d < r
// is caught (a second draw: the culture lost, 0 .. min(culture points, 50)). Nothing without a capital or
// collector (logged).
SCourtTaxCollection CAMPAIGN_CollectTaxes(CNation& nation, CCastle& city, CPerson* pCollector, int32_t nAmount);

// The thief's outcome (the target nation takes no part): one draw of 1 .. 100; 50 or more he gets away
// (leaves, status 3: true), below he is caught and dies (cause 6: false). A null thief: false, no draw.
bool CAMPAIGN_ResolveThief(CPerson* pThief);

struct SCourtBeauty
{
    bool bCorrupted = false;
    int32_t nPopularityBefore = 0;
    int32_t nPopularityAfter = 0;
    CPerson* pTarget = nullptr;
};
// The beauty tries to corrupt the target (CPerson::TryToCorrupt); a success counts in the player's
// nation's latest reign record (its corruptions). The beauty then leaves the campaign (cause 0, status -1).
// A missing target or beauty changes nothing.
SCourtBeauty CAMPAIGN_ResolveBeauty(CCampaignData& campaign, int32_t nTargetId, CPerson* pBeauty);

struct SCourtPhilosopher
{
    bool bTaught = false;
    int32_t nPhilosophy = 0; // the city's promoted philosophy
    int32_t nGain = 0;       // percentage points added to its share
};
// The philosopher teaches the city's promoted philosophy: gain = a draw of 20 .. 30, held to what the
// share can take (100 - round(100 x share)); the share rises by gain x 0.01 (CCastle::AddPhilosophyShare).
// He leaves (cause 0, status 3). Nothing without city or philosopher.
SCourtPhilosopher CAMPAIGN_ResolvePhilosopher(CCastle* pCity, CPerson* pPhilosopher);

// A guest who served leaves: cause 0 keeps him with the status (3: served; -1 removes him from the
// campaign); causes 1 .. 12 kill him. Other causes, or no person: nothing (false).
bool CAMPAIGN_RemoveGuest(CPerson* pPerson, int32_t nCause, int32_t nStatus);

struct SCourtAssassination
{
    int32_t nFlags = 0;         // CPerson::TryToAssassinateThisPerson's: 1 success, 4 the guard, 8 ...
    bool bSucceeded = false;
    CPerson* pNewRuler = nullptr; // the target was a foreign ruler who died: his nation's ruler after it
};
// The assassin's attempt on the target: the model's try (its draws) fills who dies how; on success the
// latest reign record of the assassin's nation's ruler counts it. Then: code 4, the assassin is removed
// (cause 4); code 2, the person dies (cause 2) and, when the target was a ruler, his successor is noted;
// code 3, a person of another nation dies (cause 3). Nothing for a missing target or assassin (logged).
SCourtAssassination CAMPAIGN_AttemptAssassination(CCampaignData& campaign, int32_t nTargetId, int32_t nAssassinId,
                                                  bool bTargetIsRuler);
