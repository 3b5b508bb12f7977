// A campaign played as a new player plays it, headless, with scripted input and the fake clock: main
// menu -> New Campaign -> a campaign -> a nation -> OK; one of his armies selected and moved; the turn
// ended (the computer's armies walk, the date moves three months); the campaign saved through the
// options dialog's save page; the game started again and the campaign loaded through the campaign
// loader, which finds the very campaign that was saved. And the route a new player takes to his first
// battle: The Western Sea as Rome, his army ordered onto the Carthaginian army.
#include "FrontEndFixture.h"

#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "engine/DDRenderObject.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgOptions.h"
#include "shell/DDDlgUserInput.h"
#include "shell/DDDlgWrldCommandBttle.h"
#include "shell/DDModeCLoad.h"
#include "shell/DDModeCMenu.h"
#include "shell/DDModeMenu.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/SavedGameSlotInfo.h"
#include "worldmap/DDModeWrld.h"
#include "ui/DlgHelp.h"
#include "ui/ButtonSet.h"
#include "ui/PopupQueue.h"
#include "base/wlib_math.h"
#include "base/PathMapInformation.h"
#include "worldmap/WrldIdPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr int kEndTurnButton = 51524;
constexpr int kMoveButton = 51510;
constexpr int kControlButton = 51519;
constexpr int kNextArmyButton = 51536;
constexpr int kSlot = 2;

class WorldMapPlayEndToEnd : public FrontEndTest
{
protected:
    static CDDModeWrld* World() { return dynamic_cast<CDDModeWrld*>(g_pCurrentMode); }
    static CDDScrollScene& Scene() { return *World()->GetScrollScene(); }

    HRESULT FrameAfter(DWORD ms)
    {
        m_Clock.Advance(ms);
        return Frame();
    }

    // The middle of a sprite of the current mode's scene or dialog (screen coordinates).
    static void ClickCentre(const CDDSprite* sprite)
    {
        ASSERT_NE(sprite, nullptr);
        const int x = sprite->GetX() + sprite->GetWidth() / 2, y = sprite->GetY() + sprite->GetHeight() / 2;
        Click(x, y);
        Send(WM_MOUSEMOVE, 0, x, y);
    }

    // The screen point over a field point of the map (the view's mapping inverted).
    static CPt2i ScreenOf(const CPt2i& field)
    {
        const CRect& view = Scene().GetViewRect();
        const CRect& screen = Scene().GetScreenRect();
        const double sx = static_cast<double>(screen.right - screen.left) / (view.right - view.left);
        const double sy = static_cast<double>(screen.bottom - screen.top) / (view.bottom - view.top);
        return CPt2i(static_cast<int>(std::ceil((field.x - view.left) * sx)),
                     static_cast<int>(std::ceil((field.y - view.top) * sy)));
    }

    // Clicks the army's figure with the view centred on it (a point the map finds the figure under).
    static void ClickArmy(CWorldArmy& army)
    {
        Scene().CenterViewAt(army.GetPosition());
        World()->UpdateArmySprites(&army);
        CPt2i at;
        ASSERT_NO_FATAL_FAILURE(PointAtFigure(army, at));
        Click(at.x, at.y);
    }

