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
// the free governor's post. The page decides only which holder took the drop.
#pragma once

#include "base/Pt2i.h"
#include "ui/DragController.h"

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
    // Sprite and text ids of the page.
    static constexpr int RESERVE_PANEL = 9;
    static constexpr int NEW_GENERAL_BUTTON = 26;
    // The page's two text blocks lie above the information panel's (8 .. 66) and page's (67 .. 172)
    // ranges: the panel shows and hides its whole range on every page, which would show these too.
    static constexpr int RESERVE_TITLE = 180;    // text block
    static constexpr int GOVERNOR_CAPTION = 181; // text block
    static constexpr int ARMY_PANEL = 65;
    static constexpr int OUTSIDE_PANEL = 66;
    static constexpr int LEADER_HOLDER = 68; // 68 .. 80: the selected army's generals
    static constexpr int HOLDER_COUNT = 13;
    static constexpr int GOVERNOR_HOLDER = 82;
    static constexpr int RESERVE_HOLDER = 84; // 84 .. 93
    static constexpr int RESERVE_PER_PAGE = 10;
    static constexpr int ARMY_FLAG = 95;   // 95 .. 98: land armies 1 .. 4
    static constexpr int FLEET_FLAG = 196; // 196 .. 199: fleets 1 .. 4
    static constexpr int MAX_FLAGS = 4;
    static constexpr int ARMY_PANEL_TWIN = 200306;
    static constexpr int ARMY_MARK = 200307;
    static constexpr int CITY_MARK = 200308;
    static constexpr int FLEET_MARK = 200309;
    static constexpr int RESERVE_BACK = 900338;
    static constexpr int RESERVE_FORWARD = 900339;
    static constexpr int PORTRAIT = 299; // person id + 299: the normal portrait
    static constexpr int GHOST = 50300;  // person id + 50300: the governor's ghost
    static constexpr int ARMY_PANEL_SET = 54;
    static constexpr int ARMY_PANEL_Z = 10;
    // Map units from the city beyond which an army counts as outside it (a fleet's reach is wider).
    static constexpr int OUTSIDE_LAND = 40;
    static constexpr int OUTSIDE_FLEET = 60;
    // The questions the page asks (their tags) and the notice after a refused demotion.
    static constexpr int32_t ASK_GENERAL_TO_FLEET = 20452;
    static constexpr int32_t ASK_ADMIRAL_TO_ARMY = 20997;
    static constexpr int32_t ASK_GOVERNOR_TO_GENERAL = 21895;
    static constexpr int32_t REBEL_NATION_FOUNDED = 20941;
    // The mini-map of the outside panel.
    static constexpr int MINI_LEFT = 68, MINI_TOP = 287, MINI_RIGHT = 443, MINI_BOTTOM = 396;

    explicit CCityPersonnelPage(SCityPersonnelHost host);

    void Init();               // every element, hidden
    void Show();               // the page becomes the active one
    void Hide();               // the page stops being the active one (an empty selected army is disbanded)
    int GetArmyPanelZ() const; // the army command buttons stand above the army panel

    // The mouse on the page: true when the page took the press or release.
    void OnLButtonDown(const CPt2i& point);
    void OnLButtonUp(const CPt2i& point);
    // A right button press: the card of the portrait under the point.
    void OnRButtonDown(const CPt2i& point);
    // The mouse moved: a pressed portrait is picked up past the drag threshold and follows the mouse.
    void OnMouseMove(const CPt2i& point);
    bool IsDragging() const { return m_Drag.IsDragging(); }

    // The person card closed (dialog type 37): its person, whether he was recruited, fired or rebelled.
    void OnCardClosed(CPerson* person, bool recruited, bool fired, bool rebelled);
    // The question before a general joins a fleet or a naval commander a land army closed (type 54): its box
    // goes into its option (the options file is written whatever the answer); on OK the stored move runs,
    // unless the person can no longer make it.
    void OnMoveQuestionClosed(const CDDDlgConfirmWithCheckBox& question);
    // The question before the governor is made a general closed (type 2, tag 21895): on OK he is made one
    // without asking again, which may end in his rebellion.
    void OnGovernorQuestionClosed(bool confirmed, int32_t personId);
    // The governor made one of the city's generals: with ask, the question first when he would object or
    // be demoted; otherwise a refusal founds his rebel nation (the notice, then the screen closes).
    void MakeGeneral(CPerson& person, bool ask);
    // A world army left the campaign while the screen is open.
    void RemoveArmy(CWorldArmy* army);
    // The campaign's persons changed (one died, one moved): the page shows them again.
    void Refresh();

    // The commands (also the buttons' actions).
    void SelectArmy(CWorldArmy* army); // as a flag click: the selected army is let go first
    CWorldArmy* NewArmy(int32_t kind); // null when refused (four of the kind, no id free, no harbour)
    void StaffSelectedArmy();
    void FillSelectedArmy();
    void DisbandSelectedArmy();
    void RecruitNewGeneral();
    void OpenPersonCard(CPerson* person);
    void TurnReservePage(bool forward);

    CWorldArmy* GetSelectedArmy() const { return m_pSelectedArmy; }
    int GetReservePage() const { return m_nReservePage; }
    const std::vector<CPerson*>& GetAvailableGenerals() const { return m_AvailableGenerals; }
    // The screen point of a map point on the outside panel's mini-map.
    CPt2i WorldToMiniMap(const CPt2i& mapPoint) const;
    // The portrait sprite of a person (normal or ghost); null when none was made.
    CDDSprite* FindPortrait(const CPerson* person, bool ghost) const;

