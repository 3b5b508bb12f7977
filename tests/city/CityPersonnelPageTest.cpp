// The city screen's personnel page over sample campaign 0: raising, selecting, staffing and disbanding
// armies through the page, armies away from the city, the reserve's pages, recruiting without gold and the
// governor who leads an army.
#include "CityScreenFixture.h"

#include "base/wlib_math.h"
#include "campaign/CastleList.h"
#include "shell/filedefs.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "campaign/CityArmyActions.h"
#include "campaign/WorldArmy.h"
#include "campaign/WrldInfluenceMap.h"
#include "city/CityPersonnelPage.h"
#include "city/ConfirmWithPersonInfo.h"
#include "city/CityScreenArt.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"
#include "shell/OptionsInfo.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "ui/DlgConfirmWithCheckBox.h"

#include <gtest/gtest.h>

namespace
{
using Page = CCityPersonnelPage;
using namespace CityScreenIds;

// The services with the world map's picture size, as the mini-map's scale needs it.
class CSizedWorld : public CCampaignWorld
{
public:
    using CCampaignWorld::CCampaignWorld;
    // The mini-map divides by this size, so 3750 by 1090 is what the expected points in the
    // mini-map test are worked out from.
    CPt2i GetMapPictureSize() const override { return CPt2i(3750, 1090); }
};

// Fixture for the personnel page. It swaps in the world with a map size, takes the player's
// capital as the city and opens screens straight on the page. Tests change m_pCity or the campaign
// first and then build the screen, which reads them as it opens.
class CityPersonnelPageTest : public CityScreenTest
{
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        // Replaces the world made by the base SetUp, over the same campaign. It must happen before
        // a screen is built, since a screen is handed this world.
        m_pWorld = std::make_unique<CSizedWorld>(m_pCampaign.get());
        m_pCity = PlayerCapital();
        ASSERT_NE(m_pCity, nullptr);
    }

    std::unique_ptr<CCityMainScreen> PersonnelScreen()
    {
        auto screen = Screen(*m_pCity, CCityMainScreen::PAGE_PERSONNEL);
        // An EXPECT and not an ASSERT, because ASSERT needs a function that returns void.
        EXPECT_EQ(screen->GetActivePageButton(), CCityMainScreen::PAGE_PERSONNEL);
        return screen;
    }

    // Generals of the city until it has n available ones (recruited; none taken away).
    void AvailableGenerals(size_t n)
    {
        // Each pass counts again and recruits at most one. The limit of 40 keeps a city whose
        // count does not grow from looping for ever; running out of passes is not reported, so
        // tests that depend on the number check it themselves.
        for (int guard = 0; guard < 40; ++guard)
        {
            // A new list in each pass, so the count is that of this pass and not a running total.
            CPersonList list;
            m_pCity->CollectAvailableGenerals(list, true, -1, false);
            if (static_cast<size_t>(list.GetCount()) >= n)
                return;
            ASSERT_NE(m_pCity->RecruitGeneral(), nullptr);
        }
    }

    // A sprite that was never made counts as not visible, the same as a hidden one.
    static bool Visible(const CDDDialog& d, int id)
    {
        const CDDSprite* s = d.GetSprite(id);
        return s && !s->IsHidden();
    }

    CCastle* m_pCity = nullptr;
};

// Scripted drags on the page: press on the person's portrait, move to the point, release there.
TEST_F(CityPersonnelPageTest, DraggedPortraitsMoveGeneralsBetweenTheReserveAndTheArmyAndItsLead)
{
    AvailableGenerals(4);
    auto screen = PersonnelScreen();
    Page& page = screen->GetPersonnelPage();
    Click(*screen, Middle(screen->GetSprite(NEW_ARMY_BUTTON)));
    CWorldArmy* army = page.GetSelectedArmy();
    ASSERT_NE(army, nullptr);
    // This is a copy on purpose: the page's own list changes as the generals are dragged, while
    // these entries must keep naming the same people.
    const std::vector<CPerson*> waiting = page.GetAvailableGenerals();
    ASSERT_GE(waiting.size(), 4u);
    CPerson* first = waiting[0];
    CPerson* second = waiting[1];
    CPerson* third = waiting[2];
    auto drag = [&](CPerson* person, const CPt2i& to)
    {
        // The portrait is looked up again for each drag, because the person may stand in another
        // holder than before.
        const CDDSprite* portrait = page.FindPortrait(person, false);
        ASSERT_NE(portrait, nullptr);
        ASSERT_FALSE(portrait->IsHidden());
        Press(*screen, Middle(portrait));
        // The move carries MK_LBUTTON so that it counts as a drag with the button held.
        Post(*screen, WM_MOUSEMOVE, MK_LBUTTON, to);
        EXPECT_TRUE(page.IsDragging());
        Release(*screen, to);
        EXPECT_FALSE(page.IsDragging());
    };
    auto holder = [&](int id) { return Middle(screen->GetSprite(id)); };
    // After every drag each general is in one list, which his world army id names.
    auto consistent = [&](const char* what)
    {
        for (CPerson* p : {first, second, third})
        {
            const bool inArmy = army->m_Generals.FindById(p->GetId()) != nullptr;
            // Unequal truth values mean that exactly one of the two is true: he is in the army or
            // in the city, never in both and never in neither.
            EXPECT_NE(inArmy, CASTLE_HasGeneral(*m_pCity, p->GetId())) << what << ": person " << p->GetId();
            EXPECT_EQ(p->m_nWorldArmyId, inArmy ? army->m_nId.Get() : -1) << what << ": person " << p->GetId();
        }
    };

    drag(first, holder(Page::LEADER_HOLDER));
    EXPECT_EQ(army->GetLeader(), first);
    consistent("a waiting general onto the leader's holder");
    // LEADER_HOLDER itself is the lead, and the ids after it are the places of the ordinary
    // generals in list order.
    drag(second, holder(Page::LEADER_HOLDER + 1));
    drag(third, holder(Page::LEADER_HOLDER + 2));
    EXPECT_EQ(army->GetLeader(), first);
    EXPECT_EQ(army->m_Generals.GetCount(), 3);
    consistent("two more as ordinary generals");

    // An ordinary general onto the leader's holder takes the lead; the former leader stays.
    drag(second, holder(Page::LEADER_HOLDER));
    EXPECT_EQ(army->GetLeader(), second);
    EXPECT_NE(army->m_Generals.FindById(first->GetId()), nullptr);
    EXPECT_EQ(army->m_Generals.GetCount(), 3);
    consistent("the lead changed hands");
    // Onto another ordinary general's holder: nothing.
    CPerson* ordinary = army->m_Generals.GetAt(3);
    CPerson* other = army->m_Generals.GetAt(2);
    drag(ordinary, holder(Page::LEADER_HOLDER + 1));
    EXPECT_EQ(army->GetLeader(), second);
    EXPECT_EQ(army->m_Generals.GetAt(2), other);
    consistent("onto an ordinary general");

    // Back to the city through the reserve panel.
    drag(first, holder(Page::RESERVE_HOLDER));
    // He is put back among the city's generals and his army id returns to -1, which the check
    // below confirms.
    EXPECT_EQ(army->m_Generals.FindById(first->GetId()), nullptr);
    EXPECT_TRUE(CASTLE_HasGeneral(*m_pCity, first->GetId()));
    consistent("back to the city");

    // Released over the new-army button: the drop changes nothing, the button raises an army.
    const int armies = m_pCampaign->GetWorldArmies().GetCount();
    // The selected army still has generals, so the button is free to raise another; with an empty
    // army selected it would not.
    drag(third, Middle(screen->GetSprite(NEW_ARMY_BUTTON)));
    EXPECT_EQ(m_pCampaign->GetWorldArmies().GetCount(), armies + 1);
}

