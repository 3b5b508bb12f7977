// The campaign-end mode (mode 16) on the generated sample data: the splash by cause, the report and its
// arithmetic, the closing question and the continuation with a successor, whose campaign the world map
// takes over and the campaign runner then runs for a year with its strict checks.
#include "FrontEndFixture.h"

#include "base/MyFile.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignRunner.h"
#include "campaign/CampaignStart.h"
#include "campaign/Castle.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "people/HistoryList.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgSuccessorSel.h"
#include "engine/DDImageSet.h"
#include "base/MyImage.h"
#include "shell/DDModeCmpgnEnd.h"
#include "shell/ModeIds.h"
#include "shell/WorldModeServices.h"
#include "shell/filedefs.h"

#include "support/CampaignEndSample.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Mode = CDDModeCmpgnEnd;

std::u16string Text(const char* key)
{
    const CStrToIntMap* map = g_pLocalTextManager ? g_pLocalTextManager->GetTagMap() : nullptr;
    int32_t index = 0;
    if (!map || !map->Get(key, index))
        return {};
    return g_pLocalTextManager->GetTextBlock(index)->GetText();
}

CPt2i Middle(const CDDSprite* sprite)
{
    return CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
}

// ---- the mode's tables and arithmetic, without a screen

TEST(CampaignEndSplash, TheBackgroundAndTextFollowTheCause)
{
    struct
    {
        bool victory, retired, dead;
        int cause, age;
        const char* background;
        const char* key;
    } const cases[] = {
        {true, true, true, 2, 50, "victory", "LOCALTEXT_CMPGNEND_VICTORY"},
        {false, true, true, 2, 50, "retired", "LOCALTEXT_CMPGNEND_RETIRE"},
        {false, false, false, 2, 50, "empirecollapsed", "LOCALTEXT_CMPGNEND_DEAD_OTHER"},
        {false, false, true, 2, 50, "deadbyassassination", "LOCALTEXT_CMPGNEND_DEAD_BY_ASSASSIN"},
        {false, false, true, 7, 40, "deadbynatural", "LOCALTEXT_CMPGNEND_DEAD_BY_NATURAL_YOUNG"},
        {false, false, true, 7, 41, "deadbynatural", "LOCALTEXT_CMPGNEND_DEAD_BY_NATURAL_OLD"},
        {false, false, true, 9, 30, "deadbybattle", "LOCALTEXT_CMPGNEND_DEAD_BY_ENEMY_FORCES"},
        {false, false, true, 10, 30, "deadbybattle", "LOCALTEXT_CMPGNEND_DEAD_BY_ENEMY_FORCES"},
        {false, false, true, 11, 30, "empirecollapsed", "LOCALTEXT_CMPGNEND_DEAD_BY_NATION_TAKEN_OVER"},
        {false, false, true, 99, 30, "empirecollapsed", "LOCALTEXT_CMPGNEND_DEAD_OTHER"},
        {false, false, true, -1, 30, "empirecollapsed", "LOCALTEXT_CMPGNEND_DEAD_OTHER"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.key << " cause " << c.cause << " age " << c.age);
        const Mode::SSplash s = Mode::ChooseSplash(c.victory, c.retired, c.dead, c.cause, c.age);
        EXPECT_EQ(std::string(s.background),
                  std::string("images\\cmpgnend\\cmpgnend_splash_bkgnd_") + c.background + ".bmp");
        EXPECT_STREQ(s.textKey, c.key);
    }
}

TEST(CampaignEndReport, ChangesAgainstAStartOfZeroUseOneAndNeverDivideByZero)
{
    EXPECT_EQ(Mode::ComputeChange(0, 50), 5000);
    EXPECT_EQ(Mode::ComputeChange(0, 0), 0);
    EXPECT_EQ(Mode::ComputeChange(-20, 10), 3000) << "a negative start counts as 1";
    EXPECT_EQ(Mode::ComputeChange(200, 150), -25);
    EXPECT_EQ(Mode::ComputeChange(3, 2), -33) << "truncated toward zero";
    EXPECT_EQ(Mode::ComputeChange(1, INT32_MAX), INT32_MAX) << "held to the int range";
}

