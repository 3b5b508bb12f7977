// The button set of a screen: two-cell toggle buttons pressed on button-down, acting on button-up,
// dimmed and inert at opacity 0.6.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class CDDSprite;
class CPt2i;

// A set of two-cell toggle buttons (column 0 released, column 1 pressed). A button is pressed on
// button-down and acts on button-up only when it is still pressed and still under the pointer; then
// every button the set pressed is released. A dimmed button (drawn at opacity 0.6) is inert. Which
// sprite lies under the pointer is the site's rule, given as the hit test.
class CUiButtonSet
{
public:
    using HitTest = std::function<CDDSprite*(const CPt2i&)>;
    static constexpr float DIMMED_OPACITY = 0.6f;

    explicit CUiButtonSet(HitTest hitTest) : m_HitTest(std::move(hitTest)) {}
    void Add(CDDSprite* pButton);
    bool Contains(const CDDSprite* pButton) const;
    // Dims (translucent at 0.6, inert) or restores a button of the set.
    void SetDimmed(CDDSprite* pButton, bool bDimmed);
    bool IsDimmed(const CDDSprite* pButton) const;
    // The set's button under the point, pressed (column 1); null when none or dimmed.
    CDDSprite* OnButtonDown(const CPt2i& point);
    // The button to act on (pressed on down and still under the point), or null; every button the set
    // pressed is released.
    CDDSprite* OnButtonUp(const CPt2i& point);
    void Clear();

private:
    HitTest m_HitTest;
    std::vector<CDDSprite*> m_Buttons;
    std::vector<const CDDSprite*> m_Dimmed;
    CDDSprite* m_pPressed = nullptr;
};
