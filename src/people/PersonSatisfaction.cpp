// Satisfaction, loyalty and the monthly review. A satisfaction change is recorded in the memory by
// cause, moves the popularity of the person's superiors and, scaled by his honour, his loyalty at
// once; the loyalty then follows the satisfaction one point a month. The monthly review turns pay,
// demotions, popularity, lost soldiers, staff, self-government and the superior's strength into
// satisfaction changes and complaint flags.
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/CityFigures.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonMemory.h"
#include "people/Reward.h"

#include <algorithm>
#include <cmath>

namespace
{
// The file and line passed on are those of this helper, not of its caller.
int Draw(int lo, int hi)
{
    return WLIB_RandomInt(lo, hi, 0, __FILE__, __LINE__);
}

// Halves go up, also below zero: -2.5 becomes -2 and -2.25 becomes -2. Clamping before the cast
// matters because converting a double outside the int32 range is undefined.
int32_t RoundHalfUp(double d)
{
    return static_cast<int32_t>(std::clamp(std::floor(d + 0.5), -2147483648.0, 2147483647.0));
}

// The sum is formed in 64 bits, so a huge amount ends at the limit and does not overflow.
void AddClamped(int32_t& member, int32_t nAmount, int32_t lo, int32_t hi)
{
    member = static_cast<int32_t>(std::clamp<int64_t>(int64_t{member} + nAmount, lo, hi));
}

// The loyalty change that goes with a satisfaction change a at honour h (0: none).
int32_t LoyaltyChangeFor(int32_t a, int32_t h)
{
    // The lower the honour, the harder a loss hits loyalty: -3 costs 18 points at honour 5, 3 at
    // honour 55 and 2 at honour 65 (-2.25 rounded). From 90 on loyalty ignores it.
    if (a < 0)
    {
        if (h < 10) return a * 6;
        if (h < 20) return a * 5;
        if (h < 30) return a * 4;
        if (h < 40) return a * 3;
        if (h < 50) return a * 2;
        if (h < 60) return a;
        if (h < 70) return RoundHalfUp(a * 0.75);
        if (h < 80) return RoundHalfUp(a * 0.5);
        if (h < 90) return RoundHalfUp(a * 0.25);
        return 0;
    }
    // Gains are scaled far less than losses. At honour 5 a gain of 3 is 5.4, cut to 5, while the
    // other factors round.
    if (h < 10) return static_cast<int32_t>(std::trunc(a * 1.8));
    if (h < 20) return RoundHalfUp(a * 1.6);
    if (h < 30) return RoundHalfUp(a * 1.4);
    if (h < 40) return RoundHalfUp(a * 1.25);
    if (h < 60) return a;
    if (h < 70) return RoundHalfUp(a * 0.85);
    if (h < 80) return RoundHalfUp(a * 0.8);
    if (h < 90) return RoundHalfUp(a * 0.75);
    return 0;
}
} // namespace

void CPerson::AdjustLoyalty(int32_t nAmount) { AddClamped(m_nLoyalty, nAmount, 0, 100); }
void CPerson::AdjustHonour(int32_t nAmount) { AddClamped(m_nHonour, nAmount, 0, 100); }
void CPerson::AdjustTemperament(int32_t nAmount) { AddClamped(m_nTemperament, nAmount, 0, 100); }
void CPerson::AdjustPolitical(int32_t nAmount) { AddClamped(m_nPoliticalSkill, nAmount, 0, 100); }

// Moves at most one point per call: loyalty 75 with satisfaction 60 becomes 74, and equal values
// stay put.
void CPerson::UpdateLoyaltyTowardBase()
{
    if (m_nLoyalty < m_nSatisfaction)
        ++m_nLoyalty;
    else if (m_nLoyalty > m_nSatisfaction)
        --m_nLoyalty;
    m_nLoyalty = std::clamp(m_nLoyalty, 0, 100);
}

