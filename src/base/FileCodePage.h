// Windows-1252 letter case for the file layer: game paths are matched without regard to case, as
// Windows compares file names. The code-page conversions themselves are in base/TextConv.h.
#pragma once

#include <cstdint>

namespace filecp
{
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
