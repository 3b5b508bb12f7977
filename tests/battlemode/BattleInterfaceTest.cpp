// The battle interface without a display: the division buttons' places, the icon cells (reward stars,
// morale bars, strength rows, family role), the allied page's sprites only with an ally, the order
// target marker's timeout, and the selection and pages as the input calls them.
#include "battlemode/BattleInterface.h"

#include "army/Army.h"
#include "army/ArmyList.h"
#include "battle/BattleSession.h"
#include "battle/BattleSetUp.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "campaign/Castle.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "people/Person.h"
#include "people/Reward.h"
#include "sampledata/BattleInterfaceArt.h"
#include "support/BattleDescriptions.h"
#include "support/CapturedLog.h"
#include "support/InSampleTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace bttlui;

// A battle of the local human army 0 (the divisions given) against army 1, with army 2 its ally when
// asked. The suite sets up each battle once (the set-up is half of a test's time): the tests that share
// one change nothing in it for good (what a test changes, it puts back).
struct SSharedBattle
{
    testdata::CBattleDescription d;
    SBattleFormationSets sets;
    CBattleSession session;
    SBattleSetUpResult result;

    CDivision* Own(int n) const
    {
        for (CArmy* army : session.GetBattlefield().GetArmies())
            if (army->GetArmyId() == result.nLocalArmy)
                return army->FindDivision(n);
        return nullptr;
    }
};

// One test's interface, built over a new headless scene on a shared battle.
struct SInterfaceBattle
{
    explicit SInterfaceBattle(SSharedBattle& shared)
        : d(shared.d), session(shared.session), result(shared.result), m_Shared(shared)
    {
    }

    testdata::CBattleDescription& d;
    CBattleSession& session;
    SBattleSetUpResult& result;
    C3DScrollScene scene;
    std::unique_ptr<CBattleInterface> ui;

    CDivision* Own(int n) const { return m_Shared.Own(n); }
    CDDSprite* Sprite(int id) const { return scene.GetSprite(id); }
    bool Shown(int id) const { return Sprite(id) && !Sprite(id)->IsHidden(); }

private:
    SSharedBattle& m_Shared;
};

// Puts back the morale of every figure of the battle when it goes out of scope.
class CMoraleKept
{
public:
    explicit CMoraleKept(const CBattleSession& session)
    {
        for (CUnit* unit : session.GetBattlefield().GetUnits())
            m_Kept.emplace_back(unit, unit->GetMorale());
    }
    ~CMoraleKept()
    {
        for (const auto& [unit, dMorale] : m_Kept)
            unit->SetMorale(dMorale);
    }
    CMoraleKept(const CMoraleKept&) = delete;
    CMoraleKept& operator=(const CMoraleKept&) = delete;

private:
    std::vector<std::pair<CUnit*, double>> m_Kept;
};

void SetMorale(const CDivision& division, double dMorale)
{
    for (CBattalion* battalion : division.GetBattalions())
        for (CUnit* unit : battalion->GetUnits())
            unit->SetMorale(dMorale);
}

class BattleInterfaceTest : public testdata::InSampleTree
{
protected:
    static void TearDownTestSuite()
    {
        s_pPlain.reset();
        s_pAllied.reset();
    }

