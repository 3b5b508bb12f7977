// The army from its set-up record: divisions by general id, late divisions at the placement table,
// refusal without formations; the sector grid, zones, fronts and force ratios; the morale base; the
// morale drum and its battle-wide switch.
#include "support/BattleWorldKit.h"
#include "TerrainKit.h"

#include "army/ArmyFormation.h"
#include "army/ArmyInfo.h"
#include "army/ArmyList.h"
#include "battle/Terrain.h"
#include "people/Person.h"

#include <vector>

namespace
{

class ArmyTest : public BattleWorldTest
{
protected:
    ArmyTest() { m_Formations.Add(new CArmyFormation(1)); }
    ~ArmyTest() override { m_Formations.Clear(true); }

    // A record facing fDegrees at the point, with general ids for the given division numbers (the
    // persons 100 + number, all in the record's list).
    CArmyInfo& Record(float fDegrees, const std::vector<int>& numbers, CPt2i pos = CPt2i(4480, 4480))
    {
        m_Info.m_Facing.SetDegrees(fDegrees);
        m_Info.m_Position = pos;
        m_Info.m_nArmyFormationID = 1;
        for (int n : numbers)
        {
            auto& p = m_Persons.emplace_back(std::make_unique<CPerson>());
            p->SetId(100 + n);
            p->SetLeadership(40);
            p->m_nBirthYear = PERSON_NO_CAMPAIGN_YEAR - 30;
            m_Info.m_Persons.AddTail(p.get());
            m_Info.SetGeneralID(n, 100 + n);
        }
        return m_Info;
    }

    std::vector<int> Numbers(const CArmy& army) const
    {
        std::vector<int> out;
        for (const CDivision* p : army.GetDivisions())
            out.push_back(p->GetNumber());
        return out;
    }

    CArmyFormationList m_Formations;
    std::vector<std::unique_ptr<CPerson>> m_Persons;
    CArmyInfo m_Info;
};

} // namespace

TEST_F(ArmyTest, DivisionsFollowTheGeneralIdsUpToTwelve)
{
    struct Case
    {
        std::vector<int> ids;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 3}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {{0, 1, 2, 3, 4, 5, 12, 13, 14, 15, 16, 17}, {0, 1, 2, 3, 4, 5, 12, 13, 14, 15, 16, 17}},
    };
    for (const Case& c : cases)
    {
        m_Info = CArmyInfo();
        m_Persons.clear();
        CArmy army(0, &m_Field);
        const uint32_t nBefore = Draws();
        ASSERT_TRUE(army.SetUp(Record(90.0f, c.ids), m_Formations));
        EXPECT_EQ(Draws() - nBefore, 2u); // temperament, aggressiveness
        // Divisions join by think priority (all 0 at first), each before the equal ones: the list runs
        // from the last made to the first.
        EXPECT_EQ(Numbers(army), std::vector<int>(c.numbers.rbegin(), c.numbers.rend()));
        EXPECT_EQ(army.GetDivisionCount(), static_cast<int>(c.numbers.size()));
        EXPECT_EQ(army.FindDivision(0)->GetGeneral(), m_Info.m_Persons.FindById(100));
    }
}

