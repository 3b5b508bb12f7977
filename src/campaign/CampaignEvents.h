// CCampaignEvents: the campaign's life between the turns' big steps, as the world map plays it and the
// headless runner replays it: the month's world events (the event database's triggers drawn on their
// subjects, the events shown one at a time and their actions run), royal heirs, visitors at court and
// the jobless, assassins, the death and coming-of-age notices, and nations reacting to foreign armies
// on their land.
//
// Whatever is shown to the player goes through an ICampaignEventFront: the world map queues dialogs and
// answers later (CloseEventDialog when the player closes one); the runner answers at once by its
// --answer policy. The object lives as long as its owner holds the campaign: the events waiting to be
// shown and the cities flagged at the last turn end carry over from one turn to the next.
//
// Every draw is one counted draw of stream 0 (base/wlib_math.h), one per statement.
#pragma once

#include "people/IntSet.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCampaignData;
class CCastle;
class CEventData;
class CNation;
class CPerson;
class CWrldEvent;
class CWrldEventTrigger;

// An event's dialog as the front is to show it.
struct SEventDialog
{
    enum EKind
    {
        KIND_OPTIONS = 0,       // the event with its options (dialog type 14)
        KIND_NOTICE = 1,        // a notice with the picture and the text
        KIND_MARRIAGE_OFFER = 2, // the marriage offer (dialog type 55) for the person
        KIND_PERSON_NOTICE = 3  // a notice about the person (the person's card)
    };
    int32_t nKind = KIND_NOTICE;
    int32_t nEventId = -1;
    std::string strImage;                 // the event's picture (game path; empty: the default)
    std::u16string strMessage;            // the description (options) or the outcome text
    std::vector<std::u16string> options;  // the option labels, as many as the event offers
    int32_t nPersonId = -1;               // the event's person (the partner or child), or -1
};

// A death the player is told of.
struct SDeathNotice
{
    int32_t nPersonId = -1;
    int32_t nNationId = -1;
    int32_t nCityId = -1;       // the person's base city: an own-nation notice waits there
    int32_t nCause = 0;
    bool bOwnNation = false;    // true: the castle notice list; false: the popup queue
    const char* pszCauseKey = nullptr;    // the cause's text key (last line)
    const char* pszRelationKey = nullptr; // the spouse or child line (null: none)
};

// A visitor presented to the player.
struct SVisitorPresentation
{
    enum EType
    {
        TYPE_VISITOR = 49,  // received at court (CDlgNonVendorVisitor)
        TYPE_ASSASSIN = 50  // a disguised assassin: receiving him is the attempt
    };
    int32_t nType = TYPE_VISITOR;
    int32_t nPersonId = -1;
    int32_t nShownKind = 0; // the visitor kind the dialog shows (a disguised assassin's cover)
};

// A nation's reaction to a foreign army on its land, when the army's nation is the player's.
struct SForeignArmyNotice
{
    int32_t nNationId = -1;  // the reacting nation
    int32_t nArmyNationId = -1;
    bool bWar = false;       // it declared war (else its friendliness fell by 10)
    bool bOthersUpset = false; // the declaration upset other nations too
};

class ICampaignEventFront
{
public:
    // An answer the front will give later, when the player closes the dialog.
    static constexpr int32_t ANSWER_LATER = -1;

    virtual ~ICampaignEventFront() = default;
    // An event's dialog. The answer at once (the runner): the option chosen, 1 for the first; for a
    // marriage offer 1 yes, 0 no; 0 for a notice. ANSWER_LATER: the front shows it and calls
    // CCampaignEvents::CloseEventDialog when it closes. Default: the first option, every offer
    // refused.
    virtual int32_t QueueEventDialog(const SEventDialog& dialog);
    // A death notice (default: none shown).
    virtual void DeathNotice(const SDeathNotice& notice);
    // A child of the player's ruler came of age (default: none shown).
    virtual void ComingOfAge(CPerson& person);
    // A visitor presented at the player's court: 1 received, 0 sent away, ANSWER_LATER (the front
    // calls CCampaignEvents::ResolveAssassinationAttempt when the player receives an assassin).
    // Default: sent away.
    virtual int32_t PresentVisitor(const SVisitorPresentation& visitor);
    // The outcome of an assassination attempt on the player's ruler (the message's text key; bSuccess:
    // the campaign ends when the notice closes). Default: nothing.
    virtual void AssassinationResult(const char* pszKey, bool bSuccess);
    // A nation reacted to the player's army on its land. Default: nothing.
    virtual void ForeignArmyNotice(const SForeignArmyNotice& notice);
};

