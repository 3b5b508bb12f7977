// CNation: the nation's month: its monthly statistics and the month's processing.
#include "people/Nation.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "people/Person.h"

void CNation::UpdateMonthlyStatistics() {}

void CNation::DriftOfficialsHonour() {}

void CNation::ProcessMonth(bool) {}
