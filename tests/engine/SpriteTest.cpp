// Image sets, sprites, toggle sprites, tooltips and backgrounds.
#include "SceneTestUtil.h"

#include "base/MyImage.h"
#include "engine/DDBkgnd.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/ImageShrinkData.h"
#include "engine/TextBlock.h"

#include <gtest/gtest.h>

#include <memory>

using scenetest::MakeImage;
using scenetest::MakeOpaqueSet;
using scenetest::MakeSolid;

namespace
{
// A pixel of this colour counts as see-through only in a set built with the colour key option;
// OPAQUE differs from it, so pictures that mix the two show which pixel was read.
constexpr uint32_t KEY = 0xFF00FF; // a 24-bit key pixel (magenta)
constexpr uint32_t OPAQUE = 0x202020;

// ---------------------------------------------------------------------------------------------------
// Image sets

TEST(ImageSetTest, ColourKeyComesFromPixelZeroAndAlphaWinsOverTheKey)
{
    // The arguments after the id are rows, columns, cell width and cell height. Column 0 holds the
    // key, so pixel (0, 0) supplies it; (0, 1) then matches it and (1, 1) does not.
    CDDImageSet keyed(1, 1, 1, 2, 2, true, false,
                      MakeImage(2, 2, MYIMAGE_FORMAT_BGR, [](int x, int) { return x == 0 ? KEY : OPAQUE; }),
                      nullptr);
    EXPECT_EQ(keyed.GetFlags(), DDIS_HAS_IMAGE | DDIS_COLORKEY);
    EXPECT_TRUE(keyed.GetImage()->HasColorKey());
    EXPECT_EQ(keyed.GetImage()->GetColorKey(), KEY);
    EXPECT_TRUE(keyed.PtIsTransparent(0, 1));
    EXPECT_FALSE(keyed.PtIsTransparent(1, 1));

    // Both options are asked for, but only the alpha flag survives and the picture gets no colour
    // key.
    CDDImageSet both(2, 1, 1, 2, 2, true, true, MakeSolid(2, 2, MYIMAGE_FORMAT_BGRA, 0xFF000000u), nullptr);
    EXPECT_EQ(both.GetFlags(), DDIS_HAS_IMAGE | DDIS_ALPHA);
    EXPECT_FALSE(both.GetImage()->HasColorKey());

    // The whole picture has the key colour, yet with both options off no pixel is compared with
    // it, so it stays opaque.
    CDDImageSet plain(3, 1, 1, 2, 2, false, false, MakeSolid(2, 2, MYIMAGE_FORMAT_BGR, KEY), nullptr);
    EXPECT_FALSE(plain.PtIsTransparent(0, 0));
}

TEST(ImageSetTest, AlphaTwentyIsTransparentAndTwentyOneOpaque)
{
    struct Case
    {
        int32_t format;
        uint32_t pixel;
        bool transparent;
    };
    // The alpha limit is inclusive: 0x14 is 20 and still transparent, 0x15 is 21 and opaque. In
    // the 16-bit palette format the alpha is the high byte, so 0x1407 is index 7 with alpha 20.
    const Case cases[] = {
        {MYIMAGE_FORMAT_BGRA, 0x14FFFFFFu, true},                                         // alpha 20
        {MYIMAGE_FORMAT_BGRA, 0x15000000u, false},                                        // alpha 21
        {MYIMAGE_FORMAT_BGRA, 0x00000000u, true},  {MYIMAGE_FORMAT_PAL8A, 0x1407u, true}, // index 7, alpha 20
        {MYIMAGE_FORMAT_PAL8A, 0x1507u, false},                                           // index 7, alpha 21
    };
    for (const Case& c : cases)
    {
        CDDImageSet set(0, 1, 1, 1, 1, false, true, MakeSolid(1, 1, c.format, c.pixel), nullptr);
        EXPECT_EQ(set.PtIsTransparent(0, 0), c.transparent) << c.format << " " << std::hex << c.pixel;
        EXPECT_TRUE(set.PtIsTransparent(1, 0)) << "nothing is drawn outside the image";
    }
}

TEST(ImageSetTest, SourceRectanglesOfCellsAndCellsOutsideTheSet)
{
    // The 30 x 40 picture splits into 3 columns of 10 and 2 rows of 20. Cell (1, 2) starts at x =
    // 2 * 10 and y = 1 * 20 and ends at (30, 40).
    CDDImageSet set(0, 2, 3, 10, 20, false, false, MakeSolid(30, 40, MYIMAGE_FORMAT_BGR, 0), nullptr);
    CRect r;
    ASSERT_EQ(set.GetSrcRect(1, 2, r), S_OK);
    EXPECT_EQ(r, CRect(20, 20, 30, 40));
    // A recognisable rectangle shows that a refused cell leaves the caller's rectangle as it was.
    // The cells tried are one past the last row, one past the last column, and -1 for each.
    const CRect before(1, 2, 3, 4);
    for (auto [row, col] : {std::pair{2, 0}, {0, 3}, {-1, 0}, {0, -1}})
    {
        r = before;
        EXPECT_EQ(set.GetSrcRect(row, col, r), E_FAIL) << row << "," << col;
        EXPECT_EQ(r, before);
    }
}

TEST(ImageSetTest, ListFindsAndRemovesTheFirstSetOfAnId)
{
    CDDImageSetList list;
    // Both sets carry id 5, so the order of adding decides which one is found; b becomes visible
    // only after a has been removed.
    CDDImageSet* a = MakeOpaqueSet(1, 1, 5);
    CDDImageSet* b = MakeOpaqueSet(1, 1, 5);
    list.Add(a);
    list.Add(b);
    EXPECT_EQ(list.Find(5), a);
    EXPECT_EQ(list.Find(6), nullptr);
    EXPECT_EQ(list.Remove(5), a);
    EXPECT_EQ(list.Find(5), b);
    // Remove hands the set back without deleting it, so the caller has to. The set b is still in
    // the list and is not deleted here.
    delete a;
}

// ---------------------------------------------------------------------------------------------------
// Sprites

TEST(SpriteTest, HitTestCoversTheSpriteRectangleOnly)
{
    // Declared before the sprite so that it is destroyed after it; the sprite gets only a raw
    // pointer to the set.
    std::unique_ptr<CDDImageSet> set(MakeOpaqueSet(20, 20));
    CDDSprite sprite(1, 10, 10, 0, set.get());
    struct Case
    {
        CPt2i pt;
        bool hit;
    };
    // The rectangle is half-open: a 20 x 20 sprite at (10, 10) covers 10 to 29 on both axes, so 29
    // hits while 30 and 9 miss.
    const Case cases[] = {{{10, 10}, true}, {{29, 29}, true},  {{30, 10}, false},
                          {{9, 10}, false}, {{10, 30}, false}, {{20, 9}, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(sprite.HitTest(c.pt, false), c.hit) << c.pt.x << "," << c.pt.y;
        // With true the pixels are ignored and only the rectangle counts. This set is opaque, so
        // both modes must agree.
        EXPECT_EQ(sprite.HitTest(c.pt, true), c.hit);
    }
    // A hidden sprite takes no hits, not even in the rectangle-only mode and at a point well
    // inside it.
    sprite.Show(false);
    EXPECT_FALSE(sprite.HitTest({15, 15}, true));
}

TEST(SpriteTest, MirroredTransparencyReadsTheCellFromItsLastColumn)
{
    // Two cells of 4 x 1 in row 1; row 0 is all key (pixel (0, 0) gives the key). Cell 0 of row 1 is
    // transparent except its last pixel; cell 1 starts with a transparent pixel.
    CDDImageSet set(0, 2, 2, 4, 1, true, false,
                    MakeImage(8, 2, MYIMAGE_FORMAT_BGR,
                              [](int x, int y) { return (y == 1 && (x == 3 || x >= 5)) ? OPAQUE : KEY; }),
                    nullptr);
    CDDSprite sprite(1, 0, 0, 0, &set);
    // Row 0 consists of key pixels only, so without this step each case would read as transparent.
    sprite.SetRow(1);
    struct Case
    {
        bool mirrored;
        int rx;
        bool transparent;
    };
    // Mirroring reads column width - 1 - rx: 0 becomes 3, the opaque pixel, and 3 becomes 0.
    // Reading width - rx would give column 4, the key pixel that starts the next cell, and the
    // third case would fail.
    const Case cases[] = {
        {false, 0, true},
        {false, 3, false},
        {true, 0, false}, // the cell's last column, not the first of the next cell
        {true, 3, true},
    };
    for (const Case& c : cases)
    {
        sprite.SetMirrored(c.mirrored);
        EXPECT_EQ(sprite.PtIsTransparent(c.rx, 0), c.transparent) << c.mirrored << " " << c.rx;
    }
    // The hit test uses the same mirrored lookup: x = 0 lands on the opaque pixel and x = 3 on a
    // transparent one, which still hits when only the rectangle counts.
    sprite.SetMirrored(true);
    EXPECT_TRUE(sprite.HitTest({0, 0}, false));
    EXPECT_FALSE(sprite.HitTest({3, 0}, false));
    EXPECT_TRUE(sprite.HitTest({3, 0}, true));
}

TEST(SpriteTest, TransparencyFollowsShrinkDataIntoThePackedImage)
{
    auto* shrink = new CImageShrinkData();
    ASSERT_TRUE(shrink->Create(1, 1));
    // The rectangles are the full cell, the content's place within the cell, and the content's
    // place in the packed picture. A cell point inside the content is moved by (-10, -20) to find
    // its packed pixel.
    shrink->SetCell(0, 0, CRect(0, 0, 64, 64), CRect(10, 20, 40, 60), CRect(0, 0, 30, 40));
    // Packed 30 x 40, opaque except packed pixel (0, 0).
    auto* packed = MakeImage(30, 40, MYIMAGE_FORMAT_BGRA,
                             [](int x, int y) { return x == 0 && y == 0 ? 0x00000000u : 0xFF102030u; });
    CDDImageSet set(0, 1, 1, 64, 64, false, true, packed, shrink);
    CDDSprite sprite(1, 0, 0, 0, &set);
    // The sprite keeps the size of the whole cell, not the 30 x 40 of the packed picture, so
    // layout does not depend on the packing.
    EXPECT_EQ(sprite.m_nWidth, 64);
    EXPECT_TRUE(sprite.PtIsTransparent(5, 5));    // outside the content
    EXPECT_TRUE(sprite.PtIsTransparent(10, 20));  // packed (0, 0)
    EXPECT_FALSE(sprite.PtIsTransparent(11, 20)); // packed (1, 0)
    // The last content pixel: (39, 59) becomes packed (29, 39). One step to the right, x = 40 is
    // outside the half-open content rectangle and counts as transparent.
    EXPECT_FALSE(sprite.PtIsTransparent(39, 59));
    EXPECT_TRUE(sprite.PtIsTransparent(40, 59));
    sprite.SetCol(1); // a cell the set does not have shows nothing
    EXPECT_TRUE(sprite.PtIsTransparent(11, 20));
}

// Three generations of sprites that share one image set. Members are destroyed in reverse order,
// so the grandchild goes first and the set outlives the sprites that point to it.
struct Family
{
    std::unique_ptr<CDDImageSet> set{MakeOpaqueSet(20, 30)};
    std::unique_ptr<CDDSprite> parent;
    std::unique_ptr<CDDSprite> child;
    std::unique_ptr<CDDSprite> grandchild;

    Family(int z = 100)
    {
        parent = std::make_unique<CDDSprite>(1, 10, 10, z, set.get());
        // Position and z are given relative to the parent, which must therefore exist already; the
        // constructor also enters the child in the parent's list.
        child = std::make_unique<CDDSprite>(2, 5, 6, 1, set.get(), parent.get());
        grandchild = std::make_unique<CDDSprite>(3, 1, 1, 1, set.get(), child.get());
    }
};

TEST(SpriteTest, ChildrenAreMadeRelativeToTheirParent)
{
    Family f;
    // Sprites store absolute values: (10 + 5, 10 + 6) for the child and one more on each axis for
    // the grandchild. The z values add up the same way: 100, 101, 102.
    EXPECT_EQ(f.child->GetPos(), CPt2i(15, 16));
    EXPECT_EQ(f.child->m_nZ, 101);
    EXPECT_EQ(f.grandchild->GetPos(), CPt2i(16, 17));
    EXPECT_EQ(f.grandchild->m_nZ, 102);
    EXPECT_EQ(f.child->GetParent(), f.parent.get());
    EXPECT_EQ(f.parent->GetChildren().Find(2), f.child.get());
    EXPECT_EQ(f.child->m_nWidth, 20);
    EXPECT_EQ(f.child->m_nHeight, 30);
}

TEST(SpriteTest, CentredSetPosMovesTheWholeFamily)
{
    Family f;
    // Centring subtracts half the 20 x 30 size, which gives (90, 85). The parent has moved by (80,
    // 75), and the descendants move by the same amount, so (15, 16) becomes (95, 91).
    f.parent->SetPos(100, 100, true);
    EXPECT_EQ(f.parent->GetPos(), CPt2i(90, 85));
    EXPECT_EQ(f.child->GetPos(), CPt2i(95, 91));
    EXPECT_EQ(f.grandchild->GetPos(), CPt2i(96, 92));
    f.parent->SetPosPt({0, 0}, false);
    EXPECT_EQ(f.child->GetPos(), CPt2i(5, 6));
    EXPECT_EQ(f.grandchild->GetPos(), CPt2i(6, 7));
}

TEST(SpriteTest, SetXAndSetYGiveEveryDescendantTheSameValue)
{
    Family f;
    // Unlike SetPos, these hand the absolute value down, so the offsets within the family are
    // lost: the child ends at x = 50, not 55.
    f.parent->SetX(50);
    f.parent->SetY(-4);
    for (CDDSprite* s : {f.parent.get(), f.child.get(), f.grandchild.get()})
        EXPECT_EQ(s->GetPos(), CPt2i(50, -4));
}

TEST(SpriteTest, SetZAddsTheParentCapsAndKeepsChildOffsets)
{
    struct Case
    {
        int parentZ;
        int z;
        int expected;
    };
    // The sum is capped at 0x7FFF only from above: 100 + 0x7FF0 exceeds it and is cut, while -10 -
    // 50000 stays -50010.
    const Case cases[] = {{100, 0x7FF0, 0x7FFF}, {100, 5, 105}, {0, 0x9000, 0x7FFF}, {-10, -50000, -50010}};
    for (const Case& c : cases)
    {
        Family f(c.parentZ);
        f.child->SetZ(c.z);
        EXPECT_EQ(f.child->m_nZ, c.expected) << c.parentZ << " + " << c.z;
        // The grandchild keeps its offset of 1 but has the same cap, so under a child at 0x7FFF
        // both share one z.
        EXPECT_EQ(f.grandchild->m_nZ, std::min(c.expected + 1, 0x7FFF));
    }
    Family f(10);
    f.parent->SetZ(20);
    EXPECT_EQ(f.parent->m_nZ, 20);
    EXPECT_EQ(f.child->m_nZ, 21);
    EXPECT_EQ(f.grandchild->m_nZ, 22);
}

TEST(SpriteTest, KeepHiddenChildrenStayHiddenWhenTheParentIsShown)
{
    Family f;
    f.child->m_bKeepHidden = true;
    // A sibling without the keep-hidden flag, for comparison. Being declared after the family, it
    // is destroyed while its parent still exists.
    auto other = std::make_unique<CDDSprite>(4, 0, 0, 0, f.set.get(), f.parent.get());

    f.parent->Show(false);
    for (CDDSprite* s : {f.parent.get(), f.child.get(), f.grandchild.get(), other.get()})
        EXPECT_TRUE(s->IsHidden());

    f.parent->Show(true);
    EXPECT_FALSE(f.parent->IsHidden());
    EXPECT_TRUE(f.child->IsHidden());
    EXPECT_TRUE(f.grandchild->IsHidden()); // under a child that stayed hidden
    EXPECT_FALSE(other->IsHidden());

    // ShowChildren overrides the keep-hidden flag and reaches the grandchild too; hiding with it
    // leaves the parent itself visible.
    f.parent->ShowChildren(true);
    EXPECT_FALSE(f.child->IsHidden());
    EXPECT_FALSE(f.grandchild->IsHidden());

    f.parent->ShowChildren(false);
    EXPECT_FALSE(f.parent->IsHidden());
    EXPECT_TRUE(f.child->IsHidden());
    EXPECT_TRUE(other->IsHidden());
}

TEST(SpriteTest, TranslucencyReachesAllDescendantsOpacityOnlyDirectChildren)
{
    Family f;
    f.parent->SetTranslucent(true);
    EXPECT_TRUE(f.grandchild->m_dwFlags & DDRO_TRANSLUCENT);
    f.parent->SetOpacity(0.25f);
    EXPECT_FLOAT_EQ(f.parent->m_fOpacity, 0.25f);
    EXPECT_FLOAT_EQ(f.child->m_fOpacity, 0.25f);
    // Opacity stops after one level, so the grandchild keeps its 1.0 although the translucent flag
    // did reach it.
    EXPECT_FLOAT_EQ(f.grandchild->m_fOpacity, 1.0f);
    f.parent->SetTranslucent(false);
    EXPECT_FALSE(f.child->m_dwFlags & DDRO_TRANSLUCENT);
}

TEST(SpriteTest, DestroyingASpriteUnlinksItFromParentAndChildren)
{
    Family f;
    f.child.reset(); // the middle of the family goes
    EXPECT_TRUE(f.parent->GetChildren().IsEmpty());
    EXPECT_EQ(f.grandchild->GetParent(), nullptr); // alive, not deleted, without a parent
    f.parent->SetPos(0, 0, false);                 // touches no dead sprite
    f.parent->Show(false);
    // The grandchild left the family when its parent was destroyed, so hiding the former
    // grandparent no longer affects it.
    EXPECT_FALSE(f.grandchild->IsHidden());
}

TEST(SpriteTest, ToggleSpriteShowsTheColumnAndTextBlockOfItsState)
{
    // Two cells of 10 x 10 side by side: column 0 is the cleared state and column 1 the set state.
    std::unique_ptr<CDDImageSet> set(new CDDImageSet(0, 1, 2, 10, 10, false, false,
                                                     MakeSolid(20, 10, MYIMAGE_FORMAT_BGR, OPAQUE), nullptr));
    for (bool sameBlock : {false, true})
    {
        CDDCmbSprite button(1, 0, 0, 0, set.get());
        EXPECT_TRUE(button.m_dwFlags & DDRO_TOGGLE);
        EXPECT_EQ(button.GetTextBlock(), nullptr);
        button.m_pSetTextBlock = new CTextBlock();
        // Both states may share one block. The button's clean-up then has to notice the equal
        // pointers, or it would delete the block twice.
        button.m_pClearTextBlock = sameBlock ? button.m_pSetTextBlock : new CTextBlock();

        button.SetState(true);
        EXPECT_EQ(button.GetCol(), 1);
        EXPECT_TRUE(button.GetState());
        EXPECT_EQ(button.GetTextBlock(), button.m_pSetTextBlock);
        button.SetState(false);
        EXPECT_EQ(button.GetCol(), 0);
        EXPECT_FALSE(button.GetState());
        EXPECT_EQ(button.GetTextBlock(), button.m_pClearTextBlock);
        button.SetState(true); // switching back and forth deletes no state block
        EXPECT_EQ(button.GetTextBlock(), button.m_pSetTextBlock);
    } // each block deleted exactly once (checked by the address sanitizer)
}

TEST(SpriteTest, TooltipBoxIsBuiltAroundTheTextBlock)
{
    std::unique_ptr<CDDImageSet> set(MakeOpaqueSet(20, 20));
    CDDSprite sprite(1, 0, 0, 0, set.get());
    EXPECT_TRUE(sprite.IsToolTipEnabled());
    CTextBlock text;
    text.m_nWidth = 100;
    text.m_nHeight = 20;
    text.SetTextAnsi("Hint");
    sprite.MakeToolTip(&text);
    CDDSprite* tip = sprite.GetToolTip();
    ASSERT_NE(tip, nullptr);
    // The box adds a margin of 5 on each side: 100 + 10 by 20 + 10. That is also why the text sits
    // at (5, 5).
    EXPECT_EQ(tip->m_nWidth, 110);
    EXPECT_EQ(tip->m_nHeight, 30);
    EXPECT_EQ(tip->m_nZ, 0x7FFF);
    EXPECT_EQ(tip->m_nID, -1);
    EXPECT_TRUE(tip->IsHidden());
    const CMyImage* box = tip->GetImageSet()->GetImage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetFormat(), MYIMAGE_FORMAT_BGRA);
    EXPECT_TRUE(tip->GetImageSet()->UsesAlpha());
    // The first and last pixels, (0, 0) and (109, 29), are border, while (1, 1) is already fill,
    // so the border is one pixel wide.
    EXPECT_EQ(box->GetPixel(0, 0), DDSPRITE_TOOLTIP_BORDER);
    EXPECT_EQ(box->GetPixel(109, 29), DDSPRITE_TOOLTIP_BORDER);
    EXPECT_EQ(box->GetPixel(1, 1), DDSPRITE_TOOLTIP_FILL);
    ASSERT_NE(tip->GetTextBlock(), nullptr);
    EXPECT_EQ(tip->GetTextBlock()->GetPos(), CPt2i(5, 5));
    EXPECT_EQ(tip->GetTextBlock()->GetText(), u"Hint");

    sprite.MakeToolTip(&text); // a second box replaces the first without leaking it
    EXPECT_NE(sprite.GetToolTip(), nullptr);
    // Passing null does not take the existing box away.
    sprite.MakeToolTip(nullptr);
    EXPECT_NE(sprite.GetToolTip(), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Backgrounds

TEST(BackgroundTest, SourceSetAndScaledViewBuffer)
{
    CDDBkgnd bkgnd(
        MakeImage(200, 100, MYIMAGE_FORMAT_BGR, [](int x, int) { return x < 100 ? 0x0000FFu : 0x00FF00u; }));
    EXPECT_EQ(bkgnd.GetWidth(), 200);
    EXPECT_EQ(bkgnd.GetHeight(), 100);
    EXPECT_FALSE(bkgnd.GetSourceSet()->UsesAlpha());
    EXPECT_FALSE(bkgnd.HasBuffer());
    // Without a buffer there is nothing to draw into, so the update fails; InitBuffer has to come
    // first.
    EXPECT_EQ(bkgnd.UpdateBuffer(CRect(0, 0, 200, 100)), E_FAIL);

    ASSERT_EQ(bkgnd.InitBuffer(CRect(10, 10, 110, 60), 300, MYIMAGE_FORMAT_BGR), S_OK);
    ASSERT_TRUE(bkgnd.HasBuffer());
    // The buffer has its own origin, so its rectangle is the destination moved to (0, 0); the
    // destination keeps its place in the view.
    EXPECT_EQ(*bkgnd.GetBufferRect(), CRect(0, 0, 100, 50));
    EXPECT_EQ(*bkgnd.GetDestRect(), CRect(10, 10, 110, 60));
    // The 200 x 100 source is halved into the 100 x 50 buffer. Buffer x = 10 comes from about
    // source x = 20 in the left half, and x = 90 from about 180 in the right half.
    ASSERT_EQ(bkgnd.UpdateBuffer(CRect(0, 0, 200, 100)), S_OK);
    const CMyImage* buffer = bkgnd.GetBufferSet()->GetImage();
    EXPECT_EQ(buffer->GetPixel(10, 10), 0x0000FFu);
    EXPECT_EQ(buffer->GetPixel(90, 40), 0x00FF00u);

    // A rectangle of zero width is refused, and the buffer made earlier is gone afterwards instead
    // of staying in use.
    EXPECT_EQ(bkgnd.InitBuffer(CRect(0, 0, 0, 10), 0, MYIMAGE_FORMAT_BGR), E_INVALIDARG);
    EXPECT_FALSE(bkgnd.HasBuffer());

    // The picture's format decides: a BGRA background uses alpha, the BGR one above does not.
    CDDBkgnd alpha(MakeSolid(4, 4, MYIMAGE_FORMAT_BGRA, 0xFF000000u));
    EXPECT_TRUE(alpha.GetSourceSet()->UsesAlpha());
    EXPECT_FALSE(alpha.GetSourceSet()->UsesColorKey());
}

} // namespace
