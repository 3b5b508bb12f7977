// The map's end of turn across frames: the end-turn button, the walks in timed updates, the month's
// close in a timed update of its own; the same turn as the headless runner's; autoplay.
#include "WorldMapFixture.h"

#include "base/MyFile.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignEvents.h"
#include "campaign/CampaignRunner.h"
#include "campaign/CampaignTurn.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "shell/DDDlgConfirmTreaty.h"
#include "shell/DDDlgNotice.h"
#include "campaign/WorldMapData.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/NationList.h"
#include "shell/DDDlgWrldEventWithOptions.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/WrldStartInfo.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/DlgMarriageOffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kEndTurnButton = 51524;
constexpr uint32_t kSeed = 7;

// One of the longest suites under the sanitizers (about a minute): each test enters the world map on a
// sample campaign (its background and some 600 image sets read and recoloured) and plays whole turns
// through the end-turn button, which is what it checks. The shell and the game folder are shared.
class WorldMapEndTurn : public SharedWorldShellTest
{
protected:
    static CDDModeWrld* World() { return dynamic_cast<CDDModeWrld*>(g_pCurrentMode); }

    // The runner as the map plays: the player's nation the campaign's first, every step the map's
    // turn runs (the whole turn), everything put to the player refused, as the map's dialogs answer
    // when they are closed unconfirmed: offers and joinings refused, no event option chosen, marriage
    // offers declined, visitors sent away.
    static bool PrepareRunner(CCampaignRunner& runner, int32_t nCampaign, std::string& error)
    {
        if (!runner.Load(CAMPAIGN_MASTER_LIST_FILE, nCampaign, kSeed, error))
            return false;
        if (!SetUpWorldMapData(*runner.GetCampaign(), std::string(), {}, &error))
            return false;
        CCampaignData& c = *runner.GetCampaign();
        // The map plays with the game folder's event database (it loads it when it starts): so does
        // the runner here.
        CCampaignEvents::LoadEventDatabase(c);
        runner.SetPlayerNation((*c.GetNations().begin())->GetId());
        for (int32_t nStep = 0; nStep < CCampaignTurn::WORLD_STEP_COUNT; ++nStep)
            runner.SetWorldStep(nStep, (CDDModeWrld::GetTurnWorldSteps() >> nStep) & 1u);
        runner.SetOfferAnswer(CCampaignRunner::OFFER_REFUSE);
        runner.SetStepsPerTurn(CDDModeWrld::WRLD_TURN_STEPS);
        return true;
    }

    // The runner's campaign as the map takes it: the same bytes read into a campaign of its own, its
    // world and map data set up again; the map's streams then continue from the runner's.
    static void EnterWorldWith(CCampaignRunner& runner)
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(runner.GetBytes(bytes));
        CCampaignData* pCampaign = nullptr;
        {
            CRandomStreams scratch;
            CRandomScope scope(scratch);
            CMyFile file;
            ASSERT_TRUE(file.OpenMemoryRead(std::move(bytes)));
            CCampaignDataList list;
            ASSERT_TRUE(list.Read(file));
            pCampaign = *list.begin();
            list.RemoveById(pCampaign->GetCampaignId(), false);
            list.Clear(true);
            pCampaign->PrepareWorld(true); // with the cost tables the runner kept in the game folder, as a session takes a campaign
            std::string error;
            ASSERT_TRUE(SetUpWorldMapData(*pCampaign, std::string(), {}, &error)) << error;
        }
        GAME_BuildFontFileMaps();
        ASSERT_EQ(StartShell(MODE_MENU), S_OK);
        g_pCurrentMode->GetPrevModeData()->m_pModeData =
            CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_SUCCESSOR, 0, pCampaign);
        g_pCurrentMode->SignalModeChange(MODE_WORLD);
        ASSERT_EQ(Frame(), S_OK);
        ASSERT_NE(World(), nullptr);
        World()->GetRandomStreams() = runner.GetRandomStreams();
    }

    HRESULT FrameAfter(DWORD ms)
    {
        m_Clock.Advance(ms);
        return Frame();
    }

    // Frames of 20 ms until the turn in progress is over and no popup is left; a dialog that opens is
    // closed as the runner refuses (its Cancel), the month's events among them, which the turn waits
    // for. False when the turn does not end within the frames.
    bool FinishTurn(int nMaxFrames = 20000)
    {
        for (int i = 0; i < nMaxFrames; ++i)
        {
            if (World()->GetCurrentDialog())
                World()->CallWithStreams([] { World()->CloseDialog(); }); // as the shell closes it
            if (!World()->IsEndTurnInProgress() && !World()->GetCurrentDialog() && World()->GetPopupQueue().IsEmpty())
                return true;
            if (FAILED(FrameAfter(20)) || g_nCurrentModeId != MODE_WORLD)
                return false;
        }
        return false;
    }

    static void ClickEndTurn()
    {
        const CDDSprite* button = World()->GetScrollScene()->GetSprite(kEndTurnButton);
        ASSERT_NE(button, nullptr);
        const CPt2i p(button->GetX() + button->GetWidth() / 2, button->GetY() + button->GetHeight() / 2);
        ASSERT_EQ(World()->GetSpriteAtPointIgnoringMarker(p), button);
        Click(p.x, p.y);
    }

    static std::vector<uint8_t> Bytes(CCampaignData& campaign)
    {
        CCampaignDataList list;
        list.AddTail(&campaign);
        CMyFile file;
        file.OpenMemoryWrite();
        EXPECT_TRUE(list.Write(file));
        list.Clear(false);
        return *file.GetMemoryBytes();
    }
};
} // namespace

