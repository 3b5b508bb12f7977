// The city screen: its pages, its buttons, city cycling, the first visit, and that looking changes
// nothing in the campaign.
#include "CityScreenFixture.h"

#include "campaign/Castle.h"
#include "campaign/CastleReadings.h"
#include "city/CityScreenArt.h"
#include "engine/DDRenderObject.h"
#include "engine/DDSprite.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "platform/platform.h"
#include "shell/OptionsInfo.h"
#include "shell/gamedefs.h"
#include "support/Golden.h"
#include "support/TextFit.h"
#include "ui/DlgHelp.h"
#include "ui/LabelValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace CityScreenIds;

// Fixture for the main screen's tests. It marks the city as already visited and keeps the first
// nation's capital, on which the tests build their screens. Most state is set on the campaign or
// the options before a screen is built, and the tests then drive the screen with clicks and read
// back its sprites, texts and result fields.
class CityMainScreenTest : public CityScreenTest
{
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        ASSERT_NE(g_pOptions, nullptr);
        g_pOptions->m_bCityVisited = true; // the first visit has its own test
        m_pCapital = m_Nations[0]->GetCapital();
        ASSERT_NE(m_pCapital, nullptr);
    }

    // Two more cities of the capital's nation, under direct control, named around it.
    void GiveCapitalTwoCities()
    {
        CNation* nation = m_Nations[0];
        // The nation's other cities are under self control: the walk passes them by.
        for (CCastle* city : m_pCampaign->GetCastles())
            if (city && city != m_pCapital && city->GetOwnerNation() == nation)
                city->m_nControlFlags = CCastle::CONTROL_SELF;
        // The cities are taken from other nations; the size check in the condition stops the
        // taking at two, and null entries are passed over.
        for (CCastle* city : m_pCampaign->GetCastles())
            if (city && city->GetOwnerNation() != nation && m_Extra.size() < 2)
                m_Extra.push_back(city);
        // A failed ASSERT leaves only this helper, so the calling test would still run on.
        ASSERT_EQ(m_Extra.size(), 2u);
        for (CCastle* city : m_Extra)
        {
            // Ownership is kept twice, in the city and in the nation's own list under the city's
            // id, and both must agree for the city to count as the nation's.
            city->SetOwnerNation(nation);
            nation->GetOwnCities().Add(city, city->GetId());
            // A city under self control or in revolt is passed over by the walk, so both marks are
            // cleared whatever the city had before.
            city->m_nControlFlags = 0;
            city->m_bInRevolt = 0;
        }
        // The capital falls in the middle of the three names, so next and previous lead to two
        // different cities without wrapping.
        m_pCapital->SetName("Mmm");
        m_Extra[0]->SetName("Aaa");
        m_Extra[1]->SetName("Zzz");
    }

    CCastle* m_pCapital = nullptr;
    std::vector<CCastle*> m_Extra;
};

TEST_F(CityMainScreenTest, OpensOnTheBuildingsPageAndSwitchesPagesByItsButtons)
{
    auto screen = Screen(*m_pCapital);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetActivePageButton(), CCityMainScreen::PAGE_BUILDINGS);
    // Column 1 of a button's picture is its pressed state and column 0 its released one; the page
    // buttons keep the pressed column while their page is open.
    EXPECT_EQ(screen->GetSprite(BUILDINGS_BUTTON)->GetCol(), 1);
    EXPECT_FALSE(screen->GetSprite(CITY_PANEL)->IsHidden());
    EXPECT_FALSE(Shown(*screen, 67)); // the information page's texts are hidden
    EXPECT_TRUE(Shown(*screen, 9));   // the panel's population is always there

    Click(*screen, Middle(screen->GetSprite(INFO_BUTTON)));
    EXPECT_EQ(screen->GetActivePageButton(), CCityMainScreen::PAGE_INFO);
    EXPECT_TRUE(screen->GetSprite(CITY_PANEL)->IsHidden());
    EXPECT_FALSE(screen->GetSprite(INFO_PAGE)->IsHidden());
    EXPECT_EQ(screen->GetSprite(BUILDINGS_BUTTON)->GetCol(), 0);
    EXPECT_EQ(screen->GetSprite(INFO_BUTTON)->GetCol(), 1);
    EXPECT_TRUE(Shown(*screen, 67));
    EXPECT_TRUE(Shown(*screen, 143));

    Click(*screen, Middle(screen->GetSprite(PERSONNEL_BUTTON)));
    EXPECT_EQ(screen->GetActivePageButton(), CCityMainScreen::PAGE_PERSONNEL);
    EXPECT_TRUE(screen->GetSprite(INFO_PAGE)->IsHidden());
    EXPECT_TRUE(screen->GetSprite(PERSONNEL_PAGE)->IsHidden()); // its background is never shown
    EXPECT_FALSE(Shown(*screen, 67));
    EXPECT_FALSE(screen->GetSprite(NEW_ARMY_BUTTON)->IsHidden());
    EXPECT_FALSE(screen->IsCloseRequested());
}

