// The player's armies on the world map: the selected army with its markers, lines and panel, the move
// order and its previewed path, the orders of the army panel and the button bar (go home, disband, the
// next army, the stack of a cell), the moving army's walk and the armies that march on along their kept
// routes when the player's turn starts.
//
// The walk is the same whatever the view shows: the view only decides how many steps one timed update
// takes (one for an army the view follows, all it can afford for one it does not), never which.
#pragma once

#include "base/Pt2i.h"
#include "platform/win32.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CCampaignTurn;
class CDDDialog;
class CDDModeWrld;
class CDDSprite;
class CWorldArmy;

class CWrldArmyOrders
{
public:
    // The notice's tag of the disband question.
    static constexpr int DISBAND_QUESTION_TAG = 51512;

    explicit CWrldArmyOrders(CDDModeWrld& mode) : m_Mode(mode) {}
    CWrldArmyOrders(const CWrldArmyOrders&) = delete;
    CWrldArmyOrders& operator=(const CWrldArmyOrders&) = delete;

    // --- selection
    // Changes the selected army (null clears it): the old one's preview and markers go, the move order
    // is disarmed and the stack buttons hidden; a new one is drawn selected with what the flags ask.
    void SelectArmy(CWorldArmy* pArmy, bool bCentreView, bool bDrawRoute, bool bShowMovementRadius,
                    bool bShowDefenseRadius, bool bDistributeSupplies, bool bAllowControlButton);
    // Selects the army with the army panel's toggles' options when it is the player's own, else with none.
    void SelectArmyWithToggles(CWorldArmy* pArmy);
    // Selects the army with the toggles' options.
    void SelectWithToggles(CWorldArmy* pArmy, bool bCentreView);
    // After the palace closed: the player's selected army selected anew (an automatic one thinks again
    // first, then without markers; otherwise with the toggles' markers), its sprites and panel
    // refreshed, the view left where it is.
    void ReselectPlayersArmy();
    CWorldArmy* GetSelectedArmy() const { return m_pSelectedArmy; }
    // The selected army as a plain pointer (SelectArmy does the rest).
    void SetSelectedArmy(CWorldArmy* pArmy) { m_pSelectedArmy = pArmy; }
    int GetLastSelectedArmyId() const { return m_nLastSelectedArmyId; }
    void SetLastSelectedArmyId(int nId) { m_nLastSelectedArmyId = nId; }
    // The nation's army with the smallest id above the last selected one (wrapping round once), leaving
    // out fortified armies and computer-run ones when asked; null when none.
    CWorldArmy* FindNextArmy(int32_t nNationId, bool bSkipFortified, bool bSkipComputer);
    // The supply line of the selected army (its supply path from its city, the supply reaching each
    // point), brought up to date and its city's shares given first when asked.
    void RefreshSelectedSupplyLine(bool bDistribute);

    // --- the move order
    // Arms or disarms the move order; the move button shows pressed exactly while it is armed.
    void SetMoveOrderArmed(bool bArmed);
    bool IsMoveOrderArmed() const { return m_bMoveOrderArmed; }
    // The pointer over the map: with the move order armed for the player's own army, the path to the
    // cell under it is previewed (within the reach the reach chain, beyond it the whole route).
    void PreviewPathTo(const CPt2i& point);
    // The pointer over a screen-fixed object: the preview goes (its lines redrawn).
    void OnPointerOverBar();
    // A click on a screen-fixed object: the preview goes (its lines redrawn when there was one).
    void OnBarDown();
    // A left click on the map with the move order armed for the player's own army: the preview (or the
    // route planned now) becomes the route and the army walks what this turn pays for. False (nothing
    // done) when no such order is armed.
    bool GiveMoveOrderAt(const CPt2i& point);
    // A left click on the bare map: the selection goes.
    void OnBareMapDown();
    // A left click on an army figure selects it (developer mode: drags it). False for another sprite.
    bool OnArmyDown(CDDSprite& sprite);
    // The right button: the armed move order is disarmed, or else the selection cleared. False when
    // there was neither.
    bool OnRightDown();