// The end-turn button: the computer's turn shows at once and runs on in timed updates (the month closes
// in one of its own), then the player's turn is back three months later, his nation acting. Every draw
// of the turn, made through the shell (the click, the frames), comes from the campaign's set: its
// counter moves, the process's default set neither draws nor counts.
TEST_F(WorldMapEndTurn, TheButtonEndsTheTurnAcrossFramesAndTheDateMovesThreeMonths)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(PrepareRunner(runner, 2, error)) << error;
    EnterWorldWith(runner);
    CCampaignData& campaign = *World()->GetCampaign();
    CDate expected = campaign.GetDate();
    for (int i = 0; i < CDDModeWrld::WRLD_TURN_STEPS; ++i)
        expected.NextMonth();
    const CTextBlock* turnText = World()->GetScrollScene()->GetTextBlock(CDDModeWrld::DATE_TEXT_TURN);
    ASSERT_NE(turnText, nullptr);
    const std::u16string playersTurn = turnText->GetText();
    const uint32_t nDefaultState = WLIB_GetRandomState(0);
    const int nDefaultCount = WLIB_GetRandomCount();
    const uint32_t nCampaignDraws = World()->GetRandomStreams().nCount;

    ClickEndTurn();
    EXPECT_TRUE(World()->IsEndTurnInProgress());
    EXPECT_NE(World()->GetCampaign()->GetDate(), expected); // the month closes in a later update
    EXPECT_NE(turnText->GetText(), playersTurn);
    const int updates = World()->GetTimedUpdateCount();
    ASSERT_TRUE(FinishTurn());
    EXPECT_GT(World()->GetTimedUpdateCount(), updates);
    EXPECT_EQ(campaign.GetDate(), expected);
    EXPECT_EQ(campaign.GetActiveNationId(), campaign.GetPlayerNationId());
    EXPECT_EQ(World()->GetTurnsEnded(), 1);
    EXPECT_EQ(World()->GetTurn(), nullptr);
    EXPECT_EQ(turnText->GetText(), playersTurn);
    EXPECT_GT(World()->GetRandomStreams().nCount, nCampaignDraws);
    EXPECT_EQ(WLIB_GetRandomState(0), nDefaultState);
    EXPECT_EQ(WLIB_GetRandomCount(), nDefaultCount);
    StopShell();
}

