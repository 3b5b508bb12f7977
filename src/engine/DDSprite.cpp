/*
 * Keeps a tree of sprites consistent while its members move, hide, change depth or die. Changes to
 * position, depth, visibility and translucency run recursively from a sprite into m_Children,
 * while m_pParent points the other way; the constructor and DetachFromParent update both ends. A
 * hit test turns the given point into a sprite-relative one, then into a pixel of the image set's
 * current cell. Text blocks and tooltips are replaced through setters that dispose of the old
 * object, and the virtual DisposeTextBlock lets the toggle sprite keep the blocks it switches
 * between.
 */
#include "engine/DDSprite.h"

#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "engine/DDImageSet.h"
#include "engine/ImageShrinkData.h"
#include "engine/TextBlock.h"

#include <algorithm>
#include <limits>

namespace
{
// Callers add or subtract coordinates in 64 bits and narrow here, so an overflowing sum sticks at
// the int32 limit instead of wrapping to the other side.
int32_t Clamp32(int64_t v)
{
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// CDDSpriteList

void CDDSpriteList::Add(CDDSprite* sprite)
{
    // Null is ignored, but duplicates are not checked for; Remove copes with them by dropping
    // every match.
    if (sprite)
        m_Sprites.push_back(sprite);
}

bool CDDSpriteList::Remove(const CDDSprite* sprite)
{
    // std::remove shifts the kept pointers forward and returns the new logical end; if that is
    // still end(), no entry matched.
    auto it = std::remove(m_Sprites.begin(), m_Sprites.end(), sprite);
    if (it == m_Sprites.end())
        return false;
    m_Sprites.erase(it, m_Sprites.end());
    return true;
}

CDDSprite* CDDSpriteList::Find(int id) const
{
    for (CDDSprite* sprite : m_Sprites)
        if (sprite->m_nID == id)
            return sprite;
    return nullptr;
}

bool CDDSpriteList::Contains(const CDDSprite* sprite) const
{
    return std::find(m_Sprites.begin(), m_Sprites.end(), sprite) != m_Sprites.end();
}

// ---------------------------------------------------------------------------------------------------
// CDDSprite

CDDSprite::CDDSprite(int id, int x, int y, int z, CDDImageSet* imageSet, CDDSprite* parent)
    : m_pImageSet(imageSet)
{
    m_nID = id;
    m_nX = x;
    m_nY = y;
    m_nZ = z;
    if (imageSet)
    {
        m_nWidth = imageSet->m_nCellWidth;
        m_nHeight = imageSet->m_nCellHeight;
    }
    if (parent)
    {
        // Stored coordinates are absolute, so the parent's are added once here and later moves
        // have to be passed down. With a parent at x 100, an x of 20 is stored as 120.
        m_nX = Clamp32(static_cast<int64_t>(x) + parent->m_nX);
        m_nY = Clamp32(static_cast<int64_t>(y) + parent->m_nY);
        m_nZ = Clamp32(static_cast<int64_t>(z) + parent->m_nZ);
        m_pParent = parent;
        parent->m_Children.Add(this);
    }
}

CDDSprite::~CDDSprite()
{
    // A derived sprite may already have let go of its block (toggle sprites keep state blocks).
    delete m_pTextBlock;
    m_pTextBlock = nullptr;
    SetToolTip(nullptr);

    // No pointer to this sprite may survive it: not in the parent's list, not in the children.
    DetachFromParent();
    for (CDDSprite* child : m_Children)
    {
        // The pointer is cleared directly because the child's DetachFromParent would erase from
        // m_Children while this loop walks it.
        if (child->m_pParent == this)
            child->m_pParent = nullptr;
    }
}

void CDDSprite::DetachFromParent()
{
    if (m_pParent)
    {
        m_pParent->m_Children.Remove(this);
        m_pParent = nullptr;
    }
}

bool CDDSprite::IsSelfOrAncestor(const CDDSprite* sprite) const
{
    // The walk stops before it could compare a null pointer, so a null argument gives false.
    for (const CDDSprite* s = this; s; s = s->m_pParent)
        if (s == sprite)
            return true;
    return false;
}

void CDDSprite::SetCol(int column)
{
    WLIB_ASSERT(m_pImageSet && column >= 0 && column < m_pImageSet->m_nColumns);
    m_nCol = column;
}

void CDDSprite::SetRow(int row)
{
    WLIB_ASSERT(m_pImageSet && row >= 0 && row < m_pImageSet->m_nRows);
    m_nRow = row;
}

void CDDSprite::SetPos(int x, int y, bool centred)
{
    // The old position is needed after the assignment to work out how far the children must move.
    const int ox = m_nX;
    const int oy = m_nY;
    if (centred)
    {
        m_nX = x - (m_nWidth >> 1);
        m_nY = y - (m_nHeight >> 1);
    }
    else
    {
        m_nX = x;
        m_nY = y;
    }
    // Children get the offset, not the new position: moving from x 10 to 25 takes a child at 40 to
    // 55. They are never centred, since that would shift each by half its own size.
    const int64_t dx = static_cast<int64_t>(m_nX) - ox;
    const int64_t dy = static_cast<int64_t>(m_nY) - oy;
    for (CDDSprite* child : m_Children)
        child->SetPos(Clamp32(child->m_nX + dx), Clamp32(child->m_nY + dy), false);
}

void CDDSprite::SetX(int x)
{
    m_nX = x;
    for (CDDSprite* child : m_Children)
        child->SetX(x);
}

void CDDSprite::SetY(int y)
{
    m_nY = y;
    for (CDDSprite* child : m_Children)
        child->SetY(y);
}

void CDDSprite::SetZ(int z)
{
    const int32_t old = m_nZ;
    int64_t nz = z;
    // Unlike SetPos, z is relative to the parent here, which is why children are handed an offset
    // below.
    if (m_pParent)
        nz += m_pParent->m_nZ;
    m_nZ = Clamp32(std::min<int64_t>(nz, DDSPRITE_MAX_Z));
    // m_nZ must already hold the new depth, because each child adds it back in its own SetZ. Going
    // from 10 to 50, a child at 13 is passed 3 and ends at 53.
    for (CDDSprite* child : m_Children)
        child->SetZ(Clamp32(static_cast<int64_t>(child->m_nZ) - old));
}

void CDDSprite::Show(bool show)
{
    if (show)
    {
        m_dwFlags &= ~DDRO_HIDDEN;
        // Skipping a kept-hidden child also leaves everything beneath it untouched.
        for (CDDSprite* child : m_Children)
            if (!child->m_bKeepHidden)
                child->Show(true);
    }
    else
    {
        m_dwFlags |= DDRO_HIDDEN;
        for (CDDSprite* child : m_Children)
            child->Show(false);
    }
}

void CDDSprite::ShowChildren(bool show)
{
    for (CDDSprite* child : m_Children)
    {
        // Show(true) passes over kept-hidden grandchildren, so the second call walks down again to
        // reach them.
        child->Show(show);
        child->ShowChildren(show);
    }
}

void CDDSprite::SetTranslucent(bool translucent)
{
    if (translucent)
        m_dwFlags |= DDRO_TRANSLUCENT;
    else
        m_dwFlags &= ~DDRO_TRANSLUCENT;
    for (CDDSprite* child : m_Children)
        child->SetTranslucent(translucent);
}

void CDDSprite::SetOpacity(float opacity)
{
    m_fOpacity = opacity;
    for (CDDSprite* child : m_Children)
        child->m_fOpacity = opacity;
}

void CDDSprite::SetMirrored(bool mirrored)
{
    if (mirrored)
        m_dwFlags |= DDRO_MIRRORED;
    else
        m_dwFlags &= ~DDRO_MIRRORED;
}

bool CDDSprite::HitTest(const CPt2i& point, bool ignoreTransparency) const
{
    // The right and bottom edges are exclusive: a sprite 32 wide at x 100 covers 100 to 131. The
    // 64-bit difference cannot overflow for extreme coordinates.
    const int64_t rx = static_cast<int64_t>(point.x) - m_nX;
    const int64_t ry = static_cast<int64_t>(point.y) - m_nY;
    if (rx < 0 || ry < 0 || rx >= m_nWidth || ry >= m_nHeight)
        return false;
    if (IsHidden())
        return false;
    if (ignoreTransparency)
        return true;
    return !PtIsTransparent(static_cast<int>(rx), static_cast<int>(ry));
}

bool CDDSprite::PtIsTransparent(int rx, int ry) const
{
    WLIB_Log(25, "CDDSprite::PtIsTransparent(%d, %d)\n", rx, ry);
    if (!m_pImageSet)
        return true;
    CRect src;
    if (FAILED(m_pImageSet->GetSrcRect(m_nRow, m_nCol, src)))
        return true; // a cell outside the set shows nothing
    // A mirrored cell is read from its right edge: the last column of the cell is right - 1.
    int x = IsMirrored() ? src.right - 1 - rx : src.left + rx;
    // From here x and y are image set coordinates. For a cell spanning 64 to 128, a mirrored rx of
    // 0 reads column 127 and an rx of 63 reads column 64.
    int y = src.top + ry;
    if (const CImageShrinkData* shrink = m_pImageSet->GetShrinkData())
    {
        if (!shrink->HasCell(m_nRow, m_nCol))
            return true;
        // Shrunk cells store just their content rectangle; a point of the cell outside it has no
        // stored pixel and counts as transparent.
        const CRect content = shrink->GetContentRect(m_nRow, m_nCol);
        if (!content.Contains(CPt2i(x, y)))
            return true;
        const CRect packed = shrink->GetPackedRect(m_nRow, m_nCol);
        // Shifts the point from its place in the unshrunk sheet to the packed one: with
        // content.left 70 and packed.left 200, x 75 becomes 205.
        x += packed.left - content.left;
        y += packed.top - content.top;
    }
    return m_pImageSet->PtIsTransparent(x, y);
}

void CDDSprite::DisposeTextBlock(CTextBlock* block)
{
    delete block;
}

void CDDSprite::SetTextBlock(CTextBlock* block)
{
    // Without this test, setting the current block again would dispose of it while it stays in
    // use.
    if (block == m_pTextBlock)
        return;
    CTextBlock* old = m_pTextBlock;
    m_pTextBlock = block;
    if (old)
        DisposeTextBlock(old);
}

void CDDSprite::SetToolTip(CDDSprite* toolTip)
{
    if (toolTip == m_pToolTip)
        return;
    CDDSprite* old = m_pToolTip;
    m_pToolTip = toolTip;
    if (old)
    {
        // The set pointer lives in the old tooltip, so it is read before that is deleted. Since
        // the set is deleted too, a tooltip must not share its image set with another sprite.
        CDDImageSet* set = old->m_pImageSet;
        delete old;
        delete set;
    }
}

void CDDSprite::MakeToolTip(const CTextBlock* block)
{
    if (!block)
        return;
    // A negative block size counts as zero. A block 40 wide gives a box 50 wide.
    const int width = std::max(0, block->m_nWidth) + 2 * DDSPRITE_TOOLTIP_MARGIN;
    const int height = std::max(0, block->m_nHeight) + 2 * DDSPRITE_TOOLTIP_MARGIN;

    auto* image = new CMyImage();
    if (FAILED(image->Create(height, width, width * 4, MYIMAGE_FORMAT_BGRA)))
    {
        WLIB_Log(75, "CDDSprite::MakeToolTip - cannot create a %d x %d tooltip box\n", width, height);
        delete image;
        return;
    }
    // The box colours are raw pixel values, stored little-endian.
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const uint32_t raw = border ? DDSPRITE_TOOLTIP_BORDER : DDSPRITE_TOOLTIP_FILL;
            uint8_t* p = image->GetPixelAddress(x, y);
            // Lowest byte first, whatever the byte order of the machine: the fill 0xFFE1FFFF is
            // written as FF, FF, E1, FF.
            p[0] = static_cast<uint8_t>(raw);
            p[1] = static_cast<uint8_t>(raw >> 8);
            p[2] = static_cast<uint8_t>(raw >> 16);
            p[3] = static_cast<uint8_t>(raw >> 24);
        }
    }
    auto* set = new CDDImageSet(-1, 1, 1, width, height, false, true, image, nullptr);
    auto* toolTip = new CDDSprite(-1, 0, 0, DDSPRITE_MAX_Z, set);
    toolTip->Show(false);
    auto* text = new CTextBlock();
    // The tooltip deletes its text block when it dies, so it needs its own copy; the caller's
    // block is left alone.
    text->CopyFrom(*block);
    text->m_nX = DDSPRITE_TOOLTIP_MARGIN;
    text->m_nY = DDSPRITE_TOOLTIP_MARGIN;
    toolTip->SetTextBlock(text);
    // Installed last, so the early return on a failed image leaves the previous tooltip in place.
    SetToolTip(toolTip);
}

