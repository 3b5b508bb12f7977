// The world map mode (mode 6): the campaign map on a scrolling scene with its minimap, the 20 ms timed
// update, the popup queue, the campaign's end and its hand-over, loading and saving the campaign.
//
// How a visit starts is the start record (CWrldStartInfo) the previous mode hands over; the mode keeps
// a deep copy of it. Kinds 1 and 4 carry the campaign itself, kind 2 the campaign and the battle's
// return record (the battle report opens with the computed figures), kind 3 a saved-game file whose
// campaign Init reads. Init refuses, with a logged reason and a notice for the player, a missing map
// background, a kind-3 record without its pair, a slot that is missing, empty or unreadable, and a
// campaign whose ids do not fit the map's id plan (WrldUiLayer.h); the shell then goes back to where
// the player came from (the campaign loader, the campaign menu or the main menu).
//
// Clicks belong to the map. Escape opens the options dialog (save page, main menu with a question);
// closing the window asks first (CDDMode::AskBeforeClosing); Alt+X ends the game at once.
//
// Once LeaveWorldMode has handed the campaign over (to the campaign-end mode or a battle), the mode
// touches it no more: every chain that can leave checks the leaving flag.
#pragma once

#include "base/ColorConversionDB.h"
#include "base/Pt2i.h"
#include "base/RandomStreams.h"
#include "base/UIntMap.h"
#include "campaign/CampaignEventListener.h"
#include "campaign/CampaignSession.h"
#include "people/IntSet.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"
#include "shell/WorldModeServices.h"
#include "shell/WrldStartInfo.h"
#include "worldmap/WrldArmyMenuPanel.h"
#include "ui/ButtonSet.h"
#include "ui/PopupQueue.h"
#include "worldmap/WrldIdPlan.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCampaignData;
class CDDScrollScene;
class CEventData;
class CWorldArmy;
class CCastle;
class CNation;
class CPerson;
class CDDSprite;
class CDDImageSet;
class CPathMapInformation;
class CWorldArmyRoutes;
class CWrldEngagementFront;
class CCampaignTurn;
class CWrldTurnFront;
class CWrldEventFront;
class CCampaignEvents;
class CDDDlgPalace;
class ICampaignTurnFront;

class CDDModeWrld : public CDDMode, public CCampaignEventListener, public CWorldModeServices
{
public:
    // The layout of the 1024 x 768 screen: the map view is the screen less a band of 155 pixels at the
    // bottom; the bottom panel (1024 x 176) starts 176 pixels above the bottom; the minimap (521 x 150)
    // lies 10 pixels right and 16 down from the panel's top-left.
    static constexpr int SCREEN_WIDTH = 1024, SCREEN_HEIGHT = 768;
    static constexpr int VIEW_BOTTOM_BAND = 155;
    static constexpr int PANEL_WIDTH = 1024, PANEL_HEIGHT = 176;
    static constexpr int MINIMAP_WIDTH = 521, MINIMAP_HEIGHT = 150;
    static constexpr int MINIMAP_DX = 10, MINIMAP_DY = 16;
    static constexpr const char* BACKGROUND_PATH = "images\\wrld\\CampaignLong\\wrld_bkgnd_big.bmp";
    static constexpr const char* COLOUR_CONVERSION_PATH = "data\\cmn\\cmn_data_PurpleToAll18.cdb";
    static constexpr const char* EVENT_DATABASE_PATH = "data\\wrld\\event\\wrld_event_db.edb";
    static constexpr int FILEID_MINIMAP = 2328;
    static constexpr int FILEID_MINIMAP_FRAME = 2839;
    // The scene's text block of the loading texts.
    static constexpr int LOADING_TEXT_ID = 90001;

    // Takes a deep copy of the start record (the transfer record's payload) and deletes the transfer
    // record. Kinds 1, 2 and 4: the campaign becomes the mode's at once.
    explicit CDDModeWrld(CPrevModeData* prevModeData);
    ~CDDModeWrld() override; // Release first

    // --- CDDMode
    // The seven steps: background and minimap, data, image sets, sprites, sound, events, the rest.
    // 0 on success; E_FAIL (logged, a notice queued, the way back requested) when the map cannot be
    // shown.
    HRESULT Init() override;
    // Treaty consistency; with no dialog open the timed update and the popup queue. 0.
    HRESULT SpecificAction() override;
    HRESULT Render() override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    int HandleDialogClosing(CDDDialog* dialog) override;
    void HandleOptionsDialogClosing(CDDDialog* optionsDialog) override
    {
        CDDMode::HandleOptionsDialogClosing(optionsDialog);
    }
    void PrepareForRendering() override { CDDMode::PrepareForRendering(); }
    // Deletes the scene, the campaign if still held, the queued dialogs and notices, the current event.
    void Release() override;

