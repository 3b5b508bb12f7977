// The localised text file and the text manager: entry heads, the skipped characters, the stop entry,
// the limits, damaged files, and look-ups by index and by key.
#include "base/StrToIntMap.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
using rt::Bytes;
using rt::TempFolder;

constexpr int FONT_TOOLTIP = 20;
constexpr int FONT_DEFAULT = 0;

// The file's bytes: UTF-16 little-endian units, optionally after a byte-order mark.
Bytes Utf16(const std::u16string& text, bool bom = false)
{
    Bytes bytes;
    if (bom)
        bytes = {0xFF, 0xFE};
    for (char16_t u : text)
    {
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    return bytes;
}

class LocalTextManagerTest : public ::testing::Test
{
protected:
    static constexpr int CAPACITY = 8;

    LocalTextManagerTest() : m_Manager(CAPACITY)
    {
        m_Manager.RegisterFontName("Default", FONT_DEFAULT);
        m_Manager.RegisterFontName("Tooltip", FONT_TOOLTIP);
    }

    // Writes the bytes as the text file and reads it from the given start index.
    bool ReadBytes(const Bytes& bytes, int startIndex = 0)
    {
        m_Folder.MakeFile("texts.txt", bytes);
        return m_Manager.Read((m_Folder / "texts.txt").c_str(), startIndex);
    }
    bool ReadText(const std::u16string& text, int startIndex = 0) { return ReadBytes(Utf16(text), startIndex); }

    CTextBlock& Block(int i) { return *m_Manager.GetTextBlock(i); }

    TempFolder m_Folder;
    CLocalTextManager m_Manager;
};

// A block as the constructor leaves it.
void ExpectInitial(const CTextBlock& block)
{
    EXPECT_EQ(block.m_dwFlags, DDRO_TEXT);
    EXPECT_EQ(block.m_nFont, -1);
    EXPECT_EQ(block.m_nAlignment, 0);
    EXPECT_EQ(block.m_nWidth, 0);
    EXPECT_EQ(block.m_nHeight, 0);
    EXPECT_EQ(block.m_nID, -1);
    EXPECT_TRUE(block.GetText().empty());
    EXPECT_TRUE(block.GetTag().empty());
}

struct SHeadCase
{
    const char16_t* file;
    const char16_t* tag;
    int width;
    int height;
    int font;
    int alignment;
    const char16_t* text;
};

TEST_F(LocalTextManagerTest, EntryHeadsAndTexts)
{
    const SHeadCase cases[] = {
        // The full head; the text's final line break is dropped.
        {u"LUID_TITLE;200;30;Tooltip;CENTRE\r\nHello\r\n", u"TITLE", 200, 30, FONT_TOOLTIP, 1, u"Hello"},
        // An empty field is skipped: the later fields move forward.
        {u"LUID_A;;40\r\nx", u"A", 40, 0, -1, 0, u"x"},
        {u"LUID_A;5;;Tooltip", u"A", 5, 0, -1, 0, u""},
        // Missing trailing fields keep their defaults; a head alone has an empty text.
        {u"LUID_ONLYKEY\n", u"ONLYKEY", 0, 0, -1, 0, u""},
        {u"LUID_R;1;2;Default;RIGHT\ntext", u"R", 1, 2, FONT_DEFAULT, 2, u"text"},
        // Only the exact words give an alignment; unknown fonts give -1.
        {u"LUID_L;1;2;Nobody;centre\ntext", u"L", 1, 2, -1, 0, u"text"},
        // Numbers: leading blanks and a sign; anything unreadable gives 0.
        {u"LUID_N; -12;+7x;abc\nt", u"N", -12, 7, -1, 0, u"t"},
        {u"LUID_BIG;99999999999;-99999999999\nt", u"BIG", INT32_MAX, INT32_MIN, -1, 0, u"t"},
        // Two lines followed by two line feeds keep the inner line break only.
        {u"LUID_TWO\nfirst\nsecond\n\n", u"TWO", 0, 0, -1, 0, u"first\nsecond"},
        // A carriage return or a byte-order mark ends the head; those after the head are skipped.
        {u"LUID_CR;3\r\r\n\xFEFF\nbody", u"CR", 3, 0, -1, 0, u"body"},
        {u"LUID_BOM;4\xFEFFrest", u"BOM", 4, 0, -1, 0, u"rest"},
        // Line breaks inside the text stay, carriage returns included.
        {u"LUID_IN\nline one\r\nline two\r\n\r\n", u"IN", 0, 0, -1, 0, u"line one\r\nline two"},
        // More than five fields: the rest is ignored.
        {u"LUID_MANY;1;2;Tooltip;RIGHT;extra;more\nm", u"MANY", 1, 2, FONT_TOOLTIP, 2, u"m"},
    };
    for (const SHeadCase& c : cases)
    {
        SCOPED_TRACE(WLIB_WideToUtf8String(c.file));
        CLocalTextManager manager(2);
        manager.RegisterFontName("Default", FONT_DEFAULT);
        manager.RegisterFontName("Tooltip", FONT_TOOLTIP);
        EXPECT_EQ(manager.ReadUnits(c.file, 0), 1);
        const CTextBlock& block = *manager.GetTextBlock(0);
        EXPECT_EQ(block.GetTag(), c.tag);
        EXPECT_EQ(block.m_nWidth, c.width);
        EXPECT_EQ(block.m_nHeight, c.height);
        EXPECT_EQ(block.m_nFont, c.font);
        EXPECT_EQ(block.m_nAlignment, c.alignment);
        EXPECT_EQ(block.GetText(), c.text);
        EXPECT_EQ(block.m_dwFlags, DDRO_TEXT);
        EXPECT_EQ(block.m_nID, -1);
        EXPECT_EQ(block.GetPos(), CPt2i(0, 0));
        EXPECT_EQ(block.m_nZ, 0);
    }
}

TEST_F(LocalTextManagerTest, EntriesRunToTheNextEntryWhereverItStands)
{
    ASSERT_TRUE(ReadText(u"\r\n\r\nLUID_A;10\nalpha\nLUID_B\nLUID_C;1;1\nhalf LUID_D\ndelta"));
    EXPECT_EQ(Block(0).GetTag(), u"A");
    EXPECT_EQ(Block(0).GetText(), u"alpha");
    // An entry directly followed by another one has an empty text.
    EXPECT_EQ(Block(1).GetTag(), u"B");
    EXPECT_EQ(Block(1).GetText(), u"");
    // "LUID_" inside a line starts the next entry there.
    EXPECT_EQ(Block(2).GetText(), u"half ");
    EXPECT_EQ(Block(3).GetTag(), u"D");
    EXPECT_EQ(Block(3).GetText(), u"delta");
    ExpectInitial(Block(4));
}

TEST_F(LocalTextManagerTest, AByteOrderMarkReadsTheSameAsNone)
{
    const std::u16string text = u"LUID_TITLE;200;30;Tooltip;CENTRE\r\nHello\r\nLUID_B\r\nWorld\r\n";
    ASSERT_TRUE(ReadBytes(Utf16(text, true)));
    CTextBlock withMark[2];
    withMark[0].CopyFrom(Block(0));
    withMark[1].CopyFrom(Block(1));

    CLocalTextManager plain(CAPACITY);
    plain.RegisterFontName("Tooltip", FONT_TOOLTIP);
    m_Folder.MakeFile("plain.txt", Utf16(text));
    ASSERT_TRUE(plain.Read((m_Folder / "plain.txt").c_str(), 0));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(plain.GetTextBlock(i)->GetTag(), withMark[i].GetTag());
        EXPECT_EQ(plain.GetTextBlock(i)->GetText(), withMark[i].GetText());
        EXPECT_EQ(plain.GetTextBlock(i)->m_nFont, withMark[i].m_nFont);
    }
    EXPECT_EQ(withMark[0].GetText(), u"Hello");
}

