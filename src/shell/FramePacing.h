// Frame pacing of the main loop: without vertical sync (a virtual X server, some drivers) presenting a
// frame does not wait, and the loop would draw as fast as the processor allows. A frame that took less
// than the display's frame time waits for the rest of it, through the platform clock (tests run on a
// fake clock and do not wait). The simulation keeps its own timing; this only bounds the drawing rate.
#pragma once

#include "platform/win32.h"

// Waits until `frameTime` milliseconds have passed since `frameStart` (a GetTickCount value); returns
// the milliseconds waited. Nothing when the frame took that long already or frameTime is 0.
DWORD GAME_PaceFrame(DWORD frameStart, DWORD frameTime);

// Whether a pass of the main loop draws. A frame whose picture did not change costs the composition
// of the screen image all the same (the OpenGL renderer then leaves the window as it is), so once
// nothing has changed for a while the loop composes only now and then to find out whether something
// moved: every pass while the player acts (any window message) or the picture changes, and for
// ACTIVE_MS after that; then every IDLE_INTERVAL_MS until the next message or change. A renderer that
// does not tell unchanged frames apart (headless, the software display) reports every frame as
// changed, so its loop draws every pass as before.
class CRedrawSchedule
{
public:
    static constexpr DWORD ACTIVE_MS = 1000;
    static constexpr DWORD IDLE_INTERVAL_MS = 100;

    // A window message was handled at `now` (a GetTickCount value).
    void NoteMessage(DWORD now);
    // A frame was drawn at `now`; `changed`: it showed a picture other than the one before.
    void NoteDrawn(DWORD now, bool changed);
    // Whether the pass at `now` draws. Always before the first frame.
    bool ShouldDraw(DWORD now) const;

private:
    DWORD m_dwLastActivity = 0;
    DWORD m_dwLastDraw = 0;
    bool m_bDrawn = false;
};
