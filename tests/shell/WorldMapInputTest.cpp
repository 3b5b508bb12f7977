// The world map's input, scripted on the sample tree: selecting an army by its figure with the radius
// markers, the route preview and its adoption, the walk on the fake clock (one cell per update for a
// followed army, the whole affordable route at once for an unseen one, the same outcome either way),
// the reserve of a march that is not forced, the order buttons (fortify after moving, go home, disband
// with its question), the next-army button, the keys and the wheel.
#include "WorldMapFixture.h"
#include "support/CapturedLog.h"

#include "base/MyFile.h"
#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "campaign/WorldMapData.h"
#include "engine/DDImageSet.h"
#include "engine/DDRenderObject.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "sampledata/CampaignSampleData.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgCapturedCityPersonnel.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgCityPopup.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgPalace.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/ScreenRegistry.h"
#include "shell/WrldStartInfo.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

TEST(WorldMapInputTables, WheelDeltasZoomByWholeNotchesOfFiveHundredths)
{
    const struct
    {
        int delta;
        double zoom;
    } cases[] = {{119, 0.0}, {240, 0.1}, {-120, -0.05}, {120, 0.05}, {-119, 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CDDModeWrld::GetWheelZoomDelta(c.delta), c.zoom) << c.delta;
}

namespace
{
std::vector<uint8_t> CampaignBytes(CCampaignData& campaign)
{
    CCampaignDataList list;
    list.AddTail(&campaign);
    CMyFile file;
    file.OpenMemoryWrite();
    EXPECT_TRUE(list.Write(file));
    list.Clear(false);
    return *file.GetMemoryBytes();
}

// A palace and a city screen that note what the map tells them while they are open.
struct SHeard
{
    int deaths = 0;
    std::vector<CWorldArmy*> removedArmies;
};

class CListeningPalace : public CDDDlgPalace
{
public:
    explicit CListeningPalace(SHeard& heard) : m_Heard(heard) {}
    void RefreshAfterPersonDied() override { ++m_Heard.deaths; }
    void RefreshAfterArmyRemoved(CWorldArmy* pArmy) override { m_Heard.removedArmies.push_back(pArmy); }
    SHeard& m_Heard;
};

class CListeningCity : public CDDDlgCityMain
{
public:
    CListeningCity(int32_t nCastleId, SHeard& heard) : CDDDlgCityMain(nCastleId, -1), m_Heard(heard) {}
    void RemoveArmy(CWorldArmy* pArmy) override { m_Heard.removedArmies.push_back(pArmy); }
    SHeard& m_Heard;
};

// Long under the sanitizers (most of a minute): each test starts the world map on a sample campaign
// before it sends its input; the shell and the game folder are shared by the suite.
class WorldMapInput : public SharedWorldShellTest
{
protected:
    static CDDModeWrld* World() { return dynamic_cast<CDDModeWrld*>(g_pCurrentMode); }
    static CCampaignData& Campaign() { return *World()->GetCampaign(); }
    static CDDScrollScene& Scene() { return *World()->GetScrollScene(); }

    // Sample campaign 0 with the first nation that has a capital and a land army as the player's; another
    // sample campaign with its own player's nation, in his turn.
    void Enter(int campaignId = 0)
    {
        CCampaignData* campaign = CDDModeWrld::ReadCampaignFromFile(FILEID_CAMPAIGN_MASTER_LIST, campaignId);
        ASSERT_NE(campaign, nullptr);
        bool chosen = false;
        if (campaignId != 0)
        {
            chosen = campaign->GetPlayerNationId() >= 0;
            campaign->SetActiveNationId(campaign->GetPlayerNationId());
        }
        for (CNation* nation : campaign->GetNations())
        {
            if (chosen)
                break;
            if (!nation || !nation->GetCapital())
                continue;
            for (CWorldArmy* army : campaign->GetWorldArmies())
                if (army && army->m_nKind == CWorldArmy::KIND_LAND && army->GetNationId() == nation->GetId())
                    chosen = true;
            if (chosen)
            {
                campaign->SetPlayerNationId(nation->GetId());
                campaign->SetActiveNationId(nation->GetId());
                break;
            }
        }
        ASSERT_TRUE(chosen) << "no nation of the sample campaign has a capital and a land army";
        // The map's grids, highway graphs and costs from the tree's map files (a new campaign's start
        // sets them up; this quicker start keeps what it is handed).
        std::string error;
        ASSERT_TRUE(SetUpWorldMapData(*campaign, m_Dir.string(), {}, &error)) << error;
        GAME_BuildFontFileMaps();
        ASSERT_EQ(StartShell(MODE_MENU), S_OK);
        g_pCurrentMode->GetPrevModeData()->m_pModeData =
            CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_SUCCESSOR, 0, campaign);
        g_pCurrentMode->SignalModeChange(MODE_WORLD);
        ASSERT_EQ(Frame(), S_OK);
        ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
        ASSERT_NE(World(), nullptr);
        ASSERT_TRUE(World()->GetInitFailure().empty()) << World()->GetInitFailure();
    }

    static CWorldArmy* PlayerLandArmy()
    {
        for (CWorldArmy* army : Campaign().GetWorldArmies())
            if (army && army->m_nKind == CWorldArmy::KIND_LAND &&
                army->GetNationId() == Campaign().GetPlayerNationId())
            {
                army->m_bAutomatic = 0;
                return army;
            }
        return nullptr;
    }

    // The screen point over a field point (the view's mapping inverted), checked against the scene.
    static CPt2i ScreenOf(const CPt2i& field)
    {
        const CRect& view = Scene().GetViewRect();
        const CRect& screen = Scene().GetScreenRect();
        const double sx = static_cast<double>(screen.right - screen.left) / (view.right - view.left);
        const double sy = static_cast<double>(screen.bottom - screen.top) / (view.bottom - view.top);
        CPt2i p(static_cast<int>(std::ceil((field.x - view.left) * sx)),
                static_cast<int>(std::ceil((field.y - view.top) * sy)));
        return p;
    }

    // A screen point where the sprite is the one the map finds under the pointer.
    static bool PointOverSprite(const CDDSprite* sprite, CPt2i& out)
    {
        const CPt2i middle = sprite->GetPos() + CPt2i(sprite->GetWidth() / 2, (sprite->GetRect().bottom - sprite->GetRect().top) / 2);
        const CPt2i centre = (sprite->GetFlags() & DDRO_OVERLAY) != 0 ? middle : ScreenOf(middle);
        for (int r = 0; r < 40; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                {
                    const CPt2i p = centre + CPt2i(dx, dy);
                    if (World()->GetSpriteAtPointIgnoringMarker(p) == sprite)
                    {
                        out = p;
                        return true;
                    }
                }
        return false;
    }

    static void ClickSprite(int id)
    {
        const CDDSprite* sprite = Scene().GetSprite(id);
        ASSERT_NE(sprite, nullptr) << id;
        CPt2i p;
        ASSERT_TRUE(PointOverSprite(sprite, p)) << "sprite " << id << " cannot be pointed at";
        Click(p.x, p.y);
    }

    // Centres the view on the army and clicks its land figure.
    static void ClickArmy(CWorldArmy* army)
    {
        Scene().CenterViewAt(army->GetPosition());
        World()->UpdateArmySprites(army);
        ClickSprite(CWrldIdPlan::ARMY_FIGURE.Encode(army->m_nId));
    }

    static void MoveArmy(CWorldArmy* army, const CPt2i& to)
    {
        Campaign().RemoveArmyFromCell(army);
        army->SetPosition(to);
        Campaign().AddArmyToCell(army);
        World()->FloodArmyReach(army);
        World()->UpdateArmySprites(army);
    }

    // A reachable cell's centre at least `minCost` away (the farthest when none is).
    static CPt2i ReachableCell(CWorldArmy* army, uint32_t minCost)
    {
        std::vector<CWorldArmyRoutes::SReachCell> cells;
        World()->GetRoutes()->GetReachableCells(*army, army->m_dMovementPoints, cells);
        CPt2i best = army->GetPosition();
        uint32_t bestCost = 0;
        for (const auto& cell : cells)
        {
            if (cell.nCost >= minCost)
                return cell.ptCentre;
            if (cell.nCost > bestCost)
            {
                bestCost = cell.nCost;
                best = cell.ptCentre;
            }
        }
        return best;
    }

    static int MarkersShownWithFrame(const IdRange& pool, int frame)
    {
        int n = 0;
        for (int i = 0; i < pool.span; ++i)
            if (const CDDSprite* s = Scene().GetSprite(pool.Encode(i)); s && !s->IsHidden() && s->GetCol() == frame)
                ++n;
        return n;
    }
    static int MarkersShown(const IdRange& pool)
    {
        int n = 0;
        for (int i = 0; i < pool.span; ++i)
            if (const CDDSprite* s = Scene().GetSprite(pool.Encode(i)); s && !s->IsHidden())
                ++n;
        return n;
    }

    // A screen point over the bare map (no sprite answers a click there), or (-1, -1).
    static CPt2i BarePoint()
    {
        for (int y = 20; y < 560; y += 17)
            for (int x = 20; x < 1000; x += 23)
                if (!World()->GetMapClickTarget(CPt2i(x, y)))
                    return CPt2i(x, y);
        return CPt2i(-1, -1);
    }

    // A passable land cell's centre near the middle of the field, where no zoom's view meets an edge.
    static CPt2i MiddleLandCell()
    {
        const CPathMapInformation& grid = Campaign().GetLandPathMap();
        const CPt2i middle = grid.WorldToCell(CPt2i(4320, 1250));
        for (int r = 0; r < 60; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                {
                    const CPt2i cell = middle + CPt2i(dx, dy);
                    if (grid.IsOnGrid(cell) && grid.IsPassableWorld(grid.CellToWorld(cell)))
                        return grid.CellToWorld(cell);
                }
        return CPt2i(-1, -1);
    }

    // One timed update on the fake clock.
    void Tick()
    {
        m_Clock.Advance(20);
        ASSERT_EQ(Frame(), S_OK);
    }
};
} // namespace

TEST_F(WorldMapInput, ClickingAnArmyFigureSelectsItWithItsMovementAndDefenceMarkers)
{
    Enter();
    CWorldArmy* army = PlayerLandArmy();
    ASSERT_NE(army, nullptr);
    // An enemy city close by: the cells near it are marked with frame 0, the others with frame 9.
    CCastle* enemy = nullptr;
    for (CCastle* castle : Campaign().GetCastles())
        if (castle && castle->GetOwnerNationId() != Campaign().GetPlayerNationId() && castle->GetOwnerNation())
        {
            enemy = castle;
            break;
        }
    ASSERT_NE(enemy, nullptr);
    CNation* player = Campaign().GetNations().FindById(Campaign().GetPlayerNationId());
    player->GetWars().Insert(enemy->GetOwnerNationId());
    enemy->GetOwnerNation()->GetWars().Insert(player->GetId());
    const CPathMapInformation& grid = Campaign().GetLandPathMap();
    CPt2i near = enemy->GetPosition() + CPt2i(4 * 15, 0);
    for (int dx = 4; dx < 12 && !grid.IsPassableWorld(near); ++dx)
        near = enemy->GetPosition() + CPt2i(dx * 15, 0);
    ASSERT_TRUE(grid.IsPassableWorld(near));
    army->m_dMovementPoints = army->m_dMovementPerTurn;
    MoveArmy(army, grid.CellToWorld(grid.WorldToCell(near)));

    ClickArmy(army);
    EXPECT_EQ(World()->GetSelectedArmy(), army);
    EXPECT_EQ(World()->GetLastSelectedArmyId(), army->m_nId);
    EXPECT_FALSE(World()->GetArmyMenuPanel().GetSprite(CWrldArmyMenuPanel::SLOT_MOVE) == nullptr);
    EXPECT_TRUE(World()->GetArmyMenuPanel().IsVisible());
    // The movement radius toggle starts on: every reachable cell is marked, near the city with frame 0.
    std::vector<CWorldArmyRoutes::SReachCell> cells;
    World()->GetRoutes()->GetReachableCells(*army, army->m_dMovementPoints, cells);
    ASSERT_FALSE(cells.empty());
    const int expected = std::min<int>(static_cast<int>(cells.size()), CWrldIdPlan::WAYPOINT_MARKERS.span);
    EXPECT_EQ(MarkersShown(CWrldIdPlan::WAYPOINT_MARKERS), expected);
    EXPECT_GT(MarkersShownWithFrame(CWrldIdPlan::WAYPOINT_MARKERS, 0), 0);
    EXPECT_GT(MarkersShownWithFrame(CWrldIdPlan::WAYPOINT_MARKERS, 9), 0);
    EXPECT_EQ(MarkersShownWithFrame(CWrldIdPlan::WAYPOINT_MARKERS, 0) +
                  MarkersShownWithFrame(CWrldIdPlan::WAYPOINT_MARKERS, 9),
              expected);
    // The marker sheet holds both frames.
    const CDDImageSet* sheet = Scene().GetSprite(CWrldIdPlan::WAYPOINT_MARKERS.Encode(0))->GetImageSet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_GE(sheet->m_nColumns, 10);

    // The defence radius: the cells within one step, more of them once fortified.
    const int loose = World()->ShowDefenseRadius(army);
    EXPECT_GT(loose, 0);
    EXPECT_EQ(MarkersShown(CWrldIdPlan::STEP_MARKERS), loose);
    army->m_bEncamped = 1;
    EXPECT_GT(World()->ShowDefenseRadius(army), loose);
    army->m_bEncamped = 0;

    // A right click on the map with the move order armed only disarms it; a second clears the selection.
    ASSERT_TRUE(World()->IsMoveOrderArmed());
    Send(WM_RBUTTONDOWN, 0, 500, 300);
    EXPECT_FALSE(World()->IsMoveOrderArmed());
    EXPECT_EQ(World()->GetSelectedArmy(), army);
    Send(WM_RBUTTONDOWN, 0, 500, 300);
    EXPECT_EQ(World()->GetSelectedArmy(), nullptr);
    EXPECT_EQ(MarkersShown(CWrldIdPlan::WAYPOINT_MARKERS), 0);
    EXPECT_EQ(MarkersShown(CWrldIdPlan::STEP_MARKERS), 0);
    StopShell();
}

TEST_F(WorldMapInput, APointerOverAReachableCellPreviewsAPathToItAndAClickAdoptsItAndWalksItCellByCell)
{
    Enter();
    CWorldArmy* army = PlayerLandArmy();
    ASSERT_NE(army, nullptr);
    army->m_dMovementPoints = army->m_dMovementPerTurn;
    army->m_RemainingRoute.Clear();
    World()->FloodArmyReach(army);
    ClickArmy(army);
    ASSERT_EQ(World()->GetSelectedArmy(), army);
    // The move button toggles the order: selection armed it, a click disarms, another arms it again.
    ASSERT_TRUE(World()->IsMoveOrderArmed());
    ClickSprite(51510);
    EXPECT_FALSE(World()->IsMoveOrderArmed());
    ClickSprite(51510);
    ASSERT_TRUE(World()->IsMoveOrderArmed());

    const CPt2i target = ReachableCell(army, 8);
    ASSERT_NE(target, army->GetPosition());
    CPt2i over = ScreenOf(target);
    const CPathMapInformation& grid = Campaign().GetLandPathMap();
    ASSERT_EQ(grid.WorldToCell(Scene().ScreenToField(over)), grid.WorldToCell(target));
    Send(WM_MOUSEMOVE, 0, over.x, over.y);
    ASSERT_FALSE(army->m_WorkingRoute.IsEmpty());
    EXPECT_EQ(army->m_WorkingRoute.GetBack(), target) << "the preview ends exactly at the target";
    EXPECT_GT(World()->GetRouteLineCount(), 0);
    EXPECT_TRUE(army->m_RemainingRoute.IsEmpty()) << "a preview is not yet the route";

    const CPt2iList preview = army->m_WorkingRoute;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, over.x, over.y);
    Send(WM_LBUTTONUP, 0, over.x, over.y);
    EXPECT_TRUE(army->m_WorkingRoute.IsEmpty());
    ASSERT_EQ(army->m_RemainingRoute.GetCount(), preview.GetCount());
    EXPECT_TRUE(std::equal(preview.begin(), preview.end(), army->m_RemainingRoute.begin()));
    EXPECT_EQ(World()->GetMovingArmy(), army);
    EXPECT_FALSE(World()->IsMoveOrderArmed());

    // Followed by the view, the army takes one cell per 20 ms; 19 ms take nothing.
    const int count = preview.GetCount();
    std::vector<CPt2i> walked;
    for (int i = 0; i < count && World()->GetMovingArmy(); ++i)
    {
        m_Clock.Advance(19);
        ASSERT_EQ(Frame(), S_OK);
        EXPECT_EQ(army->m_RemainingRoute.GetCount(), count - i) << "before update " << i;
        m_Clock.Advance(1);
        ASSERT_EQ(Frame(), S_OK);
        walked.push_back(army->GetPosition());
        EXPECT_EQ(army->m_RemainingRoute.GetCount(), count - i - 1) << "after update " << i;
    }
    EXPECT_EQ(army->GetPosition(), target);
    EXPECT_EQ(World()->GetMovingArmy(), nullptr);
    EXPECT_TRUE(std::equal(walked.begin(), walked.end(), preview.begin()));
    EXPECT_EQ(World()->GetSelectedArmy(), nullptr) << "a finished move clears the selection";
    StopShell();
}

TEST_F(WorldMapInput, AnUnseenArmyWalksItsAffordableRouteInOneUpdateAndTheOutcomeDoesNotDependOnTheView)
{
    // The same walk twice from the same bytes: once followed by the view (marks on), once unseen and out
    // of view. The followed one takes many updates, the unseen one a single update; the campaign ends in
    // the same bytes.
    std::vector<uint8_t> bytes[2];
    int updates[2] = {0, 0};
    for (int run = 0; run < 2; ++run)
    {
        Enter();
        const bool followed = run == 0;
        // An army of another nation, far from every city and army of the player's.
        const int32_t player = Campaign().GetPlayerNationId();
        CWorldArmy* army = nullptr;
        for (CWorldArmy* a : Campaign().GetWorldArmies())
            if (a && a->m_nKind == CWorldArmy::KIND_LAND && a->GetNationId() != player)
            {
                army = a;
                break;
            }
        ASSERT_NE(army, nullptr);
        const CPathMapInformation& grid = Campaign().GetLandPathMap();
        auto farFromPlayer = [&](const CPt2i& p)
        {
            for (const CCastle* c : Campaign().GetCastles())
                if (c && c->GetOwnerNationId() == player && WLIB_GetDistance(c->GetPosition(), p) <= 700)
                    return false;
            for (const CWorldArmy* a : Campaign().GetWorldArmies())
                if (a && a->GetNationId() == player && WLIB_GetDistance(a->GetPosition(), p) <= 700)
                    return false;
            return true;
        };
        CPt2i start(-1, -1);
        for (int y = 5; y < grid.GetNumRows() - 5 && start.x < 0; y += 3)
            for (int x = 5; x < grid.GetNumColumns() - 5 && start.x < 0; x += 3)
            {
                const CPt2i p = grid.CellToWorld(CPt2i(x, y));
                bool open = true;
                for (int d = 0; d <= 8 && open; ++d)
                    open = grid.IsPassable(CPt2i(x + d, y)) && grid.GetCell(CPt2i(x + d, y)) <= 3;
                if (open && farFromPlayer(p))
                    start = p;
            }
        ASSERT_GE(start.x, 0) << "no open row far from the player";
        army->m_nMarchMode = 1;
        army->m_dMovementPoints = army->m_dMovementPerTurn;
        MoveArmy(army, start);
        ASSERT_TRUE(World()->FindArmyRoute(army, start + CPt2i(8 * 15, 0), true, false));
        ASSERT_GT(army->m_RemainingRoute.GetCount(), 2);
        // The view elsewhere: the player's capital.
        Scene().CenterViewAt(Campaign().GetNations().FindById(player)->GetCapital()->GetPosition());
        ASSERT_FALSE(Scene().GetViewRect().Contains(start));
        if (followed)
            Send(WM_CHAR, 'F');
        ASSERT_EQ(World()->AreMarksShown(), followed);
        World()->SetMovingArmy(army);
        while (World()->GetMovingArmy() && updates[run] < 100)
        {
            Tick();
            ++updates[run];
        }
        EXPECT_EQ(World()->GetMovingArmy(), nullptr);
        if (followed)
        {
            EXPECT_TRUE(Scene().GetViewRect().Contains(army->GetPosition())) << "the view followed";
        }
        bytes[run] = CampaignBytes(Campaign());
        StopShell();
    }
    EXPECT_GT(updates[0], 2);
    EXPECT_EQ(updates[1], 1) << "an unseen army walks in one update";
    EXPECT_TRUE(bytes[0] == bytes[1]) << "the walk's outcome depends on the view";
}

TEST_F(WorldMapInput, AMarchThatIsNotForcedKeepsAThirdOfTheMovementInReserve)
{
    Enter();
    CWorldArmy* army = PlayerLandArmy();
    ASSERT_NE(army, nullptr);
    army->m_nMarchMode = 0;
    army->m_dMovementPerTurn = 15.0;
    army->m_dMovementPoints = 15.0;
    army->m_RemainingRoute.Clear();
    World()->FloodArmyReach(army);
    // A route east as far as the reach goes, walked by the timed update.
    ASSERT_TRUE(World()->FindArmyRoute(army, ReachableCell(army, 14), true, false));
    World()->SetMovingArmy(army);
    for (int i = 0; i < 100 && World()->GetMovingArmy(); ++i)
        Tick();
    EXPECT_EQ(World()->GetMovingArmy(), nullptr);
    EXPECT_GE(army->m_dMovementPoints, 15.0 - 0.66 * 15.0) << "at least 5.1 points stay";
    // The route costs 14 or more, so the reserve stops the walk before its end.
    ASSERT_FALSE(army->m_RemainingRoute.IsEmpty());
    const CPathMapInformation& grid = Campaign().GetLandPathMap();
    const double next = grid.GetMoveCost(grid.WorldToCell(army->GetPosition()),
                                         grid.WorldToCell(army->m_RemainingRoute.GetFront()));
    EXPECT_GE(army->m_dMovementPoints, next) << "the step is paid for: only the reserve refuses it";
    EXPECT_LT(army->m_dMovementPoints - next, 15.0 - 0.66 * 15.0) << "the refused step would break the reserve";
    StopShell();
}

TEST_F(WorldMapInput, FortifyAfterMovingQueuesTheNoticeAndLeavesTheArmyAsItWas)
{
    Enter();
    CWorldArmy* army = PlayerLandArmy();
    ASSERT_NE(army, nullptr);
    army->m_bEncamped = 0;
    ClickArmy(army);
    ASSERT_EQ(World()->GetSelectedArmy(), army);
    army->m_dMovementPoints = army->m_dMovementPerTurn - 2.0;
    const int queued = World()->GetPopupQueue().GetCount();
    ClickSprite(51514);
    EXPECT_EQ(World()->GetPopupQueue().GetCount(), queued + 1);
    EXPECT_NE(dynamic_cast<const CDDDlgNotice*>(World()->GetPopupQueue().Peek()), nullptr);
    EXPECT_FALSE(army->m_bEncamped);
    EXPECT_DOUBLE_EQ(army->m_dMovementPoints, army->m_dMovementPerTurn - 2.0);

    // An army that has not moved fortifies and keeps no moves; the move button is released.
    World()->GetPopupQueue().Clear();
    army->m_dMovementPoints = army->m_dMovementPerTurn;
    ClickSprite(51514);
    EXPECT_TRUE(army->m_bEncamped);
    EXPECT_DOUBLE_EQ(army->m_dMovementPoints, 0.0);
    EXPECT_EQ(Scene().GetSprite(51514)->GetCol(), 1);
    EXPECT_FALSE(World()->IsMoveOrderArmed());
    StopShell();
}

TEST_F(WorldMapInput, GoHomeWalksTheSupplyPathBackAndDisbandAsksFirst)
{
    Enter();
    CWorldArmy* army = PlayerLandArmy();
    ASSERT_NE(army, nullptr);
    ASSERT_NE(army->GetHomeCity(), nullptr);
    // Away from home, a few cells off.
    const CPathMapInformation& grid = Campaign().GetLandPathMap();
    army->m_dMovementPoints = army->m_dMovementPerTurn;
    World()->FloodArmyReach(army);
    MoveArmy(army, ReachableCell(army, 10));
    army->m_dMovementPoints = army->m_dMovementPerTurn;
    ClickArmy(army);
    ASSERT_EQ(World()->GetSelectedArmy(), army);

    // The way home is the supply path (refreshed first) walked backwards.
    ClickSprite(51513);
    ASSERT_GE(army->m_PlannedRoute.GetCount(), 2);
    EXPECT_EQ(army->m_PlannedRoute.GetBack(), army->GetPosition());
    const CPt2i home = army->m_PlannedRoute.GetFront();
    ASSERT_FALSE(army->m_RemainingRoute.IsEmpty());
    EXPECT_EQ(army->m_RemainingRoute.GetBack(), home);
    EXPECT_EQ(grid.WorldToCell(home), grid.WorldToCell(army->GetHomeCity()->GetPosition()));
    EXPECT_EQ(World()->GetMovingArmy(), army);
    for (int i = 0; i < 200 && World()->GetMovingArmy(); ++i)
        Tick();
    EXPECT_EQ(World()->GetMovingArmy(), nullptr);

    // Disband: a question first; Cancel keeps the army, OK dissolves it.
    const int32_t id = army->m_nId;
    army->m_dMovementPoints = army->m_dMovementPerTurn;
    ClickArmy(army);
    ASSERT_EQ(World()->GetSelectedArmy(), army);
    ClickSprite(51512);
    ASSERT_NE(dynamic_cast<const CDDDlgConfirm*>(World()->GetPopupQueue().Peek()), nullptr);
    EXPECT_NE(Campaign().GetWorldArmies().FindById(id), nullptr);
    ASSERT_EQ(Frame(), S_OK); // the question opens
    ASSERT_NE(dynamic_cast<CDDDlgConfirm*>(World()->GetCurrentDialog()), nullptr);
    Send(WM_CHAR, 'N');
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_NE(Campaign().GetWorldArmies().FindById(id), nullptr) << "refused: the army stays";

    ClickArmy(Campaign().GetWorldArmies().FindById(id));
    ClickSprite(51512);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_NE(dynamic_cast<CDDDlgConfirm*>(World()->GetCurrentDialog()), nullptr);
    Send(WM_CHAR, 'Y');
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(Campaign().GetWorldArmies().FindById(id), nullptr) << "confirmed: the army is dissolved";
    EXPECT_EQ(World()->GetSelectedArmy(), nullptr);
    EXPECT_EQ(Scene().GetSprite(CWrldIdPlan::ARMY_FIGURE.Encode(id)), nullptr);
    StopShell();
}

TEST_F(WorldMapInput, TheNextArmyButtonCyclesThePlayersArmiesByIdAndWrapsRound)
{
    Enter();
    const int32_t player = Campaign().GetPlayerNationId();
    std::set<int32_t> ids;
    for (const CWorldArmy* army : Campaign().GetWorldArmies())
        if (army && army->GetNationId() == player)
            ids.insert(army->m_nId);
    ASSERT_FALSE(ids.empty());
    std::vector<int32_t> expected(ids.begin(), ids.end());
    expected.push_back(*ids.begin()); // after the last, the first again
    World()->SetLastSelectedArmyId(-1);
    for (int32_t id : expected)
    {
        ClickSprite(51536);
        ASSERT_NE(World()->GetSelectedArmy(), nullptr);
        EXPECT_EQ(World()->GetSelectedArmy()->m_nId, id);
    }
    StopShell();
}

TEST_F(WorldMapInput, KeysZoomToggleMarksAndAutoplayAndDeveloperModeGivesGold)
{
    Enter();
    CDDScrollScene& scene = Scene();
    Send(WM_CHAR, 'Z');
    EXPECT_DOUBLE_EQ(scene.GetZoom(), scene.GetMaxZoom());
    Send(WM_CHAR, 'A');
    EXPECT_DOUBLE_EQ(scene.GetZoom(), scene.GetMinZoom());
    Send(WM_CHAR, 'z');
    EXPECT_NEAR(scene.GetZoom(), scene.GetMinZoom() + 0.05, 1e-12);
    Send(WM_CHAR, 'x');
    EXPECT_NEAR(scene.GetZoom(), (scene.GetMinZoom() + scene.GetMaxZoom()) / 2, 1e-12);
    const double before = scene.GetZoom();
    Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(240)) << 16, 500, 300);
    EXPECT_NEAR(scene.GetZoom(), before + 0.1, 1e-12);

    EXPECT_FALSE(World()->IsAutoPlay());
    Send(WM_CHAR, 'q');
    EXPECT_TRUE(World()->IsAutoPlay());
    Send(WM_CHAR, 'q');
    EXPECT_FALSE(World()->IsAutoPlay());
    const bool marks = World()->AreMarksShown();
    Send(WM_CHAR, 'f');
    EXPECT_NE(World()->AreMarksShown(), marks);

    CCastle* castle = *Campaign().GetCastles().begin();
    ASSERT_NE(castle, nullptr);
    castle->GetResources().m_nTreasury = 7;
    Send(WM_CHAR, 'M');
    EXPECT_TRUE(World()->IsDeveloperMode());
    EXPECT_EQ(castle->GetResources().m_nTreasury, 100000);
    castle->GetResources().m_nTreasury = 5;
    Send(WM_CHAR, 'M');
    EXPECT_FALSE(World()->IsDeveloperMode());
    EXPECT_EQ(castle->GetResources().m_nTreasury, 5) << "turning it off gives nothing back";

    // The castle display radio buttons: one at a time; clicking the pressed one turns all off (mode 4).
    World()->SetCastleDisplayMode(51530);
    EXPECT_EQ(World()->GetCastleDisplayMode(), 1);
    World()->SetCastleDisplayMode(51532);
    EXPECT_EQ(World()->GetCastleDisplayMode(), 3);
    EXPECT_EQ(scene.GetSprite(51530)->GetCol(), 0);
    World()->SetCastleDisplayMode(51532);
    EXPECT_EQ(World()->GetCastleDisplayMode(), 4);

    Send(WM_CHAR, 'e');
    EXPECT_TRUE(World()->IsLeaving());
    ASSERT_EQ(Frame(), S_OK); // the campaign's end takes the campaign over
    EXPECT_EQ(g_nCurrentModeId, MODE_CMPGNEND);
    StopShell();
}