TEST_F(LocalTextManagerTest, ReadingStopsAtTheBitmapFontDefinition)
{
    ASSERT_TRUE(ReadText(u"LUID_A\na\nLUID_SPECIAL_BITMAP_FONT_DEF;x\nfonts\nLUID_C\nc\n"));
    EXPECT_EQ(Block(0).GetText(), u"a");
    ExpectInitial(Block(1));
    ExpectInitial(Block(2));
    // Only the head's start counts.
    CLocalTextManager other(2);
    EXPECT_EQ(other.ReadUnits(u"LUID_SPECIAL_BITMAP_FONT_DE\nnot the stop entry", 0), 1);
}

TEST_F(LocalTextManagerTest, EntriesBeforeTheStartIndexAndAfterTheLastKeepTheirBlocks)
{
    ASSERT_TRUE(ReadText(u"LUID_A\none\nLUID_B\ntwo\nLUID_C\nthree\n"));
    ASSERT_TRUE(ReadText(u"LUID_X\nnew one\nLUID_Y\nnew two\n", 1));
    EXPECT_EQ(Block(0).GetText(), u"one");
    EXPECT_EQ(Block(1).GetText(), u"new two");
    EXPECT_EQ(Block(2).GetText(), u"three");
    ExpectInitial(Block(3));
}

TEST_F(LocalTextManagerTest, NeverMoreEntriesThanBlocks)
{
    std::u16string text;
    for (int i = 0; i < CAPACITY + 3; ++i)
        text += u"LUID_E\n" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"\n";
    ASSERT_TRUE(ReadText(text));
    EXPECT_EQ(Block(CAPACITY - 1).GetText(), std::u16string(1, static_cast<char16_t>(u'a' + CAPACITY - 1)));
    EXPECT_EQ(m_Manager.ReadUnits(text, 0), CAPACITY);
}

