// The world map speaks: the talk of a castle's persons (which flags are cleared, which notice opens),
// the castle clicks that lead to it, the notices waiting at a castle, births and corruption, F1, the
// city openers through their factory, and an army leaving the campaign while it is selected.
#include "WorldMapFixture.h"

#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "city/CityScreenArt.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/VisitorAnswers.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonMemory.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgCityPopup.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/OptionsInfo.h"
#include "shell/ScreenRegistry.h"
#include "shell/WrldStartInfo.h"
#include "shell/filedefs.h"
#include "support/Golden.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/DlgNonVendorVisitor.h"
#include "ui/DlgHelp.h"
#include "worldmap/WrldButtonBar.h"
#include "worldmap/WrldCityDialogs.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Each test starts the world map on a sample campaign and talks through its dialogs: the map's start is
// most of the suite's time under the sanitizers; the pictures are read once for the suite.
class WorldTalk : public KeptPicturesTest<WorldMapTest>
{
protected:
    HRESULT FrameAfter(DWORD ms)
    {
        m_Clock.Advance(ms);
        return Frame();
    }

    // A castle of the player (or not) with at least `persons` living persons who may talk.
    CCastle* FindCastle(bool player, int persons = 0)
    {
        for (CCastle* castle : m_pCampaign->GetCastles())
        {
            if ((castle->GetOwnerNationId() == m_nPlayer) != player)
                continue;
            CPersonList living;
            castle->CollectLivingPersons(living, 16);
            const int count = living.GetCount();
            living.Clear(false);
            if (count >= persons)
                return castle;
        }
        return nullptr;
    }

    static std::vector<CPerson*> Living(CCastle& castle)
    {
        CPersonList living;
        castle.CollectLivingPersons(living, 16);
        std::vector<CPerson*> out(living.begin(), living.end());
        living.Clear(false);
        return out;
    }

    // Nobody at the castle has anything to say.
    static void Silence(CCastle& castle)
    {
        for (CPerson* person : castle.GetResidentList())
            person->m_nSelectionFlags &= ~3;
    }

