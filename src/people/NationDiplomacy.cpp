// How one nation answers another: peace, the chance of accepting a proposal, the worth of a military
// alliance, the willingness to go to war, joining a stronger nation, military aid and envoys' requests.
//
// Every answer is asked of this nation (its ruler R and prime minister P) about another nation O. The
// rules read both rulers: R's memory of O's ruler (grudges and friends), R's character and the
// statesmen's political skill. A nation without a ruler gets the neutral answer named at each rule,
// with a log line, instead of a read through a vacant post.
#include "people/Nation.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/CityValueTable.h"
#include "people/NationDiplomacyTerms.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonMemory.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
// The total strength of a nation's own cities.
int64_t DiploCityStrength(const CNation& nation)
{
    int64_t n = 0;
    for (const auto& e : nation.GetOwnCities())
        if (e.pObject)
            n += e.pObject->GetStrength();
    return n;
}

// The total overall value of a nation's own cities, or of every city of a list.
int64_t DiploCityValue(const CNation& nation)
{
    int64_t n = 0;
    for (const auto& e : nation.GetOwnCities())
        if (e.pObject)
            n += e.pObject->GetOverallValue();
    return n;
}

int64_t DiploCityValue(const CCastleList& cities)
{
    int64_t n = 0;
    for (CCastle* p : cities)
        if (p)
            n += p->GetOverallValue();
    return n;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Terms shared with the offers (people/NationDiplomacyTerms.h).

bool DIPLO_HoldsGrudge(const CNation& nation, const CNation& other)
{
    const CPerson* pRuler = nation.GetRuler();
    const CPerson* pOtherRuler = other.GetRuler();
    return pRuler && pOtherRuler && pRuler->GetMemory().m_grudges.Contains(pOtherRuler->GetId());
}

bool DIPLO_IsFriend(const CNation& nation, const CNation& other)
{
    const CPerson* pRuler = nation.GetRuler();
    const CPerson* pOtherRuler = other.GetRuler();
    return pRuler && pOtherRuler && pRuler->GetMemory().m_friends.Contains(pOtherRuler->GetId());
}

double DIPLO_EnvoyTerm(const CPerson* pEnvoy, bool bByPreference)
{
    if (!pEnvoy)
        return 0.0;
    double e = pEnvoy->m_nPoliticalSkill * 0.01;
    const bool bFlag = bByPreference ? (pEnvoy->m_nPreferenceFlags & 0x800) != 0 : pEnvoy->m_nPhilosophyFlag == 2048;
    if (pEnvoy->GetJob() == PERSON_JOB_ROYAL_FAMILY && bFlag)
        e += 0.25;
    return e;
}

// The answering nation's statesmen: the higher political skill of its ruler and prime minister,
// x 0.01 (0 for vacant posts).
double DIPLO_StatesmanTerm(const CNation& nation)
{
    int32_t m = nation.GetRuler() ? nation.GetRuler()->m_nPoliticalSkill : 0;
    if (const CPerson* pPm = nation.GetPrimeMinister(); pPm && pPm->m_nPoliticalSkill > m)
        m = pPm->m_nPoliticalSkill;
    return m * 0.01;
}

// Applies a reward (or, negative, a loss) of popularity (cause 0), the same achievement and the
// temperament change to a person; nothing for no person.
void DIPLO_Reward(CPerson* pPerson, int32_t nPopularity, int32_t nTemperament)
{
    if (!pPerson)
        return;
    pPerson->AdjustPopularity(nPopularity, 0);
    pPerson->m_nAchievement =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{pPerson->m_nAchievement} + nPopularity, INT32_MIN, INT32_MAX));
    pPerson->AdjustTemperament(nTemperament);
}

// A loss of a share of the popularity (cause 0) and of temperament; nothing for no person.
void DIPLO_Penalty(CPerson* pPerson, double dShare, int32_t nTemperament)
{
    if (!pPerson)
        return;
    pPerson->AdjustPopularityByFraction(-dShare, 0);
    pPerson->AdjustTemperament(-nTemperament);
}

