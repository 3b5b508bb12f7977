// Records declared once (base/RecordFields.h): one declaration gives the writer, the reader with its
// checks and its scratch copy, the byte size and the comparison.
#include "base/FileProblems.h"
#include "base/Pt2i.h"
#include "base/RecordFields.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <array>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// An element of the sample's list, ordered by its key.
struct SItem
{
    static constexpr const char* RECORD_NAME = "SItem";
    int32_t m_nKey = 0;
    int16_t m_nValue = 0;
    int32_t m_nVersion = -1;

    bool ComesBefore(const SItem& other) const { return m_nKey < other.m_nKey; }

    static constexpr int32_t KEYS_ONLY = 1; // the mode of a list of keys

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        if (v.Mode() == KEYS_ONLY)
        {
            v("key", self.m_nKey...);
            return;
        }
        v.Version(1, 1, self.m_nVersion...);
        v("key", self.m_nKey...);
        v("value", self.m_nValue...);
    }
};

// Every field kind: version 3, read from version 2 on (the wide name from 3).
struct SSample
{
    static constexpr const char* RECORD_NAME = "SSample";
    static constexpr int32_t MAX_ITEMS = 4;
    static constexpr int32_t MAX_NAME = 8;

    int32_t m_nVersion = 0;
    double m_dWeight = 1.5;
    bool m_bOpen = false;
    uint8_t m_nLoose = 0;
    int32_t m_nSlot = 0;
    CPt2i m_ptAt{3, 4};
    std::unique_ptr<SItem> m_pBest;
    std::list<SItem*> m_Items;
    std::vector<SItem> m_Values;
    std::string m_strName = "ab";
    char m_szTag[6] = "tag";
    std::u16string m_strWide = u"w";
    int32_t m_nNotInTheRecord = 7;

    SSample() = default;
    SSample(const SSample&) = delete;
    SSample& operator=(const SSample&) = delete;
    ~SSample()
    {
        for (SItem* p : m_Items)
            delete p;
    }

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(3, 2, self.m_nVersion...);
        v("weight", self.m_dWeight...);
        v.Flag("open flag", self.m_bOpen...);
        v.LooseFlag("loose flag", self.m_nLoose...);
        v.Range("slot", -1, 5, self.m_nSlot...);
        v.Record("place", self.m_ptAt...);
        v.Check([](const CPt2i& pt, CRecordRefusal& r) {
            if (pt.x < 0)
                r.Refuse("place (%d, %d) left of the field", pt.x, pt.y);
        }, self.m_ptAt...);
        v.Ends("the record ends in its items");
        v.Owned("best", self.m_pBest...);
        v.List("item", RecordCount{MAX_ITEMS, 0, ERecordListCommit::Merge}, self.m_Items...);
        v.List("value", RecordCount{MAX_ITEMS}, self.m_Values...);
        v.Ends("the record ends after its items");
        v.Text("name", MAX_NAME, self.m_strName...);
        v.Text("tag", self.m_szTag...);
        if (v.Since(3))
            v.Text("wide name", MAX_NAME, self.m_strWide...);
    }
};

SItem* NewItem(int32_t nKey, int16_t nValue)
{
    auto* p = new SItem;
    p->m_nKey = nKey;
    p->m_nValue = nValue;
    return p;
}

void Fill(SSample& s)
{
    s.m_dWeight = -2.25;
    s.m_bOpen = true;
    s.m_nLoose = 1;
    s.m_nSlot = 5;
    s.m_ptAt = CPt2i(10, -20);
    s.m_pBest.reset(NewItem(9, 90));
    s.m_Items = {NewItem(1, 10), NewItem(3, 30)};
    s.m_Values = {SItem{2, 20, 1}};
    s.m_strName = "name";
    std::snprintf(s.m_szTag, sizeof s.m_szTag, "%s", "xy");
    s.m_strWide = u"wide";
}

