// The renderer interface: the cursor stack, the shared operations of the base class, the headless
// renderer over its screen image, screenshots and the display-mode choice.
#include "base/MyImage.h"
#include "engine/DisplayModes.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Scene.h"
#include "engine/gl/GLRenderer.h"
#include "platform/platform.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Runs renderers on the headless platform backend and checks their return codes, pixels, saved
// files and counters. The fixture starts the platform before each test and stops it afterwards; a
// renderer local to a test is gone by then. Start opens the window and then the display, after
// which a scene goes through RenderScene to preparation, drawing and presentation. Small derived
// classes count calls or open up the base class for the tests. Display-mode choice is tested on
// plain lists of modes, without a platform, and the GL renderer without a display.
class RendererTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no renderer is used without a
    // running platform; TearDown still runs.
    void SetUp() override { ASSERT_TRUE(plat::Init(plat::Backend::Headless)); }
    void TearDown() override { plat::Shutdown(); }

    // A headless renderer with its window and a 1024 x 768 display.
    static void Start(CHeadlessRenderer& renderer)
    {
        // The window comes first, as in the other tests that open a display. A fatal failure ends
        // this helper alone, not the test that called it.
        ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, DefWindowProcA), S_OK);
        ASSERT_EQ(renderer.InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
    }
};

// A scene of a given type that counts its preparations.
class TestScene : public CDDScene
{
public:
    explicit TestScene(int type) : m_nType(type) {}
    void PrepareForRendering() override { ++m_nPrepared; }
    int GetSceneType() const override { return m_nType; }
    int m_nType;
    int m_nPrepared = 0;
};

// Nothing overridden: the base class's own behaviour.
struct BareRenderer : CRenderer
{
};

// ---------------------------------------------------------------------------------------------------
// Cursors

struct CursorStep
{
    char op;      // 'P' push, 'O' pop, 'S' set
    uintptr_t id; // for push and set
};

struct CursorCase
{
    const char* name;
    std::vector<CursorStep> steps;
    uintptr_t expectedCurrent;
    int expectedDepth;
};