    // A screen point where the map finds the sprite (the view is centred on it first).
    static CPt2i ScreenPointOf(const CDDSprite* sprite)
    {
        CDDScrollScene* scene = World()->GetScrollScene();
        const CRect rc = sprite->GetRect();
        scene->CenterViewAt(CPt2i((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
        const CRect& view = scene->GetViewRect();
        const CRect& screen = scene->GetScreenRect();
        const auto toScreen = [&](int fx, int fy)
        {
            return CPt2i(static_cast<int>(int64_t{fx - view.left} * (screen.right - screen.left) /
                                          (view.right - view.left)),
                         static_cast<int>(int64_t{fy - view.top} * (screen.bottom - screen.top) /
                                          (view.bottom - view.top)));
        };
        const CPt2i a = toScreen(rc.left, rc.top), b = toScreen(rc.right, rc.bottom);
        for (int y = a.y; y <= b.y; y += 2)
            for (int x = a.x; x <= b.x; x += 2)
                if (World()->GetSpriteAtPointIgnoringMarker(CPt2i(x, y)) == sprite)
                    return CPt2i(x, y);
        ADD_FAILURE() << "sprite " << sprite->GetID() << " cannot be clicked";
        return CPt2i(0, 0);
    }

    // Aggressiveness 0 or 1 (temperament + ambition - susceptibility + 100 over 300).
    static void SetAggressive(CPerson& person, bool aggressive)
    {
        person.m_nTemperament = aggressive ? 100 : 0;
        person.m_nAmbition = aggressive ? 100 : 0;
        person.m_nSusceptibility = aggressive ? 0 : 100;
    }

    // Every city of the player unhappy and quiet: only a person with some aggressiveness sees it.
    void MakeUnhappyNation()
    {
        for (CCastle* castle : m_pCampaign->GetCastles())
            if (castle->GetOwnerNationId() == m_nPlayer)
            {
                castle->m_nHappiness = 0;
                castle->m_bInRevolt = 0;
            }
    }
};
} // namespace

// The first person with advice whose nation looks fine to him loses his flag silently; the second, who
// sees the trouble, gives the advice. A person with only a complaint and loyalty 61 loses the flag and
// says nothing; with loyalty 50 and a complaint not yet voiced he complains. Under autoplay nothing
// opens but the flag goes all the same.
TEST_F(WorldTalk, TheFlagsAreClearedInTurnAndTheRightNoticeOpens)
{
    CCastle* castle = FindCastle(true, 2);
    ASSERT_NE(castle, nullptr);
    const std::vector<CPerson*> persons = Living(*castle);
    CPerson* first = persons[0];
    CPerson* second = persons[1];
    const CNation& nation = *castle->GetOwnerNation();
    MakeUnhappyNation();
    for (CPerson* p : castle->GetResidentList())
        p->m_nSelectionFlags &= ~3;
    SetAggressive(*first, false);
    SetAggressive(*second, true);
    ASSERT_EQ(nation.GetSituationFlags(first, 0), 0);
    ASSERT_NE(nation.GetSituationFlags(second, 0), 0);

    // Advice: situation flags 0, then non-zero.
    first->m_nSelectionFlags |= 1;
    second->m_nSelectionFlags |= 1;
    ASSERT_TRUE(World()->TalkToCastlePersons(castle->GetId(), CPt2i(212, 170)));
    EXPECT_EQ(first->m_nSelectionFlags & 3, 0);
    EXPECT_EQ(second->m_nSelectionFlags & 3, 0);
    auto* notice = dynamic_cast<CDDDlgNotice*>(World()->GetCurrentDialog());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->m_pPerson, second);
    EXPECT_EQ(notice->m_nContextValue, castle->GetId());
    EXPECT_EQ(notice->GetDialogRect().left, 212);
    ASSERT_NE(notice->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID), nullptr);
    EXPECT_FALSE(notice->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID)->GetText().empty());
    World()->NewDialog(nullptr);

    const struct
    {
        int32_t loyalty;
        bool opens;
    } complaints[] = {{61, false}, {50, true}};
    for (const auto& c : complaints)
    {
        SCOPED_TRACE(c.loyalty);
        first->m_nSelectionFlags = (first->m_nSelectionFlags & ~3) | 2;
        first->m_nLoyalty = c.loyalty;
        first->GetMemory().m_nComplaintFlags = 0x10;
        EXPECT_EQ(World()->TalkToCastlePersons(castle->GetId(), CPt2i(212, 170)), c.opens);
        EXPECT_EQ(first->m_nSelectionFlags & 3, 0);
        auto* complaint = dynamic_cast<CDDDlgNotice*>(World()->GetCurrentDialog());
        EXPECT_EQ(complaint != nullptr, c.opens);
        if (complaint)
        {
            EXPECT_EQ(complaint->m_pPerson, first);
        }
        World()->NewDialog(nullptr);
    }

    World()->SetAutoPlay(true);
    second->m_nSelectionFlags |= 1;
    EXPECT_TRUE(World()->TalkToCastlePersons(castle->GetId(), CPt2i(212, 170)));
    EXPECT_EQ(second->m_nSelectionFlags & 1, 0);
    EXPECT_EQ(World()->GetCurrentDialog(), nullptr);
}

