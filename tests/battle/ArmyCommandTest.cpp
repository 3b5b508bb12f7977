// The army with its own divisions: divisions built from the slots' division formations (late ones
// outside the field), the arriving strength of late divisions, aggressiveness and temperament, the
// leadership factor and initial strength, the army position from its divisions, the engagement level
// and the enemy front line of the row cells.
#include "support/BattleWorldKit.h"

#include "army/ArmyFormation.h"
#include "army/ArmyInfo.h"
#include "battle/FormationSet.h"
#include "command/BattFormation.h"
#include "command/DivFormation.h"
#include "people/Person.h"

#include <memory>
#include <vector>

namespace
{

// An open field, a formation set (battalion formation 1, division formations 1 and 2, army formation
// 1 whose slot 1 takes division formation 2 and slot 2 an id the set lacks) and persons of unit type 1
// with 40 soldiers and leadership 40. No name lists: every division has one battalion, under its
// general.
class ArmyCommandTest : public BattleWorldTest
{
protected:
    ArmyCommandTest()
    {
        m_Set.GetBattFormations().Add(new CBattFormation(1));
        m_Set.GetDivFormations().Add(new CDivFormation(1));
        m_Set.GetDivFormations().Add(new CDivFormation(2));
        auto* pFormation = new CArmyFormation(1);
        pFormation->SetSlotDivFormationId(1, 2);
        pFormation->SetSlotDivFormationId(2, 9);
        m_Set.GetArmyFormations().Add(pFormation);
    }

    // An army facing fDegrees at pos with generals for the division numbers (persons 100 + number);
    // not registered with the field.
    CArmy* Build(int nId, float fDegrees, const CPt2i& pos, const std::vector<int>& numbers,
                 int nLeadership = 40)
    {
        auto& info = m_Infos.emplace_back(std::make_unique<CArmyInfo>());
        info->m_Facing.SetDegrees(fDegrees);
        info->m_Position = pos;
        info->m_nArmyFormationID = 1;
        info->m_eCivilization = 2;
        for (int n : numbers)
        {
            auto& p = m_Persons.emplace_back(std::make_unique<CPerson>(true));
            p->SetId(100 * (nId + 1) + n);
            p->SetLeadership(static_cast<int8_t>(nLeadership));
            p->m_nBirthYear = PERSON_NO_CAMPAIGN_YEAR - 30;
            p->StoreUnitType(1);
            p->StoreSoldierCount(40);
            info->m_Persons.AddTail(p.get());
            info->SetGeneralID(n, p->GetId());
        }
        CArmy* pArmy = NewArmy(nId);
        EXPECT_TRUE(pArmy->SetUp(*info, m_Set, nullptr));
        return pArmy;
    }

    static int LiveFigures(const CDivision& division)
    {
        int n = 0;
        for (const CBattalion* p : division.GetBattalions())
            n += p->GetLiveUnits();
        return n;
    }

    CFormationSet m_Set;
    std::vector<std::unique_ptr<CPerson>> m_Persons;
    std::vector<std::unique_ptr<CArmyInfo>> m_Infos;
};

} // namespace

