// The sound device: DirectSound-shaped buffers mixed into one 22,050 Hz 16-bit stereo output.
#include "platform/audio.h"

#include "platform/platform.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace
{

using Samples = std::vector<BYTE>;

// Declared ahead because Mixer keeps raw Buffer pointers while Buffer's inline methods already use
// Mixer. For the same reason Mixer::Mix, which calls into Buffer, is defined only after the Buffer
// class.
class Buffer;

// ---------------------------------------------------------------------------------------------------
// The recorder's shared state. Lock order: a mixer's lock, then this one (never the reverse).
class Mixer;

struct RecorderState
{
    std::mutex mutex;
    bool installed = false;
    bool deviceAvailable = true;
    std::vector<plat::AudioEvent> events;
    std::vector<std::weak_ptr<Mixer>> mixers;
};

// A function-local static, so the state is built on first use whatever the order of static
// initialisation, and that first call may come from several threads at once.
RecorderState& Recorder()
{
    static RecorderState state;
    return state;
}

// ---------------------------------------------------------------------------------------------------
// The mixer: the buffers of one device and the lock that guards them.
class Mixer
{
public:
    // Whether the mixer records is settled when the device is created and stays so. Record still
    // checks that a recorder is installed, since the recorder can be destroyed while this mixer
    // lives on.
    explicit Mixer(bool recording) : m_recording(recording) {}

    std::mutex m_lock;
    // Raw pointers that own nothing: a secondary buffer enters the list in Create or Duplicate and
    // takes itself out in Release before it is deleted. Primary buffers are never listed, so they
    // are neither mixed nor marked lost.
    std::vector<Buffer*> m_buffers; // secondary buffers alive
    DWORD m_cooperativeLevel = 0;
    bool m_open = true; // the device object has not been released
    // Kept only so that GetFormat on a primary buffer can give back what SetFormat stored. Mixing
    // doesn't read it: the output stays at AUDIO_OUTPUT_RATE in 16-bit stereo.
    WAVEFORMATEX m_primaryFormat{
        WAVE_FORMAT_PCM, 2, plat::AUDIO_OUTPUT_RATE, plat::AUDIO_OUTPUT_RATE * 4, 4, 16, 0};

    // Nearly all callers hold this mixer's lock already, and the recorder's mutex is taken inside
    // it, which is where the lock order comes from. The buffer pointer in an event serves as an
    // identity and may outlive the buffer.
    void Record(plat::AudioEvent::Kind kind, const IDirectSoundBuffer* buffer, DWORD value = 0,
                LONG level = 0)
    {
        if (!m_recording)
            return;
        RecorderState& recorder = Recorder();
        std::lock_guard guard(recorder.mutex);
        if (recorder.installed)
            recorder.events.push_back(plat::AudioEvent{kind, buffer, value, level});
    }

    // Mixes `frames` output frames of every playing buffer into `out` (interleaved stereo).
    void Mix(int16_t* out, int frames);

private:
    bool m_recording;
    // Float accumulator reused between calls to save allocations; Mix resizes and clears it under
    // m_lock.
    std::vector<float> m_scratch;
};

// ---------------------------------------------------------------------------------------------------
// A buffer. Everything below "guarded" is read and written under the mixer's lock.
class Buffer final : public IDirectSoundBuffer
{
public:
    Buffer(std::shared_ptr<Mixer> mixer, bool primary, DWORD flags, std::shared_ptr<Samples> samples,
           const WAVEFORMATEX& format)
        : m_mixer(std::move(mixer)), m_primary(primary), m_flags(flags), m_samples(std::move(samples)),
          m_format(format)
    {
    }

    DWORD AddRef() override { return ++m_refs; }

    // The last reference unlists the buffer under the mixer's lock, so a mix in progress finishes
    // first and later ones no longer see it.
    DWORD Release() override
    {
        DWORD left = --m_refs;
        if (left != 0)
            return left;
        if (!m_primary)
        {
            std::lock_guard guard(m_mixer->m_lock);
            auto& list = m_mixer->m_buffers;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
            m_mixer->Record(plat::AudioEvent::Kind::ReleaseBuffer, this);
        }
        // Must stay outside the block above: the buffer may hold the last reference to the mixer,
        // and the guard has to unlock the mutex before the mixer can be destroyed with it.
        delete this;
        return 0;
    }

    HRESULT GetStatus(DWORD* status) override
    {
        if (status == nullptr)
            return DSERR_INVALIDPARAM;
        std::lock_guard guard(m_mixer->m_lock);
        DWORD s = 0;
        // The looping bit is reported only together with playing, as m_looping keeps the value of
        // the last Play after the buffer has stopped.
        if (m_playing)
            s |= DSBSTATUS_PLAYING | (m_looping ? DSBSTATUS_LOOPING : 0);
        if (m_lost)
            s |= DSBSTATUS_BUFFERLOST;
        *status = s;
        return DS_OK;
    }

    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override
    {
        // A primary buffer has a zeroed format and no samples, so the methods that work on
        // positions or data turn it away before they reach them.
        if (m_primary)
        {
            if (playCursor)
                *playCursor = 0;
            if (writeCursor)
                *writeCursor = 0;
            return DS_OK;
        }
        // Both cursors are the same here: samples are read at mix time straight from the buffer,
        // with no separate write-ahead position.
        std::lock_guard guard(m_mixer->m_lock);
        DWORD bytes = PlayCursorBytes();
        if (playCursor)
            *playCursor = bytes;
        if (writeCursor)
            *writeCursor = bytes;
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD newPosition) override
    {
        if (m_primary)
            return DSERR_INVALIDCALL;
        std::lock_guard guard(m_mixer->m_lock);
        if (newPosition >= m_samples->size())
            return DSERR_INVALIDPARAM;
        // Rounds down to a whole frame and clears the fraction. With 4-byte frames, byte 10
        // becomes frame 2, which GetCurrentPosition then reports as byte 8; the recorded event
        // keeps the 10 that was asked for.
        m_position = static_cast<uint64_t>(newPosition / m_format.nBlockAlign) << 32;
        m_mixer->Record(plat::AudioEvent::Kind::SetPosition, this, newPosition);
        return DS_OK;
    }

    // Starts from the current position without rewinding, so Play after Stop resumes. On a buffer
    // that is already playing it only changes the looping flag. A lost buffer is refused until
    // Restore.
    HRESULT Play(DWORD reserved, DWORD /*priority*/, DWORD flags) override
    {
        if (reserved != 0)
            return DSERR_INVALIDPARAM;
        if (m_primary)
            return DS_OK;
        std::lock_guard guard(m_mixer->m_lock);
        if (m_lost)
            return DSERR_BUFFERLOST;
        m_playing = true;
        m_looping = (flags & DSBPLAY_LOOPING) != 0;
        m_mixer->Record(plat::AudioEvent::Kind::Play, this, flags);
        return DS_OK;
    }

    HRESULT Stop() override
    {
        if (m_primary)
            return DS_OK;
        std::lock_guard guard(m_mixer->m_lock);
        // Remembered so that the stop events are signalled only on a real change from playing to
        // stopped, though each call is recorded. The position is left where it is.
        bool wasPlaying = m_playing;
        m_playing = false;
        m_mixer->Record(plat::AudioEvent::Kind::Stop, this);
        if (wasPlaying)
            NotifyStop();
        return DS_OK;
    }

    HRESULT SetVolume(LONG volume) override
    {
        return SetControl(DSBCAPS_CTRLVOLUME, volume, DSBVOLUME_MIN, DSBVOLUME_MAX, m_volume,
                          plat::AudioEvent::Kind::SetVolume);
    }

    HRESULT GetVolume(LONG* volume) override { return GetControl(DSBCAPS_CTRLVOLUME, volume, m_volume); }

    HRESULT SetPan(LONG pan) override
    {
        return SetControl(DSBCAPS_CTRLPAN, pan, DSBPAN_LEFT, DSBPAN_RIGHT, m_pan,
                          plat::AudioEvent::Kind::SetPan);
    }

    HRESULT GetPan(LONG* pan) override { return GetControl(DSBCAPS_CTRLPAN, pan, m_pan); }

    HRESULT SetFormat(const WAVEFORMATEX* format) override;

    HRESULT GetFormat(WAVEFORMATEX* format) override
    {
        if (format == nullptr)
            return DSERR_INVALIDPARAM;
        std::lock_guard guard(m_mixer->m_lock);
        *format = m_primary ? m_mixer->m_primaryFormat : m_format;
        return DS_OK;
    }

    // Hands out a private copy of the range instead of the samples themselves, so the mixer can go
    // on reading while the caller writes; Unlock copies the changes back. Only one lock can be
    // open per buffer, and a failed call leaves the lock state untouched.
    HRESULT Lock(DWORD offset, DWORD bytes, void** region1, DWORD* bytes1, void** region2, DWORD* bytes2,
                 DWORD flags) override
    {
        if (m_primary)
            return DSERR_INVALIDCALL;
        if (region1 == nullptr || bytes1 == nullptr)
            return DSERR_INVALIDPARAM;
        std::lock_guard guard(m_mixer->m_lock);
        const DWORD size = static_cast<DWORD>(m_samples->size());
        if (m_lost)
            return DSERR_BUFFERLOST;
        if (m_locked)
            return DSERR_INVALIDCALL;
        if (flags & DSBLOCK_FROMWRITECURSOR)
            offset = PlayCursorBytes();
        // Tested after the write-cursor flag, so with both flags set the whole buffer from offset
        // 0 wins.
        if (flags & DSBLOCK_ENTIREBUFFER)
        {
            offset = 0;
            bytes = size;
        }
        if (offset >= size || bytes == 0 || bytes > size)
            return DSERR_INVALIDPARAM;
        // A range running past the end wraps to the start. With a size of 1000, offset 900 and 300
        // bytes, the first part is 100 bytes at 900 and the second 200 bytes at 0. The second part
        // needs region2, otherwise the call fails.
        DWORD first = std::min(bytes, size - offset);
        DWORD second = bytes - first;
        if (second != 0 && (region2 == nullptr || bytes2 == nullptr))
            return DSERR_INVALIDPARAM;
        // Both parts lie one after the other in a single vector, so region2 is simply the copy's
        // start plus the first length. They start out with the current contents, so bytes the
        // caller leaves alone go back unchanged.
        m_lockCopy.assign(m_samples->begin() + offset, m_samples->begin() + offset + first);
        m_lockCopy.insert(m_lockCopy.end(), m_samples->begin(), m_samples->begin() + second);
        m_lockOffset = offset;
        m_lockFirst = first;
        m_lockSecond = second;
        m_locked = true;
        *region1 = m_lockCopy.data();
        *bytes1 = first;
        if (region2)
            *region2 = second ? m_lockCopy.data() + first : nullptr;
        if (bytes2)
            *bytes2 = second;
        return DS_OK;
    }

    HRESULT Unlock(void* region1, DWORD bytes1, void* region2, DWORD bytes2) override
    {
        std::lock_guard guard(m_mixer->m_lock);
        // The pointers must be the ones Lock returned and the counts may not exceed what was
        // locked; smaller counts are fine. On a mismatch the lock stays open and the caller can
        // try again.
        if (!m_locked || region1 != m_lockCopy.data() || bytes1 > m_lockFirst || bytes2 > m_lockSecond ||
            (bytes2 != 0 && region2 != m_lockCopy.data() + m_lockFirst))
            return DSERR_INVALIDPARAM;
        // Only what the caller says it wrote goes back.
        std::memcpy(m_samples->data() + m_lockOffset, m_lockCopy.data(), bytes1);
        if (bytes2)
            std::memcpy(m_samples->data(), m_lockCopy.data() + m_lockFirst, bytes2);
        m_locked = false;
        m_lockCopy.clear();
        return DS_OK;
    }

    HRESULT Restore() override
    {
        std::lock_guard guard(m_mixer->m_lock);
        // Only the flag is cleared. MarkLost zeroed the samples, so the caller has to write the
        // sound again.
        m_lost = false;
        m_mixer->Record(plat::AudioEvent::Kind::Restore, this);
        return DS_OK;
    }

    HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) override
    {
        if ((m_flags & DSBCAPS_CTRLPOSITIONNOTIFY) == 0)
            return DSERR_CONTROLUNAVAIL;
        if (count != 0 && positions == nullptr)
            return DSERR_INVALIDPARAM;
        std::lock_guard guard(m_mixer->m_lock);
        // The list can't be replaced during playback. A successful call replaces the whole list,
        // and a count of 0 empties it.
        if (m_playing)
            return DSERR_INVALIDCALL;
        const DWORD size = static_cast<DWORD>(m_samples->size());
        if (count > size)
            return DSERR_INVALIDPARAM;
        // Every offset is checked before anything is stored, so one bad entry leaves the old list
        // in force. DSBPN_OFFSETSTOP is let through because it stands for the stop event and not
        // for a byte offset.
        for (DWORD i = 0; i < count; ++i)
            if (positions[i].dwOffset != DSBPN_OFFSETSTOP && positions[i].dwOffset >= size)
                return DSERR_INVALIDPARAM;
        m_notifications.assign(positions, positions + count);
        return DS_OK;
    }

    // ---- for the device and the mixer (caller holds the mixer's lock where noted) ---------------
    static HRESULT Create(const std::shared_ptr<Mixer>& mixer, const DSBUFFERDESC& desc,
                          IDirectSoundBuffer** out);
    Buffer* Duplicate(); // holds the lock

    bool IsPrimary() const { return m_primary; }
    const Mixer* GetMixer() const { return m_mixer.get(); }

    // Under the lock.
    void MixInto(float* mix, int frames)
    {
        if (!m_playing)
            return;
        // The voice is a snapshot of the buffer for one mixing call. AudioMixVoice moves
        // voice.position and sets voice.finished; m_position keeps the old value until the
        // notifications have been worked out from it.
        plat::AudioVoice voice;
        voice.data = m_samples->data();
        voice.bytes = static_cast<DWORD>(m_samples->size());
        voice.channels = m_format.nChannels;
        voice.bitsPerSample = m_format.wBitsPerSample;
        voice.sampleRate = m_format.nSamplesPerSec;
        voice.position = m_position;
        voice.looping = m_looping;
        float gain = plat::AudioGainOfLevel(m_volume);
        // Pan only ever attenuates the opposite side: a pan of 600 leaves the right at full gain
        // and plays the left at level -600, about half amplitude. The result is multiplied by the
        // volume's gain.
        voice.gainLeft = gain * (m_pan > 0 ? plat::AudioGainOfLevel(-m_pan) : 1.0f);
        voice.gainRight = gain * (m_pan < 0 ? plat::AudioGainOfLevel(m_pan) : 1.0f);
        const uint64_t oldFrame = m_position >> 32;
        plat::AudioMixVoice(voice, mix, frames);
        const uint64_t frameCount = voice.bytes / m_format.nBlockAlign;
        // Whole frames the play cursor moved on, wraps of a looping buffer included.
        uint64_t passed;
        // A finished voice has had its position reset to 0, so the distance can't be taken from
        // it; the cursor went through all the frames from oldFrame to the end.
        if (voice.finished)
            passed = frameCount - oldFrame;
        else
        {
            // Computed from the unwrapped position, because voice.position may already have
            // wrapped and would hide whole rounds. From frame 90 at half the output rate, 40
            // output frames end at 110, so 20 were passed even in a 100-frame loop. The step must
            // be the same as the one in AudioMixVoice.
            const uint64_t step =
                (static_cast<uint64_t>(m_format.nSamplesPerSec) << 32) / plat::AUDIO_OUTPUT_RATE;
            passed = ((m_position + step * static_cast<uint64_t>(frames)) >> 32) - oldFrame;
        }
        NotifyPassed(oldFrame, passed, frameCount);
        m_position = voice.position;
        // Running off the end rewinds to the start, unlike Stop, so the next Play begins from the
        // first frame. The stop events come after those for the offsets passed on the way.
        if (voice.finished)
        {
            m_playing = false;
            m_position = 0;
            NotifyStop();
        }
    }

    // The caller holds the mixer's lock. The samples are shared with duplicates, so clearing them
    // affects those as well.
    void MarkLost()
    {
        m_lost = true;
        std::fill(m_samples->begin(), m_samples->end(), BYTE{0});
    }

private:
    // Private so that a buffer can be destroyed only through Release.
    ~Buffer() override = default;

    // Volume and pan: a control the buffer was created with (`capability`), kept in `level` within
    // [low, high] under the mixer's lock; setting it is recorded as `kind`.
    HRESULT SetControl(DWORD capability, LONG value, LONG low, LONG high, LONG& level,
                       plat::AudioEvent::Kind kind)
    {
        if ((m_flags & capability) == 0)
            return DSERR_CONTROLUNAVAIL;
        if (value < low || value > high)
            return DSERR_INVALIDPARAM;
        std::lock_guard guard(m_mixer->m_lock);
        level = value;
        m_mixer->Record(kind, this, 0, value);
        return DS_OK;
    }

    HRESULT GetControl(DWORD capability, LONG* value, const LONG& level)
    {
        if (value == nullptr)
            return DSERR_INVALIDPARAM;
        if ((m_flags & capability) == 0)
            return DSERR_CONTROLUNAVAIL;
        std::lock_guard guard(m_mixer->m_lock);
        *value = level;
        return DS_OK;
    }

    // The caller holds the mixer's lock. The fraction is dropped, so the result is a multiple of
    // the frame size.
    DWORD PlayCursorBytes() const { return static_cast<DWORD>((m_position >> 32) * m_format.nBlockAlign); }

    // Called under the mixer's lock, by Stop and at the natural end of playback.
    void NotifyStop()
    {
        for (const DSBPOSITIONNOTIFY& n : m_notifications)
            if (n.dwOffset == DSBPN_OFFSETSTOP)
                SetEvent(n.hEventNotify);
    }

    // Signals every offset whose frame was played while the cursor moved `passed` frames on from
    // `fromFrame`.
    void NotifyPassed(uint64_t fromFrame, uint64_t passed, uint64_t frameCount)
    {
        if (passed == 0 || frameCount == 0)
            return;
        for (const DSBPOSITIONNOTIFY& n : m_notifications)
        {
            if (n.dwOffset == DSBPN_OFFSETSTOP)
                continue;
            uint64_t target = (n.dwOffset / m_format.nBlockAlign) % frameCount;
            // Frames from the cursor forward to the target, round the end if need be. With 100
            // frames, from 90 to target 5 is 15, so passing 20 frames signals it. Target 10 is 20
            // away and is left for the next call, which starts there, so no offset is signalled
            // twice for one pass. fromFrame is reduced first because a looping position can stand
            // at or beyond the end between mixes.
            uint64_t distance = (target + frameCount - fromFrame % frameCount) % frameCount;
            if (passed > distance) // the frame holding the offset was played
                SetEvent(n.hEventNotify);
        }
    }

    // Starts at 1: the reference belongs to whoever asked for the buffer.
    std::atomic<DWORD> m_refs{1};
    // Shared with the device, so a buffer may outlive it and still have a valid lock to take.
    std::shared_ptr<Mixer> m_mixer;
    const bool m_primary;
    // Creation flags; they decide whether volume, pan and position notifications are available at
    // all.
    const DWORD m_flags;
    std::shared_ptr<Samples> m_samples; // shared with duplicates
    const WAVEFORMATEX m_format;

    // guarded by the mixer's lock
    bool m_playing = false;
    bool m_looping = false;
    bool m_lost = false;
    // The upper 32 bits hold the frame and the lower 32 the fraction, which lets sounds at other
    // sample rates advance by part of a frame per output frame.
    uint64_t m_position = 0; // frames, 32.32
    LONG m_volume = 0;
    LONG m_pan = 0;
    std::vector<DSBPOSITIONNOTIFY> m_notifications;
    bool m_locked = false;
    std::vector<BYTE> m_lockCopy;
    // Where the open lock begins and how long its two parts are; meaningful only while m_locked is
    // set.
    DWORD m_lockOffset = 0;
    DWORD m_lockFirst = 0;
    DWORD m_lockSecond = 0;
};

