/*
 * Exercises CMyImage through its public calls, on pictures made in memory and on files written to
 * a temporary folder. The builders assemble bitmap bytes field by field, so a test can patch one
 * field at a known offset or cut the bytes short before a loader sees them. Round trips save a
 * picture, load it back and compare it pixel by pixel, while damage tests expect an exact error
 * code and, from a fresh object, an image that stays empty. Two colour orders run through the
 * tests: SetPixel and palette entries hold red in the low byte, while GetPixel returns stored bits
 * with blue lowest.
 */
#include "base/MyImage.h"

#include "base/MyFile.h"
#include "base/TextConv.h"
#include "base/UIntMap.h"

#include "support/Pictures.h"
#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>


using rt::Bytes;
using rt::TempFolder;

namespace
{

// ---------------------------------------------------------------------------------------------------
// Test data builders

void Put16(Bytes& b, size_t at, uint32_t v)
{
    // Low byte first, since bitmap fields are little-endian. There is no bounds check, so b must
    // already reach at + 1. Only the low 16 bits of v are kept.
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Overwrites four bytes in place, low byte first, and never grows the buffer. The damage tests
// also use it to patch a field in a finished file.
void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
// Grows the buffer, unlike Put32, so masks and colour entries land straight after whatever was
// appended last.
void Append32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A Windows bitmap as a painting program writes it: 14-byte file header, 40-byte information header,
// optional bit-field masks and colour table, then the rows bottom-up, each padded to 4 bytes.
struct BmpDesc
{
    int32_t width = 0;
    // A negative height goes into the header with its sign, while BuildBmp writes as many rows as
    // its absolute value, still bottom-up.
    int32_t height = 0;
    int bitCount = 24;
    // Stored as given and not checked against masks. The tests use 0 for plain rows, 1 for
    // run-length and 3 for bit fields.
    uint32_t compression = 0;
    std::vector<uint32_t> masks;   // written after the header when not empty
    std::vector<uint32_t> palette; // file entries (blue, green, red, 0 as a little-endian word)
    // Only fills the header field. The number of entries written comes from palette.size(), so the
    // two can be made to disagree.
    uint32_t colorsUsed = 0;
    Bytes rows; // top-down rows of width x bytes per pixel, unpadded
};

// Lays out the whole file from the description without validating it. The fixed offsets are what
// later patches rely on: 10 pixel offset, 14 header size, 18 width, 22 height, 28 bits per pixel,
// 30 compression.
Bytes BuildBmp(const BmpDesc& s)
{
    // Whole bytes only: 24 gives 3 and 8 gives 1, but a depth below 8 divides to 0 and yields no
    // row bytes.
    int bytesPerPixel = s.bitCount / 8;
    size_t rowBytes = static_cast<size_t>(s.width) * static_cast<size_t>(bytesPerPixel);
    // Rounds up to a multiple of 4: a 15-byte row becomes (15 + 3) & ~3 = 16, and a 12-byte row
    // stays 12.
    size_t pitch = (rowBytes + 3) & ~size_t(3);
    // The pixels follow the 14 + 40 header bytes and both optional tables. Three masks and no
    // palette, for example, give 54 + 12 = 66.
    size_t offset = 54 + s.masks.size() * 4 + s.palette.size() * 4;
    int32_t rows = s.height < 0 ? -s.height : s.height;
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(offset + pitch * static_cast<size_t>(rows)));
    Put32(b, 10, static_cast<uint32_t>(offset));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(s.width));
    Put32(b, 22, static_cast<uint32_t>(s.height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<uint32_t>(s.bitCount));
    Put32(b, 30, s.compression);
    Put32(b, 46, s.colorsUsed);
    for (uint32_t m : s.masks)
        Append32(b, m);
    for (uint32_t e : s.palette)
        Append32(b, e);
    // The description holds rows top-down and the file wants them bottom-up, so the last row goes
    // out first.
    for (int32_t y = rows - 1; y >= 0; --y)
    {
        size_t start = static_cast<size_t>(y) * rowBytes;
        // Zero fills both the padding after rowBytes and the pixels that s.rows is too short to
        // supply, so a short description still gives a file of full length.
        for (size_t i = 0; i < pitch; ++i)
            b.push_back(i < rowBytes && start + i < s.rows.size() ? s.rows[start + i] : 0);
    }
    return b;
}

// A 4 x 3 24-bit picture whose every byte differs.
BmpDesc Rgb24Desc()
{
    BmpDesc s;
    s.width = 4;
    s.height = 3;
    s.bitCount = 24;
    // The values run from 3 to 7 * 35 + 3 = 248 without wrapping, so a swapped channel, pixel or
    // row always changes a compared byte.
    for (int i = 0; i < 4 * 3 * 3; ++i)
        s.rows.push_back(static_cast<uint8_t>(7 * i + 3));
    return s;
}

// An 8-bit greyscale picture of the given size.
BmpDesc Grey8Desc(int32_t width, int32_t height)
{
    BmpDesc s;
    s.width = width;
    s.height = height;
    s.bitCount = 8;
    // Multiplying by 0x010101 copies the index into all three channels, so entry 5 is 0x050505 and
    // reads the same in file order and in memory order.
    for (uint32_t i = 0; i < 256; ++i)
        s.palette.push_back(i * 0x010101u);
    // Wraps at 256, so pixel 7 is 285 - 256 = 29. Values first repeat after 32 pixels, which
    // leaves the small pictures used here with distinct indexes.
    for (int i = 0; i < width * height; ++i)
        s.rows.push_back(static_cast<uint8_t>(40 * i + 5));
    return s;
}

// A failed ASSERT returns from this helper only. The calling test carries on, and its next load
// then reports the missing file as well.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// 16 x 16: left half pure red, right half pure blue (in the RGB order the encoder takes).
Bytes RedBlueJpeg()
{
    Bytes rows;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            bool red = x < 8;
            rows.push_back(red ? 255 : 0);
            rows.push_back(0);
            rows.push_back(red ? 0 : 255);
        }
    return rt::EncodeJpeg(16, 16, 3, rows);
}

// Compares raw stored pixels rather than colours, so two layouts that show the same colour still
// differ. Pitch is left out because a bitmap load may pad rows that were tight in memory. The key
// is compared on request, since bitmap files do not carry it.
void ExpectSameImage(const CMyImage& a, const CMyImage& b, bool compareKey)
{
    ASSERT_EQ(a.GetFormat(), b.GetFormat());
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x)
            ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y)) << "pixel " << x << "," << y;
    // Both must have a palette or neither. Without this check, the loop below could dereference a
    // null palette on one side.
    ASSERT_EQ(a.GetPalette() != nullptr, b.GetPalette() != nullptr);
    if (a.GetPalette())
    {
        for (int i = 0; i < MYIMAGE_PALETTE_ENTRIES; ++i)
            ASSERT_EQ(a.GetPalette()[i], b.GetPalette()[i]) << "palette entry " << i;
    }
    if (compareKey)
    {
        EXPECT_EQ(a.HasColorKey(), b.HasColorKey());
        EXPECT_EQ(a.GetColorKey(), b.GetColorKey());
    }
}

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns Bytes.
Bytes BviBytes(const CMyImage& image)
{
    CMyFile file;
    EXPECT_TRUE(file.OpenMemoryWrite());
    EXPECT_EQ(image.WriteBvi(file), S_OK);
    return file.TakeBytes();
}

