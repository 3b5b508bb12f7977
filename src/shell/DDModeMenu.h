// The main menu mode (mode 14): seven push buttons over the menu picture - new campaign, load campaign,
// historical battles, multiplayer, options, credits and exit. A button shows its highlighted label
// while the mouse is over it. Exit asks for confirmation first; a confirmed exit goes to the exit
// picture (mode 15), which quits.
#pragma once

#include "shell/DDMode.h"
#include "shell/filedefs.h"

class CDDModeMenu : public CDDMode
{
public:
    static constexpr int BACKGROUND_FILE_ID = FILEID_MENU_PICTURE;
    static constexpr int BUTTON_COUNT = 7;
    static constexpr int BUTTON_X = 376;
    static constexpr int BUTTON_FIRST_Y = 242;
    static constexpr int BUTTON_ROW_HEIGHT = 55;

    // One button of the menu, top to bottom.
    struct SButton
    {
        int spriteId;
        int imageSetId;
        int imageFileId;
        const char* idleTextKey;
        int idleBlockId;
        const char* highlightTextKey;
        int highlightBlockId;
        int targetModeId; // the mode a click asks for; 0 for the options and exit buttons
    };
    static const SButton BUTTONS[BUTTON_COUNT];

    // Sprite ids of the buttons with their own click actions.
    static constexpr int OPTIONS_BUTTON_ID = 6;
    static constexpr int EXIT_BUTTON_ID = 2;

    // The exit confirmation.
    static constexpr int EXIT_DIALOG_X = 213;
    static constexpr int EXIT_DIALOG_Y = 171;
    // Inside the exit question: the message, and the OK and Cancel buttons on one row.
    static constexpr int EXIT_MESSAGE_X = 50;
    static constexpr int EXIT_MESSAGE_Y = 100;
    static constexpr int EXIT_OK_X = 450;
    static constexpr int EXIT_CANCEL_X = 510;
    static constexpr int EXIT_BUTTONS_Y = 295;
    static constexpr int EXIT_DIALOG_BACKGROUND_FILE_ID = FILEID_CONFIRM_BACKGROUND;
    static constexpr int OK_BUTTON_FILE_ID = FILEID_OK_BUTTON_SMALL;
    static constexpr int CANCEL_BUTTON_FILE_ID = FILEID_CANCEL_BUTTON_SMALL;

    explicit CDDModeMenu(CPrevModeData* prevModeData);
    ~CDDModeMenu() override;

    // The picture and the buttons. E_FAIL when the picture does not load.
    HRESULT Init() override;
    HRESULT SpecificAction() override;
    // Mouse moves highlight the button under the mouse; a left click runs the button's action.
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // A confirmed exit question: on to the exit picture (mode 15).
    int HandleDialogClosing(CDDDialog* dialog) override;
    void Release() override;

    // Whether Escape is kept from opening the options (set once the exit question was asked).
    bool IsEscOptionsLocked() const { return m_bEscOptionsLock; }

private:
    void OpenExitConfirmation();
};
