// Shared pieces of the 2-D pipeline tests: a renderer over a screen image of any size, a small
// hand-drawn bitmap font, the golden scene and the golden-picture comparison.
#pragma once

#include "base/MyImage.h"
#include "engine/DDBkgnd.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace pipetest
{

// A renderer without a display: the base class's pipeline over a screen image of the size asked for.
class CTestRenderer : public CRenderer
{
public:
    CTestRenderer(int width, int height, int32_t format = MYIMAGE_FORMAT_BGR)
    {
        m_nWidth = width;
        m_nHeight = height;
        m_nScreenFormat = format;
        SetScreenRect();
        EXPECT_EQ(CreateImageBuffer(), S_OK);
    }
    HRESULT DrawImageBuffer() override
    {
        ++m_nImageBufferDraws;
        return S_OK;
    }
    HRESULT BlendPalette(COLORREF colour, float amount) override
    {
        ++m_nPaletteBlends;
        m_dwPaletteColour = colour;
        m_fPaletteAmount = amount;
        return S_OK;
    }
    void TestPalette() override { ++m_nPaletteTests; }
    void Fill(COLORREF colour) { FillScreenImage(colour); }
    // Only the clipping rectangle changes (the screen image keeps its size).
    void SetClipSize(int width, int height) { m_rcScreen = RECT{0, 0, width, height}; }

    int m_nImageBufferDraws = 0;
    int m_nPaletteBlends = 0;
    int m_nPaletteTests = 0;
    COLORREF m_dwPaletteColour = 0;
    float m_fPaletteAmount = 0.0f;
};

// The raw value of a format-25 or format-30 pixel as 0x00RRGGBB for readable failures.
inline uint32_t Rgb(const CMyImage& image, int x, int y)
{
    const uint32_t c = image.GetPixelRGB(x, y); // 0x00BBGGRR
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A picture of the format whose every pixel gets the raw value `pixel(x, y)` (little-endian bytes).
inline std::unique_ptr<CMyImage> MakeImage(int width, int height, int32_t format,
                                           const std::function<uint32_t(int, int)>& pixel)
{
    auto image = std::make_unique<CMyImage>();
    const int bpp = CMyImage::GetBPPForImageFormat(format) / 8;
    EXPECT_EQ(image->Create(height, width, width * bpp, format), S_OK);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t v = pixel(x, y);
            uint8_t* p = image->GetPixelAddress(x, y);
            for (int b = 0; b < bpp; ++b)
                p[b] = static_cast<uint8_t>(v >> (8 * b));
        }
    return image;
}

// --- the test font: 5 x 7 capitals drawn in a 6 x 8 cell (one blank column and row), advance 6,
// the space 4 wide; line height 8. Glyph pixels are white (alpha 255), the rest is the key colour
// magenta (alpha 0).
constexpr int TESTFONT_ID = 901;         // 24-bit picture, colour key
constexpr int TESTFONT_ALPHA_ID = 902;   // 32-bit picture, per-pixel alpha
constexpr int TESTFONT_MISSING_ID = 903; // paths registered, files absent
constexpr int TESTFONT_ADVANCE = 6;
constexpr int TESTFONT_SPACE = 4;
constexpr int TESTFONT_LINE = 8;
constexpr uint32_t TESTFONT_KEY = 0x00FF00FF; // raw blue-green-red: magenta

inline const char* const* TestGlyphRows(char ch)
{
    static const char* const rows[][7] = {
        {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}, // A
        {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}, // B
        {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}, // C
        {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}, // D
        {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}, // E
        {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}, // F
        {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}, // G
        {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}, // H
        {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}, // I
        {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}, // J
        {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}, // K
        {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}, // L
        {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}, // M
        {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}, // N
        {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}, // O
        {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}, // P
        {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}, // Q
        {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}, // R
        {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}, // S
        {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}, // T
        {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}, // U
        {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}, // V
        {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}, // W
        {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}, // X
        {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}, // Y
        {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}, // Z
    };
    if (ch >= 'A' && ch <= 'Z')
        return rows[ch - 'A'];
    return nullptr;
}

// Writes the font picture and look-up file of the test font into `folder` (format 25 or 30) and
// returns their paths.
inline void WriteTestFont(const std::filesystem::path& folder, int32_t format, std::string& picturePath,
                          std::string& lookupPath)
{
    const std::string chars = " ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int cell = TESTFONT_ADVANCE + 1; // glyph pixels start one column right of the glyph's x
    const int width = cell * static_cast<int>(chars.size()) + 1;
    auto picture =
        MakeImage(width, TESTFONT_LINE, format,
                  [format](int, int) { return format == MYIMAGE_FORMAT_BGRA ? 0x00FF00FFu : TESTFONT_KEY; });
    std::string lookup = "test font\n";
    for (size_t i = 0; i < chars.size(); ++i)
    {
        const char ch = chars[i];
        const int x = static_cast<int>(i) * cell;
        const int advance = ch == ' ' ? TESTFONT_SPACE : TESTFONT_ADVANCE;
        lookup += std::to_string(static_cast<unsigned char>(ch)) + " " + std::to_string(x) + " 0 " +
                  std::to_string(advance) + " " + std::to_string(TESTFONT_LINE) + " 0 0\n";
        if (const char* const* rows = TestGlyphRows(ch))
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 5; ++c)
                    if (rows[r][c] == '#')
                    {
                        uint8_t* p = picture->GetPixelAddress(x + 1 + c, r);
                        p[0] = p[1] = p[2] = 0xFF;
                        if (format == MYIMAGE_FORMAT_BGRA)
                            p[3] = 0xFF;
                    }
    }
    const std::string tag = format == MYIMAGE_FORMAT_BGRA ? "alpha" : "key";
    picturePath = (folder / ("testfont_" + tag + ".bmp")).string();
    lookupPath = (folder / ("testfont_" + tag + ".luf")).string();
    EXPECT_EQ(picture->Save(picturePath.c_str()), S_OK);
    std::ofstream(lookupPath, std::ios::binary) << lookup;
}

