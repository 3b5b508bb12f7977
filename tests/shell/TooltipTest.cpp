// Tooltips of the mode's scene: the one-second wait on one sprite (fake clock), the placement inside
// the screen, restarting on another sprite, hiding when the mouse leaves, disabled tooltips, and the
// pause while a modal dialog is open.
#include "engine/DDSprite.h"
#include "engine/HeadlessRenderer.h"
#include "engine/TextBlock.h"
#include "shell/gamedefs.h"

#include "ModeDialogTestUtil.h"
#include "ShellFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using modedialogtest::DialogTestMode;
using modedialogtest::Log;
using modedialogtest::LogDialog;

class TooltipTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_Clock.Set(0xFFFFFD00u); // the waits run across the wrap of the tick counter
        g_pRenderer = new CHeadlessRenderer();
        m_pMode = std::make_unique<DialogTestMode>(&m_Log, true);
        CDDScene* scene = m_pMode->GetScene();
        CDDImageSet* set = modedialogtest::MakeOpaqueSet(100, 100);
        scene->AddImageSet(set);
        // Two sprites side by side at the top right, each with a 200 x 40 tooltip.
        m_pLeft = scene->NewSprite2(set, 1, 824, 0, 0);
        m_pRight = scene->NewSprite2(set, 2, 924, 0, 0);
        m_pPlain = scene->NewSprite2(set, 3, 0, 400, 0);
        CTextBlock block;
        block.SetText(u"tip");
        block.m_nWidth = 190;
        block.m_nHeight = 30;
        scene->NewToolTip(m_pLeft, &block);
        scene->NewToolTip(m_pRight, &block);
    }

    void TearDown() override
    {
        m_pMode.reset();
        delete g_pRenderer;
        g_pRenderer = nullptr;
        ShellTest::TearDown();
    }

    void MoveMouse(int x, int y)
    {
        m_pMode->RouteMessage(nullptr, WM_MOUSEMOVE, 0,
                              MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    void Frame(DWORD afterMs = 0)
    {
        m_Clock.Advance(afterMs);
        ASSERT_EQ(m_pMode->Action(), S_OK);
    }
    CDDSprite* Shown() const { return m_pMode->GetScene()->GetToolTip(); }
    static bool Visible(const CDDSprite* sprite) { return !sprite->GetToolTip()->IsHidden(); }

    Log m_Log;
    std::unique_ptr<DialogTestMode> m_pMode;
    CDDSprite* m_pLeft = nullptr;
    CDDSprite* m_pRight = nullptr;
    CDDSprite* m_pPlain = nullptr;
};

TEST_F(TooltipTest, ShowsAfterOneSecondOnOneSpriteInsideTheScreen)
{
    MoveMouse(900, 10);
    Frame();
    EXPECT_EQ(Shown(), m_pLeft->GetToolTip());
    EXPECT_EQ(m_pMode->GetHoveredSprite(), m_pLeft);
    EXPECT_FALSE(Visible(m_pLeft));
    Frame(999);
    EXPECT_FALSE(Visible(m_pLeft));
    EXPECT_FALSE(m_pMode->IsTooltipPlaced());
    Frame(1);
    EXPECT_TRUE(Visible(m_pLeft));
    EXPECT_TRUE(m_pMode->IsTooltipPlaced());
    // Width 200 from mouse x 900 would pass the right edge: x 824. The sprite (824, 0)-(924, 100) leaves
    // no room above it, so the box goes 3 pixels below it, clear of the sprite: y 103.
    EXPECT_EQ(m_pLeft->GetToolTip()->GetPos(), CPt2i(824, 103));
    m_pMode->PrepareForRendering();
    EXPECT_EQ(m_pMode->GetScene()->GetRenderList().back(), m_pLeft->GetToolTip());

    // Once placed, the box stays while the mouse moves on the same sprite.
    MoveMouse(830, 90);
    Frame(500);
    EXPECT_TRUE(Visible(m_pLeft));
    EXPECT_EQ(m_pLeft->GetToolTip()->GetPos(), CPt2i(824, 103));
}

TEST_F(TooltipTest, AnotherSpriteRestartsTheWaitAndLeavingHidesIt)
{
    MoveMouse(900, 10);
    Frame();
    Frame(1200);
    ASSERT_TRUE(Visible(m_pLeft));

    MoveMouse(950, 50); // onto the right sprite
    Frame();
    EXPECT_FALSE(Visible(m_pLeft));
    EXPECT_EQ(Shown(), m_pRight->GetToolTip());
    Frame(999);
    EXPECT_FALSE(Visible(m_pRight));
    Frame(1);
    EXPECT_TRUE(Visible(m_pRight));
    EXPECT_EQ(m_pRight->GetToolTip()->GetPos(), CPt2i(824, 103));

    // A sprite without a tooltip hides the shown one and is not hovered.
    MoveMouse(50, 450);
    Frame();
    EXPECT_FALSE(Visible(m_pRight));
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(m_pMode->GetHoveredSprite(), nullptr);

    MoveMouse(900, 10);
    Frame();
    Frame(1000);
    ASSERT_TRUE(Visible(m_pLeft));
    MoveMouse(500, 700); // onto no sprite at all
    Frame();
    EXPECT_FALSE(Visible(m_pLeft));
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(m_pMode->GetHoveredSprite(), nullptr);
}

TEST_F(TooltipTest, AClickPutsTheTooltipAwayUntilTheMouseLeavesTheSprite)
{
    MoveMouse(900, 10);
    Frame();
    Frame(1000);
    ASSERT_TRUE(Visible(m_pLeft));
    m_pMode->RouteMessage(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(900, 10));
    m_pMode->RouteMessage(nullptr, WM_LBUTTONUP, 0, MAKELPARAM(900, 10));
    Frame();
    EXPECT_FALSE(Visible(m_pLeft));
    Frame(2000);
    EXPECT_FALSE(Visible(m_pLeft)) << "it stays away while the mouse rests on what was clicked";

    MoveMouse(500, 700);
    Frame();
    MoveMouse(900, 10);
    Frame();
    Frame(1000);
    EXPECT_TRUE(Visible(m_pLeft));
}

TEST_F(TooltipTest, DisabledTooltipsStayHidden)
{
    m_pRight->EnableToolTip(false);
    MoveMouse(950, 10);
    Frame();
    Frame(3000);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_FALSE(Visible(m_pRight));

    MoveMouse(900, 10);
    Frame();
    Frame(1000);
    ASSERT_TRUE(Visible(m_pLeft));
    m_pLeft->EnableToolTip(false); // switched off while it shows
    Frame();
    EXPECT_FALSE(Visible(m_pLeft));
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(TooltipTest, AModalDialogPausesTheScenesTooltips)
{
    for (bool modal : {true, false})
    {
        SCOPED_TRACE(modal ? "modal" : "non-modal");
        m_pMode->NewDialog(new LogDialog("d", &m_Log, DDDLG_TYPE_NOTICE, modal));
        MoveMouse(900, 10);
        Frame();
        Frame(2000);
        EXPECT_EQ(Visible(m_pLeft), !modal);
        m_pMode->CloseDialog();
        MoveMouse(500, 700);
        Frame();
    }
}

} // namespace
