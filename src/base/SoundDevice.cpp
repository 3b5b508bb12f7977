/*
 * Owns the DirectSound device and builds fully loaded and streamed sounds on it. Init has to
 * create the device first. Both factories then take the same path: check the arguments, open the
 * wave, create buffers in its format, and hand buffers and wave (for a stream also the event) to a
 * new CWaveSound. Until that hand-over, each failure branch releases what was made, and the
 * caller's pointer stays null once the arguments have passed.
 */
#include "base/SoundDevice.h"

#include "base/WaveSound.h"
#include "base/wlib_sys.h"

#include <memory>
#include <vector>

CSoundDevice::~CSoundDevice()
{
    if (m_pDS != nullptr)
        m_pDS->Release();
    m_pDS = nullptr;
}

HRESULT CSoundDevice::Init(HWND hwnd, DWORD dwCoopLevel, DWORD dwPrimaryChannels, DWORD dwPrimaryFreq,
                           DWORD dwPrimaryBitRate)
{
    if (m_pDS != nullptr)
    {
        m_pDS->Release();
        m_pDS = nullptr;
    }
    HRESULT hr = DirectSoundCreate8(nullptr, &m_pDS, nullptr);
    if (FAILED(hr))
    {
        m_pDS = nullptr;
        return hr;
    }
    // If this fails the device is kept; the next Init or the destructor releases it.
    hr = m_pDS->SetCooperativeLevel(hwnd, dwCoopLevel);
    if (FAILED(hr))
        return hr;
    SetPrimaryBufferFormat(dwPrimaryChannels, dwPrimaryFreq, dwPrimaryBitRate);
    return S_OK;
}

HRESULT CSoundDevice::SetPrimaryBufferFormat(DWORD dwPrimaryChannels, DWORD dwPrimaryFreq,
                                             DWORD dwPrimaryBitRate)
{
    if (m_pDS == nullptr)
        return CO_E_NOTINITIALIZED;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    // DirectSound requires size 0 and no format when describing the primary buffer; the format is
    // set afterwards through SetFormat.
    desc.dwBufferBytes = 0;
    desc.lpwfxFormat = nullptr;
    IDirectSoundBuffer* primary = nullptr;
    HRESULT hr = m_pDS->CreateSoundBuffer(&desc, &primary, nullptr);
    if (FAILED(hr))
        return hr;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(dwPrimaryChannels);
    format.nSamplesPerSec = dwPrimaryFreq;
    format.wBitsPerSample = static_cast<WORD>(dwPrimaryBitRate);
    // 16-bit stereo gives 16 / 8 * 2 = 4 bytes per frame, so at 22050 Hz the next line yields
    // 88200 bytes per second.
    format.nBlockAlign = static_cast<WORD>(format.wBitsPerSample / 8 * format.nChannels);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    hr = primary->SetFormat(&format);
    primary->Release();
    return hr;
}

namespace
{
// Releases the buffers made so far (on a failure half way).
void ReleaseAll(std::vector<IDirectSoundBuffer*>& buffers)
{
    // Entries not yet created are still null, so a partly filled vector is fine here.
    for (IDirectSoundBuffer* buffer : buffers)
        if (buffer != nullptr)
            buffer->Release();
    buffers.clear();
}
} // namespace

