// CCastle: the monthly salaries of the residents and the building budgets — the player's own rates or
// the automatic budget over fourteen spending categories. CCastleList runs it for every city.
#include "campaign/Castle.h"

#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonMemory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace
{

// Spending weights of one governor style: w0..w4, w8, w9, w10, w13, the army limit L and the supply
// factor g.
struct SStyleWeights
{
    // Only a weight's part of the sum counts, not its size: a category with weight 4 gets four
    // times the money of one with weight 1 in the same city.
    double w0, w3, w4, w8, w9, w10, w13;
    int32_t nArmyLimit;
    // Supplies count as plentiful once the supply ratio passes 3 * g, which is 9 for the military
    // style and 3 for the others; the weight of category 3 then drops to 0.25.
    double g;
};

// The flags are tested in a fixed order, so military wins over economic and economic over culture
// when several are set. With none of them set the balanced weights apply.
const SStyleWeights& WeightsForStyle(int32_t nStyle)
{
    static const SStyleWeights kMilitary{4, 4, 3, 1, 1, 1, 4, 70000, 3};
    static const SStyleWeights kEconomic{1, 1, 1, 4, 1, 1, 4, 7000, 1};
    static const SStyleWeights kCulture{1, 1, 1, 1, 3, 3, 4, 7000, 1};
    static const SStyleWeights kBalanced{1, 1, 1, 1, 1, 1, 4, 21000, 1};
    if (nStyle & CCastle::CONTROL_MILITARY)
        return kMilitary;
    if (nStyle & CCastle::CONTROL_ECONOMIC)
        return kEconomic;
    if (nStyle & CCastle::CONTROL_CULTURE)
        return kCulture;
    return kBalanced;
}

} // namespace

