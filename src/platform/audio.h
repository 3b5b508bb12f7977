// The sound output of the platform layer: one device (22,050 Hz, 16-bit, stereo) with buffers shaped
// like DirectSound 8's, under Windows' own names and values.
//
// A device (IDirectSound8) makes buffers (IDirectSoundBuffer) of PCM samples (8 or 16 bits, mono or
// stereo, any rate from 100 to 200,000 Hz) that play once or looping, stop, report their status and
// play cursor in bytes, move their position, take a volume in hundredths of a decibel (0 full,
// -10,000 silent) and, when created with DSBCAPS_CTRLPAN, a pan. Duplicates share the samples of
// their original and play independently. Both kinds of object are reference counted: Release drops
// the caller's reference. A buffer keeps the mixer it plays in alive, but releasing the device stops
// the output; its buffers are then silent.
//
// The buffers that play are mixed in the output's callback thread under the device's own lock; every
// buffer call takes the same lock, so the game thread may call them at any time. Lock/Unlock hand out
// a private copy of the locked bytes that Unlock writes back under the lock.
//
// Which output a new device gets:
//   - while a plat::AudioRecorder exists: a recording device that never advances by itself; the test
//     advances it with AudioRecorder::Advance and reads what was done to the buffers;
//   - with the headless back end: a silent device (no output, no time passes);
//   - otherwise the SDL audio device (SDL_INIT_AUDIO, independent of the window's SDL parts;
//     SDL_AUDIODRIVER=dummy gives a device without sound hardware). When no SDL output opens, the
//     device is silent (one line on standard error says so): the game runs without sound rather
//     than not at all.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Result codes (DirectSound's and COM's values).
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DS_NO_VIRTUALIZATION = 0x0878000A;
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);
constexpr HRESULT DSERR_UNINITIALIZED = static_cast<HRESULT>(0x887800AAu);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);

// ---------------------------------------------------------------------------------------------------
// Wave formats. In memory only: wave files are read and written field by field (base/MmioWave.h).
constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX
{
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize; // extra format bytes that follow the structure in a file (kept by the wave reader)
};

// ---------------------------------------------------------------------------------------------------
// Device and buffer constants.
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRL3D = 0x00000010;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;

constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;

constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;

constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;

// Notification offset that fires when the buffer stops.
constexpr DWORD DSBPN_OFFSETSTOP = 0xFFFFFFFFu;

// The 3-D algorithm of a buffer; the platform has none, so only "none" (null) is meaningful.
using DS3DALGORITHM = const void*;

struct DSBUFFERDESC
{
    DWORD dwSize; // sizeof(DSBUFFERDESC)
    DWORD dwFlags;
    DWORD dwBufferBytes; // 0 for the primary buffer
    DWORD dwReserved;
    const WAVEFORMATEX* lpwfxFormat; // null for the primary buffer
    DS3DALGORITHM guid3DAlgorithm;
};

struct DSBPOSITIONNOTIFY
{
    DWORD dwOffset; // byte offset, or DSBPN_OFFSETSTOP
    HANDLE hEventNotify;
};

// ---------------------------------------------------------------------------------------------------
// The interfaces.
class IDirectSoundBuffer
{
public:
    virtual DWORD AddRef() = 0;
    virtual DWORD Release() = 0;

    virtual HRESULT GetStatus(DWORD* status) = 0;
    // The play cursor and the write cursor (where it is safe to write), in bytes; either may be null.
    virtual HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) = 0;
    virtual HRESULT SetCurrentPosition(DWORD newPosition) = 0;
    // Starts (or, on a buffer that plays, only changes the looping flag of) the buffer from its
    // current position. A one-shot play that reaches the end stops and returns to position 0.
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;                 // keeps the position
    virtual HRESULT SetVolume(LONG volume) = 0; // DSBVOLUME_MIN .. DSBVOLUME_MAX
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT SetPan(LONG pan) = 0; // needs DSBCAPS_CTRLPAN, else DSERR_CONTROLUNAVAIL
    virtual HRESULT GetPan(LONG* pan) = 0;
    // Primary buffer only: the format the game asks for (the output itself stays 22,050 Hz, 16-bit,
    // stereo and converts). Needs the priority cooperative level or higher.
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT GetFormat(WAVEFORMATEX* format) = 0;
    // Secondary buffers: a region of `bytes` bytes from `offset` (wrapping into a second region at
    // the start); DSBLOCK_ENTIREBUFFER locks everything.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** region1, DWORD* bytes1, void** region2,
                         DWORD* bytes2, DWORD flags) = 0;
    virtual HRESULT Unlock(void* region1, DWORD bytes1, void* region2, DWORD bytes2) = 0;
    virtual HRESULT Restore() = 0;
    // Needs DSBCAPS_CTRLPOSITIONNOTIFY; the buffer must be stopped. Replaces earlier positions.
    virtual HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) = 0;