TEST_F(CityPersonnelPageTest, TheNewArmyButtonRaisesOneEmptyArmyAndLettingItGoDisbandsIt)
{
    auto screen = PersonnelScreen();
    Page& page = screen->GetPersonnelPage();
    const int armies = m_pCampaign->GetWorldArmies().GetCount();
    // The count before the click is also the place of the new army in the list, and so gives the
    // number of its flag below: with one army already there, the new flag is ARMY_FLAG + 1.
    const size_t land = screen->GetArmyList(CWorldArmy::KIND_LAND).size();
    // A city holds at most four land armies here, so a full one would refuse the new army and the
    // rest could not be tested.
    ASSERT_LT(land, 4u);

    Click(*screen, Middle(screen->GetSprite(NEW_ARMY_BUTTON)));
    CWorldArmy* army = page.GetSelectedArmy();
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->m_Generals.GetCount(), 0);
    EXPECT_EQ(army->GetHomeCity(), m_pCity);
    EXPECT_EQ(army->m_bAutomatic, 0); // the player's own city under direct control
    EXPECT_EQ(screen->m_NewArmies.IndexOf(army), 0);
    EXPECT_EQ(screen->GetArmyList(CWorldArmy::KIND_LAND).back(), army);
    EXPECT_EQ(m_pCampaign->GetWorldArmies().GetCount(), armies + 1);
    const int flag = Page::ARMY_FLAG + static_cast<int>(land);
    EXPECT_TRUE(Visible(*screen, flag));
    EXPECT_EQ(screen->GetSprite(flag)->GetCol(), 1);
    EXPECT_TRUE(Visible(*screen, Page::ARMY_PANEL));
    EXPECT_TRUE(Visible(*screen, STAFF_BUTTON));

    // Again while it is still empty and selected: no second army.
    Click(*screen, Middle(screen->GetSprite(NEW_ARMY_BUTTON)));
    EXPECT_EQ(page.GetSelectedArmy(), army);
    EXPECT_EQ(m_pCampaign->GetWorldArmies().GetCount(), armies + 1);

    // Leaving the page lets the empty army go: it is disbanded and the lists and flags follow.
    Click(*screen, Middle(screen->GetSprite(BUILDINGS_BUTTON)));
    EXPECT_EQ(page.GetSelectedArmy(), nullptr);
    EXPECT_EQ(m_pCampaign->GetWorldArmies().GetCount(), armies);
    EXPECT_EQ(screen->m_NewArmies.GetCount(), 0);
    EXPECT_EQ(screen->GetArmyList(CWorldArmy::KIND_LAND).size(), land);
    EXPECT_FALSE(Visible(*screen, flag));
    EXPECT_FALSE(Visible(*screen, Page::ARMY_PANEL));
}

TEST_F(CityPersonnelPageTest, StaffingGivesTheArmyTheCitysGeneralsAndAFifthArmyIsRefused)
{
    AvailableGenerals(3);
    auto screen = PersonnelScreen();
    Page& page = screen->GetPersonnelPage();
    // Raises and selects the army without the button; the staff button below then works on that
    // selection.
    CWorldArmy* army = page.NewArmy(CWorldArmy::KIND_LAND);
    ASSERT_NE(army, nullptr);
    Click(*screen, Middle(screen->GetSprite(STAFF_BUTTON)));
    ASSERT_GT(army->m_Generals.GetCount(), 0);
    EXPECT_EQ(page.GetSelectedArmy(), army);
    // Walks the holders in step with the army's list: the first general must stand in the leader's
    // holder, the second one id further, and so on.
    int holder = Page::LEADER_HOLDER;
    for (const CPerson* general : army->m_Generals)
    {
        EXPECT_EQ(general->m_nWorldArmyId, army->m_nId.Get()) << "general " << general->GetId();
        const CDDSprite* portrait = page.FindPortrait(general, false);
        ASSERT_NE(portrait, nullptr);
        EXPECT_FALSE(portrait->IsHidden());
        EXPECT_EQ(Middle(portrait), Middle(screen->GetSprite(holder++)));
    }

    // The staffed army stays when another is selected; the city raises no fifth land army.
    auto landArmies = [&]
    {
        int n = 0;
        for (const CWorldArmy* a : m_pCity->m_BasedArmies)
            n += a && a->m_nKind == CWorldArmy::KIND_LAND ? 1 : 0;
        return n;
    };
    // The armies are raised past the page. A refusal before the limit ends the test through the
    // ASSERT, so the loop can't run for ever.
    while (landArmies() < CITY_MAX_ARMIES_OF_KIND)
        ASSERT_NE(CAMPAIGN_RaiseEmptyCityArmy(*m_pCity, CWorldArmy::KIND_LAND), nullptr);
    const int armies = m_pCampaign->GetWorldArmies().GetCount();
    // The first screen built its lists before these armies existed, so a new one is opened to show
    // a flag for each.
    auto full = Screen(*m_pCity, CCityMainScreen::PAGE_PERSONNEL);
    for (int j = 0; j < Page::MAX_FLAGS; ++j)
        EXPECT_TRUE(Visible(*full, Page::ARMY_FLAG + j)) << j;
    // The refusal is a null army, and the unchanged count below shows that nothing half made was
    // left in the campaign.
    EXPECT_EQ(full->GetPersonnelPage().NewArmy(CWorldArmy::KIND_LAND), nullptr);
    EXPECT_EQ(m_pCampaign->GetWorldArmies().GetCount(), armies);
}