    // --- CCampaignEventListener. A child of the player's ruler queues the birth notice (others queue
    // nothing); an army that leaves the campaign stops being the moving or selected army before its
    // sprites go (DDModeWrldNotices.cpp). An open palace is told of deaths and removed armies, an open
    // city screen of removed armies (the hooks of shell/DDDlgPalace.h and DDDlgCityMain.h). The person
    // slots come with the person dialogs.
    void OnPersonDied(CPerson* pPerson, int32_t nCause) override;
    void OnPersonCameOfAge(CPerson* pPerson) override;
    void OnChildBorn(CPerson* pChild) override;
    void OnWorldArmyRemoved(CWorldArmy* pArmy) override;

    // --- CWorldModeServices
    CCampaignData* GetCampaign() const override { return m_Session.GetCampaign(); }
    int32_t GetPlayerNationId() const override;
    CDate GetCurrentDate() const override;
    // Writes the held campaign as a campaign list file through a temporary name. For the master list
    // (file id 3731) the file's campaigns are kept (one of the same id replaced; the held one goes at the
    // end); a master list that exists but does not read is left untouched and the save fails. Any
    // other file holds this campaign alone. False (logged) without a campaign or when anything failed;
    // the previous file is then untouched.
    bool SaveCampaignToFile(int nFileId) override;
    CPt2i GetMapPictureSize() const override { return CPt2i(m_nBkgndWidth, m_nBkgndHeight); }
    uint32_t GetNationBaseColor(int32_t nNationId) const override { return GetBaseColor(nNationId); }
    bool RecolourFromPurple(CMyImage& image, int nColourIndex) const override;
    void RetireToCampaignEnd() override { LeaveWorldMode(MODE_CMPGNEND, true); }
    bool FoundRebelNation(CPerson& leader) override;
    CWorldModeServices* GetWorldModeServices() override { return this; }
    // The campaign's set: the shell makes it current around every call into the map.
    CRandomStreams* GetSimulationStreams() override { return &GetRandomStreams(); }

    // --- loading
    // Reads the campaign of a campaign list file: the one of the id, or the first for -1. Null
    // (reason in `strReason`, logged) when the file is missing, does not read or holds no such campaign.
    static CCampaignData* ReadCampaignFromFile(int nFileId, int32_t nCampaignId,
                                               std::string* pstrReason = nullptr);
    // Replaces the held campaign by the one of the file (the id: the pair's first int, -1 the first).
    // False (no campaign held, reason logged) when it cannot be read.
    bool LoadCampaignFromFile(int nFileId);

    // Takes over the campaign to play (the one held before is deleted); null holds none. The map's
    // campaign session takes it (campaign/CampaignSession.h, its first step): the session's random set
    // becomes a copy of the current one (live while a campaign is held) and, unless told otherwise (a campaign that comes back from a
    // battle or the campaign's end keeps its map data), the campaign's world is prepared.
    void SetCampaign(CCampaignData* pCampaign, bool bPrepareWorld = true);

    // The monthly steps of the map's end of turn (ProceddEndTurn).
    static constexpr int32_t WRLD_TURN_STEPS = 3;
    // The campaign with its random set, routes, events object and preparation, as the runner holds its
    // own; every draw of the map's campaign comes from the session's set.
    CCampaignSession& GetSession() { return m_Session; }
    CRandomStreams& GetRandomStreams() { return m_Session.GetStreams(); }

    // --- the timed update and the end of the campaign
    // Runs one timed update when at least the interval has passed since the due time (unsigned tick
    // difference, so the 32-bit tick may wrap); the due time then advances by exactly the interval.
    // True when an update ran.
    bool TimedUpdate(DWORD dwNow);
    // Any city or army of a nation other than `nNationId`.
    bool HasOtherNations(int32_t nNationId) const;
    // The nation exists and owns a city.
    bool NationHasCastles(int32_t nNationId) const;
    // Hands the campaign over and signals the mode change: mode 16 with a CCmpgnEndData {flag, won,
    // campaign} where won = !flag, the player's nation has a city and no ruler died; mode 5 forgets the
    // campaign (the battle's set-up carries it). Sets the leaving flag; nothing happens a second time.
    void LeaveWorldMode(int nModeId, bool bFlag);
    bool IsLeaving() const { return m_bLeaving; }
    // Empties the "stats" folder of the game folder (created when missing).
    static void ClearStatsFolder();
    // Reads the world event database into the campaign's (the session's fourth step, once). False
    // (logged) when it cannot be read.
    bool LoadEventDatabase();

