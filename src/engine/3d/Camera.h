// CCamera: where the 3-D battle is looked at from (eye, target and up vectors in world units; y up).
#pragma once

#include "engine/3d/Math3D.h"

class CCamera
{
public:
    CCamera() = default;
    virtual ~CCamera() = default;

    CVec3f m_Eye{0.0f, 40.0f, 40.0f};
    CVec3f m_Target{0.0f, 0.0f, 0.0f};
    CVec3f m_Up{0.0f, 1.0f, -1.0f};
};
