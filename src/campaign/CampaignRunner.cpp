#include "campaign/CampaignRunner.h"

#include "base/MyFile.h"
#include "base/SafeSave.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignEventListener.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/NationMilitaryPlan.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonMemory.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <map>
#include <cstdio>
#include <set>

// Counts the campaign's events of a turn and notes a birth outside the first month of a year.
class CCampaignRunner::CListener : public CCampaignEventListener
{
public:
    explicit CListener(CCampaignData* pCampaign) : m_pCampaign(pCampaign) {}
    void OnPersonDied(CPerson*, int32_t) override { ++m_nDeaths; }
    void OnPersonCameOfAge(CPerson*) override { ++m_nComingOfAge; }
    void OnChildBorn(CPerson* pChild) override
    {
        ++m_nBirths;
        if (m_pCampaign->GetDate().GetMonth() != 0 && m_strBadBirth.empty())
        {
            char sz[160];
            std::snprintf(sz, sizeof(sz), "person %d was born in month %d (births come only in month 0)",
                          pChild ? pChild->GetId() : -1, m_pCampaign->GetDate().GetMonth());
            m_strBadBirth = sz;
        }
    }
    void OnWorldArmyRemoved(CWorldArmy*) override {}
    void ResetCounts()
    {
        m_nBirths = m_nComingOfAge = m_nDeaths = 0;
    }

    CCampaignData* m_pCampaign;
    int m_nBirths = 0;
    int m_nComingOfAge = 0;
    int m_nDeaths = 0;
    std::string m_strBadBirth;
};

std::string SCampaignTurnReport::ToString() const
{
    char sz[256];
    std::snprintf(sz, sizeof(sz),
                  "month %d date %d/%02d nations %d cities %d persons %d armies %d draws %d hash %016" PRIx64,
                  nTurn, date.GetYear(), date.GetMonth() + 1, nNations, nCities, nPersons, nArmies, nDraws, nHash);
    return sz;
}

CCampaignRunner::CCampaignRunner() = default;

CCampaignRunner::~CCampaignRunner()
{
    if (m_pCampaign)
        m_pCampaign->SetListener(nullptr, false);
}

bool CCampaignRunner::Load(const char* pszListFile, int32_t nCampaignId, uint32_t nSeed, std::string& strError)
{
    // The campaign's draws on load (philosophy shares, hint queues) come from the runner's own set.
    CRandomScope scope(m_Streams);
    WLIB_SeedRandom(0, nSeed);
    CMyFile file;
    if (!pszListFile || !file.Open(pszListFile, "rb"))
    {
        strError = std::string("cannot open the campaign list ") + (pszListFile ? pszListFile : "(none)");
        return false;
    }
    CIntSet wanted;
    wanted.Insert(nCampaignId);
    CCampaignDataList list;
    if (!list.Read(file, &wanted))
    {
        strError = std::string("cannot read the campaign list ") + pszListFile;
        return false;
    }
    CCampaignData* pCampaign = list.GetCampaign(nCampaignId);
    if (!pCampaign)
    {
        strError = "the campaign list " + std::string(pszListFile) + " holds no campaign " + std::to_string(nCampaignId);
        return false;
    }
    list.RemoveById(nCampaignId, false);
    Adopt(std::unique_ptr<CCampaignData>(pCampaign));
    return true;
}

void CCampaignRunner::Adopt(std::unique_ptr<CCampaignData> pCampaign)
{
    if (m_pCampaign)
        m_pCampaign->SetListener(nullptr, false);
    m_pCampaign = std::move(pCampaign);
    // Go on from the set the campaign was made with (the runner's own during Load).
    m_Streams = WLIB_GetCurrentRandomStreams();
    m_pListener = std::make_unique<CListener>(m_pCampaign.get());
    m_pCampaign->SetListener(m_pListener.get(), false);
    m_nTurn = 0;
}

