#include "shell/WrldStartInfo.h"

CWrldStartInfo* CWrldStartInfo::NewCampaign(int32_t kind, int32_t campaignId, CCampaignData* campaign)
{
    auto* info = new CWrldStartInfo();
    info->m_nKind = kind;
    info->m_nValue = campaignId;
    info->m_pCampaign = campaign;
    return info;
}

CWrldStartInfo* CWrldStartInfo::LoadFile(int32_t campaignId, int32_t fileId)
{
    auto* info = new CWrldStartInfo();
    info->m_nKind = KIND_LOAD_FILE;
    info->m_nValue = campaignId;
    info->m_anPair[0] = -1;
    info->m_anPair[1] = fileId;
    return info;
}

CCampaignData* CWrldStartInfo::TakeCampaign()
{
    CCampaignData* campaign = m_pCampaign;
    m_pCampaign = nullptr;
    return campaign;
}