rt::Bytes ItemBytes(int32_t nKey, int16_t nValue)
{
    return rt::ByteBuilder().I32(1).I32(nKey).I16(nValue).Get();
}

// The bytes of a filled sample, version 3 (or 2, without the wide name).
rt::Bytes FilledBytes(int32_t nVersion = 3)
{
    rt::ByteBuilder b;
    b.I32(nVersion).F64(-2.25).U8(1).U8(1).I32(5).I32s({10, -20}).Raw(ItemBytes(9, 90));
    b.I32(2).Raw(ItemBytes(1, 10)).Raw(ItemBytes(3, 30));
    b.I32(1).Raw(ItemBytes(2, 20));
    b.Str("name").Str("xy");
    if (nVersion >= 3)
        b.Wide(u"wide");
    return b.Get();
}

rt::Bytes Write(SSample& s)
{
    return rt::WriteWith([&](CMyFile& f) { return RECORD_Write(s, f); });
}

bool Read(SSample& s, const rt::Bytes& bytes)
{
    return rt::ReadWith(bytes, [&](CMyFile& f) { return RECORD_Read(s, f); });
}

TEST(RecordFields, OneDeclarationWritesReadsSizesAndCompares)
{
    SSample s;
    Fill(s);
    const rt::Bytes bytes = Write(s);
    EXPECT_EQ(bytes, FilledBytes());
    EXPECT_EQ(s.m_nVersion, 3) << "the version member is the version written";
    EXPECT_EQ(RECORD_Size(s), bytes.size());

    SSample back;
    back.m_nNotInTheRecord = 8;
    ASSERT_TRUE(Read(back, bytes));
    EXPECT_TRUE(RECORD_Equal(back, s));
    EXPECT_EQ(std::string(back.m_szTag, sizeof back.m_szTag), std::string("xy\0\0\0\0", 6))
        << "a fixed buffer holds zeros behind its text";
    EXPECT_EQ(back.m_nNotInTheRecord, 8) << "what the record does not hold is not touched";
    EXPECT_EQ(Write(back), bytes);

    // The smallest record: version 2, an owned item, empty lists and texts.
    const uint32_t nItem = 10;
    EXPECT_EQ(RECORD_MinSize<SItem>(), nItem);
    EXPECT_EQ(RECORD_MinSize<SSample>(), 4u + 8 + 1 + 1 + 4 + 8 + nItem + 4 + 4 + 1 + 1);
    SItem other{1, 2, 1};
    EXPECT_FALSE(RECORD_Equal(*s.m_pBest, other));
}

TEST(RecordFields, AnOlderVersionLeavesTheLaterFieldsAsTheyWere)
{
    SSample s;
    s.m_strWide = u"kept";
    ASSERT_TRUE(Read(s, FilledBytes(2)));
    EXPECT_EQ(s.m_nVersion, 2);
    EXPECT_EQ(s.m_strName, "name");
    EXPECT_EQ(s.m_strWide, u"kept");
    rt::ExpectEveryTruncationFailsWith(FilledBytes(2), [](CMyFile& f) {
        SSample fresh;
        return RECORD_Read(fresh, f);
    });
}

