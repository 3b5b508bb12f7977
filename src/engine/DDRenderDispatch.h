// What the software pipeline (CRenderer) and the OpenGL overlay (CGLRenderer) share when they draw
// render objects and dialogs: the dispatch by kind, the walk down a dialog chain, and the move of a
// sprite's text block to the sprite.
#pragma once

#include "engine/DDDialog.h"
#include "engine/DDRenderObject.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "platform/win32.h"

#include <cstdint>

// Calls the overload of draw for the class the object's kind flags name: a sprite when no kind flag
// is set, otherwise a text block, a line, a frame rectangle or (the remaining kind) a polygon, in
// that order of precedence. E_INVALIDARG when the object is not of that class. The object must not
// be null.
template <class Draw> HRESULT DD_DispatchRenderObject(CDDRenderObject* object, Draw&& draw)
{
    const uint32_t flags = object->GetFlags();
    if ((flags & DDRO_KIND_MASK) == 0)
    {
        auto* sprite = dynamic_cast<CDDSprite*>(object);
        return sprite ? draw(sprite) : E_INVALIDARG;
    }
    if (flags & DDRO_TEXT)
    {
        auto* block = dynamic_cast<CTextBlock*>(object);
        return block ? draw(block) : E_INVALIDARG;
    }
    if (flags & DDRO_LINE)
    {
        auto* line = dynamic_cast<CDDLine*>(object);
        return line ? draw(line) : E_INVALIDARG;
    }
    if (flags & DDRO_FRAMERECT)
    {
        auto* frame = dynamic_cast<CDDFrameRect*>(object);
        return frame ? draw(frame) : E_INVALIDARG;
    }
    auto* polygon = dynamic_cast<CDDPolygon*>(object);
    return polygon ? draw(polygon) : E_INVALIDARG;
}

// Walks a dialog chain from `dialog` (not null) as both back ends draw it: when a dialog further down
// the chain is full screen, the walk goes on from there (it alone shows, with what lies below it);
// otherwise drawBackground(dialog) when the dialog has a background, then its render list, rebuilt,
// object by object through drawObject(object, dialog) (null entries skipped), then on to the child.
template <class DrawBackground, class DrawObject>
void DD_WalkDialogChain(CDDDialog* dialog, DrawBackground&& drawBackground, DrawObject&& drawObject)
{
    while (dialog)
    {
        CDDDialog* cover = nullptr;
        for (CDDDialog* below = dialog->GetChild(); below && !cover; below = below->GetChild())
            if (below->IsFullScreen())
                cover = below;
        if (cover)
        {
            dialog = cover;
            continue;
        }
        if (dialog->GetBackground())
            drawBackground(dialog);
        dialog->BuildRenderList();
        for (CDDRenderObject* object : dialog->GetRenderList())
            if (object)
                drawObject(object, dialog);
        dialog = dialog->GetChild();
    }
}

// A set of lambdas as one overloaded callable (for DD_DispatchRenderObject).
template <class... Draws> struct DDRenderOverloads : Draws...
{
    using Draws::operator()...;
};
template <class... Draws> DDRenderOverloads(Draws...) -> DDRenderOverloads<Draws...>;

// Moves a sprite's text block by an offset for the duration of one draw (text-block positions are
// relative to their sprite) and moves it back.
class CTextBlockOffset
{
public:
    CTextBlockOffset(CTextBlock* block, int dx, int dy) : m_pBlock(block), m_nDX(dx), m_nDY(dy)
    {
        m_pBlock->m_nX += m_nDX;
        m_pBlock->m_nY += m_nDY;
    }
    ~CTextBlockOffset()
    {
        m_pBlock->m_nX -= m_nDX;
        m_pBlock->m_nY -= m_nDY;
    }
    CTextBlockOffset(const CTextBlockOffset&) = delete;
    CTextBlockOffset& operator=(const CTextBlockOffset&) = delete;

private:
    CTextBlock* m_pBlock;
    int m_nDX;
    int m_nDY;
};
