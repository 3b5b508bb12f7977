// Sounds made of sound buffers, on the recording sound device (time passes only when the test says).
#include "base/SoundDevice.h"
#include "base/WaveSound.h"
#include "base/WaveSoundList.h"

#include "support/TempFolder.h"
#include "support/WaveFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace
{
using rt::Bytes;
using rt::TempFolder;

// Left channel of the recorder's output.
std::vector<int16_t> Left(const std::vector<int16_t>& stereo)
{
    std::vector<int16_t> left;
    // The samples alternate between left and right, so {1, 2, 3, 4} gives {1, 3}.
    for (size_t i = 0; i < stereo.size(); i += 2)
        left.push_back(stereo[i]);
    return left;
}

// Gives each test its own folder, recorder and initialised device. Sounds are held by local
// variables of the test body, so they are gone before the device is.
class WaveSoundTest : public testing::Test
{
protected:
    // If this assertion fails, the test body does not run, so the tests can use the device without
    // checking it.
    void SetUp() override { ASSERT_EQ(m_device.Init(nullptr, DSSCL_EXCLUSIVE, 2, 22050, 16), S_OK); }

    std::string Wave(const std::string& name, const WAVEFORMATEX& format, const Bytes& data)
    {
        const std::string path = m_folder / name;
        rt::WriteWave(path, format, data);
        return path;
    }

    // CreateSound hands the new sound over as a raw pointer, and the unique_ptr deletes it at the
    // end of the test. Fatal assertions cannot be used in a function that returns a value, so a
    // failure is just recorded here and callers check the result for null.
    std::unique_ptr<CWaveSound> Create(const std::string& path, DWORD buffers, HRESULT expected = S_OK)
    {
        CWaveSound* sound = nullptr;
        EXPECT_EQ(m_device.CreateSound(&sound, 42, path.c_str(), DSBCAPS_CTRLVOLUME, nullptr, buffers),
                  expected);
        return std::unique_ptr<CWaveSound>(sound);
    }

    static bool Playing(IDirectSoundBuffer* b)
    {
        // The status starts at 0, so a call that leaves it unset counts as not playing.
        DWORD status = 0;
        b->GetStatus(&status);
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    // Members are destroyed in reverse order: the device goes first, while the recorder and the
    // wave files still exist.
    TempFolder m_folder;
    plat::AudioRecorder m_recorder;
    CSoundDevice m_device;
};

TEST_F(WaveSoundTest, ASoundHoldsItsWaveInEveryBuffer)
{
    const auto path = Wave("a.wav", rt::PcmFormat(1, 16), rt::Pcm16Bytes({10, 20, 30, 40}));
    auto sound = Create(path, 2);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetSoundId(), 42);
    EXPECT_EQ(sound->GetBufferCount(), 2u);
    // Four 16-bit samples take 8 bytes, and the buffer is exactly as long as the wave.
    EXPECT_EQ(sound->GetBufferSize(), 8u);
    EXPECT_EQ(sound->GetBuffer(2), nullptr);
    EXPECT_FALSE(sound->IsPlaying());

    ASSERT_EQ(sound->Play(0, 0), S_OK);
    EXPECT_TRUE(sound->IsPlaying());
    // One frame comes out for each sample of the wave, so two frames are half of the four and the
    // play position below is 50 percent.
    EXPECT_EQ(Left(m_recorder.Advance(2)), (std::vector<int16_t>{10, 20}));
    EXPECT_EQ(sound->GetPlayPercent(), 50);
    EXPECT_EQ(sound->Stop(), S_OK);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->Reset(), S_OK);
    EXPECT_EQ(sound->GetPlayPercent(), 0);
    // The duplicate plays the same samples.
    sound->GetBuffer(1)->Play(0, 0, 0);
    // Five frames are taken from a four-sample wave. The fifth is 0, because the buffer was
    // started without looping.
    EXPECT_EQ(Left(m_recorder.Advance(5)), (std::vector<int16_t>{10, 20, 30, 40, 0}));
}

