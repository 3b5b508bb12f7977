// The OK and Cancel buttons of the shell's common dialogs, answered on the mouse release.
#pragma once

#include "base/Pt2i.h"
#include "platform/win32.h"

class CDDCmbSprite;
class CDDDialog;

// Releases the dialog's OK and Cancel buttons at the point (DD_ReleaseButtonsAt): the button pressed
// there and still under the point answers the dialog. `confirmed` becomes true for OK, false for Cancel,
// and the dialog is asked to close; true is returned. Neither answering leaves `confirmed` alone and
// returns false. With bCancelFirst a release over both buttons (overlapping pictures) cancels, otherwise
// it confirms. A null button never answers.
bool GAME_AnswerOkCancel(CDDDialog& dialog, CDDCmbSprite* ok, CDDCmbSprite* cancel, const CPt2i& point,
                         bool& confirmed, bool bCancelFirst = false);
// Whether the message is Escape pressed (WM_KEYDOWN, VK_ESCAPE): every dialog with a Cancel (or No)
// button answers it as that button does.
bool GAME_IsCancelKey(UINT message, WPARAM wParam);
