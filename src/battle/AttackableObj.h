// CAttackableObj: the base of everything that can be attacked on the battlefield (soldier figures and
// terrain objects). It keeps the object's position and the two lists of figures attacking it, and
// answers how attractive it is as a target and how many figures may fight it at once.
//
// CBattlefieldObjList: a plain list of attackable objects in insertion order, owning nothing, to which
// a unit list can be appended.
#pragma once

#include "base/Pt2i.h"
#include "base/Pt2iList.h"
#include "battle/UnitList.h"

#include <cstdint>
#include <vector>

class CAttackableObj
{
public:
    // Kind flags.
    static constexpr int32_t KIND_UNIT = 1;    // a soldier figure
    static constexpr int32_t KIND_TERRAIN = 2; // a terrain object (flags too)

    CAttackableObj() = default;
    virtual ~CAttackableObj() = default;
    CAttackableObj(const CAttackableObj&) = delete;
    CAttackableObj& operator=(const CAttackableObj&) = delete;

    // How attractive the object is as a target; the base answers 0.
    virtual int GetTargetPriority() const { return 0; }
    // How many figures may fight the object hand to hand at once; the base sets no limit.
    virtual int GetMaxAttackers() const { return 2147483647; }

    const CPt2i& GetPosition() const { return m_Position; }
    const CPt2i& GetPreviousPosition() const { return m_PreviousPosition; }
    // Where to meet the object from the asking point: the position, or, when the object has offset
    // points, the position plus the offset point nearest to (asking point - position).
    CPt2i GetCurrentPosition(const CPt2i& asking) const;

    // Makes every attacker drop this object as its target; both attacker lists end empty.
    void ReleaseAttackers();

    CUnitList& GetMeleeAttackers() { return m_MeleeAttackers; }
    const CUnitList& GetMeleeAttackers() const { return m_MeleeAttackers; }
    CUnitList& GetOtherAttackers() { return m_OtherAttackers; }
    const CUnitList& GetOtherAttackers() const { return m_OtherAttackers; }
    CPt2iList& GetOffsetPoints() { return m_OffsetPoints; }

    int32_t GetKindFlags() const { return m_nKindFlags; }
    bool IsUnit() const { return (m_nKindFlags & KIND_UNIT) != 0; }
    bool IsTerrain() const { return (m_nKindFlags & KIND_TERRAIN) != 0; }

    // The simulated state (battle/SimState.h): position, previous position and the two attacker lists.
    // The offset points and the kind are the object's make-up.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        v("position", self.m_Position...);
        v("previous position", self.m_PreviousPosition...);
        v("melee attackers", self.m_MeleeAttackers...);
        v("other attackers", self.m_OtherAttackers...);
    }

protected:
    CUnitList m_MeleeAttackers;
    CUnitList m_OtherAttackers;
    CPt2i m_Position;
    CPt2i m_PreviousPosition;
    CPt2iList m_OffsetPoints;
    int32_t m_nKindFlags = 0;
};

class CBattlefieldObjList
{
public:
    using List = std::vector<CAttackableObj*>;

    CBattlefieldObjList() = default;
    virtual ~CBattlefieldObjList() = default;

    void Add(CAttackableObj* pObj) { m_List.push_back(pObj); }
    // Appends every figure of the unit list, in order.
    void AppendList(const CUnitList& units);
    void AppendList(const CBattlefieldObjList& other);
    // Empties the list (nothing is deleted).
    void Clear() { m_List.clear(); }

    int GetSize() const { return static_cast<int>(m_List.size()); }
    bool IsEmpty() const { return m_List.empty(); }
    List::const_iterator begin() const { return m_List.begin(); }
    List::const_iterator end() const { return m_List.end(); }

private:
    List m_List;
};
