// The barracks, stable, arena and library dialogs and the philosophy choice: the barracks' copy of the
// shares while its knobs move, written on OK only; the stable's copies written on OK only; the arena's
// priced shows and their caps; the library's leading philosophies, bonuses and the promoted one; the
// choice's grid, its info box and its result. Every dialog opened, its knobs moved and closed without OK
// leaves the campaign's bytes as they were; OK writes what the model call writes for the dialog's copy.
#include "CityScreenFixture.h"

#include "base/Date.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "campaign/CityBuildingActions.h"
#include "city/BuildingContent.h"
#include "city/CityBuildings.h"
#include "city/PhilosophySel.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "ui/LabelValue.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Fixture for the dialog tests, working on one city, the player's capital, with its five counted
// buildings standing. A test edits the city's fields, takes a byte snapshot, opens a dialog and
// drives it with mouse and key messages as a player would. It then compares the bytes again, so an
// unwanted write to the campaign shows up even in a field no expectation names. Snapshots have to
// be taken after the test's own edits, or those edits would count as differences.
class BuildingContentTest : public CityScreenTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first because the capital is looked up from what it prepares. A
        // fatal failure here makes gtest skip the test body, so the tests use m_pCity without
        // checking it.
        CityScreenTest::SetUp();
        m_pCity = PlayerCapital();
        ASSERT_NE(m_pCity, nullptr);
        CCastleResource& r = m_pCity->GetResources();
        r.m_nBarracksBuilt = r.m_nMarketsBuilt = r.m_nStablesBuilt = r.m_nArenasBuilt = r.m_nLibrariesBuilt = 1;
        // Each slot gets the same finished state: level 100 and a budget of 120 against a limit of
        // 400, which leaves room both above and below the budget. A test that needs a building
        // site sets the flag back on its own slot.
        for (CCastleBuilding& slot : m_pCity->m_aBuildings)
        {
            slot.m_bUnderConstruction = 0;
            slot.m_nLevel = 100;
            slot.m_nRequirement = 400;
            slot.m_nBudget = 120;
        }
    }

    template <class T> std::unique_ptr<T> Open(ECityBuilding building)
    {
        // The factory hands back a raw pointer to the common base, and this helper takes ownership
        // of it. The background picture is picked by the city's civilization, so a test must store
        // the civilization before it calls Open.
        CCityBuildingDialog* made = CITY_NewBuildingDialog(
            building, CITY_BuildingBackgroundPath(m_pCity->GetCivilization(), building).c_str(), *m_pCity, CDate());
        // The cast checks that the factory made the dialog belonging to the building asked for.
        // EXPECT is used because the fatal ASSERT macros can return only from functions without a
        // result.
        auto* typed = dynamic_cast<T*>(made);
        EXPECT_NE(typed, nullptr);
        // On a wrong type the unique_ptr below stays empty and would not own the object, so it is
        // deleted here. When the factory gave null, deleting null does nothing.
        if (!typed)
            delete made;
        return std::unique_ptr<T>(typed);
    }

    // Presses the knob, moves the mouse to the point and lets go there.
    static void Drag(CDDDialog& dialog, int knob, CPt2i to)
    {
        // The target is an absolute point, not a distance from the knob. A knob that does not
        // exist fails the assertion and leaves this helper, but the calling test goes on.
        const CDDSprite* sprite = dialog.GetSprite(knob);
        ASSERT_NE(sprite, nullptr) << knob;
        Press(dialog, Middle(sprite));
        // The move is sent with the left button held, and the release follows at the same point,
        // so the final position depends on one point only.
        Post(dialog, WM_MOUSEMOVE, MK_LBUTTON, to);
        Release(dialog, to);
    }
    static void DragToBottom(CDDDlgBarracksManagement& barracks, int knob)
    {
        const CDDSprite* sprite = barracks.GetSprite(knob);
        ASSERT_NE(sprite, nullptr);
        // 500 pixels below the knob's top is meant to lie past the end of its track, so the dialog
        // has to stop the knob at the bottom. The x stays on the knob's middle, which keeps the
        // drag purely vertical.
        Drag(barracks, knob, CPt2i(Middle(sprite).x, sprite->GetY() + 500));
    }
    int SumOfPercents(const CDDDlgBarracksManagement& barracks)
    {
        int sum = 0;
        for (int k = 0; k < CDDDlgBarracksManagement::KNOBS; ++k)
        {
            // The text is plain digits and a percent sign, so narrowing each character is enough.
            // std::stoi stops at the first character that is no digit: "25%" gives 25. A text
            // without a leading number would throw and fail the test.
            const std::u16string text = TextOf(barracks, CDDDlgBarracksManagement::FIRST_PERCENT + k);
            sum += std::stoi(std::string(text.begin(), text.end()));
        }
        return sum;
    }

    // Clicks the show, answers its question with OK or Cancel and lets the arena take the answer.
    CDDDialog* HostShow(CDDDlgArenaManagement& arena, int show, bool confirm)
    {
        // Returns the arena's child after the answer: the notice that follows a confirmed show, or
        // null when nothing is open. Null also comes back when the click opened no question, so a
        // caller that needs the notice checks for its type.
        CDDCmbSprite* button = arena.GetShowButton(show);
        EXPECT_NE(button, nullptr);
        if (!button)
            return nullptr;
        Click(arena, Middle(button));
        auto* question = dynamic_cast<CDDDlgConfirm*>(arena.GetChild());
        if (!question)
            return nullptr;
        // The tag tells the arena which show its question was about, so it has to be the first tag
        // plus the show's number.
        EXPECT_EQ(question->GetTag(), CDDDlgArenaManagement::FIRST_SHOW_TAG + show);
        Click(*question, Middle(question->GetSprite(confirm ? CDDDlgConfirm::OK_BUTTON_ID : CDDDlgConfirm::CANCEL_BUTTON_ID)));
        // The click only answers the question; the arena acts on the answer in its own Action.
        // After that the question may have been replaced by a notice, so the old pointer is not
        // used again and the child is fetched anew.
        arena.Action();
        return arena.GetChild();
    }

    void SetPhilosophyShares(std::initializer_list<std::pair<int, double>> shares)
    {
        // Clearing first makes the mix exactly the pairs given, whatever the city held before. The
        // shares are not scaled, so the caller gives values that add up to 1, such as 0.3 + 0.3 +
        // 0.2 + 0.2.
        std::fill(std::begin(m_pCity->m_adPhilosophyShares), std::end(m_pCity->m_adPhilosophyShares), 0.0);
        for (const auto& [p, share] : shares)
            m_pCity->m_adPhilosophyShares[p] = share;
    }

    // Set by SetUp and not freed here; the dialogs get it by reference and change this same city.
    CCastle* m_pCity = nullptr;
};

