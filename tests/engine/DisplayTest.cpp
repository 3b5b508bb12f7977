// The software display over the headless platform: the depth fallback with depths the platform
// refuses, error names, palettes and their blend, lost window surfaces, the image buffer and the
// software cursor.
#include "base/MyImage.h"
#include "engine/ddutil.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
// Checks CDisplay by driving it through window creation, InitDisplay, drawing and Present, then
// reading back its results and the platform's own state. The fixture starts a headless platform
// before a test body and shuts it down afterwards. Displays are locals of the test bodies, so they
// are destroyed while the platform is still running. Refused depths and lost surfaces are scripted
// through the plat functions, and a script has to be set before the display call that is meant to
// meet it. Pixel checks read the image buffer's raw bytes by pitch, three bytes a pixel at 24
// bits.
class DisplayTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no display is made on a
    // platform that did not start.
    void SetUp() override { ASSERT_TRUE(plat::Init(plat::Backend::Headless)); }
    void TearDown() override { plat::Shutdown(); }

    // The window and a display at the first depth the platform takes.
    static void Start(CDisplay& display, const std::vector<int>& depths = {24, 32, 16})
    {
        ASSERT_EQ(display.CreateAppWindow(nullptr, SW_SHOW, DefWindowProcA), S_OK);
        ASSERT_EQ(display.InitDisplay(depths, 1024, 768, true), S_OK);
    }

    // 256 entries: a grey ramp (entry i = i, i, i).
    static std::array<uint32_t, 256> GreyRamp()
    {
        // With equal channels, a blend result depends on the index alone: entry 200 is 0x00C8C8C8,
        // so its red, green and blue all start from 200.
        std::array<uint32_t, 256> entries{};
        for (uint32_t i = 0; i < 256; ++i)
            entries[i] = i | (i << 8) | (i << 16);
        return entries;
    }
};

// ---------------------------------------------------------------------------------------------------
// Depths

struct DepthCase
{
    // Tried in this order; the first depth that is not refused wins.
    std::vector<int> depths;
    std::vector<int> refused;
    HRESULT result;
    // Stays 0 when no depth was accepted.
    int bpp;          // the display's depth after InitDisplay
    int screenFormat; // the screen image's format
};

TEST_F(DisplayTest, InitDisplayTakesTheFirstDepthThePlatformAccepts)
{
    // The row with E_FAIL carries a format just to fill the field; the loop leaves that row before
    // comparing formats.
    const DepthCase cases[] = {
        {{24, 32, 16}, {}, S_OK, 24, MYIMAGE_FORMAT_BGR},
        {{24, 32, 16}, {24}, S_OK, 32, MYIMAGE_FORMAT_BGR},
        {{24, 32, 16}, {24, 32}, S_OK, 16, MYIMAGE_FORMAT_BGR},
        {{24, 32, 16}, {24, 32, 16}, E_FAIL, 0, MYIMAGE_FORMAT_BGR},
        {{8}, {}, S_OK, 8, MYIMAGE_FORMAT_PAL8},
        {{12, 32}, {}, S_OK, 32, MYIMAGE_FORMAT_BGR}, // a depth no display has is refused too
    };
    for (const DepthCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "first depth " << c.depths.front() << ", " << c.refused.size() << " refused");
        // SetUp has already started the platform, so it is restarted here to give each row a fresh
        // one. The display of the previous row went out of scope at the end of its pass, before
        // this shutdown.
        plat::Shutdown();
        ASSERT_TRUE(plat::Init(plat::Backend::Headless));
        plat::ScriptRefusedFrameDepths(c.refused);
        CDisplay display;
        ASSERT_EQ(display.CreateAppWindow(nullptr, SW_SHOW, DefWindowProcA), S_OK);
        EXPECT_EQ(display.InitDisplay(c.depths, 1024, 768, true), c.result);
        EXPECT_EQ(display.GetBPP(), c.bpp);
        // A failed InitDisplay leaves no screen image, and Present answers E_POINTER instead of
        // drawing. The checks further down dereference the image, so this row must stop here.
        if (FAILED(c.result))
        {
            EXPECT_EQ(display.GetScreenImage(), nullptr);
            EXPECT_EQ(display.Present(), E_POINTER);
            continue;
        }
        EXPECT_EQ(display.GetScreenFormat(), c.screenFormat);
        ASSERT_NE(display.GetScreenImage(), nullptr);
        EXPECT_EQ(display.GetScreenImage()->GetWidth(), 1024);
        EXPECT_EQ(display.GetScreenImage()->GetHeight(), 768);
        EXPECT_TRUE(display.HasImageBuffer());
        EXPECT_FALSE(display.Supports3D());
        EXPECT_EQ(display.Present(), S_OK);
    }
}

