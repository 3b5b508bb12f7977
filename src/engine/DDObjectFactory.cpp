/*
 * Makes, replaces, removes and looks up the sprites and text blocks of an owner, working only on
 * the containers passed in. Sprite creation frees the id, builds the object and adds it to the
 * map; whatever falls out goes through the owner's release callback, so the owner can drop its
 * references before deletion. Text blocks have no callback and are deleted directly. The
 * collecting and hit-testing functions read the same maps and skip hidden objects.
 */
#include "engine/DDObjectFactory.h"

#include "base/FileProblems.h"
#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "engine/DDRenderObject.h"
#include "engine/DDSprite.h"
#include "engine/DDSpriteMap.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/TextBlock.h"

#include <vector>

namespace
{
// Placeholder for a picture that cannot be loaded: 4 x 4, format 30, cleared.
constexpr int PLACEHOLDER_SIZE = 4;
// Where the text block of a text (portrait) sprite sits relative to its sprite.
constexpr int SPRITE_TEXT_X = 4;
constexpr int SPRITE_TEXT_Y = 65;

const char* Printable(const char* text)
{
    return text ? text : "(null)";
}
} // namespace

bool DD_LoadImageSetPicture(const char* owner, const char* loadFailedFormat, const char* path, int rows,
                            int columns, bool colorKey, DDImageSetPicture& picture)
{
    // Resetting first means that each failing return leaves the caller with a null image and no
    // flags.
    picture = DDImageSetPicture();
    if (rows < 1 || columns < 1)
    {
        WLIB_Log(100, "Error in %s::NewImageSet - '%s' cannot be cut into %d x %d cells\n", owner,
                 Printable(path), rows, columns);
        return false;
    }

    auto* image = new CMyImage();
    // A null path becomes a failed load, so it takes the same route to the placeholder as an
    // unreadable picture, except that no ignored file is reported.
    const HRESULT hr = path ? image->LoadBmp(path) : E_POINTER;
    if (FAILED(hr))
    {
        WLIB_Log(100, loadFailedFormat, Printable(path));
        if (path)
            WLIB_ReportIgnoredFile(path, CMyImage::DescribeLoadFailure(path, hr).c_str(), "ignored, a placeholder is drawn");
        WLIB_ASSERT(false);
        image->Free();
        if (FAILED(
                image->Create(PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, PLACEHOLDER_SIZE * 4, MYIMAGE_FORMAT_BGRA)))
        {
            // The image has not been handed to the caller yet, so it must be deleted here.
            delete image;
            return false;
        }
        picture.placeholder = true;
    }

    picture.image = image;
    picture.colorKey = colorKey;
    // The placeholder has this format too, so it ends up with alpha on and the requested colour
    // key off.
    if (image->GetFormat() == MYIMAGE_FORMAT_BGRA)
    {
        picture.alpha = true;
        picture.colorKey = false;
    }
    return true;
}

bool DD_FreeSpriteId(CDDSpriteMap& sprites, const char* owner, int id, const CDDSprite* parent,
                     const DDReleaseSprite& release)
{
    CDDSprite* existing = sprites.Find(id);
    if (!existing)
        return true;
    // Releasing the parent here would leave the new child pointing at a deleted sprite. A null
    // parent never matches, since existing is not null.
    if (existing == parent)
    {
        WLIB_Log(100, "Error in %s: sprite %d cannot be replaced by a child of its own\n", owner, id);
        return false;
    }
    // The map entry goes before the release, so the map does not hold the sprite while the
    // callback deletes it.
    sprites.Remove(id);
    release(existing, true);
    return true;
}

void DD_AddSprite(CDDSprite* sprite, CDDSpriteMap& sprites, const DDReleaseSprite& release)
{
    if (CDDSprite* displaced = sprites.Add(sprite))
        release(displaced, true);
}

CDDSprite* DD_MakeSprite(CDDSpriteMap& sprites, const char* owner, const CPt2i& origin, CDDSprite* parent,
                         CDDImageSet* imageSet, int id, int x, int y, int z, bool toggle,
                         const DDReleaseSprite& release)
{
    // Checked before the id is freed, so a refused request leaves the earlier sprite of that id in
    // place.
    if (!imageSet)
    {
        WLIB_Log(100, "Error in %s: sprite %d needs an image set\n", owner, id);
        return nullptr;
    }
    if (!DD_FreeSpriteId(sprites, owner, id, parent, release))
        return nullptr;
    // Taken before the origin is added: with y = 50 and origin.y = 100, a sprite without a parent
    // gets z = 50 but y = 150.
    if (z == -1)
        z = y;
    if (!parent)
    {
        x += origin.x;
        y += origin.y;
    }
    CDDSprite* sprite = toggle ? new CDDCmbSprite(id, x, y, z, imageSet, parent)
                               : new CDDSprite(id, x, y, z, imageSet, parent);
    DD_AddSprite(sprite, sprites, release);
    return sprite;
}

// Works depth first: for A with child B and grandchild C the release order is C, B, A. The delete
// flag applies only to the sprite passed in, and the recursion passes true for everything below
// it.
void DD_RemoveSpriteTree(CDDSpriteMap& sprites, CDDSprite* sprite, bool deleteSprite,
                         const DDReleaseSprite& release)
{
    // Children first, always deleted; each leaves the list before it goes, so the loop ends.
    while (!sprite->GetChildren().IsEmpty())
    {
        CDDSprite* child = sprite->GetChildren().GetAt(sprite->GetChildren().GetCount() - 1);
        // Detaching shortens the child list by one on each pass. Without it the loop would pick
        // the same child again after its deletion.
        child->DetachFromParent();
        sprites.RemoveSprite(child);
        DD_RemoveSpriteTree(sprites, child, true, release);
    }
    sprites.RemoveSprite(sprite);
    sprite->DetachFromParent();
    // Must stay last, since the callback may delete the sprite and nothing may touch it
    // afterwards.
    release(sprite, deleteSprite);
}

