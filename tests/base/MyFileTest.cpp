// The file wrapper: modes, exact transfers, texts, formatting, positions, both back ends, safe-save.
#include "base/Hash.h"
#include "base/MyFile.h"
#include "base/SafeSave.h"
#include "base/wlib_sys.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using rt::Bytes;
using rt::ReadAll;
using rt::TempFolder;

namespace
{

// The value picks the store behind CMyFile in BackendTest's helpers: a file in a temporary folder,
// or bytes held in memory. A TEST_P body runs once with each value, so what it expects has to hold
// for both.
enum class EBackend
{
    Disk,
    Memory,
};

// gtest appends this text to the name of each instantiated test. It has to be unique within the
// suite and made of letters, digits or underscores, or gtest rejects the suite.
std::string BackendName(const testing::TestParamInfo<EBackend>& info)
{
    return info.param == EBackend::Disk ? "Disk" : "Memory";
}

// Shown in test listings and failure messages instead of the value's bytes.
void PrintTo(EBackend backend, std::ostream* out)
{
    *out << (backend == EBackend::Disk ? "Disk" : "Memory");
}

// Opens a file of the back end for writing, and reads back what was written.
class BackendTest : public testing::TestWithParam<EBackend>
{
protected:
    // Returns void because ASSERT_TRUE needs that. A failed assertion here leaves the helper
    // alone, so the test body carries on with a file that did not open. The disk name is fixed: a
    // second call in one test empties f.bin, so the first file has to go through Finish before
    // that.
    void OpenForWrite(CMyFile& file)
    {
        if (GetParam() == EBackend::Disk)
            ASSERT_TRUE(file.Open(m_folder.operator/("f.bin").c_str(), "wb"));
        else
            ASSERT_TRUE(file.OpenMemoryWrite());
    }
    // Ends the file and gives its bytes. On disk, Close has to come before ReadAll, since small
    // writes may still sit in the file's buffer, and a failed flush shows in Close's result. In
    // memory, TakeBytes ends the file itself.
    Bytes Finish(CMyFile& file)
    {
        if (GetParam() == EBackend::Disk)
        {
            EXPECT_EQ(file.Close(), TRUE);
            return ReadAll(m_folder / "f.bin");
        }
        return file.TakeBytes();
    }
    // Some callers pass a temporary such as {1, 2, 3}, which is gone once this returns, so their
    // later reads rely on the file not needing the caller's array after the open. On disk, each
    // call rewrites r.bin, so an earlier reader in the same test must have finished its reads.
    void OpenForRead(CMyFile& file, const Bytes& bytes)
    {
        if (GetParam() == EBackend::Disk)
        {
            m_folder.MakeFile("r.bin", bytes);
            ASSERT_TRUE(file.Open(m_folder.operator/("r.bin").c_str(), "rb"));
        }
        else
            ASSERT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    }

    // gtest builds a new fixture object for each test, so each gets its own folder object. CMyFile
    // objects local to a test body are destroyed before it.
    TempFolder m_folder;
};

// The length is explicit because the bytes contain zeros. Str("abc\0", 4) gives a, b, c and one 0
// and leaves out the second 0 that the compiler adds to the literal.
Bytes Str(const char* psz, size_t n) { return Bytes(psz, psz + n); }

// ---------------------------------------------------------------------------------------------------
// Opening and modes

TEST(MyFile, ReadModeOnMissingFileFailsAndCloseDoesNoHarm)
{
    TempFolder folder;
    // The t prefix has to make no difference to a failed open, so both read modes go through the
    // same checks.
    for (const char* mode : {"rb", "trb"})
    {
        CMyFile file;
        EXPECT_FALSE(file.Open((folder / "missing.bin").c_str(), mode));
        // Failed and open are separate states: after a refused open the file is failed but not
        // open. Reads then return false, and Close returns FALSE however often it is called.
        EXPECT_TRUE(file.IsFailed());
        EXPECT_FALSE(file.IsOpen());
        int32_t n = 0;
        EXPECT_FALSE(file.Read(n));
        EXPECT_EQ(file.Close(), FALSE);
        EXPECT_EQ(file.Close(), FALSE);
    }
    CMyFile left; // destroyed in the failed state
    EXPECT_FALSE(left.Open((folder / "missing.bin").c_str(), "rb"));
}

TEST(MyFile, ModesOtherThanTheFiveFail)
{
    TempFolder folder;
    folder.MakeFile("x.bin", {1, 2});
    // Several of these, such as "r", "wb+" and "a", are modes that fopen accepts, so handing the
    // text straight to the C library would let them through. "w" and "wb+" would also empty the
    // file, which the comparison after the loop would show.
    for (const char* mode : {"", "r", "w", "wb+", "rb+", "WB", "a", "ab", "rwb", "t"})
    {
        CMyFile file;
        EXPECT_FALSE(file.Open((folder / "x.bin").c_str(), mode)) << mode;
        EXPECT_TRUE(file.IsFailed()) << mode;
    }
    EXPECT_EQ(ReadAll(folder / "x.bin"), (Bytes{1, 2})); // no refused mode touched the file
    CMyFile file;
    EXPECT_FALSE(file.Open(nullptr, "rb"));
    EXPECT_FALSE(file.Open((folder / "x.bin").c_str(), nullptr));
    // On Linux a directory can be opened for reading and fails at the first read, so the refusal
    // has to come from a check of the wrapper's own.
    EXPECT_FALSE(file.Open((folder / "").c_str(), "rb")); // a folder is not a file
}

TEST(MyFile, WriteModesEmptyAnExistingFile)
{
    TempFolder folder;
    for (const char* mode : {"wb", "twb"})
    {
        // The file is filled again for each mode. Without the truncation, writing one byte over
        // five would leave 7, 9, 9, 9, 9 instead of the single 7 expected below.
        folder.MakeFile("old.bin", {9, 9, 9, 9, 9});
        CMyFile file;
        ASSERT_TRUE(file.Open((folder / "old.bin").c_str(), mode));
        EXPECT_EQ(file.GetSize(), 0u) << mode;
        EXPECT_TRUE(file.Write(uint8_t{7}));
        EXPECT_EQ(file.Close(), TRUE);
        EXPECT_EQ(ReadAll(folder / "old.bin"), (Bytes{7})) << mode;
    }
}

// A plain "wb" file keeps its bytes when it is destroyed without Close. The safe-save mode "swb"
// does the opposite: there, destruction abandons the new bytes.
TEST(MyFile, DestructorClosesAndKeepsWhatWasWritten)
{
    TempFolder folder;
    {
        CMyFile file;
        ASSERT_TRUE(file.Open((folder / "a.bin").c_str(), "wb"));
        // The value has four different bytes, so the order shows: the low byte 04 comes first in
        // the file, then 03, 02 and 01.
        file.Write(int32_t{0x01020304});
    }
    EXPECT_EQ(ReadAll(folder / "a.bin"), (Bytes{4, 3, 2, 1}));
}

TEST(MyFile, ReadOnlyAndWriteOnlyFilesRefuseTheOtherDirection)
{
    TempFolder folder;
    folder.MakeFile("r.bin", {1, 2, 3, 4});
    CMyFile reader;
    ASSERT_TRUE(reader.Open((folder / "r.bin").c_str(), "rb"));
    // The wrong direction is refused through the return value, for raw fields and for formatted or
    // terminated text alike.
    EXPECT_FALSE(reader.Write(int32_t{5}));
    EXPECT_FALSE(reader.Printf("%d", 5));

    CMyFile writer;
    ASSERT_TRUE(writer.Open((folder / "w.bin").c_str(), "wb"));
    int32_t n = 0;
    char buf[4];
    EXPECT_FALSE(writer.Read(n));
    EXPECT_FALSE(writer.ReadString(buf, sizeof(buf)));
}

// ---------------------------------------------------------------------------------------------------
// Fields, on both back ends

TEST_P(BackendTest, FixedWidthFieldsAreLittleEndian)
{
    CMyFile out;
    OpenForWrite(out);
    EXPECT_TRUE(out.Write(int32_t{-2}));
    EXPECT_TRUE(out.Write(uint32_t{0xA1B2C3D4u}));
    EXPECT_TRUE(out.Write(int16_t{-3}));
    EXPECT_TRUE(out.Write(uint16_t{0x1234}));
    EXPECT_TRUE(out.Write(int8_t{-1}));
    EXPECT_TRUE(out.Write(uint8_t{0x80}));
    EXPECT_TRUE(out.Write(1.0f));
    EXPECT_TRUE(out.Write(-2.5));
    const Bytes bytes = Finish(out);
    // The 26 bytes in order: -2 is FE FF FF FF, the uint32_t has its low byte D4 first, -3 is FD
    // FF, 0x1234 is 34 12, then the two single bytes FF and 80. 1.0f has the bit pattern 3F800000,
    // and -2.5 as a double is C004000000000000, both stored low byte first.
    const Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0xFD, 0xFF, 0x34, 0x12, 0xFF, 0x80,
                            0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0x04, 0xC0};
    EXPECT_EQ(bytes, expected);

