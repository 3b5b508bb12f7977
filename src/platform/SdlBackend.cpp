// The back ends of the platform layer: the SDL window with its OpenGL context, its events turned
// into window messages, cursors and message boxes; and the headless back end that has none of
// these and lives on scripted input.
#include "platform/PlatformInternal.h"
#include "platform/video.h"

#include <SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace
{

// Side-specific and other virtual keys the game's header does not list (Windows' values).
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_OEM_1 = 0xBA;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;
constexpr int VK_OEM_3 = 0xC0;
constexpr int VK_OEM_4 = 0xDB;
constexpr int VK_OEM_5 = 0xDC;
constexpr int VK_OEM_6 = 0xDD;
constexpr int VK_OEM_7 = 0xDE;
constexpr int VK_OEM_102 = 0xE2;

struct Platform
{
    bool started = false;
    plat::Backend backend = plat::Backend::Sdl;
    std::thread::id eventThread;
    std::string lastError;

    // main window
    HWND hwnd = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::string title;
    int frameWidth = 1024;
    int frameHeight = 768;
};

Platform g;

// Other threads wake the event thread by pushing an SDL event; this lock keeps them from doing
// so while SDL starts or shuts down.
std::mutex g_wakeMutex;
bool g_sdlRunning = false;
std::thread::id g_wakeTarget;

void SetError(const std::string& text)
{
    g.lastError = text;
}

bool SdlActive()
{
    return g.started && g.backend == plat::Backend::Sdl;
}

bool OnEventThread()
{
    return SdlActive() && std::this_thread::get_id() == g.eventThread;
}

// ---------------------------------------------------------------------------------------------------
// Libraries that SDL and the OpenGL loader open at run time (the desktop bus, the GL driver) are
// kept loaded once they have been: otherwise every shutdown unloads them with the state they keep
// in static memory, every start loads them afresh, and leak checkers report that state as lost.

int PinModule(dl_phdr_info* info, size_t /*size*/, void* /*data*/)
{
    static constexpr const char* kPinned[] = {"libdbus-1", "_dri.so", "libgallium", "libLLVM", "libglapi", "libGLX_mesa"};
    const char* name = info->dlpi_name;
    if (name == nullptr || name[0] == '\0')
        return 0;
    for (const char* part : kPinned)
        if (std::strstr(name, part) != nullptr)
        {
            // Takes a reference that is never dropped and marks the module as never unloaded.
            dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            break;
        }
    return 0;
}

void PinRuntimeLibraries()
{
    dl_iterate_phdr(PinModule, nullptr);
}

// SDL closes its desktop-bus connections but leaves the bus library's global state to the
// program (another user in the process might still need it). Here SDL is the only user, and the
// library starts over cleanly on the next SDL start.
void ReleaseDesktopBus()
{
    void* library = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return;
    using ShutdownFn = void (*)();
    if (auto shutdown = reinterpret_cast<ShutdownFn>(dlsym(library, "dbus_shutdown")))
        shutdown();
    dlclose(library); // drops only the reference taken just now
}

// ---------------------------------------------------------------------------------------------------
// Cursors: the handles are permanent (the game keeps them across back-end restarts); the SDL
// cursors behind them are made on first use and freed at shutdown.

struct CursorKind
{
    uintptr_t id;
    SDL_SystemCursor system;
};

constexpr CursorKind kCursorKinds[] = {
    {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW},    {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
    {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},      {IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR},
    {32642, SDL_SYSTEM_CURSOR_SIZENWSE},     {32643, SDL_SYSTEM_CURSOR_SIZENESW},
    {32644, SDL_SYSTEM_CURSOR_SIZEWE},       {32645, SDL_SYSTEM_CURSOR_SIZENS},
    {32646, SDL_SYSTEM_CURSOR_SIZEALL},      {32648, SDL_SYSTEM_CURSOR_NO},
    {IDC_HAND, SDL_SYSTEM_CURSOR_HAND},      {32650, SDL_SYSTEM_CURSOR_WAITARROW},
};

} // namespace

struct HCURSOR__
{
    uintptr_t id;
    SDL_SystemCursor system;
};

namespace
{

std::mutex g_cursorMutex;
HCURSOR__ g_cursors[std::size(kCursorKinds)];
bool g_cursorsMade = false;
std::map<uintptr_t, SDL_Cursor*> g_sdlCursors;
HCURSOR g_currentCursor = nullptr;
int g_cursorCounter = 0;

HCURSOR__* CursorHandleLocked(uintptr_t id)
{
    if (!g_cursorsMade)
    {
        for (size_t i = 0; i < std::size(kCursorKinds); ++i)
            g_cursors[i] = HCURSOR__{kCursorKinds[i].id, kCursorKinds[i].system};
        g_cursorsMade = true;
    }
    for (auto& c : g_cursors)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Shows the current cursor on the window, or hides it (null cursor or counter below zero).
void ApplyCursorLocked()
{
    if (!SdlActive() || g.window == nullptr)
        return;
    const bool visible = g_cursorCounter >= 0 && g_currentCursor != nullptr;
    if (visible)
    {
        SDL_Cursor*& sdl = g_sdlCursors[g_currentCursor->id];
        if (sdl == nullptr)
            sdl = SDL_CreateSystemCursor(g_currentCursor->system);
        if (sdl != nullptr)
            SDL_SetCursor(sdl);
    }
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void ResetCursors()
{
    std::lock_guard lock(g_cursorMutex);
    for (auto& [id, cursor] : g_sdlCursors)
        if (cursor != nullptr)
            SDL_FreeCursor(cursor);
    g_sdlCursors.clear();
    g_cursorCounter = 0;
    g_currentCursor = CursorHandleLocked(IDC_ARROW); // the cursor of the window class
}

// ---------------------------------------------------------------------------------------------------
// Keys

int KeypadKey(SDL_Keycode sym, bool numLock)
{
    // With Num Lock off the keypad gives the navigation keys, as on Windows.
    struct Pad
    {
        SDL_Keycode sym;
        int digit;
        int navigation;
    };
    static constexpr Pad kPad[] = {
        {SDLK_KP_0, 0, VK_INSERT}, {SDLK_KP_1, 1, VK_END},  {SDLK_KP_2, 2, VK_DOWN},
        {SDLK_KP_3, 3, VK_NEXT},   {SDLK_KP_4, 4, VK_LEFT}, {SDLK_KP_5, 5, 0x0C /* VK_CLEAR */},
        {SDLK_KP_6, 6, VK_RIGHT},  {SDLK_KP_7, 7, VK_HOME}, {SDLK_KP_8, 8, VK_UP},
        {SDLK_KP_9, 9, VK_PRIOR},
    };
    for (const Pad& p : kPad)
        if (p.sym == sym)
            return numLock ? VK_NUMPAD0 + p.digit : p.navigation;
    if (sym == SDLK_KP_PERIOD)
        return numLock ? VK_DECIMAL : VK_DELETE;
    return 0;
}

int ScancodeKey(SDL_Scancode sc)
{
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return '1' + (sc - SDL_SCANCODE_1);
    switch (sc)
    {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    default: return 0;
    }
}

// Windows virtual-key code of an SDL key (0 for keys the game cannot see).
int VirtualKeyOf(SDL_Keycode sym, SDL_Scancode sc, Uint16 mod)
{
    // Letters and digits follow the keyboard layout, as Windows' codes do; keys whose symbol is
    // no Latin letter or digit fall back to their position.
    if (sym >= 'a' && sym <= 'z')
        return static_cast<int>(sym - 'a' + 'A');
    if (sym >= '0' && sym <= '9')
        return static_cast<int>(sym);
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return VK_F1 + static_cast<int>(sym - SDLK_F1);
    if (sym >= SDLK_F13 && sym <= SDLK_F24)
        return VK_F12 + 1 + static_cast<int>(sym - SDLK_F13);
    if (const int pad = KeypadKey(sym, (mod & KMOD_NUM) != 0); pad != 0)
        return pad;
    switch (sym)
    {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    default: break;
    }
    return ScancodeKey(sc);
}

// ---------------------------------------------------------------------------------------------------
// Window geometry

void WindowDrawableSize(int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (g.window == nullptr)
        return;
    if (g.gl != nullptr)
        SDL_GL_GetDrawableSize(g.window, width, height);
    else
        SDL_GetWindowSizeInPixels(g.window, width, height);
}

POINT FramePoint(int windowX, int windowY)
{
    int ww = 0;
    int wh = 0;
    int dw = 0;
    int dh = 0;
    SDL_GetWindowSize(g.window, &ww, &wh);
    WindowDrawableSize(&dw, &dh);
    return plat::detail::WindowToFrame(windowX, windowY, ww, wh, dw, dh, g.frameWidth, g.frameHeight);
}

// ---------------------------------------------------------------------------------------------------
// Events

bool LeftAltOnly()
{
    const SDL_Keymod mod = SDL_GetModState();
    return (mod & KMOD_LALT) != 0 && (mod & KMOD_CTRL) == 0;
}

void TranslateEvent(const SDL_Event& e)
{
    using namespace plat::detail;
    if (g.window == nullptr)
    {
        if (e.type == SDL_QUIT)
            PostCloseRequest(true);
        return;
    }
    const Uint32 ourWindow = SDL_GetWindowID(g.window);
    switch (e.type)
    {
    case SDL_QUIT:
        // After the window's own close request SDL reports the quit as well: one WM_CLOSE.
        PostCloseRequest(true);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.windowID != ourWindow)
            break;
        switch (e.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            PostCloseRequest(true);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            PostWindowSize(true, 0, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        {
            int w = 0;
            int h = 0;
            WindowDrawableSize(&w, &h);
            PostWindowSize(false, w, h);
            break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A window without OpenGL context gets a new surface of the new size.
            NoteFrameSurfaceLost();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            PostPaint();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys released while another window has the focus never report their release.
            ClearInputState();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        if (e.key.windowID != ourWindow)
            break;
        const int vk = VirtualKeyOf(e.key.keysym.sym, e.key.keysym.scancode, e.key.keysym.mod);
        if (vk == 0)
            break;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        PostKey(vk, e.type == SDL_KEYDOWN, e.key.repeat != 0, alt, ctrl);
        break;
    }
    case SDL_TEXTINPUT:
        // Alt with a letter is a command (Alt+X), not typing; AltGr (Ctrl+Alt, right Alt) types.
        if (e.text.windowID == ourWindow && !LeftAltOnly())
            PostText(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.windowID == ourWindow)
        {
            const POINT p = FramePoint(e.motion.x, e.motion.y);
            PostMouseMove(p.x, p.y, true);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.windowID == ourWindow && (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT))
        {
            const POINT p = FramePoint(e.button.x, e.button.y);
            PostMouseButton(e.button.button == SDL_BUTTON_LEFT, e.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
        }
        else if (e.button.windowID == ourWindow && e.button.button == SDL_BUTTON_MIDDLE)
        {
            const POINT p = FramePoint(e.button.x, e.button.y);
            PostMiddleButton(e.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
        }
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.windowID == ourWindow)
        {
            int notches = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            const POINT p = MousePosition();
            PostMouseWheel(notches, p.x, p.y);
        }
        break;
    default:
        break; // including the wake-up event
    }
}

void DestroySdlWindow()
{
    plat::detail::ForgetFrameSurface();
    if (g.gl != nullptr)
    {
        SDL_GL_MakeCurrent(g.window, nullptr);
        SDL_GL_DeleteContext(g.gl);
        g.gl = nullptr;
    }
    if (g.window != nullptr)
    {
        SDL_StopTextInput();
        SDL_DestroyWindow(g.window);
        g.window = nullptr;
    }
}

int DefaultButton(UINT type)
{
    return (type & 0x0F) == MB_YESNO ? IDYES : IDOK;
}

} // namespace

// ===================================================================================================
namespace plat
{

bool Init(Backend backend)
{
    if (g.started)
        Shutdown();
    g.lastError.clear();
    detail::ResetMessages();
    detail::ResetFramePresenter();
    g.backend = backend;
    g.eventThread = std::this_thread::get_id();
    if (backend == Backend::Sdl)
    {
        // A click that brings the window to the front also counts, as on Windows.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // The ending signals are ours (they end the game at once, as Alt+X does), not SDL's quit event,
        // which would ask first like the window's close button.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        {
            SetError(std::string("SDL could not start its video: ") + SDL_GetError());
            return false;
        }
        PinRuntimeLibraries();
        std::lock_guard lock(g_wakeMutex);
        g_sdlRunning = true;
        g_wakeTarget = g.eventThread;
    }
    g.started = true;
    detail::InstallEndSignals();
    ResetCursors();
    return true;
}

void Shutdown()
{
    if (!g.started)
        return;
    detail::RestoreEndSignals();
    ReleaseMainWindow();
    ResetCursors();
    if (g.backend == Backend::Sdl)
    {
        {
            std::lock_guard lock(g_wakeMutex);
            g_sdlRunning = false;
        }
        // Other SDL parts (the audio device) may still run; SDL ends when the last one does.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        {
            SDL_Quit();
            ReleaseDesktopBus();
        }
    }
    g.started = false;
    detail::ResetMessages();
    detail::ResetFramePresenter();
}

Backend GetBackend()
{
    return g.started ? g.backend : Backend::Sdl;
}

bool IsHeadless()
{
    return g.started && g.backend == Backend::Headless;
}

bool IsInitialised()
{
    return g.started;
}

bool WindowedRequested()
{
    const char* value = std::getenv("VELLGARD_WINDOWED");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

HWND CreateMainWindow(const char* title, int frameWidth, int frameHeight, bool fullScreen, WNDPROC proc, bool withGL)
{
    if (proc == nullptr || frameWidth <= 0 || frameHeight <= 0 || frameWidth > 0xFFFF || frameHeight > 0xFFFF)
    {
        SetError("CreateMainWindow: no window procedure or a bad frame size");
        return nullptr;
    }
    if (!g.started && !Init(Backend::Sdl))
        return nullptr;
    ReleaseMainWindow();
    g.title = title != nullptr ? title : "";
    g.frameWidth = frameWidth;
    g.frameHeight = frameHeight;
    detail::SetFrameSize(frameWidth, frameHeight);

    int width = frameWidth;
    int height = frameHeight;
    if (g.backend == Backend::Sdl)
    {
        Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
        if (fullScreen && !WindowedRequested())
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP; // desktop-sized and borderless; the frame is scaled
        if (withGL)
        {
            flags |= SDL_WINDOW_OPENGL;
            // The renderer draws with OpenGL 1.1 and GLU: a legacy (compatibility) context.
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        }
        const std::string utf8Title = detail::Windows1252ToUtf8(g.title);
        // Full screen asks for the desktop's size at its origin as well: without a window manager (a bare
        // X server) the full-screen flag alone leaves the window at the frame's size.
        int createX = SDL_WINDOWPOS_CENTERED;
        int createY = SDL_WINDOWPOS_CENTERED;
        int createWidth = frameWidth;
        int createHeight = frameHeight;
        SDL_DisplayMode desktop;
        if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 && SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        {
            flags |= SDL_WINDOW_BORDERLESS;
            createX = 0;
            createY = 0;
            createWidth = desktop.w;
            createHeight = desktop.h;
        }
        // A virtual X server now and then hands out a single-buffered visual for a double-buffered
        // request (seen once in hundreds of starts): the frame then tears while it is drawn. Such a
        // window is made again; after three tries the game goes on with what it has.
        for (int attempt = 1;; ++attempt)
        {
            g.window = SDL_CreateWindow(utf8Title.c_str(), createX, createY, createWidth, createHeight, flags);
            if (g.window == nullptr)
            {
                SetError(std::string("The window could not be created: ") + SDL_GetError());
                return nullptr;
            }
            if (!withGL)
                break;
            g.gl = SDL_GL_CreateContext(g.window);
            if (g.gl == nullptr)
            {
                SetError(std::string("No OpenGL context with a 24-bit depth buffer: ") + SDL_GetError());
                DestroySdlWindow();
                return nullptr;
            }
            SDL_GL_MakeCurrent(g.window, g.gl);
            int doubleBuffered = 1;
            if (SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffered) != 0 || doubleBuffered != 0)
                break;
            if (attempt == 3)
            {
                std::fprintf(stderr, "The OpenGL window is single-buffered; drawing may flicker.\n");
                break;
            }
            DestroySdlWindow();
        }
        if (withGL)
        {
            PinRuntimeLibraries();
            SDL_GL_SetSwapInterval(1); // wait for the vertical blank where the driver can
        }
        SDL_StartTextInput();
        WindowDrawableSize(&width, &height);
    }
    g.hwnd = detail::RegisterWindow(proc);
    detail::SetMainWindowHandle(g.hwnd);
    {
        std::lock_guard lock(g_cursorMutex);
        ApplyCursorLocked();
    }
    // Windows reports the size of a window when it is shown; the shell's "active" flag starts
    // with it.
    detail::PostWindowSize(false, width, height);
    return g.hwnd;
}

void ReleaseMainWindow()
{
    DestroySdlWindow();
    if (g.hwnd != nullptr)
    {
        detail::ForgetWindow(g.hwnd);
        g.hwnd = nullptr;
    }
}

HWND GetMainWindow()
{
    return (g.hwnd != nullptr && IsWindow(g.hwnd)) ? g.hwnd : nullptr;
}

std::string GetWindowTitle()
{
    if (g.window != nullptr)
        return detail::Utf8ToWindows1252(SDL_GetWindowTitle(g.window));
    return g.hwnd != nullptr ? g.title : std::string();
}

const char* LastError()
{
    return g.lastError.c_str();
}

Viewport GetFrameViewport()
{
    if (g.window == nullptr)
        return Viewport{0, 0, g.frameWidth, g.frameHeight};
    int dw = 0;
    int dh = 0;
    WindowDrawableSize(&dw, &dh);
    return detail::FitFrame(dw, dh, g.frameWidth, g.frameHeight);
}

void GetDrawableSize(int* width, int* height)
{
    int w = 0;
    int h = 0;
    if (g.window != nullptr)
        WindowDrawableSize(&w, &h);
    else if (g.hwnd != nullptr)
    {
        w = g.frameWidth;
        h = g.frameHeight;
    }
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

DWORD GetDisplayFrameTime()
{
    if (g.window == nullptr)
        return 0; // headless, or no window yet: nothing is shown, nothing to pace
    SDL_DisplayMode mode{};
    int rate = 60; // when the display does not say
    if (SDL_GetWindowDisplayMode(g.window, &mode) == 0 && mode.refresh_rate >= 24 && mode.refresh_rate <= 1000)
        rate = mode.refresh_rate;
    return static_cast<DWORD>(1000 / rate);
}

void SwapBuffers()
{
    if (g.window != nullptr && g.gl != nullptr)
    {
        // A playing video clip is drawn over the frame, whatever the mode drew.
        DrawVideoOverlay();
        SDL_GL_SwapWindow(g.window);
    }
}

uintptr_t GetCurrentCursorId()
{
    std::lock_guard lock(g_cursorMutex);
    return g_currentCursor != nullptr ? g_currentCursor->id : 0;
}

int GetCursorCounter()
{
    std::lock_guard lock(g_cursorMutex);
    return g_cursorCounter;
}

} // namespace plat

// ===================================================================================================
// Back-end hooks of the message layer
namespace plat::detail
{

void PumpBackendEvents()
{
    if (!OnEventThread())
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1)
        TranslateEvent(e);
}

bool WaitBackendEvent(int milliseconds)
{
    if (!OnEventThread())
        return false;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, milliseconds) == 1)
        TranslateEvent(e);
    return true;
}

void* BackendWindow()
{
    return SdlActive() ? g.window : nullptr;
}

bool BackendWindowHasGL()
{
    return g.gl != nullptr;
}

bool BackendHasEventSource()
{
    return OnEventThread();
}

void WakeBackend()
{
    std::lock_guard lock(g_wakeMutex);
    if (!g_sdlRunning || std::this_thread::get_id() == g_wakeTarget)
        return; // the event thread itself is not waiting
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

bool BackendKeyDown(int virtualKey)
{
    if (!SdlActive() || g.window == nullptr)
        return false;
    switch (virtualKey)
    {
    case VK_SHIFT:
        return (SDL_GetModState() & KMOD_SHIFT) != 0;
    case VK_CONTROL:
        return (SDL_GetModState() & KMOD_CTRL) != 0;
    case VK_MENU:
        return (SDL_GetModState() & KMOD_ALT) != 0;
    default:
        return false;
    }
}

int SdlKeyToVirtualKey(int32_t sdlKey, int32_t sdlScancode, uint16_t sdlModifiers)
{
    return VirtualKeyOf(static_cast<SDL_Keycode>(sdlKey), static_cast<SDL_Scancode>(sdlScancode), sdlModifiers);
}

void BackendShowMainWindow(bool show)
{
    if (g.window == nullptr)
        return;
    if (show)
        SDL_ShowWindow(g.window);
    else
        SDL_HideWindow(g.window);
}

void BackendMinimiseMainWindow()
{
    if (g.window != nullptr)
        SDL_MinimizeWindow(g.window);
}

} // namespace plat::detail

// ===================================================================================================
// Win32-shaped calls of the back end

HCURSOR LoadCursorA(HINSTANCE instance, uintptr_t cursorName)
{
    if (instance != nullptr)
        return nullptr; // the program carries no cursor resources; only system cursors exist
    std::lock_guard lock(g_cursorMutex);
    return CursorHandleLocked(cursorName);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    std::lock_guard lock(g_cursorMutex);
    const HCURSOR previous = g_currentCursor;
    // Only handles from LoadCursorA are cursors; anything else leaves the cursor as it is.
    if (cursor != nullptr)
    {
        CursorHandleLocked(IDC_ARROW); // makes the table
        bool known = false;
        for (const auto& c : g_cursors)
            known = known || &c == cursor;
        if (!known)
            return previous;
    }
    g_currentCursor = cursor;
    ApplyCursorLocked();
    return previous;
}

int ShowCursor(BOOL show)
{
    std::lock_guard lock(g_cursorMutex);
    g_cursorCounter += show != FALSE ? 1 : -1;
    ApplyCursorLocked();
    return g_cursorCounter;
}

int MessageBoxA(HWND /*owner*/, const char* text, const char* caption, UINT type)
{
    const char* shownText = text != nullptr ? text : "";
    const char* shownCaption = caption != nullptr ? caption : "";
    if (SdlActive() && g.window != nullptr && OnEventThread())
    {
        const std::string utf8Text = plat::detail::Windows1252ToUtf8(shownText);
        const std::string utf8Caption = plat::detail::Windows1252ToUtf8(shownCaption);
        SDL_MessageBoxButtonData buttons[2];
        int count = 0;
        switch (type & 0x0F)
        {
        case MB_OKCANCEL:
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
            buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
            count = 2;
            break;
        case MB_YESNO:
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
            buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
            count = 2;
            break;
        default:
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
            count = 1;
            break;
        }
        SDL_MessageBoxData box{};
        box.flags = (type & MB_ICONERROR) != 0 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        box.window = g.window;
        box.title = utf8Caption.c_str();
        box.message = utf8Text.c_str();
        box.numbuttons = count;
        box.buttons = buttons;
        int pressed = -1;
        if (SDL_ShowMessageBox(&box, &pressed) == 0)
        {
            if (pressed > 0)
                return pressed;
            // Closed without a button: the Escape answer.
            return (type & 0x0F) == MB_YESNO ? IDNO : (type & 0x0F) == MB_OKCANCEL ? IDCANCEL : IDOK;
        }
    }
    // No display: a line on standard error, answered with the default button at once.
    std::fprintf(stderr, "%s: %s\n", shownCaption, shownText);
    std::fflush(stderr);
    return DefaultButton(type);
}

// For sanitizer builds: SDL's first connection to the system bus leaves one read buffer inside
// the bus library that no call releases (once per process, not per start). The leak checker is
// told about exactly that library; the hook is unused without the leak checker.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
