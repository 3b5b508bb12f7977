// The world map mode on the generated sample data: the start kinds, the map with its minimap, the timed
// update, the campaign's end and its hand-over, saving, and the failures that send the player back.
#include "WorldMapFixture.h"

#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "engine/DDImageSet.h"
#include "engine/DDRenderObject.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "people/Person.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/DDDlgBattleReport.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDModeCMenu.h"
#include "shell/DDModeMenu.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/OptionsInfo.h"
#include "shell/SavedGameSlotInfo.h"
#include "shell/WrldStartInfo.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"
#include "ui/DlgHelp.h"
#include "ui/NoticeSites.h"

#include "support/Golden.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// Long under the sanitizers (about a minute): every test starts the world map on a sample campaign (its
// background and some 600 image sets read and recoloured), and that start is what most of them check.
// The shell and the game folder are shared by the suite.
class WorldMapMode : public SharedWorldShellTest
{
protected:
    static CDDModeWrld* World() { return dynamic_cast<CDDModeWrld*>(g_pCurrentMode); }

    // Sample campaign `id` of the master list, its player nation the first nation with a capital.
    static CCampaignData* SampleCampaign(int id = 0)
    {
        CCampaignData* campaign = CDDModeWrld::ReadCampaignFromFile(FILEID_CAMPAIGN_MASTER_LIST, id);
        if (!campaign)
            return nullptr;
        for (CNation* nation : campaign->GetNations())
            if (nation && nation->GetCapital())
            {
                campaign->SetPlayerNationId(nation->GetId());
                campaign->SetActiveNationId(nation->GetId());
                break;
            }
        return campaign;
    }

    // The shell from the main menu into the world map with the start record as payload.
    static void EnterWorld(CWrldStartInfo* start)
    {
        GAME_BuildFontFileMaps();
        ASSERT_EQ(StartShell(MODE_MENU), S_OK);
        g_pCurrentMode->GetPrevModeData()->m_pModeData = start;
        g_pCurrentMode->SignalModeChange(MODE_WORLD);
        ASSERT_EQ(Frame(), S_OK);
    }

    // Kind 4 (no help, no map rebuild): the quickest way onto the map.
    void EnterWithSuccessor()
    {
        CCampaignData* campaign = SampleCampaign();
        ASSERT_NE(campaign, nullptr);
        EnterWorld(CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_SUCCESSOR, 0, campaign));
        ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
        ASSERT_NE(World(), nullptr);
        ASSERT_FALSE(World()->IsChangeRequested());
    }

    // One frame `ms` after the last.
    HRESULT FrameAfter(DWORD ms)
    {
        m_Clock.Advance(ms);
        return Frame();
    }

    static std::vector<char> Bytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }
};
} // namespace

// ---- start kinds ------------------------------------------------------------------------------------