bool IsPlayablePcm(const WAVEFORMATEX& f)
{
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
           f.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

HRESULT Buffer::SetFormat(const WAVEFORMATEX* format)
{
    if (!m_primary)
        return DSERR_INVALIDCALL;
    if (format == nullptr)
        return DSERR_INVALIDPARAM;
    std::lock_guard guard(m_mixer->m_lock);
    // The format can be changed only after SetCooperativeLevel has raised the device to at least
    // DSSCL_PRIORITY.
    if (m_mixer->m_cooperativeLevel < DSSCL_PRIORITY)
        return DSERR_PRIOLEVELNEEDED;
    if (!IsPlayablePcm(*format))
        return DSERR_BADFORMAT;
    // The block size must agree with the channels and sample width, for instance 2 channels of 16
    // bits give 4.
    if (format->nBlockAlign != format->nChannels * format->wBitsPerSample / 8)
        return DSERR_INVALIDPARAM;
    m_mixer->m_primaryFormat = *format;
    m_mixer->m_primaryFormat.cbSize = 0;
    return DS_OK;
}

HRESULT Buffer::Create(const std::shared_ptr<Mixer>& mixer, const DSBUFFERDESC& desc,
                       IDirectSoundBuffer** out)
{
    // A primary buffer takes neither size nor format. It gets empty samples and a zeroed format,
    // which GetFormat never returns since it reads the mixer's instead.
    if (desc.dwFlags & DSBCAPS_PRIMARYBUFFER)
    {
        if (desc.dwBufferBytes != 0 || desc.lpwfxFormat != nullptr)
            return DSERR_INVALIDPARAM;
        WAVEFORMATEX none{};
        *out = new Buffer(mixer, true, desc.dwFlags, std::make_shared<Samples>(), none);
        return DS_OK;
    }
    if (desc.lpwfxFormat == nullptr)
        return DSERR_INVALIDPARAM;
    const WAVEFORMATEX& format = *desc.lpwfxFormat;
    if (!IsPlayablePcm(format))
        return DSERR_BADFORMAT;
    // Byte offsets are divided by nBlockAlign elsewhere, while AudioMixVoice derives the frame
    // size from channels and bits; this check keeps the two equal.
    if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8)
        return DSERR_INVALIDPARAM;
    if (desc.dwBufferBytes < DSBSIZE_MIN || desc.dwBufferBytes > DSBSIZE_MAX ||
        desc.dwBufferBytes < format.nBlockAlign)
        return DSERR_INVALIDPARAM;
    std::shared_ptr<Samples> samples;
    // Sound data can be large, so failing to allocate it is turned into an error code instead of
    // an exception passing through the interface.
    try
    {
        samples = std::make_shared<Samples>(desc.dwBufferBytes, BYTE{0});
    }
    catch (const std::bad_alloc&)
    {
        return DSERR_OUTOFMEMORY;
    }
    WAVEFORMATEX kept = format;
    // Only the plain PCM fields are kept, so no extra format bytes are announced.
    kept.cbSize = 0;
    auto* buffer = new Buffer(mixer, false, desc.dwFlags, std::move(samples), kept);
    {
        std::lock_guard guard(mixer->m_lock);
        mixer->m_buffers.push_back(buffer);
        mixer->Record(plat::AudioEvent::Kind::CreateBuffer, buffer, desc.dwBufferBytes);
    }
    *out = buffer;
    return DS_OK;
}

