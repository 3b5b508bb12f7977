// CNation: the computer nation's management of its own cities and officials.
#include "people/Nation.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "people/Person.h"

void CNation::ManageInternalAffairs() {}

void CNation::RunDomesticStep(bool) {}
