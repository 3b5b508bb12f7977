// CFloatRect: a rectangle with float sides (32-bit), declared bottom, top, right, left like CRect and
// constructed, set and recorded as left, top, right, bottom.
//
// Record: int32 version = 1, float32 left, float32 top, float32 right, float32 bottom.
#pragma once

#include <cstdint>

class CMyFile;
class CVector2d;

class CFloatRect
{
public:
    float bottom = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float left = 0.0f;

    constexpr CFloatRect() = default;
    constexpr CFloatRect(float fLeft, float fTop, float fRight, float fBottom)
        : bottom(fBottom), top(fTop), right(fRight), left(fLeft)
    {
    }

    void SetEmpty();
    void Set(float fLeft, float fTop, float fRight, float fBottom);
    // Swaps reversed sides, comparisons in float.
    void Normalize();
    // The CRect rule in float: touching rectangles meet; on failure this rectangle is unchanged.
    bool Intersect(const CFloatRect& a, const CFloatRect& b);
    bool Intersects(const CFloatRect& other) const;
    // ((left + right) / 2, (top + bottom) / 2), the sums and halves taken in float.
    CVector2d GetCenter() const;

    bool Write(CMyFile& file) const;
    // False on a version other than 1 or a record that ends early; the rectangle is then unchanged.
    bool Read(CMyFile& file);
};