TEST_F(WorldMapInput, TheBarsOverlayButtonsMinimapAndPalace)
{
    Enter();
    CDDScrollScene& scene = Scene();
    // The overlay sprite is made again over its field-sized picture the first time it is painted, so
    // it is looked up after every click.
    const auto overlay = [&scene]() { return scene.GetSprite(CWrldIdPlan::MARKER.Encode(0)); };
    ASSERT_NE(overlay(), nullptr);
    // Influence on, then treaty: one button down at a time, the overlay stays shown in the other view.
    ClickSprite(51528);
    EXPECT_EQ(scene.GetSprite(51528)->GetCol(), 1);
    EXPECT_EQ(World()->GetInfluenceView(), 1);
    EXPECT_FALSE(overlay()->IsHidden());
    ClickSprite(51535);
    EXPECT_EQ(scene.GetSprite(51528)->GetCol(), 0);
    EXPECT_EQ(scene.GetSprite(51535)->GetCol(), 1);
    EXPECT_EQ(World()->GetInfluenceView(), 2);
    EXPECT_FALSE(overlay()->IsHidden());
    const int repaints = World()->GetInfluenceRepaintCount();
    ClickSprite(51535);
    EXPECT_TRUE(overlay()->IsHidden());
    EXPECT_EQ(World()->GetInfluenceRepaintCount(), repaints) << "releasing hides without repainting";

    // A click on the minimap centres the view on the field point under it.
    const CRect& minimap = scene.GetMiniMapRect();
    const CPt2i point(minimap.left + (minimap.right - minimap.left) / 4, minimap.top + (minimap.bottom - minimap.top) / 2);
    Click(point.x, point.y);
    const CPt2i field = scene.MiniMapToField(scene.ScreenToMiniMap(point));
    const CRect& view = scene.GetViewRect();
    EXPECT_NEAR((view.left + view.right) / 2, field.x, 2);

    // A registry without a palace (the game always has one) opens nothing and queues nothing.
    GAME_GetScreenRegistry().SetPalaceMaker(nullptr);
    const int queued = World()->GetPopupQueue().GetCount();
    const CDDDialog* open = World()->GetCurrentDialog();
    ClickSprite(51525);
    EXPECT_EQ(World()->GetPopupQueue().GetCount(), queued);
    EXPECT_EQ(World()->GetCurrentDialog(), open);
    StopShell();
}

