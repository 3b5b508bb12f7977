/*
 * Checks the 8-bit and 16-bit string classes, the two string lists and the free conversion
 * functions against literal results. Record tests write an object to bytes, compare them, and read
 * them back or feed damaged bytes to the reader. A failed read has to leave the target as it was,
 * so those targets start with known content. The tests with fixed buffers put '#' behind the
 * allowed size, where a write past the limit would show.
 */
#include "base/MyWideString.h"
#include "base/wlib_string.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using rt::ByteBuilder;
using rt::Bytes;
using rt::ReadFromBytes;
using rt::WriteToBytes;

namespace
{

// ---------------------------------------------------------------------------------------------------
// CMyString

TEST(MyStringTest, RecordIsTheBytesAndOneZeroByte)
{
    struct Case
    {
        const char* text;
        Bytes bytes;
    };
    const Case cases[] = {
        {"", {0}},
        {"Ab", {'A', 'b', 0}},
        // A percent sign is an ordinary character, never a format directive.
        {"50%s%d", {'5', '0', '%', 's', '%', 'd', 0}},
        {"\xE9", {0xE9, 0}},
    };
    for (const Case& c : cases)
    {
        CMyString s(c.text);
        bool ok = false;
        EXPECT_EQ(WriteToBytes(s, &ok), c.bytes) << c.text;
        EXPECT_TRUE(ok);

        // Starts with other text so that the case of the empty string proves that reading replaces
        // the old content.
        CMyString back("old");
        EXPECT_TRUE(ReadFromBytes(back, c.bytes));
        EXPECT_STREQ(back.GetString(), c.text);
    }
}

TEST(MyStringTest, ReadStopsAfterTheZeroByte)
{
    Bytes bytes = {'a', 'b', 0, 'c', 'd', 0};
    CMyFile file;
    ASSERT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    CMyString first, second;
    EXPECT_TRUE(first.Read(file));
    // 'a', 'b' and the zero byte make 3 consumed bytes, so the second Read begins exactly at 'c'.
    EXPECT_EQ(file.GetPosition(), 3u);
    EXPECT_TRUE(second.Read(file));
    EXPECT_STREQ(first.GetString(), "ab");
    EXPECT_STREQ(second.GetString(), "cd");
}

TEST(MyStringTest, UnterminatedOrOverlongTextFailsAndKeepsTheOldText)
{
    CMyString s("old");
    EXPECT_FALSE(ReadFromBytes(s, Bytes{'a', 'b', 'c'}));
    EXPECT_STREQ(s.GetString(), "old");
    // Even an empty text needs its zero byte, so an input of no bytes is a failure and not an
    // empty string.
    EXPECT_FALSE(ReadFromBytes(s, Bytes{}));
    EXPECT_STREQ(s.GetString(), "old");

    Bytes five = {'1', '2', '3', '4', '5', 0};
    CMyFile file;
    ASSERT_TRUE(file.OpenMemoryRead(five.data(), static_cast<uint32_t>(five.size())));
    // The limit counts characters without the zero byte: five characters fail at 4 and pass at 5.
    // The failed call leaves the position at 0, which lets the next Read start again on the same
    // open file.
    EXPECT_FALSE(s.Read(file, 4));
    EXPECT_STREQ(s.GetString(), "old");
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_TRUE(s.Read(file, 5));
    EXPECT_STREQ(s.GetString(), "12345");
}

TEST(MyStringTest, CopiesAndComparisons)
{
    CMyString a("text");
    CMyString b(a);
    CMyString c;
    c = a;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(c == "text");
    // A null pointer is taken as the empty text, so the old "text" must be gone afterwards.
    c.Assign(nullptr);
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_FALSE(c == a);

    // GetCopy never copies more than it was asked for and always terminates.
    EXPECT_STREQ(a.GetCopy(2), "te");
    EXPECT_STREQ(a.GetCopy(10), "text");
    // A negative count is treated as no characters at all, not as a request for the whole text.
    EXPECT_STREQ(a.GetCopy(-3), "");
}

// ---------------------------------------------------------------------------------------------------
// CMyWideString

TEST(MyWideStringTest, ThreeUnitsAreWrittenAsEightBytes)
{
    CMyWideString s(u"a\u00E9\u20AC");
    bool ok = false;
    Bytes bytes = WriteToBytes(s, &ok);
    EXPECT_TRUE(ok);
    // Each unit goes out with its low byte first, so U+20AC becomes AC 20. Three units and the
    // zero unit, two bytes each, make 8 bytes.
    EXPECT_EQ(bytes, (Bytes{'a', 0, 0xE9, 0, 0xAC, 0x20, 0, 0}));

    CMyWideString back;
    EXPECT_TRUE(ReadFromBytes(back, bytes));
    EXPECT_TRUE(back == s);
    EXPECT_EQ(back.GetLength(), 3);
}

TEST(MyWideStringTest, BadTextsFailAndKeepTheOldText)
{
    CMyWideString s(u"old");
    const Bytes bad[] = {
        {},
        {'a', 0},              // no 0 unit
        {'a', 0, 'b', 0, 0},   // the 0 unit cut in half
    };
    for (const Bytes& bytes : bad)
    {
        // The same object goes through all the cases, so a bad record that changed it would also
        // upset the cases after it.
        EXPECT_FALSE(ReadFromBytes(s, bytes));
        EXPECT_EQ(s.GetStdString(), u"old");
    }
    Bytes three = ByteBuilder().Wide(u"abc").Get();
    CMyFile file;
    ASSERT_TRUE(file.OpenMemoryRead(three.data(), static_cast<uint32_t>(three.size())));
    // The limit excludes the zero unit here too: three units fail at 2 and pass at 3. The second
    // Read can succeed because the first one left the position at the start of the text.
    EXPECT_FALSE(s.Read(file, 2));
    EXPECT_TRUE(s.Read(file, 3));
    EXPECT_EQ(s.GetStdString(), u"abc");
}

TEST(MyWideStringTest, GetCopyIsZeroFilledAndTerminated)
{
    CMyWideString s(u"abcdef");
    char16_t* copy = s.GetCopy(3);
    EXPECT_EQ(std::u16string(copy), u"abc");
    // Asking for 8 units of a 6-unit text fills 9: the text at 0 to 5, zeros at 6 and 7, and the
    // terminator at 8.
    copy = s.GetCopy(8);
    EXPECT_EQ(std::u16string(copy), u"abcdef");
    EXPECT_EQ(copy[7], 0);
    EXPECT_EQ(copy[8], 0);
}

// ---------------------------------------------------------------------------------------------------
// CStringList

TEST(StringListTest, RecordLayout)
{
    CStringList list;
    list.Add("a");
    list.Add("bc");
    bool ok = false;
    Bytes bytes = WriteToBytes(list, &ok);
    EXPECT_TRUE(ok);
    // Two 32-bit numbers come first, low byte first: the version 1 and the count 2. The texts
    // follow, each with its own zero byte.
    EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 'b', 'c', 0}));

    // Read appends to what the list holds.
    CStringList back;
    back.Add("first");
    EXPECT_TRUE(ReadFromBytes(back, bytes));
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_STREQ(back.GetAt(0), "first");
    EXPECT_STREQ(back.GetAt(1), "a");
    EXPECT_STREQ(back.GetAt(2), "bc");
    // Valid indexes run from 0 to GetCount() - 1. One past the end and a negative index both give
    // a null pointer instead of a text.
    EXPECT_EQ(back.GetAt(3), nullptr);
    EXPECT_EQ(back.GetAt(-1), nullptr);
}

