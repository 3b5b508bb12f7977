// The personnel page on the court campaign's port (Gadira: ships in reserve, a naval commander among its
// generals, a governor who objects to becoming a general, two governors elsewhere likely to side with him).
// The question with his supporters, three of them, against its golden picture. Every drag of the page,
// as a player makes them: one table
// of rows played in order on one screen, each a portrait pressed, moved and released over a holder or a
// button, with the model change or the question it must give. After every row each general the table
// moved is listed once: in one army, whose id his world army id holds, or in none, with the id none. The
// campaign the drags leave passes the runner's strict checks and plays a turn.
#include "CityScreenFixture.h"

#include "campaign/CampaignRunner.h"
#include "campaign/CampaignTurnParties.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "campaign/CityArmyActions.h"
#include "campaign/NationFounding.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "city/CityPersonnelPage.h"
#include "city/ConfirmWithPersonInfo.h"
#include "city/CityScreenArt.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "shell/OptionsInfo.h"
#include "shell/filedefs.h"
#include "ui/DlgConfirmWithCheckBox.h"
#include "ui/Texts.h"
#include "base/wlib_math.h"
#include "campaign/CastleList.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "worldmap/DDModeWrld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
using Page = CCityPersonnelPage;
using namespace CityScreenIds;

constexpr int32_t COURT_CAMPAIGN = 15;
constexpr int32_t COURT_PORT = 7;

// The map's services as the world map gives them: a rebel founds his nation in the campaign.
class CFoundingWorld : public CCampaignWorld
{
public:
    using CCampaignWorld::CCampaignWorld;
    bool FoundRebelNation(CPerson& leader) override
    {
        CQuietTurnFront front;
        return GetCampaign() && CAMPAIGN_CreateNation(*GetCampaign(), front, leader) != nullptr;
    }
};

class CityCourtPersonnelTest : public CityScreenTest
{
protected:
    void SetUp() override
    {
        // The shell as the city screen tests have it; the court campaign instead of campaign 0.
        SharedShellTest::SetUp();
        m_pCampaign.reset(CDDModeWrld::ReadCampaignFromFile(FILEID_CAMPAIGN_MASTER_LIST, COURT_CAMPAIGN));
        ASSERT_NE(m_pCampaign, nullptr);
        m_pCampaign->PrepareWorld(true); // as the world map does: harbour sites and distances
        m_pWorld = std::make_unique<CFoundingWorld>(m_pCampaign.get());
        m_pCity = m_pCampaign->GetCastles().FindById(COURT_PORT);
        ASSERT_NE(m_pCity, nullptr);
        ASSERT_EQ(m_pCity->GetOwnerNation()->GetId(), m_pCampaign->GetPlayerNationId());
        // Its harbour site, which the world map links when it reads its map (the test reads none).
        if (!m_pCity->HasHarbour())
        {
            auto site = std::make_unique<CMapSite>();
            site->m_nId = 990001;
            site->m_nCityId = m_pCity->GetId();
            site->m_Position = m_pCity->GetPosition();
            m_pCampaign->GetMapSites().Add(std::move(site));
            m_pCity->m_nHarbour = 990001;
        }
        g_pOptions->m_bCityVisited = true;
        m_bAskFleet = g_pOptions->m_bAskGeneralToFleet;
        m_bAskArmy = g_pOptions->m_bAskAdmiralToArmy;
        m_pCity->GetResources().m_nTreasury = 100000;
    }
    void TearDown() override
    {
        m_pScreen.reset();
        g_pOptions->m_bAskGeneralToFleet = m_bAskFleet;
        g_pOptions->m_bAskAdmiralToArmy = m_bAskArmy;
        g_pOptions->Save();
        CityScreenTest::TearDown();
    }

    Page& Personnel() { return m_pScreen->GetPersonnelPage(); }
    CPt2i Holder(int id) const { return Middle(m_pScreen->GetSprite(id)); }

