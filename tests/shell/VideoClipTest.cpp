// Video clips in a mode, headless: the fit to the screen, the end of a clip, skipping with Escape
// and with a click, the mouse cursor, and clips that do not open.
#include "base/MyFile.h"
#include "engine/HeadlessRenderer.h"
#include "platform/video.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"
#include "shell/OptionsInfo.h"
#include "shell/SoundX.h"
#include "shell/VideoClip.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include "ShellFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Plays small clips, encoded on the spot, through a minimal mode and checks when a clip counts as
// playing, when it ends and what that does to the cursor counter and the sound layer. The fixture
// brings up a headless renderer with a main window and stores the clip under the opening video's
// file name, while the tests move the fake clock by hand. PlayVideo starts a clip; Action, a
// routed message or StopVideo ends it, and the mode counts the ends in HandleVideoEnded. The mode
// has to be deleted before the options and the renderer go.
class VideoTestMode : public CDDMode
{
public:
    VideoTestMode() { SetModeId(MODE_OPENING_VIDEO); }
    ~VideoTestMode() override { DeletePrevModeData(); } // no next mode takes the record
    HRESULT Init() override { return S_OK; }
    HRESULT SpecificAction() override { return S_OK; }
    LRESULT HandleMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    void HandleVideoEnded() override { ++m_nEnded; }
    void Release() override {}
    CVideoClip* GetClip() const { return m_pVideoClip; }

    // A count rather than a flag, so that a clip reported as ended twice shows up as 2.
    int m_nEnded = 0;
};

class VideoClipTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        g_pRenderer = new CHeadlessRenderer();
        ASSERT_EQ(g_pRenderer->CreateAppWindow(nullptr, SW_SHOW, GAME_WndProc), S_OK);
        ASSERT_EQ(g_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
        // The global only borrows this member of the fixture, so TearDown has to clear it before
        // the fixture object is destroyed.
        g_pOptions = &m_Options;
    }

    // The mode goes first, because deleting it may still close a running clip and show the cursor
    // again. TearDown also runs when a fatal check ended SetUp early, so it can meet a renderer
    // whose window or display was not set up.
    void TearDown() override
    {
        m_pMode.reset();
        g_pOptions = nullptr;
        if (g_pRenderer)
        {
            g_pRenderer->Shutdown();
            delete g_pRenderer;
            g_pRenderer = nullptr;
        }
        ShellTest::TearDown();
    }

    // A 2-second clip of 20 pictures at file id 1.
    static void WriteClip(int width = 64, int height = 48)
    {
        plat::VideoEncodeParams p;
        p.width = width;
        p.height = height;
        p.framesPerSecond = 10;
        p.frameCount = 20;
        // Writes the picture's number into the first byte only, which is enough to make the
        // pictures differ.
        p.drawFrame = [](int frame, uint8_t* rgb, int pitch) { rgb[0] = static_cast<uint8_t>(frame); (void)pitch; };
        std::vector<uint8_t> avi;
        std::string error;
        // A fatal check here leaves only WriteClip; the calling test still goes on with its next
        // statement.
        ASSERT_TRUE(plat::EncodeVideo(p, avi, error)) << error;
        CMyFile file;
        ASSERT_TRUE(file.Open(FILE_GetFileName(FILEID_OPENING_VIDEO), "wb"));
        ASSERT_TRUE(file.Write(avi.data(), static_cast<uint32_t>(avi.size())));
        ASSERT_TRUE(file.Close());
    }

    // Makes the mode on first use. After m_pMode.reset() the next call builds a new one, whose
    // count of ends starts at 0 again.
    VideoTestMode& Mode()
    {
        if (!m_pMode)
            m_pMode = std::make_unique<VideoTestMode>();
        return *m_pMode;
    }

    COptionsInfo m_Options;
    std::unique_ptr<VideoTestMode> m_pMode;
};