// The treaty bonus: dWithTrade or dWithoutTrade, then +0.15 political, +0.25 military; then +0.25 more with
// all three, else +0.15 more with political and military.
double DIPLO_TreatyBonus(const CNation& nation, const CNation& other, double dWithTrade, double dWithoutTrade)
{
    const bool bTrade = nation.GetTradeTreaties().Contains(other.GetId());
    const bool bPolitical = nation.GetPoliticalTreaties().Contains(other.GetId());
    const bool bMilitary = nation.GetMilitaryTreaties().Contains(other.GetId());
    double b = bTrade ? dWithTrade : dWithoutTrade;
    if (bPolitical)
        b += 0.15;
    if (bMilitary)
        b += 0.25;
    if (bTrade && bPolitical && bMilitary)
        b += 0.25;
    else if (bPolitical && bMilitary)
        b += 0.15;
    return b;
}

// The share of O in the strength of the two nations, at most 0.95: by city strength when the ruler's
// susceptibility is below 50, else by the nations' combined power. 0 when both are 0.
double DIPLO_StrengthShare(const CNation& nation, const CNation& other)
{
    const CPerson* pRuler = nation.GetRuler();
    double own, theirs;
    if (pRuler && pRuler->m_nSusceptibility < 50)
    {
        own = static_cast<double>(DiploCityStrength(nation));
        theirs = static_cast<double>(DiploCityStrength(other));
    }
    else
    {
        own = nation.GetStrength();
        theirs = other.GetStrength();
    }
    const double sum = own + theirs;
    if (sum == 0.0)
    {
        WLIB_Log(100, "Strength share of nation %d for nation %d: neither has strength; taken as 0\n",
                 other.GetId(), nation.GetId());
        return 0.0;
    }
    return std::min(theirs / sum, 0.95);
}

namespace
{
// The deal value: f x base x 0.02 + e - m (f the friendliness toward O).
double DiploDealValue(const CNation& nation, const CNation& other, double dBase, const CPerson* pEnvoy)
{
    return nation.GetFriendliness(&other) * dBase * 0.02 + DIPLO_EnvoyTerm(pEnvoy, false) - DIPLO_StatesmanTerm(nation);
}
} // namespace

// Whether both nations have rulers; logs the vacant one otherwise.
bool DIPLO_BothRulers(const CNation& nation, const CNation& other, const char* pszRule)
{
    if (nation.GetRuler() && other.GetRuler())
        return true;
    WLIB_Log(WLIB_LOG_TRACE, "%s: nation %d has no ruler; neutral answer\n", pszRule,
             nation.GetRuler() ? other.GetId() : nation.GetId());
    return false;
}

// ---------------------------------------------------------------------------------------------------

bool CNation::MakePeace(CNation* pOther, CPerson* pEnvoy, double dChance)
{
    if (!pOther || pOther == this)
        return false;
    double c = dChance;
    if (c < 0.0)
    {
        if (!DIPLO_BothRulers(*this, *pOther, "CNation::MakePeace"))
            c = 0.0;
        else if (DIPLO_HoldsGrudge(*this, *pOther))
            c = 0.0;
        else if (DIPLO_IsFriend(*this, *pOther))
            c = 1.0;
        else
            c = DiploDealValue(*this, *pOther, DIPLO_StrengthShare(*this, *pOther) + DIPLO_TreatyBonus(*this, *pOther),
                                pEnvoy);
    }
    const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    CPerson* pOtherRuler = pOther->GetRuler();
    if (c * 100.0 >= r)
    {
        m_Wars.Remove(pOther->GetId());
        AdjustFriendliness(pOther, 25, 17);
        if (pOther->GetWars().Contains(m_nId))
            pOther->MakePeace(this, nullptr, 1.0);
        m_Chronicle.m_recentPeace.PushBack(pOther->GetId());
        if (pOtherRuler)
        {
            WLIB_Log(WLIB_LOG_TRACE, "Adjusting popularity of ruler %s by %d\n", pOtherRuler->GetFullName(), 3);
            DIPLO_Reward(pOtherRuler, 3, 1);
        }
        DIPLO_Reward(pEnvoy, 3, 1);
        return true;
    }
    DIPLO_Penalty(pOtherRuler, 0.05, 1);
    DIPLO_Penalty(pEnvoy, 0.01, 1);
    return false;
}