TEST(StringListTest, ContainsComparesWholeTexts)
{
    CStringList list;
    list.Add("abc");
    list.Add("");
    EXPECT_TRUE(list.Contains("abc"));
    EXPECT_TRUE(list.Contains(""));
    EXPECT_FALSE(list.Contains("ab"));
    // A prefix and an extension of the stored "abc" would both catch a comparison that stops at
    // the shorter length.
    EXPECT_FALSE(list.Contains("abcd"));
    list.Clear();
    EXPECT_FALSE(list.Contains("abc"));
}

TEST(StringListTest, BadRecordsFailAndAppendNothing)
{
    // The zero byte needs a place in the read buffer too, so the longest readable text has
    // READ_BUFFER_SIZE - 1 characters. One more 'x' makes the record fail.
    const std::string longest(CStringList::READ_BUFFER_SIZE - 1, 'x');
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool ok;
    };
    const Case cases[] = {
        {"longest text", ByteBuilder().I32s({1, 1}).Str(longest).Get(), true},
        {"text too long", ByteBuilder().I32s({1, 1}).Str(longest + "x").Get(), false},
        {"version 2", ByteBuilder().I32s({2, 1}).Str("a").Get(), false},
        {"count beyond the file", ByteBuilder().I32s({1, 3}).Str("a").Str("b").Get(), false},
        {"huge count", ByteBuilder().I32s({1, INT32_MAX}).Str("a").Get(), false},
        {"negative count", ByteBuilder().I32s({1, -1}).Str("a").Get(), false},
        {"unterminated text", ByteBuilder().I32s({1, 2}).Str("a").Raw("bc").Get(), false},
    };
    for (const Case& c : cases)
    {
        CStringList list;
        list.Add("keep");
        EXPECT_EQ(ReadFromBytes(list, c.bytes), c.ok) << c.what;
        // A good record adds its one text to "keep", which gives 2. A bad one leaves 1, even where
        // valid texts such as "a" and "b" come before the error, so nothing may be added until the
        // whole record has been read.
        EXPECT_EQ(list.GetCount(), c.ok ? 2 : 1) << c.what;
        EXPECT_STREQ(list.GetAt(0), "keep") << c.what;
    }
}