TEST_F(RendererTest, CursorStackIsLastInFirstOut)
{
    const std::vector<CursorCase> cases = {
        {"pop on an empty stack changes nothing", {{'O', 0}}, IDC_ARROW, 0},
        {"push then pop restores the arrow", {{'P', IDC_WAIT}, {'O', 0}}, IDC_ARROW, 0},
        {"push shows the new cursor", {{'P', IDC_WAIT}}, IDC_WAIT, 1},
        {"nested pushes unwind in reverse", {{'P', IDC_WAIT}, {'P', IDC_ARROW}, {'O', 0}}, IDC_WAIT, 1},
        {"both pops of two pushes", {{'P', IDC_WAIT}, {'P', IDC_ARROW}, {'O', 0}, {'O', 0}}, IDC_ARROW, 0},
        {"a pop too many is harmless", {{'P', IDC_WAIT}, {'O', 0}, {'O', 0}}, IDC_ARROW, 0},
        {"push saves the cursor shown, not the arrow",
         {{'S', IDC_IBEAM}, {'P', IDC_WAIT}, {'O', 0}},
         IDC_IBEAM,
         0},
        {"the same cursor pushed twice", {{'P', IDC_ARROW}, {'P', IDC_ARROW}, {'O', 0}}, IDC_ARROW, 1},
        {"set does not touch the stack", {{'P', IDC_WAIT}, {'S', IDC_CROSS}, {'O', 0}}, IDC_ARROW, 0},
    };
    for (const CursorCase& c : cases)
    {
        // A new renderer for each case starts with the arrow and an empty stack, so no case
        // inherits cursors from the one before.
        CHeadlessRenderer renderer;
        EXPECT_EQ(renderer.GetCurrentCursor(), IDC_ARROW) << c.name;
        // Traced for the case with the I-beam: set shows it, push saves it and shows the wait
        // cursor, pop brings it back and leaves depth 0. In the last case the cross is lost,
        // because pop restores what push had saved, the arrow.
        for (const CursorStep& step : c.steps)
        {
            if (step.op == 'P')
                renderer.PushCursor(step.id);
            else if (step.op == 'O')
                renderer.PopCursor();
            else
                renderer.SetCursor(step.id);
        }
        EXPECT_EQ(renderer.GetCurrentCursor(), c.expectedCurrent) << c.name;
        EXPECT_EQ(plat::GetCurrentCursorId(), c.expectedCurrent) << c.name; // what the system shows
        EXPECT_EQ(renderer.GetCursorStackDepth(), c.expectedDepth) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------------
// The base class

TEST_F(RendererTest, BaseDefaults)
{
    // Operations that need a display refuse with E_FAIL here, while plain queries still answer
    // with fixed defaults. A derived renderer that leaves one of them out inherits these results.
    BareRenderer bare;
    EXPECT_EQ(bare.InitDisplay({24}, 1024, 768, true), E_FAIL);
    EXPECT_EQ(bare.CreateAppWindow(nullptr, SW_SHOW, DefWindowProcA), E_FAIL);
    EXPECT_EQ(bare.RestoreSurfaces(), E_FAIL);
    EXPECT_EQ(bare.ChangeColourDepthDisplayMode(24, false), E_FAIL);
    EXPECT_EQ(bare.SetPalette(nullptr, true), E_FAIL);
    EXPECT_EQ(bare.DrawSystemText(nullptr, "x", 0, 0, 0), E_FAIL);
    EXPECT_EQ(bare.Present(), E_FAIL);
    EXPECT_EQ(bare.DrawImageBuffer(), E_FAIL);
    EXPECT_EQ(bare.BlendPalette(0, 0.5f), E_FAIL);
    EXPECT_EQ(bare.Clear(0), E_FAIL);
    EXPECT_EQ(bare.GetBPP(), 0);
    EXPECT_STREQ(bare.GetErrorString(E_FAIL), "");
    EXPECT_TRUE(bare.IsHardwareAccelerated());
    EXPECT_FALSE(bare.Supports3D());
    EXPECT_EQ(bare.GetScreenFormat(), 25);
    EXPECT_FALSE(bare.IsPaletteMode());
    EXPECT_EQ(bare.GetScreenImage(), nullptr);
    EXPECT_EQ(bare.ShowLoading(false), E_FAIL); // clears and presents, both refused
    EXPECT_EQ(bare.SaveScreenImage("x.bmp"), E_FAIL);
    // This renderer has no screen image either, so E_POINTER shows that the missing name is
    // noticed before the missing image.
    EXPECT_EQ(bare.SaveScreenImage(nullptr), E_POINTER);
}

TEST_F(RendererTest, RenderDispatchesOnTheSceneType)
{
    BareRenderer bare;
    EXPECT_EQ(bare.Render(nullptr), E_FAIL);
    struct Case
    {
        int type;
        HRESULT expected;
    };
    for (const Case& c :
         {Case{DDSCENE_STATIC, S_OK}, Case{DDSCENE_SCROLL, S_OK}, Case{DDSCENE_3D, E_FAIL},
          Case{DDSCENE_3D_SCROLL, E_FAIL}, Case{4, E_FAIL}, Case{-1, E_FAIL}})
    {
        TestScene scene(c.type);
        // The two 2-D types succeed although there is no screen image to draw on; the 3-D types
        // fail because the base class has no 3-D drawing, and 4 and -1 because they are no known
        // type.
        EXPECT_EQ(bare.Render(&scene), c.expected) << "type " << c.type;
    }
}

TEST_F(RendererTest, RenderScenePreparesRendersAndReturnsThePresentation)
{
    CHeadlessRenderer renderer;
    Start(renderer);
    EXPECT_EQ(renderer.RenderScene(nullptr), E_FAIL);
    EXPECT_EQ(renderer.GetPresentCount(), 0);

    TestScene staticScene(DDSCENE_STATIC);
    EXPECT_EQ(renderer.RenderScene(&staticScene), S_OK);
    EXPECT_EQ(staticScene.m_nPrepared, 1);
    EXPECT_EQ(renderer.GetPresentCount(), 1);

    // A scene the renderer cannot draw is still shown: the result is the presentation's.
    TestScene unknown(9);
    EXPECT_EQ(renderer.RenderScene(&unknown), S_OK);
    EXPECT_EQ(unknown.m_nPrepared, 1);
    EXPECT_EQ(renderer.GetPresentCount(), 2);

    BareRenderer bare;
    EXPECT_EQ(bare.RenderScene(&staticScene), E_FAIL); // the base cannot present
}

// A headless renderer whose system text answers as told and records the calls.
class TextRecordingRenderer : public CHeadlessRenderer
{
public:
    explicit TextRecordingRenderer(HRESULT textResult) : m_hrText(textResult) {}
    HRESULT DrawSystemText(void* font, const char* text, int x, int y, COLORREF colour) override
    {
        ++m_nCalls;
        m_pFont = font;
        // Building a std::string from a null pointer is undefined, so null is recorded as empty
        // text.
        m_strText = text ? text : "";
        m_nX = x;
        m_nY = y;
        m_dwColour = colour;
        // Taken at the time of the call, so the test can tell whether the text came before or
        // after the frame was shown.
        m_nPresentsBeforeText = GetPresentCount();
        return m_hrText;
    }
    HRESULT m_hrText;
    int m_nCalls = 0;
    // Starts as a pointer that is not null, so a null found later must have come from a call.
    void* m_pFont = this;
    std::string m_strText;
    int m_nX = 0;
    int m_nY = 0;
    COLORREF m_dwColour = 0;
    int m_nPresentsBeforeText = -1;
};

TEST_F(RendererTest, ShowLoadingClearsWritesAndPresents)
{
    struct Case
    {
        bool withText;
        HRESULT textResult;
        int expectedTextCalls;
    };
    // The first case asks for no text, so its text result plays no part and zero calls are
    // expected.
    for (const Case& c : {Case{false, E_FAIL, 0}, Case{true, E_FAIL, 1}, Case{true, S_OK, 1}})
    {
        TextRecordingRenderer renderer(c.textResult);
        Start(renderer);
        // A colour other than black first, so that the black pixel below must come from
        // ShowLoading's own clear.
        renderer.Clear(0x336699);
        // The text failing only leaves the words out: the cleared screen is presented all the same.
        EXPECT_EQ(renderer.ShowLoading(c.withText), S_OK);
        EXPECT_EQ(renderer.GetPresentCount(), 1);
        EXPECT_EQ(renderer.GetClearColour(), 0u);
        EXPECT_EQ(renderer.GetScreenImage()->GetPixelRGB(512, 384), 0u);
        ASSERT_EQ(renderer.m_nCalls, c.expectedTextCalls);
        if (c.expectedTextCalls)
        {
            EXPECT_EQ(renderer.m_pFont, nullptr);
            EXPECT_EQ(renderer.m_strText, "Loading...");
            EXPECT_EQ(renderer.m_nX, 505);
            EXPECT_EQ(renderer.m_nY, 384);
            EXPECT_EQ(renderer.m_dwColour, 0xFFFFFFu);
            EXPECT_EQ(renderer.m_nPresentsBeforeText, 0); // written before the frame is shown
        }
    }
}

TEST_F(RendererTest, ShowLoadingOnARendererWithoutSystemText)
{
    CHeadlessRenderer renderer; // keeps the base's failing DrawSystemText
    Start(renderer);
    EXPECT_EQ(renderer.DrawSystemText(nullptr, "Loading...", 505, 384, 0xFFFFFF), E_FAIL);
    renderer.Clear(0xFFFFFF);
    EXPECT_EQ(renderer.ShowLoading(true), S_OK);
    EXPECT_EQ(renderer.GetPresentCount(), 1);
    // The point where the words would begin: black shows that the white was cleared and that
    // nothing was written there.
    EXPECT_EQ(renderer.GetScreenImage()->GetPixelRGB(505, 384), 0u);
}

// ---------------------------------------------------------------------------------------------------
// The headless renderer

TEST_F(RendererTest, HeadlessRendererDrawsIntoItsScreenImage)
{
    CHeadlessRenderer renderer;
    EXPECT_EQ(renderer.Present(), E_FAIL); // no display yet
    EXPECT_EQ(renderer.Clear(0), E_FAIL);
    Start(renderer);
    EXPECT_EQ(renderer.GetBPP(), 32); // the most colour bits of the list
    EXPECT_TRUE(renderer.Supports3D());
    const RECT& rc = renderer.GetScreenRect();
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 1024);
    EXPECT_EQ(rc.bottom, 768);

    // Owned by the renderer: reads through it see each later Clear directly, and it must not be
    // used after Shutdown, when GetScreenImage gives null.
    CMyImage* screen = renderer.GetScreenImage();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(renderer.HasImageBuffer());
    EXPECT_EQ(screen->GetWidth(), 1024);
    EXPECT_EQ(screen->GetHeight(), 768);
    EXPECT_EQ(screen->GetFormat(), 25);
    EXPECT_EQ(screen->GetPitch(), 1024 * 3);

    // 0x00BBGGRR lands as blue, green, red bytes on every pixel, first and last.
    ASSERT_EQ(renderer.Clear(0x123456), S_OK);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{1023, 767}, std::pair{517, 300}})
    {
        const uint8_t* p = screen->GetPixelAddress(x, y);
        EXPECT_EQ(p[0], 0x12);
        EXPECT_EQ(p[1], 0x34);
        EXPECT_EQ(p[2], 0x56);
    }
    ASSERT_EQ(renderer.Clear(0), S_OK);
    EXPECT_EQ(screen->GetPixelRGB(1023, 767), 0u);

    // The game's own dispatch: a 3-D scene reaches the 3-D hook, which counts it.
    TestScene scene3D(DDSCENE_3D);
    TestScene battle3D(DDSCENE_3D_SCROLL);
    // Both 3-D types fail on the base class but succeed here, and each adds one to the frame
    // count. Rendering alone presents nothing: the count below is 1 after the single Present.
    EXPECT_EQ(renderer.Render(&scene3D), S_OK);
    EXPECT_EQ(renderer.Render(&battle3D), S_OK);
    EXPECT_EQ(renderer.Get3DFrameCount(), 2);
    EXPECT_EQ(renderer.Present(), S_OK);
    EXPECT_EQ(renderer.GetPresentCount(), 1);

    renderer.Shutdown();
    EXPECT_EQ(renderer.GetScreenImage(), nullptr);
    EXPECT_EQ(renderer.GetWindow(), nullptr);
    EXPECT_EQ(renderer.Present(), E_FAIL);
    renderer.Shutdown(); // twice is harmless
}

