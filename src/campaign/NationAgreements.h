// A nation's agreements with others as the end of turn closes them (in each nation's step): a joint
// attack in its 25th month ends; the treaties a nation broke with the player's are reported (with the
// capital-armies step, CCampaignTurn::STEP_CAPITAL_ARMIES). The notices go to the turn's front.
#pragma once

class CCampaignData;
class CNation;
class ICampaignTurnFront;

// The month 25 of the nation's joint attack: a partner that is neither -1 nor the nation itself and 25
// months or more since the start end it (a notice when the nation is computer-run and the partner the
// player's, unless bAutoPlay); a computer nation drops its joint-attack policy and target.
void CAMPAIGN_EndJointAttack(CCampaignData& campaign, ICampaignTurnFront& front, CNation& nation, bool bAutoPlay);

// Notices of treaties the nation broke with the player's (none under bAutoPlay); its broken-treaty sets
// empty (unless it is at war with the player's nation, or bAutoPlay).
void CAMPAIGN_ReportBrokenTreaties(CCampaignData& campaign, ICampaignTurnFront& front, CNation& nation,
                                   bool bAutoPlay);
