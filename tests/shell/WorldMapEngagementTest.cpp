// Engagements on the world map with sample campaign 0: the player's land engagement asks the
// command-battle question; without a battle mode (the shell's stand-in launcher) its command option is
// greyed and declining resolves the battle and opens the report, whose closing books it; with a (fake)
// battle mode commanding hands the description and the campaign over exactly once; the report after a
// battle books the result.
#include "FrontEndFixture.h"
#include "battlemode/SuiteTreeFixture.h"
#include "battlemode/DDModeAfbt.h"
#include "battlemode/DDModeBattle3D.h"
#include "battlemode/DDModeTctc.h"

#include "base/MyFile.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "battle/BattleDeployment.h"
#include "battle/BattleRunner.h"
#include "battle/BattleSession.h"
#include "battle/FormationSet.h"
#include "battle/BattleInfo.h"
#include "battle/BattleOutcome.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "campaign/CampaignBattleSetUp.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignRunner.h"
#include "campaign/CampaignSession.h"
#include "campaign/Engagement.h"
#include "campaign/PlayerTurn.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDSprite.h"
#include "engine/Scene.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/Reward.h"
#include "shell/DDDlgBattleReport.h"
#include "shell/DDDlgWrldCommandBttle.h"
#include "shell/GameHelpers.h"
#include "shell/BattleLauncher.h"
#include "shell/ModeFactory.h"
#include "shell/ModeIds.h"
#include "shell/ScreenRegistry.h"
#include "shell/WrldStartInfo.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/WrldEngagementFront.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>
#include <memory>
#include <string>

namespace
{

// A battle mode that takes every battle and keeps what it was given.
class CFakeLauncher : public IBattleLauncher
{
public:
    bool Launch(const SBattleDescription& d) override
    {
        descriptions.push_back(d);
        return true;
    }
    std::vector<SBattleDescription> descriptions;
};

// The campaign's bytes as a save writes them (any draws of the writing in a set of their own).
std::vector<uint8_t> CampaignSaveBytes(CCampaignData& campaign)
{
    CRandomStreams scratch;
    CRandomScope scope(scratch);
    CCampaignDataList list;
    list.AddTail(&campaign);
    CMyFile file;
    file.OpenMemoryWrite();
    const bool bWritten = list.Write(file);
    list.Clear(false);
    EXPECT_TRUE(bWritten);
    return file.TakeBytes();
}

// The campaign runner's line of the next turn of the campaign (taken over) going on with the set.
std::string NextTurnLine(std::unique_ptr<CCampaignData> pCampaign, const CRandomStreams& set)
{
    CCampaignRunner runner;
    {
        CRandomStreams current = set;
        CRandomScope scope(current);
        runner.Adopt(std::move(pCampaign)); // goes on from the current set
    }
    SCampaignTurnReport report;
    std::string strError;
    EXPECT_TRUE(runner.RunTurn(report, strError)) << strError;
    return report.ToString();
}

// A world map without a screen: the player's engagement question is put and kept, and a battle
// description is taken, as the map's battle launcher takes it (the campaign then goes with it).
class CCommandingFront : public IEngagementFront
{
public:
    bool AskCommandBattle(const SEngagementQuestion& q) override
    {
        question = q;
        bAsked = true;
        return true;
    }
    bool GoToBattle(const SBattleDescription& d) override
    {
        description = d;
        bLeft = true;
        return true;
    }
    bool HasLeft() const override { return bLeft; }

