// The sound layer against the recording sound device: what Play starts, stops and how loud.
#include "base/WaveSound.h"
#include "shell/SoundX.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include "support/TempFolder.h"
#include "support/WaveFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using rt::Bytes;
using rt::TempFolder;
using Kind = plat::AudioEvent::Kind;

// Runs a real CSoundX on a recording device, so the tests can check buffers, volumes and device
// events without any audible output. A test loads sounds with Load, plays them through m_sx and
// reads the outcome with the helpers below. The helpers use the result of FindSound unchecked, so
// the id must have been loaded first.
class SoundXTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running on a layer that did not start.
    void SetUp() override { ASSERT_EQ(m_sx.Init(nullptr, true), S_OK); }

    // Loads a 16-bit mono wave of `frames` frames as sound `id`.
    CWaveSound* Load(int id, int frames = 100)
    {
        // The default 100 frames of 16-bit mono make 200 bytes, the length that the cursor values
        // in the tests refer to.
        const std::string path = m_folder / ("sound" + std::to_string(id) + ".wav");
        rt::WriteWave(path, rt::PcmFormat(1, 16),
                            rt::Pcm16Bytes(std::vector<int16_t>(frames, 1000)));
        CWaveSound* sound = m_sx.NewSound(path.c_str(), id);
        EXPECT_NE(sound, nullptr);
        return sound;
    }

    IDirectSoundBuffer* Buffer(int id) { return m_sx.FindSound(id)->GetBuffer(0); }

    LONG Volume(int id)
    {
        // Device volumes run from -10000 (silent) to 0 (full), so the starting 1 cannot be
        // mistaken for an answer if GetVolume fails to fill it in.
        LONG v = 1;
        Buffer(id)->GetVolume(&v);
        return v;
    }

    bool Playing(int id) { return m_sx.FindSound(id)->IsPlaying(); }

    // The play position in bytes, not frames: ten frames of these 16-bit mono sounds move it by
    // 20.
    DWORD Cursor(int id)
    {
        DWORD play = 0;
        Buffer(id)->GetCurrentPosition(&play, nullptr);
        return play;
    }

    // The kinds of the events recorded for this sound's buffer, in order. Tests call ClearEvents
    // first when they want only the events of the next step.
    std::vector<Kind> KindsOf(int id)
    {
        std::vector<Kind> kinds;
        for (const auto& e : m_recorder.EventsOf(Buffer(id)))
            kinds.push_back(e.kind);
        return kinds;
    }

    // Members are destroyed in reverse order: the sound layer goes first, while its recorder and
    // the wave files still exist.
    TempFolder m_folder;
    plat::AudioRecorder m_recorder; // before the sound layer: its device is a recording one
    CSoundX m_sx;
};

TEST_F(SoundXTest, InitOpensTheDeviceAndSwitchesBothGroupsOn)
{
    EXPECT_TRUE(m_sx.IsInitialised());
    EXPECT_TRUE(m_sx.IsEffectsOn());
    EXPECT_TRUE(m_sx.IsMusicOn());
    // 10000 is full volume on the layer's scale and corresponds to 0 on the device.
    EXPECT_EQ(m_sx.GetEffectsVolume(), 10000);
    EXPECT_EQ(m_sx.GetMusicVolume(), 10000);
}

TEST_F(SoundXTest, PlayAppliesTheGroupVolumeOrTheCallersVolume)
{
    Load(10);
    Load(4);
    // The arguments are the new effects volume, the previous effects volume and the music volume.
    // The device value is the volume minus 10000, so music at 9000 reads -1000 and effects at 8200
    // read -1800.
    m_sx.SetVolumes(8200, 8200, 9000);
    EXPECT_TRUE(m_sx.Play(10, SOUNDX_PLAY_LOOPING, 10000, 10000));
    EXPECT_EQ(Volume(10), -1000); // the music group's volume
    DWORD status = 0;
    Buffer(10)->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

    EXPECT_TRUE(m_sx.Play(4, 0, 10000, 0));
    EXPECT_EQ(Volume(4), -1800); // the effects group's
    m_sx.FindSound(4)->Stop();
    // A request for 10000 takes the group's volume, while a lower one is used as it is: 6000 gives
    // -4000, although the group stands at 8200.
    EXPECT_TRUE(m_sx.Play(4, 0, 6000, 10000));
    EXPECT_EQ(Volume(4), -4000);
    // Out-of-range volumes are taken as the nearest end: below 0 is silent, so nothing starts.
    m_sx.FindSound(4)->Stop();
    // Cleared after the Stop, so that the list below holds only what Play itself does.
    m_recorder.ClearEvents();
    EXPECT_TRUE(m_sx.Play(4, 0, -50, 10000));
    EXPECT_EQ(Volume(4), -10000);
    EXPECT_EQ(KindsOf(4), (std::vector<Kind>{Kind::SetVolume}));

    EXPECT_FALSE(m_sx.Play(7, 0, 10000, 10000)); // not loaded
}