TEST_F(LocalTextManagerTest, OverLongHeadsAndTextsAreCut)
{
    const std::u16string longHead = u"LUID_H;7;8;" + std::u16string(2000, u'f');
    const std::u16string longText(5000, u'x');
    ASSERT_TRUE(ReadText(longHead + u"\ntext\nLUID_T\n" + longText + u"\nLUID_AFTER\nafter"));
    EXPECT_EQ(Block(0).GetTag(), u"H");
    EXPECT_EQ(Block(0).m_nWidth, 7);
    EXPECT_EQ(Block(0).m_nHeight, 8);
    EXPECT_EQ(Block(0).GetText(), u"text");
    EXPECT_EQ(Block(1).GetTextLength(), TEXTFILE_MAX_TEXT_CHARS);
    EXPECT_EQ(Block(2).GetText(), u"after");
    // A head cut inside its key keeps what fits.
    CLocalTextManager other(1);
    other.ReadUnits(u"LUID_" + std::u16string(1500, u'k') + u"\nbody", 0);
    EXPECT_EQ(other.GetTextBlock(0)->GetTag().size(), static_cast<size_t>(TEXTFILE_MAX_HEAD_CHARS - 5));
    EXPECT_EQ(other.GetTextBlock(0)->GetText(), u"body");
}

TEST_F(LocalTextManagerTest, DamagedFilesReadCleanly)
{
    struct SCase
    {
        const char* name;
        Bytes bytes;
        int entries; // blocks holding an entry afterwards
    };
    Bytes odd = Utf16(u"LUID_A\nab");
    odd.push_back('c'); // an odd last byte is a unit of its own
    Bytes cut = Utf16(u"LUID_A;1\nHel");
    Bytes withNul = Utf16(u"LUID_A\nbefore");
    withNul.insert(withNul.end(), {0, 0});
    Bytes after = Utf16(u"LUID_B\nlost");
    withNul.insert(withNul.end(), after.begin(), after.end());
    Bytes bigEndian;
    for (char16_t u : std::u16string(u"LUID_A\ntext"))
        bigEndian.insert(bigEndian.end(), {static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u & 0xFF)});
    const SCase cases[] = {
        {"empty file", {}, 0},
        {"one byte", {0x4C}, 0},
        {"no entry at all", Utf16(u"just some text\n"), 0},
        {"narrow text instead of UTF-16", Bytes{'L', 'U', 'I', 'D', '_', 'A', '\n', 'x'}, 0},
        {"big-endian units", bigEndian, 0},
        {"odd size", odd, 1},
        {"cut inside a text", cut, 1},
        {"a 0 unit ends the file", withNul, 1},
        {"prefix cut short", Utf16(u"LUID"), 0},
        {"byte-order marks only", Utf16(u"\xFEFF\xFEFF\r\n"), 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLocalTextManager manager(3);
        m_Folder.MakeFile("damaged.txt", c.bytes);
        EXPECT_TRUE(manager.Read((m_Folder / "damaged.txt").c_str(), 0));
        for (int i = 0; i < 3; ++i)
        {
            if (i < c.entries)
                EXPECT_EQ(manager.GetTextBlock(i)->GetTag(), u"A");
            else
                ExpectInitial(*manager.GetTextBlock(i));
        }
    }
}

TEST_F(LocalTextManagerTest, OddSizeAndZeroUnitDetails)
{
    Bytes odd = Utf16(u"LUID_A\nab");
    odd.push_back('c');
    ASSERT_TRUE(ReadBytes(odd));
    EXPECT_EQ(Block(0).GetText(), u"abc");

    Bytes withNul = Utf16(u"LUID_A\nbefore");
    withNul.insert(withNul.end(), {0, 0});
    Bytes after = Utf16(u"LUID_B\nlost");
    withNul.insert(withNul.end(), after.begin(), after.end());
    ASSERT_TRUE(ReadBytes(withNul));
    EXPECT_EQ(Block(0).GetText(), u"before");
    EXPECT_EQ(Block(1).GetTag(), u"");
}

TEST_F(LocalTextManagerTest, AFileThatCannotBeReadChangesNothing)
{
    ASSERT_TRUE(ReadText(u"LUID_A\nkept\n"));
    EXPECT_FALSE(m_Manager.Read((m_Folder / "missing.txt").c_str(), 0));
    EXPECT_FALSE(m_Manager.Read(nullptr, 0));
    // A folder opens but cannot be read as a file.
    std::filesystem::create_directories(m_Folder.Path() / "folder.txt");
    EXPECT_FALSE(m_Manager.Read((m_Folder / "folder.txt").c_str(), 0));
    EXPECT_EQ(Block(0).GetText(), u"kept");
}

