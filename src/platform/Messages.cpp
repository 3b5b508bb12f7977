// The message queue of the main thread, the window table and the input state that both the SDL
// back end and scripted input feed.
#include "platform/PlatformInternal.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <vector>

namespace
{

// lParam bits of key messages
constexpr LPARAM KEY_ALT_CONTEXT = LPARAM(1) << 29;
// PostKey sets this bit on each key-up, and on a key-down that is a repeat or finds the key
// already down.
constexpr LPARAM KEY_PREVIOUS_DOWN = LPARAM(1) << 30;
// Unsigned, unlike its neighbours, because PostKey gathers all the bits in a uint32_t and converts
// them to LPARAM once at the end.
constexpr uint32_t KEY_TRANSITION_UP = 1u << 31;
constexpr LPARAM HTCLIENT = 1;
constexpr int WHEEL_DELTA = 120;

// A row of the window table. DestroyWindow only clears `alive`; the row itself stays until
// ForgetWindow or ResetMessages removes it. `destroying` is set while the procedure handles
// WM_DESTROY.
struct Window
{
    HWND handle;
    WNDPROC proc;
    bool alive;
    bool destroying;
};

// Key table: bit 0x8000 while down, bit 1 when it went down since the last GetAsyncKeyState.
struct KeyState
{
    bool down = false;
    // Set only when the key goes from up to down, so auto-repeat does not set it again;
    // GetAsyncKeyState clears it.
    bool pressedSinceQuery = false;
};

// The mutex is not recursive. Functions whose names end in Locked expect the caller to hold it;
// the others that need it take it themselves, so calling one of those with the lock held would
// deadlock.
struct State
{
    std::mutex mutex; // guards everything below
    std::condition_variable posted;
    std::deque<MSG> queue;
    std::vector<Window> windows;
    // ResetMessages leaves this counter alone, so a handle from before a reset cannot name a
    // window made after it.
    uintptr_t nextWindow = 1;
    HWND mainWindow = nullptr;
    // ResetMessages sets the same two numbers again; change them in both places.
    int frameWidth = 1024;
    int frameHeight = 768;
    std::array<KeyState, 256> keys{};
    POINT mouse{0, 0};
};

// The state is built at the first call, so code that runs during static initialisation of another
// file can use it too.
State& S()
{
    static State state;
    return state;
}

// The pointer goes into the vector: it is good only while the lock is held and no window is added
// or removed. Destroyed windows are found as well, so callers check `alive`.
Window* FindWindowLocked(HWND hwnd)
{
    for (auto& w : S().windows)
        if (w.handle == hwnd)
            return &w;
    return nullptr;
}

// Copies the procedure out under the lock so that callers can run it with the lock free; a window
// procedure may itself post or send messages. The result is null for an unknown or destroyed
// window.
WNDPROC LiveProc(HWND hwnd)
{
    std::lock_guard lock(S().mutex);
    const Window* w = FindWindowLocked(hwnd);
    return (w != nullptr && w->alive) ? w->proc : nullptr;
}

bool Matches(const MSG& m, HWND hwnd, UINT filterMin, UINT filterMax)
{
    // PostQuitMessage queues WM_QUIT with a null window, which would never equal a window filter,
    // hence the exception. A null `hwnd` lets the messages of every window through, and those
    // without a window.
    if (hwnd != nullptr && m.hwnd != hwnd && m.message != WM_QUIT)
        return false;
    // Two zeros mean no filter; any other pair is a range with both ends included.
    if (filterMin == 0 && filterMax == 0)
        return true;
    // WM_QUIT is always retrieved, whatever the filter.
    return m.message == WM_QUIT || (m.message >= filterMin && m.message <= filterMax);
}

MSG MakeMessageLocked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    // Time and mouse position are those of queueing, not of retrieval. The mouse functions
    // therefore update S().mouse before they push.
    m.time = GetTickCount();
    m.pt = S().mouse;
    return m;
}

void PushLocked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    S().queue.push_back(MakeMessageLocked(hwnd, message, wParam, lParam));
}

// Call this after releasing the queue lock, so that a woken thread can take it at once. There are
// two places to sleep: GetMessageA waits on `posted` when it has no event source, while the SDL
// event thread waits in WaitBackendEvent and needs an SDL event to wake.
void Notify()
{
    S().posted.notify_all();
    plat::detail::WakeBackend();
}

