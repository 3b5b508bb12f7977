// The palace's person actions: appointments, transfers and assassinations, asked, confirmed, made and
// reported. The rules (who resents, who refuses, what a done appointment moves) are the model's
// (campaign/PostAppointments.h); the palace keeps the questions, the queue, the notices and the refresh.
#include "palace/PalacePersonActions.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "city/ConfirmWithPersonInfo.h"
#include "palace/Palace.h"
#include "people/HistoryList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/WorldModeServices.h"
#include "shell/filedefs.h"
#include "ui/NoticeSites.h"

#include <array>
#include <memory>
#include <string>

namespace
{
namespace ActionTag = PalaceActionTags;

constexpr const char* QUESTION_BACKGROUND = "images\\wrld\\dlgEventWithOptions_bkgnd.bmp";
constexpr CPt2i QUESTION_TEXT_AT{15, 15};
constexpr CPt2i QUESTION_OK_AT{260, 514};
constexpr CPt2i QUESTION_CANCEL_AT{330, 514};
constexpr int TRANSFER_NOTICE_WIDTH = 300;

// Nobody is stored as -1, which the id lookups further down reject before searching.
int32_t IdOf(const CPerson* p)
{
    return p ? p->GetId() : -1;
}
int32_t IdOf(const CCastle* c)
{
    return c ? c->GetId() : -1;
}

// The stored values of a question: its tag, user values 1..4 and the two extra ints.
struct SStored
{
    int nTag = 0;
    // The meaning of each slot depends on the tag, and the four appointments and the transfer
    // order them differently. A slot that is not needed stays -1.
    std::array<int32_t, 4> user{-1, -1, -1, -1};
    int32_t nExtra1 = 0;
    int32_t nExtra2 = 0;
};

// The confirmation showing the person with his nation's cities, at the front of the queue.
void AskAbout(CPalace& palace, CPerson& person, int nText, const SStored& stored)
{
    // Only the cities of the palace's nation are listed. Without a campaign or a nation the list
    // stays empty, and the question is still asked.
    CCastleList cities;
    if (CCampaignData* campaign = palace.GetCampaign())
        for (CCastle* c : campaign->GetCastles())
            if (c && palace.m_pNation && c->GetOwnerNation() == palace.m_pNation)
                cities.Add(c);
    auto question = std::make_unique<CDDDlgConfirmWithPersonInfo>(
        &person, cities, CPalace::DIALOG_AT, QUESTION_BACKGROUND, FILE_GetFileName(212), FILE_GetFileName(213),
        QUESTION_TEXT_AT, QUESTION_OK_AT, QUESTION_CANCEL_AT, nText);
    // The move is not made while the question waits, so the question carries everything needed to
    // make it: the tag says which move, the values hold ids and flags instead of pointers.
    question->SetTag(stored.nTag);
    for (int i = 0; i < 4; ++i)
        question->m_anUserValue[i] = stored.user[static_cast<size_t>(i)];
    question->m_nExtraFlag1 = stored.nExtra1;
    question->m_nExtraFlag2 = stored.nExtra2;
    palace.QueueQuestion(std::move(question));
}

// The text number doubles as the tag, and PALACE_IsRefusalNotice recognises a refusal by it. A new
// notice text therefore also becomes a new tag.
std::unique_ptr<CDDDialog> TextNotice(int nText, const std::u16string& text, int width = 0)
{
    std::unique_ptr<CDDDialog> notice(UI_NewSmallNotice(text, width));
    notice->SetTag(nText);
    return notice;
}

// The person refused and founds a rebel nation: the map founds it, and the notice of his old post goes to
// the front of the queue (the palace closes when it is read).
void Rebel(CPalace& palace, CPerson& person, int32_t nPost)
{
    palace.GetWorld().FoundRebelNation(person);
    const int nText = PALACE_RefusalNoticeText(nPost);
    palace.QueueQuestion(TextNotice(nText, GAME_GetTextOfIndex(nText)));
}

bool ListPageActive(const CPalace& palace)
{
    const int tab = palace.GetActiveTab();
    return tab == PalaceIds::TAB_PERSONNEL || tab == PalaceIds::TAB_CITY_CONTROL;
}

// After a move: the list pages and the army page show the persons again; the map panel is redrawn with
// the lists.
void Refresh(CPalace& palace)
{
    // Showing a page that is already shown builds its rows again, which is how the moved persons
    // appear. On the other tabs nothing is done.
    const int tab = palace.GetActiveTab();
    if (tab == PalaceIds::TAB_PERSONNEL || tab == PalaceIds::TAB_CITY_CONTROL)
    {
        // The selection holds row indices, and the rebuilt list may have other persons at them, so
        // it is emptied before the page is shown.
        palace.m_SelectedRows.clear();
        if (CPalacePage* page = palace.GetPage(tab))
            page->Show(true);
        palace.GetMapPanel().ShowMapPanel(true);
    }
    else if (tab == PalaceIds::TAB_ARMY)
    {
        if (CPalacePage* page = palace.GetPage(tab))
            page->Show(true);
    }
}

// The common pattern of the four appointments: the appointee's question, the displaced holder's, the
// model's appointment, its refusal or done notice, the refresh. `store` fills a question's values with
// the ask flags still to be asked.
template <class Store>
int RunAppointment(CPalace& palace, const SPostAppointment& a, bool bAskAppointee, bool bAskHolder, Store store,
                   int nDoneText, bool bDoneOnListPagesOnly)
{
    // Asks at most one question per call and then stops. The appointment itself is reached only
    // when no flag still set leads to a person with a concern.
    CNation* nation = palace.m_pNation;
    if (!nation)
        return NATION_APPOINT_UNCHANGED;
    CPerson* holder = CAMPAIGN_PostHolderOf(*nation, a);
    // This also covers an empty post with no appointee, where both pointers are null: there is
    // nobody to remove and nothing changes.
    if (holder == a.pAppointee)
        return NATION_APPOINT_UNCHANGED;
    const bool bGovernor = a.nMove == POST_MOVE_GOVERNOR;
    if (bAskAppointee && a.pAppointee)
    {
        const SPostConcern c = CAMPAIGN_ConcernOfAppointee(*nation, a);
        if (c.Asks())
        {
            // The appointee's flag is stored as done and the holder's as it came in. With both
            // flags set, the stored pair is (false, true), so running the appointment again from
            // it goes straight to the holder's question.
            AskAbout(palace, *a.pAppointee, PALACE_AppointmentQuestionText(bGovernor, c, a.pAppointee->GetJob()),
                     store(false, bAskHolder));
            // The caller gets the same value for a waiting question as for an appointment that
            // changes nothing, so this result does not mean the matter is closed.
            return NATION_APPOINT_UNCHANGED;
        }
    }
    if (bAskHolder && holder)
    {
        const SPostConcern c = CAMPAIGN_ConcernOfHolder(*nation, a);
        if (c.Asks())
        {
            AskAbout(palace, *holder, PALACE_AppointmentQuestionText(bGovernor, c, holder->GetJob()),
                     store(false, false));
            return NATION_APPOINT_UNCHANGED;
        }
    }
    // From here the model decides alone. A refusal can still come after both questions, from the
    // holder or the appointee, and the outcome names the person and the post his notice is about.
    const SPostOutcome r = CAMPAIGN_AppointToPost(*nation, a);
    if ((r.nResult == POST_RESULT_HOLDER_REFUSED || r.nResult == POST_RESULT_APPOINTEE_REFUSED) && r.pRefusing)
        Rebel(palace, *r.pRefusing, r.nRefusedPost);
    else if (r.nResult == POST_RESULT_DONE && (!bDoneOnListPagesOnly || ListPageActive(palace)))
        palace.QueueNotice(TextNotice(nDoneText, GAME_GetTextOfIndex(nDoneText)));
    // Runs after a refusal too, since founding the rebel nation also changes who belongs on the
    // lists.
    Refresh(palace);
    return r.nBits;
}
} // namespace

