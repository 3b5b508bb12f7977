// The army's frame (Action), its think step (AIMain), the player's stored orders, the loss of a
// division and the army's results at the end of the battle.
//
// The computer player's guard step, the area attack of stored player order B and AI mode 3's terrain
// step live in ArmyGuard.cpp, ArmyAreaAttack.cpp and ArmyMode3.cpp; the think step calls them here.
#include "army/Army.h"

#include "army/ArmyFormation.h"
#include "army/ArmyList.h"
#include "base/DetMath.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/BattleContext.h"
#include "battle/BattleInfo.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <algorithm>

void CArmyList::Action()
{
    for (CArmy* pArmy : m_List)
        if (pArmy != nullptr)
            pArmy->Action();
}

bool CArmy::Action()
{
    WLIB_Log(25, "Army::Action:Entering\n");
    // Once the end test below clears m_bActive, later calls return here and the army no longer
    // thinks.
    if (m_bActive == 0)
        return true;
    // The army's position and engagement level.
    m_Position = CalculatePosAndEngLvl();
    UpdateEngagementLevel();
    const int32_t f = m_pField != nullptr ? m_pField->GetContext().nBattleFrame : 0;
    // An army thinks once in 16 frames, on a frame set by its id: army 2 at frames 2, 18 and 34.
    // This spreads the armies' work over different frames.
    if (f % 4 == m_nArmyId && f % 16 == m_nArmyId)
    {
        // The counter rises before AIMain, so the first think sees 1, which AIMain treats as its
        // setup pass.
        ++m_nThinkCounter;
        AIMain();
        UpdateMoraleBase();
    }
    // One division's intelligence per frame, in a random order refilled when the queue runs dry.
    if (m_ThinkQueue.IsEmpty())
    {
        // The frame that refills the queue updates no division's intelligence; that resumes on the
        // next frame. The priority has to be set before the insertion that sorts by it.
        for (CDivision* pDivision : m_Divisions)
        {
            if (pDivision == nullptr)
                continue;
            if (pDivision->IsOutOfBattle())
            {
                pDivision->SetThinkPriority(0);
                continue;
            }
            const int nPriority = WLIB_RandomInt(1, 1000, 0, __FILE__, __LINE__);
            pDivision->SetThinkPriority(nPriority);
            m_ThinkQueue.InsertByPriority(pDivision);
        }
    }
    else
    {
        CDivision* pDivision = m_ThinkQueue.GetHead(true);
        // The division may have left the battle since it was queued, so its state is tested again.
        if (pDivision != nullptr && !pDivision->IsOutOfBattle() && pDivision->IsStillInBattlefield() &&
            pDivision->HasArrived())
        {
            UpdateIntelligence(pDivision->GetNumber());
        }
    }
    // The end test: no division in battle on the field, and no arrived division's leader still up.
    int nOnField = 0;
    for (const CDivision* pDivision : m_Divisions)
        if (pDivision != nullptr && !pDivision->IsOutOfBattle() && pDivision->HasArrived())
            ++nOnField;
    if (nOnField == 0)
    {
        // This is set even if a standing leader keeps the army active, and FillBattleResults reads
        // it later.
        m_bNoDivisionOnField = 1;
        bool bLeaderUp = false;
        // Divisions out of battle aren't skipped here, so one whose leader is still up keeps the
        // army going.
        for (const CDivision* pDivision : m_Divisions)
        {
            if (pDivision == nullptr || !pDivision->HasArrived())
                continue;
            // The division's leader figure: the first figure of its first battalion (the leader keeps
            // that place when the others are renumbered), present.
            const CBattList& battalions = pDivision->GetBattalions();
            const CBattalion* pFirst = battalions.IsEmpty() ? nullptr : battalions.GetAt(0);
            const CUnit* pLeader =
                pFirst != nullptr && !pFirst->GetUnits().IsEmpty() ? pFirst->GetUnits().GetAt(0) : nullptr;
            if (pLeader != nullptr && pLeader->IsPresent() && pLeader->IsActive())
            {
                bLeaderUp = true;
                break;
            }
        }
        if (!bLeaderUp)
        {
            for (CDivision* pDivision : m_Divisions)
                if (pDivision != nullptr)
                    pDivision->SetFighting(false);
            m_bActive = 0;
        }
    }
    WLIB_Log(25, "Army::Action:Exiting\n");
    return true;
}

