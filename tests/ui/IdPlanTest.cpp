// A screen's id plan: named ranges that never overlap, and the range of a scene id.
#include "ui/IdPlan.h"

#include <gtest/gtest.h>

// Ranges that touch are accepted; each scene id is found in its range and decodes to its object.
TEST(UiIdPlan, TouchingRangesAreKeptAndFindTheirIds)
{
    const CUiIdPlan plan{
        {"labels", IdRange{100, 10}}, {"values", IdRange{110, 10}}, {"portraits", IdRange{500, 3}}};
    ASSERT_EQ(plan.GetEntries().size(), 3u);
    struct SCase
    {
        int32_t sceneId;
        const char* range; // null: in none
        int32_t objectId;
    };
    const SCase cases[] = {{100, "labels", 0},    {109, "labels", 9}, {110, "values", 0}, {119, "values", 9},
                           {502, "portraits", 2}, {99, nullptr, 0},   {120, nullptr, 0},  {503, nullptr, 0}};
    for (const SCase& c : cases)
    {
        const CUiIdPlan::SEntry* entry = plan.Find(c.sceneId);
        if (!c.range)
        {
            EXPECT_EQ(entry, nullptr) << c.sceneId;
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.sceneId;
        EXPECT_EQ(entry->strName, c.range);
        EXPECT_EQ(entry->range.Decode(c.sceneId), c.objectId);
        EXPECT_EQ(entry->range.Encode(c.objectId), c.sceneId);
    }
}

TEST(UiIdPlanDeathTest, AnOverlappingRangeIsRefused)
{
    CUiIdPlan plan{{"labels", IdRange{100, 10}}};
    EXPECT_DEATH(plan.Add("overlapping", IdRange{105, 10}), "");
}
