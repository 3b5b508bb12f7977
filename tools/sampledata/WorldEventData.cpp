/*
 * Builds world event databases from constant tables. BuildSampleWorldEventDB makes a small set of
 * four events in memory, while BuildWorldEventFileDB makes the sixteen that
 * WriteWorldEventSampleData saves. Both reset the database, fill its action and precondition
 * catalogues, then append one event and one trigger for each table row, linked by the row's id.
 * Each set has its own catalogues, and the same number names different entries in them, so a row
 * makes sense only with the catalogues of its own set.
 */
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
    // An initializer_list does not own its elements. The rows are namespace-scope constants, so
    // the arrays behind their lists live as long as the tables; a row built inside a function
    // would lose them when it ends.
    std::initializer_list<int> flags;
};

// EVENTS names these ids in its mandatory and option lists, so renumbering an entry means changing
// the rows that use it.
const FnEntry ACTIONS[] = {
    {1, "AddCityGold", "Adds the trigger's value 2 to the city's gold", {1, 9}},
    {2, "AddCityFood", "Adds the trigger's value 2 to the city's food", {1, 10}},
    {3, "ChangeCityPopulation", "Changes the city's population by a fraction", {1, 25}},
    {4, "ChangePersonLoyalty", "Changes the person's loyalty", {2, 26}},
    {5, "ChangeArmyMorale", "Changes the world army's morale", {3, 33}},
};

// Numbered separately from the actions: 3 is PersonIsGovernor here but ChangeCityPopulation above.
const FnEntry PRECONDITIONS[] = {
    {1, "CityIsCoastal", "The city has a harbour", {1}},
    {2, "CityPopulationAbove", "The city's population is above the trigger's value 3", {1, 11}},
    {3, "PersonIsGovernor", "The person governs a city", {2}},
    {4, "ArmyIsAtSea", "The world army stands on water", {3, 34}},
};

// A template because the action and precondition types are distinct but share the member names
// used here. nCount must not exceed the length of the table.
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
        // Only the listed flags are touched; with an empty list the flags stay as TInfo's
        // constructor left them.
        for (int n : e.flags)
            info.SetFlag(n, true);
        set.AddEntry(e.nId, e.pszName, info);
    }
}

// One row makes both an event and its trigger. The id and name go to both, the lists, choices and
// messages to the event, and the last four numbers to the trigger.
struct EventEntry
{
    int32_t nId;
    int32_t nSubjectKind;
    const char* pszName;
    std::initializer_list<int32_t> conditions;
    std::initializer_list<int32_t> mandatory;
    std::initializer_list<int32_t> option1;
    std::initializer_list<int32_t> option2;
    // 0 means an event without options, which then gets no main dialog.
    int32_t nChoices;
    const char* pszResult1; // option 1's result message (empty: none)
    const char* pszMandatoryMessage;
    double dChance;
    int32_t nUseLimit;
    // Amounts kept in the trigger, to which the catalogue descriptions refer: AddCityGold adds
    // value 2, CityPopulationAbove compares with value 3.
    double dValue2;
    double dValue3;
};

// Plague, for example, names condition 2 (CityPopulationAbove) with 5000 as value 3, and mandatory
// action 3 (ChangeCityPopulation). GovernorsBribe runs actions 4 and 1 for option 1 but only
// action 4 for option 2.
const EventEntry EVENTS[] = {
    {1, CWrldEvent::SUBJECT_CITY, "Plague", {2}, {3}, {}, {}, 0, "", "plague", 0.02, -1, -0.1, 5000.0},
    {2, CWrldEvent::SUBJECT_CITY, "MerchantFleet", {1}, {}, {1}, {}, 2, "gold", "", 0.05, 10, 400.0, 0.0},
    {3, CWrldEvent::SUBJECT_WORLD_ARMY, "StormAtSea", {4}, {5}, {}, {}, 0, "", "storm", 0.1, -1, -15.0, 0.0},
    {4, CWrldEvent::SUBJECT_PERSON, "GovernorsBribe", {3}, {}, {4, 1}, {4}, 2, "bribe", "", 0.03, 20, 200.0, 0.0},
};

// Fills dest from the front. Slots past the end of ids keep the value they had, and ids beyond the
// N slots are dropped.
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
        // Passed to the list by AddTail below and not deleted here; the trigger is handled the
        // same way.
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
        // Slot 3 holds the message after option 1. Slot 4, the one for option 2, is left alone in
        // this set.
        pEvent->m_astrOptionTexts[3].Assign(e.pszResult1);
        pEvent->m_strMandatoryMessage.Assign(e.pszMandatoryMessage);
        // Each kind follows from the row's contents, with -1 where there is nothing to show:
        // Plague gives {-1, 2, -1, -1, -1} and MerchantFleet {1, -1, 2, -1, -1}.
        pEvent->m_anDialogKinds = {e.nChoices > 0 ? 1 : -1, *e.pszMandatoryMessage ? 2 : -1, *e.pszResult1 ? 2 : -1,
                                   -1, -1};
        db.m_listEvents.AddTail(pEvent);

        auto* pTrigger = new CWrldEventTrigger;
        pTrigger->m_nId = e.nId;
        // The link from trigger to event. Both ids come from the same row, so they agree.
        pTrigger->m_nEventId = e.nId;
        pTrigger->m_strName.Assign(e.pszName);
        pTrigger->m_dChance = e.dChance;
        pTrigger->m_nUseLimit = e.nUseLimit;
        pTrigger->m_dValue2 = e.dValue2;
        pTrigger->m_dValue3 = e.dValue3;
        db.m_listTriggers.AddTail(pTrigger);
    }
}

