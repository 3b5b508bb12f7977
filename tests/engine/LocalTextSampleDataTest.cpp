// The sample texts and fonts: every key the game's code uses is in the text catalogue, and the
// generated text-key map, text file and fonts load through the game's own readers.
#include "base/FileTestFolder.h"
#include "base/MyImage.h"
#include "base/StrToIntMap.h"
#include "base/TextConv.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <cctype>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Two levels above the fixtures folder, where "tools" and "src" are found. A trailing slash in
// VELLGARD_FIXTURES would use up one of the two steps.
const fs::path SOURCE_DIR = fs::path(VELLGARD_FIXTURES).parent_path().parent_path();
constexpr int TEXT_BLOCKS = 21893; // the text manager's capacity at start-up

struct SCatalogueLine
{
    // The position given on the line, or one more than the previous entry's.
    int index;
    std::string key; // empty for "-"
    // As the text manager returns it, without the "LUID_" of the text file.
    std::string tag;
    int width;
    int height;
    std::string font;
    std::string alignment;
    std::u16string text;
};

// The catalogue as the generator reads it: optional position, key, tag, size, font, alignment, text.
std::vector<SCatalogueLine> ReadCatalogue()
{
    std::ifstream in(SOURCE_DIR / "tools/sampledata/texts.txt", std::ios::binary);
    EXPECT_TRUE(in.good());
    std::vector<SCatalogueLine> lines;
    std::string line;
    int next = 0;
    while (std::getline(in, line))
    {
        // The file is opened in binary, so the carriage return of a CR LF line ending has to be
        // removed here or it would end up in the text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines and comments take no position.
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        // std::getline yields no field after a final tab, so a line with an empty text comes out
        // one field short.
        for (std::string field; std::getline(fields, field, '\t');)
            f.push_back(field);
        SCatalogueLine c;
        c.index = next;
        // Seven fields mean that the position comes first. Once it is removed, both kinds of line
        // have the same six fields.
        if (f.size() == 7)
        {
            c.index = std::stoi(f[0]);
            f.erase(f.begin());
        }
        EXPECT_EQ(f.size(), 6u) << line;
        // A malformed line is reported and skipped without moving the running position on.
        if (f.size() != 6)
            continue;
        // After a line with position 100, a line without one gets 101.
        next = c.index + 1;
        c.key = f[0] == "-" ? "" : f[0];
        c.tag = f[1];
        std::sscanf(f[2].c_str(), "%dx%d", &c.width, &c.height);
        c.font = f[3];
        c.alignment = f[4];
        std::string text;
        // Turns \n into a line feed and a doubled backslash into a single one; any other backslash
        // stays. The ++i consumes the second character, so a doubled backslash followed by n gives
        // a backslash and an n, not a line feed. Working on bytes is fine, since no byte of a
        // multi-byte UTF-8 character equals a backslash.
        for (size_t i = 0; i < f[5].size(); ++i)
        {
            if (f[5][i] == '\\' && i + 1 < f[5].size() && (f[5][i + 1] == 'n' || f[5][i + 1] == '\\'))
                text += f[5][++i] == 'n' ? '\n' : '\\';
            else
                text += f[5][i];
        }
        c.text = WLIB_Utf8ToWideString(text);
        lines.push_back(c);
    }
    return lines;
}

// The font's place in g_FontNames is its ID. The match is exact, and an unknown name gives -1.
int FontId(const std::string& name)
{
    for (int i = 0; i < 30; ++i)
        if (name == g_FontNames[i])
            return i;
    return -1;
}

TEST(SampleTexts, EveryKeyTheCodeUsesIsInTheCatalogue)
{
    std::set<std::string> keys;
    for (const SCatalogueLine& c : ReadCatalogue())
        if (!c.key.empty())
            keys.insert(c.key);
    // An unreadable catalogue stops the test here instead of reporting every key in the sources.
    ASSERT_FALSE(keys.empty());

    // Every "LOCALTEXT_" followed by letters, digits and underscores.
    const auto tokens = [](const std::string& text) {
        std::vector<std::string> found;
        for (size_t at = text.find("LOCALTEXT_"); at != std::string::npos; at = text.find("LOCALTEXT_", at + 1))
        {
            // 10 is the length of "LOCALTEXT_".
            size_t end = at + 10;
            // std::isalnum is undefined for negative values, which a plain char above 0x7F may be,
            // hence the cast.
            while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                ++end;
            found.push_back(text.substr(at, end - at));
        }
        return found;
    };
    int files = 0;
    // The sources are scanned as plain text, so a key named in a comment must be in the catalogue
    // as well.
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE_DIR / "src"))
    {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        const std::string text = content.str();
        for (const std::string& key : tokens(text))
        {
            if (key.back() == '_')
            {
                // A prefix the code completes (a key built from parts): some key must begin with it.
                auto found = keys.lower_bound(key);
                // The set is sorted, so if any key begins with the prefix, the first key not less
                // than it does. rfind at position 0 is the test for "begins with".
                EXPECT_TRUE(found != keys.end() && found->rfind(key, 0) == 0)
                    << key << " in " << entry.path() << " begins no key of the catalogue";
            }
            else
                EXPECT_TRUE(keys.count(key)) << key << " in " << entry.path() << " is not in texts.txt";
        }
    }
    // Guards against passing because the scan found hardly any source files.
    EXPECT_GT(files, 10);
}