TEST_F(ArmyTest, SlotsTurnWithTheFacingAndLateDivisionsStartAtTheTablePoints)
{
    CArmy army(1, &m_Field);
    ASSERT_TRUE(army.SetUp(Record(90.0f, {0, 1, 2, 12, 17, 23}), m_Formations));
    // Slot offsets (0, 0), (-100, 0), (100, 0) turned by 90 degrees: along y.
    EXPECT_EQ(army.FindDivision(0)->GetPosition(), CPt2i(4480, 4480));
    EXPECT_EQ(army.FindDivision(1)->GetPosition(), CPt2i(4480, 4380));
    EXPECT_EQ(army.FindDivision(2)->GetPosition(), CPt2i(4480, 4580));
    EXPECT_FLOAT_EQ(army.FindDivision(1)->GetFacing().GetDegrees(), 90.0f);
    const int W = 8960, H = 8960;
    EXPECT_EQ(army.FindDivision(12)->GetPosition(), CPt2i(-600, H / 4));
    EXPECT_FLOAT_EQ(army.FindDivision(12)->GetFacing().GetDegrees(), 90.0f);
    EXPECT_EQ(army.FindDivision(17)->GetPosition(), CPt2i(4 * W / 5, -600));
    EXPECT_FLOAT_EQ(army.FindDivision(17)->GetFacing().GetDegrees(), 180.0f);
    EXPECT_EQ(army.FindDivision(23)->GetPosition(), CPt2i(W / 2, H + 600));

    struct Case
    {
        float fFacing;
        int nNumber;
        CPt2i pos;
        float fTo;
    };
    const Case cases[] = {
        {0.0f, 16, CPt2i(-600, H / 5 - 250), 90.0f}, {180.0f, 19, CPt2i(-600, 4 * H / 5 + 250), 90.0f},
        {270.0f, 14, CPt2i(W + 600, H / 4), 270.0f}, {270.0f, 22, CPt2i(W / 2, H + 600), 270.0f},
        {180.0f, 13, CPt2i(W / 2, -600), 180.0f},
    };
    for (const Case& c : cases)
    {
        CArmy other(2, &m_Field);
        other.SetFacing(COrientation::FromDegrees(c.fFacing));
        CPt2i pos;
        COrientation facing;
        other.GetExtraDivisionPlacement(c.nNumber, pos, facing);
        EXPECT_EQ(pos, c.pos) << c.fFacing << " " << c.nNumber;
        EXPECT_FLOAT_EQ(facing.GetDegrees(), c.fTo);
    }
}

TEST_F(ArmyTest, AFacingBetweenTheAxesGivesNoLatePlacementAndNoGrid)
{
    CArmy army(0, &m_Field);
    ASSERT_TRUE(army.SetUp(Record(45.0f, {0, 12, 13}), m_Formations));
    EXPECT_EQ(army.FindDivision(12)->GetPosition(), PT2I_NONE);
    EXPECT_EQ(army.FindDivision(13)->GetPosition(), PT2I_NONE);
    for (int r = 0; r < CArmy::SECTOR_ROWS; ++r)
        for (int c = 0; c < CArmy::SECTOR_COLUMNS; ++c)
            EXPECT_EQ(army.GetSector(r, c), CRect(0, 0, 0, 0));
    for (int z = 0; z < CArmy::ZONE_COUNT; ++z)
        EXPECT_EQ(army.GetZone(z), CRect(0, 0, 0, 0));
}

TEST_F(ArmyTest, AnUnknownFormationTakesTheFirstAndNoFormationRefusesTheArmy)
{
    CArmyFormationList formations;
    formations.Add(new CArmyFormation(7));
    formations.Add(new CArmyFormation(1));
    CArmyInfo& info = Record(0.0f, {0, 1});
    info.m_nArmyFormationID = 55;
    CArmy army(0, &m_Field);
    ASSERT_TRUE(army.SetUp(info, formations));
    EXPECT_EQ(army.GetArmyFormationId(), 7);
    EXPECT_EQ(army.GetArmyFormation(), formations.GetFirst());
    EXPECT_EQ(info.m_nArmyFormationID, 7);
    formations.Clear(true);

    CArmy refused(1, &m_Field);
    const uint32_t nBefore = Draws();
    EXPECT_FALSE(refused.SetUp(info, formations));
    EXPECT_EQ(Draws(), nBefore);
    EXPECT_TRUE(refused.GetDivisions().IsEmpty());
}

TEST_F(ArmyTest, AMissingGeneralLeadsWithNothingAndAveragesAggressiveness)
{
    CArmy army(0, &m_Field);
    ASSERT_TRUE(army.SetUp(Record(0.0f, {}), m_Formations));
    m_Info.SetGeneralID(0, 999); // an id the record's persons do not hold
    CArmy other(1, &m_Field);
    ASSERT_TRUE(other.SetUp(m_Info, m_Formations));
    for (const CArmy* p : {&army, &other})
    {
        EXPECT_EQ(p->GetGeneral(), nullptr);
        EXPECT_EQ(p->GetGeneralLeadership(), 0);
        EXPECT_DOUBLE_EQ(p->GetGeneralAggressiveness(), 0.5);
    }
    EXPECT_EQ(other.GetDivisionCount(), 1);
}

