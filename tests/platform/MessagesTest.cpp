/*
 * Exercises the Win32-style message queue on the headless back end, from posting, peeking and
 * filtering to accelerators, closing, quitting and ending signals. Posted and scripted messages
 * wait in the queue until a peek or get removes them, and dispatching passes them to the recording
 * procedure; SendMessageA reaches that procedure without the queue. The procedure appends to the
 * Calls list, which outlives a single test, so it has to be cleared before a test relies on it:
 * the fixture does this in SetUp, and the signal test does it for each signal.
 */
#include "platform/HeadlessWindow.h"

#include <csignal>
#include <thread>

namespace
{

using platform_test::Calls;
using platform_test::HeadlessWindowTest;

using MessageQueueTest = HeadlessWindowTest;

// Does without the fixture because its SetUp already removes the first WM_SIZE, which is examined
// here.
TEST(HeadlessBackendTest, MainWindowReportsItsSizeAndFrame)
{
    ASSERT_TRUE(plat::Init(plat::Backend::Headless));
    EXPECT_TRUE(plat::IsHeadless());
    EXPECT_EQ(plat::GetBackend(), plat::Backend::Headless);
    HWND hwnd = plat::CreateMainWindow("Vellgard", 1024, 768, true, platform_test::RecordingProc, true);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(plat::GetMainWindow(), hwnd);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(plat::GetWindowTitle(), "Vellgard");

    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.message, UINT{WM_SIZE});
    EXPECT_EQ(msg.wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(msg.lParam), 1024);
    EXPECT_EQ(HIWORD(msg.lParam), 768);