// Each refusal names its reason and leaves the record as it was (and frees what it read: the sanitized
// build finds a leak).
TEST(RecordFields, RefusalsNameTheirReasonAndChangeNothing)
{
    const rt::Bytes good = FilledBytes();
    const auto patched = [&](size_t nAt, std::initializer_list<uint8_t> values) {
        rt::Bytes b = good;
        std::copy(values.begin(), values.end(), b.begin() + static_cast<std::ptrdiff_t>(nAt));
        return b;
    };
    const size_t nItems = 4 + 8 + 1 + 1 + 4 + 8 + 10;
    struct Case
    {
        std::string name;
        rt::Bytes bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"Version4", patched(0, {4}), "SSample::Read: unknown version 4"},
        {"Version1", patched(0, {1}), "SSample::Read: unknown version 1"},
        {"FlagTwo", patched(12, {2}), "SSample::Read: open flag 2 is neither 0 nor 1"},
        {"SlotSix", patched(14, {6}), "SSample::Read: slot 6 out of range"},
        {"PlaceLeft", patched(18, {0xff, 0xff, 0xff, 0xff}), "SSample::Read: place (-1, -20) left of the field"},
        {"ItemVersion", patched(26, {2}), "SItem::Read: unknown version 2"},
        {"FiveItems", patched(nItems, {5}), "SSample::Read: bad count 5"},
        {"NegativeCount", patched(nItems, {0xff, 0xff, 0xff, 0xff}), "SSample::Read: bad count -1"},
        {"SecondItemDamaged", patched(nItems + 4 + 10, {7}), "SItem::Read: unknown version 7"},
        {"EndsInTheBestItem", rt::Bytes(good.begin(), good.begin() + 32), "SSample::Read: the record ends in its items"},
        {"EndsInTheName", rt::Bytes(good.begin(), good.end() - 15), "SSample::Read: name longer than 8 or the record ends after its items"},
        {"EndsEarly", rt::Bytes(good.begin(), good.begin() + 6), "SSample::Read: the record ends early"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SSample s;
        Fill(s);
        s.m_nVersion = 77;
        const rt::Bytes before = Write(s);
        s.m_nVersion = 77;
        WLIB_TakeReadFailure();
        EXPECT_FALSE(Read(s, c.bytes));
        EXPECT_EQ(WLIB_TakeReadFailure(), c.reason);
        EXPECT_EQ(s.m_nVersion, 77);
        EXPECT_EQ(Write(s), before);
    }
}

TEST(RecordFields, TheCallersModeChoosesTheLayout)
{
    SItem item{7, 70, 1};
    const rt::Bytes keyOnly = rt::WriteWith([&](CMyFile& f) { return RECORD_Write(item, f, 0, SItem::KEYS_ONLY); });
    EXPECT_EQ(keyOnly, rt::ByteBuilder().I32(7).Get());
    EXPECT_EQ(RECORD_Size(item, SItem::KEYS_ONLY), 4u);
    SItem back;
    ASSERT_TRUE(rt::ReadWith(keyOnly, [&](CMyFile& f) { return RECORD_Read(back, f, SItem::KEYS_ONLY); }));
    EXPECT_EQ(back.m_nKey, 7);
    EXPECT_EQ(back.m_nValue, 0) << "a field the layout does not hold stays as it was";
}

TEST(RecordFields, ListsReplaceAppendOrMerge)
{
    SSample s;
    Fill(s);
    s.m_Items.push_back(NewItem(2, 0)); // held: 1, 3, 2: not sorted, the read goes in one by one
    ASSERT_TRUE(Read(s, FilledBytes()));
    std::vector<int32_t> keys;
    for (const SItem* p : s.m_Items)
        keys.push_back(p->m_nKey);
    EXPECT_EQ(keys, (std::vector<int32_t>{1, 1, 3, 2, 3})) << "each behind its equals";
    EXPECT_EQ(s.m_Values.size(), 1u) << "values replaced";

    for (SItem* p : s.m_Items)
        delete p;
    s.m_Items = {NewItem(2, 0), NewItem(3, 0)};
    ASSERT_TRUE(Read(s, FilledBytes()));
    keys.clear();
    for (const SItem* p : s.m_Items)
        keys.push_back(p->m_nKey);
    EXPECT_EQ(keys, (std::vector<int32_t>{1, 2, 3, 3})) << "merged into a sorted list";
}

// Numbers as list elements (a set keeps each once), a list whose negative count means none, bytes of
// an older version that nothing keeps and a text in a field of fixed size.
struct SNumbers
{
    static constexpr const char* RECORD_NAME = "SNumbers";
    int32_t m_nVersion = 0;
    std::set<int32_t> m_Set;
    std::vector<int16_t> m_Values;
    int32_t m_nLast = 0;
    std::string m_strTag = "ab";

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(2, 1, self.m_nVersion...);
        v.List("value", RecordCount{3, 4}, self.m_Set...);
        v.List("short", RecordCount{3, 2, ERecordListCommit::Append, true}, self.m_Values...);
        if (!v.Since(2))
            v.Skip("old word", 4);
        v("last", self.m_nLast...);
        v.FixedText("tag", 4, self.m_strTag...);
    }
};

