// CCampaignTurn: the end of one campaign turn, as the world map's end of turn runs it. The world map
// mode (CDDModeWrld::EndTurn) and the headless campaign runner run this same object; the order of its
// steps is written once, in CCampaignTurn::Run (docs/campaign-turn.md lists it).
//
// The turn draws from whatever random set is current (base/wlib_math.h): its owner (the runner, the
// world map) holds a CRandomScope of its own set while the turn runs.
#pragma once

#include <cstdint>
#include <string>

class CCampaignData;
class CCastle;
class CNation;

// What the player's nation is asked during a turn: the offers and requests a computer nation puts to
// it. The world map asks the player with dialogs; the runner answers with its --answer mode.
class IPlayerAnswers
{
public:
    virtual ~IPlayerAnswers() = default;
    // nCode is NATION_REQUEST_MILITARY_TREATY, _POLITICAL_TREATY, _TRADE_TREATY, _PEACE (1..4: true
    // accepts, and the turn signs the treaty or the peace; false refuses) or NATION_REQUEST_WAR (5: the
    // declaration has already been carried out; the answer is not used).
    virtual bool AnswerRequest(CNation& from, CNation& player, int32_t nCode) = 0;
};

// Told after each step of a turn; any call may stop the turn with an error (its checks failed).
class CCampaignStepObserver
{
public:
    virtual ~CCampaignStepObserver() = default;
    // After one city's monthly salaries and budgets in the computer step (the treasury as it was before
    // them).
    virtual bool AfterCityExpenses(const CCastle& city, int32_t nTreasuryBefore, std::string& strError);
    // After the computer step (the cities' month, the persons' month, the computer cities' management).
    virtual bool AfterComputerStep(CCampaignData& campaign, std::string& strError);
    // After one nation's step (its month, then its armies' supplies).
    virtual bool AfterNationStep(CCampaignData& campaign, CNation& nation, std::string& strError);
    // After the last nation's step.
    virtual bool AfterNations(CCampaignData& campaign, std::string& strError);
    // After each monthly step of the month close (nStep 0 for the first).
    virtual bool AfterMonthlyStep(CCampaignData& campaign, int32_t nStep, std::string& strError);
};

class CCampaignTurn
{
public:
    // Neither the campaign, the answers nor the observer is owned; all must outlive the turn.
    CCampaignTurn(CCampaignData& campaign, IPlayerAnswers& answers, CCampaignStepObserver* pObserver = nullptr);

    // The world map's debug switch: the computer rules act on the player's nation like on any other (and
    // put nothing to the player).
    void SetForce(bool b) { m_bForce = b; }

    // One turn of nSteps monthly steps (the world map uses 3): the computer step, each nation's step in
    // nation-list order from the acting nation, the month close. False, with the reason in strError,
    // when the observer stopped it or a rule met a campaign it cannot go on with.
    bool Run(int32_t nSteps, std::string& strError);

    // ---- the steps of Run, public so that tests and benchmarks can run one ----
    // 1. The computer step: the cities' month (RunCityMonth), then every resident's month.
    bool RunComputerStep(std::string& strError);
    // The city part of the computer step: gross income, trade income, the player-run cities' budgets,
    // growth and taxes, salaries and budgets, the nine monthly steps of every city, previous budgets,
    // then every city's computer management and the computer-run cities' army raising.
    bool RunCityMonth(std::string& strError);
    // Every city's residents in job-rank order (highest first), each through RunMonthlyPersonStep.
    static void RunPersonsMonth(CCampaignData& campaign);
    // 2. One nation's step: its month (RunNationMonth), then its armies' supplies.
    bool RunNationStep(CNation& nation, std::string& strError);
    // The nation's month: monthly statistics, city classes, its month (policy, orders); for a computer
    // nation (any nation with the force switch) its foreign policy, a request to the player's nation
    // put to the answers and carried out, and its government step; joint attacks older than 24 months
    // end.
    bool RunNationMonth(CNation& nation, std::string& strError);
    // Every army of the nation (world army list order) eats its month and loads from its home city,
    // then tops up from a nearby city; the nation's cities lose 1 % of their supplies; armies whose
    // morale is 0 or less lose a tenth; armies left without generals or soldiers are deleted.
    static void RunNationSupplies(CCampaignData& campaign, CNation& nation);
    // Deletes the armies (of the nation; null: of every nation) without a living general or without
    // soldiers, after their generals have left them.
    static void DeleteArmiesWithoutSoldiers(CCampaignData& campaign, const CNation* pNation);
    // 3. The month close: the nation refresh, nSteps monthly steps of the calendar (each followed by
    // the removal of armies left without generals), the month-end construction, travellers' status
    // counters lowered by nSteps.
    bool RunMonthClose(int32_t nSteps, std::string& strError);

private:
    CCampaignData& m_campaign;
    IPlayerAnswers& m_answers;
    CCampaignStepObserver* m_pObserver;
    bool m_bForce = false;
};