TEST_F(ArmyTest, TheGridCoversTheFieldInSixRowsAndTwelveColumns)
{
    const int kRows[6] = {1865, 1865, 750, 750, 1865, 1865};
    for (float fFacing : {0.0f, 90.0f, 180.0f, 270.0f})
    {
        CArmy army(0, &m_Field);
        army.SetFacing(COrientation::FromDegrees(fFacing));
        army.InitSectors();
        const bool bRowsAlongX = fFacing == 0.0f || fFacing == 180.0f;
        for (int r = 0; r < 6; ++r)
        {
            const CRect s = army.GetSector(r, 3);
            EXPECT_EQ((bRowsAlongX ? s.right - s.left : s.bottom - s.top) + 1, kRows[r])
                << fFacing << " " << r;
        }
        for (int c = 0; c < 12; ++c)
        {
            const CRect s = army.GetSector(2, c);
            EXPECT_EQ((bRowsAlongX ? s.bottom - s.top : s.right - s.left) + 1, c == 11 ? 754 : 746);
        }
        EXPECT_EQ(army.GetZone(8), CRect(0, 0, 8959, 8959)) << fFacing;
        EXPECT_EQ(army.GetSectorRect(3, 1, 0, 11), CRect(0, 0, 0, 0));
        EXPECT_EQ(army.GetSectorRect(-3, 9, -1, 20), army.GetZone(8));
    }
    // Row 0 on the army's left, column 0 on its own edge.
    CArmy north(0, &m_Field); // facing 0: its own edge is the bottom, its left the west
    north.InitSectors();
    EXPECT_EQ(north.GetSector(0, 0), CRect(0, 8960 - 746, 1864, 8959));
    CArmy east(0, &m_Field);
    east.SetFacing(COrientation::FromDegrees(90.0f));
    east.InitSectors();
    EXPECT_EQ(east.GetSector(0, 0), CRect(0, 0, 745, 1864));
    EXPECT_EQ(east.GetZone(0), CRect(0, 0, 1491, 8959));
    EXPECT_EQ(east.GetZone(9), east.GetZone(1));
}

TEST_F(ArmyTest, FrontsFollowTheFacing)
{
    struct Case
    {
        float fFacing;
        int nFrontLine; // -1: no rule for the facing
    };
    CArmy probe(0, &m_Field);
    probe.SetFacing(COrientation::FromDegrees(90.0f));
    probe.InitSectors();
    const int x6 = probe.GetSector(1, 6).GetCenter().x, x8 = probe.GetSector(4, 8).GetCenter().x;
    for (const Case c : {Case{90.0f, x6}, Case{100.0f, x6}, Case{110.0f, -1}})
    {
        CArmy army(0, &m_Field);
        army.SetFacing(COrientation::FromDegrees(c.fFacing));
        army.InitSectors();
        for (int r = 0; r < 6; ++r)
            for (int col = 0; col < 12; ++col)
                army.SetSectorTallies(r, col, 0, 0, 0, 0);
        army.SetSectorTallies(1, 6, 0, 0, 300, 0);
        army.SetSectorTallies(4, 8, 0, 0, 300, 0);
        EXPECT_EQ(army.GetEnemyFrontLine(), c.nFrontLine) << c.fFacing;
        if (c.nFrontLine == -1)
        {
            EXPECT_FALSE(army.AreFrontsApart());
        }
    }
    // Facing 270 keeps the largest x of the same kind of cells.
    CArmy west(0, &m_Field);
    west.SetFacing(COrientation::FromDegrees(270.0f));
    west.InitSectors();
    for (int r = 0; r < 6; ++r)
        for (int col = 0; col < 12; ++col)
            west.SetSectorTallies(r, col, 0, 0, 0, 0);
    west.SetSectorTallies(1, 6, 0, 0, 300, 0);
    west.SetSectorTallies(4, 8, 0, 0, 300, 0);
    const int w6 = west.GetSector(1, 6).GetCenter().x, w8 = west.GetSector(4, 8).GetCenter().x;
    EXPECT_EQ(west.GetEnemyFrontLine(), std::max(w6, std::max(w8, west.GetSector(0, 10).GetCenter().x)));
    (void)x8;
    // Rows without enemies fall back to column 10, rows without friends to column 1.
    EXPECT_EQ(west.GetEnemyFrontCell(0), west.GetSector(0, 10).GetCenter());
    EXPECT_EQ(west.GetOwnFrontCell(0), west.GetSector(0, 1).GetCenter());
    EXPECT_EQ(west.GetFacingOffset(10, 20), CPt2i(-20, -10));
}

