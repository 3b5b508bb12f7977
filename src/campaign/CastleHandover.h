// A city changes hands, with what follows for the campaign (CAMPAIGN_ChangeCityClan), and the computer
// armies re-planned after such a change (CAMPAIGN_ReplanComputerArmies). An annexation passes a nation's
// cities one by one through it (campaign/NationJoining.h).
#pragma once

#include <cstdint>

class CCampaignData;
class CCastle;
class CPerson;
class CWorldArmyRoutes;
struct SWorldChangeContext;

// The city passes to the nation with the id: capital moved and elimination notices, armies left without
// generals deleted, computer armies re-planned; a captured city's personnel are decided (the player is
// asked: a question left in change.questions; a computer nation chooses). The notices and the redrawn
// cities go to change.front, the city counts in change.counts. False when the player's nation has lost
// its last city (or its ruler): the campaign ends (change.bLeaving) and nothing more runs; false at once
// while it is set.
bool CAMPAIGN_ChangeCityClan(CCampaignData& campaign, SWorldChangeContext& change, CCastle& city, int32_t nNewNationId,
                             bool bCaptured, bool bNoPopup, CPerson* pGeneral);

// The computer nations (nNationId: only that one; -1: all) think for their armies again, and the
// computer cities pass orders to theirs; with pRoutes (armies move) their routes are planned again.
void CAMPAIGN_ReplanComputerArmies(CCampaignData& campaign, CWorldArmyRoutes* pRoutes, int32_t nNationId);
