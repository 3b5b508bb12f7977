// The start record handed to the world map mode as the payload of the transfer record: how this visit
// of the world map starts and what that start needs.
//   kind 1 (new campaign from the campaign menu): the new campaign (m_pCampaignRef);
//   kind 2 (back from a battle, built by the after-battle mode): the battle's return record
//          (m_pBattleReturn, owned) and the campaign handed back (m_pCampaign);
//   kind 3 (load a saved game, built by the campaign loader): the pair (campaign id, file id), owned;
//          the first int names the campaign of the file to take, -1 the file's first campaign;
//   kind 4 (play on with a successor, built by the campaign-end mode): the campaign (m_pCampaignRef4).
// m_nValue is the builder's campaign type; the world map does not read it.
//
// The campaign pointers are plain pointer members (a 64-bit pointer never goes through an int), and
// the record never deletes a campaign: the world map mode takes it over (TakeCampaign). A record
// destroyed before that leaves the campaign to whoever handed it in. The record lives in memory only.
//
// The world map keeps its own deep copy (Assign); Clear frees every payload the record owns.
#pragma once

#include "base/RandomStreams.h"
#include "campaign/BattleDescription.h"
#include "shell/ModeData.h"

#include <cstdint>
#include <memory>

class CCampaignData;

// The kind-2 payload: what the after-battle mode hands back about the battle just fought. The model's
// record of the return (SBattleReturn, campaign/BattleDescription.h: strengths and unit counts before,
// the generals of both sides, the outcome, the castle) and two values the world map does not read.
class CWrldBattleReturnInfo : public SBattleReturn
{
public:
    int32_t m_nBattleValue = -1; // copied from the after-battle mode; not read by the world map
    int32_t m_nCount4 = 0;       // not read by the world map
    // A campaign battle hands the campaign's random set back with the campaign: the map installs it
    // instead of the process's current set, so the campaign's draws run on unbroken through the battle.
    bool m_bHasRandomSet = false;
    CRandomStreams m_RandomSet;
};

class CWrldStartInfo : public CModeData
{
public:
    static constexpr int32_t KIND_NONE = 0;
    static constexpr int32_t KIND_NEW_CAMPAIGN = 1;
    static constexpr int32_t KIND_BATTLE_RETURN = 2;
    static constexpr int32_t KIND_LOAD_FILE = 3;
    static constexpr int32_t KIND_SUCCESSOR = 4;

    struct SSlot
    {
        int32_t nCampaignId = -1; // -1: the file's first campaign
        int32_t nFileId = -1;
    };

    CWrldStartInfo() = default;
    CWrldStartInfo(const CWrldStartInfo&) = delete;
    CWrldStartInfo& operator=(const CWrldStartInfo&) = delete;
    ~CWrldStartInfo() override { Clear(); } // the campaign is not deleted

    // Kind 1 or 4: the campaign and the builder's value.
    static CWrldStartInfo* NewCampaign(int32_t kind, int32_t value, CCampaignData* campaign);
    // Kind 3: the pair (campaign id or -1 for the file's first campaign, the saved-campaign file id).
    static CWrldStartInfo* LoadFile(int32_t campaignId, int32_t fileId);
    // Kind 2: the return record (taken over) and the campaign handed back.
    static CWrldStartInfo* BattleReturn(std::unique_ptr<CWrldBattleReturnInfo> info, CCampaignData* campaign);
    // A kind-3 record without its pair (a caller that asks to load without naming the file).
    static CWrldStartInfo* LoadWithoutSlot();

    // Frees every owned payload (the return record, the pair); the campaign pointers are forgotten,
    // never deleted; the kind becomes 0.
    void Clear();
    // Clear, then a deep copy of the source: kind, value and the campaign pointers, a new return record
    // copied field by field (kind 2), a new pair (kind 3).
    void Assign(const CWrldStartInfo& source);

    int32_t GetKind() const { return m_nType; }
    int32_t GetValue() const { return m_nValue; }
    // The campaign the record carries for its kind (kinds 1, 2 and 4), or null.
    CCampaignData* GetCampaign() const;
    // Hands the campaign over (the record no longer refers to it).
    CCampaignData* TakeCampaign();
    const CWrldBattleReturnInfo* GetBattleReturn() const { return m_pBattleReturn.get(); }
    const SSlot* GetSlot() const { return m_pSlot.get(); }
    // The kind-3 pair; -1 for both without one.
    int32_t GetPairFirst() const { return m_pSlot ? m_pSlot->nCampaignId : -1; }
    int32_t GetFileId() const { return m_pSlot ? m_pSlot->nFileId : -1; }

private:
    int32_t m_nType = KIND_NONE;
    int32_t m_nValue = -1;
    CCampaignData* m_pCampaignRef = nullptr;                // kind 1; not owned
    std::unique_ptr<CWrldBattleReturnInfo> m_pBattleReturn; // kind 2; owned
    std::unique_ptr<SSlot> m_pSlot;                         // kind 3; owned
    CCampaignData* m_pCampaignRef4 = nullptr;               // kind 4; not owned
    CCampaignData* m_pCampaign = nullptr;                   // kind 2; not owned
};
