// The world map mode (mode 6). Built so far: the campaign it holds and saving it into a campaign list
// file (the options dialog's save page and the master list). The map itself is not built yet: the mode
// shows the placeholder screen.
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"
#include "shell/WorldModeServices.h"

class CCampaignData;

class CDDModeWrld : public CDDModePlaceholder, public CWorldModeServices
{
public:
    explicit CDDModeWrld(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, MODE_WORLD) {}
    ~CDDModeWrld() override; // deletes the held campaign

    // The placeholder screen, with a scene that draws the mode's dialogs (the options).
    HRESULT Init() override;
    HRESULT Render() override;
    void Release() override { ReleaseScene(); }

    // Takes over the campaign to play (the one held before is deleted); null holds none.
    void SetCampaign(CCampaignData* pCampaign);

    // --- CWorldModeServices
    CCampaignData* GetCampaign() const override { return m_pCampaign; }
    int32_t GetPlayerNationId() const override;
    CDate GetCurrentDate() const override;
    // Writes the held campaign as a campaign list file. For the master list (file id 3731) the file's
    // campaigns are read first and kept, a campaign of the same id replaced; any other file is written
    // with this one campaign. The file is written through a temporary name, so a failed write keeps the
    // old file. False without a campaign or when the write failed (logged).
    bool SaveCampaignToFile(int nFileId) override;

    CWorldModeServices* GetWorldModeServices() override { return this; }

private:
    CCampaignData* m_pCampaign = nullptr; // owned
};
