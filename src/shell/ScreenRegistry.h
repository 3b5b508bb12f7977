// The screen registry: the screens and the battle launcher that modes reach without including them.
//
// A mode never includes another mode or a screen (scripts/check-layering.sh). What it opens of them it
// asks of this registry: the world map its city screen, city popup, palace, treaties dialog and civil
// rewards and another nation's offer; the screens and the single-battle menu the person card and recruitment; the world map the
// battle launcher that hands a commanded battle to the battle modes. shell/ModeFactory.cpp, the
// composition root, fills it (GAME_RegisterMakers, run by GAME_Init); GAME_ResetShellState empties it;
// tests register their own makers after the shell's start.
//
// A maker takes the world map's services (CWorldModeServices, never a mode class) and the request, and
// returns the dialog, or null when it has none to give: the caller logs that and opens nothing, as it
// does while no maker is registered. The city screen, the city popup and the palace derive from
// the shell's skeleton dialogs (DDDlgCityMain.h, DDDlgCityPopup.h, DDDlgPalace.h), whose result fields
// the world map reads when they close and whose hooks it calls while they are open.
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <functional>
#include <memory>

class CCampaignData;
class CCastle;
class CDDDialog;
class CDDDlgCityMain;
class CDDDlgCityPopup;
class CDDDlgConfirmTreaty;
class CDDDlgPalace;
class CDDDlgPopularityReward;
class CDDDlgTreaties;
class CPerson;
class CPersonList;
class CWorldModeServices;
class IBattleLauncher;

// What the map asks of the city screen.
struct SCityScreenRequest
{
    int backgroundFileId = 2843; // by the city's civilisation
    CPt2i position;              // (0, 0)
    int32_t castleId = -1;
    int32_t firstPage = -1; // -1: the screen's default page
};

// What the map asks of the city popup.
struct SCityPopupRequest
{
    int backgroundFileId = 2842;
    CPt2i position; // (213, 171)
    int32_t castleId = -1;
    bool foreignCity = false;
};

// What the map asks of the palace (the player's nation's, from the map's palace button or a city screen).
struct SPalaceRequest
{
    int32_t firstPage = -1; // -1: the palace's default page
};

// What the map asks of the treaties dialog: the player's nation and another, through a negotiator.
struct STreatiesRequest
{
    int32_t nationId = -1;
    int32_t otherNationId = -1;
    int32_t negotiatorId = -1; // -1: none
};

// What the map asks of another nation's offer to the player: the nations, the envoy and the offer's key
// (its text index is the tag the map reads) and text.
struct SConfirmTreatyRequest
{
    int32_t offeringNationId = -1;
    int32_t receivingNationId = -1;
    int32_t envoyId = -1; // -1: none
    int keyIndex = 0;
    const char16_t* text = nullptr; // not owned
};

// What the map asks of the civil rewards: the tokens (the fund / 100) and the persons who may get one
// (not owned; the dialog keeps its own order of them).
struct SPopularityRewardRequest
{
    int32_t tokens = 0;
    const CPersonList* persons = nullptr;
};

// What an opener asks of the person card: the person and the card's options, as the opener's row of
// the card's table gives them (a battle set-up screen shows a general without a campaign or a map).
struct SPersonCardRequest
{
    CPerson* person = nullptr;
    CCampaignData* campaign = nullptr; // null: outside a campaign
    CPt2i position{213, 171};
    bool recruitAllowed = false;
    bool outsideCampaign = false; // values shown as "?"
    // Handed on unchanged to recruitment outside a campaign: two flags (the buying mode ignores the
    // first; every opener passes false for the second), the gold it may spend (not owned) and the
    // civilisation whose prices apply.
    bool recruitFlagA = false;
    int32_t* goldBudget = nullptr;
    int32_t civilisation = 1;
    bool recruitFlagB = false;
    bool fireAllowed = false;
    bool talkAllowed = false;
    bool showRelationIcon = true;
    bool withWorld = true; // false: the card gets no world map services even from the map
};

// What the person card asks of recruitment: the general and his city's reserves, or a gold pool.
struct SRecruitmentRequest
{
    CPerson* general = nullptr;
    CCastle* city = nullptr;       // reserve mode: the units come from this city's reserves
    int32_t* goldBudget = nullptr; // buying mode (no city): the units are paid from this pool (not owned)
    int32_t civilisation = 1;      // buying mode: the civilisation whose prices apply
    CPt2i position{213, 455};
    CPt2i okPosition{550, 195};
    CPt2i cancelPosition{610, 195};
};

