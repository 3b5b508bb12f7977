// Helpers for the graph and path-database record tests: expected bytes field by field, and records
// written to or read from memory files.
#pragma once

#include "base/MyFile.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace graphtest
{

using Bytes = std::vector<uint8_t>;

class Builder
{
public:
    Builder& U8(uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    Builder& U16(uint16_t v)
    {
        m_bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        m_bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Builder& I32(int32_t v)
    {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    Builder& F64(double v)
    {
        uint64_t u = 0;
        std::memcpy(&u, &v, sizeof(u));
        for (int i = 0; i < 8; ++i)
            m_bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    // Several fields of one width.
    Builder& U8s(std::initializer_list<int> values)
    {
        for (int v : values)
            U8(static_cast<uint8_t>(v));
        return *this;
    }
    Builder& U16s(std::initializer_list<int> values)
    {
        for (int v : values)
            U16(static_cast<uint16_t>(v));
        return *this;
    }
    Builder& I32s(std::initializer_list<int32_t> values)
    {
        for (int32_t v : values)
            I32(v);
        return *this;
    }
    // One edge record: version 1, from, to, two costs.
    Builder& Edge(int32_t from, int32_t to, double first, double second, int32_t version = 1)
    {
        return I32s({version, from, to}).F64(first).F64(second);
    }
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// The bytes a record's Write produces through a memory file (empty when the write failed).
template <class R> Bytes WriteBytes(const R& record)
{
    CMyFile file;
    if (!file.OpenMemoryWrite() || !record.Write(file))
        return {};
    return file.TakeBytes();
}

// Reads a record from the first nLength bytes (all of them by default).
template <class R> bool ReadBytes(R& record, const Bytes& bytes, size_t nLength = SIZE_MAX)
{
    CMyFile file;
    const size_t n = nLength < bytes.size() ? nLength : bytes.size();
    if (!file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(n)))
        return false;
    return record.Read(file);
}

} // namespace graphtest
