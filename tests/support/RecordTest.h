// The one record-test kit: build the bytes of a record (any version) field by field, write and read
// records through memory files, round trips, every-truncation sweeps and version-case tables.
// Record tests of every subsystem use this; old record versions are built here from their version
// tables, field by field, since no other source of older files exists.
#pragma once

#include "base/MyFile.h"

#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace rt
{

// Little-endian record bytes, field by field.
class ByteBuilder
{
public:
    ByteBuilder() = default;
    // Goes on from bytes built earlier (a shared record head, a whole older version).
    explicit ByteBuilder(Bytes start) : m_bytes(std::move(start)) {}

    ByteBuilder& U8(uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    ByteBuilder& U8s(std::initializer_list<uint8_t> values)
    {
        m_bytes.insert(m_bytes.end(), values);
        return *this;
    }
    ByteBuilder& I16(int16_t v) { return UInt(static_cast<uint16_t>(v), 2); }
    ByteBuilder& U16(uint16_t v) { return UInt(v, 2); }
    ByteBuilder& U16s(std::initializer_list<uint16_t> values)
    {
        for (uint16_t v : values)
            U16(v);
        return *this;
    }
    ByteBuilder& I32(int32_t v) { return UInt(static_cast<uint32_t>(v), 4); }
    ByteBuilder& U32(uint32_t v) { return UInt(v, 4); }
    ByteBuilder& I32s(std::initializer_list<int32_t> values)
    {
        for (int32_t v : values)
            I32(v);
        return *this;
    }
    ByteBuilder& I64(int64_t v) { return UInt(static_cast<uint64_t>(v), 8); }
    ByteBuilder& F32(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return UInt(u, 4);
    }
    ByteBuilder& F64(double v)
    {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        return UInt(u, 8);
    }
    // Narrow text and its 0 byte.
    ByteBuilder& Str(const std::string& text)
    {
        Raw(text);
        m_bytes.push_back(0);
        return *this;
    }
    // A fixed-size narrow field: the text, then zero bytes up to nSize.
    ByteBuilder& FixedStr(const std::string& text, size_t nSize)
    {
        for (size_t i = 0; i < nSize; ++i)
            m_bytes.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
        return *this;
    }
    // UTF-16 text, little-endian, and its 0 unit.
    ByteBuilder& Wide(const std::u16string& text)
    {
        for (char16_t c : text)
            U16(static_cast<uint16_t>(c));
        return U16(0);
    }
    // Raw bytes, no terminator.
    ByteBuilder& Raw(const std::string& text) { return Append(text.data(), text.size()); }
    ByteBuilder& Raw(const Bytes& bytes) { return Append(bytes.data(), bytes.size()); }
    ByteBuilder& Zeros(size_t n)
    {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    size_t Size() const { return m_bytes.size(); }
    Bytes Get() const { return m_bytes; }

private:
    // Kept out of line: inlined into a builder chain, GCC 12 misreads the growth of the short vector as
    // an overrun (false -Wrestrict/-Wstringop-overflow/-Warray-bounds alarms).
    [[gnu::noinline]] ByteBuilder& Append(const void* pData, size_t nSize)
    {
        const size_t nOld = m_bytes.size();
        m_bytes.resize(nOld + nSize);
        if (nSize != 0)
            std::memcpy(m_bytes.data() + nOld, pData, nSize);
        return *this;
    }
    ByteBuilder& UInt(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes m_bytes;
};

// The bytes the write function produces through a memory file; pOk receives its result.
template <class WriteFn> Bytes WriteWith(WriteFn&& write, bool* pOk = nullptr)
{
    CMyFile file;
    if (!file.OpenMemoryWrite())
        return {};
    const bool ok = static_cast<bool>(write(file));
    if (pOk)
        *pOk = ok;
    return file.TakeBytes();
}

// Runs the read function over the bytes in a memory file; false when it fails.
template <class ReadFn> bool ReadWith(const Bytes& bytes, ReadFn&& read)
{
    CMyFile file;
    if (!file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())))
        return false;
    return static_cast<bool>(read(file));
}

// Records with the plain Write(CMyFile&) / Read(CMyFile&) pair.
template <class R> Bytes WriteToBytes(R& record, bool* pOk = nullptr)
{
    return WriteWith([&](CMyFile& f) { return record.Write(f); }, pOk);
}
template <class R> bool ReadFromBytes(R& record, const Bytes& bytes)
{
    return ReadWith(bytes, [&](CMyFile& f) { return record.Read(f); });
}

// Write -> read into a fresh record -> write gives the same bytes. Returns the bytes.
template <class R> Bytes ExpectRoundTrip(R& record)
{
    bool ok = false;
    const Bytes first = WriteToBytes(record, &ok);
    EXPECT_TRUE(ok) << "the first write failed";
    R copy;
    EXPECT_TRUE(ReadFromBytes(copy, first)) << "reading the written bytes failed";
    const Bytes second = WriteToBytes(copy);
    EXPECT_EQ(first, second) << "write -> read -> write changed the bytes";
    return first;
}

// Every proper prefix of good bytes, shortest first, each named as its case ("TruncatedAt12"): for
// sweeps that check more than the failure (the record or file left as it was) or that read through a
// file, and for case tables that mix truncations with other damage.
inline std::vector<std::pair<std::string, Bytes>> Truncations(const Bytes& good)
{
    std::vector<std::pair<std::string, Bytes>> cuts;
    cuts.reserve(good.size());
    for (size_t n = 0; n < good.size(); ++n)
        cuts.emplace_back("TruncatedAt" + std::to_string(n),
                          Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
    return cuts;
}

// Every proper prefix of good bytes fails to read, without a crash. makeAndRead builds a fresh
// record and reads it from the file (it may check the record after a failed read: a trace names the
// cut); the full bytes must read.
inline void ExpectEveryTruncationFailsWith(const Bytes& good, const std::function<bool(CMyFile&)>& makeAndRead)
{
    EXPECT_TRUE(ReadWith(good, makeAndRead)) << "the untruncated bytes do not read";
    for (const auto& [name, cut] : Truncations(good))
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadWith(cut, makeAndRead)) << name << " of " << good.size() << " read";
    }
}
template <class R> void ExpectEveryTruncationFails(const Bytes& good)
{
    ExpectEveryTruncationFailsWith(good, [](CMyFile& f) {
        R record;
        return record.Read(f);
    });
}

// One row of a version table: a name that reads as the case ("Version27"), the bytes, and the checks
// on the record read from them.
template <class R> struct VersionCase
{
    std::string name;
    Bytes bytes;
    std::function<void(const R&)> check;
};

// Reads each case into a fresh record, runs its check and sweeps its truncations.
template <class R> void ExpectVersionCases(const std::vector<VersionCase<R>>& cases, bool bSweepTruncations = true)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        R record;
        ASSERT_TRUE(ReadFromBytes(record, c.bytes)) << c.name << " does not read";
        if (c.check)
            c.check(record);
        if (bSweepTruncations)
            ExpectEveryTruncationFails<R>(c.bytes);
    }
}

} // namespace rt
