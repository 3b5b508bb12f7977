// World army movement rules: threat zones, route costs, camps and destinations.
#include "campaign/WorldArmy.h"

#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmyList.h"

bool CWorldArmy::GetThreateningEnemyArmies(const CPt2i&, CWorldArmyList&) const { return false; }
bool CWorldArmy::IsPointThreatened(const CPt2i&) const { return false; }
bool CWorldArmy::HasFriendlyArmiesInReach(const CPt2i&, CWorldArmyList&) const { return false; }
double CWorldArmy::GetRouteTravelCost() const { return 0.0; }
bool CWorldArmy::TryEncamp() { return false; }
bool CWorldArmy::CheckCamp() { return false; }
void CWorldArmy::SetDestination(const CPt2i&, CCastle*) {}
bool CWorldArmy::MoveToCity(CCastle*) { return false; }
bool CWorldArmy::ReturnToBase() { return false; }
bool CWorldArmy::GoToNearestFriendlyCity() { return false; }
