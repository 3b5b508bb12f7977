// Loyalty tests, objections to a change of post and rebellion: whether a person can be trusted
// with a post, fired or executed quietly, and whether he follows a rebel.
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "people/CityFigures.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <algorithm>
#include <cmath>

namespace
{
int Draw(int lo, int hi)
{
    // Draws through here pass this line as their place, and 0 where DecidesToJoinRebel passes 1
    // for its stream 1.
    return WLIB_RandomInt(lo, hi, 0, __FILE__, __LINE__);
}
} // namespace

// The first test that applies decides. Persons without a palace or governor post count as loyal
// whatever their figures. Loyalty must exceed the threshold, so 50 against 50 goes on to the city
// tests.
bool CPerson::IsLoyal(int32_t nThreshold) const
{
    if ((m_nJob & PERSON_JOBS_PALACE_AND_GOVERNOR) == 0 || m_nLoyalty > nThreshold || m_nHonour > 90)
        return true;
    const CCastle* pCity = GetBaseCity();
    if (!pCity)
        return true;
    if (!CITYFIG_IsCapital(*pCity))
        return false;
    const CNation* pOwner = pCity->GetOwnerNation();
    // In the capital of a nation with several cities he still counts as loyal until two governors
    // follow him. With a single city or no owner the count is skipped.
    if (pOwner && pOwner->GetCityCount() > 1)
    {
        CPersonList followers;
        pOwner->GetFollowingGovernors(this, followers);
        return followers.GetCount() < 2;
    }
    return true;
}

bool CPerson::IsDemotion(int32_t nNewJob, int32_t nOldJob) const
{
    if ((nNewJob & nOldJob) != 0 || (m_nJob & PERSON_JOBS_PALACE_AND_GOVERNOR) == 0)
        return false;
    // The new rank must be at least 100 above the old one to escape this: from 300, 399 still
    // counts as a demotion and 400 does not.
    return JobRank(nNewJob) < JobRank(nOldJob) + 100;
}

bool CPerson::IsCityLargerThanBaseCity(const CCastle* pCity) const
{
    // Callers ask only for persons with a base city; without one (or without a city) it is not larger.
    const CCastle* pBase = GetBaseCity();
    if (!pCity || !pBase)
        return false;
    return pCity->GetPopulation() > pBase->GetPopulation();
}

bool CPerson::ObjectsToJobChange(int32_t nNewJob, int32_t nOldJob, const CCastle* pCity, bool bLoyaltyOnly,
                                 int32_t nThreshold) const
{
    if (IsLoyal(nThreshold))
        return false;
    // For jobs that share a bit IsDemotion answers false, so the size of the new city decides
    // instead.
    if ((nNewJob & nOldJob) != 0)
    {
        if (!IsCityLargerThanBaseCity(pCity))
            return false;
    }
    else if (!IsDemotion(nNewJob, nOldJob))
        return false;
    if (bLoyaltyOnly)
        return true;
    return FindsRebellionSupport(nThreshold, false);
}

int32_t CPerson::GetChancesToJoinRebel(const CPerson* pRebel, float fBonus) const
{
    if (pRebel == this)
        return 100;
    if (!pRebel)
        return 0;
    // A bonus above 0 lets even a loyal person go on to the product below.
    if (IsLoyal(89) && fBonus <= 0.0f)
        return 0;
    const CNation* pNation = m_pCampaign ? GetNation() : nullptr;
    if (!pNation)
        return 0;
    const CPerson* pRuler = pNation->GetRuler();
    if (!pRuler)
    {
        WLIB_Log(WLIB_LOG_TRACE, "GetChancesToJoinRebel(personid%d): nation %d has no ruler\n", m_nId, pNation->GetId());
        return 0;
    }
    if (!pRuler->IsActiveAdult())
        return 0;

    // The + 1 keeps the divisor off zero when both popularities are 0. A rebel with 600 against
    // 200 and a ruler's 99 gives 600 / 300 = 2.0.
    double follow = static_cast<double>(pRebel->m_nPopularity) /
                    (static_cast<double>(m_nPopularity) + pRuler->m_nPopularity + 1.0);
    follow = std::min(follow, 10.0);
    // Loyalty 60 without a bonus gives 30 / 30 = 1.0; above 90 the value turns negative and is
    // raised to 0 below.
    double rebel = (90.0 - m_nLoyalty) * (static_cast<double>(fBonus) + 1.0) * (1.0 / 30.0);
    // Without a base city or a capital the distance counts as the largest.
    double dist = 1.0;
    const CCastle* pBase = GetBaseCity();
    const CCastle* pCapital = pNation->GetCapital();
    // The farther from the capital, the likelier he joins: a cost of 40 gives 0.4, and 100 or more
    // gives 1.
    if (pBase && pCapital)
        dist = std::min(1.0, pBase->GetInfluenceCost(pCapital->GetPosition()) * 0.01);
    follow = std::max(follow, 0.0);
    rebel = std::max(rebel, 0.0);
    dist = std::max(dist, 0.0);
    const double total = dist * rebel * follow;
    WLIB_Log(WLIB_LOG_TRACE,
             "GetChancesToJoinRebel(personid%d): total:%f, followcontribution:%f, rebelcontribution:%f, "
             "distcontribution:%f, partybonuscontribution:%d\n",
             m_nId, total, follow, rebel, dist, 0);
    // Capped before the cast, then rounded half up: a total of 0.426 gives 43.
    return static_cast<int32_t>(std::floor(std::min(total * 100.0, 100.0) + 0.5));
}

