// The campaign menu mode (mode 12): the player picks one of the three campaigns of the campaign start
// master list by its title, then a nation by its ruler's small portrait on the map of the campaign
// world, and starts: the campaign passes to the world map mode (start kind 1) with the player's nation
// set. Before the screen is shown every selectable nation whose ruler is older than 51 and lacks a
// family gets a spouse and children (counted draws of stream 0), so the ruler has heirs.
#pragma once

#include "base/ColorConversionDB.h"
#include "base/Pt2i.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignStart.h"
#include "shell/DDMode.h"
#include "shell/filedefs.h"

#include <string>
#include <vector>

class CDDCmbSprite;
class CCastle;
class CNation;
class CPerson;
class CWrldStartInfo;

class CDDModeCMenu : public CDDMode
{
public:
    static constexpr int CAMPAIGN_COUNT = CAMPAIGN_START_COUNT;
    static constexpr int BACKGROUND_FILE_ID = FILEID_CMENU_BACKGROUND;
    static constexpr int START_BUTTON_FILE_ID = FILEID_OK_BUTTON_BIG;
    static constexpr int BACK_BUTTON_FILE_ID = FILEID_NO_BUTTON_BIG;
    static constexpr int NOTICE_BACKGROUND_FILE_ID = FILEID_ERROR_NOTICE_BACKGROUND;
    static constexpr const char* COLOUR_CONVERSIONS = "data\\cmn\\cmn_data_PurpleToAll18.cdb";
    static constexpr const char* TITLE_BUTTON_IMAGE = "images\\cmenu\\cmenu_btn_CTitleBtn.bmp";

    // Scene ids.
    static constexpr int START_BUTTON_ID = 3, START_BUTTON_IMAGE_SET = 56029;
    static constexpr int BACK_BUTTON_ID = 4, BACK_BUTTON_IMAGE_SET = 56030;
    static constexpr int START_X = 720, BACK_X = 820, BUTTONS_Y = 685;
    static constexpr int TITLE_X = 70;
    static constexpr int DESCRIPTION_FIRST_ID = 6; // + campaign
    static constexpr int PORTRAIT_SPRITE_BASE = 5, PORTRAIT_IMAGE_SET_BASE = 3, PORTRAIT_SPRITE_LAST = 50005;
    static constexpr int FLAG_BKGND_IMAGE_SET_BASE = 56010; // + colour 0..17
    static constexpr int NATION_BUTTON_BASE[CAMPAIGN_COUNT] = {50006, 51007, 52008};
    static constexpr int NATION_BUTTON_LAST[CAMPAIGN_COUNT] = {50998, 51999, 52992};
    static constexpr int NATION_IMAGE_SET_BASE[CAMPAIGN_COUNT] = {50004, 51005, 52006};
    static constexpr int FLAG_BASE[CAMPAIGN_COUNT] = {53010, 54011, 55012};
    static constexpr int FLAG_LAST[CAMPAIGN_COUNT] = {54010, 55011, 56012};
    static constexpr int FLAG_IMAGE_SET_BASE[CAMPAIGN_COUNT] = {53007, 54008, 55009};
    static constexpr int FLAG_BKGND_BASE[CAMPAIGN_COUNT] = {56014, 57015, 58016};
    static constexpr int FLAG_BKGND_LAST[CAMPAIGN_COUNT] = {57014, 58015, 59016};
    static constexpr int DESC_TEXT_BASE[CAMPAIGN_COUNT] = {14, 50015, 100016};
    static constexpr int DESC_TEXT_LAST[CAMPAIGN_COUNT] = {50014, 99999, 150016};
    static constexpr int FAMILY_TEXT_BASE[CAMPAIGN_COUNT] = {150018, 200019, 250020};
    static constexpr int FAMILY_TEXT_LAST[CAMPAIGN_COUNT] = {200018, 249999, 300020};
    static constexpr int NAME_TEXT_BASE[CAMPAIGN_COUNT] = {300022, 350023, 400024};
    static constexpr int NAME_TEXT_LAST[CAMPAIGN_COUNT] = {350022, 399999, 450024};
    static constexpr int NATION_BUTTON_SPACE_FIRST = 50006, NATION_BUTTON_SPACE_LAST = 52993;
    static constexpr int FLAG_SPACE_FIRST = 53010, FLAG_SPACE_LAST = 56013;
    static constexpr int FLAG_BKGND_SPACE_FIRST = 56014, FLAG_BKGND_SPACE_LAST = 59017;
    static constexpr int NOTICE_TEXT_ID = 450026;
    // The plaque under the portrait that carries the ruler's name: shown with the portrait only, so no
    // empty plaque stands on the card before a nation is chosen. Its ids lie beyond the menu's ranges.
    static constexpr int PLAQUE_SPRITE_ID = 59018, PLAQUE_IMAGE_SET = 56031;
    static constexpr int PLAQUE_X = 52, PLAQUE_Y = 592;
    static constexpr const char* PLAQUE_FILE = "images\\cmenu\\cmenu_icon_NamePlaque.bmp";
    // The campaign titles: y of each campaign's button and its two label ids.
    static constexpr int TITLE_Y[CAMPAIGN_COUNT] = {85, 60, 110};
    // Older rulers get a family when they lack one; family members have job 128 (PERSON_JOB_DEPENDANT).
    static constexpr int RULER_OLD_AGE = CAMPAIGN_START_RULER_OLD_AGE;
    static constexpr int PERSON_JOB_FAMILY = 128;

