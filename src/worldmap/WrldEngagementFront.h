// What the world map mode does for its engagements and its closing dialogs: the command-battle
// question (its command option greyed while no battle mode commands battles), the battle report, the
// hand-over of the campaign to the battle launcher of the shell's screen registry (IBattleLauncher,
// shell/ScreenRegistry.h), captured castles, and the map's side of the dialog results
// (campaign/Engagement.h, worldmap/WrldDialogRouter.h).
#pragma once

#include "campaign/BattleDescription.h"
#include "campaign/Engagement.h"
#include "worldmap/WrldDialogRouter.h"

#include <memory>

class CCampaignData;
class CDDDlgBattleReport;
class CDDModeWrld;
class CWorldArmy;

class CWrldEngagementFront : public IEngagementFront, public IWrldDialogMap
{
public:
    // The dialogs open at this position.
    static constexpr int DIALOG_X = 213;
    static constexpr int DIALOG_Y = 171;
    static constexpr const char* COMMAND_QUESTION_KEY = "LOCALTEXT_WRLD_COMMAND_BTTLE";

    // The text index of a key in the catalogue; 0 when it has none (index 0 is the first menu key,
    // never a question of the map).
    static int TextIndex(const char* pszKey);

    explicit CWrldEngagementFront(CDDModeWrld& mode);
    ~CWrldEngagementFront() override;

    // The engagement and the dialog results of the mode's campaign (made again when it changed);
    // null without a campaign.
    CEngagement* GetEngagement() override;
    CWrldDialogResults* GetDialogResults();
    // Counts the kind-2 return's report so that its closing books the battle.
    void StoreReturnReport(CDDDialog& dialog, const SBattleReport& report);
    // The battle report's dialog for a report (side 1 first, the player's army as given).
    static std::unique_ptr<CDDDlgBattleReport> MakeReportDialog(CCampaignData& campaign, const SBattleReport& report,
                                                              CWorldArmy* pPlayerArmy);

    // ---- IEngagementFront
    bool AskCommandBattle(const SEngagementQuestion& question) override;
    bool ShowBattleReport(const SBattleReport& report) override;
    bool GoToBattle(const SBattleDescription& description) override;
    void FinishMove(CWorldArmy& army) override;
    void CastleCaptured(CCastle& castle, int32_t nResult) override;
    bool HasLeft() const override;
    // (GetTurnFront, below, serves both: the map's turn front, null once the map has left.)

    // ---- IWrldDialogMap
    void RedrawBorders() override;
    void RefreshNationColours() override;
    void OpenDialog(std::unique_ptr<CDDDialog> pDialog) override;
    void QueueDialog(std::unique_ptr<CDDDialog> pDialog) override;
    void OpenCityScreen(int32_t nCastleId, int32_t nPage) override;
    void OpenPalace() override;
    void CentreViewOnCastle(int32_t nCastleId) override;
    void ReselectPlayersArmy() override;
    void ShowNewArmy(CWorldArmy* pArmy) override;
    void RefreshCitySizes() override;
    void OpenTreaties(int32_t nCastleId) override;
    void LeaveWorldMode(int nModeId) override;
    bool IsLeaving() const override;
    CCampaignEvents* GetCampaignEvents() override;
    ICampaignTurnFront* GetTurnFront() override;
    void ResolveSpouseCorruption(int32_t nVisitorId) override;
    bool AnswerTurnQuestion(int32_t nKind, int32_t nCityId, int32_t nAnswer) override;

private:
    void Refresh();

    CDDModeWrld& m_mode;
    CCampaignData* m_pCampaign = nullptr; // the campaign the two objects below were made for
    std::unique_ptr<CEngagement> m_pEngagement;
    std::unique_ptr<CWrldDialogResults> m_pResults;
};