TEST_F(ArmyCommandTest, DivisionsTakeTheirSlotsFormationAndBuildTheirFiguresLateOnesOutsideTheField)
{
    CArmy* pArmy = Build(0, 90.0f, CPt2i(1500, 4480), {0, 1, 2, 12});
    m_Field.AddArmy(pArmy);
    std::vector<int> numbers;
    for (const CDivision* p : pArmy->GetDivisions())
        numbers.push_back(p->GetNumber());
    EXPECT_EQ(numbers, (std::vector<int>{12, 2, 1, 0}));
    struct Case
    {
        int nNumber;
        int32_t nFormationId;
        bool bFormation; // the set holds it
        int32_t nSlotOrderType;
    };
    const Case cases[] = {{0, 1, true, 512}, {1, 2, true, 512}, {2, 9, false, 512}, {12, 1, true, -1}};
    for (const Case& c : cases)
    {
        const CDivision* pDivision = pArmy->FindDivision(c.nNumber);
        ASSERT_NE(pDivision, nullptr) << c.nNumber;
        EXPECT_FALSE(pDivision->IsBare()) << c.nNumber;
        EXPECT_EQ(pDivision->GetFormationId(), c.nFormationId) << c.nNumber;
        EXPECT_EQ(pDivision->GetFormation() != nullptr, c.bFormation) << c.nNumber;
        EXPECT_EQ(pDivision->GetSlotOrderType(), c.nSlotOrderType) << c.nNumber;
        EXPECT_EQ(pDivision->GetGeneral()->GetId(), 100 + c.nNumber);
        EXPECT_GT(pDivision->GetUnitsAtCreation(), 1) << c.nNumber;
    }
    EXPECT_EQ(pArmy->GetGeneral(), pArmy->FindDivision(0)->GetGeneral());
    // The late division and its figures stand at its table point 600 outside the field.
    const CDivision* pLate = pArmy->FindDivision(12);
    EXPECT_EQ(pLate->GetPosition(), CPt2i(-600, 8960 / 4));
    for (const CBattalion* pBattalion : pLate->GetBattalions())
        for (const CUnit* pUnit : pBattalion->GetUnits())
            EXPECT_FALSE(m_Field.GetRect().Contains(pUnit->GetPosition()));
    EXPECT_EQ(pArmy->CheckSetUpInvariants(), "");
}

// Late divisions that have arrived outside the field add twice their strength to the force share at
// aggressiveness above 2; still to arrive they add nothing, and at 2 or less the last value stays.
TEST_F(ArmyCommandTest, ArrivedLateDivisionsOutsideTheFieldCountTheirStrength)
{
    CArmy* pArmy = Build(0, 90.0f, CPt2i(1500, 4480), {0, 12});
    m_Field.AddArmy(pArmy);
    CArmy* pEnemy = Build(1, 270.0f, CPt2i(7460, 4480), {0});
    m_Field.AddArmy(pEnemy);
    CDivision* pLate = pArmy->FindDivision(12);
    const int nStrength = pLate->GetCombatStrength(true, false);
    ASSERT_GT(nStrength, 0);
    pArmy->SetAggressivenessLevel(3);
    pArmy->TallySectors();
    pArmy->UpdateSituationWord();
    EXPECT_EQ(pArmy->GetArrivingStrength(), nStrength);
    const float fWith = pArmy->GetForceShare();
    pLate->SetArrivalFrame(500);
    pArmy->UpdateSituationWord();
    EXPECT_EQ(pArmy->GetArrivingStrength(), 0);
    EXPECT_LT(pArmy->GetForceShare(), fWith);
    pLate->SetArrivalFrame(-1);
    pArmy->SetAggressivenessLevel(2);
    pArmy->UpdateSituationWord();
    EXPECT_EQ(pArmy->GetArrivingStrength(), 0); // kept from the last time it was counted
}

TEST_F(ArmyCommandTest, AggressivenessDrawsTheTemperamentOnceByLevel)
{
    struct Case
    {
        int nLevel;
        int nAIModeBefore;
        int nLow, nHigh;
        int nAIModeAfter;
    };
    const Case cases[] = {
        {6, 2, 4, 5, 2}, {5, 2, 4, 5, 2}, {4, 2, 3, 4, 2}, {3, 2, 2, 3, 2},
        {2, 2, 1, 2, 2}, {1, 2, 1, 2, 1}, {0, 0, 1, 2, 1}, {1, 3, 1, 2, 3},
    };
    for (const Case& c : cases)
    {
        CArmy army(0, &m_Field);
        army.SetAIMode(c.nAIModeBefore);
        for (int i = 0; i < 20; ++i)
        {
            const uint32_t nBefore = Draws();
            army.SetAggressiveness(c.nLevel);
            EXPECT_EQ(Draws() - nBefore, 1u);
            EXPECT_GE(army.GetTemperament(), c.nLow) << c.nLevel;
            EXPECT_LE(army.GetTemperament(), c.nHigh) << c.nLevel;
        }
        EXPECT_EQ(army.GetAggressiveness(), c.nLevel);
        EXPECT_EQ(army.GetAIMode(), c.nAIModeAfter) << c.nLevel;
    }
}