// The palace button opens the registry's palace; the map tells an open palace of deaths and removed
// armies, and an open city screen of removed armies.
TEST_F(WorldMapInput, AnOpenPalaceOrCityScreenHearsOfDeathsAndRemovedArmies)
{
    Enter();
    SHeard heard;
    int made = 0;
    GAME_GetScreenRegistry().SetPalaceMaker(
        [&](CWorldModeServices& world, const SPalaceRequest&)
        {
            EXPECT_EQ(&world, World());
            ++made;
            return std::make_unique<CListeningPalace>(heard);
        });
    const int queued = World()->GetPopupQueue().GetCount();
    ClickSprite(51525);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(World()->GetPopupQueue().GetCount(), queued) << "no notice";
    ASSERT_NE(dynamic_cast<CListeningPalace*>(World()->GetCurrentDialog()), nullptr);

    CWorldArmy* army = PlayerLandArmy();
    ASSERT_NE(army, nullptr);
    CPerson* person = army->GetLeader();
    ASSERT_NE(person, nullptr);
    World()->OnPersonDied(person, 7);
    World()->OnWorldArmyRemoved(army);
    EXPECT_EQ(heard.deaths, 1);
    EXPECT_EQ(heard.removedArmies, std::vector<CWorldArmy*>{army});

    World()->NewDialog(new CListeningCity(army->GetHomeCityId(), heard));
    World()->OnPersonDied(person, 7);
    World()->OnWorldArmyRemoved(army);
    EXPECT_EQ(heard.deaths, 1) << "a city screen is not told of deaths";
    EXPECT_EQ(heard.removedArmies, (std::vector<CWorldArmy*>{army, army}));
    World()->NewDialog(nullptr);
    StopShell();
}