TEST(VideoClipFitTest, FitsTheScreen)
{
    struct Case
    {
        int w, h;
        RECT fit;
        RECT area;
    };
    // For 200 x 100 the width fills 1024, the height becomes 1024 * 100 / 200 = 512, and (768 -
    // 512) / 2 = 128 is left above. The two rectangles differ only in the far edge of the scaled
    // direction, where the fit is one less than the area: 639 against 640. The square clip has the
    // same edges in both.
    const Case cases[] = {
        {640, 480, {0, 0, 1024, 767}, {0, 0, 1024, 768}},     // 4:3 fills the screen
        {320, 240, {0, 0, 1024, 767}, {0, 0, 1024, 768}},
        {1024, 576, {0, 96, 1024, 671}, {0, 96, 1024, 672}},  // 16:9 letterboxed, centred
        {200, 100, {0, 128, 1024, 639}, {0, 128, 1024, 640}}, // 2:1
        {300, 300, {0, 0, 1024, 768}, {0, 0, 1024, 768}},     // square: the whole screen
        {480, 640, {0, 0, 575, 768}, {0, 0, 576, 768}},       // tall: at the left edge
        {100, 700, {0, 0, 108, 768}, {0, 0, 109, 768}},       // trunc(768 * 100 / 700) = 109
    };
    for (const Case& c : cases)
    {
        const RECT fit = CVideoClip::FitToScreen(c.w, c.h);
        // RECT has no equality operator, so the four edges go into vectors, which googletest can
        // compare and print.
        EXPECT_EQ((std::vector<LONG>{fit.left, fit.top, fit.right, fit.bottom}),
                  (std::vector<LONG>{c.fit.left, c.fit.top, c.fit.right, c.fit.bottom}))
            << c.w << " x " << c.h;
        const RECT area = CVideoClip::PictureArea(c.w, c.h);
        EXPECT_EQ((std::vector<LONG>{area.left, area.top, area.right, area.bottom}),
                  (std::vector<LONG>{c.area.left, c.area.top, c.area.right, c.area.bottom}))
            << c.w << " x " << c.h;
    }
}

TEST_F(VideoClipTest, ClipPlaysToItsEndAndEndsOnce)
{
    WriteClip(64, 36); // 16:9
    // With no sound layer beforehand, the non-null check after PlayVideo shows that starting the
    // clip made one.
    ASSERT_EQ(g_pSoundX, nullptr);
    VideoTestMode& mode = Mode();
    const int cursorBefore = plat::GetCursorCounter();
    ASSERT_EQ(mode.PlayVideo(FILEID_OPENING_VIDEO, true), S_OK);
    ASSERT_TRUE(mode.IsVideoPlaying());
    EXPECT_NE(g_pSoundX, nullptr); // the sound layer is made anew around the start
    // Hiding the cursor moves a counter by one, so each hide needs exactly one matching show. The
    // test compares with the value before the clip instead of assuming a start value.
    EXPECT_EQ(plat::GetCursorCounter(), cursorBefore - 1);
    CVideoClip* clip = mode.GetClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetLength(), 2000);
    int x = 0, y = 0, w = 0, h = 0;
    clip->GetWindow()->GetFrameRect(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 96, 1024, 576}));

    // The frames run at 0, 100 and so on up to 1800 ms, and the last advance leaves the clock at
    // 1900, still short of the clip's 2000.
    for (int frame = 0; frame < 19; ++frame)
    {
        ASSERT_EQ(mode.Action(), S_OK);
        m_Clock.Advance(100);
    }
    EXPECT_TRUE(mode.IsVideoPlaying());
    EXPECT_EQ(mode.m_nEnded, 0);
    m_Clock.Advance(100); // 2000 ms: the end
    ASSERT_EQ(mode.Action(), S_OK);
    EXPECT_FALSE(mode.IsVideoPlaying());
    EXPECT_EQ(mode.m_nEnded, 1);
    EXPECT_EQ(plat::GetCursorCounter(), cursorBefore);
    // After the end neither more frames nor a click, which would have skipped this clip while it
    // ran, may report the end a second time.
    for (int frame = 0; frame < 5; ++frame)
    {
        m_Clock.Advance(100);
        ASSERT_EQ(mode.Action(), S_OK);
    }
    mode.RouteMessage(plat::GetMainWindow(), WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(mode.m_nEnded, 1);
}