    // --- the display (DDModeWrldDisplay.cpp): what the player sees of the campaign on the map
    static constexpr int PANEL_TOP = 592;
    static constexpr int SCROLL_STEP = 30;
    // The pointer scrolls the view within this many pixels of a screen edge: in a window the pointer
    // leaves the frame rather than resting on its last pixel, so the edge is a band, not a line.
    static constexpr int SCROLL_EDGE_BAND = 4;
    // The date panel's text blocks.
    static constexpr int DATE_TEXT_YEAR = 9, DATE_TEXT_ERA = 10, DATE_TEXT_MONTH = 12, DATE_TEXT_TURN = 14;
    // Where they stand (the layout's own places, (931 .. 966, 614 .. 640), put the texts over the nation
    // flag (893, 619)-(937, 651) and the next-army button (978, 619)-(1008, 641)): the month on a line of
    // its own below the next-army button and right of the flag, above the palace button (884, 658)-(944,
    // 698); under it, right of the palace button, era and year on one line and whose turn it is.
    static constexpr int DATE_MONTH_X = 940, DATE_MONTH_Y = 644;
    static constexpr int DATE_COLUMN_X = 948, DATE_FIRST_LINE_Y = 658, DATE_LINE_STEP = 14;
    // The gap between the era and the year on their line.
    static constexpr int DATE_YEAR_GAP = 5;
    // The route lines of the selected army are line objects 0 .. count - 1, its supply lines 10001 ...
    static constexpr int SUPPLY_LINE_FIRST_ID = 10001;
    // The army panel's text blocks (labels and values).
    static constexpr int ARMY_PANEL_TEXT_FIRST_ID = 90010;
    static constexpr int LINE_Z = 18433;

    // Population -> size class 0 .. 4 (below 25,000, 50,000, 80,000, 150,000, else 4).
    static int GetCitySizeClass(int32_t nPopulation);
    // The banner's row by strength ratio (0 at 1 or more, one row per tenth below, 9 under 0.2) and
    // its column by morale (4 from 80, 3 from 60, 2 from 40, 1 from 20, else 0).
    static int GetBannerRow(double dStrengthRatio);
    static int GetBannerColumn(int32_t nMorale);
    // The stack counter's column for a cell holding `nArmies` armies: count - 2, clamped to 0 .. 9.
    static int GetStackCounterColumn(int nArmies);
    // A route segment's colour: the walked route (current) or the planned path, by whether the cost
    // accumulated so far exceeds the moves left.
    static uint32_t GetRouteLineColour(bool bCurrentRoute, double dAccumulatedCost, double dMovesLeft);
    // A supply segment's colour: black without amounts, full red when the amount covers the need, a
    // red darkening with the share otherwise, black for a need of 0 that is not covered.
    static uint32_t GetSupplyLineColour(bool bHasAmounts, int32_t nAmount, int32_t nNeed);
    // The era prefix's text key of a year (BCE below 0).
    static const char* GetYearPrefixKey(int32_t nYear);
    // The overlay's border bits of a cell: 8 left, 4 up, 2 right, 1 down, set where the neighbour's
    // owner nation differs from the cell's.
    static int GetInfluenceBorderBits(int32_t nOwner, int32_t nLeft, int32_t nUp, int32_t nRight,
                                      int32_t nDown);
    // The relations view's colour code of a nation, seen from the player's nation: 11 own, 0 at war
    // (even with a military treaty), 11 military treaty, 10 any other.
    static int GetRelationCode(const CNation& player, int32_t nNationId);

    CPt2i GetPanelSize() const { return CPt2i(PANEL_WIDTH, PANEL_HEIGHT); }
    CPt2i GetMiniMapSize() const { return CPt2i(MINIMAP_WIDTH, MINIMAP_HEIGHT); }

    // Creates every scene object that lives as long as the screen (castles, armies, flags, the button
    // bar, the overlay, the marker pools, the map points, the date texts, the army panel).
    void InitSprites();
    // Draws one of the three map tunes and loops it; silent when the files are absent.
    void StartMusic();
    void UpdateDatePanel();
    void UpdateCitySizeSprites();
    void UpdateCastleInfoIcon(CCastle* pCastle, int nMode);
    void AnimateCastleSprite(CCastle* pCastle);
    // A player's castle with a complaint (talk flag 2), advice (1) or a notice waiting shows the alert
    // icon in row 1, 0 or 2 (the minimap's exclamation mark too while marks are shown); otherwise,
    // and for other nations' castles, both are hidden.
    void UpdateCastleAlertIcons(CCastle* pCastle);
    void UpdateCityFlagSprites(CCastle* pCastle);
    // A city that changed hands or colour: its flags take its owner's, its minimap dot its owner's colour.
    void RefreshCastleSprite(CCastle* pCastle);
    void CreateNationFlagImageSets(CNation* pNation);
    void UpdateNationFlag(CNation* pNation);
    // The nations as the map shows them follow the campaign's colours again, after a nation was founded
    // or recoloured while a screen was open: the base colours, the bottom panel's flags, every city's
    // flags and minimap dot, and the army figures whose colour changed (made again in the new colour).
    void RefreshNationColoursShown();
    void SetActingNation(int32_t nNationId);
    void ShowMarkerSprite(bool bShow);
    void HideWaypointMarkers();
    void HideStepMarkers();
    CDDSprite* GetSpriteAtPointIgnoringMarker(const CPt2i& point);
    // Scrolls the view by 30 px towards a screen edge the pointer is within SCROLL_EDGE_BAND pixels of,
    // at most once per 20 ms. True when the view moved. The frame calls it only while no dialog is open.
    bool ScrollAtScreenEdge();
    // The scroll step (-30, 0 or +30) for a pointer coordinate on an axis of the given screen size.
    static int GetEdgeScrollStep(int nPointer, int nScreenSize);
    int GetNationColor(int32_t nNationId) const;
    void GetBaseColorForClan();
    uint32_t GetBaseColor(int32_t nNationId) const;

