// The palace's army page over sample campaign 0: the new army's button and the empty armies that go
// when the page is left, the drops on the army's holders, the free generals and the posts' icons (each
// general's world army id naming the army that lists him after every drop), the free generals' pages,
// the recruit and its notice, and the page as drawn with a selected army.
#include "PalaceFixture.h"

#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/NationArmyActions.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "palace/PalaceArmyPage.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/ModeFactory.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"

#include <algorithm>
#include <string>

using namespace PalaceIds;
using Page = CPalaceArmyPage;

namespace
{
class PalaceArmyPageTest : public PalaceTest
{
protected:
    void SetUp() override
    {
        PalaceTest::SetUp();
        m_pNation = m_Nations[0];
        m_pCapital = m_pNation->GetCapital();
        ASSERT_NE(m_pCapital, nullptr);
        m_pCapital->GetResources().m_nTreasury = 100000; // recruiting is paid for
    }

    // The palace on its army page.
    std::unique_ptr<CPalace> OnArmyPage()
    {
        std::unique_ptr<CPalace> palace = Palace();
        ClickTab(*palace, TAB_ARMY);
        return palace;
    }
    void ClickTab(CPalace& palace, int tab)
    {
        CRandomScope scope(m_Streams);
        Click(palace, On(palace.GetSprite(tab)));
    }
    void ClickSprite(CPalace& palace, int id)
    {
        CRandomScope scope(m_Streams);
        ASSERT_NE(palace.GetSprite(id), nullptr) << id;
        Click(palace, Middle(palace.GetSprite(id)));
    }
    static Page& ArmyPage(CPalace& palace) { return *static_cast<Page*>(palace.GetPage(TAB_ARMY)); }

    // The person's normal portrait carried from where it stands to the point and let go there.
    void Drag(CPalace& palace, const CPerson* person, CPt2i to)
    {
        CRandomScope scope(m_Streams);
        const CDDSprite* portrait = palace.GetSprite(person->GetId() + Page::PORTRAIT);
        ASSERT_TRUE(portrait && !portrait->IsHidden()) << "person " << person->GetId() << " is not shown";
        Press(palace, Middle(portrait));
        ASSERT_EQ(palace.m_pDraggedPersonSprite, portrait);
        MoveTo(palace, to);
        Release(palace, to);
        EXPECT_EQ(palace.m_pDraggedPersonSprite, nullptr);
    }
    void DragOnto(CPalace& palace, const CPerson* person, int holder)
    {
        Drag(palace, person, Middle(palace.GetSprite(holder)));
    }

    // The capital's free generals, recruited until there are at least n (each arrived at once: a
    // recruit is on his way until then, and only those present are free).
    std::vector<CPerson*> FreeGenerals(CPalace& palace, size_t n)
    {
        CRandomScope scope(m_Streams);
        for (size_t guard = 0; guard < n + 20 && ArmyPage(palace).FreeGenerals().size() < n; ++guard)
            if (CPerson* recruit = m_pCapital->RecruitGeneral())
                recruit->m_nStatus = 0;
        return ArmyPage(palace).FreeGenerals();
    }

    // Whether the person's normal portrait is on the page (a portrait not made yet is not).
    static bool Shown(const CPalace& palace, const CPerson* person)
    {
        const CDDSprite* portrait = palace.GetSprite(person->GetId() + Page::PORTRAIT);
        return portrait && !portrait->IsHidden();
    }

    int ArmyCount() const { return m_pNation->GetWorldArmies().GetCount(); }
    CWorldArmy* Army(int32_t id) const { return m_pCampaign->GetWorldArmies().FindById(id); }

    // Every general of the nation's armies names his army, and every person naming an army is listed
    // by it.
    void ExpectArmyIdsRight(const std::string& after)
    {
        for (const auto& entry : m_pNation->GetWorldArmies())
            for (const CPerson* p : entry.pObject->m_Generals)
                EXPECT_EQ(p->m_nWorldArmyId, entry.pObject->m_nId) << after << ": general " << p->GetId();
        for (const CPerson* p : m_pCampaign->GetPersons())
            if (p && p->m_nWorldArmyId != -1)
            {
                const CWorldArmy* army = Army(p->m_nWorldArmyId);
                EXPECT_TRUE(army && army->m_Generals.Contains(p)) << after << ": person " << p->GetId()
                                                                  << " names army " << p->m_nWorldArmyId;
            }
    }

    CRandomStreams m_Streams;
    CNation* m_pNation = nullptr;
    CCastle* m_pCapital = nullptr;
};
} // namespace

