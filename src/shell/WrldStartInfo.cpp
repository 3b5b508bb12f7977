/*
 * Builds, copies and empties the record that tells the world map how to start; the kind decides
 * which payload counts. The factories return a new record by raw pointer, so the receiver must see
 * to its deletion. Campaigns are only pointed at, while the return record and the pair are owned
 * and copied in depth.
 */
#include "shell/WrldStartInfo.h"

CWrldStartInfo* CWrldStartInfo::NewCampaign(int32_t kind, int32_t value, CCampaignData* campaign)
{
    auto* info = new CWrldStartInfo();
    info->m_nType = kind;
    info->m_nValue = value;
    // GetCampaign looks only in the member that belongs to the kind, so a successor's campaign
    // stored in m_pCampaignRef would not be found.
    if (kind == KIND_SUCCESSOR)
        info->m_pCampaignRef4 = campaign;
    else
        info->m_pCampaignRef = campaign;
    return info;
}

CWrldStartInfo* CWrldStartInfo::LoadFile(int32_t campaignId, int32_t fileId)
{
    auto* info = new CWrldStartInfo();
    info->m_nType = KIND_LOAD_FILE;
    info->m_pSlot = std::make_unique<SSlot>();
    info->m_pSlot->nCampaignId = campaignId;
    info->m_pSlot->nFileId = fileId;
    return info;
}

CWrldStartInfo* CWrldStartInfo::LoadWithoutSlot()
{
    auto* info = new CWrldStartInfo();
    info->m_nType = KIND_LOAD_FILE;
    return info;
}

CWrldStartInfo* CWrldStartInfo::BattleReturn(std::unique_ptr<CWrldBattleReturnInfo> returnInfo,
                                             CCampaignData* campaign)
{
    auto* info = new CWrldStartInfo();
    info->m_nType = KIND_BATTLE_RETURN;
    info->m_pBattleReturn = std::move(returnInfo);
    info->m_pCampaign = campaign;
    return info;
}

void CWrldStartInfo::Clear()
{
    m_pBattleReturn.reset();
    m_pSlot.reset();
    m_pCampaignRef = nullptr;
    m_pCampaignRef4 = nullptr;
    m_pCampaign = nullptr;
    // m_nValue keeps its old value here; Assign overwrites it right after.
    m_nType = KIND_NONE;
}

void CWrldStartInfo::Assign(const CWrldStartInfo& source)
{
    // Without this test Clear would free the very payloads that are about to be copied.
    if (&source == this)
        return;
    Clear();
    m_nType = source.m_nType;
    m_nValue = source.m_nValue;
    m_pCampaign = source.m_pCampaign;
    switch (source.m_nType)
    {
    case KIND_NEW_CAMPAIGN:
        m_pCampaignRef = source.m_pCampaignRef;
        break;
    case KIND_BATTLE_RETURN:
        if (source.m_pBattleReturn)
            m_pBattleReturn = std::make_unique<CWrldBattleReturnInfo>(*source.m_pBattleReturn);
        break;
    case KIND_LOAD_FILE:
        if (source.m_pSlot)
            m_pSlot = std::make_unique<SSlot>(*source.m_pSlot);
        break;
    case KIND_SUCCESSOR:
        m_pCampaignRef4 = source.m_pCampaignRef4;
        break;
    default:
        break;
    }
}

CCampaignData* CWrldStartInfo::GetCampaign() const
{
    switch (m_nType)
    {
    case KIND_NEW_CAMPAIGN:
        return m_pCampaignRef;
    case KIND_BATTLE_RETURN:
        return m_pCampaign;
    case KIND_SUCCESSOR:
        return m_pCampaignRef4;
    default:
        return nullptr;
    }
}

CCampaignData* CWrldStartInfo::TakeCampaign()
{
    // Read before the pointers are cleared. The kind and the owned payloads stay, so a second call
    // returns null.
    CCampaignData* campaign = GetCampaign();
    m_pCampaignRef = nullptr;
    m_pCampaignRef4 = nullptr;
    m_pCampaign = nullptr;
    return campaign;
}