    // --- the armies on the map
    void CreateArmySprites(CWorldArmy* pArmy);
    void RemoveArmySprites(CWorldArmy* pArmy);
    CDDSprite* GetArmyFigureSprite(CWorldArmy* pArmy) const;
    void UpdateArmySprites(CWorldArmy* pArmy);
    void DrawRouteLines();
    void RemoveRouteLines();
    void DrawSupplyLines();
    void RemoveSupplyLines();
    int GetRouteLineCount() const { return m_nRouteLineCount; }
    int GetSupplyLineCount() const { return m_nSupplyLineCount; }
    // The selected army as a plain pointer (SelectArmy does the rest) and its supply line: the
    // points from its base city and the supply left at each.
    void SetSelectedArmy(CWorldArmy* pArmy) { m_pSelectedArmy = pArmy; }
    CWorldArmy* GetSelectedArmy() const { return m_pSelectedArmy; }
    void SetSupplyLine(const std::vector<CPt2i>& path, const std::vector<int32_t>& amounts)
    {
        m_SupplyPath = path;
        m_SupplyAmounts = amounts;
    }

    // Fills and shows the army panel for the army (hides it for null). With `bSelect` a player's army
    // under the player's control arms the move order (a fortified one leaves its fort and keeps no
    // moves this turn). Unless `bKeepButtons`, the order buttons and toggles are hidden again.
    void ShowArmyPanel(CWorldArmy* pArmy, bool bSelect, bool bKeepButtons);
    // The general's rank, job and division icons as children of the panel's portrait. Without a
    // leader (a person missing from the campaign) the icons are left alone and the fact is logged.
    void UpdateArmyGeneralIcons(CDDSprite* pPortrait, const CPerson* pLeader);
    CWrldArmyMenuPanel& GetArmyMenuPanel() { return m_ArmyMenuPanel; }
    bool IsMoveOrderArmed() const { return m_bMoveOrderArmed; }