TEST_F(CityMainScreenTest, OpensOnTheRequestedPage)
{
    EXPECT_EQ(Screen(*m_pCapital, CCityMainScreen::PAGE_INFO)->GetActivePageButton(), CCityMainScreen::PAGE_INFO);
    EXPECT_EQ(Screen(*m_pCapital, CCityMainScreen::PAGE_PERSONNEL)->GetActivePageButton(),
              CCityMainScreen::PAGE_PERSONNEL);
    // 4711 is no page's id, and such a request falls back to the buildings page.
    EXPECT_EQ(Screen(*m_pCapital, 4711)->GetActivePageButton(), CCityMainScreen::PAGE_BUILDINGS);
}

TEST_F(CityMainScreenTest, TheExitClosesOnlyWhenReleasedOnIt)
{
    auto screen = Screen(*m_pCapital);
    CDDSprite* exit = screen->GetSprite(EXIT_BUTTON);
    ASSERT_NE(exit, nullptr);
    // Press and release are sent apart here, because the button goes down on the press but acts
    // only on a release over it.
    Press(*screen, Middle(exit));
    EXPECT_EQ(exit->GetCol(), 1);
    Release(*screen, CPt2i(500, 400)); // outside
    EXPECT_EQ(exit->GetCol(), 0);
    EXPECT_FALSE(screen->IsCloseRequested());

    Click(*screen, Middle(exit));
    EXPECT_TRUE(screen->IsCloseRequested());
    // The screen opens nothing itself; it leaves its wish in these fields beside the close
    // request. A plain exit leaves them at false and -1.
    EXPECT_FALSE(screen->m_bGoToPalace);
    EXPECT_EQ(screen->m_nNextCityId, -1);
}

TEST_F(CityMainScreenTest, ThePalaceButtonAsksTheMapForThePalace)
{
    auto screen = Screen(*m_pCapital);
    Click(*screen, Middle(screen->GetSprite(PALACE_BUTTON)));
    EXPECT_TRUE(screen->IsCloseRequested());
    EXPECT_TRUE(screen->m_bGoToPalace);
}

