// The popup queue and the castle notice list of the screen kit.
#include "engine/DDDialog.h"
#include "ui/PopupQueue.h"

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

// First in, first out; the queue deletes what it still holds.
TEST(UiPopupQueue, FirstInFirstOutAndOwnsItsDialogs)
{
    std::vector<int> deleted;
    {
        CUiPopupQueue queue;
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
TEST(UiCastleNoticeList, ACastlesNoticesMoveToTheQueueInOrder)
{
    std::vector<int> deleted;
    CUiPopupQueue queue;
    queue.Push(std::make_unique<CNotingDialog>(0, deleted));
    CUiCastleNoticeList notices;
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
