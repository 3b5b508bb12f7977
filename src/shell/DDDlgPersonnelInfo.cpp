/*
 * Builds the requests that describe how a person's card is shown and which actions it offers, one
 * function for each screen that shows such a card. Two local helpers hold the common cases, talk
 * only and full staff actions, and the public functions pass them on or change a single field; the
 * two setup screens fill their request directly. Fields not set here keep the defaults of
 * SPersonCardRequest. Nothing is kept between calls.
 */
#include "shell/DDDlgPersonnelInfo.h"

#include "people/Person.h"

namespace
{
// The rows of the palace, the transfer, the reward and the marriage offer: talk only, recruitment
// (never offered) priced for the person's own civilisation.
SPersonCardRequest TalkOnly(CPerson* person, CCampaignData* campaign)
{
    SPersonCardRequest request;
    request.person = person;
    request.campaign = campaign;
    // A null person is allowed here and gets civilisation 1.
    request.civilisation = person ? person->m_nCivilization : 1;
    request.talkAllowed = true;
    return request;
}

// The civilisation is not set, unlike in TalkOnly; whether recruiting is offered is up to the
// caller, while firing and talking are always on.
SPersonCardRequest WithStaffActions(CPerson* person, CCampaignData* campaign, bool recruitAllowed)
{
    SPersonCardRequest request;
    request.person = person;
    request.campaign = campaign;
    request.recruitAllowed = recruitAllowed;
    request.recruitFlagA = true;
    request.fireAllowed = true;
    request.talkAllowed = true;
    return request;
}
} // namespace

SPersonCardRequest GAME_PersonCardForCityScreen(CPerson* person, CCampaignData* campaign, bool recruitAllowed)
{
    return WithStaffActions(person, campaign, recruitAllowed);
}

SPersonCardRequest GAME_PersonCardForPalaceList(CPerson* person, CCampaignData* campaign, bool recruitAllowed)
{
    return WithStaffActions(person, campaign, recruitAllowed);
}

SPersonCardRequest GAME_PersonCardForPalace(CPerson* person, CCampaignData* campaign)
{
    return TalkOnly(person, campaign);
}

SPersonCardRequest GAME_PersonCardForTransfer(CPerson* person, CCampaignData* campaign)
{
    return TalkOnly(person, campaign);
}

SPersonCardRequest GAME_PersonCardForReward(CPerson* person, CCampaignData* campaign)
{
    SPersonCardRequest request = TalkOnly(person, campaign);
    // The only difference from the palace and transfer cards.
    request.withWorld = false;
    return request;
}

SPersonCardRequest GAME_PersonCardForMarriageOffer(CPerson* person, CCampaignData* campaign)
{
    SPersonCardRequest request = TalkOnly(person, campaign);
    request.showRelationIcon = false;
    return request;
}

SPersonCardRequest GAME_PersonCardForMultiplayerSetup(CPerson* person, bool recruitAllowed, bool recruitFlagA,
                                                      int32_t* goldBudget, int32_t civilisation,
                                                      bool recruitFlagB)
{
    SPersonCardRequest request;
    request.person = person;
    request.recruitAllowed = recruitAllowed;
    // There is no campaign parameter, so the request's campaign stays at its default.
    request.outsideCampaign = true;
    request.recruitFlagA = recruitFlagA;
    // The pointer is passed on without being read, so the caller keeps ownership of the budget.
    request.goldBudget = goldBudget;
    request.civilisation = civilisation;
    request.recruitFlagB = recruitFlagB;
    request.fireAllowed = true;
    request.talkAllowed = true;
    request.withWorld = false;
    return request;
}

SPersonCardRequest GAME_PersonCardForBattleSetup(CPerson* person, CCampaignData* campaign,
                                                 bool outsideCampaign, bool talkAllowed)
{
    // Recruiting and firing are not set here; the caller decides only about talking and whether
    // the card stands outside a campaign.
    SPersonCardRequest request;
    request.person = person;
    request.campaign = campaign;
    request.outsideCampaign = outsideCampaign;
    request.talkAllowed = talkAllowed;
    request.withWorld = false;
    return request;
}
