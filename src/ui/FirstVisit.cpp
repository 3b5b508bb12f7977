/*
 * Sets a first-visit flag before saving so that the written options include it, and pops the wait
 * cursor only if the constructor pushed one.
 */
#include "ui/FirstVisit.h"

#include "engine/Renderer.h"
#include "shell/gamedefs.h"

bool UI_FirstVisit(bool COptionsInfo::*flag)
{
    if (!g_pOptions || !flag || g_pOptions->*flag)
        return false;
    g_pOptions->*flag = true;
    GAME_SaveOptions();
    return true;
}

CUiWaitCursor::CUiWaitCursor()
{
    if (g_pRenderer)
    {
        g_pRenderer->PushCursor(IDC_WAIT);
        m_bPushed = true;
    }
}

CUiWaitCursor::~CUiWaitCursor()
{
    if (m_bPushed && g_pRenderer)
        g_pRenderer->PopCursor();
}
