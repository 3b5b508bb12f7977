// The after-battle mode (mode 7) on a small record made here: two armies (the own one with three
// divisions, one of whose generals fell), persons of the test's own. The rules (stars, wins and losses,
// the return record's id lists), the pages, the reward stars and the three ways out by origin.
#include "battlemode/SuiteTreeFixture.h"

#include "battle/BattleInfo.h"
#include "battle/BattleOutcome.h"
#include "battle/BattleSetupData.h"
#include "battlemode/AfterBattleModeData.h"
#include "battlemode/DDModeAfbt.h"
#include "campaign/CampaignData.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "people/Person.h"
#include "people/Reward.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/ModeIds.h"
#include "shell/WrldStartInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
TEST(AfterBattleRules, RewardStarsByMerit)
{
    const int cases[][2] = {{0, 0}, {4999, 0}, {5000, 1}, {9999, 1}, {25000, 5}, {30000, 5}, {-10, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CDDModeAfbt::RewardStarCount(c[0]), c[1]) << c[0];
}

CPerson* NewPerson(std::vector<std::unique_ptr<CPerson>>& owner, int32_t nId)
{
    owner.push_back(std::make_unique<CPerson>(true));
    CPerson* p = owner.back().get();
    p->SetId(nId);
    p->SetAliveFlag(1);
    return p;
}

TEST(AfterBattleRules, WinsAndLossesBySide)
{
    for (const bool bVictory : {true, false})
    {
        std::vector<std::unique_ptr<CPerson>> persons;
        CAfterBattleData record;
        record.m_bVictory = bVictory;
        CPerson* own = NewPerson(persons, 1);
        CPerson* ally = NewPerson(persons, 2);
        CPerson* enemy = NewPerson(persons, 3);
        record.m_Own.persons.AddTail(own);
        record.m_Allies[0].persons.AddTail(ally);
        record.m_Enemies[0].persons.AddTail(enemy);
        CDDModeAfbt::CountWinsAndLosses(record);
        const int won = bVictory ? 1 : 0;
        EXPECT_EQ(own->GetReward().m_anExtra[0], won) << bVictory;
        EXPECT_EQ(own->GetReward().m_anExtra[1], 1 - won) << bVictory;
        EXPECT_EQ(ally->GetReward().m_anExtra[0], won) << bVictory;
        EXPECT_EQ(enemy->GetReward().m_anExtra[0], 1 - won) << bVictory;
        EXPECT_EQ(enemy->GetReward().m_anExtra[1], won) << bVictory;
        record.m_Own.persons.Clear(false);
        record.m_Allies[0].persons.Clear(false);
        record.m_Enemies[0].persons.Clear(false);
    }
}

TEST(AfterBattleRules, TheReturnRecordListsEachGeneralOnce)
{
    CAfterBattleData record;
    record.m_bVictory = true;
    record.m_Own.nGeneralId = 10;
    record.m_Allies[0].nGeneralId = 11;
    record.m_Allies[1].nGeneralId = 10; // the local general again
    record.m_Allies[2].nGeneralId = 11; // a repeated ally
    record.m_Enemies[0].nGeneralId = 20;
    record.m_Enemies[1].nGeneralId = 20;
    record.m_Enemies[2].nGeneralId = 21;
    record.m_nPersonFileId = -1;
    record.m_nCastleBattle = 1;
    record.m_nCastleId = 7;
    record.m_nEngagementPersonId = 12;
    record.m_nFourthValue = 3;
    record.m_StartStrengths.Set(4, 900);
    record.m_StartUnitCounts.Set(4, 9);
    record.m_bHasRandomSet = true;
    record.m_RandomSet.nCount = 77;
    const std::unique_ptr<CWrldBattleReturnInfo> info = CDDModeAfbt::MakeReturnInfo(record);
    EXPECT_EQ(std::vector<int32_t>(info->m_SideAGeneralIds.begin(), info->m_SideAGeneralIds.end()),
              (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(std::vector<int32_t>(info->m_SideBGeneralIds.begin(), info->m_SideBGeneralIds.end()),
              (std::vector<int32_t>{20, 21}));
    EXPECT_EQ(info->m_nPlayerGeneralId, 10);
    EXPECT_EQ(info->m_bOutcome, 1);
    EXPECT_EQ(info->m_nCastleFlag, 1);
    EXPECT_EQ(info->m_nCastleId, 7);
    EXPECT_EQ(info->m_nDefenderGeneralId, 12);
    EXPECT_EQ(info->m_nCount4, 3);
    int32_t value = 0;
    EXPECT_TRUE(info->m_StrengthBeforeByArmy.Find(4, value));
    EXPECT_EQ(value, 900);
    EXPECT_TRUE(info->m_bHasRandomSet);
    EXPECT_EQ(info->m_RandomSet.nCount, 77u);
}

// The mode on a record of two armies: the own army's divisions 0, 1 and 3 (the general of 3 fell), the
// enemy's division 0. Merit 12000: two stars.
class AfterBattleModeTest : public SuiteTreeTest
{
protected:
    static constexpr int32_t OWN_GENERAL = 101, OWN_SECOND = 102, OWN_FALLEN = 103, ENEMY_GENERAL = 201;

    CDivResults* NewDivision(CAfterBattleData::SArmy& army, int i, CPerson* general, int dead, int lost,
                             int survivors, int merit, bool bFallen)
    {
        auto* div = new CDivResults();
        div->m_pCommander = general;
        div->m_nDead = dead;
        div->m_nLost = lost;
        div->m_nSurvivors = survivors;
        div->m_nMeritPoints = merit;
        div->m_bCommanderKilled = bFallen;
        army.results.m_apDivisions[i] = div;
        army.anDivisionGeneralIds[i] = general->GetId();
        army.persons.AddTail(general);
        ++army.nDivisionCount;
        return div;
    }

    // Mode 7 with the record of the origin; a campaign record when bCampaign.
    CDDModeAfbt* Start(int nOrigin, bool bVictory = true, CCampaignData* campaign = nullptr)
    {
        auto* payload = new CAfterBattleModeData();
        CAfterBattleData& r = payload->m_Record;
        r.m_bVictory = bVictory;
        r.m_nBattleOrigin = nOrigin;
        r.m_nPersonFileId = -1;
        r.m_pCampaign = campaign;
        r.m_Own.nGeneralId = OWN_GENERAL;
        r.m_Enemies[0].nGeneralId = ENEMY_GENERAL;
        m_pOwn = NewPerson(m_Persons, OWN_GENERAL);
        m_pSecond = NewPerson(m_Persons, OWN_SECOND);
        m_pFallen = NewPerson(m_Persons, OWN_FALLEN);
        m_pEnemy = NewPerson(m_Persons, ENEMY_GENERAL);
        int nPortrait = 1;
        for (CPerson* p : {m_pOwn, m_pSecond, m_pFallen, m_pEnemy})
        {
            p->SetSoldierCount(100);
            p->StoreUnitType(0);
            const std::string strPortrait = "images\\cmn\\portraits\\cmn_icon_Portrait" + std::to_string(nPortrait++) + ".bmp";
            p->m_szPortraitFile.Set(strPortrait.c_str());
        }
        m_pSecond->GetReward().m_nMilitaryRank = 2;
        m_pOwn->GetReward().m_nMilitaryRank = 5;
        NewDivision(r.m_Own, 0, m_pOwn, 5, 2, 93, 6000, false);
        NewDivision(r.m_Own, 1, m_pSecond, 10, 0, 90, 4000, false);
        NewDivision(r.m_Own, 3, m_pFallen, 40, 10, 50, 2000, true);
        r.m_Own.results.m_nMeritPoints = 12000;
        r.m_Own.results.m_nDead = 55;
        r.m_Own.results.m_nLost = 12;
        r.m_Own.results.m_nSurvivors = 233;
        NewDivision(r.m_Enemies[0], 0, m_pEnemy, 60, 5, 35, 100, false);
        if (m_bStranger)
        {
            // The enemy's general named by an id his army's list does not hold.
            r.m_Enemies[0].nGeneralId = 999;
            r.m_Enemies[0].anDivisionGeneralIds[0] = 999;
        }
        EXPECT_EQ(StartShellWith(payload, MODE_AFBT), S_OK);
        return dynamic_cast<CDDModeAfbt*>(g_pCurrentMode);
    }

    void ClickAt(int x, int y)
    {
        Send(WM_MOUSEMOVE, 0, x, y);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        Send(WM_LBUTTONUP, 0, x, y);
    }

    // Drags the first star still left onto a point.
    void DragStar(CDDModeAfbt& mode, const CPt2i& to)
    {
        CDDSprite* star = nullptr;
        for (int n = 0; n < CDDModeAfbt::MAX_STARS && !star; ++n)
            if (CDDSprite* s = mode.GetScene()->GetSprite(CDDModeAfbt::STAR_FIRST_ID + n); s && !s->IsHidden())
                star = s;
        ASSERT_NE(star, nullptr);
        const CPt2i from(star->GetX() + star->GetWidth() / 2, star->GetY() + star->GetHeight() / 2);
        Send(WM_MOUSEMOVE, 0, from.x, from.y);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, from.x, from.y);
        Send(WM_MOUSEMOVE, MK_LBUTTON, to.x, to.y);
        Send(WM_LBUTTONUP, 0, to.x, to.y);
    }

    static CPt2i Inside(const CDDSprite* s) { return CPt2i(s->GetX() + 1, s->GetY() + 1); }

    bool m_bStranger = false;
    std::vector<std::unique_ptr<CPerson>> m_Persons;
    CPerson* m_pOwn = nullptr;
    CPerson* m_pSecond = nullptr;
    CPerson* m_pFallen = nullptr;
    CPerson* m_pEnemy = nullptr;
};

TEST_F(AfterBattleModeTest, AVictoryCountsAppliesOnceAndShowsTheOwnPage)
{
    CDDModeAfbt* mode = Start(CBattleSetupData::ORIGIN_SINGLE_BATTLE);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetPlayedMusicFile(), CDDModeAfbt::VICTORY_MUSIC_FILE);
    // Results applied once: the division's dead and lost off the general's soldiers; the fallen one
    // marked dead.
    EXPECT_EQ(m_pOwn->GetSoldierCount(), 93);
    EXPECT_EQ(m_pSecond->GetSoldierCount(), 90);
    EXPECT_FALSE(m_pFallen->IsAlive());
    EXPECT_EQ(m_pEnemy->GetSoldierCount(), 35);
    EXPECT_EQ(m_pOwn->GetReward().m_anExtra[0], 1);
    EXPECT_EQ(m_pEnemy->GetReward().m_anExtra[1], 1);
    // Pages 6 and 8 only; the own page shown with its three entries in the chart.
    EXPECT_TRUE(mode->IsPageShown(CDDModeAfbt::PAGE_OWN));
    EXPECT_FALSE(mode->IsPageShown(CDDModeAfbt::PAGE_ALLY));
    EXPECT_TRUE(mode->IsPageShown(CDDModeAfbt::PAGE_ENEMY));
    EXPECT_FALSE(mode->IsPageShown(CDDModeAfbt::PAGE_SECOND_ENEMY));
    EXPECT_EQ(mode->GetCurrentPage(), CDDModeAfbt::PAGE_OWN);
    ASSERT_NE(mode->GetEntryPortrait(6, 0), nullptr);
    EXPECT_EQ(mode->GetEntryPortrait(6, 0)->GetPos(), CPt2i(480, 52));
    // Three divisions (n = 3): the second row from x0 = 518 - 77 = 441, no gap for division 2.
    ASSERT_NE(mode->GetEntryPortrait(6, 1), nullptr);
    EXPECT_EQ(mode->GetEntryPortrait(6, 1)->GetPos(), CPt2i(441, 225));
    EXPECT_EQ(mode->GetEntryPortrait(6, 2), nullptr);
    ASSERT_NE(mode->GetEntryPortrait(6, 3), nullptr);
    EXPECT_EQ(mode->GetEntryPortrait(6, 3)->GetPos(), CPt2i(518, 225));
    EXPECT_EQ(mode->GetFallenMarker(6, 1), nullptr);
    ASSERT_NE(mode->GetFallenMarker(6, 3), nullptr);
    EXPECT_FALSE(mode->GetFallenMarker(6, 3)->IsHidden());
    ASSERT_NE(mode->GetValueText(6, 3, 0), nullptr);
    EXPECT_EQ(mode->GetValueText(6, 3, 0)->GetText(), u"   40");
    EXPECT_FALSE(mode->GetValueText(6, 3, 0)->IsHidden());
    EXPECT_TRUE(mode->GetValueText(8, 0, 0)->IsHidden());
    EXPECT_EQ(mode->GetRewardStarCount(), 2);
    // Pointing at the fallen general's marker shows his division-type icon, as his portrait would.
    CDDSprite* divType = mode->GetScene()->GetSprite(mode->GetEntryPortrait(6, 3)->GetID() - 5 +
                                                     CDDModeAfbt::DECOR_DIVTYPE);
    ASSERT_NE(divType, nullptr);
    {
        EXPECT_TRUE(divType->IsHidden());
        const CDDSprite* marker = mode->GetFallenMarker(6, 3);
        Send(WM_MOUSEMOVE, 0, marker->GetX() + marker->GetWidth() / 2, marker->GetY() + marker->GetHeight() / 2);
        EXPECT_FALSE(divType->IsHidden());
    }
    Shot("afterbattle_victory.bmp");
    // The enemy's commander button switches pages; the stars go with the own page.
    CDDSprite* enemyCommander = mode->GetCommanderPortrait(CDDModeAfbt::PAGE_ENEMY);
    ASSERT_NE(enemyCommander, nullptr);
    ClickAt(Inside(enemyCommander).x, Inside(enemyCommander).y);
    EXPECT_EQ(mode->GetCurrentPage(), CDDModeAfbt::PAGE_ENEMY);
    EXPECT_FALSE(mode->GetValueText(8, 0, 0)->IsHidden());
    EXPECT_TRUE(mode->GetValueText(6, 3, 0)->IsHidden());
    EXPECT_TRUE(mode->GetScene()->GetSprite(CDDModeAfbt::STAR_FIRST_ID)->IsHidden());
    // A release away from the pressed commander does not switch.
    CDDSprite* ownCommander = mode->GetCommanderPortrait(CDDModeAfbt::PAGE_OWN);
    ASSERT_NE(ownCommander, nullptr);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Inside(ownCommander).x, Inside(ownCommander).y);
    Send(WM_LBUTTONUP, 0, 500, 600);
    EXPECT_EQ(mode->GetCurrentPage(), CDDModeAfbt::PAGE_ENEMY);
    ClickAt(Inside(ownCommander).x, Inside(ownCommander).y);
    EXPECT_EQ(mode->GetCurrentPage(), CDDModeAfbt::PAGE_OWN);
    // A menu battle leaves for the main menu.
    ClickAt(CDDModeAfbt::OK_X + 5, CDDModeAfbt::OK_Y + 5);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
}

