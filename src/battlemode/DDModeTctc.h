// The tactical deployment mode. Not built yet: a placeholder that shows a cleared screen. It takes the
// battle set-up record handed to it and frees it together with the campaign the record refers to (the
// deployment mode is the campaign's last holder when it is left without a battle).
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"

#include <string>

class CDDModeTctc : public CDDModePlaceholder
{
public:
    explicit CDDModeTctc(CPrevModeData* prevModeData);

    // What the record handed over named: its campaign's id (-1 without record or campaign) and terrain.
    int GetReceivedCampaignId() const { return m_nReceivedCampaignId; }
    const std::string& GetReceivedTerrain() const { return m_strReceivedTerrain; }

private:
    // What a set-up record payload named, taken before the placeholder deletes the record.
    struct SReceived
    {
        int campaignId = -1;
        std::string terrain;
    };
    // Frees the campaign of a set-up record payload and notes what the record named.
    static SReceived TakeBattleSetup(CPrevModeData* prevModeData);
    CDDModeTctc(CPrevModeData* prevModeData, SReceived received);

    int m_nReceivedCampaignId = -1;
    std::string m_strReceivedTerrain;
};