TEST_F(DisplayTest, ChangingToTheCurrentDepthDoesNothing)
{
    CDisplay display;
    Start(display);
    // Start took 24, the first depth in its list. The address is kept to show that asking for 24
    // again leaves the same image in place, even with the second argument true.
    const CMyImage* image = display.GetScreenImage();
    EXPECT_EQ(display.ChangeColourDepthDisplayMode(24, true), S_OK);
    EXPECT_EQ(display.GetScreenImage(), image);
    EXPECT_EQ(display.GetBPP(), 24);

    // Another depth, made again: a new display at that depth alone.
    EXPECT_EQ(display.ChangeColourDepthDisplayMode(8, true), S_OK);
    EXPECT_EQ(display.GetBPP(), 8);
    EXPECT_EQ(display.GetScreenFormat(), MYIMAGE_FORMAT_PAL8);
    // A refused depth without making the display again: the mode change fails, nothing else changes.
    plat::ScriptRefusedFrameDepths({16});
    EXPECT_EQ(display.ChangeColourDepthDisplayMode(16, false), DDERR_UNSUPPORTEDMODE);
    EXPECT_EQ(display.GetBPP(), 8);
}

// ---------------------------------------------------------------------------------------------------
// Error names

TEST_F(DisplayTest, ErrorStringsNameTheCodes)
{
    // Several DirectDraw codes share their values with general COM codes, so E_FAIL has to come
    // back as DDERR_GENERIC. Known names end in a blank and the fallback text does not; the
    // comparison is exact, so both matter. E_POINTER gets the fallback, although Present and Clear
    // can return it.
    const struct
    {
        HRESULT hr;
        const char* name;
    } cases[] = {
        {S_OK, "DD_OK "},
        {E_FAIL, "DDERR_GENERIC "},
        {E_INVALIDARG, "DDERR_INVALIDPARAMS "},
        {E_NOTIMPL, "DDERR_UNSUPPORTED "},
        {E_OUTOFMEMORY, "DDERR_OUTOFMEMORY "},
        {DDERR_SURFACELOST, "DDERR_SURFACELOST "},
        {static_cast<HRESULT>(0x8876021Cu), "DDERR_WASSTILLDRAWING "},
        {DDERR_XALIGN, "DDERR_XALIGN "},
        {DDERR_DEVICEDOESNTOWNSURFACE, "DDERR_DEVICEDOESNTOWNSURFACE "},
        {static_cast<HRESULT>(0x800401F0u), "DDERR_NOTINITIALIZED "},
        {static_cast<HRESULT>(0x88760001u), "UNKOWN DD ERROR"},
        {E_POINTER, "UNKOWN DD ERROR"},
    };
    CDisplay display;
    for (const auto& c : cases)
        EXPECT_STREQ(display.GetErrorString(c.hr), c.name) << std::hex << static_cast<uint32_t>(c.hr);
}

// ---------------------------------------------------------------------------------------------------
// Palettes

TEST_F(DisplayTest, StoringTwiceLeavesOnePairOfTables)
{
    CDisplay display;
    Start(display, {8});
    std::array<uint32_t, 256> first{};
    // No grey entry can equal this colour, as its three channels differ. One entry left over from
    // the first store would therefore fail the comparisons below.
    first.fill(0x00112233);
    const std::array<uint32_t, 256> second = GreyRamp();
    EXPECT_EQ(display.SetPalette(first.data(), true), S_OK);
    EXPECT_EQ(display.SetPalette(second.data(), true), S_OK);
    ASSERT_NE(display.GetBasePalette(), nullptr);
    ASSERT_NE(display.GetCurrentPalette(), nullptr);
    // The tables must be separate memory, otherwise a blend written to the current table would
    // also change the base it starts from.
    EXPECT_NE(display.GetBasePalette(), display.GetCurrentPalette());
    EXPECT_EQ(std::memcmp(display.GetBasePalette(), second.data(), sizeof second), 0);
    EXPECT_EQ(std::memcmp(display.GetCurrentPalette(), second.data(), sizeof second), 0);
    ASSERT_NE(display.GetDisplayPalette(), nullptr);
    EXPECT_EQ(std::memcmp(display.GetDisplayPalette(), second.data(), sizeof second), 0);
    // After a plain store the recorded blend is white at 1.0, while the current table holds the
    // entries unblended. These two values therefore don't describe what the table contains.
    EXPECT_EQ(display.GetLastBlendColour(), 0xFFFFFFu);
    EXPECT_EQ(display.GetLastBlendAmount(), 1.0f);
    // The earlier tables are freed (the leak checker of the sanitizer build sees to that).
}

