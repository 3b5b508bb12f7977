/*
 * Turns window messages into calls on the world map's panels and keeps one piece of state, the
 * sprite being dragged. Each pointer event first settles whether the pointer is over a
 * screen-fixed object or over the map, looking through the influence overlay. Presses on the map
 * then go through a chain in which the first taker ends the matter. A press drops the old drag
 * before its handlers run, moves carry the dragged sprite, and the button going up finishes the
 * drag.
 */
#include "worldmap/WrldInput.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDRenderObject.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"

#include <array>

namespace
{
// The words are read as signed because a pointer can lie left of or above the window: 0xFFFB has
// to become -5, not 65531.
CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(static_cast<int16_t>(LOWORD(bits)), static_cast<int16_t>(HIWORD(bits)));
}

// A null sprite counts as not fixed, so callers send a pointer over nothing down the map branch
// without a test of their own.
bool IsScreenFixed(const CDDSprite* sprite)
{
    return sprite && (sprite->GetFlags() & DDRO_OVERLAY) != 0;
}
} // namespace

void CWrldInput::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Decoded for every message, though only the pointer cases use it; for a key lParam holds no
    // position.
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
            m_Mode.GetFirstVisitHelp().Queue();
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
        // The wheel's turn is the signed high word of wParam, so turning it backwards gives a
        // negative delta.
        m_Mode.GetMiniMap().ZoomMap(
            CWrldMiniMapPanel::GetWheelZoomDelta(static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(wParam)))), false);
        break;
    default:
        break;
    }
}

// Case counts here: 'A' and 'Z' jump to an end of the zoom range, while 'a' and 'z' move one step
// from the present zoom.
void CWrldInput::HandleChar(WPARAM wParam)
{
    CCampaignData* campaign = m_Mode.GetCampaign();
    if (!m_Mode.GetScrollScene() || !campaign)
        return;
    CWrldMiniMapPanel& view = m_Mode.GetMiniMap();
    switch (static_cast<int>(wParam))
    {
    case 'A':
        view.ZoomMap(DDSCROLL_ZOOM_SMALLEST, true);
        break;
    case 'Z':
        view.ZoomMap(DDSCROLL_ZOOM_LARGEST, true);
        break;
    case 'x':
        view.ZoomMap(DDSCROLL_ZOOM_MEAN, true);
        break;
    case 'a':
        view.ZoomMap(-CWrldMiniMapPanel::ZOOM_STEP, false);
        break;
    case 'z':
        view.ZoomMap(CWrldMiniMapPanel::ZOOM_STEP, false);
        break;
    case 'M':
        // Turning developer mode off leaves the gold it gave.
        m_Mode.SetDeveloperMode(!m_Mode.IsDeveloperMode());
        // Runs only on the switch to on, and sets the treasury of every castle, whoever owns it,
        // to exactly 100000; a larger amount is lowered to it.
        if (m_Mode.IsDeveloperMode())
            for (CCastle* castle : campaign->GetCastles())
                if (castle)
                    castle->GetResources().m_nTreasury = 100000;
        break;
    case 'S':
        // A failed save is only logged; the marks flip either way.
        if (!m_Mode.SaveCampaignToFile(FILEID_CAMPAIGN_MASTER_LIST))
            WLIB_Log(75, "CDDModeWrld::HandleChar - the campaign was not appended to the master list\n");
        m_Mode.SetMarksShown(!m_Mode.AreMarksShown());
        break;
    case 'F':
    case 'f':
        m_Mode.SetMarksShown(!m_Mode.AreMarksShown());
        break;
    case 'c':
        // A governor founding a nation of his own comes with the nations' founding on the map.
        WLIB_Log(75, "CDDModeWrld::HandleChar - founding a nation from the map is not offered yet\n");
        break;
    case 'e':
        m_Mode.LeaveWorldMode(MODE_CMPGNEND, false);
        break;
    case 'q':
        m_Mode.SetAutoPlay(!m_Mode.IsAutoPlay());
        break;
    default:
        break;
    }
}

CDDSprite* CWrldInput::GetMapClickTarget(const CPt2i& point)
{
    CDDSprite* found = m_Mode.GetSpriteAtPointIgnoringMarker(point);
    CDDScrollScene* scene = m_Mode.GetScrollScene();
    if (!scene || !m_Mode.GetCampaign())
        return found;
    if (found)
    {
        const int id = found->GetID();
        // These sprites are returned before the towns' boxes are tried, so an army standing within
        // a town's picture can still be picked.
        if (IsScreenFixed(found) || CWrldArmyLayer::ArmyIdOfFigure(id) >= 0 || CWrldCityMarks::IsClickable(id))
            return found;
    }
    // Over the transparent ground of a town's picture (between and above its towers, beside its flag
    // pole) the town answers: its picture's box counts, not only its painted pixels.
    CDDSprite* castle = m_Mode.GetCityMarks().FindTownAt(scene->ScreenToField(point));
    // Any other sprite found gives way to a town whose box holds the point, and is returned only
    // when there is none.
    return castle ? castle : found;
}

