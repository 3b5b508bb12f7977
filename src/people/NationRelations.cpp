// CNation: friendliness, breaking treaties, treaty dates, travel-cost relations and joint attacks.
#include "people/Nation.h"

#include "people/NationList.h"

void CNation::AdjustFriendliness(CNation* /*pNation*/, int32_t /*nAmount*/, int32_t /*nCause*/) {}
void CNation::AdjustFriendlinessOfNations(const CNationList& /*nations*/, int32_t /*nAmount*/, int32_t /*nCause*/) {}
void CNation::ResetFriendliness() {}
void CNation::BreakMilitaryTreaty(CNation* /*pNation*/, bool /*bReaction*/) {}
void CNation::BreakPoliticalTreaty(CNation* /*pNation*/, bool /*bReaction*/) {}
void CNation::BreakTradeTreaty(CNation* /*pNation*/, bool /*bReaction*/) {}
bool CNation::SignedTreatyWithin(const CNation* /*pNation*/, int32_t /*nYears*/) const { return false; }
bool CNation::IsFarFrom(const CNation* /*pNation*/, int32_t /*nLimit*/) const { return false; }
int32_t CNation::GetMinTravelCost(const CNation* /*pNation*/) const { return INT32_MAX; }
bool CNation::IsNeighbourOf(const CNation* /*pNation*/) const { return false; }
bool CNation::IsMuchWeakerNeighbour(const CNation* /*pNation*/, int32_t /*nCost*/) const { return false; }
bool CNation::IsMuchStrongerNeighbour(const CNation* /*pNation*/, int32_t /*nCost*/) const { return false; }
void CNation::CancelJointAttack(CNation* /*pOther*/) {}
