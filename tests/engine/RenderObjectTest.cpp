// Render objects: defaults, the z order, frame rectangles and the owning object list.
#include "engine/DDRenderObject.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Exercises render objects directly, with no renderer, screen image or platform set up. Fresh,
// reset and outline objects are checked through their public fields, and ordering in two steps:
// CompareZOrder on single pairs, then DD_SortRenderList on a whole list. The last test follows
// ownership through CDDRenderObjectList, from adding to removal and deletion. The tests share no
// state, so they can run in any order.
TEST(RenderObjectTest, FreshObjectIsVisibleWithIdMinusOneAndFullOpacity)
{
    CDDRenderObject o;
    EXPECT_EQ(o.m_nID, -1);
    EXPECT_FLOAT_EQ(o.m_fOpacity, 1.0f);
    EXPECT_FALSE(o.IsHidden());
    EXPECT_TRUE(o.IsSprite());
    EXPECT_EQ(o.GetRect(), CRect(0, 0, 0, 0));

    o.m_nX = 5, o.m_nY = 6, o.m_nWidth = 10, o.m_nHeight = 20, o.m_nID = 3, o.m_fOpacity = 0.5f;
    o.SetVisible(false);
    EXPECT_TRUE(o.IsHidden());
    // Right and bottom are place plus size, 5 + 10 = 15 and 6 + 20 = 26, and hiding the object
    // leaves its rectangle alone.
    EXPECT_EQ(o.GetRect(), CRect(5, 6, 15, 26));
    EXPECT_EQ(o.GetPos(), CPt2i(5, 6));
    o.Reset();
    EXPECT_EQ(o.m_nID, -1);
    EXPECT_FLOAT_EQ(o.m_fOpacity, 1.0f);
    EXPECT_EQ(o.m_dwFlags, 0u);
}

TEST(RenderObjectTest, KindFlagsOfTheOutlineObjects)
{
    CDDLine line;
    CDDFrameRect frame(CRect(1, 2, 3, 4));
    CPolygon poly;
    CDDPolygon polygon(poly);
    EXPECT_EQ(line.m_dwFlags, DDRO_LINE);
    EXPECT_EQ(line.m_ptA, CPt2i(0, 0));
    EXPECT_EQ(frame.m_dwFlags, DDRO_FRAMERECT);
    EXPECT_EQ(frame.GetFrameRect(), CRect(1, 2, 3, 4));
    EXPECT_EQ(polygon.m_dwFlags, DDRO_POLYGON);
    EXPECT_FALSE(line.IsSprite());
}

struct ZCase
{
    int az, ay, ax, aid;
    int bz, by, bx, bid;
    int expected; // sign of CompareZOrder(a, b)
};

TEST(RenderObjectTest, ZOrderComparesZThenYThenXThenId)
{
    const ZCase cases[] = {
        {1, 99, 99, 99, 2, 0, 0, 0, -1},                                // z decides first
        {5, 10, 0, 0, 5, 20, 0, 0, -1},                                 // equal z: lower on screen later
        {5, 20, 0, 0, 5, 10, 0, 0, 1},   {5, 10, 7, 0, 5, 10, 3, 0, 1}, // equal z and y: larger x later
        {5, 10, 3, 1, 5, 10, 3, 2, -1},                                 // everything equal but the id
        {5, 10, 3, 2, 5, 10, 3, 2, 0},                                  // all equal
        {-3, 0, 0, 0, 0, 0, 0, 0, -1},                                  // negative z
    };
    for (const ZCase& c : cases)
    {
        CDDRenderObject a, b;
        a.m_nZ = c.az, a.m_nY = c.ay, a.m_nX = c.ax, a.m_nID = c.aid;
        b.m_nZ = c.bz, b.m_nY = c.by, b.m_nX = c.bx, b.m_nID = c.bid;
        const int r = CDDScene::CompareZOrder(&a, &b);
        // Just the sign counts, not the size: r = 7 becomes 1 - 0 = 1. The swapped call below must
        // give the opposite sign, since a sort needs both directions to agree.
        EXPECT_EQ((r > 0) - (r < 0), c.expected) << c.az << "," << c.ay << "," << c.ax << "," << c.aid;
        const int back = CDDScene::CompareZOrder(&b, &a);
        EXPECT_EQ((back > 0) - (back < 0), -c.expected);
    }
}

TEST(RenderObjectTest, SortKeepsCollectionOrderForCompleteTies)
{
    // Many objects, every key equal within groups: collection order must survive the sort.
    std::vector<CDDRenderObject> objects(300);
    std::vector<CDDRenderObject*> list;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        // Z runs 2, 1, 0, 2, 1, 0 along the list, so the sort has to move objects; x, y and id
        // stay equal, leaving each group a complete tie.
        objects[i].m_nZ = static_cast<int>(2 - i % 3); // three groups, interleaved
        objects[i].m_nID = 7;
        list.push_back(&objects[i]);
    }
    DD_SortRenderList(list);
    for (size_t i = 1; i < list.size(); ++i)
    {
        // The objects lie in one vector and were collected by index, so a lower address means
        // collected earlier.
        if (list[i - 1]->m_nZ == list[i]->m_nZ)
            EXPECT_LT(list[i - 1], list[i]) << "tie reordered at " << i;
        else
            EXPECT_LT(list[i - 1]->m_nZ, list[i]->m_nZ);
    }
}

TEST(RenderObjectTest, FrameRectSetRectKeepsTheRectangleAndNormalisesThePlace)
{
    // The braces matter: with round brackets this would declare a function.
    CDDFrameRect frame{CRect()};
    // Left and top are given larger than right and bottom. The place takes the smaller corner, 10
    // and 20, and the size is 30 - 10 = 20 by 40 - 20 = 20.
    frame.SetRect(30, 40, 10, 20);
    EXPECT_EQ(frame.GetFrameRect(), CRect(30, 40, 10, 20));
    EXPECT_EQ(frame.m_nX, 10);
    EXPECT_EQ(frame.m_nY, 20);
    EXPECT_EQ(frame.m_nWidth, 20);
    EXPECT_EQ(frame.m_nHeight, 20);
}

TEST(RenderObjectTest, ObjectListRemovesTheFirstMatchAndOwnsTheRest)
{
    CDDRenderObjectList list;
    auto* a = new CDDLine();
    a->m_nID = 1;
    auto* b = new CDDLine();
    b->m_nID = 2;
    auto* c = new CDDLine();
    c->m_nID = 1;
    list.Add(a);
    list.Add(b);
    list.Add(c);
    list.Add(nullptr);
    ASSERT_EQ(list.GetCount(), 3);

    EXPECT_EQ(list.Remove(9), nullptr);
    EXPECT_EQ(list.GetCount(), 3);

    // Both a and c carry id 1; the earlier one comes out and now belongs to the caller, which has
    // to delete it.
    CDDRenderObject* removed = list.Remove(1);
    EXPECT_EQ(removed, a);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0), b);
    EXPECT_EQ(list.Find(1), c);
    delete removed;

    list.DeleteAll(false); // emptied without deleting ...
    EXPECT_EQ(list.GetCount(), 0);
    delete b;
    delete c;
    list.Add(new CDDLine()); // ... and the destructor deletes what is left (checked by the leak checker)
}

} // namespace