void DD_AttachSpriteText(CDDSprite* sprite, const char16_t* text, int fontId)
{
    auto* block = new CTextBlock();
    block->SetText(text);
    block->m_nFont = fontId;
    block->m_nX = SPRITE_TEXT_X;
    block->m_nY = SPRITE_TEXT_Y;
    // Computed once from the sprite's present z, so set that before attaching the text.
    block->m_nZ = sprite->m_nZ + 1;
    sprite->SetTextBlock(block);
}

void DD_AddTextBlock(CTextBlockMap& blocks, CTextBlock* block)
{
    if (CTextBlock* displaced = blocks.Add(block))
        delete displaced;
}

CTextBlock* DD_NewTextBlock(CTextBlockMap& blocks, const CPt2i& origin, int id, int fontId,
                            const char16_t* text, const CPt2i& position)
{
    auto* block = new CTextBlock();
    block->m_nID = id;
    block->m_nFont = fontId;
    block->m_nAlignment = TEXTBLOCK_ALIGN_LEFT;
    block->SetText(text);
    block->m_nX = position.x + origin.x;
    block->m_nY = position.y + origin.y;
    DD_AddTextBlock(blocks, block);
    return block;
}

CTextBlock* DD_NewLocalTextBlock(CTextBlockMap& blocks, const char* owner, const CPt2i& origin, int id,
                                 const CTextBlock* source, const CPt2i& position)
{
    if (!source)
    {
        WLIB_Log(100, "Error in %s::NewLocalTextBlock - no source for text block %d\n", owner, id);
        return nullptr;
    }
    auto* block = new CTextBlock();
    // The copy comes first because the id and position set below must override those of the
    // source.
    block->CopyFrom(*source);
    block->m_nID = id;
    block->m_nX = position.x + origin.x;
    block->m_nY = position.y + origin.y;
    DD_AddTextBlock(blocks, block);
    return block;
}

void DD_MakeMeasuredToolTip(CDDSprite* sprite, const CTextBlock* block)
{
    if (!sprite || !block)
        return;
    // Measuring changes the text and the size, so it is done on a local copy and the caller's
    // block stays as it was.
    CTextBlock measured;
    measured.CopyFrom(*block);
    // With width 200 and height 0 the text is wrapped to 200 and only the height is measured. With
    // width 0 it is not wrapped, and the width comes from the measured extent. If the font is
    // missing or has no glyphs, the zero sizes remain.
    if (measured.m_nWidth == 0 || measured.m_nHeight == 0)
    {
        CGameFont* font = g_FontManager.FindFont(measured.m_nFont);
        if (font && font->GetGlyphCount() > 0)
        {
            if (measured.m_nWidth > 0 && measured.GetTextLength() > 0)
            {
                // Wrapping only turns separators into line feeds and drops carriage returns, so the
                // result never outgrows the text.
                const int length = measured.GetTextLength();
                // One element more than the text length leaves room for the terminator.
                std::vector<char16_t> wrapped(static_cast<size_t>(length) + 1, u'\0');
                font->WordWrap(measured.GetText().c_str(), wrapped.data(), length, measured.m_nWidth);
                measured.SetText(wrapped.data());
            }
            const CSize2i extent = font->GetTextExtent(measured.GetText().c_str(), FONT_EXTENT_WIDEST);
            if (measured.m_nHeight == 0)
                measured.m_nHeight = extent.cy;
            if (measured.m_nWidth == 0)
                measured.m_nWidth = extent.cx;
        }
    }
    sprite->MakeToolTip(&measured);
    // The tooltip's text keeps the block's own size fields; only the box grew around the measured text.
    if (CDDSprite* toolTip = sprite->GetToolTip())
        if (CTextBlock* text = toolTip->GetTextBlock())
        {
            text->m_nWidth = block->m_nWidth;
            text->m_nHeight = block->m_nHeight;
        }
}

void DD_CollectRenderObjects(std::vector<CDDRenderObject*>& list, const CDDSpriteMap& sprites,
                             CDDSprite* toolTip, const CTextBlockMap& blocks)
{
    // The list only borrows its pointers, so it must be rebuilt after objects are removed. The
    // gathering order matters for complete ties, which DD_SortRenderList leaves as they stand
    // here: sprites, then the tooltip, then text blocks.
    list.clear();
    for (const auto& entry : sprites)
        if (!entry.second->IsHidden())
            list.push_back(entry.second);
    if (toolTip && !toolTip->IsHidden())
        list.push_back(toolTip);
    for (const auto& entry : blocks)
        if (!entry.second->IsHidden())
            list.push_back(entry.second);
}

CDDSprite* DD_FindSpriteAtPoint(const CDDSpriteMap& sprites, const CPt2i& point, bool ignoreTransparency)
{
    // Keeps a running maximum under DD_CompareZOrder, the comparison the render list is sorted by,
    // so picking agrees with drawing. Among hit sprites with equal z, one at y = 12 beats one at y
    // = 10.
    CDDSprite* best = nullptr;
    for (const auto& entry : sprites)
    {
        CDDSprite* sprite = entry.second;
        if (sprite->IsHidden() || !sprite->HitTest(point, ignoreTransparency))
            continue;
        // A complete tie goes to the sprite met later: it is drawn on top.
        if (!best || DD_CompareZOrder(sprite, best) >= 0)
            best = sprite;
    }
    return best;
}