TEST_F(SoundXTest, DrumAndPingGoOnUnlessLouderOrMostlyPlayed)
{
    struct Case
    {
        DWORD cursor; // bytes of 200
        int volume;   // of the second request; the first is 9000
        bool restarts;
    };
    // The sound is 200 bytes long, so 170 is 85 percent and still counts as worth finishing, while
    // 172 is 86 percent and may start over. A louder request restarts it at any position, here
    // even at 0.
    const Case cases[] = {
        {100, 8000, false}, // quieter, half played
        {100, 9000, false}, // as loud
        {170, 9000, false}, // 85 %
        {172, 9000, true},  // 86 %
        {0, 9500, true},    // louder
    };
    for (int id : {SOUNDX_ID_MORALE_DRUM, SOUNDX_ID_ORDER_PING})
    {
        Load(id);
        for (const Case& c : cases)
        {
            // Each row must begin with an idle, rewound sound, since the row before leaves it
            // playing at some other position and perhaps another volume.
            m_sx.FindSound(id)->Stop();
            m_sx.FindSound(id)->Reset();
            ASSERT_TRUE(m_sx.Play(id, 0, 9000, 10000));
            // Moves the cursor directly instead of playing up to it, then clears the events so
            // that only the second request is recorded.
            Buffer(id)->SetCurrentPosition(c.cursor);
            m_recorder.ClearEvents();
            EXPECT_TRUE(m_sx.Play(id, 0, c.volume, 10000));
            EXPECT_TRUE(Playing(id));
            if (c.restarts)
            {
                // The new volume is set before Play, so the restarted sound does not begin at the
                // old level.
                EXPECT_EQ(KindsOf(id),
                          (std::vector<Kind>{Kind::Stop, Kind::SetPosition, Kind::SetVolume, Kind::Play}))
                    << id << " at " << c.cursor;
                EXPECT_EQ(Cursor(id), 0u);
                EXPECT_EQ(Volume(id), c.volume - 10000);
            }
            else
            {
                // The refused restart still returns true but does not touch the buffer: the
                // position stays, and so does the -1000 of the first request.
                EXPECT_TRUE(KindsOf(id).empty()) << id << " at " << c.cursor;
                EXPECT_EQ(Cursor(id), c.cursor);
                EXPECT_EQ(Volume(id), -1000);
            }
        }
    }
}

TEST_F(SoundXTest, ASecondSingleArrowBecomesManyArrows)
{
    Load(SOUNDX_ID_ARROW_MULTIPLE);
    Load(SOUNDX_ID_ARROW_SINGLE);
    EXPECT_TRUE(m_sx.Play(2, 0, 10000, 10000));
    EXPECT_TRUE(Playing(2));
    EXPECT_FALSE(Playing(1));
    // Ten frames put the single arrow at byte 20, so a restart would be visible as a cursor back
    // at 0.
    m_recorder.Advance(10);
    m_recorder.ClearEvents();

    // The request names sound 2, but as that one is still playing, sound 1 starts in its place and
    // takes over the caller's volume: 7000 gives -3000.
    EXPECT_TRUE(m_sx.Play(2, 0, 7000, 15000));
    EXPECT_TRUE(Playing(1));
    EXPECT_EQ(Volume(1), -3000);
    EXPECT_TRUE(KindsOf(2).empty()); // the single arrow goes on undisturbed
    EXPECT_EQ(Cursor(2), 20u);

    // Many arrows are not restarted.
    m_recorder.Advance(10);
    m_recorder.ClearEvents();
    // With sound 1 running, both a direct request for it and another single arrow succeed without
    // any device event.
    EXPECT_TRUE(m_sx.Play(1, 0, 10000, 10000));
    EXPECT_TRUE(m_sx.Play(2, 0, 10000, 10000));
    EXPECT_TRUE(m_recorder.Events().empty());
    EXPECT_EQ(Cursor(1), 20u);
}

