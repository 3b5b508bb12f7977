// Frame pacing of the main loop: without vertical sync (a virtual X server, some drivers) presenting a
// frame does not wait, and the loop would draw as fast as the processor allows. A frame that took less
// than the display's frame time waits for the rest of it, through the platform clock (tests run on a
// fake clock and do not wait). The simulation keeps its own timing; this only bounds the drawing rate.
#pragma once

#include "platform/win32.h"

// Waits until `frameTime` milliseconds have passed since `frameStart` (a GetTickCount value); returns
// the milliseconds waited. Nothing when the frame took that long already or frameTime is 0.
DWORD GAME_PaceFrame(DWORD frameStart, DWORD frameTime);
