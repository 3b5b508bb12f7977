#include "worldmap/WrldArmyOrders.h"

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
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "engine/DDRenderObject.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "shell/DDDlgConfirm.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/WrldArmyLayer.h"
#include "worldmap/WrldArmyPanel.h"
#include "worldmap/WrldEngagementFront.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr double SIGHT_RANGE = 500.0;

// The disband question.
constexpr const char* DISBAND_QUESTION_KEY = "LOCALTEXT_WRLD_DISBAND_QUESTION";
// The notices of a move order: no way leads to the place clicked; the army has no movement left this
// turn and keeps its route for the next.
constexpr const char* NO_ROUTE_KEY = "LOCALTEXT_WRLD_MOVE_NO_ROUTE";
constexpr const char* NO_MOVES_LEFT_KEY = "LOCALTEXT_WRLD_MOVE_NEXT_TURN";
// The notices of an army that cannot march on along its kept route when the player's turn starts.
constexpr const char* MARCH_NO_MOVEMENT_KEY = "LOCALTEXT_WRLD_MARCH_ON_NO_MOVEMENT";
constexpr const char* MARCH_BLOCKED_KEY = "LOCALTEXT_WRLD_MARCH_ON_BLOCKED";
} // namespace

// ---------------------------------------------------------------------------------------------------
// Selection

void CWrldArmyOrders::SelectArmy(CWorldArmy* pArmy, bool bCentreView, bool bDrawRoute, bool bShowMovementRadius,
                                 bool bShowDefenseRadius, bool bDistributeSupplies, bool bAllowControlButton)
{
    CWrldArmyLayer& armies = m_Mode.GetArmyLayer();
    if (m_pSelectedArmy)
    {
        CWorldArmy* old = m_pSelectedArmy;
        m_pSelectedArmy = nullptr;
        armies.UpdateArmySprites(old);
        old->m_WorkingRoute.Clear();
        m_ptPreviewTarget = CPt2i(-1, -1);
        armies.HideWaypointMarkers();
        armies.HideStepMarkers();
        SetMoveOrderArmed(false);
        m_Mode.GetArmyPanel().ShowArmyPanel(nullptr, false, false);
        armies.ClearSupplyLine();
        armies.DrawRouteLines();
        armies.DrawSupplyLines();
    }
    m_Mode.GetButtonBar().ShowStackButtons(false);
    CCampaignData* campaign = m_Mode.GetCampaign();
    if (!pArmy || !campaign)
        return;

    m_pSelectedArmy = pArmy;
    pArmy->m_bActed = true; // a selected army counts as having had its turn
    armies.UpdateArmySprites(pArmy);
    if (bDrawRoute)
        armies.DrawRouteLines();
    m_nLastSelectedArmyId = pArmy->m_nId;
    RefreshSelectedSupplyLine(bDistributeSupplies);
    if (bShowMovementRadius)
        armies.ShowMovementRadius(pArmy);
    if (bShowDefenseRadius)
        armies.ShowDefenseRadius(pArmy);
    const CPathMapInformation& land = campaign->GetLandPathMap();
    const CPt2i cell = land.WorldToCell(pArmy->GetPosition());
    std::vector<CWorldArmy*> onCell;
    if (land.IsOnGrid(cell))
        campaign->GetArmiesAtCell(land.CellToIndex(cell), onCell);
    if (onCell.size() > 1)
        m_Mode.GetButtonBar().ShowStackButtons(true);
    m_Mode.GetArmyPanel().ShowArmyPanel(pArmy, !pArmy->m_bEncamped, bAllowControlButton && !pArmy->m_bAutomatic);
    if (bCentreView && m_Mode.GetScrollScene())
        m_Mode.GetMiniMap().CentreViewAt(pArmy->GetPosition());
}

void CWrldArmyOrders::SelectWithToggles(CWorldArmy* pArmy, bool bCentreView)
{
    const CWrldArmyPanel& panel = m_Mode.GetArmyPanel();
    SelectArmy(pArmy, bCentreView, panel.IsToggleOn(CWrldArmyPanel::TGL_PATH),
               panel.IsToggleOn(CWrldArmyPanel::TGL_MOVE_RADIUS), panel.IsToggleOn(CWrldArmyPanel::TGL_DEFENCE_RADIUS),
               panel.IsToggleOn(CWrldArmyPanel::TGL_SUPPLY_LINE), true);
}

