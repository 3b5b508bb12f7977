/*
 * Scripts mouse, keyboard, text and window events into the headless back end, checks the Win32
 * messages that come out, and tests the conversion helpers behind them. The scripted tests share a
 * fixture whose SetUp has already removed the first WM_SIZE, so Drain returns just what the test
 * itself queued. They read the queue without dispatching, so the recording window procedure takes
 * no part. The text, frame geometry and SDL key tests call plat::detail functions directly without
 * starting the platform, while the cursor tests start it without a window.
 */
#include "platform/HeadlessWindow.h"
#include "platform/PlatformInternal.h"

#include "base/TextConv.h"

#include <string>

namespace
{

using platform_test::HeadlessWindowTest;

using ScriptedInputTest = HeadlessWindowTest;

// Reduces messages to their ids, so that one comparison covers order and count. Tests assert on
// the result before they index into the drained vector, which keeps those accesses in bounds.
std::vector<UINT> MessagesOf(const std::vector<MSG>& all)
{
    std::vector<UINT> out;
    for (const MSG& m : all)
        out.push_back(m.message);
    return out;
}

TEST_F(ScriptedInputTest, MousePositionsArePackedAsFrameWordsAndClamped)
{
    struct Case
    {
        // The position given to the script, which may lie outside the 1024x768 frame.
        int x, y;
        // The expected position after clamping to 0..1023 and 0..767. The words are unsigned, so
        // an unclamped -5 would be packed as 65531.
        WORD packedX, packedY;
    };
    const Case cases[] = {
        {0, 0, 0, 0},       {1023, 767, 1023, 767}, {512, 384, 512, 384},
        {-5, 900, 0, 767},  {2000, -1, 1023, 0},
    };
    for (const Case& c : cases)
    {
        plat::ScriptMouseMove(c.x, c.y);
        // Draining in each pass keeps the cases apart; a move left waiting would show up in the
        // next case's sequence.
        const auto all = Drain();
        ASSERT_EQ(MessagesOf(all), (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE}));
        const MSG& move = all[1];
        EXPECT_EQ(move.hwnd, m_hwnd);
        EXPECT_EQ(move.wParam, WPARAM{0});
        EXPECT_EQ(LOWORD(move.lParam), c.packedX) << c.x << "," << c.y;
        EXPECT_EQ(HIWORD(move.lParam), c.packedY) << c.x << "," << c.y;
        // The message's pt holds the same clamped frame position as lParam, so (-5, 900) gives (0,
        // 767) in both.
        EXPECT_EQ(move.pt.x, c.packedX);
        EXPECT_EQ(move.pt.y, c.packedY);
    }
}