// A click on a castle's alert icon lets its persons talk; when the icon stands for waiting notices,
// the click moves them to the popup queue, which opens them.
TEST_F(WorldTalk, ClickingAnAlertIconOpensTheNoticeOrMovesTheWaitingOnes)
{
    CCastle* castle = FindCastle(true, 1);
    ASSERT_NE(castle, nullptr);
    CPerson* person = Living(*castle)[0];
    MakeUnhappyNation();
    Silence(*castle);
    SetAggressive(*person, true);
    person->m_nSelectionFlags |= 1;
    World()->UpdateCastleAlertIcons(castle);
    CDDSprite* alert = World()->GetScene()->GetSprite(CWrldIdPlan::CASTLE_ALERT.Encode(castle->GetId()));
    ASSERT_NE(alert, nullptr);
    ASSERT_FALSE(alert->IsHidden());
    ASSERT_EQ(alert->GetRow(), 0);
    CPt2i point = ScreenPointOf(alert);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, point.x, point.y);
    auto* notice = dynamic_cast<CDDDlgNotice*>(World()->GetCurrentDialog());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->m_pPerson, person);
    World()->NewDialog(nullptr);

    World()->GetCastleNoticeList().Add(castle->GetId(),
                                       std::unique_ptr<CDDDialog>(UI_NewSmallNotice(u"first")));
    World()->GetCastleNoticeList().Add(castle->GetId(),
                                       std::unique_ptr<CDDDialog>(UI_NewSmallNotice(u"second")));
    World()->UpdateCastleAlertIcons(castle);
    ASSERT_EQ(alert->GetRow(), 2);
    point = ScreenPointOf(alert);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, point.x, point.y);
    EXPECT_EQ(World()->GetCastleNoticeList().GetCount(), 0);
    ASSERT_EQ(World()->GetPopupQueue().GetCount(), 2);
    ASSERT_EQ(FrameAfter(20), S_OK);
    auto* first = dynamic_cast<CDDDlgNotice*>(World()->GetCurrentDialog());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID)->GetText(), u"first");
}

// The openers reach the city makers of the shell's screen registry: the popup of one of the player's castles (right click,
// nobody talking) is not foreign, a foreign castle's is; developer mode opens the city screen at once,
// on the background of the castle's civilisation.
TEST_F(WorldTalk, TheOpenersReachTheFactoryWithTheirRequests)
{
    std::vector<SCityPopupRequest> popups;
    std::vector<SCityScreenRequest> screens;
    CWorldModeServices* world = nullptr;
    GAME_GetScreenRegistry().SetCityPopupMaker(
        [&](CWorldModeServices& w, const SCityPopupRequest& r)
        {
            world = &w;
            popups.push_back(r);
            return std::make_unique<CDDDlgCityPopup>(r.position, r.castleId);
        });
    GAME_GetScreenRegistry().SetCityScreenMaker(
        [&](CWorldModeServices&, const SCityScreenRequest& r)
        {
            screens.push_back(r);
            return std::make_unique<CDDDlgCityMain>(r.castleId, r.firstPage);
        });
    CCastle* own = FindCastle(true);
    CCastle* foreign = FindCastle(false);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(foreign, nullptr);
    Silence(*own);

    CPt2i point =
        ScreenPointOf(World()->GetScene()->GetSprite(CWrldIdPlan::CASTLE_SPRITE.Encode(own->GetId())));
    Send(WM_RBUTTONDOWN, MK_RBUTTON, point.x, point.y);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].castleId, own->GetId());
    EXPECT_FALSE(popups[0].foreignCity);
    EXPECT_EQ(popups[0].backgroundFileId, 2842);
    EXPECT_EQ(popups[0].position, CPt2i(213, 171));
    EXPECT_EQ(world, World()) << "the makers get the map's services";
    EXPECT_NE(dynamic_cast<CDDDlgCityPopup*>(World()->GetCurrentDialog()), nullptr);
    World()->NewDialog(nullptr);

    point =
        ScreenPointOf(World()->GetScene()->GetSprite(CWrldIdPlan::CASTLE_SPRITE.Encode(foreign->GetId())));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, point.x, point.y);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1].castleId, foreign->GetId());
    EXPECT_TRUE(popups[1].foreignCity);
    World()->NewDialog(nullptr);

    World()->SetDeveloperMode(true);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, point.x, point.y);
    EXPECT_EQ(popups.size(), 2u);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].castleId, foreign->GetId());
    EXPECT_EQ(screens[0].firstPage, -1);
    EXPECT_EQ(screens[0].backgroundFileId, CDDModeWrld::GetCityBackgroundFileId(foreign->GetCivilization()));
    World()->NewDialog(nullptr);
    World()->OpenCityPopup(own->GetId()); // developer mode: the screen for any castle
    EXPECT_EQ(screens.size(), 2u);
    World()->NewDialog(nullptr);

    const struct
    {
        int civilisation, fileId;
    } backgrounds[] = {{1, 2844}, {2, 2850}, {3, 2848}, {4, 2843}, {5, 2847},
                       {6, 2846}, {7, 2849}, {8, 2845}, {0, 2843}, {9, 2843}};
    for (const auto& b : backgrounds)
        EXPECT_EQ(CDDModeWrld::GetCityBackgroundFileId(b.civilisation), b.fileId) << b.civilisation;
}