TEST_F(DisplayTest, BlendMovesTheCurrentTableFromTheBaseTowardTheColour)
{
    CDisplay display;
    Start(display, {8});
    const std::array<uint32_t, 256> base = GreyRamp();
    ASSERT_EQ(display.SetPalette(base.data(), true), S_OK);
    const COLORREF colour = 0x00C08040; // blue C0, green 80, red 40

    // Full amount gives weight 255 to the colour and 0 to the base, so all entries become the same
    // colour whatever the ramp held.
    ASSERT_EQ(display.BlendPalette(colour, 1.0f), S_OK);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(display.GetCurrentPalette()[i], colour) << i;
    EXPECT_EQ(display.GetDisplayPalette()[17], colour);

    // Halfway: g = trunc(0.5 x 255) = 127; each channel (c x 127 + base x 128) / 255.
    ASSERT_EQ(display.BlendPalette(colour, 0.5f), S_OK);
    // For entry 200, red is (64 x 127 + 200 x 128) / 255 = 33728 / 255 = 132, green 41856 / 255 =
    // 164 and blue 49984 / 255 = 196. The division drops the remainder.
    const uint32_t entry = display.GetCurrentPalette()[200];
    EXPECT_EQ(entry & 0xFF, (0x40u * 127 + 200u * 128) / 255);
    EXPECT_EQ((entry >> 8) & 0xFF, (0x80u * 127 + 200u * 128) / 255);
    EXPECT_EQ((entry >> 16) & 0xFF, (0xC0u * 127 + 200u * 128) / 255);

    // Amount 0 after two other blends must give the ramp back exactly. That works because a blend
    // starts from the base table; starting from the current one would keep traces of the earlier
    // colour.
    ASSERT_EQ(display.BlendPalette(colour, 0.0f), S_OK);
    EXPECT_EQ(std::memcmp(display.GetCurrentPalette(), base.data(), sizeof base), 0);
    EXPECT_EQ(std::memcmp(display.GetDisplayPalette(), base.data(), sizeof base), 0);
    // The base table never changes.
    EXPECT_EQ(std::memcmp(display.GetBasePalette(), base.data(), sizeof base), 0);
}

TEST_F(DisplayTest, BlendWithoutStoredPaletteFails)
{
    CDisplay display;
    // This display runs at 24 bits and no palette was ever stored, so there is no base table to
    // blend from.
    Start(display);
    EXPECT_EQ(display.BlendPalette(0xFFFFFF, 0.5f), DDERR_NOPALETTEATTACHED);
    EXPECT_EQ(display.SetPalette(nullptr, false), DDERR_INVALIDPARAMS);
}

// ---------------------------------------------------------------------------------------------------
// Frames

TEST_F(DisplayTest, PresentOnALostSurfaceRestoresItAndStillReportsTheLoss)
{
    CDisplay display;
    Start(display, {8});
    const std::array<uint32_t, 256> base = GreyRamp();
    ASSERT_EQ(display.SetPalette(base.data(), true), S_OK);
    ASSERT_EQ(display.Present(), S_OK);
    // Counted after one good frame, so the checks below measure the change and not a total.
    const int shown = plat::GetPresentedFrameCount();

    plat::ScriptFrameSurfaceLoss();
    // The call repairs the surface but shows no frame, which is why the count stays put. A caller
    // has to present again to get the picture out.
    EXPECT_EQ(display.Present(), DDERR_SURFACELOST);
    EXPECT_FALSE(plat::IsFrameSurfaceLost());
    EXPECT_EQ(plat::GetPresentedFrameCount(), shown);
    ASSERT_NE(display.GetDisplayPalette(), nullptr); // set again after the restore
    // What the shell does next runs through.
    EXPECT_EQ(display.RestoreSurfaces(), S_OK);
    EXPECT_EQ(display.Present(), S_OK);
    EXPECT_EQ(plat::GetPresentedFrameCount(), shown + 1);
}

TEST_F(DisplayTest, DrawImageBufferCopiesTheScreenImageAfterRestoringALostSurface)
{
    CDisplay display;
    Start(display);
    CMyImage* screen = display.GetScreenImage();
    // The colour has red in its low byte, while the 24-bit row stores blue first. 0x00123456
    // therefore lies in memory as 12, 34, 56.
    screen->SetPixel(3, 2, 0x00123456);
    plat::ScriptFrameSurfaceLoss();
    ASSERT_EQ(display.DrawImageBuffer(), S_OK);
    EXPECT_FALSE(plat::IsFrameSurfaceLost());
    const plat::FrameBuffer& buffer = display.GetImageBufferSurface()->GetBuffer();
    ASSERT_EQ(buffer.bits, 24);
    // Equal pitches are needed for the single memcmp over whole rows below; with different row
    // lengths it would compare unrelated pixels.
    ASSERT_EQ(buffer.pitch, screen->GetPitch());
    EXPECT_EQ(std::memcmp(buffer.pixels.data(), screen->GetPixels(),
                          static_cast<size_t>(buffer.pitch) * static_cast<size_t>(buffer.height)),
              0);
    const uint8_t* pixel = buffer.pixels.data() + 2 * buffer.pitch + 3 * 3;
    EXPECT_EQ(pixel[0], 0x12); // blue, green, red
    EXPECT_EQ(pixel[1], 0x34);
    EXPECT_EQ(pixel[2], 0x56);
}