// Pays down the ranks until the treasury is empty. The last resident reached may get only part of
// the salary, and those after him get nothing and have no pay recorded.
void CCastle::PaySalaries()
{
    // The adult residents (CollectResidents) in the order CPersonList::SortByJobRank gives: rank
    // descending, equal ranks in list order.
    std::vector<std::pair<int32_t, CPerson*>> adults;
    for (CPerson* p : m_ResidentList)
        if (p && p->IsAlive() && p->m_nStatus == 0 && p->GetAge() > 14)
            adults.emplace_back(p->GetJobRank(0), p);
    // The sort has to be stable, because equal ranks must keep their list order: it decides who is
    // still paid when gold runs short.
    std::stable_sort(adults.begin(), adults.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    CCastleResource& r = WriteResources();
    for (const auto& [nRank, p] : adults)
    {
        if (r.m_nTreasury <= 0)
            break;
        // The minimum of 1 gives low ranks a salary and keeps the division by nUnits below from
        // dividing by zero: rank 30 gives 30 / 40 = 0, raised to 1.
        const int32_t nUnits = std::max(1, nRank / 40);
        const int32_t nSalary = WLIB_Round(nUnits * m_dPayrollFactor);
        const int32_t nPay = std::min(nSalary, r.m_nTreasury);
        r.m_nTreasury -= nPay;
        // Reserved gold is a part of the treasury, so it is cut back whenever a payment takes the
        // treasury below it.
        if (r.m_nReservedGold > r.m_nTreasury)
            r.m_nReservedGold = r.m_nTreasury;
        // What is remembered is the pay per unit in hundredths, so ranks compare fairly: rank 400
        // has 10 units, and a pay of 25 is recorded as 250. The product is formed in 64 bits
        // before dividing.
        if (p->m_pMemory)
            p->m_pMemory->RecordPay(static_cast<int32_t>(static_cast<int64_t>(nPay) * 100 / nUnits));
    }
}

// Salaries go first, so both kinds of budget share out only what they leave. A city the player
// runs is budgeted from his own rates and returns early; nStyleFlags matters only to the automatic
// budget.
void CCastle::RunMonthlyExpenses(int32_t nStyleFlags)
{
    PaySalaries();
    CCastleResource& r = WriteResources();
    const int32_t nPlayer = m_pCampaign ? m_pCampaign->GetPlayerNationId() : -1;
    // Either of the two control flags hands a city of the player's nation to the automatic budget.
    const bool bPlayerRun = m_pOwnerNation && m_pOwnerNation->GetId() == nPlayer &&
                            (m_nControlFlags & (CONTROL_SELF | CONTROL_NOT_PLAYER)) == 0;
    if (bPlayerRun)
    {
        int64_t anWant[BUILDING_SLOT_COUNT];
        int64_t nTotal = 0;
        for (int s = 0; s < BUILDING_SLOT_COUNT; ++s)
        {
            const CCastleBuilding& b = m_aBuildings[s];
            // Only a building at level 100 asks for money here; at any other level its budget
            // becomes 0.
            anWant[s] = b.m_nLevel == 100 ? WLIB_Round(b.m_nRequirement * m_adBudgetShares[s]) : 0;
            nTotal += anWant[s];
        }
        // A treasury below 0 pays nothing (rather than negative budgets).
        const int64_t nAvailable = std::max(0, r.m_nTreasury);
        // When the wishes exceed the treasury, all are cut by the same ratio: wishes of 600
        // against 300 gold give 0.5.
        const double dRatio = nTotal > nAvailable ? static_cast<double>(nAvailable) / nTotal : 1.0;
        int64_t nTally = 0;
        for (int s = 0; s < BUILDING_SLOT_COUNT; ++s)
        {
            int64_t nBudget = static_cast<int64_t>(std::ceil(anWant[s] * dRatio));
            // Rounding up can overshoot the treasury, so the later slots take the loss. Wishes of
            // 5, 5 and 5 with 10 gold round up to 4 each, and the third is trimmed to 2.
            if (nBudget + nTally > nAvailable)
                nBudget = nAvailable - nTally;
            if (r.m_nReservedGold > r.m_nTreasury)
                r.m_nReservedGold = r.m_nTreasury;
            m_aBuildings[s].m_nBudget = static_cast<int32_t>(std::clamp<int64_t>(nBudget, INT32_MIN, INT32_MAX));
            nTally += m_aBuildings[s].m_nBudget;
        }
        m_nBuildingSpendingTally = static_cast<int32_t>(nTally);
        r.m_nTreasury -= m_nBuildingSpendingTally;
        return;
    }

    // The automatic budget.
    UpdateBuildingCapacities();
    m_nBuildingSpendingTally = 0;
    double* w = m_adSpendingWeights;
    // The weights live in the city itself and would carry over from last month. A category that no
    // rule below raises stays at 0 and gets no money.
    std::fill(w, w + SPENDING_CATEGORY_COUNT, 0.0);
    const SStyleWeights& sw = WeightsForStyle(nStyleFlags & 0x7);
    w[0] = sw.w0;
    w[3] = sw.w3;
    w[4] = sw.w4;
    w[8] = sw.w8;
    w[9] = sw.w9;
    w[10] = sw.w10;
    w[13] = sw.w13;
    const int32_t nArmyLimit = sw.nArmyLimit;
    const double g = sw.g;

    const int32_t nLandReserve = GetReserveStrength(0);
    // With the weights of categories 4 to 7 at 0, the shipyard's budget further down comes out as
    // 0 too.
    if (!HasHarbour())
        w[4] = w[5] = w[6] = w[7] = 0.0;
    else if (m_pOwnerNation && (m_pOwnerNation->m_dwPolicyFlags & 0x40000) != 0 && nLandReserve > 5000)
    {
        w[4] *= 10;
        w[5] *= 2;
        w[6] *= 5;
        w[7] *= 5;
    }
    if ((m_nArmyOrders & 0x400) != 0 && m_nHappiness > 50)
        w[0] *= 3;

    const int32_t n = GetArmiesSupplyNeed();
    const double dSupplies = r.m_nSupplies;
    // Supplies per head of need, with the need taken as at least 250. The factor 0.004 is 1 / 250,
    // so no need at all gives the same figure as a small one: 1000 supplies give 4 for a need of 0
    // or 100, and 2 for 500.
    const double s = n <= 0 ? dSupplies * 0.004 : dSupplies / std::max(n, 250);
    const double dForce = GetForceRatio(2);
    // A weak force ratio is tested first and so hides a supply shortage. It also replaces the
    // tripled weight set just above.
    if (dForce < 1.0)
        w[0] = 15;
    else if (s < 1.0 || r.m_nSupplies < 250)
    {
        w[0] = w[1] = w[2] = 0.0;
        w[3] *= 25;
        w[9] *= 0.25;
        w[10] *= 0.1;
    }
    else if (s > 3 * g)
        w[3] = 0.25;

    int64_t nBasedStrength = 0;
    for (const CWorldArmy* pArmy : m_BasedArmies)
        if (pArmy)
            nBasedStrength += pArmy->GetStrength();
    // This must follow the force ratio rule, since a city over its army limit loses even the
    // weight of 15. The arena rule below comes later still and can raise category 2 again.
    if (nLandReserve + nBasedStrength > nArmyLimit)
        w[0] = w[1] = w[2] = 0.0;

    // A building still under construction counts as existing.
    auto exists = [this](int slot) { return m_aBuildings[slot].m_nLevel > 0 || m_aBuildings[slot].IsUnderConstruction(); };
    if (m_dBasicHappiness < 0.85 && m_nHappiness < 60)
    {
        if (exists(SLOT_MARKET))
            w[8] = 5;
    }
    else if (m_dEntertainmentHappiness < 0.5 && m_nHappiness <= 60 && m_dBasicHappiness >= 0.85 && exists(SLOT_ARENA))
        w[2] = 15;

    // With all five buildings present less gold is held back. A treasury of 2000 with 800 reserved
    // keeps 500 reserved and frees 1500; a treasury of 500 or less is freed entirely.
    if (exists(SLOT_BARRACKS) && exists(SLOT_MARKET) && exists(SLOT_ARENA) && exists(SLOT_LIBRARY) && exists(SLOT_STABLE))
    {
        if (r.m_nTreasury > 500)
        {
            w[13] = 1;
            r.m_nReservedGold = std::min(r.m_nReservedGold, 500);
        }
        else
        {
            w[13] = 0;
            r.m_nReservedGold = 0;
        }
    }
    r.m_nReservedGold = std::max(0, r.m_nReservedGold);
    // A is the gold open to spending, so the reserve must be settled and made non-negative before
    // this line.
    const int64_t A = std::max<int64_t>(0, static_cast<int64_t>(r.m_nTreasury) - r.m_nReservedGold);
    double W = 0.0;
    for (int i = 0; i < SPENDING_CATEGORY_COUNT; ++i)
        W += w[i];

    if (r.m_nTreasury <= 0)
    {
        for (CCastleBuilding& b : m_aBuildings)
            b.m_nBudget = 0;
        m_nBuildingSpendingTally = 0;
        r.m_nTreasury = 0;
        return;
    }
    for (int i = 0; i < SPENDING_CATEGORY_COUNT; ++i)
    {
        // Each category gets its weight's part of A. A balanced city with a harbour and no special
        // rule has W = 10, so 1000 gold gives 100 to each category of weight 1 and 400 to category
        // 13.
        const double x = W > 0.0 ? static_cast<double>(A) * w[i] * (1.0 / W) : 0.0;
        m_anSpending[i] = x > 0.0 ? static_cast<int32_t>(std::min(x, static_cast<double>(INT32_MAX))) : 0;
    }
    const int32_t* a = m_anSpending;
    CCastleBuilding* bl = m_aBuildings;
    // Barracks and stable share one pool, made of categories 0 to 3 and capped by what the two
    // require together. The sums are 64-bit because four large amounts could overflow 32 bits.
    const int64_t H = std::min<int64_t>(static_cast<int64_t>(bl[SLOT_BARRACKS].m_nRequirement) + bl[SLOT_STABLE].m_nRequirement,
                                        static_cast<int64_t>(a[0]) + a[1] + a[2] + a[3]);
    bl[SLOT_SHIPYARD].m_nBudget = static_cast<int32_t>(
        std::min<int64_t>(bl[SLOT_SHIPYARD].m_nRequirement, static_cast<int64_t>(a[4]) + a[5] + a[6] + a[7]));
    // Whatever a category gets beyond its building's requirement is not spent; it stays in the
    // treasury, as only the budgets are subtracted.
    bl[SLOT_ARENA].m_nBudget = std::min(bl[SLOT_ARENA].m_nRequirement, a[9]);
    bl[SLOT_LIBRARY].m_nBudget = std::min(bl[SLOT_LIBRARY].m_nRequirement, a[10]);
    bl[SLOT_MARKET].m_nBudget = std::min(bl[SLOT_MARKET].m_nRequirement, a[8]);
    bl[SLOT_RESERVED].m_nBudget = 0;
    const double k = (m_nArmyCompositionFlags & 0x40) != 0 ? 0.3 : 0.1;
    const int64_t R = std::min<int64_t>(static_cast<int64_t>(static_cast<double>(H) * k), bl[SLOT_BARRACKS].m_nRequirement);
    bl[SLOT_STABLE].m_nBudget = static_cast<int32_t>(R);
    // The barracks get what the stable leaves, so the two budgets add up to H exactly: a pool of
    // 200 at 0.1 splits into 20 and 180.
    bl[SLOT_BARRACKS].m_nBudget = static_cast<int32_t>(H - R);

    auto sumBudgets = [bl]() {
        int64_t t = 0;
        for (int i = 0; i < BUILDING_SLOT_COUNT; ++i)
            t += bl[i].m_nBudget;
        return t;
    };
    // The product budget x A is formed in 64 bits. Each pass brings the sum to at most A; the bound
    // only guards against a budget that cannot shrink.
    for (int nPass = 0; nPass < 64; ++nPass)
    {
        const int64_t T = sumBudgets();
        if (T <= A || T <= 0)
            break;
        for (int i = 0; i < BUILDING_SLOT_COUNT; ++i)
            if (i != SLOT_RESERVED)
                bl[i].m_nBudget = static_cast<int32_t>(static_cast<int64_t>(bl[i].m_nBudget) * A / T);
    }
    const int64_t nTally = std::min<int64_t>(sumBudgets(), r.m_nTreasury);
    m_nBuildingSpendingTally = static_cast<int32_t>(nTally);
    r.m_nTreasury -= m_nBuildingSpendingTally;
    // Category 13 pays for no building. Its amount stays in the treasury and is only added to the
    // reserve, which next month's budget then leaves out of A.
    if (r.m_nTreasury > 0)
        r.m_nReservedGold = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(r.m_nReservedGold) + std::min(a[13], r.m_nTreasury), INT32_MAX));
    r.m_nReservedGold = std::min(r.m_nReservedGold, r.m_nTreasury);
    ResetUnitShares();
}