TEST_F(SoundXTest, EffectsOffPlayNothingAndComeBackWhenSwitchedOn)
{
    Load(0);
    Load(5);
    Load(10);
    // Sounds 0 and 5 belong to the effects and 10 to the music, so the two groups read -1000 and
    // -1600 here.
    m_sx.SetVolumes(9000, 9000, 8400);
    ASSERT_TRUE(m_sx.Play(0, 0, 10000, 10000)); // already playing when the effects go off
    ASSERT_TRUE(m_sx.Play(10, SOUNDX_PLAY_LOOPING, 10000, 10000));
    // Switching off mutes the running effects instead of stopping them, which is why sound 0 can
    // be heard again later without a new Play.
    m_sx.SetEffectsOn(false);
    EXPECT_FALSE(m_sx.IsEffectsOn());
    EXPECT_EQ(m_sx.GetEffectsVolume(), 9000); // the stored volume stays
    EXPECT_TRUE(Playing(0));
    EXPECT_EQ(Volume(0), -10000); // goes on silently
    EXPECT_EQ(Volume(10), -1600); // music untouched

    m_recorder.ClearEvents();
    EXPECT_TRUE(m_sx.Play(5, 0, 10000, 10000)); // succeeds ...
    EXPECT_FALSE(Playing(5));                   // ... and starts nothing
    EXPECT_EQ(Volume(5), -10000);
    EXPECT_EQ(KindsOf(5), (std::vector<Kind>{Kind::SetVolume}));

    m_sx.SetEffectsOn(true);
    EXPECT_EQ(Volume(0), -1000); // back to the full group volume
    // Sound 5 was not started while the effects were off, so it needs a new request, unlike sound
    // 0.
    EXPECT_TRUE(m_sx.Play(5, 0, 10000, 10000));
    EXPECT_TRUE(Playing(5));
    EXPECT_EQ(Volume(5), -1000);
}

TEST_F(SoundXTest, MusicOffSilencesMusicButKeepsItsVolume)
{
    Load(13);
    Load(9);
    m_sx.SetVolumes(10000, 10000, 8600);
    ASSERT_TRUE(m_sx.Play(13, SOUNDX_PLAY_LOOPING, 10000, 10000));
    // An effect with its own volume below the group's, to show that the music switch changes
    // nothing in the other group.
    ASSERT_TRUE(m_sx.Play(9, 0, 7000, 10000));
    m_sx.SetMusicOn(false);
    EXPECT_EQ(Volume(13), -10000);
    EXPECT_EQ(m_sx.GetMusicVolume(), 8600);
    EXPECT_EQ(Volume(9), -3000); // effects keep their level
    m_sx.SetMusicOn(true);
    EXPECT_EQ(Volume(13), -1400);
    // Both off, then music on alone: effects stay silent.
    m_sx.SetEffectsOn(false);
    m_sx.SetMusicOn(false);
    // Each switch restores its own group only. The effects remain at -10000 while their stored
    // volume is still 10000.
    m_sx.SetMusicOn(true);
    EXPECT_EQ(Volume(13), -1400);
    EXPECT_EQ(Volume(9), -10000);
    EXPECT_EQ(m_sx.GetEffectsVolume(), 10000);
}

