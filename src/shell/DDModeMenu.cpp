/*
 * Runs the main menu. Init builds a static scene with one two-state sprite for each row of
 * BUTTONS, and a row's sprite id, not its place on the screen, is what HandleMessage later uses to
 * find the button. Mouse moves only switch labels; a left press either asks for the row's target
 * mode or opens a dialog. The exit question ends in HandleDialogClosing, which asks for the exit
 * mode only after a confirmed answer. The mode owns the scene from the moment Init creates it, and
 * both Release and the destructor give it up.
 */
#include "shell/DDModeMenu.h"

#include "base/wlib_sys.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/DDDlgConfirm.h"
#include "shell/ModeIds.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

namespace
{
constexpr int BUTTON_TEXT_OFFSET = 5;

// Mouse messages pack x into the low word and y into the high word: 0x00F20178 gives x 376 and y
// 242, the corner of the first button.
CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}

// A copy of the localised block of the key, placed on its button.
CTextBlock* MakeButtonText(const char* key, int blockId)
{
    // Without a text manager, or without a block for the key, the new block stays empty, so the
    // button gets a block object either way.
    auto* block = new CTextBlock();
    if (g_pLocalTextManager)
    {
        if (const CTextBlock* source = g_pLocalTextManager->GetTextBlockByTag(key))
            block->CopyFrom(*source);
    }
    // Set after the copy, so the button's own id and offset stand whatever the source block
    // brought along.
    block->m_nID = blockId;
    block->m_nX = BUTTON_TEXT_OFFSET;
    block->m_nY = BUTTON_TEXT_OFFSET;
    return block;
}
} // namespace

// The exit button shares its picture with the credits button but has an image set of its own (7).
const CDDModeMenu::SButton CDDModeMenu::BUTTONS[CDDModeMenu::BUTTON_COUNT] = {
    {4, 4, FILEID_MENU_BUTTON_NEW, "LOCALTEXT_MENU_NEW_UP", 9, "LOCALTEXT_MENU_NEW_DN", 8, MODE_CMENU},
    {1, 1, FILEID_MENU_BUTTON_CLOAD, "LOCALTEXT_MENU_CLOAD_UP", 3, "LOCALTEXT_MENU_CLOAD_DN", 2, MODE_CLOAD},
    {3, 3, FILEID_MENU_BUTTON_HISTORICAL, "LOCALTEXT_MENU_HIST_UP", 7, "LOCALTEXT_MENU_HIST_DN", 6, MODE_SMENU},
    {5, 5, FILEID_MENU_BUTTON_MULTIPLAYER, "LOCALTEXT_MENU_MULTIPLAYER_UP", 10, "LOCALTEXT_MENU_MULTIPLAYER_DN", 11,
     MODE_MULTI_CONNECT},
    {6, 6, FILEID_MENU_BUTTON_OPTIONS, "LOCALTEXT_MENU_OPTIONS_UP", 12, "LOCALTEXT_MENU_OPTIONS_DN", 13, 0},
    {0, 2, FILEID_MENU_BUTTON_CREDITS_EXIT, "LOCALTEXT_MENU_CREDIT_UP", 1, "LOCALTEXT_MENU_CREDIT_DN", 0, MODE_CREDITS},
    {2, 7, FILEID_MENU_BUTTON_CREDITS_EXIT, "LOCALTEXT_MENU_EXIT_UP", 5, "LOCALTEXT_MENU_EXIT_DN", 4, 0},
};

CDDModeMenu::CDDModeMenu(CPrevModeData* prevModeData)
{
    delete prevModeData; // no payload is read
    SetModeId(MODE_MENU);
}

CDDModeMenu::~CDDModeMenu()
{
    ReleaseScene(); // with a dialog still open
}

