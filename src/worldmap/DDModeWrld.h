// The world map mode (mode 6): the campaign map on a scrolling scene with its minimap.
//
// The mode keeps its own work: the frame with its 20 ms timed update and the popup queue, the start and
// the leave (the campaign's end, a battle), the entry of the dialogs' results (worldmap/
// WrldEngagementFront.h) and the turn across frames with its front (worldmap/WrldTurnFront.h). What the
// player sees and clicks belongs to the map's panels (worldmap/WrldPanel.h), each in its own file with
// its own id ranges (worldmap/WrldIdPlan.h): the city marks and flags, the armies on the map, the button
// bar, the date and turn panel, the influence overlay, the army panel and its menu, the minimap and its
// view; beside them the army orders, the notices at the castles, the first-visit help, the input router
// and the start's data step. The documented operations below are one-line delegations to them.
//
// How a visit starts is the start record (CWrldStartInfo) the previous mode hands over; the mode keeps
// a deep copy of it. Kinds 1 and 4 carry the campaign itself, kind 2 the campaign and the battle's
// return record, kind 3 a saved-game file whose campaign Init reads. Init refuses, with a logged reason
// and a notice for the player, what it cannot show (worldmap/WrldStartSteps.h); the shell then goes back
// to where the player came from. Escape opens the options dialog; closing the window asks first
// (CDDMode::AskBeforeClosing); Alt+X ends the game at once. Once LeaveWorldMode has handed the campaign
// over, the mode touches it no more: every chain that can leave checks the leaving flag.
#pragma once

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
#include "ui/PopupQueue.h"
#include "worldmap/WrldArmyLayer.h"
#include "worldmap/WrldArmyOrders.h"
#include "worldmap/WrldArmyPanel.h"
#include "worldmap/WrldButtonBar.h"
#include "worldmap/WrldCampaignFile.h"
#include "worldmap/WrldCampaignChanges.h"
#include "worldmap/WrldCastleNotices.h"
#include "worldmap/WrldCityMarks.h"
#include "worldmap/WrldDatePanel.h"
#include "worldmap/WrldFirstVisitHelp.h"
#include "worldmap/WrldInfluenceOverlay.h"
#include "worldmap/WrldInput.h"
#include "worldmap/WrldMapArt.h"
#include "worldmap/WrldMiniMapPanel.h"
#include "worldmap/WrldStartSteps.h"
#include "worldmap/WrldTurnFront.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCampaignData;
class CCampaignEvents;
class CCampaignTurn;
class CDDDlgPalace;
class CDDScrollScene;
class CEventData;
class CWrldEngagementFront;
class CWrldEventFront;

class CDDModeWrld : public CDDMode, public CCampaignEventListener, public CWorldModeServices
{
public:
    // The 1024 x 768 screen: the map view is the screen less a band of 155 pixels at the bottom; the
    // bottom panel (1024 x 176) starts 176 pixels above the bottom (y 592).
    static constexpr int SCREEN_WIDTH = 1024, SCREEN_HEIGHT = 768, VIEW_BOTTOM_BAND = 155;
    static constexpr int PANEL_WIDTH = 1024, PANEL_HEIGHT = 176;
    static constexpr const char* BACKGROUND_PATH = "images\\wrld\\CampaignLong\\wrld_bkgnd_big.bmp";
    static constexpr int LOADING_TEXT_ID = CWrldIdPlan::LOADING_TEXT.base;
    // The monthly steps of the map's end of turn (ProceddEndTurn).
    static constexpr int32_t WRLD_TURN_STEPS = 3;
    static constexpr int DATE_TEXT_YEAR = CWrldDatePanel::DATE_TEXT_YEAR, DATE_TEXT_ERA = CWrldDatePanel::DATE_TEXT_ERA;
    static constexpr int DATE_TEXT_MONTH = CWrldDatePanel::DATE_TEXT_MONTH, DATE_TEXT_TURN = CWrldDatePanel::DATE_TEXT_TURN;
    static constexpr int DATE_LINE_STEP = CWrldDatePanel::DATE_LINE_STEP;
    static constexpr int SUPPLY_LINE_FIRST_ID = CWrldArmyLayer::SUPPLY_LINE_FIRST_ID;
    static constexpr int LEGEND_TEXT_FIRST_ID = CWrldInfluenceOverlay::LEGEND_TEXT_FIRST_ID;

