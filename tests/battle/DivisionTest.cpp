// Divisions: the soldiers split into battalions, the sub-commanders and their draws, the marching legs
// of an order, the battalion codes, the position from the battalions and the heavy slot with the late
// arrival.
#include "support/BattleWorldKit.h"

#include "base/PathResolver.h"
#include "battle/BattleRunner.h"
#include "battle/DivisionScenario.h"
#include "battle/FormationSet.h"
#include "campaign/CampaignData.h"
#include "command/BattFormation.h"
#include "command/DivFormation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonNameLists.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{
namespace fs = std::filesystem;

TEST(DivisionSplit, SoldiersSplitIntoBattalionsByTheFill)
{
    struct SCase
    {
        int nUnitType;
        int nSoldiers;
        int anExpected[4];
    };
    const SCase cases[] = {
        {1, 100, {20, 20, 20, 20}}, // fill 1.0: 30 and 24 cut to the cap of 20
        {1, 50, {18, 14, 14, 4}},   // fill 0.6
        {0, 10, {10, 0, 0, 0}},     // below 0.4 of 80: fill 1.0, one battalion
        {6, 3, {1, 1, 1, 0}},       // one soldier per battalion of type 6
        {2, 0, {1, 0, 0, 0}},       // no soldiers counts as one
        {1, 70, {20, 19, 19, 12}},  // fill 0.8: 24 cut to 20, 19.2, then the 12 left
    };
    for (const SCase& c : cases)
    {
        int an[4] = {-1, -1, -1, -1};
        CDivision::SplitSoldiers(c.nUnitType, c.nSoldiers, an);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(an[i], c.anExpected[i])
                << c.nSoldiers << " soldiers of type " << c.nUnitType << " battalion " << i;
    }
}

TEST(DivisionCodes, BattalionCodesOfTheDivisionCodes)
{
    const int anCode4[4] = {8, 2, 2, 8};
    for (int i = 0; i < 4; ++i)
    {
        bool bBase = false;
        EXPECT_EQ(CDivision::GetOrderBattalionCode(i, 4, &bBase), anCode4[i]);
        EXPECT_TRUE(bBase);
    }
    bool bBase = true;
    EXPECT_EQ(CDivision::GetOrderBattalionCode(0, 16, &bBase), 256);
    EXPECT_FALSE(bBase);
    // 32 had no code of its own: it holds like every other unknown code.
    EXPECT_EQ(CDivision::GetBattalionCode(0, 32), 8);
    EXPECT_EQ(CDivision::GetBattalionCode(2, 128), 2048);
    EXPECT_EQ(CDivision::GetBattalionCode(3, 3), 8);
}

// An open field, a formation set with the default formations and one army.
class DivisionTest : public BattleWorldTest
{
protected:
    DivisionTest()
    {
        m_Set.GetBattFormations().Add(new CBattFormation(1));
        m_Set.GetDivFormations().Add(new CDivFormation(1));
        m_pArmy.reset(NewArmy(0));
        m_pArmy->SetCivilization(2); // the commanders' civilisation: it names the sub-commanders
    }

    // A division without a commander (no battalions of its own; out of battle) at the position.
    std::unique_ptr<CDivision> MakeEmpty(int nNumber, const CPt2i& pos, const COrientation& facing)
    {
        CDivCreateInfo info;
        info.pArmy = m_pArmy.get();
        info.pFormation = m_Set.GetDivFormations().FindById(1);
        info.position = pos;
        info.facing = facing;
        return std::make_unique<CDivision>(nNumber, &m_Field, &m_Set, info, nullptr);
    }

    CBattalion* AddBattalion(CDivision& division, int nFigures, const CPt2i& pos)
    {
        CBattCreateInfo info;
        info.nFormationId = 1;
        info.nType = 1;
        info.nUnitCount = nFigures;
        info.position = pos;
        return division.CreateBattalion(&m_Field, &m_Set, info);
    }

    CFormationSet m_Set;
    std::unique_ptr<CArmy> m_pArmy;
};

