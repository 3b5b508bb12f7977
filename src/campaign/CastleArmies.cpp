// CCastle: gathering generals, the composition of a raised army, raising and staffing world armies and
// fleets, generals on duty and the orders a city passes to its armies.
#include "campaign/Castle.h"

#include "campaign/CampaignData.h"
#include "campaign/WorldArmy.h"
#include "people/Person.h"
#include "people/PersonList.h"

bool CCastle::SetArmyCompositionFlags(int32_t nWord)
{
    m_nArmyCompositionFlags = nWord;
    return GetArmyFlagsFactor(nWord) >= 0.0;
}

void CCastle::CollectAvailableGenerals(CPersonList& out, bool bPresentOnly, int32_t nMax, bool bHoldBackBest)
{
    (void)out;
    (void)bPresentOnly;
    (void)nMax;
    (void)bHoldBackBest;
}

int32_t CCastle::GetDivisionCount(int nUnitType, int32_t nWord) const
{
    (void)nUnitType;
    (void)nWord;
    return 0;
}

CWorldArmy* CCastle::RaiseWorldArmy(int32_t nKind, int32_t nWord, int32_t nMaxArmies, bool bNational, int32_t nKeptBack)
{
    (void)nKind;
    (void)nWord;
    (void)nMaxArmies;
    (void)bNational;
    (void)nKeptBack;
    return nullptr;
}

CWorldArmy* CCastle::CreateWorldArmy(int32_t nKind, int32_t nMaxArmies, double dFraction, int32_t nHeavyInfantry,
                                     int32_t nLightInfantry, int32_t nCavalry, int32_t nArchers, int32_t nElephants,
                                     bool bNational, int32_t nKeptBack)
{
    (void)nKind;
    (void)nMaxArmies;
    (void)dFraction;
    (void)nHeavyInfantry;
    (void)nLightInfantry;
    (void)nCavalry;
    (void)nArchers;
    (void)nElephants;
    (void)bNational;
    (void)nKeptBack;
    return nullptr;
}

CWorldArmy* CCastle::RaiseFleet(int32_t nKind, int32_t nWord, int32_t nMaxFleets, bool bNational)
{
    (void)nKind;
    (void)nWord;
    (void)nMaxFleets;
    (void)bNational;
    return nullptr;
}

CWorldArmy* CCastle::CreateFleet(int32_t nKind, int32_t nMaxFleets, double dFraction, int32_t nShips, bool bNational,
                                 int32_t nShipsKept)
{
    (void)nKind;
    (void)nMaxFleets;
    (void)dFraction;
    (void)nShips;
    (void)bNational;
    (void)nShipsKept;
    return nullptr;
}

void CCastle::AssignGeneralsToArmy(CWorldArmy* pArmy) { (void)pArmy; }

bool CCastle::IsGeneralOnDuty(int32_t nPersonId) const
{
    (void)nPersonId;
    return false;
}

void CCastle::PassOrdersToArmies() {}

void CCastle::UpdateArmiesAI() {}