TEST_F(ArmyTest, ForceRatiosWeighTheFriendlyAttackByColumn)
{
    CArmy army(0, &m_Field);
    army.InitSectors();
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 12; ++c)
            army.SetSectorTallies(r, c, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(army.GetDeepForceRatio(), 99.0);
    army.SetSectorTallies(0, 9, 10, 0, 0, 0);  // trunc(1.9 x 10) = 19
    army.SetSectorTallies(5, 11, 10, 0, 0, 0); // trunc(2.1 x 10) = 21
    EXPECT_DOUBLE_EQ(army.GetDeepForceRatio(), 99.0);
    EXPECT_TRUE(army.ForceRatioDeep(39.9, 0));
    EXPECT_FALSE(army.ForceRatioDeep(40.0, 0));
    EXPECT_TRUE(army.ForceRatioDeep(40.0, 1));
    army.SetSectorTallies(2, 10, 0, 0, 0, 4);
    EXPECT_DOUBLE_EQ(army.GetDeepForceRatio(), 10.0);
    army.SetSectorTallies(4, 2, 7, 0, 0, 0); // trunc(1.2 x 7) = 8, rows 4-5 only
    EXPECT_TRUE(army.ForceRatioRows45(7.9));
    EXPECT_FALSE(army.ForceRatioRows45(8.0));
    EXPECT_TRUE(army.ForceRatioRows01(18.9)); // column 9 of row 0 counts there too
    EXPECT_FALSE(army.ForceRatioRows01(19.0));
    EXPECT_FALSE(army.ForceRatioRows23(0.0));
}

TEST_F(ArmyTest, TalliesAddUpAndTheForceShareFollowsThem)
{
    CArmy* pOwn = NewArmy(0);
    AddUnit(pOwn, 0, 0, 5, CPt2i(2000, 8000));
    m_Field.AddArmy(pOwn);
    CArmy* pEnemy = NewArmy(1);
    AddUnit(pEnemy, 0, 0, 5, CPt2i(2000, 1000));
    AddUnit(pEnemy, 0, 0, 5, CPt2i(2010, 1000));
    m_Field.AddArmy(pEnemy);
    pOwn->InitSectors();
    pOwn->TallySectors();
    int64_t fa = 0, ea = 0, ed = 0;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 12; ++c)
        {
            fa += pOwn->GetFriendlyAttack(r, c);
            ea += pOwn->GetEnemyAttack(r, c);
            ed += pOwn->GetEnemyDefence(r, c);
        }
    EXPECT_GT(fa, 0);
    EXPECT_EQ(ea, 2 * fa); // the same kind of figure, twice
    EXPECT_GT(ed, 0);
    EXPECT_GT(pOwn->GetEnemyAttack(1, 10), 0); // (2000, 1000): the far edge, the left rows
    pOwn->UpdateSituationWord();
    EXPECT_NEAR(pOwn->GetForceShare(), 1.0 / 3.0, 1e-6);
}

TEST_F(ArmyTest, FrontColumnsStayBehindTheEnemyAndFollowTheNeighbours)
{
    CArmy army(0, &m_Field);
    army.SetFacing(COrientation::FromDegrees(90.0f));
    army.InitSectors();
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 12; ++c)
            army.SetSectorTallies(r, c, 0, 0, r == 2 ? 0 : 400 * (c == 7), 0);
    army.SetSectorTallies(0, 1, 400, 0, 0, 0);
    army.SetSectorTallies(1, 5, 400, 0, 0, 0);
    army.SetSectorTallies(2, 8, 400, 0, 0, 0);
    army.SetSectorTallies(3, 9, 400, 0, 0, 0);
    army.SetSectorTallies(4, 3, 400, 0, 6000, 0); // a strong enemy at column 3 hides friends beyond it
    army.SetSectorTallies(4, 6, 400, 0, 0, 0);
    army.UpdateFrontColumns();
    // P: 7 7 11 7 3 7; F: 1 5 8 9 3 0; v = min(mean of the neighbours' F, P): 5 4 7 5 3 3.
    const int expected[6] = {5, 5, 8, 9, 3, 3};
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(army.GetFrontColumn(r), expected[r]) << r;
    army.SetSituationCode(64); // a wing band: a row's own column, or the neighbours' when it has none
    army.UpdateFrontColumns();
    const int wing[6] = {2, 5, 8, 9, 3, 3}; // row 0: its own column 1, then at least 2
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(army.GetFrontColumn(r), wing[r]) << r;
    CRect zone = army.GetSector(0, 2);
    for (int r = 0; r < 6; ++r)
        zone.Union(zone, army.GetSector(r, wing[r]));
    EXPECT_EQ(army.GetZone(9), zone);
}

