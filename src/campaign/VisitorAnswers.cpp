/*
 * Carries out the player's answer to a visitor and reports what came of it. A visitor turned away
 * may leave the campaign for good; one received becomes a guest at his own nation's capital,
 * except the alchemist, who is paid to try his art on the player's ruler. Outcomes are settled by
 * random draws, so the number and order of draws are part of the behaviour.
 */
#include "campaign/VisitorAnswers.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>

namespace
{
// Above this (of 1..100) the alchemist's art works.
constexpr int ALCHEMIST_FAILURE_PERCENT = 20;
constexpr int ALCHEMIST_YEARS_MIN = 5;
constexpr int ALCHEMIST_YEARS_MAX = 10;
// The causes of death: a visitor leaving the campaign, a ruler killed by the alchemist's art.
constexpr int32_t CAUSE_LEFT = 0;
constexpr int32_t CAUSE_ALCHEMY = 2;

int VisitorDraw(int lo, int hi, int nLine)
{
    return WLIB_RandomInt(lo, hi, 0, __FILE__, nLine);
}

SVisitorAnswer AnswerAlchemist(CCampaignData& campaign, CPerson& alchemist)
{
    SVisitorAnswer answer;
    CNation* pPlayer = campaign.GetNations().FindById(campaign.GetPlayerNationId());
    CPerson* pRuler = pPlayer ? pPlayer->GetRuler() : nullptr;
    CCastle* pCapital = pPlayer ? pPlayer->GetCapital() : nullptr;
    // Everything is checked before the first payment or draw, so an unpaid alchemist stays alive
    // and the treasury is unchanged.
    if (!pRuler || !pRuler->IsAlive() || !pCapital ||
        pCapital->GetResources().m_nTreasury < VISITOR_ALCHEMIST_PRICE)
    {
        WLIB_Log(75, "Alchemist %d received without a ruler, a capital or his price; nothing paid\n",
                 alchemist.GetId());
        answer.nResult = VISITOR_ALCHEMIST_UNPAID;
        return answer;
    }
    pCapital->GetResources().m_nTreasury -= VISITOR_ALCHEMIST_PRICE;
    // Draws of 21 to 100 succeed, 80 in 100; the price is gone either way.
    if (VisitorDraw(1, 100, __LINE__) > ALCHEMIST_FAILURE_PERCENT)
    {
        const int32_t nAge = pRuler->GetAge(campaign.GetDate().GetYear());
        const int32_t nYears = VisitorDraw(ALCHEMIST_YEARS_MIN, ALCHEMIST_YEARS_MAX, __LINE__);
        // The ruler is not taken below the minimum age: if he is 3 years above it and 8 are drawn,
        // he loses 3. At or below it the shift is 0, still reported as a success.
        const int32_t nShift = std::max<int32_t>(0, std::min(nYears, nAge - VISITOR_ALCHEMIST_MIN_AGE));
        pRuler->m_nBirthYear += nShift;
        pRuler->MarkChanged();
        answer.nResult = VISITOR_ALCHEMIST_RULER_YOUNGER;
        answer.nYears = nShift;
    }
    else
    {
        pRuler->Die(CAUSE_ALCHEMY, -1, true);
        answer.nResult = VISITOR_ALCHEMIST_RULER_DIED;
    }
    // The alchemist is removed after success and failure alike.
    alchemist.Die(CAUSE_LEFT, -1, true);
    return answer;
}
} // namespace

bool CAMPAIGN_ReceiveVisitorAtCourt(CPerson& visitor, CCastle* pCapital)
{
    // The job changes even when the move below cannot happen; false means only that he was not
    // sent.
    visitor.SetJob(PERSON_JOB_ROYAL_FAMILY);
    visitor.MarkChanged();
    CCastle* pFrom = visitor.GetBaseCityLink();
    return pFrom && pCapital && pFrom->SendPersonTo(&visitor, pCapital);
}

SVisitorAnswer CAMPAIGN_AnswerVisitor(CCampaignData& campaign, int32_t nVisitorId, bool bReceive)
{
    SVisitorAnswer answer;
    CPerson* pVisitor = nVisitorId < 0 ? nullptr : campaign.GetPersons().FindById(nVisitorId);
    if (!pVisitor || !pVisitor->IsAlive())
    {
        WLIB_Log(75, "Visitor's answer: visitor %d does not exist; skipped\n", nVisitorId);
        return answer;
    }
    if (!bReceive)
    {
        // An even chance: on 1 he is removed from the campaign, on 0 nothing about him changes.
        if (VisitorDraw(0, 1, __LINE__) == 1)
        {
            pVisitor->Die(CAUSE_LEFT, -1, true);
            answer.nResult = VISITOR_TURNED_AWAY_FURIOUS;
        }
        else
            answer.nResult = VISITOR_TURNED_AWAY;
        return answer;
    }
    // Tested after the refusal, so an alchemist turned away is treated like other visitors.
    if (pVisitor->m_nPhilosophyFlag == VISITOR_KIND_ALCHEMIST)
        return AnswerAlchemist(campaign, *pVisitor);
    CNation* pOwn = pVisitor->GetNation();
    // A visitor is presented at his capital already: usually he stays where he is.
    CAMPAIGN_ReceiveVisitorAtCourt(*pVisitor, pOwn ? pOwn->GetCapital() : nullptr);
    answer.nResult = VISITOR_RECEIVED_AS_GUEST;
    return answer;
}
