#include "people/PersonLinks.h"

#include "people/Person.h"

#include <algorithm>

namespace
{
CPersonLinks g_defaultLinks;
CPersonLinks* g_pLinks = &g_defaultLinks;
} // namespace

CPersonLinks& PERSON_GetLinks()
{
    return *g_pLinks;
}

void PERSON_SetLinks(CPersonLinks* pLinks)
{
    g_pLinks = pLinks ? pLinks : &g_defaultLinks;
}

void CPersonLinks::SetBaseCity(CPerson& person, int32_t nCityId) const
{
    person.m_nBaseCityId = nCityId;
}

void CPersonLinks::SetNation(CPerson& person, int32_t nNationId) const
{
    person.m_nNationId = nNationId;
}

bool CPersonLinks::HasTroopsFor(const CPerson& person, int32_t nUnitType, double dFraction, int32_t nNeeded) const
{
    (void)nUnitType;
    const int32_t n = person.m_nSoldiers;
    if (n < nNeeded)
        return false;
    const double dShare = std::max(1.0, static_cast<double>(n) * dFraction);
    return dShare >= nNeeded;
}

int32_t CPersonLinks::GetUnitPower(const CPerson& person, int32_t nUnitType) const
{
    return person.GetUnitStrength(nUnitType, -1);
}

float PERSON_GetUnitTypeWeight(int32_t nUnitType)
{
    switch (nUnitType)
    {
    case 0: return 1.0f;
    case 1: return 1.5f;
    case 2: return 4.0f;
    case 4: return 1.0f;
    case 6: return 60.0f;
    case 8: return 200.0f;
    default: return 1.0f;
    }
}

float PERSON_GetCivUnitFactor(int32_t nUnitType, int32_t nCivilization)
{
    if ((nUnitType == 1 && nCivilization == 1) || (nUnitType == 2 && nCivilization == 3) ||
        (nUnitType == 4 && nCivilization == 5))
        return 2.0f;
    if ((nUnitType == 2 || nUnitType == 3) && nCivilization == 7)
        return 3.0f;
    return 1.0f;
}
