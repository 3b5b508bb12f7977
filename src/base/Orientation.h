// COrientation: a facing on the 2-D map, as a compass angle in degrees (float, 32-bit).
//
// 0 degrees points up the screen (negative y), 90 right (positive x), 180 down, 270 left; angles grow
// clockwise on the screen. Every setter, and the reader, normalises through SetDegrees into
// 0 <= angle < 360 for every finite angle (NormalizeDegrees).
//
// The constants below are the documented single-precision values; facings feed lockstep battle logic,
// so every computation here is done in float exactly as written.
//
// Record (written as version 2): int32 version = 2, float32 degrees (normalised when read).
// Version 1 (read only): int32 version = 1, int32 sixteenths n; the angle becomes SetDegrees(n * 22.5).
#pragma once

#include <cstdint>

class CMyFile;
class CPt2i;

class COrientation
{
public:
    // 1/360, 1/22.5, 1/45, pi and 180/pi as the float values the facing arithmetic uses.
    static constexpr float ONE_OVER_360 = 0.0027777778f;
    static constexpr float ONE_OVER_22_5 = 0.044444446f;
    static constexpr float ONE_OVER_45 = 0.022222223f;
    static constexpr float PI_F = 3.1415927f;
    static constexpr float RAD_TO_DEG_F = 57.29578f;

    constexpr COrientation() = default;
    // division 4: value * 90 degrees; 8: value * 45 (SetOctant); 16: value * 22.5; 360: value
    // degrees; each through SetDegrees. Any other division gives 0 degrees.
    COrientation(int nDivision, int nValue);
    // Copies through SetDegrees (a facing made by the raw constructor, FromSixteenth, is normalised).
    COrientation(const COrientation& other);
    COrientation& operator=(const COrientation& other) = default;

    // The facing k * 22.5 degrees for k = 0 .. 15 without any arithmetic (usable in constant
    // initialisation; equal to COrientation(16, k)).
    static constexpr COrientation FromSixteenth(int k)
    {
        return COrientation(RawDegrees{static_cast<float>(k) * 22.5f});
    }

    // A new facing SetDegrees(fDegrees).
    static COrientation FromDegrees(float fDegrees)
    {
        return COrientation(RawDegrees{NormalizeDegrees(fDegrees)});
    }

    // The normalisation of SetDegrees, in float, into [0, 360) for every finite angle:
    //   0 <= a < 360: a (-0 becomes +0)
    //   otherwise:    r = fmod(a, 360) (exact), plus 360 when r < 0; a sum that rounds to 360 gives 0
    // This is the float a - floor(a / 360) * 360 (a - ceil(a / 360) * 360 + 360 below 0) wherever that
    // formula, computed with ONE_OVER_360, lands in [0, 360); it also holds for whole multiples of -360,
    // tiny negative angles (which the formula took to 360) and angles of any size (for which the
    // product lost its precision). Infinities and NaN give 0.
    static float NormalizeDegrees(float fDegrees);
    // The facing of the vector v before normalisation (see SetFromVector).
    static float VectorToDegrees(const CPt2i& v);

    // Stores the angle normalised (NormalizeDegrees).
    void SetDegrees(float fDegrees) { m_fDegrees = NormalizeDegrees(fDegrees); }
    float GetDegrees() const { return m_fDegrees; }
    // SetDegrees(n * 45).
    void SetOctant(int n);

    // The direction of v taken as a vector: 360 - (atan2(v.x, v.y) + PI_F) * RAD_TO_DEG_F, in float
    // (the arc tangent from detmath::Atan2 of the float coordinates, rounded to float), through SetDegrees. (0, -1) gives 0, (1, 0) 90, (0, 1) 180, (-1, 0) 270; (0, 0) gives 180.
    void SetFromVector(const CPt2i& v);
    // SetFromVector(to - from).
    void SetFromPoints(const CPt2i& from, const CPt2i& to);

    // round(angle * ONE_OVER_45) modulo 8, 0 .. 7.
    int GetOctant() const;
    // round(angle * ONE_OVER_22_5) modulo 16, 0 .. 15 (354 degrees rounds to 16 and becomes 0).
    int GetSixteenth() const;
    // The smaller difference in sixteenths, 0 .. 8.
    int GetDifference16(const COrientation& other) const;
    // (s(other) - s(this)) modulo 16, 0 .. 15: the clockwise turn from this facing to the other.
    int GetTurn16(const COrientation& other) const;
    // GetTurn16 halved, 0 .. 7.
    int GetTurn8(const COrientation& other) const;
    // |this - other| <= 11.25 or >= 348.75, on the angles themselves.
    bool IsNear(const COrientation& other) const;
    bool Differs(const COrientation& other) const { return !IsNear(other); }
    // 90 - angle, plus 360 when that is negative: the mathematical angle (0 = positive x,
    // counter-clockwise with y up).
    double GetMathAngle() const;

    COrientation operator+(const COrientation& other) const;
    COrientation operator-(const COrientation& other) const;

    // True when everything was written.
    bool Write(CMyFile& file) const;
    // Reads version 1 or 2; the angle is stored normalised (SetDegrees). False on any other version
    // (nothing further is read), a version-2 angle that is not a finite number, or a record that ends
    // early; the angle is then unchanged.
    bool Read(CMyFile& file);

private:
    struct RawDegrees
    {
        float fDegrees;
    };
    // Stores the angle as given, without normalisation.
    constexpr explicit COrientation(RawDegrees raw) : m_fDegrees(raw.fDegrees) {}

    float m_fDegrees = 0.0f;
};

// A new orientation made with SetFromPoints(from, to).
COrientation WLIB_GetOrientation(const CPt2i& from, const CPt2i& to);

// The sixteen directions k * 22.5 degrees, k = 0 .. 15 (ORIENTATION_16[4] is 90 degrees).
inline constexpr COrientation ORIENTATION_16[16] = {
    COrientation::FromSixteenth(0),  COrientation::FromSixteenth(1),  COrientation::FromSixteenth(2),
    COrientation::FromSixteenth(3),  COrientation::FromSixteenth(4),  COrientation::FromSixteenth(5),
    COrientation::FromSixteenth(6),  COrientation::FromSixteenth(7),  COrientation::FromSixteenth(8),
    COrientation::FromSixteenth(9),  COrientation::FromSixteenth(10), COrientation::FromSixteenth(11),
    COrientation::FromSixteenth(12), COrientation::FromSixteenth(13), COrientation::FromSixteenth(14),
    COrientation::FromSixteenth(15)};
