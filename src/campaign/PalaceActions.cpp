/*
 * Turns the player's decisions about offers, joining nations, rewards and waiting questions into
 * changes of the campaign. The functions that take ids look them up first, and those that write do
 * so after their checks, so a failed lookup changes nothing. An annexation is reached in two ways:
 * CAMPAIGN_AcceptNationJoining builds its own change context, while CAMPAIGN_CarryOutAnswer works
 * in its caller's. In both, change.bLeaving tells that the campaign has ended for the player, and
 * the question loop then stops with the remaining questions unasked.
 */
#include "campaign/PalaceActions.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignTurnParties.h"
#include "campaign/CastleHandover.h"
#include "campaign/NationJoining.h"
#include "people/Nation.h"
#include "people/NationChronicle.h"
#include "people/NationDiplomacyActions.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

int32_t CAMPAIGN_AnswerNationOffer(CCampaignData& campaign, int32_t nOfferingNationId,
                                   int32_t nReceivingNationId, int32_t nKind, bool bAccept, int32_t nEnvoyId)
{
    CNationList& nations = campaign.GetNations();
    // A negative id means no nation and is not looked up.
    CNation* pA = nOfferingNationId < 0 ? nullptr : nations.FindById(nOfferingNationId);
    CNation* pB = nReceivingNationId < 0 ? nullptr : nations.FindById(nReceivingNationId);
    // The range test relies on the request kinds being consecutive, military treaty first and war
    // last. Past it, both pointers are valid.
    if (!pA || !pB || nKind < NATION_REQUEST_MILITARY_TREATY || nKind > NATION_REQUEST_WAR)
    {
        WLIB_Log(75, "Treaty answer: nation %d or %d does not exist (offer %d); skipped\n", nOfferingNationId,
                 nReceivingNationId, nKind);
        return OFFER_NO_NATION;
    }
    // The envoy is optional: with -1, or an id that is not found, the offer is still carried out
    // with a null envoy.
    CPerson* pEnvoy = nEnvoyId < 0 ? nullptr : campaign.GetPersons().FindById(nEnvoyId);
    if (nKind == NATION_REQUEST_WAR)
    {
        // Turning the demand down means war; accepting it changes nothing.
        if (bAccept)
            return OFFER_NOTHING;
        // The offering nation declares the war, because its demand was turned down; the refusal
        // goes into its own chronicle, under the id of the nation that refused.
        NATION_DeclareWar(*pA, *pB);
        pA->GetChronicle().m_declinedOffers.PushBack(pB->GetId());
        return OFFER_WAR_DECLARED;
    }
    // War has returned above, so the kinds left here are the three treaties and peace.
    if (!bAccept)
    {
        pA->GetChronicle().m_declinedOffers.PushBack(pB->GetId());
        return OFFER_REFUSAL_NOTED;
    }
    // A treaty offer's kind is its proposal kind (1 military, 2 political, 3 trade).
    if (nKind == NATION_REQUEST_PEACE)
        NATION_MakePeace(*pA, *pB, pEnvoy, 1.0);
    else
        NATION_SignTreaty(*pB, *pA, nKind, 1.0, pEnvoy);
    return OFFER_ACCEPTED;
}

int32_t CAMPAIGN_AcceptNationJoining(CCampaignData& campaign, int32_t nJoiningNationId,
                                     ICampaignTurnFront* pFront)
{
    CNationList& nations = campaign.GetNations();
    const int32_t nPlayer = campaign.GetPlayerNationId();
    CNation* pJoining = nJoiningNationId < 0 ? nullptr : nations.FindById(nJoiningNationId);
    CNation* pPlayer = nPlayer < 0 ? nullptr : nations.FindById(nPlayer);
    // The last test keeps the player's nation from annexing itself.
    if (!pJoining || !pPlayer || pJoining == pPlayer)
    {
        WLIB_Log(75, "Joining: nation %d cannot join the player's nation %d; skipped\n", nJoiningNationId,
                 nPlayer);
        return JOINING_NO_NATION;
    }
    // Declared before the context that may be built on it, so it is destroyed after it.
    CQuietTurnFront quiet;
    // Between two turns: armies do not move, so none is re-planned.
    SWorldChangeContext change(pFront ? *pFront : quiet);
    CAMPAIGN_ProcessNationAnnexation(campaign, change, *pPlayer, *pJoining);
    // Read after the annexation, which works on this context and may have ended the campaign on
    // the way.
    return change.bLeaving ? JOINING_CAMPAIGN_ENDED : JOINING_ANNEXED;
}

