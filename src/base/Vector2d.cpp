/*
 * Measures, scales, rotates and compares plane vectors, and reduces a vector to one of eight
 * directions. SetLength and Rotate change the vector in place. GetOrientation treats y as growing
 * downwards.
 */
#include "base/Vector2d.h"

#include "base/DetMath.h"
#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "base/wlib_sys.h"

#include <cmath>

CVector2d::CVector2d(const CPt2i& pt) : x(pt.x), y(pt.y) {}

bool CVector2d::IsWithin(double dMin, double dMax) const
{
    return dMin <= x && x <= dMax && dMin <= y && y <= dMax;
}

bool CVector2d::IsEqual(const CVector2d& other) const
{
    return std::fabs(x - other.x) < 0.00001 && std::fabs(y - other.y) < 0.00001;
}

double CVector2d::GetLength() const
{
    return std::sqrt(x * x + y * y);
}

bool CVector2d::SetLength(double dLength)
{
    const double dCurrent = GetLength();
    if (dCurrent == 0.0)
    {
        WLIB_ASSERT(false); // the zero vector has no direction
        return false;
    }
    // Scaling both parts keeps the direction; a negative length turns the vector around.
    const double dFactor = dLength / dCurrent;
    x *= dFactor;
    y *= dFactor;
    return true;
}

void CVector2d::Rotate(double dAngle, bool bRadians)
{
    const double a = bRadians ? dAngle : dAngle * 0.017453292519943295;
    const double dCos = detmath::Cos(a);
    const double dSin = detmath::Sin(a);
    // Both results are computed before either is stored, since each needs the old x and y.
    const double dX = x * dCos - y * dSin;
    const double dY = x * dSin + y * dCos;
    x = dX;
    y = dY;
}

COrientation CVector2d::GetOrientation() const
{
    const double u = -y; // upwards positive
    // The zero vector ends here too and gives 6.
    if (u == 0.0)
        return COrientation(8, x > 0.0 ? 2 : 6);
    if (x == 0.0)
        return COrientation(8, u > 0.0 ? 0 : 4);
    const double t = std::fabs(u / x);
    // The limits are the tangents of 22.5 and 67.5 degrees: (3,-1) has t = 0.33 and gives 2,
    // (1,-1) has t = 1 and gives 1.
    if (t <= 0.4142)
        return COrientation(8, x > 0.0 ? 2 : 6);
    if (t >= 2.4142)
        return COrientation(8, u > 0.0 ? 0 : 4);
    if (x > 0.0)
        return COrientation(8, u > 0.0 ? 1 : 3);
    return COrientation(8, u < 0.0 ? 5 : 7);
}
