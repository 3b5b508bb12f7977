// A record's fields, declared once.
//
// A record kind lists its fields, in the order of its bytes, in one static member template, and its
// name for the reasons a reader gives:
//
//     static constexpr const char* RECORD_NAME = "COrder";
//     template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
//     {
//         v.Version(RECORD_VERSION, RECORD_OLDEST, self.m_nVersion...); // int32 version, accepted range
//         v("type", self.m_nType...);                       // a fixed-width number (MyFileField), or a
//                                                           //   fixed array of them (T[N], std::array;
//                                                           //   of char: bytes as they stand)
//         v.Flag("army order", self.m_bArmyOrder...);       // uint8 0 or 1 (bool or uint8_t member)
//         v.Range("slot", -1, 1, self.m_nSlot...);          // an int32 refused outside [low, high]
//         v.Record("facing", self.m_Facing...);             // a nested record (its own VisitRecord, or its
//                                                           //   own Read/Write pair: COrientation, CPt2i)
//         v.Owned("order", self.m_pOrder...);               // std::unique_ptr to a nested record: written
//                                                           //   when there is one, always read
//         v.List("entries", RecordCount{max, min bytes}, self.m_list...); // int32 count, then the
//                                                           //   elements (std::list / std::vector of
//                                                           //   owned pointers, std::vector of
//                                                           //   std::unique_ptr or of values)
//                                                           //   (elements may be numbers, and a
//                                                           //   std::set of numbers takes each once)
//         v.Record("ids", RecordMode{IDS_ONLY}, self.m_ids...); // a nested record walked with a
//                                                           //   layout choice (Mode()) of its own
//         v.OwnRecord("table", self.m_Table...);            // a nested record read and written by its
//                                                           //   own Read and Write, also when it declares
//                                                           //   its fields (work of its own after them)
//         v.Map("entry", RecordCount{max, min bytes}, self.m_map...); // int32 count, then per entry its
//                                                           //   key and record (std::map of a key to a
//                                                           //   std::unique_ptr); a later key replaces
//         v.Skip("old tally", 4);                           // bytes older versions hold and nothing
//                                                           //   keeps: read and dropped, written as 0
//         v.Skip("spare", 3, pBytes);                       //   ... or written as the bytes given
//         v.Skip("old list", RecordKind<CIntList>{});       //   ... or a whole record of the kind, read
//                                                           //   and dropped, written as a new one
//         v.Text("name", 255, self.m_strName...);           // narrow or wide text and its terminator
//                                                           //   (std::string, std::u16string, CMyString,
//                                                           //   CMyWideString; char[N] and char16_t[N]
//                                                           //   buffers take their size as the bound)
//         v.FixedText("name", 257, self.m_strName...);      // a text in a field of fixed size (older
//                                                           //   records): read up to its first 0,
//                                                           //   written padded with 0 bytes
//         v.CutText("name", 256, self.m_strName...);        // a text whose terminator may lie anywhere in
//                                                           //   the bytes left: its first 256 characters
//                                                           //   kept (a longer one is cut, logged) and
//                                                           //   written (std::string, CMyString, or a
//                                                           //   kind with c_str() and Set())
//         v.SkipText("empty text");                         // such a text that nothing keeps: read and
//                                                           //   dropped, written empty
//         if (v.Since(2))                                   // fields from a record version on
//             v.Text("name", 1024, self.m_szName...);
//         v.Check(fn, self.m_ptTarget...);                  // a check of a field just read:
//                                                           //   fn(field, refusal) calls
//                                                           //   refusal.Refuse("printf format", ...)
//         v.Ends("the record ends after its orders");       // the reason of a short read from here on
//         if (v.Mode() == IDS_ONLY) ...                     // the caller's layout choice (a list of
//                                                           //   ids only or of whole records)
//     }
//
// It is called with one record (writing, reading, the byte size) or with two (the commit of a read into
// the record, the comparison), like the battle state's VisitSimState (battle/SimState.h), so that
// reading, writing, the size and the fuzz round trip can never walk different fields.
//
// Reading (RECORD_Read) reads the whole record into a scratch record and commits the fields it read
// into the record only when every field read and passed its checks: a refused read leaves the record
// as it was (a record's own Read may then set its version member to 0 or reset itself, as it documents).
// Every count is bounded by its maximum and by the bytes left before anything is made. A refusal is
// noted with WLIB_NoteReadFailure as "<record name>::Read: <reason>": "unknown version N", "bad count N",
// "<field> N out of range", "<field> N is neither 0 nor 1", the record's short-read text ("the record
// ends early" unless Ends set another; a nested record without a text of its own takes its parent's
// when the parent set one), or a check's own words. The innermost refusal is the one kept.
//
// RECORD_ReadInPlace reads straight into the record instead (a record linked to the rest of its campaign,
// read where it stands): a refused read leaves what it read before the refusal; lists take back what
// they appended, maps keep the entries read.
//
// List elements are read into new elements (a record that holds a list of owned pointers deletes them
// when it is destroyed); a list commits by replacing the elements held (owned
// pointers held before are deleted), by appending behind them, or, for elements with
// ComesBefore(other), by merging them stably into the (sorted) list held (RecordCount::eCommit).
//
// A record that is read in place (a city, a nation, a campaign: linked to the rest of the campaign, not
// copied) declares the runs of plain fields its Read and Write share and walks each of them with
// RECORD_ReadRun and RECORD_WriteRun, between the parts it reads and writes itself.
#pragma once

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/MyWideString.h"
#include "base/RecordLimits.h"
#include "base/wlib_string.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// How a list read commits into the list held.
enum class ERecordListCommit
{
    Replace, // the elements read replace those held (owned pointers held before are deleted)
    Append,  // the elements read go behind those held
    Merge,   // stably by ComesBefore, each behind its equals; into a list that is not sorted one by one
};

// A list's bounds: at most nMax elements, and no more than the bytes left hold at nMinBytes each (0:
// the element kind's smallest record, RECORD_MinSize).
struct RecordCount
{
    int32_t nMax;
    uint32_t nMinBytes = 0;
    ERecordListCommit eCommit = ERecordListCommit::Replace;
    // A count below 0 reads as an empty list (older writers wrote -1 for none) instead of a refusal.
    bool bNegativeIsEmpty = false;
    // Read in place (RECORD_ReadInPlace or a run, RECORD_ReadRun), the elements read before one that
    // fails stay in the list (a person or nation list keeps what it read) instead of being taken back.
    bool bKeepRead = false;
};

// The layout choice (Mode()) a nested record is walked with instead of its parent's: a list of ids only
// inside a record written whole.
struct RecordMode
{
    int32_t nMode;
};

// The kind of a whole nested record that nothing keeps (Skip): read and dropped, written as a new one.
template <class T> struct RecordKind
{
};

// Why a check refused a field: the reason in printf form, without the record's name.
class CRecordRefusal
{
public:
    void Refuse(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)))
    {
        if (m_bRefused)
            return;
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(m_szReason, sizeof m_szReason, pszFormat, args);
        va_end(args);
        m_bRefused = true;
    }
    bool IsRefused() const { return m_bRefused; }
    const char* GetReason() const { return m_szReason; }

private:
    bool m_bRefused = false;
    char m_szReason[256] = {};
};

// ---- what a record kind is -----------------------------------------------------------------------------