// Hands back the reader's own result instead of checking it, so the same helper serves good and
// damaged records.
HRESULT ReadBviBytes(CMyImage& image, const Bytes& bytes)
{
    CMyFile file;
    EXPECT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return image.ReadBvi(file);
}

// ---------------------------------------------------------------------------------------------------
// Formats and pixels

TEST(MyImageTest, FormatTables)
{
    // Pairs of format and bits per pixel. The last two are not formats and must give 0 rather than
    // some default depth.
    const std::pair<int32_t, int32_t> bpp[] = {{5, 8},   {10, 16}, {15, 16}, {20, 16},
                                               {25, 24}, {30, 32}, {0, 0},   {7, 0}};
    for (auto [format, bits] : bpp)
        EXPECT_EQ(CMyImage::GetBPPForImageFormat(format), bits) << format;

    // The masks alone tell the two 16-bit layouts apart: red at 0x7C00 with a 5-bit green is
    // format 20, red at 0xF800 with a 6-bit green is format 15.
    EXPECT_EQ(CMyImage::GetFormatForPixelMasks(16, 0x7C00, 0x03E0, 0x001F), 20);
    EXPECT_EQ(CMyImage::GetFormatForPixelMasks(16, 0xF800, 0x07E0, 0x001F), 15);
    EXPECT_EQ(CMyImage::GetFormatForPixelMasks(8, 0, 0, 0), 5);
    EXPECT_EQ(CMyImage::GetFormatForPixelMasks(24, 0, 0, 0), 25);
    EXPECT_EQ(CMyImage::GetFormatForPixelMasks(32, 0xFF0000, 0xFF00, 0xFF), 30);
    // 0 means that no format fits, here for 4 bits per pixel.
    EXPECT_EQ(CMyImage::GetFormatForPixelMasks(4, 0, 0, 0), 0);
}

// The same colour goes through each format and the stored bits are compared. In format 15, red
// 0xF8 >> 3 is 0x1F, green 0x84 >> 2 is 0x21 and blue 0x08 >> 3 is 1. Format 20 keeps only five
// green bits, so 0x84 >> 3 is 0x10. Palette formats 5 and 10 refuse a colour and stay 0.
TEST(MyImageTest, SetPixelPacksEachFormatInItsOwnLayout)
{
    // red 0xF8, green 0x84, blue 0x08, alpha byte 0x7F
    const uint32_t color = 0x7F0884F8;
    struct Case
    {
        int32_t format;
        HRESULT result;
        uint32_t raw;
    };
    const Case cases[] = {
        {15, S_OK, (0x1Fu << 11) | (0x21u << 5) | 0x01u},
        {20, S_OK, (0x1Fu << 10) | (0x10u << 5) | 0x01u}, // 5-5-5: red 10-14, green 5-9, blue 0-4
        {25, S_OK, 0xF88408},
        {30, S_OK, 0x7FF88408},
        {5, E_FAIL, 0},
        {10, E_FAIL, 0},
    };
    for (const Case& c : cases)
    {
        CMyImage image;
        int32_t bytes = CMyImage::GetBPPForImageFormat(c.format) / 8;
        // Create takes height before width, so this is 2 rows of 3 pixels. The extra byte makes
        // the pitch differ from the packed row, 10 instead of 9 in format 25, so code that steps
        // rows by width would hit the wrong pixel.
        ASSERT_EQ(image.Create(2, 3, 3 * bytes + 1, c.format), S_OK);
        EXPECT_EQ(image.SetPixel(1, 1, color), c.result) << c.format;
        EXPECT_EQ(image.GetPixel(1, 1), c.raw) << c.format;
        // Outside the image nothing is written and the call still succeeds.
        EXPECT_EQ(image.SetPixel(3, 0, color), S_OK);
        // Succeeds for formats 5 and 10 too, although an inside pixel fails there, so the bounds
        // test has to come before the format test.
        EXPECT_EQ(image.SetPixel(0, -1, color), S_OK);
        EXPECT_EQ(image.GetPixel(3, 0), 0u);
        // The other five pixels must still be 0, which catches a write that spills into a
        // neighbour or into the next row.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
            {
                if (x != 1 || y != 1)
                {
                    EXPECT_EQ(image.GetPixel(x, y), 0u) << c.format << " at " << x << "," << y;
                }
            }
    }
}

// Whatever the storage, the result has red in the low byte and a zero top byte, the same order
// SetPixel takes. Palette formats look the index up first.
TEST(MyImageTest, GetPixelRGBGivesPackedColours)
{
    CMyImage pal;
    ASSERT_EQ(pal.Create(1, 2, 4, 5), S_OK);
    ASSERT_EQ(pal.CreatePalette(), S_OK);
    pal.GetPalette()[9] = 0x00336699;
    pal.SetPixel8(1, 0, 9);
    EXPECT_EQ(pal.GetPixelRGB(1, 0), 0x00336699u);

    CMyImage palAlpha;
    ASSERT_EQ(palAlpha.Create(1, 2, 4, 10), S_OK);
    ASSERT_EQ(palAlpha.CreatePalette(), S_OK);
    palAlpha.GetPalette()[4] = 0xAA112233; // byte 3 is not part of the colour
    // Format 10 stores two bytes per pixel, index then alpha, so pixel 1 has its index at byte 2
    // and its alpha at byte 3. The alpha of 200 must not reach the result.
    palAlpha.GetPixels()[2] = 4;
    palAlpha.GetPixels()[3] = 200;
    EXPECT_EQ(palAlpha.GetPixelRGB(1, 0), 0x00112233u);

    for (int32_t format : {25, 30})
    {
        CMyImage image;
        ASSERT_EQ(image.Create(1, 1, 4, format), S_OK);
        image.SetPixel(0, 0, 0x00ABCDEF);
        EXPECT_EQ(image.GetPixelRGB(0, 0), 0x00ABCDEFu) << format;
    }
    // 16-bit pixels are not unpacked by this call: even a stored white reads as 0.
    CMyImage wide;
    ASSERT_EQ(wide.Create(1, 1, 2, 15), S_OK);
    wide.SetPixel(0, 0, 0x00FFFFFF);
    EXPECT_EQ(wide.GetPixelRGB(0, 0), 0u);
}

// Both end points are drawn. From (0,0) to (3,1) the line rises a third of a row per step, so x =
// 1 lies at 0.33 and stays on row 0, while x = 2 lies at 0.67 and moves to row 1. Pixel 4 lies
// past the end and stays clear.
TEST(MyImageTest, DrawLine)
{
    CMyImage image;
    ASSERT_EQ(image.Create(3, 5, 15, 25), S_OK);
    EXPECT_EQ(image.DrawLine(0, 0, 3, 1, 0x0000FF), S_OK);
    std::vector<std::pair<int, int>> set;
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            if (image.GetPixel(x, y) != 0)
                set.emplace_back(x, y);
    EXPECT_EQ(set, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));

    // 8-bit images take the low byte as index; points outside are skipped.
    CMyImage pal;
    ASSERT_EQ(pal.Create(4, 4, 4, 5), S_OK);
    // Starts two pixels left of the image and ends beyond its right edge. The inside part must
    // still be drawn in full, and the neighbouring rows must stay untouched.
    EXPECT_EQ(pal.DrawLine(-2, 1, 6, 1, 0x123456), S_OK);
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(pal.GetPixel(x, 1), 0x56u);
    EXPECT_EQ(pal.GetPixel(0, 0), 0u);
    EXPECT_EQ(pal.GetPixel(0, 2), 0u);
}