    // --- the nations' areas as a translucent wash over the map
    // Repaints the overlay when the influence or treaty button is pressed; nothing otherwise.
    void UpdateInfluenceMap();
    // The influence overlay's sprite (82048), translucent at 0.25, shown or hidden.
    CDDSprite* CreateOverlaySprite(bool bShown);
    // The overlay's field-sized picture, made on first use (the overlay sprite is made again over it).
    CDDImageSet* PrepareOverlayPicture();
    void SetInfluenceView(int nView) { m_nInfluenceView = nView; }
    int GetInfluenceRepaintCount() const { return m_nInfluenceRepaints; }
    // The overlay's legend: a box in the top left corner of the map naming what the wash's colours mean,
    // shown exactly while the overlay is (ShowMarkerSprite). In the nations' view (1) a colour swatch and
    // the name of every nation that owns a city, in list order; in the relations view (2) the three
    // relation colours with their meaning. Rebuilt by every repaint of the overlay.
    void UpdateOverlayLegend();
    // The legend's sprite (its box with the swatches) and its text blocks: the title, then one per row.
    static constexpr int LEGEND_IMAGE_SET_ID = 20720;
    static constexpr int LEGEND_TEXT_FIRST_ID = 88000;
    static constexpr int LEGEND_MAX_ROWS = 40;
    static constexpr CPt2i LEGEND_POS{8, 8};
    int GetLegendRowCount() const { return m_nLegendRows; }
    // The start of the player's turn when no end of turn ran before it (a new campaign, one loaded or
    // back in the player's turn): the model's start (campaign/PlayerTurn.h: the player's armies may act
    // again, with the refill flag their movement back; the old-age warning, not under autoplay, opens
    // when it is due), then ShowPlayerTurn.
    void StartPlayerTurn(bool bRefillMovement);
    // What the map shows of the player's turn once it has started (after an end of turn, whose close
    // started it): the view goes to the centre kept, the player's nation acts, the date panel shows his
    // turn; under autoplay the turn ends again at once (until the autoplay turns, if counted, run out).
    void ShowPlayerTurn();
    // The player's armies that keep a route from an earlier turn march on by themselves when his turn
    // starts with its movement (after the month's close or a new start; not under autoplay): they are
    // queued here (campaign/ArmyActions.h, CAMPAIGN_ArmiesToMarchOn) and the timed update walks them
    // one after another, as a move order would. An end of turn forgets the queue (the armies left walk
    // in the player's slot of the turn, as every army with a route does).
    void QueueArmiesToMarchOn();
    // The next queued army that still keeps its route, has not acted and is still the player's to
    // command becomes the moving army; one that cannot go on says why in a notice (no movement: it keeps
    // its route; blocked: the route is given up).
    void MarchOnNextArmy();
    size_t GetArmiesWaitingToMarchOn() const { return m_MarchOnArmyIds.size(); }
    // The old-age warning (a notice opened at once; queued behind a dialog already open).
    void OpenOldAgeWarning();
    // The end of turn across frames, on one campaign turn (campaign/CampaignTurn.h) with the map's
    // front. The first call (the end-turn button) clears the selection, shows the computer's turn and
    // runs the computer step and the nations' turns until an army must walk: it becomes the moving
    // army, and the timed update walks it (WalkMovingArmy) and calls this again when it is done. Once
    // every nation has acted, the next timed update closes the month and the player's turn starts.
    // With the end of turn in progress and no turn held (a campaign loaded or back from a battle in
    // another nation's turn), the acting nation's turn is resumed.
    void ProceddEndTurn();
    bool IsEndTurnInProgress() const { return m_bEndTurnInProgress; }
    // The world map's steps of the map's end of turn (bit n: CCampaignTurn::EWorldStep n): every one,
    // the whole turn (migration, joining, capital armies, visitors, routes, engagements, foreign
    // armies, influence, events, the yearly ranking).
    static uint32_t GetTurnWorldSteps();
    // The map's front of its campaign turns (made on first need): the annexation of a nation that joins
    // the player's tells it too.
    ICampaignTurnFront* GetTurnFront();
    // The turn in progress (null between turns).
    CCampaignTurn* GetTurn() const { return m_pTurn.get(); }
    // Ends of turn completed since the mode started.
    int GetTurnsEnded() const { return m_nTurnsEnded; }
    // Autoplay for n turns: the player's turn then starts as usual with autoplay off (0: no limit).
    void SetAutoPlayTurns(int n) { m_nAutoPlayTurns = n; }

    // --- the map's input (DDModeWrldInput.cpp)
    // The pointer, keys and wheel: F1 queues the help; the wheel zooms by (delta / 120) x 0.05; clicks
    // and moves go to the handlers below. Every message then goes on to the default procedure.
    static double GetWheelZoomDelta(int nWheelDelta);
    // Zoom keys ('A' smallest, 'Z' largest, 'x' middle, 'a' / 'z' by -0.05 / +0.05) and the developer
    // keys ('M' developer mode, 'S' appends the campaign to the master list and flips the marks,
    // 'F' / 'f' flip the marks, 'c' founding a nation, 'e' ends the campaign, 'q' autoplay).
    void HandleChar(WPARAM wParam);
    // A dragged sprite follows the pointer (developer mode); otherwise, with the move order armed for
    // the player's own army, the path to the cell under the pointer (over another army's figure, to
    // that army's cell) is previewed. Over the button bar the preview is cleared.
    void HandleMouseMove(const CPt2i& point);
    void HandleLButtonDown(const CPt2i& point, WPARAM wParam);
    void HandleLButtonUp(const CPt2i& point);
    void HandleRButtonDown(const CPt2i& point);
    // The map object a click at the screen point is for: the sprite under the pointer, or, where the
    // pointer is over no army, castle or castle icon, the castle whose picture's box holds the point (a
    // town's picture is mostly its transparent ground between the towers). Null over the bare map.
    CDDSprite* GetMapClickTarget(const CPt2i& point);
    // Zooms the view by a step (bAbsolute false) or to one of the scroll scene's special zooms (true),
    // keeping the selected army in the middle of the view, or, with none, the view's centre.
    void ZoomMap(double dZoom, bool bAbsolute);
    // The four castle display radio buttons (51529 .. 51532): mode 0 .. 3, or 4 when the clicked one is
    // now off. Other ids change nothing.
    void SetCastleDisplayMode(int nButtonId);
    int GetCastleDisplayMode() const { return m_nCastleDisplayMode; }

    // --- selection, the radius markers and walking
    // Changes the selected army (null clears it): the old one's preview and markers go, the move order
    // is disarmed and the stack buttons hidden; a new one is drawn selected with what the flags ask.
    void SelectArmy(CWorldArmy* pArmy, bool bCentreView, bool bDrawRoute, bool bShowMovementRadius,
                    bool bShowDefenseRadius, bool bDistributeSupplies, bool bAllowControlButton);

