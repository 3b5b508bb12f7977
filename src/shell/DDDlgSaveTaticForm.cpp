/*
 * Asks a yes/no question and leaves the answer in m_bYesChosen for the owner. The constructor
 * builds background, text and buttons through Init, and HandleMessage then turns a click or a key
 * into an answer. Between press and release the only memory is the buttons' own state, set on
 * button down and read on button up.
 */
#include "shell/DDDlgSaveTaticForm.h"

#include "base/wlib_sys.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

namespace
{

CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}
} // namespace

CDDDlgSaveTaticForm::CDDDlgSaveTaticForm(const CPt2i& position)
    : CDDDialog(position, DDDLG_TYPE_SAVE_TACTIC_FORM, false)
{
    // A virtual call made during construction stops at this class, as the qualified name spells
    // out, so an override of Init in a derived class would not run here.
    CDDDlgSaveTaticForm::Init();
}

HRESULT CDDDlgSaveTaticForm::Init()
{
    WLIB_Log(25, "Entering CDDDlgSaveTaticForm::Init\n");
    NewBackground(FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL));
    const CTextBlock* question =
        g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_TCTC_SAVE_TACTIC_FORM_QUESTION")
                            : nullptr;
    NewLocalTextBlock(QUESTION_BLOCK_ID, question, CPt2i(50, 50));
    m_pYesButton = NewCmb3(FILE_GetFileName(FILEID_OK_BUTTON_SMALL), YES_BUTTON_ID, YES_BUTTON_ID, 450, 295,
                           m_nBaseZ + 50, false);
    m_pNoButton =
        NewCmb3(FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL), NO_BUTTON_ID, NO_BUTTON_ID, 510, 295, m_nBaseZ + 50, false);
    return S_OK;
}

LRESULT CDDDlgSaveTaticForm::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "Entering CDDDlgSaveTaticForm::HandleMessage\n");
    if (passOn)
        *passOn = false;
    switch (message)
    {
    case WM_LBUTTONDOWN:
    {
        const CPt2i point = PointOf(lParam);
        // Both buttons take their own hit result, so a press on one releases the other and a press
        // beside them releases both.
        for (CDDCmbSprite* button : {m_pYesButton, m_pNoButton})
            if (button)
                button->SetState(button->HitTest(point, false));
        break;
    }
    case WM_LBUTTONUP:
    {
        const CPt2i point = PointOf(lParam);
        if (m_pYesButton && m_pYesButton->GetState() && m_pYesButton->HitTest(point, false))
        {
            m_bYesChosen = true;
            RequestClose();
        }
        else if (m_pNoButton && m_pNoButton->GetState() && m_pNoButton->HitTest(point, false))
        {
            m_bYesChosen = false;
            RequestClose();
        }
        // The states are cleared only after the tests above have read them, and on every release,
        // so a press that ended elsewhere cannot answer a later one.
        for (CDDCmbSprite* button : {m_pYesButton, m_pNoButton})
            if (button)
                button->SetState(false);
        break;
    }
    case WM_CHAR:
        if (wParam == 'Y' || wParam == 'y')
        {
            m_bYesChosen = true;
            RequestClose();
        }
        else if (wParam == 'N' || wParam == 'n')
            m_bYesChosen = false;
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