    // --- the orders
    // The army's route home (its supply path walked backwards); a fortified army leaves its fort with
    // no moves; an army with moves left starts walking.
    void GoHome(CWorldArmy* pArmy);
    // Disbanding asks first (it cannot be undone); the question's OK dissolves the army into its city.
    void AskToDisband(CWorldArmy* pArmy);
    void DisbandArmy(CWorldArmy* pArmy);
    // The disband question's answer; true when the dialog was that question.
    bool HandleOrderDialogClosing(CDDDialog* dialog);
    // The next button: the player's next army, with the toggles' options unless it is computer-run.
    void SelectNextArmy();
    // The stack buttons: the next (or previous) army of the selected army's cell goes on top and is
    // selected.
    void CycleStack(bool bNext);

    // --- routes and walks
    // Plans the army's route to the target (CWorldArmyRoutes::FindArmyRoute). With bKeepRoute the plan
    // is a preview (the working route); otherwise it becomes the route to walk. False (routes
    // untouched) for a target off the grid or one no planning reaches.
    bool FindArmyRoute(CWorldArmy* pArmy, const CPt2i& target, bool bSetDestination, bool bKeepRoute);
    // The army's reach this turn: a cost flood from its position bounded by its movement per turn.
    void FloodArmyReach(CWorldArmy* pArmy);
    // A dragged army figure (developer mode): the army goes to the centre of the cell at the field point.
    void DragArmy(CDDSprite& figure, const CPt2i& field);
    // The player's own army walks: the model's step (CAMPAIGN_WalkArmyStep, campaign/ArmyActions.h: the
    // step, the engagement checks after it, the move finished at the end), while a step was taken and
    // the view does not follow; the map only follows the army with its view and moves its figure.
    void WalkPlayersArmy();
    // The turn's walking army (the moving army): the turn's step (CCampaignTurn::StepWalkingArmy: the
    // step, the engagement checks after it, the move finished at the end), followed by the view as the
    // player's own. False when an engagement left the map (the turn stops there).
    bool WalkTurnArmy(CCampaignTurn& turn);
    // The view's part of a step: follows an army in view, centres on one the player sees near the edge.
    // True when the view follows it (the walk then waits for the next update).
    bool FollowArmyStep(CWorldArmy* pArmy, const CPt2i& before, bool bAffordable);
    // The move has ended (the model finished it): the route lines are redrawn, the army released.
    void FinishMove(CWorldArmy* pArmy);
    CWorldArmy* GetMovingArmy() const { return m_pMovingArmy; }
    void SetMovingArmy(CWorldArmy* pArmy) { m_pMovingArmy = pArmy; }
    // The player's armies that keep a route march on when his turn starts with its movement (not under
    // autoplay): queued here (CAMPAIGN_ArmiesToMarchOn) and walked one after another by the timed update.
    void QueueArmiesToMarchOn();
    // The next queued army that still keeps its route, has not acted and is still the player's to
    // command becomes the moving army; one that cannot go on says why in a notice (no movement: it keeps
    // its route; blocked: the route is given up).
    void MarchOnNextArmy();
    void ForgetArmiesToMarchOn() { m_MarchOnArmyIds.clear(); }
    size_t GetArmiesWaitingToMarchOn() const { return m_MarchOnArmyIds.size(); }
    // An army leaves the campaign: it stops being the moving and the selected army (its route, supply
    // line and panel go with the selection).
    void OnArmyRemoved(CWorldArmy* pArmy);
    // Forgets the armies (the mode lets its campaign go).
    void Release();

private:
    bool CanPlayerSeeArmy(const CWorldArmy& army) const;
    void GiveMoveOrder(CWorldArmy* pArmy, const CPt2i& point);
    // The field point a move order of the army aims at from the screen point: over another army's
    // figure, that army's spot (a figure stands above its army's spot, so the cell under the pointer
    // is a cell beside it); elsewhere the point under the pointer.
    CPt2i GetMoveOrderPoint(const CWorldArmy& army, const CPt2i& point);
    bool IsPlayersArmedOrder() const;

    CDDModeWrld& m_Mode;
    CWorldArmy* m_pSelectedArmy = nullptr;
    CWorldArmy* m_pMovingArmy = nullptr;
    bool m_bMoveOrderArmed = false;
    // The field point the previewed path was planned to (-1, -1: none), so that a pointer moving within
    // one cell does not plan the same path again.
    CPt2i m_ptPreviewTarget = CPt2i(-1, -1);
    int m_nLastSelectedArmyId = -1;
    std::vector<int32_t> m_MarchOnArmyIds; // the armies to march on along their kept routes, in order
    int32_t m_nDisbandArmyId = -1;         // the army the disband question asks about
};