    // Takes a deep copy of the start record (the transfer record's payload) and deletes the transfer
    // record. Kinds 1, 2 and 4: the campaign becomes the mode's at once.
    explicit CDDModeWrld(CPrevModeData* prevModeData);
    ~CDDModeWrld() override; // Release first

    // --- CDDMode
    // The seven profiled steps: background and minimap, data, image sets, sprites, sound, events, the
    // rest. 0 on success; E_FAIL (FailInit) when the map cannot be shown.
    HRESULT Init() override;
    // Treaty consistency; with no dialog open edge scrolling, the timed update and the popup queue. 0.
    HRESULT SpecificAction() override;
    HRESULT Render() override;
    // The pointer, keys and wheel go to the input router; every message then goes on to the default
    // procedure.
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // The disband question's answer, else the table of reactions (worldmap/WrldDialogRouter.h).
    int HandleDialogClosing(CDDDialog* dialog) override;
    void HandleOptionsDialogClosing(CDDDialog* dialog) override { CDDMode::HandleOptionsDialogClosing(dialog); }
    void PrepareForRendering() override { CDDMode::PrepareForRendering(); }
    // The bar's tooltips keep clear of its buttons and of the date panel's flag (a press on it centres
    // the view on the acting nation's capital).
    bool IsToolTipObstacle(const CDDSprite& sprite) const override;
    // Deletes the scene (the panels forget its objects), the campaign if still held, the queued dialogs
    // and notices, the current event.
    void Release() override;

    // --- CCampaignEventListener: an open palace is told of deaths and removed armies, an open city
    // screen of removed armies (shell/DDDlgPalace.h, DDDlgCityMain.h); deaths and comings of age go on
    // to the events object; a child of the player's ruler queues the birth notice; an army that leaves
    // stops being the moving or selected army before its sprites go.
    void OnPersonDied(CPerson* pPerson, int32_t nCause) override;
    void OnPersonCameOfAge(CPerson* pPerson) override;
    void OnChildBorn(CPerson* pChild) override { m_CastleNotices.OnChildBorn(pChild); }
    void OnWorldArmyRemoved(CWorldArmy* pArmy) override;

    // --- CWorldModeServices
    CCampaignData* GetCampaign() const override { return m_Session.GetCampaign(); }
    int32_t GetPlayerNationId() const override;
    CDate GetCurrentDate() const override;
    // The held campaign written to a campaign list file (WRLD_SaveCampaignToFile); false without a
    // campaign or once the map is leaving.
    bool SaveCampaignToFile(int nFileId) override;
    CPt2i GetMapPictureSize() const override { return CPt2i(m_nBkgndWidth, m_nBkgndHeight); }
    uint32_t GetNationBaseColor(int32_t nNationId) const override { return m_Art.GetBaseColor(nNationId); }
    bool RecolourFromPurple(CMyImage& image, int nColour) const override { return m_Art.RecolourFromPurple(image, nColour); }
    void RetireToCampaignEnd() override { LeaveWorldMode(MODE_CMPGNEND, true); }
    bool FoundRebelNation(CPerson& leader) override;
    CWorldModeServices* GetWorldModeServices() override { return this; }
    // The campaign's set: the shell makes it current around every call into the map.
    CRandomStreams* GetSimulationStreams() override { return &GetRandomStreams(); }