// A palette image is recoloured through its table, leaving the pixel indexes alone; formats 25 and
// 30 are recoloured pixel by pixel. A match must be exact in all three channels, so a colour one
// step away survives.
TEST(MyImageTest, ReplaceColor)
{
    CMyImage pal;
    ASSERT_EQ(pal.Create(1, 1, 4, 5), S_OK);
    ASSERT_EQ(pal.CreatePalette(), S_OK);
    pal.GetPalette()[3] = 0x00800080;
    pal.GetPalette()[4] = 0x00800081;
    pal.ReplaceColor(0x800080, 0xFF0000);
    EXPECT_EQ(pal.GetPalette()[3], 0x00FF0000u);
    EXPECT_EQ(pal.GetPalette()[4], 0x00800081u);

    CMyImage rgba;
    ASSERT_EQ(rgba.Create(1, 2, 8, 30), S_OK);
    // The top byte 0x40 is alpha. The map key 0x800080 has none and still matches, so alpha takes
    // no part in the comparison.
    rgba.SetPixel(0, 0, 0x40800080);
    rgba.SetPixel(1, 0, 0x40800081);
    CUIntMap map;
    map.Set(0x800080, 0x00FF00);
    // No pixel has this colour, so the pair must have no effect.
    map.Set(0x123456, 0x654321);
    rgba.ReplaceColors(map);
    EXPECT_EQ(rgba.GetPixel(0, 0), 0x4000FF00u); // alpha kept
    EXPECT_EQ(rgba.GetPixelRGB(1, 0), 0x800081u);

    CMyImage rgb;
    ASSERT_EQ(rgb.Create(1, 1, 4, 25), S_OK);
    rgb.SetPixel(0, 0, 0x010203);
    rgb.ReplaceColor(0x010203, 0x0A0B0C);
    EXPECT_EQ(rgb.GetPixelRGB(0, 0), 0x0A0B0Cu);
}

TEST(MyImageTest, ColourHelpers)
{
    // Each channel differs by 10, so the sum of squares is 3 * 100 = 300.
    EXPECT_EQ(ColorDistanceSq(0x00102030, 0x001A2A3A), 300);
    // The top bytes differ by 255, but only the three colour channels count.
    EXPECT_EQ(ColorDistanceSq(0xFF000000, 0x00000000), 0);
    EXPECT_EQ(LerpColor(0x000000, 0x0000FF, 0.5), 0x000080u); // 127.5 rounds up
    // A quarter of the way: 0x10 + 0x20 / 4 = 0x18, the middle channel stays 0x20, and 0x30 - 0x20
    // / 4 = 0x28.
    EXPECT_EQ(LerpColor(0x102030, 0x302010, 0.25), 0x182028u);
    // A factor of -1 extrapolates the low channel to 255 + 255 = 510, which is held at 255 instead
    // of carrying into the next channel.
    EXPECT_EQ(LerpColor(0x0000FF, 0x000000, -1.0), 0x0000FFu); // kept within a byte
}

