// The sound device: buffers, their controls and what they play, on the recording device (time passes
// only when the test advances it), plus one run of the real SDL output.
#include "platform/audio.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

// Exercises the DirectSound interface from creation to release, mostly against
// plat::AudioRecorder, whose Advance moves time by a number of frames and returns the stereo
// samples played in them. The fixture owns the recorder, the device and the listed buffers;
// MakeBuffer fills a buffer through Lock and Unlock, then a test plays it, advances and compares
// samples, status and cursor. Buffer positions are in bytes, so a mono 16-bit frame counts as two.
// The last two tests do without the recorder and use the SDL output and the headless back end.
WAVEFORMATEX Format(WORD channels, WORD bits, DWORD rate = 22050)
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.wBitsPerSample = bits;
    f.nSamplesPerSec = rate;
    // For 16-bit stereo this is 2 * 16 / 8 = 4 bytes a frame, and the byte rate below becomes
    // 22050 * 4 = 88200.
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

class AudioDeviceTest : public testing::Test
{
protected:
    // m_recorder is a member, so it already exists when the device is created here. If the
    // assertion fails, the test body is skipped but TearDown still runs, hence its null check on
    // m_ds.
    void SetUp() override { ASSERT_EQ(DirectSoundCreate8(nullptr, &m_ds, nullptr), DS_OK); }
    void TearDown() override
    {
        // Each listed pointer is released once, before the device. A test that creates a buffer
        // itself must either add it to the list or release it, not both.
        for (IDirectSoundBuffer* b : m_buffers)
            b->Release();
        if (m_ds)
            m_ds->Release();
    }

    // A mono 16-bit buffer holding the samples.
    IDirectSoundBuffer* MakeBuffer(const std::vector<int16_t>& samples, DWORD flags = DSBCAPS_CTRLVOLUME)
    {
        WAVEFORMATEX f = Format(1, 16);
        DSBUFFERDESC desc{
            sizeof(DSBUFFERDESC), flags, static_cast<DWORD>(samples.size() * 2), 0, &f, nullptr};
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        if (b == nullptr)
            return nullptr;
        void* p = nullptr;
        DWORD n = 0;
        // With DSBLOCK_ENTIREBUFFER the byte count of 0 is ignored, and n comes back as the full
        // length for the copy below.
        EXPECT_EQ(b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        std::memcpy(p, samples.data(), n);
        EXPECT_EQ(b->Unlock(p, n, nullptr, 0), DS_OK);
        // From here TearDown owns the reference, so tests must not release what MakeBuffer
        // returns.
        m_buffers.push_back(b);
        return b;
    }

    DWORD Status(IDirectSoundBuffer* b)
    {
        DWORD s = 0;
        b->GetStatus(&s);
        return s;
    }

    DWORD PlayCursor(IDirectSoundBuffer* b)
    {
        DWORD play = 0;
        b->GetCurrentPosition(&play, nullptr);
        return play;
    }

    // Being a member, it is destroyed after TearDown has run, so it outlives the device and the
    // listed buffers.
    plat::AudioRecorder m_recorder;
    IDirectSound8* m_ds = nullptr;
    std::vector<IDirectSoundBuffer*> m_buffers;
};

TEST_F(AudioDeviceTest, OneShotPlaysItsSamplesThenStopsAtTheStart)
{
    IDirectSoundBuffer* b = MakeBuffer({100, 200, 300});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Status(b), 0u);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);

    auto out = m_recorder.Advance(2);
    EXPECT_EQ(out, (std::vector<int16_t>{100, 100, 200, 200}));
    // Two mono 16-bit frames have been played, which is 4 bytes.
    EXPECT_EQ(PlayCursor(b), 4u);
    out = m_recorder.Advance(2);
    // The end falls inside this step: one frame is left, the other is silence, and the cursor goes
    // back to 0.
    EXPECT_EQ(out, (std::vector<int16_t>{300, 300, 0, 0}));
    EXPECT_EQ(Status(b), 0u);
    EXPECT_EQ(PlayCursor(b), 0u);
}

