// The mode framework: the base of every game mode and the payloads the shell itself defines. The
// transfer record handed from one mode to the next is in shell/ModeData.h.
#pragma once

#include "base/StrToIntMap.h"
#include "base/wlib_math.h"
#include "platform/win32.h"
#include "shell/ModeData.h"

#include <map>
#include <string>
#include <utility>

class CDDScene;
class CDDDialog;
class CDDSprite;
class CVideoClip;
class CCampaignData;
class CMultiplayerGameInfo;
class CWorldModeServices;
struct DPNMSG_ENUM_HOSTS_RESPONSE;

// The payload of the campaign-end mode. The campaign passes to that mode; this record never deletes it.
class CCmpgnEndData : public CModeData
{
public:
    bool m_bRetired = false;
    bool m_bVictory = false;
    CCampaignData* m_pCampaign = nullptr;
};

// One host found by host enumeration.
struct CFoundHost
{
    uint8_t m_guidInstance[16] = {};
    CMultiplayerGameInfo* m_pGameInfo = nullptr; // read from the host's application data
    uint32_t m_dwGameInfoSize = 0;
    std::string m_HostAddress;
    std::u16string m_SessionName; // empty when the host gave none
    CFoundHost* m_pNext = nullptr;
};

class CDDMode
{
public:
    CDDMode();
    CDDMode(const CDDMode&) = delete;
    CDDMode& operator=(const CDDMode&) = delete;
    virtual ~CDDMode();

    // --- virtual operations, in the order of their slots
    virtual HRESULT HandleDirectPlayMessage(void* userContext, DWORD messageType, void* message);
    virtual void PrepareForRendering();
    virtual void SignalModeChange(int modeId);
    virtual HRESULT Init() = 0;
    virtual HRESULT SpecificAction() = 0;
    virtual HRESULT Render();
    virtual LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual int HandleDialogClosing(CDDDialog* dialog);
    virtual void HandleVideoEnded() {}
    virtual void HandleOptionsDialogClosing(CDDDialog* optionsDialog);
    virtual void HandleOptionsDialogOpening() {}
    virtual void Release() = 0;

    // --- entries the shell calls: each runs inside CallWithStreams
    HRESULT Action();
    LRESULT RouteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HRESULT HandleDirectPlayEntry(void* userContext, DWORD messageType, void* message);

    // The random set of the simulation this mode runs (the world map's campaign, a battle mode's
    // battle); null for a mode without one.
    virtual CRandomStreams* GetSimulationStreams() { return nullptr; }
    // The way into the mode: runs `call` (a call of the mode or of its dialogs) with the mode's
    // simulation set current, so that whatever the mode draws comes from its own set (a mode without
    // one leaves the current set as it is). The shell's entries above run through it, and so does the
    // mode's Init (GAME_InitMode); whoever else calls into a mode from outside (a test) uses it too.
    template <class F> decltype(auto) CallWithStreams(F&& call)
    {
        CRandomScope scope(GetSimulationStreams());
        return std::forward<F>(call)();
    }

    // --- services for the modes
    void SetModeId(int id);
    int GetModeId() const { return m_nModeId; }
    const char* GetModeName() const;
    static const char* GetModeName(int id);
    void NewDialog(CDDDialog* dialog);
    void CloseDialog();
    void NewOptionsDialog();
    HRESULT PlayVideo(int fileId, bool skippable);
    void StopVideo();
    HRESULT SetTrueColourForVideo();
    int GetImageId(const char* imageFileName);
    void ClearFoundHosts();
    void EnumerateHosts(const uint8_t* applicationGuid, const char* hostAddress, DWORD port);
    void AddFoundHost(const DPNMSG_ENUM_HOSTS_RESPONSE* response);
    int CountFoundHosts();
    // The rows the connect mode shows: answers beyond them are dropped.
    static constexpr int MAX_FOUND_HOSTS = 100;
    // More than any game information record holds (its texts are bounded).
    static constexpr size_t MAX_GAME_INFO_BYTES = 1024;

