// The city screen's personnel page over sample campaign 0: raising, selecting, staffing and disbanding
// armies through the page, armies away from the city, the reserve's pages, recruiting without gold and the
// governor who leads an army.
#include "CityScreenFixture.h"

#include "base/wlib_math.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "campaign/CityArmyActions.h"
#include "campaign/WorldArmy.h"
#include "city/CityPersonnelPage.h"
#include "city/CityScreenArt.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"
#include "shell/OptionsInfo.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"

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
    CPt2i GetMapPictureSize() const override { return CPt2i(3750, 1090); }
};

class CityPersonnelPageTest : public CityScreenTest
{
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        m_pWorld = std::make_unique<CSizedWorld>(m_pCampaign.get());
        m_pCity = PlayerCapital();
        ASSERT_NE(m_pCity, nullptr);
    }

    std::unique_ptr<CCityMainScreen> PersonnelScreen()
    {
        auto screen = Screen(*m_pCity, CCityMainScreen::PAGE_PERSONNEL);
        EXPECT_EQ(screen->GetActivePageButton(), CCityMainScreen::PAGE_PERSONNEL);
        return screen;
    }

    // Generals of the city until it has n available ones (recruited; none taken away).
    void AvailableGenerals(size_t n)
    {
        for (int guard = 0; guard < 40; ++guard)
        {
            CPersonList list;
            m_pCity->CollectAvailableGenerals(list, true, -1, false);
            if (static_cast<size_t>(list.GetCount()) >= n)
                return;
            ASSERT_NE(m_pCity->RecruitGeneral(), nullptr);
        }
    }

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
    const std::vector<CPerson*> waiting = page.GetAvailableGenerals();
    ASSERT_GE(waiting.size(), 4u);
    CPerson* first = waiting[0];
    CPerson* second = waiting[1];
    CPerson* third = waiting[2];
    auto drag = [&](CPerson* person, const CPt2i& to)
    {
        const CDDSprite* portrait = page.FindPortrait(person, false);
        ASSERT_NE(portrait, nullptr);
        ASSERT_FALSE(portrait->IsHidden());
        Press(*screen, Middle(portrait));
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
            EXPECT_NE(inArmy, CASTLE_HasGeneral(*m_pCity, p->GetId())) << what << ": person " << p->GetId();
            EXPECT_EQ(p->m_nWorldArmyId, inArmy ? army->m_nId.Get() : -1) << what << ": person " << p->GetId();
        }
    };

    drag(first, holder(Page::LEADER_HOLDER));
    EXPECT_EQ(army->GetLeader(), first);
    consistent("a waiting general onto the leader's holder");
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
    EXPECT_EQ(army->m_Generals.FindById(first->GetId()), nullptr);
    EXPECT_TRUE(CASTLE_HasGeneral(*m_pCity, first->GetId()));
    consistent("back to the city");

    // Released over the new-army button: the drop changes nothing, the button raises an army.
    const int armies = m_pCampaign->GetWorldArmies().GetCount();
    drag(third, Middle(screen->GetSprite(NEW_ARMY_BUTTON)));
    EXPECT_EQ(m_pCampaign->GetWorldArmies().GetCount(), armies + 1);
}

