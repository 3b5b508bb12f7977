// CNation: the monthly policy of a nation and its orders to its cities and world armies: the policy
// flags and national tax rate from the leading person, the vacant ministries, border and inland
// cities, governing styles and army orders of the cities, the two target cities, the world armies'
// tasks, the raising of national armies and the civil rewards from the reward fund.
//
// Every rule that consults the ruler or the capital answers neutrally without them and logs it:
// a nation can be left without either for a moment (a ruler's death before the succession, a capital
// taken before the court moves).
#include "people/Nation.h"

#include "base/wlib_sys.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Policy bits read or set here (the joint-attack bit is NATION_POLICY_JOINT_ATTACK).
constexpr uint32_t POLICY_MILITARY_WEIGHT = 0x10;
// Like the other two weight bits, raises its group's share of the cities from 1 to 3 in
// IssueCityOrders.
constexpr uint32_t POLICY_ECONOMIC_WEIGHT = 0x20;
constexpr uint32_t POLICY_CULTURE_WEIGHT = 0x40;
constexpr uint32_t POLICY_DEFENSIVE = 0x100;
constexpr uint32_t POLICY_DOUBLE_MILITARY = 0x400;
constexpr uint32_t POLICY_POSTURE_5 = 0x800;
constexpr uint32_t POLICY_TARGET_STRONGEST = 0x1000;
constexpr uint32_t POLICY_RAIDING = 0x2000;
constexpr uint32_t POLICY_FEW_CITIES = 0x1000000;
constexpr uint32_t POLICY_MANY_CITIES = 0x2000000;
// Contains 0x100 and 0x800, so a policy set by character is also defensive and asks for posture 5.
constexpr uint32_t POLICY_SET_BY_CHARACTER = 0x8008900;

// The bits PolicySetStyle replaces; the other control flags of a city survive a change of style.
constexpr int32_t POLICY_STYLE_BITS = CCastle::CONTROL_MILITARY | CCastle::CONTROL_ECONOMIC | CCastle::CONTROL_CULTURE;

// World army orders words.
constexpr int32_t POLICY_ORDERS_GUARD = 1;
constexpr int32_t POLICY_ORDERS_DEFEND = 2;
constexpr int32_t POLICY_ORDERS_FIELD = 4;
// Armies with this bit keep their orders when AssignWorldArmyTasks hands one order to everybody.
constexpr int32_t POLICY_ORDERS_FIXED = 0x10000;
// Mask for collecting the armies that may be given a task. It covers the guard, defend and field
// words but not the fixed bit.
constexpr int32_t POLICY_ORDERS_AVAILABLE = 0xc00f;

constexpr int POLICY_MAX_WORLD_ARMIES = 4;
constexpr int32_t POLICY_REWARD = 100;
constexpr int POLICY_MAX_REWARDED = 16;

// The population-weighted happiness of the cities (0 without population).
double PolicyAverageHappiness(const CNation::CityLinks& cities)
{
    // Summed in 64 bits because population times happiness soon outgrows 32. A city of 90,000 at
    // 80 and one of 10,000 at 30 average 75, not 55.
    int64_t nWeighted = 0;
    int64_t nPopulation = 0;
    for (const auto& e : cities)
        if (e.pObject)
        {
            nWeighted += int64_t{e.pObject->GetPopulation()} * e.pObject->GetHappiness();
            nPopulation += e.pObject->GetPopulation();
        }
    return nPopulation > 0 ? static_cast<double>(nWeighted) / static_cast<double>(nPopulation) : 0.0;
}

// The own cities as a scratch city list, in the nation's order.
void PolicyCollectOwnCities(const CNation& nation, CCastleList& out)
{
    for (const auto& e : nation.GetOwnCities())
        if (e.pObject)
            out.Add(e.pObject);
}

void PolicySetStyle(CCastle& city, int32_t nStyle)
{
    // Clears the old style before setting the new one, so a city has at most the one style passed
    // in; 0 leaves it with none.
    city.m_nControlFlags = (city.m_nControlFlags & ~POLICY_STYLE_BITS) | nStyle;
}

// The susceptibility the ruler-dependent sorts read: the ruler's, or the middle of the scale when the
// post is vacant.
int32_t PolicyRulerSusceptibility(const CNation& nation, const char* pszWhere)
{
    // The substitute 50 fails the test "below 50" in FillVacantPosts, so without a ruler
    // candidates are ranked by popularity.
    if (const CPerson* pRuler = nation.GetRuler())
        return pRuler->m_nSusceptibility;
    WLIB_Log(WLIB_LOG_TRACE, "CNation::%s(nation:%d): no ruler; susceptibility 50 assumed\n", pszWhere, nation.GetId());
    return 50;
}
} // namespace

