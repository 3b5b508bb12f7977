/*
 * Edits one line of Windows-1252 text directly in the owner's buffer and shows it with a blinking
 * caret. An accepted key changes the buffer first, and Redisplay then rebuilds the visible text
 * and the caret's place from it. Characters that are not allowed or do not fit go to Refuse, which
 * switches the entry bar's cell; Update switches it back and blinks the caret, so both depend on
 * Update being called regularly. When the dialog closes, m_bConfirmed holds the answer.
 */
#include "shell/DDDlgUserInput.h"

#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "platform/platform.h"
#include "shell/DialogButtons.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <cstring>
#include <string>

namespace
{
CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}
} // namespace

CDDDlgUserInput::CDDDlgUserInput(const CPt2i& position, const CPt2i& okPos, const CPt2i& cancelPos,
                                 const CPt2i& promptPos, const CPt2i& entryPos, char* buffer, int bufferSize,
                                 const char16_t* prompt, const char* backgroundImage, const char* entryBarImage)
    : CDDDialog(position, DDDLG_TYPE_USER_INPUT, false), m_nBufferSize(bufferSize), m_pBuffer(buffer)
{
    // A buffer the dialog cannot write into safely is treated as one without room.
    if (!m_pBuffer || m_nBufferSize < 1)
    {
        WLIB_Log(100, "CDDDlgUserInput - no buffer to write into (size %d)\n", bufferSize);
        // The pair of null and 0 is what the other methods test: the text then reads as empty,
        // each typed character is refused, and Enter, which needs some text, cannot confirm.
        m_pBuffer = nullptr;
        m_nBufferSize = 0;
    }
    else
        m_pBuffer[m_nBufferSize - 1] = '\0'; // whatever the owner put there, the text ends in the buffer
    // Must follow the buffer checks, since Init reads the buffer to show the text already in it.
    Init(okPos, cancelPos, promptPos, entryPos, prompt, backgroundImage, entryBarImage);
}

HRESULT CDDDlgUserInput::Init(const CPt2i& okPos, const CPt2i& cancelPos, const CPt2i& promptPos,
                              const CPt2i& entryPos, const char16_t* prompt, const char* backgroundImage,
                              const char* entryBarImage)
{
    WLIB_Log(25, "Entering CDDDlgUserInput::Init\n");
    NewBackground(backgroundImage);
    m_pOkButton = NewCmb3(FILE_GetFileName(FILEID_OK_BUTTON_SMALL), OK_BUTTON_ID, OK_BUTTON_ID, okPos.x, okPos.y,
                          2000, true);
    m_pCancelButton = NewCmb3(FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL), CANCEL_BUTTON_ID, CANCEL_BUTTON_ID,
                              cancelPos.x, cancelPos.y, 2000, true);

    // This catalogue entry serves only as a pattern for the prompt's block; its text is replaced
    // by the caller's prompt below.
    const CTextBlock* style =
        g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD") : nullptr;
    if (CTextBlock* block = NewLocalTextBlock(PROMPT_BLOCK_ID, style, promptPos))
    {
        block->m_nWidth = PROMPT_WIDTH;
        block->SetText(prompt ? prompt : u"");
    }

    const std::u16string text = WLIB_AnsiToWideString(m_pBuffer ? m_pBuffer : "");
    CTextBlock* entry = NewTextBlock(ENTRY_BLOCK_ID, ENTRY_FONT, text.c_str(), entryPos + ENTRY_TEXT_OFFSET);
    if (entry)
    {
        entry->m_nZ = 2000;
        entry->SetVisible(true);
    }

    // The bar has two cells side by side: column 1 is its normal look, column 0 the one Refuse
    // shows.
    CDDImageSet* barSet = NewImageSet(entryBarImage, ENTRY_BAR_ID, 1, 2, false);
    if (CDDSprite* bar = NewSprite2(barSet, ENTRY_BAR_ID, entryPos.x, entryPos.y, 1))
    {
        bar->Show(true);
        bar->SetCol(1);
    }

    if (entry)
    {
        if (CTextBlock* caret = NewTextBlock(CARET_BLOCK_ID, entry->m_nFont, u"_",
                                             CPt2i(0, 0)))
        {
            caret->m_nZ = 2000;
            // The caret stands right behind the text, so its place is known only once the entry
            // block exists and its text can be measured.
            caret->m_nX = entry->m_nX + TextWidth(entry->GetText());
            caret->m_nY = entry->m_nY;
        }
    }
    return S_OK;
}

int CDDDlgUserInput::TextWidth(const std::u16string& text) const
{
    const CTextBlock* entry = GetTextBlock(ENTRY_BLOCK_ID);
    // Measures in the entry block's own font, so the result matches what is drawn; ENTRY_FONT
    // stands in while there is no block, and a missing font gives 0.
    CGameFont* font = g_FontManager.GetFont(entry ? entry->m_nFont : ENTRY_FONT);
    return font ? font->GetTextExtent(text.c_str(), FONT_EXTENT_WIDEST).cx : 0;
}

int CDDDlgUserInput::GetLimit() const
{
    // The right edge for text, in the same coordinates as the entry block's m_nX: a bar at x 100
    // and 200 wide gives 300 - RIGHT_MARGIN.
    const CDDSprite* bar = GetSprite(ENTRY_BAR_ID);
    return bar ? bar->GetX() + bar->GetWidth() - RIGHT_MARGIN : 0;
}