TEST_F(WaveSoundTest, ThreeBuffersPlayThreeCopiesAndAFourthTakesOneOfThem)
{
    // Silence in 8-bit sound is 0x80, so 0x90 lies 16 above it, or 16 * 256 = 4096 in 16 bits.
    // Three copies together give 12288. The wave has 100 samples and just one is played, so all
    // the buffers stay busy for the rest of the test.
    const auto path = Wave("b.wav", rt::PcmFormat(1, 8), Bytes(100, 0x90));
    auto sound = Create(path, 3);
    ASSERT_NE(sound, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(sound->Play(0, 0), S_OK);
        EXPECT_TRUE(Playing(sound->GetBuffer(static_cast<DWORD>(i)))) << i;
    }
    // Three copies at once.
    EXPECT_EQ(Left(m_recorder.Advance(1))[0], 3 * 16 * 256);

    // A fixed seed makes the sequence of std::rand the same in each run.
    std::srand(7);
    std::set<const IDirectSoundBuffer*> chosen;
    // With even chances, 30 requests miss one of the three buffers in about 16 of a million runs,
    // so the set below may be expected to hold all three.
    for (int i = 0; i < 30; ++i)
    {
        // Clearing first leaves the events of this one request, which must be a single Play
        // without a Stop or Restore beside it.
        m_recorder.ClearEvents();
        ASSERT_EQ(sound->Play(0, 0), S_OK);
        const auto events = m_recorder.Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, plat::AudioEvent::Kind::Play);
        chosen.insert(events[0].buffer);
    }
    // The fourth request goes to a random one of the three (all of them over enough requests).
    EXPECT_EQ(chosen.size(), 3u);
}

