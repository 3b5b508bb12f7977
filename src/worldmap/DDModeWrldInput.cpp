// The world map's input: the message dispatch, the keys, the pointer, both buttons over the button bar,
// the army panel, the minimap and the map itself; the selection of an army with its radius markers, the
// route preview and the walk of the moving army.
//
// The walk is the same whatever the view shows: the view only decides how many steps one timed update
// takes (one for an army the view follows, all it can afford for one it does not), never which.
#include "worldmap/DDModeWrld.h"

#include "campaign/Engagement.h"
#include "worldmap/WrldEngagementFront.h"

#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "base/Rect.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/ArmyActions.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignTurn.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/PlayerTurn.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "campaign/WrldInfluenceMap.h"
#include "engine/DDImageSet.h"
#include "engine/DDRenderObject.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgPalace.h"
#include "shell/ScreenRegistry.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "ui/DlgHelp.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Scene ids of the button bar and the army panel.
constexpr int BTN_MOVE = 51510, BTN_DISBAND = 51512, BTN_GO_HOME = 51513, BTN_FORTIFY = 51514;
// These toggles keep their state in their own sprites: IsToggleOn reads column 1 as on. There is
// no separate flag for them in this code, so changing a sprite's column changes the setting.
constexpr int TGL_MOVE_RADIUS = 51515, TGL_DEFENCE_RADIUS = 51516, TGL_SUPPLY_LINE = 51517, TGL_PATH = 51518;
constexpr int BTN_CONTROL = 51519, BTN_END_TURN = 51524, BTN_PALACE = 51525, BTN_OPTIONS = 51526;
// The display buttons must keep consecutive ids: SetCastleDisplayMode loops from the first to the
// last and subtracts the first to get the mode, so 51529 to 51532 give modes 0 to 3.
constexpr int BTN_INFLUENCE = 51528, BTN_DISPLAY_FIRST = 51529, BTN_DISPLAY_LAST = 51532;
constexpr int BTN_MARKS = 51533, BTN_FLAGS = 51534, BTN_TREATY = 51535, BTN_NEXT_ARMY = 51536;
constexpr int BTN_ZOOM_MAX = 51537, BTN_ZOOM_IN = 51538, BTN_ZOOM_MIDDLE = 51539, BTN_ZOOM_OUT = 51540;
constexpr int BTN_ZOOM_MIN = 51541, BTN_STACK_NEXT = 71544, BTN_STACK_PREVIOUS = 71545;

// The buttons that act on release, in the order they are tested.
constexpr int RELEASE_ORDER[] = {BTN_ZOOM_MAX, BTN_ZOOM_IN,   BTN_ZOOM_MIDDLE, BTN_ZOOM_OUT,    BTN_ZOOM_MIN,
                                 BTN_NEXT_ARMY, BTN_END_TURN, BTN_PALACE,      BTN_OPTIONS,     BTN_DISBAND,
                                 BTN_GO_HOME,  BTN_STACK_NEXT, BTN_STACK_PREVIOUS};

// The zoom change of one key press, one button press or one full wheel notch.
constexpr double ZOOM_STEP = 0.05;
// Windows reports one full notch of the wheel as 120.
constexpr int WHEEL_NOTCH = 120;
// A budget of movement cost handed to GetReachableCells in place of the army's own points, not a
// distance on the map.
constexpr double DEFENCE_REACH = 3.8, DEFENCE_REACH_FORTIFIED = 6.2;
// A distance in map units; an army standing exactly this far away still counts as seen.
constexpr double SIGHT_RANGE = 500.0;
// Unlike the sight range this limit is exclusive: a cell centre exactly 40 away from an enemy city
// is not marked as dangerous.
constexpr int ENEMY_CITY_RADIUS = 40;

// The disband question and the notice of the palace button while the palace cannot open.
constexpr const char* DISBAND_QUESTION_KEY = "LOCALTEXT_WRLD_DISBAND_QUESTION";
// The notices of a move order: no way leads to the place clicked; the army has no movement left this
// turn and keeps its route for the next.
constexpr const char* NO_ROUTE_KEY = "LOCALTEXT_WRLD_MOVE_NO_ROUTE";
constexpr const char* NO_MOVES_LEFT_KEY = "LOCALTEXT_WRLD_MOVE_NEXT_TURN";
// The notices of an army that cannot march on along its kept route when the player's turn starts.
constexpr const char* MARCH_NO_MOVEMENT_KEY = "LOCALTEXT_WRLD_MARCH_ON_NO_MOVEMENT";
constexpr const char* MARCH_BLOCKED_KEY = "LOCALTEXT_WRLD_MARCH_ON_BLOCKED";
constexpr const char* PALACE_LATER_KEY = "LOCALTEXT_WRLD_PALACE_COMES_LATER";
constexpr const char* PALACE_NO_CAPITAL_KEY = "LOCALTEXT_WRLD_PALACE_NO_CAPITAL";

// Looks the text up by its tag and takes the fallback when there is no text manager, no such
// block, or a block without text, so a notice has words even when its translation is absent.
std::u16string NoticeText(const char* key, const char* fallback)
{
    if (g_pLocalTextManager)
        if (const CTextBlock* block = g_pLocalTextManager->GetTextBlockByTag(key))
            if (!block->GetText().empty())
                return block->GetText();
    // Each byte is widened to one UTF-16 unit, which is right for ASCII alone; a fallback text
    // with accented letters would come out garbled.
    const std::string text = fallback;
    return std::u16string(text.begin(), text.end());
}

// The two halves of lParam are signed 16-bit coordinates. A low word of 0xFFFF is x = -1 and must
// not become 65535, as happens when the pointer lies left of the client area or the mouse is on a
// monitor with negative coordinates.
CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(static_cast<int16_t>(LOWORD(bits)), static_cast<int16_t>(HIWORD(bits)));
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Dispatch

double CDDModeWrld::GetWheelZoomDelta(int nWheelDelta)
{
    // The integer division comes first, so whole notches count: 120 gives 0.05 and -240 gives
    // -0.10, while a fine wheel's 60 gives 0 and is dropped, not saved up for the next message.
    return static_cast<double>(nWheelDelta / WHEEL_NOTCH) * ZOOM_STEP;
}

// A handled message still goes on to DefWindowProcA, and its result is what the caller gets.
// Nothing is dispatched while the mode is being left or before the campaign and the scene exist,
// so the handlers start from a usable map.
LRESULT CDDModeWrld::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "CDDModeWrld::HandleMessage\n");
    // Escape has opened the options and Alt+X ended the game before the mode sees the message.
    if (!m_bLeaving && GetCampaign() && m_pScene)
    {
        // This is a position for the mouse button and move messages alone; for keys lParam holds
        // repeat and scan data, and their cases ignore the point.
        const CPt2i point = PointOf(lParam);
        switch (message)
        {
        case WM_MOUSEMOVE:
            HandleMouseMove(point);
            break;
        case WM_CHAR:
            HandleChar(wParam);
            break;
        case WM_KEYDOWN:
            if (wParam == static_cast<WPARAM>(VK_F1))
                m_PopupQueue.Push(std::make_unique<CDlgHelp>(0));
            break;
        case WM_LBUTTONDOWN:
            HandleLButtonDown(point, wParam);
            break;
        case WM_LBUTTONUP:
            HandleLButtonUp(point);
            break;
        case WM_RBUTTONDOWN:
            HandleRButtonDown(point);
            break;
        case WM_MOUSEWHEEL:
            // The high word of wParam is a signed turn of the wheel. Without the cast to int16_t a
            // turn towards the user, 0xFF88, would read as 65416 instead of -120 and zoom the
            // wrong way.
            ZoomMap(GetWheelZoomDelta(static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(wParam)))), false);
            break;
        default:
            break;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// With bAbsolute set dZoom is the new zoom itself, otherwise a signed change to the present one.
// Keys, buttons and the wheel all come through here, so they share the same recentring.
void CDDModeWrld::ZoomMap(double dZoom, bool bAbsolute)
{
    CDDScrollScene* scene = GetScrollScene();
    if (!scene)
        return;
    // The scene zooms about the view's corner; the map keeps what the player looks at in the middle.
    const CRect before = scene->GetViewRect();
    // The centre has to be worked out before the zoom changes the view rectangle. A selected army
    // takes precedence over the middle of the view, so zooming also brings that army to the
    // middle.
    const CPt2i centre = m_pSelectedArmy ? m_pSelectedArmy->GetPosition()
                                         : CPt2i((before.left + before.right) / 2, (before.top + before.bottom) / 2);
    if (bAbsolute)
        scene->SetZoom(dZoom);
    else
        scene->Zoom(dZoom);
    scene->CenterViewAt(centre);
    // The stored centre is read back from the scene after the move, not copied from the requested
    // point, so it matches the view that is really shown.
    const CRect& view = scene->GetViewRect();
    m_ptViewCentre = CPt2i((view.left + view.right) / 2, (view.top + view.bottom) / 2);
}

