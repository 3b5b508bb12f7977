// The after-battle mode (mode 7): every 3-D battle ends here. It takes the battle's after-battle record
// over (battle/BattleOutcome.h, wrapped as CAfterBattleModeData), counts the battle into every person's
// wins and losses, applies the results to the persons once (CArmyResults::ApplyToAll, the only place the
// game does), shows the armies' result pages and lets the player give the reward stars the own army
// earned to its division generals. OK leaves by the battle's origin: a menu battle for the main menu, a
// network battle for the connect mode (no payload), a campaign battle for the world map with a kind-2
// start record that carries the campaign and its random set on.
//
// Pages, named by their commander portrait's sprite id: 6 own army, 7 ally slot 0, 8 enemy slot 0, 9
// enemy slot 1. Each page has its commander button with the general's portrait and the army's totals,
// and an organisation chart of the army's divisions (division 0 on top, the others in a row below) with
// a fallen marker over a general who fell and four values per division: killed, lost, survivors, merit.
// Pointing at a division opens its detail panel: the chart of its up to four battalions with each
// leader's portrait, per battalion the survivors, lost and killed as unit-type icons with their counts,
// and the connector lines; the portrait under the mouse shows its general's division-type icon.
//
// The record's campaign (with its random set) belongs to this mode until it is handed to the world map;
// Release deletes a campaign still held. The battalion leaders the battle made belong to the record and
// go with it, after the scene and before the campaign.
#pragma once

#include "base/Pt2i.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CAfterBattleData;
class CAfterBattleModeData;
class CDDSprite;
class CPerson;
class CTextBlock;
class CWrldBattleReturnInfo;

class CDDModeAfbt : public CDDMode
{
public:
    static constexpr const char* VICTORY_BACKGROUND = "images\\afbt\\afbt_bkgnd_victory.jpg";
    static constexpr const char* DEFEAT_BACKGROUND = "images\\afbt\\afbt_bkgnd_defeat.jpg";
    static constexpr const char* OK_IMAGE = "images\\cmn\\cmn_btn_OkBig.bmp";
    static constexpr const char* COMMANDER_BUTTON_IMAGE = "images\\afbt\\afbt_btn_marshall.bmp";
    static constexpr const char* STAR_IMAGE = "images\\afbt\\afbt_btn_reward.bmp";
    static constexpr const char* FALLEN_IMAGE = "images\\afbt\\afbt_big_red_x.bmp";
    static constexpr const char* LINE_VERTICAL_IMAGE = "images\\afbt\\afbt_line_vertical.bmp";
    static constexpr const char* LINE_SHORT_IMAGE = "images\\afbt\\afbt_short_line_horizontal.bmp";
    static constexpr const char* LINE_HORIZONTAL_IMAGE = "images\\afbt\\afbt_line_horizontal.bmp";
    static constexpr const char* KILLED_IMAGE = "images\\afbt\\afbt_little_red_x.bmp";
    static constexpr const char* LOST_IMAGE = "images\\afbt\\afbt_little_black_x.bmp";
    static constexpr const char* EXCEED_BACKGROUND = "images\\afbt\\afbt_bkgnd_DlgExceedReward.bmp";
    static constexpr const char* CONFIRM_BACKGROUND = "images\\wrld\\dlgDivInfo_bkgnd_DlgNotEnoughGold.bmp";
    static constexpr const char* CONFIRM_OK_IMAGE = "images\\cmn\\cmn_btn_OkSmall.bmp";
    static constexpr const char* CONFIRM_CANCEL_IMAGE = "images\\cmn\\cmn_btn_cancelSmall.bmp";

    static constexpr int OK_SPRITE_ID = 0;
    static constexpr int OK_X = 900, OK_Y = 725;
    static constexpr int PAGE_OWN = 6, PAGE_ALLY = 7, PAGE_ENEMY = 8, PAGE_SECOND_ENEMY = 9;
    static constexpr int PAGE_COUNT = 4;
    static constexpr int STAR_FIRST_ID = 25475, STAR_IMAGE_SET = 522, STAR_Y = 690, STAR_Z = 301;
    static constexpr int STAR_CAPTION_ID = 479, STAR_CAPTION_TEXT = 20055, EXCEED_TEXT = 20056,
                         CONFIRM_TEXT = 20730, EXCEED_BLOCK_ID = 480;
    static constexpr int MERIT_PER_STAR = 5000, MAX_STARS = 5, TOP_RANK = 5;
    static constexpr int VICTORY_MUSIC_FILE = 9569, DEFEAT_MUSIC_FILE = 9568;
    static constexpr int VICTORY_MUSIC_SLOT = 15, DEFEAT_MUSIC_SLOT = 14;
    // The chart's top entry (division 0) and its four values below it (the others' are 10 px in).
    static constexpr CPt2i TOP_ENTRY_AT{480, 52};
    static constexpr int TOP_VALUES_DX = 62, OTHER_VALUES_DX = 10, VALUES_DY = 90, VALUE_ROW_STEP = 15;
    // The captions of the values stand this far left of them, on their rows: the top entry's captions
    // (text blocks 43 to 46, made once for every page) and the row below's (each page's own).
    static constexpr int CAPTION_DX = 110;
    static constexpr int TOP_CAPTION_IDS = 43;
    // Text templates: the number style (also the first label), then the labels of killed, lost,
    // survivors and merit.
    static constexpr int TEXT_NUMBER = 19994, TEXT_KILLED = 19991, TEXT_LOST = 19992, TEXT_SURVIVORS = 19993,
                         TEXT_MERIT = 20729;
    // Icon sheets of the decorations (image sets) and the decoration sprite id bases (key + base).
    static constexpr int ICON_DIVTYPE_SET = 523, ICON_STARS_SET = 524, ICON_JOB_SET = 525, ICON_STATUS_SET = 526,
                         ICON_FAMILY_SET = 527; // 527..530: ruler, spouse, child, other member
    static constexpr int DECOR_DIVTYPE = 25481, DECOR_JOB = 25990, DECOR_STARS = 26499, DECOR_STATUS = 27008,
                         DECOR_FAMILY = 27517; // + 509 per family kind
    // The division detail panels: unit-type icons (+ unit type 0..7), the fallen marker, the killed and
    // lost overlays, the connector lines.
    static constexpr int UNIT_ICON_SET = 508, UNIT_TYPES = 8, FALLEN_SET = 516, KILLED_SET = 517, LOST_SET = 518,
                         VERTICAL_SET = 519, HORIZONTAL_SET = 520, SHORT_LINE_SET = 521;
    static constexpr int BATTALIONS = 4, PANEL_LINES = 17;