    // Eight own divisions without an ally: division 3 never takes part, division 0's general has
    // reward 9, division 1's none, division 2's is the ruler (job 16).
    std::unique_ptr<SInterfaceBattle> Plain()
    {
        return Start(s_pPlain, {0, 1, 2, 3, 4, 5, 6, 7}, false,
                     [](SSharedBattle& s)
                     {
                         s.Own(3)->SetArrivalFrame(-2);
                         s.Own(0)->GetGeneral()->GetReward().m_nMilitaryRank = 9;
                         s.Own(1)->GetGeneral()->GetReward().m_nMilitaryRank = 0;
                         s.Own(2)->GetGeneral()->SetJob(16);
                     });
    }
    // Divisions 0, 1, 2 and the late division 12 (arriving at frame 300), with an ally of three.
    std::unique_ptr<SInterfaceBattle> Allied()
    {
        return Start(s_pAllied, {0, 1, 2, 12}, true, [](SSharedBattle& s) { s.Own(12)->SetArrivalFrame(300); });
    }

private:
    // The battle is set up on first use (edit runs between the set-up and the first interface); each
    // call builds a new interface over it.
    std::unique_ptr<SInterfaceBattle> Start(std::unique_ptr<SSharedBattle>& shared, std::vector<int> own,
                                            bool bAlly, const std::function<void(SSharedBattle&)>& edit)
    {
        if (!shared)
        {
            auto made = std::make_unique<SSharedBattle>();
            testdata::SArmyShape local;
            local.nArmy = 0;
            local.divisions = std::move(own);
            local.bHuman = true;
            EXPECT_TRUE(made->d.AddArmy(local));
            testdata::SArmyShape enemy;
            enemy.nArmy = 1;
            enemy.divisions = {0, 1};
            enemy.nColor = 3;
            EXPECT_TRUE(made->d.AddArmy(enemy));
            if (bAlly)
            {
                testdata::SArmyShape ally;
                ally.nArmy = 2;
                ally.divisions = {0, 1, 2};
                ally.nColor = 5;
                ally.nSide = 0;
                EXPECT_TRUE(made->d.AddArmy(ally));
            }
            made->d.Finish();
            EXPECT_TRUE(BATTLE_SetUpFromInfo(made->session, made->d.Info(), made->sets, 5, made->result))
                << made->result.strError;
            EXPECT_EQ(made->result.nLocalArmy, 0);
            edit(*made);
            shared = std::move(made);
        }
        auto b = std::make_unique<SInterfaceBattle>(*shared);
        b->ui = std::make_unique<CBattleInterface>(b->scene, b->session, b->d.Info(), b->result.nLocalArmy);
        b->ui->Build();
        return b;
    }

    static inline std::unique_ptr<SSharedBattle> s_pPlain;
    static inline std::unique_ptr<SSharedBattle> s_pAllied;
};

TEST_F(BattleInterfaceTest, ButtonGridMoraleBandsStrengthAndRewardRows)
{
    EXPECT_EQ(DivisionButtonPosition(0), CPt2i(464, 644));
    EXPECT_EQ(DivisionButtonPosition(5), CPt2i(684, 644));
    EXPECT_EQ(DivisionButtonPosition(6), CPt2i(464, 693));
    EXPECT_EQ(DivisionButtonPosition(13), CPt2i(508, 742));
    const std::pair<double, int> bands[] = {{0.0, 0}, {0.59, 0}, {0.6, 1}, {0.79, 1}, {0.8, 2}, {1.19, 2},
                                            {1.2, 3}, {1.59, 3}, {1.6, 4}, {3.0, 4},  {-0.1, 4}};
    for (const auto& [ratio, band] : bands)
        EXPECT_EQ(MoraleBand(ratio), band) << ratio;
    EXPECT_EQ(StrengthRow(0, 40), 0);
    EXPECT_EQ(StrengthRow(20, 40), 16);
    EXPECT_EQ(StrengthRow(60, 40), 32); // above the full size: the full bar
    EXPECT_EQ(StrengthRow(5, 0), 0);
    EXPECT_EQ(RewardRow(0), -1);
    EXPECT_EQ(RewardRow(1), 0);
    EXPECT_EQ(RewardRow(9), 4);
    const std::pair<int32_t, int> orders[] = {{16, 0}, {1, 1},   {2, 2},       {128, 3}, {512, 4},
                                              {64, 5}, {256, 6}, {0x10000, 7}, {4, -1},  {-1, -1}};
    for (const auto& [code, index] : orders)
        EXPECT_EQ(OrderIconIndex(code), index) << code;
    int army = 0, division = 0, battalion = 0, unit = 0;
    ASSERT_TRUE(
        CBattleInterface::DecodeBillboardId(2000 + 3 * 80 + 2 * 20 + 7, army, division, battalion, unit));
    EXPECT_EQ(army, 1);
    EXPECT_EQ(division, 3);
    EXPECT_EQ(battalion, 2);
    EXPECT_EQ(unit, 7);
    EXPECT_FALSE(CBattleInterface::DecodeBillboardId(20001, army, division, battalion, unit));
    EXPECT_FALSE(CBattleInterface::DecodeBillboardId(-1, army, division, battalion, unit));
}

