// The palace's national information page: the nation's figures summed over its cities (none: zeros, and
// the armies figure is the nation's world armies alone), the army lines with the not-applicable lines
// after them, the tax knob's placement and its ends held to exactly 0 and 1 when dragged past them, the
// ruler's family in the holders (empty holders without spouse or children).
#include "PalaceFixture.h"

#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "palace/PalaceNationInfoPage.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "ui/Texts.h"

#include "support/CampaignRulesFixture.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using InfoPage = CPalaceNationInfoPage;

// Works on a bare rules world without opening a palace, so the figures are checked apart from the
// page that prints them.
TEST(PalaceNationFigures, ANationWithoutCitiesSumsNothingAndCountsItsArmies)
{
    rules::World w;
    CNation* n = w.AddNation(1);
    for (int i = 0; i < 2; ++i)
    {
        CWorldArmy* army = w.c->NewWorldArmy();
        ASSERT_NE(army, nullptr);
        // The nation is given no city, so its own army list is the one source of a non-zero
        // figure: two armies added here, 2 expected below.
        n->GetWorldArmies().Add(army, army->m_nId);
    }
    const SPalaceNationFigures f = PALACE_NationFigures(*n);
    EXPECT_EQ(f.population, 0);
    EXPECT_EQ(f.gold, 0);
    EXPECT_EQ(f.income, 0);
    EXPECT_EQ(f.expense, 0);
    EXPECT_EQ(f.cities, 0);
    EXPECT_EQ(f.reserveUnits, 0);
    EXPECT_EQ(f.supply, 0);
    EXPECT_EQ(f.immigration, 0);
    EXPECT_EQ(f.armies, 2);
}

TEST(PalaceNationFigures, TheTaxKnobPlacesTheRateAndItsEndsGiveExactlyZeroAndOne)
{
    constexpr int X0 = 55, W = 201; // 100 / (w - 1) = 0.5 per pixel
    // The knob stands 8 pixels left of the point it marks, so rate 0 on a bar starting at 55 puts
    // it at 47.
    EXPECT_EQ(PALACE_TaxKnobX(0.0, X0, W), X0 - 8);
    // The full rate stands a whole bar width along, at 55 - 8 + 201 = 248, one pixel beyond the
    // 200 that steps of 0.5 percent would give.
    EXPECT_EQ(PALACE_TaxKnobX(1.0, X0, W), X0 - 8 + W);
    // 25 percent at 0.5 per pixel is 50 pixels, so the knob stands at 55 - 8 + 50 = 97; the
    // reverse check below reads 0.25 back from 97.
    EXPECT_EQ(PALACE_TaxKnobX(0.25, X0, W), X0 - 8 + 50);
    EXPECT_EQ(PALACE_TaxRateAt(X0 - 8, X0, W), 0.0);
    // Positions 40 pixels outside either end must give the same rate as the end itself. The ends
    // are compared exactly, while the computed 0.25 is allowed rounding.
    EXPECT_EQ(PALACE_TaxRateAt(X0 - 8 - 40, X0, W), 0.0);
    EXPECT_EQ(PALACE_TaxRateAt(X0 - 8 + W, X0, W), 1.0);
    EXPECT_EQ(PALACE_TaxRateAt(X0 - 8 + W + 40, X0, W), 1.0);
    EXPECT_DOUBLE_EQ(PALACE_TaxRateAt(X0 - 8 + 50, X0, W), 0.25);
    EXPECT_EQ(PALACE_TaxKnobX(0.5, X0, 1), X0 - 8) << "a bar under 2 pixels divides by nothing";
}

using PalaceNationInfoPageTest = PalaceTest;

