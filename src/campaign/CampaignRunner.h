// CCampaignRunner: runs a campaign headless, turn after turn, and checks it. The command-line front
// end is tools/campaign (vellgard-campaign); tests and benchmarks use the class directly.
//
// A run: seed the runner's own stream 0, load one campaign from a campaign list file (or adopt one
// built in memory), then per turn the world map's end of turn (CCampaignTurn, campaign/CampaignTurn.h)
// with the runner as the turn's observer (its checks after every step) and as its front (the player's
// answers by its --answer mode, armies walked at once, notices counted), followed by the turn's report
// line. The campaign's bytes are those a campaign
// list file holding only this campaign gets (CCampaignDataList::Write into memory); the report carries
// their 64-bit FNV-1a hash. The runner holds no rule of the turn: everything that changes the campaign
// is the turn's.
#pragma once

#include "base/Date.h"
#include "base/RandStream.h"
#include "base/RandomStreams.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignEvents.h"
#include "campaign/CampaignSession.h"
#include "campaign/CampaignTurn.h"

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

class CCampaignData;
class CMyFile;
class CCastle;
class CNation;
class CPersonMemory;
class CResidentTable;
class CWorldArmy;

// The data folder new persons are generated from (their name lists).
constexpr const char* CAMPAIGN_DATA_FOLDER = "data\\cmn";

// What one turn reports.
struct SCampaignTurnReport
{
    int32_t nTurn = 0;        // 1 for the first turn
    CDate date;               // the campaign date after the turn
    int nNations = 0;
    int nCities = 0;
    int nPersons = 0;
    int nArmies = 0;
    int32_t nDraws = 0;       // counted draws of stream 0 since the seeding
    uint64_t nHash = 0;       // FNV-1a of the campaign's bytes
    int nBirths = 0;          // listener events of the turn
    int nComingOfAge = 0;
    int nDeaths = 0;
    int32_t nEngagements = 0; // engagements of the turn (their own line, EngagementLine)
    SEngagementKinds engagementKinds; // the same by kind
    // The yearly ranking of the turn, when it ran: "ranking date -269/01 military nations 3 1 2".
    std::string strRanking;
    // The player's nation was lost in the turn: the campaign is over.
    bool bCampaignEnded = false;
    int nEventsDrawn = 0;     // world events that fired in the turn (the events step on)
    int nEventsShown = 0;     // events, notices and offers put to the player in the turn
    // "events 1 drawn 3 shown 1" (the line of the events step).
    std::string EventsToString() const;
    // "month 1 date -259/01 nations 4 cities 16 persons 40 armies 4 draws 1234 hash 0123456789abcdef"
    // (the month of the date counted from 1).
    std::string ToString() const;
    // "engagements 3 field 1 siege 1 garrison 1 fallen 0 fleet 1": the line the command line prints
    // after the turn's line while the engagements step is on (apart, so that the turn's line stays as it
    // was): the number of engagements, then by kind (garrison: the sieges in which a garrison fought).
    std::string EngagementLine() const;
};

class CCampaignRunner : public ICampaignTurnFront, public CCampaignStepObserver, public ICampaignEventFront
{
public:
    CCampaignRunner();
    ~CCampaignRunner() override;
    CCampaignRunner(const CCampaignRunner&) = delete;
    CCampaignRunner& operator=(const CCampaignRunner&) = delete;

    // Seeds stream 0 of the runner's own random set with nSeed, then reads the campaign with that id
    // from a campaign list file (a documented game path or a host path) inside a scope of that set.
    // False, with the reason in strError, when the file cannot be opened or read or holds no such
    // campaign.
    bool Load(const char* pszListFile, int32_t nCampaignId, uint32_t nSeed, std::string& strError);
    // True when the game folder (the working folder) holds the data a campaign needs to play as the
    // game plays it; otherwise false, with the missing files named in strError (and logged). The
    // command line asks it before it loads a campaign (a test may load one outside a game folder).
    static bool CheckGameData(std::string& strError);
    // Runs a campaign made in memory (the runner owns it from now on), after preparing its world
    // (CCampaignData::PrepareWorld). The runner's random set becomes a copy of the current one, so the
    // campaign goes on drawing as from one stream.
    void Adopt(std::unique_ptr<CCampaignData> pCampaign);
    // Seeds stream 0 of the runner's own random set with nSeed and builds the generated campaign of
    // that many cities and nations in its scope (CCampaignGenerator::Build), then prepares its world
    // as Load does. False, with the reason in strError, for sizes the generator refuses.
    bool Generate(int32_t nCities, int32_t nNations, uint32_t nSeed, std::string& strError);

