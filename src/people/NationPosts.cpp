// CNation: the government posts: their setters, appointments with the objections of the candidate
// and of the displaced holder (holders may exchange posts), executions and dismissals from the
// palace screen, and the person queries of the palace dialogs.
//
// Every appointment costs the nation happiness in every own city: the candidate's or the holder's
// objection costs more than a done appointment. A nation without a capital appoints nobody.
#include "people/Nation.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/HistoryList.h"
#include "people/Person.h"
#include "people/PersonList.h"

namespace
{

bool PostsIsMinisterJob(int32_t nJob)
{
    return nJob == PERSON_JOB_ECONOMY_MINISTER || nJob == PERSON_JOB_MILITARY_MINISTER ||
           nJob == PERSON_JOB_CULTURE_MINISTER;
}

// The palace post a job flag names (prime minister, bodyguard, a minister); POST_COUNT for none.
CNation::EPost PostsPostOfJob(int32_t nJob)
{
    switch (nJob)
    {
    case PERSON_JOB_PRIME_MINISTER:
        return CNation::POST_PRIME_MINISTER;
    case PERSON_JOB_BODYGUARD:
        return CNation::POST_BODYGUARD;
    case PERSON_JOB_ECONOMY_MINISTER:
        return CNation::POST_ECONOMY_MINISTER;
    case PERSON_JOB_MILITARY_MINISTER:
        return CNation::POST_MILITARY_MINISTER;
    case PERSON_JOB_CULTURE_MINISTER:
        return CNation::POST_CULTURE_MINISTER;
    default:
        // AppointToPost relies on this value twice: to refuse a job that is no palace post, and to
        // tell whether the displaced holder's next job needs a nested appointment.
        return CNation::POST_COUNT;
    }
}

// The happiness every own city loses (not below 0).
void PostsReduceHappiness(const CNation& nation, int32_t nAmount)
{
    // Links whose object is null are skipped, so the list calls below only see real cities.
    CCastleList cities;
    for (const auto& e : nation.GetOwnCities())
        if (e.pObject)
            cities.Add(e.pObject);
    cities.ReduceHappiness(nAmount);
}

// The satisfaction change of every resident of the own cities when a person of that popularity is
// executed or dismissed: 5 x round(popularity x -10 x 0.0002), in single precision.
void PostsDismissalUnrest(const CNation& nation, int32_t nPopularity)
{
    const float f = static_cast<float>(nPopularity) * -10.0f * 0.0002f;
    // Rounding comes before the multiplication, so the change moves in steps of 5: popularity 400
    // gives -0.8, rounded to -1, hence -5, while 200 gives -0.4 and no change.
    const int32_t nAmount = 5 * WLIB_RoundF(f);
    CCastleList cities;
    for (const auto& e : nation.GetOwnCities())
        if (e.pObject)
            cities.Add(e.pObject);
    cities.AdjustResidentsSatisfaction(nAmount, 4);
}

// The costs and result codes of one kind of appointment.
struct SPostsAppointment
{
    // The three costs are happiness points taken from each own city. One call of AppointToPost
    // charges at most one of them itself, though a nested call charges its own.
    int32_t nCandidateObjectsCost;
    int32_t nHolderObjectsCost;
    int32_t nDoneCost;
    int32_t nCandidateObjectsCode;
    int32_t nHolderObjectsCode;
};

// Any job other than prime minister or bodyguard falls through to the minister's costs, so the
// caller must have refused jobs that are no palace post first, as AppointToPost does.
const SPostsAppointment& PostsAppointmentOf(int32_t nJob)
{
    static const SPostsAppointment kPrimeMinister = {15, 15, 5, NATION_APPOINT_PM_CANDIDATE_OBJECTS,
                                                     NATION_APPOINT_PM_HOLDER_OBJECTS};
    static const SPostsAppointment kBodyguard = {5, 5, 5, NATION_APPOINT_BODYGUARD_CANDIDATE_OBJECTS,
                                                 NATION_APPOINT_BODYGUARD_HOLDER_OBJECTS};
    static const SPostsAppointment kMinister = {10, 10, 3, NATION_APPOINT_MINISTER_CANDIDATE_OBJECTS,
                                                NATION_APPOINT_MINISTER_HOLDER_OBJECTS};
    if (nJob == PERSON_JOB_PRIME_MINISTER)
        return kPrimeMinister;
    if (nJob == PERSON_JOB_BODYGUARD)
        return kBodyguard;
    return kMinister;
}

// A dismissed person leaves every post; one without a philosophy is removed from the campaign (the
// pointer becomes null), any other is left jobless.
void PostsLetGo(CPerson*& pPerson)
{
    pPerson->RemoveFromAllPosts();
    // The pointer is taken by reference, so the null set here reaches the variable the caller
    // passed. The early return is needed because the lines after this block use the person.
    if (pPerson->m_nPhilosophyFlag == 0)
    {
        pPerson->Die(0, -1, true);
        pPerson = nullptr;
        return;
    }
    pPerson->SetJob(PERSON_JOB_NONE);
    pPerson->MarkChanged();
}

} // namespace