// A click on a foreign city opens its popup (the city screen's maker is the shell's); N closes it and
// the map goes on.
TEST_F(WorldTalk, AClickOnAForeignCityOpensItsPopupAndTheMapGoesOn)
{
    CCastle* foreign = FindCastle(false);
    ASSERT_NE(foreign, nullptr);
    const CPt2i point =
        ScreenPointOf(World()->GetScene()->GetSprite(CWrldIdPlan::CASTLE_SPRITE.Encode(foreign->GetId())));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, point.x, point.y);
    auto* popup = dynamic_cast<CDDDlgCityPopup*>(World()->GetCurrentDialog());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->m_nCastleId, foreign->GetId());
    ASSERT_EQ(FrameAfter(20), S_OK);
    Send(WM_LBUTTONUP, 0, point.x, point.y);
    Send(WM_CHAR, 'N');
    ASSERT_EQ(FrameAfter(20), S_OK);
    EXPECT_EQ(World()->GetCurrentDialog(), nullptr);
    const int updates = World()->GetTimedUpdateCount();
    ASSERT_EQ(FrameAfter(20), S_OK);
    ASSERT_EQ(FrameAfter(20), S_OK);
    EXPECT_GT(World()->GetTimedUpdateCount(), updates);
    EXPECT_EQ(g_nCurrentModeId, MODE_WORLD);
}

// A click on a city the player governs directly opens its screen (the shell's maker); an army raised on
// the screen takes its reach and its supply path from the city when the screen closes, and the exit
// returns to a map that goes on.
TEST_F(WorldTalk, AClickOnADirectlyGovernedCityOpensItsScreenAndItsExitReturnsToTheMap)
{
    ASSERT_NE(g_pOptions, nullptr);
    g_pOptions->m_bCityVisited = true; // no first-visit help over the screen
    CCastle* own = nullptr;
    for (CCastle* castle : m_pCampaign->GetCastles())
        if (castle->GetOwnerNationId() == m_nPlayer && !castle->HasHarbour())
            own = castle;
    ASSERT_NE(own, nullptr);
    Silence(*own);
    own->m_nControlFlags = 0;
    own->m_bInRevolt = 0;
    const CPt2i point =
        ScreenPointOf(World()->GetScene()->GetSprite(CWrldIdPlan::CASTLE_SPRITE.Encode(own->GetId())));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, point.x, point.y);
    Send(WM_LBUTTONUP, 0, point.x, point.y);
    ASSERT_EQ(FrameAfter(20), S_OK);
    auto* screen = dynamic_cast<CDDDlgCityMain*>(World()->GetCurrentDialog());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_nCastleId, own->GetId());

    // An army raised on the screen, standing two cells east of its city.
    CWorldArmy* raised = m_pCampaign->NewWorldArmy();
    ASSERT_NE(raised, nullptr);
    raised->SetHomeCity(own);
    raised->m_pPathMap = &m_pCampaign->GetLandPathMap();
    raised->SetPosition(CPt2i(own->GetPosition().x + 30, own->GetPosition().y));
    own->GetOwnerNation()->GetWorldArmies().Add(raised, raised->m_nId);
    ASSERT_EQ(raised->m_PlannedRoute.GetCount(), 0);
    screen->m_NewArmies.AddTail(raised);

    const CDDSprite* exit = screen->GetSprite(CityScreenIds::EXIT_BUTTON);
    ASSERT_NE(exit, nullptr);
    const CPt2i middle(exit->GetX() + exit->GetWidth() / 2, exit->GetY() + exit->GetHeight() / 2);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, middle.x, middle.y);
    Send(WM_LBUTTONUP, 0, middle.x, middle.y);
    ASSERT_EQ(FrameAfter(20), S_OK);
    ASSERT_EQ(FrameAfter(20), S_OK);
    EXPECT_EQ(World()->GetCurrentDialog(), nullptr);
    ASSERT_GE(raised->m_PlannedRoute.GetCount(), 2) << "the supply path runs from the city to the army";
    EXPECT_EQ(raised->m_PlannedRoute.GetBack(), raised->GetPosition());
    EXPECT_NE(World()->GetArmyFigureSprite(raised), nullptr);
    const int updates = World()->GetTimedUpdateCount();
    ASSERT_EQ(FrameAfter(20), S_OK);
    ASSERT_EQ(FrameAfter(20), S_OK);
    EXPECT_GT(World()->GetTimedUpdateCount(), updates);
    EXPECT_EQ(g_nCurrentModeId, MODE_WORLD);
}