// ---- the barracks

TEST_F(BuildingContentTest, BarracksWithSharesItCannotShowShowsAQuarterEachAndWritesThemOnOkOnly)
{
    // Four halves add up to 2, which is no valid division of one budget. The dialog then starts
    // from a quarter each, while the city keeps its halves until OK.
    std::fill(std::begin(m_pCity->m_adBarracksShares), std::end(m_pCity->m_adBarracksShares), 0.5);
    const std::vector<uint8_t> before = CampaignBytes();
    // Cancel has to come first: it leaves the halves in place for the second round, while OK
    // overwrites them with quarters. The one snapshot therefore serves the opening check of both
    // rounds.
    for (const bool ok : {false, true})
    {
        SCOPED_TRACE(ok);
        auto barracks = Open<CDDDlgBarracksManagement>(ECityBuilding::Barracks);
        for (int k = 0; k < 4; ++k)
        {
            // An exact comparison is fine here because 0.25 has an exact binary form.
            EXPECT_EQ(barracks->GetShares().ad[k], 0.25) << k;
            EXPECT_EQ(TextOf(*barracks, CDDDlgBarracksManagement::FIRST_PERCENT + k), u"25%") << k;
        }
        EXPECT_EQ(CampaignBytes(), before); // looking changes nothing
        Click(*barracks, Middle(barracks->GetSprite(ok ? CCityBuildingDialog::OK_BUTTON : CCityBuildingDialog::CANCEL_BUTTON)));
        EXPECT_TRUE(barracks->IsCloseRequested());
        EXPECT_EQ(barracks->m_bAccepted, ok);
        for (double share : m_pCity->m_adBarracksShares)
            EXPECT_EQ(share, ok ? 0.25 : 0.5);
        // After OK the shares differ from the snapshot, so the bytes are compared for the Cancel
        // round only.
        if (!ok)
        {
            EXPECT_EQ(CampaignBytes(), before);
        }
    }
}

TEST_F(BuildingContentTest, BarracksUnderConstructionShowsNoSharesAndItsOkLeavesTheQuartersAResetWouldHave)
{
    // The flag alone turns the dialog into its building-site form, although the level is 100 and
    // the counter says the barracks stand.
    m_pCity->m_aBuildings[CCastle::SLOT_BARRACKS].m_bUnderConstruction = 1;
    std::fill(std::begin(m_pCity->m_adBarracksShares), std::end(m_pCity->m_adBarracksShares), 0.5);
    const std::vector<uint8_t> before = CampaignBytes();
    auto barracks = Open<CDDDlgBarracksManagement>(ECityBuilding::Barracks);
    EXPECT_EQ(barracks->GetSprite(CDDDlgBarracksManagement::FIRST_KNOB), nullptr);
    EXPECT_EQ(barracks->GetSprite(CCityBuildingDialog::CANCEL_BUTTON), nullptr);
    // The city still holds its halves here, so the quarters found at the end come from the OK
    // click and not from opening the dialog.
    EXPECT_EQ(CampaignBytes(), before);
    Click(*barracks, Middle(barracks->GetSprite(CCityBuildingDialog::OK_BUTTON)));
    EXPECT_TRUE(barracks->m_bAccepted);
    for (double share : m_pCity->m_adBarracksShares)
        EXPECT_EQ(share, 0.25);
}