// Finds what a click on the map means in three stages: a painted hit on the overlay, an army or
// part of a town; then the box of a town's picture; then whatever else was hit, which may be null.
CDDSprite* CDDModeWrld::GetMapClickTarget(const CPt2i& point)
{
    CDDSprite* found = GetSpriteAtPointIgnoringMarker(point);
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || !GetCampaign())
        return found;
    // A painted hit on one of these kinds wins at once, so an army standing in front of a town is
    // picked before the town's box is considered. Other sprites fall through to the box test.
    if (found)
    {
        const int id = found->GetID();
        if ((found->GetFlags() & DDRO_OVERLAY) != 0 || CWrldIdPlan::ARMY_FIGURE.Contains(id) ||
            CWrldIdPlan::ARMY_EMBARKED.Contains(id) || CWrldIdPlan::FLEET_FIGURE.Contains(id) ||
            CWrldIdPlan::CASTLE_SPRITE.Contains(id) || CWrldIdPlan::CASTLE_FLAG.Contains(id) ||
            CWrldIdPlan::CASTLE_FLAG_BKGND.Contains(id) || CWrldIdPlan::CASTLE_ALERT.Contains(id) ||
            CWrldIdPlan::CASTLE_INFO.Contains(id) || CWrldIdPlan::CASTLE_PRODUCTION.Contains(id) ||
            CWrldIdPlan::CASTLE_ARMY_STATUS.Contains(id))
            return found;
    }
    // Over the transparent ground of a town's picture (between and above its towers, beside its flag
    // pole) the town answers: its picture's box counts, not only its painted pixels.
    const CPt2i field = scene->ScreenToField(point);
    // Where the boxes of several towns overlap, the one that does not compare lower in z order
    // replaces the earlier find, so the foremost town answers and a tie goes to the one tested
    // later.
    CDDSprite* castle = nullptr;
    for (const CCastle* each : GetCampaign()->GetCastles())
        if (each)
            for (const IdRange& range : {CWrldIdPlan::CASTLE_SPRITE, CWrldIdPlan::CASTLE_FLAG_BKGND})
                if (CDDSprite* sprite = scene->GetSprite(range.Encode(each->GetId()));
                    sprite && sprite->HitTest(field, true) && (!castle || DD_CompareZOrder(sprite, castle) >= 0))
                    castle = sprite;
    // Without a town under the point the first hit stands, so the caller can still get some other
    // sprite, or null over bare ground.
    return castle ? castle : found;
}

// The codes are characters, not keys, so case matters: 'A' jumps to the smallest zoom while 'a'
// goes one step out, and Caps Lock swaps the two.
void CDDModeWrld::HandleChar(WPARAM wParam)
{
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || !GetCampaign())
        return;
    switch (static_cast<int>(wParam))
    {
    case 'A':
        ZoomMap(DDSCROLL_ZOOM_SMALLEST, true);
        break;
    case 'Z':
        ZoomMap(DDSCROLL_ZOOM_LARGEST, true);
        break;
    case 'x':
        ZoomMap(DDSCROLL_ZOOM_MEAN, true);
        break;
    case 'a':
        ZoomMap(-ZOOM_STEP, false);
        break;
    case 'z':
        ZoomMap(ZOOM_STEP, false);
        break;
    // Developer mode also changes the left button: HandleMapDown then picks an army up for
    // dragging instead of selecting it. Turning the mode on sets each treasury to 100000 and does
    // not add to it, so a richer city ends up with less.
    case 'M':
        // Turning developer mode off leaves the gold it gave.
        m_bDeveloperMode = m_bDeveloperMode ? 0 : 1;
        if (m_bDeveloperMode)
            for (CCastle* castle : GetCampaign()->GetCastles())
                if (castle)
                    castle->GetResources().m_nTreasury = 100000;
        break;
    case 'S':
        if (!SaveCampaignToFile(FILEID_CAMPAIGN_MASTER_LIST))
            WLIB_Log(75, "CDDModeWrld::HandleChar - the campaign was not appended to the master list\n");
        m_bShowMarks = !m_bShowMarks;
        break;
    case 'F':
    case 'f':
        m_bShowMarks = !m_bShowMarks;
        break;
    case 'c':
        // A governor founding a nation of his own comes with the nations' founding on the map.
        WLIB_Log(75, "CDDModeWrld::HandleChar - founding a nation from the map is not offered yet\n");
        break;
    case 'e':
        LeaveWorldMode(MODE_CMPGNEND, false);
        break;
    // The flag does not end the running turn by itself. ShowPlayerTurn reads it when the player's
    // turn is next shown, and WalkMovingArmy passes it along with each step of the player's army.
    case 'q':
        m_bAutoPlay = !m_bAutoPlay;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Helpers

const CPathMapInformation* CDDModeWrld::GetArmyGrid(const CWorldArmy& army) const
{
    // A path map attached to the army itself goes before the campaign's shared ones.
    if (army.m_pPathMap)
        return army.m_pPathMap;
    if (!GetCampaign())
        return nullptr;
    // Fleets get the sea grid and every other kind the land grid.
    return army.m_nKind == CWorldArmy::KIND_FLEET ? &GetCampaign()->GetSeaPathMap() : &GetCampaign()->GetLandPathMap();
}

// A missing scene or sprite reads as off, so callers can ask before the button bar exists.
bool CDDModeWrld::IsToggleOn(int nId) const
{
    const CDDSprite* sprite = m_pScene ? m_pScene->GetSprite(nId) : nullptr;
    return sprite && sprite->GetCol() == 1;
}

void CDDModeWrld::SetButtonColumn(int nId, int nColumn)
{
    if (CDDSprite* sprite = m_pScene ? m_pScene->GetSprite(nId) : nullptr)
        sprite->SetCol(nColumn);
}

// Keeps the flag, the button's picture and the preview cell in step. Resetting the preview cell
// makes the next pointer move plan afresh even over the same cell. The preview route itself is not
// cleared here; that is left to the caller.
void CDDModeWrld::SetMoveOrderArmed(bool bArmed)
{
    m_bMoveOrderArmed = bArmed;
    m_ptPreviewTarget = CPt2i(-1, -1);
    SetButtonColumn(BTN_MOVE, bArmed ? 1 : 0);
}

// The toggles apply to an army the player commands himself. Foreign and automatic armies are
// selected without markers, route or control button. A null army leaves the present selection
// alone, unlike SelectArmy, where null means deselect.
void CDDModeWrld::SelectArmyWithToggles(CWorldArmy* pArmy)
{
    if (!pArmy || !GetCampaign())
        return;
    if (pArmy->GetNationId() == GetCampaign()->GetPlayerNationId() && !pArmy->m_bAutomatic)
        SelectArmy(pArmy, true, IsToggleOn(TGL_PATH), IsToggleOn(TGL_MOVE_RADIUS), IsToggleOn(TGL_DEFENCE_RADIUS),
                   IsToggleOn(TGL_SUPPLY_LINE), true);
    else
        SelectArmy(pArmy, true, false, false, false, false, false);
}

bool CDDModeWrld::CanPlayerSeeArmy(const CWorldArmy& army) const
{
    // The nation sees its own armies and whatever stands within 500 of one of its cities or armies.
    if (!GetCampaign())
        return false;
    const int32_t player = GetCampaign()->GetPlayerNationId();
    if (army.GetNationId() == player)
        return true;
    // For a foreign army the cities are tried first and then the player's armies; the first one
    // near enough settles it.
    const CPt2i p = army.GetPosition();
    for (const CCastle* castle : GetCampaign()->GetCastles())
        if (castle && castle->GetOwnerNationId() == player && WLIB_GetDistance(castle->GetPosition(), p) <= SIGHT_RANGE)
            return true;
    for (const CWorldArmy* other : GetCampaign()->GetWorldArmies())
        if (other && other != &army && other->GetNationId() == player &&
            WLIB_GetDistance(other->GetPosition(), p) <= SIGHT_RANGE)
            return true;
    return false;
}

bool CDDModeWrld::IsEnemyNear(const CWorldArmy& army, const CPt2i& point) const
{
    return army.IsPointThreatened(point);
}

// The caller owns the palace it gets. Null means there is nothing to open; if there is a campaign,
// a notice telling the player why has already been queued, so the caller need not add one.
std::unique_ptr<CDDDlgPalace> CDDModeWrld::MakePlayersPalace()
{
    CCampaignData* campaign = GetCampaign();
    if (!campaign)
        return nullptr;
    const CNation* player = campaign->GetNations().FindById(campaign->GetPlayerNationId());
    const CCastle* capital = player ? campaign->GetCastles().FindCapital(player) : nullptr;
    // A capital in foreign hands counts as none: the city found must still belong to the player's
    // nation, otherwise the palace of a lost city could be opened.
    if (!capital || capital->GetOwnerNation() != player)
    {
        WLIB_Log(75, "The palace was not opened: nation %d has no capital\n", campaign->GetPlayerNationId());
        QueueNotice(PALACE_NO_CAPITAL_KEY, "Your nation has no capital: there is no palace to go to.");
        return nullptr;
    }
    std::unique_ptr<CDDDlgPalace> palace = GAME_GetScreenRegistry().MakePalace(*this, SPalaceRequest());
    if (!palace)
        QueueNotice(PALACE_LATER_KEY, "The palace comes later: its pages cannot be opened yet.");
    return palace;
}

void CDDModeWrld::CentreViewOnCastle(int32_t nCastleId)
{
    const CCastle* castle = GetCampaign() ? GetCampaign()->GetCastles().FindById(nCastleId) : nullptr;
    CDDScrollScene* scene = GetScrollScene();
    if (!castle || !scene)
    {
        WLIB_Log(75, "The view was not centred: no castle %d on the map\n", nCastleId);
        return;
    }
    scene->CenterViewAt(castle->GetPosition());
    // ShowPlayerTurn returns the view to m_ptViewCentre when the player's turn is shown. A jump of
    // the view that does not store its centre here would be undone at that moment.
    m_ptViewCentre = castle->GetPosition();
}

// Builds the display of the player's selected army anew. SelectArmy deselects even when it is
// given the same army, so this also drops a previewed route and disarms a pending move order.
void CDDModeWrld::ReselectPlayersArmy()
{
    CWorldArmy* army = m_pSelectedArmy;
    if (!army || !GetCampaign() || army->GetNationId() != GetCampaign()->GetPlayerNationId())
        return;
    if (army->m_bAutomatic)
    {
        // The army plans before it is selected again, so that the panel and the supply line are
        // made from its state after the planning.
        army->ThinkAI();
        SelectArmy(army, false, false, false, false, false, false);
    }
    else
        SelectArmy(army, false, IsToggleOn(TGL_PATH), IsToggleOn(TGL_MOVE_RADIUS), IsToggleOn(TGL_DEFENCE_RADIUS),
                   IsToggleOn(TGL_SUPPLY_LINE), true);
    UpdateArmySprites(army);
    ShowArmyPanel(army, false, !army->m_bAutomatic);
}

// Notices go into the popup queue instead of opening at once, so several raised in one pass, as
// MarchOnNextArmy can do, do not compete for the screen.
void CDDModeWrld::QueueNotice(const char* pszKey, const char* pszFallback)
{
    const std::u16string text = NoticeText(pszKey, pszFallback);
    auto notice = std::make_unique<CDDDlgNotice>(CPt2i(213, 171), text.c_str(),
                                                 FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL), CPt2i(50, 50),
                                                 false);
    notice->m_bCloseOnKey = true;
    m_PopupQueue.Push(std::move(notice));
}