// F1 queues the world map's help, which opens on the next frame. Once it has slid in, neither its pages
// nor its page buttons cover a button of the map's bar (the pages once hid Inf and Tre).
// The text-fit walk over what the city marks and the castles open (support/TextFit.h,
// ScreenTextFaultsWithChildren): every city's popup, the talk notice of a person at one of the player's
// castles for each situation he can advise on and each complaint he can voice, the birth notice, the
// old-age warning and the map's small notices at the castles. On every stop every text must fit its
// box, stay on the screen, lie under no sprite drawn after it and over no other text, and every tooltip
// must fit and stay on the screen. With VELLGARD_SCREEN_WALK_PICTURES=<folder> each stop is also written
// there as a PNG picture.
TEST_F(WorldTalk, TheCityPopupsAndTheNoticesAtTheCastlesKeepTheirTextsInTheirBoxes)
{
    const char* folder = std::getenv("VELLGARD_SCREEN_WALK_PICTURES");
    int stops = 0;
    const auto stop = [&](const std::string& where)
    {
        ASSERT_EQ(FrameAfter(20), S_OK); // a queued notice opens

        CDDDialog* dialog = World()->GetCurrentDialog();
        ASSERT_NE(dialog, nullptr) << where << " opened nothing";
        ++stops;
        for (CDDDialog* d = dialog; d; d = d->GetChild())
            d->BuildRenderList();
        for (const std::string& fault : rt::ScreenTextFaultsWithChildren(*dialog))
            ADD_FAILURE() << where << ": " << fault;
        if (folder && *folder)
        {
            std::filesystem::create_directories(folder);
            std::string name = "castle " + where;
            for (char& ch : name)
                if (!std::isalnum(static_cast<unsigned char>(ch)))
                    ch = '_';
            EXPECT_TRUE(
                rt::SavePng(*g_pRenderer->GetScreenImage(), std::string(folder) + "/" + name + ".png"));
        }
        World()->NewDialog(nullptr);
    };

    for (CCastle* castle : m_pCampaign->GetCastles())
    {
        ASSERT_TRUE(World()->OpenCityPopup(castle->GetId()));
        stop("popup of city " + std::to_string(castle->GetId()));
    }

    // A grown officer (not the ruler, not his spouse, whose talk is her own) at one of the player's castles.
    const CNation* player = m_pCampaign->GetNations().FindById(m_nPlayer);
    ASSERT_NE(player, nullptr);
    const CPerson* ruler = player->GetRuler();
    ASSERT_NE(ruler, nullptr);
    CCastle* castle = nullptr;
    CPerson* adult = nullptr;
    for (CCastle* c : m_pCampaign->GetCastles())
        if (c->GetOwnerNationId() == m_nPlayer && !adult)
            for (CPerson* person : Living(*c))
                if (person != ruler && person->GetId() != ruler->m_nSpouseId && person->GetAge() >= 15)
                {
                    castle = c;
                    adult = person;
                    break;
                }
    ASSERT_NE(adult, nullptr);
    const CPt2i at(CWrldCastleNotices::TALK_NOTICE_X, CWrldCastleNotices::TALK_NOTICE_Y);
    CWrldCastleNotices& notices = World()->GetCastleNotices();
    for (int bit = 0; bit < 31; ++bit)
    {
        // As a click on the castle does, inside the map's random set (a spouse's question is drawn).
        ASSERT_TRUE(World()->CallWithStreams(
            [&]
            {
                return notices.ShowAdviceNotice(adult, at, int32_t{1} << bit, castle->GetId(),
                                                CWrldCastleNotices::CASTLE_TALK_MODE);
            }));
        stop("advice " + std::to_string(bit));
        ASSERT_TRUE(World()->CallWithStreams(
            [&] { return notices.ShowComplaintNotice(adult, at, int32_t{1} << bit, castle->GetId()); }));
        stop("complaint " + std::to_string(bit));
    }

    CPerson* child = nullptr;
    for (CPerson* person : m_pCampaign->GetPersons())
        if (person && person->IsAlive() && person->IsChildOf(ruler->GetId()))
        {
            child = person;
            break;
        }
    if (child)
    {
        World()->CallWithStreams([&] { World()->OnChildBorn(child); });
        stop("birth");
    }
    World()->CallWithStreams([] { World()->OpenOldAgeWarning(); });
    stop("old age");
    for (const char* key :
         {"LOCALTEXT_WRLD_MOVE_NO_ROUTE", "LOCALTEXT_WRLD_MOVE_NEXT_TURN",
          "LOCALTEXT_WRLD_MARCH_ON_NO_MOVEMENT", "LOCALTEXT_WRLD_MARCH_ON_BLOCKED",
          "LOCALTEXT_WRLD_FORTIFIED__AFTER_HAVING_MOVED_ALREADY", "LOCALTEXT_WRLD_PALACE_NO_CAPITAL"})
    {
        ASSERT_FALSE(UI_GetLocalText(key).empty()) << key;
        notices.QueueNotice(key, "");
        stop(key);
    }
    EXPECT_GT(stops, 70);
}

