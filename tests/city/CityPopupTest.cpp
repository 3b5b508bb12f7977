// The city popup: what it shows of own and foreign cities, its buttons, and the control choice.
#include "CityScreenFixture.h"

#include "base/MyWideString.h"
#include "campaign/Castle.h"
#include "campaign/CityControl.h"
#include "campaign/WorldArmy.h"
#include "city/CityFigures.h"
#include "city/CityPopup.h"
#include "engine/TextBlock.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "ui/LabelValue.h"

#include <gtest/gtest.h>

namespace
{
// Works on popups made one at a time over the freshly read campaign, with nation 0 as the player
// and nation 1 as the foreigner. A test sets the campaign first and then makes the popup; after a
// further change it makes a new popup instead of expecting the old one to follow. Results are read
// from text blocks and sprites, or from the close request and m_nChosenAction after a click.
class CityPopupTest : public CityScreenTest
{
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        m_pPlayer = m_Nations[0];
        m_pForeign = m_Nations[1];
        m_pCampaign->SetPlayerNationId(m_pPlayer->GetId());
        // The treaty is taken out of both nations' sets, so a test starts with none whichever side
        // is asked.
        m_pPlayer->GetPoliticalTreaties().Remove(m_pForeign->GetId());
        m_pForeign->GetPoliticalTreaties().Remove(m_pPlayer->GetId());
    }

    // Ownership passes through release() to the derived pointer. The static_cast is unchecked, so
    // it holds only while CITY_MakePopup makes a CCityPopup for every request.
    std::unique_ptr<CCityPopup> Popup(const CCastle& city, bool foreign)
    {
        SCityPopupRequest request;
        request.position = CPt2i(213, 171);
        request.castleId = city.GetId();
        request.foreignCity = foreign;
        std::unique_ptr<CDDDlgCityPopup> made = CITY_MakePopup(*m_pWorld, request);
        return std::unique_ptr<CCityPopup>(static_cast<CCityPopup*>(made.release()));
    }

    // The popup's own point of a screen point inside it.
    static CPt2i At(const CDDDialog& d, int x, int y) { return CPt2i(d.GetDialogRect().left + x, d.GetDialogRect().top + y); }

    CNation* m_pPlayer = nullptr;
    CNation* m_pForeign = nullptr;
};

TEST_F(CityPopupTest, AForeignCityWithoutATreatyShowsOnlyItsPopulation)
{
    CCastle* city = m_pForeign->GetCapital();
    auto popup = Popup(*city, true);
    EXPECT_EQ(TextOf(*popup, 15), UI_FormatValue(EUiValue::Number, city->GetPopulation()));
    // A concealed figure keeps its block and reads " ?", with a leading space. Blocks 24 and 25
    // below are not made at all, which is why they are tested for null instead.
    for (int id : {17, 21, 22, 23, 37, 67, 28, 34})
        EXPECT_EQ(TextOf(*popup, id), u" ?") << id;
    EXPECT_EQ(popup->GetTextBlock(24), nullptr);
    EXPECT_EQ(popup->GetTextBlock(25), nullptr);
    EXPECT_EQ(popup->GetSprite(CCityPopup::CONTROL_BUTTON), nullptr);
    EXPECT_FALSE(popup->GetSprite(CCityPopup::TREATY_BUTTON)->IsHidden());

    // Only the player's set gets the entry, and that alone must reveal the treasury. The first
    // popup was made before the treaty, hence a second one.
    m_pPlayer->GetPoliticalTreaties().Insert(m_pForeign->GetId());
    auto withTreaty = Popup(*city, true);
    EXPECT_EQ(TextOf(*withTreaty, 17), UI_FormatValue(EUiValue::Number, city->GetResources().m_nTreasury));
}