// ---------------------------------------------------------------------------------------------------
// CWideStringList

TEST(WideStringListTest, IsFirstInFirstOut)
{
    CWideStringList list;
    list.AddString(u"one");
    list.AddString(u"two");
    char16_t dest[8];
    ASSERT_TRUE(list.PopFront(dest, 8));
    EXPECT_EQ(std::u16string(dest), u"one");
    std::u16string second;
    // The std::u16string form takes from the same queue as the buffer form, so it gets the text
    // after "one".
    ASSERT_TRUE(list.PopFront(second));
    EXPECT_EQ(second, u"two");

    // Empty: false, and the destination is untouched.
    dest[0] = u'#';
    EXPECT_FALSE(list.PopFront(dest, 8));
    EXPECT_EQ(dest[0], u'#');
    EXPECT_FALSE(list.PopFront(second));
}

TEST(WideStringListTest, PopFrontCutsAndTerminatesALongText)
{
    CWideStringList list;
    list.AddString(u"abcdef");
    char16_t dest[5] = {u'#', u'#', u'#', u'#', u'#'};
    // The size of 4 includes the terminator, which leaves room for three characters.
    ASSERT_TRUE(list.PopFront(dest, 4));
    EXPECT_EQ(std::u16string(dest), u"abc");
    EXPECT_EQ(dest[4], u'#'); // nothing beyond the given size
    // The text leaves the queue as a whole. The part that was cut off, "def", is not kept for a
    // later call.
    EXPECT_TRUE(list.IsEmpty());

    list.AddString(u"x");
    // A size of 0 and a missing buffer have to be refused before the text is taken, or "x" would
    // be lost. The count of 1 below shows that it is still queued.
    EXPECT_FALSE(list.PopFront(dest, 0));
    EXPECT_FALSE(list.PopFront(nullptr, 4));
    EXPECT_EQ(list.GetCount(), 1);
}

