// The player's moves of persons between posts: the tests asked before a move, the appointment with its
// result bits read in the post's order, and what a done move leaves behind (see PostAppointments.h).
#include "campaign/PostAppointments.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

namespace
{
// The posts held in the nation as a whole; governor and officer belong to a city and are left out.
constexpr int32_t NATION_POST_JOBS = PERSON_JOB_PRIME_MINISTER | PERSON_JOB_ECONOMY_MINISTER |
                                     PERSON_JOB_MILITARY_MINISTER | PERSON_JOB_CULTURE_MINISTER |
                                     PERSON_JOB_BODYGUARD;

// Compares for equality, so a job with several bits set is not a minister's. Callers holding
// combined flags mask out the minister bits first.
bool IsMinisterJob(int32_t nJob)
{
    return nJob == PERSON_JOB_ECONOMY_MINISTER || nJob == PERSON_JOB_MILITARY_MINISTER ||
           nJob == PERSON_JOB_CULTURE_MINISTER;
}

// The city a post is held in: the governed city, or the nation's capital.
const CCastle* PostCity(const CNation& nation, const SPostAppointment& a)
{
    // May be null, when the move names no city or the nation has no capital.
    return a.nMove == POST_MOVE_GOVERNOR ? a.pCity : nation.GetCapital();
}

// The refusal and done bits of each move, in the order they are acted upon.
struct SPostBits
{
    // A set bit here hides the second one: if both persons refuse, one refusal is reported.
    int32_t nFirst;       // acted upon first
    // Tells whose refusal nFirst is; nSecond then belongs to the other person.
    bool bFirstIsHolder;
    int32_t nSecond;      // 0: none
};

SPostBits BitsOf(int32_t nMove)
{
    switch (nMove)
    {
    case POST_MOVE_GOVERNOR:
        // The governor's answer is read with plain numbers: 2 is the holder's refusal and 4 the
        // appointee's. An answer of 6 is therefore reported as the holder's.
        return {2, true, 4};
    case POST_MOVE_PRIME_MINISTER:
        // With no second bit, a refusal by the appointee is not read for this post.
        return {NATION_APPOINT_PM_HOLDER_OBJECTS, true, 0};
    case POST_MOVE_MINISTER:
        return {NATION_APPOINT_MINISTER_CANDIDATE_OBJECTS, false, NATION_APPOINT_MINISTER_HOLDER_OBJECTS};
    default:
        return {NATION_APPOINT_BODYGUARD_CANDIDATE_OBJECTS, false, NATION_APPOINT_BODYGUARD_HOLDER_OBJECTS};
    }
}

// The replaced person takes the post the moved person held before (job flags J, old base city B).
void TakeOldPost(CNation& nation, CPerson& replaced, int32_t nOldJob, CCastle* pOldBase)
{
    // He leaves his posts before taking the new one, so the GetJob() calls below give his job
    // after the removal. The first matching branch wins, and he takes one post even if the old job
    // had several bits.
    replaced.RemoveFromAllPosts();
    if ((nOldJob & PERSON_JOB_GOVERNOR) != 0)
    {
        if (pOldBase)
            pOldBase->AppointGovernor(&replaced, PERSON_JOB_GOVERNOR, PERSON_JOB_GOVERNOR, pOldBase);
    }
    else if (IsMinisterJob(nOldJob & (PERSON_JOB_ECONOMY_MINISTER | PERSON_JOB_MILITARY_MINISTER |
                                       PERSON_JOB_CULTURE_MINISTER)))
        nation.AppointMinister(&replaced, replaced.GetJob(),
                               nOldJob & (PERSON_JOB_ECONOMY_MINISTER | PERSON_JOB_MILITARY_MINISTER |
                                          PERSON_JOB_CULTURE_MINISTER),
                               0, pOldBase);
    else if ((nOldJob & PERSON_JOB_BODYGUARD) != 0)
        nation.AppointBodyguard(&replaced, replaced.GetJob(), 0, pOldBase);
    else if ((nOldJob & PERSON_JOB_PRIME_MINISTER) != 0)
        nation.AppointPrimeMinister(&replaced, replaced.GetJob(), 0, pOldBase);
    else if ((nOldJob & PERSON_JOB_OFFICER) != 0 && pOldBase)
        pOldBase->AddGeneral(&replaced);
}
} // namespace

