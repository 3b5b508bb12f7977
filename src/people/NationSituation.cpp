// The nation's situation flags, seen through one person's aggressiveness, and the person queries
// they use (most popular persons, government members, governors, the governors who would follow a
// leader, the best candidate in the capital).
#include "base/wlib_sys.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/CityFigures.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Writes the bit both ways, so it suits the tests that have no middle range; a test that may leave
// the old state alone sets and clears the bit itself.
void SetBit(int32_t& flags, int32_t bit, bool b)
{
    flags = b ? (flags | bit) : (flags & ~bit);
}

// Inserts in popularity order (most popular first) while the list holds fewer than n; once full, a
// person more popular than the last entry replaces it.
void InsertLimited(CPersonList& list, CPerson* p, int n)
{
    // The limit must be positive: with zero the list would never count as having room, and the
    // step below would look for a last entry in an empty list. GetMostPopularPersons guards this
    // before calling.
    if (list.GetCount() < n)
    {
        list.InsertSortedByPopularity(p);
        return;
    }
    // Positions count from 1, so the count itself is the position of the last entry, the least
    // popular one as long as the list is kept in order. On a tie the person already listed stays.
    CPerson* pLast = list.GetAt(list.GetCount());
    if (pLast && p->m_nPopularity > pLast->m_nPopularity)
    {
        list.Remove(pLast);
        list.InsertSortedByPopularity(p);
    }
}
} // namespace

// Works in two stages: each city first picks its own nPerCity most popular living residents of 15
// or older, then those compete for the nMax places in out. One crowded city therefore can't supply
// more than nPerCity names. The list is not emptied first, so entries already in out compete too
// and must be in popularity order.
void CNation::GetMostPopularPersons(CPersonList& out, int nMax, int nPerCity) const
{
    if (nMax <= 0 || nPerCity <= 0)
        return;
    for (const auto& e : m_OwnCities)
    {
        if (!e.pObject)
            continue;
        CPersonList scratch;
        for (CPerson* p : e.pObject->GetResidentList())
            if (p && p->IsAlive() && p->GetAge() >= 15)
                InsertLimited(scratch, p, nPerCity);
        for (CPerson* p : scratch)
            if (!out.Contains(p))
                InsertLimited(out, p, nMax);
    }
}

// Appends the holders of the filled offices, the ruler first if wanted. A nation without a capital
// adds nobody, which makes the government test in GetSituationFlags leave its bit unchanged.
void CNation::GetGovernmentMembers(bool bIncludeRuler, CPersonList& out) const
{
    if (!GetCapital())
        return;
    if (bIncludeRuler && m_pRuler)
        out.AddTail(m_pRuler);
    for (CPerson* p : {m_pPrimeMinister, m_pBodyguard, m_pEconomyMinister, m_pMilitaryMinister, m_pCultureMinister})
        if (p)
            out.AddTail(p);
}

void CNation::GetGovernors(CPersonList& out) const
{
    for (const auto& e : m_OwnCities)
        if (e.pObject && e.pObject->GetGovernor())
            out.AddTail(e.pObject->GetGovernor());
}

void CNation::GetFollowingGovernors(const CPerson* pLeader, CPersonList& out) const
{
    if (!pLeader)
        return;
    CPersonList governors;
    GetGovernors(governors);
    for (CPerson* g : governors)
    {
        // The leader can't follow himself, and the governor of the capital is left out as well.
        if (g == pLeader || (g->IsGovernorOfBaseCity() && g->GetBaseCity() == GetCapital()))
            continue;
        // The leader must be more than a quarter more popular: against a leader at 100, a governor
        // at 79 qualifies (98.75) but one at 80 does not (exactly 100).
        if (g->m_nPopularity * 1.25 < pLeader->m_nPopularity && !g->IsLoyal(59))
            out.AddTail(g);
    }
}

// Returns null without a capital or without a suitable resident. Members of the royal family are
// never chosen.
CPerson* CNation::GetBestCandidateInCapital(bool bIncludeRuler) const
{
    const CCastle* pCapital = GetCapital();
    if (!pCapital)
        return nullptr;
    CPerson* pBest = nullptr;
    for (CPerson* p : pCapital->GetResidentList())
    {
        if (!p || !p->BelongsToCity(pCapital->GetId(), true) || p->GetJob() == PERSON_JOB_ROYAL_FAMILY)
            continue;
        if (!bIncludeRuler && p->GetJob() == PERSON_JOB_RULER)
            continue;
        // Strictly greater, so among equal ranks the first in the resident list wins.
        if (!pBest || p->GetJobRank() > pBest->GetJobRank())
            pBest = p;
    }
    return pBest;
}

