#include "campaign/CampaignBattleSetUp.h"

#include "battle/BattleInfo.h"
#include "battle/BattleRunner.h"
#include "battle/Battlefield.h"
#include "campaign/Castle.h"
#include "campaign/CampaignData.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <algorithm>
#include <vector>

namespace
{

int32_t CivilizationOf(const CWorldArmy& army)
{
    const CNation* pNation = army.GetNation();
    const CCastle* pCity = pNation != nullptr ? pNation->GetCapital() : nullptr;
    if (pCity == nullptr)
        pCity = army.GetHomeCity();
    return pCity != nullptr ? pCity->GetCivilization() : 0;
}

bool FillInfo(const CWorldArmy& army, int nSide, CArmyInfo& info, std::string& strError)
{
    std::vector<CPerson*> generals;
    CPerson* pLeader = army.GetLeader();
    if (pLeader != nullptr)
        generals.push_back(pLeader);
    for (CPerson* pPerson : army.m_Generals)
        if (pPerson != nullptr && pPerson != pLeader)
            generals.push_back(pPerson);
    if (generals.empty())
    {
        strError = "world army " + std::to_string(army.m_nId) + " has no general";
        return false;
    }
    info = CArmyInfo();
    info.m_nNationID = army.GetNationId();
    info.m_eCivilization = CivilizationOf(army);
    info.m_nMorale = army.GetMorale();
    info.m_nArmyFormationID = -1; // the first army formation of the list
    info.m_Facing.SetDegrees(nSide == 0 ? 90.0f : 270.0f);
    info.m_Position =
        CPt2i(nSide == 0 ? CAMPAIGN_BATTLE_EDGE_DISTANCE : BATTLEFIELD_SIZE - CAMPAIGN_BATTLE_EDGE_DISTANCE,
              BATTLEFIELD_SIZE / 2);
    info.m_Player.m_nPlayerId = nSide;
    info.m_Player.m_nKind = 1; // both computer players
    info.m_Player.m_nSlotIndex = -1;
    for (int j = 0; j < 2; ++j)
        info.m_Player.SetRelation(j, j == nSide ? PLAYER_RELATION_ALLY : PLAYER_RELATION_ENEMY);
    const int nCount = std::min(static_cast<int>(generals.size()), CArmyInfo::GENERAL_COUNT);
    for (int i = 0; i < nCount; ++i)
    {
        info.m_Persons.AddTail(generals[static_cast<size_t>(i)]);
        info.SetGeneralID(i, generals[static_cast<size_t>(i)]->GetId());
    }
    return true;
}

} // namespace

bool CAMPAIGN_MakeBattleArmyInfos(CCampaignData& campaign, int32_t nArmyA, int32_t nArmyB, CArmyInfo infos[2],
                                  std::string& strError)
{
    const CWorldArmyList& list = campaign.GetWorldArmies();
    const CWorldArmy* pair[2] = {nullptr, nullptr};
    if (nArmyA >= 0 || nArmyB >= 0)
    {
        pair[0] = list.FindById(nArmyA);
        pair[1] = list.FindById(nArmyB);
        for (int i = 0; i < 2; ++i)
            if (pair[i] == nullptr)
            {
                strError = "the campaign has no world army " + std::to_string(i == 0 ? nArmyA : nArmyB);
                return false;
            }
        if (pair[0]->GetNationId() == pair[1]->GetNationId())
        {
            strError = "world armies " + std::to_string(nArmyA) + " and " + std::to_string(nArmyB) +
                       " belong to one nation";
            return false;
        }
    }
    else
    {
        std::vector<const CWorldArmy*> armies;
        for (const CWorldArmy* p : list)
            if (p != nullptr && p->GetNationId() >= 0 && !p->m_Generals.GetEntries().empty())
                armies.push_back(p);
        for (int nPass = 0; nPass < 2 && pair[0] == nullptr; ++nPass)
            for (size_t i = 0; i < armies.size() && pair[0] == nullptr; ++i)
                for (size_t j = i + 1; j < armies.size(); ++j)
                {
                    const CNation* a = armies[i]->GetNation();
                    const CNation* b = armies[j]->GetNation();
                    if (a == b || a == nullptr || b == nullptr)
                        continue;
                    if (nPass == 0 && !a->IsAtWarWith(b))
                        continue;
                    pair[0] = armies[i];
                    pair[1] = armies[j];
                    break;
                }
        if (pair[0] == nullptr)
        {
            strError = "the campaign has no two world armies of different nations";
            return false;
        }
    }
    for (int i = 0; i < 2; ++i)
        if (!FillInfo(*pair[i], i, infos[i], strError))
            return false;
    return true;
}

void CAMPAIGN_MakeBattleInfo(CCampaignData& campaign, const CArmyInfo infos[2], CBattleInfo& info)
{
    info.m_nBattleKind = 1; // a campaign battle
    info.m_ArmyInfos[0] = infos[0];
    info.m_ArmyInfos[1] = infos[1];
    info.m_pCampaign = &campaign;
}

int CAMPAIGN_SetUpBattle(CBattleRunner& runner, CCampaignData& campaign, int32_t nArmyA, int32_t nArmyB,
                         uint32_t nSeed, std::string& strError)
{
    CArmyInfo infos[2];
    CBattleInfo info;
    if (!CAMPAIGN_MakeBattleArmyInfos(campaign, nArmyA, nArmyB, infos, strError))
        return BATTLE_RUNNER_DATA_UNREADABLE;
    CAMPAIGN_MakeBattleInfo(campaign, infos, info);
    return runner.SetUpFromDescription(info, nSeed, strError);
}
