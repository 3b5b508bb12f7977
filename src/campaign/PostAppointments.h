// The player's moves of persons between the posts of his nation, as actions of the model: who resents a
// move and who objects to it, the appointment itself with the model's result bits, and what follows a
// done appointment or transfer (the displaced holder into the post the appointee left, an army's place
// handed over, posts left and the new job set). The palace keeps the questions between them, the queue,
// the notices and its refresh; the computer's own appointments (CNation's monthly policy, a city's
// automatic governor) call CNation and CCastle directly and are not touched by these.
//
// A program without a screen runs them so, with the campaign's random set current
// (CRandomScope of CCampaignSession::GetStreams()):
//   SPostAppointment a{POST_MOVE_GOVERNOR, &city, person, PERSON_JOB_GOVERNOR, person->GetJob(),
//                      person->GetBaseCity()};
//   SPostConcern c = CAMPAIGN_ConcernOfAppointee(nation, a);        // ask the player when c.Asks()
//   SPostConcern h = CAMPAIGN_ConcernOfHolder(nation, a);           // the same for the displaced holder
//   SPostOutcome r = CAMPAIGN_AppointToPost(nation, a);             // r.pRefusing: found his nation
//   STransfer t{&city, person};                                     // an officer in the city
//   STransferOutcome o = CAMPAIGN_TransferPerson(campaign, nation, t);
// A refusing person founds a rebel nation through the map (CAMPAIGN_CreateNation with the turn front);
// these actions only say who refused.
#pragma once

#include <cstdint>

class CCampaignData;
class CCastle;
class CNation;
class CPerson;

// The four appointments.
enum EPostMove : int32_t
{
    POST_MOVE_GOVERNOR = 0,
    POST_MOVE_PRIME_MINISTER = 1,
    POST_MOVE_MINISTER = 2, // economy (256), military (512) or culture (1024): nPostJob
    POST_MOVE_BODYGUARD = 3
};

// One appointment: the post, the appointee and what he held before it (his job flags and base city,
// taken when the move was first asked: a repeat after the player's answer passes the same).
struct SPostAppointment
{
    int32_t nMove = POST_MOVE_GOVERNOR;
    CCastle* pCity = nullptr;     // the city whose governor is appointed (the governor's move only)
    CPerson* pAppointee = nullptr;
    int32_t nPostJob = 0;         // the minister's job (the minister's move only)
    int32_t nOldJob = 0;
    CCastle* pOldBase = nullptr;
};

// What a person thinks of a move: he objects (the loyalty test alone, no draw), it demotes him, the
// city is larger than his base city (the objection's wording).
struct SPostConcern
{
    bool bObjects = false;
    bool bDemotion = false;
    bool bLargerCity = false;
    bool Asks() const { return bObjects || bDemotion; }
};

// The person's view of taking the new job in the city after the old one (nothing for none).
SPostConcern CAMPAIGN_ConcernAboutJob(const CPerson* pPerson, int32_t nNewJob, int32_t nOldJob, const CCastle* pCity);

// The job flag of the appointment's post (32, 64, the minister's job, 0x4000); 0 for an unknown move or
// a minister's move whose job is no minister's.
int32_t CAMPAIGN_PostJobOf(const SPostAppointment& a);
// The current holder of the appointment's post (the city's governor or the nation's post holder).
CPerson* CAMPAIGN_PostHolderOf(const CNation& nation, const SPostAppointment& a);
// The appointee's view of the post (its job, his old job, the post's city: the governed city or the
// capital).
SPostConcern CAMPAIGN_ConcernOfAppointee(const CNation& nation, const SPostAppointment& a);
// The displaced holder's view of the appointee's old post in the appointee's old base city (his old job:
// the post).
SPostConcern CAMPAIGN_ConcernOfHolder(const CNation& nation, const SPostAppointment& a);

