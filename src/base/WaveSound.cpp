/*
 * Plays waves through DirectSound buffers and keeps a streamed buffer supplied from its wave. Both
 * constructors take ownership first, then fill the first buffer and rewind. Play picks a buffer,
 * brings it back if it was lost and refills it before starting it. For a streamed sound the owner
 * calls RefillStream once per notification; it goes on reading where FillBuffer left the wave, so
 * the two share the wave's read position.
 */
#include "base/WaveSound.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// How often a lost buffer is asked to come back (10 ms apart) before giving up.
constexpr int MAX_RESTORE_ATTEMPTS = 500;
} // namespace

CWaveSound::CWaveSound(std::vector<IDirectSoundBuffer*> apBuffers, DWORD dwBufferSize,
                       std::unique_ptr<CMmioWave> pWave, int nSoundId)
    : m_apBuffers(std::move(apBuffers)), m_dwBufferSize(dwBufferSize), m_pWave(std::move(pWave)),
      m_nSoundId(nSoundId)
{
    if (!m_apBuffers.empty())
        FillBuffer(m_apBuffers[0], false);
    Reset();
}

// The body depends on the initialiser list: FillBuffer needs the wave and the buffer size, for
// example 4 blocks of 1000 bytes giving 4000. With a null buffer the list stays empty, but the
// wave and the event are still owned.
CWaveSound::CWaveSound(IDirectSoundBuffer* pBuffer, DWORD dwNotifyCount, DWORD dwNotifySize,
                       std::unique_ptr<CMmioWave> pWave, int nSoundId, HANDLE hNotifyEvent)
    : m_dwBufferSize(dwNotifyCount * dwNotifySize), m_pWave(std::move(pWave)), m_nSoundId(nSoundId),
      m_bStreamed(true), m_dwNotifySize(dwNotifySize), m_hNotifyEvent(hNotifyEvent)
{
    if (pBuffer != nullptr)
    {
        m_apBuffers.push_back(pBuffer);
        FillBuffer(pBuffer, false);
    }
    Reset();
}

CWaveSound::~CWaveSound()
{
    for (IDirectSoundBuffer* buffer : m_apBuffers)
        if (buffer != nullptr)
            buffer->Release();
    m_apBuffers.clear();
    m_pWave.reset();
    if (m_hNotifyEvent != nullptr)
        CloseHandle(m_hNotifyEvent);
}

IDirectSoundBuffer* CWaveSound::GetBuffer(DWORD dwIndex) const
{
    return dwIndex < m_apBuffers.size() ? m_apBuffers[dwIndex] : nullptr;
}

IDirectSoundBuffer* CWaveSound::GetFreeBuffer() const
{
    if (m_apBuffers.empty())
        return nullptr;
    for (IDirectSoundBuffer* buffer : m_apBuffers)
    {
        DWORD status = 0;
        if (buffer != nullptr && SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) == 0)
            return buffer;
    }
    // Play does not rewind a buffer that is already playing, so with this choice the running sound
    // continues rather than starting again.
    return m_apBuffers[static_cast<size_t>(std::rand()) % m_apBuffers.size()];
}

bool CWaveSound::IsPlaying() const
{
    for (IDirectSoundBuffer* buffer : m_apBuffers)
    {
        DWORD status = 0;
        if (buffer != nullptr && SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0)
            return true;
    }
    return false;
}

HRESULT CWaveSound::Stop()
{
    if (m_apBuffers.empty())
        return CO_E_NOTINITIALIZED;
    HRESULT hr = S_OK;
    // One failing buffer does not keep the others from being stopped. The or preserves the failure
    // bit, so FAILED works on the result, but two different failures blend into a code that cannot
    // be compared with a known one.
    for (IDirectSoundBuffer* buffer : m_apBuffers)
        hr |= buffer->Stop();
    return hr;
}

HRESULT CWaveSound::Reset()
{
    if (m_apBuffers.empty())
        return CO_E_NOTINITIALIZED;
    HRESULT hr = S_OK;
    for (IDirectSoundBuffer* buffer : m_apBuffers)
        hr |= buffer->SetCurrentPosition(0);
    return hr;
}