    // --- the palace
    // The palace from the screen registry, or null with a notice queued: when the player's nation has no
    // capital (the palace reads it throughout; logged) or while no palace is registered.
    std::unique_ptr<CDDDlgPalace> MakePlayersPalace();
    // After the palace closed: the view centred on a castle (nothing for an unknown one, logged), and the
    // player's selected army selected anew (an automatic one thinks again first, then without markers;
    // otherwise with the toggles' markers), its sprites and panel refreshed. Neither moves the view to
    // the army.
    void CentreViewOnCastle(int32_t nCastleId);
    void ReselectPlayersArmy();
    // The way-point markers on the cells the army reaches with its moves left (frame 0 where it would
    // meet an enemy army or a city at war, 9 elsewhere), and the step markers on the cells within one
    // step (3.8, fortified 6.2). The pools end at 1,000 and 500 markers: cells beyond are not marked
    // (logged once). Both return the number of markers shown.
    int ShowMovementRadius(CWorldArmy* pArmy);
    int ShowDefenseRadius(CWorldArmy* pArmy);
    // The nation's army with the smallest id above the last selected one (wrapping round once), leaving
    // out fortified armies and computer-run ones when asked; null when none.
    CWorldArmy* FindNextArmy(int32_t nNationId, bool bSkipFortified, bool bSkipComputer);
    // The route model of the campaign held (the session's; null without a campaign).
    CWorldArmyRoutes* GetRoutes();
    // Plans the army's route to the target (CWorldArmyRoutes::FindArmyRoute). With bKeepRoute the plan
    // is a preview (the working route); otherwise it becomes the route to walk. False (routes
    // untouched) for a target off the grid or one no planning reaches.
    bool FindArmyRoute(CWorldArmy* pArmy, const CPt2i& target, bool bSetDestination, bool bKeepRoute);
    // The army's reach this turn: a cost flood from its position bounded by its movement per turn.
    void FloodArmyReach(CWorldArmy* pArmy);
    // The timed update's walk: steps while a step was taken and the view does not follow the army, so
    // a followed army walks one cell per update and an unseen one its whole affordable route at once.
    // The player's own army takes the model's step (CAMPAIGN_WalkArmyStep, campaign/ArmyActions.h: the
    // step, the engagement checks after it, the move finished at the end), an army of the end of turn
    // the turn's (the same step); the map only follows the army with its view and moves its figure. The
    // view never decides whether a step is taken.
    void WalkMovingArmy();
    // The move has ended (the model finished it): the route lines are redrawn, the army released.
    void FinishMove(CWorldArmy* pArmy);
    CWorldArmy* GetMovingArmy() const { return m_pMovingArmy; }
    void SetMovingArmy(CWorldArmy* pArmy) { m_pMovingArmy = pArmy; }
    int GetLastSelectedArmyId() const { return m_nLastSelectedArmyId; }
    void SetLastSelectedArmyId(int nId) { m_nLastSelectedArmyId = nId; }
    bool IsDeveloperMode() const { return m_bDeveloperMode != 0; }
    bool IsAutoPlay() const { return m_bAutoPlay; }
    bool AreMarksShown() const { return m_bShowMarks; }
    bool AreFlagsShown() const { return m_bShowFlags; }
    int GetInfluenceView() const { return m_nInfluenceView; }
    CDDSprite* GetDraggedSprite() const { return m_pDraggedSprite; }
    // The notice's tag of the disband question.
    static constexpr int DISBAND_QUESTION_TAG = 51512;