    SEngagementQuestion question;
    SBattleDescription description;
    bool bAsked = false;
    bool bLeft = false;
};

// The same battle as the road's straight through headless, as the runner fights a campaign battle:
// the arrival's engagement answered "command", the deployment's set-up with the player's deployment
// (the deployment's own default formations), the battle's frames up to the road's, the results filled
// and applied (CBattleRunner::FinishBattle), the return record as the after-battle screen makes it and
// the report booked, every draw in the one set the campaign goes on with (set, in and out). The battle's
// state after its last frame in nHash.
void FightHeadless(CCampaignData& campaign, int32_t nArrivingId, const SLocalDeployment& local, int32_t nFrames,
                   CRandomStreams& set, uint64_t& nHash)
{
    CCommandingFront front;
    {
        CRandomScope scope(set);
        CEngagement engagement(campaign, &front);
        CWorldArmy* arriving = campaign.GetWorldArmies().FindById(nArrivingId);
        ASSERT_NE(arriving, nullptr);
        ASSERT_TRUE(engagement.CheckArrival(*arriving));
        ASSERT_TRUE(front.bAsked);
        engagement.AnswerCommandQuestion(front.question, true);
    }
    ASSERT_TRUE(front.bLeft) << "the battle was commanded";
    CBattleSetupData setup;
    std::string strWhy;
    ASSERT_TRUE(CAMPAIGN_MakeBattleSetupData(front.description, setup, strWhy)) << strWhy;
    setup.SetRandomSet(set);
    CPersonList persons;
    ASSERT_TRUE(CAMPAIGN_CollectSetupPersons(campaign, setup, persons, strWhy)) << strWhy;
    CFormationSet formations;
    ASSERT_TRUE(formations.Load(FILE_GetFileName(FILEID_DEFAULT_FORMATION_LISTS)));
    CBattleInfo info;
    CPersonList battlePersons;
    const bool bBuilt = BATTLE_BuildDescription(setup, persons, formations, local, info, battlePersons, strWhy);
    persons.Clear(false);
    battlePersons.Clear(false);
    ASSERT_TRUE(bBuilt) << strWhy;
    CBattleRunner runner;
    ASSERT_EQ(runner.SetUpFromDescription(info, 1, strWhy), BATTLE_RUNNER_DONE) << strWhy;
    while (runner.GetSession().GetBattleFrame() < nFrames)
    {
        SBattleFrameReport report;
        ASSERT_TRUE(runner.RunFrame(report, strWhy)) << strWhy;
    }
    nHash = runner.GetSession().Hash();
    runner.SetResultsDate(campaign.GetDate().GetYear());
    runner.FinishBattle();
    runner.GetSession().CopyStreamsOut(set);
    const std::unique_ptr<CWrldBattleReturnInfo> ret = CDDModeAfbt::MakeReturnInfo(runner.GetAfterBattleData());
    CRandomScope scope(set);
    CEngagement engagement(campaign);
    engagement.BookReport(engagement.ReportFromReturn(*ret));
}

// The suite's tests share one copy of the sample tree: they read the campaign and the battle's data and
// add only files no other test reads (the log, a battle's record).
class WorldMapEngagement : public KeptPicturesTest<SuiteTreeTest>
{
protected:
    static CDDModeWrld* World() { return dynamic_cast<CDDModeWrld*>(g_pCurrentMode); }

    // Sample campaign 0 on the map; the player's army and an army of another nation, at war, on one
    // spot. A launcher given is registered in place of the shell's stand-in.
    void Enter(std::shared_ptr<IBattleLauncher> pLauncher = nullptr)
    {
        CCampaignData* campaign = Prepare();
        ASSERT_NE(campaign, nullptr);
        EnterWith(CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_SUCCESSOR, 0, campaign), std::move(pLauncher));
        ASSERT_EQ(World()->GetCampaign(), campaign);
    }

    void EnterWith(CWrldStartInfo* start, std::shared_ptr<IBattleLauncher> pLauncher = nullptr)
    {
        GAME_BuildFontFileMaps();
        ASSERT_EQ(StartShell(MODE_MENU), S_OK);
        if (pLauncher)
            GAME_GetScreenRegistry().SetBattleLauncher(std::move(pLauncher));
        g_pCurrentMode->GetPrevModeData()->m_pModeData = start;
        g_pCurrentMode->SignalModeChange(MODE_WORLD);
        ASSERT_EQ(Frame(), S_OK);
        ASSERT_NE(World(), nullptr);
    }

    CCampaignData* Prepare()
    {
        CCampaignData* campaign = CDDModeWrld::ReadCampaignFromFile(FILEID_CAMPAIGN_MASTER_LIST, 0);
        if (campaign && !MeetOnOneSpot(*campaign, own, enemy))
        {
            delete campaign;
            return nullptr;
        }
        if (!campaign)
            return nullptr;
        nOwnId = own->m_nId;
        nEnemyId = enemy->m_nId;
        return campaign;
    }

    // The player's army (the first land army with generals) and the first land army of another nation
    // put at war with it and on its spot. False when the campaign has no such pair.
    static bool MeetOnOneSpot(CCampaignData& campaign, CWorldArmy*& pOwn, CWorldArmy*& pEnemy)
    {
        pOwn = pEnemy = nullptr;
        for (CWorldArmy* army : campaign.GetWorldArmies())
        {
            if (army->m_Generals.GetCount() == 0 || army->m_nKind != CWorldArmy::KIND_LAND ||
                !army->GetNation())
                continue;
            if (!pOwn)
                pOwn = army;
            else if (army->GetNationId() != pOwn->GetNationId())
            {
                pEnemy = army;
                break;
            }
        }
        if (!pOwn || !pEnemy)
            return false;
        campaign.SetPlayerNationId(pOwn->GetNationId());
        campaign.SetActiveNationId(pOwn->GetNationId());
        CNation* a = pOwn->GetNation();
        CNation* b = pEnemy->GetNation();
        a->GetWars().Insert(b->GetId());
        b->GetWars().Insert(a->GetId());
        a->GetMilitaryTreaties().Remove(b->GetId());
        b->GetMilitaryTreaties().Remove(a->GetId());
        pEnemy->SetPosition(pOwn->GetPosition());
        return true;
    }

    // Closes the current dialog as the shell does: its reaction, then its deletion.
    void Close()
    {
        CDDDialog* dialog = World()->GetCurrentDialog();
        ASSERT_NE(dialog, nullptr);
        World()->CallWithStreams([dialog] { World()->HandleDialogClosing(dialog); });
        if (World())
            World()->CloseDialog();
    }