// Refused sizes leave the object empty, so the same object can be created properly afterwards.
// Free then has to reset everything: pixels, format, key and palette pointer.
TEST(MyImageTest, CreateClearFlipAndFree)
{
    CMyImage image;
    EXPECT_EQ(image.Create(0, 4, 4, 5), E_INVALIDARG);
    EXPECT_EQ(image.Create(2, 4, 3, 5), E_INVALIDARG);  // pitch narrower than a row
    EXPECT_EQ(image.Create(2, 4, 4, 11), E_INVALIDARG); // no such format
    EXPECT_TRUE(image.IsEmpty());

    ASSERT_EQ(image.Create(3, 2, 4, 5), S_OK);
    // Rows are marked 1, 2, 3, so after the flip the top must read 3 and the bottom 1. An odd
    // number of rows has a middle one that pairs with itself.
    for (int32_t y = 0; y < 3; ++y)
        image.SetPixel8(0, y, static_cast<uint8_t>(y + 1));
    EXPECT_EQ(image.FlipVertical(), S_OK);
    EXPECT_EQ(image.GetPixel(0, 0), 3u);
    EXPECT_EQ(image.GetPixel(0, 2), 1u);
    image.Clear();
    EXPECT_EQ(image.GetPixel(0, 0), 0u);

    image.SetColorKey(5);
    // An array on the stack: an attempt to free it would corrupt the heap, so the image has to
    // remember that it does not own this palette.
    uint32_t borrowed[256] = {};
    image.SetBorrowedPalette(borrowed);
    image.Free(); // must not free the borrowed palette
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.GetFormat(), 0);
    EXPECT_FALSE(image.HasColorKey());
    EXPECT_EQ(image.GetColorKey(), 0u);
    EXPECT_EQ(image.GetPalette(), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Round trips through bitmap and "bvi" files

class MyImageFileTest : public testing::Test
{
protected:
    TempFolder m_folder;
    std::string Path(const std::string& name) const { return m_folder / name; }

    // Saves as name.bmp and name.bvi and checks that both load back as the same picture (the key only
    // lives in "bvi" files).
    void ExpectRoundTrips(const CMyImage& image, const std::string& name)
    {
        CMyImage fromBmp;
        // Save picks the file type from the extension. LoadBmp does too, and the upper-case ".BVI"
        // below shows that case does not matter.
        ASSERT_EQ(image.Save(Path(name + ".bmp").c_str()), S_OK);
        ASSERT_EQ(fromBmp.LoadBmp(Path(name + ".bmp").c_str()), S_OK);
        ExpectSameImage(image, fromBmp, false);
        EXPECT_EQ(fromBmp.GetPitch() % 4, 0);

        CMyImage fromBvi;
        ASSERT_EQ(image.Save(Path(name + ".BVI").c_str()), S_OK);
        ASSERT_EQ(fromBvi.LoadBmp(Path(name + ".BVI").c_str()), S_OK);
        ExpectSameImage(image, fromBvi, true);
        // A "bvi" record stores the pitch itself, so it comes back unchanged, while the bitmap
        // load only promises a multiple of 4.
        EXPECT_EQ(fromBvi.GetPitch(), image.GetPitch());
    }
};

TEST_F(MyImageFileTest, RoundTrip24Bit)
{
    CMyImage image;
    ASSERT_EQ(image.Create(3, 5, 15, 25), S_OK); // 15-byte rows: the file pads them to 16
    // Each pixel gets its own colour: x scales 0x010203 and y adds 0x100000, so a mix-up of rows,
    // columns or channels shows.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            image.SetPixel(x, y, static_cast<uint32_t>(0x010203 * (x + 1) + 0x100000 * y));
    image.SetColorKey(image.GetPixel(0, 0));
    ExpectRoundTrips(image, "rgb");

    // The file holds the rows bottom-up and padded to four bytes.
    Bytes file = rt::ReadAll(Path("rgb.bmp"));
    // 54 header bytes plus three padded rows of 16 make 102 bytes.
    ASSERT_EQ(file.size(), 54u + 16u * 3u);
    EXPECT_EQ(file[28], 24);
    // Row 2 starts at 2 * 15 in memory, because the image was created with unpadded 15-byte rows.
    EXPECT_EQ(file[54], image.GetPixels()[2 * 15]); // first byte of the bottom row
}

// Kept pictures: a second load of the same path and file size is the first load's copy (even after the
// file's pixels change at the same size, which is what the switch is not for); a file of another size is
// read again; turning the switch off forgets them, and each copy is the loader's own to change.
TEST_F(MyImageFileTest, KeptPicturesAreCopiedWhileThePathAndSizeStayTheSame)
{
    // The red and blue files are both 54 + 2 * 12 = 78 bytes and so cannot be told apart by size.
    // The wide one is 54 + 2 * 16 = 86.
    CMyImage red, blue, wide;
    ASSERT_EQ(red.Create(2, 3, 12, MYIMAGE_FORMAT_BGR), S_OK);
    ASSERT_EQ(blue.Create(2, 3, 12, MYIMAGE_FORMAT_BGR), S_OK);
    ASSERT_EQ(wide.Create(2, 5, 16, MYIMAGE_FORMAT_BGR), S_OK);
    // Runs to the wide picture's five columns. In the two narrower images columns 3 and 4 lie
    // outside, where SetPixel does nothing.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 5; ++x)
        {
            red.SetPixel(x, y, 0x0000FF);
            blue.SetPixel(x, y, 0xFF0000);
            wide.SetPixel(x, y, 0x00FF00);
        }
    const std::string path = Path("kept.bmp");
    ASSERT_EQ(red.Save(path.c_str()), S_OK);
    // A static switch, so it acts on every later load in the process and not just on one object.
    CMyImage::KeepLoadedPictures(true);
    CMyImage first;
    ASSERT_EQ(first.LoadBmp(path.c_str()), S_OK);
    ExpectSameImage(red, first, false);
    // Changing the loaded picture must not change the kept one. The next load would otherwise
    // return this pixel.
    first.SetPixel(0, 0, 0x123456); // the loader's own copy

    ASSERT_EQ(blue.Save(path.c_str()), S_OK); // same size: the kept picture
    CMyImage again;
    ASSERT_EQ(again.LoadBmp(path.c_str()), S_OK);
    ExpectSameImage(red, again, false);

    ASSERT_EQ(wide.Save(path.c_str()), S_OK); // another size: read again
    CMyImage other;
    ASSERT_EQ(other.LoadBmp(path.c_str()), S_OK);
    ExpectSameImage(wide, other, false);

    // A file that was never there must still fail while pictures are being kept.
    CMyImage missing;
    EXPECT_TRUE(FAILED(missing.LoadBmp(Path("none.bmp").c_str())));

    ASSERT_EQ(blue.Save(path.c_str()), S_OK);
    // Also matters for the other tests, which rewrite one path with new contents. The two 16-bit
    // mask files of this suite, for example, are 70 bytes each and would be taken for the same
    // picture.
    CMyImage::KeepLoadedPictures(false); // forgotten: the file as it is now
    CMyImage after;
    ASSERT_EQ(after.LoadBmp(path.c_str()), S_OK);
    ExpectSameImage(blue, after, false);
}

TEST_F(MyImageFileTest, RoundTrip8BitWithPalette)
{
    CMyImage image;
    ASSERT_EQ(image.Create(3, 5, 8, 5), S_OK);
    ASSERT_EQ(image.CreatePalette(), S_OK);
    // The three channels get different multipliers, so entry 1 is 0x030507 and a red and blue swap
    // that is missed or done twice cannot pass unseen.
    for (uint32_t i = 0; i < 256; ++i)
        image.GetPalette()[i] = (i * 0x00030507u) & 0x00FFFFFFu;
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            image.SetPixel8(x, y, static_cast<uint8_t>(50 * y + 9 * x));
    image.SetColorKey(9);
    // The file wants blue first while memory has red first. This check catches a save that swaps
    // the table in place and does not restore it.
    const uint32_t before = image.GetPalette()[1];
    ExpectRoundTrips(image, "pal");
    EXPECT_EQ(image.GetPalette()[1], before); // saving leaves the palette in memory as it was
}

TEST_F(MyImageFileTest, RoundTrip16BitLayouts)
{
    // A plain 16-bit bitmap loads as format 15, so a format 20 picture comes back as 20 only if
    // its file carries the masks. The 6-byte rows are also padded to 8 in the bitmap.
    for (int32_t format : {15, 20})
    {
        CMyImage image;
        ASSERT_EQ(image.Create(2, 3, 6, format), S_OK);
        image.SetPixel(0, 0, 0x0000F8);
        image.SetPixel(1, 0, 0x00F800);
        image.SetPixel(2, 1, 0xF80000);
        ExpectRoundTrips(image, WLIB_Join({"w", std::to_string(format)}));
    }
}

// A 24-bit colour file and an 8-bit file of the same size merge into format 30, the second file's
// index becoming the top byte. Pixel (1,0) has colour bytes 24, 31, 38 and alpha 45, so it reads
// 0x2D261F18.
TEST_F(MyImageFileTest, ColourPlusAlphaBitmapsCombineAndRoundTrip)
{
    BmpDesc color = Rgb24Desc();
    BmpDesc alpha = Grey8Desc(4, 3);
    WriteFile(Path("c.bmp"), BuildBmp(color));
    WriteFile(Path("a.bmp"), BuildBmp(alpha));
    CMyImage image;
    ASSERT_EQ(image.LoadBmp(Path("c.bmp").c_str(), Path("a.bmp").c_str()), S_OK);
    ASSERT_EQ(image.GetFormat(), 30);
    EXPECT_EQ(image.GetPitch(), 16);
    EXPECT_EQ(image.GetPalette(), nullptr);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            const uint8_t* c = &color.rows[static_cast<size_t>((y * 4 + x) * 3)];
            uint32_t expected = c[0] | (c[1] << 8) | (c[2] << 16) |
                                (static_cast<uint32_t>(alpha.rows[static_cast<size_t>(y * 4 + x)]) << 24);
            EXPECT_EQ(image.GetPixel(x, y), expected) << x << "," << y;
        }
    // The key uses all four bytes, so a record that kept only 24 bits of it would fail the
    // comparison.
    image.SetColorKey(0x01020304);
    ExpectRoundTrips(image, "rgba");
}

// An 8-bit colour file keeps its indexes and palette when alpha is added: each pixel becomes index
// then alpha, with a pitch of 3 * 2 = 6 and no padding. The colour rows are 5, 45, 85, 125, 165,
// 205, so pixel (1,1) reads 255 * 256 + 165 = 0xFFA5.
TEST_F(MyImageFileTest, PaletteColourPlusAlphaGivesFormat10)
{
    BmpDesc color = Grey8Desc(3, 2);
    color.palette[5] = 0x00102030; // file order: blue 0x30, green 0x20, red 0x10
    BmpDesc alpha = Grey8Desc(3, 2);
    alpha.rows = {0, 64, 128, 192, 255, 1};
    WriteFile(Path("c.bmp"), BuildBmp(color));
    WriteFile(Path("a.bmp"), BuildBmp(alpha));
    CMyImage image;
    ASSERT_EQ(image.LoadBmp(Path("c.bmp").c_str(), Path("a.bmp").c_str()), S_OK);
    ASSERT_EQ(image.GetFormat(), 10);
    EXPECT_EQ(image.GetPitch(), 6);
    EXPECT_EQ(image.GetPixel(0, 0), static_cast<uint32_t>(color.rows[0]));
    EXPECT_EQ(image.GetPixel(1, 1), (255u << 8) | color.rows[4]);
    EXPECT_EQ(image.GetPalette()[5], 0x00302010u);

    // Index plus alpha has no bitmap form, but round-trips through "bvi".
    EXPECT_EQ(image.Save(Path("pa.bmp").c_str()), E_NOTIMPL);
    CMyImage back;
    ASSERT_EQ(image.Save(Path("pa.bvi").c_str()), S_OK);
    ASSERT_EQ(back.LoadBmp(Path("pa.bvi").c_str()), S_OK);
    ExpectSameImage(image, back, true);
}

