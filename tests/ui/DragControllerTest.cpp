// Dragging: the threshold, the depth raised and restored, the ways of following the mouse, the drop on
// the first target that takes it and the return to the origin.
#include "shell/ShellFixture.h"

#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "ui/DragController.h"

#include <gtest/gtest.h>

namespace
{
class DragController : public ShellTest
{
protected:
    // A 4 x 4 placeholder sprite at the point (dialog at (0, 0)).
    CDDSprite* Sprite(int id, int x, int y, int z = 20)
    {
        return m_Dialog.NewSprite2(m_Dialog.NewImageSet("images\\none.bmp", id, 1, 1, false), id, x, y, z);
    }
    CDDDialog m_Dialog{CPt2i(0, 0), DDDLG_TYPE_NOTICE, false};
};

TEST_F(DragController, ThreePixelsStartNoDragFourDo)
{
    CUiDragController drag;
    EXPECT_FALSE(drag.PassesThreshold(CPt2i(100, 100))); // no press
    drag.Press(CPt2i(100, 100));
    EXPECT_FALSE(drag.PassesThreshold(CPt2i(103, 100)));
    EXPECT_FALSE(drag.PassesThreshold(CPt2i(102, 102))); // 8
    EXPECT_TRUE(drag.PassesThreshold(CPt2i(104, 100)));
    EXPECT_TRUE(drag.PassesThreshold(CPt2i(100, 96)));
    EXPECT_TRUE(drag.PassesThreshold(CPt2i(103, 103))); // 18
    drag.ForgetPress();
    EXPECT_FALSE(drag.PassesThreshold(CPt2i(200, 200)));
}

TEST_F(DragController, DepthRaisedAndRestoredOnDropAndCancel)
{
    CDDSprite* portrait = Sprite(1, 10, 10, 20);
    CDDSprite* target = Sprite(2, 100, 100, 5);
    CUiDragController drag;
    drag.PickUp({portrait}, EUiDragFollow::Centred);
    EXPECT_TRUE(drag.IsDragging());
    EXPECT_EQ(portrait->GetZ(), 32766);
    EXPECT_FALSE(portrait->IsToolTipEnabled());
    drag.Follow(CPt2i(102, 102));
    EXPECT_EQ(portrait->GetPos(), CPt2i(100, 100)); // centred
    EXPECT_EQ(drag.Drop(CPt2i(102, 102), {nullptr, target}), 1);
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_EQ(portrait->GetZ(), 20);
    EXPECT_TRUE(portrait->IsToolTipEnabled());
    EXPECT_EQ(portrait->GetPos(), CPt2i(100, 100)); // where it was dropped: the site lays it out

    drag.PickUp({portrait}, EUiDragFollow::Centred);
    drag.Follow(CPt2i(300, 300));
    drag.Cancel();
    EXPECT_EQ(portrait->GetZ(), 20);
    EXPECT_EQ(portrait->GetPos(), CPt2i(100, 100));
}

// Targets are tried in order and hidden ones skipped; outside every target the sprite goes home.
TEST_F(DragController, TheFirstTargetTakesTheDropAndNoneSendsItHome)
{
    CDDSprite* portrait = Sprite(1, 10, 10);
    CDDSprite* hidden = Sprite(2, 50, 50);
    CDDSprite* first = Sprite(3, 50, 50);
    CDDSprite* second = Sprite(4, 50, 50);
    hidden->Show(false);
    CUiDragController drag;
    drag.PickUp({portrait}, EUiDragFollow::Centred);
    drag.Follow(CPt2i(51, 51));
    EXPECT_EQ(drag.Drop(CPt2i(51, 51), {hidden, first, second}), 1);

    drag.PickUp({portrait}, EUiDragFollow::LowerRightCorner);
    drag.Follow(CPt2i(400, 300));
    EXPECT_EQ(portrait->GetPos(), CPt2i(396, 296)); // lower right corner at the mouse
    EXPECT_EQ(drag.Drop(CPt2i(400, 300), {hidden, first, second}), -1);
    EXPECT_EQ(portrait->GetPos(), CPt2i(49, 49)); // back where it was picked up
    EXPECT_EQ(portrait->GetZ(), 20);
}

// A fan: the first by its lower right corner at the mouse, each next 5 right and 5 up, one depth lower.
TEST_F(DragController, TheFan)
{
    CDDSprite* a = Sprite(1, 10, 10, 3);
    CDDSprite* b = Sprite(2, 20, 10, 4);
    CDDSprite* c = Sprite(3, 30, 10, 5);
    CUiDragController drag;
    drag.PickUp({a, nullptr, b, c}, EUiDragFollow::Fan);
    EXPECT_EQ(drag.Count(), 3);
    EXPECT_EQ(a->GetZ(), 32766);
    EXPECT_EQ(b->GetZ(), 32765);
    EXPECT_EQ(c->GetZ(), 32764);
    drag.Follow(CPt2i(200, 200));
    EXPECT_EQ(a->GetPos(), CPt2i(196, 196));
    EXPECT_EQ(b->GetPos(), CPt2i(201, 191));
    EXPECT_EQ(c->GetPos(), CPt2i(206, 186));
    drag.Cancel();
    EXPECT_EQ(a->GetPos(), CPt2i(10, 10));
    EXPECT_EQ(b->GetPos(), CPt2i(20, 10));
    EXPECT_EQ(c->GetPos(), CPt2i(30, 10));
    EXPECT_EQ(a->GetZ(), 3);
    EXPECT_EQ(b->GetZ(), 4);
    EXPECT_EQ(c->GetZ(), 5);
}
} // namespace