// ---------------------------------------------------------------------------------------------------
// Selection and the radius markers

void CDDModeWrld::SelectArmy(CWorldArmy* pArmy, bool bCentreView, bool bDrawRoute, bool bShowMovementRadius,
                             bool bShowDefenseRadius, bool bDistributeSupplies, bool bAllowControlButton)
{
    CDDScrollScene* scene = GetScrollScene();
    // An existing selection is taken down completely first, even if the same army is selected
    // again. The preview route goes, but m_RemainingRoute is left alone, so deselecting an army
    // does not cancel its march.
    if (m_pSelectedArmy)
    {
        CWorldArmy* old = m_pSelectedArmy;
        // The pointer is cleared before the redraws, so that they see no army selected; otherwise
        // the old army would be drawn as if it still were.
        m_pSelectedArmy = nullptr;
        UpdateArmySprites(old);
        old->m_WorkingRoute.Clear();
        m_ptPreviewTarget = CPt2i(-1, -1);
        HideWaypointMarkers();
        HideStepMarkers();
        SetMoveOrderArmed(false);
        ShowArmyPanel(nullptr, false, false);
        // Both lists are emptied before DrawSupplyLines is called, so that the old army's line
        // disappears.
        m_SupplyPath.clear();
        m_SupplyAmounts.clear();
        DrawRouteLines();
        DrawSupplyLines();
    }
    // The stack buttons are hidden in any case and shown again further down only when the new army
    // shares its cell.
    for (int id : {BTN_STACK_NEXT, BTN_STACK_PREVIOUS})
        if (CDDSprite* button = scene ? scene->GetSprite(id) : nullptr)
            button->Show(false);
    // A null army is the ordinary way to deselect: everything above has been taken down and
    // nothing new is set up.
    if (!pArmy || !GetCampaign())
        return;

    // Set before the redraws below, since RefreshSelectedSupplyLine works on the selected army and
    // not on a parameter. The acted mark set next also matters to MarchOnNextArmy, which skips
    // such armies: selecting an army that waits to march on takes it out of the automatic march.
    m_pSelectedArmy = pArmy;
    pArmy->m_bActed = true; // a selected army counts as having had its turn
    UpdateArmySprites(pArmy);
    if (bDrawRoute)
        DrawRouteLines();
    // The id outlives the selection, so FindNextArmy can go on from this army after it was
    // deselected or has ceased to exist.
    m_nLastSelectedArmyId = pArmy->m_nId;
    RefreshSelectedSupplyLine(bDistributeSupplies);
    if (bShowMovementRadius)
        ShowMovementRadius(pArmy);
    if (bShowDefenseRadius)
        ShowDefenseRadius(pArmy);
    // The stack is looked up on the land grid for fleets too. The stack buttons in RunButtonAction
    // use the same grid, so what is offered here and what they cycle through agree.
    const CPathMapInformation& land = GetCampaign()->GetLandPathMap();
    const CPt2i cell = land.WorldToCell(pArmy->GetPosition());
    std::vector<CWorldArmy*> onCell;
    if (land.IsOnGrid(cell))
        GetCampaign()->GetArmiesAtCell(land.CellToIndex(cell), onCell);
    // One army on the cell is the selected one itself, so it takes two or more for the buttons to
    // have a use.
    if (onCell.size() > 1)
        for (int id : {BTN_STACK_NEXT, BTN_STACK_PREVIOUS})
            if (CDDSprite* button = scene ? scene->GetSprite(id) : nullptr)
                button->Show(true);
    ShowArmyPanel(pArmy, !pArmy->m_bEncamped, bAllowControlButton && !pArmy->m_bAutomatic);
    if (bCentreView && scene)
    {
        scene->CenterViewAt(pArmy->GetPosition());
        m_ptViewCentre = pArmy->GetPosition();
    }
}

// Puts one marker from a fixed pool on each cell the army can reach with the movement it has left,
// and returns the number of cells covered. The markers are coloured for danger as they are placed.
int CDDModeWrld::ShowMovementRadius(CWorldArmy* pArmy)
{
    CWorldArmyRoutes* routes = GetRoutes();
    if (!m_pScene || !pArmy || !routes)
        return 0;
    const CPathMapInformation* grid = routes->GetGrid(*pArmy);
    const int32_t nation = pArmy->GetNationId();
    const CNation* own = GetCampaign()->GetNations().FindById(nation);
    std::vector<CWorldArmyRoutes::SReachCell> cells;
    routes->GetReachableCells(*pArmy, pArmy->m_dMovementPoints, cells);
    int shown = 0;
    for (const CWorldArmyRoutes::SReachCell& cell : cells)
    {
        // The pool limits how many cells can be shown. When it runs out the remaining cells stay
        // unmarked, and the flag keeps the message from being logged again on every later
        // selection.
        if (shown >= CWrldIdPlan::WAYPOINT_MARKERS.span)
        {
            if (!m_bWaypointPoolFullLogged)
                WLIB_Log(75, "CDDModeWrld::ShowMovementRadius - army %d reaches more cells than the %d markers\n",
                         pArmy->m_nId.Get(), CWrldIdPlan::WAYPOINT_MARKERS.span);
            m_bWaypointPoolFullLogged = true;
            break;
        }
        const CPt2i centre = cell.ptCentre;
        // Frame 9 is the ordinary marker and frame 0 the one for danger: a cell where the army is
        // threatened, or, for an army on land, one close to a city it is at war with.
        int frame = 9;
        if (IsEnemyNear(*pArmy, centre))
            frame = 0;
        else if (pArmy->m_nKind != CWorldArmy::KIND_FLEET && grid)
        {
            // Terrain values 55 to 59 count as sea here, so 57 is exempt from the city test while
            // 54 and 60 are not. A cell on the water therefore gets no warning from a city on the
            // shore.
            const int terrain = GetCampaign()->GetInfluenceMap().GetTerrainAt(grid->WorldToCell(centre));
            const bool sea = terrain >= 55 && terrain <= 59;
            if (!sea && own)
                for (const CCastle* castle : GetCampaign()->GetCastles())
                    if (castle && castle->GetOwnerNationId() != nation && own->IsAtWarWithId(castle->GetOwnerNationId()) &&
                        WLIB_GetDistance(castle->GetPosition(), centre) < ENEMY_CITY_RADIUS)
                    {
                        frame = 0;
                        break;
                    }
        }
        // The count rises even when the pool has no sprite at this index, so a marker's index
        // stays tied to its cell and the result counts cells, not visible sprites.
        if (CDDSprite* marker = m_pScene->GetSprite(CWrldIdPlan::WAYPOINT_MARKERS.Encode(shown)))
        {
            marker->SetCol(frame);
            marker->SetPos(centre.x, centre.y, true);
            marker->Show(true);
        }
        ++shown;
    }
    // Markers left over from a larger radius must go: if 30 were shown before and 12 are needed
    // now, those from index 12 on are hidden.
    for (int i = shown; i < CWrldIdPlan::WAYPOINT_MARKERS.span; ++i)
        if (CDDSprite* marker = m_pScene->GetSprite(CWrldIdPlan::WAYPOINT_MARKERS.Encode(i)))
            marker->Show(false);
    return shown;
}

// Works like ShowMovementRadius but with a pool of its own, so both radii can be on the map
// together. The budget is fixed and does not depend on the movement left, so an army that has
// spent its points still shows its defence.
int CDDModeWrld::ShowDefenseRadius(CWorldArmy* pArmy)
{
    CWorldArmyRoutes* routes = GetRoutes();
    if (!m_pScene || !pArmy || !routes)
        return 0;
    std::vector<CWorldArmyRoutes::SReachCell> cells;
    // An army that has dug in covers more ground: 6.2 of movement cost instead of 3.8. That is why
    // the handlers that change m_bEncamped call this again while the toggle is on.
    routes->GetReachableCells(*pArmy, pArmy->m_bEncamped ? DEFENCE_REACH_FORTIFIED : DEFENCE_REACH, cells);
    int shown = 0;
    for (const CWorldArmyRoutes::SReachCell& cell : cells)
    {
        if (shown >= CWrldIdPlan::STEP_MARKERS.span)
        {
            if (!m_bStepPoolFullLogged)
                WLIB_Log(75, "CDDModeWrld::ShowDefenseRadius - army %d covers more cells than the %d markers\n",
                         pArmy->m_nId.Get(), CWrldIdPlan::STEP_MARKERS.span);
            m_bStepPoolFullLogged = true;
            break;
        }
        if (CDDSprite* marker = m_pScene->GetSprite(CWrldIdPlan::STEP_MARKERS.Encode(shown)))
        {
            marker->SetPos(cell.ptCentre.x, cell.ptCentre.y, true);
            marker->Show(true);
        }
        ++shown;
    }
    for (int i = shown; i < CWrldIdPlan::STEP_MARKERS.span; ++i)
        if (CDDSprite* marker = m_pScene->GetSprite(CWrldIdPlan::STEP_MARKERS.Encode(i)))
            marker->Show(false);
    return shown;
}