TEST_F(PalaceArmyPageTest, TheNewArmyButtonRaisesOnlyBelowFourArmiesAndNotWhileAnEmptyArmyIsSelected)
{
    std::unique_ptr<CPalace> palace = OnArmyPage();
    Page& page = ArmyPage(*palace);
    std::vector<CPerson*> free = FreeGenerals(*palace, 4);
    ASSERT_LT(ArmyCount(), NATION_MAX_WORLD_ARMIES);

    // Raised: an empty army, its id from the allocator, selected and shown by its symbol.
    const int before = ArmyCount();
    const int32_t expectedId = m_pCampaign->GetWorldArmies().GetMaxId() + 1; // the allocator's next
    ClickSprite(*palace, Page::NEW_ARMY);
    ASSERT_EQ(ArmyCount(), before + 1);
    CWorldArmy* raised = Army(palace->m_nSelectedWorldArmyId);
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->m_nId, expectedId);
    EXPECT_EQ(raised->m_Generals.GetCount(), 0);
    EXPECT_EQ(raised->GetHomeCity(), m_pCapital);
    EXPECT_FALSE(palace->GetSprite(Page::ARMY_SYMBOLS + before)->IsHidden());
    EXPECT_EQ(palace->GetSprite(Page::ARMY_SYMBOLS + before)->GetCol(), 1);
    EXPECT_FALSE(palace->GetSprite(Page::ARMY_SLOTS)->IsHidden());
    EXPECT_NE(std::find(palace->m_NewArmyIds.begin(), palace->m_NewArmyIds.end(), raised->m_nId),
              palace->m_NewArmyIds.end());

    struct SCase
    {
        const char* what;
        bool staffSelected; // a general is put into the selected army first
        int fillTo;         // armies raised by the model first, each with a general
        bool raises;
    };
    const SCase cases[] = {
        {"an empty army is selected", false, 0, false},
        {"the selected army has a general", true, 0, true},
        {"the nation has four armies", true, NATION_MAX_WORLD_ARMIES, false},
    };
    size_t next = 0;
    for (const SCase& c : cases)
    {
        if (c.staffSelected && Army(palace->m_nSelectedWorldArmyId)->m_Generals.GetCount() == 0)
            DragOnto(*palace, free.at(next++), Page::ARMY_SLOTS);
        while (ArmyCount() < c.fillTo)
        {
            CWorldArmy* army = CAMPAIGN_RaiseEmptyNationArmy(*m_pNation, m_pNation->GetId());
            ASSERT_NE(army, nullptr);
            m_pCapital->MoveGeneralToArmy(army, free.at(next++));
        }
        page.Show(true); // shown again from the model (a tab click would let the empty army go)
        const int count = ArmyCount();
        const int32_t selected = palace->m_nSelectedWorldArmyId;
        ClickSprite(*palace, Page::NEW_ARMY);
        EXPECT_EQ(ArmyCount(), count + (c.raises ? 1 : 0)) << c.what;
        EXPECT_EQ(palace->m_nSelectedWorldArmyId != selected, c.raises) << c.what;
    }
    EXPECT_EQ(ArmyCount(), NATION_MAX_WORLD_ARMIES);
    for (int i = 0; i < NATION_MAX_WORLD_ARMIES; ++i)
        EXPECT_NE(page.NationArmy(i), nullptr) << i;
    ExpectArmyIdsRight("raising");
}

TEST_F(PalaceArmyPageTest, AnEmptyNewArmyIsDeletedWhenThePageIsLeftAndTheSelectionCleared)
{
    std::unique_ptr<CPalace> palace = OnArmyPage();
    const int before = ArmyCount();
    ClickSprite(*palace, Page::NEW_ARMY);
    const int32_t id = palace->m_nSelectedWorldArmyId;
    ASSERT_NE(Army(id), nullptr);
    // Another page's tab leaves the army page.
    ClickTab(*palace, TAB_NATION_INFO);
    EXPECT_EQ(Army(id), nullptr);
    EXPECT_EQ(ArmyCount(), before);
    EXPECT_EQ(palace->m_nSelectedWorldArmyId, -1);
    EXPECT_TRUE(palace->GetSprite(Page::LEFT_PANEL)->IsHidden());
    EXPECT_TRUE(palace->GetSprite(ARMY_PAGE_FRAME)->IsHidden());

    // A staffed one stays, and stays selected across the page switch.
    CPerson* general = FreeGenerals(*palace, 1).front();
    ClickTab(*palace, TAB_ARMY);
    ClickSprite(*palace, Page::NEW_ARMY);
    const int32_t kept = palace->m_nSelectedWorldArmyId;
    DragOnto(*palace, general, Page::ARMY_SLOTS + 4);
    ClickTab(*palace, TAB_PERSONNEL);
    ASSERT_NE(Army(kept), nullptr);
    EXPECT_EQ(palace->m_nSelectedWorldArmyId, kept);
    EXPECT_EQ(general->m_nWorldArmyId, kept);
}

