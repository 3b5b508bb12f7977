// CDDDlgSaveTaticForm: the tactical deployment's question whether the player's customised formation is
// saved - a background, the question and a Yes and a No button, answered with the mouse or the Y key.
// The owner reads m_bYesChosen when the dialog (type id DDDLG_TYPE_SAVE_TACTIC_FORM) closes.
//
// Inside the dialog: sprite and image set 0 are the Yes button, 1 the No button; text block 4 is the
// question. A button acts when the left button is released over it after it was pressed on it. 'N' or
// 'n' clears the answer without closing (kept as the game has it: the key has no visible effect).
#pragma once

#include "base/Pt2i.h"
#include "engine/DDDialog.h"

class CDDDlgSaveTaticForm : public CDDDialog
{
public:
    static constexpr int YES_BUTTON_ID = 0;
    static constexpr int NO_BUTTON_ID = 1;
    static constexpr int QUESTION_BLOCK_ID = 4;

    // Not full screen; the answer starts as no. Builds the dialog (Init).
    explicit CDDDlgSaveTaticForm(const CPt2i& position);
    ~CDDDlgSaveTaticForm() override = default;

    // Background (file 3719), the question at (50, 50), Yes (file 212) at (450, 295) and No (file 213)
    // at (510, 295), both at the dialog's base z + 50. 0.
    HRESULT Init() override;
    HRESULT Update() override { return S_OK; }
    // Consumes every message (the pass-on flag is cleared).
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    // The result.
    bool m_bYesChosen = false;
    CDDCmbSprite* m_pYesButton = nullptr;
    CDDCmbSprite* m_pNoButton = nullptr;
};