TEST_F(CityPersonnelPageTest, AnArmyFortyUnitsAwayShowsTheOutsidePanelAndThirtyNineItsGenerals)
{
    AvailableGenerals(1);
    struct Case
    {
        int32_t kind;
        int distance;
        bool outside;
    };
    // The reach depends on the kind: a land army is outside from 40 units on and a fleet from 60,
    // with the limit itself already outside.
    const Case cases[] = {
        {CWorldArmy::KIND_LAND, 40, true},
        {CWorldArmy::KIND_LAND, 39, false},
        {CWorldArmy::KIND_FLEET, 60, true},
        {CWorldArmy::KIND_FLEET, 59, false},
    };
    for (const Case& c : cases)
    {
        // Raised as a land army in each case, so that the city needs no harbour; the kind is
        // changed after the staffing.
        CWorldArmy* army = CAMPAIGN_RaiseEmptyCityArmy(*m_pCity, CWorldArmy::KIND_LAND);
        ASSERT_NE(army, nullptr);
        m_pCity->AssignGeneralsToArmy(army);
        ASSERT_GT(army->m_Generals.GetCount(), 0);
        army->m_nKind = c.kind; // the reach is the kind's; the city need not have a harbour for the page
        // Moved along one axis only, so the straight distance is exactly the number of the case,
        // with no rounding at the limit.
        army->SetPosition(m_pCity->GetPosition() + CPt2i(0, c.distance));
        // Opened after the kind and place are set, so the army is found in the list of its new
        // kind.
        auto screen = PersonnelScreen();
        Page& page = screen->GetPersonnelPage();
        const std::vector<CWorldArmy*>& list = screen->GetArmyList(c.kind);
        ASSERT_FALSE(list.empty());
        // The army just raised is expected at the end of the list, and the next line makes sure of
        // it.
        page.SelectArmy(list.back());
        ASSERT_EQ(page.GetSelectedArmy(), army);
        const bool fleet = c.kind == CWorldArmy::KIND_FLEET;
        // The outside panel with its marks and the city panel with its staff button exclude each
        // other; the disband button is shown in both cases.
        EXPECT_EQ(Visible(*screen, Page::OUTSIDE_PANEL), c.outside) << c.distance;
        EXPECT_EQ(Visible(*screen, Page::CITY_MARK), c.outside) << c.distance;
        EXPECT_EQ(Visible(*screen, fleet ? Page::FLEET_MARK : Page::ARMY_MARK), c.outside) << c.distance;
        EXPECT_TRUE(Visible(*screen, DISBAND_BUTTON)) << c.distance;
        EXPECT_EQ(Visible(*screen, STAFF_BUTTON), !c.outside) << c.distance;
        EXPECT_EQ(Visible(*screen, Page::ARMY_PANEL), !c.outside) << c.distance;
        // Kept before the disbanding, since the army is gone after it while the person lives on
        // and is read below.
        const CPerson* leader = *army->m_Generals.begin();
        const CDDSprite* portrait = page.FindPortrait(leader, false);
        // No portrait at all is as good as a hidden one here, so the pointer is tested first.
        EXPECT_EQ(portrait && !portrait->IsHidden(), !c.outside) << c.distance;
        if (c.outside)
        {
            EXPECT_EQ(screen->GetSprite(Page::CITY_MARK)->GetPos(),
                      page.WorldToMiniMap(m_pCity->GetPosition()));
            EXPECT_EQ(screen->GetSprite(fleet ? Page::FLEET_MARK : Page::ARMY_MARK)->GetPos(),
                      page.WorldToMiniMap(army->GetPosition()));
        }
        // Disbanding from the page sends the generals home.
        page.DisbandSelectedArmy();
        EXPECT_EQ(page.GetSelectedArmy(), nullptr);
        EXPECT_EQ(leader->m_nWorldArmyId, -1);
    }
}

// A new army is shown in the city wherever it stands (a new fleet stands at its harbour); once the page
// looks again and finds it outside, only the outside panel shows: its generals give their places up.
TEST_F(CityPersonnelPageTest, AStaffedNewArmyFoundOutsideShowsOnlyTheOutsidePanel)
{
    AvailableGenerals(2);
    auto screen = PersonnelScreen();
    Page& page = screen->GetPersonnelPage();
    CWorldArmy* army = page.NewArmy(CWorldArmy::KIND_LAND);
    ASSERT_NE(army, nullptr);
    // 40 units is the first distance that counts as outside for a land army.
    army->SetPosition(m_pCity->GetPosition() + CPt2i(0, 40));
    // Staffing fills the holders without looking at the army's distance again; that is left to
    // Refresh, which is why the panel changes only after the call below.
    page.StaffSelectedArmy();
    ASSERT_GT(army->m_Generals.GetCount(), 0);
    const CDDSprite* leader = page.FindPortrait(*army->m_Generals.begin(), false);
    ASSERT_TRUE(leader && !leader->IsHidden()); // staffed: shown in the city
    page.Refresh();
    EXPECT_TRUE(Visible(*screen, Page::OUTSIDE_PANEL));
    EXPECT_FALSE(Visible(*screen, Page::ARMY_PANEL));
    EXPECT_FALSE(Visible(*screen, STAFF_BUTTON));
    for (const CPerson* general : army->m_Generals)
    {
        const CDDSprite* portrait = page.FindPortrait(general, false);
        // A general may have lost his portrait or just have it hidden; either way nothing of him
        // shows.
        EXPECT_TRUE(!portrait || portrait->IsHidden());
    }
    // Back in the city the panel and its generals return, the outside panel goes.
    army->SetPosition(m_pCity->GetPosition());
    page.Refresh();
    EXPECT_FALSE(Visible(*screen, Page::OUTSIDE_PANEL));
    EXPECT_TRUE(Visible(*screen, Page::ARMY_PANEL));
    // The same sprite is read after two refreshes, so this relies on Refresh hiding and showing a
    // portrait and not making it anew.
    EXPECT_TRUE(leader && !leader->IsHidden());
}

TEST_F(CityPersonnelPageTest, TheMiniMapScalesTheWorldMapPicture)
{
    auto screen = PersonnelScreen();
    const Page& page = screen->GetPersonnelPage();
    // The corners of the world picture fall exactly on the corners of the mini-map.
    EXPECT_EQ(page.WorldToMiniMap(CPt2i(0, 0)), CPt2i(Page::MINI_LEFT, Page::MINI_TOP));
    EXPECT_EQ(page.WorldToMiniMap(CPt2i(3750, 1090)), CPt2i(Page::MINI_RIGHT, Page::MINI_BOTTOM));
    // The picture shrinks to about a tenth, so 15 becomes 1.5, the halfway value; cutting it off
    // would give 1 and miss the point by one pixel.
    EXPECT_EQ(page.WorldToMiniMap(CPt2i(15, 15)),
              CPt2i(Page::MINI_LEFT + 2, Page::MINI_TOP + 2)); // 1.5 rounds up
}