    CMyFile in;
    OpenForRead(in, bytes);
    int32_t a = 0;
    uint32_t b = 0;
    int16_t c = 0;
    uint16_t d = 0;
    int8_t e = 0;
    uint8_t f = 0;
    float g = 0;
    double h = 0;
    // The && chain runs left to right, so the fields are read in the order they were written, and
    // the chain stops at the first failure.
    EXPECT_TRUE(in.Read(a) && in.Read(b) && in.Read(c) && in.Read(d) && in.Read(e) && in.Read(f) && in.Read(g) &&
                in.Read(h));
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 0xA1B2C3D4u);
    EXPECT_EQ(c, -3);
    EXPECT_EQ(d, 0x1234);
    EXPECT_EQ(e, -1);
    EXPECT_EQ(f, 0x80);
    EXPECT_EQ(g, 1.0f);
    EXPECT_EQ(h, -2.5);
    EXPECT_FALSE(in.Read(f)); // at the end
}

TEST_P(BackendTest, ShortReadFailsWithWhatItGot)
{
    CMyFile in;
    OpenForRead(in, {1, 2, 3});
    // Four bytes are asked for and three exist. The first three arrive, the fourth is still 0, and
    // the 0xEE behind the request must stay, since it would change if the read ran over.
    uint8_t buf[5] = {0, 0, 0, 0, 0xEE};
    EXPECT_FALSE(in.Read(buf, 4));
    EXPECT_EQ(Bytes(buf, buf + 5), (Bytes{1, 2, 3, 0, 0xEE}));
    // A short read of raw bytes still moves the position past what it got. The text reads differ:
    // when they fail, they leave the position where it was.
    EXPECT_EQ(in.GetPosition(), 3u);
    // A read of no bytes succeeds even at the end of the file.
    EXPECT_TRUE(in.Read(buf, 0));
}