void CWrldArmyOrders::SelectArmyWithToggles(CWorldArmy* pArmy)
{
    if (!pArmy || !m_Mode.GetCampaign())
        return;
    if (pArmy->GetNationId() == m_Mode.GetCampaign()->GetPlayerNationId() && !pArmy->m_bAutomatic)
        SelectWithToggles(pArmy, true);
    else
        SelectArmy(pArmy, true, false, false, false, false, false);
}

void CWrldArmyOrders::ReselectPlayersArmy()
{
    CWorldArmy* army = m_pSelectedArmy;
    if (!army || !m_Mode.GetCampaign() || army->GetNationId() != m_Mode.GetCampaign()->GetPlayerNationId())
        return;
    if (army->m_bAutomatic)
    {
        army->ThinkAI();
        SelectArmy(army, false, false, false, false, false, false);
    }
    else
        SelectWithToggles(army, false);
    m_Mode.GetArmyLayer().UpdateArmySprites(army);
    m_Mode.GetArmyPanel().ShowArmyPanel(army, false, !army->m_bAutomatic);
}

CWorldArmy* CWrldArmyOrders::FindNextArmy(int32_t nNationId, bool bSkipFortified, bool bSkipComputer)
{
    if (!m_Mode.GetCampaign())
        return nullptr;
    return CWorldArmyRoutes::FindNextArmy(*m_Mode.GetCampaign(), nNationId, bSkipFortified, bSkipComputer,
                                          m_nLastSelectedArmyId);
}

void CWrldArmyOrders::RefreshSelectedSupplyLine(bool bDistribute)
{
    // The supply line drawn is the selected army's supply path (from its city to it) with the supply
    // that reaches each point.
    CWrldArmyLayer& armies = m_Mode.GetArmyLayer();
    armies.ClearSupplyLine();
    CWorldArmy* army = m_pSelectedArmy;
    CWorldArmyRoutes* routes = m_Mode.GetRoutes();
    if (!army || !routes)
        return;
    if (bDistribute)
    {
        routes->RefreshSupplyPath(*army);
        if (CCastle* home = army->GetHomeCity())
            routes->DistributeCastleSupplies(*home);
    }
    armies.SetSupplyLine(std::vector<CPt2i>(army->m_PlannedRoute.begin(), army->m_PlannedRoute.end()),
                         std::vector<int32_t>(army->m_RouteSupplyProjection.begin(), army->m_RouteSupplyProjection.end()));
    armies.DrawSupplyLines();
}

// ---------------------------------------------------------------------------------------------------
// The move order

void CWrldArmyOrders::SetMoveOrderArmed(bool bArmed)
{
    m_bMoveOrderArmed = bArmed;
    m_ptPreviewTarget = CPt2i(-1, -1);
    m_Mode.GetArmyPanel().SetButtonColumn(CWrldArmyPanel::BTN_MOVE, bArmed ? 1 : 0);
}

bool CWrldArmyOrders::IsPlayersArmedOrder() const
{
    return m_pSelectedArmy && m_bMoveOrderArmed &&
           m_pSelectedArmy->GetNationId() == m_Mode.GetCampaign()->GetPlayerNationId();
}

void CWrldArmyOrders::PreviewPathTo(const CPt2i& point)
{
    CWorldArmy* army = m_pSelectedArmy;
    if (!m_bMoveOrderArmed || !army || army->GetNationId() != m_Mode.GetCampaign()->GetPlayerNationId() ||
        army->m_bAutomatic)
        return;
    CWorldArmyRoutes* routes = m_Mode.GetRoutes();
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
    m_ptPreviewTarget = target;
    army->m_WorkingRoute.Clear();
    // Over the army's own cell nothing is previewed: a click there sends it on along the route it kept.
    if (cell != grid->WorldToCell(army->GetPosition()) && grid->IsPassableWorld(target))
        FindArmyRoute(army, target, false, true);
    m_Mode.GetArmyLayer().DrawRouteLines();
}

