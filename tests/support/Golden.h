// Golden pictures: a screen image compared with a picture kept in tests/fixtures/golden as a PNG file
// (8-bit RGB, written at zlib's best compression; the compare is on the decoded pixels, so the file's
// bytes may differ between libpng versions while the picture stays the same). With
// VELLGARD_UPDATE_GOLDEN=1 the golden picture is written instead. A mismatch names the first pixels that
// differ and saves the picture drawn, as PNG, beside the test's temporary files.
//
// Pictures of dialogs are cut to the dialog's rectangle (support/DialogPicture.h) so that a golden holds
// what the test is about and stays small.
#pragma once

#include "base/MyImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace rt
{

// How far a picture may stray from its golden picture: a pixel counts as different when one of its
// channels differs by more than `channel`; at most `pixels` pixels may differ. The default is exact.
struct GoldenTolerance
{
    int channel = 0;
    int pixels = 0;
};

// The largest golden picture the reader accepts, per side (a screen is 1024 x 768).
constexpr uint32_t GOLDEN_MAX_SIDE = 8192;

// 0x00RRGGBB of a pixel, for readable failures.
inline uint32_t GoldenRgb(const CMyImage& image, int x, int y)
{
    const uint32_t c = image.GetPixelRGB(x, y); // 0x00BBGGRR
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

namespace golden_detail
{
// libpng reports a write error by jumping back here; nothing with a destructor lives in this frame.
inline bool WriteRgbRows(std::FILE* file, uint32_t width, uint32_t height, png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace golden_detail

// Writes the picture as an 8-bit RGB PNG file; false when the picture is empty or the file cannot be
// written (a half-written file is removed).
inline bool SavePng(const CMyImage& image, const std::string& path)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (image.IsEmpty() || width < 1 || height < 1)
        return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        rows[static_cast<size_t>(y)] = row;
        for (int x = 0; x < width; ++x)
        {
            const uint32_t c = image.GetPixelRGB(x, y); // 0x00BBGGRR
            row[3 * x] = static_cast<uint8_t>(c & 0xFF);
            row[3 * x + 1] = static_cast<uint8_t>((c >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<uint8_t>((c >> 16) & 0xFF);
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = golden_detail::WriteRgbRows(file, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                                     rows.data());
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return false;
    }
    return true;
}

// Reads a PNG file of any colour type into a 24-bit picture (alpha dropped, palettes expanded, 16-bit
// channels reduced); false with the reason when the file is missing, damaged or larger than
// GOLDEN_MAX_SIDE on a side.
inline bool LoadPng(const std::string& path, CMyImage& image, std::string& error)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
    {
        error = png.message;
        return false;
    }
    if (png.width < 1 || png.height < 1 || png.width > GOLDEN_MAX_SIDE || png.height > GOLDEN_MAX_SIDE)
    {
        error = "picture of " + std::to_string(png.width) + " x " + std::to_string(png.height) + " pixels";
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr))
    {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    const int width = static_cast<int>(png.width);
    const int height = static_cast<int>(png.height);
    image.Free();
    if (image.Create(height, width, (width * 3 + 3) / 4 * 4, MYIMAGE_FORMAT_BGR) != S_OK)
    {
        error = "no memory for the picture";
        return false;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
            image.SetPixel(x, y, p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16));
        }
    return true;
}

// Compares the screen image with the golden picture of the name (a PNG file in tests/fixtures/golden).
inline void ExpectMatchesGolden(const CMyImage& screen, const std::string& name, GoldenTolerance tolerance = {})
{
    ASSERT_TRUE(name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        << name << ": golden pictures are PNG files";
    const std::string folder = std::string(VELLGARD_FIXTURES) + "/golden";
    const std::string goldenPath = folder + "/" + name;
    const char* update = std::getenv("VELLGARD_UPDATE_GOLDEN");
    if (update && std::string(update) == "1")
    {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(SavePng(screen, goldenPath)) << goldenPath;
        std::printf("golden picture written: %s\n", goldenPath.c_str());
        return;
    }
    CMyImage golden;
    std::string error;
    ASSERT_TRUE(LoadPng(goldenPath, golden, error))
        << goldenPath << ": " << error << " (run with VELLGARD_UPDATE_GOLDEN=1 to write it)";
    ASSERT_EQ(golden.GetWidth(), screen.GetWidth()) << goldenPath;
    ASSERT_EQ(golden.GetHeight(), screen.GetHeight()) << goldenPath;
    int different = 0;
    int worst = 0;
    for (int y = 0; y < screen.GetHeight(); ++y)
        for (int x = 0; x < screen.GetWidth(); ++x)
        {
            const uint32_t a = screen.GetPixelRGB(x, y);
            const uint32_t b = golden.GetPixelRGB(x, y);
            int d = 0;
            for (int shift = 0; shift < 24; shift += 8)
                d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
            worst = std::max(worst, d);
            if (d > tolerance.channel && different++ < 5 && tolerance.pixels == 0)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is 0x" << std::hex << GoldenRgb(screen, x, y)
                              << ", golden 0x" << GoldenRgb(golden, x, y) << std::dec;
        }
    if (different > tolerance.pixels)
    {
        const auto actual = std::filesystem::path(testing::TempDir()) / ("actual_" + name);
        const bool saved = SavePng(screen, actual.string());
        ADD_FAILURE() << different << " pixels differ by more than " << tolerance.channel << " from " << goldenPath
                      << " (at most " << tolerance.pixels << " may; the largest difference is " << worst << "); "
                      << (saved ? "the picture drawn is " : "the picture drawn could not be saved as ")
                      << actual.string();
    }
}

} // namespace rt