TEST_F(VideoClipTest, EscapeStopsAnyClipAClickOnlyASkippableOne)
{
    WriteClip();
    struct Case
    {
        bool skippable;
        UINT message;
        WPARAM wParam;
        bool stops;
    };
    // Escape stops a clip whatever the skippable flag says, and the left button only with the flag
    // set. The last two rows show that another key or the right button stops nothing even in a
    // skippable clip.
    const Case cases[] = {
        {false, WM_KEYDOWN, VK_ESCAPE, true},
        {true, WM_KEYDOWN, VK_ESCAPE, true},
        {false, WM_LBUTTONDOWN, 0, false},
        {true, WM_LBUTTONDOWN, 0, true},
        {true, WM_KEYDOWN, VK_SPACE, false},
        {true, WM_RBUTTONDOWN, 0, false},
    };
    for (const Case& c : cases)
    {
        m_pMode.reset();
        VideoTestMode& mode = Mode();
        const int cursorBefore = plat::GetCursorCounter();
        ASSERT_EQ(mode.PlayVideo(FILEID_OPENING_VIDEO, c.skippable), S_OK);
        // At 300 of 2000 ms the clip cannot have ended by itself, so a stop seen below comes from
        // the message.
        m_Clock.Advance(300);
        ASSERT_EQ(mode.Action(), S_OK);
        mode.RouteMessage(plat::GetMainWindow(), c.message, c.wParam, MAKELPARAM(500, 400));
        EXPECT_EQ(mode.IsVideoPlaying(), !c.stops) << c.skippable << " " << c.message << " " << c.wParam;
        EXPECT_EQ(mode.m_nEnded, c.stops ? 1 : 0);
        // No options dialog opens on the Escape that stopped the clip.
        EXPECT_EQ(mode.GetCurrentDialog(), nullptr);
        m_pMode.reset(); // a mode deleted during a clip closes it
        EXPECT_EQ(plat::GetCursorCounter(), cursorBefore);
    }
}

TEST_F(VideoClipTest, RealLoopStopsTheClipOnEscape)
{
    // The same through the shell's main loop with scripted input, as a player would do it.
    WriteClip();
    VideoTestMode& mode = Mode();
    ASSERT_EQ(mode.PlayVideo(FILEID_OPENING_VIDEO, false), S_OK);
    plat::ScriptClick(100, 100);
    plat::ScriptKeyPress(VK_ESCAPE);
    MSG msg;
    std::vector<bool> playingAfter;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        mode.RouteMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        // Everything in the queue is routed, but only the two presses are recorded. The clip is
        // not skippable, so it must survive the click and stop at the key, which gives {true,
        // false}.
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_KEYDOWN)
            playingAfter.push_back(mode.IsVideoPlaying());
    }
    EXPECT_EQ(playingAfter, (std::vector<bool>{true, false}));
    EXPECT_EQ(mode.m_nEnded, 1);
}