void CWrldArmyOrders::OnPointerOverBar()
{
    m_ptPreviewTarget = CPt2i(-1, -1);
    if (m_pSelectedArmy)
    {
        m_pSelectedArmy->m_WorkingRoute.Clear();
        m_Mode.GetArmyLayer().DrawRouteLines();
    }
}

void CWrldArmyOrders::OnBarDown()
{
    m_ptPreviewTarget = CPt2i(-1, -1);
    if (m_pSelectedArmy && !m_pSelectedArmy->m_WorkingRoute.IsEmpty())
    {
        m_pSelectedArmy->m_WorkingRoute.Clear();
        m_Mode.GetArmyLayer().DrawRouteLines();
    }
}

CPt2i CWrldArmyOrders::GetMoveOrderPoint(const CWorldArmy& army, const CPt2i& point)
{
    // The player points at an army by its figure, which is drawn above the army's spot: the order goes
    // to the spot, where the engagement checks find the armies standing there.
    if (const CDDSprite* sprite = m_Mode.GetMapClickTarget(point))
        if (const int32_t nOther = CWrldArmyLayer::ArmyIdOfFigure(sprite->GetID()); nOther >= 0)
            if (const CWorldArmy* other = m_Mode.GetCampaign()->GetWorldArmies().FindById(nOther); other && other != &army)
                return other->GetPosition();
    return m_Mode.GetScrollScene()->ScreenToField(point);
}

bool CWrldArmyOrders::GiveMoveOrderAt(const CPt2i& point)
{
    if (!IsPlayersArmedOrder())
        return false;
    GiveMoveOrder(m_pSelectedArmy, point);
    return true;
}

void CWrldArmyOrders::GiveMoveOrder(CWorldArmy* pArmy, const CPt2i& point)
{
    // Without a preview (the pointer came straight to the place, or it lies beyond this turn's reach
    // and the preview could not be planned), the route to the cell clicked is planned now. A click on
    // the army's own cell plans nothing: a route kept from an earlier turn goes on.
    CDDScrollScene* scene = m_Mode.GetScrollScene();
    CWorldArmyRoutes* routes = m_Mode.GetRoutes();
    const CPathMapInformation* grid = routes ? routes->GetGrid(*pArmy) : nullptr;
    if (pArmy->m_WorkingRoute.IsEmpty() && grid && scene)
    {
        // A cell the army cannot stand on (the sea for a land army) is refused before any planning: the
        // highway route would end at the vertex nearest to it.
        const CPt2i cell = grid->WorldToCell(GetMoveOrderPoint(*pArmy, point));
        if (grid->IsOnGrid(cell) && cell != grid->WorldToCell(pArmy->GetPosition()) &&
            (!grid->IsPassableWorld(grid->CellToWorld(cell)) ||
             !FindArmyRoute(pArmy, grid->CellToWorld(cell), false, true)))
        {
            // The order stays armed, so that the player can choose another place.
            m_Mode.GetCastleNotices().QueueNotice(NO_ROUTE_KEY, "No way leads there from this army. Choose another place, or press "
                                             "the right button to give up the order.");
            return;
        }
    }
    if (!pArmy->m_WorkingRoute.IsEmpty())
    {
        pArmy->m_RemainingRoute = pArmy->m_WorkingRoute;
        pArmy->m_WorkingRoute.Clear();
        pArmy->m_ptMoveTarget = pArmy->m_RemainingRoute.GetBack();
    }
    m_ptPreviewTarget = CPt2i(-1, -1);
    // The walk takes what this turn's movement pays for; the rest of the route waits for later turns.
    if (pArmy->m_dMovementPoints > 0.0 && !pArmy->m_RemainingRoute.IsEmpty())
        m_pMovingArmy = pArmy;
    else if (!pArmy->m_RemainingRoute.IsEmpty())
        m_Mode.GetCastleNotices().QueueNotice(NO_MOVES_LEFT_KEY, "This army has no movement left this turn. It keeps its route and "
                                              "marches on by itself when your next turn starts.");
    SetMoveOrderArmed(false);
    m_Mode.GetArmyLayer().DrawRouteLines();
}