// A record of every kind of field, read back from every truncation of its bytes: each read that
// reaches past the end fails, none overruns (the sanitizers watch), and the fields before the cut
// are read correctly.
TEST_P(BackendTest, EveryReadFailsCleanlyOnATruncatedFile)
{
    CMyFile out;
    OpenForWrite(out);
    out.Write(int32_t{1});
    out.Write(3.25);
    out.WriteString("name");
    out.WriteWideString(u"wide");
    out.Write(uint16_t{7});
    out.Printf("%d", 42);
    out.PrintfW(u"%d", 43);
    out.Write(2.0f);
    const Bytes full = Finish(out);
    // The sizes include the terminators: "name" takes 5 bytes, u"wide" 5 units or 10 bytes, "42" 3
    // bytes and u"43" 3 units or 6 bytes. The total is 42, and the step list below has to use the
    // same numbers.
    ASSERT_EQ(full.size(), 4u + 8 + 5 + 10 + 2 + 3 + 6 + 4);

    // The upper bound is included, so the last round reads the uncut record and proves that the
    // steps themselves are right.
    for (size_t nCut = 0; nCut <= full.size(); ++nCut)
    {
        SCOPED_TRACE("cut at " + std::to_string(nCut));
        CMyFile in;
        OpenForRead(in, Bytes(full.begin(), full.begin() + static_cast<long>(nCut)));
        int32_t version = 0;
        double d = 0;
        char name[8];
        char16_t wide[8];
        uint16_t u = 0;
        char number[4];
        char16_t wideNumber[4];
        float f = 0;
        // Each step pairs a field's size in bytes with a read that also checks the value. The
        // order must match the writes above, because each read starts where the one before it
        // stopped.
        const std::vector<std::pair<size_t, std::function<bool()>>> steps = {
            {4, [&] { return in.Read(version) && version == 1; }},
            {8, [&] { return in.Read(d) && d == 3.25; }},
            {5, [&] { return in.ReadString(name, sizeof(name)) && std::string(name) == "name"; }},
            {10, [&] { return in.ReadWideString(wide, 8) && std::u16string(wide) == u"wide"; }},
            {2, [&] { return in.Read(u) && u == 7; }},
            {3, [&] { return in.ReadString(number, sizeof(number)) && std::string(number) == "42"; }},
            {6, [&] { return in.ReadWideString(wideNumber, 4) && std::u16string(wideNumber) == u"43"; }},
            {4, [&] { return in.Read(f) && f == 2.0f; }},
        };
        size_t nEnd = 0;
        for (const auto& [nBytes, read] : steps)
        {
            // nEnd is the offset just behind the current field, and the read has to succeed
            // exactly when the cut lies at or after it. With a cut at 14, the int ends at 4 and
            // the double at 12, so both succeed; the text ends at 17 and must fail.
            nEnd += nBytes;
            EXPECT_EQ(read(), nEnd <= nCut) << "field ending at " << nEnd;
            // After a failed read the position is no longer at the start of the next field, so the
            // remaining steps would have no meaning.
            if (nEnd > nCut)
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Texts

TEST_P(BackendTest, ReadStringStopsAfterEachTerminator)
{
    CMyFile in;
    OpenForRead(in, Str("ab\0cd\0", 6));
    char buf[8];
    ASSERT_TRUE(in.ReadString(buf, sizeof(buf)));
    EXPECT_STREQ(buf, "ab");
    // Two characters and their terminator have been used up, and nothing of the next text.
    EXPECT_EQ(in.GetPosition(), 3u);
    char c = 0;
    // A raw read right after a text read has to continue at the byte behind the terminator, even
    // if the file searched further ahead for it.
    ASSERT_TRUE(in.Read(&c, 1));
    EXPECT_EQ(c, 'c');
    in.Seek(3);
    ASSERT_TRUE(in.ReadString(buf, sizeof(buf)));
    EXPECT_STREQ(buf, "cd");
    EXPECT_FALSE(in.ReadString(buf, sizeof(buf))); // nothing left
    // A failed text read leaves an empty string in the buffer, not the "cd" of the read before.
    EXPECT_STREQ(buf, "");
}

// One row of the capacity table: the file's bytes, the size of the caller's buffer, and the
// result, text and position expected after a single ReadString.
struct SStringCase
{
    const char* name;
    Bytes bytes;
    // Counted in characters with the terminator included, so a text of n characters needs n + 1.
    uint32_t capacity;
    bool ok;
    std::string text;
    // On success this is just behind the terminator. On failure it is 0, because a text that
    // cannot be delivered whole is not consumed.
    uint32_t endPosition;
};

TEST_P(BackendTest, ReadStringHonoursTheCapacity)
{
    // The first two rows sit on either side of the limit: "abc" and its 0 fill a capacity of 4,
    // while "abcd" needs 5 and fails. An empty text fits a capacity of 1. The 600 bytes without a
    // terminator fail even though the buffer could hold them, so running out of file is an error
    // as well.
    const std::vector<SStringCase> cases = {
        {"fits exactly", Str("abc\0", 4), 4, true, "abc", 4},
        {"one too long", Str("abcd\0", 5), 4, false, "", 0},
        {"no terminator before the end", Str("abc", 3), 16, false, "", 0},
        {"empty text", Str("\0x", 2), 1, true, "", 1},
        {"empty file", {}, 8, false, "", 0},
        {"long text in a big buffer", Bytes(600, 'x'), 1000, false, "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMyFile in;
        OpenForRead(in, c.bytes);
        // Eight more characters than the capacity that ReadString is told. They are filled with
        // '#' and checked at the end of the round, so a write past the capacity shows. As '#' is
        // not 0, any terminator found in the buffer was put there by ReadString.
        std::vector<char> buf(c.capacity + 8, '#');
        EXPECT_EQ(in.ReadString(buf.data(), c.capacity), c.ok);
        EXPECT_EQ(std::string(buf.data()), c.text);
        EXPECT_EQ(in.GetPosition(), c.endPosition);
        for (size_t i = c.capacity; i < buf.size(); ++i)
            EXPECT_EQ(buf[i], '#') << "written past the capacity at " << i;
    }
    CMyFile in;
    OpenForRead(in, Str("a\0", 2));
    char one = 'z';
    // With a capacity of 0 there is no room even for a terminator, so the buffer must stay
    // untouched. A null buffer is refused whatever the capacity.
    EXPECT_FALSE(in.ReadString(&one, 0));
    EXPECT_EQ(one, 'z');
    EXPECT_FALSE(in.ReadString(nullptr, 4));
}

TEST_P(BackendTest, ReadStringIntoAGrowableString)
{
    // The text, 700 more bytes of 'y' and the 0, built at its full size (GCC 12 misreads a short vector
    // grown in place as an overrun).
    Bytes bytes(6 + 700 + 1, 'y');
    const Bytes start = Str("hello\0", 6);
    std::copy(start.begin(), start.end(), bytes.begin());
    bytes.back() = 0;
    CMyFile in;
    OpenForRead(in, bytes);
    std::string str;
    // For a std::string the limit counts characters without the terminator: 5 is enough for
    // "hello", while a char buffer would need a capacity of 6.
    EXPECT_TRUE(in.ReadString(str, 5));
    EXPECT_EQ(str, "hello");
    EXPECT_FALSE(in.ReadString(str, 699)); // one character too many
    // The refused read left the position at the start of the long text, behind "hello" and its 0,
    // which is why the next call can read the same text with a larger limit.
    EXPECT_EQ(in.GetPosition(), 6u);
    EXPECT_TRUE(in.ReadString(str, 700));
    EXPECT_EQ(str, std::string(700, 'y'));
}

TEST_P(BackendTest, ReadWideStringHonoursTheCapacity)
{
    // Two texts as little-endian units: "hi" in bytes 0 to 5 with its zero unit, then U+20AC as AC
    // 20 with its zero unit in bytes 6 to 9.
    const Bytes twoTexts = {'h', 0, 'i', 0, 0, 0, 0xAC, 0x20, 0, 0};
    CMyFile in;
    OpenForRead(in, twoTexts);
    char16_t buf[4] = {u'#', u'#', u'#', u'#'};
    // The capacity counts units, not bytes, with the terminator included. "hi" needs 3 units and
    // takes 6 bytes of the file.
    ASSERT_TRUE(in.ReadWideString(buf, 3));
    EXPECT_EQ(std::u16string(buf), u"hi");
    EXPECT_EQ(in.GetPosition(), 6u);
    ASSERT_TRUE(in.ReadWideString(buf, 2));
    EXPECT_EQ(std::u16string(buf), u"\u20AC");
    EXPECT_FALSE(in.ReadWideString(buf, 3));

    CMyFile tooLong;
    OpenForRead(tooLong, twoTexts);
    char16_t small[3] = {u'#', u'#', u'#'};
    // "hi" and its zero need 3 units, so a capacity of 2 fails. The first unit becomes 0, the unit
    // behind the capacity keeps its '#', and the position goes back to the start.
    EXPECT_FALSE(tooLong.ReadWideString(small, 2));
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[2], u'#');
    EXPECT_EQ(tooLong.GetPosition(), 0u);

    CMyFile oddEnd; // the file ends in half a unit
    OpenForRead(oddEnd, {'a', 0, 'b'});
    // The last byte is no whole unit, so there is no terminator to find. Both forms of the read
    // fail and leave the position at 0, so the second call starts from the same place as the
    // first.
    EXPECT_FALSE(oddEnd.ReadWideString(buf, 4));
    std::u16string str;
    EXPECT_FALSE(oddEnd.ReadWideString(str, 10));
    EXPECT_EQ(oddEnd.GetPosition(), 0u);
}

TEST_P(BackendTest, WrittenTextsEndInTheirTerminator)
{
    CMyFile out;
    OpenForWrite(out);
    EXPECT_TRUE(out.WriteString("ab"));
    EXPECT_TRUE(out.WriteString(std::string("c")));
    EXPECT_TRUE(out.WriteWideString(u"\u00E9"));
    EXPECT_TRUE(out.WriteWideString(std::u16string()));
    // "ab" and "c" each end in one zero byte. U+00E9 is the unit E9 00 followed by a zero unit,
    // and the empty wide text is a zero unit alone.
    EXPECT_EQ(Finish(out), (Bytes{'a', 'b', 0, 'c', 0, 0xE9, 0, 0, 0, 0, 0}));
}

// ---------------------------------------------------------------------------------------------------
// Formatting

TEST_P(BackendTest, PrintfWritesTheTextAndItsZero)
{
    CMyFile out;
    OpenForWrite(out);
    // Unlike fprintf, Printf stores the terminating 0, so ReadString can read the text back.
    EXPECT_TRUE(out.Printf("%d", 7));
    EXPECT_EQ(Finish(out), (Bytes{'7', 0}));

    CMyFile longText;
    OpenForWrite(longText);
    // The format gives 2,000 characters. The call still returns true, and the file gets 1,000
    // times 'a', 23 times 'b' and the 0, which makes index 1022 the last 'b'.
    EXPECT_TRUE(longText.Printf("%s%s", std::string(1000, 'a').c_str(), std::string(1000, 'b').c_str()));
    const Bytes bytes = Finish(longText);
    ASSERT_EQ(bytes.size(), 1024u); // cut to 1,023 bytes and the 0
    EXPECT_EQ(bytes[1022], 'b');
    EXPECT_EQ(bytes[1023], 0);
}

TEST_P(BackendTest, PrintfWWritesUnitsAndAZeroUnit)
{
    CMyFile out;
    OpenForWrite(out);
    EXPECT_TRUE(out.PrintfW(u"abc"));
    EXPECT_EQ(Finish(out), (Bytes{'a', 0, 'b', 0, 'c', 0, 0, 0}));
}

std::u16string FormatW(const std::function<bool(CMyFile&)>& print)
{
    // Runs one PrintfW call against a memory file and puts the bytes together as units, so the
    // cases can be compared as text.
    CMyFile out;
    out.OpenMemoryWrite();
    EXPECT_TRUE(print(out));
    const Bytes bytes = out.TakeBytes();
    std::u16string str;
    // Each unit is its low byte plus its high byte shifted by 8: AC and 20 give 0x20AC.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        str.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    EXPECT_FALSE(str.empty());
    // The last unit has to be the zero that PrintfW writes. It is removed so that the expected
    // texts can be given without it.
    EXPECT_EQ(str.back(), 0);
    str.pop_back();
    return str;
}

// PrintfW follows the Windows rules for wide formats, not those of the C library on Linux: %s and
// %ls take 16-bit text, %hs and %S narrow text, %I64d a 64-bit number, and %ld a plain 32-bit int
// such as the -5 below.
TEST(MyFile, PrintfWConversions)
{
    // Some rows are edge cases. -1 under %u prints as 4294967295. The narrow bytes E9 and 80
    // become U+00E9 and U+20AC, as in Windows code page 1252. A null text prints "(null)". An
    // unknown conversion such as %q and a lone % at the end are copied as they stand. %*d takes
    // its width from the arguments, so 4 and 7 give three blanks and a 7.
    const std::vector<std::pair<std::u16string, std::function<bool(CMyFile&)>>> cases = {
        {u"7", [](CMyFile& f) { return f.PrintfW(u"%d", 7); }},
        {u"-12|4294967295|ff|FF|17", [](CMyFile& f) { return f.PrintfW(u"%i|%u|%x|%X|%o", -12, -1, 255, 255, 15); }},
        {u"[   42][42   ][00042]", [](CMyFile& f) { return f.PrintfW(u"[%5d][%-5d][%05d]", 42, 42, 42); }},
        {u"1.50 2.5e+00", [](CMyFile& f) { return f.PrintfW(u"%.2f %.1e", 1.5, 2.5); }},
        {u"wide \u20AC text", [](CMyFile& f) { return f.PrintfW(u"%s %ls", u"wide \u20AC", u"text"); }},
        {u"caf\u00E9 \u20AC", [](CMyFile& f) { return f.PrintfW(u"%hs %S", "caf\xE9", "\x80"); }},
        {u"[  ab][ab  ][abc]", [](CMyFile& f) { return f.PrintfW(u"[%4s][%-4s][%.3s]", u"ab", u"ab", u"abcdef"); }},
        {u"x\u00E9!", [](CMyFile& f) { return f.PrintfW(u"%c%hc%c", u'x', '\xE9', u'!'); }},
        {u"100%", [](CMyFile& f) { return f.PrintfW(u"%d%%", 100); }},
        {u"-5 123456789012", [](CMyFile& f) { return f.PrintfW(u"%ld %I64d", -5, 123456789012LL); }},
        {u"(null)", [](CMyFile& f) { return f.PrintfW(u"%s", static_cast<const char16_t*>(nullptr)); }},
        {u"%q tail%", [](CMyFile& f) { return f.PrintfW(u"%q tail%"); }},
        {u"[   7]", [](CMyFile& f) { return f.PrintfW(u"[%*d]", 4, 7); }},
    };
    for (const auto& [expected, print] : cases)
        EXPECT_EQ(FormatW(print), expected);

    // a text longer than the 256-unit buffer is cut to 255 units
    const std::u16string longText(400, u'w');
    const std::u16string cut = FormatW([&](CMyFile& f) { return f.PrintfW(u"%s", longText.c_str()); });
    EXPECT_EQ(cut, std::u16string(255, u'w'));
    // A huge field width must meet the same limit as a long text: the 9,999 units it asks for are
    // cut to 255.
    const std::u16string wide = FormatW([](CMyFile& f) { return f.PrintfW(u"%9999d", 1); });
    EXPECT_EQ(wide.size(), 255u);
}

// ---------------------------------------------------------------------------------------------------
// Positions and sizes

TEST_P(BackendTest, SeeksMoveWithinAndPastTheFile)
{
    CMyFile out;
    OpenForWrite(out);
    out.Write(int32_t{1});
    out.Write(int32_t{2});
    // A successful seek returns the new position.
    EXPECT_EQ(out.Seek(0), 0u);
    out.Write(int32_t{3}); // overwrites the first field
    // The position is 4 after the rewrite, so 8 further is 12, beyond the 8 bytes written so far.
    // The seek alone is allowed; the write that follows makes the size 13 and bytes 8 to 11 zeros.
    EXPECT_EQ(out.SeekRelative(8), 12u);
    out.Write(uint8_t{9}); // past the end: the gap is zeros
    EXPECT_EQ(out.GetSize(), 13u);
    // 13 - 14 would be -1, so the seek is refused and the position stays at 13.
    EXPECT_EQ(out.SeekRelative(-14), MYFILE_INVALID_POSITION); // before the start
    EXPECT_EQ(out.GetPosition(), 13u);
    const Bytes bytes = Finish(out);
    EXPECT_EQ(bytes, (Bytes{3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 9}));

    CMyFile in;
    OpenForRead(in, bytes);
    EXPECT_EQ(in.GetSize(), 13u);
    EXPECT_EQ(in.Seek(12), 12u);
    uint8_t b = 0;
    EXPECT_TRUE(in.Read(b));
    EXPECT_EQ(b, 9);
    // Reading the last byte left the position at 13, and 13 - 9 is 4, where the second field with
    // its value 2 starts.
    EXPECT_EQ(in.SeekRelative(-9), 4u);
    int32_t n = 0;
    EXPECT_TRUE(in.Read(n));
    EXPECT_EQ(n, 2);
    // Seeking beyond the end works on a file opened for reading too. It is the read there that
    // fails.
    EXPECT_EQ(in.Seek(100), 100u);
    EXPECT_FALSE(in.Read(b));
    EXPECT_EQ(in.Seek(0xFFFFFFFFu), MYFILE_INVALID_POSITION);
}

TEST_P(BackendTest, FileTimesAreNow)
{
    CMyFile out;
    OpenForWrite(out);
    out.Write(int32_t{1});
    FILETIME created{}, accessed{}, written{};
    ASSERT_TRUE(out.GetFileTime(&created, &accessed, &written));
    // Each of the three pointers may be null when the caller does not want that time.
    EXPECT_TRUE(out.GetFileTime(nullptr, nullptr, &written));
    // FILETIME keeps its 64-bit count of 100-nanosecond ticks in two 32-bit halves.
    const uint64_t nWritten = (static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Brings the system clock to the same scale: seconds since 1970 times ten million ticks, plus
    // the ticks between the FILETIME epoch of 1601 and 1970.
    const uint64_t nNow = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()) *
                              10'000'000ull +
                          116444736000000000ull;
    // 60 seconds of ten million ticks each. The margin allows for rounding to whole seconds and
    // for a slow run.
    const uint64_t nMinute = 600'000'000ull;
    EXPECT_LT(nWritten, nNow + nMinute);
    EXPECT_GT(nWritten, nNow - nMinute);
    EXPECT_NE(created.dwHighDateTime, 0u);
    Finish(out);
    CMyFile closed;
    EXPECT_FALSE(closed.GetFileTime(&created, nullptr, nullptr));
}

// The literal file: a vector of bytes and a position, every write growing it with zeros as needed.
struct SModelFile
{
    Bytes bytes;
    size_t pos = 0;
    void Write(const void* p, size_t n)
    {
        // After a seek past the end, resize fills the gap with zeros: with 8 bytes and pos 12,
        // writing one byte gives 13 bytes, of which 8 to 11 are 0. An empty write at such a
        // position also stretches the model up to pos.
        if (pos + n > bytes.size())
            bytes.resize(pos + n);
        // An empty vector may return a null data pointer, and memcpy must not be given one even
        // for a length of 0.
        if (n > 0)
            std::memcpy(bytes.data() + pos, p, n);
        pos += n;
    }
    // Exact; a short read keeps what it got and moves past it.
    bool Read(void* p, size_t n)
    {
        // The comparison comes first because bytes.size() - pos is unsigned and would wrap when
        // pos lies past the end. With 10 bytes, pos 8 and n 4, two bytes are copied, pos becomes
        // 10 and the result is false.
        const size_t nHave = pos < bytes.size() ? std::min(n, bytes.size() - pos) : 0;
        if (nHave > 0)
            std::memcpy(p, bytes.data() + pos, nHave);
        pos += nHave;
        return nHave == n;
    }
};

// A typed field of width 1, 2, 4 or 8 bytes through both the file and the model; false on a mismatch.
template <class T> bool WriteField(CMyFile& file, SModelFile& model, T value)
{
    // The model stores the value's bytes as they lie in memory, which equals the file's
    // little-endian layout on a little-endian machine. The result is that of the file's Write;
    // differing bytes come to light in the caller's comparisons.
    model.Write(&value, sizeof(T));
    return file.Write(value);
}
template <class T> void ReadField(CMyFile& file, SModelFile& model, int nStep)
{
    T fromFile{};
    T fromModel{};
    const bool bFile = file.Read(fromFile);
    const bool bModel = model.Read(&fromModel, sizeof(T));
    // File and model must agree on whether the read succeeded. A read that fails in both is fine,
    // and the caller then compares the positions. A failed assertion leaves this helper alone, not
    // the calling test.
    ASSERT_EQ(bFile, bModel) << "step " << nStep;
    if (bModel)
    {
        // Compares bytes, not values: seeks land anywhere, so a double may be put together from
        // unrelated bytes and be a NaN, which is unequal even to itself.
        ASSERT_EQ(std::memcmp(&fromFile, &fromModel, sizeof(T)), 0) << "step " << nStep;
    }
}

// Thousands of seeded writes and reads, mixing fields of every width, blocks larger than the disk
// file's buffer, seeks within and past the end, and size and position queries in between, give the
// literal file's bytes, values and positions.
TEST_P(BackendTest, MixedTransfersMatchTheLiteralFile)
{
    // The seed is fixed, so a failure comes back on the next run at the same step number.
    std::mt19937 rng(2026);
    // Gives a number from 0 to n - 1. n must not be 0, which is why the calls that pass a file
    // size add a constant to it.
    auto pick = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    SModelFile model;
    CMyFile out;
    OpenForWrite(out);
    for (int nStep = 0; nStep < 6000; ++nStep)
    {
        switch (pick(8))
        {
        case 0:
            ASSERT_TRUE(WriteField(out, model, static_cast<uint8_t>(rng())));
            break;
        case 1:
            ASSERT_TRUE(WriteField(out, model, static_cast<int16_t>(rng())));
            break;
        case 2:
        case 3:
            ASSERT_TRUE(WriteField(out, model, static_cast<int32_t>(rng())));
            break;
        case 4:
            ASSERT_TRUE(WriteField(out, model, static_cast<double>(rng()) / 7.0));
            break;
        case 5:
        {
            // About one block in 500 has 70,000 to 70,999 bytes and so exceeds the disk file's
            // buffer. The others have 0 to 299, which includes empty writes.
            Bytes block(pick(500) == 0 ? 70000 + pick(1000) : pick(300));
            for (uint8_t& b : block)
                b = static_cast<uint8_t>(rng());
            model.Write(block.data(), block.size());
            ASSERT_TRUE(out.Write(block.data(), static_cast<uint32_t>(block.size())));
            break;
        }
        case 6:
            if (pick(4) == 0)
            {
                // The target can lie up to 15 bytes past the end, so later writes have to fill
                // gaps.
                const uint32_t nTo = pick(static_cast<uint32_t>(model.bytes.size()) + 16);
                ASSERT_EQ(out.Seek(nTo), nTo);
                model.pos = nTo;
            }
            else
            {
                // The step runs from -40 to 23, backwards more often than forwards, so that
                // earlier bytes get overwritten.
                const int32_t nBy = static_cast<int32_t>(pick(64)) - 40;
                // A move to before the start would be refused by the file, so it is left out here.
                // The sum is signed so that a negative result can be seen at all.
                if (static_cast<int64_t>(model.pos) + nBy >= 0)
                {
                    ASSERT_EQ(out.SeekRelative(nBy), model.pos + nBy);
                    model.pos += nBy;
                }
            }
            break;
        default:
            // The size has to include bytes that are still in the file's buffer, so asking for it
            // between writes checks that bookkeeping.
            ASSERT_EQ(out.GetSize(), model.bytes.size()) << "step " << nStep;
            // pick(8) is drawn for the memory file alone, because && stops earlier for the disk.
            // From the first such step on, the two back ends therefore go through different random
            // sequences.
            if (GetParam() == EBackend::Memory && pick(8) == 0)
            {
                ASSERT_EQ(*out.GetMemoryBytes(), model.bytes) << "step " << nStep;
            }
            break;
        }
        ASSERT_EQ(out.GetPosition(), model.pos) << "step " << nStep;
    }
    const Bytes bytes = Finish(out);
    ASSERT_EQ(bytes.size(), model.bytes.size());
    ASSERT_TRUE(bytes == model.bytes);

    CMyFile in;
    OpenForRead(in, bytes);
    // The model keeps the bytes from the writing half and becomes the reference for the reading
    // half, starting again at 0.
    model.pos = 0;
    for (int nStep = 0; nStep < 6000; ++nStep)
    {
        switch (pick(7))
        {
        case 0:
            ReadField<uint8_t>(in, model, nStep);
            break;
        case 1:
            ReadField<uint16_t>(in, model, nStep);
            break;
        case 2:
        case 3:
            ReadField<int32_t>(in, model, nStep);
            break;
        case 4:
            ReadField<double>(in, model, nStep);
            break;
        case 5:
        {
            const size_t n = pick(300) == 0 ? 70000 + pick(1000) : pick(300);
            // Both buffers start as zeros, so after a short read the comparison also covers the
            // part that could not be filled.
            Bytes fromFile(n), fromModel(n);
            ASSERT_EQ(in.Read(fromFile.data(), static_cast<uint32_t>(n)), model.Read(fromModel.data(), n));
            ASSERT_TRUE(fromFile == fromModel) << "step " << nStep;
            break;
        }
        default:
        {
            // Targets reach up to 7 bytes past the end, so some reads begin where there is nothing
            // to read.
            const uint32_t nTo = pick(static_cast<uint32_t>(bytes.size()) + 8);
            ASSERT_EQ(in.Seek(nTo), nTo);
            model.pos = nTo;
            ASSERT_EQ(in.GetSize(), bytes.size());
            break;
        }
        }
        ASSERT_EQ(in.GetPosition(), model.pos) << "step " << nStep;
    }
}

// Creates the Disk and Memory runs of each TEST_P in this suite; without it their bodies would not
// run.
INSTANTIATE_TEST_SUITE_P(MyFile, BackendTest, testing::Values(EBackend::Disk, EBackend::Memory), BackendName);

// A memory file written into given storage starts empty: nothing of the storage's old bytes shows,
// not even in a gap left by a seek past the end, and the storage's capacity comes back with the bytes.
TEST(MyFile, MemoryFileInGivenStorageStartsEmpty)
{
    // The old bytes are all 0xFF, so any of them that shows in the result stands out from the
    // zeros expected in a gap.
    Bytes storage(5000, 0xFF);
    CMyFile file;
    ASSERT_TRUE(file.OpenMemoryWrite(std::move(storage)));
    EXPECT_EQ(file.GetSize(), 0u);
    file.Write(int32_t{7});
    file.Seek(10);
    file.Write(uint8_t{1});
    Bytes bytes = file.TakeBytes();
    // The int takes bytes 0 to 3, the seek leaves 4 to 9 as a gap, and the last byte lands at 10,
    // which makes 11 bytes.
    EXPECT_EQ(bytes, (Bytes{7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    // Getting the capacity back lets a caller write one file after another into the same
    // allocation.
    EXPECT_GE(bytes.capacity(), 5000u);

    ASSERT_TRUE(file.OpenMemoryWrite(std::move(bytes)));
    // The storage now begins with the 7 of the first file. Seeking to 3 in the empty file makes
    // bytes 0 to 2 a gap, so that 7 has to come out as 0.
    file.Seek(3);
    file.Write(uint16_t{0x0201});
    EXPECT_EQ(file.TakeBytes(), (Bytes{0, 0, 0, 1, 2}));
}

// Storage taken back from an earlier file is not zeroed up front; whatever seeks and writes follow, the
// bytes are those of a file written into new storage (each gap zeros, nothing of the earlier file).
TEST(MyFile, ReusedStorageGivesTheBytesOfNewStorage)
{
    // The state of a xorshift generator. It must not be 0, because shifts and exclusive-ors of 0
    // give 0 for ever.
    uint64_t x = 0x2545f4914f6cdd1dull;
    const auto next = [&x]() {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    Bytes storage;
    for (int round = 0; round < 200; ++round)
    {
        // Storage that came back short is replaced by at least 3,000 bytes of one value from 1 to
        // 255. The value is never 0, so old bytes cannot pass for the zeros of a gap.
        if (storage.size() < 3000)
            storage.assign(3000 + next() % 40000, static_cast<uint8_t>(next() % 255 + 1));
        CMyFile reused;
        CMyFile fresh;
        ASSERT_TRUE(reused.OpenMemoryWrite(std::move(storage)));
        ASSERT_TRUE(fresh.OpenMemoryWrite());
        const int nSteps = 1 + static_cast<int>(next() % 12);
        for (int step = 0; step < nSteps; ++step)
        {
            const uint64_t r = next();
            if (r % 3 == 0)
            {
                // Often lies past the end of the file, so the next write leaves a gap. If no write
                // follows, both files must still report the same size.
                const auto nTo = static_cast<uint32_t>(next() % 50000);
                ASSERT_EQ(reused.Seek(nTo), fresh.Seek(nTo));
                continue;
            }
            // Small fields go through the write window, large blocks past it.
            Bytes block(r % 2 ? 1 + next() % 8 : 1 + next() % 30000);
            for (uint8_t& b : block)
                b = static_cast<uint8_t>(next());
            ASSERT_EQ(reused.Write(block.data(), static_cast<uint32_t>(block.size())),
                      fresh.Write(block.data(), static_cast<uint32_t>(block.size())));
        }
        ASSERT_EQ(reused.GetSize(), fresh.GetSize());
        // Takes the storage back for the next round, with this round's bytes still in it as the
        // old content to be hidden.
        storage = reused.TakeBytes();
        ASSERT_EQ(storage, fresh.TakeBytes()) << "round " << round;
        // Every other round hands the storage on as it came back, shorter or longer than the next file.
        if (round % 2)
            storage.assign(storage.size(), 0xEE);
    }
}

// The same writes give the same bytes on disk and in memory, including buffered runs larger than the
// disk file's buffer and rewrites after seeks.
TEST(MyFile, DiskAndMemoryGiveIdenticalBytes)
{
    TempFolder folder;
    // One function makes the calls for both files, so a difference in the bytes can come from the
    // back end alone.
    auto writeAll = [](CMyFile& f) {
        f.Write(int32_t{5});
        f.WriteString("text");
        f.PrintfW(u"%s=%d", u"k", 3);
        for (int32_t i = 0; i < 40000; ++i) // 160 KB of fields
            f.Write(i * 7);
        std::vector<uint8_t> block(200000);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<uint8_t>(i * 31);
        f.Write(block.data(), static_cast<uint32_t>(block.size()));
        // Changes the upper half of the first int, long after the disk file had to write that part
        // out.
        f.Seek(2);
        f.Write(uint16_t{0xBEEF});
        // Leaves a gap of three zeros and then writes "end" with its 0, so the file ends at
        // 360,024 bytes.
        f.Seek(f.GetSize() + 3);
        f.Printf("%s", "end");
    };
    CMyFile disk;
    ASSERT_TRUE(disk.Open((folder / "d.bin").c_str(), "wb"));
    writeAll(disk);
    ASSERT_EQ(disk.Close(), TRUE);
    CMyFile memory;
    ASSERT_TRUE(memory.OpenMemoryWrite());
    writeAll(memory);
    ASSERT_NE(memory.GetMemoryBytes(), nullptr);
    const Bytes fromMemory = memory.TakeBytes();
    // Taking the bytes also ends the file; no Close is needed.
    EXPECT_FALSE(memory.IsOpen());
    const Bytes fromDisk = ReadAll(folder / "d.bin");
    ASSERT_EQ(fromDisk.size(), fromMemory.size());
    EXPECT_TRUE(fromDisk == fromMemory);

    // and reading both back, across the read buffer's edges, gives the same fields
    CMyFile a, b;
    ASSERT_TRUE(a.Open((folder / "d.bin").c_str(), "rb"));
    ASSERT_TRUE(b.OpenMemoryRead(std::vector<uint8_t>(fromMemory)));
    // The ints begin at offset 17, after 4 bytes of number, 5 of text and 8 of wide text. Reading
    // from 30 is therefore out of step with them, so each value mixes bytes of two neighbours.
    a.Seek(30);
    b.Seek(30);
    for (int i = 0; i < 60000; ++i)
    {
        int32_t x = 0, y = 0;
        ASSERT_EQ(a.Read(x), b.Read(y));
        ASSERT_EQ(x, y);
    }
    // The 60,000 reads end at offset 240,030, so fewer bytes are left than the buffers hold. Both
    // reads must fail yet deliver the rest, and the zeros behind it stay equal.
    std::vector<uint8_t> restA(fromDisk.size()), restB(fromDisk.size());
    EXPECT_FALSE(a.Read(restA.data(), static_cast<uint32_t>(restA.size())));
    EXPECT_FALSE(b.Read(restB.data(), static_cast<uint32_t>(restB.size())));
    EXPECT_TRUE(restA == restB);
}

TEST(MyFile, MemoryFileBytesAreTakenOnce)
{
    CMyFile file;
    // A file that was never opened has no bytes to show or to take. Asking is allowed and gives
    // null and an empty vector.
    EXPECT_EQ(file.GetMemoryBytes(), nullptr);
    EXPECT_TRUE(file.TakeBytes().empty());
    ASSERT_TRUE(file.OpenMemoryWrite());
    EXPECT_TRUE(file.IsMemory());
    file.Write(uint8_t{1});
    ASSERT_NE(file.GetMemoryBytes(), nullptr);
    EXPECT_EQ(*file.GetMemoryBytes(), (Bytes{1}));
    EXPECT_EQ(file.TakeBytes(), (Bytes{1}));
    EXPECT_TRUE(file.TakeBytes().empty());

    const uint8_t source[] = {4, 0, 0, 0};
    ASSERT_TRUE(file.OpenMemoryRead(source, sizeof(source)));
    EXPECT_EQ(file.GetMemoryBytes(), nullptr); // a memory file for reading has no bytes to take
    int32_t n = 0;
    EXPECT_TRUE(file.Read(n));
    EXPECT_EQ(n, 4);
    EXPECT_EQ(file.Close(), TRUE);
    // A null source is an error if a length goes with it, but with length 0 it is a valid empty
    // file.
    EXPECT_FALSE(file.OpenMemoryRead(nullptr, 4));
    EXPECT_TRUE(file.OpenMemoryRead(nullptr, 0));
}

// A file that only hashes: the hash of what a memory file written alike holds, through fields, texts,
// blocks across its 64 KiB window and rewrites of bytes it still holds; a write it can no longer honour
// (before the bytes it folded, or leaving a gap) fails the file, never a wrong hash.
TEST(MyFile, HashFileGivesTheHashOfTheMemoryFilesBytes)
{
    std::mt19937 rng(83);
    auto writeAll = [&rng](CMyFile& f) {
        // Starting the generator again on every call gives the memory file and the hash file the
        // same writes.
        rng.seed(83);
        f.Write(int32_t{0}); // rewritten below, while still held
        for (int nStep = 0; nStep < 4000; ++nStep)
        {
            switch (rng() % 5)
            {
            case 0: f.Write(static_cast<int32_t>(rng() % 7)); break; // mostly zero bytes
            case 1: f.Write(static_cast<double>(rng()) / 3.0); break;
            case 2: f.WriteString(std::string(rng() % 40, 'a')); break;
            case 3:
            {
                Bytes block(rng() % 50 == 0 ? 70000 : rng() % 200, static_cast<uint8_t>(rng()));
                f.Write(block.data(), static_cast<uint32_t>(block.size()));
                break;
            }
            default:
            {
                const DWORD nEnd = f.GetPosition();
                // Goes back over the last four bytes, changes the first two of them and returns to
                // the end. The int written at the start ensures that there are four bytes to go
                // back over.
                f.SeekRelative(-4);
                f.Write(uint16_t{0xBEEF});
                f.Seek(nEnd);
                break;
            }
            }
            // The rewrite of the first field comes this early because it has to happen before the
            // hash file has folded those bytes.
            if (nStep == 3)
            {
                const DWORD nEnd = f.GetPosition();
                f.Seek(0);
                f.Write(int32_t{-7});
                f.Seek(nEnd);
            }
        }
    };
    CMyFile memory;
    ASSERT_TRUE(memory.OpenMemoryWrite());
    writeAll(memory);
    const Bytes bytes = memory.TakeBytes();
    // Makes sure that the run is several times as long as the 64 KiB window, so that bytes really
    // were folded along the way.
    ASSERT_GT(bytes.size(), 200000u);
    CMyFile hashed;
    ASSERT_TRUE(hashed.OpenHashWrite());
    writeAll(hashed);
    EXPECT_EQ(hashed.GetSize(), bytes.size());
    uint64_t nHash = 0;
    ASSERT_TRUE(hashed.TakeHash(nHash));
    // FNV-1a takes in one byte after the other, so folding the file piece by piece gives the same
    // value as one pass over the whole of it.
    EXPECT_EQ(nHash, HASH_Fnv1a64(bytes.data(), bytes.size()));
    EXPECT_FALSE(hashed.IsOpen());
    EXPECT_FALSE(hashed.TakeHash(nHash)); // taken once

    ASSERT_TRUE(hashed.OpenHashWrite());
    ASSERT_TRUE(hashed.TakeHash(nHash));
    // With nothing folded, the hash is still the FNV-1a starting value.
    EXPECT_EQ(nHash, HASH_FNV1A64_OFFSET); // no bytes

    // Refused: a rewrite of folded bytes, a gap.
    for (const bool bGap : {false, true})
    {
        ASSERT_TRUE(hashed.OpenHashWrite());
        const Bytes block(200000, 1);
        ASSERT_TRUE(hashed.Write(block.data(), static_cast<uint32_t>(block.size())));
        // After 200,000 bytes the window can reach back to 134,464 at the most, so offset 8 is
        // already folded. Offset 200,004 would leave four bytes that were never written. In both
        // cases it is the write that reports the refusal.
        hashed.Seek(bGap ? 200004 : 8);
        EXPECT_FALSE(hashed.Write(int32_t{1}));
        EXPECT_FALSE(hashed.TakeHash(nHash));
    }
}

// ---------------------------------------------------------------------------------------------------
// Write failures

TEST(MyFile, AFailedFlushIsReportedByClose)
{
    // On Linux, /dev/full refuses each write with "no space left". Systems without it skip the
    // test.
    struct stat st{};
    if (stat("/dev/full", &st) != 0)
        GTEST_SKIP() << "no /dev/full";
    CMyFile file;
    ASSERT_TRUE(file.Open("/dev/full", "wb"));
    EXPECT_TRUE(file.Write(int32_t{1})); // buffered
    // The four bytes fitted into the buffer, so Write had nothing to report. The device is first
    // asked during Close, whose result is then the one sign of the loss.
    EXPECT_EQ(file.Close(), FALSE);

    std::vector<uint8_t> big(1 << 20);
    ASSERT_TRUE(file.Open("/dev/full", "wb"));
    // 1 MiB is more than the buffer holds, so it reaches the device during this call and the
    // failure shows here already.
    EXPECT_FALSE(file.Write(big.data(), static_cast<uint32_t>(big.size())));
    EXPECT_TRUE(file.HasWriteFailed());
    EXPECT_FALSE(file.Write(int32_t{1})); // failure is sticky
    EXPECT_EQ(file.Close(), FALSE);
}

// ---------------------------------------------------------------------------------------------------
// Safe-save

std::vector<std::string> WithoutTemps(const std::vector<std::string>& names, bool& bTempSeen)
{
    std::vector<std::string> out;
    // Set on each call, so the caller's earlier value does not matter. The other names keep their
    // order.
    bTempSeen = false;
    for (const auto& n : names)
    {
        if (n.find(".tmp") != std::string::npos)
            bTempSeen = true;
        else
            out.push_back(n);
    }
    return out;
}

TEST(MyFile, SafeSaveReplacesTheOldFileOnlyOnClose)
{
    TempFolder folder;
    folder.MakeFile("opts.opt", {1, 1, 1});
    CMyFile file;
    // The mode "swb" writes to a temporary file in the same folder, and Close puts it in place of
    // the old one.
    ASSERT_TRUE(file.Open((folder / "opts.opt").c_str(), "swb"));
    file.Write(int32_t{2});
    EXPECT_EQ(ReadAll(folder / "opts.opt"), (Bytes{1, 1, 1})); // untouched while writing
    ASSERT_EQ(file.Close(), TRUE);
    EXPECT_EQ(ReadAll(folder / "opts.opt"), (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"opts.opt"})); // no temporary file left
}

TEST(MyFile, SafeSaveThatIsNotClosedKeepsTheOldFile)
{
    TempFolder folder;
    folder.MakeFile("slot.slt", {5});
    {
        CMyFile file;
        ASSERT_TRUE(file.Open((folder / "slot.slt").c_str(), "swb"));
        file.Write(int32_t{6});
        // While the save is open, the folder holds the old file and the temporary side by side.
        bool bTemp = false;
        EXPECT_EQ(WithoutTemps(folder.List(), bTemp), (std::vector<std::string>{"slot.slt"}));
        EXPECT_TRUE(bTemp);
    } // destroyed without Close: abandoned
    EXPECT_EQ(ReadAll(folder / "slot.slt"), (Bytes{5}));
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"slot.slt"}));

    CMyFile file;
    ASSERT_TRUE(file.Open((folder / "slot.slt").c_str(), "swb"));
    file.Write(int32_t{6});
    // Discard abandons the save at once, with the same result as destroying the file: old bytes
    // kept, temporary gone.
    file.Discard();
    EXPECT_EQ(ReadAll(folder / "slot.slt"), (Bytes{5}));
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"slot.slt"}));
}