class CCampaignEvents
{
public:
    // Condition codes of a trigger (-1 ends the list).
    static constexpr int32_t CONDITION_END = -1;
    static constexpr int32_t CONDITION_LAST = 11;

    // Neither the campaign nor the front is owned; both must outlive the object.
    CCampaignEvents(CCampaignData& campaign, ICampaignEventFront& front);
    ~CCampaignEvents();
    CCampaignEvents(const CCampaignEvents&) = delete;
    CCampaignEvents& operator=(const CCampaignEvents&) = delete;

    // Replaces the campaign's event database by the one in WRLD_EVENT_DB_FILE; without that file (or
    // when it does not read) the campaign plays with none: the database is emptied, and the log says
    // so. False in that case, with why in *pWhy when given ("the event database ... is damaged (...)").
    static bool LoadEventDatabase(CCampaignData& campaign, std::string* pWhy = nullptr);

    // Autoplay: nothing is shown to the player and no marriage is offered.
    void SetAutoPlay(bool b) { m_bAutoPlay = b; }
    bool IsAutoPlay() const { return m_bAutoPlay; }

    // ---- world events ----
    using CityMap = std::map<int32_t, CCastle*>;
    using PersonMap = std::map<int32_t, CPerson*>;
    // The trigger's condition codes on the subject (a city id for code 0, a person id for the others):
    // true at -1 or after the tenth. A code above 11 or a subject the map does not hold fails. Code 2
    // makes the capital of the player's nation the event's city (pData, when given); code 11 ends the
    // test with the person's child roll.
    bool CheckEventPreconditions(const int32_t* pnCodes, int32_t nSubjectId, const CityMap& cities,
                                 const PersonMap& persons, CEventData* pData = nullptr);
    // The city code 2 names for the occurrence, when it was looked at and met.
    struct SConditionCity
    {
        bool bSet = false;
        int32_t nId = -1;
    };
    // CheckEventPreconditions on the person already found for the subject (null: none); code 2's city
    // goes into city rather than into an occurrence, which the draw makes only for a subject that passes.
    bool CheckConditions(const int32_t* pnCodes, int32_t nSubjectId, CPerson* pPerson, const CityMap& cities,
                         const PersonMap& persons, SConditionCity& city);
    // The monthly draw: every trigger still in use is counted and evaluated on every subject of its
    // event's kind; the events that fire wait in the queue; then the first of them is shown.
    void ProcessPersonEvents();
    // Shows the next waiting event: its subject looked up, its immediate actions run, its dialog put
    // to the front. False when none waits. With a front that answers at once, the answer is carried
    // out and the next event follows, until one waits for the player or none is left.
    bool TriggerNextEvent();
    // The player closed the current event's dialog: the chosen option's actions run (options),
    // answered 1 (yes) a marriage offer makes the two spouses; then the next event is shown.
    void CloseEventDialog(int32_t nAnswer);
    // One action on the current event.
    void RunEventAction(int32_t nAction);
    // The database's tag texts from the current event's fields.
    void FillEventTextVariables();
    // Puts a dialog of kind 0-3 to the front (nothing under autoplay, nothing for another kind or a
    // marriage offer without a person). Returns the front's answer, or -2 when nothing was queued.
    int32_t QueueEventDialog(int32_t nKind, const std::string& strImage, const std::u16string& strMessage,
                             const std::vector<std::u16string>& options, int32_t nPersonId);