// ---------------------------------------------------------------------------------------------------
// Free functions

TEST(StringFunctionsTest, AnsiToWideIsBoundedAndTerminated)
{
    char16_t dest[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
    WLIB_AnsiToWide(dest, "abcdefgh", 4);
    EXPECT_EQ(std::u16string(dest), u"abc");
    EXPECT_EQ(dest[4], u'#');

    char16_t whole[8];
    // With -1 the whole source is converted, so the destination needs room for all of it and the
    // terminator. The result 3 counts units without the terminator.
    EXPECT_EQ(WLIB_AnsiToWide(whole, "\x80 \xE9", -1), 3);
    EXPECT_EQ(std::u16string(whole), u"\u20AC \u00E9");

    // Shorter source: terminated after the text, and at n - 1 in any case.
    char16_t padded[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
    // The size 5 puts the last guaranteed zero at index 4. Index 3 is left unchecked, because the
    // rule covers just the end of the text and n - 1.
    WLIB_AnsiToWide(padded, "ab", 5);
    EXPECT_EQ(std::u16string(padded), u"ab");
    EXPECT_EQ(padded[4], 0);
    EXPECT_EQ(padded[5], u'#');

    // Missing texts and a size of 0 do nothing.
    dest[0] = u'#';
    WLIB_AnsiToWide(dest, nullptr, 4);
    WLIB_AnsiToWide(dest, "abc", 0);
    WLIB_AnsiToWide(nullptr, "abc", 4);
    EXPECT_EQ(dest[0], u'#');
}

TEST(StringFunctionsTest, WideToAnsiIsBoundedAndTerminated)
{
    char dest[6] = {'#', '#', '#', '#', '#', '#'};
    WLIB_WideToAnsi(dest, u"abcdefgh", 4);
    EXPECT_STREQ(dest, "abc");
    EXPECT_EQ(dest[4], '#');

    char whole[8];
    WLIB_WideToAnsi(whole, u"\u20AC\u00E9\u4E2D", -1);
    // The euro sign goes back to byte 0x80, and U+4E2D, which has no byte in the code page,
    // becomes '?'.
    EXPECT_STREQ(whole, "\x80\xE9?");

    dest[0] = '#';
    WLIB_WideToAnsi(dest, nullptr, 4);
    WLIB_WideToAnsi(dest, u"abc", 0);
    EXPECT_EQ(dest[0], '#');
}

TEST(StringFunctionsTest, StringToInt)
{
    struct Case
    {
        const char* text;
        int32_t value;
    };
    // Characters before the first digit are skipped. A minus before or between the digits makes
    // the result negative, and a second one does not turn it back: "--5" is -5 and "1-2" is -12. A
    // space after digits ends the number, so "12 34" is 12. Values outside the 32-bit range stop
    // at INT32_MAX or INT32_MIN.
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"abc", 0},
        {"--5", -5},
        {"12 34", 12},
        {"x-12y", -12},
        {"1-2", -12},
        {"007", 7},
        {"-", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"99999999999999999999", INT32_MAX},
        {"-99999999999999999999", INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WLIB_StringToInt(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST(StringFunctionsTest, StaticCopyKeepsAtMost255Characters)
{
    const std::string text(300, 'q');
    char* copy = WLIB_StaticCopy(text.c_str());
    EXPECT_EQ(std::string(copy), text.substr(0, 255));
    // The next call overwrites the same buffer, cleared first.
    EXPECT_EQ(WLIB_StaticCopy("ab"), copy);
    EXPECT_STREQ(copy, "ab");
    // Index 2 is the terminator of "ab". Index 3 held a 'q' from the first call, so a zero there
    // proves that the buffer was cleared and not just overwritten at its start.
    EXPECT_EQ(copy[3], 0);
    EXPECT_STREQ(WLIB_StaticCopy(nullptr), "");
}

} // namespace