// ---- setters ------------------------------------------------------------------------------------

void CNation::SetPostPerson(EPost post, CPerson* pPerson)
{
    // A null person only empties the post. Nothing in this method updates the former holder's job
    // or superior; AppointToPost deals with him before it comes here.
    SetPostHolder(post, pPerson);
    if (!pPerson)
        return;
    // The prime minister answers to the ruler and every other post to the prime minister. The id
    // is taken as it stands at this moment, and is -1 when there is no superior.
    const CPerson* pSuperior = post == POST_PRIME_MINISTER ? m_pRuler : m_pPrimeMinister;
    pPerson->m_nSuperiorId = pSuperior ? pSuperior->GetId() : -1;
    pPerson->SetJob(GetPostJob(post));
    pPerson->MarkChanged();
    // The person must already be based in the capital, which is why AppointToPost moves a
    // candidate there before it fills the post.
    WLIB_ASSERT(pPerson->GetBaseCityId() == m_nCapitalId);
}

void CNation::SetPostPersonById(EPost post, int32_t nPersonId)
{
    // The campaign's first person of that id, as its list's own search finds him (from its kept id
    // table while a turn runs).
    CPerson* pPerson = m_pCampaign ? m_pCampaign->FindPersonById(nPersonId) : nullptr;
    // Without a campaign the pointer is null, and the call then empties the post.
    SetPostPerson(post, pPerson);
}

void CNation::SetPrimeMinister(CPerson* pPerson)
{
    SetPostPerson(POST_PRIME_MINISTER, pPerson);
}

void CNation::SetBodyguard(CPerson* pPerson)
{
    SetPostPerson(POST_BODYGUARD, pPerson);
}

void CNation::SetEconomyMinister(CPerson* pPerson)
{
    SetPostPerson(POST_ECONOMY_MINISTER, pPerson);
}

void CNation::SetMilitaryMinister(CPerson* pPerson)
{
    SetPostPerson(POST_MILITARY_MINISTER, pPerson);
}

void CNation::SetCultureMinister(CPerson* pPerson)
{
    SetPostPerson(POST_CULTURE_MINISTER, pPerson);
}

void CNation::SetPrimeMinisterById(int32_t nPersonId)
{
    SetPostPersonById(POST_PRIME_MINISTER, nPersonId);
}

void CNation::SetBodyguardById(int32_t nPersonId)
{
    SetPostPersonById(POST_BODYGUARD, nPersonId);
}

void CNation::SetEconomyMinisterById(int32_t nPersonId)
{
    SetPostPersonById(POST_ECONOMY_MINISTER, nPersonId);
}

void CNation::SetMilitaryMinisterById(int32_t nPersonId)
{
    SetPostPersonById(POST_MILITARY_MINISTER, nPersonId);
}

void CNation::SetCultureMinisterById(int32_t nPersonId)
{
    SetPostPersonById(POST_CULTURE_MINISTER, nPersonId);
}

// ---- appointments -------------------------------------------------------------------------------

