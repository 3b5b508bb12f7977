// CNation: queries on the map around a nation: neighbours, distant nations, armies near it.
#include "people/Nation.h"

#include "base/Pt2i.h"
#include "campaign/WorldArmyList.h"
#include "people/NationList.h"

void CNation::GetNeighbourNations(CNationList& /*out*/, int32_t /*nMask*/) const {}
void CNation::GetDistantNations(CNationList& /*out*/, int32_t /*nMask*/, int32_t /*nDistance*/) const {}
void CNation::GetNeighboursWithRelation(CNationList& /*out*/, int32_t /*nMask*/) const {}
bool CNation::IsArmyNearCities(const CWorldArmy* /*pArmy*/, int32_t /*nDistance*/) const { return false; }
bool CNation::IsArmyNear(const CWorldArmy* /*pArmy*/, int32_t /*nReach*/, bool /*bTestCities*/, bool /*bTestCell*/,
                         bool /*bTestArmies*/) const
{
    return false;
}
int32_t CNation::CountArmiesTargeting(const CWorldArmy* /*pArmy*/) const { return 0; }
bool CNation::GetEnemyArmiesInReach(const CPt2i& /*pt*/, CWorldArmyList& /*out*/, bool /*bAtSea*/) const { return false; }
bool CNation::GetWorldArmiesNearPoint(const CPt2i& /*pt*/, CWorldArmyList& /*out*/, bool /*bAtSea*/,
                                      int32_t /*nDistance*/) const
{
    return false;
}
int32_t CNation::ChooseCapturedCityPersonnelOption(const CCastle* /*pCity*/) const { return 2; }
bool CNation::OwnsCityAt(const CWorldArmy* /*pArmy*/) const { return false; }
