// Helpers for the record tests of the text holders, maps, lists and dates: build expected bytes field by
// field, and write or read a record through a memory file.
#pragma once

#include "base/MyFile.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace ctest
{

using Bytes = std::vector<uint8_t>;

// Expected record bytes, field by field, little-endian.
class ByteBuilder
{
public:
    ByteBuilder& I32(int32_t v)
    {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    ByteBuilder& I32s(std::initializer_list<int32_t> values)
    {
        for (int32_t v : values)
            I32(v);
        return *this;
    }
    // The text's bytes and its 0 byte.
    ByteBuilder& Text(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
        return *this;
    }
    // Raw bytes, no terminator.
    ByteBuilder& Raw(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // The text's 16-bit units and a 0 unit.
    ByteBuilder& Wide(const std::u16string& text)
    {
        for (char16_t u : text)
        {
            m_bytes.push_back(static_cast<uint8_t>(u & 0xFF));
            m_bytes.push_back(static_cast<uint8_t>(u >> 8));
        }
        m_bytes.push_back(0);
        m_bytes.push_back(0);
        return *this;
    }
    Bytes Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// The bytes a record's Write produces.
template <class R> Bytes WriteToBytes(R& record, bool* pWriteResult = nullptr)
{
    CMyFile file;
    if (!file.OpenMemoryWrite())
        return {};
    bool ok = record.Write(file);
    if (pWriteResult)
        *pWriteResult = ok;
    return file.TakeBytes();
}

// Reads a record from the bytes; returns Read's result (false when the memory file cannot be opened).
template <class R> bool ReadFromBytes(R& record, const Bytes& bytes)
{
    CMyFile file;
    if (!file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())))
        return false;
    return record.Read(file);
}

} // namespace ctest
