// CNation: the monthly policy of a nation and its orders to its cities and world armies.
#include "people/Nation.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "people/Person.h"

void CNation::ChoosePolicy() {}

void CNation::FillVacantPosts() {}

void CNation::ClassifyCities(CCampaignData*) {}

void CNation::IssueCityOrders(bool) {}

void CNation::ChooseTargetCities(CCampaignData*) {}

void CNation::UpdateWorldArmies() {}

void CNation::AssignWorldArmyTasks() {}

CWorldArmy* CNation::RaiseWorldArmy(int32_t, int32_t)
{
    return nullptr;
}

void CNation::DistributeCivilRewards(CPersonList&) {}

int32_t CNation::ChooseTargetPosture() const
{
    return 1;
}