int32_t CAMPAIGN_FirstPostOfJob(int32_t nJob)
{
    // The order is the priority: a job with both the governor and the bodyguard bit gives
    // governor. An officer or a ruler holds none of these posts and gives 0.
    for (int32_t post : {PERSON_JOB_GOVERNOR, PERSON_JOB_PRIME_MINISTER, PERSON_JOB_ECONOMY_MINISTER,
                         PERSON_JOB_MILITARY_MINISTER, PERSON_JOB_CULTURE_MINISTER, PERSON_JOB_BODYGUARD})
        if ((nJob & post) != 0)
            return post;
    return 0;
}

// Without a person the concern keeps its defaults, so a vacant post can be asked about without a
// test by the caller.
SPostConcern CAMPAIGN_ConcernAboutJob(const CPerson* pPerson, int32_t nNewJob, int32_t nOldJob, const CCastle* pCity)
{
    SPostConcern c;
    if (!pPerson)
        return c;
    c.bObjects = pPerson->ObjectsToJobChange(nNewJob, nOldJob, pCity, true, 100);
    c.bDemotion = pPerson->IsDemotion(nNewJob, nOldJob);
    c.bLargerCity = pPerson->IsCityLargerThanBaseCity(pCity);
    return c;
}

int32_t CAMPAIGN_PostJobOf(const SPostAppointment& a)
{
    switch (a.nMove)
    {
    case POST_MOVE_GOVERNOR:
        return PERSON_JOB_GOVERNOR;
    case POST_MOVE_PRIME_MINISTER:
        return PERSON_JOB_PRIME_MINISTER;
    case POST_MOVE_MINISTER:
        // A minister's move must name exactly one ministry; otherwise 0 is returned, which
        // CAMPAIGN_AppointToPost turns into an invalid result.
        return IsMinisterJob(a.nPostJob) ? a.nPostJob : 0;
    case POST_MOVE_BODYGUARD:
        return PERSON_JOB_BODYGUARD;
    default:
        return 0;
    }
}

// Null means either a vacant post or a move that names none; CAMPAIGN_PostJobOf tells them apart.
CPerson* CAMPAIGN_PostHolderOf(const CNation& nation, const SPostAppointment& a)
{
    switch (CAMPAIGN_PostJobOf(a))
    {
    case PERSON_JOB_GOVERNOR:
        return a.pCity ? a.pCity->GetGovernor() : nullptr;
    case PERSON_JOB_PRIME_MINISTER:
        return nation.GetPrimeMinister();
    case PERSON_JOB_ECONOMY_MINISTER:
        return nation.GetEconomyMinister();
    case PERSON_JOB_MILITARY_MINISTER:
        return nation.GetMilitaryMinister();
    case PERSON_JOB_CULTURE_MINISTER:
        return nation.GetCultureMinister();
    case PERSON_JOB_BODYGUARD:
        return nation.GetBodyguard();
    default:
        return nullptr;
    }
}

SPostConcern CAMPAIGN_ConcernOfAppointee(const CNation& nation, const SPostAppointment& a)
{
    return CAMPAIGN_ConcernAboutJob(a.pAppointee, CAMPAIGN_PostJobOf(a), a.nOldJob, PostCity(nation, a));
}

SPostConcern CAMPAIGN_ConcernOfHolder(const CNation& nation, const SPostAppointment& a)
{
    // The jobs are swapped against the appointee's case: the holder would give up this post for
    // the appointee's old job, in the appointee's old base city.
    return CAMPAIGN_ConcernAboutJob(CAMPAIGN_PostHolderOf(nation, a), a.nOldJob, CAMPAIGN_PostJobOf(a), a.pOldBase);
}

