// What the platform layer offers beyond the Win32-shaped calls of win32.h: choosing the back end,
// the main window with or without its OpenGL context, frames shown without OpenGL, the replaceable
// clock and scripted input for tests.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat
{

// ---------------------------------------------------------------------------------------------------
// The clock behind GetTickCount and Sleep. Tests install a FakeClock; null restores the real one.
class IClock
{
public:
    virtual ~IClock() = default;
    virtual DWORD Ticks() = 0;               // milliseconds, wrapping at 2^32
    virtual void Sleep(DWORD milliseconds) = 0;
};

class FakeClock : public IClock
{
public:
    explicit FakeClock(DWORD start = 1000) : m_now(start) {}
    DWORD Ticks() override { return m_now; }
    void Sleep(DWORD milliseconds) override { m_now += milliseconds; } // sleeping advances fake time
    void Advance(DWORD milliseconds) { m_now += milliseconds; }
    void Set(DWORD now) { m_now = now; }

private:
    DWORD m_now;
};

void SetClock(IClock* clock); // not owned
IClock* GetClock();
// The calling thread's processor time in microseconds, for measures (a benchmark, the battle runner's
// network statistics): on a loaded machine the wall clock counts the time other processes run as well.
// Not the game's clock: nothing the game simulates reads it.
double ThreadProcessorMicros();

// ---------------------------------------------------------------------------------------------------
// Back ends. Sdl opens a real window; Headless has no window, no display and no audio: its message
// queue is fed by scripted events, and a frame is "presented" without drawing anything.
enum class Backend
{
    Sdl,
    Headless,
};

// Selects and starts the back end. The Sdl back end fails (false) when no display can be opened.
// With no call the Sdl back end is started on first use.
bool Init(Backend backend);
void Shutdown();
bool IsInitialised(); // Init succeeded and Shutdown has not been called since
Backend GetBackend();
bool IsHeadless();

// VELLGARD_WINDOWED=1 in the environment asks for a plain 1024 x 768 window instead of full screen.
bool WindowedRequested();

// ---------------------------------------------------------------------------------------------------
// The main window. There is one; its messages reach `proc`. With `withGL` it carries a double-buffered
// RGBA OpenGL context with a 24-bit depth buffer, current on the calling thread.
// Full screen is a desktop-sized borderless window in which the frameWidth x frameHeight frame is
// scaled to fit with its aspect kept. Mouse positions in messages are always frame coordinates.
// Returns null on failure (the reason is in LastError()).
HWND CreateMainWindow(const char* title, int frameWidth, int frameHeight, bool fullScreen, WNDPROC proc,
                      bool withGL);
HWND GetMainWindow();
const char* LastError();
// Ends the main window without calling its procedure: the OpenGL context and the window go away.
// DestroyWindow (from WM_CLOSE) only hides the window and invalidates its handle, so that the
// renderer can still release its textures afterwards; the renderer calls this when it is done.
// Shutdown and a new CreateMainWindow call it too.
void ReleaseMainWindow();
// The title the window system shows for the main window (Windows-1252), empty without a window.
std::string GetWindowTitle();

// Where the frame lands in the window's drawable, in drawable pixels (for glViewport and scaling).
struct Viewport
{
    int x;
    int y;
    int width;
    int height;
};
Viewport GetFrameViewport();
// Size of the window's drawable in pixels.
void GetDrawableSize(int* width, int* height);

// Shows the back buffer (no-op headless).
void SwapBuffers();

// ---------------------------------------------------------------------------------------------------
// Frames without OpenGL: a main window made without a context shows frame images that the caller
// draws in software. The desktop keeps its mode; the frame depth is the colour depth the frame is
// kept in: 8 bits (palette indexes, shown through a 256-entry palette) or 16, 24 and 32 bits (all
// kept as 24-bit blue-green-red bytes, the screen image's own layout).

// A frame image of the platform's: pitch x height bytes, row 0 at the top.
struct FrameBuffer
{
    int width = 0;
    int height = 0;
    int pitch = 0;
    int bits = 0; // 8 or 24
    std::vector<uint8_t> pixels;
};

// The pixel layout of frames at the current frame depth: bits per pixel and the channel masks of a
// pixel read as a little-endian number (all 0 for palette indexes).
struct FrameFormat
{
    int bits = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
};

// Asks for frames of width x height at a colour depth: 8, 16, 24 and 32 are accepted unless a test
// refused the depth (ScriptRefusedFrameDepths); false otherwise (nothing changes then).
bool SetFrameDepth(int width, int height, int bits);
// The depth last accepted (0 before any), and the layout of frames at that depth.
int GetFrameDepth();
FrameFormat GetFrameFormat();
// Tests: the depths SetFrameDepth refuses from now on (empty: none). Ends with Shutdown.
void ScriptRefusedFrameDepths(const std::vector<int>& depths);

// A zeroed frame image of width x height at the current frame depth. False for a bad size.
bool CreateFrameBuffer(FrameBuffer& buffer, int width, int height);

enum class FrameResult
{
    Ok,
    // The window surface the frames go to was lost (the window changed size, the display went away):
    // nothing was shown; RestoreFrameSurface makes it again.
    SurfaceLost,
    Failed, // no window, a window with an OpenGL context, or a bad frame
};
// A square drawn over a shown frame, in window pixels from the frame viewport's top-left corner (so it
// keeps its size whatever the frame's scale): `size` pixels a side at `margin` from the left and top
// edges, `borderColour` for a `border`-wide edge and `colour` inside (both packed 0x00BBGGRR). It is
// drawn on the window only, never into the frame.
struct FrameMark
{
    int margin = 0;
    int size = 0;
    int border = 0;
    uint32_t colour = 0;
    uint32_t borderColour = 0;
};
// Shows a frame in the main window, scaled into it as the OpenGL frame is (GetFrameViewport: the whole
// of a plain window, aspect kept with black bars in a full-screen one). 8-bit frames are shown through
// `palette` (256 entries packed 0x00BBGGRR; null shows black). A mark, when given, is drawn over the
// frame (and over a playing video clip). The headless back end shows nothing and counts the frame.
FrameResult PresentFrame(const FrameBuffer& frame, const uint32_t* palette, const FrameMark* mark = nullptr);
// Whether the window surface is lost now (checked before drawing into a frame).
bool IsFrameSurfaceLost();
// Makes the window surface again after a loss. False without a window to show frames in.
bool RestoreFrameSurface();
// Frames presented since the back end started.
int GetPresentedFrameCount();
// Tests: the window surface counts as lost from now until RestoreFrameSurface.
void ScriptFrameSurfaceLoss();
// Tests: what the window surface holds now, as rows of blue-green-red bytes (no padding), top row
// first. False without a window surface (headless, a window with an OpenGL context, none shown yet).
bool ReadFrameSurface(std::vector<uint8_t>& bgr, int* width, int* height);

// Milliseconds one frame stays on the display (1000 / refresh rate, 60 Hz when the display does not
// say); 0 without a window (headless): the main loop then does not wait between frames.
DWORD GetDisplayFrameTime();

// Typed text reaches the game as WM_CHAR in Windows-1252. A typed character that code page cannot hold
// arrives as this control character (SUB, the substitute), so that a text field can refuse it where the
// player sees it instead of dropping it unseen.
constexpr WPARAM CHAR_NOT_IN_CODE_PAGE = 0x1A;

// ---------------------------------------------------------------------------------------------------
// Scripted input: the messages a user would cause, put in the queue of the main window as the real
// back end would (key down/up with Alt as WM_SYSKEYDOWN, WM_CHAR for printable keys, Enter, Backspace
// and Escape, mouse coordinates in frame pixels). Used by tests and by the headless back end.
void ScriptKey(int virtualKey, bool down, bool alt = false);
void ScriptKeyPress(int virtualKey, bool alt = false); // down, char (if any), up
void ScriptChar(char ch);                               // WM_CHAR with a Windows-1252 character
void ScriptText(const char* utf8); // as typed text: WM_CHAR per character (see CHAR_NOT_IN_CODE_PAGE)
void ScriptMouseMove(int x, int y);
void ScriptMouseButton(bool left, bool down, int x, int y);
void ScriptClick(int x, int y); // left down and up
void ScriptMiddleButton(bool down, int x, int y);
void ScriptMouseWheel(int notches, int x, int y); // WM_MOUSEWHEEL of notches x 120 (positive: away from the user)
void ScriptMinimise(bool minimised);
void ScriptClose(); // as the window's close button: WM_CLOSE

// Number of messages waiting in the queue (tests).
int PendingMessageCount();

// The system cursor now set through SetCursor (an IDC_ value), and the ShowCursor counter.
uintptr_t GetCurrentCursorId();
int GetCursorCounter();

} // namespace plat