TEST_F(AfterBattleModeTest, StarsPromoteOnceAndTheHighestRankIsRefused)
{
    CDDModeAfbt* mode = Start(CBattleSetupData::ORIGIN_SINGLE_BATTLE);
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->GetStarsLeft(), 2);
    // On a general at rank 5: the notice, the star back, his rank kept.
    DragStar(*mode, Inside(mode->GetEntryPortrait(6, 0)));
    EXPECT_NE(dynamic_cast<CDDDlgNotice*>(mode->GetCurrentDialog()), nullptr);
    EXPECT_EQ(m_pOwn->GetReward().m_nMilitaryRank, 5);
    EXPECT_EQ(mode->GetStarsLeft(), 2);
    mode->CloseDialog();
    // On the fallen general, or between portraits: back, no dialog.
    DragStar(*mode, Inside(mode->GetEntryPortrait(6, 3)));
    DragStar(*mode, CPt2i(300, 400));
    EXPECT_EQ(mode->GetCurrentDialog(), nullptr);
    EXPECT_EQ(mode->GetStarsLeft(), 2);
    // On the second general (rank 2): cancelled, then confirmed: rank 3 once, one star used.
    DragStar(*mode, Inside(mode->GetEntryPortrait(6, 1)));
    auto* confirm = dynamic_cast<CDDDlgConfirm*>(mode->GetCurrentDialog());
    ASSERT_NE(confirm, nullptr);
    mode->HandleDialogClosing(confirm);
    mode->CloseDialog();
    EXPECT_EQ(m_pSecond->GetReward().m_nMilitaryRank, 2);
    EXPECT_EQ(mode->GetStarsLeft(), 2);
    DragStar(*mode, Inside(mode->GetEntryPortrait(6, 1)));
    confirm = dynamic_cast<CDDDlgConfirm*>(mode->GetCurrentDialog());
    ASSERT_NE(confirm, nullptr);
    confirm->m_bConfirmed = true;
    mode->HandleDialogClosing(confirm);
    mode->CloseDialog();
    EXPECT_EQ(m_pSecond->GetReward().m_nMilitaryRank, 3);
    EXPECT_EQ(mode->GetStarsLeft(), 1);
    // His rank stars show three (row 2).
    CDDSprite* stars = mode->GetScene()->GetSprite(mode->GetEntryPortrait(6, 1)->GetID() - 5 + CDDModeAfbt::DECOR_STARS);
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->GetRow(), 2);
}