    // The screen point nearest to the middle of the army's figure, as the view stands, where the map
    // finds the figure under the pointer.
    static void PointAtFigure(const CWorldArmy& army, CPt2i& at)
    {
        const CDDSprite* figure = Scene().GetSprite(CWrldIdPlan::ARMY_FIGURE.Encode(army.m_nId));
        ASSERT_NE(figure, nullptr);
        ASSERT_FALSE(figure->IsHidden());
        const CPt2i middle =
            figure->GetPos() + CPt2i(figure->GetWidth() / 2, (figure->GetRect().bottom - figure->GetRect().top) / 2);
        const CPt2i centre = ScreenOf(middle);
        for (int r = 0; r < 40; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (World()->GetSpriteAtPointIgnoringMarker(centre + CPt2i(dx, dy)) == figure)
                    {
                        at = centre + CPt2i(dx, dy);
                        return;
                    }
        FAIL() << "the army's figure cannot be pointed at";
    }

    static std::vector<char> FileBytes(int nFileId)
    {
        CPathResolver::Get().ClearCache();
        std::ifstream in(CPathResolver::Get().Resolve(FILE_GetFileName(nFileId)), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // What a player finds of his campaign: the date and player's nation, every nation, every city's
    // owner, population and treasury, every person, every army and where it stands.
    static std::string Summary(CCampaignData& campaign)
    {
        std::string s;
        const auto put = [&s](std::initializer_list<std::string_view> pieces) {
            for (std::string_view piece : pieces)
                s += piece;
        };
        put({"date ", std::to_string(campaign.GetDate().GetYear()), "/", std::to_string(campaign.GetDate().GetMonth()),
             " player ", std::to_string(campaign.GetPlayerNationId()), "\nnations"});
        for (const CNation* n : campaign.GetNations())
            put({" ", std::to_string(n->GetId())});
        s += "\ncities";
        for (const CCastle* c : campaign.GetCastles())
            put({" ", std::to_string(c->GetId()), ":", std::to_string(c->GetOwnerNationId()), ":",
                 std::to_string(c->GetPopulation()), ":", std::to_string(c->GetResources().m_nTreasury)});
        s += "\npersons";
        for (const CPerson* p : campaign.GetPersons())
            put({" ", std::to_string(p->GetId())});
        s += "\narmies";
        for (const CWorldArmy* a : campaign.GetWorldArmies())
            put({" ", std::to_string(a->m_nId), "@", std::to_string(a->GetPosition().x), ",",
                 std::to_string(a->GetPosition().y)});
        return s;
    }

    // Main menu -> New Campaign -> the campaign's title -> the nation's ruler (by name; without a name
    // the first one offered) -> Start; the first visit's help closed. The world map holds the campaign.
    void StartNewCampaign(int nCampaign, const char* pszNation = nullptr)
    {
        GAME_BuildFontFileMaps();
        ASSERT_EQ(StartShell(MODE_MENU), S_OK);
        Click(CDDModeMenu::BUTTON_X + 141, CDDModeMenu::BUTTON_FIRST_Y + 21);
        ASSERT_EQ(Frame(), S_OK);
        ASSERT_EQ(g_nCurrentModeId, MODE_CMENU);
        auto* menu = dynamic_cast<CDDModeCMenu*>(g_pCurrentMode);
        ASSERT_NE(menu, nullptr);
        ClickCentre(g_pCurrentMode->GetScene()->GetSprite(nCampaign)); // the title button
        const CCampaignData* offered = menu->GetCampaigns().GetCampaign(nCampaign);
        ASSERT_NE(offered, nullptr);
        const CDDSprite* button = nullptr;
        for (const CNation* nation : const_cast<CCampaignData*>(offered)->GetNations())
        {
            const CDDSprite* sprite = g_pCurrentMode->GetScene()->GetSprite(
                CDDModeCMenu::NATION_BUTTON_BASE[nCampaign] + nation->GetId());
            if (!button && sprite && (pszNation ? std::string(nation->GetName()) == pszNation : !sprite->IsHidden()))
                button = sprite;
        }
        ASSERT_NE(button, nullptr) << (pszNation ? pszNation : "no nation offered");
        ASSERT_FALSE(button->IsHidden());
        ClickCentre(button);
        Click(CDDModeCMenu::START_X + 20, CDDModeCMenu::BUTTONS_Y + 15);
        ASSERT_EQ(Frame(), S_OK);
        ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
        ASSERT_NE(World(), nullptr);
        ASSERT_NE(World()->GetCampaign(), nullptr) << World()->GetInitFailure();
        // The first visit's help: it slides in, a click closes it.
        ASSERT_EQ(FrameAfter(20), S_OK);
        ASSERT_NE(dynamic_cast<CDlgHelp*>(World()->GetCurrentDialog()), nullptr);
        ASSERT_EQ(FrameAfter(CDlgHelp::SLIDE_MS), S_OK);
        ASSERT_EQ(FrameAfter(20), S_OK);
        Click(500, 300);
        ASSERT_EQ(FrameAfter(20), S_OK);
        ASSERT_EQ(World()->GetCurrentDialog(), nullptr);
    }

    // The command-battle question: the map asks it when an engagement involves the player's army.
    static bool AsksToCommand() { return dynamic_cast<CDDDlgWrldCommandBttle*>(World()->GetCurrentDialog()); }

    // The campaign's bytes as a saved game holds it (a campaign list of one).
    static std::vector<char> CampaignBytes(CCampaignData& campaign)
    {
        CCampaignDataList list;
        list.AddTail(&campaign);
        CMyFile file;
        file.OpenMemoryWrite();
        EXPECT_TRUE(list.Write(file));
        list.Clear(false);
        const std::vector<uint8_t>& bytes = *file.GetMemoryBytes();
        return std::vector<char>(bytes.begin(), bytes.end());
    }
};
} // namespace

TEST_F(WorldMapPlayEndToEnd, NewCampaignMoveEndTheTurnSaveAndLoadTheSameCampaign)
{
    // ---- main menu -> New Campaign -> the first campaign -> the first nation -> OK
    ASSERT_NO_FATAL_FAILURE(StartNewCampaign(0));
    CCampaignData& campaign = *World()->GetCampaign();
    const int32_t nCampaignId = campaign.GetCampaignId();

    // ---- one of his land armies selected, taken under his own command by the army panel's control
    // button, and moved to a cell within its reach
    CWorldArmy* pArmy = nullptr;
    for (CWorldArmy* army : campaign.GetWorldArmies())
        if (army && army->m_nKind == CWorldArmy::KIND_LAND && army->GetNationId() == campaign.GetPlayerNationId())
        {
            pArmy = army;
            break;
        }
    ASSERT_NE(pArmy, nullptr) << "the player's nation has no land army";
    const int32_t nArmyId = pArmy->m_nId;
    ClickArmy(*pArmy);
    ASSERT_EQ(World()->GetSelectedArmy(), pArmy);
    if (pArmy->m_bAutomatic)
    {
        const CDDSprite* control = Scene().GetSprite(kControlButton);
        ASSERT_NE(control, nullptr);
        ASSERT_FALSE(control->IsHidden());
        ClickCentre(control);
    }
    ASSERT_FALSE(pArmy->m_bAutomatic);
    if (!World()->IsMoveOrderArmed())
        ClickCentre(Scene().GetSprite(kMoveButton)); // the move order armed by its button
    ASSERT_TRUE(World()->IsMoveOrderArmed());
    std::vector<CWorldArmyRoutes::SReachCell> cells;
    World()->GetRoutes()->GetReachableCells(*pArmy, pArmy->m_dMovementPoints, cells);
    ASSERT_FALSE(cells.empty());
    CPt2i target = cells.back().ptCentre;
    for (const auto& cell : cells)
        if (cell.nCost >= 8)
        {
            target = cell.ptCentre;
            break;
        }
    ASSERT_NE(target, pArmy->GetPosition());
    const CPt2i over = ScreenOf(target);
    Send(WM_MOUSEMOVE, 0, over.x, over.y);
    Click(over.x, over.y);
    ASSERT_EQ(World()->GetMovingArmy(), pArmy);
    for (int i = 0; i < 1000 && World()->GetMovingArmy(); ++i)
        ASSERT_EQ(FrameAfter(20), S_OK);
    EXPECT_EQ(World()->GetMovingArmy(), nullptr);
    EXPECT_EQ(pArmy->GetPosition(), target);

    // ---- the turn ended: the computer's armies walk, every popup closed, the date three months on
    std::map<int32_t, CPt2i> before;
    for (const CWorldArmy* army : campaign.GetWorldArmies())
        if (army && army->GetNationId() != campaign.GetPlayerNationId())
            before[army->m_nId] = army->GetPosition();
    CDate expected = campaign.GetDate();
    for (int i = 0; i < CDDModeWrld::WRLD_TURN_STEPS; ++i)
        expected.NextMonth();
    ClickCentre(Scene().GetSprite(kEndTurnButton));
    ASSERT_TRUE(World()->IsEndTurnInProgress());
    for (int i = 0; i < 20000; ++i)
    {
        if (World()->GetCurrentDialog())
            World()->CloseDialog();
        if (!World()->IsEndTurnInProgress() && !World()->GetCurrentDialog() && World()->GetPopupQueue().IsEmpty())
            break;
        ASSERT_EQ(FrameAfter(20), S_OK);
        ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
    }
    ASSERT_FALSE(World()->IsEndTurnInProgress());
    EXPECT_EQ(campaign.GetDate(), expected);
    int nMoved = 0;
    for (const auto& [id, position] : before)
        if (const CWorldArmy* army = campaign.GetWorldArmies().FindById(id))
            nMoved += army->GetPosition() != position;
    EXPECT_GT(nMoved, 0) << "no computer army walked";

    // ---- saved through the options dialog's save page: slot, name, Enter
    Send(WM_KEYDOWN, VK_ESCAPE);
    Send(WM_MOUSEMOVE, 0, 1, 1);
    auto* options = dynamic_cast<CDDDlgOptions*>(World()->GetCurrentDialog());
    ASSERT_NE(options, nullptr);
    ClickCentre(options->GetSprite(CDDDlgOptions::TAB_FIRST_ID + CDDDlgOptions::PAGE_SAVE));
    ASSERT_EQ(options->GetCurrentPage(), CDDDlgOptions::PAGE_SAVE);
    const int nProfile = options->GetProfileNumber();
    ASSERT_GE(nProfile, 1);
    ClickCentre(options->GetSprite(CDDDlgOptions::SLOT_BUTTON_FIRST_ID + kSlot));
    ClickCentre(options->GetSprite(CDDDlgOptions::SAVE_BUTTON_ID));
    if (auto* question = dynamic_cast<CDDDlgConfirm*>(options->GetChild()))
    {
        ClickCentre(question->GetSprite(CDDDlgConfirm::OK_BUTTON_ID));
        ASSERT_EQ(Frame(), S_OK);
    }
    ASSERT_NE(dynamic_cast<CDDDlgUserInput*>(options->GetChild()), nullptr);
    for (const char c : std::string("After the first turn"))
        Send(WM_CHAR, static_cast<unsigned char>(c));
    Send(WM_CHAR, 13);
    ASSERT_EQ(Frame(), S_OK);
    const int nSlotFile = CSavedGameSlotInfo::GetSavedCampaignFileId(nProfile, kSlot);
    const std::vector<char> saved = FileBytes(nSlotFile);
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(saved == CampaignBytes(campaign)) << "the save holds the campaign as it is";
    const std::string savedSummary = Summary(campaign);
    StopShell();

    // ---- the game again: main menu -> Load Campaign -> the slot -> Load
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    Click(CDDModeMenu::BUTTON_X + 141, CDDModeMenu::BUTTON_FIRST_Y + CDDModeMenu::BUTTON_ROW_HEIGHT + 21);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(g_nCurrentModeId, MODE_CLOAD);
    auto* loader = dynamic_cast<CDDModeCLoad*>(g_pCurrentMode);
    ASSERT_NE(loader, nullptr);
    ASSERT_FALSE(loader->IsSlotEmpty(kSlot));
    ClickCentre(g_pCurrentMode->GetScene()->GetSprite(CDDModeCLoad::SLOT_BUTTON_FIRST_ID + kSlot));
    ASSERT_EQ(loader->GetSelectedSlot(), kSlot);
    ClickCentre(g_pCurrentMode->GetScene()->GetSprite(CDDModeCLoad::LOAD_BUTTON_ID));
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
    ASSERT_NE(World(), nullptr);
    ASSERT_NE(World()->GetCampaign(), nullptr) << World()->GetInitFailure();
    CCampaignData& loaded = *World()->GetCampaign();
    EXPECT_EQ(loaded.GetCampaignId(), nCampaignId);
    EXPECT_EQ(loaded.GetDate(), expected);
    const CWorldArmy* pMoved = loaded.GetWorldArmies().FindById(nArmyId);
    ASSERT_NE(pMoved, nullptr);
    EXPECT_EQ(pMoved->GetPosition(), target);
    // The campaign's state as saved: its date, nations, cities (owner, people, treasury), persons and
    // armies (where they stand). (The map's start keeps its own marks on persons, so the bytes of the
    // loaded campaign are not compared.)
    EXPECT_EQ(Summary(loaded), savedSummary);
    StopShell();
}

// A new player who starts The Western Sea as Rome, without knowing the rules, finds his nation at war
// with Carthage and the Carthaginian army one march from his own: he selects his army, clicks the
// enemy's army and his army marches onto it; the map asks whether he commands the battle. Where the
// march falls short he ends the turn and orders it again: within five turns he meets the battle (the
// sample data puts it in the first).
TEST_F(WorldMapPlayEndToEnd, TheWesternSeaAsRomeReachesABattleWithinFiveTurns)
{
    constexpr int kWesternSea = 1;
    ASSERT_NO_FATAL_FAILURE(StartNewCampaign(kWesternSea, "Rome"));
    CCampaignData& campaign = *World()->GetCampaign();
    const int32_t nPlayer = campaign.GetPlayerNationId();
    CNation* player = campaign.GetNations().FindById(nPlayer);
    ASSERT_NE(player, nullptr);
    CWorldArmy* own = nullptr;
    for (CWorldArmy* army : campaign.GetWorldArmies())
        if (army && army->m_nKind == CWorldArmy::KIND_LAND && army->GetNationId() == nPlayer)
            own = army;
    ASSERT_NE(own, nullptr) << "the player's nation has no land army";
    Shot("western_sea_start.bmp");

    int nTurn = 1;
    bool bAsked = false;
    for (; nTurn <= 5 && !bAsked; ++nTurn)
    {
        // The nearest army of a nation at war with his.
        CWorldArmy* enemy = nullptr;
        int64_t nBest = -1;
        for (CWorldArmy* army : campaign.GetWorldArmies())
            if (army && army->m_nKind == CWorldArmy::KIND_LAND && player->IsAtWarWithId(army->GetNationId()))
            {
                const int64_t dx = army->GetPosition().x - own->GetPosition().x;
                const int64_t dy = army->GetPosition().y - own->GetPosition().y;
                if (nBest < 0 || dx * dx + dy * dy < nBest)
                {
                    enemy = army;
                    nBest = dx * dx + dy * dy;
                }
            }
        ASSERT_NE(enemy, nullptr) << "turn " << nTurn << ": no army of a nation at war with the player's";
        ASSERT_EQ(std::string(enemy->GetNation()->GetName()), "Carthage");

        // His army selected (the computer runs it for him at the start: the army panel's Ctrl button
        // hands it over), the move order armed, the enemy army clicked.
        ClickArmy(*own);
        ASSERT_EQ(World()->GetSelectedArmy(), own);
        if (own->m_bAutomatic)
            ClickCentre(Scene().GetSprite(kControlButton));
        ASSERT_FALSE(own->m_bAutomatic);
        if (!World()->IsMoveOrderArmed())
            ClickCentre(Scene().GetSprite(kMoveButton));
        ASSERT_TRUE(World()->IsMoveOrderArmed());
        Scene().CenterViewAt(enemy->GetPosition());
        const CPt2i over = ScreenOf(enemy->GetPosition());
        Send(WM_MOUSEMOVE, 0, over.x, over.y);
        if (nTurn == 1)
            Shot("western_sea_route.bmp");
        Click(over.x, over.y);
        for (int i = 0; i < 1000 && World()->GetMovingArmy() && !AsksToCommand(); ++i)
            ASSERT_EQ(FrameAfter(20), S_OK);
        for (int i = 0; i < 10 && !AsksToCommand(); ++i)
            ASSERT_EQ(FrameAfter(20), S_OK);
        if ((bAsked = AsksToCommand()))
            break;

        // The turn ended: the question may come while the computer's armies walk.
        ClickCentre(Scene().GetSprite(kEndTurnButton));
        for (int i = 0; i < 20000 && !(bAsked = AsksToCommand()); ++i)
        {
            if (World()->GetCurrentDialog())
                World()->CloseDialog();
            if (!World()->IsEndTurnInProgress() && !World()->GetCurrentDialog() && World()->GetPopupQueue().IsEmpty())
                break;
            ASSERT_EQ(FrameAfter(20), S_OK);
        }
        ASSERT_TRUE(campaign.GetWorldArmies().FindById(own->m_nId)) << "his army is gone";
    }
    ASSERT_TRUE(bAsked) << "no battle within five turns";
    EXPECT_EQ(nTurn, 1) << "the battle comes in the first turn";
    Shot("western_sea_battle_question.bmp");
    StopShell();
}

// The player's guide's route (docs/playing.md) to the first battle of The Western Sea, as a new player
// follows it, for either nation: >> selects his army (the view goes to it), Ctrl takes it from the
// computer (the move order comes armed with it), and a click on the enemy army's figure, where the view
// shows it, sends his army onto the enemy's spot: the map asks whether he commands the battle. The figure stands above
// its army's spot; the cell under the pointer is not the enemy's, but the order goes to the army.
namespace
{
struct SReadmeRoute
{
    const char* pszNation;
    const char* pszEnemy;
    bool bPointerMoves; // the pointer travels to the figure before the click (the route previewed)
};

class WorldMapPlayEndToEndReadme : public WorldMapPlayEndToEnd,
                                   public ::testing::WithParamInterface<SReadmeRoute>
{
};
} // namespace

TEST_P(WorldMapPlayEndToEndReadme, TheWesternSeaMeetsABattleInTheFirstTurn)
{
    constexpr int kWesternSea = 1;
    const SReadmeRoute& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartNewCampaign(kWesternSea, c.pszNation));
    CCampaignData& campaign = *World()->GetCampaign();
    CNation* player = campaign.GetNations().FindById(campaign.GetPlayerNationId());
    ASSERT_NE(player, nullptr);

    // >>: his army selected, the view on it; the computer runs it.
    ClickCentre(Scene().GetSprite(kNextArmyButton));
    CWorldArmy* own = World()->GetSelectedArmy();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->GetNationId(), player->GetId());
    ASSERT_EQ(own->m_nKind, CWorldArmy::KIND_LAND);
    EXPECT_TRUE(own->m_bAutomatic);

