// Helpers for record readers: how much a file still holds, and whether a count read from a record can
// be genuine. A reader checks every count against the bytes left before it allocates anything, so a
// damaged or hostile count fails the read instead of asking for gigabytes.
#pragma once

#include "base/MyFile.h"

#include <cstdint>

// Bytes between the current position and the end of the file (0 when nothing is open or the position
// lies past the end).
inline uint32_t WLIB_BytesLeft(CMyFile& file)
{
    if (!file.IsOpen())
        return 0;
    uint32_t size = file.GetSize();
    DWORD pos = file.GetPosition();
    return pos < size ? size - pos : 0;
}

// True when `count` elements of at least `minBytesEach` bytes each can still be in the file.
// A negative count is never genuine.
inline bool WLIB_CountFits(CMyFile& file, int32_t count, uint32_t minBytesEach)
{
    if (count < 0)
        return false;
    return static_cast<uint64_t>(count) * minBytesEach <= WLIB_BytesLeft(file);
}
