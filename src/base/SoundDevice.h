// CSoundDevice: the sound device and its primary buffer format, and the factory of sounds.
#pragma once

#include "platform/audio.h"

class CWaveSound;

class CSoundDevice
{
public:
    CSoundDevice() = default;
    ~CSoundDevice(); // releases the device

    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // Releases an old device, creates the device, sets the cooperative level and asks for the
    // primary format (whose result is not used). Fails when the device or the level fails.
    HRESULT Init(HWND hwnd, DWORD dwCoopLevel, DWORD dwPrimaryChannels, DWORD dwPrimaryFreq,
                 DWORD dwPrimaryBitRate);
    // CO_E_NOTINITIALIZED without a device.
    HRESULT SetPrimaryBufferFormat(DWORD dwPrimaryChannels, DWORD dwPrimaryFreq, DWORD dwPrimaryBitRate);
    IDirectSound8* GetDirectSound() const { return m_pDS; }

    // Reads the wave file and makes a sound of dwNumBuffers buffers (1 to SOUNDDEVICE_MAX_BUFFERS)
    // holding it. Returns S_OK or DS_NO_VIRTUALIZATION with *ppSound set, else a failure
    // (CO_E_NOTINITIALIZED without a device, E_INVALIDARG for missing arguments, E_FAIL for a wave
    // that does not read, or the device's code).
    HRESULT CreateSound(CWaveSound** ppSound, int nSoundId, const char* pszWaveFileName,
                        DWORD dwCreationFlags, DS3DALGORITHM guid3DAlgorithm, DWORD dwNumBuffers);
    // A streamed sound: a buffer of dwNotifyCount blocks of dwNotifySize bytes (each a whole number
    // of sample frames), refilled from the wave by CWaveSound::RefillStream.
    HRESULT CreateStreamingSound(CWaveSound** ppSound, int nSoundId, const char* pszWaveFileName,
                                 DWORD dwCreationFlags, DS3DALGORITHM guid3DAlgorithm, DWORD dwNotifyCount,
                                 DWORD dwNotifySize);

private:
    IDirectSound8* m_pDS = nullptr;
};

constexpr DWORD SOUNDDEVICE_MAX_BUFFERS = 64;
