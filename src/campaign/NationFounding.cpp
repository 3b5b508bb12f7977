// Rebel nations founded during play, nations removed when they lose their last city, and the nation
// colours a removed nation frees.
#include "campaign/CampaignData.h"

#include "people/IntSet.h"

CNation* CCampaignData::CreateNation(CPerson* pLeader)
{
    (void)pLeader;
    return nullptr;
}

void CCampaignData::PickNationNameSet(const CCastle* pCity, CFourStrings& out) const
{
    (void)pCity;
    out.Clear();
}

void CCampaignData::DeleteNation(CNation* pNation, CNation* pConqueror)
{
    (void)pNation;
    (void)pConqueror;
}

void CCampaignData::GetAvailableNationColours(CIntSet& out) const
{
    out.Clear();
}

void CCampaignData::ExpireFreedColours()
{
}

void CCampaignData::RefreshNations()
{
}

int32_t CCampaignData::GetAbsoluteMonth() const
{
    return 0;
}

int32_t CCampaignData::GetRebelDefectionChance(int32_t a, int32_t b)
{
    (void)a;
    (void)b;
    return 0;
}