// Pins the record byte for byte, because files written earlier must stay readable. Width comes
// before height here, the reverse of Create. The pixel block is the full 8-byte pitch, including
// the two bytes after the second pixel.
TEST_F(MyImageFileTest, BviRecordLayout)
{
    CMyImage image;
    ASSERT_EQ(image.Create(1, 2, 8, 25), S_OK);
    image.SetPixel(1, 0, 0x0A0B0C);
    image.SetColorKey(0x112233);
    Bytes bytes = BviBytes(image);
    Bytes expected = {1, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 25, 0, 0, 0,    0x33, 0x22, 0x11, 0,
                      8, 0, 0, 0, 1, 0, 0, 0, 0, 8, 0, 0, 0, 0,  0, 0, 0x0A, 0x0B, 0x0C, 0,    0};
    EXPECT_EQ(bytes, expected);

    // Another version leaves the image as it was, and says so.
    CMyImage other;
    ASSERT_EQ(other.Create(1, 1, 4, 5), S_OK);
    // The version is the first field, so a mismatch can be noticed before anything in the target
    // image is replaced.
    bytes[0] = 2;
    EXPECT_EQ(ReadBviBytes(other, bytes), E_FAIL);
    EXPECT_EQ(other.GetFormat(), 5);
    EXPECT_FALSE(other.IsEmpty());

    // An empty image writes no palette and no pixels and reads back empty.
    CMyImage empty;
    CMyImage readBack;
    ASSERT_EQ(ReadBviBytes(readBack, BviBytes(empty)), S_OK);
    EXPECT_TRUE(readBack.IsEmpty());
}

// ---------------------------------------------------------------------------------------------------
// Bitmap variants

TEST_F(MyImageFileTest, EightBitBitmapAlwaysReadsAFullColourTable)
{
    BmpDesc s;
    s.width = 2;
    s.height = 2;
    s.bitCount = 8;
    s.colorsUsed = 2;
    s.palette = {0x000000FF, 0x0000FF00}; // file order: blue, then green
    s.rows = {0, 1, 1, 0};
    WriteFile(Path("two.bmp"), BuildBmp(s));
    CMyImage image;
    ASSERT_EQ(image.LoadBmp(Path("two.bmp").c_str()), S_OK);
    ASSERT_EQ(image.GetFormat(), 5);
    EXPECT_EQ(image.GetPalette()[0], 0x00FF0000u); // blue
    EXPECT_EQ(image.GetPalette()[1], 0x0000FF00u); // green
    // The 1,024 bytes after the header run on into the pixel rows and past the file's end (zeros).
    EXPECT_EQ(image.GetPalette()[2], 0x00010000u); // the bottom row's bytes 1, 0, 0, 0 (blue 1)
    EXPECT_EQ(image.GetPalette()[255], 0u);
    EXPECT_EQ(image.GetPixel(1, 0), 1u);
    EXPECT_EQ(image.GetPixel(0, 1), 1u);
    EXPECT_EQ(image.GetPixelRGB(1, 0), 0x0000FF00u);
}

// Packed rows hold the leftmost pixel in the highest bits. At 1 bit, 0xA5 is 10100101 and gives
// indexes 1, 0, 1, 0, 0, 1, 0, 1, and the next two come from the top of 0xC0. At 4 bits, 0x1F then
// 0x20 gives 1, 15, 2, and the last half byte is unused.
TEST_F(MyImageFileTest, OneAndFourBitBitmapsWidenToPaletteIndexes)
{
    // BuildBmp writes whole bytes per pixel, so the packed rows are given as bytes of a 1-byte-per-pixel
    // picture of the packed width.
    struct Case
    {
        int bits;
        int32_t width;
        Bytes packedRows; // top-down, (width x bits + 7) / 8 bytes each
        std::vector<std::vector<uint32_t>> indexes;
    };
    const Case cases[] = {
        {1, 10, {0xA5, 0xC0, 0x01, 0x40}, {{1, 0, 1, 0, 0, 1, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 1, 0, 1}}},
        {4, 3, {0x1F, 0x20, 0xE3, 0x40}, {{1, 15, 2}, {14, 3, 4}}},
    };
    for (const Case& c : cases)
    {
        // Rounds up to whole bytes: 10 pixels of 1 bit need 2 bytes, and so do 3 pixels of 4 bits.
        // Both pad to a 4-byte row, so the patched header still matches the rows.
        int32_t packed = (c.width * c.bits + 7) / 8;
        BmpDesc s;
        s.width = packed; // patched to the real width below
        s.height = 2;
        s.bitCount = 8;
        // Writes exactly 2 or 16 entries. For these depths the loader must stop at that count,
        // unlike the 8-bit case, and leave the rest of the palette 0.
        for (uint32_t i = 0; i < (1u << c.bits); ++i)
            s.palette.push_back(0x00010203u * (i + 1));
        s.rows = c.packedRows;
        Bytes bytes = BuildBmp(s);
        Put32(bytes, 18, static_cast<uint32_t>(c.width));
        Put16(bytes, 28, static_cast<uint32_t>(c.bits));
        WriteFile(Path("low.bmp"), bytes);
        CMyImage image;
        ASSERT_EQ(image.LoadBmp(Path("low.bmp").c_str()), S_OK) << c.bits;
        ASSERT_EQ(image.GetFormat(), 5);
        ASSERT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetPitch() % 4, 0);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                EXPECT_EQ(image.GetPixel(x, y), c.indexes[static_cast<size_t>(y)][static_cast<size_t>(x)])
                    << c.bits << " bits at " << x << "," << y;
        // The rows' padding up to the pitch is cleared, not left as the allocator gave it.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = c.width; x < image.GetPitch(); ++x)
                EXPECT_EQ(image.GetPixels()[static_cast<size_t>(y) * image.GetPitch() + x], 0u)
                    << c.bits << " bits, padding at " << x << "," << y;
        // File entry (i + 1) * 0x010203 holds blue 3(i+1), green 2(i+1), red (i+1).
        EXPECT_EQ(image.GetPalette()[1], 0x00060402u);
        // The last entry has i + 1 = 2^bits. At 4 bits that is 16, so blue 48, green 32 and red 16
        // give 0x00302010.
        EXPECT_EQ(image.GetPalette()[(1u << c.bits) - 1], static_cast<uint32_t>(3u << c.bits) << 16 |
                                                              static_cast<uint32_t>(2u << c.bits) << 8 |
                                                              static_cast<uint32_t>(1u << c.bits));
        EXPECT_EQ(image.GetPalette()[255], 0u); // beyond the file's table
    }
}

