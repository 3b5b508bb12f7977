// CNation: the ruler post and the succession after a ruler's death.
//
// The reign record opened with a new ruler carries the nation's total population and its culture,
// happiness and economy scores (in hundredths) at the start of the reign.
#include "people/Nation.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "people/HistoryList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <climits>
#include <memory>

// Returns null without a campaign, since the campaign supplies the date and holds the history
// list. The record stays in a unique_ptr while it is filled, then goes to that list and to the
// ruler.
CHistory* CNation::OpenReignRecord(CPerson& ruler)
{
    if (!m_pCampaign)
        return nullptr;
    CHistoryList& histories = m_pCampaign->GetHistories();
    auto pRecord = std::make_unique<CHistory>();
    // Taken before the record is added, so the new id is one above the highest id already in use.
    pRecord->m_nId = histories.GetMaxId() + 1;
    pRecord->m_start = m_pCampaign->GetDate();
    // The total is 64-bit and the counter 32-bit: 3,000,000,000 people would be stored as
    // 2,147,483,647 instead of wrapping.
    pRecord->m_anCounters[HISTORY_POPULATION_START] =
        static_cast<int32_t>(std::clamp<int64_t>(GetTotalPopulation(), INT32_MIN, INT32_MAX));
    pRecord->m_anCounters[HISTORY_CULTURE_START] = WLIB_Round(GetCultureScore() * 100.0);
    pRecord->m_anCounters[HISTORY_HAPPINESS_START] = WLIB_Round(GetHappinessScore() * 100.0);
    pRecord->m_anCounters[HISTORY_ECONOMY_START] = WLIB_Round(GetEconomyScore() * 100.0);
    pRecord->m_nRulerId = ruler.GetId();
    pRecord->m_nNationId = m_nId;
    // From here the unique_ptr no longer deletes the record; the campaign's list receives the bare
    // pointer.
    CHistory* p = pRecord.release();
    histories.Add(p);
    ruler.m_HistoryList.push_back(p);
    // The person's saved record holds these ids but not the pointers, so both lists must gain the
    // entry together.
    ruler.m_HistoryIds.PushBack(p->m_nId);
    return p;
}

// A null person skips the whole block and is passed straight to SetPostHolder. Otherwise the base
// city, the reign record and the job are settled before the post is filled.
void CNation::SetRuler(CPerson* pPerson, bool bOpenRecord)
{
    if (pPerson)
    {
        CCastle* pCapital = GetCapital();
        WLIB_ASSERT(pCapital != nullptr);
        if (!pCapital)
            WLIB_Log(100, "CNation::SetRuler: nation %d has no capital; ruler %d stays where he is\n", m_nId,
                     pPerson->GetId());
        if (pCapital && pPerson->GetBaseCityId() != pCapital->GetId())
            pPerson->SetBaseCity(pCapital->GetId(), false);
        if (bOpenRecord)
            OpenReignRecord(*pPerson);
        pPerson->SetJob(PERSON_JOB_RULER);
        pPerson->MarkChanged();
    }
    SetPostHolder(POST_RULER, pPerson);
}

// Tries three sources in turn: an adult child, a candidate of the nation, a new officer made by
// the capital. The post is left as it is when they all fail.
void CNation::ChooseSuccessor(int32_t nDeadRulerId)
{
    if (!m_pCampaign)
        return;
    CPerson* pSuccessor = nullptr;

    // An adult child of the dead ruler: the oldest, unless a clearly more popular one exists.
    CPerson* pOldest = nullptr;
    CPerson* pPopular = nullptr;
    for (CPerson* p : m_pCampaign->GetPersons())
    {
        if (!p || p->GetId() == nDeadRulerId || !p->IsAlive() || !p->IsChildOf(nDeadRulerId) || p->GetAge() < 15)
            continue;
        // The strict comparison keeps the first person in list order when ages are equal.
        if (!pOldest || p->GetAge() > pOldest->GetAge())
            pOldest = p;
        if (!pPopular || p->m_nPopularity > pPopular->m_nPopularity)
            pPopular = p;
    }
    if (pOldest)
    {
        pSuccessor = pOldest;
        // The lead is measured against the oldest child's popularity: 60 against 50 gives 0.2 and
        // wins, 59 gives 0.18 and loses. The zero test comes first to avoid a division by zero.
        if (pPopular != pOldest && pPopular->m_nPopularity > pOldest->m_nPopularity &&
            (pOldest->m_nPopularity == 0 ||
             static_cast<double>(pPopular->m_nPopularity - pOldest->m_nPopularity) / pOldest->m_nPopularity >= 0.2))
            pSuccessor = pPopular;
    }

    if (!pSuccessor)
    {
        // The nation's active adults without a post or of the ruling family, most popular first.
        CPersonList candidates;
        GetPersons(candidates, true, false);
        candidates.SortByPopularity();
        if (candidates.GetCount() > 0)
        {
            const int nDraw = WLIB_RandomInt(1, 5, 0, __FILE__, __LINE__);
            switch (nDraw)
            {
            case 1: candidates.SortByYearsServed(); break;
            case 2: candidates.SortByAchievement(); break;
            case 3: candidates.SortByJobRank(); break;
            case 4: candidates.SortByLeadership(); break;
            default: break; // the most popular candidate
            }
            pSuccessor = candidates.GetAt(1);
        }
    }

    CCastle* pCapital = GetCapital();
    if (!pSuccessor && pCapital)
        pSuccessor = pCapital->CreatePerson(-1, PERSON_JOB_OFFICER, 0.0);
    if (!pSuccessor)
    {
        WLIB_Log(100, "CNation::ChooseSuccessor: nation %d has no successor and no capital; the ruler post stays vacant\n",
                 m_nId);
        return;
    }
    // Old posts are dropped before the move and before SetRuler, so he does not bring one into the
    // ruler's post.
    pSuccessor->RemoveFromAllPosts();
    if (pCapital && pSuccessor->GetBaseCityId() != pCapital->GetId())
    {
        if (CCastle* pFrom = pSuccessor->GetBaseCityLink())
            pFrom->SendPersonTo(pSuccessor, pCapital);
        else
            pCapital->RegisterPerson(pSuccessor);
    }
    SetRuler(pSuccessor, true);
}
