// The after-battle mode (mode 7) on a small record made here: two armies (the own one with three
// divisions, one of whose generals fell, and one division of four battalions), persons of the test's own.
// The rules (stars, wins and losses, the return record's id lists), the pages, the division detail
// panels, the reward stars and the three ways out by origin; golden pictures of a victory page with an
// open panel and of a defeat page, their texts checked to fit.
#include "battlemode/SuiteTreeFixture.h"

#include "base/Rect.h"
#include "battle/BattleInfo.h"
#include "battle/BattleOutcome.h"
#include "battle/BattleSetupData.h"
#include "battlemode/AfterBattleModeData.h"
#include "battlemode/DDModeAfbt.h"
#include "campaign/CampaignData.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "people/Person.h"
#include "people/Reward.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/ModeIds.h"
#include "shell/WrldStartInfo.h"
#include "shell/gamedefs.h"
#include "support/Golden.h"
#include "support/TextFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
TEST(AfterBattleRules, RewardStarsByMerit)
{
    const int cases[][2] = {{0, 0},     {4999, 0}, {5000, 1},  {9999, 1},  {25000, 5},
                            {30000, 5}, {-10, 0},  {-5000, 0}, {-30000, 0}};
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
        // Battalion 0 is the division general's own, with the division's figures.
        auto* own = new CBattleResults();
        own->m_pCommander = general;
        own->m_nUnitType = 0;
        own->m_nDead = dead;
        own->m_nLost = lost;
        own->m_nSurvivors = survivors;
        own->m_bCommanderKilled = bFallen;
        div->m_apBattalions[0] = own;
        army.persons.AddTail(general);
        ++army.nDivisionCount;
        return div;
    }

    // Battalion b of a division, led by a new person of the test's (battalion leaders are no persons of
    // the army's list).
    CPerson* AddBattalion(CDivResults& div, int b, int nUnitType, int dead, int lost, int survivors, bool bFallen)
    {
        CPerson* leader = NewPerson(m_Persons, 900 + static_cast<int32_t>(m_Persons.size()));
        leader->m_szPortraitFile.Set("images\\cmn\\portraits\\cmn_icon_Portrait5.bmp");
        leader->StoreUnitType(nUnitType);
        auto* bat = new CBattleResults();
        bat->m_pCommander = leader;
        bat->m_nUnitType = nUnitType;
        bat->m_nDead = dead;
        bat->m_nLost = lost;
        bat->m_nSurvivors = survivors;
        bat->m_bCommanderKilled = bFallen;
        div.m_apBattalions[b] = bat;
        return leader;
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
        if (m_bSecondIsRuler)
            m_pSecond->SetJob(PERSON_JOB_RULER);
        NewDivision(r.m_Own, 0, m_pOwn, 5, 2, 93, 6000, false);
        // The second general's division has four battalions: one without survivors, one whose leader fell.
        CDivResults* second = NewDivision(r.m_Own, 1, m_pSecond, 10, 0, 90, 4000, false);
        AddBattalion(*second, 1, 2, 3, 4, 20, false);
        AddBattalion(*second, 2, 4, 5, 7, 0, true);
        AddBattalion(*second, 3, 7, 0, 0, 12, false);
        NewDivision(r.m_Own, 3, m_pFallen, 40, 10, 50, 2000, true);
        r.m_Own.results.m_nMeritPoints = m_nOwnMerit;
        r.m_Own.results.m_nDead = 55;
        r.m_Own.results.m_nLost = 12;
        r.m_Own.results.m_nSurvivors = 233;
        NewDivision(r.m_Enemies[0], 0, m_pEnemy, 60, 5, 35, 100, false);
        // The enemy's totals in the right-hand column, five digits wide at most: they stay on the screen.
        r.m_Enemies[0].results.m_nDead = 1260;
        r.m_Enemies[0].results.m_nLost = 105;
        r.m_Enemies[0].results.m_nSurvivors = 8635;
        r.m_Enemies[0].results.m_nMeritPoints = 12345;
        if (m_bStranger)
        {
            // The enemy's general named by an id his army's list does not hold.
            r.m_Enemies[0].nGeneralId = 999;
            r.m_Enemies[0].anDivisionGeneralIds[0] = 999;
        }
        GAME_BuildFontFileMaps(); // as the program does before the shell starts: the pictures show the texts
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
    int32_t m_nOwnMerit = 12000; // two reward stars
    bool m_bSecondIsRuler = false;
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
    {
        // The marker's cross is drawn, the keyed square round it is not: a point on the cross is hit, a
        // point beside it on the square's edge shows what lies below.
        const CDDSprite* m = mode->GetFallenMarker(6, 3);
        const int half = m->GetWidth() / 2;
        EXPECT_TRUE(m->HitTest(CPt2i(m->GetX() + half, m->GetY() + half), false));
        EXPECT_FALSE(m->HitTest(CPt2i(m->GetX() + half, m->GetY() + 1), false));
        EXPECT_FALSE(m->HitTest(CPt2i(m->GetX(), m->GetY()), false));
    }
    ASSERT_NE(mode->GetValueText(6, 3, 0), nullptr);
    EXPECT_EQ(mode->GetValueText(6, 3, 0)->GetText(), u"   40");
    EXPECT_FALSE(mode->GetValueText(6, 3, 0)->IsHidden());
    EXPECT_TRUE(mode->GetValueText(8, 0, 0)->IsHidden());
    // The top entry's captions stand on its values' rows, just left of them, clear of the commanders.
    for (int row = 0; row < 4; ++row)
    {
        const CTextBlock* caption = mode->GetScene()->GetTextBlock(CDDModeAfbt::TOP_CAPTION_IDS + row);
        const CTextBlock* value = mode->GetValueText(6, 0, row);
        ASSERT_TRUE(caption && value) << row;
        EXPECT_FALSE(caption->IsHidden()) << row;
        EXPECT_EQ(caption->m_nY, value->m_nY) << row;
        EXPECT_EQ(caption->m_nX, value->m_nX - CDDModeAfbt::CAPTION_DX) << row;
        EXPECT_GT(caption->m_nX, mode->GetCommanderPortrait(CDDModeAfbt::PAGE_OWN)->GetRect().right)
            << row << ": clear of the commanders' column";
    }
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

// Font rasterisers of other versions move glyph edges a little.
constexpr rt::GoldenTolerance SCREEN_TOLERANCE{16, 1024 * 768 / 500};

// Every text the screen shows fits where it is drawn: the scene's visible blocks and the labels of its
// visible sprites, on the screen.
void ExpectScreenTextsFit(const CDDScene& scene)
{
    const CRect screen(0, 0, rt::TEXT_FIT_SCREEN_WIDTH, rt::TEXT_FIT_SCREEN_HEIGHT);
    std::vector<std::string> faults;
    for (const auto& entry : scene.GetTextBlockMap())
        if (!entry.second->IsHidden())
            rt::AddTextFitFaults(*entry.second, 0, 0, screen, "text block", faults);
    for (const auto& entry : scene.GetSpriteMap())
        if (const CDDSprite* sprite = entry.second; !sprite->IsHidden() && sprite->GetTextBlock())
            rt::AddTextFitFaults(*sprite->GetTextBlock(), sprite->GetX(), sprite->GetY(), screen,
                                 "label of sprite " + std::to_string(sprite->GetID()) + ":", faults);
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

// A walk over the after-battle screen: each page shown (the own army's, the enemy's) and on each the
// detail panel of each division. On every stop every text must fit its box, stay on the screen, lie under
// no sprite drawn after it and over no other text (support/TextFit.h, SceneTextFaults). With
// VELLGARD_SCREEN_WALK_PICTURES=<folder> each stop is also written there as a PNG picture.
TEST_F(AfterBattleModeTest, EveryPageAndDivisionPanelKeepsItsTextsInTheirBoxes)
{
    CDDModeAfbt* mode = Start(CBattleSetupData::ORIGIN_SINGLE_BATTLE);
    ASSERT_NE(mode, nullptr);
    const auto stop = [&](const std::string& where)
    {
        ASSERT_EQ(Frame(), S_OK);
        for (const std::string& fault : rt::SceneTextFaults(*mode->GetScene()))
            ADD_FAILURE() << where << ": " << fault;
        const char* folder = std::getenv("VELLGARD_SCREEN_WALK_PICTURES");
        if (!folder || !*folder)
            return;
        std::filesystem::create_directories(folder);
        std::string name = "after battle " + where;
        std::replace(name.begin(), name.end(), ' ', '_');
        EXPECT_TRUE(rt::SavePng(*g_pRenderer->GetScreenImage(), std::string(folder) + "/" + name + ".png"));
    };
    int pages = 0;
    for (const int page : {CDDModeAfbt::PAGE_OWN, CDDModeAfbt::PAGE_ALLY, CDDModeAfbt::PAGE_ENEMY,
                           CDDModeAfbt::PAGE_SECOND_ENEMY})
    {
        if (!mode->IsPageShown(page))
            continue;
        const CDDSprite* commander = mode->GetCommanderPortrait(page);
        ASSERT_NE(commander, nullptr) << page;
        ClickAt(Inside(commander).x, Inside(commander).y);
        ASSERT_EQ(mode->GetCurrentPage(), page);
        ++pages;
        const std::string name = "page " + std::to_string(page);
        stop(name);
        for (int division = 0; division < CAfterBattleData::DIVISIONS; ++division)
        {
            const CDDSprite* entry = mode->GetEntryPortrait(page, division);
            if (!entry || entry->IsHidden())
                continue;
            Send(WM_MOUSEMOVE, 0, Inside(entry).x, Inside(entry).y);
            stop(name + " division " + std::to_string(division));
        }
    }
    EXPECT_EQ(pages, 2);
}

// Whether one of the panel's sprites stands at a point (the unit groups have no accessor of their own).
bool PanelHasSpriteAt(const std::vector<CDDSprite*>& sprites, const CPt2i& at)
{
    for (const CDDSprite* s : sprites)
        if (s->GetPos() == at)
            return true;
    return false;
}

TEST_F(AfterBattleModeTest, PointingAtADivisionOpensItsDetailPanel)
{
    CDDModeAfbt* mode = Start(CBattleSetupData::ORIGIN_SINGLE_BATTLE);
    ASSERT_NE(mode, nullptr);
    CDDScene& scene = *mode->GetScene();
    EXPECT_EQ(mode->GetOpenPanel(6), -1);
    // The second general's division: four battalions, every leader's portrait in the chart's places.
    const CDDSprite* entry = mode->GetEntryPortrait(6, 1);
    ASSERT_NE(entry, nullptr);
    Send(WM_MOUSEMOVE, 0, Inside(entry).x, Inside(entry).y);
    EXPECT_EQ(mode->GetOpenPanel(6), 1);
    const CPt2i places[4] = {{232, 382}, {298, 476}, {298, 570}, {298, 664}};
    for (int b = 0; b < 4; ++b)
    {
        const CDDSprite* leader = mode->GetLeaderPortrait(6, 1, b);
        ASSERT_NE(leader, nullptr) << b;
        EXPECT_EQ(leader->GetPos(), places[b]) << b;
        EXPECT_FALSE(leader->IsHidden()) << b;
        EXPECT_EQ(leader->GetID(), 112 + 4 + b);
    }
    EXPECT_EQ(mode->GetLeaderPortrait(6, 1, 0)->GetUserValue(), OWN_SECOND);
    // The division general is a person of the own army: his panel portrait carries the status icon;
    // the battalion leaders are not and carry none.
    const CDDSprite* status = scene.GetSprite(mode->GetLeaderPortrait(6, 1, 0)->GetID() - 5 + CDDModeAfbt::DECOR_STATUS);
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->IsHidden());
    EXPECT_EQ(scene.GetSprite(mode->GetLeaderPortrait(6, 1, 1)->GetID() - 5 + CDDModeAfbt::DECOR_STATUS), nullptr);
    // The fallen leader of battalion 2 has his marker, the others none.
    ASSERT_NE(mode->GetLeaderFallenMarker(6, 1, 2), nullptr);
    EXPECT_EQ(mode->GetLeaderFallenMarker(6, 1, 2)->GetPos(), CPt2i(293, 570));
    EXPECT_FALSE(mode->GetLeaderFallenMarker(6, 1, 2)->IsHidden());
    EXPECT_EQ(mode->GetLeaderFallenMarker(6, 1, 1), nullptr);
    // Battalion 2 has no survivors: its lost group starts at x 397 (the black cross 2 to its left),
    // the killed group after it; every count text is shown.
    const std::vector<CDDSprite*>& sprites = *mode->GetPanelSprites(6, 1);
    EXPECT_TRUE(PanelHasSpriteAt(sprites, CPt2i(397, 411 + 2 * 94)));
    EXPECT_TRUE(PanelHasSpriteAt(sprites, CPt2i(395, 411 + 2 * 94)));
    // Battalion 1: survivors at 397, lost and killed one icon width + 75 further each.
    const CDDSprite* first = nullptr;
    for (const CDDSprite* sp : sprites)
        if (sp->GetPos() == CPt2i(397, 411 + 94))
            first = sp;
    ASSERT_NE(first, nullptr);
    const int step = first->GetWidth() + 75;
    EXPECT_TRUE(PanelHasSpriteAt(sprites, CPt2i(397 + step, 411 + 94)));
    EXPECT_TRUE(PanelHasSpriteAt(sprites, CPt2i(397 + 2 * step, 411 + 94)));
    std::vector<std::u16string> counts;
    for (const CTextBlock* t : *mode->GetPanelTexts(6, 1))
    {
        EXPECT_FALSE(t->IsHidden());
        counts.push_back(t->GetText());
    }
    // In battalion order: 90 survivors and 10 killed; 20, 4 lost, 3 killed; 7 lost, 5 killed; 12.
    EXPECT_EQ(counts, (std::vector<std::u16string>{u": 90", u": 10", u": 20", u": 4", u": 3", u": 7", u": 5", u": 12"}));
    // Four battalions: every connector group shows.
    for (int n = 0; n < CDDModeAfbt::PANEL_LINES; ++n)
    {
        ASSERT_NE(mode->GetPanelLine(6, n), nullptr) << n;
        EXPECT_FALSE(mode->GetPanelLine(6, n)->IsHidden()) << n;
    }
    ASSERT_EQ(Frame(), S_OK);
    ExpectScreenTextsFit(scene);
    rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), "afterbattle_victory_panel.png", SCREEN_TOLERANCE);

    // The fallen general's marker opens his division's panel; it has one battalion, so only group 1's
    // horizontal line shows.
    const CDDSprite* marker = mode->GetFallenMarker(6, 3);
    ASSERT_NE(marker, nullptr);
    Send(WM_MOUSEMOVE, 0, marker->GetX() + marker->GetWidth() / 2, marker->GetY() + marker->GetHeight() / 2);
    EXPECT_EQ(mode->GetOpenPanel(6), 3);
    EXPECT_TRUE(mode->GetLeaderPortrait(6, 1, 1)->IsHidden());
    EXPECT_FALSE(mode->GetLeaderPortrait(6, 3, 0)->IsHidden());
    EXPECT_FALSE(mode->GetPanelLine(6, 13)->IsHidden());
    for (int n = 0; n < CDDModeAfbt::PANEL_LINES; ++n)
    {
        if (n != 13)
        {
            EXPECT_TRUE(mode->GetPanelLine(6, n)->IsHidden()) << n;
        }
    }
    Shot("afterbattle_panel.bmp");

    // Away from the chart every panel closes.
    Send(WM_MOUSEMOVE, 0, 700, 600);
    EXPECT_EQ(mode->GetOpenPanel(6), -1);
    EXPECT_TRUE(mode->GetLeaderPortrait(6, 3, 0)->IsHidden());
    EXPECT_TRUE(mode->GetPanelLine(6, 13)->IsHidden());

    // On the enemy's page the panel's portrait has no status icon.
    CDDSprite* enemyCommander = mode->GetCommanderPortrait(CDDModeAfbt::PAGE_ENEMY);
    ASSERT_NE(enemyCommander, nullptr);
    ClickAt(Inside(enemyCommander).x, Inside(enemyCommander).y);
    const CDDSprite* enemyEntry = mode->GetEntryPortrait(8, 0);
    ASSERT_NE(enemyEntry, nullptr);
    Send(WM_MOUSEMOVE, 0, Inside(enemyEntry).x, Inside(enemyEntry).y);
    EXPECT_EQ(mode->GetOpenPanel(8), 0);
    ASSERT_NE(mode->GetLeaderPortrait(8, 0, 0), nullptr);
    EXPECT_FALSE(mode->GetLeaderPortrait(8, 0, 0)->IsHidden());
    EXPECT_EQ(scene.GetSprite(mode->GetLeaderPortrait(8, 0, 0)->GetID() - 5 + CDDModeAfbt::DECOR_STATUS), nullptr);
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

