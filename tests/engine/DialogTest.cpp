// The dialog base: placement of what the factories make, message routing through the child chain,
// modal and non-modal frames, closing children, tooltips and ownership.
#include "SceneTestUtil.h"

#include "base/MyImage.h"
#include "engine/DDBkgnd.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "platform/platform.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

// A dialog that writes what happens to it into a shared log.
class LogDialog : public CDDDialog
{
public:
    // The log is borrowed, not owned. It must outlive every dialog that writes to it, because the
    // destructor writes one last entry; the tests declare the log before the dialogs for this
    // reason.
    LogDialog(const char* name, Log* log, int typeId = DDDLG_TYPE_NOTICE)
        : CDDDialog(CPt2i(0, 0), typeId, false), m_Name(name), m_pLog(log)
    {
    }
    ~LogDialog() override { m_pLog->push_back(m_Name + ":deleted"); }

    // Writes through passOn without checking it, so RouteMessage has to hand over a valid flag
    // even when its own caller gave none, as MouseMovesAreRememberedAsUnsignedWords does.
    LRESULT HandleMessage(HWND, UINT, WPARAM, LPARAM, bool* passOn) override
    {
        m_pLog->push_back(m_Name + ":message");
        *passOn = m_bPassOn;
        return m_nResult;
    }
    // Logs first and asks for the close afterwards, so the closing entries that Action causes come
    // after this one in the log.
    HRESULT Update() override
    {
        m_pLog->push_back(m_Name + ":update");
        if (m_bCloseInUpdate)
            RequestClose();
        return S_OK;
    }
    // Runs while the closing child is still alive, which is why its name can be read here. The
    // cast holds only if every child that closes under a LogDialog is a LogDialog too.
    int HandleDialogClosing(CDDDialog* child) override
    {
        m_pLog->push_back(m_Name + ":closing " + static_cast<LogDialog*>(child)->m_Name);
        if (m_pNext)
        {
            SetChild(m_pNext); // the next question in turn
            m_pNext = nullptr;
        }
        return 0;
    }

    std::string m_Name;
    Log* m_pLog;
    // False means the message is consumed, so a LogDialog used as a child keeps messages from its
    // parent's handler unless a test sets this.
    bool m_bPassOn = false;
    LRESULT m_nResult = 0;
    bool m_bCloseInUpdate = false;
    // Attached by the first closing child and then cleared, so a later close does not attach the
    // same dialog again. From SetChild on, the parent holds it and deletes it.
    CDDDialog* m_pNext = nullptr;
};

// A dialog with an opaque sprite set of its own.
class SpriteDialog : public CDDDialog
{
public:
    explicit SpriteDialog(const CPt2i& position = CPt2i(0, 0)) : CDDDialog(position, DDDLG_TYPE_NOTICE, false)
    {
        // Each sprite made from this set covers 100 x 100 pixels, and the hit test and tooltip
        // positions below count on that size. The pointer is kept only to pass to the factories;
        // this class does not delete it.
        m_pSet = scenetest::MakeOpaqueSet(100, 100, 1);
        AddImageSet(m_pSet);
    }
    CDDImageSet* m_pSet;
};

// Both sizes are given, so the tooltip needs no font to measure the text. The box adds 5 pixels on
// each side: a 190 x 30 block gives a 200 x 40 tooltip.
CTextBlock SizedBlock(int width, int height)
{
    CTextBlock block;
    block.SetText(u"tip");
    block.m_nWidth = width;
    block.m_nHeight = height;
    return block;
}

// Sends only the message. The hovered sprite and its tooltip are checked after a following Action,
// so tests call Action after each move. MAKELPARAM keeps 16 bits per coordinate, hence the casts
// to WORD.
void MoveMouse(CDDDialog& dialog, int x, int y)
{
    bool passOn = true;
    dialog.RouteMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)),
                        &passOn);
}

// ---------------------------------------------------------------------------------------------------
// Construction and factories

