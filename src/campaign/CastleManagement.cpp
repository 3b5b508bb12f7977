// The management of a city the computer runs: governor, tax rate and one new building a turn, in the
// governor's style.
#include "campaign/Castle.h"

void CCastle::ManageComputerCity() {}
int32_t CCastle::ClampReservedGold() { return m_Resources.m_nTreasury; }
void CCastle::ManageMilitaryStyle() {}
void CCastle::ManageEconomicStyle() {}
void CCastle::ManageCultureStyle() {}
void CCastle::ManageBalancedStyle() {}
