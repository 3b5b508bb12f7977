// Bitmap fonts: the look-up file, the picture, glyph look-up, text extents, word wrap and the font
// manager that loads fonts on first use.
#include "base/MyImage.h"
#include "base/TextConv.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using rt::Bytes;
using rt::TempFolder;

constexpr uint32_t BACKGROUND = 0x00FF00FF; // magenta, as pixel (0, 0) of a font picture

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Look-up lines giving every character in `chars` a glyph of the width, all `height` high, side by
// side in one row.
std::string GlyphLines(const std::u16string& chars, int width, int height)
{
    std::string lines;
    int x = 1;
    for (char16_t ch : chars)
    {
        lines += std::to_string(static_cast<unsigned>(ch)) + " " + std::to_string(x) + " 1 " + std::to_string(width) +
                 " " + std::to_string(height) + " 0 0\n";
        x += width + 1;
    }
    return lines;
}

class FontTest : public ::testing::Test
{
protected:
    FontTest()
    {
        CMyImage picture;
        EXPECT_EQ(picture.Create(32, 256, 256 * 3, MYIMAGE_FORMAT_BGR), S_OK);
        picture.SetPixel(0, 0, BACKGROUND);
        picture.SetPixel(5, 5, 0x00FFFFFF);
        std::filesystem::create_directories(m_Folder.Path() / "images");
        EXPECT_EQ(picture.Save((m_Folder / "images/font.bmp").c_str()), S_OK);
    }

    // Loads the font from the test picture and a look-up file with these lines after the header.
    bool LoadFont(CGameFont& font, const std::string& lines, const std::string& header = "font header\n")
    {
        m_Folder.MakeFile("data/font.luf", Text(header + lines));
        return font.Load(7, (m_Folder / "images/font.bmp").c_str(), (m_Folder / "data/font.luf").c_str());
    }

    TempFolder m_Folder;
};

TEST_F(FontTest, LoadsGlyphsAndPicture)
{
    CGameFont font;
    EXPECT_EQ(font.GetFontId(), -1);
    EXPECT_EQ(font.GetLineHeight(), 0);
    ASSERT_TRUE(LoadFont(font, "32 0 0 4 10 0 0\n65 10 3 5 12 9 9\n"));
    EXPECT_EQ(font.GetFontId(), 7);
    EXPECT_EQ(font.GetGlyphCount(), 2);
    EXPECT_EQ(font.GetLineHeight(), 12);
    SGlyphRecord glyph;
    ASSERT_TRUE(font.GetCharInfo(u'A', glyph));
    EXPECT_EQ(glyph.width, 5);
    EXPECT_EQ(glyph.height, 12);
    EXPECT_EQ(glyph.x, 10);
    EXPECT_EQ(glyph.y, 3);
    // The glyph's pixels start one column right of its x.
    EXPECT_EQ(CGameFont::GetGlyphRect(glyph), CRect(11, 3, 16, 15));
    EXPECT_EQ(font.GetCharRect(u'A'), CRect(11, 3, 16, 15));
    EXPECT_EQ(font.GetCharAdvance(u'A'), 5);
    // The picture's pixel (0, 0) is its transparent colour.
    ASSERT_NE(font.GetImage(), nullptr);
    EXPECT_TRUE(font.GetImage()->HasColorKey());
    EXPECT_EQ(font.GetImage()->GetColorKey(), font.GetImage()->GetPixel(0, 0));

    font.Unload();
    EXPECT_EQ(font.GetFontId(), -1);
    EXPECT_EQ(font.GetGlyphCount(), 0);
    EXPECT_EQ(font.GetLineHeight(), 0);
    EXPECT_EQ(font.GetImage(), nullptr);
}

struct SLookupCase
{
    const char* name;
    std::string lines;
    int glyphs;     // glyph records kept (0 for a damaged file)
    int advanceOfA; // 0 when 'A' has no glyph and there is no space
};