    // The runner's own random streams: every load, turn, round trip and write of the runner draws from
    // them (inside a CRandomScope), never from another runner's or the process's default set.
    CRandomStreams& GetRandomStreams() { return m_Session.GetStreams(); }
    const CRandomStreams& GetRandomStreams() const { return m_Session.GetStreams(); }
    // The campaign with its random set, routes, events object and preparation (campaign/CampaignSession.h),
    // as the world map holds its own: the command line sets the map data up through it.
    CCampaignSession& GetSession() { return m_Session; }

    // Monthly steps per turn (1: one turn is one month; the world map uses 3).
    void SetStepsPerTurn(int32_t n) { m_nStepsPerTurn = n < 1 ? 1 : n; }
    int32_t GetStepsPerTurn() const { return m_nStepsPerTurn; }
    // Whether every turn writes the campaign to hash its bytes (on by default; off for timing the
    // rules alone).
    void SetHashEachTurn(bool b) { m_bHashEachTurn = b; }

    // One turn (CCampaignTurn advanced to its end inside the runner's random scope, the runner observing
    // and walking every army at once), then the yearly round trip when asked for, the report and the
    // checks between turns; false, with the broken invariant in strError, when a check fails.
    bool RunTurn(SCampaignTurnReport& report, std::string& strError);

    // The world map's steps the turn runs (CCampaignTurn::EWorldStep), all off by default; a run with
    // all of them off prints the golden lines.
    void SetWorldStep(int32_t nStep, bool bOn);
    uint32_t GetWorldSteps() const { return m_dwWorldSteps; }
    // Armies move (the route step, CCampaignTurn::STEP_ROUTES; the command line's --movement): computer
    // nations' armies plan and walk their routes, cities share their supplies along the supply paths,
    // and new armies get their care. Off by default. Before the first turn with it on, every army
    // takes its reach and supply path as the world map gives them when it takes a campaign
    // (CWorldArmyRoutes::PrepareArmies); set the map data up before that turn.
    void SetArmyMovement(bool bOn) { SetWorldStep(CCampaignTurn::STEP_ROUTES, bOn); }

    // ---- the checks -------------------------------------------------------------------------------
    // The invariants of a campaign between turns; false with the first one broken in strError: the
    // persons (CheckPersons), the members of cities, nations and armies (CheckMembers) and the
    // relations between nations (CheckRelationInvariants).
    bool CheckInvariants(std::string& strError) const;
    // No null entry, unique ids, bound to this campaign; only the player's dead ruler is dead; resident
    // of the base city; a grown dependant is the ruler's spouse; figures in range; memory within twelve
    // months.
    static bool CheckPersons(CCampaignData& campaign, std::string& strError);
    // Residents, generals, governors, post holders and army generals are persons of the campaign; a
    // ruler holds the ruler's job.
    static bool CheckMembers(CCampaignData& campaign, std::string& strError);
    // Treaties and wars are two-sided between the campaign's nations, and no nation is in its own
    // treaty or war sets; false with the first breach in strError (CampaignRunnerRelations.cpp).
    static bool CheckRelationInvariants(CCampaignData& campaign, std::string& strError);
    // Whether every monthly list of a person's memory holds at most twelve months.
    static bool MemoryWithinMonths(const CPersonMemory& memory);
    // After the computer step (CampaignRunnerCities.cpp): population 100..9,999,999, happiness and
    // unrest 0..100, philosophy shares summing to 1 within 1e-9 (or all 0, which the drift leaves
    // alone), 0 <= reserved gold <= treasury, no reserve count below 0, no city double that is not a
    // finite number.
    bool CheckCityMonth(std::string& strError) const;
    // The strict checks of every monthly step: the world army list validates, figures in range,
    // treaties symmetric, the ruler invariant, philosophy shares sum to 1.
    bool CheckStrict(std::string& strError) const;
    static bool CheckStrict(CCampaignData& campaign, std::string& strError);
    // CheckStrict's checks of one army of the campaign (the army validates, its id is none of
    // *pIdsSeen's when given, which then takes it, its figures are in range); the residents' table may
    // serve several armies.
    static bool CheckArmyStrict(CWorldArmy* pArmy, CResidentTable& residents, std::string& strError,
                                std::set<int32_t>* pIdsSeen = nullptr);
    // Whether every monthly step runs the strict checks (on by default).
    void SetStrictChecks(bool b) { m_bStrictChecks = b; }
    // After the nations' steps (CampaignRunnerNations.cpp): no nation in its own sets, wars and
    // treaties two-sided, no treaty with an enemy, computer nations' tax rates within 0.05..0.5.
    bool CheckNationInvariants(std::string& strError) const;
    // Writes the campaign, reads the bytes back into a fresh campaign list and writes that again:
    // false, with the first differing offset in strError, unless both writes give the same bytes.
    // (Reading draws from stream 0, as every load does: from the runner's set.)
    bool CheckRoundTrip(std::string& strError);
    // Whether a turn that starts a new year runs CheckRoundTrip (off by default).
    void SetRoundTripEachYear(bool b) { m_bRoundTripEachYear = b; }

