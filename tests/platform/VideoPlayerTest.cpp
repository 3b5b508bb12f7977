// The video window headless: encoding clips, opening them, playing them by the fake clock, damaged
// files, and FFmpeg's libraries missing.
#include "platform/PlatformInternal.h"
#include "platform/platform.h"
#include "platform/video.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{

// Picture i is one flat colour: red rises with i, blue falls, green marks odd pictures.
void FlatColour(int frame, uint8_t* rgb, int pitch, int width, int height)
{
    // Red reaches 255 and blue reaches 0 at picture 13 (13 * 20 = 260, clamped). From there on
    // these two channels stay the same and only green tells neighbouring pictures apart.
    const uint8_t r = static_cast<uint8_t>(std::min(255, frame * 20));
    // Neighbouring pictures differ by 160 in green, so being one picture off shows even when the
    // decoded colours are a little inexact.
    const uint8_t g = static_cast<uint8_t>((frame % 2) != 0 ? 200 : 40);
    const uint8_t b = static_cast<uint8_t>(std::max(0, 255 - frame * 20));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Rows are stepped by pitch, the bytes from one row to the next, which may be larger
            // than width * 3 when the buffer pads its rows.
            uint8_t* p = rgb + y * pitch + x * 3;
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
}

// Builds the parameters of a 64x48 clip lasting frames / fps seconds. Tests take this valid set as
// it is or change one field of it.
plat::VideoEncodeParams FlatClip(int frames, int fps, bool withSound)
{
    plat::VideoEncodeParams p;
    p.width = 64;
    p.height = 48;
    p.framesPerSecond = fps;
    p.frameCount = frames;
    // The lambda captures nothing and repeats the size as literals, so 64 and 48 here must be kept
    // equal to p.width and p.height above.
    p.drawFrame = [](int frame, uint8_t* rgb, int pitch) { FlatColour(frame, rgb, pitch, 64, 48); };
    if (withSound)
    {
        p.soundRate = 22050;
        // Sound is made exactly as long as the pictures. Multiplying before dividing keeps the
        // precision: 3 pictures at 10 per second give 66150 / 10 = 6615 samples, while 3 / 10
        // alone would be 0.
        p.sound.resize(static_cast<size_t>(22050 * frames / fps));
        // A sawtooth with a period of 100 samples, from -10000 up to 9800. The subtraction is done
        // in size_t and wraps below zero for the first half of each period; the cast to int16_t
        // brings back the negative value.
        for (size_t i = 0; i < p.sound.size(); ++i)
            p.sound[i] = static_cast<int16_t>((i % 100) * 200 - 10000);
    }
    return p;
}

class VideoPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs on a platform that
        // did not start. TearDown is still called.
        ASSERT_TRUE(plat::Init(plat::Backend::Headless));
        plat::SetClock(&m_Clock);
    }
    void TearDown() override
    {
        // The platform was handed the address of a fixture member, so it is taken back before the
        // fixture and its clock are destroyed.
        plat::SetClock(nullptr);
        plat::Shutdown();
    }

    // Writes the bytes into the temporary folder and returns the full path. The stream closes as
    // the function ends, so the data is flushed before the caller opens the file. A name used
    // twice replaces the earlier file.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = (m_Dir / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // The check is non-fatal because gtest's ASSERT macros need a function returning void. After a
    // failure the caller goes on with whatever bytes are in the vector.
    std::vector<uint8_t> Encode(const plat::VideoEncodeParams& p)
    {
        std::vector<uint8_t> avi;
        std::string error;
        EXPECT_TRUE(plat::EncodeVideo(p, avi, error)) << error;
        return avi;
    }

    // Plays an open clip to its end in steps of the fake clock; false when it never got there.
    bool PlayToEnd(plat::VideoPlayer& player, int stepMs, int maxSteps)
    {
        player.Play();
        for (int i = 0; i < maxSteps; ++i)
        {
            // The length is read again in each round, so a clip whose length changes while it
            // plays is measured against its current end. maxSteps bounds the loop when the end is
            // never reached.
            if (player.GetPosition() >= player.GetLength())
                return true;
            m_Clock.Advance(static_cast<DWORD>(stepMs));
        }
        return player.GetPosition() >= player.GetLength();
    }

    plat::FakeClock m_Clock;
    rt::TempFolder m_Folder;
    // Initialised from m_Folder, so it has to stay declared after it: members are initialised in
    // the order of their declaration.
    const std::filesystem::path m_Dir = m_Folder.Path();
};

