// The city month: growth and taxes, unrest and revolt, philosophy drift, happiness, culture,
// education and the officers' honour, and the nine steps of every city in list order.
#include "campaign/Castle.h"
#include "campaign/CastleList.h"

void CCastle::GrowAndTax(double) {}
void CCastle::RunMonthlySteps(double) {}
void CCastle::UpdateUnrest() {}
void CCastle::UpdatePhilosophyShares() {}
void CCastle::UpdateHappiness(double) {}
void CCastle::AccumulateCulture(double) {}
void CCastle::EducateResidents() {}
void CCastle::InfluenceOfficersHonour() {}
void CCastle::SpoilSupplies() {}
double CCastle::GetBasicHappiness() const { return 0.0; }
double CCastle::GetEntertainmentHappiness() const { return 0.0; }
double CCastle::GetSpiritualHappiness() const { return 0.0; }
double CCastle::GetHappinessScore() const { return 0.0; }

void CCastleList::GrowAndTax(int32_t, double) {}
void CCastleList::RunMonthlyTurn(int32_t, double) {}
void CCastleList::CollectWithinMoveCost(const CPt2i&, CCastleList&, int32_t, int32_t, const CNation*) const {}