TEST_F(BuildingContentTest, BarracksKnobsSetTheDialogsSharesWhileTheyMoveAndTheBottomMeansNothing)
{
    const double shares[4] = {0.2, 0.4, 0.3, 0.1}; // sums to a hair above 1: shown as they are
    std::copy(std::begin(shares), std::end(shares), m_pCity->m_adBarracksShares);
    const std::vector<uint8_t> before = CampaignBytes();
    auto barracks = Open<CDDDlgBarracksManagement>(ECityBuilding::Barracks);
    EXPECT_EQ(barracks->GetShares().ad[1], 0.4);
    EXPECT_EQ(TextOf(*barracks, CDDDlgBarracksManagement::FIRST_PERCENT + 1), u"40%");

    // The heavy infantry's knob halfway up its track: the four percentages still add up to about 100.
    const int heavy = CDDDlgBarracksManagement::FIRST_KNOB + 1;
    // A knob and its track are tied by their ids: the track's id is the knob's id less
    // TRACK_OFFSET.
    const CDDSprite* track = barracks->GetSprite(heavy - CDDDlgBarracksManagement::TRACK_OFFSET);
    ASSERT_NE(track, nullptr);
    // The target is a quarter of the track's height below its top. Up means more in these sliders,
    // as the drags to the bottom below show by giving 0, so the share has to rise above its 0.4.
    Drag(*barracks, heavy, CPt2i(Middle(barracks->GetSprite(heavy)).x, track->GetY() + track->GetHeight() / 4));
    // Each percentage is rounded for itself and can be off by half a point, so four of them can
    // miss 100 by up to 2.
    EXPECT_NEAR(SumOfPercents(*barracks), 100, 2);
    double sum = 0.0;
    for (double s : barracks->GetShares().ad)
        sum += s;
    // The shares themselves are not rounded, so their sum may miss 1 only by floating-point error.
    // The other three therefore gave up what the dragged one gained.
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_GT(barracks->GetShares().ad[1], 0.4);
    EXPECT_EQ(CampaignBytes(), before); // the city keeps its own until OK

    // Three knobs at the bottom leave the archers everything; the fourth too leaves nothing at all.
    for (int k = 0; k < 3; ++k)
        DragToBottom(*barracks, CDDDlgBarracksManagement::FIRST_KNOB + k);
    // With three shares at 0 the last one is the whole sum, so it comes out as exactly 1, wherever
    // its knob stands above the bottom.
    EXPECT_EQ(barracks->GetShares().ad[3], 1.0);
    EXPECT_EQ(TextOf(*barracks, CDDDlgBarracksManagement::FIRST_PERCENT + 3), u"100%");
    // Now the sum is 0 and there is nothing to divide by. The dialog keeps four zeros here; it
    // does not fall back to the quarters it shows for stored shares it cannot use.
    DragToBottom(*barracks, CDDDlgBarracksManagement::FIRST_KNOB + 3);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(barracks->GetShares().ad[k], 0.0) << k;
        EXPECT_EQ(TextOf(*barracks, CDDDlgBarracksManagement::FIRST_PERCENT + k), u"0%") << k;
    }
    Click(*barracks, Middle(barracks->GetSprite(CCityBuildingDialog::CANCEL_BUTTON)));
    // The shares are checked one by one before the bytes, so that a failure names the share that
    // changed.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(m_pCity->m_adBarracksShares[k], shares[k]) << k;
    EXPECT_EQ(CampaignBytes(), before);
}

TEST_F(BuildingContentTest, BarracksWithoutATrackLogsAndPlacesNothingWithoutDividing)
{
    const std::vector<uint8_t> before = CampaignBytes();
    auto barracks = Open<CDDDlgBarracksManagement>(ECityBuilding::Barracks);
    const int knob = CDDDlgBarracksManagement::FIRST_KNOB;
    // Only the first knob loses its track; the other three keep theirs, which lets the checks
    // below set the two situations side by side.
    barracks->RemoveSprite(knob - CDDDlgBarracksManagement::TRACK_OFFSET, true);
    // The -1 is a marker: it must still be there after the call, which shows that the out
    // parameter is left alone when there is no track to measure against.
    int y = -1;
    EXPECT_FALSE(barracks->VerticalSliderIsDraggedOutOfRange(knob, true, CPt2i(0, 10000), y));
    EXPECT_EQ(y, -1);
    // The second knob still has its track, yet with false as the second argument the same far
    // point gives false too.
    EXPECT_FALSE(barracks->VerticalSliderIsDraggedOutOfRange(knob + 1, false, CPt2i(0, 10000), y));
    // Without the first track every knob goes to the bottom and its share to 0 (no division by 0).
    barracks->SetBarracksBudgetSlidersPosition();
    for (double share : barracks->GetShares().ad)
        EXPECT_EQ(share, 0.0);
    // A knob dragged without its track follows the mouse.
    Drag(*barracks, knob, CPt2i(Middle(barracks->GetSprite(knob)).x, 10000));
    // With a track the knob would be held at its end. Without one its top lands exactly on the
    // mouse's y of 10000, far outside the picture.
    EXPECT_EQ(barracks->GetSprite(knob)->GetY(), 10000);
    EXPECT_EQ(CampaignBytes(), before);
}

// ---- the stable

