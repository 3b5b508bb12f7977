// The campaign-load mode (mode 8): the five saved-game slots of the current profile; the player
// selects a used slot and loads it into the world map mode (start record of kind 3 naming the saved
// campaign file), deletes it after a question, or goes back to the main menu. A slot whose saved
// campaign cannot be read is not handed on: a notice says so and the screen stays.
#pragma once

#include "shell/DDMode.h"
#include "shell/filedefs.h"

class CDDCmbSprite;
class CSavedGameSlotInfo;

class CDDModeCLoad : public CDDMode
{
public:
    static constexpr int SLOT_COUNT = 5;
    static constexpr int BACKGROUND_FILE_ID = FILEID_CLOAD_BACKGROUND;
    static constexpr int BACK_BUTTON_FILE_ID = FILEID_NO_BUTTON_BIG_CLOAD;
    static constexpr int NOTICE_BACKGROUND_FILE_ID = FILEID_ERROR_NOTICE_BACKGROUND;
    static constexpr const char* LOAD_BUTTON_IMAGE = "images\\cmn\\cmn_btn_loadSavedSlot.bmp";
    static constexpr const char* DELETE_BUTTON_IMAGE = "images\\cmn\\cmn_btn_deleteSavedSlot.bmp";
    static constexpr const char* NOT_READABLE_KEY = "LOCALTEXT_CLOAD_SLOT_NOT_READABLE";
    // The row text of a slot whose saved campaign file is missing.
    static constexpr const char* CAMPAIGN_MISSING_KEY = "LOCALTEXT_CLOAD_SLOT_CAMPAIGN_MISSING";
    // The latest-slot marker, right of the save time on its line (x from the row's left).
    static constexpr int LATEST_MARKER_X = 180;

    // Scene ids.
    static constexpr int LOAD_BUTTON_ID = 0, BACK_BUTTON_ID = 1, DELETE_BUTTON_ID = 2;
    static constexpr int SLOT_BUTTON_FIRST_ID = 3; // + slot (image set the same)
    static constexpr int FLAG_FIRST_ID = 21, FLAG_BKGND_FIRST_ID = 15, PORTRAIT_FIRST_ID = 9; // + slot
    static constexpr int FLAG_SET_FIRST = 50029, FLAG_BKGND_SET_FIRST = 50010, PORTRAIT_SET_FIRST = 9;
    static constexpr int TITLE_TEXT = 0;
    static constexpr int SLOT_NAME_TEXT = 1, SAVE_DATE_TEXT = 7, SAVE_TIME_TEXT = 13; // + slot
    static constexpr int NATION_LABEL_TEXT = 19, NATION_NAME_TEXT = 25;
    static constexpr int RULER_LABEL_TEXT = 31, RULER_NAME_TEXT = 37;
    static constexpr int DATE_LABEL_TEXT = 43, CAMPAIGN_DATE_TEXT = 49;
    static constexpr int LATEST_MARKER_TEXT = 55;
    static constexpr int NOTICE_TEXT_ID = 1;
    static constexpr int FIRST_SLOT_X = 178, FIRST_SLOT_Y = 92, SLOT_GAP = 15;
    static constexpr int BACK_X = 820, BACK_Y = 700;

    explicit CDDModeCLoad(CPrevModeData* prevModeData);
    ~CDDModeCLoad() override;

    HRESULT Init() override;
    HRESULT SpecificAction() override { return S_OK; }
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    int HandleDialogClosing(CDDDialog* dialog) override;
    void Release() override { ReleaseScene(); }

    void FillSlotRow(int slot, const CSavedGameSlotInfo& description);
    void MarkLatestSlot();
    void DeleteSlot(int slot);

    int GetProfileNumber() const { return m_nProfileNumber; }
    int GetSelectedSlot() const { return m_nSelectedSlot; }
    bool IsSlotEmpty(int slot) const { return slot < 0 || slot >= SLOT_COUNT || m_abSlotEmpty[slot]; }
    // Whether the saved campaign of the slot opens and reads with at least one campaign.
    bool IsSavedCampaignReadable(int slot) const;

private:
    // Hides the tooltip shown (a dialog opens over its button, or the button becomes inactive).
    void HideShownToolTip();
    void LoadSelectedSlot();
    void ShowSlotTexts(int slot, bool used);

    int m_nProfileNumber = -1;
    bool m_abSlotEmpty[SLOT_COUNT] = {true, true, true, true, true};
    CDDCmbSprite* m_pLoadButton = nullptr;
    CDDCmbSprite* m_pBackButton = nullptr;
    int m_nSelectedSlot = -1;
};