TEST_F(FontTest, LookupFileParsing)
{
    const std::string space = "32 0 0 3 10 0 0\n";
    const SLookupCase cases[] = {
        {"plain", space + "65 4 0 5 10 0 0\n", 2, 5},
        {"Windows line ends", "32 0 0 3 10 0 0\r\n65 4 0 5 10 0 0\r\n", 2, 5},
        {"last line without line end", space + "65 4 0 5 10 0 0", 2, 5},
        {"blank lines are no glyph lines", "\n" + space + "   \n\n65 4 0 5 10 0 0\n\n", 2, 5},
        {"tabs and runs of blanks", space + "65\t4  0   5 10 0\t0 \n", 2, 5},
        {"a code listed twice refers to its later line", space + "65 4 0 5 10 0 0\n65 10 0 6 10 0 0\n", 3, 6},
        {"the largest cell values", space + "65 4 0 65535 65535 4294967295 0\n", 2, 65535},
        {"header only", "", 0, 0},
        {"too few numbers", space + "65 4 0 5 10 0\n", 0, 0},
        {"a truncated file", space + "65 4 0", 0, 0},
        {"letters", space + "65 4 0 five 10 0 0\n", 0, 0},
        {"a number glued to text", space + "65 4 0 5x 10 0 0\n", 0, 0},
        {"a sign", space + "65 -4 0 5 10 0 0\n", 0, 0},
        {"too many numbers", space + "65 4 0 5 10 0 0 0\n", 0, 0},
        {"a cell value beyond 16 bits", space + "65 4 0 65536 10 0 0\n", 0, 0},
        {"a code beyond 32 bits", space + "4294967296 4 0 5 10 0 0\n", 0, 0},
        {"a stray 0 byte", space + std::string("65 4 0 5 10 0 0\0\n", 17), 0, 0},
    };
    for (const SLookupCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGameFont font;
        LoadFont(font, c.lines);
        EXPECT_EQ(font.GetGlyphCount(), c.glyphs);
        EXPECT_EQ(font.GetFontId(), 7);
        if (c.glyphs > 0)
            EXPECT_EQ(font.GetCharAdvance(u'A'), std::min(c.advanceOfA, 256 - 5)); // cut to the picture
        else
            EXPECT_EQ(font.GetCharAdvance(u'A'), 0);
        // The picture loads even when the look-up file is damaged.
        EXPECT_NE(font.GetImage(), nullptr);
    }
}

TEST_F(FontTest, OverLongLookupLinesAreCut)
{
    // The blanks past the 1,023rd character and the number after them are cut off; the next line is a
    // glyph line of its own.
    const std::string longLine = "65 4 0 5 10 0 0" + std::string(1100, ' ') + "99";
    CGameFont font;
    LoadFont(font, "32 0 0 3 10 0 0\n" + longLine + "\n66 20 0 7 10 0 0\n");
    EXPECT_EQ(font.GetGlyphCount(), 3);
    EXPECT_EQ(font.GetCharAdvance(u'A'), 5);
    EXPECT_EQ(font.GetCharAdvance(u'B'), 7);
}

TEST_F(FontTest, GlyphsOutsideThePictureAreCutToIt)
{
    CGameFont font;
    // Picture 256 x 32: the first glyph reaches 4 columns and 8 rows past its edges, the second lies
    // outside it altogether.
    LoadFont(font, "32 0 0 3 10 0 0\n65 250 30 9 10 0 0\n66 300 40 5 10 0 0\n");
    EXPECT_EQ(font.GetCharRect(u'A'), CRect(251, 30, 256, 32));
    EXPECT_EQ(font.GetCharRect(u'B').right - font.GetCharRect(u'B').left, 0);
}

TEST_F(FontTest, MissingFilesLeaveAnEmptyFont)
{
    CGameFont font;
    EXPECT_FALSE(font.Load(3, (m_Folder / "images/none.bmp").c_str(), (m_Folder / "data/none.luf").c_str()));
    EXPECT_EQ(font.GetFontId(), 3);
    EXPECT_EQ(font.GetGlyphCount(), 0);
    EXPECT_EQ(font.GetImage(), nullptr);
    // Without glyphs every character is skipped: nothing is read outside the glyph records.
    SGlyphRecord glyph;
    glyph.width = 99;
    EXPECT_FALSE(font.GetCharInfo(u'A', glyph));
    EXPECT_EQ(glyph.width, 0);
    EXPECT_EQ(font.GetCharRect(u'A'), CRect(0, 0, 0, 0));
    EXPECT_EQ(font.GetTextExtent(u"abc", FONT_EXTENT_WIDEST), CSize2i(0, 0));

    // A look-up file without a picture still measures.
    CGameFont noPicture;
    m_Folder.MakeFile("data/font.luf", Text("header\n32 0 0 3 10 0 0\n"));
    EXPECT_FALSE(noPicture.Load(4, (m_Folder / "images/none.bmp").c_str(), (m_Folder / "data/font.luf").c_str()));
    EXPECT_EQ(noPicture.GetCharAdvance(u' '), 3);
    EXPECT_EQ(noPicture.GetImage(), nullptr);
    EXPECT_FALSE(noPicture.Load(4, nullptr, nullptr));
}