// ---------------------------------------------------------------------------------------------------
// CDDCmbSprite

CDDCmbSprite::CDDCmbSprite(int id, int x, int y, int z, CDDImageSet* imageSet, CDDSprite* parent)
    : CDDSprite(id, x, y, z, imageSet, parent)
{
    m_dwFlags |= DDRO_TOGGLE;
}

CDDCmbSprite::~CDDCmbSprite()
{
    // The shown block is one of the state blocks (or a block of its own, which the base deletes).
    if (m_pTextBlock == m_pSetTextBlock || m_pTextBlock == m_pClearTextBlock)
        m_pTextBlock = nullptr;
    // One block may serve both states; dropping one of the two pointers leaves a single delete.
    if (m_pClearTextBlock == m_pSetTextBlock)
        m_pClearTextBlock = nullptr;
    delete m_pClearTextBlock;
    delete m_pSetTextBlock;
    m_pClearTextBlock = nullptr;
    m_pSetTextBlock = nullptr;
}

void CDDCmbSprite::SetState(bool set)
{
    // A state without a block shows no text. If the block on show belongs to neither state,
    // switching deletes it through DisposeTextBlock.
    if (set)
    {
        SetCol(1);
        SetTextBlock(m_pSetTextBlock);
    }
    else
    {
        SetCol(0);
        SetTextBlock(m_pClearTextBlock);
    }
}

void CDDCmbSprite::DisposeTextBlock(CTextBlock* block)
{
    // State blocks survive being replaced so that the next SetState can show them again.
    if (block != m_pSetTextBlock && block != m_pClearTextBlock)
        delete block;
}