    // Ctrl: the army is his to order, the move order armed (Mv is not pressed: that would disarm it).
    ClickCentre(Scene().GetSprite(kControlButton));
    ASSERT_FALSE(own->m_bAutomatic);
    ASSERT_TRUE(World()->IsMoveOrderArmed());

    // The enemy army stands on the screen beside his; a click on its figure.
    CWorldArmy* enemy = nullptr;
    for (CWorldArmy* army : campaign.GetWorldArmies())
        if (army && army->m_nKind == CWorldArmy::KIND_LAND && player->IsAtWarWithId(army->GetNationId()) &&
            (!enemy || WLIB_GetDistance(army->GetPosition(), own->GetPosition()) <
                           WLIB_GetDistance(enemy->GetPosition(), own->GetPosition())))
            enemy = army;
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(std::string(enemy->GetNation()->GetName()), c.pszEnemy);
    CPt2i at;
    ASSERT_NO_FATAL_FAILURE(PointAtFigure(*enemy, at));
    const CPathMapInformation& land = campaign.GetLandPathMap();
    ASSERT_NE(land.WorldToCell(Scene().ScreenToField(at)), land.WorldToCell(enemy->GetPosition()))
        << "the figure's middle lies over the enemy's own cell";
    if (c.bPointerMoves)
    {
        Send(WM_MOUSEMOVE, 0, at.x, at.y);
        Shot((std::string("western_sea_") + c.pszNation + "_route.bmp").c_str());
    }
    Click(at.x, at.y);
    ASSERT_EQ(World()->GetMovingArmy(), own);
    for (int i = 0; i < 1000 && World()->GetMovingArmy() && !AsksToCommand(); ++i)
        ASSERT_EQ(FrameAfter(20), S_OK);
    ASSERT_EQ(FrameAfter(20), S_OK);
    EXPECT_EQ(land.WorldToCell(own->GetPosition()), land.WorldToCell(enemy->GetPosition()))
        << "his army stands on the enemy's spot";
    EXPECT_TRUE(AsksToCommand()) << "no command question";
    Shot((std::string("western_sea_") + c.pszNation + "_question.bmp").c_str());
    StopShell();
}

INSTANTIATE_TEST_SUITE_P(ReadmeRoute, WorldMapPlayEndToEndReadme,
                         ::testing::Values(SReadmeRoute{"Rome", "Carthage", true},
                                           SReadmeRoute{"Carthage", "Rome", true},
                                           SReadmeRoute{"Rome", "Carthage", false}),
                         [](const ::testing::TestParamInfo<SReadmeRoute>& info)
                         {
                             return std::string(info.param.pszNation) +
                                    (info.param.bPointerMoves ? "PointerMoved" : "StraightClick");
                         });
