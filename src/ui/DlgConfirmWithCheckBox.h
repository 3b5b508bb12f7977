// CDDDlgConfirmWithCheckBox: the small OK/Cancel question with a check box "show this question again"
// below its text (type DDDLG_TYPE_CONFIRM_WITH_CHECK_BOX). The opener asks it only while an option says
// so, builds it with the box ticked and, when it closes, stores m_bShowAgain in that option - so the
// player switches the question off from the question itself.
//
// Layout (dialog coordinates), the small question's: background file 3719 at (213, 171), OK (file 212)
// at (450, 295), Cancel (file 213) at (510, 295), the question at (50, 50); the check box is sprite and
// image set 6 from file 129 (1 x 2 cells: column 1 ticked) at (50, 200), its label text block 6
// "LOCALTEXT_SHOW_THIS_DLG" at (box width + 55, 205).
//
// Only the box's own picture flips it (a click on its label does not); its last state is m_bShowAgain
// whatever the answer, Cancel included. OK and Cancel act when released over the button pressed before;
// releasing elsewhere only returns the button to its normal look. Escape answers as Cancel does (the box
// keeps its state); no other key is handled.
#pragma once

#include "shell/DDDlgConfirm.h"

class CDDDlgConfirmWithCheckBox : public CDDDlgConfirm
{
public:
    static constexpr int CHECK_BOX_ID = 6;   // sprite and image set
    static constexpr int LABEL_BLOCK_ID = 6; // text block
    static constexpr int CHECK_BOX_X = 50;
    static constexpr int CHECK_BOX_Y = 200;
    static constexpr int LABEL_GAP = 55; // label x = box width + gap
    static constexpr int LABEL_Y = 205;

    // The question of the text index (also the initial tag) with the box ticked when `checked`.
    CDDDlgConfirmWithCheckBox(int messageTextIndex, bool checked);

    HRESULT Update() override { return S_OK; }
    int HandleDialogClosing(CDDDialog*) override { return 0; }
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    // The box's state, read by the opener after the close.
    bool m_bShowAgain = true;
};
