/*
 * Turns directions and facings into integer points, rotates and scales points, and transfers their
 * record. Directions and rotations are worked out in double and return to integers through
 * WLIB_Round, while scaling stays in float and truncates. Both length constructors go through
 * SetFromDirection, so equal int and double lengths give the same point.
 */
#include "base/Pt2i.h"

#include "base/DetMath.h"
#include "base/MyFile.h"
#include "base/Orientation.h"
#include "base/Rect.h"
#include "base/Vector2d.h"
#include "base/wlib_math.h"

CPt2i::CPt2i(const CVector2d& v) : x(WLIB_Round(v.x)), y(WLIB_Round(v.y)) {}

CPt2i::CPt2i(const CPt2i& direction, double dLength)
{
    SetFromDirection(direction, dLength);
}

CPt2i::CPt2i(const CPt2i& direction, int nLength)
{
    SetFromDirection(direction, static_cast<double>(nLength));
}

void CPt2i::SetFromDirection(const CPt2i& direction, double dLength)
{
    CVector2d v(direction);
    v.SetLength(dLength); // the zero vector stays (0, 0)
    x = WLIB_Round(v.x);
    y = WLIB_Round(v.y);
}

void CPt2i::SetFromOrientation(const COrientation& orientation, double dLength, bool bFlip)
{
    CVector2d v(dLength, 0.0);
    v.Rotate(orientation.GetMathAngle(), false);
    x = WLIB_Round(v.x);
    y = WLIB_Round(v.y);
    // The flip follows the rounding, and the order matters for halves: 2.5 rounds to 3 and flips
    // to -3, while -2.5 would round to -2.
    if (bFlip)
        y = -y;
}

COrientation CPt2i::GetOrientation() const
{
    return WLIB_GetOrientation(CPt2i(0, 0), *this);
}

void CPt2i::Rotate(double dRadians, bool bFlip)
{
    // Both inputs are copied first, since the formula for y still needs the old x.
    const double dX = x;
    const double dY = bFlip ? -static_cast<double>(y) : static_cast<double>(y);
    const double dCos = detmath::Cos(dRadians);
    const double dSin = detmath::Sin(dRadians);
    x = WLIB_Round(dX * dCos - dY * dSin);
    y = WLIB_Round(dY * dCos + dX * dSin);
    if (bFlip)
        y = -y;
}

void CPt2i::RotateAround(const CPt2i& centre, double dDegrees)
{
    const double dAngle = dDegrees * 3.141592653589793 / 180.0;
    const double dX = static_cast<double>(x) - centre.x;
    const double dY = static_cast<double>(y) - centre.y;
    const double dCos = detmath::Cos(dAngle);
    const double dSin = detmath::Sin(dAngle);
    // With centre (5, 5) and 90 degrees, (7, 5) has offset (2, 0), which turns to (0, 2) and lands
    // on (5, 7).
    x = WLIB_Round(dX * dCos - dY * dSin) + centre.x;
    y = WLIB_Round(dY * dCos + dX * dSin) + centre.y;
}

CPt2i CPt2i::operator*(float fFactor) const
{
    // The product is taken in float (int * float), then truncated toward zero.
    const float fX = static_cast<float>(x) * fFactor;
    const float fY = static_cast<float>(y) * fFactor;
    // (3, -3) times 0.5 gives (1, -1); WLIB_Round would give (2, -1).
    return CPt2i(WLIB_Trunc(fX), WLIB_Trunc(fY));
}

CRect CPt2i::operator+(const CRect& rect) const
{
    return rect + *this;
}

bool CPt2i::Write(CMyFile& file) const
{
    bool ok = file.Write(x);
    // The write stands before && so that y is still attempted after x fails.
    ok = file.Write(y) && ok;
    return ok;
}

bool CPt2i::Read(CMyFile& file)
{
    int32_t nX = 0;
    int32_t nY = 0;
    if (!file.Read(nX) || !file.Read(nY))
        return false;
    x = nX;
    y = nY;
    return true;
}
