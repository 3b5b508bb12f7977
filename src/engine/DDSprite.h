// Sprites: render objects that show one cell of an image set.
//
// A sprite may carry a text block drawn over it (positioned relative to the sprite), a tooltip sprite
// shown on hover, and child sprites that move, hide and layer with it. Scenes and dialogs own their
// sprites in a CDDSpriteMap and make them through their factories.
//
// Family links are kept consistent in both directions: a child names its parent and appears in the
// parent's child list. Destroying a sprite does not delete its children (they stay in their owner's
// map), but it takes itself out of its parent's list and leaves its children without a parent, so no
// pointer to the dead sprite remains.
//
// The two-state toggle sprite CDDCmbSprite is the game's push button: column 0 of a one-row,
// two-column image set is the clear (released) state, column 1 the set (pressed) state.
#pragma once

#include "engine/DDRenderObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CDDImageSet;
class CDDSprite;
class CTextBlock;

// Upper bound on sprite depth: SetZ never stores more.
constexpr int32_t DDSPRITE_MAX_Z = 0x7FFF;

// Size of the tooltip box around its text: 5 pixels on every side.
constexpr int32_t DDSPRITE_TOOLTIP_MARGIN = 5;
// Tooltip box pixel values (format 30, stored little-endian: blue, green, red, alpha).
constexpr uint32_t DDSPRITE_TOOLTIP_BORDER = 0xFF000000u;
constexpr uint32_t DDSPRITE_TOOLTIP_FILL = 0xFFE1FFFFu;

// The child sprites of a sprite, in order. The list does not own them.
class CDDSpriteList
{
public:
    CDDSpriteList() = default;
    virtual ~CDDSpriteList() = default;

    CDDSpriteList(const CDDSpriteList&) = delete;
    CDDSpriteList& operator=(const CDDSpriteList&) = delete;

    void Add(CDDSprite* sprite);
    // Takes the sprite out of the list (every occurrence); false when it was not in it.
    bool Remove(const CDDSprite* sprite);
    // The child with the id, or null.
    CDDSprite* Find(int id) const;
    bool Contains(const CDDSprite* sprite) const;

    int GetCount() const { return static_cast<int>(m_Sprites.size()); }
    bool IsEmpty() const { return m_Sprites.empty(); }
    CDDSprite* GetAt(int index) const { return m_Sprites[static_cast<size_t>(index)]; }
    std::vector<CDDSprite*>::const_iterator begin() const { return m_Sprites.begin(); }
    std::vector<CDDSprite*>::const_iterator end() const { return m_Sprites.end(); }

private:
    std::vector<CDDSprite*> m_Sprites;
};

class CDDSprite : public CDDRenderObject
{
public:
    // A sprite of the image set's cell size at (x, y), depth z. With a parent, x, y and z are taken
    // relative to the parent (the parent's values are added) and the sprite becomes the parent's last
    // child.
    CDDSprite(int id, int x, int y, int z, CDDImageSet* imageSet, CDDSprite* parent = nullptr);
    // Deletes the text block, the tooltip sprite and the tooltip's image set; unlinks the sprite from
    // its parent and from its children (which are not deleted).
    ~CDDSprite() override;

    CDDSprite(const CDDSprite&) = delete;
    CDDSprite& operator=(const CDDSprite&) = delete;

    // The current cell; the value must be below the set's columns / rows (an expectation, not
    // enforced: a cell outside the set is refused when it is drawn or hit-tested).
    void SetCol(int column);
    void SetRow(int row);
    int GetCol() const { return m_nCol; }
    int GetRow() const { return m_nRow; }

    // Moves the sprite to (x, y), or centres it there; every descendant moves by the same offset.
    void SetPos(int x, int y, bool centred);
    void SetPosPt(const CPt2i& pt, bool centred) { SetPos(pt.x, pt.y, centred); }
    // Sets the coordinate of the sprite and of every descendant to the same value (children do not keep
    // their offset).
    void SetX(int x);
    void SetY(int y);
    // Depth: z plus the parent's depth, at most DDSPRITE_MAX_Z; every child keeps its offset from this
    // sprite.
    void SetZ(int z);

    // Show: clears the hidden flag and shows every child that is not kept hidden (recursively).
    // Hide: sets the hidden flag and hides every descendant.
    void Show(bool show);
    // Shows or hides every descendant (not the sprite itself), whatever their keep-hidden field.
    void ShowChildren(bool show);
    // Sets or clears DDRO_TRANSLUCENT on the sprite and every descendant.
    void SetTranslucent(bool translucent);
    // Sets the opacity of the sprite and of its direct children.
    void SetOpacity(float opacity);
    void SetMirrored(bool mirrored);
    bool IsMirrored() const { return (m_dwFlags & DDRO_MIRRORED) != 0; }