    // The next queued dialog becomes the current one.
    void Serve()
    {
        while (World()->GetCurrentDialog() &&
               !dynamic_cast<CDDDlgWrldCommandBttle*>(World()->GetCurrentDialog()) &&
               !dynamic_cast<CDDDlgBattleReport*>(World()->GetCurrentDialog()))
            World()->CloseDialog(); // the help of the first visit
        if (!World()->GetCurrentDialog())
        {
            ASSERT_EQ(FrameAfter(20), S_OK);
        }
    }

    // The command question of the engagement on the spot, answered "command".
    void Command() { Command(own); }
    void Command(CWorldArmy* arriving)
    {
        ASSERT_TRUE(World()->GetEngagementFront().GetEngagement()->CheckArrival(*arriving));
        Serve();
        auto* question = dynamic_cast<CDDDlgWrldCommandBttle*>(World()->GetCurrentDialog());
        ASSERT_NE(question, nullptr);
        EXPECT_FALSE(question->IsCommandDisabled());
        question->m_bConfirmed = true;
        Close();
    }

    HRESULT FrameAfter(DWORD ms)
    {
        m_Clock.Advance(ms);
        return Frame();
    }

    // What a road leaves for the same battle fought again headless: the campaign's bytes and the map's
    // set when "command" is given, the player's deployment, how far the battle ran and its state, and
    // after the report's closing the map's set and the campaign itself (taken from the map).
    struct SRoadTrace
    {
        std::vector<uint8_t> campaignAtCommand;
        CRandomStreams setAtCommand;
        SLocalDeployment deployment;
        int32_t nBattleFrames = 0;
        uint64_t nBattleHash = 0;
        CRandomStreams setAfter;
        std::unique_ptr<CCampaignData> pCampaignAfter;
        // What the player reads of each side (0 his army, 1 the enemy's): the figures the battle put on
        // the field, the after-battle page's totals (on the field, fallen, fled, survivors, merit), the
        // report's table (before, lost) and the army's soldiers on the map after the report closed
        // (-1 when it is gone); and whether he won.
        int32_t anFielded[2] = {0, 0};
        int32_t anPage[2][5] = {};
        int32_t anReport[2][2] = {{-1, -1}, {-1, -1}};
        int32_t anUnitsBefore[2] = {0, 0};
        int32_t anUnitsAfter[2] = {-1, -1};
        bool bVictory = false;
    };

    // The number at the start of a shown text ("  304", "1200 units").
    static int32_t NumberIn(const CTextBlock* text)
    {
        EXPECT_NE(text, nullptr);
        if (!text)
            return -1;
        const std::u16string& t = text->GetText();
        size_t i = t.find_first_not_of(u' ');
        int32_t n = 0;
        bool bAny = false;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, bAny = true)
            n = n * 10 + (t[i] - u'0');
        EXPECT_TRUE(bAny) << "no number shown";
        return bAny ? n : -1;
    }

    // The whole road (below); with bComputersTurn the battle comes in the enemy nation's turn (its army
    // arrives on the player's) and that turn goes on after the report. A trace given is filled. The
    // battle runs until it is over or for at most nBattleCalls frames of the screen (40 battle frames
    // each).
    void PlayTheRoad(bool bComputersTurn, SRoadTrace* pTrace = nullptr, int nBattleCalls = 5);
    void ExpectTheSameAsFoughtHeadless(SRoadTrace& road);

    CWorldArmy* own = nullptr;
    CWorldArmy* enemy = nullptr;
    int32_t nOwnId = -1;
    int32_t nEnemyId = -1;
};

} // namespace

