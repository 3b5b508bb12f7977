// The lobby (mode 19): two players, or one player and a computer opponent, prepare a network battle.
// The host hosts the session and a joining player joins it (the session record comes from the create-
// game or the connect mode). Two place rows show each place's owner, civilisation, side, colour and
// readiness; each player recruits his generals within the game's budget, chats, and gets ready; the host
// starts. When every human place has the other's generals, the lobby writes the multiplayer person file,
// fills the battle set-up record and switches to the deployment (mode 5). Leave goes back to the create-
// game mode (host) or the connect mode (client).
//
// The rules of the places and the exchange with the other machine are the model's (netplay/LobbyPlaces,
// netplay/LobbyExchange): the network thread only stores what arrives (the players that come and go in
// a queue of their own, the messages in the exchange's mailbox) and the frames work it in.
//
// Scene ids: toggles 0 ready, 1 start (host), 2 leave, 3 + s and 6 + s the place-kind arrows of slot s,
// 15 + s and 18 + s the side arrows, 21 + s and 24 + s the colour arrows, 28 recruit, 100100 refill,
// 100101 disband;
// sprites 29..40 the generals' holders, person id + 42 the local generals' portraits (their name under
// them; the job icon and, while the pointer rests on the portrait, the division icon are child sprites),
// 100043 + s and 100046 + s the readiness icons, 100049 + 18 s + c the colour swatches, 100096 the
// minimap, 100102 the chat entry box. Texts 0 the chat window, 1 and 5 the button labels, 2 and 3 the
// budget, 6 + s kinds, 9 + s civilisations, 12 + s sides, 15 the chat entry, 16 its caret.
//
// Recruit makes a new general (one free soldier of light infantry, as a generated person comes) and
// opens his person card at once: the city screen's card outside a campaign, whose recruitment buys his
// troops from the budget left. He gets his holder and portrait when the card closes; when the card's
// recruitment was cancelled (or he was dismissed on it) he goes again. A right click on a portrait
// opens the same card: while the player is not ready it buys troops and may dismiss the general (what
// he cost comes back to the budget; so does a cancelled recruitment, which takes him out as well); once
// ready it only shows him.
#pragma once

#include "base/ColorConversionDB.h"
#include "base/Pt2i.h"
#include "multiplayer/MultiScreenKit.h"
#include "netplay/LobbyPlaces.h"
#include "people/PersonList.h"
#include "shell/DDMode.h"
#include "shell/MultiSession.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CBattleSetup;
class CLobbyExchange;
class CUiButtonSet;

class CDDModeMultiSetup : public CDDMode
{
public:
    static constexpr const char* BACKGROUND = "images\\multisetup\\multisetup_bkgnd.jpg";
    static constexpr const char* BUTTON = "images\\multiconnect\\multiconnect_btn_HostJoin.bmp";
    static constexpr const char* READY_ICON = "images\\multisetup\\multisetup_icon_ready.bmp";
    static constexpr const char* NOT_READY_ICON = "images\\multisetup\\multisetup_icon_NotReady.bmp";
    static constexpr const char* COLOUR_ICON = "images\\multisetup\\multisetup_icon_CivColorGeneric.bmp";
    static constexpr const char* CHAT_BOX = "images\\multisetup\\multisetup_btn_ChatMessEntry_box.bmp";
    static constexpr const char* LEFT_ARROW = "images\\multiconnect\\multiconnect_btn_arrow_left.bmp";
    static constexpr const char* RIGHT_ARROW = "images\\multiconnect\\multiconnect_btn_arrow_right.bmp";
    static constexpr const char* RECRUIT_BUTTON = "images\\wrld\\dlgCityMain_btn_PortraitHolder_NewGeneral.bmp";
    static constexpr const char* REFILL_BUTTON = "images\\wrld\\dlgCityMain_btn_ArmyReFill.bmp";
    static constexpr const char* DISBAND_BUTTON = "images\\wrld\\dlgCityMain_btn_ArmyDisband.bmp";
    static constexpr int HOLDER_FILE_ID = 3475;
    static constexpr const char* PERSON_DATA_FOLDER = "data\\cmn";
    static constexpr const char* COLOUR_CONVERSIONS = "data\\cmn\\cmn_data_PurpleToAll18.cdb";

