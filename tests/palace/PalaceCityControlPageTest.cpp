// The palace's city control page over sample campaign 0: the rows of the map's selection and their
// figures (another nation's hidden and half transparent), the capital's row, the count caption, the
// fourteenth row hidden, the sorts, and the row buttons' dialogs and notices.
#include "PalaceFixture.h"

#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "engine/TextBlock.h"
#include "palace/PalaceCityControlPage.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "people/Nation.h"
#include "people/IntSet.h"
#include "people/NationList.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/GameHelpers.h"
#include "ui/DlgAmountSel.h"
#include "ui/NoticeSites.h"

#include <algorithm>
#include <cstring>

using namespace PalaceIds;

// Drives the palace's city control page, first through its free rule functions and then through a
// whole palace dialog. The fixture sets the map's selection, clicks the page's tab and hands the
// palace back; the tests then click headers and row buttons and read sprites, text blocks and the
// dialog queue. A row's controls are found by adding a kind's offset to the city's id, so the city
// pointers in the palace's list lead to whatever is on screen. Some tests write straight into the
// palace, city or nation objects, and where the rows depend on such a change they have the page
// shown or refreshed before looking.
TEST(PalaceCityGold, TheOfferStopsAtTenThousandInTheCityAndAtTheCapitalsGold)
{
    struct SCase
    {
        int cityGold, capitalGold, maximum, notice;
    };
    // The maximum is the smaller of the capital's gold and the room left below 10000, and not
    // below zero: a city at 2000 with 20000 in the capital gets 10000 - 2000 = 8000, while one at
    // 12000 gets 0 and not -2000. A notice of 0 means there is gold to offer; the cases with
    // maximum 0 each name their reason.
    for (const SCase& c : {SCase{9900, 5000, 100, 0}, SCase{0, 300, 300, 0}, SCase{2000, 20000, 8000, 0},
                           SCase{500, 0, 0, CPalaceCityControlPage::NO_CAPITAL_GOLD},
                           SCase{10000, 500, 0, CPalaceCityControlPage::CITY_GOLD_FULL},
                           SCase{12000, 500, 0, CPalaceCityControlPage::CITY_GOLD_FULL}})
    {
        EXPECT_EQ(PALACE_GoldOfferMaximum(c.cityGold, c.capitalGold), c.maximum) << c.cityGold << "/" << c.capitalGold;
        EXPECT_EQ(PALACE_GiveGoldNotice(c.cityGold, c.capitalGold), c.notice) << c.cityGold << "/" << c.capitalGold;
    }
}

TEST(PalaceCityGold, EveryHeaderHasItsSortKey)
{
    // Headers run from 767218 and their keys match their position up to 4. The sixth, 767223, has
    // key 12, so the later ones lag by one: 767224 gives 5 and 767230 gives 11.
    const int keys[13] = {0, 1, 2, 3, 4, 12, 5, 6, 7, 8, 9, 10, 11};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(PALACE_CityHeaderSortType(767218 + i), keys[i]) << 767218 + i;
    // One past the last header: an id outside the row must give -1, since 0 is a real key.
    EXPECT_EQ(PALACE_CityHeaderSortType(767231), -1);
}

namespace
{
class PalaceCityControlPageTest : public PalaceTest
{
protected:
    // The view and nation are set before the tab is clicked, because the page fills its list from
    // the map's selection when it is shown.
    std::unique_ptr<CPalace> OnCityPage(int32_t nNationId)
    {
        std::unique_ptr<CPalace> palace = Palace();
        palace->m_nMapView = CPalace::VIEW_NATION;
        palace->m_nMapNationId = nNationId;
        Click(*palace, On(palace->GetSprite(TAB_CITY_CONTROL)));
        return palace;
    }
    static CPalaceCityControlPage& Page(CPalace& palace)
    {
        // The cast is unchecked, so it holds only while the page behind this tab is a
        // CPalaceCityControlPage.
        return *static_cast<CPalaceCityControlPage*>(palace.GetPage(TAB_CITY_CONTROL));
    }
    static std::u16string Value(CPalace& palace, const CCastle* city, int column)
    {
        // Each column has its own id offset. A missing block yields "(none)", so a comparison
        // fails with a readable text instead of a null pointer.
        const CTextBlock* block =
            palace.GetTextBlock(city->GetId() + CPalaceCityControlPage::VALUE_BLOCKS[static_cast<size_t>(column)]);
        return block ? block->GetText() : u"(none)";
    }
    // Widens char by char, which is right for plain ASCII such as the digits of std::to_string,
    // but not for multi-byte text.
    static std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
    // Presses and releases the row button of the kind (a city id offset) of the city.
    static void PressRowButton(CPalace& palace, const CCastle* city, int kind)
    {
        CDDSprite* button = palace.GetSprite(city->GetId() + kind);
        // A failed ASSERT returns from this helper alone, and the calling test goes on.
        ASSERT_NE(button, nullptr);
        // Shown first, so that the press does not depend on whether the row is scrolled into view.
        button->Show(true);
        Click(palace, On(button));
    }
};
} // namespace

