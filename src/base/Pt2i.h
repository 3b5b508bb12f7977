// CPt2i: the integer point of the whole program (battle logic, path finding, the world map, the 2-D
// scene engine and the renderer all pass it by value).
//
// Coordinates are screen-like: x grows to the right, y grows downwards. The point (-1000, -1000)
// means "no point set" by convention (see PT2I_NONE).
//
// Record (no version): int32 x, int32 y.
//
// The point is a plain value type: no virtual functions, trivially copyable, 8 bytes.
#pragma once

#include <cstdint>

class CMyFile;
class CRect;
class CVector2d;
class COrientation;

class CPt2i
{
public:
    int32_t x = 0;
    int32_t y = 0;

    constexpr CPt2i() = default;
    constexpr CPt2i(int nX, int nY) : x(nX), y(nY) {}
    constexpr CPt2i(const CPt2i&) = default;
    constexpr CPt2i& operator=(const CPt2i&) = default;

    // Each coordinate rounded with WLIB_Round (floor(v + 0.5)). Explicit: the rounding should be
    // visible where it happens.
    explicit CPt2i(const CVector2d& v);

    // The point in the direction of `direction` (taken as a vector from the origin) at the given
    // length (SetFromDirection). A negative length points backwards.
    CPt2i(const CPt2i& direction, double dLength);
    CPt2i(const CPt2i& direction, int nLength);

    // The direction as a CVector2d scaled to the length (CVector2d::SetLength), each coordinate
    // rounded. A zero direction gives (0, 0).
    void SetFromDirection(const CPt2i& direction, double dLength);

    // The vector (length, 0) rotated by the facing's mathematical angle (COrientation::GetMathAngle),
    // rounded, then y negated when bFlip is set. That gives x = length * sin(d), y = length * cos(d)
    // for the compass angle d; set bFlip for screen coordinates (0 degrees = negative y).
    void SetFromOrientation(const COrientation& orientation, double dLength, bool bFlip);

    // The facing of the point taken as a vector from the origin (COrientation::SetFromVector).
    COrientation GetOrientation() const;

    // Rotation about the origin by an angle in radians: x' = round(x cos a - y sin a),
    // y' = round(y cos a + x sin a). With bFlip the y axis is mirrored before and after.
    void Rotate(double dRadians, bool bFlip);

    // Rotation about `centre` by an angle in degrees; each offset component rounded, then moved
    // back by the centre.
    void RotateAround(const CPt2i& centre, double dDegrees);

    constexpr bool operator==(const CPt2i& other) const { return x == other.x && y == other.y; }
    constexpr bool operator!=(const CPt2i& other) const { return !(*this == other); }

    constexpr CPt2i operator+(const CPt2i& other) const { return CPt2i(x + other.x, y + other.y); }
    constexpr CPt2i operator-(const CPt2i& other) const { return CPt2i(x - other.x, y - other.y); }

    // Each coordinate multiplied by the factor (in single precision) and truncated toward zero.
    CPt2i operator*(float fFactor) const;

    // The rectangle moved by this point (the same as CRect::operator+(const CPt2i&)).
    CRect operator+(const CRect& rect) const;

    // The point record. True when both fields were transferred; a failed Read leaves the point
    // unchanged.
    bool Write(CMyFile& file) const;
    bool Read(CMyFile& file);
};

// The conventional "no point set" value.
inline constexpr CPt2i PT2I_NONE(-1000, -1000);