TEST_F(WorldMapEngagement, WithoutABattleModeDecliningResolvesAndTheReportBooksOnce)
{
    Enter();
    // The shell's start registered the deployment's launcher; taken away, no battle can be commanded.
    ASSERT_NE(GAME_GetScreenRegistry().GetBattleLauncher(), nullptr);
    EXPECT_TRUE(GAME_GetScreenRegistry().CanCommandBattles());
    GAME_ResetBattleLauncher();
    EXPECT_EQ(GAME_GetScreenRegistry().GetBattleLauncher(), nullptr);
    EXPECT_FALSE(GAME_GetScreenRegistry().CanCommandBattles());
    CEngagement* engagement = World()->GetEngagementFront().GetEngagement();
    ASSERT_NE(engagement, nullptr);
    const int32_t nEnemyStrength = enemy->GetStrength();
    ASSERT_TRUE(engagement->CheckArrival(*own));
    Serve();
    auto* question = dynamic_cast<CDDDlgWrldCommandBttle*>(World()->GetCurrentDialog());
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->IsCommandDisabled());
    EXPECT_TRUE(GAME_IsSpriteTranslucent(question->GetSprite(CDDDlgWrldCommandBttle::OK_BUTTON_ID)));
    EXPECT_NE(question->GetSprite(CDDDlgWrldCommandBttle::OK_BUTTON_ID)->GetToolTip(), nullptr);
    Shot("command_battle_question.bmp");
    // Neither the Y key nor a press on the greyed option commands the battle.
    question->HandleMessage(nullptr, WM_CHAR, 'Y', 0, nullptr);
    EXPECT_FALSE(question->m_bConfirmed);
    EXPECT_FALSE(question->IsCloseRequested());
    const int32_t nAwardBefore = own->GetLeader()->GetReward().GetAward(6);
    Close(); // not confirmed: resolved automatically
    Serve();
    auto* report = dynamic_cast<CDDDlgBattleReport*>(World()->GetCurrentDialog());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->m_nSecondStrengthBefore, nEnemyStrength);
    Shot("battle_report_auto_resolved.bmp");
    CWorldArmy* pOwn = World()->GetCampaign()->GetWorldArmies().FindById(nOwnId);
    ASSERT_NE(pOwn, nullptr);
    const int32_t nAwardAfterBattle = pOwn->GetLeader()->GetReward().GetAward(6);
    EXPECT_GE(nAwardAfterBattle, nAwardBefore);
    Close(); // books: the battle-result step is not run again
    if (CWorldArmy* p = World()->GetCampaign()->GetWorldArmies().FindById(nOwnId); p && p->GetLeader())
    {
        EXPECT_EQ(p->GetLeader()->GetReward().GetAward(6), nAwardAfterBattle);
    }
    // The loser retreated or was dissolved: the two no longer stand on one spot.
    CWorldArmy* a = World()->GetCampaign()->GetWorldArmies().FindById(nOwnId);
    CWorldArmy* b = World()->GetCampaign()->GetWorldArmies().FindById(nEnemyId);
    EXPECT_FALSE(a && b && a->GetPosition() == b->GetPosition());
    StopShell();
}

TEST_F(WorldMapEngagement, CommandingHandsTheBattleAndTheCampaignOverOnce)
{
    auto pLauncher = std::make_shared<CFakeLauncher>();
    CFakeLauncher& launcher = *pLauncher;
    Enter(pLauncher);
    CCampaignData* campaign = World()->GetCampaign();
    CEngagement* engagement = World()->GetEngagementFront().GetEngagement();
    ASSERT_NE(engagement, nullptr);
    Command();
    ASSERT_EQ(launcher.descriptions.size(), 1u);
    const SBattleDescription& d = launcher.descriptions[0];
    EXPECT_EQ(d.pCampaign, campaign);
    EXPECT_EQ(d.nPlayerSide, 0);
    EXPECT_EQ(d.sides[0].nArmyId, nOwnId);
    EXPECT_EQ(d.sides[1].nArmyId, nEnemyId);
    EXPECT_EQ(d.sides[0].nFacing, 90);
    EXPECT_EQ(d.sides[1].nFacing, 270);
    EXPECT_EQ(d.sides[0].nDeployment, 6);
    EXPECT_EQ(d.sides[1].nDeployment, 2);
    EXPECT_EQ(d.nModeValue, 5);
    EXPECT_FALSE(d.strBattlefield.empty());
    // The map gave the campaign up: the battle mode owns it now (deleted here once; AddressSanitizer
    // would see the map deleting it too).
    EXPECT_TRUE(World()->IsLeaving());
    EXPECT_EQ(World()->GetCampaign(), nullptr);
    StopShell();
    delete campaign;
}

TEST_F(WorldMapEngagement, TheReportAfterABattleBooksTheResult)
{
    CCampaignData* campaign = Prepare();
    ASSERT_NE(campaign, nullptr);
    // Back from the battle: the player's side won, the enemy lost 900 of its strength.
    auto info = std::make_unique<CWrldBattleReturnInfo>();
    const int32_t generalA = own->GetLeader()->GetId();
    const int32_t generalB = enemy->GetLeader()->GetId();
    info->m_nPlayerGeneralId = generalA;
    info->m_SideAGeneralIds.PushBack(generalA);
    info->m_SideBGeneralIds.PushBack(generalB);
    info->m_StrengthBeforeByArmy.Set(static_cast<uint32_t>(nOwnId), own->GetStrength());
    info->m_StrengthBeforeByArmy.Set(static_cast<uint32_t>(nEnemyId), enemy->GetStrength() + 900);
    info->m_UnitsBeforeByArmy.Set(static_cast<uint32_t>(nOwnId), own->GetUnitCount());
    info->m_UnitsBeforeByArmy.Set(static_cast<uint32_t>(nEnemyId), enemy->GetUnitCount() + 5);
    info->m_bOutcome = 1;
    const int32_t nAwardBefore = own->GetLeader()->GetReward().GetAward(6);
    EnterWith(CWrldStartInfo::BattleReturn(std::move(info), campaign));
    auto* report = dynamic_cast<CDDDlgBattleReport*>(World()->GetCurrentDialog());
    ASSERT_NE(report, nullptr);
    double ratio = 0, inverse = 0;
    CEngagement::ComputeLossRatio(report->m_nFirstStrengthBefore, report->m_nSecondStrengthBefore,
                                  report->m_nFirstStrengthAfter, report->m_nSecondStrengthAfter, ratio,
                                  inverse);
    EXPECT_DOUBLE_EQ(report->m_dFirstEfficiency, ratio);
    Close();
    CWorldArmy* a = World()->GetCampaign()->GetWorldArmies().FindById(nOwnId);
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->GetLeader()->GetReward().GetAward(6), nAwardBefore)
        << "the winner counted the enemy's losses";
    CWorldArmy* b = World()->GetCampaign()->GetWorldArmies().FindById(nEnemyId);
    EXPECT_FALSE(b && b->GetPosition() == a->GetPosition()) << "the beaten army retreated or dissolved";
    StopShell();
}