void CWrldArmyOrders::OnBareMapDown()
{
    if (!m_pSelectedArmy)
        return;
    m_Mode.GetArmyLayer().RemoveRouteLines();
    SelectArmy(nullptr, false, false, false, false, false, true);
}

bool CWrldArmyOrders::OnArmyDown(CDDSprite& sprite)
{
    const int32_t armyId = CWrldArmyLayer::ArmyIdOfFigure(sprite.GetID());
    if (armyId < 0)
        return false;
    if (m_Mode.IsDeveloperMode())
        m_Mode.GetInput().SetDraggedSprite(&sprite);
    else
        SelectArmyWithToggles(m_Mode.GetCampaign()->GetWorldArmies().FindById(armyId));
    return true;
}

bool CWrldArmyOrders::OnRightDown()
{
    CWorldArmy* army = m_pSelectedArmy;
    if (IsPlayersArmedOrder())
    {
        SetMoveOrderArmed(false);
        army->m_WorkingRoute.Clear();
        m_ptPreviewTarget = CPt2i(-1, -1);
        m_Mode.GetArmyLayer().DrawRouteLines();
        return true;
    }
    if (!army)
        return false;
    SelectArmy(nullptr, false, false, false, false, false, true);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The orders

void CWrldArmyOrders::GoHome(CWorldArmy* pArmy)
{
    if (!pArmy)
        return;
    pArmy->m_RemainingRoute.Clear();
    pArmy->m_WorkingRoute.Clear();
    // The way home is the supply path walked backwards: it runs from the home city to the army, whose
    // own position is its last point. It is brought up to date first.
    if (CWorldArmyRoutes* routes = m_Mode.GetRoutes())
        routes->RefreshSupplyPath(*pArmy);
    std::vector<CPt2i> way(pArmy->m_PlannedRoute.begin(), pArmy->m_PlannedRoute.end());
    if (!way.empty())
        way.pop_back();
    for (auto it = way.rbegin(); it != way.rend(); ++it)
        pArmy->m_RemainingRoute.PushBack(*it);
    if (!pArmy->m_RemainingRoute.IsEmpty())
        pArmy->m_ptMoveTarget = pArmy->m_RemainingRoute.GetBack();
    CWrldArmyPanel& panel = m_Mode.GetArmyPanel();
    if (pArmy->m_bEncamped)
    {
        pArmy->m_bEncamped = 0;
        m_Mode.GetArmyLayer().UpdateArmySprites(pArmy);
        if (panel.IsToggleOn(CWrldArmyPanel::TGL_DEFENCE_RADIUS))
            m_Mode.GetArmyLayer().ShowDefenseRadius(pArmy);
        pArmy->m_dMovementPoints = 0.0;
    }
    if (pArmy->m_dMovementPoints > 0.0 && !pArmy->m_RemainingRoute.IsEmpty())
        m_pMovingArmy = pArmy;
    panel.SetButtonColumn(CWrldArmyPanel::BTN_FORTIFY, 0);
    m_Mode.GetArmyLayer().DrawRouteLines();
}

void CWrldArmyOrders::AskToDisband(CWorldArmy* pArmy)
{
    if (!pArmy)
        return;
    // Disbanding cannot be undone: the player confirms it first.
    const std::u16string text =
        CWrldCastleNotices::NoticeText(DISBAND_QUESTION_KEY, "Disband this army? Its soldiers and supplies go back to its city.");
    const int style = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockIndex(DISBAND_QUESTION_KEY) : -1;
    auto question = std::make_unique<CDDDlgConfirm>(
        CPt2i(213, 171), FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL), FILE_GetFileName(212),
        FILE_GetFileName(213), CPt2i(50, 50), CPt2i(60, 150), CPt2i(200, 150), style, text.c_str(), false);
    question->SetSpareValue(DISBAND_QUESTION_TAG);
    m_nDisbandArmyId = pArmy->m_nId;
    m_Mode.GetPopupQueue().Push(std::move(question));
}

