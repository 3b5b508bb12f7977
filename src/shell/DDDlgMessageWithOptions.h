// CDDDlgMessageWithOptions: a message and a list of mutually exclusive options (radio buttons) with an
// OK button and, when asked for, a Cancel button. The player selects one option with the mouse and
// confirms. Escape answers as Cancel does when the dialog has a Cancel button (no other key is
// handled). Dialog type id DDDLG_TYPE_MESSAGE_WITH_OPTIONS.
//
// Options are numbered from 1; option n is the toggle sprite n + 1 (image set 2, unselected in column 0,
// selected in column 1) with its labels, text blocks n (unselected look) and n + 21 (selected look),
// owned by the sprite. At most MAX_OPTIONS options: further ones are dropped with a log line, because
// their sprite ids would meet those of other dialog parts. Text block 0 is the message.
//
// Results, read by the owner when the dialog closes: m_bConfirmed (closed with OK) and m_nChosenOption
// (the selected option with OK; -1 with Cancel, and -1 with OK when no option could be selected).
// The owner keeps its own question id in m_nOwnerTag and a subject (such as a nation id) in
// m_nSubjectId; the dialog never touches them.
#pragma once

#include "base/IntList.h"
#include "base/Pt2i.h"
#include "engine/DDDialog.h"

#include <cstdint>

class CDDCmbSprite;
class CWideStringList;

class CDDDlgMessageWithOptions : public CDDDialog
{
public:
    static constexpr int OK_BUTTON_ID = 0;
    static constexpr int CANCEL_BUTTON_ID = 1;
    static constexpr int OPTION_SET_ID = 2;
    static constexpr int MESSAGE_BLOCK_ID = 0;
    static constexpr int MAX_OPTIONS = 20;          // sprite ids 2 to 21
    static constexpr int MAX_OPTION_TEXT = 511;     // characters of one option
    static constexpr int SELECTED_LABEL_OFFSET = 21; // text block n + 21: the selected look's label
    static constexpr int COLUMN_STEP = 195;
    static constexpr CPt2i DEFAULT_FIRST_OPTION{20, 275}; // relative to the dialog
    static constexpr CPt2i DEFAULT_OK_POS{275, 510};
    static constexpr int CANCEL_GAP = 15;           // default Cancel: right of OK by this gap
    static constexpr CPt2i MESSAGE_POS{20, 20};
    static constexpr int MESSAGE_WIDTH = 350;
    static constexpr CPt2i LABEL_CENTRE{45, 5};     // on the option sprite
    static constexpr float DISABLED_OPACITY = 0.5f;
    static constexpr CPt2i DEFAULT_POS{-1, -1};     // as a position argument: the default

    // The dialog at `position` (screen). `options` is emptied: its texts become the options in order.
    // `firstOption` is in screen coordinates, `okPos` and `cancelPos` relative to the dialog; (-1, -1)
    // takes the default of each. `disabledOption` (0: none) is shown translucent and cannot be
    // selected. After `optionsPerColumn` options a second column starts.
    CDDDlgMessageWithOptions(const CPt2i& position, const char16_t* message, CWideStringList& options,
                             const char* backgroundImage, const CPt2i& firstOption, int rowSpacing,
                             int disabledOption, int optionsPerColumn, const CPt2i& okPos, const CPt2i& cancelPos,
                             bool withCancel);
    ~CDDDlgMessageWithOptions() override;

    // Builds the background, the buttons, the option rows and the message. 0.
    HRESULT Init(const char16_t* message, CWideStringList& options, const char* backgroundImage,
                 const CPt2i& firstOption, int rowSpacing, int optionsPerColumn, const CPt2i& okPos,
                 const CPt2i& cancelPos, bool withCancel);
    HRESULT Init() override { return S_OK; }
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    // The option's sprite, or null (n outside 1..20 or no such option).
    CDDCmbSprite* GetOptionSprite(int n) const;
    int GetOptionCount() const { return m_nOptionCount; }
    int GetSelectedOption() const { return m_nSelectedOption; }
    // Makes option n the selected one (the others unselected), as the player's click would; false (and
    // nothing changes) when n names no option or a disabled one.
    bool SelectOption(int n);
    int GetPressedOption() const { return m_nPressedOption; }
    bool IsDisabled(int n) const { return m_DisabledOptions.Contains(n); }

    // --- results and the owner's fields
    int32_t m_nChosenOption = -1;
    int32_t m_nOwnerTag = -1;
    int32_t m_nSubjectId = -1;
    bool m_bConfirmed = false; // closed with OK

protected:
    // For a derived dialog that builds itself: the dialog at `position` with nothing in it yet; the
    // derived constructor calls Init.
    explicit CDDDlgMessageWithOptions(const CPt2i& position);

    CDDCmbSprite* m_pOkButton = nullptr;
    CDDCmbSprite* m_pCancelButton = nullptr;
    CPt2i m_ptDialog;
    int32_t m_nPressedOption = -1;
    int32_t m_nSelectedOption = -1; // -1: none could be selected
    CIntList m_DisabledOptions;
    int m_nOptionCount = 0;
};
