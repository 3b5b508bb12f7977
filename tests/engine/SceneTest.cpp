// Scenes: the render list, hit tests, factories, removal, image sets from files and the static scene.
#include "SceneTestUtil.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/Pt2iList.h"
#include "engine/DDBkgnd.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/ImageShrinkData.h"
#include "engine/Scene.h"
#include "platform/platform.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using scenetest::MakeImage;
using scenetest::MakeSolid;

namespace
{
// The three bytes read FF 00 FF in either direction, so the key looks the same whatever order a
// picture stores its channels in.
constexpr uint32_t KEY = 0xFF00FF;
constexpr uint32_t OPAQUE = 0x202020;

// A scene whose image set 1 is an opaque 20 x 20 cell.
class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One row, one column, cells of 20 x 20, and neither colour key nor alpha, so each pixel
        // of a sprite that uses this set counts as solid in the hit tests.
        m_pSet = new CDDImageSet(1, 1, 1, 20, 20, false, false, MakeSolid(20, 20, MYIMAGE_FORMAT_BGR, OPAQUE),
                                 nullptr);
        // From here on the scene holds the set. The fixture keeps m_pSet only to pass it to the
        // factories and does not delete it.
        m_Scene.AddImageSet(m_pSet);
    }

    std::vector<int> RenderIds()
    {
        // The list is built by this call, so it must come after the test has finished changing z,
        // visibility or position; reading the list without it would show an earlier state.
        m_Scene.PrepareForRendering();
        std::vector<int> ids;
        for (const CDDRenderObject* o : m_Scene.GetRenderList())
            ids.push_back(o->m_nID);
        return ids;
    }

    CDDStaticScene m_Scene;
    CDDImageSet* m_pSet = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Render list

TEST_F(SceneTest, RenderListSortsVisibleObjectsByZThenYThenXThenId)
{
    m_Scene.NewSprite2(m_pSet, 1, 0, 20, 5);
    m_Scene.NewSprite2(m_pSet, 2, 0, 10, 5);
    m_Scene.NewSprite2(m_pSet, 3, 0, 0, 1)->Show(false); // hidden: not in the list
    m_Scene.NewSprite2(m_pSet, 4, 7, 10, 5);
    m_Scene.NewSprite2(m_pSet, 5, 30, 30, 9);
    m_Scene.NewTextBlock(0, 0, u"a", {30, 30})->m_nZ = 9; // same z, y, x as sprite 5: the id decides
    m_Scene.NewLine(6, {0, 0}, {10, 10}, 0, 7);
    m_Scene.NewFrameRect(8, CRect(0, 0, 5, 5), 0, 0);
    // Z decides first: the frame at 0, then the three at 5, the line at 7 and the two at 9. Within
    // z 5, sprites 2 and 4 share y 10 and are split by x 0 and 7, while sprite 1 follows with y
    // 20. Of eight objects created, one is hidden, which leaves seven.
    EXPECT_EQ(RenderIds(), (std::vector<int>{8, 2, 4, 1, 6, 0, 5}));
    EXPECT_EQ(m_Scene.GetRenderCount(), 7);
}

