/*
 * Pins the numbers of the city rule tables: supply costs, recruitment, division sizes, army and
 * philosophy factors, quarters of a percentage and the normalising of civilisation numbers. The
 * first test puts single lookups into one list of name, actual and expected value and compares
 * them in one loop. The second checks the factor a city gets from a mixture of philosophies, which
 * combines those lookups by share. The functions are called with plain values, so no city or
 * nation has to be set up.
 */
#include "campaign/CastleRules.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// One table of cases for every rule of the city rule tables.
struct RuleCase
{
    // Printed when the comparison fails, as the rows share one check and would otherwise be hard
    // to tell apart.
    std::string name;
    // Costs, sizes and yes-or-no answers are turned into double so that one table can hold them
    // beside the factors; small whole numbers survive this exactly.
    double actual;
    double expected;
};

// A rule is represented by ordinary rows and by rows just outside its range, because the tables
// answer out-of-range input with a fixed value and do not fail. For a new unit type or
// civilisation the rows with type 9 or civilisation 9 need a new look, since these numbers stand
// for unknown ones here.
TEST(CastleRulesTest, TableOfCases)
{
    // Turns the answer into 1.0 or 0.0, so that recruitment fits the same columns as the numbers.
    auto recruit = [](int type, int civ, bool harbour) { return CASTLE_CanRecruitUnitType(type, civ, harbour) ? 1.0 : 0.0; };
    // No unit, type -1, costs 0 even without a civilisation; any other unknown type or
    // civilisation in these rows costs 4. Ships depend on the harbour and are open even to
    // civilisation 0, which cannot raise light infantry. Unknown types have divisions of 80. For
    // the army flags the low four bits decide: 0x423 is looked up as 3 and gives 0.8, 0x17 as 7
    // and gives 0.7, 0x10 as 0 and gives 1.0. Quarters change after 25, 50 and 75, and values
    // outside 1 to 100 fall into quarter 1.
    const RuleCase cases[] = {
        // Supply cost per soldier.
        {"GaulLightInfantryCost", double(CASTLE_GetUnitSupplyCost(0, 8)), 1},
        {"ChinaHeavyInfantryCost", double(CASTLE_GetUnitSupplyCost(1, 6)), 7},
        {"RomeHeavyInfantryCost", double(CASTLE_GetUnitSupplyCost(1, 1)), 8},
        {"IndiaShipCost", double(CASTLE_GetUnitSupplyCost(8, 5)), 720},
        {"CarthageShipCost", double(CASTLE_GetUnitSupplyCost(8, 2)), 360},
        {"PersiaCavalryCost", double(CASTLE_GetUnitSupplyCost(2, 3)), 30},
        {"EgyptArcherCost", double(CASTLE_GetUnitSupplyCost(4, 4)), 2},
        {"MongoliaHorseArcherCost", double(CASTLE_GetUnitSupplyCost(3, 7)), 120},
        {"MongoliaCavalryCost", double(CASTLE_GetUnitSupplyCost(2, 7)), 120},
        {"RomeElephantCost", double(CASTLE_GetUnitSupplyCost(6, 1)), 200},
        {"RomeCatapultCost", double(CASTLE_GetUnitSupplyCost(7, 1)), 240},
        {"RomeChariotCost", double(CASTLE_GetUnitSupplyCost(5, 1)), 100},
        {"NoUnitCost", double(CASTLE_GetUnitSupplyCost(-1, 1)), 0},
        {"NoUnitCostWithoutCivilisation", double(CASTLE_GetUnitSupplyCost(-1, 0)), 0},
        {"UnknownTypeCost", double(CASTLE_GetUnitSupplyCost(9, 1)), 4},
        {"NegativeTypeCost", double(CASTLE_GetUnitSupplyCost(-2, 1)), 4},
        {"NoCivilisationCost", double(CASTLE_GetUnitSupplyCost(2, 0)), 4},
        {"CivilisationNineCost", double(CASTLE_GetUnitSupplyCost(8, 9)), 4},
        // Recruitment.
        {"RecruitNoUnit", recruit(-1, 0, false), 1},
        {"RecruitShipsRomeWithHarbour", recruit(8, 1, true), 1},
        {"RecruitShipsCarthageWithoutHarbour", recruit(8, 2, false), 0},
        {"RecruitShipsWithoutCivilisation", recruit(8, 0, true), 1},
        {"RecruitLightInfantryWithoutCivilisation", recruit(0, 0, false), 0},
        {"RecruitElephantsCarthage", recruit(6, 2, false), 1},
        {"RecruitElephantsIndia", recruit(6, 5, false), 1},
        {"RecruitElephantsRome", recruit(6, 1, false), 0},
        {"RecruitHorseArchersMongolia", recruit(3, 7, false), 0},
        {"RecruitHorseArchersCarthage", recruit(3, 2, false), 0},
        {"RecruitChariotsIndia", recruit(5, 5, false), 0},
        {"RecruitCatapultsCarthage", recruit(7, 2, false), 0},
        {"RecruitArchersEgypt", recruit(4, 4, false), 1},
        {"RecruitCavalryGaul", recruit(2, 8, false), 1},
        {"RecruitHeavyInfantryChina", recruit(1, 6, false), 1},
        {"RecruitTypeNine", recruit(9, 1, true), 0},
        // Division sizes.
        {"DivisionLightInfantry", double(CASTLE_GetDivisionSize(0)), 80},
        {"DivisionCavalry", double(CASTLE_GetDivisionSize(2)), 40},
        {"DivisionHorseArchers", double(CASTLE_GetDivisionSize(3)), 40},
        {"DivisionArchers", double(CASTLE_GetDivisionSize(4)), 80},
        {"DivisionChariots", double(CASTLE_GetDivisionSize(5)), 3},
        {"DivisionElephants", double(CASTLE_GetDivisionSize(6)), 3},
        {"DivisionCatapults", double(CASTLE_GetDivisionSize(7)), 1},
        {"DivisionShips", double(CASTLE_GetDivisionSize(8)), 1},
        {"DivisionNoUnit", double(CASTLE_GetDivisionSize(-1)), 80},
        {"DivisionTypeNine", double(CASTLE_GetDivisionSize(9)), 80},
        {"NormalDivision", double(CASTLE_NORMAL_DIVISION_SIZE), 80},
        // Army-composition factors.
        {"FlagsLowBits1", CASTLE_GetArmyFlagsFactor(1), 0.9},
        {"FlagsLowBits2", CASTLE_GetArmyFlagsFactor(2), 1.0},
        {"FlagsLowBits3", CASTLE_GetArmyFlagsFactor(0x423), 0.8},
        {"FlagsLowBits5", CASTLE_GetArmyFlagsFactor(5), 1.0},
        {"FlagsLowBits7", CASTLE_GetArmyFlagsFactor(0x17), 0.7},
        {"FlagsLowBits11", CASTLE_GetArmyFlagsFactor(11), 0.35},
        {"FlagsLowBits15", CASTLE_GetArmyFlagsFactor(0x7FFFFFFF), 0.0},
        {"FlagsLowBits0", CASTLE_GetArmyFlagsFactor(0x10), 1.0},
        // Army supply factors.
        {"SupplyRome", CASTLE_GetArmySupplyFactor(1), 1.0},
        {"SupplyChina", CASTLE_GetArmySupplyFactor(6), 1.0},
        {"SupplyMongolia", CASTLE_GetArmySupplyFactor(7), 0.05},
        {"SupplyGaul", CASTLE_GetArmySupplyFactor(8), 0.25},
        {"SupplyNone", CASTLE_GetArmySupplyFactor(0), 0.0},
        {"SupplyUnknown", CASTLE_GetArmySupplyFactor(-1), 0.0},
        // Philosophy aspect factors.
        {"MilitarismGeneralSkill", CASTLE_GetPhilosophyAspectFactor(1, 5), 2.0},
        {"AgrarianismRecruitment", CASTLE_GetPhilosophyAspectFactor(2, 4), 0.25},
        {"MercantilismTrade", CASTLE_GetPhilosophyAspectFactor(3, 3), 2.0},
        {"ConfucianismHonour", CASTLE_GetPhilosophyAspectFactor(4, 7), 1.5},
        {"LegalismProduction", CASTLE_GetPhilosophyAspectFactor(5, 1), 1.75},
        {"EpicureanismCulture", CASTLE_GetPhilosophyAspectFactor(6, 2), 0.5},
        {"TaoismSpirit", CASTLE_GetPhilosophyAspectFactor(7, 0), 1.75},
        {"CynicismRecruitment", CASTLE_GetPhilosophyAspectFactor(8, 4), 2.0},
        {"BuddhismGeneralSkill", CASTLE_GetPhilosophyAspectFactor(9, 5), 1.25},
        {"StoicismProduction", CASTLE_GetPhilosophyAspectFactor(10, 1), 0.75},
        {"StoicismAspect6", CASTLE_GetPhilosophyAspectFactor(10, 6), 1.0},
        {"StoicismAspect8", CASTLE_GetPhilosophyAspectFactor(10, 8), 0.5},
        {"MilitarismNegativeAspect", CASTLE_GetPhilosophyAspectFactor(1, -1), 0.5},
        {"NoPhilosophyAnyAspect", CASTLE_GetPhilosophyAspectFactor(0, 5), 1.0},
        {"NoPhilosophyAspect8", CASTLE_GetPhilosophyAspectFactor(0, 8), 1.0},
        {"PhilosophyElevenAspect0", CASTLE_GetPhilosophyAspectFactor(11, 0), 1.0},
        // Quarters.
        {"QuarterOf0", double(CASTLE_GetQuarterOf(0)), 1},
        {"QuarterOf25", double(CASTLE_GetQuarterOf(25)), 1},
        {"QuarterOf26", double(CASTLE_GetQuarterOf(26)), 2},
        {"QuarterOf50", double(CASTLE_GetQuarterOf(50)), 2},
        {"QuarterOf51", double(CASTLE_GetQuarterOf(51)), 3},
        {"QuarterOf75", double(CASTLE_GetQuarterOf(75)), 3},
        {"QuarterOf76", double(CASTLE_GetQuarterOf(76)), 4},
        {"QuarterOf100", double(CASTLE_GetQuarterOf(100)), 4},
        {"QuarterOf101", double(CASTLE_GetQuarterOf(101)), 1},
        {"QuarterOfMinus1", double(CASTLE_GetQuarterOf(-1)), 1},
        // Civilisation normalisation.
        {"CivilisationMinus1", double(CASTLE_NormalizeCivilization(-1)), 0},
        {"CivilisationGaul", double(CASTLE_NormalizeCivilization(8)), 8},
        {"CivilisationNine", double(CASTLE_NormalizeCivilization(9)), 0},
    };
    // The actual values were already computed when the table was initialised; the loop only
    // compares. A failed row does not stop it, so one run lists all wrong entries.
    for (const RuleCase& c : cases)
        EXPECT_DOUBLE_EQ(c.actual, c.expected) << c.name;
}

