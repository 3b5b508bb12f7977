/*
 * Makes the parts of a label and value line: padded label text, formatted value text, and the text
 * blocks that show them. The public functions for dialogs and scenes forward to shared templates,
 * so both holders follow the same rules. A value copies its style from a block already in the same
 * holder, so that block has to be added first.
 */
#include "ui/LabelValue.h"

#include "base/TextConv.h"
#include "engine/DDDialog.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "ui/Texts.h"

std::u16string UI_PadLabel(const std::u16string& label, int fontId, int gap)
{
    const CGameFont* font = g_FontManager.GetFont(fontId);
    if (!font)
        return label;
    std::u16string padded = label;
    // Each dot is at least one pixel wide in a font that has it; a font without it stops at once.
    for (int guard = 0; guard < 1024; ++guard)
    {
        // With a 50 pixel label, 4 pixel dots and a gap of 60, the widths run 54, 58, 62 and stop,
        // so the result may pass the gap by less than a dot.
        if (font->GetTextExtent(padded.c_str(), FONT_EXTENT_WIDEST).cx >= gap)
            break;
        const int before = font->GetTextExtent(padded.c_str(), FONT_EXTENT_WIDEST).cx;
        padded = WLIB_FormatWString(u"%s.", padded.c_str());
        // A dot that adds no width would never reach the gap, so the loop ends here; that one dot
        // stays in the label.
        if (font->GetTextExtent(padded.c_str(), FONT_EXTENT_WIDEST).cx <= before)
            break;
    }
    return padded;
}

std::u16string UI_FormatValue(EUiValue kind, int32_t value, int32_t second)
{
    switch (kind)
    {
    case EUiValue::Number:
        return WLIB_FormatWString(u" %d", value);
    case EUiValue::Percent:
        return WLIB_FormatWString(u" %d%%", value);
    case EUiValue::Pair:
        return WLIB_FormatWString(u" %d / %d", value, second);
    case EUiValue::Hidden:
        break;
    }
    // Reached for Hidden and for a value outside the enumeration, so an unknown kind reveals no
    // number.
    return u" ?";
}

namespace
{
// The title and the value on either holder of text blocks (a dialog places them relative to itself, a
// scene on the screen).
template <class Target> CTextBlock* AddTitleTo(Target& target, int id, const char* key, const CPt2i& position)
{
    if (const CTextBlock* source = UI_GetLocalBlock(key))
        return target.NewLocalTextBlock(id, source, position);
    return target.NewTextBlock(id, 0, u"", position);
}

template <class Target>
CTextBlock* AddValueTo(Target& target, int id, int styleId, const std::u16string& text, const CPt2i& position)
{
    CTextBlock* block = nullptr;
    if (const CTextBlock* style = target.GetTextBlock(styleId))
        block = target.NewLocalTextBlock(id, style, position);
    else
        block = target.NewTextBlock(id, 0, nullptr, position);
    if (block)
    {
        // The copy brings the style block's text and size along; the text is replaced and the size
        // cleared so that the old measures do not bind the new value.
        block->SetText(text);
        block->m_nWidth = 0;
        block->m_nHeight = 0;
    }
    return block;
}
} // namespace

CTextBlock* UI_AddTitle(CDDDialog& dialog, int id, const char* key, const CPt2i& position)
{
    return AddTitleTo(dialog, id, key, position);
}

CTextBlock* UI_AddTitle(CDDScene& scene, int id, const char* key, const CPt2i& position)
{
    return AddTitleTo(scene, id, key, position);
}

CTextBlock* UI_AddValue(CDDDialog& dialog, int id, int styleId, const std::u16string& text,
                        const CPt2i& position)
{
    return AddValueTo(dialog, id, styleId, text, position);
}

CTextBlock* UI_AddValue(CDDScene& scene, int id, int styleId, const std::u16string& text,
                        const CPt2i& position)
{
    return AddValueTo(scene, id, styleId, text, position);
}
