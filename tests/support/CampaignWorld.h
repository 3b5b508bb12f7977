// The world map's services over a campaign alone, for screens tested without the map: the campaign, its
// player's nation (or none), no date and no saving.
#pragma once

#include "campaign/CampaignData.h"
#include "shell/WorldModeServices.h"

#include <cstdint>

class CCampaignWorld : public CWorldModeServices
{
public:
    explicit CCampaignWorld(CCampaignData* campaign, bool bWithPlayer = true)
        : m_pCampaign(campaign), m_bWithPlayer(bWithPlayer)
    {
    }
    CCampaignData* GetCampaign() const override { return m_pCampaign; }
    int32_t GetPlayerNationId() const override
    {
        return m_pCampaign && m_bWithPlayer ? m_pCampaign->GetPlayerNationId() : -1;
    }
    CDate GetCurrentDate() const override { return CDate(); }
    bool SaveCampaignToFile(int) override { return false; }

private:
    CCampaignData* m_pCampaign;
    bool m_bWithPlayer;
};