    // ---- CCampaignStepObserver: the checks after each step of the turn ----
    // A treasury that was not below 0 is not below 0 after the month's salaries and budgets.
    bool AfterCityExpenses(const CCastle& city, int32_t nTreasuryBefore, std::string& strError) override;
    // CheckCityMonth.
    bool AfterComputerStep(CCampaignData& campaign, std::string& strError) override;
    // The nation made at most three proposals.
    bool AfterNationStep(CCampaignData& campaign, CNation& nation, std::string& strError) override;
    // CheckNationInvariants.
    bool AfterNations(CCampaignData& campaign, std::string& strError) override;
    // CheckStrict (when on), naming the step.
    bool AfterMonthlyStep(CCampaignData& campaign, int32_t nStep, std::string& strError) override;
    // CheckStrict (when on), naming the world map's step.
    bool AfterWorldStep(CCampaignData& campaign, int32_t nStep, std::string& strError) override;
    // After a step of a walking army that met nobody, the strict checks of what the step changed: the
    // walking army's (CheckArmyStrict); a step with an engagement has them all (AfterWorldStep), and
    // so has one whose army is gone. What a step might have changed beyond its army is found by the
    // checks after the nation's foreign-armies step at the latest.
    bool AfterArmyMoved(CCampaignData& campaign, int32_t nArmyId, std::string& strError) override;

    // ---- the bytes -------------------------------------------------------------------------------
    // The campaign's bytes as a campaign list file holding only it; false when a write failed.
    bool GetBytes(std::vector<uint8_t>& bytes);
    // Writes those bytes to a file (safe save: the old file stays when the write fails), straight through
    // the file's buffer.
    bool Save(const char* pszPath, std::string& strError);

    static uint64_t Hash(const std::vector<uint8_t>& bytes);
    // Hash(the campaign's bytes), folded as they are written (CMyFile::OpenHashWrite): the campaign is
    // never held written out whole, so that a turn neither stores nor reads its megabytes again. False
    // when a write failed.
    bool HashCampaign(uint64_t& nHash);

