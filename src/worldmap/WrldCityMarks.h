// The world map's city marks and flags: per castle its picture (size class by population), its minimap
// dot and exclamation mark, its flag and flag background (large over a capital, mini elsewhere), the
// unrest animation, the alert, information, production and army status icons; and the map points
// (ports) coloured by their city's owner. The castle clicks are answered here and carried out by the
// notices at the castles (worldmap/WrldCastleNotices.h).
#pragma once

#include "base/Pt2i.h"
#include "worldmap/WrldIdPlan.h"
#include "worldmap/WrldPanel.h"

#include "platform/win32.h"

#include <array>
#include <cstdint>

class CCastle;

class CWrldCityMarks : public CWrldPanel
{
public:
    static constexpr std::array<IdRange, 11> SPRITE_IDS = {
        CWrldIdPlan::CASTLE_SPRITE,      CWrldIdPlan::CASTLE_FLAG,       CWrldIdPlan::CASTLE_FLAG_BKGND,
        CWrldIdPlan::CASTLE_MINIMAP_DOT, CWrldIdPlan::CASTLE_EXCLAMATION, CWrldIdPlan::CASTLE_UNREST,
        CWrldIdPlan::CASTLE_ALERT,       CWrldIdPlan::CASTLE_INFO,       CWrldIdPlan::CASTLE_PRODUCTION,
        CWrldIdPlan::CASTLE_ARMY_STATUS, CWrldIdPlan::MAP_POINTS};
    // The castle display modes 0 .. 3 (supplies, control, gold, army) of the radio buttons; 4: none.
    static constexpr int DISPLAY_NONE = 4;

    explicit CWrldCityMarks(CDDModeWrld& mode) : CWrldPanel(mode, "city marks and flags", SPRITE_IDS) {}

    // Every castle's objects (castle list order; the unrest animation's start column drawn from the map's
    // display set), then the map points.
    void Build() override;

    // Population -> size class 0 .. 4 (below 25,000, 50,000, 80,000, 150,000, else 4).
    static int GetCitySizeClass(int32_t nPopulation);
    void UpdateCitySizeSprites();
    void UpdateCastleInfoIcon(CCastle* pCastle, int nMode);
    void AnimateCastleSprite(CCastle* pCastle);
    // A player's castle with a complaint (talk flag 2), advice (1) or a notice waiting shows the alert
    // icon in row 1, 0 or 2 (the minimap's exclamation mark too while marks are shown); otherwise,
    // and for other nations' castles, both are hidden.
    void UpdateCastleAlertIcons(CCastle* pCastle);
    void UpdateCityFlagSprites(CCastle* pCastle);
    // A city that changed hands or colour: its flags take its owner's, its minimap dot its owner's colour.
    void RefreshCastleSprite(CCastle* pCastle);
    // The timed update of one castle: its unrest animation, its information icon, its alert icons.
    void OnTimedUpdate(CCastle* pCastle);

    // The castle display mode; setting it rebuilds every castle's information icon.
    int GetDisplayMode() const { return m_nDisplayMode; }
    void SetDisplayMode(int nMode);
    // The exclamation marks' switch (the button bar's marks button).
    bool AreFlagsShown() const { return m_bShowFlags; }
    void SetFlagsShown(bool bShown) { m_bShowFlags = bShown; }
    // Every castle's flag and flag background shown or hidden in turn; whether the last castle's flag
    // is now shown (true without castles).
    bool ToggleCityFlags();

    // A castle object a click answers for: the castle, its flags and its icons.
    static bool IsClickable(int nSpriteId);
    // The castle whose picture's or flag's box holds the field point (the topmost), or null: a town's
    // picture is mostly its transparent ground between the towers.
    CDDSprite* FindTownAt(const CPt2i& field) const;
    // The left button on a map object: a castle's alert icon, or a castle object (developer mode: Ctrl
    // drags it, Shift does nothing). True when the object was a castle's.
    bool OnMapDown(CDDSprite& sprite, WPARAM wParam);
    // The right button on a map object; true when it was a castle, its flag or flag background.
    bool OnMapRightDown(const CDDSprite* sprite);
    // A dragged castle (developer mode) goes to the field point.
    void DragCastle(CDDSprite& sprite, const CPt2i& field);

private:
    int m_nDisplayMode = DISPLAY_NONE;
    bool m_bShowFlags = true;
};