// When z, y, x and id are all equal, the order is the one in which the scene goes through its
// collections: sprites, tooltip, text blocks, lines, frames, polygons. The objects are created in
// that order too, with degenerate shapes so that each has its corner at (4, 4).
TEST_F(SceneTest, CompleteTiesKeepTheCollectionOrder)
{
    // Sprite, tooltip, text block, line, frame and polygon all at z 3, (4, 4), id 9.
    CDDSprite* sprite = m_Scene.NewSprite2(m_pSet, 9, 4, 4, 3);
    CTextBlock hint;
    m_Scene.NewToolTip(sprite, &hint);
    CDDSprite* tip = sprite->GetToolTip();
    // The tooltip gets its own place and id from the scene, so its whole sort key is overwritten
    // here to make it tie with the others.
    tip->m_nID = 9, tip->m_nX = 4, tip->m_nY = 4, tip->m_nZ = 3;
    tip->Show(true);
    // Belonging to a sprite is not enough for this test: the tooltip is also registered as the
    // scene's current one, which puts it in the render list after the sprites.
    m_Scene.SetToolTip(tip);
    CTextBlock* text = m_Scene.NewTextBlock(9, 0, u"x", {4, 4});
    text->m_nZ = 3;
    CDDLine* line = m_Scene.NewLine(9, {4, 4}, {4, 4}, 0, 3);
    CDDFrameRect* frame = m_Scene.NewFrameRect(9, CRect(4, 4, 4, 4), 0, 3);
    CPt2iList points;
    points.PushBack({4, 4});
    CPolygon shape;
    shape.Build(points, CPt2i(0, 0));
    CDDPolygon* polygon = m_Scene.NewPolygon(9, shape, 0, 3);
    // The list is prepared several times because equal keys must not change places from one frame
    // to the next; such objects would flicker over each other.
    for (int frameNo = 0; frameNo < 3; ++frameNo)
    {
        m_Scene.PrepareForRendering();
        const std::vector<CDDRenderObject*> expected = {sprite, tip, text, line, frame, polygon};
        EXPECT_EQ(m_Scene.GetRenderList(), expected);
    }
}

TEST_F(SceneTest, RenderListGrowsPastFiftyThousandObjects)
{
    // Z falls as the id rises, from 60000 for id 0 down to 1 for id 59999, so the sorted list is
    // the exact reverse of the creation order and its two ends show that the sort covered the full
    // range.
    for (int i = 0; i < 60000; ++i)
        m_Scene.NewLine(i, {i % 1000, 0}, {0, 0}, 0, 60000 - i);
    m_Scene.PrepareForRendering();
    ASSERT_EQ(m_Scene.GetRenderCount(), 60000);
    EXPECT_EQ(m_Scene.GetRenderList().front()->m_nID, 59999);
    EXPECT_EQ(m_Scene.GetRenderList().back()->m_nID, 0);
}

// ---------------------------------------------------------------------------------------------------
// Hit tests