// With compression 3 the masks after the header choose the format. Masks that fit neither 16-bit
// layout are reported as unsupported, and the image keeps format 0.
TEST_F(MyImageFileTest, SixteenBitFormatFollowsTheMasks)
{
    struct Case
    {
        uint32_t compression;
        std::vector<uint32_t> masks;
        HRESULT result;
        int32_t format;
    };
    const Case cases[] = {
        {3, {0x7C00, 0x03E0, 0x001F}, S_OK, 20},
        {3, {0xF800, 0x07E0, 0x001F}, S_OK, 15},
        {0, {}, S_OK, 15},                           // plain 16-bit pictures are the engine's 5-6-5
        {3, {0x0F00, 0x00F0, 0x000F}, E_NOTIMPL, 0}, // 4-4-4 has no format
    };
    for (const Case& c : cases)
    {
        BmpDesc s;
        s.width = 1;
        s.height = 1;
        s.bitCount = 16;
        s.compression = c.compression;
        s.masks = c.masks;
        s.rows = {0x1F, 0x7C}; // 0x7C1F
        WriteFile(Path("w.bmp"), BuildBmp(s));
        CMyImage image;
        EXPECT_EQ(image.LoadBmp(Path("w.bmp").c_str()), c.result) << c.masks.size();
        EXPECT_EQ(image.GetFormat(), c.format);
        if (c.result == S_OK)
        {
            // The stored bits are taken over unchanged in both layouts. Only the format number
            // says how to read them.
            EXPECT_EQ(image.GetPixel(0, 0), 0x7C1Fu);
        }
    }
}

// The fourth byte is kept as the top byte instead of being cleared: bytes 5, 6, 7, 8 of the second
// pixel read as 0x08070605.
TEST_F(MyImageFileTest, ThirtyTwoBitBitmapKeepsItsFourthByte)
{
    BmpDesc s;
    s.width = 2;
    s.height = 1;
    s.bitCount = 32;
    s.rows = {1, 2, 3, 4, 5, 6, 7, 8};
    WriteFile(Path("x.bmp"), BuildBmp(s));
    CMyImage image;
    ASSERT_EQ(image.LoadBmp(Path("x.bmp").c_str()), S_OK);
    EXPECT_EQ(image.GetFormat(), 30);
    EXPECT_EQ(image.GetPixel(1, 0), 0x08070605u);
}

// When the named bitmap is absent, the loader tries the same name as "bvi" and then as JPEG.
// Formats reveal which file was used: the "bvi" picture is 30 and the JPEG is 25.
TEST_F(MyImageFileTest, MissingBitmapFallsBackToBviThenJpg)
{
    CMyImage bvi;
    ASSERT_EQ(bvi.Create(2, 2, 8, 30), S_OK);
    bvi.SetPixel(0, 0, 0x11223344);

    // The names below carry no folder, so they depend on Enter, and Leave has to undo it at the
    // end.
    m_folder.Enter();
    WriteFile("onlyjpg.jpg", RedBlueJpeg());
    WriteFile("both.jpg", RedBlueJpeg());
    ASSERT_EQ(bvi.Save("both.bvi"), S_OK);

    CMyImage image;
    ASSERT_EQ(image.LoadBmp("ONLYJPG.bmp"), S_OK);
    EXPECT_EQ(image.GetFormat(), 25);
    EXPECT_EQ(image.GetWidth(), 16);

    CMyImage both;
    ASSERT_EQ(both.LoadBmp("both.BMP"), S_OK);
    EXPECT_EQ(both.GetFormat(), 30);
    // SetPixel took alpha 0x11, blue 0x22, green 0x33, red 0x44. Stored with blue lowest, that
    // reads 0x11443322.
    EXPECT_EQ(both.GetPixel(0, 0), 0x11443322u);

    CMyImage none;
    EXPECT_EQ(none.LoadBmp("nothing.bmp"), E_FAIL);
    // An unknown extension is a wrong argument, while a known type whose file is missing is a
    // plain failure.
    EXPECT_EQ(none.LoadBmp("nothing.xyz"), E_INVALIDARG);
    EXPECT_EQ(none.LoadBmp("nothing.bvi"), E_FAIL);
    EXPECT_EQ(none.LoadJpg("nothing.jpg"), E_FAIL);
    EXPECT_TRUE(none.IsEmpty());
    m_folder.Leave();
}

// Takes a path with a backslash and other letter case than the file on disk, and must still find
// it.
TEST_F(MyImageFileTest, GamePathsResolveWithoutRegardToCase)
{
    WriteFile(Path("Pic.bmp"), BuildBmp(Rgb24Desc()));
    m_folder.Enter();
    CMyImage image;
    EXPECT_EQ(image.LoadBmp(".\\PIC.BMP"), S_OK);
    EXPECT_EQ(image.GetWidth(), 4);
    m_folder.Leave();
}

// ---------------------------------------------------------------------------------------------------
// JPEG

TEST_F(MyImageFileTest, JpegDecodesToBlueGreenRed)
{
    WriteFile(Path("rb.jpg"), RedBlueJpeg());
    CMyImage image;
    ASSERT_EQ(image.LoadJpg(Path("rb.jpg").c_str()), S_OK);
    ASSERT_EQ(image.GetFormat(), 25);
    ASSERT_EQ(image.GetWidth(), 16);
    ASSERT_EQ(image.GetHeight(), 16);
    EXPECT_EQ(image.GetPitch(), 48);
    // Samples row 8 at columns 2 and 13, well away from the colour edge at column 8. JPEG is
    // lossy, so the checks allow a margin instead of exact bytes.
    const uint8_t* red = image.GetPixels() + 8 * 48 + 2 * 3;
    const uint8_t* blue = image.GetPixels() + 8 * 48 + 13 * 3;
    EXPECT_LT(red[0], 20);  // blue byte
    EXPECT_GT(red[2], 235); // red byte
    EXPECT_GT(blue[0], 235);
    EXPECT_LT(blue[2], 20);
    EXPECT_LT(red[1], 20);

    // A greyscale JPEG is widened to three equal channels.
    Bytes grey(8 * 8, 0);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = 128;
    WriteFile(Path("grey.jpg"), rt::EncodeJpeg(8, 8, 1, grey));
    ASSERT_EQ(image.LoadJpg(Path("grey.jpg").c_str()), S_OK); // releases the earlier picture
    ASSERT_EQ(image.GetWidth(), 8);
    // Three bytes per pixel make the 8-pixel row 24 bytes, so this is pixel (3,3).
    const uint8_t* p = image.GetPixels() + 3 * 24 + 3 * 3;
    EXPECT_NEAR(p[0], 128, 2);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);

    // The ".jpg" extension goes to the JPEG decoder whatever its case.
    CMyImage byExt;
    WriteFile(Path("UP.JPG"), RedBlueJpeg());
    EXPECT_EQ(byExt.LoadBmp(Path("UP.JPG").c_str()), S_OK);
    EXPECT_EQ(byExt.GetFormat(), 25);
}

// ---------------------------------------------------------------------------------------------------
// Damaged files

struct DamagedCase
{
    std::string name;
    Bytes bytes;
    HRESULT result;
};

// Takes the bytes by value, so the good file stays intact for the next case and calls can be
// nested to patch several fields.
Bytes WithU32(Bytes b, size_t at, uint32_t v)
{
    Put32(b, at, v);
    return b;
}
Bytes WithU16(Bytes b, size_t at, uint32_t v)
{
    Put16(b, at, v);
    return b;
}
// Keeps the first n bytes. The range is not checked, so n must be at most b.size().
Bytes Cut(const Bytes& b, size_t n)
{
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}