    static constexpr int READY_ID = 0, START_ID = 1, LEAVE_ID = 2, RECRUIT_ID = 28, FIRST_HOLDER_ID = 29,
                         REFILL_ID = 100100, DISBAND_ID = 100101, CHAT_BOX_ID = 100102, MINIMAP_ID = 100096;
    static int KindRightId(int slot) { return 3 + slot; }
    static int KindLeftId(int slot) { return 6 + slot; }
    static int SideRightId(int slot) { return 15 + slot; }
    static int SideLeftId(int slot) { return 18 + slot; }
    static int ColourRightId(int slot) { return 21 + slot; }
    static int ColourLeftId(int slot) { return 24 + slot; }
    static int ReadyIconId(int slot) { return 100043 + slot; }
    static int NotReadyIconId(int slot) { return 100046 + slot; }
    static int SwatchId(int slot, int colour) { return 100049 + 18 * slot + colour; }
    static int KindTextId(int slot) { return 6 + slot; }
    static int CivilisationTextId(int slot) { return 9 + slot; }
    static int SideTextId(int slot) { return 12 + slot; }
    static constexpr int CHAT_TEXT_ID = 0, BUDGET_TEXT_ID = 3, CHAT_ENTRY_ID = 15, CHAT_CARET_ID = 16;
    // A general's portrait sprite; its picture's image set; the sprites of its job and division icons.
    static int PortraitId(int32_t personId) { return personId + 42; }
    static int PortraitSetId(int32_t personId) { return 200000 + personId; }
    static int JobIconId(int32_t personId) { return 300000 + personId; }
    static int DivisionIconId(int32_t personId) { return 400000 + personId; }
    static constexpr int JOB_SHEET_ID = 100300, DIVISION_SHEET_ID = 100301, PORTRAIT_TOP = 3;
    static constexpr int ROW_Y[LOBBY_SLOT_COUNT] = {77, 117};
    static constexpr CPt2i MINIMAP_POS{679, 85}, BUDGET_LABEL_POS{57, 400}, BUDGET_POS{220, 400},
                           CHAT_POS{679, 380}, CHAT_BOX_POS{675, 600}, READY_POS{57, 700}, START_POS{260, 700},
                           LEAVE_POS{919, 732}, RECRUIT_POS{57, 600}, REFILL_POS{118, 604}, DISBAND_POS{160, 604}, HOLDER_POS{57, 440},
                           NOTICE_POS{212, 170}, CARD_POS{213, 171};
    static constexpr int CHAT_WIDTH = 315, CHAT_HEIGHT = 196, CHAT_CHARS = 200, CHAT_WINDOW_CHARS = 599;
    static constexpr int HOLDERS = 12;
    // A refill tops each division up by at most this share of its size.
    static constexpr int REFILL_PERCENT = 25;
    static constexpr DWORD DEFAULT_PORT = 20000, JOIN_WAIT_MS = 5000;

    // Texts.
    static constexpr int TEXT_READY = 20856, TEXT_READY_TIP = 20934, TEXT_START = 20201, TEXT_START_TIP = 20935,
                         TEXT_OPEN = 20761, TEXT_CLOSED = 20762, TEXT_COMPUTER = 20763, TEXT_SIDE_0 = 20757,
                         TEXT_SIDE_1 = 20758, TEXT_BUDGET = 20196, TEXT_NO_GENERALS = 20858,
                         TEXT_NOT_ALL_READY = 20900, TEXT_HOST_FAILED = 20186, TEXT_JOIN_FAILED = 20203,
                         TEXT_REINIT_FAILED = 20204, TEXT_JOINED = 20208, TEXT_LEFT = 20209, TEXT_NOW_HOST = 20771,
                         TEXT_REFILL_TIP = 20958, TEXT_DISBAND_TIP = 20959, TEXT_FIRST_CIVILISATION = 20349;

    explicit CDDModeMultiSetup(CPrevModeData* prevModeData);
    ~CDDModeMultiSetup() override;

    HRESULT Init() override;
    HRESULT SpecificAction() override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    int HandleDialogClosing(CDDDialog* dialog) override;
    // On the session's thread: players that come and go, messages, host migration.
    HRESULT HandleDirectPlayMessage(void* userContext, DWORD messageType, void* message) override;
    // 5 hands the battle set-up record over (the computer armies generated, the person file written);
    // 18 a host record with the player's name.
    void SignalModeChange(int modeId) override;
    void Release() override;

    // True while a further player may join (fewer than two places used, no start under way).
    bool IsAcceptingPlayers() const { return m_bAcceptingPlayers.load(); }
    bool AnswersHostEnumeration() const override { return IsAcceptingPlayers(); }