TEST_F(SoundXTest, NewVolumesKeepEffectsRelativeToTheirGroup)
{
    Load(0);
    Load(11);
    Load(3);
    ASSERT_TRUE(m_sx.Play(0, 0, 8000, 10000)); // -2000 in a group at 10000
    ASSERT_TRUE(m_sx.Play(11, SOUNDX_PLAY_LOOPING, 10000, 10000));
    ASSERT_TRUE(m_sx.Play(3, SOUNDX_PLAY_LOOPING, 10000, 10000));
    // Moves the sounds off their start, so that the cursor of 0 checked for the ambience below
    // proves a rewind.
    m_recorder.Advance(10);

    // The second argument is the volume the effects had before, and a running effect is scaled by
    // new over previous: 8000 * 5000 / 10000 = 4000, which the device shows as -6000. Music has no
    // such ratio and takes its 7000 directly.
    m_sx.SetVolumes(5000, 10000, 7000);
    EXPECT_EQ(Volume(0), 8000 * 5000 / 10000 - 10000);
    EXPECT_EQ(Volume(11), -3000);
    // No soldier counted: the ambience is silent, stopped and rewound.
    EXPECT_EQ(Volume(3), -10000);
    EXPECT_FALSE(Playing(3));
    EXPECT_EQ(Cursor(3), 0u);
    // From a previous volume of 0 the effect takes the group volume.
    m_sx.SetVolumes(9000, 0, 7000);
    // A previous volume of 0 leaves no ratio to scale by, so the 9000 is used as it stands.
    EXPECT_EQ(Volume(0), -1000);
    // Never louder than full.
    m_sx.SetVolumes(10000, 5000, 7000);
    // Scaling would give 9000 * 10000 / 5000 = 18000, which is held at 10000, the device's 0.
    EXPECT_EQ(Volume(0), 0);
}

TEST(SoundXSliderTest, PositionsOneToTenGive8200To10000)
{
    // Each step of the slider adds 200, from 8200 at position 1 to 10000 at position 10, so its
    // lowest position is still audible.
    for (int position = 1; position <= 10; ++position)
    {
        EXPECT_EQ(CSoundX::MusicVolumeFromSlider(position), 8000 + 200 * position);
        EXPECT_EQ(CSoundX::EffectsVolumeFromSlider(position), 8000 + 200 * position);
    }
    // The two ends once more as plain numbers, independent of the formula in the loop.
    EXPECT_EQ(CSoundX::MusicVolumeFromSlider(1), 8200);
    EXPECT_EQ(CSoundX::EffectsVolumeFromSlider(10), 10000);
    // Outside the slider: the nearest end.
    EXPECT_EQ(CSoundX::MusicVolumeFromSlider(0), 8200);
    EXPECT_EQ(CSoundX::EffectsVolumeFromSlider(11), 10000);
}

TEST_F(SoundXTest, AmbientSourcesAreCountedPerLoop)
{
    // Sources are reported under 3 and 5 to 8. Sound 4 is refused because it gets its count from
    // 3; effects and music without a count of their own are refused as well.
    const struct
    {
        int id;
        bool accepted;
    } cases[] = {{3, true}, {4, false}, {5, true},  {6, true},  {7, true},
                 {8, true}, {0, false}, {9, false}, {11, false}};
    for (const auto& c : cases)
        EXPECT_EQ(m_sx.CountAmbientSource(c.id), c.accepted) << c.id;
    EXPECT_EQ(m_sx.GetAmbientCount(3), 1);
    EXPECT_EQ(m_sx.GetAmbientCount(4), 1); // fighting feeds both battle loops
    for (int id : {5, 6, 7, 8})
        EXPECT_EQ(m_sx.GetAmbientCount(id), 1) << id;
    // -1 means that the sound has no count at all, as opposed to a counted sound with 0 sources.
    EXPECT_EQ(m_sx.GetAmbientCount(0), -1);
}

// Percentage of the effects volume for a count, without history (a sound heard for the first time).
int FreshPercent(int id, int count)
{
    // A new layer for each call, so no earlier update can hold a sound audible. The recorder comes
    // first, as in the fixture, because Init opens the device on it.
    plat::AudioRecorder recorder;
    CSoundX sx;
    EXPECT_EQ(sx.Init(nullptr, true), S_OK);
    // Sound 4 does not accept sources itself, so its count is raised through sound 3.
    for (int i = 0; i < count; ++i)
        sx.CountAmbientSource(id == 4 ? 3 : id);
    // Turns the device volume back into a percentage: -500 gives 9500 / 100 = 95. This works
    // because the effects volume is still the full 10000 after Init.
    return (sx.GetAmbientVolume(id) + 10000) / 100;
}