double CNation::GetTreatyAcceptanceChance(const CNation* pOther, int32_t nKind, const CPerson* pEnvoy) const
{
    if (!pOther || !DIPLO_BothRulers(*this, *pOther, "CNation::GetTreatyAcceptanceChance"))
        return 0.0;
    if (DIPLO_HoldsGrudge(*this, *pOther))
        return 0.0;
    if (DIPLO_IsFriend(*this, *pOther))
        return 1.0;
    double base;
    switch (nKind)
    {
    case 0:
    case 5:
        return 1.0;
    case NATION_PROPOSAL_MILITARY:
        base = 0.0;
        break;
    case NATION_PROPOSAL_POLITICAL:
        base = 0.1;
        break;
    case NATION_PROPOSAL_TRADE:
        base = 0.35;
        break;
    case NATION_PROPOSAL_PEACE:
        base = DIPLO_StrengthShare(*this, *pOther);
        break;
    case NATION_PROPOSAL_JOINT_ATTACK:
        base = -0.05;
        break;
    default:
        base = 0.1;
        break;
    }
    return DiploDealValue(*this, *pOther, base + DIPLO_TreatyBonus(*this, *pOther), pEnvoy);
}

void CNation::GetEnemiesNotShared(const CNation* pOther, CNationList& out) const
{
    const CNationList* pNations = GetCampaignNations();
    if (!pOther || !pNations)
        return;
    for (CNation* p : *pNations)
        if (p && p != this && IsAtWarWith(p) && !pOther->IsAtWarWith(p))
            out.AddTail(p);
}

double CNation::GetAllianceValue(const CNation* pOther, CNationList& out) const
{
    out.Clear();
    double v = 0.0;
    const CNationList* pNations = GetCampaignNations();
    if (!pOther || !pNations)
        return v;

    CNationList enemies;
    GetEnemiesNotShared(pOther, enemies);
    if (!enemies.IsEmpty())
    {
        v = 0.05;
        // Enemies this nation outweighs threefold nearby are no reason for an alliance.
        CNationList weak;
        enemies.GetWeakNeighbours(weak, this, NATION_MASK_AT_WAR, 2500);
        for (CNation* p : weak)
            enemies.Remove(p);
        if (!enemies.IsEmpty())
            v = 1.05;
    }

    CNationList partners;
    pNations->GetNationsWithRelation(partners, this, 1 << NATION_RELATION_MILITARY_TREATY);
    const int32_t nChanceAgainstOther = GetChanceToDeclareWar(pOther);
    for (CNation* p : partners)
        if (p && p != this && p != pOther && p->IsAtWarWith(pOther) && GetChanceToDeclareWar(p) > nChanceAgainstOther)
            out.AddTail(p);

    const int64_t w = int64_t{GetFriendliness(pOther)} * pOther->GetStrength();
    int64_t nSum = 0;
    for (CNation* p : out)
    {
        if (int64_t{GetFriendliness(p)} * p->GetStrength() > w)
            v -= 0.85;
        nSum += p->GetStrength();
    }
    if (nSum > pOther->GetStrength())
        v -= 0.85;
    return v;
}

