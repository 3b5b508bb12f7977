// CUnitAction: a soldier figure's current action. Besides the type, target point and facing of
// CAction it records the object the figure attacks and which of that object's two attacker lists the
// figure sits in, so that the invariant "a figure is in an object's attacker lists exactly while its
// action names the object as its target" holds by construction. The handlers that use the rest of the
// figure's action state come with the figure's behaviour.
#pragma once

#include "base/Pt2i.h"
#include "battle/Action.h"

#include <cstdint>

class CAttackableObj;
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
    bool IsInMeleeList() const { return m_bInMeleeList; }
    int32_t GetTargetSetFrame() const { return m_nTargetSetFrame; }

    static constexpr int32_t NO_FRAME = -1000;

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