TEST_F(PalaceCityControlPageTest, OurCitiesShowTheirFiguresTheCapitalItsIconAndNoGoldButton)
{
    std::unique_ptr<CPalace> palace = OnCityPage(m_Nations[0]->GetId());
    ASSERT_FALSE(palace->m_ListedCities.empty());
    const CCastle* capital = palace->m_pCapital;
    ASSERT_NE(std::find(palace->m_ListedCities.begin(), palace->m_ListedCities.end(), capital),
              palace->m_ListedCities.end());
    EXPECT_NE(palace->GetSprite(capital->GetId() + CPalaceCityControlPage::CAPITAL_ICON), nullptr);
    // Gold is given out of the capital's treasury, so the capital's own row must not have the
    // button at all, rather than a hidden one.
    EXPECT_EQ(palace->GetSprite(capital->GetId() + CPalaceCityControlPage::GIVE_GOLD), nullptr);
    EXPECT_EQ(Value(*palace, capital, 1), Wide(std::to_string(capital->GetResources().m_nTreasury)));
    EXPECT_EQ(Value(*palace, capital, 0), Wide(std::to_string(capital->GetPopulation())));
    const CCastle* provincial = ProvincialCity();
    ASSERT_NE(provincial, nullptr);
    EXPECT_NE(palace->GetSprite(provincial->GetId() + CPalaceCityControlPage::GIVE_GOLD), nullptr);
    // Names sort the same way whichever way their toggle stands.
    const std::vector<CCastle*> before = palace->m_ListedCities;
    Click(*palace, On(palace->GetSprite(767218)));
    const std::vector<CCastle*> once = palace->m_ListedCities;
    Click(*palace, On(palace->GetSprite(767218)));
    // The first click's result is compared with the second's, so a name sort that reversed on
    // every click would fail here.
    EXPECT_EQ(palace->m_ListedCities, once);
    EXPECT_TRUE(std::is_sorted(once.begin(), once.end(), [](const CCastle* a, const CCastle* b) {
        // A strict "less than" lets equal names stand side by side; strcmp compares bytes, so the
        // order expected is not that of a language.
        return std::strcmp(a->GetNameText(), b->GetNameText()) < 0;
    }));
    // Gold ascending, then descending.
    Click(*palace, On(palace->GetSprite(767220)));
    Click(*palace, On(palace->GetSprite(767220)));
    std::vector<int> gold;
    for (const CCastle* c : palace->m_ListedCities)
        gold.push_back(c->GetResources().m_nTreasury);
    // Only the order after the second click is checked: the treasuries must then rise, equal ones
    // allowed.
    EXPECT_TRUE(std::is_sorted(gold.begin(), gold.end())) << "the second toggle of the gold header";
}

TEST_F(PalaceCityControlPageTest, AForeignCityWithoutATreatyShowsItsPopulationAndQuestionMarksHalfTransparent)
{
    CNation* foreign = m_Nations[1];
    // Both sides are cleared before the palace is built, so that no political treaty opens the
    // foreign figures when the rows are made.
    m_Nations[0]->GetPoliticalTreaties().Clear();
    foreign->GetPoliticalTreaties().Clear();
    std::unique_ptr<CPalace> palace = OnCityPage(foreign->GetId());
    ASSERT_FALSE(palace->m_ListedCities.empty());
    const CCastle* city = palace->m_ListedCities.front();
    EXPECT_EQ(Value(*palace, city, 0), Wide(std::to_string(city->GetPopulation())));
    // Column 0, the population, stays readable without a treaty; the other eight must all be
    // masked.
    for (int column = 1; column <= 8; ++column)
        EXPECT_EQ(Value(*palace, city, column), u"?") << column;
    const CDDSprite* row = palace->GetSprite(city->GetId() + CPalaceCityControlPage::ROW);
    EXPECT_FLOAT_EQ(row->GetOpacity(), 0.5f);
    EXPECT_TRUE(palace->GetSprite(CPalaceCityControlPage::JUMP_TO_CITY)->IsHidden()) << "not our selection";
    // Sorting another nation's cities by a figure does nothing.
    const std::vector<CCastle*> before = palace->m_ListedCities;
    Click(*palace, On(palace->GetSprite(767220)));
    // Vector equality compares position by position, so even two cities swapped would fail.
    EXPECT_EQ(palace->m_ListedCities, before);
}

