// A stand-in the lead deletes at merge: the six slot-group executors are defined for real in
// ArmyPlanSpecialSlots.cpp. Until then they order nothing, so that this branch links on its own.
#include "army/Army.h"

void CArmy::SpecialAdvanceSlots3610() {}
void CArmy::SpecialAdvanceSlots259() {}
void CArmy::SpecialAdvanceSlots148() {}
void CArmy::SpecialWithdrawSlots259() {}
void CArmy::SpecialWithdrawSlots3610() {}
void CArmy::SpecialWithdrawSlots148() {}