TEST(RecordFields, NumberListsNegativeCountsAndDroppedBytes)
{
    SNumbers n;
    n.m_Set = {5, -1};
    n.m_Values = {7};
    n.m_nLast = 9;
    const rt::Bytes bytes = rt::WriteWith([&](CMyFile& f) { return RECORD_Write(n, f); });
    EXPECT_EQ(bytes, rt::ByteBuilder().I32(2).I32(2).I32s({-1, 5}).I32(1).I16(7).I32(9).FixedStr("ab", 4).Get());
    EXPECT_EQ(RECORD_Size(n), bytes.size());
    EXPECT_EQ(RECORD_MinSize<SNumbers>(), 4u + 4 + 4 + 4 + 4 + 4);

    // Version 1: a repeated value is kept once, -1 values mean none, the old word is dropped; a fixed
    // field without a 0 byte is a text of its whole size.
    SNumbers back;
    back.m_Values = {3};
    const rt::Bytes old = rt::ByteBuilder().I32(1).I32(3).I32s({4, 4, 2}).I32(-1).I32(77).I32(9).Raw(std::string("wxyz")).Get();
    ASSERT_TRUE(rt::ReadWith(old, [&](CMyFile& f) { return RECORD_Read(back, f); }));
    EXPECT_EQ(back.m_Set, (std::set<int32_t>{2, 4}));
    EXPECT_EQ(back.m_Values, (std::vector<int16_t>{3})) << "nothing appended";
    EXPECT_EQ(back.m_nLast, 9);
    EXPECT_EQ(back.m_strTag, "wxyz");
    SNumbers written;
    written.m_nVersion = 1;
    written.m_Set = {2, 4};
    written.m_Values = {3};
    written.m_nLast = 9;
    written.m_strTag = "wxyz";
    EXPECT_TRUE(RECORD_Equal(back, written));
    const rt::Bytes v1 = rt::WriteWith([&](CMyFile& f) { return RECORD_Write(written, f, 1); });
    EXPECT_EQ(v1, rt::ByteBuilder().I32(1).I32(2).I32s({2, 4}).I32(1).I16(3).I32(0).I32(9).Raw(std::string("wxyz")).Get());

    // A refused read tells the version word it met.
    SRecordRead read;
    EXPECT_FALSE(rt::ReadWith(rt::ByteBuilder().I32(5).Get(), [&](CMyFile& f) {
        read = RECORD_Read(back, f);
        return read.bRead;
    }));
    EXPECT_TRUE(read.bVersionFound);
    EXPECT_EQ(read.nVersion, 5);
    WLIB_TakeReadFailure();
    EXPECT_FALSE(rt::ReadWith(rt::ByteBuilder().I32(2).I32(4).Get(), [&](CMyFile& f) {
        read = RECORD_Read(back, f);
        return read.bRead;
    }));
    EXPECT_EQ(read.nVersion, 2);
    EXPECT_EQ(WLIB_TakeReadFailure(), "SNumbers::Read: bad count 4");
}

// Fixed arrays held as std::array walk as built-in ones do; an array of char is bytes as they stand,
// whatever follows a 0 byte included.
struct SArrays
{
    static constexpr const char* RECORD_NAME = "SArrays";
    std::array<int16_t, 3> m_Values{};
    std::array<char, 5> m_Text{};
    char m_szCode[3] = {};

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v("values", self.m_Values...);
        v("text", self.m_Text...);
        v("code", self.m_szCode...);
    }
};