Buffer* Buffer::Duplicate()
{
    std::lock_guard guard(m_mixer->m_lock);
    // The copy shares the samples, so a write through either is heard in both, but has its own
    // cursor and play state. It starts stopped at frame 0 with volume and pan taken over;
    // notifications and an open lock are not.
    auto* copy = new Buffer(m_mixer, false, m_flags, m_samples, m_format);
    copy->m_volume = m_volume;
    copy->m_pan = m_pan;
    m_mixer->m_buffers.push_back(copy);
    m_mixer->Record(plat::AudioEvent::Kind::Duplicate, copy, static_cast<DWORD>(m_samples->size()));
    return copy;
}

// Runs on SDL's audio thread, or on the caller's thread through AudioRecorder::Advance. The lock
// is held for the whole block, so a buffer can't change or vanish halfway through.
void Mixer::Mix(int16_t* out, int frames)
{
    if (frames <= 0)
        return;
    std::lock_guard guard(m_lock);
    // Cleared each time because the voices add to it. The sum is held in floats, so loud voices
    // are clipped only once at the end and not after each addition.
    m_scratch.assign(static_cast<size_t>(frames) * 2, 0.0f);
    for (Buffer* buffer : m_buffers)
        buffer->MixInto(m_scratch.data(), frames);
    plat::AudioMixToPcm16(m_scratch.data(), out, frames * 2);
}