// A nation without a capital gets a notice (and a log line) instead of the palace, from the button and
// from a city screen's palace request; with its capital back the palace opens, and when it closes the
// map opens the city asked for, centres the view on the castle asked for and selects its army anew.
TEST_F(WorldMapInput, ThePalaceNeedsACapitalAndItsResultsMoveTheMap)
{
    Enter();
    int made = 0;
    GAME_GetScreenRegistry().SetPalaceMaker(
        [&](CWorldModeServices&, const SPalaceRequest&)
        {
            ++made;
            return std::make_unique<CDDDlgPalace>();
        });
    std::vector<int32_t> citiesAsked;
    GAME_GetScreenRegistry().SetCityScreenMaker(
        [&](CWorldModeServices&, const SCityScreenRequest& request)
        {
            citiesAsked.push_back(request.castleId * 10 + request.firstPage);
            return std::unique_ptr<CDDDlgCityMain>();
        });
    CNation* player = Campaign().GetNations().FindById(Campaign().GetPlayerNationId());
    ASSERT_NE(player, nullptr);
    const int32_t nCapitalId = player->m_nCapitalId;

    // The campaign edited to lose its capital.
    player->m_nCapitalId = -1;
    {
        rt::CapturedLog log;
        while (World()->GetPopupQueue().GetCount() > 0)
            World()->GetPopupQueue().Pop();
        ClickSprite(51525);
        World()->GetEngagementFront().OpenPalace(); // a city screen's palace request
        EXPECT_EQ(made, 0);
        EXPECT_EQ(World()->GetCurrentDialog(), nullptr);
        ASSERT_EQ(World()->GetPopupQueue().GetCount(), 2);
        while (World()->GetPopupQueue().GetCount() > 0)
            EXPECT_NE(dynamic_cast<CDDDlgNotice*>(World()->GetPopupQueue().Pop().get()), nullptr);
        EXPECT_TRUE(log.Contains("has no capital"));
    }

    player->m_nCapitalId = nCapitalId;
    CWorldArmy* army = PlayerLandArmy();
    ASSERT_NE(army, nullptr);
    army->m_bAutomatic = 1;
    ClickArmy(army);
    ASSERT_EQ(World()->GetSelectedArmy(), army);
    ClickSprite(51525);
    EXPECT_EQ(made, 1);
    auto* palace = dynamic_cast<CDDDlgPalace*>(World()->GetCurrentDialog());
    ASSERT_NE(palace, nullptr);

    // A castle away from the army to centre on.
    const CCastle* far = nullptr;
    for (const CCastle* castle : Campaign().GetCastles())
        if (castle && (!far || WLIB_GetDistance(castle->GetPosition(), army->GetPosition()) >
                                   WLIB_GetDistance(far->GetPosition(), army->GetPosition())))
            far = castle;
    ASSERT_NE(far, nullptr);
    palace->m_nOpenCityId = nCapitalId;
    palace->m_nCentreCastleId = far->GetId();
    World()->CallWithStreams([] { World()->CloseDialog(); }); // its reaction, then its deletion

    EXPECT_EQ(citiesAsked, std::vector<int32_t>{nCapitalId * 10 - 1}) << "the city's screen at page -1";
    const CRect& view = Scene().GetViewRect();
    const CPt2i centre((view.left + view.right) / 2, (view.top + view.bottom) / 2);
    EXPECT_EQ(World()->GetViewCentre(), far->GetPosition());
    EXPECT_LE(WLIB_GetDistance(centre, far->GetPosition()), WLIB_GetDistance(centre, army->GetPosition()))
        << "the view stays on the castle, not on the re-selected army";
    EXPECT_EQ(World()->GetSelectedArmy(), army);
    EXPECT_FALSE(World()->IsMoveOrderArmed()) << "an automatic army is selected without its move order";
    StopShell();
}

