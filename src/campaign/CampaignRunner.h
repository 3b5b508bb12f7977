// CCampaignRunner: runs a campaign headless, turn after turn, with whatever campaign rules exist, and
// checks the campaign's invariants after every turn. The command-line front end is
// tools/campaign (vellgard-campaign); tests and benchmarks use the class directly.
//
// A run: seed the counted stream 0, load one campaign from a campaign list file (or adopt one built in
// memory), then per turn: the persons' month (RunPersonsMonth), and for each month of the turn the campaign
// month (CCampaignData::AdvanceMonth) followed by the city upkeep (RunCityUpkeep); then
// the travellers' status counters lowered by the same number of steps (as the world map's end of turn
// does), the invariant check and one report line. The campaign's bytes are those a campaign list file
// holding only this campaign gets (CCampaignDataList::Write into memory); the report carries their
// 64-bit FNV-1a hash.
#pragma once

#include "base/Date.h"
#include "base/RandStream.h"
#include "base/RandomStreams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCampaignData;
class CCastleList;
class CCampaignEventListener;
class CNation;
class CPersonMemory;

// The master list of campaign starts.
constexpr const char* CAMPAIGN_MASTER_LIST_FILE = "data\\wrld\\wrld_data_CampaignStartMasterList.ste";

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
    // "month 1 date -259/01 nations 4 cities 16 persons 40 armies 4 draws 1234 hash 0123456789abcdef"
    // (the month of the date counted from 1).
    std::string ToString() const;
};

class CCampaignRunner
{
public:
    CCampaignRunner();
    ~CCampaignRunner();
    CCampaignRunner(const CCampaignRunner&) = delete;
    CCampaignRunner& operator=(const CCampaignRunner&) = delete;

    // Seeds stream 0 of the runner's own random set with nSeed, then reads the campaign with that id
    // from a campaign list file (a documented game path or a host path) inside a scope of that set.
    // False, with the reason in strError, when the file cannot be opened or read or holds no such
    // campaign.
    bool Load(const char* pszListFile, int32_t nCampaignId, uint32_t nSeed, std::string& strError);
    // Runs a campaign made in memory (the runner owns it from now on). The runner's random set becomes
    // a copy of the current one, so the campaign goes on drawing as from one stream.
    void Adopt(std::unique_ptr<CCampaignData> pCampaign);

    // The runner's own random streams: every load, turn, round trip and write of the runner draws from
    // them (inside a CRandomScope), never from another runner's or the process's default set.
    CRandomStreams& GetRandomStreams() { return m_Streams; }
    const CRandomStreams& GetRandomStreams() const { return m_Streams; }

    // Monthly steps per turn (1: one turn is one month; the world map uses 3).
    void SetStepsPerTurn(int32_t n) { m_nStepsPerTurn = n < 1 ? 1 : n; }
    int32_t GetStepsPerTurn() const { return m_nStepsPerTurn; }
    // Whether every turn writes the campaign to hash its bytes (on by default; off for timing the
    // rules alone).
    void SetHashEachTurn(bool b) { m_bHashEachTurn = b; }

    // One turn; false, with the broken invariant in strError, when a check fails.
    bool RunTurn(SCampaignTurnReport& report, std::string& strError);

    // The city upkeep of one month, after the calendar month (the world map's computer step and
    // month end): gross income and city tax, trade income into the treasury, the player-run cities'
    // budgets, salaries and budgets of every city, reserve limits, militia and recruitment from the
    // budgets, previous budgets and requirements, and the construction progress. Checks as it goes
    // that the budget recruitment keeps each reserve within its limit (or where it was), that no
    // expenses take a treasury below 0 and that no city figure is NaN; false with the first
    // breach in strError.
    bool RunCityUpkeep(std::string& strError);
    // Whether each turn runs the city upkeep (on by default).
    void SetCityUpkeep(bool b) { m_bCityUpkeep = b; }

    // The invariants of a campaign between turns; false with the first one broken in strError.
    bool CheckInvariants(std::string& strError) const;

    // ---- relations between nations (CampaignRunnerRelations.cpp) ----
    // Treaties and wars are two-sided between the campaign's nations, and no nation is in its own
    // treaty or war sets; false with the first breach in strError. Part of CheckInvariants.
    static bool CheckRelationInvariants(CCampaignData& campaign, std::string& strError);

    // The campaign's bytes as a campaign list file holding only it; false when a write failed.
    bool GetBytes(std::vector<uint8_t>& bytes);
    // Writes those bytes to a file (safe save: the old file stays when the write fails).
    bool Save(const char* pszPath, std::string& strError);

    static uint64_t Hash(const std::vector<uint8_t>& bytes);

    // The persons' month of one turn (run before the campaign month): every city's residents in
    // job-rank order, each through CPerson::RunMonthlyPersonStep.
    static void RunPersonsMonth(CCampaignData& campaign);
    // Whether every monthly list of a person's memory holds at most twelve months.
    static bool MemoryWithinMonths(const CPersonMemory& memory);

    // ---- the city part of a month (CastleMonth.cpp's rules; body in CampaignRunnerCities.cpp) ----
    // The computer step of the city part of one month: gross income, trade income, the player-run
    // cities' budgets, growth and taxes, salaries and budgets, the nine monthly steps of every city,
    // previous budgets, the computer-run cities' management and army raising (the month-end
    // construction is the caller's). Checks every city afterwards (CheckCityMonth); false with the
    // first breach.
    bool RunCityMonth(std::string& strError);
    // Population 100..9,999,999, happiness and unrest 0..100, philosophy shares summing to 1 within
    // 1e-9 (or all 0, which the drift leaves alone), 0 <= reserved gold <= treasury, no reserve count
    // below 0, no city double that is not a finite number.
    bool CheckCityMonth(std::string& strError) const;
    // Whether each month runs the city month in place of the city upkeep (on by default).
    void SetCityMonth(bool b) { m_bCityMonth = b; }
    bool m_bCityMonth = true;