TEST(SoundXAmbienceTest, CountsGiveTheTablePercentages)
{
    // Many rows sit on the two sides of a step, so a limit moved by one is noticed: sound 3 is
    // silent at 2, at 95 percent from 3 to 8 and at 100 from 9. The same count means different
    // things per sound, as 16 gives 98 for sound 4 but 88 for sound 6.
    const struct
    {
        int id;
        int count;
        int percent;
    } cases[] = {
        {3, 9, 100},  {3, 8, 95},    {3, 3, 95},   {3, 2, 0},     {3, 1, 0},    {3, 0, 0},     {4, 26, 100},
        {4, 25, 98},  {4, 16, 98},   {4, 15, 95},  {4, 11, 95},   {4, 10, 0},   {4, 7, 0},     {4, 6, 0},
        {5, 31, 100}, {5, 30, 98},   {5, 24, 98},  {5, 23, 97},   {5, 16, 97},  {5, 15, 95},   {5, 11, 95},
        {5, 10, 0},   {5, 6, 0},     {5, 5, 0},    {6, 101, 100}, {6, 100, 96}, {6, 51, 96},   {6, 50, 92},
        {6, 26, 92},  {6, 25, 88},   {6, 16, 88},  {6, 15, 0},    {6, 10, 0},   {7, 101, 100}, {7, 16, 88},
        {7, 11, 0},   {8, 201, 100}, {8, 200, 96}, {8, 76, 96},   {8, 75, 92},  {8, 51, 92},   {8, 50, 88},
        {8, 26, 88},  {8, 25, 0},    {8, 19, 0},   {8, 18, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreshPercent(c.id, c.count), c.percent) << "id " << c.id << " count " << c.count;
}

TEST_F(SoundXTest, AmbienceLevelsScaleWithTheEffectsVolumeAndFollowTheSwitches)
{
    m_sx.SetVolumes(8200, 8200, 9000);
    for (int i = 0; i < 5; ++i)
        m_sx.CountAmbientSource(3);
    // Five fighters give 95 percent, taken of the group volume: 95 * 8200 / 100 = 7790, or -2210
    // on the device.
    EXPECT_EQ(m_sx.GetAmbientVolume(3), 95 * 8200 / 100 - 10000);
    EXPECT_EQ(m_sx.GetAmbientVolume(11), -1000); // the battle music follows the music volume
    EXPECT_EQ(m_sx.GetAmbientVolume(0), -10000); // not an ambience sound
    // The ambience follows the effects switch and the battle music the music switch, so each is
    // turned off and checked separately.
    m_sx.SetEffectsOn(false);
    EXPECT_EQ(m_sx.GetAmbientVolume(3), -10000);
    m_sx.SetMusicOn(false);
    EXPECT_EQ(m_sx.GetAmbientVolume(11), -10000);
}

TEST_F(SoundXTest, BattleAmbienceKeepsASoundThatWasAudibleAcrossTheBand)
{
    for (int id = 3; id <= 8; ++id)
        Load(id);
    // One battle update: reports the fighters, applies the levels and returns the percentage at
    // which sound 3 now plays. The update clears the counts, so every call begins from 0.
    auto frame = [&](int fighters)
    {
        for (int i = 0; i < fighters; ++i)
            m_sx.CountAmbientSource(3);
        m_sx.UpdateBattleAmbience();
        return (Volume(3) + 10000) / 100;
    };
    EXPECT_EQ(frame(5), 95);
    EXPECT_EQ(frame(2), 0); // audible for one update only: the band is silent
    EXPECT_EQ(frame(5), 95);
    EXPECT_EQ(frame(5), 95);
    // Counts of 1 and 2 form the band for sound 3: silent when heard afresh, but kept at 95
    // percent once the two updates before were audible. A single audible update, as above, is not
    // enough.
    EXPECT_EQ(frame(2), 95); // audible for two updates: kept
    EXPECT_EQ(frame(1), 95);
    // No fighters at all silence the sound at once, and the band cannot bring it back afterwards.
    EXPECT_EQ(frame(0), 0);
    EXPECT_EQ(frame(2), 0);

    // Every ambience loop plays looping, silent ones included, and the counts start afresh.
    for (int id = 3; id <= 8; ++id)
    {
        DWORD status = 0;
        Buffer(id)->GetStatus(&status);
        EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING) << id;
        EXPECT_EQ(m_sx.GetAmbientCount(id), 0) << id;
    }
    // Sound 7 had no sources in any of these updates, so its loop runs at the silent volume.
    EXPECT_EQ(Volume(7), -10000);
}