// Runs the appointment, then translates its answer bits into one result. Refusals are read before
// the done bit, so an answer carrying both counts as a refusal.
SPostOutcome CAMPAIGN_AppointToPost(CNation& nation, const SPostAppointment& a)
{
    SPostOutcome out;
    const int32_t nPost = CAMPAIGN_PostJobOf(a);
    if (nPost == 0 || (a.nMove == POST_MOVE_GOVERNOR && !a.pCity))
    {
        WLIB_Log(75, "Appointment: move %d (job %d) names no post; nothing done\n", a.nMove, a.nPostJob);
        out.nResult = POST_RESULT_INVALID;
        return out;
    }
    // Fetched before the appointment, which may put the appointee in his place; the refusal and
    // the settling below need the earlier holder.
    CPerson* pHolder = CAMPAIGN_PostHolderOf(nation, a);
    out.pHolder = pHolder;
    // He already holds the post, so nothing is asked of the model.
    if (pHolder == a.pAppointee)
        return out;

    const int32_t J = a.nOldJob;
    switch (a.nMove)
    {
    case POST_MOVE_GOVERNOR:
        out.nBits = a.pCity->AppointGovernor(a.pAppointee, J, J, a.pOldBase);
        break;
    case POST_MOVE_PRIME_MINISTER:
        out.nBits = nation.AppointPrimeMinister(a.pAppointee, J, J, a.pOldBase);
        break;
    case POST_MOVE_MINISTER:
        out.nBits = nation.AppointMinister(a.pAppointee, J, nPost, J, a.pOldBase);
        break;
    default:
        out.nBits = nation.AppointBodyguard(a.pAppointee, J, J, a.pOldBase);
        break;
    }

    const SPostBits bits = BitsOf(a.nMove);
    const auto refusal = [&](bool bHolder) {
        out.nResult = bHolder ? POST_RESULT_HOLDER_REFUSED : POST_RESULT_APPOINTEE_REFUSED;
        out.pRefusing = bHolder ? pHolder : a.pAppointee;
        // Names the post the refusing person already has, not the one he was offered: the holder's
        // is this post, the appointee's comes from his old job and is 0 if he was just an officer.
        out.nRefusedPost = bHolder ? nPost : CAMPAIGN_FirstPostOfJob(J);
    };
    if ((out.nBits & bits.nFirst) != 0)
        refusal(bits.bFirstIsHolder);
    else if (bits.nSecond != 0 && (out.nBits & bits.nSecond) != 0)
        refusal(!bits.bFirstIsHolder);
    else if ((out.nBits & NATION_APPOINT_DONE) != 0)
    {
        out.nResult = POST_RESULT_DONE;
        // A holder of a nation's post is settled by the model's operation itself (he is offered the
        // appointee's post); otherwise he takes the appointee's old place here.
        if (pHolder && (J & NATION_POST_JOBS) == 0 && a.pOldBase)
        {
            // Example: a governor becomes prime minister, and the former prime minister is offered
            // the governor's post in that old city. An answer other than 1 leaves him reported as
            // not settled.
            if ((J & PERSON_JOB_GOVERNOR) != 0)
                out.bHolderSettled =
                    a.pOldBase->AppointGovernor(pHolder, PERSON_JOB_GOVERNOR, PERSON_JOB_GOVERNOR, a.pOldBase) == 1;
            else if ((J & PERSON_JOB_OFFICER) != 0 && nation.GetRuler() != pHolder)
                out.bHolderSettled = a.pOldBase->AddGeneral(pHolder) == 1;
        }
    }
    // A refusal is acted upon by the caller (the rebel nation); a refusal bit the post does not read
    // (the prime minister's appointee) leaves the result unchanged.
    if (out.nResult == POST_RESULT_UNCHANGED && out.nBits != NATION_APPOINT_UNCHANGED)
        WLIB_Log(75, "Appointment: post %d answered %d, nothing acted upon\n", nPost, out.nBits);
    return out;
}

// A person serving in an army keeps his base city, so the army id has to be tested as well.
bool CAMPAIGN_IsPresentInCity(const CCastle& city, const CPerson& person)
{
    return person.GetBaseCityId() == city.GetId() && person.m_nWorldArmyId == -1;
}

