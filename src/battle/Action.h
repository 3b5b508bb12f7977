// CAction: the current action of a soldier figure, a battalion or a division: an action type, a
// target point and a facing to take at the target. The layers derive their own action from it
// (CUnitAction for the figures) and give the type its meaning; -1 is no action.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"

#include <cstdint>

class CAction
{
public:
    CAction() = default;
    virtual ~CAction() = default;
    CAction(const CAction&) = default;
    CAction& operator=(const CAction&) = default;

    // Stores type, target and facing. The caller's line and file name are for diagnostics only.
    // Always true.
    bool Set(int nLine, const char* pszFile, int nType, const CPt2i& target, const COrientation& facing);

    int GetType() const { return m_nType; }
    const CPt2i& GetTarget() const { return m_Target; }
    void SetTarget(const CPt2i& target, const char* pszFile, int nLine);
    const COrientation& GetFacing() const { return m_Facing; }

    static constexpr int32_t TYPE_NONE = -1;

    // The simulated state (battle/SimState.h): type, target and facing.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        v("type", self.m_nType...);
        v("target", self.m_Target...);
        v("facing", self.m_Facing...);
    }

protected:
    int32_t m_nType = TYPE_NONE;
    CPt2i m_Target = PT2I_NONE;
    COrientation m_Facing;
};