// A write that the file system refuses (here: over the process's file-size limit) fails the save;
// the old file stays whole and the temporary file is removed.
TEST(MyFile, SafeSaveKeepsTheOldFileWhenAWriteFails)
{
    TempFolder folder;
    const Bytes old = {7, 7, 7, 7};
    folder.MakeFile("camp.sav", old);

    // The limit holds for the whole process. It is put back before the first assertion on the
    // results, because an early return would leave the later tests under it.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 4096)
        GTEST_SKIP() << "file size limit already in force";
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails instead and CMyFile can report it.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    CMyFile file;
    const bool bOpened = file.Open((folder / "camp.sav").c_str(), "swb");
    std::vector<uint8_t> big(300000, 0x55);
    file.Write(big.data(), static_cast<uint32_t>(big.size()));
    // Writing goes on after the failure, as a caller that ignores the results would do. Close
    // still has to say that the save failed.
    for (int i = 0; i < 1000; ++i)
        file.Write(int32_t{i});
    const BOOL bClosed = file.Close();

    // The limit is lifted before the signal handler returns, so no write can meet the limit while
    // the signal is deadly again.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(bOpened);
    EXPECT_EQ(bClosed, FALSE);
    EXPECT_EQ(ReadAll(folder / "camp.sav"), old);
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"camp.sav"}));
}

