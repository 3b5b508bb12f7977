// The capital's armies: a computer nation's capital raises national armies (the capital-armies step of
// the end of turn; docs/campaign-turn.md).
#include "campaign/CapitalArmies.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <cstdint>

namespace
{
constexpr int32_t kWorldMaxNationArmies = 4;
} // namespace

int CAMPAIGN_RaiseCapitalArmies(CCampaignData& campaign, CNation& nation)
{
    if (!nation.IsComputerControlled())
        return 0;
    CCastle* pCapital = nation.GetCapital();
    if (!pCapital)
    {
        WLIB_Log(100, "CCampaignTurn::RaiseCapitalArmies - nation %d has no capital; nothing raised\n",
                 nation.GetId());
        return 0;
    }
    int nRaised = 0;
    while (pCapital->CanRaiseArmy(true, true) && nation.GetWorldArmies().GetCount() < kWorldMaxNationArmies)
    {
        CWorldArmy* pArmy = nation.RaiseWorldArmy(nation.m_nArmyCompositionFlags,
                                                  pCapital->GetRequiredGarrison(CWorldArmy::KIND_LAND));
        if (!pArmy)
            break;
        if (pArmy->GetUnitCount() < 1)
        {
            // An army without soldiers goes again (its generals leave it first) and raising stops.
            const CPersonList generals(pArmy->m_Generals);
            for (CPerson* p : generals)
                pArmy->RemoveGeneral(p, false);
            campaign.DeleteWorldArmy(pArmy);
            break;
        }
        ++nRaised;
    }
    if (nRaised > 0)
        nation.AssessMilitarySituation(&campaign);
    return nRaised;
}
