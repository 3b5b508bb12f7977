/*
 * Runs the typed side of a screen: a press picks the active entry box, a character changes the
 * text that box points to, and the box's text block and the caret are then brought into line.
 * Sprites, text blocks and button hits are looked up in m_pScene, so without a scene the lookups
 * find nothing.
 */
#include "multiplayer/MultiEntryMode.h"

#include "base/wlib_sys.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/TextBlock.h"
#include "shell/DPlayManager.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/gamedefs.h"
#include "ui/ButtonSet.h"

LRESULT CMultiEntryMode::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR && m_pScene)
        OnCharacter(static_cast<char16_t>(wParam & 0xFF));
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int CMultiEntryMode::HandleDialogClosing(CDDDialog* dialog)
{
    // A notice that closes while a session manager exists changes nothing; without one, closing it
    // leaves for the menu.
    if (dialog && dialog->GetTypeId() == DDDLG_TYPE_NOTICE && !g_pDPlayManager)
        SignalModeChange(MODE_MENU);
    return 0;
}

void CMultiEntryMode::Release()
{
    // The button set's lookup reads m_pScene, so the set goes before the scene does.
    m_pButtons.reset();
    ReleaseScene();
}

bool CMultiEntryMode::MakeScene(const char* pszBackground)
{
    auto* scene = new CDDStaticScene();
    // Stored before the background is loaded, so m_pScene is set even when this method returns
    // false.
    m_pScene = scene;
    if (!scene->NewBackground(pszBackground))
        return false;
    m_pButtons = std::make_unique<CUiButtonSet>(
        [this](const CPt2i& p) { return m_pScene ? m_pScene->GetSpriteAtPoint(p, true) : nullptr; });
    return true;
}

bool CMultiEntryMode::StartSessionManager(const char* pszMode)
{
    if (g_pDPlayManager || GAME_InitDirectPlay() == 0)
        return true;
    GAME_FreeDirectPlay();
    WLIB_Log(75, "%s: DirectPlay init failed.\n", pszMode);
    return false;
}

// The pointer leads into m_Boxes, so a later AddEntryBox can invalidate it.
const CMultiEntryMode::SEntryBox* CMultiEntryMode::Box(int nBoxId) const
{
    for (const SEntryBox& box : m_Boxes)
        if (box.nBoxId == nBoxId)
            return &box;
    return nullptr;
}

CTextBlock* CMultiEntryMode::TypedText(int nBoxId) const
{
    const SEntryBox* box = Box(nBoxId);
    return box && m_pScene ? m_pScene->GetTextBlock(box->nTextId) : nullptr;
}

void CMultiEntryMode::SetActiveBox(int nBoxId)
{
    for (const SEntryBox& box : m_Boxes)
        if (CDDSprite* sprite = m_pScene ? m_pScene->GetSprite(box.nBoxId) : nullptr)
            sprite->SetCol(box.nBoxId == nBoxId ? 1 : 0);
    m_nActiveBox = Box(nBoxId) ? nBoxId : -1;
    if (m_nActiveBox < 0)
        m_Caret.Stop();
    else
        m_Caret.Start(TypedText(m_nActiveBox), GetTickCount());
}

int CMultiEntryMode::PressEntryBoxAt(const CPt2i& point)
{
    // Clearing first means a press beside the boxes leaves none active. The returned id can be
    // that of any sprite, not just a box.
    SetActiveBox(-1);
    const CDDSprite* under = m_pScene ? m_pScene->GetSpriteAtPoint(point, true) : nullptr;
    const int nUnderId = under ? under->GetID() : -1;
    if (Box(nUnderId))
        SetActiveBox(nUnderId);
    return nUnderId;
}

bool CMultiEntryMode::TypeIntoActiveBox(char16_t ch)
{
    const SEntryBox* box = Box(m_nActiveBox);
    if (!box || !box->pText || !multiscreen::TypeInto(*box->pText, ch, box->nMax, box->eFilter))
        return false;
    if (CTextBlock* typed = TypedText(m_nActiveBox))
    {
        // The block needs the new text before Start, which measures it to place the caret.
        typed->SetText(*box->pText);
        m_Caret.Start(typed, GetTickCount());
    }
    return true;
}