// Copies the flags of the leading person in the capital, checks the joint attack, then lets that
// person's character decide: low resolve only nudges the tax, a cheerful and not too hot-tempered
// person writes new flags and a rate, anyone else keeps the flags and takes a rate from them.
void CNation::ChoosePolicy()
{
    CPerson* p = GetBestCandidateInCapital(true);
    WLIB_ASSERT(p != nullptr);
    if (!p)
    {
        WLIB_Log(100, "CNation::ChoosePolicy(nation:%d): no leading person in the capital; policy unchanged\n", m_nId);
        // Even when nothing else is decided, the rate is brought into its range of 5 to 50
        // percent.
        m_dNationalTaxRate = std::clamp(m_dNationalTaxRate, 0.05, 0.5);
        return;
    }
    // Overwrites last month's flags completely, so the joint-attack bit has to be derived again
    // from the agreement below.
    m_dwPolicyFlags = static_cast<uint32_t>(p->m_nPreferenceFlagsCopy);

    // The joint-attack agreement: active while its target still exists.
    if (m_JointAttack.m_nSecondId == -1)
        m_dwPolicyFlags &= ~NATION_POLICY_JOINT_ATTACK;
    else
    {
        const CNationList* pNations = m_pCampaign ? &m_pCampaign->GetNations() : GetCampaignNations();
        if (pNations && pNations->FindById(m_JointAttack.m_nSecondId))
            m_dwPolicyFlags |= NATION_POLICY_JOINT_ATTACK;
        else
        {
            // The target nation is gone: both ids return to -1, so the agreement is not looked up
            // again next month.
            m_JointAttack.m_nFirstId = -1;
            m_JointAttack.m_nSecondId = -1;
            m_dwPolicyFlags &= ~NATION_POLICY_JOINT_ATTACK;
        }
    }

    if (p->m_nResolve < 25)
    {
        const double x = PolicyAverageHappiness(m_OwnCities);
        // The more ambitious the person, the less happiness is needed to raise taxes. At ambition
        // 80 an average of 60 beats the threshold 50 and a rate of 0.20 becomes 0.21; at ambition
        // 40 the threshold is 75 and it falls to 0.19. Cities without population average 0 and so
        // lower the tax.
        const double dThreshold = p->m_nAmbition > 75 ? 50.0 : p->m_nAmbition > 50 ? 65.0 : 75.0;
        m_dNationalTaxRate *= x > dThreshold ? 1.05 : 0.95;
    }
    else if (p->m_nCheer > 50 && p->m_nTemperament < 90)
    {
        // The posture bits are tested in order and the first match wins, so a posture of 3 is
        // treated as 1. All five words include the military weight 0x10, only 0x39 adds the
        // economic weight, and 0x1f sets all four alliance bits, which IsWillingToAlly takes as
        // open to every alliance.
        const int32_t nPosture = m_MilitaryPlan.GetPosture();
        uint32_t dwFlags = 0x1a;
        if (nPosture & 1)
            dwFlags = 0x98;
        else if (nPosture & 2)
            dwFlags = 0x39;
        else if (nPosture & 8)
            dwFlags = 0x16;
        else if (nPosture & 16)
            dwFlags = 0x1f;
        // Fewer than 5 and more than 30 cities exclude each other; from 5 to 30 neither bit is set
        // and the middle rate applies.
        if (GetCityCount() < 5)
            dwFlags |= POLICY_FEW_CITIES;
        if (GetCityCount() > 30)
            dwFlags |= POLICY_MANY_CITIES;
        dwFlags |= POLICY_SET_BY_CHARACTER;
        // Replaces the whole word, so nothing put into it above carries over on this branch.
        m_dwPolicyFlags = dwFlags;
        // Small nations tax hardest: 0.35 here, against 0.25 in the branch below, which trusts the
        // copied flags instead of counting cities.
        m_dNationalTaxRate = (dwFlags & POLICY_FEW_CITIES) ? 0.35 : (dwFlags & POLICY_MANY_CITIES) ? 0.05 : 0.15;
    }
    else
        m_dNationalTaxRate = (m_dwPolicyFlags & POLICY_FEW_CITIES)    ? 0.25
                             : (m_dwPolicyFlags & POLICY_MANY_CITIES) ? 0.05
                                                                      : 0.15;

    // Stops the monthly 5 percent steps from running away: 0.05 x 0.95 returns to 0.05, and 0.49 x
    // 1.05 = 0.5145 is cut to 0.5.
    m_dNationalTaxRate = std::clamp(m_dNationalTaxRate, 0.05, 0.5);
}