// A visitor that does nothing: the test of whether a type declares its fields.
struct CRecordNoVisitor
{
    template <class... F> void operator()(const char*, F&...) {}
    template <class... F> void Version(int32_t, int32_t, F&...) {}
    template <class... F> void Flag(const char*, F&...) {}
    template <class... F> void LooseFlag(const char*, F&...) {}
    template <class... F> void Range(const char*, int32_t, int32_t, F&...) {}
    template <class... F> void Record(const char*, F&...) {}
    template <class... F> void Record(const char*, RecordMode, F&...) {}
    template <class... F> void OwnRecord(const char*, F&...) {}
    template <class... F> void Owned(const char*, F&...) {}
    template <class... F> void List(const char*, RecordCount, F&...) {}
    template <class... F> void Map(const char*, RecordCount, F&...) {}
    template <class... F> void Text(const char*, uint32_t, F&...) {}
    template <class... F> void Text(const char*, F&...) {}
    template <class... F> void FixedText(const char*, uint32_t, F&...) {}
    template <class... F> void CutText(const char*, uint32_t, F&...) {}
    void SkipText(const char*) {}
    template <class Fn, class... F> void Check(Fn&&, F&...) {}
    void Skip(const char*, uint32_t) {}
    void Skip(const char*, uint32_t, const uint8_t*) {}
    template <class T> void Skip(const char*, RecordKind<T>) {}
    void Ends(const char*) {}
    bool Since(int32_t) const { return true; }
    int32_t Mode() const { return 0; }
};

template <class T>
concept DeclaredRecord = requires(CRecordNoVisitor& v, T& t) {
    { T::RECORD_NAME } -> std::convertible_to<const char*>;
    T::VisitRecord(v, t);
};

// A record with its own Read(CMyFile&) and Write(CMyFile&) (the small records of base/).
template <class T>
concept ReadWriteRecord = !DeclaredRecord<T> && requires(T& t, const T& c, CMyFile& f) {
    { t.Read(f) } -> std::convertible_to<bool>;
    { c.Write(f) } -> std::convertible_to<bool>;
};

namespace record_detail
{
template <class T> struct ListTraits : std::false_type
{
};
// OWNED_POINTERS: the elements are pointers to the records (raw ones deleted by hand unless UNIQUE).
template <class T> struct ListTraits<std::list<T*>> : std::true_type
{
    using Element = T;
    static constexpr bool OWNED_POINTERS = true;
    static constexpr bool UNIQUE = false;
};
template <class T> struct ListTraits<std::vector<T*>> : std::true_type
{
    using Element = T;
    static constexpr bool OWNED_POINTERS = true;
    static constexpr bool UNIQUE = false;
};
template <class T> struct ListTraits<std::vector<std::unique_ptr<T>>> : std::true_type
{
    using Element = T;
    static constexpr bool OWNED_POINTERS = true;
    static constexpr bool UNIQUE = true;
};
template <class T>
    requires(!std::is_pointer_v<T>)
struct ListTraits<std::vector<T>> : std::true_type
{
    using Element = T;
    static constexpr bool OWNED_POINTERS = false;
    static constexpr bool UNIQUE = false;
};

template <class T> struct ListTraits<std::set<T>> : std::true_type
{
    using Element = T;
    static constexpr bool OWNED_POINTERS = false;
    static constexpr bool UNIQUE = false;
};

// A new element for a read: T::NewForRead() where a kind has no default constructor.
template <class T> std::unique_ptr<T> NewElement()
{
    if constexpr (requires { T::NewForRead(); })
        return std::unique_ptr<T>(T::NewForRead());
    else
        return std::make_unique<T>();
}

template <class T> using Plain = std::remove_cv_t<T>;

// A fixed array of numbers held as std::array: walked as the built-in arrays are, element by element.
template <class T> struct IsStdArray : std::false_type
{
};
template <class T, size_t N> struct IsStdArray<std::array<T, N>> : std::true_type
{
};
template <class T> constexpr bool FIXED_ARRAY = std::is_array_v<T> || IsStdArray<std::remove_cv_t<T>>::value;
// A fixed array of char: bytes as they stand (a text field of fixed size kept whole), moved in one go.
template <class T> struct ArrayElement
{
    using Type = void;
};
template <class T, size_t N> struct ArrayElement<T[N]>
{
    using Type = T;
};
template <class T, size_t N> struct ArrayElement<std::array<T, N>>
{
    using Type = T;
};
template <class T> constexpr bool CHAR_ARRAY = std::is_same_v<std::remove_cv_t<typename ArrayElement<std::remove_cv_t<T>>::Type>, char>;

// Whether a read takes its scratch record, or a list element, on the stack: a kind made without
// NewForRead and small enough (a large one, or one made by NewForRead, goes to the heap).
template <class T>
constexpr bool ON_STACK = std::is_default_constructible_v<T> && !requires { T::NewForRead(); } && sizeof(T) <= 1024;

// A list whose first N entries are held in the object itself, the rest in a vector: the versions a read
// met and the lists it may have to take back, so that a small record's read allocates nothing for them.
template <class T, size_t N> class CSmallList
{
public:
    void push_back(const T& value)
    {
        if (m_nSize < N)
            m_Inline[m_nSize] = value;
        else
            m_More.push_back(value);
        ++m_nSize;
    }
    size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    const T& operator[](size_t i) const { return i < N ? m_Inline[i] : m_More[i - N]; }
    // Keeps the first n entries (n at most size()).
    void resize(size_t n)
    {
        m_nSize = n;
        if (n <= N)
            m_More.clear();
        else
            m_More.resize(n - N);
    }
    void clear() { resize(0); }

private:
    T m_Inline[N]; // the first m_nSize (at most N) are set
    size_t m_nSize = 0;
    std::vector<T> m_More;
};
using CVersionList = CSmallList<int32_t, 16>;

// Calls fn with each record of a list (the element, or what an owned pointer points to).
template <class L, class Fn> void ForEachRecord(L& list, Fn&& fn)
{
    for (auto& element : list)
    {
        if constexpr (ListTraits<std::remove_cv_t<L>>::OWNED_POINTERS)
            fn(*element);
        else
            fn(element);
    }
}

// The text kinds: the bytes of one unit, and the units of a text.
template <class T> constexpr uint32_t TextUnitBytes()
{
    using P = Plain<T>;
    if constexpr (std::is_same_v<P, std::u16string> || std::is_same_v<P, CMyWideString>)
        return 2;
    else if constexpr (std::is_array_v<P>)
        return sizeof(std::remove_extent_t<P>);
    else
        return 1;
}

template <class T> uint32_t TextUnits(const T& text)
{
    using P = Plain<T>;
    if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::u16string>)
        return static_cast<uint32_t>(text.size());
    else if constexpr (std::is_same_v<P, CMyString> || std::is_same_v<P, CMyWideString>)
        return static_cast<uint32_t>(text.GetLength());
    else
    {
        uint32_t n = 0;
        while (n < std::extent_v<P> && text[n] != 0)
            ++n;
        return n;
    }
}
// The bytes of a narrow text (std::string or CMyString).
template <class T> std::string NarrowBytes(const T& text)
{
    if constexpr (std::is_same_v<Plain<T>, CMyString>)
        return text.GetStdString();
    else
        return text;
}

// A cut text's characters (std::string, CMyString, or a text kind with c_str()) and its assignment.
template <class T> const char* TextChars(const T& text)
{
    if constexpr (requires { text.GetString(); })
        return text.GetString();
    else
        return text.c_str();
}
template <class T> void AssignText(T& text, const std::string& str)
{
    if constexpr (requires { text.Assign(str.c_str()); })
        text.Assign(str.c_str());
    else if constexpr (requires { text.Set(str.c_str()); })
        text.Set(str.c_str());
    else
        text = str;
}
// The units of a cut text that are written: at most nKept.
template <class T> uint32_t CutTextUnits(const T& text, uint32_t nKept)
{
    const char* psz = TextChars(text);
    return psz ? static_cast<uint32_t>(strnlen(psz, nKept)) : 0;
}

// A visitor's layout choice set for a nested record (RecordMode) and given back after it.
class CModeScope
{
public:
    CModeScope(int32_t& nMode, int32_t nInner) : m_nMode(nMode), m_nOuter(nMode) { nMode = nInner; }
    ~CModeScope() { m_nMode = m_nOuter; }
    CModeScope(const CModeScope&) = delete;
    CModeScope& operator=(const CModeScope&) = delete;

private:
    int32_t& m_nMode;
    int32_t m_nOuter;
};