TEST_F(RendererTest, HeadlessColourDepthChoiceAndChange)
{
    struct Case
    {
        std::vector<int> depths;
        int expected; // -1: refused
    };
    // The order of the list does not matter, just the largest usable depth: {16, 24} gives 24.
    // Depths 8, 30 and 1 do not count as usable, so {8, 16, 15} gives 16 and {30, 1} is refused,
    // as is an empty list.
    const std::vector<Case> cases = {
        {{24, 32, 16}, 32}, {{16, 24}, 24}, {{16}, 16}, {{8}, -1}, {{}, -1}, {{8, 16, 15}, 16}, {{30, 1}, -1},
    };
    for (const Case& c : cases)
    {
        CHeadlessRenderer renderer;
        ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, DefWindowProcA), S_OK);
        const HRESULT hr = renderer.InitDisplay(c.depths, 1024, 768, true);
        if (c.expected < 0)
        {
            EXPECT_EQ(hr, E_FAIL);
            EXPECT_EQ(renderer.GetScreenImage(), nullptr);
        }
        else
        {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(renderer.GetBPP(), c.expected);
            EXPECT_EQ(renderer.GetScreenImage()->GetFormat(), 25); // every depth shows a 24-bit image
        }
    }

    CHeadlessRenderer renderer;
    EXPECT_EQ(renderer.ChangeColourDepthDisplayMode(24, false), E_FAIL); // no display
    Start(renderer);
    EXPECT_EQ(renderer.ChangeColourDepthDisplayMode(32, false), S_OK); // already
    EXPECT_EQ(renderer.ChangeColourDepthDisplayMode(16, false), S_OK);
    EXPECT_EQ(renderer.GetBPP(), 16);
    // A refused change keeps the depth in use, so the renderer can go on at 16 bits.
    EXPECT_EQ(renderer.ChangeColourDepthDisplayMode(8, false), E_FAIL);
    EXPECT_EQ(renderer.GetBPP(), 16);
    EXPECT_EQ(renderer.ChangeColourDepthDisplayMode(24, true), S_OK);
    EXPECT_EQ(renderer.GetBPP(), 24);
    ASSERT_NE(renderer.GetScreenImage(), nullptr);
    EXPECT_EQ(renderer.GetScreenImage()->GetWidth(), 1024);
}