// ---- texts

int PALACE_AppointmentQuestionText(bool bGovernorPost, const SPostConcern& concern, int32_t nPersonJob)
{
    // An objection picks its text from the two flags, and both set gives the same text as neither.
    // For a governor's post, a larger city alone gives 21144, a demotion alone 21145, both or none
    // 21146; the other posts use 21152 to 21154 in the same pattern.
    if (concern.bObjects)
    {
        const bool L = concern.bLargerCity, D = concern.bDemotion;
        if (bGovernorPost)
            return L ? (D ? 21146 : 21144) : (D ? 21145 : 21146);
        return L ? (D ? 21154 : 21152) : (D ? 21153 : 21154);
    }
    // Without an objection the question is about the post he would lose. A job value may cover
    // several posts, and only the first one chooses the text.
    switch (CAMPAIGN_FirstPostOfJob(nPersonJob))
    {
    case PERSON_JOB_GOVERNOR:
        return 20960;
    case PERSON_JOB_PRIME_MINISTER:
        return 21035;
    case PERSON_JOB_ECONOMY_MINISTER:
        return 21149;
    case PERSON_JOB_MILITARY_MINISTER:
        return 21148;
    case PERSON_JOB_CULTURE_MINISTER:
        return 21150;
    case PERSON_JOB_BODYGUARD:
        return 21151;
    default:
        WLIB_Log(75, "Palace: a demotion of a person holding no post (job %d); the governor's question\n", nPersonJob);
        return 20960;
    }
}

