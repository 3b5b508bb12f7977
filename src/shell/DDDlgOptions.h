// CDDDlgOptions: the in-game options dialog (dialog type 0), opened full screen at (0, 0) when the
// player presses Escape (CDDMode::NewOptionsDialog). Four tabbed pages:
//   - gameplay: battle scroll speed and battle game speed (sliders of ten levels; '+' and '-' change
//     the game speed);
//   - video: the colour depth (shown only), bilinear filtering, fog, high-detail textures and texture
//     compression;
//   - sound: music and effects switches and volume sliders (a switched-off group shows its slider
//     greyed out and ignores clicks on it);
//   - save: the five saved-game slots of the current profile (DDDlgOptionsSave.cpp), shown only when
//     the dialog was opened in the world map mode.
// "Return to game" and "main menu" (not offered in the main menu itself) both apply the first three pages to the options (COptionsInfo) and
// the sound layer and write the options file; "main menu" then asks whether to leave (Cancel keeps the
// dialog open with the options written). While the dialog is open music and effects are silenced.
//
// The page handlers show their own page and hide the others: a page's contents appear with the first
// message after a tab click (any message, a mouse move will do).
#pragma once

#include "base/Pt2i.h"
#include "engine/DDDialog.h"

#include <cstdint>
#include <string>

class CDDCmbSprite;
class CSavedGameSlotInfo;
class CWorldModeServices;

class CDDDlgOptions : public CDDDialog
{
public:
    // --- sprite ids (image sets, sprites and text blocks are separate id spaces)
    static constexpr int RETURN_BUTTON_ID = 83;      // image set 82
    static constexpr int MAIN_MENU_BUTTON_ID = 85;   // image set 84
    static constexpr int PAGE_IMAGE_FIRST_ID = 7;    // gameplay, video, sound, save: 7..10 (image sets 6..9)
    static constexpr int TAB_FIRST_ID = 12;          // 12..15 (image sets 11..14)
    static constexpr int SCROLL_FIRST_ID = 61;       // level 1..10: 61..70 (image sets 60..69)
    static constexpr int SPEED_FIRST_ID = 72;        // 72..81 (image sets 71..80)
    static constexpr int MUSIC_FIRST_ID = 17;        // 17..26 (image sets 16..25)
    static constexpr int MUSIC_GREYED_FIRST_ID = 39; // 39..48
    static constexpr int EFFECTS_FIRST_ID = 28;      // 28..37
    static constexpr int EFFECTS_GREYED_FIRST_ID = 50;
    static constexpr int GREYED_OFFSET = 22; // a volume image's greyed-out twin
    static constexpr int COLOR_16_BIT_ID = 89, TRUE_COLOR_ID = 90;
    static constexpr int BILINEAR_ID = 96, FOG_ID = 97, HIGH_DETAIL_ID = 99, COMPRESSION_ID = 100;
    static constexpr int MUSIC_SWITCH_ID = 86, EFFECTS_SWITCH_ID = 87;
    // The titles of the gameplay and sound pages (text blocks; the video page's is text 8).
    static constexpr int GAMEPLAY_TITLE_TEXT = 90, SOUND_TITLE_TEXT = 91;

    // --- the save page's ids (DDDlgOptionsSave.cpp)
    static constexpr int SAVE_BUTTON_ID = 0;    // image set 101
    static constexpr int SLOT_BUTTON_FIRST_ID = 1; // + slot (image set = slot)
    static constexpr int DELETE_BUTTON_ID = 101; // image set 100
    static constexpr int FLAG_FIRST_ID = 114, FLAG_BKGND_FIRST_ID = 108, PORTRAIT_FIRST_ID = 102; // + slot
    static constexpr int SAVE_TITLE_TEXT = 20;
    static constexpr int SLOT_NAME_TEXT = 21, SAVE_DATE_TEXT = 27, SAVE_TIME_TEXT = 33; // + slot
    static constexpr int NATION_LABEL_TEXT = 39, NATION_NAME_TEXT = 45;
    static constexpr int RULER_LABEL_TEXT = 51, RULER_NAME_TEXT = 57;
    static constexpr int DATE_LABEL_TEXT = 63, CAMPAIGN_DATE_TEXT = 69;
    static constexpr int LATEST_MARKER_TEXT = 75;
    static constexpr int SLOT_COUNT = 5;
    static constexpr int FIRST_SLOT_X = 160, FIRST_SLOT_Y = 140, SLOT_GAP = 8;

