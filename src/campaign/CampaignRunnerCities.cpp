// The runner's computer step of the city part of a month and its checks.
#include "campaign/CampaignRunner.h"

bool CCampaignRunner::RunCityMonth(std::string& strError)
{
    return RunCityUpkeep(strError);
}

bool CCampaignRunner::CheckCityMonth(std::string&) const
{
    return true;
}