TEST_F(SceneTest, SpriteAtPointPrefersTheUpperSpriteUnlessItsPixelIsTransparent)
{
    // The upper sprite's set: transparent (key) in its left column, opaque elsewhere.
    auto* keyed = new CDDImageSet(
        2, 1, 1, 20, 20, true, false,
        MakeImage(20, 20, MYIMAGE_FORMAT_BGR, [](int x, int) { return x == 0 ? KEY : OPAQUE; }), nullptr);
    m_Scene.AddImageSet(keyed);
    CDDSprite* lower = m_Scene.NewSprite2(m_pSet, 1, 0, 0, 1);
    CDDSprite* upper = m_Scene.NewSprite2(keyed, 2, 0, 0, 2);
    // The text block lies far above both sprites at z 100, yet the lookup considers sprites only,
    // so it must not hide them.
    m_Scene.NewTextBlock(3, 0, u"never hit", {0, 0})->m_nZ = 100;

    struct Case
    {
        CPt2i pt;
        bool ignoreTransparency;
        CDDSprite* expected;
    };
    // Column 0 of the upper sprite holds the key, so (0, 5) falls through to the lower sprite
    // unless transparency is ignored. The last two points check the edges: 19 is the last pixel
    // inside a 20-pixel cell, and 20 is already outside.
    const Case cases[] = {
        {{5, 5}, false, upper},   {{0, 5}, false, lower},    {{0, 5}, true, upper},
        {{19, 19}, false, upper}, {{20, 5}, false, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Scene.GetSpriteAtPoint(c.pt, c.ignoreTransparency), c.expected)
            << c.pt.x << "," << c.pt.y << " " << c.ignoreTransparency;

    // A hidden sprite is passed over even when transparency is ignored, since that option concerns
    // pixels and not visibility.
    upper->Show(false);
    EXPECT_EQ(m_Scene.GetSpriteAtPoint({5, 5}, true), lower);

    // Complete ties go to the sprite that is drawn last (the larger id).
    upper->Show(true);
    upper->m_nZ = lower->m_nZ;
    upper->SetImageSet(m_pSet);
    // The third sprite is created last but has the smallest id, 0. Getting `upper` (id 2) back
    // shows that the id breaks the tie and not the order of creation.
    CDDSprite* third = m_Scene.NewSprite2(m_pSet, 0, 0, 0, 1);
    (void)third;
    EXPECT_EQ(m_Scene.GetSpriteAtPoint({5, 5}, false), upper);
}

// ---------------------------------------------------------------------------------------------------
// Factories

TEST_F(SceneTest, MinusOneZStandsForTheGivenY)
{
    CDDSprite* sprite = m_Scene.NewSprite2(m_pSet, 1, 0, 300, -1);
    EXPECT_EQ(sprite->m_nZ, 300);
    // A child's coordinates are offsets from its parent: x 0 + 5 and y 300 + 7. With z given as
    // -1, its depth becomes the resulting y on the scene, 307, and not the offset 7.
    CDDSprite* child = m_Scene.NewChildSprite2(sprite, m_pSet, 2, 5, 7, -1);
    EXPECT_EQ(child->m_nZ, 307);
    EXPECT_EQ(child->GetPos(), CPt2i(5, 307));
    // Any other z of a child is an offset from the parent's z: 300 + 2 = 302. This variant finds
    // the image set by its id, here 1.
    CDDSprite* byId = m_Scene.NewChildSprite1(sprite, 1, 3, 0, 0, 2);
    EXPECT_EQ(byId->m_nZ, 302);
    EXPECT_EQ(m_Scene.NewSprite1(77, 4, 0, 0, 0), nullptr); // no such image set
    EXPECT_EQ(m_Scene.NewSprite2(nullptr, 4, 0, 0, 0), nullptr);
    // A refused creation must leave nothing behind under the requested id.
    EXPECT_EQ(m_Scene.GetSprite(4), nullptr);
}

TEST_F(SceneTest, OutlineFactoriesSetPlaceSizeAndDepth)
{
    // The place is the upper left corner of the box around both ends, (10, 20), and the size is
    // the distance between them, 40 - 10 and 50 - 20. The ends are stored in swapped order, the
    // one with the smaller y first. The depth for -1 is 50, the y of the lower end, and not m_nY.
    CDDLine* line = m_Scene.NewLine(7, {10, 50}, {40, 20}, 0x123456, -1);
    EXPECT_EQ(line->m_nX, 10);
    EXPECT_EQ(line->m_nY, 20);
    EXPECT_EQ(line->m_nWidth, 30);
    EXPECT_EQ(line->m_nHeight, 30);
    EXPECT_EQ(line->m_nZ, 50);
    EXPECT_EQ(line->m_ptA, CPt2i(40, 20));
    EXPECT_EQ(line->m_ptB, CPt2i(10, 50));
    EXPECT_EQ(line->m_dwColor, 0x123456u);

    CDDFrameRect* frame = m_Scene.NewFrameRect(8, CRect(5, 6, 25, 46), 1, -1);
    EXPECT_EQ(frame->GetRect(), CRect(5, 6, 25, 46));
    // For a frame, -1 stands for the top edge, unlike the line above, whose depth came from its
    // lower end.
    EXPECT_EQ(frame->m_nZ, 6);

    CPt2iList list;
    for (const CPt2i& v : {CPt2i(10, 40), CPt2i(30, 5), CPt2i(-2, 20)})
        list.PushBack(v);
    CPolygon polygon;
    polygon.Build(list, CPt2i(0, 0));
    CDDPolygon* object = m_Scene.NewPolygon(9, polygon, 2, -1);
    ASSERT_NE(object, nullptr);
    // The bounding box runs over the three corners: x from -2 to 30 and y from 5 to 40. The depth
    // for -1 is its top, 5.
    EXPECT_EQ(object->GetRect(), CRect(-2, 5, 30, 40));
    EXPECT_EQ(object->m_nZ, 5);
    // A polygon without corners has no bounding box to place, so the factory returns null instead
    // of an object.
    EXPECT_EQ(m_Scene.NewPolygon(10, CPolygon(), 2, -1), nullptr);

    m_Scene.RemoveLine(7, true);
    // The second call names an id that is already gone; callers may remove a line without checking
    // first.
    m_Scene.RemoveLine(7, true);
    EXPECT_EQ(m_Scene.GetLines().GetCount(), 0);
}

TEST_F(SceneTest, TextBlocksAndPortraits)
{
    CTextBlock source;
    source.SetTextAnsi("Caesar");
    source.m_nFont = 3;
    source.m_nWidth = 80;
    // The scene gets a new text block with the text and width of the source but with the id and
    // position passed here. The source stays with the caller, which is why one on the stack will
    // do.
    CTextBlock* copy = m_Scene.NewLocalTextBlock(12, &source, {7, 8});
    EXPECT_EQ(copy->GetText(), u"Caesar");
    EXPECT_EQ(copy->m_nID, 12);
    EXPECT_EQ(copy->GetPos(), CPt2i(7, 8));
    EXPECT_EQ(copy->m_nWidth, 80);
    EXPECT_EQ(m_Scene.GetTextBlock(12), copy);
    EXPECT_EQ(m_Scene.NewLocalTextBlock(13, nullptr, {0, 0}), nullptr);

    CDDSprite* portrait = m_Scene.NewPortraitSprite2(1, 40, u"Name", 20, 100, 200, 10);
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(portrait->GetTextBlock(), nullptr);
    // The caption's position is relative to its sprite: the 100 and 200 passed for the portrait do
    // not show in it. Its depth is one above the portrait's 10, so the name is drawn over the
    // picture.
    EXPECT_EQ(portrait->GetTextBlock()->GetPos(), CPt2i(4, 65));
    EXPECT_EQ(portrait->GetTextBlock()->m_nZ, 11);
    EXPECT_EQ(portrait->GetTextBlock()->m_nFont, 20);

    m_Scene.RemoveTextBlock(12, true);
    EXPECT_EQ(m_Scene.GetTextBlock(12), nullptr);
}

TEST_F(SceneTest, AReusedIdReplacesAndDeletesTheEarlierObject)
{
    CDDSprite* first = m_Scene.NewSprite2(m_pSet, 5, 0, 0, 0);
    CDDSprite* child = m_Scene.NewChildSprite2(first, m_pSet, 6, 1, 1, 0);
    CDDSprite* second = m_Scene.NewSprite2(m_pSet, 5, 10, 10, 0); // `first` is deleted, not leaked
    EXPECT_EQ(m_Scene.GetSprite(5), second);
    // Replacing a sprite is gentler than RemoveSprite: only the sprite itself goes, while its
    // child stays in the scene without a parent. After this point `first` dangles and must not be
    // used.
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(m_Scene.GetSprite(6), child);

    // A child cannot take the id of its own parent.
    EXPECT_EQ(m_Scene.NewChildSprite2(second, m_pSet, 5, 0, 0, 0), nullptr);
    EXPECT_EQ(m_Scene.GetSprite(5), second);
    // A child can take the id of a sprite further up (that sprite goes, the parent stays).
    CDDSprite* grand = m_Scene.NewChildSprite2(child, m_pSet, 7, 0, 0, 0);
    // Sprite 7 hangs on the old sprite 6. The new sprite 6 is to hang on 7, so the old 6 is
    // deleted, 7 loses its parent and then becomes the parent of the new one. No cycle arises, and
    // `child` is dangling afterwards.
    CDDSprite* replaced = m_Scene.NewChildSprite2(grand, m_pSet, 6, 0, 0, 0);
    EXPECT_EQ(replaced->GetParent(), grand);
    EXPECT_EQ(grand->GetParent(), nullptr);

    m_Scene.NewTextBlock(3, 0, u"one", {0, 0});
    CTextBlock* two = m_Scene.NewTextBlock(3, 0, u"two", {0, 0});
    EXPECT_EQ(m_Scene.GetTextBlock(3), two);
}

// ---------------------------------------------------------------------------------------------------
// Removal

TEST_F(SceneTest, RemovingAParentRemovesAndDeletesItsWholeFamily)
{
    // The tree is 1 > 2 > (3 > (4, 5), 6), with 7 standing alone. Removing 2 from the middle has
    // to reach two levels down while leaving both the root and the unrelated sprite.
    CDDSprite* root = m_Scene.NewSprite2(m_pSet, 1, 0, 0, 0);
    CDDSprite* parent = m_Scene.NewChildSprite2(root, m_pSet, 2, 0, 0, 0);
    CDDSprite* child = m_Scene.NewChildSprite2(parent, m_pSet, 3, 0, 0, 0);
    m_Scene.NewChildSprite2(child, m_pSet, 4, 0, 0, 0);
    m_Scene.NewChildSprite2(child, m_pSet, 5, 0, 0, 0);
    m_Scene.NewChildSprite2(parent, m_pSet, 6, 0, 0, 0);
    m_Scene.NewSprite2(m_pSet, 7, 0, 0, 0);

    m_Scene.RemoveSprite(99, true); // unknown: nothing changes
    EXPECT_EQ(m_Scene.GetSpriteMap().GetCount(), 7);

    m_Scene.RemoveSprite(2, true);
    for (int id : {2, 3, 4, 5, 6})
        EXPECT_EQ(m_Scene.GetSprite(id), nullptr) << id;
    // Seven sprites less the five of the family leaves 1 and 7.
    EXPECT_EQ(m_Scene.GetSpriteMap().GetCount(), 2);
    EXPECT_TRUE(root->GetChildren().IsEmpty()); // no child list names a deleted sprite
    root->SetPos(50, 50, true);                 // walks the family: clean under the address sanitizer
    root->Show(false);
    root->SetZ(3);
    m_Scene.PrepareForRendering();
    // The root is hidden, so sprite 7 is the only object left to draw.
    EXPECT_EQ(m_Scene.GetRenderCount(), 1);
}

TEST_F(SceneTest, ASpriteRemovedWithoutDeletionKeepsNoDeletedChildren)
{
    CDDSprite* root = m_Scene.NewSprite2(m_pSet, 1, 0, 0, 0);
    CDDSprite* parent = m_Scene.NewChildSprite2(root, m_pSet, 2, 0, 0, 0);
    m_Scene.NewChildSprite2(parent, m_pSet, 3, 0, 0, 0);
    // With false, the named sprite is detached and handed to the caller, but its children are
    // still deleted. The sprite therefore has to drop them from its child list, and its former
    // parent has to drop the sprite.
    m_Scene.RemoveSprite(2, false);
    std::unique_ptr<CDDSprite> kept(parent); // now the test's
    EXPECT_EQ(m_Scene.GetSprite(2), nullptr);
    EXPECT_EQ(m_Scene.GetSprite(3), nullptr);
    EXPECT_TRUE(kept->GetChildren().IsEmpty());
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_TRUE(root->GetChildren().IsEmpty());
    kept->SetPos(10, 10, false);
}

TEST_F(SceneTest, RemovingASpriteForgetsItsShownTooltip)
{
    CDDSprite* sprite = m_Scene.NewSprite2(m_pSet, 1, 0, 0, 0);
    CTextBlock text;
    text.m_nWidth = 40;
    text.m_nHeight = 10;
    m_Scene.NewToolTip(sprite, &text);
    ASSERT_NE(sprite->GetToolTip(), nullptr);
    // The scene now holds a second pointer to a tooltip that belongs to the sprite. Both the
    // sprite and its tip are drawn, hence the count of 2.
    m_Scene.SetToolTip(sprite->GetToolTip());
    sprite->GetToolTip()->Show(true);
    m_Scene.PrepareForRendering();
    EXPECT_EQ(m_Scene.GetRenderCount(), 2);
    m_Scene.RemoveSprite(1, true);
    // The tooltip goes with its sprite, so the scene must forget it as well; otherwise the next
    // PrepareForRendering would read a deleted object.
    EXPECT_EQ(m_Scene.GetToolTip(), nullptr);
    m_Scene.PrepareForRendering();
    EXPECT_EQ(m_Scene.GetRenderCount(), 0);
}

// ---------------------------------------------------------------------------------------------------
// Image sets from files

class SceneFileTest : public ::testing::Test
{
protected:
    // The tests name their files by relative paths, so the folder has to be entered before the
    // first picture is saved or loaded.
    void SetUp() override { m_Folder.Enter(); }

    // Takes over the picture and deletes it after saving, so callers pass a fresh one and must not
    // touch it again. A failing ASSERT leaves only this helper; the calling test goes on.
    static void SaveImage(CMyImage* image, const char* path)
    {
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->Save(path), S_OK);
        delete image;
    }

    // Declared before the scene, so that the scene is destroyed first and the folder last.
    rt::TempFolder m_Folder;
    CDDStaticScene m_Scene;
};