TEST_F(LocalTextManagerTest, TheGamePathIsResolved)
{
    m_Folder.MakeFile("data/cmn/fonts/cmn_data_EnglishTextDefs.txt", Utf16(u"LUID_A\nfound"));
    m_Folder.Enter();
    EXPECT_TRUE(m_Manager.Read("data\\cmn\\fonts\\CMN_DATA_EnglishTextDefs.txt", 0));
    m_Folder.Leave();
    EXPECT_EQ(Block(0).GetText(), u"found");
}

TEST_F(LocalTextManagerTest, LookUpsByIndexAndByKey)
{
    ASSERT_TRUE(ReadText(u"LUID_FIRST\nfirst\nLUID_SECOND\nsecond\nLUID_THIRD\nthird\n"));
    // Without a tag map no key has a text.
    EXPECT_EQ(m_Manager.GetTextBlockIndex("LOCALTEXT_SECOND"), -1);

    CStrToIntMap tags;
    tags.Set("LOCALTEXT_SECOND", 1);
    tags.Set("LOCALTEXT_THIRD", 2);
    tags.Set("LOCALTEXT_FAR", 999);
    m_Manager.SetTagMap(&tags);
    EXPECT_EQ(m_Manager.GetTagMap(), &tags);
    EXPECT_EQ(m_Manager.GetTextBlockIndex("LOCALTEXT_THIRD"), 2);
    EXPECT_EQ(m_Manager.GetTextBlockByTag("LOCALTEXT_SECOND")->GetText(), u"second");
    // A key that is not in the map, or an index outside the blocks, has no text: never the first
    // entry's text in its place, and never memory outside the blocks.
    EXPECT_EQ(m_Manager.GetTextBlockIndex("LOCALTEXT_MISSING"), -1);
    EXPECT_EQ(m_Manager.GetTextBlockByTag("LOCALTEXT_MISSING"), nullptr);
    EXPECT_EQ(m_Manager.GetTextBlockByTag(""), nullptr);
    EXPECT_EQ(m_Manager.GetTextBlockIndex(nullptr), -1);
    EXPECT_EQ(m_Manager.GetTextBlockByTag("LOCALTEXT_FAR"), nullptr);
    EXPECT_EQ(m_Manager.GetTextBlock(-1), nullptr);
    EXPECT_EQ(m_Manager.GetTextBlock(CAPACITY), nullptr);
    ASSERT_NE(m_Manager.GetTextBlock(CAPACITY - 1), nullptr);
    EXPECT_NE(m_Manager.GetTextBlock(CAPACITY - 1), m_Manager.GetTextBlock(0));

    CLocalTextManager none(0);
    EXPECT_EQ(none.GetTextBlock(0), nullptr);
    EXPECT_EQ(none.ReadUnits(u"LUID_A\nx", 0), 0);
}

TEST_F(LocalTextManagerTest, AMissingKeyIsLoggedOnce)
{
    CStrToIntMap tags;
    m_Manager.SetTagMap(&tags);
    const UINT threshold = WLIB_GetLogThreshold();
    WLIB_SetLogThreshold(0);
    m_Folder.Enter();
    ASSERT_EQ(WLIB_OpenLog("result.txt"), S_OK);
    for (int i = 0; i < 3; ++i)
    {
        m_Manager.GetTextBlockByTag("LOCALTEXT_MISSING");
        m_Manager.GetTextBlockIndex("LOCALTEXT_OTHER");
    }
    WLIB_CloseLog();
    WLIB_SetLogThreshold(threshold);
    std::ifstream in("result.txt");
    m_Folder.Leave();
    std::vector<std::string> warnings;
    for (std::string line; std::getline(in, line);)
        if (line.find("not found") != std::string::npos)
            warnings.push_back(line);
    EXPECT_EQ(warnings, (std::vector<std::string>{"Warning: Text Block with tag LOCALTEXT_MISSING not found!",
                                                  "Warning: Text Block with tag LOCALTEXT_OTHER not found!"}));
}

TEST_F(LocalTextManagerTest, FontNames)
{
    m_Manager.RegisterFontName(u"BookAntiqua_italic", 28);
    EXPECT_EQ(m_Manager.GetFontIndex(u"BookAntiqua_italic"), 28);
    EXPECT_EQ(m_Manager.GetFontIndex(u"Tooltip"), FONT_TOOLTIP);
    EXPECT_EQ(m_Manager.GetFontIndex(u"tooltip"), -1);
    EXPECT_EQ(m_Manager.GetFontIndex(nullptr), -1);
    EXPECT_EQ(m_Manager.GetFontNames().GetCount(), 3);
}
} // namespace
