#include "shell/FramePacing.h"

DWORD GAME_PaceFrame(DWORD frameStart, DWORD frameTime)
{
    // Unsigned difference: right across the tick counter's wrap.
    const DWORD elapsed = GetTickCount() - frameStart;
    if (elapsed >= frameTime)
        return 0;
    const DWORD rest = frameTime - elapsed;
    Sleep(rest);
    return rest;
}

void CRedrawSchedule::NoteMessage(DWORD now)
{
    m_dwLastActivity = now;
}

void CRedrawSchedule::NoteDrawn(DWORD now, bool changed)
{
    if (changed || !m_bDrawn)
        m_dwLastActivity = now;
    m_dwLastDraw = now;
    m_bDrawn = true;
}

bool CRedrawSchedule::ShouldDraw(DWORD now) const
{
    // Unsigned differences: right across the tick counter's wrap.
    return !m_bDrawn || static_cast<DWORD>(now - m_dwLastActivity) < ACTIVE_MS ||
           static_cast<DWORD>(now - m_dwLastDraw) >= IDLE_INTERVAL_MS;
}
