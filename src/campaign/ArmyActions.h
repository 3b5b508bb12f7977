// The steps of a walking world army, as one set of model functions: the player's army walking the
// world map's move order and every army the end of turn walks (CCampaignTurn::StepWalkingArmy) take the
// same step with the same checks after it. The world map only shows what a step did (the view follows
// the army, its figure moves, the route lines are drawn again).
//
// A program without a screen walks an army of the player's so:
//   CWorldArmyRoutes& routes = *session.GetRoutes();           // campaign/CampaignSession.h
//   routes.FindArmyRoute(army, target, true, false);            // the move order's route
//   CRandomScope scope(session.GetStreams());
//   while (CAMPAIGN_WalkArmyStep(campaign, routes, army.m_nId, pEngagementFront, bAutoPlay)
//          == ARMY_STEP_WALKING) {}
// A step draws only as the engagements after it do (an automatic resolution: two counted draws of
// stream 0; a raised garrison and the persons' losses as their own operations draw).
#pragma once

#include "campaign/EngagementKinds.h"
#include "campaign/WorldArmyRoutes.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCampaignData;
class CWorldArmy;
class IEngagementFront;
struct SWorldChangeContext;

// What a step of a walking army came to.
enum EArmyStepResult : int32_t
{
    ARMY_STEP_NO_ARMY = -1, // no army of that id: nothing happened
    ARMY_STEP_WALKING = 0,  // the army stepped and walks on with the next call
    ARMY_STEP_OVER = 1,     // the walk is over for this turn (route walked, the next step not paid for, or
                            // the checks stopped it): the move is finished (acted, reach, supply path)
    ARMY_STEP_GONE = 2      // the army left the campaign in an engagement after the step
};

// What follows every step of a walking army: the engagement checks (the arrival check, then, when the
// army met no field army and still exists, the castle check) through the front (null: the default
// front, which asks the player nothing and books at once), then a war they began ends the treaties
// with the enemy (CNationList::EndTreatiesAtWar) unless a captured city ended the campaign. The army
// may be gone afterwards. A castle captured reports to pChange (the turn's world change: its notices,
// the player's question left for the turn, the leaving flag); null: to the front's turn front, the
// question asked at once (CEngagement::SetWorldChange). Returns the engagements resolved or offered;
// pKinds (optional) has them added by kind.
int32_t CAMPAIGN_CheckAfterArmyStep(CCampaignData& campaign, CWorldArmy& army, IEngagementFront* pFront,
                                    bool bAutoPlay, SEngagementKinds* pKinds = nullptr,
                                    SWorldChangeContext* pChange = nullptr);

// One step of the army along its route (pRoutes null: no step, the walk is over), then afterStep (the
// checks after it; false stops the walk), then, when the walk is over and the army still exists, its
// move finished (CWorldArmyRoutes::FinishMove, with pRoutes). pStep (optional) receives what the step did.
int32_t CAMPAIGN_StepArmy(CCampaignData& campaign, CWorldArmyRoutes* pRoutes, CWorldArmy& army,
                          const std::function<bool(CWorldArmy&)>& afterStep,
                          CWorldArmyRoutes::SArmyStep* pStep = nullptr);

// The player's walking army (the world map's move order, or its go-home order): one step along its
// route, the checks after it (CAMPAIGN_CheckAfterArmyStep; an engagement ends the walk), the move
// finished at the end of the walk.
// An EArmyStepResult; pStep (optional) receives what the step did.
int32_t CAMPAIGN_WalkArmyStep(CCampaignData& campaign, CWorldArmyRoutes& routes, int32_t nArmyId,
                              IEngagementFront* pFront, bool bAutoPlay,
                              CWorldArmyRoutes::SArmyStep* pStep = nullptr);

// A route kept from an earlier turn (the target lay beyond one turn's movement) is marched on by itself
// when the player's next turn starts, until the army arrives or is given another order. The armies that
// march on: the player's nation's armies under his own command (not computer run) and not fortified
// that keep a route, in world army list order.
std::vector<int32_t> CAMPAIGN_ArmiesToMarchOn(CCampaignData& campaign);

// What an army that keeps a route can do now.
enum EMarchOn : int32_t
{
    MARCH_ON_WALKS = 0,       // it walks on (its next step costs no more than a turn's movement)
    MARCH_ON_NO_MOVEMENT = 1, // it has no movement this turn (it keeps its route)
    MARCH_ON_BLOCKED = 2      // the way on is blocked: the next step costs more than a whole turn's
                              // movement, or leads off the grid; the route is given up
};
// Whether the army can march on along its kept route now; a blocked route is dropped (the army stands).
int32_t CAMPAIGN_CheckMarchOn(const CWorldArmyRoutes& routes, CWorldArmy& army);
