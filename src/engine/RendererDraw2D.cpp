// The 2-D pipeline of CRenderer: clipping, blits of images and image-set cells, text blocks, render
// objects, backgrounds, dialogs and scenes, all drawn in software into the screen image.
#include "engine/Renderer.h"

#include "base/MyImage.h"
#include "base/Profiler.h"
#include "base/Rect.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "engine/DDBkgnd.h"
#include "engine/DDDialog.h"
#include "engine/DDImageSet.h"
#include "engine/DDRenderDispatch.h"
#include "engine/DDRenderObject.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/ImageShrinkData.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{
// Draws a scene back to front into one shared screen image (background, render list, dialogs) and
// then hands that image to the display. The scene-level Render overloads pick what to draw, each
// object's method works out a source and a destination, the two Clip methods trim them to
// m_rcScreen, and the BltIBuf pair copies the pixels. Lines take their own way through
// DrawScreenLine. Clipping has to come before a blit, because the blits refuse a destination that
// sticks out instead of trimming it. The scene loops drop the results of single objects, so one
// failure does not cost the frame.
constexpr char16_t CH_LF = u'\n';
constexpr char16_t CH_CR = u'\r';

// Lines whose end points stay this far around the screen are drawn as they are; longer ones are cut
// to the screen first, so a wild end point never costs billions of plotted pixels.
constexpr int64_t LINE_DIRECT_MARGIN = 4096;

// Starts and stops a profiler section when graphics profiling is on.
class CProfileSection
{
public:
    // The flag is read once, here, and kept as a name or null. Switching profiling on or off in
    // the middle of a section therefore cannot leave a timer started without its stop, or stopped
    // without its start. Only the pointer is kept, so the name has to outlive the section; the
    // callers pass string literals.
    CProfileSection(bool on, const char* name) : m_pszName(on ? name : nullptr)
    {
        if (m_pszName)
            PROFILER_StartTimer(m_pszName);
    }
    ~CProfileSection() { Stop(); }
    // A copy would hold the same name and stop the same timer a second time.
    CProfileSection(const CProfileSection&) = delete;
    CProfileSection& operator=(const CProfileSection&) = delete;
    void Stop()
    {
        if (m_pszName)
            PROFILER_StopTimer(m_pszName);
        // Clearing the name makes a second Stop do nothing, so a section can be ended early by
        // hand and the destructor still runs over it harmlessly.
        m_pszName = nullptr;
    }

private:
    const char* m_pszName;
};

// The cell a sprite shows and how it is drawn.
struct SpriteCell
{
    CDDImageSet* imageSet = nullptr;
    int row = 0;
    int column = 0;
    // In pixels of the set's image, not relative to the cell. The drawing methods work on a copy,
    // since shrink data and clipping change the rectangle.
    CRect src;
    float opacity = 1.0f;
    bool mirrored = false;
};

// Looks up the sprite's cell. E_POINTER without a sprite or (logged at level 75 as "<caller> - sprite
// <id> has no image set") without an image set; the failure of GetSrcRect for a cell outside the set.
HRESULT GetSpriteCell(CDDSprite* sprite, const char* caller, SpriteCell& cell)
{
    if (!sprite)
        return E_POINTER;
    cell.imageSet = sprite->GetImageSet();
    if (!cell.imageSet)
    {
        WLIB_Log(75, "%s - sprite %d has no image set\n", caller, sprite->GetID());
        return E_POINTER;
    }
    // On any failure the cell is left partly filled, so callers return at once without reading it.
    cell.row = sprite->GetRow();
    cell.column = sprite->GetCol();
    const HRESULT hr = cell.imageSet->GetSrcRect(cell.row, cell.column, cell.src);
    if (FAILED(hr))
        return hr;
    // An opaque sprite gets the literal 1.0f whatever opacity it stores. GetImageSetDrawStyle
    // compares with exactly that value, so this is what lets an opaque sprite use the alpha,
    // colour-key or copy style instead of uniform opacity.
    cell.opacity = (sprite->GetFlags() & DDRO_TRANSLUCENT) ? sprite->GetOpacity() : 1.0f;
    cell.mirrored = sprite->IsMirrored();
    return S_OK;
}