TEST(DialogTest, ConstructionAndDialogRelativeFactories)
{
    SpriteDialog dialog(CPt2i(100, 50));
    // With no background to give it a size, the rectangle is empty: left equals right at 100 and
    // top equals bottom at 50.
    EXPECT_EQ(dialog.GetDialogRect(), CRect(100, 50, 100, 50));
    EXPECT_EQ(dialog.GetTypeId(), DDDLG_TYPE_NOTICE);
    EXPECT_EQ(dialog.GetBaseZ(), 0); // -1 is stored as 0
    EXPECT_EQ(dialog.GetTag(), -1);
    EXPECT_TRUE(dialog.IsModal());
    EXPECT_FALSE(dialog.IsCloseRequested());
    EXPECT_FALSE(dialog.IsFullScreen());
    EXPECT_EQ(dialog.GetBackground(), nullptr);

    CDDSprite* sprite = dialog.NewSprite2(dialog.m_pSet, 1, 10, 20, -1);
    ASSERT_NE(sprite, nullptr);
    // The dialog's position is added to the relative one: 100 + 10 and 50 + 20.
    EXPECT_EQ(sprite->GetPos(), CPt2i(110, 70));
    // A z of -1 asks for a default, and that default is the 20 passed in, not the 70 on the
    // screen, so moving the dialog does not change the drawing order.
    EXPECT_EQ(sprite->GetZ(), 20); // the relative y
    EXPECT_EQ(dialog.GetSprite(1), sprite);

    // Children are placed relative to their parent, without the dialog offset.
    CDDSprite* child = dialog.NewChildSprite2(sprite, dialog.m_pSet, 2, 5, 6, 7);
    ASSERT_NE(child, nullptr);
    // The parent's screen position already holds the dialog offset, so only 5 and 6 are added to
    // (110, 70). Adding the offset again would give (215, 126).
    EXPECT_EQ(child->GetPos(), CPt2i(115, 76));
    // A child's z is relative too: the parent's 20 plus 7.
    EXPECT_EQ(child->GetZ(), 27);
    // Since a new sprite replaces the one that has its id, taking the parent's own id would delete
    // the parent in the middle of the call. The factory refuses instead.
    EXPECT_EQ(dialog.NewChildSprite2(sprite, dialog.m_pSet, 1, 0, 0, 0), nullptr); // its parent's id
    EXPECT_EQ(dialog.NewSprite2(nullptr, 3, 0, 0, 0), nullptr);

    CDDCmbSprite* button = dialog.NewCmb1(dialog.m_pSet, 4, 1, 2, 30);
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->GetFlags() & DDRO_TOGGLE, 0u);
    EXPECT_EQ(button->GetPos(), CPt2i(101, 52));

    CDDSprite* portrait = dialog.NewTextSprite(dialog.m_pSet, 5, u"Name", 3, 0, 0, 40);
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(portrait->GetTextBlock(), nullptr);
    EXPECT_EQ(portrait->GetTextBlock()->GetText(), u"Name");
    EXPECT_EQ(portrait->GetTextBlock()->m_nFont, 3);
    EXPECT_EQ(portrait->GetTextBlock()->GetPos(), CPt2i(4, 65));
    // One above the sprite's own z of 40, so the name is drawn over the picture.
    EXPECT_EQ(portrait->GetTextBlock()->GetZ(), 41);

    CTextBlock* text = dialog.NewTextBlock(1, 2, u"Hello", CPt2i(3, 4));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetPos(), CPt2i(103, 54));
    EXPECT_EQ(text->m_nAlignment, TEXTBLOCK_ALIGN_LEFT);
    // The source carries an id of its own, 77, to show that the copy takes the id passed to the
    // factory while the text comes from the source.
    CTextBlock source = SizedBlock(30, 12);
    source.m_nID = 77;
    CTextBlock* copy = dialog.NewLocalTextBlock(2, &source, CPt2i(0, 10));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetID(), 2);
    EXPECT_EQ(copy->GetPos(), CPt2i(100, 60));
    EXPECT_EQ(copy->GetText(), u"tip");
    EXPECT_EQ(dialog.NewLocalTextBlock(3, nullptr, CPt2i(0, 0)), nullptr);

    // A new object under an id in use replaces (and deletes) the earlier one.
    CDDSprite* replacement = dialog.NewSprite2(dialog.m_pSet, 4, 0, 0, 0);
    EXPECT_EQ(dialog.GetSprite(4), replacement);
    dialog.NewTextBlock(1, 2, u"Again", CPt2i(0, 0));
    EXPECT_EQ(dialog.GetTextBlock(1)->GetText(), u"Again");
}

TEST(DialogTest, ImageSetsAndBackgroundFromFiles)
{
    rt::TempFolder folder;
    CMyImage picture;
    // Create takes the height before the width: 30 rows of 40 pixels, 3 bytes each.
    ASSERT_EQ(picture.Create(30, 40, 40 * 3, MYIMAGE_FORMAT_BGR), S_OK);
    const std::string path = folder / "panel.bmp";
    ASSERT_EQ(picture.Save(path.c_str()), S_OK);

    CDDDialog dialog(path.c_str(), CPt2i(10, 20), 500, DDDLG_TYPE_CONFIRM, true);
    ASSERT_NE(dialog.GetBackground(), nullptr);
    // The background sets the size: 10 + 40 and 20 + 30 give the right and bottom edges.
    EXPECT_EQ(dialog.GetDialogRect(), CRect(10, 20, 50, 50));
    EXPECT_EQ(dialog.GetWidth(), 40);
    EXPECT_EQ(dialog.GetBaseZ(), 500);
    EXPECT_TRUE(dialog.IsFullScreen());

    // A picture that cannot be loaded leaves no background and the rectangle as it was.
    const std::string missing = folder / "missing.bmp";
    // The earlier background is gone even though the new one failed to load, so callers cannot
    // count on the old picture staying. Only the rectangle survives.
    EXPECT_EQ(dialog.NewBackground(missing.c_str()), nullptr);
    EXPECT_EQ(dialog.GetBackground(), nullptr);
    EXPECT_EQ(dialog.GetDialogRect(), CRect(10, 20, 50, 50));

    CDDCmbSprite* button = dialog.NewCmb3(path.c_str(), 7, 1, 0, 0, 0, true);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(dialog.GetImageSet(7), nullptr);
    // The button picture is cut into two columns, so the 40 pixel picture gives a button 20 wide.
    EXPECT_EQ(dialog.GetImageSet(7)->GetColumns(), 2);
    EXPECT_EQ(button->GetWidth(), 20);
    EXPECT_EQ(button->GetPos(), CPt2i(10, 20));

    // Unlike a background, an image set whose file is missing is not null: a small BGRA set takes
    // its place, so sprites can still be built on it.
    CDDImageSet* placeholder = dialog.NewImageSet(missing.c_str(), 8, 1, 1, true);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetCellWidth(), 4);
    EXPECT_EQ(placeholder->GetImage()->GetFormat(), MYIMAGE_FORMAT_BGRA);
    EXPECT_TRUE(placeholder->UsesAlpha());
    EXPECT_FALSE(placeholder->UsesColorKey());
    // The picture itself is fine here; the zero cell count is what gets refused, and nothing is
    // stored under the id.
    EXPECT_EQ(dialog.NewImageSet(path.c_str(), 9, 0, 2, false), nullptr);
    EXPECT_EQ(dialog.GetImageSet(9), nullptr);

    CDDSprite* sprite =
        dialog.NewImageSetAndTextSprite(path.c_str(), u"Label", 10, 2, 4, 2, 2, 1, 1, -1, false);
    ASSERT_NE(sprite, nullptr);
    // The picture is cut two by two: 40 / 2 wide and 30 / 2 high.
    EXPECT_EQ(sprite->GetWidth(), 20);
    EXPECT_EQ(sprite->GetHeight(), 15);
    EXPECT_EQ(sprite->GetTextBlock()->GetText(), u"Label");
    EXPECT_EQ(dialog.NewImageSetAndSprite(path.c_str(), 11, 3, 0, 1, 0, 0, 0, false), nullptr);
}

