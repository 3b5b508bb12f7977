// The single-battle menu (mode 11): nine historical battles on a map. The player picks a battle by its
// dot, reads its title and description, sees the portraits of the armies' commanders, chooses by a
// portrait click which army to command, and starts: the battle's preset fills a battle set-up record
// with the battle's campaign, and the record goes to the tactical deployment mode (5). Back returns to
// the main menu (14); 'q' quits (0); any other character starts the selected battle.
//
// Each battle is a campaign of the campaign start master list: ids 3 to 11 are battles 0 to 8. Their
// persons are the battles' commanders. A campaign missing from the list leaves its battle without
// portraits; its dot stays, and starting it is refused with a notice and a log line.
//
// A custom battle: the custom-battlefield button opens a chain of dialogs - a battlefield file, the
// number of armies (2 to 4), a civilisation per army - and from then on every start builds the custom
// battle instead of the selected historical one: a random army of persons per civilisation, written
// to the custom battles' person-list file (file id 3726), and a set-up record by a fixed table of start
// positions, facings and sides. The button is created hidden and nothing in the menu shows it.
//
// Scene ids: toggle sprites 0 start, 1 back, 2 the custom-battlefield button (hidden), 3..11 the map dots of
// battles 0..8, each on the image set of its own id; text blocks 0..8 titles, 10..18 descriptions, 20 the
// versus line; sprites 31 + 4i + k the portrait of battle i, army slot k (user value: the army's player
// index, second user value: the lord's person id), on image set GetPortraitImageSet.
#pragma once

#include "base/Pt2i.h"
#include "campaign/CampaignDataList.h"
#include "people/PersonList.h"
#include "shell/DDMode.h"
#include "shell/SMenuBattleInfo.h"

class CBattleSetup;
class CDDCmbSprite;
class CDDDialog;
class CCampaignData;
class CPerson;

class CDDModeSMenu : public CDDMode
{
public:
    static constexpr int BATTLE_COUNT = CSMenuBattleInfo::PRESET_COUNT;
    static constexpr int FIRST_BATTLE_CAMPAIGN = 3; // battle i is campaign i + 3
    static constexpr int BACKGROUND_FILE_ID = 233;
    static constexpr int START_FILE_ID = 234, BACK_FILE_ID = 235, DOT_FILE_ID = 236;
    static constexpr const char* CUSTOM_BUTTON_IMAGE = "images\\smenu\\smenu_btn_custBttlField.bmp";

    static constexpr int START_ID = 0, BACK_ID = 1, CUSTOM_ID = 2, FIRST_DOT_ID = 3, LAST_DOT_ID = 11;
    static constexpr CPt2i START_POS{775, 640}, BACK_POS{875, 640}, CUSTOM_POS{900, 5};
    static constexpr int CUSTOM_Z = 5, BUTTON_Z = -1;
    static constexpr int FIRST_TITLE_ID = 0, FIRST_DESCRIPTION_ID = 10, VERSUS_ID = 20;
    static constexpr CPt2i TITLE_POS{0, 425}, DESCRIPTION_POS{120, 450}, VERSUS_POS{10, 370};
    static constexpr int VERSUS_FONT = 11, VERSUS_WIDTH = 1000;
    static constexpr int FIRST_PORTRAIT_ID = 31, LAST_PORTRAIT_ID = 67; // sprites of the right click
    static constexpr int PORTRAIT_Y = 380, PORTRAIT_Z = 32667;
    static constexpr int PORTRAIT_X[4] = {120, 170, 820, 870};
    static constexpr int NOTICE_TEXT_ID = 100;

    // The custom battle.
    static constexpr CPt2i DIALOG_POS{213, 171};
    static constexpr const char* BATTLEFIELD_FOLDER = "data\\bttl3d\\terrain\\";
    static constexpr const char* BATTLEFIELD_EXTENSION = "ted";
    static constexpr int MIN_ARMIES = 2, MAX_ARMIES = 4;
    static constexpr int ARMY_BUDGET = 5000; // supply-cost units per army
    static constexpr int MAX_ARMY_PERSONS = 12;
    static constexpr int ARMY_ID_STEP = 50000; // the first person id of army k is 50000 x k
    static constexpr int CUSTOM_PERSON_FILE_ID = 3726;
    static constexpr int CUSTOM_BATTLE_WEATHER = 2;
    static constexpr int INVALID_COUNT_TAG = 0; // the tag of the notice after a wrong army count
    static constexpr CPt2i INVALID_COUNT_TEXT_POS{110, 50};
    static constexpr int ARMY_COLOURS[4] = {0, 4, 11, 10}; // red, blue, green, white

    // The army of the start table: start position, facing in 16ths of a turn, relation to armies 0..3.
    struct SCustomArmy
    {
        int32_t position;
        int32_t facingStep;
        int32_t relations[4];
    };
    // Army k of a battle of n armies (2..4, k < n).
    static const SCustomArmy& GetCustomArmyRow(int armyCount, int army);
    // The flag value of a civilisation: 10 x (c - 1) for 1..8, 120 for any other.
    static int GetFlagValue(int civilization);
    // The soldiers of a division of `divisionSize` at `unitCost` each that the budget pays: the whole
    // division, one soldier less while it costs more than the budget, and never fewer than one. `cost`
    // receives what is paid (0 when not even one soldier is affordable).
    static int FitDivision(int divisionSize, int unitCost, int budget, int* cost);