// Checks come first and writes after: each early return lies before the first change. Then the
// person changes city or gives up his posts, leaves an earlier army, joins the new one, and last
// the person he replaces takes his old post.
STransferOutcome CAMPAIGN_TransferPerson(CCampaignData& campaign, CNation& nation, const STransfer& t)
{
    STransferOutcome out;
    CCastle* C = t.pCity;
    CPerson* A = t.pPerson;
    if (!C || !A || nation.GetRuler() == A)
    {
        WLIB_Log(75, "Transfer: no city, no person or the ruler; nothing done\n");
        return out;
    }
    // Not tested for a move into an army, where a person from this same city is a normal case.
    if (!t.bIntoArmy && CAMPAIGN_IsPresentInCity(*C, *A))
    {
        out.nResult = TRANSFER_ALREADY_THERE;
        return out;
    }
    // The army he joins must exist before anything moves.
    CWorldArmy* pArmy = nullptr;
    // A replaced person decides the army by himself; the selected army id is read only without
    // one.
    if (t.pReplaced)
    {
        pArmy = nation.FindWorldArmyOfPerson(t.pReplaced);
        if (!pArmy)
        {
            WLIB_Log(75, "Transfer: person %d serves in no army of nation %d; nothing done\n", t.pReplaced->GetId(),
                     nation.GetId());
            return out;
        }
    }
    else if (t.bIntoArmy)
    {
        pArmy = t.nSelectedArmyId < 0 ? nullptr : campaign.GetWorldArmies().FindById(t.nSelectedArmyId);
        if (!pArmy)
        {
            WLIB_Log(75, "Transfer: no selected army (%d); nothing done\n", t.nSelectedArmyId);
            return out;
        }
    }

    // Saved now because the steps below change both, and TakeOldPost needs the values from before
    // the move.
    const int32_t nOldJob = A->GetJob();
    CCastle* pOldBase = A->GetBaseCity();
    // Only a move to the city can be refused; a move into an army is not put to the person.
    if (!t.bIntoArmy && A->ObjectsToJobChange(PERSON_JOB_OFFICER, nOldJob, C, false, 100))
    {
        out.nResult = TRANSFER_REFUSED;
        out.nRefusedPost = CAMPAIGN_FirstPostOfJob(nOldJob);
        return out;
    }

    if (!t.bIntoArmy)
        C->AddGeneral(A);
    else if (A->GetBaseCityId() == C->GetId())
    {
        // He stays based in this city but gives up his posts there, and is set to officer before
        // he joins the army.
        A->RemoveFromAllPosts();
        A->SetJob(PERSON_JOB_OFFICER);
        A->MarkChanged();
    }

    // A general of another army leaves it first: he serves in one army at a time.
    if (A->m_nWorldArmyId != -1)
        if (CWorldArmy* pPrevious = campaign.GetWorldArmies().FindById(A->m_nWorldArmyId);
            pPrevious && pPrevious != pArmy && pArmy)
            pPrevious->RemoveGeneral(A, false);

    if (t.pReplaced)
    {
        CPerson* R = t.pReplaced;
        // Read before the removal, after which he can no longer be found as the leader. The
        // newcomer then inherits the lead, and t.bAsLeader is not used in this branch.
        const bool bLed = pArmy->GetLeader() == R;
        pArmy->RemoveGeneral(R, false);
        // He serves in the army, not among the city's generals.
        if (CCastle* pBase = A->GetBaseCity())
            pBase->GetGeneralList().Remove(A, false);
        pArmy->AddGeneral(A, bLed, false);
        // Comes last, when the replaced person is out of the army and the newcomer has taken his
        // place.
        TakeOldPost(nation, *R, nOldJob, pOldBase);
    }
    else if (t.bIntoArmy)
    {
        // Taken off the city's generals for the same reason as in a replacement; here the caller
        // decides whether he leads.
        if (CCastle* pBase = A->GetBaseCity())
            pBase->GetGeneralList().Remove(A, false);
        pArmy->AddGeneral(A, t.bAsLeader, false);
    }
    out.nResult = TRANSFER_DONE;
    return out;
}