void CArmy::AIMain()
{
    const int t = m_nThinkCounter;
    // The first think gathers intelligence, tallies and targets, and gives no orders. Later steps
    // read these results.
    if (t == 1)
    {
        UpdateIntelligence(-1);
        TallySectors();
        UpdateSituationWord();
        UpdateComputerTargets();
        return;
    }
    if (!m_bHuman)
    {
        RunComputerFormation();
        RunComputerPlayer();
    }
    if (IsAnyFlagUnderAttack())
        ProtectFlags();
    // With one think per 16 frames, the rest runs every 64 frames, the t % 8 steps every 128 and
    // the t % 16 steps every 256.
    if (t % 4 != 0)
        return;
    if (t % 16 == 0)
    {
        // The tallies must be refreshed before UpdateSituation in this same pass, because
        // ChooseSituation weighs the sector sums.
        TallySectors();
        UpdateSituationWord();
    }
    if (t % 8 == 0)
        UpdateComputerTargets();
    m_nFormationType = m_pArmyFormations != nullptr ? m_pArmyFormations->GetType(m_pArmyFormation) : -1;
    if (m_bHuman)
        return;
    // Mode 2 is set before UpdateSituation runs, so the situation is already chosen by
    // ChooseSituationMode2 in this think.
    if (!m_bEngaged && (m_nFormationType == ARMY_FORMATION_OPENING_A || m_nFormationType == ARMY_FORMATION_OPENING_B))
        m_nAIMode = 2;
    if (t % 16 == 0)
        UpdateSituation();
    UpdateFrontColumns();
    // A fall back ends the think: orders, mode steps and the drum are all skipped.
    if (CheckFallBack())
        return;
    AssignReserveDivisions();
    if (t % 8 == 0)
    {
        ExecutePlayerOrder();
        AttackStep();
    }
    // A stored order A replaces the AI mode's own step, while the reaction and drum steps below
    // still run.
    if (m_PlayerOrderA.GetType() == ORDER_TYPE_NONE)
    {
        switch (m_nAIMode)
        {
        case 0:
            RunAIMode0();
            break;
        case 1:
            RunAIMode1();
            break;
        case 2:
            RunFormationPlan();
            break;
        case 3:
            RunAIMode3();
            break;
        default:
            break;
        }
    }
    ReactToSituation();
    // Each use of the drum asks for worse morale: the first needs only engagement, the second an
    // average below 1700, the third below 1200. After three uses it stays silent.
    const int u = m_MoraleDrum.GetUses();
    if ((u == 0 && m_bEngaged) || (u == 1 && m_bEngaged && GetAverageMorale() < 1700) ||
        (u == 2 && m_bEngaged && GetAverageMorale() < 1200))
        UseMoraleDrum();
}