CWorldArmy* CDDModeWrld::FindNextArmy(int32_t nNationId, bool bSkipFortified, bool bSkipComputer)
{
    if (!GetCampaign())
        return nullptr;
    // The search goes on from the army selected last, so repeated presses of the button move
    // through the nation's armies instead of finding the same one.
    return CWorldArmyRoutes::FindNextArmy(*GetCampaign(), nNationId, bSkipFortified, bSkipComputer,
                                          m_nLastSelectedArmyId);
}

// ---------------------------------------------------------------------------------------------------
// Routes and walking

CWorldArmyRoutes* CDDModeWrld::GetRoutes()
{
    return m_Session.GetRoutes();
}

// Used when a dragged army is let go: its reach has to be worked out again from the new place.
void CDDModeWrld::FloodArmyReach(CWorldArmy* pArmy)
{
    if (CWorldArmyRoutes* routes = GetRoutes(); routes && pArmy)
        routes->FloodReach(*pArmy);
}

// The preview and the order both call this with bSetDestination off and bKeepRoute on, so planning
// does not replace the route the army already follows; GiveMoveOrder does that once the order is
// accepted. False also covers missing routes or a null army.
bool CDDModeWrld::FindArmyRoute(CWorldArmy* pArmy, const CPt2i& target, bool bSetDestination, bool bKeepRoute)
{
    CWorldArmyRoutes* routes = GetRoutes();
    return routes && pArmy && routes->FindArmyRoute(*pArmy, target, bSetDestination, bKeepRoute);
}

// The result sets the pace of the walk: on true the walking loops stop after this step and wait
// for the next update, on false they take the next step at once. The position given is the one
// before the step.
bool CDDModeWrld::FollowArmyStep(CWorldArmy* pArmy, const CPt2i& before, bool bAffordable)
{
    // The view, once the step is affordable: it follows an army in view, and centres on one the player
    // sees once it nears the view's edge. It never decides the step.
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || !bAffordable || !pArmy)
        return false;
    // An army whose last position was in view is followed even if neither the sight rule nor the
    // marks flag applies.
    bool bFollowed = scene->GetViewRect().Contains(before);
    if (CanPlayerSeeArmy(*pArmy) || m_bShowMarks)
    {
        CRect inner = scene->GetViewRect();
        // The margin is 150 pixels on the screen converted to map units: at zoom 0.5 it is 300
        // units, at zoom 1 it is 150. A zoom of zero or less is taken as 1 to avoid the division.
        const double zoom = scene->GetZoom() > 0.0 ? scene->GetZoom() : 1.0;
        const int margin = static_cast<int>(150.0 / zoom);
        inner.Deflate(margin, margin);
        // Once the army is within the margin of the edge the view jumps to it, before it can walk
        // out of sight.
        if (!inner.Contains(before))
        {
            scene->CenterViewAt(before);
            m_ptViewCentre = before;
        }
        bFollowed = true;
    }
    return bFollowed;
}

// The outputs start as "over, not followed", so an early return makes the caller's loop stop
// instead of spinning on an army that can no longer walk.
void CDDModeWrld::StepTurnArmy(CWorldArmy* pArmy, bool& bOver, bool& bFollowed)
{
    // The turn's own walking: its step along the route and the engagement checks after it, then, at
    // the end of the walk, the move finished (the same code as the runner's walk).
    bOver = true;
    bFollowed = false;
    if (!pArmy || !m_pTurn)
        return;
    // Remembered before the step, because the step moves the army and an engagement may remove it.
    const CPt2i before = pArmy->GetPosition();
    CWorldArmyRoutes::SArmyStep step;
    bOver = m_pTurn->StepWalkingArmy(&step);
    // An engagement may have removed the army (the listener then cleared the moving army).
    if (m_bLeaving || m_pMovingArmy != pArmy)
        return;
    // Reached only while pArmy is still the moving army. Before that check the pointer may be
    // compared but must not be followed.
    bFollowed = FollowArmyStep(pArmy, before, step.bAffordable);
    if (step.bMoved)
        UpdateArmySprites(pArmy);
}

void CDDModeWrld::WalkMovingArmy()
{
    // An army of the end of turn walks the turn's walk; the player's own army the map's, with the same
    // checks after every step.
    if (m_pTurn && m_pMovingArmy && m_pTurn->GetWalkingArmy() == m_pMovingArmy)
    {
        // Each pass is one step. An army out of sight walks until its move is over within this one
        // call, while a followed one returns after a single step, so the player sees it move from
        // update to update.
        for (;;)
        {
            // Read again on each pass, since an engagement in the step before may have cleared it.
            CWorldArmy* army = m_pMovingArmy;
            if (!army)
                return;
            bool over = true, followed = false;
            StepTurnArmy(army, over, followed);
            if (m_bLeaving)
            {
                // An engagement left for a battle or the campaign's end: the turn stops here (a
                // campaign back from a battle resumes its acting nation's turn).
                m_pTurn.reset();
                return;
            }
            if (m_pMovingArmy != army)
            {
                // The pointer is cleared only when the turn has no army walking. If the turn
                // already has another one under way, whatever m_pMovingArmy now holds is left for
                // the next update.
                if (!m_pTurn->GetWalkingArmy())
                    m_pMovingArmy = nullptr;
                return;
            }
            if (over)
            {
                // The turn has finished the move (acted, reach, supply path); the map redraws.
                DrawRouteLines();
                // An army whose move is over loses the selection, and with it its markers and
                // panel.
                if (army == m_pSelectedArmy)
                    SelectArmy(nullptr, false, false, false, false, false, true);
                m_pMovingArmy = nullptr;
                return;
            }
            if (followed)
                return;
        }
    }
    // The player's own army: the model's step (the step, the engagement checks after it, the move
    // finished when the walk is over), while a step was taken and the view does not follow. A walk that
    // is over (route walked, or the next step not affordable this turn) keeps what is left of the route.
    for (;;)
    {
        CWorldArmy* army = m_pMovingArmy;
        CWorldArmyRoutes* routes = GetRoutes();
        if (!army || !routes)
            return;
        const CPt2i before = army->GetPosition();
        CWorldArmyRoutes::SArmyStep step;
        // The army is passed by id, and the result tells whether it still exists. That is why the
        // checks below come before anything uses the pointer again.
        const int32_t result = CAMPAIGN_WalkArmyStep(*GetCampaign(), *routes, army->m_nId, &GetEngagementFront(),
                                                     m_bAutoPlay, &step);
        // An engagement may have removed the army (the campaign's listener then cleared the moving army)
        // or left the map.
        if (m_bLeaving || m_pMovingArmy != army || result == ARMY_STEP_GONE || result == ARMY_STEP_NO_ARMY)
            return;
        const bool followed = FollowArmyStep(army, before, step.bAffordable);
        if (step.bMoved)
            UpdateArmySprites(army);
        // The route line belongs to the selected army, so it needs redrawing after a step only
        // when that army is the one walking.
        if (army == m_pSelectedArmy)
            DrawRouteLines();
        // Both a finished route and a step too dear for this turn end here. FinishMove releases
        // the army but leaves its remaining route alone.
        if (result == ARMY_STEP_OVER)
        {
            FinishMove(army);
            return;
        }
        if (followed)
            return;
    }
}

// With bRefillMovement the armies get new movement and those with a kept route are lined up to
// march on. Without it the turn is merely shown again, and the armies go on with the points they
// have.
void CDDModeWrld::StartPlayerTurn(bool bRefillMovement)
{
    if (!GetCampaign() || m_bLeaving)
        return;
    // The model's start of the player's turn; the map shows it.
    const uint32_t what = PLAYER_TURN_ARMIES | (bRefillMovement ? PLAYER_TURN_REFILL : 0u) |
                          (m_bAutoPlay ? 0u : PLAYER_TURN_OLD_AGE_WARNING);
    // The old age warning is asked for only without autoplay, where a player is there to close it.
    // ShowPlayerTurn follows before the march list is made, because under autoplay it may end the
    // turn again, and QueueArmiesToMarchOn checks for that.
    const int32_t started = CAMPAIGN_StartPlayerTurn(*GetCampaign(), GetRoutes(), what);
    ShowPlayerTurn();
    if (bRefillMovement)
        QueueArmiesToMarchOn();
    if (started == PLAYER_TURN_WARN_OLD_AGE)
        OpenOldAgeWarning();
}

void CDDModeWrld::QueueArmiesToMarchOn()
{
    // Emptied before the checks, so that ids left over from an earlier turn cannot set an army
    // marching when no new list is made.
    m_MarchOnArmyIds.clear();
    // Under autoplay (or when it ended the turn again at once) the turn walks the routes itself.
    if (!GetCampaign() || m_bLeaving || m_bAutoPlay || m_bEndTurnInProgress)
        return;
    m_MarchOnArmyIds = CAMPAIGN_ArmiesToMarchOn(*GetCampaign());
}

