// CBattleInterface: the screen-fixed interface of the 3-D battle over the battlefield - the own and
// allied army panels (flags, zoom, view and pitch controls, order buttons), the division buttons with
// their icon cells, the division cards, the arrival markers of late divisions, the allied-order target
// marker on the minimap - and the division selection and army pages that the input calls.
//
// The battle mode owns it and refreshes it after the view update. It reads the session and the battle
// description and changes nothing in the battle: the selection, the pages and every sprite reference
// live here, not in the divisions (the view reads IsSelected for the divisions' markers).
//
// Every element is an overlay sprite of the scene (C3DSCROLL_OVERLAY_FLAG); depth -1 is y + 0x5FFF. A
// picture that does not load is the scene's logged placeholder; the element exists all the same.
// docs/battle-interface.md lists the ids, positions and depths.
#pragma once

#include "base/Pt2i.h"
#include "battlemode/BattleFormationPanel.h"
#include "engine/3d/Math3D.h"
#include "platform/win32.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class C3DScrollScene;
class CArmy;
class CArmyInfo;
class CBattleInfo;
class CBattleSession;
class CDDImageSet;
class CDDSprite;
class CDivision;
class CFormationSet;
class CPerson;

// The sprite ids of the interface.
namespace bttlui
{
constexpr int OWN_FLAG_BUTTON = 0, OWN_FLAG_BUTTON_BKGND = 1, LEAVE_BUTTON = 3;
constexpr int ARMY_ORDER_FIRST = 4, ARMY_ORDER_COUNT = 8;
constexpr int ALLY_ORDER_FIRST = 13, ALLY_ORDER_COUNT = 5;
constexpr int ALLY_FLAG_BUTTON = 19, ALLY_FLAG_BUTTON_BKGND = 20, LEFT_TAB = 21;
constexpr int OWN_FLAG_SMALL = 24, ALLY_FLAG_SMALL = 25, OWN_FLAG_BIG = 27, ALLY_FLAG_BIG = 28;
constexpr int OWN_FLAG_SMALL_BKGND = 30, ALLY_FLAG_SMALL_BKGND = 31, OWN_FLAG_BIG_BKGND = 34,
              ALLY_FLAG_BIG_BKGND = 35;
constexpr int CARD_FIRST = 94;
constexpr int DIV_ORDER_FIRST = 120, DIV_ORDER_COUNT = 8;
constexpr int ZOOM_FIRST = 129, VIEW_FIRST = 134, PITCH_TRACK = 138, PITCH_KNOB = 139;
constexpr int OWN_BUTTON_FIRST = 141, ALLY_BUTTON_FIRST = 166;
// The button number b of division n whose icons take the ids b + offset: n + 1 on an own button, n + 26 on
// an allied one (the icon id blocks lie 52 apart, room for both; with n + 1 for both the allied refresh
// took over, and hid, the own buttons' icons).
constexpr int ALLY_BUTTON_NUMBER_BASE = 26;
constexpr int ARRIVAL_MARKER_FIRST = 20205;
constexpr int ORDER_TARGET_MARKER = 20638;
constexpr int DIVISIONS = 25;
// The depth -1 of a top-level overlay sprite stands for y + this.
constexpr int OVERLAY_Z = 0x5FFF;
// The allied-order target marker hides after this long.
constexpr DWORD ORDER_TARGET_MS = 8000;
// The division button grid: 6 columns from (464, 644), 44 x 49 apart.
CPt2i DivisionButtonPosition(int k);
// The morale band of a ratio: 0 red [0, 0.6), 1 orange [0.6, 0.8), 2 yellow [0.8, 1.2), 3 yellow-green
// [1.2, 1.6), 4 green (1.6 and above, or negative).
int MoraleBand(double dRatio);
// The bar row: round(min(live / full, 1) x 32); 0 for a full size of 0.
int StrengthRow(int nLive, int nFull);
// The reward-star row of a reward count: min(count, 5) - 1; -1 (no icon) below 1.
int RewardRow(int nCount);
// The order icon index 0..7 of an order code (16 move, 1 charge, 2 attack, 128 stand ground, 512 defend,
// 64 regroup, 256 retreat, 0x10000 formation); -1 for any other code.
int OrderIconIndex(int32_t nOrderCode);
} // namespace bttlui