TEST_F(CityPersonnelPageTest, TheNewArmyButtonRaisesOneEmptyArmyAndLettingItGoDisbandsIt)
{
    auto screen = PersonnelScreen();
    Page& page = screen->GetPersonnelPage();
    const int armies = m_pCampaign->GetWorldArmies().GetCount();
    const size_t land = screen->GetArmyList(CWorldArmy::KIND_LAND).size();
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
    CWorldArmy* army = page.NewArmy(CWorldArmy::KIND_LAND);
    ASSERT_NE(army, nullptr);
    Click(*screen, Middle(screen->GetSprite(STAFF_BUTTON)));
    ASSERT_GT(army->m_Generals.GetCount(), 0);
    EXPECT_EQ(page.GetSelectedArmy(), army);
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
    while (landArmies() < CITY_MAX_ARMIES_OF_KIND)
        ASSERT_NE(CAMPAIGN_RaiseEmptyCityArmy(*m_pCity, CWorldArmy::KIND_LAND), nullptr);
    const int armies = m_pCampaign->GetWorldArmies().GetCount();
    auto full = Screen(*m_pCity, CCityMainScreen::PAGE_PERSONNEL);
    for (int j = 0; j < Page::MAX_FLAGS; ++j)
        EXPECT_TRUE(Visible(*full, Page::ARMY_FLAG + j)) << j;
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
    const Case cases[] = {
        {CWorldArmy::KIND_LAND, 40, true},
        {CWorldArmy::KIND_LAND, 39, false},
        {CWorldArmy::KIND_FLEET, 60, true},
        {CWorldArmy::KIND_FLEET, 59, false},
    };
    for (const Case& c : cases)
    {
        CWorldArmy* army = CAMPAIGN_RaiseEmptyCityArmy(*m_pCity, CWorldArmy::KIND_LAND);
        ASSERT_NE(army, nullptr);
        m_pCity->AssignGeneralsToArmy(army);
        ASSERT_GT(army->m_Generals.GetCount(), 0);
        army->m_nKind = c.kind; // the reach is the kind's; the city need not have a harbour for the page
        army->SetPosition(m_pCity->GetPosition() + CPt2i(0, c.distance));
        auto screen = PersonnelScreen();
        Page& page = screen->GetPersonnelPage();
        const std::vector<CWorldArmy*>& list = screen->GetArmyList(c.kind);
        ASSERT_FALSE(list.empty());
        page.SelectArmy(list.back());
        ASSERT_EQ(page.GetSelectedArmy(), army);
        const bool fleet = c.kind == CWorldArmy::KIND_FLEET;
        EXPECT_EQ(Visible(*screen, Page::OUTSIDE_PANEL), c.outside) << c.distance;
        EXPECT_EQ(Visible(*screen, Page::CITY_MARK), c.outside) << c.distance;
        EXPECT_EQ(Visible(*screen, fleet ? Page::FLEET_MARK : Page::ARMY_MARK), c.outside) << c.distance;
        EXPECT_TRUE(Visible(*screen, DISBAND_BUTTON)) << c.distance;
        EXPECT_EQ(Visible(*screen, STAFF_BUTTON), !c.outside) << c.distance;
        EXPECT_EQ(Visible(*screen, Page::ARMY_PANEL), !c.outside) << c.distance;
        const CPerson* leader = *army->m_Generals.begin();
        const CDDSprite* portrait = page.FindPortrait(leader, false);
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

TEST_F(CityPersonnelPageTest, TheMiniMapScalesTheWorldMapPicture)
{
    auto screen = PersonnelScreen();
    const Page& page = screen->GetPersonnelPage();
    EXPECT_EQ(page.WorldToMiniMap(CPt2i(0, 0)), CPt2i(Page::MINI_LEFT, Page::MINI_TOP));
    EXPECT_EQ(page.WorldToMiniMap(CPt2i(3750, 1090)), CPt2i(Page::MINI_RIGHT, Page::MINI_BOTTOM));
    EXPECT_EQ(page.WorldToMiniMap(CPt2i(15, 15)),
              CPt2i(Page::MINI_LEFT + 2, Page::MINI_TOP + 2)); // 1.5 rounds up
}

TEST_F(CityPersonnelPageTest, TenAvailableGeneralsGiveTwoReservePagesTheSecondEmpty)
{
    AvailableGenerals(10);
    CPersonList list;
    m_pCity->CollectAvailableGenerals(list, true, -1, false);
    if (list.GetCount() != 10)
        GTEST_SKIP() << "the sample city has " << list.GetCount() << " available generals already";
    auto screen = PersonnelScreen();
    const Page& page = screen->GetPersonnelPage();
    auto shownOnReserve = [&]
    {
        int n = 0;
        for (const CPerson* p : page.GetAvailableGenerals())
            if (const CDDSprite* s = page.FindPortrait(p, false); s && !s->IsHidden())
                ++n;
        return n;
    };
    EXPECT_EQ(shownOnReserve(), 10);
    const CDDSprite* hit = screen->GetSpriteAtPoint(Middle(screen->GetSprite(Page::RESERVE_FORWARD)), false);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetID(), Page::RESERVE_FORWARD);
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
    m_pCity->GetResources().m_nTreasury = -1;
    auto screen = PersonnelScreen();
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
    int32_t largest = 0;
    for (const CWorldArmy* a : armies)
        largest = std::max(largest, a->m_nId.Get());
    m_pCampaign->GetWorldArmyIds().SetRange({1, largest});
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
    const int count = armies.GetCount();
    EXPECT_EQ(screen->GetPersonnelPage().NewArmy(CWorldArmy::KIND_LAND), nullptr);
    EXPECT_EQ(armies.GetCount(), count);
    EXPECT_EQ(screen->m_NewArmies.GetCount(), 0);
    EXPECT_EQ(screen->GetPersonnelPage().GetSelectedArmy(), nullptr);
}

TEST_F(CityPersonnelPageTest, AGovernorLeadingACityArmyIsAGhostInHisHolderAndHimselfInTheArmy)
{
    CPerson* governor = m_pCity->GetGovernor();
    if (!governor)
    {
        governor = m_pCity->RecruitGeneral();
        ASSERT_NE(governor, nullptr);
        m_pCity->SetGovernor(governor);
    }
    CWorldArmy* army = CAMPAIGN_RaiseEmptyCityArmy(*m_pCity, CWorldArmy::KIND_LAND);
    ASSERT_NE(army, nullptr);
    m_pCity->MoveGeneralToArmy(army, governor);
    ASSERT_EQ(army->m_Generals.GetCount(), 1);
    auto screen = PersonnelScreen();
    Page& page = screen->GetPersonnelPage();
    const CDDSprite* ghost = page.FindPortrait(governor, true);
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->IsHidden());
    EXPECT_EQ(Middle(ghost), Middle(screen->GetSprite(Page::GOVERNOR_HOLDER)));
    EXPECT_TRUE(GAME_IsSpriteTranslucent(ghost));
    page.SelectArmy(army);
    const CDDSprite* portrait = page.FindPortrait(governor, false);
    ASSERT_NE(portrait, nullptr);
    EXPECT_FALSE(portrait->IsHidden());
    EXPECT_FALSE(GAME_IsSpriteTranslucent(portrait));
    EXPECT_EQ(Middle(portrait), Middle(screen->GetSprite(Page::LEADER_HOLDER)));
}

TEST_F(CityPersonnelPageTest, ACityWithoutPortShowsNoFleetFlagsNorTheNewFleetButton)
{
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
        const CTextBlock* block = screen->GetTextBlock(id);
        return block && !block->IsHidden();
    };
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
    Post(*screen, WM_MOUSEMOVE, 0, CPt2i(1, 1));
    EXPECT_TRUE(unit->IsHidden());
}

TEST_F(CityPersonnelPageTest, ThePageWithAStaffedSelectedArmyMatchesItsGoldenPicture)
{
    // The generals recruited for the picture are drawn at random: the same ones whatever ran before.
    WLIB_SeedRandom(0, 7);
    WLIB_SeedRandom(1, 7);
    AvailableGenerals(4);
    auto screen = PersonnelScreen();
    Page& page = screen->GetPersonnelPage();
    CWorldArmy* army = page.NewArmy(CWorldArmy::KIND_LAND);
    ASSERT_NE(army, nullptr);
    page.StaffSelectedArmy();
    ASSERT_GT(army->m_Generals.GetCount(), 0);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*screen), "city_screen_personnel_page.png");
}

} // namespace
