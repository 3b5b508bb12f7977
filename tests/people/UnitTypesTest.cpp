/*
 * Pins two lookups by unit type, a weight and a factor per civilisation, to exact values, with
 * out-of-range numbers expected to give a neutral 1.
 */
#include "people/UnitTypes.h"

#include <gtest/gtest.h>

namespace
{

TEST(UnitTypesTest, WeightOfEachUnitType)
{
    const struct
    {
        int type;
        float weight;
    } cases[] = {{0, 1.0f},  {1, 1.5f}, {2, 4.0f},   {3, 1.0f},  {4, 1.0f}, {5, 1.0f},
                 {6, 60.0f}, {7, 1.0f}, {8, 200.0f}, {-1, 1.0f}, {9, 1.0f}, {1000, 1.0f}};
    // Exact comparison works because 1.5 and the whole numbers have exact float forms.
    for (const auto& c : cases)
        EXPECT_EQ(UNITS_GetUnitTypeWeight(c.type), c.weight) << "type " << c.type;
}

TEST(UnitTypesTest, CivilisationFactors)
{
    // Every pair of type -1..9 and civilisation -1..9: 2 or 3 for the five strong pairs, 1 otherwise.
    for (int type = -1; type <= 9; ++type)
        for (int civ = -1; civ <= 9; ++civ)
        {
            float expected = 1.0f;
            if ((type == 1 && civ == 1) || (type == 2 && civ == 3) || (type == 4 && civ == 5))
                expected = 2.0f;
            // No pair meets both conditions: type 2 gets 2 against civilisation 3 but 3 against 7.
            if ((type == 2 || type == 3) && civ == 7)
                expected = 3.0f;
            EXPECT_EQ(UNITS_GetCivUnitFactor(type, civ), expected)
                << "type " << type << " civilisation " << civ;
        }
}

} // namespace