HRESULT CDDModeMenu::Init()
{
    auto* scene = new CDDStaticScene();
    // The mode holds the scene before the background is tried, so a failed load leaves it to
    // Release or the destructor.
    m_pScene = scene;
    if (!scene->NewBackground(FILE_GetFileName(BACKGROUND_FILE_ID)))
        return E_FAIL;

    // The row gives the height on the screen, from 242 for row 0 to 242 + 55 * 6 = 572 for the
    // last one. The sprite id is separate: row 0 carries id 4.
    for (int row = 0; row < BUTTON_COUNT; ++row)
    {
        const SButton& b = BUTTONS[row];
        CDDCmbSprite* button = scene->NewCmb3(FILE_GetFileName(b.imageFileId), b.imageSetId, b.spriteId, BUTTON_X,
                                              BUTTON_FIRST_Y + BUTTON_ROW_HEIGHT * row, 0, false);
        if (!button)
        {
            ReleaseScene();
            return E_FAIL;
        }
        button->m_pClearTextBlock = MakeButtonText(b.idleTextKey, b.idleBlockId);
        button->m_pSetTextBlock = MakeButtonText(b.highlightTextKey, b.highlightBlockId);
        // Starts with the idle label; the highlighted one belongs to the true state.
        button->SetState(false);
    }

    // After a network game the network layer's messages must reach the menu's handler again.
    if (g_pDPlayManager)
        GAME_ReinitDirectPlay();
    ClearFoundHosts();
    return S_OK;
}

HRESULT CDDModeMenu::SpecificAction()
{
    return S_OK;
}

LRESULT CDDModeMenu::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "CDDModeMenu::HandleMessage\n");
    if (!m_pScene)
        return DefWindowProcA(hwnd, message, wParam, lParam);

    switch (message)
    {
    case WM_MOUSEMOVE:
    {
        const CPt2i point = PointOf(lParam);
        // The sprite ids in BUTTONS are 0 to 6 without gaps, so counting ids reaches every button.
        // Setting all of them on each move also turns off the button the mouse has just left, with
        // no need to remember it.
        for (int id = 0; id < BUTTON_COUNT; ++id)
        {
            if (auto* button = dynamic_cast<CDDCmbSprite*>(m_pScene->GetSprite(id)))
                button->SetState(button->HitTest(point, true));
        }
        break;
    }
    case WM_LBUTTONDOWN:
    {
        CDDSprite* sprite = m_pScene->GetSpriteAtPoint(PointOf(lParam), true);
        if (!sprite)
            break;
        const int id = sprite->GetID();
        if (id == EXIT_BUTTON_ID)
        {
            // Without this the button would keep the highlight of the last mouse move until
            // another move reaches this handler.
            if (auto* button = dynamic_cast<CDDCmbSprite*>(sprite))
                button->SetState(false);
            OpenExitConfirmation();
        }
        else if (id == OPTIONS_BUTTON_ID)
            NewOptionsDialog();
        else
        {
            // The rows are not in id order, so the clicked id is searched for: id 4 is found in
            // row 0 and asks for MODE_CMENU. A target of 0 asks for nothing.
            for (const SButton& b : BUTTONS)
            {
                if (b.spriteId == id && b.targetModeId != 0)
                    SignalModeChange(b.targetModeId);
            }
        }
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDModeMenu::OpenExitConfirmation()
{
    // A question index of -1 stands for no text when there is no text manager.
    const int question = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockIndex("LOCALTEXT_EXIT_QUESTION") : -1;
    auto* dialog = new CDDDlgConfirm(CPt2i(EXIT_DIALOG_X, EXIT_DIALOG_Y), FILE_GetFileName(EXIT_DIALOG_BACKGROUND_FILE_ID),
                                     FILE_GetFileName(OK_BUTTON_FILE_ID), FILE_GetFileName(CANCEL_BUTTON_FILE_ID),
                                     CPt2i(EXIT_MESSAGE_X, EXIT_MESSAGE_Y), CPt2i(EXIT_OK_X, EXIT_BUTTONS_Y),
                                     CPt2i(EXIT_CANCEL_X, EXIT_BUTTONS_Y), question, -1, -1, -1, -1);
    NewDialog(dialog);
    // From now on Escape no longer opens the options in this menu (the options button still does).
    SetEscOptionsLock(true);
}

// Dialogs of other types, and an exit question that was not confirmed, leave the menu as it is.
int CDDModeMenu::HandleDialogClosing(CDDDialog* dialog)
{
    if (dialog && dialog->GetTypeId() == DDDLG_TYPE_CONFIRM)
    {
        auto* confirm = dynamic_cast<CDDDlgConfirm*>(dialog);
        if (confirm && confirm->m_bConfirmed)
            SignalModeChange(MODE_EXIT);
    }
    return 0;
}

void CDDModeMenu::Release()
{
    ReleaseScene();
}