TEST_F(DivisionTest, WithoutACommanderItStaysOutOfBattle)
{
    auto pDivision = MakeEmpty(3, CPt2i(2000, 2000), COrientation());
    EXPECT_TRUE(pDivision->IsOutOfBattle());
    EXPECT_FALSE(pDivision->IsStillInBattlefield());
    EXPECT_EQ(pDivision->GetBattalions().GetSize(), 0);
    EXPECT_EQ(pDivision->GetBattalionCount(), 0);
    EXPECT_FALSE(pDivision->IsOnField());
    EXPECT_FALSE(pDivision->IsPresent(true));
    // Neither commander nor army general: each weighs neutral, 0.5.
    EXPECT_DOUBLE_EQ(pDivision->GetAggressiveness(), 0.5);
    // No initial strength: the ratio is 0.
    EXPECT_EQ(pDivision->GetStrengthRatio(false), 0.0);
    EXPECT_EQ(pDivision->GetStrengthRatio(true), 0.0);
    EXPECT_EQ(Draws(), 0u);
}

TEST_F(DivisionTest, OrdersAreCutIntoMarchingLegs)
{
    const CPt2i p(4000, 4000);
    struct SLeg
    {
        int nType;
        CPt2i target;
        float fFacing;
    };
    struct SCase
    {
        CPt2i target;
        float fFacing;
        std::vector<SLeg> legs;
    };
    const SCase cases[] = {
        // 1000 behind: turn in place to 90, march to 200 short facing 180, then the order.
        {CPt2i(4000, 5000),
         180.0f,
         {{16, p, 90.0f}, {16, CPt2i(4000, 4800), 180.0f}, {2, CPt2i(4000, 5000), 180.0f}}},
        // 250 ahead, same facing: the order itself.
        {CPt2i(4000, 3750), 0.0f, {{2, CPt2i(4000, 3750), 0.0f}}},
        // 450 ahead: 200 short of it, then the order.
        {CPt2i(4000, 3550), 0.0f, {{2, CPt2i(4000, 3750), 0.0f}, {2, CPt2i(4000, 3550), 0.0f}}},
    };
    for (const SCase& c : cases)
    {
        auto pDivision = MakeEmpty(2, p, COrientation());
        pDivision->PlanOrder(new COrder(2, c.target, 1, COrientation::FromDegrees(c.fFacing)));
        std::vector<const COrder*> legs;
        for (const COrder* pLeg : pDivision->GetActions())
            legs.push_back(pLeg);
        ASSERT_EQ(legs.size(), c.legs.size()) << "target " << c.target.y;
        for (size_t i = 0; i < legs.size(); ++i)
        {
            EXPECT_EQ(legs[i]->GetType(), c.legs[i].nType) << "leg " << i;
            EXPECT_EQ(legs[i]->GetTargetPt(), c.legs[i].target) << "leg " << i;
            EXPECT_FLOAT_EQ(legs[i]->GetFacing().GetDegrees(), c.legs[i].fFacing) << "leg " << i;
        }
    }
}

TEST_F(DivisionTest, PositionFollowsTheBattalionsAwayFromTheirSlots)
{
    auto pDivision = MakeEmpty(2, CPt2i(4000, 4000), COrientation());
    const CDivFormation* pFormation = m_Set.GetDivFormations().FindById(1);
    CBattalion* p0 = AddBattalion(*pDivision, 8, CPt2i(4000, 4000));
    CBattalion* p1 = AddBattalion(*pDivision, 8, CPt2i(3900, 4000));
    // Type 2 to a point 100 ahead: one leg, both battalions ordered.
    const CPt2i target(4000, 3900);
    pDivision->TakeOrder(new COrder(2, target, 1, COrientation()), false);
    ASSERT_EQ(pDivision->GetAction().GetTarget(), target);
    ASSERT_FALSE(p0->IsOrderDone());
    const CPt2i slot0 = target + pFormation->GetSlotPosition(0, COrientation(), 1.0f);
    const CPt2i slot1 = target + pFormation->GetSlotPosition(1, COrientation(), 1.0f);
    p0->SetPosition(slot0 + CPt2i(40, 0));
    p1->SetPosition(slot1 + CPt2i(5, -7)); // within 15: counted as in its slot
    EXPECT_EQ(pDivision->ComputePosition(), target + CPt2i(20, 0));
    p0->SetPosition(slot0 + CPt2i(12, 3));
    EXPECT_EQ(pDivision->ComputePosition(), target);
}