// A person who refuses a post in the palace founds a nation of his own while the palace is open. When
// it closes the map shows the new nation: every nation's flag in the bottom panel, every city's flags
// and minimap dot and every army's pictures in their owners' colours as the campaign now has them, the
// new nation's base colour known, and the borders painted again.
TEST_F(WorldMapInput, ANationFoundedWhileThePalaceIsOpenShowsInItsColoursWhenItCloses)
{
    Enter();
    GAME_GetScreenRegistry().SetPalaceMaker([](CWorldModeServices&, const SPalaceRequest&)
                                            { return std::make_unique<CDDDlgPalace>(); });
    ClickSprite(51528); // the influence borders shown
    ClickSprite(51525);
    ASSERT_NE(dynamic_cast<CDDDlgPalace*>(World()->GetCurrentDialog()), nullptr);

    const int32_t player = Campaign().GetPlayerNationId();
    CNation* own = Campaign().GetNations().FindById(player);
    ASSERT_NE(own, nullptr);
    CPerson* rebel = nullptr;
    for (CPerson* p : Campaign().GetPersons())
        if (p && p->GetNationId() == player && p->IsAlive())
        {
            p->m_nLoyalty = 0; // every city listens to him
            if (!rebel && p != own->GetRuler() && p->GetBaseCity() && p->GetBaseCity() != own->GetCapital())
                rebel = p;
        }
    ASSERT_NE(rebel, nullptr);
    const int nations = Campaign().GetNations().GetCount();
    bool founded = false;
    World()->CallWithStreams([&] { founded = World()->FoundRebelNation(*rebel); });
    ASSERT_TRUE(founded);
    ASSERT_EQ(Campaign().GetNations().GetCount(), nations + 1);
    CNation* rebels = rebel->GetNation();
    ASSERT_NE(rebels, nullptr);
    ASSERT_NE(rebels, own);
    const int repaints = World()->GetInfluenceRepaintCount();

    World()->CallWithStreams([] { World()->CloseDialog(); });

    EXPECT_GT(World()->GetInfluenceRepaintCount(), repaints) << "the borders painted again";
    EXPECT_NE(World()->GetNationBaseColor(rebels->GetId()), 0u) << "the new nation's base colour";
    const auto setOf = [](const CDDSprite* s) { return s && s->GetImageSet() ? s->GetImageSet()->GetID() : -1; };
    for (CNation* nation : Campaign().GetNations())
    {
        if (!nation)
            continue;
        EXPECT_EQ(setOf(Scene().GetSprite(CWrldIdPlan::NATION_FLAG_BKGND.Encode(nation->GetId()))),
                  World()->GetNationColor(nation->GetId()) + 19669)
            << "nation " << nation->GetId();
    }
    int rebelCities = 0;
    for (CCastle* castle : Campaign().GetCastles())
        if (castle && castle->GetOwnerNation())
        {
            const int colour = World()->GetNationColor(castle->GetOwnerNationId());
            const bool capital = castle->GetOwnerNation()->GetCapital() == castle;
            rebelCities += castle->GetOwnerNation() == rebels ? 1 : 0;
            EXPECT_EQ(setOf(Scene().GetSprite(CWrldIdPlan::CASTLE_FLAG_BKGND.Encode(castle->GetId()))),
                      colour + (capital ? 18109 : 18629))
                << "city " << castle->GetId();
            EXPECT_EQ(setOf(Scene().GetSprite(CWrldIdPlan::CASTLE_MINIMAP_DOT.Encode(castle->GetId()))), colour + 20691)
                << "city " << castle->GetId();
        }
    EXPECT_GT(rebelCities, 0);
    for (CWorldArmy* army : Campaign().GetWorldArmies())
    {
        if (!army)
            continue;
        EXPECT_EQ(setOf(Scene().GetSprite(CWrldIdPlan::ARMY_MINIMAP_DOT.Encode(army->m_nId))),
                  World()->GetNationColor(army->GetNationId()) + 20190)
            << "army " << army->m_nId;
    }
    StopShell();
}

