// DDDlgBttlCivSel: the civilisation of each army of a custom battle, chosen before the battle is set
// up. Per army a label ("Army n:"), the name of the chosen civilisation and a back and a forward arrow
// that cycle through the eight civilisations (1 wraps back to 8, 8 forward to 1). OK writes the
// choices into the owner's array and asks to close; Escape asks to close without a choice (there is no
// Cancel button), so the owner's array is written only on OK. Dialog type id DDDLG_TYPE_BATTLE_CIV_SELECTION.
//
// Ids inside the dialog: sprite and image set 0 the OK button; for army n (1-based) the back arrow is
// sprite n, the forward arrow sprite n + 5, the label text block n and the name text block n + 5;
// image set 1 the back arrow, 2 the forward arrow; text block 0 the prompt. Armies sit in two columns
// 200 pixels apart, army n in column (n - 1) mod 2 and row (n - 1) div 2.
#pragma once

#include "base/Pt2i.h"
#include "engine/DDDialog.h"

#include <cstdint>

class CDDCmbSprite;

class DDDlgBttlCivSel : public CDDDialog
{
public:
    static constexpr int MAX_ARMIES = 4;
    static constexpr int CIVILIZATION_COUNT = 8;
    static constexpr const char* BACKGROUND = "images\\wrld\\wrld_dlg_bkgnd_CityPopup.bmp";
    static constexpr const char* OK_IMAGE = "images\\cmn\\cmn_btn_OkSmall.bmp";
    static constexpr int BACK_ARROW_FILE_ID = 237;
    static constexpr int FORWARD_ARROW_FILE_ID = 238;

    static constexpr int OK_BUTTON_ID = 0;
    static constexpr int BACK_ARROW_SET = 1, FORWARD_ARROW_SET = 2;
    static constexpr int FORWARD_ARROW_OFFSET = 5; // sprite n + 5; also the name block n + 5
    static constexpr int LAST_ARROW_ID = 10;       // sprites 1..10 are arrows (5 and 10 stay unused)
    static constexpr int PROMPT_BLOCK_ID = 0;
    static constexpr CPt2i OK_POS{435, 300};
    static constexpr CPt2i PROMPT_POS{50, 20};
    static constexpr CPt2i FIRST_ARMY{50, 70};
    static constexpr int COLUMN_WIDTH = 200, ROW_GAP = 90, ARROW_Y = 60, ARROW_GAP = 10, NAME_Y = 20;
    static constexpr int OK_Z = 1, ARROW_Z = -1, NAME_Z = 2;

    // The dialog at the position for `armyCount` armies (at most 4); the choices go to output[0..n-1]
    // on OK. Every army starts with civilisation 1.
    DDDlgBttlCivSel(const CPt2i& position, int armyCount, int32_t* output);
    ~DDDlgBttlCivSel() override;

    HRESULT Init() override;
    HRESULT Update() override { return S_OK; }
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    // Where army n (1-based) sits, relative to the dialog.
    CPt2i GetArmyPosition(int n) const;
    // The current choice of army n (1-based), 1..8; 0 outside 1..4.
    int GetCivilization(int n) const;
    int GetArmyCount() const { return m_nArmyCount; }

    bool m_bOkChosen = false; // result

private:
    // Name block n takes the text of the civilisation's localised block (empty when it has none).
    void ShowCivilizationName(int n);
    // The arrow of sprite id `id` on a release at `point`: when it shows pressed and the point is on
    // it, army n steps by `step`. It is released either way.
    void ReleaseArrow(int id, int n, int step, const CPt2i& point);

    CDDCmbSprite* m_pOkButton = nullptr;
    int32_t m_anCivilizations[MAX_ARMIES] = {1, 1, 1, 1};
    int m_nArmyCount = 0;
    int32_t* m_pOutput = nullptr; // the owner's array
};