// Each tooltip of the screen's bar (the page buttons, the exit, the city arrows and the palace), where it
// opens after the pointer rested on its button on each page: inside the window, and clear of its own
// button and of every other button shown (the toggles and the sprites with a tooltip). With
// VELLGARD_SCREEN_WALK_PICTURES=<folder> each is also written there as a PNG picture.
TEST_F(CityMainScreenTest, EachBarTooltipOpensInsideTheWindowAndOffEveryOtherButton)
{
    // The tooltip's delay is measured on the platform clock, so the test needs the fake one that
    // it can advance by hand; with another clock the cast gives null and the test stops.
    auto* clock = dynamic_cast<plat::FakeClock*>(plat::GetClock());
    ASSERT_NE(clock, nullptr);
    auto screen = Screen(*m_pCapital);
    ASSERT_NE(screen, nullptr);
    const char* folder = std::getenv("VELLGARD_SCREEN_WALK_PICTURES");
    for (const int page :
         {CCityMainScreen::PAGE_BUILDINGS, CCityMainScreen::PAGE_PERSONNEL, CCityMainScreen::PAGE_INFO})
    {
        // A page's value is also the sprite id of its button, so it serves both for the lookup
        // here and for the comparison below.
        Click(*screen, Middle(screen->GetSprite(page)));
        ASSERT_EQ(screen->GetActivePageButton(), page);
        // Gathered anew after each page switch, since the set of shown buttons changes with the
        // page.
        std::vector<const CDDSprite*> buttons;
        for (const auto& entry : screen->GetSpriteMap())
            if (!entry.second->IsHidden() &&
                ((entry.second->GetFlags() & DDRO_TOGGLE) != 0 || entry.second->GetToolTip() != nullptr))
                buttons.push_back(entry.second);
        for (const int id : {PERSONNEL_BUTTON, BUILDINGS_BUTTON, INFO_BUTTON, EXIT_BUTTON, PREVIOUS_CITY,
                             NEXT_CITY, PALACE_BUTTON})
        {
            const CDDSprite* button = screen->GetSprite(id);
            ASSERT_NE(button, nullptr) << id;
            ASSERT_NE(button->GetToolTip(), nullptr) << id;
            // The pointer first goes to a corner, so it leaves the previous button and the next
            // tooltip starts from a fresh hover.
            Post(*screen, WM_MOUSEMOVE, 0, CPt2i(1, 1));
            screen->Action();
            Post(*screen, WM_MOUSEMOVE, 0, Middle(button));
            screen->Action();
            // One Action before the advance lets the screen see the pointer arrive, and one after
            // it sees that the time has passed; without the step in between the tooltip would not
            // be due.
            clock->Advance(1000);
            screen->Action();
            const CDDSprite* tip = button->GetToolTip();
            ASSERT_EQ(screen->GetCurrentToolTip(), tip) << id;
            ASSERT_FALSE(tip->IsHidden()) << id;
            const CRect box = tip->GetRect();
            const std::string name = "page " + std::to_string(page) + ": the tooltip of button " +
                                     std::to_string(id) + " at " + rt::TextFitRect(box);
            // The right and bottom edges are exclusive, so a box whose right edge equals the
            // screen width still fits.
            EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= rt::TEXT_FIT_SCREEN_WIDTH &&
                        box.bottom <= rt::TEXT_FIT_SCREEN_HEIGHT)
                << name << " leaves the window";
            // The hovered button is not left out of this loop, so a tooltip that covers its own
            // button fails too.
            for (const CDDSprite* other : buttons)
                EXPECT_FALSE(rt::RectsOverlap(box, other->GetRect()))
                    << name << " covers button " << other->GetID() << " at "
                    << rt::TextFitRect(other->GetRect());
            // An unset variable gives null and an empty one an empty string; both mean that no
            // pictures are written.
            if (folder && *folder)
            {
                std::filesystem::create_directories(folder);
                screen->BuildRenderList();
                // The image is cleared first so that nothing from the picture of the previous
                // tooltip remains in this one.
                ASSERT_EQ(g_pRenderer->Clear(0), S_OK);
                ASSERT_EQ(g_pRenderer->Render(screen.get()), S_OK);
                EXPECT_TRUE(rt::SavePng(*g_pRenderer->GetScreenImage(),
                                        std::string(folder) + "/city_tooltip_page" + std::to_string(page) +
                                            "_" + std::to_string(id) + ".png"));
            }
        }
    }
}

