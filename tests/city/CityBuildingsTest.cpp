// The city screen's buildings page, the building dialogs' frame with the market, and the city hall.
#include "CityScreenFixture.h"

#include "base/Date.h"
#include "campaign/Castle.h"
#include "campaign/CastleReadings.h"
#include "campaign/CityControl.h"
#include "city/BuildingDialog.h"
#include "city/CityBuildings.h"
#include "city/CityFigures.h"
#include "city/CityHall.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/OptionsInfo.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "ui/LabelValue.h"

#include <gtest/gtest.h>

namespace
{
// Ids on the city screen. Each building has a button and a picture whose id is 20 higher: the
// market 35 and 55, the city hall 38 and 58, the barracks 33 and 53. The market's marker for a
// building site is 42.
constexpr int MARKET_BUTTON = 35;
constexpr int CITY_HALL_BUTTON = 38;

// Fixture for the buildings page, the dialogs opened from it and the city hall, all on the first
// nation's capital. AllStanding and Missing put the city into a known state, which has to happen
// before a screen or dialog is made from it. The factory's dialogs are checked for what they show,
// while the city hall changes the city during a drag and has to restore it on Cancel.
class CityBuildingsTest : public CityScreenTest
{
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        // The options are a global that the base SetUp has to have made. The flag is set before a
        // test opens its first city screen.
        ASSERT_NE(g_pOptions, nullptr);
        g_pOptions->m_bCityVisited = true;
        m_pCapital = m_Nations[0]->GetCapital();
        ASSERT_NE(m_pCapital, nullptr);
    }

    // Every building standing and finished, with a limit and a budget.
    static void AllStanding(CCastle& city)
    {
        CCastleResource& r = city.GetResources();
        r.m_nBarracksBuilt = r.m_nMarketsBuilt = r.m_nStablesBuilt = r.m_nArenasBuilt = r.m_nLibrariesBuilt = 1;
        // The sixth counter belongs to the city hall. At 0 a click on the city hall asks the build
        // question instead of opening its dialog.
        r.m_nSlot5Counter = 1;
        for (CCastleBuilding& slot : city.m_aBuildings)
        {
            slot.m_bUnderConstruction = 0;
            slot.m_nLevel = 100;
            slot.m_nRequirement = 400;
            slot.m_nBudget = 120;
        }
    }
    static void Missing(CCastle& city, int slot)
    {
        CCastleResource& r = city.GetResources();
        // The table is in slot order, so the slot's number picks its counter. A new slot must not
        // be put in the middle of it.
        int32_t* counters[] = {&r.m_nBarracksBuilt, &r.m_nMarketsBuilt, &r.m_nStablesBuilt, &r.m_nArenasBuilt,
                               &r.m_nLibrariesBuilt, &r.m_nSlot5Counter};
        // Slots from 6 up have no counter here, and for them just the flag and the level are
        // cleared. The limit and the budget stay as they were in either case.
        if (slot >= 0 && slot < 6)
            *counters[slot] = 0;
        city.m_aBuildings[slot].m_bUnderConstruction = 0;
        city.m_aBuildings[slot].m_nLevel = 0;
    }

    // The build question of the button, answered with OK; the screen's child afterwards.
    CDDDialog* AskAndConfirm(CCityMainScreen& screen, int button, const std::function<void()>& whileOpen = {})
    {
        // Plays the whole exchange: the button opens the question, OK answers it and the screen's
        // Action carries it out. The result is what the screen shows next, null after a started
        // build or a notice when the gold is short.
        Click(screen, Middle(screen.GetSprite(button)));
        auto* question = dynamic_cast<CDDDlgConfirm*>(screen.GetChild());
        EXPECT_NE(question, nullptr);
        if (!question)
            return nullptr;
        // The page has to remember which button asked, since the question itself is the same for
        // every building.
        EXPECT_EQ(screen.GetBuildingsPage().GetPendingBuildButton(), button);
        // Runs between the question and its answer, so a test can change the city while the player
        // is still deciding. An empty function tests as false and is skipped.
        if (whileOpen)
            whileOpen();
        Click(*question, Middle(question->GetSprite(CDDDlgConfirm::OK_BUTTON_ID)));
        screen.Action();
        return screen.GetChild();
    }

