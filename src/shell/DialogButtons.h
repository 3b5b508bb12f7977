// The OK and Cancel buttons of the shell's common dialogs, answered on the mouse release.
#pragma once

#include "base/Pt2i.h"

class CDDCmbSprite;
class CDDDialog;

// Releases the dialog's OK and Cancel buttons at the point (DD_ReleaseButtonsAt): the button pressed
// there and still under the point answers the dialog. `confirmed` becomes true for OK, false for Cancel,
// and the dialog is asked to close; true is returned. Neither answering leaves `confirmed` alone and
// returns false. With bCancelFirst a release over both buttons (overlapping pictures) cancels, otherwise
// it confirms. A null button never answers.
bool GAME_AnswerOkCancel(CDDDialog& dialog, CDDCmbSprite* ok, CDDCmbSprite* cancel, const CPt2i& point,
                         bool& confirmed, bool bCancelFirst = false);