    // --- the campaign
    static CCampaignData* ReadCampaignFromFile(int nFileId, int32_t nCampaignId, std::string* pstrReason = nullptr)
    {
        return WRLD_ReadCampaignFromFile(nFileId, nCampaignId, pstrReason);
    }
    // Replaces the held campaign by the one of the file (the id: the pair's first int, -1 the first).
    // False (no campaign held, reason logged) when it cannot be read.
    bool LoadCampaignFromFile(int nFileId);
    // Takes over the campaign to play (null: none), as the map's campaign session's first step
    // (campaign/CampaignSession.h): with a copy of the current random set and, unless it comes back with
    // its map data (from a battle or the campaign's end), its world prepared.
    void SetCampaign(CCampaignData* pCampaign, bool bPrepareWorld = true);
    // The campaign with its random set, routes, events object and preparation, as the runner holds its
    // own; every draw of the map's campaign comes from the session's set.
    CCampaignSession& GetSession() { return m_Session; }
    CRandomStreams& GetRandomStreams() { return m_Session.GetStreams(); }
    CWorldArmyRoutes* GetRoutes() { return m_Session.GetRoutes(); }

    // --- the frame and the end of the campaign
    // Runs one timed update when at least the interval has passed since the due time (unsigned tick
    // difference, so the 32-bit tick may wrap); the due time then advances by exactly the interval.
    // True when an update ran.
    bool TimedUpdate(DWORD dwNow);
    // Any city or army of a nation other than `nNationId`; the nation exists and owns a city.
    bool HasOtherNations(int32_t nNationId) const;
    bool NationHasCastles(int32_t nNationId) const;
    // Hands the campaign over and signals the mode change: mode 16 with a CCmpgnEndData {flag, won,
    // campaign} where won = !flag, the player's nation has a city and no ruler died; mode 5 forgets the
    // campaign (the battle's set-up carries it). Sets the leaving flag; nothing happens a second time.
    void LeaveWorldMode(int nModeId, bool bFlag);
    bool IsLeaving() const { return m_bLeaving; }
    // Logs the reason, queues a notice naming it, asks for the way back and returns E_FAIL.
    HRESULT FailInit(const std::string& strReason);
    static void ClearStatsFolder() { WRLD_ClearStatsFolder(); }
    bool LoadEventDatabase() { return m_Session.LoadEventDatabase(); }
    // Every panel's scene objects, in the panels' order.
    void InitSprites();
    void StartMusic() { m_Art.StartMusic(); }

    // --- the turn (DDModeWrldTurn.cpp)
    // The player's turn started and shown (CWrldTurnFront).
    void StartPlayerTurn(bool bRefillMovement) { TurnFront().StartPlayerTurn(bRefillMovement); }
    void ShowPlayerTurn() { TurnFront().ShowPlayerTurn(); }
    // The end of turn across frames, on one campaign turn (campaign/CampaignTurn.h) with the map's
    // front: the first call (the end-turn button) clears the selection, shows the computer's turn and
    // runs the nations' turns until an army must walk; the timed update walks it and calls again, and
    // once every nation has acted closes the month. In progress without a turn held (a campaign loaded
    // or back from a battle in another nation's turn), the acting nation's turn is resumed.
    void ProceddEndTurn();
    bool IsEndTurnInProgress() const { return m_bEndTurnInProgress; }
    // A campaign that starts in another nation's turn: the end of turn goes on.
    void ResumeEndTurn();
    // The timed update's walk: an army of the end of turn takes the turn's walk, the player's own army
    // the map's (CWrldArmyOrders: the same step and checks).
    void WalkMovingArmy();
    // Every world step of the campaign turn (bit n: CCampaignTurn::EWorldStep n).
    static uint32_t GetTurnWorldSteps();
    ICampaignTurnFront* GetTurnFront() { return &TurnFront(); }
    // The map's front of its campaign turns (made on first need).
    CWrldTurnFront& TurnFront();
    CCampaignTurn* GetTurn() const { return m_pTurn.get(); }
    int GetTurnsEnded() const { return m_nTurnsEnded; }
    // Autoplay for n turns: the player's turn then starts as usual with autoplay off (0: no limit).
    void SetAutoPlayTurns(int n) { m_nAutoPlayTurns = n; }
    int GetAutoPlayTurns() const { return m_nAutoPlayTurns; }
    bool OfferTreatyToPlayer(CNation* pFrom, CNation* pTo, int32_t nKind, bool bRefusalBooked = false);
    void OpenOldAgeWarning() { m_CastleNotices.OpenOldAgeWarning(); }