    std::unique_ptr<CDDDlgCityHallManagement> Hall(CCastle& city)
    {
        // The city hall is made directly, not by the factory the other buildings use, and is
        // placed where the page would put it.
        return std::make_unique<CDDDlgCityHallManagement>(
            CITY_BuildingBackgroundPath(city.GetCivilization(), ECityBuilding::CityHall).c_str(),
            CCityBuildingsPage::CITY_HALL_AT, city);
    }
    // Drags the knob to the screen x and lets it go there.
    static void Drag(CDDDialog& dialog, int knob, int x)
    {
        const CDDSprite* sprite = dialog.GetSprite(knob);
        ASSERT_NE(sprite, nullptr) << knob;
        // Pressing at the middle and moving along the same y makes the drag purely horizontal. The
        // x is a screen position, so 0 and 2000 stand for beyond the left and right ends.
        const CPt2i from = Middle(sprite);
        Press(dialog, from);
        Post(dialog, WM_MOUSEMOVE, MK_LBUTTON, CPt2i(x, from.y));
        Release(dialog, CPt2i(x, from.y));
    }

    // Points into the campaign SetUp read. A test that reads the sample again has to fetch the
    // capital anew.
    CCastle* m_pCapital = nullptr;
};

// ---- building

TEST_F(CityBuildingsTest, ABuildStartsAtExactlyItsPriceAndAGoldShortChangesNothing)
{
    struct SCase
    {
        int goldAboveCost;
        bool started;
    };
    for (const SCase c : {SCase{0, true}, SCase{-1, false}})
    {
        // Each case starts from a freshly read campaign, because a started build would spoil the
        // next one. The world is rebuilt on the new campaign and the city is looked up again,
        // since m_pCapital belongs to the earlier reading.
        ReadSampleCampaign();
        m_pWorld = std::make_unique<CCampaignWorld>(m_pCampaign.get());
        CCastle& city = *m_Nations[0]->GetCapital();
        Missing(city, CCastle::SLOT_MARKET);
        const int32_t cost = city.GetBuildingCost(CCastle::SLOT_MARKET);
        // One case has exactly the price, the other one gold piece less, so the test holds the
        // comparison to "at least the price".
        city.GetResources().m_nTreasury = cost + c.goldAboveCost;
        auto screen = Screen(city);
        // Taken after the screen is open, so the comparison covers just the question, its answer
        // and the notice.
        const std::vector<uint8_t> before = CampaignBytes();
        CDDDialog* after = AskAndConfirm(*screen, MARKET_BUTTON);
        EXPECT_EQ(city.m_aBuildings[CCastle::SLOT_MARKET].IsUnderConstruction(), c.started) << c.goldAboveCost;
        EXPECT_EQ(screen->GetSprite(MARKET_BUTTON)->GetCol(), 0);
        if (c.started)
        {
            // Paying the exact price leaves 0, so the full cost is taken at the start of the
            // build.
            EXPECT_EQ(city.GetResources().m_nTreasury, 0);
            EXPECT_FALSE(screen->GetSprite(42)->IsHidden()); // the marker
            EXPECT_EQ(after, nullptr);
        }
        else
        {
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(after->GetTypeId(), DDDLG_TYPE_NOTICE);
            EXPECT_EQ(TextOf(*after, CCityBuildingsPage::NOT_ENOUGH_GOLD_TEXT), Text("LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD"));
            EXPECT_EQ(CampaignBytes(), before);
        }
    }
}

TEST_F(CityBuildingsTest, APriceThatChangesWhileTheQuestionIsOpenIsComparedAndPaidAtItsNewValue)
{
    CCastle& city = *m_pCapital;
    Missing(city, CCastle::SLOT_MARKET);
    CCastleBuilding& slot = city.m_aBuildings[CCastle::SLOT_MARKET];
    const int32_t asked = city.GetBuildingCost(CCastle::SLOT_MARKET);
    // The extra 1000 covers a price that rises while the question is open, so the build is not
    // refused for lack of gold.
    city.GetResources().m_nTreasury = asked + 1000;
    auto screen = Screen(city);
    int32_t paid = 0;
    AskAndConfirm(*screen, MARKET_BUTTON,
                  [&]
                  {
                      // One more month of construction changes the price after the question has
                      // already shown the old one.
                      slot.m_nConstructionMonths += 1;
                      paid = city.GetBuildingCost(CCastle::SLOT_MARKET);
                  });
    // Without a real change of price the last check would pass whichever price was used. It also
    // stops the test if the question never opened, since the capital's treasury would then be
    // compared with a paid amount of 0.
    ASSERT_NE(paid, asked);
    EXPECT_TRUE(slot.IsUnderConstruction());
    EXPECT_EQ(city.GetResources().m_nTreasury, asked + 1000 - paid);
}

