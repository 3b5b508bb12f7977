// A nation's agreements with others in the end of turn (each nation's month): a computer nation's
// request to the player's nation is put to the turn's front and carried out; a joint attack in its 25th
// month ends; the treaties a nation broke with the player's are reported (with the capital-armies step,
// CCampaignTurn::STEP_CAPITAL_ARMIES). The notices go to the turn's front.
#pragma once

#include <cstdint>
#include <string>

class CCampaignData;
class CNation;
class ICampaignTurnFront;

// The nation's request nCode to the player's nation (NATION_REQUEST_MILITARY_TREATY, _POLITICAL_TREATY,
// _TRADE_TREATY, _PEACE, _WAR: 1..5), as its foreign policy decided it: a declaration of war is a notice,
// is carried out and then told to the front (ICampaignTurnFront::AnswerRequest, its answer unused); any
// other request is put to the front, and the player's nation signs the treaty or makes the peace when it
// accepts, the nation notes the refusal when it declines. Logged. False, with the reason in strError,
// when the player's nation does not exist or the code is none of these.
bool CAMPAIGN_PutNationRequest(CCampaignData& campaign, ICampaignTurnFront& front, CNation& nation, int32_t nCode,
                               std::string& strError);

// The month 25 of the nation's joint attack: a partner that is neither -1 nor the nation itself and 25
// months or more since the start end it (a notice when the nation is computer-run and the partner the
// player's, unless bAutoPlay); a computer nation drops its joint-attack policy and target.
void CAMPAIGN_EndJointAttack(CCampaignData& campaign, ICampaignTurnFront& front, CNation& nation, bool bAutoPlay);

// Notices of treaties the nation broke with the player's (none under bAutoPlay); its broken-treaty sets
// empty (unless it is at war with the player's nation, or bAutoPlay).
void CAMPAIGN_ReportBrokenTreaties(CCampaignData& campaign, ICampaignTurnFront& front, CNation& nation,
                                   bool bAutoPlay);