    // ---- the player's nation and the answers (CampaignRunnerNations.cpp) ---------------------------
    // How the runner answers what a computer nation puts to the player's nation (the world map asks
    // the player): accept every offer, refuse every offer, or a choice drawn from the runner's own
    // generator (a CRandStream seeded by SetOfferAnswer, one draw per answer, accepted when the draw
    // is odd; stream 0 is not drawn). A declaration of war is always carried out.
    enum EOfferAnswer
    {
        OFFER_ACCEPT = 0,
        OFFER_REFUSE,
        OFFER_SEEDED
    };
    // One matter put to the player's nation.
    struct SRequest
    {
        int32_t nNationId = -1; // the nation that put it
        int32_t nCode = 0;      // NATION_REQUEST_* (1..5)
        bool bAccepted = false; // the runner's answer (a declaration of war: carried out)
    };
    // The player's nation: -1 (default) runs in observer mode, every nation computer-run. Sets the
    // campaign's player nation id and every nation's computer-controlled mark. False, changing
    // nothing, when the campaign holds no nation of that id (or no campaign is held).
    bool SetPlayerNation(int32_t nNationId);
    // Observer mode: no nation is the player's, so the computer runs every nation and city.
    void SetObserverMode();
    // The world map's debug switch, handed to the turn (CCampaignTurn::SetForce).
    void SetForce(bool b) { m_bForce = b; }
    bool GetForce() const { return m_bForce; }
    void SetOfferAnswer(EOfferAnswer answer, uint32_t nSeed = 0)
    {
        m_eOfferAnswer = answer;
        m_AnswerStream.Seed(nSeed);
    }
    // ICampaignTurnFront: answers with the --answer mode and records the request.
    bool AnswerRequest(CNation& from, CNation& player, int32_t nCode) override;
    // ICampaignTurnFront: counts the notice (the world map shows it); the yearly ranking becomes the
    // turn's ranking line.
    void Notice(const SCampaignNotice& notice) override;
    // ICampaignTurnFront: a nation joining the player's is answered by the --answer mode (recorded
    // as a request of code 0); the civil rewards and a captured city's personnel are cancelled, as the
    // world map does until their dialogs are built, and logged.
    int32_t AskPlayer(const SCampaignQuestion& question) override;
    // Every world-map step that needs no army movement on or off (migration, joining, capital armies,
    // influence, yearly ranking).
    void SetWorldStepsWithoutMovement(bool bOn);
    // What the world map's steps did in the turns run so far.
    const SWorldCounts& GetWorldCounts() const { return m_WorldCounts; }
    // ICampaignEventFront: the answers to the world events, marriage offers and visitors, by the
    // --answer mode: accept takes the first option, says yes to a marriage and receives a visitor;
    // refuse closes without a choice, says no and sends the visitor away; seeded draws one answer from
    // the runner's own generator (the option 1 + draw % options; yes when the draw is odd).
    int32_t QueueEventDialog(const SEventDialog& dialog) override;
    int32_t PresentVisitor(const SVisitorPresentation& visitor) override;
    void DeathNotice(const SDeathNotice& notice) override;
    // The campaign's world events and life (exists while a campaign is held).
    CCampaignEvents* GetEvents() const { return m_Session.GetEvents(); }
    // The notices of the run so far, all kinds, and of one kind (SCampaignNotice::EKind).
    int GetNoticeCount() const { return m_nNotices; }
    int GetNoticeCount(int32_t nKind) const;
    // The matters put to the player's nation since the run began, in order.
    const std::vector<SRequest>& GetRequests() const { return m_Requests; }

    CCampaignData* GetCampaign() const { return m_Session.GetCampaign(); }
    int32_t GetTurn() const { return m_nTurn; }

private:
    // Owns the campaign from now on: listener, random set, turn count.
    void Take(std::unique_ptr<CCampaignData> pCampaign);

    class CListener;
    CCampaignSession m_Session; // the campaign, its random set, routes and events object
    std::unique_ptr<CListener> m_pListener;
    int m_nShownInTurn = 0;
    int32_t m_nStepsPerTurn = 1;
    int32_t m_nTurn = 0;
    bool m_bHashEachTurn = true;
    bool m_bStrictChecks = true;
    bool m_bRoundTripEachYear = false;
    size_t m_nLastBytes = 0; // the size of the campaign's last bytes (GetBytes)

    // Writes the campaign as a campaign list file holding only it.
    bool WriteCampaignList(CMyFile& file);
    uint32_t m_dwWorldSteps = 0;
    int m_nNotices = 0;
    std::string m_strRanking; // the ranking line of the turn running
    SWorldCounts m_WorldCounts;
    std::map<int32_t, int> m_NoticesByKind;

    // ---- the answers (CampaignRunnerNations.cpp) ----
    bool AnswerOffer();
    bool m_bForce = false;
    EOfferAnswer m_eOfferAnswer = OFFER_ACCEPT;
    CRandStream m_AnswerStream{0u};
    std::vector<SRequest> m_Requests;
};