// A copy of the build's shared sample data tree; the generator's exit code.
int Generate(const fs::path& dir)
{
    fs::path tree;
    const int result = testdata::SharedSampleData(tree);
    // The tests work on a copy, so the shared tree stays as it was generated. After a failure
    // nothing is copied.
    if (result == 0)
        fs::copy(tree, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return result;
}

// The sample data is copied once for the whole suite, and each test enters that folder. A failed
// generation is kept in s_nGenerated and makes every test fail in SetUp.
class SampleTextFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pFolder = new filetest::TempFolder();
        s_nGenerated = Generate(s_pFolder->Path());
    }
    static void TearDownTestSuite()
    {
        delete s_pFolder;
        s_pFolder = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(s_nGenerated, 0);
        s_pFolder->Enter();
    }
    void TearDown() override
    {
        // The font manager is global: fonts and paths left in it would carry over to the next
        // test, and the font test expects to start with none loaded.
        g_FontManager.m_Fonts.DeleteAll(true);
        g_FontManager.m_ImagePaths.Clear();
        g_FontManager.m_LookupPaths.Clear();
        s_pFolder->Leave();
    }

    static filetest::TempFolder* s_pFolder;
    static int s_nGenerated;
};

filetest::TempFolder* SampleTextFiles::s_pFolder = nullptr;
// Not 0, so the data does not count as generated before Generate has returned.
int SampleTextFiles::s_nGenerated = -1;

TEST_F(SampleTextFiles, EveryCatalogueTextReadsBackAtItsPosition)
{
    CStrToIntMap keyMap;
    ASSERT_TRUE(GAME_LoadTextKeyMap(keyMap));
    CLocalTextManager manager(TEXT_BLOCKS);
    manager.SetTagMap(&keyMap);
    // Names must be registered before Read, which turns each entry's font name into its ID; an
    // unregistered name would give -1.
    for (int i = 0; i < 30; ++i)
        manager.RegisterFontName(g_FontNames[i], i);
    ASSERT_TRUE(manager.Read(FILE_GetFileName(9561), 0));

    const std::vector<SCatalogueLine> catalogue = ReadCatalogue();
    std::set<int> positions;
    for (const SCatalogueLine& c : catalogue)
    {
        SCOPED_TRACE(c.tag);
        positions.insert(c.index);
        // A line with a key is looked up through the key map, which must lead to the catalogue's
        // position. A line without one is reached by its position alone.
        const int index = c.key.empty() ? c.index : manager.GetTextBlockIndex(c.key.c_str());
        EXPECT_EQ(index, c.index);
        const CTextBlock& block = *manager.GetTextBlock(index);
        EXPECT_EQ(WLIB_WideToUtf8String(block.GetTag()), c.tag);
        EXPECT_EQ(block.GetText(), c.text);
        EXPECT_EQ(block.m_nWidth, c.width);
        EXPECT_EQ(block.m_nHeight, c.height);
        EXPECT_EQ(block.m_nFont, FontId(c.font));
        EXPECT_EQ(block.m_nAlignment, c.alignment == "CENTRE" ? 1 : c.alignment == "RIGHT" ? 2 : 0);
    }
    // The texts the game asks for by number exist, and the file fills every block.
    EXPECT_TRUE(positions.count(21537));
    EXPECT_EQ(manager.GetTextBlock(21537)->GetText(), u"Storm");
    EXPECT_EQ(manager.GetTextBlock(20349)->GetText(), u"Rome");
    // Positions without a catalogue line hold a numbered filler in font 0, such as "Text 1000".
    // The last index checked is 21892, the final block.
    for (int i : {1000, 21536, TEXT_BLOCKS - 1})
    {
        if (positions.count(i))
            continue;
        EXPECT_EQ(manager.GetTextBlock(i)->GetText(), u"Text " + WLIB_Utf8ToWideString(std::to_string(i)));
        EXPECT_EQ(manager.GetTextBlock(i)->m_nFont, 0);
    }
    // The ruler's chronicle: runs of ten consecutive texts after their first key.
    for (const char* first : {"LOCALTEXT_CMPGNEND_NATIONINFO_RULERDESC_OVERALL_MALE_0",
                              "LOCALTEXT_CMPGNEND_NATIONINFO_RULERDESC_MILITARY_MALE_0",
                              "LOCALTEXT_CMPGNEND_NATIONINFO_RULERDESC_ECONOMIC_MALE_0",
                              "LOCALTEXT_CMPGNEND_NATIONINFO_RULERDESC_CULTURAL_MALE_0"})
    {
        const int start = manager.GetTextBlockIndex(first);
        // Cuts the 10 characters of "LOCALTEXT_" from the front and the final "0" from the end,
        // hence size - 10 - 1. The loop then appends 0 to 9 to get the tags expected in the ten
        // blocks.
        const std::string prefix = std::string(first).substr(10, std::string(first).size() - 11);
        for (int band = 0; band < 10; ++band)
            EXPECT_EQ(WLIB_WideToUtf8String(manager.GetTextBlock(start + band)->GetTag()),
                      prefix + std::to_string(band));
    }
}

