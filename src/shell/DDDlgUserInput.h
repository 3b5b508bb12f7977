// CDDDlgUserInput: one line of text entry - a prompt, an entry bar with a blinking caret, OK and
// Cancel. It writes straight into the owner's character buffer (narrow Windows-1252, NUL-terminated),
// which holds the initial text on entry and the result on exit. Owners use it for names that become
// file names, so the characters \ / ? | > < : * " are refused. Dialog type id DDDLG_TYPE_USER_INPUT.
//
// Keys (WM_CHAR): Enter (10 or 13) accepts a non-empty entry; Backspace drops the last character;
// the printable characters of Windows-1252 (32 to 126, the defined ones of 0x80 to 0x9F, 0xA0 to 0xFF)
// are appended. A character that is not taken - a refused one, a typed character outside the code page
// (plat::CHAR_NOT_IN_CODE_PAGE), one more than the buffer holds (size - 1 characters) or one that would
// run past the entry bar (its right end less 10 pixels) - is refused visibly: the entry bar shows its
// other cell for REFUSAL_FLASH_MS. OK accepts whatever the buffer holds; Cancel, and Escape (WM_KEYDOWN),
// empty the buffer. The caret blinks every CARET_BLINK_MS through GetTickCount (the platform clock).
//
// Ids: text block 0 the prompt, 1 the entry text, 2 the caret; sprite 2 the entry bar; sprites 0 and 1
// the buttons.
#pragma once

#include "base/Pt2i.h"
#include "engine/DDDialog.h"

#include <cstdint>

class CDDCmbSprite;

class CDDDlgUserInput : public CDDDialog
{
public:
    static constexpr int OK_BUTTON_ID = 0;
    static constexpr int CANCEL_BUTTON_ID = 1;
    static constexpr int ENTRY_BAR_ID = 2;
    static constexpr int PROMPT_BLOCK_ID = 0;
    static constexpr int ENTRY_BLOCK_ID = 1;
    static constexpr int CARET_BLOCK_ID = 2;
    static constexpr int PROMPT_WIDTH = 400;
    static constexpr int ENTRY_FONT = 0;
    static constexpr CPt2i ENTRY_TEXT_OFFSET{5, 1}; // from the entry bar
    static constexpr int RIGHT_MARGIN = 10;         // the text stops this far before the bar's end
    static constexpr DWORD CARET_BLINK_MS = 500;
    static constexpr DWORD REFUSAL_FLASH_MS = 250;

    // The dialog at `position` (screen); the other positions are relative to it. `buffer` of
    // `bufferSize` bytes (terminator included) stays the owner's and must outlive the dialog.
    CDDDlgUserInput(const CPt2i& position, const CPt2i& okPos, const CPt2i& cancelPos, const CPt2i& promptPos,
                    const CPt2i& entryPos, char* buffer, int bufferSize, const char16_t* prompt,
                    const char* backgroundImage, const char* entryBarImage);

    // Builds the dialog (called by the constructor). 0.
    HRESULT Init(const CPt2i& okPos, const CPt2i& cancelPos, const CPt2i& promptPos, const CPt2i& entryPos,
                 const char16_t* prompt, const char* backgroundImage, const char* entryBarImage);
    HRESULT Init() override { return S_OK; }
    // The caret blink.
    HRESULT Update() override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;
    bool TakesTyping() const override { return true; }

    // True when the character may be typed into a name.
    static bool IsAllowedChar(int ch);
    // Characters refused so far, and whether the refusal is showing now.
    int GetRefusalCount() const { return m_nRefusals; }
    bool IsRefusalShown() const { return m_bRefusalShown; }
    // The x the entry text must stay below (the entry bar's right end less the margin).
    int GetLimit() const;

    // An identifier of the question the owner may store and read back (such as the prompt's text
    // index); not used by the dialog.
    int32_t m_nSpareValue = -1;
    bool m_bConfirmed = false; // closed with OK or Enter

protected:
    // The entry text shows the buffer from its first character that fits; the caret follows it.
    void Redisplay();
    // Shows that a typed character was not taken.
    void Refuse();
    // Width of a text in the entry text's font (0 without the font).
    int TextWidth(const std::u16string& text) const;

    CDDCmbSprite* m_pOkButton = nullptr;
    CDDCmbSprite* m_pCancelButton = nullptr;
    int32_t m_nBufferSize = 0;
    char* m_pBuffer = nullptr;
    DWORD m_dwCaretTime = 0;
    int m_nRefusals = 0;
    DWORD m_dwRefusedAt = 0;
    bool m_bRefusalShown = false;
};