// Writes a record with its own Write; one whose Write is not const (it notes the version written)
// writes a copy when it is held const.
template <class F> bool WriteOwn(F& record, CMyFile& file)
{
    if constexpr (requires { record.Write(file); })
        return record.Write(file);
    else
    {
        std::remove_cv_t<F> copy(record);
        return copy.Write(file);
    }
}
} // namespace record_detail

template <class R> uint32_t RECORD_MinSize();

// ---- writing -----------------------------------------------------------------------------------------------

class CRecordWriter
{
public:
    // nVersion: the version to write for the outermost record (0: each record's current one).
    // nMode: the layout choice the records' declarations ask for with Mode() (0 by default).
    explicit CRecordWriter(CMyFile& file, int32_t nVersion = 0, int32_t nMode = 0)
        : m_File(file), m_nRequested(nVersion), m_nMode(nMode)
    {
    }

    bool IsOk() const { return m_bOk; }
    int32_t Mode() const { return m_nMode; }
    // Walks a run of fields of a record written in place (RECORD_WriteRun): Since answers by nVersion.
    void EnterRun(int32_t nVersion)
    {
        m_nVersion = nVersion;
        m_nRequested = 0;
        m_bRun = true;
    }

    template <class R> void WriteRecord(R& record)
    {
        const int32_t nOuter = m_nVersion;
        m_nVersion = 0;
        ++m_nDepth;
        std::remove_cv_t<R>::VisitRecord(*this, record);
        --m_nDepth;
        m_nVersion = nOuter;
    }

    template <class F> void operator()(const char* pszName, F& field)
    {
        if constexpr (record_detail::CHAR_ARRAY<F>)
        {
            if (m_bOk)
                m_bOk = m_File.Write(std::data(field), static_cast<uint32_t>(sizeof(F)));
        }
        else if constexpr (record_detail::FIXED_ARRAY<F>)
            for (auto& element : field)
                (*this)(pszName, element);
        else
        {
            static_assert(MyFileField<std::remove_cv_t<F>>, "a number field is one of the fixed-width types");
            Put(field);
        }
    }
    template <class... F> void Version(int32_t nCurrent, int32_t nOldest, F&... member)
    {
        m_nVersion = m_nRequested >= nOldest && m_nRequested <= nCurrent ? m_nRequested : nCurrent;
        m_nRequested = 0; // nested records write their own current version
        Put(m_nVersion);
        if constexpr (sizeof...(F) == 1)
            if constexpr (!(std::is_const_v<F> && ...))
                ((member = m_nVersion), ...);
    }
    bool Since(int32_t nVersion) const { return m_nVersion >= nVersion; }
    template <class F> void Flag(const char*, F& field) { Put(static_cast<uint8_t>(field ? 1 : 0)); }
    template <class F> void LooseFlag(const char*, F& field) { Put(static_cast<uint8_t>(field ? 1 : 0)); }
    template <class F> void Range(const char*, int32_t, int32_t, F& field) { Put(field); }
    template <class F> void Record(const char*, F& field)
    {
        if (!m_bOk)
            return;
        if constexpr (DeclaredRecord<std::remove_cv_t<F>> && requires(std::remove_cv_t<F>& f) { f.Write(m_File); })
        {
            // A nested record of a run's own writes itself (RECORD_ReadRun).
            if (m_bRun && m_nDepth == 0)
                m_bOk = record_detail::WriteOwn(field, m_File);
            else
                WriteRecord(field);
        }
        else if constexpr (DeclaredRecord<std::remove_cv_t<F>>)
            WriteRecord(field);
        else if constexpr (MyFileField<std::remove_cv_t<F>>)
            Put(field);
        else
            m_bOk = record_detail::WriteOwn(field, m_File);
    }
    template <class F> void Record(const char* pszName, RecordMode mode, F& field)
    {
        const record_detail::CModeScope scope(m_nMode, mode.nMode);
        Record(pszName, field);
    }
    template <class F> void OwnRecord(const char*, F& field)
    {
        if (m_bOk)
            m_bOk = record_detail::WriteOwn(field, m_File);
    }
    template <class F> void Owned(const char* pszName, F& pointer)
    {
        if (pointer)
            Record(pszName, *pointer);
    }
    template <class F> void List(const char* pszName, RecordCount, F& list)
    {
        Put(static_cast<int32_t>(list.size()));
        record_detail::ForEachRecord(list, [&](auto& element) { Record(pszName, element); });
    }
    template <class K, class T> void Map(const char* pszName, RecordCount, const std::map<K, std::unique_ptr<T>>& map)
    {
        Put(static_cast<int32_t>(map.size()));
        for (const auto& [key, pValue] : map)
        {
            Put(key);
            Record(pszName, *pValue);
        }
    }
    template <class F> void Text(const char* pszName, uint32_t, F& text) { Text(pszName, text); }
    template <class F> void Text(const char*, F& text)
    {
        if (!m_bOk)
            return;
        using P = std::remove_cv_t<F>;
        if constexpr (std::is_same_v<P, CMyString> || std::is_same_v<P, CMyWideString>)
            m_bOk = text.Write(m_File);
        else if constexpr (std::is_same_v<P, std::u16string> ||
                           (std::is_array_v<P> && std::is_same_v<std::remove_extent_t<P>, char16_t>))
            m_bOk = m_File.WriteWideString(text);
        else
            m_bOk = m_File.WriteString(text);
    }
    template <class F> void FixedText(const char*, uint32_t nSize, F& text)
    {
        const std::string bytes = record_detail::NarrowBytes(text);
        for (uint32_t i = 0; i < nSize; ++i)
            Put(static_cast<uint8_t>(i < bytes.size() ? bytes[i] : 0));
    }
    template <class F> void CutText(const char*, uint32_t nKept, F& text)
    {
        const uint32_t nUnits = record_detail::CutTextUnits(text, nKept);
        if (m_bOk && nUnits > 0)
            m_bOk = m_File.Write(record_detail::TextChars(text), nUnits);
        Put(uint8_t{0});
    }
    void SkipText(const char*) { Put(uint8_t{0}); }
    template <class Fn, class F> void Check(Fn&&, F&) {}
    void Skip(const char*, uint32_t nBytes)
    {
        for (uint32_t i = 0; i < nBytes; ++i)
            Put(uint8_t{0});
    }
    void Skip(const char*, uint32_t nBytes, const uint8_t* pWritten)
    {
        for (uint32_t i = 0; i < nBytes; ++i)
            Put(pWritten[i]);
    }
    template <class T> void Skip(const char* pszName, RecordKind<T>)
    {
        T written{};
        Record(pszName, written);
    }
    void Ends(const char*) {}

private:
    template <class T> void Put(T value)
    {
        if (m_bOk)
            m_bOk = m_File.Write(value);
    }

    CMyFile& m_File;
    int32_t m_nRequested;
    int32_t m_nMode;
    int32_t m_nVersion = 0;
    bool m_bOk = true;
    bool m_bRun = false; // walking a run of a record written in place (EnterRun)
    int m_nDepth = 0;    // records entered (0: the run's own fields)
};

// Writes the record (its current version, or nVersion when the record accepts it). True when every byte
// was written; the record's version member, when it has one and is not const, becomes the version
// written.
template <class R> bool RECORD_Write(R& record, CMyFile& file, int32_t nVersion = 0, int32_t nMode = 0)
{
    CRecordWriter writer(file, nVersion, nMode);
    writer.WriteRecord(record);
    return writer.IsOk();
}

// ---- the byte size -------------------------------------------------------------------------------------