TEST_F(SceneFileTest, AMissingPictureGivesAWorkingPlaceholder)
{
    // The numbers after the path are the id, the rows and the columns. The 4 x 4 placeholder is
    // cut like a real picture, so one row of two columns gives cells of 2 x 4.
    CDDImageSet* set = m_Scene.NewImageSet("images\\missing.bmp", 3, 1, 2, "data\\missing.isd", true);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->GetImage(), nullptr);
    EXPECT_EQ(set->GetImage()->GetWidth(), 4);
    EXPECT_EQ(set->GetImage()->GetHeight(), 4);
    EXPECT_EQ(set->GetImage()->GetFormat(), MYIMAGE_FORMAT_BGRA);
    EXPECT_EQ(set->GetCellWidth(), 2);
    EXPECT_EQ(set->GetCellHeight(), 4);
    EXPECT_EQ(set->GetShrinkData(), nullptr); // the shrink data is ignored
    EXPECT_TRUE(set->UsesAlpha());
    EXPECT_EQ(m_Scene.GetImageSet(3), set);
    CDDSprite* sprite = m_Scene.NewSprite2(set, 1, 0, 0, 0);
    EXPECT_TRUE(sprite->HitTest({1, 1}, true));
    EXPECT_FALSE(sprite->HitTest({1, 1}, false)); // cleared pixels have alpha 0
}

