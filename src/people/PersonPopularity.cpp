// Popularity, achievement and military rank: every popularity change is recorded in the person's
// memory by cause (unscaled); gains are scaled by susceptibility. The monthly achievement step
// turns the scores of what the person is responsible for into achievement, popularity and the
// nation's reward fund.
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "people/CityFigures.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonMemory.h"
#include "people/Reward.h"

#include <algorithm>
#include <cmath>

namespace
{
// The file and line passed on are those of this helper, the same for every draw made through it.
int Draw(int lo, int hi)
{
    return WLIB_RandomInt(lo, hi, 0, __FILE__, __LINE__);
}

// Limits the value before the cast, because converting a double outside the int range is
// undefined.
int32_t ClampToInt(double d)
{
    return static_cast<int32_t>(std::clamp(d, -2147483648.0, 2147483647.0));
}
} // namespace

// The memory gets the raw amount before scaling and limiting, so the by-cause history need not add
// up to the real change. Only gains are scaled: the factor is 0.75 at susceptibility 0, 1.0 at 50
// and 1.25 at 100, and fractions are cut, so +10 at susceptibility 0 adds 7.
void CPerson::AdjustPopularity(int32_t nAmount, int32_t nCause, const char* pszFile, int nLine)
{
    (void)pszFile;
    (void)nLine;
    m_pMemory->AddPopularityChange(nCause, nAmount);
    int64_t n = nAmount;
    if (n > 0)
        n = static_cast<int64_t>(std::trunc(static_cast<double>(nAmount) * (0.75 + m_nSusceptibility * 0.005)));
    n = std::clamp<int64_t>(int64_t{m_nPopularity} + n, 0, MAX_POPULARITY);
    // Popularity never rests at 0: a loss of 50 from 30 leaves 1.
    m_nPopularity = n == 0 ? 1 : static_cast<int32_t>(n);
}

void CPerson::AdjustPopularityByFraction(double dFraction, int32_t nCause, const char* pszFile, int nLine)
{
    // Halves round upward: at popularity 5 a fraction of 0.5 gives 3 and -0.5 gives -2. A gain is
    // then scaled again by susceptibility.
    AdjustPopularity(ClampToInt(std::floor(dFraction * m_nPopularity + 0.5)), nCause, pszFile, nLine);
}

void CPerson::AdjustMilitaryRank(int32_t nDelta)
{
    int32_t& rank = m_pReward->m_nMilitaryRank;
    const int32_t nOld = rank;
    // The popularity change follows the steps really taken, so a promotion by 5 from two below the
    // maximum counts 2 x 500, and one at the maximum changes nothing.
    const int32_t nNew = static_cast<int32_t>(std::clamp<int64_t>(int64_t{nOld} + nDelta, 0, MAX_MILITARY_RANK));
    rank = nNew;
    if (nNew != nOld)
    {
        AdjustPopularity((nNew - nOld) * 500, 1, __FILE__, __LINE__);
        MarkChanged();
    }
}