// Posts to the main window with the queue lock taken by the caller.
void PostMainLocked(UINT message, WPARAM wParam, LPARAM lParam)
{
    PushLocked(S().mainWindow, message, wParam, lParam);
}

bool KeyDownLocked(int vk)
{
    // Checked before the cast, because a negative code would turn into a huge index.
    if (vk < 0 || vk > 255)
        return false;
    return S().keys[static_cast<size_t>(vk)].down;
}

// Buttons come from the key table alone. Shift and Ctrl also ask the back end, since
// ClearInputState may have emptied the table while the user still holds them.
WPARAM MouseFlagsLocked()
{
    WPARAM flags = 0;
    if (KeyDownLocked(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (KeyDownLocked(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (KeyDownLocked(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (KeyDownLocked(VK_SHIFT) || plat::detail::BackendKeyDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (KeyDownLocked(VK_CONTROL) || plat::detail::BackendKeyDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

// With a 1024x768 frame, (2000, -5) becomes (1023, 0). The inner max keeps the upper bound from
// falling below 0, which std::clamp does not allow.
POINT ClampToFrameLocked(int x, int y)
{
    const State& s = S();
    POINT p;
    p.x = std::clamp(x, 0, std::max(0, s.frameWidth - 1));
    p.y = std::clamp(y, 0, std::max(0, s.frameHeight - 1));
    return p;
}

LPARAM PackPoint(POINT p)
{
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

void SetKeyLocked(int vk, bool down)
{
    if (vk < 0 || vk > 255)
        return;
    KeyState& k = S().keys[static_cast<size_t>(vk)];
    // Compares with the old state, so it has to come before the assignment below.
    if (down && !k.down)
        k.pressedSinceQuery = true;
    k.down = down;
}

bool AnyWaitingLocked(HWND hwnd, UINT filterMin, UINT filterMax)
{
    return std::any_of(S().queue.begin(), S().queue.end(),
                       [&](const MSG& m) { return Matches(m, hwnd, filterMin, filterMax); });
}

// Takes the oldest message that matches, even from the middle of the queue; those before it that
// do not match keep their places. `out` is untouched when nothing matches and may be null.
bool TakeLocked(MSG* out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove)
{
    auto& q = S().queue;
    const auto it = std::find_if(q.begin(), q.end(),
                                 [&](const MSG& m) { return Matches(m, hwnd, filterMin, filterMax); });
    if (it == q.end())
        return false;
    if (out != nullptr)
        *out = *it;
    if (remove)
        q.erase(it);
    return true;
}

} // namespace

// ===================================================================================================
// Internals
namespace
{
// The kind of variable that a signal handler may write. It is one flag for all three signals, so
// several that arrive before the next message call count as one.
volatile std::sig_atomic_t g_nEndSignal = 0;
constexpr int END_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
// Entry i holds the earlier action of END_SIGNALS[i].
struct sigaction g_PreviousEndActions[std::size(END_SIGNALS)];
bool g_bEndSignalsInstalled = false;

// Posting from here could deadlock: the signal may interrupt a thread that already holds the queue
// lock.
extern "C" void OnEndSignal(int)
{
    g_nEndSignal = 1;
}
} // namespace

namespace plat::detail
{
void InstallEndSignals()
{
    // A second installation would save OnEndSignal as the previous handler, and the original ones
    // would be lost to RestoreEndSignals.
    if (g_bEndSignalsInstalled)
        return;
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(END_SIGNALS); ++i)
        sigaction(END_SIGNALS[i], &action, &g_PreviousEndActions[i]);
    g_nEndSignal = 0;
    g_bEndSignalsInstalled = true;
}

void RestoreEndSignals()
{
    if (!g_bEndSignalsInstalled)
        return;
    for (size_t i = 0; i < std::size(END_SIGNALS); ++i)
        sigaction(END_SIGNALS[i], &g_PreviousEndActions[i], nullptr);
    g_bEndSignalsInstalled = false;
    // A signal noted but not yet delivered is dropped here, so it cannot end a later session.
    g_nEndSignal = 0;
}

// Runs in an ordinary thread at the start of the message calls. The queue lock must be free, as
// every call made here takes it.
void DeliverEndSignal()
{
    if (g_nEndSignal == 0)
        return;
    // Cleared before posting, so that a signal arriving meanwhile is kept for the next call.
    g_nEndSignal = 0;
    const HWND main = MainWindowHandle();
    // The main window's handle outlives DestroyWindow, so a handle that is not null does not prove
    // the window is still there.
    if (main != nullptr && IsWindow(main))
        PostMessageA(main, WM_COMMAND, MAKEWPARAM(ID_ACCEL_EXIT, 1), 0);
    else
        PostQuitMessage(0);
}


void ResetMessages()
{
    std::lock_guard lock(S().mutex);
    State& s = S();
    s.queue.clear();
    s.windows.clear();
    s.mainWindow = nullptr;
    s.keys = {};
    s.mouse = POINT{0, 0};
    s.frameWidth = 1024;
    s.frameHeight = 768;
}

// The counter starts at 1, so the first handle is 0x10 and the next 0x20. None is null, which
// leaves null free to mean no window.
HWND RegisterWindow(WNDPROC proc)
{
    std::lock_guard lock(S().mutex);
    State& s = S();
    // Handles are small numbers that are never handed out twice, so a stale handle stays invalid.
    const HWND handle = reinterpret_cast<HWND>(s.nextWindow << 4);
    ++s.nextWindow;
    s.windows.push_back(Window{handle, proc, true, false});
    return handle;
}

void ForgetWindow(HWND hwnd)
{
    std::lock_guard lock(S().mutex);
    State& s = S();
    std::erase_if(s.windows, [hwnd](const Window& w) { return w.handle == hwnd; });
    std::erase_if(s.queue, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
    if (s.mainWindow == hwnd)
        s.mainWindow = nullptr;
}

bool IsMainWindowHandle(HWND hwnd)
{
    std::lock_guard lock(S().mutex);
    // Without the null test, a null handle would count as the main window while there is none.
    return hwnd != nullptr && hwnd == S().mainWindow;
}

void SetMainWindowHandle(HWND hwnd)
{
    std::lock_guard lock(S().mutex);
    S().mainWindow = hwnd;
}

HWND MainWindowHandle()
{
    std::lock_guard lock(S().mutex);
    return S().mainWindow;
}

void SetFrameSize(int width, int height)
{
    std::lock_guard lock(S().mutex);
    S().frameWidth = std::max(1, width);
    S().frameHeight = std::max(1, height);
    // Shrinking the frame can leave the mouse outside it: (1000, 700) becomes (799, 599) in an
    // 800x600 frame.
    S().mouse = ClampToFrameLocked(S().mouse.x, S().mouse.y);
}

// PostKey sends these characters itself, and ScriptKeyPress asks here so as not to send them a
// second time.
uint8_t ControlCharacterOfKey(int virtualKey)
{
    switch (virtualKey)
    {
    case VK_RETURN:
        return 13;
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

void PostKey(int virtualKey, bool down, bool repeat, bool altHeld, bool ctrlHeld)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return;
    {
        std::lock_guard lock(S().mutex);
        // As on Windows: with Alt (and without Ctrl, which would make it AltGr) keys become
        // system keys; the Alt key itself always is one.
        const bool system = (altHeld && !ctrlHeld) || virtualKey == VK_MENU;
        // Must be read before SetKeyLocked overwrites it.
        const bool wasDown = KeyDownLocked(virtualKey);
        SetKeyLocked(virtualKey, down);
        uint32_t bits = 1; // repeat count
        // The first press of Alt+X gives 0x20000001 and its release 0xE0000001; for a plain key
        // they are 1 and 0xC0000001. Releasing Alt itself with `altHeld` false is still a system
        // key, but without this bit.
        if (system && altHeld)
            bits |= static_cast<uint32_t>(KEY_ALT_CONTEXT);
        if (!down || repeat || wasDown)
            bits |= static_cast<uint32_t>(KEY_PREVIOUS_DOWN);
        if (!down)
            bits |= KEY_TRANSITION_UP;
        const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        PostMainLocked(message, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(bits));
        // Enter, Backspace, Tab and Escape give their character with every key-down, repeats
        // included; other characters come from text input.
        const uint8_t ch = ControlCharacterOfKey(virtualKey);
        // Alt alone suppresses the character; Alt with Ctrl (AltGr) does not.
        if (down && ch != 0 && !(altHeld && !ctrlHeld))
            PostMainLocked(WM_CHAR, ch, 1);
    }
    Notify();
}

void PostCharacter(uint8_t ch)
{
    {
        std::lock_guard lock(S().mutex);
        PostMainLocked(WM_CHAR, ch, 1);
    }
    Notify();
}

void PostText(std::string_view utf8)
{
    // Converted before the lock is taken. The characters are then pushed under a single lock, so
    // no other thread's message can land between them.
    const std::string text = Utf8ToWindows1252(utf8, static_cast<char>(CHAR_NOT_IN_CODE_PAGE));
    if (text.empty())
        return;
    {
        std::lock_guard lock(S().mutex);
        // The cast to uint8_t matters where char is signed: byte 0xE9 would otherwise be
        // sign-extended into a huge wParam.
        for (const char c : text)
            PostMainLocked(WM_CHAR, static_cast<uint8_t>(c), 1);
    }
    Notify();
}

void PostMouseMove(int x, int y, bool coalesce)
{
    {
        std::lock_guard lock(S().mutex);
        State& s = S();
        s.mouse = ClampToFrameLocked(x, y);
        const LPARAM where = PackPoint(s.mouse);
        const WPARAM flags = MouseFlagsLocked();
        // Like Windows, a move that finds the previous move still waiting at the end of the queue
        // replaces it instead of piling up.
        if (coalesce && !s.queue.empty() && s.queue.back().message == WM_MOUSEMOVE &&
            s.queue.back().hwnd == s.mainWindow)
        {
            // Only the move is rewritten; the WM_SETCURSOR queued with it stays as it was. A
            // button or key message behind the last move prevents the merging, so moves and clicks
            // keep their order.
            MSG& last = s.queue.back();
            last.wParam = flags;
            last.lParam = where;
            last.time = GetTickCount();
            last.pt = s.mouse;
        }
        else
        {
            // WM_SETCURSOR goes first, which leaves WM_MOUSEMOVE at the back of the queue where
            // the next move can find and replace it.
            PostMainLocked(WM_SETCURSOR, reinterpret_cast<WPARAM>(s.mainWindow), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            PostMainLocked(WM_MOUSEMOVE, flags, where);
        }
    }
    Notify();
}

void PostMouseButton(bool left, bool down, int x, int y)
{
    {
        std::lock_guard lock(S().mutex);
        State& s = S();
        s.mouse = ClampToFrameLocked(x, y);
        // Set before the flags are computed: a left press then carries MK_LBUTTON and its release
        // does not.
        SetKeyLocked(left ? VK_LBUTTON : VK_RBUTTON, down);
        const UINT message = left ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
        PostMainLocked(message, MouseFlagsLocked(), PackPoint(s.mouse));
    }
    Notify();
}

void PostMiddleButton(bool down, int x, int y)
{
    {
        std::lock_guard lock(S().mutex);
        State& s = S();
        s.mouse = ClampToFrameLocked(x, y);
        SetKeyLocked(VK_MBUTTON, down);
        PostMainLocked(down ? WM_MBUTTONDOWN : WM_MBUTTONUP, MouseFlagsLocked(), PackPoint(s.mouse));
    }
    Notify();
}

void PostMouseWheel(int notches, int x, int y)
{
    if (notches == 0)
        return;
    {
        std::lock_guard lock(S().mutex);
        State& s = S();
        s.mouse = ClampToFrameLocked(x, y);
        // The limit keeps the product within 16 bits: 256 * 120 = 30720. One notch down is -120,
        // which becomes 0xFF88 in the high word of wParam.
        const int delta = std::clamp(notches, -256, 256) * WHEEL_DELTA;
        const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(MouseFlagsLocked()), static_cast<WORD>(static_cast<int16_t>(delta)));
        PostMainLocked(WM_MOUSEWHEEL, wParam, PackPoint(s.mouse));
    }
    Notify();
}

// Only reports the size. The frame size that limits the mouse is changed by SetFrameSize alone,
// whatever the window measures.
void PostWindowSize(bool minimised, int width, int height)
{
    {
        std::lock_guard lock(S().mutex);
        const LPARAM size = minimised ? 0 : MAKELPARAM(static_cast<WORD>(std::max(0, width)), static_cast<WORD>(std::max(0, height)));
        PostMainLocked(WM_SIZE, minimised ? SIZE_MINIMIZED : SIZE_RESTORED, size);
    }
    Notify();
}

// The SDL back end passes true, because closing the window can produce both a close and a quit
// event. ScriptClose passes false and queues a WM_CLOSE each time.
void PostCloseRequest(bool unlessPending)
{
    {
        std::lock_guard lock(S().mutex);
        State& s = S();
        if (unlessPending && std::any_of(s.queue.begin(), s.queue.end(), [&](const MSG& m) {
                return m.message == WM_CLOSE && m.hwnd == s.mainWindow;
            }))
            return;
        PostMainLocked(WM_CLOSE, 0, 0);
    }
    Notify();
}

// A WM_PAINT already waiting keeps its place in the queue. The next can be queued once that one
// has been removed.
void PostPaint()
{
    {
        std::lock_guard lock(S().mutex);
        State& s = S();
        if (std::any_of(s.queue.begin(), s.queue.end(),
                        [&](const MSG& m) { return m.message == WM_PAINT && m.hwnd == s.mainWindow; }))
            return;
        PostMainLocked(WM_PAINT, 0, 0);
    }
    Notify();
}

// Also forgets the marks for presses since the last query. No key-up messages are posted, and the
// mouse position stays.
void ClearInputState()
{
    std::lock_guard lock(S().mutex);
    S().keys = {};
}

POINT MousePosition()
{
    std::lock_guard lock(S().mutex);
    return S().mouse;
}

} // namespace plat::detail

// ===================================================================================================
// Scripted input
namespace plat
{

// Ctrl is always reported as not held, so `alt` makes any key a system key, even after a scripted
// press of Ctrl.
void ScriptKey(int virtualKey, bool down, bool alt)
{
    detail::PostKey(virtualKey, down, false, alt, false);
}

// Queues key-down, character and key-up in the order that typing gives them.
void ScriptKeyPress(int virtualKey, bool alt)
{
    detail::PostKey(virtualKey, true, false, alt, false);
    // The character a plain key types (Enter and the other control keys already gave theirs).
    // With Alt held Windows gives no WM_CHAR.
    if (!alt && detail::ControlCharacterOfKey(virtualKey) == 0)
    {
        int ch = 0;
        // Shift counts when an earlier ScriptKey holds it down or when it is held on the real
        // keyboard. The query also clears Shift's mark for a press since the last query. Without
        // Shift, 'B' (66) gives 66 - 65 + 97 = 98, 'b'; digits ignore Shift.
        const bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
        if (virtualKey >= 'A' && virtualKey <= 'Z')
            ch = shift ? virtualKey : virtualKey - 'A' + 'a';
        else if (virtualKey >= '0' && virtualKey <= '9')
            ch = virtualKey;
        else if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
            ch = '0' + (virtualKey - VK_NUMPAD0);
        else if (virtualKey == VK_SPACE)
            ch = ' ';
        if (ch != 0)
            detail::PostCharacter(static_cast<uint8_t>(ch));
    }
    detail::PostKey(virtualKey, false, false, alt, false);
}

// The byte is taken as a Windows-1252 character and is not converted, unlike the UTF-8 of
// ScriptText.
void ScriptChar(char ch)
{
    detail::PostCharacter(static_cast<uint8_t>(ch));
}

void ScriptText(const char* utf8)
{
    if (utf8)
        detail::PostText(utf8);
}

void ScriptMouseMove(int x, int y)
{
    // Never merged, so each scripted move gives its own pair of messages and the count is
    // predictable.
    detail::PostMouseMove(x, y, false);
}

void ScriptMouseButton(bool left, bool down, int x, int y)
{
    detail::PostMouseButton(left, down, x, y);
}

void ScriptMiddleButton(bool down, int x, int y)
{
    detail::PostMiddleButton(down, x, y);
}

void ScriptMouseWheel(int notches, int x, int y)
{
    detail::PostMouseWheel(notches, x, y);
}

// Leaves four messages: WM_SETCURSOR, WM_MOUSEMOVE, the press and the release.
void ScriptClick(int x, int y)
{
    detail::PostMouseMove(x, y, false);
    detail::PostMouseButton(true, true, x, y);
    detail::PostMouseButton(true, false, x, y);
}

// Only the WM_SIZE message is made; the real window is not minimised or restored.
void ScriptMinimise(bool minimised)
{
    int width = 0;
    int height = 0;
    GetDrawableSize(&width, &height);
    detail::PostWindowSize(minimised, width, height);
}

void ScriptClose()
{
    detail::PostCloseRequest(false);
}

int PendingMessageCount()
{
    std::lock_guard lock(S().mutex);
    return static_cast<int>(S().queue.size());
}

} // namespace plat

// ===================================================================================================
// Win32-shaped calls
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    // Both calls may post and so take the queue lock; they have to finish before it is taken
    // below. Going first, they also let this call return what they have just queued.
    plat::detail::PumpBackendEvents();
    plat::detail::DeliverEndSignal();
    std::lock_guard lock(S().mutex);
    return TakeLocked(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    // Retrieved into a local because `msg` may be null and the return value still depends on the
    // message.
    MSG got{};
    for (;;)
    {
        plat::detail::PumpBackendEvents();
        plat::detail::DeliverEndSignal();
        {
            std::unique_lock lock(S().mutex);
            if (TakeLocked(&got, hwnd, filterMin, filterMax, true))
                break;
            // wait_for gives the lock back while it sleeps, and its condition ignores posts that
            // the filter rejects. The 100 ms limit is needed because the signal handler does not
            // notify: the loop has to come round to DeliverEndSignal.
            if (!plat::detail::BackendHasEventSource())
            {
                // Only another thread (or an ending signal) can post now: sleep until it does.
                S().posted.wait_for(lock, std::chrono::milliseconds(100),
                                    [&] { return AnyWaitingLocked(hwnd, filterMin, filterMax); });
                continue;
            }
        }
        // Called with the lock free, since the event it translates is posted to the same queue.
        plat::detail::WaitBackendEvent(100);
    }
    if (msg != nullptr)
        *msg = got;
    return got.message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage()
{
    for (;;)
    {
        plat::detail::PumpBackendEvents();
        plat::detail::DeliverEndSignal();
        {
            std::lock_guard lock(S().mutex);
            // Any message ends the wait, including one that an earlier peek left in the queue.
            if (!S().queue.empty())
                return TRUE;
        }
        // Without an event source (headless) nothing can arrive while this thread waits for its
        // own script, so return and let the caller's loop go on.
        if (!plat::detail::BackendHasEventSource())
            return TRUE;
        plat::detail::WaitBackendEvent(100);
    }
}

// A null window is allowed and queues a message that DispatchMessageA will drop. A window handling
// WM_DESTROY still accepts posts, but DestroyWindow discards them when the procedure returns.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(S().mutex);
        if (hwnd != nullptr)
        {
            const Window* w = FindWindowLocked(hwnd);
            if (w == nullptr || !w->alive)
                return FALSE;
        }
        PushLocked(hwnd, message, wParam, lParam);
    }
    Notify();
    return TRUE;
}

// Bypasses the queue and runs the procedure in the calling thread, before this returns. Without a
// live window the result is 0.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC proc = LiveProc(hwnd);
    return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode)
{
    {
        std::lock_guard lock(S().mutex);
        // Queued behind everything already waiting, so earlier messages are handled first. Its
        // null window also keeps it in the queue when DestroyWindow drops the messages of a
        // window.
        PushLocked(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<intptr_t>(exitCode)), 0);
    }
    Notify();
}

BOOL TranslateMessage(const MSG* /*msg*/)
{
    // Characters are made by the back end from text input, so there is nothing to translate.
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr || msg->hwnd == nullptr || msg->message == WM_QUIT)
        return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

int TranslateAcceleratorA(HWND hwnd, HACCEL accel, MSG* msg)
{
    if (accel == nullptr || msg == nullptr)
        return 0;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return 0;
    if (msg->wParam != 'X')
        return 0;
    const bool altContext = msg->message == WM_SYSKEYDOWN && (msg->lParam & KEY_ALT_CONTEXT) != 0;
    // With Ctrl held as well, PostKey sends Alt+X as a plain WM_KEYDOWN; the state of the Alt key
    // then decides.
    if (!altContext && (GetAsyncKeyState(VK_MENU) & 0x8000) == 0)
        return 0;
    const WNDPROC proc = LiveProc(hwnd);
    if (proc == nullptr)
        return 0;
    // The 1 in the high word marks the command as coming from an accelerator. It is delivered
    // directly, and the nonzero result tells the caller that the message has been dealt with.
    proc(hwnd, WM_COMMAND, MAKEWPARAM(ID_ACCEL_EXIT, 1), 0);
    return 1;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    switch (message)
    {
    case WM_CLOSE:
        // Reached only when the window's procedure passes WM_CLOSE on; one that handles it itself
        // can keep the window open.
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved by Windows and are masked off.
        // Closing goes back through the window's own procedure, which can still refuse.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
        else if ((wParam & 0xFFF0) == SC_MINIMIZE && plat::detail::IsMainWindowHandle(hwnd))
            plat::detail::BackendMinimiseMainWindow();
        return 0;
    default:
        return 0;
    }
}

BOOL DestroyWindow(HWND hwnd)
{
    WNDPROC proc = nullptr;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindWindowLocked(hwnd);
        // A procedure that calls DestroyWindow again from its WM_DESTROY gets FALSE here instead
        // of endless recursion.
        if (w == nullptr || !w->alive || w->destroying)
            return FALSE;
        w->destroying = true;
        proc = w->proc;
    }
    if (plat::detail::IsMainWindowHandle(hwnd))
        plat::detail::BackendShowMainWindow(false);
    // The window is still valid while its procedure handles WM_DESTROY, as on Windows.
    if (proc != nullptr)
        proc(hwnd, WM_DESTROY, 0, 0);
    {
        std::lock_guard lock(S().mutex);
        State& s = S();
        // Looked up afresh: the procedure ran without the lock and may have added or removed
        // windows, which invalidates the earlier pointer.
        if (Window* w = FindWindowLocked(hwnd))
        {
            w->alive = false;
            w->destroying = false;
        }
        // Messages still waiting for the window would reach nobody.
        std::erase_if(s.queue, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
    }
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int cmdShow)
{
    if (LiveProc(hwnd) == nullptr)
        return FALSE;
    if (plat::detail::IsMainWindowHandle(hwnd))
        plat::detail::BackendShowMainWindow(cmdShow != SW_HIDE);
    // Tells that the window is alive, not whether it was visible before.
    return TRUE;
}

// Sends no WM_PAINT; it only reports whether the window is alive.
BOOL UpdateWindow(HWND hwnd)
{
    return LiveProc(hwnd) != nullptr ? TRUE : FALSE;
}

BOOL IsWindow(HWND hwnd)
{
    return LiveProc(hwnd) != nullptr ? TRUE : FALSE;
}

struct HACCEL__
{
    uintptr_t resourceId;
};

// Every call returns the same handle, which stays valid until the program ends and needs no
// release.
HACCEL LoadAcceleratorsA(HINSTANCE /*instance*/, uintptr_t /*resourceId*/)
{
    // The game has one accelerator table (Alt+X); TranslateAcceleratorA knows it.
    static HACCEL__ table{102};
    return &table;
}

// Reading changes state: the mark for a press is cleared for all callers. While a key is held, the
// first query gives the bits 0x8001 and the next 0x8000; a key pressed and released between two
// queries gives 1.
int16_t GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    bool down = false;
    bool pressed = false;
    {
        std::lock_guard lock(S().mutex);
        KeyState& k = S().keys[static_cast<size_t>(virtualKey)];
        down = k.down;
        pressed = k.pressedSinceQuery;
        k.pressedSinceQuery = false;
    }
    // Asked after the lock is released, and only when the table says up. The back end answers for
    // Shift, Ctrl and Alt, and says false for other keys.
    if (!down)
        down = plat::detail::BackendKeyDown(virtualKey);
    return static_cast<int16_t>((down ? 0x8000 : 0) | (pressed ? 1 : 0));
}