TEST_F(AudioDeviceTest, LoopingGoesOnAndStopKeepsThePosition)
{
    IDirectSoundBuffer* b = MakeBuffer({1, 2});
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_EQ(m_recorder.Advance(3), (std::vector<int16_t>{1, 1, 2, 2, 1, 1}));
    EXPECT_EQ(b->Stop(), DS_OK);
    EXPECT_EQ(Status(b), 0u);
    // Three frames through a two-frame buffer leave the cursor on frame 1, which is byte 2.
    EXPECT_EQ(PlayCursor(b), 2u);
    EXPECT_EQ(m_recorder.Advance(1), (std::vector<int16_t>{0, 0}));
    b->Play(0, 0, 0); // continues where it stopped
    EXPECT_EQ(m_recorder.Advance(1), (std::vector<int16_t>{2, 2}));
}

TEST_F(AudioDeviceTest, VolumeAndPanNeedTheirControls)
{
    // Flags of 0 grant neither control. Even the centre pan is refused, so the answer depends on
    // the flag and not on the value.
    IDirectSoundBuffer* plain = MakeBuffer({1000, 1000}, 0);
    EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetPan(0), DSERR_CONTROLUNAVAIL);

    IDirectSoundBuffer* b = MakeBuffer({10000, 10000}, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN);
    // The values just outside -10000 to 0 are refused, whereas AudioGainOfLevel accepts a level
    // above 0 and treats it as full gain.
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-2000), DS_OK);
    LONG volume = 0;
    EXPECT_EQ(b->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -2000);
    EXPECT_EQ(b->SetPan(DSBPAN_RIGHT), DS_OK);
    b->Play(0, 0, 0);
    // -20 dB is a tenth; full right pan silences the left side.
    EXPECT_EQ(m_recorder.Advance(1), (std::vector<int16_t>{0, 1000}));
    // The buffer is still playing, on its second sample: a new volume applies to the next frames
    // without another Play.
    b->SetVolume(DSBVOLUME_MIN);
    EXPECT_EQ(m_recorder.Advance(1), (std::vector<int16_t>{0, 0}));
}

TEST_F(AudioDeviceTest, DuplicatesShareSamplesButPlayOnTheirOwn)
{
    IDirectSoundBuffer* b = MakeBuffer({5, 6, 7, 8});
    b->SetVolume(-1000);
    IDirectSoundBuffer* d = nullptr;
    ASSERT_EQ(m_ds->DuplicateSoundBuffer(b, &d), DS_OK);
    // The duplicate carries a reference of its own, so it is listed for release like the original.
    m_buffers.push_back(d);
    LONG volume = 0;
    d->GetVolume(&volume);
    // The duplicate starts with the volume the original had when it was copied; the calls below
    // change only the duplicate.
    EXPECT_EQ(volume, -1000);
    d->SetVolume(0);
    // Byte 4 is the third sample, so playing begins at 7.
    d->SetCurrentPosition(4);
    d->Play(0, 0, 0);
    EXPECT_EQ(Status(b), 0u);
    EXPECT_EQ(m_recorder.Advance(2), (std::vector<int16_t>{7, 7, 8, 8}));

    // A write through the original reaches the duplicate.
    void* p = nullptr;
    DWORD n = 0;
    ASSERT_EQ(b->Lock(0, 2, &p, &n, nullptr, nullptr, 0), DS_OK);
    const int16_t nine = 900;
    std::memcpy(p, &nine, 2);
    b->Unlock(p, n, nullptr, 0);
    // The duplicate ran to its end above and went back to 0, so it now starts on the sample just
    // written.
    d->Play(0, 0, 0);
    EXPECT_EQ(m_recorder.Advance(1), (std::vector<int16_t>{900, 900}));
}