    const plat::Viewport vp = plat::GetFrameViewport();
    EXPECT_EQ(vp.x, 0);
    EXPECT_EQ(vp.y, 0);
    EXPECT_EQ(vp.width, 1024);
    EXPECT_EQ(vp.height, 768);
    int w = 0;
    int h = 0;
    plat::GetDrawableSize(&w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    plat::SwapBuffers(); // nothing to show, nothing happens

    // Shutdown forgets the window and the queue; Init can start again.
    PostMessageA(hwnd, WM_USER, 0, 0);
    plat::Shutdown();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(plat::PendingMessageCount(), 0);
    ASSERT_TRUE(plat::Init(plat::Backend::Headless));
    HWND again = plat::CreateMainWindow("Vellgard", 1024, 768, true, platform_test::RecordingProc, false);
    EXPECT_NE(again, hwnd); // a stale handle never becomes valid again
    plat::Shutdown();
}

TEST_F(MessageQueueTest, MessagesComeInOrderAndPeekWithoutRemoveLeavesThem)
{
    PostMessageA(m_hwnd, WM_USER + 1, 11, 0);
    PostMessageA(m_hwnd, WM_USER + 2, 22, 0);
    PostMessageA(nullptr, WM_USER + 3, 33, 0); // a thread message
    EXPECT_EQ(plat::PendingMessageCount(), 3);

    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(plat::PendingMessageCount(), 3);

    // Each wParam is eleven times the message's offset from WM_USER (11, 22, 33), so the loop also
    // checks that id and payload stay together. Three messages are waiting, so GetMessageA does
    // not block.
    for (UINT expected : {WM_USER + 1, WM_USER + 2, WM_USER + 3})
    {
        ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
        EXPECT_EQ(msg.message, expected);
        EXPECT_EQ(msg.wParam, WPARAM{(expected - WM_USER) * 11});
    }
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, FiltersPickMatchingMessagesOnly)
{
    PostMessageA(m_hwnd, WM_USER + 1, 0, 0);
    PostMessageA(nullptr, WM_USER + 5, 0, 0);
    PostMessageA(m_hwnd, WM_USER + 9, 0, 0);

    MSG msg{};
    // The range includes both ends, and a null window accepts window and thread messages alike.
    // WM_USER + 5 and WM_USER + 9 both match, and the earlier one is taken.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 5);
    ASSERT_TRUE(PeekMessageA(&msg, m_hwnd, WM_USER + 2, WM_USER + 20, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 9);
    // WM_USER + 1 is still waiting but lies below the range, so the peek fails and leaves it in
    // place.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 2, WM_USER + 20, PM_REMOVE));
    EXPECT_EQ(plat::PendingMessageCount(), 1);
}

TEST_F(MessageQueueTest, QuitCarriesTheExitCodeAndEndsGetMessage)
{
    PostMessageA(m_hwnd, WM_USER, 0, 0);
    PostQuitMessage(7);
    MSG msg{};
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT{WM_USER});
    // The quit comes out after the message posted before it. GetMessageA returns false but still
    // fills in msg, which is where a loop finds its exit code.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT{WM_QUIT});
    EXPECT_EQ(msg.wParam, WPARAM{7});
    EXPECT_EQ(msg.hwnd, nullptr);
    DispatchMessageA(&msg); // not for any window
    EXPECT_TRUE(Calls().empty());
}

// The shell's loop: peek, get, accelerator, translate, dispatch, until WM_QUIT.
int RunLoop(HWND hwnd, HACCEL accel)
{
    MSG msg{};
    // The limit turns a quit that never arrives into the result -1 instead of an endless loop,
    // since WaitMessage does not block here.
    for (int pass = 0; pass < 100; ++pass)
    {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        {
            WaitMessage(); // headless: returns at once
            continue;
        }
        // The peek has just seen a message, so this call does not wait; false means WM_QUIT, whose
        // wParam is the exit code.
        if (!GetMessageA(&msg, nullptr, 0, 0))
            return static_cast<int>(msg.wParam);
        // A message taken by the accelerator must not be dispatched as well, or the window would
        // get both the key-down and the command.
        if (!TranslateAcceleratorA(hwnd, accel, &msg))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return -1;
}

TEST_F(MessageQueueTest, AltXClosesTheWindowAndEndsTheLoop)
{
    HACCEL accel = LoadAcceleratorsA(nullptr, 102);
    ASSERT_NE(accel, nullptr);
    plat::ScriptKeyPress('X', true);
    EXPECT_EQ(RunLoop(m_hwnd, accel), 0);

    // WM_SYSKEYDOWN went to the accelerator instead of the window; then the command, the close
    // request through the default procedure, and the destruction.
    std::vector<UINT> seen;
    for (const auto& c : Calls())
        seen.push_back(c.message);
    // WM_SYSKEYUP comes before WM_CLOSE because it was already waiting when the command ran; the
    // procedure posts its WM_CLOSE behind it.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_COMMAND, WM_SYSKEYUP, WM_CLOSE, WM_DESTROY}));
    // The 1 in the high word marks the command as coming from an accelerator.
    EXPECT_EQ(Calls()[0].wParam, MAKEWPARAM(ID_ACCEL_EXIT, 1));
    EXPECT_FALSE(IsWindow(m_hwnd));
    EXPECT_EQ(plat::GetMainWindow(), nullptr);
}

TEST_F(MessageQueueTest, AcceleratorTakesOnlyAltXKeyDowns)
{
    HACCEL accel = LoadAcceleratorsA(nullptr, 102);
    struct Case
    {
        const char* what;
        UINT message;
        WPARAM key;
        bool alt;
        int handled;
    };
    const Case cases[] = {
        {"Alt+X down", WM_SYSKEYDOWN, 'X', true, 1},
        {"X without Alt", WM_KEYDOWN, 'X', false, 0},
        {"Alt+Y", WM_SYSKEYDOWN, 'Y', true, 0},
        {"Alt+X up", WM_SYSKEYUP, 'X', true, 0},
    };
    for (const Case& c : cases)
    {
        Calls().clear();
        // Bit 29 of lParam is the Alt flag. No Alt key has been scripted at this point, so the
        // message alone carries that state.
        MSG msg{m_hwnd, c.message, c.key, c.alt ? LPARAM(1) << 29 : 0, 0, {0, 0}};
        EXPECT_EQ(TranslateAcceleratorA(m_hwnd, accel, &msg), c.handled) << c.what;
        // A handled key calls the procedure once, with the command, before TranslateAcceleratorA
        // returns. The WM_CLOSE it posts in answer is never fetched here, so the window stays
        // alive for the next case.
        EXPECT_EQ(Calls().size(), size_t(c.handled)) << c.what;
    }
    // A plain key-down counts while Alt is known to be held.
    plat::ScriptKey(VK_MENU, true);
    MSG msg{m_hwnd, WM_KEYDOWN, 'X', 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAcceleratorA(m_hwnd, accel, &msg), 1);
    // The same message that was just accepted is refused without an accelerator table.
    EXPECT_EQ(TranslateAcceleratorA(m_hwnd, nullptr, &msg), 0);
    plat::ScriptKey(VK_MENU, false);
}

TEST_F(MessageQueueTest, CloseThroughDefaultProcedureDestroysOnceAndDropsWaitingMessages)
{
    plat::ScriptClose();
    PostMessageA(m_hwnd, WM_USER, 0, 0);
    MSG msg{};
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT{WM_CLOSE});
    // One dispatch does the whole close: the recorder passes WM_CLOSE to the default procedure,
    // which destroys the window, and WM_DESTROY re-enters the recorder before the call returns.
    // Hence two recorded calls.
    DispatchMessageA(&msg);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[1].message, UINT{WM_DESTROY});