TEST_F(CityBuildingsTest, TheQuestionShowsThePriceAndCancelChangesNothing)
{
    CCastle& city = *m_pCapital;
    Missing(city, CCastle::SLOT_MARKET);
    // More than enough gold, so Cancel is the one reason for the city to stay as it was.
    city.GetResources().m_nTreasury = 99999;
    auto screen = Screen(city);
    const std::vector<uint8_t> before = CampaignBytes();
    Click(*screen, Middle(screen->GetSprite(MARKET_BUTTON)));
    auto* question = dynamic_cast<CDDDlgConfirm*>(screen->GetChild());
    ASSERT_NE(question, nullptr);
    // The formatted number begins with a character the message does not have, so substr(1) cuts it
    // off. The price is then searched for as a line of its own, with a line break before it and a
    // full stop after it.
    const std::u16string price = UI_FormatValue(EUiValue::Number, city.GetBuildingCost(CCastle::SLOT_MARKET)).substr(1);
    EXPECT_NE(TextOf(*question, CDDDlgConfirm::MESSAGE_BLOCK_ID).find(u"\n" + price + u"."), std::u16string::npos);
    Click(*question, Middle(question->GetSprite(CDDDlgConfirm::CANCEL_BUTTON_ID)));
    screen->Action();
    EXPECT_EQ(screen->GetChild(), nullptr);
    EXPECT_EQ(CampaignBytes(), before);
}

// ---- the page

TEST_F(CityBuildingsTest, TheCityPicturesGrowWithThePopulation)
{
    struct SCase
    {
        int32_t population;
        int shown; // pictures 59 .. 59 + shown - 1
    };
    // One screen: leaving the page hides the pictures, coming back shows them for the population then.
    auto screen = Screen(*m_pCapital);
    // 30001 shows the first picture and 30000 does not, so the limit has to be passed, not just
    // reached. The fall from one picture to none also checks that a picture shown before is hidden
    // again.
    for (const SCase c : {SCase{30001, 1}, SCase{30000, 0}, SCase{50000, 2}, SCase{400000, 5}})
    {
        // The page is left and entered again after the change, because it is on entering that the
        // pictures are chosen.
        m_pCapital->GetResources().m_nPopulation = c.population;
        screen->ShowPage(CCityMainScreen::PAGE_INFO);
        EXPECT_TRUE(screen->GetSprite(CCityBuildingsPage::FIRST_CITY_PICTURE)->IsHidden());
        screen->ShowPage(CCityMainScreen::PAGE_BUILDINGS);
        for (int n = 0; n < 5; ++n)
            EXPECT_EQ(!screen->GetSprite(CCityBuildingsPage::FIRST_CITY_PICTURE + n)->IsHidden(), n < c.shown)
                << c.population << " picture " << n;
    }
}

TEST_F(CityBuildingsTest, StandingBuiltAndMissingBuildingsAndTheIconColumnAboveLevel66)
{
    CCastle& city = *m_pCapital;
    AllStanding(city);
    Missing(city, CCastle::SLOT_MARKET);
    struct SCase
    {
        int level;
        int column;
    };
    // 66 still draws the first column and 67 the second, so the change comes above 66. Each level
    // gets a new screen.
    for (const SCase c : {SCase{66, 0}, SCase{67, 1}})
    {
        city.m_aBuildings[CCastle::SLOT_MARKET].m_bUnderConstruction = 1;
        city.m_aBuildings[CCastle::SLOT_MARKET].m_nLevel = c.level;
        auto screen = Screen(city);
        const CDDSprite* icon = screen->GetSprite(55);
        EXPECT_FALSE(icon->IsHidden());
        EXPECT_EQ(icon->GetCol(), c.column) << c.level;
        EXPECT_FALSE(screen->GetSprite(42)->IsHidden());
        // A started building opens its dialog like a standing one.
        Click(*screen, Middle(screen->GetSprite(MARKET_BUTTON)));
        ASSERT_NE(screen->GetChild(), nullptr);
        EXPECT_EQ(screen->GetChild()->GetTypeId(), DDDLG_TYPE_MARKET_MANAGEMENT);
    }
    // The level is still 67 from the last case, but with the flag off and the counter at 0 the
    // market counts as not there. Its picture and marker are hidden whatever the level says.
    city.m_aBuildings[CCastle::SLOT_MARKET].m_bUnderConstruction = 0;
    auto screen = Screen(city);
    EXPECT_TRUE(screen->GetSprite(55)->IsHidden());
    EXPECT_EQ(screen->GetSprite(MARKET_BUTTON)->GetCol(), 0);
    EXPECT_TRUE(screen->GetSprite(42)->IsHidden());
    EXPECT_EQ(screen->GetSprite(53)->GetCol(), 2); // the barracks stand
    // The button's column tells the same story as the picture: 1 for the standing barracks, 0 for
    // the market that can still be built.
    EXPECT_EQ(screen->GetSprite(33)->GetCol(), 1);
}