// Four turns of the map, the player giving no orders and every popup answered as the runner does, end
// in the bytes of four turns of the runner with the map's nation as its player and the same steps (the
// whole turn: the events answered in their dialogs, visitors, reactions to foreign armies among them).
TEST_F(WorldMapEndTurn, FourTurnsOfTheMapEndInTheRunnersBytes)
{
    constexpr int kTurns = 4;
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(PrepareRunner(runner, 0, error)) << error;
    EnterWorldWith(runner);
    std::vector<std::pair<int32_t, CPt2i>> before;
    for (const CWorldArmy* army : World()->GetCampaign()->GetWorldArmies())
        before.emplace_back(army->m_nId, army->GetPosition());
    for (int t = 0; t < kTurns; ++t)
    {
        ClickEndTurn();
        ASSERT_TRUE(FinishTurn()) << "turn " << t + 1;
    }
    // Computer armies walked on the map.
    int moved = 0;
    for (const auto& [id, position] : before)
        if (const CWorldArmy* army = World()->GetCampaign()->GetWorldArmies().FindById(id))
            moved += army->GetPosition() != position;
    EXPECT_GT(moved, 0);
    {
        SCampaignTurnReport report;
        for (int t = 0; t < kTurns; ++t)
            ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    }
    EXPECT_EQ(World()->GetCampaign()->GetDate(), runner.GetCampaign()->GetDate());
    EXPECT_EQ(World()->GetRandomStreams().nCount, runner.GetRandomStreams().nCount);
    // The life ran on both sides alike: the same events drawn and put to the player, some of them.
    CCampaignEvents* pMapEvents = World()->GetCampaignEvents();
    ASSERT_NE(pMapEvents, nullptr);
    EXPECT_EQ(pMapEvents->GetDrawnEventCount(), runner.GetEvents()->GetDrawnEventCount());
    EXPECT_EQ(pMapEvents->GetShownEventCount(), runner.GetEvents()->GetShownEventCount());
    EXPECT_GT(pMapEvents->GetShownEventCount(), 0);
    // The map's dialogs cached the short names of the persons they showed (a display cache the
    // campaign keeps); both campaigns get every one, so that the rules' bytes are compared.
    for (CCampaignData* pCampaign : {World()->GetCampaign(), runner.GetCampaign()})
        for (CPerson* p : pCampaign->GetPersons())
            if (p)
                p->GetShortName();
    std::vector<uint8_t> expected;
    ASSERT_TRUE(runner.GetBytes(expected));
    EXPECT_TRUE(Bytes(*World()->GetCampaign()) == expected);
    StopShell();
}

// The month's events are put to the player during the end of turn, and the turn waits for his answer:
// while an event's dialog is open the end of turn is still in progress and the rest of the turn has
// not run; once the last is answered the player's turn starts.
TEST_F(WorldMapEndTurn, TheEndOfTurnWaitsForTheEventsAnswers)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(PrepareRunner(runner, 0, error)) << error;
    EnterWorldWith(runner);
    int nAskedDuringTheTurn = 0;
    for (int t = 0; t < 4 && nAskedDuringTheTurn == 0; ++t)
    {
        ClickEndTurn();
        for (int i = 0; i < 20000; ++i)
        {
            CDDDialog* pDialog = World()->GetCurrentDialog();
            if (dynamic_cast<CDDDlgWrldEventWithOptions*>(pDialog) || dynamic_cast<CDlgMarriageOffer*>(pDialog))
            {
                EXPECT_TRUE(World()->IsEndTurnInProgress());
                ASSERT_NE(World()->GetTurn(), nullptr);
                EXPECT_TRUE(World()->GetCampaignEvents()->IsWaitingForPlayer());
                ++nAskedDuringTheTurn;
            }
            if (pDialog)
                World()->CloseDialog();
            if (!World()->IsEndTurnInProgress() && !World()->GetCurrentDialog() && World()->GetPopupQueue().IsEmpty())
                break;
            ASSERT_EQ(FrameAfter(20), S_OK);
            ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
        }
        EXPECT_FALSE(World()->IsEndTurnInProgress());
        EXPECT_FALSE(World()->GetCampaignEvents()->IsWaitingForPlayer());
    }
    EXPECT_GT(nAskedDuringTheTurn, 0);
    StopShell();
}

