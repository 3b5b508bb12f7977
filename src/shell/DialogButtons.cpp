/*
 * Turns a mouse release into a dialog's answer and close request, and recognises the cancelling
 * key.
 */
#include "shell/DialogButtons.h"

#include "engine/DDDialog.h"

bool GAME_AnswerOkCancel(CDDDialog& dialog, CDDCmbSprite* ok, CDDCmbSprite* cancel, const CPt2i& point,
                         bool& confirmed, bool bCancelFirst)
{
    const int released =
        bCancelFirst ? DD_ReleaseButtonsAt({cancel, ok}, point) : DD_ReleaseButtonsAt({ok, cancel}, point);
    if (released != 0 && released != 1)
        return false;
    // With bCancelFirst the list starts with Cancel, so index 1 is OK.
    confirmed = bCancelFirst ? released == 1 : released == 0;
    dialog.RequestClose();
    return true;
}

bool GAME_IsCancelKey(UINT message, WPARAM wParam)
{
    return message == WM_KEYDOWN && wParam == VK_ESCAPE;
}
