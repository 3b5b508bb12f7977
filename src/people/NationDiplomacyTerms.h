// Terms the diplomatic decisions (NationDiplomacy.cpp) and the offers (NationOffers.cpp) share: the
// rulers' memories of each other, the envoy's and the statesmen's weight, the treaty bonus, the
// strength share and the rewards.
#pragma once

#include <cstdint>

class CNation;
class CPerson;

// Whether the nation's ruler holds a grudge against / counts as a friend the other nation's ruler
// (false when either ruler is vacant).
bool DIPLO_HoldsGrudge(const CNation& nation, const CNation& other);
bool DIPLO_IsFriend(const CNation& nation, const CNation& other);
// The envoy's weight: political skill x 0.01, plus 0.25 for a member of the ruling family (job 8)
// whose philosophy flag is 2048 (bByPreference: whose preference flags hold 0x800); 0 without one.
double DIPLO_EnvoyTerm(const CPerson* pEnvoy, bool bByPreference);
// The higher political skill of the nation's ruler and prime minister, x 0.01 (vacant posts 0).
double DIPLO_StatesmanTerm(const CNation& nation);
// Popularity (cause 0) and the same achievement, plus a temperament change; nothing for no person.
void DIPLO_Reward(CPerson* pPerson, int32_t nPopularity, int32_t nTemperament);
// A share of the popularity (cause 0) and temperament lost; nothing for no person.
void DIPLO_Penalty(CPerson* pPerson, double dShare, int32_t nTemperament);
// The treaty bonus from the treaties the nation holds with the other: dWithTrade or dWithoutTrade, plus 0.15
// political and 0.25 military, plus 0.25 more with all three or else 0.15 more with political and military.
// The peace and proposal estimates count a trade treaty 0.1; a joint-attack offer counts 0.05 with one and
// -0.05 without.
double DIPLO_TreatyBonus(const CNation& nation, const CNation& other, double dWithTrade = 0.1,
                         double dWithoutTrade = 0.0);
// The other nation's share of the two nations' strength, at most 0.95 (0 when both are 0).
double DIPLO_StrengthShare(const CNation& nation, const CNation& other);
// Whether both nations have rulers; a log line names the vacant one otherwise.
bool DIPLO_BothRulers(const CNation& nation, const CNation& other, const char* pszRule);