TEST_F(BuildingContentTest, StableShowsItsCopiesAndWritesThemOnOkOnly)
{
    // Carthage is needed for the elephants' line and the two knobs; with Rome the dialog has
    // neither, as the next test shows.
    m_pCity->SetStoredCivilization(CIV_CARTHAGE);
    // The two rates add up to 1.2 on purpose. The dialog has to show each as it is stored and must
    // not work out one from the other before a knob moves.
    m_pCity->m_dCavalryShare = 0.7;
    m_pCity->m_dElephantShare = 0.5;
    const std::vector<uint8_t> before = CampaignBytes();
    {
        auto stable = Open<CDDDlgStableManagement>(ECityBuilding::Stable);
        EXPECT_EQ(TextOf(*stable, CDDDlgStableManagement::CAVALRY_PERCENT), u"70%");
        EXPECT_EQ(TextOf(*stable, CDDDlgStableManagement::ELEPHANT_PERCENT), u"50%");
        // rfind with position 0 can match only at the start, so this reads "begins with". The
        // label's words come first and the rest of the line is left unchecked.
        EXPECT_EQ(TextOf(*stable, CCityBuildingDialog::BUDGET_LABEL).rfind(Text("LOCALTEXT_ARENAMANAGEMENT_BUDGET"), 0), 0u);
        Click(*stable, Middle(stable->GetSprite(CCityBuildingDialog::CANCEL_BUTTON)));
        EXPECT_FALSE(stable->m_bAccepted);
        EXPECT_EQ(CampaignBytes(), before);
    }
    auto stable = Open<CDDDlgStableManagement>(ECityBuilding::Stable);
    const int cavalry = CDDDlgStableManagement::CAVALRY_KNOB;
    // 400 pixels left of the knob is meant to be past the track's left end, so the cavalry's rate
    // has to stop at 0. Its y is kept at the knob's middle.
    Drag(*stable, cavalry, CPt2i(stable->GetSprite(cavalry)->GetX() - 400, Middle(stable->GetSprite(cavalry)).y));
    EXPECT_EQ(stable->GetCavalryRate(), 0.0);
    // Moving one knob sets both rates: the elephants get what the cavalry leaves, 1 - 0 = 1, and
    // their stored 0.5 no longer counts.
    EXPECT_EQ(stable->GetElephantRate(), 1.0);
    EXPECT_EQ(TextOf(*stable, CDDDlgStableManagement::CAVALRY_PERCENT), u"0%");
    EXPECT_EQ(TextOf(*stable, CDDDlgStableManagement::ELEPHANT_PERCENT), u"100%");
    EXPECT_EQ(m_pCity->m_dCavalryShare, 0.7); // not yet
    Click(*stable, Middle(stable->GetSprite(CCityBuildingDialog::OK_BUTTON)));
    EXPECT_TRUE(stable->m_bAccepted);
    EXPECT_EQ(m_pCity->m_dCavalryShare, 0.0);
    EXPECT_EQ(m_pCity->m_dElephantShare, 1.0);
}

TEST_F(BuildingContentTest, StableWithoutElephantsShowsTheCavalryLineAndCancelOnly)
{
    m_pCity->SetStoredCivilization(CIV_ROME);
    auto stable = Open<CDDDlgStableManagement>(ECityBuilding::Stable);
    // Without elephants there is nothing to divide, so the knobs and the OK that would write them
    // are both absent, and Cancel is the way out.
    EXPECT_EQ(stable->GetSprite(CCityBuildingDialog::OK_BUTTON), nullptr);
    EXPECT_NE(stable->GetSprite(CCityBuildingDialog::CANCEL_BUTTON), nullptr);
    EXPECT_NE(stable->GetTextBlock(CDDDlgStableManagement::CAVALRY_RESERVE), nullptr);
    EXPECT_EQ(stable->GetTextBlock(CDDDlgStableManagement::ELEPHANT_RESERVE), nullptr);
    EXPECT_EQ(stable->GetSprite(CDDDlgStableManagement::CAVALRY_KNOB), nullptr);
    EXPECT_EQ(stable->GetSprite(CDDDlgStableManagement::ELEPHANT_KNOB), nullptr);
}

// ---- the arena

TEST_F(BuildingContentTest, ArenaShowsArePaidWhenConfirmedAndCappedAtFullHappiness)
{
    // The big show costs 500 and adds 10 to happiness. 499 gold is one short and changes nothing.
    // 1000 gold leaves 500 and lifts 40 to 50. From 95 the sum would be 105 and is held at 100.
    // Entertainment of 0.0 stays 0.0, which adding a fixed amount would not give, and 0.6 ends at
    // its cap of 1.0.
    const struct
    {
        int32_t gold, happiness;
        double entertainment;
        bool notEnough;
        int32_t happinessAfter;
        double entertainmentAfter;
    } cases[] = {
        {499, 40, 0.3, true, 40, 0.3},
        {1000, 40, 0.0, false, 50, 0.0},
        {1000, 95, 0.6, false, 100, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gold);
        // The city's values are set before the arena opens, so each row starts from its own
        // numbers and not from what the row before left behind.
        m_pCity->GetResources().m_nTreasury = c.gold;
        m_pCity->m_nHappiness = c.happiness;
        m_pCity->m_dEntertainmentHappiness = c.entertainment;
        auto arena = Open<CDDDlgArenaManagement>(ECityBuilding::Arena);
        CDDDialog* answer = HostShow(*arena, CITY_SHOW_BIG, true);
        ASSERT_NE(dynamic_cast<CDDDlgNotice*>(answer), nullptr);
        // Both outcomes end in the same kind of notice, so the id of the text block inside it
        // tells refusal from success.
        EXPECT_NE(answer->GetTextBlock(c.notEnough ? CDDDlgArenaManagement::NOT_ENOUGH_GOLD_TEXT
                                                   : CDDDlgArenaManagement::HAPPINESS_INCREASE_TEXT),
                  nullptr);
        EXPECT_EQ(static_cast<const CCastle*>(m_pCity)->GetResources().m_nTreasury, c.notEnough ? c.gold : c.gold - 500);
        EXPECT_EQ(m_pCity->GetHappiness(), c.happinessAfter);
        EXPECT_DOUBLE_EQ(m_pCity->m_dEntertainmentHappiness, c.entertainmentAfter);
        // The open arena has to refresh its own line after the show; this reads the same dialog,
        // not a new one.
        EXPECT_EQ(TextOf(*arena, CDDDlgArenaManagement::OVERALL_HAPPINESS),
                  UI_FormatValue(EUiValue::Pair, c.happinessAfter, 100));
        const bool full = c.happinessAfter == 100;
        // In the arena that hosted it only the big show becomes dimmed at 100. The other two keep
        // their look until the dialog is opened again, which the end of this test checks.
        EXPECT_EQ(arena->IsShowDimmed(CITY_SHOW_BIG), full);
        EXPECT_FALSE(arena->IsShowDimmed(CITY_SHOW_MEDIUM));
        EXPECT_FALSE(arena->IsShowDimmed(CITY_SHOW_SMALL));
    }
    // Reopened full: every show is dimmed and a press opens no question.
    auto arena = Open<CDDDlgArenaManagement>(ECityBuilding::Arena);
    for (int show = 0; show < 3; ++show)
        EXPECT_TRUE(arena->IsShowDimmed(show)) << show;
    Click(*arena, Middle(arena->GetShowButton(CITY_SHOW_SMALL)));
    EXPECT_EQ(arena->GetChild(), nullptr);
}

