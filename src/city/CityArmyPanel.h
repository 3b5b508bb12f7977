// The army panel of the personnel page: the flags of the city's world armies (four land armies, and four
// fleets in a port city), the selected army's generals on thirteen holders (the leader centred above two
// rows of six) on the army panel, and for an army outside the city the outside panel with its mini-map,
// where the city and the army are marked. The panel keeps the selected army and the screen's army lists
// in step: selecting an army lets the previous one go (an empty one is disbanded on the spot), a new army
// joins the lists, a disbanded or removed one leaves them with its flag.
//
// The panel also shows and hides the screen's staff, fill and disband buttons with the selected army; their
// commands are the page's.
#pragma once

#include "city/CityPersonnelPart.h"

#include <array>
#include <cstdint>
#include <vector>

class CPerson;
class CWorldArmy;

class CCityArmyPanel : public CCityPersonnelPart
{
public:
    static constexpr int ARMY_PANEL = 65;
    static constexpr int OUTSIDE_PANEL = 66;
    static constexpr int LEADER_HOLDER = 68; // 68 .. 80: the selected army's generals
    static constexpr int HOLDER_COUNT = 13;
    static constexpr int ARMY_FLAG = 95;   // 95 .. 98: land armies 1 .. 4
    static constexpr int FLEET_FLAG = 196; // 196 .. 199: fleets 1 .. 4
    static constexpr int MAX_FLAGS = 4;
    static constexpr int ARMY_PANEL_TWIN = 200306;
    static constexpr int ARMY_MARK = 200307;
    static constexpr int CITY_MARK = 200308;
    static constexpr int FLEET_MARK = 200309;
    static constexpr int ARMY_PANEL_SET = 54; // the reserve panel is a sprite of it too
    static constexpr int ARMY_PANEL_Z = 10;
    static constexpr std::array<IdRange, 5> SPRITE_IDS = {
        IdRange{ARMY_PANEL, 2}, IdRange{LEADER_HOLDER, HOLDER_COUNT}, IdRange{ARMY_FLAG, MAX_FLAGS},
        IdRange{FLEET_FLAG, MAX_FLAGS}, IdRange{ARMY_PANEL_TWIN, 4}};
    // Map units from the city beyond which an army counts as outside it (a fleet's reach is wider).
    static constexpr int OUTSIDE_LAND = 40;
    static constexpr int OUTSIDE_FLEET = 60;
    // The mini-map of the outside panel.
    static constexpr int MINI_LEFT = 68, MINI_TOP = 287, MINI_RIGHT = 443, MINI_BOTTOM = 396;

    CCityArmyPanel(CCityPersonnelPage& page, SCityPersonnelHost& host)
        : CCityPersonnelPart(page, host, SPRITE_IDS)
    {
    }

    // The panels, the marks, the holders and the flags, hidden; the holders' image set is loaded here.
    void Build();
    // The army command buttons stand above the army panel.
    int GetArmyPanelZ() const;
    // The army panel's twin, shown with the page.
    void ShowTwin(bool show);
    // Shows or hides an army (null: the empty panel): in the city the army panel with its generals on the
    // holders and the commands, outside (checked with checkPosition) the outside panel with the marks and
    // only the disband command. Shown, it becomes the selected army; hidden, no army is selected and an
    // empty one in the city is disbanded with disbandIfEmpty.
    void ShowArmy(CWorldArmy* army, bool show, bool checkPosition, bool disbandIfEmpty);
    // The flags of the lists' armies, the selected army's pressed.
    void ShowArmyFlags(bool show);
    // Every shown flag released.
    void ResetArmyFlags();
    // The army of a flag sprite; null for another sprite or a flag without an army.
    CWorldArmy* ArmyOfFlag(int spriteId) const;
    // Whether one of the four flags from firstFlag shows pressed.
    bool FlagPressed(int firstFlag) const;
    // The selected army's general standing on a holder; null when none does.
    CPerson* GeneralOnHolder(int holder) const;
    // The screen point of a map point on the outside panel's mini-map.
    CPt2i WorldToMiniMap(const CPt2i& mapPoint) const;

    // As a flag click: the selected army is let go first.
    void SelectArmy(CWorldArmy* army);
    // Null when refused (four of the kind, no id free, no harbour).
    CWorldArmy* NewArmy(int32_t kind);
    // The army disbanded (its generals go home) and taken out of the lists.
    void Disband(CWorldArmy* army);
    // A world army left the campaign: out of the lists, its flag hidden.
    void RemoveArmy(CWorldArmy* army);
    // A press on a flag selects its army.
    void OnLButtonDown(CDDSprite& sprite);

    CWorldArmy* GetSelectedArmy() const { return m_pSelectedArmy; }

private:
    CWorldArmy* m_pSelectedArmy = nullptr;
    // The portrait sprites the army's holders show now, by sprite id: they are hidden before the army is
    // shown again, so a person who died or left takes his portrait with him.
    std::vector<int> m_ArmyPortraits;
};
