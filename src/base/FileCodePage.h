// Windows-1252 to Unicode, for the file layer: host file names are UTF-8, game paths Windows-1252,
// and 16-bit texts formatted by the file wrapper may take 8-bit arguments.
#pragma once

#include <cstdint>

namespace filecp
{
// Code points of the bytes 0x80 to 0x9F; every other byte is the code point of the same value.
// The five bytes without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters
// of the same value, as Windows converts them.
inline constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

inline constexpr char16_t ToUnicode(uint8_t byte)
{
    return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : static_cast<char16_t>(byte);
}

// The Windows-1252 byte of a code point; false when it has none.
inline constexpr bool FromUnicode(uint32_t codePoint, uint8_t& byte)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
    {
        byte = static_cast<uint8_t>(codePoint);
        return true;
    }
    for (int i = 0; i < 32; ++i)
    {
        if (kHighControls[i] == codePoint)
        {
            byte = static_cast<uint8_t>(0x80 + i);
            return true;
        }
    }
    return false;
}

// Upper case of a Windows-1252 letter (other bytes unchanged), as Windows compares file names.
inline constexpr uint8_t ToUpper(uint8_t c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<uint8_t>(c - 0x20);
    switch (c)
    {
    case 0x9A: return 0x8A; // s caron
    case 0x9C: return 0x8C; // oe
    case 0x9E: return 0x8E; // z caron
    case 0xFF: return 0x9F; // y diaeresis
    default: break;
    }
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<uint8_t>(c - 0x20);
    return c;
}
} // namespace filecp