TEST_F(CityBuildingsTest, ACityHallCounterOf0DrawsItStandingAndAClickAsksItsQuestion)
{
    CCastle& city = *m_pCapital;
    AllStanding(city);
    Missing(city, CCastle::SLOT_RESERVED);
    auto screen = Screen(city);
    // The city hall differs from the other buildings: its picture is shown as standing even with a
    // counter of 0, while its click behaves as for a building not yet built.
    EXPECT_EQ(screen->GetSprite(58)->GetCol(), 2);
    EXPECT_FALSE(screen->GetSprite(58)->IsHidden());
    Click(*screen, Middle(screen->GetSprite(CITY_HALL_BUTTON)));
    ASSERT_NE(screen->GetChild(), nullptr);
    EXPECT_EQ(screen->GetChild()->GetTypeId(), DDDLG_TYPE_CONFIRM);
    EXPECT_EQ(screen->GetBuildingsPage().GetPendingBuildButton(), CITY_HALL_BUTTON);
    EXPECT_EQ(screen->GetSprite(CITY_HALL_BUTTON)->GetCol(), 1);

    // The screen that asked is left as it is, with its question open, and a second one is made for
    // the changed counter.
    city.GetResources().m_nSlot5Counter = 1;
    auto standing = Screen(city);
    Click(*standing, Middle(standing->GetSprite(CITY_HALL_BUTTON)));
    ASSERT_NE(standing->GetChild(), nullptr);
    EXPECT_EQ(standing->GetChild()->GetTypeId(), DDDLG_TYPE_CITY_HALL_MANAGEMENT);
}

TEST_F(CityBuildingsTest, AClickOnABuildingsPictureAnswersAsItsButton)
{
    CCastle& city = *m_pCapital;
    AllStanding(city);
    Missing(city, CCastle::SLOT_LIBRARY);
    city.m_aBuildings[CCastle::SLOT_MARKET].m_bUnderConstruction = 1;
    city.m_aBuildings[CCastle::SLOT_MARKET].m_nLevel = 40;
    // AllStanding set this counter to 1. It goes back to 0 so that the market is a first building
    // site and not a standing one.
    city.GetResources().m_nMarketsBuilt = 0;
    struct SCase
    {
        int icon;
        int32_t cityHallCounter;
        int childType; // -1: nothing opens
    };
    const SCase cases[] = {
        {58, 1, DDDLG_TYPE_CITY_HALL_MANAGEMENT},
        {58, 0, DDDLG_TYPE_CONFIRM}, // drawn standing, asks its question as its button does
        {53, 1, DDDLG_TYPE_BARRACKS_MANAGEMENT},
        {55, 1, DDDLG_TYPE_MARKET_MANAGEMENT}, // being built
    };
    for (const SCase& c : cases)
    {
        // The counter is set before the screen is made, as the screen draws its pictures from the
        // city's state.
        city.GetResources().m_nSlot5Counter = c.cityHallCounter;
        auto screen = Screen(city);
        const CDDSprite* icon = screen->GetSprite(c.icon);
        ASSERT_NE(icon, nullptr);
        ASSERT_FALSE(icon->IsHidden()) << c.icon;
        // Low in the middle: the house, drawn in every cell (the scaffolding's sky is transparent).
        Click(*screen, CPt2i(icon->GetX() + icon->GetWidth() / 2, icon->GetY() + icon->GetHeight() - 8));
        ASSERT_NE(screen->GetChild(), nullptr) << c.icon;
        EXPECT_EQ(screen->GetChild()->GetTypeId(), c.childType) << c.icon;
    }
    // A missing building shows no picture: a click where it would stand opens nothing.
    auto screen = Screen(city);
    const CDDSprite* library = screen->GetSprite(56);
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->IsHidden());
    // The hidden picture still has a place and a size, so the click goes exactly where the library
    // would stand and has to be ignored there.
    Click(*screen, Middle(library));
    EXPECT_EQ(screen->GetChild(), nullptr);
}