TEST_F(SoundXTest, UpdatesWithoutTheSoundsAndAfterAFailedStartDoNothing)
{
    m_sx.CountAmbientSource(5);
    m_sx.UpdateBattleAmbience(); // nothing loaded: logged, nothing else
    // The counts are cleared even if there is no sound to apply them to, so they do not pile up
    // over the updates.
    EXPECT_EQ(m_sx.GetAmbientCount(5), 0);

    plat::AudioRecorder* recorder = &m_recorder;
    // Affects the device that the next layer tries to open; m_sx has already started.
    recorder->SetDeviceAvailable(false);
    CSoundX failed;
    EXPECT_LT(failed.Init(nullptr, true), 0);
    EXPECT_FALSE(failed.IsInitialised());
    EXPECT_FALSE(failed.IsEffectsOn());
    const std::string path = m_folder / "x.wav";
    // A proper wave file, so that what follows is due to the missing device and not to the file.
    rt::WriteWave(path, rt::PcmFormat(1, 8), Bytes{1, 2, 3, 4});
    // The result is the same 0 that a successful load gives; FindSound shows that nothing was
    // stored.
    EXPECT_EQ(failed.LoadSound(path.c_str(), 0), 0);
    EXPECT_EQ(failed.FindSound(0), nullptr);
    EXPECT_FALSE(failed.Play(0, 0, 10000, 10000));
    failed.SetVolumes(1, 2, 3);
    failed.SetEffectsOn(true);
    failed.UpdateBattleAmbience();
    failed.Update();
    // The volumes passed to the layer that failed to start were ignored, so the initial 10000 is
    // still there.
    EXPECT_EQ(failed.GetEffectsVolume(), 10000);
}

TEST_F(SoundXTest, SoundsLoadByFileIdAndOverlongNamesAreRefused)
{
    // The names behind the file ids are relative, so the wave written next and the load by id both
    // refer to the temporary folder.
    m_folder.Enter();
    rt::WriteWave(FILE_GetFileName(FILEID_MORALE_DRUM_SOUND), rt::PcmFormat(1, 16), rt::Pcm16Bytes({1, 2}));
    EXPECT_EQ(m_sx.LoadSoundById(7039, SOUNDX_ID_MORALE_DRUM), 0);
    ASSERT_NE(m_sx.FindSound(SOUNDX_ID_MORALE_DRUM), nullptr);
    EXPECT_EQ(m_sx.NewSoundById(9563, 10), nullptr); // no such file here

    // The length is above the limit even before the extension is added.
    const std::string longName = std::string(SOUNDX_MAX_NAME_LENGTH + 1, 'a') + ".wav";
    EXPECT_EQ(m_sx.NewSound(longName.c_str(), 3), nullptr);
    EXPECT_EQ(m_sx.NewSound(nullptr, 3), nullptr);
    // Only the drum counts: the missing file, the overlong name and the null name leave no entry
    // behind.
    EXPECT_EQ(m_sx.GetSoundCount(), 1u);
}