// The caption that asks to drag a star onto a general stands exactly while a star is there to drag:
// with the own page, not after the last star was given, not on a page without stars.
TEST_F(AfterBattleModeTest, TheStarCaptionStandsOnlyWhileAStarIsThere)
{
    m_nOwnMerit = 5000; // one star
    CDDModeAfbt* mode = Start(CBattleSetupData::ORIGIN_SINGLE_BATTLE);
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->GetStarsLeft(), 1);
    const CTextBlock* caption = mode->GetScene()->GetTextBlock(CDDModeAfbt::STAR_CAPTION_ID);
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->IsHidden());
    DragStar(*mode, Inside(mode->GetEntryPortrait(6, 1)));
    auto* confirm = dynamic_cast<CDDDlgConfirm*>(mode->GetCurrentDialog());
    ASSERT_NE(confirm, nullptr);
    confirm->m_bConfirmed = true;
    mode->HandleDialogClosing(confirm);
    mode->CloseDialog();
    EXPECT_EQ(mode->GetStarsLeft(), 0);
    EXPECT_TRUE(caption->IsHidden()) << "the last star is given";
    // The enemy's page and back: the own page comes back without the caption.
    for (int page : {CDDModeAfbt::PAGE_ENEMY, CDDModeAfbt::PAGE_OWN})
    {
        CDDSprite* commander = mode->GetCommanderPortrait(page);
        ASSERT_NE(commander, nullptr);
        ClickAt(Inside(commander).x, Inside(commander).y);
        ASSERT_EQ(mode->GetCurrentPage(), page);
        EXPECT_TRUE(caption->IsHidden()) << page;
    }
}