    // A waiting general whose portrait shows on the reserve's page, not yet used by the table; recruited
    // when none is left.
    CPerson* Waiting(const std::function<bool(const CPerson&)>& fits)
    {
        for (int guard = 0; guard < 30; ++guard)
        {
            for (CPerson* p : Personnel().GetAvailableGenerals())
                if (!m_Used.count(p) && fits(*p))
                    if (const CDDSprite* s = Personnel().FindPortrait(p, false); s && !s->IsHidden())
                    {
                        m_Used.insert(p);
                        return p;
                    }
            if (!m_pCity->RecruitGeneral())
                break;
            Personnel().Refresh();
        }
        ADD_FAILURE() << "no waiting general fits";
        return nullptr;
    }
    CPerson* Waiting()
    {
        return Waiting([](const CPerson& p) { return p.GetUnitType() != CITY_NAVAL_UNIT_TYPE; });
    }

    // Press on the person's portrait, move to the point, release there.
    void Drag(CPerson* person, const CPt2i& to)
    {
        ASSERT_NE(person, nullptr);
        m_Used.insert(person);
        const CDDSprite* portrait = Personnel().FindPortrait(person, false);
        ASSERT_NE(portrait, nullptr);
        ASSERT_FALSE(portrait->IsHidden());
        Press(*m_pScreen, Middle(portrait));
        Post(*m_pScreen, WM_MOUSEMOVE, MK_LBUTTON, to);
        ASSERT_TRUE(Personnel().IsDragging());
        Release(*m_pScreen, to);
        EXPECT_FALSE(Personnel().IsDragging());
    }

    // Clicks a sprite of the open question and lets the screen close it as a frame would.
    void Answer(int sprite)
    {
        CDDDialog* question = m_pScreen->GetChild();
        ASSERT_NE(question, nullptr);
        Click(*question, Middle(question->GetSprite(sprite)));
        m_pScreen->Action();
    }

    // Each general the table moved is in at most one army, which his world army id names, and then not
    // among the city's waiting generals; out of every army his id is none.
    void ExpectListedOnce(const char* row)
    {
        for (CPerson* p : m_Used)
        {
            std::vector<int32_t> armies;
            for (CWorldArmy* a : m_pCampaign->GetWorldArmies())
                if (a && a->m_Generals.FindById(p->GetId()))
                    armies.push_back(a->m_nId.Get());
            ASSERT_LE(armies.size(), 1u) << row << ": person " << p->GetId() << " in two armies";
            EXPECT_EQ(p->m_nWorldArmyId, armies.empty() ? -1 : armies[0]) << row << ": person " << p->GetId();
            if (!armies.empty())
            {
                EXPECT_FALSE(CASTLE_HasGeneral(*m_pCity, p->GetId())) << row << ": person " << p->GetId();
            }
        }
    }

    std::unique_ptr<CCityMainScreen> m_pScreen;
    CCastle* m_pCity = nullptr;
    std::set<CPerson*> m_Used;
    bool m_bAskFleet = true, m_bAskArmy = true;
    int m_nNationsBefore = 0;
};