TEST_F(VideoPlayerTest, EncodingIsDeterministicAndOpens)
{
    const auto p = FlatClip(30, 15, true);
    const std::vector<uint8_t> a = Encode(p);
    const std::vector<uint8_t> b = Encode(p);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    ASSERT_GE(a.size(), 12u);
    // A RIFF file starts with the four letters RIFF, then a four-byte size, then the form type.
    // That is why the second check looks at bytes 8 to 11, and why at least 12 bytes are required
    // first.
    EXPECT_EQ(std::string(a.begin(), a.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(a.begin() + 8, a.begin() + 12), "AVI ");

    plat::VideoPlayer player;
    ASSERT_TRUE(player.Open(Write("clip.avi", a))) << player.LastError();
    EXPECT_TRUE(player.IsOpen());
    // 30 pictures at 15 per second are 2 seconds, and lengths are in milliseconds.
    EXPECT_EQ(player.GetLength(), 2000);
    int w = 0;
    int h = 0;
    player.GetSourceSize(&w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_FALSE(player.IsPlaying());
    // Opening alone already shows the first picture: the count is 1 at time 0 although Play has
    // not been called yet.
    EXPECT_EQ(player.GetPicturesShown(), 1);
    EXPECT_EQ(player.GetPictureTime(), 0);
    player.Play();
    EXPECT_FALSE(player.HasSound()); // headless: pictures only
}

TEST_F(VideoPlayerTest, PicturesFollowTheClock)
{
    plat::VideoPlayer player;
    ASSERT_TRUE(player.Open(Write("clip.avi", Encode(FlatClip(10, 10, false))))) << player.LastError();
    ASSERT_EQ(player.GetLength(), 1000);
    player.Play();
    struct Case
    {
        // Milliseconds added to the clock before the checks. They add up from case to case,
        // whereas position is the total expected after the step.
        DWORD advance;
        int32_t position;
        int frame;
    };
    // Each picture lasts 100 ms and the position is rounded down to a picture: 99 is still picture
    // 0, 100 is picture 1, 350 is picture 3. The last step would reach 1490 but is held at the
    // length of 1000, with picture 9 staying on.
    const Case cases[] = {{0, 0, 0}, {99, 99, 0}, {1, 100, 1}, {250, 350, 3}, {640, 990, 9}, {500, 1000, 9}};
    for (const Case& c : cases)
    {
        m_Clock.Advance(c.advance);
        EXPECT_EQ(player.GetPosition(), c.position);
        EXPECT_EQ(player.GetPictureTime(), c.frame * 100) << "at " << c.position;
        std::vector<uint8_t> rgb;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(player.GetPictureRgb(rgb, &w, &h));
        ASSERT_EQ(rgb.size(), static_cast<size_t>(64 * 48 * 3));
        // The pixel at row 24, column 32. The rows come back packed without padding, as the size
        // check above requires, so its offset is (24 * 64 + 32) * 3 = 4704.
        const uint8_t* centre = &rgb[(24 * 64 + 32) * 3];
        EXPECT_NEAR(centre[0], std::min(255, c.frame * 20), 10) << "picture " << c.frame;
        EXPECT_NEAR(centre[1], c.frame % 2 ? 200 : 40, 10) << "picture " << c.frame;
        EXPECT_NEAR(centre[2], std::max(0, 255 - c.frame * 20), 10) << "picture " << c.frame;
    }
}

TEST_F(VideoPlayerTest, StopHoldsThePositionAndPlayGoesOn)
{
    plat::VideoPlayer player;
    ASSERT_TRUE(player.Open(Write("clip.avi", Encode(FlatClip(20, 10, false)))));
    player.Play();
    m_Clock.Advance(700);
    EXPECT_EQ(player.GetPosition(), 700);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    // Time passing while stopped must not count. After the next Play, 300 ms lead from 700 to
    // 1000, not to 6000.
    m_Clock.Advance(5000);
    EXPECT_EQ(player.GetPosition(), 700);
    EXPECT_EQ(player.GetPictureTime(), 700);
    player.Play();
    m_Clock.Advance(300);
    EXPECT_EQ(player.GetPosition(), 1000);
    player.Close();
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(player.GetLength(), 0);
    EXPECT_EQ(player.GetPosition(), 0);
}

TEST_F(VideoPlayerTest, FrameRectDefaultsToTheWholeFrame)
{
    plat::VideoPlayer player;
    // Starting from -1 shows that GetFrameRect writes all four values. No clip is open in this
    // test, so the rectangle does not depend on one.
    int x = -1, y = -1, w = -1, h = -1;
    player.GetFrameRect(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 1024, 768}));
    // A band of 576 rows that leaves 96 rows free above and below: 96 + 576 + 96 = 768.
    player.SetFrameRect(0, 96, 1024, 576);
    player.GetFrameRect(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 96, 1024, 576}));
}

