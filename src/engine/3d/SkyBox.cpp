/*
 * Reads and writes the sky box record field by field in one fixed order, so Read and Write have to
 * change together.
 */
#include "engine/3d/SkyBox.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

#include <cstdio>

void CSkyBoxInfo::Reset()
{
    for (std::string& name : m_Names)
        name.clear();
    m_dwColor = SKYBOX_DEFAULT_COLOR;
}

bool CSkyBoxInfo::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CSkyBoxInfo::Read - the file ends before the record\n");
        return false;
    }
    if (version != 1)
    {
        WLIB_ASSERT(false);
        WLIB_Log(75, "CSkyBoxInfo::Read - unknown version %d\n", version);
        return false;
    }
    // Filled separately and copied over only after the colour was read, so a failure part way
    // leaves the current names and colour as they were.
    CSkyBoxInfo read;
    for (std::string& name : read.m_Names)
        if (!file.ReadString(name, SKYBOX_MAX_NAME))
        {
            WLIB_Log(75, "CSkyBoxInfo::Read - a damaged face name\n");
            return false;
        }
    if (!file.Read(read.m_dwColor))
    {
        WLIB_Log(75, "CSkyBoxInfo::Read - the file ends before the colour\n");
        return false;
    }
    *this = read;
    return true;
}

// Stops at the first failed write, which can leave a partial record in the file.
bool CSkyBoxInfo::Write(CMyFile& file) const
{
    if (!file.Write(int32_t{1}))
        return false;
    for (const std::string& name : m_Names)
        if (!file.WriteString(name))
            return false;
    return file.Write(m_dwColor);
}
