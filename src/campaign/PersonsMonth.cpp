// The persons' month of the end of turn: every city's residents in job-rank order, with the talk flags
// of the player's officials (docs/campaign-rules-persons.md).
#include "campaign/PersonsMonth.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

void CAMPAIGN_UpdatePersonsAtTurnEnd(CCampaignData& campaign)
{
    constexpr int32_t kTalkingJobs = PERSON_JOB_RULER | PERSON_JOB_GOVERNOR | PERSON_JOB_PRIME_MINISTER |
                                     PERSON_JOB_ECONOMY_MINISTER | PERSON_JOB_MILITARY_MINISTER |
                                     PERSON_JOB_CULTURE_MINISTER | PERSON_JOB_BODYGUARD;
    const int32_t nPlayer = campaign.GetPlayerNationId();
    // Each city's residents as they stand before the first of them runs, in the order
    // CPersonList::SortByJobRank gives (rank descending, equal ranks in list order), gathered into one
    // block that every city reuses.
    std::vector<std::pair<int32_t, CPerson*>> residents;
    for (CCastle* pCity : campaign.GetCastles())
    {
        if (!pCity)
            continue;
        residents.clear();
        for (CPerson* p : pCity->GetResidentList())
            if (p)
                residents.emplace_back(p->GetJobRank(0), p);
        std::stable_sort(residents.begin(), residents.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& entry : residents)
        {
            CPerson* p = entry.second;
            p->RunMonthlyPersonStep();
            // What the player's officials have to say: the castles' alert icons read these bits.
            if (nPlayer != -1 && p->GetNationId() == nPlayer && (p->GetJob() & kTalkingJobs) != 0)
            {
                const bool bAdvice = p->WantsToAdvise();
                const bool bComplaint = p->WantsToComplain();
                p->m_nSelectionFlags = (p->m_nSelectionFlags & ~3) | (bAdvice ? 1 : 0) | (bComplaint ? 2 : 0);
            }
        }
    }
    for (const CPerson* p : campaign.GetPersons())
        if (p && !p->IsAlive() && p->GetId() != campaign.GetPlayerDeadRulerId())
        {
            const CCastle* pCity = p->GetBaseCityLink();
            WLIB_Log(100, "Found dead person in personlist: name:%s, id:%d, job:%d, cityname:%s\n", p->GetFullName(),
                     p->GetId(), p->GetJob(), pCity ? pCity->GetName().GetString() : "");
        }
}
