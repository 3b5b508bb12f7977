// Dragging sprites on a screen: a portrait, a visitor's action or a reward token picked up, carried with
// the mouse and dropped on the first target that takes it, or put back where it came from.
//
//   press     the press point is kept; a drag starts once the mouse is THRESHOLD (4) pixels or more
//             from it (squared distance 16 or more; 3 pixels start none), or at once when the site says.
//   pick up   each sprite's depth, position and tooltip state are saved; the first goes to depth 32766
//             (above everything of the screen), the next ones of a fan one lower each; tooltips off.
//   follow    centred on the mouse, by the lower right corner at the mouse, or as a fan: the first by its
//             lower right corner at the mouse, each next 5 pixels right and 5 up from the one before.
//   drop      the targets are tried in the site's order; the first visible one that contains the point
//             (CDDSprite::HitTest, transparent pixels counting as the site says) takes the drop. The
//             sprites get their depth and tooltips back; where they go is the site's (it re-lays them
//             out). No target: the sprites return to where they were picked up.
//   cancel    back to the origin, depth and tooltips restored.
#pragma once

#include "base/Pt2i.h"

#include <vector>

class CDDSprite;

enum class EUiDragFollow
{
    Centred,
    LowerRightCorner,
    Fan,
};

class CUiDragController
{
public:
    static constexpr int THRESHOLD = 4;
    static constexpr int DRAG_Z = 32766;
    static constexpr int FAN_STEP = 5;

    // The press that may start a drag.
    void Press(const CPt2i& point);
    bool HasPress() const { return m_bPressed; }
    // Whether the mouse at the point is far enough from the press to start a drag.
    bool PassesThreshold(const CPt2i& point) const;
    // Forgets the press point.
    void ForgetPress() { m_bPressed = false; }

    // Picks the sprites up (null ones are skipped); an earlier drag is cancelled first.
    void PickUp(const std::vector<CDDSprite*>& sprites, EUiDragFollow follow);
    bool IsDragging() const { return !m_Carried.empty(); }
    const CDDSprite* First() const { return m_Carried.empty() ? nullptr : m_Carried.front().sprite; }
    int Count() const { return static_cast<int>(m_Carried.size()); }
    // Moves the carried sprites with the mouse.
    void Follow(const CPt2i& mouse);
    // Drops on the first of the targets that takes the point: its index, or -1 (the sprites are back at
    // their origin). Depths and tooltips are restored either way and the drag ends.
    int Drop(const CPt2i& point, const std::vector<CDDSprite*>& targets, bool ignoreTransparency = true);
    // Puts everything back and ends the drag.
    void Cancel();

private:
    struct SCarried
    {
        CDDSprite* sprite;
        CPt2i origin;
        int z;
        bool toolTip;
    };
    void Restore(bool toOrigin);

    std::vector<SCarried> m_Carried;
    EUiDragFollow m_Follow = EUiDragFollow::Centred;
    CPt2i m_ptPress;
    bool m_bPressed = false;
};
