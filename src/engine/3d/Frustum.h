// The view frustum of the 3-D frame and the 4 x 4 matrices it is made from, without OpenGL: the renderer
// reads its current matrices and hands them here; the tests and the benchmark build the same matrices
// with MakePerspective and MakeLookAt.
//
// Matrices are column-major float[16] as OpenGL stores them (element (row r, column c) at [c * 4 + r]).
// A plane is a unit normal N and a constant c; a point P is inside when N·P - c >= 0. The six planes
// are, in order, left, right, top, bottom, near, far (Gribb-Hartmann extraction from the clip matrix
// projection x model-view).
#pragma once

#include "engine/3d/Math3D.h"

struct CPlane3f
{
    CVec3f n;
    float c = 0.0f;

    // Signed distance of a point (positive inside).
    float Distance(const CVec3f& p) const { return n.Dot(p) - c; }
};

enum EFrustumPlane
{
    FRUSTUM_LEFT = 0,
    FRUSTUM_RIGHT,
    FRUSTUM_TOP,
    FRUSTUM_BOTTOM,
    FRUSTUM_NEAR,
    FRUSTUM_FAR,
    FRUSTUM_PLANES
};

class CFrustum
{
public:
    // The planes of the clip matrix projection x model-view.
    void Extract(const float projection[16], const float modelView[16]);
    // False when all eight corners of the box lie on the negative side of one plane.
    bool BoxInFrustum(const CVec3f& boxMin, const CVec3f& boxMax) const;
    // True when the sphere lies entirely on the negative side of one plane (N·P - c <= -radius).
    bool SphereOutside(const CVec3f& centre, float radius) const;

    CPlane3f m_Planes[FRUSTUM_PLANES];
};

// out = a x b (column-major).
void M3D_Multiply(const float a[16], const float b[16], float out[16]);
// The matrices gluPerspective and gluLookAt multiply onto an identity.
void M3D_MakePerspective(double fovyDegrees, double aspect, double zNear, double zFar, float out[16]);
void M3D_MakeLookAt(const CVec3f& eye, const CVec3f& target, const CVec3f& up, float out[16]);
