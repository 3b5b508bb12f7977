// The city screen's personnel page: the city's world armies chosen by their flags, the selected army's
// generals in thirteen holders, the city's available generals in a reserve panel of ten holders a page,
// and the governor's holder; the commands that raise an army or fleet, staff, fill and disband the
// selected one and recruit a general; a right click on a portrait opens the person card.
//
// The page changes the campaign at once (no OK or Cancel) through the model's actions
// (CAMPAIGN_RaiseEmptyCityArmy, CCastle::AssignGeneralsToArmy, FillArmyFromReserves, RecruitGeneral,
// CWorldArmy::Disband); it keeps only its sprites and the screen's army lists in step. A portrait dragged
// onto a holder moves its person through the model's moves (campaign/CityArmyActions.h): into the
// selected army, as its leader or not, the lead from one general to another, back to the city, or into
// the free governor's post. The page (its moves, CCityGeneralMoves) decides only which holder took
// the drop.
//
// The page is a router over its parts (city/CityPersonnelPart.h), each in its own file with its own
// sprites, ids and input: the army panel with its flags and mini-map (CCityArmyPanel), the reserve panel
// with the governor's holder (CCityReservePanel), the portraits (CCityPersonnelPortraits) and the moves of
// generals with their questions (CCityGeneralMoves). The page keeps its own work: building and showing
// its parts, routing the mouse to them, the commands of the screen's army buttons and the person card.
#pragma once

#include "base/Pt2i.h"
#include "city/CityArmyPanel.h"
#include "city/CityGeneralMoves.h"
#include "city/CityPersonnelPortraits.h"
#include "city/CityReservePanel.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCastle;
class CDDDialog;
class CDDDlgConfirmWithCheckBox;
class CDDDlgCityMain;
class CDDSprite;
class CPerson;
class CWorldArmy;
class CWorldModeServices;

// What the page works on: the screen (its sprites, its child, its m_NewArmies), the city, the map's
// services and the screen's army lists (all, land armies, fleets), which the page keeps in step.
struct SCityPersonnelHost
{
    CDDDlgCityMain& screen;
    CCastle& city;
    CWorldModeServices& world;
    std::vector<CWorldArmy*>& allArmies;
    std::vector<CWorldArmy*>& landArmies;
    std::vector<CWorldArmy*>& fleets;
    std::function<void()> refreshInfoPanel;
};

class CCityPersonnelPage
{
public:
    // The page's sprite and text ids, by the part that owns them.
    static constexpr int RESERVE_PANEL = CCityReservePanel::RESERVE_PANEL;
    static constexpr int NEW_GENERAL_BUTTON = CCityReservePanel::NEW_GENERAL_BUTTON;
    static constexpr int RESERVE_TITLE = CCityReservePanel::RESERVE_TITLE;       // text block
    static constexpr int GOVERNOR_CAPTION = CCityReservePanel::GOVERNOR_CAPTION; // text block
    static constexpr int GOVERNOR_HOLDER = CCityReservePanel::GOVERNOR_HOLDER;
    static constexpr int RESERVE_HOLDER = CCityReservePanel::RESERVE_HOLDER; // 84 .. 93
    static constexpr int RESERVE_PER_PAGE = CCityReservePanel::RESERVE_PER_PAGE;
    static constexpr int RESERVE_BACK = CCityReservePanel::RESERVE_BACK;
    static constexpr int RESERVE_FORWARD = CCityReservePanel::RESERVE_FORWARD;
    static constexpr int ARMY_PANEL = CCityArmyPanel::ARMY_PANEL;
    static constexpr int OUTSIDE_PANEL = CCityArmyPanel::OUTSIDE_PANEL;
    // 68 .. 80: the selected army's generals
    static constexpr int LEADER_HOLDER = CCityArmyPanel::LEADER_HOLDER;
    static constexpr int HOLDER_COUNT = CCityArmyPanel::HOLDER_COUNT;
    static constexpr int ARMY_FLAG = CCityArmyPanel::ARMY_FLAG;   // 95 .. 98: land armies 1 .. 4
    static constexpr int FLEET_FLAG = CCityArmyPanel::FLEET_FLAG; // 196 .. 199: fleets 1 .. 4
    static constexpr int MAX_FLAGS = CCityArmyPanel::MAX_FLAGS;
    static constexpr int ARMY_PANEL_TWIN = CCityArmyPanel::ARMY_PANEL_TWIN;
    static constexpr int ARMY_MARK = CCityArmyPanel::ARMY_MARK;
    static constexpr int CITY_MARK = CCityArmyPanel::CITY_MARK;
    static constexpr int FLEET_MARK = CCityArmyPanel::FLEET_MARK;
    // Person id + 299: the normal portrait; person id + 50300: the governor's ghost.
    static constexpr int PORTRAIT = CCityPersonnelPortraits::PORTRAIT;
    static constexpr int GHOST = CCityPersonnelPortraits::GHOST;
    // The mini-map of the outside panel.
    static constexpr int MINI_LEFT = CCityArmyPanel::MINI_LEFT, MINI_TOP = CCityArmyPanel::MINI_TOP;
    static constexpr int MINI_RIGHT = CCityArmyPanel::MINI_RIGHT, MINI_BOTTOM = CCityArmyPanel::MINI_BOTTOM;
    // The questions the page asks (their tags) and the notice after a refused demotion.
    static constexpr int32_t ASK_GENERAL_TO_FLEET = CCityGeneralMoves::ASK_GENERAL_TO_FLEET;
    static constexpr int32_t ASK_ADMIRAL_TO_ARMY = CCityGeneralMoves::ASK_ADMIRAL_TO_ARMY;
    static constexpr int32_t ASK_GOVERNOR_TO_GENERAL = CCityGeneralMoves::ASK_GOVERNOR_TO_GENERAL;
    static constexpr int32_t REBEL_NATION_FOUNDED = CCityGeneralMoves::REBEL_NATION_FOUNDED;