// Three governors side with the port's governor: the two the court's data makes likely, and a third made
// so here; each made certain to join (no popularity of their own, no loyalty, honour or resolve), whatever
// stream 1 draws; the other governors are honourable (an honourable governor never joins).
TEST_F(CityCourtPersonnelTest, TheQuestionWithThreeSupportersShowsTheirCardsCitiesAndForces)
{
    CPerson* rebel = m_pCity->GetGovernor();
    ASSERT_NE(rebel, nullptr);
    CNation* nation = m_pCity->GetOwnerNation();
    CCastleList cities;
    std::vector<CCastle*> followers;
    for (const auto& e : nation->GetOwnCities())
    {
        CCastle* city = e.pObject;
        if (!city)
            continue;
        cities.Add(city);
        CPerson* governor = city->GetGovernor();
        if (!governor || city == m_pCity || city == nation->GetCapital())
            continue;
        const bool follows = governor->m_nResolve < 25 || city->GetId() == 6; // the court's two, and Ferrox
        if (follows)
        {
            followers.push_back(city);
            governor->m_nLoyalty = governor->m_nHonour = governor->m_nPopularity = 0;
            governor->m_nResolve = 10;
            EXPECT_GT(governor->GetChancesToJoinRebel(rebel, 0.0f), 99) << city->GetId();
        }
        else
            governor->m_nHonour = 95;
    }
    ASSERT_EQ(followers.size(), 3u);

    CRandomStreams set;
    CRandomScope scope(set);
    WLIB_SeedRandom(1, 5);
    auto question = std::make_unique<CDDDlgConfirmWithPersonInfo>(
        rebel, cities, CPt2i(213, 171), "images\\wrld\\dlgEventWithOptions_bkgnd.bmp", FILE_GetFileName(212),
        FILE_GetFileName(213), CPt2i(15, 15), CPt2i(260, 514), CPt2i(330, 514), CITY_GOVERNOR_OBJECTS_TEXT);
    EXPECT_EQ(set.nCount, 0u); // stream 0 untouched
    const SRebelSupportEstimate& estimate = question->GetEstimate();
    std::vector<CCastle*> shown = estimate.supporters;
    std::sort(shown.begin(), shown.end());
    std::sort(followers.begin(), followers.end());
    EXPECT_EQ(shown, followers);
    CCastleList supporters;
    for (CCastle* city : estimate.supporters)
        supporters.Add(city);
    EXPECT_EQ(estimate.opposingForces, supporters.GetTotalForces() > 0 ? supporters.GetTotalForces()
                                                                        : rebel->GetSoldierCount());
    ASSERT_EQ(estimate.supporters.size(), 3u);
    const CDDSprite* own = question->GetSprite(CDDDlgConfirmWithPersonInfo::PERSON_CARD);
    ASSERT_NE(own, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        CCastle* city = estimate.supporters[static_cast<size_t>(i)];
        // The cards in a row, 120 apart, 106 below the person's own card; the city's strength and name
        // below each.
        const CDDSprite* card = question->GetSprite(CDDDlgConfirmWithPersonInfo::SUPPORTER_CARD + i);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->GetX() - own->GetX(), 35 + i * 120);
        EXPECT_EQ(card->GetY() - own->GetY(), 106);
        const CTextBlock* name = question->GetTextBlock(CDDDlgConfirmWithPersonInfo::SUPPORTER_CITY + i);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetText(), UI_CityName(city));
        const CTextBlock* strength = question->GetTextBlock(CDDDlgConfirmWithPersonInfo::SUPPORTER_STRENGTH + i);
        ASSERT_NE(strength, nullptr);
        const std::string figure = std::to_string(city->GetStrength());
        EXPECT_EQ(strength->GetText(), std::u16string(figure.begin(), figure.end()));
    }
    EXPECT_EQ(question->GetSprite(CDDDlgConfirmWithPersonInfo::SUPPORTER_CARD + 3), nullptr);
    // One row of cards: its column titles, not the second row's; the forces lines.
    EXPECT_NE(question->GetTextBlock(CDDDlgConfirmWithPersonInfo::COLUMN_TITLES), nullptr);
    EXPECT_EQ(question->GetTextBlock(CDDDlgConfirmWithPersonInfo::COLUMN_TITLES + 2), nullptr);
    EXPECT_NE(question->GetTextBlock(CDDDlgConfirmWithPersonInfo::OPPOSING_FORCES), nullptr);
    EXPECT_NE(question->GetTextBlock(CDDDlgConfirmWithPersonInfo::ROYAL_FORCES), nullptr);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*question), "city_supporter_question_three.png");
}

