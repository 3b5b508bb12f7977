// A small battle for the battle-world tests: an open 8960 x 8960 field, its own random streams made
// current for the test's lifetime, and helpers that build armies of figures.
#pragma once

#include "army/Army.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <gtest/gtest.h>

// A figure of the army in division nDivision (created on demand), battalion nBattalion (created in
// order), appended to the battalion (index = figures so far: 0 is the leader).
inline CUnit* KIT_AddUnit(CBattlefield& field, CArmy* pArmy, int nDivision, int nBattalion, int nKind,
                          const CPt2i& pos)
{
    CDivision* pDivision = nullptr;
    for (CDivision* p : pArmy->GetDivisions())
        if (p != nullptr && p->GetNumber() == nDivision)
            pDivision = p;
    if (pDivision == nullptr)
        pDivision = pArmy->CreateDivision(nDivision);
    while (pDivision->GetBattalions().GetSize() <= nBattalion)
        pDivision->CreateBattalion();
    return pDivision->GetBattalions().GetAt(nBattalion)->CreateUnit(&field, pos, COrientation(), nKind);
}

// Division nDivision of the army with a battalion of n figures in a row 10 apart from the point
// (attack and defence 0, each registered in its cells), led by the general, the division standing at
// the point with its initial strength stored.
inline CDivision* KIT_RowDivision(CBattlefield& field, CArmy* pArmy, int nDivision, int n, const CPt2i& pt,
                                  CPerson* pGeneral)
{
    CUnit* pFirst = nullptr;
    for (int i = 0; i < n; ++i)
    {
        CUnit* u = KIT_AddUnit(field, pArmy, nDivision, 0, i == 0 ? UNITKIND_FOOT_CAPTAIN : UNITKIND_HEAVY_INFANTRY,
                               pt + CPt2i(10 * i, 0));
        u->SetCombatStats(0, 0, 0, 100);
        const CPt2i& p = u->GetPosition();
        field.UpdateUnitCells(CRect(p.x - 3, p.y - 3, p.x + 3, p.y + 3), u);
        if (pFirst == nullptr)
            pFirst = u;
    }
    pFirst->GetBattalion()->SetPosition(pt);
    CDivision* d = pFirst->GetBattalion()->GetDivision();
    d->SetGeneral(pGeneral);
    d->SetPosition(pt);
    d->StoreInitialStrength();
    return d;
}

class BattleWorldTest : public ::testing::Test
{
protected:
    BattleWorldTest() : m_Scope(m_Streams)
    {
        WLIB_SeedRandom(0, 12345);
        m_Field.InitOpenField();
        m_Field.SetContext(&m_Context);
    }

    // A new army (not yet registered: AddArmy hands it to the field).
    CArmy* NewArmy(int nId) { return new CArmy(nId, &m_Field); }

    // A figure of the army in division nDivision (created on demand), battalion nBattalion (created in
    // order), appended to the battalion (index = figures so far: 0 is the leader).
    CUnit* AddUnit(CArmy* pArmy, int nDivision, int nBattalion, int nKind, const CPt2i& pos)
    {
        return KIT_AddUnit(m_Field, pArmy, nDivision, nBattalion, nKind, pos);
    }

    // KIT_RowDivision on the fixture's field.
    CDivision* RowDivision(CArmy* pArmy, int nDivision, int n, const CPt2i& pt, CPerson* pGeneral)
    {
        return KIT_RowDivision(m_Field, pArmy, nDivision, n, pt, pGeneral);
    }

    uint32_t Draws() const { return m_Streams.nCount; }

    CRandomStreams m_Streams;
    CRandomScope m_Scope;
    CBattleContext m_Context;
    CBattlefield m_Field{BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE};
};
