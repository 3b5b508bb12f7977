// CCampaignData::Validate until the campaign's full consistency pass is in: a weak definition that
// the full pass (a strong definition) replaces at link time. It checks nothing and answers true.
#include "campaign/CampaignData.h"

[[gnu::weak]] bool CCampaignData::Validate()
{
    return true;
}
