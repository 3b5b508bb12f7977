// World army orders by the computer.
#include "campaign/WorldArmy.h"

#include "campaign/Castle.h"
#include "campaign/CastleList.h"

void CWorldArmy::ThinkAI() {}
bool CWorldArmy::DefendCity(CCastle*, int32_t, double) { return false; }
bool CWorldArmy::DefendAlliedCities(const CCastleList&, int32_t, double) { return false; }
bool CWorldArmy::EngageThreat(const CCastleList&, int32_t) { return false; }
bool CWorldArmy::MoveToCityInRevolt(int32_t) { return false; }
void CWorldArmy::AggressiveRule() {}
void CWorldArmy::DefensiveRule() {}
void CWorldArmy::GuardRule() {}
void CWorldArmy::PursueOrders() {}