    // --- the panels and the parts beside them
    CWrldMapArt& GetArt() { return m_Art; }
    CWrldCityMarks& GetCityMarks() { return m_CityMarks; }
    CWrldArmyLayer& GetArmyLayer() { return m_Armies; }
    CWrldButtonBar& GetButtonBar() { return m_ButtonBar; }
    CWrldDatePanel& GetDatePanel() { return m_DatePanel; }
    CWrldInfluenceOverlay& GetOverlay() { return m_Overlay; }
    CWrldArmyPanel& GetArmyPanel() { return m_ArmyPanel; }
    CWrldMiniMapPanel& GetMiniMap() { return m_MiniMap; }
    CWrldArmyOrders& GetOrders() { return m_Orders; }
    CWrldCastleNotices& GetCastleNotices() { return m_CastleNotices; }
    CWrldFirstVisitHelp& GetFirstVisitHelp() { return m_Help; }
    CWrldInput& GetInput() { return m_Input; }
    // The panels in the order their objects are made.
    std::array<CWrldPanel*, 7> GetPanels();

    // --- the documented operations, carried out by the panels
    CPt2i GetPanelSize() const { return CPt2i(PANEL_WIDTH, PANEL_HEIGHT); }
    CPt2i GetMiniMapSize() const { return CPt2i(CWrldMiniMapPanel::MINIMAP_WIDTH, CWrldMiniMapPanel::MINIMAP_HEIGHT); }
    static int GetCitySizeClass(int32_t nPopulation) { return CWrldCityMarks::GetCitySizeClass(nPopulation); }
    static int GetBannerRow(double dRatio) { return CWrldArmyLayer::GetBannerRow(dRatio); }
    static int GetBannerColumn(int32_t nMorale) { return CWrldArmyLayer::GetBannerColumn(nMorale); }
    static int GetStackCounterColumn(int nArmies) { return CWrldArmyLayer::GetStackCounterColumn(nArmies); }
    static uint32_t GetRouteLineColour(bool b, double d, double m) { return CWrldArmyLayer::GetRouteLineColour(b, d, m); }
    static uint32_t GetSupplyLineColour(bool b, int32_t a, int32_t n) { return CWrldArmyLayer::GetSupplyLineColour(b, a, n); }
    static const char* GetYearPrefixKey(int32_t nYear) { return CWrldDatePanel::GetYearPrefixKey(nYear); }
    static int GetInfluenceBorderBits(int32_t o, int32_t l, int32_t u, int32_t r, int32_t d)
    {
        return CWrldInfluenceOverlay::GetInfluenceBorderBits(o, l, u, r, d);
    }
    static int GetRelationCode(const CNation& player, int32_t n) { return CWrldInfluenceOverlay::GetRelationCode(player, n); }
    static int GetEdgeScrollStep(int nPointer, int nSize) { return CWrldMiniMapPanel::GetEdgeScrollStep(nPointer, nSize); }
    static double GetWheelZoomDelta(int nWheelDelta) { return CWrldMiniMapPanel::GetWheelZoomDelta(nWheelDelta); }
    static int GetCityBackgroundFileId(int nCiv) { return CWrldCastleNotices::GetCityBackgroundFileId(nCiv); }
    void UpdateCitySizeSprites() { m_CityMarks.UpdateCitySizeSprites(); }
    void UpdateCastleInfoIcon(CCastle* pCastle, int nMode) { m_CityMarks.UpdateCastleInfoIcon(pCastle, nMode); }
    void AnimateCastleSprite(CCastle* pCastle) { m_CityMarks.AnimateCastleSprite(pCastle); }
    void UpdateCastleAlertIcons(CCastle* pCastle) { m_CityMarks.UpdateCastleAlertIcons(pCastle); }
    void UpdateCityFlagSprites(CCastle* pCastle) { m_CityMarks.UpdateCityFlagSprites(pCastle); }
    void RefreshCastleSprite(CCastle* pCastle) { m_CityMarks.RefreshCastleSprite(pCastle); }
    void SetCastleDisplayMode(int nButtonId) { m_ButtonBar.SetCastleDisplayMode(nButtonId); }
    int GetCastleDisplayMode() const { return m_CityMarks.GetDisplayMode(); }
    int GetNationColor(int32_t nNationId) const { return m_Art.GetNationColor(nNationId); }
    void GetBaseColorForClan() { m_Art.GetBaseColorForClan(); }
    uint32_t GetBaseColor(int32_t nNationId) const { return m_Art.GetBaseColor(nNationId); }
    void CreateNationFlagImageSets(CNation* pNation) { m_Art.CreateNationFlagImageSets(pNation); }
    void RecolourImageSet(int nImageSetId, int nColour) { m_Art.RecolourImageSet(nImageSetId, nColour); }
    const CColorConversionDB& GetColorConversionDB() const { return m_Art.GetColorConversionDB(); }
    void RefreshNationColoursShown() { m_Art.RefreshNationColoursShown(); }
    void UpdateDatePanel() { m_DatePanel.UpdateDatePanel(); }
    void UpdateNationFlag(CNation* pNation) { m_DatePanel.UpdateNationFlag(pNation); }
    void SetActingNation(int32_t nNationId) { m_DatePanel.SetActingNation(nNationId); }
    void CreateArmySprites(CWorldArmy* pArmy) { m_Armies.CreateArmySprites(pArmy); }
    void RemoveArmySprites(CWorldArmy* pArmy) { m_Armies.RemoveArmySprites(pArmy); }
    CDDSprite* GetArmyFigureSprite(CWorldArmy* pArmy) const { return m_Armies.GetArmyFigureSprite(pArmy); }
    void UpdateArmySprites(CWorldArmy* pArmy) { m_Armies.UpdateArmySprites(pArmy); }
    void DrawRouteLines() { m_Armies.DrawRouteLines(); }
    void RemoveRouteLines() { m_Armies.RemoveRouteLines(); }
    void DrawSupplyLines() { m_Armies.DrawSupplyLines(); }
    void RemoveSupplyLines() { m_Armies.RemoveSupplyLines(); }
    int GetRouteLineCount() const { return m_Armies.GetRouteLineCount(); }
    int GetSupplyLineCount() const { return m_Armies.GetSupplyLineCount(); }
    void SetSupplyLine(const std::vector<CPt2i>& path, const std::vector<int32_t>& amounts)
    {
        m_Armies.SetSupplyLine(path, amounts);
    }
    int ShowMovementRadius(CWorldArmy* pArmy) { return m_Armies.ShowMovementRadius(pArmy); }
    int ShowDefenseRadius(CWorldArmy* pArmy) { return m_Armies.ShowDefenseRadius(pArmy); }
    void HideWaypointMarkers() { m_Armies.HideWaypointMarkers(); }
    void HideStepMarkers() { m_Armies.HideStepMarkers(); }
    void ShowArmyPanel(CWorldArmy* pArmy, bool bSelect, bool bKeep) { m_ArmyPanel.ShowArmyPanel(pArmy, bSelect, bKeep); }
    void UpdateArmyGeneralIcons(CDDSprite* pPortrait, const CPerson* pLeader)
    {
        m_ArmyPanel.UpdateArmyGeneralIcons(pPortrait, pLeader);
    }
    CWrldArmyMenuPanel& GetArmyMenuPanel() { return m_ArmyPanel.GetMenuPanel(); }
    void UpdateInfluenceMap() { m_Overlay.UpdateInfluenceMap(); }
    void ShowMarkerSprite(bool bShow) { m_Overlay.ShowMarkerSprite(bShow); }
    CDDSprite* GetSpriteAtPointIgnoringMarker(const CPt2i& pt) { return m_Overlay.GetSpriteAtPointIgnoringMarker(pt); }
    int GetInfluenceView() const { return m_Overlay.GetInfluenceView(); }
    void SetInfluenceView(int nView) { m_Overlay.SetInfluenceView(nView); }
    int GetInfluenceRepaintCount() const { return m_Overlay.GetInfluenceRepaintCount(); }
    int GetLegendRowCount() const { return m_Overlay.GetLegendRowCount(); }
    const CPt2i& GetViewCentre() const { return m_MiniMap.GetViewCentre(); }
    bool ScrollAtScreenEdge() { return !m_pCurrentDialog && m_MiniMap.ScrollAtScreenEdge(CPt2i(m_nMouseX, m_nMouseY)); }
    void CentreViewOnCastle(int32_t nCastleId) { m_MiniMap.CentreViewOnCastle(nCastleId); }
    void SelectArmy(CWorldArmy* pArmy, bool bCentre, bool bRoute, bool bMove, bool bDefence, bool bSupplies, bool bControl)
    {
        m_Orders.SelectArmy(pArmy, bCentre, bRoute, bMove, bDefence, bSupplies, bControl);
    }
    void ReselectPlayersArmy() { m_Orders.ReselectPlayersArmy(); }
    CWorldArmy* GetSelectedArmy() const { return m_Orders.GetSelectedArmy(); }
    void SetSelectedArmy(CWorldArmy* pArmy) { m_Orders.SetSelectedArmy(pArmy); }
    CWorldArmy* GetMovingArmy() const { return m_Orders.GetMovingArmy(); }
    void SetMovingArmy(CWorldArmy* pArmy) { m_Orders.SetMovingArmy(pArmy); }
    int GetLastSelectedArmyId() const { return m_Orders.GetLastSelectedArmyId(); }
    void SetLastSelectedArmyId(int nId) { m_Orders.SetLastSelectedArmyId(nId); }
    bool IsMoveOrderArmed() const { return m_Orders.IsMoveOrderArmed(); }
    CWorldArmy* FindNextArmy(int32_t n, bool bSkipFortified, bool bSkipComputer)
    {
        return m_Orders.FindNextArmy(n, bSkipFortified, bSkipComputer);
    }
    bool FindArmyRoute(CWorldArmy* pArmy, const CPt2i& target, bool bSetDestination, bool bKeepRoute)
    {
        return m_Orders.FindArmyRoute(pArmy, target, bSetDestination, bKeepRoute);
    }
    void FloodArmyReach(CWorldArmy* pArmy) { m_Orders.FloodArmyReach(pArmy); }
    void FinishMove(CWorldArmy* pArmy) { m_Orders.FinishMove(pArmy); }
    size_t GetArmiesWaitingToMarchOn() const { return m_Orders.GetArmiesWaitingToMarchOn(); }
    bool TalkToCastlePersons(int32_t nCastle, const CPt2i& at) { return m_CastleNotices.TalkToCastlePersons(nCastle, at); }
    void ResolveSpouseCorruption(CPerson* pVisitor) { m_CastleNotices.ResolveSpouseCorruption(pVisitor); }
    void DisplayCityMainPage(int32_t nCastle, int32_t nPage) { m_CastleNotices.DisplayCityMainPage(nCastle, nPage); }
    bool OpenCityPopup(int32_t nCastleId) { return m_CastleNotices.OpenCityPopup(nCastleId); }
    void OnCastleClicked(int32_t nCastleId, WPARAM wParam) { m_CastleNotices.OnCastleClicked(nCastleId, wParam); }
    CUiCastleNoticeList& GetCastleNoticeList() { return m_CastleNotices.GetNoticeList(); }
    std::unique_ptr<CDDDlgPalace> MakePlayersPalace();
    void HandleChar(WPARAM wParam) { m_Input.HandleChar(wParam); }
    void HandleMouseMove(const CPt2i& point) { m_Input.HandleMouseMove(point); }
    void HandleLButtonDown(const CPt2i& point, WPARAM wParam) { m_Input.HandleLButtonDown(point, wParam); }
    void HandleLButtonUp(const CPt2i& point) { m_Input.HandleLButtonUp(point); }
    void HandleRButtonDown(const CPt2i& point) { m_Input.HandleRButtonDown(point); }
    CDDSprite* GetMapClickTarget(const CPt2i& point) { return m_Input.GetMapClickTarget(point); }

