// The checksum that ends a file's record: the CRC-32 (the IEEE polynomial, reflected, as zip and PNG use
// it) of every byte of the record before it, stored as a uint32. A reader checks it before it believes
// any field, so a damaged file is refused as damaged instead of being read as another valid record:
// CRC-32 finds every change of one byte, and of any run of up to 32 bits.
#pragma once

#include "base/MyFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Folds nBytes bytes into a CRC-32 (start from 0, or go on from an earlier result over the bytes before).
uint32_t CHECKSUM_Crc32(const void* pData, size_t nBytes, uint32_t nCrc = 0);

// Writes what write(CMyFile&) writes (through a memory file), then its checksum. True when every byte
// was written.
template <class Writer> bool CHECKSUM_WriteWith(CMyFile& file, Writer&& write)
{
    CMyFile body;
    if (!body.OpenMemoryWrite() || !write(body))
        return false;
    const std::vector<uint8_t> bytes = body.TakeBytes();
    if (bytes.size() > UINT32_MAX - 4)
        return false;
    const uint32_t nCrc = CHECKSUM_Crc32(bytes.data(), bytes.size());
    return file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) && file.Write(nCrc);
}

// Whether the nBytes bytes of the file from position nFrom are followed by their checksum. The position
// is left after the checksum when the bytes and the checksum could be read (whether it matched or not),
// else where it was.
bool CHECKSUM_Matches(CMyFile& file, uint32_t nFrom, uint32_t nBytes);