// Main menu -> New Campaign -> a campaign -> a nation -> OK: the map shows the background centred on the
// player's capital and the minimap with its view frame; the first-visit help closes on a click.
TEST_F(WorldMapMode, NewCampaignFromTheMainMenuShowsTheMapAtTheCapital)
{
    // The game folder's statistics of an earlier campaign go when the map starts.
    std::filesystem::create_directories(m_Dir / "stats");
    std::ofstream(m_Dir / "stats" / "old.txt") << "earlier";
    GAME_BuildFontFileMaps();
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    Click(CDDModeMenu::BUTTON_X + 141, CDDModeMenu::BUTTON_FIRST_Y + 21);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(g_nCurrentModeId, MODE_CMENU);
    CDDSprite* title = g_pCurrentMode->GetScene()->GetSprite(0);
    ASSERT_NE(title, nullptr);
    Click(title->GetX() + title->GetWidth() / 2, title->GetY() + title->GetHeight() / 2);
    CDDSprite* nation = nullptr;
    for (const auto& [id, sprite] : g_pCurrentMode->GetScene()->GetSpriteMap())
        if (id >= CDDModeCMenu::NATION_BUTTON_SPACE_FIRST && id <= CDDModeCMenu::NATION_BUTTON_SPACE_LAST &&
            !sprite->IsHidden())
        {
            nation = sprite;
            break;
        }
    ASSERT_NE(nation, nullptr);
    Click(nation->GetX() + nation->GetWidth() / 2, nation->GetY() + nation->GetHeight() / 2);
    Click(CDDModeCMenu::START_X + 20, CDDModeCMenu::BUTTONS_Y + 15);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
    CDDModeWrld* world = World();
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(world->GetInitFailure().empty()) << world->GetInitFailure();
    ASSERT_NE(world->GetCampaign(), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(m_Dir / "stats"));
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "stats" / "old.txt"));

    CDDScrollScene* scene = world->GetScrollScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetFieldRect(), CRect(0, 0, 8640, 2505));
    EXPECT_EQ(scene->GetScreenRect(), CRect(0, 0, 1024, 768 - CDDModeWrld::VIEW_BOTTOM_BAND));
    const CNation* player = world->GetCampaign()->GetNations().FindById(world->GetPlayerNationId());
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetCapital(), nullptr);
    const CPt2i capital = player->GetCapital()->GetPosition();
    EXPECT_EQ(world->GetViewCentre(), capital);
    // Centred on the capital as far as the field's edges allow.
    const CRect& view = scene->GetViewRect();
    const int w = view.right - view.left, h = view.bottom - view.top;
    EXPECT_EQ(view.left, std::clamp(capital.x - w / 2, 0, 8640 - w));
    EXPECT_EQ(view.top, std::clamp(capital.y - h / 2, 0, 2505 - h));
    EXPECT_EQ(scene->GetMiniMapRect(), CRect(10, 768 - 176 + 16, 531, 768 - 176 + 166));
    ASSERT_NE(scene->GetMiniMapFrame(), nullptr);
    EXPECT_FALSE(scene->GetMiniMapFrame()->IsHidden());
    // The army symbols were recoloured: set 31 + c (Rome, colour c) no longer shows the purple base.
    ASSERT_EQ(world->GetColorConversionDB().GetCount(), 18);
    CDDImageSet* red = scene->GetImageSet(31 + 0);
    CDDImageSet* purple = scene->GetImageSet(31 + 5);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(purple, nullptr);
    EXPECT_NE(red->GetImage()->GetPixelRGB(25, 25), purple->GetImage()->GetPixelRGB(25, 25));

    // The first visit's help opens on the next frame; once it has slid in, one click closes it.
    ASSERT_EQ(FrameAfter(20), S_OK);
    ASSERT_NE(dynamic_cast<CDlgHelp*>(world->GetCurrentDialog()), nullptr);
    EXPECT_TRUE(g_pOptions->m_bWorldMapVisited);
    ASSERT_EQ(FrameAfter(CDlgHelp::SLIDE_MS), S_OK);
    ASSERT_EQ(FrameAfter(20), S_OK);
    Click(500, 300);
    ASSERT_EQ(FrameAfter(20), S_OK);
    EXPECT_EQ(world->GetCurrentDialog(), nullptr);
    EXPECT_EQ(g_nCurrentModeId, MODE_WORLD); // the click did not leave the map
    rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), "world_map_new_campaign.png",
                            rt::GoldenTolerance{16, 1024 * 768 / 500});
    StopShell();
}

