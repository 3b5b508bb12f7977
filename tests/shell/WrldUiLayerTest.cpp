// The world map's UI layer core: the id plan, the popup queue and the castle notice list.
#include "campaign/IdAllocator.h"
#include "engine/DDDialog.h"
#include "worldmap/WrldUiLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A dialog that notes its deletion.
class CNotingDialog : public CDDDialog
{
public:
    CNotingDialog(int tag, std::vector<int>& deleted) : CDDDialog(0), m_nTag(tag), m_Deleted(deleted) {}
    ~CNotingDialog() override { m_Deleted.push_back(m_nTag); }
    int m_nTag;
    std::vector<int>& m_Deleted;
};

int Tag(const std::unique_ptr<CDDDialog>& dialog)
{
    auto* noting = dynamic_cast<CNotingDialog*>(dialog.get());
    return noting ? noting->m_nTag : -1;
}
} // namespace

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

// The campaign hands out new army and person ids inside the plan: its bounds are the plan's.
static_assert(CIdAllocator::MAX_WORLD_ARMY_ID == CWrldIdPlan::MAX_ARMY_ID);
static_assert(CIdAllocator::MAX_PERSON_ID == CWrldIdPlan::MAX_PERSON_ID);
static_assert(CIdAllocator::WORLD_ARMY_IDS.nFirst >= 0 && CIdAllocator::PERSON_IDS.nFirst >= 0);

TEST(WrldIdPlanDeathTest, AnOverlappingRangeIsRefused)
{
    CWrldIdPlan plan;
    EXPECT_DEATH(plan.Add("overlapping", IdRange{500, 10}), "");
}

// First in, first out; the queue deletes what it still holds.
TEST(WrldPopupQueue, FirstInFirstOutAndOwnsItsDialogs)
{
    std::vector<int> deleted;
    {
        CWrldPopupQueue queue;
        for (int tag = 1; tag <= 3; ++tag)
            queue.Push(std::make_unique<CNotingDialog>(tag, deleted));
        EXPECT_EQ(queue.GetCount(), 3);
        std::unique_ptr<CDDDialog> first = queue.Pop();
        EXPECT_EQ(Tag(first), 1);
        first.reset();
        EXPECT_EQ(deleted, std::vector<int>{1});
        EXPECT_EQ(Tag(queue.Pop()), 2);
    }
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
}

// A castle's notices move to the end of the queue in the order they came; other castles' stay.
TEST(WrldCastleNoticeList, ACastlesNoticesMoveToTheQueueInOrder)
{
    std::vector<int> deleted;
    CWrldPopupQueue queue;
    queue.Push(std::make_unique<CNotingDialog>(0, deleted));
    CWrldCastleNoticeList notices;
    notices.Add(5, std::make_unique<CNotingDialog>(51, deleted));
    notices.Add(6, std::make_unique<CNotingDialog>(61, deleted));
    notices.Add(5, std::make_unique<CNotingDialog>(52, deleted));
    EXPECT_TRUE(notices.HasNoticeAt(5));
    EXPECT_FALSE(notices.HasNoticeAt(7));
    EXPECT_EQ(notices.MoveToQueue(5, queue), 2);
    EXPECT_FALSE(notices.HasNoticeAt(5));
    EXPECT_TRUE(notices.HasNoticeAt(6));
    EXPECT_EQ(Tag(queue.Pop()), 0);
    EXPECT_EQ(Tag(queue.Pop()), 51);
    EXPECT_EQ(Tag(queue.Pop()), 52);
    EXPECT_TRUE(deleted.size() >= 3u);
}