private:
    void ShowArmy(CWorldArmy* army, bool show, bool checkPosition, bool disbandIfEmpty);
    void ShowReservePanel(bool show);
    void ShowGovernorSlot(bool show);
    void ShowArmyFlags(bool show);
    void ResetArmyFlags();
    void ShowPageButtons(bool show);
    CDDSprite* GetPortrait(CPerson* person, int holder, bool ghost, bool move);
    // The portrait's icons, built once (again with rebuild); later calls refresh the mood only.
    void DecoratePortrait(CDDSprite* portrait, CPerson* person, bool rebuild = false);
    void HidePortraits(int32_t personId);
    void CollectAvailableGenerals();
    bool IsGovernorInArmy(const CPerson* governor) const;
    void Disband(CWorldArmy* army);
    CWorldArmy* ArmyOfFlag(int spriteId) const;
    bool FlagPressed(int firstFlag) const;
    void AfterCardWithoutPerson(int32_t personId);
    // The drop of a dragged portrait: the holder that took it decides the move; then the reserve panel and
    // the selected army are shown again, which puts every portrait back on its holder.
    void DropPortrait(const CPt2i& point);
    void DropOnGeneralHolder(CPerson& person, int holder, bool reserve);
    void DropOnReserve(CPerson& person, bool reserve);
    void DropOnGovernorHolder(CPerson& person, bool reserve);
    CPerson* GeneralOnHolder(int holder) const;
    void ShowNoShipsNotice();
    void AskMoveQuestion(int32_t textId, const CPerson& person, int holder);

    SCityPersonnelHost m_Host;
    CDDDialog& m_Screen;
    CWorldArmy* m_pSelectedArmy = nullptr;
    int m_nReservePage = 0;
    bool m_bShown = false;
    bool m_bGovernorSlotShown = false;
    bool m_bNewGeneralPending = false;
    CDDSprite* m_pCardPortrait = nullptr;
    std::vector<CPerson*> m_AvailableGenerals;
    // The portrait sprites the reserve panel and the army holders show now, by sprite id: they are
    // hidden before the lists are shown again, so a person who died or left takes his portrait with him.
    std::vector<int> m_ReservePortraits, m_ArmyPortraits;
    CUiDragController m_Drag;
    int m_nPressedPortrait = -1; // the normal portrait under the last press, -1: none
};