TEST_F(WorldTalk, FOneQueuesTheHelp)
{
    Send(WM_KEYDOWN, VK_F1);
    EXPECT_EQ(World()->GetPopupQueue().GetCount(), 1);
    ASSERT_EQ(FrameAfter(20), S_OK);
    auto* help = dynamic_cast<CDlgHelp*>(World()->GetCurrentDialog());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetKind(), 0);
    ASSERT_EQ(FrameAfter(CDlgHelp::SLIDE_MS + 20), S_OK);
    ASSERT_EQ(FrameAfter(20), S_OK);
    ASSERT_TRUE(help->IsSlideFinished());
    std::vector<const CDDSprite*> parts;
    for (int page = 0; page < help->GetPageCount(); ++page)
        parts.push_back(help->GetSprite(page));
    parts.push_back(help->GetSprite(CDlgHelp::NEXT_ID));
    parts.push_back(help->GetSprite(CDlgHelp::PREVIOUS_ID));
    int buttons = 0;
    for (int id = CWrldButtonBar::BTN_END_TURN; id <= CWrldButtonBar::BTN_ZOOM_MIN; ++id)
    {
        const CDDSprite* button = World()->GetScene()->GetSprite(id);
        if (!button || button->IsHidden())
            continue;
        ++buttons;
        const CRect b = button->GetRect();
        for (const CDDSprite* part : parts)
            if (part)
            {
                const CRect r = part->GetRect();
                EXPECT_TRUE(r.right <= b.left || b.right <= r.left || r.bottom <= b.top || b.bottom <= r.top)
                    << "help sprite " << part->GetID() << " covers the bar's button " << id;
            }
    }
    EXPECT_GT(buttons, 10);
}

// A child of the player's ruler queues the birth notice; a child of a computer nation's ruler nothing.
TEST_F(WorldTalk, ABirthAtThePlayersCourtQueuesItsNotice)
{
    CPerson* ruler = m_pCampaign->GetNations().FindById(m_nPlayer)->GetRuler();
    const CPerson* otherRuler = nullptr;
    for (const CNation* nation : m_pCampaign->GetNations())
        if (nation && nation->GetId() != m_nPlayer && nation->GetRuler())
            otherRuler = nation->GetRuler();
    ASSERT_NE(otherRuler, nullptr);
    CPerson* child = nullptr;
    for (CPerson* p : m_pCampaign->GetPersons())
        if (p && p != ruler && p != otherRuler)
        {
            child = p;
            break;
        }
    ASSERT_NE(child, nullptr);
    const int32_t father = child->m_nFatherId;
    child->m_nFatherId = otherRuler->GetId();
    World()->OnChildBorn(child);
    EXPECT_EQ(World()->GetPopupQueue().GetCount(), 0);
    child->m_nFatherId = ruler->GetId();
    World()->OnChildBorn(child);
    ASSERT_EQ(World()->GetPopupQueue().GetCount(), 1);
    const auto* notice = dynamic_cast<const CDDDlgNotice*>(World()->GetPopupQueue().Peek());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->m_pPerson, child);
    EXPECT_EQ(notice->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID)->GetText(),
              UI_GetLocalText("LOCALTEXT_EVENT_MESS_ETYPE_ID_4_MANATORY_ACT_TEXT"));
    child->m_nFatherId = father;
    World()->GetPopupQueue().Clear();
}

