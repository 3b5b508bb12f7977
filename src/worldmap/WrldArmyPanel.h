// The army panel of the world map's bottom panel and its menu: for the selected army the general's
// portrait with his rank, job and division icons, the nation flag, the text lines (name, units, morale,
// supply), the order buttons (move, fortify, go home, disband), the display toggles (movement radius,
// defence radius, supply line, current path) and the army control button. Its layout is the menu
// panel's record (worldmap/WrldArmyMenuPanel.h); the orders it gives are the army orders'
// (worldmap/WrldArmyOrders.h).
#pragma once

#include "worldmap/WrldArmyMenuPanel.h"
#include "worldmap/WrldIdPlan.h"
#include "worldmap/WrldPanel.h"

#include <array>

class CPerson;
class CWorldArmy;

class CWrldArmyPanel : public CWrldPanel
{
public:
    static constexpr std::array<IdRange, 2> SPRITE_IDS = {CWrldIdPlan::ARMY_PANEL, CWrldIdPlan::PANEL_ICONS};
    // The order buttons, the toggles and the control button.
    static constexpr int BTN_MOVE = 51510, BTN_DISBAND = 51512, BTN_GO_HOME = 51513, BTN_FORTIFY = 51514;
    static constexpr int TGL_MOVE_RADIUS = 51515, TGL_DEFENCE_RADIUS = 51516, TGL_SUPPLY_LINE = 51517;
    static constexpr int TGL_PATH = 51518, BTN_CONTROL = 51519;

    explicit CWrldArmyPanel(CDDModeWrld& mode) : CWrldPanel(mode, "army panel", SPRITE_IDS) {}

    // Portrait, flag, buttons and text lines, laid out and hidden until an army is shown; the movement
    // radius toggle starts on.
    void Build() override;
    void Clear() override { m_MenuPanel.Clear(); }
    // An order button or toggle of the shown panel under the pointer: its order or display change.
    bool OnBarDown(CDDSprite& sprite, const CPt2i& point) override;

    // Fills and shows the panel for the army (hides it for null). With `bSelect` a player's army under
    // the player's control arms the move order (a fortified one leaves its fort and keeps no moves this
    // turn). Unless `bKeepButtons`, the order buttons and toggles are hidden again.
    void ShowArmyPanel(CWorldArmy* pArmy, bool bSelect, bool bKeepButtons);
    // The general's rank, job and division icons as children of the panel's portrait. Without a
    // leader (a person missing from the campaign) the icons are left alone and the fact is logged.
    void UpdateArmyGeneralIcons(CDDSprite* pPortrait, const CPerson* pLeader);

    // A toggle (or button) shows its pressed frame.
    bool IsToggleOn(int nId) const;
    void SetButtonColumn(int nId, int nColumn);
    CWrldArmyMenuPanel& GetMenuPanel() { return m_MenuPanel; }

private:
    // Pixels between the portrait (or its icons) and the general's name.
    static constexpr int NAME_GAP = 3;
    // The general's name (empty for a placeholder name) right of the portrait and its icons, cut to the
    // name line's room (UI_FitName). Runs after the panel is shown, when the icons stand in their places.
    void ShowGeneralName(CPerson* pLeader);

    CWrldArmyMenuPanel m_MenuPanel;
};