TEST_F(CityPersonnelPageTest, TenAvailableGeneralsGiveTwoReservePagesTheSecondEmpty)
{
    AvailableGenerals(10);
    CPersonList list;
    m_pCity->CollectAvailableGenerals(list, true, -1, false);
    // AvailableGenerals only adds, so a city that starts with more than ten keeps them, and the
    // page numbers below would not hold.
    if (list.GetCount() != 10)
        GTEST_SKIP() << "the sample city has " << list.GetCount() << " available generals already";
    auto screen = PersonnelScreen();
    const Page& page = screen->GetPersonnelPage();
    auto shownOnReserve = [&]
    {
        int n = 0;
        // Counts the waiting generals whose portrait is shown now, so those on the other reserve
        // page are left out.
        for (const CPerson* p : page.GetAvailableGenerals())
            if (const CDDSprite* s = page.FindPortrait(p, false); s && !s->IsHidden())
                ++n;
        return n;
    };
    EXPECT_EQ(shownOnReserve(), 10);
    // Makes sure first that the arrow is the topmost sprite at its middle; if another covered it,
    // the clicks below would go astray without saying why.
    const CDDSprite* hit = screen->GetSpriteAtPoint(Middle(screen->GetSprite(Page::RESERVE_FORWARD)), false);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetID(), Page::RESERVE_FORWARD);
    // Ten generals fill page 0 exactly and there is still a page 1, which is empty. With two
    // pages, forward from 1 wraps to 0 and back from 0 wraps to 1.
    Click(*screen, Middle(screen->GetSprite(Page::RESERVE_FORWARD)));
    EXPECT_EQ(page.GetReservePage(), 1);
    EXPECT_EQ(shownOnReserve(), 0);
    Click(*screen, Middle(screen->GetSprite(Page::RESERVE_FORWARD)));
    EXPECT_EQ(page.GetReservePage(), 0);
    EXPECT_EQ(shownOnReserve(), 10);
    Click(*screen, Middle(screen->GetSprite(Page::RESERVE_BACK)));
    EXPECT_EQ(page.GetReservePage(), 1);
}

TEST_F(CityPersonnelPageTest, RecruitingWithNegativeGoldShowsTheNoticeAndMakesNobody)
{
    // -1 is the nearest value below zero, so the notice is tested right at the edge of debt.
    m_pCity->GetResources().m_nTreasury = -1;
    auto screen = PersonnelScreen();
    // Counted across the whole campaign, so a person made but not placed in the city would be
    // noticed as well.
    const int persons = m_pCampaign->GetPersons().GetCount();
    Click(*screen, Middle(screen->GetSprite(Page::NEW_GENERAL_BUTTON)));
    ASSERT_NE(screen->GetChild(), nullptr);
    EXPECT_EQ(screen->GetChild()->GetTypeId(), DDDLG_TYPE_NOTICE);
    EXPECT_EQ(m_pCampaign->GetPersons().GetCount(), persons);
}

TEST_F(CityPersonnelPageTest, AFullIdPlanRefusesTheNewArmyAndChangesNothing)
{
    auto screen = PersonnelScreen();
    CWorldArmyList& armies = m_pCampaign->GetWorldArmies();
    // The plan is cut down to end at the largest id in use and its gaps are then filled. With ids
    // 1, 2 and 5 held, the range is 1 to 5, and 3 and 4 are taken below, which leaves none free.
    int32_t largest = 0;
    for (const CWorldArmy* a : armies)
        largest = std::max(largest, a->m_nId.Get());
    m_pCampaign->GetWorldArmyIds().SetRange({1, largest});
    // The ids are copied first because the next loop adds armies to the very list they come from.
    std::vector<int32_t> held;
    for (const CWorldArmy* a : armies)
        held.push_back(a->m_nId.Get());
    for (int32_t id = 1; id <= largest; ++id)
    {
        if (std::find(held.begin(), held.end(), id) == held.end())
        {
            ASSERT_NE(m_pCampaign->NewWorldArmy(id), nullptr); // every id of the plan held
        }
    }
    // Taken after the gaps are filled, so it is the number that the refused army must leave
    // unchanged.
    const int count = armies.GetCount();
    EXPECT_EQ(screen->GetPersonnelPage().NewArmy(CWorldArmy::KIND_LAND), nullptr);
    EXPECT_EQ(armies.GetCount(), count);
    EXPECT_EQ(screen->m_NewArmies.GetCount(), 0);
    EXPECT_EQ(screen->GetPersonnelPage().GetSelectedArmy(), nullptr);
}

TEST_F(CityPersonnelPageTest, AGovernorLeadingACityArmyIsAGhostInHisHolderAndHimselfInTheArmy)
{
    CPerson* governor = m_pCity->GetGovernor();
    // The sample city may have no governor; a recruited general then takes the post, so the test
    // doesn't depend on the data.
    if (!governor)
    {
        governor = m_pCity->RecruitGeneral();
        ASSERT_NE(governor, nullptr);
        m_pCity->SetGovernor(governor);
    }
    CWorldArmy* army = CAMPAIGN_RaiseEmptyCityArmy(*m_pCity, CWorldArmy::KIND_LAND);
    ASSERT_NE(army, nullptr);
    // He leads the army and stays governor of the city, which is why the page has two pictures of
    // him.
    m_pCity->MoveGeneralToArmy(army, governor);
    ASSERT_EQ(army->m_Generals.GetCount(), 1);
    auto screen = PersonnelScreen();
    Page& page = screen->GetPersonnelPage();
    // The second argument asks for the ghost in the governor's holder; with false the same call
    // finds the person's real portrait.
    const CDDSprite* ghost = page.FindPortrait(governor, true);
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->IsHidden());
    EXPECT_EQ(Middle(ghost), Middle(screen->GetSprite(Page::GOVERNOR_HOLDER)));
    EXPECT_TRUE(GAME_IsSpriteTranslucent(ghost));
    // The army must be selected before his real portrait is looked for, since the leader's holder
    // shows the selected army.
    page.SelectArmy(army);
    const CDDSprite* portrait = page.FindPortrait(governor, false);
    ASSERT_NE(portrait, nullptr);
    EXPECT_FALSE(portrait->IsHidden());
    EXPECT_FALSE(GAME_IsSpriteTranslucent(portrait));
    EXPECT_EQ(Middle(portrait), Middle(screen->GetSprite(Page::LEADER_HOLDER)));
}

TEST_F(CityPersonnelPageTest, ACityWithoutPortShowsNoFleetFlagsNorTheNewFleetButton)
{
    // Set before the screen is built: without a harbour the fleet sprites are never made, so the
    // lookups give null and not a hidden sprite.
    m_pCity->m_nHarbour = CCastle::NO_HARBOUR;
    auto screen = PersonnelScreen();
    EXPECT_EQ(screen->GetSprite(NEW_FLEET_BUTTON), nullptr);
    for (int j = 0; j < Page::MAX_FLAGS; ++j)
        EXPECT_EQ(screen->GetSprite(Page::FLEET_FLAG + j), nullptr);
    EXPECT_TRUE(Visible(*screen, NEW_ARMY_BUTTON));
    EXPECT_TRUE(Visible(*screen, Page::NEW_GENERAL_BUTTON));
    EXPECT_TRUE(Visible(*screen, Page::GOVERNOR_HOLDER));
}