// Numbers start at 0 and belong to the path. Asking again for the first path after two others
// still gives 0, so a repeated path uses up no number.
TEST(DialogTest, ImageIdsAreNumberedInOrderOfFirstUse)
{
    CDDDialog dialog(CPt2i(0, 0), 3, false);
    EXPECT_EQ(dialog.GetImageId("images\\a.bmp"), 0);
    EXPECT_EQ(dialog.GetImageId("images\\b.bmp"), 1);
    EXPECT_EQ(dialog.GetImageId("images\\c.bmp"), 2);
    EXPECT_EQ(dialog.GetImageId("images\\a.bmp"), 0);
    EXPECT_EQ(dialog.GetImageId("images\\c.bmp"), 2);
}

// ---------------------------------------------------------------------------------------------------
// Messages

struct SRouteCase
{
    const char* name;
    int depth;      // 1: the dialog alone, 2: with a child, 3: with a child and a grandchild
    // Entries past the depth are filler and are not read.
    bool passOn[3]; // what each handler answers, top-level dialog first
    Log seen;       // handlers reached, in order
    LRESULT result; // result of the last handler called (each returns its depth: 1, 2, 3)
    bool finalPassOn;
};

TEST(DialogTest, MessagesGoToTheChildFirstAndOnOnlyWhenPassedOn)
{
    // Take "child passes, parent consumes": d2 is called first and returns 2 with the flag true,
    // so d1 is called as well and returns 1 with the flag false. The caller gets 1 and false, both
    // from the last handler reached. In "child consumes" d1 is never reached, so its true does not
    // count.
    const SRouteCase cases[] = {
        {"alone, consumed", 1, {false, false, false}, {"d1:message"}, 1, false},
        {"alone, passed on", 1, {true, false, false}, {"d1:message"}, 1, true},
        {"child consumes", 2, {true, false, false}, {"d2:message"}, 2, false},
        {"child passes, parent consumes", 2, {false, true, false}, {"d2:message", "d1:message"}, 1, false},
        {"both pass on", 2, {true, true, false}, {"d2:message", "d1:message"}, 1, true},
        {"grandchild passes, child consumes", 3, {true, false, true}, {"d3:message", "d2:message"}, 2, false},
        {"all pass on", 3, {true, true, true}, {"d3:message", "d2:message", "d1:message"}, 1, true},
    };
    for (const SRouteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Log log;
        auto* top = new LogDialog("d1", &log);
        LogDialog* parent = top;
        std::vector<LogDialog*> chain{top};
        // Starts at 2 because the top dialog is level 1. Each new child hangs under the one before
        // it, so the names d1, d2 and d3 match the depth.
        for (int level = 2; level <= c.depth; ++level)
        {
            auto* child = new LogDialog(std::string(1, 'd').append(std::to_string(level)).c_str(), &log);
            parent->SetChild(child);
            chain.push_back(child);
            parent = child;
        }
        for (int i = 0; i < c.depth; ++i)
        {
            chain[static_cast<size_t>(i)]->m_bPassOn = c.passOn[i];
            chain[static_cast<size_t>(i)]->m_nResult = i + 1;
        }
        bool passOn = !c.finalPassOn; // whatever the caller starts with, the handlers decide
        LRESULT result = top->RouteMessage(nullptr, WM_LBUTTONUP, 0, 0, &passOn);
        EXPECT_EQ(log, c.seen);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(passOn, c.finalPassOn);
        // Drops the message entries, so the size checked after the delete counts destructor
        // entries alone, one for each dialog in the chain.
        log.clear();
        delete top; // deletes the whole chain
        EXPECT_EQ(log.size(), static_cast<size_t>(c.depth));
    }
}

TEST(DialogTest, MouseMovesAreRememberedAsUnsignedWords)
{
    Log log;
    LogDialog dialog("d", &log);
    // 65000 does not fit a signed 16-bit value and would come back as -536 if the word were
    // sign-extended.
    MoveMouse(dialog, 65000, 700);
    EXPECT_EQ(dialog.GetMousePos(), CPt2i(65000, 700));
    // Without a flag the message is still handled.
    dialog.RouteMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4), nullptr);
    EXPECT_EQ(dialog.GetMousePos(), CPt2i(3, 4));
}

// ---------------------------------------------------------------------------------------------------
// Frames

struct SActionCase
{
    const char* name;
    bool withChild;
    // This and childCloses have no effect when withChild is false.
    bool childModal;
    bool childCloses;
    Log expected;
    bool childLeft; // a child remains attached afterwards
};

