/*
 * Turns a list of texts into a radio-button question and reports which option the player
 * confirmed. Init empties the list into toggle sprites, places them in one or two columns and
 * selects the first option that is not disabled, so m_DisabledOptions has to be filled before it
 * runs. HandleMessage then works in two steps: a press records m_nPressedOption, and the release
 * either makes it m_nSelectedOption or undoes it. An answer through OK or Cancel copies the
 * outcome to m_bConfirmed and m_nChosenOption for the owner.
 */
#include "shell/DDDlgMessageWithOptions.h"

#include "base/MyWideString.h"
#include "base/wlib_sys.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/DialogButtons.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <string>

namespace
{
// x comes from the low 16 bits and y from the next 16: 0x00C80064 gives (100, 200). For a key
// message the result is meaningless, and the key branch does not use it.
CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}

bool IsDefault(const CPt2i& pt)
{
    return pt.x == -1 && pt.y == -1;
}

// An option label: a copy of the localised block of the key with the option's text, font 0, its
// declared size centred on `centre` of the sprite (halves rounded down).
CTextBlock* MakeOptionLabel(const char* key, int id, const std::u16string& text, const CPt2i& centre)
{
    auto* label = new CTextBlock();
    if (g_pLocalTextManager)
    {
        if (const CTextBlock* source = g_pLocalTextManager->GetTextBlockByTag(key))
            label->CopyFrom(*source);
    }
    label->m_nID = id;
    label->SetText(text);
    label->m_nFont = 0;
    label->m_nX = centre.x - label->m_nWidth / 2;
    label->m_nY = centre.y - label->m_nHeight / 2;
    return label;
}
} // namespace

CDDDlgMessageWithOptions::CDDDlgMessageWithOptions(const CPt2i& position, const char16_t* message,
                                                   CWideStringList& options, const char* backgroundImage,
                                                   const CPt2i& firstOption, int rowSpacing, int disabledOption,
                                                   int optionsPerColumn, const CPt2i& okPos, const CPt2i& cancelPos,
                                                   bool withCancel)
    : CDDDialog(position, DDDLG_TYPE_MESSAGE_WITH_OPTIONS, false), m_ptDialog(position)
{
    // Must come before Init, which reads the list to grey out the option and to skip it for the
    // first selection.
    if (disabledOption != 0)
        m_DisabledOptions.PushBack(disabledOption);
    Init(message, options, backgroundImage, firstOption, rowSpacing, optionsPerColumn, okPos, cancelPos, withCancel);
}

CDDDlgMessageWithOptions::CDDDlgMessageWithOptions(const CPt2i& position)
    : CDDDialog(position, DDDLG_TYPE_MESSAGE_WITH_OPTIONS, false), m_ptDialog(position)
{
}

CDDDlgMessageWithOptions::~CDDDlgMessageWithOptions()
{
    m_DisabledOptions.Clear();
}

HRESULT CDDDlgMessageWithOptions::Init(const char16_t* message, CWideStringList& options, const char* backgroundImage,
                                       const CPt2i& firstOption, int rowSpacing, int optionsPerColumn,
                                       const CPt2i& okPos, const CPt2i& cancelPos, bool withCancel)
{
    WLIB_Log(25, "Entering CDDDlgMessageWithOptions::Init\n");
    NewBackground(backgroundImage);

    const CPt2i ok = IsDefault(okPos) ? DEFAULT_OK_POS : okPos;
    m_pOkButton = NewCmb3(FILE_GetFileName(FILEID_OK_BUTTON_SMALL), OK_BUTTON_ID, OK_BUTTON_ID, ok.x, ok.y, -1, true);
    if (withCancel)
    {
        const int okWidth = m_pOkButton ? m_pOkButton->GetWidth() : 0;
        const CPt2i cancel = IsDefault(cancelPos) ? CPt2i(DEFAULT_OK_POS.x + okWidth + CANCEL_GAP, DEFAULT_OK_POS.y)
                                                  : cancelPos;
        m_pCancelButton = NewCmb3(FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL), CANCEL_BUTTON_ID, CANCEL_BUTTON_ID,
                                  cancel.x, cancel.y, -1, true);
    }

    // The option rows, in screen coordinates.
    CDDImageSet* radio = NewImageSet("Images\\cmn\\dlgEventWithOptions_btn_radio.bmp", OPTION_SET_ID, 1, 2, true);
    // The default is relative to the dialog, so the dialog's position is added: at (100, 50) the
    // first row starts at (120, 325). A given position is already in screen coordinates.
    const CPt2i first = IsDefault(firstOption) ? m_ptDialog + DEFAULT_FIRST_OPTION : firstOption;
    CPt2i rowPos = first;
    m_nOptionCount = 0;
    m_nSelectedOption = -1;
    std::u16string text;
    for (int n = 1; options.PopFront(text); ++n)
    {
        if (n > MAX_OPTIONS)
        {
            WLIB_Log(100, "CDDDlgMessageWithOptions::Init - option %d dropped: at most %d options\n", n,
                     MAX_OPTIONS);
            // Goes on instead of leaving the loop, so the caller's list ends up empty even when
            // options are dropped.
            continue;
        }
        if (text.size() > static_cast<size_t>(MAX_OPTION_TEXT))
            text.resize(MAX_OPTION_TEXT);
        CDDCmbSprite* sprite = NewCmb1(radio, n + 1, 0, 0, 1);
        if (!sprite)
            continue;
        // The highest option number built, not a count of sprites: a row whose sprite could not be
        // made keeps its number, and the users of GetOptionSprite skip it.
        m_nOptionCount = n;
        if (n > 1)
            rowPos.y += sprite->GetHeight() + rowSpacing;
        // Replaces the step down just made. With 5 per column, option 6 goes 195 to the right and
        // back to the first row's height; the test is true for one n only, so later options go on
        // down this column.
        if (n - 1 == optionsPerColumn)
        {
            rowPos.x += COLUMN_STEP;
            rowPos.y = first.y;
        }
        sprite->SetPosPt(rowPos, false);

        // Label ids run from 1 to 20 and from 22 to 41 at most, so the two looks do not share an
        // id and block 0 stays free for the message.
        sprite->m_pClearTextBlock = MakeOptionLabel("LOCALTEXT_EVENTOPTS_OPT_UP", n, text, LABEL_CENTRE);
        sprite->m_pSetTextBlock =
            MakeOptionLabel("LOCALTEXT_EVENTOPTS_OPT_DN", n + SELECTED_LABEL_OFFSET, text, LABEL_CENTRE);
        if (m_DisabledOptions.Contains(n))
        {
            // More than a look: HandleMessage recognises a disabled option by this flag, not by
            // the list.
            sprite->SetTranslucent(true);
            sprite->SetOpacity(DISABLED_OPACITY);
        }
        // With option 1 disabled, option 2 starts selected; when all are disabled the selection
        // stays -1.
        const bool select = m_nSelectedOption == -1 && !m_DisabledOptions.Contains(n);
        if (select)
            m_nSelectedOption = n;
        sprite->SetState(select);
    }

    const CTextBlock* style = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_EVENTOPTS_OPT_MESS")
                                                  : nullptr;
    if (CTextBlock* block = NewLocalTextBlock(MESSAGE_BLOCK_ID, style, MESSAGE_POS))
    {
        block->m_nWidth = MESSAGE_WIDTH;
        block->SetText(message ? message : u"");
    }
    return S_OK;
}