// Kinds 2 and 4 keep the campaign's map data as it came; kind 1 prepares it.
TEST_F(WorldMapMode, OnlyANewCampaignHasItsWorldPrepared)
{
    struct SCase
    {
        int32_t kind;
        bool prepared;
    };
    for (const SCase& c :
         {SCase{CWrldStartInfo::KIND_NEW_CAMPAIGN, true}, SCase{CWrldStartInfo::KIND_SUCCESSOR, false},
          SCase{CWrldStartInfo::KIND_BATTLE_RETURN, false}})
    {
        CCampaignData* campaign = SampleCampaign();
        ASSERT_NE(campaign, nullptr);
        ASSERT_FALSE(campaign->GetInfluenceMap().IsInitialised());
        CWrldStartInfo* start =
            c.kind == CWrldStartInfo::KIND_BATTLE_RETURN
                ? CWrldStartInfo::BattleReturn(std::make_unique<CWrldBattleReturnInfo>(), campaign)
                : CWrldStartInfo::NewCampaign(c.kind, 0, campaign);
        CPrevModeData* record = new CPrevModeData();
        record->m_pModeData = start;
        CDDModeWrld mode(record);
        mode.DeletePrevModeData(); // the transfer record the shell would take
        ASSERT_EQ(mode.GetCampaign(), campaign) << c.kind;
        EXPECT_EQ(campaign->GetInfluenceMap().IsInitialised(), c.prepared) << c.kind;
        EXPECT_EQ(mode.GetStartInfo().GetKind(), c.kind);
        EXPECT_EQ(mode.GetStartInfo().GetCampaign(), nullptr); // the mode's own copy gave it up
    }
}

// Back from a battle: the report opens with the strengths before (from the record) and after (now),
// the losses per army and the loss ratio of the two sides.
TEST_F(WorldMapMode, BackFromABattleOpensTheReportWithTheComputedFigures)
{
    CCampaignData* campaign = SampleCampaign();
    ASSERT_NE(campaign, nullptr);
    CWorldArmy* a = nullptr;
    CWorldArmy* b = nullptr;
    for (CWorldArmy* army : campaign->GetWorldArmies())
    {
        if (army->m_Generals.GetCount() == 0)
            continue;
        if (!a)
            a = army;
        else if (army->GetNationId() != a->GetNationId())
        {
            b = army;
            break;
        }
    }
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto info = std::make_unique<CWrldBattleReturnInfo>();
    const int32_t generalA = (*a->m_Generals.begin())->GetId();
    const int32_t generalB = (*b->m_Generals.begin())->GetId();
    info->m_nPlayerGeneralId = generalA;
    info->m_SideAGeneralIds.PushBack(generalA);
    info->m_SideBGeneralIds.PushBack(generalB);
    const int32_t beforeA = a->GetStrength() + 300, beforeB = b->GetStrength() + 900;
    info->m_StrengthBeforeByArmy.Set(static_cast<uint32_t>(a->m_nId), beforeA);
    info->m_StrengthBeforeByArmy.Set(static_cast<uint32_t>(b->m_nId), beforeB);
    info->m_UnitsBeforeByArmy.Set(static_cast<uint32_t>(a->m_nId), a->GetUnitCount() + 2);
    info->m_UnitsBeforeByArmy.Set(static_cast<uint32_t>(b->m_nId), b->GetUnitCount() + 5);
    info->m_bOutcome = 1;
    const int32_t idA = a->m_nId, idB = b->m_nId, afterA = a->GetStrength(), afterB = b->GetStrength();
    EnterWorld(CWrldStartInfo::BattleReturn(std::move(info), campaign));
    ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
    auto* report = dynamic_cast<CDDDlgBattleReport*>(World()->GetCurrentDialog());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->m_nFirstStrengthBefore, beforeA);
    EXPECT_EQ(report->m_nSecondStrengthBefore, beforeB);
    EXPECT_EQ(report->m_nFirstStrengthAfter, afterA);
    EXPECT_EQ(report->m_nSecondStrengthAfter, afterB);
    int32_t lost = 0;
    ASSERT_TRUE(report->m_Losses.Find(static_cast<uint32_t>(idA), lost));
    EXPECT_EQ(lost, 2);
    ASSERT_TRUE(report->m_Losses.Find(static_cast<uint32_t>(idB), lost));
    EXPECT_EQ(lost, 5);
    double ratio = 0, inverse = 0;
    GAME_ComputeLossRatio(beforeA, beforeB, afterA, afterB, ratio, inverse);
    EXPECT_DOUBLE_EQ(report->m_dFirstEfficiency, ratio);
    EXPECT_TRUE(report->m_bVictory);
    StopShell();
}