TEST(DialogTest, ActionRunsTheChildFirstAndPausesUnderAModalChild)
{
    // A modal child holds the parent back only while it stays attached. Compare the second and
    // fourth cases: both children are modal, but the one that closes during its own update is gone
    // before the parent's turn, so the parent updates in the same Action.
    const SActionCase cases[] = {
        {"no child", false, false, false, {"parent:update"}, false},
        {"modal child", true, true, false, {"child:update"}, true},
        {"non-modal child", true, false, false, {"child:update", "parent:update"}, true},
        // Closed within the same Action: the parent sees it before it is deleted, then carries on.
        {"modal child closes",
         true,
         true,
         true,
         {"child:update", "parent:closing child", "child:deleted", "parent:update"},
         false},
        {"non-modal child closes",
         true,
         false,
         true,
         {"child:update", "parent:closing child", "child:deleted", "parent:update"},
         false},
    };
    for (const SActionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Log log;
        {
            // The parent lives in this inner block so that its destructor runs before the log is
            // checked below.
            LogDialog parent("parent", &log);
            if (c.withChild)
            {
                auto* child = new LogDialog("child", &log);
                // Dialogs start out modal, so the non-modal cases need this call.
                child->SetModal(c.childModal);
                child->m_bCloseInUpdate = c.childCloses;
                parent.SetChild(child);
            }
            EXPECT_EQ(parent.Action(), S_OK);
            EXPECT_EQ(log, c.expected);
            EXPECT_EQ(parent.GetChild() != nullptr, c.childLeft);
            // Empties the log while the parent still exists, which leaves only the destructor
            // entries for the last check.
            log.clear();
        }
        // The parent goes, with a child it still holds.
        Log gone{"parent:deleted"};
        // The parent's entry comes first because its destructor body runs before the base class
        // destructor, where the child is deleted.
        if (c.childLeft)
            gone.push_back("child:deleted");
        EXPECT_EQ(log, gone);
    }
}

TEST(DialogTest, TheClosingHandlerMayOpenTheNextQuestion)
{
    // Declared before the parent, so it is destroyed after it. The parent and the child it holds
    // still write to the log on their way out.
    Log log;
    LogDialog parent("parent", &log);
    auto* first = new LogDialog("first", &log);
    first->m_bCloseInUpdate = true;
    auto* second = new LogDialog("second", &log);
    // Only recorded here. HandleDialogClosing attaches it when the first dialog closes, from
    // inside Action.
    parent.m_pNext = second;
    parent.SetChild(first);
    parent.Action();
    // The handler fills the child slot while the first dialog is still being closed. Action must
    // leave the slot as the handler set it; clearing it after the handler returned would lose the
    // second dialog.
    EXPECT_EQ(parent.GetChild(), second);
    // The new modal child holds the parent back from the next frame on.
    log.clear();
    parent.Action();
    EXPECT_EQ(log, Log{"second:update"});
}

// SetChild passes ownership both ways: the parent takes the new child and the caller gets the old
// one back undeleted. The empty log proves that neither was destroyed.
TEST(DialogTest, SetChildHandsBackTheEarlierChild)
{
    Log log;
    LogDialog parent("parent", &log);
    auto* first = new LogDialog("first", &log);
    auto* second = new LogDialog("second", &log);
    EXPECT_EQ(parent.SetChild(first), nullptr);
    EXPECT_EQ(parent.SetChild(second), first);
    EXPECT_TRUE(log.empty());
    // The caller's to delete since it was handed back. The second child goes with the parent.
    delete first;
}

// ---------------------------------------------------------------------------------------------------
// Render list and hit tests

TEST(DialogTest, RenderListHoldsVisibleObjectsInZOrder)
{
    SpriteDialog dialog;
    CDDSprite* back = dialog.NewSprite2(dialog.m_pSet, 1, 0, 0, 50);
    CDDSprite* front = dialog.NewSprite2(dialog.m_pSet, 2, 50, 50, 60);
    CDDSprite* hidden = dialog.NewSprite2(dialog.m_pSet, 3, 0, 0, 10);
    hidden->Show(false);
    // Sprites and text blocks have separate ids: text 1 and sprite 1 are both in the list below.
    CTextBlock* text = dialog.NewTextBlock(1, 0, u"x", CPt2i(0, 0));
    // Changed directly after creation, so the order has to be worked out when the list is built.
    // Made last of the visible three, the text still lands between z 50 and z 60.
    text->m_nZ = 55;
    CTextBlock* hiddenText = dialog.NewTextBlock(2, 0, u"y", CPt2i(0, 0));
    hiddenText->SetVisible(false);

    dialog.BuildRenderList();
    // Lowest z first, so what is drawn later lies on top.
    const std::vector<CDDRenderObject*> expected{back, text, front};
    EXPECT_EQ(dialog.GetRenderList(), expected);
    EXPECT_EQ(dialog.GetRenderCount(), 3);

    // The front sprite wins where both overlap; hidden sprites are never hit.
    EXPECT_EQ(dialog.GetSpriteAtPoint(CPt2i(60, 60), false), front);
    EXPECT_EQ(dialog.GetSpriteAtPoint(CPt2i(10, 10), false), back);
    EXPECT_EQ(dialog.GetSpriteAtPoint(CPt2i(500, 500), false), nullptr);
}

