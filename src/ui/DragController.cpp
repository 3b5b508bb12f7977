/*
 * Carries sprites from a press to a drop, with m_Carried as the whole state of a drag: it is
 * filled by PickUp, moved by Follow and emptied by Restore, through which both Drop and Cancel
 * end. The sprites are held by plain pointer, so they must outlive the drag.
 */
#include "ui/DragController.h"

#include "engine/DDSprite.h"

void CUiDragController::Press(const CPt2i& point)
{
    m_ptPress = point;
    m_bPressed = true;
}

bool CUiDragController::PassesThreshold(const CPt2i& point) const
{
    if (!m_bPressed)
        return false;
    const long dx = point.x - m_ptPress.x;
    const long dy = point.y - m_ptPress.y;
    // Comparing squares avoids a root: a move of (3, 3) gives 18, which reaches 16 and starts a
    // drag.
    return dx * dx + dy * dy >= static_cast<long>(THRESHOLD) * THRESHOLD;
}

void CUiDragController::PickUp(const std::vector<CDDSprite*>& sprites, EUiDragFollow follow)
{
    // This also forgets the press, so HasPress is false during the drag.
    Cancel();
    m_Follow = follow;
    int z = DRAG_Z;
    for (CDDSprite* sprite : sprites)
    {
        if (!sprite)
            continue;
        // Saved before the changes below. A sprite listed twice would save its drag depth as its
        // own, and Restore would leave it there.
        m_Carried.push_back(SCarried{sprite, sprite->GetPos(), sprite->GetZ(), sprite->IsToolTipEnabled()});
        sprite->SetZ(z);
        sprite->EnableToolTip(false);
        if (follow == EUiDragFollow::Fan)
            --z;
    }
}

void CUiDragController::Follow(const CPt2i& mouse)
{
    CPt2i corner = mouse;
    for (const SCarried& c : m_Carried)
    {
        CDDSprite* s = c.sprite;
        switch (m_Follow)
        {
        case EUiDragFollow::Centred:
            s->SetPos(mouse.x, mouse.y, true);
            break;
        case EUiDragFollow::LowerRightCorner:
            s->SetPos(mouse.x - s->GetWidth(), mouse.y - s->GetHeight(), false);
            break;
        case EUiDragFollow::Fan:
            s->SetPos(corner.x - s->GetWidth(), corner.y - s->GetHeight(), false);
            corner = CPt2i(corner.x + FAN_STEP, corner.y - FAN_STEP);
            break;
        }
        s->Show(true);
    }
}

int CUiDragController::Drop(const CPt2i& point, const std::vector<CDDSprite*>& targets, bool ignoreTransparency)
{
    int taken = -1;
    for (size_t i = 0; i < targets.size() && taken < 0; ++i)
        if (targets[i] && !targets[i]->IsHidden() && targets[i]->HitTest(point, ignoreTransparency))
            taken = static_cast<int>(i);
    // Only a drop without a taker moves the sprites back.
    Restore(taken < 0);
    m_bPressed = false;
    return taken;
}

void CUiDragController::Cancel()
{
    Restore(true);
    m_bPressed = false;
}

void CUiDragController::Restore(bool toOrigin)
{
    for (const SCarried& c : m_Carried)
    {
        if (toOrigin)
            c.sprite->SetPos(c.origin.x, c.origin.y, false);
        c.sprite->SetZ(c.z);
        c.sprite->EnableToolTip(c.toolTip);
    }
    m_Carried.clear();
}
