// The world map's button bar around the minimap and beside the army panel: the zooms, the influence and
// treaty overlays, the castle display radio buttons, the marks and flags switches, the next army, the
// end of turn, the palace, the options and the stack buttons, each a two-cell toggle sprite with its
// tooltip (by text key). A press shows the button pressed (or flips a switch at once); a release over a
// pressed button runs its action.
#pragma once

#include "worldmap/WrldIdPlan.h"
#include "worldmap/WrldPanel.h"

#include <array>
#include <memory>

class CDDDlgPalace;

class CWrldButtonBar : public CWrldPanel
{
public:
    static constexpr std::array<IdRange, 2> SPRITE_IDS = {CWrldIdPlan::BUTTON_BAR, CWrldIdPlan::STACK_BUTTONS};
    static constexpr int BTN_END_TURN = 51524, BTN_PALACE = 51525, BTN_OPTIONS = 51526;
    static constexpr int BTN_INFLUENCE = 51528, BTN_DISPLAY_FIRST = 51529, BTN_DISPLAY_LAST = 51532;
    static constexpr int BTN_MARKS = 51533, BTN_FLAGS = 51534, BTN_TREATY = 51535, BTN_NEXT_ARMY = 51536;
    static constexpr int BTN_ZOOM_MAX = 51537, BTN_ZOOM_IN = 51538, BTN_ZOOM_MIDDLE = 51539, BTN_ZOOM_OUT = 51540;
    static constexpr int BTN_ZOOM_MIN = 51541, BTN_STACK_NEXT = 71544, BTN_STACK_PREVIOUS = 71545;

    explicit CWrldButtonBar(CDDModeWrld& mode) : CWrldPanel(mode, "button bar", SPRITE_IDS) {}

    // The buttons in their order, just below the date texts and above the bottom panel; the stack
    // buttons, the marks and the flags buttons hidden.
    void Build() override;
    // A press on one of the bar's buttons.
    bool OnBarDown(CDDSprite& sprite, const CPt2i& point) override;
    // The left button went up: the buttons that act on release are tested in the order 51537 .. 51541,
    // 51536, 51524, 51525, 51526, the army panel's disband and go home, 71544, 71545; a pressed one is
    // released and acts when the pointer is still over it.
    void OnButtonUp(const CPt2i& point);
    // The four castle display radio buttons (51529 .. 51532): mode 0 .. 3, or 4 when the clicked one is
    // now off. Other ids change nothing.
    void SetCastleDisplayMode(int nButtonId);
    // The stack buttons shown (the selected army's cell holds several armies) or hidden.
    void ShowStackButtons(bool bShow);
    // The palace from the screen registry, or null with a notice queued: when the player's nation has no
    // capital (the palace reads it throughout; logged) or while no palace is registered.
    std::unique_ptr<CDDDlgPalace> MakePlayersPalace();

private:
    void RunButtonAction(int nId);
};