    explicit CCityPersonnelPage(SCityPersonnelHost host);
    CCityPersonnelPage(const CCityPersonnelPage&) = delete;
    CCityPersonnelPage& operator=(const CCityPersonnelPage&) = delete;

    void Init(); // every element, hidden
    void Show(); // the page becomes the active one
    void Hide(); // the page stops being the active one (an empty selected army is disbanded)
    // The army command buttons stand above the army panel.
    int GetArmyPanelZ() const { return m_ArmyPanel.GetArmyPanelZ(); }

    // The mouse on the page, routed to its parts.
    void OnLButtonDown(const CPt2i& point);
    void OnLButtonUp(const CPt2i& point);
    // A right button press: the card of the portrait under the point.
    void OnRButtonDown(const CPt2i& point);
    // The mouse moved: a pressed portrait is picked up past the drag threshold and follows the mouse.
    void OnMouseMove(const CPt2i& point) { m_Moves.OnMouseMove(point); }
    bool IsDragging() const { return m_Moves.IsDragging(); }

    // The person card closed (dialog type 37): its person, whether he was recruited, fired or rebelled.
    void OnCardClosed(CPerson* person, bool recruited, bool fired, bool rebelled);
    // The questions before a move closed (CCityGeneralMoves).
    void OnMoveQuestionClosed(const CDDDlgConfirmWithCheckBox& question)
    {
        m_Moves.OnMoveQuestionClosed(question);
    }
    void OnGovernorQuestionClosed(bool confirmed, int32_t personId)
    {
        m_Moves.OnGovernorQuestionClosed(confirmed, personId);
    }
    void MakeGeneral(CPerson& person, bool ask) { m_Moves.MakeGeneral(person, ask); }
    // A world army left the campaign while the screen is open.
    void RemoveArmy(CWorldArmy* army) { m_ArmyPanel.RemoveArmy(army); }
    // The campaign's persons changed (one died, one moved): the page shows them again.
    void Refresh();
    // The reserve panel and the selected army shown again, which puts every portrait back on its holder.
    void ShowListsAgain();

    // The commands (also the buttons' actions).
    void SelectArmy(CWorldArmy* army) { m_ArmyPanel.SelectArmy(army); }     // as a flag click
    CWorldArmy* NewArmy(int32_t kind) { return m_ArmyPanel.NewArmy(kind); } // null when refused
    void StaffSelectedArmy();
    void FillSelectedArmy();
    void DisbandSelectedArmy();
    void RecruitNewGeneral();
    void OpenPersonCard(CPerson* person);
    void TurnReservePage(bool forward) { m_ReservePanel.TurnPage(forward); }

    CWorldArmy* GetSelectedArmy() const { return m_ArmyPanel.GetSelectedArmy(); }
    int GetReservePage() const { return m_ReservePanel.GetPage(); }
    const std::vector<CPerson*>& GetAvailableGenerals() const
    {
        return m_ReservePanel.GetAvailableGenerals();
    }
    // The screen point of a map point on the outside panel's mini-map.
    CPt2i WorldToMiniMap(const CPt2i& mapPoint) const { return m_ArmyPanel.WorldToMiniMap(mapPoint); }
    // The portrait sprite of a person (normal or ghost); null when none was made.
    CDDSprite* FindPortrait(const CPerson* person, bool ghost) const
    {
        return m_Portraits.Find(person, ghost);
    }

    // The parts.
    CCityArmyPanel& GetArmyPanel() { return m_ArmyPanel; }
    CCityReservePanel& GetReservePanel() { return m_ReservePanel; }
    CCityPersonnelPortraits& GetPortraits() { return m_Portraits; }
    CCityGeneralMoves& GetMoves() { return m_Moves; }

private:
    void ShowPageButtons(bool show);
    void AfterCardWithoutPerson(int32_t personId);

    SCityPersonnelHost m_Host;
    CDDDialog& m_Screen;
    CCityPersonnelPortraits m_Portraits;
    CCityArmyPanel m_ArmyPanel;
    CCityReservePanel m_ReservePanel;
    CCityGeneralMoves m_Moves;
    bool m_bShown = false;
    bool m_bNewGeneralPending = false;
    CDDSprite* m_pCardPortrait = nullptr;
};