TEST_F(RendererTest, UnusableFrameSizesAreRefused)
{
    // Each pair spoils one side and keeps the other valid: a zero width, a negative height, and a
    // width far beyond what the renderer accepts.
    for (auto [w, h] : {std::pair{0, 768}, std::pair{1024, -1}, std::pair{100000, 768}})
    {
        CHeadlessRenderer renderer;
        ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, DefWindowProcA), S_OK);
        EXPECT_EQ(renderer.InitDisplay({24}, w, h, true), E_FAIL) << w << "x" << h;
        EXPECT_EQ(renderer.GetScreenImage(), nullptr);
    }
}

// ---------------------------------------------------------------------------------------------------
// Screenshots

class ScreenshotTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // Entered before the body runs, since the tests save under relative names; TearDown undoes
        // both steps in reverse order.
        m_Folder.Enter();
    }
    void TearDown() override
    {
        m_Folder.Leave();
        RendererTest::TearDown();
    }
    rt::TempFolder m_Folder;
    // Must stay below m_Folder: members are initialised in the order they are declared, and this
    // one asks the folder for its path.
    const std::filesystem::path m_Dir = m_Folder.Path();
};

TEST_F(ScreenshotTest, TrueColourScreenIsSavedAsItIs)
{
    CHeadlessRenderer renderer;
    Start(renderer);
    CMyImage* screen = renderer.GetScreenImage();
    // Each written pixel mixes its own coordinates, so a shifted or swapped one would show. At x =
    // 300, y = 7 the low byte is 300 & 0xFF = 0x2C, the next 0x07, the third (300 ^ 7) & 0xFF =
    // 0x2B, together 0x2B072C.
    for (int y = 0; y < 768; y += 7)
        for (int x = 0; x < 1024; x += 5)
            screen->SetPixel(x, y,
                             static_cast<uint32_t>((x & 0xFF) | ((y & 0xFF) << 8) | ((x ^ y) & 0xFF) << 16));

    // The screenshot folder is made when missing.
    ASSERT_EQ(renderer.SaveScreenImage("screenshots\\screen_menu-frame0.bmp"), S_OK);
    CMyImage saved;
    ASSERT_EQ(saved.LoadBmp("screenshots\\screen_menu-frame0.bmp"), S_OK);
    ASSERT_EQ(saved.GetWidth(), 1024);
    ASSERT_EQ(saved.GetHeight(), 768);
    ASSERT_EQ(saved.GetFormat(), 25);
    // Compared row by row from each image's own address, so a difference in pitch or row order
    // does not matter, just the 3072 pixel bytes.
    for (int y = 0; y < 768; ++y)
        ASSERT_EQ(std::memcmp(saved.GetPixelAddress(0, y), screen->GetPixelAddress(0, y), 1024 * 3), 0) << y;
}