    // --- notices and city openers (DDModeWrldNotices.cpp)
    // Where the talk notice of a castle click opens.
    static constexpr int TALK_NOTICE_X = 212, TALK_NOTICE_Y = 170;
    // The talk mode of a castle's advice (the nation's situation).
    static constexpr int32_t CASTLE_TALK_MODE = 2;
    // The first of the castle's living persons (selector 16) with advice (talk flag 1) whose nation has a
    // situation to speak of, else the first with an unvoiced complaint (talk flag 2) who is willing to
    // complain, opens its talk notice. Flags are cleared on the way, whether or not a notice opens.
    // True when a notice opened (or, under autoplay, would have).
    bool TalkToCastlePersons(int32_t nCastleId, const CPt2i& position);
    bool ShowAdviceNotice(CPerson* pPerson, const CPt2i& position, int32_t nSituationFlags, int32_t nCastleId,
                          int32_t nMode);
    bool ShowComplaintNotice(CPerson* pPerson, const CPt2i& position, int32_t nJobBit, int32_t nCastleId);
    // The outcome of a corrupting visitor admitted by the player, shown as a small notice; the visitor
    // then leaves the campaign.
    void ResolveSpouseCorruption(CPerson* pVisitor);
    // The city screen of the castle on the background of its civilisation, built by the city dialog
    // factory (WrldCityDialogs.h); nothing without such a castle.
    void DisplayCityMainPage(int32_t nCastleId, int32_t nFirstPage);
    // The city popup of the castle (developer mode: the city screen). True.
    bool OpenCityPopup(int32_t nCastleId);
    // The city screen background of a civilisation (file ids 2843 .. 2850; any other value logs and
    // gives Egypt's, 2843).
    static int GetCityBackgroundFileId(int nCivilization);
    // The popup's foreign-city flag: the castle is not the player's, not in revolt and not under self
    // control.
    bool IsForeignCity(const CCastle& castle) const;
    // A click on a castle's alert icon: the notices waiting at the castle (the icon's row 2) move to the
    // popup queue, otherwise its persons talk. A click on a castle itself: developer mode opens the
    // city screen; a player's castle under direct control and not in revolt lets its persons talk, and
    // the city screen opens when nobody has anything to say; any other castle opens the city popup.
    // A right click: a player's castle lets its persons talk, else (and when nobody talks) the popup.
    void OnCastleAlertClicked(int32_t nCastleId, int nAlertRow);
    void OnCastleClicked(int32_t nCastleId, WPARAM wParam);
    void OnCastleRightClicked(int32_t nCastleId);
    // The castle clicks and F1 of the mode's messages; true when the message was taken.
    bool HandleCastleAndHelpMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // --- what tests and dialogs read
    const CWrldStartInfo& GetStartInfo() const { return m_StartInfo; }
    CDDScrollScene* GetScrollScene() const;
    CUiPopupQueue& GetPopupQueue() { return m_PopupQueue; }
    CUiCastleNoticeList& GetCastleNoticeList() { return m_CastleNoticeList; }
    const CColorConversionDB& GetColorConversionDB() const { return m_ColorConversionDB; }
    const CPt2i& GetViewCentre() const { return m_ptViewCentre; }
    int GetTimedUpdateCount() const { return m_nTimedUpdateCount; }
    DWORD GetLastUpdateTick() const { return m_dwLastUpdateTick; }
    void SetDeveloperMode(bool b) { m_bDeveloperMode = b ? 1 : 0; }
    void SetAutoPlay(bool b) { m_bAutoPlay = b; }
    // --- engagements and closing dialogs (WrldEngagementFront.h): the map's side of the engagements
    // and the table of reactions to its closing dialogs.
    CWrldEngagementFront& GetEngagementFront();
    // --- the campaign's life (DDModeWrldEvents.cpp): the events object of the held campaign (made on
    // first need, again when the campaign changes; null without a campaign) and its front.
    CCampaignEvents* GetCampaignEvents();
    CWrldEventFront* GetEventFront();
    // A computer nation's offer (kind 1 military, 2 political, 3 trade, 4 peace, 5 war) to the
    // receiving nation: the confirmation with the envoy (the offering nation's prime minister) waits in
    // the popup queue; its closing carries out the answer. `bRefusalBooked`: the turn has already
    // booked the offer as refused. Any other kind queues nothing (false).
    bool OfferTreatyToPlayer(CNation* pFrom, CNation* pTo, int32_t nKind, bool bRefusalBooked = false);
    const std::string& GetInitFailure() const { return m_strInitFailure; }
    // Recolours an image set by the conversion "Purple To <colour name>"; left as it is without one.
    void RecolourImageSet(int nImageSetId, int nColourIndex);

private:
    HRESULT InitBackgroundAndMiniMap();
    HRESULT InitData();
    void InitImageSets();
    void InitMisc();
    // Back from a battle: the report of the return (CEngagement::ReportFromReturn) opens; its closing
    // books it (under autoplay it is booked at once).
    void OpenBattleReport();
    // Hands the campaign over (LeaveWorldMode): the session holds it no more.
    CCampaignData* ReleaseCampaign();
    void ShowLoadingText(const char* key);
    // Logs the reason, queues a notice naming it, asks for the way back and returns E_FAIL.
    HRESULT FailInit(const std::string& strReason);
    void CheckTreaties();
    void ServePopupQueue();
    void NewImageSet(int nId, const char* path, int nRows, int nColumns, const CPt2i& hotSpot = CPt2i(0, 0));
    const CPathMapInformation* GetArmyGrid(const CWorldArmy& army) const;
    bool IsToggleOn(int nId) const;
    void SetButtonColumn(int nId, int nColumn);
    // Arms or disarms the move order; the move button shows pressed exactly while it is armed.
    void SetMoveOrderArmed(bool bArmed);
    // The map click with the move order armed (see HandleMapDown).
    void GiveMoveOrder(CWorldArmy* pArmy, const CPt2i& point);
    // The field point a move order of the army aims at from the screen point: over another army's
    // figure, that army's spot (a figure stands above its army's spot, so the cell under the pointer
    // is a cell beside it); elsewhere the point under the pointer.
    CPt2i GetMoveOrderPoint(const CWorldArmy& army, const CPt2i& point);
    // Selects the army with the toggles' options when it is the player's own, else with none.
    void SelectArmyWithToggles(CWorldArmy* pArmy);
    bool CanPlayerSeeArmy(const CWorldArmy& army) const;
    bool IsEnemyNear(const CWorldArmy& army, const CPt2i& point) const;
    void HandleButtonBarDown(CDDSprite* pSprite, const CPt2i& point);
    bool HandleArmyPanelDown(const CPt2i& point);
    void HandleMapDown(CDDSprite* pSprite, const CPt2i& point, WPARAM wParam);
    void RunButtonAction(int nId);
    void GoHome(CWorldArmy* pArmy);
    void DisbandArmy(CWorldArmy* pArmy);
    void AskToDisband(CWorldArmy* pArmy);
    void QueueNotice(const char* pszKey, const char* pszFallback);
    void RefreshSelectedSupplyLine(bool bDistribute);
    // The disband question's answer; true when the dialog was that question.
    bool HandleOrderDialogClosing(CDDDialog* dialog);