TEST_F(FontTest, ACharacterWithoutGlyphTakesTheSpaceOrIsSkipped)
{
    CGameFont withSpace;
    LoadFont(withSpace, "32 0 0 3 10 0 0\n65 4 0 5 10 0 0\n");
    EXPECT_EQ(withSpace.GetCharRect(u'?'), withSpace.GetCharRect(u' '));
    EXPECT_EQ(withSpace.GetTextExtent(u"A?A", FONT_EXTENT_WIDEST).cx, 13);

    CGameFont noSpace;
    LoadFont(noSpace, "65 4 0 5 10 0 0\n");
    SGlyphRecord glyph;
    EXPECT_FALSE(noSpace.GetCharInfo(u'?', glyph));
    EXPECT_EQ(noSpace.GetCharAdvance(u'?'), 0);
    EXPECT_EQ(noSpace.GetTextExtent(u"A?A", FONT_EXTENT_WIDEST).cx, 10);
    char16_t wrapped[16];
    noSpace.WordWrap(u"A? A", wrapped, 15, 6);
    EXPECT_EQ(std::u16string(wrapped), u"A?\nA");
}

struct SExtentCase
{
    const char16_t* text;
    int mode;
    CSize2i size;
};

TEST_F(FontTest, TextExtents)
{
    CGameFont font;
    // Advance 5 for the letters, line height 12.
    LoadFont(font, "32 0 0 3 12 0 0\n" + GlyphLines(u"abcd", 5, 12));
    const SExtentCase cases[] = {
        {u"abcd\nab", FONT_EXTENT_WIDEST, {20, 24}},
        {u"abcd\nab", FONT_EXTENT_LAST_LINE, {10, 24}},
        {u"abcd\nab", 2, {0, 24}},
        {u"abcd\nab", -1, {0, 24}},
        // A final line feed counts a line; mode 0 reports the last line that has characters.
        {u"abcd\n", FONT_EXTENT_WIDEST, {20, 24}},
        {u"abcd\n", FONT_EXTENT_LAST_LINE, {20, 24}},
        {u"ab\nabcd\n\n", FONT_EXTENT_LAST_LINE, {20, 48}},
        // A carriage return starts a line but does not count one.
        {u"abc\rd", FONT_EXTENT_WIDEST, {15, 12}},
        {u"ab\r\ncd", FONT_EXTENT_WIDEST, {10, 24}},
        {u"a b", FONT_EXTENT_WIDEST, {13, 12}},
        {u"", FONT_EXTENT_WIDEST, {0, 12}},
        {nullptr, FONT_EXTENT_LAST_LINE, {0, 12}},
    };
    for (const SExtentCase& c : cases)
    {
        SCOPED_TRACE(c.text ? WLIB_WideToUtf8String(c.text) + " mode " + std::to_string(c.mode) : "null");
        EXPECT_EQ(font.GetTextExtent(c.text, c.mode), c.size);
    }
}

struct SWrapCase
{
    const char16_t* text;
    int maxChars;
    int maxWidth;
    const char16_t* wrapped;
};