// Seven buttons of eight divisions (one never takes part and leaves no gap), the panels' sprites with
// their places and depths, and no allied sprite without an ally.
TEST_F(BattleInterfaceTest, SevenOwnDivisionsAndNoAlliedSprites)
{
    auto b = Plain();
    const std::pair<int, CPt2i> buttons[] = {{0, {464, 644}}, {1, {508, 644}}, {2, {552, 644}},
                                             {4, {596, 644}}, {5, {640, 644}}, {6, {684, 644}},
                                             {7, {464, 693}}};
    for (const auto& [n, at] : buttons)
    {
        const CDDSprite* button = b->Sprite(OWN_BUTTON_FIRST + n);
        ASSERT_NE(button, nullptr) << n;
        EXPECT_EQ(button->GetPos(), at) << n;
        EXPECT_EQ(button->GetZ(), at.y + OVERLAY_Z) << n;
        EXPECT_TRUE(b->Shown(OWN_BUTTON_FIRST + n)) << n;
        EXPECT_NE(button->GetFlags() & C3DSCROLL_OVERLAY_FLAG, 0u);
    }
    EXPECT_EQ(b->Sprite(OWN_BUTTON_FIRST + 3), nullptr);
    // id, position, depth, shown after the building.
    struct SRow
    {
        int id;
        CPt2i at;
        int z;
        bool shown;
    };
    const SRow rows[] = {
        {LEFT_TAB, {0, 512}, 0x5FFF, true},
        {OWN_FLAG_BIG, {262, 672}, 0x6000, true},
        {OWN_FLAG_BIG_BKGND, {262, 672}, 0x5FFF, true},
        {OWN_FLAG_SMALL, {282, 712}, 0x6000, false},
        {OWN_FLAG_SMALL_BKGND, {282, 712}, 0x5FFF, false},
        {OWN_FLAG_BUTTON, {360, 635}, 0x6000, true},
        {OWN_FLAG_BUTTON_BKGND, {360, 635}, 0x5FFF, true},
        {129, {219, 614}, 614 + OVERLAY_Z, true},
        {133, {199, 719}, 719 + OVERLAY_Z, true},
        {137, {160, 675}, 675 + OVERLAY_Z, true},
        {4, {912, 621}, 621 + OVERLAY_Z, true},
        {11, {868, 621}, 621 + OVERLAY_Z, true},
        {120, {868, 621}, 621 + OVERLAY_Z, false},
        {127, {912, 621}, 621 + OVERLAY_Z, false},
        {LEAVE_BUTTON, {900, 50}, 50 + OVERLAY_Z, false},
        {PITCH_TRACK, {191, 620}, 620 + OVERLAY_Z, true},
        {PITCH_KNOB, {217, 693}, 621 + OVERLAY_Z, true},
        {CARD_FIRST, {364, 645}, 32667, false},
        {ORDER_TARGET_MARKER, {0, 0}, OVERLAY_Z, false},
    };
    for (const SRow& row : rows)
    {
        const CDDSprite* sprite = b->Sprite(row.id);
        ASSERT_NE(sprite, nullptr) << row.id;
        EXPECT_EQ(sprite->GetPos(), row.at) << row.id;
        EXPECT_EQ(sprite->GetZ(), row.z) << row.id;
        EXPECT_EQ(!sprite->IsHidden(), row.shown) << row.id;
    }
    for (int id : {13, 14, 15, 16, 17, 19, 20, 25, 28, 31, 35})
        EXPECT_EQ(b->Sprite(id), nullptr) << id;
    for (int id = ALLY_BUTTON_FIRST; id <= 190; ++id)
        EXPECT_EQ(b->Sprite(id), nullptr) << id;
    EXPECT_FALSE(b->ui->HasAlly());
}