// Returns the new flags without storing them. nFlags should carry the previous result, because
// several tests set a bit past one threshold, clear it past another and otherwise keep it, which
// stops it flickering. The set test comes first and wins where the aggressiveness r makes the two
// ranges overlap.
int32_t CNation::GetSituationFlags(const CPerson* pPerson, int32_t nFlags) const
{
    if (!pPerson)
        return nFlags;
    const double r = static_cast<double>(pPerson->GetAggressiveness());
    int32_t F = nFlags;

    // 1. Hostile armies near the capital.
    const CCastle* pCapital = GetCapital();
    if (!pCapital)
        F &= ~NATION_SITUATION_CAPITAL_THREAT;
    else
    {
        const auto threatOf = [this](const CWorldArmy& army) -> int64_t {
            const CNation* pOwner = army.GetNation();
            // An army counts if its owner's war list holds this nation, or if it has no owner at
            // all; others, the nation's own included, add zero.
            return pOwner && !pOwner->GetWars().Contains(m_nId) ? 0 : army.GetStrength();
        };
        // The full scan serves both as the fallback when there is no reach list and as the
        // reference for the cached sum, so its distance limit and threat rule must stay the same
        // as in the loop over the reach list.
        const auto literal = [&]() {
            int64_t n = 0;
            for (const CWorldArmy* pArmy : m_pCampaign->GetWorldArmies())
                if (pArmy && pCapital->GetMoveCost(pArmy->GetPosition()) < 450)
                    n += threatOf(*pArmy);
            return n;
        };
        int64_t nThreat = 0;
        if (m_pCampaign)
        {
            // While a turn runs the reach index lists the armies within its bound of the capital
            // (a superset of those below 450), with their move costs; the sum of whole numbers
            // does not depend on the order.
            CArmyReachIndex& reach = m_pCampaign->GetArmyReach();
            if (const std::vector<CArmyReachIndex::SArmyAt>* pNear = reach.GetArmiesNear(*pCapital))
            {
                for (const CArmyReachIndex::SArmyAt& e : *pNear)
                    if (e.nMoveCost < 450)
                        nThreat += threatOf(*e.pArmy);
                m_pCampaign->GetCaches().Check(nThreat, literal, [this] {
                    return "threat to the capital of nation " + std::to_string(m_nId);
                });
            }
            else
                nThreat = literal();
        }
        SetBit(F, NATION_SITUATION_CAPITAL_THREAT,
               static_cast<double>(nThreat) * r > pCapital->GetReserveStrength(0));
    }

    // 2. Revolt.
    const int nCities = GetCityCount();
    // With r = 0.5 and ten cities, two in revolt (0.2 > 0.15) set the bit, none clears it, and one
    // (0.1) keeps it as it was. The guard also prevents a division by zero.
    if (nCities > 0)
    {
        int nRevolt = 0;
        for (const auto& e : m_OwnCities)
            if (e.pObject && e.pObject->IsInRevolt())
                ++nRevolt;
        const double s = static_cast<double>(nRevolt) / nCities;
        if (s > 0.3 * r)
            F |= NATION_SITUATION_REVOLT;
        else if (s < 0.1 * r)
            F &= ~NATION_SITUATION_REVOLT;
    }

    // 3. Deficit.
    int nDeficit = 0;
    for (const auto& e : m_OwnCities)
        if (e.pObject && CITYFIG_GetTotalIncome(*e.pObject) < e.pObject->GetTotalExpenses())
            ++nDeficit;
    // The division is in whole numbers: up to nine cities two in deficit are enough, while ten to
    // fourteen need three.
    SetBit(F, NATION_SITUATION_DEFICIT, nDeficit > nCities / 5 && nDeficit >= 2);

    // 4. Field armies against the armies based in the cities.
    if (nCities <= 5)
        F &= ~(NATION_SITUATION_FIELD_ARMIES_HEAVY | NATION_SITUATION_CITY_ARMIES_HEAVY);
    else
    {
        int64_t nBased = 0;
        for (const auto& e : m_OwnCities)
            if (e.pObject)
                for (const CWorldArmy* pArmy : e.pObject->m_BasedArmies)
                    if (pArmy)
                        nBased += pArmy->GetStrength();
        int64_t nOwn = 0;
        for (const auto& e : m_WorldArmies)
            if (e.pObject)
                nOwn += e.pObject->GetStrength();
        const double C = static_cast<double>(nBased);
        const double N = static_cast<double>(nOwn);
        // While neither side exceeds 2000 both bits keep their state, so tiny forces don't decide
        // the ratio. With r = 0.5, field armies are heavy above 1.5 times the based ones and no
        // longer heavy below equal strength.
        if (N > 2000 || C > 2000)
        {
            if (N > 3 * C * r)
                F |= NATION_SITUATION_FIELD_ARMIES_HEAVY;
            else if (N < 2 * C * (1 - r))
                F &= ~NATION_SITUATION_FIELD_ARMIES_HEAVY;
            if (C > 5 * N * r)
                F |= NATION_SITUATION_CITY_ARMIES_HEAVY;
            else if (C < 2 * N * (1 - r))
                F &= ~NATION_SITUATION_CITY_ARMIES_HEAVY;
        }
    }

    // 5. Unhappiness: a nation without people leaves the bit as it came.
    int64_t nWeighted = 0;
    int64_t nPopulation = 0;
    for (const auto& e : m_OwnCities)
        if (e.pObject)
        {
            // Weighted by population, so a large unhappy city counts for more than a small one;
            // widened to 64 bits before multiplying to avoid overflow.
            nWeighted += int64_t{e.pObject->GetPopulation()} * e.pObject->GetHappiness();
            nPopulation += e.pObject->GetPopulation();
        }
    if (nPopulation > 0)
    {
        const double h = static_cast<double>(nWeighted) / static_cast<double>(nPopulation);
        if (h < 50 * r)
            F |= NATION_SITUATION_UNHAPPY;
        else if (h > 60 * (1 - r))
            F &= ~NATION_SITUATION_UNHAPPY;
    }

    // 6. A ruler less popular than the most popular persons.
    if (m_pRuler)
    {
        CPersonList popular;
        GetMostPopularPersons(popular, 5, 5);
        if (popular.GetCount() > 0)
        {
            int64_t nSum = 0;
            for (const CPerson* p : popular)
                nSum += p->m_nPopularity;
            // The mean is cut to a whole number before the comparison. With r = 0.5 and a mean of
            // 80, a ruler below 40 sets the bit, one above 80 clears it, and anything between
            // keeps it.
            const double p = static_cast<double>(nSum / popular.GetCount());
            if (p * r > m_pRuler->m_nPopularity)
                F |= NATION_SITUATION_UNPOPULAR_RULER;
            else if (m_pRuler->m_nPopularity > p * (1.5 - r))
                F &= ~NATION_SITUATION_UNPOPULAR_RULER;
        }
    }

    // 7. A disloyal government.
    CPersonList members;
    GetGovernmentMembers(false, members);
    const int nMembers = members.GetCount();
    // Fewer than four filled offices leave the bit as it came.
    if (nMembers > 3)
    {
        const double q = 1 - r;
        int64_t nLoyalty = 0;
        int nLow = 0;
        for (const CPerson* p : members)
        {
            nLoyalty += p->m_nLoyalty;
            if (p->m_nLoyalty < 50)
                ++nLow;
        }
        const double L = static_cast<double>(nLoyalty / nMembers);
        const double w = static_cast<double>(nLow) / nMembers;
        // Either a low mean or a large share of members below 50 is enough. With r = 0.5 and four
        // members, two below 50 (0.5 > 0.35) set the bit whatever the mean; with one (0.25) the
        // mean decides: below 25 sets, above 35 clears.
        if (L < 50 * q || w > 0.7 * q)
            F |= NATION_SITUATION_DISLOYAL_GOVERNMENT;
        else if (L > 70 * q || w < 0.5 * q)
            F &= ~NATION_SITUATION_DISLOYAL_GOVERNMENT;
    }
    return F;
}