int32_t CNation::AppointToPost(int32_t nPostJob, CPerson* pCandidate, int32_t nCandidateJob, int32_t nDisplacedPost,
                               CCastle* pDisplacedCity)
{
    // Both persons are asked before anything is changed, so an objection at that stage costs
    // happiness but leaves posts and cities as they were. Only then is the holder displaced and
    // the candidate installed. The displaced post and city are what the present holder is offered,
    // not the candidate.
    const EPost post = PostsPostOfJob(nPostJob);
    if (post == POST_COUNT)
    {
        WLIB_Log(100, "CNation::Appoint: nation %d: job %d is no palace post\n", m_nId, nPostJob);
        return NATION_APPOINT_UNCHANGED;
    }
    const SPostsAppointment& costs = PostsAppointmentOf(nPostJob);
    CPerson* pHolder = GetPostHolder(post);
    // This also covers a null candidate for an empty post. Nothing is charged.
    if (pCandidate == pHolder)
        return NATION_APPOINT_UNCHANGED;
    CCastle* pCapital = GetCapital();
    if (!pCapital)
    {
        WLIB_Log(100, "CNation::Appoint: nation %d has no capital; post %d unchanged\n", m_nId, nPostJob);
        return NATION_APPOINT_UNCHANGED;
    }

    // The candidate is asked first, so if both would object only his cost and code count: for
    // prime minister 15 points, and the holder is not asked.
    if (pCandidate && pCandidate->ObjectsToJobChange(nPostJob, nCandidateJob, pCapital, false, 100))
    {
        PostsReduceHappiness(*this, costs.nCandidateObjectsCost);
        return costs.nCandidateObjectsCode;
    }
    if (pHolder && pHolder->ObjectsToJobChange(nDisplacedPost, pHolder->GetJob(), pDisplacedCity, false, 100))
    {
        PostsReduceHappiness(*this, costs.nHolderObjectsCost);
        return costs.nHolderObjectsCode;
    }

    if (pHolder)
    {
        // The holder must be out of his post before the nested appointment below. In an exchange
        // that call comes back to this post, and finding it empty is what ends the recursion.
        pHolder->RemoveFromAllPosts();
        CCastle* pHolderCity = pHolder->GetBaseCity();
        // A holder who stays in the same city keeps his division; otherwise it goes back to the
        // reserves of the city he is based in.
        if (pHolderCity && pHolderCity != pDisplacedCity)
            pHolderCity->ReturnDivisionToReserves(pHolder);
        // Offered another palace post: its holder is offered the post the displaced one leaves, so
        // the two can exchange posts.
        const EPost displacedPost = PostsPostOfJob(nDisplacedPost);
        WLIB_ASSERT(!(PostsIsMinisterJob(nPostJob) && nDisplacedPost == nPostJob));
        // If prime minister A and bodyguard B exchange posts and nobody objects, this call
        // displaces A and asks for him as bodyguard. That call displaces B and asks for him as
        // prime minister, which finds the post empty and succeeds. Each of the three calls charges
        // its done cost of 5, 15 points in all.
        if (displacedPost != POST_COUNT && nDisplacedPost != nPostJob)
        {
            int32_t nResult = NATION_APPOINT_UNCHANGED;
            if (PostsIsMinisterJob(nDisplacedPost))
                nResult = AppointMinister(pHolder, nPostJob, nDisplacedPost, nPostJob, pCapital);
            else if (nDisplacedPost == PERSON_JOB_PRIME_MINISTER)
                nResult = AppointPrimeMinister(pHolder, nPostJob, nPostJob, pCapital);
            else
                nResult = AppointBodyguard(pHolder, nPostJob, nPostJob, pCapital);
            // The nested appointment did not go through, so the holder gets his old job and post
            // back and the candidate is not installed. The caller receives the nested call's code,
            // which can name the other post's kind of appointment, and this level charges nothing
            // more.
            if (nResult != NATION_APPOINT_DONE)
            {
                pHolder->SetJob(nPostJob);
                SetPostPersonById(post, pHolder->GetId());
                return nResult;
            }
        }
    }

    if (pCandidate)
    {
        // The move to the capital comes before the post is set, because SetPostPerson asserts that
        // base city. A candidate from another city first leaves his division there; one without a
        // city is registered directly.
        if (pCandidate->GetBaseCityId() != pCapital->GetId())
        {
            if (CCastle* pFrom = pCandidate->GetBaseCity())
            {
                pFrom->ReturnDivisionToReserves(pCandidate);
                pFrom->SendPersonTo(pCandidate, pCapital);
            }
            else
                pCapital->RegisterPerson(pCandidate);
        }
        // Leaving the old posts first keeps him from holding two at once.
        pCandidate->RemoveFromAllPosts();
        pCandidate->SetJob(nPostJob);
        SetPostPersonById(post, pCandidate->GetId());
    }
    // The done cost is also charged when the candidate is null and the post was merely vacated.
    PostsReduceHappiness(*this, costs.nDoneCost);
    return NATION_APPOINT_DONE;
}

int32_t CNation::AppointPrimeMinister(CPerson* pCandidate, int32_t nCandidateJob, int32_t nDisplacedPost,
                                      CCastle* pDisplacedCity)
{
    return AppointToPost(PERSON_JOB_PRIME_MINISTER, pCandidate, nCandidateJob, nDisplacedPost, pDisplacedCity);
}

int32_t CNation::AppointBodyguard(CPerson* pCandidate, int32_t nCandidateJob, int32_t nDisplacedPost,
                                  CCastle* pDisplacedCity)
{
    return AppointToPost(PERSON_JOB_BODYGUARD, pCandidate, nCandidateJob, nDisplacedPost, pDisplacedCity);
}