// What an appointment did.
enum EPostResult : int32_t
{
    POST_RESULT_UNCHANGED = 0,          // the appointee holds the post already, or nothing was acted upon
    POST_RESULT_DONE = 1,               // appointed
    POST_RESULT_HOLDER_REFUSED = 2,     // the holder refused to step down: he founds a rebel nation
    POST_RESULT_APPOINTEE_REFUSED = 3,  // the appointee refused the post: he founds a rebel nation
    POST_RESULT_INVALID = -1            // no such post (a governor's move without a city): logged
};

struct SPostOutcome
{
    int32_t nBits = 0;                // the model's result bits (NATION_APPOINT_*, the governor's 1/2/4)
    int32_t nResult = POST_RESULT_UNCHANGED;
    CPerson* pHolder = nullptr;       // the holder displaced (or asked to be)
    CPerson* pRefusing = nullptr;     // who refused (a refusal result only)
    int32_t nRefusedPost = 0;         // the post he held before the move: its job flag (0: none of the six)
    bool bHolderSettled = false;      // done: the displaced holder took the appointee's old post
};

// The appointment: nothing when the holder is the appointee; otherwise the model's operation
// (CCastle::AppointGovernor, CNation::AppointPrimeMinister / AppointMinister / AppointBodyguard) with the
// appointee's old job and base city for the displaced holder, its result bits read in the post's order
// (governor: holder 2, appointee 4; prime minister: holder 2; minister: appointee 8, holder 0x10;
// bodyguard: appointee 0x40, holder 0x20; then done 1), only the first set acted upon. When done and a
// holder was displaced while the appointee held none of the nation's posts, the holder takes the old
// post: governor of the old base city (old job 32) or one of its officers (old job 1; never the ruler).
// Draws (the refusals' rebellion support): inside the campaign's set.
SPostOutcome CAMPAIGN_AppointToPost(CNation& nation, const SPostAppointment& a);

// A person moved to a city as an officer, or into an army, or in another's place.
struct STransfer
{
    CCastle* pCity = nullptr;
    CPerson* pPerson = nullptr;
    CPerson* pReplaced = nullptr; // whose army place (and old post) he takes; null: none
    bool bIntoArmy = false;       // into the selected army (nSelectedArmyId) rather than the city
    bool bAsLeader = false;
    int32_t nSelectedArmyId = -1;
};

enum ETransferResult : int32_t
{
    TRANSFER_ALREADY_THERE = 0, // he is present in the city already: nothing
    TRANSFER_DONE = 1,
    TRANSFER_REFUSED = 2,       // he refuses to serve as an officer there: he founds a rebel nation
    TRANSFER_INVALID = -1       // no city or person, a ruler, or into an army that does not exist: nothing (logged)
};

struct STransferOutcome
{
    int32_t nResult = TRANSFER_INVALID;
    int32_t nRefusedPost = 0; // a refusal: the post he held (its job flag; 0 none of the six)
};

// Whether the person is present in the city: based there and serving in no world army.
bool CAMPAIGN_IsPresentInCity(const CCastle& city, const CPerson& person);

// The transfer: nothing when he is present in the city and not moving into an army; a move to the city
// that he objects to (the full test, whose rebellion support draws) is refused; otherwise he becomes an
// officer of the city (CCastle::AddGeneral), or, into an army from his own city, leaves his posts as an
// officer. With a replaced person: the nation's army that person serves in takes him in that person's
// place (as its leader when that person led it), and that person leaves his posts and takes the moved
// person's old post (governor or officer of the old base city, a minister's, the bodyguard's, the prime
// minister's). Without one, into an army: he joins the campaign's army nSelectedArmyId. Every general
// ends in one place: a city's generals or one army's, his army id naming it.
STransferOutcome CAMPAIGN_TransferPerson(CCampaignData& campaign, CNation& nation, const STransfer& t);

// The first of the six posts (governor, prime minister, economy, military, culture minister, bodyguard)
// held in the job flags; 0 for none.
int32_t CAMPAIGN_FirstPostOfJob(int32_t nJob);