// The factor is the sum of share times aspect factor, divided by the sum of the shares. The
// division makes it independent of whether the shares add up to one.
TEST(CastleRulesTest, PhilosophyFactorIsTheShareWeightedAverage)
{
    const double allZero[PHILOSOPHY_COUNT] = {};
    // The initialiser sets element 0 and leaves the others at zero, so the whole weight lies on
    // having no philosophy, whose factor is 1.0 for each aspect.
    const double onlyNone[PHILOSOPHY_COUNT] = {1.0};
    // Half of 2.0 and half of 0.5 give 1.0 + 0.25 = 1.25.
    double mixed[PHILOSOPHY_COUNT] = {};
    mixed[PHILOSOPHY_MILITARISM] = 0.5; // general skill 2.0
    mixed[PHILOSOPHY_CYNICISM] = 0.5;   // general skill 0.5
    // The shares add up to 4 here: (3 × 2.0 + 1 × 1.0) / 4 = 1.75. Without the division the result
    // would be 7.
    double unnormalised[PHILOSOPHY_COUNT] = {};
    unnormalised[PHILOSOPHY_MERCANTILISM] = 3.0; // trade 2.0
    unnormalised[PHILOSOPHY_NONE] = 1.0;         // trade 1.0
    for (int aspect = 0; aspect < ASPECT_COUNT; ++aspect)
    {
        // With no shares there is nothing to average and a division would be by zero; the function
        // answers 0.5 instead. This differs from the 1.0 of a city whose share lies wholly on no
        // philosophy.
        EXPECT_DOUBLE_EQ(CASTLE_GetPhilosophyFactor(allZero, aspect), 0.5) << aspect;
        EXPECT_DOUBLE_EQ(CASTLE_GetPhilosophyFactor(onlyNone, aspect), 1.0) << aspect;
    }
    EXPECT_DOUBLE_EQ(CASTLE_GetPhilosophyFactor(mixed, ASPECT_GENERAL_SKILL), 1.25);
    EXPECT_DOUBLE_EQ(CASTLE_GetPhilosophyFactor(unnormalised, ASPECT_TRADE), 1.75);
}

} // namespace
