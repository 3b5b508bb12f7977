/*
 * Computes a CRC-32 one byte at a time from a table built at compile time, and uses it to check a
 * record in a file against the four bytes stored after it.
 */
#include "base/Checksum.h"

#include <array>

namespace
{
constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        // Eight shifts, one for each bit of the byte; a 1 shifted out folds in the polynomial.
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> CRC_TABLE = MakeTable();
} // namespace

uint32_t CHECKSUM_Crc32(const void* pData, size_t nBytes, uint32_t nCrc)
{
    const auto* p = static_cast<const uint8_t*>(pData);
    // Undoes the final inversion of an earlier result, so a buffer can be folded in pieces.
    uint32_t c = ~nCrc;
    for (size_t i = 0; i < nBytes; ++i)
        c = CRC_TABLE[(c ^ p[i]) & 0xffu] ^ (c >> 8);
    return ~c;
}

bool CHECKSUM_Matches(CMyFile& file, uint32_t nFrom, uint32_t nBytes)
{
    const DWORD nWas = file.GetPosition();
    // Summed in 64 bits, as a uint32 could wrap and pass the size check; 4 is the stored checksum.
    const uint64_t nEnd = uint64_t{nFrom} + nBytes + 4;
    if (!file.IsOpen() || nEnd > file.GetSize() || file.Seek(nFrom) != nFrom)
    {
        file.Seek(nWas);
        return false;
    }
    // In pieces: a long record needs no second copy of itself in memory.
    uint32_t nCrc = 0;
    uint8_t buffer[4096];
    for (uint32_t nLeft = nBytes; nLeft > 0;)
    {
        const uint32_t n = nLeft < sizeof buffer ? nLeft : static_cast<uint32_t>(sizeof buffer);
        if (!file.Read(buffer, n))
        {
            file.Seek(nWas);
            return false;
        }
        nCrc = CHECKSUM_Crc32(buffer, n, nCrc);
        nLeft -= n;
    }
    uint32_t nStored = 0;
    if (!file.Read(nStored))
    {
        file.Seek(nWas);
        return false;
    }
    return nStored == nCrc;
}
