/*
 * Keeps one process-wide pointer to the shell services, which falls back to a static default
 * object.
 */
#include "campaign/CampaignShell.h"

namespace
{
CCampaignShellServices g_defaultServices;
CCampaignShellServices* g_pServices = &g_defaultServices;
} // namespace

CCampaignShellServices& CAMPAIGN_GetShell()
{
    return *g_pServices;
}

void CAMPAIGN_SetShell(CCampaignShellServices* pServices)
{
    g_pServices = pServices ? pServices : &g_defaultServices;
}
