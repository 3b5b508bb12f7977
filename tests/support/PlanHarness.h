// The formation plans' harness: an open field of the width and height asked (8960 x 8960 by default)
// with its own random streams made current, army 0 (the plans' army, a recorder of its plan calls
// facing 90 degrees, its sector grid built and every tally 0) and army 1 (its enemy, facing 270), and
// helpers that place divisions by hand (number, position, strength as figures, arrival frame, role
// flags), stand the army in a formation of a type, and inject the tallies that give the front lines
// and the band force ratios. Late divisions never arrive by themselves here: a test gives their
// arrival frame (-1: on the field).
#pragma once

#include "support/BattleWorldKit.h"
#include "support/OrderRecordingArmy.h"

#include "army/ArmyFormation.h"
#include "base/RandomStreams.h"
#include "battle/BattleContext.h"
#include "battle/Battlefield.h"
#include "command/Division.h"
#include "people/Person.h"

#include <memory>
#include <vector>

class CPlanHarness
{
public:
    explicit CPlanHarness(int nWidth = 8960, int nHeight = 8960)
        : m_Scope(m_Streams), m_Field(nWidth, nHeight, BATTLEFIELD_CELL_SIZE)
    {
        WLIB_SeedRandom(0, 12345);
        m_Field.InitOpenField();
        m_Field.SetContext(&m_Context);
        m_pArmy = new COrderRecordingArmy(0, &m_Field);
        m_pEnemy = new COrderRecordingArmy(1, &m_Field);
        m_pArmy->SetRelation(1, CArmy::RELATION_ENEMY);
        m_pEnemy->SetRelation(0, CArmy::RELATION_ENEMY);
        m_pArmy->SetFacing(COrientation::FromDegrees(90.0f));
        m_pEnemy->SetFacing(COrientation::FromDegrees(270.0f));
        m_pArmy->InitSectors();
        m_pEnemy->InitSectors();
        m_pArmy->m_bPassOnPlanCalls = false;
        // The enemy army stands far off, so that nothing is at close quarters unless a test says so.
        m_pEnemy->SetPosition(CPt2i(nWidth - 1, nHeight - 1));
        m_pArmy->SetPosition(CPt2i(0, nHeight / 2));
        m_pArmy->SetStartPosition(CPt2i(nWidth / 4, nHeight / 2));
        m_pArmy->SetArmyFormations(&m_Formations);
        ClearTallies();
        m_Field.AddArmy(m_pArmy);
        m_Field.AddArmy(m_pEnemy);
    }
    ~CPlanHarness() { m_Formations.Clear(true); }
    CPlanHarness(const CPlanHarness&) = delete;
    CPlanHarness& operator=(const CPlanHarness&) = delete;

    // A division of the army numbered nNumber at the point, its strength nFigures figures of equal
    // weight, with its arrival frame (-1 on the field) and role flags.
    CDivision* Place(CArmy* pArmy, int nNumber, const CPt2i& pt, int nFigures = 4, int nArrivalFrame = -1,
                     uint32_t nRoleFlags = 0)
    {
        CDivision* d = KIT_RowDivision(m_Field, pArmy, nNumber, nFigures, pt, &m_General);
        d->SetArrivalFrame(nArrivalFrame);
        d->SetRoleFlags(nRoleFlags);
        return d;
    }

    // A root formation of the id (its type) with slots in a 4 x 3 grid, 600 apart across the facing and
    // 400 along it, slot 0 behind the middle; added to the army's list.
    CArmyFormation* AddFormation(int32_t nId)
    {
        auto* p = new CArmyFormation(nId);
        for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
            p->SetSlotOffset(i, i == 0 ? CPt2i(0, 800) : CPt2i(((i - 1) % 4) * 600 - 900, ((i - 1) / 4) * 400));
        m_Formations.Add(p);
        return p;
    }

    // The army stands in the formation of the id (added when the list lacks it), its type refreshed.
    void Stand(int32_t nId)
    {
        CArmyFormation* p = m_Formations.FindByID(nId);
        if (p == nullptr)
            p = AddFormation(nId);
        m_pArmy->SetArmyFormation(p);
        m_pArmy->SetFormationType(m_Formations.GetType(p));
    }

    // Every tally of the army 0 (friendly share 0.5).
    void ClearTallies()
    {
        for (int r = 0; r < CArmy::SECTOR_ROWS; ++r)
            for (int c = 0; c < CArmy::SECTOR_COLUMNS; ++c)
                m_pArmy->SetSectorTallies(r, c, 0, 0, 0, 0);
    }

    // The front lines for a gap: the own front in column 1 (no friendly attack above 200 anywhere),
    // the enemy front in the first column whose centre lies nGap beyond it (enemy attack 300 in every
    // row there). False when no column gives the gap on this field.
    bool SetGap(int nGap)
    {
        for (int c = 1; c < CArmy::SECTOR_COLUMNS; ++c)
        {
            for (int r = 0; r < CArmy::SECTOR_ROWS; ++r)
                SetCell(r, c, -1, 300, -1);
            if (GetGap() == nGap)
                return true;
            for (int r = 0; r < CArmy::SECTOR_ROWS; ++r)
                SetCell(r, c, -1, 0, -1);
        }
        return false;
    }

    // The force ratio of band nBand (0 rows 0-1, 1 rows 2-3, 2 rows 4-5): friendly attack 100 in
    // column 9 of its two rows (weighted trunc(1.9 x 100) = 189 each: 378) against an enemy defence that
    // gives the ratio 378 / (E + 1) just above dRatio (E = the largest whole defence that keeps it above;
    // dRatio 0 or less: E large, the ratio near 0).
    void SetBandRatio(int nBand, double dRatio)
    {
        int nDefence = 1000000;
        if (dRatio > 0.0)
        {
            nDefence = static_cast<int>(378.0 / dRatio) - 1;
            while (378.0 / (nDefence + 1) <= dRatio)
                --nDefence;
        }
        SetCell(2 * nBand, 9, 100, -1, nDefence);
        SetCell(2 * nBand + 1, 9, 100, -1, 0);
    }

    // The gap between the army's front lines.
    int GetGap() const { return std::abs(m_pArmy->GetOwnFrontLine() - m_pArmy->GetEnemyFrontLine()); }

    CRandomStreams m_Streams;
    CRandomScope m_Scope;
    CBattleContext m_Context;
    CBattlefield m_Field;
    CArmyFormationList m_Formations;
    CPerson m_General{true};
    COrderRecordingArmy* m_pArmy = nullptr;
    COrderRecordingArmy* m_pEnemy = nullptr;

private:
    // One sector's friendly attack, enemy attack and enemy defence (-1: as it is).
    void SetCell(int r, int c, int nFriendlyAttack, int nEnemyAttack, int nEnemyDefence)
    {
        CArmy& a = *m_pArmy;
        a.SetSectorTallies(r, c, nFriendlyAttack >= 0 ? nFriendlyAttack : a.GetFriendlyAttack(r, c), 0,
                           nEnemyAttack >= 0 ? nEnemyAttack : a.GetEnemyAttack(r, c),
                           nEnemyDefence >= 0 ? nEnemyDefence : a.GetEnemyDefence(r, c));
    }
};
