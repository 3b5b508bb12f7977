// The text-fit check: every text a dialog shows fits where it is drawn, in the fonts the test loaded (the
// sample fonts). Each text block is laid out as the renderer lays it out (word-wrapped at its width,
// aligned in it, one line height a line) and must keep
//   - inside its box: no line wider than the block's width, no more lines than its height holds (each
//     checked when the block has that size; a word too long for the width counts as too wide; a line
//     the wrap made may be one space wider, as the wrap does not count the space before the word it
//     places; a box lower than one line holds one, its height being a label's size for centring);
//   - inside its frame: the rectangle round the dialog's background and its visible pictures (the
//     screen when it shows none), for the dialog's own blocks and the labels of its visible sprites; the
//     screen for its tooltip.
// Hidden blocks and the labels of hidden sprites are not drawn and not checked; a block whose font
// cannot be loaded is not drawn either (the renderer logs it) and is skipped.
//
// TextFitFaults answers for one dialog; ScreenTextFaults adds what the walk over the game's screens looks
// for (off the screen, under a sprite, over another text); OverlayTextFaults does the same for the
// screen-fixed overlays of a scroll scene (the world map's panels). ExpectTextFits adds a failure per fault. The dialog fixtures run
// the check on every dialog their tests build through ScopedTextFitCheck: the dialog base calls it
// after each render list it builds and when a dialog is destroyed, so both what was drawn and the last
// state count. Each fault is reported once per test.
#pragma once