bool CCampaignRunner::MemoryWithinMonths(const CPersonMemory& m)
{
    const int n = CPersonMemory::HISTORY_MONTHS;
    for (const CIntList* l : {&m.m_jobHistory, &m.m_popularityHistory, &m.m_complaintHistory, &m.m_baseCityHistory,
                              &m.m_friendlyStaffHistory, &m.m_cityStrengthHistory, &m.m_popularityRatioHistory})
        if (l->GetCount() > n)
            return false;
    for (const CIntList& l : m.m_satisfactionByCause)
        if (l.GetCount() > n)
            return false;
    for (const CIntList& l : m.m_popularityByCause)
        if (l.GetCount() > n)
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The persons' month of the world map's computer step: for every city, its residents in job-rank
// order (highest first), each with achievement, review, loyalty step and memory snapshot.
void CCampaignRunner::RunPersonsMonth(CCampaignData& campaign)
{
    for (CCastle* pCity : campaign.GetCastles())
    {
        if (!pCity)
            continue;
        CPersonList residents(pCity->GetResidentList());
        residents.SortByJobRank();
        for (CPerson* p : residents)
            if (p)
                p->RunMonthlyPersonStep();
    }
}

bool CCampaignRunner::RunTurn(SCampaignTurnReport& report, std::string& strError)
{
    CRandomScope scope(m_Streams);
    if (!m_pCampaign)
    {
        strError = "no campaign";
        return false;
    }
    m_pListener->ResetCounts();
    // The world map's end of turn: the computer step once, each nation in list order from the acting
    // nation, the month close.
    if (!RunComputerStep(strError))
        return false;
    std::vector<CNation*> order;
    for (CNation* pNation : m_pCampaign->GetNations())
        if (pNation)
            order.push_back(pNation);
    const auto itActive = std::find_if(order.begin(), order.end(), [this](const CNation* p) {
        return p->GetId() == m_pCampaign->GetActiveNationId();
    });
    if (itActive != order.end())
        std::rotate(order.begin(), itActive, order.end());
    for (CNation* pNation : order)
    {
        // A nation an earlier one removed (joined, conquered) has no turn.
        if (m_pCampaign->GetNations().Contains(pNation) && !RunNationStep(*pNation, strError))
            return false;
    }
    const int32_t nYearBefore = m_pCampaign->GetDate().GetYear();
    if (!RunMonthClose(strError))
        return false;
    if (m_bRoundTripEachYear && m_pCampaign->GetDate().GetYear() != nYearBefore && !CheckRoundTrip(strError))
        return false;
    ++m_nTurn;

    report = SCampaignTurnReport();
    report.nTurn = m_nTurn;
    report.date = m_pCampaign->GetDate();
    report.nNations = m_pCampaign->GetNations().GetCount();
    report.nCities = m_pCampaign->GetCastles().GetCount();
    report.nPersons = m_pCampaign->GetPersons().GetCount();
    report.nArmies = m_pCampaign->GetWorldArmies().GetCount();
    report.nBirths = m_pListener->m_nBirths;
    report.nComingOfAge = m_pListener->m_nComingOfAge;
    report.nDeaths = m_pListener->m_nDeaths;
    if (m_bHashEachTurn)
    {
        std::vector<uint8_t> bytes;
        if (!GetBytes(bytes))
        {
            strError = "the campaign could not be written";
            return false;
        }
        report.nHash = Hash(bytes);
    }
    report.nDraws = WLIB_GetRandomCount();
    if (!m_pListener->m_strBadBirth.empty())
    {
        strError = m_pListener->m_strBadBirth;
        return false;
    }
    return CheckInvariants(strError) && (!m_bStrictChecks || CheckStrict(strError));
}

void CCampaignRunner::AddTradeIncome(CCastleList& cities)
{
    for (CCastle* pCity : cities)
        if (pCity)
        {
            pCity->m_nTradeIncome = pCity->GetTradeIncome();
            CCastleResource& r = pCity->GetResources();
            r.m_nTreasury = static_cast<int32_t>(
                std::clamp<int64_t>(static_cast<int64_t>(r.m_nTreasury) + pCity->m_nTradeIncome, INT32_MIN, INT32_MAX));
        }
}

bool CCampaignRunner::RunCheckedExpenses(CCastleList& cities, std::string& strError)
{
    char sz[256];
    for (CCastle* pCity : cities)
    {
        if (!pCity)
            continue;
        const int32_t nBefore = pCity->GetResources().m_nTreasury;
        pCity->RunMonthlyExpenses(pCity->m_nControlFlags);
        if (nBefore >= 0 && pCity->GetResources().m_nTreasury < 0)
        {
            std::snprintf(sz, sizeof(sz), "city %d: expenses took the treasury from %d to %d", pCity->GetId(), nBefore,
                          pCity->GetResources().m_nTreasury);
            strError = sz;
            return false;
        }
    }
    return true;
}

bool CCampaignRunner::RunCityUpkeep(std::string& strError)
{
    CRandomScope scope(m_Streams);
    if (!m_pCampaign)
    {
        strError = "no campaign";
        return false;
    }
    CCastleList& cities = m_pCampaign->GetCastles();
    char sz[256];
    // 1. Gross income and the city's tax; 2. trade income of the month into the treasury.
    for (CCastle* pCity : cities)
        if (pCity)
            pCity->CollectCityIncome();
    AddTradeIncome(cities);
    // 3. The player-run cities' budgets from their shares.
    for (CCastle* pCity : cities)
        if (pCity && !pCity->IsComputerControlled())
            pCity->UpdateBuildingCapacities();
    // 4. Salaries and budgets: a treasury that was not below 0 never ends below 0.
    if (!RunCheckedExpenses(cities, strError))
        return false;
    // 5. Requirements, reserve limits, militia and recruitment from the budgets.
    static constexpr int kReserveTypes[] = {0, 1, 2, 4, 6, 8};
    for (CCastle* pCity : cities)
    {
        if (!pCity)
            continue;
        pCity->UpdateBuildingCapacities();
        pCity->UpdateReserveLimits();
        pCity->TopUpMilitia();
        int32_t anBefore[9] = {};
        for (int t : kReserveTypes)
            anBefore[t] = pCity->GetResources().GetReserveCount(t);
        pCity->BuyFromBudgets();
        for (int t : kReserveTypes)
        {
            const int32_t n = pCity->GetResources().GetReserveCount(t);
            const int32_t nLimit = pCity->GetResources().GetReserveLimit(t);
            if (n < 0 || n > std::max(anBefore[t], nLimit))
            {
                std::snprintf(sz, sizeof(sz), "city %d: reserve of unit type %d is %d (limit %d, before %d)",
                              pCity->GetId(), t, n, nLimit, anBefore[t]);
                strError = sz;
                return false;
            }
        }
    }
    // 6. Budgets and requirements become the previous ones; 7. construction advances.
    for (CCastle* pCity : cities)
        if (pCity)
            pCity->KeepPreviousBudgets();
    cities.AdvanceConstruction();
    for (CCastle* pCity : cities)
    {
        std::string strWhat;
        if (pCity && !pCity->CheckFiniteFigures(strWhat))
        {
            strError = "city " + std::to_string(pCity->GetId()) + ": " + strWhat + " is not a number";
            return false;
        }
    }
    return true;
}

bool CCampaignRunner::CheckInvariants(std::string& strError) const
{
    if (!m_pCampaign)
    {
        strError = "no campaign";
        return false;
    }
    CCampaignData& c = *m_pCampaign;
    char sz[256];
    auto fail = [&](const char* psz) {
        strError = psz;
        return false;
    };

    // Persons: no null entry, unique ids, bound to this campaign; only the player's dead ruler is dead.
    std::set<const CPerson*> persons;
    std::set<int32_t> ids;
    const int32_t nDeadRuler = c.GetPlayerDeadRulerId();
    for (const CPerson* p : c.GetPersons())
    {
        if (!p)
            return fail("the person list holds an unbound entry");
        if (!ids.insert(p->GetId()).second)
        {
            std::snprintf(sz, sizeof(sz), "person id %d appears twice in the person list", p->GetId());
            return fail(sz);
        }
        persons.insert(p);
        if (p->GetCampaign() != &c)
        {
            std::snprintf(sz, sizeof(sz), "person %d does not point at its campaign", p->GetId());
            return fail(sz);
        }
        if (p->GetId() != nDeadRuler && (!p->IsAlive() || p->m_nStatus < 0))
        {
            std::snprintf(sz, sizeof(sz), "person %d is dead (status %d) but still in the campaign", p->GetId(),
                          p->m_nStatus);
            return fail(sz);
        }
    }
    for (const CPerson* p : c.GetPersons())
    {
        if (p->GetId() == nDeadRuler)
            continue;
        const CCastle* pCity = p->GetBaseCityLink();
        if (pCity && !pCity->GetResidentList().Contains(p))
        {
            std::snprintf(sz, sizeof(sz), "person %d is not among the residents of his base city %d", p->GetId(),
                          pCity->GetId());
            return fail(sz);
        }
        // A grown family member without a post is either the ruler's spouse or has come of age.
        if (p->m_nJob == PERSON_JOB_DEPENDANT && p->GetAge() >= 15)
        {
            const CNation* pNation = p->GetNation();
            if (!pNation)
                pNation = c.GetNations().FindById(p->GetNationId());
            const int32_t nRuler = pNation && pNation->GetRuler() ? pNation->GetRuler()->GetId() : -1;
            if (p->m_nSpouseId != nRuler)
            {
                std::snprintf(sz, sizeof(sz), "person %d of job 128 is %d and not the ruler's spouse", p->GetId(),
                              p->GetAge());
                return fail(sz);
            }
        }
    }
    // The persons' figures stay in range; every memory list holds at most twelve months.
    for (const CPerson* p : c.GetPersons())
    {
        if (p->m_nLoyalty < 0 || p->m_nLoyalty > 100 || p->m_nSatisfaction < 0 || p->m_nSatisfaction > 100 ||
            p->m_nPopularity < 0 || p->m_nPopularity > MAX_POPULARITY)
        {
            std::snprintf(sz, sizeof(sz), "person %d out of range: loyalty %d satisfaction %d popularity %d",
                          p->GetId(), p->m_nLoyalty, p->m_nSatisfaction, p->m_nPopularity);
            return fail(sz);
        }
        if (!CCampaignRunner::MemoryWithinMonths(p->GetMemory()))
        {
            std::snprintf(sz, sizeof(sz), "person %d keeps more than %d months in his memory", p->GetId(),
                          CPersonMemory::HISTORY_MONTHS);
            return fail(sz);
        }
    }
    auto known = [&](const CPerson* p) { return p == nullptr || persons.count(p) != 0; };

    // Cities: residents, generals and governor are persons of the campaign.
    for (const CCastle* pCity : c.GetCastles())
    {
        if (!pCity)
            return fail("the city list holds a null entry");
        for (const CPerson* p : pCity->GetResidentList())
            if (!p || !known(p))
            {
                std::snprintf(sz, sizeof(sz), "city %d lists a resident who is not in the campaign", pCity->GetId());
                return fail(sz);
            }
        for (const CPerson* p : pCity->GetGeneralList())
            if (!p || !known(p))
            {
                std::snprintf(sz, sizeof(sz), "city %d lists a general who is not in the campaign", pCity->GetId());
                return fail(sz);
            }
        if (!known(pCity->GetGovernor()))
        {
            std::snprintf(sz, sizeof(sz), "city %d has a governor who is not in the campaign", pCity->GetId());
            return fail(sz);
        }
    }
    // Nations: post holders are persons of the campaign; the ruler holds the ruler's job.
    for (const CNation* pNation : c.GetNations())
    {
        if (!pNation)
            return fail("the nation list holds a null entry");
        for (int post = 0; post < CNation::POST_COUNT; ++post)
            if (!known(pNation->GetPostHolder(static_cast<CNation::EPost>(post))))
            {
                std::snprintf(sz, sizeof(sz), "nation %d: post %d is held by a person not in the campaign",
                              pNation->GetId(), post);
                return fail(sz);
            }
        if (const CPerson* pRuler = pNation->GetRuler(); pRuler && pRuler->m_nJob != PERSON_JOB_RULER)
        {
            std::snprintf(sz, sizeof(sz), "nation %d: ruler %d has job %d", pNation->GetId(), pRuler->GetId(),
                          pRuler->m_nJob);
            return fail(sz);
        }
    }
    // Relations: treaties and wars two-sided, no nation in its own sets.
    if (!CheckRelationInvariants(c, strError))
        return false;
    // World armies: generals are persons of the campaign.
    for (const CWorldArmy* pArmy : c.GetWorldArmies())
    {
        if (!pArmy)
            return fail("the world army list holds a null entry");
        for (const CPerson* p : pArmy->m_Generals)
            if (!p || !known(p))
            {
                std::snprintf(sz, sizeof(sz), "world army %d lists a general who is not in the campaign",
                              pArmy->m_nId);
                return fail(sz);
            }
    }
    return true;
}

bool CCampaignRunner::GetBytes(std::vector<uint8_t>& bytes)
{
    CRandomScope scope(m_Streams);
    if (!m_pCampaign)
        return false;
    CCampaignDataList list;
    list.AddTail(m_pCampaign.get());
    CMyFile file;
    file.OpenMemoryWrite();
    const bool ok = list.Write(file);
    list.Clear(false); // the runner keeps the campaign
    if (!ok)
        return false;
    bytes = *file.GetMemoryBytes();
    return true;
}

bool CCampaignRunner::Save(const char* pszPath, std::string& strError)
{
    std::vector<uint8_t> bytes;
    if (!GetBytes(bytes))
    {
        strError = "the campaign could not be written";
        return false;
    }
    CMyFile file;
    if (!pszPath || !file.Open(pszPath, "swb"))
    {
        strError = std::string("cannot open ") + (pszPath ? pszPath : "(none)") + " for writing";
        return false;
    }
    const bool written = bytes.empty() || file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (!SAFESAVE_Finish(file, written, "CCampaignRunner::Save", pszPath))
    {
        strError = std::string("cannot write ") + pszPath;
        return false;
    }
    return true;
}

uint64_t CCampaignRunner::Hash(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes)
    {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}


// ---------------------------------------------------------------------------------------------------
// The whole turn

bool CCampaignRunner::RunComputerStep(std::string& strError)
{
    CRandomScope scope(m_Streams);
    // 1. The cities' month, with the computer-run cities' management and army raising.
    if (m_bCityUpkeep)
    {
        if (m_bCityMonth ? !RunCityMonth(strError) : !RunCityUpkeep(strError))
            return false;
    }
    // 2. Every resident person's month.
    RunPersonsMonth(*m_pCampaign);
    return true;
}

bool CCampaignRunner::RunNationStep(CNation& nation, std::string& strError)
{
    CRandomScope scope(m_Streams);
    // The nation's month: statistics, city classes, its orders (the automatic armies' targets among
    // them), the computer's foreign policy and government; then its armies' supplies.
    if (m_bNationsStep && !RunNationMonth(nation, strError))
        return false;
    RunNationSupplies(*m_pCampaign, nation);
    return true;
}

void CCampaignRunner::RunNationSupplies(CCampaignData& campaign, CNation& nation)
{
    CWorldArmyList armies;
    for (CWorldArmy* pArmy : campaign.GetWorldArmies())
        if (pArmy && pArmy->GetNation() == &nation)
            armies.AddTail(pArmy);
    for (CWorldArmy* pArmy : armies)
    {
        pArmy->ConsumeMonthlySupplies();
        pArmy->ResupplyFromHomeCity(pArmy->GetHomeCity());
    }
    for (CWorldArmy* pArmy : armies)
        pArmy->RefillFromNearbyCity(1.0, nullptr);
    // The cities' stores spoil by a hundredth.
    for (const auto& e : nation.GetOwnCities())
        if (e.pObject)
        {
            int32_t& n = e.pObject->GetResources().m_nSupplies;
            n -= n / 100;
        }
    // Armies without morale lose a tenth (collected first: the losses may change the lists).
    CWorldArmyList hopeless;
    for (CWorldArmy* pArmy : armies)
        if (pArmy->GetMorale() <= 0)
            hopeless.AddTail(pArmy);
    for (CWorldArmy* pArmy : hopeless)
        pArmy->SufferLosses(0.1, false);
    DeleteArmiesWithoutSoldiers(campaign, &nation);
}

void CCampaignRunner::DeleteArmiesWithoutSoldiers(CCampaignData& campaign, const CNation* pNation)
{
    // As the world map does with armies left without a living general (and here also without
    // soldiers): their generals leave them and they are deleted (an army without soldiers would fail
    // the army list's validation).
    CWorldArmyList gone;
    for (CWorldArmy* pArmy : campaign.GetWorldArmies())
        if (pArmy && (!pNation || pArmy->GetNation() == pNation) &&
            (pArmy->m_Generals.GetCount(true) == 0 || pArmy->GetUnitCount() == 0))
            gone.AddTail(pArmy);
    for (CWorldArmy* pArmy : gone)
    {
        const CPersonList generals(pArmy->m_Generals);
        for (CPerson* p : generals)
            pArmy->RemoveGeneral(p, false);
        campaign.DeleteWorldArmy(pArmy);
    }
}

bool CCampaignRunner::RunMonthClose(std::string& strError)
{
    CRandomScope scope(m_Streams);
    // The nation refresh: colours and flags by strength.
    if (m_bNationsStep)
        m_pCampaign->RefreshNations();
    // The monthly steps of the calendar, each checked.
    for (int32_t nStep = 0; nStep < m_nStepsPerTurn; ++nStep)
    {
        m_pCampaign->AdvanceMonth(1);
        // Deaths of the month may leave armies without generals.
        DeleteArmiesWithoutSoldiers(*m_pCampaign, nullptr);
        if (m_bStrictChecks && !CheckStrict(strError))
        {
            strError = "after the monthly step " + std::to_string(nStep + 1) + ": " + strError;
            return false;
        }
    }
    // The construction of the month (the least form of the city upkeep advances its own).
    if (m_bCityUpkeep && m_bCityMonth)
        m_pCampaign->GetCastles().AdvanceConstruction();
    // Travellers come nearer by the months that passed.
    for (CPerson* p : m_pCampaign->GetPersons())
        if (p && p->m_nStatus > 0)
            p->m_nStatus = std::max(0, p->m_nStatus - m_nStepsPerTurn);
    return true;
}

bool CCampaignRunner::CheckStrict(std::string& strError) const
{
    if (!m_pCampaign)
    {
        strError = "no campaign";
        return false;
    }
    return CheckStrict(*m_pCampaign, strError);
}

bool CCampaignRunner::CheckStrict(CCampaignData& c, std::string& strError)
{
    char sz[256];
    auto fail = [&]() {
        strError = sz;
        return false;
    };
    // World armies: each validates on its own (soldiers, leader among the generals, generals based at
    // the home city and resident there); figures in range; ids unique.
    std::set<int32_t> armyIds;
    for (CWorldArmy* pArmy : c.GetWorldArmies())
    {
        if (!pArmy)
        {
            std::snprintf(sz, sizeof(sz), "the world army list holds a null entry");
            return fail();
        }
        CWorldArmyList one;
        one.AddTail(pArmy);
        if (!one.Validate())
        {
            // Name the breach: the checks of the army list's validation, one by one.
            std::string why = "soldiers " + std::to_string(pArmy->GetUnitCount());
            if (pArmy->GetUnitCount() != 0 && !pArmy->GetLeader())
                why = "leader " + std::to_string(pArmy->m_nLeaderId) + " is none of its generals";
            for (const CPerson* g : pArmy->m_Generals)
            {
                const CCastle* pBase = g ? g->GetBaseCityLink() : nullptr;
                if (!g)
                    why = "an unbound general";
                else if (pBase != pArmy->GetHomeCity() || !pBase)
                    why = "general " + std::to_string(g->GetId()) + " is based at " +
                          std::to_string(pBase ? pBase->GetId() : -1);
                else if (!pBase->GetResidentList().FindById(g->GetId()))
                    why = "general " + std::to_string(g->GetId()) + " is no resident of its base city";
                else
                    continue;
                break;
            }
            std::snprintf(sz, sizeof(sz), "world army %d (home city %d) does not validate: %s", pArmy->m_nId,
                          pArmy->GetHomeCityId(), why.c_str());
            return fail();
        }
        if (!armyIds.insert(pArmy->m_nId).second)
        {
            std::snprintf(sz, sizeof(sz), "world army id %d appears twice", pArmy->m_nId);
            return fail();
        }
        if (pArmy->GetMorale() < 0 || pArmy->GetMorale() > 100 || pArmy->m_nSupplies < 0)
        {
            std::snprintf(sz, sizeof(sz), "world army %d out of range: morale %d supplies %d", pArmy->m_nId,
                          pArmy->GetMorale(), pArmy->m_nSupplies);
            return fail();
        }
    }
    // Cities: figures in range; philosophy shares sum to 1.
    for (const CCastle* pCity : c.GetCastles())
    {
        if (!pCity)
        {
            std::snprintf(sz, sizeof(sz), "the city list holds a null entry");
            return fail();
        }
        const CCastleResource& r = pCity->GetResources();
        if (r.m_nSupplies < 0 || r.m_nPopulation < 0 || pCity->GetHappiness() < 0 || pCity->GetHappiness() > 100 ||
            pCity->GetUnrest() < 0 || pCity->GetUnrest() > 100)
        {
            std::snprintf(sz, sizeof(sz), "city %d out of range: supplies %d population %d happiness %d unrest %d",
                          pCity->GetId(), r.m_nSupplies, r.m_nPopulation, pCity->GetHappiness(), pCity->GetUnrest());
            return fail();
        }
        // Shares sum to 1 (a city whose shares are all 0 keeps them so: nothing to divide).
        const double dSum = pCity->GetPhilosophyShareSum();
        if (!(std::fabs(dSum - 1.0) <= 1e-6) && dSum != 0.0)
        {
            std::snprintf(sz, sizeof(sz), "city %d: the philosophy shares sum to %.9f", pCity->GetId(), dSum);
            return fail();
        }
        if (pCity->m_pOwnerNation && !pCity->m_pOwnerNation->GetOwnCities().Contains(pCity))
        {
            std::snprintf(sz, sizeof(sz), "city %d is missing from its owner %d's cities", pCity->GetId(),
                          pCity->m_pOwnerNation->GetId());
            return fail();
        }
    }
    // Nations: treaties and wars are two-sided; the ruler is a person of the nation.
    if (!CheckRelationInvariants(c, strError))
        return false;
    for (const CNation* pNation : c.GetNations())
    {
        // The national tax rate is 0 until the nation's policy first sets it.
        const double t = pNation->m_dNationalTaxRate;
        if (!(t == 0.0 || (t >= 0.05 && t <= 0.5)))
        {
            std::snprintf(sz, sizeof(sz), "nation %d: national tax rate %g outside 0.05..0.5", pNation->GetId(), t);
            return fail();
        }
        if (const CPerson* pRuler = pNation->GetRuler())
        {
            if (pRuler->GetId() != c.GetPlayerDeadRulerId() && pRuler->GetNationId() != pNation->GetId())
            {
                std::snprintf(sz, sizeof(sz), "nation %d: ruler %d belongs to nation %d", pNation->GetId(),
                              pRuler->GetId(), pRuler->GetNationId());
                return fail();
            }
        }
    }
    return true;
}

void CCampaignRunner::SetObserverMode()
{
    SetPlayerNation(-1);
}

namespace
{

// Reads a campaign list from bytes and writes it again; false when either fails.
bool RunnerRewrite(const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    CMyFile file;
    file.OpenMemoryRead(in.data(), static_cast<uint32_t>(in.size()));
    CCampaignDataList list;
    if (!list.Read(file, nullptr))
        return false;
    CMyFile written;
    written.OpenMemoryWrite();
    const bool ok = list.Write(written);
    list.Clear(true);
    if (ok)
        out = *written.GetMemoryBytes();
    return ok;
}

std::string RunnerFirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return "differs at byte " + std::to_string(n) + " of " + std::to_string(a.size()) + " / " +
           std::to_string(b.size());
}

} // namespace