TEST(DialogTest, RemovalTakesChildrenAlongAndForgetsTheTooltip)
{
    SpriteDialog dialog;
    plat::FakeClock clock;
    // The tooltip wait reads this clock, so the test moves time by hand. It is a local object and
    // has to be taken out again before the function ends.
    plat::SetClock(&clock);
    CDDSprite* parent = dialog.NewSprite2(dialog.m_pSet, 1, 0, 0, 0);
    // Lies exactly over its parent but one z higher, so the mouse at (5, 5) hits the child and its
    // tooltip becomes the current one.
    dialog.NewChildSprite2(parent, dialog.m_pSet, 2, 0, 0, 1);
    CTextBlock block = SizedBlock(20, 10);
    dialog.NewToolTip(dialog.GetSprite(2), &block);
    MoveMouse(dialog, 5, 5);
    dialog.Action();
    // The tooltip is already the current one in the first frame, before its wait is over. That
    // makes it a pointer the removal has to clear.
    ASSERT_NE(dialog.GetCurrentToolTip(), nullptr);

    // Removing the parent removes sprite 2 as well, and the current tooltip belongs to that child,
    // not to the sprite named in the call.
    dialog.RemoveSprite(1, true);
    EXPECT_EQ(dialog.GetSprite(1), nullptr);
    EXPECT_EQ(dialog.GetSprite(2), nullptr);
    EXPECT_EQ(dialog.GetCurrentToolTip(), nullptr);
    // Longer than the one second wait, so a tooltip that had been kept by mistake would be shown,
    // and used, by the next Action.
    clock.Advance(2000);
    dialog.Action(); // nothing left that could point at the removed sprites
    dialog.BuildRenderList();
    EXPECT_EQ(dialog.GetRenderCount(), 0);
    // An id that names no sprite is accepted.
    dialog.RemoveSprite(99, true);

    dialog.NewTextBlock(4, 0, u"t", CPt2i(0, 0));
    dialog.RemoveTextBlock(4, true);
    EXPECT_EQ(dialog.GetTextBlock(4), nullptr);
    // The image set goes last, after the sprites that were made from it.
    dialog.RemoveImageSet(1, true);
    EXPECT_EQ(dialog.GetImageSet(1), nullptr);
    plat::SetClock(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Tooltips

struct SPlaceCase
{
    CPt2i mouse;
    CRect sprite; // the screen rectangle of the sprite the tooltip describes
    int width;
    int height;
    CPt2i expected;
};

TEST(DialogToolTipPlacementTest, KeepsTheBoxOnTheScreenAndClearOfItsSprite)
{
    // The screen is 1024 x 768. In the first case y is 295 - 3 - 20 = 272. In the second, 900 +
    // 200 passes 1024, so x becomes 1024 - 200 = 824. In the third, nothing fits above a sprite
    // whose top is 0, so y is 24 + 3 = 27. The fifth ends exactly at 1024 and starts at 43 - 3 -
    // 40 = 0, which still counts as inside.
    const SPlaceCase cases[] = {
        {{100, 300}, CRect(90, 295, 140, 320), 50, 20, {100, 272}},   // above the sprite, 3 pixels apart
        {{900, 300}, CRect(890, 290, 920, 320), 200, 40, {824, 247}}, // past the right edge: moved left
        {{100, 10}, CRect(90, 0, 130, 24), 50, 40, {100, 27}},        // no room above: below the sprite
        {{900, 10}, CRect(880, 5, 930, 30), 200, 40, {824, 33}},
        {{824, 60}, CRect(800, 43, 850, 70), 200, 40, {824, 0}}, // exactly at the right edge and the top
        {{10, 300}, CRect(0, 290, 30, 320), 1100, 20, {0, 267}}, // wider than the screen: from its left edge
        {{100, 300}, CRect(0, 0, 1024, 768), 50, 20, {100, 280}}, // a sprite as tall as the screen: the
        {{100, 10}, CRect(0, 0, 1024, 768), 50, 20, {100, 35}},   // mouse rule (above, or 25 below)
    };
    for (const SPlaceCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mouse.x) + "," + std::to_string(c.mouse.y));
        const CPt2i pos = DD_PlaceToolTip(c.mouse, c.width, c.height, c.sprite);
        EXPECT_EQ(pos, c.expected);
        // Whenever the screen has room, the box and the sprite do not overlap.
        const CRect box(pos.x, pos.y, pos.x + c.width, pos.y + c.height);
        // For the sprite as tall as the screen, 768 + 20 + 3 is more than 768. An overlap cannot
        // be avoided there, so it is not checked.
        if (c.sprite.bottom - c.sprite.top + c.height + DDDLG_TOOLTIP_GAP <= DDDLG_TOOLTIP_SCREEN_HEIGHT)
        {
            EXPECT_FALSE(box.Intersects(c.sprite));
        }
    }
}