TEST_F(SampleTextFiles, TheThirtyFontsLoadOnDemandAndHoldEveryCharacterOfTheTexts)
{
    GAME_BuildFontFileMaps();
    std::vector<CGameFont*> fonts;
    for (int id = 0; id < 30; ++id)
    {
        SCOPED_TRACE(g_FontNames[id]);
        // Not loaded yet, so it is the GetFont call below that brings the font in.
        EXPECT_EQ(g_FontManager.m_Fonts.Find(id), nullptr);
        CGameFont* font = g_FontManager.GetFont(id);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetFontId(), id);
        ASSERT_NE(font->GetImage(), nullptr) << "no font picture: the generator must call WriteFontSampleData";
        EXPECT_EQ(font->GetImage()->GetFormat(), MYIMAGE_FORMAT_BGRA);
        EXPECT_TRUE(font->HasGlyph(u' '));
        EXPECT_GT(font->GetCharAdvance(u' '), 0);
        EXPECT_GT(font->GetLineHeight(), 8);
        // Glyph cells lie inside the picture, and pixel (0, 0) is transparent.
        EXPECT_EQ(font->GetImage()->GetPixelAddress(0, 0)[3], 0);
        const CRect w = font->GetCharRect(u'W');
        EXPECT_GT(w.right - w.left, 4);
        // The right and bottom edges are exclusive, so they may equal the picture's size.
        EXPECT_LE(w.right, font->GetImage()->GetWidth());
        EXPECT_LE(w.bottom, font->GetImage()->GetHeight());
        // Fonts are added in ID order and a missing one ends the test, so the vector can be
        // indexed by font ID below.
        fonts.push_back(font);
    }
    EXPECT_EQ(g_FontManager.m_Fonts.GetCount(), 30);

    for (const SCatalogueLine& c : ReadCatalogue())
    {
        const int id = FontId(c.font);
        // Must stop here for an unknown font: -1 cast to size_t would index far outside the
        // vector.
        ASSERT_GE(id, 0) << c.tag;
        for (char16_t ch : c.text)
        {
            if (ch == u'\n' || ch == u'\r')
                continue;
            EXPECT_TRUE(fonts[static_cast<size_t>(id)]->HasGlyph(ch)) << c.tag << ": " << static_cast<int>(ch);
            // Font 0 must cover the characters of all texts, whichever font they name.
            EXPECT_TRUE(fonts[0]->HasGlyph(ch)) << c.tag << ": " << static_cast<int>(ch);
        }
    }
    // Windows-1252 text typed by the player has glyphs too.
    for (unsigned b = 0x20; b <= 0xFF; ++b)
    {
        const char16_t ch = WLIB_AnsiCharToWide(static_cast<unsigned char>(b));
        // Leaves out control characters, U+007F to U+009F included. Byte 0x80 is the euro sign,
        // U+20AC, and is checked; byte 0x7F is not.
        if (ch >= 0x20 && (ch < 0x7F || ch >= 0xA0))
        {
            EXPECT_TRUE(fonts[0]->HasGlyph(ch)) << b;
        }
    }
}
} // namespace