// The bytes a write would give (bMinimum false), or the fewest bytes any record of the kind that reads
// can take (bMinimum true: texts empty, lists empty, only the fields of the oldest version).
class CRecordSizer
{
public:
    explicit CRecordSizer(bool bMinimum, int32_t nMode = 0) : m_bMinimum(bMinimum), m_nMode(nMode) {}

    uint64_t Get() const { return m_nBytes; }
    int32_t Mode() const { return m_nMode; }

    template <class R> void SizeRecord(R& record)
    {
        const int32_t nOuter = m_nVersion;
        m_nVersion = 0;
        std::remove_cv_t<R>::VisitRecord(*this, record);
        m_nVersion = nOuter;
    }

    template <class F> void operator()(const char*, F&) { m_nBytes += sizeof(F); }
    template <class... F> void Version(int32_t nCurrent, int32_t nOldest, F&...)
    {
        m_nVersion = m_bMinimum ? nOldest : nCurrent;
        m_nBytes += 4;
    }
    bool Since(int32_t nVersion) const { return m_nVersion >= nVersion; }
    template <class F> void Flag(const char*, F&) { m_nBytes += 1; }
    template <class F> void LooseFlag(const char*, F&) { m_nBytes += 1; }
    template <class F> void Range(const char*, int32_t, int32_t, F&) { m_nBytes += sizeof(F); }
    template <class F> void Record(const char*, F& field)
    {
        using P = std::remove_cv_t<F>;
        if constexpr (DeclaredRecord<P>)
            SizeRecord(field);
        else if constexpr (MyFileField<P>)
            m_nBytes += sizeof(P);
        else if constexpr (requires(P& p, CMyFile& f) { p.Write(f); })
        {
            CMyFile file;
            file.OpenMemoryWrite();
            (void)record_detail::WriteOwn(field, file);
            m_nBytes += file.TakeBytes().size();
        }
        else
            m_nBytes += P::RECORD_MIN_SIZE; // a record that is only read gives its fewest bytes
    }
    template <class F> void Record(const char* pszName, RecordMode mode, F& field)
    {
        const record_detail::CModeScope scope(m_nMode, mode.nMode);
        Record(pszName, field);
    }
    template <class F> void OwnRecord(const char*, F& field)
    {
        if (m_bMinimum)
        {
            m_nBytes += RECORD_MinSize<std::remove_cv_t<F>>();
            return;
        }
        CMyFile file;
        file.OpenMemoryWrite();
        (void)record_detail::WriteOwn(field, file);
        m_nBytes += file.TakeBytes().size();
    }
    template <class F> void Owned(const char* pszName, F& pointer)
    {
        using T = typename std::remove_cv_t<F>::element_type;
        if (m_bMinimum)
            m_nBytes += RECORD_MinSize<T>();
        else if (pointer)
            Record(pszName, *pointer);
    }
    template <class F> void List(const char* pszName, RecordCount, F& list)
    {
        m_nBytes += 4;
        if (!m_bMinimum)
            record_detail::ForEachRecord(list, [&](auto& element) { Record(pszName, element); });
    }
    template <class K, class T> void Map(const char* pszName, RecordCount, const std::map<K, std::unique_ptr<T>>& map)
    {
        m_nBytes += 4;
        if (!m_bMinimum)
            for (const auto& [key, pValue] : map)
            {
                m_nBytes += sizeof(K);
                Record(pszName, *pValue);
            }
    }
    template <class F> void Text(const char* pszName, uint32_t, F& text) { Text(pszName, text); }
    template <class F> void Text(const char*, F& text)
    {
        const uint32_t nUnits = m_bMinimum ? 0 : record_detail::TextUnits(text);
        m_nBytes += uint64_t{nUnits + 1} * record_detail::TextUnitBytes<F>();
    }
    template <class F> void FixedText(const char*, uint32_t nSize, F&) { m_nBytes += nSize; }
    template <class F> void CutText(const char*, uint32_t nKept, F& text)
    {
        m_nBytes += 1 + (m_bMinimum ? 0 : record_detail::CutTextUnits(text, nKept));
    }
    void SkipText(const char*) { m_nBytes += 1; }
    template <class Fn, class F> void Check(Fn&&, F&) {}
    void Skip(const char*, uint32_t nBytes) { m_nBytes += nBytes; }
    void Skip(const char*, uint32_t nBytes, const uint8_t*) { m_nBytes += nBytes; }
    template <class T> void Skip(const char* pszName, RecordKind<T>)
    {
        if (m_bMinimum)
            m_nBytes += RECORD_MinSize<T>();
        else
        {
            T written{};
            Record(pszName, written);
        }
    }
    void Ends(const char*) {}

private:
    bool m_bMinimum;
    int32_t m_nMode;
    int32_t m_nVersion = 0;
    uint64_t m_nBytes = 0;
};

// The bytes RECORD_Write gives for the record.
template <class R> uint64_t RECORD_Size(const R& record, int32_t nMode = 0)
{
    CRecordSizer sizer(false, nMode);
    sizer.SizeRecord(record);
    return sizer.Get();
}

// The fewest bytes a record of the kind that reads can take: the bound of counts of such records.
template <class R> uint32_t RECORD_MinSize()
{
    if constexpr (DeclaredRecord<R>)
    {
        // Walked once per kind: every read of a list of such records asks for it.
        static const uint32_t nMinSize = [] {
            const std::unique_ptr<R> pRecord = record_detail::NewElement<R>();
            CRecordSizer sizer(true);
            sizer.SizeRecord(*pRecord);
            return static_cast<uint32_t>(sizer.Get());
        }();
        return nMinSize;
    }
    else if constexpr (MyFileField<R>)
        return sizeof(R);
    else if constexpr (requires { R::RECORD_MIN_SIZE; })
        return R::RECORD_MIN_SIZE;
    else
    {
        const std::unique_ptr<R> pRecord = record_detail::NewElement<R>();
        CMyFile file;
        file.OpenMemoryWrite();
        (void)pRecord->Write(file);
        return static_cast<uint32_t>(file.TakeBytes().size());
    }
}

// ---- reading ---------------------------------------------------------------------------------------------

class CRecordReader
{
public:
    explicit CRecordReader(CMyFile& file, int32_t nMode = 0) : m_File(file), m_nMode(nMode) {}
    ~CRecordReader()
    {
        if (m_bFailed)
            Undo();
    }
    CRecordReader(const CRecordReader&) = delete;
    CRecordReader& operator=(const CRecordReader&) = delete;

    bool IsOk() const { return !m_bFailed; }
    int32_t Mode() const { return m_nMode; }
    // Walks a run of fields of a record read in place (RECORD_ReadRun): refusals name pszRecord, and
    // Since answers by nVersion, the version the record's own reader took.
    void EnterRun(const char* pszRecord, int32_t nVersion)
    {
        m_Root.pszRecord = pszRecord;
        m_Root.pszEndsRecord = pszRecord;
        m_Root.nVersion = nVersion;
        m_bRun = true;
    }
    // The versions read, outermost first, in the order the records were met (the commit walks them in
    // the same order).
    const record_detail::CVersionList& GetVersions() const { return m_Versions; }
    // The first version word read (the outermost record's), accepted or not.
    bool IsOuterVersionRead() const { return m_bOuterVersionRead; }
    int32_t GetOuterVersion() const { return m_nOuterVersion; }

    // Reads the record's fields into `record` (a scratch record).
    template <class R> void ReadRecord(R& record)
    {
        // The nested record's level lives here, built field by field (no copy of the outer one).
        Level* const pOuter = m_pLevel;
        Level level;
        level.pszRecord = R::RECORD_NAME;
        level.bInherited = pOuter->bOwnEnds || pOuter->bInherited;
        if (level.bInherited)
        {
            level.pszEnds = pOuter->pszEnds;
            level.pszEndsRecord = pOuter->pszEndsRecord;
        }
        else
            level.pszEndsRecord = R::RECORD_NAME;
        m_pLevel = &level;
        R::VisitRecord(*this, record);
        m_pLevel = pOuter;
    }