// k = (leadership x 0.01 + 0.5) x factor, leadership 0 without a general; the initial strength is the
// sum of the divisions' own.
TEST_F(ArmyCommandTest, TheLeadershipFactorScalesByTheGeneralAndSumsTheInitialStrengths)
{
    CArmy* pArmy = Build(0, 90.0f, CPt2i(1500, 4480), {0, 1, 3}, 40);
    m_Field.AddArmy(pArmy);
    pArmy->ApplyLeadershipFactor(1.2);
    EXPECT_DOUBLE_EQ(pArmy->GetLeadershipScale(), (40 * 0.01 + 0.5) * 1.2);
    int nSum = 0;
    for (const CDivision* p : pArmy->GetDivisions())
    {
        EXPECT_GT(p->GetInitialStrength(), 0);
        nSum += p->GetInitialStrength();
    }
    EXPECT_EQ(pArmy->GetInitialStrength(), nSum);

    CArmy* pLeaderless = Build(1, 270.0f, CPt2i(7460, 4480), {1, 2}, 70);
    m_Field.AddArmy(pLeaderless);
    ASSERT_EQ(pLeaderless->GetGeneral(), nullptr);
    pLeaderless->ApplyLeadershipFactor(1.2);
    EXPECT_DOUBLE_EQ(pLeaderless->GetLeadershipScale(), 0.5 * 1.2);
    EXPECT_DOUBLE_EQ(pLeaderless->GetGeneralAggressiveness(), 0.5);
    EXPECT_GT(pLeaderless->GetInitialStrength(), 0);
}

// The army position: advancing divisions 1..11 first, then those without the support role, then any
// in battle; one division gives its own position, several the start moved by the advance offset less
// their mean way still to go; none, division 0's position or the start. Always 750 inside the field.
TEST_F(ArmyCommandTest, ThePositionFollowsTheDivisionsByPreference)
{
    CArmy* pArmy = Build(0, 90.0f, CPt2i(1500, 4480), {0, 1, 2, 3});
    m_Field.AddArmy(pArmy);
    CDivision* p1 = pArmy->FindDivision(1);
    CDivision* p2 = pArmy->FindDivision(2);
    CDivision* p3 = pArmy->FindDivision(3);
    ASSERT_EQ(p1->GetPosition(), CPt2i(1500, 4380));
    ASSERT_EQ(p2->GetPosition(), CPt2i(1500, 4580));
    p1->TakeOrder(new COrder(DIV_ORDER_ADVANCE, CPt2i(2500, 4380), 1, p1->GetFacing()), false);
    p2->TakeOrder(new COrder(DIV_ORDER_ADVANCE, CPt2i(2700, 4580), 1, p2->GetFacing()), false);
    p3->SetRoleFlags(0x1); // support: only the last try takes it
    p1->SetPosition(CPt2i(2000, 4380));
    // Targets 2500 and 2700: advance x = 2600 - 1500 = 1100; ways to go 500 and 1200: mean 850.
    EXPECT_EQ(pArmy->CalculatePosAndEngLvl(), CPt2i(1500 + 1100 - 850, 4480));
    EXPECT_EQ(pArmy->GetAdvanceOffset(), CPt2i(1100, 0));
    // Not advancing: the same two by the second try.
    p1->SetAdvancing(false);
    p2->SetAdvancing(false);
    EXPECT_EQ(pArmy->CalculatePosAndEngLvl(), CPt2i(1750, 4480));
    // One division left without the support role: its own position, 750 inside the field.
    p2->SetRoleFlags(0x1);
    EXPECT_EQ(pArmy->CalculatePosAndEngLvl(), CPt2i(2000, 4380));
    p1->SetPosition(CPt2i(100, 8900));
    EXPECT_EQ(pArmy->CalculatePosAndEngLvl(), CPt2i(750, 8960 - 751));
    EXPECT_EQ(pArmy->GetFormationCentre(), CPt2i(750, 8960 - 751));
    // None of 1..11 in battle: division 0, then the start.
    for (CDivision* p : {p1, p2, p3})
        p->SetOutOfBattle(true);
    EXPECT_EQ(pArmy->CalculatePosAndEngLvl(), pArmy->FindDivision(0)->GetPosition());
    pArmy->FindDivision(0)->SetOutOfBattle(true);
    EXPECT_EQ(pArmy->CalculatePosAndEngLvl(), CPt2i(1500, 4480));
}

