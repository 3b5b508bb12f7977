// CDivision: a division of an army as far as the battle world needs it yet: its army, its number in
// the army (0..24; 0 is the general's own division), its arrival frame (-1: on the field) and its
// battalions, which it owns. Orders, formations and decisions come with the divisions' own work.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "command/BattList.h"

#include <cstdint>

class CArmy;
class CBattalion;
class CBattlefield;
class CFormationSet;
struct CBattCreateInfo;
class CPerson;
class CUnit;

class CDivision
{
public:
    CDivision(CArmy* pArmy, int nNumber);
    virtual ~CDivision();
    CDivision(const CDivision&) = delete;
    CDivision& operator=(const CDivision&) = delete;

    // Creates the next battalion (index = number of battalions so far) and appends it.
    CBattalion* CreateBattalion();
    // The same for a battalion built from its creation record, with its figures in formation (the
    // record's division is this one).
    CBattalion* CreateBattalion(CBattlefield* pField, CFormationSet* pFormationSet,
                                const CBattCreateInfo& info);

    // The division's kind: its general's unit type (0 without a general).
    int GetKind() const;
    // The type of the division's current order: a single bit (1, 2, 4, ... 4096), -1 before the first
    // order. 16 and 64 mean the division holds its ground.
    int32_t GetOrderType() const { return m_nOrderType; }
    void SetOrderType(int32_t nType) { m_nOrderType = nType; }
    // The id of the division's current formation, -1 before it takes one (its battalions' perimeters
    // read it).
    int32_t GetFormationId() const { return m_nFormationId; }
    void SetFormationId(int32_t nId) { m_nFormationId = nId; }
    // A battalion reports that it has carried out its order (counted until the division's order
    // step reads it).
    void CheckActionDone(CBattalion* pBattalion);
    int GetActionsDone() const { return m_nActionsDone; }

    CArmy* GetArmy() const { return m_pArmy; }
    int GetNumber() const { return m_nNumber; }
    int GetArrivalFrame() const { return m_nArrivalFrame; }
    void SetArrivalFrame(int nFrame) { m_nArrivalFrame = nFrame; }
    bool HasArrived() const { return m_nArrivalFrame == -1; }
    // Adds the change to the morale of every battalion.
    void AdjustMorale(int nDelta);
    // The division's general (a campaign person; not owned, null when the division has none).
    CPerson* GetGeneral() const { return m_pGeneral; }
    void SetGeneral(CPerson* pGeneral) { m_pGeneral = pGeneral; }
    // ---- what the division list reads (kept by the division's per-frame work) ----------------------
    const CPt2i& GetPosition() const { return m_Position; }
    void SetPosition(const CPt2i& pt) { m_Position = pt; }
    bool IsOutOfBattle() const { return m_bOutOfBattle != 0; }
    void SetOutOfBattle(bool b) { m_bOutOfBattle = b ? 1 : 0; }
    bool HasPresentUnits() const { return m_bHasPresentUnits != 0; }
    void SetHasPresentUnits(bool b) { m_bHasPresentUnits = b ? 1 : 0; }
    bool IsTasked() const { return m_bTasked != 0; }
    void SetTasked(bool b) { m_bTasked = b ? 1 : 0; }
    int GetThinkPriority() const { return m_nThinkPriority; }
    void SetThinkPriority(int n) { m_nThinkPriority = n; }
    // 2147483647 until the army's terrain step stores a distance.
    int32_t GetDistanceKey() const { return m_nDistanceKey; }
    void SetDistanceKey(int32_t n) { m_nDistanceKey = n; }
    double GetSpeedValue() const { return m_dSpeedValue; }
    void SetSpeedValue(double d) { m_dSpeedValue = d; }
    int GetSuperiorityClass() const { return m_nSuperiorityClass; }
    void SetSuperiorityClass(int n) { m_nSuperiorityClass = n; }
    // Sums of the battalions' figure attack / defence values (lost figures skipped), stored and
    // returned.
    int UpdateAttackSum();
    int UpdateDefenceSum();
    // Sum of the battalions' combat strength with the flags.
    int GetCombatStrength(bool bPresentOnly, bool bNotLost) const;
    // The leader of the first battalion (its active figure in slot 0), null when none.
    CUnit* GetLeaderUnit() const;

    CBattList& GetBattalions() { return m_Battalions; }
    const CBattList& GetBattalions() const { return m_Battalions; }

    // Set when the division's current order is done.
    bool IsOrderDone() const { return m_bOrderDone; }
    void SetOrderDone(bool b) { m_bOrderDone = b; }
    const COrientation& GetFacing() const { return m_Facing; }
    void SetFacing(const COrientation& facing) { m_Facing = facing; }

private:
    CArmy* m_pArmy = nullptr;
    int32_t m_nNumber = 0;
    int32_t m_nArrivalFrame = -1;
    CBattList m_Battalions;
    CPerson* m_pGeneral = nullptr;
    int32_t m_nOrderType = -1;
    int32_t m_nFormationId = -1;
    bool m_bOrderDone = false;
    COrientation m_Facing;
    CPt2i m_Position = PT2I_NONE;
    uint8_t m_bOutOfBattle = 0;
    uint8_t m_bHasPresentUnits = 1;
    uint8_t m_bTasked = 0;
    int32_t m_nThinkPriority = 0;
    int32_t m_nDistanceKey = 2147483647;
    double m_dSpeedValue = 0.0;
    int32_t m_nSuperiorityClass = 0;
    int32_t m_nAttackSum = 0;
    int32_t m_nDefenceSum = 0;
    int32_t m_nActionsDone = 0;
};