// A renderer with an 8-bit screen image, as a palette display has.
class PaletteRenderer : public CRenderer
{
public:
    PaletteRenderer()
    {
        // Format and size have to be set before CreateImageBuffer, which takes no arguments and
        // works from these members.
        m_nScreenFormat = 5;
        m_nWidth = 16;
        m_nHeight = 8;
        SetScreenRect();
        EXPECT_EQ(CreateImageBuffer(), S_OK);
    }
    void Store(const uint32_t* entries) { StorePalette(entries); }
};

TEST_F(ScreenshotTest, PaletteScreenIsSavedWithTheCurrentPalette)
{
    PaletteRenderer renderer;
    ASSERT_TRUE(renderer.IsPaletteMode());
    CMyImage* screen = renderer.GetScreenImage();
    ASSERT_NE(screen, nullptr);
    // The 128 pixels get the indexes 0 to 127, each once: the last is 7 * 16 + 15 = 127. The upper
    // half of the palette is stored, but no pixel refers to it.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            screen->SetPixel8(x, y, static_cast<uint8_t>(y * 16 + x));
    std::vector<uint32_t> palette(256);
    // The three bytes differ in how they run, so swapped channels would show. Entry 100 is made of
    // 0x64, 255 - 100 = 0x9B and 700 & 0xFF = 0xBC, giving 0xBC9B64.
    for (int i = 0; i < 256; ++i)
        palette[i] = static_cast<uint32_t>(i | ((255 - i) << 8) | ((i * 7 & 0xFF) << 16));
    renderer.Store(palette.data());
    EXPECT_EQ(renderer.GetLastBlendAmount(), 1.0f);
    EXPECT_EQ(renderer.GetLastBlendColour(), 0xFFFFFFu);

    ASSERT_EQ(renderer.SaveScreenImage("shot.bmp"), S_OK);
    EXPECT_EQ(screen->GetPalette(), nullptr); // attached for the call only

    CMyImage saved;
    ASSERT_EQ(saved.LoadBmp("shot.bmp"), S_OK);
    ASSERT_EQ(saved.GetFormat(), 5);
    // Colours are compared, not indexes, so one check covers both the saved pixels and the saved
    // palette.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(saved.GetPixelRGB(x, y), palette[y * 16 + x]) << x << "," << y;
}