TEST(CampaignEndReport, BandsOfChangesAndBattles)
{
    struct
    {
        int change, band;
    } const changes[] = {{0, 5},      {1, 5},   {199, 5}, {200, 6}, {800, 9},
                         {100000, 9}, {-17, 5}, {-18, 4}, {-90, 0}, {-1000, 0}};
    for (const auto& c : changes)
        EXPECT_EQ(Mode::ChangeBand(c.change), c.band) << c.change;
    EXPECT_EQ(Mode::BattleBand(0, 0), 5) << "a reign without battles";
    EXPECT_EQ(Mode::BattleBand(10, 0), 9);
    EXPECT_EQ(Mode::BattleBand(0, 7), 0);
    EXPECT_EQ(Mode::BattleBand(3, 1), 7);

    CHistory reign;
    reign.m_anCounters[HISTORY_POPULATION_START] = 0;
    reign.m_anCounters[HISTORY_POPULATION_END] = 5; // +500 %: band 7
    reign.m_anCounters[HISTORY_CULTURE_START] = 100;
    reign.m_anCounters[HISTORY_CULTURE_END] = 50; // -50 %: band 3
    reign.m_anCounters[HISTORY_ECONOMY_START] = 100;
    reign.m_anCounters[HISTORY_ECONOMY_END] = 100; // band 5
    const Mode::SBands bands = Mode::ComputeBands(reign);
    EXPECT_EQ(bands.military, 5);
    EXPECT_EQ(bands.cultural, 3);
    EXPECT_EQ(bands.economic, 5);
    EXPECT_EQ(bands.overall, 5) << "round((7 + 3 + 5 + 5) / 4)";
}

// ---- the mode on the sample campaign

class CampaignEnd : public FrontEndTest
{
protected:
    void TearDown() override
    {
        if (g_pCurrentMode)
            StopShell(); // a failed check left the shell running
        ShellTest::TearDown();
    }

    static std::unique_ptr<CCampaignData> SampleCampaign(const std::vector<int>& childAges)
    {
        return cendtest::SampleCampaign(childAges);
    }
    static CNation* Player(CCampaignData& campaign) { return cendtest::Player(campaign); }

    // The shell with mode 16 first, holding the campaign.
    void Enter(std::unique_ptr<CCampaignData> campaign, bool victory = false, bool retired = false)
    {
        GAME_BuildFontFileMaps();
        g_pRenderer = new CHeadlessRenderer();
        ASSERT_TRUE(SUCCEEDED(g_pRenderer->CreateAppWindow(nullptr, SW_SHOW, GAME_WndProc)));
        ASSERT_TRUE(SUCCEEDED(g_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true)));
        auto* prev = new CPrevModeData();
        auto* data = new CCmpgnEndData();
        data->m_bVictory = victory;
        data->m_bRetired = retired;
        data->m_pCampaign = campaign.release();
        prev->m_pModeData = data;
        ASSERT_EQ(GAME_Init(prev, MODE_CMPGNEND), S_OK);
        ASSERT_EQ(g_nCurrentModeId, MODE_CMPGNEND);
        ASSERT_EQ(Frame(), S_OK);
    }

    Mode* End() { return dynamic_cast<Mode*>(g_pCurrentMode); }
    CDDDlgMessageWithOptions* Question()
    {
        return dynamic_cast<CDDDlgMessageWithOptions*>(g_pCurrentMode->GetCurrentDialog());
    }

    // Splash -> report -> the closing question.
    void ToQuestion()
    {
        Click(10, 10);
        ASSERT_TRUE(End()->IsReportShown());
        CDDSprite* ok = End()->GetScene()->GetSprite(Mode::OK_SPRITE_ID);
        ASSERT_NE(ok, nullptr);
        Click(Middle(ok).x, Middle(ok).y);
        ASSERT_NE(Question(), nullptr);
    }

    // The question's option n chosen and confirmed.
    void Answer(int n)
    {
        CDDDlgMessageWithOptions* q = Question();
        const CPt2i option = Middle(q->GetOptionSprite(n));
        Click(option.x, option.y);
        const CPt2i ok = Middle(q->GetSprite(CDDDlgMessageWithOptions::OK_BUTTON_ID));
        Click(ok.x, ok.y);
        ASSERT_EQ(Frame(), S_OK); // the dialog closes and the mode asks for the next one
        ASSERT_EQ(Frame(), S_OK); // the next mode starts
    }

    std::u16string SplashText() { return End()->GetScene()->GetTextBlock(Mode::CAUSE_BLOCK_ID)->GetText(); }
};

// Font rasterisers of other versions move glyph edges a little.
constexpr rt::GoldenTolerance SCREEN_TOLERANCE{16, 1024 * 768 / 500};