protected:
    virtual ~IDirectSoundBuffer() = default;
};

class IDirectSound8
{
public:
    virtual DWORD AddRef() = 0;
    virtual DWORD Release() = 0;

    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD level) = 0;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) = 0;
    virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) = 0;

protected:
    virtual ~IDirectSound8() = default;
};

// Creates the sound device (see above which one). `device` must be null (the default device).
HRESULT DirectSoundCreate8(const void* device, IDirectSound8** ds, void* outer);

namespace plat
{

// ---------------------------------------------------------------------------------------------------
// The mixer, as pure functions (the devices use them; tests call them directly).
constexpr DWORD AUDIO_OUTPUT_RATE = 22050;
constexpr int AUDIO_OUTPUT_CHANNELS = 2;

// Amplitude factor of a level in hundredths of a decibel: 10^(level / 2000), 1 at 0 and above,
// exactly 0 at DSBVOLUME_MIN and below.
float AudioGainOfLevel(LONG level);

// One playing buffer as the mixer sees it.
struct AudioVoice
{
    const BYTE* data = nullptr; // the samples
    DWORD bytes = 0;            // size of the samples in bytes (whole frames are used)
    WORD channels = 1;          // 1 or 2
    WORD bitsPerSample = 16;    // 8 (unsigned) or 16 (signed little-endian)
    DWORD sampleRate = AUDIO_OUTPUT_RATE;
    uint64_t position = 0; // in source frames, 32.32 fixed point
    bool looping = false;
    bool finished = false; // set when a one-shot voice reached its end (position is then 0)
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
};

// Adds `frames` stereo output frames of the voice (resampled linearly to `outputRate`) into
// `mix` (2 × frames floats, full scale ±32768) and advances its position. A one-shot voice that
// reaches its end stops adding, returns to position 0 and is marked finished.
void AudioMixVoice(AudioVoice& voice, float* mix, int frames, DWORD outputRate = AUDIO_OUTPUT_RATE);

// The mixed floats as 16-bit samples, rounded (floor(x + 0.5)) and clamped.
void AudioMixToPcm16(const float* mix, int16_t* out, int samples);

// ---------------------------------------------------------------------------------------------------
// The test device.
struct AudioEvent
{
    enum class Kind
    {
        CreateBuffer, // value = buffer bytes
        Duplicate,    // value = buffer bytes
        Play,         // value = play flags
        Stop,
        SetPosition, // value = the new position
        SetVolume,   // level = the new volume
        SetPan,      // level = the new pan
        Restore,
        ReleaseBuffer,
    };
    Kind kind;
    const IDirectSoundBuffer* buffer;
    DWORD value = 0;
    LONG level = 0;
};

// While an AudioRecorder exists, DirectSoundCreate8 makes recording devices: they never play by
// themselves (time does not pass) and every call that changes a buffer is recorded. Only one
// recorder may exist at a time.
class AudioRecorder
{
public:
    AudioRecorder();
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    std::vector<AudioEvent> Events() const;
    // The events of one buffer, in order.
    std::vector<AudioEvent> EventsOf(const IDirectSoundBuffer* buffer) const;
    void ClearEvents();

    // Mixes `frames` output frames of every recording device and returns the interleaved stereo
    // samples (2 × frames) of the most recently created device that is still open.
    std::vector<int16_t> Advance(int frames);

    // Makes every buffer of the recording devices lost (as when another program took the sound
    // hardware): samples zeroed, Play fails with DSERR_BUFFERLOST until Restore.
    void LoseAllBuffers();

    // When false, DirectSoundCreate8 fails with DSERR_NODRIVER (a machine without sound).
    void SetDeviceAvailable(bool available);
};

} // namespace plat
