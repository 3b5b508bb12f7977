// Declarations of war and the offers of treaties and joint attacks between nations.
#include "people/Nation.h"

#include "people/NationList.h"
#include "people/Person.h"

void CNation::DeclareWar(CNation*, bool* pbReacted, CNation*)
{
    if (pbReacted)
        *pbReacted = false;
}

bool CNation::OfferMilitaryTreaty(CNation*, double, CPerson*)
{
    return false;
}

bool CNation::OfferPoliticalTreaty(CNation*, double, CPerson*)
{
    return false;
}

bool CNation::OfferTradeTreaty(CNation*, double, CPerson*)
{
    return false;
}

bool CNation::OfferJointAttack(CNation*, double, CPerson*, CNation*)
{
    return false;
}

double CNation::GetOfferAcceptanceChance(CNation*, int32_t, const CPerson*) const
{
    return 0.0;
}

bool CNation::IsWillingToAlly(const CNation*) const
{
    return false;
}