TEST_F(CityCourtPersonnelTest, EveryDragOfThePortsPageMovesWhatItShouldAndAsksWhatItShould)
{
    // The court's port as the sample data makes it.
    CPerson* governor = m_pCity->GetGovernor();
    ASSERT_NE(governor, nullptr);
    EXPECT_EQ(CAMPAIGN_GovernorToGeneralQuestion(*m_pCity, *governor), CITY_GOVERNOR_OBJECTS_TEXT);
    EXPECT_TRUE(governor->ObjectsToJobChange(1, governor->GetJob(), m_pCity, false, 100));
    CPerson* sailor = nullptr;
    for (CPerson* p : m_pCity->GetGeneralList())
        if (p && p->GetUnitType() == CITY_NAVAL_UNIT_TYPE)
            sailor = p;
    ASSERT_NE(sailor, nullptr) << "the port's naval commander";
    EXPECT_EQ(sailor->GetSoldierCount(), 1);
    EXPECT_EQ(m_pCity->GetReserveCount(CITY_NAVAL_UNIT_TYPE), 3);
    g_pOptions->m_bAskGeneralToFleet = false;
    g_pOptions->m_bAskAdmiralToArmy = false;
    // The recruits and the rebel's founding draw at random: the same whatever ran before.
    WLIB_SeedRandom(0, 7);
    WLIB_SeedRandom(1, 7);

    m_pScreen = Screen(*m_pCity, CCityMainScreen::PAGE_PERSONNEL);
    ASSERT_EQ(m_pScreen->GetActivePageButton(), CCityMainScreen::PAGE_PERSONNEL);

    CWorldArmy* land = nullptr;
    CWorldArmy* fleet = nullptr;
    CPerson* first = nullptr;  // the land army's first leader
    CPerson* second = nullptr; // who takes the lead from him
    CPerson* third = nullptr;  // an ordinary general of the land army
    CPerson* mover = nullptr;  // the row's person
    int32_t moverType = -1, moverSoldiers = 0, reserveBefore = 0;
    std::vector<CPerson*> filled; // the land army's generals beyond the first three

    auto reserveOfType = [&](int32_t type) { return type >= 0 ? m_pCity->GetReserveCount(type) : 0; };
    auto remember = [&](CPerson* p)
    {
        mover = p;
        ASSERT_NE(p, nullptr);
        moverType = p->GetUnitType();
        moverSoldiers = p->GetSoldierCount();
        reserveBefore = reserveOfType(moverType);
    };
    auto isNavalCommanderOf = [&](const CPerson* p, const CWorldArmy* a)
    {
        return a->m_Generals.FindById(p->GetId()) && p->GetUnitType() == CITY_NAVAL_UNIT_TYPE &&
               p->GetSoldierCount() == 1 && p->m_nWorldArmyId == a->m_nId.Get();
    };

    struct SRow
    {
        const char* what;
        std::function<void()> play; // the set-up the row needs, then its drag or click
        std::function<void()> expect;
    };
    const std::vector<SRow> rows = {
        {"new army, then a reserve general onto the leader's holder: he leads it",
         [&]
         {
             Click(*m_pScreen, Holder(NEW_ARMY_BUTTON));
             land = Personnel().GetSelectedArmy();
             ASSERT_NE(land, nullptr);
             ASSERT_EQ(land->m_nKind, CWorldArmy::KIND_LAND);
             first = Waiting();
             Drag(first, Holder(Page::LEADER_HOLDER));
         },
         [&]
         {
             EXPECT_EQ(land->GetLeader(), first);
             EXPECT_FALSE(CASTLE_HasGeneral(*m_pCity, first->GetId()));
         }},
        {"two more reserve generals onto ordinary holders join as ordinary generals",
         [&]
         {
             second = Waiting();
             Drag(second, Holder(Page::LEADER_HOLDER + 1));
             third = Waiting();
             Drag(third, Holder(Page::LEADER_HOLDER + 2));
         },
         [&]
         {
             EXPECT_EQ(land->GetLeader(), first);
             EXPECT_EQ(land->m_Generals.GetCount(), 3);
         }},
        {"an ordinary general of the army onto the leader's holder: he leads, the former leader stays",
         [&] { Drag(second, Holder(Page::LEADER_HOLDER)); },
         [&]
         {
             EXPECT_EQ(land->GetLeader(), second);
             EXPECT_NE(land->m_Generals.FindById(first->GetId()), nullptr);
             EXPECT_EQ(land->m_Generals.GetCount(), 3);
         }},
        {"an ordinary general onto another ordinary general's holder: nothing",
         [&] { Drag(third, Middle(Personnel().FindPortrait(first, false))); },
         [&]
         {
             EXPECT_EQ(land->GetLeader(), second);
             EXPECT_EQ(land->m_Generals.GetCount(), 3);
             EXPECT_NE(land->m_Generals.FindById(third->GetId()), nullptr);
         }},
        {"a general of the army onto the taken governor's post: he stays in the army",
         [&] { Drag(third, Holder(Page::GOVERNOR_HOLDER)); },
         [&]
         {
             EXPECT_EQ(m_pCity->GetGovernor(), governor);
             EXPECT_NE(land->m_Generals.FindById(third->GetId()), nullptr);
             EXPECT_EQ(third->m_nWorldArmyId, land->m_nId.Get());
         }},
        {"a full army of thirteen refuses a reserve general",
         [&]
         {
             while (land->m_Generals.GetCount() < CITY_MAX_ARMY_GENERALS)
             {
                 CPerson* p = Waiting();
                 ASSERT_NE(p, nullptr);
                 ASSERT_TRUE(CAMPAIGN_MoveCityGeneralToArmy(*m_pCity, *p, *land, false));
                 filled.push_back(p);
             }
             Personnel().Refresh();
             remember(Waiting());
             Drag(mover, Holder(Page::LEADER_HOLDER + 3));
         },
         [&]
         {
             EXPECT_EQ(land->m_Generals.GetCount(), CITY_MAX_ARMY_GENERALS);
             EXPECT_EQ(land->m_Generals.FindById(mover->GetId()), nullptr);
             EXPECT_TRUE(CASTLE_HasGeneral(*m_pCity, mover->GetId()));
         }},
        {"in the full army the lead still changes hands",
         [&] { Drag(filled.back(), Holder(Page::LEADER_HOLDER)); },
         [&]
         {
             EXPECT_EQ(land->GetLeader(), filled.back());
             EXPECT_NE(land->m_Generals.FindById(second->GetId()), nullptr);
             EXPECT_EQ(land->m_Generals.GetCount(), CITY_MAX_ARMY_GENERALS);
         }},
        {"fleet question off, three ships: a reserve infantry general onto a new fleet joins as its naval "
         "commander with one soldier, his division back in the reserves, two ships left",
         [&]
         {
             fleet = Personnel().NewArmy(CWorldArmy::KIND_FLEET);
             ASSERT_NE(fleet, nullptr);
             // A waiting general with a division of light infantry.
             CPerson* infantry = Waiting();
             ASSERT_NE(infantry, nullptr);
             infantry->SetUnitType(0);
             infantry->SetSoldierCount(200);
             remember(infantry);
             Drag(mover, Holder(Page::LEADER_HOLDER));
         },
         [&]
         {
             EXPECT_EQ(m_pScreen->GetChild(), nullptr);
             EXPECT_TRUE(isNavalCommanderOf(mover, fleet));
             EXPECT_EQ(fleet->GetLeader(), mover);
             EXPECT_EQ(m_pCity->GetReserveCount(CITY_NAVAL_UNIT_TYPE), 2);
             EXPECT_EQ(reserveOfType(moverType), reserveBefore + moverSoldiers - 1);
             // The new fleet stands at the port's harbour, which lies within the page's reach: the
             // page shows it at home with its commander, not the outside panel.
             const CDDSprite* outside = m_pScreen->GetSprite(Page::OUTSIDE_PANEL);
             EXPECT_TRUE(outside == nullptr || outside->IsHidden());
             const CDDSprite* portrait = m_pScreen->GetSprite(mover->GetId() + Page::PORTRAIT);
             ASSERT_NE(portrait, nullptr);
             EXPECT_FALSE(portrait->IsHidden());
         }},
        {"no ships left: the notice, and nothing moves",
         [&]
         {
             m_pCity->GetResources().SetReserveCount(CITY_NAVAL_UNIT_TYPE, 0);
             remember(Waiting());
             Drag(mover, Holder(Page::LEADER_HOLDER + 1));
         },
         [&]
         {
             ASSERT_NE(m_pScreen->GetChild(), nullptr);
             EXPECT_EQ(m_pScreen->GetChild()->GetTypeId(), DDDLG_TYPE_NOTICE);
             EXPECT_EQ(mover->GetUnitType(), moverType);
             EXPECT_EQ(mover->GetSoldierCount(), moverSoldiers);
             EXPECT_TRUE(CASTLE_HasGeneral(*m_pCity, mover->GetId()));
             EXPECT_EQ(fleet->m_Generals.GetCount(), 1);
             delete m_pScreen->SetChild(nullptr);
         }},
        {"the fleet question asked, unticked and cancelled: the option stored and written, nothing moves",
         [&]
         {
             m_pCity->GetResources().SetReserveCount(CITY_NAVAL_UNIT_TYPE, 3);
             g_pOptions->m_bAskGeneralToFleet = true;
             ASSERT_TRUE(g_pOptions->Save());
             Drag(mover, Holder(Page::LEADER_HOLDER + 1));
             CDDDialog* question = m_pScreen->GetChild();
             ASSERT_NE(question, nullptr);
             EXPECT_EQ(question->GetTypeId(), DDDLG_TYPE_CONFIRM_WITH_CHECK_BOX);
             EXPECT_EQ(question->GetTag(), Page::ASK_GENERAL_TO_FLEET);
             EXPECT_EQ(question->m_anUserValue[1], mover->GetId());
             Answer(CDDDlgConfirmWithCheckBox::CHECK_BOX_ID);
             Answer(CDDDlgConfirm::CANCEL_BUTTON_ID);
         },
         [&]
         {
             EXPECT_EQ(m_pScreen->GetChild(), nullptr);
             EXPECT_FALSE(g_pOptions->m_bAskGeneralToFleet);
             COptionsInfo stored;
             ASSERT_TRUE(stored.Load());
             EXPECT_FALSE(stored.m_bAskGeneralToFleet);
             EXPECT_TRUE(CASTLE_HasGeneral(*m_pCity, mover->GetId()));
             EXPECT_EQ(fleet->m_Generals.GetCount(), 1);
         }},
        {"the next such move asks nothing: he joins the fleet as a naval commander",
         [&] { Drag(mover, Holder(Page::LEADER_HOLDER + 1)); },
         [&]
         {
             EXPECT_EQ(m_pScreen->GetChild(), nullptr);
             EXPECT_TRUE(isNavalCommanderOf(mover, fleet));
             EXPECT_EQ(fleet->m_Generals.GetCount(), 2);
             EXPECT_EQ(m_pCity->GetReserveCount(CITY_NAVAL_UNIT_TYPE), 2);
         }},
        {"the port's own naval commander onto the fleet joins it as he is: no ship used",
         [&] { Drag(sailor, Holder(Page::LEADER_HOLDER + 4)); },
         [&]
         {
             EXPECT_TRUE(isNavalCommanderOf(sailor, fleet));
             EXPECT_EQ(m_pCity->GetReserveCount(CITY_NAVAL_UNIT_TYPE), 2);
         }},
        {"a fleet's general who is no naval commander onto the reserve returns plainly",
         [&]
         {
             remember(Waiting());
             ASSERT_TRUE(CAMPAIGN_MoveCityGeneralToArmy(*m_pCity, *mover, *fleet, false));
             Personnel().Refresh();
             Drag(mover, Holder(Page::RESERVE_HOLDER));
         },
         [&]
         {
             EXPECT_TRUE(CASTLE_HasGeneral(*m_pCity, mover->GetId()));
             EXPECT_EQ(fleet->m_Generals.FindById(mover->GetId()), nullptr);
             EXPECT_EQ(mover->GetUnitType(), moverType);
             EXPECT_EQ(mover->GetSoldierCount(), moverSoldiers);
             EXPECT_EQ(m_pCity->GetReserveCount(CITY_NAVAL_UNIT_TYPE), 2);
         }},
        {"a general of the land army onto the free governor's post becomes governor and leaves the army",
         [&]
         {
             // The governor is away: his post is free for the row.
             m_pCity->SetGovernorById(-1);
             Personnel().SelectArmy(land);
             Personnel().Refresh();
             Drag(third, Holder(Page::GOVERNOR_HOLDER));
         },
         [&]
         {
             EXPECT_EQ(m_pCity->GetGovernor(), third);
             EXPECT_EQ(land->m_Generals.FindById(third->GetId()), nullptr);
             EXPECT_EQ(third->m_nWorldArmyId, -1);
             // The objecting governor takes his post back for the rows that follow.
             m_pCity->SetGovernorById(-1);
             third->SetJob(PERSON_JOB_OFFICER);
             m_pCity->GetGeneralList().AddTail(third);
             governor->SetJob(PERSON_JOB_GOVERNOR);
             m_pCity->SetGovernorById(governor->GetId());
             Personnel().Refresh();
         }},
        {"a portrait released over the new-army button also raises a new army",
         [&]
         {
             remember(Waiting());
             Drag(mover, Holder(NEW_ARMY_BUTTON));
         },
         [&]
         {
             CWorldArmy* raised = Personnel().GetSelectedArmy();
             ASSERT_NE(raised, nullptr);
             EXPECT_NE(raised, land);
             EXPECT_EQ(raised->m_nKind, CWorldArmy::KIND_LAND);
             EXPECT_EQ(raised->m_Generals.GetCount(), 0);
             EXPECT_TRUE(CASTLE_HasGeneral(*m_pCity, mover->GetId()));
         }},
        {"the governor onto the reserve asks with his card and his supporters; Cancel changes nothing",
         [&]
         {
             Drag(governor, Holder(Page::RESERVE_HOLDER));
             auto* question = dynamic_cast<CDDDlgConfirmWithPersonInfo*>(m_pScreen->GetChild());
             ASSERT_NE(question, nullptr);
             EXPECT_EQ(question->GetTag(), Page::ASK_GOVERNOR_TO_GENERAL);
             EXPECT_EQ(question->m_nMessageTextIndex, CITY_GOVERNOR_OBJECTS_TEXT);
             EXPECT_EQ(question->GetPerson(), governor);
             Answer(CDDDlgConfirm::CANCEL_BUTTON_ID);
         },
         [&]
         {
             EXPECT_EQ(m_pScreen->GetChild(), nullptr);
             EXPECT_EQ(m_pCity->GetGovernor(), governor);
         }},
        {"the governor onto the reserve, OK: he refuses, founds a rebel nation, the notice closes the screen",
         [&]
         {
             m_nNationsBefore = m_pCampaign->GetNations().GetCount();
             Drag(governor, Holder(Page::RESERVE_HOLDER));
             ASSERT_NE(dynamic_cast<CDDDlgConfirmWithPersonInfo*>(m_pScreen->GetChild()), nullptr);
             Answer(CDDDlgConfirm::OK_BUTTON_ID);
         },
         [&]
         {
             ASSERT_NE(m_pScreen->GetChild(), nullptr);
             EXPECT_EQ(m_pScreen->GetChild()->GetTag(), Page::REBEL_NATION_FOUNDED);
             EXPECT_FALSE(m_pScreen->IsCloseRequested());
             m_pScreen->GetChild()->RequestClose();
             m_pScreen->Action();
             EXPECT_TRUE(m_pScreen->IsCloseRequested());
             // The campaign has his nation, which the map shows when the screen has closed.
             EXPECT_EQ(m_pCampaign->GetNations().GetCount(), m_nNationsBefore + 1);
             const CNation* rebels = governor->GetNation();
             ASSERT_NE(rebels, nullptr);
             EXPECT_NE(rebels->GetId(), m_pCampaign->GetPlayerNationId());
             EXPECT_EQ(rebels->GetRuler(), governor);
         }},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        row.play();
        if (HasFatalFailure())
            return;
        row.expect();
        ExpectListedOnce(row.what);
        if (HasFatalFailure())
            return;
    }

    // The campaign the drags left passes the runner's strict checks and its invariants, and plays on.
    m_pScreen.reset();
    m_pWorld.reset();
    std::string error;
    EXPECT_TRUE(CCampaignRunner::CheckStrict(*m_pCampaign, error)) << error;
    CCampaignRunner runner;
    runner.Adopt(std::move(m_pCampaign));
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    EXPECT_TRUE(runner.CheckInvariants(error)) << error;
    SCampaignTurnReport report;
    EXPECT_TRUE(runner.RunTurn(report, error)) << error;
}

} // namespace
