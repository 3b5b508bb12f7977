// The player's diplomacy as model functions: his answer to what a computer nation offered (the treaty
// offer's confirmation), his acceptance of a nation that would join his, and the answer of a nation he
// asked (peace or war). Each takes its arguments and returns a result code; its draws and its writes
// happen inside it. The world map's closing dialogs (worldmap/WrldDialogRouter) call them and only show
// what follows (borders redrawn, the declaration-of-war notice, the answer's dialog).
//
// A program without a screen runs them so, with the campaign's random set current
// (CRandomScope of CCampaignSession::GetStreams()):
//   CAMPAIGN_AnswerNationOffer(campaign, offeringId, playerId, NATION_REQUEST_PEACE, true, envoyId);
//   CAMPAIGN_AcceptNationJoining(campaign, joiningId, &turnFront);   // null front: notices dropped
//   if (CAMPAIGN_DrawNationAnswer(campaign, askedId) == NATION_ANSWER_PEACE) ...
//   CAMPAIGN_GiveCivilReward(campaign, personId);                     // one token of the civil rewards
#pragma once

#include <cstdint>

class CCampaignData;
class ICampaignTurnFront;
struct SCampaignQuestion;
struct SWorldChangeContext;

// What an answer to an offer did.
enum EOfferAnswerResult : int32_t
{
    OFFER_NO_NATION = -1, // a nation of the offer does not exist (or the kind is unknown): nothing (logged)
    OFFER_NOTHING = 0,    // a war demand accepted: nothing changes
    OFFER_REFUSAL_NOTED = 1, // the offering nation noted the refusal
    OFFER_ACCEPTED = 2,      // the treaty was signed or the peace made (the borders may change)
    OFFER_WAR_DECLARED = 3   // the war demand refused: the offering nation declared war, noting the refusal
};

// The receiving nation's answer to the offering nation's offer of the kind (NATION_REQUEST_MILITARY_TREATY,
// _POLITICAL_TREATY, _TRADE_TREATY, _PEACE, _WAR: 1..5), with the offer's envoy (a person id, -1 none).
// Accepted: a treaty is signed by the receiving nation with the offerer (chance 1, the envoy), a peace
// made between the two; a war demand changes nothing. Refused: the offering nation notes the refusal; a
// refused war demand also means war (the offerer declares it). An EOfferAnswerResult.
int32_t CAMPAIGN_AnswerNationOffer(CCampaignData& campaign, int32_t nOfferingNationId,
                                   int32_t nReceivingNationId, int32_t nKind, bool bAccept, int32_t nEnvoyId);

// What the acceptance of a nation's joining did.
enum EJoiningResult : int32_t
{
    JOINING_NO_NATION = -1,    // the joining nation or the player's does not exist, or they are one
    JOINING_ANNEXED = 0,       // the player's nation annexed the joining one
    JOINING_CAMPAIGN_ENDED = 1 // a city change of the annexation ended the campaign for the player
};

// The player's nation annexes the nation that offered to join it (the joining nation's joint attacks,
// wars and treaties end, then its cities pass one by one, the capital last:
// CAMPAIGN_ProcessNationAnnexation). The notices and redrawn cities go to the front (null: a front
// that shows nothing and refuses every request). An EJoiningResult.
int32_t CAMPAIGN_AcceptNationJoining(CCampaignData& campaign, int32_t nJoiningNationId,
                                     ICampaignTurnFront* pFront);

// A nation's answer to the player's question.
enum ENationAnswer : int32_t
{
    NATION_ANSWER_WAR = 0,  // it declares war (the declaration's notice)
    NATION_ANSWER_PEACE = 1 // it asks for peace (a yes/no question)
};

// The nation's answer when the player asked it: a coin toss, one counted draw of stream 0. An
// ENationAnswer (a nation that does not exist is logged; the toss is drawn all the same).
int32_t CAMPAIGN_DrawNationAnswer(const CCampaignData& campaign, int32_t nNationId);

// What a civil reward did.
enum ECivilRewardResult : int32_t
{
    CIVIL_REWARD_GIVEN = 0,     // the person's popularity rose, the fund paid 100
    CIVIL_REWARD_NO_PERSON = 1, // no such person, or he has no nation: nothing (logged)
    CIVIL_REWARD_TO_RULER = 2,  // a ruler does not reward himself: nothing
    CIVIL_REWARD_NO_FUND = 3    // his nation's civil reward fund holds less than 100: nothing (logged)
};

// The cost of one civil reward, paid from the nation's fund, and the popularity it gives.
constexpr int32_t CIVIL_REWARD_AMOUNT = 100;

// One token of the civil rewards dropped on the person with the id: his civil reward
// (CPerson::GiveCivilReward of 100: popularity and satisfaction) and his nation's fund lowered by 100,
// together. An ECivilRewardResult; a refusal changes nothing. Draws nothing.
int32_t CAMPAIGN_GiveCivilReward(CCampaignData& campaign, int32_t nPersonId);

// The player's answer to a question a world operation raised (SCampaignQuestion): a nation joining his
// (1: annexed, counted in change.counts), a captured city's personnel (the option:
// CAMPAIGN_AnswerCapturedCityPersonnel); the civil rewards are given inside their dialog.
void CAMPAIGN_CarryOutAnswer(CCampaignData& campaign, SWorldChangeContext& change, const SCampaignQuestion& question,
                             int32_t nAnswer);

// The questions waiting in change.questions, first in first out, each put to change.front
// (ICampaignTurnFront::AskPlayer) and its answer carried out; stops once the campaign ends
// (change.bLeaving).
void CAMPAIGN_AnswerPlayerQuestions(CCampaignData& campaign, SWorldChangeContext& change);