TEST_F(CityPopupTest, AClickOutsideAForeignPopupClosesItWithoutATreatyTheButtonAsksForOne)
{
    CCastle* city = m_pForeign->GetCapital();
    auto popup = Popup(*city, true);
    // The point is on the screen, not relative to the popup placed at (213, 171). A plain close
    // must leave ACTION_NONE, since the chosen action is what tells it from the treaty button's
    // close.
    Click(*popup, CPt2i(5, 5));
    EXPECT_TRUE(popup->IsCloseRequested());
    EXPECT_EQ(popup->m_nChosenAction, CDDDlgCityPopup::ACTION_NONE);

    auto asked = Popup(*city, true);
    Click(*asked, Middle(asked->GetSprite(CCityPopup::TREATY_BUTTON)));
    EXPECT_TRUE(asked->IsCloseRequested());
    EXPECT_EQ(asked->m_nChosenAction, CDDDlgCityPopup::ACTION_DIPLOMACY);
}

TEST_F(CityPopupTest, TheControlListOffersFiveOrSixOptions)
{
    CCastle* capital = m_pPlayer->GetCapital();
    EXPECT_EQ(Popup(*capital, false)->ControlOptionCount(), 5);
    CCastle* other = nullptr;
    // No break, so the last match wins. Cities of m_pForeign are left out, which keeps that
    // nation's holdings whole.
    for (CCastle* c : m_pCampaign->GetCastles())
        if (c && c != capital && c->GetOwnerNation() != m_pForeign)
            other = c;
    ASSERT_NE(other, nullptr);
    // Ownership is kept in two places, the city's owner and the nation's list of cities; both are
    // set so that they agree.
    other->SetOwnerNation(m_pPlayer);
    m_pPlayer->GetOwnCities().Add(other, other->GetId());
    other->m_nControlFlags = 0;
    auto direct = Popup(*other, false);
    EXPECT_EQ(direct->ControlOptionCount(), 6);
    // The list's six rows and its buttons lie on its background.
    Click(*direct, Middle(direct->GetSprite(CCityPopup::CONTROL_BUTTON)));
    auto* six = dynamic_cast<CDDDlgMessageWithOptions*>(direct->GetChild());
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(six->GetOptionCount(), 6);
    const CRect box = six->GetDialogRect();
    // The ids run on from the OK button through the option rows: with six options the last id
    // tested is 7.
    for (int id = CDDDlgMessageWithOptions::OK_BUTTON_ID; id <= six->GetOptionCount() + 1; ++id)
    {
        const CDDSprite* sprite = six->GetSprite(id);
        ASSERT_NE(sprite, nullptr) << id;
        EXPECT_GE(sprite->GetX(), box.left) << id;
        EXPECT_GE(sprite->GetY(), box.top) << id;
        // A sprite may end exactly on the box's right or bottom edge, but not beyond it.
        EXPECT_LE(sprite->GetX() + sprite->GetWidth(), box.right) << id;
        EXPECT_LE(sprite->GetY() + sprite->GetHeight(), box.bottom) << id;
    }
    // The same city under CONTROL_SELF loses one option, from six to five; the flags are read by a
    // new popup.
    other->m_nControlFlags = CCastle::CONTROL_SELF;
    auto self = Popup(*other, false);
    EXPECT_EQ(self->ControlOptionCount(), 5);

    CDDSprite* control = self->GetSprite(CCityPopup::CONTROL_BUTTON);
    ASSERT_NE(control, nullptr);
    Click(*self, Middle(control));
    auto* list = dynamic_cast<CDDDlgMessageWithOptions*>(self->GetChild());
    ASSERT_NE(list, nullptr);
    // The list opens as a child, so the popup beneath it must stay open.
    EXPECT_FALSE(self->IsCloseRequested());
}