TEST_F(PalaceCityControlPageTest, TheCountCaptionForOneCityAndSeveralAndTheFourteenthRowHidden)
{
    std::unique_ptr<CPalace> palace = OnCityPage(m_Nations[0]->GetId());
    const std::u16string several = palace->GetTextBlock(CPalaceCityControlPage::COUNT_CAPTION)->GetText();
    // Only a part of the caption is looked for, so the rest of its wording is left open.
    EXPECT_NE(several.find(GAME_GetTextOfIndex(21211)), std::u16string::npos) << "several cities";
    palace->m_nMapView = CPalace::VIEW_CITY;
    palace->m_nSelectedCityId = palace->m_pCapital->GetId();
    // Writing the map fields does not change the list by itself; showing the page again makes it
    // read the new selection.
    palace->GetPage(TAB_CITY_CONTROL)->Show(true);
    ASSERT_EQ(palace->m_ListedCities.size(), 1u);
    const std::u16string one = palace->GetTextBlock(CPalaceCityControlPage::COUNT_CAPTION)->GetText();
    EXPECT_NE(one.find(GAME_GetTextOfIndex(21298)), std::u16string::npos) << "one city";

    // Fourteen listed cities from the first row: the fourteenth is hidden, the scroll shows row 12 on.
    std::vector<CCastle*> fourteen;
    // The castle list can hold null entries, and the owner does not matter here: only the number
    // of rows does.
    for (CCastle* c : m_pCampaign->GetCastles())
        if (c && fourteen.size() < 14)
            fourteen.push_back(c);
    ASSERT_EQ(fourteen.size(), 14u);
    // The list is replaced directly, past the map's selection, and RefreshCityRows then builds the
    // rows from it as it stands.
    palace->m_ListedCities = fourteen;
    palace->m_nFirstVisibleRow = 0;
    Page(*palace).RefreshCityRows(true);
    // With the first visible row at 0, indices 0 to 12 are shown and 13 is hidden. The hidden
    // row's sprite must still exist, as it is read here.
    for (size_t i = 0; i < 14; ++i)
        EXPECT_EQ(palace->GetSprite(fourteen[i]->GetId() + CPalaceCityControlPage::ROW)->IsHidden(), i == 13) << i;
}