// The record's copies are deep: a kind-2 copy survives clearing its source; assigning over a payload
// frees it (AddressSanitizer sees any leak or double free).
TEST(WrldStartInfo, AssignAndClearAreDeepCopies)
{
    auto info = std::make_unique<CWrldBattleReturnInfo>();
    info->m_StrengthBeforeByArmy.Set(7, 700);
    info->m_UnitsBeforeByArmy.Set(7, 12);
    info->m_SideAGeneralIds.PushBack(3);
    info->m_SideBGeneralIds.PushBack(9);
    info->m_nCastleId = 4;
    std::unique_ptr<CWrldStartInfo> source(CWrldStartInfo::BattleReturn(std::move(info), nullptr));
    CWrldStartInfo copy;
    copy.Assign(*source);
    source->Clear();
    EXPECT_EQ(source->GetKind(), CWrldStartInfo::KIND_NONE);
    EXPECT_EQ(source->GetBattleReturn(), nullptr);
    ASSERT_EQ(copy.GetKind(), CWrldStartInfo::KIND_BATTLE_RETURN);
    ASSERT_NE(copy.GetBattleReturn(), nullptr);
    int32_t value = 0;
    EXPECT_TRUE(copy.GetBattleReturn()->m_StrengthBeforeByArmy.Find(7, value));
    EXPECT_EQ(value, 700);
    EXPECT_TRUE(copy.GetBattleReturn()->m_SideAGeneralIds.Contains(3));
    EXPECT_TRUE(copy.GetBattleReturn()->m_SideBGeneralIds.Contains(9));
    EXPECT_EQ(copy.GetBattleReturn()->m_nCastleId, 4);

    // Over the kind-2 payload: a kind-3 pair (the old payload is freed), then a kind-1 record.
    std::unique_ptr<CWrldStartInfo> load(CWrldStartInfo::LoadFile(5, 3827));
    copy.Assign(*load);
    EXPECT_EQ(copy.GetBattleReturn(), nullptr);
    ASSERT_NE(copy.GetSlot(), nullptr);
    EXPECT_NE(copy.GetSlot(), load->GetSlot());
    EXPECT_EQ(copy.GetPairFirst(), 5);
    EXPECT_EQ(copy.GetFileId(), 3827);
    CCampaignData campaign;
    std::unique_ptr<CWrldStartInfo> fresh(
        CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_NEW_CAMPAIGN, 0, &campaign));
    copy.Assign(*fresh);
    EXPECT_EQ(copy.GetSlot(), nullptr);
    EXPECT_EQ(copy.GetCampaign(), &campaign);
    EXPECT_EQ(copy.TakeCampaign(), &campaign);
    EXPECT_EQ(copy.GetCampaign(), nullptr);
    EXPECT_EQ(fresh->GetCampaign(), &campaign); // the source still refers to it
}

// ---- the timed update ----------------------------------------------------------------------------------

TEST_F(WorldMapMode, TenFramesOfTwentyMillisecondsRunTenUpdates)
{
    EnterWithSuccessor();
    const int before = World()->GetTimedUpdateCount();
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(FrameAfter(20), S_OK);
    EXPECT_EQ(World()->GetTimedUpdateCount() - before, 10);
    StopShell();
}

// A frame 45 ms late runs one update and leaves the due time 25 ms behind: the next frame, even at once,
// runs another.
TEST_F(WorldMapMode, ALateFrameIsCaughtUpByTheNext)
{
    EnterWithSuccessor();
    ASSERT_EQ(FrameAfter(20), S_OK);
    const int before = World()->GetTimedUpdateCount();
    const DWORD due = World()->GetLastUpdateTick();
    ASSERT_EQ(FrameAfter(45), S_OK);
    EXPECT_EQ(World()->GetTimedUpdateCount() - before, 1);
    EXPECT_EQ(World()->GetLastUpdateTick(), due + 20);
    ASSERT_EQ(FrameAfter(0), S_OK);
    EXPECT_EQ(World()->GetTimedUpdateCount() - before, 2);
    ASSERT_EQ(FrameAfter(0), S_OK);
    EXPECT_EQ(World()->GetTimedUpdateCount() - before, 2);
    StopShell();
}