// The other buttons shown: the box takes the first place beside its sprite that covers none of them
// (touching one is not covering it).
TEST(DialogToolTipPlacementTest, TakesThePlaceBesideItsSpriteThatCoversNoOtherButton)
{
    // With a 50 x 20 box the places are: above at y 300 - 3 - 20 = 277, below at 320 + 3 = 323,
    // left at x 100 - 3 - 50 = 47 and right at 140 + 3 = 143. Beside the sprite, y is its middle,
    // 310, less half the box, so 300.
    const CRect sprite(100, 300, 140, 320);
    const CPt2i mouse(120, 310);
    const CRect rowAbove(0, 270, 1024, 297), rowBelow(0, 320, 1024, 350);
    // In "one beside the mouse" the box at x 120 would reach 170 and cover the button from 150 on.
    // Starting at the sprite's left edge it spans 100 to 150 and only touches it. With both sides
    // taken, the box goes above the button above: 270 - 3 - 20 = 247. When no place is free, the
    // result is the same as with no other buttons.
    const struct
    {
        const char* name;
        std::vector<CRect> others;
        CPt2i expected;
    } cases[] = {
        {"none: above at the mouse", {}, {120, 277}},
        {"one beside the mouse: above from the sprite's left edge", {CRect(150, 280, 200, 297)}, {100, 277}},
        {"the row above taken: below at the mouse", {rowAbove}, {120, 323}},
        {"both rows taken: left of the sprite, level with its middle", {rowAbove, rowBelow}, {47, 300}},
        {"the left side taken too: right of it", {rowAbove, rowBelow, CRect(40, 290, 99, 330)}, {143, 300}},
        {"both sides taken too: above the button above, the nearest place clear of them",
         {CRect(90, 270, 200, 297), rowBelow, CRect(40, 290, 99, 330), CRect(141, 290, 200, 330)},
         {120, 247}},
        {"the rows above taken high up: right of the button beside it, nearer",
         {CRect(0, 200, 1024, 297), CRect(0, 320, 1024, 768), CRect(40, 290, 99, 330),
          CRect(141, 290, 200, 330)},
         {203, 300}},
        {"every place covers one: the first", {CRect(0, 0, 1024, 768)}, {120, 277}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DD_PlaceToolTip(mouse, 50, 20, sprite, c.others), c.expected);
    }
    // A sprite at the left edge with both rows taken: the box goes right of it, as the left has no room.
    EXPECT_EQ(DD_PlaceToolTip(CPt2i(20, 310), 50, 20, CRect(0, 300, 40, 320), {rowAbove, rowBelow}),
              CPt2i(43, 300));
}

class DialogToolTipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the first Action, so every wait in these tests is timed on the fake clock
        // alone.
        plat::SetClock(&m_Clock);
        // Two sprites side by side at the top right; each has a 200 x 40 tooltip.
        m_pLeft = m_Dialog.NewSprite2(m_Dialog.m_pSet, 1, 824, 0, 0);
        m_pRight = m_Dialog.NewSprite2(m_Dialog.m_pSet, 2, 924, 0, 0);
        // One local block serves both tooltips and is gone when SetUp returns, so each tooltip
        // needs its own copy.
        CTextBlock block = SizedBlock(190, 30);
        m_Dialog.NewToolTip(m_pLeft, &block);
        m_Dialog.NewToolTip(m_pRight, &block);
    }
    // Takes the clock out while the fixture still exists; m_Clock is destroyed with it afterwards.
    void TearDown() override { plat::SetClock(nullptr); }

    // Looks at the hidden flag and not at GetCurrentToolTip, since a tooltip is current but still
    // hidden during its wait. The sprite must have a tooltip.
    bool Shown(CDDSprite* sprite) const { return !sprite->GetToolTip()->IsHidden(); }

    // The start lies 512 ticks before the wrap, so after 999 ticks the counter reads 487. Elapsed
    // time must be an unsigned difference: start plus 1000 wraps to 488, and a plain comparison
    // with that would count the wait as over at once.
    plat::FakeClock m_Clock{0xFFFFFE00u}; // the wait runs across the wrap of the tick counter
    SpriteDialog m_Dialog;
    CDDSprite* m_pLeft = nullptr;
    CDDSprite* m_pRight = nullptr;
};

TEST_F(DialogToolTipTest, ShowsAfterOneSecondOnTheSameSpritePlacedInsideTheScreen)
{
    ASSERT_NE(m_pLeft->GetToolTip(), nullptr);
    EXPECT_EQ(m_pLeft->GetToolTip()->GetWidth(), 200);
    EXPECT_EQ(m_pLeft->GetToolTip()->GetHeight(), 40);

    MoveMouse(m_Dialog, 900, 10);
    m_Dialog.Action();
    EXPECT_EQ(m_Dialog.GetHoveredSprite(), m_pLeft);
    EXPECT_EQ(m_Dialog.GetCurrentToolTip(), m_pLeft->GetToolTip());
    EXPECT_FALSE(Shown(m_pLeft));
    m_Clock.Advance(999);
    m_Dialog.Action();
    EXPECT_FALSE(Shown(m_pLeft));
    m_Dialog.BuildRenderList();
    // Just the two sprites: a tooltip that is still waiting is not in the render list.
    EXPECT_EQ(m_Dialog.GetRenderCount(), 2);

    m_Clock.Advance(1);
    m_Dialog.Action();
    EXPECT_TRUE(Shown(m_pLeft));
    EXPECT_TRUE(m_Dialog.IsToolTipPlaced());
    // The sprite starts at the top of the screen, so the box goes below it at 100 + 3. From the
    // mouse at 900 a 200 wide box would pass the right edge, so x is 1024 - 200.
    EXPECT_EQ(m_pLeft->GetToolTip()->GetPos(), CPt2i(824, 103));
    m_Dialog.BuildRenderList();
    EXPECT_EQ(m_Dialog.GetRenderCount(), 3);
    EXPECT_EQ(m_Dialog.GetRenderList().back(), m_pLeft->GetToolTip()); // on top of everything

    // Moving within the sprite keeps the box where it was placed.
    MoveMouse(m_Dialog, 850, 60);
    m_Dialog.Action();
    EXPECT_EQ(m_pLeft->GetToolTip()->GetPos(), CPt2i(824, 103));
}

