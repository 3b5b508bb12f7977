/*
 * Works out what a drop on a city leads to and hands it back as an SPalaceDropOffer, without
 * opening a dialog or changing a person. PALACE_DecideDrop tests the city first, then the selected
 * rows, then the dragged person, and returns at the first case that settles it.
 * PALACE_IsTransferable filters both the group and the single person, and PALACE_PostOptions
 * supplies the posts for a single one.
 */
#include "palace/PalaceTransferOffer.h"

#include "campaign/Castle.h"
#include "people/Nation.h"
#include "people/Person.h"

bool PALACE_IsTransferable(const CPerson& person)
{
    const int32_t job = person.GetJob();
    return person.IsAlive() && person.m_nStatus == 0 && person.GetAge() > 14 && job != PERSON_JOB_NONE &&
           (job & (PERSON_JOB_RULER | PERSON_JOB_ROYAL_FAMILY)) == 0 && person.GetWorldArmy() == nullptr;
}

std::vector<SPalacePostOption> PALACE_PostOptions(const CCastle& city, const CNation* nation)
{
    std::vector<SPalacePostOption> options = {
        {1, 21130, PERSON_JOB_GOVERNOR, city.GetGovernor() != nullptr},
        {2, 21134, PERSON_JOB_OFFICER, false},
    };
    // The numbers 3 to 7 belong to the capital's posts, so an option number means the same post in
    // either kind of city.
    if (!city.IsCapital() || !nation)
        return options;
    options.push_back({3, 21139, PERSON_JOB_PRIME_MINISTER, nation->GetPrimeMinister() != nullptr});
    options.push_back({4, 21138, PERSON_JOB_MILITARY_MINISTER, nation->GetMilitaryMinister() != nullptr});
    options.push_back({5, 21137, PERSON_JOB_ECONOMY_MINISTER, nation->GetEconomyMinister() != nullptr});
    options.push_back({6, 21136, PERSON_JOB_CULTURE_MINISTER, nation->GetCultureMinister() != nullptr});
    options.push_back({7, 21135, PERSON_JOB_BODYGUARD, nation->GetBodyguard() != nullptr});
    return options;
}

SPalaceDropOffer PALACE_DecideDrop(CCastle* city, int32_t nPlayerNationId, const std::vector<CPerson*>& selected,
                                   CPerson* dragged)
{
    using namespace PalaceTransferTexts;
    SPalaceDropOffer offer;
    if (!city)
        return offer;
    if (city->GetOwnerNationId() != nPlayerNationId)
    {
        offer.eResult = EPalaceDropResult::Notice;
        offer.nTextId = FOREIGN_CITY;
        return offer;
    }
    for (CPerson* person : selected)
    {
        if (!person)
            continue;
        if (person->GetBaseCity() == city)
        {
            offer.eResult = EPalaceDropResult::Notice;
            offer.nTextId = ALREADY_THERE;
            // Persons gathered before the match are dropped, so the notice carries nobody to move.
            offer.vPersons.clear();
            return offer;
        }
        if (PALACE_IsTransferable(*person))
            offer.vPersons.push_back(person);
    }
    // Rows are counted, not movable persons: three rows with one movable person still ask, with
    // one entry in vPersons.
    if (selected.size() >= 2)
    {
        offer.eResult = EPalaceDropResult::ConfirmMoveAll;
        offer.nTextId = MOVE_ALL;
        return offer;
    }
    // From here the dragged person counts, not the selected row.
    offer.vPersons.clear();
    if (!dragged || !PALACE_IsTransferable(*dragged))
    {
        offer.eResult = EPalaceDropResult::Notice;
        offer.nTextId = CANNOT_MOVE;
        return offer;
    }
    offer.eResult = EPalaceDropResult::PostQuestion;
    offer.nTextId = QUESTION_TITLE;
    offer.pPerson = dragged;
    offer.pFromCity = dragged->GetBaseCity();
    offer.vOptions = PALACE_PostOptions(*city, city->GetOwnerNation());
    return offer;
}