TEST_F(ArmyCommandTest, TheEngagementLevelWeighsSuperiorityByLiveFiguresAndEngagesForGood)
{
    CArmy* pArmy = Build(0, 90.0f, CPt2i(1500, 4480), {0, 1, 12});
    m_Field.AddArmy(pArmy);
    CDivision* p0 = pArmy->FindDivision(0);
    CDivision* p1 = pArmy->FindDivision(1);
    CDivision* pLate = pArmy->FindDivision(12);
    pLate->SetArrivalFrame(400); // not arrived: not counted
    pLate->SetSuperiorityClass(3);
    EXPECT_DOUBLE_EQ(pArmy->GetEngagementLevel(), -1.0);
    pArmy->UpdateEngagementLevel();
    EXPECT_DOUBLE_EQ(pArmy->GetEngagementLevel(), 0.0);
    EXPECT_FALSE(pArmy->IsEngaged());
    p0->SetSuperiorityClass(2);
    p1->SetSuperiorityClass(1);
    pArmy->UpdateEngagementLevel();
    const int u0 = LiveFigures(*p0), u1 = LiveFigures(*p1);
    EXPECT_DOUBLE_EQ(pArmy->GetEngagementLevel(), static_cast<double>(2 * u0 + u1) / (u0 + u1));
    EXPECT_TRUE(pArmy->IsEngaged());
    p0->SetSuperiorityClass(0);
    p1->SetSuperiorityClass(0);
    pArmy->UpdateEngagementLevel();
    EXPECT_DOUBLE_EQ(pArmy->GetEngagementLevel(), 0.0);
    EXPECT_TRUE(pArmy->IsEngaged()); // never cleared
}

// Enemy front cells at x = 5000 and 6000: the line is 5000 facing 90 and 6000 facing 270. (Sector
// centres of a grid that starts at x = 0 never fall on both values, so the rows' cells are handed
// over as they are.) Facings between the rules use y by their quarter, or have no line.
TEST(ArmyFrontLine, TheNearestEnemyCellAlongTheFacing)
{
    const int W = 8960, H = 8960;
    const CPt2i mixed[CArmy::SECTOR_ROWS] = {CPt2i(6000, 800),  CPt2i(5000, 2000), CPt2i(6000, 3000),
                                             CPt2i(5000, 4000), CPt2i(6000, 6000), CPt2i(6000, 8000)};
    const CPt2i none[CArmy::SECTOR_ROWS] = {CPt2i(W, 0), CPt2i(W, 0), CPt2i(W, 0),
                                            CPt2i(W, H), CPt2i(W, H), CPt2i(W, H)};
    struct Case
    {
        float fFacing;
        const CPt2i (*pCells)[CArmy::SECTOR_ROWS];
        int nLine;
    };
    const Case cases[] = {
        {90.0f, &mixed, 5000}, {100.0f, &mixed, 5000}, {270.0f, &mixed, 6000}, {260.0f, &mixed, 6000},
        {110.0f, &mixed, -1},  {180.0f, &mixed, 800},  {0.0f, &mixed, 8000},   {90.0f, &none, W},
        {180.0f, &none, H},    {0.0f, &none, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CArmy::GetEnemyFrontLine(COrientation::FromDegrees(c.fFacing), *c.pCells, W, H), c.nLine)
            << c.fFacing;
}