void CWrldArmyOrders::DisbandArmy(CWorldArmy* pArmy)
{
    CCampaignData* campaign = m_Mode.GetCampaign();
    if (!pArmy || !campaign)
        return;
    const int32_t id = pArmy->m_nId;
    SelectArmy(nullptr, false, false, false, false, false, true);
    if (pArmy == m_pMovingArmy)
        m_pMovingArmy = nullptr;
    CWrldArmyLayer& armies = m_Mode.GetArmyLayer();
    armies.RemoveArmySprites(pArmy);
    pArmy->Disband(0.0, false, 0);
    // An army that stays (it had no home city) keeps its figure.
    if (CWorldArmy* stays = campaign->GetWorldArmies().FindById(id))
    {
        armies.CreateArmySprites(stays);
        armies.UpdateArmySprites(stays);
    }
}

bool CWrldArmyOrders::HandleOrderDialogClosing(CDDDialog* dialog)
{
    auto* question = dynamic_cast<CDDDlgConfirm*>(dialog);
    if (!question || question->GetSpareValue() != DISBAND_QUESTION_TAG)
        return false;
    if (question->m_bConfirmed && m_Mode.GetCampaign())
        DisbandArmy(m_Mode.GetCampaign()->GetWorldArmies().FindById(m_nDisbandArmyId));
    m_nDisbandArmyId = -1;
    return true;
}

void CWrldArmyOrders::SelectNextArmy()
{
    if (CWorldArmy* next = FindNextArmy(m_Mode.GetCampaign()->GetPlayerNationId(), false, false))
    {
        if (next->m_bAutomatic)
            SelectArmy(next, true, false, false, false, false, false);
        else
            SelectWithToggles(next, true);
    }
}

void CWrldArmyOrders::CycleStack(bool bNext)
{
    CWorldArmy* army = m_pSelectedArmy;
    CCampaignData* campaign = m_Mode.GetCampaign();
    if (!army)
        return;
    const CPathMapInformation& land = campaign->GetLandPathMap();
    const CPt2i cell = land.WorldToCell(army->GetPosition());
    if (!land.IsOnGrid(cell))
        return;
    const int32_t index = land.CellToIndex(cell);
    std::vector<CWorldArmy*> stack;
    campaign->GetArmiesAtCell(index, stack);
    const auto at = std::find(stack.begin(), stack.end(), army);
    if (stack.size() < 2 || at == stack.end())
        return;
    const auto n = static_cast<std::ptrdiff_t>(stack.size());
    const std::ptrdiff_t i = at - stack.begin();
    CWorldArmy* chosen = stack[static_cast<size_t>(bNext ? (i + 1) % n : (i + n - 1) % n)];
    // The chosen army goes on top of the stack, so that its figure is the one shown.
    campaign->RotateArmiesAtCell(index, chosen, false);
    for (CWorldArmy* each : stack)
        m_Mode.GetArmyLayer().UpdateArmySprites(each);
    SelectArmyWithToggles(chosen);
}

// ---------------------------------------------------------------------------------------------------
// Routes and walks

bool CWrldArmyOrders::FindArmyRoute(CWorldArmy* pArmy, const CPt2i& target, bool bSetDestination, bool bKeepRoute)
{
    CWorldArmyRoutes* routes = m_Mode.GetRoutes();
    return routes && pArmy && routes->FindArmyRoute(*pArmy, target, bSetDestination, bKeepRoute);
}

void CWrldArmyOrders::FloodArmyReach(CWorldArmy* pArmy)
{
    if (CWorldArmyRoutes* routes = m_Mode.GetRoutes(); routes && pArmy)
        routes->FloodReach(*pArmy);
}

void CWrldArmyOrders::DragArmy(CDDSprite& figure, const CPt2i& field)
{
    CCampaignData* campaign = m_Mode.GetCampaign();
    CWorldArmy* army = campaign->GetWorldArmies().FindById(CWrldIdPlan::ARMY_FIGURE.Decode(figure.GetID()));
    if (!army)
        return;
    const CPathMapInformation* grid = army->m_pPathMap ? army->m_pPathMap
                                      : army->m_nKind == CWorldArmy::KIND_FLEET ? &campaign->GetSeaPathMap()
                                                                                 : &campaign->GetLandPathMap();
    const CPt2i cell = grid->WorldToCell(field);
    if (!grid->IsOnGrid(cell))
        return;
    campaign->RemoveArmyFromCell(army);
    army->SetPosition(grid->CellToWorld(cell));
    campaign->AddArmyToCell(army);
    m_Mode.GetArmyLayer().UpdateArmySprites(army);
}