bool CDDDlgUserInput::IsAllowedChar(int ch)
{
    // The printable characters of Windows-1252: ASCII, the typographic 0x80..0x9F the code page
    // defines, and 0xA0..0xFF.
    const bool printable = (ch >= 32 && ch <= 126) || (ch >= 0xA0 && ch <= 0xFF) ||
                           (ch >= 0x80 && ch <= 0x9F && ch != 0x81 && ch != 0x8D && ch != 0x8F && ch != 0x90 &&
                            ch != 0x9D);
    if (!printable)
        return false;
    // The forbidden characters are all ASCII, so codes above 126 skip the search. A 0, which
    // strchr would find as the string's end, was already turned away as not printable.
    return ch > 126 || std::strchr("\\/?|><:*\"", ch) == nullptr;
}

void CDDDlgUserInput::Refuse()
{
    ++m_nRefusals;
    // A further refusal during the flash restarts its time.
    m_dwRefusedAt = GetTickCount();
    m_bRefusalShown = true;
    // The entry bar shows its other cell for a moment.
    if (CDDSprite* bar = GetSprite(ENTRY_BAR_ID))
        bar->SetCol(0);
}

HRESULT CDDDlgUserInput::Update()
{
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: refused at 0xFFFFFFF0 and now at
    // 0x10 gives 32 ms.
    if (m_bRefusalShown && now - m_dwRefusedAt >= REFUSAL_FLASH_MS)
    {
        m_bRefusalShown = false;
        if (CDDSprite* bar = GetSprite(ENTRY_BAR_ID))
            bar->SetCol(1);
    }
    if (now - m_dwCaretTime >= CARET_BLINK_MS)
    {
        if (CTextBlock* caret = GetTextBlock(CARET_BLOCK_ID))
            caret->SetVisible(caret->IsHidden());
        m_dwCaretTime = now;
    }
    return S_OK;
}

void CDDDlgUserInput::Redisplay()
{
    CTextBlock* entry = GetTextBlock(ENTRY_BLOCK_ID);
    if (!entry)
        return;
    std::u16string shown = WLIB_AnsiToWideString(m_pBuffer ? m_pBuffer : "");
    const int limit = GetLimit();
    int width = TextWidth(shown);
    // Characters are dropped from the front until the rest ends left of the limit, so the end
    // being typed stays in view. Only the shown copy is shortened; the buffer keeps the whole
    // text.
    while (!shown.empty() && entry->m_nX + width >= limit)
    {
        shown.erase(0, 1);
        width = TextWidth(shown);
    }
    entry->SetText(shown);
    entry->SetVisible(true);
    if (CTextBlock* caret = GetTextBlock(CARET_BLOCK_ID))
    {
        caret->m_nX = entry->m_nX + width;
        caret->m_nY = entry->m_nY;
    }
}

LRESULT CDDDlgUserInput::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "CDDDlgUserInput DDDlgOptions::HandleMessage\n");
    if (passOn)
        *passOn = false;
    const CPt2i point = PointOf(lParam);
    CTextBlock* caret = GetTextBlock(CARET_BLOCK_ID);

    switch (message)
    {
    case WM_LBUTTONDOWN:
        if (caret)
            caret->SetVisible(true);
        DD_PressButtonsAt({m_pOkButton, m_pCancelButton}, point);
        break;
    case WM_LBUTTONUP:
        // m_bConfirmed is read after the helper has run, because the helper receives it to write
        // the answer. The text is emptied only when an answer was given and it was not OK; any
        // other release leaves it alone.
        if (GAME_AnswerOkCancel(*this, m_pOkButton, m_pCancelButton, point, m_bConfirmed) && !m_bConfirmed &&
            m_pBuffer)
            m_pBuffer[0] = '\0';
        break;
    case WM_KEYDOWN:
        if (GAME_IsCancelKey(message, wParam))
        {
            m_bConfirmed = false;
            if (m_pBuffer)
                m_pBuffer[0] = '\0';
            RequestClose();
        }
        break;
    case WM_CHAR:
    {
        // The whole value is kept, not just its low byte, so that the code for a character outside
        // the code page can still be recognised below.
        const int ch = static_cast<int>(wParam);
        const size_t length = m_pBuffer ? std::strlen(m_pBuffer) : 0;
        if (ch == 10 || ch == 13)
        {
            if (caret)
                caret->SetVisible(false);
            // Enter on an empty text leaves the dialog open.
            if (length > 0)
            {
                m_bConfirmed = true;
                RequestClose();
            }
        }
        else if (ch == 8)
        {
            // Length is 0 for a null buffer too, so this test also guards the write.
            if (length > 0)
                m_pBuffer[length - 1] = '\0';
            Redisplay();
        }
        else if (ch == static_cast<int>(plat::CHAR_NOT_IN_CODE_PAGE))
            Refuse(); // typed, but not a character of the code page
        else if (ch >= 32 && ch <= 0xFF)
        {
            // A character that is refused, or one more than the buffer or the entry bar holds, is
            // refused where the player sees it.
            if (!m_pBuffer || static_cast<int>(length) >= m_nBufferSize - 1 || !IsAllowedChar(ch))
            {
                Refuse();
                break;
            }
            // The character is written on trial, because the width can only be measured on the
            // complete text. If that passes the bar's limit, the NUL goes back to the old length
            // and the player sees a refusal.
            m_pBuffer[length] = static_cast<char>(ch);
            m_pBuffer[length + 1] = '\0';
            CTextBlock* entry = GetTextBlock(ENTRY_BLOCK_ID);
            if (entry && entry->m_nX + TextWidth(WLIB_AnsiToWideString(m_pBuffer)) > GetLimit())
            {
                m_pBuffer[length] = '\0';
                Refuse();
            }
            Redisplay();
        }
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