// Reward 9 shows star row 4 and no reward no star; morale 0.6 the orange bar, 1.6 the green one (the
// orange hidden again); the ruler's family icon only outside a network battle.
TEST_F(BattleInterfaceTest, IconCells)
{
    auto b = Plain();
    const CMoraleKept kept(b->session);
    const int b1 = 1, b2 = 2, b3 = 3;
    ASSERT_NE(b->Sprite(b1 + 20718), nullptr);
    EXPECT_EQ(b->Sprite(b1 + 20718)->GetRow(), 4);
    EXPECT_EQ(b->Sprite(b1 + 21421)->GetRow(), 4); // the card's stars
    EXPECT_EQ(b->Sprite(b2 + 20718), nullptr);
    EXPECT_TRUE(b->Shown(b3 + 20822)); // the ruler's icon on his button
    EXPECT_NE(b->Sprite(b3 + 21475), nullptr);

    SetMorale(*b->Own(1), 600.0);
    b->ui->Update(1000);
    EXPECT_TRUE(b->Shown(b2 + 21342));
    SetMorale(*b->Own(1), 1600.0);
    b->ui->Update(1000);
    EXPECT_TRUE(b->Shown(b2 + 21186));
    EXPECT_FALSE(b->Shown(b2 + 21342));
    const CDivision& division = *b->Own(1);
    EXPECT_EQ(b->Sprite(b2 + 21186)->GetRow(),
              StrengthRow(division.GetUnitCount(true, true),
                          CCastle::GetDivisionSize(division.GetGeneral()->GetUnitType())));

    // The same battle as a network battle: no family icon.
    const int32_t nKind = b->d.Info().m_nBattleKind;
    b->d.Info().m_nBattleKind = 2;
    C3DScrollScene scene;
    CBattleInterface network(scene, b->session, b->d.Info(), b->result.nLocalArmy);
    network.Build();
    b->d.Info().m_nBattleKind = nKind;
    ASSERT_NE(scene.GetSprite(b3 + 20770), nullptr);
    EXPECT_EQ(scene.GetSprite(b3 + 20822), nullptr);
    EXPECT_EQ(scene.GetSprite(b3 + 21475), nullptr);
}

// With an ally: its sprites and buttons exist; the own page first; the allied page clears the
// selection; a selection change returns to the own page; the order target marker hides after 8 s.
TEST_F(BattleInterfaceTest, AlliedPageAndOrderTargetMarker)
{
    auto b = Allied();
    ASSERT_TRUE(b->ui->HasAlly());
    EXPECT_EQ(b->ui->GetAllyArmy(), 2);
    for (int id : {13, 14, 15, 16, 17, 19, 20, 25, 28, 31, 35, 166, 167, 168})
        ASSERT_NE(b->Sprite(id), nullptr) << id;
    EXPECT_EQ(b->Sprite(28)->GetPos(), CPt2i(265, 587));
    EXPECT_EQ(b->Sprite(25)->GetPos(), CPt2i(287, 627));
    EXPECT_EQ(b->Sprite(167)->GetPos(), CPt2i(508, 644));
    EXPECT_TRUE(b->Shown(25));
    EXPECT_FALSE(b->Shown(28));
    EXPECT_FALSE(b->Shown(166));
    EXPECT_FALSE(b->Shown(13));
    // The allied buttons' icons are their own (b = n + 26): the refresh of the hidden allied buttons
    // leaves the own buttons' icons shown.
    b->ui->Update(1000);
    EXPECT_TRUE(b->Shown(1 + 20770));
    ASSERT_NE(b->Sprite(ALLY_BUTTON_NUMBER_BASE + 20770), nullptr);
    EXPECT_FALSE(b->Shown(ALLY_BUTTON_NUMBER_BASE + 20770));

    b->ui->ClickDivisionButton(OWN_BUTTON_FIRST + 1, false);
    EXPECT_EQ(b->ui->GetSelection(), std::vector<int>{1});
    b->ui->ClickFlagTab(ALLY_FLAG_SMALL);
    EXPECT_EQ(b->ui->GetPage(), 1);
    EXPECT_TRUE(b->ui->GetSelection().empty());
    EXPECT_FALSE(b->Shown(OWN_BUTTON_FIRST));
    EXPECT_TRUE(b->Shown(166));
    EXPECT_TRUE(b->Shown(13));
    EXPECT_TRUE(b->Shown(28));
    EXPECT_TRUE(b->Shown(OWN_FLAG_SMALL));
    EXPECT_FALSE(b->Shown(4));
    b->ui->Update(1000);
    EXPECT_TRUE(b->Shown(ALLY_BUTTON_NUMBER_BASE + 20770));
    EXPECT_FALSE(b->Shown(1 + 20770));

    // Allied buttons: the clicked one alone shows the selected look; nothing is selected.
    b->ui->ClickAlliedButton(166);
    EXPECT_NE(b->ui->ClickAlliedButton(167), nullptr);
    EXPECT_EQ(b->Sprite(166)->GetCol(), 0);
    EXPECT_EQ(b->Sprite(167)->GetCol(), 1);
    EXPECT_TRUE(b->ui->GetSelection().empty());

    b->ui->SelectDivision(2, true, true);
    EXPECT_EQ(b->ui->GetPage(), 0);
    EXPECT_TRUE(b->Shown(OWN_BUTTON_FIRST));
    EXPECT_FALSE(b->Shown(166));
    EXPECT_FALSE(b->Shown(13));

    b->ui->ShowOrderTarget(CPt2i(1000, 1000), 1000);
    EXPECT_TRUE(b->Shown(ORDER_TARGET_MARKER));
    b->ui->Update(8999);
    EXPECT_TRUE(b->Shown(ORDER_TARGET_MARKER));
    b->ui->Update(9000);
    EXPECT_FALSE(b->Shown(ORDER_TARGET_MARKER));
}