TEST_F(ScreenshotTest, AFailedSaveIsReported)
{
    CHeadlessRenderer renderer;
    Start(renderer);
    std::filesystem::create_directories("blocked.bmp"); // a folder where the file should go
    EXPECT_TRUE(FAILED(renderer.SaveScreenImage("blocked.bmp")));
}

// ---------------------------------------------------------------------------------------------------
// Display modes

TEST(DisplayModes, TheBestAndTheMinimumCandidate)
{
    // The fields are width, height, bits and rate. Some entries are decoys: 800 x 600 has the
    // wrong size, no case lists 8 bits, and 120 lies above each desktop rate used below.
    const std::vector<SDisplayMode> modes = {
        {1024, 768, 16, 60},  {1024, 768, 16, 75}, {1024, 768, 32, 60}, {1024, 768, 32, 85},
        {1024, 768, 32, 120}, {800, 600, 32, 60},  {1024, 768, 8, 60},  {1024, 768, 24, 70},
    };
    struct Case
    {
        const char* name;
        std::vector<int> depths;
        int desktopRate;
        bool found;
        SDisplayMode best;
        SDisplayMode minimum;
    };
    // Traced for the first case: at 1024 x 768 the rates up to 85 leave 32 bits at 60 and 85, so
    // the best is 32 at 85; the minimum takes the fewest bits, 16, and then the slowest rate, 60.
    // With a desktop rate of 50 nothing is slow enough, as the slowest mode runs at 60.
    const std::vector<Case> cases = {
        {"most bits, then the fastest rate up to the desktop's",
         {24, 32, 16},
         85,
         true,
         {1024, 768, 32, 85},
         {1024, 768, 16, 60}},
        {"rates above the desktop's are never chosen",
         {24, 32, 16},
         60,
         true,
         {1024, 768, 32, 60},
         {1024, 768, 16, 60}},
        {"only listed depths", {16, 24}, 100, true, {1024, 768, 24, 70}, {1024, 768, 16, 60}},
        {"a single candidate is both", {24}, 100, true, {1024, 768, 24, 70}, {1024, 768, 24, 70}},
        {"nothing at the size and depth", {15}, 100, false, {}, {}},
        {"nothing at a low enough rate", {24, 32}, 50, false, {}, {}},
    };
    for (const Case& c : cases)
    {
        const SDisplayModeCandidates found = DISPLAY_FindModes(modes, c.depths, 1024, 768, c.desktopRate);
        ASSERT_EQ(found.bFound, c.found) << c.name;
        if (!c.found)
            continue;
        EXPECT_EQ(found.best.nBitsPerPixel, c.best.nBitsPerPixel) << c.name;
        EXPECT_EQ(found.best.nRefreshRate, c.best.nRefreshRate) << c.name;
        EXPECT_EQ(found.minimum.nBitsPerPixel, c.minimum.nBitsPerPixel) << c.name;
        EXPECT_EQ(found.minimum.nRefreshRate, c.minimum.nRefreshRate) << c.name;
        EXPECT_EQ(found.best.nWidth, 1024) << c.name;
    }
}

