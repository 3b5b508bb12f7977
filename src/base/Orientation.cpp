#include "base/Orientation.h"

#include "base/DetMath.h"
#include "base/MyFile.h"
#include "base/Pt2i.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"

#include <cmath>
#include <cstdlib>

// Facings come back by value as prvalues built with FromDegrees or the raw constructor, never as
// named copies: the copy constructor normalises, so a copy that a compiler may or may not elide
// could turn 360 into 0 on one build and not on another.

COrientation::COrientation(int nDivision, int nValue)
{
    switch (nDivision)
    {
    case 4:
        SetDegrees(static_cast<float>(int64_t{nValue} * 90));
        break;
    case 8:
        SetOctant(nValue);
        break;
    case 16:
        SetDegrees(static_cast<float>(nValue) * 22.5f);
        break;
    case 360:
        SetDegrees(static_cast<float>(nValue));
        break;
    default:
        WLIB_ASSERT(false); // unknown division: 0 degrees
        m_fDegrees = 0.0f;
        break;
    }
}

COrientation::COrientation(const COrientation& other) : m_fDegrees(NormalizeDegrees(other.m_fDegrees)) {}

float COrientation::NormalizeDegrees(float fDegrees)
{
    // An angle in range is kept as it is (+ 0.0f turns -0 into +0 and changes nothing else).
    if (fDegrees >= 0.0f && fDegrees < 360.0f)
        return fDegrees + 0.0f;
    if (!std::isfinite(fDegrees))
        return 0.0f;
    // The remainder of a float division is exact (fmod rounds nothing), so this is the angle's true
    // place in the turn for every finite angle, however large. Adding 360 to a negative remainder
    // rounds; a remainder so small that the sum rounds to 360 is that close to 0 and becomes 0. For
    // every angle below 2^24 in size where the product formula (a - floor(a / 360) * 360, and
    // a - ceil(a / 360) * 360 + 360 below 0) lands in [0, 360), this gives the same float.
    float fRest = std::fmod(fDegrees, 360.0f);
    if (fRest < 0.0f)
        fRest += 360.0f;
    if (fRest >= 360.0f)
        fRest = 0.0f;
    return fRest + 0.0f;
}

float COrientation::VectorToDegrees(const CPt2i& v)
{
    // The coordinates are taken as floats and the angle comes from the deterministic maths module (the
    // same bits on every C library), rounded to float; the rest is in float, so that the four axis
    // directions come out as exactly 0, 90, 180 and 270.
    const float fAngle =
        static_cast<float>(detmath::Atan2(static_cast<float>(v.x), static_cast<float>(v.y)));
    return 360.0f - (fAngle + PI_F) * RAD_TO_DEG_F;
}

void COrientation::SetOctant(int n)
{
    SetDegrees(static_cast<float>(int64_t{n} * 45));
}

void COrientation::SetFromVector(const CPt2i& v)
{
    SetDegrees(VectorToDegrees(v));
}

void COrientation::SetFromPoints(const CPt2i& from, const CPt2i& to)
{
    SetFromVector(to - from);
}

COrientation WLIB_GetOrientation(const CPt2i& from, const CPt2i& to)
{
    return COrientation::FromDegrees(COrientation::VectorToDegrees(to - from));
}

int COrientation::GetOctant() const
{
    return WLIB_RoundF(m_fDegrees * ONE_OVER_45) % 8;
}

int COrientation::GetSixteenth() const
{
    return WLIB_RoundF(m_fDegrees * ONE_OVER_22_5) % 16;
}

int COrientation::GetDifference16(const COrientation& other) const
{
    const int d = std::abs(GetSixteenth() - other.GetSixteenth());
    return d <= 8 ? d : 16 - d;
}

int COrientation::GetTurn16(const COrientation& other) const
{
    const int d = (other.GetSixteenth() - GetSixteenth()) % 16;
    return d < 0 ? d + 16 : d;
}

int COrientation::GetTurn8(const COrientation& other) const
{
    return GetTurn16(other) / 2;
}

bool COrientation::IsNear(const COrientation& other) const
{
    const float fDiff = std::fabs(m_fDegrees - other.m_fDegrees);
    return fDiff <= 11.25f || fDiff >= 348.75f;
}

double COrientation::GetMathAngle() const
{
    double dAngle = 90.0 - static_cast<double>(m_fDegrees);
    if (dAngle < 0.0)
        dAngle += 360.0;
    return dAngle;
}

COrientation COrientation::operator+(const COrientation& other) const
{
    return FromDegrees(m_fDegrees + other.m_fDegrees);
}

COrientation COrientation::operator-(const COrientation& other) const
{
    return FromDegrees(m_fDegrees - other.m_fDegrees);
}

bool COrientation::Write(CMyFile& file) const
{
    bool ok = file.Write(int32_t{2});
    ok = file.Write(m_fDegrees) && ok;
    return ok;
}

bool COrientation::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion))
    {
        WLIB_Log(75, "COrientation::Read: record ends early\n");
        return false;
    }
    if (nVersion == 2)
    {
        float fDegrees = 0.0f;
        if (!file.Read(fDegrees))
        {
            WLIB_Log(75, "COrientation::Read: record ends early\n");
            return false;
        }
        if (!std::isfinite(fDegrees))
        {
            WLIB_Log(75, "COrientation::Read: angle is not a number\n");
            return false;
        }
        SetDegrees(fDegrees);
        return true;
    }
    if (nVersion == 1)
    {
        int32_t nSixteenths = 0;
        if (!file.Read(nSixteenths))
        {
            WLIB_Log(75, "COrientation::Read: record ends early\n");
            return false;
        }
        SetDegrees(static_cast<float>(nSixteenths) * 22.5f);
        return true;
    }
    WLIB_Log(75, "COrientation::Read: unknown version %d\n", nVersion);
    return false;
}