TEST_F(BuildingContentTest, ArenaQuestionAnsweredWithCancelAndAnOkCloseChangeNothing)
{
    // 1000 gold is enough to open and pay for a show, so unchanged bytes come from the Cancel and
    // not from a lack of money.
    m_pCity->GetResources().m_nTreasury = 1000;
    m_pCity->m_nHappiness = 40;
    m_pCity->m_dEntertainmentHappiness = 0.3;
    const std::vector<uint8_t> before = CampaignBytes();
    auto arena = Open<CDDDlgArenaManagement>(ECityBuilding::Arena);
    EXPECT_EQ(HostShow(*arena, CITY_SHOW_MEDIUM, false), nullptr);
    Click(*arena, Middle(arena->GetSprite(CCityBuildingDialog::OK_BUTTON)));
    // The arena's shows are paid when their question is confirmed, so closing with OK has nothing
    // left to write, although it counts as accepted.
    EXPECT_TRUE(arena->m_bAccepted);
    EXPECT_EQ(CampaignBytes(), before);
}

// ---- the library

TEST_F(BuildingContentTest, LibraryShowsTheLeadingThreeOtherAndTheBonusesOfTheMix)
{
    // Two ties are set up. 2 and 5 both hold 0.3, and the lower number comes first. 0 and 7 both
    // hold 0.2, and 0 takes the third place although it is listed last here. The 0.2 of 7 is then
    // what "other" shows.
    SetPhilosophyShares({{2, 0.3}, {5, 0.3}, {7, 0.2}, {0, 0.2}});
    const std::vector<uint8_t> before = CampaignBytes();
    auto library = Open<CDDDlgLibraryManagement>(ECityBuilding::Library);
    EXPECT_EQ(library->GetLeadingPhilosophy(0), 2);
    EXPECT_EQ(library->GetLeadingPhilosophy(1), 5);
    EXPECT_EQ(library->GetLeadingPhilosophy(2), 0);
    EXPECT_EQ(TextOf(*library, CDDDlgLibraryManagement::OTHER_VALUE), u" 20%");
    EXPECT_EQ(TextOf(*library, CDDDlgLibraryManagement::FIRST_LEADING_VALUE), u" 30%");
    // The frame's efficiency block keeps its lines beside the library's own texts.
    EXPECT_EQ(TextOf(*library, CCityBuildingDialog::OVERALL_LABEL).rfind(Text("LOCALTEXT_ARENAMANAGEMENT_OVERALL"), 0), 0u);
    Click(*library, Middle(library->GetSprite(CCityBuildingDialog::OK_BUTTON)));
    EXPECT_TRUE(library->m_bAccepted);
    EXPECT_EQ(CampaignBytes(), before);

    // Each row gives the whole city to one philosophy, so the bonus shown is that philosophy's
    // factor less 1: 1.25 gives 25%, 0.5 gives -50% and 1 gives 0%. The leading space belongs to
    // the formatted text, and a gain has no plus sign.
    const struct
    {
        int philosophy;
        int valueText;
        const char16_t* shown;
    } cases[] = {
        {9, 52, u" 25%"},  // buddhism: recruits' skill x 1.25
        {1, 42, u" -50%"}, // militarism: happiness x 0.5
        {10, 42, u" 0%"},  // stoicism: happiness x 1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.philosophy);
        SetPhilosophyShares({{c.philosophy, 1.0}});
        auto again = Open<CDDDlgLibraryManagement>(ECityBuilding::Library);
        EXPECT_EQ(TextOf(*again, c.valueText), c.shown);
    }
}