// Starts at most one army per call. The loop passes over armies that cannot walk and stops at the
// first that can; the next one gets its chance when m_pMovingArmy is free again.
void CDDModeWrld::MarchOnNextArmy()
{
    CWorldArmyRoutes* routes = GetRoutes();
    while (!m_MarchOnArmyIds.empty() && routes && GetCampaign() && !m_bLeaving && !m_pMovingArmy)
    {
        // The id leaves the list before the army is examined, so each entry is tried once and a
        // blocked army cannot hold up the others. Ids are kept instead of pointers because an army
        // may vanish while it waits.
        const int32_t id = m_MarchOnArmyIds.front();
        m_MarchOnArmyIds.erase(m_MarchOnArmyIds.begin());
        CWorldArmy* army = GetCampaign()->GetWorldArmies().FindById(id);
        // Since it was queued the player may have given it another order, fortified it or handed it
        // to the computer, or an engagement may have ended it.
        if (!army || army->GetNationId() != GetCampaign()->GetPlayerNationId() || army->m_bAutomatic ||
            army->m_bEncamped || army->m_bActed || army->m_RemainingRoute.IsEmpty())
            continue;
        switch (CAMPAIGN_CheckMarchOn(*routes, *army))
        {
        case MARCH_ON_WALKS:
            m_pMovingArmy = army;
            return;
        case MARCH_ON_NO_MOVEMENT:
            QueueNotice(MARCH_NO_MOVEMENT_KEY, "An army cannot march on along its route: it has no movement "
                                               "this turn. It keeps its route.");
            break;
        default:
            QueueNotice(MARCH_BLOCKED_KEY, "An army cannot march on along its route: the way ahead is "
                                           "blocked. It has stopped; give it another order.");
            if (army == m_pSelectedArmy)
                DrawRouteLines();
            break;
        }
    }
}

void CDDModeWrld::ShowPlayerTurn()
{
    if (!GetCampaign() || m_bLeaving)
        return;
    // During the other nations' moves FollowArmyStep may have shifted the view, so it is set to
    // the stored centre for the player.
    if (CDDScrollScene* scene = GetScrollScene())
        scene->CenterViewAt(m_ptViewCentre);
    SetActingNation(GetCampaign()->GetPlayerNationId());
    UpdateDatePanel();
    if (!m_bAutoPlay)
        return;
    // Autoplay: the turn ends again at once, until the counted autoplay turns run out.
    if (m_nAutoPlayTurns > 0 && m_nTurnsEnded >= m_nAutoPlayTurns)
    {
        // A count of 0 means autoplay without a limit. With a count of 10 autoplay stops here once
        // 10 turns have ended, and the player gets this turn to play.
        m_bAutoPlay = false;
        m_nAutoPlayTurns = 0;
        WLIB_Log(100, "CDDModeWrld - autoplay over after %d turns\n", m_nTurnsEnded);
        return;
    }
    ProceddEndTurn();
}

// Opens the warning at once when no dialog is up; otherwise it waits in the queue, so the dialog
// on the screen is not replaced.
void CDDModeWrld::OpenOldAgeWarning()
{
    const std::u16string text = NoticeText("LOCALTEXT_WRLD_OLDAGE_WARNING", "Your ruler grows old.");
    auto* notice = new CDDDlgNotice(CPt2i(213, 171), text.c_str(),
                                    "images\\wrld\\dlgDivInfo_bkgnd_DlgNotEnoughGold.bmp", CPt2i(50, 50), false);
    notice->m_bCloseOnKey = true;
    // Either branch takes over the notice, so it must not be deleted or used here afterwards.
    if (m_pCurrentDialog)
        m_PopupQueue.Push(std::unique_ptr<CDDDialog>(notice));
    else
        NewDialog(notice);
}

// Ends the map's part of a walk: the selection is dropped and m_pMovingArmy is freed, which lets
// MarchOnNextArmy start the next army. The rest of an unfinished route stays with the army for a
// later turn.
void CDDModeWrld::FinishMove(CWorldArmy* pArmy)
{
    if (!pArmy)
        return;
    DrawRouteLines();
    if (pArmy == m_pSelectedArmy)
        SelectArmy(nullptr, false, false, false, false, false, true);
    if (pArmy == m_pMovingArmy)
        m_pMovingArmy = nullptr;
}

// Without bDistribute the path and the amounts the army already holds are copied as they stand;
// with it they are worked out anew first.
void CDDModeWrld::RefreshSelectedSupplyLine(bool bDistribute)
{
    // The supply line drawn is the selected army's supply path (from its city to it) with the supply
    // that reaches each point.
    m_SupplyPath.clear();
    m_SupplyAmounts.clear();
    CWorldArmy* army = m_pSelectedArmy;
    CWorldArmyRoutes* routes = GetRoutes();
    if (!army || !routes)
        return;
    if (bDistribute)
    {
        // The path comes before the distribution, which sends supplies along it. The home city's
        // whole distribution is run, not this army's share alone, because its armies draw on the
        // same stock.
        routes->RefreshSupplyPath(*army);
        if (CCastle* home = army->GetHomeCity())
            routes->DistributeCastleSupplies(*home);
    }
    // These are copies, so the line can be drawn without reaching into the army's own lists.
    m_SupplyPath.assign(army->m_PlannedRoute.begin(), army->m_PlannedRoute.end());
    m_SupplyAmounts.assign(army->m_RouteSupplyProjection.begin(), army->m_RouteSupplyProjection.end());
    DrawSupplyLines();
}

// ---------------------------------------------------------------------------------------------------
// The pointer

void CDDModeWrld::HandleMouseMove(const CPt2i& point)
{
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || !GetCampaign())
        return;
    // A drag in developer mode takes every pointer move for itself: no route is previewed until
    // the button is released.
    if (m_pDraggedSprite)
    {
        const CPt2i field = scene->ScreenToField(point);
        const int id = m_pDraggedSprite->GetID();
        if (CWrldIdPlan::ARMY_FIGURE.Contains(id))
        {
            if (CWorldArmy* army = GetCampaign()->GetWorldArmies().FindById(CWrldIdPlan::ARMY_FIGURE.Decode(id)))
                if (const CPathMapInformation* grid = GetArmyGrid(*army))
                {
                    // The army snaps to the centre of the cell under the pointer. Off the grid
                    // nothing changes, so it stays on the last valid cell.
                    const CPt2i cell = grid->WorldToCell(field);
                    if (grid->IsOnGrid(cell))
                    {
                        // The order matters: the army leaves its old cell while its position still
                        // names that cell, and enters the new one after the position has changed.
                        // Otherwise the lists of armies by cell would no longer match where the
                        // armies stand.
                        GetCampaign()->RemoveArmyFromCell(army);
                        army->SetPosition(grid->CellToWorld(cell));
                        GetCampaign()->AddArmyToCell(army);
                        UpdateArmySprites(army);
                    }
                }
        }
        else if (CWrldIdPlan::CASTLE_SPRITE.Contains(id))
        {
            m_pDraggedSprite->SetPos(field.x, field.y, true);
            // A town is set to the exact point and not snapped to a cell; its sprite and its
            // campaign position are moved together.
            if (CCastle* castle = GetCampaign()->GetCastles().FindById(CWrldIdPlan::CASTLE_SPRITE.Decode(id)))
                castle->m_Position = field;
        }
        else
            m_pDraggedSprite->SetPos(field.x, field.y, true);
        return;
    }
    CDDSprite* under = GetSpriteAtPointIgnoringMarker(point);
    if (under && (under->GetFlags() & DDRO_OVERLAY) != 0)
    {
        // Over the button bar there is no place on the map to march to, so the preview is dropped
        // while the order stays armed. Back on the map the next move plans again.
        m_ptPreviewTarget = CPt2i(-1, -1);
        if (m_pSelectedArmy)
        {
            m_pSelectedArmy->m_WorkingRoute.Clear();
            DrawRouteLines();
        }
        return;
    }
    CWorldArmy* army = m_pSelectedArmy;
    // A preview needs an armed order and an army the player commands himself; otherwise moving the
    // pointer leaves the routes alone.
    if (!m_bMoveOrderArmed || !army || army->GetNationId() != GetCampaign()->GetPlayerNationId() || army->m_bAutomatic)
        return;
    CWorldArmyRoutes* routes = GetRoutes();
    const CPathMapInformation* grid = routes ? routes->GetGrid(*army) : nullptr;
    if (!grid)
        return;
    const CPt2i cell = grid->WorldToCell(GetMoveOrderPoint(*army, point));
    if (!grid->IsOnGrid(cell))
        return;
    // Within this turn's reach the path is the reach map's own chain; beyond it the whole route is
    // planned, and its line changes colour where this turn's movement runs out. A pointer moving
    // within one cell plans nothing again.
    const CPt2i target = grid->CellToWorld(cell);
    if (target == m_ptPreviewTarget)
        return;
    // Stored before the planning, so a cell to which no route exists is not planned again with
    // every small movement of the pointer inside it.
    m_ptPreviewTarget = target;
    army->m_WorkingRoute.Clear();
    // Over the army's own cell nothing is previewed: a click there sends it on along the route it kept.
    if (cell != grid->WorldToCell(army->GetPosition()) && grid->IsPassableWorld(target))
        FindArmyRoute(army, target, false, true);
    // Drawn even when no route was found, so that the line to the previous cell is removed.
    DrawRouteLines();
}

// The overlay is tested first, so a click on a button cannot reach the map beneath it. On the map
// the wider test of GetMapClickTarget decides, which also accepts the transparent parts of a town.
void CDDModeWrld::HandleLButtonDown(const CPt2i& point, WPARAM wParam)
{
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || !GetCampaign())
        return;
    CDDSprite* sprite = GetSpriteAtPointIgnoringMarker(point);
    if (sprite && (sprite->GetFlags() & DDRO_OVERLAY) != 0)
    {
        HandleButtonBarDown(sprite, point);
        return;
    }
    HandleMapDown(GetMapClickTarget(point), point, wParam);
}