    template <class F> void operator()(const char* pszName, F& field)
    {
        if constexpr (record_detail::CHAR_ARRAY<F>)
        {
            if (!m_bFailed && !m_File.Read(std::data(field), static_cast<uint32_t>(sizeof(F))))
                ShortRead();
        }
        else if constexpr (record_detail::FIXED_ARRAY<F>)
            for (auto& element : field)
                (*this)(pszName, element);
        else
        {
            static_assert(MyFileField<F>, "a number field is one of the fixed-width types");
            Get(field);
        }
    }
    template <class... F> void Version(int32_t nCurrent, int32_t nOldest, F&... member)
    {
        if (m_bFailed)
            return;
        int32_t nVersion = 0;
        const bool bRead = m_File.Read(nVersion);
        if (bRead && !m_bOuterVersionRead)
        {
            m_bOuterVersionRead = true;
            m_nOuterVersion = nVersion;
        }
        if (!bRead || nVersion < nOldest || nVersion > nCurrent)
        {
            Refuse(m_pLevel->pszRecord, "unknown version %d", nVersion);
            return;
        }
        m_pLevel->nVersion = nVersion;
        if (m_nUnrecorded == 0)
            m_Versions.push_back(nVersion);
        ((member = nVersion), ...);
    }
    bool Since(int32_t nVersion) const { return !m_bFailed && m_pLevel->nVersion >= nVersion; }
    template <class F> void Flag(const char* pszName, F& field)
    {
        uint8_t nByte = 0;
        if (!Get(nByte))
            return;
        if (nByte > 1)
        {
            Refuse(m_pLevel->pszRecord, "%s %d is neither 0 nor 1", pszName, static_cast<int>(nByte));
            return;
        }
        field = static_cast<F>(nByte);
    }
    template <class F> void LooseFlag(const char*, F& field)
    {
        uint8_t nByte = 0;
        if (Get(nByte))
            field = nByte != 0;
    }
    template <class F> void Range(const char* pszName, int32_t nLow, int32_t nHigh, F& field)
    {
        static_assert(std::is_integral_v<F> && sizeof(F) <= 4, "a range bounds an integer field");
        F value{};
        if (!Get(value))
            return;
        if (static_cast<int64_t>(value) < nLow || static_cast<int64_t>(value) > nHigh)
        {
            Refuse(m_pLevel->pszRecord, "%s %lld out of range", pszName, static_cast<long long>(value));
            return;
        }
        field = value;
    }
    template <class F> void Record(const char*, F& field)
    {
        if (m_bFailed)
            return;
        if constexpr (DeclaredRecord<F> && requires { field.Read(m_File); })
        {
            // A run's own nested record reads itself, with what its own Read adds (a reset, a mapping).
            if (m_bRun && m_pLevel == &m_Root)
            {
                if (!field.Read(m_File))
                    ShortRead();
            }
            else
                ReadRecord(field);
        }
        else if constexpr (DeclaredRecord<F>)
            ReadRecord(field);
        else if constexpr (MyFileField<F>)
            Get(field);
        else if (!field.Read(m_File))
            ShortRead();
    }
    template <class F> void Record(const char* pszName, RecordMode mode, F& field)
    {
        const record_detail::CModeScope scope(m_nMode, mode.nMode);
        Record(pszName, field);
    }
    template <class F> void OwnRecord(const char*, F& field)
    {
        if (!m_bFailed && !field.Read(m_File))
            ShortRead();
    }
    template <class T> void Owned(const char* pszName, std::unique_ptr<T>& pointer)
    {
        if (m_bFailed)
            return;
        std::unique_ptr<T> pNew = record_detail::NewElement<T>();
        ReadWhole(pszName, *pNew);
        if (!m_bFailed)
            pointer = std::move(pNew);
    }
    // A list's or map's count: refused above the maximum or beyond what the bytes left hold at the
    // smallest element (count.nMinBytes, else what defaultMinBytes() answers: asked only then, as
    // sizing a kind may make one of it); a negative count is an empty list where the count says so.
    template <class MinBytes> bool ReadCount(const RecordCount& count, MinBytes&& defaultMinBytes, int32_t& nCount)
    {
        if (m_bFailed || !Get(nCount))
            return false;
        if (nCount < 0 && count.bNegativeIsEmpty)
            nCount = 0;
        const uint32_t nMinBytes = count.nMinBytes != 0 ? count.nMinBytes : uint32_t(defaultMinBytes());
        if (nCount > count.nMax || !WLIB_CountFits(m_File, nCount, nMinBytes))
        {
            Refuse(m_pLevel->pszRecord, "bad count %d", nCount);
            return false;
        }
        return true;
    }
    template <class F> void List(const char* pszName, RecordCount count, F& list)
    {
        using Traits = record_detail::ListTraits<F>;
        using T = typename Traits::Element;
        int32_t nCount = -1;
        if (!ReadCount(count, [] { return RECORD_MinSize<T>(); }, nCount))
            return;
        const size_t nBefore = list.size();
        if (!count.bKeepRead)
        {
            if constexpr (Traits::OWNED_POINTERS && !Traits::UNIQUE)
                m_Undo.push_back({[](void* pList, size_t nKept) {
                                      F& held = *static_cast<F*>(pList);
                                      auto it = held.begin();
                                      std::advance(it, static_cast<std::ptrdiff_t>(nKept));
                                      for (auto at = it; at != held.end(); ++at)
                                          delete *at;
                                      held.erase(it, held.end());
                                  },
                                  &list, nBefore});
            else if constexpr (requires { list.resize(nBefore); })
                m_Undo.push_back(
                    {[](void* pList, size_t nKept) { static_cast<F*>(pList)->resize(nKept); }, &list, nBefore});
        }
        if constexpr (requires { list.reserve(nBefore); })
            list.reserve(nBefore + static_cast<size_t>(nCount));
        for (int32_t i = 0; i < nCount && !m_bFailed; ++i)
        {
            if constexpr (!Traits::OWNED_POINTERS && record_detail::ON_STACK<T>)
            {
                // A value element is read in place of a new one on the heap.
                T element{};
                ReadWhole(pszName, element);
                if (m_bFailed)
                {
                    NoteElementFailure(pszName, i, nCount);
                    return;
                }
                if constexpr (requires { list.push_back(std::move(element)); })
                    list.push_back(std::move(element));
                else
                    list.insert(std::move(element)); // a set keeps a repeated value once
            }
            else
            {
                std::unique_ptr<T> pElement = record_detail::NewElement<T>();
                ReadWhole(pszName, *pElement);
                if (m_bFailed)
                {
                    NoteElementFailure(pszName, i, nCount);
                    return;
                }
                if constexpr (Traits::UNIQUE)
                    list.push_back(std::move(pElement));
                else if constexpr (Traits::OWNED_POINTERS)
                    list.push_back(pElement.release());
                else if constexpr (requires { list.push_back(std::move(*pElement)); })
                    list.push_back(std::move(*pElement));
                else
                    list.insert(std::move(*pElement)); // a set keeps a repeated value once
            }
        }
    }
    template <class K, class T> void Map(const char* pszName, RecordCount count, std::map<K, std::unique_ptr<T>>& map)
    {
        int32_t nCount = -1;
        if (!ReadCount(count, [] { return sizeof(K) + RECORD_MinSize<T>(); }, nCount))
            return;
        // Each entry goes in as it is read (a later key replaces an earlier one's value), so a map read in
        // place keeps the entries read before a bad one.
        for (int32_t i = 0; i < nCount && !m_bFailed; ++i)
        {
            K key{};
            std::unique_ptr<T> pValue = record_detail::NewElement<T>();
            if (Get(key))
                ReadWhole(pszName, *pValue);
            if (m_bFailed)
            {
                NoteElementFailure(pszName, i, nCount);
                return;
            }
            map[key] = std::move(pValue);
        }
    }
    template <class F> void Text(const char* pszName, uint32_t nMax, F& text)
    {
        if (m_bFailed)
            return;
        bool bRead = false;
        if constexpr (std::is_same_v<F, CMyString> || std::is_same_v<F, CMyWideString>)
            bRead = text.Read(m_File, nMax);
        else if constexpr (std::is_array_v<F>)
        {
            // A fixed buffer takes its first units, up to its size less the terminator.
            using Unit = std::remove_extent_t<F>;
            std::basic_string<Unit> str;
            if constexpr (std::is_same_v<Unit, char16_t>)
                bRead = m_File.ReadWideString(str, nMax);
            else
                bRead = m_File.ReadString(str, nMax);
            if (bRead)
            {
                std::fill(std::begin(text), std::end(text), Unit{0});
                std::copy_n(str.begin(), std::min(str.size(), std::extent_v<F> - 1), std::begin(text));
            }
        }
        else if constexpr (std::is_same_v<F, std::u16string>)
            bRead = m_File.ReadWideString(text, nMax);
        else
            bRead = m_File.ReadString(text, nMax);
        if (!bRead)
            Refuse(m_pLevel->pszEndsRecord, "%s longer than %u or %s", pszName, nMax, m_pLevel->pszEnds);
    }
    template <class F> void Text(const char*, F& text)
    {
        static_assert(std::is_array_v<F>, "a text without a bound is a fixed-size buffer");
        if (m_bFailed)
            return;
        bool bRead = false;
        if constexpr (std::is_same_v<std::remove_extent_t<F>, char16_t>)
            bRead = m_File.ReadWideString(text, std::extent_v<F>);
        else
            bRead = m_File.ReadString(text, std::extent_v<F>);
        if (!bRead)
        {
            ShortRead();
            return;
        }
        // The buffer behind the terminator holds what followed in the file: zeros instead.
        const size_t nLength = record_detail::TextUnits(text);
        std::fill(std::begin(text) + static_cast<std::ptrdiff_t>(nLength), std::end(text), std::remove_extent_t<F>{0});
    }
    template <class F> void FixedText(const char*, uint32_t nSize, F& text)
    {
        if (m_bFailed)
            return;
        std::vector<char> buffer(size_t{nSize} + 1, 0);
        if (!m_File.Read(buffer.data(), nSize))
        {
            ShortRead();
            return;
        }
        if constexpr (std::is_same_v<F, CMyString>)
            text.Assign(buffer.data());
        else
            text = buffer.data();
    }
    template <class F> void CutText(const char* pszName, uint32_t nKept, F& text)
    {
        std::string str;
        if (!GetCutText(pszName, nKept, str))
            return;
        record_detail::AssignText(text, str);
    }
    void SkipText(const char* pszName)
    {
        std::string dropped;
        (void)GetCutText(pszName, UINT32_MAX, dropped);
    }
    template <class Fn, class F> void Check(Fn&& fn, F& field)
    {
        if (m_bFailed)
            return;
        CRecordRefusal refusal;
        fn(static_cast<const F&>(field), refusal);
        if (refusal.IsRefused())
            Refuse(m_pLevel->pszRecord, "%s", refusal.GetReason());
    }
    void Skip(const char*, uint32_t nBytes)
    {
        for (uint32_t i = 0; i < nBytes && !m_bFailed; ++i)
        {
            uint8_t nDropped = 0;
            Get(nDropped);
        }
    }
    void Skip(const char* pszName, uint32_t nBytes, const uint8_t*) { Skip(pszName, nBytes); }
    template <class T> void Skip(const char* pszName, RecordKind<T>)
    {
        if (m_bFailed)
            return;
        T dropped{};
        ReadWhole(pszName, dropped);
    }
    void Ends(const char* pszEnds)
    {
        m_pLevel->pszEnds = pszEnds;
        m_pLevel->pszEndsRecord = m_pLevel->pszRecord;
        m_pLevel->bOwnEnds = true;
    }

private:
    struct Level
    {
        const char* pszRecord = "";
        const char* pszEnds = "the record ends early";
        const char* pszEndsRecord = "";
        int32_t nVersion = 0;
        bool bOwnEnds = false;   // this record set its short-read text
        bool bInherited = false; // a record around it did
    };