TEST_F(CityPersonnelPageTest, ItsTitlesShowOnlyOnThePersonnelPage)
{
    auto screen = Screen(*m_pCity, CCityMainScreen::PAGE_INFO);
    auto shownText = [&](int id)
    {
        // A text that does not exist counts as not shown, so the lambda can be asked on each page.
        const CTextBlock* block = screen->GetTextBlock(id);
        return block && !block->IsHidden();
    };
    // The information page comes again at the end, to check that the titles are hidden once more
    // after having been shown.
    for (int page : {CCityMainScreen::PAGE_INFO, CCityMainScreen::PAGE_BUILDINGS, CCityMainScreen::PAGE_PERSONNEL,
                     CCityMainScreen::PAGE_INFO})
    {
        screen->ShowPage(page);
        const bool personnel = page == CCityMainScreen::PAGE_PERSONNEL;
        EXPECT_EQ(shownText(Page::RESERVE_TITLE), personnel) << page;
        EXPECT_EQ(shownText(Page::GOVERNOR_CAPTION), personnel) << page;
    }
}

TEST_F(CityPersonnelPageTest, APortraitShowsItsUnitTypeOnlyWhileTheMouseIsOverIt)
{
    AvailableGenerals(1);
    auto screen = PersonnelScreen();
    Page& page = screen->GetPersonnelPage();
    CPerson* general = nullptr;
    // Takes a waiting general with a unit type and a portrait, since one whose type is -1 would
    // have no unit to show. The loop does not stop at the first, so the last one that fits is
    // used.
    for (CPerson* p : page.GetAvailableGenerals())
        if (p->GetUnitType() != -1 && page.FindPortrait(p, false))
            general = p;
    ASSERT_NE(general, nullptr);
    CDDSprite* portrait = page.FindPortrait(general, false);
    ASSERT_FALSE(portrait->IsHidden());
    // The unit icon's id follows the portrait's (a = portrait id - 298).
    const CDDSprite* unit = screen->GetSprite(portrait->GetID() - 298 + 100302);
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->IsHidden());
    Post(*screen, WM_MOUSEMOVE, 0, Middle(portrait));
    EXPECT_EQ(screen->GetHoveredSpriteId(), portrait->GetID());
    EXPECT_FALSE(unit->IsHidden());
    // The corner is clear of the portrait, so the pointer leaves it and the icon must go again.
    Post(*screen, WM_MOUSEMOVE, 0, CPt2i(1, 1));
    EXPECT_TRUE(unit->IsHidden());
}

TEST_F(CityPersonnelPageTest, TheNewGeneralButtonIsClearOfTheRightColumnInEveryCivilisation)
{
    // The columns are drawn without a colour key over the page: their whole picture covers what lies
    // under them. The seven sets (Mongolia and an unknown civilisation use China's and Egypt's).
    for (int civ : {1, 2, 3, 4, 5, 6, 8})
    {
        SCOPED_TRACE(civ);
        // The civilisation decides the column's picture and with it the column's size, so it must
        // be stored before the screen is built.
        m_pCity->SetStoredCivilization(civ);
        auto screen = PersonnelScreen();
        const CDDSprite* button = screen->GetSprite(Page::NEW_GENERAL_BUTTON);
        const CDDSprite* column = screen->GetSprite(RIGHT_COLUMN);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(column, nullptr);
        EXPECT_FALSE(button->IsHidden());
        // The button is clear when it ends left of the column, above it or below it. Touching
        // edges pass: a button that ends at x = 700 is clear of a column that starts at 700.
        const bool apart = button->GetX() + button->GetWidth() <= column->GetX() ||
                           button->GetY() + button->GetHeight() <= column->GetY() ||
                           column->GetY() + column->GetHeight() <= button->GetY();
        EXPECT_TRUE(apart) << "button at " << button->GetX() << "," << button->GetY() << " column at "
                           << column->GetX() << "," << column->GetY() << " height " << column->GetHeight();
    }
}

// A reserve general dragged onto the leader's holder of a new fleet in a city with three reserve ships.
class CityPersonnelFleetTest : public CityPersonnelPageTest
{
protected:
    // Builds on the page fixture and turns the city into a port with ships, waiting generals and a
    // selected empty fleet. The order matters: harbour, ships and generals must be there before
    // the screen opens.
    void SetUp() override
    {
        CityPersonnelPageTest::SetUp();
        // The capital becomes a port: a harbour site at the city.
        auto site = std::make_unique<CMapSite>();
        // The site and the city point at each other: the city's m_nHarbour holds the site's id,
        // and the site's m_nCityId the city's. Both must be set for the harbour to be found.
        site->m_nId = 990001;
        site->m_nCityId = m_pCity->GetId();
        // The harbour lies at the city itself, so a fleet raised there is well within the city's
        // reach.
        site->m_Position = m_pCity->GetPosition();
        // The campaign takes the site over; the local pointer is empty from here on, which is why
        // the id is repeated as a number below.
        m_pCampaign->GetMapSites().Add(std::move(site));
        m_pCity->m_nHarbour = 990001;
        m_pCity->GetResources().SetReserveCount(CITY_NAVAL_UNIT_TYPE, 3);
        AvailableGenerals(2);
        m_pScreen = PersonnelScreen();
        // A new fleet the page raises at the harbour and selects.
        m_pFleet = Personnel().NewArmy(CWorldArmy::KIND_FLEET);
        ASSERT_NE(m_pFleet, nullptr);
        ASSERT_EQ(m_pFleet->m_nKind, CWorldArmy::KIND_FLEET);
        EXPECT_TRUE(Visible(*m_pScreen, Page::FLEET_FLAG));
        // Keeps only generals who are not naval and have a portrait, so that each drag in the
        // tests starts from a visible picture and means a change of unit type.
        for (CPerson* p : Personnel().GetAvailableGenerals())
            if (p->GetUnitType() != CITY_NAVAL_UNIT_TYPE && Personnel().FindPortrait(p, false))
                m_Waiting.push_back(p);
        ASSERT_GE(m_Waiting.size(), 2u);
    }
    void TearDown() override
    {
        // The screen works on the campaign and world that the base class takes down, so it has to
        // go first; left to the member's own destructor it would outlive them.
        m_pScreen.reset();
        CityPersonnelPageTest::TearDown();
    }
    Page& Personnel() { return m_pScreen->GetPersonnelPage(); }
    // Drags without checking the result, as the outcome differs by test: a question, a notice or a
    // finished move.
    void DragTo(CPerson* person, int holder)
    {
        const CDDSprite* portrait = Personnel().FindPortrait(person, false);
        ASSERT_NE(portrait, nullptr);
        const CPt2i to = Middle(m_pScreen->GetSprite(holder));
        Press(*m_pScreen, Middle(portrait));
        Post(*m_pScreen, WM_MOUSEMOVE, MK_LBUTTON, to);
        Release(*m_pScreen, to);
    }
    // Clicks a sprite of the question and lets the screen close it as a frame would.
    void Answer(int sprite)
    {
        // Fetched anew for each answer and not kept, because the Action below may close the
        // question and free it.
        CDDDialog* question = m_pScreen->GetChild();
        ASSERT_NE(question, nullptr);
        Click(*question, Middle(question->GetSprite(sprite)));
        // A click only marks the question as done; the screen acts on the answer and removes it in
        // its own Action. After a click on the check box the question stays open, and this call
        // changes nothing.
        m_pScreen->Action();
    }
    // The whole change has to hold together: he is in the fleet's list and carries its id, is of
    // the naval type with one soldier, and no longer stands among the city's generals.
    bool IsNavalCommanderOfTheFleet(const CPerson* p) const
    {
        return m_pFleet->m_Generals.FindById(p->GetId()) && p->GetUnitType() == CITY_NAVAL_UNIT_TYPE &&
               p->GetSoldierCount() == 1 && p->m_nWorldArmyId == m_pFleet->m_nId.Get() &&
               !CASTLE_HasGeneral(*m_pCity, p->GetId());
    }

