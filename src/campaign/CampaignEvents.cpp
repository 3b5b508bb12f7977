/*
 * Draws the campaign's world events from the triggers of its event database and plays them out one
 * at a time. The monthly draw tests each trigger's condition codes against its subjects, rolls the
 * chance and appends an occurrence to the queue. Playing takes the front occurrence as the current
 * event, runs its mandatory actions, fills the text tags and asks the front; the answer runs the
 * chosen option's actions and moves on to the next occurrence. A front that answers later leaves
 * the current event in place until the dialog is closed. A partner created for a marriage offer
 * stays noted until the offer is accepted or lapses, so nobody refused remains in the campaign.
 */
#include "campaign/CampaignEvents.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignShell.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/EventData.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldEvent.h"
#include "campaign/WrldEventDB.h"
#include "campaign/WrldEventTrigger.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// ---------------------------------------------------------------------------------------------------
// The front's defaults: the runner's plain answers.

int32_t ICampaignEventFront::QueueEventDialog(const SEventDialog& dialog)
{
    // Answers at once: 1, the first option, for an options dialog that has options, else 0. A
    // marriage offer therefore gets 0, which CloseEventDialog takes as a refusal, since only 1
    // accepts.
    return dialog.nKind == SEventDialog::KIND_OPTIONS && !dialog.options.empty() ? 1 : 0;
}

// The notices do nothing by default, so a front overrides only those it wants to show.
void ICampaignEventFront::DeathNotice(const SDeathNotice&)
{
}

void ICampaignEventFront::ComingOfAge(CPerson&)
{
}

int32_t ICampaignEventFront::PresentVisitor(const SVisitorPresentation&)
{
    return 0;
}

void ICampaignEventFront::AssassinationResult(const char*, bool)
{
}

void ICampaignEventFront::ForeignArmyNotice(const SForeignArmyNotice&)
{
}

// ---------------------------------------------------------------------------------------------------