// Liang-Barsky: cuts the segment to the rectangle [xmin, xmax] x [ymin, ymax]; false when nothing of
// it lies inside.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin, double xmax,
                 double ymax)
{
    // The segment is treated as start + t * (dx, dy) with t from 0 to 1, and each of the four
    // edges narrows that range. Doubles hold the difference of any two int coordinates exactly,
    // where an int subtraction could overflow.
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
    for (int i = 0; i < 4; ++i)
    {
        // The segment runs parallel to this edge, so no t crosses it and dividing would be by
        // zero: it is either outside for its whole length or not limited by this edge. A segment
        // of a single point takes this branch for all four edges and comes back unchanged when it
        // lies inside.
        if (p[i] == 0.0)
        {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        // A negative p means the segment enters through this edge, a positive one that it leaves.
        // For x from -10 to 30 against xmin 0, p is -40 and q is -10, so t is 0.25 and the new
        // start is -10 + 0.25 * 40 = 0.
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // The segment would leave before it enters, so it passes the rectangle by.
        if (t0 > t1)
            return false;
    }
    // Both new ends are measured from the old start, which the next assignments overwrite.
    const double ox = x1;
    const double oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

// Kept within the int range: a rectangle from a file or a far-off sprite may span more than it holds.
int ClampToInt(int64_t v)
{
    // The callers subtract in 64 bits and clamp afterwards. A rectangle from -2000000000 to
    // 2000000000 is 4000000000 wide, which becomes 2147483647 here; an int subtraction would have
    // overflowed.
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int RectWidth(const CRect& rc)
{
    return ClampToInt(static_cast<int64_t>(rc.right) - rc.left);
}

int RectHeight(const CRect& rc)
{
    return ClampToInt(static_cast<int64_t>(rc.bottom) - rc.top);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Clipping

bool CRenderer::ClipBlitPoint(int& x, int& y, CRect& src, bool mirrored) const
{
    // Positions and sizes are added in 64 bits, so a far-off x plus a wide source cannot wrap
    // round and look visible.
    const int64_t screenWidth = m_rcScreen.right;
    const int64_t screenHeight = m_rcScreen.bottom;
    int64_t sw = static_cast<int64_t>(src.right) - src.left;
    int64_t sh = static_cast<int64_t>(src.bottom) - src.top;
    if (sw < 0 || sh < 0)
        return false;

    // Columns. A source that sticks out on both sides is cut on both.
    if (x < 0)
    {
        if (x < -sw)
            return false;
        // A source of columns 64 to 96 drawn at x = -10 keeps 74 to 96, or 64 to 86 when mirrored,
        // because the mirrored picture shows its right columns at the left.
        const int cut = -x;
        if (mirrored)
            src.right -= cut;
        else
            src.left += cut;
        // The test against the right edge must see only the width that is left. A source 700 wide
        // at -10 on a 640 wide screen has 690 columns here, so 50 more come off the other side.
        sw -= cut;
        x = 0;
    }
    if (x + sw > screenWidth)
    {
        if (x > screenWidth)
            return false;
        const int cut = static_cast<int>(x + sw - screenWidth);
        if (mirrored)
            src.left += cut;
        else
            src.right -= cut;
    }

    // Rows.
    if (y < 0)
    {
        if (y < -sh)
            return false;
        // Rows have no mirrored case, since mirroring only swaps left and right.
        const int cut = -y;
        src.top += cut;
        sh -= cut;
        y = 0;
    }
    if (y + sh > screenHeight)
    {
        if (y > screenHeight)
            return false;
        src.bottom -= static_cast<int>(y + sh - screenHeight);
    }
    return true;
}

bool CRenderer::ClipBlitRect(CRect& dest, CRect& src, bool mirrored) const
{
    const int screenWidth = m_rcScreen.right;
    const int screenHeight = m_rcScreen.bottom;
    // The sizes are taken once, before any cut, and give the scale for all four sides. Measuring
    // again after the first cut would let its rounding change the scale of the second.
    const float sw = static_cast<float>(RectWidth(src));
    const float sh = static_cast<float>(RectHeight(src));
    const float dw = static_cast<float>(RectWidth(dest));
    const float dh = static_cast<float>(RectHeight(dest));
    // Rejecting an empty destination here also keeps the division in cutOf away from zero. The
    // negated comparison would turn away a NaN as well.
    if (!(dw > 0.0f) || !(dh > 0.0f) || sw < 0.0f || sh < 0.0f)
        return false;

    // The cut of one side in source pixels; a visible remainder keeps at least one source pixel.
    auto cutOf = [](int64_t overhang, float destSize, float srcSize, int remaining, int destRemaining)
    {
        // With a destination from -50 to 150 and a source 100 wide, the overhang of 50 is a
        // quarter of 200, so 25 source columns go.
        int cut = WLIB_RoundF(static_cast<float>(overhang) / destSize * srcSize);
        if (cut < 0)
            cut = 0;
        // Strong enlargement can round the cut up to the whole source although part of the
        // destination still shows. A 10 pixel source drawn from -99 to 1 gives 9.9, rounded to 10;
        // the limit makes it 9, and one column is left to fill the visible pixel.
        if (destRemaining > 0 && remaining >= 1 && cut > remaining - 1)
            cut = remaining - 1;
        if (cut > remaining)
            cut = std::max(remaining, 0); // never a reversed source
        return cut;
    };

    if (dest.left < 0)
    {
        if (dest.right < 0)
            return false;
        // The scale comes from the original sizes, but the limit comes from the current source
        // width, because an earlier cut on the other side may already have used some of it.
        const int cut = cutOf(-static_cast<int64_t>(dest.left), dw, sw, RectWidth(src), dest.right);
        if (mirrored)
            src.right -= cut;
        else
            src.left += cut;
        dest.left = 0;
    }
    if (dest.right > screenWidth)
    {
        if (dest.left > screenWidth)
            return false;
        const int cut = cutOf(dest.right - screenWidth, dw, sw, RectWidth(src), screenWidth - dest.left);
        if (mirrored)
            src.left += cut;
        else
            src.right -= cut;
        dest.right = screenWidth;
    }
    if (dest.top < 0)
    {
        if (dest.bottom < 0)
            return false;
        src.top += cutOf(-static_cast<int64_t>(dest.top), dh, sh, RectHeight(src), dest.bottom);
        dest.top = 0;
    }
    if (dest.bottom > screenHeight)
    {
        if (dest.top > screenHeight)
            return false;
        src.bottom -= cutOf(dest.bottom - screenHeight, dh, sh, RectHeight(src), screenHeight - dest.top);
        dest.bottom = screenHeight;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Blits

HRESULT CRenderer::BltIBuf(int x, int y, CMyImage* image, const CRect* src, int drawStyle, float opacity)
{
    WLIB_Log(25, "Entering CDisplay::BltIBuf\n");
    // The pointers are checked in a chain so that one log line serves all three failures. The
    // empty-image test must follow the null test.
    HRESULT hr = S_OK;
    if (!image)
        hr = E_POINTER;
    else if (!src)
        hr = E_INVALIDARG;
    else if (!m_pScreenImage || m_pScreenImage->IsEmpty())
        hr = E_FAIL;
    if (FAILED(hr))
    {
        WLIB_Log(75, "Error(%s) in CDisplay::BltIBuf.  Unable to draw image\n", GetErrorString(hr));
        return hr;
    }
    const int64_t width = static_cast<int64_t>(src->right) - src->left;
    const int64_t height = static_cast<int64_t>(src->bottom) - src->top;
    // ClipBlitPoint may leave a zero-size remainder lying exactly on the right or bottom edge. It
    // has to end here as a success, since GetPixelAddress would otherwise be asked for a pixel
    // past the last column or row.
    if (width == 0 || height == 0)
        return S_OK;
    // Callers clip; what still reaches outside the screen image would write past its rows.
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > m_pScreenImage->GetWidth() ||
        y + height > m_pScreenImage->GetHeight())
    {
        WLIB_Log(75, "CDisplay::BltIBuf - %dx%d at (%d,%d) lies outside the screen\n",
                 static_cast<int>(width), static_cast<int>(height), x, y);
        return E_INVALIDARG;
    }
    // Draw writes from the address it is given, so the position is worked into the pointer here.
    // Draw2 instead takes the start of the pixels together with the destination rectangle.
    uint8_t* dest = m_pScreenImage->GetPixelAddress(x, y);
    hr = image->Draw(dest, m_pScreenImage->GetFormat(), m_pScreenImage->GetPitch(), src->left, src->top,
                     static_cast<int32_t>(width), static_cast<int32_t>(height), drawStyle, &opacity);
    if (FAILED(hr))
    {
        WLIB_Log(75, "Error(%s) in CDisplay::BltIBuf.  Unable to draw image\n", GetErrorString(hr));
        return hr;
    }
    return S_OK;
}

HRESULT CRenderer::BltIBuf2(const CRect* dest, CMyImage* image, const CRect* src, int drawStyle,
                            uint32_t flags, float opacity)
{
    WLIB_Log(
        25,
        "Entering CDisplay::BltIBuf2(prcDest:(%d,%d,%d,%d), pImage?%s, prcSrc:(%d,%d,%d,%d),nDrawStyle:%d,"
        "dwFlags:%u\n",
        dest ? dest->left : 0, dest ? dest->top : 0, dest ? dest->right : 0, dest ? dest->bottom : 0,
        image ? "yes" : "no", src ? src->left : 0, src ? src->top : 0, src ? src->right : 0,
        src ? src->bottom : 0, drawStyle, flags);
    HRESULT hr = S_OK;
    if (!image)
        hr = E_POINTER;
    else if (!src || !dest)
        hr = E_INVALIDARG;
    else if (!m_pScreenImage || m_pScreenImage->IsEmpty())
        hr = E_FAIL;
    else if (dest->left < 0 || dest->top < 0 || dest->right > m_pScreenImage->GetWidth() ||
             dest->bottom > m_pScreenImage->GetHeight())
    {
        // Callers clip; what still reaches outside the screen image would write past its rows.
        WLIB_Log(75, "CDisplay::BltIBuf2 - the destination lies outside the screen\n");
        hr = E_INVALIDARG;
    }
    if (SUCCEEDED(hr))
        hr = image->Draw2(m_pScreenImage->GetPixels(), m_pScreenImage->GetFormat(),
                          m_pScreenImage->GetPitch(), *src, *dest, drawStyle, &opacity);
    if (FAILED(hr))
    {
        WLIB_Log(75, "Error(%s) in CDisplay::BltIBuf2.  Unable to draw image\n", GetErrorString(hr));
        return hr;
    }
    return S_OK;
}

int CRenderer::GetImageSetDrawStyle(const CDDImageSet& imageSet, float opacity)
{
    // Opacity is tested first, so a half-transparent sprite of an alpha set is drawn with style 8
    // and not 6.
    if (opacity != 1.0f)
        return MYIMAGE_DRAW_OPACITY;
    if (imageSet.UsesAlpha())
        return MYIMAGE_DRAW_ALPHA;
    if (imageSet.UsesColorKey())
        return MYIMAGE_DRAW_COLORKEY;
    return MYIMAGE_DRAW_COPY;
}

HRESULT CRenderer::BltImageSet(int x, int y, CDDImageSet* imageSet, const CRect* src, float opacity)
{
    if (!src)
        return E_INVALIDARG;
    if (!imageSet)
        return E_POINTER;
    return BltIBuf(x, y, imageSet->GetImage(), src, GetImageSetDrawStyle(*imageSet, opacity), opacity);
}

HRESULT CRenderer::BltImageSet2(const CRect* dest, CDDImageSet* imageSet, const CRect* src, uint32_t flags,
                                float opacity, bool mirrored)
{
    if (!src)
        return E_INVALIDARG;
    if (!imageSet)
        return E_POINTER;
    // Kept in a local because a null destination is replaced by its address, which must stay valid
    // until the blit returns.
    const CRect screen(m_rcScreen);
    // The mirrored twin is the next number: an opaque alpha set gives 6, and mirrored 6 + 1 = 7.
    // This holds only while each style is even and followed by its twin.
    const int style = GetImageSetDrawStyle(*imageSet, opacity) + (mirrored ? 1 : 0);
    return BltIBuf2(dest ? dest : &screen, imageSet->GetImage(), src, style, flags, opacity);
}

HRESULT CRenderer::BlendScreen(COLORREF colour, float amount, const CRect* rect)
{
    if (IsPaletteMode())
    {
        // Rebuilding the palette is costly; a change nobody can see is skipped.
        if (ColorDistanceSq(m_dwLastBlendColour, colour) <= 10 &&
            std::fabs(m_fLastBlendAmount - amount) <= 0.025f)
            return S_OK;
        m_dwLastBlendColour = colour;
        m_fLastBlendAmount = amount;
        return BlendPalette(colour, amount);
    }
    // Here the blend changes the pixels themselves, so there is no skipping of similar values: a
    // newly drawn picture needs its blend even when colour and amount are the same as before. Two
    // calls on one picture blend it twice.
    m_dwLastBlendColour = colour;
    m_fLastBlendAmount = amount;
    if (!m_pScreenImage || m_pScreenImage->IsEmpty())
        return E_FAIL;
    return m_pScreenImage->Blend(colour, amount, rect ? *rect : CRect(m_rcScreen));
}

// ---------------------------------------------------------------------------------------------------
// Text

int CRenderer::DrawChar(CGameFont* font, int x, int y, char16_t ch)
{
    if (!font)
        return 0;
    CRect src = font->GetCharRect(ch);
    // The advance is the whole glyph width, also when the glyph is cut at a screen edge: the rest of
    // the line keeps its place.
    const int advance = std::abs(RectWidth(src));
    CMyImage* image = font->GetImage();
    if (!image || advance == 0)
        return advance;
    // The clip may succeed with nothing left of the glyph, which the two size tests catch. It
    // changes x, y and src, all of them local copies, so the advance taken above still stands for
    // the full glyph.
    if (ClipBlitPoint(x, y, src, false) && RectWidth(src) > 0 && RectHeight(src) > 0)
    {
        // A 32-bit glyph picture is drawn by its per-pixel alpha; with any other depth the
        // background of the glyph is dropped by colour key.
        const int style = CMyImage::GetBPPForImageFormat(image->GetFormat(), false) == 32
                              ? MYIMAGE_DRAW_ALPHA
                              : MYIMAGE_DRAW_COLORKEY;
        BltIBuf(x, y, image, &src, style, 1.0f);
    }
    return advance;
}

HRESULT CRenderer::DrawTextBlock(CTextBlock* block)
{
    if (!block)
        return E_POINTER;
    const int fontId = block->m_nFont;
    CGameFont* font = g_FontManager.m_Fonts.Find(fontId);
    if (!font)
    {
        // The lookup is repeated because AddFont's own result is not used. A load that failed
        // shows up below as a missing font or as one without picture or glyphs, and both end the
        // same way.
        g_FontManager.AddFont(fontId);
        font = g_FontManager.m_Fonts.Find(fontId);
    }
    // A font without picture or glyphs could not be loaded either: nothing of the block can be shown.
    if (!font || !font->GetImage() || font->GetGlyphCount() == 0)
    {
        WLIB_Log(75, "CRenderer::DrawTextBlock - font %d could not be loaded; text block %d not drawn\n",
                 fontId, block->m_nID);
        return S_OK;
    }
    const int alignment = block->m_nAlignment;
    if (alignment != TEXTBLOCK_ALIGN_LEFT && alignment != TEXTBLOCK_ALIGN_CENTRE &&
        alignment != TEXTBLOCK_ALIGN_RIGHT)
        return S_OK;

    // Word wrap turns spaces into line breaks; twice the text's length always holds the result.
    const std::u16string& text = block->GetText();
    const size_t maxChars = text.size() * 2;
    // The extra zero element lies beyond the length given to WordWrap. Both drawing loops run
    // until they meet a zero, also for an empty text.
    std::vector<char16_t> wrapped(maxChars + 1, u'\0');
    font->WordWrap(text.c_str(), wrapped.data(), static_cast<int>(maxChars), block->m_nWidth);
    const int lineHeight = font->GetLineHeight();

    if (alignment == TEXTBLOCK_ALIGN_LEFT)
    {
        int x = block->m_nX;
        int y = block->m_nY;
        for (const char16_t* p = wrapped.data(); *p; ++p)
        {
            if (*p == CH_LF)
            {
                y += lineHeight;
                x = block->m_nX;
                continue;
            }
            x += DrawChar(font, x, y, *p);
        }
        return S_OK;
    }

    // Centred and right-aligned: line by line, each placed by its measured width.
    int y = block->m_nY;
    std::u16string line;
    // The loop has no end condition because the terminating zero must still pass through the body:
    // it closes the last line, which has no line feed after it.
    for (const char16_t* p = wrapped.data();; ++p)
    {
        if (*p != CH_LF && *p != u'\0')
        {
            line.push_back(*p);
            continue;
        }
        const int lineWidth = font->GetTextExtent(line.c_str(), FONT_EXTENT_WIDEST).cx;
        int x = alignment == TEXTBLOCK_ALIGN_CENTRE ? block->m_nX + (block->m_nWidth - lineWidth) / 2
                                                    : block->m_nX + block->m_nWidth - lineWidth;
        for (char16_t ch : line)
            if (ch != CH_CR && ch != CH_LF)
                x += DrawChar(font, x, y, ch);
        y += lineHeight;
        line.clear();
        if (*p == u'\0')
            break;
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Render objects

HRESULT CRenderer::RenderObject(CDDRenderObject* object)
{
    if (!object)
        return E_POINTER;
    // The overload set has one entry for each kind, and the pointer type passed by the dispatcher
    // selects it. A new kind of object needs an entry here and in RenderObjectZoomed.
    return DD_DispatchRenderObject(object,
                                   DDRenderOverloads{
                                       [this](CDDSprite* sprite) { return RenderSprite(sprite); },
                                       [this](CTextBlock* block) { return DrawTextBlock(block); },
                                       [this](CDDLine* line) { return RenderLine(line); },
                                       [this](CDDFrameRect* frame) { return RenderFrameRect(frame); },
                                       [this](CDDPolygon* polygon) { return RenderPolygon(polygon); },
                                   });
}

HRESULT CRenderer::RenderObjectZoomed(CDDRenderObject* object, const CRect& view, double zoom)
{
    if (!object)
        return E_POINTER;
    const uint32_t flags = object->GetFlags();
    if (flags & DDRO_HIDDEN)
        return S_OK;
    // Screen-fixed objects leave before view and zoom are used, so overlays keep their place and
    // size while the world scrolls.
    if (!(flags & DDRO_WORLD))
        return RenderObject(object);
    if (flags & DDRO_TEXT)
        return E_NOTIMPL; // world text blocks are not drawn
    return DD_DispatchRenderObject(
        object,
        DDRenderOverloads{
            [&](CDDSprite* sprite) { return RenderSp2(sprite, view, zoom); },
            [](CTextBlock*) { return E_NOTIMPL; }, // not reached: answered above
            [&](CDDLine* line) { return RenderLineZoomed(line, view, zoom); },
            [&](CDDFrameRect* frame) { return RenderFrameRectZoomed(frame, view, zoom); },
            [&](CDDPolygon* polygon) { return RenderPolygonZoomed(polygon, view, zoom); },
        });
}

HRESULT CRenderer::RenderSprite(CDDSprite* sprite)
{
    if (!sprite)
        return E_POINTER;
    // Times only the preparation of the sprite. It is stopped by hand just before each blit, and
    // the early returns leave it to the destructor.
    CProfileSection clipping(m_bGraphicsProfiling, "CRenderer::SpriteClipping");
    SpriteCell cell;
    HRESULT hr = GetSpriteCell(sprite, "CRenderer::RenderSprite", cell);
    if (FAILED(hr))
        return hr;
    CDDImageSet* imageSet = cell.imageSet;
    const int row = cell.row;
    const int column = cell.column;
    CRect src = cell.src;
    const float opacity = cell.opacity;
    const bool mirrored = cell.mirrored;
    const CImageShrinkData* shrink = imageSet->GetShrinkData();

    hr = S_OK;
    // The unscaled blit can neither stretch nor mirror, so a mirrored sprite takes the other path
    // even at its cell's own size.
    if (sprite->GetWidth() == imageSet->GetCellWidth() && sprite->GetHeight() == imageSet->GetCellHeight() &&
        !mirrored)
    {
        int x = sprite->GetX();
        int y = sprite->GetY();
        // With shrink data the cell's plain rectangle does not count; the one returned here
        // replaces it. This has to come before clipping, which must cut the rectangle that is
        // really drawn.
        if (shrink)
            src = shrink->GetDrawOffset(x, y, row, column);
        if (ClipBlitPoint(x, y, src, false))
        {
            clipping.Stop();
            hr = BltImageSet(x, y, imageSet, &src, opacity);
        }
    }
    else
    {
        CRect dest = sprite->GetRect();
        if (shrink)
            shrink->MapRect(src, dest, sprite->m_rcSub, mirrored, row, column);
        if (ClipBlitRect(dest, src, mirrored))
        {
            clipping.Stop();
            hr = BltImageSet2(&dest, imageSet, &src, sprite->m_dwBlitFlags, opacity, mirrored);
        }
    }
    clipping.Stop();

    if (CTextBlock* block = sprite->GetTextBlock())
    {
        // The block stores its position relative to the sprite, while DrawTextBlock reads it as a
        // screen position, so the offset object has to live until the text is drawn. This part
        // runs whether or not the sprite's picture was clipped away, as the text may reach beyond
        // it.
        CTextBlockOffset offset(block, sprite->GetX(), sprite->GetY());
        DrawTextBlock(block);
    }
    return hr;
}

HRESULT CRenderer::RenderSp2(CDDSprite* sprite, const CRect& view, double zoom)
{
    WLIB_Log(25, "Entering CDisplay::RenderSp2 (zoom %f)\n", zoom);
    SpriteCell cell;
    HRESULT hr = GetSpriteCell(sprite, "CRenderer::RenderSp2", cell);
    if (FAILED(hr))
        return hr;
    CDDImageSet* imageSet = cell.imageSet;
    const int row = cell.row;
    const int column = cell.column;
    CRect src = cell.src;
    const float opacity = cell.opacity;
    const bool mirrored = cell.mirrored;

    // A sprite at x 150 in a view starting at 100 is 50 from the view's edge; at zoom 0.5 it lands
    // at screen x 25, and a width of 40 becomes 20.
    const int rx = sprite->GetX() - view.left;
    const int ry = sprite->GetY() - view.top;
    // At a small zoom the size can round to 0, as 3 * 0.1 does, and ClipBlitRect would drop the
    // sprite. The minimum of 1 keeps it as a dot.
    const int zoomedHeight = std::max(1, WLIB_Round(sprite->GetHeight() * zoom));
    const int zoomedWidth = std::max(1, WLIB_Round(sprite->GetWidth() * zoom));
    const int screenX = WLIB_Round(rx * zoom);
    const int screenY = WLIB_Round(ry * zoom);
    CRect dest(screenX, screenY, screenX + zoomedWidth, screenY + zoomedHeight);

    const CRect& sub = sprite->m_rcSub;
    if (const CImageShrinkData* shrink = imageSet->GetShrinkData())
        shrink->MapRect(src, dest, sub, mirrored, row, column);
    else if (sub != CRect())
    {
        // The sub-rectangle counts from the cell's corner and is moved to the cell's place in the
        // image. Columns 10 to 20 of a cell starting at 64 become 74 to 84, and the intersection
        // keeps neighbouring cells out.
        src = src.GetIntersection(sub + src.GetTopLeft());
        // The same part is cut from the destination. With the sprite 50 from the view's edge and
        // zoom 0.5, column 10 lands at (10 + 50) * 0.5 = 30 and ten columns take 5 pixels.
        const int left = WLIB_Round((sub.left + rx) * zoom);
        const int top = WLIB_Round((sub.top + ry) * zoom);
        const int width = std::max(1, WLIB_Round(std::abs(RectWidth(sub)) * zoom));
        const int height = std::max(1, WLIB_Round(std::abs(RectHeight(sub)) * zoom));
        dest = dest.GetIntersection(CRect(left, top, left + width, top + height));
    }

    if (!ClipBlitRect(dest, src, mirrored))
        return S_OK;
    hr = BltImageSet2(&dest, imageSet, &src, sprite->m_dwBlitFlags, opacity, mirrored);
    if (SUCCEEDED(hr))
    {
        if (CTextBlock* block = sprite->GetTextBlock())
        {
            // The text goes where the sprite is on the screen; its offset from the sprite scales with
            // the zoom, the glyphs do not.
            const int dx = screenX + WLIB_Round(block->m_nX * zoom) - block->m_nX;
            const int dy = screenY + WLIB_Round(block->m_nY * zoom) - block->m_nY;
            CTextBlockOffset offset(block, dx, dy);
            DrawTextBlock(block);
        }
    }
    return hr;
}

void CRenderer::DrawScreenLine(int x1, int y1, int x2, int y2, COLORREF colour)
{
    if (!m_pScreenImage || m_pScreenImage->IsEmpty())
        return;
    const int64_t width = m_pScreenImage->GetWidth();
    const int64_t height = m_pScreenImage->GetHeight();
    auto near = [&](int64_t v, int64_t size)
    { return v >= -LINE_DIRECT_MARGIN && v < size + LINE_DIRECT_MARGIN; };
    // All four coordinates must be near; on a 640 wide image x may run from -4096 to 4735. Such a
    // line keeps its exact end points and slope. DrawLine still receives points outside the image,
    // so it has to skip those pixels itself.
    if (near(x1, width) && near(x2, width) && near(y1, height) && near(y2, height))
    {
        m_pScreenImage->DrawLine(x1, y1, x2, y2, colour);
        return;
    }
    double ax = x1;
    double ay = y1;
    double bx = x2;
    double by = y2;
    // The cut is made one pixel outside the image on each side, so the rounded ends fall just past
    // the edge and the visible part reaches the border.
    if (!ClipSegment(ax, ay, bx, by, -1.0, -1.0, static_cast<double>(width), static_cast<double>(height)))
        return;
    m_pScreenImage->DrawLine(WLIB_Round(ax), WLIB_Round(ay), WLIB_Round(bx), WLIB_Round(by), colour);
}

HRESULT CRenderer::RenderLine(CDDLine* line)
{
    if (!line)
        return E_POINTER;
    DrawScreenLine(line->m_ptA.x, line->m_ptA.y, line->m_ptB.x, line->m_ptB.y, line->m_dwColor);
    return S_OK;
}

HRESULT CRenderer::RenderFrameRect(CDDFrameRect* frame)
{
    if (!frame)
        return E_POINTER;
    const CRect& rc = frame->m_Rect;
    const COLORREF colour = frame->m_dwColor;
    // The right and bottom coordinates are drawn on, not excluded as in a blit: a rectangle from
    // 10 to 20 has its vertical edges at columns 10 and 20. Each edge starts where the one before
    // it ended, so the outline closes.
    DrawScreenLine(rc.left, rc.top, rc.right, rc.top, colour);
    DrawScreenLine(rc.right, rc.top, rc.right, rc.bottom, colour);
    DrawScreenLine(rc.right, rc.bottom, rc.left, rc.bottom, colour);
    DrawScreenLine(rc.left, rc.bottom, rc.left, rc.top, colour);
    return S_OK;
}

HRESULT CRenderer::RenderPolygon(CDDPolygon* polygon)
{
    if (!polygon)
        return E_POINTER;
    const CPolygon& shape = polygon->m_Polygon;
    const int count = shape.GetNumVertices();
    if (count < 2)
        return S_OK;
    for (int i = 0; i < count; ++i)
    {
        const CPt2i a = shape.GetVertex(i);
        // The last vertex is joined to the first. With two vertices the same segment is drawn
        // there and back.
        const CPt2i b = shape.GetVertex(i + 1 < count ? i + 1 : 0);
        DrawScreenLine(a.x, a.y, b.x, b.y, polygon->m_dwColor);
    }
    return S_OK;
}

HRESULT CRenderer::RenderLineZoomed(CDDLine* line, const CRect& view, double zoom)
{
    if (!line)
        return E_POINTER;
    const float z = static_cast<float>(zoom);
    // Both end points go through the same conversion, so lines that share a point in the world
    // still meet on the screen. Fractions are cut off here, while sprites are rounded: 55 from the
    // edge at zoom 0.5 gives 27.
    auto toScreen = [&](int v, int origin) { return WLIB_Trunc(static_cast<float>(v - origin) * z); };
    DrawScreenLine(toScreen(line->m_ptA.x, view.left), toScreen(line->m_ptA.y, view.top),
                   toScreen(line->m_ptB.x, view.left), toScreen(line->m_ptB.y, view.top), line->m_dwColor);
    return S_OK;
}

HRESULT CRenderer::RenderFrameRectZoomed(CDDFrameRect* frame, const CRect& view, double zoom)
{
    if (!frame)
        return E_POINTER;
    CRect rc = frame->m_Rect;
    // Works on a copy, so the stored frame keeps its corners as they were given.
    rc.Normalize();
    const int left = WLIB_Trunc(zoom * (rc.left - view.left));
    const int top = WLIB_Trunc(zoom * (rc.top - view.top));
    // The size is added to the already truncated left edge, so the frame does not change width by
    // a pixel as the view scrolls. A frame 1 to 4 from the edge at zoom 0.5 goes from 0 to 1;
    // converting the right edge by itself would give 2.
    const int right = WLIB_Trunc(zoom * std::abs(rc.right - rc.left) + left);
    const int bottom = WLIB_Trunc(zoom * std::abs(rc.bottom - rc.top) + top);
    const COLORREF colour = frame->m_dwColor;
    DrawScreenLine(left, top, right, top, colour);
    DrawScreenLine(right, top, right, bottom, colour);
    DrawScreenLine(right, bottom, left, bottom, colour);
    DrawScreenLine(left, bottom, left, top, colour);
    return S_OK;
}

HRESULT CRenderer::RenderPolygonZoomed(CDDPolygon*, const CRect&, double)
{
    // The scroll scene's loop ignores this result, so a world polygon just leaves no mark in the
    // frame.
    return E_NOTIMPL;
}

// ---------------------------------------------------------------------------------------------------
// Backgrounds, dialogs and scenes

HRESULT CRenderer::Render(CDDBkgnd* background)
{
    WLIB_Log(25, "CDisplay::Render(Bkgnd)\n");
    if (!background)
        return E_POINTER;
    if (background->HasBuffer())
    {
        // Copies, because clipping changes both rectangles and the background's own must stay
        // whole for the next frame.
        CRect src = *background->GetBufferRect();
        CRect dest = *background->GetDestRect();
        if (!ClipBlitRect(dest, src, false))
            return S_OK;
        return BltImageSet2(&dest, background->GetBufferSet(), &src, 0, 1.0f);
    }
    CDDImageSet* source = background->GetSourceSet();
    if (!source || !source->GetImage() || source->GetImage()->IsEmpty())
        return S_OK; // an empty background shows nothing
    CRect src(0, 0, source->GetImage()->GetWidth(), source->GetImage()->GetHeight());
    int x = 0;
    int y = 0;
    // The position is already on the screen, so this only trims a picture larger than the screen:
    // 800x600 on 640x480 loses 160 columns on the right and 120 rows at the bottom.
    if (!ClipBlitPoint(x, y, src, false))
        return S_OK;
    return BltImageSet(x, y, source, &src, 1.0f);
}

CDDDialog* CRenderer::FindFullScreenDialog(CDDDialog* dialog)
{
    // The search goes from parent to child, so with several full-screen dialogs the outermost one
    // wins.
    for (CDDDialog* d = dialog; d; d = d->GetChild())
        if (d->IsFullScreen())
            return d;
    return nullptr;
}

HRESULT CRenderer::Render(CDDDialog* dialog)
{
    WLIB_Log(25, "Entering CDisplay::Render(Dialog)\n");
    if (!dialog)
        return E_POINTER;
    DD_WalkDialogChain(
        dialog,
        [this](CDDDialog* d) {
            WLIB_Log(25, "CDisplay::Render(bkgnd2)\n");
            CDDImageSet* source = d->GetBackground()->GetSourceSet();
            const CMyImage* image = source ? source->GetImage() : nullptr;
            // Leaves only the background step of this one dialog; its objects and child dialogs
            // are still drawn.
            if (!image || image->IsEmpty())
                return;
            // The picture's part of the dialog's size, drawn into the dialog rectangle (never reading
            // past the picture when the two differ).
            const CRect& rc = d->GetDialogRect();
            const int width = std::min(std::abs(d->GetWidth()), image->GetWidth());
            const int height = std::min(std::abs(d->GetHeight()), image->GetHeight());
            CRect src(0, 0, width, height);
            // Source and destination get the same size, so the stretching blit scales nothing. A
            // picture 256 wide in a dialog 300 wide covers the first 256 columns and leaves the
            // rest untouched.
            CRect dest(rc.left, rc.top, rc.left + width, rc.top + height);
            if (ClipBlitRect(dest, src, false))
                BltImageSet2(&dest, source, &src, 0, 1.0f);
        },
        [this](CDDRenderObject* object, CDDDialog*) { RenderObject(object); });
    return S_OK;
}

bool CRenderer::RenderFullScreenDialog(CDDDialog* dialog, HRESULT& hr)
{
    CDDDialog* fullScreen = FindFullScreenDialog(dialog);
    if (!fullScreen)
        return false;
    // The result is written only on this path, so callers must read hr only after true. Drawing
    // starts at the dialog found, which leaves out its parents in the chain.
    hr = Render(fullScreen);
    if (m_bHasImageBuffer)
        DrawImageBuffer();
    return true;
}

HRESULT CRenderer::RenderStaticScene(CDDScene* scene)
{
    WLIB_Log(25, "Entering CDisplay::Render(CDDStaticScene)\n");
    if (!scene)
        return E_POINTER;
    // Tested before anything is drawn, since the dialog hides the scene and the background and
    // objects would be wasted work.
    if (HRESULT hr = S_OK; RenderFullScreenDialog(scene->GetDialog(), hr))
        return hr;
    // Only 2-D scenes have a background, but this method takes any scene, so the cast decides.
    // Another kind of scene starts with its render list over whatever the screen image holds.
    if (auto* scene2D = dynamic_cast<CDD2DScene*>(scene))
        if (CDDBkgnd* background = scene2D->GetBackground())
            Render(background);
    // One object that fails does not stop the frame.
    for (CDDRenderObject* object : scene->GetRenderList())
        RenderObject(object);
    if (CDDDialog* dialog = scene->GetDialog())
        Render(dialog);
    if (scene->IsPaletteTest())
        TestPalette();
    // Must come after all drawing: what is added to the screen image later would miss this copy to
    // the display.
    if (m_bHasImageBuffer)
        DrawImageBuffer();
    return S_OK;
}

HRESULT CRenderer::Render(CDDStaticScene* scene)
{
    return RenderStaticScene(scene);
}

HRESULT CRenderer::Render(CDDScrollScene* scene)
{
    WLIB_Log(25, "Entering CDisplay::Render(CDDScrollScene)\n");
    if (!scene)
        return E_POINTER;
    if (HRESULT hr = S_OK; RenderFullScreenDialog(scene->GetDialog(), hr))
        return hr;

    if (CDDBkgnd* background = scene->GetBackground())
    {
        CProfileSection section(m_bGraphicsProfiling, "CRenderer::RenderBackground");
        Render(background);
    }

    const CRect view = scene->GetViewRect();
    const double zoom = scene->GetZoom();
    const COLORREF blendColour = scene->GetBlendColor();
    const float blendAmount = scene->GetBlendAmount();
    if (IsPaletteMode())
    {
        // The palette carries the blend: it is set before anything is drawn.
        {
            CProfileSection section(m_bGraphicsProfiling, "CRenderer::BlendScreen");
            BlendScreen(blendColour, blendAmount, nullptr);
        }
        // The blend's own section closes with the block above, so its time is not counted again
        // under the sprites. The palette applies to the whole screen, so overlays and dialogs are
        // tinted along with the world.
        CProfileSection section(m_bGraphicsProfiling, "CRenderer::RenderSprites");
        for (CDDRenderObject* object : scene->GetRenderList())
            RenderObjectZoomed(object, view, zoom);
    }
    else
    {
        // World objects first, then the blend, then the overlays on top of it.
        CProfileSection section(m_bGraphicsProfiling, "CRenderer::RenderSprites");
        // The blend is made once, at the first object that reaches the overlay height, so the
        // render list must be sorted by rising Z. A world object placed after an overlay would be
        // drawn unblended on top.
        bool overlayReached = false;
        for (CDDRenderObject* object : scene->GetRenderList())
        {
            // A null entry must not be asked for its Z; RenderObjectZoomed answers it with
            // E_POINTER and the loop goes on.
            if (!overlayReached && object && object->GetZ() >= DDSCROLL_OVERLAY_Z)
            {
                overlayReached = true;
                if (blendAmount != 0.0f)
                {
                    CProfileSection blend(m_bGraphicsProfiling, "CRenderer::BlendScreen");
                    const CRect screen(0, 0, m_nWidth, m_nHeight);
                    BlendScreen(blendColour, blendAmount, &screen);
                }
            }
            RenderObjectZoomed(object, view, zoom);
        }
        // Without overlays the world is darkened by the amount after everything (an amount of 0 leaves
        // it as it is).
        if (!overlayReached && m_bHasImageBuffer && m_pScreenImage && blendAmount != 0.0f)
            m_pScreenImage->BlendBlack(blendAmount, CRect(m_rcScreen));
    }

    if (CDDDialog* dialog = scene->GetDialog())
    {
        CProfileSection section(m_bGraphicsProfiling, "CRenderer::RenderDialogs");
        Render(dialog);
    }
    if (scene->IsPaletteTest())
        TestPalette();
    if (m_bHasImageBuffer)
    {
        CProfileSection section(m_bGraphicsProfiling, "CRenderer::DrawImageBuf");
        DrawImageBuffer();
    }
    return S_OK;
}

HRESULT CRenderer::Render(CDDScene* scene)
{
    if (!scene)
        return E_FAIL;
    switch (scene->GetSceneType())
    {
    case DDSCENE_STATIC:
        return RenderStaticScene(scene);
    case DDSCENE_SCROLL:
        // A scene of the scroll type without a view is drawn as a static one.
        if (auto* scroll = dynamic_cast<CDDScrollScene*>(scene))
            return Render(scroll);
        return RenderStaticScene(scene);
    case DDSCENE_3D:
    case DDSCENE_3D_SCROLL:
        // A full-screen dialog over the 3-D scene covers it: drawn alone through the 2-D pipeline.
        if (CDDDialog* cover = FindFullScreenDialog(scene->GetDialog()))
        {
            // Has to run before the dialog is drawn, so that a renderer can leave its 3-D state
            // first. Render3D is not called for this frame at all.
            Begin2DOver3D();
            return CRenderer::Render(cover);
        }
        return Render3D(scene);
    default:
        return E_FAIL;
    }
}

HRESULT CRenderer::Render3D(CDDScene*)
{
    return E_FAIL;
}