    // --- what tests, panels and dialogs read
    const CWrldStartInfo& GetStartInfo() const { return m_StartInfo; }
    CDDScrollScene* GetScrollScene() const;
    CUiPopupQueue& GetPopupQueue() { return m_PopupQueue; }
    int GetTimedUpdateCount() const { return m_nTimedUpdateCount; }
    DWORD GetLastUpdateTick() const { return m_dwLastUpdateTick; }
    bool IsDeveloperMode() const { return m_bDeveloperMode != 0; }
    void SetDeveloperMode(bool b) { m_bDeveloperMode = b ? 1 : 0; }
    bool IsAutoPlay() const { return m_bAutoPlay; }
    void SetAutoPlay(bool b) { m_bAutoPlay = b; }
    // The developer's marks ('F'): the view follows every walking army.
    bool AreMarksShown() const { return m_bShowMarks; }
    void SetMarksShown(bool b) { m_bShowMarks = b; }
    const std::string& GetInitFailure() const { return m_strInitFailure; }
    // The map's side of the engagements and the table of reactions to its closing dialogs.
    CWrldEngagementFront& GetEngagementFront();
    // The events object of the held campaign (made on first need, again when the campaign changes; null
    // without a campaign) and its front (worldmap/WrldEventFront.h).
    CCampaignEvents* GetCampaignEvents();
    CWrldEventFront* GetEventFront();

private:
    HRESULT InitBackgroundAndMiniMap();
    void ServePopupQueue();

