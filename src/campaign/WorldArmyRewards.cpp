// World army generals leaving, battle rewards and disbanding into the home city.
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"

bool CWorldArmy::RemoveGeneral(CPerson* pPerson, bool bDeleteWhenEmpty)
{
    (void)pPerson;
    (void)bDeleteWhenEmpty;
    return m_Generals.GetCount() > 0;
}

void CWorldArmy::UpdateLeaderSuperior(int32_t nPersonId)
{
    (void)nPersonId;
}

void CWorldArmy::AwardBattleGlory(double dFactor, int32_t nSuffered, int32_t nInflicted, bool bWon)
{
    (void)dFactor;
    (void)nSuffered;
    (void)nInflicted;
    (void)bWon;
}

void CWorldArmy::Disband(double dLossFraction, bool bApplyLoss, int32_t nCause)
{
    (void)dLossFraction;
    (void)bApplyLoss;
    (void)nCause;
}

bool CWorldArmyList::ApplyLosses(double dFraction, bool bMayDie)
{
    (void)dFraction;
    (void)bMayDie;
    return false;
}

void CWorldArmyList::DistributeBattleResults(double dFactor, int32_t nSuffered, int32_t nInflicted, bool bWon)
{
    (void)dFactor;
    (void)nSuffered;
    (void)nInflicted;
    (void)bWon;
}