    // Takes a list back to its first nBefore elements (those it held before the read).
    struct SUndo
    {
        void (*pfnUndo)(void* pList, size_t nBefore);
        void* pList;
        size_t nBefore;
        void operator()() const { pfnUndo(pList, nBefore); }
    };

    // A new element or owned record, committed whole: its versions are not walked again by the commit,
    // and what it read is its own (a failed one gives back what it read before it is dropped).
    template <class T> void ReadWhole(const char* pszName, T& element)
    {
        const size_t nUndo = m_Undo.size();
        ++m_nUnrecorded;
        Record(pszName, element);
        --m_nUnrecorded;
        if (m_bFailed)
            for (size_t i = m_Undo.size(); i > nUndo; --i)
                m_Undo[i - 1]();
        m_Undo.resize(nUndo);
    }

    template <class T> bool Get(T& value)
    {
        if (m_bFailed)
            return false;
        if (!m_File.Read(value))
        {
            ShortRead();
            return false;
        }
        return true;
    }
    void ShortRead() { Refuse(m_pLevel->pszEndsRecord, "%s", m_pLevel->pszEnds); }
    // A cut text: its terminator anywhere within the bytes left, its first nKept units kept.
    bool GetCutText(const char* pszName, uint32_t nKept, std::string& str)
    {
        if (m_bFailed)
            return false;
        const DWORD nPosition = m_File.GetPosition();
        const uint32_t nSize = m_File.GetSize();
        if (nPosition == MYFILE_INVALID_POSITION || nPosition > nSize || !m_File.ReadString(str, nSize - nPosition))
        {
            ShortRead();
            return false;
        }
        if (str.size() > nKept)
        {
            WLIB_Log(75, "%s::Read: %s of %u characters cut to %u\n", m_pLevel->pszRecord, pszName,
                     static_cast<unsigned>(str.size()), nKept);
            str.resize(nKept);
        }
        return true;
    }
    void NoteElementFailure(const char* pszName, int32_t i, int32_t nCount)
    {
        WLIB_NoteReadFailure("%s::Read: %s %d of %d does not read\n", m_pLevel->pszRecord, pszName, i, nCount);
    }
    void Refuse(const char* pszRecord, const char* pszFormat, ...) __attribute__((format(printf, 3, 4)))
    {
        m_bFailed = true;
        char szReason[320];
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(szReason, sizeof szReason, pszFormat, args);
        va_end(args);
        WLIB_NoteReadFailure("%s::Read: %s\n", pszRecord, szReason);
    }
    // Takes back every element a failed read appended, newest list first.
    void Undo()
    {
        for (size_t i = m_Undo.size(); i > 0; --i)
            m_Undo[i - 1]();
        m_Undo.clear();
    }

    CMyFile& m_File;
    int32_t m_nMode;
    Level m_Root;
    Level* m_pLevel = &m_Root; // the level of the record being read
    bool m_bFailed = false;
    bool m_bRun = false; // walking a run of a record read in place (EnterRun)
    int m_nUnrecorded = 0;
    record_detail::CVersionList m_Versions;
    bool m_bOuterVersionRead = false;
    int32_t m_nOuterVersion = 0;
    record_detail::CSmallList<SUndo, 8> m_Undo;
};

// ---- committing a read --------------------------------------------------------------------------------------

