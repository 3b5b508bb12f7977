// CWaveSound: one wave held in one or more sound buffers, so that the same sound can play several
// times at once. A streamed sound instead holds a short buffer that is refilled from its wave while
// it plays, block by block, whenever the buffer's notification event fires.
#pragma once

#include "base/MmioWave.h"
#include "platform/audio.h"

#include <memory>
#include <vector>

class CWaveSound
{
public:
    // Takes the buffers (one reference each), the wave and the id; fills the first buffer from the
    // wave (no repeat) and sets every buffer's position to 0.
    CWaveSound(std::vector<IDirectSoundBuffer*> apBuffers, DWORD dwBufferSize,
               std::unique_ptr<CMmioWave> pWave, int nSoundId);
    // A streamed sound: one buffer of dwNotifyCount blocks of dwNotifySize bytes, whose notification
    // event (owned) is signalled at the end of each block. The whole buffer is filled from the wave.
    CWaveSound(IDirectSoundBuffer* pBuffer, DWORD dwNotifyCount, DWORD dwNotifySize,
               std::unique_ptr<CMmioWave> pWave, int nSoundId, HANDLE hNotifyEvent);
    virtual ~CWaveSound(); // releases the buffers, deletes the wave, closes the event

    CWaveSound(const CWaveSound&) = delete;
    CWaveSound& operator=(const CWaveSound&) = delete;

    IDirectSoundBuffer* GetBuffer(DWORD dwIndex) const;
    // The first buffer that is not playing; when all play, a random one (rand() % count); null
    // without buffers.
    IDirectSoundBuffer* GetFreeBuffer() const;
    bool IsPlaying() const;
    HRESULT Stop();  // every buffer (the results or'ed)
    HRESULT Reset(); // every buffer back to position 0
    // First buffer's play cursor × 100 ÷ buffer size (0 without buffers).
    int GetPlayPercent() const;

    // A lost buffer is restored (S_OK, restored = true); one that is not lost gives S_FALSE.
    HRESULT RestoreBuffer(IDirectSoundBuffer* pBuffer, bool* pbWasRestored);
    // Fills the whole buffer from the start of the wave; a shorter wave is repeated (bRepeat) or
    // followed by silence (0x80 for 8-bit samples, else 0).
    HRESULT FillBuffer(IDirectSoundBuffer* pBuffer, bool bRepeat);
    // Plays a free buffer (restoring and refilling it when it was lost).
    HRESULT Play(DWORD dwPriority, DWORD dwFlags);
    // For a streamed sound whose notification fired: refills the next block (looping the wave when
    // bLoop, else silence after its end, and stops once all of it has played).
    HRESULT RefillStream(bool bLoop);

    int GetSoundId() const { return m_nSoundId; }
    DWORD GetBufferSize() const { return m_dwBufferSize; }
    DWORD GetBufferCount() const { return static_cast<DWORD>(m_apBuffers.size()); }
    CMmioWave* GetWave() const { return m_pWave.get(); }
    bool IsStreamed() const { return m_bStreamed; }
    HANDLE GetNotifyEvent() const { return m_hNotifyEvent; }

private:
    BYTE SilenceByte() const;

    std::vector<IDirectSoundBuffer*> m_apBuffers; // owned: one reference each
    DWORD m_dwBufferSize = 0;
    std::unique_ptr<CMmioWave> m_pWave;
    int m_nSoundId = 0;

    // Streamed sounds only.
    bool m_bStreamed = false;
    DWORD m_dwLastPlayPos = 0;
    DWORD m_dwPlayProgress = 0;
    DWORD m_dwNotifySize = 0;
    DWORD m_dwNextWriteOffset = 0;
    bool m_bFillNextNotificationWithSilence = false;
    HANDLE m_hNotifyEvent = nullptr;
};