void CArmy::RunAIMode3()
{
    // UpdateSituation leaves mode 3 only when the code changes to 2 or 4096. An army that already
    // had that code stays in mode 3 and is handled by these cases.
    switch (m_nSituationCode)
    {
    case 2:
        RunAIMode1();
        break;
    case 4096:
        EngageNearestEnemies();
        break;
    default:
        RunAIMode3Terrain();
        break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Player orders

void CArmy::StorePlayerOrder(const COrder* pOrder)
{
    if (pOrder == nullptr)
        return;
    const int32_t nType = pOrder->GetType();
    // Types 13, 15 and 17 go to slot A, which suspends the AI mode's step in AIMain. A new order
    // overwrites the one in its slot and leaves the other slot alone.
    if (nType == 13 || nType == 15 || nType == 17)
        m_PlayerOrderA.CopyFrom(*pOrder);
    else
        m_PlayerOrderB.CopyFrom(*pOrder);
}

void CArmy::ExecutePlayerOrder()
{
    if (m_PlayerOrderA.GetType() == ORDER_TYPE_NONE)
    {
        for (CDivision* pDivision : m_Divisions)
            if (pDivision != nullptr)
                pDivision->SetRoleFlags(pDivision->GetRoleFlags() & ~0x8000u);
        return;
    }
    // The target is turned into a shift from the start position plus the advance offset. Target
    // (100, 50), offset (10, 0) and start (30, 20) give (60, 30).
    const CPt2i offset = m_PlayerOrderA.GetTargetPt() - m_AdvanceOffset - m_StartPosition;
    Advance(true, true, 0, offset);
    if (m_PlayerOrderA.GetType() == 13)
    {
        // The code is written directly, without dealing roles. The next ChooseSituation sees it as
        // the current situation and leans accordingly. Type 13 leaves 2 and 4096 in place.
        if (m_nSituationCode != 2 && m_nSituationCode != 4096)
            m_nSituationCode = 4;
    }
    else
    {
        m_nSituationCode = 1024;
    }
}

// ---------------------------------------------------------------------------------------------------
// Losses and results

void CArmy::OnDivisionLost(CDivision* pDivision)
{
    // The flag set below makes a second report of the same loss do nothing, so the count and both
    // morale changes apply once.
    if (pDivision == nullptr || pDivision->IsOutOfBattle())
        return;
    pDivision->SetOutOfBattle(true);
    --m_nDivisionCount;
    ChangeMorale(-300, false);
    ChangeEnemyMorale(180);
}

int CArmy::GetUnitCount(bool bPresentOnly) const
{
    int n = 0;
    for (const CDivision* pDivision : m_Divisions)
        if (pDivision != nullptr)
            n += pDivision->GetUnitCount(false, bPresentOnly);
    return n;
}

int CArmy::CountEnemyUnits(bool bPresentOnly) const
{
    if (m_pField == nullptr)
        return 0;
    int n = 0;
    for (const CArmy* pArmy : m_pField->GetArmies())
        if (pArmy != nullptr && pArmy != this && GetRelation(pArmy->GetArmyId()) == RELATION_ENEMY)
            n += pArmy->GetUnitCount(bPresentOnly);
    return n;
}

void CArmy::FillBattleResults(CArmyResults* pResults)
{
    if (pResults == nullptr)
        return;
    m_nResultCount = 0;
    pResults->m_bArmyFlag = false;
    pResults->m_nRecordCount = 0;
    if (m_bNoDivisionOnField != 0)
        pResults->m_bFlag = true;
    for (CDivision* pDivision : m_Divisions)
    {
        if (pDivision == nullptr)
            continue;
        // Tested before the slot check, so a division without a slot in the record still raises
        // the flag.
        if (!pDivision->IsOutOfBattle() && m_bActive != 0)
            pResults->m_bArmyFlag = true;
        const int nNumber = pDivision->GetNumber();
        // Slots must be null on entry, since a filled one is kept and its division skipped.
        if (nNumber < 0 || nNumber >= CArmyResults::DIVISION_COUNT || pResults->m_apDivisions[nNumber] != nullptr)
            continue; // a number outside the record's slots, or taken twice
        auto* pRecord = new CDivResults;
        pDivision->FillResults(pRecord);
        ++pResults->m_nRecordCount;
        if (pDivision->IsOutOfBattle())
            pRecord->m_bFlag = true;
        m_nResultCount += pDivision->GetResultsCount();
        pResults->m_apDivisions[nNumber] = pRecord;
    }
    const int L = GetUnitCount(false);
    const int nAll = CountEnemyUnits(false);
    // For an army still active nPresent is 0, so nLost equals the whole enemy count. Enemies
    // present are counted only once the army is inactive.
    const int nPresent = m_bActive != 0 ? 0 : CountEnemyUnits(true);
    const int nLost = nAll - nPresent;
    int64_t nEnemyStrength = 0;
    if (m_pField != nullptr)
        for (const CArmy* pArmy : m_pField->GetArmies())
            if (pArmy != nullptr && pArmy != this && GetRelation(pArmy->GetArmyId()) == RELATION_ENEMY)
                nEnemyStrength += pArmy->GetInitialStrength();
    // Adding 1 to both strengths prevents a division by zero here and in q.
    const double r = (static_cast<double>(m_nInitialStrength) + 1.0) / (static_cast<double>(nEnemyStrength) + 1.0);
    double q = 1.0 / r;
    const int32_t n = m_pField != nullptr ? m_pField->GetContext().nBattleFrame : 0;
    int32_t nBonus = 0;
    if (m_bActive == 0 && n <= 8640)
    {
        static constexpr int DIVISORS[5] = {10, 9, 8, 7, 6};
        static constexpr int32_t BONUSES[5] = {-7000, -5000, -3000, -2000, -1000};
        // Thresholds grow through the loop, so the harshest penalty is tried first. With r = 1 and
        // L = 1000 they start 100, 111, 125; an enemy loss of 120 misses two and gives -3000.
        for (int i = 0; i < 5; ++i)
            if (nLost < static_cast<int64_t>(r * static_cast<double>(L / DIVISORS[i])))
            {
                nBonus = BONUSES[i];
                break;
            }
    }
    else if (m_bActive != 0)
    {
        // As nPresent is 0 here, 100 enemy units yield 600 up to frame 8640 and 200 afterwards.
        nBonus = n <= 8640 ? 2 * (nPresent + 3 * nAll) : nPresent + 2 * nAll;
    }
    q = q < 0.1 ? 0.1 : (q > 10.0 ? 10.0 : q);
    const double dPi = 3.14159265358979323846;
    // The clamped q maps to an angle from 0.9 to 90 degrees, so u runs from about 0.508 to 1.
    // Equal strengths give 9 degrees and about 0.578; an army weaker than its enemies gets more.
    const double u = (detmath::Sin(q * 0.1 * 90.0 * dPi / 180.0) + 1.0) * 0.5;
    pResults->SumDivisions(u, nBonus);
}

