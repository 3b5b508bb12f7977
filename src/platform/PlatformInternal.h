// Internals shared by the files of the platform layer (and by its own tests). Nothing here
// includes SDL: the SDL back end translates its events into the calls below, so that scripted
// input and real input take the same path into the message queue.
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat::detail
{

// ---------------------------------------------------------------------------------------------------
// FFmpeg (FfmpegLibraries.cpp) is never linked: its libraries are opened with dlopen at the first clip
// the player opens or the encoder writes.
// The sonames of the libraries in loading order (avutil, swresample, swscale, avcodec, avformat), from
// the major versions of the headers the platform was built with.
constexpr int kFfmpegLibraryCount = 5;
using FfmpegSonames = std::array<std::string, kFfmpegLibraryCount>;
FfmpegSonames DefaultFfmpegSonames();
// Loads the libraries by these names into a table of its own (the process's stays as it is) and looks
// up every function: false, with `why` naming the library or function missing, when that fails.
bool TryLoadFfmpeg(const FfmpegSonames& sonames, std::string& why);
// Draws the pictures of the playing clips (as DrawVideoOverlay does) onto a window surface (an
// SDL_Surface*, opaque here), for frames shown without OpenGL.
void DrawVideoOverlayOnSurface(void* surface);

// ---------------------------------------------------------------------------------------------------
// Message queue and windows (Messages.cpp)

// Empties the queue, forgets every window and clears the input state (Init and Shutdown).
void ResetMessages();
// Registers a window whose messages go to `proc`; the handle is never reused.
HWND RegisterWindow(WNDPROC proc);
// Marks a window as gone without calling its procedure and drops its queued messages.
void ForgetWindow(HWND hwnd);
bool IsMainWindowHandle(HWND hwnd);
void SetMainWindowHandle(HWND hwnd);
HWND MainWindowHandle(); // even after DestroyWindow, until it is forgotten

// Input as it reaches the queue, from the SDL back end or from the scripted-input functions.
// Mouse positions are frame coordinates (clamped to the frame).
void SetFrameSize(int width, int height);
void PostKey(int virtualKey, bool down, bool repeat, bool altHeld, bool ctrlHeld);
void PostCharacter(uint8_t ch);
// WM_CHAR per character that Windows-1252 can hold; a character it cannot hold gives one WM_CHAR of
// CHAR_NOT_IN_CODE_PAGE, so that a text field can refuse it visibly.
void PostText(std::string_view utf8);
void PostMouseMove(int x, int y, bool coalesce);
void PostMouseButton(bool left, bool down, int x, int y);
void PostMiddleButton(bool down, int x, int y);
void PostMouseWheel(int notches, int x, int y);
void PostWindowSize(bool minimised, int width, int height);
void PostCloseRequest(bool unlessPending);
// SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C) end the game as the exit accelerator does: the
// handlers only note the signal; the message calls turn it into the accelerator's WM_COMMAND to the
// main window (WM_QUIT without one). Installed by Init, the previous handlers put back by Shutdown.
void InstallEndSignals();
void RestoreEndSignals();
void DeliverEndSignal();
void PostPaint(); // at most one WM_PAINT waits at a time
void ClearInputState();
POINT MousePosition();

// Which characters a key press gives without any text input: Enter 13, Backspace 8, Tab 9,
// Escape 27 (0 for every other key).
uint8_t ControlCharacterOfKey(int virtualKey);

// ---------------------------------------------------------------------------------------------------
// Text and coordinates (pure helpers)

// UTF-8 to Windows-1252; C0/C1 controls and malformed sequences are dropped, and so are characters
// that code page cannot hold unless `substitute` is not 0: each of those then becomes that byte.
std::string Utf8ToWindows1252(std::string_view utf8, char substitute = 0);
std::string Windows1252ToUtf8(std::string_view text);

// The frame scaled into a drawable of the given size with its aspect kept, centred.
Viewport FitFrame(int drawableWidth, int drawableHeight, int frameWidth, int frameHeight);
// A window position (in window units, which may differ from drawable pixels on high-density
// displays) as a frame pixel, clamped to the frame.
POINT WindowToFrame(int windowX, int windowY, int windowWidth, int windowHeight, int drawableWidth,
                    int drawableHeight, int frameWidth, int frameHeight);

// ---------------------------------------------------------------------------------------------------
// Back-end hooks (SdlBackend.cpp); all are harmless without a started back end.

// Moves pending SDL events into the queue. Only the thread that started the back end pumps.
void PumpBackendEvents();
// Waits up to `milliseconds` for one back-end event and translates it; false when the back end
// has no event source (headless, not started, or not the back end's thread).
bool WaitBackendEvent(int milliseconds);
// Wakes a thread that waits in WaitBackendEvent (called after a post from another thread).
void WakeBackend();
// Physical state the back end knows better than the message stream (modifiers, mouse buttons).
bool BackendKeyDown(int virtualKey);
void BackendShowMainWindow(bool show);
void BackendMinimiseMainWindow();
bool BackendHasEventSource();
// The main window's SDL window (an SDL_Window*, opaque here) and whether it has an OpenGL context;
// null without a window or headless.
void* BackendWindow();
bool BackendWindowHasGL();

// Frames without OpenGL (FramePresenter.cpp): the window's surface went away (a size change, the
// window released), and the presenter's state starts over (Init and Shutdown).
void NoteFrameSurfaceLost();
void ForgetFrameSurface();
void ResetFramePresenter();
// The Windows virtual-key code of an SDL key code, scan code and modifier set (0: none).
int SdlKeyToVirtualKey(int32_t sdlKey, int32_t sdlScancode, uint16_t sdlModifiers);

} // namespace plat::detail