// The click is offered in a fixed order: nation emblem, army panel, minimap, then the single
// buttons. Some buttons act here at once, while others are only marked as pressed and act in
// HandleLButtonUp.
void CDDModeWrld::HandleButtonBarDown(CDDSprite* pSprite, const CPt2i& point)
{
    CDDScrollScene* scene = GetScrollScene();
    m_ptPreviewTarget = CPt2i(-1, -1);
    if (m_pSelectedArmy && !m_pSelectedArmy->m_WorkingRoute.IsEmpty())
    {
        m_pSelectedArmy->m_WorkingRoute.Clear();
        DrawRouteLines();
    }
    const int id = pSprite->GetID();
    // The emblem shows the way to the capital of the nation whose turn it is, which need not be
    // the player's.
    if (CWrldIdPlan::NATION_EMBLEM.Contains(id) || CWrldIdPlan::NATION_FLAG_BKGND.Contains(id))
        if (const CNation* acting = GetCampaign()->GetNations().FindById(GetCampaign()->GetActiveNationId()))
            if (const CCastle* capital = acting->GetCapital())
            {
                scene->CenterViewAt(capital->GetPosition());
                m_ptViewCentre = capital->GetPosition();
            }
    if (HandleArmyPanelDown(point))
        return;
    const CRect& minimap = scene->GetMiniMapRect();
    // The left and top edges belong to the minimap, the right and bottom ones do not.
    if (point.x >= minimap.left && point.x < minimap.right && point.y >= minimap.top && point.y < minimap.bottom)
    {
        scene->CenterAtMiniMapPoint(scene->ScreenToMiniMap(point));
        const CRect& view = scene->GetViewRect();
        m_ptViewCentre = CPt2i((view.left + view.right) / 2, (view.top + view.bottom) / 2);
        return;
    }
    switch (id)
    {
    // Column 1 means pressed. The action waits for the release over the same button, so the player
    // can still slide off it to change his mind.
    case BTN_END_TURN:
    case BTN_PALACE:
    case BTN_OPTIONS:
    case BTN_NEXT_ARMY:
    case BTN_ZOOM_MAX:
    case BTN_ZOOM_IN:
    case BTN_ZOOM_MIDDLE:
    case BTN_ZOOM_OUT:
    case BTN_ZOOM_MIN:
    case BTN_STACK_NEXT:
    case BTN_STACK_PREVIOUS:
        pSprite->SetCol(1);
        break;
    case BTN_INFLUENCE:
    case BTN_TREATY:
    {
        // The two map views exclude each other: pressing one button releases the other and
        // switches the view, 1 for influence and 2 for treaties. Pressing the active button again
        // only hides the marker picture.
        const bool pressed = pSprite->GetCol() == 0;
        pSprite->SetCol(pressed ? 1 : 0);
        if (pressed)
        {
            const int view = id == BTN_INFLUENCE ? 1 : 2;
            SetButtonColumn(id == BTN_INFLUENCE ? BTN_TREATY : BTN_INFLUENCE, 0);
            m_nInfluenceView = view;
            UpdateInfluenceMap();
        }
        ShowMarkerSprite(pressed);
        break;
    }
    case BTN_MARKS:
        m_bShowFlags = !m_bShowFlags;
        pSprite->SetCol(m_bShowFlags ? 1 : 0);
        break;
    case BTN_FLAGS:
    {
        bool lastShown = true;
        for (const CCastle* castle : GetCampaign()->GetCastles())
        {
            if (!castle)
                continue;
            for (const IdRange& range : {CWrldIdPlan::CASTLE_FLAG, CWrldIdPlan::CASTLE_FLAG_BKGND})
                if (CDDSprite* flag = scene->GetSprite(range.Encode(castle->GetId())))
                    flag->Show(flag->IsHidden());
            const CDDSprite* flag = scene->GetSprite(CWrldIdPlan::CASTLE_FLAG.Encode(castle->GetId()));
            lastShown = flag && !flag->IsHidden();
        }
        pSprite->SetCol(lastShown ? 1 : 0);
        break;
    }
    default:
        if (id >= BTN_DISPLAY_FIRST && id <= BTN_DISPLAY_LAST)
            SetCastleDisplayMode(id);
        break;
    }
}

// Returns true when the panel has used up the click, which keeps HandleButtonBarDown from passing
// it on. Buttons are tried first and then toggles; both loops rely on the slot numbers being
// consecutive within their group.
bool CDDModeWrld::HandleArmyPanelDown(const CPt2i& point)
{
    if (!m_ArmyMenuPanel.IsVisible())
        return false;
    CDDSprite* under = GetSpriteAtPointIgnoringMarker(point);
    // A slot is hit only if its sprite is visible and is the very one found under the pointer, so
    // something lying over the panel keeps the click from it.
    auto hit = [&](int slot) -> CDDSprite*
    {
        CDDSprite* sprite = m_ArmyMenuPanel.GetSprite(slot);
        return sprite && !sprite->IsHidden() && sprite == under ? sprite : nullptr;
    };
    CWorldArmy* army = m_pSelectedArmy;
    bool any = false;
    for (int slot = CWrldArmyMenuPanel::SLOT_MOVE; slot <= CWrldArmyMenuPanel::SLOT_DISBAND; ++slot)
    {
        CDDSprite* button = hit(slot);
        if (!button)
            continue;
        any = true;
        switch (button->GetID())
        {
        case BTN_MOVE:
            // A second press on the armed button takes the order back.
            if (m_bMoveOrderArmed)
                SetMoveOrderArmed(false);
            else if (army)
            {
                SetMoveOrderArmed(true);
                army->m_nMarchMode = 1;
                if (army->m_bEncamped)
                {
                    // Breaking camp costs the whole movement of this turn. A move order given
                    // right afterwards therefore only stores the route, and GiveMoveOrder tells
                    // the player that the army marches next turn.
                    army->m_bEncamped = 0;
                    army->m_dMovementPoints = 0.0;
                    UpdateArmySprites(army);
                    if (IsToggleOn(TGL_DEFENCE_RADIUS))
                        ShowDefenseRadius(army);
                    SetButtonColumn(BTN_FORTIFY, 0);
                }
            }
            break;
        case BTN_FORTIFY:
            if (!army)
                break;
            // Fewer points than a full turn's allowance mean that the army has already moved: 7
            // left of 10 is refused. An army that is dug in passes the test whatever it has left,
            // so it can always break camp.
            if (!army->m_bEncamped && army->m_dMovementPerTurn > army->m_dMovementPoints)
            {
                // It has moved this turn: only an army that has not moved digs in.
                QueueNotice("LOCALTEXT_WRLD_FORTIFIED__AFTER_HAVING_MOVED_ALREADY",
                            "An army that has moved this turn cannot fortify until the next turn.");
                break;
            }
            // The points are lost both ways. An army with 10 of 10 digs in and has 0; a second
            // press breaks camp, still with 0; a third press in the same turn is refused, because
            // 10 is more than 0.
            army->m_dMovementPoints = 0.0;
            army->m_bEncamped = army->m_bEncamped ? 0 : 1;
            button->SetCol(army->m_bEncamped ? 1 : 0);
            UpdateArmySprites(army);
            // An army whose points have just been set to 0 cannot march now, so a pending move
            // order is withdrawn.
            SetMoveOrderArmed(false);
            if (IsToggleOn(TGL_DEFENCE_RADIUS))
                ShowDefenseRadius(army);
            break;
        case BTN_DISBAND:
        case BTN_GO_HOME:
            // These two act on release, through HandleLButtonUp and RunButtonAction, because they
            // give away the army or its orders.
            button->SetCol(1);
            break;
        default:
            break;
        }
    }
    if (any)
        return true;
    for (int slot = CWrldArmyMenuPanel::SLOT_MOVE_RADIUS; slot <= CWrldArmyMenuPanel::SLOT_CONTROL; ++slot)
    {
        CDDSprite* toggle = hit(slot);
        if (!toggle)
            continue;
        any = true;
        // The new state is written to the sprite before the action runs, so that whatever asks
        // IsToggleOn during the redraw finds the new setting.
        const bool on = toggle->GetCol() == 0;
        toggle->SetCol(on ? 1 : 0);
        switch (toggle->GetID())
        {
        case TGL_MOVE_RADIUS:
            if (on)
                ShowMovementRadius(army);
            else
                HideWaypointMarkers();
            break;
        case TGL_DEFENCE_RADIUS:
            if (on)
                ShowDefenseRadius(army);
            else
                HideStepMarkers();
            break;
        case TGL_SUPPLY_LINE:
            DrawSupplyLines();
            break;
        case TGL_PATH:
            DrawRouteLines();
            break;
        case BTN_CONTROL:
            // Command can change hands only for the player's own army whose home city is under his
            // direct control.
            if (army && army->GetNationId() == GetCampaign()->GetPlayerNationId() && army->GetHomeCity() &&
                army->GetHomeCity()->IsDirectControl())
            {
                // The pressed button stands for command by the player, so on clears m_bAutomatic.
                // An army handed to the computer plans at once and is then shown without markers.
                army->m_bAutomatic = on ? 0 : 1;
                if (army->m_bAutomatic)
                {
                    army->ThinkAI();
                    SelectArmy(army, true, false, false, false, false, false);
                }
                else
                    SelectArmy(army, true, IsToggleOn(TGL_PATH), IsToggleOn(TGL_MOVE_RADIUS),
                               IsToggleOn(TGL_DEFENCE_RADIUS), IsToggleOn(TGL_SUPPLY_LINE), true);
                UpdateArmySprites(army);
                ShowArmyPanel(army, false, !army->m_bAutomatic);
            }
            break;
        default:
            break;
        }
    }
    return any;
}

