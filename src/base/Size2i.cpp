/*
 * Writes and reads the size as a small versioned record.
 */
#include "base/Size2i.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

bool CSize2i::Write(CMyFile& file) const
{
    bool ok = file.Write(int32_t{1});
    // The write stands before `&& ok`, so it runs even after a failure, and ok stays false from
    // then on.
    ok = file.Write(cx) && ok;
    ok = file.Write(cy) && ok;
    return ok;
}

bool CSize2i::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != 1)
    {
        WLIB_Log(75, "CSize2i::Read: unknown version %d\n", nVersion);
        return false;
    }
    // Locals keep cx and cy untouched if the second read fails.
    int32_t nCx = 0;
    int32_t nCy = 0;
    if (!file.Read(nCx) || !file.Read(nCy))
    {
        WLIB_Log(75, "CSize2i::Read: record ends early\n");
        return false;
    }
    cx = nCx;
    cy = nCy;
    return true;
}
