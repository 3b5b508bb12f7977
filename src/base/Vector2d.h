// CVector2d: the double-precision 2-D vector, the floating-point companion of CPt2i.
//
// Coordinates are screen-like (y grows downwards) unless a caller says otherwise. Callers keep both
// coordinates within +-100000 (checked with IsWithin where it matters).
#pragma once

class CPt2i;
class COrientation;

class CVector2d
{
public:
    double x = 0.0;
    double y = 0.0;

    constexpr CVector2d() = default;
    constexpr CVector2d(double dX, double dY) : x(dX), y(dY) {}
    CVector2d(const CPt2i& pt); // implicit: the conversion is exact
    constexpr CVector2d(const CVector2d&) = default;
    constexpr CVector2d& operator=(const CVector2d&) = default;

    // min <= x <= max and min <= y <= max.
    bool IsWithin(double dMin, double dMax) const;
    // Both coordinates within 0.00001 of the other's.
    bool IsEqual(const CVector2d& other) const;

    // sqrt(x^2 + y^2).
    double GetLength() const;
    // Scales the vector to the length: both coordinates times length / GetLength(). False for the
    // zero vector, which stays unchanged.
    bool SetLength(double dLength);

    // Rotation by an angle in degrees, or radians when bRadians is set:
    // x' = x cos a - y sin a, y' = x sin a + y cos a.
    void Rotate(double dAngle, bool bRadians);

    // The nearest of the eight facings 0, 45, ..., 315 degrees (thresholds tan 22.5 = 0.4142 and
    // tan 67.5 = 2.4142; a ratio equal to a threshold goes to the horizontal or vertical facing; the
    // zero vector gives 270).
    COrientation GetOrientation() const;

    constexpr CVector2d operator+(const CVector2d& other) const
    {
        return CVector2d(x + other.x, y + other.y);
    }
    constexpr CVector2d operator-(const CVector2d& other) const
    {
        return CVector2d(x - other.x, y - other.y);
    }
    constexpr CVector2d operator*(double dFactor) const { return CVector2d(x * dFactor, y * dFactor); }
};