// A notice open from tick 1105 to 3105 holds the updates, whether it is modal (the shell then runs no map
// frame at all while it is open) or not. When it closes the due time restarts from that moment: the
// frames at 3105 ... 3114 run at most one update, and 20 ms frames then run one each.
TEST_F(WorldMapMode, NoBurstOfUpdatesAfterALongNotice)
{
    for (const bool modal : {true, false})
    {
        SCOPED_TRACE(modal ? "modal" : "not modal");
        EnterWithSuccessor();
        m_Clock.Set(1105);
        CDDDlgNotice* notice = UI_NewSmallNotice(u"a long notice");
        notice->SetModal(modal);
        World()->NewDialog(notice);
        const int before = World()->GetTimedUpdateCount();
        for (int i = 0; i < 19; ++i)
            ASSERT_EQ(FrameAfter(100), S_OK);
        EXPECT_EQ(World()->GetTimedUpdateCount(), before);
        ASSERT_EQ(World()->GetCurrentDialog(), notice);
        notice->RequestClose();
        ASSERT_EQ(FrameAfter(100), S_OK); // 3105: the notice closes
        ASSERT_EQ(World()->GetCurrentDialog(), nullptr);
        for (int i = 0; i < 9; ++i)
            ASSERT_EQ(FrameAfter(1), S_OK); // 3106 ... 3114
        EXPECT_LE(World()->GetTimedUpdateCount() - before, 1);
        EXPECT_EQ(World()->GetLastUpdateTick(), 3105u);
        ASSERT_EQ(FrameAfter(11), S_OK); // 3125
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(FrameAfter(20), S_OK);
        EXPECT_EQ(World()->GetTimedUpdateCount() - before, 4);
        EXPECT_EQ(World()->GetLastUpdateTick(), 3185u);
        StopShell();
    }
}

// The tick difference is unsigned: across the 32-bit wrap the cadence holds.
TEST_F(WorldMapMode, TheTickWrapsSafely)
{
    m_Clock.Set(0xFFFFFFF0u);
    EnterWithSuccessor();
    ASSERT_EQ(World()->GetLastUpdateTick(), 0xFFFFFFF0u);
    const int before = World()->GetTimedUpdateCount();
    EXPECT_FALSE(World()->TimedUpdate(0xFFFFFFFFu));
    EXPECT_TRUE(World()->TimedUpdate(0x00000004u));
    EXPECT_EQ(World()->GetLastUpdateTick(), 0x00000004u);
    EXPECT_FALSE(World()->TimedUpdate(0x00000010u));
    EXPECT_EQ(World()->GetTimedUpdateCount() - before, 1);
    StopShell();
}

// Under autoplay a queued dialog is deleted unopened; otherwise the queue opens one dialog at a time, the
// next only when the first has closed.
TEST_F(WorldMapMode, ThePopupQueueOpensOneDialogAtATime)
{
    EnterWithSuccessor();
    World()->GetPopupQueue().Push(std::make_unique<CDlgHelp>(0));
    World()->GetPopupQueue().Push(std::make_unique<CDlgHelp>(1));
    ASSERT_EQ(FrameAfter(20), S_OK);
    auto* first = dynamic_cast<CDlgHelp*>(World()->GetCurrentDialog());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetKind(), 0);
    ASSERT_EQ(FrameAfter(CDlgHelp::SLIDE_MS), S_OK);
    ASSERT_EQ(FrameAfter(20), S_OK);
    EXPECT_EQ(World()->GetCurrentDialog(), first);
    Click(500, 300);
    ASSERT_EQ(FrameAfter(20), S_OK);
    ASSERT_EQ(FrameAfter(20), S_OK);
    auto* second = dynamic_cast<CDlgHelp*>(World()->GetCurrentDialog());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetKind(), 1);
    ASSERT_EQ(FrameAfter(CDlgHelp::SLIDE_MS), S_OK);
    ASSERT_EQ(FrameAfter(20), S_OK);
    Click(500, 300);
    ASSERT_EQ(FrameAfter(20), S_OK);

    World()->SetAutoPlay(true);
    World()->GetPopupQueue().Push(std::make_unique<CDlgHelp>(2));
    ASSERT_EQ(FrameAfter(20), S_OK);
    EXPECT_EQ(World()->GetCurrentDialog(), nullptr);
    EXPECT_TRUE(World()->GetPopupQueue().IsEmpty());
    StopShell();
}

