// STAND-IN: see DDDlgSlotNameEntry.h.
#include "shell/DDDlgSlotNameEntry.h"

#include "base/TextConv.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "shell/filedefs.h"

#include <cstring>

namespace
{
// Characters a file name may not hold (and control characters).
bool IsAllowed(unsigned char c)
{
    // The c >= 32 test must come first: strchr also finds the terminating NUL, and a NUL byte is
    // already turned away here. Bytes from 128 up pass.
    return c >= 32 && std::strchr("\\/:*?\"<>|", c) == nullptr;
}
} // namespace

CDDDlgSlotNameEntry::CDDDlgSlotNameEntry(const CPt2i& position, const CPt2i& okPos, const CPt2i& cancelPos,
                                         const CPt2i& promptPos, const CPt2i& entryPos, char* buffer, size_t bufferSize,
                                         const char16_t* prompt, const char* backgroundImage, const char* entryBarImage)
    : CDDDialog(backgroundImage, position, -1, DDDLG_TYPE_USER_INPUT, false), m_pBuffer(buffer),
      m_nBufferSize(bufferSize)
{
    // Ends the owner's text inside the buffer, so that the strlen in WM_CHAR and the conversion in
    // ShowEntry cannot run past it.
    if (m_pBuffer && m_nBufferSize > 0)
        m_pBuffer[m_nBufferSize - 1] = '\0';
    m_pOk = NewCmb3(FILE_GetFileName(FILEID_OK_BUTTON_SMALL), OK_BUTTON_ID, OK_BUTTON_ID, okPos.x, okPos.y, 10, true);
    m_pCancel = NewCmb3(FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL), CANCEL_BUTTON_ID, CANCEL_BUTTON_ID, cancelPos.x,
                        cancelPos.y, 10, true);
    NewImageSetAndSprite(entryBarImage, ENTRY_BAR_ID, ENTRY_BAR_ID, 1, 1, entryPos.x - 5, entryPos.y - 5, 5, true);
    if (CTextBlock* block = NewTextBlock(PROMPT_TEXT, 0, prompt ? prompt : u"", promptPos))
        block->m_nZ = 10;
    if (CTextBlock* block = NewTextBlock(ENTRY_TEXT, 0, u"", entryPos))
        block->m_nZ = 10;
    // Comes last because it needs the ENTRY_TEXT block; a name already in the buffer is shown at
    // once.
    ShowEntry();
}

void CDDDlgSlotNameEntry::ShowEntry()
{
    // The underscore is a cursor for display only and never enters the buffer.
    if (CTextBlock* block = GetTextBlock(ENTRY_TEXT))
        block->SetText(WLIB_AnsiToWideString(m_pBuffer ? m_pBuffer : "") + u"_");
}

LRESULT CDDDlgSlotNameEntry::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    if (passOn)
        *passOn = false;
    const CPt2i point(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
    switch (message)
    {
    case WM_CHAR:
    {
        const auto c = static_cast<unsigned char>(wParam & 0xFF);
        // A null buffer counts as length 0, which also keeps Backspace from touching it.
        const size_t length = m_pBuffer ? std::strlen(m_pBuffer) : 0;
        if (c == 13)
        {
            m_bOkChosen = true;
            RequestClose();
        }
        else if (c == 8 && length > 0)
            m_pBuffer[length - 1] = '\0';
        else if (m_pBuffer && IsAllowed(c) && length + 1 < m_nBufferSize)
        {
            // One byte is kept for the NUL: with a buffer of 8, the seventh character is taken at
            // length 6 (6 + 1 < 8), and at length 7 nothing more is.
            m_pBuffer[length] = static_cast<char>(c);
            m_pBuffer[length + 1] = '\0';
        }
        ShowEntry();
        break;
    }
    case WM_KEYDOWN:
        // Cancelling leaves the typed text in the buffer, so the owner must go by m_bOkChosen and
        // not by the text.
        if (wParam == VK_ESCAPE)
            RequestClose();
        break;
    case WM_LBUTTONDOWN:
        for (CDDCmbSprite* button : {m_pOk, m_pCancel})
            if (button)
                button->SetState(button->HitTest(point, true));
        break;
    case WM_LBUTTONUP:
        // A button answers only if the press before it set its state, so a release dragged onto it
        // from elsewhere does nothing.
        if (m_pOk && m_pOk->GetState() && m_pOk->HitTest(point, true))
        {
            m_bOkChosen = true;
            RequestClose();
        }
        else if (m_pCancel && m_pCancel->GetState() && m_pCancel->HitTest(point, true))
            RequestClose();
        for (CDDCmbSprite* button : {m_pOk, m_pCancel})
            if (button)
                button->SetState(false);
        break;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