namespace
{
// Numbered from 0, unlike ACTIONS, so 0 is a real action. In FILE_EVENTS {0} and an empty list
// therefore differ: CityUnrest names action 0, Plague names none.
const FnEntry FILE_ACTIONS[] = {
    {0, "NameTheCity", "The subject city's name becomes the city tag", {1}},
    {1, "GovernmentRebellion", "A disloyal subject founds a nation of his own", {2}},
    {2, "ChangeSusceptibility", "The subject's susceptibility changes by the amount", {2}},
    {3, "ChangeAmbition", "The subject's ambition changes by the amount", {2}},
    {4, "ChangePopularity", "The subject's popularity changes by the amount", {2}},
    {5, "ChangeHonour", "The subject's honour changes by the amount", {2}},
    {6, "AddGold", "The event's city gains the amount in gold", {1, 9}},
    {7, "MarriageOffer", "A partner is offered to the subject", {2}},
    {8, "Nothing", "No effect", {}},
    {9, "NothingElse", "No effect", {}},
    {10, "RoyalChild", "The subject has a child", {2}},
};

// The codes of FILE_EVENTS are ids from this table, again counted from 0.
const FnEntry FILE_CONDITIONS[] = {
    {0, "CityNewlyInRevolt", "The city revolts since the last turn end", {1}},
    {1, "WouldRebel", "The person would rebel", {2}},
    {2, "PlayersRuler", "The person rules the player's nation", {2}},
    {3, "RulerCapital5000", "A ruler whose capital holds 5000 gold", {2}},
    {4, "RulerWithoutSpouse", "A ruler without a spouse", {2}},
    {5, "RulerCapital10000", "A ruler whose capital holds 10000 gold", {2}},
    {6, "Dishonourable", "Honour below 25", {2}},
    {7, "Unpopular", "A quarter of the most popular or less", {2}},
    {8, "RisingPopularity", "Popularity rising by half again a year", {2}},
    {9, "Honourable", "Honour above 75", {2}},
    {10, "AtMost50", "Aged 50 or less", {2}},
    {11, "RoyalChildRoll", "A ruler whose child roll succeeds", {2}},
};

// An event of the file: its subject, the trigger's condition codes, the immediate actions, up to two
// options with their actions, the dialog kinds (with options, without, after option 1, after option
// 2), the outcome flag and the trigger's chance, limit and amount.
struct FileEvent
{
    int32_t nId;
    int32_t nSubjectKind;
    const char* pszName;
    std::initializer_list<int32_t> codes;
    std::initializer_list<int32_t> mandatory;
    std::initializer_list<int32_t> option1;
    std::initializer_list<int32_t> option2;
    int32_t nChoices;
    // -1 marks a dialog that is not used. The last two also decide whether a result message is
    // stored for their option.
    int32_t anKinds[4];
    // Stores the event's name as the mandatory message. It is set in exactly those rows that have
    // no options.
    bool bOutcome;
    double dChance;
    int32_t nUseLimit;
    // Becomes the trigger's value 2; value 3 is not set for this set.
    double dAmount;
};

// The first four rows repeat the ids, names and subjects of EVENTS with other contents.
// GovernorsBribe, for example, needs condition 6 (Dishonourable), and its options run action 3
// (ChangeAmbition) or 5 (ChangeHonour) with the amount 5.
const FileEvent FILE_EVENTS[] = {
    {1, CWrldEvent::SUBJECT_CITY, "Plague", {}, {}, {}, {}, 0, {-1, 1, -1, -1}, true, 0.01, -1, 0.0},
    {2, CWrldEvent::SUBJECT_CITY, "MerchantFleet", {}, {}, {6}, {}, 2, {0, -1, 1, 1}, false, 0.02, 10, 400.0},
    {3, CWrldEvent::SUBJECT_WORLD_ARMY, "StormAtSea", {}, {}, {}, {}, 0, {-1, 1, -1, -1}, true, 0.02, -1, 0.0},
    {4, CWrldEvent::SUBJECT_PERSON, "GovernorsBribe", {6}, {}, {3}, {5}, 2, {0, -1, 1, 1}, false, 0.05, 20, 5.0},
    {10, CWrldEvent::SUBJECT_CITY, "CityUnrest", {0}, {0}, {}, {}, 0, {-1, 1, -1, -1}, true, 0.5, -1, 0.0},
    {11, CWrldEvent::SUBJECT_PERSON, "Conspiracy", {1}, {1}, {}, {}, 0, {-1, 3, -1, -1}, true, 0.1, -1, 0.0},
    {12, CWrldEvent::SUBJECT_PERSON, "RoyalAudience", {2}, {}, {6}, {4}, 2, {0, -1, 1, -1}, false, 0.3, -1, 2500.0},
    {13, CWrldEvent::SUBJECT_PERSON, "CourtFeast", {3}, {}, {4}, {8, 9}, 2, {0, -1, -1, -1}, false, 0.05, -1, 10.0},
    {14, CWrldEvent::SUBJECT_PERSON, "MarriageProposal", {4}, {7}, {}, {}, 2, {2, -1, -1, -1}, false, 0.3, -1, 0.0},
    {15, CWrldEvent::SUBJECT_PERSON, "FullTreasury", {5}, {5}, {}, {}, 0, {-1, 1, -1, -1}, true, 0.05, -1, 2.0},
    {16, CWrldEvent::SUBJECT_PERSON, "Disgrace", {6}, {3}, {}, {}, 0, {-1, 3, -1, -1}, true, 0.02, -1, -3.0},
    {17, CWrldEvent::SUBJECT_PERSON, "Overlooked", {7}, {2}, {}, {}, 0, {-1, 1, -1, -1}, true, 0.01, -1, 2.0},
    {18, CWrldEvent::SUBJECT_PERSON, "RisingStar", {8}, {4}, {}, {}, 0, {-1, 3, -1, -1}, true, 0.05, -1, 5.0},
    {19, CWrldEvent::SUBJECT_PERSON, "Honourable", {9}, {}, {5, 8, 9}, {}, 2, {0, -1, 1, -1}, false, 0.1, -1, 2.0},
    {20, CWrldEvent::SUBJECT_PERSON, "YoungAmbition", {10, 9}, {3}, {}, {}, 0, {-1, 4, -1, -1}, true, 0.01, -1, 1.0},
    {21, CWrldEvent::SUBJECT_PERSON, "RoyalBirth", {11}, {10}, {}, {}, 0, {-1, 3, -1, -1}, true, 1.0, -1, 0.0},
};
} // namespace

