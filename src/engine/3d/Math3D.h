// Small value types of the 3-D engine: a vector of three floats and a rotation quaternion.
#pragma once

#include <cmath>

struct CVec3f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    CVec3f() = default;
    constexpr CVec3f(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}

    CVec3f operator+(const CVec3f& o) const { return {x + o.x, y + o.y, z + o.z}; }
    CVec3f operator-(const CVec3f& o) const { return {x - o.x, y - o.y, z - o.z}; }
    CVec3f operator*(float s) const { return {x * s, y * s, z * s}; }
    CVec3f operator/(float s) const { return {x / s, y / s, z / s}; }
    CVec3f& operator+=(const CVec3f& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    bool operator==(const CVec3f& o) const { return x == o.x && y == o.y && z == o.z; }

    float Dot(const CVec3f& o) const { return x * o.x + y * o.y + z * o.z; }
    CVec3f Cross(const CVec3f& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Unit length; a vector of length 1e-6 or less is returned as it is.
    CVec3f Normalized() const
    {
        const float length = Length();
        return length > 1e-6f ? *this / length : *this;
    }
};

// A rotation as a unit quaternion (w, x, y, z); the identity is (1, 0, 0, 0).
struct CQuat
{
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const CQuat& o) const { return w == o.w && x == o.x && y == o.y && z == o.z; }
};
