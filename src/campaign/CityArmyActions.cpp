#include "campaign/CityArmyActions.h"

#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "people/PersonList.h"

CWorldArmy* CAMPAIGN_RaiseEmptyCityArmy(CCastle& city, int32_t nKind)
{
    if (nKind != CWorldArmy::KIND_LAND && nKind != CWorldArmy::KIND_FLEET)
        return nullptr;
    // A raise of size fraction 0 keeps its army without generals: the screen staffs it next.
    CWorldArmy* pArmy =
        nKind == CWorldArmy::KIND_FLEET
            ? city.CreateFleet(nKind, CITY_MAX_ARMIES_OF_KIND, 0.0, 0, false, 0)
            : city.CreateWorldArmy(nKind, CITY_MAX_ARMIES_OF_KIND, 0.0, 0, 0, 0, 0, 0, false, 0);
    if (pArmy)
        pArmy->m_bAutomatic = city.IsComputerControlled() ? 1 : 0;
    return pArmy;
}

bool CASTLE_HasGeneral(const CCastle& city, int32_t nPersonId)
{
    return city.GetGeneralList().FindById(nPersonId) != nullptr;
}