TEST_F(AudioDeviceTest, LockWrapsIntoASecondRegion)
{
    IDirectSoundBuffer* b = MakeBuffer({1, 2, 3, 4});
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // The buffer is 8 bytes long, so 4 bytes from offset 6 split into bytes 6 to 7 and bytes 0 to
    // 1.
    ASSERT_EQ(b->Lock(6, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 2u);
    EXPECT_EQ(n2, 2u);
    const int16_t values[2] = {40, 10};
    std::memcpy(p1, &values[0], 2);
    std::memcpy(p2, &values[1], 2);
    // Only one lock at a time; an unlock must hand back what Lock gave.
    void* q = nullptr;
    DWORD m = 0;
    EXPECT_EQ(b->Lock(0, 2, &q, &m, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    // &m is not an address Lock handed out. The refusal leaves the lock in place, which is why the
    // proper Unlock below still succeeds.
    EXPECT_EQ(b->Unlock(&m, 2, nullptr, 0), DSERR_INVALIDPARAM);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    b->Play(0, 0, 0);
    EXPECT_EQ(m_recorder.Advance(4), (std::vector<int16_t>{10, 10, 2, 2, 3, 3, 40, 40}));
    // Offset 8 equals the buffer length, one past the last byte, and is refused instead of
    // wrapping to 0.
    EXPECT_EQ(b->Lock(8, 2, &q, &m, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(AudioDeviceTest, RefusesFormatsItCannotPlay)
{
    WAVEFORMATEX f = Format(1, 16);
    // desc points at f, so each change to f below is seen by the next CreateSoundBuffer call
    // without touching desc.
    f.wFormatTag = 2; // not PCM
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 64, 0, &f, nullptr};
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_BADFORMAT);
    f = Format(3, 16);
    EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_BADFORMAT);
    f = Format(2, 16);
    // 16-bit stereo needs 4 bytes a frame. A format that contradicts itself gives
    // DSERR_INVALIDPARAM, while one that is consistent but unsupported gives DSERR_BADFORMAT.
    f.nBlockAlign = 3;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);
    f = Format(2, 16);
    desc.dwBufferBytes = DSBSIZE_MAX + 1;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);
    // The valid size is put back first, so that dwSize is the only thing wrong in the last call.
    desc.dwBufferBytes = 64;
    desc.dwSize = 12;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(b, nullptr);
}

TEST_F(AudioDeviceTest, PrimaryFormatNeedsThePriorityLevel)
{
    // A primary buffer is described without a size or a format; its format is set afterwards
    // through SetFormat.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr, nullptr};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(m_ds->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    WAVEFORMATEX f = Format(2, 16);
    ASSERT_EQ(m_ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    EXPECT_EQ(primary->SetFormat(&f), DSERR_PRIOLEVELNEEDED);
    // The level belongs to the device, and raising it takes effect on the primary buffer that
    // already exists.
    ASSERT_EQ(m_ds->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DS_OK);
    f = Format(1, 8, 11025);
    EXPECT_EQ(primary->SetFormat(&f), DS_OK);
    WAVEFORMATEX got{};
    primary->GetFormat(&got);
    EXPECT_EQ(got.nSamplesPerSec, 11025u);
    // This buffer was never added to m_buffers, so it is released by hand.
    primary->Release();
    EXPECT_EQ(m_ds->SetCooperativeLevel(nullptr, 9), DSERR_INVALIDPARAM);
}

TEST_F(AudioDeviceTest, NotificationsFireWhereThePlayCursorPasses)
{
    IDirectSoundBuffer* b = MakeBuffer({0, 0, 0, 0}, DSBCAPS_CTRLPOSITIONNOTIFY);
    // Both events are auto-reset: a successful wait clears them, so a later WAIT_TIMEOUT shows
    // that no new signal came.
    HANDLE half = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE stop = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DSBPOSITIONNOTIFY n[2] = {{5, half}, {DSBPN_OFFSETSTOP, stop}};
    ASSERT_EQ(b->SetNotificationPositions(2, n), DS_OK);
    b->Play(0, 0, 0);
    m_recorder.Advance(2); // frames 0 and 1
    EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_TIMEOUT);
    m_recorder.Advance(1); // frame 2 holds offset 5
    EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(stop, 0), WAIT_TIMEOUT);
    m_recorder.Advance(2); // frame 3, then the end
    EXPECT_EQ(WaitForSingleObject(stop, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_TIMEOUT);
    b->Play(0, 0, DSBPLAY_LOOPING);
    m_recorder.Advance(11); // goes round more than twice: one signal (the event is not a counter)
    // With 4 frames in the buffer, frame 2 is passed at steps 2, 6 and 10 of the 11, yet a single
    // wait uses up all three signals.
    EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_TIMEOUT);
    CloseHandle(half);
    CloseHandle(stop);
}

