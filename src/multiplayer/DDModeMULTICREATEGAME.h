// The create-game mode (mode 18): the host names the game, may type a port, chooses the battlefield
// terrain on a strip of minimaps (a ring: the chosen one and the four after it; arrows when there are
// more than five) and sets the army budget (six digits), the weather (0..4) and the deployment toggle
// (0..1). OK starts the session manager when needed and hands a session record, as host, to the lobby
// (mode 19); No goes back to the connect mode (17).
//
// Scene ids: toggles 0 OK, 1 No, 5 and 6 the terrain arrows, 7 and 8 the weather arrows, 512 and 513
// the toggle arrows; sprites 2 (port), 3 (game name), 4 (budget) the entry boxes, 9 + k the minimap of
// terrain k, 510 and 511 the frames of the two values. Texts 0..12 labels and values, 13 the caret.
#pragma once

#include "base/Pt2i.h"
#include "multiplayer/MultiEntryMode.h"
#include "shell/MultiHostInfo.h"
#include "shell/MultiplayerGameInfo.h"

#include <string>
#include <vector>

class CDDModeMULTICREATEGAME : public CMultiEntryMode
{
public:
    static constexpr const char* BACKGROUND = "images\\multicreategame\\multicreategame_bkgnd.jpg";
    static constexpr const char* NAME_BOX = "images\\multiconnect\\multiconnect_btn_ip_entry_box.bmp";
    static constexpr const char* PORT_BOX = "images\\multiconnect\\multiconnect_btn_port_entry_box.bmp";
    static constexpr const char* DOWN_ARROW = "images\\multicreategame\\multicreategame_btn_dnarrow.bmp";
    static constexpr const char* UP_ARROW = "images\\multicreategame\\multicreategame_btn_uparrow.bmp";
    static constexpr const char* RIGHT_ARROW = "images\\multiconnect\\multiconnect_btn_arrow_right.bmp";
    static constexpr const char* LEFT_ARROW = "images\\multiconnect\\multiconnect_btn_arrow_left.bmp";
    static constexpr const char* VALUE_FRAME = "images\\multisetup\\multisetup_box1.bmp";
    static constexpr const char* TERRAIN_FOLDER = "data\\bttl3d\\terrain\\";

    static constexpr int OK_ID = 0, NO_ID = 1, PORT_BOX_ID = 2, NAME_BOX_ID = 3, BUDGET_BOX_ID = 4, NEXT_TERRAIN_ID = 5,
                         PREVIOUS_TERRAIN_ID = 6, SETTING_DOWN_ID = 7, SETTING_UP_ID = 8, FIRST_TERRAIN_ID = 9,
                         TOGGLE_DOWN_ID = 512, TOGGLE_UP_ID = 513;
    static constexpr int MAX_TERRAINS = 500;
    static constexpr int PORT_TEXT_ID = 1, NAME_TEXT_ID = 3, BUDGET_TEXT_ID = 5, SETTING_TEXT_ID = 7,
                         TOGGLE_TEXT_ID = 12, CARET_ID = 13;
    static constexpr int NAME_CHARS = 51, PORT_CHARS = 9, BUDGET_CHARS = 6;
    static constexpr CPt2i CHOSEN_TERRAIN_POS{70, 170};
    static constexpr int STRIP_X = 250, STRIP_Y = 170, STRIP_GAP = 40, STRIP_SLOTS = 4;
    static constexpr int TEXT_NOTICE_NO_NETWORK = 20167, TEXT_NAME_SUFFIX = 20853;

    explicit CDDModeMULTICREATEGAME(CPrevModeData* prevModeData);
    ~CDDModeMULTICREATEGAME() override;

    HRESULT Init() override;
    HRESULT SpecificAction() override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // 19 hands the host's session record to the lobby.
    void SignalModeChange(int modeId) override;

    // State, for the tests.
    const CMultiHostInfo& GetInfo() const { return m_Info; }
    const std::u16string& GetGameName() const { return m_strGameName; }
    const std::u16string& GetPort() const { return m_strPort; }
    std::string GetBudgetText() const;
    const CMultiplayerGameInfo& GetGameInfo() const { return m_GameInfo; }
    int GetGameSetting() const { return m_nGameSetting; }
    int GetDeploymentToggle() const { return m_nDeploymentToggle; }
    const std::vector<std::string>& GetTerrains() const { return m_Terrains; }
    // The chosen terrain's index (-1 without terrains) and the terrain shown in strip slot j (-1: none).
    int GetChosenTerrain() const { return m_nChosenTerrain; }
    int GetStripTerrain(int slot) const;

private:
    void InitScene();
    void BuildTerrainList();
    void PlaceTerrains();
    void OnCharacter(char16_t ch) override;
    void ShowValues();
    void PressOk();

    CMultiHostInfo m_Info;
    CMultiplayerGameInfo m_GameInfo;
    std::u16string m_strGameName;
    std::u16string m_strPort;
    std::u16string m_strBudget;
    std::vector<std::string> m_Terrains;
    int m_nChosenTerrain = -1;
    int m_nGameSetting = 2;
    int m_nDeploymentToggle = 0;
    int m_nMinimapWidth = 0;
};