TEST_F(WaveSoundTest, AShortWaveIsFollowedBySilenceOrRepeated)
{
    struct Case
    {
        WORD bits;
        bool repeat;
        Bytes expected;
    };
    // The rest of the buffer is filled with silence, which is 0x80 for 8 bits and 0 for 16. When
    // repeating, three bytes go into eight as 3 + 3 + 2, so the last copy is cut.
    const Case cases[] = {
        {8, false, {1, 2, 3, 0x80, 0x80, 0x80, 0x80, 0x80}},
        {8, true, {1, 2, 3, 1, 2, 3, 1, 2}},
        {16, false, {1, 2, 3, 4, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const WAVEFORMATEX format = rt::PcmFormat(1, c.bits);
        // A 16-bit wave needs whole samples, so it gets four bytes instead of three.
        const Bytes data = c.bits == 8 ? Bytes{1, 2, 3} : Bytes{1, 2, 3, 4};
        const auto path = Wave("short.wav", format, data);
        auto wave = std::make_unique<CMmioWave>();
        ASSERT_EQ(wave->Open(path.c_str(), nullptr, WAVEFILE_READ), S_OK);
        // A buffer larger than the wave.
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 8, 0, wave->GetFormat(), nullptr};
        // The buffers of CreateSound fit their wave, so a longer one has to be made by hand to
        // leave something to fill. The description uses the format held by the open wave, which is
        // why the wave is handed to the sound afterwards.
        IDirectSoundBuffer* buffer = nullptr;
        ASSERT_EQ(m_device.GetDirectSound()->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        CWaveSound sound({buffer}, 8, std::move(wave), 1);
        ASSERT_EQ(sound.FillBuffer(buffer, c.repeat), S_OK);
        void* p = nullptr;
        DWORD n = 0;
        ASSERT_EQ(buffer->Lock(0, 8, &p, &n, nullptr, nullptr, 0), DS_OK);
        EXPECT_EQ(Bytes(static_cast<BYTE*>(p), static_cast<BYTE*>(p) + n), c.expected)
            << c.bits << " bits, repeat " << c.repeat;
        // The lock served for reading, so no bytes are reported as written.
        buffer->Unlock(p, 0, nullptr, 0);
    }
}

TEST_F(WaveSoundTest, ALostBufferIsRestoredAndRefilledBeforeItPlays)
{
    const auto path = Wave("c.wav", rt::PcmFormat(1, 16), rt::Pcm16Bytes({500, 600}));
    auto sound = Create(path, 1);
    ASSERT_NE(sound, nullptr);
    m_recorder.LoseAllBuffers();
    m_recorder.ClearEvents();
    ASSERT_EQ(sound->Play(0, 0), S_OK);
    const auto events = m_recorder.Events();
    ASSERT_FALSE(events.empty());
    // Restoring has to come first and playing last. What happens between them is left open, but
    // the samples below prove that the wave was filled in again, since a restored buffer does not
    // bring its content back.
    EXPECT_EQ(events.front().kind, plat::AudioEvent::Kind::Restore);
    EXPECT_EQ(events.back().kind, plat::AudioEvent::Kind::Play);
    EXPECT_EQ(Left(m_recorder.Advance(2)), (std::vector<int16_t>{500, 600}));

    // Starts as true so that the false below proves that the call sets it. S_FALSE is a success
    // code and means that there was nothing to restore.
    bool restored = true;
    EXPECT_EQ(sound->RestoreBuffer(sound->GetBuffer(0), &restored), S_FALSE); // not lost
    EXPECT_FALSE(restored);
}

TEST_F(WaveSoundTest, SoundsThatCannotBeMadeFailCleanly)
{
    const auto good = Wave("d.wav", rt::PcmFormat(1, 8), Bytes{1, 2, 3, 4});
    // A value that is neither null nor a real sound, and that is not followed. The null check
    // after the failures shows that CreateSound clears the pointer.
    CWaveSound* sound = reinterpret_cast<CWaveSound*>(1);
    // 0 and SOUNDDEVICE_MAX_BUFFERS + 1 lie just outside the allowed numbers of buffers.
    EXPECT_EQ(m_device.CreateSound(&sound, 1, good.c_str(), 0, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(m_device.CreateSound(&sound, 1, good.c_str(), 0, nullptr, SOUNDDEVICE_MAX_BUFFERS + 1),
              E_INVALIDARG);
    EXPECT_EQ(m_device.CreateSound(&sound, 1, nullptr, 0, nullptr, 1), E_INVALIDARG);
    const std::string missing = m_folder / "missing.wav";
    EXPECT_EQ(m_device.CreateSound(&sound, 1, missing.c_str(), 0, nullptr, 1), E_FAIL);
    EXPECT_EQ(sound, nullptr);
    // A wave without samples gives no sound either.
    const auto empty = Wave("empty.wav", rt::PcmFormat(1, 8), Bytes{});
    EXPECT_EQ(m_device.CreateSound(&sound, 1, empty.c_str(), 0, nullptr, 1), E_FAIL);
    // The device refuses what it cannot play.
    WAVEFORMATEX adpcm = rt::PcmFormat(1, 4);
    adpcm.wFormatTag = 2;
    const auto compressed = Wave("adpcm.wav", adpcm, Bytes{1, 2, 3, 4});
    // The device's own error code reaches the caller here, unlike the E_FAIL for a wave that is
    // missing or empty.
    EXPECT_EQ(m_device.CreateSound(&sound, 1, compressed.c_str(), 0, nullptr, 1), DSERR_BADFORMAT);
    EXPECT_EQ(sound, nullptr);

    // This device has not been initialised, so even a good file is refused.
    CSoundDevice none;
    EXPECT_EQ(none.CreateSound(&sound, 1, good.c_str(), 0, nullptr, 1), CO_E_NOTINITIALIZED);
    EXPECT_EQ(none.SetPrimaryBufferFormat(2, 22050, 16), CO_E_NOTINITIALIZED);
}

TEST_F(WaveSoundTest, TheDeviceFailsWithoutSoundHardware)
{
    m_recorder.SetDeviceAvailable(false);
    // A second device is needed, because the fixture's own was initialised while the hardware was
    // available.
    CSoundDevice device;
    EXPECT_EQ(device.Init(nullptr, DSSCL_EXCLUSIVE, 2, 22050, 16), DSERR_NODRIVER);
    EXPECT_EQ(device.GetDirectSound(), nullptr);
    EXPECT_EQ(device.Init(nullptr, 0, 2, 22050, 16), DSERR_NODRIVER);
    m_recorder.SetDeviceAvailable(true);
    EXPECT_EQ(device.Init(nullptr, 99, 2, 22050, 16), DSERR_INVALIDPARAM); // no such cooperative level
    // The earlier failures must not spoil the object: the same device can still be initialised
    // once the conditions are right.
    EXPECT_EQ(device.Init(nullptr, DSSCL_EXCLUSIVE, 2, 22050, 16), S_OK);
    EXPECT_EQ(device.SetPrimaryBufferFormat(2, 44100, 16), S_OK);
}

TEST_F(WaveSoundTest, AStreamedSoundIsRefilledBlockByBlockAndStopsAfterItsWave)
{
    const auto path =
        Wave("stream.wav", rt::PcmFormat(1, 16), rt::Pcm16Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    CWaveSound* raw = nullptr;
    // Two blocks of two frames: the buffer holds less than half of the wave.
    ASSERT_EQ(m_device.CreateStreamingSound(&raw, 12, path.c_str(), DSBCAPS_CTRLVOLUME, nullptr, 2, 4), S_OK);
    std::unique_ptr<CWaveSound> sound(raw);
    ASSERT_TRUE(sound->IsStreamed());
    ASSERT_NE(sound->GetNotifyEvent(), nullptr);
    // The buffer holds four frames for a wave of ten, so it has to loop while its blocks are
    // refilled.
    ASSERT_EQ(sound->Play(0, DSBPLAY_LOOPING), S_OK);

    std::vector<int16_t> heard;
    // Each step plays one block of two frames. Six steps give 12 frames: the ten samples and two
    // of silence.
    for (int step = 0; step < 6; ++step)
    {
        for (int16_t s : Left(m_recorder.Advance(2)))
            heard.push_back(s);
        // The timeout of 0 just polls. Time moves in Advance alone, so waiting here would bring
        // nothing. Refilling between the steps replaces a played block before the play position
        // comes round to it again.
        if (WaitForSingleObject(sound->GetNotifyEvent(), 0) == WAIT_OBJECT_0)
        {
            EXPECT_EQ(sound->RefillStream(false), S_OK) << step;
        }
    }
    EXPECT_EQ(heard, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}));
    // The buffer was started as looping, so the sound itself has to stop it once the wave has run
    // out.
    EXPECT_FALSE(sound->IsPlaying());

    // An ordinary sound has nothing to refill.
    const auto plain = Wave("plain.wav", rt::PcmFormat(1, 8), Bytes{1, 2, 3, 4});
    auto other = Create(plain, 1);
    EXPECT_EQ(other->RefillStream(true), E_FAIL);
}

TEST(WaveSoundListTest, FindsTheFirstSoundOfAnIdAndDeletesOnlyWhenAsked)
{
    // Declared before the device so that it is destroyed after it, as in the fixture.
    plat::AudioRecorder recorder;
    TempFolder folder;
    CSoundDevice device;
    ASSERT_EQ(device.Init(nullptr, DSSCL_EXCLUSIVE, 2, 22050, 16), S_OK);
    const std::string path = folder / "e.wav";
    rt::WriteWave(path, rt::PcmFormat(1, 8), Bytes{1, 2, 3, 4});
    CWaveSound* a = nullptr;
    CWaveSound* b = nullptr;
    CWaveSound* c = nullptr;
    ASSERT_EQ(device.CreateSound(&a, 3, path.c_str(), 0, nullptr, 1), S_OK);
    ASSERT_EQ(device.CreateSound(&b, 3, path.c_str(), 0, nullptr, 1), S_OK);
    ASSERT_EQ(device.CreateSound(&c, 4, path.c_str(), 0, nullptr, 1), S_OK);
    CWaveSoundList owner;
    CWaveSoundList view;
    // Both lists hold the same three pointers, so just one of them may delete the sounds.
    for (CWaveSound* s : {a, b, c})
    {
        owner.Add(s);
        view.Add(s);
    }
    // Two sounds have the id 3, and the one added first is found.
    EXPECT_EQ(owner.FindById(3), a);
    EXPECT_EQ(owner.FindById(4), c);
    EXPECT_EQ(owner.FindById(5), nullptr);
    // Without deletion the view drops its pointers, and the sounds stay valid for the owner.
    view.RemoveAll(false);
    EXPECT_EQ(view.GetCount(), 0u);
    EXPECT_EQ(owner.GetCount(), 3u);
    owner.RemoveAll(true); // the sanitizer would report the sounds if they were not deleted
    EXPECT_EQ(owner.FindById(3), nullptr);
}

} // namespace