// With the launcher the shell registers: "command" leads to the deployment with the set-up of the
// engagement and the map's random set, and OK to the battle, the campaign handed over once.
TEST_F(WorldMapEngagement, CommandingLeadsThroughTheDeploymentToTheBattle)
{
    // The shell's own launcher, which refuses a battlefield the game folder lacks: the sample map's
    // engagement names one of the sample tree's fields.
    struct CRecordingLauncher : public CSetupBattleLauncher
    {
        std::string strBattlefield;
        bool Launch(const SBattleDescription& d) override
        {
            strBattlefield = d.strBattlefield;
            return CSetupBattleLauncher::Launch(d);
        }
    };
    auto pLauncher = std::make_shared<CRecordingLauncher>();
    Enter(pLauncher);
    CCampaignData* campaign = World()->GetCampaign();
    const CRandomStreams streams = World()->GetRandomStreams();
    const int32_t nOwnLeader = own->m_nLeaderId;
    const int32_t nEnemyLeader = enemy->m_nLeaderId;
    Command();
    EXPECT_FALSE(pLauncher->strBattlefield.empty());
    EXPECT_TRUE(BATTLE_BattlefieldExists(pLauncher->strBattlefield.c_str())) << pLauncher->strBattlefield;
    ASSERT_EQ(Frame(), S_OK);
    auto* deployment = dynamic_cast<CDDModeTctc*>(g_pCurrentMode);
    ASSERT_NE(deployment, nullptr);
    const CBattleSetup& setup = deployment->GetSetup();
    EXPECT_EQ(setup.m_pCampaign, campaign);
    EXPECT_EQ(setup.m_nBattleOrigin, CBattleSetupData::ORIGIN_CAMPAIGN);
    EXPECT_EQ(setup.m_nPersonFileId, -1);
    EXPECT_EQ(setup.m_anLordId[0], nOwnLeader);
    EXPECT_EQ(setup.m_anLordId[1], nEnemyLeader);
    EXPECT_EQ(setup.m_anPositionCode[0], 6);
    EXPECT_EQ(setup.m_anPositionCode[1], 2);
    EXPECT_EQ(setup.m_aFacing[0].GetDegrees(), 90.0f);
    EXPECT_EQ(setup.m_aFacing[1].GetDegrees(), 270.0f);
    EXPECT_EQ(deployment->GetLocalSide(), 0);
    ASSERT_TRUE(setup.m_bHasRandomSet);
    EXPECT_GE(setup.m_RandomSet.nCount, streams.nCount) << "the map's random set came along";
    EXPECT_TRUE(deployment->HoldsCampaign());
    // The Cancel button is hidden in a campaign battle.
    EXPECT_TRUE(g_pCurrentMode->GetScene()->GetSprite(CDDModeTctc::CANCEL_SPRITE)->IsHidden());
    deployment->Cancel(); // no way back without a battle
    EXPECT_TRUE(deployment->HoldsCampaign());
    Shot("deployment_campaign.png");
    deployment->Autodeploy();
    deployment->Start();
    ASSERT_EQ(Frame(), S_OK);
    auto* battle = dynamic_cast<CDDModeBattle3D*>(g_pCurrentMode);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->GetBattleInfo().m_pCampaign, campaign) << "handed over once";
    EXPECT_EQ(battle->GetBattleInfo().m_nBattleKind, 1);
    EXPECT_EQ(battle->GetBattleInfo().m_ArmyInfos[1].GetGeneralID(0), nEnemyLeader);
    StopShell();
}

// A colour outside the battle's refuses the launch: the engagement is resolved automatically.
TEST_F(WorldMapEngagement, ABrokenEngagementIsResolvedAutomatically)
{
    Enter();
    enemy->GetNation()->m_nColour = 40; // no colour of the battle
    Command();
    EXPECT_FALSE(World()->IsLeaving()) << "the launcher refused";
    Serve();
    EXPECT_NE(dynamic_cast<CDDDlgBattleReport*>(World()->GetCurrentDialog()), nullptr);
    StopShell();
}

TEST_F(WorldMapEngagement, AfterTheShellsResetNoLauncherIsRegistered)
{
    Enter();
    ASSERT_NE(GAME_GetScreenRegistry().GetBattleLauncher(), nullptr);
    StopShell();
    GAME_ResetShellState();
    EXPECT_EQ(GAME_GetScreenRegistry().GetBattleLauncher(), nullptr);
}