TEST_F(PalaceCityControlPageTest, TheRowButtonsOpenTheirDialogsOrTheirNotices)
{
    std::unique_ptr<CPalace> palace = OnCityPage(m_Nations[0]->GetId());
    CCastle* city = ProvincialCity();
    ASSERT_NE(city, nullptr);
    CCastle* capital = palace->m_pCapital;
    // GetResources returns a const reference, so the cast is needed to set up the treasury. With
    // 9900 here and 5000 in the capital, the dialog's maximum must be 10000 - 9900 = 100.
    const_cast<CCastleResource&>(city->GetResources()).m_nTreasury = 9900;
    const_cast<CCastleResource&>(capital->GetResources()).m_nTreasury = 5000;
    PressRowButton(*palace, city, CPalaceCityControlPage::GIVE_GOLD);
    ASSERT_EQ(palace->GetQueue().GetCount(), 1);
    const auto* gold = dynamic_cast<const CDDDlgAmountSel*>(palace->GetQueue().Peek());
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->GetMaximum(), 100);
    EXPECT_EQ(gold->GetTag(), CPalaceCityControlPage::GOLD_QUESTION);
    // The dialog carries the city's id beside its tag, which tells for which row the question was
    // asked.
    EXPECT_EQ(gold->m_anUserValue[0], city->GetId());
    palace->GetQueue().Peek();
    // Peek looks at a dialog without removing it, so the queue is emptied after each press;
    // otherwise the next check could see the old one.
    const_cast<CPalaceDialogQueue&>(palace->GetQueue()).Clear();

    const_cast<CCastleResource&>(capital->GetResources()).m_nTreasury = 0;
    // The page is not refreshed after the treasury changes, so the button has to judge by the gold
    // at the moment of the press.
    PressRowButton(*palace, city, CPalaceCityControlPage::GIVE_GOLD);
    ASSERT_NE(palace->GetQueue().Peek(), nullptr);
    EXPECT_EQ(palace->GetQueue().Peek()->GetTag(), CPalaceCityControlPage::NO_CAPITAL_GOLD);
    const_cast<CPalaceDialogQueue&>(palace->GetQueue()).Clear();
    // The capital gets some gold back so that the full city is the only possible cause of the next
    // notice.
    const_cast<CCastleResource&>(capital->GetResources()).m_nTreasury = 500;
    const_cast<CCastleResource&>(city->GetResources()).m_nTreasury = 10000;
    PressRowButton(*palace, city, CPalaceCityControlPage::GIVE_GOLD);
    EXPECT_EQ(palace->GetQueue().Peek()->GetTag(), CPalaceCityControlPage::CITY_GOLD_FULL);
    const_cast<CPalaceDialogQueue&>(palace->GetQueue()).Clear();

    // The tax rate: a city under its governor's control gives its notice, ours the selection at its rate.
    city->m_nControlFlags = CCastle::CONTROL_SELF;
    PressRowButton(*palace, city, CPalaceCityControlPage::TAX_RATE);
    EXPECT_EQ(palace->GetQueue().Peek()->GetTag(), CPalaceCityControlPage::NOT_DIRECT_TAX);
    const_cast<CPalaceDialogQueue&>(palace->GetQueue()).Clear();
    city->m_nControlFlags = 0;
    // 0.457 tells truncation from rounding: the dialog must open at 45, where rounding would give
    // 46.
    city->m_dTaxRate = 0.457;
    PressRowButton(*palace, city, CPalaceCityControlPage::TAX_RATE);
    const auto* tax = dynamic_cast<const CDDDlgAmountSel*>(palace->GetQueue().Peek());
    ASSERT_NE(tax, nullptr);
    EXPECT_EQ(tax->m_nAmount, 45);
    EXPECT_EQ(tax->GetMaximum(), 100);
    EXPECT_EQ(tax->GetTag(), CPalaceCityControlPage::TAX_QUESTION);
    const_cast<CPalaceDialogQueue&>(palace->GetQueue()).Clear();

    // The control modes: six options for a provincial city under direct control.
    PressRowButton(*palace, city, CPalaceCityControlPage::CONTROL_MODE);
    ASSERT_NE(palace->GetQueue().Peek(), nullptr);
    EXPECT_EQ(palace->GetQueue().Peek()->GetTag(), CPalaceCityControlPage::CONTROL_QUESTION);
    EXPECT_EQ(palace->GetQueue().Peek()->m_anUserValue[0], city->GetId());
    // They stand in one column, the last a row's spacing above OK and Cancel.
    const auto* list = dynamic_cast<const CDDDlgMessageWithOptions*>(palace->GetQueue().Peek());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetOptionCount(), 6);
    // Options are numbered from 1, so 1 and 6 are the ends of the list; equal left edges would not
    // hold if it had wrapped into a second column.
    const CRect first = list->GetOptionSprite(1)->GetRect();
    const CRect last = list->GetOptionSprite(6)->GetRect();
    EXPECT_EQ(last.left, first.left) << "one column";
    for (const int button : {CDDDlgMessageWithOptions::OK_BUTTON_ID, CDDDlgMessageWithOptions::CANCEL_BUTTON_ID})
    {
        const CDDSprite* sprite = list->GetSprite(button);
        ASSERT_NE(sprite, nullptr) << button;
        EXPECT_LE(last.bottom + UI_CONTROL_LIST_ROW_SPACING, sprite->GetRect().top) << button;
    }
}

TEST_F(PalaceCityControlPageTest, GoldenPictureWithAForeignCitysHalfTransparentRow)
{
    // The capital's city view, then a foreign city added below it as the armies view would list it.
    std::unique_ptr<CPalace> palace = OnCityPage(m_Nations[0]->GetId());
    CCastle* foreign = ForeignCity();
    ASSERT_NE(foreign, nullptr);
    // The treaties are cleared after the page was opened, but before the refresh below builds the
    // foreign row, so that row comes out masked and half transparent.
    m_Nations[0]->GetPoliticalTreaties().Clear();
    foreign->GetOwnerNation()->GetPoliticalTreaties().Clear();
    palace->m_ListedCities.push_back(foreign);
    Page(*palace).RefreshCityRows(true);
    // Only the band from y 300 to 630 is compared, across the full width of 1024, so changes above
    // or below it do not affect this picture.
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*palace, CRect(0, 300, 1024, 630)), "palace_city_control_page.png");
}