TEST_F(CityPopupTest, ArmiesSuppliesUnrestAndThePictureBySize)
{
    CCastle* capital = m_pPlayer->GetCapital();
    // A supply of exactly one calls for the singular word, and the plural must then be absent.
    capital->GetResources().m_nSupplies = 1;
    capital->GetResources().m_nPopulation = 80000;
    auto popup = Popup(*capital, false);
    EXPECT_NE(TextOf(*popup, 25).find(Text("LOCALTEXT_GCITYPOPUP_SUPPLY")), std::u16string::npos);
    EXPECT_EQ(TextOf(*popup, 25).find(Text("LOCALTEXT_GCITYPOPUP_SUPPLIES")), std::u16string::npos);
    ASSERT_NE(popup->GetSprite(CCityPopup::CITY_PICTURE), nullptr);
    // A population of 80000 selects picture column 3.
    EXPECT_EQ(popup->GetSprite(CCityPopup::CITY_PICTURE)->GetCol(), 3);
    const size_t land = CITY_ArmiesOfKind(*capital, CWorldArmy::KIND_LAND).size();
    // The sample decides how many land armies there are, so the expected word is worked out: none
    // or one takes the singular, two or more the plural. The space and comma in the search bound
    // the word on both sides.
    const char* word = land > 1 ? "LOCALTEXT_GCITYPOPUP_MILITARY_ARMIES" : "LOCALTEXT_GCITYPOPUP_MILITARY_ARMY";
    EXPECT_NE(TextOf(*popup, 23).find(u" " + Text(word) + u","), std::u16string::npos) << land;

    capital->m_bInRevolt = 1;
    // In revolt the unrest text takes the place of the population block, while the picture stays.
    auto unrest = Popup(*capital, false);
    EXPECT_EQ(TextOf(*unrest, CCityPopup::UNREST_TEXT), Text("LOCALTEXT_WRLD_CITY_IN_CHAOS_OURS"));
    EXPECT_EQ(unrest->GetTextBlock(15), nullptr);
    EXPECT_NE(unrest->GetSprite(CCityPopup::CITY_PICTURE), nullptr);
}

TEST_F(CityPopupTest, TheMilitaryChoiceOnTheCapitalMakesEveryArmyAutomaticAndDirectControlUndoesIt)
{
    // Two armies of the player's nation (the sample campaign's armies join their nations on the map).
    CNation* nation = m_pPlayer;
    std::vector<CWorldArmy*> armies;
    for (int i = 0; i < 2; ++i)
    {
        CWorldArmy* army = m_pCampaign->NewWorldArmy();
        ASSERT_NE(army, nullptr);
        army->SetHomeCity(nation->GetCapital());
        nation->GetWorldArmies().Add(army, army->m_nId);
        armies.push_back(army);
    }
    CCastle* capital = nation->GetCapital();
    // Cleared first, so that a 1 found later can only come from the control call.
    for (CWorldArmy* army : armies)
        army->m_bAutomatic = 0;
    ASSERT_TRUE(CAMPAIGN_SetCityControl(*capital, CITY_CONTROL_AUTO_MILITARY));
    for (CWorldArmy* army : armies)
        EXPECT_EQ(army->m_bAutomatic, 1);
    // Masking and comparing with both flags demands both; a test for nonzero would pass with
    // either one.
    EXPECT_EQ(capital->m_nControlFlags & (CCastle::CONTROL_NOT_PLAYER | CCastle::CONTROL_MILITARY),
              CCastle::CONTROL_NOT_PLAYER | CCastle::CONTROL_MILITARY);
    ASSERT_TRUE(CAMPAIGN_SetCityControl(*capital, CITY_CONTROL_DIRECT));
    for (CWorldArmy* army : armies)
        EXPECT_EQ(army->m_bAutomatic, 0);
    EXPECT_TRUE(capital->IsDirectControl());
    EXPECT_EQ(capital->m_nControlFlags & CCastle::CONTROL_NOT_PLAYER, 0);
    // A choice outside the known ones is refused with false.
    EXPECT_FALSE(CAMPAIGN_SetCityControl(*capital, 7));
}

TEST_F(CityPopupTest, BrowsingPopupsLeavesTheCampaignAsItWas)
{
    const std::vector<uint8_t> before = CampaignBytes();
    // Empty slots in the castle list are skipped. Each popup is a temporary destroyed at the end
    // of its statement, so both making and destroying it fall between the two snapshots.
    for (CCastle* city : m_pCampaign->GetCastles())
        if (city)
            Popup(*city, city->GetOwnerNation() != m_pPlayer);
    EXPECT_EQ(CampaignBytes(), before);
}
} // namespace