int CWaveSound::GetPlayPercent() const
{
    if (m_apBuffers.empty() || m_dwBufferSize == 0)
        return 0;
    DWORD playCursor = 0;
    m_apBuffers[0]->GetCurrentPosition(&playCursor, nullptr);
    // Widened first because playCursor * 100 passes 32 bits above about 42.9 million bytes. A
    // cursor of 11025 in 44100 bytes gives 25; for a streamed sound this is the place in the ring,
    // not in the wave.
    return static_cast<int>(static_cast<uint64_t>(playCursor) * 100 / m_dwBufferSize);
}

BYTE CWaveSound::SilenceByte() const
{
    const WAVEFORMATEX* format = m_pWave ? m_pWave->GetFormat() : nullptr;
    // Eight-bit PCM is unsigned with its midpoint at 0x80, while 16-bit samples are signed and
    // rest at 0.
    return (format != nullptr && format->wBitsPerSample == 8) ? BYTE{0x80} : BYTE{0};
}

HRESULT CWaveSound::RestoreBuffer(IDirectSoundBuffer* pBuffer, bool* pbWasRestored)
{
    if (pBuffer == nullptr)
        return CO_E_NOTINITIALIZED;
    if (pbWasRestored != nullptr)
        *pbWasRestored = false;
    DWORD status = 0;
    HRESULT hr = pBuffer->GetStatus(&status);
    if (FAILED(hr))
        return hr;
    if ((status & DSBSTATUS_BUFFERLOST) == 0)
        return S_FALSE;
    // The device may refuse while another program holds it: wait and ask again, but not forever.
    for (int attempt = 0;; ++attempt)
    {
        hr = pBuffer->Restore();
        if (hr != DSERR_BUFFERLOST)
            break;
        // Refusals 1 to 499 each wait 10 ms, so the calling thread can block for about 5 seconds
        // before the 500th gives up.
        if (attempt + 1 >= MAX_RESTORE_ATTEMPTS)
            return hr;
        Sleep(10);
    }
    if (FAILED(hr))
        return hr;
    if (pbWasRestored != nullptr)
        *pbWasRestored = true;
    // Restore brings back the memory but not the samples, so a caller that gets true must refill
    // the buffer.
    return S_OK;
}

HRESULT CWaveSound::FillBuffer(IDirectSoundBuffer* pBuffer, bool bRepeat)
{
    if (pBuffer == nullptr)
        return CO_E_NOTINITIALIZED;
    if (!m_pWave)
        return CO_E_NOTINITIALIZED;
    HRESULT hr = RestoreBuffer(pBuffer, nullptr);
    if (FAILED(hr))
        return hr;
    void* region = nullptr;
    DWORD regionBytes = 0;
    hr = pBuffer->Lock(0, m_dwBufferSize, &region, &regionBytes, nullptr, nullptr, 0);
    if (FAILED(hr))
        return hr;
    BYTE* bytes = static_cast<BYTE*>(region);
    hr = m_pWave->ResetFile();
    DWORD read = 0;
    if (SUCCEEDED(hr))
        hr = m_pWave->Read(bytes, regionBytes, &read);
    if (SUCCEEDED(hr))
    {
        if (read == 0)
            std::memset(bytes, SilenceByte(), regionBytes);
        else if (read < regionBytes)
        {
            if (bRepeat)
            {
                DWORD filled = read;
                while (filled < regionBytes)
                {
                    hr = m_pWave->ResetFile();
                    DWORD more = 0;
                    if (SUCCEEDED(hr))
                        hr = m_pWave->Read(bytes + filled, regionBytes - filled, &more);
                    // Without the test for 0 a wave that yields no more bytes would loop for ever.
                    // A 3000-byte wave in an 8000-byte buffer arrives as 3000, 3000 and 2000.
                    if (FAILED(hr) || more == 0)
                        break;
                    filled += more;
                }
                if (filled < regionBytes)
                    std::memset(bytes + filled, SilenceByte(), regionBytes - filled);
            }
            else
                std::memset(bytes + read, SilenceByte(), regionBytes - read);
        }
    }
    // Unlock runs even after a failed read, or the buffer would stay locked; the read's error then
    // takes precedence.
    HRESULT unlock = pBuffer->Unlock(region, regionBytes, nullptr, 0);
    return FAILED(hr) ? hr : unlock;
}