#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace rt
{

// The screen the dialogs are drawn on.
constexpr int TEXT_FIT_SCREEN_WIDTH = 1024;
constexpr int TEXT_FIT_SCREEN_HEIGHT = 768;

// The layout of a text block as the renderer draws it: the wrapped lines, their widths, and the
// rectangle their glyph cells cover (relative to the block's own x, y, before any sprite offset).
struct TextLayout
{
    std::vector<std::u16string> lines;
    std::vector<int> widths;
    int lineHeight = 0;
    CRect ink;         // empty when nothing is drawn
    int drawnLines = 0; // up to the last line with characters
};

inline TextLayout LayOutText(const CTextBlock& block, const CGameFont& font)
{
    TextLayout layout;
    const std::u16string& text = block.GetText();
    layout.lineHeight = font.GetLineHeight();
    if (text.empty())
        return layout;
    std::vector<char16_t> wrapped(text.size() * 2 + 1, u'\0');
    font.WordWrap(text.c_str(), wrapped.data(), static_cast<int>(text.size() * 2), block.m_nWidth);
    std::u16string line;
    for (const char16_t* p = wrapped.data();; ++p)
    {
        if (*p != u'\n' && *p != u'\0')
        {
            if (*p != u'\r')
                line.push_back(*p);
            continue;
        }
        layout.lines.push_back(line);
        layout.widths.push_back(font.GetTextExtent(line.c_str(), FONT_EXTENT_WIDEST).cx);
        line.clear();
        if (*p == u'\0')
            break;
    }
    bool any = false;
    for (size_t i = 0; i < layout.lines.size(); ++i)
    {
        const int w = layout.widths[i];
        if (w <= 0)
            continue;
        int left = block.m_nX;
        if (block.m_nAlignment == TEXTBLOCK_ALIGN_CENTRE)
            left = block.m_nX + (block.m_nWidth - w) / 2;
        else if (block.m_nAlignment == TEXTBLOCK_ALIGN_RIGHT)
            left = block.m_nX + block.m_nWidth - w;
        const int top = block.m_nY + static_cast<int>(i) * layout.lineHeight;
        const CRect lineInk(left, top, left + w, top + layout.lineHeight);
        layout.ink = any ? CRect(std::min(layout.ink.left, lineInk.left), std::min(layout.ink.top, lineInk.top),
                                 std::max(layout.ink.right, lineInk.right), std::max(layout.ink.bottom, lineInk.bottom))
                         : lineInk;
        any = true;
        layout.drawnLines = static_cast<int>(i) + 1;
    }
    return layout;
}

// The text of a block for a fault's description (non-ASCII characters as '?', long texts cut).
inline std::string TextFitQuote(const std::u16string& text)
{
    std::string out;
    for (char16_t ch : text)
    {
        if (out.size() >= 60)
        {
            out += "...";
            break;
        }
        out.push_back(ch == u'\n' ? '|' : (ch >= 32 && ch < 127 ? static_cast<char>(ch) : '?'));
    }
    out.insert(out.begin(), '"');
    out.push_back('"');
    return out;
}

inline std::string TextFitRect(const CRect& r)
{
    std::string s(1, '(');
    for (const long n : {static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
                         static_cast<long>(r.bottom)})
    {
        if (s.size() > 1)
            s += ", ";
        s += std::to_string(n);
    }
    s += ')';
    return s;
}

// The faults of one block drawn at an offset (a sprite's position for its label) within the frame.
inline void AddTextFitFaults(const CTextBlock& block, int dx, int dy, const CRect& frame, const std::string& what,
                             std::vector<std::string>& faults)
{
    if (block.GetText().empty())
        return;
    const CGameFont* font = g_FontManager.FindFont(block.m_nFont);
    if (!font || !font->GetImage() || font->GetGlyphCount() == 0)
        return;
    const TextLayout layout = LayOutText(block, *font);
    if (layout.drawnLines == 0)
        return;
    const std::string name = what + " " + std::to_string(block.m_nID) + " " + TextFitQuote(block.GetText()) +
                             " in font " + std::to_string(block.m_nFont);
    if (block.m_nWidth > 0)
    {
        // The word wrap places a word when the line so far and the word fit the width, not counting the
        // space between them: a wrapped line may be that one space wider than its box.
        const int slack = font->GetCharAdvance(u' ');
        for (size_t i = 0; i < layout.lines.size(); ++i)
        {
            const bool wrapped = layout.lines[i].find(u' ') != std::u16string::npos;
            if (layout.widths[i] > block.m_nWidth + (wrapped ? slack : 0))
            {
                faults.push_back(name + ": a line " + std::to_string(layout.widths[i]) + " pixels wide in a box " +
                                 std::to_string(block.m_nWidth) + " wide");
                break;
            }
        }
    }
    // A box lower than a line holds one: such a height is a label's size for centring, not a limit.
    const int held = layout.lineHeight > 0 ? std::max(1, block.m_nHeight / layout.lineHeight) : 1;
    if (block.m_nHeight > 0 && layout.drawnLines > held)
        faults.push_back(name + ": " + std::to_string(layout.drawnLines) + " lines of " +
                         std::to_string(layout.lineHeight) + " pixels in a box " + std::to_string(block.m_nHeight) +
                         " high");
    const CRect ink(layout.ink.left + dx, layout.ink.top + dy, layout.ink.right + dx, layout.ink.bottom + dy);
    if (ink.left < frame.left || ink.top < frame.top || ink.right > frame.right || ink.bottom > frame.bottom)
        faults.push_back(name + ": drawn at " + TextFitRect(ink) + ", outside its frame " + TextFitRect(frame));
}

// The frame a dialog's texts are drawn in: the smallest rectangle round the dialog's rectangle (its
// background picture) and its visible pictures (a page sliding in takes its texts along); the screen
// when it shows neither.
inline CRect TextFitFrame(const CDDDialog& dialog)
{
    bool any = false;
    CRect frame;
    auto add = [&](const CRect& r) {
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        frame = any ? CRect(std::min(frame.left, r.left), std::min(frame.top, r.top), std::max(frame.right, r.right),
                            std::max(frame.bottom, r.bottom))
                    : r;
        any = true;
    };
    add(dialog.GetDialogRect());
    for (const auto& entry : dialog.GetSpriteMap())
        if (!entry.second->IsHidden())
            add(entry.second->GetRect());
    return any ? frame : CRect(0, 0, TEXT_FIT_SCREEN_WIDTH, TEXT_FIT_SCREEN_HEIGHT);
}

// Every text of the dialog (not of its child) that does not fit, one description each.
inline std::vector<std::string> TextFitFaults(const CDDDialog& dialog)
{
    std::vector<std::string> faults;
    const CRect frame = TextFitFrame(dialog);
    for (const auto& entry : dialog.GetTextBlockMap())
        if (!entry.second->IsHidden())
            AddTextFitFaults(*entry.second, 0, 0, frame, "text block", faults);
    for (const auto& entry : dialog.GetSpriteMap())
    {
        const CDDSprite* sprite = entry.second;
        if (!sprite->IsHidden() && sprite->GetTextBlock())
            AddTextFitFaults(*sprite->GetTextBlock(), sprite->GetX(), sprite->GetY(), frame,
                             "label of sprite " + std::to_string(sprite->GetID()) + ":", faults);
    }
    if (const CDDSprite* tip = dialog.GetCurrentToolTip(); tip && !tip->IsHidden() && tip->GetTextBlock())
        AddTextFitFaults(*tip->GetTextBlock(), tip->GetX(), tip->GetY(),
                         CRect(0, 0, TEXT_FIT_SCREEN_WIDTH, TEXT_FIT_SCREEN_HEIGHT), "tooltip", faults);
    return faults;
}

// ---- the screen check: what the walk over the game's screens adds to the above

// A text as it is drawn: its block, the offset it is drawn at (its sprite's position for a label), the
// object whose place in the z order it takes (the block, or the sprite it labels) and its ink.
struct PlacedText
{
    const CTextBlock* block = nullptr;
    int dx = 0, dy = 0;
    const CDDRenderObject* order = nullptr;
    const CDDSprite* owner = nullptr; // the sprite a label belongs to
    std::string what;
    CRect ink; // on the screen; empty when nothing is drawn
    int lineHeight = 0;
    std::vector<CRect> lines; // each drawn line's glyph cells on the screen, blanks at either end left out
};

// The texts of a dialog or a scene (their maps of blocks and sprites) that `keep` takes, as drawn.
template <class Holder, class Keep> std::vector<PlacedText> PlacedTextsOf(const Holder& dialog, Keep keep)
{
    std::vector<PlacedText> texts;
    auto add = [&](const CTextBlock& block, int dx, int dy, const CDDRenderObject* order, const CDDSprite* owner,
                   const std::string& what)
    {
        if (block.GetText().empty())
            return;
        const CGameFont* font = g_FontManager.FindFont(block.m_nFont);
        if (!font || !font->GetImage() || font->GetGlyphCount() == 0)
            return;
        const TextLayout layout = LayOutText(block, *font);
        if (layout.drawnLines == 0)
            return;
        PlacedText t;
        t.block = &block;
        t.dx = dx;
        t.dy = dy;
        t.order = order;
        t.owner = owner;
        t.what = what + " " + std::to_string(block.m_nID) + " " + TextFitQuote(block.GetText());
        t.ink = CRect(layout.ink.left + dx, layout.ink.top + dy, layout.ink.right + dx, layout.ink.bottom + dy);
        t.lineHeight = layout.lineHeight;
        for (size_t i = 0; i < layout.lines.size(); ++i)
        {
            const std::u16string& line = layout.lines[i];
            const size_t first = line.find_first_not_of(u' ');
            if (first == std::u16string::npos || layout.widths[i] <= 0)
                continue;
            const size_t last = line.find_last_not_of(u' ');
            const int lead = font->GetTextExtent(line.substr(0, first).c_str(), FONT_EXTENT_WIDEST).cx;
            const int inner = font->GetTextExtent(line.substr(first, last + 1 - first).c_str(), FONT_EXTENT_WIDEST).cx;
            int left = block.m_nX;
            if (block.m_nAlignment == TEXTBLOCK_ALIGN_CENTRE)
                left = block.m_nX + (block.m_nWidth - layout.widths[i]) / 2;
            else if (block.m_nAlignment == TEXTBLOCK_ALIGN_RIGHT)
                left = block.m_nX + block.m_nWidth - layout.widths[i];
            const int top = block.m_nY + static_cast<int>(i) * layout.lineHeight;
            t.lines.emplace_back(left + lead + dx, top + dy, left + lead + inner + dx, top + layout.lineHeight + dy);
        }
        texts.push_back(t);
    };
    for (const auto& entry : dialog.GetTextBlockMap())
        if (!entry.second->IsHidden() && keep(*entry.second))
            add(*entry.second, 0, 0, entry.second, nullptr, "text block");
    for (const auto& entry : dialog.GetSpriteMap())
    {
        const CDDSprite* sprite = entry.second;
        if (!sprite->IsHidden() && sprite->GetTextBlock() && keep(*sprite))
            add(*sprite->GetTextBlock(), sprite->GetX(), sprite->GetY(), sprite, sprite,
                "label of sprite " + std::to_string(sprite->GetID()) + ":");
    }
    return texts;
}

inline std::vector<PlacedText> PlacedTexts(const CDDDialog& dialog)
{
    return PlacedTextsOf(dialog, [](const CDDRenderObject&) { return true; });
}

inline CRect TextFitIntersection(const CRect& a, const CRect& b)
{
    return CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

// Whether two rectangles share pixels (touching edges do not count).
inline bool RectsOverlap(const CRect& a, const CRect& b)
{
    const CRect both = TextFitIntersection(a, b);
    return both.left < both.right && both.top < both.bottom;
}

// A text's line is covered when an opaque pixel of a visible sprite drawn after it lies inside the middle
// of its cell (every second pixel is looked at: a sprite that covers a glyph covers more than one pixel).
inline bool SpriteCoversText(const CDDSprite& sprite, const CRect& ink)
{
    if ((sprite.GetFlags() & DDRO_TRANSLUCENT) != 0 && sprite.GetOpacity() < 0.5f)
        return false;
    const CRect both = TextFitIntersection(sprite.GetRect(), ink);
    for (int y = both.top; y < both.bottom; y += 2)
        for (int x = both.left; x < both.right; x += 2)
            if (sprite.HitTest(CPt2i(x, y), false))
                return true;
    return false;
}

// Every text of the dialog that leaves the screen, lies under an opaque part of a sprite drawn after it,
// or is drawn over another text of the dialog (two of their lines, blanks at either end left out, meet by
// at least a third of the lower line height and two pixels across), besides the faults of TextFitFaults.
// The faults of placed texts among the sprites of their dialog or scene that `keep` takes (see
// ScreenTextFaults).
template <class Holder, class Keep>
void AddPlacedTextFaults(const Holder& dialog, const std::vector<PlacedText>& texts, Keep keep,
                         std::vector<std::string>& faults)
{
    const CRect screen(0, 0, TEXT_FIT_SCREEN_WIDTH, TEXT_FIT_SCREEN_HEIGHT);
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const PlacedText& t = texts[i];
        if (t.ink.left < 0 || t.ink.top < 0 || t.ink.right > screen.right || t.ink.bottom > screen.bottom)
            faults.push_back(t.what + ": drawn at " + TextFitRect(t.ink) + ", off the screen");
        // A line's glyphs stand in the middle of its cell: the fifth of the line height above and below
        // holds no more than accents and descenders, which a neighbour may touch.
        std::vector<CRect> cores;
        for (const CRect& line : t.lines)
            cores.emplace_back(line.left, line.top + t.lineHeight / 5, line.right, line.bottom - t.lineHeight / 5);
        for (const auto& entry : dialog.GetSpriteMap())
        {
            const CDDSprite* sprite = entry.second;
            if (sprite == t.owner || sprite->IsHidden() || !keep(*sprite) || DD_CompareZOrder(sprite, t.order) <= 0)
                continue;
            if (std::any_of(cores.begin(), cores.end(), [sprite](const CRect& core) { return SpriteCoversText(*sprite, core); }))
            {
                faults.push_back(t.what + ": covered by sprite " + std::to_string(sprite->GetID()) + " at " +
                                 TextFitRect(sprite->GetRect()));
                break;
            }
        }
        for (size_t j = i + 1; j < texts.size(); ++j)
        {
            const PlacedText& u = texts[j];
            const int lower = std::min(t.lineHeight, u.lineHeight);
            bool met = false;
            for (size_t a = 0; a < t.lines.size() && !met; ++a)
                for (size_t b = 0; b < u.lines.size() && !met; ++b)
                {
                    const CRect both = TextFitIntersection(t.lines[a], u.lines[b]);
                    if (both.right - both.left >= 2 && (both.bottom - both.top) * 3 >= lower)
                    {
                        faults.push_back(t.what + " and " + u.what + ": drawn over each other at " +
                                         TextFitRect(both));
                        met = true;
                    }
                }
        }
    }
}

inline std::vector<std::string> ScreenTextFaults(const CDDDialog& dialog)
{
    std::vector<std::string> faults = TextFitFaults(dialog);
    const auto all = [](const CDDRenderObject&) { return true; };
    AddPlacedTextFaults(dialog, PlacedTextsOf(dialog, all), all, faults);
    return faults;
}

// The rectangles of the sprites of a dialog or scene (that `keep` takes) a tooltip of `sprite` keeps
// clear of, as the dialog base and the mode gather them.
template <class Holder, class Keep>
std::vector<CRect> ToolTipObstaclesOf(const Holder& holder, const CDDSprite& sprite, Keep keep)
{
    std::vector<CRect> others;
    for (const auto& entry : holder.GetSpriteMap())
        if (entry.second != &sprite && !entry.second->IsHidden() && keep(*entry.second) &&
            DD_IsToolTipObstacle(*entry.second))
            others.push_back(entry.second->GetRect());
    return others;
}

// Where the dialog shows the sprite's tooltip for a mouse in the sprite's middle, clear of the `others`,
// and its faults there: its text must fit its box and stay on the screen.
inline void AddToolTipFaults(const CDDSprite& sprite, const std::vector<CRect>& others,
                             std::vector<std::string>& faults)
{
    const CDDSprite* tip = sprite.GetToolTip();
    if (!tip || !tip->GetTextBlock() || !sprite.IsToolTipEnabled())
        return;
    const CPt2i mouse(sprite.GetX() + sprite.GetWidth() / 2, sprite.GetY() + sprite.GetHeight() / 2);
    const CPt2i at = DD_PlaceToolTip(mouse, tip->GetWidth(), tip->GetHeight(), sprite.GetRect(), others);
    AddTextFitFaults(*tip->GetTextBlock(), at.x, at.y, CRect(0, 0, TEXT_FIT_SCREEN_WIDTH, TEXT_FIT_SCREEN_HEIGHT),
                     "tooltip of sprite " + std::to_string(sprite.GetID()) + ":", faults);
}

// The screen faults of the dialog and its children, and of the tooltips of their visible sprites.
inline std::vector<std::string> ScreenTextFaultsWithChildren(const CDDDialog& dialog)
{
    std::vector<std::string> faults;
    for (const CDDDialog* d = &dialog; d; d = d->GetChild())
    {
        for (const std::string& fault : ScreenTextFaults(*d))
            faults.push_back("dialog of type " + std::to_string(d->GetTypeId()) + ": " + fault);
        std::vector<std::string> tips;
        const auto all = [](const CDDRenderObject&) { return true; };
        for (const auto& entry : d->GetSpriteMap())
            if (!entry.second->IsHidden())
                AddToolTipFaults(*entry.second, ToolTipObstaclesOf(*d, *entry.second, all), tips);
        for (const std::string& fault : tips)
            faults.push_back("dialog of type " + std::to_string(d->GetTypeId()) + ": " + fault);
    }
    return faults;
}

// The screen-fixed overlays of a scroll scene (DDRO_OVERLAY: the world map's panels, bars and buttons):
// each overlay text must fit its box and stay on the screen, lie under no overlay sprite drawn after it
// and over no other overlay text, and each visible overlay sprite's tooltip must fit and stay on the
// screen. The map's own objects (DDRO_WORLD) scroll and zoom under them and are not looked at here.
template <class Keep> std::vector<std::string> SceneTextFaultsOf(const CDDScene& scene, Keep overlay)
{
    const CRect screen(0, 0, TEXT_FIT_SCREEN_WIDTH, TEXT_FIT_SCREEN_HEIGHT);
    std::vector<std::string> faults;
    for (const auto& entry : scene.GetTextBlockMap())
        if (!entry.second->IsHidden() && overlay(*entry.second))
            AddTextFitFaults(*entry.second, 0, 0, screen, "text block", faults);
    for (const auto& entry : scene.GetSpriteMap())
    {
        const CDDSprite* sprite = entry.second;
        if (sprite->IsHidden() || !overlay(*sprite))
            continue;
        if (sprite->GetTextBlock())
            AddTextFitFaults(*sprite->GetTextBlock(), sprite->GetX(), sprite->GetY(), screen,
                             "label of sprite " + std::to_string(sprite->GetID()) + ":", faults);
        AddToolTipFaults(*sprite, ToolTipObstaclesOf(scene, *sprite, overlay), faults);
    }
    AddPlacedTextFaults(scene, PlacedTextsOf(scene, overlay), overlay, faults);
    return faults;
}

inline std::vector<std::string> OverlayTextFaults(const CDDScene& scene)
{
    return SceneTextFaultsOf(scene, [](const CDDRenderObject& object) { return (object.GetFlags() & DDRO_OVERLAY) != 0; });
}

// The same for every object of a screen-sized scene that does not scroll (the after-battle pages, the
// lobby): each text in its box and on the screen, under no sprite drawn after it and over no other text.
inline std::vector<std::string> SceneTextFaults(const CDDScene& scene)
{
    return SceneTextFaultsOf(scene, [](const CDDRenderObject&) { return true; });
}

// A failure per text of the dialog and its children that does not fit.
inline void ExpectTextFits(const CDDDialog& dialog)
{
    for (const CDDDialog* d = &dialog; d; d = d->GetChild())
        for (const std::string& fault : TextFitFaults(*d))
            ADD_FAILURE() << "dialog of type " << d->GetTypeId() << ": " << fault;
}

// Runs the check on every dialog the dialog base builds a render list for or destroys while the
// object lives (one per test, in the fixture). A fault is reported once.
class ScopedTextFitCheck
{
public:
    ScopedTextFitCheck()
    {
        Reported().clear();
        DD_SetDialogInspector(&Inspect);
    }
    ~ScopedTextFitCheck() { DD_SetDialogInspector(nullptr); }

    ScopedTextFitCheck(const ScopedTextFitCheck&) = delete;
    ScopedTextFitCheck& operator=(const ScopedTextFitCheck&) = delete;

private:
    static std::set<std::string>& Reported()
    {
        static std::set<std::string> reported;
        return reported;
    }
    static void Inspect(const CDDDialog& dialog)
    {
        for (const std::string& fault : TextFitFaults(dialog))
        {
            const std::string line = "dialog of type " + std::to_string(dialog.GetTypeId()) + ": " + fault;
            if (Reported().insert(line).second)
                ADD_FAILURE() << "text does not fit: " << line;
        }
    }
};

} // namespace rt
