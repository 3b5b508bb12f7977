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