namespace
{
int EventDraw(int lo, int hi, int nLine)
{
    // Hands on the caller's line instead of this one, so that each draw is passed along with the
    // place that asked for it.
    return WLIB_RandomInt(lo, hi, 0, __FILE__, nLine);
}

std::u16string Widen(const char* psz)
{
    // A null name becomes empty text.
    return WLIB_AnsiToWideString(psz ? psz : "");
}

std::u16string FormatInt(int32_t n)
{
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char sz[24];
    std::snprintf(sz, sizeof(sz), "%d", n);
    return Widen(sz);
}

std::u16string FormatDecimal(double d)
{
    // Two decimals, so 2.5 becomes 2.50. snprintf stops at the buffer's end, so a huge value is
    // cut to 63 characters instead of running past it.
    char sz[64];
    std::snprintf(sz, sizeof(sz), "%.2f", d);
    return Widen(sz);
}

int32_t AmountOf(const CEventData& data)
{
    // Converting a double outside the int32 range is undefined, so the amount is clamped to a
    // thousand million either way before the cast, and infinity or NaN counts as 0. The cast drops
    // the fraction: 12.9 gives 12 and -12.9 gives -12.
    const double d = data.GetAmount();
    return std::isfinite(d) ? static_cast<int32_t>(std::clamp(d, -1.0e9, 1.0e9)) : 0;
}

int32_t ClampAdd(int32_t a, int64_t b)
{
    // The sum is made in 64 bits and clamped afterwards, so INT32_MAX plus 10 stays INT32_MAX
    // instead of wrapping to a negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}
} // namespace

CCampaignEvents::CCampaignEvents(CCampaignData& campaign, ICampaignEventFront& front)
    : m_campaign(campaign), m_front(front)
{
}

CCampaignEvents::~CCampaignEvents() = default;

// Reads the event database into the campaign. On failure the database is reset, the cause goes to
// the log and, when pWhy is given, to the caller as well; the campaign can still be played, only
// without world events.
bool CCampaignEvents::LoadEventDatabase(CCampaignData& campaign, std::string* pWhy)
{
    CWrldEventDB& db = campaign.GetEventDB();
    CMyFile file;
    if (!file.Open(WRLD_EVENT_DB_FILE, "rb"))
    {
        db.Reset(true);
        WLIB_Log(75, "CCampaignEvents::LoadEventDatabase - cannot open %s: the campaign plays without world events\n",
                 WRLD_EVENT_DB_FILE);
        if (pWhy)
            *pWhy = std::string("cannot open the event database ") + WRLD_EVENT_DB_FILE;
        return false;
    }
    // Takes away a failure note left by an earlier read, so that the one taken below describes
    // this file.
    WLIB_TakeReadFailure();
    const bool ok = db.Read(file);
    file.Close();
    if (!ok)
    {
        const std::string strDamage = WLIB_TakeReadFailure();
        // A read that fails midway may have filled part of the database; resetting it keeps half a
        // set of events and triggers from being drawn.
        db.Reset(true);
        WLIB_Log(75, "CCampaignEvents::LoadEventDatabase - %s does not read (%s): the campaign plays without world events\n",
                 WRLD_EVENT_DB_FILE, strDamage.c_str());
        if (pWhy)
            *pWhy = std::string("the event database ") + WRLD_EVENT_DB_FILE + " is damaged" +
                    (strDamage.empty() ? std::string() : " (" + strDamage + ")");
    }
    return ok;
}

// A linear search that returns the first event with the id. Null is an ordinary answer: the draw
// skips such a trigger and TriggerNextEvent drops such an occurrence.
const CWrldEvent* CCampaignEvents::FindEvent(int32_t nEventId) const
{
    for (const CWrldEvent* pEvent : m_campaign.GetEventDB().m_listEvents)
        if (pEvent && pEvent->m_nId == nEventId)
            return pEvent;
    return nullptr;
}

CPerson* CCampaignEvents::FindPerson(int32_t nId) const
{
    // Unset ids are stored as -1, so a negative id means nobody and is not looked up.
    return nId < 0 ? nullptr : m_campaign.FindPersonById(nId);
}

void CCampaignEvents::QueueEventData(std::unique_ptr<CEventData> pData)
{
    // Takes ownership and appends at the back without starting to play. A null is dropped here
    // because TriggerNextEvent dereferences whatever it takes from the queue.
    if (pData)
        m_Queue.push_back(std::move(pData));
}

void CCampaignEvents::RememberFlaggedCities()
{
    // Takes a fresh snapshot of the cities in revolt, which condition 0 uses to tell new revolts
    // from old ones. If city 7 is in revolt now and city 9 rises afterwards, only city 9 meets the
    // condition; a city whose revolt has ended drops out at the next snapshot.
    m_KnownIds.Clear();
    for (const CCastle* pCity : m_campaign.GetCastles())
        if (pCity && pCity->m_bInRevolt)
            m_KnownIds.Insert(pCity->GetId());
}

// ---------------------------------------------------------------------------------------------------
// The conditions

bool CCampaignEvents::CheckEventPreconditions(const int32_t* pnCodes, int32_t nSubjectId, const CityMap& cities,
                                              const PersonMap& persons, CEventData* pData)
{
    // No codes means no conditions, so the test is met.
    if (!pnCodes)
        return true;
    const auto itPerson = persons.find(nSubjectId);
    SConditionCity city;
    const bool bMet = CheckConditions(pnCodes, nSubjectId, itPerson == persons.end() ? nullptr : itPerson->second, cities,
                                      persons, city);
    // The city is stored whenever a code named one, even if a later code then failed and the
    // answer is false.
    if (city.bSet && pData)
        pData->SetCastleId(city.nId);
    return bMet;
}

// The codes are read in order and must all hold; the first that fails ends the test. The list ends
// at CONDITION_END or after PARAMETER_COUNT codes. The city is an output, set only by code 2, and
// is kept apart from the event data so that the monthly draw can test a subject before building an
// occurrence for it.
bool CCampaignEvents::CheckConditions(const int32_t* pnCodes, int32_t nSubjectId, CPerson* pPerson,
                                      const CityMap& cities, const PersonMap& persons, SConditionCity& city)
{
    if (!pnCodes)
        return true;
    const int32_t nYear = m_campaign.GetDate().GetYear();
    // Without a nation or a capital the answer is -1, which fails both gold limits below without a
    // separate check.
    auto capitalGold = [](const CPerson& p) -> int64_t {
        const CNation* pNation = p.GetNation();
        const CCastle* pCapital = pNation ? pNation->GetCapital() : nullptr;
        return pCapital ? pCapital->GetResources().m_nTreasury : -1;
    };
    for (int i = 0; i < CWrldEventTrigger::PARAMETER_COUNT; ++i)
    {
        const int32_t nCode = pnCodes[i];
        if (nCode == CONDITION_END)
            return true;
        // An unknown code fails the whole test instead of being passed over, so a trigger with a
        // code this switch does not know cannot fire.
        if (nCode < 0 || nCode > CONDITION_LAST)
            return false;
        if (nCode == 0)
        {
            const auto itCity = cities.find(nSubjectId);
            if (itCity == cities.end() || !itCity->second)
            {
                WLIB_Log(75, "CCampaignEvents::CheckEventPreconditions - no city %d for condition 0\n", nSubjectId);
                return false;
            }
            // Met only by a revolt that began after the last RememberFlaggedCities; one already
            // known then does not raise the event again.
            if (!itCity->second->m_bInRevolt || m_KnownIds.Contains(nSubjectId))
                return false;
            // Skips the person check below, since the subject of this code is a city and there may
            // be no person to go with it.
            continue;
        }
        // The other codes ask about a person.
        if (!pPerson)
        {
            WLIB_Log(75, "CCampaignEvents::CheckEventPreconditions - no person %d for condition %d\n", nSubjectId,
                     nCode);
            return false;
        }
        const bool bRuler = pPerson->GetJob() == PERSON_JOB_RULER;
        switch (nCode)
        {
        case 1:
            // Action 1 applies the same 59 in its own loyalty test when the event is played.
            if (!pPerson->FindsRebellionSupport(59, false))
                return false;
            break;
        case 2:
        {
            CNation* pPlayer = m_campaign.GetNations().FindById(m_campaign.GetPlayerNationId());
            if (!pPlayer || pPlayer->GetRuler() != pPerson)
                return false;
            // Hands back the player's capital, which becomes the event's castle and so the city
            // whose treasury action 6 changes. Without a capital the id is -1.
            city.bSet = true;
            city.nId = pPlayer->GetCapital() ? pPlayer->GetCapital()->GetId() : -1;
            break;
        }
        // The limit itself is enough: a ruler with 5000 in the capital's treasury passes and one
        // with 4999 does not. Code 5 works the same way with 10000.
        case 3:
            if (!bRuler || capitalGold(*pPerson) < 5000)
                return false;
            break;
        // Met by a ruler whose spouse id is not in the person map. The map holds listed persons
        // whether alive or dead, so a spouse who died but is still listed counts as one.
        case 4:
            if (!bRuler || persons.count(pPerson->m_nSpouseId) != 0)
                return false;
            break;
        case 5:
            if (!bRuler || capitalGold(*pPerson) < 10000)
                return false;
            break;
        // Honour 24 passes and 25 does not. Code 9 is the upper counterpart: 76 passes and 75 does
        // not.
        case 6:
            if (pPerson->m_nHonour >= 25)
                return false;
            break;
        case 7:
            if (pPerson->GetRelativePopularity() > 0.25)
                return false;
            break;
        case 8:
            if (pPerson->GetPopularityPerYearRatio(pPerson->GetNation()) < 1.5)
                return false;
            break;
        case 9:
            if (pPerson->m_nHonour <= 75)
                return false;
            break;
        // Fifty is still accepted; 51 is not.
        case 10:
            if (pPerson->GetAge(nYear) > 50)
                return false;
            break;
        case 11:
            // The child roll decides the whole test; later codes are not looked at.
            return bRuler && pPerson->CheckForNewChild();
        default:
            return false;
        }
    }
    // The codes filled the whole array without an end mark, and each of them held.
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The monthly draw

void CCampaignEvents::ProcessPersonEvents()
{
    // The lookup maps hold one entry per id; if two listed objects shared an id, the later one in
    // the list would win.
    CWrldEventDB& db = m_campaign.GetEventDB();
    CityMap cities;
    for (CCastle* pCity : m_campaign.GetCastles())
        if (pCity)
            cities[pCity->GetId()] = pCity;
    PersonMap persons;
    for (CPerson* p : m_campaign.GetPersons())
        if (p)
            persons[p->GetId()] = p;
    // The draw adds and removes no person, city or army and kills no one, so every trigger walks the
    // same subjects: listed once, in list order, each living person with the map's person of its id.
    std::vector<int32_t> cityIds;
    for (const CCastle* pCity : m_campaign.GetCastles())
        if (pCity)
            cityIds.push_back(pCity->GetId());
    std::vector<int32_t> armyIds;
    for (const CWorldArmy* pArmy : m_campaign.GetWorldArmies())
        if (pArmy)
            armyIds.push_back(pArmy->m_nId);
    std::vector<std::pair<int32_t, CPerson*>> living;
    for (const CPerson* p : m_campaign.GetPersons())
        if (p && p->IsAlive())
        {
            const auto it = persons.find(p->GetId());
            living.emplace_back(p->GetId(), it == persons.end() ? nullptr : it->second);
        }

    for (CWrldEventTrigger* pTrigger : db.m_listTriggers)
    {
        if (!pTrigger)
            continue;
        const CWrldEvent* pEvent = FindEvent(pTrigger->m_nEventId);
        if (!pEvent || !pTrigger->MayBeUsed())
            continue;
        // Counts the months in which the trigger was considered, not the times it fired: it rises
        // once per call for a usable trigger, however many subjects fire. It comes after the event
        // lookup, so a trigger without an event uses nothing up.
        ++pTrigger->m_nUseCount;
        const int32_t* pnCodes = pTrigger->m_anParameterIds.data();
        // The occurrence: the trigger's values, the subject in its kind's first slot. The trigger's
        // first eight parameter ids are its condition codes, not ids: they are not kept as such.
        auto makeData = [&](int32_t nSubjectId, int32_t nKind, const SConditionCity& city) {
            auto pData = std::make_unique<CEventData>();
            pData->InitFromTrigger(*pTrigger);
            std::fill(pData->m_anGroup1Ids.begin(), pData->m_anGroup1Ids.begin() + 8, -1);
            pData->m_nSubjectId = nSubjectId;
            pData->m_nEventId = pTrigger->m_nEventId;
            pData->m_nSubjectKind = nKind;
            // These slots must match the layout FillEventTextVariables reads: cities at 0 and 1,
            // persons at 2 and 3, armies at 8 and 9. Person 42 goes to slot 2 and so becomes the
            // first person tag. The slot is written after the fill above, which would otherwise
            // wipe slots 0 and 2.
            const size_t slot = nKind == CWrldEvent::SUBJECT_CITY ? 0 : nKind == CWrldEvent::SUBJECT_PERSON ? 2 : 8;
            pData->m_anGroup1Ids[slot] = nSubjectId;
            if (city.bSet)
                pData->SetCastleId(city.nId);
            return pData;
        };
        // The chance is a fraction, scaled to the range of the draw: 0.5 becomes 50000 out of
        // 100000.
        const double dScaled = pTrigger->m_dChance * 100000.0;
        // Keeps a running count and a bit mask of the condition codes that have fired. Codes 2 and
        // 4 add 4 and 16, so the mask gains 20. The end mark lies outside the valid codes and
        // stops the loop.
        auto noteFired = [&]() {
            ++m_nDrawn;
            for (int32_t nCode : pTrigger->m_anParameterIds)
            {
                if (nCode < 0 || nCode > CONDITION_LAST)
                    break;
                m_dwFiredCodes |= 1u << nCode;
            }
        };
        // The event, not the trigger, decides which kind of subject is walked.
        switch (pEvent->m_nSubjectKind)
        {
        case CWrldEvent::SUBJECT_CITY:
        case CWrldEvent::SUBJECT_WORLD_ARMY:
        {
            const std::vector<int32_t>& ids = pEvent->m_nSubjectKind == CWrldEvent::SUBJECT_CITY ? cityIds : armyIds;
            for (int32_t nId : ids)
            {
                // The occurrence is made only for a subject that meets the conditions.
                SConditionCity city;
                const auto itPerson = persons.find(nId);
                if (!CheckConditions(pnCodes, nId, itPerson == persons.end() ? nullptr : itPerson->second, cities,
                                     persons, city))
                    continue;
                // Drawn only for a subject that met the conditions. Drawing before the test would
                // use up extra random numbers and change the results of the draws that follow.
                const int r = EventDraw(1, 100000, __LINE__);
                // The comparison is strict: a chance of 0.5 fires on draws 1 to 49999.
                if (dScaled > r)
                {
                    noteFired();
                    m_Queue.push_back(makeData(nId, pEvent->m_nSubjectKind, city));
                }
            }
            break;
        }
        case CWrldEvent::SUBJECT_PERSON:
        {
            for (const auto& [nId, p] : living)
            {
                if (!p)
                    continue;
                SConditionCity city;
                if (!CheckConditions(pnCodes, nId, p, cities, persons, city))
                    continue;
                const int r = EventDraw(1, 100000, __LINE__);
                // Rounded and inclusive, unlike the test for cities and armies: a chance of 0.5
                // fires on draws 1 to 50000.
                if (WLIB_Round(pTrigger->m_dChance * 100000.0) >= r)
                {
                    WLIB_Log(WLIB_LOG_TRACE,
                             "Person event of type:%d triggered on person(name:%s,id:%d,job:%d,"
                             "monthssincestartoftime:%d)\n",
                             pTrigger->m_nEventId, p->GetFullName(), p->GetId(), p->GetJob(),
                             m_campaign.GetDate().GetYear() * 12 + m_campaign.GetDate().GetMonth());
                    noteFired();
                    m_Queue.push_back(makeData(nId, CWrldEvent::SUBJECT_PERSON, city));
                }
            }
            break;
        }
        default:
            break; // nations are not drawn here
        }
    }
    // Playing starts only when all triggers have drawn, so no action of a played event can change
    // the subjects while they are being walked. New occurrences stand behind those already queued,
    // in trigger order and then subject order.
    TriggerNextEvent();
}

// ---------------------------------------------------------------------------------------------------
// Showing the events

std::u16string CCampaignEvents::EventText(int nTextNumber, int32_t nEventId) const
{
    // Text 0 is the main message, 1 and up are the options, 3 plus the answer is that option's
    // result, and 7 is the message of the plain notice.
    const std::u16string strRaw = CAMPAIGN_GetShell().GetEventText(nTextNumber, nEventId);
    if (strRaw.empty())
    {
        // Logged only when the shell has event texts at all; without them an empty text is
        // expected and would fill the log.
        if (CAMPAIGN_GetShell().HasEventTexts())
            WLIB_Log(75, "CCampaignEvents - event %d has no text %d: shown empty\n", nEventId, nTextNumber);
        return std::u16string();
    }
    std::u16string strOut;
    // The tags are replaced with the values they hold at this moment, so FillEventTextVariables
    // must run before the texts of an event are fetched.
    m_campaign.GetEventDB().SubstituteTags(strRaw, strOut);
    return strOut;
}

// Works through the queue until an event reaches the front. True means one was shown, whether it
// still waits or was answered at once; false means the queue ran dry or an action ended the
// current event. Occurrences that show nothing are finished inside the loop.
bool CCampaignEvents::TriggerNextEvent()
{
    for (;;)
    {
        WLIB_Log(WLIB_LOG_TRACE, "CCampaignEvents::TriggerNextEvent - Popping event data\n");
        m_bWaitingForPlayer = false;
        // Frees the previous occurrence; references to its data are dead from here on.
        m_pCurrent.reset();
        if (m_Queue.empty())
            return false;
        m_pCurrent = std::move(m_Queue.front());
        m_Queue.pop_front();
        CEventData& data = *m_pCurrent;
        const CWrldEvent* pEvent = FindEvent(data.m_nEventId);
        if (!pEvent)
            continue;

        // The subject's nation.
        const CNation* pNation = nullptr;
        // Kept apart from pNation because an army, person or city may exist without a nation. Such
        // a subject is found, and its event then counts as foreign.
        bool bFound = false;
        switch (data.m_nSubjectKind)
        {
        case CWrldEvent::SUBJECT_WORLD_ARMY:
            if (const CWorldArmy* pArmy = m_campaign.GetWorldArmies().FindById(data.m_nSubjectId))
            {
                bFound = true;
                pNation = pArmy->GetNation();
            }
            break;
        case CWrldEvent::SUBJECT_PERSON:
            if (const CPerson* p = FindPerson(data.m_nSubjectId))
            {
                bFound = true;
                pNation = p->GetNation();
            }
            else
                WLIB_Log(75, "Warning: could not find event subject with personid:%d\n", data.m_nSubjectId);
            break;
        case CWrldEvent::SUBJECT_CITY:
            if (const CCastle* pCity = m_campaign.GetCastles().FindById(data.m_nSubjectId))
            {
                bFound = true;
                pNation = pCity->GetOwnerNation();
            }
            break;
        // The monthly draw makes no occurrence for a nation, but one can arrive through
        // QueueEventData.
        case 3:
            pNation = m_campaign.GetNations().FindById(data.m_nSubjectId);
            bFound = pNation != nullptr;
            break;
        default:
            break;
        }
        // The subject may have gone since it was queued, for instance through an earlier event;
        // the occurrence is then dropped before its actions run.
        if (!bFound)
            continue;
        const bool bForeign = !pNation || pNation->GetId() != m_campaign.GetPlayerNationId();

        // These run for foreign nations too, and before any dialog: a marriage offer or a birth
        // stores its person in the event data, and the texts and the dialog below need that
        // person.
        RunActions(pEvent->m_anMandatoryActionIds.data(), CWrldEvent::ACTION_COUNT);
        if (!m_pCurrent)
            return false; // an action ended the event (the campaign is over)

        const int32_t nOptionsKind = pEvent->m_anDialogKinds[CWrldEvent::DIALOG_MAIN];
        const int32_t nPlainKind = pEvent->m_anDialogKinds[CWrldEvent::DIALOG_MANDATORY];
        // A foreign event ends here with its mandatory actions done. The exception is event 1,
        // which goes on to its dialog unless its plain dialog kind is 4.
        if (bForeign && !(data.m_nEventId == 1 && nPlainKind != 4))
        {
            LapseOffer("the event is another nation's; only the player's own events are shown");
            continue;
        }
        const int nChoices = pEvent->m_bMainDialog ? pEvent->GetChoiceCountClamped() : 0;
        // Means that nothing was asked. QueueEventDialog returns the same value when it refuses,
        // so both cases end in the lapse at the bottom of the loop.
        int32_t nAnswer = -2;
        if (nChoices > 0)
        {
            // Must follow the mandatory actions, which may have set the person the tags name, and
            // precede the EventText calls, which insert the tags.
            FillEventTextVariables();
            std::vector<std::u16string> options;
            for (int k = 1; k <= nChoices; ++k)
                options.push_back(EventText(k, data.m_nEventId));
            nAnswer = QueueEventDialog(nOptionsKind, pEvent->m_astrDialogTexts[CWrldEvent::DIALOG_MAIN].GetString(),
                                       EventText(0, data.m_nEventId), options, data.m_nPersonId);
        }
        else if (!pEvent->m_strMandatoryMessage.IsEmpty() && nPlainKind != 4)
        {
            FillEventTextVariables();
            nAnswer = QueueEventDialog(nPlainKind, pEvent->m_astrDialogTexts[CWrldEvent::DIALOG_MANDATORY].GetString(),
                                       EventText(7, data.m_nEventId), {}, data.m_nPersonId);
        }
        if (nAnswer == ICampaignEventFront::ANSWER_LATER)
        {
            // The current event stays in place for CloseEventDialog, which the front has to call
            // with the answer.
            m_bWaitingForPlayer = true;
            return true;
        }
        if (nAnswer >= 0)
        {
            // The front answered at once: carry the answer out; the next event follows.
            CloseEventDialog(nAnswer);
            // CloseEventDialog has already moved on to the following event, so data and the loop's
            // other locals must not be used any more.
            return true;
        }
        LapseOffer("the event has no dialog to ask it in");
    }
}

void CCampaignEvents::LapseOffer(const char* pszWhy)
{
    const int32_t nId = m_nOfferedPartnerId;
    // Cleared before anything else, so a second call for the same offer finds nobody.
    // CloseEventDialog relies on this, since it may call twice for one answer.
    m_nOfferedPartnerId = -1;
    if (CPerson* pPartner = FindPerson(nId))
    {
        WLIB_Log(WLIB_LOG_TRACE, "CCampaignEvents - the marriage offer of person %d lapses: %s\n", nId, pszWhy);
        // Takes the partner out of the event too, so that a result text shown afterwards does not
        // name a person who has left.
        if (m_pCurrent && m_pCurrent->m_nPersonId == nId)
            m_pCurrent->m_nPersonId = -1;
        pPartner->Die(0, -1, false);
    }
}

// Carries out the answer to the current event and plays the next one. On a marriage offer 1
// accepts and anything else refuses; on an options dialog 1 up to the number of choices picks an
// option; other answers simply close the dialog. After a result notice there is no current event,
// so the call goes straight on to the queue.
void CCampaignEvents::CloseEventDialog(int32_t nAnswer)
{
    m_bWaitingForPlayer = false;
    bool bMarriage = false;
    if (m_pCurrent)
    {
        CEventData& data = *m_pCurrent;
        const CWrldEvent* pEvent = FindEvent(data.m_nEventId);
        bMarriage = pEvent && pEvent->m_bMainDialog && pEvent->GetChoiceCountClamped() > 0 &&
                               pEvent->m_anDialogKinds[CWrldEvent::DIALOG_MAIN] == SEventDialog::KIND_MARRIAGE_OFFER;
        if (bMarriage)
        {
            if (nAnswer == 1)
            {
                // The partner is staying, so the offer is forgotten first; otherwise the next
                // LapseOffer would make the new spouse die.
                m_nOfferedPartnerId = -1;
                AcceptMarriage();
            }
            else
                LapseOffer("declined"); // the partner refused leaves the campaign
        }
        else if (pEvent && nAnswer >= 1 && nAnswer <= pEvent->GetChoiceCountClamped() && pEvent->m_bMainDialog)
        {
            RunActions(pEvent->GetOptionActionIds(nAnswer), CWrldEvent::ACTION_COUNT);
            LapseOffer("made by an option's action, which asks nobody"); // an offer made here is asked about nowhere
            // The option's result text, when it has one, with that option's dialog kind.
            if (m_pCurrent && !pEvent->m_astrOptionTexts[static_cast<size_t>(2 + nAnswer)].IsEmpty())
            {
                // Answer 2 uses the second result dialog, option text 4 to see whether there is a
                // result at all, and event text 5 for the words shown.
                const size_t nDialog = static_cast<size_t>(CWrldEvent::DIALOG_RESULT_1 + nAnswer - 1);
                const int32_t nKind = pEvent->m_anDialogKinds[nDialog];
                // A result only informs, so the two kinds that ask for a decision are not shown
                // here: the answer to them would have no event to act on.
                if (nKind != SEventDialog::KIND_OPTIONS && nKind != SEventDialog::KIND_MARRIAGE_OFFER)
                {
                    FillEventTextVariables();
                    const int32_t n = QueueEventDialog(nKind, pEvent->m_astrDialogTexts[nDialog].GetString(),
                                                       EventText(3 + nAnswer, data.m_nEventId), {},
                                                       data.m_nPersonId);
                    if (n == ICampaignEventFront::ANSWER_LATER)
                    {
                        // A result notice: closing it shows the next event (the current one is done).
                        m_pCurrent.reset();
                        m_bWaitingForPlayer = true;
                        return;
                    }
                }
            }
        }
    }
    // A marriage dialog has settled its offer above, by acceptance or refusal. Any other dialog
    // leaves a partner made by the mandatory actions unasked, and that partner must not stay.
    if (!bMarriage)
        LapseOffer("the event's dialog is no marriage offer");
    if (m_bRulerAssassinated)
        return; // nothing touches a campaign that is over
    TriggerNextEvent();
}

int32_t CCampaignEvents::QueueEventDialog(int32_t nKind, const std::string& strImage, const std::u16string& strMessage,
                                          const std::vector<std::u16string>& options, int32_t nPersonId)
{
    // Automatic play shows nothing. The -2 makes TriggerNextEvent let the event pass and go on
    // with the queue.
    if (m_bAutoPlay)
        return -2;
    if (nKind < SEventDialog::KIND_OPTIONS || nKind > SEventDialog::KIND_PERSON_NOTICE)
        return -2;
    // Happens when OfferMarriage found no one to offer, for example because the subject is already
    // married.
    if (nKind == SEventDialog::KIND_MARRIAGE_OFFER && !FindPerson(nPersonId))
    {
        WLIB_Log(75, "CCampaignEvents::QueueEventDialog - a marriage offer without a person is refused\n");
        return -2;
    }
    SEventDialog dialog;
    dialog.nKind = nKind;
    dialog.nEventId = m_pCurrent ? m_pCurrent->m_nEventId : -1;
    dialog.strImage = strImage;
    dialog.strMessage = strMessage;
    // Only an options dialog carries option texts; a marriage offer reaches the front with its
    // message and person alone.
    if (nKind == SEventDialog::KIND_OPTIONS)
        dialog.options = options;
    dialog.nPersonId = nPersonId;
    // Counted before the front is called, since a front that answers later returns without a
    // result to count.
    ++m_nShown;
    m_dwShownKinds |= 1u << nKind;
    return m_front.QueueEventDialog(dialog);
}

void CCampaignEvents::FillEventTextVariables()
{
    if (!m_pCurrent)
        return;
    const CEventData& data = *m_pCurrent;
    CWrldEventDB& db = m_campaign.GetEventDB();
    const auto& ids = data.m_anGroup1Ids;
    // Each round fills one of two tags per kind: round 0 reads slots 0, 2, 4 and 6, round 1 reads
    // 1, 3, 5 and 7. A slot of -1 leaves its tag as it was, while an id that is set but no longer
    // found makes the tag empty.
    for (int i = 0; i < 2; ++i)
    {
        if (const int32_t nCity = ids[static_cast<size_t>(i)]; nCity != -1)
        {
            const CCastle* pCity = m_campaign.GetCastles().FindById(nCity);
            db.SetTagText(CWrldEventDB::TAG_C1 + i, pCity ? Widen(pCity->GetName().GetString()) : std::u16string());
        }
        if (const int32_t nPerson = ids[static_cast<size_t>(2 + i)]; nPerson != -1)
        {
            const CPerson* p = FindPerson(nPerson);
            db.SetTagText(CWrldEventDB::TAG_P1 + i,
                          p ? CAMPAIGN_GetShell().GetPersonText(p->GetFullName(), p, &m_campaign.GetCastles())
                            : std::u16string());
        }
        if (const int32_t nNation = ids[static_cast<size_t>(4 + i)]; nNation != -1)
        {
            const CNation* pNation = m_campaign.GetNations().FindById(nNation);
            db.SetTagText(CWrldEventDB::TAG_N1 + i, pNation ? Widen(pNation->GetName()) : std::u16string());
        }
        if (const int32_t n = ids[static_cast<size_t>(6 + i)]; n != -1)
            db.SetTagText(CWrldEventDB::TAG_T1 + i, FormatInt(n));
        // For the decimal values 0.0 takes the place of -1 as the mark of an unset slot, so a zero
        // is not written.
        if (const double d = data.m_adGroup1Values[static_cast<size_t>(i)]; d != 0.0)
            db.SetTagText(CWrldEventDB::TAG_DBL1 + i, FormatDecimal(d));
        if (const int32_t n = data.m_anGroup1Ints[static_cast<size_t>(i)]; n != -1)
            db.SetTagText(CWrldEventDB::TAG_INT1 + i, FormatInt(n));
    }
    // The person the actions concern (the partner offered, the child born) is the second person.
    if (const CPerson* p = FindPerson(data.m_nPersonId))
        db.SetTagText(CWrldEventDB::TAG_P2, CAMPAIGN_GetShell().GetPersonText(p->GetFullName(), p, &m_campaign.GetCastles()));
    // The army leader: the second army wins when both are set.
    for (int i = 0; i < 2; ++i)
        if (const int32_t nArmy = ids[static_cast<size_t>(8 + i)]; nArmy != -1)
            if (const CWorldArmy* pArmy = m_campaign.GetWorldArmies().FindById(nArmy))
                if (const CPerson* pLeader = pArmy->GetLeader())
                    db.SetTagText(CWrldEventDB::TAG_A1, CAMPAIGN_GetShell().GetPersonText(pLeader->GetFullName(), pLeader,
                                                                                          &m_campaign.GetCastles()));
}

// ---------------------------------------------------------------------------------------------------
// The actions

void CCampaignEvents::RunActions(const int32_t* pnActions, int nCount)
{
    if (!pnActions)
        return;
    // The current event is tested on each round because an action may end it; the remaining
    // actions then have nothing to work on. A -1 closes a list shorter than nCount.
    for (int i = 0; i < nCount && m_pCurrent; ++i)
    {
        if (pnActions[i] == -1)
            break;
        RunEventAction(pnActions[i]);
    }
}

void CCampaignEvents::RunEventAction(int32_t nAction)
{
    if (!m_pCurrent)
        return;
    CEventData& data = *m_pCurrent;
    // The mask has 32 bits and a wider shift is undefined, so actions outside 0 to 31 are not
    // recorded.
    if (nAction >= 0 && nAction < 32)
        m_dwRunActions |= 1u << nAction;
    // Null unless the event is about a person who can still be found; the actions that change a
    // person then do nothing.
    CPerson* pSubject = data.m_nSubjectKind == CWrldEvent::SUBJECT_PERSON ? FindPerson(data.m_nSubjectId) : nullptr;
    const int32_t nAmount = AmountOf(data);
    const int32_t nMonths = m_campaign.GetDate().GetYear() * 12 + m_campaign.GetDate().GetMonth();
    switch (nAction)
    {
    case 0:
        if (const CCastle* pCity = m_campaign.GetCastles().FindById(data.m_nSubjectId))
        {
            std::string strName = pCity->GetName().GetString();
            if (strName.empty())
                break;
            // Line ends at the back of the name would break the message it is inserted into, so
            // they are removed, and the name is then cut to 512 bytes.
            while (!strName.empty() && (strName.back() == '\n' || strName.back() == '\r'))
                strName.pop_back();
            if (strName.size() > 512)
                strName.resize(512);
            m_campaign.GetEventDB().SetTagText(CWrldEventDB::TAG_C1, Widen(strName.c_str()));
        }
        break;
    case 1:
    {
        // Loyalty is tested again because the person may have changed since the draw. A nation is
        // founded only if the person is still disloyal, and the warning covers both a loyal person
        // and a nation that could not be made.
        CPerson* p = FindPerson(data.m_nSubjectId);
        if (!p)
            WLIB_Log(100, "Government Person rebel event triggered, but person not found!(id:%d)\n", data.m_nSubjectId);
        else if (p->IsDisloyal(59) && m_campaign.CreateNation(p))
            WLIB_Log(100,
                     "Government Person rebel event triggered, for person:(name:%s,id:%d,job:%d,"
                     "monthssincestartoftime:%d)\n",
                     p->GetFullName(), p->GetId(), p->GetJob(), nMonths);
        else
            WLIB_Log(100,
                     "Warning: Government Person rebel event triggered, but person not able to do so!(name:%s,id:%d,"
                     "job:%d,monthssincestartoftime:%d)\n",
                     p->GetFullName(), p->GetId(), p->GetJob(), nMonths);
        break;
    }
    // Actions 2 to 5 each move one trait of the subject by the event's amount; a negative amount
    // lowers it.
    case 2:
        if (pSubject)
            pSubject->m_nSusceptibility = ClampAdd(pSubject->m_nSusceptibility, nAmount);
        break;
    case 3:
        if (pSubject)
            pSubject->m_nAmbition = ClampAdd(pSubject->m_nAmbition, nAmount);
        break;
    case 4:
        if (pSubject)
            pSubject->AdjustPopularity(nAmount, 3, __FILE__, __LINE__);
        break;
    case 5:
        if (pSubject)
            pSubject->m_nHonour = ClampAdd(pSubject->m_nHonour, nAmount);
        break;
    case 6:
        // Uses the event's castle, not its subject: for a trigger with condition 2 that is the
        // player's capital. The amount may be a cost, and the treasury may go below zero: 300 with
        // -500 gives -200.
        if (CCastle* pCity = m_campaign.GetCastles().FindById(data.GetCastleId()))
        {
            int32_t& nGold = pCity->GetResources().m_nTreasury;
            nGold = ClampAdd(nGold, nAmount);
        }
        break;
    case 7:
        // Automatic play could not ask anyone, so no partner is created and none of the offer's
        // random numbers are drawn.
        if (!m_bAutoPlay)
            OfferMarriage();
        break;
    case 10:
        // The child becomes the event's person, and so the second person named in its texts.
        if (pSubject)
            if (CPerson* pChild = pSubject->CreateChild(0))
                data.m_nPersonId = pChild->GetId();
        break;
    default:
        break; // 8, 9 and unknown actions do nothing
    }
}

// Creates the partner as a real person of the campaign before the question is asked, because the
// dialog and its text need someone to show. The current event must be set. Checks that need no
// random numbers come first, so an offer that is skipped leaves the random stream untouched.
void CCampaignEvents::OfferMarriage()
{
    CEventData& data = *m_pCurrent;
    CPerson* pSubject = data.m_nSubjectKind == CWrldEvent::SUBJECT_PERSON ? FindPerson(data.m_nSubjectId) : nullptr;
    CNation* pNation = pSubject ? pSubject->GetNation() : nullptr;
    // The newcomer lives in the capital unless another city is drawn: without a capital (or a subject)
    // there is nowhere to offer from, and no draw is made.
    CCastle* pCapital = pNation ? pNation->GetCapital() : nullptr;
    // Married since the draw (an earlier offer of the month was taken): nobody is offered, nothing drawn.
    if (pSubject && FindPerson(pSubject->m_nSpouseId))
    {
        WLIB_Log(75, "CCampaignEvents - a marriage offer for person %d skipped: married already\n", pSubject->GetId());
        return;
    }
    if (!pCapital)
    {
        WLIB_Log(75, "CCampaignEvents - a marriage offer for person %d skipped: no nation with a capital\n",
                 data.m_nSubjectId);
        return;
    }
    const double dAge = WLIB_RandomGaussian(22.0, 1.0, 0, __FILE__, __LINE__, true, 15.0, 30.0);
    // Guards the cast against a value that is not finite and holds the age to 15 to 30 once more;
    // the fraction is dropped, so 22.9 becomes 22.
    const int32_t nAge = std::clamp(static_cast<int32_t>(std::isfinite(dAge) ? dAge : 22.0), 15, 30);
    CCastle* pHome = nullptr;
    for (const auto& e : pNation->GetOwnCities())
    {
        if (!e.pObject)
            continue;
        // Each city in turn has a chance of 200 in 1000, and the first hit ends the search: 20
        // percent for the first city, 16 for the second, 12.8 for the third. With two cities the
        // capital is the fallback in 64 percent of cases.
        const int r = EventDraw(1, 1000, __LINE__);
        if (r <= 200)
        {
            pHome = e.pObject;
            break;
        }
    }
    if (!pHome)
        pHome = pCapital;
    CPerson* pNew = m_campaign.NewPerson(-1);
    if (!pNew)
    {
        WLIB_Log(75, "CCampaignEvents - a marriage offer for person %d: no person id free, nobody offered\n",
                 pSubject->GetId());
        return;
    }
    // The eighth argument depends on the subject's sex: 1 when the subject is male, 0 otherwise.
    if (!pNew->GenerateRandom(pNew->GetId(), "data\\cmn", pHome, &m_campaign, -1, true, nullptr,
                              pSubject->IsMale() ? 1 : 0, nAge, nullptr))
    {
        // NewPerson has already entered the newcomer in the campaign, so one that could not be
        // generated is taken out again instead of staying behind unfinished.
        m_campaign.GetPersons().Remove(pNew, true);
        WLIB_Log(75, "CCampaignEvents - a marriage offer for person %d: no name lists, nobody offered\n",
                 pSubject->GetId());
        return;
    }
    pNew->SetNation(pNation->GetId());
    pNew->SetBaseCityId(-1);
    pNew->SetBaseCityLink(nullptr);
    pNew->SetBaseCity(pHome->GetId(), false);
    pNew->RemoveFromAllPosts();
    const int r = EventDraw(1, 100, __LINE__);
    // Draws 70 to 100, 31 in 100, give a partner with a secret, split evenly between flags 8 and
    // 512. The job tells AcceptMarriage which case it has: a dependant is genuine, and among the
    // others flag 8 marks the assassin.
    if (r > 69)
    {
        // Secretly an assassin or a corrupter.
        pNew->SetJob(PERSON_JOB_NONE);
        const int k = EventDraw(0, 1, __LINE__);
        pNew->m_nPhilosophyFlag = k == 0 ? 8 : 512;
    }
    else
    {
        pNew->SetJob(PERSON_JOB_DEPENDANT);
        // Only the newcomer's side is linked for now; the subject's spouse id stays unchanged
        // until the offer is accepted.
        pNew->m_nSpouseId = pSubject->GetId();
    }
    // Stored twice for different ends: the event's copy serves the dialog, the texts and the
    // acceptance, while the other lets LapseOffer find the partner if nobody accepts.
    data.m_nPersonId = pNew->GetId();
    m_nOfferedPartnerId = pNew->GetId();
}

void CCampaignEvents::AcceptMarriage()
{
    CEventData& data = *m_pCurrent;
    CPerson* pSubject = FindPerson(data.m_nSubjectId);
    CPerson* pPartner = FindPerson(data.m_nPersonId);
    // An answer that comes late may find either person gone; nothing is changed then.
    if (!pSubject || !pPartner)
    {
        WLIB_Log(75, "CCampaignEvents - a marriage answered without both persons (%d, %d)\n", data.m_nSubjectId,
                 data.m_nPersonId);
        return;
    }
    if (pPartner->GetJob() == PERSON_JOB_DEPENDANT && FindPerson(pSubject->m_nSpouseId))
    {
        // Married meanwhile (a front that answers later may have two offers open): this one lapses.
        m_nOfferedPartnerId = pPartner->GetId();
        // The caller cleared the noted partner before accepting, so the id is put back just above;
        // without it LapseOffer would find nobody and the partner would stay.
        LapseOffer("accepted after the person had married meanwhile");
        return;
    }
    // A genuine partner is married on both sides with the same date, then sent to the subject's
    // city when the two live apart. A partner with a secret is not linked: flag 8 leads to the
    // assassination attempt, and the remaining case is only logged.
    if (pPartner->GetJob() == PERSON_JOB_DEPENDANT)
    {
        pSubject->SetSpouseId(pPartner->GetId());
        pPartner->SetSpouseId(pSubject->GetId());
        pSubject->m_MarriageDate = m_campaign.GetDate();
        pPartner->m_MarriageDate = m_campaign.GetDate();
        if (pPartner->GetBaseCityId() != pSubject->GetBaseCityId())
            if (CCastle* pFrom = pPartner->GetBaseCityLink())
                pFrom->SendPersonTo(pPartner, pSubject->GetBaseCityLink());
    }
    else if (pPartner->m_nPhilosophyFlag == 8)
        ResolveAssassinationAttempt(*pPartner);
    else
        WLIB_Log(100, "CCampaignEvents - person %d married a corrupter (%d)\n", pSubject->GetId(), pPartner->GetId());
}

// Maps a cause of death to the key of its text, not to the text itself. Causes without a case,
// such as 0 and 1, get the key for an unknown death, so the result is never null.
const char* CCampaignEvents::GetDeathCauseKey(int32_t nCause)
{
    switch (nCause)
    {
    case 2:
        return "LOCALTEXT_WRLD_DEATH_DLG_ASSASSIN";
    case 3:
        return "LOCALTEXT_WRLD_DEATH_DLG_PROTECTING_ASSASSINEE";
    case 4:
        return "LOCALTEXT_WRLD_DEATH_DLG_PERFORMING_ASSASSIN";
    case 5:
        return "LOCALTEXT_WRLD_DEATH_DLG_PERFORMING_NEG";
    case 6:
        return "LOCALTEXT_WRLD_DEATH_DLG_PERFORMING_STEAL";
    case 7:
        return "LOCALTEXT_WRLD_DEATH_DLG_DIED_NATURAL";
    case 8:
        return "LOCALTEXT_WRLD_DEATH_DLG_EX_RULER";
    case 9:
        return "LOCALTEXT_WRLD_DEATH_DLG_BATTLE";
    case 10:
        return "LOCALTEXT_WRLD_DEATH_DLG_CAPTURED";
    case 11:
        return "LOCALTEXT_WRLD_DEATH_DLG_NATION_TAKEN_OVER";
    default:
        return "LOCALTEXT_WRLD_DEATH_DLG_UNKNOWN";
    }
}
