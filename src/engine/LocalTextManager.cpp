#include "engine/LocalTextManager.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

int CLocalTextManager::GetFontIndex(const char* name) const
{
    auto it = m_FontNames.find(name);
    return it == m_FontNames.end() ? -1 : it->second;
}

bool CLocalTextManager::Read(const char* path, int startIndex)
{
    (void)startIndex;
    CMyFile file;
    if (!file.Open(path, "rb"))
    {
        WLIB_Log(100, "CLocalTextManager::Read - Error opening LocalTextFile\n");
        return false;
    }
    // The text blocks themselves are built by the text engine.
    file.Close();
    return true;
}
