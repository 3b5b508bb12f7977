#include "battlemode/DDModeTctc.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "shell/BattleSetup.h"

#include <utility>

CDDModeTctc::CDDModeTctc(CPrevModeData* prevModeData) : CDDModeTctc(prevModeData, TakeBattleSetup(prevModeData))
{
}

CDDModeTctc::CDDModeTctc(CPrevModeData* prevModeData, SReceived received)
    : CDDModePlaceholder(prevModeData, MODE_TCTC), m_nReceivedCampaignId(received.campaignId),
      m_strReceivedTerrain(std::move(received.terrain))
{
}

CDDModeTctc::SReceived CDDModeTctc::TakeBattleSetup(CPrevModeData* prevModeData)
{
    SReceived received;
    auto* setup = prevModeData ? dynamic_cast<CBattleSetup*>(prevModeData->m_pModeData) : nullptr;
    if (!setup)
        return received;
    received.terrain = setup->m_strTerrainName.GetString();
    if (setup->m_pCampaign)
    {
        received.campaignId = setup->m_pCampaign->GetCampaignId();
        delete setup->m_pCampaign;
        setup->m_pCampaign = nullptr;
    }
    WLIB_Log(100, "CDDModeTctc - a battle set-up of %d armies on %s received\n", setup->m_nArmyCount,
             received.terrain.c_str());
    return received; // the placeholder deletes the record with its payload
}