TEST_F(DialogToolTipTest, AnotherSpriteRestartsTheWaitAndLeavingHidesIt)
{
    MoveMouse(m_Dialog, 900, 10);
    m_Dialog.Action();
    m_Clock.Advance(1500);
    m_Dialog.Action();
    ASSERT_TRUE(Shown(m_pLeft));

    // Straight from one sprite to its neighbour, with no frame over empty space between them. The
    // old box hides in the next Action, and the new one gets a full second of its own; time spent
    // on the left sprite does not count.
    MoveMouse(m_Dialog, 950, 10);
    m_Dialog.Action();
    EXPECT_FALSE(Shown(m_pLeft));
    EXPECT_EQ(m_Dialog.GetCurrentToolTip(), m_pRight->GetToolTip());
    m_Clock.Advance(999);
    m_Dialog.Action();
    EXPECT_FALSE(Shown(m_pRight));
    m_Clock.Advance(1);
    m_Dialog.Action();
    EXPECT_TRUE(Shown(m_pRight));
    EXPECT_EQ(m_pRight->GetToolTip()->GetPos(), CPt2i(824, 103));

    MoveMouse(m_Dialog, 10, 500); // onto no sprite
    m_Dialog.Action();
    EXPECT_FALSE(Shown(m_pRight));
    EXPECT_EQ(m_Dialog.GetCurrentToolTip(), nullptr);
    EXPECT_EQ(m_Dialog.GetHoveredSprite(), nullptr);
}

TEST_F(DialogToolTipTest, AClickPutsTheTooltipAwayUntilTheMouseLeavesTheSprite)
{
    MoveMouse(m_Dialog, 900, 10);
    m_Dialog.Action();
    m_Clock.Advance(1000);
    m_Dialog.Action();
    ASSERT_TRUE(Shown(m_pLeft));

    // The click (a save button, say) hides it, and it does not come back while the mouse stays.
    bool passOn = true;
    m_Dialog.RouteMessage(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(900, 10), &passOn);
    m_Dialog.RouteMessage(nullptr, WM_LBUTTONUP, 0, MAKELPARAM(900, 10), &passOn);
    EXPECT_FALSE(Shown(m_pLeft));
    // Each round is a full wait, so a tooltip whose timer had merely been restarted by the click
    // would appear here.
    for (int i = 0; i < 3; ++i)
    {
        m_Clock.Advance(1000);
        m_Dialog.Action();
        EXPECT_FALSE(Shown(m_pLeft)) << i;
    }
    MoveMouse(m_Dialog, 905, 12); // still on it
    m_Clock.Advance(1000);
    m_Dialog.Action();
    EXPECT_FALSE(Shown(m_pLeft));

    // Off the sprite and back: the usual wait, then the tooltip.
    MoveMouse(m_Dialog, 10, 500);
    // Gives the dialog a frame with the mouse off the sprite before the mouse comes back.
    m_Dialog.Action();
    MoveMouse(m_Dialog, 900, 10);
    m_Dialog.Action();
    m_Clock.Advance(1000);
    m_Dialog.Action();
    EXPECT_TRUE(Shown(m_pLeft));
}

TEST_F(DialogToolTipTest, AChildOpeningHidesTheTooltipAndItWaitsAgainAfterwards)
{
    MoveMouse(m_Dialog, 900, 10);
    m_Dialog.Action();
    m_Clock.Advance(1000);
    m_Dialog.Action();
    ASSERT_TRUE(Shown(m_pLeft));

    // A local object, while a dialog deletes a child it still holds. It therefore has to be
    // detached before the test ends, which SetChild(nullptr) does below.
    SpriteDialog child;
    m_Dialog.SetChild(&child);
    // Hidden by SetChild itself, with no Action in between.
    EXPECT_FALSE(Shown(m_pLeft));
    EXPECT_EQ(m_Dialog.GetCurrentToolTip(), nullptr);
    m_Dialog.BuildRenderList();
    EXPECT_EQ(m_Dialog.GetRenderCount(), 2); // the two sprites, no box

    m_Dialog.SetChild(nullptr);
    // The mouse has not moved since, yet this frame finds the sprite again and starts a new wait,
    // which the 999 and 1 ticks below measure.
    m_Dialog.Action();
    EXPECT_FALSE(Shown(m_pLeft));
    m_Clock.Advance(999);
    m_Dialog.Action();
    EXPECT_FALSE(Shown(m_pLeft));
    m_Clock.Advance(1);
    m_Dialog.Action();
    EXPECT_TRUE(Shown(m_pLeft));
}

TEST_F(DialogToolTipTest, DisabledTooltipsAndSpritesWithoutOne)
{
    // A disabled tooltip never becomes the current one, however long the mouse stays; the 5000
    // ticks are five full waits.
    m_pRight->EnableToolTip(false);
    MoveMouse(m_Dialog, 950, 10);
    m_Dialog.Action();
    m_Clock.Advance(5000);
    m_Dialog.Action();
    EXPECT_EQ(m_Dialog.GetCurrentToolTip(), nullptr);
    EXPECT_FALSE(Shown(m_pRight));

    // Disabled while it is shown: hidden at once.
    MoveMouse(m_Dialog, 900, 10);
    m_Dialog.Action();
    m_Clock.Advance(1000);
    m_Dialog.Action();
    ASSERT_TRUE(Shown(m_pLeft));
    m_pLeft->EnableToolTip(false);
    // Switching the tooltip off takes effect on the screen in the next frame, without another
    // mouse move.
    m_Dialog.Action();
    EXPECT_FALSE(Shown(m_pLeft));
    EXPECT_EQ(m_Dialog.GetCurrentToolTip(), nullptr);

    // A sprite without a tooltip is not the hovered sprite.
    CDDSprite* plain = m_Dialog.NewSprite2(m_Dialog.m_pSet, 3, 0, 300, 0);
    MoveMouse(m_Dialog, 10, 310);
    m_Dialog.Action();
    // The hit test does find the sprite, so the null hovered sprite below comes from the missing
    // tooltip and not from a miss.
    EXPECT_NE(m_Dialog.GetSpriteAtPoint(CPt2i(10, 310), false), nullptr);
    EXPECT_EQ(m_Dialog.GetHoveredSprite(), nullptr);
    EXPECT_EQ(plain->GetToolTip(), nullptr);
}