    // State, for the tests.
    const CMultiSession& GetSession() const { return m_Session; }
    const CLobbyPlaces& GetPlaces() const { return m_Places; }
    const CPersonList& GetLocalGenerals() const { return m_LocalGenerals; }
    int GetBudget() const { return m_nBudget; }
    int GetLocalSlot() const;
    bool IsHost() const { return m_Session.m_bIsHost != 0; }
    bool HasFailed() const { return m_bHostFailed || m_bJoinFailed; }
    const std::u16string& GetChatWindow() const { return m_strChatWindow; }
    const std::u16string& GetChatEntry() const { return m_strChatEntry; }
    CLobbyExchange* GetExchange() const { return m_pExchange.get(); }
    // The local player's generals: one more recruited, his card open at once (false with 12, once ready,
    // while a dialog is open or when no person could be made), their divisions refilled from the budget left
    // (CCastle::RefillDivisions, a quarter of each division at most, for the local place's
    // civilisation), or all disbanded (the whole budget back).
    bool RecruitGeneral();
    void RefillGenerals();
    void DisbandGenerals();
    // The hand-over: the computer armies, the person file and the battle set-up record (also what mode 5
    // receives).
    CBattleSetup* BuildBattleSetup();
    // The person card of a local general (false: none for that person); editable while not ready.
    bool OpenPersonCard(CPerson* general);
    // The general just recruited whose card is open (he has no portrait yet), -1 when none.
    int32_t GetPendingGeneralId() const { return m_nPendingGeneralId; }
    // The local generals that stand on a holder (all but the one whose card is still open).
    int GetPortraitCount() const;
    // The gold spent on a local general so far (his recruitment, refills and the card's purchases).
    int GetSpending(int32_t personId) const;

private:
    struct SPlayerEvent
    {
        enum class EKind
        {
            Created,
            Destroyed,
            HostMigrated,
        } kind = EKind::Created;
        uint32_t nPlayer = 0;
        std::u16string strName;
        bool bLocal = false;
        bool bHost = false;
    };

    void InitScene();
    void InitPlaceRows();
    void InitGeneralsPanel();
    bool HostOrJoin();
    void ProcessPlayerEvents();
    void ProcessPlaceMessages();
    void ProcessChatLines();
    void SendPlaces(uint8_t nType);
    void SendOwnEntry();
    void RefreshRows();
    void RefreshBudget();
    void RefreshGenerals();
    void RemovePortraits();
    void CreatePortrait(CPerson* general, int holderId);
    void ShowDivisionIcons(const CPt2i& point);
    CPerson* GeneralAt(const CPt2i& point) const;
    bool OpenCard(CPerson* general, bool isNew);
    void ClosePersonCard(CDDDialog* card);
    void RemoveGeneral(CPerson* general);
    int32_t GetCommanderId() const;
    void MakeCommander(int32_t personId);
    void AddChatLine(const std::u16string& strName, const std::u16string& strLine);
    void AddChatNote(const std::u16string& strName, int textIndex);
    void OnCharacter(char16_t ch);
    void OnButton(int id);
    void PressReady();
    void PressStart();
    void Leave();
    void Fail(int textIndex);
    bool IsLocalReady() const;
    bool ControlsLocked() const;
    std::u16string NameOf(uint32_t nPlayer) const;
    std::vector<int32_t> Sides() const;

    CMultiSession m_Session;
    CLobbyPlaces m_Places;
    std::unique_ptr<CLobbyExchange> m_pExchange;
    std::mutex m_EventsLock; // the players' events from the session's thread
    std::vector<SPlayerEvent> m_Events;
    std::map<uint32_t, std::u16string> m_Names;
    uint32_t m_nLocalPlayer = 0;
    uint32_t m_nOtherPlayer = 0;
    uint32_t m_nHostPlayer = 0; // the session's host (0 until known)
    CPersonList m_LocalGenerals; // owned
    CPersonList m_ComputerGenerals[LOBBY_SLOT_COUNT]; // owned, made at the start
    int m_nBudget = 0;
    int m_nBudgetBeforeCard = 0; // the budget when the person card opened
    std::map<int32_t, int> m_Spending; // person id -> gold spent on him
    int32_t m_nPendingGeneralId = -1;  // the recruit whose card is open
    std::vector<int32_t> m_PortraitIds; // the persons whose portraits are shown
    std::u16string m_strChatWindow;
    std::u16string m_strChatEntry;
    std::atomic<bool> m_bAcceptingPlayers{false};
    bool m_bHostFailed = false;
    bool m_bJoinFailed = false;
    bool m_bReinitFailed = false;
    bool m_bFailureShown = false;
    bool m_bAborting = false;
    bool m_bCursorPushed = false;
    bool m_bSetupBuilt = false;
    CColorConversionDB m_ColourConversions;
    bool m_bColourConversionsRead = false;
    multiscreen::CEntryCaret m_Caret;
    std::unique_ptr<CUiButtonSet> m_pButtons;
};
