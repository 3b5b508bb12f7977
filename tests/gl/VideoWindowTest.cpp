// The video window in a real SDL window with an OpenGL context (runs under a virtual X server): the
// pictures land in their rectangle of the frame, follow the clock, leave the GL state alone, and the
// clip's sound goes to an audio device.
#include "base/MyFile.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "shell/VideoClip.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Every message goes to the default handling: the tests steer by the fake clock and direct calls,
// never by window messages.
LRESULT VideoWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Picture i: left half red (even i) or green (odd i), right half blue.
void Halves(int frame, uint8_t* rgb, int pitch)
{
    // The loop bounds must match the 128x96 size given to the encoder in SetUp. Rows are stepped
    // by the pitch, which need not be 128 * 3 bytes.
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x)
        {
            uint8_t* p = rgb + y * pitch + x * 3;
            const bool left = x < 64;
            // The blue half is the same in every picture and so proves only that something was
            // drawn; the left half tells an even picture from an odd one.
            p[0] = left && frame % 2 == 0 ? 255 : 0;
            p[1] = left && frame % 2 == 1 ? 255 : 0;
            p[2] = left ? 0 : 255;
        }
}

struct Pixel
{
    int r, g, b;
};

// A pixel of the frame (origin top left) from the buffer being read.
Pixel ReadFramePixel(int x, int y)
{
    const plat::Viewport vp = plat::GetFrameViewport();
    unsigned char p[4] = {};
    // Test coordinates are in a 1024x768 frame and scaled to the real viewport. GL counts rows
    // from the bottom, hence the flip: in a 1024x768 viewport at 0,0, y = 0 reads row 767 and y =
    // 767 reads row 0.
    const int px = vp.x + x * vp.width / 1024;
    const int py = vp.y + vp.height - 1 - y * vp.height / 768;
    glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Pixel{p[0], p[1], p[2]};
}

void ExpectPixel(Pixel got, Pixel want, const std::string& where)
{
    // The margin of 24 allows for colours shifted by encoding and scaling, yet is far too small to
    // confuse red, green, blue and black, which differ by 255 in at least one channel.
    EXPECT_NEAR(got.r, want.r, 24) << where;
    EXPECT_NEAR(got.g, want.g, 24) << where;
    EXPECT_NEAR(got.b, want.b, 24) << where;
}