// Turns the preview into the army's real route and sets it walking if it has movement. The army
// must not be null; HandleMapDown has checked that it is selected and belongs to the player.
void CDDModeWrld::GiveMoveOrder(CWorldArmy* pArmy, const CPt2i& point)
{
    // Without a preview (the pointer came straight to the place, or it lies beyond this turn's reach
    // and the preview could not be planned), the route to the cell clicked is planned now. A click on
    // the army's own cell plans nothing: a route kept from an earlier turn goes on.
    CDDScrollScene* scene = GetScrollScene();
    CWorldArmyRoutes* routes = GetRoutes();
    const CPathMapInformation* grid = routes ? routes->GetGrid(*pArmy) : nullptr;
    // A preview that is already there is taken as it is, so the army follows the line the player
    // saw.
    if (pArmy->m_WorkingRoute.IsEmpty() && grid && scene)
    {
        // A cell the army cannot stand on (the sea for a land army) is refused before any planning: the
        // highway route would end at the vertex nearest to it.
        const CPt2i cell = grid->WorldToCell(GetMoveOrderPoint(*pArmy, point));
        // The planning happens inside this condition: FindArmyRoute is reached only for a passable
        // cell on the grid other than the army's own, and it fills the working route on success. A
        // click off the grid or on the own cell passes without a notice and leaves the kept route
        // in force.
        if (grid->IsOnGrid(cell) && cell != grid->WorldToCell(pArmy->GetPosition()) &&
            (!grid->IsPassableWorld(grid->CellToWorld(cell)) ||
             !FindArmyRoute(pArmy, grid->CellToWorld(cell), false, true)))
        {
            // The order stays armed, so that the player can choose another place.
            QueueNotice(NO_ROUTE_KEY, "No way leads there from this army. Choose another place, or press "
                                      "the right button to give up the order.");
            return;
        }
    }
    if (!pArmy->m_WorkingRoute.IsEmpty())
    {
        // The kept route is replaced only when there is a new one, so a click on the army's own
        // cell resumes the old march. GetBack is called on a list known not to be empty.
        pArmy->m_RemainingRoute = pArmy->m_WorkingRoute;
        pArmy->m_WorkingRoute.Clear();
        pArmy->m_ptMoveTarget = pArmy->m_RemainingRoute.GetBack();
    }
    m_ptPreviewTarget = CPt2i(-1, -1);
    // The walk takes what this turn's movement pays for; the rest of the route waits for later turns.
    if (pArmy->m_dMovementPoints > 0.0 && !pArmy->m_RemainingRoute.IsEmpty())
        m_pMovingArmy = pArmy;
    else if (!pArmy->m_RemainingRoute.IsEmpty())
        QueueNotice(NO_MOVES_LEFT_KEY, "This army has no movement left this turn. It keeps its route and "
                                       "marches on by itself when your next turn starts.");
    SetMoveOrderArmed(false);
    DrawRouteLines();
}

// HandleMouseMove and GiveMoveOrder both get their target here, so preview and order agree on the
// place. The army's own figure does not count as a target. The scroll scene must exist; both
// callers have checked that.
CPt2i CDDModeWrld::GetMoveOrderPoint(const CWorldArmy& army, const CPt2i& point)
{
    // The player points at an army by its figure, which is drawn above the army's spot: the order goes
    // to the spot, where the engagement checks find the armies standing there.
    if (const CDDSprite* sprite = GetMapClickTarget(point))
        for (const IdRange& range :
             {CWrldIdPlan::ARMY_FIGURE, CWrldIdPlan::ARMY_EMBARKED, CWrldIdPlan::FLEET_FIGURE})
            if (range.Contains(sprite->GetID()))
                if (const CWorldArmy* other =
                        GetCampaign()->GetWorldArmies().FindById(range.Decode(sprite->GetID()));
                    other && other != &army)
                    return other->GetPosition();
    return GetScrollScene()->ScreenToField(point);
}

void CDDModeWrld::HandleMapDown(CDDSprite* pSprite, const CPt2i& point, WPARAM wParam)
{
    CWorldArmy* army = m_pSelectedArmy;
    // An armed order takes the click whatever lies under it, so a town or an enemy army becomes
    // the goal of the march and is not opened or selected.
    if (army && m_bMoveOrderArmed && army->GetNationId() == GetCampaign()->GetPlayerNationId())
    {
        GiveMoveOrder(army, point);
        return;
    }
    m_pDraggedSprite = nullptr;
    if (!pSprite)
    {
        // A click on nothing takes the selection away.
        if (m_pSelectedArmy)
        {
            RemoveRouteLines();
            SelectArmy(nullptr, false, false, false, false, false, true);
        }
        return;
    }
    const int id = pSprite->GetID();
    if (CWrldIdPlan::CASTLE_ALERT.Contains(id))
    {
        OnCastleAlertClicked(CWrldIdPlan::CASTLE_ALERT.Decode(id), pSprite->GetRow());
        return;
    }
    const bool castleObject = CWrldIdPlan::CASTLE_SPRITE.Contains(id) || CWrldIdPlan::CASTLE_FLAG.Contains(id) ||
                              CWrldIdPlan::CASTLE_FLAG_BKGND.Contains(id) || CWrldIdPlan::CASTLE_INFO.Contains(id) ||
                              CWrldIdPlan::CASTLE_PRODUCTION.Contains(id) ||
                              CWrldIdPlan::CASTLE_ARMY_STATUS.Contains(id);
    if (castleObject)
    {
        // In developer mode Ctrl picks the town up for dragging and Shift makes the click do
        // nothing. Any other click opens the town as usual, whichever of its parts was hit.
        if (m_bDeveloperMode && (wParam & MK_CONTROL) != 0)
            m_pDraggedSprite = pSprite;
        else if (!(m_bDeveloperMode && (wParam & MK_SHIFT) != 0))
            for (const IdRange& range :
                 {CWrldIdPlan::CASTLE_SPRITE, CWrldIdPlan::CASTLE_FLAG, CWrldIdPlan::CASTLE_FLAG_BKGND,
                  CWrldIdPlan::CASTLE_INFO, CWrldIdPlan::CASTLE_PRODUCTION, CWrldIdPlan::CASTLE_ARMY_STATUS})
                if (range.Contains(id))
                {
                    OnCastleClicked(range.Decode(id), wParam);
                    break;
                }
        return;
    }
    // Stays -1 for a sprite that belongs to no army, and the click then has no effect.
    int armyId = -1;
    for (const IdRange& range : {CWrldIdPlan::ARMY_FIGURE, CWrldIdPlan::ARMY_EMBARKED, CWrldIdPlan::FLEET_FIGURE})
        if (range.Contains(id))
            armyId = range.Decode(id);
    if (armyId < 0)
        return;
    if (m_bDeveloperMode)
    {
        // In developer mode a plain click picks the army up and does not select it;
        // HandleMouseMove then moves it and HandleLButtonUp lets it go.
        m_pDraggedSprite = pSprite;
        return;
    }
    SelectArmyWithToggles(GetCampaign()->GetWorldArmies().FindById(armyId));
}

void CDDModeWrld::HandleLButtonUp(const CPt2i& point)
{
    if (!m_pScene || !GetCampaign())
        return;
    if (m_pDraggedSprite)
    {
        const int id = m_pDraggedSprite->GetID();
        // The reach is worked out once, at the end of the drag, rather than for each cell passed
        // on the way.
        if (CWrldIdPlan::ARMY_FIGURE.Contains(id))
            FloodArmyReach(GetCampaign()->GetWorldArmies().FindById(CWrldIdPlan::ARMY_FIGURE.Decode(id)));
        m_pDraggedSprite = nullptr;
    }
    const CDDSprite* under = GetSpriteAtPointIgnoringMarker(point);
    for (int id : RELEASE_ORDER)
    {
        CDDSprite* button = m_pScene->GetSprite(id);
        // Column 1 is what tells a pressed button here. Every pressed one that is passed pops back
        // up, but it acts only if the pointer is still over it; releasing elsewhere cancels the
        // press.
        if (!button || button->GetCol() != 1)
            continue;
        button->SetCol(0);
        if (button == under)
        {
            // Returns straight after the action, which may open a dialog or change the selection,
            // so nothing here works on after it.
            RunButtonAction(id);
            return;
        }
    }
}