// ---- the campaign's changed persons ------------------------------------------------------------------

// The model marks persons changed whatever mode is current. What was marked before the map showed the
// campaign is dropped on the map's first pass; what is marked while it shows it stays listed for the
// screens until a dialog closes.
TEST_F(WorldMapMode, TheChangedPersonsHoldWhatChangedWhileTheMapShowsTheCampaign)
{
    CCampaignData* campaign = SampleCampaign();
    ASSERT_NE(campaign, nullptr);
    ASSERT_GE(campaign->GetPersons().GetCount(), 2);
    CPerson* before = campaign->GetPersons().GetAt(1);
    CPerson* during = campaign->GetPersons().GetAt(2);
    before->SetSoldierCount(before->GetSoldierCount() + 1);
    ASSERT_TRUE(campaign->GetChangedPersons().Contains(before));
    EnterWorld(CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_SUCCESSOR, 0, campaign));
    ASSERT_NE(World(), nullptr);
    ASSERT_EQ(World()->GetCampaign(), campaign);
    ASSERT_EQ(FrameAfter(20), S_OK);
    EXPECT_EQ(campaign->GetChangedPersons().GetCount(), 0);
    during->SetSoldierCount(during->GetSoldierCount() + 1);
    ASSERT_EQ(FrameAfter(20), S_OK);
    ASSERT_EQ(FrameAfter(20), S_OK);
    EXPECT_EQ(campaign->GetChangedPersons().GetCount(), 1);
    EXPECT_TRUE(campaign->GetChangedPersons().Contains(during));
    StopShell();
}

// ---- the campaign's end -----------------------------------------------------------------------------

// Losing the last city ends the campaign lost; owning everything ends it won; developer mode never
// leaves. The campaign passes to the campaign-end mode, which deletes it; the map touches it no more.
TEST_F(WorldMapMode, TheCampaignEndsWhenLostOrWon)
{
    enum class EState
    {
        Lost,
        Won,
        DeveloperLost,
    };
    for (EState state : {EState::Lost, EState::Won, EState::DeveloperLost})
    {
        EnterWithSuccessor();
        CCampaignData* campaign = World()->GetCampaign();
        const int32_t player = campaign->GetPlayerNationId();
        CNation* playerNation = campaign->GetNations().FindById(player);
        CNation* other = nullptr;
        for (CNation* nation : campaign->GetNations())
            if (nation->GetId() != player)
                other = nation;
        ASSERT_NE(other, nullptr);
        for (CCastle* castle : campaign->GetCastles())
        {
            if (state == EState::Won)
                castle->SetOwnerNation(playerNation);
            else if (castle->GetOwnerNationId() == player)
                castle->SetOwnerNation(other);
        }
        if (state == EState::DeveloperLost)
            World()->SetDeveloperMode(true);
        ASSERT_EQ(FrameAfter(20), S_OK);
        if (state == EState::DeveloperLost)
        {
            EXPECT_FALSE(World()->IsChangeRequested());
            EXPECT_NE(World()->GetCampaign(), nullptr);
            StopShell();
            continue;
        }
        ASSERT_TRUE(World()->IsChangeRequested());
        EXPECT_TRUE(World()->IsLeaving());
        EXPECT_EQ(World()->GetCampaign(), nullptr);
        CPrevModeData* record = World()->GetPrevModeData();
        EXPECT_EQ(record->m_nNextModeId, MODE_CMPGNEND);
        auto* end = dynamic_cast<CCmpgnEndData*>(record->m_pModeData);
        ASSERT_NE(end, nullptr);
        EXPECT_FALSE(end->m_bRetired);
        EXPECT_EQ(end->m_bVictory, state == EState::Won);
        EXPECT_EQ(end->m_pCampaign, campaign);
        // Frames, a dialog closing and a save after the hand-over leave the campaign alone.
        EXPECT_FALSE(World()->SaveCampaignToFile(FILEID_CAMPAIGN_MASTER_LIST));
        EXPECT_FALSE(World()->TimedUpdate(GetTickCount() + 1000));
        ASSERT_EQ(FrameAfter(20), S_OK);
        EXPECT_EQ(g_nCurrentModeId, MODE_CMPGNEND);
        StopShell();
    }
}

