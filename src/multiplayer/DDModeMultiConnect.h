// The connect mode (mode 17): the first screen of network play. The player types his name and, if he
// wants, a host address and a port to search at; the games found are listed as numbered rows (at most
// 100, six shown, with arrows to scroll); a selected game shows its settings and terrain minimap and can
// be joined (the session record goes to the lobby, mode 19). Create game goes to mode 18, No back to the
// main menu.
//
// A host search runs across frames: the mode asks the session manager to search, keeps drawing and
// taking input with the wait cursor and the busy text, and lists the answers when the wait is over (4 s
// at the start, 10 s on request). A game of another version text (another build or other battle data)
// cannot be selected: it would desynchronise later.
//
// Scene ids: toggles 0 No, 4 Join, 5 Create game, 6 Search again, 7 and 8 the list's arrows, 9 + i the
// game rows; sprites 1 (address), 2 (port) and 3 (name) the entry boxes; 110 the minimap. Texts 0..10
// labels and typed texts, 11 + i the row texts, 112..120 the game-information panel, 121 the caret.
#pragma once

#include "base/Pt2i.h"
#include "multiplayer/MultiEntryMode.h"
#include "shell/MultiJoinInfo.h"
#include "shell/MultiplayerGameInfo.h"

#include <string>
#include <vector>

class CDDCmbSprite;

class CDDModeMultiConnect : public CMultiEntryMode
{
public:
    static constexpr const char* BACKGROUND = "images\\multiconnect\\multiconnect_bkgnd.jpg";
    static constexpr const char* ENTRY_BOX = "images\\multiconnect\\multiconnect_btn_players_name_entry_box.bmp";
    static constexpr const char* PORT_BOX = "images\\multiconnect\\multiconnect_btn_port_entry_box.bmp";
    static constexpr const char* BUTTON = "images\\multiconnect\\multiconnect_btn_HostJoin.bmp";
    static constexpr const char* UP_ARROW = "images\\multiconnect\\multiconnect_btn_uparrow.bmp";
    static constexpr const char* DOWN_ARROW = "images\\multiconnect\\multiconnect_btn_dnarrow.bmp";
    static constexpr const char* ROW = "images\\multiconnect\\multiconnect_btn_gameList_entry.bmp";

    static constexpr int NO_ID = 0, ADDRESS_BOX_ID = 1, PORT_BOX_ID = 2, NAME_BOX_ID = 3, JOIN_ID = 4, CREATE_ID = 5,
                         SEARCH_ID = 6, UP_ID = 7, DOWN_ID = 8, FIRST_ROW_ID = 9, MINIMAP_ID = 110;
    static constexpr int ROW_IMAGE_SET = 7, MINIMAP_IMAGE_SET = 108;
    static constexpr int BUSY_TEXT_ID = 3, ADDRESS_TEXT_ID = 7, PORT_TEXT_ID = 8, NAME_TEXT_ID = 9,
                         LIST_HEADING_ID = 10, FIRST_ROW_TEXT_ID = 11, CARET_ID = 121;
    static constexpr int BUDGET_LABEL_ID = 114, BUDGET_ID = 115, SETTING_LABEL_ID = 116, SETTING_ID = 117,
                         TOGGLE_LABEL_ID = 119, TOGGLE_ID = 120, MINIMAP_LABEL_ID = 113;
    static constexpr int MAX_ROWS = CDDMode::MAX_FOUND_HOSTS, SHOWN_ROWS = 6;
    static constexpr int ADDRESS_CHARS = 20, PORT_CHARS = 9, NAME_CHARS = 10;
    static constexpr DWORD DEFAULT_PORT = 20000;
    static constexpr DWORD FIRST_SEARCH_MS = 4000, SEARCH_MS = 10000;
    static constexpr CPt2i NO_POS{919, 732}, JOIN_POS{360, 645}, SEARCH_POS{258, 580}, UP_POS{536, 244},
                           DOWN_POS{536, 530}, FIRST_SLOT_POS{71, 245}, MINIMAP_POS{671, 320},
                           NOTICE_POS{212, 170};
    static constexpr int TEXT_NOTICE_NO_NETWORK = 20167, TEXT_NOTICE_NO_NAME = 20854, TEXT_NOTICE_VERSION = 21891;

    // A game of the last search: what its row shows and what joining it needs.
    struct SGameRow
    {
        std::u16string strSessionName;
        CMultiplayerGameInfo gameInfo;
        std::string strHostAddress;
    };

    explicit CDDModeMultiConnect(CPrevModeData* prevModeData);
    ~CDDModeMultiConnect() override;

    HRESULT Init() override;
    HRESULT SpecificAction() override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // 19 hands a session record (the selected game, as a joining player), 18 a host record with the
    // name; every change writes the player-name file first.
    void SignalModeChange(int modeId) override;
    void Release() override;

    // Starts a host search at the typed address (none: broadcast) and port (none: 20000); the rows are
    // listed once nWaitMs have passed.
    void RefreshGameList(bool bShowBusy, DWORD nWaitMs);

    // State, for the tests.
    const CMultiJoinInfo& GetInfo() const { return m_Info; }
    const std::u16string& GetAddress() const { return m_strAddress; }
    const std::u16string& GetPort() const { return m_strPort; }
    const std::u16string& GetPlayerName() const { return m_strName; }
    bool IsSearching() const { return m_bSearching; }
    std::string GetSearchedHost() const { return m_strSearchedHost; }
    DWORD GetSearchedPort() const { return m_nSearchedPort; }
    int GetListedCount() const { return static_cast<int>(m_Rows.size()); }
    int GetTopRow() const { return m_nTopRow; }
    int GetSelectedRow() const { return m_nSelectedRow; }
    bool IsJoinEnabled() const;
    // The sprite of row i (9 + i).
    static int RowId(int row) { return FIRST_ROW_ID + row; }
    // Where slot 0..5 of the list sits (each row 5 pixels below the one above it).
    CPt2i GetGameRowPos(int slot) const;
    // The rows from the last search (test hook: also how a test lists games without a network).
    void ListGames(std::vector<SGameRow> rows);

private:
    void InitScene();
    void FinishSearch();
    void ShowRows();
    void ShowGameInfo();
    void HideGameInfo();
    void SelectRowAt(const CPt2i& point);
    void OnCharacter(char16_t ch) override;
    void SetJoinEnabled(bool bEnabled);
    CDDCmbSprite* Toggle(int id) const;

    CMultiJoinInfo m_Info;
    std::u16string m_strAddress;
    std::u16string m_strPort;
    std::u16string m_strName;
    std::vector<SGameRow> m_Rows;
    int m_nTopRow = -1;      // the first row shown; -1 while the list is empty
    int m_nSelectedRow = -1; // -1 for none
    bool m_bJoinPressed = false;
    bool m_bDirectPlayFailed = false;
    bool m_bSearching = false;
    bool m_bBusyShown = false;
    uint32_t m_nSearchEnd = 0;
    std::string m_strSearchedHost;
    DWORD m_nSearchedPort = 0;
    int m_nRowHeight = 0;
};