TEST_F(DisplayTest, ClearFillsTheImageBufferWithTheRawValue)
{
    CDisplay display;
    Start(display);
    ASSERT_EQ(display.Clear(0x00A1B2C3), S_OK);
    const plat::FrameBuffer& buffer = display.GetImageBufferSurface()->GetBuffer();
    // The last pixel of the last row, which shows that the fill reaches the end of the buffer. The
    // raw value is stored low byte first, giving C3, B2, A1, with no exchange of red and blue as
    // SetPixel makes.
    const uint8_t* last = buffer.pixels.data() + 767 * buffer.pitch + 1023 * 3;
    EXPECT_EQ(last[0], 0xC3);
    EXPECT_EQ(last[1], 0xB2);
    EXPECT_EQ(last[2], 0xA1);
    // The screen image is not touched: the next frame copies it over.
    EXPECT_EQ(display.GetScreenImage()->GetPixelRGB(1023, 767), 0u);

    // A display that was never initialised has no image buffer, and its calls fail with error
    // codes. The same text call on the started display gets a different answer, E_NOTIMPL.
    CDisplay none;
    EXPECT_EQ(none.Clear(0), E_POINTER);
    EXPECT_EQ(none.DrawSystemText(nullptr, "Loading...", 505, 384, 0xFFFFFF), E_INVALIDARG);
    EXPECT_EQ(display.DrawSystemText(nullptr, "Loading...", 505, 384, 0xFFFFFF), E_NOTIMPL);
}

TEST_F(DisplayTest, SoftwareCursorIsDrawnCentredWithItsColourKey)
{
    CDisplay display;
    Start(display);
    // A 4 x 4 picture: white with a keyed (black) top-left pixel.
    CMyImage picture;
    // The pitch is 12 bytes: 4 pixels of 3 bytes.
    ASSERT_EQ(picture.Create(4, 4, 12, MYIMAGE_FORMAT_BGR), S_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            picture.SetPixel(x, y, (x == 0 && y == 0) ? 0u : 0x00FFFFFFu);
    picture.SetColorKey(0);
    SSoftwareCursor cursor{&picture, 4, 4};
    display.SetSoftwareCursor(&cursor);
    display.SetSoftwareCursorPosition(CPt2i(10, 20));
    // Gives the surface a known background whose first byte is 03. Present draws the cursor over
    // this content without copying the screen image first, so 03 marks pixels the cursor left
    // alone.
    ASSERT_EQ(display.Clear(0x00010203), S_OK);
    ASSERT_EQ(display.Present(), S_OK);

    const plat::FrameBuffer& buffer = display.GetImageBufferSurface()->GetBuffer();
    // Looks the pixel up in the live buffer at each call, so the same helper serves again after
    // the second Present.
    auto at = [&](int x, int y) { return buffer.pixels.data() + y * buffer.pitch + x * 3; };
    EXPECT_EQ(at(8, 18)[0], 0x03); // the keyed corner keeps the surface's pixel
    // Centred on (10, 20), the 4 x 4 picture covers columns 8 to 11 and rows 18 to 21. The right
    // and bottom limits are exclusive, so column 12 and row 22 keep the background.
    EXPECT_EQ(at(9, 18)[0], 0xFF); // (x - 2, y - 2) to (x + 2, y + 2)
    EXPECT_EQ(at(11, 21)[0], 0xFF);
    EXPECT_EQ(at(12, 21)[0], 0x03);
    EXPECT_EQ(at(11, 22)[0], 0x03);

    // Half off the top-left corner: clipped, nothing written outside.
    display.SetSoftwareCursorPosition(CPt2i(0, 0));
    ASSERT_EQ(display.Present(), S_OK);
    // Centred on (0, 0) the picture starts at (-2, -2), so surface pixel (0, 0) shows picture
    // pixel (2, 2), which is white. Column 2 is the first one past its right edge.
    EXPECT_EQ(at(0, 0)[0], 0xFF);
    EXPECT_EQ(at(2, 0)[0], 0x03);
}

} // namespace