TEST_F(AfterBattleModeTest, AGeneralIdNamingNoPersonIsShownWithoutPortrait)
{
    m_bStranger = true;
    CDDModeAfbt* mode = Start(CBattleSetupData::ORIGIN_SINGLE_BATTLE);
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->IsPageShown(CDDModeAfbt::PAGE_ENEMY));
    EXPECT_EQ(mode->GetCommanderPortrait(CDDModeAfbt::PAGE_ENEMY), nullptr);
    EXPECT_EQ(mode->GetEntryPortrait(CDDModeAfbt::PAGE_ENEMY, 0), nullptr);
    ASSERT_NE(mode->GetValueText(CDDModeAfbt::PAGE_ENEMY, 0, 0), nullptr);
    EXPECT_EQ(mode->GetValueText(CDDModeAfbt::PAGE_ENEMY, 0, 0)->GetText(), u"   60");
    // Its page still opens (by its button's place) and hovering over it finds nothing to decorate.
    ASSERT_EQ(Frame(), S_OK);
    Send(WM_MOUSEMOVE, 0, 480, 60);
}

TEST_F(AfterBattleModeTest, ANetworkBattleLeavesForTheConnectModeWithoutPayload)
{
    CDDModeAfbt* mode = Start(CBattleSetupData::ORIGIN_NETWORK, false);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetPlayedMusicFile(), CDDModeAfbt::DEFEAT_MUSIC_FILE);
    Shot("afterbattle_defeat.bmp");
    EXPECT_EQ(m_pOwn->GetReward().m_anExtra[1], 1);
    EXPECT_EQ(m_pEnemy->GetReward().m_anExtra[0], 1);
    mode->Leave();
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_pModeData, nullptr);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MULTI_CONNECT);
}