TEST(MyFile, SafeSaveCreatesANewFileAndItsFolders)
{
    TempFolder folder;
    CMyFile file;
    // The folders in this path do not exist yet, so the open has to create them before it can
    // place the temporary file there.
    ASSERT_TRUE(file.Open((folder / "profiles/Anna/list.gpl").c_str(), "swb"));
    file.Write(int32_t{1});
    ASSERT_EQ(file.Close(), TRUE);
    EXPECT_EQ(ReadAll(folder / "profiles/Anna/list.gpl"), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(folder.List("profiles/Anna"), (std::vector<std::string>{"list.gpl"}));
}

TEST(MyFile, SafeSaveKeepsThePermissionsOfTheOldFile)
{
    TempFolder folder;
    folder.MakeFile("p.opt", {1});
    // The new file takes the old one's place as a separate file, so it would have the default
    // permissions if they were not carried over. 0640 differs from the 0644 that the usual umask
    // gives.
    ASSERT_EQ(chmod((folder / "p.opt").c_str(), 0640), 0);
    CMyFile file;
    ASSERT_TRUE(file.Open((folder / "p.opt").c_str(), "swb"));
    file.Write(uint8_t{2});
    ASSERT_EQ(file.Close(), TRUE);
    struct stat st{};
    ASSERT_EQ(stat((folder / "p.opt").c_str(), &st), 0);
    // The mask drops the file type, which st_mode holds next to the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// ---------------------------------------------------------------------------------------------------
// Why a safe-save failed, and the temporaries of interrupted ones

// Injects a failure for the length of a test.
struct ScopedFault
{
    // The fault is set through a static function and so is not tied to one file. The destructor
    // clears it even if an assertion leaves the test early, which keeps it out of later saves.
    ScopedFault(CMyFile::ESafeSaveStep step, int nErrno) { CMyFile::InjectSafeSaveFault(step, nErrno); }
    ~ScopedFault() { CMyFile::InjectSafeSaveFault(CMyFile::ESafeSaveStep::None, 0); }
};

// Every step of a safe-save that the system can refuse: the save fails with the system's reason in
// the file's error and in the log line, the old file stays whole, and no temporary is left.
TEST(MyFile, AFailedSafeSaveTellsWhyAndKeepsTheOldFile)
{
    using Step = CMyFile::ESafeSaveStep;
    struct Case
    {
        Step step;
        int nErrno;
        // The text expected from MYFILE_DescribeError. In the EXDEV row it is strerror's own text,
        // so that code has to come out with the system's wording.
        const char* pszWhy;
        bool bOpens; // the open succeeds (the failure comes later)
    };
    const Case cases[] = {
        {Step::Create, EROFS, "read-only file system", false},
        {Step::Create, EACCES, "permission denied", false},
        {Step::Create, EDQUOT, "the disk quota is used up", false},
        {Step::Write, ENOSPC, "no space left on the device", true},
        {Step::Write, EIO, "an input/output error of the device", true},
        {Step::Write, EFBIG, "the file is too large", true},
        {Step::Sync, EIO, "an input/output error of the device", true},
        {Step::Sync, ENOSPC, "no space left on the device", true},
        {Step::Rename, EROFS, "read-only file system", true},
        {Step::Rename, EXDEV, std::strerror(EXDEV), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszWhy) + " at step " + std::to_string(static_cast<int>(c.step)));
        TempFolder folder;
        const Bytes old = {3, 1, 4};
        folder.MakeFile("game.sav", old);
        // The log gets a folder of its own, so that listing the first folder shows nothing but the
        // save and any temporary left behind.
        TempFolder logDir;
        const UINT threshold = WLIB_GetLogThreshold();
        WLIB_SetLogThreshold(75);
        ASSERT_EQ(WLIB_OpenLog((logDir / "result.txt").c_str()), S_OK);
        // Declared outside the inner block because they are checked after the file and the fault
        // are gone and the log is closed.
        bool bOpened = false, bSaved = false;
        int nErrno = 0;
        {
            // Declared before the file, so it is destroyed after it: the fault stays in force
            // until the file has cleaned up.
            ScopedFault fault(c.step, c.nErrno);
            CMyFile file;
            bOpened = file.Open((folder / "game.sav").c_str(), "swb");
            if (bOpened)
            {
                // More than the file's buffer: written through at once, so a refused write fails here.
                const std::vector<uint8_t> bytes(100000, 9);
                const bool bWritten = file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
                // Gets the outcome of the writes along with the file, and supplies both the final
                // result and the log line examined below.
                bSaved = SAFESAVE_Finish(file, bWritten, "Test", "game.sav");
            }
            // Read after the save has finished, so the error code has to survive the end of the
            // file.
            nErrno = file.GetErrno();
        }
        WLIB_CloseLog();
        WLIB_SetLogThreshold(threshold);
        EXPECT_EQ(bOpened, c.bOpens);
        EXPECT_FALSE(bSaved);
        EXPECT_EQ(nErrno, c.nErrno);
        EXPECT_STREQ(MYFILE_DescribeError(nErrno), c.pszWhy);
        EXPECT_EQ(ReadAll(folder / "game.sav"), old);
        EXPECT_EQ(folder.List(), (std::vector<std::string>{"game.sav"}));
        // If the open fails, SAFESAVE_Finish is never reached, so no log line is expected from it.
        if (c.bOpens)
        {
            const Bytes log = ReadAll(logDir / "result.txt");
            const std::string strLog(log.begin(), log.end());
            // The wording depends on the step. A refused write gives "game.sav was not written (no
            // space left on the device)"; a failure in Sync or Rename gives "could not be
            // replaced" with its reason.
            EXPECT_NE(strLog.find(std::string("game.sav ") +
                                  (c.step == Step::Rename || c.step == Step::Sync ? "could not be replaced"
                                                                                   : "was not written") +
                                  " (" + c.pszWhy + ")"),
                      std::string::npos)
                << strLog;
        }
    }
}

// A real refusal, not the seam's: a safe-save into a folder without write permission.
TEST(MyFile, ASafeSaveTheFolderRefusesTellsWhy)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    TempFolder folder;
    folder.MakeFile("locked/game.sav", {1});
    // Read and search permission without write: the existing file can be reached, but no temporary
    // can be created next to it, so the open itself fails.
    ASSERT_EQ(chmod((folder / "locked").c_str(), 0555), 0);
    CMyFile file;
    EXPECT_FALSE(file.Open((folder / "locked/game.sav").c_str(), "swb"));
    EXPECT_EQ(file.GetErrno(), EACCES);
    // Without write permission on the folder, the file inside could not be deleted afterwards.
    chmod((folder / "locked").c_str(), 0755);
}