bool CWrldArmyOrders::CanPlayerSeeArmy(const CWorldArmy& army) const
{
    // The nation sees its own armies and whatever stands within 500 of one of its cities or armies.
    CCampaignData* campaign = m_Mode.GetCampaign();
    if (!campaign)
        return false;
    const int32_t player = campaign->GetPlayerNationId();
    if (army.GetNationId() == player)
        return true;
    const CPt2i p = army.GetPosition();
    for (const CCastle* castle : campaign->GetCastles())
        if (castle && castle->GetOwnerNationId() == player && WLIB_GetDistance(castle->GetPosition(), p) <= SIGHT_RANGE)
            return true;
    for (const CWorldArmy* other : campaign->GetWorldArmies())
        if (other && other != &army && other->GetNationId() == player &&
            WLIB_GetDistance(other->GetPosition(), p) <= SIGHT_RANGE)
            return true;
    return false;
}

bool CWrldArmyOrders::FollowArmyStep(CWorldArmy* pArmy, const CPt2i& before, bool bAffordable)
{
    // The view, once the step is affordable: it follows an army in view, and centres on one the player
    // sees once it nears the view's edge. It never decides the step.
    CDDScrollScene* scene = m_Mode.GetScrollScene();
    if (!scene || !bAffordable || !pArmy)
        return false;
    bool bFollowed = scene->GetViewRect().Contains(before);
    if (CanPlayerSeeArmy(*pArmy) || m_Mode.AreMarksShown())
    {
        CRect inner = scene->GetViewRect();
        const double zoom = scene->GetZoom() > 0.0 ? scene->GetZoom() : 1.0;
        const int margin = static_cast<int>(150.0 / zoom);
        inner.Deflate(margin, margin);
        if (!inner.Contains(before))
            m_Mode.GetMiniMap().CentreViewAt(before);
        bFollowed = true;
    }
    return bFollowed;
}

void CWrldArmyOrders::WalkPlayersArmy()
{
    // The model's step (the step, the engagement checks after it, the move finished when the walk is
    // over), while a step was taken and the view does not follow. A walk that is over (route walked, or
    // the next step not affordable this turn) keeps what is left of the route.
    for (;;)
    {
        CWorldArmy* army = m_pMovingArmy;
        CWorldArmyRoutes* routes = m_Mode.GetRoutes();
        if (!army || !routes)
            return;
        const CPt2i before = army->GetPosition();
        CWorldArmyRoutes::SArmyStep step;
        const int32_t result = CAMPAIGN_WalkArmyStep(*m_Mode.GetCampaign(), *routes, army->m_nId,
                                                     &m_Mode.GetEngagementFront(), m_Mode.IsAutoPlay(), &step);
        // An engagement may have removed the army (the campaign's listener then cleared the moving army)
        // or left the map.
        if (m_Mode.IsLeaving() || m_pMovingArmy != army || result == ARMY_STEP_GONE || result == ARMY_STEP_NO_ARMY)
            return;
        const bool followed = FollowArmyStep(army, before, step.bAffordable);
        if (step.bMoved)
            m_Mode.GetArmyLayer().UpdateArmySprites(army);
        if (army == m_pSelectedArmy)
            m_Mode.GetArmyLayer().DrawRouteLines();
        if (result == ARMY_STEP_OVER)
        {
            FinishMove(army);
            return;
        }
        if (followed)
            return;
    }
}