TEST(RecordFields, FixedArraysAndBytesAsTheyStand)
{
    SArrays a;
    a.m_Values = {1, -2, 3};
    a.m_Text = {'a', 0, 'b', 'c', 'd'};
    a.m_szCode[0] = 'x';
    a.m_szCode[2] = 'z';
    const rt::Bytes bytes = rt::WriteWith([&](CMyFile& f) { return RECORD_Write(a, f); });
    const rt::Bytes expected =
        rt::ByteBuilder().I16(1).I16(-2).I16(3).Raw(std::string("a\0bcd", 5)).Raw(std::string("x\0z", 3)).Get();
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(RECORD_Size(a), bytes.size());
    EXPECT_EQ(RECORD_MinSize<SArrays>(), 14u);

    SArrays back;
    ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return RECORD_Read(back, f); }));
    EXPECT_TRUE(RECORD_Equal(back, a));
    back.m_Text[4] = 'e';
    EXPECT_FALSE(RECORD_Equal(back, a));
    rt::ExpectEveryTruncationFailsWith(bytes, [](CMyFile& f) {
        SArrays fresh;
        return RECORD_Read(fresh, f);
    });
}

// A nested declared record with a Read of its own, which a run of a record read in place calls.
struct SOwnRead
{
    static constexpr const char* RECORD_NAME = "SOwnRead";
    int32_t m_nValue = 0;
    int m_nOwnReads = 0; // not in the record

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v("value", self.m_nValue...);
    }
    bool Read(CMyFile& file)
    {
        ++m_nOwnReads;
        return RECORD_Read(*this, file);
    }
    bool Write(CMyFile& file) const { return RECORD_Write(*this, file); }
};

// A nested record whose own Read does work after its fields (here: counts the reads through it).
struct SOwnItem
{
    static constexpr const char* RECORD_NAME = "SOwnItem";
    int32_t m_nKey = 0;
    int m_nOwnReads = 0;

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self) { v("key", self.m_nKey...); }
    bool Read(CMyFile& file)
    {
        ++m_nOwnReads;
        return RECORD_Read(*this, file);
    }
    bool Write(CMyFile& file) const { return RECORD_Write(*this, file); }
};

// A record read in place: its version by hand, then one run of fields (an old word before version 2).
struct SInPlace
{
    int32_t m_nA = 0;
    SOwnRead m_Nested;
    std::list<SItem*> m_Items;
    bool m_bKeepRead = false; // the list keeps the items read before one that fails

    SInPlace() = default;
    SInPlace(const SInPlace&) = delete;
    SInPlace& operator=(const SInPlace&) = delete;
    ~SInPlace()
    {
        for (SItem* p : m_Items)
            delete p;
    }

    template <class V> static void VisitRun(V& v, SInPlace& self)
    {
        v("a", self.m_nA);
        if (!v.Since(2))
            v.Skip("old word", 4);
        v.Record("nested", self.m_Nested);
        v.List("item", RecordCount{4, 0, ERecordListCommit::Append, false, self.m_bKeepRead}, self.m_Items);
        if (!v.Since(2))
            RECORD_Drop<SItem>(v, "old item");
    }
    bool Write(CMyFile& file, int32_t nVersion)
    {
        return file.Write(nVersion) && RECORD_WriteRun(file, nVersion, [&](auto& w) { VisitRun(w, *this); });
    }
    bool Read(CMyFile& file)
    {
        int32_t nVersion = 0;
        return file.Read(nVersion) &&
               RECORD_ReadRun(file, "SInPlace", nVersion, [&](auto& r) { VisitRun(r, *this); });
    }
};