TEST(DisplayModes, ARefusedSwitchFallsBackToTheMinimum)
{
    SDisplayModeCandidates candidates;
    candidates.bFound = true;
    candidates.best = {1024, 768, 32, 85};
    candidates.minimum = {1024, 768, 16, 60};
    struct Case
    {
        bool acceptBest;
        bool acceptMinimum;
        bool switched;
        int chosenBits;
        int attempts;
    };
    // An accepted best mode ends the search after one attempt; a refusal brings one more, with the
    // minimum. When both are refused, the chosen mode must read 0 bits.
    for (const Case& c :
         {Case{true, true, true, 32, 1}, Case{false, true, true, 16, 2}, Case{false, false, false, 0, 2}})
    {
        int attempts = 0;
        SDisplayMode chosen;
        const bool switched = DISPLAY_SwitchMode(
            candidates,
            [&](const SDisplayMode& mode)
            {
                ++attempts;
                return mode.nBitsPerPixel == 32 ? c.acceptBest : c.acceptMinimum;
            },
            &chosen);
        EXPECT_EQ(switched, c.switched);
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(chosen.nBitsPerPixel, c.chosenBits);
    }
    // Candidates with nothing found give false even though the callback would accept any mode;
    // null is allowed here for the chosen mode.
    EXPECT_FALSE(DISPLAY_SwitchMode(
        SDisplayModeCandidates{}, [](const SDisplayMode&) { return true; }, nullptr));
}

TEST_F(RendererTest, OnlyTheOldGenericSoftwareImplementationIsUnaccelerated)
{
    struct Case
    {
        const char* vendor;
        const char* version;
        bool generic;
    };
    // Both strings must match in full. A trailing space in the version, a shorter vendor name or a
    // null on either side gives false. The message swaps null for a word, since streaming a null
    // char pointer is undefined.
    for (const Case& c : {Case{"Microsoft Corporation", "1.1.0", true},
                          Case{"Mesa", "4.5 (Compatibility Profile) Mesa 24.0", false},
                          Case{"Microsoft Corporation", "1.1.0 ", false},
                          Case{"Microsoft Corporation", "4.6", false}, Case{"Microsoft", "1.1.0", false},
                          Case{nullptr, "1.1.0", false}, Case{"Microsoft Corporation", nullptr, false}})
        EXPECT_EQ(CGLRenderer::IsGenericSoftwareImplementation(c.vendor, c.version), c.generic)
            << (c.vendor ? c.vendor : "(null)") << " / " << (c.version ? c.version : "(null)");

    CGLRenderer renderer; // no display yet: nothing speaks against acceleration
    EXPECT_TRUE(renderer.IsHardwareAccelerated());
    EXPECT_TRUE(renderer.Supports3D());
    EXPECT_EQ(renderer.Present(), E_FAIL);
    EXPECT_EQ(renderer.Clear(0), E_FAIL);
}

TEST_F(RendererTest, GLVideoOptionsMapOntoTheRenderer)
{
    CGLRenderer renderer;
    EXPECT_TRUE(renderer.GetAnisotropicFiltering());
    EXPECT_TRUE(renderer.GetFog());
    EXPECT_TRUE(renderer.GetFullSizeTextures());
    EXPECT_TRUE(renderer.GetSortedBillboards());
    EXPECT_FALSE(renderer.GetNoTextureCompression());
    EXPECT_EQ(renderer.GetLastRenderTime(), 0u);
    EXPECT_FALSE(renderer.Is2DMode());

    // The option for no texture compression reads false before and after this call, so the second
    // call is the one that shows it can change.
    renderer.SetVideoOptions(false, false, false, true);
    EXPECT_FALSE(renderer.GetAnisotropicFiltering());
    EXPECT_FALSE(renderer.GetFog());
    EXPECT_FALSE(renderer.GetFullSizeTextures());
    EXPECT_FALSE(renderer.GetSortedBillboards());
    EXPECT_FALSE(renderer.GetNoTextureCompression());
    // Four arguments drive the five options. The first, third and fourth flip between the two
    // calls, and the four options checked below flip with them; the second stays false.
    renderer.SetVideoOptions(true, false, true, false);
    EXPECT_TRUE(renderer.GetAnisotropicFiltering());
    EXPECT_TRUE(renderer.GetFullSizeTextures());
    EXPECT_TRUE(renderer.GetSortedBillboards());
    EXPECT_TRUE(renderer.GetNoTextureCompression());
}
} // namespace
