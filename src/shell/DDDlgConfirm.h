// CDDDlgConfirm: the game's yes/no question - a background, a message and two push buttons, OK and
// Cancel, answered with the mouse or with the Y key. The owner reads the result (m_bConfirmed) in its
// dialog-closing handler, recognising the dialog by its type id (DDDLG_TYPE_CONFIRM).
//
// Inside the dialog: sprite and image set 0 are the OK button, 1 the Cancel button; text block 4 is
// the message. Derived dialogs may add buttons with sprite ids 2 to 4, whose choice is reported in
// m_bButton2Chosen .. m_bButton4Chosen.
//
// A button acts when the left button is released over it after it was pressed on it: pressing a
// button and releasing the mouse elsewhere only releases the button. 'Y' or 'y' confirms and closes;
// 'N' or 'n' clears the result and leaves the dialog open; Escape answers as Cancel does (no button
// chosen) and closes.
#pragma once

#include "base/Pt2i.h"
#include "base/wlib_string.h"
#include "engine/DDDialog.h"

class CDDCmbSprite;

class CDDDlgConfirm : public CDDDialog
{
public:
    // Sprite, image-set and text-block ids inside the dialog.
    static constexpr int OK_BUTTON_ID = 0;
    static constexpr int CANCEL_BUTTON_ID = 1;
    static constexpr int MESSAGE_BLOCK_ID = 4;
    static constexpr int OK_PRESSED_LABEL_ID = 0;
    static constexpr int OK_RELEASED_LABEL_ID = 1;
    static constexpr int CANCEL_PRESSED_LABEL_ID = 2;
    static constexpr int CANCEL_RELEASED_LABEL_ID = 3;
    // Depth of a message given as text: in front of everything else of the dialog.
    static constexpr int TEXT_MESSAGE_Z = 32667;

    // A question by text indices: the message is the localised block of `messageTextIndex` (-1: no
    // message); each label index names a localised block used as a button label (-1: none). Positions
    // of the message and the buttons are relative to the dialog. Builds the dialog (Init).
    CDDDlgConfirm(const CPt2i& position, const char* backgroundImage, const char* okImage, const char* cancelImage,
                  const CPt2i& messagePos, const CPt2i& okPos, const CPt2i& cancelPos, int messageTextIndex,
                  int okPressedLabel, int okReleasedLabel, int cancelPressedLabel, int cancelReleasedLabel);
    // A question with its own text, shown in the font, size and alignment of the localised block of
    // `styleTextIndex`; no button labels. Builds the dialog (InitWithText).
    CDDDlgConfirm(const CPt2i& position, const char* backgroundImage, const char* okImage, const char* cancelImage,
                  const CPt2i& messagePos, const CPt2i& okPos, const CPt2i& cancelPos, int styleTextIndex,
                  const char16_t* messageText, bool fullScreen);
    ~CDDDlgConfirm() override;

    // Builds the background, the message of the text index and both buttons. 0.
    HRESULT Init() override;
    // The same with the background of the path and the given message text in the style of the block
    // of `styleTextIndex` (the default font when that index has no block). 0.
    HRESULT InitWithText(const char* backgroundImage, const char16_t* messageText, int styleTextIndex);
    HRESULT Update() override { return S_OK; }
    // Consumes every message (the pass-on flag is cleared); see the top of this file.
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    // An identifier of the question that the owner may store (such as the message's text index) and
    // read back when the dialog closes; -1 unless the owner sets it. It is the dialog's tag.
    int GetSpareValue() const { return GetTag(); }
    void SetSpareValue(int value) { SetTag(value); }

    // --- results, read by the owner when the dialog closes
    bool m_bConfirmed = false;     // closed through OK (button 0) or the Y key
    bool m_bButton2Chosen = false; // closed through the button with that sprite id (derived dialogs)
    bool m_bButton3Chosen = false;
    bool m_bButton4Chosen = false;

    // --- what the dialog is built from
    CMyString m_BackgroundImage;
    CMyString m_OkImage;     // 1 x 2 cells: released, pressed
    CMyString m_CancelImage; // 1 x 2 cells: released, pressed
    CPt2i m_ptMessage;
    CPt2i m_ptOk;
    CPt2i m_ptCancel;
    int32_t m_nMessageTextIndex = -1;
    int32_t m_nOkPressedLabel = -1;
    int32_t m_nOkReleasedLabel = -1;
    int32_t m_nCancelPressedLabel = -1;
    int32_t m_nCancelReleasedLabel = -1;
    // Room for the pictures and positions of derived dialogs; not used here.
    CMyString m_FurtherImages[3];
    CPt2i m_ptFurther[3];

protected:
    // The OK and Cancel buttons with their labels.
    void BuildButtons();
    // The mouse press of HandleMessage, given the topmost sprite under the point (transparent pixels
    // count): a button shows pressed; anything else (or no sprite) is left as it is.
    void HandleButtonPress(CDDSprite* sprite);
    // The mouse release of HandleMessage (DD_ReleaseButtonsAt over the buttons of ids 0 to 4): the first
    // pressed one under the point closes the dialog with its result; every button is released.
    void HandleButtonRelease(const CPt2i& point);
    // The key answer of HandleMessage: 'Y'/'y' confirms and closes, 'N'/'n' clears the result.
    void HandleAnswerKey(WPARAM key);
    // Escape (GAME_IsCancelKey): the Cancel button's answer - nothing confirmed, no button chosen - and
    // the dialog closes. True when the message was Escape.
    bool HandleCancelKey(UINT message, WPARAM wParam);
    // A toggle button from a 1 x 2 sheet with colour key, with the labels of the two text indices.
    CDDCmbSprite* BuildButton(const char* image, int id, const CPt2i& position, int releasedLabel,
                              int releasedLabelId, int pressedLabel, int pressedLabelId);
};