// The corrupting visitor's outcome is shown and the visitor leaves the campaign.
TEST_F(WorldTalk, TheCorruptingVisitorLeavesAfterTheOutcome)
{
    const CPerson* ruler = m_pCampaign->GetNations().FindById(m_nPlayer)->GetRuler();
    CPerson* visitor = nullptr;
    for (CPerson* p : m_pCampaign->GetPersons())
        if (p && p != ruler && p->GetNationId() != m_nPlayer && p->GetJob() != PERSON_JOB_RULER)
        {
            visitor = p;
            break;
        }
    ASSERT_NE(visitor, nullptr);
    const int32_t id = visitor->GetId();
    World()->ResolveSpouseCorruption(visitor);
    EXPECT_EQ(m_pCampaign->GetPersons().FindById(id), nullptr);
    auto* notice = dynamic_cast<CDDDlgNotice*>(World()->GetCurrentDialog());
    ASSERT_NE(notice, nullptr);
    const std::u16string text = notice->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID)->GetText();
    const std::u16string success = UI_GetLocalText("LOCALTEXT_WRLD_SPOUSE_CORRUPTION_SUCC");
    const std::u16string failure = UI_GetLocalText("LOCALTEXT_WRLD_SPOUSE_CORRUPTION_FAIL");
    EXPECT_TRUE(text == failure || text.rfind(success + u"\n\n ", 0) == 0) << WLIB_WideToUtf8String(text);
}

namespace
{
// The player's ruler of 19 at a capital of 2,500 gold receives an alchemist of his capital, the map's
// random set seeded first; the visitor dialog closes through the map's own frame.
class WorldAlchemist : public WorldTalk
{
protected:
    void Receive(uint32_t seed)
    {
        CNation* player = m_pCampaign->GetNations().FindById(m_nPlayer);
        m_pCapital = player->GetCapital();
        m_pRuler = player->GetRuler();
        ASSERT_TRUE(m_pCapital && m_pRuler);
        m_nYear = m_pCampaign->GetDate().GetYear();
        m_pRuler->m_nBirthYear = m_nYear - 19;
        m_pCapital->GetResources().m_nTreasury = 2500;
        CPerson* alchemist = nullptr;
        for (CPerson* p : Living(*m_pCapital))
            if (p != m_pRuler && p->GetJob() != PERSON_JOB_RULER && p->GetId() != m_pRuler->m_nSpouseId)
                alchemist = p;
        ASSERT_NE(alchemist, nullptr);
        alchemist->m_nPhilosophyFlag = VISITOR_KIND_ALCHEMIST;
        const int32_t alchemistId = alchemist->GetId();
        World()->GetPopupQueue().Clear();
        auto* visitor = new CDlgNonVendorVisitor(alchemist, VISITOR_KIND_ALCHEMIST, false, m_nYear);
        World()->NewDialog(visitor);
        World()->CallWithStreams([seed] { WLIB_SeedRandom(0, seed); });
        visitor->m_bConfirmed = true;
        visitor->RequestClose();
        ASSERT_EQ(FrameAfter(20), S_OK);

        // Paid, gone, and his reaction open with the ruler's fate behind it.
        EXPECT_EQ(m_pCapital->GetResources().m_nTreasury, 501);
        EXPECT_EQ(m_pCampaign->GetPersons().FindById(alchemistId), nullptr);
        m_pReaction = dynamic_cast<CDDDlgNotice*>(World()->GetCurrentDialog());
        ASSERT_NE(m_pReaction, nullptr);
        ASSERT_FALSE(UI_GetLocalText("LOCALTEXT_VISITORDLG_REACTION_ACCEPTED_AS_GUEST").empty());
        ASSERT_FALSE(UI_GetLocalText("LOCALTEXT_WRLD_YOUNGR").empty());
        EXPECT_EQ(m_pReaction->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID)->GetText(),
                  UI_GetLocalText("LOCALTEXT_VISITORDLG_REACTION_ACCEPTED_AS_GUEST"));
        ASSERT_EQ(World()->GetPopupQueue().GetCount(), 1);
        m_pFate = dynamic_cast<const CDDDlgNotice*>(World()->GetPopupQueue().Peek());
        ASSERT_NE(m_pFate, nullptr);
    }
    std::u16string FateText() const { return m_pFate->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID)->GetText(); }

    CCastle* m_pCapital = nullptr;
    CPerson* m_pRuler = nullptr;
    int32_t m_nYear = 0;
    CDDDlgNotice* m_pReaction = nullptr;
    const CDDDlgNotice* m_pFate = nullptr;
};
} // namespace