void CCastle::CollectCityIncome()
{
    const double i = UpdateIncomePerCapita();
    const double g = i * GetPopulation();
    // An infinite or undefined product counts as no income, since converting it to an integer
    // would be undefined.
    m_nGrossIncome = std::isfinite(g) ? static_cast<int32_t>(std::clamp(g, 0.0, static_cast<double>(INT32_MAX))) : 0;
    // A city in revolt still has its gross income updated but pays no tax into the treasury.
    if (IsInRevolt())
        return;
    // The treasury receives only the taxed part: a gross income of 1000 at a rate of 0.2 brings
    // 200. A rate outside 0 to 1 is pulled to the nearer end.
    const int32_t t = WLIB_Round(static_cast<double>(m_nGrossIncome) * std::clamp(m_dTaxRate, 0.0, 1.0));
    WriteResources().m_nTreasury = static_cast<int32_t>(
        std::min<int64_t>(INT32_MAX, static_cast<int64_t>(Resources().m_nTreasury) + t));
}

// Has to run before RunMonthlyExpenses sets new budgets; afterwards it would store the new figures
// as the previous ones.
void CCastle::KeepPreviousBudgets()
{
    for (CCastleBuilding& b : m_aBuildings)
    {
        b.m_nPreviousBudget = b.m_nBudget;
        b.m_nPreviousRequirement = b.m_nRequirement;
    }
}

// Returns true when every figure is finite. It stops at the first bad one and names its group in
// strWhat, which is left untouched on success.
bool CCastle::CheckFiniteFigures(std::string& strWhat) const
{
    auto bad = [&](const char* psz, double x) {
        if (std::isfinite(x))
            return false;
        strWhat = psz;
        return true;
    };
    for (double x : m_adSpendingWeights)
        if (bad("spending weight", x))
            return false;
    for (double x : m_adPhilosophyShares)
        if (bad("philosophy share", x))
            return false;
    for (double x : m_adBarracksShares)
        if (bad("barracks share", x))
            return false;
    for (double x : m_adBudgetShares)
        if (bad("budget share", x))
            return false;
    const double singles[] = {m_dCavalryShare, m_dElephantShare, m_dShareC, m_dShareD, m_dShareE, m_dTaxRate,
                              m_dPayrollFactor, m_dBasicHappiness, m_dEntertainmentHappiness, m_dSpiritualHappiness,
                              Resources().m_dIncomePerHead};
    for (double x : singles)
        if (bad("city figure", x))
            return false;
    return true;
}