TEST_F(DialogToolTipTest, AModalChildHoldsTheParentsTooltipsBack)
{
    Log log;
    // Modal by default, so the parent's own part of each frame, tooltips included, does not run
    // while it is attached.
    auto* child = new LogDialog("child", &log);
    m_Dialog.SetChild(child);
    MoveMouse(m_Dialog, 900, 10);
    m_Dialog.Action();
    m_Clock.Advance(2000);
    m_Dialog.Action();
    EXPECT_EQ(m_Dialog.GetCurrentToolTip(), nullptr);
    EXPECT_FALSE(Shown(m_pLeft));
    EXPECT_EQ(child->GetMousePos(), CPt2i(900, 10)); // the child saw the move as well
    EXPECT_EQ(m_Dialog.SetChild(nullptr), child);
    delete child; // while its log still exists
}

TEST(DialogToolTipFontTest, BlocksWithoutASizeAreMeasuredWithTheirFont)
{
    rt::TempFolder folder;
    // Font 29: every character 10 wide, 12 high.
    CMyImage picture;
    ASSERT_EQ(picture.Create(16, 128, 128 * 3, MYIMAGE_FORMAT_BGR), S_OK);
    const std::string picturePath = folder / "font.bmp";
    ASSERT_EQ(picture.Save(picturePath.c_str()), S_OK);
    std::string lookup = "header\n";
    // The characters stand 11 pixels apart, 10 for the glyph and 1 between. The eleventh starts at
    // 111 and ends at 121, inside the 128 pixel picture.
    int x = 1;
    for (char ch : std::string(" abcdefghij"))
    {
        // Each line starts with the character code and its x position; the space gives "32 1 1 10
        // 12 0 0".
        lookup += std::to_string(static_cast<int>(ch)) + " " + std::to_string(x) + " 1 10 12 0 0\n";
        x += 11;
    }
    folder.MakeFile("font.luf", rt::Bytes(lookup.begin(), lookup.end()));
    // The font manager is shared by all tests in the process, so the entries for font 29 are
    // removed again at the end.
    g_FontManager.m_ImagePaths.Set(29, picturePath.c_str());
    g_FontManager.m_LookupPaths.Set(29, (folder / "font.luf").c_str());

    SpriteDialog dialog;
    CDDSprite* wide = dialog.NewSprite2(dialog.m_pSet, 1, 0, 0, 0);
    CDDSprite* wrapped = dialog.NewSprite2(dialog.m_pSet, 2, 0, 0, 0);
    CDDSprite* fontless = dialog.NewSprite2(dialog.m_pSet, 3, 0, 0, 0);

    CTextBlock block;
    block.m_nFont = 29;
    block.SetText(u"abc def ghi");
    dialog.NewToolTip(wide, &block);
    ASSERT_NE(wide->GetToolTip(), nullptr);
    // Eleven characters of 10 pixels plus the two 5 pixel margins give 120; one line of 12 plus
    // margins gives 22.
    EXPECT_EQ(wide->GetToolTip()->GetWidth(), 120);
    EXPECT_EQ(wide->GetToolTip()->GetHeight(), 22);

    // A given width wraps the text; the height is measured.
    block.m_nWidth = 70;
    dialog.NewToolTip(wrapped, &block);
    ASSERT_NE(wrapped->GetToolTip(), nullptr);
    // "abc def" is seven characters, exactly the 70 allowed, so it stays on one line and "ghi"
    // moves to a second. The box is 70 + 10 wide and 2 * 12 + 10 high.
    EXPECT_EQ(wrapped->GetToolTip()->GetWidth(), 80);
    EXPECT_EQ(wrapped->GetToolTip()->GetHeight(), 34);
    const CTextBlock* shown = wrapped->GetToolTip()->GetTextBlock();
    ASSERT_NE(shown, nullptr);
    // The wrap is stored in the tooltip's own copy as a line break in place of the space.
    EXPECT_EQ(shown->GetText(), u"abc def\nghi");
    EXPECT_EQ(shown->m_nWidth, 70);
    // The measured height goes into the box only; the block keeps its 0.
    EXPECT_EQ(shown->m_nHeight, 0);
    // Relative to the box and not to the screen: the left and top margins.
    EXPECT_EQ(shown->GetPos(), CPt2i(5, 5));
    EXPECT_EQ(block.GetText(), u"abc def ghi"); // the source is left alone

    // No font to measure with: only the margins.
    block.m_nFont = 28;
    // Clears the 70 left from the wrapped case, which would otherwise still count as a given
    // width.
    block.m_nWidth = 0;
    dialog.NewToolTip(fontless, &block);
    ASSERT_NE(fontless->GetToolTip(), nullptr);
    EXPECT_EQ(fontless->GetToolTip()->GetWidth(), 10);

    // The loaded fonts are dropped along with the paths; a font that stayed loaded could still be
    // found by later tests under id 29.
    g_FontManager.m_Fonts.DeleteAll(true);
    g_FontManager.m_ImagePaths.Clear();
    g_FontManager.m_LookupPaths.Clear();
}

} // namespace