TEST_F(ArmyTest, TheMoraleBaseDecaysOnceTheGeneralIsLost)
{
    CArmy* pArmy = NewArmy(0);
    CUnit* pGeneral = AddUnit(pArmy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(2000, 8000));
    m_Field.AddArmy(pArmy);
    pArmy->SetForceShare(0.5f);
    pArmy->UpdateMoraleBase();
    EXPECT_DOUBLE_EQ(pArmy->GetMoraleBase(), 900.0); // 0.5 x 1200 x 1.5
    pGeneral->SetActive(false);
    pArmy->UpdateMoraleBase();
    EXPECT_DOUBLE_EQ(pArmy->GetMoraleBase(), 600.0); // min(600, 1.5 x 900 x 0.97)
    pArmy->SetForceShare(1.0f);
    pArmy->UpdateMoraleBase();
    EXPECT_DOUBLE_EQ(pArmy->GetMoraleBase(), 1.5 * 600.0 * 0.97);
}

TEST_F(ArmyTest, TheDrumRalliesThreeTimesByUsesLeftAndTimeSinceTheLast)
{
    CArmy* pArmy = NewArmy(0);
    std::vector<CUnit*> units;
    for (int i = 0; i < 4; ++i)
        units.push_back(AddUnit(pArmy, 0, 0, 5, CPt2i(2000 + 20 * i, 8000)));
    m_Field.AddArmy(pArmy);
    for (CUnit* p : units)
        p->SetMorale(1000.0);
    CMoraleDrum& drum = pArmy->GetMoraleDrum();
    m_Context.nBattleFrame = 5;
    EXPECT_EQ(pArmy->UseMoraleDrum(), 75); // a 15, b 15: x = 300, k = 0.25 without a general person
    EXPECT_EQ(drum.GetLastA(), 15);
    EXPECT_EQ(drum.GetLastB(), 15);
    EXPECT_DOUBLE_EQ(units[0]->GetMorale(), 1037.5); // 75 x (quality 0 + 0.5)
    m_Context.nBattleFrame = 165;
    pArmy->UseMoraleDrum();
    EXPECT_EQ(drum.GetLastA(), 10);
    EXPECT_EQ(drum.GetLastB(), 0);
    m_Context.nBattleFrame = 245;
    pArmy->UseMoraleDrum();
    EXPECT_EQ(drum.GetLastA(), 5);
    EXPECT_EQ(drum.GetLastB(), -5);
    const double dMorale = units[0]->GetMorale();
    EXPECT_EQ(pArmy->UseMoraleDrum(), CMoraleDrum::USES_SPENT);
    EXPECT_EQ(drum.GetUses(), 3);
    EXPECT_DOUBLE_EQ(units[0]->GetMorale(), dMorale);
    EXPECT_TRUE(pArmy->GetPopupMessages().empty()); // a computer army gets no popups
}

TEST_F(ArmyTest, ANegativeRallyBelowMorale1000IsDroppedButTheUseCounts)
{
    CArmy* pArmy = NewArmy(0);
    CUnit* pUnit = AddUnit(pArmy, 0, 0, 5, CPt2i(2000, 8000));
    m_Field.AddArmy(pArmy);
    pUnit->SetMorale(900.0);
    m_Context.nBattleFrame = 100;
    pArmy->UseMoraleDrum();
    pArmy->UseMoraleDrum(); // a 10, b -10: no change at all
    m_Context.nBattleFrame = 101;
    EXPECT_EQ(pArmy->UseMoraleDrum(), 0); // a 5, b -10: negative, dropped
    EXPECT_EQ(pArmy->GetMoraleDrum().GetUses(), 3);
}