TEST_F(AudioDeviceTest, LostBuffersRefuseToPlayUntilRestored)
{
    IDirectSoundBuffer* b = MakeBuffer({7, 7});
    m_recorder.LoseAllBuffers();
    EXPECT_EQ(Status(b), DSBSTATUS_BUFFERLOST);
    EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(b->Restore(), DS_OK);
    EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(m_recorder.Advance(1), (std::vector<int16_t>{0, 0})); // the samples went with the loss
}

TEST_F(AudioDeviceTest, RecordsWhatWasDoneToEachBuffer)
{
    IDirectSoundBuffer* b = MakeBuffer({1, 2});
    // Drops what creating and filling the buffer may have recorded, so that index 0 is the
    // SetVolume below.
    m_recorder.ClearEvents();
    b->SetVolume(-300);
    b->Play(0, 0, DSBPLAY_LOOPING);
    b->Stop();
    b->SetCurrentPosition(2);
    const auto events = m_recorder.EventsOf(b);
    // Must be an ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, plat::AudioEvent::Kind::SetVolume);
    EXPECT_EQ(events[0].level, -300);
    EXPECT_EQ(events[1].kind, plat::AudioEvent::Kind::Play);
    EXPECT_EQ(events[1].value, DSBPLAY_LOOPING);
    EXPECT_EQ(events[2].kind, plat::AudioEvent::Kind::Stop);
    EXPECT_EQ(events[3].kind, plat::AudioEvent::Kind::SetPosition);
    EXPECT_EQ(events[3].value, 2u);
}

TEST(AudioRecorderTest, AMachineWithoutSoundHasNoDevice)
{
    plat::AudioRecorder recorder;
    recorder.SetDeviceAvailable(false);
    // A non-null start value, never dereferenced, proves that the failing call itself writes null.
    IDirectSound8* ds = reinterpret_cast<IDirectSound8*>(1);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
}

TEST(AudioRecorderTest, BuffersOutliveTheirDeviceSilently)
{
    plat::AudioRecorder recorder;
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    WAVEFORMATEX f = Format(1, 8);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 8, 0, &f, nullptr};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    ds->Release();
    // The buffer is still usable after the device reference is gone: Play succeeds but nothing is
    // heard. Looping rules out the buffer's end as the cause of the silence.
    EXPECT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(recorder.Advance(2), (std::vector<int16_t>{0, 0, 0, 0}));
    b->Release();
}

// The real output, through SDL's dummy driver: the play cursor moves with time and a one-shot buffer
// ends by itself.
TEST(AudioSdlTest, TheOutputDevicePlaysBuffersToTheirEnd)
{
    // The final 0 means no overwrite, so a driver already chosen in the environment is kept.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (plat::IsInitialised())
        plat::Shutdown(); // no headless back end: the SDL output
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DS_OK);
    WAVEFORMATEX f = Format(2, 16);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 22050 * 4 / 20, 0, &f, nullptr}; // 50 ms
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    DWORD status = DSBSTATUS_PLAYING;
    // Real time passes here, so the wait is bounded: a cursor that never moves fails the check
    // after the loop instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((status & DSBSTATUS_PLAYING) && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        b->GetStatus(&status);
    }
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);
    b->Release();
    ds->Release();
}

TEST(AudioHeadlessTest, TheHeadlessDeviceIsSilentAndTimeless)
{
    ASSERT_TRUE(plat::Init(plat::Backend::Headless));
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    WAVEFORMATEX f = Format(1, 16);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 4, 0, &f, nullptr};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    b->Play(0, 0, 0);
    // The buffer holds 2 frames, about 0.09 ms at 22050 Hz. Still playing after 20 ms shows that
    // the sleep does not move the cursor.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    b->Release();
    ds->Release();
    // Comes after both releases and takes the headless back end down again, so it does not stay
    // active for tests that run later in the same process.
    plat::Shutdown();
}

} // namespace
