// The start record handed to the world map mode as the payload of the transfer record: how the world
// map gets its campaign.
//   kind 1 (new campaign from the campaign menu) and kind 4 (continue with a successor): the campaign
//          itself, which passes to the world map mode; value = the campaign id.
//   kind 3 (load from a file): the file id of the saved campaign; value -1 makes the world map take
//          the first campaign of the file (otherwise the campaign of that id).
// The record never deletes the campaign: the world map mode takes it over (TakeCampaign). A record
// destroyed before that leaves the campaign to whoever handed it in.
#pragma once

#include "shell/ModeData.h"

#include <cstdint>

class CCampaignData;

class CWrldStartInfo : public CModeData
{
public:
    static constexpr int32_t KIND_NEW_CAMPAIGN = 1;
    static constexpr int32_t KIND_LOAD_FILE = 3;
    static constexpr int32_t KIND_SUCCESSOR = 4;

    CWrldStartInfo() = default;
    CWrldStartInfo(const CWrldStartInfo&) = delete;
    CWrldStartInfo& operator=(const CWrldStartInfo&) = delete;
    ~CWrldStartInfo() override = default; // the campaign is not deleted

    // Kind 1 or 4: the campaign and its id.
    static CWrldStartInfo* NewCampaign(int32_t kind, int32_t campaignId, CCampaignData* campaign);
    // Kind 3: the saved-campaign file id; the campaign id or -1 for the file's first campaign.
    static CWrldStartInfo* LoadFile(int32_t campaignId, int32_t fileId);

    int32_t GetKind() const { return m_nKind; }
    int32_t GetValue() const { return m_nValue; }
    CCampaignData* GetCampaign() const { return m_pCampaign; }
    // Hands the campaign over (the record no longer refers to it).
    CCampaignData* TakeCampaign();
    // The kind-3 pair: (-1, file id).
    int32_t GetPairFirst() const { return m_anPair[0]; }
    int32_t GetFileId() const { return m_anPair[1]; }

private:
    int32_t m_nKind = 0;
    int32_t m_nValue = -1;
    CCampaignData* m_pCampaign = nullptr; // not owned
    int32_t m_anPair[2] = {-1, -1};
};
