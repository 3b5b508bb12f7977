// Pages and lists: the page switcher's order, the scroll list's clamp, the sort headers' flips, the
// Ctrl selection, the page formulas with their wrap, and the hover timers on the fake clock.
#include "ui/Lists.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(UiLists, PageSwitcherHidesTheActivePageThenShowsTheNewOne)
{
    std::vector<std::string> calls;
    CUiPageSwitcher pages([&](int page, bool show) { calls.push_back((show ? "show " : "hide ") + std::to_string(page)); });
    pages.Activate(9);
    pages.Activate(9);
    pages.Activate(13);
    pages.Activate(-1);
    EXPECT_EQ(calls, (std::vector<std::string>{"show 9", "hide 9", "show 13", "hide 13"}));
    EXPECT_EQ(pages.Active(), -1);
}

TEST(UiLists, ScrollListThirteenRowsInStepsOfTwelveHeldToTheList)
{
    CUiScrollList list;
    list.SetCount(30);
    list.ScrollUp();
    EXPECT_EQ(list.First(), 0);
    list.ScrollDown();
    EXPECT_EQ(list.First(), 12);
    EXPECT_TRUE(list.IsVisible(24));
    EXPECT_FALSE(list.IsVisible(25));
    list.ScrollDown();
    EXPECT_EQ(list.First(), 17); // 30 - 13
    list.ScrollUp();
    EXPECT_EQ(list.First(), 5);
    list.SetCount(10); // shorter than the window
    EXPECT_EQ(list.First(), 0);
    list.ScrollDown();
    EXPECT_EQ(list.First(), 0);
    EXPECT_FALSE(list.IsVisible(10));
}

TEST(UiLists, SortHeadersARepeatedClickFlipsAnotherColumnSorts)
{
    CUiSortHeaders headers(13);
    EXPECT_EQ(headers.Column(), 0);
    EXPECT_TRUE(headers.Flip(0));
    EXPECT_FALSE(headers.Flip(5));
    headers.Click(5);
    EXPECT_EQ(headers.Column(), 5);
    EXPECT_FALSE(headers.Flip(5));
    headers.Click(5);
    EXPECT_TRUE(headers.Flip(5));
    headers.Click(0);
    EXPECT_TRUE(headers.Flip(0)); // its own flag kept
    headers.Click(13);            // no such column
    EXPECT_EQ(headers.Column(), 0);
}

TEST(UiLists, SelectionCtrlAddsAndRemovesADragKeepsTheSelection)
{
    CUiSelection rows;
    rows.Press(3, false);
    rows.Release(false);
    rows.Press(5, true);
    rows.Release(false);
    EXPECT_EQ(rows.Rows(), (std::vector<int>{3, 5}));
    rows.Press(3, true); // selected: decided at the release
    EXPECT_EQ(rows.PressedRow(), 3);
    rows.Release(true); // dragged: both stay
    EXPECT_EQ(rows.Rows(), (std::vector<int>{3, 5}));
    rows.Press(3, true);
    rows.Release(false); // Ctrl-click without a drag takes it out
    EXPECT_EQ(rows.Rows(), (std::vector<int>{5}));
    rows.Press(7, true);
    rows.Press(5, false);
    rows.Release(false); // a plain click on a selected row keeps it alone
    EXPECT_EQ(rows.Rows(), (std::vector<int>{5}));
    rows.Press(8, false);
    EXPECT_EQ(rows.Rows(), (std::vector<int>{8}));
}

TEST(UiLists, PagedGridTheFormulasAndTheWrap)
{
    struct Case
    {
        int count, per;
        EUiPageFormula formula;
        int pages;
    };
    for (const Case c : {Case{0, 10, EUiPageFormula::DivPlusOne, 1}, Case{9, 10, EUiPageFormula::DivPlusOne, 1},
                         Case{10, 10, EUiPageFormula::DivPlusOne, 2}, Case{0, 56, EUiPageFormula::Ceiling, 1},
                         Case{56, 56, EUiPageFormula::Ceiling, 1}, Case{57, 56, EUiPageFormula::Ceiling, 2},
                         Case{5, 0, EUiPageFormula::Ceiling, 1}})
        EXPECT_EQ(UI_PageCount(c.count, c.per, c.formula), c.pages) << c.count << "/" << c.per;
    EXPECT_EQ(UI_NextPage(1, 2), 0);
    EXPECT_EQ(UI_PreviousPage(0, 2), 1);
    EXPECT_EQ(UI_NextPage(0, 0), 0); // no pages: no division by zero
}

TEST(UiLists, HoverTimerDueAfterTheSitesDelay)
{
    plat::FakeClock clock;
    plat::SetClock(&clock);
    for (DWORD delay : {CUiHoverTimer::TOOLTIP_DELAY, CUiHoverTimer::PALACE_HOVER_DELAY, CUiHoverTimer::QUICK_DELAY})
    {
        CUiHoverTimer hover(delay);
        hover.Enter(42);
        clock.Advance(delay - 1);
        hover.Enter(42); // still on it: the stamp stays
        EXPECT_FALSE(hover.IsDue(42));
        clock.Advance(1);
        EXPECT_TRUE(hover.IsDue(42));
        EXPECT_FALSE(hover.IsDue(43));
        hover.Leave(42);
        EXPECT_FALSE(hover.IsDue(42));
    }
    plat::SetClock(nullptr);
}
} // namespace
