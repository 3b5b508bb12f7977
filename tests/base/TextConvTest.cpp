/*
 * Checks the conversions between Windows-1252, UTF-8 and UTF-16, the joining and bounded copying
 * of wide text, and a printf-like formatter. The tests run tables of inputs and expected results,
 * and valid text is converted in both directions so that the two halves confirm each other.
 * Results with unprintable units are compared as hex text, which keeps a mismatch readable.
 */
#include "base/TextConv.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

// Spells each unit as four hex digits and a space, so U+20AC becomes "20AC ". The fixed width
// means that two results are equal exactly when the texts are.
std::string Hex(const std::u16string& s)
{
    std::string out;
    // Four digits, a space and the zero byte need 6 of the 8 places, since a unit is at most FFFF.
    char buf[8];
    for (char16_t u : s)
    {
        std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(u));
        out += buf;
    }
    return out;
}

TEST(TextConvTest, Windows1252ByteMapsToItsCharacter)
{
    struct Case
    {
        unsigned char byte;
        char16_t wide;
    };
    // Windows-1252 differs from Latin-1 in the bytes 0x80 to 0x9F. The five of them without a
    // character, 0x81, 0x8D, 0x8F, 0x90 and 0x9D, map to the code point of the same number, which
    // keeps them reversible.
    const Case cases[] = {
        {0x00, 0x0000}, {0x41, u'A'},   {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A},
        {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019}, {0x96, 0x2013},
        {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(WLIB_AnsiCharToWide(c.byte), c.wide) << "byte " << int(c.byte);
        // The cast brings the result into the range 0 to 255. As a signed char, byte 0x80 would be
        // -128 and could not equal 128.
        EXPECT_EQ(static_cast<unsigned char>(WLIB_WideCharToAnsi(c.wide)), c.byte) << "byte " << int(c.byte);
    }
}

TEST(TextConvTest, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    // Byte 0 is left out. The 255 others must give 255 units, one for each byte.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    std::u16string wide = WLIB_AnsiToWideString(all);
    ASSERT_EQ(wide.size(), all.size());
    EXPECT_EQ(WLIB_WideToAnsiString(wide), all);
}

TEST(TextConvTest, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // U+0080 is a C1 control whose byte belongs to the euro sign; U+0100 and U+4E2D have no byte.
    EXPECT_EQ(WLIB_WideToAnsiString(u"a\u0080b\u0100c\u4E2Dd"), "a?b?c?d");
    // A surrogate pair is one character and one '?'; a lone surrogate is one '?' too.
    EXPECT_EQ(WLIB_WideToAnsiString(std::u16string(u"x\xD83D\xDE00y")), "x?y");
    // The 'y' between the two halves keeps them from forming a pair, so each gives its own '?'.
    EXPECT_EQ(WLIB_WideToAnsiString(std::u16string(u"x\xD83Dy\xDE00")), "x?y?");
}

TEST(TextConvTest, Utf8Conversions)
{
    struct Case
    {
        std::string utf8;
        std::u16string wide;
    };
    const Case good[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const Case& c : good)
    {
        EXPECT_EQ(WLIB_Utf8ToWideString(c.utf8), c.wide) << c.utf8;
        EXPECT_EQ(WLIB_WideToUtf8String(c.wide), c.utf8) << c.utf8;
    }

    // A lead byte with all its continuation bytes is replaced as a whole, so E0 80 AF gives one
    // U+FFFD. C0 cannot lead anything, so it and the AF after it count separately and give two. A
    // byte that does not continue the sequence, like the 'z' after C3, is kept as a character.
    const Case bad[] = {
        {"a\x80z", u"a\uFFFDz"},              // stray continuation byte
        {"a\xC3z", u"a\uFFFDz"},              // lead byte without its continuation
        {"a\xC0\xAFz", u"a\uFFFD\uFFFDz"},    // overlong lead bytes are never valid
        {"a\xE0\x80\xAFz", u"a\uFFFDz"},      // overlong three-byte form
        {"a\xED\xA0\x80z", u"a\uFFFDz"},      // encoded surrogate
        {"a\xF4\x90\x80\x80z", u"a\uFFFDz"},  // above U+10FFFF
        {"a\xE2\x82", u"a\uFFFD"},            // cut off by the end
    };
    // These cases go one way, because U+FFFD does not lead back to the bytes it replaced.
    for (const Case& c : bad)
        EXPECT_EQ(Hex(WLIB_Utf8ToWideString(c.utf8)), Hex(c.wide));

    // A lone surrogate has no UTF-8 form. It is written as U+FFFD, whose bytes are EF BF BD.
    EXPECT_EQ(WLIB_WideToUtf8String(std::u16string(u"a\xDC00")), "a\xEF\xBF\xBD");
}

// The pieces in order, a piece that is the result itself included, and nothing for none.
TEST(TextConvTest, JoinAppendsThePiecesInOrder)
{
    std::u16string text = u"Rome";
    // The variable is both a piece and the target, so the join must finish its result before the
    // old "Rome" is replaced. The temporary strings among the pieces live until the end of the
    // full expression, which covers the call.
    text = WLIB_JoinWide({text, u"\n", std::u16string(u"capital"), u""});
    EXPECT_EQ(text, u"Rome\ncapital");
    EXPECT_EQ(WLIB_JoinWide({}), u"");
    EXPECT_EQ(WLIB_Join({" ", std::to_string(3324), " soldiers"}), " 3324 soldiers");
}

TEST(TextConvTest, WideCopyIsBoundedAndTerminated)
{
    char16_t dest[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(WLIB_WideCopy(dest, 4, u"abcdef"), 3u);
    EXPECT_EQ(std::u16string(dest), u"abc");
    // A missing source counts as empty: no units are copied, but the terminator is still stored
    // and removes the earlier "abc".
    EXPECT_EQ(WLIB_WideCopy(dest, 4, nullptr), 0u);
    EXPECT_EQ(dest[0], 0);
    EXPECT_EQ(WLIB_WideLen(nullptr), 0u);
    EXPECT_EQ(WLIB_WideLen(u"abcd"), 4u);
}

TEST(TextConvTest, FormatterDirectives)
{
    struct Case
    {
        std::u16string expected;
        std::u16string got;
    };
    // A typed variable is needed, since a bare nullptr would not have the type const char16_t*
    // that %s takes.
    const char16_t* nullWide = nullptr;
    // In this wide formatter %s takes 16-bit text, while %S and %hs take 8-bit text in
    // Windows-1252, so "\x80" prints the euro sign. The sizes are fixed: %ld is 32 bits, %lld and
    // %I64d are 64. The h prefixes cut the value first, so 0xFFFF prints as -1 with %hd and 0x1FF
    // as 255 with %hhu. A negative star width means left alignment. Directives that are unknown or
    // cut off by the end, and %n as well, come out as plain text.
    const Case cases[] = {
        {u"plain", WLIB_FormatWString(u"plain")},
        {u"100%", WLIB_FormatWString(u"%d%%", 100)},
        {u"Hello, Welt", WLIB_FormatWString(u"%s, %s", u"Hello", u"Welt")},
        {u"caf\u00E9 \u20AC", WLIB_FormatWString(u"%S %hs", "caf\xE9", "\x80")},
        {u"wide", WLIB_FormatWString(u"%ls", u"wide")},
        {u"wide", WLIB_FormatWString(u"%lS", u"wide")},
        {u"(null)", WLIB_FormatWString(u"%s", nullWide)},
        {u"-42 42 7", WLIB_FormatWString(u"%d %i %u", -42, 42, 7u)},
        {u"4294967295", WLIB_FormatWString(u"%u", 0xFFFFFFFFu)},
        {u"-2147483648", WLIB_FormatWString(u"%d", INT32_MIN)},
        {u"ff FF 0xff 17", WLIB_FormatWString(u"%x %X %#x %o", 255, 255, 255, 15)},
        {u"\u00E9\u20AC\u4E2D", WLIB_FormatWString(u"%c%hc%c", u'\u00E9', '\x80', u'\u4E2D')},
        {u"\u20AC", WLIB_FormatWString(u"%C", '\x80')},
        {u"[   42]", WLIB_FormatWString(u"[%5d]", 42)},
        {u"[42   ]", WLIB_FormatWString(u"[%-5d]", 42)},
        {u"[00042]", WLIB_FormatWString(u"[%05d]", 42)},
        {u"[-0042]", WLIB_FormatWString(u"[%05d]", -42)},
        {u"[  -42]", WLIB_FormatWString(u"[%*d]", 5, -42)},
        {u"[42   ]", WLIB_FormatWString(u"[%*d]", -5, 42)},
        {u"[+42]", WLIB_FormatWString(u"[%+d]", 42)},
        {u"[  007]", WLIB_FormatWString(u"[%5.3d]", 7)},
        {u"[]", WLIB_FormatWString(u"[%.0d]", 0)},
        {u"[  ab]", WLIB_FormatWString(u"[%4s]", u"ab")},
        {u"[ab  ]", WLIB_FormatWString(u"[%-4s]", u"ab")},
        {u"[abc]", WLIB_FormatWString(u"[%.3s]", u"abcdef")},
        {u"[abc]", WLIB_FormatWString(u"[%.3S]", "abcdef")},
        {u"[   x]", WLIB_FormatWString(u"[%4c]", u'x')},
        {u"12345678901", WLIB_FormatWString(u"%lld", 12345678901LL)},
        {u"-12345678901", WLIB_FormatWString(u"%I64d", -12345678901LL)},
        {u"7 8", WLIB_FormatWString(u"%ld %lu", int32_t{7}, uint32_t{8})},
        {u"-1 255", WLIB_FormatWString(u"%hd %hhu", 0xFFFF, 0x1FF)},
        {u"3.14 -2.500000 1.0e+03", WLIB_FormatWString(u"%.2f %f %.1e", 3.14159, -2.5, 1000.0)},
        {u"[-001.5]", WLIB_FormatWString(u"[%06.1f]", -1.5)},
        {u"[1.5  ]", WLIB_FormatWString(u"[%-5.1f]", 1.5)},
        {u"a%qb", WLIB_FormatWString(u"a%qb")},
        {u"n=%n", WLIB_FormatWString(u"n=%n")},
        {u"end%", WLIB_FormatWString(u"end%")},
        {u"end%5", WLIB_FormatWString(u"end%5")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(c.got), Hex(c.expected)) << WLIB_WideToUtf8String(c.expected);
}

TEST(TextConvTest, FormatterNeverWritesPastItsBuffer)
{
    // A guard unit after the buffer must survive; the result is cut and terminated; the return value is
    // the length the whole text needs.
    char16_t buffer[6];
    buffer[5] = u'#';
    int n = WLIB_FormatW(buffer, 5, u"%s-%d", u"abcdef", 12345);
    // The full text needs 6 + 1 + 5 = 12 units, although the size of 5 leaves room for just four
    // and the terminator.
    EXPECT_EQ(n, 12);
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    EXPECT_EQ(buffer[5], u'#');

    // Wide fields and precisions are bounded too.
    std::vector<char16_t> small(16, u'#');
    n = WLIB_FormatW(small.data(), 8, u"%999999999d|%.999999999f", 1, 1.0);
    // The exact length of such a field is left open. It has to exceed the buffer, while the stored
    // part stays at 7 units and the terminator.
    EXPECT_GT(n, 8);
    EXPECT_EQ(WLIB_WideLen(small.data()), 7u);
    EXPECT_EQ(small[8], u'#');

    // Measuring only.
    EXPECT_EQ(WLIB_FormatW(nullptr, 0, u"%d", 123456), 6);
    // A size of one stores just the terminator.
    char16_t one[1] = {u'x'};
    // The result is still the full length of 3, so a caller can tell that the text was cut.
    EXPECT_EQ(WLIB_FormatW(one, 1, u"abc"), 3);
    EXPECT_EQ(one[0], 0);
}

} // namespace