// Registers the test fonts with the font manager and loads them while their files exist. A font
// loaded earlier (from identical files) stays as it is. The missing font has paths but no files.
inline void RegisterTestFonts(const std::filesystem::path& folder)
{
    for (int32_t format : {MYIMAGE_FORMAT_BGR, MYIMAGE_FORMAT_BGRA})
    {
        const int id = format == MYIMAGE_FORMAT_BGR ? TESTFONT_ID : TESTFONT_ALPHA_ID;
        std::string picture;
        std::string lookup;
        WriteTestFont(folder, format, picture, lookup);
        g_FontManager.m_ImagePaths.Set(id, picture.c_str());
        g_FontManager.m_LookupPaths.Set(id, lookup.c_str());
        CGameFont* font = g_FontManager.GetFont(id);
        ASSERT_NE(font, nullptr);
        ASSERT_NE(font->GetImage(), nullptr);
        ASSERT_EQ(font->GetImage()->GetFormat(), format);
    }
    g_FontManager.m_ImagePaths.Set(TESTFONT_MISSING_ID, (folder / "no_such_font.bmp").string().c_str());
    g_FontManager.m_LookupPaths.Set(TESTFONT_MISSING_ID, (folder / "no_such_font.luf").string().c_str());
}

// --- the golden scene: 320 x 240, a background, sprites with colour key, alpha and opacity, three text
// blocks (left, centred, right aligned) and a frame rectangle.
constexpr int GOLDEN_WIDTH = 320;
constexpr int GOLDEN_HEIGHT = 240;
constexpr const char* GOLDEN_NAME = "pipeline_static_scene.png";

