/*
 * Carries out single moves on a nation's armies and posts, each testing its conditions before it
 * changes anything and reporting by its result whether something was done. No state is kept here
 * between calls: the nation, its armies and the persons hold it all. An army whose last general
 * leaves stays in the nation's list until the deletion of empty armies is called, so it still
 * counts toward the army limit when another is to be raised. Filling a court post needs the person
 * to be based in the capital beforehand.
 */
#include "campaign/NationArmyActions.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

CWorldArmy* CAMPAIGN_RaiseEmptyNationArmy(CNation& nation, int32_t nPlayerNationId)
{
    if (nation.GetWorldArmies().GetCount() >= NATION_MAX_WORLD_ARMIES)
        return nullptr;
    CCastle* pCapital = nation.GetCapital();
    if (!pCapital)
    {
        WLIB_Log(75, "CAMPAIGN_RaiseEmptyNationArmy(nation:%d): no capital; nothing raised\n", nation.GetId());
        return nullptr;
    }
    // A raise of size fraction 0 at nation level keeps its army without generals and enters it in the
    // nation's list: the player staffs it next.
    CWorldArmy* pArmy = pCapital->CreateWorldArmy(CWorldArmy::KIND_LAND, NATION_MAX_WORLD_ARMIES, 0.0, 0, 0, 0, 0,
                                                  0, true, 0);
    if (!pArmy)
        return nullptr;
    pArmy->m_bAutomatic = (pCapital->GetOwnerNationId() != nPlayerNationId || pCapital->IsComputerControlled()) ? 1 : 0;
    return pArmy;
}

bool CAMPAIGN_ExchangeArmyLead(CWorldArmy& army, CPerson& member)
{
    CPerson* pLeader = army.GetLeader();
    // Every refusal comes before the first removal, so a failed exchange leaves the army as it
    // was.
    if (!pLeader || pLeader == &member || !army.m_Generals.FindById(member.GetId()))
        return false;
    // The old leader's pointer was taken above because both persons leave before either returns.
    // The member then comes back first, with the lead, and the former leader joins as an ordinary
    // general.
    army.RemoveGeneral(pLeader, false);
    army.RemoveGeneral(&member, false);
    army.AddGeneral(&member, true, false);
    army.AddGeneral(pLeader, false, false);
    return true;
}

bool CAMPAIGN_LeaveNationArmy(CNation& nation, CPerson& person)
{
    CWorldArmy* pArmy = nation.FindWorldArmyOfPerson(&person);
    if (!pArmy)
        return false;
    pArmy->RemoveGeneral(&person, false);
    person.m_nWorldArmyId = -1;
    // An officer is one of his city's generals again; a post holder keeps his post.
    if (CCastle* pBase = person.GetBaseCity();
        pBase && (person.GetJob() & PERSON_JOB_OFFICER) != 0 && !pBase->GetGeneralList().FindById(person.GetId()))
        pBase->GetGeneralList().AddTail(&person);
    return true;
}

bool CAMPAIGN_MakeRuler(CNation& nation, CPerson& person)
{
    if (nation.GetRuler())
        return false;
    // The old posts go before the new one is given, so clearing them cannot touch the rulership.
    person.RemoveFromAllPosts();
    nation.SetRuler(&person, true);
    return true;
}

bool CAMPAIGN_FillCourtPost(CNation& nation, CPerson& person, int32_t nPostJob, bool bMarkChanged)
{
    CPerson* pHolder = nullptr;
    // This switch only finds the present holder and turns away any job that is no court post.
    switch (nPostJob)
    {
    case PERSON_JOB_BODYGUARD: pHolder = nation.GetBodyguard(); break;
    case PERSON_JOB_CULTURE_MINISTER: pHolder = nation.GetCultureMinister(); break;
    case PERSON_JOB_ECONOMY_MINISTER: pHolder = nation.GetEconomyMinister(); break;
    case PERSON_JOB_MILITARY_MINISTER: pHolder = nation.GetMilitaryMinister(); break;
    default:
        WLIB_Log(75, "CAMPAIGN_FillCourtPost: job %d is no court post; nothing done\n", nPostJob);
        return false;
    }
    if (pHolder)
        return false;
    CCastle* pCapital = nation.GetCapital();
    // The last condition, tested while the person still has his old posts: a refusal costs him
    // nothing.
    if (!pCapital || person.GetBaseCity() != pCapital)
    {
        WLIB_Log(75, "CAMPAIGN_FillCourtPost: person %d is not based in the capital of nation %d; nothing done\n",
                 person.GetId(), nation.GetId());
        return false;
    }
    person.RemoveFromAllPosts();
    person.SetJob(nPostJob);
    if (bMarkChanged)
        person.MarkChanged();
    // Only the four court jobs get this far, so the default branch can stand for the military
    // minister.
    switch (nPostJob)
    {
    case PERSON_JOB_BODYGUARD: nation.SetBodyguard(&person); break;
    case PERSON_JOB_CULTURE_MINISTER: nation.SetCultureMinisterById(person.GetId()); break;
    case PERSON_JOB_ECONOMY_MINISTER: nation.SetEconomyMinisterById(person.GetId()); break;
    default: nation.SetMilitaryMinisterById(person.GetId()); break;
    }
    return true;
}

std::vector<int32_t> CAMPAIGN_DeleteEmptyNationArmies(CCampaignData& campaign, CNation& nation)
{
    // The armies are gathered first, so that nothing is deleted while the nation's list is being
    // walked.
    std::vector<CWorldArmy*> empty;
    for (const auto& entry : nation.GetWorldArmies())
        if (entry.pObject && entry.pObject->m_Generals.GetCount() == 0)
            empty.push_back(entry.pObject);
    std::vector<int32_t> ids;
    for (CWorldArmy* pArmy : empty)
    {
        // The id is read before the deletion, after which the pointer must not be used.
        ids.push_back(pArmy->m_nId);
        campaign.DeleteWorldArmy(pArmy);
    }
    return ids;
}