    explicit CDDModeSMenu(CPrevModeData* prevModeData);
    ~CDDModeSMenu() override;

    HRESULT Init() override;
    HRESULT SpecificAction() override { return S_OK; }
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // The custom battle's chain of dialogs: file choice, army-count prompt, invalid-count notice,
    // civilisation choice. 0.
    int HandleDialogClosing(CDDDialog* dialog) override;
    // 5 builds the set-up record of the selected battle once (refused when its campaign is missing),
    // then the switch is asked for as in every mode.
    void SignalModeChange(int modeId) override;
    // The scene and every battle campaign not handed to a set-up record.
    void Release() override;

    // The portrait image set of a person of a battle campaign: person id + 50001 x campaign id - 149972,
    // loaded on first use from the person's portrait file with "Mini.bmp" in place of its last four
    // characters (1 x 2 cells: normal, highlighted; colour key).
    int GetPortraitImageSet(const CPerson* person, int campaignId);

    // The sprite id of battle i's portrait of army slot k.
    static int PortraitId(int battle, int slot) { return FIRST_PORTRAIT_ID + 4 * battle + slot; }

    // Custom army `slot` (0..3) of civilisation 1..8: officers with ids from 50000 x slot, the first
    // one the leader and every other under him, each leading a division of a unit type his civilisation
    // recruits (drawn on stream 0), until 12 persons or the budget of 5000 is spent. The persons belong
    // to the menu until the custom battle is built.
    void GenerateArmy(int civilization, int slot);
    // Fills the record with the custom battle: the armies generated and written to the person-list
    // file, then colours, players, start positions, facings and relations by the start table. False,
    // with the record untouched but for the fields set before the failure and a line in the log, when
    // the army count or a civilisation is not chosen or the file cannot be written.
    bool BuildCustomBattle(CBattleSetup* setup);

    // State, for the tests.
    int GetSelectedBattle() const { return m_nSelectedBattle - FIRST_DOT_ID; }
    int GetShownCivilizationA() const { return m_nShownCivilizationA; }
    int GetShownCivilizationB() const { return m_nShownCivilizationB; }
    const CSMenuBattleInfo& GetPreset(int battle) const { return m_aPresets[battle]; }
    CCampaignDataList& GetCampaigns() { return m_Campaigns; }
    // The campaign of battle i, or null when the master list lacks it or it was handed over.
    CCampaignData* GetBattleCampaign(int battle) const;
    const char* GetCustomBattlefield() const { return m_szCustomBattlefield; }
    const char* GetArmyCountText() const { return m_szArmyCountText; }
    int GetCustomCivilization(int slot) const { return m_anCustomCivilizations[slot]; }
    int GetCustomLeader(int slot) const { return m_anCustomLeaders[slot]; }
    const CPersonList& GetCustomArmy(int slot) const { return m_aCustomArmies[slot]; }

protected:
    // The person card of a right-clicked portrait, from the shell's screen registry (the battle set-up
    // screens' request), as the menu's dialog; without a registered card the request is only logged.
    virtual void OpenPersonCard(CPerson* person, CCampaignData* campaign);

private:
    void InitScene();
    void InitCampaigns();
    void InitPortraits();
    void SetVersusLine(int battle);
    void SelectBattle(int dotId);
    void ShowBattle(int battle, bool show);
    void RefuseStart(int battle);
    // The steps of the custom battle's chain.
    void OpenBattlefieldChoice();
    void OpenArmyCountPrompt();
    void OpenCivilizationChoice(int armyCount);
    // The army count of the prompt's text when it is 2..4, else 0.
    int GetCustomArmyCount() const;
    // A notice of a catalogue text, in the place of the chain's dialogs.
    void ShowCustomNotice(const char* key, int tag);
    // The custom battle's start: the record, or null (refused, with the chain reopened where the
    // player has to choose again, or a notice).
    CBattleSetup* StartCustomBattle();
    // Deletes the generated persons.
    void FreeCustomArmies();
    CDDCmbSprite* Toggle(int id) const;

    int m_nShownCivilizationA = -1;
    int m_nShownCivilizationB = -1;
    int m_nSelectedBattle = FIRST_DOT_ID; // the selected battle's dot id
    int m_nPressedBattle = -1;
    CSMenuBattleInfo m_aPresets[BATTLE_COUNT];
    char m_szCustomBattlefield[260] = {};
    char m_szArmyCountText[260] = {};
    int m_anCustomCivilizations[4] = {-1, -1, -1, -1};
    int m_anCustomLeaders[4] = {-1, -1, -1, -1};
    CPersonList m_aCustomArmies[4]; // the generated persons, owned by the menu until the file is written
    CCampaignDataList m_Campaigns;
    bool m_bSetupBuilt = false; // the set-up record of this switch exists (its campaign left the list)
    CCampaignData* m_pHandedCampaign = nullptr; // the campaign of that record; not owned once handed on
};