TEST_F(DivisionTest, TheHeavySlotIsTheNumberHalvedModuloTwelve)
{
    for (int n = 0; n <= 23; ++n)
    {
        const auto pDivision = MakeEmpty(n, CPt2i(4000, 4000), COrientation());
        EXPECT_EQ(pDivision->IsHeavySlot(25), n == 2 || n == 3) << "division " << n;
    }
}

// A late division's arrival message by the local human army's relation to its army and its number.
TEST_F(DivisionTest, ArrivalMessagesFollowTheLocalArmysRelation)
{
    CArmy* pLocal = m_pArmy.release();
    pLocal->SetHuman(true, m_Context.nLocalPlayerSlot);
    CArmy* pAlly = NewArmy(1);
    CArmy* pEnemy = NewArmy(2);
    pAlly->SetRelation(0, CArmy::RELATION_ALLIED);
    m_Field.AddArmy(pLocal);
    m_Field.AddArmy(pAlly);
    m_Field.AddArmy(pEnemy);
    struct SCase
    {
        CArmy* pArmy;
        int nNumber;
        int nMessage; // -1: none
    };
    const SCase cases[] = {{pLocal, 17, 28}, {pLocal, 24, 27}, {pLocal, 12, -1}, {pAlly, 23, 35},
                           {pAlly, 20, 34},  {pEnemy, 19, 33}, {pEnemy, 21, 32}, {pEnemy, 16, -1}};
    for (const SCase& c : cases)
    {
        const size_t nBefore = c.pArmy->GetPopupMessages().size();
        CDivCreateInfo info;
        info.pArmy = c.pArmy;
        CDivision late(c.nNumber, &m_Field, &m_Set, info, nullptr);
        late.SetArrivalFrame(50);
        late.Arrive();
        EXPECT_TRUE(late.HasArrived());
        const auto& messages = c.pArmy->GetPopupMessages();
        if (c.nMessage < 0)
            EXPECT_EQ(messages.size(), nBefore) << "division " << c.nNumber;
        else
        {
            ASSERT_EQ(messages.size(), nBefore + 1) << "division " << c.nNumber;
            EXPECT_EQ(messages.back().nMessage, c.nMessage) << "division " << c.nNumber;
            EXPECT_EQ(messages.back().nValue, -1);
        }
    }
}

// Late divisions have no slot of the army formation: their standing order always differs from it.
TEST_F(DivisionTest, LateDivisionsHaveNoSlotOrderType)
{
    for (int n : {0, 7, 11})
        EXPECT_EQ(MakeEmpty(n, CPt2i(4000, 4000), COrientation())->GetSlotOrderType(), 512) << n;
    for (int n : {12, 17, 24})
        EXPECT_EQ(MakeEmpty(n, CPt2i(4000, 4000), COrientation())->GetSlotOrderType(), -1) << n;
}