// Builds the scene; its files go into `folder` (the test fonts must be registered).
inline std::unique_ptr<CDDStaticScene> MakeGoldenScene(const std::filesystem::path& folder)
{
    auto scene = std::make_unique<CDDStaticScene>();
    // Background: a blue-to-green gradient with a darker band, saved and loaded as a bitmap.
    {
        auto picture =
            MakeImage(GOLDEN_WIDTH, GOLDEN_HEIGHT, MYIMAGE_FORMAT_BGR,
                      [](int x, int y)
                      {
                          const uint32_t blue = 0x60 + static_cast<uint32_t>(y * 0x80 / GOLDEN_HEIGHT);
                          const uint32_t green = 0x20 + static_cast<uint32_t>(x * 0x60 / GOLDEN_WIDTH);
                          const uint32_t red = (y / 20) % 2 ? 0x30 : 0x20;
                          return blue | (green << 8) | (red << 16);
                      });
        const std::string path = (folder / "golden_bkgnd.bmp").string();
        EXPECT_EQ(picture->Save(path.c_str()), S_OK);
        EXPECT_NE(scene->NewBackground(path.c_str()), nullptr);
    }
    // Colour-keyed sheet (raw values: blue in the low byte): two 32 x 32 cells on magenta, a red
    // arrow pointing right and a yellow ring.
    auto keyed =
        MakeImage(64, 32, MYIMAGE_FORMAT_BGR,
                  [](int x, int y)
                  {
                      const int cx = x % 32;
                      const int cy = y - 16;
                      if (x < 32)
                          return cx >= 4 && cx < 28 && std::abs(cy) * 2 <= 28 - cx ? 0xE02020u : TESTFONT_KEY;
                      const int d = (cx - 16) * (cx - 16) + cy * cy;
                      return d < 15 * 15 && d > 8 * 8 ? 0xE0E000u : TESTFONT_KEY;
                  });
    auto* keyedSet = new CDDImageSet(1, 1, 2, 32, 32, true, false, keyed.release(), nullptr);
    scene->AddImageSet(keyedSet);
    // Alpha sheet: a 48 x 48 white disc whose alpha falls off toward its rim.
    auto alpha = MakeImage(48, 48, MYIMAGE_FORMAT_BGRA,
                           [](int x, int y)
                           {
                               const int dx = x - 24;
                               const int dy = y - 24;
                               const int d = dx * dx + dy * dy;
                               const uint32_t a =
                                   d >= 24 * 24 ? 0u : static_cast<uint32_t>(255 - d * 255 / (24 * 24));
                               return 0x00F0F0F0u | (a << 24);
                           });
    auto* alphaSet = new CDDImageSet(2, 1, 1, 48, 48, false, true, alpha.release(), nullptr);
    scene->AddImageSet(alphaSet);
    // A striped panel for the translucent sprite and a plain button carrying a text block.
    auto panel = MakeImage(60, 20, MYIMAGE_FORMAT_BGR,
                           [](int x, int y) { return (x + y) % 8 < 4 ? 0x404040u : 0xC0C0C0u; });
    auto* panelSet = new CDDImageSet(3, 1, 1, 60, 20, false, false, panel.release(), nullptr);
    scene->AddImageSet(panelSet);
    auto plate = MakeImage(60, 20, MYIMAGE_FORMAT_BGR,
                           [](int x, int y)
                           { return x == 0 || y == 0 || x == 59 || y == 19 ? 0xA0A0A0u : 0x503020u; });
    auto* plateSet = new CDDImageSet(4, 1, 1, 60, 20, false, false, plate.release(), nullptr);
    scene->AddImageSet(plateSet);

    scene->NewSprite2(keyedSet, 1, 12, 12, 10);
    CDDSprite* ring = scene->NewSprite2(keyedSet, 2, 52, 12, 10);
    ring->SetCol(1);
    scene->NewSprite2(alphaSet, 3, 250, 4, 10);
    CDDSprite* glass = scene->NewSprite2(panelSet, 4, 230, 40, 20);
    glass->SetTranslucent(true);
    glass->SetOpacity(0.5f);
    // A keyed sprite stretched to twice its size and mirrored, cut at the left screen edge.
    CDDSprite* big = scene->NewSprite2(keyedSet, 5, -20, 180, 10);
    big->m_nWidth = 64;
    big->m_nHeight = 48;
    big->SetMirrored(true);
    CDDSprite* button = scene->NewSprite2(plateSet, 6, 130, 196, 10);
    auto* caption = new CTextBlock();
    caption->SetTextAnsi("OK");
    caption->m_nFont = TESTFONT_ID;
    caption->m_nAlignment = TEXTBLOCK_ALIGN_CENTRE;
    caption->m_nWidth = 60;
    caption->m_nX = 0;
    caption->m_nY = 6;
    button->SetTextBlock(caption);

    CTextBlock* left = scene->NewTextBlock(1, TESTFONT_ID, u"LEFT ALIGNED TEXT WRAPS HERE", CPt2i(10, 60));
    left->m_nWidth = 90;
    left->m_nZ = 50;
    CTextBlock* centre =
        scene->NewTextBlock(2, TESTFONT_ALPHA_ID, u"CENTRED TITLE\nSECOND LINE", CPt2i(110, 60));
    centre->m_nAlignment = TEXTBLOCK_ALIGN_CENTRE;
    centre->m_nWidth = 100;
    centre->m_nZ = 50;
    CTextBlock* right = scene->NewTextBlock(3, TESTFONT_ID, u"RIGHT ALIGNED TEXT BLOCK", CPt2i(220, 100));
    right->m_nAlignment = TEXTBLOCK_ALIGN_RIGHT;
    right->m_nWidth = 90;
    right->m_nZ = 50;
    scene->NewFrameRect(1, CRect(105, 55, 215, 80), 0x00FFFF, 40); // yellow (0x00BBGGRR)
    scene->NewFrameRect(2, CRect(215, 95, 315, 130), 0xFFFFFF, 40);
    scene->PrepareForRendering();
    return scene;
}

} // namespace pipetest
