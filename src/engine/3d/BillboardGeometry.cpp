#include "engine/3d/BillboardGeometry.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr double PI = 3.14159265358979323846;

// A rotation's cosine and sine (single precision, from the double angle in radians), taken once per
// billboard: the four corners turn by the same three angles.
struct SRotation
{
    explicit SRotation(double r) : c(static_cast<float>(std::cos(r))), s(static_cast<float>(std::sin(r))) {}
    float c;
    float s;
};

// Rotation of v about a unit axis (x, y or z).
CVec3f RotateX(const CVec3f& v, const SRotation& t)
{
    return {v.x, t.c * v.y - t.s * v.z, t.s * v.y + t.c * v.z};
}
CVec3f RotateY(const CVec3f& v, const SRotation& t)
{
    return {t.c * v.x + t.s * v.z, v.y, -t.s * v.x + t.c * v.z};
}
CVec3f RotateZ(const CVec3f& v, const SRotation& t)
{
    return {t.c * v.x - t.s * v.y, t.s * v.x + t.c * v.y, v.z};
}
} // namespace

bool BB_GetQuad(const CBillboardInst& inst, CBillboardQuad& quad)
{
    const CBillboard* type = inst.m_pType;
    if (!type || !type->IsCell(inst.m_nRow, inst.m_nColumn))
        return false;
    const size_t k = static_cast<size_t>(type->GetCellIndex(inst.m_nRow, inst.m_nColumn));
    if (k >= type->m_CellRects.size() || k >= type->m_CellTexCoords.size())
        return false;
    const CRect& cell = type->m_CellRects[k];
    const CBillboardTexCoords& t = type->m_CellTexCoords[k];
    const float ax = static_cast<float>(type->m_Anchor.x);
    const float ay = static_cast<float>(type->m_Anchor.y);
    quad.x0 = ax + static_cast<float>(cell.left);
    quad.x1 = ax + static_cast<float>(cell.right);
    quad.y0 = ay + static_cast<float>(cell.top);
    quad.y1 = ay + static_cast<float>(cell.bottom);
    quad.uLeft = t.fLeft;
    quad.uRight = t.fRight;
    quad.vLower = t.fBottom;
    quad.vUpper = t.fTop;
    if (inst.m_bMirrored)
    {
        const float width = quad.x1 - quad.x0;
        quad.x1 = -quad.x0;
        quad.x0 = quad.x1 - width;
        quad.uLeft = t.fRight;
        quad.uRight = t.fLeft;
    }
    return true;
}

namespace
{
void EulerDegrees(const CQuat& q, float yawDegrees, float& x, float& y, float& z)
{
    const double w = q.w, qx = q.x, qy = q.y, qz = q.z;
    const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double r01 = 2.0 * (qx * qy - w * qz);
    const double r02 = 2.0 * (qx * qz + w * qy);
    const double r10 = 2.0 * (qx * qy + w * qz);
    const double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double r12 = 2.0 * (qy * qz - w * qx);
    const double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    double ex, ey, ez;
    if (r02 < 1.0 && r02 > -1.0)
    {
        ex = std::atan2(-r12, r22);
        ey = std::asin(r02);
        ez = std::atan2(-r01, r00);
    }
    else if (r02 >= 1.0)
    {
        ex = std::atan2(r10, r11);
        ey = PI / 2.0;
        ez = 0.0;
    }
    else
    {
        ex = -std::atan2(r10, r11);
        ey = -PI / 2.0;
        ez = 0.0;
    }
    ey -= static_cast<double>(yawDegrees) * PI / 180.0;
    x = static_cast<float>(ex * 180.0 / PI);
    y = static_cast<float>(ey * 180.0 / PI);
    z = static_cast<float>(ez * 180.0 / PI);
}

// A billboard's turn: its Euler angles (degrees) and the cosines and sines of their radians. They depend
// only on the quaternion and the yaw, and the billboards of a frame mostly share one quaternion (a
// battle's all lean back alike) and the camera's yaw, so the last turn worked out is kept (per thread)
// and given again for inputs equal to the bit: the same numbers as working them out anew, without
// the inverse and direct trigonometry per billboard.
struct STurn
{
    float afKey[5] = {};
    bool bValid = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    SRotation rx{0.0}, ry{0.0}, rz{0.0};
};

const STurn& Turn(const CQuat& q, float yawDegrees)
{
    thread_local STurn last;
    const float afKey[5] = {q.w, q.x, q.y, q.z, yawDegrees};
    if (last.bValid && std::memcmp(afKey, last.afKey, sizeof afKey) == 0)
        return last;
    std::memcpy(last.afKey, afKey, sizeof afKey);
    EulerDegrees(q, yawDegrees, last.x, last.y, last.z);
    last.rx = SRotation(last.x * PI / 180.0);
    last.ry = SRotation(last.y * PI / 180.0);
    last.rz = SRotation(last.z * PI / 180.0);
    last.bValid = true;
    return last;
}
} // namespace

void BB_GetEulerDegrees(const CQuat& q, float yawDegrees, float& x, float& y, float& z)
{
    const STurn& turn = Turn(q, yawDegrees);
    x = turn.x;
    y = turn.y;
    z = turn.z;
}

void BB_GetWorldCorners(const CBillboardInst& inst, const CBillboardQuad& quad, float yawDegrees, CVec3f corners[4])
{
    const STurn& turn = Turn(inst.m_Rotation, yawDegrees);
    const SRotation& rx = turn.rx;
    const SRotation& ry = turn.ry;
    const SRotation& rz = turn.rz;
    const CVec3f local[4] = {{quad.x0, quad.y0, 0.0f}, {quad.x1, quad.y0, 0.0f}, {quad.x0, quad.y1, 0.0f},
                             {quad.x1, quad.y1, 0.0f}};
    for (int i = 0; i < 4; ++i)
    {
        // The matrix stack applies the last rotation given first: z, then x, then y.
        const CVec3f v = RotateY(RotateX(RotateZ(local[i] * inst.m_fScale, rz), rx), ry);
        corners[i] = v + inst.m_Position;
    }
}
