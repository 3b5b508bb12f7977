// The world map mode (mode 6). Built so far: the campaign it holds, its end of turn (the campaign turn
// the headless runner runs too) and saving it into a campaign list file (the options dialog's save page
// and the master list). The map itself is not built yet: the mode shows the placeholder screen, where a
// click does nothing (the campaign is never left by a stray click); Escape opens the options, whose
// "main menu" asks before the campaign is left, and closing the window asks too (CDDMode::
// AskBeforeClosing); only Alt+X ends the game at once.
#pragma once

#include "base/RandomStreams.h"
#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"
#include "shell/WorldModeServices.h"

class CCampaignData;
class CWrldStartInfo;

class CDDModeWrld : public CDDModePlaceholder, public CWorldModeServices
{
public:
    // Takes the start record (CWrldStartInfo) out of the transfer record: a campaign handed in (kinds
    // 1 and 4) becomes the mode's at once; a file to load (kind 3) is read by Init.
    explicit CDDModeWrld(CPrevModeData* prevModeData);
    ~CDDModeWrld() override; // deletes the held campaign and the start record

    // The placeholder screen, with a scene that draws the mode's dialogs (the options). A start of kind
    // 3 reads the campaign of the saved file first; E_FAIL when it cannot be read.
    HRESULT Init() override;
    HRESULT Render() override;
    void Release() override { ReleaseScene(); }
    // The placeholder's way back to the main menu is not taken: clicks and keys do nothing here (Escape
    // has opened the options before the mode sees it).
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    // Takes over the campaign to play (the one held before is deleted); null holds none. The mode's
    // random set becomes a copy of the current one, so the campaign goes on as from one stream, and the
    // campaign's world is prepared (CCampaignData::PrepareWorld), as for every campaign the mode takes.
    void SetCampaign(CCampaignData* pCampaign);

    // The end of turn: the campaign turn (campaign/CampaignTurn.h) of WRLD_TURN_STEPS monthly steps,
    // drawing from the mode's own random set. What the computer nations put to the player is refused
    // (the map's dialogs will ask the player). False, logged, without a campaign or when the turn
    // stopped.
    static constexpr int32_t WRLD_TURN_STEPS = 3;
    bool EndTurn();
    // The mode's random streams: the campaign's draws while the mode works on it.
    CRandomStreams& GetRandomStreams() { return m_Streams; }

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

    // The start record the mode was entered with (null when none was handed in).
    const CWrldStartInfo* GetStartInfo() const { return m_pStartInfo; }
    // Reads the campaign of a campaign list file: the one of the id, or the first for -1. Null (logged)
    // when the file does not open or read or holds no such campaign.
    static CCampaignData* ReadCampaignFromFile(int nFileId, int32_t nCampaignId);

private:
    CDDModeWrld(CPrevModeData* prevModeData, CWrldStartInfo* startInfo);
    static CWrldStartInfo* TakeStartInfo(CPrevModeData* prevModeData);

    CCampaignData* m_pCampaign = nullptr; // owned
    CRandomStreams m_Streams;             // the campaign's random streams
    CWrldStartInfo* m_pStartInfo = nullptr; // owned
};