TEST(RecordFields, RunsOfARecordReadInPlace)
{
    SInPlace s;
    s.m_nA = 5;
    s.m_Nested.m_nValue = 6;
    s.m_Items = {NewItem(1, 10), NewItem(2, 20)};
    const rt::Bytes bytes = rt::WriteWith([&](CMyFile& f) { return s.Write(f, 2); });
    EXPECT_EQ(bytes, rt::ByteBuilder().I32s({2, 5, 6, 2}).Raw(ItemBytes(1, 10)).Raw(ItemBytes(2, 20)).Get());
    // Version 1 holds an old word and an old item, which are read and dropped.
    const rt::Bytes version1 =
        rt::ByteBuilder().I32s({1, 5, 99, 6, 1}).Raw(ItemBytes(1, 10)).Raw(ItemBytes(7, 70)).Get();
    const rt::Bytes written1 = rt::WriteWith([&](CMyFile& f) { return s.Write(f, 1); });
    const rt::Bytes expected1 =
        rt::ByteBuilder().I32s({1, 5, 0, 6, 2}).Raw(ItemBytes(1, 10)).Raw(ItemBytes(2, 20)).Raw(ItemBytes(0, 0)).Get();
    EXPECT_EQ(written1, expected1) << "the old item is written empty";
    for (const rt::Bytes* pBytes : {&bytes, &version1})
    {
        SInPlace back;
        ASSERT_TRUE(rt::ReadWith(*pBytes, [&](CMyFile& f) { return back.Read(f); }));
        EXPECT_EQ(back.m_nA, 5);
        EXPECT_EQ(back.m_Nested.m_nValue, 6);
        EXPECT_EQ(back.m_Nested.m_nOwnReads, 1) << "the nested record is read by its own Read";
        EXPECT_EQ(back.m_Items.size(), pBytes == &bytes ? 2u : 1u);
    }

    // The second item's version is damaged: the fields read before stay as read; the first item stays
    // only where the list keeps what it read.
    rt::Bytes damaged = bytes;
    damaged[16 + 10] = 9;
    for (const bool bKeep : {false, true})
    {
        SCOPED_TRACE(bKeep ? "kept" : "taken back");
        SInPlace back;
        back.m_bKeepRead = bKeep;
        WLIB_TakeReadFailure();
        EXPECT_FALSE(rt::ReadWith(damaged, [&](CMyFile& f) { return back.Read(f); }));
        EXPECT_EQ(WLIB_TakeReadFailure(), "SItem::Read: unknown version 9");
        EXPECT_EQ(back.m_nA, 5);
        EXPECT_EQ(back.m_Items.size(), bKeep ? 1u : 0u);
    }
    SInPlace cut;
    WLIB_TakeReadFailure();
    const rt::Bytes cutBytes(bytes.begin(), bytes.begin() + 6);
    EXPECT_FALSE(rt::ReadWith(cutBytes, [&](CMyFile& f) { return cut.Read(f); }));
    EXPECT_EQ(WLIB_TakeReadFailure(), "SInPlace::Read: the record ends early");
}

// The kinds of a record read where it stands: a nested record in a layout of its own, one read by its own
// Read, a keyed map, cut and dropped texts, dropped bytes written as given or as a new record, and two
// lists of which one keeps what it read when a later field fails.
struct SInPlaceKinds
{
    static constexpr const char* RECORD_NAME = "SInPlace";
    SItem m_Keyed{5, 50, 1};
    SOwnItem m_Own;
    std::map<int32_t, std::unique_ptr<SItem>> m_Map;
    std::string m_strCut;
    uint8_t m_nFlag = 0;
    std::vector<int32_t> m_Undone;
    std::vector<int32_t> m_Kept;

    template <class... S> static std::array<uint8_t, 2> Echo(const SInPlaceKinds& s, const S&...)
    {
        return {static_cast<uint8_t>(s.m_nFlag + 1), static_cast<uint8_t>(s.m_nFlag + 2)};
    }

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(1, 1);
        v.Record("keyed", RecordMode{SItem::KEYS_ONLY}, self.m_Keyed...);
        v.OwnRecord("own", self.m_Own...);
        v.Map("entry", RecordCount{4}, self.m_Map...);
        v.CutText("cut", 3, self.m_strCut...);
        v.SkipText("empty");
        v("flag", self.m_nFlag...);
        v.Skip("echo", 2, Echo(self...).data());
        v.Skip("old item", RecordKind<SItem>{});
        v.List("undone", RecordCount{4, 4}, self.m_Undone...);
        // One byte an element at the least: the count fits bytes that end within its second value.
        v.List("kept", RecordCount{4, 1, ERecordListCommit::Append, false, true}, self.m_Kept...);
    }
};