// The sprites and image sets of one page's flags (the own and the allied page).
struct SFlagSprites
{
    int big, bigBkgnd, small, smallBkgnd, button, buttonBkgnd;
    int bigSet, bigBkgndSet, smallSet, smallBkgndSet, buttonSet, buttonBkgndSet;
    CPt2i bigAt, smallAt;
    const char* tip;
};

class CBattleInterface
{
public:
    // The scene takes the sprites; the session and the description are read only. nLocalArmy -1: no
    // local army (a replay of computer armies): the panels exist without division buttons.
    // pFormations: the local human player's formation set, whose formations the two formation-order
    // panels offer (null: empty panels).
    CBattleInterface(C3DScrollScene& scene, const CBattleSession& session, const CBattleInfo& info,
                     int32_t nLocalArmy, const CFormationSet* pFormations = nullptr);
    ~CBattleInterface();
    CBattleInterface(const CBattleInterface&) = delete;
    CBattleInterface& operator=(const CBattleInterface&) = delete;

    // Builds every element (the own panel, zoom and view buttons, order buttons, the shared icon sets,
    // the allied panel when there is an ally, the division buttons, the leave button, the pitch slider,
    // the cards, the arrival markers, the order-target marker, the two formation-order panels anchored
    // at (827, 607)), then shows the own army page.
    void Build();
    // The per-drawn-frame refresh: the order buttons of the own page by selection, late divisions'
    // buttons once they are on the field, every division button's icons with its warning flag (the
    // general dead; a living general's leader below 70 health in even seconds of dwNow), the order
    // target marker hidden after ORDER_TARGET_MS.
    void Update(DWORD dwNow);

    // Creates the missing child icons of a division button (bCard false) or card and sets their cells
    // and visibility. Nothing when the army slot or general matches no division.
    void UpdateDivisionButton(CDDSprite* pParent, int b, CPerson* pGeneral, bool bCard, int nArmySlot,
                              bool bRedX);

    // ---- pages
    void EnterOwnArmyPage();
    void LeaveAllyPage();
    void LeaveOwnArmyPage();
    void EnterAllyPage();
    void ShowArmyOrderButtons(bool bShow);
    void ShowDivisionOrderButtons(bool bShow);
    // A click on flag tab 24 or 25 with an ally and outside a replay: switches to the other page.
    void ClickFlagTab(int nTab);
    int GetPage() const { return m_nPage; }
    bool HasAlly() const { return m_nAllyArmy >= 0; }
    int GetAllyArmy() const { return m_nAllyArmy; }

    // ---- selection
    void SelectDivision(int n, bool bSelect, bool bReplace);
    void ClearSelection();
    void ShowFirstSelectedCard();
    const std::vector<int>& GetSelection() const { return m_Selection; }
    bool IsSelected(int n) const;
    // army x 2000 + division x 80 + battalion x 20 + unit; false outside 0..20000.
    static bool DecodeBillboardId(int nId, int& nArmy, int& nDivision, int& nBattalion, int& nUnit);
    // A click on a soldier billboard (-1: none under the mouse): selects its division when the figure
    // is of the local army, present and not killed, and answers true; otherwise false (the caller
    // starts a rubber band).
    bool ClickSoldier(int nBillboardId, bool bCtrl);
    // An own division button 141..165, a minimap division marker 20205..20229, an allied division
    // button 166..190. The own button's plain click that selects answers the division (the view centres
    // on it, nullptr otherwise); the allied button's click answers the allied division.
    const CDivision* ClickDivisionButton(int nSpriteId, bool bCtrl);
    void ClickMiniMapMarker(int nSpriteId, bool bCtrl);
    const CDivision* ClickAlliedButton(int nSpriteId);