    std::unique_ptr<CCityMainScreen> m_pScreen;
    CWorldArmy* m_pFleet = nullptr;
    std::vector<CPerson*> m_Waiting;
};

TEST_F(CityPersonnelFleetTest, TheQuestionUntickedAndCancelledStoresTheOptionAndTheNextMoveAsksNothing)
{
    g_pOptions->m_bAskGeneralToFleet = true;
    // The option is saved as true first, so that the false loaded further down can only come from
    // the answer.
    ASSERT_TRUE(g_pOptions->Save());
    CPerson* first = m_Waiting[0];
    DragTo(first, Page::LEADER_HOLDER);
    CDDDialog* question = m_pScreen->GetChild();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetTypeId(), DDDLG_TYPE_CONFIRM_WITH_CHECK_BOX);
    EXPECT_EQ(question->GetTag(), Page::ASK_GENERAL_TO_FLEET);
    // The question carries the person's id and the holder he was dropped on, which is enough to
    // carry out the move when the answer comes.
    EXPECT_EQ(question->m_anUserValue[1], first->GetId());
    EXPECT_EQ(question->m_anUserValue[2], Page::LEADER_HOLDER);
    EXPECT_EQ(m_pFleet->m_Generals.GetCount(), 0); // nothing moves before the answer
    EXPECT_EQ(m_pCity->GetReserveCount(CITY_NAVAL_UNIT_TYPE), 3);

    Answer(CDDDlgConfirmWithCheckBox::CHECK_BOX_ID); // untick
    // Cancel drops the move but not the changed tick, so the option is stored whichever way the
    // question ends.
    Answer(CDDDlgConfirm::CANCEL_BUTTON_ID);
    EXPECT_EQ(m_pScreen->GetChild(), nullptr);
    EXPECT_FALSE(g_pOptions->m_bAskGeneralToFleet);
    // A second options object reads the stored file, which shows that the change was written and
    // not just made in memory.
    COptionsInfo stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_FALSE(stored.m_bAskGeneralToFleet);
    EXPECT_EQ(m_pFleet->m_Generals.GetCount(), 0);

    // The next such move asks nothing: he joins as a naval commander with one soldier and one ship; his
    // division is back in the reserves.
    const int32_t type = first->GetUnitType();
    const int32_t soldiers = first->GetSoldierCount();
    const int32_t reserve = type >= 0 ? m_pCity->GetReserveCount(type) : 0;
    DragTo(first, Page::LEADER_HOLDER);
    EXPECT_EQ(m_pScreen->GetChild(), nullptr);
    EXPECT_TRUE(IsNavalCommanderOfTheFleet(first));
    EXPECT_EQ(m_pFleet->GetLeader(), first);
    // One of the three ships went to the new commander.
    EXPECT_EQ(m_pCity->GetReserveCount(CITY_NAVAL_UNIT_TYPE), 2);
    // He keeps a single soldier, so only a division of more than one has soldiers to give back to
    // the reserve.
    if (type >= 0 && type != CITY_NAVAL_UNIT_TYPE && soldiers > 1)
    {
        EXPECT_GT(m_pCity->GetReserveCount(type), reserve);
    }
    // The option was written to disk, so it is put back there too, or later tests would start
    // without the question.
    g_pOptions->m_bAskGeneralToFleet = true;
    g_pOptions->Save();
}

TEST_F(CityPersonnelFleetTest, TheQuestionAnsweredOkMakesTheMoveAndWithoutShipsTheNoticeMovesNobody)
{
    g_pOptions->m_bAskGeneralToFleet = true;
    CPerson* first = m_Waiting[0];
    // Dropped on an ordinary holder of an empty fleet; as its first general he still comes to lead
    // it, as the last check shows.
    DragTo(first, Page::LEADER_HOLDER + 1);
    Answer(CDDDlgConfirm::OK_BUTTON_ID);
    EXPECT_TRUE(g_pOptions->m_bAskGeneralToFleet); // the box stayed ticked
    EXPECT_TRUE(IsNavalCommanderOfTheFleet(first));

    // No reserve ship left: the notice, and nothing moves.
    m_pCity->GetResources().SetReserveCount(CITY_NAVAL_UNIT_TYPE, 0);
    CPerson* second = m_Waiting[1];
    const int32_t type = second->GetUnitType();
    DragTo(second, Page::LEADER_HOLDER);
    // The option to ask is still on, yet the notice comes in place of the question: the missing
    // ships are found before anything is asked.
    ASSERT_NE(m_pScreen->GetChild(), nullptr);
    EXPECT_EQ(m_pScreen->GetChild()->GetTypeId(), DDDLG_TYPE_NOTICE);
    EXPECT_EQ(second->GetUnitType(), type);
    // He is still with the city and of his old type, so the refusal came before any part of the
    // move was done.
    EXPECT_TRUE(CASTLE_HasGeneral(*m_pCity, second->GetId()));
    EXPECT_EQ(m_pFleet->GetLeader(), first);
}

TEST_F(CityPersonnelFleetTest, AnAnswerForAPersonWhoLeftChangesOnlyTheOption)
{
    g_pOptions->m_bAskGeneralToFleet = true;
    CPerson* first = m_Waiting[0];
    DragTo(first, Page::LEADER_HOLDER);
    ASSERT_NE(m_pScreen->GetChild(), nullptr);
    // He leaves the city's generals while the question is open.
    m_pCity->GetGeneralList().Remove(first, false);
    const int32_t type = first->GetUnitType();
    Answer(CDDDlgConfirmWithCheckBox::CHECK_BOX_ID);
    // Even with OK the move is not made: the person is looked for again when the answer comes, and
    // the city no longer has him. The unticked option is stored all the same.
    Answer(CDDDlgConfirm::OK_BUTTON_ID);
    EXPECT_FALSE(g_pOptions->m_bAskGeneralToFleet);
    EXPECT_EQ(first->GetUnitType(), type);
    EXPECT_EQ(m_pFleet->m_Generals.GetCount(), 0);
    EXPECT_EQ(m_pCity->GetReserveCount(CITY_NAVAL_UNIT_TYPE), 3);
    // He goes back to the city's list, which had let go of him, so the campaign holds him again
    // before it is taken down.
    m_pCity->GetGeneralList().AddTail(first);
    g_pOptions->m_bAskGeneralToFleet = true;
    g_pOptions->Save();
}