    // WM_USER was for the window that is gone; the quit remains.
    ASSERT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, WPARAM{0});
    // The handle is dead now: destroying, posting and sending all fail without reaching the
    // procedure, so the call count stays at 2.
    EXPECT_FALSE(DestroyWindow(m_hwnd));
    EXPECT_FALSE(PostMessageA(m_hwnd, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(m_hwnd, WM_USER, 0, 0), 0);
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(MessageQueueTest, SendMessageCallsTheProcedureAtOnce)
{
    // The procedure has finished by the time SendMessageA returns; the 0 is the default
    // procedure's answer, passed back through the recorder.
    EXPECT_EQ(SendMessageA(m_hwnd, WM_USER + 4, 1, 2), 0);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].message, WM_USER + 4);
    EXPECT_EQ(plat::PendingMessageCount(), 0);
    EXPECT_TRUE(ShowWindow(m_hwnd, SW_SHOW));
    EXPECT_TRUE(UpdateWindow(m_hwnd));
}

TEST_F(MessageQueueTest, WaitMessageReturnsAtOnceHeadless)
{
    EXPECT_TRUE(WaitMessage());
    EXPECT_EQ(plat::PendingMessageCount(), 0);
}

TEST_F(MessageQueueTest, PostsFromAnotherThreadReachGetMessage)
{
    constexpr int kCount = 200;
    std::thread poster([this] {
        for (int i = 0; i < kCount; ++i)
            PostMessageA(m_hwnd, WM_USER, static_cast<WPARAM>(i), 0);
    });
    // GetMessageA sleeps until the other thread has posted.
    MSG msg{};
    for (int i = 0; i < kCount; ++i)
    {
        // With a single poster and a first-in, first-out queue, message i must carry i, so a lost
        // or reordered post shows up at once.
        ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
        EXPECT_EQ(msg.wParam, WPARAM(i));
    }
    poster.join();
    EXPECT_EQ(plat::PendingMessageCount(), 0);
}

TEST_F(MessageQueueTest, MessageBoxWithoutDisplayAnswersAtOnce)
{
    // Without a display the box's text goes to stderr as title, colon and message, so the stream
    // is captured to check it. The answer is the affirmative button of the set: IDOK for MB_OK,
    // IDYES for MB_YESNO.
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(m_hwnd, "No such mode", "Vellgard", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBoxA(m_hwnd, "Continue?", "Vellgard", MB_YESNO), IDYES);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Vellgard: No such mode\n"), std::string::npos);
}

} // namespace

// An ending signal (a logout, `kill`, Ctrl+C) ends the game as Alt+X does: the next message call hands
// the main window the exit accelerator, whose close is not questioned; GetMessage then ends the loop.
// Shutdown puts the previous handlers back.
TEST(EndSignalTest, EachEndingSignalReachesTheWindowAsTheExitAccelerator)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        Calls().clear();
        ASSERT_TRUE(plat::Init(plat::Backend::Headless));
        HWND hwnd = plat::CreateMainWindow("Vellgard", 1024, 768, true, platform_test::RecordingProc, true);
        ASSERT_NE(hwnd, nullptr);
        // raise runs the handler on this thread before it returns, but the window hears of the
        // signal only through the message calls below.
        ASSERT_EQ(std::raise(signal), 0);
        MSG msg;
        int guard = 0;
        // This loop never calls TranslateAcceleratorA, so the WM_COMMAND has to come from the
        // platform itself.
        while (GetMessageA(&msg, nullptr, 0, 0) && ++guard < 100)
            DispatchMessageA(&msg);
        EXPECT_LT(guard, 100) << "signal " << signal;
        bool commanded = false;
        bool destroyed = false;
        // The first WM_SIZE is recorded here too, so the flags search the whole list instead of
        // comparing an exact sequence.
        for (const platform_test::Call& c : Calls())
        {
            commanded = commanded || (c.message == WM_COMMAND && LOWORD(c.wParam) == ID_ACCEL_EXIT);
            destroyed = destroyed || c.message == WM_DESTROY;
        }
        EXPECT_TRUE(commanded) << "signal " << signal;
        EXPECT_TRUE(destroyed) << "signal " << signal;
        plat::Shutdown();
        struct sigaction now = {};
        // A null new action makes sigaction only read the handler now in force.
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << signal;
    }
}
