/*
 * Lets the player drag a knob along a bar to choose a whole number, then confirm or cancel. The
 * constructor builds the sprites and texts, and HandleMessage turns mouse and key messages into a
 * drag, a button press or a close. During a drag, OnMouseMove converts the cursor's x into
 * m_nAmount and brings the knob and the value text into line with it. The owner reads m_bConfirmed
 * and m_nAmount after the close.
 */
#include "ui/DlgAmountSel.h"

#include "base/wlib_math.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "shell/DialogButtons.h"
#include "shell/filedefs.h"

#include <cstdio>

namespace
{
CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}

constexpr CPt2i POSITION(213, 171);
constexpr CPt2i OK_POS(465, 300);
constexpr CPt2i CANCEL_POS(520, 300);
constexpr CPt2i BAR_POS(65, 130);
constexpr int KNOB_Y = 120;
constexpr int KNOB_Z = 16;
constexpr CPt2i MESSAGE_POS(50, 50);
constexpr CPt2i VALUE_POS(65, 100);
} // namespace

CDDDlgAmountSel::CDDDlgAmountSel(int minimum, int maximum, int start, const std::u16string& message,
                                 const char* background, bool percentage)
    : CDDDialog(background, POSITION, -1, DDDLG_TYPE_AMOUNT_SELECTION, false), m_nAmount(start),
      m_nMaximum(maximum), m_nMinimum(minimum), m_bPercentage(percentage)
{
    m_pOk = NewCmb3(FILE_GetFileName(FILEID_OK_BUTTON_SMALL), OK_ID, OK_ID, OK_POS.x, OK_POS.y, m_nBaseZ, true);
    m_pCancel = NewCmb3(FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL), CANCEL_ID, CANCEL_ID, CANCEL_POS.x,
                        CANCEL_POS.y, m_nBaseZ, true);
    NewImageSetAndSprite(BAR_IMAGE, BAR_ID, BAR_ID, 1, 1, BAR_POS.x, BAR_POS.y, m_nBaseZ, true);
    // Created at x 0 because PlaceKnob sets the real x at the end of the constructor.
    NewCmb3(KNOB_IMAGE, KNOB_ID, KNOB_ID, 0, KNOB_Y, m_nBaseZ + KNOB_Z, true);
    if (CTextBlock* text = NewTextBlock(MESSAGE_BLOCK_ID, 0, message.c_str(), MESSAGE_POS))
        text->m_nWidth = MESSAGE_WIDTH;
    NewTextBlock(VALUE_BLOCK_ID, 0, ValueText().c_str(), VALUE_POS);
    // Must follow the creation of both the bar and the knob, since Slider() takes its geometry
    // from these two sprites.
    PlaceKnob();
}

std::u16string CDDDlgAmountSel::ValueText() const
{
    // The longest possible text, "-2147483648%", has 12 characters and fits with its closing zero.
    // An amount of 45 gives "45%" or "45".
    char text[32];
    std::snprintf(text, sizeof text, m_bPercentage ? "%d%%" : "%d", m_nAmount);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Built afresh on each call from the current sprites, so no stored geometry can go stale.
CUiSlider CDDDlgAmountSel::Slider() const
{
    return CUiSlider(UI_RightEdgeSlider(m_nMinimum, m_nMaximum, EUiRounding::Floor, true),
                     UI_SliderGeometry(GetSprite(BAR_ID), GetSprite(KNOB_ID)));
}

void CDDDlgAmountSel::PlaceKnob()
{
    CDDSprite* knob = GetSprite(KNOB_ID);
    if (!knob)
        return;
    // When the slider has no position to give, the knob stays where it is.
    if (const auto x = Slider().KnobPos(m_nAmount))
        knob->SetX(*x);
}

void CDDDlgAmountSel::OnMouseMove(const CPt2i& point)
{
    CUiSlider slider = Slider();
    const SUiKnobClamp clamp = slider.ClampDragged(GetSprite(BAR_ID), point.x, "CDDDlgAmountSel::OnMouseMove", BAR_ID);
    if (!clamp.trackFound || !slider.IsUsable())
        return;
    const int value = WLIB_Trunc(slider.ValueAt(point.x));
    // Cursor moves that stay within one value change neither the knob nor the text.
    if (value == m_nAmount)
        return;
    m_nAmount = value;
    if (CDDSprite* knob = GetSprite(KNOB_ID))
        knob->SetX(clamp.knob);
    if (CTextBlock* text = GetTextBlock(VALUE_BLOCK_ID))
        text->SetText(ValueText());
}

LRESULT CDDDlgAmountSel::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    if (passOn)
        *passOn = false;
    const CPt2i point = PointOf(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN:
    {
        const CDDSprite* knob = GetSprite(KNOB_ID);
        if (knob && knob->HitTest(point, true))
            m_nDragged = KNOB_ID;
        DD_PressButtonsAt({m_pOk, m_pCancel}, point);
        break;
    }
    case WM_MOUSEMOVE:
        // Once grabbed, the knob follows the cursor even off its own picture, until the button
        // comes up or a cancel key is pressed.
        if (m_nDragged == KNOB_ID)
            OnMouseMove(point);
        break;
    case WM_LBUTTONUP:
    {
        // The result is used as the button's place in this list, so OK must stay first: 0
        // confirms, 1 cancels, and a negative result keeps the dialog open.
        const int released = DD_ReleaseButtonsAt({m_pOk, m_pCancel}, point);
        if (released >= 0)
        {
            m_bConfirmed = released == 0;
            RequestClose();
        }
        // Ends the drag wherever the button comes up, whether or not a dialog button was released.
        m_nDragged = NOT_DRAGGING;
        break;
    }
    case WM_KEYDOWN:
        if (GAME_IsCancelKey(message, wParam))
        {
            m_bConfirmed = false;
            m_nDragged = NOT_DRAGGING;
            RequestClose();
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
