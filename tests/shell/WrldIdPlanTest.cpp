// The world map's id plan: its ranges and the bounds of the campaign objects they hold.
#include "campaign/IdAllocator.h"
#include "worldmap/WrldIdPlan.h"

#include <gtest/gtest.h>

// The campaign hands out new army and person ids inside the plan: its bounds are the plan's.
static_assert(CIdAllocator::MAX_WORLD_ARMY_ID == CWrldIdPlan::MAX_ARMY_ID);
static_assert(CIdAllocator::MAX_PERSON_ID == CWrldIdPlan::MAX_PERSON_ID);
static_assert(CIdAllocator::WORLD_ARMY_IDS.nFirst >= 0 && CIdAllocator::PERSON_IDS.nFirst >= 0);

// The plan's ranges tile without overlapping, and each object's id comes back from its scene id.
TEST(WrldIdPlan, RangesDoNotOverlapAndDecodeTheirObjects)
{
    const CWrldIdPlan plan;
    const auto& entries = plan.GetEntries();
    ASSERT_GE(entries.size(), 20u);
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            EXPECT_FALSE(entries[i].range.Overlaps(entries[j].range))
                << entries[i].strName << " / " << entries[j].strName;
    struct SCase
    {
        IdRange range;
        int32_t objectId;
        int32_t sceneId;
    };
    const SCase cases[] = {
        {CWrldIdPlan::CASTLE_SPRITE, 0, 2},     {CWrldIdPlan::CASTLE_SPRITE, CWrldIdPlan::MAX_CASTLE_ID, 502},
        {CWrldIdPlan::CASTLE_FLAG, 7, 510},     {CWrldIdPlan::ARMY_FIGURE, CWrldIdPlan::MAX_ARMY_ID, 11505},
        {CWrldIdPlan::ARMY_BANNER, 0, 11506},   {CWrldIdPlan::MAP_POINTS, CWrldIdPlan::MAX_MAP_POINTS, 83853},
        {CWrldIdPlan::NATION_EMBLEM, 0, 83854}, {CWrldIdPlan::CASTLE_ARMY_STATUS, 500, 87861},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.range.Encode(c.objectId), c.sceneId);
        EXPECT_TRUE(c.range.Contains(c.sceneId));
        EXPECT_EQ(c.range.Decode(c.sceneId), c.objectId);
        const CWrldIdPlan::SEntry* entry = plan.Find(c.sceneId);
        ASSERT_NE(entry, nullptr) << c.sceneId;
        EXPECT_EQ(entry->range.base, c.range.base);
    }
    EXPECT_FALSE(CWrldIdPlan::CASTLE_SPRITE.Contains(503));
    EXPECT_FALSE(CWrldIdPlan::CASTLE_SPRITE.Contains(1));
    EXPECT_EQ(plan.Find(0), nullptr);
}