void CPerson::UpdateMonthlyAchievement()
{
    // 1. A popular person with little susceptibility may lose popularity.
    if (m_nPopularity > m_nSusceptibility + 100 && Draw(0, 4) == 0)
    {
        // At popularity 650 the loss is 1 to 6.
        const int nLoss = Draw(1, m_nPopularity / 100);
        AdjustPopularity(-nLoss, 7, __FILE__, __LINE__);
    }

    // 2. Only posts and officers earn achievement.
    const int32_t nEarning = PERSON_JOBS_PALACE_GOVERNOR_RULER | PERSON_JOB_OFFICER;
    // Jobs are single bits, tested here against a mask. Everyone else leaves with at most the loss
    // from step 1.
    if ((m_nJob & nEarning) == 0)
        return;

    CNation* pNation = GetNation();
    const double P = pNation ? static_cast<double>(pNation->GetTotalPopulation()) : 0.0;
    int64_t a = 0;
    auto atLeastOne = [](double d) { return std::max<int64_t>(1, static_cast<int64_t>(std::trunc(d))); };
    // The draws are chained: a skill at the cap (resolve 40 caps it at 60) uses no random number,
    // and the second draw happens only if the first succeeds. Reordering the conditions would
    // shift the random sequence.
    auto growPolitical = [this](int nBelow) {
        if (m_nPoliticalSkill < static_cast<int32_t>(std::trunc(m_nResolve * 1.5)) && Draw(1, 100) < m_nResolve &&
            Draw(1, 12) < nBelow)
            AdjustPolitical(1);
    };

    // 3. The gain by job.
    switch (m_nJob)
    {
    case PERSON_JOB_PRIME_MINISTER:
    case PERSON_JOB_MILITARY_MINISTER:
    case PERSON_JOB_ECONOMY_MINISTER:
    case PERSON_JOB_CULTURE_MINISTER:
    case PERSON_JOB_BODYGUARD:
        if (!pNation)
            break;
        // The prime minister's factor is four times that of the other three ministers: a
        // population of 1,000,000 and a score of 50 give about 7000 against 1750.
        if (m_nJob == PERSON_JOB_PRIME_MINISTER)
            a = atLeastOne(P * pNation->GetOverallScore() * 0.00014);
        else if (m_nJob == PERSON_JOB_MILITARY_MINISTER)
            a = atLeastOne(P * pNation->GetMilitaryScore() * 0.000035);
        else if (m_nJob == PERSON_JOB_ECONOMY_MINISTER)
            a = atLeastOne(P * pNation->GetEconomyScore() * 0.000035);
        else if (m_nJob == PERSON_JOB_CULTURE_MINISTER)
            a = atLeastOne(P * pNation->GetCultureScore() * 0.000035);
        else
            a = atLeastOne(P * 0.0000056);
        growPolitical(4);
        break;
    case PERSON_JOB_GOVERNOR:
        if (CCastle* pCity = GetBaseCity())
        {
            a = atLeastOne(CITYFIG_GetAverageScore(*pCity) * pCity->GetPopulation() * 0.00021);
            growPolitical(3);
        }
        break;
    case PERSON_JOB_RULER:
        a = atLeastOne(P * (pNation ? pNation->GetOverallScore() : 0.0) * 0.00007);
        break;
    case PERSON_JOB_OFFICER:
        if (CCastle* pCity = GetBaseCity())
            if (Draw(1, 100) < 25)
            {
                const int64_t e = static_cast<int64_t>(
                    std::trunc(pCity->GetPopulation() * CITYFIG_GetAverageScore(*pCity) * 0.00021));
                const int n = pCity->GetResidentList().GetCount();
                // The extra 1 keeps the range valid for a city without residents. A value of 4200
                // with divisor 4 earns 1050.
                const int nDivisor = Draw(1, n + 1);
                a = std::max<int64_t>(1, e / std::max(1, nDivisor));
            }
        break;
    default:
        break;
    }

    // 4. Achievement and its share of popularity.
    if (m_nAchievement < 1)
        m_nAchievement = 1;
    // Capped first so that the share b also fits the int cast below.
    a = std::min<int64_t>(a, INT32_MAX);
    // A gain of 1000 adds 1000 achievement, 650 popularity before scaling and 350 / 4 = 87 to the
    // fund. With no gain, as for an officer whose draw failed, b is still 1, so a popularity
    // change of 1 is recorded while the fund gets nothing.
    const int64_t b = std::max<int64_t>(1, static_cast<int64_t>(std::trunc(static_cast<double>(a) * 0.65)));
    m_nAchievement = static_cast<int32_t>(std::min<int64_t>(int64_t{m_nAchievement} + a, INT32_MAX));
    AdjustPopularity(static_cast<int32_t>(b), 2, __FILE__, __LINE__);

    // 5. The rest feeds the nation's reward fund.
    if (pNation && (a - b) / 4 > 0)
        pNation->m_nRewardFund =
            static_cast<int32_t>(std::min<int64_t>(int64_t{pNation->m_nRewardFund} + (a - b) / 4, INT32_MAX));
}