// An alchemist received through the map's own dialog closing: the capital pays 1,999 (2,500 -> 501) and
// the visitor leaves; his reaction opens at once. Seed 1 makes the ruler of 19 four years younger (the
// notice behind the reaction tells the years).
TEST_F(WorldAlchemist, SeedOneMakesTheRulerYounger)
{
    ASSERT_NO_FATAL_FAILURE(Receive(1));
    EXPECT_EQ(m_pRuler->m_nBirthYear, m_nYear - 15);
    EXPECT_TRUE(m_pRuler->IsAlive());
    EXPECT_EQ(FateText(), UI_GetLocalText("LOCALTEXT_WRLD_YOUNGR") + u" 4");
}

// Seed 13 kills the ruler: the notice that says so follows the reaction (the restarted updates leave it
// time to open), and closing it ends the campaign.
TEST_F(WorldAlchemist, SeedThirteenKillsTheRulerAndTheNoticeEndsTheCampaign)
{
    ASSERT_NO_FATAL_FAILURE(Receive(13));
    const int32_t rulerId = m_pRuler->GetId();
    EXPECT_EQ(m_pCampaign->GetPlayerDeadRulerId(), rulerId);
    EXPECT_EQ(FateText(), UI_GetLocalText("LOCALTEXT_VISITORDLG_ASSASSIN_SUCCESS_BY_FORCE"));
    const CDDDialog* fate = m_pFate;
    m_pReaction->RequestClose();
    ASSERT_EQ(FrameAfter(20), S_OK);
    ASSERT_EQ(World()->GetCurrentDialog(), fate);
    World()->GetCurrentDialog()->RequestClose();
    ASSERT_EQ(FrameAfter(20), S_OK);
    ASSERT_EQ(FrameAfter(20), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_CMPGNEND);
}

// Removing the selected (and moving) army clears both before its sprites go; the next frames touch
// nothing of it (AddressSanitizer).
TEST_F(WorldTalk, RemovingTheSelectedArmyClearsTheSelectionBeforeItsSpritesGo)
{
    CWorldArmy* army = nullptr;
    for (CWorldArmy* a : m_pCampaign->GetWorldArmies())
        if (a->GetNationId() == m_nPlayer)
            army = a;
    ASSERT_NE(army, nullptr);
    const int32_t id = army->m_nId;
    World()->SetSelectedArmy(army);
    World()->ShowArmyPanel(army, true, true);
    World()->DrawRouteLines();
    ASSERT_NE(World()->GetArmyFigureSprite(army), nullptr);
    army->m_Generals.Clear(false);
    m_pCampaign->DeleteWorldArmy(army);
    EXPECT_EQ(World()->GetSelectedArmy(), nullptr);
    EXPECT_EQ(World()->GetRouteLineCount(), 0);
    for (const IdRange& range :
         {CWrldIdPlan::ARMY_FIGURE, CWrldIdPlan::ARMY_BANNER, CWrldIdPlan::FLEET_FIGURE})
        EXPECT_EQ(World()->GetScene()->GetSprite(range.Encode(id)), nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(FrameAfter(20), S_OK);
}