    explicit CDDModeAfbt(CPrevModeData* prevModeData);
    ~CDDModeAfbt() override;

    HRESULT Init() override;
    HRESULT SpecificAction() override { return S_OK; }
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    int HandleDialogClosing(CDDDialog* dialog) override;
    // Mode 6 first builds the world map's kind-2 start record (the campaign handed on).
    void SignalModeChange(int modeId) override;
    void Release() override;
    // The close-window question while the campaign is still here.
    bool HoldsCampaign() override;
    bool HoldsSavableCampaign() override;
    // The campaign's random set the battle handed back (a campaign battle), else none.
    CRandomStreams* GetSimulationStreams() override;

    // --- the rules, for the tests
    // min(5, merit / 5000).
    static int RewardStarCount(int32_t nMerit);
    // Wins and losses into the persons' reward records: own and allies won on a victory, enemies lost;
    // the reverse on a defeat.
    static void CountWinsAndLosses(CAfterBattleData& record);
    // The world map's return record from the after-battle record (without the campaign).
    static std::unique_ptr<CWrldBattleReturnInfo> MakeReturnInfo(const CAfterBattleData& record);

    // --- what the screen does, for the tests and the OK button
    // OK: leaves by the record's origin.
    void Leave();
    const CAfterBattleData* GetRecord() const;
    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetRewardStarCount() const { return m_nRewardStars; }
    int GetStarsLeft() const { return static_cast<int>(m_Stars.size()); }
    bool IsPageShown(int page) const;
    // The entry portrait of division i on a page (null: none).
    CDDSprite* GetEntryPortrait(int page, int division) const;
    CDDSprite* GetFallenMarker(int page, int division) const;
    CDDSprite* GetCommanderPortrait(int page) const;
    // The value texts of division i on a page (killed, lost, survivors, merit), null where none.
    CTextBlock* GetValueText(int page, int division, int row) const;
    int GetPlayedMusicFile() const { return m_nMusicFile; }
    // The division whose detail panel is open on a page, -1 none.
    int GetOpenPanel(int page) const;
    // Battalion b's leader portrait and fallen marker in division i's detail panel (null: none).
    CDDSprite* GetLeaderPortrait(int page, int division, int battalion) const;
    CDDSprite* GetLeaderFallenMarker(int page, int division, int battalion) const;
    // The sprites and texts of division i's detail panel (its connector lines included).
    const std::vector<CDDSprite*>* GetPanelSprites(int page, int division) const;
    const std::vector<CTextBlock*>* GetPanelTexts(int page, int division) const;
    // The connector line n of a page (0..12 vertical, 13..16 the horizontal ones of groups 1..4).
    CDDSprite* GetPanelLine(int page, int n) const;

private:
    struct SPage;
    SPage* PageOf(int page);
    const SPage* PageOf(int page) const;
    void BuildPage(SPage& page, int nPageIndex);
    void BuildCommander(SPage& page, int nPageIndex);
    void BuildEntries(SPage& page, int nPageIndex);
    void ShowPage(SPage& page, bool bShow);
    void SwitchTo(int page);
    void Decorate(CDDSprite* portrait, int key, CPerson* person, bool bStatus, bool bDivisionType);
    void BuildPanelLines(SPage& page, int nPageIndex);
    void BuildPanel(SPage& page, int nPageIndex, int i);
    void OpenPanel(int nPageIndex, int i);
    void ClosePanel(int nPageIndex);
    void DivisionHover(const CPt2i& point);
    void ApplyResults();
    void StartMusic();
    void BuildStars();
    void ShowStars(bool bShow);
    void StartDrag(const CPt2i& point);
    void DropStar(const CPt2i& point);
    void ReturnStar();
    void HoverAt(const CPt2i& point);
    void WritePersonsBack();
    CPerson* FindPerson(int page, int32_t nId) const;
    CAfterBattleData* Record();

    std::unique_ptr<CAfterBattleModeData> m_pPayload;
    std::unique_ptr<SPage> m_apPages[PAGE_COUNT];
    int m_nCurrentPage = PAGE_OWN;
    int m_nPressedCommander = -1;
    int m_nRewardStars = 0;
    std::vector<CDDSprite*> m_Stars; // the stars still to give, in order
    CDDSprite* m_pDraggedStar = nullptr;
    CPt2i m_ptDragOrigin;
    CPerson* m_pRewardPerson = nullptr;
    CDDSprite* m_pRewardPortrait = nullptr;
    int m_nHoveredSprite = -1;
    int m_nMusicFile = -1;
    bool m_bLeaving = false;
};
