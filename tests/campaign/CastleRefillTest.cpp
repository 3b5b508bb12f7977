// The refill of a list of generals from a purse: the equal shares first, then what is left in list order,
// each division by at most its step (a quarter here) and never beyond its size, each soldier at the
// civilisation's supply cost.
#include "campaign/Castle.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/UnitTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct SGeneral
{
    int32_t nUnitType;
    int32_t nSoldiers;
};

struct SRefillCase
{
    const char* what;
    std::vector<SGeneral> generals;
    int32_t nBudget, nPercent, nCivilization;
    std::vector<int32_t> soldiersAfter;
    int32_t nBudgetAfter;
};

TEST(CastleRefill, EachGeneralGetsHisShareThenWhatIsLeftWithinHisStepAndDivision)
{
    constexpr int32_t ROME = 1, MONGOLIA = 7;
    // Rome: heavy infantry 8 a soldier (division 80), cavalry 40 (40), light infantry 4 (80),
    // elephants 200 (3); Mongolia's cavalry 120.
    const SRefillCase cases[] = {
        {"no generals", {}, 500, 25, ROME, {}, 500},
        {"each within his step", {{UNITTYPE_HEAVY_INFANTRY, 10}, {UNITTYPE_CAVALRY, 0}}, 1000, 25, ROME, {30, 10}, 440},
        {"the second pass spends what the first left",
         {{UNITTYPE_CAVALRY, 0}, {UNITTYPE_LIGHT_INFANTRY, 80}}, 500, 25, ROME, {10, 80}, 100},
        {"a step of at least one soldier", {{UNITTYPE_ELEPHANTS, 1}}, 1000, 25, ROME, {2}, 800},
        {"never beyond the division", {{UNITTYPE_HEAVY_INFANTRY, 75}}, 1000, 25, ROME, {80}, 960},
        {"the civilisation's cost", {{UNITTYPE_CAVALRY, 0}}, 1000, 25, MONGOLIA, {8}, 40},
        {"an empty purse", {{UNITTYPE_HEAVY_INFANTRY, 10}}, 0, 25, ROME, {10}, 0},
        {"a general without troops of a known type", {{UNITTYPE_NONE, 0}, {UNITTYPE_HEAVY_INFANTRY, 0}}, 160, 25, ROME,
         {0, 20}, 0},
    };
    for (const SRefillCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CPersonList generals;
        for (const SGeneral& g : c.generals)
        {
            auto* p = new CPerson(true);
            p->StoreUnitType(g.nUnitType);
            p->StoreSoldierCount(g.nSoldiers);
            generals.AddTail(p);
        }
        int32_t nBudget = c.nBudget;
        CCastle::RefillDivisions(generals, nBudget, c.nPercent, c.nCivilization);
        EXPECT_EQ(nBudget, c.nBudgetAfter);
        std::vector<int32_t> soldiers;
        for (const CPerson* p : generals)
            soldiers.push_back(p->GetSoldierCount());
        EXPECT_EQ(soldiers, c.soldiersAfter);
        generals.Clear(true);
    }
}

// Refilling again and again fills the division by steps and stops at its size, the purse paying each.
TEST(CastleRefill, RepeatedRefillsFillTheDivisionByStepsAndStopThere)
{
    CPersonList generals;
    auto* p = new CPerson(true);
    p->StoreUnitType(UNITTYPE_HEAVY_INFANTRY);
    p->StoreSoldierCount(1);
    generals.AddTail(p);
    int32_t nBudget = 5000;
    std::vector<int32_t> seen;
    for (int i = 0; i < 6; ++i)
    {
        CCastle::RefillDivisions(generals, nBudget, 25, 1);
        seen.push_back(p->GetSoldierCount());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{21, 41, 61, 80, 80, 80}));
    EXPECT_EQ(nBudget, 5000 - 79 * 8);
    generals.Clear(true);
}
} // namespace