// The governor dropped on the reserve panel: the question with his card; after OK a loyal governor
// becomes one of the city's generals, one without loyalty or resolve founds a rebel nation.
class CRebelWorld : public CSizedWorld
{
public:
    explicit CRebelWorld(CCampaignData* campaign) : CSizedWorld(campaign) {}
    // Notes who would lead the rebels and reports success without making a nation, so the test
    // sees the call while the campaign's nations stay as they were.
    bool FoundRebelNation(CPerson& leader) override
    {
        m_Rebels.push_back(leader.GetId());
        return true;
    }
    std::vector<int32_t> m_Rebels;
};

TEST_F(CityPersonnelPageTest, TheGovernorOntoTheReserveAsksWithHisCardAndOkMakesHimAGeneralOrARebel)
{
    // m_pWorld owns the world; the raw pointer is kept only to read m_Rebels later, and both must
    // be in place before a screen is opened.
    auto* world = new CRebelWorld(m_pCampaign.get());
    m_pWorld.reset(world);
    // A province of the player's nation (a capital's governor counts as loyal while few follow him).
    CCastle* province = nullptr;
    // Takes a city of the nation other than the capital; the loop runs on, so it is the last one
    // that fits.
    for (const auto& e : m_Nations[0]->GetOwnCities())
        if (e.pObject && e.pObject != m_pCity)
            province = e.pObject;
    ASSERT_NE(province, nullptr);
    // The fixture's helpers work on m_pCity, so from here on recruiting and opening the screen
    // happen in the province.
    m_pCity = province;
    m_pCity->m_nControlFlags = 0;
    m_pCity->m_bInRevolt = 0;
    m_pCity->GetResources().m_nTreasury = 100000;
    AvailableGenerals(2);
    // One of the city's waiting generals governs it.
    CPerson* governor = m_pCity->GetGeneralList().GetAt(1);
    ASSERT_NE(governor, nullptr);
    // Makes him governor in three steps: off the list of generals, so that he isn't held twice,
    // then the job, then the post in the city. It runs for each case, because the loyal one ends
    // with him as a general again.
    auto makeGovernor = [&]
    {
        m_pCity->GetGeneralList().Remove(governor, false);
        governor->SetJob(PERSON_JOB_GOVERNOR);
        m_pCity->SetGovernorById(governor->GetId());
    };
    struct SCase
    {
        const char* what;
        int32_t loyalty, honour, resolve;
        int32_t text;
        bool rebels;
    };
    // The order counts: the loyal case hands the man back to the city's generals, from where the
    // second case can appoint him again. The values decide the text: 150, 95 and 50 give the
    // demotion, 0, 0 and 5 the objection.
    const SCase cases[] = {
        {"loyal: demoted, made a general", 150, 95, 50, CITY_GOVERNOR_DEMOTION_TEXT, false},
        {"disloyal without resolve: rebels", 0, 0, 5, CITY_GOVERNOR_OBJECTS_TEXT, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        makeGovernor();
        ASSERT_TRUE(m_pCity->IsGovernor(governor->GetId()));
        // Set before the drop, because the page weighs them when it chooses the question's text.
        governor->m_nLoyalty = c.loyalty;
        governor->m_nHonour = c.honour;
        governor->m_nResolve = c.resolve;
        auto screen = PersonnelScreen();
        Page& page = screen->GetPersonnelPage();
        CDDSprite* portrait = page.FindPortrait(governor, false);
        ASSERT_NE(portrait, nullptr);
        const CPt2i to = Middle(screen->GetSprite(Page::RESERVE_HOLDER));
        Press(*screen, Middle(portrait));
        Post(*screen, WM_MOUSEMOVE, MK_LBUTTON, to);
        Release(*screen, to);
        auto* question = dynamic_cast<CDDDlgConfirmWithPersonInfo*>(screen->GetChild());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetTag(), Page::ASK_GOVERNOR_TO_GENERAL);
        EXPECT_EQ(question->m_nMessageTextIndex, c.text);
        EXPECT_EQ(question->GetPerson(), governor);
        EXPECT_NE(question->GetSprite(CDDDlgConfirmWithPersonInfo::PERSON_CARD), nullptr);
        EXPECT_TRUE(m_pCity->IsGovernor(governor->GetId())); // nothing before the answer

        Click(*question, Middle(question->GetSprite(CDDDlgConfirm::OK_BUTTON_ID)));
        // The question only records the answer; this Action closes it and carries out the demotion
        // or the rebellion.
        screen->Action();
        if (c.rebels)
        {
            // The list is shared by both cases. The loyal one left it empty, so exactly one entry
            // means one call, for this governor.
            ASSERT_EQ(world->m_Rebels.size(), 1u);
            EXPECT_EQ(world->m_Rebels[0], governor->GetId());
            ASSERT_NE(screen->GetChild(), nullptr);
            EXPECT_EQ(screen->GetChild()->GetTag(), Page::REBEL_NATION_FOUNDED);
            // The notice closed: the screen closes (the map shows the new nation).
            screen->GetChild()->RequestClose();
            screen->Action();
            EXPECT_TRUE(screen->IsCloseRequested());
        }
        else
        {
            EXPECT_TRUE(world->m_Rebels.empty());
            EXPECT_FALSE(m_pCity->IsGovernor(governor->GetId()));
            EXPECT_TRUE(CASTLE_HasGeneral(*m_pCity, governor->GetId()));
            EXPECT_EQ(governor->m_nWorldArmyId, -1);
            // The page's own list already holds him, although the test has called no Refresh: the
            // answer brings the page up to date as well.
            EXPECT_NE(std::find(page.GetAvailableGenerals().begin(), page.GetAvailableGenerals().end(), governor),
                      page.GetAvailableGenerals().end());
        }
    }
}

// The question with who would side with a person: the governors of the player's other cities, made
// disloyal and without honour, follow a very popular rebel.
class CitySupporterQuestionTest : public CityPersonnelPageTest
{
protected:
    // Prepares one strong rebel against weak governors, so the estimate has somebody to count. It
    // fills m_Cities with the nation's other cities first and the capital last.
    void SetUp() override
    {
        CityPersonnelPageTest::SetUp();
        AvailableGenerals(1);
        m_pRebel = m_pCity->GetGeneralList().GetAt(1);
        ASSERT_NE(m_pRebel, nullptr);
        // Far above the governors' popularity, which is set to 0 below, so they have every reason
        // to follow him.
        m_pRebel->m_nPopularity = 30000;
        // Governors for the nation's other cities (from the capital's generals when a city has none).
        for (const auto& e : m_Nations[0]->GetOwnCities())
        {
            CCastle* city = e.pObject;
            if (!city || city == m_pCity)
                continue;
            m_Cities.Add(city);
            if (!city->GetGovernor())
                for (int guard = 0; guard < 5 && !city->GetGovernor(); ++guard)
                    if (CPerson* general = m_pCity->RecruitGeneral())
                        city->AppointGovernor(general, 1, 1, m_pCity);
            // Asked again after the attempts, since the city may still have none; it then stays in
            // the list without a governor.
            if (CPerson* governor = city->GetGovernor())
            {
                governor->m_nLoyalty = 0;
                governor->m_nHonour = 0;
                governor->m_nPopularity = 0;
            }
        }
        // The capital is on the list on purpose: the estimate itself has to leave it out, which a
        // test below checks.
        m_Cities.Add(m_pCity);
    }