// ---- saving and loading ---------------------------------------------------------------------------------

// Saved into a slot and loaded back through the campaign loader's record: write -> read -> write gives the
// same bytes, and the slot holds one campaign.
TEST_F(WorldMapMode, ASavedSlotLoadsBackAndWritesTheSameBytes)
{
    CCampaignData* campaign = SampleCampaign();
    ASSERT_NE(campaign, nullptr);
    EnterWorld(CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_NEW_CAMPAIGN, 0, campaign));
    ASSERT_NE(World(), nullptr);
    const int slotFile = CSavedGameSlotInfo::GetSavedCampaignFileId(1, 2);
    CPathResolver::Get().CreateFolders("data\\cmn\\profile1");
    ASSERT_TRUE(World()->SaveCampaignToFile(slotFile));
    const std::filesystem::path path = CPathResolver::Get().Resolve(FILE_GetFileName(slotFile));
    const std::vector<char> first = Bytes(path);
    ASSERT_FALSE(first.empty());
    const int32_t id = World()->GetCampaign()->GetCampaignId();
    StopShell();

    EnterWorld(CWrldStartInfo::LoadFile(-1, slotFile));
    ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
    ASSERT_NE(World(), nullptr);
    ASSERT_NE(World()->GetCampaign(), nullptr) << World()->GetInitFailure();
    EXPECT_EQ(World()->GetCampaign()->GetCampaignId(), id);
    ASSERT_TRUE(World()->SaveCampaignToFile(slotFile));
    EXPECT_EQ(Bytes(path), first);
    CRandomStreams readSet; // the test's read draws from a set of its own, not the map's
    CRandomScope randomScope(readSet);
    CCampaignDataList list;
    CMyFile in;
    ASSERT_TRUE(FILE_OpenById(in, slotFile, "rb"));
    ASSERT_TRUE(list.Read(in));
    EXPECT_EQ(list.GetCount(), 1);
    list.Clear(true);
    StopShell();
}

// The master list keeps one copy of the campaign, at the end, and the others in their order; a master
// list that does not read stays untouched and the save fails.
TEST_F(WorldMapMode, TheMasterListKeepsOneCopyAtTheEndAndADamagedOneIsLeftAlone)
{
    EnterWithSuccessor();
    const int32_t id = World()->GetCampaign()->GetCampaignId();
    ASSERT_TRUE(World()->SaveCampaignToFile(FILEID_CAMPAIGN_MASTER_LIST));
    ASSERT_TRUE(World()->SaveCampaignToFile(FILEID_CAMPAIGN_MASTER_LIST));
    {
        CRandomStreams readSet; // the test's read draws from a set of its own, not the map's
        CRandomScope randomScope(readSet);
        CCampaignDataList list;
        CMyFile in;
        ASSERT_TRUE(FILE_OpenById(in, FILEID_CAMPAIGN_MASTER_LIST, "rb"));
        ASSERT_TRUE(list.Read(in));
        std::vector<int32_t> ids;
        for (CCampaignData* c : list)
            ids.push_back(c->GetCampaignId());
        list.Clear(true);
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.back(), id);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1);
    }
    const std::filesystem::path path =
        CPathResolver::Get().Resolve(FILE_GetFileName(FILEID_CAMPAIGN_MASTER_LIST));
    std::vector<char> damaged = Bytes(path);
    damaged.resize(damaged.size() / 2);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
    }
    EXPECT_FALSE(World()->SaveCampaignToFile(FILEID_CAMPAIGN_MASTER_LIST));
    EXPECT_EQ(Bytes(path), damaged);
    StopShell();
}