// ---- the frame

TEST_F(CityBuildingsTest, UnderConstructionShowsOnlyTheTitleTheMonthsLeftAndOk)
{
    CCastle& city = *m_pCapital;
    CCastleBuilding& slot = city.m_aBuildings[CCastle::SLOT_MARKET];
    slot.m_bUnderConstruction = 1;
    // Five months from month 3 of the year 200, looked at in month 5: two have passed, so the line
    // has to begin with "3 ". The space after the digit keeps a number such as 30 from matching.
    slot.m_nConstructionMonths = 5;
    slot.m_ConstructionStart = CDate(200, 3);
    std::unique_ptr<CCityBuildingDialog> market(
        CITY_NewBuildingDialog(ECityBuilding::Market, "images\\wrld\\dlgCityMain_RomeMarket_BuildQuestion_bkgnd.BMP", city,
                               CDate(200, 5)));
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(TextOf(*market, CCityBuildingDialog::MONTHS_LEFT).rfind(u"3 ", 0), 0u);
    // The count catches any line of the usual content that slips through, without naming each one.
    EXPECT_EQ(market->GetTextBlockMap().GetCount(), 3);
    EXPECT_NE(market->GetSprite(CCityBuildingDialog::OK_BUTTON), nullptr);
    EXPECT_EQ(market->GetSprite(CCityBuildingDialog::CANCEL_BUTTON), nullptr);
    Click(*market, Middle(market->GetSprite(CCityBuildingDialog::OK_BUTTON)));
    EXPECT_TRUE(market->IsCloseRequested());
    EXPECT_TRUE(market->m_bAccepted);
}

TEST_F(CityBuildingsTest, AStableWithoutElephantsHasNoOkOnlyCancel)
{
    CCastle& city = *m_pCapital;
    AllStanding(city);
    for (const int civilization : {1, 2}) // Rome raises no elephants, Carthage does
    {
        city.SetStoredCivilization(civilization);
        std::unique_ptr<CCityBuildingDialog> stable(CITY_NewBuildingDialog(
            ECityBuilding::Stable, CITY_BuildingBackgroundPath(civilization, ECityBuilding::Stable).c_str(), city, CDate()));
        // Compares two truths: OK is there exactly when the civilization is 2. Cancel is there for
        // both, which the next line requires before it is clicked.
        EXPECT_EQ(stable->GetSprite(CCityBuildingDialog::OK_BUTTON) != nullptr, civilization == 2);
        ASSERT_NE(stable->GetSprite(CCityBuildingDialog::CANCEL_BUTTON), nullptr);
        Click(*stable, Middle(stable->GetSprite(CCityBuildingDialog::CANCEL_BUTTON)));
        EXPECT_TRUE(stable->IsCloseRequested());
        EXPECT_FALSE(stable->m_bAccepted);
    }
}

TEST_F(CityBuildingsTest, TheMarketsOverallLineIsTheEconomyTheOthersGovernmentTimesBudget)
{
    CCastle& city = *m_pCapital;
    AllStanding(city);
    // The arena's budget is made to differ from the market's 120, so a line worked out from the
    // wrong building's slot would show another value.
    city.m_aBuildings[CCastle::SLOT_ARENA].m_nBudget = 100;
    const std::vector<uint8_t> before = CampaignBytes();
    std::unique_ptr<CCityBuildingDialog> market(CITY_NewBuildingDialog(
        ECityBuilding::Market, CITY_BuildingBackgroundPath(1, ECityBuilding::Market).c_str(), city, CDate()));
    // The expected text is built with the same percent and format helpers from the city's reading,
    // so this checks which figure is shown and not how it is rounded.
    EXPECT_EQ(TextOf(*market, CCityBuildingDialog::OVERALL_VALUE),
              UI_FormatValue(EUiValue::Percent, CITY_Percent(city.GetEconomyEfficiency())));
    EXPECT_EQ(TextOf(*market, CDDDlgMarketManagement::PRODUCTION_VALUE),
              UI_FormatValue(EUiValue::Number, CASTLE_GetProduction(city)));
    EXPECT_EQ(CampaignBytes(), before); // looking changes nothing
    std::unique_ptr<CCityBuildingDialog> arena(CITY_NewBuildingDialog(
        ECityBuilding::Arena, CITY_BuildingBackgroundPath(1, ECityBuilding::Arena).c_str(), city, CDate()));
    // The arena's line is the product of the two efficiencies, rounded once at the end. Rounding
    // each factor first could give another percentage.
    const double g = city.GetGovernmentEfficiency(0, 2), b = city.GetBuildingEfficiency(CCastle::SLOT_ARENA);
    EXPECT_EQ(TextOf(*arena, CCityBuildingDialog::OVERALL_VALUE), UI_FormatValue(EUiValue::Percent, CITY_Percent(g * b)));
    EXPECT_EQ(arena->GetSprite(CCityBuildingDialog::CANCEL_BUTTON), nullptr);
}