// Fills the prime minister's post and then the three ministries, from the capital only. Each
// search falls back to a newly created officer, so a post stays empty only if that creation yields
// nobody.
void CNation::FillVacantPosts()
{
    CCastle* pCapital = GetCapital();
    if (!pCapital)
    {
        WLIB_Log(100, "CNation::FillVacantPosts(nation:%d): no capital; posts left as they are\n", m_nId);
        return;
    }
    const bool bBySkill = PolicyRulerSusceptibility(*this, "FillVacantPosts") < 50;

    if (!m_pPrimeMinister)
    {
        CPerson* pCandidate = GetBestCandidateInCapital(false);
        // The generals are searched only when there is no best candidate and the capital has at
        // least 10 of them; a smaller capital goes straight to a new officer.
        if (!pCandidate && pCapital->GetGeneralList().GetCount() >= 10)
        {
            CPersonList generals;
            pCapital->CollectAvailableGenerals(generals, true, 10, false);
            if (bBySkill)
                generals.SortByPoliticalSkill();
            else
                generals.SortByPopularity();
            // Takes the head of the sorted list; a null result falls through to the creation
            // below.
            pCandidate = generals.GetAt(1);
        }
        if (!pCandidate)
            pCandidate = pCapital->CreatePerson(-1, PERSON_JOB_OFFICER, 0.0);
        if (pCandidate)
            AppointPrimeMinister(pCandidate, pCandidate->GetJob(), pCandidate->GetJob(), pCapital);
    }

    struct SMinistry
    {
        EPost post;
        int32_t nJob;
        // Consulted only when choosing by skill; a popularity choice ignores it.
        bool bByLeadership;
    };
    static constexpr SMinistry MINISTRIES[] = {
        {POST_MILITARY_MINISTER, PERSON_JOB_MILITARY_MINISTER, true},
        {POST_ECONOMY_MINISTER, PERSON_JOB_ECONOMY_MINISTER, false},
        {POST_CULTURE_MINISTER, PERSON_JOB_CULTURE_MINISTER, false},
    };
    for (const SMinistry& m : MINISTRIES)
    {
        if (GetPostHolder(m.post))
            continue;
        CPerson* pCandidate = nullptr;
        // Unlike for the prime minister, a single general in the capital is enough to start a
        // search.
        if (pCapital->GetGeneralList().GetCount() > 0)
        {
            CPersonList generals;
            // Collected afresh for every ministry, after the previous appointment has been made.
            pCapital->CollectAvailableGenerals(generals, true, 5, false);
            if (!bBySkill)
                generals.SortByPopularity();
            else if (m.bByLeadership)
                generals.SortByLeadership();
            else
                generals.SortByPoliticalSkill();
            pCandidate = generals.GetAt(1);
        }
        if (!pCandidate)
            pCandidate = pCapital->CreatePerson(-1, PERSON_JOB_OFFICER, 0.0);
        if (pCandidate)
            AppointMinister(pCandidate, pCandidate->GetJob(), m.nJob, pCandidate->GetJob(), pCapital);
    }
}

