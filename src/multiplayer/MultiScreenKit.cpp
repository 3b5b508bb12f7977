/*
 * Supplies the small parts the network screens are built from: labels and notices looked up by
 * text number, buttons, mouse points, and the typing and caret logic of entry boxes. Text numbers
 * pass through LocalBlock, which checks the range, so a bad number ends in a log line and an empty
 * text. TypeInto changes only the string; the caller updates the block and then calls
 * CEntryCaret::Start, while Blink needs regular calls with the same clock.
 */
#include "multiplayer/MultiScreenKit.h"

#include "base/wlib_sys.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/LocalTextManager.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDMode.h"
#include "shell/gamedefs.h"

namespace multiscreen
{
const CTextBlock* LocalBlock(int textIndex)
{
    if (!g_pLocalTextManager || textIndex < 0 || textIndex >= g_pLocalTextManager->GetCapacity())
    {
        WLIB_Log(75, "multiscreen: no text %d\n", textIndex);
        return nullptr;
    }
    return g_pLocalTextManager->GetTextBlock(textIndex);
}

std::u16string LocalText(int textIndex)
{
    const CTextBlock* block = LocalBlock(textIndex);
    return block ? block->GetText() : std::u16string();
}

CTextBlock* NewLabel(CDDScene* scene, int id, int textIndex, const CPt2i& position)
{
    if (!scene)
        return nullptr;
    if (const CTextBlock* source = LocalBlock(textIndex))
        return scene->NewLocalTextBlock(id, source, position);
    // A missing text still yields a block under this id, only empty, so the caller can find and
    // fill it later.
    return scene->NewTextBlock(id, TYPED_FONT, u"", position);
}

CTextBlock* NewTyped(CDDScene* scene, int id, const std::u16string& text, const CPt2i& position)
{
    return scene ? scene->NewTextBlock(id, TYPED_FONT, text.c_str(), position) : nullptr;
}

int TextWidth(const CTextBlock* block)
{
    if (!block || block->m_nFont < 0)
        return 0;
    const CGameFont* font = g_FontManager.FindFont(block->m_nFont);
    return font ? font->GetTextExtent(block->GetText().c_str(), 1).cx : 0;
}

CDDSprite* NewLabelledButton(CDDScene* scene, const char* image, int imageSetId, int spriteId, const CPt2i& position,
                             int labelId, int labelIndex, int tooltipIndex)
{
    if (!scene)
        return nullptr;
    // The image is named only while the scene lacks the set; further buttons with the same
    // imageSetId reuse it.
    CDDSprite* button = scene->GetImageSet(imageSetId)
                            ? scene->NewCmb2(imageSetId, spriteId, position.x, position.y, 0)
                            : scene->NewCmb3(image, imageSetId, spriteId, position.x, position.y, 0, true);
    if (labelId >= 0)
        NewLabel(scene, labelId, labelIndex, CPt2i(position.x + LABEL_INSET, position.y + LABEL_INSET));
    if (button && tooltipIndex >= 0)
        if (const CTextBlock* tip = LocalBlock(tooltipIndex))
            scene->NewToolTip(button, tip);
    return button;
}

void OpenNotice(CDDMode* mode, const CPt2i& position, int textIndex, const CPt2i& textPosition)
{
    if (!mode)
        return;
    const std::u16string text = LocalText(textIndex);
    auto* notice = new CDDDlgNotice(position, text.c_str(), NOTICE_BACKGROUND, textPosition, false);
    notice->m_bCloseOnKey = true;
    mode->NewDialog(notice);
}

std::u16string FixedText(const char16_t* text, size_t nMax)
{
    std::u16string out;
    // The bound is tested before the character is read, so a full array without a terminator is
    // not overrun: with nMax 3, "abcd" gives "abc". A null text gives an empty string.
    for (size_t i = 0; text && i < nMax && text[i]; ++i)
        out.push_back(text[i]);
    return out;
}

std::u16string ValueText(int textIndex)
{
    // Handled here so that a value out of its range does not log a missing text.
    return textIndex < 0 ? std::u16string() : LocalText(textIndex);
}

CPt2i PointOf(LPARAM lParam)
{
    // The casts to int16_t keep the sign, so a low word of 0xFFFF becomes x = -1 and not 65535.
    return CPt2i(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF));
}

void CEntryCaret::Create(CDDScene* scene, int caretId)
{
    m_pCaret = scene ? scene->NewTextBlock(caretId, TYPED_FONT, u"_", CPt2i(0, 0)) : nullptr;
    if (m_pCaret)
        m_pCaret->SetVisible(false);
}

void CEntryCaret::Start(const CTextBlock* typed, uint32_t nNow)
{
    if (!m_pCaret || !typed)
        return;
    m_pCaret->m_nX = typed->GetX() + TextWidth(typed);
    m_pCaret->m_nY = typed->GetY();
    m_pCaret->SetVisible(true);
    m_bBlinking = true;
    // Restarting the clock keeps the caret shown for a full interval after each key.
    m_nLastToggle = nNow;
}

void CEntryCaret::Stop()
{
    m_bBlinking = false;
    if (m_pCaret)
        m_pCaret->SetVisible(false);
}

void CEntryCaret::Blink(uint32_t nNow)
{
    // The unsigned difference survives a wrap of the tick count: from 0xFFFFFF00 to 0x00000100 it
    // is 512, and the caret toggles.
    if (!m_bBlinking || !m_pCaret || nNow - m_nLastToggle < static_cast<uint32_t>(CARET_BLINK_MS))
        return;
    m_pCaret->SetVisible(m_pCaret->IsHidden());
    m_nLastToggle = nNow;
}

bool TypeInto(std::u16string& text, char16_t ch, size_t nMax, EEntryFilter filter)
{
    // Backspace (8) comes before the filter and the length test, so it also works in a full box
    // and under each filter.
    if (ch == 8)
    {
        if (text.empty())
            return false;
        text.pop_back();
        return true;
    }
    bool accepted = false;
    switch (filter)
    {
    case EEntryFilter::Printable: accepted = ch >= 32 && ch <= 126; break;
    case EEntryFilter::Digits: accepted = ch >= u'0' && ch <= u'9'; break;
    case EEntryFilter::Address: accepted = (ch >= u'0' && ch <= u'9') || ch == u'.'; break;
    }
    if (!accepted || text.size() >= nMax)
        return false;
    text.push_back(ch);
    return true;
}
} // namespace multiscreen