// Changes of 0 and persons under 15 are ignored entirely, so nothing reaches the memory for them
// either. Callers may therefore pass computed amounts that came out as 0.
void CPerson::AdjustSatisfaction(int32_t nAmount, int32_t nCause)
{
    if (nAmount == 0 || GetAge() < 15)
        return;
    const int32_t a = std::clamp(nAmount, -100, 100);
    // The memory gets the requested change, not what the limits leave of it: at satisfaction 98 a
    // change of 5 is recorded as 5 although only 2 points fit.
    m_pMemory->AddSatisfactionChange(nCause, a);
    WLIB_Log(WLIB_LOG_TRACE, "CPerson::AdjustSatisfaction(id:%d, name:%s, amount:%d, cause:%d)\n", m_nId, m_szFullName.c_str(), a,
             nCause);
    AddClamped(m_nSatisfaction, a, 1, 100);

    // The boss effect on the popularity of the ruler and the prime minister.
    CNation* pNation = m_pCampaign ? GetNation() : nullptr;
    // Without a nation or ruler the method ends here, before the immediate loyalty change further
    // down.
    if (!pNation || !pNation->GetRuler())
        return;
    // The more cities a nation has, the less one person's mood matters. The 5 also keeps the
    // divisor above 0 for a nation without cities.
    const int32_t nQuotient = a / (pNation->GetCityCount() + 5);
    int32_t k = 0;
    // Satisfaction already holds the new value here. A gain counts only from 71 up and by at least
    // 1, a loss only below 70 and by at least 2. With 5 cities, -10 gives a quotient of -1, which
    // is raised to -2.
    if (a >= 1 && m_nSatisfaction >= 71)
        k = std::max(1, nQuotient);
    else if (a < 0 && m_nSatisfaction < 70)
        k = (nQuotient == -1 || nQuotient == 0) ? -2 : nQuotient;
    // The integer division means that a person with popularity below 250 moves nobody. At 600 the
    // factor is 2, so -2 becomes -4.
    k = (m_nPopularity / 250) * k;
    if (m_nJob != PERSON_JOB_RULER)
    {
        pNation->GetRuler()->AdjustPopularity(k, 4, __FILE__, __LINE__);
        // The prime minister's own mood touches only the ruler, and the ruler's own mood touches
        // neither.
        if (m_nJob != PERSON_JOB_PRIME_MINISTER && pNation->GetPrimeMinister())
            pNation->GetPrimeMinister()->AdjustPopularity(k, 4, __FILE__, __LINE__);
    }

    // Loyalty follows at once, scaled by honour.
    if (a > 0 && m_nLoyalty > 74)
        return;
    // Gains stop at loyalty 75: from there on a gain is skipped above, and one that overshoots is
    // cut back below. Losses have no such stop.
    const int32_t nChange = LoyaltyChangeFor(a, m_nHonour);
    if (nChange != 0)
        AdjustLoyalty(nChange);
    if (a > 0 && m_nLoyalty > 75)
        m_nLoyalty = 75;
}

void CPerson::SetNation(int32_t nNationId)
{
    const int32_t nOld = m_nNationId;
    SetNationId(nNationId);
    // Without a campaign only the id changes, and joining the same nation again must not reset
    // memory, date or popularity.
    if (!m_pCampaign || nOld == nNationId)
        return;
    const CNation* pNation = m_pCampaign->GetNations().FindById(nNationId);
    const CPerson* pRuler = pNation ? pNation->GetRuler() : nullptr;
    if (pNation)
    {
        // A vacant throne counts as a ruler of middling honour.
        int32_t r = 50;
        if (pRuler)
            r = pRuler->m_nHonour;
        else
            WLIB_Log(WLIB_LOG_TRACE, "CPerson::SetNation(id:%d): nation %d has no ruler; honour 50 assumed\n", m_nId, nNationId);
        const int32_t h = m_nHonour;
        // The cases overlap, so their order decides. Ruler 95 and person 92 give loyalty 92 and
        // satisfaction 72; ruler 80 and person 85 give 80 and 65. A person of 95 under a ruler of
        // 20 is caught by the third case, not the fourth.
        if (r > 90 && h > 90)
        {
            m_nLoyalty = h;
            m_nSatisfaction = h - 20;
        }
        else if (r > 75 && h > 75)
        {
            m_nLoyalty = r;
            m_nSatisfaction = r - 15;
        }
        else if (h > 90 && r < 50)
        {
            m_nLoyalty = 91;
            m_nSatisfaction = r;
        }
        else if (h > 75 && r < 25)
        {
            m_nLoyalty = 51;
            m_nSatisfaction = r;
        }
        else
        {
            // In the remaining cases only loyalty depends on the ruler: honour 85 gives 75, while
            // 50 gives 40, raised to 50.
            m_nSatisfaction = 61;
            m_nLoyalty = std::clamp(r - 10, 50, 90);
        }
    }
    // The old service no longer counts: the memory is emptied, the join date restarts the years
    // served and three quarters of popularity and achievement are lost.
    m_pMemory->Reset();
    m_JoinDate = m_pCampaign->GetDate();
    m_nPopularity /= 4;
    m_nAchievement /= 4;
    m_pReward->m_nMilitaryRank = 0;
}