TEST_F(PalaceArmyPageTest, EveryDropMovesWhomItShouldAndLeavesEachGeneralsArmyIdRight)
{
    std::unique_ptr<CPalace> palace = OnArmyPage();
    std::vector<CPerson*> free = FreeGenerals(*palace, 3);
    ClickTab(*palace, TAB_ARMY);
    ClickSprite(*palace, Page::NEW_ARMY);
    CWorldArmy* army = Army(palace->m_nSelectedWorldArmyId);
    ASSERT_NE(army, nullptr);
    CPerson* a = free[0];
    CPerson* b = free[1];

    // A general dropped on another slot joins; one dropped on the first slot leads.
    DragOnto(*palace, a, Page::ARMY_SLOTS + 3);
    EXPECT_TRUE(army->m_Generals.Contains(a));
    ExpectArmyIdsRight("a joined");
    DragOnto(*palace, b, Page::ARMY_SLOTS);
    EXPECT_EQ(army->GetLeader(), b) << "slot 0 makes the leader";
    EXPECT_EQ(army->m_Generals.GetCount(), 2);
    EXPECT_EQ(palace->GetSprite(b->GetId() + Page::PORTRAIT)->GetX() +
                  palace->GetSprite(b->GetId() + Page::PORTRAIT)->GetWidth() / 2,
              Middle(palace->GetSprite(Page::ARMY_SLOTS)).x);
    ExpectArmyIdsRight("b leads");

    // The member dropped on the leader's portrait takes the lead.
    DragOnto(*palace, a, Page::ARMY_SLOTS);
    EXPECT_EQ(army->GetLeader(), a);
    EXPECT_TRUE(army->m_Generals.Contains(b));
    ExpectArmyIdsRight("the lead exchanged");

    // Back onto an empty slot of the free generals: he is the capital's again, in no army.
    const size_t freeCount = ArmyPage(*palace).FreeGenerals().size();
    ASSERT_LT(freeCount % Page::FREE_PER_PAGE, static_cast<size_t>(Page::FREE_PER_PAGE));
    palace->m_nArmyGeneralsPage = static_cast<int>(freeCount / Page::FREE_PER_PAGE);
    ArmyPage(*palace).Show(true);
    DragOnto(*palace, b, Page::FREE_SLOTS + static_cast<int>(freeCount % Page::FREE_PER_PAGE));
    EXPECT_FALSE(army->m_Generals.Contains(b));
    EXPECT_EQ(b->m_nWorldArmyId, -1);
    EXPECT_NE(m_pCapital->GetGeneralList().FindById(b->GetId()), nullptr);
    ExpectArmyIdsRight("b returned");

    // On the prime minister's icon while the post is held he only leaves his army.
    ASSERT_NE(m_pNation->GetPrimeMinister(), nullptr) << "the sample nation has a prime minister";
    CPerson* minister = m_pNation->GetPrimeMinister();
    const int32_t job = a->GetJob();
    DragOnto(*palace, a, Page::PRIME_MINISTER_POST);
    EXPECT_EQ(m_pNation->GetPrimeMinister(), minister);
    EXPECT_EQ(a->GetJob(), job);
    EXPECT_FALSE(army->m_Generals.Contains(a));
    EXPECT_EQ(a->m_nWorldArmyId, -1);
    EXPECT_NE(m_pCapital->GetGeneralList().FindById(a->GetId()), nullptr);
    ExpectArmyIdsRight("a left for the held post");
}