// The drum's strength is 0.25 plus the leadership factor of the general's figure: for his own figure
// 0.7 and 0.3 of the same leadership, so k = 0.85 at leadership 60 and 0.25 without the figure.
TEST_F(ArmyTest, TheDrumsStrengthIsTheGeneralFiguresLeadershipFactor)
{
    struct Case
    {
        int nLeadership;
        bool bFigureStands;
        int nFrame;
        int nChange; // the mean morale is 1237 before every use
    };
    const Case cases[] = {
        // One army, three uses: a 15 b 15 (x 371), a 10 b -1 (x 111), a 5 b -10 (x -61).
        {60, true, 100, 315},
        {60, true, 250, 94},
        {60, true, 260, -51},
        // First uses of fresh armies: x 371.
        {0, true, 100, 92},
        {60, false, 100, 92},
        {99, true, 100, 460},
    };
    CArmy* pArmy = nullptr;
    std::vector<CUnit*> units;
    CPerson general;
    int nArmy = 0;
    for (const Case& c : cases)
    {
        if (pArmy == nullptr || c.nFrame == 100)
        {
            pArmy = NewArmy(nArmy % 4);
            units.clear();
            units.push_back(AddUnit(pArmy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(2000, 1000 + 500 * nArmy)));
            for (int i = 1; i < 4; ++i)
                units.push_back(AddUnit(pArmy, 0, 0, 5, CPt2i(2000 + 20 * i, 1000 + 500 * nArmy)));
            m_Field.AddArmy(pArmy);
            pArmy->SetGeneral(&general); // as the set-up makes him: the army's and division 0's
            pArmy->FindDivision(0)->SetGeneral(&general);
            general.SetLeadership(static_cast<int8_t>(c.nLeadership));
            units[0]->SetActive(c.bFigureStands);
            ++nArmy;
        }
        for (CUnit* p : units)
            p->SetMorale(1237.0);
        ASSERT_EQ(pArmy->GetAverageMorale(), 1237);
        m_Context.nBattleFrame = c.nFrame;
        EXPECT_EQ(pArmy->UseMoraleDrum(), c.nChange) << c.nLeadership << " " << c.bFigureStands << " " << c.nFrame;
    }
}

// The mean is of the divisions' mean ratings (morale base + morale), weighted by their live present
// figures, over the divisions in battle.
TEST_F(ArmyTest, TheAverageMoraleWeighsTheRatingsOfTheDivisionsInBattle)
{
    struct Case
    {
        double dMoraleBase;
        bool bThirdOutOfBattle;
        int nMean;
    };
    const Case cases[] = {
        {0.0, true, 1023},   // (40 x 1100 + 25 x 900) / 65
        {500.0, true, 1523}, // the base counts in every rating
        {0.0, false, 1286},  // (40 x 1100 + 25 x 900 + 10 x 3000) / 75
    };
    CArmy* pArmy = NewArmy(0);
    const struct
    {
        int nDivision, nFigures;
        double dMorale;
    } divisions[] = {{1, 40, 1100.0}, {2, 25, 900.0}, {3, 10, 3000.0}};
    for (const auto& d : divisions)
        for (int i = 0; i < d.nFigures; ++i)
            AddUnit(pArmy, d.nDivision, 0, 5, CPt2i(1000 + 20 * i, 1000 * d.nDivision))->SetMorale(d.dMorale);
    m_Field.AddArmy(pArmy);
    for (const Case& c : cases)
    {
        pArmy->SetMoraleBase(c.dMoraleBase);
        pArmy->FindDivision(3)->SetOutOfBattle(c.bThirdOutOfBattle);
        EXPECT_EQ(pArmy->GetAverageMorale(), c.nMean) << c.dMoraleBase << " " << c.bThirdOutOfBattle;
    }
    CArmy empty(1, &m_Field);
    EXPECT_EQ(empty.GetAverageMorale(), 0);
}

