// The palace's personnel page over sample campaign 0: its rows by the map's view, thirteen at a time
// with the scroll buttons, the header sorts, the Ctrl selection, the drag of the selected persons (the
// threshold, the single ruler left alone) and the drop on a city through the map.
#include "PalaceFixture.h"

#include "campaign/Castle.h"
#include "engine/TextBlock.h"
#include "palace/PalaceLists.h"
#include "palace/PalacePersonnelPage.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <algorithm>

using namespace PalaceIds;

namespace
{
// The helpers take positions in m_ListedPersons and turn them into sprites and mouse points. A
// position holds only for the list's present order, so after a sort or a change of view the same
// index can mean another person.
class PalacePersonnelPageTest : public PalaceTest
{
protected:
    // The palace on its personnel page, the map in the nation view of the player's nation.
    std::unique_ptr<CPalace> OnPersonnelPage()
    {
        // The view and the nation are set before the tab is pressed, because the press alone
        // switches the page and the list is made from them. Set afterwards, they would not be what
        // the first list was built from.
        std::unique_ptr<CPalace> palace = Palace();
        palace->m_nMapView = CPalace::VIEW_NATION;
        palace->m_nMapNationId = m_Nations[0]->GetId();
        Press(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
        Release(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
        return palace;
    }
    static CPalacePersonnelPage& Page(CPalace& palace)
    {
        // The cast is unchecked, so it holds only while the page kept under TAB_PERSONNEL is a
        // CPalacePersonnelPage.
        return *static_cast<CPalacePersonnelPage*>(palace.GetPage(TAB_PERSONNEL));
    }
    static CDDSprite* Row(CPalace& palace, size_t index)
    {
        // A row's sprite id is the person's id plus ROW, so the sprite belongs to the person and
        // not to the position. The index must be below the list's size, since the vector does not
        // check it.
        return palace.GetSprite(palace.m_ListedPersons[index]->GetId() + CPalacePersonnelPage::ROW);
    }
    // The Ctrl state travels in the message's own flags. Only the press is posted, so the button
    // counts as held until the test releases it, which is what lets a drag follow.
    static void CtrlPress(CDDDialog& dialog, CPt2i point) { Post(dialog, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, point); }
    // The first listed row that is drawn opaque (a person who can be moved), from the index.
    static size_t OpaqueRow(CPalace& palace, size_t from, const CCastle* base = nullptr)
    {
        // When no row fits, the list's size comes back, so the result has to be compared with the
        // size before it is used as an index. With a base given, only persons of that city count.
        for (size_t i = from; i < palace.m_ListedPersons.size(); ++i)
            if (Row(palace, i) && Row(palace, i)->GetOpacity() >= 1.0f && !Row(palace, i)->IsHidden() &&
                (!base || palace.m_ListedPersons[i]->GetBaseCity() == base))
                return i;
        return palace.m_ListedPersons.size();
    }
};
} // namespace

TEST_F(PalacePersonnelPageTest, TheNationViewListsItsPersonsThirteenRowsAtATimeWithTheScrollButtons)
{
    std::unique_ptr<CPalace> palace = OnPersonnelPage();
    const size_t count = palace->m_ListedPersons.size();
    // Fourteen is the smallest count that leaves a row outside the thirteen shown, so the checks
    // on hidden rows and scrolling have something to look at.
    ASSERT_GE(count, 14u) << "the sample nation has more persons than one page";
    EXPECT_FALSE(palace->GetTextBlock(CPalacePersonnelPage::CAPTION)->IsHidden());
    // Only the start of the caption is compared, for 20 persons "(20 ", so the words after the
    // number may differ. A search from the end limited to position 0 can match at the very start
    // or not at all, which makes it a test for a prefix.
    const std::string number = "(" + std::to_string(count) + " ";
    EXPECT_EQ(palace->GetTextBlock(CPalacePersonnelPage::COUNT_CAPTION)->GetText().rfind(
                  std::u16string(number.begin(), number.end()), 0),
              0u);
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(Row(*palace, i)->IsHidden(), i >= 13) << i;
    // The distance between two rows equals the height of one, so they stand directly under each
    // other without a gap.
    EXPECT_EQ(Row(*palace, 1)->GetY() - Row(*palace, 0)->GetY(), Row(*palace, 0)->GetHeight());
    EXPECT_EQ(Row(*palace, 0)->GetY(), CPalacePersonnelPage::ROW_TOP);
    ASSERT_FALSE(palace->GetSprite(PERSON_SCROLL_DOWN)->IsHidden());
    EXPECT_TRUE(palace->GetTextBlock(CPalacePersonnelPage::EMPTY_HINT)->IsHidden());

    Click(*palace, On(palace->GetSprite(PERSON_SCROLL_DOWN)));
    // One click moves on by twelve although thirteen rows show. Row 12, the last of the first
    // view, becomes the top of the next, and row 11 is the last one hidden above it.
    EXPECT_EQ(palace->m_nFirstVisibleRow, 12);
    EXPECT_TRUE(Row(*palace, 11)->IsHidden());
    EXPECT_FALSE(Row(*palace, 12)->IsHidden());
    EXPECT_EQ(Row(*palace, 12)->GetY(), CPalacePersonnelPage::ROW_TOP);
    Click(*palace, On(palace->GetSprite(PERSON_SCROLL_UP)));
    EXPECT_EQ(palace->m_nFirstVisibleRow, 0);

    // Every listed person is of the nation's cities, sixteen or older; nobody twice.
    std::vector<CPerson*> listed = palace->m_ListedPersons;
    // The copy is sorted by address, which brings a person listed twice next to himself. The
    // palace's own list keeps its order, because Row reads positions from it.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
    for (CPerson* p : palace->m_ListedPersons)
    {
        EXPECT_EQ(p->GetBaseCity()->GetOwnerNationId(), m_Nations[0]->GetId());
        EXPECT_GE(p->GetAge(m_pCampaign->GetDate().GetYear()), 16);
    }

    // Leaving the page hides every row and its values.
    Press(*palace, On(palace->GetSprite(TAB_NATION_INFO)));
    // Row still looks the persons up in m_ListedPersons, so this also relies on the list keeping
    // its entries after the page is left.
    for (size_t i = 0; i < count; ++i)
        EXPECT_TRUE(Row(*palace, i)->IsHidden()) << i;
    EXPECT_TRUE(palace->GetSprite(PERSON_SCROLL_DOWN)->IsHidden());
}

TEST_F(PalacePersonnelPageTest, AHeaderSortsThroughTheModelAndARepeatedClickTurnsTheOrder)
{
    std::unique_ptr<CPalace> palace = OnPersonnelPage();
    const CPt2i loyalty = On(palace->GetSprite(767212));
    Click(*palace, loyalty);
    EXPECT_EQ(palace->m_nPersonSortColumn, PalaceLists::SORT_LOYALTY);
    EXPECT_FALSE(Page(*palace).GetSortFlip(PalaceLists::SORT_LOYALTY));
    const auto loyalties = [&palace] {
        std::vector<int> out;
        for (const CPerson* p : palace->m_ListedPersons)
            out.push_back(p->m_nLoyalty);
        return out;
    };
    std::vector<int> values = loyalties();
    // Read backwards the values must rise, so the list falls from top to bottom. Equal loyalties
    // pass in both directions.
    EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend())) << "descending while its flag is clear";
    Click(*palace, loyalty);
    EXPECT_TRUE(Page(*palace).GetSortFlip(PalaceLists::SORT_LOYALTY));
    values = loyalties();
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "ascending after the second click";
    EXPECT_EQ(palace->GetSprite(767212)->GetCol(), 0) << "the headers are released";