TEST_F(PalaceArmyPageTest, AFourteenthGeneralIsRefused)
{
    std::unique_ptr<CPalace> palace = OnArmyPage();
    std::vector<CPerson*> free = FreeGenerals(*palace, Page::ARMY_SLOT_COUNT + 1);
    ASSERT_GE(free.size(), static_cast<size_t>(Page::ARMY_SLOT_COUNT + 1));
    ClickTab(*palace, TAB_ARMY);
    ClickSprite(*palace, Page::NEW_ARMY);
    CWorldArmy* army = Army(palace->m_nSelectedWorldArmyId);
    ASSERT_NE(army, nullptr);
    for (int i = 0; i < Page::ARMY_SLOT_COUNT; ++i)
        m_pCapital->MoveGeneralToArmy(army, free[static_cast<size_t>(i)]);
    ASSERT_EQ(army->m_Generals.GetCount(), Page::ARMY_SLOT_COUNT);
    ClickTab(*palace, TAB_ARMY);
    CPerson* fourteenth = ArmyPage(*palace).FreeGenerals().front();
    DragOnto(*palace, fourteenth, Page::ARMY_SLOTS + 12);
    EXPECT_EQ(army->m_Generals.GetCount(), Page::ARMY_SLOT_COUNT);
    EXPECT_EQ(fourteenth->m_nWorldArmyId, -1);
    EXPECT_TRUE(Shown(*palace, fourteenth)) << "back among the free";
    ExpectArmyIdsRight("the fourteenth");
}

TEST_F(PalaceArmyPageTest, TheFreeGeneralsPageTenAtATimeAndWrapAround)
{
    std::unique_ptr<CPalace> palace = OnArmyPage();
    Page& page = ArmyPage(*palace);
    std::vector<CPerson*> free = FreeGenerals(*palace, 11);
    ClickTab(*palace, TAB_ARMY);
    ASSERT_GE(free.size(), 11u);
    const int pages = static_cast<int>(free.size()) / Page::FREE_PER_PAGE + 1;
    EXPECT_EQ(page.GetGeneralsPageCount(), pages);
    CPerson* eleventh = free[10];
    EXPECT_FALSE(Shown(*palace, eleventh));
    ClickSprite(*palace, Page::NEXT_PAGE);
    EXPECT_EQ(palace->m_nArmyGeneralsPage, 1);
    ASSERT_TRUE(Shown(*palace, eleventh)) << "the eleventh is on page 1";
    const CDDSprite* portrait = palace->GetSprite(eleventh->GetId() + Page::PORTRAIT);
    EXPECT_EQ(Middle(portrait).x, Middle(palace->GetSprite(Page::FREE_SLOTS)).x) << "at the first slot";
    EXPECT_FALSE(Shown(*palace, free[0]));
    EXPECT_EQ(palace->GetSprite(Page::NEXT_PAGE)->GetCol(), 0) << "released";

    // Forward from the last page is the first again; back from the first is the last.
    palace->m_nArmyGeneralsPage = pages - 1;
    ClickSprite(*palace, Page::NEXT_PAGE);
    EXPECT_EQ(palace->m_nArmyGeneralsPage, 0);
    ClickSprite(*palace, Page::PREVIOUS_PAGE);
    EXPECT_EQ(palace->m_nArmyGeneralsPage, pages - 1);

    // Ten free generals give two pages, the second empty.
    ClickSprite(*palace, Page::NEW_ARMY);
    CWorldArmy* army = Army(palace->m_nSelectedWorldArmyId);
    ASSERT_NE(army, nullptr);
    while (page.FreeGenerals().size() > 10)
        m_pCapital->MoveGeneralToArmy(army, page.FreeGenerals().back());
    ASSERT_EQ(page.FreeGenerals().size(), 10u);
    EXPECT_EQ(page.GetGeneralsPageCount(), 2);
    palace->m_nArmyGeneralsPage = 0;
    ClickSprite(*palace, Page::NEXT_PAGE);
    EXPECT_EQ(palace->m_nArmyGeneralsPage, 1);
    for (const CPerson* p : page.FreeGenerals())
        EXPECT_FALSE(Shown(*palace, p));
}