// An objection to a transfer has a single text, whatever the larger city and demotion flags say.
// Otherwise a blank concern is passed on, so the text follows the person's first post.
int PALACE_TransferQuestionText(const SPostConcern& concern, int32_t nPersonJob)
{
    if (concern.bObjects)
        return 21153;
    return PALACE_AppointmentQuestionText(false, SPostConcern{}, nPersonJob);
}

int PALACE_RefusalNoticeText(int32_t nPost)
{
    switch (nPost)
    {
    case PERSON_JOB_GOVERNOR:
        return 20941;
    case PERSON_JOB_PRIME_MINISTER:
        return 21033;
    case PERSON_JOB_ECONOMY_MINISTER:
        return 21156;
    case PERSON_JOB_MILITARY_MINISTER:
        return 21155;
    case PERSON_JOB_CULTURE_MINISTER:
        return 21157;
    case PERSON_JOB_BODYGUARD:
        return 21158;
    default:
        WLIB_Log(75, "Palace: a refusal by a person who held no post (%d); the governor's notice\n", nPost);
        return 20941;
    }
}

// The list must hold each number PALACE_RefusalNoticeText can return, its fallback 20941 included.
// A post given a new refusal text needs it added here as well, or its notice is not recognised.
bool PALACE_IsRefusalNotice(int nTag)
{
    for (int t : {20941, 21033, 21155, 21156, 21157, 21158})
        if (nTag == t)
            return true;
    return false;
}

// ---- the appointments

int CPalace::AppointPrimeMinister(CPerson* person, bool bAsk, int nOldJob, CCastle* oldBase)
{
    const SPostAppointment a{POST_MOVE_PRIME_MINISTER, nullptr, person, 0, nOldJob, oldBase};
    // Both flags are ignored: the appointee is not asked for this post, and by the time the holder
    // is asked nothing is left to ask.
    const auto store = [&](bool, bool) {
        SStored s;
        s.nTag = ActionTag::PRIME_MINISTER_QUESTION;
        s.user = {IdOf(person), nOldJob, IdOf(oldBase), -1};
        return s;
    };
    // Only the displaced holder is asked.
    return RunAppointment(*this, a, false, bAsk, store, ActionTag::PRIME_MINISTER_DONE, true);
}