// Moves what a read put into the scratch record into the record: the fields of the versions read, lists
// by their commit, nested records field by field.
class CRecordCommitter
{
public:
    CRecordCommitter(const record_detail::CVersionList& versions, int32_t nMode) : m_Versions(versions), m_nMode(nMode) {}

    int32_t Mode() const { return m_nMode; }

    template <class R> void CommitRecord(R& target, R& scratch)
    {
        const int32_t nOuter = m_nVersion;
        m_nVersion = 0;
        R::VisitRecord(*this, target, scratch);
        m_nVersion = nOuter;
    }

    template <class F> void operator()(const char*, F& target, F& scratch)
    {
        if constexpr (std::is_array_v<F>)
            std::copy(std::begin(scratch), std::end(scratch), std::begin(target));
        else
            target = scratch;
    }
    template <class... F> void Version(int32_t, int32_t, F&... member)
    {
        m_nVersion = m_nNext < m_Versions.size() ? m_Versions[m_nNext] : 0;
        ++m_nNext;
        if constexpr (sizeof...(F) == 2)
            Assign(member...);
    }
    bool Since(int32_t nVersion) const { return m_nVersion >= nVersion; }
    template <class F> void Flag(const char*, F& target, F& scratch) { target = scratch; }
    template <class F> void LooseFlag(const char*, F& target, F& scratch) { target = scratch; }
    template <class F> void Range(const char*, int32_t, int32_t, F& target, F& scratch) { target = scratch; }
    template <class F> void Record(const char*, F& target, F& scratch)
    {
        if constexpr (DeclaredRecord<F>)
            CommitRecord(target, scratch);
        else
            target = std::move(scratch);
    }
    template <class F> void Record(const char* pszName, RecordMode mode, F& target, F& scratch)
    {
        const record_detail::CModeScope scope(m_nMode, mode.nMode);
        Record(pszName, target, scratch);
    }
    template <class F> void OwnRecord(const char*, F& target, F& scratch) { target = std::move(scratch); }
    template <class F> void Owned(const char*, F& target, F& scratch) { target = std::move(scratch); }
    template <class F> void List(const char*, RecordCount count, F& target, F& scratch)
    {
        using Traits = record_detail::ListTraits<F>;
        switch (count.eCommit)
        {
        case ERecordListCommit::Replace:
            if constexpr (Traits::OWNED_POINTERS && !Traits::UNIQUE)
                for (auto* p : target)
                    delete p;
            target = std::move(scratch);
            scratch.clear();
            break;
        case ERecordListCommit::Append:
            if (target.empty())
            {
                target = std::move(scratch);
                scratch.clear();
                break;
            }
            if constexpr (requires { target.reserve(target.size()); })
                target.reserve(target.size() + scratch.size());
            for (auto& element : scratch)
            {
                if constexpr (requires { target.push_back(std::move(element)); })
                    target.push_back(std::move(element));
                else
                    target.insert(element);
            }
            scratch.clear();
            break;
        case ERecordListCommit::Merge:
            if constexpr (Traits::OWNED_POINTERS && !Traits::UNIQUE &&
                          requires(typename Traits::Element& e) { e.ComesBefore(e); })
                Merge(target, scratch);
            break;
        }
    }
    template <class M> void Map(const char*, RecordCount count, M& target, M& scratch)
    {
        if (count.eCommit == ERecordListCommit::Replace)
            target.clear();
        for (auto& [key, pValue] : scratch)
            target[key] = std::move(pValue);
        scratch.clear();
    }
    template <class F> void Text(const char*, uint32_t, F& target, F& scratch) { Text(nullptr, target, scratch); }
    template <class F> void Text(const char*, F& target, F& scratch)
    {
        if constexpr (std::is_array_v<F>)
            std::copy(std::begin(scratch), std::end(scratch), std::begin(target));
        else
            target = std::move(scratch);
    }
    template <class F> void FixedText(const char*, uint32_t, F& target, F& scratch) { target = std::move(scratch); }
    template <class F> void CutText(const char*, uint32_t, F& target, F& scratch) { target = std::move(scratch); }
    void SkipText(const char*) {}
    template <class Fn, class F> void Check(Fn&&, F&, F&) {}
    void Skip(const char*, uint32_t) {}
    void Skip(const char*, uint32_t, const uint8_t*) {}
    template <class T> void Skip(const char*, RecordKind<T>) {}
    void Ends(const char*) {}

private:
    template <class F> static void Assign(F& target, F& scratch) { target = scratch; }

    // Inserting the elements one by one behind their equals gives the same list as sorting them stably
    // and merging them behind equal elements held; this way a long list reads in n log n instead of n * n.
    // A list whose keys were changed in place is not sorted any more: its elements go in one by one.
    template <class C> static void Merge(C& target, C& scratch)
    {
        const auto before = [](const auto* a, const auto* b) { return a->ComesBefore(*b); };
        if (!std::is_sorted(target.begin(), target.end(), before))
        {
            for (auto* p : scratch)
            {
                auto it = target.begin();
                while (it != target.end() && !p->ComesBefore(**it))
                    ++it;
                target.insert(it, p);
            }
            scratch.clear();
            return;
        }
        if constexpr (requires { scratch.sort(before); })
        {
            scratch.sort(before); // std::list::sort is stable
            target.merge(scratch, before);
        }
        else
        {
            std::stable_sort(scratch.begin(), scratch.end(), before);
            C merged;
            std::merge(target.begin(), target.end(), scratch.begin(), scratch.end(), std::back_inserter(merged), before);
            target = std::move(merged);
            scratch.clear();
        }
    }

    const record_detail::CVersionList& m_Versions;
    int32_t m_nMode;
    size_t m_nNext = 0;
    int32_t m_nVersion = 0;
};

// What a read gave: true when it read; when it did not, whether the record's own version was refused (or
// did not read).
struct SRecordRead
{
    bool bRead = false;
    bool bVersionRefused = false;
    bool bVersionFound = false; // the outermost version word was read (accepted or not): nVersion
    int32_t nVersion = 0;
    operator bool() const { return bRead; }
};

// Reads the record: into a scratch record first, then, when every field read and passed its checks,
// beforeCommit(record) and the commit of what was read. False (the reason noted) leaves the record as it
// was.
namespace record_detail
{
// Reads the record's fields into the scratch record and, when they all read, commits them.
template <class R, class BeforeCommit>
SRecordRead ReadAndCommit(R& record, R& scratch, CMyFile& file, BeforeCommit& beforeCommit, int32_t nMode)
{
    CRecordReader reader(file, nMode);
    reader.ReadRecord(scratch);
    if (!reader.IsOk())
        return {false, reader.GetVersions().empty(), reader.IsOuterVersionRead(), reader.GetOuterVersion()};
    beforeCommit(record);
    CRecordCommitter committer(reader.GetVersions(), nMode);
    committer.CommitRecord(record, scratch);
    return {true, false, reader.IsOuterVersionRead(), reader.GetOuterVersion()};
}

// A small record's read: its scratch copy on this function's stack and the walk inlined into it. Then
// the compiler sees that a field stored into the scratch copy is not the file's read position; through
// a reference a byte field could be any memory, and each field would wait for the position the one
// before it stored.
template <class R, class BeforeCommit>
[[gnu::flatten]] SRecordRead ReadOnStack(R& record, CMyFile& file, BeforeCommit& beforeCommit, int32_t nMode)
{
    R scratch{};
    return ReadAndCommit(record, scratch, file, beforeCommit, nMode);
}
} // namespace record_detail

template <class R, class BeforeCommit>
    requires std::invocable<BeforeCommit&, R&>
SRecordRead RECORD_Read(R& record, CMyFile& file, BeforeCommit&& beforeCommit, int32_t nMode = 0)
{
    // A large record, or one made by NewForRead, is read into a scratch copy on the heap.
    if constexpr (record_detail::ON_STACK<R>)
        return record_detail::ReadOnStack(record, file, beforeCommit, nMode);
    else
    {
        const std::unique_ptr<R> pScratch = record_detail::NewElement<R>();
        return record_detail::ReadAndCommit(record, *pScratch, file, beforeCommit, nMode);
    }
}

