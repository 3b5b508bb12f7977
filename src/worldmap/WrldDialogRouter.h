// The world map's reactions to its closing dialogs, as a table keyed by (dialog type, tag).
//
// The table is the kit's dialog router (ui/DialogRouter.h): rows of a dialog type and a tag, each with
// its reaction; a closing dialog runs the first row of its type whose tag matches, and tag 0 matches no
// keyed or numbered row.
//
// CWrldDialogResults fills the table with the world map's reactions (types 2, 3, 4, 5, 8, 11, 13, 14,
// 22, 40, 49, 50, 52, 53, 55) on the campaign, through IWrldDialogMap: what the reactions need of the map
// mode (opening dialogs, redrawing borders, leaving the mode), so that tests run the table without a
// screen. The pending records keep what an engagement or an offer stored before asking: the question
// of a command-battle dialog and the report of a battle, run again when the dialog closes.
#pragma once

#include "campaign/Engagement.h"
#include "ui/DialogRouter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCampaignData;
class CCampaignEvents;
class CDDDialog;
class CWorldArmy;
class CNation;
class ICampaignTurnFront;

// What the reactions need of the world map mode. Every member has a do-nothing default.
class IWrldDialogMap
{
public:
    virtual ~IWrldDialogMap() = default;
    // The influence borders are drawn again.
    virtual void RedrawBorders() {}
    // The nations' colours as the map shows them follow the campaign again (a nation founded or
    // recoloured while a screen was open).
    virtual void RefreshNationColours() {}
    // A dialog opens now (it replaces the one closing) or waits in the popup queue.
    virtual void OpenDialog(std::unique_ptr<CDDDialog> pDialog) { (void)pDialog; }
    virtual void QueueDialog(std::unique_ptr<CDDDialog> pDialog) { (void)pDialog; }
    // The screens a closing screen asks for, from the shell's screen registry (a registry without the
    // city screen is logged; without the palace or the treaties a notice says so): the city screen of a
    // castle at a page (-1: its default), the palace, the treaties with the owner of a castle.
    virtual void OpenCityScreen(int32_t nCastleId, int32_t nPage) { (void)nCastleId, (void)nPage; }
    virtual void OpenPalace() {}
    // The view is centred on a castle.
    virtual void CentreViewOnCastle(int32_t nCastleId) { (void)nCastleId; }
    // The player's selected army is selected anew (an automatic one thinks again first), its sprites and
    // panel refreshed.
    virtual void ReselectPlayersArmy() {}
    virtual void OpenTreaties(int32_t nCastleId) { (void)nCastleId; }
    // An army raised on a city screen takes its place on the map: its reach flooded, its supply path
    // from its city refreshed, its sprites made and placed.
    virtual void ShowNewArmy(CWorldArmy* pArmy) { (void)pArmy; }
    // The cities' pictures follow their populations again.
    virtual void RefreshCitySizes() {}
    // The next world event is shown (when no popup waits).
    virtual void TriggerNextEvent() {}
    // The mode leaves for another (16: the campaign's end); the campaign is handed over.
    virtual void LeaveWorldMode(int nModeId) { (void)nModeId; }
    // Whether an event notice was open (the flag is cleared by asking).
    virtual bool TakeEventNoticeOpen() { return false; }
    // A declaration of war from the nation to the player (the declaration-of-war popup).
    virtual void QueueDeclarationOfWar(int32_t nNationId) { (void)nNationId; }
    // The front the annexation of a nation that joins the player's tells of its notices and cities
    // (null: none shown).
    virtual ICampaignTurnFront* GetTurnFront() { return nullptr; }
    // Reactions built elsewhere: the world event with options (type 14).
    virtual void EventWithOptionsClosed(CDDDialog& dialog) { (void)dialog; }
    // The player's answer to a question of the turn (SCampaignQuestion kind; for a captured city its
    // id, else -1): true when the map's turn was waiting for that question and has taken the answer
    // (CCampaignTurn::AnswerWaitingQuestion), false when no turn waits for it.
    virtual bool AnswerTurnQuestion(int32_t nKind, int32_t nCityId, int32_t nAnswer)
    {
        (void)nKind, (void)nCityId, (void)nAnswer;
        return false;
    }
    // The engagement object the map's engagements run through.
    virtual CEngagement* GetEngagement() { return nullptr; }
    // The mode has handed the campaign over: nothing more may touch it.
    virtual bool IsLeaving() const { return false; }
    // The campaign's events object (world events, visitors, marriages), or null: the answers of the
    // event, visitor and marriage dialogs are carried out through it.
    virtual CCampaignEvents* GetCampaignEvents() { return nullptr; }
    // A corrupting visitor the player received works on the ruler's spouse.
    virtual void ResolveSpouseCorruption(int32_t nVisitorId) { (void)nVisitorId; }
};

