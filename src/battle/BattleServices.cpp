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
    case BATTLE_FILEID_BATTLEFIELD_SNOW1:
        return "data\\bttl3d\\terrain\\bttl_data_TerrainDataSnow1.ted";
    case BATTLE_FILEID_BATTLEFIELD_DESERT1:
        return "data\\bttl3d\\terrain\\bttl_data_TerrainDataDesert1.ted";
    case BATTLE_FILEID_BATTLEFIELD_DEFAULT:
        return "data\\bttl3d\\terrain\\bttl_data_TerrainDataDefault.ted";
    case BATTLE_FILEID_DEFAULT_PERSON_LIST:
        return "data\\cmn\\cmn_data_DefaultPersonList.per";
    default:
        return nullptr;
    }
}

const char* CBattleServices::GetFilePath(int nFileId) const
{
    return BATTLE_GetDefaultFilePath(nFileId);
}

bool CBattleServices::OpenFileById(CMyFile& file, int nFileId, const char* pszMode)
{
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
    g_pServices = pServices ? pServices : &g_defaultServices;
}
