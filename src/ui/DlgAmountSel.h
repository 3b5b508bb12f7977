// CDDDlgAmountSel: a number chosen with a horizontal slider between a minimum and a maximum, shown as a
// number or a percentage, answered with OK or Cancel (type DDDLG_TYPE_AMOUNT_SELECTION, at (213, 171));
// Escape answers as Cancel does.
// The palace asks it for an amount of a city's gold and, on its city-control page, for percentages.
//
// The slider is the kit's right-edge knob (ui/Slider.h): the knob's right edge marks the value, placed
// at floor(X + (value - minimum) * W / (maximum - minimum)) - K; the cursor gives minimum +
// ceil((c - X) * (maximum - minimum) / W), the ends exactly the minimum and the maximum. A maximum equal
// to the minimum keeps the value at the minimum.
//
// Inside the dialog: OK sprite 0 at (465, 300), Cancel sprite 1 at (520, 300), the bar sprite 2 at
// (65, 130), the knob sprite 3 at y 120 (z 16); the message text block 0 at (50, 50) wrapped at 300
// pixels, the value text block 1 at (65, 100).
#pragma once

#include "engine/DDDialog.h"
#include "ui/Slider.h"

#include <string>

class CDDCmbSprite;

class CDDDlgAmountSel : public CDDDialog
{
public:
    static constexpr int OK_ID = 0;
    static constexpr int CANCEL_ID = 1;
    static constexpr int BAR_ID = 2;
    static constexpr int KNOB_ID = 3;
    static constexpr int MESSAGE_BLOCK_ID = 0;
    static constexpr int VALUE_BLOCK_ID = 1;
    static constexpr int MESSAGE_WIDTH = 300;
    static constexpr int NOT_DRAGGING = -1;
    static constexpr const char* BAR_IMAGE = "images\\cmn\\cmn_Horizontal_sliding_bar.bmp";
    static constexpr const char* KNOB_IMAGE = "images\\cmn\\cmn_btn_Horizontal_Slider.BMP";
    static constexpr const char* GOLD_BACKGROUND = "images\\wrld\\dlgPalaceGivingMoney_Bkgnd.bmp";

    CDDDlgAmountSel(int minimum, int maximum, int start, const std::u16string& message, const char* background,
                    bool percentage);

    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    int GetMinimum() const { return m_nMinimum; }
    int GetMaximum() const { return m_nMaximum; }
    bool IsPercentage() const { return m_bPercentage; }
    bool IsDragging() const { return m_nDragged != NOT_DRAGGING; }
    // The value as the dialog shows it ("%d" or "%d%%").
    std::u16string ValueText() const;

    // --- results, read by the owner after the close (the tag and m_anUserValue are the base's)
    bool m_bConfirmed = false;
    int m_nAmount = 0;

private:
    CUiSlider Slider() const;
    void PlaceKnob();
    void OnMouseMove(const CPt2i& point);

    CDDCmbSprite* m_pOk = nullptr;
    CDDCmbSprite* m_pCancel = nullptr;
    int m_nMaximum = 0;
    int m_nMinimum = 0;
    int m_nDragged = NOT_DRAGGING;
    bool m_bPercentage = false;
};
