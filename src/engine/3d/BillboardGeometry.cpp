#include "engine/3d/BillboardGeometry.h"

#include <cmath>

namespace
{
constexpr double PI = 3.14159265358979323846;

// Rotation of v by `degrees` about a unit axis (x, y or z).
CVec3f RotateX(const CVec3f& v, double r)
{
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
CVec3f RotateY(const CVec3f& v, double r)
{
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
CVec3f RotateZ(const CVec3f& v, double r)
{
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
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

void BB_GetEulerDegrees(const CQuat& q, float yawDegrees, float& x, float& y, float& z)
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

void BB_GetWorldCorners(const CBillboardInst& inst, const CBillboardQuad& quad, float yawDegrees, CVec3f corners[4])
{
    float ex = 0.0f, ey = 0.0f, ez = 0.0f;
    BB_GetEulerDegrees(inst.m_Rotation, yawDegrees, ex, ey, ez);
    const double rx = ex * PI / 180.0;
    const double ry = ey * PI / 180.0;
    const double rz = ez * PI / 180.0;
    const CVec3f local[4] = {{quad.x0, quad.y0, 0.0f}, {quad.x1, quad.y0, 0.0f}, {quad.x0, quad.y1, 0.0f},
                             {quad.x1, quad.y1, 0.0f}};
    for (int i = 0; i < 4; ++i)
    {
        // The matrix stack applies the last rotation given first: z, then x, then y.
        const CVec3f v = RotateY(RotateX(RotateZ(local[i] * inst.m_fScale, rz), rx), ry);
        corners[i] = v + inst.m_Position;
    }
}