    // True when the point lies inside the sprite, the sprite is not hidden and, unless transparency is
    // ignored, the pixel under the point is not transparent.
    bool HitTest(const CPt2i& point, bool ignoreTransparency) const;
    // Whether the sprite-relative point (rx, ry) shows a transparent pixel of the current cell (mirrored
    // sprites read the cell from its right edge; shrink data is followed into the packed image).
    bool PtIsTransparent(int rx, int ry) const;

    // --- family
    CDDSprite* GetParent() const { return m_pParent; }
    const CDDSpriteList& GetChildren() const { return m_Children; }
    // Makes the sprite a parentless sprite: out of its parent's child list.
    void DetachFromParent();
    // Whether `sprite` is this sprite or one of its ancestors.
    bool IsSelfOrAncestor(const CDDSprite* sprite) const;
    bool m_bKeepHidden = false; // stays hidden when its parent is shown

    // --- image
    CDDImageSet* GetImageSet() const { return m_pImageSet; }
    // Another sheet (the size is not changed).
    void SetImageSet(CDDImageSet* imageSet) { m_pImageSet = imageSet; }

    // --- text block drawn over the sprite (owned)
    CTextBlock* GetTextBlock() const { return m_pTextBlock; }
    // Replaces the text block; the previous one is deleted unless it is the same block (or one that a
    // derived sprite still holds).
    void SetTextBlock(CTextBlock* block);

    // --- tooltip (owned together with its image set)
    CDDSprite* GetToolTip() const { return m_pToolTip; }
    // Replaces the tooltip; the previous tooltip and its image set are deleted.
    void SetToolTip(CDDSprite* toolTip);
    bool IsToolTipEnabled() const { return m_bToolTipEnabled; }
    void EnableToolTip(bool enable) { m_bToolTipEnabled = enable; }
    // Gives the sprite a tooltip box built from the text block (null block: nothing happens):
    //   box size = block size + 10 (5 pixels each side); a format-30 image whose one-pixel border has
    //   the pixel value DDSPRITE_TOOLTIP_BORDER and whose inside has DDSPRITE_TOOLTIP_FILL; an alpha
    //   image set (id -1) and a hidden sprite (id -1, at (0, 0), z DDSPRITE_MAX_Z) become this
    //   sprite's tooltip, with a copy of the block at (5, 5) relative to the tooltip as its text block. A
    //   block without a size gets only the margins; the font engine measures such blocks before they reach
    //   here.
    void MakeToolTip(const CTextBlock* block);

    // --- owner values: two integers the screens store (ids of what the sprite stands for)
    int GetUserValue() const { return m_nUserValue; }
    void SetUserValue(int value) { m_nUserValue = value; }
    int GetUserValue2() const { return m_nUserValue2; }
    void SetUserValue2(int value) { m_nUserValue2 = value; }

    CRect m_rcSub;              // part of the cell to draw, in cell coordinates; all zero = whole cell
    uint32_t m_dwBlitFlags = 0; // passed to the renderer's scaled blit
    int32_t m_nUserValue = 0;
    int32_t m_nUserValue2 = 0;

protected:
    // Disposes of a text block this sprite lets go of. Toggle sprites keep their state blocks.
    virtual void DisposeTextBlock(CTextBlock* block);

    CDDSpriteList m_Children;
    CDDImageSet* m_pImageSet = nullptr; // not owned (except a tooltip's own set, owned by its sprite)
    int32_t m_nCol = 0;
    int32_t m_nRow = 0;
    CTextBlock* m_pTextBlock = nullptr;
    CDDSprite* m_pToolTip = nullptr;
    bool m_bToolTipEnabled = true;
    CDDSprite* m_pParent = nullptr;
};

// The two-state toggle sprite (push button).
class CDDCmbSprite : public CDDSprite
{
public:
    // A sprite with DDRO_TOGGLE and no state text blocks.
    CDDCmbSprite(int id, int x, int y, int z, CDDImageSet* imageSet, CDDSprite* parent = nullptr);
    // Deletes both state text blocks (once when they are the same block).
    ~CDDCmbSprite() override;

    // true: column 1 and the set-state text block; false: column 0 and the clear-state block.
    void SetState(bool set);
    bool GetState() const { return m_nCol == 1; }

    CTextBlock* m_pSetTextBlock = nullptr;   // owned
    CTextBlock* m_pClearTextBlock = nullptr; // owned

protected:
    void DisposeTextBlock(CTextBlock* block) override;
};
