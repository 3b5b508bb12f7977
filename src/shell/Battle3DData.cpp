/*
 * Frees a campaign nobody took; a taker must null m_pCampaign first.
 */
#include "shell/Battle3DData.h"

#include "campaign/CampaignData.h"

CBattle3DData::~CBattle3DData()
{
    delete m_Info.m_pCampaign;
    m_Info.m_pCampaign = nullptr;
}