TEST_F(PalaceNationInfoPageTest, ThePageShowsTheFamilyFiguresArmyLinesAndTheKnobDragsToEitherEnd)
{
    CNation* nation = m_Nations[0];
    // Set before the palace is built, because the knob's first position is checked against this
    // rate further down.
    nation->m_dNationalTaxRate = 0.2;
    std::unique_ptr<CPalace> palace = Palace();
    ASSERT_NE(palace, nullptr);
    ASSERT_EQ(palace->GetActiveTab(), PalaceIds::TAB_NATION_INFO);
    const CDDSprite* ruler = palace->GetSprite(InfoPage::RULER_PORTRAIT);
    ASSERT_NE(ruler, nullptr);
    EXPECT_FALSE(ruler->IsHidden());
    EXPECT_EQ(ruler->GetImageSet()->GetID(), 100043 + nation->GetRuler()->GetId()) << "its right click opens his card";
    EXPECT_FALSE(palace->GetSprite(InfoPage::SPOUSE_HOLDER)->IsHidden());
    // A portrait sprite exists just for slots that have a child: with two children, slots 0 and 1
    // have one and the later slots give null. Children beyond MAX_CHILDREN get no slot.
    const size_t children = PALACE_RulerChildren(*nation).size();
    for (int i = 0; i < InfoPage::MAX_CHILDREN; ++i)
        EXPECT_EQ(palace->GetSprite(InfoPage::CHILD_PORTRAITS + i) != nullptr,
                  static_cast<size_t>(i) < children)
            << i;

    // The figures: the cities as the read-only sums give them; immigration 0.
    const SPalaceNationFigures f = PALACE_NationFigures(*nation);
    // The page's values begin with a space, so the expected text does too. Digits are plain ASCII,
    // which lets the string be widened character by character.
    const std::string cities = " " + std::to_string(f.cities);
    EXPECT_EQ(palace->GetTextBlock(763723)->GetText(), std::u16string(cities.begin(), cities.end()));
    EXPECT_EQ(palace->GetTextBlock(763735)->GetText(), u" 0");
    // The army lines: the nation's armies first, then the not-applicable lines up to four.
    const int armies = std::min<int>(4, static_cast<int>(nation->GetWorldArmies().GetCount()));
    std::u16string na = u" ";
    na += UI_RemoveTrailingLineFeed(UI_GetLocalText("LOCALTEXT_GCITYPOPUP_NOT_APPLICABLE"));
    for (int i = 0; i < InfoPage::ARMY_LINES; ++i)
    {
        const CTextBlock* v = palace->GetTextBlock(InfoPage::ARMY_VALUES + i);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetText() == na, i >= armies) << i;
    }

    // The knob dragged past either end and back: the rate exactly 0, then 1, then in between.
    const CDDSprite* bar = palace->GetSprite(InfoPage::TAX_BAR);
    const CDDSprite* knob = palace->GetSprite(InfoPage::TAX_KNOB);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetX(), PALACE_TaxKnobX(0.2, bar->GetX(), bar->GetWidth()));
    Post(*palace, WM_LBUTTONDOWN, MK_LBUTTON, On(knob));
    // The moves below change the rate only while the knob is held, so the test stops here if the
    // press missed it.
    ASSERT_EQ(palace->m_nPressedSpriteId, InfoPage::TAX_KNOB);
    MoveTo(*palace, CPt2i(bar->GetX() - 100, knob->GetY() + 2));
    EXPECT_EQ(nation->m_dNationalTaxRate, 0.0);
    EXPECT_EQ(palace->GetTextBlock(InfoPage::TAX_VALUE)->GetText(), u"0%");
    MoveTo(*palace, CPt2i(bar->GetX() + bar->GetWidth() + 100, knob->GetY() + 2));
    EXPECT_EQ(nation->m_dNationalTaxRate, 1.0);
    EXPECT_EQ(palace->GetTextBlock(InfoPage::TAX_VALUE)->GetText(), u"100%");
    MoveTo(*palace, CPt2i(bar->GetX() + bar->GetWidth() / 2, knob->GetY() + 2));
    // The range is wide because the pointer's place on the bar need not match the knob's to the
    // pixel.
    EXPECT_GT(nation->m_dNationalTaxRate, 0.3);
    EXPECT_LT(nation->m_dNationalTaxRate, 0.7);
    Post(*palace, WM_LBUTTONUP, 0, On(knob));
    // The last drag left the rate near the middle, so a drag still active after the release would
    // pull it to 0 at the next move and fail the comparison.
    const double kept = nation->m_dNationalTaxRate;
    MoveTo(*palace, CPt2i(bar->GetX() - 100, knob->GetY() + 2));
    EXPECT_EQ(nation->m_dNationalTaxRate, kept) << "released: the knob stays";
}

TEST_F(PalaceNationInfoPageTest, ARulerWithoutSpouseOrChildrenShowsEmptyHolders)
{
    CNation* nation = m_Nations[0];
    CPerson* ruler = nation->GetRuler();
    ASSERT_NE(ruler, nullptr);
    ruler->m_nSpouseId = -1;
    // Both parent ids are cleared, since the ruler may be recorded as either the father or the
    // mother.
    for (CPerson* child : PALACE_RulerChildren(*nation))
        child->m_nFatherId = child->m_nMotherId = -1;
    ASSERT_TRUE(PALACE_RulerChildren(*nation).empty());
    std::unique_ptr<CPalace> palace = Palace();
    // A missing portrait means no sprite at all, not a hidden one, while the holder behind it
    // stays visible.
    EXPECT_EQ(palace->GetSprite(InfoPage::SPOUSE_PORTRAIT), nullptr);
    EXPECT_FALSE(palace->GetSprite(InfoPage::SPOUSE_HOLDER)->IsHidden());
    for (int i = 0; i < InfoPage::MAX_CHILDREN; ++i)
    {
        EXPECT_EQ(palace->GetSprite(InfoPage::CHILD_PORTRAITS + i), nullptr);
        EXPECT_FALSE(palace->GetSprite(InfoPage::CHILD_HOLDERS + i)->IsHidden());
    }
}

} // namespace

namespace
{
TEST_F(PalaceNationInfoPageTest, GoldenPictureOfTheInformationPage)
{
    // A fixed rate keeps the knob and the percentage the same in each drawing, which the
    // comparison with the stored picture relies on.
    m_Nations[0]->m_dNationalTaxRate = 0.25;
    std::unique_ptr<CPalace> palace = Palace();
    ASSERT_NE(palace, nullptr);
    // The page above the table decoration.
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*palace, CRect(0, 0, 1024, 688)), "palace_nation_information.png");
}
} // namespace