rt::Bytes InPlaceBytes(const std::string& strCut, std::initializer_list<int32_t> kept)
{
    rt::ByteBuilder b;
    b.I32(1).I32(7).I32(8);
    b.I32(2).I32(1).Raw(ItemBytes(1, 10)).I32(4).Raw(ItemBytes(4, 40));
    b.Str(strCut.c_str()).Str("").U8(6).U8s({7, 8}).Raw(ItemBytes(0, 0));
    b.I32(2).I32s({-1, -2}).I32(static_cast<int32_t>(kept.size())).I32s(kept);
    return b.Get();
}

TEST(RecordFields, RecordsReadInPlaceWalkTheirOwnKinds)
{
    SInPlaceKinds s;
    s.m_Keyed.m_nKey = 7;
    s.m_Own.m_nKey = 8;
    s.m_Map[4] = std::make_unique<SItem>(SItem{4, 40, 1});
    s.m_Map[1] = std::make_unique<SItem>(SItem{1, 10, 1});
    s.m_strCut = "abcdef";
    s.m_nFlag = 6;
    s.m_Undone = {-1, -2};
    s.m_Kept = {3};
    const rt::Bytes bytes = rt::WriteWith([&](CMyFile& f) { return RECORD_Write(s, f); });
    EXPECT_EQ(bytes, InPlaceBytes("abc", {3})) << "map in key order, the cut text's first 3 characters";
    EXPECT_EQ(RECORD_Size(s), bytes.size());

    // A stored text longer than its bound is cut; later keys replace earlier ones.
    rt::Bytes stored = InPlaceBytes("abcdef", {3});
    SInPlaceKinds back;
    back.m_Keyed.m_nValue = 99;
    ASSERT_TRUE(rt::ReadWith(stored, [&](CMyFile& f) { return RECORD_ReadInPlace(back, f).bRead; }));
    EXPECT_EQ(back.m_Keyed.m_nKey, 7);
    EXPECT_EQ(back.m_Keyed.m_nValue, 99) << "the keys-only layout holds the key alone";
    EXPECT_EQ(back.m_Own.m_nOwnReads, 1) << "read through its own Read";
    EXPECT_EQ(back.m_strCut, "abc");
    EXPECT_EQ(back.m_nFlag, 6);
    back.m_strCut = "abcdef";
    EXPECT_TRUE(RECORD_Equal(back, s));
    EXPECT_EQ(rt::WriteWith([&](CMyFile& f) { return RECORD_Write(back, f); }), bytes);
}

TEST(RecordFields, ARefusedReadInPlaceKeepsOnlyWhatMayStay)
{
    // The kept list's second value is missing: the map's entries and the kept list's first value stay,
    // the other list gives back what it appended.
    rt::Bytes bytes = InPlaceBytes("x", {3, 4});
    bytes.resize(bytes.size() - 4);
    SInPlaceKinds s;
    s.m_Undone = {9};
    WLIB_TakeReadFailure();
    SRecordRead read;
    EXPECT_FALSE(rt::ReadWith(bytes, [&](CMyFile& f) {
        read = RECORD_ReadInPlace(s, f);
        return read.bRead;
    }));
    EXPECT_FALSE(read.bVersionRefused);
    EXPECT_EQ(WLIB_TakeReadFailure(), "SInPlace::Read: the record ends early");
    EXPECT_EQ(s.m_Map.size(), 2u);
    EXPECT_EQ(s.m_Undone, (std::vector<int32_t>{9}));
    EXPECT_EQ(s.m_Kept, (std::vector<int32_t>{3}));
    EXPECT_EQ(s.m_strCut, "x") << "fields read before the refusal stay as read";
}

} // namespace