// Buttons, cards and soldiers: a plain click selects one division, Ctrl toggles; the card of the
// clicked and of the lowest-numbered selected division; an enemy soldier starts a band instead.
TEST_F(BattleInterfaceTest, ClicksSelectAndCardsFollow)
{
    auto b = Plain();
    EXPECT_NE(b->ui->ClickDivisionButton(OWN_BUTTON_FIRST + 4, false), nullptr);
    EXPECT_EQ(b->ui->GetSelection(), std::vector<int>{4});
    EXPECT_TRUE(b->Shown(CARD_FIRST + 4));
    EXPECT_FALSE(b->Shown(OWN_FLAG_BUTTON));
    b->ui->Update(0);
    EXPECT_TRUE(b->Shown(120));
    EXPECT_FALSE(b->Shown(4));

    EXPECT_EQ(b->ui->ClickDivisionButton(OWN_BUTTON_FIRST + 1, true), nullptr);
    EXPECT_EQ(b->ui->GetSelection(), (std::vector<int>{4, 1}));
    EXPECT_TRUE(b->Shown(CARD_FIRST + 1));
    EXPECT_FALSE(b->Shown(CARD_FIRST + 4));
    b->ui->ClickDivisionButton(OWN_BUTTON_FIRST + 1, true);
    EXPECT_EQ(b->ui->GetSelection(), std::vector<int>{4});
    EXPECT_TRUE(b->Shown(CARD_FIRST + 1));
    EXPECT_TRUE(b->Shown(CARD_FIRST + 4));
    EXPECT_EQ(b->Sprite(OWN_BUTTON_FIRST + 1)->GetCol(), 0);
    EXPECT_EQ(b->Sprite(OWN_BUTTON_FIRST + 4)->GetCol(), 1);

    // A figure of division 2 of the local army; then the enemy's.
    EXPECT_TRUE(b->ui->ClickSoldier(0 * 2000 + 2 * 80 + 0 * 20 + 1, false));
    EXPECT_EQ(b->ui->GetSelection(), std::vector<int>{2});
    EXPECT_FALSE(b->ui->ClickSoldier(1 * 2000 + 0 * 80 + 1, false));
    EXPECT_FALSE(b->ui->ClickSoldier(-1, false));
    EXPECT_EQ(b->ui->GetSelection(), std::vector<int>{2});
    b->ui->ClickMiniMapMarker(ARRIVAL_MARKER_FIRST + 0, true);
    EXPECT_EQ(b->ui->GetSelection(), (std::vector<int>{2, 0}));
    b->ui->ClearSelection();
    EXPECT_TRUE(b->ui->GetSelection().empty());
    EXPECT_TRUE(b->Shown(OWN_FLAG_BUTTON));
}

