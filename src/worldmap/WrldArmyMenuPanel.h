// The army panel of the world map's bottom panel: the order buttons (move, fortify, go home, disband),
// the display toggles (movement radius, defence radius, supply line, current path), the army control
// button, the nation flag, the general's portrait and the text lines (name, units, morale, supply).
// The scene owns every object; the panel only points to them and lays them out at its origin.
#pragma once

#include "base/Pt2i.h"

#include <array>
#include <vector>

class CDDSprite;
class CTextBlock;

class CWrldArmyMenuPanel
{
public:
    // Sprite slots.
    static constexpr int SLOT_MOVE = 0, SLOT_FORTIFY = 1, SLOT_GO_HOME = 2, SLOT_DISBAND = 3;
    static constexpr int SLOT_MOVE_RADIUS = 4, SLOT_DEFENCE_RADIUS = 5, SLOT_SUPPLY_LINE = 6, SLOT_PATH = 7;
    static constexpr int SLOT_CONTROL = 8, SLOT_PORTRAIT = 9, SLOT_EMBLEM = 10, SLOT_FLAG_BKGND = 11;
    static constexpr int SLOTS = 12;
    // The standard origin on the 1024 x 768 screen.
    static constexpr CPt2i STANDARD_ORIGIN = CPt2i(622, 612);

    struct SLine
    {
        CTextBlock* pBlock = nullptr;
        int nType = 0; // 1 name, 2/3 units, 4/5 morale, 6/7 supply (even: label, odd: value)
    };

    void SetSprite(int nSlot, CDDSprite* pSprite);
    CDDSprite* GetSprite(int nSlot) const;
    void AddTextLine(CTextBlock* pBlock, int nType) { m_TextBlocks.push_back({pBlock, nType}); }
    // The text block of a line type, or null.
    CTextBlock* GetTextLine(int nType) const;
    const std::vector<SLine>& GetTextLines() const { return m_TextBlocks; }

    // Lays every element out at the origin (positions are those for the standard origin, moved with it)
    // and shows or hides them; stores the origin and the visibility.
    void SetPosition(const CPt2i& origin, bool bVisible);
    void Show(bool bVisible) { SetPosition(m_ptOrigin, bVisible); }
    // The name line's left end from the origin: at least its standard offset, further right when the
    // portrait's icons reach into it. Its right end stays NAME_RIGHT from the origin (before the date
    // panel); the block's width is the room between them. Applied by SetPosition.
    static constexpr int NAME_RIGHT = 260;
    void SetNameLeft(int nDx);
    int GetNameLeft() const { return m_nNameDx; }
    bool IsVisible() const { return m_bVisible; }
    const CPt2i& GetOrigin() const { return m_ptOrigin; }
    // Forgets every object (the scene deletes them).
    void Clear();

private:
    std::array<CDDSprite*, SLOTS> m_apSprites{};
    std::vector<SLine> m_TextBlocks;
    bool m_bVisible = false;
    CPt2i m_ptOrigin = STANDARD_ORIGIN;
    int m_nNameDx = 100;
};
