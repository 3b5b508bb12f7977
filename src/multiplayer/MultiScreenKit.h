// What the three screens of network play (connect, create game, lobby) share: their labels from the
// localised text table by number, one-line entry boxes with a blinking caret, and the small notice they
// open on the gold-warning background.
#pragma once

#include "base/Pt2i.h"
#include "platform/win32.h"

#include <cstdint>
#include <string>

class CDDScene;
class CDDSprite;
class CDDMode;
class CTextBlock;

namespace multiscreen
{
constexpr const char* NOTICE_BACKGROUND = "images\\wrld\\dlgDivInfo_bkgnd_DlgNotEnoughGold.bmp";
constexpr int NO_BUTTON_FILE_ID = 242;
constexpr int OK_BUTTON_FILE_ID = 240;
constexpr int CARET_BLINK_MS = 500;
constexpr int TYPED_FONT = 0;
// A toggle's label sits this far right of and below the button's corner.
constexpr int LABEL_INSET = 8;

// The text block of a localised text number; null (logged) when the table lacks it.
const CTextBlock* LocalBlock(int textIndex);
// The text of a localised text number; empty when the table lacks it.
std::u16string LocalText(int textIndex);
// A label of the table's text at the position (its font and size from the table).
CTextBlock* NewLabel(CDDScene* scene, int id, int textIndex, const CPt2i& position);
// A text in the typed font at the position.
CTextBlock* NewTyped(CDDScene* scene, int id, const std::u16string& text, const CPt2i& position);
// The width of the block's text in its font (0 without a font).
int TextWidth(const CTextBlock* block);
// A toggle button with its label (the text of textIndex, LABEL_INSET inside) and tooltip.
CDDSprite* NewLabelledButton(CDDScene* scene, const char* image, int imageSetId, int spriteId, const CPt2i& position,
                             int labelId, int labelIndex, int tooltipIndex);
// The small notice with the text of textIndex at textPosition, as the mode's dialog.
void OpenNotice(CDDMode* mode, const CPt2i& position, int textIndex, const CPt2i& textPosition);
// The text's first characters up to its terminator, at most nMax.
std::u16string FixedText(const char16_t* text, size_t nMax);
// The text of a value's text number; empty for -1 (a value out of its range).
std::u16string ValueText(int textIndex);
// The point of a mouse message.
CPt2i PointOf(LPARAM lParam);

// A one-line entry box: a two-cell sprite (0 inactive, 1 active) and its typed text; the caret is a
// shared "_" text block that blinks while a box is active.
class CEntryCaret
{
public:
    // The caret block (hidden until a box is active).
    void Create(CDDScene* scene, int caretId);
    // The caret right after the text block's text, blinking.
    void Start(const CTextBlock* typed, uint32_t nNow);
    void Stop();
    // Toggles the caret every 500 ms while it blinks.
    void Blink(uint32_t nNow);
    bool IsBlinking() const { return m_bBlinking; }

private:
    CTextBlock* m_pCaret = nullptr;
    bool m_bBlinking = false;
    uint32_t m_nLastToggle = 0;
};

// Applies one typed character to a bounded text: backspace removes the last character; an accepted
// character (by the filter) is appended while the text is shorter than nMax. True when the text changed.
enum class EEntryFilter
{
    Printable, // 32..126
    Digits,
    Address,   // digits and dots
};
bool TypeInto(std::u16string& text, char16_t ch, size_t nMax, EEntryFilter filter);
} // namespace multiscreen