TEST_F(BuildingContentTest, LibraryChangesThePromotedPhilosophyOnlyWhenTheChoiceIsAccepted)
{
    m_pCity->m_nPromotedPhilosophy = 4;
    auto library = Open<CDDDlgLibraryManagement>(ECityBuilding::Library);
    // Kept to compare with a dialog opened after the promotion, at the end of the test.
    const std::u16string influence = TextOf(*library, CDDDlgLibraryManagement::FIRST_LEADING_NAME);
    // Cancel goes first so that the old choice, 4, is still there to be kept. Both rounds press
    // the same button in the same library dialog, and only the way the choice is closed differs.
    for (const bool accept : {false, true})
    {
        SCOPED_TRACE(accept);
        Click(*library, Middle(library->GetSprite(CDDDlgLibraryManagement::PROMOTE_BUTTON)));
        auto* choice = dynamic_cast<CDDDlgPhilosophySel*>(library->GetChild());
        ASSERT_NE(choice, nullptr);
        Click(*choice, Middle(choice->GetSprite(CDDDlgPhilosophySel::FIRST_BUTTON + 7)));
        Click(*choice, Middle(choice->GetSprite(accept ? CDDDlgPhilosophySel::OK_BUTTON : CDDDlgPhilosophySel::CANCEL_BUTTON)));
        // The library takes over the result in its Action and drops the closed choice. Until then
        // the city still has its old philosophy.
        library->Action();
        EXPECT_EQ(library->GetChild(), nullptr);
        // The accepted choice goes straight into the city, without waiting for the library's own
        // OK.
        EXPECT_EQ(m_pCity->m_nPromotedPhilosophy, accept ? 7 : 4);
        EXPECT_EQ(library->GetPromotedPhilosophy(), accept ? 7 : 4);
        EXPECT_EQ(TextOf(*library, CDDDlgLibraryManagement::PROMOTED_NAME),
                  Text(accept ? "LOCALTEXT_PHIL_TAOISM" : "LOCALTEXT_PHIL_CONFUCIANISM"));
    }
    // Closed without anything further: the city keeps the choice; the influence lines were not redone.
    library.reset();
    EXPECT_EQ(m_pCity->m_nPromotedPhilosophy, 7);
    auto reopened = Open<CDDDlgLibraryManagement>(ECityBuilding::Library);
    EXPECT_EQ(TextOf(*reopened, CDDDlgLibraryManagement::FIRST_LEADING_NAME), influence);
}

// ---- the philosophy choice

