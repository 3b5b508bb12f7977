// The sound layer. Until the audio device and sound buffers are built it accepts every call and
// plays nothing.
#pragma once

#include "platform/win32.h"

class CSoundX
{
public:
    virtual ~CSoundX() = default;
    HRESULT Init(HWND hwnd, int mode) { (void)hwnd, (void)mode; return S_OK; }
    void Update() {}
    void SetEffectsOn(bool on) { m_bEffectsOn = on; }
    void SetMusicOn(bool on) { m_bMusicOn = on; }
    void SetVolumes(int effects, int ambience, int music) { m_nEffects = effects, m_nAmbience = ambience, m_nMusic = music; }

private:
    bool m_bEffectsOn = true;
    bool m_bMusicOn = true;
    int m_nEffects = 0;
    int m_nAmbience = 0;
    int m_nMusic = 0;
};
