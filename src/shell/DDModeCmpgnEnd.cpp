#include "shell/DDModeCmpgnEnd.h"

#include "campaign/CampaignData.h"

CDDModeCmpgnEnd::CDDModeCmpgnEnd(CPrevModeData* prevModeData)
    : CDDModePlaceholder(DeleteCampaign(prevModeData), MODE_CMPGNEND)
{
}

CPrevModeData* CDDModeCmpgnEnd::DeleteCampaign(CPrevModeData* prevModeData)
{
    if (auto* end = prevModeData ? dynamic_cast<CCmpgnEndData*>(prevModeData->m_pModeData) : nullptr)
    {
        delete end->m_pCampaign;
        end->m_pCampaign = nullptr;
    }
    return prevModeData;
}
