// How one nation answers another: peace, the chance of accepting a proposal, the worth of a military
// alliance, the willingness to go to war, joining a stronger nation, military aid and envoys' requests.
#include "people/Nation.h"

#include "people/NationList.h"
#include "people/Person.h"

bool CNation::MakePeace(CNation*, CPerson*, double)
{
    return false;
}

double CNation::GetTreatyAcceptanceChance(const CNation*, int32_t, const CPerson*) const
{
    return 0.0;
}

double CNation::GetAllianceValue(const CNation*, CNationList& out) const
{
    out.Clear();
    return 0.0;
}

void CNation::GetEnemiesNotShared(const CNation*, CNationList&) const {}

int32_t CNation::GetChanceToDeclareWar(const CNation*) const
{
    return 0;
}

bool CNation::DecidesToJoinNation(const CNation*)
{
    return false;
}

bool CNation::RespondToAidRequest(CNation*, int32_t& nGold, int32_t& nChange)
{
    nGold = 0;
    nChange = 0;
    return false;
}

bool CNation::GrantsRequest(const CNation*, const CPerson*) const
{
    return false;
}