TEST_F(FontTest, WordWrap)
{
    CGameFont font;
    // Advance 10 for every character, the space included.
    LoadFont(font, GlyphLines(u" abcdefghij", 10, 12));
    const SWrapCase cases[] = {
        // At the second space the line is 70 wide and "g" would make it 80.
        {u"abc def ghi", 100, 70, u"abc def\nghi"},
        {u"abc def ghi", 100, 99, u"abc def\nghi"},
        {u"abc def ghi", 100, 100, u"abc def ghi"},
        {u"abc def", 100, 60, u"abc def"},
        {u"abc def", 100, 59, u"abc\ndef"},
        // Width 0: no limit; carriage returns are dropped.
        {u"ab\r\ncd ef\r", 100, 0, u"ab\ncd ef"},
        // Only the first max characters are written.
        {u"abcdefgh", 5, 0, u"abcde"},
        {u"abc def", 4, 50, u"abc\n"},
        {u"abc", 0, 0, u""},
        // A word wider than the line stays whole; a text without separators is never broken.
        {u"ab abcdefghij cd", 100, 50, u"ab\nabcdefghij\ncd"},
        {u"abcdefghij", 100, 30, u"abcdefghij"},
        // A line feed starts the measure again.
        {u"abc\ndef ghi", 100, 70, u"abc\ndef ghi"},
        {u"abcdefg\nab cd", 100, 50, u"abcdefg\nab cd"},
        // Several separators in a row.
        {u"ab  cd", 100, 40, u"ab \ncd"},
        {u"", 10, 10, u""},
    };
    for (const SWrapCase& c : cases)
    {
        SCOPED_TRACE(WLIB_WideToUtf8String(c.text) + " / " + std::to_string(c.maxChars) + " / " +
                     std::to_string(c.maxWidth));
        // Exactly max characters + 1: the sanitizer catches any write past the end.
        std::vector<char16_t> buffer(static_cast<size_t>(c.maxChars) + 1, u'#');
        font.WordWrap(c.text, buffer.data(), c.maxChars, c.maxWidth);
        EXPECT_EQ(std::u16string(buffer.data()), c.wrapped);
        EXPECT_EQ(buffer.back(), u'\0');
    }
    char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
    font.WordWrap(nullptr, buffer, 3, 10);
    EXPECT_EQ(buffer[0], u'\0');
    font.WordWrap(u"abc", nullptr, 3, 10);
}

TEST_F(FontTest, TheManagerLoadsFontsOnFirstUse)
{
    m_Folder.MakeFile("data/font.luf", Text("header\n32 0 0 3 10 0 0\n"));
    CFontManager manager;
    // Paths not registered: nothing is loaded.
    manager.AddFont(2);
    EXPECT_EQ(manager.m_Fonts.Find(2), nullptr);
    EXPECT_EQ(manager.GetFont(2), nullptr);
    manager.m_ImagePaths.Set(2, (m_Folder / "images/font.bmp").c_str());
    manager.AddFont(2); // the look-up path is still missing
    EXPECT_EQ(manager.m_Fonts.GetCount(), 0);

    manager.m_LookupPaths.Set(2, (m_Folder / "data/font.luf").c_str());
    CGameFont* font = manager.GetFont(2);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFontId(), 2);
    EXPECT_EQ(font->GetCharAdvance(u' '), 3);
    manager.AddFont(2);
    EXPECT_EQ(manager.GetFont(2), font);
    EXPECT_EQ(manager.m_Fonts.GetCount(), 1);

    // A font whose files are missing is kept, empty, so that it is not looked for on every text.
    manager.m_ImagePaths.Set(5, (m_Folder / "images/none.bmp").c_str());
    manager.m_LookupPaths.Set(5, (m_Folder / "data/none.luf").c_str());
    ASSERT_NE(manager.GetFont(5), nullptr);
    EXPECT_EQ(manager.GetFont(5)->GetGlyphCount(), 0);
    EXPECT_EQ(manager.m_Fonts.GetCount(), 2);

    // Over-long paths are cut, never overrun.
    manager.m_ImagePaths.Set(6, std::string(400, 'p').c_str());
    manager.m_LookupPaths.Set(6, std::string(300, 'q').c_str());
    ASSERT_NE(manager.GetFont(6), nullptr);
    EXPECT_EQ(manager.GetFont(6)->GetGlyphCount(), 0);

    // Emptying without deleting leaves the fonts to the caller.
    std::vector<CGameFont*> fonts(manager.m_Fonts.begin(), manager.m_Fonts.end());
    manager.m_Fonts.DeleteAll(false);
    EXPECT_EQ(manager.m_Fonts.GetCount(), 0);
    EXPECT_EQ(fonts.size(), 3u);
    for (CGameFont* f : fonts)
        manager.m_Fonts.Add(f);
    manager.m_Fonts.Add(nullptr);
    EXPECT_EQ(manager.m_Fonts.GetCount(), 3);
    manager.m_Fonts.DeleteAll(true);
    EXPECT_EQ(manager.m_Fonts.GetCount(), 0);
    EXPECT_EQ(manager.m_Fonts.Find(2), nullptr);
}
} // namespace