    explicit CDDModeCMenu(CPrevModeData* prevModeData);
    ~CDDModeCMenu() override;

    void SignalModeChange(int modeId) override;
    HRESULT Init() override;
    HRESULT SpecificAction() override { return S_OK; }
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Release() override { ReleaseScene(); }

    // The menu point of a world map point: (39 + round(x * 0.10963186), 291 + round(y * 0.0936)).
    static CPt2i MapToMenu(const CPt2i& point);
    // Whether the nation name is selectable in the campaign (0..2).
    static bool IsSelectable(int campaign, const char* nationName);

    // Family completion (public for the tests): the model's rules of campaign/CampaignStart.h.
    // A spouse of the opposite sex, aged about 0.85 x the ruler's age (18..40), married to the ruler on
    // the campaign date (CAMPAIGN_CreateRulerSpouse).
    static CPerson* CreateSpouse(CPerson* ruler, CCampaignData* campaign);
    // A child of the ruler and the spouse, aged 0..min(ages) - 15. Null (and no draw) when either
    // parent is younger than 15: the range would be empty (CAMPAIGN_CreateRulerChild).
    static CPerson* CreateChild(CPerson* ruler, CPerson* spouse, CCampaignData* campaign);
    // The ruler's children (father or mother the ruler, age 0 or more) among the ruler's family.
    static int CountRulerChildren(const CNation* nation, const CPerson* ruler);
    // Completes the family of a ruler older than 51 (see the file comment; CAMPAIGN_CompleteRulerFamily).
    static void CompleteRulerFamily(CPerson* ruler, CCampaignData* campaign);

    // State, for the tests.
    int GetChosenCampaign() const { return m_nChosenCampaign; }
    int GetChosenNation() const { return m_nChosenNation; }
    CCampaignDataList& GetCampaigns() { return m_Campaigns; }
    bool AreColourConversionsRead() const { return m_bColourConversionsRead; }

private:
    void InitFlagBackgrounds();
    void InitPlaque();
    void InitNationLists();
    void InitCampaignTitles();
    void InitDescriptions();
    void InitButtons();
    void InitNationChoices();
    void InitNationChoice(int campaign, CCampaignData* data, CNation* nation);
    void UpdateSelection();
    // Builds the start record for the world map once: a second call finds it built and changes nothing.
    void PrepareWorldStart();
    CNation* FindChosenNation(int campaign) const;

    std::vector<std::string> m_aSelectable[CAMPAIGN_COUNT];
    CCampaignDataList m_Campaigns;
    int m_nChosenCampaign = -1;
    int m_nChosenNation = -1;
    CColorConversionDB m_ColourConversions;
    bool m_bColourConversionsRead = false;
    CDDCmbSprite* m_pStartButton = nullptr;
    CDDCmbSprite* m_pBackButton = nullptr;
    bool m_bWorldStartBuilt = false;
};