void BuildWorldEventFileDB(CWrldEventDB& db)
{
    db.Reset(true);
    FillCatalogue<CWrldEventActionSet, CActionFnInfo>(db.m_setActions, FILE_ACTIONS, std::size(FILE_ACTIONS));
    FillCatalogue<CWrldEventPrecondSet, CPrecondFnInfo>(db.m_setPreconds, FILE_CONDITIONS, std::size(FILE_CONDITIONS));
    db.m_listEvents.m_nListNumber = 1;
    db.m_listTriggers.m_nListNumber = 1;
    for (const FileEvent& e : FILE_EVENTS)
    {
        auto* pEvent = new CWrldEvent;
        pEvent->m_nId = e.nId;
        pEvent->m_nSubjectKind = e.nSubjectKind;
        pEvent->m_strText1.Assign(e.pszName);
        CopyIds(pEvent->m_anMandatoryActionIds, e.mandatory);
        CopyIds(pEvent->m_anOptionActionIds[0], e.option1);
        CopyIds(pEvent->m_anOptionActionIds[1], e.option2);
        pEvent->m_nChoiceCount = e.nChoices;
        pEvent->m_bMainDialog = e.nChoices > 0 ? 1 : 0;
        pEvent->m_strMandatoryMessage.Assign(e.bOutcome ? e.pszName : "");
        // The row gives four kinds and the event has five, so the last is fixed at -1.
        pEvent->m_anDialogKinds = {e.anKinds[0], e.anKinds[1], e.anKinds[2], e.anKinds[3], -1};
        // Kind 2 belongs to text slot 3 and kind 3 to slot 4. RoyalAudience, with {0, -1, 1, -1},
        // fills only slot 3, while MerchantFleet fills both.
        if (e.anKinds[2] != -1)
            pEvent->m_astrOptionTexts[3].Assign(e.pszName);
        if (e.anKinds[3] != -1)
            pEvent->m_astrOptionTexts[4].Assign(e.pszName);
        db.m_listEvents.AddTail(pEvent);

        auto* pTrigger = new CWrldEventTrigger;
        pTrigger->m_nId = e.nId;
        pTrigger->m_nEventId = e.nId;
        pTrigger->m_strName.Assign(e.pszName);
        pTrigger->m_dChance = e.dChance;
        pTrigger->m_nUseLimit = e.nUseLimit;
        pTrigger->m_dValue2 = e.dAmount;
        // In this set the conditions go to the trigger, whereas BuildSampleWorldEventDB puts them
        // in the event's m_anConditionIds.
        CopyIds(pTrigger->m_anParameterIds, e.codes);
        db.m_listTriggers.AddTail(pTrigger);
    }
}

bool WriteWorldEventSampleData(std::string& error)
{
    CWrldEventDB db;
    BuildWorldEventFileDB(db);
    // error is written only when saving fails; on success it keeps what the caller had in it.
    if (!db.SaveToFile(WRLD_EVENT_DB_FILE))
    {
        error = std::string("cannot write ") + WRLD_EVENT_DB_FILE;
        return false;
    }
    return true;
}