TEST_F(PalaceArmyPageTest, ARecruitOpensHisCardAndAFullIdPlanGivesTheNoticeInstead)
{
    // The registry's own makers come back whatever happens below.
    struct SMakersBack
    {
        ~SMakersBack() { GAME_RegisterMakers(); }
    } makersBack;
    std::vector<bool> recruitAllowed;
    GAME_GetScreenRegistry().SetPersonCardMaker(
        [&](CWorldModeServices*, const SPersonCardRequest& request)
        {
            recruitAllowed.push_back(request.recruitAllowed);
            return std::make_unique<CDDDialog>(DDDLG_TYPE_PERSONNEL_INFO);
        });
    std::unique_ptr<CPalace> palace = OnArmyPage();
    const int persons = m_pCampaign->GetPersons().GetCount();
    const int32_t largest = m_pCampaign->GetPersons().GetMaxId();
    palace->m_nArmyGeneralsPage = 1;
    ClickSprite(*palace, Page::RECRUIT);
    ASSERT_EQ(m_pCampaign->GetPersons().GetCount(), persons + 1);
    const CPerson* recruit = m_pCampaign->GetPersons().FindById(ArmyPage(*palace).GetHighlightedPersonId());
    ASSERT_NE(recruit, nullptr);
    EXPECT_NE(m_pCapital->GetGeneralList().FindById(recruit->GetId()), nullptr) << "one of the capital's generals";
    EXPECT_GT(recruit->GetId(), largest) << "an id past the largest, from the allocator";
    EXPECT_EQ(recruit->GetBaseCity(), m_pCapital);
    EXPECT_TRUE(palace->m_bArmyPageDirty);
    EXPECT_EQ(palace->m_nArmyGeneralsPage, 0);
    ASSERT_NE(palace->GetChild(), nullptr) << "his card";
    EXPECT_EQ(recruitAllowed, std::vector<bool>{true});
    delete palace->SetChild(nullptr);

    // Every person id of the plan held (a plan of one id, which a person holds): no general, the notice.
    const int32_t held = recruit->GetId();
    m_pCampaign->GetPersonIds().SetRange(SIdRange{held, held});
    const int count = m_pCampaign->GetPersons().GetCount();
    ClickSprite(*palace, Page::RECRUIT);
    EXPECT_EQ(m_pCampaign->GetPersons().GetCount(), count);
    Frame(*palace);
    ASSERT_NE(palace->GetChild(), nullptr);
    EXPECT_EQ(palace->GetChild()->GetTag(), Page::NO_GENERAL_TEXT);
    delete palace->SetChild(nullptr);
}

TEST_F(PalaceArmyPageTest, GoldenPictureOfThePageWithASelectedArmy)
{
    std::unique_ptr<CPalace> palace = OnArmyPage();
    std::vector<CPerson*> free = FreeGenerals(*palace, 6);
    ClickTab(*palace, TAB_ARMY);
    ClickSprite(*palace, Page::NEW_ARMY);
    DragOnto(*palace, free[0], Page::ARMY_SLOTS);
    DragOnto(*palace, free[1], Page::ARMY_SLOTS + 1);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*palace, CRect(0, 0, 1024, 700)), "palace_army_page.png");
}

TEST_F(PalaceArmyPageTest, AnAwayHolderShowsHalfTransparentAndAnArmyFortyAwayShowsTheMinimap)
{
    std::unique_ptr<CPalace> palace = OnArmyPage();
    CPerson* minister = m_pNation->GetPrimeMinister();
    ASSERT_NE(minister, nullptr);
    CPerson* general = FreeGenerals(*palace, 1).front();
    ClickTab(*palace, TAB_ARMY);
    ClickSprite(*palace, Page::NEW_ARMY);
    CWorldArmy* army = Army(palace->m_nSelectedWorldArmyId);
    ASSERT_NE(army, nullptr);
    DragOnto(*palace, general, Page::ARMY_SLOTS);
    army->AddGeneral(minister, false, false);
    ArmyPage(*palace).Show(true);
    const CDDSprite* away = palace->GetSprite(minister->GetId() + Page::AWAY_PORTRAIT);
    ASSERT_NE(away, nullptr);
    EXPECT_FALSE(away->IsHidden());
    EXPECT_LT(away->GetOpacity(), 1.0f);
    EXPECT_EQ(Middle(away), Middle(palace->GetSprite(Page::PRIME_MINISTER_POST)));
    EXPECT_FALSE(palace->m_pDraggedPersonSprite);

    struct SCase
    {
        int distance;
        bool away;
    };
    for (const SCase& c : {SCase{39, false}, SCase{40, true}, SCase{0, false}})
    {
        army->SetPosition(m_pCapital->GetPosition() + CPt2i(c.distance, 0));
        ArmyPage(*palace).Show(true);
        EXPECT_EQ(ArmyPage(*palace).IsAway(*army), c.away) << c.distance;
        EXPECT_EQ(palace->GetSprite(Page::MINIMAP)->IsHidden(), !c.away) << c.distance;
        EXPECT_EQ(palace->GetSprite(Page::ARMY_SLOTS)->IsHidden(), c.away) << c.distance;
        EXPECT_EQ(Shown(*palace, general), !c.away) << c.distance;
        if (c.away)
        {
            EXPECT_EQ(Middle(palace->GetSprite(Page::MINIMAP_ARMY)),
                      ArmyPage(*palace).WorldToArmyMinimap(army->GetPosition()));
        }
    }
    army->RemoveGeneral(minister, false);
}