// Unlike its two siblings it takes the post itself as third argument, so the displaced holder's
// offer moves to the fourth.
int32_t CNation::AppointMinister(CPerson* pCandidate, int32_t nCandidateJob, int32_t nPost, int32_t nDisplacedPost,
                                 CCastle* pDisplacedCity)
{
    WLIB_ASSERT(!pCandidate || pCandidate != m_pRuler);
    WLIB_ASSERT(PostsIsMinisterJob(nPost));
    // Without this test a prime minister's or bodyguard's job would pass through, since
    // AppointToPost accepts every palace post.
    if (!PostsIsMinisterJob(nPost))
    {
        WLIB_Log(100, "CNation::AppointMinister: nation %d: job %d is no minister's post\n", m_nId, nPost);
        return NATION_APPOINT_UNCHANGED;
    }
    return AppointToPost(nPost, pCandidate, nCandidateJob, nDisplacedPost, pDisplacedCity);
}

// ---- dismissals ---------------------------------------------------------------------------------

int32_t CNation::ExecutePerson(CPerson* pPerson)
{
    if (!pPerson || !pPerson->IsEligibleForPost())
        return -1;
    // The unrest is applied before the rebellion test, so the cities react even when the execution
    // then fails with result 2.
    PostsDismissalUnrest(*this, pPerson->m_nPopularity);
    if (pPerson->FindsRebellionSupport(100, true))
        return 2;
    // Only a person with a real job counts as an execution and gives 0. Jobless persons and
    // members of the royal family are let go instead, with result 1.
    if (pPerson->GetJob() != PERSON_JOB_NONE && pPerson->GetJob() != PERSON_JOB_ROYAL_FAMILY)
    {
        // The reign record first: the death may choose a new ruler.
        if (CHistory* pReign = GetRulerReignRecord())
            ++pReign->m_anCounters[HISTORY_EXECUTIONS];
        else
            WLIB_Log(100, "CNation::ExecutePerson: nation %d has no reign record to count the execution\n", m_nId);
        pPerson->Die(8, -1, true);
        return 0;
    }
    // The parameter is this method's own copy, so the pointer set to null in PostsLetGo does not
    // reach the caller here, as it does from FirePerson.
    PostsLetGo(pPerson);
    return 1;
}

// The codes differ from ExecutePerson: 0 means dismissed, 1 that rebellion support prevented it,
// -1 that the person was null or not eligible. After 0 the caller's pointer may be null.
int32_t CNation::FirePerson(CPerson*& pPerson)
{
    if (!pPerson || !pPerson->IsEligibleForPost())
        return -1;
    PostsDismissalUnrest(*this, pPerson->m_nPopularity);
    // Jobless persons and royal family members skip the rebellion test, so their dismissal goes
    // through once they are eligible.
    if (pPerson->GetJob() != PERSON_JOB_NONE && pPerson->GetJob() != PERSON_JOB_ROYAL_FAMILY &&
        pPerson->FindsRebellionSupport(100, false))
        return 1;
    PostsLetGo(pPerson);
    return 0;
}

// ---- queries ------------------------------------------------------------------------------------

bool CNation::IsGovernmentMember(int32_t nPersonId) const
{
    // The ruler counts as a member too. Empty posts are skipped, and persons are compared by id
    // rather than by pointer.
    for (const CPerson* p : {m_pBodyguard, m_pEconomyMinister, m_pMilitaryMinister, m_pCultureMinister,
                             m_pPrimeMinister, m_pRuler})
        if (p && p->GetId() == nPersonId)
            return true;
    return false;
}

void CNation::GetPersons(CPersonList& out, bool bAdultsOnly, bool bAllJobs) const
{
    if (!m_pCampaign)
        return;
    // The campaign keeps its nations' persons while a turn runs; otherwise its whole list is walked.
    if (const auto* pMine = m_pCampaign->GetNationPersons(m_nId))
    {
        // Both branches must apply the same two filters, or the answer would depend on whether a
        // turn is running.
        for (const CCampaignData::SNationPerson& e : *pMine)
        {
            CPerson* p = e.pPerson;
            // Adults here are alive, have status 0 and are at least 15: age 14 is left out, 15 is
            // kept.
            if (bAdultsOnly && !(p->IsAlive() && p->m_nStatus == 0 && p->GetAge() >= 15))
                continue;
            // Without bAllJobs only the jobless and the royal family remain.
            if (!bAllJobs && p->GetJob() != PERSON_JOB_NONE && p->GetJob() != PERSON_JOB_ROYAL_FAMILY)
                continue;
            out.AddTail(p);
        }
        // Going on to the walk below would append the same persons a second time.
        return;
    }
    for (CPerson* p : m_pCampaign->GetPersons())
    {
        // The whole list also holds other nations' persons and may have null entries, so both are
        // sorted out here.
        if (!p || p->GetNationId() != m_nId)
            continue;
        if (bAdultsOnly && !(p->IsAlive() && p->m_nStatus == 0 && p->GetAge() >= 15))
            continue;
        if (!bAllJobs && p->GetJob() != PERSON_JOB_NONE && p->GetJob() != PERSON_JOB_ROYAL_FAMILY)
            continue;
        out.AddTail(p);
    }
}