// ---- the city hall

TEST_F(CityBuildingsTest, EveryKnobAtEitherEndGivesExactlyItsEnds)
{
    CCastle& city = *m_pCapital;
    AllStanding(city);
    auto hall = Hall(city);
    const CNation& nation = *city.GetOwnerNation();
    // Goes through the knob ids from the first to the last, so they have to stay consecutive. A
    // row the city does not have, such as the shipyard without a harbour, has no sprite and is
    // skipped.
    for (int knob = CDDDlgCityHallManagement::TAX_KNOB; knob <= CDDDlgCityHallManagement::NATIONAL_TAX_KNOB; ++knob)
    {
        if (!hall->GetSprite(knob))
            continue;
        for (const bool right : {false, true})
        {
            // The hall writes to the city while the knob is dragged, so the values are read
            // straight after it and no OK is needed. Both ends have to be exact, not a pixel
            // short.
            Drag(*hall, knob, right ? 2000 : 0);
            switch (knob)
            {
            case CDDDlgCityHallManagement::TAX_KNOB: EXPECT_EQ(city.m_dTaxRate, right ? 1.0 : 0.0); break;
            case CDDDlgCityHallManagement::PAYROLL_KNOB: EXPECT_EQ(city.m_dPayrollFactor, right ? 1.0 : 0.0); break;
            case CDDDlgCityHallManagement::NATIONAL_TAX_KNOB: EXPECT_EQ(nation.m_dNationalTaxRate, right ? 1.0 : 0.0); break;
            default:
            {
                // A knob not named here is taken for the shipyard's, so a new budget knob needs
                // its own line.
                const int slot = knob == CDDDlgCityHallManagement::BARRACKS_KNOB   ? CCastle::SLOT_BARRACKS
                                 : knob == CDDDlgCityHallManagement::STABLE_KNOB   ? CCastle::SLOT_STABLE
                                 : knob == CDDDlgCityHallManagement::LIBRARY_KNOB  ? CCastle::SLOT_LIBRARY
                                 : knob == CDDDlgCityHallManagement::MARKET_KNOB   ? CCastle::SLOT_MARKET
                                 : knob == CDDDlgCityHallManagement::ARENA_KNOB    ? CCastle::SLOT_ARENA
                                                                                  : CCastle::SLOT_SHIPYARD;
                // The budget is the share of the slot's limit: 1.0 of 400 gives 400 and 0.0 gives
                // 0. Both the amount and the share have to be kept in step.
                EXPECT_EQ(city.m_aBuildings[slot].m_nBudget, right ? 400 : 0) << knob;
                EXPECT_EQ(city.m_adBudgetShares[slot], right ? 1.0 : 0.0) << knob;
            }
            }
        }
    }
}