TEST_F(ScriptedInputTest, ClickIsMoveDownUpWithButtonFlags)
{
    // A click brings its own move first, so the window sees the pointer at (100, 200) before the
    // button goes down there.
    plat::ScriptClick(100, 200);
    const auto all = Drain();
    ASSERT_EQ(MessagesOf(all), (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(all[2].wParam, MK_LBUTTON); // the button is down during its own down message
    EXPECT_EQ(all[3].wParam, WPARAM{0});
    EXPECT_EQ(all[3].lParam, MAKELPARAM(100, 200));

    // The first argument selects the left button and the second says whether it goes down, so this
    // presses the right one. Unlike ScriptClick it adds no move: the WM_SETCURSOR and WM_MOUSEMOVE
    // in the expected list come from the drag.
    plat::ScriptMouseButton(false, true, 5, 6);
    plat::ScriptMouseMove(7, 8); // dragging with the right button
    plat::ScriptMouseButton(false, false, 7, 8);
    const auto right = Drain();
    ASSERT_EQ(MessagesOf(right), (std::vector<UINT>{WM_RBUTTONDOWN, WM_SETCURSOR, WM_MOUSEMOVE, WM_RBUTTONUP}));
    EXPECT_EQ(right[0].wParam, MK_RBUTTON);
    // wParam reflects the buttons held after the event, so the flag is present during the drag and
    // gone in the up message.
    EXPECT_EQ(right[2].wParam, MK_RBUTTON);
    EXPECT_EQ(right[3].wParam, WPARAM{0});
}

TEST_F(ScriptedInputTest, BackendMouseMovesCoalesceWhileWaiting)
{
    // The second move arrives while the first is still waiting. One WM_SETCURSOR and WM_MOUSEMOVE
    // pair remains and carries the later position, so a slow reader gets the newest position
    // instead of a backlog.
    plat::detail::PostMouseMove(10, 10, true);
    plat::detail::PostMouseMove(20, 30, true);
    const auto all = Drain();
    ASSERT_EQ(MessagesOf(all), (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE}));
    EXPECT_EQ(all[1].lParam, MAKELPARAM(20, 30));
}

TEST_F(ScriptedInputTest, KeyPressesGiveKeyAndCharacterMessages)
{
    struct Case
    {
        // A virtual key code, which for letters is the upper-case character.
        int key;
        bool alt;
        std::vector<UINT> messages;
        int ch; // the WM_CHAR, -1 for none
    };
    // 'A' without Shift gives the character 'a'. Enter, Backspace and Escape also produce
    // characters (13, 8 and 27), F1 produces none, and Alt turns the pair into the WM_SYS variants
    // with no WM_CHAR.
    const Case cases[] = {
        {'A', false, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, 'a'},
        {'7', false, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, '7'},
        {VK_RETURN, false, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, 13},
        {VK_BACK, false, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, 8},
        {VK_ESCAPE, false, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, 27},
        {VK_F1, false, {WM_KEYDOWN, WM_KEYUP}, -1},
        {'X', true, {WM_SYSKEYDOWN, WM_SYSKEYUP}, -1},
    };
    for (const Case& c : cases)
    {
        plat::ScriptKeyPress(c.key, c.alt);
        const auto all = Drain();
        ASSERT_EQ(MessagesOf(all), c.messages) << c.key;
        // In each case the key-down comes first and the key-up last, both with the virtual key; a
        // character, if there is one, sits between them at index 1.
        EXPECT_EQ(all.front().wParam, WPARAM(c.key));
        EXPECT_EQ(all.back().wParam, WPARAM(c.key));
        EXPECT_NE(all.back().lParam & (LPARAM(1) << 31), 0); // key-up transition bit
        if (c.ch >= 0)
        {
            EXPECT_EQ(all[1].wParam, WPARAM(c.ch)) << c.key;
        }
    }

    plat::ScriptKey(VK_SHIFT, true);
    plat::ScriptKeyPress('Q');
    plat::ScriptKey(VK_SHIFT, false);
    const auto shifted = Drain();
    // Shift down, Q down, the character, Q up, Shift up. Index 2 is the character, and it is upper
    // case because Shift is held.
    ASSERT_EQ(shifted.size(), 5u);
    EXPECT_EQ(shifted[2].wParam, WPARAM{'Q'});
}

TEST_F(ScriptedInputTest, AsyncKeyStateFollowsScriptedKeys)
{
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    plat::ScriptKey(VK_SHIFT, true);
    // Reading uses up the low bit, so the second call returns 0x8000 although the key is still
    // down. The cast is needed because the function returns a signed 16-bit value, which is
    // negative once bit 15 is set.
    EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState(VK_SHIFT)), 0x8001u); // down, and pressed since
    EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState(VK_SHIFT)), 0x8000u);
    // A held Shift also shows in the flags of mouse messages; no button is down, so MK_SHIFT
    // stands alone.
    plat::ScriptMouseMove(1, 1);
    EXPECT_EQ(Drain().back().wParam, MK_SHIFT);
    plat::ScriptKey(VK_SHIFT, false);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    // Virtual key codes run from 0 to 255; the values just outside that range read as not pressed.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);

    plat::ScriptMouseButton(true, true, 0, 0);
    // Mouse buttons share the key state. Masking with 0x8000 tests whether the button is down now
    // and ignores the pressed-since bit.
    EXPECT_NE(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
    plat::ScriptMouseButton(true, false, 0, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
}

TEST_F(ScriptedInputTest, MinimiseRestoreAndCharacters)
{
    plat::ScriptMinimise(true);
    plat::ScriptMinimise(false);
    plat::ScriptChar(static_cast<char>(0xE9));
    const auto all = Drain();
    ASSERT_EQ(MessagesOf(all), (std::vector<UINT>{WM_SIZE, WM_SIZE, WM_CHAR}));
    EXPECT_EQ(all[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(all[1].wParam, SIZE_RESTORED);
    // Restoring reports the full frame size again, width in the low word and height in the high
    // word.
    EXPECT_EQ(all[1].lParam, MAKELPARAM(1024, 768));
    EXPECT_EQ(all[2].wParam, WPARAM{0xE9}); // not sign-extended
}

// A character the code page cannot hold arrives as the substitute, for the text field to refuse.
TEST_F(ScriptedInputTest, TextInputBecomesWindows1252Characters)
{
    // Ten UTF-8 bytes become five messages, one for each character. The euro sign takes three
    // bytes here but is the single byte 0x80 in Windows-1252.
    plat::ScriptText("a\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD!"); // a, e-acute, euro, a CJK sign, !
    std::vector<WPARAM> chars;
    for (const MSG& m : Drain())
    {
        EXPECT_EQ(m.message, UINT{WM_CHAR});
        chars.push_back(m.wParam);
    }
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 0xE9, 0x80, plat::CHAR_NOT_IN_CODE_PAGE, '!'}));
}