int32_t CAMPAIGN_DrawNationAnswer(const CCampaignData& campaign, int32_t nNationId)
{
    if (nNationId < 0 || !const_cast<CCampaignData&>(campaign).GetNations().FindById(nNationId))
        WLIB_Log(75, "A nation's answer: nation %d does not exist\n", nNationId);
    // Drawn even after the log above, so a missing nation does not shift the random numbers that
    // follow.
    const int nToss = WLIB_RandomInt(0, 1, 0, __FILE__, __LINE__);
    return nToss == 1 ? NATION_ANSWER_PEACE : NATION_ANSWER_WAR;
}

int32_t CAMPAIGN_GiveCivilReward(CCampaignData& campaign, int32_t nPersonId)
{
    CPerson* pPerson = nPersonId < 0 ? nullptr : campaign.GetPersons().FindById(nPersonId);
    CNation* pNation = pPerson ? pPerson->GetNation() : nullptr;
    if (!pNation)
    {
        WLIB_Log(75, "Civil reward: person %d does not exist or has no nation; nothing given\n", nPersonId);
        return CIVIL_REWARD_NO_PERSON;
    }
    if (pPerson->GetJob() == PERSON_JOB_RULER)
        return CIVIL_REWARD_TO_RULER;
    // A fund of exactly 100 pays and ends at 0; one of 99 is refused, so a reward cannot take the
    // fund below zero.
    if (pNation->m_nRewardFund < CIVIL_REWARD_AMOUNT)
    {
        WLIB_Log(75, "Civil reward: nation %d's fund holds %d; nothing given\n", pNation->GetId(),
                 pNation->m_nRewardFund);
        return CIVIL_REWARD_NO_FUND;
    }
    pPerson->GiveCivilReward(CIVIL_REWARD_AMOUNT);
    pNation->m_nRewardFund -= CIVIL_REWARD_AMOUNT;
    return CIVIL_REWARD_GIVEN;
}

void CAMPAIGN_CarryOutAnswer(CCampaignData& campaign, SWorldChangeContext& change, const SCampaignQuestion& question,
                             int32_t nAnswer)
{
    CNationList& nations = campaign.GetNations();
    switch (question.nKind)
    {
    case SCampaignQuestion::QUESTION_JOIN_PLAYER:
    {
        // Looked up when the answer is carried out, because the nation may have gone since the
        // question was raised; then a yes is logged and nothing is counted.
        CNation* pJoining = nations.FindById(question.nNationId);
        CNation* pPlayer = nations.FindById(campaign.GetPlayerNationId());
        if (nAnswer == 1 && pJoining && pPlayer)
        {
            CAMPAIGN_ProcessNationAnnexation(campaign, change, *pPlayer, *pJoining);
            ++change.counts.nJoined;
        }
        else if (nAnswer == 1)
            WLIB_Log(100, "CCampaignTurn - nation %d can no longer join the player's\n", question.nNationId);
        break;
    }
    case SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL:
        // An answer below CAPTURED_PERSONNEL_KILL is dropped here and changes nothing.
        if (nAnswer >= CAPTURED_PERSONNEL_KILL)
            CAMPAIGN_AnswerCapturedCityPersonnel(campaign, question.nCityId, nAnswer);
        break;
    default:
        break; // the civil rewards are given inside their dialog
    }
}

void CAMPAIGN_AnswerPlayerQuestions(CCampaignData& campaign, SWorldChangeContext& change)
{
    // Both conditions are tested again after each answer, since carrying one out may end the
    // campaign or add questions.
    while (!change.questions.empty() && !change.bLeaving)
    {
        // Copied and taken off the list before it is asked: a reference into the vector would
        // dangle after the erase, or if the answer made the list grow.
        const SCampaignQuestion q = change.questions.front();
        change.questions.erase(change.questions.begin());
        CAMPAIGN_CarryOutAnswer(campaign, change, q, change.front.AskPlayer(q));
    }
}