int32_t CPerson::ReviewMonth()
{
    CPersonMemory& mem = *m_pMemory;
    // Flags outside the kept bits must be earned again each month, so a complaint disappears once
    // its cause does.
    int32_t F = mem.m_nComplaintFlags & PERSON_COMPLAINT_KEPT_BITS;
    // The joining year counts as 1, so no review happens before the next calendar year. An early
    // exit returns 0 and does not touch the stored flags.
    const int32_t nYearsServed = GetCurrentYear() - m_JoinDate.GetYear() + 1;
    if (mem.GetBaseCityHistory().IsEmpty() || GetAge() <= 15 || nYearsServed <= 1)
        return 0;

    // 2. Popularity too low for the achievement.
    if (nYearsServed > 3 && mem.GetAveragePopularityRatio(1 + m_nSusceptibility / 25) < m_nAmbition)
    {
        F |= PERSON_COMPLAINT_NOT_ENOUGH_REWARD;
        const int32_t x = mem.GetPopularityRatioHistory().GetLast();
        // A ratio of 0 cannot be divided by and costs the full 100.
        AdjustSatisfaction(x == 0 ? -100 : RoundHalfUp(-1.0 / x), 2);
    }

    // 3. Pay.
    const int32_t l = mem.GetAveragePay(1);
    const int32_t m = mem.GetAveragePay(1 + m_nSusceptibility / 10);
    // The short average must be poor as well as the longer one, so pay that has recovered to 90
    // ends the complaint. High susceptibility lengthens the second average.
    if (m < 50 && l < 90)
    {
        F |= PERSON_COMPLAINT_NOT_PAID;
        AdjustSatisfaction(-1, 3);
    }
    else if (l > 99 && m_nSatisfaction < 50 && m_pCampaign && m_pCampaign->GetDate().GetMonth() == 0)
        AdjustSatisfaction(1, 3);

    // 4. Rank.
    const CPersonMemory::JobRankFn rank = [](int32_t job) { return CPerson::JobRank(job); };
    const int32_t nBestJob = mem.GetBestRecentJob(3, m_nJob, rank);
    // Negative when he once held a higher job within the period. The step of 100 keeps small rank
    // differences from counting.
    const int32_t d = GetJobRank() - JobRank(nBestJob);
    // Ambition makes rank changes weigh more. At ambition 51 the divisor is 5 and a fall of 500
    // costs 1 point; at 100 it is 1 and the same fall costs 5.
    const int32_t u = std::max(1, (101 - m_nAmbition) / 10);
    if (d < -100)
    {
        F |= PERSON_COMPLAINT_DEMOTED;
        if (mem.GetMonthsSinceBetterJob(m_nJob, rank) > 0)
        {
            AdjustSatisfaction(d / u / 100, 1);
            // The fall of a high-ranking person also angers residents, but only if his popularity
            // is above 250, where p drops below -0.5.
            if (JobRank(nBestJob) >= 500)
            {
                const float p = -0.002f * static_cast<float>(m_nPopularity);
                if (p < -0.5f)
                    if (CNation* pNation = GetNation())
                    {
                        CCastleList cities;
                        for (const auto& e : pNation->GetOwnCities())
                            if (e.pObject)
                                cities.Add(e.pObject);
                        cities.AdjustResidentsSatisfactionBelowPopularity(WLIB_RoundF(p), m_nPopularity, 4);
                    }
            }
        }
    }
    else if (d > 100 && mem.GetMonthsSinceBetterJob(m_nJob, rank) > 0)
        AdjustSatisfaction(d / u / 100, 1);

    // 5. A governor of his own base city.
    if (IsGovernorOfBaseCity())
        if (const CCastle* pCity = GetBaseCity())
        {
            const bool bSelf = CITYFIG_IsSelfControl(*pCity);
            if (!bSelf)
            {
                const int32_t s = mem.GetAverageCityStrength(2);
                const int32_t t = mem.GetAverageCityStrength(4);
                if (s < t)
                {
                    WLIB_Log(WLIB_LOG_TRACE,
                             "Person %s (id:%d, city(%s,id:%d)) lost soldiers: #soldierslongterm:%d, "
                             "#soldiersshortterm:%d, ambition:%d",
                             m_szFullName.c_str(), m_nId, pCity->GetNameText(), pCity->GetId(), t, s, m_nAmbition);
                    // At ambition 60 the limit is 55 percent: 200 soldiers after 400 are 50
                    // percent and upset him. Requiring at least 301 ignores small garrisons and
                    // keeps the divisor above 0.
                    if (t >= 301 && int64_t{s} * 100 / t < m_nAmbition / 2 + 25)
                    {
                        WLIB_Log(WLIB_LOG_TRACE, " ..and is upset about it\n");
                        AdjustSatisfaction(m_nAmbition / -25, 0);
                        F |= PERSON_COMPLAINT_LOST_SOLDIERS;
                    }
                    else
                        WLIB_Log(WLIB_LOG_TRACE, " ..but isn't upset about it\n");
                }
            }
            const double w = mem.GetAverageFriendlyStaff(2);
            const double v = mem.GetAverageFriendlyStaff(4);
            // Both averages 0: nothing (0 / 0 is no shrinking staff).
            if (v != 0.0 && (m_nAmbition / 2 + 25) * 0.01 > w / v)
            {
                AdjustSatisfaction(m_nAmbition / -33, 0);
                F |= PERSON_COMPLAINT_STAFF;
            }
            if (bSelf && m_nSatisfaction < 75)
                AdjustSatisfaction(1, 7);
            // Ambition shortens the patience: at 80 he wants self-government after more than 3
            // years, if satisfaction is below 60. Earlier steps of this review have already
            // changed that satisfaction.
            if (!CITYFIG_IsCapital(*pCity) && GetYearsServed() > 7 - m_nAmbition / 20 && !bSelf &&
                m_nSatisfaction < m_nAmbition - 20)
            {
                AdjustSatisfaction(m_nAmbition / -33, 7);
                F |= PERSON_COMPLAINT_SELF_GOVERNMENT;
            }
        }

    // 6. A superior weaker than the person.
    if (m_nAmbition > 25 && m_nHonour < 75)
        if (const CPerson* B = GetSuperior())
        {
            if (int64_t{B->m_nPoliticalSkill} + B->m_nPopularity + 200 <
                int64_t{m_nPoliticalSkill} + m_nPopularity + m_nAmbition)
            {
                AdjustSatisfaction(m_nAmbition / -33, 8);
                F |= PERSON_COMPLAINT_WEAK_SUPERIOR;
            }
            // The ambition test above keeps this divisor from being 0. At ambition 50 the factor
            // is 4, so he must have achieved more than four times as much as his superior. Both
            // tests may cost satisfaction in the same month.
            if (int64_t{200 / m_nAmbition} * B->m_nAchievement < m_nAchievement)
            {
                AdjustSatisfaction(m_nAmbition / -33, 8);
                F |= PERSON_COMPLAINT_WEAK_SUPERIOR;
            }
        }

    mem.m_nComplaintFlags = F;
    return F;
}

