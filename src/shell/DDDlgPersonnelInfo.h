// CDDDlgPersonnelInfo: the person card (type DDDLG_TYPE_PERSONNEL_INFO). The card itself lives in
// city/ and derives from this skeleton, which every opener sees: the person it shows and the results
// it reads when the card closes. Openers get the card from the shell's screen registry
// (shell/ScreenRegistry.h) with one of the requests below, one per kind of opener.
#pragma once

#include "engine/DDDialog.h"
#include "shell/ScreenRegistry.h"

#include <cstdint>

class CCampaignData;
class CPerson;

class CDDDlgPersonnelInfo : public CDDDialog
{
public:
    explicit CDDDlgPersonnelInfo(CPerson* person, const CPt2i& position)
        : CDDDialog(position, DDDLG_TYPE_PERSONNEL_INFO, false), m_pPerson(person)
    {
    }

    // --- results, read by the opener when the card closes
    CPerson* m_pPerson = nullptr; // null when he left the campaign on the card (dismissed)
    bool m_bFired = false;        // dismissed
    bool m_bRebelled = false;     // the dismissal was answered by a rebellion
    bool m_bRecruited = false;    // recruitment was confirmed
    bool m_bRetired = false;      // the ruler retired (the campaign ends for the player)
    bool m_bRecruitmentCancelled = false; // recruitment was opened and closed with Cancel
};

// The card's requests by opener. Each names what its opener passes; the person's civilisation is the
// recruitment civilisation wherever recruitment is not the opener's own.
// The city screen: recruitment when his base city is this city, dismissal and talk.
SPersonCardRequest GAME_PersonCardForCityScreen(CPerson* person, CCampaignData* campaign, bool recruitAllowed);
// The palace's personnel lists: recruitment as the list allows, dismissal and talk.
SPersonCardRequest GAME_PersonCardForPalaceList(CPerson* person, CCampaignData* campaign, bool recruitAllowed);
// The palace's other cards, the transfer dialog: talk only.
SPersonCardRequest GAME_PersonCardForPalace(CPerson* person, CCampaignData* campaign);
SPersonCardRequest GAME_PersonCardForTransfer(CPerson* person, CCampaignData* campaign);
// The popularity reward and the successor choice: talk only, without the world map (`withWorld` false).
SPersonCardRequest GAME_PersonCardForReward(CPerson* person, CCampaignData* campaign);
// The marriage offer: talk only, no relation icon.
SPersonCardRequest GAME_PersonCardForMarriageOffer(CPerson* person, CCampaignData* campaign);
// A multiplayer game's battle set-up: outside a campaign, buying recruitment from the lobby's purse.
SPersonCardRequest GAME_PersonCardForMultiplayerSetup(CPerson* person, bool recruitAllowed, bool recruitFlagA,
                                                      int32_t* goldBudget, int32_t civilisation,
                                                      bool recruitFlagB);
// The other battle set-up screens: the general in his campaign (or none), values hidden as the caller
// asks, talk as the caller asks, nothing to recruit or dismiss.
SPersonCardRequest GAME_PersonCardForBattleSetup(CPerson* person, CCampaignData* campaign,
                                                 bool outsideCampaign, bool talkAllowed);