// With a flag lost, a human army's drum is refused unless the battle's switch is on; which player is
// local never matters, so two peers count alike.
TEST_F(ArmyTest, AfterAFlagIsLostTheBattleWideSwitchDecidesForHumanArmies)
{
    struct Case
    {
        bool bHuman;
        int nSlot;
        bool bSwitch;
        int nResult;
        int nUses;
        int nPopup; // -1: none
    };
    const Case cases[] = {
        {true, 1, false, CMoraleDrum::USE_REFUSED, 0, 11},
        {true, 2, false, CMoraleDrum::USE_REFUSED, 0, 11},
        {true, 2, true, 0, 1, 9},
        {false, 1, false, 0, 1, -1},
    };
    int nArmy = 0;
    for (const Case& c : cases)
    {
        CArmy* pArmy = NewArmy(nArmy % 4);
        AddUnit(pArmy, 0, 0, 5, CPt2i(2000 + 100 * nArmy, 8000));
        pArmy->SetHuman(c.bHuman, c.nSlot);
        m_Field.AddArmy(pArmy);
        auto* pFlag = new CFlag(500, 20 + nArmy, CPt2i(1000 + 100 * nArmy, 1200), pArmy);
        pFlag->Init(terrainkit::Flag(500), &m_Field);
        m_Field.GetTerrainObjects().Add(pFlag);
        pArmy->SetFlag(0, pFlag);
        pFlag->TakeDamage(1000, nullptr);
        ASSERT_FALSE(pArmy->AreFlagsIntact());
        const size_t nQueued = pArmy->GetPopupMessages().size(); // the flag's own messages
        m_Context.bDrumAfterFlagsLost = c.bSwitch;
        EXPECT_EQ(pArmy->UseMoraleDrum(), c.nResult) << nArmy;
        EXPECT_EQ(pArmy->GetMoraleDrum().GetUses(), c.nUses) << nArmy;
        if (c.nPopup == -1)
        {
            EXPECT_EQ(pArmy->GetPopupMessages().size(), nQueued);
        }
        else
        {
            ASSERT_EQ(pArmy->GetPopupMessages().size(), nQueued + 1);
            EXPECT_EQ(pArmy->GetPopupMessages().back().nMessage, c.nPopup);
            EXPECT_EQ(pArmy->GetPopupMessages().back().nValue, pArmy->GetArmyId() == 0 ? -3 : -4);
        }
        ++nArmy;
    }
}

TEST_F(ArmyTest, PopupsNameTheDivisionsGeneralOrTheArmysSide)
{
    CArmy* pArmy = NewArmy(1);
    AddUnit(pArmy, 2, 0, UNITKIND_DIVISION_GENERAL, CPt2i(3000, 3000));
    CPerson general;
    general.SetId(321);
    pArmy->FindDivision(2)->SetGeneral(&general);
    m_Field.AddArmy(pArmy);
    pArmy->AddPopupMessage(9, -2, -1);
    pArmy->AddPopupMessage(3, -2, 2);
    pArmy->AddPopupMessage(3, 7, 5); // no such division: the value stays
    CPopupMessageDataSet& set = pArmy->GetPopupMessages();
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0].nValue, -4);
    EXPECT_EQ(set[1].nValue, 321);
    EXPECT_EQ(set[2].nValue, 7);
    auto* pEntry = new CPopupMessageData(1, 2, 0, -1);
    EXPECT_TRUE(set.Add(pEntry));
    EXPECT_FALSE(set.Add(pEntry)); // an entry once only
    CPopupMessageDataSet copy;
    copy.AddAll(set);
    EXPECT_EQ(copy.size(), 4u);
    std::unique_ptr<CPopupMessageData> pFirst = set.PopFront();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->nMessage, 9);
    EXPECT_EQ(set.size(), 3u);
}

TEST_F(ArmyTest, TheArmyListFindsByIdAndLeavesItsArmiesAlive)
{
    CArmy a(2, &m_Field), b(0, &m_Field);
    {
        CArmyList list;
        list.Add(&a);
        list.Add(&b);
        EXPECT_EQ(list.FindByID(0), &b);
        EXPECT_EQ(list.FindByID(2), &a);
        EXPECT_EQ(list.FindByID(3), nullptr);
    }
    EXPECT_EQ(a.GetArmyId(), 2); // the list is gone, the armies are not
}