int CPalace::AppointGovernor(CCastle* city, CPerson* person, bool bAskAppointee, bool bAskHolder, int nOldJob,
                             CCastle* oldBase)
{
    // A governor's post exists only in a city, so this is checked before the model looks for the
    // holder. A null person is let through.
    if (!city)
    {
        WLIB_Log(75, "Palace: a governor for no city; nothing done\n");
        return 0;
    }
    const SPostAppointment a{POST_MOVE_GOVERNOR, city, person, 0, nOldJob, oldBase};
    const auto store = [&](bool bStillAppointee, bool bStillHolder) {
        SStored s;
        s.nTag = ActionTag::GOVERNOR_QUESTION;
        // The city comes first here, which moves the person to the second slot and the old job to
        // the third; the other appointments start with the person.
        s.user = {IdOf(city), IdOf(person), nOldJob, IdOf(oldBase)};
        s.nExtra1 = bStillAppointee ? 1 : 0;
        s.nExtra2 = bStillHolder ? 1 : 0;
        return s;
    };
    return RunAppointment(*this, a, bAskAppointee, bAskHolder, store, ActionTag::GOVERNOR_DONE, false);
}

int CPalace::AppointMinister(CPerson* person, int nPostJob, bool bAskAppointee, bool bAskHolder, int nOldJob,
                             CCastle* oldBase)
{
    const SPostAppointment a{POST_MOVE_MINISTER, nullptr, person, nPostJob, nOldJob, oldBase};
    // The model turns the move and job into a post, and 0 means the job is not a minister's. The
    // check comes before any question, so nobody is asked about a post that does not exist.
    if (CAMPAIGN_PostJobOf(a) == 0)
    {
        WLIB_Log(75, "Palace: job %d is no minister's post; nothing done\n", nPostJob);
        return 0;
    }
    const auto store = [&](bool bStillAppointee, bool bStillHolder) {
        SStored s;
        s.nTag = ActionTag::MINISTER_QUESTION;
        s.user = {IdOf(person), nPostJob, nOldJob, IdOf(oldBase)};
        s.nExtra1 = bStillAppointee ? 1 : 0;
        s.nExtra2 = bStillHolder ? 1 : 0;
        return s;
    };
    return RunAppointment(*this, a, bAskAppointee, bAskHolder, store, ActionTag::MINISTER_DONE, true);
}

int CPalace::AppointBodyguard(CPerson* person, bool bAskAppointee, bool bAskHolder, int nOldJob, CCastle* oldBase)
{
    const SPostAppointment a{POST_MOVE_BODYGUARD, nullptr, person, 0, nOldJob, oldBase};
    const auto store = [&](bool bStillAppointee, bool bStillHolder) {
        SStored s;
        s.nTag = ActionTag::BODYGUARD_QUESTION;
        // The appointee's flag takes the free fourth slot and the holder's goes to the first extra
        // value, unlike the governor and minister questions, which use the two extras. Code
        // reading the answer must follow the tag's own layout.
        s.user = {IdOf(person), nOldJob, IdOf(oldBase), bStillAppointee ? 1 : 0};
        s.nExtra1 = bStillHolder ? 1 : 0;
        return s;
    };
    // Shares the ministers' done text, but the notice appears whatever tab is active, while the
    // ministers' is kept to the list pages.
    return RunAppointment(*this, a, bAskAppointee, bAskHolder, store, ActionTag::MINISTER_DONE, false);
}

// ---- the transfer