void CDDModeWrld::RunButtonAction(int nId)
{
    CDDScrollScene* scene = GetScrollScene();
    switch (nId)
    {
    case BTN_ZOOM_MAX:
        ZoomMap(DDSCROLL_ZOOM_LARGEST, true);
        break;
    case BTN_ZOOM_IN:
        ZoomMap(ZOOM_STEP, false);
        break;
    case BTN_ZOOM_MIDDLE:
        ZoomMap(DDSCROLL_ZOOM_MEAN, true);
        break;
    case BTN_ZOOM_OUT:
        ZoomMap(-ZOOM_STEP, false);
        break;
    case BTN_ZOOM_MIN:
        ZoomMap(DDSCROLL_ZOOM_SMALLEST, true);
        break;
    case BTN_NEXT_ARMY:
        // When no army is found the present selection stays as it is.
        if (CWorldArmy* next = FindNextArmy(GetCampaign()->GetPlayerNationId(), false, false))
        {
            if (next->m_bAutomatic)
                SelectArmy(next, true, false, false, false, false, false);
            else
                SelectArmy(next, true, IsToggleOn(TGL_PATH), IsToggleOn(TGL_MOVE_RADIUS),
                           IsToggleOn(TGL_DEFENCE_RADIUS), IsToggleOn(TGL_SUPPLY_LINE), true);
        }
        break;
    case BTN_END_TURN:
    {
        // Once the turn is being ended it runs on in the timed updates.
        if (m_bEndTurnInProgress)
            break;
        const CRect& view = scene->GetViewRect();
        // Stored before the other nations move, since ShowPlayerTurn brings the player back to
        // this spot.
        m_ptViewCentre = CPt2i((view.left + view.right) / 2, (view.top + view.bottom) / 2);
        ProceddEndTurn();
        break;
    }
    case BTN_PALACE:
        // NewDialog takes over the palace. When none could be made, MakePlayersPalace has dealt
        // with the message.
        if (std::unique_ptr<CDDDlgPalace> palace = MakePlayersPalace())
            NewDialog(palace.release());
        break;
    case BTN_OPTIONS:
        NewOptionsDialog();
        break;
    case BTN_DISBAND:
        AskToDisband(m_pSelectedArmy);
        break;
    case BTN_GO_HOME:
        GoHome(m_pSelectedArmy);
        break;
    case BTN_STACK_NEXT:
    case BTN_STACK_PREVIOUS:
    {
        CWorldArmy* army = m_pSelectedArmy;
        if (!army)
            break;
        const CPathMapInformation& land = GetCampaign()->GetLandPathMap();
        const CPt2i cell = land.WorldToCell(army->GetPosition());
        if (!land.IsOnGrid(cell))
            break;
        const int32_t index = land.CellToIndex(cell);
        std::vector<CWorldArmy*> stack;
        GetCampaign()->GetArmiesAtCell(index, stack);
        const auto at = std::find(stack.begin(), stack.end(), army);
        // Nothing to cycle through with fewer than two armies, and the position in the stack is
        // needed below.
        if (stack.size() < 2 || at == stack.end())
            break;
        const auto n = static_cast<std::ptrdiff_t>(stack.size());
        const std::ptrdiff_t i = at - stack.begin();
        // Adding n before subtracting keeps the index from going negative. With three armies,
        // previous from index 0 gives (0 + 3 - 1) % 3 = 2, and next from index 2 gives 0.
        CWorldArmy* chosen = stack[static_cast<size_t>(nId == BTN_STACK_NEXT ? (i + 1) % n : (i + n - 1) % n)];
        // The chosen army goes on top of the stack, so that its figure is the one shown.
        GetCampaign()->RotateArmiesAtCell(index, chosen, false);
        // The rotation can change which figure lies on top, so the whole stack is refreshed and
        // not just the chosen army.
        for (CWorldArmy* each : stack)
            UpdateArmySprites(each);
        SelectArmyWithToggles(chosen);
        break;
    }
    default:
        break;
    }
}

// Replaces the army's orders with the way back to its home city. The old routes are cleared first,
// so an army without a supply path ends up with no route at all and stays where it is.
void CDDModeWrld::GoHome(CWorldArmy* pArmy)
{
    if (!pArmy)
        return;
    pArmy->m_RemainingRoute.Clear();
    pArmy->m_WorkingRoute.Clear();
    // The way home is the supply path walked backwards: it runs from the home city to the army, whose
    // own position is its last point. It is brought up to date first.
    if (CWorldArmyRoutes* routes = GetRoutes())
        routes->RefreshSupplyPath(*pArmy);
    // With a supply path of city, P1, P2, army the last point is dropped and the rest reversed,
    // which gives the route P2, P1, city. Keeping the last point would send the army first to
    // where it already stands.
    std::vector<CPt2i> way(pArmy->m_PlannedRoute.begin(), pArmy->m_PlannedRoute.end());
    if (!way.empty())
        way.pop_back();
    for (auto it = way.rbegin(); it != way.rend(); ++it)
        pArmy->m_RemainingRoute.PushBack(*it);
    if (!pArmy->m_RemainingRoute.IsEmpty())
        pArmy->m_ptMoveTarget = pArmy->m_RemainingRoute.GetBack();
    if (pArmy->m_bEncamped)
    {
        pArmy->m_bEncamped = 0;
        UpdateArmySprites(pArmy);
        if (IsToggleOn(TGL_DEFENCE_RADIUS))
            ShowDefenseRadius(pArmy);
        // As with the move button, breaking camp uses up this turn's movement. It is set before
        // the test below, so such an army does not start walking now but keeps its route.
        pArmy->m_dMovementPoints = 0.0;
    }
    if (pArmy->m_dMovementPoints > 0.0 && !pArmy->m_RemainingRoute.IsEmpty())
        m_pMovingArmy = pArmy;
    SetButtonColumn(BTN_FORTIFY, 0);
    DrawRouteLines();
}

// Nothing happens to the army here: the question goes into the queue, and HandleOrderDialogClosing
// carries the answer out.
void CDDModeWrld::AskToDisband(CWorldArmy* pArmy)
{
    if (!pArmy)
        return;
    // Disbanding cannot be undone: the player confirms it first.
    const std::u16string text =
        NoticeText(DISBAND_QUESTION_KEY, "Disband this army? Its soldiers and supplies go back to its city.");
    const int style = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockIndex(DISBAND_QUESTION_KEY) : -1;
    auto question = std::make_unique<CDDDlgConfirm>(
        CPt2i(213, 171), FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL), FILE_GetFileName(212),
        FILE_GetFileName(213), CPt2i(50, 50), CPt2i(60, 150), CPt2i(200, 150), style, text.c_str(), false);
    // The tag lets HandleOrderDialogClosing tell this question from other confirm dialogs.
    question->SetSpareValue(DISBAND_QUESTION_TAG);
    // The id is kept and not the pointer, because the army may be gone by the time the player
    // answers.
    m_nDisbandArmyId = pArmy->m_nId;
    m_PopupQueue.Push(std::move(question));
}

void CDDModeWrld::DisbandArmy(CWorldArmy* pArmy)
{
    if (!pArmy || !GetCampaign())
        return;
    // Read before Disband, after which the pointer may no longer be used; the army is then looked
    // up again by this id.
    const int32_t id = pArmy->m_nId;
    // The selection, the moving army and the sprites are all released before the army is
    // disbanded, so that none of them is left pointing to it.
    SelectArmy(nullptr, false, false, false, false, false, true);
    if (pArmy == m_pMovingArmy)
        m_pMovingArmy = nullptr;
    RemoveArmySprites(pArmy);
    pArmy->Disband(0.0, false, 0);
    // An army that stays (it had no home city) keeps its figure.
    if (CWorldArmy* stays = GetCampaign()->GetWorldArmies().FindById(id))
    {
        CreateArmySprites(stays);
        UpdateArmySprites(stays);
    }
}

// Returns true when the closing dialog was the disband question, whatever the answer, so the
// caller knows it has been dealt with.
bool CDDModeWrld::HandleOrderDialogClosing(CDDDialog* dialog)
{
    auto* question = dynamic_cast<CDDDlgConfirm*>(dialog);
    if (!question || question->GetSpareValue() != DISBAND_QUESTION_TAG)
        return false;
    // The army is looked up only now. If it has ceased to exist in the meantime the lookup gives
    // null, and DisbandArmy does nothing.
    if (question->m_bConfirmed && GetCampaign())
        DisbandArmy(GetCampaign()->GetWorldArmies().FindById(m_nDisbandArmyId));
    m_nDisbandArmyId = -1;
    return true;
}

// The right button steps back one stage at a time: the first press withdraws an armed order, the
// next one drops the selection, and with nothing selected a press away from a town centres the
// view there.
void CDDModeWrld::HandleRButtonDown(const CPt2i& point)
{
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || !GetCampaign())
        return;
    const CDDSprite* sprite = GetMapClickTarget(point);
    const int id = sprite ? sprite->GetID() : -1;
    bool castle = false;
    for (const IdRange& range : {CWrldIdPlan::CASTLE_SPRITE, CWrldIdPlan::CASTLE_FLAG, CWrldIdPlan::CASTLE_FLAG_BKGND})
        if (range.Contains(id))
        {
            castle = true;
            // A town answers the right button in addition to what follows, so the same press can
            // also withdraw an order or drop the selection.
            OnCastleRightClicked(range.Decode(id));
            break;
        }
    CWorldArmy* army = m_pSelectedArmy;
    if (army && m_bMoveOrderArmed && army->GetNationId() == GetCampaign()->GetPlayerNationId())
    {
        // Withdrawing the order clears the preview alone; the army stays selected and keeps the
        // route it had before.
        SetMoveOrderArmed(false);
        army->m_WorkingRoute.Clear();
        m_ptPreviewTarget = CPt2i(-1, -1);
        DrawRouteLines();
    }
    else if (army)
        SelectArmy(nullptr, false, false, false, false, false, true);
    else if (!castle)
    {
        scene->CenterAtScreenPoint(point);
        const CRect& view = scene->GetViewRect();
        m_ptViewCentre = CPt2i((view.left + view.right) / 2, (view.top + view.bottom) / 2);
    }
}

// The display buttons behave as one group with at most one pressed; pressing the active one again
// turns the display off.
void CDDModeWrld::SetCastleDisplayMode(int nButtonId)
{
    if (nButtonId < BTN_DISPLAY_FIRST || nButtonId > BTN_DISPLAY_LAST || !m_pScene)
        return;
    bool on = false;
    for (int id = BTN_DISPLAY_FIRST; id <= BTN_DISPLAY_LAST; ++id)
        if (CDDSprite* button = m_pScene->GetSprite(id))
        {
            if (id == nButtonId)
            {
                on = button->GetCol() == 0;
                button->SetCol(on ? 1 : 0);
            }
            else
                button->SetCol(0);
        }
    // The mode is the button's distance from the first: 51531 gives 2. The value 4, just past the
    // last button's mode, stands for no display.
    m_nCastleDisplayMode = on ? nButtonId - BTN_DISPLAY_FIRST : 4;
    // The towns' icons show the mode, so each is updated as soon as it changes.
    if (GetCampaign())
        for (CCastle* castle : GetCampaign()->GetCastles())
            if (castle)
                UpdateCastleInfoIcon(castle, m_nCastleDisplayMode);
}
