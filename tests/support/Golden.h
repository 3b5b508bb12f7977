// Golden pictures: a screen image compared with a picture kept in tests/fixtures/golden. With
// VELLGARD_UPDATE_GOLDEN=1 the golden picture is written instead. A mismatch names the first pixels
// that differ and saves the picture drawn beside the test's temporary files.
#pragma once

#include "base/MyImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace rt
{

// How far a picture may stray from its golden picture: a pixel counts as different when one of its
// channels differs by more than `channel`; at most `pixels` pixels may differ. The default is exact.
struct GoldenTolerance
{
    int channel = 0;
    int pixels = 0;
};

// 0x00RRGGBB of a pixel, for readable failures.
inline uint32_t GoldenRgb(const CMyImage& image, int x, int y)
{
    const uint32_t c = image.GetPixelRGB(x, y); // 0x00BBGGRR
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Compares the screen image with the golden picture of the name (a bitmap in tests/fixtures/golden).
inline void ExpectMatchesGolden(const CMyImage& screen, const std::string& name, GoldenTolerance tolerance = {})
{
    const std::string folder = std::string(VELLGARD_FIXTURES) + "/golden";
    const std::string goldenPath = folder + "/" + name;
    const char* update = std::getenv("VELLGARD_UPDATE_GOLDEN");
    if (update && std::string(update) == "1")
    {
        std::filesystem::create_directories(folder);
        ASSERT_EQ(screen.Save(goldenPath.c_str()), S_OK) << goldenPath;
        std::printf("golden picture written: %s\n", goldenPath.c_str());
        return;
    }
    CMyImage golden;
    ASSERT_EQ(golden.LoadBmp(goldenPath.c_str()), S_OK)
        << goldenPath << " is missing (run with VELLGARD_UPDATE_GOLDEN=1 to write it)";
    ASSERT_EQ(golden.GetWidth(), screen.GetWidth());
    ASSERT_EQ(golden.GetHeight(), screen.GetHeight());
    int different = 0;
    for (int y = 0; y < screen.GetHeight(); ++y)
        for (int x = 0; x < screen.GetWidth(); ++x)
        {
            const uint32_t a = screen.GetPixelRGB(x, y);
            const uint32_t b = golden.GetPixelRGB(x, y);
            bool differs = false;
            for (int shift = 0; shift < 24; shift += 8)
            {
                const int ca = static_cast<int>((a >> shift) & 0xFF);
                const int cb = static_cast<int>((b >> shift) & 0xFF);
                if (std::abs(ca - cb) > tolerance.channel)
                    differs = true;
            }
            if (differs && different++ < 5 && tolerance.pixels == 0)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is 0x" << std::hex << GoldenRgb(screen, x, y)
                              << ", golden 0x" << GoldenRgb(golden, x, y) << std::dec;
        }
    if (different > tolerance.pixels)
    {
        const auto actual = std::filesystem::path(testing::TempDir()) / ("actual_" + name);
        screen.Save(actual.string().c_str());
        ADD_FAILURE() << different << " pixels differ from " << goldenPath << " (at most " << tolerance.pixels
                      << " may); the picture drawn is " << actual.string();
    }
}

} // namespace rt
