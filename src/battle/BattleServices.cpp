/*
 * Answers file ids from the BATTLE_FILES table and holds the process-wide pointer through which
 * the battle reaches whichever services are installed.
 */
#include "battle/BattleServices.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

namespace
{
CBattleServices g_defaultServices;
CBattleServices* g_pServices = &g_defaultServices;
} // namespace

const char* BATTLE_GetDefaultFilePath(int nFileId)
{
    for (const SBattleFile& file : BATTLE_FILES)
        if (file.nFileId == nFileId)
            return file.pszPath;
    return nullptr;
}

const char* CBattleServices::GetFilePath(int nFileId) const
{
    return BATTLE_GetDefaultFilePath(nFileId);
}

bool CBattleServices::OpenFileById(CMyFile& file, int nFileId, const char* pszMode)
{
    // Virtual call: an implementation that overrides only GetFilePath also redirects what is
    // opened here.
    const char* pszPath = GetFilePath(nFileId);
    if (!pszPath)
    {
        WLIB_Log(100, "CBattleServices::OpenFileById: no file for id %d\n", nFileId);
        return false;
    }
    return file.Open(pszPath, pszMode);
}

CBattleServices& BATTLE_GetServices()
{
    return *g_pServices;
}

void BATTLE_SetServices(CBattleServices* pServices)
{
    // Only the pointer is kept, so an installed object must be replaced, or reset with nullptr,
    // before it is destroyed.
    g_pServices = pServices ? pServices : &g_defaultServices;
}
