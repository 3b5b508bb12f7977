// Label and value lines: the label padded with dots up to its value column, the value's formats, and the
// two text blocks a line is made of (ui/PageTable.h builds whole pages of them from a table).
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <string>

class CDDDialog;
class CDDScene;
class CTextBlock;

// The label padded with "." (format "%s.") while its width in the font is below the gap to the value
// column. A font that cannot be measured leaves the label as it is.
std::u16string UI_PadLabel(const std::u16string& label, int fontId, int gap);
// How a value is written after its label.
enum class EUiValue
{
    Number,  // " %d"
    Percent, // " %d%%"
    Pair,    // " %d / %d"
    Hidden,  // " ?" (a value hidden from the player)
};
std::u16string UI_FormatValue(EUiValue kind, int32_t value, int32_t second = 0);

// A title: the localised block of the key as text block `id` at the position (an empty block in font 0
// when the key has no text, so that the id always exists). A dialog places it relative to itself, a
// scene on the screen.
CTextBlock* UI_AddTitle(CDDDialog& dialog, int id, const char* key, const CPt2i& position);
CTextBlock* UI_AddTitle(CDDScene& scene, int id, const char* key, const CPt2i& position);
// A value: a copy of text block `styleId` (for its font and colour; font 0 when there is no such block)
// as block `id` at the position, holding the text at its own size.
CTextBlock* UI_AddValue(CDDDialog& dialog, int id, int styleId, const std::u16string& text,
                        const CPt2i& position);
CTextBlock* UI_AddValue(CDDScene& scene, int id, int styleId, const std::u16string& text,
                        const CPt2i& position);
