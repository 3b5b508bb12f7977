// CBattleFrameSource: what the 3-D frame reads from the battle scene (scene type 3) beyond C3DScene:
// the field rectangle with its border walls and the order line. The battle scene derives from its
// scene base and from this interface; the renderer finds it with a cross-cast, as it finds the
// overlay's CBattleOverlaySource.
#pragma once

#include "base/FloatRect.h"
#include "engine/3d/Math3D.h"

class CBattleFrameSource
{
public:
    virtual ~CBattleFrameSource() = default;

    // The field in field units (left, top, right, bottom; field y is world z).
    virtual CFloatRect GetFieldRect() const = 0;
    // Whether the translucent walls round the field are drawn (true after construction).
    virtual bool GetBorderWalls() const = 0;
    // The order line's two world points; equal points draw nothing.
    virtual void GetOrderLine(CVec3f& from, CVec3f& to) const = 0;
};
