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
class CPerson;

class CDivision
{
public:
    CDivision(CArmy* pArmy, int nNumber);
    virtual ~CDivision();
    CDivision(const CDivision&) = delete;
    CDivision& operator=(const CDivision&) = delete;

    // Creates the next battalion (index = number of battalions so far) and appends it.
    CBattalion* CreateBattalion();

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
    CBattList& GetBattalions() { return m_Battalions; }
    const CBattList& GetBattalions() const { return m_Battalions; }

    // The type of the division's current order: a single bit (1, 2, 4, ... 4096), 0 before the first
    // order. 16 and 64 mean the division holds its ground.
    int GetOrderType() const { return m_nOrderType; }
    void SetOrderType(int nType) { m_nOrderType = nType; }
    // Set when the division's current order is done.
    bool IsOrderDone() const { return m_bOrderDone; }
    void SetOrderDone(bool b) { m_bOrderDone = b; }
    const COrientation& GetFacing() const { return m_Facing; }
    void SetFacing(const COrientation& facing) { m_Facing = facing; }
    CPt2i GetPosition() const { return m_Position; }
    void SetPosition(const CPt2i& pt) { m_Position = pt; }

private:
    CArmy* m_pArmy = nullptr;
    int32_t m_nNumber = 0;
    int32_t m_nArrivalFrame = -1;
    CBattList m_Battalions;
    CPerson* m_pGeneral = nullptr;
    int32_t m_nOrderType = 0;
    bool m_bOrderDone = false;
    COrientation m_Facing;
    CPt2i m_Position = PT2I_NONE;
};
