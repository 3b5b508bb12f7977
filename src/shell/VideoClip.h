// A video clip played in the game window. Video playback comes with the video player; until then a
// clip fails to play and the caller goes on as after a finished video.
#pragma once

#include "platform/win32.h"

class CVideoClip
{
public:
    HRESULT Play(int fileId) { (void)fileId; return E_NOTIMPL; }
    void Close() {}
    long GetLength() const { return 0; }
    long GetPosition() const { return 0; }
};