TEST_F(CityBuildingsTest, DimmedAndImmovableRowsCannotBeDragged)
{
    CCastle& city = *m_pCapital;
    AllStanding(city);
    city.m_aBuildings[CCastle::SLOT_LIBRARY].m_nLevel = 50;     // dimmed: not finished
    city.m_aBuildings[CCastle::SLOT_ARENA].m_nRequirement = 0;  // dimmed: no limit
    city.GetResources().m_nStablesBuilt = 0;                    // immovable: not standing
    auto hall = Hall(city);
    EXPECT_TRUE(hall->IsDimmed(CDDDlgCityHallManagement::LIBRARY_KNOB));
    EXPECT_TRUE(hall->IsDimmed(CDDDlgCityHallManagement::ARENA_KNOB));
    // Dimmed and immovable are two separate states: the stable that does not stand keeps its
    // normal look, yet its knob must not move.
    EXPECT_FALSE(hall->IsDimmed(CDDDlgCityHallManagement::STABLE_KNOB));
    for (const auto& [knob, slot] : {std::pair{CDDDlgCityHallManagement::LIBRARY_KNOB, CCastle::SLOT_LIBRARY},
                                     std::pair{CDDDlgCityHallManagement::ARENA_KNOB, CCastle::SLOT_ARENA},
                                     std::pair{CDDDlgCityHallManagement::STABLE_KNOB, CCastle::SLOT_STABLE}})
    {
        // The budget is read from the city before each drag and compared with itself, so the check
        // does not depend on the 120 that AllStanding sets.
        const int32_t budget = city.m_aBuildings[slot].m_nBudget;
        Drag(*hall, knob, 2000);
        EXPECT_EQ(city.m_aBuildings[slot].m_nBudget, budget) << knob;
        EXPECT_FALSE(hall->CanDrag(knob));
    }
}

TEST_F(CityBuildingsTest, TheShipyardRowNeedsAPortAndTheNationalRowTheCapital)
{
    CCastle* other = nullptr;
    // The null check is needed because the list can have empty places, and a castle without an
    // owner nation is passed over. The last one that fits is taken; any city that is not the
    // capital will do.
    for (CCastle* c : m_pCampaign->GetCastles())
        if (c && c != m_pCapital && c->GetOwnerNation())
            other = c;
    ASSERT_NE(other, nullptr);
    // Four combinations show that the two rows do not depend on each other: the harbour decides
    // about the shipyard's row and the capital about the national tax, whatever the other is.
    for (CCastle* city : {m_pCapital, other})
        for (const int32_t harbour : {CCastle::NO_HARBOUR, 1})
        {
            city->m_nHarbour = harbour;
            auto hall = Hall(*city);
            EXPECT_EQ(hall->GetSprite(CDDDlgCityHallManagement::SHIPYARD_KNOB) != nullptr, harbour != CCastle::NO_HARBOUR);
            EXPECT_EQ(hall->GetSprite(CDDDlgCityHallManagement::NATIONAL_TAX_KNOB) != nullptr, city == m_pCapital);
        }
}

TEST_F(CityBuildingsTest, OkWarnsBeforeANegativeBalanceItsCancelKeepsTheDialogItsOkCloses)
{
    CCastle& city = *m_pCapital;
    AllStanding(city);
    // Gold that leaves -1 (then 0) after the month's income and expenses.
    const int64_t net = CASTLE_GetShownIncome(city) - CASTLE_GetShownExpenses(city);
    city.GetResources().m_nTreasury = static_cast<int32_t>(-net - 1);
    // Makes sure the test's own sum agrees with the model's before the dialog is asked; a wrong
    // start would make the later checks meaningless.
    ASSERT_EQ(CASTLE_GetProjectedBalance(city), -1);
    auto hall = Hall(city);
    // The point is kept and used again for the second hall below, which is opened at the same
    // place for the same city.
    const CPt2i ok = Middle(hall->GetSprite(CDDDlgCityHallManagement::OK_BUTTON));
    Click(*hall, ok);
    auto* warning = dynamic_cast<CDDDlgConfirm*>(hall->GetChild());
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(hall->IsCloseRequested());
    Click(*warning, Middle(warning->GetSprite(CDDDlgConfirm::CANCEL_BUTTON_ID)));
    // The hall learns of the answer in its Action. After Cancel it drops the warning and stays
    // open, so the player can still move the knobs.
    hall->Action();
    EXPECT_EQ(hall->GetChild(), nullptr);
    EXPECT_FALSE(hall->IsCloseRequested());
    // The balance is still negative, so the second OK has to warn again; a warning once dismissed
    // does not let the next OK through.
    Click(*hall, ok);
    warning = dynamic_cast<CDDDlgConfirm*>(hall->GetChild());
    ASSERT_NE(warning, nullptr);
    Click(*warning, Middle(warning->GetSprite(CDDDlgConfirm::OK_BUTTON_ID)));
    hall->Action();
    EXPECT_TRUE(hall->IsCloseRequested());
    EXPECT_TRUE(hall->m_bAccepted);

    // A balance of exactly 0 is not negative, so this hall closes at the first OK without a
    // question.
    city.GetResources().m_nTreasury = static_cast<int32_t>(-net);
    auto even = Hall(city);
    Click(*even, ok);
    EXPECT_EQ(even->GetChild(), nullptr);
    EXPECT_TRUE(even->IsCloseRequested());
    EXPECT_TRUE(even->m_bAccepted);
}