// The shared sample tree as the game folder: sub-commanders take names from its name lists.
class DivisionPersonsTest : public DivisionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testdata::SharedSampleData(m_Tree), 0);
        m_Old = fs::current_path();
        fs::current_path(m_Tree);
        CPathResolver::Get().ClearCache();
        CPersonNameLists::Reset();
        m_General.StoreUnitType(1);
        m_General.StoreSoldierCount(100);
        m_General.m_nCivilization = 2;
        m_General.SetNation(4);
    }
    void TearDown() override
    {
        CPersonNameLists::Reset();
        fs::current_path(m_Old);
        CPathResolver::Get().ClearCache();
    }

    std::unique_ptr<CDivision> MakeDivision(int nNumber, CCampaignData* pOwner = nullptr)
    {
        CDivCreateInfo info;
        info.pArmy = m_pArmy.get();
        info.pFormation = m_Set.GetDivFormations().FindById(1);
        info.pCommander = &m_General;
        info.position = CPt2i(4000, 4000);
        return std::make_unique<CDivision>(nNumber, &m_Field, &m_Set, info, pOwner);
    }

    fs::path m_Tree;
    fs::path m_Old;
    CPerson m_General{true};
};

// Each sub-commander: the draws of a random person, the two factor draws, then those of the derived
// attributes, in that order.
TEST_F(DivisionPersonsTest, SubCommandersCostTheirDocumentedDraws)
{
    WLIB_SeedRandom(0, 4242);
    CPersonList made;
    CDivision bare(m_pArmy.get(), 1);
    bare.SetGeneral(&m_General);
    ASSERT_TRUE(bare.CreateSubCommanders(nullptr, made));
    const uint32_t nDraws = Draws();
    ASSERT_EQ(made.GetCount(), 3);

    WLIB_SeedRandom(0, 4242);
    struct SRow
    {
        uint32_t nGenerate;
        uint32_t nFactor;
        uint32_t nDerive;
    };
    std::vector<SRow> rows;
    int k = 0;
    for (CPerson* pMade : made)
    {
        CPerson p(true);
        uint32_t n0 = Draws();
        ASSERT_TRUE(p.GenerateRandom(DIV_SUBCOMMANDER_ID + k, "data\\cmn", nullptr, nullptr, 2, true, nullptr,
                                     -1, -1, nullptr));
        const uint32_t n1 = Draws();
        double dFactor = WLIB_RandomInt(55, 85, 0, __FILE__, __LINE__) * 0.01;
        if (WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__) > 97)
            dFactor = 1.5;
        const uint32_t n2 = Draws();
        p.DeriveAttributesFrom(m_General, dFactor);
        rows.push_back({n1 - n0, n2 - n1, Draws() - n2});
        EXPECT_EQ(pMade->GetId(), DIV_SUBCOMMANDER_ID + k);
        EXPECT_EQ(pMade->GetLeadership(), p.GetLeadership());
        EXPECT_EQ(pMade->GetNationId(), 4);
        EXPECT_EQ(pMade->GetUnitType(), 1);
        ++k;
    }
    EXPECT_EQ(Draws(), nDraws);
    for (const SRow& row : rows)
    {
        EXPECT_GT(row.nGenerate, 20u);
        EXPECT_EQ(row.nFactor, 2u);
        EXPECT_EQ(row.nDerive, 17u);
    }
    made.Clear(true);
}

TEST_F(DivisionPersonsTest, SubCommandersNeverStayInTheCampaign)
{
    CCampaignData campaign(1);
    const auto pDivision = MakeDivision(1, &campaign);
    ASSERT_EQ(pDivision->GetBattalions().GetSize(), 4);
    for (int id = DIV_SUBCOMMANDER_ID; id < DIV_SUBCOMMANDER_ID + 3; ++id)
        EXPECT_EQ(campaign.GetPersons().FindById(id), nullptr);
    for (int i = 1; i < 4; ++i)
    {
        const CPerson* pCommander = pDivision->GetBattalions().GetAt(i)->GetCommander();
        ASSERT_NE(pCommander, nullptr);
        EXPECT_NE(pCommander, &m_General);
        EXPECT_EQ(pCommander->GetNationId(), 4);
        EXPECT_EQ(pCommander->m_nCivilization, m_General.m_nCivilization);
    }
    EXPECT_EQ(pDivision->GetBattalions().GetAt(0)->GetCommander(), &m_General);
    EXPECT_EQ(pDivision->GetUnitsAtCreation(), 80);
}