// Gives each test a fresh platform, window, fake clock and a clip on disk of ten pictures at ten a
// second, 1000 ms long. TearDown also runs after a skip or a failed assertion in SetUp, so it has
// to cope with a setup that stopped halfway.
class VideoWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("VELLGARD_WINDOWED", "1", 1);
        // The last argument 0 keeps an audio driver already chosen in the environment; the dummy
        // is only the fallback.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
            GTEST_SKIP() << "no display (run under xvfb-run)";
        ASSERT_TRUE(plat::Init(plat::Backend::Sdl)) << plat::LastError();
        // From here time moves only when a test calls Advance, so which picture is due doesn't
        // depend on the machine's speed.
        plat::SetClock(&m_Clock);
        ASSERT_NE(plat::CreateMainWindow("Vellgard", 1024, 768, true, VideoWindowProc, true), nullptr)
            << plat::LastError();

        // The process id keeps test processes running side by side from overwriting each other's
        // clip.
        m_Path = (std::filesystem::temp_directory_path() / ("vellgard-videowindow-" + std::to_string(::getpid()) + ".avi"))
                     .string();
        plat::VideoEncodeParams p;
        p.width = 128;
        p.height = 96;
        p.framesPerSecond = 10;
        p.frameCount = 10;
        p.quality = 2;
        p.drawFrame = Halves;
        p.sound.assign(22050, 0);
        // A sawtooth repeating every 50 samples, from -10000 up to 49 * 400 - 10000 = 9600, which
        // stays inside 16 bits.
        for (size_t i = 0; i < p.sound.size(); ++i)
            p.sound[i] = static_cast<int16_t>((i % 50) * 400 - 10000);
        std::string error;
        ASSERT_TRUE(plat::EncodeVideo(p, m_Avi, error)) << error;
        std::ofstream out(m_Path, std::ios::binary);
        // The stream closes when SetUp returns, so the whole clip is on disk before a test opens
        // it.
        out.write(reinterpret_cast<const char*>(m_Avi.data()), static_cast<std::streamsize>(m_Avi.size()));
    }

    void TearDown() override
    {
        // The platform holds a pointer to a member of this fixture, so it must be dropped before
        // the fixture is destroyed.
        plat::SetClock(nullptr);
        plat::Shutdown();
        // The path is still empty if SetUp ended before naming the clip.
        if (!m_Path.empty())
            std::filesystem::remove(m_Path);
    }

    static void ClearBack()
    {
        // Restores the frame's viewport and wipes the last picture to black, so a coloured pixel
        // read afterwards was drawn since this call.
        const plat::Viewport vp = plat::GetFrameViewport();
        glViewport(vp.x, vp.y, vp.width, vp.height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    plat::FakeClock m_Clock;
    std::string m_Path;
    std::vector<uint8_t> m_Avi;
};

TEST_F(VideoWindowTest, PicturesFollowTheClockInTheWindow)
{
    plat::VideoPlayer player;
    ASSERT_TRUE(player.Open(m_Path)) << player.LastError();
    EXPECT_FALSE(player.HasSound()); // the audio device opens when the clip plays
    EXPECT_EQ(player.GetLength(), 1000);
    player.SetFrameRect(0, 0, 1024, 768);
    player.Play();
    player.Update();
    EXPECT_TRUE(player.HasSound());
    glReadBuffer(GL_BACK);
    // Picture n is due at n * 100 ms; the clock moves on at the end of each round, so round 3 runs
    // at 300 ms and expects green.
    for (int frame = 0; frame < 5; ++frame)
    {
        player.Update();
        ClearBack();
        player.Draw();
        const std::string where = "picture " + std::to_string(frame);
        ExpectPixel(ReadFramePixel(256, 384), frame % 2 == 0 ? Pixel{255, 0, 0} : Pixel{0, 255, 0}, where);
        ExpectPixel(ReadFramePixel(768, 384), Pixel{0, 0, 255}, where);
        // The corner samples show that the picture reaches the edges of the frame, not just its
        // middle.
        ExpectPixel(ReadFramePixel(2, 2), frame % 2 == 0 ? Pixel{255, 0, 0} : Pixel{0, 255, 0}, where + " corner");
        ExpectPixel(ReadFramePixel(1021, 765), Pixel{0, 0, 255}, where + " corner");
        // The pixels are read before the swap, because the back buffer's contents are undefined
        // after it.
        plat::SwapBuffers();
        m_Clock.Advance(100);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VideoWindowTest, LetterboxLeavesTheBarsAlone)
{
    plat::VideoPlayer player;
    ASSERT_TRUE(player.Open(m_Path)) << player.LastError();
    // The picture covers rows 96 to 671. Rows 100 and 668 lie just inside it, 50 and 700 in the
    // bars, which must keep the black of ClearBack.
    player.SetFrameRect(0, 96, 1024, 576);
    player.Play();
    ClearBack();
    player.Draw();
    glReadBuffer(GL_BACK);
    ExpectPixel(ReadFramePixel(256, 50), Pixel{0, 0, 0}, "top bar");
    ExpectPixel(ReadFramePixel(256, 100), Pixel{255, 0, 0}, "picture top");
    ExpectPixel(ReadFramePixel(768, 668), Pixel{0, 0, 255}, "picture bottom");
    ExpectPixel(ReadFramePixel(768, 700), Pixel{0, 0, 0}, "bottom bar");
}

TEST_F(VideoWindowTest, DrawingLeavesTheGLStateAsItWas)
{
    plat::VideoPlayer player;
    ASSERT_TRUE(player.Open(m_Path)) << player.LastError();
    player.Play();

    // Sets up distinctive state, such as a non-zero texture name, an offset viewport and
    // non-identity matrices, so that a reset to defaults would show as well as a leftover change.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glViewport(10, 20, 300, 200);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 10, 0, 10, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 0.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    GLfloat projection[16];
    GLfloat modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);

    player.Draw();
    // Both ways of drawing run before the checks, so a failure below may come from either.
    plat::DrawVideoOverlay();

    GLint binding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    EXPECT_EQ(static_cast<GLuint>(binding), texture);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::vector<GLint>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::vector<GLint>{10, 20, 300, 200}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
    GLfloat after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    // The matrices are compared exactly: they must come back bit for bit, not recomputed with
    // rounding.
    EXPECT_EQ(std::vector<GLfloat>(after, after + 16), std::vector<GLfloat>(projection, projection + 16));
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(std::vector<GLfloat>(after, after + 16), std::vector<GLfloat>(modelview, modelview + 16));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &texture);
}