bool CDDDlgMessageWithOptions::SelectOption(int n)
{
    CDDCmbSprite* chosen = n >= 1 && n <= m_nOptionCount ? GetOptionSprite(n) : nullptr;
    if (!chosen || m_DisabledOptions.Contains(n))
        return false;
    for (int k = 1; k <= m_nOptionCount; ++k)
        if (CDDCmbSprite* sprite = GetOptionSprite(k))
            sprite->SetState(k == n);
    m_nSelectedOption = n;
    return true;
}

// The number -1 gives null too, so the pressed and the selected option can be passed in while
// there is none.
CDDCmbSprite* CDDDlgMessageWithOptions::GetOptionSprite(int n) const
{
    if (n < 1 || n > MAX_OPTIONS)
        return nullptr;
    return dynamic_cast<CDDCmbSprite*>(GetSprite(n + 1));
}

LRESULT CDDDlgMessageWithOptions::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "CDDDlgMessageWithOptions ::HandleMessage\n");
    if (passOn)
        *passOn = false;
    const CPt2i point = PointOf(lParam);

    switch (message)
    {
    case WM_LBUTTONDOWN:
        DD_PressButtonsAt({m_pOkButton, m_pCancelButton}, point);
        m_nPressedOption = -1;
        // The pressed option lights up at once while the selected one stays lit, so two may look
        // selected until the button is released.
        for (int n = 1; n <= MAX_OPTIONS; ++n)
        {
            CDDCmbSprite* sprite = GetOptionSprite(n);
            if (!sprite)
                continue;
            const bool disabled = (sprite->GetFlags() & DDRO_TRANSLUCENT) != 0;
            if (!disabled && sprite->HitTest(point, false))
            {
                sprite->SetState(true);
                m_nPressedOption = n;
            }
            else if (n != m_nSelectedOption)
                sprite->SetState(false);
        }
        break;
    case WM_LBUTTONUP:
    {
        CDDCmbSprite* pressed = GetOptionSprite(m_nPressedOption);
        if (pressed && pressed->GetState())
        {
            // With option 2 selected and 4 pressed, a release on 4 clears 2 and selects 4; a
            // release elsewhere clears 4 and leaves 2 selected.
            const bool stillOn = pressed->HitTest(point, true);
            if (stillOn && m_nPressedOption != m_nSelectedOption)
            {
                if (CDDCmbSprite* previous = GetOptionSprite(m_nSelectedOption))
                    previous->SetState(false);
                m_nSelectedOption = m_nPressedOption;
            }
            else if (!stillOn && m_nPressedOption != m_nSelectedOption)
                pressed->SetState(false);
        }
        else if (pressed && m_nPressedOption != m_nSelectedOption)
            pressed->SetState(false);
        m_nPressedOption = -1;

        // Comes after the option is settled, so OK reports the selection as it now stands.
        if (GAME_AnswerOkCancel(*this, m_pOkButton, m_pCancelButton, point, m_bConfirmed))
            m_nChosenOption = m_bConfirmed ? m_nSelectedOption : -1;
        break;
    }
    case WM_KEYDOWN:
        // Only a dialog with a Cancel button can be cancelled: the others wait for a choice.
        if (m_pCancelButton && GAME_IsCancelKey(message, wParam))
        {
            m_bConfirmed = false;
            m_nChosenOption = -1;
            RequestClose();
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