// Pay is stored as a percentage of a due amount derived from rank: rank 400 makes 10 due, so 5 is
// recorded as 50. The due amount is at least 1, which protects the division for ranks below 40.
void CPerson::RecordPay(int32_t nAmount)
{
    const int64_t d = std::max(1, GetJobRank() / 40);
    const int64_t v = int64_t{nAmount} * 100 / d;
    m_pMemory->RecordPay(static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
}

bool CPerson::WantsToComplain() const
{
    if (GetJobRank() > 999 || m_nLoyalty > 60)
        return false;
    return m_pMemory->GetUnvoicedComplaints(6) != 0;
}

bool CPerson::WantsToAdvise()
{
    const int32_t nRank = GetJobRank();
    if (nRank > 999)
        return false;
    // The higher the rank, the more often he passes: rank 500 needs a draw below 500. A second
    // draw then lets through only a 1.
    if (Draw(1, 999) >= nRank)
        return false;
    if (Draw(1, 12) != 1)
        return false;
    CNation* pNation = m_pCampaign ? GetNation() : nullptr;
    if (!pNation)
        return false;
    // The whole flag set is compared, so a nation whose situation differs by one bit counts as a
    // new subject.
    const int32_t s = pNation->GetSituationFlags(this, 0);
    if (s == 0 || pNation->m_AdvisedSituations.Contains(s))
        return false;
    pNation->m_AdvisedSituations.PushBack(s);
    pNation->m_Advisers.PushBack(m_nId);
    // Both queues are pushed and popped together so that situations and advisers stay paired, and
    // the oldest pair makes room after six.
    if (pNation->m_AdvisedSituations.GetCount() > 6)
    {
        pNation->m_AdvisedSituations.PopFront();
        if (!pNation->m_Advisers.IsEmpty())
            pNation->m_Advisers.PopFront();
    }
    return true;
}

// The amount affects only popularity. The satisfaction gained depends on ambition: 60 gives 12,
// and below 5 it is 0 and ignored.
void CPerson::GiveCivilReward(int32_t nAmount)
{
    AdjustPopularity(nAmount, 5, __FILE__, __LINE__);
    AdjustSatisfaction(m_nAmbition / 5, 2);
}

// The order matters: the review compares achievements, the loyalty step follows the satisfaction
// the review leaves, and the memory records him last, after both have changed him.
void CPerson::RunMonthlyPersonStep()
{
    UpdateMonthlyAchievement();
    ReviewMonth();
    UpdateLoyaltyTowardBase();
    m_pMemory->RecordMonth(m_pCampaign, *this);
}