TEST_F(CityMainScreenTest, CyclingOpensTheNextCityByNameOnThePressedPage)
{
    GiveCapitalTwoCities();
    auto screen = Screen(*m_pCapital, CCityMainScreen::PAGE_INFO);
    Click(*screen, Middle(screen->GetSprite(NEXT_CITY)));
    EXPECT_TRUE(screen->IsCloseRequested());
    EXPECT_EQ(screen->m_nNextCityId, m_Extra[1]->GetId()); // Mmm -> Zzz
    // The open page travels with the city id, so that whoever opens the next screen can keep the
    // player on the same page.
    EXPECT_EQ(screen->m_nNextCityPage, CCityMainScreen::PAGE_INFO);

    // A second screen is built because the first has already asked to close; nothing it did
    // changed the capital.
    auto back = Screen(*m_pCapital, CCityMainScreen::PAGE_PERSONNEL);
    Click(*back, Middle(back->GetSprite(PREVIOUS_CITY)));
    EXPECT_EQ(back->m_nNextCityId, m_Extra[0]->GetId()); // Mmm -> Aaa
    EXPECT_EQ(back->m_nNextCityPage, CCityMainScreen::PAGE_PERSONNEL);
}

TEST_F(CityMainScreenTest, CyclingAloneDoesNothing)
{
    CNation* nation = m_Nations[0];
    // With a single city there is nobody to cycle to anyway; with more, the others are barred, so
    // both kinds of sample data lead to the same case.
    if (nation->GetOwnCities().GetCount() != 1)
        for (CCastle* city : m_pCampaign->GetCastles())
            if (city && city != m_pCapital && city->GetOwnerNation() == nation)
                city->m_nControlFlags = CCastle::CONTROL_SELF; // the others cannot be cycled to
    auto screen = Screen(*m_pCapital);
    Click(*screen, Middle(screen->GetSprite(NEXT_CITY)));
    EXPECT_FALSE(screen->IsCloseRequested());
    EXPECT_EQ(screen->m_nNextCityId, -1);
    // The button comes up again even though the click had no effect.
    EXPECT_EQ(screen->GetSprite(NEXT_CITY)->GetCol(), 0);
}

TEST_F(CityMainScreenTest, TheFirstVisitShowsTheHelpOnceAndStoresTheByte)
{
    // Undoes what SetUp set, before the screen is built, because the flag is read when the screen
    // opens.
    g_pOptions->m_bCityVisited = false;
    auto first = Screen(*m_pCapital);
    EXPECT_NE(dynamic_cast<CDlgHelp*>(first->GetChild()), nullptr);
    // The flag is already set while the help is still open, so the second screen opens without it
    // although the first help was never closed.
    EXPECT_TRUE(g_pOptions->m_bCityVisited);

    auto second = Screen(*m_pCapital);
    EXPECT_EQ(second->GetChild(), nullptr);
    // The flag holds back just the automatic help; F1 still opens it on a later visit.
    Post(*second, WM_KEYDOWN, VK_F1);
    EXPECT_NE(dynamic_cast<CDlgHelp*>(second->GetChild()), nullptr);
}

TEST_F(CityMainScreenTest, BrowsingEveryPageLeavesTheCampaignAsItWas)
{
    // The campaign is compared as bytes, so a change to any stored value is caught and not just to
    // those a test would think to name.
    const std::vector<uint8_t> before = CampaignBytes();
    for (CNation* nation : m_Nations)
    {
        auto screen = Screen(*nation->GetCapital());
        // The information page comes twice, so it is also entered from the buildings page, after
        // the others have been shown.
        for (int button : {INFO_BUTTON, PERSONNEL_BUTTON, BUILDINGS_BUTTON, INFO_BUTTON})
            Click(*screen, Middle(screen->GetSprite(button)));
        screen->RefreshInfoPanel();
    }
    EXPECT_EQ(CampaignBytes(), before);
}

TEST_F(CityMainScreenTest, ACityNotInTheCampaignGivesNoScreen)
{
    SCityScreenRequest request;
    request.castleId = 987654;
    EXPECT_EQ(CITY_MakeMainScreen(*m_pWorld, request), nullptr);
}

TEST_F(CityMainScreenTest, TheMigrationLineIsAPlainNumber)
{
    // The text is the sign and digits after one leading space, with no percent sign or other unit.
    m_pCapital->m_nMigration = -250;
    auto screen = Screen(*m_pCapital, CCityMainScreen::PAGE_INFO);
    EXPECT_EQ(TextOf(*screen, 138), u" -250");
}

