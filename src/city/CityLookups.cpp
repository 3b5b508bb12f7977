/*
 * Gives the city dialogs shared lookups that turn a missing campaign, city or text into a plain
 * null or 0.
 */
#include "city/CityLookups.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleList.h"
#include "engine/LocalTextManager.h"
#include "shell/WorldModeServices.h"
#include "shell/gamedefs.h"

CCastle* CITY_FindRequestedCity(CWorldModeServices& world, int32_t castleId, const char* maker)
{
    CCampaignData* campaign = world.GetCampaign();
    CCastle* city = campaign ? campaign->GetCastles().FindById(castleId) : nullptr;
    if (!city)
        WLIB_Log(100, "%s: city %d is not in the campaign; nothing opens\n", maker, castleId);
    return city;
}

int CITY_TextIndex(const char* key)
{
    // Without a text manager the index starts as -1, and any result below 1 becomes 0, so callers
    // have one value to test.
    const int n = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockIndex(key) : -1;
    return n > 0 ? n : 0;
}

CPt2i CITY_PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}
