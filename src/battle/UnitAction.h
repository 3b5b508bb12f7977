// CUnitAction: a soldier figure's current action. Besides the type, target point and facing of
// CAction it records the object the figure attacks and which of that object's two attacker lists the
// figure sits in, so that the invariant "a figure is in an object's attacker lists exactly while its
// action names the object as its target" holds by construction. The handlers that use the rest of the
// figure's action state come with the figure's behaviour.
#pragma once

#include "base/Pt2i.h"
#include "base/Orientation.h"
#include "battle/Action.h"

#include <cstdint>

class CAttackableObj;
class CFlag;
class CUnit;

class CUnitAction : public CAction
{
public:
    CUnitAction() = default;
    ~CUnitAction() override = default;

    // Makes pTarget (null: none) the figure's target. With a target and bCheckCapacity, refuses
    // (false) when the target's melee list already holds GetMaxAttackers() figures or more. Records
    // nFrame as the target-set frame (-1000 with no target). When the target changes, takes the
    // figure out of the old target's list (melee or other, as recorded) and adds it to the new
    // target's melee list (bMeleeList) or other list. True otherwise.
    bool SetAttackTarget(CUnit* pUnit, CAttackableObj* pTarget, bool bMeleeList, bool bCheckCapacity,
                         int32_t nFrame);

    CAttackableObj* GetTargetObject() const { return m_pTargetObj; }
    // The target when it is a figure, else null.
    CUnit* GetUnitTarget() const;
    // The target when it is a flag, else null.
    CFlag* GetFlagTarget() const;
    // Whether the target lies within the target radius (100) of the action's target point; false
    // without a target.
    bool IsTargetNearPoint() const;
    bool IsInMeleeList() const { return m_bInMeleeList; }
    int32_t GetTargetSetFrame() const { return m_nTargetSetFrame; }

    static constexpr int32_t NO_FRAME = -1000;

    // ---- the move command (the figure's movement step reads and ends it) ------------------------
    void SetType(int nType) { m_nType = nType; }
    void SetFacing(const COrientation& facing) { m_Facing = facing; }
    bool IsMoving() const { return m_bMoving != 0; }
    void SetMoving(bool b) { m_bMoving = b ? 1 : 0; }
    bool IsBackwards() const { return m_bBackwards != 0; }
    void SetBackwards(bool b) { m_bBackwards = b ? 1 : 0; }
    bool IsAnimateInPlace() const { return m_bAnimateInPlace != 0; }
    void SetAnimateInPlace(bool b) { m_bAnimateInPlace = b ? 1 : 0; }
    bool IsFightingPose() const { return m_bFightingPose != 0; }
    void SetFightingPose(bool b) { m_bFightingPose = b ? 1 : 0; }
    int32_t GetFatigueCost() const { return m_nFatigueCost; }
    void SetFatigueCost(int32_t n) { m_nFatigueCost = n; }
    int8_t GetAnimFirst() const { return m_anAnimRange[0]; }
    int8_t GetAnimLast() const { return m_anAnimRange[1]; }
    void SetAnimRange(int8_t nFirst, int8_t nLast)
    {
        m_anAnimRange[0] = nFirst;
        m_anAnimRange[1] = nLast;
    }
    const CPt2i& GetMovePoint() const { return m_MovePoint; }
    void SetMovePoint(const CPt2i& pt) { m_MovePoint = pt; }
    // The simulated state (battle/SimState.h): the action's type, target point and facing, the move
    // command (flags, fatigue cost, animation range, move point), the target object with the attacker
    // list the figure sits in, the target-set frame and the target radius.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        CAction::VisitSimState(v, self...);
        v("moving", self.m_bMoving...);
        v("backwards", self.m_bBackwards...);
        v("animate in place", self.m_bAnimateInPlace...);
        v("fighting pose", self.m_bFightingPose...);
        v("fatigue cost", self.m_nFatigueCost...);
        v("animation range", self.m_anAnimRange...);
        v("move point", self.m_MovePoint...);
        v("target-set frame", self.m_nTargetSetFrame...);
        v("in melee list", self.m_bInMeleeList...);
        v("target object", self.m_pTargetObj...);
        v("target radius", self.m_nTargetRadius...);
    }
    // Clears the animation flags: moving, backwards, animating in place, fighting pose.
    void ClearAnimationFlags()
    {
        m_bMoving = 0;
        m_bBackwards = 0;
        m_bAnimateInPlace = 0;
        m_bFightingPose = 0;
    }

private:
    uint8_t m_bMoving = 0;
    uint8_t m_bBackwards = 0;
    uint8_t m_bAnimateInPlace = 0;
    uint8_t m_bFightingPose = 0;
    int32_t m_nFatigueCost = 0;
    int8_t m_anAnimRange[2] = {0, 0};
    CPt2i m_MovePoint = PT2I_NONE;
    int32_t m_nTargetSetFrame = NO_FRAME;
    bool m_bInMeleeList = false;
    CAttackableObj* m_pTargetObj = nullptr;
    int32_t m_nTargetRadius = 100;
};
