/*
 * Runs the press and release cycle of toggle buttons, holding plain pointers to sprites that it
 * never deletes. OnButtonDown remembers one pressed sprite; the next OnButtonUp forgets it and
 * decides whether it acts. Both find the sprite through the hit test given at construction and
 * refuse a dimmed button.
 */
#include "ui/ButtonSet.h"

#include "base/Pt2i.h"
#include "engine/DDSprite.h"
#include "shell/GameHelpers.h"

#include <algorithm>

void CUiButtonSet::Add(CDDSprite* pButton)
{
    if (pButton && !Contains(pButton))
        m_Buttons.push_back(pButton);
}

bool CUiButtonSet::Contains(const CDDSprite* pButton) const
{
    return std::find(m_Buttons.begin(), m_Buttons.end(), pButton) != m_Buttons.end();
}

void CUiButtonSet::SetDimmed(CDDSprite* pButton, bool bDimmed)
{
    if (!pButton || !Contains(pButton))
        return;
    const auto it = std::find(m_Dimmed.begin(), m_Dimmed.end(), pButton);
    if (bDimmed && it == m_Dimmed.end())
        m_Dimmed.push_back(pButton);
    else if (!bDimmed && it != m_Dimmed.end())
        m_Dimmed.erase(it);
    GAME_DimSprite(pButton, bDimmed ? DIMMED_OPACITY : 1.0f);
}

bool CUiButtonSet::IsDimmed(const CDDSprite* pButton) const
{
    return std::find(m_Dimmed.begin(), m_Dimmed.end(), pButton) != m_Dimmed.end();
}

CDDSprite* CUiButtonSet::OnButtonDown(const CPt2i& point)
{
    CDDSprite* hit = m_HitTest ? m_HitTest(point) : nullptr;
    if (!hit || !Contains(hit) || IsDimmed(hit) || hit->IsHidden())
        return nullptr;
    // A second press without a release in between must not leave the earlier button looking
    // pressed.
    if (m_pPressed && m_pPressed != hit)
        m_pPressed->SetCol(0);
    hit->SetCol(1);
    m_pPressed = hit;
    return hit;
}

CDDSprite* CUiButtonSet::OnButtonUp(const CPt2i& point)
{
    CDDSprite* pressed = m_pPressed;
    m_pPressed = nullptr;
    if (!pressed)
        return nullptr;
    CDDSprite* hit = m_HitTest ? m_HitTest(point) : nullptr;
    // Worked out before SetCol(0) below, which would make the column test fail. A button dimmed
    // while held down does not act.
    const bool act = hit == pressed && pressed->GetCol() == 1 && !IsDimmed(pressed);
    pressed->SetCol(0);
    return act ? pressed : nullptr;
}

// Forgets the pointers without touching the sprites, so their opacity and column stay as they
// were.
void CUiButtonSet::Clear()
{
    m_Buttons.clear();
    m_Dimmed.clear();
    m_pPressed = nullptr;
}