TEST(TextConversionTest, Utf8ToWindows1252)
{
    struct Case
    {
        const char* utf8;
        std::string expected;
    };
    // Without a substitute, whatever the code page cannot hold is dropped and conversion goes on
    // with the next character, so the four-byte sign before x leaves "x". Malformed bytes are
    // skipped in the same way: a stray 0x80, then x, then a cut-off 0xC3 also leaves "x".
    const Case cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9\xC3\xBF\xC2\xA0", "\xE9\xFF\xA0"},
        {"\xE2\x82\xAC\xC5\xB8\xE2\x84\xA2", "\x80\x9F\x99"}, // euro, Y-diaeresis, trade mark
        {"\xC2\x81", ""},                                     // a C1 control
        {"\xF0\x9F\x98\x80x", "x"},                           // outside the code page
        {"\xC0\xAFx", "x"},                                   // overlong form
        {"\x80x\xC3", "x"},                                   // stray and truncated bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::detail::Utf8ToWindows1252(c.utf8), c.expected) << c.utf8;
    // With a substitute, only characters outside the code page take it (not controls or bad bytes).
    EXPECT_EQ(plat::detail::Utf8ToWindows1252("\xF0\x9F\x98\x80x\xC2\x81\xC0\xAF\xE4\xB8\xAD", '#'), "#x#");
    // The way back: 0xE9 grows to the two bytes C3 A9 and 0x80 to the three bytes of the euro
    // sign.
    EXPECT_EQ(plat::detail::Windows1252ToUtf8("Vellgard \xE9\x80"), "Vellgard \xC3\xA9\xE2\x82\xAC");
}

// The platform keeps its own copy of the code page (it may not include the base library): it must
// agree with the base library's table on every printable character of the Basic Multilingual Plane.
TEST(TextConversionTest, ThePlatformsCodePageIsTheBaseLibrarys)
{
    for (char32_t cp = 0x20; cp <= 0xFFFD; ++cp)
    {
        if (cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || (cp >= 0xD800 && cp <= 0xDFFF))
            continue; // controls and surrogates: not typed text
        // With the surrogates skipped, each code point in the loop is a complete character in one
        // char16_t.
        const std::string utf8 = WLIB_WideToUtf8String(std::u16string(1, static_cast<char16_t>(cp)));
        const char base = WLIB_WideCharToAnsi(cp);
        // The base library answers '?' for a character it cannot hold, where the platform returns
        // an empty string. A '?' therefore counts as "not held" unless the code point is the
        // question mark itself.
        const std::string expected = (base == '?' && cp != U'?') ? std::string() : std::string(1, base);
        ASSERT_EQ(plat::detail::Utf8ToWindows1252(utf8), expected) << "U+" << std::hex << static_cast<uint32_t>(cp);
    }
}

TEST(FrameGeometryTest, FrameFitsTheDrawableWithItsAspect)
{
    struct Case
    {
        int w, h;
        plat::Viewport expected;
    };
    // 1920x1080 is wider than 4:3, so the height decides: 1080 * 4 / 3 = 1440, and half of the 480
    // left over gives x = 240. At 1280x1024 the width decides: 1280 * 3 / 4 = 960, which leaves 64
    // and so y = 32.
    const Case cases[] = {
        {1024, 768, {0, 0, 1024, 768}},
        {1920, 1080, {240, 0, 1440, 1080}}, // pillars left and right
        {1280, 1024, {0, 32, 1280, 960}},   // bars above and below
        {800, 600, {0, 0, 800, 600}},
    };
    for (const Case& c : cases)
    {
        const plat::Viewport vp = plat::detail::FitFrame(c.w, c.h, 1024, 768);
        EXPECT_EQ(vp.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(vp.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(vp.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(vp.height, c.expected.height) << c.w << "x" << c.h;
    }
}

TEST(FrameGeometryTest, WindowPositionsMapToFramePixels)
{
    struct Case
    {
        // Positions come in window units while the frame is placed in drawable pixels, so both
        // sizes are needed; they differ on high-density displays.
        int x, y, windowW, windowH, drawableW, drawableH;
        LONG fx, fy;
    };
    // For (960, 540), taking off the 240 pillar leaves 720, and 720 * 1024 / 1440 = 512; 540 * 768
    // / 1080 = 384. For (100, 500) x falls left of the frame and becomes 0, while y is 355.6 cut
    // down to 355. In the last case the doubling into the drawable cancels out.
    const Case cases[] = {
        {240, 0, 1920, 1080, 1920, 1080, 0, 0},
        {1679, 1079, 1920, 1080, 1920, 1080, 1023, 767},
        {960, 540, 1920, 1080, 1920, 1080, 512, 384},
        {100, 500, 1920, 1080, 1920, 1080, 0, 355},    // in the pillar: clamped to the edge
        {1900, 5, 1920, 1080, 1920, 1080, 1023, 3},
        {512, 384, 1024, 768, 2048, 1536, 512, 384},   // high-density display
    };
    for (const Case& c : cases)
    {
        const POINT p = plat::detail::WindowToFrame(c.x, c.y, c.windowW, c.windowH, c.drawableW, c.drawableH, 1024, 768);
        EXPECT_EQ(p.x, c.fx) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.fy) << c.x << "," << c.y;
    }
}

class CursorTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(plat::Init(plat::Backend::Headless)); }
    void TearDown() override { plat::Shutdown(); }
};

