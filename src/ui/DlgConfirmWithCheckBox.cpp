/*
 * Adds a check box and its label to the OK/Cancel question. The constructor lets the base build
 * the question, then sets its own type and tag and adds the box. HandleMessage deals with clicks
 * on the box itself and leaves the buttons and the cancel key to inherited handlers.
 */
#include "ui/DlgConfirmWithCheckBox.h"

#include "engine/DDSprite.h"
#include "shell/filedefs.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

namespace
{
CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}
} // namespace

CDDDlgConfirmWithCheckBox::CDDDlgConfirmWithCheckBox(int messageTextIndex, bool checked)
    : CDDDlgConfirm(UI_GetNoticeSite(EUiNoticeSite::SmallConfirm).position,
                    FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL), FILE_GetFileName(FILEID_OK_BUTTON_SMALL),
                    FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL), UI_GetNoticeSite(EUiNoticeSite::SmallConfirm).textPosition,
                    UI_GetNoticeSite(EUiNoticeSite::SmallConfirm).okPosition,
                    UI_GetNoticeSite(EUiNoticeSite::SmallConfirm).cancelPosition, messageTextIndex, -1, -1, -1, -1),
      m_bShowAgain(checked)
{
    SetTypeId(DDDLG_TYPE_CONFIRM_WITH_CHECK_BOX);
    // With the text index as tag, a CUiDialogRouter row added for the same text's key can
    // recognise this question among others of its type.
    SetTag(messageTextIndex);
    CDDSprite* box = NewImageSetAndSprite(FILE_GetFileName(FILEID_OPTIONS_CHECKBOX), CHECK_BOX_ID, CHECK_BOX_ID, 1, 2,
                                          CHECK_BOX_X, CHECK_BOX_Y, m_nBaseZ, false);
    if (box)
        box->SetCol(checked ? 1 : 0);
    // The label's x counts from the dialog's left edge, so the gap of 55 includes the box's own x
    // of 50. A box 20 wide ends at 70 and its label starts at 75; without a box the label starts
    // at 55.
    const int boxWidth = box ? box->GetWidth() : 0;
    NewLocalTextBlock(LABEL_BLOCK_ID, UI_GetLocalBlock("LOCALTEXT_SHOW_THIS_DLG"), CPt2i(boxWidth + LABEL_GAP, LABEL_Y));
}

LRESULT CDDDlgConfirmWithCheckBox::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    if (passOn)
        *passOn = false;
    if (message == WM_LBUTTONDOWN)
    {
        CDDSprite* sprite = GetSpriteAtPoint(PointOf(lParam), true);
        if (sprite && sprite->GetID() == CHECK_BOX_ID)
        {
            // The state flips on button-down, with no wait for the release, and the picture's
            // column follows it: 1 when ticked, 0 when not.
            m_bShowAgain = !m_bShowAgain;
            sprite->SetCol(m_bShowAgain ? 1 : 0);
        }
        else
            HandleButtonPress(sprite);
    }
    else if (message == WM_LBUTTONUP)
        HandleButtonRelease(PointOf(lParam));
    else
        HandleCancelKey(message, wParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