    CPrevModeData* GetPrevModeData() const { return m_pPrevModeData; }
    CPrevModeData* TakePrevModeData();
    void DeletePrevModeData();
    bool IsChangeRequested() const { return m_bChangeRequested; }
    CDDScene* GetScene() const { return m_pScene; }
    CDDDialog* GetCurrentDialog() const { return m_pCurrentDialog; }
    // How many dialogs have closed in this mode (every kind: modal or not, the options, the quit
    // question). A mode whose frames stop while a modal dialog is open compares it between frames to
    // learn that a dialog came and went.
    unsigned GetClosedDialogCount() const { return m_nClosedDialogs; }
    bool IsRecordingScreenshots() const { return m_bRecordingScreenshots; }
    int GetScreenshotCounter() const { return m_nScreenshotCounter; }

    // The frame recorder (the R key) writes every frame as a picture; it stops with one line on
    // standard error when the game folder's disk has less than this left.
    static constexpr uint64_t RECORDING_MIN_FREE_BYTES = 1ull << 30;
    // One recording stops by itself after this many pictures (about 2 GB at 1024 x 768) or this long.
    static constexpr int RECORDING_MAX_PICTURES = 900;
    static constexpr DWORD RECORDING_MAX_MS = 10 * 60 * 1000;
    // Starts or stops the frame recorder, saying so on the terminal (with the reason when it stops by
    // itself).
    void SetRecordingScreenshots(bool bOn, const char* pszStopReason);
    // The character that starts and stops the frame recorder on every screen (R, either case): a screen
    // that reacts to any character leaves it to the recorder.
    static bool IsRecorderKey(WPARAM wParam) { return wParam == 'r' || wParam == 'R'; }
    // Bytes free on the disk of the game folder; tests replace it (null: the real one).
    using FreeSpaceProbe = uint64_t (*)();
    static void SetFreeSpaceProbe(FreeSpaceProbe probe);
    bool AreOptionsAllowed() const { return m_bOptionsAllowed; }
    void SetOptionsAllowed(bool allowed) { m_bOptionsAllowed = allowed; }
    void SetEscOptionsLock(bool locked) { m_bEscOptionsLock = locked; }
    bool IsVideoPlaying() const { return m_pVideoClip != nullptr; }
    void SetIgnoreNetwork(bool ignore) { m_bIgnoreNetwork = ignore; }
    bool IsIgnoringNetwork() const { return m_bIgnoreNetwork; }

    // What the options dialog needs of the world map mode: the world map mode itself, null in any other.
    virtual CWorldModeServices* GetWorldModeServices() { return nullptr; }

    // Whether a scene tooltip keeps clear of the sprite (besides the sprite it describes): the base
    // answers DD_IsToolTipObstacle (the toggles and the sprites with a tooltip); a mode adds the other
    // sprites a press acts on.
    virtual bool IsToolTipObstacle(const CDDSprite& sprite) const;

    // Whether this mode answers the host enumerations of other players (an open lobby does).
    virtual bool AnswersHostEnumeration() const { return false; }

    // The 3-D battle mode's pending selections, in the order Escape cancels them. Other modes have none.
    virtual bool IsPendingSelectionOpen(int which) const { (void)which; return false; }
    virtual void CancelPendingSelection(int which) { (void)which; }

    // Whether closing the window should ask first: the mode holds a campaign. The base answers for the
    // world map (its services' campaign); every other mode that holds one (the 3-D battle's, carried
    // into the after-battle mode) answers itself.
    virtual bool HoldsCampaign();
    // Whether leaving for the main menu loses play a save could have kept: a campaign of the world map
    // or of a campaign battle. A single or network battle carries a campaign only for its persons and
    // is never saved. The base answers HoldsCampaign; the battle modes narrow it to campaign battles.
    virtual bool HoldsSavableCampaign() { return HoldsCampaign(); }
    // The question before the window closes on a held campaign (text LOCALTEXT_CONFIRM_QUIT_CAMPAIGN,
    // tagged QUIT_QUESTION_TAG, laid out as the options' questions); yes ends the game (mode 0), no
    // leaves everything as it was. With a dialog open (the options, a question of theirs, a notice) the
    // question opens on top of the innermost one, which waits under it. False when the question is
    // already open: a second close answers it, so that the window can always be closed.
    bool AskBeforeClosing();
    bool IsQuitQuestionOpen() const;
    static constexpr int QUIT_QUESTION_TAG = -101;
    static constexpr const char* QUIT_QUESTION_KEY = "LOCALTEXT_CONFIRM_QUIT_CAMPAIGN";