TEST_F(CursorTest, ShowCursorKeepsWindowsCounter)
{
    // ShowCursor returns the counter after the change, and the counter is not limited to 0 or -1:
    // two hides need two shows to get back to 0.
    EXPECT_EQ(plat::GetCursorCounter(), 0);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(ShowCursor(TRUE), 1);
    EXPECT_EQ(plat::GetCursorCounter(), 1);
    // The counter stands at 1 here, so the 0 after the second Init shows that a restart resets it.
    // TearDown ends this second session.
    plat::Shutdown();
    ASSERT_TRUE(plat::Init(plat::Backend::Headless));
    EXPECT_EQ(plat::GetCursorCounter(), 0);
}

TEST_F(CursorTest, SystemCursorsAreCachedHandles)
{
    // The arrow is current before any SetCursor call, which is why the first SetCursor below
    // returns the arrow's handle.
    EXPECT_EQ(plat::GetCurrentCursorId(), IDC_ARROW);
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), wait);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_NE(arrow, wait);

    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(plat::GetCurrentCursorId(), IDC_WAIT);
    // Null is a valid argument that leaves no cursor selected, reported as id 0; the previous
    // handle is still returned.
    EXPECT_EQ(SetCursor(nullptr), wait);
    EXPECT_EQ(plat::GetCurrentCursorId(), 0u);

    SetCursor(wait);
    // This address holds no object, so SetCursor has to recognise its handles without reading
    // through the pointer.
    HCURSOR__* foreign = reinterpret_cast<HCURSOR__*>(0x1234);
    EXPECT_EQ(SetCursor(foreign), wait); // not a cursor: nothing changes
    EXPECT_EQ(plat::GetCurrentCursorId(), IDC_WAIT);

    // An unknown id gives null, and so does a known id asked for with a module instance: system
    // cursors are loaded with a null instance.
    EXPECT_EQ(LoadCursorA(nullptr, 12345), nullptr);
    EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(0x400000), IDC_ARROW), nullptr);
}

} // namespace

namespace
{

TEST(SdlKeyMapTest, SdlKeysBecomeWindowsVirtualKeys)
{
    // SDL's values: a key code is the character or the scan code with bit 30; KMOD_NUM is 0x1000.
    constexpr int32_t kScancodeKey = 1 << 30;
    constexpr uint16_t kNumLock = 0x1000;
    struct Case
    {
        const char* what;
        int32_t key;
        // The physical position of the key, which decides when the key code has no virtual key of
        // its own.
        int32_t scancode;
        uint16_t mod;
        int vk;
    };
    // Scan code 4 is the A position of a US keyboard. With key code 'q' it still gives 'Q',
    // because the layout's letter wins; with the Cyrillic 0x0444 it gives 'A' from the position.
    // Keypad keys depend on the modifier: scan code 89 is VK_NUMPAD0 + 1 with Num Lock and VK_END
    // without.
    const Case cases[] = {
        {"letter", 'a', 4, 0, 'A'},
        {"letter of the layout, not the position", 'q', 4, 0, 'Q'},
        {"non-Latin letter falls back to its position", 0x0444, 4, 0, 'A'},
        {"digit", '5', 34, 0, '5'},
        {"F1", kScancodeKey | 58, 58, 0, VK_F1},
        {"keypad 1 with Num Lock", kScancodeKey | 89, 89, kNumLock, VK_NUMPAD0 + 1},
        {"keypad 1 without Num Lock", kScancodeKey | 89, 89, 0, VK_END},
        {"keypad point with Num Lock", kScancodeKey | 99, 99, kNumLock, VK_DECIMAL},
        {"keypad point without Num Lock", kScancodeKey | 99, 99, 0, VK_DELETE},
        {"Enter", '\r', 40, 0, VK_RETURN},
        {"Escape", 27, 41, 0, VK_ESCAPE},
        {"semicolon key", ';', 51, 0, 0xBA},
        {"volume key the game cannot see", kScancodeKey | 128, 128, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::detail::SdlKeyToVirtualKey(c.key, c.scancode, c.mod), c.vk) << c.what;
}

} // namespace