// ---- the information panel and page

TEST_F(CityMainScreenTest, HappinessComponentsAboveOneShowAHundredPercent)
{
    // Each component is held to at most 1 before it becomes a percentage: 1.7 and 1.0001 both give
    // 100, while 0.456 gives 45.6, rounded to 46.
    m_pCapital->m_dBasicHappiness = 1.7;
    m_pCapital->m_dEntertainmentHappiness = 0.456;
    m_pCapital->m_dSpiritualHappiness = 1.0001;
    auto screen = Screen(*m_pCapital);
    EXPECT_EQ(TextOf(*screen, 48), u" 100%");
    EXPECT_EQ(TextOf(*screen, 49), u" 46%");
    EXPECT_EQ(TextOf(*screen, 50), u" 100%");
}

TEST_F(CityMainScreenTest, TheCapitalsIncomeAddsItsNationsCityIncomeAnotherCitysNot)
{
    GiveCapitalTwoCities();
    // Two different trade incomes, 7 and 3, so that a mix-up of the cities would show in the sums.
    m_pCapital->m_nTradeIncome = 7;
    m_Extra[0]->m_nTradeIncome = 3;
    auto capital = Screen(*m_pCapital);
    auto other = Screen(*m_Extra[0]);
    const int32_t nationShare = CASTLE_ReadNationCityIncome(*m_Nations[0], 1.0);
    // With a share of 0 the capital's line would look the same with or without it, and the test
    // would prove nothing.
    ASSERT_NE(nationShare, 0);
    EXPECT_EQ(TextOf(*capital, 41),
              UI_FormatValue(EUiValue::Number, CASTLE_ReadTaxIncome(*m_pCapital, false, 1.0) + 7 + nationShare));
    EXPECT_EQ(TextOf(*other, 41), UI_FormatValue(EUiValue::Number, CASTLE_ReadTaxIncome(*m_Extra[0], false, 1.0) + 3));
}

TEST_F(CityMainScreenTest, SelfControlShowsNoPolicyAndTheAutomaticPoliciesByTheirBits)
{
    struct SCase
    {
        int32_t flags;
        const char* control;
        const char* policy;
    };
    // CONTROL_NOT_PLAYER is what turns on the automatic policy; without it the policy is not
    // applicable. Of the automatic ones, no further bit means balanced, military with economic
    // means economy, and military or culture alone mean themselves.
    const SCase cases[] = {
        {CCastle::CONTROL_SELF, "LOCALTEXT_GCITYPOPUP_CITY_SELF_CTRL", "LOCALTEXT_GCITYPOPUP_NOT_APPLICABLE"},
        {0, "LOCALTEXT_GCITYPOPUP_CITY_DIRECT_CTRL", "LOCALTEXT_GCITYPOPUP_NOT_APPLICABLE"},
        {CCastle::CONTROL_NOT_PLAYER, "LOCALTEXT_GCITYPOPUP_DIRECT_CTRL_AUTO", "LOCALTEXT_GCITYPOPUP_GOV_POLICY_BALANCED"},
        {CCastle::CONTROL_NOT_PLAYER | CCastle::CONTROL_MILITARY | CCastle::CONTROL_ECONOMIC,
         "LOCALTEXT_GCITYPOPUP_DIRECT_CTRL_AUTO", "LOCALTEXT_GCITYPOPUP_GOV_POLICY_ECO"},
        {CCastle::CONTROL_NOT_PLAYER | CCastle::CONTROL_MILITARY, "LOCALTEXT_GCITYPOPUP_DIRECT_CTRL_AUTO",
         "LOCALTEXT_GCITYPOPUP_GOV_POLICY_MILITARY"},
        {CCastle::CONTROL_NOT_PLAYER | CCastle::CONTROL_CULTURE, "LOCALTEXT_GCITYPOPUP_DIRECT_CTRL_AUTO",
         "LOCALTEXT_GCITYPOPUP_GOV_POLICY_CULTURE"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.policy);
        // The flags are set before the screen is built, and each case gets a screen of its own, so
        // no text is left over from the case before.
        m_pCapital->m_nControlFlags = c.flags;
        auto screen = Screen(*m_pCapital, CCityMainScreen::PAGE_INFO);
        EXPECT_EQ(TextOf(*screen, 141), u" " + Text(c.control));
        EXPECT_EQ(TextOf(*screen, 143), u" " + Text(c.policy));
    }
}