// Autoplay for eight turns of a four-nation campaign, no input at all: no popup is left, no castle
// holds more than four land armies, and two runs from one seed save the same bytes.
TEST_F(WorldMapEndTurn, AnAutoplaySoakOfEightTurnsIsQuietBoundedAndRepeatable)
{
    constexpr int kTurns = 8;
    std::vector<uint8_t> first;
    for (int run = 0; run < 2; ++run)
    {
        CCampaignRunner runner;
        std::string error;
        ASSERT_TRUE(PrepareRunner(runner, 2, error)) << error;
        EnterWorldWith(runner);
        World()->SetAutoPlay(true);
        World()->SetAutoPlayTurns(kTurns);
        World()->CallWithStreams([] { World()->ProceddEndTurn(); });
        ASSERT_TRUE(FinishTurn(200000));
        EXPECT_EQ(World()->GetTurnsEnded(), kTurns);
        EXPECT_FALSE(World()->IsAutoPlay());
        EXPECT_EQ(World()->GetCurrentDialog(), nullptr);
        EXPECT_TRUE(World()->GetPopupQueue().IsEmpty());
        CCampaignData& campaign = *World()->GetCampaign();
        for (const CCastle* city : campaign.GetCastles())
        {
            int land = 0;
            for (const CWorldArmy* army : city->m_BasedArmies)
                land += army && army->m_nKind == CWorldArmy::KIND_LAND;
            EXPECT_LE(land, 4) << "city " << city->GetId();
        }
        std::vector<uint8_t> bytes = Bytes(campaign);
        if (run == 0)
            first = std::move(bytes);
        else
            EXPECT_TRUE(bytes == first);
        StopShell();
    }
}

// A campaign that comes back in another nation's turn goes on with it: the end of turn is in progress
// from the start, the month closes three months on and the player's turn follows.
TEST_F(WorldMapEndTurn, ACampaignBackInAnotherNationsTurnResumesIt)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(PrepareRunner(runner, 2, error)) << error;
    CCampaignData& source = *runner.GetCampaign();
    int32_t other = -1;
    for (const CNation* nation : source.GetNations())
        if (nation->GetId() != source.GetPlayerNationId())
            other = nation->GetId();
    ASSERT_NE(other, -1);
    source.SetActiveNationId(other);
    CDate expected = source.GetDate();
    for (int i = 0; i < CDDModeWrld::WRLD_TURN_STEPS; ++i)
        expected.NextMonth();
    EnterWorldWith(runner);
    EXPECT_TRUE(World()->IsEndTurnInProgress());
    ASSERT_TRUE(FinishTurn());
    CCampaignData& campaign = *World()->GetCampaign();
    EXPECT_EQ(campaign.GetDate(), expected);
    EXPECT_EQ(campaign.GetActiveNationId(), campaign.GetPlayerNationId());
    EXPECT_EQ(World()->GetTurnsEnded(), 1);
    StopShell();
}

namespace
{
// The player's first land army, under his own command, fresh for the turn.
CWorldArmy* CommandedLandArmy(CCampaignData& campaign)
{
    for (CWorldArmy* army : campaign.GetWorldArmies())
        if (army && army->GetNationId() == campaign.GetPlayerNationId() && army->m_nKind == CWorldArmy::KIND_LAND)
        {
            army->m_bAutomatic = 0;
            army->m_bEncamped = 0;
            army->m_nMarchMode = 1;
            army->m_RemainingRoute.Clear();
            army->m_dMovementPoints = army->m_dMovementPerTurn;
            return army;
        }
    return nullptr;
}
} // namespace

