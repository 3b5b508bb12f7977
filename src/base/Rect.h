// CRect: the integer rectangle.
//
// The sides are declared in the order bottom, top, right, left, but every constructor, the record and
// the text form take them as left, top, right, bottom. Right and bottom are exclusive for containment
// and clamping. A rectangle is not kept normalised: only Normalize swaps reversed sides.
//
// Record: int32 version = 1, int32 left, int32 top, int32 right, int32 bottom (20 bytes).
#pragma once

#include "base/Pt2i.h"
#include "platform/win32.h"

#include <cstdint>

class CMyFile;

class CRect
{
public:
    // Declared bottom, top, right, left; everything else takes left, top, right, bottom.
    int32_t bottom = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t left = 0;

    constexpr CRect() = default;
    constexpr CRect(int nLeft, int nTop, int nRight, int nBottom)
        : bottom(nBottom), top(nTop), right(nRight), left(nLeft)
    {
    }
    // Left and top from the first point, right and bottom from the second.
    constexpr CRect(const CPt2i& topLeft, const CPt2i& bottomRight)
        : bottom(bottomRight.y), top(topLeft.y), right(bottomRight.x), left(topLeft.x)
    {
    }
    constexpr explicit CRect(const RECT& rc) : bottom(rc.bottom), top(rc.top), right(rc.right), left(rc.left)
    {
    }
    constexpr CRect(const CRect&) = default;
    constexpr CRect& operator=(const CRect&) = default;

    constexpr bool operator==(const CRect& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    constexpr bool operator!=(const CRect& other) const { return !(*this == other); }

    // Swaps left and right when right < left, and top and bottom when bottom < top.
    void Normalize();

    // left -= dx, right += dx, top -= dy, bottom += dy.
    void Inflate(int dx, int dy);
    // left += dx, right -= dx, top += dy, bottom -= dy.
    void Deflate(int dx, int dy);
    // Each side moved outwards by its own amount; note the argument order left, right, top, bottom.
    void InflateSides(int nLeft, int nRight, int nTop, int nBottom);

    // left <= x < right and top <= y < bottom.
    constexpr bool Contains(const CPt2i& pt) const
    {
        return left <= pt.x && pt.x < right && top <= pt.y && pt.y < bottom;
    }

    // x: right - 1 when x >= right, else max(x, left); y likewise with bottom - 1 and top.
    CPt2i ClampPoint(const CPt2i& pt) const;
    // The same in place; true when the point had to be moved.
    bool ClampPoint(CPt2i* pPt) const;

    // x := right - margin when x >= right - margin; then x := left + margin when x < left + margin
    // (so in a rectangle narrower than twice the margin the left bound wins); y likewise.
    CPt2i ClampPointWithMargin(const CPt2i& pt, int nMargin) const;

    // The common part of a and b. Rectangles that only touch meet (zero width or height). When they
    // do not meet the result is false and this rectangle is left unchanged. a or b may be *this.
    bool Intersect(const CRect& a, const CRect& b);
    // Whether this rectangle and the other meet, as Intersect would find (touching counts).
    constexpr bool Intersects(const CRect& other) const
    {
        const int32_t nLeft = left > other.left ? left : other.left;
        const int32_t nRight = right < other.right ? right : other.right;
        const int32_t nTop = top > other.top ? top : other.top;
        const int32_t nBottom = bottom < other.bottom ? bottom : other.bottom;
        return !(nRight < nLeft || nBottom < nTop);
    }
    // The common part, or four zeros when the two do not meet.
    CRect GetIntersection(const CRect& other) const;
    // This rectangle := GetIntersection(other).
    void IntersectWith(const CRect& other);

    // A rectangle is empty only when left == right and top == bottom. Both empty: this := a, false.
    // One empty: this := the other, true. Otherwise this := the bounding rectangle, true.
    bool Union(const CRect& a, const CRect& b);
    CRect GetUnion(const CRect& other) const;
    bool HasUnion(const CRect& other) const;

    constexpr CPt2i GetTopLeft() const { return CPt2i(left, top); }
    constexpr CPt2i GetBottomRight() const { return CPt2i(right, bottom); }
    // ((left + right) >> 1, (top + bottom) >> 1): the arithmetic shift rounds toward negative
    // infinity.
    constexpr CPt2i GetCenter() const
    {
        // Summed in 64 bits so that far-out sides cannot overflow; >> on a negative value is an
        // arithmetic shift (rounds toward negative infinity).
        return CPt2i(static_cast<int>((int64_t{left} + right) >> 1), static_cast<int>((int64_t{top} + bottom) >> 1));
    }
    // Moves all four sides by (pt - GetCenter()).
    void MoveCenterTo(const CPt2i& pt);

    constexpr CRect operator+(const CPt2i& pt) const
    {
        return CRect(left + pt.x, top + pt.y, right + pt.x, bottom + pt.y);
    }

    // A random point: y is drawn first with WLIB_RandomInt(top, bottom), then x with
    // WLIB_RandomInt(left, right), both on the given stream and both ends included.
    CPt2i GetRandomPoint(int nStream, const char* pszCallerFile, int nCallerLine) const;

    // "(l:%d,t:%d,r:%d,b:%d)" in one static buffer that the next call overwrites (main thread only).
    const char* ToString() const;

    bool Write(CMyFile& file) const;
    // False on a version other than 1 or a record that ends early; the rectangle is then unchanged.
    bool Read(CMyFile& file);
};
