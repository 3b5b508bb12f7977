// The geometry of one billboard as the 3-D frame draws it, without OpenGL: the quad in the billboard's
// own xy plane (from the cell rectangle and the type's anchor) and the Euler angles it is turned by.
#pragma once

#include "engine/3d/Billboard.h"

struct CBillboardQuad
{
    float x0 = 0.0f, x1 = 0.0f; // x range (x0 carries uLeft)
    float y0 = 0.0f, y1 = 0.0f; // y0 the lower edge, y1 the upper edge
    float uLeft = 0.0f, uRight = 0.0f;
    float vLower = 0.0f, vUpper = 0.0f;
};

// The instance's quad; false when the instance has no type or its cell is not on the sheet.
// Mirrored: the x range reflected about x = 0 and the u coordinates swapped.
bool BB_GetQuad(const CBillboardInst& inst, CBillboardQuad& quad);

// The rotation of the instance as Euler angles in degrees (the XYZ decomposition of its quaternion),
// with the camera yaw (degrees) taken off the y angle: drawn as rotate y about (0, 1, 0), then x about
// (1, 0, 0), then z about (0, 0, 1).
void BB_GetEulerDegrees(const CQuat& q, float yawDegrees, float& x, float& y, float& z);

// The four corners of the quad in world space (lower left, lower right, upper left, upper right) as
// the frame places them: turned by the Euler angles, scaled, moved to the position.
void BB_GetWorldCorners(const CBillboardInst& inst, const CBillboardQuad& quad, float yawDegrees, CVec3f corners[4]);