bool CPerson::DecidesToJoinRebel(const CPerson* pRebel, double a, double b, int nStream) const
{
    if (pRebel == this)
        return true;
    if (m_nHonour > 89)
        return false;
    // With a + b = 0 there is no share: the honour test fails, the resolve test still applies.
    const bool bHasShare = (a + b) != 0.0;
    // With a = 3, b = 1 and a factor of 0 this is 37.5, cut to 37, so the honour test below passes
    // from honour 64 on.
    const double v = bHasShare ? std::trunc((a / (a + b) + m_fTemperamentFactor) * 50.0) : 0.0;
    const int32_t c = GetChancesToJoinRebel(pRebel, 0.0f);
    if (c > 99)
        return true;
    // A chance of 0 uses up no random number. A draw within the chance is not enough: low resolve
    // or the honour sum must agree.
    if (c > 0 && (nStream == 1 ? WLIB_RandomInt(1, 100, 1, __FILE__, __LINE__) : Draw(1, 100)) <= c)
        return m_nResolve < 25 || (bHasShare && m_nHonour + v > 100.0);
    return false;
}

bool CPerson::FindsRebellionSupport(int32_t nThreshold, bool bForced) const
{
    if (IsLoyal(nThreshold) && !bForced)
        return false;
    if (m_nResolve < 15 && !bForced)
        return true;
    const CNation* pNation = m_pCampaign ? GetNation() : nullptr;
    if (!pNation)
        return false;
    const CCastle* pCapital = pNation->GetCapital();
    int64_t S = 0;
    int64_t O = 0;
    bool bAny = false;
    for (const auto& e : pNation->GetOwnCities())
    {
        CCastle* pCity = e.pObject;
        if (!pCity)
            continue;
        bool bSupports = false;
        // The capital never supports him, so its strength counts for the other side, as does that
        // of a city without a candidate.
        if (pCity != pCapital)
            if (const CPerson* G = pCity->GetBestCandidatePerson())
            {
                const int32_t c = G->GetChancesToJoinRebel(this, 0.0f);
                // The hotter his temperament, the smaller the chance that suffices: at 70 he needs
                // more than 50, at 50 or below more than 70.
                bSupports = (m_nTemperament > 85 && c > 40) || (m_nTemperament > 65 && c > 50) ||
                            (m_nTemperament > 50 && c > 60) || c > 70;
            }
        (bSupports ? S : O) += CITYFIG_GetStrength(*pCity);
        bAny = bAny || bSupports;
    }
    if (!bAny)
        return false;
    const int64_t nDivisor = S + O + 1;
    // The supporters' share of strength in whole percent: 300 against 200 gives 30000 / 501 = 59,
    // which then needs a temperament above 41 to pass.
    const int64_t h = nDivisor != 0 ? S * 100 / nDivisor : 0;
    if (h > 34 && (h > 75 || 100 - h < m_nTemperament))
        return true;
    return h > 34 && bForced && IsLoyal(100) && 50 - m_nTemperament < h;
}
