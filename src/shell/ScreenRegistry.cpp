#include "shell/ScreenRegistry.h"

#include "campaign/BattleDescription.h"
#include "engine/DDDialog.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgCityPopup.h"
#include "shell/DDDlgConfirmTreaty.h"
#include "shell/DDDlgPalace.h"
#include "shell/DDDlgPopularityReward.h"
#include "shell/DDDlgTreaties.h"

namespace
{
template <class Maker, class World, class Request>
auto MakeWith(const Maker& maker, World& world, const Request& request) -> decltype(maker(world, request))
{
    if (!maker)
        return nullptr;
    return maker(world, request);
}
} // namespace

std::unique_ptr<CDDDlgCityMain> CScreenRegistry::MakeCityScreen(CWorldModeServices& world,
                                                                const SCityScreenRequest& request) const
{
    return MakeWith(m_CityScreen, world, request);
}

std::unique_ptr<CDDDlgCityPopup> CScreenRegistry::MakeCityPopup(CWorldModeServices& world,
                                                                const SCityPopupRequest& request) const
{
    return MakeWith(m_CityPopup, world, request);
}

std::unique_ptr<CDDDlgPalace> CScreenRegistry::MakePalace(CWorldModeServices& world,
                                                          const SPalaceRequest& request) const
{
    return MakeWith(m_Palace, world, request);
}

std::unique_ptr<CDDDlgTreaties> CScreenRegistry::MakeTreaties(CWorldModeServices& world,
                                                              const STreatiesRequest& request) const
{
    return MakeWith(m_Treaties, world, request);
}

std::unique_ptr<CDDDlgPopularityReward> CScreenRegistry::MakePopularityReward(
    CWorldModeServices& world, const SPopularityRewardRequest& request) const
{
    return MakeWith(m_PopularityReward, world, request);
}

std::unique_ptr<CDDDlgConfirmTreaty> CScreenRegistry::MakeConfirmTreaty(CWorldModeServices& world,
                                                                        const SConfirmTreatyRequest& request) const
{
    return MakeWith(m_ConfirmTreaty, world, request);
}

std::unique_ptr<CDDDialog> CScreenRegistry::MakePersonCard(CWorldModeServices* world,
                                                           const SPersonCardRequest& request) const
{
    return MakeWith(m_PersonCard, world, request);
}

std::unique_ptr<CDDDialog> CScreenRegistry::MakeRecruitment(CWorldModeServices* world,
                                                            const SRecruitmentRequest& request) const
{
    return MakeWith(m_Recruitment, world, request);
}

void CScreenRegistry::SetBattleLauncher(std::shared_ptr<IBattleLauncher> pLauncher, bool bCommands)
{
    m_pLauncher = std::move(pLauncher);
    m_bLauncherCommands = bCommands;
}

void CScreenRegistry::Clear()
{
    *this = CScreenRegistry();
}

CScreenRegistry& GAME_GetScreenRegistry()
{
    static CScreenRegistry registry;
    return registry;
}