class CWrldDialogResults
{
public:
    // The text keys the type-2 rows match.
    static constexpr const char* KEY_JOIN_SURRENDER = "LOCALTEXT_WRLD_NATION_JOIN_PLAYERS_SURRENDER";
    static constexpr const char* KEY_JOIN_PEACEFULLY = "LOCALTEXT_WRLD_NATION_JOIN_PLAYERS_PEACEFULLY";
    static constexpr const char* KEY_MILITARY_OFFER = "LOCALTEXT_WRLD_MILITARY_TREATY_OFFER";
    static constexpr const char* KEY_POLITICAL_OFFER = "LOCALTEXT_WRLD_POLITICAL_TREATY_OFFER";
    static constexpr const char* KEY_TRADE_OFFER = "LOCALTEXT_WRLD_TRADE_TREATY_OFFER";
    static constexpr const char* KEY_PEACE_OFFER = "LOCALTEXT_WRLD_PEACE_TREATY_OFFER";
    static constexpr const char* KEY_WAR_OFFER = "LOCALTEXT_WRLD_WAR_TREATY_OFFER";
    static constexpr const char* KEY_ASSASSIN_BY_CHARM = "LOCALTEXT_VISITORDLG_ASSASSIN_SUCCESS_BY_CHARM";
    static constexpr const char* KEY_ASSASSIN_BY_FORCE = "LOCALTEXT_VISITORDLG_ASSASSIN_SUCCESS_BY_FORCE";
    static constexpr const char* KEY_CAPTURED_PERSONNEL = "LOCALTEXT_WRLD_CAPTURED_CITY_PERSONNEL_QUESTION";
    static constexpr const char* KEY_PEACE_REQUESTED = "LOCALTEXT_WRLD_DPLMT_PEACETREATYREQUESTED";
    static constexpr const char* KEY_DECLARATION_OF_WAR = "LOCALTEXT_WRLD_DPLMT_DECLARATIONOFWAR";
    static constexpr const char* KEY_YES = "LOCALTEXT_WRLD_MSGOPTION_YES";
    static constexpr const char* KEY_NO = "LOCALTEXT_WRLD_MSGOPTION_NO";
    // The message-with-options tags: a nation's answer asked (15), peace requested (17), war (18).
    static constexpr int TAG_ASK_NATION = 15;
    static constexpr int TAG_PEACE_REQUESTED = 17;
    static constexpr int TAG_DECLARATION_OF_WAR = 18;
    // The notice message id that ends the handling.
    static constexpr int NOTICE_END_MESSAGE = 38;

    // The pending records: what was stored before a dialog asked, by the serial number the dialog
    // carries in its first user value.
    struct SPending
    {
        std::map<int32_t, SEngagementQuestion> questions;
        std::map<int32_t, SBattleReport> reports;
        int32_t nNextSerial = 1;
    };

    // Neither the campaign nor the map is owned.
    CWrldDialogResults(CCampaignData& campaign, IWrldDialogMap& map, CUiDialogRouter::TextIndex textIndex);

    // The reaction to a closing dialog: the table's row, then the campaign's list of persons to refresh
    // is emptied. False when no row matched (the dialog is ignored).
    bool HandleDialogClosing(CDDDialog& dialog);

    // Stores the question or report for the dialog about to ask (its first user value gets the serial).
    void StoreQuestion(CDDDialog& dialog, const SEngagementQuestion& question);
    void StoreReport(CDDDialog& dialog, const SBattleReport& report);
    SPending& GetPending() { return m_pending; }
    const CUiDialogRouter& GetRouter() const { return m_router; }

private:
    void Build();
    void OnConfirm(CDDDialog& dialog, const char* pszKey);
    CNation* Nation(int32_t nId) const;
    // The text index of a key (0 when missing).
    int Text(const char* pszKey) const;

    CCampaignData& m_campaign;
    IWrldDialogMap& m_map;
    CUiDialogRouter::TextIndex m_textIndex;
    CUiDialogRouter m_router;
    SPending m_pending;
};