    // The player notices the shell queues (GAME_QueuePlayerNotice) open as a notice dialog with this
    // tag, centred like the questions; a click or a key closes it.
    static constexpr int PLAYER_NOTICE_TAG = -100;
    static constexpr int PLAYER_NOTICE_X = 213, PLAYER_NOTICE_Y = 171;
    static constexpr int PLAYER_NOTICE_TEXT_X = 50, PLAYER_NOTICE_TEXT_Y = 50;

    // Tooltip state of the scene's sprites (the shown tooltip itself is the scene's).
    CDDSprite* GetHoveredSprite() const { return m_pHoveredSprite; }
    bool IsTooltipPlaced() const { return m_bTooltipPlaced; }

protected:
    // The bodies of the shell's entries (Action, RouteMessage, HandleDirectPlayEntry), with the mode's
    // set current.
    HRESULT RunAction();
    LRESULT RunRouteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HRESULT RunDirectPlayEntry(void* userContext, DWORD messageType, void* message);
    // Makes the in-game options dialog (CDDDlgOptions) at (0, 0): whether this is the world map mode
    // (saving is then allowed and the world map mode is this mode), and whether the main menu found the
    // saved campaign of the first profile. A null result makes NewOptionsDialog open nothing.
    virtual CDDDialog* CreateOptionsDialog(bool inWorldMap, bool savedCampaignFound);
    // Whether the closing options dialog asks to go back to the main menu (its "go to main menu" result).
    virtual bool OptionsDialogWantsMainMenu(CDDDialog* optionsDialog);
    // Deletes the scene (and the dialog it holds); safe to call more than once. The base destructor
    // calls it too, so a mode frees its scene in one place.
    void ReleaseScene();
    // Whether this mode shows a waiting player notice now (a scene, no clip; not the opening clip or
    // the intro), and showing the oldest.
    bool CanShowPlayerNotice() const;
    void ShowPlayerNotice();
    // The tooltip step of Action: follows the scene sprite under the mouse and shows its tooltip once
    // the mouse has stayed DDDLG_TOOLTIP_DELAY ms on it.
    void UpdateTooltips();
    // After a dialog opened or closed, the widgets under the mouse (the mode's highlights, the dialog's
    // tooltips) take their hover state from the mouse position at once: one mouse move at the last
    // position the mode saw goes through the dialogs and the mode, as a real one would.
    void RefreshHover();
    // The quit question asked over an open dialog, once answered: taken out of its parent and acted on.
    void ResolveQuitQuestionOverDialog();

    CVideoClip* m_pVideoClip = nullptr;
    CDDScene* m_pScene = nullptr;
    CDDDialog* m_pCurrentDialog = nullptr;
    CPrevModeData* m_pPrevModeData = nullptr;
    bool m_bEscOptionsLock = false;
    CStrToIntMap m_ImageIds;
    int m_nSavedColourDepth = 0;
    CRITICAL_SECTION m_csFoundHosts;
    CFoundHost* m_pFoundHosts = nullptr;
    bool m_bOptionsAllowed = true;
    int m_nMouseX = 0;
    int m_nMouseY = 0;
    CDDSprite* m_pHoveredSprite = nullptr;
    // The scene sprite a click was on: its tooltip stays hidden until the mouse leaves it.
    const CDDSprite* m_pTooltipClicked = nullptr;
    DWORD m_dwHoverStart = 0;
    bool m_bDialogOpen = false;
    unsigned m_nClosedDialogs = 0;
    bool m_bMouseKnown = false;  // a mouse move has given m_nMouseX/Y
    bool m_bHoverStale = false;  // a dialog opened or closed since the last hover refresh
    // The quit question opened as the child of an open dialog (not owned: its parent deletes it).
    CDDDialog* m_pQuitQuestionOverDialog = nullptr;
    bool m_bTooltipPlaced = false;
    int m_nScreenshotCounter = 0;
    bool m_bRecordingScreenshots = false;
    int m_nRecordedPictures = 0;  // in the current recording
    DWORD m_dwRecordingStart = 0; // GetTickCount at its start
    int m_nModeId = 0;
    bool m_bChangeRequested = false;
    bool m_bDepthChangedForVideo = false;
    bool m_bIgnoreNetwork = false;
    bool m_bVideoSkippable = false;
    // The open dialog was handed to the scene, which deletes it when it is destroyed; otherwise the
    // mode deletes it itself when it is destroyed with the dialog open.
    bool m_bSceneHoldsDialog = false;
};
