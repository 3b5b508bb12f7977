// CBattalion: a battalion of a division as far as the battle world needs it yet: its division, its
// index in the division (0..3) and its figures, which it owns. Orders, formations and decisions come
// with the battalions' own work.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "battle/UnitList.h"
#include "people/Reward.h"

#include <cstdint>

class CArmy;
class CBattlefield;
class CDivision;
class CPerson;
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

    // ---- what its figures read and tell it ------------------------------------------------------
    // The battalion type (0 .. 3; 3 is the foot archers' battalion).
    int GetType() const { return m_nType; }
    void SetType(int nType) { m_nType = nType; }
    // The commanding person (not owned; null when none): his escape rating and his skill table.
    CPerson* GetCommander() const { return m_pCommander; }
    void SetCommander(CPerson* pPerson) { m_pCommander = pPerson; }
    // The awards record of the battalion (kills, leaders struck down).
    CReward& GetReward() { return m_Reward; }
    const CReward& GetReward() const { return m_Reward; }
    // The enemy figures near the battalion, filled by its intelligence (not owned).
    CUnitList& GetNearEnemies() { return m_NearEnemies; }
    const CUnitList& GetNearEnemies() const { return m_NearEnemies; }
    // The battalion's two enemy concentration points ((-1000, -1000): not set).
    CPt2i GetConcentrationPoint(int i) const { return i >= 0 && i < 2 ? m_aConcentration[i] : PT2I_NONE; }
    void SetConcentrationPoint(int i, const CPt2i& pt)
    {
        if (i >= 0 && i < 2)
            m_aConcentration[i] = pt;
    }
    // Set when the battalion's current order is done.
    bool IsOrderDone() const { return m_bOrderDone; }
    void SetOrderDone(bool b) { m_bOrderDone = b; }
    // The battalion's quality 0..1 (scales its figures' morale changes).
    double GetQuality() const { return m_dQuality; }
    void SetQuality(double d) { m_dQuality = d; }
    CPt2i GetPosition() const { return m_Position; }
    void SetPosition(const CPt2i& pt) { m_Position = pt; }
    // A figure tells the battalion that it reached the target of its current order.
    void CheckArrival(CUnit* pUnit) { (void)pUnit; }
    // Raised to 1 when a figure of the battalion destroys a structure.
    int GetDestroyedStructures() const { return m_nDestroyedStructures; }
    void SetDestroyedStructures(int n) { m_nDestroyedStructures = n; }

private:
    CDivision* m_pDivision = nullptr;
    int32_t m_nIndex = 0;
    CUnitList m_Units;
    int32_t m_nFlagsTaken = 0;
    int32_t m_nType = 0;
    CPerson* m_pCommander = nullptr;
    CReward m_Reward;
    CUnitList m_NearEnemies;
    CPt2i m_aConcentration[2] = {PT2I_NONE, PT2I_NONE};
    CPt2i m_Position = PT2I_NONE;
    int32_t m_nDestroyedStructures = 0;
    double m_dQuality = 0.0;
    bool m_bOrderDone = false;
};
