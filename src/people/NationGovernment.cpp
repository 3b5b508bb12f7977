// CNation: the government efficiency the nation's cities multiply into their output.
#include "people/Nation.h"

#include "people/Person.h"

namespace
{

double SkillTerm(const CPerson* p) { return p ? p->m_nPoliticalSkill * 0.01 : 0.0; }

// A ruler or prime minister counts fully only when alive, active and at least 15.
double OfficeTerm(const CPerson* p)
{
    if (!p)
        return 0.0;
    const double x = SkillTerm(p);
    const bool bFull = p->IsAlive() && p->m_nStatus == 0 && p->GetAge() >= 15;
    return bFull ? x : x * 0.25;
}

} // namespace

double CNation::GetGovernmentEfficiency(int nAspect) const
{
    double m = 0.0;
    switch (nAspect)
    {
    case 0:
    case 4: m = SkillTerm(m_pCultureMinister); break;
    case 5: m = SkillTerm(m_pEconomyMinister); break;
    case 6: m = SkillTerm(m_pMilitaryMinister); break;
    case 8:
        m = (SkillTerm(m_pCultureMinister) + SkillTerm(m_pEconomyMinister) + SkillTerm(m_pMilitaryMinister)) / 3.0;
        break;
    default: break;
    }
    const double r = OfficeTerm(m_pRuler);
    const double q = OfficeTerm(m_pPrimeMinister);
    return ((r + q) * 0.25 + m * 0.5) * 0.9 + 0.1;
}