class CScreenRegistry
{
public:
    using CityScreenMaker =
        std::function<std::unique_ptr<CDDDlgCityMain>(CWorldModeServices& world, const SCityScreenRequest&)>;
    using CityPopupMaker =
        std::function<std::unique_ptr<CDDDlgCityPopup>(CWorldModeServices& world, const SCityPopupRequest&)>;
    using PalaceMaker =
        std::function<std::unique_ptr<CDDDlgPalace>(CWorldModeServices& world, const SPalaceRequest&)>;
    using TreatiesMaker =
        std::function<std::unique_ptr<CDDDlgTreaties>(CWorldModeServices& world, const STreatiesRequest&)>;
    using PopularityRewardMaker = std::function<std::unique_ptr<CDDDlgPopularityReward>(
        CWorldModeServices& world, const SPopularityRewardRequest&)>;
    using ConfirmTreatyMaker = std::function<std::unique_ptr<CDDDlgConfirmTreaty>(
        CWorldModeServices& world, const SConfirmTreatyRequest&)>;
    // The person card and recruitment are opened inside and outside the world map: `world` is null
    // outside it (the battle set-up screens).
    using PersonCardMaker =
        std::function<std::unique_ptr<CDDDialog>(CWorldModeServices* world, const SPersonCardRequest&)>;
    using RecruitmentMaker =
        std::function<std::unique_ptr<CDDDialog>(CWorldModeServices* world, const SRecruitmentRequest&)>;

    // Registers a maker (an empty one takes the registration back).
    void SetCityScreenMaker(CityScreenMaker maker) { m_CityScreen = std::move(maker); }
    void SetCityPopupMaker(CityPopupMaker maker) { m_CityPopup = std::move(maker); }
    void SetPalaceMaker(PalaceMaker maker) { m_Palace = std::move(maker); }
    void SetTreatiesMaker(TreatiesMaker maker) { m_Treaties = std::move(maker); }
    void SetPopularityRewardMaker(PopularityRewardMaker maker) { m_PopularityReward = std::move(maker); }
    void SetConfirmTreatyMaker(ConfirmTreatyMaker maker) { m_ConfirmTreaty = std::move(maker); }
    void SetPersonCardMaker(PersonCardMaker maker) { m_PersonCard = std::move(maker); }
    void SetRecruitmentMaker(RecruitmentMaker maker) { m_Recruitment = std::move(maker); }

    // The dialog of the request; null when no maker is registered or the maker made none.
    std::unique_ptr<CDDDlgCityMain> MakeCityScreen(CWorldModeServices& world,
                                                   const SCityScreenRequest& request) const;
    std::unique_ptr<CDDDlgCityPopup> MakeCityPopup(CWorldModeServices& world,
                                                   const SCityPopupRequest& request) const;
    std::unique_ptr<CDDDlgPalace> MakePalace(CWorldModeServices& world, const SPalaceRequest& request) const;
    std::unique_ptr<CDDDlgTreaties> MakeTreaties(CWorldModeServices& world,
                                                 const STreatiesRequest& request) const;
    std::unique_ptr<CDDDlgPopularityReward> MakePopularityReward(CWorldModeServices& world,
                                                                 const SPopularityRewardRequest& request) const;
    std::unique_ptr<CDDDlgConfirmTreaty> MakeConfirmTreaty(CWorldModeServices& world,
                                                           const SConfirmTreatyRequest& request) const;
    std::unique_ptr<CDDDialog> MakePersonCard(CWorldModeServices* world,
                                              const SPersonCardRequest& request) const;
    std::unique_ptr<CDDDialog> MakeRecruitment(CWorldModeServices* world,
                                               const SRecruitmentRequest& request) const;

    // The battle launcher, shared with whoever registered it. `bCommands` false marks a stand-in that
    // fights no battle: the command question's command option stays greyed and every engagement is
    // resolved automatically (the stand-in refuses every launch).
    void SetBattleLauncher(std::shared_ptr<IBattleLauncher> pLauncher, bool bCommands = true);
    // The launcher (null: none registered).
    IBattleLauncher* GetBattleLauncher() const { return m_pLauncher.get(); }
    // Whether a player can command a battle himself: a launcher that fights battles is registered.
    bool CanCommandBattles() const { return m_pLauncher && m_bLauncherCommands; }

    // Takes every registration back.
    void Clear();

private:
    CityScreenMaker m_CityScreen;
    CityPopupMaker m_CityPopup;
    PalaceMaker m_Palace;
    TreatiesMaker m_Treaties;
    PopularityRewardMaker m_PopularityReward;
    ConfirmTreatyMaker m_ConfirmTreaty;
    PersonCardMaker m_PersonCard;
    RecruitmentMaker m_Recruitment;
    std::shared_ptr<IBattleLauncher> m_pLauncher;
    bool m_bLauncherCommands = false;
};

// The shell's one registry.
CScreenRegistry& GAME_GetScreenRegistry();