// Sorts the own cities into border and inland: a city is on the border when at least one city of a
// nation at war with this one lies within move cost 1,200. Without a campaign or a war all of them
// are inland. It must run before anything reads these lists for the month.
void CNation::ClassifyCities(CCampaignData* pCampaign)
{
    m_BorderCities.Clear();
    m_InlandCities.Clear();
    m_ReservedCities.Clear();

    std::vector<const CCastle*> enemyCities;
    if (pCampaign)
    {
        CNationList enemies;
        pCampaign->GetNations().GetNationsWithRelationLevel(enemies, this, NATION_RELATION_WAR);
        for (const CNation* pEnemy : enemies)
            if (pEnemy)
                for (const auto& e : pEnemy->GetOwnCities())
                    if (e.pObject)
                        enemyCities.push_back(e.pObject);
    }
    // While the reach index answers, an enemy city of the campaign's list keeps the points of the
    // campaign's cities within move cost 1,200 of it (sorted by x, then y); an own city standing at
    // one of the campaign's cities' points is within 1,200 of the enemy city exactly when its point
    // is listed (the cost depends on the point alone). Any other pair is priced as before.
    CArmyReachIndex* pReach =
        pCampaign && pCampaign->GetArmyReach().IsAnswering() ? &pCampaign->GetArmyReach() : nullptr;
    const CPointSet* pCityPoints = pReach ? pReach->GetCityPoints() : nullptr;
    // Runs parallel to enemyCities by index. A null entry means the index holds no list for that
    // enemy city and the pair has to be priced directly.
    std::vector<const std::vector<CPt2i>*> enemyPoints(enemyCities.size(), nullptr);
    if (pReach)
        for (size_t i = 0; i < enemyCities.size(); ++i)
            if (pReach->KeepsCityPoints(*enemyCities[i]))
                enemyPoints[i] = pReach->GetCityPointsWithin(*enemyCities[i], 1200);
    // Has to be the same order the index sorts by, x and then y, or the binary search below would
    // miss points that are present.
    const auto byPoint = [](const CPt2i& a, const CPt2i& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    for (const auto& e : m_OwnCities)
    {
        if (!e.pObject)
            continue;
        const CPt2i pt = e.pObject->GetPosition();
        // Only a point known to the index may be looked up. For any other point, absence from the
        // list would not mean that the city is far away.
        const bool bListed = pCityPoints && pCityPoints->Contains(pt);
        bool bBorder = false;
        // Ends at the first enemy city in reach, as one is enough to make a border city.
        for (size_t i = 0; i < enemyCities.size() && !bBorder; ++i)
            bBorder = bListed && enemyPoints[i]
                          ? std::binary_search(enemyPoints[i]->begin(), enemyPoints[i]->end(), pt, byPoint)
                          : e.pObject->GetMoveCostFromCity(*enemyCities[i]) <= 1200.0;
        // Passes the answer to the cache check together with a way to recompute it by pricing each
        // pair and a text naming the city. The recomputation must keep the same limit of 1,200 as
        // the search above.
        if (pReach)
            pCampaign->GetCaches().Check(
                bBorder,
                [&] {
                    return std::any_of(enemyCities.begin(), enemyCities.end(), [&](const CCastle* pEnemy) {
                        return e.pObject->GetMoveCostFromCity(*pEnemy) <= 1200.0;
                    });
                },
                [&] { return "border city " + std::to_string(e.pObject->GetId()) + " of nation " + std::to_string(m_nId); });
        (bBorder ? m_BorderCities : m_InlandCities).Add(e.pObject, e.id);
    }
}

// Returns one of 1, 3, 5 and 7, which IssueCityOrders uses as the low four composition bits.
int32_t CNation::ChooseTargetPosture() const
{
    // Own field armies against the field armies of the nations at war with this one: clearly stronger
    // attacks (3), about even holds the field (5), weaker with a defensive policy digs in (7).
    int64_t nOwn = 0;
    for (const auto& e : m_WorldArmies)
        if (e.pObject)
            nOwn += e.pObject->GetStrength();
    int64_t nEnemy = 0;
    // Without a campaign no enemy army is seen and the answer is 1.
    if (m_pCampaign)
        for (const CWorldArmy* pArmy : m_pCampaign->GetWorldArmies())
            if (pArmy && pArmy->GetNationId() != m_nId && IsAtWarWithId(pArmy->GetNationId()))
                nEnemy += pArmy->GetStrength();
    // Needed before the ratio tests: with an enemy strength of 0 any own strength, even 0, would
    // pass as twice as strong.
    if (nEnemy <= 0)
        return 1;
    // Against 10,000 enemy troops, 20,000 or more of its own give 3, 10,000 to 19,999 give 5, and
    // fewer give 7 or 1 by the policy.
    if (nOwn >= 2 * nEnemy)
        return 3;
    if (nOwn >= nEnemy)
        return 5;
    return (m_dwPolicyFlags & POLICY_DEFENSIVE) ? 7 : 1;
}

// For a computer nation, or when forced, divides all own cities into military, economic, culture
// and unstyled groups and gives them orders. For a player's nation it touches only the cities the
// computer runs. The nation's own composition flags are set in both cases.
void CNation::IssueCityOrders(bool bForce)
{
    const bool bFull = m_bComputerControlled || bForce;
    CPerson* pCandidate = GetBestCandidateInCapital(true);

    CCastleList military;
    CCastleList economic;
    CCastleList culture;
    CCastleList pool;
    int32_t nMilitarySize = 0;
    if (bFull)
    {
        // Group sizes from the policy's weights.
        int32_t g = (m_dwPolicyFlags & POLICY_MILITARY_WEIGHT) ? 3 : 1;
        if (m_dwPolicyFlags & POLICY_DOUBLE_MILITARY)
            g *= 2;
        const int32_t c = (m_dwPolicyFlags & POLICY_ECONOMIC_WEIGHT) ? 3 : 1;
        const int32_t f = (m_dwPolicyFlags & POLICY_CULTURE_WEIGHT) ? 3 : 1;
        // The extra 1 is the share of cities left without a style. With only the military weight
        // set, 20 cities split by 3, 1, 1 and 1 sixths: 10 military, 3 economic, 3 culture, and 4
        // remain. The sizes are cut to whole cities, so a tiny nation may get groups of 0.
        const double D = 1.0 / static_cast<double>(g + f + c + 1);
        const double h = static_cast<double>(GetCityCount());
        nMilitarySize = static_cast<int32_t>(g * D * h);
        const int32_t nEconomicSize = static_cast<int32_t>(c * D * h);
        const int32_t nCultureSize = static_cast<int32_t>(f * D * h);

        PolicyCollectOwnCities(*this, pool);
        if (m_pRuler && m_pRuler->m_nResolve > 75)
        {
            // Under a ruler of high resolve, big cities with a force ratio below 1 go to the
            // military group before the shares are handed out. They are gathered first and removed
            // afterwards, so the pool does not change while it is walked.
            CCastleList atOnce;
            for (CCastle* pCity : pool)
                if (pCity->GetPopulation() > 100000 && pCity->GetForceRatio(2) < 1.0)
                    atOnce.Add(pCity);
            for (CCastle* pCity : atOnce)
                military.Add(pCity);
            pool.RemoveAll(atOnce);
        }
        else if (!m_pRuler)
            WLIB_Log(WLIB_LOG_TRACE, "CNation::IssueCityOrders(nation:%d): no ruler; no city joins the military group at once\n",
                     m_nId);

        // Each group takes its share of the pool by its key; a size of 0 takes none.
        const struct
        {
            CCastleList* pGroup;
            int32_t nKey;
            int32_t nSize;
        } groups[] = {{&military, 6, nMilitarySize}, {&economic, 5, nEconomicSize}, {&culture, 4, nCultureSize}};
        // The groups pick in turn from what is left, so the military choice comes first and
        // culture gets the remainder.
        for (const auto& grp : groups)
        {
            if (grp.nSize <= 0)
                continue;
            // The military group may already hold cities. Comparing it with this copy finds the
            // newly picked ones, which leave the pool so that no later group can take them again.
            CCastleList before = *grp.pGroup;
            pool.GetTopByKey(grp.nKey, *grp.pGroup, grp.nSize);
            CCastleList taken = *grp.pGroup;
            taken.RemoveAll(before);
            pool.RemoveAll(taken);
        }

        for (CCastle* pCity : military)
            PolicySetStyle(*pCity, CCastle::CONTROL_MILITARY);
        for (CCastle* pCity : economic)
            PolicySetStyle(*pCity, CCastle::CONTROL_ECONOMIC);
        for (CCastle* pCity : culture)
            PolicySetStyle(*pCity, CCastle::CONTROL_CULTURE);
        // What nobody took loses any earlier style.
        for (CCastle* pCity : pool)
            PolicySetStyle(*pCity, 0);
    }

    // The defensive share of the military group.
    int32_t v = (m_dwPolicyFlags & POLICY_DEFENSIVE) ? std::max(1, static_cast<int32_t>(nMilitarySize * 0.7))
                                                      : static_cast<int32_t>(nMilitarySize * 0.3);
    // v is how many cities at the head of the military group get orders 4. A group size of 10
    // gives 7 under a defensive policy and 3 otherwise; in peace it is 0.
    if (m_Wars.IsEmpty())
        v = 0;

    // Army posture and order code.
    int32_t a = 1;
    // The first matching bit decides. Only the first and third cases write m_nOrderCode; otherwise
    // last month's code remains.
    if (m_dwPolicyFlags & POLICY_DOUBLE_MILITARY)
    {
        a = 3;
        m_nOrderCode = 5;
    }
    else if (m_dwPolicyFlags & POLICY_POSTURE_5)
        a = 5;
    else if (m_dwPolicyFlags & POLICY_TARGET_STRONGEST)
    {
        m_nOrderCode = 2;
        a = ChooseTargetPosture();
    }
    // A resolute leading person with fewer than two world armies forces 5 for the nation's flags.
    // The city orders below still use a.
    if (pCandidate && pCandidate->m_nResolve > 50 && m_WorldArmies.GetCount() < 2)
        SetArmyCompositionFlags(5);
    else
        SetArmyCompositionFlags(a);

    if (bFull)
    {
        int i = 0;
        for (CCastle* pCity : military)
        {
            // Counted before use, so the first v cities, numbered 1 to v, satisfy i <= v.
            ++i;
            pCity->m_nArmyOrders = 0;
            // A self-controlled city follows the leading person in the capital, if there is one;
            // the others follow the ruler.
            const CPerson* p = (pCandidate && pCity->IsSelfControl()) ? pCandidate : m_pRuler;
            int32_t nTroops = 0;
            if (p)
                nTroops = p->GetCivilizationTroopFlags();
            else
                WLIB_Log(WLIB_LOG_TRACE, "CNation::IssueCityOrders(nation:%d): no ruler; city %d takes no civilisation troops\n",
                         m_nId, pCity->GetId());
            // The person supplies the bits above the low four and the posture the low four: 0x35
            // with a = 3 becomes 0x33.
            pCity->m_nArmyCompositionFlags = (nTroops & ~0xf) | a;
            // A joint attack overrides every other order; then come the first v cities, then
            // raiding, and 2 is the rest case.
            if (m_dwPolicyFlags & NATION_POLICY_JOINT_ATTACK)
                pCity->m_nArmyOrders = 0x400;
            else if (i <= v)
                pCity->m_nArmyOrders = 4;
            else if (m_dwPolicyFlags & POLICY_RAIDING)
                pCity->m_nArmyOrders = 0x4000;
            else
                pCity->m_nArmyOrders = 2;
        }
        for (CCastle* pCity : economic)
            if (pCity->IsComputerControlled())
            {
                // For every posture a can hold here, 1, 3, 5 or 7, this comes out as 7. The
                // culture cities below likewise end at 0xb and the unstyled ones at 3.
                pCity->m_nArmyCompositionFlags = (a & ~8) | 7;
                pCity->m_nArmyOrders = 2;
            }
        for (CCastle* pCity : culture)
            if (pCity->IsComputerControlled())
            {
                pCity->m_nArmyOrders = 0;
                pCity->m_nArmyCompositionFlags = (a & ~4) | 0xb;
                pCity->m_nArmyOrders |= 2;
            }
        for (CCastle* pCity : pool)
            if (pCity->IsComputerControlled())
            {
                pCity->m_nArmyOrders = 0;
                pCity->m_nArmyCompositionFlags = (a & ~0xc) | 3;
                pCity->m_nArmyOrders |= 2;
            }
        // Everything after this point is for the player's nation and must not overwrite the orders
        // just given.
        return;
    }

    // The player's nation: only the cities the computer runs for him.
    for (const auto& e : m_OwnCities)
    {
        CCastle* pCity = e.pObject;
        if (!pCity || !pCity->IsComputerControlled())
            continue;
        if (pCity->IsSelfControl())
        {
            PolicySetStyle(*pCity, 0);
            if (pCandidate)
            {
                // Swaps the low four bits for the leading person's flags and keeps the higher bits
                // the city already had.
                pCity->m_nArmyCompositionFlags =
                    (pCity->m_nArmyCompositionFlags & ~0xf) | pCandidate->GetCivilizationTroopFlags();
                pCity->m_nArmyOrders |= (pCandidate->m_nAmbition > 75 && pCandidate->GetLeadership() > 75) ? 4 : 2;
                int32_t nStyle = 0;
                // Small cities build their economy whatever the loyalty. Above 30,000 people
                // loyalty decides: over 75 military, under 40 culture, 40 to 49 economic, and 50
                // to 75 leaves no style.
                if (pCity->GetPopulation() <= 30000)
                    nStyle = CCastle::CONTROL_ECONOMIC;
                else if (pCandidate->m_nLoyalty > 75)
                    nStyle = CCastle::CONTROL_MILITARY;
                else if (pCandidate->m_nLoyalty < 40)
                    nStyle = CCastle::CONTROL_CULTURE;
                else if (pCandidate->m_nLoyalty < 50)
                    nStyle = CCastle::CONTROL_ECONOMIC;
                PolicySetStyle(*pCity, nStyle);
            }
            else
            {
                // With nobody to lead, the city turns to culture and takes the nation's posture.
                PolicySetStyle(*pCity, CCastle::CONTROL_CULTURE);
                pCity->m_nArmyCompositionFlags = (pCity->m_nArmyCompositionFlags & ~0xf) | (a & 0xf);
                pCity->m_nArmyOrders = 2;
            }
            continue;
        }
        // For the remaining computer-run cities the style is left alone and only read: it
        // determines the composition and the orders.
        pCity->m_nArmyOrders = 0;
        if (pCity->m_nControlFlags & CCastle::CONTROL_MILITARY)
        {
            pCity->m_nArmyCompositionFlags = 5;
            pCity->m_nArmyOrders = 4;
        }
        else if (pCity->m_nControlFlags & (CCastle::CONTROL_ECONOMIC | CCastle::CONTROL_CULTURE))
        {
            pCity->m_nArmyCompositionFlags = 7;
            pCity->m_nArmyOrders = 2;
        }
        else
        {
            pCity->m_nArmyCompositionFlags = 3;
            pCity->m_nArmyOrders = 0x4000;
        }
    }
}

// Picks up to two enemy capitals as targets, then sets the world armies and the cities' armies in
// motion. The target ids keep their old values when there is no war or no capital is found.
void CNation::ChooseTargetCities(CCampaignData* pCampaign)
{
    const CCastle* pCapital = GetCapital();
    if (pCampaign && pCapital)
    {
        CNationList W;
        pCampaign->GetNations().GetNationsWithRelationLevel(W, this, NATION_RELATION_WAR);
        if (!W.IsEmpty())
        {
            // T does not become the first target. It is only struck from the list before the
            // second search; the first target is chosen by distance from the own capital.
            const CNation* T = (m_dwPolicyFlags & POLICY_TARGET_STRONGEST) ? W.FindStrongestMilitary(m_nId)
                                                                             : W.FindWeakestMilitary(m_nId);
            const CCastle* pFirst = W.FindNearestCapital(pCapital->GetPosition(), m_nId);
            if (pFirst)
            {
                m_nFirstTargetCityId = pFirst->GetId();
                W.Remove(T);
                if (!W.IsEmpty())
                {
                    const CCastle* pSecond = W.FindNearestCapital(pCapital->GetPosition(), pFirst->GetOwnerNationId());
                    if (pSecond)
                        m_nSecondTargetCityId = pSecond->GetId();
                }
            }
        }
    }
    else if (!pCapital)
        WLIB_Log(100, "CNation::ChooseTargetCities(nation:%d): no capital; targets left as they are\n", m_nId);

    // The orders move no army and change no owner, kind, home or war: what they ask of the whole
    // campaign for each army is listed once for the pass (CArmyReachIndex::COrdersPass).
    std::optional<CArmyReachIndex::COrdersPass> pass;
    // Held in the optional so that it lasts through both the world armies and the city loop below,
    // and is not created without a campaign.
    if (m_pCampaign)
        pass.emplace(m_pCampaign->GetArmyReach(), *this);
    UpdateWorldArmies();
    std::vector<CCastle*> cities;
    for (const auto& e : m_OwnCities)
        if (e.pObject)
            cities.push_back(e.pObject);
    // Walks a copy, so changes to m_OwnCities cannot upset the loop; a city no longer in the
    // nation's list is passed over.
    for (CCastle* pCity : cities)
        if (m_OwnCities.Contains(pCity))
            pCity->UpdateArmiesAI();
}

void CNation::UpdateWorldArmies()
{
    // Orders are assigned first, because the armies think afterwards on the basis of them.
    AssignWorldArmyTasks();
    if (!GetCapital())
        return;
    // An army's thinking may end another army (a battle, a merge): each is looked up again by id.
    std::vector<int32_t> ids;
    for (const auto& e : m_WorldArmies)
        if (e.pObject)
            ids.push_back(e.id);
    // Armies that are not automatic receive their task but are not moved here.
    for (int32_t id : ids)
        if (CWorldArmy* pArmy = m_WorldArmies.FindById(id); pArmy && pArmy->m_bAutomatic)
            pArmy->ThinkAI();
}

void CNation::AssignWorldArmyTasks()
{
    CWorldArmyList armies;
    for (const auto& e : m_WorldArmies)
        if (e.pObject)
            armies.AddTail(e.pObject);
    if (armies.IsEmpty())
        return;

    const CPerson* p = GetBestCandidateInCapital(true);
    if (!p || p->m_nResolve <= 35)
    {
        // Without a resolute leading person all armies share one order: defend in peace or when
        // raiding, take the field in war.
        const int32_t nOrders = (m_Wars.IsEmpty() || (m_dwPolicyFlags & POLICY_RAIDING)) ? POLICY_ORDERS_DEFEND
                                                                                          : POLICY_ORDERS_FIELD;
        for (CWorldArmy* pArmy : armies)
            if (!(pArmy->m_nOrders & POLICY_ORDERS_FIXED))
                pArmy->m_nOrders = nOrders;
        return;
    }

    // k1 is the number of guards wanted and k2 the number of defenders. Military weight with a
    // defensive policy gives 1 and 0, either bit alone 1 and 2, and neither bit 2 and 2.
    int k1 = 0;
    int k2 = 2;
    if (m_dwPolicyFlags & POLICY_MILITARY_WEIGHT)
    {
        k1 = 1;
        k2 = (m_dwPolicyFlags & POLICY_DEFENSIVE) ? 0 : 2;
    }
    else
        k1 = (m_dwPolicyFlags & POLICY_DEFENSIVE) ? 1 : 2;

    // Guards and defenders in post keep their orders and count against the targets; the rest are
    // handed out nearest to the capital first.
    CWorldArmyList available;
    armies.CollectByOrders(available, POLICY_ORDERS_AVAILABLE, -1);
    CWorldArmyList kept;
    for (CWorldArmy* pArmy : available)
    {
        // An army already in the right post uses up a place and is not moved. Once the places are
        // full, further guards or defenders stay available for reassignment.
        if ((pArmy->m_nOrders & POLICY_ORDERS_GUARD) && k1 > 0)
        {
            --k1;
            kept.AddTail(pArmy);
        }
        else if ((pArmy->m_nOrders & POLICY_ORDERS_DEFEND) && k2 > 0)
        {
            --k2;
            kept.AddTail(pArmy);
        }
    }
    // Done in a second pass, since removing them above would change the list being walked.
    for (CWorldArmy* pArmy : kept)
        available.Remove(pArmy);

    const CPt2i capitalPos = GetCapital()->GetPosition();
    while (!available.IsEmpty())
    {
        CWorldArmy* pArmy = available.FindNearestByRelation(capitalPos, NATION_MASK_SELF, this, -1);
        // If the search by distance finds none, the first in the list is taken. Each round thus
        // removes one army and the loop must end.
        if (!pArmy)
            pArmy = *available.begin();
        available.Remove(pArmy);
        // Guards are filled first, then defenders, and the rest take the field. With k1 = 1 and k2
        // = 2 and four free armies, the nearest guards the capital, the next two defend and the
        // farthest goes to the field.
        if (k1 > 0)
        {
            --k1;
            pArmy->m_nOrders = POLICY_ORDERS_GUARD;
        }
        else if (k2 > 0)
        {
            --k2;
            pArmy->m_nOrders = POLICY_ORDERS_DEFEND;
        }
        else
            pArmy->m_nOrders = POLICY_ORDERS_FIELD;
    }
}

// Returns null, with nothing raised, at four world armies, without a capital, or when the capital
// cannot raise one.
CWorldArmy* CNation::RaiseWorldArmy(int32_t nComposition, int32_t nKeptBack)
{
    if (m_WorldArmies.GetCount() >= POLICY_MAX_WORLD_ARMIES)
        return nullptr;
    CCastle* pCapital = GetCapital();
    if (!pCapital)
    {
        WLIB_Log(100, "CNation::RaiseWorldArmy(nation:%d): no capital; nothing raised\n", m_nId);
        return nullptr;
    }
    CWorldArmy* pArmy = pCapital->RaiseWorldArmy(0, nComposition, POLICY_MAX_WORLD_ARMIES, true, nKeptBack);
    WLIB_ASSERT(pArmy != nullptr);
    if (!pArmy)
        return nullptr;
    // The army is linked only if raising it has not already done so, which avoids a double entry.
    if (!m_WorldArmies.Contains(pArmy))
        m_WorldArmies.Add(pArmy, pArmy->m_nId);
    return pArmy;
}

// Consumes the caller's list: rewarded persons are taken out, and an empty list is first filled
// with governors and government members. What remains afterwards are those who got nothing.
void CNation::DistributeCivilRewards(CPersonList& list)
{
    if (m_nRewardFund < POLICY_REWARD)
        return;
    if (list.GetCount() == 0)
    {
        GetGovernors(list);
        GetGovernmentMembers(true, list);
        if (list.GetCount() == 0)
            return;
    }

    // This is the order that stands when the ruler's post is vacant.
    list.SortByLoyalty();
    if (!m_pRuler)
        WLIB_Log(WLIB_LOG_TRACE, "CNation::DistributeCivilRewards(nation:%d): no ruler; rewards by loyalty\n", m_nId);
    else if (m_pRuler->m_nHonour > 75)
        list.SortByAchievement();
    else if (m_pRuler->m_nAmbition > 75)
    {
        // For an ambitious ruler the policy decides which talent is paid: leadership under a
        // military policy, political skill otherwise.
        if (m_dwPolicyFlags & POLICY_MILITARY_WEIGHT)
            list.SortByLeadership();
        else
            list.SortByPoliticalSkill();
    }
    else
        list.SortByLoyalty();

    int nRewarded = 0;
    // The fund must be above 100 for each payment: 300 pays two persons and stops at 100, and 250
    // pays two and leaves 50.
    while (m_nRewardFund > POLICY_REWARD && nRewarded <= POLICY_MAX_REWARDED && list.GetCount() > 0)
    {
        CPerson* p = list.GetAt(1);
        if (!p)
        {
            // An unbound entry rewards nobody; take it out (Remove does not match null).
            CPersonList rest;
            // Rebuilds the list without its null entries. The shorter list lets the loop go on;
            // without this the same null would come up again and again.
            for (CPerson* q : list)
                if (q)
                    rest.AddTail(q);
            list.CopyFrom(rest);
            continue;
        }
        // Taken out before being paid, so the next round reaches the next person in the order.
        list.Remove(p);
        p->GiveCivilReward(POLICY_REWARD);
        m_nRewardFund -= POLICY_REWARD;
        ++nRewarded;
    }
}