TEST_F(SceneFileTest, PicturesAreCutIntoCellsWithKeyOrAlphaByTheirFormat)
{
    SaveImage(MakeImage(30, 20, MYIMAGE_FORMAT_BGR, [](int x, int y) { return x + y == 0 ? KEY : OPAQUE; }),
              "images\\sheet.bmp");
    SaveImage(MakeSolid(8, 8, MYIMAGE_FORMAT_BGRA, 0xFF112233u), "images\\alpha.bmp");

    // Two rows and three columns cut the 30 x 20 sheet into cells of 10 x 10. The last argument
    // asks for the colour key, which a BGR picture gets.
    CDDImageSet* keyed = m_Scene.NewImageSet("images\\sheet.bmp", 1, 2, 3, nullptr, true);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->GetCellWidth(), 10);
    EXPECT_EQ(keyed->GetCellHeight(), 10);
    EXPECT_TRUE(keyed->UsesColorKey());
    EXPECT_FALSE(keyed->UsesAlpha());

    // The same request for a key on a BGRA picture gives alpha instead: the format of the picture
    // wins over the argument.
    CDDImageSet* alpha = m_Scene.NewImageSet("images\\alpha.bmp", 2, 1, 1, "", true);
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->UsesAlpha());
    EXPECT_FALSE(alpha->UsesColorKey());

    // Zero rows cannot divide the picture, so the set is refused although the file itself loads.
    EXPECT_EQ(m_Scene.NewImageSet("images\\sheet.bmp", 4, 0, 3, nullptr, true), nullptr);

    // The button's sheet is split into two cells side by side over its full height: 30 / 2 = 15
    // wide and 20 high.
    CDDCmbSprite* button = m_Scene.NewCmb3("images\\sheet.bmp", 5, 9, 10, 10, 0, false);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->m_nWidth, 15);
    EXPECT_EQ(button->m_nHeight, 20);
    CDDSprite* sprite = m_Scene.NewImageSetAndSprite("images\\sheet.bmp", 6, 10, 2, 2, 0, 0, 0, false);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->m_nWidth, 15);

    m_Scene.RemoveImageSet(2, true);
    EXPECT_EQ(m_Scene.GetImageSet(2), nullptr);
}