int32_t CNation::GetChanceToDeclareWar(const CNation* pNation) const
{
    if (!pNation)
        return 0;
    const int32_t byFriend = 100 - GetFriendliness(pNation);
    const int64_t own = GetStrength();
    const int64_t sum = own + pNation->GetStrength();
    if (sum == 0)
        return 0;
    double aggressiveness = 0.5;
    if (m_pRuler)
        aggressiveness = m_pRuler->GetAggressiveness();
    else
        WLIB_Log(WLIB_LOG_TRACE, "CNation::GetChanceToDeclareWar: nation %d has no ruler; aggressiveness 0.5\n", m_nId);
    const int64_t q = own * 100 / sum;
    const int32_t byStr = WLIB_Trunc((aggressiveness + 0.5) * static_cast<double>(q));
    int32_t byTreaty = 0;
    if (IsMilitaryAlly(pNation))
        byTreaty -= 60;
    if (m_PoliticalTreaties.Contains(pNation->GetId()))
        byTreaty -= 25;
    if (m_TradeTreaties.Contains(pNation->GetId()))
        byTreaty -= 10;
    const int32_t total = byFriend + byStr + byTreaty;
    WLIB_Log(WLIB_LOG_TRACE,
             "Getting Chance for nation %d to declare war on nation %d: (byFriend:%d, byStr:%d, byTreaty:%d) Total:%d\n",
             m_nId, pNation->GetId(), byFriend, byStr, byTreaty, total);
    return total;
}

bool CNation::DecidesToJoinNation(const CNation* pStronger, CCityValueTable* pValues)
{
    if (!pStronger || pStronger == this || !m_pCampaign)
        return false;
    const CNation& s = *pStronger;
    CCampaignData& campaign = *m_pCampaign;

    // The values of the caller's table while the kept look-ups answer (each city valued once for the
    // whole step), else every city valued again; in check mode both, compared.
    CArmyReachIndex& reach = campaign.GetArmyReach();
    CCityValueTable* pKept = pValues && reach.IsAnswering() ? pValues : nullptr;
    const auto valueOfAll = [&]() {
        const int64_t n = pKept ? pKept->GetSum(campaign.GetCastles()) : DiploCityValue(campaign.GetCastles());
        if (pKept)
            campaign.GetCaches().Check(n, [&] { return DiploCityValue(campaign.GetCastles()); },
                                       [] { return "overall value of the campaign's cities"; });
        return n;
    };
    const auto valueOf = [&](const CNation& nation) {
        const int64_t n = pKept ? pKept->GetSum(nation) : DiploCityValue(nation);
        if (pKept)
            campaign.GetCaches().Check(n, [&] { return DiploCityValue(nation); }, [&] {
                return "overall value of nation " + std::to_string(nation.GetId()) + "'s cities";
            });
        return n;
    };

    // 1. A nation that holds nearly the whole campaign takes the small ones.
    bool bOverpowering = false;
    const int nAllCities = campaign.GetCastles().GetCount();
    const int64_t nAllValue = valueOfAll();
    if (nAllCities > 0 && nAllValue > 0 && GetCityCount() <= 3)
        bOverpowering = s.GetCityCount() * 100 / nAllCities >= 95 && valueOf(s) * 100 / nAllValue >= 95;

    if (!bOverpowering)
    {
        CCastle* pCapital = GetCapital();
        if (!pCapital)
        {
            WLIB_Log(100, "CNation::DecidesToJoinNation: nation %d has no capital; it joins nobody\n", m_nId);
            return false;
        }
        // 2.-4. The reluctance factor.
        double f = 1.0;
        if (!m_pRuler || !s.GetRuler())
            WLIB_Log(WLIB_LOG_TRACE, "CNation::DecidesToJoinNation: a ruler of nation %d or %d is vacant; no memory read\n",
                     m_nId, s.GetId());
        else if (DIPLO_HoldsGrudge(*this, s))
            f = 20.0;
        else if (DIPLO_IsFriend(*this, s))
            f = 0.75;
        const CCastle* pOtherCapital = s.GetCapital();
        if (pOtherCapital && pOtherCapital->GetCivilization() == pCapital->GetCivilization())
            f *= 0.7;
        const bool bAllied = m_MilitaryTreaties.Contains(s.GetId()) && m_PoliticalTreaties.Contains(s.GetId()) &&
                             m_TradeTreaties.Contains(s.GetId());
        const bool bWar = IsAtWarWith(&s);
        if (bWar)
            f *= 3.0;

        // 5. Only allies by all three treaties (when friendly enough) and enemies are asked.
        if (bAllied)
        {
            const int r = WLIB_RandomInt(75, 100, 0, __FILE__, __LINE__);
            if (!(GetFriendliness(&s) > r || bWar))
                return false;
        }
        else if (!bWar)
            return false;

        // 6. The stronger nation must be near.
        const CCastle* pNearest = nullptr;
        int32_t nBest = 0;
        for (const auto& e : s.GetOwnCities())
        {
            const CCastle* pCity = e.pObject;
            if (!pCity)
                continue;
            const int32_t cost = pCity->GetMoveCost(pCapital->GetPosition());
            if (!pNearest || cost < nBest)
            {
                pNearest = pCity;
                nBest = cost;
            }
        }
        if (!pNearest || WLIB_GetDistance(pNearest->GetPosition(), pCapital->GetPosition()) >= 1000)
            return false;

        // 7. And overwhelming.
        const CNationMilitaryPlan& own = m_MilitaryPlan;
        const CNationMilitaryPlan& theirs = s.GetMilitaryPlan();
        if (!(theirs.GetOwnMilitaryStrength() > std::max(3.0, 5.0 * f) * own.GetOwnMilitaryStrength()))
            return false;
        if (!(theirs.GetOwnSoldiers() > std::max(2.0, 3.0 * f) * own.GetOwnSoldiers()))
            return false;

        // 8. At war, the enemy must stand at the gates.
        if (bWar)
        {
            bool bNear = false;
            for (const CWorldArmy* pArmy : campaign.GetWorldArmies())
                if (pArmy && pArmy->GetNationId() == s.GetId() && pCapital->GetMoveCost(pArmy->GetPosition()) <= 75)
                {
                    bNear = true;
                    break;
                }
            if (!bNear)
                return false;
        }
    }

    // 9. One month in five.
    const int32_t nMonths = campaign.GetDate().MonthsSince(CDate(-50000, 0));
    return nMonths % 5 == m_nId % 5;
}