TEST_F(VideoWindowTest, OverlayShowsClipsFromPlayUntilClose)
{
    plat::VideoPlayer player;
    ASSERT_TRUE(player.Open(m_Path)) << player.LastError();
    glReadBuffer(GL_BACK);

    ClearBack();
    plat::DrawVideoOverlay();
    // An opened clip doesn't appear in the overlay until it is played.
    ExpectPixel(ReadFramePixel(768, 384), Pixel{0, 0, 0}, "before Play");

    player.Play();
    ClearBack();
    plat::DrawVideoOverlay();
    ExpectPixel(ReadFramePixel(768, 384), Pixel{0, 0, 255}, "playing");

    m_Clock.Advance(5000); // past the end: the last picture stays until the clip is closed
    player.Update();
    ClearBack();
    plat::DrawVideoOverlay();
    // The last picture is number 9, an odd one, so its left half is green.
    ExpectPixel(ReadFramePixel(256, 384), Pixel{0, 255, 0}, "last picture");

    player.Close();
    ClearBack();
    plat::DrawVideoOverlay();
    ExpectPixel(ReadFramePixel(768, 384), Pixel{0, 0, 0}, "closed");
}

TEST_F(VideoWindowTest, PresentShowsTheFrames)
{
    plat::VideoPlayer player;
    ASSERT_TRUE(player.Open(m_Path)) << player.LastError();
    player.Play();
    for (int frame = 0; frame < 10; ++frame)
    {
        ClearBack();
        player.Present();
        m_Clock.Advance(100);
    }
    // The tenth Advance brings the clock to 1000 ms with no Present after it, so the position must
    // follow the clock and not the last picture drawn.
    EXPECT_EQ(player.GetPosition(), player.GetLength());
    EXPECT_EQ(player.GetPicturesShown(), 10);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VideoWindowTest, GameClipPlaysFullScreenInTheWindow)
{
    // The game's side: the clip of file id 1 in a game folder, fitted to the frame, drawn on top of
    // the frame until it ends.
    struct GameFolder
    {
        // Initialised before the constructor's body runs, so it holds the folder from before the
        // move.
        std::filesystem::path old = std::filesystem::current_path();
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("vellgard-videogame-" + std::to_string(::getpid()));
        GameFolder()
        {
            std::filesystem::create_directories(dir);
            std::filesystem::current_path(dir);
        }
        // Runs on a failed assertion too, after the clip is gone but before TearDown shuts the
        // platform down. The working folder is moved back before its directory is deleted.
        ~GameFolder()
        {
            GAME_FreeSound();
            std::filesystem::current_path(old);
            std::filesystem::remove_all(dir);
        }
    } folder;
    {
        CMyFile file;
        ASSERT_TRUE(file.Open(FILE_GetFileName(FILEID_OPENING_VIDEO), "wb"));
        ASSERT_TRUE(file.Write(m_Avi.data(), static_cast<uint32_t>(m_Avi.size())));
        ASSERT_TRUE(file.Close());
    }
    {
        CVideoClip clip;
        // The counter is compared with its value before Play, since only the change matters: one
        // down while the clip plays, back again after Close.
        const int cursor = plat::GetCursorCounter();
        ASSERT_EQ(clip.Play(1), S_OK);
        EXPECT_NE(g_pSoundX, nullptr);
        EXPECT_EQ(plat::GetCursorCounter(), cursor - 1);
        EXPECT_EQ(clip.GetLength(), 1000);
        // Whether the clip has sound depends on the audio driver: the game's sound layer, made anew
        // right after the start, takes the output first where the driver has only one.
        glReadBuffer(GL_BACK);
        int frames = 0;
        // Steps of 40 ms reach 1000 ms after 25 frames; the cap of 50 ends the loop if the
        // position never gets there.
        while (clip.GetPosition() < clip.GetLength() && frames < 50)
        {
            ClearBack();
            plat::DrawVideoOverlay();
            const std::string where = "frame " + std::to_string(frames);
            ExpectPixel(ReadFramePixel(768, 700), Pixel{0, 0, 255}, where);
            // The picture's own time picks the colour, as frames and pictures don't line up: the
            // frame at 40 ms still shows picture 0 (time 0, red), the one at 120 ms picture 1
            // (time 100, green).
            ExpectPixel(ReadFramePixel(256, 10), clip.GetWindow()->GetPictureTime() % 200 == 0 ? Pixel{255, 0, 0}
                                                                                             : Pixel{0, 255, 0},
                        where);
            plat::SwapBuffers();
            m_Clock.Advance(40);
            ++frames;
        }
        EXPECT_EQ(frames, 25);
        clip.Close();
        EXPECT_EQ(plat::GetCursorCounter(), cursor);
        ClearBack();
        plat::DrawVideoOverlay();
        ExpectPixel(ReadFramePixel(768, 384), Pixel{0, 0, 0}, "closed");
    }
}

} // namespace