template <class R> SRecordRead RECORD_Read(R& record, CMyFile& file, int32_t nMode = 0)
{
    return RECORD_Read(record, file, [](R&) {}, nMode);
}

// ---- runs of a record read in place --------------------------------------------------------------------------

// A record linked to the rest of a campaign (a city, a nation, a campaign) is not copied into a scratch
// record and committed: it reads in place. Its Read and Write still share one declaration of each run
// of plain fields, a static member template over the record (`VisitRun(V& v, Record& self)`, with Since
// for the layouts of older versions), and walk it straight into the record's members between the parts
// that are the record's own (links written as ids, older versions' blocks mapped elsewhere).

// Reads a run: `run(reader)` walks the run's fields into the record. nVersion is the version the
// record's own reader took (Since answers by it); a refusal is noted as "<pszRecord>::Read: <reason>"
// and leaves the fields read before it as read (elements appended to lists are taken back). A nested
// record of the run itself that has its own Read and Write is read and written by them, with what its
// own Read adds (a set emptied by a refusal, a version mapped).
template <class Run> bool RECORD_ReadRun(CMyFile& file, const char* pszRecord, int32_t nVersion, Run&& run)
{
    CRecordReader reader(file);
    reader.EnterRun(pszRecord, nVersion);
    run(reader);
    return reader.IsOk();
}

// A record an older version holds and nothing keeps, in a run: read into a scratch record and dropped
// (written as an empty one by a version that holds it).
template <class R, class V> void RECORD_Drop(V& v, const char* pszName)
{
    R dropped;
    v.Record(pszName, dropped);
}

// Writes a run: `run(writer)` walks the run's fields; nVersion is the version the record writes.
template <class Run> bool RECORD_WriteRun(CMyFile& file, int32_t nVersion, Run&& run)
{
    CRecordWriter writer(file);
    writer.EnterRun(nVersion);
    run(writer);
    return writer.IsOk();
}

// Reads the record's fields straight into the record, for a record linked to the rest of its campaign that
// is not copied into a scratch record. A refused read leaves the fields read before the refusal as they
// were read; lists give back the elements the read appended.
template <class R> SRecordRead RECORD_ReadInPlace(R& record, CMyFile& file, int32_t nMode = 0)
{
    CRecordReader reader(file, nMode);
    reader.ReadRecord(record);
    return {reader.IsOk(), !reader.IsOk() && reader.GetVersions().empty(), reader.IsOuterVersionRead(),
            reader.GetOuterVersion()};
}

// ---- comparing -----------------------------------------------------------------------------------------------

// Whether two records hold the same declared fields (the fuzz targets' round trip: what reads back
// equals what was written).
class CRecordComparer
{
public:
    explicit CRecordComparer(int32_t nMode = 0) : m_nMode(nMode) {}

    bool IsEqual() const { return m_bEqual; }
    int32_t Mode() const { return m_nMode; }

    template <class R> void CompareRecord(const R& a, const R& b)
    {
        R::VisitRecord(*this, a, b);
    }

    template <class F> void operator()(const char*, const F& a, const F& b)
    {
        if constexpr (std::is_array_v<F>)
            m_bEqual = m_bEqual && std::memcmp(a, b, sizeof(F)) == 0;
        else
            Same(a, b);
    }
    template <class... F> void Version(int32_t, int32_t, const F&... member)
    {
        if constexpr (sizeof...(F) == 2)
            Same(member...);
    }
    bool Since(int32_t) const { return true; }
    template <class F> void Flag(const char*, const F& a, const F& b) { Same(a, b); }
    template <class F> void LooseFlag(const char*, const F& a, const F& b) { Same(a, b); }
    template <class F> void Range(const char*, int32_t, int32_t, const F& a, const F& b) { Same(a, b); }
    template <class F> void Record(const char*, const F& a, const F& b)
    {
        if constexpr (DeclaredRecord<F>)
            CompareRecord(a, b);
        else if constexpr (MyFileField<F>)
            Same(a, b);
        else
            m_bEqual = m_bEqual && Bytes(a) == Bytes(b);
    }
    template <class F> void Record(const char* pszName, RecordMode mode, const F& a, const F& b)
    {
        const record_detail::CModeScope scope(m_nMode, mode.nMode);
        Record(pszName, a, b);
    }
    template <class F> void OwnRecord(const char*, const F& a, const F& b) { m_bEqual = m_bEqual && Bytes(a) == Bytes(b); }
    template <class F> void Owned(const char* pszName, const F& a, const F& b)
    {
        if (!a || !b)
            m_bEqual = m_bEqual && !a == !b;
        else
            Record(pszName, *a, *b);
    }
    template <class F> void List(const char* pszName, RecordCount, const F& a, const F& b)
    {
        if (a.size() != b.size())
        {
            m_bEqual = false;
            return;
        }
        auto ib = b.begin();
        for (auto ia = a.begin(); ia != a.end() && m_bEqual; ++ia, ++ib)
        {
            if constexpr (record_detail::ListTraits<F>::OWNED_POINTERS)
                Record(pszName, **ia, **ib);
            else
                Record(pszName, *ia, *ib);
        }
    }
    template <class M> void Map(const char* pszName, RecordCount, const M& a, const M& b)
    {
        if (a.size() != b.size())
        {
            m_bEqual = false;
            return;
        }
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end() && m_bEqual; ++ia, ++ib)
        {
            m_bEqual = ia->first == ib->first;
            if (m_bEqual)
                Record(pszName, *ia->second, *ib->second);
        }
    }
    template <class F> void Text(const char* pszName, uint32_t, const F& a, const F& b) { Text(pszName, a, b); }
    template <class F> void Text(const char*, const F& a, const F& b)
    {
        if constexpr (std::is_array_v<F>)
            m_bEqual = m_bEqual && std::equal(std::begin(a), std::end(a), std::begin(b));
        else if constexpr (std::is_same_v<F, CMyString> || std::is_same_v<F, CMyWideString>)
            m_bEqual = m_bEqual && a.GetStdString() == b.GetStdString();
        else
            m_bEqual = m_bEqual && a == b;
    }
    template <class F> void FixedText(const char* pszName, uint32_t, const F& a, const F& b) { Text(pszName, a, b); }
    template <class F> void CutText(const char*, uint32_t, const F& a, const F& b)
    {
        m_bEqual = m_bEqual && std::strcmp(record_detail::TextChars(a), record_detail::TextChars(b)) == 0;
    }
    void SkipText(const char*) {}
    template <class Fn, class F> void Check(Fn&&, const F&, const F&) {}
    void Skip(const char*, uint32_t) {}
    void Skip(const char*, uint32_t, const uint8_t*) {}
    template <class T> void Skip(const char*, RecordKind<T>) {}
    void Ends(const char*) {}

private:
    template <class F> void Same(const F& a, const F& b)
    {
        if constexpr (std::is_floating_point_v<F>)
            m_bEqual = m_bEqual && std::memcmp(&a, &b, sizeof(F)) == 0; // NaN payloads too
        else
            m_bEqual = m_bEqual && a == b;
    }
    template <class F> static std::vector<uint8_t> Bytes(const F& record)
    {
        CMyFile file;
        file.OpenMemoryWrite();
        (void)record_detail::WriteOwn(record, file);
        return file.TakeBytes();
    }

    int32_t m_nMode;
    bool m_bEqual = true;
};

template <class R> bool RECORD_Equal(const R& a, const R& b, int32_t nMode = 0)
{
    CRecordComparer comparer(nMode);
    comparer.CompareRecord(a, b);
    return comparer.IsEqual();
}
