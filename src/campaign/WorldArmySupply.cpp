// World army supplies: need, consumption, resupply and losses.
#include "campaign/WorldArmy.h"

#include "campaign/Castle.h"
#include "campaign/WorldArmyList.h"

int32_t CWorldArmy::GetSupplyNeed() const { return 1; }
double CWorldArmy::GetSupplyLevel() const { return 0.0; }
void CWorldArmy::ConsumeMonthlySupplies() {}
void CWorldArmy::ResupplyFromHomeCity(CCastle*) {}
void CWorldArmy::RefillFromNearbyCity(double, CCastle*) {}
int32_t CWorldArmy::GetRouteSupplyRequirement() const { return 0; }
bool CWorldArmy::SufferLosses(double, bool) { return false; }

int32_t CWorldArmyList::GetTotalRouteSupplyRequirement() const { return 0; }
