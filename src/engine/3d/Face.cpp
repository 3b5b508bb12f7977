/*
 * Loads and saves the index record of one triangle. Version 3 goes straight from the version
 * number to nine corner indices, while versions 1 and 2 put extra numbers between them, which are
 * read past or, for the corner count, checked.
 */
#include "engine/3d/Face.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

bool CFace::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion))
        return false;
    if (nVersion < 1 || nVersion > 3)
    {
        WLIB_Log(100, "CFace::Read - unknown face version %d\n", nVersion);
        return false;
    }
    if (nVersion != 3)
    {
        int32_t nIgnored = 0;
        int32_t nCorners = 0;
        if (!file.Read(nIgnored) || !file.Read(nCorners))
            return false;
        if (nVersion == 1)
        {
            int32_t nOne = 0;
            if (!file.Read(nOne))
                return false;
        }
        // A face has three corners; more would be written past it.
        if (nCorners != 3)
        {
            WLIB_Log(100, "CFace::Read - a face of %d corners\n", nCorners);
            return false;
        }
    }
    // All nine values land in a local array first, so a file that ends midway leaves the face as
    // it was.
    int32_t corners[9];
    for (int32_t& value : corners)
        if (!file.Read(value))
            return false;
    for (int i = 0; i < 3; ++i)
    {
        // Values are interleaved by corner as vertex, normal, texture coordinate: corner 1 takes
        // values 3, 4 and 5.
        m_nVertex[i] = corners[3 * i];
        m_nNormal[i] = corners[3 * i + 1];
        m_nTexCoord[i] = corners[3 * i + 2];
    }
    return true;
}

bool CFace::Write(CMyFile& file) const
{
    bool ok = file.Write(int32_t(3));
    for (int i = 0; i < 3; ++i)
        ok = ok && file.Write(m_nVertex[i]) && file.Write(m_nNormal[i]) && file.Write(m_nTexCoord[i]);
    return ok;
}
