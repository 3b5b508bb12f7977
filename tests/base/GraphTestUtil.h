// Helpers for the graph and path-database record tests: records written to or read from memory files
// (the bytes are built with the record-test kit's byte builder).
#pragma once

#include "base/MyFile.h"

#include "support/RecordTest.h"

#include <cstdint>
#include <vector>

namespace graphtest
{

using rt::Bytes;
using Builder = rt::ByteBuilder;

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