HRESULT CWaveSound::Play(DWORD dwPriority, DWORD dwFlags)
{
    if (m_apBuffers.empty())
        return CO_E_NOTINITIALIZED;
    IDirectSoundBuffer* buffer = GetFreeBuffer();
    if (buffer == nullptr)
        return E_FAIL;
    bool restored = false;
    HRESULT hr = RestoreBuffer(buffer, &restored);
    if (FAILED(hr))
        return hr;
    if (restored)
    {
        hr = FillBuffer(buffer, false);
        if (FAILED(hr))
            return hr;
        Reset();
    }
    return buffer->Play(0, dwPriority, dwFlags);
}

HRESULT CWaveSound::RefillStream(bool bLoop)
{
    if (m_apBuffers.empty() || !m_pWave)
        return CO_E_NOTINITIALIZED;
    if (!m_bStreamed || m_dwNotifySize == 0 || m_dwBufferSize == 0)
        return E_FAIL;
    IDirectSoundBuffer* buffer = m_apBuffers[0];
    bool restored = false;
    HRESULT hr = RestoreBuffer(buffer, &restored);
    if (FAILED(hr))
        return hr;
    if (restored)
        return FillBuffer(buffer, false);

    void* region1 = nullptr;
    void* region2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    hr = buffer->Lock(m_dwNextWriteOffset, m_dwNotifySize, &region1, &bytes1, &region2, &bytes2, 0);
    if (FAILED(hr))
        return hr;
    // Offsets advance by whole blocks in a buffer made of whole blocks, so a block is not expected
    // to wrap. If it does, 0 bytes are committed and the call fails.
    if (region2 != nullptr)
    {
        buffer->Unlock(region1, 0, region2, 0);
        return E_UNEXPECTED;
    }
    BYTE* bytes = static_cast<BYTE*>(region1);
    // The ring keeps playing after the wave ends, so old samples must be overwritten until the
    // last real ones have been heard.
    if (m_bFillNextNotificationWithSilence)
        std::memset(bytes, SilenceByte(), bytes1);
    else
    {
        DWORD read = 0;
        hr = m_pWave->Read(bytes, bytes1, &read);
        if (FAILED(hr))
        {
            buffer->Unlock(region1, 0, nullptr, 0);
            return hr;
        }
        if (read < bytes1)
        {
            if (bLoop)
            {
                DWORD filled = read;
                while (filled < bytes1)
                {
                    DWORD more = 0;
                    hr = m_pWave->ResetFile();
                    if (SUCCEEDED(hr))
                        hr = m_pWave->Read(bytes + filled, bytes1 - filled, &more);
                    if (FAILED(hr) || more == 0)
                        break;
                    filled += more;
                }
                if (filled < bytes1)
                    std::memset(bytes + filled, SilenceByte(), bytes1 - filled);
            }
            else
            {
                std::memset(bytes + read, SilenceByte(), bytes1 - read);
                // If the wave ends exactly on a block boundary, the flag is set one call later,
                // when the read returns 0 bytes.
                m_bFillNextNotificationWithSilence = true;
            }
        }
    }
    hr = buffer->Unlock(region1, bytes1, nullptr, 0);
    if (FAILED(hr))
        return hr;

    DWORD playPos = 0;
    hr = buffer->GetCurrentPosition(&playPos, nullptr);
    if (FAILED(hr))
        return hr;
    // Handles the cursor passing the end of the ring: from 3900 to 100 in 4000 bytes is 200
    // played. Calls must come more than once per lap, since a full lap is invisible here.
    DWORD played =
        playPos >= m_dwLastPlayPos ? playPos - m_dwLastPlayPos : playPos + m_dwBufferSize - m_dwLastPlayPos;
    m_dwLastPlayPos = playPos;
    m_dwPlayProgress += played;
    // Reaching the end of the wave is not enough to stop, as blocks already written are still to
    // be heard.
    if (m_bFillNextNotificationWithSilence && m_dwPlayProgress >= m_pWave->GetSize())
        buffer->Stop();
    m_dwNextWriteOffset = (m_dwNextWriteOffset + bytes1) % m_dwBufferSize;
    return S_OK;
}
