// The choice of the philosophy a city promotes: eleven buttons in a grid of three columns (each with
// three cells: normal, pressed, selected), an info box with what the selected philosophy does to seven
// aspects of a city, OK and Cancel (Escape does what Cancel does). The dialog changes nothing: its opener
// reads m_bAccepted and, when it is true, m_nPhilosophy, and applies it (the library through
// CAMPAIGN_SetPromotedPhilosophy, the palace's city control page the same way).
#pragma once

#include "base/Pt2i.h"
#include "engine/DDDialog.h"

class CCastle;
class CDDCmbSprite;

class CDDDlgPhilosophySel : public CDDDialog
{
public:
    static constexpr int OK_BUTTON = 0;
    static constexpr int CANCEL_BUTTON = 1;
    // Philosophy i's button (and image set) is i + FIRST_BUTTON; its name text block i + 1.
    static constexpr int FIRST_BUTTON = 2;
    static constexpr int PHILOSOPHIES = 11;
    static constexpr int INFO_BOX = 14;
    static constexpr int NONE_SELECTED = -1;
    // Button cells.
    static constexpr int CELL_NORMAL = 0, CELL_PRESSED = 1, CELL_SELECTED = 2;
    // Text blocks: the title; each aspect's label and value (FIRST_ASPECT_TEXT + 2k, + 2k + 1).
    static constexpr int TITLE = 0;
    static constexpr int FIRST_ASPECT_TEXT = 14;
    static constexpr int LAST_ASPECT_TEXT = 27;

    // The dialog at the position on the background; OK and Cancel at their points; `philosophy` is the
    // result until one is accepted. The button of the city's promoted philosophy starts selected (none's
    // when that is out of range).
    CDDDlgPhilosophySel(const char* background, const CPt2i& position, const CPt2i& okAt, const CPt2i& cancelAt,
                        int philosophy, const CCastle& city);

    int HandleDialogClosing(CDDDialog* child) override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    bool m_bAccepted = false;
    int m_nPhilosophy = 0;

    // The selected button's philosophy (-1 before the dialog is built).
    int GetSelectedPhilosophy() const { return m_nSelected == NONE_SELECTED ? -1 : m_nSelected - FIRST_BUTTON; }
    // Shows the seven aspects of the philosophy in the info box.
    void UpdateInfoBox(int philosophy);

private:
    void Build(const CPt2i& okAt, const CPt2i& cancelAt);
    void Select(int button);
    void OnLButtonDown(const CPt2i& point);
    void OnLButtonUp(const CPt2i& point);
    // What Cancel (and Escape) does: close without a change.
    void Cancel();

    const CCastle& m_City;
    CDDCmbSprite* m_pOk = nullptr;
    CDDCmbSprite* m_pCancel = nullptr;
    int m_nSelected = NONE_SELECTED;
    CPt2i m_ptInfoBox;
};
