// CSize2i: an integer size (width cx, height cy).
//
// Record: int32 version = 1, int32 cx, int32 cy.
#pragma once

#include <cstdint>

class CMyFile;

class CSize2i
{
public:
    int32_t cx = 0;
    int32_t cy = 0;

    constexpr CSize2i() = default;
    constexpr CSize2i(int nWidth, int nHeight) : cx(nWidth), cy(nHeight) {}

    constexpr bool operator==(const CSize2i& other) const { return cx == other.cx && cy == other.cy; }
    constexpr bool operator!=(const CSize2i& other) const { return !(*this == other); }

    bool Write(CMyFile& file) const;
    // False on a version other than 1 or a record that ends early; the size is then unchanged.
    // (Callers that do not care may ignore the result.)
    bool Read(CMyFile& file);
};