// A route beyond one turn's movement: the army walks what this turn pays for and keeps the rest; each
// time the player's turn starts again it marches on by itself along the route it kept (the end of turn
// leaves it where it stood: its movement was spent), turn after turn, until it arrives.
TEST_F(WorldMapEndTurn, AnArmyWithAKeptRouteMarchesOnByItselfAtEveryTurnUntilItArrives)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(PrepareRunner(runner, 0, error)) << error;
    EnterWorldWith(runner);
    CCampaignData& campaign = *World()->GetCampaign();
    CWorldArmy* army = CommandedLandArmy(campaign);
    ASSERT_NE(army, nullptr);
    const int32_t id = army->m_nId;
    CWorldArmyRoutes& routes = *World()->GetRoutes();
    routes.FloodReach(*army);
    const CPathMapInformation& grid = campaign.GetLandPathMap();
    // A route towards the nearest city beyond this turn's reach, cut to about three turns of marching
    // and short of the city, so that it ends on open land.
    const CCastle* far = nullptr;
    double best = 0.0;
    for (const CCastle* castle : campaign.GetCastles())
    {
        const CPt2i cell = grid.CellToWorld(grid.WorldToCell(castle->GetPosition()));
        const double d = WLIB_GetDistance(castle->GetPosition(), army->GetPosition());
        if (!routes.IsInReachMap(*army, cell) && d > 0.0 && (!far || d < best))
        {
            far = castle;
            best = d;
        }
    }
    ASSERT_NE(far, nullptr);
    ASSERT_TRUE(routes.FindArmyRoute(*army, grid.CellToWorld(grid.WorldToCell(far->GetPosition())), true, false));
    CPt2iList route;
    double cost = 0.0;
    CPt2i previous = army->GetPosition();
    for (const CPt2i& point : army->m_RemainingRoute)
    {
        cost += grid.GetMoveCost(grid.WorldToCell(previous), grid.WorldToCell(point));
        if (cost > 2.5 * army->m_dMovementPerTurn || route.GetCount() + 3 >= army->m_RemainingRoute.GetCount())
            break;
        route.PushBack(point);
        previous = point;
    }
    ASSERT_GT(cost, army->m_dMovementPerTurn) << "the route needs more than one turn";
    army->m_RemainingRoute = route;
    army->m_ptMoveTarget = route.GetBack();
    const CPt2i destination = route.GetBack();

    // This turn: as far as the movement pays.
    World()->SetMovingArmy(army);
    for (int i = 0; i < 2000 && World()->GetMovingArmy(); ++i)
        ASSERT_EQ(FrameAfter(20), S_OK);
    ASSERT_EQ(World()->GetMovingArmy(), nullptr);
    ASSERT_FALSE(army->m_RemainingRoute.IsEmpty());

    int turns = 0;
    while (!army->m_RemainingRoute.IsEmpty() && turns < 6)
    {
        ++turns;
        const int left = army->m_RemainingRoute.GetCount();
        const CPt2i before = army->GetPosition();
        ClickEndTurn();
        ASSERT_TRUE(FinishTurn()) << "turn " << turns;
        army = campaign.GetWorldArmies().FindById(id);
        ASSERT_NE(army, nullptr) << "turn " << turns;
        EXPECT_EQ(army->GetPosition(), before) << "the end of turn does not walk a spent army; turn " << turns;
        EXPECT_EQ(World()->GetArmiesWaitingToMarchOn(), 1u) << "turn " << turns;
        // The player's turn: the army marches on by itself, spending this turn's movement.
        for (int i = 0; i < 2000 && (World()->GetMovingArmy() || World()->GetArmiesWaitingToMarchOn() > 0); ++i)
        {
            if (World()->GetCurrentDialog())
                World()->CallWithStreams([] { World()->CloseDialog(); });
            ASSERT_EQ(FrameAfter(20), S_OK);
        }
        EXPECT_EQ(World()->GetMovingArmy(), nullptr);
        EXPECT_EQ(World()->GetArmiesWaitingToMarchOn(), 0u);
        EXPECT_LT(army->m_RemainingRoute.GetCount(), left) << "turn " << turns;
        EXPECT_NE(army->GetPosition(), before) << "turn " << turns;
        EXPECT_TRUE(army->m_bActed) << "turn " << turns;
    }
    EXPECT_TRUE(army->m_RemainingRoute.IsEmpty());
    EXPECT_EQ(army->GetPosition(), destination);
    EXPECT_GE(turns, 2);
    // Arrived: nothing marches at the next turn.
    ClickEndTurn();
    ASSERT_TRUE(FinishTurn());
    EXPECT_EQ(World()->GetArmiesWaitingToMarchOn(), 0u);
    StopShell();
}