    // ---- rubber band (the scene's selection rectangle)
    void BeginBand(const CPt2i& pt);
    void MoveBand(const CPt2i& pt);
    // On release: a band of at least one pixel either way selects the local army's divisions with a
    // figure inside (Ctrl adds); a smaller one clears the selection unless a division formation waits
    // for its target (bFormationPending) or the division formation panel is shown. The rectangle is cleared.
    void EndBand(bool bCtrl, bool bFormationPending = false);
    // Replaces the scene's selection planes (tests): true when a 3-D point lies inside the band.
    void SetBandTest(std::function<bool(const CVec3f&)> test) { m_BandTest = std::move(test); }

    // ---- the formation-order panels
    CFormationOrderPanel& GetArmyFormationPanel() { return m_ArmyPanel; }
    CFormationOrderPanel& GetDivisionFormationPanel() { return m_DivisionPanel; }

    // ---- the allied-order target marker (20638): placed on the minimap point of the field point.
    void ShowOrderTarget(const CPt2i& field, DWORD dwNow);

    // The own or allied division of a number (null when the army has none).
    CDivision* FindDivision(int nArmySlot, int n) const;
    CDDSprite* GetButton(int nArmySlot, int n) const;
    CDDSprite* GetCard(int n) const;
    // The morale ratio the bar shows: the mean morale of the live present figures over 1,000 (the level
    // below which the morale drum keeps a division from losing heart); 0 without such figures.
    static double MoraleRatio(const CDivision& division);

private:
    CDDSprite* Overlay(CDDImageSet* set, int id, int x, int y, int z);
    CDDSprite* Toggle(CDDImageSet* set, int id, int x, int y, int z);
    CDDSprite* Child(CDDSprite* parent, CDDImageSet* set, int id, int dx, int dy, int dz);
    CDDImageSet* Set(const char* path, int id, int rows, int columns, bool colorKey);
    void ToolTip(CDDSprite* sprite, const char* key);
    int ImageId(const std::string& path);
    CArmy* Army(int nSlot) const;
    void BuildOwnPanel();
    void BuildFlags(const CArmyInfo& army, const SFlagSprites& ids);
    void BuildButtons();
    void BuildSharedImageSets();
    bool BuildAlliedPanel();
    void BuildDivisionButtons(int nArmySlot, int nFirstId);
    void BuildSprites();
    void ShowSprite(int id, bool bShow);
    bool WarningFlag(const CDivision& division, DWORD dwNow) const;
    bool InReplay() const;
    bool InNetworkBattle() const;

    C3DScrollScene& m_Scene;
    const CBattleSession& m_Session;
    const CBattleInfo& m_Info;
    int32_t m_nLocalArmy = -1;
    int32_t m_nAllyArmy = -1;
    int m_nPage = 0;
    std::vector<int> m_Selection;
    std::map<std::string, int> m_ImageIds;
    CDDSprite* m_apOwnButton[bttlui::DIVISIONS] = {};
    CDDSprite* m_apAllyButton[bttlui::DIVISIONS] = {};
    CDDSprite* m_apCard[bttlui::DIVISIONS] = {};
    CDDSprite* m_apArrival[bttlui::DIVISIONS] = {};
    DWORD m_dwOrderTargetShown = 0;
    bool m_bBandPresent = false;
    std::function<bool(const CVec3f&)> m_BandTest;
    const CFormationSet* m_pFormations = nullptr;
    CFormationOrderPanel m_ArmyPanel{ARMY_FORMATION_PANEL_IDS};
    CFormationOrderPanel m_DivisionPanel{DIVISION_FORMATION_PANEL_IDS};
};