TEST_F(SoundXTest, ResetStopsAndForgetsEverything)
{
    Load(0);
    Load(3);
    ASSERT_TRUE(m_sx.Play(0, SOUNDX_PLAY_LOOPING, 10000, 10000));
    // Fetched before Reset, since the sound cannot be found afterwards. The buffer is released by
    // then, so the pointer serves only to pick out its events and must not be dereferenced.
    const IDirectSoundBuffer* drum = Buffer(0);
    m_sx.CountAmbientSource(3);
    m_recorder.ClearEvents();
    m_sx.Reset();
    const auto events = m_recorder.EventsOf(drum);
    // Exactly two events, in this order: the playing buffer is stopped before it is released.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::Stop);
    EXPECT_EQ(events[1].kind, Kind::ReleaseBuffer);
    EXPECT_EQ(m_sx.GetSoundCount(), 0u);
    EXPECT_EQ(m_sx.GetAmbientCount(3), 0);
    EXPECT_TRUE(m_sx.IsInitialised()); // the device stays

    // The layer takes new sounds after Reset without another Init.
    Load(10);
    m_sx.DeleteAllSounds();
    EXPECT_EQ(m_sx.FindSound(10), nullptr);
}

TEST_F(SoundXTest, UpdateRefillsStreamedSoundsAndLoopsTheAmbience)
{
    const std::string path = m_folder / "stream.wav";
    rt::WriteWave(path, rt::PcmFormat(1, 16), rt::Pcm16Bytes({1, 2, 3, 4, 5, 6}));
    ASSERT_NE(m_sx.NewStreamedSound(path.c_str(), 3, 2, 4), nullptr);
    ASSERT_TRUE(m_sx.Play(3, SOUNDX_PLAY_LOOPING, 10000, 10000));
    std::vector<int16_t> heard;
    // Each step plays two frames and then lets Update refill the buffer. Six steps give twelve
    // samples, the six of the file twice over, so the run also crosses the point where the stream
    // starts again.
    for (int step = 0; step < 6; ++step)
    {
        const auto out = m_recorder.Advance(2);
        // The output has two values per frame, so indices 0 and 2 are the same channel of the two
        // frames.
        heard.push_back(out[0]);
        heard.push_back(out[2]);
        m_sx.Update();
    }
    EXPECT_EQ(heard, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));
}

TEST(SoundXErrorTest, ErrorStringsNameTheDeviceCodes)
{
    EXPECT_STREQ(CSoundX::GetErrorString(E_INVALIDARG), "DSERR_INVALIDPARAM");
    EXPECT_STREQ(CSoundX::GetErrorString(E_FAIL), "DSERR_GENERIC");
    // The literal is unsigned while HRESULT is signed, hence the cast.
    EXPECT_STREQ(CSoundX::GetErrorString(static_cast<HRESULT>(0x8878001Eu)), "DSERR_CONTROLUNAVAIL");
    EXPECT_STREQ(CSoundX::GetErrorString(static_cast<HRESULT>(0x88780046u)), "DSERR_PRIOLEVELNEEDED");
    // A code that the function does not name gets this fallback text, compared letter by letter.
    EXPECT_STREQ(CSoundX::GetErrorString(E_OUTOFMEMORY), "UNKOWN DS ERROR");
}

TEST(SoundXGlobalTest, TheSoundFunctionsDoNothingWithoutASoundLayer)
{
    // Kept and put back at the end, because g_pSoundX is shared by the whole program and sx below
    // lives only as long as this test.
    CSoundX* saved = g_pSoundX;
    g_pSoundX = nullptr;
    EXPECT_FALSE(SOUND_Play(0));
    // Without a layer, loading reports a negative value, the yes-or-no functions return false and
    // the others simply return.
    EXPECT_LT(SOUND_LoadSoundById(7039, 0), 0);
    EXPECT_LT(SOUND_LoadSound("x.wav", 0), 0);
    EXPECT_FALSE(SOUND_CountAmbientSource(3));
    SOUND_DeleteAllSounds();
    SOUND_UpdateBattleAmbience();
    SOUND_Update();

    plat::AudioRecorder recorder;
    CSoundX sx;
    ASSERT_EQ(sx.Init(nullptr, true), S_OK);
    // From here on the same functions pass their calls to sx, as the count of 1 read directly from
    // it shows.
    g_pSoundX = &sx;
    EXPECT_TRUE(SOUND_CountAmbientSource(3));
    EXPECT_EQ(sx.GetAmbientCount(3), 1);
    EXPECT_FALSE(SOUND_Play(0)); // nothing loaded
    g_pSoundX = saved;
}

} // namespace
