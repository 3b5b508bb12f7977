/*
 * Builds a set-up record from the map's battle description, keeps it only when the build succeeds,
 * and hands it over once through the launcher found in the screen registry.
 */
#include "shell/BattleLauncher.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignBattleSetUp.h"
#include "shell/BattleSetup.h"
#include "shell/ScreenRegistry.h"

#include <string>

CSetupBattleLauncher::CSetupBattleLauncher() = default;
CSetupBattleLauncher::~CSetupBattleLauncher() = default;

bool CSetupBattleLauncher::Launch(const SBattleDescription& description)
{
    auto pSetup = std::make_unique<CBattleSetup>();
    std::string strWhy;
    if (!CAMPAIGN_MakeBattleSetupData(description, *pSetup, strWhy))
    {
        pSetup->m_pCampaign = nullptr; // the map keeps its campaign
        WLIB_Log(75, "CSetupBattleLauncher::Launch - the battle cannot be deployed (%s); it is resolved automatically\n",
                 strWhy.c_str());
        return false;
    }
    // An earlier record that was never taken is deleted by this assignment.
    m_pSetup = std::move(pSetup);
    return true;
}

CBattleSetup* CSetupBattleLauncher::TakeSetup()
{
    // Releasing empties m_pSetup, so a second call without a new launch returns null.
    return m_pSetup.release();
}

CBattleSetup* GAME_TakeLaunchedBattleSetup()
{
    // The cast gives null both for no launcher and for one of another type.
    auto* pLauncher = dynamic_cast<CSetupBattleLauncher*>(GAME_GetScreenRegistry().GetBattleLauncher());
    return pLauncher != nullptr ? pLauncher->TakeSetup() : nullptr;
}
