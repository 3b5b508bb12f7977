#include "battlemode/AfterBattleModeData.h"

#include "campaign/CampaignData.h"

CAfterBattleModeData::~CAfterBattleModeData()
{
    delete m_Record.m_pCampaign;
    m_Record.m_pCampaign = nullptr;
}