// The rubber band: 0 x 0 clears, a band one pixel wide selects what lies inside, Ctrl adds.
TEST_F(BattleInterfaceTest, RubberBand)
{
    auto b = Plain();
    // Inside: the figures of division 2 (field points; the headless scene's field starts at 0, 0).
    std::set<std::pair<float, float>> inside;
    for (CBattalion* battalion : b->Own(2)->GetBattalions())
        for (CUnit* unit : battalion->GetUnits())
            inside.emplace(static_cast<float>(unit->GetExactPosition().x),
                           static_cast<float>(unit->GetExactPosition().y));
    b->ui->SetBandTest([&](const CVec3f& p) { return inside.count({p.x, p.z}) > 0; });

    b->ui->SelectDivision(0, true, true);
    b->ui->BeginBand(CPt2i(300, 300));
    b->ui->EndBand(false);
    EXPECT_TRUE(b->ui->GetSelection().empty());

    b->ui->SelectDivision(0, true, true);
    b->ui->BeginBand(CPt2i(300, 300));
    b->ui->MoveBand(CPt2i(301, 300));
    b->ui->EndBand(false);
    EXPECT_EQ(b->ui->GetSelection(), std::vector<int>{2});
    float l = 1, t = 1, r = 1, bottom = 1;
    b->scene.GetSelectionRect(l, t, r, bottom);
    EXPECT_EQ(l + t + r + bottom, 0.0f);

    b->ui->SelectDivision(1, true, true);
    b->ui->BeginBand(CPt2i(300, 300));
    b->ui->MoveBand(CPt2i(200, 250));
    b->ui->EndBand(true);
    EXPECT_EQ(b->ui->GetSelection(), (std::vector<int>{1, 2}));

    // A plain click while a division formation waits for its target keeps the selection.
    b->ui->BeginBand(CPt2i(300, 300));
    b->ui->EndBand(false, true);
    EXPECT_EQ(b->ui->GetSelection(), (std::vector<int>{1, 2}));
}
// A replay takes no orders, so its order buttons never show: not the army's without a selection, not the
// division's with one. The same battle played shows each in its turn.
TEST_F(BattleInterfaceTest, AReplayShowsNoOrderButtons)
{
    for (const bool bReplay : {false, true})
    {
        SCOPED_TRACE(bReplay ? "replay" : "battle");
        auto b = Plain();
        struct SPlaybackKept
        {
            CBattleInfo& info;
            ~SPlaybackKept() { info.m_bPlayback = false; }
        } kept{b->d.Info()};
        b->d.Info().m_bPlayback = bReplay;
        b->ui->EnterOwnArmyPage();
        b->ui->Update(0);
        for (int i = 0; i < ARMY_ORDER_COUNT; ++i)
            EXPECT_EQ(b->Shown(ARMY_ORDER_FIRST + i), !bReplay) << "army order " << i;
        b->ui->SelectDivision(0, true, true);
        b->ui->Update(0);
        for (int i = 0; i < DIV_ORDER_COUNT; ++i)
        {
            EXPECT_EQ(b->Shown(DIV_ORDER_FIRST + i), !bReplay) << "division order " << i;
            EXPECT_FALSE(b->Shown(ARMY_ORDER_FIRST + i)) << "army order " << i;
        }
        b->ui->ClearSelection();
    }
}

// The sample tree holds every picture the interface names (an ally's page included): building it logs
// no picture that failed to load. Every picture of the art list loads with its cell size and cells.
TEST_F(BattleInterfaceTest, TheSampleTreeHoldsEveryPicture)
{
    rt::CapturedLog log;
    auto b = Allied();
    const std::string text = log.Text();
    const size_t failed = text.find("loading image");
    EXPECT_EQ(failed, std::string::npos) << text.substr(failed == std::string::npos ? 0 : failed, 300);
    for (const SBattleInterfaceArt& art : BATTLE_INTERFACE_ART)
    {
        const CDDImageSet* set =
            b->scene.NewImageSet(art.pszPath, 900000 + static_cast<int>(&art - BATTLE_INTERFACE_ART),
                                 art.nRows, art.nColumns, nullptr, false);
        ASSERT_NE(set, nullptr) << art.pszPath;
        EXPECT_EQ(set->GetCellWidth(), art.nCellWidth) << art.pszPath;
        EXPECT_EQ(set->GetCellHeight(), art.nCellHeight) << art.pszPath;
    }
}
} // namespace