    CUIntMap m_OccupiedSpaceWaypoints;
    CWrldStartInfo m_StartInfo;
    bool m_bShowMarks = false;
    bool m_bEventNoticeOpen = false;
    CEventData* m_pCurrentEventData = nullptr; // owned
    CCampaignSession m_Session; // the campaign (owned while held), its random set, routes and events
    int m_nBkgndWidth = 0, m_nBkgndHeight = 0;
    // What the map makes of the changes its campaign records (once per pass, SpecificAction).
    CWrldCampaignChanges m_CampaignChanges;
    DWORD m_dwLastUpdateTick = 0;
    DWORD m_dwUpdateInterval = 20;
    bool m_bEndTurnInProgress = false;
    int m_bDeveloperMode = 0;
    bool m_bAutoPlay = false;
    CIntSet m_KnownIds;
    CUiPopupQueue m_PopupQueue;
    CWrldMapArt m_Art{*this};
    CWrldCityMarks m_CityMarks{*this};
    CWrldArmyLayer m_Armies{*this};
    CWrldButtonBar m_ButtonBar{*this};
    CWrldDatePanel m_DatePanel{*this};
    CWrldInfluenceOverlay m_Overlay{*this};
    CWrldArmyPanel m_ArmyPanel{*this};
    CWrldMiniMapPanel m_MiniMap{*this};
    CWrldArmyOrders m_Orders{*this};
    CWrldCastleNotices m_CastleNotices{*this};
    CWrldFirstVisitHelp m_Help{*this};
    CWrldInput m_Input{*this};
    CWrldStartSteps m_Start{*this};
    bool m_bLeaving = false;
    bool m_bUpdatesPaused = false;     // a dialog was open: the due time restarts when it closes
    unsigned m_nClosedDialogsSeen = 0; // the shell's closed-dialog count at the last frame
    int m_nTimedUpdateCount = 0;
    std::string m_strInitFailure;
    std::unique_ptr<CWrldEngagementFront> m_pEngagementFront;
    std::unique_ptr<CWrldTurnFront> m_pTurnFront;
    std::unique_ptr<CCampaignTurn> m_pTurn; // the end of turn in progress
    int m_nTurnsEnded = 0;
    int m_nAutoPlayTurns = 0;
    std::unique_ptr<CWrldEventFront> m_pEventFront;
};