TEST_F(SceneFileTest, PackedSheetsTakeTheirCellSizeFromTheShrinkData)
{
    SaveImage(MakeSolid(30, 40, MYIMAGE_FORMAT_BGR, OPAQUE), "images\\packed.bmp");
    CImageShrinkData shrink;
    ASSERT_TRUE(shrink.Create(1, 2));
    // The first cell is 64 x 48 in full size, but only its part from (10, 20) to (40, 48) is kept,
    // 30 x 28 pixels, stored at the top left of the packed picture. The second cell is empty and
    // takes no space there.
    shrink.SetCell(0, 0, CRect(0, 0, 64, 48), CRect(10, 20, 40, 48), CRect(0, 0, 30, 28));
    shrink.SetCell(0, 1, CRect(64, 0, 128, 48), CRect(64, 0, 64, 0), CRect(0, 0, 0, 0));
    {
        // The file has to be written and closed before the scene opens it, so the data is complete
        // on disk.
        CMyFile file;
        ASSERT_TRUE(file.Open("data\\packed.isd", "wb"));
        ASSERT_TRUE(shrink.Write(file));
        ASSERT_TRUE(file.Close());
    }
    CDDImageSet* set = m_Scene.NewImageSet("images\\packed.bmp", 1, 1, 2, "data\\packed.isd", false);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->GetShrinkData(), nullptr);
    // Dividing the 30 x 40 picture by two columns would give 15 x 40; the size of 64 x 48 comes
    // from the full cell rectangles of the shrink data.
    EXPECT_EQ(set->GetCellWidth(), 64);
    EXPECT_EQ(set->GetCellHeight(), 48);

    // A picture that exists but whose shrink data cannot be read gives no set, since its cells
    // could not be placed. Only a missing picture leads to a placeholder.
    EXPECT_EQ(m_Scene.NewImageSet("images\\packed.bmp", 2, 1, 2, "data\\absent.isd", false), nullptr);
    m_Folder.MakeFile("data/bad.isd", {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(m_Scene.NewImageSet("images\\packed.bmp", 3, 1, 2, "data\\bad.isd", false), nullptr);
    EXPECT_EQ(m_Scene.GetImageSet(2), nullptr);
    EXPECT_EQ(m_Scene.GetImageSet(3), nullptr);
}

TEST_F(SceneFileTest, AlphaImageSetsAndBackgrounds)
{
    SaveImage(MakeSolid(20, 10, MYIMAGE_FORMAT_BGR, OPAQUE), "images\\colour.bmp");
    CMyImage* grey = new CMyImage();
    ASSERT_EQ(grey->Create(10, 20, 20, MYIMAGE_FORMAT_PAL8), S_OK);
    ASSERT_EQ(grey->CreatePalette(), S_OK);
    // The palette must exist before it can be filled. Equal bytes in each entry make index i the
    // grey of brightness i.
    for (int i = 0; i < 256; ++i)
        grey->GetPalette()[i] = static_cast<uint32_t>(i * 0x010101);
    SaveImage(grey, "images\\alpha_mask.bmp");

    CDDImageSet* set = m_Scene.NewAlphaImageSet("images\\colour.bmp", "images\\alpha_mask.bmp", 4, 1, 2);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->UsesAlpha());
    EXPECT_EQ(set->GetCellWidth(), 10);
    // Unlike NewImageSet, this factory makes no placeholder: without its mask there is no set at
    // all.
    EXPECT_EQ(m_Scene.NewAlphaImageSet("images\\colour.bmp", "images\\none.bmp", 5, 1, 1), nullptr);

    EXPECT_EQ(m_Scene.NewBackground("images\\none.bmp"), nullptr);
    EXPECT_EQ(m_Scene.GetBackground(), nullptr);
    CDDBkgnd* bkgnd = m_Scene.NewBackground("images\\colour.bmp");
    ASSERT_NE(bkgnd, nullptr);
    EXPECT_EQ(m_Scene.GetBackground(), bkgnd);
    EXPECT_EQ(bkgnd->GetWidth(), 20);
    EXPECT_EQ(m_Scene.NewBackground("images\\none.bmp"), nullptr); // the old one is gone as well
    EXPECT_EQ(m_Scene.GetBackground(), nullptr);
    EXPECT_EQ(m_Scene.GetSceneType(), DDSCENE_STATIC);
}

