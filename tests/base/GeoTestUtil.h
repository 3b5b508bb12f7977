// Helpers for the geometry, orientation and math tests: records written to or read from a memory file
// (the bytes are built with the record-test kit's byte builder).
#pragma once

#include "base/MyFile.h"

#include "support/RecordTest.h"

#include <cstdint>
#include <vector>

namespace geotest
{

using rt::Bytes;
using RecordBytes = rt::ByteBuilder;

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