TEST_F(AfterBattleModeTest, AMenuBattleDeletesTheCampaignACampaignBattleHandsItOn)
{
    // Origin 0 with a campaign in the record: deleted on leaving (AddressSanitizer sees a leak otherwise).
    CDDModeAfbt* mode = Start(CBattleSetupData::ORIGIN_SINGLE_BATTLE, true, new CCampaignData());
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->HoldsCampaign());
    mode->Leave();
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
    StopShell();
    m_Persons.clear();

    // Origin 1: a kind-2 start record that owns the campaign; the mode no longer holds it.
    auto* campaign = new CCampaignData();
    mode = Start(CBattleSetupData::ORIGIN_CAMPAIGN, true, campaign);
    ASSERT_NE(mode, nullptr);
    mode->Leave();
    EXPECT_FALSE(mode->HoldsCampaign());
    auto* start = dynamic_cast<CWrldStartInfo*>(g_pCurrentMode->GetPrevModeData()->m_pModeData);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetKind(), CWrldStartInfo::KIND_BATTLE_RETURN);
    EXPECT_EQ(start->GetCampaign(), campaign);
    ASSERT_NE(start->GetBattleReturn(), nullptr);
    EXPECT_EQ(start->GetBattleReturn()->m_nPlayerGeneralId, OWN_GENERAL);
    // The switch itself is the world map's (its own tests); here the record is taken back.
    start->TakeCampaign();
    delete campaign;
}
} // namespace
