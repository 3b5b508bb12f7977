// The world map's side of the campaign's life: the front through which the events object of the map's
// campaign session (campaign/CampaignEvents.h, campaign/CampaignSession.h) shows things. World events
// with options, marriage offers and visitors wait in the popup queue until the player answers them (the
// dialog results carry the answers back to the events object); plain event notices are answered at
// once and wait in the queue too. A death in the player's nation waits at the person's castle; a
// foreign one in the popup queue. An assassin who killed the player's ruler ends the campaign when his
// notice closes.
#pragma once

#include "campaign/CampaignEvents.h"

#include <memory>

class CCampaignData;
class CDDDialog;
class CDDModeWrld;

class CWrldEventFront : public ICampaignEventFront
{
public:
    // The event dialogs' position.
    static constexpr int DIALOG_X = 213;
    static constexpr int DIALOG_Y = 171;

    // Neither the mode nor the campaign is owned; the campaign must outlive the object.
    CWrldEventFront(CDDModeWrld& mode, CCampaignData& campaign);
    ~CWrldEventFront() override;

    CCampaignData& GetCampaign() const { return m_campaign; }

    // ---- ICampaignEventFront
    int32_t QueueEventDialog(const SEventDialog& dialog) override;
    void DeathNotice(const SDeathNotice& notice) override;
    void ComingOfAge(CPerson& person) override;
    int32_t PresentVisitor(const SVisitorPresentation& visitor) override;
    void AssassinationResult(const char* pszKey, bool bSuccess) override;
    void ForeignArmyNotice(const SForeignArmyNotice& notice) override;

    // The dialogs the front makes (tests show them without a mode).
    static std::unique_ptr<CDDDialog> MakeEventDialog(CCampaignData& campaign, const SEventDialog& dialog);
    static std::unique_ptr<CDDDialog> MakeDeathNotice(CCampaignData& campaign, const SDeathNotice& notice);

private:
    CDDModeWrld& m_mode;
    CCampaignData& m_campaign;
};