    // --- the questions the dialog asks (the main-menu question, and the save page's)
    static constexpr int QUESTION_X = 213, QUESTION_Y = 171;
    static constexpr int QUESTION_MESSAGE_X = 50, QUESTION_MESSAGE_Y = 50;
    static constexpr int QUESTION_OK_X = 450, QUESTION_CANCEL_X = 510, QUESTION_BUTTONS_Y = 295;

    // Pages, in tab order.
    enum EPage
    {
        PAGE_GAMEPLAY = 0,
        PAGE_VIDEO,
        PAGE_SOUND,
        PAGE_SAVE,
    };

    // One slider of ten levels: ten images at one position, only the current one shown.
    struct SSlider
    {
        int m_nCurrentSprite = -1; // -1 when no level is current
        bool m_bDragging = false;
        int m_nCellWidth = 0; // width and height of the first image: one level's hit cell
        int m_nCellHeight = 0;
    };

    // `savingAllowed`: opened in the world map mode (the save page shows its contents only then);
    // `saveTabShown`: the save tab is shown even so; `world`: the world map mode (may be null).
    CDDDlgOptions(const CPt2i& position, bool savingAllowed, bool saveTabShown, CWorldModeServices* world);
    // Leaves the sound settings as they are.
    ~CDDDlgOptions() override;

    HRESULT Init() override;
    int HandleDialogClosing(CDDDialog* child) override;
    HRESULT Update() override { return S_OK; }
    // Consumes every message (the pass-on flag is cleared).
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    // Takes the "main menu" button and its label away: opened in the main menu, there is nothing to
    // leave.
    void HideMainMenuButton();
    bool IsMainMenuOffered() const { return m_pMainMenuButton != nullptr; }
    // The words of the question "main menu" asks: by default a campaign's (what was not saved is lost);
    // a mode that holds no campaign gives words of its own (a single battle: it ends unfinished). The
    // answer is read the same way whatever the words.
    void SetMainMenuQuestion(const char* key) { m_pszMainMenuQuestion = key; }
    const char* GetMainMenuQuestion() const { return m_pszMainMenuQuestion; }
    static constexpr const char* MAIN_MENU_QUESTION_KEY = "LOCALTEXT_OPTIONS_CONFIRM_MAIN_MENU";
    static constexpr const char* LEAVE_BATTLE_QUESTION_KEY = "LOCALTEXT_OPTIONS_CONFIRM_LEAVE_BATTLE";
    static constexpr const char* PLAIN_MAIN_MENU_QUESTION_KEY = "LOCALTEXT_OPTIONS_CONFIRM_MAIN_MENU_PLAIN";

    // --- the save page (DDDlgOptionsSave.cpp)
    // Builds or refreshes the row of the slot from the description.
    void FillSlotRow(int slot, const CSavedGameSlotInfo& description);
    // Moves the latest-slot marker beside the slot whose description was written last.
    void MarkLatestSlot();
    // Deletes the slot's description and saved campaign and shows the slot as empty.
    void DeleteSlot(int slot);
    // Saves the world map's campaign into the slot (campaign, then description). False, with a notice
    // to the player, when there is no campaign or profile or a file was not written.
    bool SaveIntoSlot(int slot);

    // The campaign date of a slot description: "<era prefix>  <year>, <month>", the era prefix of a
    // negative year being the before-era one.
    static std::u16string FormatCampaignDate(int32_t year, int32_t month);

    // --- state the owner and the tests read
    EPage GetCurrentPage() const { return static_cast<EPage>(m_nCurrentPageImage - PAGE_IMAGE_FIRST_ID); }
    const SSlider& GetSlider(int which) const; // 0 scroll, 1 speed, 2 music, 3 effects
    int GetProfileNumber() const { return m_nProfileNumber; }
    bool IsSlotEmpty(int slot) const { return slot >= 0 && slot < SLOT_COUNT && m_abSlotEmpty[slot]; }
    int GetSelectedSlot() const { return m_nSelectedSlot; }
    char* GetSlotNameBuffer() { return m_szSlotName; }

    // --- results, read by the owner when the dialog closes
    bool m_bReturnedToGame = false; // left through "return to game"
    bool m_bGoToMainMenu = false;   // the main-menu question was answered yes

private:
    void InitGameplayPage();
    void InitVideoPage();
    void InitSoundPage();
    void InitSavePage();