TEST_F(VideoClipTest, ClipThatDoesNotOpenEndsAtTheNextFrame)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool write;
        bool withoutFfmpeg = false; // a good clip, and FFmpeg's libraries could not be opened
    };
    const Case cases[] = {
        {"missing", {}, false},
        {"empty", {}, true},
        {"not a video", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' ', 1, 2, 3}, true},
        {"no FFmpeg", {}, false, true},
    };
    struct FfmpegBack
    {
        ~FfmpegBack() { plat::PretendVideoLibrariesMissing(false); }
    } ffmpegBack; // also when a check below ends the test
    for (const Case& c : cases)
    {
        // Clears away what the row before wrote, so that "missing" and the other rows do not
        // depend on their order.
        std::filesystem::remove_all("data");
        // The good clip is written before FFmpeg is made to look absent, so that only the playing
        // meets the missing libraries.
        if (c.withoutFfmpeg)
            WriteClip();
        plat::PretendVideoLibrariesMissing(c.withoutFfmpeg);
        if (c.write)
        {
            CMyFile file;
            ASSERT_TRUE(file.Open(FILE_GetFileName(FILEID_OPENING_VIDEO), "wb"));
            if (!c.bytes.empty())
            {
                ASSERT_TRUE(file.Write(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
            }
            ASSERT_TRUE(file.Close());
        }
        m_pMode.reset();
        VideoTestMode& mode = Mode();
        const int cursorBefore = plat::GetCursorCounter();
        // The failure is returned at once, yet the mode counts as playing until its next Action.
        // The end is therefore reported from the frame, as for a clip that ran out, and not from
        // inside PlayVideo.
        EXPECT_EQ(mode.PlayVideo(FILEID_OPENING_VIDEO, true), E_FAIL) << c.what;
        EXPECT_TRUE(mode.IsVideoPlaying()) << c.what;
        EXPECT_EQ(plat::GetCursorCounter(), cursorBefore) << c.what;
        ASSERT_EQ(mode.Action(), S_OK);
        EXPECT_FALSE(mode.IsVideoPlaying()) << c.what;
        EXPECT_EQ(mode.m_nEnded, 1) << c.what;
        EXPECT_EQ(plat::GetCursorCounter(), cursorBefore) << c.what; // shown only if it was hidden
    }
}

TEST_F(VideoClipTest, ANewClipReplacesAPlayingOneWithoutEndingIt)
{
    WriteClip();
    VideoTestMode& mode = Mode();
    const int cursorBefore = plat::GetCursorCounter();
    ASSERT_EQ(mode.PlayVideo(FILEID_OPENING_VIDEO, true), S_OK);
    ASSERT_EQ(mode.PlayVideo(FILEID_OPENING_VIDEO, false), S_OK);
    // Two starts lower the counter by one, not two, so the single stop below brings it back to
    // where it was.
    EXPECT_EQ(plat::GetCursorCounter(), cursorBefore - 1);
    EXPECT_EQ(mode.m_nEnded, 0);
    mode.RouteMessage(plat::GetMainWindow(), WM_LBUTTONDOWN, 0, 0); // the new one is not skippable
    EXPECT_TRUE(mode.IsVideoPlaying());
    // StopVideo counts as an end and calls HandleVideoEnded, unlike the replacement above, which
    // left the count at 0.
    mode.StopVideo();
    EXPECT_EQ(mode.m_nEnded, 1);
    EXPECT_EQ(plat::GetCursorCounter(), cursorBefore);
}

TEST_F(VideoClipTest, SoundLayerComesBackWithTheOptionVolumes)
{
    WriteClip();
    // Music is off but keeps a volume of 9000, so the switch and the volume are checked apart from
    // each other.
    m_Options.m_bMusicOn = false;
    m_Options.m_bEffectsOn = true;
    m_Options.m_nMusicVolume = 9000;
    m_Options.m_nEffectsVolume = 8600;
    ASSERT_EQ(GAME_InitSound(plat::GetMainWindow()), S_OK);
    ASSERT_NE(g_pSoundX, nullptr);
    // The options dialog silences both groups while it is open; the clip must not keep that.
    g_pSoundX->SetVolumes(0, 8600, 0);
    // The layer now disagrees with the options on the music volume and the effects switch. The
    // values expected after PlayVideo can therefore only come from m_Options.
    g_pSoundX->SetEffectsOn(false);

    VideoTestMode& mode = Mode();
    ASSERT_EQ(mode.PlayVideo(FILEID_OPENING_VIDEO, true), S_OK);
    ASSERT_NE(g_pSoundX, nullptr);
    EXPECT_TRUE(g_pSoundX->IsInitialised());
    EXPECT_FALSE(g_pSoundX->IsMusicOn());
    EXPECT_TRUE(g_pSoundX->IsEffectsOn());
    EXPECT_EQ(g_pSoundX->GetMusicVolume(), 9000);
    EXPECT_EQ(g_pSoundX->GetEffectsVolume(), 8600);
    // Stopping the clip leaves the sound layer alone.
    CSoundX* layer = g_pSoundX;
    mode.StopVideo();
    EXPECT_EQ(g_pSoundX, layer);
}

} // namespace