// The whole road as a player takes it: "command" → deployment (autodeploy) → battle (a frame cap, then
// left) → after-battle → OK → the world map's kind-2 start → report → its closing. The results count
// once in the persons (and through them in the world armies), the campaign and its random set are
// handed on once, and world-army morale and movement stay as they were (a fought battle changes
// neither).
void WorldMapEngagement::PlayTheRoad(bool bComputersTurn, SRoadTrace* pTrace, int nBattleCalls)
{
    Enter(std::make_shared<CSetupBattleLauncher>());
    CCampaignData* campaign = World()->GetCampaign();
    if (bComputersTurn)
        campaign->SetActiveNationId(enemy->GetNationId());
    const int32_t nOwnMorale = own->GetMorale();
    const double dOwnMovement = own->m_dMovementPoints;
    const int32_t nEnemyMorale = enemy->GetMorale();
    const double dEnemyMovement = enemy->m_dMovementPoints;
    if (pTrace)
    {
        pTrace->campaignAtCommand = CampaignSaveBytes(*campaign);
        pTrace->setAtCommand = World()->GetRandomStreams();
        pTrace->anUnitsBefore[0] = own->GetUnitCount();
        pTrace->anUnitsBefore[1] = enemy->GetUnitCount();
    }
    Command(bComputersTurn ? enemy : own);
    ASSERT_EQ(Frame(), S_OK);
    auto* deployment = dynamic_cast<CDDModeTctc*>(g_pCurrentMode);
    ASSERT_NE(deployment, nullptr);
    deployment->Autodeploy();
    if (pTrace)
        pTrace->deployment = deployment->GetLocalDeployment();
    deployment->Start();
    ASSERT_EQ(Frame(), S_OK);
    auto* battle = dynamic_cast<CDDModeBattle3D*>(g_pCurrentMode);
    ASSERT_NE(battle, nullptr);
    battle->SetFramesPerCall(40);
    for (int i = 0; i < nBattleCalls && !battle->IsBattleOver(); ++i)
        ASSERT_EQ(FrameAfter(100), S_OK);
    ASSERT_EQ(g_pCurrentMode, battle);
    // The soldiers, wins and losses of every general of both armies before the results count.
    struct SBefore
    {
        int32_t nSoldiers, nWon, nLost;
    };
    std::map<int32_t, SBefore> before;
    for (CPerson* p : campaign->GetPersons())
        if (p && (own->m_Generals.Contains(p) || enemy->m_Generals.Contains(p)))
            before[p->GetId()] = {p->GetSoldierCount(), p->GetReward().m_anExtra[0], p->GetReward().m_anExtra[1]};
    ASSERT_FALSE(before.empty());
    // The figures each army of the battle put on the field.
    std::map<int32_t, int32_t> fielded;
    for (const CUnit* unit : battle->GetSession().GetBattlefield().GetUnits())
        ++fielded[unit->GetArmyId()];
    if (pTrace)
    {
        pTrace->nBattleFrames = battle->GetSession().GetBattleFrame();
        pTrace->nBattleHash = battle->GetSession().Hash();
    }
    battle->CallWithStreams([battle] { battle->SignalModeChange(MODE_AFBT); });
    ASSERT_EQ(Frame(), S_OK);
    auto* afbt = dynamic_cast<CDDModeAfbt*>(g_pCurrentMode);
    ASSERT_NE(afbt, nullptr);
    const CAfterBattleData& record = *afbt->GetRecord();
    EXPECT_EQ(record.m_pCampaign, campaign);
    EXPECT_TRUE(afbt->HoldsCampaign());
    ASSERT_TRUE(record.m_bHasRandomSet);
    const bool bVictory = record.m_bVictory;
    // Each division general's soldiers went down once, by his division's figures.
    std::map<int32_t, int32_t> expected;
    std::vector<int32_t> fallen;
    for (const CAfterBattleData::SArmy* part : {&record.m_Own, &record.m_Enemies[0]})
        for (int i = 0; i < CAfterBattleData::DIVISIONS; ++i)
        {
            const CDivResults* div = part->results.m_apDivisions[i];
            const int32_t nId = part->anDivisionGeneralIds[i];
            if (!div || nId == -1 || !before.count(nId))
                continue;
            expected[nId] = div->SoldiersAfter(before[nId].nSoldiers);
            if (div->m_bCommanderKilled)
                fallen.push_back(nId);
        }
    ASSERT_FALSE(expected.empty());
    for (const auto& [nId, nSoldiers] : expected)
    {
        const CPerson* p = campaign->GetPersons().FindById(nId);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetSoldierCount(), nSoldiers) << nId;
        const bool bOwn = record.m_Own.persons.FindById(nId) != nullptr;
        const bool bWon = bOwn == bVictory;
        EXPECT_EQ(p->GetReward().m_anExtra[0], before[nId].nWon + (bWon ? 1 : 0)) << nId;
        EXPECT_EQ(p->GetReward().m_anExtra[1], before[nId].nLost + (bWon ? 0 : 1)) << nId;
    }
    if (pTrace)
    {
        // The after-battle pages of both armies, and the figures each army had on the field.
        Shot("campaign_afterbattle.bmp");
        pTrace->bVictory = bVictory;
        const CDDScene& scene = *afbt->GetScene();
        for (int side = 0; side < 2; ++side)
        {
            const int nFirstTotal = side == 0 ? 7 : 32; // the own page's five totals, the enemy's
            for (int row = 0; row < 5; ++row)
                pTrace->anPage[side][row] = NumberIn(scene.GetTextBlock(nFirstTotal + row));
            pTrace->anFielded[side] = fielded[side == 0 ? record.m_Own.nArmyId : record.m_Enemies[0].nArmyId];
        }
    }
    const CRandomStreams handed = record.m_RandomSet;
    std::set<int32_t> ownIds;
    for (const CPerson* p : record.m_Own.persons)
        ownIds.insert(p->GetId());
    afbt->CallWithStreams([afbt] { afbt->Leave(); });
    EXPECT_FALSE(afbt->HoldsCampaign()) << "handed to the world map";
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_NE(World(), nullptr);
    EXPECT_EQ(World()->GetCampaign(), campaign) << "the same campaign, once";
    EXPECT_GE(World()->GetRandomStreams().nCount, handed.nCount) << "the campaign's set ran on";
    auto* report = dynamic_cast<CDDDlgBattleReport*>(World()->GetCurrentDialog());
    ASSERT_NE(report, nullptr);
    if (pTrace)
        for (int side = 0; side < 2; ++side)
        {
            const int32_t a = side == 0 ? nOwnId : nEnemyId;
            pTrace->anReport[side][0] =
                NumberIn(report->GetTextBlock(CDDDlgBattleReport::TOTAL_VALUE_BASE + a));
            pTrace->anReport[side][1] =
                NumberIn(report->GetTextBlock(CDDDlgBattleReport::LOSS_VALUE_BASE + a));
        }
    Shot("campaign_battle_report.bmp");
    Close();
    if (pTrace)
        for (int side = 0; side < 2; ++side)
            if (const CWorldArmy* a = campaign->GetWorldArmies().FindById(side == 0 ? nOwnId : nEnemyId))
                pTrace->anUnitsAfter[side] = a->GetUnitCount();
    // After the closing: nothing counted a second time; the fallen left their armies and died once.
    for (const auto& [nId, nSoldiers] : expected)
    {
        const CPerson* p = campaign->GetPersons().FindById(nId);
        if (std::find(fallen.begin(), fallen.end(), nId) != fallen.end())
        {
            EXPECT_TRUE(p == nullptr || !p->IsAlive()) << nId;
            EXPECT_EQ(campaign->GetWorldArmies().FindByGeneral(nId), nullptr) << "buried general " << nId;
            continue;
        }
        // The losers' flight has its own losses (a fifth, or nine tenths with nowhere to go): the
        // winners' generals show that the battle's figures were not taken a second time.
        const bool bWinner = (ownIds.count(nId) != 0) == bVictory;
        if (!bWinner)
            continue;
        ASSERT_NE(p, nullptr) << nId;
        EXPECT_EQ(p->GetSoldierCount(), nSoldiers) << nId;
    }
    if (CWorldArmy* a = campaign->GetWorldArmies().FindById(nOwnId))
    {
        EXPECT_EQ(a->GetMorale(), nOwnMorale);
        EXPECT_EQ(a->m_dMovementPoints, dOwnMovement);
    }
    if (CWorldArmy* b = campaign->GetWorldArmies().FindById(nEnemyId))
    {
        EXPECT_EQ(b->GetMorale(), nEnemyMorale);
        EXPECT_EQ(b->m_dMovementPoints, dEnemyMovement);
    }
    if (bComputersTurn)
    {
        // The enemy nation's turn goes on after the report, to its end and the player's turn.
        EXPECT_TRUE(World()->IsEndTurnInProgress());
        bool bDone = false;
        for (int i = 0; i < 20000 && !bDone; ++i)
        {
            if (World()->GetCurrentDialog())
                World()->CallWithStreams([] { World()->CloseDialog(); });
            bDone = !World()->IsEndTurnInProgress() && !World()->GetCurrentDialog() &&
                    World()->GetPopupQueue().IsEmpty();
            if (!bDone)
            {
                ASSERT_EQ(FrameAfter(20), S_OK);
            }
            ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
        }
        EXPECT_TRUE(bDone);
        EXPECT_EQ(World()->GetCampaign()->GetActiveNationId(), World()->GetCampaign()->GetPlayerNationId());
    }
    if (pTrace)
    {
        // The campaign leaves the map with its set, as it would leave for another battle.
        pTrace->setAfter = World()->GetRandomStreams();
        World()->GetCampaign()->SetListener(nullptr, false);
        pTrace->pCampaignAfter.reset(World()->GetSession().Release());
    }
    StopShell();
}