bool CNation::RespondToAidRequest(CNation* pOther, int32_t& nGold, int32_t& nChange)
{
    nGold = 0;
    nChange = 0;
    if (!pOther || pOther == this)
        return false;
    const int d = WLIB_RandomInt(0, 2, 0, __FILE__, __LINE__);
    if (d != 0 && m_JointAttack.m_nFirstId == -1 && HasMilitaryTreatyWith(pOther))
    {
        if (d == 1)
        {
            const int64_t p = pOther->GetTotalPopulation();
            static constexpr int64_t kBounds[] = {50000, 150000, 200000, 250000, 300000, 350000, 400000, 450000};
            nGold = 10000;
            int32_t nStep = 1000;
            bool bFound = false;
            for (int64_t bound : kBounds)
            {
                if (p <= bound)
                {
                    nGold = nStep;
                    bFound = true;
                    break;
                }
                nStep += 1000;
            }
            if (!bFound && p < 500000)
                nGold = 9000;
        }
        return true;
    }
    nChange = -10;
    AdjustFriendliness(pOther, -10, 21);
    return false;
}

bool CNation::GrantsRequest(const CNation* pOther, const CPerson* pEnvoy) const
{
    if (!pEnvoy || !pOther)
        return false;
    int32_t f = 0;
    if (!pOther->m_Friendliness.Find(static_cast<uint32_t>(m_nId), f))
        f = 0;
    const CPerson* c = GetBestCandidateInCapital(true);
    if (!c)
        return WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__) < f + 50;
    const double v = (static_cast<double>(c->m_nPopularity) / std::max(pEnvoy->m_nPopularity, 1)) *
                     (static_cast<double>(c->m_nResolve) / std::max(pEnvoy->m_nResolve, 1)) *
                     ((100 - c->m_nSusceptibility) * 0.01) *
                     (static_cast<double>(c->m_nAmbition) / std::max(100 - pEnvoy->m_nResolve, 1)) * f;
    const int32_t nValue = WLIB_Trunc(v);
    return WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__) < static_cast<int64_t>(nValue) + 10;
}
