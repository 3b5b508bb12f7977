// Nations join (the joining step of the end of turn, CCampaignTurn::STEP_JOINING) and a nation is
// annexed (after a joining, or when the player accepts a nation that offered to join his:
// campaign/PalaceActions.h). Both report to and leave their results in an SWorldChangeContext
// (campaign/CampaignTurnParties.h).
#pragma once

class CCampaignData;
class CNation;
struct SWorldChangeContext;

// Computer nations join the player's nation (a question left in change.questions; OK annexes it) or each
// other (two that would join each other: the second annexes the first, with a notice to change.front).
// Stops once a city change has ended the campaign (change.bLeaving).
void CAMPAIGN_ProcessNationJoining(CCampaignData& campaign, SWorldChangeContext& change);

// The annexed nation's joint attacks, wars and treaties with others end; then its cities pass to the
// annexing nation one by one (the capital last; CAMPAIGN_ChangeCityClan without popups), which removes
// it. The wait cursor shows on change.front meanwhile.
void CAMPAIGN_ProcessNationAnnexation(CCampaignData& campaign, SWorldChangeContext& change, CNation& annexing,
                                      CNation& annexed);
