#include "WorldEventData.h"

#include "campaign/WrldEventDB.h"

#include <initializer_list>

namespace
{
// Catalogue entries: number, name, description and the flags set.
struct FnEntry
{
    int32_t nId;
    const char* pszName;
    const char* pszDescription;
    std::initializer_list<int> flags;
};

const FnEntry ACTIONS[] = {
    {1, "AddCityGold", "Adds the trigger's value 2 to the city's gold", {1, 9}},
    {2, "AddCityFood", "Adds the trigger's value 2 to the city's food", {1, 10}},
    {3, "ChangeCityPopulation", "Changes the city's population by a fraction", {1, 25}},
    {4, "ChangePersonLoyalty", "Changes the person's loyalty", {2, 26}},
    {5, "ChangeArmyMorale", "Changes the world army's morale", {3, 33}},
};

const FnEntry PRECONDITIONS[] = {
    {1, "CityIsCoastal", "The city has a harbour", {1}},
    {2, "CityPopulationAbove", "The city's population is above the trigger's value 3", {1, 11}},
    {3, "PersonIsGovernor", "The person governs a city", {2}},
    {4, "ArmyIsAtSea", "The world army stands on water", {3, 34}},
};

template <class TSet, class TInfo> void FillCatalogue(TSet& set, const FnEntry* pEntries, size_t nCount)
{
    set.m_nNumber = 1;
    for (size_t i = 0; i < nCount; ++i)
    {
        const FnEntry& e = pEntries[i];
        TInfo info;
        info.m_nId = e.nId;
        info.m_strName.Assign(e.pszName);
        info.m_strDescription.Assign(e.pszDescription);
        for (int n : e.flags)
            info.SetFlag(n, true);
        set.AddEntry(e.nId, e.pszName, info);
    }
}

struct EventEntry
{
    int32_t nId;
    int32_t nSubjectKind;
    const char* pszName;
    std::initializer_list<int32_t> conditions;
    std::initializer_list<int32_t> mandatory;
    std::initializer_list<int32_t> option1;
    std::initializer_list<int32_t> option2;
    int32_t nChoices;
    const char* pszResult1; // option 1's result message (empty: none)
    const char* pszMandatoryMessage;
    double dChance;
    int32_t nUseLimit;
    double dValue2;
    double dValue3;
};

const EventEntry EVENTS[] = {
    {1, CWrldEvent::SUBJECT_CITY, "Plague", {2}, {3}, {}, {}, 0, "", "plague", 0.02, -1, -0.1, 5000.0},
    {2, CWrldEvent::SUBJECT_CITY, "MerchantFleet", {1}, {}, {1}, {}, 2, "gold", "", 0.05, 10, 400.0, 0.0},
    {3, CWrldEvent::SUBJECT_WORLD_ARMY, "StormAtSea", {4}, {5}, {}, {}, 0, "", "storm", 0.1, -1, -15.0, 0.0},
    {4, CWrldEvent::SUBJECT_PERSON, "GovernorsBribe", {3}, {}, {4, 1}, {4}, 2, "bribe", "", 0.03, 20, 200.0, 0.0},
};

template <size_t N> void CopyIds(std::array<int32_t, N>& dest, std::initializer_list<int32_t> ids)
{
    size_t i = 0;
    for (int32_t id : ids)
        if (i < N)
            dest[i++] = id;
}
} // namespace

void BuildSampleWorldEventDB(CWrldEventDB& db)
{
    db.Reset(true);
    FillCatalogue<CWrldEventActionSet, CActionFnInfo>(db.m_setActions, ACTIONS, std::size(ACTIONS));
    FillCatalogue<CWrldEventPrecondSet, CPrecondFnInfo>(db.m_setPreconds, PRECONDITIONS, std::size(PRECONDITIONS));
    db.m_listEvents.m_nListNumber = 1;
    db.m_listTriggers.m_nListNumber = 1;
    for (const EventEntry& e : EVENTS)
    {
        auto* pEvent = new CWrldEvent;
        pEvent->m_nId = e.nId;
        pEvent->m_nSubjectKind = e.nSubjectKind;
        pEvent->m_strText1.Assign(e.pszName);
        CopyIds(pEvent->m_anConditionIds, e.conditions);
        CopyIds(pEvent->m_anMandatoryActionIds, e.mandatory);
        CopyIds(pEvent->m_anOptionActionIds[0], e.option1);
        CopyIds(pEvent->m_anOptionActionIds[1], e.option2);
        pEvent->m_nChoiceCount = e.nChoices;
        pEvent->m_bMainDialog = e.nChoices > 0 ? 1 : 0;
        pEvent->m_astrOptionTexts[3].Assign(e.pszResult1);
        pEvent->m_strMandatoryMessage.Assign(e.pszMandatoryMessage);
        pEvent->m_anDialogKinds = {e.nChoices > 0 ? 1 : -1, *e.pszMandatoryMessage ? 2 : -1, *e.pszResult1 ? 2 : -1,
                                   -1, -1};
        db.m_listEvents.AddTail(pEvent);

        auto* pTrigger = new CWrldEventTrigger;
        pTrigger->m_nId = e.nId;
        pTrigger->m_nEventId = e.nId;
        pTrigger->m_strName.Assign(e.pszName);
        pTrigger->m_dChance = e.dChance;
        pTrigger->m_nUseLimit = e.nUseLimit;
        pTrigger->m_dValue2 = e.dValue2;
        pTrigger->m_dValue3 = e.dValue3;
        db.m_listTriggers.AddTail(pTrigger);
    }
}

bool WriteWorldEventSampleData(std::string& error)
{
    CWrldEventDB db;
    BuildSampleWorldEventDB(db);
    if (!db.SaveToFile(WRLD_EVENT_DB_FILE))
    {
        error = std::string("cannot write ") + WRLD_EVENT_DB_FILE;
        return false;
    }
    return true;
}
