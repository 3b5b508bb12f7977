#include "campaign/CityArmyActions.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "people/Person.h"
#include "people/PersonList.h"

CWorldArmy* CAMPAIGN_RaiseEmptyCityArmy(CCastle& city, int32_t nKind)
{
    if (nKind != CWorldArmy::KIND_LAND && nKind != CWorldArmy::KIND_FLEET)
        return nullptr;
    CWorldArmy* pArmy = nullptr;
    if (nKind == CWorldArmy::KIND_LAND)
    {
        // A raise of size fraction 0 keeps its army without generals: the screen staffs it next.
        pArmy = city.CreateWorldArmy(nKind, CITY_MAX_ARMIES_OF_KIND, 0.0, 0, 0, 0, 0, 0, false, 0);
    }
    else
    {
        // A fleet raise removes a fleet that got no ships' generals, so the screen's empty fleet is made
        // and put to sea at the harbour here, as the raise does before it staffs.
        CCampaignData* pCampaign = city.GetCampaign();
        int nFleets = 0;
        for (const CWorldArmy* p : city.m_BasedArmies)
            if (p && p->m_nKind == CWorldArmy::KIND_FLEET)
                ++nFleets;
        if (!pCampaign || nFleets >= CITY_MAX_ARMIES_OF_KIND)
            return nullptr;
        pArmy = pCampaign->NewWorldArmy();
        if (!pArmy)
            return nullptr; // no army id free (logged)
        if (!pArmy->RaiseAtCity(&city, nKind))
        {
            pCampaign->DeleteWorldArmy(pArmy); // no harbour site (logged)
            return nullptr;
        }
        city.m_BasedArmies.push_back(pArmy);
        pArmy->SetLeader(-1);
    }
    if (pArmy)
        pArmy->m_bAutomatic = city.IsComputerControlled() ? 1 : 0;
    return pArmy;
}

bool CASTLE_HasGeneral(const CCastle& city, int32_t nPersonId)
{
    return city.GetGeneralList().FindById(nPersonId) != nullptr;
}

bool CAMPAIGN_ArmyHasRoom(const CWorldArmy& army)
{
    int32_t living = 0;
    for (const CPerson* p : army.m_Generals)
        if (p && p->IsAlive())
            ++living;
    return living < CITY_MAX_ARMY_GENERALS;
}

bool CAMPAIGN_MoveCityGeneralToArmy(CCastle& city, CPerson& general, CWorldArmy& army, bool asLeader)
{
    if (!CASTLE_HasGeneral(city, general.GetId()) || !CAMPAIGN_ArmyHasRoom(army))
        return false;
    city.MoveGeneralToArmy(&army, &general);
    // He joined under the leader (or leads an army that had none); as leader he takes the lead and the
    // former leader stays as one of the generals.
    if (asLeader)
        CAMPAIGN_GiveArmyLead(army, general);
    return true;
}

bool CAMPAIGN_GiveArmyLead(CWorldArmy& army, CPerson& general)
{
    if (!army.m_Generals.FindById(general.GetId()))
        return false;
    // The leader is the first of the list (the page's first holder is his).
    army.m_Generals.Remove(&general, false);
    army.m_Generals.AddHead(&general);
    army.SetLeader(general.GetId());
    return true;
}

bool CAMPAIGN_ReturnGeneralToCity(CCastle& city, CPerson& general, CWorldArmy& army)
{
    if (!army.m_Generals.FindById(general.GetId()))
        return false;
    army.RemoveGeneral(&general, false);
    general.m_nWorldArmyId = -1;
    if (!CASTLE_HasGeneral(city, general.GetId()))
        city.GetGeneralList().AddTail(&general);
    return true;
}

bool CAMPAIGN_MakeNavalCommander(CCastle& city, CPerson& general)
{
    const int32_t ships = city.GetReserveCount(CITY_NAVAL_UNIT_TYPE);
    if (ships < 1)
        return false;
    city.ReturnDivisionToReserves(&general);
    city.GetResources().SetReserveCount(CITY_NAVAL_UNIT_TYPE, city.GetReserveCount(CITY_NAVAL_UNIT_TYPE) - 1);
    general.SetUnitType(CITY_NAVAL_UNIT_TYPE);
    general.SetSoldierCount(1);
    return true;
}

void CAMPAIGN_GiveUpShips(CCastle& city, CPerson& commander) { city.ReturnDivisionToReserves(&commander); }

bool CAMPAIGN_AppointArmyGeneralGovernor(CCastle& city, CPerson& general, CWorldArmy& army)
{
    if (city.GetGovernor() || !army.m_Generals.FindById(general.GetId()))
        return false;
    // A refusal keeps him in the army: he leaves it only for the post.
    if (city.AppointGovernor(&general, 1, 1, &city) != 1)
        return false;
    if (army.m_Generals.FindById(general.GetId()))
        army.RemoveGeneral(&general, false);
    general.m_nWorldArmyId = -1;
    return true;
}

bool CAMPAIGN_MoveGovernorToArmy(CCastle& city, CPerson& governor, CWorldArmy& army, bool asLeader)
{
    if (!city.IsGovernor(governor.GetId()) || army.m_Generals.FindById(governor.GetId()) ||
        !CAMPAIGN_ArmyHasRoom(army))
        return false;
    // AddGeneral names the army in his world army id.
    army.AddGeneral(&governor, false, true);
    if (asLeader)
        CAMPAIGN_GiveArmyLead(army, governor);
    return true;
}

int32_t CAMPAIGN_GovernorToGeneralQuestion(const CCastle& city, const CPerson& governor)
{
    const int32_t job = governor.GetJob();
    if (governor.ObjectsToJobChange(PERSON_JOB_OFFICER, job, &city, true, 100))
        return CITY_GOVERNOR_OBJECTS_TEXT;
    if (governor.IsDemotion(PERSON_JOB_OFFICER, job))
        return CITY_GOVERNOR_DEMOTION_TEXT;
    return 0;
}

ECityGovernorToGeneral CAMPAIGN_MakeGovernorGeneral(CCastle& city, CPerson& governor)
{
    if (CASTLE_HasGeneral(city, governor.GetId()) || !city.IsGovernor(governor.GetId()))
        return ECityGovernorToGeneral::Unchanged;
    if (governor.ObjectsToJobChange(PERSON_JOB_OFFICER, governor.GetJob(), &city, false, 100))
        return ECityGovernorToGeneral::Refused;
    // He leaves every post, an army he led or served in included, and waits in the city.
    city.AddGeneral(&governor);
    governor.m_nWorldArmyId = -1;
    return ECityGovernorToGeneral::MadeGeneral;
}
