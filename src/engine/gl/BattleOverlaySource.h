// CBattleOverlaySource: what the OpenGL overlay pass reads from the 3-D battle scene (scene type 3).
//
// The battle scene derives from its scene base and from this interface; the renderer finds it with a
// cross-cast from the scene it is given, so the overlay needs nothing else of the battle scene. The
// overlay only reads these values.
//
// Screen coordinates: pixels of the 1024 x 768 frame, y downward.
#pragma once

#include "base/Orientation.h"
#include "base/Rect.h"

class CDDPolygon;

class CBattleOverlaySource
{
public:
    virtual ~CBattleOverlaySource() = default;

    // The rubber-band selection rectangle being dragged; all four 0 when there is none.
    virtual void GetSelectionRect(float& left, float& top, float& right, float& bottom) const = 0;
    // The camera yaw (degrees). The minimap and its view triangle are drawn turned by it.
    virtual COrientation GetYaw() const = 0;
    // Where the minimap lies on the screen; its centre is the centre of the minimap's turn.
    virtual CRect GetMiniMapRect() const = 0;
    // The minimap's view triangle (its first three vertices), or null when there is no minimap.
    virtual const CDDPolygon* GetViewPolygon() const = 0;
};