TEST_F(VideoPlayerTest, ClipCutInItsDataEndsWithItsLastPicture)
{
    const std::vector<uint8_t> whole = Encode(FlatClip(40, 10, false));
    plat::VideoPlayer full;
    ASSERT_TRUE(full.Open(Write("whole.avi", whole)));
    ASSERT_EQ(full.GetLength(), 4000);
    full.Close();

    // Half of the file (the header and its reserved index space take a good part of it): the clip
    // ends with the last picture that is there, whatever length the header gave.
    const std::vector<uint8_t> half(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    plat::VideoPlayer player;
    ASSERT_TRUE(player.Open(Write("half.avi", half))) << player.LastError();
    // 100 steps of 100 ms allow 10 seconds, more than the 4 seconds of the whole clip, so false
    // means that playing got stuck before the end.
    ASSERT_TRUE(PlayToEnd(player, 100, 100));
    EXPECT_GE(player.GetPictureTime(), 300);
    EXPECT_LT(player.GetLength(), 4000);
    // The end lies one picture duration after the last picture. If that one is at 1500 ms, the
    // length must be 1600.
    EXPECT_EQ(player.GetLength(), player.GetPictureTime() + 100);
    // The clock moves one picture duration per step, so no picture is skipped or shown twice. A
    // length of 1600 means 16 pictures, the one shown on opening included.
    EXPECT_EQ(player.GetPicturesShown(), player.GetLength() / 100);
}

TEST_F(VideoPlayerTest, DamagedFilesFailCleanly)
{
    const std::vector<uint8_t> whole = Encode(FlatClip(12, 12, true));
    // Makes sure that the cuts below, up to 300 bytes, really shorten the file and stay within its
    // range.
    ASSERT_GT(whole.size(), 2000u);

    // Files that must not open.
    struct Bad
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Bad> bad;
    bad.push_back({"empty", {}});
    bad.push_back({"text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}});
    for (size_t cut : {4u, 12u, 40u, 100u, 300u})
        bad.push_back({"header cut", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))});
    std::vector<uint8_t> noise(whole.size());
    // The fixed seed gives the same damage in each run. The noise and the trials draw from this
    // one generator in turn, so an additional draw anywhere changes all the damage after it.
    std::mt19937 random(7);
    for (auto& byte : noise)
        byte = static_cast<uint8_t>(random());
    bad.push_back({"noise", noise});
    for (size_t i = 0; i < bad.size(); ++i)
    {
        plat::VideoPlayer player;
        EXPECT_FALSE(player.Open(Write("bad" + std::to_string(i) + ".avi", bad[i].bytes))) << bad[i].what;
        EXPECT_FALSE(player.LastError().empty()) << bad[i].what;
        EXPECT_FALSE(player.IsOpen());
        EXPECT_EQ(player.GetLength(), 0);
        player.Play(); // harmless on a clip that did not open
        EXPECT_EQ(player.GetPosition(), 0);
    }

    // Cut anywhere or with bytes overwritten: either it does not open, or it plays to an end.
    int opened = 0;
    int refused = 0;
    // Even trials cut the file to a random length, possibly to nothing. Odd trials keep the length
    // and overwrite 1 to 7 bytes: trial 1 writes 2, trial 5 writes 6, trial 7 writes 1. The same
    // place may be hit twice.
    for (int trial = 0; trial < 60; ++trial)
    {
        std::vector<uint8_t> bytes = whole;
        if (trial % 2 == 0)
            bytes.resize(static_cast<size_t>(random() % whole.size()));
        else
            for (int k = 0; k < 1 + trial % 7; ++k)
                bytes[static_cast<size_t>(random() % bytes.size())] = static_cast<uint8_t>(random());
        plat::VideoPlayer player;
        if (!player.Open(Write("trial.avi", bytes)))
        {
            EXPECT_FALSE(player.LastError().empty());
            ++refused;
            continue;
        }
        ++opened;
        EXPECT_TRUE(PlayToEnd(player, 250, 100)) << "trial " << trial;
        std::vector<uint8_t> rgb;
        // The result is left unchecked, since damage may leave no picture to return. The call only
        // has to come back, here with null for both sizes.
        player.GetPictureRgb(rgb, nullptr, nullptr);
    }
    // The seeded damage covers both outcomes.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(VideoPlayerTest, MissingFileFails)
{
    plat::VideoPlayer player;
    EXPECT_FALSE(player.Open((m_Dir / "nothing.avi").string()));
    // The reason has to name the file that was asked for.
    EXPECT_NE(player.LastError().find("nothing.avi"), std::string::npos);
    EXPECT_FALSE(player.Open(""));
}

TEST_F(VideoPlayerTest, EncoderRefusesBadParameters)
{
    struct Case
    {
        const char* what;
        void (*change)(plat::VideoEncodeParams&);
    };
    const Case cases[] = {
        {"odd width", [](plat::VideoEncodeParams& p) { p.width = 63; }},
        {"tiny", [](plat::VideoEncodeParams& p) { p.height = 8; }},
        {"huge", [](plat::VideoEncodeParams& p) { p.width = 8192; }},
        {"no pictures", [](plat::VideoEncodeParams& p) { p.frameCount = 0; }},
        {"rate", [](plat::VideoEncodeParams& p) { p.framesPerSecond = 0; }},
        {"quality", [](plat::VideoEncodeParams& p) { p.quality = 40; }},
        {"sound rate", [](plat::VideoEncodeParams& p) { p.soundRate = 100; }},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh valid set with sound and spoils one field, so a refusal
        // can only come from that field.
        plat::VideoEncodeParams p = FlatClip(3, 10, true);
        c.change(p);
        // Filled beforehand to show that a refused encoding empties the output instead of leaving
        // old bytes in it.
        std::vector<uint8_t> avi{1, 2, 3};
        std::string error;
        EXPECT_FALSE(plat::EncodeVideo(p, avi, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(avi.empty()) << c.what;
    }
}

// While set, the player and the encoder find FFmpeg as if its libraries could not be opened.
class PretendedMissing
{
public:
    // Tied to a scope so that the libraries come back even when a failed ASSERT leaves the test
    // early; otherwise later tests in the same process would find them missing too.
    PretendedMissing() { plat::PretendVideoLibrariesMissing(true); }
    ~PretendedMissing() { plat::PretendVideoLibrariesMissing(false); }
    // A copy would switch the pretence off in its own destructor while the first object is still
    // in scope.
    PretendedMissing(const PretendedMissing&) = delete;
    PretendedMissing& operator=(const PretendedMissing&) = delete;
};

TEST_F(VideoPlayerTest, WithoutFfmpegNoClipOpensAndNoneIsWritten)
{
    // The clip has to be encoded before the libraries are made to disappear, because encoding
    // needs them as well.
    const std::string path = Write("clip.avi", Encode(FlatClip(10, 10, true)));
    plat::VideoPlayer player;
    {
        PretendedMissing missing;
        EXPECT_FALSE(player.Open(path));
        EXPECT_NE(player.LastError().find("FFmpeg could not be loaded"), std::string::npos) << player.LastError();
        EXPECT_FALSE(player.IsOpen());
        EXPECT_EQ(player.GetLength(), 0);
        // Whatever the game does next with the clip that did not open is harmless.
        player.Play();
        m_Clock.Advance(500);
        player.Update();
        EXPECT_EQ(player.GetPosition(), 0);
        EXPECT_FALSE(player.IsPlaying());
        std::vector<uint8_t> rgb;
        EXPECT_FALSE(player.GetPictureRgb(rgb, nullptr, nullptr));
        player.Close();

        std::vector<uint8_t> avi{1, 2, 3};
        std::string error;
        EXPECT_FALSE(plat::EncodeVideo(FlatClip(3, 10, false), avi, error));
        EXPECT_NE(error.find("FFmpeg could not be loaded"), std::string::npos) << error;
        EXPECT_TRUE(avi.empty());
    }
    // The same player opens the clip once FFmpeg is there.
    ASSERT_TRUE(player.Open(path)) << player.LastError();
    EXPECT_EQ(player.GetLength(), 1000);
}

TEST(FfmpegLoadingTest, LoaderNamesTheLibraryOrFunctionMissing)
{
    const plat::detail::FfmpegSonames real = plat::detail::DefaultFfmpegSonames();
    struct Case
    {
        const char* what;
        // The index into the soname array: the cases use 0 for avutil, 3 for avcodec and 4 for
        // avformat. A change in the order of that array has to be followed here.
        int library; // replaced (-1: none)
        const char* soname;
        const char* named; // in the reason ("": loads)
    };
    const Case cases[] = {
        {"the libraries the platform was built with", -1, "", ""},
        {"no such avutil", 0, "libvellgard-no-such-avutil.so.1", "libvellgard-no-such-avutil.so.1"},
        {"no such avformat", 4, "libvellgard-no-such-avformat.so.1", "libvellgard-no-such-avformat.so.1"},
        // A library that opens but has none of avcodec's functions.
        {"avcodec without its functions", 3, "libm.so.6", "libm.so.6 has no avcodec_"},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case, so exactly one library is wrong and the reason can be traced
        // to it.
        plat::detail::FfmpegSonames sonames = real;
        if (c.library >= 0)
            sonames[static_cast<size_t>(c.library)] = c.soname;
        // The old text shows that a successful load clears the reason.
        std::string why = "stale";
        const bool loaded = plat::detail::TryLoadFfmpeg(sonames, why);
        if (c.named[0] == '\0')
        {
            EXPECT_TRUE(loaded) << c.what << ": " << why;
            EXPECT_TRUE(why.empty()) << c.what;
        }
        else
        {
            EXPECT_FALSE(loaded) << c.what;
            // rfind with start position 0 can only match at the very beginning, so this tests for
            // a prefix.
            EXPECT_EQ(why.rfind("FFmpeg could not be loaded: ", 0), 0u) << c.what << ": " << why;
            EXPECT_NE(why.find(c.named), std::string::npos) << c.what << ": " << why;
        }
    }
}

} // namespace