// A file without the "BM" signature, or with a depth or compression that is not handled, answers
// E_NOTIMPL; a bitmap whose fields contradict its bytes answers E_FAIL. Several values aim at
// overflow: 0x40000000 pixels of 24 bits wrap to 0 in 32 bits, and offset 0xFFFFFFF0 plus 36 pixel
// bytes wraps to 20. Offset 60 needs 96 bytes where the file has 90.
TEST_F(MyImageFileTest, DamagedBitmapsFailCleanly)
{
    const Bytes good = BuildBmp(Rgb24Desc()); // 54 + 3 rows of 12 bytes
    BmpDesc four;
    four.width = 9; // 5 bytes a row, padded to 8
    four.height = 3;
    four.bitCount = 4;
    four.palette.assign(16, 0);
    four.rows.assign(15, 0x12);
    const std::vector<DamagedCase> cases = {
        {"empty", {}, E_NOTIMPL},
        {"not BM", WithU16(good, 0, 0x4241), E_NOTIMPL},
        {"headers cut", Cut(good, 30), E_FAIL},
        {"pixels cut", Cut(good, good.size() - 1), E_FAIL},
        {"zero width", WithU32(good, 18, 0), E_FAIL},
        {"negative height", WithU32(good, 22, static_cast<uint32_t>(-3)), E_FAIL},
        {"huge width", WithU32(good, 18, 0x40000000), E_FAIL},
        {"huge height", WithU32(good, 22, 0x7FFFFFFF), E_FAIL},
        {"pixel offset past end", WithU32(good, 10, 0xFFFFFFF0), E_FAIL},
        {"pixel offset in header", WithU32(good, 10, 20), E_FAIL},
        {"pixel offset leaves too few rows", WithU32(good, 10, 60), E_FAIL},
        {"header size past end", WithU32(good, 14, 0x10000), E_FAIL},
        {"core header", WithU32(good, 14, 12), E_FAIL},
        {"run-length compressed", WithU32(good, 30, 1), E_NOTIMPL},
        {"bit fields without masks", Cut(WithU32(WithU16(good, 28, 16), 30, 3), 60), E_FAIL},
        {"2 bits per pixel", WithU16(good, 28, 2), E_NOTIMPL},
        {"0 bits per pixel", WithU16(good, 28, 0), E_NOTIMPL},
        {"4 bits per pixel, rows cut", Cut(BuildBmp(four), 54 + 64 + 8), E_FAIL},
    };
    for (const DamagedCase& c : cases)
    {
        WriteFile(Path("bad.bmp"), c.bytes);
        CMyImage image;
        EXPECT_EQ(image.LoadBmp(Path("bad.bmp").c_str()), c.result) << c.name;
        EXPECT_TRUE(image.IsEmpty()) << c.name;
    }
    // Cut at every length: never a success, never a read out of bounds.
    for (const auto& [name, cut] : rt::Truncations(good))
    {
        WriteFile(Path("cut.bmp"), cut);
        CMyImage image;
        EXPECT_TRUE(FAILED(image.LoadBmp(Path("cut.bmp").c_str()))) << name;
    }
}

// In each case the inner record holds the alpha file and the expected result, and the second
// member holds the colour file. Both files must be sound and agree in width and height.
TEST_F(MyImageFileTest, DamagedColourPlusAlphaPairsFailCleanly)
{
    const Bytes color = BuildBmp(Rgb24Desc());
    const Bytes alpha = BuildBmp(Grey8Desc(4, 3));
    const std::vector<std::pair<DamagedCase, Bytes>> cases = {
        {{"alpha of another size", BuildBmp(Grey8Desc(5, 3)), E_FAIL}, color},
        {{"alpha taller", BuildBmp(Grey8Desc(4, 9)), E_FAIL}, color},
        {{"alpha pixels cut", Cut(alpha, alpha.size() - 2), E_FAIL}, color},
        {{"alpha not 8-bit", color, E_NOTIMPL}, color},
        {{"colour 16-bit", alpha, E_NOTIMPL}, WithU16(color, 28, 16)},
        {{"colour pixels cut", alpha, E_FAIL}, Cut(color, color.size() - 5)},
        {{"colour not a bitmap", alpha, E_NOTIMPL}, WithU16(color, 0, 0)},
        {{"alpha empty", {}, E_NOTIMPL}, color},
        {{"colour headers cut", alpha, E_FAIL}, Cut(color, 40)},
    };
    for (const auto& [c, colorBytes] : cases)
    {
        WriteFile(Path("c.bmp"), colorBytes);
        WriteFile(Path("a.bmp"), c.bytes);
        CMyImage image;
        EXPECT_EQ(image.LoadBmp(Path("c.bmp").c_str(), Path("a.bmp").c_str()), c.result) << c.name;
        EXPECT_TRUE(image.IsEmpty()) << c.name;
    }
    CMyImage image;
    // The colour file left by the last round is itself cut short, yet the answer is the one for a
    // wrong argument, so a missing alpha file is noticed first.
    EXPECT_EQ(image.LoadBmp(Path("c.bmp").c_str(), Path("missing.bmp").c_str()), E_INVALIDARG);
}

TEST_F(MyImageFileTest, DamagedJpegsFailCleanly)
{
    const Bytes good = RedBlueJpeg();
    // Makes sure the fixed cuts below, 100 bytes from the front and 40 off the end, stay inside
    // the file.
    ASSERT_GT(good.size(), 200u);
    // Start-of-frame marker: its height follows the marker, length and precision bytes.
    size_t sof = 0;
    // Finds the frame header by its marker rather than by a fixed offset, because the segments
    // before it vary in length. A JPEG starts with another marker, so 0 can stand for "not found".
    for (size_t i = 0; i + 1 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xC0)
        {
            sof = i;
            break;
        }
    ASSERT_NE(sof, 0u);
    Bytes zeroHeight = good;
    // After the two marker bytes come length (2) and precision (1), so height is at 5 and 6, width
    // at 7 and 8, and the component count at 9.
    zeroHeight[sof + 5] = 0;
    zeroHeight[sof + 6] = 0;
    Bytes badMarker = good;
    badMarker[sof + 1] = 0xCF; // arithmetic-coded lossless: not decodable here
    Bytes badComponents = good;
    badComponents[sof + 9] = 0; // no components
    Bytes garbage(300, 0xA5);
    // 16,384 x 5,461 declared by a file of a few hundred bytes: refused before decoding, whole or cut.
    Bytes hugeSize = good;
    // JPEG stores these high byte first, unlike the bitmap fields. At three bytes per pixel the
    // declared picture would need 268,419,072 bytes.
    hugeSize[sof + 5] = 5461 >> 8;
    hugeSize[sof + 6] = 5461 & 0xFF;
    hugeSize[sof + 7] = 16384 >> 8;
    hugeSize[sof + 8] = 16384 & 0xFF;
    const std::vector<DamagedCase> cases = {
        {"size beyond what the bytes hold", hugeSize, E_FAIL},
        {"size beyond what the bytes hold, cut", Cut(hugeSize, hugeSize.size() - 40), E_FAIL},
        {"empty", {}, E_FAIL},
        {"signature only", Cut(good, 2), E_FAIL},
        {"cut in the headers", Cut(good, 100), E_FAIL},
        {"cut in the scan", Cut(good, good.size() - 40), E_FAIL},
        {"zero height", zeroHeight, E_FAIL},
        {"unsupported frame type", badMarker, E_FAIL},
        {"no components", badComponents, E_FAIL},
        {"not a JPEG", garbage, E_FAIL},
    };
    for (const DamagedCase& c : cases)
    {
        WriteFile(Path("bad.jpg"), c.bytes);
        CMyImage image;
        EXPECT_EQ(image.LoadJpg(Path("bad.jpg").c_str()), c.result) << c.name;
        EXPECT_TRUE(image.IsEmpty()) << c.name;
    }
    // Only the end marker missing: all rows are there, the picture loads.
    WriteFile(Path("noeoi.jpg"), Cut(good, good.size() - 2));
    CMyImage image;
    EXPECT_EQ(image.LoadJpg(Path("noeoi.jpg").c_str()), S_OK);
}