TEST_F(CampaignEnd, ADeadRulerSplashThenReportThenASuccessorBackOnTheWorldMap)
{
    auto campaign = SampleCampaign({30, 22, 12});
    ASSERT_NE(campaign, nullptr);
    CNation* nation = Player(*campaign);
    CPerson* ruler = nation->GetRuler();
    const int32_t rulerId = ruler->GetId();
    const int32_t nationId = nation->GetId();
    const int32_t campaignId = campaign->GetCampaignId();
    ruler->Die(7, -1, true);
    ASSERT_EQ(campaign->GetPlayerDeadRulerId(), rulerId);
    Enter(std::move(campaign));

    EXPECT_EQ(End()->GetRuler()->GetId(), rulerId);
    EXPECT_EQ(SplashText(), Text("LOCALTEXT_CMPGNEND_DEAD_BY_NATURAL_OLD"));
    // The reign record is closed at the campaign date.
    ASSERT_NE(End()->GetReign(), nullptr);
    EXPECT_EQ(End()->GetReign()->m_end, End()->GetCampaign()->GetDate());
    EXPECT_EQ(End()->GetReign()->m_anCounters[HISTORY_POPULATION_END], nation->GetTotalPopulation());
    rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), "cmpgnend_splash.png", SCREEN_TOLERANCE);

    // Without victory the first click shows the report; further clicks outside OK change nothing.
    Click(500, 300);
    ASSERT_TRUE(End()->IsReportShown());
    EXPECT_FALSE(End()->IsVideoPlayed());
    EXPECT_TRUE(End()->GetScene()->GetTextBlock(Mode::CAUSE_BLOCK_ID)->IsHidden());
    EXPECT_EQ(End()->GetScene()->GetTextBlock(Mode::DESCRIPTION_BLOCK_ID)->GetText(),
              End()->GetRulerDescription());
    EXPECT_FALSE(End()->GetRulerDescription().empty());
    ASSERT_EQ(Frame(), S_OK);
    rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), "cmpgnend_report.png", SCREEN_TOLERANCE);
    Click(300, 300);
    Click(10, 760);
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
    EXPECT_EQ(End()->GetScene()->GetSprite(Mode::OK_SPRITE_ID)->GetCol(), 0);

    // The closing question offers the two adult children; the family draws are counted on stream 0.
    WLIB_SeedRandom(0, 4242);
    CDDSprite* ok = End()->GetScene()->GetSprite(Mode::OK_SPRITE_ID);
    Click(Middle(ok).x, Middle(ok).y);
    auto* choice = dynamic_cast<CDDDlgSuccessorSel*>(g_pCurrentMode->GetCurrentDialog());
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(End()->GetCandidates().GetCount(), 2);
    EXPECT_EQ(choice->GetOptionCount(), 2);
    CPerson* successor = End()->GetCandidates().GetAt(2); // the more popular: the 22-year-old
    // Each portrait carries the royal child's icon and the mood; a right click on one opens that
    // child's card over the choice, and it closes back to the choice.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NE(choice->GetSprite(CDDDlgSuccessorSel::CHILD_ICON_SPRITE_BASE + i), nullptr) << i;
        EXPECT_NE(choice->GetSprite(CDDDlgSuccessorSel::MOOD_SPRITE_BASE + i), nullptr) << i;
        // The small portrait shows one of its picture's two cells, not both side by side.
        const CDDSprite* portrait = choice->GetSprite(CDDDlgSuccessorSel::PORTRAIT_SPRITE_BASE + i);
        ASSERT_TRUE(portrait && portrait->GetImageSet() && portrait->GetImageSet()->GetImage()) << i;
        EXPECT_EQ(portrait->GetWidth() * 2, portrait->GetImageSet()->GetImage()->GetWidth()) << i;
    }
    const CPt2i secondPortrait = Middle(choice->GetSprite(CDDDlgSuccessorSel::PORTRAIT_SPRITE_BASE + 1));
    EXPECT_EQ(choice->ChildAt(secondPortrait), successor);
    EXPECT_EQ(choice->ChildAt(CPt2i(0, 0)), nullptr);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, secondPortrait.x, secondPortrait.y);
    Send(WM_RBUTTONUP, 0, secondPortrait.x, secondPortrait.y);
    ASSERT_NE(choice->GetChild(), nullptr) << "the card";
    delete choice->SetChild(nullptr);
    EXPECT_EQ(successor->GetAge(), 22);
    const int32_t successorId = successor->GetId();
    int32_t married = 0, children = 0;
    End()->GetMarried().Find(static_cast<uint32_t>(successorId), married);
    End()->GetChildrenToCreate().Find(static_cast<uint32_t>(successorId), children);

    const CPt2i option = Middle(choice->GetOptionSprite(2));
    Click(option.x, option.y);
    const CPt2i confirm = Middle(choice->GetSprite(CDDDlgMessageWithOptions::OK_BUTTON_ID));
    Click(confirm.x, confirm.y);
    ASSERT_EQ(Frame(), S_OK); // the choice closes: the succession, then the request for the world map
    EXPECT_TRUE(g_pCurrentMode->IsChangeRequested());
    EXPECT_EQ(WLIB_GetRandomCount(), 8) << "pinned: the draws of the decisions and the family";
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
    CWorldModeServices* world = g_pCurrentMode->GetWorldModeServices();
    ASSERT_NE(world, nullptr);
    CCampaignData* handed = world->GetCampaign();
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->GetCampaignId(), campaignId);
    EXPECT_EQ(handed->GetPlayerDeadRulerId(), -1);
    EXPECT_EQ(handed->GetPersons().FindById(rulerId), nullptr) << "the dead ruler has left the campaign";
    CNation* player = handed->GetNations().FindById(nationId);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetRuler(), nullptr);
    EXPECT_EQ(player->GetRuler()->GetId(), successorId);
    EXPECT_EQ(player->GetRuler()->GetJob(), 16);
    int family = 0;
    for (CPerson* p : handed->GetPersons())
        if (p->IsChildOf(successorId))
            ++family;
    EXPECT_EQ(family, married ? children : 0);
    EXPECT_EQ(player->GetRuler()->m_nSpouseId >= 0, married != 0);
    std::string error;
    EXPECT_TRUE(CCampaignRunner::CheckPersons(*handed, error)) << error;
    EXPECT_TRUE(CCampaignRunner::CheckMembers(*handed, error)) << error;

    // The handed-back campaign, written and run for a year with the runner's strict checks.
    const std::string path = (m_Dir / "succession.cmp").string();
    {
        CCampaignDataList list;
        list.AddTail(handed);
        CMyFile out;
        ASSERT_TRUE(out.Open(path.c_str(), "wb"));
        ASSERT_TRUE(list.Write(out));
        ASSERT_TRUE(out.Close());
        list.Clear(false);
    }
    StopShell();
    CCampaignRunner runner;
    ASSERT_TRUE(runner.Load(path.c_str(), campaignId, 7, error)) << error;
    runner.SetPlayerNation(nationId);
    for (int month = 1; month <= 12; ++month)
    {
        SCampaignTurnReport report;
        ASSERT_TRUE(runner.RunTurn(report, error)) << "month " << month << ": " << error;
    }
}