// An army that cannot march on along its kept route when the player's turn starts says why: with no
// movement it keeps its route; with the way ahead blocked (a step dearer than a whole turn's movement)
// it stops and gives the route up. An army the player fortified or handed to the computer stays.
TEST_F(WorldMapEndTurn, AnArmyThatCannotMarchOnSaysWhy)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(PrepareRunner(runner, 0, error)) << error;
    EnterWorldWith(runner);
    CCampaignData& campaign = *World()->GetCampaign();
    const CPathMapInformation& grid = campaign.GetLandPathMap();
    // A route point off the grid (a route read from elsewhere): no step leads on.
    const CPt2i sea(-grid.GetCellSize().cx, -grid.GetCellSize().cy);
    struct Case
    {
        const char* what;
        std::function<void(CWorldArmy&, CPt2i)> set;
        const char16_t* says; // a word of the notice, or null for none
        bool keepsRoute;
    };
    const Case cases[] = {
        {"no movement", [](CWorldArmy& a, CPt2i next) { a.m_dMovementPerTurn = 0.0; a.m_RemainingRoute.PushBack(next); },
         u"no movement", true},
        {"blocked", [&](CWorldArmy& a, CPt2i) { a.m_RemainingRoute.PushBack(sea); }, u"blocked", false},
        {"fortified", [](CWorldArmy& a, CPt2i next) { a.m_bEncamped = 1; a.m_RemainingRoute.PushBack(next); },
         nullptr, true},
        {"computer run", [](CWorldArmy& a, CPt2i next) { a.m_bAutomatic = 1; a.m_RemainingRoute.PushBack(next); },
         nullptr, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        CWorldArmy* army = CommandedLandArmy(campaign);
        ASSERT_NE(army, nullptr);
        const double perTurn = army->m_dMovementPerTurn;
        const CPt2i here = army->GetPosition();
        const CPt2i cell = grid.WorldToCell(here);
        CPt2i next = grid.CellToWorld(CPt2i(cell.x + 1, cell.y));
        k.set(*army, next);
        World()->GetPopupQueue().Clear();
        World()->StartPlayerTurn(true);
        for (int i = 0; i < 5 && (World()->GetArmiesWaitingToMarchOn() > 0 || World()->GetMovingArmy()); ++i)
            ASSERT_EQ(FrameAfter(20), S_OK);
        EXPECT_EQ(World()->GetMovingArmy(), nullptr);
        EXPECT_EQ(army->GetPosition(), here);
        EXPECT_EQ(army->m_RemainingRoute.IsEmpty(), !k.keepsRoute);
        const CDDDialog* notice = World()->GetCurrentDialog() ? World()->GetCurrentDialog() : World()->GetPopupQueue().Peek();
        if (k.says)
        {
            ASSERT_NE(dynamic_cast<const CDDDlgNotice*>(notice), nullptr);
            const CTextBlock* message = notice->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID);
            ASSERT_NE(message, nullptr);
            EXPECT_NE(message->GetText().find(k.says), std::u16string::npos);
        }
        else
            EXPECT_EQ(notice, nullptr);
        if (World()->GetCurrentDialog())
            World()->CallWithStreams([] { World()->CloseDialog(); });
        World()->GetPopupQueue().Clear();
        army->m_dMovementPerTurn = perTurn;
        army->m_RemainingRoute.Clear();
    }
    StopShell();
}

// Another nation's offer names the nation in its text: the catalogue's "[NationNounSingular]" is
// replaced by the offering nation's noun.
TEST_F(WorldMapEndTurn, AnOfferNamesTheOfferingNation)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(PrepareRunner(runner, 0, error)) << error;
    EnterWorldWith(runner);
    CCampaignData& campaign = *World()->GetCampaign();
    CNation* player = campaign.GetNations().FindById(campaign.GetPlayerNationId());
    CNation* from = nullptr;
    for (CNation* nation : campaign.GetNations())
        if (nation && nation != player)
            from = nation;
    ASSERT_NE(player, nullptr);
    ASSERT_NE(from, nullptr);
    World()->GetPopupQueue().Clear();
    ASSERT_TRUE(World()->OfferTreatyToPlayer(from, player, 4, false));
    const CDDDialog* offer = World()->GetPopupQueue().Peek();
    ASSERT_NE(offer, nullptr);
    const CTextBlock* message = offer->GetTextBlock(CDDDlgConfirmTreaty::MESSAGE_BLOCK_ID);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText().find(u"[Nation"), std::u16string::npos);
    EXPECT_NE(message->GetText().find(GAME_GetNationText(from->m_strName.GetString())), std::u16string::npos);
    World()->GetPopupQueue().Clear();
    StopShell();
}