void CWrldInput::HandleMouseMove(const CPt2i& point)
{
    CDDScrollScene* scene = m_Mode.GetScrollScene();
    if (!scene || !m_Mode.GetCampaign())
        return;
    // A drag takes the whole move: the return keeps the path preview from running. Armies and
    // castles go through their own panels, and another kind of sprite is simply placed at the
    // field position.
    if (m_pDraggedSprite)
    {
        const CPt2i field = scene->ScreenToField(point);
        const int id = m_pDraggedSprite->GetID();
        if (CWrldIdPlan::ARMY_FIGURE.Contains(id))
            m_Mode.GetOrders().DragArmy(*m_pDraggedSprite, field);
        else if (CWrldIdPlan::CASTLE_SPRITE.Contains(id))
            m_Mode.GetCityMarks().DragCastle(*m_pDraggedSprite, field);
        else
            m_pDraggedSprite->SetPos(field.x, field.y, true);
        return;
    }
    if (IsScreenFixed(m_Mode.GetSpriteAtPointIgnoringMarker(point)))
        m_Mode.GetOrders().OnPointerOverBar();
    else
        m_Mode.GetOrders().PreviewPathTo(point);
}

void CWrldInput::HandleLButtonDown(const CPt2i& point, WPARAM wParam)
{
    if (!m_Mode.GetScrollScene() || !m_Mode.GetCampaign())
        return;
    CDDSprite* sprite = m_Mode.GetSpriteAtPointIgnoringMarker(point);
    if (!IsScreenFixed(sprite))
    {
        HandleMapDown(GetMapClickTarget(point), point, wParam);
        return;
    }
    m_Mode.GetOrders().OnBarDown();
    // The array's order is the order of the offers, and the first panel that returns true ends it.
    // A press that none of them takes goes no further and does not reach the map beneath.
    const std::array<CWrldPanel*, 4> panels = {&m_Mode.GetDatePanel(), &m_Mode.GetArmyPanel(), &m_Mode.GetMiniMap(),
                                               &m_Mode.GetButtonBar()};
    for (CWrldPanel* panel : panels)
        if (panel->OnBarDown(*sprite, point))
            return;
}

void CWrldInput::HandleMapDown(CDDSprite* pSprite, const CPt2i& point, WPARAM wParam)
{
    // An armed move order is asked first, so that a click on a town or an army can name a
    // destination instead of selecting what stands there.
    CWrldArmyOrders& orders = m_Mode.GetOrders();
    if (orders.GiveMoveOrderAt(point))
        return;
    // Cleared before the handlers below, so that a drag they start through SetDraggedSprite is
    // kept.
    m_pDraggedSprite = nullptr;
    if (!pSprite)
        orders.OnBareMapDown();
    else if (!m_Mode.GetCityMarks().OnMapDown(*pSprite, wParam))
        orders.OnArmyDown(*pSprite);
}

void CWrldInput::HandleLButtonUp(const CPt2i& point)
{
    CCampaignData* campaign = m_Mode.GetCampaign();
    if (!m_Mode.GetScrollScene() || !campaign)
        return;
    if (m_pDraggedSprite)
    {
        const int id = m_pDraggedSprite->GetID();
        // A dragged army stands somewhere else now, so its reach is computed again from its id; a
        // castle needs no such step.
        if (CWrldIdPlan::ARMY_FIGURE.Contains(id))
            m_Mode.GetOrders().FloodArmyReach(campaign->GetWorldArmies().FindById(CWrldIdPlan::ARMY_FIGURE.Decode(id)));
        m_pDraggedSprite = nullptr;
    }
    m_Mode.GetButtonBar().OnButtonUp(point);
}

void CWrldInput::HandleRButtonDown(const CPt2i& point)
{
    if (!m_Mode.GetScrollScene() || !m_Mode.GetCampaign())
        return;
    // The city marks are asked before the orders and their answer is kept, so that both hear of
    // every right press. The view is centred only when neither of them took it.
    const bool castle = m_Mode.GetCityMarks().OnMapRightDown(GetMapClickTarget(point));
    if (!m_Mode.GetOrders().OnRightDown() && !castle)
        m_Mode.GetMiniMap().CentreAtScreenPoint(point);
}
