// CNation: the nation's month. UpdateMonthlyStatistics refreshes what the nation knows (its military
// plan, its population history, the honour of its officials, the averages of its office holders) and
// lets its friendliness toward the other nations drift; ProcessMonth advances the chronicle, lets a
// computer nation fill its posts and set its policy, recomputes the situation word and issues the
// month's orders. The world map runs, per nation: UpdateMonthlyStatistics, ClassifyCities,
// ProcessMonth, then the computer nation's own decisions.
//
// Every random draw is one WLIB_RandomInt on the counted stream 0, in the order written here.
#include "people/Nation.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleRules.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
int MonthRandom(int lo, int hi)
{
    return WLIB_RandomInt(lo, hi, 0, __FILE__, __LINE__);
}

// The philosophy aspect whose factor pulls officials' honour.
constexpr int MONTH_HONOUR_ASPECT = ASPECT_GENERAL_HONOUR;
// Causes of the friendliness drift (they only go into the log line).
constexpr int32_t MONTH_CAUSE_HOSTILE = 8;
constexpr int32_t MONTH_CAUSE_TOWARD_MIDDLE = 9;
constexpr int32_t MONTH_CAUSE_RULER = 10;
constexpr int32_t MONTH_CAUSE_MILITARY_TREATY = 11;
constexpr int32_t MONTH_CAUSE_POLITICAL_TREATY = 12;
constexpr int32_t MONTH_CAUSE_TRADE_TREATY = 13;
} // namespace

void CNation::UpdateMonthlyStatistics()
{
    AssessMilitarySituation(m_pCampaign);

    m_Chronicle.RecordPopulation(static_cast<int32_t>(std::clamp<int64_t>(GetTotalPopulation(), 0, INT32_MAX)));

    DriftOfficialsHonour();

    // Office averages over the persons holding a ranked job. A holder who has served no full year yet
    // (15 or younger) counts his popularity over one year.
    CPersonList persons;
    GetPersons(persons, false, true);
    int n = 0;
    double dPopularityPerYear = 0.0;
    int64_t anSums[4] = {};
    for (const CPerson* p : persons)
    {
        if (!p || p->GetJobRank() < 32)
            continue;
        ++n;
        dPopularityPerYear += static_cast<double>(p->m_nPopularity) / std::max(1, p->GetYearsServed());
        anSums[0] += p->m_nPoliticalSkill;
        anSums[1] += p->GetCombatSkill();
        anSums[2] += p->GetLeadership();
        anSums[3] += p->GetNavalSkill();
    }
    if (n >= 1)
    {
        m_dOfficeAverage = dPopularityPerYear / n;
        for (int i = 0; i < 4; ++i)
            m_anOfficeAverages[i] = static_cast<int32_t>(anSums[i] / n);
    }
    else
    {
        m_dOfficeAverage = -1.0;
        for (int32_t& v : m_anOfficeAverages)
            v = -1;
    }

    // Friendliness drift, in about one month of twelve.
    if (!m_pCampaign || MonthRandom(1, 12) != 1)
        return;
    if (!m_pRuler)
        WLIB_Log(WLIB_LOG_TRACE, "CNation::UpdateMonthlyStatistics(nation:%d): no ruler; his susceptibility adds nothing\n",
                 m_nId);
    CNationList others = m_pCampaign->GetNations();
    for (CNation* pOther : others)
    {
        if (!pOther || pOther == this)
            continue;
        if (!IsAtWarWith(pOther))
        {
            if (GetRelation(pOther) == NATION_RELATION_HOSTILE && MonthRandom(1, 100) < 50)
                AdjustFriendliness(pOther, -3, MONTH_CAUSE_HOSTILE);
        }
        if (MonthRandom(1, 100) < 50)
            AdjustFriendliness(pOther, GetFriendliness(pOther) > 50 ? -1 : 1, MONTH_CAUSE_TOWARD_MIDDLE);
        if (m_pRuler && MonthRandom(1, 100) < m_pRuler->m_nSusceptibility)
            AdjustFriendliness(pOther, 1, MONTH_CAUSE_RULER);
        if (HasMilitaryTreatyWith(pOther) && MonthRandom(-25, 100) < GetFriendliness(pOther))
            AdjustFriendliness(pOther, 3, MONTH_CAUSE_MILITARY_TREATY);
        if (HasPoliticalTreatyWith(pOther) && MonthRandom(-35, 100) < GetFriendliness(pOther))
            AdjustFriendliness(pOther, 2, MONTH_CAUSE_POLITICAL_TREATY);
        if (HasTradeTreatyWith(pOther) && MonthRandom(-45, 100) < GetFriendliness(pOther))
            AdjustFriendliness(pOther, 1, MONTH_CAUSE_TRADE_TREATY);
    }
}

void CNation::DriftOfficialsHonour()
{
    CPersonList officials;
    GetGovernors(officials);
    GetGovernmentMembers(false, officials);

    int32_t nRulerHonour = 50;
    if (m_pRuler)
        nRulerHonour = m_pRuler->m_nHonour;
    else if (officials.GetCount() > 0)
        WLIB_Log(WLIB_LOG_TRACE, "CNation::DriftOfficialsHonour(nation:%d): no ruler; ruler's honour 50 assumed\n", m_nId);

    for (CPerson* p : officials)
    {
        if (!p)
            continue;
        const CCastle* pCity = p->GetBaseCity();
        if (!pCity)
            continue;
        const double x = pCity->GetPhilosophyFactor(MONTH_HONOUR_ASPECT);
        const int32_t c = (nRulerHonour - 50) + 2 * WLIB_Round((x - 1.0) * 100.0);
        if (MonthRandom(1, 500) > std::abs(c))
            continue;
        if (p->m_nHonour <= 10 || p->m_nHonour >= 90)
            continue;
        const int32_t d = 50 - p->m_nHonour;
        if (MonthRandom(1, 8100) > d * d)
            p->AdjustHonour(c > 0 ? 1 : -1);
    }
}

void CNation::ProcessMonth(bool bForce)
{
    WLIB_ASSERT(m_pRuler != nullptr);
    if (!m_pRuler)
        WLIB_Log(WLIB_LOG_TRACE, "CNation::ProcessMonth(nation:%d): no ruler; the month runs with neutral values\n", m_nId);

    m_Chronicle.AdvanceMonth();
    if (m_bComputerControlled || bForce)
    {
        FillVacantPosts();
        ChoosePolicy();
    }
    WLIB_ASSERT(m_pRuler != nullptr);

    m_MilitaryPlan.SetSituationWord(GetSituationFlags(GetBestCandidateInCapital(true), m_MilitaryPlan.GetSituationWord()));

    IssueCityOrders(bForce);
    ChooseTargetCities(m_pCampaign);
    WLIB_ASSERT(m_pRuler != nullptr);
}