    // Place, pictures and buttons are the same for each question; just the person and the text
    // differ, and the text decides whether the forces are shown.
    std::unique_ptr<CDDDlgConfirmWithPersonInfo> Question(CPerson* person, int32_t text)
    {
        return std::make_unique<CDDDlgConfirmWithPersonInfo>(
            person, m_Cities, CPt2i(213, 171), "images\\wrld\\dlgEventWithOptions_bkgnd.bmp", FILE_GetFileName(212),
            FILE_GetFileName(213), CPt2i(15, 15), CPt2i(260, 514), CPt2i(330, 514), text);
    }

    CPerson* m_pRebel = nullptr;
    CCastleList m_Cities;
};

TEST_F(CitySupporterQuestionTest, TheEstimateDrawsOnlyFromStreamOneAndRepeatsWithItsSeed)
{
    CRandomStreams set;
    // While the scope lives the random draws come from this set, so the test can seed and count
    // without disturbing the streams of the rest of the program.
    CRandomScope scope(set);
    WLIB_SeedRandom(0, 11);
    WLIB_SeedRandom(1, 5);
    const SRebelSupportEstimate first = CITY_EstimateRebelSupport(*m_pRebel, m_Cities);
    EXPECT_TRUE(first.hasNation);
    // The count goes up with each draw from stream 0, so 0 means that none was made since the
    // seeding.
    EXPECT_EQ(set.nCount, 0u); // stream 0 untouched
    // The same seed for stream 1 must give the same estimate; without it the second call would go
    // on from where the first one stopped.
    WLIB_SeedRandom(1, 5);
    const SRebelSupportEstimate again = CITY_EstimateRebelSupport(*m_pRebel, m_Cities);
    EXPECT_EQ(again.supporters, first.supporters);
    EXPECT_EQ(again.rebelStrength, first.rebelStrength);
    EXPECT_EQ(again.royalForces, first.royalForces);
    EXPECT_GE(first.opposingForces, 0);
    for (const CCastle* city : first.supporters)
        EXPECT_NE(city, m_pCity); // never the capital

    // Opening and closing the question leaves stream 0 as it was.
    const uint32_t before = set.nCount;
    {
        auto question = Question(m_pRebel, CITY_GOVERNOR_OBJECTS_TEXT);
        Click(*question, Middle(question->GetSprite(CDDDlgConfirm::CANCEL_BUTTON_ID)));
        EXPECT_TRUE(question->IsCloseRequested());
    }
    EXPECT_EQ(set.nCount, before);
}

TEST_F(CitySupporterQuestionTest, APersonWithoutANationShowsOnlyHisCardAndTheTitle)
{
    const int32_t nation = m_pRebel->m_nNationId;
    // No nation has this id, as the next line confirms, so the question finds nobody to weigh the
    // rebel against.
    m_pRebel->m_nNationId = 987654;
    ASSERT_EQ(m_pRebel->GetNation(), nullptr);
    auto question = Question(m_pRebel, CITY_GOVERNOR_OBJECTS_TEXT);
    // Put back as soon as the question is built: its parts were made in the constructor, so the
    // checks below are not affected, and the fixture gets its person back as he was.
    m_pRebel->m_nNationId = nation;
    EXPECT_NE(question->GetSprite(CDDDlgConfirmWithPersonInfo::PERSON_CARD), nullptr);
    EXPECT_NE(question->GetTextBlock(CDDDlgConfirmWithPersonInfo::TITLE), nullptr);
    EXPECT_EQ(question->GetTextBlock(CDDDlgConfirmWithPersonInfo::SUPPORTER_TITLE), nullptr);
    EXPECT_EQ(question->GetTextBlock(CDDDlgConfirmWithPersonInfo::OPPOSING_FORCES), nullptr);
    EXPECT_EQ(question->GetSprite(CDDDlgConfirmWithPersonInfo::SUPPORTER_CARD), nullptr);
}

TEST_F(CitySupporterQuestionTest, TheQuestionWithItsForcesAndWithTheDemotionWarningMatchItsGoldenPictures)
{
    CRandomStreams set;
    CRandomScope scope(set);
    // The question with forces draws its estimate from stream 1 as it is built, so the seed must
    // come first, or the numbers in the picture would vary.
    WLIB_SeedRandom(1, 5);
    auto rebel = Question(m_pRebel, CITY_GOVERNOR_OBJECTS_TEXT);
    EXPECT_NE(rebel->GetTextBlock(CDDDlgConfirmWithPersonInfo::OPPOSING_FORCES), nullptr);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*rebel), "city_supporter_question.png");
    // Seeded again so that the second picture doesn't depend on how much the first question drew.
    WLIB_SeedRandom(1, 5);
    auto demotion = Question(m_pRebel, CITY_GOVERNOR_DEMOTION_TEXT);
    // A demotion has no rebellion to weigh, so the text blocks with the forces are not made at
    // all.
    EXPECT_EQ(demotion->GetTextBlock(CDDDlgConfirmWithPersonInfo::OPPOSING_FORCES), nullptr);
    EXPECT_EQ(demotion->GetTextBlock(CDDDlgConfirmWithPersonInfo::ROYAL_FORCES), nullptr);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*demotion), "city_supporter_question_demotion.png");
}

TEST_F(CityPersonnelPageTest, ThePageWithAStaffedSelectedArmyMatchesItsGoldenPicture)
{
    // The generals recruited for the picture are drawn at random: the same ones whatever ran before.
    WLIB_SeedRandom(0, 7);
    WLIB_SeedRandom(1, 7);
    // This draws the people for the picture, so both seeds have to be set before it, and a change
    // in the order of draws would change the picture.
    AvailableGenerals(4);
    auto screen = PersonnelScreen();
    Page& page = screen->GetPersonnelPage();
    CWorldArmy* army = page.NewArmy(CWorldArmy::KIND_LAND);
    ASSERT_NE(army, nullptr);
    // Staffing fills the holders from the recruited generals, so the picture shows portraits in
    // the army panel and not just empty places.
    page.StaffSelectedArmy();
    ASSERT_GT(army->m_Generals.GetCount(), 0);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*screen), "city_screen_personnel_page.png");
}

} // namespace
