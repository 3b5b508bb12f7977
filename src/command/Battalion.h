// CBattalion: a battalion of a division as far as the battle world needs it yet: its division, its
// index in the division (0..3) and its figures, which it owns. Orders, formations and decisions come
// with the battalions' own work.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "battle/UnitList.h"

#include <cstdint>

class CArmy;
class CBattlefield;
class CDivision;
class CUnit;

class CBattalion
{
public:
    CBattalion(CDivision* pDivision, int nIndex);
    virtual ~CBattalion();
    CBattalion(const CBattalion&) = delete;
    CBattalion& operator=(const CBattalion&) = delete;

    // Creates the next figure (its index is the number of figures so far, so the first is the
    // leader) at the position with the facing, and appends it to the battalion's figures.
    CUnit* CreateUnit(CBattlefield* pField, const CPt2i& position, const COrientation& facing, int nKind);

    CDivision* GetDivision() const { return m_pDivision; }
    CArmy* GetArmy() const;
    int GetIndex() const { return m_nIndex; }
    // Adds the change to the morale of every active figure (kept within 0..3000).
    void AdjustMorale(int nDelta);
    // The battalion took an enemy flag (counted for its awards).
    void CountFlagTaken() { ++m_nFlagsTaken; }
    int GetFlagsTaken() const { return m_nFlagsTaken; }
    CUnitList& GetUnits() { return m_Units; }
    const CUnitList& GetUnits() const { return m_Units; }

private:
    CDivision* m_pDivision = nullptr;
    int32_t m_nIndex = 0;
    CUnitList m_Units;
    int32_t m_nFlagsTaken = 0;
};
