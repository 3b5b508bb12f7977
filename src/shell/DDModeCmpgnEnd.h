// The campaign-end mode (mode 16): the world map switches to it when the player's campaign ends (his
// ruler died or retired, or he won). It shows a splash with the cause of the end, then (after the ending
// clip on a victory) a report of the ruler's reign and of the nation, and finally asks how to go on:
// with one of the ruler's children as the new ruler (back to the world map, start kind 4) or not at all
// (the main menu).
//
// The payload (CCmpgnEndData) hands the campaign over: the mode owns it until it gives it to the world
// map. The ruler is the campaign's dead ruler when it has one, else the ruler of the player's nation;
// a campaign with neither shows the collapsed empire and offers only the end.
#pragma once

#include "base/UIntMap.h"
#include "people/PersonList.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"
#include "ui/IdPlan.h"

#include <string>

class CCampaignData;
class CHistory;
class CNation;
class CPerson;

class CDDModeCmpgnEnd : public CDDMode
{
public:
    // Splash.
    static constexpr int TITLE_BLOCK_ID = 0, CAUSE_BLOCK_ID = 1;
    static constexpr int SPLASH_FONT = 29; // "CmpgnEnd"
    static constexpr int TITLE_X = 100, TITLE_Y = 150, CAUSE_X = 100, CAUSE_Y = 350;
    // Report.
    static constexpr int DESCRIPTION_BLOCK_ID = 2, DESCRIPTION_X = 136, DESCRIPTION_Y = 182,
                         DESCRIPTION_WIDTH = 802;
    // The report's text blocks: the splash texts and the description are 0 .. 2; the report's lines
    // (ui/PageTable.h) have their labels in 3 .. 34 and their values in 35 .. 61, each value 160 pixels
    // right of its label.
    static constexpr IdRange REPORT_TEXTS{0, 62};
    static constexpr int VALUE_OFFSET_X = 160;
    static constexpr int PORTRAIT_SPRITE_ID = 0, FLAG_SPRITE_ID = 1, OK_SPRITE_ID = 2;
    static constexpr int PORTRAIT_X = 488, PORTRAIT_Y = 51, PORTRAIT_FONT = 20;
    static constexpr int FLAG_CENTRE_X = 512, FLAG_CENTRE_Y = 384;
    static constexpr int OK_X = 900, OK_Y = 700;
    static constexpr int ENDING_VIDEO_FILE_ID = 0; // "data\avi\Ending Victory.avi"
    static constexpr const char* REPORT_BACKGROUND = "images\\cmpgnend\\cmpgnend_report_bkgnd.jpg";
    static constexpr const char* OK_BUTTON_IMAGE = "images\\cmn\\cmn_btn_OkBig.bmp";
    static constexpr const char* FLAG_IMAGE_FORMAT =
        "images\\cmn\\nationflags\\cmn_huge_logo_NationFlag%.3d.bmp";
    static constexpr const char* QUESTION_BACKGROUND = "images\\wrld\\dlgEventWithOptions_bkgnd.bmp";
    static constexpr const char* SUCCESSOR_KEY = "LOCALTEXT_CMPGNEND_CONTINUE_WITH_SUCCESSOR";
    // Causes of death the splash tells apart.
    static constexpr int CAUSE_ASSASSINATION = 2, CAUSE_NATURAL = 7, CAUSE_BATTLE = 9, CAUSE_BATTLE_2 = 10,
                         CAUSE_NATION_TAKEN_OVER = 11;
    static constexpr int NATURAL_OLD_AGE = 40; // older than this: the "old" text

    explicit CDDModeCmpgnEnd(CPrevModeData* prevModeData);
    ~CDDModeCmpgnEnd() override;

    // The splash screen (and the closing of the reign record). 0.
    HRESULT Init() override;
    HRESULT SpecificAction() override { return S_OK; }
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    int HandleDialogClosing(CDDDialog* dialog) override;
    // The report follows the ending clip.
    void HandleVideoEnded() override { ShowReport(); }
    void Release() override;

    // The report screen (hides the splash texts).
    void ShowReport();
    // The closing question: straight to the main menu after a won campaign's clip; otherwise the
    // successor choice when the ruler has candidates, else the exit message.
    void PopupEndConfirmDialog();
    // The base's slot stays the base's; this one also carries the chosen successor (mode 6) or none
    // (mode 14).
    using CDDMode::SignalModeChange;
    void SignalModeChange(int modeId, CPerson* successor);

    // The family a candidate would bring (one or two counted draws; CAMPAIGN_DecideSuccessorFamily).
    static void DecideFamily(const CPerson& person, bool& married, int& children);
    void CreateFamily(CPerson* successor, bool married, int children);
    CPerson* CreateSpouse(CPerson* successor);
    CPerson* CreateChild(CPerson* successor, CPerson* spouse);

    // --- the report's arithmetic
    // (end - start) x 100 / max(start, 1), truncated toward zero (64-bit, held to the int range).
    static int ComputeChange(int start, int end);
    // The band 0..9 of a change in percent: 5 + min(c / 200, 4) above 0, 5 - min(-c / 18, 5) otherwise.
    static int ChangeBand(int change);
    // The battle band: min(w / 10, 9) with w = won x 100 / (won + lost), 50 without battles.
    static int BattleBand(int won, int lost);
    // The four bands of the ruler description (overall, military, economic, cultural) of a reign.
    struct SBands
    {
        int overall = 5, military = 5, economic = 5, cultural = 5;
    };
    static SBands ComputeBands(const CHistory& reign);
    // The splash's background and text key for a cause (victory, retired, whether a dead ruler exists
    // and was found, his cause of death and age).
    struct SSplash
    {
        const char* background;
        const char* textKey;
    };
    static SSplash ChooseSplash(bool victory, bool retired, bool hasDeadRuler, int causeOfDeath, int age);

    // --- state, for the tests
    CCampaignData* GetCampaign() const { return m_pCampaign; }
    CPerson* GetRuler() const;
    CHistory* GetReign() const;
    const CPersonList& GetCandidates() const { return m_Candidates; }
    const CUIntMap& GetChildrenToCreate() const { return m_ChildrenToCreate; }
    const CUIntMap& GetMarried() const { return m_Married; }
    bool IsVictory() const { return m_bVictory; }
    bool IsRetired() const { return m_bRetired; }
    bool IsReportShown() const { return m_bReportShown; }
    bool IsVideoPlayed() const { return m_bVideoPlayed; }
    // The ruler description the report shows (the four texts joined).
    std::u16string GetRulerDescription() const;
    // The key of the exit message the closing question showed last (empty when none was shown).
    const std::string& GetExitMessageKey() const { return m_strExitMessageKey; }

private:
    void CloseReign();
    CNation* GetPlayerNation() const;

    CUIntMap m_ChildrenToCreate;
    CUIntMap m_Married;
    CPersonList m_Candidates;             // not owned
    CCampaignData* m_pCampaign = nullptr; // owned until handed to the world map
    bool m_bVictory = false;
    bool m_bReportShown = false;
    bool m_bVideoPlayed = false;
    bool m_bRetired = false;
    std::string m_strExitMessageKey;
};
