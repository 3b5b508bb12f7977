#include "battlemode/AfterBattleModeData.h"

#include "campaign/CampaignData.h"
#include "people/Person.h"

CAfterBattleModeData::~CAfterBattleModeData()
{
    // The battalion leaders first: a person notes his end in his campaign, which must still stand.
    m_Record.m_Own.leaders.clear();
    for (int i = 0; i < CAfterBattleData::SLOTS; ++i)
    {
        m_Record.m_Allies[i].leaders.clear();
        m_Record.m_Enemies[i].leaders.clear();
    }
    delete m_Record.m_pCampaign;
    m_Record.m_pCampaign = nullptr;
}