// The road traced, then the same battle fought straight through headless: the random set runs on
// unbroken through the modes (one road serves both checks).
TEST_F(WorldMapEngagement, TheWholeRoadCountsTheResultsOnce)
{
    SRoadTrace road;
    PlayTheRoad(false, &road);
    ExpectTheSameAsFoughtHeadless(road);
}

// The same campaign fighting the same battle with the same deployment straight through headless leaves
// the same streams and counter, and the next turn's runner line agrees.
void WorldMapEngagement::ExpectTheSameAsFoughtHeadless(SRoadTrace& road)
{
    ASSERT_NE(road.pCampaignAfter, nullptr);
    ASSERT_GT(road.nBattleFrames, 0);

    std::unique_ptr<CCampaignData> pCampaign(CDDModeWrld::ReadCampaignFromFile(FILEID_CAMPAIGN_MASTER_LIST, 0));
    ASSERT_NE(pCampaign, nullptr);
    CWorldArmy* pOwn = nullptr;
    CWorldArmy* pEnemy = nullptr;
    ASSERT_TRUE(MeetOnOneSpot(*pCampaign, pOwn, pEnemy));
    ASSERT_EQ(pOwn->m_nId, nOwnId);
    // Held as the map holds a successor's campaign: its world kept, checked, every army's reach, the
    // game folder's world events, the player's turn started.
    CCampaignSession session;
    {
        CRandomStreams atCommand = road.setAtCommand;
        CRandomScope scope(atCommand);
        session.Take(std::move(pCampaign), false);
        session.GetCampaign()->Validate();
        session.PrepareArmies();
        ASSERT_TRUE(session.LoadEventDatabase());
        CAMPAIGN_StartPlayerTurn(*session.GetCampaign(), session.GetRoutes(),
                                 PLAYER_TURN_ARMIES | PLAYER_TURN_OLD_AGE_WARNING);
    }
    CCampaignData& campaign = *session.GetCampaign();
    ASSERT_TRUE(CampaignSaveBytes(campaign) == road.campaignAtCommand) << "the same campaign at the command";
    CRandomStreams& set = session.GetStreams();
    set = road.setAtCommand;
    uint64_t nHash = 0;
    FightHeadless(campaign, nOwnId, road.deployment, road.nBattleFrames, set, nHash);
    EXPECT_EQ(nHash, road.nBattleHash) << "the same battle";
    EXPECT_EQ(set.s0.GetState(), road.setAfter.s0.GetState());
    EXPECT_EQ(set.s1.GetState(), road.setAfter.s1.GetState());
    EXPECT_EQ(set.nCount, road.setAfter.nCount);
    EXPECT_EQ(set.s0.GetDraws(), road.setAfter.s0.GetDraws());
    // The screens cached the short names of the persons they showed, a cache the save carries: built
    // for every person on both sides, the turn's hash compares the model alone.
    ASSERT_EQ(StartShell(MODE_MENU), S_OK); // the person-name texts
    for (CCampaignData* c : {&campaign, road.pCampaignAfter.get()})
        for (CPerson* p : c->GetPersons())
            if (p)
                p->GetShortName();
    StopShell();
    const CRandomStreams after = set;
    EXPECT_EQ(NextTurnLine(std::unique_ptr<CCampaignData>(session.Release()), after),
              NextTurnLine(std::move(road.pCampaignAfter), road.setAfter));
}

