// CDivision: a division of an army as far as the battle world needs it yet: its army, its number in
// the army (0..24; 0 is the general's own division), its arrival frame (-1: on the field) and its
// battalions, which it owns. Orders, formations and decisions come with the divisions' own work.
#pragma once

#include "command/BattList.h"

#include <cstdint>

class CArmy;
class CBattalion;
class CBattlefield;
class CFormationSet;
struct CBattCreateInfo;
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
    // The same for a battalion built from its creation record, with its figures in formation (the
    // record's division is this one).
    CBattalion* CreateBattalion(CBattlefield* pField, CFormationSet* pFormationSet, const CBattCreateInfo& info);

    // The division's kind: its general's unit type (0 without a general).
    int GetKind() const;
    // The type of the division's current order (-1: none).
    int32_t GetOrderType() const { return m_nOrderType; }
    void SetOrderType(int32_t nType) { m_nOrderType = nType; }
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
    CBattList& GetBattalions() { return m_Battalions; }
    const CBattList& GetBattalions() const { return m_Battalions; }

private:
    CArmy* m_pArmy = nullptr;
    int32_t m_nNumber = 0;
    int32_t m_nArrivalFrame = -1;
    CBattList m_Battalions;
    CPerson* m_pGeneral = nullptr;
    int32_t m_nOrderType = -1;
    int32_t m_nActionsDone = 0;
};
