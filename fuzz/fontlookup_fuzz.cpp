// Font look-up files (CGameFont): a damaged file leaves the font without glyphs; glyphs that loaded
// lie inside the font picture after clipping, and texts are measured, word-wrapped and blitted glyph
// by glyph as the renderer does.
#include "FuzzImage.h"

#include "base/Size2i.h"
#include "engine/GameFont.h"

#include <memory>

namespace
{
// One font picture for the whole run: 200 x 40, blue-green-red, key colour at (0, 0).
const std::string& FontPicturePath()
{
    static const std::string path = [] {
        CMyImage image;
        FUZZ_CHECK(image.Create(40, 200, 600, MYIMAGE_FORMAT_BGR) == S_OK);
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 200; ++x)
                image.SetPixel(x, y, (x * 7 + y * 13) % 3 == 0 ? 0x00FFFFFFu : 0x00FF00FFu);
        std::string p = (fuzz::TempFolder() / "font.bmp").string();
        FUZZ_CHECK(image.Save(p.c_str()) == S_OK);
        return p;
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& picture = FontPicturePath();
    std::string lookup = fuzz::WriteTempFile("font.luf", data, size);
    CGameFont font;
    bool loaded = font.Load(3, picture.c_str(), lookup.c_str());
    CMyImage* image = font.GetImage();
    FUZZ_CHECK(image != nullptr); // the picture is sound
    if (!loaded)
    {
        FUZZ_CHECK(font.GetGlyphCount() == 0);
        return 0;
    }

    const char16_t text[] = u"The quick brown fox\r\njumps over\n the lazy dog \x00e9\x20ac\xffff!";
    std::unique_ptr<uint8_t[]> dest(new uint8_t[1024 * 64 * 4]());
    for (const char16_t* p = text; *p; ++p)
    {
        CRect rc = font.GetCharRect(*p);
        FUZZ_CHECK(rc.left >= 0 && rc.top >= 0 && rc.left <= rc.right && rc.top <= rc.bottom);
        // A glyph that lies wholly outside the picture is cut to nothing; anything left of it lies inside.
        if (rc.left == rc.right || rc.top == rc.bottom)
            continue;
        FUZZ_CHECK(rc.right <= image->GetWidth() && rc.bottom <= image->GetHeight());
        int32_t w = std::min(rc.right - rc.left, 1024);
        int32_t h = std::min(rc.bottom - rc.top, 64);
        FUZZ_CHECK(image->Draw(dest.get(), MYIMAGE_FORMAT_BGRA, 1024 * 4, rc.left, rc.top, w, h,
                               MYIMAGE_DRAW_COLORKEY, nullptr) == S_OK);
        FUZZ_CHECK(font.GetCharAdvance(*p) >= 0);
    }
    CSize2i extent = font.GetTextExtent(text, FONT_EXTENT_WIDEST);
    FUZZ_CHECK(extent.cx >= 0 && extent.cy >= 0);
    (void)font.GetTextExtent(text, FONT_EXTENT_LAST_LINE);
    char16_t wrapped[41];
    font.WordWrap(text, wrapped, 40, 50);
    FUZZ_CHECK(std::char_traits<char16_t>::length(wrapped) <= 40);
    return 0;
}