// The court's army beside Orchon is the player's to march at once as the game is loaded (his turn goes
// on and nothing is refilled): under his hand, with this turn's movement. Selected and sent into the
// undefended city, it takes it; the captured city's question comes with the general's card, and once
// answered the map goes on with the city the player's.
TEST_F(WorldMapInput, TheCourtsArmyMarchesIntoOrchonAndTheQuestionComesWithTheGeneralsCard)
{
    Enter(SAMPLE_COURT_CAMPAIGN);
    const int32_t player = Campaign().GetPlayerNationId();
    CCastle* orchon = Campaign().GetCastles().FindById(15);
    ASSERT_NE(orchon, nullptr);
    ASSERT_NE(orchon->GetOwnerNationId(), player);
    CWorldArmy* army = nullptr;
    for (CWorldArmy* a : Campaign().GetWorldArmies())
        if (a && a->GetNationId() == player && a->m_nKind == CWorldArmy::KIND_LAND &&
            (!army || WLIB_GetDistance(a->GetPosition(), orchon->GetPosition()) <
                          WLIB_GetDistance(army->GetPosition(), orchon->GetPosition())))
            army = a;
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->m_bAutomatic, 0) << "under the player's hand";
    EXPECT_DOUBLE_EQ(army->m_dMovementPoints, army->m_dMovementPerTurn) << "this turn's march still to make";
    World()->NewDialog(nullptr);
    World()->GetPopupQueue().Clear();

    ClickArmy(army);
    ASSERT_EQ(World()->GetSelectedArmy(), army);
    ASSERT_TRUE(World()->IsMoveOrderArmed());
    const CPt2i over = ScreenOf(orchon->GetPosition());
    Send(WM_MOUSEMOVE, 0, over.x, over.y);
    ASSERT_FALSE(army->m_WorkingRoute.IsEmpty()) << "a path into the city";
    Send(WM_LBUTTONDOWN, MK_LBUTTON, over.x, over.y);
    Send(WM_LBUTTONUP, 0, over.x, over.y);
    CDDDlgCapturedCityPersonnel* question = nullptr;
    for (int i = 0; i < 100 && !question; ++i)
    {
        m_Clock.Advance(20);
        ASSERT_EQ(Frame(), S_OK);
        question = dynamic_cast<CDDDlgCapturedCityPersonnel*>(World()->GetCurrentDialog());
        if (!question && World()->GetCurrentDialog())
            World()->NewDialog(nullptr); // another notice of the march
    }
    ASSERT_NE(question, nullptr) << "the captured city's question";
    EXPECT_EQ(orchon->GetOwnerNationId(), player);
    EXPECT_EQ(question->m_anUserValue[0], orchon->GetId());
    EXPECT_NE(question->GetSprite(CDDDlgCapturedCityPersonnel::CARD_PORTRAIT_SPRITE), nullptr) << "the general's card";
    question->m_nChosenOption = 3; // let them go
    question->m_bConfirmed = true;
    World()->CallWithStreams([] { World()->CloseDialog(); });
    EXPECT_EQ(dynamic_cast<CDDDlgCapturedCityPersonnel*>(World()->GetCurrentDialog()), nullptr);
    EXPECT_EQ(orchon->GetOwnerNationId(), player);
    m_Clock.Advance(20);
    EXPECT_EQ(Frame(), S_OK) << "the map goes on";
    StopShell();
}