bool CPalace::TransferPerson(CCastle* city, CPerson* person, CPerson* replaced, bool bAsk, bool bIntoArmy,
                             bool bAsLeader, bool bNotify)
{
    // Returns true only when the person has really moved. A waiting question, a refusal and a move
    // with nothing to do all give false.
    CCampaignData* campaign = GetCampaign();
    if (!city || !person || !m_pNation || !campaign)
    {
        WLIB_Log(75, "Palace: a transfer without city, person or nation; nothing done\n");
        return false;
    }
    // A person already in the city has nowhere to go. Joining an army is exempt, because
    // AssignGeneralToArmy passes the person's own base city, where he may well be present.
    if (!bIntoArmy && CAMPAIGN_IsPresentInCity(*city, *person))
        return false;
    if (bAsk)
    {
        // A transfer is weighed as if he became a plain officer in the target city, so a person
        // holding a post may have a concern about losing it.
        const SPostConcern c = CAMPAIGN_ConcernAboutJob(person, PERSON_JOB_OFFICER, person->GetJob(), city);
        if (c.Asks())
        {
            SStored s;
            s.nTag = ActionTag::TRANSFER_QUESTION;
            // All the flags except the asking one are kept, so the same transfer can be made again
            // with bAsk off.
            s.user = {IdOf(city), IdOf(person), IdOf(replaced), bIntoArmy ? 1 : 0};
            s.nExtra1 = bAsLeader ? 1 : 0;
            s.nExtra2 = bNotify ? 1 : 0;
            AskAbout(*this, *person, PALACE_TransferQuestionText(c, person->GetJob()), s);
            return false;
        }
    }
    // The army comes from the palace's selection at the moment of the move; the question's values
    // do not include it.
    const STransfer t{city, person, replaced, bIntoArmy, bAsLeader, m_nSelectedWorldArmyId};
    // The notice names him before the move (his name does not change; the notice waits at the back).
    const STransferOutcome out = CAMPAIGN_TransferPerson(*campaign, *m_pNation, t);
    if (out.nResult == TRANSFER_REFUSED)
    {
        Rebel(*this, *person, out.nRefusedPost);
        return false;
    }
    if (out.nResult != TRANSFER_DONE)
        return false;
    if (bNotify)
    {
        std::u16string text = person->GetShortName();
        text += u" ";
        text += GAME_GetTextOfIndex(ActionTag::TRANSFERRED);
        text += u"\n";
        QueueNotice(TextNotice(ActionTag::TRANSFERRED, text, TRANSFER_NOTICE_WIDTH));
    }
    Refresh(*this);
    return true;
}

// ---- the army page's moves

void CPalace::AssignGeneralToArmy(int32_t nPersonId, bool bNotLeader)
{
    // The person is looked up afresh by id, and a negative id or a person no longer in the
    // campaign ends the call.
    CCampaignData* campaign = GetCampaign();
    CPerson* person = campaign && nPersonId >= 0 ? campaign->GetPersons().FindById(nPersonId) : nullptr;
    if (!person)
    {
        WLIB_Log(75, "Palace: person %d for an army is gone; nothing done\n", nPersonId);
        return;
    }
    const bool bNotify = ListPageActive(*this);
    CPalacePage* army = GetPage(PalaceIds::TAB_ARMY);
    // The page is taken down for the move and put back afterwards, so its rows are not on show
    // while the persons change. Remembering the state keeps a page that was not open from being
    // opened.
    const bool bShown = army && army->IsShown();
    if (bShown)
        army->Show(false);
    // He joins from his own base city, replaces nobody and is not asked; the leader flag is the
    // reverse of bNotLeader. He can still refuse, since the model decides that. Without a base
    // city the transfer only logs and does nothing.
    TransferPerson(person->GetBaseCity(), person, nullptr, false, true, !bNotLeader, bNotify);
    if (bShown)
        army->Show(true);
}

void CPalace::ReturnGeneralToCity(int32_t nPersonId)
{
    CCampaignData* campaign = GetCampaign();
    CPerson* person = campaign && nPersonId >= 0 ? campaign->GetPersons().FindById(nPersonId) : nullptr;
    // The ruler is never sent back by this path, and an unknown person is skipped without a log
    // line.
    if (!person || (m_pNation && m_pNation->GetRuler() == person))
        return;
    const bool bNotify = ListPageActive(*this);
    CPalacePage* army = GetPage(PalaceIds::TAB_ARMY);
    const bool bShown = army && army->IsShown();
    if (bShown)
        army->Show(false);
    // Here the person is asked first, so the call may only queue his question and leave him in the
    // army for now.
    TransferPerson(person->GetBaseCity(), person, nullptr, true, false, false, bNotify);
    // Runs whether or not the move was made, so the page also comes back when a question is
    // waiting or the person refused.
    if (bShown)
        army->Show(true);
}