// The id of a process that has ended.
pid_t EndedProcessId()
{
    // The child leaves through _exit, so it neither runs exit handlers nor flushes a second copy
    // of the parent's buffered output. If fork fails, the result is -1, which the caller checks
    // for.
    const pid_t nPid = fork();
    if (nPid == 0)
        _exit(0);
    int nStatus = 0;
    // Until its parent has waited for it, an ended child still counts as an existing process.
    // After this call the id belongs to none, unless the system gives it out again.
    waitpid(nPid, &nStatus, 0);
    return nPid;
}

// A save killed mid-write leaves its temporary; the next save of that file removes it (and one of
// this process's id that this process does not have open), but never one of a process that runs, nor
// those of another file.
TEST(MyFile, TheNextSafeSaveRemovesTheStaleTemporariesOfItsFile)
{
    TempFolder folder;
    folder.MakeFile("game.sav", {1});
    const pid_t nEnded = EndedProcessId();
    ASSERT_GT(nEnded, 0);
    // A temporary's name is a dot, the file's name, ".tmp", the process id, a dash and a number.
    // The five names below vary one part each: an ended process, this process with a number it has
    // not open, the running parent, another file, and no process id at all.
    const std::string strEnded = ".game.sav.tmp" + std::to_string(nEnded) + "-3";
    const std::string strOwnOld = ".game.sav.tmp" + std::to_string(getpid()) + "-999999";
    const std::string strLive = ".game.sav.tmp" + std::to_string(getppid()) + "-1";
    const std::string strOther = ".other.sav.tmp" + std::to_string(nEnded) + "-1";
    const std::string strNotOurs = ".game.sav.tmpnotes";
    for (const std::string& n : {strEnded, strOwnOld, strLive, strOther, strNotOurs})
        folder.MakeFile(n, {0xDE, 0xAD});

    CMyFile file;
    // The open itself has to clear the stale ones: the sweep that follows expects to find nothing
    // left to remove.
    ASSERT_TRUE(file.Open((folder / "game.sav").c_str(), "swb"));
    // While this save is open, its own temporary is live: a sweep leaves it.
    EXPECT_EQ(CMyFile::RemoveStaleTemporaries((folder / "game.sav").c_str()), 0);
    file.Write(uint8_t{2});
    ASSERT_EQ(file.Close(), TRUE);
    // Gone are the temporary of the ended process, the unopened one with this process's id, and
    // the save's own after Close.
    std::vector<std::string> expected = {"game.sav", strLive, strOther, strNotOurs};
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> listed = folder.List();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(ReadAll(folder / "game.sav"), (Bytes{2}));

    // At a start, a sweep of the folder removes the stale temporaries of every file.
    EXPECT_EQ(CMyFile::RemoveStaleTemporaries(folder.Path().string() + "/", std::string()), 1);
    // The temporary of the other file is the one removal counted above. The parent's stays because
    // that process runs, and the last name because it carries no process id.
    expected = {"game.sav", strLive, strNotOurs};
    std::sort(expected.begin(), expected.end());
    listed = folder.List();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
}

} // namespace