TEST_F(WorldMapInput, TheStackButtonsTakeTheNextAndPreviousArmyOfTheCell)
{
    Enter();
    CWorldArmy* first = PlayerLandArmy();
    ASSERT_NE(first, nullptr);
    CWorldArmy* second = nullptr;
    for (CWorldArmy* army : Campaign().GetWorldArmies())
        if (army && army != first && army->m_nKind == CWorldArmy::KIND_LAND)
        {
            second = army;
            break;
        }
    ASSERT_NE(second, nullptr);
    MoveArmy(second, first->GetPosition());
    ClickArmy(first);
    ASSERT_NE(World()->GetSelectedArmy(), nullptr);
    EXPECT_FALSE(Scene().GetSprite(71544)->IsHidden());
    CWorldArmy* before = World()->GetSelectedArmy();
    ClickSprite(71544);
    ASSERT_NE(World()->GetSelectedArmy(), nullptr);
    EXPECT_NE(World()->GetSelectedArmy(), before);
    ClickSprite(71545);
    EXPECT_EQ(World()->GetSelectedArmy(), before);
    StopShell();
}

TEST(WorldMapInputTables, ThePointerScrollsWithinFourPixelsOfAnEdge)
{
    const struct
    {
        int pointer, size, step;
    } cases[] = {{0, 1024, -30},   {3, 1024, -30},   {4, 1024, 0},     {512, 1024, 0}, {1019, 1024, 0},
                 {1020, 1024, 30}, {1022, 1024, 30}, {1023, 1024, 30}, {763, 768, 0},  {764, 768, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(CDDModeWrld::GetEdgeScrollStep(c.pointer, c.size), c.step) << c.pointer << " of " << c.size;
}

TEST_F(WorldMapInput, ThePointerNearTheRightEdgeOfAWindowScrollsTheView)
{
    Enter();
    Scene().SetZoom(DDSCROLL_ZOOM_LARGEST);
    Scene().CenterViewAt(CPt2i(2000, 1200));
    const int left = Scene().GetViewRect().left;
    // In a window the pointer leaves the frame before it rests on x = 1023: x = 1021 scrolls already.
    Send(WM_MOUSEMOVE, 0, 1021, 300);
    Tick();
    EXPECT_GT(Scene().GetViewRect().left, left);
    const int after = Scene().GetViewRect().left;
    Send(WM_MOUSEMOVE, 0, 1018, 300);
    Tick();
    EXPECT_EQ(Scene().GetViewRect().left, after);
    StopShell();
}

TEST_F(WorldMapInput, TheMoveButtonLooksPressedExactlyWhileTheMoveOrderIsArmed)
{
    Enter();
    CWorldArmy* army = PlayerLandArmy();
    ASSERT_NE(army, nullptr);
    army->m_bEncamped = 0;
    army->m_dMovementPoints = army->m_dMovementPerTurn;
    CWorldArmy* foreign = nullptr;
    for (CWorldArmy* each : Campaign().GetWorldArmies())
    {
        if (each && each->m_nKind == CWorldArmy::KIND_LAND && each->GetNationId() != Campaign().GetPlayerNationId())
            foreign = each;
        if (each && each->GetNationId() == Campaign().GetPlayerNationId())
        {
            each->m_bAutomatic = 0;
            each->m_bEncamped = 0;
        }
    }
    ASSERT_NE(foreign, nullptr);
    foreign->m_bAutomatic = 0; // even an army whose computer flag is clear is not the player's to move

    const auto pressed = [] { return Scene().GetSprite(51510)->GetCol() == 1; };
    const struct
    {
        const char* step;
        std::function<void()> act;
        bool armed;
    } steps[] = {
        {"selecting the player's army arms the order", [&] { ClickArmy(army); }, true},
        {"the move button disarms it", [&] { ClickSprite(51510); }, false},
        {"and arms it again", [&] { ClickSprite(51510); }, true},
        {"the right button disarms it", [&] {
             const CPt2i bare = BarePoint();
             Send(WM_RBUTTONDOWN, 0, bare.x, bare.y);
         }, false},
        {"the next-army button selects and arms", [&] {
             World()->SetLastSelectedArmyId(army->m_nId - 1);
             ClickSprite(51536);
         }, true},
        {"fortifying disarms", [&] { World()->GetSelectedArmy()->m_dMovementPoints = World()->GetSelectedArmy()->m_dMovementPerTurn;
                                      ClickSprite(51514); }, false},
        {"clearing the selection disarms", [&] { World()->SelectArmy(nullptr, false, false, false, false, false, true); }, false},
        {"another nation's army is not armed", [&] { World()->SelectArmy(foreign, true, false, false, false, false, false); }, false},
    };
    for (const auto& s : steps)
    {
        s.act();
        EXPECT_EQ(World()->IsMoveOrderArmed(), s.armed) << s.step;
        EXPECT_EQ(pressed(), World()->IsMoveOrderArmed()) << s.step;
    }
    StopShell();
}

TEST_F(WorldMapInput, ATargetBeyondThisTurnsReachIsWalkedAsFarAsTheMovementPaysAndTheRestOfTheRouteIsKept)
{
    Enter();
    CWorldArmy* army = PlayerLandArmy();
    ASSERT_NE(army, nullptr);
    army->m_bEncamped = 0;
    army->m_nMarchMode = 1;
    army->m_RemainingRoute.Clear();
    army->m_dMovementPoints = army->m_dMovementPerTurn;
    World()->FloodArmyReach(army);
    const CPathMapInformation& grid = Campaign().GetLandPathMap();
    // The nearest other city beyond this turn's reach.
    const CCastle* far = nullptr;
    double best = 0.0;
    for (const CCastle* castle : Campaign().GetCastles())
    {
        if (!castle || World()->GetRoutes()->IsInReachMap(*army, grid.CellToWorld(grid.WorldToCell(castle->GetPosition()))))
            continue;
        const double d = WLIB_GetDistance(castle->GetPosition(), army->GetPosition());
        if (!far || d < best)
        {
            far = castle;
            best = d;
        }
    }
    ASSERT_NE(far, nullptr);
    const CPt2i target = grid.CellToWorld(grid.WorldToCell(far->GetPosition()));
    ClickArmy(army);
    ASSERT_TRUE(World()->IsMoveOrderArmed());

    // The pointer over the far cell previews the whole route; the line shows where this turn ends.
    Scene().CenterViewAt(target);
    const CPt2i over = ScreenOf(target);
    ASSERT_EQ(grid.WorldToCell(Scene().ScreenToField(over)), grid.WorldToCell(target));
    Send(WM_MOUSEMOVE, 0, over.x, over.y);
    ASSERT_FALSE(army->m_WorkingRoute.IsEmpty()) << "a place beyond this turn's reach is previewed too";
    EXPECT_GT(World()->GetRouteLineCount(), 0);
    const int planned = army->m_WorkingRoute.GetCount();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, over.x, over.y);
    Send(WM_LBUTTONUP, 0, over.x, over.y);
    EXPECT_FALSE(World()->IsMoveOrderArmed());
    ASSERT_EQ(World()->GetMovingArmy(), army);
    ASSERT_EQ(army->m_RemainingRoute.GetCount(), planned);
    const CPt2i destination = army->m_RemainingRoute.GetBack();
    for (int i = 0; i < 1000 && World()->GetMovingArmy(); ++i)
        Tick();
    ASSERT_EQ(World()->GetMovingArmy(), nullptr);
    // The walk stopped where the movement ran out; the rest of the route waits.
    EXPECT_NE(army->GetPosition(), army->m_ptMoveTarget);
    ASSERT_FALSE(army->m_RemainingRoute.IsEmpty());
    EXPECT_LT(army->m_RemainingRoute.GetCount(), planned);
    EXPECT_EQ(army->m_RemainingRoute.GetBack(), destination);
    EXPECT_EQ(Scene().GetSprite(51510)->GetCol(), 0);

    // Next turn: selected again, a click on its own place sends it on along the route it kept.
    const int left = army->m_RemainingRoute.GetCount();
    army->m_dMovementPoints = army->m_dMovementPerTurn;
    World()->FloodArmyReach(army);
    ClickArmy(army);
    ASSERT_TRUE(World()->IsMoveOrderArmed());
    const CPt2i own = ScreenOf(army->GetPosition());
    Send(WM_MOUSEMOVE, 0, own.x, own.y);
    EXPECT_TRUE(army->m_WorkingRoute.IsEmpty());
    Send(WM_LBUTTONDOWN, MK_LBUTTON, own.x, own.y);
    Send(WM_LBUTTONUP, 0, own.x, own.y);
    EXPECT_EQ(World()->GetMovingArmy(), army);
    for (int i = 0; i < 1000 && World()->GetMovingArmy(); ++i)
        Tick();
    EXPECT_LT(army->m_RemainingRoute.GetCount(), left);
    StopShell();
}

TEST_F(WorldMapInput, ACityAnswersAClickAnywhereOnItsPictureNotOnlyOnItsTowers)
{
    Enter();
    const CCastle* castle = nullptr;
    for (const CCastle* each : Campaign().GetCastles())
        if (each && each->GetOwnerNationId() != Campaign().GetPlayerNationId())
            castle = each;
    ASSERT_NE(castle, nullptr);
    CDDSprite* picture = Scene().GetSprite(CWrldIdPlan::CASTLE_SPRITE.Encode(castle->GetId()));
    ASSERT_NE(picture, nullptr);
    Scene().CenterViewAt(castle->GetPosition());
    // A point of the picture's box where nothing is painted (the sky above the towers) and no other
    // sprite lies: before, a click there fell through to the bare map.
    const CRect box = picture->GetRect();
    CPt2i over(-1, -1);
    for (int y = box.top; y < box.bottom && over.x < 0; ++y)
        for (int x = box.left; x < box.right && over.x < 0; ++x)
            if (picture->HitTest(CPt2i(x, y), true) && !picture->HitTest(CPt2i(x, y), false))
            {
                const CPt2i screen = ScreenOf(CPt2i(x, y));
                if (!World()->GetSpriteAtPointIgnoringMarker(screen) &&
                    picture->HitTest(Scene().ScreenToField(screen), true))
                    over = screen;
            }
    ASSERT_GE(over.x, 0) << "the town's picture has transparent ground";
    EXPECT_EQ(World()->GetMapClickTarget(over), picture);
    std::vector<int32_t> popups;
    GAME_GetScreenRegistry().SetCityPopupMaker(
        [&](CWorldModeServices&, const SCityPopupRequest& r)
        {
            popups.push_back(r.castleId);
            return std::make_unique<CDDDlgCityPopup>(r.position, r.castleId);
        });
    ASSERT_EQ(World()->GetCurrentDialog(), nullptr);
    Click(over.x, over.y);
    EXPECT_NE(World()->GetCurrentDialog(), nullptr) << "the city's popup opens";
    EXPECT_EQ(popups, std::vector<int32_t>{castle->GetId()});
    GAME_GetScreenRegistry().SetCityPopupMaker(nullptr);
    StopShell();
}

TEST_F(WorldMapInput, ZoomingKeepsTheSelectedArmySelectedAndInTheMiddleOfTheView)
{
    Enter();
    CWorldArmy* army = PlayerLandArmy();
    ASSERT_NE(army, nullptr);
    const CPt2i middle = MiddleLandCell();
    ASSERT_GE(middle.x, 0);
    MoveArmy(army, middle);
    World()->SelectArmy(army, true, false, true, false, false, true);
    ASSERT_EQ(World()->GetSelectedArmy(), army);
    const auto centre = [] {
        const CRect& v = Scene().GetViewRect();
        return CPt2i((v.left + v.right) / 2, (v.top + v.bottom) / 2);
    };
    const struct
    {
        const char* how;
        std::function<void()> zoom;
    } ways[] = {
        {"the smallest zoom key", [] { Send(WM_CHAR, 'A'); }},
        {"the largest zoom key", [] { Send(WM_CHAR, 'Z'); }},
        {"a step out", [] { Send(WM_CHAR, 'a'); }},
        {"the wheel", [] { Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(240)) << 16, 500, 300); }},
        {"the zoom-out button", [] { ClickSprite(51540); }},
        {"the middle zoom button", [] { ClickSprite(51539); }},
    };
    for (const auto& w : ways)
    {
        const double before = Scene().GetZoom();
        w.zoom();
        EXPECT_NE(Scene().GetZoom(), before) << w.how;
        EXPECT_EQ(World()->GetSelectedArmy(), army) << w.how;
        EXPECT_LE(std::abs(centre().x - army->GetPosition().x), 2) << w.how;
        EXPECT_LE(std::abs(centre().y - army->GetPosition().y), 2) << w.how;
    }
    StopShell();
}