bool CWrldArmyOrders::WalkTurnArmy(CCampaignTurn& turn)
{
    // The turn's own walking: its step along the route and the engagement checks after it, then, at the
    // end of the walk, the move finished (the same code as the runner's walk).
    for (;;)
    {
        CWorldArmy* army = m_pMovingArmy;
        if (!army)
            return true;
        const CPt2i before = army->GetPosition();
        CWorldArmyRoutes::SArmyStep step;
        const bool over = turn.StepWalkingArmy(&step);
        if (m_Mode.IsLeaving())
            return false;
        // An engagement may have removed the army (the listener then cleared the moving army).
        if (m_pMovingArmy != army)
        {
            if (!turn.GetWalkingArmy())
                m_pMovingArmy = nullptr;
            return true;
        }
        const bool followed = FollowArmyStep(army, before, step.bAffordable);
        if (step.bMoved)
            m_Mode.GetArmyLayer().UpdateArmySprites(army);
        if (over)
        {
            // The turn has finished the move (acted, reach, supply path); the map redraws.
            m_Mode.GetArmyLayer().DrawRouteLines();
            if (army == m_pSelectedArmy)
                SelectArmy(nullptr, false, false, false, false, false, true);
            m_pMovingArmy = nullptr;
            return true;
        }
        if (followed)
            return true;
    }
}

void CWrldArmyOrders::FinishMove(CWorldArmy* pArmy)
{
    if (!pArmy)
        return;
    m_Mode.GetArmyLayer().DrawRouteLines();
    if (pArmy == m_pSelectedArmy)
        SelectArmy(nullptr, false, false, false, false, false, true);
    if (pArmy == m_pMovingArmy)
        m_pMovingArmy = nullptr;
}

void CWrldArmyOrders::QueueArmiesToMarchOn()
{
    m_MarchOnArmyIds.clear();
    // Under autoplay (or when it ended the turn again at once) the turn walks the routes itself.
    if (!m_Mode.GetCampaign() || m_Mode.IsLeaving() || m_Mode.IsAutoPlay() || m_Mode.IsEndTurnInProgress())
        return;
    m_MarchOnArmyIds = CAMPAIGN_ArmiesToMarchOn(*m_Mode.GetCampaign());
}

void CWrldArmyOrders::MarchOnNextArmy()
{
    CWorldArmyRoutes* routes = m_Mode.GetRoutes();
    while (!m_MarchOnArmyIds.empty() && routes && m_Mode.GetCampaign() && !m_Mode.IsLeaving() && !m_pMovingArmy)
    {
        CCampaignData* campaign = m_Mode.GetCampaign();
        const int32_t id = m_MarchOnArmyIds.front();
        m_MarchOnArmyIds.erase(m_MarchOnArmyIds.begin());
        CWorldArmy* army = campaign->GetWorldArmies().FindById(id);
        // Since it was queued the player may have given it another order, fortified it or handed it
        // to the computer, or an engagement may have ended it.
        if (!army || army->GetNationId() != campaign->GetPlayerNationId() || army->m_bAutomatic ||
            army->m_bEncamped || army->m_bActed || army->m_RemainingRoute.IsEmpty())
            continue;
        switch (CAMPAIGN_CheckMarchOn(*routes, *army))
        {
        case MARCH_ON_WALKS:
            m_pMovingArmy = army;
            return;
        case MARCH_ON_NO_MOVEMENT:
            m_Mode.GetCastleNotices().QueueNotice(MARCH_NO_MOVEMENT_KEY, "An army cannot march on along its route: it has no movement "
                                                      "this turn. It keeps its route.");
            break;
        default:
            m_Mode.GetCastleNotices().QueueNotice(MARCH_BLOCKED_KEY, "An army cannot march on along its route: the way ahead is "
                                                  "blocked. It has stopped; give it another order.");
            if (army == m_pSelectedArmy)
                m_Mode.GetArmyLayer().DrawRouteLines();
            break;
        }
    }
}

void CWrldArmyOrders::OnArmyRemoved(CWorldArmy* pArmy)
{
    if (pArmy == m_pMovingArmy)
        m_pMovingArmy = nullptr;
    if (pArmy && pArmy == m_pSelectedArmy)
    {
        // Its route, supply line and panel go with the selection.
        m_pSelectedArmy = nullptr;
        m_Mode.GetArmyLayer().RemoveRouteLines();
        m_Mode.GetArmyLayer().RemoveSupplyLines();
        m_Mode.GetArmyPanel().ShowArmyPanel(nullptr, false, false);
    }
}

void CWrldArmyOrders::Release()
{
    m_pSelectedArmy = nullptr;
    m_pMovingArmy = nullptr;
}
