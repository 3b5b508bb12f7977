// STAND-IN for the game's text entry dialog (CDDDlgUserInput, dialog type 10), which is being built
// elsewhere: the options dialog's save page needs a name entry now. It has the same type id, spare
// value (the tag), result flag and owner-supplied buffer, so the save page switches over by replacing
// the construction in CDDDlgOptions::OpenNameEntry; this file then goes.
//
// One line of text written straight into the owner's buffer (NUL-terminated, at most size - 1 bytes);
// characters not allowed in a file name are refused. Enter or OK confirm, Escape or Cancel cancel;
// Backspace removes the last character.
#pragma once

#include "base/Pt2i.h"
#include "engine/DDDialog.h"

#include <cstddef>

class CDDCmbSprite;

class CDDDlgSlotNameEntry : public CDDDialog
{
public:
    static constexpr int OK_BUTTON_ID = 0, CANCEL_BUTTON_ID = 1;
    static constexpr int PROMPT_TEXT = 0, ENTRY_TEXT = 1;
    static constexpr int ENTRY_BAR_ID = 2;

    // Positions after the first are relative to the dialog.
    CDDDlgSlotNameEntry(const CPt2i& position, const CPt2i& okPos, const CPt2i& cancelPos, const CPt2i& promptPos,
                        const CPt2i& entryPos, char* buffer, size_t bufferSize, const char16_t* prompt,
                        const char* backgroundImage, const char* entryBarImage);

    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    int GetSpareValue() const { return GetTag(); }
    void SetSpareValue(int value) { SetTag(value); }

    bool m_bOkChosen = false; // result: closed with OK or Enter

private:
    void ShowEntry();

    char* m_pBuffer;
    size_t m_nBufferSize;
    CDDCmbSprite* m_pOk = nullptr;
    CDDCmbSprite* m_pCancel = nullptr;
};