bool CCampaignRunner::CheckRoundTrip(std::string& strError)
{
    CRandomScope scope(m_Streams);
    if (!m_pCampaign)
    {
        strError = "no campaign";
        return false;
    }
    // A read repairs every city's building slots (requirement at least max(budget, 1), previous
    // values following) and clamps the barracks shares, and the link fix-up gives a person without a
    // valid philosophy his default and resets every nation's military plan (the next assessment fills
    // it again): the campaign's own bytes are taken with those repairs applied, and the live campaign
    // is left as it was.
    struct SSaved
    {
        CCastle* pCity;
        CCastleBuilding buildings[CCastle::BUILDING_SLOT_COUNT];
        double barracks[CCastle::BARRACKS_SHARE_COUNT];
    };
    std::vector<SSaved> saved;
    for (CCastle* pCity : m_pCampaign->GetCastles())
    {
        if (!pCity)
            continue;
        SSaved s{pCity, {}, {}};
        std::copy(std::begin(pCity->m_aBuildings), std::end(pCity->m_aBuildings), s.buildings);
        std::copy(std::begin(pCity->m_adBarracksShares), std::end(pCity->m_adBarracksShares), s.barracks);
        saved.push_back(s);
        pCity->RepairAfterRead();
    }
    std::vector<std::pair<CPerson*, int32_t>> philosophies;
    for (CPerson* p : m_pCampaign->GetPersons())
        if (p && !p->HasValidPhilosophy())
        {
            philosophies.emplace_back(p, p->m_nPhilosophyFlag);
            p->SetDefaultPhilosophy();
        }
    std::vector<std::pair<CNation*, std::vector<uint8_t>>> plans;
    for (CNation* pNation : m_pCampaign->GetNations())
    {
        if (!pNation)
            continue;
        CMyFile planFile;
        planFile.OpenMemoryWrite();
        pNation->GetMilitaryPlan().Write(planFile);
        plans.emplace_back(pNation, *planFile.GetMemoryBytes());
        pNation->GetMilitaryPlan().Reset();
    }
    std::vector<uint8_t> first;
    const bool bWritten = GetBytes(first);
    for (const auto& [p, nFlag] : philosophies)
        p->m_nPhilosophyFlag = nFlag;
    std::map<int32_t, CWorldArmy*> armies;
    for (CWorldArmy* pArmy : m_pCampaign->GetWorldArmies())
        if (pArmy)
            armies[pArmy->m_nId] = pArmy;
    for (auto& [pNation, bytes] : plans)
    {
        CMyFile planFile;
        planFile.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        pNation->GetMilitaryPlan().Read(planFile);
        pNation->GetMilitaryPlan().ConvertLinkIDsToRealPointers(armies);
    }
    for (const SSaved& s : saved)
    {
        std::copy(std::begin(s.buildings), std::end(s.buildings), s.pCity->m_aBuildings);
        std::copy(std::begin(s.barracks), std::end(s.barracks), s.pCity->m_adBarracksShares);
    }
    if (!bWritten)
    {
        strError = "the campaign could not be written";
        return false;
    }
    std::vector<uint8_t> second;
    if (!RunnerRewrite(first, second))
    {
        strError = "the campaign written could not be read back and written again";
        return false;
    }
    if (second != first)
    {
        strError = "write, read, write " + RunnerFirstDifference(first, second);
        return false;
    }
    return true;
}