// ---------------------------------------------------------------------------------------------------
// Dialog, flags, cursor

class CountingDialog : public CDDDialog
{
public:
    // The counter belongs to the test and is bumped in the destructor, so it has to outlive each
    // dialog. The destructor overrides a virtual one, so a deletion through the base class is
    // counted too.
    explicit CountingDialog(int* deleted) : CDDDialog(2), m_pDeleted(deleted) {}
    ~CountingDialog() override { ++*m_pDeleted; }
    int* m_pDeleted;
};

TEST(SceneDialogTest, TheSceneHoldsAndFinallyDeletesItsDialog)
{
    int deleted = 0;
    auto* first = new CountingDialog(&deleted);
    auto* second = new CountingDialog(&deleted);
    EXPECT_EQ(first->GetTag(), -1);
    {
        CDDStaticScene scene;
        EXPECT_EQ(scene.SetDialog(first), nullptr);
        EXPECT_EQ(scene.SetDialog(second), first); // handed back, not deleted
        EXPECT_EQ(deleted, 0);
        // Clearing only lets go of the dialog. It is not deleted, which is why the same pointer
        // can be set again below.
        scene.ClearDialog();
        EXPECT_EQ(scene.GetDialog(), nullptr);
        scene.SetDialog(second);
    }
    EXPECT_EQ(deleted, 1); // the held dialog went with the scene
    // SetDialog returned this one to the caller, who therefore owns it and has to delete it.
    delete first;
    EXPECT_EQ(deleted, 2);
}