// The plausibility bound on the declared size leaves room for the most compressible pictures: a
// uniform 1,024 x 1,024 picture takes little more than its headers and still loads.
TEST_F(MyImageFileTest, UniformLargeJpegLoads)
{
    // 3,145,728 bytes of one value, a picture whose declared size is very large compared with its
    // compressed size.
    Bytes rows(static_cast<size_t>(1024) * 1024 * 3, 0x80);
    Bytes jpeg = rt::EncodeJpeg(1024, 1024, 3, rows, 10);
    WriteFile(Path("flat.jpg"), jpeg);
    CMyImage image;
    ASSERT_EQ(image.LoadJpg(Path("flat.jpg").c_str()), S_OK);
    EXPECT_EQ(image.GetWidth(), 1024);
    EXPECT_EQ(image.GetHeight(), 1024);
}

// Several cases change two fields together so that one check alone has to refuse them. Pitch 2
// with count 4 agrees with the height but is less than the 3-pixel row, and height -2 with count
// -8 agrees with pitch 4. Width, height and pitch of 0x10000 multiply to 2^32, which wraps to 0 in
// 32 bits.
TEST(MyImageTest, DamagedBviRecordsFailCleanly)
{
    CMyImage pal;
    ASSERT_EQ(pal.Create(2, 3, 4, 5), S_OK);
    ASSERT_EQ(pal.CreatePalette(), S_OK);
    pal.GetPalette()[1] = 0x123456;
    pal.SetPixel8(2, 1, 1);
    const Bytes good = BviBytes(pal);
    // Offsets: version 0, owns 4, width 5, height 9, format 13, key 17, pitch 21, has key 25,
    // palette count 26, entries 30, pixel count 1054, pixels 1058.
    ASSERT_EQ(good.size(), 1058u + 8u);
    const std::vector<DamagedCase> cases = {
        {"palette count 16", WithU32(good, 26, 16), E_FAIL},
        {"palette count negative", WithU32(good, 26, 0x80000000), E_FAIL},
        {"pixel count too big", WithU32(good, 1054, 0x7FFFFFFF), E_FAIL},
        {"pixel count negative", WithU32(good, 1054, 0xFFFFFFF8), E_FAIL},
        {"pixel count not pitch x height", WithU32(good, 1054, 6), E_FAIL},
        {"pitch narrower than a row", WithU32(WithU32(good, 21, 2), 1054, 4), E_FAIL},
        {"unknown format", WithU32(good, 13, 12), E_FAIL},
        {"zero width", WithU32(good, 5, 0), E_FAIL},
        {"negative height",
         WithU32(WithU32(good, 9, static_cast<uint32_t>(-2)), 1054, static_cast<uint32_t>(-8)), E_FAIL},
        {"huge sizes", WithU32(WithU32(WithU32(good, 5, 0x10000), 9, 0x10000), 21, 0x10000), E_FAIL},
    };
    for (const DamagedCase& c : cases)
    {
        CMyImage image;
        EXPECT_EQ(ReadBviBytes(image, c.bytes), c.result) << c.name;
        EXPECT_TRUE(image.IsEmpty()) << c.name;
        EXPECT_EQ(image.GetPalette(), nullptr) << c.name;
    }
    for (const auto& [name, cut] : rt::Truncations(good))
    {
        CMyImage image;
        EXPECT_EQ(ReadBviBytes(image, cut), E_FAIL) << name;
        EXPECT_TRUE(image.IsEmpty()) << name;
    }
    // The undamaged record must load, which shows that the failures above come from the patches
    // and not from the base record.
    CMyImage image;
    EXPECT_EQ(ReadBviBytes(image, good), S_OK);
    ExpectSameImage(pal, image, true);
}

// Random byte damage of good files: whatever the loaders answer, they must not read out of bounds,
// leak or crash, and a picture they accept is whole.
TEST_F(MyImageFileTest, RandomlyDamagedFilesNeverCrash)
{
    CMyImage pal;
    ASSERT_EQ(pal.Create(3, 3, 4, 5), S_OK);
    ASSERT_EQ(pal.CreatePalette(), S_OK);
    const std::vector<std::pair<std::string, Bytes>> goods = {
        {"bmp", BuildBmp(Rgb24Desc())},
        {"bmp", BuildBmp(Grey8Desc(3, 3))},
        {"jpg", RedBlueJpeg()},
        {"bvi", BviBytes(pal)},
    };
    // A fixed seed makes the same damage on every run, so a failing round can be repeated.
    std::mt19937 rng(20240611u);
    for (const auto& [ext, good] : goods)
    {
        for (int round = 0; round < 150; ++round)
        {
            Bytes bytes = good;
            // One to four writes per round. Positions may repeat and a new byte may equal the old
            // one, so a round can leave the file as it was.
            int flips = 1 + static_cast<int>(rng() % 4);
            for (int i = 0; i < flips; ++i)
            {
                // Damage the headers more often than the pixels: that is where the counts live.
                size_t limit = std::min<size_t>(bytes.size(), (rng() % 2) ? 80 : bytes.size());
                bytes[rng() % limit] = static_cast<uint8_t>(rng());
            }
            // About one round in four is also cut to a random shorter length, possibly to nothing.
            if (rng() % 4 == 0)
                bytes.resize(rng() % bytes.size());
            std::string path = Path("fuzz." + ext);
            WriteFile(path, bytes);
            CMyImage image;
            HRESULT hr = image.LoadBmp(path.c_str());
            if (SUCCEEDED(hr) && !image.IsEmpty()) // a "bvi" record may describe an empty image
            {
                ASSERT_GT(image.GetWidth(), 0);
                ASSERT_GT(image.GetHeight(), 0);
                // Touch every pixel so that a short buffer shows under the sanitizer.
                uint32_t sum = 0;
                for (int32_t y = 0; y < image.GetHeight(); ++y)
                    for (int32_t x = 0; x < image.GetWidth(); ++x)
                        sum += image.GetPixelRGB(x, y);
                (void)sum;
            }
            else if (FAILED(hr))
            {
                // A refused load must leave no half-built picture behind.
                ASSERT_TRUE(image.IsEmpty()) << ext << " round " << round;
            }
        }
    }
}

TEST_F(MyImageFileTest, SavingAnEmptyImageFails)
{
    CMyImage image;
    EXPECT_EQ(image.Save(Path("empty.bmp").c_str()), E_FAIL);
    // The failure has to be noticed before the file is created, or an empty file would be left in
    // the folder.
    EXPECT_FALSE(std::filesystem::exists(Path("empty.bmp")));
}

// Pixels, palette, ownership flag and key travel together, and the source ends up empty with a
// null palette. Otherwise both objects would release the same memory when they are destroyed.
// Construction and assignment are both covered.
TEST(MyImageTest, MovingHandsOverThePicture)
{
    CMyImage a;
    ASSERT_EQ(a.Create(1, 1, 1, 5), S_OK);
    ASSERT_EQ(a.CreatePalette(), S_OK);
    a.SetColorKey(3);
    CMyImage b(std::move(a));
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetPalette(), nullptr);
    EXPECT_EQ(b.GetFormat(), 5);
    EXPECT_TRUE(b.OwnsPalette());
    EXPECT_TRUE(b.HasColorKey());
    CMyImage c;
    c = std::move(b);
    EXPECT_EQ(c.GetColorKey(), 3u);
    EXPECT_TRUE(b.IsEmpty());
}

} // namespace
