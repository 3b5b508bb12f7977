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
        CDivision* pDivision = nullptr;
        for (CDivision* p : pArmy->GetDivisions())
            if (p != nullptr && p->GetNumber() == nDivision)
                pDivision = p;
        if (pDivision == nullptr)
            pDivision = pArmy->CreateDivision(nDivision);
        while (pDivision->GetBattalions().GetSize() <= nBattalion)
            pDivision->CreateBattalion();
        return pDivision->GetBattalions().GetAt(nBattalion)->CreateUnit(&m_Field, pos, COrientation(), nKind);
    }

    uint32_t Draws() const { return m_Streams.nCount; }

    CRandomStreams m_Streams;
    CRandomScope m_Scope;
    CBattleContext m_Context;
    CBattlefield m_Field{BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE};
};
