// The person card: one person's portrait with his family and job icons, his data, skills and soldiers,
// his satisfaction (a subject) or popularity (the ruler), and the actions the opener allows: recruit
// units for him, talk to him, read his description, dismiss him, and for the player's ruler request a
// spouse or retire. Outside a campaign (a battle set-up screen) every value but the job shows as "?",
// and recruitment buys units with the opener's gold.
//
// The card changes the campaign only through the model's actions (CAMPAIGN_DismissPerson,
// CAMPAIGN_RequestSpouse, recruitment's plan); a retirement is handed to the world map
// (CWorldModeServices::RetireToCampaignEnd), after which the card touches nothing of the campaign.
#pragma once

#include "shell/DDDlgPersonnelInfo.h"
#include "shell/ScreenRegistry.h"

#include <memory>

class CWorldModeServices;

class CPersonCard : public CDDDlgPersonnelInfo
{
public:
    // Sprites (buttons share their image-set ids).
    static constexpr int DESCRIPTION_BUTTON = 0;
    static constexpr int TALK_BUTTON = 1;
    static constexpr int RECRUIT_BUTTON = 2;
    static constexpr int DISMISS_BUTTON = 3;
    static constexpr int RETIRE_BUTTON = 5;
    static constexpr int SPOUSE_BUTTON = 6;
    static constexpr int PORTRAIT = 7;
    static constexpr int PHILOSOPHY_ICON = 8; // a court philosopher's philosophy, under the portrait
    static constexpr int UNIT_ICON = 10; // 10 .. 15: heavy infantry, light infantry, archers, cavalry,
                                         // elephants, ships
    static constexpr int SKILL_ICON = 16; // 16 .. 19: leadership, combat, naval, political
    static constexpr int TREND_ARROW = 40; // 40 .. 49: the satisfaction rows' trend arrows
    static constexpr int CARD_ICONS = 21;  // 21 .. 28: the portrait's icon sheets and icons
    // Text blocks.
    static constexpr int NAME_TEXT = 1;
    static constexpr int SOLDIERS_TEXT = 2;
    static constexpr int AGE_VALUE = 12, YEARS_VALUE = 21, JOB_VALUE = 14, BASE_CITY_VALUE = 16, LOYALTY_VALUE = 8,
                         HONOUR_VALUE = 36, AMBITION_VALUE = 27, POPULARITY_VALUE = 10, ACHIEVEMENT_VALUE = 19;
    static constexpr int SKILL_VALUE = 22; // 22 .. 25, by skill icon
    static constexpr int PANEL_TITLE = 50;
    static constexpr int PANEL_LABEL = 51; // 51 .. 60
    static constexpr int PANEL_VALUE = 61; // 61 .. 70
    // The questions the card asks, told apart by these tags (0 is never a tag: an untagged question
    // answers nothing).
    static constexpr int TAG_RETIRE = 1;
    static constexpr int TAG_SPOUSE_REQUEST = 2;
    static constexpr int TAG_DISMISS = 3;
    static constexpr int TALK_NOTICE_TAG = 38;
    static constexpr float UNAVAILABLE_OPACITY = 0.6f;

    // The card of the request's person (not null), built at once. `world` is the world map's services
    // (null outside the map, and for requests without `withWorld`).
    CPersonCard(const SPersonCardRequest& request, CWorldModeServices* world);

    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;
    int HandleDialogClosing(CDDDialog* child) override;
    HRESULT Update() override;

    // The actions of the buttons (the mouse calls them; tests call them too).
    void OpenRecruitment();
    void OpenTalk();
    void ShowDescription();
    // The question of a button (retire, spouse request, dismiss), tagged as above.
    void AskQuestion(int tag);
    // What the answered question does: a dismissal, a retirement, a spouse request.
    void Dismiss();
    void Retire();
    void RequestSpouse();

    bool IsRecruitAllowed() const { return m_bRecruitAllowed; }
    bool IsOutsideCampaign() const { return m_bOutsideCampaign; }
    // Whether the sprite of a button exists and can be pressed (not drawn translucent).
    bool IsButtonAvailable(int id) const;

private:
    void Build();
    void BuildInformation(int x0);
    void BuildPhilosophy(int portraitHeight);
    void BuildUnits(int x0);
    void RefreshUnits();
    void BuildButtons();
    void BuildSkills(int x0);
    void BuildRightPanel(int x0);
    CDDSprite* NewButton(int id, const char* image, int x, const char* tooltipKey);
    bool IsPlayerRuler() const;
    CPerson* GetPlayerRuler() const;
    void DisallowRecruitment();
    void ReleaseButtons();

    CWorldModeServices* m_pWorld;
    CCampaignData* m_pCampaign;
    int32_t m_nPersonId;
    bool m_bRecruitAllowed;
    bool m_bOutsideCampaign;
    bool m_bRecruitFlagA;
    int32_t* m_pGoldBudget;
    int32_t m_nGoldAtStart;
    int32_t m_nCivilisation;
    bool m_bRecruitFlagB;
    bool m_bFireAllowed;
    bool m_bTalkAllowed;
    bool m_bShowRelationIcon;
    bool m_bRecruitmentOpened = false;
    int m_nShownUnitIcon = -1;
    int m_nPressedButton = -1;
};

// The maker the shell registers: the card of the request's person, or null (logged) without a person.
std::unique_ptr<CDDDialog> CITY_MakePersonCard(CWorldModeServices* world, const SPersonCardRequest& request);