    // The current event (null when none), and how many wait.
    CEventData* GetCurrentEventData() const { return m_pCurrent.get(); }
    size_t GetWaitingEventCount() const { return m_Queue.size(); }
    // Whether a dialog put to the front waits for the player's answer (the front answers later).
    bool IsWaitingForPlayer() const { return m_bWaitingForPlayer; }
    // Adds an event to the end of the queue (the draw does; tests too).
    void QueueEventData(std::unique_ptr<CEventData> pData);
    // The city ids flagged at the last turn end (condition code 0 passes only for others).
    CIntSet& GetKnownIds() { return m_KnownIds; }
    // Refills the known ids from the cities whose event flag (in revolt) is set now.
    void RememberFlaggedCities();
    // Events shown (dialogs put to the front) and events drawn since the object was made.
    int32_t GetShownEventCount() const { return m_nShown; }
    int32_t GetDrawnEventCount() const { return m_nDrawn; }
    // What the events have done since the object was made, as bit masks: the condition codes of the
    // events that fired (bit n: code n), the dialog kinds put to the front, the actions run.
    uint32_t GetFiredCodes() const { return m_dwFiredCodes; }
    uint32_t GetShownKinds() const { return m_dwShownKinds; }
    uint32_t GetRunActions() const { return m_dwRunActions; }
    // The text key of a death cause's last line.
    static const char* GetDeathCauseKey(int32_t nCause);

    // ---- persons ----
    // A royal heir for the nation's ruler (a spouse made first when he has none); or the popularity of
    // his children grows towards 90 % of his.
    void ProvideRoyalHeir(CNation& nation);
    // Every jobless person may move to a nearby city; then every city's visitors, in city-list order.
    void ProcessVisitorsAndJobless();
    // A city's visitors: perhaps a new one (none when ten are there), assassins strike, the others
    // may be received at the capital.
    void ProcessCityVisitors(CCastle& city);
    // The visitor's attempt on the ruler of the player's nation (the player received him).
    void ResolveAssassinationAttempt(CPerson& assassin);
    // True once an assassin killed the player's ruler: the campaign ends when the notice closes.
    bool IsCampaignLost() const { return m_bRulerAssassinated; }
    // The listener slots (the world map and the runner forward their campaign's events here).
    void OnPersonDied(CPerson* pPerson, int32_t nCause);
    void OnPersonCameOfAge(CPerson* pPerson);
    // Builds the death notice and routes it: to the castle notice list for the player's own nation,
    // else to the popup queue.
    void ShowPersonDeathNotice(CPerson& person, int32_t nCause, bool bOwnNation);

    // ---- nations ----
    // The other nations react to the nation's armies on their land (each nation once per call).
    void ReactToForeignArmies(CNation& nation);

private:
    const CWrldEvent* FindEvent(int32_t nEventId) const;
    // Runs an action list, stopping at the first -1.
    void RunActions(const int32_t* pnActions, int nCount);
    void OfferMarriage();
    void AcceptMarriage();
    // An offer nobody is asked about (a foreign event, or no marriage dialog) lapses: the partner
    // offered leaves the campaign, as one declined does. The rules let it lapse without the player
    // seeing it, so the log says why (`pszWhy`) at the trace level only.
    void LapseOffer(const char* pszWhy);
    CPerson* FindPerson(int32_t nId) const;
    // The event text with the database's tags; a missing text is the empty text, logged.
    std::u16string EventText(int nTextNumber, int32_t nEventId) const;

    CCampaignData& m_campaign;
    ICampaignEventFront& m_front;
    bool m_bAutoPlay = false;
    bool m_bRulerAssassinated = false;
    std::deque<std::unique_ptr<CEventData>> m_Queue;
    std::unique_ptr<CEventData> m_pCurrent;
    bool m_bWaitingForPlayer = false; // the current event's dialog is open at the front
    int32_t m_nOfferedPartnerId = -1; // the partner the current event offers, until answered
    CIntSet m_KnownIds;
    int32_t m_nShown = 0;
    int32_t m_nDrawn = 0;
    uint32_t m_dwFiredCodes = 0;
    uint32_t m_dwShownKinds = 0;
    uint32_t m_dwRunActions = 0;
};
