#include "shell/BattleSetup.h"

void CBattleSetup::Reset()
{
    m_nArmyCount = 0;
    m_nBattleOrigin = ORIGIN_SINGLE_BATTLE;
    m_nPersonFileId = -1;
    m_nWeather = -1;
    for (int s = 0; s < SIDE_COUNT; ++s)
    {
        m_anLordId[s] = -1;
        m_anPositionCode[s] = -1;
        m_aFacing[s].SetDegrees(0.0f);
        m_anNationId[s] = -1;
        m_anCivilization[s] = -1;
        m_anMorale[s] = DEFAULT_MORALE;
        m_anNationColor[s] = 0;
        m_anNationFlagId[s] = 0;
    }
    m_Players.Reset();
    m_strTerrainName.Assign("");
    m_nCastleBattle = 0;
    m_nEngagementPersonId = -1;
    m_nCastleId = -1;
    m_nEngagementValue4 = 0;
    m_StartStrengths.Clear();
    m_StartUnitCounts.Clear();
    m_pCampaign = nullptr;
}
