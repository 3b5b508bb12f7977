// Helpers for the geometry, orientation and math tests: expected record bytes built field by field,
// and records written to or read from a memory file.
#pragma once

#include "base/MyFile.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace geotest
{

using Bytes = std::vector<uint8_t>;

class RecordBytes
{
public:
    RecordBytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    RecordBytes& I32s(std::initializer_list<int32_t> values)
    {
        for (int32_t v : values)
            I32(v);
        return *this;
    }
    RecordBytes& F32(float f)
    {
        uint32_t u = 0;
        std::memcpy(&u, &f, sizeof(u));
        return U32(u);
    }
    Bytes Get() const { return m_bytes; }

private:
    RecordBytes& U32(uint32_t u)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    Bytes m_bytes;
};

template <class R> Bytes WriteRecord(const R& record)
{
    CMyFile file;
    if (!file.OpenMemoryWrite())
        return {};
    if (!record.Write(file))
        return {};
    return file.TakeBytes();
}

template <class R> bool ReadRecord(R& record, const Bytes& bytes)
{
    CMyFile file;
    if (!file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())))
        return false;
    return record.Read(file);
}

// The bytes without their last n.
inline Bytes Truncated(Bytes bytes, size_t n)
{
    bytes.resize(bytes.size() > n ? bytes.size() - n : 0);
    return bytes;
}

} // namespace geotest