// A write that fails half-way (the file size limit of the process is reached) reports failure and keeps
// the previous slot.
TEST_F(WorldMapMode, AFailingWriteKeepsThePreviousSlot)
{
    EnterWithSuccessor();
    const int slotFile = CSavedGameSlotInfo::GetSavedCampaignFileId(1, 3);
    CPathResolver::Get().CreateFolders("data\\cmn\\profile1");
    ASSERT_TRUE(World()->SaveCampaignToFile(slotFile));
    const std::filesystem::path path = CPathResolver::Get().Resolve(FILE_GetFileName(slotFile));
    const std::vector<char> before = Bytes(path);
    ASSERT_GT(before.size(), 4096u);
    World()->GetCampaign()->GetDate().SetYear(World()->GetCampaign()->GetDate().GetYear() + 1);
    struct rlimit old = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = World()->SaveCampaignToFile(slotFile);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Bytes(path), before);
    StopShell();
}

// ---- failures -------------------------------------------------------------------------------------------

// A missing background, a missing slot, a record without its pair and a campaign outside the id plan:
// the map does not start, a notice names the file or the reason, and the shell goes back to where the
// player came from (a successor: the main menu; a saved game: the campaign loader; a new campaign: the
// campaign menu).
TEST_F(WorldMapMode, AMapThatCannotStartGoesBackWithANotice)
{
    struct SCase
    {
        const char* name;
        int back;
        const char* expected; // part of the notice
    };
    const SCase cases[] = {
        {"missing background", MODE_MENU, "wrld_bkgnd_big.bmp"},
        {"missing slot", MODE_CLOAD, "saved_game.ste is missing"},
        {"no pair", MODE_CLOAD, "names no saved game"},
        {"outside the id plan", MODE_CMENU, "army id 20000"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWrldStartInfo* start = nullptr;
        const std::string which = c.name;
        if (which == "missing background")
        {
            RemoveFile(CDDModeWrld::BACKGROUND_PATH);
            start = CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_SUCCESSOR, 0, SampleCampaign());
        }
        else if (which == "missing slot")
            // The last slot of profile 1: the fixture takes the court's saved game out of each test's copy.
            start = CWrldStartInfo::LoadFile(-1, CSavedGameSlotInfo::GetSavedCampaignFileId(1, 4));
        else if (which == "no pair")
            start = CWrldStartInfo::LoadWithoutSlot();
        else
        {
            CCampaignData* campaign = SampleCampaign();
            ASSERT_NE(campaign, nullptr);
            (*campaign->GetWorldArmies().begin())->SetId(20000);
            start = CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_NEW_CAMPAIGN, 0, campaign);
        }
        EnterWorld(start);
        ASSERT_NE(World(), nullptr);
        EXPECT_NE(World()->GetInitFailure().find(c.expected), std::string::npos) << World()->GetInitFailure();
        ASSERT_TRUE(World()->IsChangeRequested());
        EXPECT_EQ(World()->GetPrevModeData()->m_nNextModeId, c.back);
        ASSERT_EQ(Frame(), S_OK);
        EXPECT_EQ(g_nCurrentModeId, c.back);
        const std::u16string notice = GAME_TakePlayerNotice();
        const std::string expected = c.expected;
        EXPECT_NE(notice.find(std::u16string(expected.begin(), expected.end())), std::u16string::npos);
        StopShell();
        if (which == "missing background")
            RestoreFile(CDDModeWrld::BACKGROUND_PATH);
        CPathResolver::Get().ClearCache();
    }
}