// Cancel, or Escape, which does what Cancel does.
TEST_F(CityBuildingsTest, CancelAfterDraggingRestoresEveryFieldAndTheCampaignsBytes)
{
    CCastle& city = *m_pCapital;
    AllStanding(city);
    // A harbour gives the city the shipyard's row, so its budget is dragged and restored along
    // with the others.
    city.m_nHarbour = 1;
    // Both records are taken once, before the loop. The Escape round therefore also fails if the
    // Cancel round left anything behind.
    const std::vector<uint8_t> before = CampaignBytes();
    const SCityBudgetSnapshot taken = SCityBudgetSnapshot::Take(city);
    for (const bool escape : {false, true})
    {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        auto hall = Hall(city);
        for (int knob = CDDDlgCityHallManagement::TAX_KNOB;
             knob <= CDDDlgCityHallManagement::NATIONAL_TAX_KNOB; ++knob)
            if (hall->GetSprite(knob))
                Drag(*hall, knob, hall->GetSprite(knob)->GetX() + 37);
        // Shows that the drags reached the city at all, so that there is something for Cancel to
        // undo.
        EXPECT_NE(city.m_dTaxRate, taken.dTaxRate);
        if (escape)
            Post(*hall, WM_KEYDOWN, VK_ESCAPE);
        else
            Click(*hall, Middle(hall->GetSprite(CDDDlgCityHallManagement::CANCEL_BUTTON)));
        EXPECT_TRUE(hall->IsCloseRequested());
        EXPECT_FALSE(hall->m_bAccepted);
        // The fields are compared one by one so that a failure says which one was not restored.
        // The byte comparison after them covers the rest of the campaign.
        const SCityBudgetSnapshot now = SCityBudgetSnapshot::Take(city);
        EXPECT_EQ(now.dTaxRate, taken.dTaxRate);
        EXPECT_EQ(now.dNationalTaxRate, taken.dNationalTaxRate);
        EXPECT_EQ(now.dPayrollFactor, taken.dPayrollFactor);
        // The market's two figures are part of what has to come back, besides the rates and
        // budgets the knobs set directly.
        EXPECT_EQ(now.nMarketCapacity, taken.nMarketCapacity);
        EXPECT_EQ(now.nMarketCurrent, taken.nMarketCurrent);
        for (int s = 0; s < CCastle::BUILDING_SLOT_COUNT; ++s)
        {
            EXPECT_EQ(now.anBudgets[s], taken.anBudgets[s]) << s;
            EXPECT_EQ(now.adShares[s], taken.adShares[s]) << s;
        }
        EXPECT_EQ(CampaignBytes(), before);
    }
}
// ---- pictures

TEST_F(CityBuildingsTest, ThePagesDialogsMatchTheirGoldenPictures)
{
    CCastle& city = *m_pCapital;
    AllStanding(city);
    // The page is drawn with the three states side by side: standing buildings, a library that is
    // not there and a market being built at level 40.
    Missing(city, CCastle::SLOT_LIBRARY);
    city.m_aBuildings[CCastle::SLOT_MARKET].m_bUnderConstruction = 1;
    city.m_aBuildings[CCastle::SLOT_MARKET].m_nLevel = 40;
    city.GetResources().m_nMarketsBuilt = 0;
    city.GetResources().m_nPopulation = 120000;
    auto screen = Screen(city);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*screen), "city_buildings_page.png");

    // Ends the building site and brings the library back, so that the hall and the market are
    // drawn with every building finished. The page's picture has already been taken by then.
    AllStanding(city);
    auto hall = Hall(city);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*hall), "city_hall_capital.png");
    std::unique_ptr<CCityBuildingDialog> market(CITY_NewBuildingDialog(
        ECityBuilding::Market, CITY_BuildingBackgroundPath(city.GetCivilization(), ECityBuilding::Market).c_str(), city,
        CDate()));
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*market), "city_market.png");
}
} // namespace