TEST_F(CampaignEnd, NoChildrenOrOnlyUnfitChildrenBringTheExitMessage)
{
    struct
    {
        std::vector<int> ages;
        bool abroad;
        const char* key;
    } const cases[] = {
        {{}, false, "LOCALTEXT_CMPGNEND_DLGCONFIRMEXIT_MAIN_NOCHILDREN"},
        {{14}, false, "LOCALTEXT_CMPGNEND_DLGCONFIRMEXIT_MAIN"},
        {{25}, true, "LOCALTEXT_CMPGNEND_DLGCONFIRMEXIT_MAIN"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        auto campaign = SampleCampaign(c.ages);
        ASSERT_NE(campaign, nullptr);
        CPerson* ruler = Player(*campaign)->GetRuler();
        if (c.abroad)
            for (CPerson* p : campaign->GetPersons())
                if (p->IsChildOf(ruler->GetId()))
                    p->SetNationId(campaign->GetPlayerNationId() + 1);
        ruler->Die(9, -1, true);
        Enter(std::move(campaign));
        EXPECT_EQ(SplashText(), Text("LOCALTEXT_CMPGNEND_DEAD_BY_ENEMY_FORCES"));
        ToQuestion();
        EXPECT_EQ(End()->GetCandidates().GetCount(), 0);
        EXPECT_EQ(End()->GetExitMessageKey(), c.key);
        EXPECT_EQ(Question()->GetOptionCount(), 1);
        Answer(1);
        EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
        StopShell();
    }
}

// A campaign whose ruler cannot be found (no dead ruler, no player's nation) shows the collapsed empire
// and offers only the end.
TEST_F(CampaignEnd, AMissingRulerShowsTheCollapsedEmpireAndOffersOnlyTheEnd)
{
    auto campaign = SampleCampaign({30});
    ASSERT_NE(campaign, nullptr);
    campaign->SetPlayerNationId(-1);
    Enter(std::move(campaign), false, true);
    EXPECT_EQ(End()->GetRuler(), nullptr);
    EXPECT_EQ(SplashText(), Text("LOCALTEXT_CMPGNEND_DEAD_OTHER"));
    ToQuestion();
    EXPECT_EQ(End()->GetExitMessageKey(), "LOCALTEXT_CMPGNEND_DLGCONFIRMEXIT_MAIN_NOCHILDREN");
    Answer(1);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
    StopShell();
}

// The reign summary of a ruler who retires after six months of a sample campaign: his reign began with
// the campaign, so he has been on the throne for half a year (which the report rounds to 1), and the
// changes compare the nation's figures now with those of the campaign's start, so they stay within what
// half a year can do. (The sample reigns once began five years before the campaign without start
// figures: "Years on the throne 6" and a happiness change of +2800 %, against a start of 0 counted as 1.)
TEST_F(CampaignEnd, SixMonthsOfASampleCampaignAreHalfAYearOnTheThroneWithModestChanges)
{
    std::vector<uint8_t> bytes;
    {
        CCampaignRunner runner;
        std::string error;
        ASSERT_TRUE(runner.Load("data\\wrld\\wrld_data_CampaignStartMasterList.ste", 0, 7, error)) << error;
        ASSERT_TRUE(runner.SetPlayerNation(runner.GetCampaign()->GetPlayerNationId()));
        runner.SetStepsPerTurn(3);
        for (int turn = 0; turn < 2; ++turn)
        {
            SCampaignTurnReport report;
            ASSERT_TRUE(runner.RunTurn(report, error)) << error;
        }
        ASSERT_TRUE(runner.GetBytes(bytes));
    }
    CCampaignDataList list;
    CMyFile in;
    in.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(list.Read(in, nullptr));
    std::unique_ptr<CCampaignData> campaign(list.GetCampaign(0));
    ASSERT_NE(campaign, nullptr);
    list.RemoveById(0, false);
    Enter(std::move(campaign), false, true);
    const CHistory* reign = End()->GetReign();
    ASSERT_NE(reign, nullptr);
    EXPECT_EQ(reign->m_end.MonthsSince(reign->m_start), 6);
    Click(10, 10);
    ASSERT_TRUE(End()->IsReportShown());

    auto value = [&](int32_t id) {
        const CTextBlock* block = End()->GetScene()->GetTextBlock(id);
        EXPECT_NE(block, nullptr) << id;
        std::string digits; // "%9d" or "%+7d%%": the sign and the digits
        for (char ch : block ? WLIB_WideToAnsiString(block->GetText()) : std::string("x"))
            if (ch == '-' || (ch >= '0' && ch <= '9'))
                digits += ch;
        return digits.empty() ? INT32_MIN : std::stoi(digits);
    };
    EXPECT_EQ(value(38), 1) << "years on the throne: (6 + 6) / 12";
    const struct
    {
        int32_t id;
        const char* what;
    } changes[] = {{46, "population"}, {47, "culture"}, {48, "happiness"}, {49, "economy"}};
    for (const auto& c : changes)
    {
        const int change = value(c.id);
        EXPECT_GT(change, -100) << c.what;
        EXPECT_LT(change, 100) << c.what << " changes by less than double in half a year";
    }
    StopShell();
}

// A victory plays the ending clip on the first click; clicks do not stop it, Escape does, and the report
// follows; its OK leads straight to the main menu.
TEST_F(CampaignEnd, AVictoryPlaysTheClipThenTheReportThenTheMainMenu)
{
    auto campaign = SampleCampaign({30});
    ASSERT_NE(campaign, nullptr);
    Enter(std::move(campaign), true);
    EXPECT_EQ(SplashText(), Text("LOCALTEXT_CMPGNEND_VICTORY"));
    Click(10, 10);
    EXPECT_TRUE(End()->IsVideoPlayed());
    EXPECT_TRUE(g_pCurrentMode->IsVideoPlaying());
    Click(10, 10);
    EXPECT_TRUE(g_pCurrentMode->IsVideoPlaying()) << "not skippable by a click";
    EXPECT_FALSE(End()->IsReportShown());
    Send(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(g_pCurrentMode->IsVideoPlaying());
    ASSERT_TRUE(End()->IsReportShown());
    CDDSprite* ok = End()->GetScene()->GetSprite(Mode::OK_SPRITE_ID);
    Click(Middle(ok).x, Middle(ok).y);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
    StopShell();
}
} // namespace
