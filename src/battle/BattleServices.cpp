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
    switch (nFileId)
    {
    case BATTLE_FILEID_TERRAIN_OBJECT_DB:
        return "data\\bttl\\bttl_data_TerrainObjDB.tom";
    default:
        return nullptr;
    }
}

bool CBattleServices::OpenFileById(CMyFile& file, int nFileId, const char* pszMode)
{
    const char* pszPath = BATTLE_GetDefaultFilePath(nFileId);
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
    g_pServices = pServices ? pServices : &g_defaultServices;
}