TEST_F(AfterBattleModeTest, ABattleWithoutStarsShowsNoStarCaption)
{
    m_nOwnMerit = 4999;
    CDDModeAfbt* mode = Start(CBattleSetupData::ORIGIN_SINGLE_BATTLE);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetStarsLeft(), 0);
    const CTextBlock* caption = mode->GetScene()->GetTextBlock(CDDModeAfbt::STAR_CAPTION_ID);
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->IsHidden());
    Shot("afterbattle_without_stars.bmp");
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
    ASSERT_EQ(Frame(), S_OK);
    ExpectScreenTextsFit(*mode->GetScene());
    rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), "afterbattle_defeat.png", SCREEN_TOLERANCE);
    EXPECT_EQ(m_pOwn->GetReward().m_anExtra[1], 1);
    EXPECT_EQ(m_pEnemy->GetReward().m_anExtra[0], 1);
    mode->Leave();
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_pModeData, nullptr);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MULTI_CONNECT);
}

// The own page's family icons by origin: the second general rules his nation, so outside a network
// battle his entry portrait carries the ruler's icon, and opening his division's panel decorates its
// leader anew (family and status). A network battle's own page makes no family icon and does not
// decorate the opened panel again.
TEST_F(AfterBattleModeTest, ANetworkBattlesOwnPageRefusesFamilyIconsAndDoesNotRedecorateItsPanels)
{
    struct SCase
    {
        const char* what;
        int32_t origin;
        bool decorated;
    };
    const SCase cases[] = {
        {"a menu battle", CBattleSetupData::ORIGIN_SINGLE_BATTLE, true},
        {"a network battle", CBattleSetupData::ORIGIN_NETWORK, false},
    };
    m_bSecondIsRuler = true;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CDDModeAfbt* mode = Start(c.origin);
        ASSERT_NE(mode, nullptr);
        CDDScene& scene = *mode->GetScene();
        const CDDSprite* entry = mode->GetEntryPortrait(CDDModeAfbt::PAGE_OWN, 1);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->GetUserValue(), OWN_SECOND);
        // The ruler's icon is the first of the family kinds.
        const CDDSprite* ruler = scene.GetSprite(entry->GetID() - 5 + CDDModeAfbt::DECOR_FAMILY);
        EXPECT_EQ(ruler != nullptr, c.decorated);
        if (ruler)
        {
            EXPECT_FALSE(ruler->IsHidden());
        }
        // Job and stars are every origin's.
        EXPECT_NE(scene.GetSprite(entry->GetID() - 5 + CDDModeAfbt::DECOR_JOB), nullptr);
        EXPECT_NE(scene.GetSprite(entry->GetID() - 5 + CDDModeAfbt::DECOR_STARS), nullptr);

        Send(WM_MOUSEMOVE, 0, Inside(entry).x, Inside(entry).y);
        ASSERT_EQ(mode->GetOpenPanel(CDDModeAfbt::PAGE_OWN), 1);
        const CDDSprite* leader = mode->GetLeaderPortrait(CDDModeAfbt::PAGE_OWN, 1, 0);
        ASSERT_NE(leader, nullptr);
        EXPECT_FALSE(leader->IsHidden());
        const int key = leader->GetID() - 5;
        EXPECT_EQ(scene.GetSprite(key + CDDModeAfbt::DECOR_FAMILY) != nullptr, c.decorated);
        EXPECT_EQ(scene.GetSprite(key + CDDModeAfbt::DECOR_STATUS) != nullptr, c.decorated);
        // No family kind of any sort on a network battle's portraits.
        if (!c.decorated)
            for (int kind = 0; kind < 4; ++kind)
            {
                EXPECT_EQ(scene.GetSprite(entry->GetID() - 5 + CDDModeAfbt::DECOR_FAMILY + 509 * kind), nullptr);
                EXPECT_EQ(scene.GetSprite(key + CDDModeAfbt::DECOR_FAMILY + 509 * kind), nullptr);
            }
        StopShell();
        m_Persons.clear();
    }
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
