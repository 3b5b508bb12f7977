/*
 * Builds projection and view matrices and turns their product into six planes against which boxes
 * and spheres are tested. Extract must run before either test and again when a matrix changes,
 * since the tests look only at m_Planes. Both tests take one plane at a time, so a shape just
 * outside a corner of the frustum may still be kept.
 */
#include "engine/3d/Frustum.h"

#include <cmath>

void M3D_Multiply(const float a[16], const float b[16], float out[16])
{
    // Summing into a local array lets out be the same array as a or b.
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
    for (int i = 0; i < 16; ++i)
        out[i] = r[i];
}

void M3D_MakePerspective(double fovyDegrees, double aspect, double zNear, double zFar, float out[16])
{
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0f;
    // Degrees times pi / 360 is half the angle in radians; 90 degrees gives 1 / tan(45 degrees) =
    // 1.
    const double f = 1.0 / std::tan(fovyDegrees * 3.14159265358979323846 / 360.0);
    out[0] = static_cast<float>(f / aspect);
    out[5] = static_cast<float>(f);
    // Depth maps to -1 at zNear and 1 at zFar. With 1 and 3 the two terms are -2 and -3, so z = -3
    // gives (6 - 3) / 3 = 1. The two distances must differ.
    out[10] = static_cast<float>((zFar + zNear) / (zNear - zFar));
    out[11] = -1.0f;
    out[14] = static_cast<float>(2.0 * zFar * zNear / (zNear - zFar));
}

void M3D_MakeLookAt(const CVec3f& eye, const CVec3f& target, const CVec3f& up, float out[16])
{
    const CVec3f f = (target - eye).Normalized();
    // The up vector must not be parallel to the view direction, or this cross product vanishes and
    // the matrix loses its side and up axes.
    const CVec3f s = f.Cross(up).Normalized();
    const CVec3f u = s.Cross(f);
    const float m[16] = {s.x, u.x, -f.x, 0.0f, s.y, u.y, -f.y, 0.0f, s.z, u.z, -f.z, 0.0f,
                         -s.Dot(eye), -u.Dot(eye), f.Dot(eye), 1.0f};
    for (int i = 0; i < 16; ++i)
        out[i] = m[i];
}

void CFrustum::Extract(const float projection[16], const float modelView[16])
{
    float clip[16];
    M3D_Multiply(projection, modelView, clip);
    // Row r of the clip matrix: clip[r], clip[4 + r], clip[8 + r], clip[12 + r].
    auto row = [&](int r, float v[4])
    {
        for (int k = 0; k < 4; ++k)
            v[k] = clip[k * 4 + r];
    };
    float r0[4], r1[4], r2[4], r3[4];
    row(0, r0);
    row(1, r1);
    row(2, r2);
    row(3, r3);
    const float sign[FRUSTUM_PLANES] = {1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f};
    const float* other[FRUSTUM_PLANES] = {r0, r0, r1, r1, r2, r2};
    for (int i = 0; i < FRUSTUM_PLANES; ++i)
    {
        float p[4];
        // A clip-space point is inside when -w <= x, y, z <= w, so each plane is the w row plus or
        // minus another row; w - x >= 0, for example, is the right plane.
        for (int k = 0; k < 4; ++k)
            p[k] = r3[k] + sign[i] * other[i][k];
        CPlane3f& plane = m_Planes[i];
        plane.n = CVec3f(p[0], p[1], p[2]);
        plane.c = -p[3];
        const float length = plane.n.Length();
        // Unit normals make Distance a true length, which SphereOutside compares with a radius. A
        // zero normal is left unscaled to avoid dividing by zero.
        if (length > 0.0f)
        {
            plane.n = plane.n / length;
            plane.c /= length;
        }
    }
}

bool CFrustum::BoxInFrustum(const CVec3f& boxMin, const CVec3f& boxMax) const
{
    for (const CPlane3f& plane : m_Planes)
    {
        int outside = 0;
        for (int k = 0; k < 8; ++k)
        {
            // The three bits of k choose max or min per axis; k = 5 is (max x, min y, max z).
            const CVec3f corner((k & 1) ? boxMax.x : boxMin.x, (k & 2) ? boxMax.y : boxMin.y,
                                (k & 4) ? boxMax.z : boxMin.z);
            if (plane.Distance(corner) < 0.0f)
                ++outside;
        }
        if (outside == 8)
            return false;
    }
    return true;
}

bool CFrustum::SphereOutside(const CVec3f& centre, float radius) const
{
    for (const CPlane3f& plane : m_Planes)
        if (plane.Distance(centre) <= -radius)
            return true;
    return false;
}