    // The first row shows the person's values.
    const CPerson* first = palace->m_ListedPersons.front();
    // The value blocks are keyed like the rows, by person id plus an offset, and entry 4 of the
    // offsets is the loyalty column.
    const CTextBlock* loyaltyValue = palace->GetTextBlock(first->GetId() + CPalacePersonnelPage::VALUE_BLOCKS[4]);
    ASSERT_NE(loyaltyValue, nullptr);
    const std::string text = std::to_string(first->m_nLoyalty);
    EXPECT_EQ(loyaltyValue->GetText(), std::u16string(text.begin(), text.end()));
    EXPECT_FALSE(loyaltyValue->IsHidden());
}

TEST_F(PalacePersonnelPageTest, SortingAValueColumnOfAForeignNationsPersonsDoesNothing)
{
    // OnPersonnelPage would set the player's own nation, so the steps are repeated here with the
    // second one.
    std::unique_ptr<CPalace> palace = Palace();
    palace->m_nMapView = CPalace::VIEW_NATION;
    palace->m_nMapNationId = m_Nations[1]->GetId();
    Click(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
    ASSERT_FALSE(palace->m_ListedPersons.empty());
    // The copy keeps the order as well as the persons, so a list that was merely rearranged would
    // fail the comparison.
    const std::vector<CPerson*> before = palace->m_ListedPersons;
    Click(*palace, On(palace->GetSprite(767212)));
    EXPECT_EQ(palace->m_ListedPersons, before);
    EXPECT_EQ(palace->m_nPersonSortColumn, PalaceLists::SORT_NAME);
    // The list still stands on the name column with its flag set. A refused click must leave both
    // alone, not just the rows.
    EXPECT_TRUE(Page(*palace).GetSortFlip(PalaceLists::SORT_NAME));
    const CPerson* first = palace->m_ListedPersons.front();
    EXPECT_EQ(palace->GetTextBlock(first->GetId() + CPalacePersonnelPage::VALUE_BLOCKS[4])->GetText(), u"?");
    EXPECT_LT(Row(*palace, 0)->GetOpacity(), 1.0f) << "another nation's persons are drawn half transparent";
}

TEST_F(PalacePersonnelPageTest, CtrlSelectsSeveralAndTheDragStartsAtFourPixelsAsAFan)
{
    std::unique_ptr<CPalace> palace = OnPersonnelPage();
    const CCastle* capital = palace->m_pCapital;
    // Both persons come from the capital, so a drop on another city is a move for each of them. If
    // no first row is found, a is the list's size and the second search returns the size too, so
    // the one check on b covers both.
    const size_t a = OpaqueRow(*palace, 0, capital);
    const size_t b = OpaqueRow(*palace, a + 1, capital);
    ASSERT_LT(b, palace->m_ListedPersons.size());
    const CPt2i onA = On(Row(*palace, a)) + CPt2i(100, 5);
    const CPt2i onB = On(Row(*palace, b)) + CPt2i(100, 5);
    // The plain click selects the first row alone. The Ctrl press then adds the second at once,
    // and the button stays down, so the moves below are measured from onB.
    Click(*palace, onA);
    CtrlPress(*palace, onB);
    EXPECT_EQ(palace->m_SelectedRows, (std::vector<int>{static_cast<int>(a), static_cast<int>(b)}));
    EXPECT_EQ(Row(*palace, a)->GetCol(), 1);
    // Three pixels move nothing; four pick the two up as a fan at the mouse.
    MoveTo(*palace, onB + CPt2i(3, 0));
    EXPECT_TRUE(palace->m_DraggedSpriteIds.empty());
    MoveTo(*palace, onB + CPt2i(4, 0));
    ASSERT_EQ(palace->m_DraggedSpriteIds.size(), 2u);
    const CDDSprite* fanFirst = palace->GetSprite(palace->m_DraggedSpriteIds[0]);
    const CDDSprite* fanSecond = palace->GetSprite(palace->m_DraggedSpriteIds[1]);
    // The first picture hangs with its lower right corner at the mouse, which is now four pixels
    // to the right of the press. Each further one is set five pixels right and five up, with a Z
    // one lower.
    EXPECT_EQ(fanFirst->GetX() + fanFirst->GetWidth(), onB.x + 4);
    EXPECT_EQ(fanFirst->GetY() + fanFirst->GetHeight(), onB.y);
    EXPECT_EQ(fanSecond->GetX() - fanFirst->GetX(), 5);
    EXPECT_EQ(fanSecond->GetY() - fanFirst->GetY(), -5);
    EXPECT_EQ(fanFirst->GetZ(), 32766);
    EXPECT_EQ(fanSecond->GetZ(), 32765);

    // Dropped on another city of ours: the map asks whether to move them all.
    CCastle* target = ProvincialCity();
    ASSERT_NE(target, nullptr);
    const CPt2i marker = On(palace->GetSprite(CITY_MARKERS.Encode(target->GetId()))) + CPt2i(3, 3);
    MoveTo(*palace, marker);
    Release(*palace, marker);
    // Letting go moves nobody yet. The two persons wait in m_PersonsToTransfer while the offer
    // asks for the answer.
    EXPECT_EQ(palace->m_LastDropOffer.eResult, EPalaceDropResult::ConfirmMoveAll);
    EXPECT_EQ(palace->m_PersonsToTransfer.size(), 2u);
}

TEST_F(PalacePersonnelPageTest, ACtrlClickOnASelectedRowTakesItOutWhenReleasedWithoutADrag)
{
    std::unique_ptr<CPalace> palace = OnPersonnelPage();
    const CPt2i first = On(Row(*palace, 0)) + CPt2i(100, 5);
    const CPt2i second = On(Row(*palace, 1)) + CPt2i(100, 5);
    Click(*palace, first);
    CtrlPress(*palace, second);
    Release(*palace, second);
    ASSERT_EQ(palace->m_SelectedRows, (std::vector<int>{0, 1}));
    // Pressing a selected row may be the start of dragging the whole selection, so the row has to
    // stay selected until the release shows that no drag came. The selection goes from {0, 1} at
    // the press to {1} at the release.
    CtrlPress(*palace, first);
    EXPECT_EQ(palace->m_SelectedRows, (std::vector<int>{0, 1})) << "decided at the release";
    Release(*palace, first);
    EXPECT_EQ(palace->m_SelectedRows, std::vector<int>{1});
    EXPECT_EQ(Row(*palace, 0)->GetCol(), 0);
}

TEST_F(PalacePersonnelPageTest, ASingleSelectedRulerIsNotDraggedButGoesWithAnother)
{
    std::unique_ptr<CPalace> palace = OnPersonnelPage();
    CPerson* ruler = m_Nations[0]->GetRuler();
    ASSERT_NE(ruler, nullptr);
    const auto at = std::find(palace->m_ListedPersons.begin(), palace->m_ListedPersons.end(), ruler);
    ASSERT_NE(at, palace->m_ListedPersons.end());
    const int rulerRow = static_cast<int>(at - palace->m_ListedPersons.begin());
    // The ruler's row is drawn translucent (he cannot be moved); the page's drag reads the rows as drawn,
    // so he is given an opaque row here to show the rule of the single ruler.
    palace->m_nFirstVisibleRow = rulerRow - rulerRow % 12;
    // The scroll position set above is a multiple of twelve, which puts the ruler among the rows
    // shown: for row 17 it is 17 - 5 = 12, and rows 12 to 24 show. The refresh brings the sprites
    // in line with it before the ruler's row is changed by hand.
    Page(*palace).RefreshPersonnelRows(true);
    CDDSprite* row = palace->GetSprite(ruler->GetId() + CPalacePersonnelPage::ROW);
    row->SetTranslucent(false);
    row->SetOpacity(1.0f);
    palace->m_SelectedRows = {rulerRow};
    palace->m_ptDragStart = CPt2i(200, 400);
    // Ten pixels are well past the threshold of four, so only the rule of the single ruler can
    // keep this drag from starting.
    MoveTo(*palace, CPt2i(210, 400));
    EXPECT_EQ(palace->m_pDraggedPersonSprite, nullptr);
    EXPECT_TRUE(palace->m_DraggedSpriteIds.empty());

    // Any row but the ruler's will do: row 1 if he is at the top, else row 0. The smaller position
    // comes first in the selection only in the second case.
    const int other = rulerRow == 0 ? 1 : 0;
    CDDSprite* otherRow = Row(*palace, static_cast<size_t>(other));
    otherRow->SetTranslucent(false);
    otherRow->SetOpacity(1.0f);
    palace->m_SelectedRows = {other, rulerRow};
    palace->m_ptDragStart = CPt2i(200, 400);
    MoveTo(*palace, CPt2i(210, 400));
    EXPECT_EQ(palace->m_DraggedSpriteIds.size(), 2u);
    // The fan is made of the mini portraits and not of the rows themselves, so the ruler is looked
    // for under his portrait's id.
    EXPECT_NE(std::find(palace->m_DraggedSpriteIds.begin(), palace->m_DraggedSpriteIds.end(),
                        ruler->GetId() + CPalacePersonnelPage::MINI_PORTRAIT),
              palace->m_DraggedSpriteIds.end());
}

TEST_F(PalacePersonnelPageTest, GoldenPictureOfTheListWithASelection)
{
    std::unique_ptr<CPalace> palace = OnPersonnelPage();
    Click(*palace, On(Row(*palace, 1)) + CPt2i(100, 5));
    // Row 2 stays unselected between the two chosen rows, so the picture shows both looks side by
    // side and would reveal Ctrl selecting a range.
    CtrlPress(*palace, On(Row(*palace, 3)) + CPt2i(100, 5));
    Release(*palace, On(Row(*palace, 3)) + CPt2i(100, 5));
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*palace, CRect(0, 300, 1024, 630)), "palace_personnel_page.png");
}