TEST_F(DivisionPersonsTest, OneBattalionStandsOnTheDivisionPosition)
{
    m_General.StoreSoldierCount(10);
    const auto pDivision = MakeDivision(1);
    ASSERT_EQ(pDivision->GetBattalions().GetSize(), 1);
    EXPECT_EQ(pDivision->GetBattalions().GetAt(0)->GetPosition(), CPt2i(4000, 4000));
    EXPECT_FALSE(pDivision->IsOutOfBattle());
    EXPECT_TRUE(pDivision->IsOnField());
    EXPECT_TRUE(pDivision->IsPresent(false));
    EXPECT_TRUE(pDivision->TestKind()); // kind 1 in an army of civilisation 2
}

// Division 17 works in slot 8 (frames 296, 308, ...): with arrival frame 300 it arrives at 308.
TEST_F(DivisionPersonsTest, ALateDivisionArrivesInItsFirstHeavySlotFromItsFrame)
{
    const auto pDivision = MakeDivision(17);
    pDivision->SetArrivalFrame(300);
    int nArrived = -1;
    for (int f = 290; f <= 330 && nArrived < 0; ++f)
    {
        m_Context.nBattleFrame = f;
        pDivision->Action();
        if (pDivision->HasArrived())
            nArrived = f;
    }
    EXPECT_EQ(nArrived, 308);
    // No local human army: no message.
    EXPECT_TRUE(m_pArmy->GetPopupMessages().empty());
}
// The runner's scenario: divisions of every kind march with their invariants kept, and the late division
// arrives in its first heavy slot from frame 100 (slot 8: frame 104).
TEST_F(DivisionPersonsTest, TheRunnerScenarioMarchesEveryKindAndTheLateDivisionArrives)
{
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_DIVISIONS, 1, strError), BATTLE_RUNNER_DONE) << strError;
    const CDivision* pLate = nullptr;
    std::vector<int> kinds;
    for (const CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
        for (const CDivision* pDivision : pArmy->GetDivisions())
        {
            if (pDivision->GetNumber() == DIVISION_SCENARIO_LATE_NUMBER)
                pLate = pDivision;
            else if (pArmy->GetArmyId() == 0)
                kinds.push_back(pDivision->GetKind());
            EXPECT_GE(pDivision->GetBattalions().GetSize(), 1);
            EXPECT_FALSE(pDivision->GetActions().IsEmpty() && pDivision->GetAction().GetType() == -1);
        }
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_NE(pLate, nullptr);
    SBattleFrameReport report;
    for (int f = 1; f <= 110; ++f)
    {
        ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
        EXPECT_EQ(pLate->HasArrived(), f >= 104) << "frame " << f;
    }
}

// A battle copied after frame 30 onto one just built runs on frame for frame as the original: the
// divisions' queues, actions and counters travel with the battalions and figures.
TEST_F(DivisionPersonsTest, ACopiedDivisionBattleRunsOnAsTheOriginal)
{
    CBattleRunner a;
    CBattleRunner b;
    std::string strError;
    ASSERT_EQ(a.SetUp(CBattleRunner::SCENARIO_DIVISIONS, 1, strError), BATTLE_RUNNER_DONE) << strError;
    ASSERT_EQ(b.SetUp(CBattleRunner::SCENARIO_DIVISIONS, 1, strError), BATTLE_RUNNER_DONE) << strError;
    SBattleFrameReport ra;
    SBattleFrameReport rb;
    for (int f = 0; f < 30; ++f)
        ASSERT_TRUE(a.RunFrame(ra, strError)) << strError;
    ASSERT_TRUE(b.GetSession().CopyStateFrom(a.GetSession()));
    EXPECT_EQ(b.GetSession().Hash(), a.GetSession().Hash());
    for (int f = 0; f < 40; ++f)
    {
        a.GetSession().RunFrame();
        b.GetSession().RunFrame();
        ASSERT_EQ(b.GetSession().Hash(), a.GetSession().Hash())
            << "frame " << a.GetSession().GetBattleFrame();
    }
}

} // namespace