    void ShowGameplayPage(bool show);
    void ShowVideoPage(bool show);
    void ShowSoundPage(bool show);
    void ShowSavePage();
    void HideSavePage();
    // Shows one page and hides the other three.
    void ShowOnly(EPage page);

    void ApplyGameplay();
    void ApplyVideo();
    void ApplySound();
    // Applies the three pages and writes the options file.
    void ApplyAndWrite();

    void HandleGameplayMessage(UINT message, WPARAM wParam, const CPt2i& point);
    void HandleVideoMessage(UINT message, const CPt2i& point);
    void HandleSoundMessage(UINT message, const CPt2i& point);
    void HandleSaveMessage(UINT message, const CPt2i& point);

    // --- helpers
    // A text block from the localised block of the key (an empty block when there is none).
    CTextBlock* NewKeyText(int id, const char* key, const CPt2i& position, int z, bool visible);
    // The ten images of a slider, created hidden at the position; the record takes the first's size.
    void NewSliderImages(int firstSpriteId, int firstImageSetId, int firstFileId, const CPt2i& position,
                         SSlider* slider);
    void SelectLevel(SSlider& slider, int firstSpriteId, int level);
    // The level (1..10) of the slider cell that holds the point; 0 when none. With `clamp` the point is
    // first moved into the slider.
    int LevelAt(const SSlider& slider, const CPt2i& sliderPos, CPt2i point, bool clamp) const;
    bool HandleSliderDown(SSlider& slider, int firstSpriteId, const CPt2i& sliderPos, const CPt2i& point);
    void HandleSliderDrag(SSlider& slider, int firstSpriteId, const CPt2i& sliderPos, const CPt2i& point);
    CDDCmbSprite* NewToggle(int fileId, int imageSetId, int id, const CPt2i& position, bool state);
    // A yes/no question as the child dialog, tagged with the text index of its key (or of tagKey when
    // given: one question in other words).
    void AskQuestion(const char* key, const char* tagKey = nullptr);
    // The name entry for the slot name buffer, tagged with the prompt's text index.
    void OpenNameEntry();
    // Tells the player that saving failed.
    // The failure notice; fileId: the slot file that was not written (-1: none), whose folder tells
    // the reason shown.
    void ShowSaveFailed(int fileId);
    static int TextIndexOf(const char* key);
    // The tag of a question: the text index of its key, or (without texts) a negative number of its own.
    static int QuestionTag(const char* key);
    // The save page's cases of HandleDialogClosing.
    int HandleSaveDialogClosing(CDDDialog* child);
    CPt2i SlotPosition(int slot) const;
    void ShowSlotTexts(int slot, bool used);

    bool m_bSavingAllowed = false;
    bool m_bSaveTabShown = false;
    int32_t m_nProfileNumber = -1;
    bool m_abSlotEmpty[SLOT_COUNT] = {true, true, true, true, true};
    CDDCmbSprite* m_pReturnButton = nullptr;
    CDDCmbSprite* m_pMainMenuButton = nullptr;
    const char* m_pszMainMenuQuestion = MAIN_MENU_QUESTION_KEY;
    CDDCmbSprite* m_pSaveButton = nullptr;
    CDDCmbSprite* m_pMusicSwitch = nullptr;
    CDDCmbSprite* m_pEffectsSwitch = nullptr;
    CDDCmbSprite* m_p16BitColor = nullptr;
    CDDCmbSprite* m_pTrueColor = nullptr;
    CDDCmbSprite* m_pBilinear = nullptr;
    CDDCmbSprite* m_pFog = nullptr;
    CDDCmbSprite* m_pHighDetail = nullptr;
    CDDCmbSprite* m_pCompression = nullptr;
    int32_t m_nCurrentPageImage = -1; // sprite 7..10 of the page in front
    int32_t m_nCurrentTab = -1;       // sprite 12..15 of the pressed tab
    SSlider m_MusicVolume;
    SSlider m_EffectsVolume;
    SSlider m_BattleScroll;
    SSlider m_BattleSpeed;
    CWorldModeServices* m_pWorld = nullptr; // not owned
    char m_szSlotName[256] = {};
    int32_t m_nSelectedSlot = -1;
};