HRESULT CSoundDevice::CreateSound(CWaveSound** ppSound, int nSoundId, const char* pszWaveFileName,
                                  DWORD dwCreationFlags, DS3DALGORITHM guid3DAlgorithm, DWORD dwNumBuffers)
{
    if (m_pDS == nullptr)
        return CO_E_NOTINITIALIZED;
    if (pszWaveFileName == nullptr || ppSound == nullptr || dwNumBuffers < 1 ||
        dwNumBuffers > SOUNDDEVICE_MAX_BUFFERS)
        return E_INVALIDARG;
    *ppSound = nullptr;

    auto wave = std::make_unique<CMmioWave>();
    wave->Open(pszWaveFileName, nullptr, WAVEFILE_READ);
    // The result of Open is not looked at; a size of 0 stands for a wave that could not be read.
    if (wave->GetSize() == 0)
        return E_FAIL;

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = dwCreationFlags;
    desc.dwBufferBytes = wave->GetSize();
    desc.lpwfxFormat = wave->GetFormat();
    desc.guid3DAlgorithm = guid3DAlgorithm;

    std::vector<IDirectSoundBuffer*> buffers(dwNumBuffers, nullptr);
    HRESULT hr = m_pDS->CreateSoundBuffer(&desc, &buffers[0], nullptr);
    HRESULT result = S_OK;
    // This is a success code, so FAILED does not catch it. It is saved now because the duplication
    // loop reuses hr.
    if (hr == DS_NO_VIRTUALIZATION)
        result = DS_NO_VIRTUALIZATION;
    if (FAILED(hr))
    {
        WLIB_Log(75, "CSoundDevice::CreateSound - no buffer for %s\n", pszWaveFileName);
        ReleaseAll(buffers);
        return hr;
    }
    // Duplicates share the sample memory of the first buffer, so extra buffers cost little and can
    // play at the same time.
    for (DWORD i = 1; i < dwNumBuffers; ++i)
    {
        hr = m_pDS->DuplicateSoundBuffer(buffers[0], &buffers[i]);
        if (FAILED(hr))
        {
            ReleaseAll(buffers);
            return hr;
        }
    }
    // Read before the constructor call: argument order is unspecified, so wave might already have
    // been moved from there.
    const DWORD size = wave->GetSize();
    *ppSound = new CWaveSound(std::move(buffers), size, std::move(wave), nSoundId);
    return result;
}

HRESULT CSoundDevice::CreateStreamingSound(CWaveSound** ppSound, int nSoundId, const char* pszWaveFileName,
                                           DWORD dwCreationFlags, DS3DALGORITHM guid3DAlgorithm,
                                           DWORD dwNotifyCount, DWORD dwNotifySize)
{
    if (m_pDS == nullptr)
        return CO_E_NOTINITIALIZED;
    // The product is taken in 64 bits because 1024 blocks of 4194304 bytes would wrap to 0 in 32
    // bits and pass the limit.
    if (pszWaveFileName == nullptr || ppSound == nullptr || dwNotifyCount == 0 || dwNotifySize == 0 ||
        static_cast<uint64_t>(dwNotifyCount) * dwNotifySize > DSBSIZE_MAX || dwNotifyCount > 1024)
        return E_INVALIDARG;
    *ppSound = nullptr;

    auto wave = std::make_unique<CMmioWave>();
    wave->Open(pszWaveFileName, nullptr, WAVEFILE_READ);
    if (wave->GetSize() == 0)
        return E_FAIL;
    const WAVEFORMATEX* format = wave->GetFormat();
    // The zero test must come first, as it guards the division. With 4-byte frames a block of 4410
    // bytes is refused and 4412 is accepted.
    if (format->nBlockAlign == 0 || dwNotifySize % format->nBlockAlign != 0)
        return E_INVALIDARG;

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    // SetNotificationPositions below works only on a buffer created with the position-notify flag.
    desc.dwFlags = dwCreationFlags | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = dwNotifyCount * dwNotifySize;
    desc.lpwfxFormat = format;
    desc.guid3DAlgorithm = guid3DAlgorithm;
    IDirectSoundBuffer* buffer = nullptr;
    HRESULT hr = m_pDS->CreateSoundBuffer(&desc, &buffer, nullptr);
    if (FAILED(hr))
        return hr;
    HRESULT result = hr == DS_NO_VIRTUALIZATION ? DS_NO_VIRTUALIZATION : S_OK;

    // Auto-reset and initially unsignalled. All positions share this one event, so a wake-up tells
    // that a block was passed, not which one.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (event == nullptr)
    {
        buffer->Release();
        return E_FAIL;
    }
    std::vector<DSBPOSITIONNOTIFY> positions(dwNotifyCount);
    for (DWORD i = 0; i < dwNotifyCount; ++i)
    {
        // The last byte of each block: blocks of 1000 bytes notify at 999, 1999, 2999 and so on.
        positions[i].dwOffset = i * dwNotifySize + dwNotifySize - 1;
        positions[i].hEventNotify = event;
    }
    hr = buffer->SetNotificationPositions(dwNotifyCount, positions.data());
    if (FAILED(hr))
    {
        // Buffer and event are raw handles until CWaveSound takes them, so they are released by
        // hand.
        buffer->Release();
        CloseHandle(event);
        return hr;
    }
    *ppSound = new CWaveSound(buffer, dwNotifyCount, dwNotifySize, std::move(wave), nSoundId, event);
    return result;
}