// ---------------------------------------------------------------------------------------------------
// The device.
void SdlCallback(void* userdata, Uint8* stream, int len)
{
    // Four bytes make one output frame: two channels of 16 bits.
    static_cast<Mixer*>(userdata)->Mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

// Undoes one SDL_InitSubSystem. SDL as a whole is shut down only when no other subsystem, such as
// video, is still in use.
void QuitSdlAudio()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

class Device final : public IDirectSound8
{
public:
    Device(std::shared_ptr<Mixer> mixer, SDL_AudioDeviceID sdlDevice)
        : m_mixer(std::move(mixer)), m_sdlDevice(sdlDevice)
    {
    }

    DWORD AddRef() override { return ++m_refs; }

    DWORD Release() override
    {
        DWORD left = --m_refs;
        if (left != 0)
            return left;
        // Closing comes before the mixer's lock is taken. The callback needs that lock, so closing
        // while holding it could wait forever. It also has to come before the device drops its
        // reference, since SDL holds only a raw pointer to the mixer.
        if (m_sdlDevice != 0)
        {
            // Waits for a callback in progress; afterwards nothing mixes any more.
            SDL_CloseAudioDevice(m_sdlDevice);
            QuitSdlAudio();
        }
        {
            std::lock_guard guard(m_mixer->m_lock);
            // Buffers can keep the mixer alive after this; the flag makes Advance leave its sound
            // out of the result.
            m_mixer->m_open = false;
        }
        delete this;
        return 0;
    }

    HRESULT SetCooperativeLevel(HWND /*hwnd*/, DWORD level) override
    {
        if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
            return DSERR_INVALIDPARAM;
        std::lock_guard guard(m_mixer->m_lock);
        m_mixer->m_cooperativeLevel = level;
        return DS_OK;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) override
    {
        if (desc == nullptr || buffer == nullptr || outer != nullptr || desc->dwSize != sizeof(DSBUFFERDESC))
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        return Buffer::Create(m_mixer, *desc, buffer);
    }

    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override
    {
        if (original == nullptr || duplicate == nullptr)
            return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        auto* source = static_cast<Buffer*>(original);
        // A duplicate joins the mixer of its source, so buffers of another device are refused, as
        // are primary ones, which have no samples to share.
        if (source->IsPrimary() || source->GetMixer() != m_mixer.get())
            return DSERR_INVALIDCALL;
        *duplicate = source->Duplicate();
        return DS_OK;
    }

private:
    ~Device() override = default;

    std::atomic<DWORD> m_refs{1};
    std::shared_ptr<Mixer> m_mixer;
    SDL_AudioDeviceID m_sdlDevice;
};

HRESULT OpenSdlOutput(Mixer* mixer, SDL_AudioDeviceID* id)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return DSERR_NODRIVER;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(plat::AUDIO_OUTPUT_RATE);
    want.format = AUDIO_S16SYS;
    want.channels = plat::AUDIO_OUTPUT_CHANNELS;
    want.samples = 1024;
    want.callback = SdlCallback;
    // A raw pointer: the Device made from this mixer keeps it alive until the SDL device has been
    // closed.
    want.userdata = mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    *id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (*id == 0)
    {
        QuitSdlAudio();
        return DSERR_NODRIVER;
    }
    // SDL opens devices paused; the callback doesn't run until this call.
    SDL_PauseAudioDevice(*id, 0);
    return DS_OK;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

HRESULT DirectSoundCreate8(const void* device, IDirectSound8** ds, void* outer)
{
    if (ds == nullptr)
        return DSERR_INVALIDPARAM;
    *ds = nullptr;
    if (device != nullptr || outer != nullptr)
        return DSERR_INVALIDPARAM;
    bool recording = false;
    {
        RecorderState& recorder = Recorder();
        std::lock_guard guard(recorder.mutex);
        // With a recorder installed no real output is opened: the mixer advances only when the
        // test calls AudioRecorder::Advance. The mutex is released before the mixer is made and
        // taken again below to register it.
        if (recorder.installed)
        {
            if (!recorder.deviceAvailable)
                return DSERR_NODRIVER;
            recording = true;
        }
    }
    auto mixer = std::make_shared<Mixer>(recording);
    SDL_AudioDeviceID sdlDevice = 0;
    if (recording)
    {
        RecorderState& recorder = Recorder();
        std::lock_guard guard(recorder.mutex);
        recorder.mixers.push_back(mixer);
    }
    else if (!plat::IsHeadless())
    {
        // Failure is not passed on to the caller. The device is created with id 0, which Release
        // takes to mean that there is nothing to close, and its buffers accept calls as usual.
        if (FAILED(OpenSdlOutput(mixer.get(), &sdlDevice)))
        {
            // A machine without sound output still plays the game, silently.
            static std::once_flag s_told;
            std::call_once(s_told,
                           [] {
                               std::fprintf(stderr, "vellgard: no sound output (%s); playing without sound\n",
                                            SDL_GetError());
                           });
            sdlDevice = 0;
        }
    }
    *ds = new Device(std::move(mixer), sdlDevice);
    return DS_OK;
}

namespace plat
{

// Levels are hundredths of a decibel, so amplitude is 10 to the power level / 2000: -600 gives
// about 0.5 and -2000 gives 0.1. DSBVOLUME_MIN and below count as full silence, and positive
// levels don't amplify.
float AudioGainOfLevel(LONG level)
{
    if (level <= DSBVOLUME_MIN)
        return 0.0f;
    if (level >= 0)
        return 1.0f;
    return std::pow(10.0f, static_cast<float>(level) / 2000.0f);
}

namespace
{
// One sample of a frame as a float in ±32768.
inline float SampleAt(const AudioVoice& v, uint64_t frame, int channel)
{
    const size_t bytesPerSample = v.bitsPerSample / 8;
    const size_t offset =
        (static_cast<size_t>(frame) * v.channels + static_cast<size_t>(channel)) * bytesPerSample;
    // 8-bit PCM is unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255 becomes 32512,
    // the same scale as 16-bit samples.
    if (bytesPerSample == 1)
        return static_cast<float>((static_cast<int>(v.data[offset]) - 128) * 256);
    // Built from two bytes, low one first, so neither the alignment of the data nor the byte order
    // of the machine matters.
    int16_t s = static_cast<int16_t>(static_cast<uint16_t>(v.data[offset] | (v.data[offset + 1] << 8)));
    return static_cast<float>(s);
}
} // namespace

// Adds one voice to an interleaved stereo block, resampling it to the output rate. The caller
// clears the block beforehand. Unsupported formats, missing data or a zero rate leave both the
// voice and the block as they were.
void AudioMixVoice(AudioVoice& voice, float* mix, int frames, DWORD outputRate)
{
    if (voice.finished || frames <= 0 || outputRate == 0 || voice.data == nullptr ||
        (voice.channels != 1 && voice.channels != 2) ||
        (voice.bitsPerSample != 8 && voice.bitsPerSample != 16))
        return;
    const uint64_t blockAlign = static_cast<uint64_t>(voice.channels) * voice.bitsPerSample / 8;
    const uint64_t frameCount = voice.bytes / blockAlign;
    // Less than one whole frame of data: a one-shot voice finishes at once, while a looping one
    // stays silent and unfinished. This also keeps the modulo by end below from dividing by zero.
    if (frameCount == 0)
    {
        if (!voice.looping)
        {
            voice.finished = true;
            voice.position = 0;
        }
        return;
    }
    const uint64_t end = frameCount << 32;
    // Source frames per output frame in 32.32 fixed point. An 11,025 Hz voice at 22,050 Hz output
    // gives exactly one half, so each source frame covers two output frames.
    const uint64_t step = (static_cast<uint64_t>(voice.sampleRate) << 32) / outputRate;
    // Mono voices read channel 0 for both sides.
    const int rightChannel = voice.channels == 2 ? 1 : 0;
    uint64_t pos = voice.position;
    // The last step of the previous call isn't wrapped, so a looping position may arrive at or
    // past the end.
    if (voice.looping)
        pos %= end;
    for (int i = 0; i < frames; ++i)
    {
        if (pos >= end)
        {
            if (!voice.looping)
            {
                voice.finished = true;
                break;
            }
            // A modulo and not a single subtraction, because with a very short loop one step can
            // exceed the whole length.
            pos %= end;
        }
        const uint64_t frame = pos >> 32;
        const uint32_t fraction = static_cast<uint32_t>(pos & 0xFFFFFFFFu);
        float left = SampleAt(voice, frame, 0);
        float right = SampleAt(voice, frame, rightChannel);
        if (fraction != 0)
        {
            // Linear interpolation towards the next frame (the first again when looping).
            uint64_t next = frame + 1 < frameCount ? frame + 1 : (voice.looping ? 0 : frame);
            const float f = static_cast<float>(fraction) / 4294967296.0f;
            left += (SampleAt(voice, next, 0) - left) * f;
            right += (SampleAt(voice, next, rightChannel) - right) * f;
        }
        mix[2 * i] += left * voice.gainLeft;
        mix[2 * i + 1] += right * voice.gainRight;
        pos += step;
    }
    // Ends the voice in the block that played its last frame, even when the loop ran its full
    // count, so the stop isn't put off until the next call.
    if (!voice.looping && pos >= end)
        voice.finished = true;
    voice.position = voice.finished ? 0 : pos;
}

void AudioMixToPcm16(const float* mix, int16_t* out, int samples)
{
    for (int i = 0; i < samples; ++i)
    {
        // Rounds to the nearest integer, halves upwards: 2.5 becomes 3 and -2.5 becomes -2.
        // Clamping must come before the cast, since converting a float outside the int16_t range
        // is undefined.
        float v = std::floor(mix[i] + 0.5f);
        v = std::clamp(v, -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(v);
    }
}

// ---------------------------------------------------------------------------------------------------
// The recorder.
AudioRecorder::AudioRecorder()
{
    RecorderState& recorder = Recorder();
    std::lock_guard guard(recorder.mutex);
    recorder.installed = true;
    recorder.deviceAvailable = true;
    recorder.events.clear();
    recorder.mixers.clear();
}

AudioRecorder::~AudioRecorder()
{
    RecorderState& recorder = Recorder();
    std::lock_guard guard(recorder.mutex);
    recorder.installed = false;
    recorder.deviceAvailable = true;
    recorder.events.clear();
    recorder.mixers.clear();
}

std::vector<AudioEvent> AudioRecorder::Events() const
{
    RecorderState& recorder = Recorder();
    std::lock_guard guard(recorder.mutex);
    return recorder.events;
}

// Filters a copy of the log, so no lock is held here. The pointer is only compared and never
// followed, so a released buffer can still be asked about.
std::vector<AudioEvent> AudioRecorder::EventsOf(const IDirectSoundBuffer* buffer) const
{
    std::vector<AudioEvent> all = Events();
    std::vector<AudioEvent> of;
    for (const AudioEvent& e : all)
        if (e.buffer == buffer)
            of.push_back(e);
    return of;
}

void AudioRecorder::ClearEvents()
{
    RecorderState& recorder = Recorder();
    std::lock_guard guard(recorder.mutex);
    recorder.events.clear();
}

// The mixers of the devices that still exist, held so that none goes away while it is used.
static std::vector<std::shared_ptr<Mixer>> LiveMixers()
{
    std::vector<std::shared_ptr<Mixer>> alive;
    RecorderState& recorder = Recorder();
    // Only the recorder's mutex is held here, and it is dropped on return. Callers take the
    // mixers' locks afterwards, which keeps to the lock order.
    std::lock_guard guard(recorder.mutex);
    for (const auto& weak : recorder.mixers)
        if (auto mixer = weak.lock())
            alive.push_back(std::move(mixer));
    return alive;
}

// Plays the given number of frames on the calling thread in place of the SDL callback, moving
// cursors and signalling notifications. A count of 0 or less gives an empty result and moves
// nothing.
std::vector<int16_t> AudioRecorder::Advance(int frames)
{
    const std::vector<std::shared_ptr<Mixer>> alive = LiveMixers();
    std::vector<int16_t> result(static_cast<size_t>(std::max(frames, 0)) * 2, 0);
    std::vector<int16_t> scratch(result.size(), 0);
    for (const auto& mixer : alive)
    {
        bool open;
        {
            std::lock_guard guard(mixer->m_lock);
            open = mixer->m_open;
        }
        // A mixer whose device was released is mixed too, so its remaining buffers go on to their
        // end, but its output is dropped. Outputs are not added together: the last open mixer's
        // block is the one returned.
        mixer->Mix(scratch.data(), frames);
        if (open)
            result = scratch;
    }
    return result;
}

void AudioRecorder::LoseAllBuffers()
{
    const std::vector<std::shared_ptr<Mixer>> alive = LiveMixers();
    for (const auto& mixer : alive)
    {
        // Held over the whole list, as MarkLost requires and so that no buffer is released while
        // it is being walked.
        std::lock_guard guard(mixer->m_lock);
        for (Buffer* buffer : mixer->m_buffers)
            buffer->MarkLost();
    }
}

// Affects later DirectSoundCreate8 calls only, which then fail with DSERR_NODRIVER; devices
// already made keep working. Creating or destroying a recorder sets it back to available.
void AudioRecorder::SetDeviceAvailable(bool available)
{
    RecorderState& recorder = Recorder();
    std::lock_guard guard(recorder.mutex);
    recorder.deviceAvailable = available;
}

} // namespace plat