TEST(SceneDialogTest, ActiveFlagPaletteAndCursor)
{
    CDDStaticScene scene;
    EXPECT_TRUE(scene.IsActive());
    scene.SetActive(false);
    EXPECT_FALSE(scene.IsActive());
    EXPECT_EQ(scene.GetPalette()[0], 0u);
    uint32_t palette[DDSCENE_PALETTE_ENTRIES];
    for (int i = 0; i < DDSCENE_PALETTE_ENTRIES; ++i)
        palette[i] = static_cast<uint32_t>(i);
    scene.SetPalette(palette);
    EXPECT_EQ(scene.GetPalette()[255], 255u);

    // ShowCursor works on a display counter, so the platform has to be running first. The cursor
    // is visible while that counter is 0 or more.
    ASSERT_TRUE(plat::Init(plat::Backend::Headless));
    CDDScene::ShowMouseCursor(false);
    EXPECT_LT(ShowCursor(TRUE), 1); // the counter was below 0
    CDDScene::ShowMouseCursor(false);
    // ShowCursor returns the counter after its change. A result of -2 means that
    // ShowMouseCursor(false) had left it at exactly -1, however often it was called.
    EXPECT_EQ(ShowCursor(FALSE), -2);
    CDDScene::ShowMouseCursor(true);
    // The counter stood at -2 and a single ShowMouseCursor(true) brought it up to 0, so one step
    // down gives -1. The last call below restores 0 before the platform shuts down.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    CDDScene::ShowMouseCursor(true);
    plat::Shutdown();
}

} // namespace