// One battle, one set of figures: each after-battle page counts the figures its army had on the field
// (every one fallen, fled or surviving), the report counts the armies in soldiers as the map holds them
// (before the battle, and lost: the fallen and fled, and the soldiers a fallen general takes with him),
// and the map shows the winner with what the report leaves it and the loser with no more (its flight
// costs it a fifth).
TEST_F(WorldMapEngagement, TheScreensOfOneBattleAgreeOnItsFigures)
{
    SRoadTrace road;
    PlayTheRoad(false, &road, 400);
    ASSERT_GT(road.anPage[0][1] + road.anPage[0][2] + road.anPage[1][1] + road.anPage[1][2], 0)
        << "the battle was fought";
    for (int side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(side == 0 ? "his army" : "the enemy's");
        const int32_t* page = road.anPage[side];
        EXPECT_EQ(page[0], road.anFielded[side]) << "on the field";
        EXPECT_EQ(page[0], page[1] + page[2] + page[3]) << "fallen + fled + survivors";
        EXPECT_EQ(road.anReport[side][0], road.anUnitsBefore[side]) << "the report's before";
        EXPECT_GE(road.anReport[side][1], 0);
        const bool bWon = (side == 0) == road.bVictory;
        if (bWon)
        {
            EXPECT_EQ(road.anUnitsAfter[side], road.anReport[side][0] - road.anReport[side][1])
                << "the army on the map is the report's before less its lost";
        }
        else if (road.anUnitsAfter[side] >= 0)
        {
            EXPECT_LE(road.anUnitsAfter[side], road.anReport[side][0] - road.anReport[side][1]);
        }
    }
}

// The same road when the battle comes in a computer nation's turn: its turn resumes after the report.
TEST_F(WorldMapEngagement, ABattleInAComputersTurnResumesItAfterTheReport)
{
    PlayTheRoad(true);
}