    // ---- the whole turn (CampaignRunner.cpp) ----
    // The computer step of a turn, once before the nations: the cities' month, the persons' month
    // and the computer-run cities' management. False with the first breach in strError.
    bool RunComputerStep(std::string& strError);
    // One nation's part of the turn: its month (policy, orders, diplomacy), then its supplies.
    bool RunNationStep(CNation& nation, std::string& strError);
    // The supplies of one nation: every army of the nation (world army list order) eats its month
    // and loads from its home city, then tops up from a nearby city; the nation's cities lose 1 % of
    // their supplies; armies whose morale is 0 or less lose a tenth.
    static void RunNationSupplies(CCampaignData& campaign, CNation& nation);
    // Deletes the armies (of the nation; null: of every nation) without a living general or without
    // soldiers, after their generals have left them.
    static void DeleteArmiesWithoutSoldiers(CCampaignData& campaign, const CNation* pNation);
    // After the last nation: the monthly steps of the calendar (the steps per turn), the nation
    // refresh, construction, and the travellers' status counters.
    bool RunMonthClose(std::string& strError);
    // The strict checks of every month on top of CheckInvariants: the world army list validates,
    // figures in range, treaties symmetric, the ruler invariant, philosophy shares sum to 1.
    bool CheckStrict(std::string& strError) const;
    static bool CheckStrict(CCampaignData& campaign, std::string& strError);
    // Whether every turn runs the strict checks (on by default).
    void SetStrictChecks(bool b) { m_bStrictChecks = b; }
    // Observer mode: no nation is the player's, so the computer runs every nation and city.
    void SetObserverMode();
    // Writes the campaign, reads the bytes back into a fresh campaign list and writes that again:
    // false, with the first differing offset in strError, unless both writes give the same bytes.
    // (Reading draws from stream 0, as every load does.)
    bool CheckRoundTrip(std::string& strError);
    // Whether a turn that starts a new year runs CheckRoundTrip (off by default).
    void SetRoundTripEachYear(bool b) { m_bRoundTripEachYear = b; }

    // ---- the nations' step (CampaignNations.cpp) -------------------------------------------------
    // How the runner answers what a computer nation puts to the player's nation (the world map would
    // ask the player): accept every offer, refuse every offer, or a choice drawn from the runner's
    // own generator (a CRandStream seeded by SetOfferAnswer, one draw per answer, accepted when the
    // draw is odd; stream 0 is not drawn). A declaration of war is always carried out.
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
    // campaign's player nation id and every nation's computer-controlled mark.
    void SetPlayerNation(int32_t nNationId);
    // The world map's debug switch: computer rules act on the player's nation like on any other.
    void SetForce(bool b) { m_bForce = b; }
    void SetOfferAnswer(EOfferAnswer answer, uint32_t nSeed = 0)
    {
        m_eOfferAnswer = answer;
        m_AnswerStream.Seed(nSeed);
    }
    // Whether each turn runs the nations' step (on by default).
    void SetNationsStep(bool b) { m_bNationsStep = b; }
    // Each nation in nation-list order from the acting nation: monthly statistics, city classes, the
    // nation's month, the computer nation's foreign policy (a request answered by the fixed policy)
    // and its government step, and the end of joint-attack agreements older than 24 months. False
    // with the first broken nation invariant in strError.
    bool RunNationsStep(std::string& strError);
    // One nation's part of that step (the whole turn's nation step calls it for each nation).
    bool RunNationMonth(CNation& nation, std::string& strError);
    // The matters put to the player's nation since the run began, in order.
    const std::vector<SRequest>& GetRequests() const { return m_Requests; }
    // The nation invariants the nations' step keeps: no nation in its own sets, wars and treaties
    // two-sided, tax rates within 0.05..0.5; false with the first breach.
    bool CheckNationInvariants(std::string& strError) const;

    CCampaignData* GetCampaign() const { return m_pCampaign.get(); }
    int32_t GetTurn() const { return m_nTurn; }

private:
    // The city upkeep's shared steps: each city's trade income of the month into its treasury; the
    // month's salaries and budgets, false (with the city in strError) when they took a treasury that
    // was not below 0 below it.
    static void AddTradeIncome(CCastleList& cities);
    static bool RunCheckedExpenses(CCastleList& cities, std::string& strError);

    class CListener;
    CRandomStreams m_Streams;
    std::unique_ptr<CCampaignData> m_pCampaign;
    std::unique_ptr<CListener> m_pListener;
    int32_t m_nStepsPerTurn = 1;
    int32_t m_nTurn = 0;
    bool m_bHashEachTurn = true;
    bool m_bCityUpkeep = true;
    bool m_bStrictChecks = true;
    bool m_bRoundTripEachYear = false;

    // ---- the nations' step (CampaignNations.cpp) ----
    bool AnswerOffer();
    bool m_bNationsStep = true;
    bool m_bForce = false;
    EOfferAnswer m_eOfferAnswer = OFFER_ACCEPT;
    CRandStream m_AnswerStream{0u};
    std::vector<SRequest> m_Requests;
};
