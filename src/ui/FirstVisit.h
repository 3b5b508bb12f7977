// The screens' one-time steps and the wait cursor.
//
// UI_FirstVisit(flag): the world map, the city screen and the palace show their help once per options
// file. The first call finds the options byte clear, sets it and writes the options at once through
// GAME_SaveOptions (which, when the file cannot be written, keeps the old file, logs why and queues a
// player notice; the flag stays set in memory, so the help is not shown again this game). True when it
// was the first visit; false on later visits and without options.
//
// CUiWaitCursor: the hourglass for as long as the object lives (pushed on construction, popped on
// destruction; nothing without a renderer).
#pragma once

#include "shell/OptionsInfo.h"

bool UI_FirstVisit(bool COptionsInfo::*flag);

class CUiWaitCursor
{
public:
    CUiWaitCursor();
    ~CUiWaitCursor();
    CUiWaitCursor(const CUiWaitCursor&) = delete;
    CUiWaitCursor& operator=(const CUiWaitCursor&) = delete;

private:
    bool m_bPushed = false;
};
