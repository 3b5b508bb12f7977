// The record of a rectangle of any side type: version 1, then left, top, right and bottom. CRect and
// CFloatRect store themselves this way and differ only in the type of their sides.
#pragma once

#include "base/MyFile.h"
#include "base/wlib_sys.h"

#include <array>

// Writes the version and the four sides; true when everything was written.
template <MyFileField T> bool WLIB_WriteSides(CMyFile& file, T left, T top, T right, T bottom)
{
    bool ok = file.Write(int32_t{1});
    ok = file.Write(left) && ok;
    ok = file.Write(top) && ok;
    ok = file.Write(right) && ok;
    ok = file.Write(bottom) && ok;
    return ok;
}

// Reads the version and the four sides (left, top, right, bottom) into `sides`; on an unknown version or
// a record that ends early it logs "<owner>::Read: ..." and returns false, leaving `sides` unusable.
template <MyFileField T> bool WLIB_ReadSides(CMyFile& file, std::array<T, 4>& sides, const char* owner)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != 1)
    {
        WLIB_Log(75, "%s::Read: unknown version %d\n", owner, nVersion);
        return false;
    }
    for (T& side : sides)
    {
        if (!file.Read(side))
        {
            WLIB_Log(75, "%s::Read: record ends early\n", owner);
            return false;
        }
    }
    return true;
}
