// CNation: the government posts, appointments, dismissals and the person queries of the palace.
#include "people/Nation.h"

void CNation::SetPrimeMinister(CPerson* /*pPerson*/) {}
void CNation::SetBodyguard(CPerson* /*pPerson*/) {}
void CNation::SetEconomyMinister(CPerson* /*pPerson*/) {}
void CNation::SetMilitaryMinister(CPerson* /*pPerson*/) {}
void CNation::SetCultureMinister(CPerson* /*pPerson*/) {}
void CNation::SetPrimeMinisterById(int32_t /*nPersonId*/) {}
void CNation::SetBodyguardById(int32_t /*nPersonId*/) {}
void CNation::SetEconomyMinisterById(int32_t /*nPersonId*/) {}
void CNation::SetMilitaryMinisterById(int32_t /*nPersonId*/) {}
void CNation::SetCultureMinisterById(int32_t /*nPersonId*/) {}
int32_t CNation::AppointPrimeMinister(CPerson* /*pCandidate*/, int32_t /*nCandidateJob*/, int32_t /*nDisplacedPost*/,
                                      CCastle* /*pDisplacedCity*/)
{
    return NATION_APPOINT_UNCHANGED;
}
int32_t CNation::AppointBodyguard(CPerson* /*pCandidate*/, int32_t /*nCandidateJob*/, int32_t /*nDisplacedPost*/,
                                  CCastle* /*pDisplacedCity*/)
{
    return NATION_APPOINT_UNCHANGED;
}
int32_t CNation::AppointMinister(CPerson* /*pCandidate*/, int32_t /*nCandidateJob*/, int32_t /*nPost*/,
                                 int32_t /*nDisplacedPost*/, CCastle* /*pDisplacedCity*/)
{
    return NATION_APPOINT_UNCHANGED;
}
int32_t CNation::ExecutePerson(CPerson* /*pPerson*/) { return -1; }
int32_t CNation::FirePerson(CPerson*& /*pPerson*/) { return -1; }
bool CNation::IsGovernmentMember(int32_t /*nPersonId*/) const { return false; }
void CNation::GetPersons(CPersonList& /*out*/, bool /*bAdultsOnly*/, bool /*bAllJobs*/) const {}