    CUIntMap m_BaseColorByNation;
    CColorConversionDB m_ColorConversionDB;
    CUIntMap m_OccupiedSpaceWaypoints;
    CWrldStartInfo m_StartInfo;
    bool m_bShowMarks = false;
    int m_nInfluenceView = 1;
    int m_nCastleDisplayMode = 4;
    bool m_bEventNoticeOpen = false;
    CEventData* m_pCurrentEventData = nullptr; // owned
    // The campaign (owned while held), its random set, routes, events object and preparation.
    CCampaignSession m_Session;
    // The presentation's draws (an animation's start column, the music track): a set of the map's own,
    // so that showing the map (first, or again after a battle) leaves the campaign's draws as they are.
    CRandomStreams m_DisplayStreams;
    int m_nBkgndWidth = 0;
    int m_nBkgndHeight = 0;
    CPt2i m_ptViewCentre;
    bool m_bMoveOrderArmed = false;
    // The field point the previewed path was planned to (-1, -1: none), so that a pointer moving within
    // one cell does not plan the same path again.
    CPt2i m_ptPreviewTarget = CPt2i(-1, -1);
    int m_nLastSelectedArmyId = -1;
    DWORD m_dwLastScrollTick = 0;
    DWORD m_dwLastUpdateTick = 0;
    DWORD m_dwScrollInterval = 20;
    DWORD m_dwUpdateInterval = 20;
    bool m_bShowFlags = true;
    bool m_bEndTurnInProgress = false;
    CWorldArmy* m_pSelectedArmy = nullptr;
    CWorldArmy* m_pMovingArmy = nullptr;
    std::vector<int32_t> m_MarchOnArmyIds; // the armies to march on along their kept routes, in order
    int m_bDeveloperMode = 0;
    bool m_bAutoPlay = false;
    CUiCastleNoticeList m_CastleNoticeList;
    CIntSet m_KnownIds;
    CUiPopupQueue m_PopupQueue;

    CWrldArmyMenuPanel m_ArmyMenuPanel;
    CDDSprite* m_pDraggedSprite = nullptr;
    bool m_bWaypointPoolFullLogged = false;
    bool m_bStepPoolFullLogged = false;
    int32_t m_nDisbandArmyId = -1; // the army the disband question asks about
    int m_nRouteLineCount = 0;
    int m_nSupplyLineCount = 0;
    std::vector<CPt2i> m_SupplyPath;
    std::vector<int32_t> m_SupplyAmounts;
    int m_nInfluenceRepaints = 0;
    int m_nLegendRows = 0; // the rows the legend shows

    bool m_bLeaving = false;
    bool m_bUpdatesPaused = false; // a dialog was open: the due time restarts when it closes
    unsigned m_nClosedDialogsSeen = 0; // the shell's closed-dialog count at the last frame
    int m_nTimedUpdateCount = 0;
    std::string m_strInitFailure;
    std::unique_ptr<CWrldEngagementFront> m_pEngagementFront;
    std::unique_ptr<CWrldTurnFront> m_pTurnFront;
    std::unique_ptr<CCampaignTurn> m_pTurn; // the end of turn in progress
    int m_nTurnsEnded = 0;
    int m_nAutoPlayTurns = 0;
    // One step of the turn's walking army (the view follows it as it follows the player's armies).
    void StepTurnArmy(CWorldArmy* pArmy, bool& bOver, bool& bFollowed);
    // The view's part of a step: follows an army in view, centres on one the player sees near the edge.
    bool FollowArmyStep(CWorldArmy* pArmy, const CPt2i& before, bool bAffordable);
    std::unique_ptr<CWrldEventFront> m_pEventFront; // the campaign's events (DDModeWrldEvents.cpp)
};