// ---- art by civilisation

TEST(CityScreenArtTable, MongoliaTakesChinasPiecesAndAnUnknownCivilisationEgypts)
{
    const SCityScreenArt& china = CITY_GetScreenArt(6, "test");
    const SCityScreenArt& mongolia = CITY_GetScreenArt(7, "test");
    EXPECT_EQ(mongolia.CityPanelPath(), china.CityPanelPath());
    EXPECT_EQ(mongolia.LeftColumnPath(), "images\\wrld\\wrld_dlg_bkgnd_CityMain_ColumnCh2.BMP");
    EXPECT_EQ(mongolia.InfoButtonPath(), "images\\wrld\\dlgCityMain_btn_CityInfoChina.BMP");
    // 0, 9 and -1 lie outside the known civilisations 1 to 8, and each gets Egypt's set instead of
    // a failure.
    for (int civ : {0, 9, -1})
    {
        const SCityScreenArt& art = CITY_GetScreenArt(civ, "test");
        EXPECT_EQ(art.StripPath(), "images\\wrld\\dlgCityMain_btn_CityBkgnd.BMP");
        EXPECT_EQ(art.InfoButtonPath(), "images\\wrld\\dlgCityMain_btn_CityInfoEgypt.bmp");
    }
    EXPECT_EQ(CITY_GetScreenArt(1, "test").StripPath(), "images\\wrld\\dlgCityMain_btn_RomeCityBkgnd.BMP");
    EXPECT_EQ(CITY_GetScreenArt(3, "test").infoButtonZ, 32717);
}

TEST_F(CityMainScreenTest, AllPiecesOfEveryCivilisationLoadAndOnlyAPortHasTheNewFleetButton)
{
    // The range takes in 0, which falls back to Egypt's art, and 7, which borrows China's, so the
    // fallbacks are loaded as well.
    for (int civ = 0; civ <= 8; ++civ)
    {
        SCOPED_TRACE(civ);
        // The civilisation must be stored before the screen is built, as the screen picks its
        // pictures for the city it opens on.
        m_pCapital->SetStoredCivilization(civ);
        auto screen = Screen(*m_pCapital);
        for (int id : {CITY_PANEL, INFO_PAGE, LEFT_COLUMN, RIGHT_COLUMN, STRIP, PERSONNEL_BUTTON, BUILDINGS_BUTTON,
                       INFO_BUTTON, EXIT_BUTTON, PALACE_BUTTON, NEXT_CITY, PREVIOUS_CITY, NEW_ARMY_BUTTON,
                       STAFF_BUTTON, REFILL_BUTTON, DISBAND_BUTTON})
            EXPECT_NE(screen->GetSprite(id), nullptr) << id;
        // The buildings page: build buttons 33 .. 38, markers 40 .. 44, icons 53 .. 58, city pictures 59 .. 63.
        for (int id = 33; id <= 63; ++id)
        {
            // Leaves out 39 and 45 to 52, for which no sprite is demanded here.
            if (id < 39 || (id >= 40 && id <= 44) || id >= 53)
            {
                EXPECT_NE(screen->GetSprite(id), nullptr) << id;
            }
        }
        // Comparing the two truth values checks both directions: a port must have the sprite, and
        // a city without a harbour must have none, not a hidden one.
        EXPECT_EQ(screen->GetSprite(NEW_FLEET_BUTTON) != nullptr, m_pCapital->HasHarbour());
        EXPECT_EQ(screen->GetSprite(CCityBuildingsPage::SEA_PICTURE) != nullptr, m_pCapital->HasHarbour());
    }
}
} // namespace