TEST_F(BuildingContentTest, PhilosophyChoiceStartsOnTheCitysPhilosophyAndShowsItsSevenEffects)
{
    m_pCity->m_nPromotedPhilosophy = 10;
    // The choice gets its starting philosophy as a number besides the city, and it is 10 in both,
    // so the checks below can tell a changed result from an untouched one.
    CDDDlgPhilosophySel choice("images\\wrld\\dlgPhilosophySel_bkgnd.bmp", CPt2i(212, 170), CPt2i(465, 300),
                               CPt2i(520, 300), 10, *m_pCity);
    const int stoicism = CDDDlgPhilosophySel::FIRST_BUTTON + 10;
    EXPECT_EQ(choice.GetSelectedPhilosophy(), 10);
    EXPECT_EQ(choice.GetSprite(stoicism)->GetCol(), CDDDlgPhilosophySel::CELL_SELECTED);
    // Row 3, column 1: under the first button of its column, three rows down.
    const CDDSprite* first = choice.GetSprite(CDDDlgPhilosophySel::FIRST_BUTTON);
    const CDDSprite* second = choice.GetSprite(CDDDlgPhilosophySel::FIRST_BUTTON + 1);
    EXPECT_EQ(choice.GetSprite(stoicism)->GetX(), second->GetX());
    // The grid has three buttons to a row, so number 10 is at row 10 / 3 = 3 and column 10 % 3 =
    // 1. Rows are one button's height and a gap of 35 pixels apart.
    EXPECT_EQ(choice.GetSprite(stoicism)->GetY(), first->GetY() + 3 * (first->GetHeight() + 35));
    // Spirit, production, culture, trade, recruits, skill, honour: 1, 0.75, 1, 0.75, 1, 1, 1.5.
    const struct
    {
        int valueText;
        const char16_t* shown;
    } effects[] = {{15, u" 0%"}, {23, u" -25%"}, {17, u" 0%"}, {25, u" -25%"}, {19, u" 0%"}, {21, u" 0%"}, {27, u" 50%"}};
    for (const auto& e : effects)
    {
        EXPECT_EQ(TextOf(choice, e.valueText), e.shown) << e.valueText;
        EXPECT_TRUE(Shown(choice, e.valueText)) << e.valueText;
    }

    // The selected button again changes nothing; another one and Cancel leave the result false.
    Click(choice, Middle(choice.GetSprite(stoicism)));
    EXPECT_EQ(choice.GetSelectedPhilosophy(), 10);
    EXPECT_EQ(choice.GetSprite(stoicism)->GetCol(), CDDDlgPhilosophySel::CELL_SELECTED);
    Click(choice, Middle(choice.GetSprite(CDDDlgPhilosophySel::FIRST_BUTTON + 3)));
    // The selection moves at once, while m_nPhilosophy, the result the opener reads, still holds
    // 10 after Cancel. Only an accepted choice may be taken over.
    EXPECT_EQ(choice.GetSelectedPhilosophy(), 3);
    EXPECT_EQ(choice.GetSprite(stoicism)->GetCol(), CDDDlgPhilosophySel::CELL_NORMAL);
    EXPECT_EQ(TextOf(choice, 25), u" 100%"); // mercantilism doubles trade
    Click(choice, Middle(choice.GetSprite(CDDDlgPhilosophySel::CANCEL_BUTTON)));
    EXPECT_TRUE(choice.IsCloseRequested());
    EXPECT_FALSE(choice.m_bAccepted);
    EXPECT_EQ(choice.m_nPhilosophy, 10);
    EXPECT_EQ(m_pCity->m_nPromotedPhilosophy, 10);

    // Escape does what Cancel does.
    CDDDlgPhilosophySel escaped("images\\wrld\\dlgPhilosophySel_bkgnd.bmp", CPt2i(212, 170), CPt2i(465, 300),
                                CPt2i(520, 300), 10, *m_pCity);
    // Another philosophy is selected first, so that Escape has a selection to throw away.
    Click(escaped, Middle(escaped.GetSprite(CDDDlgPhilosophySel::FIRST_BUTTON + 3)));
    Post(escaped, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_TRUE(escaped.IsCloseRequested());
    EXPECT_FALSE(escaped.m_bAccepted);
    EXPECT_EQ(escaped.m_nPhilosophy, 10);
}

// ---- every dialog: looking changes nothing, OK is one model call

TEST_F(BuildingContentTest, EveryDialogOpenedWithItsKnobsMovedAndClosedWithoutOkLeavesTheCampaignsBytes)
{
    constexpr int B = CDDDlgBarracksManagement::FIRST_KNOB;
    // The knobs are listed by id for the dialogs that have any; an empty list means that the
    // dialog is just opened and closed.
    const struct
    {
        ECityBuilding building;
        int civilization;
        std::vector<int> knobs;
    } cases[] = {
        {ECityBuilding::Barracks, CIV_ROME, {B, B + 1, B + 2, B + 3}},
        {ECityBuilding::Stable, CIV_CARTHAGE, {CDDDlgStableManagement::CAVALRY_KNOB, CDDDlgStableManagement::ELEPHANT_KNOB}},
        {ECityBuilding::Stable, CIV_ROME, {}},
        {ECityBuilding::Arena, CIV_ROME, {}},
        {ECityBuilding::Library, CIV_ROME, {}},
        {ECityBuilding::Market, CIV_ROME, {}},
    };
    // A share the barracks cannot show (its knob goes to the bottom and the dialog's share to 0), and
    // stable rates that are not complements.
    const double shares[4] = {-0.1, 0.5, 0.3, 0.2};
    std::copy(std::begin(shares), std::end(shares), m_pCity->m_adBarracksShares);
    m_pCity->m_dCavalryShare = 0.7;
    m_pCity->m_dElephantShare = 0.5;
    // Twelve rounds run on the same city without resetting its shares, so a write by one dialog is
    // caught in its own round by the comparison with that round's snapshot.
    for (const auto& c : cases)
        for (const bool escape : {false, true})
        {
            SCOPED_TRACE(static_cast<int>(c.building));
            SCOPED_TRACE(escape ? "Escape" : "button");
            m_pCity->SetStoredCivilization(c.civilization);
            // Taken after the civilization is stored, since that edit changes the campaign too.
            const std::vector<uint8_t> before = CampaignBytes();
            std::unique_ptr<CCityBuildingDialog> dialog(CITY_NewBuildingDialog(
                c.building, CITY_BuildingBackgroundPath(c.civilization, c.building).c_str(), *m_pCity,
                CDate()));
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(CampaignBytes(), before);
            for (const int knob : c.knobs)
            {
                const CDDSprite* sprite = dialog->GetSprite(knob);
                ASSERT_NE(sprite, nullptr) << knob;
                // The middle is read once, before the drags, so the three targets stay the same
                // while the knob itself moves. Drag looks up the knob's current place for each
                // press.
                const CPt2i middle = Middle(sprite);
                // The points are far up and right, far down and left, and a few pixels off the
                // start. Together they push both the vertical barracks knobs and the horizontal
                // stable knobs past each end and then back inside.
                for (const CPt2i to :
                     {middle + CPt2i(400, -400), middle - CPt2i(400, -400), middle + CPt2i(-5, -7)})
                    Drag(*dialog, knob, to);
                // The release has to end the drag; otherwise later mouse messages would go on
                // moving the knob.
                EXPECT_EQ(dialog->GetDraggedKnob(), CCityBuildingDialog::NOT_DRAGGING);
            }
            EXPECT_EQ(CampaignBytes(), before);
            // Cancel where the dialog has one; the others close by OK, which changes nothing here. Escape
            // does what Cancel does in every one of them, whether it has a Cancel button or not.
            const bool cancel = dialog->GetSprite(CCityBuildingDialog::CANCEL_BUTTON) != nullptr;
            if (escape)
                Post(*dialog, WM_KEYDOWN, VK_ESCAPE);
            else
                Click(*dialog, Middle(dialog->GetSprite(cancel ? CCityBuildingDialog::CANCEL_BUTTON
                                                               : CCityBuildingDialog::OK_BUTTON)));
            EXPECT_TRUE(dialog->IsCloseRequested());
            // Accepted is true only when OK was really clicked. The arena has no Cancel, for
            // example, so its button round ends accepted and its Escape round does not.
            EXPECT_EQ(dialog->m_bAccepted, !cancel && !escape);
            EXPECT_EQ(CampaignBytes(), before);
        }
}

TEST_F(BuildingContentTest, OkWritesExactlyWhatTheModelCallWritesForTheDialogsCopy)
{
    // One civilization serves both halves of the test; the stable needs Carthage to have knobs and
    // an OK.
    m_pCity->SetStoredCivilization(CIV_CARTHAGE);
    const double shares[4] = {-0.1, 0.5, 0.3, 0.2}; // the first cannot be shown: the dialog's copy holds 0
    std::copy(std::begin(shares), std::end(shares), m_pCity->m_adBarracksShares);
    m_pCity->m_dCavalryShare = 0.7;
    m_pCity->m_dElephantShare = 0.5;
    const std::vector<uint8_t> before = CampaignBytes();
    {
        auto barracks = Open<CDDDlgBarracksManagement>(ECityBuilding::Barracks);
        const int light = CDDDlgBarracksManagement::FIRST_KNOB + 2;
        Drag(*barracks, light, Middle(barracks->GetSprite(light)) - CPt2i(0, 20));
        // This is a copy taken before OK, so the model call further down gets exactly the values
        // the dialog had, without reading them back from the city.
        const SBarracksShares edited = barracks->GetShares();
        // The knob that was dragged is the third one. The first share, stored as -0.1, stays at 0
        // when the others are scaled to fit.
        EXPECT_EQ(edited.ad[0], 0.0);
        Click(*barracks, Middle(barracks->GetSprite(CCityBuildingDialog::OK_BUTTON)));
        EXPECT_TRUE(barracks->m_bAccepted);
        EXPECT_EQ(CASTLE_GetBarracksShares(*m_pCity), edited);
        const std::vector<uint8_t> byDialog = CampaignBytes();
        EXPECT_NE(byDialog, before);
        // Putting the old shares back must give the old bytes, which proves that OK wrote nothing
        // besides the shares. The model call then has to give the same bytes as the dialog did.
        std::copy(std::begin(shares), std::end(shares), m_pCity->m_adBarracksShares);
        EXPECT_EQ(CampaignBytes(), before);
        EXPECT_TRUE(CAMPAIGN_SetBarracksShares(*m_pCity, edited));
        EXPECT_EQ(CampaignBytes(), byDialog);
    }
    // The snapshot in "before" is the starting point for the stable as well, so the shares the
    // model call wrote are undone first.
    std::copy(std::begin(shares), std::end(shares), m_pCity->m_adBarracksShares);
    {
        auto stable = Open<CDDDlgStableManagement>(ECityBuilding::Stable);
        const int elephants = CDDDlgStableManagement::ELEPHANT_KNOB;
        Drag(*stable, elephants, Middle(stable->GetSprite(elephants)) + CPt2i(30, 0));
        const double cavalry = stable->GetCavalryRate();
        // Makes sure the drag of the elephants' knob really moved the cavalry's rate; otherwise OK
        // would prove nothing.
        EXPECT_NE(cavalry, 0.7);
        Click(*stable, Middle(stable->GetSprite(CCityBuildingDialog::OK_BUTTON)));
        EXPECT_TRUE(stable->m_bAccepted);
        const std::vector<uint8_t> byDialog = CampaignBytes();
        EXPECT_NE(byDialog, before);
        m_pCity->m_dCavalryShare = 0.7;
        m_pCity->m_dElephantShare = 0.5;
        EXPECT_EQ(CampaignBytes(), before);
        // The model call is given the cavalry's rate alone and sets the elephants' from it. The
        // last check compares that with the rate the dialog worked out for itself.
        CAMPAIGN_SetStableRates(*m_pCity, cavalry);
        EXPECT_EQ(CampaignBytes(), byDialog);
        EXPECT_EQ(m_pCity->m_dElephantShare, stable->GetElephantRate());
    }
}

// ---- pictures

TEST_F(BuildingContentTest, TheDialogsMatchTheirGoldenPictures)
{
    m_pCity->SetStoredCivilization(CIV_ROME);
    // These add up to 1 and all differ, so the four knobs stand at different heights and a swapped
    // pair would change the picture.
    const double shares[4] = {0.4, 0.3, 0.2, 0.1};
    std::copy(std::begin(shares), std::end(shares), m_pCity->m_adBarracksShares);
    auto barracks = Open<CDDDlgBarracksManagement>(ECityBuilding::Barracks);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*barracks), "city_barracks.png");
    // The values are fixed before the arena opens, so its picture does not depend on the happiness
    // in the sample campaign.
    m_pCity->m_nHappiness = 60;
    m_pCity->m_dBasicHappiness = 0.8;
    m_pCity->m_dEntertainmentHappiness = 0.5;
    m_pCity->m_dSpiritualHappiness = 0.7;
    auto arena = Open<CDDDlgArenaManagement>(ECityBuilding::Arena);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*arena), "city_arena.png");
    m_pCity->m_nPromotedPhilosophy = 10;
    CDDDlgPhilosophySel choice("images\\wrld\\dlgPhilosophySel_bkgnd.bmp", CPt2i(212, 170), CPt2i(465, 300),
                               CPt2i(520, 300), 10, *m_pCity);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(choice), "city_philosophy_choice.png");
}
} // namespace
