// CCastle: change of owner (with the fall of a capital), governors, control modes, new persons and
// visitors, executions of a captured city's personnel, payroll units and the unrest warning.
#include "campaign/Castle.h"

#include "campaign/CampaignData.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

bool CCastle::SetControlMode(int32_t nFlags)
{
    (void)nFlags;
    return true;
}

bool CCastle::IsGovernor(int32_t nPersonId) const
{
    (void)nPersonId;
    return false;
}

void CCastle::SetGovernorById(int32_t nPersonId) { (void)nPersonId; }

int32_t CCastle::AppointGovernor(CPerson* pCandidate, int32_t nRefusalJob, int32_t nOldGovernorJob, CCastle* pOldGovernorCity)
{
    (void)pCandidate;
    (void)nRefusalJob;
    (void)nOldGovernorJob;
    (void)pOldGovernorCity;
    return 0;
}

void CCastle::AppointGovernorAutomatically() {}

CCastle* CCastle::ChangeOwner(CNation* pNation, double dLossFraction, bool bByForce)
{
    (void)dLossFraction;
    (void)bByForce;
    if (m_pOwnerNation)
        m_pOwnerNation->GetOwnCities().Remove(this);
    SetOwnerNation(pNation);
    if (pNation && !pNation->GetOwnCities().Contains(this))
        pNation->GetOwnCities().Add(this);
    const int32_t nNationId = GetOwnerNationId();
    for (CPerson* p : m_ResidentList)
        if (p)
            p->SetNation(nNationId);
    return this;
}

CPerson* CCastle::CreatePerson(int32_t nId, int32_t nJob, double dFraction)
{
    (void)dFraction;
    if (!m_pCampaign)
        return nullptr;
    CPerson* pPerson = m_pCampaign->NewPerson(nId);
    pPerson->GenerateRandom(pPerson->GetId(), "data\\cmn", this, m_pCampaign, -1, true, nullptr, -1, -1, nullptr);
    pPerson->m_nJob = nJob;
    pPerson->SetBaseCityId(-1);
    pPerson->SetBaseCityLink(nullptr);
    RegisterPerson(pPerson);
    return pPerson;
}

CPerson* CCastle::RecruitGeneral() { return nullptr; }

CPerson* CCastle::CreateVisitor(int32_t nRoyalChance, const char* pszDataFolder, int32_t nCivilization, bool bSexOdds,
                                const char* pszPortraitFolder, int32_t nSex, int32_t nAge)
{
    (void)nRoyalChance;
    (void)pszDataFolder;
    (void)nCivilization;
    (void)bSexOdds;
    (void)pszPortraitFolder;
    (void)nSex;
    (void)nAge;
    return nullptr;
}

void CCastle::ExecuteAllButGovernors(bool bNotify) { (void)bNotify; }

int32_t CCastle::GetGovernorPayrollUnits() const { return 0; }
int32_t CCastle::GetGovernmentPayrollUnits() const { return 0; }
int32_t CCastle::GetOfficerPayrollUnits() const { return 0; }
bool CCastle::IsUnrestDangerous() const { return false; }
